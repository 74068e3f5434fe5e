// Templates of the dialog catalogue (resource/catalogue_*.rc), shared by the scripts and the code.
#pragma once

// Assistants: the view assistants.
#define IDD_WORKSHEET_ASSISTANT 32591
#define IDD_CROSSTAB_ASSISTANT 32665
#define IDD_CHART_ASSISTANT 32666
// The title the Chart Assistant takes for an existing chart's data source.
#define IDS_CHART_DATA_SOURCE_TITLE 38011
#define IDD_MAILING_LABEL_ASSISTANT 32667
#define IDD_REPORT_ASSISTANT 32668
#define IDD_FORM_LETTER_ASSISTANT 32669

// The derived dialogs.
#define IDD_CHOOSE_DATABASE 32399
#define IDD_FILE_INFO 32401
#define IDD_REPLICATE 32417
#define IDD_COPY_VIEW 32419
#define IDD_NEW_REPLICA 32420
#define IDS_REPLICA_DONE 33508  // "Hubrix Database Replication successful."
#define IDD_MACROS 32454
#define IDD_SEND_MAIL 32460

// Define Macro and its step pages (the first control's caption names the step).
#define IDD_DEFINE_MACRO 32455
#define IDD_STEP_FIND_DUPLICATES 32422
#define IDD_STEP_TAB_TO_FIELD 32423
#define IDD_STEP_NO_OPTIONS 32424
#define IDD_STEP_SORT 32425
#define IDD_STEP_SET_VALUE 32426
#define IDD_STEP_ZOOM 32427
#define IDD_STEP_SAVE_FILE 32428
#define IDD_STEP_SHOW_MESSAGE 32435
#define IDD_STEP_MENU_SWITCH 32436
#define IDD_STEP_SEND_MAIL 32437
#define IDD_STEP_SWITCH_VIEWS 32439
#define IDD_STEP_GO_TO_RECORD 32440
#define IDD_STEP_EDIT_FIELD 32445
#define IDD_STEP_REPLICATE 32446
#define IDD_STEP_DIAL 32447
#define IDD_STEP_DELETE_RECORDS 32448
#define IDD_STEP_PRINT 32431
#define IDD_STEP_CLOSE 32449
// The step pages of finds, imports and exports (resource/macros/macrosteppages.rc).
#define IDD_STEP_IMPORT 32438
#define IDD_STEP_FIND 32441
#define IDD_STEP_EXPORT 32442

// The pages of the properties panels and the find bar.
#define IDD_LABEL_LAYOUT_PAGE 32661
#define IDD_LABEL_FONT_PAGE 32676
#define IDD_FONT_PAGE 32678
#define IDD_BORDER_PAGE 32679
#define IDD_BORDER_PAGE2 32680
#define IDD_FIND_BAR 26396
#define IDD_FIND_BAR2 26397

// Named styles.
#define IDD_NAMED_STYLES 32416
#define IDD_DEFINE_STYLE 32693
