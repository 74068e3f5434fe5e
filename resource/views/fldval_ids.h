// Ids of the Drop-Down List dialog and its Define Filter dialog (resource/views/fldval.rc), shared by the
// script and the code.
#pragma once

#include "utils/resource_ids.h"

#define IDD_DROP_DOWN_LIST 32765
#define IDD_DEFINE_FILTER 32599

// Drop-Down List.
#define IDC_DDL_TITLE 3
#define IDC_DDL_INSERT 103
#define IDC_DDL_DELETE 104
#define IDC_DDL_TIP 105
#define IDC_DDL_SHOW_ARROW 106
#define IDC_DDL_ITEMS 110
#define IDC_DDL_TYPE_ITEMS 120
#define IDC_DDL_FROM_FIELD 121
#define IDC_DDL_TABLE 125
#define IDC_DDL_FIELD 126
#define IDC_DDL_SHOW_DESCRIPTION 127
#define IDC_DDL_DESCRIPTION 128
#define IDC_DDL_OPTIONS 129
#define IDC_DDL_DEFINE_FILTER 200
#define IDC_DDL_FILTER 201
#define IDC_DDL_TIP_TEXT 350
#define IDC_DDL_OPTIONS_TEXT 500
// The grid put in the place of the hidden item list.
#define IDC_DDL_GRID 111

// Define Filter.
#define IDC_FILTER_TABLE 125
#define IDC_FILTER_VALUE_FIELD 126
#define IDC_FILTER_FIELD 128
#define IDC_FILTER_TEXT 400

#define IDS_DDL_CAPTION 520            // "Drop-Down List"
#define IDS_DDL_FIELD_BOX_CAPTION 521  // "Field Box and List"
#define IDS_FILTER_TEXT_ONE_TABLE 9950
#define IDS_FILTER_TEXT 9951
#define IDS_DDL_DESCRIPTION_TABLE 33026
