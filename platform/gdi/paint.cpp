// Painting primitives: what a shape covers is filled through cairo when the raster operation is a plain
// copy, and pixel by pixel here for the others (cairo has no bitwise operators).
#include <pixman.h>

#include <cstdint>
#include <cstring>

#include "gdi_private.h"

namespace velq::gdi {

DWORD Rop2(int rop2, DWORD p, DWORD d) {
  const unsigned t = static_cast<unsigned>(rop2 - 1) & 15;
  DWORD r = 0;
  if (t & 1) r |= ~p & ~d;
  if (t & 2) r |= ~p & d;
  if (t & 4) r |= p & ~d;
  if (t & 8) r |= p & d;
  return r & 0xFFFFFFu;
}

DWORD Rop3(DWORD rop, DWORD p, DWORD s, DWORD d) {
  const unsigned code = (rop >> 16) & 0xFF;
  DWORD r = 0;
  for (unsigned i = 0; i < 8; ++i) {
    if (!(code & (1u << i))) continue;
    r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  }
  return r & 0xFFFFFFu;
}

namespace {

// The pixels of the rectangles (device coordinates) inside the clip, each row handed to
// apply(row, y, left, right, opaque) as the surface's own words, left to right exclusive of right;
// opaque is the alpha each pixel written must carry. A template so that the per-pixel work inlines.
template <typename ApplyRow>
void ApplyRows(DcObj* dc, const std::vector<RECT>& rects, ApplyRow apply) {
  if (!IsRaster(dc) || rects.empty()) return;
  cairo_surface_t* s = dc->surface;
  cairo_surface_flush(s);
  const DWORD opaque = cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32 ? 0xFF000000u : 0;
  RECT bounds = rects.front();
  for (const RECT& a : rects) UnionRect(&bounds, &bounds, &a);
  RECT dirty{0, 0, 0, 0};
  // The clip's rectangles run in bands from the top, so those past the rectangles end the walk.
  for (const RECT& c : EffectiveClip(dc).Rects()) {
    if (c.top >= bounds.bottom) break;
    if (c.bottom <= bounds.top || c.right <= bounds.left || c.left >= bounds.right) continue;
    for (const RECT& a : rects) {
      RECT r;
      if (!IntersectRect(&r, &a, &c)) continue;
      UnionRect(&dirty, &dirty, &r);
      for (int y = r.top; y < r.bottom; ++y) {
        DWORD* row = Row(s, y + dc->oy) + dc->ox;
        apply(row, y, r.left, r.right, opaque);
      }
    }
  }
  if (!IsRectEmpty(&dirty))
    cairo_surface_mark_dirty_rectangle(s, dirty.left + dc->ox, dirty.top + dc->oy, dirty.right - dirty.left,
                                       dirty.bottom - dirty.top);
}

// fn(x, y, pixel&) over each pixel that covered(x, y) admits.
template <typename Covered, typename Fn>
void ApplyRects(DcObj* dc, const std::vector<RECT>& rects, Covered covered, Fn fn) {
  ApplyRows(dc, rects, [&](DWORD* row, int y, int left, int right, DWORD opaque) {
    for (int x = left; x < right; ++x) {
      if (!covered(x, y)) continue;
      DWORD v = row[x] & 0xFFFFFFu;
      fn(x, y, v);
      row[x] = opaque | v;
    }
  });
}

constexpr auto kEveryPixel = [](int, int) { return true; };

// Sets the fill as the cairo source; answers the pattern to release (or null).
cairo_pattern_t* SetSource(cairo_t* cr, const Fill& f) {
  if (f.pat.empty()) {
    cairo_set_source_rgb(cr, ((f.color >> 16) & 0xFF) / 255.0, ((f.color >> 8) & 0xFF) / 255.0,
                         (f.color & 0xFF) / 255.0);
    return nullptr;
  }
  cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, f.w, f.h);
  cairo_surface_flush(img);
  for (int y = 0; y < f.h; ++y) {
    DWORD* row = Row(img, y);
    for (int x = 0; x < f.w; ++x) {
      const DWORD v = f.pat[static_cast<size_t>(y) * f.w + x];
      row[x] = (v >> 24) ? v : 0;  // alpha is all or nothing, so premultiplying changes nothing
    }
  }
  cairo_surface_mark_dirty(img);
  cairo_pattern_t* pat = cairo_pattern_create_for_surface(img);
  cairo_surface_destroy(img);
  cairo_pattern_set_extend(pat, CAIRO_EXTEND_REPEAT);
  cairo_pattern_set_filter(pat, CAIRO_FILTER_NEAREST);
  cairo_matrix_t m;
  cairo_matrix_init_translate(&m, -f.org.x, -f.org.y);
  cairo_pattern_set_matrix(pat, &m);
  cairo_set_source(cr, pat);
  return pat;
}

// A copy-like operation with a fill, or false when it needs the pixel path.
bool CopyFill(int rop2, const Fill& in, Fill& out) {
  switch (rop2) {
    case R2_COPYPEN:
      out = in;
      return true;
    case R2_BLACK:
    case R2_WHITE:
      out = Fill{};
      out.none = false;
      out.color = rop2 == R2_WHITE ? 0xFFFFFFu : 0;
      return true;
    case R2_NOTCOPYPEN:
      if (!in.pat.empty()) return false;
      out = in;
      out.color = ~in.color & 0xFFFFFFu;
      return true;
    default:
      return false;
  }
}

}  // namespace

void ForEachPixel(DcObj* dc, const Region& area, const std::function<void(int, int, DWORD&)>& fn) {
  ApplyRects(dc, area.Rects(), kEveryPixel, fn);
}

void InvertPixels(DcObj* dc, const std::vector<RECT>& rects) {
  ApplyRows(dc, rects, [](DWORD* row, int, int left, int right, DWORD opaque) {
    for (int x = left; x < right; ++x) row[x] = opaque | (~row[x] & 0xFFFFFFu);
  });
}

namespace {

// A solid copy onto an image surface goes straight into its pixels, rectangle by clip rectangle:
// cairo's fill of a path of boxes costs several times the stores themselves.
void FillSolidRects(DcObj* dc, const std::vector<RECT>& rects, DWORD colour) {
  cairo_surface_t* s = dc->surface;
  cairo_surface_flush(s);
  const DWORD pixel =
      cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32 ? 0xFF000000u | colour : colour;
  const RECT surface{-dc->ox, -dc->oy, cairo_image_surface_get_width(s) - dc->ox,
                     cairo_image_surface_get_height(s) - dc->oy};
  // pixman's fill takes the stride in 32-bit words.
  const int stride = cairo_image_surface_get_stride(s) / 4;
  RECT bounds = rects.front();
  for (const RECT& a : rects) UnionRect(&bounds, &bounds, &a);
  RECT dirty{0, 0, 0, 0};
  // The clip's rectangles run in bands from the top: those above the rectangles are passed over and
  // the walk ends below them, so that a clip of many pieces costs little per fill.
  for (const RECT& c : EffectiveClip(dc).Rects()) {
    if (c.top >= bounds.bottom) break;
    RECT within;
    if (c.bottom <= bounds.top || c.right <= bounds.left || c.left >= bounds.right ||
        !IntersectRect(&within, &c, &surface))
      continue;
    for (const RECT& a : rects) {
      RECT r;
      if (!IntersectRect(&r, &a, &within)) continue;
      UnionRect(&dirty, &dirty, &r);
      pixman_fill(reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s)), stride, 32, r.left + dc->ox,
                  r.top + dc->oy, r.right - r.left, r.bottom - r.top, pixel);
    }
  }
  if (!IsRectEmpty(&dirty))
    cairo_surface_mark_dirty_rectangle(s, dirty.left + dc->ox, dirty.top + dc->oy, dirty.right - dirty.left,
                                       dirty.bottom - dirty.top);
}

// With one colour a binary operation chooses, bit by bit, whether the result follows the destination,
// its inverse, a set bit or a clear one: two masks then serve every pixel, a loop the compiler
// vectorises where the general one asks the fill and the operation's table at each pixel (the
// inverting frames of a report's selected records are drawn this way).
void RopSolidRects(DcObj* dc, const std::vector<RECT>& rects, DWORD pen, int rop2) {
  const unsigned t = static_cast<unsigned>(rop2 - 1) & 15;
  const DWORD keep = (((t & 2) ? ~pen : 0) | ((t & 8) ? pen : 0)) & 0xFFFFFFu;
  const DWORD flip = (((t & 1) ? ~pen : 0) | ((t & 4) ? pen : 0)) & 0xFFFFFFu;
  ApplyRows(dc, rects, [keep, flip](DWORD* row, int, int left, int right, DWORD opaque) {
    // Two pixels a step in one 64-bit word: the optimised build does not vectorise this loop itself.
    const std::uint64_t keep2 = (std::uint64_t{keep} << 32) | keep;
    const std::uint64_t flip2 = (std::uint64_t{flip} << 32) | flip;
    const std::uint64_t opaque2 = (std::uint64_t{opaque} << 32) | opaque;
    int x = left;
    for (; x + 2 <= right; x += 2) {
      std::uint64_t d = 0;
      std::memcpy(&d, row + x, sizeof d);
      d = opaque2 | (d & keep2) | (~d & flip2);
      std::memcpy(row + x, &d, sizeof d);
    }
    if (x < right) row[x] = opaque | (row[x] & keep) | (~row[x] & flip);
  });
}

}  // namespace

void PaintRects(DcObj* dc, const std::vector<RECT>& rects, const Fill& fill, int rop2) {
  if (fill.none || rop2 == R2_NOP || rects.empty()) return;
  Fill f;
  if (IsRaster(dc) && CopyFill(rop2, fill, f) && f.pat.empty()) {
    FillSolidRects(dc, rects, f.color & 0xFFFFFFu);
    return;
  }
  if (CopyFill(rop2, fill, f) || !IsRaster(dc)) {
    if (!IsRaster(dc)) f = fill;
    cairo_t* cr = Cairo(dc);
    cairo_pattern_t* pat = SetSource(cr, f);
    cairo_new_path(cr);
    for (const RECT& r : rects) cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr);
    if (pat) cairo_pattern_destroy(pat);
    return;
  }
  if (fill.pat.empty()) {
    RopSolidRects(dc, rects, fill.color & 0xFFFFFFu, rop2);
    return;
  }
  ApplyRects(dc, rects, kEveryPixel, [&](int x, int y, DWORD& d) {
    const DWORD p = fill.At(x, y);
    if (p >> 24) d = Rop2(rop2, p & 0xFFFFFFu, d);
  });
}

void PaintShape(DcObj* dc, const std::function<void(cairo_t*)>& draw, const RECT& bounds, const Fill& fill,
                int rop2) {
  if (fill.none || rop2 == R2_NOP) return;
  Fill f;
  if (CopyFill(rop2, fill, f) || !IsRaster(dc)) {
    if (!IsRaster(dc)) f = fill;
    cairo_t* cr = Cairo(dc);
    cairo_save(cr);
    cairo_pattern_t* pat = SetSource(cr, f);
    cairo_new_path(cr);
    draw(cr);
    cairo_restore(cr);
    if (pat) cairo_pattern_destroy(pat);
    return;
  }
  RECT b;
  const RECT box = EffectiveClip(dc).Box();
  if (!IntersectRect(&b, &bounds, &box)) return;
  const int w = b.right - b.left, h = b.bottom - b.top;
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
  cairo_t* mcr = cairo_create(mask);
  cairo_set_antialias(mcr, CAIRO_ANTIALIAS_NONE);
  cairo_translate(mcr, -b.left, -b.top);
  cairo_set_source_rgb(mcr, 0, 0, 0);
  draw(mcr);
  cairo_destroy(mcr);
  cairo_surface_flush(mask);
  const unsigned char* data = cairo_image_surface_get_data(mask);
  const int stride = cairo_image_surface_get_stride(mask);
  ApplyRects(
      dc, {b}, [&](int x, int y) { return data[(y - b.top) * stride + (x - b.left)] >= 128; },
      [&](int x, int y, DWORD& d) {
        const DWORD p = fill.At(x, y);
        if (p >> 24) d = Rop2(rop2, p & 0xFFFFFFu, d);
      });
  cairo_surface_destroy(mask);
}

}  // namespace velq::gdi
