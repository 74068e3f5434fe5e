/*
 * Gives a view's body rectangle, or the bounds of all its objects, as a pixel size at the screen's
 * own resolution. The record is locked just long enough to copy the rectangle, and the conversion
 * to pixels comes last for both sources.
 */
#include "winmgr/views/servedviewmeasure.h"

#include "datamgr/documents/documentparts.h"
#include "datamgr/documents/viewrecord.h"
#include "gdi.h"
#include "winmgr/views/designselection.h"
#include "winmgr/views/viewunits.h"

namespace {

LONG ViewLengthToPixels(LONG length, int perInch) {
  // The product is formed in 64 bits because a long length times the resolution can pass 32 bits.
  // Adding half the divisor first rounds a positive length to the nearest pixel.
  const long long scaled = static_cast<long long>(length) * perInch;
  return static_cast<LONG>((scaled + kViewUnitsPerInch / 2) / kViewUnitsPerInch);
}

}  // namespace

BOOL MeasureServedView(HANDLE view, BOOL objectsOnly, SIZE* pixels) {
  ViewRecord* record = LockViewRecord(view);
  if (!record) return FALSE;
  LongRect area = record->bodyRect;
  UnlockViewRecord(view);
  if (objectsOnly) {
    // The objects are measured on the current view: this one for the while.
    DocumentParts& parts = GetDocumentParts();
    HANDLE previous = parts.CurrentView();
    parts.MakeViewCurrent(view);
    const WORD counted = GetSelectedObjectsBounds(&area, nullptr, kBoundsAllObjects);
    if (previous) parts.MakeViewCurrent(previous);
    if (counted == 0) return FALSE;
  }
  HDC screen = GetDC(nullptr);
  const int perInchX = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
  const int perInchY = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) ReleaseDC(nullptr, screen);
  pixels->cx = ViewLengthToPixels(area.right - area.left, perInchX);
  pixels->cy = ViewLengthToPixels(area.bottom - area.top, perInchY);
  return TRUE;
}
