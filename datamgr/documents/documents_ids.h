// Ids of the documents' strings in the program's string table (datamgr/documents/documents.rc).
#pragma once

#define IDS_TIME_FIELD_WIDTH 165
#define IDS_BOOLEAN_FIELD_WIDTH 166
#define IDS_HIDDEN_KEY_FIELD 241
// The document file type and the five recent documents' keys in the program section.
#define IDS_DOCUMENT_TYPE_DESCRIPTION 162  // " View"
#define IDS_DOCUMENT_EXTENSION 512         // ".vlq"
#define IDS_KEY_RECENT_FILE1 355
#define IDS_KEY_RECENT_FILE2 356
#define IDS_KEY_RECENT_FILE3 357
#define IDS_KEY_RECENT_FILE4 358
#define IDS_KEY_RECENT_FILE5 359
// A field's data entry option that does not suit the field.
#define IDS_ERR_RANGE_NOT_VALID 55624
#define IDS_ERR_LIST_NOT_VALID 55625
#define IDS_ERR_VALIDATION_NOT_BOOLEAN 32888
// The two built-in menu bars, whose names a view may show and which are never stored.
#define IDS_SHORT_MENU_NAME 177
#define IDS_DEFAULT_MENU_NAME 309
// The faces tried for a swiss or a roman face the machine does not have.
#define IDS_FONT_SWISS_SUBSTITUTE1 8200
#define IDS_FONT_SWISS_SUBSTITUTE2 8201
#define IDS_FONT_SWISS_SUBSTITUTE3 8202
#define IDS_FONT_ROMAN_SUBSTITUTE1 8210
#define IDS_FONT_ROMAN_SUBSTITUTE2 8211
#define IDS_FONT_ROMAN_SUBSTITUTE3 8212
#define IDS_KEY_DEFAULT_PANEL_LABELS 846
// The default names of new views, "%d" their number: form, report, mailing labels, form letter,
// chart, worksheet and crosstab, one after the other.
#define IDS_VIEW_NAME_FORM 601
#define IDS_VIEW_NAME_REPORT 602
#define IDS_VIEW_NAME_LABELS 603
#define IDS_VIEW_NAME_LETTER 604
#define IDS_VIEW_NAME_CHART 605
#define IDS_VIEW_NAME_WORKSHEET 606
#define IDS_VIEW_NAME_CROSSTAB 607
#define IDS_ERR_VIEWS_NOT_READ 55662
#define IDS_ERR_JOINS_NOT_READ 55663
// A stored find whose conditions fail their check.
#define IDS_ERR_FINDS_NOT_READ 55664
// Old macro records beyond the 255 a list holds.
#define IDS_ERR_MACROS_NOT_CONVERTED 55668
// A wrong design password.
#define IDS_ERR_WRONG_FILE_PASSWORD 33041
#define IDS_ERR_TRANSFER_FILE_DESIGN 55599
// The menu commands of old macro records and the macro steps they become.
#define IDR_MACRO_COMMAND_MAP 26994
