// What the view windows offer a grid shown in a form (and any grid of a view): a style change given
// to its selected lines or to its cells, its owner told of what changed, its record positions moved
// on when the record they stood on was replaced, and the style painter's answer on a header line.
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "winmgr/grids/grid.h"

// What a style change holds (ApplyStyleToGridSelection's answer): explicit colours; the font's face
// (flags 2), size (flags 1), style (flags 0x2000) or alignment (flags 4); flag bits; a value; and
// where it goes: the selected lines, or the cells without a selection.
inline constexpr WORD kGridChangeLines = 0x0002;
inline constexpr WORD kGridChangeCells = 0x0004;
inline constexpr WORD kGridChangeColours = 0x0008;
inline constexpr WORD kGridChangeFace = 0x0010;
inline constexpr WORD kGridChangeSize = 0x0020;
inline constexpr WORD kGridChangeFontStyle = 0x0040;
inline constexpr WORD kGridChangeAlignment = 0x0080;
inline constexpr WORD kGridChangeFlagBits = 0x0100;
inline constexpr WORD kGridChangeValue = 0x1000;
// The flags that say which of a given style's font members change.
inline constexpr WORD kStyleFlagSize = 0x0001;
inline constexpr WORD kStyleFlagFace = 0x0002;
inline constexpr WORD kStyleFlagAlignment = 0x0004;
inline constexpr WORD kStyleFlagFontStyle = 0x2000;
// The codes the grid's owner is told: a style change applied, the selection changed.
inline constexpr WORD kGridOwnerStyleChanged = 3;
inline constexpr WORD kGridOwnerSelectionChanged = 17;

// The two colour pairs of a style change: the text and fill colours, the line and shadow colours.
struct GridStyleColours {
  DWORD text;
  DWORD fill;
  DWORD line;
  DWORD shadow;
};

// The grid's owner's notification entry called with the code; nothing without an owner.
void NotifyGridOwner(WORD code, Grid* grid);
// The grid's owner and its entry (null entry: none).
void SetGridOwner(Grid* grid, void (*notice)(void* owner, WORD code, Grid* grid), void* owner);
// The attributes become the style's (its drawing attributes, font too).
void CopyAttributesIntoStyle(const DrawAttributes& attributes, RTextStyle* style);
// A style change for the grid's selection, only for a grid with both axes and its cells: colours
// (null none), a style's attributes (null none; flags say which font members), flag bits added to
// the styles' flags (0 none) and a value (null none). The selected items of both axes take it, or,
// with neither axis selected, the cells' style unless only flag bits or a value came; the window is
// invalidated without erasing, the panes laid out again when lines changed, and the owner told
// (kGridOwnerStyleChanged). The change's kind bits; 0, nothing changed, for a grid lacking a part.
WORD ApplyStyleToGridSelection(const GridStyleColours* colours, const DrawAttributes* style, WORD flags,
                               WORD flagBits, const DWORD* value, Grid* grid);
// After a commit replaced the record `old` by `replacement`: the record axis's own position, both
// ends of its selection and the data part's current and anchor rows that stood on `old` take the
// replacement (their places on the axis kept). How many moved.
int RetargetGridRecordItems(const BYTE* old, const BYTE* replacement, Grid* grid);
// The style painter's click on a header line (the pane's hit item): the held style goes onto the
// line's heading and, with cellsToo, its cells; the painter is then let go. 1 when applied.
LONG PaintStyleOnGridLine(BOOL cellsToo, GridPane* header);
// The style painter armed with the look of the grid's selection (its cells', else its headings'):
// 0 when a style is held already, nothing is selected or there is no current view.
int StartGridStylePainter(Grid* grid);
// A cell drag of a view's grid ended: the menus are brought up to date and the grid's owner is told
// its selection changed (kGridOwnerSelectionChanged).
void NoticeGridSelection(Grid* grid);
