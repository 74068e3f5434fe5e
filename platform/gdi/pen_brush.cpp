// Pens and brushes, and the fills drawing makes of them for a context.
#include "gdi_private.h"

namespace velq::gdi {

// Turns a COLORREF, red in the low byte, into a surface word with blue there: RGB(255, 0, 0) is
// 0x0000FF going in and 0xFF0000 coming out. The top byte stays clear, so callers add alpha
// themselves.
DWORD Pixel(const DcObj* dc, COLORREF c) {
  if ((c >> 24) == 0x01) {  // an index into the selected palette
    auto* pal =
        Get<PaletteObj>(dc->st.palette ? dc->st.palette : GetStockObject(DEFAULT_PALETTE), Kind::Palette);
    const WORD i = static_cast<WORD>(c & 0xFFFF);
    // An index past the palette's end draws as black.
    c = (pal && i < pal->entries.size())
            ? RGB(pal->entries[i].peRed, pal->entries[i].peGreen, pal->entries[i].peBlue)
            : RGB(0, 0, 0);
  }
  DWORD p = (static_cast<DWORD>(GetRValue(c)) << 16) | (static_cast<DWORD>(GetGValue(c)) << 8) | GetBValue(c);
  if (dc->bpp == 1) {
    // The nearer of black and white by brightness.
    const int lum = GetRValue(c) * 30 + GetGValue(c) * 59 + GetBValue(c) * 11;
    // The weights add up to 100, so white scores 25500 and the threshold is half of that. Pure
    // green scores 15045 and becomes white; pure red scores 7650 and becomes black.
    p = lum >= 12750 ? 0xFFFFFFu : 0;
  }
  return p;
}

// The top byte says whether to paint: solid fills always set it, while a zero there makes the
// pixel-by-pixel painters leave the destination alone.
DWORD Fill::At(int x, int y) const {
  if (pat.empty()) return 0xFF000000u | color;
  // The remainder of a negative number is negative in C++, hence the second step: 3 left of the
  // origin with a width of 8 gives -3, then 5.
  const int px = ((x - org.x) % w + w) % w;
  const int py = ((y - org.y) % h + h) % h;
  return pat[static_cast<size_t>(py) * w + px];
}

Fill SolidFill(const DcObj* dc, COLORREF color) {
  Fill f;
  f.none = false;
  f.color = Pixel(dc, color);
  return f;
}

namespace {

bool HatchBit(int style, int x, int y) {
  switch (style) {
    case HS_HORIZONTAL:
      return y == 0;
    case HS_VERTICAL:
      return x == 0;
    case HS_FDIAGONAL:
      return x == y;
    case HS_BDIAGONAL:
      return x + y == 7;
    case HS_CROSS:
      return x == 0 || y == 0;
    case HS_DIAGCROSS:
      return x == y || x + y == 7;
    default:
      return false;
  }
}

}  // namespace

Fill BrushFill(const DcObj* dc, HBRUSH brush) {
  auto* b = Get<BrushObj>(brush, Kind::Brush);
  Fill f;
  // A bad handle and a null brush both give the default Fill, with nothing set.
  if (!b || b->lb.lbStyle == BS_NULL) return f;
  if (b->lb.lbStyle == BS_SOLID) return SolidFill(dc, b->lb.lbColor);
  f.none = false;
  f.w = f.h = 8;
  // The cell is anchored to the context's brush origin rather than to the shape, so neighbouring
  // shapes filled separately line up.
  f.org = dc->st.brushOrg;
  f.pat.resize(64);
  if (b->lb.lbStyle == BS_HATCHED) {
    const DWORD fg = 0xFF000000u | Pixel(dc, b->lb.lbColor);
    // Unless the background mode is OPAQUE, the gaps between hatch lines get a zero word, which
    // leaves what is beneath visible.
    const DWORD bg = dc->st.bkMode == OPAQUE ? 0xFF000000u | Pixel(dc, dc->st.bk) : 0;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        f.pat[y * 8 + x] = HatchBit(static_cast<int>(b->lb.lbHatch), x, y) ? fg : bg;
    return f;
  }
  // A monochrome pattern takes its colours when the fill is made, not when the brush is created:
  // set bits become the background colour, clear bits the text colour. Pattern cells are opaque
  // whatever the background mode.
  const DWORD fg = Pixel(dc, dc->st.text), bg = Pixel(dc, dc->st.bk);
  for (int i = 0; i < 64; ++i) {
    const DWORD p = b->pattern[i] & 0xFFFFFF;
    DWORD v = b->patternMono ? (p ? bg : fg) : p;
    // Pixel() expects a COLORREF, so the word is converted back before being reduced to black or
    // white.
    if (dc->bpp == 1) v = Pixel(dc, PixelToColor(v));
    f.pat[i] = 0xFF000000u | v;
  }
  return f;
}

// A small handle value stands for a system colour index plus one, so 6 yields the brush of colour
// 5. Zero and real handles pass through unchanged.
HBRUSH ResolveBrush(HBRUSH brush) {
  const auto v = reinterpret_cast<std::uintptr_t>(brush);
  return (v >= 1 && v <= COLOR_INFOBK + 1) ? GetSysColorBrush(static_cast<int>(v - 1)) : brush;
}

BrushObj* CurrentBrush(const DcObj* dc) {
  return Get<BrushObj>(dc->st.brush, Kind::Brush);
}
PenObj* CurrentPen(const DcObj* dc) {
  return Get<PenObj>(dc->st.pen, Kind::Pen);
}

}  // namespace velq::gdi

using namespace velq::gdi;

HPEN CreatePen(int style, int width, COLORREF color) {
  if (style < PS_SOLID || style > PS_INSIDEFRAME) return nullptr;
  auto p = std::make_unique<PenObj>();
  // A negative width is stored as 0.
  p->lp = LOGPEN{static_cast<UINT>(style), POINT{width < 0 ? 0 : width, 0}, color};
  return static_cast<HPEN>(Register(std::move(p)));
}

HPEN CreatePenIndirect(const LOGPEN* lp) {
  return lp ? CreatePen(static_cast<int>(lp->lopnStyle), lp->lopnWidth.x, lp->lopnColor) : nullptr;
}

HBRUSH CreateSolidBrush(COLORREF color) {
  LOGBRUSH lb{BS_SOLID, color, 0};
  return CreateBrushIndirect(&lb);
}

HBRUSH CreateHatchBrush(int style, COLORREF color) {
  LOGBRUSH lb{BS_HATCHED, color, static_cast<std::uintptr_t>(style)};
  return CreateBrushIndirect(&lb);
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  LOGBRUSH lb{BS_PATTERN, 0, reinterpret_cast<std::uintptr_t>(bitmap)};
  return CreateBrushIndirect(&lb);
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
  if (!lb) return nullptr;
  auto b = std::make_unique<BrushObj>();
  b->lb = *lb;
  switch (lb->lbStyle) {
    case BS_SOLID:
    case BS_NULL:
      break;
    case BS_HATCHED:
      // A negative style given to CreateHatchBrush has become a huge unsigned value by now, so
      // this one test refuses it too.
      if (lb->lbHatch > HS_DIAGCROSS) return nullptr;
      break;
    case BS_PATTERN: {
      BitmapObj* bm = GetBitmap(reinterpret_cast<HBITMAP>(lb->lbHatch));
      if (!bm || bm->width <= 0 || bm->height <= 0) return nullptr;
      // Drawing still pending in cairo must reach the pixels before they are read directly.
      cairo_surface_flush(bm->surface);
      b->pattern.resize(64);
      b->patternMono = bm->bpp == 1;
      // Smaller bitmaps repeat to fill the 8 x 8 cell.
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
          b->pattern[y * 8 + x] = Row(bm->surface, y % bm->height)[x % bm->width] & 0xFFFFFF;
      break;
    }
    default:
      return nullptr;
  }
  return static_cast<HBRUSH>(Register(std::move(b)));
}

// Goes through a temporary bitmap, and accepts only colour tables that hold RGB values.
HBRUSH CreateDIBPatternBrushPt(const void* packedDib, UINT usage) {
  size_t header = 0, image = 0;
  const auto* p = static_cast<const BYTE*>(packedDib);
  if (!p || usage != DIB_RGB_COLORS || !DibSizes(p, usage, &header, &image)) return nullptr;
  HBITMAP bm = CreateBitmapFromPackedDIB(p, header + image);
  if (!bm) return nullptr;
  HBRUSH b = CreatePatternBrush(bm);
  DeleteObject(bm);  // the brush keeps its own copy of the pixels
  return b;
}
