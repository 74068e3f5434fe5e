// String ids of the menu bars' names and the recent-file setting keys.
#pragma once

#define IDS_SHORT_MENU_NAME 177
#define IDS_DEFAULT_MENU_NAME 309
#define IDS_KEY_RECENT_FILE1 355
#define IDS_KEY_RECENT_FILE2 356
#define IDS_KEY_RECENT_FILE3 357
#define IDS_KEY_RECENT_FILE4 358
#define IDS_KEY_RECENT_FILE5 359
#define IDS_MENU_CUT 174
#define IDS_MENU_COPY 175
#define IDS_MENU_PASTE 176
