// The rulers' font name.
#pragma once

#define IDS_RULER_FONT 8200
