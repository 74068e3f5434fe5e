// Block transfers: BitBlt, StretchBlt and PatBlt, with any of the 256 raster operations on raster
// targets. A vector target (the PDF printer) takes copies only.
#include <algorithm>
#include <cmath>

#include "gdi_private.h"

namespace velq::gdi {
namespace {

constexpr long long kMaxSourcePixels = 1LL << 26;

bool UsesSource(DWORD rop) {
  const unsigned c = (rop >> 16) & 0xFF;
  return ((c >> 2) ^ c) & 0x33;
}

bool UsesPattern(DWORD rop) {
  const unsigned c = (rop >> 16) & 0xFF;
  return ((c >> 4) ^ c) & 0x0F;
}

DWORD Apply(DWORD rop, DWORD p, DWORD s, DWORD d) {
  switch ((rop >> 16) & 0xFF) {
    case 0xCC:
      return s;
    case 0xF0:
      return p;
    case 0x55:
      return ~d & 0xFFFFFFu;
    case 0x00:
      return 0;
    case 0xFF:
      return 0xFFFFFFu;
    default:
      return Rop3(rop, p, s, d);
  }
}

// Copies to a vector target: the source pixels scaled into the destination through cairo.
BOOL VectorBlit(DcObj* dst, int dx, int dy, int dw, int dh, const BlitSource* src, int sx, int sy, int sw,
                int sh, DWORD rop) {
  const unsigned code = (rop >> 16) & 0xFF;
  if (!src || !UsesSource(rop)) {
    Fill f = code == 0x00   ? SolidFill(dst, 0)
             : code == 0xFF ? SolidFill(dst, RGB(255, 255, 255))
                            : BrushFill(dst, dst->st.brush);
    const RECT r{std::min(dx, dx + dw), std::min(dy, dy + dh), std::max(dx, dx + dw), std::max(dy, dy + dh)};
    PaintRects(dst, {r}, f, R2_COPYPEN);
    return TRUE;
  }
  const int w = std::abs(sw), h = std::abs(sh);
  const int x0 = std::min(sx, sx + sw), y0 = std::min(sy, sy + sh);
  cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  cairo_surface_flush(src->surface);
  cairo_surface_flush(img);
  const DWORD fg = Pixel(dst, dst->st.text), bg = Pixel(dst, dst->st.bk);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const POINT p{x0 + x, y0 + y};
      DWORD v = PtInRect(&src->valid, p) ? Row(src->surface, p.y)[p.x] & 0xFFFFFFu : 0xFFFFFFu;
      if (src->mono) v = v ? bg : fg;
      if (code == 0x33) v = ~v & 0xFFFFFFu;
      Row(img, y)[x] = v;
    }
  cairo_surface_mark_dirty(img);
  cairo_t* cr = Cairo(dst);
  cairo_save(cr);
  cairo_translate(cr, dx, dy);
  cairo_scale(cr, double(dw) / sw, double(dh) / sh);
  cairo_translate(cr, sw < 0 ? w : 0, sh < 0 ? h : 0);
  cairo_set_source_surface(cr, img, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_surface_destroy(img);
  return TRUE;
}

}  // namespace

BOOL Blit(DcObj* dst, int dx, int dy, int dw, int dh, const BlitSource* src, int sx, int sy, int sw, int sh,
          DWORD rop) {
  if (dw == 0 || dh == 0) return TRUE;
  if (UsesSource(rop) && (!src || sw == 0 || sh == 0)) return FALSE;
  // No source is larger than the largest bitmap; a bigger rectangle is bad input, not work to do.
  if (UsesSource(rop) && static_cast<long long>(std::abs(sw)) * std::abs(sh) > kMaxSourcePixels) return FALSE;
  if (!IsRaster(dst)) return VectorBlit(dst, dx, dy, dw, dh, src, sx, sy, sw, sh, rop);
  const bool useSrc = UsesSource(rop) && src;
  // Destination pixels, normalised; a mirrored side counts from the other edge.
  const RECT d{std::min(dx, dx + dw), std::min(dy, dy + dh), std::max(dx, dx + dw), std::max(dy, dy + dh)};
  const bool flipX = (dw < 0) != (sw < 0), flipY = (dh < 0) != (sh < 0);
  const int adw = std::abs(dw), adh = std::abs(dh), asw = std::abs(sw), ash = std::abs(sh);
  const int sx0 = std::min(sx, sx + sw), sy0 = std::min(sy, sy + sh);
  // The source is read before anything is written, so overlapping transfers (scrolling) work.
  std::vector<DWORD> srcPix;
  if (useSrc) {
    cairo_surface_flush(src->surface);
    srcPix.resize(static_cast<size_t>(asw) * ash, 0xFF000000u);  // top byte set: outside the source
    for (int y = 0; y < ash; ++y)
      for (int x = 0; x < asw; ++x) {
        const POINT p{sx0 + x, sy0 + y};
        if (PtInRect(&src->valid, p))
          srcPix[static_cast<size_t>(y) * asw + x] = Row(src->surface, p.y)[p.x] & 0xFFFFFFu;
      }
  }
  const bool dstMono = dst->bpp == 1;
  const DWORD fg = Pixel(dst, dst->st.text), bg = Pixel(dst, dst->st.bk);
  const Fill pat = UsesPattern(rop) ? BrushFill(dst, dst->st.brush) : Fill{};
  // Shrinking merges the source pixels that meet in one destination pixel as the stretch mode says:
  // AND (keeps black), OR (keeps white), or their average; COLORONCOLOR just drops them.
  const int mode = dst->st.stretchMode;
  const bool merge = useSrc && mode != COLORONCOLOR && (asw > adw || ash > adh);
  auto at = [&](int ix, int iy) {
    if (flipX) ix = asw - 1 - ix;
    if (flipY) iy = ash - 1 - iy;
    return srcPix[static_cast<size_t>(iy) * asw + ix];
  };
  auto sample = [&](int x, int y) -> DWORD {
    const int ix0 = static_cast<int>((static_cast<long long>(x - d.left) * asw) / adw);
    const int iy0 = static_cast<int>((static_cast<long long>(y - d.top) * ash) / adh);
    if (!merge) return at(ix0, iy0);
    const int ix1 = std::max(ix0 + 1, static_cast<int>((static_cast<long long>(x - d.left + 1) * asw) / adw));
    const int iy1 = std::max(iy0 + 1, static_cast<int>((static_cast<long long>(y - d.top + 1) * ash) / adh));
    DWORD acc = mode == BLACKONWHITE ? 0xFFFFFFu : 0;
    unsigned long r = 0, g = 0, b = 0, n = 0;
    for (int iy = iy0; iy < iy1; ++iy)
      for (int ix = ix0; ix < ix1; ++ix) {
        const DWORD v = at(ix, iy);
        if (v >> 24) continue;
        ++n;
        if (mode == BLACKONWHITE) acc &= v;
        if (mode == WHITEONBLACK) acc |= v;
        r += (v >> 16) & 0xFF;
        g += (v >> 8) & 0xFF;
        b += v & 0xFF;
      }
    if (n == 0) return 0xFF000000u;
    if (mode == HALFTONE) return static_cast<DWORD>(((r / n) << 16) | ((g / n) << 8) | (b / n));
    return acc;
  };
  ForEachPixel(dst, Region::FromRect(d), [&](int x, int y, DWORD& v) {
    DWORD s = 0;
    if (useSrc) {
      s = sample(x, y);
      if (s >> 24) return;
      if (src->mono && !dstMono) {
        s = s ? bg : fg;
      } else if (!src->mono && dstMono) {
        s = s == src->bk ? 0xFFFFFFu : 0;
      }
    }
    const DWORD p = pat.none ? 0 : pat.At(x, y) & 0xFFFFFFu;
    v = Apply(rop, p, s, v);
  });
  return TRUE;
}

namespace {

bool SourceOf(DcObj* dc, BlitSource& out) {
  if (!dc || !IsRaster(dc)) return false;
  out.surface = dc->surface;
  out.mono = dc->bpp == 1;
  out.bk = Pixel(dc, dc->st.bk);
  if (dc->bpp != 1) out.bk &= 0xFFFFFFu;
  // What the source context may read: its own visible area (the window's part of the surface).
  const RECT box = dc->vis.Box();
  out.valid = RECT{box.left + dc->ox, box.top + dc->oy, box.right + dc->ox, box.bottom + dc->oy};
  const RECT whole{0, 0, cairo_image_surface_get_width(dc->surface),
                   cairo_image_surface_get_height(dc->surface)};
  IntersectRect(&out.valid, &out.valid, &whole);
  return true;
}

}  // namespace
}  // namespace velq::gdi

using namespace velq::gdi;

BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int wSrc, int hSrc,
                DWORD rop) {
  if (IsMetaDc(dst)) {
    if (!UsesSource(rop)) return MetaRecordBlit(dst, x, y, width, height, nullptr, 0, 0, 0, 0, rop);
    DcObj* sdc = GetDc(src);
    BlitSource s;
    if (!SourceOf(sdc, s)) return FALSE;
    const POINT sa = ToDevice(sdc, xSrc, ySrc), sb = ToDevice(sdc, xSrc + wSrc, ySrc + hSrc);
    return MetaRecordBlit(dst, x, y, width, height, &s, sa.x + sdc->ox, sa.y + sdc->oy, sb.x - sa.x,
                          sb.y - sa.y, rop);
  }
  DcObj* d = GetDrawDc(dst);
  if (!d) return FALSE;
  const POINT a = ToDevice(d, x, y), b = ToDevice(d, x + width, y + height);
  BlitSource s;
  if (UsesSource(rop)) {
    DcObj* sdc = GetDc(src);
    if (!SourceOf(sdc, s)) return FALSE;
    const POINT sa = ToDevice(sdc, xSrc, ySrc), sb = ToDevice(sdc, xSrc + wSrc, ySrc + hSrc);
    return Blit(d, a.x, a.y, b.x - a.x, b.y - a.y, &s, sa.x + sdc->ox, sa.y + sdc->oy, sb.x - sa.x,
                sb.y - sa.y, rop);
  }
  return Blit(d, a.x, a.y, b.x - a.x, b.y - a.y, nullptr, 0, 0, 0, 0, rop);
}

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop) {
  return StretchBlt(dst, x, y, width, height, src, xSrc, ySrc, width, height, rop);
}

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
  if (UsesSource(rop)) return FALSE;
  if (MetaRecordBlit(hdc, x, y, width, height, nullptr, 0, 0, 0, 0, rop)) return TRUE;
  DcObj* dc = GetDrawDc(hdc);
  if (!dc) return FALSE;
  if (rop == PATCOPY) {
    const RECT r = ToDeviceRect(dc, x, y, x + width, y + height);
    PaintRects(dc, {r}, BrushFill(dc, dc->st.brush), R2_COPYPEN);
    return TRUE;
  }
  return StretchBlt(hdc, x, y, width, height, nullptr, 0, 0, 0, 0, rop);
}
