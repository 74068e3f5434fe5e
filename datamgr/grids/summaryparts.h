// The summary parts of crosstabs and charts: a part made from a template column that summarises the
// template's field under one summary kind through a private automatic field, and the "Total" part the
// assistants add.
#pragma once

#include "datamgr/grids/gridparts.h"
#include "wintypes.h"

// The column width of a total.
inline constexpr WORD kTotalPartWidth = 1080;
// The attribute bit a total's text style takes.
inline constexpr WORD kTotalStyleBit = 0x0004;

// A new part from the template (its flags, value and texts copied) with the style flags' summary bits.
// With kSummaryPartOfField it summarises the template's field: under the kind given, else SSum for a
// number field and SCount for any other, shown through a private "_AutoCalc" field made for it (a field
// that does not compile leaves the part without one). Null without memory.
RSummaryPart* ConstructSummaryPart(const TableColumn* templatePart, WORD styleFlags, SHORT kind);

// A total of the kind, titled "Total", with a copy of the style (null: none) whose attributes take
// kTotalStyleBit. Null without memory.
RSummaryPart* MakeTotalSummaryPart(SHORT kind, const RTextStyle* style);
