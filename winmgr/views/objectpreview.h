// One view object drawn centred in a rectangle of another window's DC at 100 %, as the style
// dialogs show their sample: the current view's scale, DCs, draw cache and origin are lent to the
// DC for the drawing and given back after it.
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "gdi.h"
#include "wintypes.h"

// Paints the object (of the current view; it need not be in the view's table) in the rectangle of
// the DC, clipped to it and centred in it where it is smaller. Nothing without a current view.
void PaintObjectPreview(ViewObjectEntry* object, const RECT& rect, HDC dc);
