// The summaries' group words in the group array of a view's record set.
#include "datamgr/records/groupmarks.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/viewrecord.h"
#include "datamgr/records/joinedslices.h"
#include "datamgr/records/recordset.h"
#include "datamgr/records/tableaccess.h"
#include "datamgr/records/viewstate.h"
#include "utils/memory.h"

namespace {

// The group array's entry of the main table, null without a set or summaries.
RecordSetEntry* GroupEntry() {
  ViewState* state = GetCurrentViewState();
  if (!state || !state->recordSet || !DocumentTable(GetCurrentDocumentData(), state->mainTable))
    return nullptr;
  // A set whose entry size is 0 keeps no group words, so it is treated the same as having no set
  // at all.
  RecordSetEntry* entry = GetRecordSetEntry(state->recordSet, state->mainTable);
  return entry && entry->groupEntrySize != 0 ? entry : nullptr;
}

// The summary's word of the record's row, the array grown to hold it; null when it cannot be had.
BYTE* LocateGroupWord(const BYTE* record, const GroupSummary* summary, RecordSetEntry** entryOut,
                      DWORD* rowOut) {
  RecordSetEntry* entry = GroupEntry();
  // The whole four-byte word must lie inside one row's entry, otherwise it would run into the next
  // row's words.
  if (!entry || !record || !summary || summary->wordOffset + 4u > entry->groupEntrySize) return nullptr;
  const DWORD row = ReadRecordPosition(record, GetCurrentViewState()->mainTable);
  // Rows without a position in the set (none, or an added row) have no entry.
  if (row == 0 || row == 0xFFFFFFFFu) return nullptr;
  // Rows count from 1 and the product is taken in 64 bits so that it cannot wrap. With row 3 and
  // 8-byte entries, 24 bytes are needed and the row's entry starts at byte 16.
  const std::uint64_t needed = std::uint64_t{row} * entry->groupEntrySize;
  if (needed > 0x7FFFFFFF || !GrowGroupArray(static_cast<DWORD>(needed))) return nullptr;
  *entryOut = entry;
  *rowOut = row;
  // The address is formed only after the growth, which may have moved the array.
  return entry->groupArray + std::size_t{row - 1} * entry->groupEntrySize + summary->wordOffset;
}

}  // namespace

// The size is in bytes. Capacity rises in whole steps, and on failure the entry keeps its old
// block and size.
int GrowGroupArray(DWORD size) {
  ViewState* state = GetCurrentViewState();
  RecordSetEntry* entry = state ? GetRecordSetEntry(state->recordSet, state->mainTable) : nullptr;
  if (!entry) return 0;
  DWORD capacity = entry->groupArray ? entry->groupArraySize : 0;
  if (size <= capacity) return 1;
  while (capacity < size) {
    if (capacity > 0x7FFFFFFF - kGroupArrayStep) return 0;
    capacity += kGroupArrayStep;
  }
  void* block = entry->groupArray;
  if (ResizeGlobalBlock(&block, capacity) != 0) return 0;
  entry->groupArray = static_cast<BYTE*>(block);
  entry->groupArraySize = capacity;
  return 1;
}

// A row without a value takes that of the nearest earlier row that has one and stores it, so later
// searches stop here. Of its own flags it keeps only the trailing one, and the value's row does
// not pass its flags on. Without such a row the word comes back as stored.
DWORD GetGroupMark(const BYTE* record, const GroupSummary* summary) {
  RecordSetEntry* entry = nullptr;
  DWORD row = 0;
  BYTE* word = LocateGroupWord(record, summary, &entry, &row);
  if (!word) return 0;
  DWORD value = ReadLE32(word);
  if ((value & kGroupValueBits) == 0) {
    // For row 1 the loop starts at 0 and does not run, so the unsigned counter never wraps.
    for (DWORD earlier = row - 1; earlier >= 1; --earlier) {
      const DWORD before = ReadLE32(entry->groupArray + std::size_t{earlier - 1} * entry->groupEntrySize +
                                    summary->wordOffset);
      if (before & kGroupValueBits) {
        value = (value & kGroupTrailingDue) | (before & kGroupValueBits);
        WriteLE32(word, value);
        break;
      }
    }
  }
  // Only the returned number is lowered by the step; the stored word stays as it is.
  if (summary->counting && record[0] == 1) value -= summary->step;
  return value;
}

// Settles the row's word and returns a status, not the value. A word that already has value bits
// is left alone, so asking again for such a row does not advance the counter.
int GetGroupRowValue(const BYTE* record, GroupSummary* summary, DWORD value, DWORD bits) {
  RecordSetEntry* entry = nullptr;
  DWORD row = 0;
  BYTE* word = LocateGroupWord(record, summary, &entry, &row);
  if (!word) return 0;
  const DWORD stored = ReadLE32(word);
  if (stored & kGroupValueBits) return 1;
  // The choice below tests the caller's flags alone, before the stored ones are merged in.
  const DWORD given = bits;
  bits |= stored & kGroupFlagBits;
  DWORD result = 0;
  if (summary->counting && value == 0 && given == kGroupLeadingDue) {
    summary->counter += summary->step;
    result = summary->counter;
  } else if (summary->savedGroupRecord && value == 0 && given == kGroupTrailingDue) {
    // This call locates the same row, for which the array is already large enough, so the word
    // pointer stays valid.
    result = GetGroupMark(record, summary);
  } else {
    result = summary->currentValue;
  }
  // The result may be a whole word with flags, so its value and flag bits are merged separately.
  WriteLE32(word, ((value | result) & kGroupValueBits) | ((bits | result) & kGroupFlagBits));
  return 1;
}

namespace {

const GroupStepHooks* g_stepHooks = nullptr;

}  // namespace

const GroupStepHooks* SetGroupStepHooks(const GroupStepHooks* hooks) {
  const GroupStepHooks* previous = g_stepHooks;
  // The pointer is kept, not a copy, so the hooks must live as long as they are installed.
  g_stepHooks = hooks;
  return previous;
}

int StepToNextGroup(BYTE* record, GroupSummary* summary) {
  ViewState* state = GetCurrentViewState();
  DocumentData* d = GetCurrentDocumentData();
  if (!record || !summary || !state || !DocumentTable(d, summary->tableId)) return 0;
  const GroupStepHooks* hooks = g_stepHooks;
  const WORD table = summary->tableId;
  const bool isMain = table == state->mainTable;
  if (GetCurrentRecordSlice(record, table)[0] == kSliceNotRead) {
    ReadJoinedSlice(record, table);
    if (isMain && hooks && hooks->updateRunningSummaries) hooks->updateRunningSummaries(record);
  }
  const DWORD word = GetGroupMark(record, summary);
  DWORD wanted = summary->trailing ? kGroupTrailingDue : kGroupLeadingDue;
  // When both marks are in use, the step from a trailing mark goes to the next leading one.
  if (summary->trailing && summary->leading && (word & kGroupTrailingDue)) wanted = kGroupLeadingDue;

  if ((word & kGroupValueBits) && hooks && hooks->savedRecord && hooks->reachedPosition) {
    const BYTE* saved = hooks->savedRecord(word & kGroupValueBits);
    // A saved record serves only if its position is no later than the one reached; otherwise the
    // rows are read.
    if (saved && ReadRecordPosition(saved, table) <= hooks->reachedPosition()) {
      std::memcpy(record, saved, GetCompositeRecordSize(saved[0]));
      return 1;
    }
  }
  if (!hooks || !hooks->mayReadOn || !hooks->mayReadOn()) return 0;
  // The walk runs on a copy, so the caller's record does not move when no further group is found.
  std::vector<BYTE> walk(record, record + GetCompositeRecordSize(record[0]));
  while (FetchTableRecord(walk.data(), table, 0)) {
    if (hooks->idle) hooks->idle();
    // Every row passed is fed to the summaries, matching or not, and before its mark is read.
    if (isMain && hooks->updateRunningSummaries) hooks->updateRunningSummaries(walk.data());
    if (GetGroupMark(walk.data(), summary) & wanted) {
      std::memcpy(record, walk.data(), walk.size());
      return 1;
    }
  }
  return 0;
}

namespace {

// A table number out of range is skipped, but the layout's children are still visited.
void MarkLayoutTables(const BandLayout* layout, WORD* words, WORD tableCount) {
  if (!layout) return;
  if (layout->tableId >= 1 && layout->tableId <= tableCount) words[layout->tableId - 1] |= kTableUsedInView;
  for (WORD i = 0; i < layout->childCount; ++i)
    if (layout->children) MarkLayoutTables(layout->children[i], words, tableCount);
}

}  // namespace

void InitTableUseWords(WORD* words) {
  const DocumentData* d = GetCurrentDocumentData();
  if (!words || !d) return;
  // This assignment clears earlier flags, so it must come before the layout's marks are added. The
  // caller's array needs one word per document table.
  for (WORD t = 0; t < d->tableCount; ++t) words[t] = kTableUsedInDocument;
  const ViewState* state = GetCurrentViewState();
  const ViewRecord* view = state && state->viewRecord ? state->viewRecord : CurrentViewRecord();
  if (view) MarkLayoutTables(view->mainLayout, words, d->tableCount);
}
