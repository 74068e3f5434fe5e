// Ids of the Save dialogs' strings (resource/filedialogs/savedialogs.rc).
#pragma once

#define IDS_COPY_TO_FILE_TITLE 216
#define IDS_NEW_TITLE 217
#define IDS_CONVERT_TO_TITLE 218
#define IDS_NEW_DATABASE_TITLE 219
