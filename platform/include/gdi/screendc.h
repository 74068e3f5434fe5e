// Whether a surface context can serve again as a new one: the window layer keeps a screen context
// given back untouched for the next that is asked for.
#pragma once

#include <cairo.h>

#include "wintypes.h"

// TRUE when the context is as CreateSurfaceDC(surface, 0, 0, nullptr) makes one now: nothing
// selected into it or set on it, no state saved, never drawn on, its clip the whole surface.
BOOL SurfaceDCIsAsMade(HDC hdc, cairo_surface_t* surface);
