// Ids of the strings and bitmaps of the list classes, the list helpers, the caption lists and the tab
// box (resource/framework/lists.rc), shared by the script and the code.
#pragma once

#define IDS_ALL_TABLES 160  // " All"
#define IDS_NONE 161        // "(None)"
#define IDS_KEY_NONE 432    // "None": no function key
#define IDS_KEY_F1 433      // "F1", then one string a key up to F12
#define IDS_LIST_ITEM_FORMAT 9100

// The names of the measurement units (the Preferences dialog's grid units, the panel's unit name).
#define IDS_GRID_INCHES 280
#define IDS_GRID_CENTIMETERS 281

// Captions of the selected object and of the view on the properties panel.
#define IDS_OBJECT_TEXT 9800
// The text being edited in design mode, and drawing on a view in browse mode.
#define IDS_OBJECT_TEXT_EDITING 668
#define IDS_OBJECT_DRAWING 669
#define IDS_OBJECT_RECTANGLE 9801
#define IDS_OBJECT_ROUNDED_RECTANGLE 9802
#define IDS_OBJECT_ELLIPSE 9803
#define IDS_OBJECT_LINE 9804
#define IDS_OBJECT_FIELD 9806
#define IDS_OBJECT_CALCULATED_FIELD 9807
#define IDS_OBJECT_CHECK_BOX 9808
#define IDS_OBJECT_CHECK_BOX_GROUP 9809
#define IDS_OBJECT_RADIO_BUTTON 9810
#define IDS_OBJECT_RADIO_BUTTON_GROUP 9811
#define IDS_OBJECT_PICTURE_FIELD 9812
#define IDS_OBJECT_MACRO_BUTTON 9813
#define IDS_OBJECT_ILLUSTRATION 9814
#define IDS_OBJECT_OLE 9815
#define IDS_OBJECT_SEVERAL 9816
#define IDS_OBJECT_GROUP 9817
// What a grid's selection is called in the panel's caption list.
#define IDS_GRID_SELECTION_ROW 647
#define IDS_GRID_SELECTION_COLUMN 648
#define IDS_GRID_SELECTION_ROWS 649
#define IDS_GRID_SELECTION_COLUMNS 650
#define IDS_GRID_SELECTION_CELL 651
#define IDS_GRID_SELECTION_RANGE 653
// The names of the panels of a layout.
#define IDS_PANEL_HEADER 9830
#define IDS_PANEL_FOOTER 9831
#define IDS_PANEL_BODY 9832
#define IDS_PANEL_PAGE 9833
#define IDS_PANEL_COLUMN 9834
#define IDS_PANEL_REPEATING 9840
#define IDS_PANEL_SUMMARY 9841
// The chart's name, also what a chart without its engine shows.
#define IDS_OBJECT_CHART 38010
#define IDS_CAPTION_VIEW 9850
#define IDS_CAPTION_FORM 9851
#define IDS_CAPTION_REPORT 9852
#define IDS_CAPTION_LABELS 9853
#define IDS_CAPTION_FORM_LETTER 9854
#define IDS_CAPTION_WORKSHEET 9855
#define IDS_CAPTION_CROSSTAB 9856
#define IDS_CAPTION_CHART 9857

// The tab box's scroll button: its face and the arrows of its two parts.
#define IDB_TAB_RIGHT 27593
#define IDB_TAB_LEFT 27594
#define IDB_TAB_SCROLL 27598
#define IDB_TAB_RIGHT_SMALL 27599
#define IDB_TAB_LEFT_SMALL 27600
