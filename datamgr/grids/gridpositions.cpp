// Positions on a grid's axes and what holds them: cell and selection pairs, blocks of cells, an
// axis's selection and the data part's cursor. Every holder owns its positions; assigning moves a
// held position in place (so that whoever points at it keeps a valid pointer) and clones only where
// nothing is held yet.
#include <cstring>

#include "classlib/except.h"
#include "datamgr/documents/dataset.h"
#include "datamgr/grids/gridparts.h"

namespace {

// A clone of the position, null for none or without memory.
VPos* CloneOrNull(const VPos* position) {
  if (position == nullptr) return nullptr;
  try {
    // A CException is caught by pointer and released through its own Delete. Failure therefore
    // reaches the callers as plain null, the same as having no position, and a caller that must
    // tell them apart looks at the source pointer too.
    return position->Clone();
  } catch (CException* e) {
    e->Delete();
    return nullptr;
  }
}

// The held position takes the new place; a clone when none is held; a null place deletes it.
void AssignPosition(VPos** held, const VPos* place) {
  if (place == nullptr) {
    delete *held;
    *held = nullptr;
  } else if (*held != nullptr) {
    (*held)->Assign(*place);
  } else {
    *held = CloneOrNull(place);
  }
}

}  // namespace

// The node is taken over only from another PartPosition; any other kind of position leaves the
// present node as it was.
void PartPosition::Assign(const VPos& other) {
  VPos::Assign(other);
  if (const auto* position = dynamic_cast<const PartPosition*>(&other)) node = position->node;
}

// Between two PartPositions the table and node alone decide, without asking the base class.
BOOL PartPosition::SamePlace(const VPos& other) const {
  const auto* position = dynamic_cast<const PartPosition*>(&other);
  if (position == nullptr) return VPos::SamePlace(other);
  return table == position->table && node == position->node ? TRUE : FALSE;
}

void ClearItemPair(ItemPair* pair) {
  pair->first = nullptr;
  pair->second = nullptr;
}

// Both pointers are overwritten without being deleted, so the pair must hold nothing of its own
// beforehand. A null source is no failure: a first with a null second gives TRUE and a half-filled
// pair. The pair ends up either complete or empty.
BOOL MakeItemPair(ItemPair* pair, const VPos* first, const VPos* second) {
  pair->first = CloneOrNull(first);
  pair->second = CloneOrNull(second);
  if ((first != nullptr && pair->first == nullptr) || (second != nullptr && pair->second == nullptr)) {
    FreeItemPair(pair);
    ClearItemPair(pair);
    return FALSE;
  }
  return TRUE;
}

// The first position decides for the whole pair: when it is null, the second is dropped even if
// one was given. A null second deletes only the held second.
void AssignItemPair(ItemPair* pair, const VPos* first, const VPos* second) {
  if (first == nullptr) {
    FreeItemPair(pair);
    ClearItemPair(pair);
    return;
  }
  AssignPosition(&pair->first, first);
  AssignPosition(&pair->second, second);
}

// The pointers keep their old values after the delete, so a pair that lives on must be passed to
// ClearItemPair next.
void FreeItemPair(ItemPair* pair) {
  delete pair->first;
  delete pair->second;
}

void ReleaseItemPair(ItemPair* pair) {
  delete pair->second;
  delete pair->first;
}

void ClearItemRange(ItemRange* range) {
  *range = ItemRange{};
}

BOOL MakeItemRange(ItemRange* range, const VPos* left, const VPos* top, const VPos* right,
                   const VPos* bottom) {
  const VPos* from[4] = {left, top, right, bottom};
  VPos** to[4] = {&range->left, &range->top, &range->right, &range->bottom};
  bool whole = true;
  // The loop runs on after a failed clone, so that all four pointers are either a clone or null
  // before FreeItemRange deletes them.
  for (int i = 0; i < 4; ++i) {
    *to[i] = CloneOrNull(from[i]);
    whole = whole && (from[i] == nullptr || *to[i] != nullptr);
  }
  if (whole) return TRUE;
  FreeItemRange(range);
  ClearItemRange(range);
  return FALSE;
}

// Here the left position stands for the whole block: null empties all four, whereas a null top,
// right or bottom deletes just that side.
void AssignItemRange(ItemRange* range, const VPos* left, const VPos* top, const VPos* right,
                     const VPos* bottom) {
  if (left == nullptr) {
    FreeItemRange(range);
    ClearItemRange(range);
    return;
  }
  AssignPosition(&range->left, left);
  AssignPosition(&range->top, top);
  AssignPosition(&range->right, right);
  AssignPosition(&range->bottom, bottom);
}

void FreeItemRange(ItemRange* range) {
  delete range->left;
  delete range->top;
  delete range->right;
  delete range->bottom;
}

// The part owns its selection pair and its marked item.
DocPartBase::~DocPartBase() {
  FreeItemPair(&selection);
  delete markedItem;
}

void SetAxisSelection(DocPartBase* part, const VPos* first, const VPos* last) {
  AssignItemPair(&part->selection, first, last);
}

GridDataPart::GridDataPart(const VPos* firstColumn, const VPos* firstRow) {
  MakeItemPair(&current, firstColumn, firstRow);
  anchor[0] = CloneOrNull(firstColumn);
  anchor[1] = CloneOrNull(firstRow);
  // The selection starts as the single first cell, with left equal to right and top equal to
  // bottom. Each side is still a clone of its own, so one can move without the others.
  MakeItemRange(&selection, firstColumn, firstRow, firstColumn, firstRow);
}

GridDataPart::~GridDataPart() {
  delete anchor[0];
  delete anchor[1];
  FreeItemRange(&selection);
  FreeItemPair(&current);
}

RecordItem::RecordItem(const DocPartBase* part) : PartPosition(part), record(AllocRecord(0)) {
  flags = 0;
  value = 0;
}

// The copy gets its own record buffer and copies the bytes, because each item frees its record in
// its destructor; a shared pointer would be freed twice.
RecordItem::RecordItem(const RecordItem& other)
    : PartPosition(other),
      record(AllocRecord(0)),
      mainIndex(other.mainIndex),
      summaryObject(other.summaryObject) {
  if (record != nullptr && other.record != nullptr)
    std::memcpy(record, other.record, GetCompositeRecordSize(0));
}

RecordItem::~RecordItem() {
  FreeRecord(record);
}

// The contents are copied into the existing buffer, so a pointer obtained from RowRecordOf stays
// valid but then shows the new row. A position that is no RecordItem changes only the base part.
void RecordItem::Assign(const VPos& other) {
  PartPosition::Assign(other);
  const auto* row = dynamic_cast<const RecordItem*>(&other);
  if (row == nullptr) return;
  if (row->record != nullptr && record != nullptr)
    std::memcpy(record, row->record, GetCompositeRecordSize(0));
  mainIndex = row->mainIndex;
  summaryObject = row->summaryObject;
}

RecordItem* ConstructRecordItem(const DocPartBase* part) {
  try {
    return new RecordItem(part);
  } catch (CException* e) {
    e->Delete();
    return nullptr;
  }
}

BYTE* RowRecordOf(const VPos& row) {
  const auto* item = dynamic_cast<const RecordItem*>(&row);
  // The item still owns the buffer handed out here.
  return item != nullptr ? item->record : nullptr;
}

void SetCellItems(const VPos* row, const VPos* column, ItemPair* cell) {
  if (row == nullptr || column == nullptr) {
    AssignItemPair(cell, nullptr, nullptr);
    return;
  }
  // The pair stores the column first and the row second, the reverse of this function's
  // parameters.
  AssignItemPair(cell, column, row);
}
