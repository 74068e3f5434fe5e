// Ids of the documents' strings in the program's string table (datamgr/documents/documents.rc).
#pragma once

#define IDS_TIME_FIELD_WIDTH 165
#define IDS_BOOLEAN_FIELD_WIDTH 166
#define IDS_HIDDEN_KEY_FIELD 241
