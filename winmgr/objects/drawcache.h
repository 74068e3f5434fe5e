// The draw cache: the pen, brushes and font last selected into the current view's drawing DC for an
// object's drawing attributes, with what each was made for, so that objects drawn one after another
// with the same attributes share one set of drawing objects. The view windows forget it when the
// reference DC changes, when a view is released and when a window closes (ClearDrawCache).
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "gdi.h"
#include "wintypes.h"

struct DrawCache {
  // Each "known" flag says the member beside it holds what is selected; a cleared cache knows
  // nothing, so that the next selection makes everything afresh.
  BOOL penKnown;
  HPEN pen;  // null while the stock null pen is selected; kept for reuse (keptpens.h)
  DWORD penColour;
  WORD penWidth;  // the line width it was made for (view units)
  WORD penStyle;
  WORD penScale;
  BOOL fillKnown;
  HBRUSH fillBrush;  // null while the stock null brush is selected
  DWORD fillColour;
  BOOL shadowKnown;
  HBRUSH shadowBrush;  // made but never selected by the cache; null: no shadow
  DWORD shadowColour;
  DWORD backgroundColour;
  BOOL fontKnown;
  HFONT font;  // from the font cache (GetCachedFont), released when replaced
  FontSpec fontSpec;
  WORD fontScale;
  HDC fontReferenceDc;
  BOOL fontInReferenceDc;  // the font is selected into the reference DC as well
  BOOL fontInScreenDc;     // and into the screen DC
  BOOL textColourKnown;
  DWORD textColour;
  TEXTMETRIC referenceMetrics;  // of the font on the reference DC
  TEXTMETRIC screenMetrics;     // on the screen DC (the drawing DC's when they are one)
  WORD scale;                   // the view scale of the last selection (16 without a view)
};

// The program's one cache.
DrawCache& GetDrawCache();
// Forgets everything the cache holds: the stock black pen and brush and the system font go into
// the drawing DC when the cache had selected anything there, the system font back into the
// reference and screen DCs where the cache's font was selected, the kept pens and brushes are deleted and
// the font is released to the font cache.
void ClearDrawCache(HDC drawing, HDC reference, HDC screen);
