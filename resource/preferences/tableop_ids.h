// Ids of the table options pages of the Preferences dialog and their sub-pages
// (resource/preferences/tableop.rc), shared by the script and the code.
#pragma once

#include "utils/resource_ids.h"

// The pages.
#define IDD_PREF_DATABASE 26493
#define IDD_PREF_INDEX 26485

// The sub-pages, by the database type they serve and the page that holds them.
#define IDD_TABLEOP_DBASE_DATABASE 32767
#define IDD_TABLEOP_PARADOX_DATABASE 26486
#define IDD_TABLEOP_SQL_DATABASE 26489
#define IDD_TABLEOP_DBASE_INDEX 26483
#define IDD_TABLEOP_PARADOX_INDEX 26484

// Controls of the pages.
#define IDC_TABLEOP_TABLES 101
#define IDC_TABLEOP_TEXT 102

// Controls of the database sub-pages.
#define IDC_TABLEOP_SQL_READ_ONLY 81
#define IDC_TABLEOP_SQL_CACHE_NAMES 82
#define IDC_TABLEOP_SQL_SYSTEM_TABLES 83
#define IDC_TABLEOP_READ_ONLY 115
#define IDC_TABLEOP_COMPRESS 125
#define IDC_TABLEOP_OEM 120
#define IDC_TABLEOP_ANSI 121
#define IDC_TABLEOP_CASE_SENSITIVE 210
#define IDC_TABLEOP_CASE_INSENSITIVE 211

// Controls of the index sub-pages.
#define IDC_TABLEOP_INDEX_OTHER 126
#define IDC_TABLEOP_ADD_INDEX 130
#define IDC_TABLEOP_CLOSE_INDEX 131
#define IDC_TABLEOP_INDEX_LIST 132
#define IDC_TABLEOP_INDEX_LABEL 133
#define IDC_TABLEOP_SECONDARY_INDEX 200
#define IDC_TABLEOP_PARADOX_ADD_INDEX 206
#define IDC_TABLEOP_PARADOX_DELETE_INDEX 207
#define IDC_TABLEOP_FIELDS 201
#define IDC_TABLEOP_KEY_FIELDS 202
#define IDC_TABLEOP_ADD_FIELD 203
#define IDC_TABLEOP_REMOVE_FIELD 204
#define IDC_TABLEOP_CLEAR_FIELDS 205

// The "SQL" section of the program's settings and its keys.
#define IDS_KEY_SQL_READ_ONLY 39000
#define IDS_KEY_SQL_SYSTEM_TABLES 39001
#define IDS_KEY_SQL_CACHE_NAMES 39002
#define IDS_SECTION_SQL 39003

// The Paradox case-sensitivity setting of the program's section (the compress failure, which the error
// reporter prepares, is declared with the program's messages).
#define IDS_KEY_PARADOX_CASE_SENSITIVE 9650
