// Field indexes: the index a field, a join side or a key list asks of its table's driver
// (IndexRequest, documentdata.h), built on demand and brought in line with what the fields need.
//
// A field needs an index for a unique rule, as the target of another field's "in existing field"
// rule, as the only key of a join, when one was asked for it (BuildFieldIndex) or when its table
// has one; every need but the last is required, so that its failure is an error. A calculated
// field's index lies in its home table (the one table its formula reads), over its formula.
// The request's key list belongs to the field: freed when no longer needed and with the field.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "datamgr/driverapi.h"
#include "datamgr/enginestatus.h"
#include "wintypes.h"

// A request that has no key list and no field to make one from, or a field without a compiled
// expression.
inline constexpr int kIndexKeyMissing = 32769;

// Modes of RunIndexRequest, as the table's driver takes them: an index kept current with the table
// (and rebuilt when found stale), or one made when needed.
inline constexpr WORD kIndexDefaultSort = 1;
inline constexpr WORD kIndexWhenNeeded = 3;

// Makes sure the table has the request's index (fieldId the field of the current document whose own
// key is used when the request has no key list, kNoField or 0 none): 0 with the request's index
// number, kIndexKeyMissing, kNoSuchIndex without a table, or the driver's code (kCancelled when the
// user stopped the build). The build runs under the hourglass; in kIndexWhenNeeded mode on a table
// whose record count is known it shows its progress. A failure clears the index number.
int RunIndexRequest(OpenTableHead* table, IndexRequest* request, DWORD fieldId, WORD mode);

// An index asked for a field of the current document (keyFieldId kNoField), or over keyFieldId
// followed by the field: 0, -1 for an unknown field, a memo or picture field or one whose table
// cannot be found, or the driver's code. A field's own index in kIndexWhenNeeded mode that fails is
// tried once more in kIndexDefaultSort mode; success marks the field kMarkIndexBuilt.
int BuildFieldIndex(IndexRequest* request, DWORD fieldId, DWORD keyFieldId, WORD mode);

// Brings the indexes of a table of the current document (tableId kCalcTableId: the calculated
// fields, indexed in their home tables) in line with what its fields need: a changed field that no
// longer needs its index loses it, every needed one is made again. 1, or 0 when a required index
// could not be built (or without memory).
int UpdateFieldIndexes(TableDescriptor* table, WORD tableId);

// Every table's field indexes, then the calculated fields', then for every join of more than one
// pair an index over each side's fields: 1 when all were built.
int PrepareDocumentKeys(DocumentData* document);
