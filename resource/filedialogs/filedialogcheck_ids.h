// Ids of the messages of the file dialogs' OK check (resource/filedialogs/filedialogcheck.rc), shared by the
// script and the code; opening files by name shows two of them too. The one the error reporter prepares
// is declared with the program's messages.
#pragma once

#include "utils/resource_ids.h"

#define IDS_NO_TYPE_FOR_EXTENSION 32928
#define IDS_ALREADY_USING 32945
#define IDS_EXTENSION_NEEDED_FOR_ALL 32944
#define IDS_CLOSE_BEFORE_DELETING 32953
#define IDS_REPLACE_EXISTING 32848
#define IDS_COULDNT_CONVERT 33308
