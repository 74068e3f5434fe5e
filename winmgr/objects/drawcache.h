// The draw cache: the pen, brush, font and pattern brush last made for the view being drawn, with
// the keys they were made for, so that objects drawn one after another with the same attributes share
// one set of drawing objects. The view windows forget it when the reference DC changes or a view goes.
#pragma once

#include "gdi.h"
#include "wintypes.h"

// A key word that matches no attributes: the next selection makes its object afresh.
inline constexpr WORD kDrawKeyUnknown = 0xFFFF;
// The font key that matches no font.
inline constexpr WORD kDrawFontKeyUnknown = 4095;

struct DrawCache {
  HPEN pen;
  HBRUSH brush;
  HFONT font;
  HBRUSH patternBrush;
  WORD lineStyleKey;
  WORD lineColourKey;
  WORD fillColourKey;
  WORD fontKey;
  WORD shadowBrushMade;
  WORD fontInReferenceDc;  // the cached font is selected into the reference DC
};

// The program's one cache.
DrawCache& GetDrawCache();
// Frees the pattern brush the cache holds (with the bitmap behind it).
void FreePatternBrush(HBRUSH brush);
