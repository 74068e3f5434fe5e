// Hooks for tests of the drawing layer's callers: how many pens, brushes and fonts have been made,
// so that a painter can be shown to make none when it repaints, and a font request made to fail, so
// that the callers' way out of a failed font can be run, and transparent blitting switched off, so
// that a caller's masked road can be run on a screen or memory context.
#pragma once

#include "wintypes.h"

struct GdiCreationCounts {
  LONG pens;
  LONG brushes;
  LONG fonts;
};
// The pens, brushes and fonts made since the last reset (those that failed not counted).
GdiCreationCounts GdiGetCreationCounts();
void GdiResetCreationCounts();
// The next `count` calls of CreateFontIndirect (and CreateFont) answer no font; 0 ends it.
void GdiFailNextFontCreations(int count);
// Screens and memory contexts report C1_TRANSPARENT in CAPS1 while this is on (the default).
void GdiSetTransparentBlitting(BOOL enabled);
