// The drawing interface the program is written against: device contexts, pens, brushes, fonts,
// bitmaps, regions and mapping modes, drawn with cairo underneath.
//
// Every object is reached through a handle that is checked against the table of live objects, so a
// stale or made-up handle answers failure instead of crashing. The layer is single-threaded, like the
// message loop that drives it.
#pragma once

#include <cairo.h>

#include "wintypes.h"

VELQ_DECLARE_HANDLE(HPEN);
VELQ_DECLARE_HANDLE(HBRUSH);
VELQ_DECLARE_HANDLE(HFONT);
VELQ_DECLARE_HANDLE(HRGN);
VELQ_DECLARE_HANDLE(HPALETTE);
VELQ_DECLARE_HANDLE(HMETAFILE);
using HGDIOBJ = void*;

#include "gdi/bitmap.h"         // IWYU pragma: export
#include "gdi/dc.h"             // IWYU pragma: export
#include "gdi/draw.h"           // IWYU pragma: export
#include "gdi/metafile.h"       // IWYU pragma: export
#include "gdi/objects.h"        // IWYU pragma: export
#include "gdi/printerdriver.h"  // IWYU pragma: export
#include "gdi/rect.h"           // IWYU pragma: export
#include "gdi/region.h"         // IWYU pragma: export
#include "gdi/text.h"           // IWYU pragma: export
