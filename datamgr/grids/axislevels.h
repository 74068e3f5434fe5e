// Measuring a nested axis again, level by level: the column widths or row heights of its items. The
// measuring itself needs the item's text style on the reference device context, which the design
// side owns; it registers how at start-up. Until it does no item is measured.
#pragma once

#include "datamgr/grids/gridparts.h"
#include "wintypes.h"

class LevelItemMeasures {
 public:
  virtual ~LevelItemMeasures() = default;
  // The part's text style goes into the reference device context before its items are measured
  // again.
  virtual void SelectPartStyle(DocPartBase& /*part*/) {}
  // Measures one item of a level (its width when column is 1, its height when 0): the pane format's
  // level number, the item's index among the format's field ids (0 for an item that shows no field)
  // and the axis level (from 1).
  virtual void MeasureLevelItem(DocPartBase& /*part*/, WORD /*formatLevel*/, WORD /*index*/, WORD /*level*/,
                                WORD /*recompute*/, WORD /*column*/, ValueItem& /*item*/) {}
  // The sizes the part derives from its items, after they were measured again.
  virtual void RecomputePartSizes(DocPartBase& /*part*/) {}
};

// Installs the design side's measuring (null: none again); answers the previous one, null for none.
LevelItemMeasures* SetLevelItemMeasures(LevelItemMeasures* measures);

// Measures every item of every level of the part again, from its deepest level up: the field items
// are numbered from where the first of them stands among the first pane format's field ids. With
// recompute the part's style is selected first and its derived sizes recomputed after. A part of
// one level (a plain axis) or a null part measures nothing.
void MeasureAxisLevels(RValueListItem* const* formats, WORD recompute, WORD column, DocPartBase* part);
