// The Fill Field dialog and its prompt.
#pragma once

#define IDD_FILL_FIELD 32753
#define IDC_FILL_PROMPT 101
#define IDC_FILL_VALUE 102
#define IDS_FILL_FIELD_PROMPT 33056
