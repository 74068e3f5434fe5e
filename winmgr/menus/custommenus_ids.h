// Ids of the Customize Menus and Define Custom Menu Bar dialogs and their texts
// (winmgr/menus/custommenus.rc), shared by the script and the code.
#pragma once

#define IDD_CUSTOMIZE_MENUS 32421
#define IDC_NEW_BAR 101
#define IDC_COPY_BAR 102
#define IDC_EDIT_BAR 103
#define IDC_DELETE_BAR 104
#define IDC_BAR_LIST 106

#define IDD_DEFINE_MENU_BAR 26398
#define IDC_KIND_COMBO 121
#define IDC_ACTION_COMBO 122
#define IDC_ADD_ITEM 126
#define IDC_DELETE_ITEM 127
#define IDC_ADD_MENU 128
#define IDC_DELETE_MENU 129
#define IDC_MENUS_GRID 130
#define IDC_ITEMS_GRID 131
#define IDC_MENUS_LABEL 140
#define IDC_ITEMS_LABEL 141
#define IDC_NAME_EDIT 144
// Hidden, disabled buttons under the two grids.
#define IDC_ITEMS_GRID_BACK 26662
#define IDC_MENUS_GRID_BACK 26663

#define IDS_MENU_TYPE_HEADING 9670
#define IDS_MENU_NAME_HEADING 9671
#define IDS_ITEM_ACTION_HEADING 9672
#define IDS_ITEM_NAME_HEADING 9673
#define IDS_MENU_NAME_MISSING 33450  // "You must name your menu before you can continue."
#define IDS_MENU_NAME_TAKEN 33451    // "Menu name already exists.  Please use another."
#define IDS_MENU_DELETE_QUESTION 33452
