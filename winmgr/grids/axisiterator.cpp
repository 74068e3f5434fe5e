// The nested axis walk. Each level's position is its own PartPosition on the level's table part,
// its value the index of the item it stands on, so that two iterators compare by index.
#include "winmgr/grids/axisiterator.h"

#include "classlib/except.h"

namespace {

WORD LevelCount(const AxisIterator& iterator) {
  if (iterator.axis == nullptr) return 0;
  return iterator.axis->levelCount < kMaxAxisLevels ? iterator.axis->levelCount : kMaxAxisLevels;
}

const RTablePart* LevelPart(const AxisIterator& iterator, int level) {
  return iterator.axis->layout.entries[level].part;
}

void PutOnFirst(AxisIterator* iterator, int level) {
  AxisIterator::Level& entry = iterator->levels[level];
  entry.count = 0;
  if (entry.item == nullptr) return;
  entry.item->node = LevelPart(*iterator, level)->items.GetHeadPosition();
  entry.item->value = 0;
}

bool IsTotalsAt(const AxisIterator& iterator, int level) {
  const PartPosition* at = iterator.levels[level].item;
  if (at == nullptr || at->node == nullptr) return false;
  const auto* item = static_cast<const ValueItem*>(LevelPart(iterator, level)->items.GetAt(at->node));
  return (item->flags & kItemTotals) != 0;
}

// The outermost level whose item is a totals item becomes the totals level.
void RecomputeTotals(AxisIterator* iterator) {
  iterator->totalsLevel = -1;
  iterator->flags = static_cast<WORD>(iterator->flags & ~kAxisTotals);
  for (int level = 0; level < LevelCount(*iterator); ++level) {
    if (IsTotalsAt(*iterator, level)) {
      iterator->totalsLevel = static_cast<SHORT>(level);
      iterator->flags = static_cast<WORD>(iterator->flags | kAxisTotals);
      ++iterator->totalsRows;
      return;
    }
  }
}

bool IsEmptyAxis(const AxisIterator& iterator) {
  const WORD count = LevelCount(iterator);
  if (count == 0) return true;
  for (int level = 0; level < count; ++level) {
    if (LevelPart(iterator, level) == nullptr || LevelPart(iterator, level)->IsEmpty()) return true;
  }
  return false;
}

}  // namespace

BOOL InitAxisIterator(AxisIterator* iterator, const CompositeAxisPart* axis) {
  *iterator = AxisIterator{};
  iterator->axis = axis;
  iterator->flags = kAxisFresh;
  for (int level = 0; level < LevelCount(*iterator); ++level) {
    const RTablePart* part = LevelPart(*iterator, level);
    if (part == nullptr) continue;
    try {
      iterator->levels[level].item = new PartPosition(part);
    } catch (CException* e) {
      e->Delete();
      FreeAxisIterator(iterator);
      return FALSE;
    }
    PutOnFirst(iterator, level);
  }
  RecomputeTotals(iterator);
  return TRUE;
}

void FreeAxisIterator(AxisIterator* iterator) {
  for (AxisIterator::Level& entry : iterator->levels) {
    delete entry.item;
    entry.item = nullptr;
  }
}

WORD AdvanceAxisIterator(WORD level, AxisIterator* iterator) {
  const WORD count = LevelCount(*iterator);
  if (IsEmptyAxis(*iterator) || (iterator->flags & kAxisAtEnd) != 0) return level;
  iterator->flags = static_cast<WORD>(iterator->flags & ~kAxisFresh);
  ++iterator->steps;
  int from = level < count ? level : count - 1;
  if (iterator->totalsLevel >= 0 && iterator->totalsLevel < from) from = iterator->totalsLevel;
  for (int at = from; at >= 0; --at) {
    AxisIterator::Level& entry = iterator->levels[at];
    const CObList& items = LevelPart(*iterator, at)->items;
    POSITION next = entry.item->node;
    if (next != nullptr) items.GetNext(next);
    if (next != nullptr) {
      entry.item->node = next;
      ++entry.item->value;
      ++entry.count;
      for (int inner = at + 1; inner < count; ++inner) PutOnFirst(iterator, inner);
      RecomputeTotals(iterator);
      return static_cast<WORD>(at);
    }
    PutOnFirst(iterator, at);
  }
  iterator->flags = static_cast<WORD>(iterator->flags | kAxisAtEnd);
  return count;
}

LONG CompareAxisPositions(const AxisIterator& a, WORD level, const AxisIterator& b) {
  const PartPosition* itemA = a.levels[level].item;
  const PartPosition* itemB = b.levels[level].item;
  if (itemA == nullptr || itemB == nullptr) return itemA == itemB ? 0 : 1;
  if (itemA->SamePlace(*itemB))
    return static_cast<LONG>(b.levels[level].count) - static_cast<LONG>(a.levels[level].count);
  return itemB->value < itemA->value ? -1 : 1;
}

void CopyAxisIterator(const AxisIterator& source, WORD first, AxisIterator* destination) {
  for (int level = first; level < LevelCount(source); ++level) {
    const PartPosition* from = source.levels[level].item;
    PartPosition*& to = destination->levels[level].item;
    if (from != nullptr && to != nullptr) {
      to->Assign(*from);
    } else {
      delete to;
      to = nullptr;
      if (from != nullptr) {
        try {
          to = new PartPosition(*from);
        } catch (CException* e) {
          e->Delete();
        }
      }
    }
    destination->levels[level].count = source.levels[level].count;
  }
}

BOOL HasTotalsItem(const DocPartBase& axis) {
  const auto has = [](const RTablePart* part) {
    if (part == nullptr) return false;
    for (POSITION at = part->items.GetHeadPosition(); at != nullptr;) {
      if ((static_cast<const ValueItem*>(part->items.GetNext(at))->flags & kItemTotals) != 0) return true;
    }
    return false;
  };
  if (const auto* composite = dynamic_cast<const CompositeAxisPart*>(&axis)) {
    for (int level = 0; level < composite->levelCount && level < kMaxAxisLevels; ++level) {
      if (has(composite->layout.entries[level].part)) return TRUE;
    }
    return FALSE;
  }
  return has(dynamic_cast<const RTablePart*>(&axis)) ? TRUE : FALSE;
}

DWORD GetAxisItemCount(const DocPartBase& axis) {
  const DWORD count = axis.ItemCount();
  return HasTotalsItem(axis) && count > 0 ? count - 1 : count;
}

WORD RecomputeTotalsLevel(AxisIterator* iterator) {
  iterator->totalsLevel = -1;
  iterator->flags = static_cast<WORD>(iterator->flags & ~(kAxisTotals | kAxisGroupTotals));
  const WORD start = iterator->axis != nullptr && HasTotalsItem(*iterator->axis) ? 1 : 0;
  for (int level = LevelCount(*iterator) - 1; level >= start; --level) {
    if (!IsTotalsAt(*iterator, level)) continue;
    const PartPosition* at = iterator->levels[level].item;
    const auto* item = static_cast<const ValueItem*>(LevelPart(*iterator, level)->items.GetAt(at->node));
    iterator->totalsLevel = static_cast<SHORT>(level);
    const WORD place = (item->flags & kItemSummary) != 0 ? kAxisTotals : WORD{kAxisTotals | kAxisGroupTotals};
    iterator->flags = static_cast<WORD>(iterator->flags | place);
  }
  return start;
}
