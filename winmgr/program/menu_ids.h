// String ids of the menu bars' names, the frame's accelerator table and
// the hints of what is not a command (system commands, the window list, the default bar's pop-ups).
#pragma once

#include "datamgr/documents/documents_ids.h"  // the recent-file keys and the built-in bars' names

#define IDS_MENU_CUT 174
#define IDS_MENU_COPY 175
#define IDS_MENU_PASTE 176
#define IDR_FRAME_ACCELERATORS 29000

#define IDS_HINT_SIZE 8000
#define IDS_HINT_MOVE 8001
#define IDS_HINT_MINIMIZE 8002
#define IDS_HINT_MAXIMIZE 8003
#define IDS_HINT_NEXT_WINDOW 8004
#define IDS_HINT_CLOSE_WINDOW 8005
#define IDS_HINT_RESTORE 8006
#define IDS_HINT_TASK_LIST 8007
#define IDS_HINT_IMPORT_PICTURE 8008  // Import in design mode
#define IDS_HINT_WINDOW_LIST 8009
// The default bar's pop-ups by their position on the bar, from the first.
#define IDS_HINT_FILE_MENU 8010
#define IDS_HINT_EDIT_MENU 8011
#define IDS_HINT_VIEW_MENU 8012
#define IDS_HINT_CREATE_MENU 8013
#define IDS_HINT_CONTEXT_MENU 8014
#define IDS_HINT_TOOLS_MENU 8015
#define IDS_HINT_WINDOW_MENU 8016
#define IDS_HINT_HELP_MENU 8017
#define IDS_HINT_SYSTEM_MENU 8019
