// Lines and shapes. One-pixel pens are stepped pixel by pixel (so dashes and end points come out as
// Windows draws them); wider pens and curves go through cairo without antialiasing.
#include <algorithm>
#include <cmath>

#include "gdi_private.h"

namespace velq::gdi {
namespace {

// The defaults describe a DC without a pen: none stays true unless CurrentPenInfo finds one that
// draws. The width is in device pixels and at least 1, so code that only needs a margin can use it
// even when none is set.
struct PenInfo {
  bool none = true;
  int width = 1;
  int style = PS_SOLID;
  COLORREF color = 0;
};

PenInfo CurrentPenInfo(const DcObj* dc) {
  PenInfo p;
  PenObj* pen = CurrentPen(dc);
  if (!pen || pen->lp.lopnStyle == PS_NULL) return p;
  p.none = false;
  p.style = static_cast<int>(pen->lp.lopnStyle);
  p.color = pen->lp.lopnColor;
  // A logical width of 0 means one device pixel under any mapping mode. Other widths are scaled
  // and then held to at least 1, so a thin pen doesn't vanish when the mapping shrinks it to
  // nothing.
  p.width = pen->lp.lopnWidth.x == 0 ? 1 : std::max(1, ToDeviceW(dc, pen->lp.lopnWidth.x));
  return p;
}

// The range test relies on PS_DASH to PS_DASHDOTDOT being consecutive values. A patterned pen
// wider than one pixel fails the test and is stroked solid.
bool Dashed(const PenInfo& p) {
  return p.width == 1 && p.style >= PS_DASH && p.style <= PS_DASHDOTDOT;
}

// Runs of pixels, merged into rectangles as they come.
class Runs {
 public:
  // The open rectangle can grow only along its own direction while it is one pixel thick; a single
  // pixel may still become a row or a column. Pixels (5,5), (6,5), (7,5) give {5,5,8,6}; (7,6)
  // then fits neither case, so that rectangle is stored and a new one begins at (7,6).
  void Add(int x, int y) {
    if (has_) {
      RECT& c = cur_;
      if (c.bottom - c.top == 1 && y == c.top && x == c.right) {
        ++c.right;
        return;
      }
      if (c.bottom - c.top == 1 && y == c.top && x == c.left - 1) {
        --c.left;
        return;
      }
      if (c.right - c.left == 1 && x == c.left && y == c.bottom) {
        ++c.bottom;
        return;
      }
      if (c.right - c.left == 1 && x == c.left && y == c.top - 1) {
        --c.top;
        return;
      }
      rects_.push_back(c);
    }
    cur_ = RECT{x, y, x + 1, y + 1};
    has_ = true;
  }
  // count pixels of row y from x, each step pixels on: the same rectangles as as many Adds, a run
  // that carries on along the row taken whole.
  void AddRow(int x, int y, int count, int step) {
    // Usually one Add opens the run and the next pass takes the rest whole. With nothing open,
    // AddRow(10, 4, 5, 1) adds pixel (10,4), then finds x = 11 at the right edge with four left
    // and moves that edge to 15. If the first pixel happens to extend an open column, one more Add
    // is needed before the row is recognised. A count of 0 adds nothing.
    for (; count > 0; --count, x += step) {
      if (has_ && cur_.bottom - cur_.top == 1 && y == cur_.top) {
        if (step > 0 && x == cur_.right) {
          cur_.right += count;
          return;
        }
        if (step < 0 && x == cur_.left - 1) {
          cur_.left -= count;
          return;
        }
      }
      Add(x, y);
    }
  }
  // The same down (or up) column x.
  void AddColumn(int x, int y, int count, int step) {
    for (; count > 0; --count, y += step) {
      if (has_ && cur_.right - cur_.left == 1 && x == cur_.left) {
        if (step > 0 && y == cur_.bottom) {
          cur_.bottom += count;
          return;
        }
        if (step < 0 && y == cur_.top - 1) {
          cur_.top -= count;
          return;
        }
      }
      Add(x, y);
    }
  }
  // Stores the rectangle still being grown, which would otherwise be missing from the list. The
  // result refers to a member, so it lasts only as long as this object; with no pixels added it is
  // empty.
  std::vector<RECT>& Done() {
    if (has_) rects_.push_back(cur_);
    has_ = false;
    return rects_;
  }

 private:
  std::vector<RECT> rects_;
  RECT cur_{};
  bool has_ = false;
};

// The cosmetic dash patterns, in pixels on and off.
const std::vector<int>& DashPattern(int style) {
  // Entries at even positions are lengths drawn, those at odd positions are gaps. The vectors are
  // static because ThinLine keeps a pointer to the one it gets. Callers ask only after Dashed()
  // has said yes, so the default case stands for PS_DASHDOTDOT.
  static const std::vector<int> dash{18, 6}, dot{3, 3}, dashdot{9, 6, 3, 6}, dashdotdot{9, 3, 3, 3, 3, 3};
  switch (style) {
    case PS_DASH:
      return dash;
    case PS_DOT:
      return dot;
    case PS_DASHDOT:
      return dashdot;
    default:
      return dashdotdot;
  }
}

// One object strokes a whole outline: the dash position carries over from segment to segment, so
// the pattern runs on round corners instead of restarting. Drawn pixels and gap pixels are
// collected separately, since they are painted in different colours or the gaps not at all.
class ThinLine {
 public:
  explicit ThinLine(const PenInfo& pen)
      : dashed_(Dashed(pen)), pattern_(dashed_ ? &DashPattern(pen.style) : nullptr) {
    if (pattern_)
      for (int v : *pattern_) period_ += v;
  }
  // The pixels from a to b, b itself left out.
  void Segment(POINT a, POINT b) {
    // Leaving b out means that a point shared by two segments is plotted once, which matters for
    // raster operations that would undo themselves on a second pass. A segment whose ends coincide
    // plots nothing.
    int x = a.x, y = a.y;
    const int dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
    const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    // A solid rule along an axis (most lines of a printed page are) is one run: no pixel stepping.
    if (!dashed_ && dy == 0) {
      on_.AddRow(x, y, dx, sx);
      return;
    }
    if (!dashed_ && dx == 0) {
      on_.AddColumn(x, y, -dy, sy);
      return;
    }
    // Integer error stepping with dy held negative. From (0,0) to (3,1), dx = 3, dy = -1 and err =
    // 2: the loop plots (0,0) and (1,0), steps in both directions, plots (2,1) and stops on
    // reaching (3,1).
    int err = dx + dy;
    while (x != b.x || y != b.y) {
      Plot(x, y);
      const int e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        x += sx;
      }
      if (e2 <= dx) {
        err += dx;
        y += sy;
      }
    }
  }
  void Plot(int x, int y) {
    bool on = true;
    if (dashed_) {
      // The position advances for gap pixels too. With the {18, 6} pattern, position 20 is past
      // the first 18, leaving 2, which falls in entry 1; that index is odd, so the pixel belongs
      // to a gap.
      int pos = pos_++ % period_;
      for (size_t i = 0; i < pattern_->size(); ++i) {
        if (pos < (*pattern_)[i]) {
          on = (i % 2) == 0;
          break;
        }
        pos -= (*pattern_)[i];
      }
    }
    (on ? on_ : off_).Add(x, y);
  }
  Runs on_, off_;

 private:
  // Must stay declared before pattern_: members are initialised in declaration order, and the
  // initialiser of pattern_ reads dashed_.
  bool dashed_;
  const std::vector<int>* pattern_;
  int period_ = 0;
  int pos_ = 0;
};

// Needs at least one point, as pts[0] seeds the box. Right and bottom are exclusive, hence the +
// 1, and grow then widens all four sides to make room for the pen.
RECT Bounds(const POINT* pts, int n, int grow) {
  RECT b{pts[0].x, pts[0].y, pts[0].x + 1, pts[0].y + 1};
  for (int i = 1; i < n; ++i) {
    b.left = std::min(b.left, pts[i].x);
    b.top = std::min(b.top, pts[i].y);
    b.right = std::max(b.right, pts[i].x + 1);
    b.bottom = std::max(b.bottom, pts[i].y + 1);
  }
  InflateRect(&b, grow, grow);
  return b;
}

// Strokes device points with the pen; closed joins the last point to the first.
void StrokeLines(DcObj* dc, const PenInfo& pen, const POINT* pts, int n, bool closed) {
  // Fewer than two points make no line, and a null pen strokes nothing; neither counts as a
  // failure for the callers.
  if (pen.none || n < 2) return;
  const int rop = dc->st.rop2;
  if (pen.width == 1) {
    ThinLine line(pen);
    for (int i = 0; i + 1 < n; ++i) line.Segment(pts[i], pts[i + 1]);
    // With each segment leaving out its end, an open thin line lacks its last point, while the
    // closing segment makes every vertex of a closed one covered.
    if (closed) line.Segment(pts[n - 1], pts[0]);
    PaintRects(dc, line.on_.Done(), SolidFill(dc, pen.color), rop);
    // Gaps show the background colour only in OPAQUE mode; otherwise what lies under them is left
    // as it was. For a solid pen off_ is empty.
    if (dc->st.bkMode == OPAQUE) PaintRects(dc, line.off_.Done(), SolidFill(dc, dc->st.bk), rop);
    return;
  }
  std::vector<POINT> v(pts, pts + n);
  PaintShape(
      dc,
      [&](cairo_t* cr) {
        cairo_set_line_width(cr, pen.width);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // Whole numbers in cairo are the corners of pixels, so half a pixel is added to run the
        // stroke through their centres. The round caps also cover the last point, which a
        // one-pixel line leaves out.
        cairo_move_to(cr, v[0].x + 0.5, v[0].y + 0.5);
        for (size_t i = 1; i < v.size(); ++i) cairo_line_to(cr, v[i].x + 0.5, v[i].y + 0.5);
        if (closed) cairo_close_path(cr);
        cairo_stroke(cr);
      },
      Bounds(pts, n, pen.width), SolidFill(dc, pen.color), rop);
}

// A closed curved outline (ellipse, rounded rectangle, chord or pie) given as a path in device units.
void PaintCurve(DcObj* dc, const RECT& box, const std::function<void(cairo_t*)>& path, bool fillIt,
                bool strokeIt) {
  // The fill goes first so that the outline lies on top of its edge. The path callback is run
  // separately for the fill and for the stroke, so it has to build the same outline whenever it is
  // called.
  const PenInfo pen = CurrentPenInfo(dc);
  RECT bounds = box;
  // A stroke reaches half its width beyond the path; growing the box by the full width plus one
  // leaves room for it and for rounding. The fill shares these bounds, and with no pen the margin
  // is two pixels.
  InflateRect(&bounds, pen.width + 1, pen.width + 1);
  if (fillIt) {
    PaintShape(
        dc,
        [&](cairo_t* cr) {
          path(cr);
          cairo_fill(cr);
        },
        bounds, BrushFill(dc, dc->st.brush), dc->st.rop2);
  }
  if (!strokeIt || pen.none) return;
  PaintShape(
      dc,
      [&](cairo_t* cr) {
        cairo_set_line_width(cr, pen.width);
        if (Dashed(pen)) {
          const auto& pat = DashPattern(pen.style);
          std::vector<double> d(pat.begin(), pat.end());
          // Here cairo measures the pattern along the curve, starting at offset 0, rather than
          // counting stepped pixels as ThinLine does.
          cairo_set_dash(cr, d.data(), static_cast<int>(d.size()), 0);
        }
        path(cr);
        cairo_stroke(cr);
      },
      bounds, SolidFill(dc, pen.color), dc->st.rop2);
}

struct Oval {
  double cx, cy, rx, ry;
};

// The pen runs through pixel centres inside the box; an inside-frame pen wider than one pixel is pulled in.
Oval OvalFor(const DcObj* dc, const RECT& r) {
  // The box {0, 0, 11, 7} gives centre (5.5, 3.5) and radii 5 and 3, so the outline runs from x
  // 0.5 to 10.5, the centres of the first and last pixels. An inside-frame pen 5 wide takes 2 off
  // each radius, leaving 3 and 1. A pen too wide for the box brings the radii to 0, not below.
  const PenInfo pen = CurrentPenInfo(dc);
  const double inset = (!pen.none && pen.style == PS_INSIDEFRAME) ? (pen.width - 1) / 2.0 : 0;
  return Oval{(r.left + r.right) / 2.0, (r.top + r.bottom) / 2.0,
              std::max(0.0, (r.right - r.left - 1) / 2.0 - inset),
              std::max(0.0, (r.bottom - r.top - 1) / 2.0 - inset)};
}

void OvalArc(cairo_t* cr, const Oval& o, double a1, double a2, bool full) {
  cairo_save(cr);
  cairo_translate(cr, o.cx, o.cy);
  // The unit circle is stretched into the oval. A scale of 0 would make the matrix singular and
  // put the cairo context into an error state, so very flat ovals keep a tiny radius.
  cairo_scale(cr, std::max(o.rx, 0.01), std::max(o.ry, 0.01));
  if (full) {
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  } else {
    // Device y grows downwards, so falling angles run counter-clockwise on the screen, the way GDI
    // draws arcs by default.
    cairo_arc_negative(cr, 0, 0, 1, a1, a2);
  }
  // Restoring the matrix before the caller strokes keeps pen width and dashes in device pixels;
  // the path already added keeps its stretched shape.
  cairo_restore(cr);
}

// The offsets are divided by the radii because OvalArc takes its angles on the unit circle before
// stretching. For radii 10 and 5, a point 10 right of and 5 below the centre gives atan2(1, 1), a
// quarter of pi. The point only sets a direction and needn't lie on the oval.
double Angle(const Oval& o, POINT p) {
  return std::atan2((p.y - o.cy) / std::max(o.ry, 0.01), (p.x - o.cx) / std::max(o.rx, 0.01));
}

enum class ArcKind { Arc, Chord, Pie };

BOOL ArcShape(HDC hdc, int l, int t, int r, int b, int x3, int y3, int x4, int y4, ArcKind kind) {
  const WORD fn = kind == ArcKind::Arc ? meta::kArc : kind == ArcKind::Pie ? meta::kPie : meta::kChord;
  // The record takes the arguments last to first. Once it has been recorded there is nothing to
  // draw, so the call ends here.
  if (MetaRecord(hdc, fn, {y4, x4, y3, x3, b, r, t, l})) return TRUE;
  DcObj* dc = GetDrawDc(hdc);
  if (!dc) return FALSE;
  const RECT box = ToDeviceRect(dc, l, t, r, b);
  const Oval o = OvalFor(dc, box);
  const double a1 = Angle(o, ToDevice(dc, x3, y3)), a2 = Angle(o, ToDevice(dc, x4, y4));
  auto path = [&](cairo_t* cr) {
    // With the centre as current point, cairo draws a line from there to the start of the arc, and
    // closing the path adds the line back. A chord has no such point, so closing joins the two
    // ends of its arc; a plain arc stays open and isn't filled.
    if (kind == ArcKind::Pie) cairo_move_to(cr, o.cx, o.cy);
    OvalArc(cr, o, a1, a2, false);
    if (kind != ArcKind::Arc) cairo_close_path(cr);
  };
  PaintCurve(dc, box, path, kind != ArcKind::Arc, true);
  return TRUE;
}

// The four strips don't overlap, so a raster operation touches each frame pixel once. Outer {0, 0,
// 10, 8} with w = 2 and h = 1 gives {0,0,10,1}, {0,7,10,8}, {0,1,2,7} and {8,1,10,7}. When the
// borders leave no inside, the whole outer rectangle is the frame.
void FrameRects(const RECT& outer, int w, int h, std::vector<RECT>& out) {
  const RECT inner{outer.left + w, outer.top + h, outer.right - w, outer.bottom - h};
  if (IsRectEmpty(&inner)) {
    out.push_back(outer);
    return;
  }
  out.push_back(RECT{outer.left, outer.top, outer.right, inner.top});
  out.push_back(RECT{outer.left, inner.bottom, outer.right, outer.bottom});
  out.push_back(RECT{outer.left, inner.top, inner.left, inner.bottom});
  out.push_back(RECT{inner.right, inner.top, outer.right, inner.bottom});
}

std::vector<POINT> ToDevicePoints(const DcObj* dc, const POINT* pts, int n) {
  std::vector<POINT> v(n);
  for (int i = 0; i < n; ++i) v[i] = ToDevice(dc, pts[i].x, pts[i].y);
  return v;
}

// A region given in logical units, as the region drawing calls take it, made device units.
Region DeviceRegion(const DcObj* dc, const Region& rgn) {
  // In MM_TEXT a logical unit is a pixel, so moving a copy of the region to the device origin is
  // enough. In other modes its rectangles are scaled one by one and joined again; the caller's
  // region isn't changed in either case.
  if (dc->st.mapMode == MM_TEXT) {
    Region r = rgn;
    const POINT o = ToDevice(dc, 0, 0);
    r.Offset(o.x, o.y);
    return r;
  }
  Region out;
  for (const RECT& rc : rgn.Rects())
    out = Region::Combine(out, Region::FromRect(ToDeviceRect(dc, rc.left, rc.top, rc.right, rc.bottom)),
                          RGN_OR);
  return out;
}

// Points as a metafile stores them: x, y pairs.
void PushPoints(std::vector<WORD>& w, const POINT* pts, int n) {
  // Coordinates are cut to 16 bits, so -1 is stored as 0xFFFF. Here x comes before y, unlike the
  // reversed argument lists handed to MetaRecord.
  for (int i = 0; i < n; ++i) {
    w.push_back(static_cast<WORD>(pts[i].x));
    w.push_back(static_cast<WORD>(pts[i].y));
  }
}

// Rectangles filled with a given brush, recorded as the brush selected for pattern copies.
bool MetaFillRects(HDC hdc, HBRUSH brush, const std::vector<RECT>& rects) {
  DcObj* dc = GetDc(hdc);
  if (!dc || !IsMetaDc(hdc)) return false;
  // The DC's own brush is selected again after the rectangles, so that later records are played
  // with the brush the program believes is selected. A false result means that hdc isn't a
  // metafile DC, and FillRect then goes on to draw.
  const HBRUSH old = dc->st.brush;
  MetaSelect(hdc, brush);
  for (const RECT& r : rects)
    MetaRecord(hdc, meta::kPatBlt,
               {Lo(PATCOPY), Hi(PATCOPY), r.bottom - r.top, r.right - r.left, r.top, r.left});
  MetaSelect(hdc, old);
  return true;
}

}  // namespace
}  // namespace velq::gdi

using namespace velq::gdi;

// The position is stored whether or not the move was recorded, because metafile and drawing DCs
// both keep it in st.cur.
BOOL MoveToEx(HDC hdc, int x, int y, POINT* previous) {
  MetaRecord(hdc, meta::kMoveTo, {y, x});
  return SetStatePoint(hdc, &DcState::cur, x, y, previous);
}

DWORD MoveTo(HDC hdc, int x, int y) {
  POINT p{0, 0};
  return MoveToEx(hdc, x, y, &p) ? PackPoint(p) : 0;
}

BOOL LineTo(HDC hdc, int x, int y) {
  if (MetaRecord(hdc, meta::kLineTo, {y, x})) return SetStatePoint(hdc, &DcState::cur, x, y, nullptr);
  DcObj* dc = GetDrawDc(hdc);
  if (!dc) return FALSE;
  // The current position is kept in logical units and converted only now, so a mapping change
  // since the last move affects both ends of the line.
  const POINT pts[2] = {ToDevice(dc, dc->st.cur.x, dc->st.cur.y), ToDevice(dc, x, y)};
  StrokeLines(dc, CurrentPenInfo(dc), pts, 2, false);
  // The position moves even when the pen is null and nothing was stroked, so a chain of LineTo
  // calls goes on from the right place.
  dc->st.cur = POINT{x, y};
  return TRUE;
}

BOOL GetCurrentPositionEx(HDC hdc, POINT* pt) {
  return GetStatePoint(hdc, &DcState::cur, pt);
}

DWORD GetCurrentPosition(HDC hdc) {
  POINT p{0, 0};
  return GetCurrentPositionEx(hdc, &p) ? PackPoint(p) : 0;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  if (MetaRecord(hdc, meta::kRectangle, {bottom, right, top, left})) return TRUE;
  DcObj* dc = GetDrawDc(hdc);
  if (!dc) return FALSE;
  const RECT r = ToDeviceRect(dc, left, top, right, bottom);
  const PenInfo pen = CurrentPenInfo(dc);
  if (pen.none) {
    // Without a pen the filled area is one pixel shorter at the right and bottom: a device
    // rectangle {0, 0, 10, 10} fills {0, 0, 9, 9}.
    const RECT in{r.left, r.top, r.right - 1, r.bottom - 1};
    if (!IsRectEmpty(&in)) PaintRects(dc, {in}, BrushFill(dc, dc->st.brush), dc->st.rop2);
    return TRUE;
  }
  const int w = pen.width;
  // A wide pen is centred on the edge pixels, with the odd pixel towards the right and bottom. For
  // r = {10, 10, 20, 20} and w = 4, outer is {9, 9, 22, 22} and inner {13, 13, 18, 18}. An
  // inside-frame pen keeps to r itself.
  const RECT outer = pen.style == PS_INSIDEFRAME || w == 1
                         ? r
                         : RECT{r.left - (w - 1) / 2, r.top - (w - 1) / 2, r.right + w / 2, r.bottom + w / 2};
  const RECT inner{outer.left + w, outer.top + w, outer.right - w, outer.bottom - w};
  // Only the part inside the frame is filled, so brush and pen don't both go through the raster
  // operation on the same pixels.
  if (!IsRectEmpty(&inner)) PaintRects(dc, {inner}, BrushFill(dc, dc->st.brush), dc->st.rop2);
  if (Dashed(pen)) {
    // The dashed frame is stroked as one closed line, so its pattern runs on round the corners.
    // Right and bottom are exclusive in r, hence the - 1.
    const POINT pts[4] = {
        {r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}};
    StrokeLines(dc, pen, pts, 4, true);
  } else {
    std::vector<RECT> frame;
    FrameRects(outer, w, w, frame);
    PaintRects(dc, frame, SolidFill(dc, pen.color), dc->st.rop2);
  }
  return TRUE;
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height) {
  if (MetaRecord(hdc, meta::kRoundRect, {height, width, bottom, right, top, left})) return TRUE;
  DcObj* dc = GetDrawDc(hdc);
  if (!dc) return FALSE;
  const RECT box = ToDeviceRect(dc, left, top, right, bottom);
  const Oval o = OvalFor(dc, box);
  // width and height are the full axes of the corner ellipse, so they are halved. Capping them at
  // the radii of the box means that oversized corners turn the shape into an ellipse instead of
  // crossing each other.
  const double rx = std::min(ToDeviceW(dc, width) / 2.0, o.rx),
               ry = std::min(ToDeviceH(dc, height) / 2.0, o.ry);
  const double x0 = o.cx - o.rx, x1 = o.cx + o.rx, y0 = o.cy - o.ry, y1 = o.cy + o.ry;
  auto path = [&](cairo_t* cr) {
    const Oval corners[4] = {{x1 - rx, y0 + ry, rx, ry},
                             {x0 + rx, y0 + ry, rx, ry},
                             {x0 + rx, y1 - ry, rx, ry},
                             {x1 - rx, y1 - ry, rx, ry}};
    // The corners go top right, top left, bottom left, bottom right, each turning a quarter
    // backwards: the first from 0 to -pi/2, the second on to -pi. Corner order and start angles
    // must change together, since cairo joins each arc to the next with a line, and those lines
    // are the straight sides.
    const double start[4] = {0, -M_PI / 2, -M_PI, M_PI / 2};
    cairo_new_sub_path(cr);
    for (int i = 0; i < 4; ++i) OvalArc(cr, corners[i], start[i], start[i] - M_PI / 2, false);
    cairo_close_path(cr);
  };
  PaintCurve(dc, box, path, true, true);
  return TRUE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  if (MetaRecord(hdc, meta::kEllipse, {bottom, right, top, left})) return TRUE;
  DcObj* dc = GetDrawDc(hdc);
  if (!dc) return FALSE;
  const RECT box = ToDeviceRect(dc, left, top, right, bottom);
  const Oval o = OvalFor(dc, box);
  PaintCurve(
      dc, box, [&](cairo_t* cr) { OvalArc(cr, o, 0, 0, true); }, true, true);
  return TRUE;
}

BOOL Arc(HDC hdc, int l, int t, int r, int b, int x3, int y3, int x4, int y4) {
  return ArcShape(hdc, l, t, r, b, x3, y3, x4, y4, ArcKind::Arc);
}
BOOL Chord(HDC hdc, int l, int t, int r, int b, int x3, int y3, int x4, int y4) {
  return ArcShape(hdc, l, t, r, b, x3, y3, x4, y4, ArcKind::Chord);
}
BOOL Pie(HDC hdc, int l, int t, int r, int b, int x3, int y3, int x4, int y4) {
  return ArcShape(hdc, l, t, r, b, x3, y3, x4, y4, ArcKind::Pie);
}

BOOL PolyPolygon(HDC hdc, const POINT* points, const INT* counts, int polygons) {
  if (!points || !counts || polygons <= 0) return FALSE;
  int total = 0;
  for (int i = 0; i < polygons; ++i) {
    // One polygon with fewer than two points rejects the whole call before anything is recorded or
    // drawn.
    if (counts[i] < 2) return FALSE;
    total += counts[i];
  }
  if (IsMetaDc(hdc)) {
    std::vector<WORD> w{static_cast<WORD>(polygons)};
    for (int i = 0; i < polygons; ++i) w.push_back(static_cast<WORD>(counts[i]));
    PushPoints(w, points, total);
    // The record for a single polygon has no polygon count, so the first word is dropped: a
    // triangle built as {1, 3, x0, y0, ...} is written as {3, x0, y0, ...}.
    return polygons == 1 ? MetaRecordWords(hdc, meta::kPolygon, std::vector<WORD>(w.begin() + 1, w.end()))
                         : MetaRecordWords(hdc, meta::kPolyPolygon, w);
  }
  DcObj* dc = GetDrawDc(hdc);
  if (!dc) return FALSE;
  const std::vector<POINT> v = ToDevicePoints(dc, points, total);
  PaintShape(
      dc,
      [&](cairo_t* cr) {
        // All polygons go into one path, so the fill rule works across them: in the even-odd case
        // a polygon lying inside another leaves a hole.
        cairo_set_fill_rule(cr,
                            dc->st.fillMode == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
        size_t k = 0;
        for (int i = 0; i < polygons; ++i) {
          cairo_move_to(cr, v[k].x + 0.5, v[k].y + 0.5);
          for (int j = 1; j < counts[i]; ++j) cairo_line_to(cr, v[k + j].x + 0.5, v[k + j].y + 0.5);
          cairo_close_path(cr);
          k += counts[i];
        }
        cairo_fill(cr);
      },
      Bounds(v.data(), total, 1), BrushFill(dc, dc->st.brush), dc->st.rop2);
  const PenInfo pen = CurrentPenInfo(dc);
  size_t k = 0;
  for (int i = 0; i < polygons; ++i) {
    // Each polygon is outlined on its own after the common fill, so every outline closes on its
    // own first point and starts its dash pattern afresh.
    StrokeLines(dc, pen, v.data() + k, counts[i], true);
    k += counts[i];
  }
  return TRUE;
}

BOOL Polygon(HDC hdc, const POINT* points, int count) {
  return PolyPolygon(hdc, points, &count, 1);
}

BOOL Polyline(HDC hdc, const POINT* points, int count) {
  // The line starts at its own first point; the current position is neither read nor moved.
  if (!points || count < 2) return FALSE;
  if (IsMetaDc(hdc)) {
    std::vector<WORD> w{static_cast<WORD>(count)};
    PushPoints(w, points, count);
    return MetaRecordWords(hdc, meta::kPolyline, w);
  }
  DcObj* dc = GetDrawDc(hdc);
  if (!dc) return FALSE;
  const std::vector<POINT> v = ToDevicePoints(dc, points, count);
  StrokeLines(dc, CurrentPenInfo(dc), v.data(), count, false);
  return TRUE;
}

int FillRect(HDC hdc, const RECT* rc, HBRUSH brush) {
  brush = ResolveBrush(brush);
  // The brush is checked before recording, so a bad handle leaves no record. On a drawing DC
  // MetaFillRects returns false and the fill goes on below.
  if (rc && Get<BrushObj>(brush, Kind::Brush) && MetaFillRects(hdc, brush, {*rc})) return TRUE;
  DcObj* dc = GetDrawDc(hdc);
  if (!dc || !rc || !Get<BrushObj>(brush, Kind::Brush)) return FALSE;
  const RECT r = ToDeviceRect(dc, rc->left, rc->top, rc->right, rc->bottom);
  // R2_COPYPEN is passed instead of the DC's rop2, so SetROP2 has no effect on this fill. An empty
  // rectangle counts as success.
  if (!IsRectEmpty(&r)) PaintRects(dc, {r}, BrushFill(dc, brush), R2_COPYPEN);
  return TRUE;
}

int FrameRect(HDC hdc, const RECT* rc, HBRUSH brush) {
  brush = ResolveBrush(brush);
  if (rc && Get<BrushObj>(brush, Kind::Brush) && IsMetaDc(hdc)) {
    std::vector<RECT> frame;
    // A recorded frame is one logical unit thick and is scaled at playback; the drawing path below
    // scales that unit itself and keeps at least one pixel.
    FrameRects(*rc, 1, 1, frame);
    return MetaFillRects(hdc, brush, frame);
  }
  DcObj* dc = GetDrawDc(hdc);
  if (!dc || !rc || !Get<BrushObj>(brush, Kind::Brush)) return FALSE;
  const RECT r = ToDeviceRect(dc, rc->left, rc->top, rc->right, rc->bottom);
  if (IsRectEmpty(&r)) return TRUE;
  std::vector<RECT> frame;
  FrameRects(r, std::max(1, ToDeviceW(dc, 1)), std::max(1, ToDeviceH(dc, 1)), frame);
  PaintRects(dc, frame, BrushFill(dc, brush), R2_COPYPEN);
  return TRUE;
}

BOOL InvertRect(HDC hdc, const RECT* rc) {
  // DSTINVERT takes no brush, so unlike MetaFillRects this selects none around the record.
  if (rc && MetaRecord(hdc, meta::kPatBlt,
                       {Lo(DSTINVERT), Hi(DSTINVERT), rc->bottom - rc->top, rc->right - rc->left, rc->top,
                        rc->left}))
    return TRUE;
  DcObj* dc = GetDrawDc(hdc);
  if (!dc || !rc) return FALSE;
  InvertPixels(dc, Region::FromRect(ToDeviceRect(dc, rc->left, rc->top, rc->right, rc->bottom)).Rects());
  return TRUE;
}

BOOL DrawFocusRect(HDC hdc, const RECT* rc) {
  DcObj* dc = GetDrawDc(hdc);
  if (!dc || !rc) return FALSE;
  const RECT r = ToDeviceRect(dc, rc->left, rc->top, rc->right, rc->bottom);
  if (IsRectEmpty(&r)) return TRUE;
  std::vector<RECT> frame;
  FrameRects(r, 1, 1, frame);
  Region area;
  for (const RECT& f : frame) area = Region::Combine(area, Region::FromRect(f), RGN_OR);
  ForEachPixel(dc, area, [](int x, int y, DWORD& d) {
    // Inverting the pixels where x + y is even gives a dotted frame, and drawing the same
    // rectangle again takes it away: 0xFFFFFF becomes 0 and then 0xFFFFFF again. The mask leaves
    // the top byte zero.
    if (((x + y) & 1) == 0) d = ~d & 0xFFFFFFu;
  });
  return TRUE;
}

BOOL FillRgn(HDC hdc, HRGN rgn, HBRUSH brush) {
  brush = ResolveBrush(brush);
  DcObj* dc = GetDrawDc(hdc);
  RegionObj* r = GetRegion(rgn);
  if (!dc || !r || !Get<BrushObj>(brush, Kind::Brush)) return FALSE;
  PaintRects(dc, DeviceRegion(dc, r->rgn).Rects(), BrushFill(dc, brush), R2_COPYPEN);
  return TRUE;
}

BOOL PaintRgn(HDC hdc, HRGN rgn) {
  DcObj* dc = GetDrawDc(hdc);
  // Going through FillRgn means that the selected brush is copied and the DC's rop2 plays no part.
  return dc ? FillRgn(hdc, rgn, dc->st.brush) : FALSE;
}

BOOL InvertRgn(HDC hdc, HRGN rgn) {
  DcObj* dc = GetDrawDc(hdc);
  RegionObj* r = GetRegion(rgn);
  if (!dc || !r) return FALSE;
  InvertPixels(dc, DeviceRegion(dc, r->rgn).Rects());
  return TRUE;
}

BOOL FrameRgn(HDC hdc, HRGN rgn, HBRUSH brush, int width, int height) {
  brush = ResolveBrush(brush);
  DcObj* dc = GetDrawDc(hdc);
  RegionObj* r = GetRegion(rgn);
  if (!dc || !r || !Get<BrushObj>(brush, Kind::Brush) || width <= 0 || height <= 0) return FALSE;
  const Region dev = DeviceRegion(dc, r->rgn);
  const int w = std::max(1, ToDeviceW(dc, width)), h = std::max(1, ToDeviceH(dc, height));
  // The inside is what stays covered when the region is moved by the frame width each way.
  Region inner = dev;
  // For the square {0, 0, 10, 10} with w = 2 and h = 1 the sideways moves leave x 2 to 8 and the
  // others y 1 to 9, so the inside is {2, 1, 8, 9} and the rest is the frame.
  for (POINT d : {POINT{w, 0}, POINT{-w, 0}, POINT{0, h}, POINT{0, -h}}) {
    Region moved = dev;
    moved.Offset(d.x, d.y);
    inner = inner.Intersect(moved);
  }
  PaintRects(dc, Region::Combine(dev, inner, RGN_DIFF).Rects(), BrushFill(dc, brush), R2_COPYPEN);
  return TRUE;
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  if (MetaRecord(hdc, meta::kSetPixel, {Lo(color), Hi(color), y, x})) return color;
  DcObj* dc = GetDrawDc(hdc);
  if (!dc) return CLR_INVALID;
  const POINT p = ToDevice(dc, x, y);
  if (!EffectiveClip(dc).Contains(p.x, p.y)) return CLR_INVALID;
  const Fill f = SolidFill(dc, color);
  PaintRects(dc, {RECT{p.x, p.y, p.x + 1, p.y + 1}}, f, R2_COPYPEN);
  // The answer is converted back from the stored pixel, so it can differ from the colour asked for
  // when the surface can't hold that one exactly.
  return PixelToColor(f.color);
}

COLORREF GetPixel(HDC hdc, int x, int y) {
  DcObj* dc = GetDrawDc(hdc);
  if (!dc || !IsRaster(dc)) return CLR_INVALID;
  const POINT p = ToDevice(dc, x, y);
  if (!EffectiveClip(dc).Contains(p.x, p.y)) return CLR_INVALID;
  // The pixel is read straight from the surface's memory, so drawing that cairo still holds back
  // has to be written there first.
  cairo_surface_flush(dc->surface);
  return PixelToColor(Row(dc->surface, p.y + dc->oy)[p.x + dc->ox]);
}

BOOL ExtFloodFill(HDC hdc, int x, int y, COLORREF color, UINT type) {
  DcObj* dc = GetDrawDc(hdc);
  if (!dc || !IsRaster(dc)) return FALSE;
  const POINT p = ToDevice(dc, x, y);
  const Region& clip = EffectiveClip(dc);
  if (!clip.Contains(p.x, p.y)) return FALSE;
  cairo_surface_flush(dc->surface);
  auto at = [&](int px, int py) -> DWORD { return Row(dc->surface, py + dc->oy)[px + dc->ox] & 0xFFFFFFu; };
  const DWORD c = Pixel(dc, color);
  auto inside = [&](int px, int py) {
    if (!clip.Contains(px, py)) return false;
    // A surface fill spreads over pixels that equal the colour, a border fill over those that
    // differ from it. Pixels outside the clip stop both, and a start point that fails the test
    // makes the call return FALSE.
    return type == FLOODFILLSURFACE ? at(px, py) == c : at(px, py) != c;
  };
  if (!inside(p.x, p.y)) return FALSE;
  // Collect the area first, then paint it, so the test above sees the picture as it was.
  std::vector<std::vector<int>> rows;
  const RECT box = clip.Box();
  rows.resize(box.bottom - box.top);
  std::vector<bool> seen(static_cast<size_t>(box.right - box.left) * (box.bottom - box.top));
  std::vector<POINT> stack{p};
  // An explicit stack is used because recursion over a large area could exhaust the call stack. A
  // pixel may be pushed by several neighbours; the seen test on popping lets it count once.
  while (!stack.empty()) {
    const POINT q = stack.back();
    stack.pop_back();
    // Row by row index into the clip box: with box {10, 20, 50, 60}, pixel (12, 21) is 1 * 40 + 2
    // = 42. Nothing checks the range here, so neighbours are tested against the box before they
    // are pushed.
    const size_t k = static_cast<size_t>(q.y - box.top) * (box.right - box.left) + (q.x - box.left);
    if (seen[k] || !inside(q.x, q.y)) continue;
    seen[k] = true;
    // Each pixel is added as the half-open span x to x + 1 in the order the search reaches it, so
    // spans are neither sorted nor merged at this point.
    rows[q.y - box.top].insert(rows[q.y - box.top].end(), {q.x, q.x + 1});
    for (POINT d : {POINT{1, 0}, POINT{-1, 0}, POINT{0, 1}, POINT{0, -1}}) {
      const POINT n{q.x + d.x, q.y + d.y};
      if (n.x >= box.left && n.x < box.right && n.y >= box.top && n.y < box.bottom) stack.push_back(n);
    }
  }
  PaintRects(dc, Region::FromRows(box.top, rows).Rects(), BrushFill(dc, dc->st.brush), R2_COPYPEN);
  return TRUE;
}

BOOL FloodFill(HDC hdc, int x, int y, COLORREF border) {
  return ExtFloodFill(hdc, x, y, border, FLOODFILLBORDER);
}
