// Copies of a grid's parts and of its specification. A copy is whole or not made: each routine frees
// what it made so far when an allocation fails and answers null (FALSE), so a grid built from a
// failed copy holds a null part rather than half of one.
#include "classlib/except.h"
#include "datamgr/grids/gridparts.h"

namespace {

template <class Part>
Part* NewPart() {
  // Allocation failure arrives here as a thrown CException pointer. It has to be released with
  // Delete, and turning it into null lets the callers clean up with plain tests.
  try {
    return new Part;
  } catch (CException* e) {
    e->Delete();
    return nullptr;
  }
}

// Two handlers because two things can fail: the outer one covers the new itself, the inner one
// covers filling the values, where the half-filled cell already exists and must be freed first.
RValueListItem* CopyCell(const RValueListItem* cell) {
  try {
    auto* copy = new RValueListItem;
    try {
      copy->values = cell->values;
    } catch (...) {
      delete copy;
      return nullptr;
    }
    copy->last = cell->last;
    return copy;
  } catch (CException* e) {
    e->Delete();
    return nullptr;
  }
}

// The items of one table part cloned into another: false (the copy keeping what it took) when one
// cannot be.
bool CopyItems(const RTablePart& from, RTablePart* to) {
  for (POSITION at = from.items.GetHeadPosition(); at != nullptr;) {
    // GetNext answers the item at the position and moves on, so the position turns null after the
    // last item.
    const auto* item = static_cast<const ValueItem*>(from.items.GetNext(at));
    ValueItem* copy = nullptr;
    try {
      // A throwing Clone leaves the pointer null, so both ways of failing meet in the one test
      // below.
      copy = item->Clone();
    } catch (CException* e) {
      e->Delete();
    }
    if (copy == nullptr) return false;
    // A clone the list did not take still belongs to this routine, hence the delete.
    if (to->AddTail(copy) == nullptr) {
      delete copy;
      return false;
    }
  }
  return true;
}

}  // namespace

// Copies what every kind of part has in common; the ClonePart overrides add their own fields after
// it. The selection is not carried over.
void DocPartBase::CopyPartInto(DocPartBase* copy) const {
  copy->styles[0] = styles[0];
  copy->styles[1] = styles[1];
  for (int i = 0; i < 8; ++i) copy->area[i] = area[i];
  for (int i = 0; i < 3; ++i) copy->words[i] = words[i];
}

// CopyGridSpec takes null for failure, so a part kind without an override of its own makes the
// copy of the whole specification fail.
DocPartBase* DocPartBase::ClonePart() const {
  return nullptr;
}

DocPartBase* RTablePart::ClonePart() const {
  auto* copy = NewPart<RTablePart>();
  if (copy == nullptr) return nullptr;
  CopyPartInto(copy);
  if (!CopyItems(*this, copy)) {
    delete copy;
    return nullptr;
  }
  return copy;
}

// The record items are left out on purpose of ownership: RowPart deletes its own in the
// destructor, so sharing the pointers would free them twice. GetAxisRecordItem makes one when the
// clone first needs it.
DocPartBase* RowPart::ClonePart() const {
  auto* copy = NewPart<RowPart>();
  if (copy == nullptr) return nullptr;
  CopyPartInto(copy);
  copy->rowWords[0] = rowWords[0];
  copy->rowWords[1] = rowWords[1];
  for (std::size_t i = 0; i < sizeof block; ++i) copy->block[i] = block[i];
  copy->capacity = capacity;
  copy->count = count;
  copy->rowItem.word = rowItem.word;
  copy->rowItem.size = rowItem.size;
  copy->rowItem.value = rowItem.value;
  copy->rowItem.flags = rowItem.flags;
  return copy;
}

DocPartBase* CompositeAxisPart::ClonePart() const {
  auto* copy = NewPart<CompositeAxisPart>();
  if (copy == nullptr) return nullptr;
  CopyPartInto(copy);
  copy->levelCount = levelCount;
  copy->layout.level = layout.level;
  copy->layout.lastWord = layout.lastWord;
  for (int i = 0; i < RPartLayout::kSlots; ++i) {
    copy->layout.entries[i].value = layout.entries[i].value;
    const RTablePart* level = layout.entries[i].part;
    // An empty slot is passed over before cloning, so a null from ClonePart below can only mean
    // failure.
    if (level == nullptr) continue;
    copy->layout.entries[i].part = static_cast<RTablePart*>(level->ClonePart());
    if (copy->layout.entries[i].part == nullptr) {
      delete copy;
      return nullptr;
    }
  }
  return copy;
}

BOOL CopyFormatTable(RValueListItem* const* table, RValueListItem** copy) {
  // Clearing the whole table first means a failure leaves every entry null. If cell 5 cannot be
  // copied, 0 to 4 are freed and nulled, 5 holds the failed null, and the rest were never touched.
  for (int i = 0; i < kGridMatrixCells; ++i) copy[i] = nullptr;
  for (int i = 0; i < kGridMatrixCells; ++i) {
    if (table[i] == nullptr) continue;
    if ((copy[i] = CopyCell(table[i])) == nullptr) {
      for (int j = 0; j < i; ++j) {
        delete copy[j];
        copy[j] = nullptr;
      }
      return FALSE;
    }
  }
  return TRUE;
}

GridSpec* CopyGridSpec(const GridSpec& source) {
  auto* copy = NewPart<GridSpec>();
  if (copy == nullptr) return nullptr;
  for (int i = 0; i < 2; ++i) {
    const auto* part = dynamic_cast<const DocPartBase*>(source.parts[i]);
    if (part != nullptr && (copy->parts[i] = part->ClonePart()) == nullptr) {
      delete copy;
      return nullptr;
    }
  }
  if (source.parts[2] != nullptr) {
    auto* data = NewPart<GridDataPart>();
    if (data == nullptr) {
      delete copy;
      return nullptr;
    }
    // Of the third part only the stream tag is carried over, into a fresh data part.
    data->tag = source.parts[2]->StreamTag();
    copy->parts[2] = data;
  }
  copy->hasMatrix = source.hasMatrix;
  if (source.hasMatrix && !CopyFormatTable(source.cells, copy->cells)) {
    delete copy;
    return nullptr;
  }
  copy->words[0] = source.words[0];
  copy->words[1] = source.words[1];
  try {
    AssignString(copy->name, source.name);
  } catch (CException* e) {
    e->Delete();
    delete copy;
    return nullptr;
  }
  return copy;
}

void DestroyGridSpec(GridSpec* spec) {
  delete spec;
}
