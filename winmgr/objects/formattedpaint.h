// Painting and measuring a formatted text object through the shared text window: on screen the window
// is placed over the object, shown without redraw, updated so that it paints itself and hidden again;
// on a printer the control draws straight into the printing context.
#pragma once

#include "winmgr/objects/textfieldrefs.h"
#include "wintypes.h"

// Object flags of a paint.
inline constexpr WORD kFormattedShowsValues = 0x10;  // references show the record's values
inline constexpr WORD kFormattedPrinting = 0x20;
// Flags of a paint.
inline constexpr WORD kFormattedMeasure = 0x01;
inline constexpr WORD kFormattedMeasureInPanel = 0x02;
// A fill colour of none.
inline constexpr COLORREF kNoFillColour = 0xFF000000;

struct FormattedTextPaint {
  LPVOID block;  // the object's text block
  RECT bounds;   // the object in the context's logical units
  HDC dc;        // the view's context, or the printing context
  HWND pane;     // the view's drawing pane (on screen)
  WORD objectFlags;
  WORD flags;
  int zoomPercent;  // the view's zoom, 100 unzoomed
  COLORREF fill;
  const TextRefContext* context;
  const RECT* invalid;  // in browse, the part of the window to repaint (null: all of it)
};

// Paints or measures the text; with a measure flag *measured (when given) gets the laid-out text's
// right and bottom in logical units. 0, or -1 when there is no text window or no block.
int PaintFormattedText(const FormattedTextPaint& paint, POINT* measured);
// For each point, undoes a zoom other than 100 percent and converts device pixels into millimetres
// at the context's resolution of each axis: value times 254 over ten times its pixels
// per inch.
void PixelsToMillimetres(HDC dc, POINT* points, int count, int zoomPercent);
