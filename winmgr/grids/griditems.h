// The sizing and styling operations of a grid's items: format entries shared by items of one name,
// the text an item shows for each of its cells, and the sizes of a nested axis's levels made to
// agree (each level as wide as the items it holds).
#pragma once

#include "datamgr/grids/gridparts.h"
#include "winmgr/grids/grid.h"
#include "wintypes.h"

// The size of the item's named format entry (in its part; made when there is none) when the part
// lies at level 0 or 1 of its axis, else (or without a part) the item's own size; then, given the
// axis, its levels made to agree from the part's level.
void SetItemWidth(ValueItem* item, LONG width, CompositeAxisPart* axis);
// The style held by the item's named format entry, else its own cell style (null: the axis's).
const RTextStyle* GetItemCellStyle(const ValueItem& item);
// The entry (made when there is none) takes the style, deleting the one it held; FALSE when no
// entry could be had (the caller keeps the style).
BOOL SetItemCellStyle(ValueItem* item, RTextStyle* style);
// The cached extent; else the named format entry's size (0 and -1 count as none); else, in a pane
// (null: none) whose first or last item lies in the item's part, the pane's extent along its axis
// (logical units) when the part holds both, or the share the part takes from the one end it holds;
// else the item's own size. Never above kMaxFormatEntrySize, nor above the pane's extent once
// measured.
LONG GetItemExtent(const ValueItem& item, const GridPane* pane = nullptr);
// The item's text for cell `cell`: its field's name for a negative cell or while a grid shows field
// names in design, else its field's summary value for the cell; 0 for a totals or summary item
// (which show only their field's name, as cell -1 of a summary item), else 1. An item laid out by a
// summary part (kPartSummary) caches its own style (else the part's cell style) and its format
// entry's size, and its value is formatted with that style's label when it has one.
int ComposeItemText(ValueItem* item, SHORT cell);
// Makes the sizes of the axis's levels agree from the start level (with wholeAxis every level, the
// format entries' sizes set aside first, repeated while a size changes).
void DistributeItemSizes(WORD startLevel, BOOL wholeAxis, CompositeAxisPart* axis);
// Scales every item of the level so that the level sums to `size`: 0 when it already does (or
// holds nothing to scale), else 1.
int RescaleLevel(WORD level, LONG size, CompositeAxisPart* axis);
// Whether the axis has a totals item and shows it.
BOOL IsTotalsItemShown(const CompositeAxisPart& axis);

struct ViewObjectEntry;
// A view object showing the item, built in one scratch record the program shares (the next call
// destroys the one before): with `heading` a text object holding its heading text, else a field
// object of its field (a picture field's for a picture) in a rectangle of its own size (view units)
// by `height`, in its heading or cell style, else the axis's. Null for an item without a field when
// no heading is asked, without a current view, or when the kind refuses to be created.
ViewObjectEntry* MakeItemViewObject(const ValueItem& item, BOOL heading, LONG height,
                                    const RTextStyle& axisHeadingStyle, const RTextStyle& axisCellStyle);
