// Ids of the program's file dialogs (resource/filedialogs/filedialogs.rc): their templates, the controls
// beyond the common dialog's own (platform commdlg/ids.h) and their strings, shared by the script and the
// code.
#pragma once

#include "commdlg/ids.h"
#include "utils/resource_ids.h"

#define IDD_FILE_IMPORT_DOCUMENT 32402
#define IDD_FILE_EXPORT 32737
#define IDD_FILE_OPEN 32738
#define IDD_FILE_SAVE_DATABASE_AS 32739
#define IDD_FILE_SAVE_AS 32740
#define IDD_FILE_ADD_INDEX 32741
#define IDD_FILE_SAVE 32742

#define IDC_FILE_DATABASES 101
#define IDC_FILE_TABLES 103
#define IDC_FILE_PASSWORD_TYPE 105
#define IDC_FILE_CONNECT 120
#define IDC_FILE_INFORMATION 121
#define IDC_FILE_DIRECTORIES_LABEL 122
#define IDC_FILE_SETUP 123
#define IDC_FILE_SERVERS 124
#define IDC_FILE_DISCONNECT 125
#define IDC_FILE_EXACT_COPY 130
#define IDC_FILE_BLANK_COPY 131
#define IDC_FILE_DOCUMENT_ONLY 132
#define IDC_FILE_SET_PASSWORD 135
#define IDC_FILE_PASSWORD 136

#define IDS_FILE_IMPORT_DOCUMENT_TITLE 189
#define IDS_FILE_IMPORT_DATA_TITLE 191
#define IDS_FILE_DELETE_TITLE 192
#define IDS_FILE_ALL_FILES 256
#define IDS_FILE_VELQUIST_FILTER 257
#define IDS_FILE_CONNECT_SEPARATOR 32701
#define IDS_FILE_DRIVES_LABEL 32702
#define IDS_FILE_SERVERS_LABEL 32703
#define IDS_FILE_BYTES 32704
#define IDS_FILE_INVALID_PATH 32930
#define IDS_FILE_SELECT_CONNECTION 32931
#define IDS_FILE_USER_SEPARATOR 38012

// The help contexts of the Open and Save dialogs.
#define HELP_FILE_OPEN 91
#define HELP_FILE_SAVE 94
