#include "winmgr/objects/keptpens.h"

#include "winmgr/objects/drawcache.h"

namespace {

inline constexpr int kKept = 16;

struct KeptPen {
  HPEN handle;
  int style;
  int width;
  COLORREF colour;
  DWORD lastUse;
};
struct KeptBrush {
  HBRUSH handle;
  COLORREF colour;
  DWORD lastUse;
};

KeptPen g_pens[kKept];
KeptBrush g_brushes[kKept];
DWORD g_useClock = 0;

// The slot for a new object: a free one, else the one used longest ago that the draw cache does not
// hold selected (its object deleted). The cache holds at most two of either kind, so one is always
// found.
template <class Kept, class Held>
Kept* Room(Kept (&kept)[kKept], Held held) {
  Kept* oldest = nullptr;
  for (Kept& k : kept) {
    if (!k.handle) return &k;
    if (!held(k.handle) && (!oldest || k.lastUse < oldest->lastUse)) oldest = &k;
  }
  if (!oldest) oldest = &kept[0];
  DeleteObject(oldest->handle);
  *oldest = Kept{};
  return oldest;
}

}  // namespace

HPEN GetKeptPen(int style, int width, COLORREF colour) {
  for (KeptPen& k : g_pens) {
    if (k.handle && k.style == style && k.width == width && k.colour == colour) {
      k.lastUse = ++g_useClock;
      return k.handle;
    }
  }
  const DrawCache& cache = GetDrawCache();
  KeptPen* room = Room(g_pens, [&cache](HPEN pen) { return pen == cache.pen; });
  HPEN pen = CreatePen(style, width, colour);
  if (pen) *room = KeptPen{pen, style, width, colour, ++g_useClock};
  return pen;
}

HBRUSH GetKeptBrush(COLORREF colour) {
  for (KeptBrush& k : g_brushes) {
    if (k.handle && k.colour == colour) {
      k.lastUse = ++g_useClock;
      return k.handle;
    }
  }
  const DrawCache& cache = GetDrawCache();
  KeptBrush* room = Room(
      g_brushes, [&cache](HBRUSH brush) { return brush == cache.fillBrush || brush == cache.shadowBrush; });
  HBRUSH brush = CreateSolidBrush(colour);
  if (brush) *room = KeptBrush{brush, colour, ++g_useClock};
  return brush;
}

void DeleteKeptPens() {
  for (KeptPen& k : g_pens) {
    if (k.handle) DeleteObject(k.handle);
    k = KeptPen{};
  }
  for (KeptBrush& k : g_brushes) {
    if (k.handle) DeleteObject(k.handle);
    k = KeptBrush{};
  }
}
