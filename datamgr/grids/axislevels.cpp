/*
 * Walks the levels of a nested axis from the deepest up and hands their items to one shared
 * measuring object, each with a number counted along the format's field ids. That object does
 * nothing until another is installed and is never null, so the walk calls it without a test. With
 * recompute set, the style is selected before the items and the derived sizes follow them.
 */
#include "datamgr/grids/axislevels.h"

#include <algorithm>

namespace {

LevelItemMeasures g_noMeasures;
LevelItemMeasures* g_measures = &g_noMeasures;

// An item that shows a field of its own: a column, not a summary.
bool IsFieldItem(const ValueItem& item) {
  return dynamic_cast<const RSummaryPart*>(&item) == nullptr &&
         dynamic_cast<const TableColumn*>(&item) != nullptr;
}

// Where the field stands among the format's field ids: 0 when it is not there or there is no format.
WORD FieldIndexInFormat(const RValueListItem* format, DWORD field) {
  if (format == nullptr) return 0;
  const auto at = std::find(format->values.begin(), format->values.end(), field);
  return at == format->values.end() ? 0 : static_cast<WORD>(at - format->values.begin());
}

void MeasureLevel(const RValueListItem* format, WORD recompute, WORD column, WORD level, DocPartBase& axis,
                  RTablePart& part) {
  const WORD formatLevel = format != nullptr ? format->last : 0;
  bool fieldSeen = false;
  WORD fieldIndex = 0;
  PartPosition at(&part);
  at.node = part.items.GetHeadPosition();
  while (ValueItem* item = part.NextItem(at)) {
    WORD index = 0;
    if (IsFieldItem(*item)) {
      // The format is searched for the first field item alone. With ids 7, 9 and 4 and a first
      // field item showing 9, the field items get 1, 2, 3, whatever the later ones show.
      if (!fieldSeen) fieldIndex = FieldIndexInFormat(format, item->Field(0));
      fieldSeen = true;
      index = fieldIndex++;
    }
    g_measures->MeasureLevelItem(axis, formatLevel, index, level, recompute, column, *item);
  }
}

}  // namespace

LevelItemMeasures* SetLevelItemMeasures(LevelItemMeasures* measures) {
  // The built-in object is reported as null, so the answer can be passed back in later to restore
  // the earlier state.
  LevelItemMeasures* previous = g_measures == &g_noMeasures ? nullptr : g_measures;
  g_measures = measures != nullptr ? measures : &g_noMeasures;
  return previous;
}

void MeasureAxisLevels(RValueListItem* const* formats, WORD recompute, WORD column, DocPartBase* part) {
  auto* axis = dynamic_cast<CompositeAxisPart*>(part);
  if (axis == nullptr) return;
  if (recompute) g_measures->SelectPartStyle(*axis);
  const RValueListItem* format = formats != nullptr ? formats[0] : nullptr;
  const WORD levels = std::min<WORD>(axis->levelCount, RPartLayout::kSlots);
  // n is unsigned, so the loop ends at 1 and uses entry n - 1; a test for n >= 0 would always
  // hold.
  for (WORD n = levels; n >= 1; --n) {
    if (RTablePart* level = axis->layout.entries[n - 1].part)
      MeasureLevel(format, recompute, column, n, *axis, *level);
  }
  if (recompute) g_measures->RecomputePartSizes(*axis);
}
