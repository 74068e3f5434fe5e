// The colour map's conversions between the properties panel's colour indexes (0-239 an entry of the
// map, kColorMapNone no colour) and the 32-bit colours objects and views store (palette-relative
// 0x02BBGGRR; a high word above 0x3FF, such as kNoColour, is no colour). They work on the palette
// made of RCDATA "COLORMAP" (winmgr/views/viewpalette.h: LoadColorPalette), which the panel keeps and
// which its colour-map answers (resource/styles/proppanelslots.h) hand here.
//
// Without a palette there is no map: both answer a failure value of their own, which no index or
// colour of the map can be, so that a caller never takes a missing map for white (index 0) or black
// (colour 0x02000000).
#pragma once

#include "gdi.h"
#include "wintypes.h"

// The index of no colour, and the number of entries of the map.
inline constexpr LONG kColorMapNone = -2;
inline constexpr LONG kColorMapEntries = 240;
// Answered when there is no colour map.
inline constexpr LONG kColorMapNoIndex = -1;
inline constexpr COLORREF kColorMapNoColour = CLR_INVALID;
// Colours above this carry a flag in their high byte: none of the map's entries.
inline constexpr COLORREF kHighestMapColour = 0x03FFFFFF;

// kColorMapNone for a colour above kHighestMapColour (with or without a palette); else the entry of
// the palette nearest to the colour's red, green and blue, at most 239; kColorMapNoIndex without a
// palette.
LONG NearestColorMapIndex(HPALETTE palette, COLORREF colour);
// kNoColour for kColorMapNone (with or without a palette); the palette-relative colour of an entry
// 0-239; kColorMapNoColour without a palette or for any other index.
COLORREF ColorMapEntryColour(HPALETTE palette, LONG index);
