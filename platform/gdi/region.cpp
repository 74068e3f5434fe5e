// Regions kept as canonical bands of rectangles, and the region calls.
#include <algorithm>
#include <cmath>

#include "gdi/regionfault.h"
#include "gdi_private.h"

namespace velq::gdi {
namespace {

// Represents pixel areas as rectangles sorted by top and then left, grouped into bands that share
// a top and bottom. Shapes are rasterised into rows of spans, and rows or combined bands pass
// through AppendBand, which merges equal neighbours, before being flattened into a Region. That
// gives each area one form, which comparison, hit testing and the covering test rely on. The
// handle calls at the end look up region objects and work on the Region inside; the creating calls
// share NewRegion, where a test can force failures.
struct Band {
  int top, bottom;
  std::vector<int> xs;  // begin/end pairs, sorted, disjoint, not touching
};

// Relies on the rectangles of a band being next to each other with the same top.
std::vector<Band> ToBands(const std::vector<RECT>& rects) {
  std::vector<Band> bands;
  for (const RECT& r : rects) {
    if (bands.empty() || bands.back().top != r.top) bands.push_back(Band{r.top, r.bottom, {}});
    bands.back().xs.push_back(r.left);
    bands.back().xs.push_back(r.right);
  }
  return bands;
}

// Bands must arrive from top to bottom. Rows 0 and 1 with the same span 2..5 become one band 0..2,
// while an empty row adds nothing and leaves a gap.
void AppendBand(std::vector<Band>& out, int top, int bottom, std::vector<int>&& xs) {
  if (xs.empty() || top >= bottom) return;
  if (!out.empty() && out.back().bottom == top && out.back().xs == xs) {
    out.back().bottom = bottom;
    return;
  }
  out.push_back(Band{top, bottom, std::move(xs)});
}

bool Apply(int mode, bool a, bool b) {
  switch (mode) {
    case RGN_AND:
      return a && b;
    case RGN_OR:
      return a || b;
    case RGN_XOR:
      return a != b;
    case RGN_DIFF:
      return a && !b;
    default:
      return a;
  }
}

// Cuts the line at every edge of both inputs, so membership is constant within each piece. Taking
// 4..6 from 0..10 tests 0..4, 4..6 and 6..10 and yields {0, 4, 6, 10}.
std::vector<int> CombineSpans(const std::vector<int>& a, const std::vector<int>& b, int mode) {
  std::vector<int> edges(a);
  edges.insert(edges.end(), b.begin(), b.end());
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  std::vector<int> out;
  size_t ia = 0, ib = 0;
  for (size_t i = 0; i + 1 < edges.size(); ++i) {
    const int x0 = edges[i], x1 = edges[i + 1];
    while (ia < a.size() && a[ia + 1] <= x0) ia += 2;
    while (ib < b.size() && b[ib + 1] <= x0) ib += 2;
    const bool inA = ia < a.size() && a[ia] <= x0;
    const bool inB = ib < b.size() && b[ib] <= x0;
    if (!Apply(mode, inA, inB)) continue;
    // Joins touching pieces, so 0..5 or 5..9 gives one span 0..9 as the canonical form requires.
    if (!out.empty() && out.back() == x0) {
      out.back() = x1;
    } else {
      out.push_back(x0);
      out.push_back(x1);
    }
  }
  return out;
}

// Sorts and merges arbitrary begin/end pairs into canonical spans.
std::vector<int> NormaliseSpans(std::vector<int> xs) {
  std::vector<std::pair<int, int>> spans;
  for (size_t i = 0; i + 1 < xs.size(); i += 2)
    if (xs[i] < xs[i + 1]) spans.emplace_back(xs[i], xs[i + 1]);
  std::sort(spans.begin(), spans.end());
  std::vector<int> out;
  for (auto [b, e] : spans) {
    if (!out.empty() && b <= out.back()) {
      // The maximum keeps a span lying inside the previous one, such as 2..4 in 0..10, from
      // shortening it.
      out.back() = std::max(out.back(), e);
    } else {
      out.push_back(b);
      out.push_back(e);
    }
  }
  return out;
}

}  // namespace

// Flattens bands top to bottom and left to right, the order ToBands and the searches depend on.
class RegionBuilder {
 public:
  static Region FromBands(const std::vector<Band>& bands) {
    Region r;
    for (const Band& b : bands)
      for (size_t i = 0; i + 1 < b.xs.size(); i += 2)
        r.rects_.push_back(RECT{b.xs[i], b.top, b.xs[i + 1], b.bottom});
    return r;
  }
};

// Corners may come in either order; a zero width or height gives an empty region.
Region Region::FromRect(int left, int top, int right, int bottom) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  Region r;
  if (left < right && top < bottom) r.rects_.push_back(RECT{left, top, right, bottom});
  return r;
}

// Row i covers the single line y0 + i. Its pairs may be unsorted or overlapping, since they are
// normalised here.
Region Region::FromRows(int y0, const std::vector<std::vector<int>>& rows) {
  std::vector<Band> bands;
  for (size_t i = 0; i < rows.size(); ++i) {
    const int y = y0 + static_cast<int>(i);
    AppendBand(bands, y, y + 1, NormaliseSpans(rows[i]));
  }
  return RegionBuilder::FromBands(bands);
}

Region Region::Combine(const Region& a, const Region& b, int mode) {
  if (mode == RGN_COPY) return a;
  // A window's update region takes one rectangle after another, most of them within what it holds
  // already: those leave it as it is without a walk over its bands.
  if (mode == RGN_OR && b.rects_.size() == 1 && a.Covers(b.rects_.front())) return a;
  const std::vector<Band> ba = ToBands(a.rects_), bb = ToBands(b.rects_);
  std::vector<int> ys;
  for (const Band& x : ba) ys.insert(ys.end(), {x.top, x.bottom});
  for (const Band& x : bb) ys.insert(ys.end(), {x.top, x.bottom});
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  std::vector<Band> out;
  const std::vector<int> none;
  size_t ia = 0, ib = 0;
  for (size_t i = 0; i + 1 < ys.size(); ++i) {
    const int y0 = ys[i], y1 = ys[i + 1];
    while (ia < ba.size() && ba[ia].bottom <= y0) ++ia;
    while (ib < bb.size() && bb[ib].bottom <= y0) ++ib;
    // A strip above the current band or in a gap between bands uses the empty list.
    const std::vector<int>& sa = (ia < ba.size() && ba[ia].top <= y0) ? ba[ia].xs : none;
    const std::vector<int>& sb = (ib < bb.size() && bb[ib].top <= y0) ? bb[ib].xs : none;
    AppendBand(out, y0, y1, CombineSpans(sa, sb, mode));
  }
  return RegionBuilder::FromBands(out);
}

RECT Region::Box() const {
  if (rects_.empty()) return RECT{0, 0, 0, 0};
  // The first rectangle already has the smallest top, so only the other three edges are searched.
  RECT box = rects_.front();
  for (const RECT& r : rects_) {
    box.left = std::min(box.left, r.left);
    box.right = std::max(box.right, r.right);
    box.bottom = std::max(box.bottom, r.bottom);
  }
  return box;
}

int Region::Complexity() const {
  return rects_.empty() ? NULLREGION : rects_.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Moving every rectangle by the same amount keeps their order and merging intact.
void Region::Offset(int dx, int dy) {
  for (RECT& r : rects_) OffsetRect(&r, dx, dy);
}

bool Region::Contains(int x, int y) const {
  for (const RECT& r : rects_) {
    // Tops never decrease along the list, so no later rectangle can hold the point.
    if (r.top > y) break;
    if (y < r.bottom && x >= r.left && x < r.right) return true;
  }
  return false;
}

bool Region::Covers(const RECT& rc) const {
  if (rc.left >= rc.right || rc.top >= rc.bottom) return true;
  // The bands from rc's top down must follow one another without a gap, each with one span over rc.
  int y = rc.top;
  size_t i = 0;
  while (i < rects_.size()) {
    const int top = rects_[i].top, bottom = rects_[i].bottom;
    bool spanned = false;
    for (; i < rects_.size() && rects_[i].top == top; ++i)
      if (rects_[i].left <= rc.left && rects_[i].right >= rc.right) spanned = true;
    if (bottom <= y) continue;
    if (top > y || !spanned) return false;
    y = bottom;
    if (y >= rc.bottom) return true;
  }
  return false;
}

bool Region::Intersects(const RECT& rc) const {
  RECT tmp;
  for (const RECT& r : rects_) {
    if (r.top >= rc.bottom) break;
    if (IntersectRect(&tmp, &r, &rc)) return true;
  }
  return false;
}

// Comparing lists suffices because equal areas have identical canonical rectangles.
bool Region::operator==(const Region& o) const {
  return rects_.size() == o.rects_.size() &&
         std::equal(rects_.begin(), rects_.end(), o.rects_.begin(),
                    [](const RECT& a, const RECT& b) { return EqualRect(&a, &b); });
}

namespace {

// A zero failAt turns failures off, but counting goes on.
struct RegionFault {
  long failAt = 0;
  long counted = 0;
  bool sticky = false;
};

RegionFault& Faults() {
  static RegionFault fault;
  return fault;
}

// The test hook's verdict on one more region.
bool FaultHere() {
  RegionFault& f = Faults();
  const long n = ++f.counted;
  // With failAt 3 only the third region fails, or the third and all later ones when sticky.
  return f.failAt != 0 && (n == f.failAt || (f.sticky && n > f.failAt));
}

// The fault check comes before the object is made, so a forced failure registers nothing.
// Ownership then passes to Register.
HRGN NewRegion(Region&& rgn) {
  if (FaultHere()) return nullptr;
  auto obj = std::make_unique<RegionObj>();
  obj->rgn = std::move(rgn);
  return static_cast<HRGN>(Register(std::move(obj)));
}

void Normalise(int& a, int& b) {
  if (a > b) std::swap(a, b);
}

// The scan lines of a rectangle with rounded corners (ellipse width w, height h); w = right - left and
// h = bottom - top give an ellipse.
Region RoundedRows(int left, int top, int right, int bottom, int w, int h) {
  Normalise(left, right);
  Normalise(top, bottom);
  // Each radius is at most half the side, so opposite corners cannot overlap.
  const double rx = std::min(std::abs(w), right - left) / 2.0;
  const double ry = std::min(std::abs(h), bottom - top) / 2.0;
  std::vector<std::vector<int>> rows;
  for (int y = top; y < bottom; ++y) {
    const double yc = y + 0.5;
    double inset = 0;
    if (ry > 0) {
      // Rows between the corner arcs use their own centre as cy, giving d = 0 and no inset. In a 4
      // by 4 ellipse the first row has d = -0.75 and an inset of about 0.68, so it covers 1..3.
      const double cy = yc < top + ry ? top + ry : (yc > bottom - ry ? bottom - ry : yc);
      const double d = (yc - cy) / ry;
      inset = rx - rx * std::sqrt(std::max(0.0, 1 - d * d));
    }
    const int x0 = static_cast<int>(std::lround(left + inset));
    const int x1 = static_cast<int>(std::lround(right - inset));
    rows.push_back(x0 < x1 ? std::vector<int>{x0, x1} : std::vector<int>{});
  }
  return Region::FromRows(top, rows);
}

}  // namespace

// Pixels whose centres lie inside the polygons under the fill mode.
Region PolygonRegion(const POINT* pts, const INT* counts, int polygons, int fillMode) {
  struct Edge {
    double x0, y0, x1, y1;
    int dir;
  };
  std::vector<Edge> edges;
  int top = 0, bottom = 0;
  bool first = true;
  const POINT* p = pts;
  for (int k = 0; k < polygons; ++k) {
    const int n = counts[k];
    for (int i = 0; i < n; ++i) {
      // The modulo joins the last point back to the first, closing each polygon.
      const POINT a = p[i], b = p[(i + 1) % n];
      if (first) {
        top = bottom = a.y;
        first = false;
      }
      top = std::min<int>(top, a.y);
      bottom = std::max<int>(bottom, a.y);
      // Horizontal edges never cross a row's centre line, and dropping them avoids a division by
      // zero below. The rest are stored running downwards, with dir keeping their original
      // direction.
      if (a.y == b.y) continue;
      edges.push_back(a.y < b.y ? Edge{double(a.x), double(a.y), double(b.x), double(b.y), 1}
                                : Edge{double(b.x), double(b.y), double(a.x), double(a.y), -1});
    }
    p += n;
  }
  std::vector<std::vector<int>> rows;
  for (int y = top; y < bottom; ++y) {
    // Vertices are whole numbers, so a sample at y + 0.5 never hits one and no shared vertex is
    // counted twice.
    const double yc = y + 0.5;
    std::vector<std::pair<double, int>> xs;
    for (const Edge& e : edges)
      if (yc >= e.y0 && yc < e.y1) xs.emplace_back(e.x0 + (yc - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0), e.dir);
    std::sort(xs.begin(), xs.end());
    std::vector<int> spans;
    int wind = 0;
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
      wind += xs[i].second;
      // Winding fills wherever the running sum is nonzero; otherwise every second gap between
      // crossings is filled.
      const bool inside = fillMode == WINDING ? wind != 0 : (i % 2) == 0;
      if (!inside) continue;
      // Picks the first pixel whose centre is at or past the crossing. Crossings at 2.3 and 5.5
      // give 2 and 5, so pixels 2 to 4 are filled.
      spans.push_back(static_cast<int>(std::ceil(xs[i].first - 0.5)));
      spans.push_back(static_cast<int>(std::ceil(xs[i + 1].first - 0.5)));
    }
    rows.push_back(std::move(spans));
  }
  return Region::FromRows(top, rows);
}

Region EllipseRegion(int left, int top, int right, int bottom) {
  return RoundedRows(left, top, right, bottom, std::abs(right - left), std::abs(bottom - top));
}

}  // namespace velq::gdi

using namespace velq::gdi;

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  return NewRegion(Region::FromRect(left, top, right, bottom));
}

HRGN CreateRectRgnIndirect(const RECT* rc) {
  return rc ? CreateRectRgn(rc->left, rc->top, rc->right, rc->bottom) : nullptr;
}

namespace {

// Shapes are built a scan line at a time; taller ones than any surface are refused.
constexpr long long kMaxRows = 1 << 20;

// The long long parameters keep the difference of two extreme ints from overflowing. Callers test
// this before allocating rows.
bool TooTall(long long top, long long bottom) {
  return std::llabs(bottom - top) > kMaxRows;
}

}  // namespace

HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
  if (TooTall(top, bottom)) return nullptr;
  return NewRegion(EllipseRegion(left, top, right, bottom));
}

HRGN CreateEllipticRgnIndirect(const RECT* rc) {
  return rc ? CreateEllipticRgn(rc->left, rc->top, rc->right, rc->bottom) : nullptr;
}

HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int widthEllipse, int heightEllipse) {
  if (TooTall(top, bottom)) return nullptr;
  return NewRegion(RoundedRows(left, top, right, bottom, widthEllipse, heightEllipse));
}

HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode) {
  return CreatePolyPolygonRgn(points, &count, 1, fillMode);
}

HRGN CreatePolyPolygonRgn(const POINT* points, const INT* counts, int polygons, int fillMode) {
  if (!points || !counts || polygons <= 0) return nullptr;
  long long total = 0;
  for (int i = 0; i < polygons; ++i) {
    // The total of these counts decides how many points are read, so the array must hold at least
    // that many.
    if (counts[i] < 2) return nullptr;
    total += counts[i];
  }
  long long top = points[0].y, bottom = points[0].y;
  for (long long i = 0; i < total; ++i) {
    top = std::min<long long>(top, points[i].y);
    bottom = std::max<long long>(bottom, points[i].y);
  }
  if (TooTall(top, bottom)) return nullptr;
  return NewRegion(PolygonRegion(points, counts, polygons, fillMode));
}

// The destination must already exist and may also be a source, as the result is built apart before
// it is assigned. RGN_COPY never looks at src2.
int CombineRgn(HRGN dst, HRGN src1, HRGN src2, int mode) {
  RegionObj* d = GetRegion(dst);
  RegionObj* a = GetRegion(src1);
  if (!d || !a || mode < RGN_AND || mode > RGN_COPY) return ERROR;
  if (mode == RGN_COPY) {
    d->rgn = a->rgn;
  } else {
    RegionObj* b = GetRegion(src2);
    if (!b) return ERROR;
    d->rgn = Region::Combine(a->rgn, b->rgn, mode);
  }
  return d->rgn.Complexity();
}

int OffsetRgn(HRGN rgn, int dx, int dy) {
  RegionObj* r = GetRegion(rgn);
  if (!r) return ERROR;
  r->rgn.Offset(dx, dy);
  return r->rgn.Complexity();
}

BOOL PtInRegion(HRGN rgn, int x, int y) {
  RegionObj* r = GetRegion(rgn);
  return r && r->rgn.Contains(x, y);
}

BOOL RectInRegion(HRGN rgn, const RECT* rc) {
  RegionObj* r = GetRegion(rgn);
  if (!r || !rc) return FALSE;
  // Works on a copy so swapped corners are accepted without changing the caller's rectangle.
  RECT n = *rc;
  Normalise(n.left, n.right);
  Normalise(n.top, n.bottom);
  return r->rgn.Intersects(n);
}

int GetRgnBox(HRGN rgn, RECT* rc) {
  RegionObj* r = GetRegion(rgn);
  if (!r || !rc) return ERROR;
  *rc = r->rgn.Box();
  return r->rgn.Complexity();
}

BOOL EqualRgn(HRGN a, HRGN b) {
  RegionObj* ra = GetRegion(a);
  RegionObj* rb = GetRegion(b);
  return ra && rb && ra->rgn == rb->rgn;
}

// Replaces the contents under the same handle, without passing through NewRegion or its fault
// count.
BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom) {
  RegionObj* r = GetRegion(rgn);
  if (!r) return FALSE;
  r->rgn = Region::FromRect(left, top, right, bottom);
  return TRUE;
}

int GetRgnRects(HRGN rgn, RECT* rects, int max) {
  RegionObj* r = GetRegion(rgn);
  if (!r) return 0;
  const auto& v = r->rgn.Rects();
  // Copies at most max rectangles but returns the full number, so a call with null rects can size
  // the buffer first.
  for (int i = 0; rects && i < max && i < static_cast<int>(v.size()); ++i) rects[i] = v[i];
  return static_cast<int>(v.size());
}

// Restarts the count, so n = 1 makes the very next region fail and n = 0 turns failures off.
void SetRegionFault(long n, bool sticky) {
  RegionFault& f = Faults();
  f.counted = 0;
  f.sticky = sticky;
  f.failAt = n;
}

// Counts attempts since the last SetRegionFault, including those made to fail.
long RegionFaultCount() {
  return Faults().counted;
}
