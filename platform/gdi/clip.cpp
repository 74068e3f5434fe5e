// Clipping: the clip region of a context (device coordinates) and what is visible through it.
#include <cmath>

#include "gdi_private.h"

namespace {

using namespace velq::gdi;

// Stands for "no clip region": larger than any surface.
constexpr int kHuge = 1 << 27;

// Gives the combining calls a region to start from even when no clip is set: RGN_AND then yields
// the new rectangle itself, RGN_DIFF the whole plane less that rectangle. The reference may point
// into dc->st.clip, so the combined region has to be built before SetClip overwrites it.
const Region& CurrentClip(DcObj* dc) {
  static const Region everything = Region::FromRect(-kHuge, -kHuge, kHuge, kHuge);
  return dc->st.hasClip ? dc->st.clip : everything;
}

// Takes over a clip in device coordinates. The caches are marked stale before EffectiveClip runs,
// so the value returned describes what is visible now, not the shape of the clip just stored.
int SetClip(DcObj* dc, Region&& clip) {
  dc->st.clip = std::move(clip);
  dc->st.hasClip = true;
  InvalidateClip(dc);
  return EffectiveClip(dc).Complexity();
}

int CombineClipRect(HDC hdc, int l, int t, int r, int b, int mode) {
  DcObj* dc = GetDc(hdc);
  if (!dc) return ERROR;
  const RECT d = ToDeviceRect(dc, l, t, r, b);
  return SetClip(dc, Region::Combine(CurrentClip(dc), Region::FromRect(d), mode));
}

}  // namespace

int ExtSelectClipRgn(HDC hdc, HRGN rgn, int mode) {
  DcObj* dc = GetDc(hdc);
  if (!dc || mode < RGN_AND || mode > RGN_COPY) return ERROR;
  // A null region removes the clip, which is accepted for RGN_COPY alone; the other modes need an
  // operand.
  if (!rgn) {
    if (mode != RGN_COPY) return ERROR;
    dc->st.hasClip = false;
    dc->st.clip = Region();
    InvalidateClip(dc);
    return EffectiveClip(dc).Complexity();
  }
  RegionObj* r = GetRegion(rgn);
  if (!r) return ERROR;
  if (mode == RGN_COPY) return SetClip(dc, Region(r->rgn));
  return SetClip(dc, Region::Combine(CurrentClip(dc), r->rgn, mode));
}

int SelectClipRgn(HDC hdc, HRGN rgn) {
  return ExtSelectClipRgn(hdc, rgn, RGN_COPY);
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  MetaRecord(hdc, meta::kIntersectClipRect, {bottom, right, top, left});
  return CombineClipRect(hdc, left, top, right, bottom, RGN_AND);
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
  MetaRecord(hdc, meta::kExcludeClipRect, {bottom, right, top, left});
  return CombineClipRect(hdc, left, top, right, bottom, RGN_DIFF);
}

int OffsetClipRgn(HDC hdc, int dx, int dy) {
  DcObj* dc = GetDc(hdc);
  if (!dc) return ERROR;
  if (dc->st.hasClip) {
    // A shift is a distance, so it is scaled without the origins: at two device units per logical
    // unit, dx = 5 moves the clip by 10.
    dc->st.clip.Offset(static_cast<int>(std::lround(dx * ScaleX(dc))),
                       static_cast<int>(std::lround(dy * ScaleY(dc))));
    InvalidateClip(dc);
  }
  return EffectiveClip(dc).Complexity();
}

int GetClipBox(HDC hdc, RECT* rc) {
  DcObj* dc = GetDc(hdc);
  if (!dc || !rc) return ERROR;
  const Region& eff = EffectiveClip(dc);
  const RECT box = eff.Box();
  // A mapping with a flipped axis swaps the corners, hence the minimum and maximum below.
  const POINT a = ToLogical(dc, box.left, box.top), b = ToLogical(dc, box.right, box.bottom);
  *rc = RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  return eff.Complexity();
}

int GetClipRgn(HDC hdc, HRGN rgn) {
  DcObj* dc = GetDc(hdc);
  RegionObj* r = GetRegion(rgn);
  if (!dc || !r) return -1;
  // With no clip set the caller's region stays as it was.
  if (!dc->st.hasClip) return 0;
  r->rgn = dc->st.clip;
  return 1;
}

BOOL PtVisible(HDC hdc, int x, int y) {
  DcObj* dc = GetDc(hdc);
  if (!dc) return FALSE;
  const POINT p = ToDevice(dc, x, y);
  return EffectiveClip(dc).Contains(p.x, p.y);
}

BOOL RectVisible(HDC hdc, const RECT* rc) {
  DcObj* dc = GetDc(hdc);
  if (!dc || !rc) return FALSE;
  return EffectiveClip(dc).Intersects(ToDeviceRect(dc, rc->left, rc->top, rc->right, rc->bottom));
}
