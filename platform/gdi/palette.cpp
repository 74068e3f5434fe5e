// Logical palettes. Every target here is true colour, so realising maps nothing and colours are used as
// given; the entries are kept for callers that read them back or select by index.
#include <climits>

#include "gdi_private.h"

using namespace velq::gdi;

// Answers null for a missing or empty description, so a palette registered here starts with at
// least one entry.
HPALETTE CreatePalette(const LOGPALETTE* lp) {
  if (!lp || lp->palNumEntries == 0) return nullptr;
  auto p = std::make_unique<PaletteObj>();
  p->entries.assign(lp->palPalEntry, lp->palPalEntry + lp->palNumEntries);
  return static_cast<HPALETTE>(Register(std::move(p)));
}

HPALETTE SelectPalette(HDC hdc, HPALETTE pal, BOOL /*forceBackground*/) {
  DcObj* dc = GetDc(hdc);
  auto* p = Get<PaletteObj>(pal, Kind::Palette);
  if (!dc || !p || p->deletePending) return nullptr;
  HPALETTE old = dc->st.palette;
  dc->st.palette = pal;
  // Retaining the new palette before releasing the old one means that reselecting the current
  // palette never lets go of it first.
  Retain(pal);
  Release(old);
  return old ? old : static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
}

UINT RealizePalette(HDC hdc) {
  return GetDc(hdc) ? 0 : GDI_ERROR;
}

// A null buffer asks for the entry count; otherwise the copy stops at the palette's end, so start
// 250 and count 10 on 256 entries gives 6.
UINT GetPaletteEntries(HPALETTE pal, UINT start, UINT count, PALETTEENTRY* entries) {
  auto* p = Get<PaletteObj>(pal, Kind::Palette);
  if (!p) return 0;
  const UINT n = static_cast<UINT>(p->entries.size());
  if (!entries) return n;
  UINT i = 0;
  for (; i < count && start + i < n; ++i) entries[i] = p->entries[start + i];
  return i;
}

UINT SetPaletteEntries(HPALETTE pal, UINT start, UINT count, const PALETTEENTRY* entries) {
  auto* p = Get<PaletteObj>(pal, Kind::Palette);
  if (!p || !entries) return 0;
  UINT i = 0;
  for (; i < count && start + i < p->entries.size(); ++i) p->entries[start + i] = entries[i];
  return i;
}

// Compares squared RGB distances. The strict test keeps the lowest index on a tie: red 10 lies 100
// from both red 0 and red 20, and the earlier entry wins.
UINT GetNearestPaletteIndex(HPALETTE pal, COLORREF color) {
  auto* p = Get<PaletteObj>(pal, Kind::Palette);
  if (!p) return CLR_INVALID;
  UINT best = 0;
  long bestD = LONG_MAX;
  for (UINT i = 0; i < p->entries.size(); ++i) {
    const long dr = p->entries[i].peRed - GetRValue(color), dg = p->entries[i].peGreen - GetGValue(color),
               db = p->entries[i].peBlue - GetBValue(color);
    const long d = dr * dr + dg * dg + db * db;
    if (d < bestD) {
      bestD = d;
      best = i;
    }
  }
  return best;
}

// The trip through Pixel() turns a palette index into its colour, and any colour into black or
// white on a one-bit context.
COLORREF GetNearestColor(HDC hdc, COLORREF color) {
  DcObj* dc = GetDc(hdc);
  return dc ? PixelToColor(Pixel(dc, color)) : CLR_INVALID;
}
