// Resource ids of the formula editor: the Formula dialog, the Field Definition dialog's Define Formula
// and Define Summary pages, their controls, the light's icons and the editor's texts.
#pragma once

// Templates.
#define IDD_FORMULA 32695
#define IDD_FLDDEF_FORMULA 32617
#define IDD_FLDDEF_SUMMARY 32616

// Controls of the Formula dialog and the Define Formula page.
#define IDC_FORMULA_TABLES 270
#define IDC_FORMULA_FIELDS 271
#define IDC_FORMULA_OPERATORS 272
#define IDC_FORMULA_FUNCTIONS 273
#define IDC_FORMULA_EDIT 274
#define IDC_FORMULA_LIGHT 275
// Controls of the Define Summary page.
#define IDC_SUMMARY_RUNNING 280
#define IDC_SUMMARY_ON 281
#define IDC_SUMMARY_TIP 300

// The light: off while the text does not compile, on when it does.
#define IDI_FORMULA_OFF 29979
#define IDI_FORMULA_ON 29980

// The operators of the operator list, strings 51 to 62 in this order: "<>", "<=", ">=" (the find
// parser's, datamgr/finds/findparser_ids.h), then these, then "<", ">", "=" (the find parser's), "(", ")".
#define IDS_FORMULA_PLUS 54
#define IDS_FORMULA_MINUS 55
#define IDS_FORMULA_TIMES 56
#define IDS_FORMULA_DIVIDED 57
#define IDS_FORMULA_OPEN 61
#define IDS_FORMULA_CLOSE 62

// Messages.
#define IDS_FORMULA_BLANK 32865
#define IDS_FORMULA_INVALID 32866
#define IDS_FORMULA_JOINED 55648
