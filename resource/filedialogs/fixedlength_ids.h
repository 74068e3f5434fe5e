// Ids of the "Fixed Length Text File Setup" dialog (resource/filedialogs/fixedlength.rc) and of its strings,
// shared by the script and the code. The "Field Name" and "Data Type" captions are the Field
// Definition grid's (resource/fielddefinition/flddef_ids.h).
#pragma once

#define IDD_FIXED_LENGTH_SETUP 32675

#define IDC_FIXED_PLACEHOLDER 101
#define IDC_FIXED_TYPES 102
#define IDC_FIXED_NUMBER_WIDTH 103
#define IDC_FIXED_GRID 104
#define IDC_FIXED_ANSI 110
#define IDC_FIXED_OEM 111
#define IDC_FIXED_FIRST_ROW_NAMES 113

#define IDS_FIXED_COLUMN_START 9513
#define IDS_FIXED_COLUMN_WIDTH 9514
#define IDS_FIXED_INCOMPLETE_ENTRY 55649
#define IDS_FIXED_EMPTY_LAYOUT 55650
