// Ids of the "Choose Key Field" dialog (resource/fielddefinition/choosekeyfield.rc), shared by the script and
// the code.
#pragma once

#define IDD_CHOOSE_KEY_FIELD 32731
#define IDC_KEY_FIELD_ADD 3
#define IDC_KEY_FIELD_REMOVE 4
#define IDC_KEY_FIELD_LIST 101
#define IDC_KEY_FIELD_TEXT 102
