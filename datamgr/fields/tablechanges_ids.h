// Ids of the messages of copying and restructuring a document's tables (datamgr/fields/tablechanges.rc).
#pragma once

#define IDS_SAVE_DATABASE_FAILED 32968    // "Couldn't Save database %s (%d)."
#define IDS_MODIFY_DATABASE_FAILED 55646  // "There was an error modifying the database %s. (%d)"
