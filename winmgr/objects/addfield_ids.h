// The Add Field window (template 32413): the field picker of design mode, which Insert Field of a text
// also runs modally. Also the question asked when the picker of new fields closes.
#pragma once

#define IDD_ADD_FIELD 32413
#define IDC_PICKER_TABLES 101
#define IDC_PICKER_FIELDS 102
#define IDC_PICKER_DEFINE 103
#define IDC_PICKER_SHOW_ALL 104
#define IDC_PICKER_SHOW_NEW 105
#define IDC_PICKER_HINT 150
#define IDC_PICKER_NOTE 151

#define IDD_CONTINUE_BROWSING 32412
#define IDC_CONTINUE_BROWSE 101
#define IDC_CONTINUE_DESIGN 102
#define IDC_CONTINUE_DONT_ASK 103
