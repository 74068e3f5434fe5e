// Setting up a view's summaries: the record set rebuilt with the summary sort keys collected from the
// layout and the objects, the summary groups with their value stores (a template slot, then one slot
// per group instance), the summary fields bound to places in the slots, the sort the keys need and a
// group array for the main table. While records are read they are fed to the groups, a group whose
// key breaks opens a new slot, and the slot of a record is found.
#pragma once

#include "datamgr/records/recordset.h"
#include "datamgr/records/summarysortkeys.h"
#include "wintypes.h"

// The program-wide order of the tables on the view's join tree (the main table 1, preorder, each
// subtree in increasing table id): t gets n + 1 and the tables below it follow; the last number used.
WORD NumberJoinTree(WORD table, WORD number);
// The order of a table (1 to 255), or for 256 + i that of key i's table; 0 for a table not numbered.
BYTE GetJoinTreeOrder(WORD reference);

// A zero-filled group of the key with room for its bindings and its key value; null without memory.
SummaryGroup* NewSummaryGroup(WORD keyIndex, WORD bindings, WORD valueSize);
// Frees the groups, their stores, the key list with its group key blocks and the bindings; the
// summaries stay, empty.
void FreeSummarySortKeys(ViewSummaries* summaries);
// Marks the summaries failed and tells the user once that the report's summaries are missing
// ("Not enough memory to perform that operation."); the feeding drops them when it ends.
void ReportSummaryFailure(ViewSummaries* summaries);
// Frees the current view's summary structures altogether.
void FreeViewSummaries();

// Binds every calculated field's summaries to their groups' slots: 1.
int BindSummaryFields();
// Rounds every group's slot size up to a power of two and makes its store of three slots: 1, 0 when a
// store cannot be made.
int AllocSummaryGroupBlocks();

struct DocumentData;

// What feeding a record looks up once rather than at every group and binding: the current view state,
// its summaries, the current document and summary level.
struct SummaryFeed {
  ViewState* state;
  ViewSummaries* summaries;
  DocumentData* document;
  WORD level;
};
// Calls inside the records library only.
[[gnu::visibility("hidden")]] SummaryFeed CurrentSummaryFeed();

// The slot of the record in the group (new: the group's current instance ends at the record), null
// when the store cannot grow.
BYTE* GetSummarySlot(BYTE* record, SummaryGroup* group, BOOL isNew);
// The same within a feeding.
[[gnu::visibility("hidden")]] BYTE* FeedSummarySlot(const SummaryFeed& feed, BYTE* record,
                                                    SummaryGroup* group, BOOL isNew);
// Ends the current instance of the groups from the given one on (their children too) at the record.
void OpenNewSummaryGroups(BYTE* record, SummaryGroup* group);
// Accumulates the record into every group keyed by the reference.
void RefreshKeySummaries(BYTE* record, WORD reference);
// Feeds the record of table t (and the related records of the tables below it) to the groups from g
// on; following is the record read after it (null at the end), against which the keys break. Answers
// the group where the feeding stopped. When a value store could not grow meanwhile, the view's
// summaries are dropped at the end (null).
SummaryGroup* FeedRecordToSummaries(BYTE* record, BYTE* following, BOOL* breakFlag, WORD table,
                                    SummaryGroup* group);

// The group's mark of the record's row (0 when it has none); storing one ORs the bits into it.
DWORD ReadSummaryGroupMark(const BYTE* record, const SummaryGroup* group);
// The same by the key, which must be an entry of the current view's list (0 otherwise).
DWORD ReadKeyGroupMark(const BYTE* record, const SummarySortKey* key);
int StoreSummaryGroupMark(const BYTE* record, const SummaryGroup* group, DWORD value, DWORD bits);

// After the rows were sorted at the summary level into the entry's list (each item carrying its row's
// old position), makes the entry a group array in the new order from the old entry's marks: per key,
// a row whose old group differs from the row before starts a group (bit 30) and ends the one before
// (bit 31), the group values counting up by the group's slot. 1, or 0 without memory or a readable
// list (the entry keeps no array).
int RebuildSummaryGroupArray(RecordSetEntry* entry, const RecordSetEntry* old, WORD mainTable);

// Makes the groups again with empty stores, clears every row's marks and feeds every row of the view's
// set to them at level 0, first to last, so that each row's group holds the whole group's value (what
// a sort on summary fields orders by): 1; 0 when the view's set keeps no group marks (nothing done) or
// the summaries had to be dropped (memory; the user is told once).
int RefeedViewSummaries();
// After a find or sort gave the view a new set without group marks (one that was not sorted at the
// summary level): the set takes room for its rows' marks and every row is fed to the groups again, so
// that each row reads its group's value at once. Nothing while the view sets its summaries up, whose
// own walk feeds the rows, in find mode, or when the summaries failed.
void RebuildSetGroupMarks();
// Empties the groups' stores for the view's next walk, which fills the slots the group marks name
// (after a summary-level sort): 1, or 0 when the summaries had to be dropped.
int RestartSummaryGroups();

// Rebuilds the current view's record set with its summaries: the main table id.
WORD PrepareViewRecordSet();

// What a key of a summary object binds: object handlers are sent kObjectFieldsUsed with this as
// parameter and call add with their own context for each summary field they show.
struct SummaryKeyRequest {
  int (*add)(DWORD fieldId, const DWORD* fieldList, WORD fieldCount, SummaryKeyContext* context);
};
