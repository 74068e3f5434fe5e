// A report's summary levels: the view's summary sort-key list (one SummarySortKey per break
// definition, collected from the breaks of the layout's bands and from the summary fields the objects
// show), the summary groups built from it with their value stores, and how keys are collected,
// compared and ordered, whether a summary is due at a record, and whether the view's sort keeps the
// break fields' values together.
//
// A key reference is a 16-bit value: a table id (1 to 255), or 255 + i for entry i of the list.
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "datamgr/records/summaryview.h"
#include "expr/velqexpr.h"
#include "wintypes.h"

inline constexpr WORD kSummaryLevels = 8;
inline constexpr WORD kKeyReferenceBase = 255;

// kind of SummarySortKey.
inline constexpr WORD kBreakOnField = 1;
inline constexpr WORD kBreakOnEachRecord = 2;
inline constexpr WORD kBreakOnBandValue = 3;
// A kind whose break only tells the feeding caller (its break flag), which opens the groups itself.
inline constexpr WORD kBreakSetsFlag = 4;
// flags of SummarySortKey.
inline constexpr WORD kKeyLeadingBand = 0x0001;
inline constexpr WORD kKeyTrailingBand = 0x0002;
inline constexpr WORD kKeyAddedForField = 0x0004;

// Break kinds of an object's break definition: a field, a band value, each record of a table; with
// kObjectBreakBand the break is a band of the object's layout.
inline constexpr WORD kObjectBreakField = 1;
inline constexpr WORD kObjectBreakValue = 3;
inline constexpr WORD kObjectBreakTable = 16;
inline constexpr WORD kObjectBreakBand = 0x0100;

// The fields that make a group within a key (a crosstab's grouping fields): their ids, the key list
// of their expressions over the view's main table and a buffer for one key; then per field the value
// list a group store fills (null until made).
struct GroupKeyBlock {
  WORD fieldCount;
  DWORD* fieldIds;  // 0 where the list had kNoFieldId
  ExprList* keyList;
  BYTE* keyBuffer;
  WORD keyLength;
  const BYTE** valueLists;  // a 32-bit count, then 32-bit entries whose low words locate a value slot
};

struct SummaryLevelWords {
  WORD started;  // a group instance of the key is started at this level
  WORD due;      // the summary is due at this level
};

struct SummarySortKey {
  WORD kind;        // kBreakOn...
  WORD flags;       // kKey...
  WORD dependants;  // another key's table is 255 + this entry
  SummaryLevelWords levels[kSummaryLevels];
  const BandLayout* layout;  // whose band defines the break; null for a table break
  WORD table;                // key reference of the table whose records are grouped
  WORD tableWord;            // the summarised table when the formula counts per table, else 0
  DWORD breakKey;            // field id, join parent (kind 2) or band value (kind 3)
  WORD groupMarkOffset;      // of the key's mark in a row's entry of the group array
  WORD useCount;             // summaries bound to the key
  GroupKeyBlock* groupKeys;  // null none
  DWORD breakCount;          // a counting key breaks when its group's counter reaches this
};

// One summary bound to a group: its calculated field, the offset of its running-summary area in a
// slot, the offset of its result's flag byte and its level; the one table whose fields alone its
// formula names (0 for any other formula), whose read slice needs no preparing before a record is
// accumulated.
struct KeptSummaryPlan;  // datamgr/records/formulaeval.h
struct SummaryBinding {
  DWORD fieldId;
  WORD areaOffset;
  WORD flagOffset;
  WORD level;
  WORD fieldsTable;
  KeptSummaryPlan* plan;  // the field's summaries as last planned, freed with the group
};

// Flag byte bits of a slot's result: blank, and the value has been computed.
inline constexpr BYTE kSlotBlank = 0x80;
inline constexpr BYTE kSlotValueComputed = 0x01;

struct SummaryGroup {
  SummaryGroup* next;        // the chain, outermost first
  SummaryGroup* firstChild;  // groups nested in this group's key
  SummaryGroup* nextTableKey;
  WORD keyIndex;
  BYTE* store;  // the value store (a global block): the template slot, then the slots
  DWORD storeSize;
  WORD slotSize;        // a power of two once the stores are made
  DWORD currentOffset;  // of the current slot
  DWORD usedEnd;        // end of the key records of a group with a group key block
  BYTE* keyRecord;      // composite record of the group's current key record
  BYTE* value;          // the last key value: a flag byte and the value
  WORD valueSize;
  DWORD recordCounter;  // rows counted by a counting key; 1 once a table key holds its key record
  WORD bindingCount;
  WORD bindingRoom;
  SummaryBinding* bindings;  // inside the group's block
};

// A calculated field bound to a key for the view: the key's index and the summary's level.
struct FieldKeyBinding {
  DWORD fieldId;
  SHORT keyIndex;  // -1 when the binding failed
  WORD level;
};

// The accumulation entries the view's running summaries keep per level.
struct AccumulationEntry {
  DWORD lastRecord;
  WORD continueFlag;
  WORD owningKey;
};

// The view state's summary structures.
struct ViewSummaries {
  SummarySortKey* keys;  // a global block of keyCount entries, entry 0 unused
  WORD keyCount;         // counting entry 0
  SummaryGroup* groups;  // the summary group chain
  SummaryGroup* tableKeys;
  WORD deepestLevel;
  WORD levelOwner[kSummaryLevels];  // the key index owning each level's accumulation, 0 none
  WORD accumulationCount;
  AccumulationEntry accumulation[kSummaryLevels];
  WORD setupWord;
  FieldKeyBinding* bindings;  // a global block
  WORD bindingCount;
  BOOL failed;         // building the groups failed; the view reads its records without summaries
  BOOL marksComplete;  // the group array holds every row's marks (after a summary-level sort)
};

// The summaries of the current view, null when it keeps none.
ViewSummaries* GetViewSummaries();
// The entry i (1-based) of the current view's key list, null outside it.
SummarySortKey* GetSummarySortKey(WORD index);
// The entry a key reference above 255 names, null for a table id or outside the list.
SummarySortKey* KeyOfReference(WORD reference);

// The band's break kind from the low three bits of its flags: 2 gives kind 1, 4 kind 2, 1 kind 3,
// anything else 0.
WORD BandBreakKind(WORD bandFlags);
// Nonzero when the entry's break definition is the one given (a 32-bit key for kind 1, 16-bit for
// kinds 2 and 3).
int MatchBreakDefinition(const SummarySortKey* entry, const BandLayout* layout, WORD kind, DWORD key);
// The entry of a band's break, 0 for none.
WORD FindSummarySortKeyForBand(const BandLayout* layout, const LayoutBand* band);
// Finds or adds the key of a band's break: 1 when a key exists for it afterwards.
int CollectBandKey(const BandLayout* layout, const LayoutBand* band, void* data, LPARAM argument);
// A new zero-filled entry at the list's end (its index), 0 when the list cannot grow: the whole list
// is then freed.
WORD AppendSummarySortKey();

// What an object's handler fills in for AddSummarySortKey (message kObjectFieldsUsed).
struct SummaryObjectBreak {
  WORD kind;  // kObjectBreak..., kObjectBreakBand added for a band of the layout
  const BandLayout* layout;
  const LayoutBand* band;  // with kObjectBreakBand
  DWORD key;               // field id or band value
  WORD table;              // the object's table
};
struct SummaryKeyContext {
  const SummaryObjectBreak* objectBreak;
  const DWORD* fieldList;  // the grouping fields, null none
  WORD fieldCount;
  // Results.
  WORD level;
  FieldKeyBinding* binding;
  WORD keyReference;
  WORD ok;
};
// Binds a summary field shown by an object (or the object's grouping fields alone) to its key: 1 when
// bound.
int AddSummarySortKey(DWORD fieldId, const DWORD* fieldList, WORD fieldCount, SummaryKeyContext* context);

// The block of the grouping fields, null when none compiled or without memory.
GroupKeyBlock* BuildGroupKeyBlock(const DWORD* fieldIds, WORD count);
void FreeGroupKeyBlock(GroupKeyBlock* block);

// Builds the group chains, adding one 32-bit mark per key to entrySize: 1, 0 without memory.
int BuildSummaryGroups(WORD* entrySize);
// The bytes of group marks a row of the current view's main table takes: 4 per key, 0 without keys.
WORD SummaryGroupEntrySize();

// -1, 0 or 1; above 0 the first is the outer level.
int CompareBreakDefinitions(const BandLayout* layoutA, WORD kindA, DWORD keyA, const BandLayout* layoutB,
                            WORD kindB, DWORD keyB);
int CompareSummarySortKeys(WORD a, WORD b);
int CompareKeyReferences(WORD a, WORD b);

// The group of the table-key chain whose key is the object's break on the object's table, null none.
SummaryGroup* FindGroupForObject(const SummaryObjectBreak* objectBreak);
// 1 when the object's summary is due at the record: a trailing object at the last row of its group,
// others at the first.
int IsGroupBoundary(BYTE* record, const SummaryObjectBreak* objectBreak, BOOL trailing);

// Gives a field-break band's break field the next field number when it has none.
int NumberBreakField(const BandLayout* layout, const LayoutBand* band, void* data, LPARAM argument);
// Checks the record set's sort against the break fields and numbers the break fields.
void CollectViewSummaryKeys();
// The break fields of the field-break bands of the view's main layout, outermost first, each once: at
// most room of them into fields; their count.
WORD CollectRootBreakFields(DWORD* fields, WORD room);
