// Controls of the catalogue's modal dialogs (resource/catalogue/catalogue_dialogs.rc) and of its pages
// and find bars (resource/catalogue/catalogue_pages.rc), shared by the scripts and the code; the
// templates are resource/catalogue/catalogue_ids.h's.
#pragma once

// Define Main Database.
#define IDC_CHOOSE_DATABASE_MAIN 100

// Velquist File Info.
#define IDC_FILE_INFO_DESCRIPTION 4
#define IDC_FILE_INFO_KEYWORDS 5
#define IDC_FILE_INFO_NAME 10
#define IDC_FILE_INFO_CREATED_DATE 15
#define IDC_FILE_INFO_CREATED_TIME 16
#define IDC_FILE_INFO_REVISED_DATE 17
#define IDC_FILE_INFO_REVISED_TIME 18
#define IDC_FILE_INFO_REVISIONS 19
#define IDC_FILE_INFO_AUTHOR 23
#define IDC_FILE_INFO_DATABASES 29
#define IDC_FILE_INFO_VIEWS 30
#define IDC_FILE_INFO_MACROS 31
#define IDC_FILE_INFO_DATABASE_COUNT 32
#define IDC_FILE_INFO_VIEW_COUNT 33
#define IDC_FILE_INFO_MACRO_COUNT 34
#define IDC_FILE_INFO_VARIABLE_FIELDS 35
#define IDC_FILE_INFO_ROUTE_STEPS 36
#define IDC_FILE_INFO_EDIT_ROUTE 37
#define IDC_FILE_INFO_ROUTE_LABEL 38

// Replicate with Hubrix Server.
#define IDC_REPLICATE_SERVER 103
#define IDC_REPLICATE_RECEIVE 110
#define IDC_REPLICATE_SEND 111
#define IDC_REPLICATE_READ_MARKS 112
#define IDC_REPLICATE_TEMPLATES 113
#define IDC_REPLICATE_DATABASE 114

// New Hubrix Replica.
#define IDC_NEW_REPLICA_RECENT_ONLY 101
#define IDC_NEW_REPLICA_DAYS 102
#define IDC_NEW_REPLICA_LOCATION 103
#define IDC_NEW_REPLICA_SOURCE 104
#define IDC_NEW_REPLICA_REPLICA 105
#define IDC_NEW_REPLICA_DATABASES 106
#define IDC_NEW_REPLICA_SIZE 107

// The data choices that go with a view copied or mailed (Copy View to Clipboard, Send Mail).
#define IDC_DATA_CHOICES 400

// Copy View to Clipboard.
#define IDC_COPY_VIEW_INCLUDE_DATA 420
#define IDC_COPY_VIEW_ALL_VIEWS 440
#define IDC_COPY_VIEW_CURRENT_VIEW 450

// Send Mail.
#define IDC_SEND_MAIL_ATTACH 399
#define IDC_SEND_MAIL_SNAPSHOT 450
#define IDC_SEND_MAIL_ALL_VIEWS 460
#define IDC_SEND_MAIL_CURRENT_VIEW 470

// Macros.
#define IDC_MACROS_NEW 530
#define IDC_MACROS_EDIT 540
#define IDC_MACROS_RUN 550
#define IDC_MACROS_LIST 560
#define IDC_MACROS_DELETE 570

// The border pages (both templates).
#define IDC_BORDER_COLOUR 90  // the colour swatches' placeholders: fill, border (pen), shadow
#define IDC_BORDER_COLOUR2 91
#define IDC_BORDER_WIDTH 92
#define IDC_BORDER_COLOUR3 93
#define IDC_BORDER_FRAME 94
// The sides, in the order of the border bits.
#define IDC_BORDER_TOP 110
#define IDC_BORDER_BOTTOM 111
#define IDC_BORDER_LEFT 112
#define IDC_BORDER_RIGHT 113
#define IDC_BORDER_BASELINE 114
// The second page's (the lines of a style's objects) further boxes.
#define IDC_BORDER_ENCLOSE_LABEL 95
#define IDC_BORDER_READ_ONLY 165

// The mailing label layout page: the order of the labels and its two pictures, one shown at a time.
#define IDC_LABEL_LAYOUT_LEFT_TO_RIGHT 332
#define IDC_LABEL_LAYOUT_TOP_TO_BOTTOM 333
#define IDC_LABEL_LAYOUT_DOWN_PICTURE 334
#define IDC_LABEL_LAYOUT_ACROSS_PICTURE 335
#define IDC_LABEL_LAYOUT_CUSTOM 666
#define IDC_LABEL_LAYOUT_ADD 667
#define IDC_LABEL_LAYOUT_CHANGE 668
#define IDC_LABEL_LAYOUT_DELETE 669
// Its sheet: the main table, the label's size, margins and gaps, the labels across and down, the feed
// and the printer.
#define IDC_LABEL_LAYOUT_TABLE 101
#define IDC_LABEL_LAYOUT_HEIGHT 365
#define IDC_LABEL_LAYOUT_WIDTH 366
#define IDC_LABEL_LAYOUT_TOP_MARGIN 386
#define IDC_LABEL_LAYOUT_LEFT_MARGIN 388
#define IDC_LABEL_LAYOUT_HORIZ_GAP 390
#define IDC_LABEL_LAYOUT_VERT_GAP 392
#define IDC_LABEL_LAYOUT_ACROSS 340
#define IDC_LABEL_LAYOUT_DOWN 341
#define IDC_LABEL_LAYOUT_TRACTOR 379
#define IDC_LABEL_LAYOUT_PRINTER_SETUP 396

// The find bars' buttons besides OK and Cancel.
#define IDC_FIND_BAR_FIND_MORE 400
#define IDC_FIND_BAR_CLEAR_FIND 410
#define IDC_FIND_BAR_RESTORE_FIND 420
