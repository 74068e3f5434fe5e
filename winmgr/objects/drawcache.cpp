#include "winmgr/objects/drawcache.h"

#include "winmgr/objects/drawattributes.h"
#include "winmgr/objects/keptpens.h"

namespace {

DrawCache g_cache{};

}  // namespace

DrawCache& GetDrawCache() {
  return g_cache;
}

void ClearDrawCache(HDC drawing, HDC reference, HDC screen) {
  DrawCache& cache = g_cache;
  // The cached objects cannot go while a DC holds them: the stock ones take their place.
  if (drawing && (cache.penKnown || cache.fillKnown || cache.fontKnown)) {
    SelectObject(drawing, GetStockObject(BLACK_PEN));
    SelectObject(drawing, GetStockObject(BLACK_BRUSH));
    SelectObject(drawing, GetStockObject(SYSTEM_FONT));
  }
  if (cache.fontInReferenceDc && reference) SelectObject(reference, GetStockObject(SYSTEM_FONT));
  if (cache.fontInScreenDc && screen) SelectObject(screen, GetStockObject(SYSTEM_FONT));
  DeleteKeptPens();
  ReleaseCachedFont(cache.font);
  cache = DrawCache{};
}
