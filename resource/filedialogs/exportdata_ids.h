// Ids of the Export Data dialog's controls and messages (resource/filedialogs/exportdata.rc, the template in
// resource/filedialogs/filedialogs.rc), shared by the scripts and the code.
// The messages the error reporter prepares are declared with the program's messages.
#pragma once

#include "utils/resource_ids.h"

#define IDC_EXPORT_TABLES 130
#define IDC_EXPORT_FIELDS 131
#define IDC_EXPORT_ADD 132
#define IDC_EXPORT_REMOVE 133
#define IDC_EXPORT_CHOSEN 134
#define IDC_EXPORT_FOUND_SET 125
#define IDC_EXPORT_ALL_RECORDS 126

#define IDS_EXPORT_SQL_ONLY 32956
#define IDS_EXPORT_QUERY_FIELDS 32957
#define IDS_EXPORT_QUERY_SORT_SEVERAL 32958
#define IDS_EXPORT_QUERY_SORT_OTHER 32959
#define IDS_EXPORT_QUERY_FIND_SEVERAL 32960
#define IDS_EXPORT_QUERY_FIND_OTHER 32961
#define IDS_EXPORT_NO_FIELDS 32964
// The Save As refusals of a query file.
#define IDS_QUERY_SAVE_SORT_SEVERAL 32970
#define IDS_QUERY_SAVE_SORT_OTHER 32971
#define IDS_QUERY_SAVE_FIND_SEVERAL 32972
#define IDS_QUERY_SAVE_FIND_OTHER 32973
