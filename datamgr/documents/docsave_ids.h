// Ids of the strings of saving, closing and deleting documents (datamgr/documents/docsave.rc);
// those the error reporter prepares are declared with the program's messages.
#pragma once

#include "utils/resource_ids.h"

#define IDS_ERR_CANNOT_DELETE_IN_USE 32940
#define IDS_ASK_DELETE_FILE 32941
#define IDS_ASK_DELETE_DATABASE 32947
#define IDS_DATABASE_NOT_DELETED 32948
#define IDS_ASK_SAVE_DOCUMENT 33040
#define IDS_ERR_SAVE_OVER_ITSELF 55592
