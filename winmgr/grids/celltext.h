// Drawing a grid's cell texts and headings on a DC in the grid's logical units (twips on a screen):
// the cell cleared and its text aligned by its style, a heading on one line or wrapped when it is
// too wide for a cell of more than one line, then the heading's frame.
#pragma once

#include "datamgr/grids/cellsources.h"
#include "datamgr/grids/gridparts.h"
#include "wintypes.h"

// Alignment bits of a style's font flags (and of a source's answer): left, right, middle, bottom.
inline constexpr WORD kCellAlignMask = 0x3870;
inline constexpr WORD kCellAlignLeft = 0x0010;
inline constexpr WORD kCellAlignRight = 0x0040;
inline constexpr WORD kCellAlignMiddle = 0x0800;
inline constexpr WORD kCellAlignBottom = 0x1000;
// Text insets and the heading frame's first pen.
inline constexpr int kCellTextInsetPixels = 3;
inline constexpr COLORREF kHeadingFramePen = 0x00808080;

// Where the grid draws: the DC (in logical units), the DC text is measured on while the grid prints
// (null: the DC), and how many logical units a device pixel is.
struct GridTextDrawing {
  HDC dc;
  HDC reference;
  int pixel;
};

// The cell at `at`, as wide as the column item and as high as the row item: cleared in its style's
// fill and its text (from the source, for the two positions) drawn in the style's alignment, else
// the source's. `fallback` is the grid's cell style for a source that gives none.
void DrawCellText(const GridTextDrawing& drawing, POINT at, const ValueItem& row, const ValueItem& column,
                  GridCellSource* source, const VPos* rowPosition, const VPos* columnPosition,
                  const RTextStyle& fallback);
// The item's heading in the rectangle, then the rectangle's frame in the style's edge colours; the
// item's own heading style, else `fallback`.
void DrawHeadingText(const GridTextDrawing& drawing, const RECT& rect, const ValueItem& item,
                     const RTextStyle& fallback);
