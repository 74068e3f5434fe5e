// The position family's walking, comparing and copying: a part position moves along its part's list,
// and a nested axis's position runs its levels like an odometer, level 0 (or the totals level)
// fastest, each item held for as many places as its span, carrying into the next level when a
// level runs out and borrowing from it on the way back.
#include "classlib/except.h"
#include "datamgr/grids/gridparts.h"

namespace {

template <class Position, class Part>
Position* NewPosition(const Part* part) {
  // A thrown CException becomes null, so callers test the pointer instead of catching.
  try {
    return new Position(part);
  } catch (CException* e) {
    e->Delete();
    return nullptr;
  }
}

PartPosition* CopyOf(const PartPosition* position) {
  if (position == nullptr) return nullptr;
  try {
    return new PartPosition(*position);
  } catch (CException* e) {
    e->Delete();
    return nullptr;
  }
}

WORD LevelsOf(const CompositeAxisPart* axis) {
  // Capped at the number of slots, so that a loop up to this count stays inside the entries.
  if (axis == nullptr) return 0;
  return axis->levelCount < RPartLayout::kSlots ? axis->levelCount : WORD{RPartLayout::kSlots};
}

const RTablePart* LevelOf(const CompositeAxisPart* axis, int level) {
  return axis->layout.entries[level].part;
}

bool IsEmptyAxis(const CompositeAxisPart* axis) {
  const WORD count = LevelsOf(axis);
  if (count == 0) return true;
  // The places are combinations of the levels' items, so one missing or empty level leaves no
  // place at all. Once this test has passed, the parts of the counted levels can be used without a
  // null test.
  for (int level = 0; level < count; ++level) {
    if (LevelOf(axis, level) == nullptr || LevelOf(axis, level)->IsEmpty()) return true;
  }
  return false;
}

const ValueItem* EntryItem(const CompositeAxisPart* axis, const CompositeAxisPosition::Entry& entry,
                           int level) {
  return entry.position != nullptr ? LevelOf(axis, level)->ItemAt(*entry.position) : nullptr;
}

// An item covers at least one place, so that stepping back always has a repeat to stand on.
DWORD SpanAt(const CompositeAxisPart* axis, const CompositeAxisPosition::Entry& entry, int level) {
  const ValueItem* item = EntryItem(axis, entry, level);
  const DWORD span = item != nullptr ? item->Span() : 1;
  // repeats therefore runs from 0 to span - 1: an item of span 3 is held at 0, 1 and 2, one of
  // span 0 at 0 alone.
  return span != 0 ? span : 1;
}

void PutOnFirst(CompositeAxisPosition* at, int level) {
  CompositeAxisPosition::Entry& entry = at->entries[level];
  entry.repeats = 0;
  // The level's part must exist. If the position cannot be made, the entry stays null, which the
  // walks test for.
  if (entry.position == nullptr) entry.position = NewPosition<PartPosition>(LevelOf(at->Axis(), level));
  if (entry.position == nullptr) return;
  entry.position->node = LevelOf(at->Axis(), level)->items.GetHeadPosition();
  entry.position->value = 0;
  entry.position->flags = PartPosition::kWalkStarted;
}

void PutOnLast(CompositeAxisPosition* at, int level) {
  CompositeAxisPosition::Entry& entry = at->entries[level];
  if (entry.position == nullptr) entry.position = NewPosition<PartPosition>(LevelOf(at->Axis(), level));
  if (entry.position == nullptr) return;
  const RTablePart* part = LevelOf(at->Axis(), level);
  entry.position->node = part->items.GetTailPosition();
  // Needs a part with items, since the count less one would wrap on an empty list; StepPrev tests
  // IsEmptyAxis before it comes here.
  entry.position->value = part->ItemCount() - 1;
  entry.position->flags = 0;
  entry.repeats = SpanAt(at->Axis(), entry, level) - 1;
}

bool EntryAtFirst(const CompositeAxisPosition::Entry& entry, const RTablePart* part) {
  return entry.position != nullptr && entry.position->node == part->items.GetHeadPosition() &&
         entry.repeats == 0;
}

// The lowest entry a place uses: a subtotal of level n stands for every faster level below n - 1.
int LowestUsedEntry(WORD level) {
  // Levels 0 and 1 both give entry 0; level 3 gives entry 2.
  return level > 0 ? level - 1 : 0;
}

// At one level: b's repeats less a's when both stand on the same item, else -1 when b's item lies
// before a's and 1 when after.
LONG CompareEntries(const CompositeAxisPosition& a, const CompositeAxisPosition& b, int level) {
  const CompositeAxisPosition::Entry& ea = a.entries[level];
  const CompositeAxisPosition::Entry& eb = b.entries[level];
  if (ea.position == nullptr || eb.position == nullptr) return ea.position == eb.position ? 0 : 1;
  // On the same item the places differ by how far they are through its span: repeats 0 in a and 2
  // in b give 2. On different items the stored values decide, so these must be up to date.
  if (ea.position->node == eb.position->node)
    return static_cast<LONG>(eb.repeats) - static_cast<LONG>(ea.repeats);
  return eb.position->value < ea.position->value ? -1 : 1;
}

const CompositeAxisPosition* AsComposite(const VPos& position) {
  return dynamic_cast<const CompositeAxisPosition*>(&position);
}

// How two places compare: the sign of CompareLevelPositions, or no answer (2) for subtotals of two
// different levels.
LONG CompareCompositePlaces(const CompositeAxisPosition& a, const VPos& other) {
  const CompositeAxisPosition* b = AsComposite(other);
  // Places of the same level, and positions of another type, are compared by signed index, which
  // must be current. The comparison by entries further down does not use the index of the whole
  // place.
  if (b == nullptr || a.level == b->level) {
    const LONG left = a.SignedIndex();
    const LONG right = other.SignedIndex();
    return left < right ? -1 : (left > right ? 1 : 0);
  }
  // The answer 2 matches none of the five comparisons built on this function, so such a pair is
  // neither equal, before nor after.
  if (a.level != 0 && b->level != 0) return 2;
  return CompareLevelPositions(a, *b);
}

}  // namespace

// --- The family's common operations -----------------------------------------------------------------

WORD VPos::GetPositionPartKind() const {
  return table != nullptr ? static_cast<const DocPartBase*>(table)->Kind() : WORD{0};
}

VPos* VPos::AssignPosition(const VPos& other) {
  // Different kinds are refused before anything is copied, which leaves this position as it was.
  // Two positions without a part both have kind 0 and pass.
  if (GetPositionPartKind() != other.GetPositionPartKind()) return nullptr;
  Assign(other);
  return this;
}

BOOL VPos::IsAtLast() const {
  if (IsAtEnd()) return FALSE;
  // The step is made on a copy, so this position does not move. When no copy can be made the
  // answer is FALSE, as for a place that is not the last.
  VPos* probe = ClonePosition();
  if (probe == nullptr) return FALSE;
  probe->StepNext();
  const BOOL last = probe->IsAtEnd();
  delete probe;
  return last;
}

DWORD VPos::CurrentValue() const {
  if (IsAtEnd()) return 0;
  VPos* probe = ClonePosition();
  if (probe == nullptr) return 0;
  const DWORD answer = probe->ElementValue();
  delete probe;
  return answer;
}

VPos* CreatePositionForPart(const DocPartBase* part, const VPos* templatePosition) {
  if (part == nullptr) return nullptr;
  const WORD kind = part->Kind();
  if (kind != kTagTablePart && kind != RowPart::kTag) return nullptr;
  // A template of the right kind is copied together with its place, and part then serves for the
  // kind alone. Otherwise a fresh position over part is made.
  if (templatePosition != nullptr && templatePosition->IsPositionKind(kind))
    return templatePosition->ClonePosition();
  if (kind == kTagTablePart) return NewPosition<PartPosition>(part);
  return ConstructRecordItem(part);
}

// --- Part positions ---------------------------------------------------------------------------------

VPos* PartPosition::ClonePosition() const {
  return CopyOf(this);
}

VPos* RecordItem::ClonePosition() const {
  try {
    return new RecordItem(*this);
  } catch (CException* e) {
    e->Delete();
    return nullptr;
  }
}

void PartPosition::RecomputeIndex() {
  const DocPartBase* part = Part();
  if (part == nullptr) return;
  const auto* list = dynamic_cast<const RTablePart*>(part);
  PartPosition walk(part);
  walk.node = list != nullptr ? list->items.GetHeadPosition() : nullptr;
  const POSITION head = walk.node;
  // Counts the items before node from the head: 2 when node is the third item. With a null node
  // the walk runs through the whole list.
  DWORD passed = 0;
  while (walk.node != nullptr && walk.node != node && part->NextItem(walk) != nullptr) ++passed;
  value = passed;
  // Both flags are set first and then taken away by what the walk found. An empty list with a null
  // node keeps both: it is at its start and past its end at once.
  flags |= kWalkStarted | kPastEnd;
  if (passed != 0 || node != head) flags &= static_cast<WORD>(~kWalkStarted);
  if (passed < part->ItemCount()) flags &= static_cast<WORD>(~kPastEnd);
}

void PartPosition::StepNext() {
  const DocPartBase* part = Part();
  if (part == nullptr || (flags & kPastEnd) != 0) return;
  flags &= static_cast<WORD>(~kWalkStarted);
  if (node != nullptr) part->NextItem(*this);
  // Leaving the last item sets the flag and puts value on the last index, 4 in a list of 5, not on
  // the count.
  if (node == nullptr) {
    flags |= kPastEnd;
    value = part->ItemCount() != 0 ? part->ItemCount() - 1 : 0;
  }
}

void PartPosition::StepPrev() {
  const DocPartBase* part = Part();
  if (part == nullptr || AtFirst()) return;
  // Past the end there is no node to step back from, so the tail is taken directly.
  if ((flags & kPastEnd) != 0 || node == nullptr) {
    const auto* list = dynamic_cast<const RTablePart*>(part);
    if (list == nullptr) return;
    node = list->items.GetTailPosition();
    value = part->ItemCount() - 1;
    flags &= static_cast<WORD>(~kPastEnd);
    return;
  }
  part->PreviousItem(*this);
}

void PartPosition::RewindPosition() {
  const auto* list = dynamic_cast<const RTablePart*>(Part());
  node = list != nullptr ? list->items.GetHeadPosition() : nullptr;
  value = 0;
  flags = node != nullptr ? kWalkStarted : static_cast<WORD>(kWalkStarted | kPastEnd);
}

void PartPosition::GoToLast() {
  const auto* list = dynamic_cast<const RTablePart*>(Part());
  node = list != nullptr ? list->items.GetTailPosition() : nullptr;
  value = node != nullptr ? list->ItemCount() - 1 : 0;
  flags = node != nullptr ? WORD{0} : static_cast<WORD>(kWalkStarted | kPastEnd);
  // In a list of one item the last is also the first, so the start flag goes back on.
  if (node != nullptr && node == list->items.GetHeadPosition()) flags = kWalkStarted;
}

BOOL PartPosition::SameItem(const VPos& other) const {
  const auto* position = dynamic_cast<const PartPosition*>(&other);
  // The list node alone is compared; value and flags may differ. Two null nodes count as the same
  // item.
  return position != nullptr && position->node == node ? TRUE : FALSE;
}

DWORD PartPosition::ElementValue() {
  const DocPartBase* part = Part();
  const ValueItem* item = part != nullptr && node != nullptr ? part->ItemAt(*this) : nullptr;
  return item != nullptr ? item->value : 0;
}

// --- Nested axis positions --------------------------------------------------------------------------

CompositeAxisPosition::~CompositeAxisPosition() {
  // The entries own their positions. Assign copies them for this reason: a shared pointer would be
  // deleted twice.
  for (Entry& entry : entries) delete entry.position;
}

VPos* CompositeAxisPosition::Clone() const {
  auto* copy = new CompositeAxisPosition(Axis());
  copy->Assign(*this);
  return copy;
}

VPos* CompositeAxisPosition::ClonePosition() const {
  try {
    return Clone();
  } catch (CException* e) {
    e->Delete();
    return nullptr;
  }
}

void CompositeAxisPosition::Assign(const VPos& other) {
  // Without this test the loop would delete an entry's position and then copy from the deleted
  // object.
  if (&other == this) return;
  VPos::Assign(other);
  const CompositeAxisPosition* from = AsComposite(other);
  if (from == nullptr) return;
  for (int i = 0; i < RPartLayout::kSlots; ++i) {
    delete entries[i].position;
    entries[i].position = CopyOf(from->entries[i].position);
    entries[i].repeats = from->entries[i].repeats;
  }
  level = from->level;
  totalsLevel = from->totalsLevel;
}

BOOL CompositeAxisPosition::AtFirst() const {
  if ((flags & kWalkStarted) != 0 || IsEmptyAxis(Axis())) return TRUE;
  // Past the end the levels can stand on their first items again, so the flag has to be tested
  // before the entries, or the end would pass for the start.
  if ((flags & kPastEnd) != 0) return FALSE;
  for (int i = LowestUsedEntry(level); i < LevelsOf(Axis()); ++i) {
    if (!EntryAtFirst(entries[i], LevelOf(Axis(), i))) return FALSE;
  }
  return TRUE;
}

BOOL CompositeAxisPosition::IsAtEnd() const {
  return IsEmptyAxis(Axis()) || (flags & kPastEnd) != 0 ? TRUE : FALSE;
}

void CompositeAxisPosition::RecomputeTotals() {
  totalsLevel = -1;
  flags &= static_cast<WORD>(~(kAxisTotals | kAxisGroupTotals));
  if (table == nullptr) return;
  // The fastest level whose item carries kItemTotals wins. StepNext and StepPrev start from
  // totalsLevel, so it has to be found again after the entries move. An item that is also a
  // summary sets kAxisTotals alone; any other sets kAxisGroupTotals as well.
  for (int i = 0; i < LevelsOf(Axis()); ++i) {
    const ValueItem* item = EntryItem(Axis(), entries[i], i);
    if (item == nullptr || (item->flags & kItemTotals) == 0) continue;
    totalsLevel = static_cast<SHORT>(i);
    flags |= (item->flags & kItemSummary) != 0 ? kAxisTotals : WORD{kAxisTotals | kAxisGroupTotals};
    return;
  }
}

void CompositeAxisPosition::RewindPosition() {
  const WORD count = LevelsOf(Axis());
  // Slots beyond the level count are emptied too, so no old position is left in them.
  for (int i = 0; i < RPartLayout::kSlots; ++i) {
    delete entries[i].position;
    entries[i] = Entry{nullptr, 0};
    if (i < count && LevelOf(Axis(), i) != nullptr) PutOnFirst(this, i);
  }
  RecomputeTotals();
  flags = static_cast<WORD>((flags | kWalkStarted) & ~kPastEnd);
  // Has to follow the line that clears kPastEnd. An empty axis ends up both at its start and past
  // its end.
  if (IsEmptyAxis(Axis())) flags |= kPastEnd;
  value = 0;
  level = 0;
}

void CompositeAxisPosition::StepNext() {
  const CompositeAxisPart* axis = Axis();
  if (IsEmptyAxis(axis) || (flags & kPastEnd) != 0) return;
  flags &= static_cast<WORD>(~kWalkStarted);
  ++value;
  const WORD count = LevelsOf(axis);
  if (level > 0) {
    // DescendLevel can raise level beyond the last one, so the entry is capped: level 3 on an axis
    // of two levels moves entry 1. A subtotal steps this entry alone, and its walk ends when that
    // level runs out, with no carry.
    const int at = level - 1 < count ? level - 1 : count - 1;
    Entry& entry = entries[at];
    if (entry.position == nullptr || ++entry.repeats < SpanAt(axis, entry, at)) return;
    entry.repeats = 0;
    entry.position->StepNext();
    if ((entry.position->flags & kPastEnd) != 0) flags |= kPastEnd;
    return;
  }
  // With levels of 2 and 3 items and spans of 1, the places run (0,0), (1,0), (0,1), (1,1), (0,2),
  // (1,2). A slower item of span 2 would last for two full runs of the faster level. From a totals
  // place the levels below totalsLevel are left out, as the one place stands for them.
  for (int at = totalsLevel >= 0 ? totalsLevel : 0; at < count; ++at) {
    Entry& entry = entries[at];
    if (entry.position == nullptr) continue;
    if (++entry.repeats < SpanAt(axis, entry, at)) return;
    entry.repeats = 0;
    entry.position->StepNext();
    if ((entry.position->flags & kPastEnd) == 0) {
      RecomputeTotals();
      return;
    }
    // This level has run out: it wraps to its first item and the loop carries into the next slower
    // one. When the slowest wraps too, kPastEnd is what tells the end from the start.
    PutOnFirst(this, at);
  }
  flags |= kPastEnd;
  RecomputeTotals();
}

void CompositeAxisPosition::StepPrev() {
  const CompositeAxisPart* axis = Axis();
  if (IsEmptyAxis(axis) || AtFirst()) return;
  const bool fromEnd = (flags & kPastEnd) != 0;
  flags &= static_cast<WORD>(~kPastEnd);
  if (value > 0) --value;
  const WORD count = LevelsOf(axis);
  if (level > 0) {
    const int at = level - 1 < count ? level - 1 : count - 1;
    Entry& entry = entries[at];
    if (entry.position == nullptr) return;
    if (fromEnd) {
      PutOnLast(this, at);
    } else if (entry.repeats > 0) {
      --entry.repeats;
    } else {
      entry.position->StepPrev();
      // The item before is entered at its far end: span 3 gives repeats 2, so it is held for three
      // places on the way back as well.
      entry.repeats = SpanAt(axis, entry, at) - 1;
    }
    if (EntryAtFirst(entry, LevelOf(axis, at))) flags |= kWalkStarted;
    return;
  }
  // From past the last place (where every level wrapped back to its first item) onto the last.
  if (fromEnd) {
    // The order matters: totalsLevel depends on the last items, so they are put in place first,
    // and only then is it known which faster levels to reset.
    for (int at = 0; at < count; ++at) PutOnLast(this, at);
    RecomputeTotals();
    // A totals place stands for the faster levels, which it leaves on their first items.
    for (int faster = 0; faster < totalsLevel; ++faster) PutOnFirst(this, faster);
    return;
  }
  const int start = totalsLevel >= 0 ? totalsLevel : 0;
  for (int at = start; at < count; ++at) {
    Entry& entry = entries[at];
    if (entry.position == nullptr) continue;
    // In the example of 2 and 3 items, (0,1) steps back like this: level 0 is on its first item
    // and wraps to its last, then level 1 goes back one item, which makes (1,0).
    if (entry.repeats > 0) {
      --entry.repeats;
    } else if (!entry.position->AtFirst()) {
      entry.position->StepPrev();
      entry.repeats = SpanAt(axis, entry, at) - 1;
    } else {
      PutOnLast(this, at);
      continue;
    }
    // The faster levels a totals place stood for come back on their last places.
    for (int faster = 0; faster < start; ++faster) PutOnLast(this, faster);
    RecomputeTotals();
    return;
  }
  flags |= kWalkStarted;
  value = 0;
}

void CompositeAxisPosition::RecomputeIndex() {
  // The entries' own indexes come first, because CompareEntries reads them. A second position then
  // walks from the first place and counts its steps: 5 for (1,2) on levels of 2 and 3 items with
  // spans of 1. The cost grows with the distance from the start.
  for (int i = LevelsOf(Axis()) - 1; i >= 0; --i) {
    if (entries[i].position != nullptr) entries[i].position->RecomputeIndex();
  }
  CompositeAxisPosition walk(Axis());
  walk.RewindPosition();
  DWORD steps = 0;
  while (!walk.IsAtEnd() && CompareLevelPositions(walk, *this) < 0) {
    walk.StepNext();
    ++steps;
  }
  value = steps;
}

BOOL CompositeAxisPosition::DescendLevel() {
  // The change stays even when the answer is FALSE, so level can then equal or exceed the level
  // count.
  ++level;
  return level < LevelsOf(Axis()) ? TRUE : FALSE;
}

BOOL CompositeAxisPosition::AscendLevel(const VPos& reference) {
  if (level == 0) return FALSE;
  --level;
  const CompositeAxisPosition* from = AsComposite(reference);
  bool passed = from == nullptr;
  for (int i = LevelsOf(Axis()) - 1; i >= 0; --i) {
    if (i >= level) continue;
    // Runs from slower to faster levels. While this place is not after the reference, the
    // reference's entry is taken over. From the first level that lies after it, that level and the
    // faster ones go to their first items, as they all do when the reference is not a nested axis
    // position.
    if (!passed && CompareEntries(*from, *this, i) < 1) {
      delete entries[i].position;
      entries[i].position = CopyOf(from->entries[i].position);
      entries[i].repeats = from->entries[i].repeats;
    } else {
      passed = true;
      PutOnFirst(this, i);
    }
  }
  // The index is reset here, not counted; RecomputeIndex works it out.
  value = 0;
  return TRUE;
}

void CompositeAxisPosition::GoToLast() {
  if (IsAtEnd()) return;
  // A copy runs one place ahead and this position follows until the copy is past the end, which
  // leaves it on the last place and not beyond. If no copy can be made it stays where it is.
  VPos* ahead = ClonePosition();
  if (ahead == nullptr) return;
  ahead->StepNext();
  while (!ahead->IsAtEnd()) {
    StepNext();
    ahead->StepNext();
  }
  RecomputeTotals();
  flags &= static_cast<WORD>(~kWalkStarted);
  delete ahead;
}

BOOL CompositeAxisPosition::PositionEquals(const VPos& other) const {
  return CompareCompositePlaces(*this, other) == 0 ? TRUE : FALSE;
}

BOOL CompositeAxisPosition::PositionLess(const VPos& other) const {
  return CompareCompositePlaces(*this, other) == -1 ? TRUE : FALSE;
}

BOOL CompositeAxisPosition::PositionGreater(const VPos& other) const {
  return CompareCompositePlaces(*this, other) == 1 ? TRUE : FALSE;
}

BOOL CompositeAxisPosition::PositionLessOrEqual(const VPos& other) const {
  const LONG order = CompareCompositePlaces(*this, other);
  return order == -1 || order == 0 ? TRUE : FALSE;
}

BOOL CompositeAxisPosition::PositionGreaterOrEqual(const VPos& other) const {
  const LONG order = CompareCompositePlaces(*this, other);
  // A test for order >= 0 would also accept the 2 given for subtotals of different levels.
  return order == 1 || order == 0 ? TRUE : FALSE;
}

LONG CompareLevelPositions(const CompositeAxisPosition& a, const CompositeAxisPosition& b) {
  const bool aEnd = (a.flags & VPos::kPastEnd) != 0;
  const bool bEnd = (b.flags & VPos::kPastEnd) != 0;
  // The end flag decides before the entries, which may have wrapped to their first items. Two
  // places past the end are equal.
  if (aEnd || bEnd) return aEnd == bEnd ? 0 : (aEnd ? 1 : -1);
  // The higher of the two levels sets the limit, so entries that just one place uses are left out:
  // level 3 against level 0 looks at entry 2 and the slower ones.
  const int lowest = LowestUsedEntry(a.level > b.level ? a.level : b.level);
  // The slowest level that differs decides. CompareEntries answers for b against a, so its sign is
  // turned round. Both positions must be on the same axis, as the count comes from a's and list
  // nodes are compared.
  for (int i = LevelsOf(a.Axis()) - 1; i >= lowest; --i) {
    const LONG order = CompareEntries(a, b, i);
    if (order != 0) return order < 0 ? 1 : -1;
  }
  return 0;
}
