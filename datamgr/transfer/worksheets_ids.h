// Strings of the worksheet import and export.
#pragma once

#define IDS_WORKSHEET_TEXTS_CUT 26992
