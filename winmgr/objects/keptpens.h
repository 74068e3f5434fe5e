// The pens and solid brushes the draw cache selects, kept for reuse: a view's objects come in a few
// sets of attributes painted in turn, and a pen or brush made once for a set serves every object of
// it on every repaint. Sixteen of each are kept; the one used longest ago and not selected by the
// draw cache makes room for a new one.
#pragma once

#include "gdi.h"
#include "wintypes.h"

// A pen of the style, width and colour: a kept one, or one made and kept. Null when none can be made.
HPEN GetKeptPen(int style, int width, COLORREF colour);
// A solid brush of the colour, likewise.
HBRUSH GetKeptBrush(COLORREF colour);
// Deletes every kept pen and brush (the draw cache has put the stock ones back first).
void DeleteKeptPens();
