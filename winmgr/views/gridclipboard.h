// A worksheet's or crosstab's data for the clipboard: its selected block (everything when nothing is
// selected) as text, tabs after the cells and CR LF after the lines, or as a metafile picture. Both
// are made by painting the grid once with its text output on, once into a metafile, and the grid is
// put back as it was: its first visible items, its selections, its painting.
#pragma once

#include "gdi.h"
#include "winmgr/grids/grid.h"
#include "wintypes.h"

// The window extent a grid picture is recorded with before its size is known.
inline constexpr int kGridPictureWindowWidth = 12000;
inline constexpr int kGridPictureWindowHeight = 10000;
// The metafile record that sets the window extent.
inline constexpr WORD kSetWindowExtRecord = 0x020C;

// The grid's data in the clipboard format: CF_TEXT (a NUL-ended text) or CF_METAFILEPICT (a picture
// block in 0.01 mm with positive extents); the handle is the caller's (the clipboard's). 0 for any
// other format, or when the memory or the metafile cannot be had.
HANDLE RenderGridData(UINT format, Grid* grid);
// Paints the grid's cell selection (the whole grid without one) with its column headings, and a
// crosstab's row headings, on the DC; with an extent, its size in the grid's pixels is stored there.
// FALSE when the whole grid's ends could not be had (no memory): nothing is painted then.
BOOL RenderGrid(HDC dc, SIZE* extent, Grid* grid);
// A crosstab's selected block written as text to the grid's output (a tab after every cell, CR LF
// after every row). A crosstab's cells are not built, so nothing is written: FALSE, and the caller
// writes what the panes show instead.
BOOL WriteCrosstabText(const ItemRange& block, Grid* grid);
// The grid's text output: a new buffer and kGridWritesCellText set (a text still being written is
// dropped first); the end hands over the text written (null when no memory was had for all of it)
// and clears the flag. The text is the caller's: the grid keeps nothing of it.
void BeginGridText(Grid* grid);
HGLOBAL EndGridText(Grid* grid);
// A text written by the grid's cells: appended to the output while one is open (TRUE), else FALSE.
BOOL AppendGridText(LPCSTR text);
// A painter that could not write all it should (no memory for a position): the open text is not
// handed over.
void NoteGridTextIncomplete();
// Sets or clears the grid's kGridUsesReferenceDC flag.
void SetGridRefDCFlag(BOOL on, Grid* grid);
// The metafile walk's step that writes the point (a POINT*, as data) into the first window extent
// record (y first, as the record holds them) and stops there (0); every other record answers 1.
int PatchMetafileExtentCallback(HDC dc, HANDLETABLE* table, METARECORD* record, int handles, LPARAM data);
