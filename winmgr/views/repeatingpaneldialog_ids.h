#pragma once

#include "resource/styles/proppanel_ids.h"  // IDS_PANEL_LINES_RANGE
#include "utils/resource_ids.h"             // IDS_PANEL_TOO_MANY_FIELDS

// Add Repeating Panel (forms) and Add Repeating Panel to Report: the table, the fields of the table
// and those chosen for the panel with the buttons between them, the lines a form's panel shows, the
// alternate fill with its colour's place, the sort of the panel's values.
#define IDD_ADD_REPEATING_PANEL 32763
#define IDD_ADD_REPEATING_PANEL_REPORT 32762
#define IDC_PANEL_TABLE 301
#define IDC_PANEL_ALTERNATE_FILL 310
#define IDC_PANEL_FILL_COLOUR 311
#define IDC_PANEL_SORTED 312
#define IDC_PANEL_DEFINE_SORT 313
#define IDC_PANEL_LINES 350
#define IDC_PANEL_TABLE_FIELDS 401
#define IDC_PANEL_CHOSEN_FIELDS 402
#define IDC_PANEL_ADD 403
#define IDC_PANEL_REMOVE 404
#define IDS_PANEL_PAGES_RANGE 32778
#define IDS_PANEL_ADD_FIELDS 32794
#define IDS_PANEL_BAD_VIEW_KIND 33258
