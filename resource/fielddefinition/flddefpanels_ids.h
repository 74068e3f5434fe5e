// Resource ids of the Field Definition dialog's option panels, its row messages and its texts.
#pragma once

// Panel templates.
#define IDD_FLDDEF_DEFAULT_VALUE 32689
#define IDD_FLDDEF_VALIDATION 32690
#define IDD_FLDDEF_PIXELANE 32682
#define IDD_FLDDEF_VARIABLE 32681
#define IDD_FLDDEF_NO_OPTIONS 32688

// Controls of the panels.
#define IDC_PIXELANE_ALLOW_OLE 150
#define IDC_PIXELANE_OBJECT_TYPES 155
#define IDC_VARIABLE_TYPE 240
#define IDC_VARIABLE_VALUE 241
#define IDC_PANEL_TEXT 300

// Bitmaps of tab box 106.
#define IDB_FLDDEF_DEFAULTS "flddef_defaults"
#define IDB_FLDDEF_RULES "flddef_rules"
#define IDB_FLDDEF_FLDFMT "flddef_fldfmt"
#define IDB_FLDDEF_DEFORMAT "flddef_deformat"

// Texts.
#define IDS_FLDDEF_VARIABLE_TYPE 8492  // "Type: %s"
#define IDS_FLDDEF_TAB_VALIDATION 9500
#define IDS_FLDDEF_TAB_DEFAULT_VALUE 9501
#define IDS_FLDDEF_TAB_FIELD_FORMAT 9502
#define IDS_FLDDEF_TAB_VALUE_LIST 9503
#define IDS_FLDDEF_FIXED 9508
#define IDS_FLDDEF_OLE_ENABLE 9521   // "OLE Enable - %s"
#define IDS_FLDDEF_OLE_DISABLE 9522  // "OLE Disable"
#define IDS_FLDDEF_INITIAL_VALUE 9526
// The default kinds' and validation rules' names (9528 to 9542) are the data side's:
// datamgr/fields/dataentry_ids.h and validationoptions_ids.h.
#define IDS_FLDDEF_RUNNING_TOTAL 9545

// Messages of the row routines.
#define IDS_FLDDEF_TOO_MANY_FIELDS 32874
#define IDS_FLDDEF_KEY_TYPE 32879
#define IDS_FLDDEF_KEY_LENGTH 32880
#define IDS_FLDDEF_KEY_DECIMALS 32881
#define IDS_FLDDEF_JOIN_TYPE 32884
#define IDS_FLDDEF_MAY_ERASE 32885
#define IDS_FLDDEF_MAY_TRUNCATE 32886
#define IDS_FLDDEF_DUPLICATE_NAME 33380
