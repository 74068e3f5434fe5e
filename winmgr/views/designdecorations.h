// The designer's working aids painted in the pane in design mode, over the page and under the
// handles: the snap grid as dots, dotted frames around the panels in sight, the content below the
// layouts shaded in the application-workspace colour, and dotted lines where the view's columns
// begin. The paint of the view calls PaintDesignDecorations after the objects.
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "gdi.h"
#include "wintypes.h"

// The decorations on the drawing DC in the plain design (no data shown): the page guides unless the
// view paints as printed. The grid is
// drawn with the page's body (DrawGridDots).
void PaintDesignDecorations();
// The grid dots inside both the area (view units, its top-left the grid's origin) and the paint
// rectangle (view-DC units), one row bitmap combined into the DC per grid row; nothing when either
// spacing is below 2 device pixels.
void DrawGridDots(const LongRect& area, const RECT& paintRect);
// The dotted frames of the panels meeting the visible area (an edge one pixel outward where the panel
// runs past it, so no edge shows on a cut side), the shaded content below the layouts and right of
// the first column, and the column starts.
void DrawPageGuides();
