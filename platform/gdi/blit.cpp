// Block transfers: BitBlt, StretchBlt and PatBlt, with any of the 256 raster operations on raster
// targets. A vector target (the PDF printer) takes copies only.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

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

namespace {

constexpr DWORD kOutside = 0xFF000000u;  // top byte set: a pixel outside the source's valid area

// The source rectangle's pixels, read before anything is written (so that overlapping transfers,
// scrolling, work) and already mirrored as the transfer asks: a pixel outside the source's valid
// area is kOutside.
std::vector<DWORD> ReadSource(const BlitSource* src, int sx0, int sy0, int asw, int ash, bool flipX,
                              bool flipY) {
  std::vector<DWORD> pixels(static_cast<size_t>(asw) * ash, kOutside);
  cairo_surface_flush(src->surface);
  const int left = std::max<int>(sx0, src->valid.left), right = std::min<int>(sx0 + asw, src->valid.right);
  const int top = std::max<int>(sy0, src->valid.top), bottom = std::min<int>(sy0 + ash, src->valid.bottom);
  for (int y = top; y < bottom; ++y) {
    const int iy = flipY ? ash - 1 - (y - sy0) : y - sy0;
    const DWORD* in = Row(src->surface, y);
    DWORD* out = pixels.data() + static_cast<size_t>(iy) * asw;
    if (flipX) {
      for (int x = left; x < right; ++x) out[asw - 1 - (x - sx0)] = in[x] & 0xFFFFFFu;
    } else {
      for (int x = left; x < right; ++x) out[x - sx0] = in[x] & 0xFFFFFFu;
    }
  }
  return pixels;
}

// For each destination position from `first` over `count`, the run of source positions it takes:
// [from[i], to[i]), at least one.
void MapRuns(int first, int count, int destLength, int sourceLength, std::vector<int>& from,
             std::vector<int>& to) {
  from.resize(static_cast<size_t>(count));
  to.resize(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const long long at = first + i;
    from[i] = static_cast<int>(at * sourceLength / destLength);
    to[i] = std::max(from[i] + 1, static_cast<int>((at + 1) * sourceLength / destLength));
  }
}

// One destination row's source pixels when shrinking merges them as the stretch mode says: AND
// (keeps black), OR (keeps white) or their average; kOutside where every merged pixel lies outside.
// The source rows are summed column by column first, then each destination pixel sums its columns.
class MergedRow {
 public:
  MergedRow(const std::vector<DWORD>& source, int width, int mode)
      : source_(source), width_(width), mode_(mode) {
    const auto n = static_cast<size_t>(width);
    red_.resize(n);
    green_.resize(n);
    blue_.resize(n);
    count_.resize(n);
    bits_.resize(n);
  }

  void Make(int rowFrom, int rowTo, const std::vector<int>& colFrom, const std::vector<int>& colTo,
            std::vector<DWORD>& out) {
    const DWORD start = mode_ == BLACKONWHITE ? 0xFFFFFFu : 0;
    std::fill(red_.begin(), red_.end(), 0UL);
    std::fill(green_.begin(), green_.end(), 0UL);
    std::fill(blue_.begin(), blue_.end(), 0UL);
    std::fill(count_.begin(), count_.end(), 0UL);
    std::fill(bits_.begin(), bits_.end(), start);
    const int lo = colFrom.front(), hi = colTo.back();
    for (int iy = rowFrom; iy < rowTo; ++iy) {
      const DWORD* row = source_.data() + static_cast<size_t>(iy) * width_;
      for (int ix = lo; ix < hi; ++ix) {
        const DWORD v = row[ix];
        if (v >> 24) continue;
        ++count_[ix];
        if (mode_ == BLACKONWHITE) bits_[ix] &= v;
        if (mode_ == WHITEONBLACK) bits_[ix] |= v;
        red_[ix] += (v >> 16) & 0xFF;
        green_[ix] += (v >> 8) & 0xFF;
        blue_[ix] += v & 0xFF;
      }
    }
    out.resize(colFrom.size());
    for (size_t i = 0; i < colFrom.size(); ++i) {
      unsigned long r = 0, g = 0, b = 0, n = 0;
      DWORD bits = start;
      for (int ix = colFrom[i]; ix < colTo[i]; ++ix) {
        n += count_[ix];
        r += red_[ix];
        g += green_[ix];
        b += blue_[ix];
        if (mode_ == BLACKONWHITE) bits &= bits_[ix];
        if (mode_ == WHITEONBLACK) bits |= bits_[ix];
      }
      if (n == 0) {
        out[i] = kOutside;
      } else if (mode_ == HALFTONE) {
        out[i] = static_cast<DWORD>(((r / n) << 16) | ((g / n) << 8) | (b / n));
      } else {
        out[i] = bits;
      }
    }
  }

 private:
  const std::vector<DWORD>& source_;
  int width_;
  int mode_;
  std::vector<unsigned long> red_, green_, blue_, count_;
  std::vector<DWORD> bits_;
};

// A plain copy at the same size from another surface of the same pixel format, its whole source
// inside what may be read: row by row as it stands. False when the transfer is not of that kind.
bool StraightCopy(DcObj* dst, const RECT& d, bool mirrored, const BlitSource* src, int sx, int sy, int sw,
                  int sh, DWORD rop, const RECT& bounds, const Region& clip) {
  cairo_surface_t* s = dst->surface;
  if (((rop >> 16) & 0xFF) != 0xCC || mirrored || sw <= 0 || sh <= 0 || sw != d.right - d.left ||
      sh != d.bottom - d.top || src->surface == s || src->mono != (dst->bpp == 1) ||
      cairo_image_surface_get_format(s) != CAIRO_FORMAT_RGB24 ||
      cairo_image_surface_get_format(src->surface) != CAIRO_FORMAT_RGB24 || sx < src->valid.left ||
      sy < src->valid.top || sx + sw > src->valid.right || sy + sh > src->valid.bottom)
    return false;
  // A monochrome pair copies as it is too: both hold only black and white.
  cairo_surface_flush(src->surface);
  cairo_surface_flush(s);
  RECT dirty{0, 0, 0, 0};
  for (const RECT& c : clip.Rects()) {
    RECT r;
    if (!IntersectRect(&r, &c, &bounds)) continue;
    UnionRect(&dirty, &dirty, &r);
    const auto bytes = static_cast<size_t>(r.right - r.left) * sizeof(DWORD);
    for (int y = r.top; y < r.bottom; ++y)
      std::memcpy(Row(s, y + dst->oy) + dst->ox + r.left,
                  Row(src->surface, sy + (y - d.top)) + sx + (r.left - d.left), bytes);
  }
  if (!IsRectEmpty(&dirty))
    cairo_surface_mark_dirty_rectangle(s, dirty.left + dst->ox, dirty.top + dst->oy, dirty.right - dirty.left,
                                       dirty.bottom - dirty.top);
  return true;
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
  // Only the part of the destination inside the clip is worked out.
  const Region& clip = EffectiveClip(dst);
  RECT bounds{0, 0, 0, 0};
  for (const RECT& c : clip.Rects()) {
    RECT r;
    if (IntersectRect(&r, &c, &d)) UnionRect(&bounds, &bounds, &r);
  }
  if (IsRectEmpty(&bounds)) return TRUE;
  // NEWTRANSPARENT leaves out the colour source's pixels of the destination's background colour.
  const bool keyed = useSrc && dst->st.bkMode == NEWTRANSPARENT && !src->mono && dst->bpp != 1;
  const DWORD key = Pixel(dst, dst->st.bk) & 0xFFFFFFu;
  if (useSrc && !keyed &&
      StraightCopy(dst, d, flipX || flipY || dw < 0 || dh < 0, src, sx, sy, sw, sh, rop, bounds, clip))
    return TRUE;
  std::vector<DWORD> srcPix;
  std::vector<int> colFrom, colTo, rowFrom, rowTo;
  if (useSrc) {
    srcPix = ReadSource(src, std::min(sx, sx + sw), std::min(sy, sy + sh), asw, ash, flipX, flipY);
    MapRuns(bounds.left - d.left, bounds.right - bounds.left, adw, asw, colFrom, colTo);
    MapRuns(bounds.top - d.top, bounds.bottom - bounds.top, adh, ash, rowFrom, rowTo);
  }
  const bool dstMono = dst->bpp == 1;
  const DWORD fg = Pixel(dst, dst->st.text), bg = Pixel(dst, dst->st.bk);
  const Fill pat = UsesPattern(rop) ? BrushFill(dst, dst->st.brush) : Fill{};
  // COLORONCOLOR just drops the source pixels that meet in one destination pixel.
  const int mode = dst->st.stretchMode;
  const bool merge = useSrc && mode != COLORONCOLOR && (asw > adw || ash > adh);
  MergedRow merger(srcPix, asw, mode);
  std::vector<DWORD> sampled;
  const bool convert = useSrc && src->mono != dstMono;
  const bool copyOnly = useSrc && !convert && ((rop >> 16) & 0xFF) == 0xCC;
  cairo_surface_t* s = dst->surface;
  cairo_surface_flush(s);
  const DWORD opaque = cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32 ? 0xFF000000u : 0;
  RECT dirty{0, 0, 0, 0};
  // The clip's rectangles run in bands from the top; each destination row's source pixels are
  // sampled once for the band's rectangles.
  int sampledRow = std::numeric_limits<int>::min();
  for (const RECT& c : clip.Rects()) {
    RECT r;
    if (!IntersectRect(&r, &c, &bounds)) continue;
    UnionRect(&dirty, &dirty, &r);
    for (int y = r.top; y < r.bottom; ++y) {
      DWORD* row = Row(s, y + dst->oy) + dst->ox;
      const DWORD* from = nullptr;
      if (useSrc) {
        const size_t ry = static_cast<size_t>(y - bounds.top);
        if (merge) {
          if (sampledRow != y) merger.Make(rowFrom[ry], rowTo[ry], colFrom, colTo, sampled);
          sampledRow = y;
          from = sampled.data() - bounds.left;
        } else {
          const DWORD* line = srcPix.data() + static_cast<size_t>(rowFrom[ry]) * asw;
          sampled.resize(colFrom.size());
          for (size_t i = 0; i < colFrom.size(); ++i) sampled[i] = line[colFrom[i]];
          from = sampled.data() - bounds.left;
        }
      }
      if (copyOnly) {
        for (int x = r.left; x < r.right; ++x)
          if (!(from[x] >> 24) && !(keyed && from[x] == key)) row[x] = opaque | from[x];
        continue;
      }
      for (int x = r.left; x < r.right; ++x) {
        DWORD v = 0;
        if (from) {
          v = from[x];
          if (v >> 24 || (keyed && v == key)) continue;
          if (convert) v = src->mono ? (v ? bg : fg) : (v == src->bk ? 0xFFFFFFu : 0);
        }
        const DWORD p = pat.none ? 0 : pat.At(x, y) & 0xFFFFFFu;
        row[x] = opaque | Apply(rop, p, v, row[x] & 0xFFFFFFu);
      }
    }
  }
  if (!IsRectEmpty(&dirty))
    cairo_surface_mark_dirty_rectangle(s, dirty.left + dst->ox, dirty.top + dst->oy, dirty.right - dirty.left,
                                       dirty.bottom - dirty.top);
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
