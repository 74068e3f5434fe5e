// The summary set-up of a view and the slots of its summary groups.
#include "datamgr/records/summaryslots.h"

#include <cctype>
#include <cstring>
#include <vector>

#include "datamgr/builtin/recordlistitems.h"
#include "datamgr/documents/dataset.h"
#include "datamgr/fields/formulas.h"
#include "datamgr/fields/referencepass.h"
#include "datamgr/finds/applyfind.h"
#include "datamgr/records/cursors.h"
#include "datamgr/records/formulaeval.h"
#include "datamgr/records/groupmarks.h"
#include "datamgr/records/joinedslices.h"
#include "datamgr/records/navigation.h"
#include "datamgr/records/recordlists.h"
#include "datamgr/records/recordreads.h"
#include "datamgr/records/recordset.h"
#include "datamgr/records/rowmarks.h"
#include "datamgr/records/summarygroups.h"
#include "datamgr/records/summaryview.h"
#include "datamgr/records/tableaccess.h"
#include "datamgr/records/viewstate.h"
#include "utils/memory.h"
#include "utils/message.h"

namespace {

// Indexed by table number and filled by NumberJoinTree. A 0 means the last numbering did not reach
// that table; numbers for reached tables start at 1.
BYTE g_joinOrder[256];

WORD MainTable() {
  return GetViewRootTable(GetCurrentViewState());
}

// The result can also be a key reference, meaning a key's index plus kKeyReferenceBase;
// RefreshKeySummaries compares it that way to find groups fed by another key. A group without a
// key gives 0.
WORD GroupTable(const SummaryGroup* g) {
  const SummarySortKey* e = GetSummarySortKey(g->keyIndex);
  return e ? e->table : WORD{0};
}

// The main table's entry when the set keeps group marks.
RecordSetEntry* MarkEntry(const ViewState* state) {
  // A zero groupEntrySize is how the file switches group marks off, so this null makes mark reads
  // give 0 and mark writes do nothing.
  if (!state || !state->recordSet) return nullptr;
  RecordSetEntry* entry = GetRecordSetEntry(state->recordSet, state->mainTable);
  return entry && entry->groupEntrySize ? entry : nullptr;
}
RecordSetEntry* MarkEntry() {
  return MarkEntry(GetCurrentViewState());
}

// Finds the four bytes of the key's mark in the record's row. Rows count from 1: with entries of 8
// bytes, row 3 and mark offset 4, the array must hold 24 bytes and the mark starts at byte 20. The
// call may grow the array even for a read, so an address from an earlier call must not be kept.
// Null stands for no marks, no row, or no memory.
BYTE* MarkWord(const ViewState* state, const BYTE* record, const SummarySortKey* e) {
  RecordSetEntry* entry = MarkEntry(state);
  if (!entry || !record || !e || e->groupMarkOffset + 4u > entry->groupEntrySize) return nullptr;
  const DWORD row = ReadRecordPosition(record, state->mainTable);
  if (row == 0 || row == 0xFFFFFFFFu) return nullptr;
  // Worked out in 64 bits, so a large row number cannot wrap round and pass the size test.
  const std::uint64_t needed = std::uint64_t{row} * entry->groupEntrySize;
  // Rows come in order: the array has mostly grown already.
  const bool room = entry->groupArray && needed <= entry->groupArraySize;
  if (!room && (needed > 0x7FFFFFFF || !GrowGroupArray(static_cast<DWORD>(needed)))) return nullptr;
  return entry->groupArray + std::size_t{row - 1} * entry->groupEntrySize + e->groupMarkOffset;
}

// The group's key in the view's list, without asking for the list again.
SummarySortKey* KeyOfGroup(const ViewSummaries* s, const SummaryGroup* g) {
  // Entry 0 of the key list is reserved, so index 0 means no key, as in the loops that start at 1.
  return s->keys && g->keyIndex != 0 && g->keyIndex < s->keyCount ? &s->keys[g->keyIndex] : nullptr;
}

// Makes sure the store takes two more slots past the current one, growing it 1,024 bytes at a time.
bool EnsureStoreRoom(SummaryGroup* g, DWORD end) {
  // With slots of 16 bytes the store starts at 48. An end of 48 fits, while an end of 64 takes it
  // to 1,072.
  DWORD size = g->storeSize;
  while (end > size) size += 1024;
  if (size == g->storeSize) return true;
  LPVOID block = g->store;
  // On failure the group keeps its old store and size, so it can still be read and freed.
  if (ResizeGlobalBlock(&block, size) != 0) return false;
  // The block may have moved: slot addresses taken before this call are stale, which is why marks
  // hold offsets and not pointers.
  g->store = static_cast<BYTE*>(block);
  std::memset(g->store + g->storeSize, 0, size - g->storeSize);
  g->storeSize = size;
  return true;
}

// Searches depth first, a group before its children and its children before its next sibling. Null
// means that no group in the chain has the key.
SummaryGroup* FindGroupOfKey(SummaryGroup* g, WORD keyIndex) {
  for (; g; g = g->next) {
    if (g->keyIndex == keyIndex) return g;
    if (SummaryGroup* c = FindGroupOfKey(g->firstChild, keyIndex)) return c;
  }
  return nullptr;
}

// Loops over siblings and recurses only into children. The bindings, value and key record lie
// inside the group's own block, so just the plans and the store are released apart, and they must
// go before the group that points to them.
void FreeGroupChain(SummaryGroup* g) {
  while (g) {
    SummaryGroup* next = g->next;
    FreeGroupChain(g->firstChild);
    for (WORD i = 0; i < g->bindingCount; ++i) FreeKeptSummaryPlan(&g->bindings[i].plan);
    if (g->store) FreeGlobalBlock(g->store);
    FreeGlobalBlock(g);
    g = next;
  }
}

// The one table (1 to tableCount) whose fields alone the formula names, 0 for any other formula.
struct FieldsTableWalk {
  WORD tableCount;
  WORD table;
  bool other;
};
// Once set, other stays set, so it does not matter that table is overwritten by the latest
// reference. References to tables 2, 3 and 2 end with table 2 but other true, and the formula's
// answer is 0.
SHORT NoteReferenceTable(BYTE* reference, ExprContext context) {
  auto* walk = reinterpret_cast<FieldsTableWalk*>(context);
  const WORD table = FieldTable(ReadReferenceId(reference));
  walk->other = walk->other || table < 1 || table > walk->tableCount || (walk->table && walk->table != table);
  walk->table = table;
  return 0;
}
// A formula without any field reference also gives 0, because the walk then leaves table at its
// starting value.
WORD FormulaFieldsTable(const FormulaRecord* formula, WORD tableCount) {
  FieldsTableWalk walk{tableCount, 0, false};
  EXPRFINDFLD(const_cast<FormulaCode*>(FormulaCodeOf(formula)), &NoteReferenceTable,
              reinterpret_cast<ExprContext>(&walk));
  return walk.other ? WORD{0} : walk.table;
}

// Marks the table and its join path up to the main table in a zero-based array. It stops at a
// table already marked, whose path was marked along with it. With main table 1 and table 3 joined
// through 2, a call for 3 sets entries 2 and 1 and ends at entry 0 if main was marked first.
void MarkWithAncestors(BYTE* include, WORD table) {
  const DocumentData* d = GetCurrentDocumentData();
  const WORD main = MainTable();
  while (table >= 1 && table <= d->tableCount && !include[table - 1]) {
    include[table - 1] = 1;
    if (table == main) break;
    table = GetJoinParent(main, table);
  }
}

}  // namespace

// The failed flag does two jobs: it holds the message to one per set-up, and it makes
// FeedRecordToSummaries stop feeding.
void ReportSummaryFailure(ViewSummaries* s) {
  if (!s || s->failed) return;
  s->failed = TRUE;
  ShowMemoryMessage(kMemoryMessageFailed);
}

// Numbers the join tree depth first, a parent before its children, and returns the last number
// given. If main table 1 has children 2 and 3, and 4 hangs below 2, the order is 1, 2, 4, 3 with
// numbers 1 to 4. A number of 0 starts over and clears the old order; nested calls pass at least 1
// and so leave it alone.
WORD NumberJoinTree(WORD table, WORD number) {
  if (table == 0 || table > 255) return number;
  if (number == 0) std::memset(g_joinOrder, 0, sizeof g_joinOrder);
  g_joinOrder[table] = static_cast<BYTE>(number + 1);
  WORD last = static_cast<WORD>(number + 1);
  const WORD main = MainTable();
  const WORD count = GetTableCount(GetCurrentDocumentData());
  // Leaving out the main table and the table itself keeps the recursion from coming back to where
  // it started.
  for (WORD t = 1; t <= count && t <= 255; ++t)
    if (t != table && t != main && GetJoinParent(main, t) == table) last = NumberJoinTree(t, last);
  return last;
}

// Takes a table number or a key reference, and for the latter answers with the order of the key's
// table. A key whose own table is again a key reference gets 0.
BYTE GetJoinTreeOrder(WORD reference) {
  if (reference > kKeyReferenceBase) {
    const SummarySortKey* e = GetSummarySortKey(static_cast<WORD>(reference - kKeyReferenceBase));
    return e && e->table <= kKeyReferenceBase ? g_joinOrder[e->table] : BYTE{0};
  }
  return g_joinOrder[reference & 0xFF];
}

// Puts the group, its bindings, its value and a composite record for comparing into one block, in
// that order, so one release frees them all. The binding room is fixed here and cannot grow later.
SummaryGroup* NewSummaryGroup(WORD keyIndex, WORD bindings, WORD valueSize) {
  const DWORD size =
      sizeof(SummaryGroup) + bindings * sizeof(SummaryBinding) + valueSize + GetCompositeRecordSize(0) + 8u;
  auto* g = static_cast<SummaryGroup*>(AllocGlobalBlock(size));
  if (!g) return nullptr;
  auto* tail = reinterpret_cast<BYTE*>(g + 1);
  g->keyIndex = keyIndex;
  g->bindingRoom = bindings;
  g->bindings = reinterpret_cast<SummaryBinding*>(tail);
  g->value = tail + bindings * sizeof(SummaryBinding);
  g->valueSize = valueSize;
  g->keyRecord = g->value + valueSize;
  const SummarySortKey* e = GetSummarySortKey(keyIndex);
  // The slot size set here covers just the head of a slot: two composite records for a server
  // query whose key has flags, otherwise the group key if there is one. BindSummaryFields adds the
  // summary areas behind it.
  const ViewState* state = GetCurrentViewState();
  if (e && e->flags && state && state->serverQuery)
    g->slotSize = static_cast<WORD>(2 * GetCompositeRecordSize(0));
  else
    g->slotSize = e && e->groupKeys ? e->groupKeys->keyLength : WORD{0};
  return g;
}

// Empties the set-up but does not free it, and leaves null pointers and zero counts so that a
// second call does no harm. The tableKeys chain links groups already freed through groups, so it
// is just cleared.
void FreeSummarySortKeys(ViewSummaries* s) {
  if (!s) return;
  FreeGroupChain(s->groups);
  s->groups = nullptr;
  s->tableKeys = nullptr;
  for (WORD i = 1; s->keys && i < s->keyCount; ++i) FreeGroupKeyBlock(s->keys[i].groupKeys);
  if (s->keys) FreeGlobalBlock(s->keys);
  s->keys = nullptr;
  s->keyCount = 0;
  if (s->bindings) FreeGlobalBlock(s->bindings);
  s->bindings = nullptr;
  s->bindingCount = 0;
}

// Pointers to the set-up, its keys or its groups are dead after this call. Code that may run past
// it must ask GetViewSummaries again, as the loop in RefeedViewSummaries does.
void FreeViewSummaries() {
  ViewState* state = GetCurrentViewState();
  if (!state || !state->summaries) return;
  FreeSummarySortKeys(state->summaries);
  FreeGlobalBlock(state->summaries);
  state->summaries = nullptr;
}

// Lays out the summary areas in the slots. It needs the groups to exist and must run before
// AllocSummaryGroupBlocks, which sizes the stores from the final slot size.
int BindSummaryFields() {
  ViewSummaries* s = GetViewSummaries();
  DocumentData* d = GetCurrentDocumentData();
  if (!s || !d) return 0;
  for (WORD i = 0; i < s->bindingCount; ++i) {
    const FieldKeyBinding& b = s->bindings[i];
    if (b.keyIndex <= 0) continue;
    SummaryGroup* g = FindGroupOfKey(s->groups, static_cast<WORD>(b.keyIndex));
    const FormulaRecord* formula = GetFieldFormulaRecord(d, b.fieldId);
    // A group never takes more bindings than its block has room for; a binding without a group or
    // a formula is passed over.
    if (!g || !formula || g->bindingCount >= g->bindingRoom) continue;
    SummaryBinding& to = g->bindings[g->bindingCount++];
    to.fieldId = b.fieldId;
    // An area is followed by one flag byte and then the result. From a slot size of 10, a summary
    // size of 16 and a result length of 8 give the area at 10, the flag at 26, the result at 27
    // and a new slot size of 35.
    to.areaOffset = g->slotSize;
    to.flagOffset = static_cast<WORD>(to.areaOffset + formula->summarySize);
    to.level = b.level;
    to.fieldsTable = FormulaFieldsTable(formula, d->tableCount);
    to.plan = nullptr;
    g->slotSize = static_cast<WORD>(to.flagOffset + 1 + formula->resultLength);
  }
  return 1;
}

// Gives each group, at whatever depth, a store of three slots. A return of 0 can leave some groups
// without a store, so the callers then drop the whole set-up.
int AllocSummaryGroupBlocks() {
  ViewSummaries* s = GetViewSummaries();
  if (!s) return 0;
  std::vector<SummaryGroup*> pending;
  for (SummaryGroup* g = s->groups; g; g = g->next) pending.push_back(g);
  while (!pending.empty()) {
    SummaryGroup* g = pending.back();
    pending.pop_back();
    for (SummaryGroup* c = g->firstChild; c; c = c->next) pending.push_back(c);
    // Slot sizes are rounded up to a power of two: 35 becomes 64 and the store 192 bytes.
    WORD size = 1;
    while (size < g->slotSize) size = static_cast<WORD>(size << 1);
    g->slotSize = size;
    // Feeding starts in the second slot. The first, at offset 0, is kept as a template, so a mark
    // value of 0 does not name a group that has been fed.
    g->currentOffset = size;
    g->usedEnd = size;
    g->store = static_cast<BYTE*>(AllocGlobalBlock(3u * size));
    if (!g->store) return 0;
    g->storeSize = 3u * size;
  }
  return 1;
}

DWORD ReadSummaryGroupMark(const BYTE* record, const SummaryGroup* group) {
  return ReadKeyGroupMark(record, group ? GetSummarySortKey(group->keyIndex) : nullptr);
}

DWORD ReadKeyGroupMark(const BYTE* record, const SummarySortKey* key) {
  // Only an entry of the view's own list has a mark.
  const ViewSummaries* s = GetViewSummaries();
  // Entry 0 is reserved and fails this test too, as does a null key.
  if (!s || !s->keys || key <= s->keys || key >= s->keys + s->keyCount) return 0;
  const BYTE* word = MarkWord(GetCurrentViewState(), record, key);
  return word ? ReadLE32(word) : 0;
}

namespace {

// Replaces the value but adds to the flags, which this function cannot clear. A row that both
// opens and closes a group thus ends with both flags, though they are stored by separate calls.
// Whoever feeds the rows again must zero the marks first.
int StoreKeyGroupMark(const ViewState* state, const BYTE* record, const SummarySortKey* e, DWORD value,
                      DWORD bits) {
  BYTE* word = MarkWord(state, record, e);
  if (!word) return 0;
  const DWORD old = ReadLE32(word);
  WriteLE32(word, (value & kGroupValueBits) | ((old | bits) & kGroupFlagBits));
  return 1;
}

}  // namespace

int StoreSummaryGroupMark(const BYTE* record, const SummaryGroup* group, DWORD value, DWORD bits) {
  return StoreKeyGroupMark(GetCurrentViewState(), record,
                           group ? GetSummarySortKey(group->keyIndex) : nullptr, value, bits);
}

SummaryFeed CurrentSummaryFeed() {
  ViewState* state = GetCurrentViewState();
  return {state, state ? state->summaries : nullptr, GetCurrentDocumentData(), CurrentSummaryLevel()};
}

BYTE* GetSummarySlot(BYTE* record, SummaryGroup* group, BOOL isNew) {
  return FeedSummarySlot(CurrentSummaryFeed(), record, group, isNew);
}

// Gives the slot a record belongs to. With isNew set it returns the slot being closed, flags the
// record as the group's last, and moves currentOffset on: with slots of 64 bytes and the offset at
// 64, the caller gets slot 64 and the next record goes to 128. The address holds until the store
// grows again.
BYTE* FeedSummarySlot(const SummaryFeed& feed, BYTE* record, SummaryGroup* group, BOOL isNew) {
  ViewSummaries* s = feed.summaries;
  if (!s || !group || !group->store) return nullptr;
  // Two slots are needed because a closing call may fill the next slot from the template right
  // away. This must come before any address is taken, since growing can move the store.
  if (!EnsureStoreRoom(group, group->currentOffset + 2u * group->slotSize)) {
    ReportSummaryFailure(s);
    return nullptr;
  }
  const SummarySortKey* e = KeyOfGroup(s, group);
  const WORD level = feed.level;
  // At levels other than 0 no slot is handed out; the mark written during the level 0 pass says
  // where the record's group lies. The offset is checked against the store before use.
  if (level != 0) {
    const DWORD offset = ReadSummaryGroupMark(record, group) & kGroupValueBits;
    return offset + group->slotSize <= group->storeSize ? group->store + offset : nullptr;
  }
  // For this kind breakKey holds a table number: the group lasts as long as that table's record
  // stays the same.
  const WORD parent = e && e->kind == kBreakOnEachRecord ? static_cast<WORD>(e->breakKey) : WORD{0};
  // The kept record belongs to another parent, so the change is noticed on the first record of the
  // new group, not on the last of the old one. That is why the leading flag is set here and the
  // slot prepared at once.
  if (!isNew && parent != 0 && group->recordCounter != 0 && !IsSameRecord(group->keyRecord, record, parent)) {
    std::memcpy(group->keyRecord, record, GetCompositeRecordSize(0));
    group->currentOffset += group->slotSize;
    BYTE* slot = group->store + group->currentOffset;
    InitSlotSummaries(group, slot, level);
    StoreKeyGroupMark(feed.state, record, e, group->currentOffset, kGroupLeadingDue);
    return slot;
  }
  // Here recordCounter just tells whether keyRecord holds a record yet; without it the first
  // record would be compared with an unfilled one.
  if (parent != 0 && group->recordCounter == 0) {
    std::memcpy(group->keyRecord, record, GetCompositeRecordSize(0));
    group->recordCounter = 1;
  }
  const DWORD offset = group->currentOffset;
  StoreKeyGroupMark(feed.state, record, e, offset, isNew ? kGroupTrailingDue : 0);
  if (isNew) {
    // With group keys the current slot need not be the last one in use, so the next slot starts at
    // usedEnd; otherwise it follows directly.
    group->currentOffset = e && e->groupKeys ? group->usedEnd : offset + group->slotSize;
    if (group->usedEnd < group->currentOffset) group->usedEnd = group->currentOffset;
    const ViewState* state = feed.state;
    if (e && e->kind && state && (state->flagWord & kViewCopySummaryTemplates))
      std::memcpy(group->store + group->currentOffset, group->store, group->slotSize);
  }
  return group->store + offset;
}

// Adds the record to a group without group keys: the summaries are started if needed, then the
// slot is found, then the values are accumulated in it.
void FeedGroupRecord(const SummaryFeed& feed, SummarySortKey* e, BYTE* record, SummaryGroup* group) {
  const WORD level = feed.level;
  if (!e->levels[level].started) StartGroupSummaries(record, group);
  const ViewState* state = feed.state;
  // The template slot has room for two composite records and the second is refreshed here, so the
  // next slot copied from the template carries this record along.
  if (level == 0 && e->tableWord && state && (state->flagWord & kViewCopySummaryTemplates) &&
      group->storeSize >= 2u * GetCompositeRecordSize(0))
    std::memcpy(group->store + GetCompositeRecordSize(0), record, GetCompositeRecordSize(0));
  BYTE* slot = FeedSummarySlot(feed, record, group, FALSE);
  FeedRunningSummaries(feed, record, group, slot, nullptr);
}

// Closes the group and all siblings after it, the last one first, because a break in one key also
// ends the groups behind it. Clearing started makes the next record begin the summaries again. A
// null group ends the recursion.
void OpenNewSummaryGroups(BYTE* record, SummaryGroup* group) {
  ViewSummaries* s = GetViewSummaries();
  if (!s || !group) return;
  OpenNewSummaryGroups(record, group->next);
  SummarySortKey* e = GetSummarySortKey(group->keyIndex);
  const WORD level = CurrentSummaryLevel();
  if (e && e->levels[level].started) {
    // Without group keys or a tableWord, the fresh slot gets its areas of this level from the
    // template and is flagged blank, so it shows no result before a record has been added.
    if (GetSummarySlot(record, group, TRUE) && !e->groupKeys && e->tableWord == 0) {
      BYTE* slot = group->store + group->currentOffset;
      for (WORD i = 0; i < group->bindingCount; ++i) {
        const SummaryBinding& b = group->bindings[i];
        if (b.level != level) continue;
        std::memcpy(slot + b.areaOffset, group->store + b.areaOffset, b.flagOffset - b.areaOffset);
        slot[b.flagOffset] = kSlotBlank;
      }
    }
    // Keys that take this key as their table get their input when its group closes, hence one
    // record per group and not one per row.
    if (e->dependants) RefreshKeySummaries(record, static_cast<WORD>(group->keyIndex + kKeyReferenceBase));
    if (s->levelOwner[level] == group->keyIndex) s->accumulation[level].continueFlag = 0;
    e->levels[level].started = 0;
  }
  // Direct children close along with their parent, at this level and only if started; their own
  // children are not visited here.
  for (SummaryGroup* c = group->firstChild; c; c = c->next) {
    SummarySortKey* ce = GetSummarySortKey(c->keyIndex);
    if (ce && ce->levels[level].started) {
      GetSummarySlot(record, c, TRUE);
      ce->levels[level].started = 0;
    }
  }
}

// Accumulates the record in the groups whose table is the given table or key reference. Direct
// children are searched for key references only.
void RefreshKeySummaries(BYTE* record, WORD reference) {
  ViewSummaries* s = GetViewSummaries();
  if (!s) return;
  for (SummaryGroup* g = s->groups; g; g = g->next) {
    if (GroupTable(g) == reference) AccumulateGroupRecord(record, g);
    if (reference > kKeyReferenceBase)
      for (SummaryGroup* c = g->firstChild; c; c = c->next)
        if (GroupTable(c) == reference) AccumulateGroupRecord(record, c);
  }
}

namespace {

// The break field's value in the record: a field of one of the document's tables straight from its
// table, any other the whole way.
const BYTE* BreakFieldValue(DocumentData* d, const FieldDescriptor* f, DWORD fieldId, BYTE* record) {
  const WORD table = FieldTable(fieldId);
  if (d && d->tables && table >= 1 && table <= d->tableCount)
    return LocateTableFieldValue(d, &d->tables[table - 1], f, table, record);
  return LocateDescribedFieldValue(d, f, fieldId, record);
}

// Whether the group's key breaks between the record and the following one (null: the last record).
int KeyBreaks(DocumentData* d, const ViewSummaries* s, const SummarySortKey* e, BYTE* record, BYTE* following,
              SummaryGroup* group) {
  if (!e || e->kind == 0) return 0;
  if (s && s->marksComplete && record)
    return (ReadSummaryGroupMark(record, group) & kGroupTrailingDue) ? 1 : 0;
  // The last record closes the group whatever its values are, except for keys without a kind,
  // which have already left.
  if (!following) return 1;
  if (e->kind == kBreakOnBandValue) {
    // With a breakKey of 3, counts 1 and 2 give no break and 3 does.
    ++group->recordCounter;
    return group->recordCounter >= static_cast<WORD>(e->breakKey) ? 1 : 0;
  }
  if (e->kind != kBreakOnField) return 0;
  const FieldDescriptor* f = DescribeField(d, e->breakKey);
  const BYTE* value = f ? BreakFieldValue(d, f, e->breakKey, following) : nullptr;
  // Byte 0 of a value holds its flags and the data starts at byte 1, both in the record and in the
  // value kept by the group.
  const bool lastBlank = (group->value[0] & kSlotBlank) != 0;
  // A value that cannot be found counts as blank: it breaks after a filled value but not after a
  // blank one.
  if (!value) return lastBlank ? 0 : 1;
  const bool blank = (value[0] & kSlotBlank) != 0;
  if (blank != lastBlank) return 1;
  if (blank) return 0;
  if (f->type == EXPR_TEXT) {
    // Text is compared without regard to case, so "Smith" and "SMITH" share a group. The
    // comparison ends at the terminator, and bytes behind it cannot cause a break.
    for (WORD i = 0; i < f->valueSize; ++i) {
      const int x = std::tolower(value[1 + i]);
      const int y = std::tolower(group->value[1 + i]);
      if (x != y) return 1;
      if (x == 0) break;
    }
    return 0;
  }
  return SameBytes(value + 1, group->value + 1, f->valueSize) ? 0 : 1;
}

}  // namespace

int SummaryKeyBreaks(BYTE* record, BYTE* following, SummaryGroup* group) {
  const ViewSummaries* s = GetViewSummaries();
  return group && s ? KeyBreaks(GetCurrentDocumentData(), s, KeyOfGroup(s, group), record, following, group)
                    : 0;
}

// Feeds the record to the sibling groups from the given one on, as long as they belong to this
// table or one joined below it. It returns the first group it did not handle, where the caller
// goes on. With main table 1 and groups on tables 1, 2, 1, the nested call for 2 returns the third
// group, and the outer loop feeds it. Null means the end of the chain or no summaries.
SummaryGroup* FeedRecordToSummaries(BYTE* record, BYTE* following, BOOL* breakFlag, WORD table,
                                    SummaryGroup* group) {
  const SummaryFeed feed = CurrentSummaryFeed();
  ViewSummaries* s = feed.summaries;
  if (!s || s->failed || !record) return nullptr;
  static int nesting = 0;
  // Counts the depth of the recursion, since outer calls still hold pointers into the set-up and
  // only the outermost may free it.
  ++nesting;
  SummaryGroup* g = group;
  SummaryGroup* broke = nullptr;
  while (g && !s->failed) {
    SummarySortKey* e = KeyOfGroup(s, g);
    const WORD t = e ? e->table : WORD{0};
    if (t == table) {
      if (e->groupKeys)
        ComputeGroupKey(record, g);
      else
        FeedGroupRecord(feed, e, record, g);
      // The first break is enough, as closing that group closes the siblings after it. It is just
      // noted here: the record must still reach the remaining groups before their slots change.
      if (!broke && KeyBreaks(feed.document, s, KeyOfGroup(s, g), record, following, g)) broke = g;
      g = g->next;
    } else if (t >= 1 && t <= 255 && IsJoinAncestor(MainTable(), table, t)) {
      // The related records below the record, in nested order, each against the one after it.
      const WORD size = GetCompositeRecordSize(0);
      // The nested walk works on copies, so the caller's record keeps its joined slices.
      std::vector<BYTE> current(record, record + size);
      std::vector<BYTE> next(size);
      InvalidateJoinedSlices(current.data(), table);
      // Used if there is no related record: just this group is passed over, and the loop tests the
      // next one.
      SummaryGroup* stop = g->next;
      if (ReadJoinedSlice(current.data(), t) &&
          GetCurrentRecordSlice(current.data(), t)[0] == kSlicePresent) {
        for (;;) {
          // The next record is fetched from a copy of the current one, so both exist when breaks
          // are tested. Three related records are fed as 1 with 2, 2 with 3, and 3 with null,
          // which closes the nested groups.
          std::memcpy(next.data(), current.data(), size);
          const bool more = FetchJoinedRecord(next.data(), table, t, 0) == 1;
          BOOL nestedBreak = FALSE;
          stop = FeedRecordToSummaries(current.data(), more ? next.data() : nullptr, &nestedBreak, t, g);
          if (!more || s->failed) break;
          std::memcpy(current.data(), next.data(), size);
        }
      }
      g = stop;
    } else {
      break;
    }
  }
  if (broke) {
    // A key of kind kBreakSetsFlag leaves its groups open and tells the caller instead. From a
    // nested call that flag goes no further, and without a flag to set the groups are closed here.
    const SummarySortKey* e = GetSummarySortKey(broke->keyIndex);
    if (e && e->kind == kBreakSetsFlag && breakFlag)
      *breakFlag = TRUE;
    else
      OpenNewSummaryGroups(record, broke);
  }
  // A store that could not grow leaves the view without its summaries, once the feeding is over.
  if (--nesting == 0 && s->failed) {
    ViewState* state = GetCurrentViewState();
    RecordSetEntry* entry =
        state->recordSet ? GetRecordSetEntry(state->recordSet, state->mainTable) : nullptr;
    if (entry) entry->groupEntrySize = 0;
    FreeViewSummaries();
    return nullptr;
  }
  return g;
}

namespace {

// The groups made again with empty stores from the keys and bindings the view has; the group marks'
// places stay. False without memory.
bool RemakeGroups(ViewSummaries* s) {
  // The sort keys survive, but their started words and the level data must be reset with the
  // groups, or the first record would be added to summaries that were never begun.
  FreeGroupChain(s->groups);
  s->groups = nullptr;
  s->tableKeys = nullptr;
  for (WORD i = 1; s->keys && i < s->keyCount; ++i)
    for (SummaryLevelWords& level : s->keys[i].levels) level.started = 0;
  std::memset(s->levelOwner, 0, sizeof s->levelOwner);
  std::memset(s->accumulation, 0xFF, sizeof s->accumulation);
  WORD entrySize = 0;
  // The three steps depend on each other in this order: groups, then slot layout, then stores. The
  // entry size is not used, because the marks' layout has not changed.
  return BuildSummaryGroups(&entrySize) && BindSummaryFields() && AllocSummaryGroupBlocks();
}

// The view goes on without its summaries, and the user learns why they are missing.
void DropViewSummaries(ViewSummaries* s) {
  // Reported before freeing, as the failed flag lives in the set-up itself. The pointer passed in
  // is dead when this returns.
  ReportSummaryFailure(s);
  FreeViewSummaries();
  if (RecordSetEntry* entry = MarkEntry()) entry->groupEntrySize = 0;
}

}  // namespace

// Walks the whole record set once at level 0 to fill new stores and marks, then puts the level and
// read mode back. Returns 1 if the summaries survived the walk.
int RefeedViewSummaries() {
  ViewState* state = GetCurrentViewState();
  ViewSummaries* s = GetViewSummaries();
  // Without a set that keeps group marks no row could find its group's value.
  if (!state || !s || !MarkEntry()) return 0;
  if (!RemakeGroups(s)) {
    DropViewSummaries(s);
    return 0;
  }
  // Must be cleared before feeding, or KeyBreaks would take its answers from the marks that are
  // about to be written.
  s->marksComplete = FALSE;
  // Zeroed because storing a mark keeps the old flags; a leftover trailing flag would stay on a
  // row that no longer ends a group.
  if (RecordSetEntry* entry = MarkEntry(); entry && entry->groupArray)
    std::memset(entry->groupArray, 0, entry->groupArraySize);
  const WORD main = state->mainTable;
  const WORD size = GetCompositeRecordSize(0);
  std::vector<BYTE> current(size), next(size);
  InitCompositeRecord(current.data(), 0);
  for (WORD t = 1; t <= GetTableCount(GetCurrentDocumentData()); ++t)
    GetCurrentRecordSlice(current.data(), t)[0] = kSliceNotRead;
  // The walk reads the rows as a report does, without holding them in the row cache.
  const WORD directRead = state->directRead;
  state->directRead = 1;
  const WORD level = CurrentSummaryLevel();
  // Slots are handed out and marks written at level 0 only.
  SetCurrentSummaryLevel(0);
  bool more = StepMainRecord(current.data(), main, kStepFirst) == 1;
  // Asked again for each row, because a feed that runs out of memory frees the set-up.
  while (more && (s = GetViewSummaries()) != nullptr) {
    next = current;
    more = StepMainRecord(next.data(), main, kStepNext) == 1;
    BOOL flag = FALSE;
    FeedRecordToSummaries(current.data(), more ? next.data() : nullptr, &flag, main, s->groups);
    current.swap(next);
  }
  SetCurrentSummaryLevel(level);
  state->directRead = directRead;
  ResetRecordSet();
  return GetViewSummaries() ? 1 : 0;
}

namespace {

// Set while the view's summary set-up applies the sort its keys need.
int g_settingUp = 0;

}  // namespace

// Gives marks to a set whose entry has none yet. The entry size has to be set first, as
// RefeedViewSummaries returns at once without it.
void RebuildSetGroupMarks() {
  ViewState* state = GetCurrentViewState();
  ViewSummaries* s = state ? state->summaries : nullptr;
  if (!s || s->failed || g_settingUp != 0 || IsFindMode(state) || !state->recordSet) return;
  RecordSetEntry* entry = GetRecordSetEntry(state->recordSet, state->mainTable);
  if (!entry || entry->groupEntrySize != 0) return;
  entry->groupEntrySize = SummaryGroupEntrySize();
  RefeedViewSummaries();
}

// Leaves the groups empty and feeds nothing. After a return of 0 the view has no summaries any
// more.
int RestartSummaryGroups() {
  ViewSummaries* s = GetViewSummaries();
  if (!s) return 0;
  if (RemakeGroups(s)) return 1;
  DropViewSummaries(s);
  return 0;
}

// Carries the old marks over to a new row list without feeding the records again. Rows that are
// neighbours in the new list and had the same old value form one group, and values are numbered
// afresh. With slots of 64 bytes, old values 128, 128, 64 become 64, 64, 128: row 1 leads, row 2
// trails, row 3 does both.
int RebuildSummaryGroupArray(RecordSetEntry* entry, const RecordSetEntry* old, WORD mainTable) {
  ViewSummaries* s = GetViewSummaries();
  if (!s || !entry || !old || !old->groupArray || old->groupEntrySize == 0 || !entry->recordList) return 0;
  const WORD width = old->groupEntrySize;
  const DWORD rows = entry->items;
  const std::uint64_t needed = std::uint64_t{rows} * width;
  if (needed > 0x7FFFFC00) return 0;
  DWORD size = old->groupArraySize;
  while (size < needed) size += kGroupArrayStep;
  auto* marks = static_cast<BYTE*>(AllocGlobalBlock(size));
  if (!marks) return 0;
  // Whole rows only; a partly held last row counts as not reached.
  const DWORD oldRowsHeld = old->groupArraySize / width;
  std::vector<DWORD> oldRows(rows);
  std::vector<BYTE> item(GetCompositeRecordSize(0));
  bool ok = true;
  for (DWORD k = 0; ok && k < rows; ++k) {
    ok = ReadRecordListItem(entry->recordList, k + 1, item.data()) == 0;
    // A row item: the main table's slice, then each table's position.
    oldRows[k] = ok ? GetRowPosition(item.data(), mainTable) : 0;
  }
  auto at = [width](BYTE* array, DWORD row, WORD offset) {
    return array + std::size_t{row - 1} * width + offset;
  };
  // A row the old array never reached has no group yet.
  auto oldValue = [&](DWORD row, WORD offset) {
    return row >= 1 && row <= oldRowsHeld ? ReadLE32(at(old->groupArray, row, offset)) & kGroupValueBits : 0;
  };
  for (WORD i = 1; ok && i < s->keyCount; ++i) {
    const SummarySortKey* e = &s->keys[i];
    const SummaryGroup* g = FindGroupOfKey(s->groups, i);
    // Values go up by one slot per group, or two with a tableWord, starting behind the template
    // slot. A key without a group has no slots, so its groups are merely numbered 1, 2, 3.
    const DWORD step = g ? (e->tableWord ? 2u * g->slotSize : g->slotSize) : 1u;
    DWORD previous = 0;
    DWORD running = 0;
    for (DWORD k = 1; k <= rows; ++k) {
      const DWORD value = oldValue(oldRows[k - 1], e->groupMarkOffset);
      // Row 1 opens a group whatever its old value is; without the test on k, an old value of 0
      // would match the starting value of previous.
      if (k > 1 && value == previous) {
        WriteLE32(at(marks, k, e->groupMarkOffset), running);
        continue;
      }
      // A change of value is seen at the new group's first row, so the trailing flag is added to
      // the row before it.
      if (k > 1) {
        BYTE* before = at(marks, k - 1, e->groupMarkOffset);
        WriteLE32(before, ReadLE32(before) | kGroupTrailingDue);
      }
      running += step;
      WriteLE32(at(marks, k, e->groupMarkOffset), running | kGroupLeadingDue);
      previous = value;
    }
    // No row follows the last one to flag it, so this is done after the loop; an empty list has no
    // row to flag.
    if (rows > 0) {
      BYTE* last = at(marks, rows, e->groupMarkOffset);
      WriteLE32(last, ReadLE32(last) | kGroupTrailingDue);
    }
  }
  entry->flags &= static_cast<WORD>(~kSetEntryOpenList);
  if (!ok) {
    FreeGlobalBlock(marks);
    return 0;
  }
  // The two entries may share one array. In that case it still belongs to the old entry and must
  // not be freed here.
  if (entry->groupArray && entry->groupArray != old->groupArray) FreeGlobalBlock(entry->groupArray);
  entry->groupArray = marks;
  entry->groupArraySize = size;
  entry->groupEntrySize = width;
  // From now on KeyBreaks reads the breaks from these flags and no longer compares values.
  s->marksComplete = TRUE;
  return 1;
}

// Clears the old set-up, collects the view's summary keys, builds their groups, sorts the set to
// suit them and turns the marks on. It returns the main table even if the summaries fail, and 0
// only without a view or document.
WORD PrepareViewRecordSet() {
  ViewState* state = GetCurrentViewState();
  DocumentData* d = GetCurrentDocumentData();
  if (!state || !d) return 0;
  const WORD main = MainTable();
  FreeViewSummaries();
  FreeRecordSet();
  CreateCalcValueCache();
  BuildCursors();
  if (!state->summaryGroups || IsFindMode(state)) return main;

  // GetJoinTreeOrder answers from this numbering, so it is made before any key is collected.
  NumberJoinTree(main, 0);
  auto* s = static_cast<ViewSummaries*>(AllocGlobalBlock(sizeof(ViewSummaries)));
  bool ok = s != nullptr;
  if (s) {
    // Attached to the view before any key is added, because the collecting calls get no pointer to
    // it and the keys are expected in it afterwards.
    state->summaries = s;
    s->accumulationCount = 1;
    std::memset(s->accumulation, 0xFF, sizeof s->accumulation);
    ok = AppendSummarySortKey() == 0 && s->keys != nullptr;
  }
  if (ok) {
    const BandLayout* root = state->viewRecord ? state->viewRecord->mainLayout : nullptr;
    ok = WalkLayoutBands(root, &CollectBandKey, nullptr, 0) != 0 && s->keys;
  }
  if (ok) CollectViewSummaryKeys();
  for (WORD p = 0; ok && state->viewRecord && p < state->viewRecord->pageCount; ++p) {
    ViewObjectTable& page = state->viewRecord->pages[p];
    for (WORD i = 0; ok && i < page.count; ++i) {
      ViewObjectEntry* object = &page.entries[i];
      if (!object->handler) continue;
      SummaryKeyRequest request{&AddSummarySortKey};
      SendObjectMessage(object, kObjectFieldsUsed, 0, reinterpret_cast<LPARAM>(&request));
      const auto extra =
          static_cast<DWORD>(SendObjectMessage(object, kObjectAttachedField, kObjectQueryFlag, 0));
      if (extra != 0) {
        // A field shown in a summary band summarises that band's records, not all of them.
        const BandLayout* layout = object->placement.layout;
        const LayoutBand* band = layout && IsBandId(object->placement.kind)
                                     ? FindLayoutBand(layout, object->placement.kind)
                                     : nullptr;
        const SummaryObjectBreak inBand{kObjectBreakBand, layout, band, 0,
                                        layout ? layout->tableId : WORD{0}};
        // The context points to inBand, which lives for this pass of the loop only, so it serves
        // this one call.
        SummaryKeyContext context{};
        if (band) context.objectBreak = &inBand;
        AddSummarySortKey(extra, nullptr, 0, &context);
      }
      ok = s->keys != nullptr;
    }
  }

  // Entry 0 is the reserved one, so a count of 1 means that no summary was asked for. This is not
  // a failure and shows no message.
  if (ok && s->keyCount <= 1) {
    FreeViewSummaries();
    return main;
  }
  RecordSet* scratch = nullptr;
  WORD entrySize = 0;
  if (ok) {
    scratch = CreateRecordSet(0);
    ok = scratch && BuildSummaryGroups(&entrySize) && BindSummaryFields() && AllocSummaryGroupBlocks();
  }
  if (ok) {
    // The sort has to cover the main table and the tables of keys that can break, each with its
    // join path. Marking main first lets the later walks stop there.
    std::vector<BYTE> include(d->tableCount, 0);
    MarkWithAncestors(include.data(), main);
    for (SummaryGroup* g = s->tableKeys; g; g = g->nextTableKey) {
      const SummarySortKey* e = GetSummarySortKey(g->keyIndex);
      if (e && e->kind) MarkWithAncestors(include.data(), e->table);
    }
    RecordSet* set = state->recordSet;
    ++g_settingUp;
    // A set without a sort gets one built from the view's fields and keeps its stored find. A set
    // with its own sort is left alone unless the view's flags ask for it to be applied again.
    if (!set || !set->sortKeys) {
      if (ExprList* keys = BuildViewFieldExprList()) {
        FindSortRequest request{set ? static_cast<SHORT>(set->storedFind) : kRequestNoFind, keys,
                                static_cast<WORD>((state->flagWord & kViewResortSet) ? kRequestRefresh : 0),
                                include.data()};
        ApplyFindAndSort(request);
        EXPRDELS(keys);
        ResetRecordSet();
        state->flagWord &= static_cast<WORD>(~kViewResortSet);
      }
    } else if (state->flagWord & (kViewResortSet | kViewReapplySet)) {
      FindSortRequest request{kRequestCurrentFind, set->sortKeys, kRequestRefresh, include.data()};
      ApplyFindAndSort(request);
      state->flagWord &= static_cast<WORD>(~(kViewResortSet | kViewReapplySet));
    }
    --g_settingUp;
    // Marks hang on a set's entry, so a view still without a set gets an empty one. It is attached
    // only once its record list exists, and is freed otherwise.
    if (!state->recordSet) {
      RecordSet* empty = CreateRecordSet(0);
      RecordSetEntry* entry = empty ? GetRecordSetEntry(empty, main) : nullptr;
      if (entry) {
        entry->flags = kSetEntryInSet | kSetEntryOpenList;
        entry->recordList = CreateEmptyRecordList(GetCompositeRecordSize(0));
        empty->rowCount = 0;
        if (entry->recordList) {
          state->recordSet = empty;
        } else {
          FreeRecordSetCursors(empty);
          empty = nullptr;
        }
      } else if (empty) {
        FreeRecordSetCursors(empty);
      }
    }
    // Looked up after the sort, which may have given the view another set.
    RecordSetEntry* entry = state->recordSet ? GetRecordSetEntry(state->recordSet, main) : nullptr;
    if (entry) {
      // From here on MarkEntry finds the entry and marks can be stored.
      entry->groupEntrySize = entrySize;
      if (!entry->groupArray) {
        ResetRowMarks(kRowMarksMerge);
        entry->groupArray = static_cast<BYTE*>(AllocGlobalBlock(kGroupArrayFirstSize));
        entry->groupArraySize = entry->groupArray ? kGroupArrayFirstSize : 0;
        ok = entry->groupArray != nullptr;
      }
    } else {
      ok = false;
    }
  }
  if (scratch) FreeRecordSetCursors(scratch);
  if (!ok) {
    // The view goes on without its summaries, and the user learns why they are missing.
    const bool wasFailed = state->summaries && state->summaries->failed;
    FreeViewSummaries();
    if (RecordSetEntry* entry = state->recordSet ? GetRecordSetEntry(state->recordSet, main) : nullptr)
      entry->groupEntrySize = 0;
    // Set, cache and cursors are made anew as at the start, leaving the view in the state of one
    // without summaries.
    FreeRecordSet();
    CreateCalcValueCache();
    BuildCursors();
    if (!wasFailed) ShowMemoryMessage(kMemoryMessageFailed);
  }
  return main;
}
