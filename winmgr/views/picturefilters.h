// The picture format filter libraries (IMG*.DIL) the program reads raster pictures through, and the
// shared picture palette made once they are found.
//
// Filters are looked for only in the program's own folder and then its ../lib/velquist, never in
// the current folder or along PATH: a library planted in whatever folder the user opened a
// document from would otherwise run inside the program.
#pragma once

#include "gdi.h"
#include "wintypes.h"

// Loads every filter of the two folders (a library of the same name in the second is skipped) and,
// when any was found, makes the shared palette; TRUE when at least one filter library was found.
BOOL LoadPictureFilterLibraries();
// Unloads the filters and deletes the palette.
void UnloadPictureFilterLibraries();
// The shared palette (256 entries), null before filters were found.
HPALETTE GetPicturePalette();
// For tests: the folder taken for the program's (with or without its trailing separator); null
// goes back to the program's own.
void SetPictureFilterFolderForTests(LPCSTR programFolder);
