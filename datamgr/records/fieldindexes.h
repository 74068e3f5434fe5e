// Field indexes: the index a field, a join side or a key list asks of its table's driver
// (IndexRequest, documentdata.h), built on demand and brought in line with what the fields need.
// Until the builds are in place a request is answered "no index" (kNoSuchIndex, the request's index
// number cleared), so that every caller takes its path without an index.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "datamgr/driverapi.h"
#include "datamgr/enginestatus.h"
#include "wintypes.h"

// A request that has no key list and no field to make one from, or a field without a compiled
// expression.
inline constexpr int kIndexKeyMissing = 32769;

// Modes of RunIndexRequest.
inline constexpr WORD kIndexDefaultSort = 1;
inline constexpr WORD kIndexWhenNeeded = 3;

// Makes sure the table has the request's index (fieldId the field whose own key is used when the
// request has no key list, kNoField or 0 none): 0, kIndexKeyMissing, or an engine code; a failure
// clears the index number.
int RunIndexRequest(OpenTableHead* table, IndexRequest* request, DWORD fieldId, WORD mode);
