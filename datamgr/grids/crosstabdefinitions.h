// A crosstab's definition made from the fields an assistant chose: the row and column axes (each up
// to eight levels, one field a level), a cleared cell description and the grid description over the
// two axes; and the main table such a crosstab is made over. Filling the axes with the values of the
// records, the cells' summaries and the crosstab's drawing are the crosstab grid's own.
#pragma once

#include "datamgr/grids/gridparts.h"
#include "wintypes.h"

// Grouping levels on one axis.
inline constexpr int kCrosstabLevels = RPartLayout::kSlots;
// The fields of one axis a definition takes.
inline constexpr int kCrosstabAxisFields = 4;
// Room left beside a heading's name: six average character widths.
inline constexpr int kCrosstabHeadingMarginChars = 6;

// The main table: the table (1 to 255) of the first row field that has one, else of the first such
// column field; else the current view's (0: none); else the value field's when from 1 to 255; else 1.
WORD ChooseCrosstabMainTable(const DWORD* rows, WORD rowCount, const DWORD* columns, WORD columnCount,
                             DWORD value, WORD currentViewTable);

// Fills an empty axis from two field lists: the second list first, then the first, one level a field
// while fewer than kCrosstabLevels are made, a field whose information cannot be read skipped. A level
// holds a column of the field (its name's width and six average character widths) and a summary of
// it (of the second list's fields under `function` and marked as summarising their field); with
// `totals` a level of the first list also ends with its "Total". The axis keeps its grey headings,
// the totals option, and whether it holds summarised fields. FALSE when a part could not be made
// (what was made stays in the axis).
BOOL BuildCrosstabAxis(const DWORD* first, WORD firstCount, const DWORD* second, WORD secondCount,
                       SHORT function, BOOL totals, CompositeAxisPart* axis);

// The crosstab's description: the grid description owns the column axis (part 0), the row axis
// (part 1) and the cleared cell description (part 2); the value field and its summary function.
struct CrosstabDefinition {
  GridSpec grid;
  DWORD valueField = kNoFieldId;
  SHORT function = -1;
  CompositeAxisPart* Columns() const { return static_cast<CompositeAxisPart*>(grid.parts[0]); }
  CompositeAxisPart* Rows() const { return static_cast<CompositeAxisPart*>(grid.parts[1]); }
};

// The definition over the row fields, the column fields (at most kCrosstabAxisFields of each are
// taken) and the value field summarised by the function (0 average ... 7 net present value): the
// value field is summarised along the column axis. Null without memory (nothing is left behind).
CrosstabDefinition* MakeCrosstabDefinition(const DWORD* rows, WORD rowCount, const DWORD* columns,
                                           WORD columnCount, DWORD value, SHORT function);
void DestroyCrosstabDefinition(CrosstabDefinition* definition);
