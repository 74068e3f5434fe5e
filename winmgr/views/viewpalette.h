// The view windows' palette and the program's colour table, which the first view window made installs
// in the frame's window data (winmgr/program/programglobals.h) and the frame frees when it goes.
//
// The palette is made of the colour map, RCDATA "COLORMAP": a 16-bit version, a 16-bit entry count,
// then per entry three 16-bit words whose low bytes are red, green and blue. The colour table is a copy
// of RCDATA 26992: a 16-bit count, then that many 32-bit colours (0xFF000000 "no colour", the rest
// palette-relative 0x02BBGGRR colours of the map). Both are little-endian.
#pragma once

#include "gdi.h"
#include "wintypes.h"

// A colour table block: the count word, then the colours right behind it (unaligned, little-endian),
// 2 + 4 x count bytes in all from the default pool. Read it through the accessors below.
struct ColourTable;

// The most colours a table is given; a resource claiming more gives its first kColourTableCapacity.
inline constexpr WORD kColourTableCapacity = 272;

// The number "Internal Error. (%d)" shows when a colour resource is missing or damaged.
inline constexpr int kColourMapUnusable = 1;
inline constexpr int kColourTableUnusable = 2;

// The instance's colour map as a logical palette (version 0x300, flags 0); 0 when the resource is
// missing, claims more entries than it holds or none, or the palette cannot be made. Shows nothing.
HPALETTE LoadColorPalette(HINSTANCE instance);

// The program's colour table (ProgramInstance); the two arguments are not used. Null when the
// resource is missing or shorter than its count word (after "Internal Error. (%d)" with the stop
// icon) or without memory (after the memory message). A resource holding fewer whole colours than
// its count claims gives the colours it holds.
ColourTable* LoadColourTable(HDC dc, HPALETTE palette);
// The same from the given instance's resources.
ColourTable* LoadColourTableFrom(HINSTANCE instance);
// Null is ignored.
void FreeColourTable(ColourTable* table);

// 0 for a null table.
WORD GetColourTableCount(const ColourTable* table);
// The index-th colour; 0xFF000000 ("no colour") for a null table or an index not below the count.
COLORREF GetColourTableColour(const ColourTable* table, WORD index);

// The frame's palette and colour table, made from the instance's resources once: when the frame's
// palette slot is already set, TRUE at once. Otherwise makes the palette, selects and realises it in
// dc and stores it in the palette slot, and stores the colour table in its slot (a table already
// there is kept). When either resource is unusable "Internal Error. (%d)" is shown once and the answer
// is FALSE with nothing kept: neither slot changes, dc keeps its palette and a palette made before the
// table failed is deleted, so that the next view window tries again from the start.
BOOL InstallFramePalette(HWND frame, HDC dc, HINSTANCE instance);
// Deletes the frame's palette and frees its colour table, clearing both slots (the frame going).
void ReleaseFramePalette(HWND frame);
