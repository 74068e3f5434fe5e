// Ids of the Form Letter Assistant's own pages (resource/assistants/letterpages.rc).
#pragma once

#define IDD_LETTER_CLOSING_PAGE 32655
#define IDD_LETTER_RETURN_ADDRESS_PAGE 32597

#define IDC_LETTER_CAPTION 199
#define IDC_LETTER_NONE 206
#define IDC_LETTER_USE 207
#define IDC_LETTER_TEXT 208

// The inside address page: the slot area, the pressed slot's field and the address layouts.
#define IDC_ADDRESS_SLOT_AREA 60
#define IDC_ADDRESS_PRESSED_FIELD 61
#define IDC_ADDRESS_LAYOUT_COMBO 62
// The salutation page's second field: its table and its fields.
#define IDC_SALUTATION_SECOND_FIELDS 125
#define IDC_SALUTATION_SECOND_TABLE 126

#define IDS_KEY_LAST_RETURN_ADDRESS 9700
#define IDS_KEY_USE_RETURN_ADDRESS 9701
#define IDS_KEY_LAST_CLOSE 9707
#define IDS_DEFAULT_CLOSE 9708
#define IDS_KEY_USE_CLOSE 9709
