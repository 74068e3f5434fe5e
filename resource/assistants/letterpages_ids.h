// Ids of the form-letter assistant's closing and return-address pages (resource/assistants/letterpages.rc).
#pragma once

#define IDD_LETTER_CLOSING_PAGE 32655
#define IDD_LETTER_RETURN_ADDRESS_PAGE 32597

#define IDC_LETTER_CAPTION 199
#define IDC_LETTER_NONE 206
#define IDC_LETTER_USE 207
#define IDC_LETTER_TEXT 208

#define IDS_KEY_LAST_RETURN_ADDRESS 9700
#define IDS_KEY_USE_RETURN_ADDRESS 9701
#define IDS_KEY_LAST_CLOSE 9707
#define IDS_DEFAULT_CLOSE 9708
#define IDS_KEY_USE_CLOSE 9709
