#pragma once

// Define Radio Buttons and Define Checkbox: the prompt, the list the value grid takes the place of,
// the grid's column captions, the table and field lists of a new set, and the row buttons.
#define IDD_DEFINE_RADIO_BUTTONS 26399
#define IDD_DEFINE_CHECKBOX 26400
#define IDC_BUTTONS_PROMPT 3
#define IDC_BUTTONS_FIELD_LIST 102
#define IDC_BUTTONS_TABLE_COMBO 132
#define IDC_BUTTONS_INSERT 190
#define IDC_BUTTONS_DELETE 191
#define IDC_BUTTONS_FROM_DATA 192
#define IDC_BUTTONS_ROWS 666
#define IDC_BUTTONS_ON_CAPTION 700
#define IDC_BUTTONS_OFF_CAPTION 701
#define IDC_BUTTONS_LABEL_CAPTION 702
#define IDS_EDIT_CHECKBOXES_FOR 658
#define IDS_EDIT_RADIO_BUTTONS_FOR 660
#define IDS_NO_CHECKBOXES_DEFINED 33027
#define IDS_NO_RADIO_BUTTONS_DEFINED 33028
#define IDS_TOO_MANY_BUTTON_VALUES 32756
