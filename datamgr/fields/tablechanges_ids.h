// Ids of the messages of copying and restructuring a document's tables (datamgr/fields/tablechanges.rc).
// The error reporter prepares them, so they are declared with the program's messages.
#pragma once

#include "utils/resource_ids.h"
