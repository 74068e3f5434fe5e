// Controls of the Define Macro dialog and of its step pages (resource/macros/catalogue_macro.rc; the
// templates are resource/catalogue/catalogue_ids.h's), shared by the script and the code. The pages
// number their controls alike, a page's radio buttons in tens; the Go to Record and Switch Views steps
// keep the id of the button chosen as their action, so those ids are stored in the files.
#pragma once

// Define Macro.
#define IDC_DEFINE_MACRO_NAME 101
#define IDC_DEFINE_MACRO_KEY 102
#define IDC_DEFINE_MACRO_STEPS 400
#define IDC_DEFINE_MACRO_PAGE_MARK 410  // hidden; repainting it repaints the step page's area
#define IDC_DEFINE_MACRO_INSERT 420
#define IDC_DEFINE_MACRO_DELETE 430
#define IDC_DEFINE_MACRO_PAGE_FRAME 440
#define IDC_DEFINE_MACRO_CLEAR_ALL 445

// The pages whose step opens a dialog when the macro runs or carries its options set now: Find
// Duplicate or Unique Records, Send Mail, Replicate.
#define IDC_STEP_OPEN_WHEN_RUN 500
#define IDC_STEP_SET_NOW 510
#define IDC_STEP_OPTIONS 520
// Find Duplicate or Unique Records: the macro run when no records are found.
#define IDC_STEP_NONE_FOUND_RUN 570
#define IDC_STEP_NONE_FOUND_MACRO 580

// The pages that name a file (Save, Delete): the name and its Files... browse.
#define IDC_STEP_FILE_NAME 448
#define IDC_STEP_FILES 444

// Tab to Another Field or Macro Button.
#define IDC_STEP_TAB_FORWARD 500
#define IDC_STEP_TAB_BACKWARD 510
#define IDC_STEP_TAB_TIMES 520

// Set a Value in a Field.
#define IDC_STEP_SET_VALUE_FIELDS 400
#define IDC_STEP_SET_VALUE_VALUE 410

// Zoom the Window.
#define IDC_STEP_ZOOM_IN 500
#define IDC_STEP_ZOOM_ACTUAL_SIZE 510
#define IDC_STEP_ZOOM_OUT 520

// Save the Current Velquist File.
#define IDC_STEP_SAVE_CURRENT_NAME 500
#define IDC_STEP_SAVE_AS 510

// Open a Dialog and Show this Message.
#define IDC_STEP_MESSAGE_TITLE 500
#define IDC_STEP_MESSAGE_TEXT 510

// Menu Switch.
#define IDC_STEP_MENU_BARS 400
#define IDC_STEP_MENU_CUSTOMIZE 410

// Switch, Show, or Hide Views.
#define IDC_STEP_VIEWS_LIST 610
#define IDC_STEP_VIEWS_SWITCH 650
#define IDC_STEP_VIEWS_SHOW 660
#define IDC_STEP_VIEWS_HIDE 670

// Go to, Hide, Duplicate, or Create a Record.
#define IDC_STEP_RECORD_NEXT 510
#define IDC_STEP_RECORD_PREVIOUS 520
#define IDC_STEP_RECORD_CURRENT 530
#define IDC_STEP_RECORD_BY_NUMBER 540
#define IDC_STEP_RECORD_FIRST 550
#define IDC_STEP_RECORD_LAST 560
#define IDC_STEP_RECORD_CREATE 570
#define IDC_STEP_RECORD_HIDE 580
#define IDC_STEP_RECORD_DUPLICATE 590
#define IDC_STEP_RECORD_NUMBER 600

// Edit the Current Field or View.
#define IDC_STEP_EDIT_CUT 500
#define IDC_STEP_EDIT_COPY 510
#define IDC_STEP_EDIT_PASTE 520
#define IDC_STEP_EDIT_CLEAR 530
#define IDC_STEP_EDIT_SELECT_ALL 540

// Dial a Number.
#define IDC_STEP_DIAL_TABLES 400
#define IDC_STEP_DIAL_FIELDS 410

// Print: the Print dialog opened when the macro runs, or its options set now (and edited).
#define IDC_STEP_PRINT_ASK 500
#define IDC_STEP_PRINT_SET_NOW 510
#define IDC_STEP_PRINT_EDIT 520

// Close the Current Velquist File.
#define IDC_STEP_CLOSE_DISCONNECT 510

// Delete Records or a File.
#define IDC_STEP_DELETE_RECORD 500
#define IDC_STEP_DELETE_FOUND_SET 510
#define IDC_STEP_DELETE_FILE 520
#define IDC_STEP_DELETE_NO_WARNING 452
