// The attributes the selected objects of the current view share: what the icon bars and the status
// area show of a selection in design. Each wanted attribute is taken from the first selected object
// and dropped as soon as another selected object differs in it.
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "wintypes.h"

// The attribute record, zeroed by the caller; its first members are those of a DrawAttributes block.
struct SelectionAttributes {
  DWORD lineColour;
  DWORD fillColour;
  DWORD textColour;  // not gathered
  DWORD shadowColour;
  WORD lineWidth;
  WORD lineStyle;
  FontSpec font;
  FontSpec labelFont;
  WORD lowFlags;      // the flag word's bits 0-4
  WORD highFlags;     // its bits 5-7
  WORD checkState;    // check boxes
  WORD pictureFlags;  // picture fields
  WORD listSource;    // fields: where their value list comes from
  WORD optionWord;
  WORD unused;
  LONG namedStyle;
};

// The attribute bits of the mask.
inline constexpr DWORD kCommonLineColour = 0x0001;
inline constexpr DWORD kCommonFillColour = 0x0002;
inline constexpr DWORD kCommonLineWidth = 0x0004;
inline constexpr DWORD kCommonFont = 0x0010;
inline constexpr DWORD kCommonLabelFont = 0x0020;
inline constexpr DWORD kCommonLowFlags = 0x0040;
inline constexpr DWORD kCommonHighFlags = 0x0080;
inline constexpr DWORD kCommonCheckState = 0x0100;
inline constexpr DWORD kCommonPictureFlags = 0x0200;
inline constexpr DWORD kCommonListSource = 0x0400;
inline constexpr DWORD kCommonOptionWord = 0x0800;
inline constexpr DWORD kCommonNamedStyle = 0x1000;
inline constexpr DWORD kCommonShadowColour = 0x4000;
inline constexpr DWORD kCommonLineStyle = 0x8000;
// What the frame asks for the drawing icon bar: both colours and the line width.
inline constexpr DWORD kCommonDrawingBar = kCommonLineColour | kCommonFillColour | kCommonLineWidth;

// The record filled from the selected objects of the current page (the drawing chain from its last
// entry backwards), and the wanted mask less every attribute that does not apply to one of them or in
// which they differ; a differing attribute holds -1 (colours, fonts' faces, the named style) or 0.
// Bits outside the attributes pass through. 0, with the record untouched, when nothing is selected.
DWORD GetCommonSelectionAttributes(DWORD mask, SelectionAttributes* record);
