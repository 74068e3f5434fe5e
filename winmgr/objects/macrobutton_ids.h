// The caption a new macro button takes.
#pragma once

#define IDS_DEFAULT_BUTTON_CAPTION 304
