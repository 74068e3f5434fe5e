// Mapping modes: logical to device coordinates through window and viewport origins and extents.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "gdi_private.h"

namespace velq::gdi {
namespace {

// To the nearest whole unit, held within int range so that wild input cannot overflow. Every point
// drawn comes through here: values well inside the range take the floor by a truncating conversion
// (the same result as std::floor, without its library call); the rest, NaN too, go to std::floor.
int Round(double v) {
  const double u = v + 0.5;
  double down = 0;
  if (std::fabs(u) < 4503599627370496.0) {
    down = static_cast<double>(static_cast<long long>(u));
    // The conversion cuts toward zero, which lands one too high for negative fractions: -2.3 gives
    // u = -1.8, cut to -1, then lowered to -2.
    if (down > u) down -= 1;
  } else {
    down = std::floor(u);
  }
  return static_cast<int>(std::clamp(down, -2147483648.0, 2147483647.0));
}
// Takes a 64-bit sum and pins it to the nearest int limit instead of letting it wrap.
int Clamp(long long v) {
  return static_cast<int>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

// Isotropic mapping keeps one unit as long across as it is up: the larger viewport scale is shrunk.
void FixIsotropic(DcState& s) {
  if (s.mapMode != MM_ISOTROPIC) return;
  // The two scales are compared by cross-multiplying, which needs no division. With a 100 x 100
  // window and a 200 x 300 viewport, ax is 20000 and ay is 30000, so the viewport height shrinks
  // to 200.
  const double ax = std::abs(double(s.vExt.cx)) * std::abs(double(s.wExt.cy));
  const double ay = std::abs(double(s.vExt.cy)) * std::abs(double(s.wExt.cx));
  if (ax < ay) {
    const int v =
        Round(std::abs(double(s.vExt.cx)) * std::abs(double(s.wExt.cy)) / std::abs(double(s.wExt.cx)));
    // Only the size changes; the sign holds the direction of the axis and is kept.
    s.vExt.cy = s.vExt.cy < 0 ? -v : v;
  } else if (ay < ax) {
    const int v =
        Round(std::abs(double(s.vExt.cy)) * std::abs(double(s.wExt.cx)) / std::abs(double(s.wExt.cy)));
    s.vExt.cx = s.vExt.cx < 0 ? -v : v;
  }
  // Rounding can shrink an extent to zero, as with viewport 1 x 100 and window 1000 x 1. ToLogical
  // divides by the viewport extents, so 1 is the least allowed.
  if (s.vExt.cx == 0) s.vExt.cx = 1;
  if (s.vExt.cy == 0) s.vExt.cy = 1;
}

bool Scalable(const DcState& s) {
  return s.mapMode == MM_ISOTROPIC || s.mapMode == MM_ANISOTROPIC;
}

}  // namespace

// The result is signed: negative means the axis runs against the device's. Callers wanting a
// length take the absolute value, as ToDeviceW does.
double ScaleX(const DcObj* dc) {
  return double(dc->st.vExt.cx) / dc->st.wExt.cx;
}
double ScaleY(const DcObj* dc) {
  return double(dc->st.vExt.cy) / dc->st.wExt.cy;
}

POINT ToDevice(const DcObj* dc, int x, int y) {
  const DcState& s = dc->st;
  // This mode is one to one, so integers suffice. The leading 0LL makes the whole sum 64-bit, so
  // Clamp sees the true value before it is narrowed.
  if (s.mapMode == MM_TEXT)
    return POINT{Clamp(0LL + x - s.wOrg.x + s.vOrg.x), Clamp(0LL + y - s.wOrg.y + s.vOrg.y)};
  // Window origin off, scale, viewport origin on. In MM_LOENGLISH at 96 dpi with zero origins, y =
  // 100 becomes 100 * -96 / 100 = -96, above the origin.
  return POINT{Round((double(x) - s.wOrg.x) * s.vExt.cx / s.wExt.cx + s.vOrg.x),
               Round((double(y) - s.wOrg.y) * s.vExt.cy / s.wExt.cy + s.vOrg.y)};
}

// The reverse of ToDevice, but rounding means a round trip may not restore the input: in
// MM_HIMETRIC at 96 dpi, x = 10 maps to device 0 and back to 0.
POINT ToLogical(const DcObj* dc, int x, int y) {
  const DcState& s = dc->st;
  if (s.mapMode == MM_TEXT)
    return POINT{Clamp(0LL + x - s.vOrg.x + s.wOrg.x), Clamp(0LL + y - s.vOrg.y + s.wOrg.y)};
  return POINT{Round((double(x) - s.vOrg.x) * s.wExt.cx / s.vExt.cx + s.wOrg.x),
               Round((double(y) - s.vOrg.y) * s.wExt.cy / s.vExt.cy + s.wOrg.y)};
}

// The length is rounded by itself, so it can differ by one from the distance between two converted
// points. At scale 0.5 a width of 1 gives 1, while points 1 and 2 both land on 1.
int ToDeviceW(const DcObj* dc, int w) {
  return Round(std::abs(w * ScaleX(dc)));
}
int ToDeviceH(const DcObj* dc, int h) {
  return Round(std::abs(h * ScaleY(dc)));
}

RECT ToDeviceRect(const DcObj* dc, int l, int t, int r, int b) {
  // Corners are converted first and ordered afterwards, because a flipped axis swaps them: top 0
  // and bottom 100 in MM_LOENGLISH at 96 dpi become 0 and -96.
  const POINT a = ToDevice(dc, l, t), c = ToDevice(dc, r, b);
  return RECT{std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)};
}

BOOL SetStatePoint(HDC hdc, POINT DcState::*field, int x, int y, POINT* previous, bool relative) {
  DcObj* dc = GetDc(hdc);
  if (!dc) return FALSE;
  // The member pointer picks which point of the state is meant, so origins and other points share
  // this code.
  POINT& p = dc->st.*field;
  // Must be read before the assignment below, since p refers to the live state.
  if (previous) *previous = p;
  p = relative ? POINT{p.x + x, p.y + y} : POINT{x, y};
  return TRUE;
}

BOOL GetStatePoint(HDC hdc, POINT DcState::*field, POINT* out) {
  DcObj* dc = GetDc(hdc);
  if (!dc || !out) return FALSE;
  *out = dc->st.*field;
  return TRUE;
}

}  // namespace velq::gdi

using namespace velq::gdi;

int SetMapMode(HDC hdc, int mode) {
  // The answer is ignored, so recording does not end the call and the state below is still
  // updated.
  MetaRecord(hdc, meta::kSetMapMode, {mode});
  DcObj* dc = GetDc(hdc);
  // Valid modes are consecutive and start at 1, so 0 is free to mean failure.
  if (!dc || mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
  DcState& s = dc->st;
  const int old = s.mapMode;
  const int d = dc->dpi;
  // Sets up a mode with `units` logical units to the inch, mapped to the context's dots per inch.
  // The negative viewport height makes y grow upwards. For MM_TWIPS at 96 dpi, 1440 units span 96
  // pixels, or 15 units each.
  auto fixed = [&](int units) {
    s.wExt = SIZE{units, units};
    s.vExt = SIZE{d, -d};
  };
  switch (mode) {
    case MM_TEXT:
      s.wExt = s.vExt = SIZE{1, 1};
      break;
    case MM_LOMETRIC:
      fixed(254);
      break;
    case MM_HIMETRIC:
      fixed(2540);
      break;
    case MM_LOENGLISH:
      fixed(100);
      break;
    case MM_HIENGLISH:
      fixed(1000);
      break;
    case MM_TWIPS:
      fixed(1440);
      break;
    default:
      break;  // the scalable modes start from the current extents
  }
  s.mapMode = mode;
  // Has to follow the mode assignment, because FixIsotropic looks at mapMode and does nothing in
  // other modes.
  FixIsotropic(s);
  InvalidateClip(dc);
  return old;
}

int GetMapMode(HDC hdc) {
  DcObj* dc = GetDc(hdc);
  return dc ? dc->st.mapMode : 0;
}

namespace {

BOOL SetExt(HDC hdc, SIZE DcState::*field, int x, int y, SIZE* previous) {
  DcObj* dc = GetDc(hdc);
  if (!dc) return FALSE;
  SIZE& e = dc->st.*field;
  // Filled before the checks below, so the caller gets the current extents even when the new ones
  // are ignored or refused.
  if (previous) *previous = e;
  if (!Scalable(dc->st)) return TRUE;  // fixed modes ignore new extents
  // Extents serve as divisors in both directions of the mapping, so zero is refused. A fixed mode
  // has already returned TRUE by now, whatever the values.
  if (x == 0 || y == 0) return FALSE;
  e = SIZE{x, y};
  // In isotropic mode this may overwrite the viewport extents for good, so call order matters: a
  // 200 x 300 viewport set while the window is 1 x 1 is cut to 200 x 200, and a later window
  // extent starts from that.
  FixIsotropic(dc->st);
  return TRUE;
}

BOOL ScaleExt(HDC hdc, SIZE DcState::*field, int xNum, int xDenom, int yNum, int yDenom, SIZE* previous) {
  DcObj* dc = GetDc(hdc);
  if (!dc || xDenom == 0 || yDenom == 0) return FALSE;
  const SIZE e = dc->st.*field;
  // Working in double keeps the product from overflowing int. An extent of 200 scaled by 3/4
  // becomes 150; one of 1 scaled by 1/3 rounds to 0, which SetExt refuses in a scalable mode.
  return SetExt(hdc, field, static_cast<int>(std::lround(double(e.cx) * xNum / xDenom)),
                static_cast<int>(std::lround(double(e.cy) * yNum / yDenom)), previous);
}

BOOL GetExt(HDC hdc, SIZE DcState::*field, SIZE* out) {
  DcObj* dc = GetDc(hdc);
  if (!dc || !out) return FALSE;
  *out = dc->st.*field;
  return TRUE;
}

}  // namespace

BOOL SetWindowOrgEx(HDC hdc, int x, int y, POINT* previous) {
  // Metafile records store parameters last to first, so y precedes x here and in the calls below.
  MetaRecord(hdc, meta::kSetWindowOrg, {y, x});
  return SetStatePoint(hdc, &DcState::wOrg, x, y, previous, false);
}
BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* previous) {
  MetaRecord(hdc, meta::kSetViewportOrg, {y, x});
  return SetStatePoint(hdc, &DcState::vOrg, x, y, previous, false);
}
BOOL OffsetWindowOrgEx(HDC hdc, int dx, int dy, POINT* previous) {
  MetaRecord(hdc, meta::kOffsetWindowOrg, {dy, dx});
  // The final true makes SetStatePoint add dx and dy to the origin instead of replacing it.
  return SetStatePoint(hdc, &DcState::wOrg, dx, dy, previous, true);
}
BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, POINT* previous) {
  MetaRecord(hdc, meta::kOffsetViewportOrg, {dy, dx});
  return SetStatePoint(hdc, &DcState::vOrg, dx, dy, previous, true);
}
BOOL SetWindowExtEx(HDC hdc, int x, int y, SIZE* previous) {
  MetaRecord(hdc, meta::kSetWindowExt, {y, x});
  return SetExt(hdc, &DcState::wExt, x, y, previous);
}
BOOL SetViewportExtEx(HDC hdc, int x, int y, SIZE* previous) {
  MetaRecord(hdc, meta::kSetViewportExt, {y, x});
  return SetExt(hdc, &DcState::vExt, x, y, previous);
}
BOOL ScaleViewportExtEx(HDC hdc, int xNum, int xDenom, int yNum, int yDenom, SIZE* previous) {
  // The ratios are recorded, not the resulting extents, again in reverse order of the arguments.
  MetaRecord(hdc, meta::kScaleViewportExt, {yDenom, yNum, xDenom, xNum});
  return ScaleExt(hdc, &DcState::vExt, xNum, xDenom, yNum, yDenom, previous);
}
BOOL ScaleWindowExtEx(HDC hdc, int xNum, int xDenom, int yNum, int yDenom, SIZE* previous) {
  MetaRecord(hdc, meta::kScaleWindowExt, {yDenom, yNum, xDenom, xNum});
  return ScaleExt(hdc, &DcState::wExt, xNum, xDenom, yNum, yDenom, previous);
}
BOOL GetWindowOrgEx(HDC hdc, POINT* org) {
  return GetStatePoint(hdc, &DcState::wOrg, org);
}
BOOL GetViewportOrgEx(HDC hdc, POINT* org) {
  return GetStatePoint(hdc, &DcState::vOrg, org);
}
BOOL GetWindowExtEx(HDC hdc, SIZE* ext) {
  return GetExt(hdc, &DcState::wExt, ext);
}
BOOL GetViewportExtEx(HDC hdc, SIZE* ext) {
  return GetExt(hdc, &DcState::vExt, ext);
}

// Defines an older-style call that returns the previous point packed, x in the low word and y in
// the high one: (10, -5) gives 0xFFFB000A. Each half keeps just 16 bits, and 0 can mean failure or
// a previous point of (0, 0).
#define VELQ_WIN16_POINT(Name, Call)               \
  DWORD Name(HDC hdc, int x, int y) {              \
    POINT p{0, 0};                                 \
    return Call(hdc, x, y, &p) ? PackPoint(p) : 0; \
  }
// The same for extents. In a fixed mode the call succeeds without a change and returns the extents
// in force.
#define VELQ_WIN16_SIZE(Name, Call)               \
  DWORD Name(HDC hdc, int x, int y) {             \
    SIZE s{0, 0};                                 \
    return Call(hdc, x, y, &s) ? PackSize(s) : 0; \
  }
// The generated functions go through the Ex versions, which do the metafile recording, so they
// must not record again themselves.
VELQ_WIN16_POINT(SetWindowOrg, SetWindowOrgEx)
VELQ_WIN16_POINT(SetViewportOrg, SetViewportOrgEx)
VELQ_WIN16_POINT(OffsetWindowOrg, OffsetWindowOrgEx)
VELQ_WIN16_POINT(OffsetViewportOrg, OffsetViewportOrgEx)
VELQ_WIN16_SIZE(SetWindowExt, SetWindowExtEx)
VELQ_WIN16_SIZE(SetViewportExt, SetViewportExtEx)

DWORD GetWindowOrg(HDC hdc) {
  POINT p{0, 0};
  return GetWindowOrgEx(hdc, &p) ? PackPoint(p) : 0;
}
DWORD GetViewportOrg(HDC hdc) {
  POINT p{0, 0};
  return GetViewportOrgEx(hdc, &p) ? PackPoint(p) : 0;
}
DWORD GetWindowExt(HDC hdc) {
  SIZE s{0, 0};
  return GetWindowExtEx(hdc, &s) ? PackSize(s) : 0;
}
DWORD GetViewportExt(HDC hdc) {
  SIZE s{0, 0};
  return GetViewportExtEx(hdc, &s) ? PackSize(s) : 0;
}
DWORD ScaleViewportExt(HDC hdc, int xNum, int xDenom, int yNum, int yDenom) {
  SIZE s{0, 0};
  // The Ex call fills s with the extents from before the scaling, and those are what is returned.
  return ScaleViewportExtEx(hdc, xNum, xDenom, yNum, yDenom, &s) ? PackSize(s) : 0;
}
DWORD ScaleWindowExt(HDC hdc, int xNum, int xDenom, int yNum, int yDenom) {
  SIZE s{0, 0};
  return ScaleWindowExtEx(hdc, xNum, xDenom, yNum, yDenom, &s) ? PackSize(s) : 0;
}

BOOL LPtoDP(HDC hdc, POINT* points, int count) {
  DcObj* dc = GetDc(hdc);
  // An empty list succeeds even with a null pointer.
  if (!dc || (count > 0 && !points) || count < 0) return FALSE;
  // Points are converted in place and one by one, so rectangle corners passed as two points can
  // come out in swapped order when an axis is flipped.
  for (int i = 0; i < count; ++i) points[i] = ToDevice(dc, points[i].x, points[i].y);
  return TRUE;
}

BOOL DPtoLP(HDC hdc, POINT* points, int count) {
  DcObj* dc = GetDc(hdc);
  if (!dc || (count > 0 && !points) || count < 0) return FALSE;
  for (int i = 0; i < count; ++i) points[i] = ToLogical(dc, points[i].x, points[i].y);
  return TRUE;
}
