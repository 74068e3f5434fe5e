// Template, controls and messages of the Find Special dialog.
#pragma once

#define IDD_FIND_SPECIAL 32713

#define IDC_FIND_SPECIAL_TABLES 101
#define IDC_FIND_SPECIAL_FIELDS 102
#define IDC_FIND_SPECIAL_DUPLICATES 103
#define IDC_FIND_SPECIAL_DISTINCT 104
#define IDC_FIND_SPECIAL_KEYS 105
#define IDC_FIND_SPECIAL_CLEAR 110
#define IDC_FIND_SPECIAL_ADD 111
#define IDC_FIND_SPECIAL_REMOVE 112
#define IDC_FIND_SPECIAL_TIP 120
#define IDC_FIND_SPECIAL_EXCLUDE_FIRST 130
// A radio button the template carries below the visible area; nothing refers to it.
#define IDC_FIND_SPECIAL_UNUSED 900

#define IDS_FIND_SPECIAL_OTHER_TABLE 32825
