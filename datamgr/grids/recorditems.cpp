// Record positions step through the records of the view's main table, in the record set's order; a
// step that finds nothing leaves the record as it was and marks the end it reached.
#include <cstring>

#include "datamgr/documents/dataset.h"
#include "datamgr/grids/gridparts.h"
#include "datamgr/records/navigation.h"
#include "datamgr/records/tableaccess.h"
#include "datamgr/records/viewstate.h"

namespace {

WORD ViewMainTable() {
  const ViewState* state = GetCurrentViewState();
  return state != nullptr ? state->mainTable : WORD{0};
}

bool MainRecordAbsent(BYTE* record, WORD table) {
  const BYTE* slice = record != nullptr && table != 0 ? GetCurrentRecordSlice(record, table) : nullptr;
  return slice == nullptr || slice[0] == kSliceNoRecord;
}

int StepRecord(BYTE* record, WORD direction) {
  const WORD table = ViewMainTable();
  if (record == nullptr || table == 0) return 0;
  return StepMainRecord(record, table, direction) == 1 ? 1 : 0;
}

}  // namespace

int StepRecordBack(BYTE* record) {
  return StepRecord(record, kStepPrevious);
}

int StepRecordItemForward(RecordItem* item) {
  if (StepRecord(item->record, kStepNext) == 0) return 0;
  ++item->mainIndex;
  ++item->value;
  return 1;
}

int StepRecordItemBack(RecordItem* item) {
  if (StepRecordBack(item->record) == 0) return 0;
  if (item->mainIndex > 0) --item->mainIndex;
  if (item->value > 0) --item->value;
  return 1;
}

// A record is named by the id its table's slice holds after the status byte; the position word of
// the composite record is no name (a row read in a batch has 0 there, whichever row it is).
LONG RecordItemRecordId(const RecordItem& item) {
  const WORD table = ViewMainTable();
  if (MainRecordAbsent(item.record, table)) return kNoRecordLoaded;
  const BYTE* id = GetCurrentRecordSlice(item.record, table) + 1;
  return static_cast<LONG>(static_cast<DWORD>(id[0]) | static_cast<DWORD>(id[1]) << 8 |
                           static_cast<DWORD>(id[2]) << 16 | static_cast<DWORD>(id[3]) << 24);
}

BOOL RecordItem::SameItem(const VPos& other) const {
  const auto* row = dynamic_cast<const RecordItem*>(&other);
  if (row == nullptr) return FALSE;
  const WORD main = ViewMainTable();
  const bool absent = MainRecordAbsent(record, main);
  if (absent || MainRecordAbsent(row->record, main)) return absent && MainRecordAbsent(row->record, main);
  // The whole id: a table's id may be longer than the four bytes the number answers.
  const TableDescriptor* t = DocumentTable(GetCurrentDocumentData(), main);
  const std::size_t length = t != nullptr && t->sliceLength > 1 ? t->sliceLength - 1u : 4u;
  return std::memcmp(GetCurrentRecordSlice(record, main) + 1, GetCurrentRecordSlice(row->record, main) + 1,
                     length) == 0
             ? TRUE
             : FALSE;
}

void RecordItem::StepNext() {
  if (MainRecordAbsent(record, ViewMainTable())) {
    flags |= kPastEnd;
    return;
  }
  if (StepRecordItemForward(this) != 0)
    flags &= static_cast<WORD>(~kWalkStarted);
  else
    flags |= kPastEnd;
}

void RecordItem::StepPrev() {
  if (AtFirst()) return;
  if (StepRecordItemBack(this) == 0) {
    flags |= kWalkStarted;
    return;
  }
  flags &= static_cast<WORD>(~kPastEnd);
  // Whether yet another row lies before, asked of a copy so that the item stays on this row.
  BYTE* probe = AllocRecord(0);
  if (probe == nullptr) return;
  std::memcpy(probe, record, GetCompositeRecordSize(0));
  if (StepRecordBack(probe) == 0) flags |= kWalkStarted;
  FreeRecord(probe);
}

int SetRecordItemRecord(const BYTE* record, RecordItem* item) {
  BYTE* copy = AllocRecord(0);
  if (copy == nullptr || record == nullptr) {
    FreeRecord(copy);
    return 0;
  }
  std::memcpy(copy, record, GetCompositeRecordSize(0));
  FreeRecord(item->record);
  item->record = copy;
  const ViewState* state = GetCurrentViewState();
  const DWORD number = state != nullptr ? state->shownRecordNumber : kUnknownRecordNumber;
  item->value = number != kUnknownRecordNumber && number > 0 ? number - 1 : 0;
  item->mainIndex = item->value;
  item->summaryObject = 0;
  item->flags = item->value == 0 ? VPos::kWalkStarted : WORD{0};
  return 1;
}

RowPart::~RowPart() {
  for (RecordItem*& item : recordItems) {
    delete item;
    item = nullptr;
  }
}

RecordItem* GetAxisRecordItem(RowPart* axis) {
  if (axis->recordItems[0] == nullptr) axis->recordItems[0] = ConstructRecordItem(axis);
  return axis->recordItems[0];
}

void ResetRecordItem(RecordItem* item) {
  BYTE* fresh = AllocRecord(0);
  if (fresh != nullptr) InitCompositeRecord(fresh, 0);
  FreeRecord(item->record);
  item->record = fresh;
  item->value = 0;
  item->mainIndex = 0;
  item->summaryObject = 0;
  item->flags = VPos::kWalkStarted;
  if (fresh == nullptr || StepRecord(fresh, kStepFirst) == 0) item->flags |= VPos::kPastEnd;
}
