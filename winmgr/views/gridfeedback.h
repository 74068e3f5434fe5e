// What a grid shows while its items are sized, moved and dropped on, and its header corner: the
// resize line over the grid, the insertion bar, a data pane's drop marker and the raised corner box
// with its arrow. Every mark but the corner is drawn inverting, so drawing it again takes it off.
#pragma once

#include "winmgr/grids/grid.h"

// The header corner's raised box and the text's place in it.
inline constexpr COLORREF kRaisedBoxOutline = RGB(128, 128, 128);
inline constexpr int kRaisedBoxTextLeft = 3;
// The insertion bar: its width and how far it starts before the edge.
inline constexpr int kInsertionBarWidth = 3;
inline constexpr int kInsertionBarLead = 2;

// A light grey box in a one-pixel grey outline, lit along its left and top edges; with a text, the
// text written transparently kRaisedBoxTextLeft pixels in from the left, its foot one pixel above
// the bottom, clipped to the box.
void DrawRaisedBox(HDC dc, const RECT& rect, LPCSTR text);
// The corner button of a header: a raised box with the menu arrow centred in it.
void PaintHeaderCorner(HDC dc, const RECT& rect);
// The corner box of a grid whose panes are laid out by the view windows: over a crosstab's nested
// headings it is the headers' corner button, over any other grid the plain corner box.
class HeaderCornerBox : public GridCornerBox {
 public:
  using GridCornerBox::GridCornerBox;
  void DrawWin(HDC dc) override;
};
// Inverts the bar that marks where moved columns (vertical) or rows go: kInsertionBarWidth wide,
// starting kInsertionBarLead before the rectangle's left (or top) edge, over its height (or width),
// the rectangle moved by the origin first.
void InvertInsertionMark(BOOL vertical, const RECT& rect, HDC dc, POINT origin);
// The rectangle whose far edge shows a column or row being sized, in the grid window's client
// coordinates (the point there too): a record-row header's own rectangle less a pixel all round;
// any other header's hit test at the point runs (its near-the-band bit kept in the pane's flags),
// and the rectangle reaches over the grid: for a column header from the point's x less the width of
// the item being sized to the point's x, from the top down to the bottom less the column header
// band; for a row header the same along y, to the right less the row header band. Empty without a grid.
void GetResizeFeedbackRect(RECT* out, POINT point, GridPane* header);
// The sizing line of a column (across) or row whose far edge is at `edge` in the header's own
// pixels, over the whole grid window's client area; the grid window's coordinates.
RECT GridResizeLineRect(BOOL across, int edge, int size, const GridPane& header);
// The drop marker's bit of a data pane's state word.
inline constexpr WORD kDropMarkerShown = 0x0001;
// A data pane's drop marker, the cell under the point (the grid window's client coordinates)
// inverted: with reset the pane only counts it hidden; otherwise nothing when it already shows as
// asked, else the drag image is hidden, the mark drawn and the image shown again.
void ShowDropMarker(BOOL reset, BOOL show, POINT point, GridPane* dataPane);
