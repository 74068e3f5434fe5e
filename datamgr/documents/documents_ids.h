// Ids of the documents' strings in the program's string table (datamgr/documents/documents.rc).
#pragma once

#define IDS_TIME_FIELD_WIDTH 165
#define IDS_BOOLEAN_FIELD_WIDTH 166
#define IDS_HIDDEN_KEY_FIELD 241
#define IDS_KEY_SHOW_VIEW_TABS 3890
#define IDS_KEY_ADD_NEW_FIELDS_TO_VIEW 3891
#define IDS_KEY_FULL_RECORD_LOCK 3892
#define IDS_KEY_DOWNLOAD_ON_PREVIEW 3893
