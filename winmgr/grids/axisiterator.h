// A walk over a crosstab's nested axis (a CompositeAxisPart of up to eight levels, level 0 the
// outermost) like an odometer: stepping a level moves its item on and puts every inner level back on
// its first item; a level run out goes back to its first item and the next outer level steps. A row
// whose item at some level is that level's totals item stands for all the inner levels at once: they
// are not walked below it, and it is the iterator's totals level.
#pragma once

#include "datamgr/grids/gridparts.h"
#include "wintypes.h"

inline constexpr int kMaxAxisLevels = RPartLayout::kSlots;
// The iterator's flag word: fresh (not stepped yet), at its end, on a totals row.
inline constexpr WORD kAxisFresh = 0x0001;
inline constexpr WORD kAxisAtEnd = 0x0002;

struct AxisIterator {
  struct Level {
    PartPosition* item;  // owned; null when the level has no items
    DWORD count;         // the items passed at the level
  };
  const CompositeAxisPart* axis = nullptr;
  WORD flags = 0;
  DWORD steps = 0;
  DWORD totalsRows = 0;
  Level levels[kMaxAxisLevels] = {};
  SHORT totalsLevel = -1;
};

// On the axis's first row: FALSE (and nothing held) without memory.
BOOL InitAxisIterator(AxisIterator* iterator, const CompositeAxisPart* axis);
void FreeAxisIterator(AxisIterator* iterator);
// Steps the iterator at the level (a totals row steps at its totals level); answers the outermost
// level that moved, or the level count when the axis ran out. An empty axis or one at its end stays.
WORD AdvanceAxisIterator(WORD level, AxisIterator* iterator);
// At the level: B's count less A's when both stand on the same item, else -1 when B's item lies
// before A's and 1 when after.
LONG CompareAxisPositions(const AxisIterator& a, WORD level, const AxisIterator& b);
// The destination takes the source's items and counts from the first level inwards.
void CopyAxisIterator(const AxisIterator& source, WORD first, AxisIterator* destination);
// Whether any item of the axis is a totals item.
BOOL HasTotalsItem(const DocPartBase& axis);
// The totals level of the iterator's place from its levels' items, the innermost first: the
// outermost level standing on a totals item, -1 none, each such level adding kAxisTotals and, for
// a grouping total (not a summary item), kAxisGroupTotals. When the axis holds totals items at all
// they form level 0, which is not looked at. Answers the first level looked at (1 or 0).
WORD RecomputeTotalsLevel(AxisIterator* iterator);
// The items of an axis, less one for its totals item.
DWORD GetAxisItemCount(const DocPartBase& axis);
