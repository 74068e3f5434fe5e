#pragma once

// The macro list dialog: the document's macros by name.
#define IDD_MACRO_PICKER 32708
#define IDC_MACRO_LIST 101
