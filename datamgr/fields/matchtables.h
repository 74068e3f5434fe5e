// Pairing the fields of two data sets by name: the field map reconciling and imports work from.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "wintypes.h"

#pragma pack(push, 2)
struct FieldMatchEntry {
  WORD flags;    // bit 0: matched
  DWORD second;  // the field of data set 2, 0xAAAAAAAA none
  DWORD first;   // the field of data set 1 paired with it, 0xAAAAAAAA none
};
#pragma pack(pop)
static_assert(sizeof(FieldMatchEntry) == 10, "the map's entries are 10 bytes");
inline constexpr WORD kFieldMapMatched = 0x0001;
inline constexpr WORD kMatchCalculatedFields = 0x40;
inline constexpr WORD kMatchReconcile = 0x80;

// One run of entries per table pair (as long as the larger field count), in data set 2's table
// order; with kMatchCalculatedFields a run for pseudo-table 32766 and one for the calculated fields
// follow. Table 0 on both sides pairs every table (by name, else by position; each table of data set
// 1 used once). *map is a global block (AllocGlobalBlock) the caller frees. 0 when every named field
// of data set 2 found a partner of its name and type, -1 when some did not, -1000 without memory.
int MatchTableDefinitions(const DocumentData* first, WORD firstTable, const DocumentData* second,
                          WORD secondTable, FieldMatchEntry** map, WORD* count, WORD flags);
// Clears both data sets' links, then links every matched pair to each other.
void LinkMappedFields(DocumentData* first, DocumentData* second, const FieldMatchEntry* map, WORD count);
// After the links: each table of the source takes as its id the id of the other data set's table
// that most of its linked fields belong to (ties: the lower id); a table with none keeps its own.
void PickTargetTables(DocumentData* source, const DocumentData* target);

// The field-mapping dialog the import code installs: nonzero when the user confirmed the map (which
// it may change), 0 when cancelled. Until it is installed every mapping is cancelled.
using FieldMappingProc = int (*)(DocumentData* document, FieldMatchEntry* map, WORD count);
FieldMappingProc SetFieldMappingProc(FieldMappingProc procedure);
int RunFieldMapping(DocumentData* document, FieldMatchEntry* map, WORD count);
