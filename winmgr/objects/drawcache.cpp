#include "winmgr/objects/drawcache.h"

namespace {

DrawCache g_cache{nullptr,
                  nullptr,
                  nullptr,
                  nullptr,
                  kDrawKeyUnknown,
                  kDrawKeyUnknown,
                  kDrawKeyUnknown,
                  kDrawFontKeyUnknown,
                  0,
                  0};

}  // namespace

DrawCache& GetDrawCache() {
  return g_cache;
}

void FreePatternBrush(HBRUSH brush) {
  if (brush) DeleteObject(brush);
}
