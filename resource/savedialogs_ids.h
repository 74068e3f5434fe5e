// Ids of the Save dialogs' strings (resource/savedialogs.rc).
#pragma once

#define IDS_COPY_TO_FILE_TITLE 216
