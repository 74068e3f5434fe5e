// The imaging kit: reads raster pictures from memory through picture format filter libraries
// (IMG*.DIL, see filterentry.h) and draws, prints and hands out their pixels. The program names a
// picture's format by its file extension; a format no loaded filter serves, or data its filter
// cannot read, gives no image (0) and nothing is shown.
//
// A decoded picture is kept in a bounded cache keyed by its bytes and extension, so a picture drawn
// again, from the same block or a copy of it, is not decoded again.
#pragma once

#include "gdi.h"
#include "kernel/memory.h"
#include "platform/components/imaging/filterentry.h"
#include "wintypes.h"

struct ImgImage;
using HIMAGE = ImgImage*;

inline constexpr WORD kImgColour = 0x0001;  // ImgInfo flags: a colour picture (every picture here)

struct ImgInfo {
  const BITMAPINFO* bitmapInfo;  // a 32-bit top-down DIB header; the image's while it is open
  WORD flags;
  DWORD width;
  DWORD height;
};

// ---- Filters ----
// The most extensions the kit registers; a filter past them adds nothing.
inline constexpr int kImgMaxFilters = 20;

// Loads one filter library by its full path and registers its extensions (an extension already
// served keeps its first filter); the number registered, 0 when the file is not a filter library.
int ImgAddFilterLibrary(LPCSTR path);
// Loads every file of the folder named IMG*.DIL (without regard to case) whose name is not yet
// loaded from an earlier folder; the number of libraries that registered an extension.
int ImgLoadFilterFolder(LPCSTR folder);
// Unloads every filter (images still open keep their pixels).
void ImgUnloadFilters();
int ImgFilterCount();
// The index-th registered extension, its description and its library's path (each buffer may be
// null); FALSE past the last.
BOOL ImgGetFilter(int index, LPSTR extension, int extensionSize, LPSTR description, int descriptionSize,
                  LPSTR path, int pathSize);
// The entry lookup of the library behind the index-th registered extension, null past the last: for
// callers that call a filter's entries by their numbers (filterentry.h).
ImgFilterLookupProc ImgGetFilterLookup(int index);
// Whether a filter serves the extension (without regard to case, with or without its dot).
BOOL ImgServesExtension(LPCSTR extension);

// ---- Images ----
// Opens the picture held in size bytes at data, of the format of extension; name is only for the
// caller's messages. 0 when no filter serves the extension or the data cannot be read.
HIMAGE ImgOpenMemory(const BYTE* data, DWORD size, LPCSTR name, LPCSTR extension);
BOOL ImgGetInfo(HIMAGE image, ImgInfo* info);
// Draws the source rectangle of the image (null: all of it) stretched into dst, in the DC's logical
// units.
BOOL ImgDraw(HIMAGE image, HDC hdc, const RECT* dst, const RECT* src);
// The same on a printer's DC.
BOOL ImgPrint(HIMAGE image, HDC hdc, const RECT* dst, const RECT* src);
// The pixels of the source rectangle (null: all of it, the rows ImgInfo's header describes) as a
// moveable block of 32-bit top-down rows; 0 for a rectangle outside the image or short memory.
HGLOBAL ImgGetDIB(HIMAGE image, const RECT* src);
void ImgClose(HIMAGE image);

// For tests and benchmarks: the number of decodes so far, and emptying the cache.
long ImgDecodeCount();
void ImgFlushCache();
