// The grid's frame around its panes: the scroll-bar bands with their split boxes and the box where
// the two bands meet, the split bars, the header band of a column header pane and the one-pixel lines and
// bars a drag shows. Drag feedback is drawn in PATINVERT with an 8 x 8 checkerboard, so drawing it a second
// time takes it off again.
#pragma once

#include "winmgr/grids/grid.h"

// The checkerboard's rows, alternating.
inline constexpr BYTE kCheckerRowA = 0x55;
inline constexpr BYTE kCheckerRowB = 0xAA;
// The header band's raised box is drawn only in a band at least this high (pixels); it is
// kRaisedBoxInset pixels in from the band's top and bottom.
inline constexpr int kRaisedBoxMinBand = 7;
inline constexpr int kRaisedBoxInset = 3;
// The dark grey of the band's lines and of the raised box's shadow.
inline constexpr COLORREF kFrameShadow = RGB(128, 128, 128);

// A new pattern brush of the checkerboard (the caller deletes it); null without GDI room.
HBRUSH CreateCheckerBrush();
// Inverts, with the checkerboard, a one-pixel line along the rectangle's right edge (vertical) or
// its bottom edge over its whole height or width; the rectangle is first rounded to whole device
// pixels.
void PaintResizeLine(HDC dc, const RECT& rect, BOOL vertical);

// The split bars in the grid window's pixels: the bar that parts the columns (vertical) or the rows,
// the split box in the scroll-bar band (which 0) or the bar across the panes (which 1). A split at 0
// puts the box at the band's start, a split beyond the room left by the scroll bar puts it at the
// band's far end; the bar is empty unless the split shows.
RECT GetSplitBarRect(BOOL vertical, int which, const Grid& grid);
// The split hit flags: bit 1 on the box or the bar of the vertical split, bit 2 of the horizontal one.
inline constexpr WORD kSplitHitVertical = 0x0001;
inline constexpr WORD kSplitHitHorizontal = 0x0002;
WORD GetSplitBarHits(const Grid& grid, POINT point);
// While a split bar is dragged: the vertical bar at the point's x (flag 1) and the horizontal bar at
// its y (flag 2), a split box wide, in the checkerboard.
void PaintGridPatternFeedback(HDC dc, POINT point, WORD flags, const Grid& grid);

// The grid's frame: nothing when it shows no scroll bars or paints directly; else its scroll bars
// are brought up to date, the box between them takes the scroll-bar colour, the split boxes are
// black and a shown split bar is light grey outlined in black (light grey where two bars cross).
void DrawGridFrame(HDC dc, Grid* grid);
// A column header pane's band in the pane's own coordinates: light grey, a dark grey line at its
// bottom and, in a band kRaisedBoxMinBand pixels high or more, a raised box.
void DrawColumnHeaderBand(HDC dc, const GridPane& pane);
// The corner box: a raised light grey box (nothing while the grid paints directly or prints). 1 when
// it was drawn.
LONG PaintCornerBox(HDC dc, GridPane* box);
