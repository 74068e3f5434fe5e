// The attributes of a grid's selected headings and cells, gathered for the properties panel and
// changed from it. Gathering merges each selected item's style into one result: the first merge
// copies, a later one keeps a value only when it is equal and marks it mixed (0) otherwise; the
// display format becomes 0 when the formats differ, and one bit per field type (1 << type, types up
// to 6) collects the types of the fields selected.
#pragma once

#include "datamgr/grids/gridparts.h"
#include "wintypes.h"

struct Grid;

// The change record's flag word.
inline constexpr WORD kCellChangeFirstMerge = 0x0001;
inline constexpr WORD kCellChangeHeadings = 0x0002;
inline constexpr WORD kCellChangeCells = 0x0004;
inline constexpr WORD kCellChangeFont = 0x0008;
inline constexpr WORD kCellChangeTextColour = 0x0010;
inline constexpr WORD kCellChangeFillAndLine = 0x0020;
inline constexpr WORD kCellChangeFurtherColour = 0x0040;
inline constexpr WORD kCellChangeFormat = 0x1000;
// The effect bits of a font a change carries, and its alignment bits.
inline constexpr WORD kCellChangeEffectBits = 0x0002 | 0x0004 | 0x0008;
inline constexpr WORD kCellChangeAlignmentBits = 0x0070;
// A colour of 0 with this high word means none, stored as kNoCellColour.
inline constexpr WORD kNoColourHighWord = 0xFF00;
inline constexpr DWORD kNoCellColour = 0xFF000000;

struct CellAttributeChange {
  WORD flags;
  FontSpec font;
  BOOL withAlignment;  // the font's alignment bits change too
  DWORD textColour;
  DWORD fillColour;
  DWORD lineColour;
  DWORD furtherColour;
  WORD displayFormat;
};

// What the selection's attributes are: the heading and cell fonts, the merged attributes, the
// border sides (the low four bits of the style's flag word), the display format (0 mixed) and the
// field types.
struct SelectionAttributes {
  FontSpec fonts[2];
  DrawAttributes attributes;
  WORD borderSides;
  WORD displayFormat;
  WORD fieldTypes;
  BOOL gathered;  // FALSE when nothing is selected or the grid lacks a part
};

SelectionAttributes GetSelectionAttributes(const Grid* grid);
// Applies the change to every selected item of both axes (its heading style with kCellChangeHeadings,
// its body style with kCellChangeCells, each made from its part's style when missing).
void ApplySelectionAttributes(const CellAttributeChange& change, Grid* grid);
// The attributes the change's flags pick, copied into the style.
void ApplyStyleChange(const CellAttributeChange& change, RTextStyle* style);
