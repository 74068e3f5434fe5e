// Ids of the strings of saving, closing and deleting documents (datamgr/documents/docsave.rc).
#pragma once

#define IDS_ERR_CANNOT_DELETE_IN_USE 32940
#define IDS_ASK_DELETE_FILE 32941
#define IDS_ASK_DELETE_DATABASE 32947
#define IDS_DATABASE_NOT_DELETED 32948
#define IDS_ASK_SAVE_DOCUMENT 33040
#define IDS_ERR_COULDNT_DELETE 55561
#define IDS_ERR_SAVE_OVER_ITSELF 55592
#define IDS_ERR_ALREADY_SAVING_INTO 55598
