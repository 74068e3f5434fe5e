// Ids of the Preferences dialog, its Display and General pages and their texts
// (winmgr/commands/preferences.rc), shared by the script and the code.
#pragma once

#define IDD_PREFERENCES 32730
#define IDC_PREF_TABS 40
#define IDC_PREF_FRAME 10
#define IDC_SAVE_DEFAULT 16661
#define IDC_TAB_IN 12666
#define IDC_TAB_OUT 21666

// Page templates, in tab order.
#define IDD_PREF_DISPLAY 26492
// The Order page's template is resource/finds/sortdialog_ids.h's.
#define IDD_PREF_PASSWORD 26488
#define IDD_PREF_DIALER 26487
// The Database and Index pages' templates are resource/preferences/tableop_ids.h's.
#define IDD_PREF_GENERAL 26494

// Tab captions.
#define IDS_TAB_DISPLAY 754
#define IDS_TAB_ORDER 666
#define IDS_TAB_PASSWORD 667
#define IDS_TAB_DIALER 670
#define IDS_TAB_DATABASE 753
#define IDS_TAB_INDEX 756
#define IDS_TAB_GENERAL 752

// Grid units, widths and the division counts of each unit's widths (as bytes).
// The unit names (IDS_GRID_INCHES, IDS_GRID_CENTIMETERS) are the properties panel's too.
#include "resource/framework/lists_ids.h"
#define IDS_GRID_INCH_FIRST 282
#define IDS_GRID_CM_FIRST 287
#define IDS_GRID_INCH_DIVISIONS 292
#define IDS_GRID_CM_DIVISIONS 293

// Settings keys of the pages.
#define IDS_KEY_SHOW_SUB_BAR 583
#define IDS_KEY_SHOW_DESIGN_RULER 584
#define IDS_KEY_SHOW_DESIGN_GRID 585
#define IDS_KEY_GRID_ENABLED 586
#define IDS_KEY_SHOW_DATA_IN_DESIGN 587
#define IDS_KEY_SHOW_FIELD_LIST 588
#define IDS_KEY_SHOW_PASSOVER_HELP 591
#define IDS_KEY_RETURN_IS_TAB 817
#define IDS_KEY_SHOW_CALC_IN_JOIN 32705

// Display page controls.
#define IDC_SHOW_ICONS 32
#define IDC_SHOW_STATUS_BAR 33
#define IDC_SHOW_VIEW_TABS 34
#define IDC_TITLE_BAR_HELP 31
#define IDC_WELCOME_DIALOG 23
#define IDC_FIND_BAR 35
#define IDC_SHOW_DATA 21
#define IDC_RULERS 22
#define IDC_ADD_FIELD_DIALOG 20
#define IDC_DRAWING_TOOLS 36
#define IDC_SHOW_GRID 63
#define IDC_SNAP_TO_GRID 62
#define IDC_GRID_UNITS 60
#define IDC_GRID_WIDTH 61
#define IDC_DEFAULT_STYLE 180
#define IDC_NAMED_STYLES 181

// General page controls.
#define IDC_ENTER_IS_TAB 12
#define IDC_ADD_NEW_FIELDS 50
#define IDC_CANCEL_MACRO 160
#define IDC_CALC_IN_JOIN 135
#define IDC_DOWNLOAD_PREVIEW 41
#define IDC_OPTIMISTIC_LOCKING 80
