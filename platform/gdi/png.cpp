// PNG snapshots of surfaces and bitmaps, for tests and the screen's snapshot command.
#include "gdi_private.h"

using namespace velq::gdi;

BOOL SaveSurfacePNG(cairo_surface_t* surface, const char* path) {
  if (!surface || !path || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return FALSE;
  cairo_surface_flush(surface);
  return cairo_surface_write_to_png(surface, path) == CAIRO_STATUS_SUCCESS;
}

BOOL SaveBitmapPNG(HBITMAP bitmap, const char* path) {
  BitmapObj* bm = GetBitmap(bitmap);
  return bm ? SaveSurfacePNG(bm->surface, path) : FALSE;
}

BOOL SaveDCBitmapPNG(HDC hdc, const char* path) {
  DcObj* dc = GetDc(hdc);
  if (!dc || !IsRaster(dc)) return FALSE;
  return SaveSurfacePNG(dc->surface, path);
}
