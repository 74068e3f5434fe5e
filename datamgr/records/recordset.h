// A view's record set: the found or sorted records of the view, one entry per table of the document
// with the table's record list, the scan still finding records, condition sets, key expressions and
// the summaries' group array; behind the entries a composite record that serves as the buffer of the
// record lists' items, then the bytes its maker asked for. Also resetting and freeing what a view
// keeps of its records (cursors, the calculated-value cache) and replacing a calculated field's
// formula.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "wintypes.h"

struct ExprList;
struct ViewState;

// flags of RecordSetEntry.
inline constexpr WORD kSetEntryInSet = 0x8000;     // the table takes part in the set
inline constexpr WORD kSetEntryOpenList = 0x2000;  // more records are found when the view moves past the end
inline constexpr DWORD kGroupArrayFirstSize = 1024;

struct RecordSetEntry {
  WORD flags;
  HGLOBAL recordList;  // the table's RecordList (datamgr/records/recordlists.h), null none
  DWORD items;         // items in the record list
  DWORD itemsOfSet;    // leading items found by the set; later ones were added since
  HGLOBAL firstConditions;
  void* scanState;  // the scan that finds further records for an open list, owned
  HGLOBAL secondConditions;
  ExprList* keyExpressions;
  WORD groupEntrySize;  // 4 bytes per summary key
  BYTE* groupArray;     // a global block (AllocGlobalBlock): one entry per record position
  DWORD groupArraySize;
};

struct RecordSet {
  WORD tableCount;  // the document's table count when the set was made
  WORD mainTable;
  WORD storedFind;     // the stored find it was made from (one reference held), 0 none
  ExprList* sortKeys;  // owned, null none
  LONG rowCount;       // -1 while not known
  BYTE* rowBuffer;     // the composite record behind the entries
};

// The set's entry of a table (1-based), null beyond its table count.
RecordSetEntry* GetRecordSetEntry(RecordSet* set, WORD tableId);
// The extra bytes its maker asked for, behind the row buffer.
BYTE* GetRecordSetExtra(RecordSet* set);

// A zero-filled set for the current document: the header, one entry per table, a composite record of
// kind 0 and the extra bytes; row count -1. Null without a document or memory.
RecordSet* CreateRecordSet(WORD extraBytes);

// Frees the current view's cursors and empties its calculated-value cache, then builds new cursors:
// what BuildCursors answers.
int ResetRecordSet();
// Reads the main table's record the composite record names again into the table's row in hand (its
// work record): 1 when read, 0 when the record names none or the read failed.
SHORT ReloadMainSlice(BYTE* record);
// Frees what the current view keeps beside its record set: the cursors, the calculated-value cache
// and the group arrays of its record set's entries. The set itself goes with FreeRecordSetCursors.
void FreeRecordSet();

// The view's calculated-value cache: a pool of 4,096-byte blocks and an empty tree (1, or 0 when no
// pool can be made); freeing it releases the memo values its nodes hold.
int CreateCalcValueCache();
void FreeCalcValueCache();
int ResetCalcValueCache();

// Replaces the calculated field's compiled formula, re-checks the document's calculated fields and
// empties the current view's calculated-value cache: 1, or 0 for no such field or no formula.
int ReplaceFieldFormula(DocumentData* document, DWORD fieldId, BYTE* formula);

// Installs the record sets' answers to the engine (record lists, re-reading, record lengths) at
// start-up.
void InstallRecordSetServices();
