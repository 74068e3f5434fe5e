// Update regions, WM_PAINT, window device contexts and scrolling.
#include <algorithm>

#include "display.h"
#include "gdi/screendc.h"
#include "platform/user/user_private.h"

namespace user {
namespace {

struct DCRecord {
  HDC hdc;
  HWND hwnd;
  bool own;  // the window's own context (CS_OWNDC / CS_CLASSDC): kept until the window goes
  bool inUse;
};

std::vector<DCRecord>& DCs() {
  static std::vector<DCRecord> dcs;
  return dcs;
}

// A screen context given back as it was made serves the next GetDC(nullptr): most callers only ask
// the screen's capabilities, and making and deleting a context costs more than their question.
HDC gSpareScreenDC = nullptr;

HWND gLocked = nullptr;
bool gDirty = false;  // drawn into since the screen was last presented
// With desktop windows of their own: the top-level windows drawn into since they were last shown.
std::vector<HWND> gDirtyTops;

void MarkDrawn(HWND hwnd) {
  gDirty = true;
  Wnd* w = FromHandle(hwnd);
  Wnd* top = w ? TopLevelOf(w) : nullptr;
  if (!top || top == Desktop() || !SeparateWindows()) return;
  if (std::find(gDirtyTops.begin(), gDirtyTops.end(), top->handle) == gDirtyTops.end())
    gDirtyTops.push_back(top->handle);
}

bool KeepSpareScreenDC(HDC hdc) {
  if (gSpareScreenDC || !SurfaceDCIsAsMade(hdc, DisplayGetSurface())) return false;
  gSpareScreenDC = hdc;
  return true;
}

// Checked again when taken: the screen may have been replaced, or the context used or deleted by a
// caller that had given it back.
HDC TakeSpareScreenDC(cairo_surface_t* screen) {
  HDC hdc = gSpareScreenDC;
  gSpareScreenDC = nullptr;
  if (hdc && !SurfaceDCIsAsMade(hdc, screen)) {
    DeleteDC(hdc);
    hdc = nullptr;
  }
  return hdc;
}

HRGN EmptyRgn() {
  return CreateRectRgn(0, 0, 0, 0);
}

bool RgnEmpty(HRGN rgn) {
  RECT box;
  return !rgn || GetRgnBox(rgn, &box) == NULLREGION;
}

RECT ClientBox(const Wnd* w) {
  RECT rc = {0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  return rc;
}

void SubtractRect(HRGN rgn, const RECT& rc) {
  HRGN r = CreateRectRgnIndirect(&rc);
  CombineRgn(rgn, rgn, r, RGN_DIFF);
  DeleteObject(r);
}

void IntersectWith(HRGN rgn, const RECT& rc) {
  HRGN r = CreateRectRgnIndirect(&rc);
  CombineRgn(rgn, rgn, r, RGN_AND);
  DeleteObject(r);
}

// Visible siblings above w in the z-order, as screen rectangles.
void SubtractSiblingsAbove(HRGN rgn, const Wnd* w) {
  if (!w->parent) return;
  for (const Wnd* s : w->parent->children) {
    if (s == w) break;
    if (s->style & WS_VISIBLE) SubtractRect(rgn, WindowScreenRect(s));
  }
}

HDC MakeDC(Wnd* w, bool whole, HRGN extra, DWORD extraFlags) {
  DWORD style = w->style;
  bool clipChildren = (style & WS_CLIPCHILDREN) || (extraFlags & DCX_CLIPCHILDREN);
  bool clipSiblings = (style & WS_CLIPSIBLINGS) || (extraFlags & DCX_CLIPSIBLINGS);
  // A CS_PARENTDC child may draw anywhere in its parent's client area.
  bool parentClip = !whole && w->IsChild() && w->cls && (w->cls->style & CS_PARENTDC);
  HRGN vis = parentClip ? VisibleRegion(w->parent, false, false, (w->parent->style & WS_CLIPSIBLINGS) != 0)
                        : VisibleRegion(w, whole, clipChildren, clipSiblings);
  if (extra) CombineRgn(vis, vis, extra, (extraFlags & DCX_EXCLUDERGN) ? RGN_DIFF : RGN_AND);
  RECT origin = whole ? WindowScreenRect(w) : ClientScreenRect(w);
  cairo_surface_t* surface = DisplayGetSurface();
  // A window of a top-level window with a desktop window of its own draws into that one's surface.
  POINT at{};
  if (cairo_surface_t* own = OwnSurface(w, &at)) {
    surface = own;
    OffsetRect(&origin, -at.x, -at.y);
    OffsetRgn(vis, -at.x, -at.y);
  }
  bool own = !whole && w->cls && (w->cls->style & (CS_OWNDC | CS_CLASSDC));
  HDC hdc = nullptr;
  if (own) {
    for (DCRecord& r : DCs()) {
      if (r.own && r.hwnd == w->handle) {
        hdc = r.hdc;
        SetSurfaceDCSurface(hdc, surface);  // the screen may have been replaced at a new size
        SetSurfaceDCOrigin(hdc, origin.left, origin.top);
        SetSurfaceDCClipRegion(hdc, vis);
        r.inUse = true;
        break;
      }
    }
  }
  if (!hdc) {
    hdc = CreateSurfaceDCRgn(surface, origin.left, origin.top, vis);
    if (hdc) DCs().push_back({hdc, w->handle, own, true});
  }
  DeleteObject(vis);
  return hdc;
}

UINT EraseMessageFor(const Wnd* w) {
  return SystemDrawsIcon(w) ? WM_ICONERASEBKGND : WM_ERASEBKGND;
}

void Erase(Wnd* w, HDC hdc) {
  HWND hwnd = w->handle;
  w->erase = false;
  SendMessage(hwnd, EraseMessageFor(w), reinterpret_cast<WPARAM>(hdc), 0);
}

// Sends WM_PAINT at once to the window (and, as asked, its children) when it needs it.
void PaintNow(HWND hwnd, bool children) {
  Wnd* w = FromHandle(hwnd);
  if (!w || !ReallyVisible(w)) return;
  if (w->ncPaint && RgnEmpty(w->update)) {
    w->ncPaint = false;
    SendMessage(hwnd, WM_NCPAINT, 1, 0);
    if (!(w = FromHandle(hwnd))) return;
  }
  if (!RgnEmpty(w->update) || w->internalPaint) {
    w->painted = false;
    SendMessage(hwnd, PaintMessageFor(w), 0, 0);
    if (!(w = FromHandle(hwnd))) return;
    w->internalPaint = false;
    if (!w->painted && w->update) ValidateRect(hwnd, nullptr);
  }
  // What lies inside an icon is not drawn.
  if (!children || (w->style & WS_MINIMIZE)) return;
  std::vector<HWND> kids;
  for (Wnd* c : w->children) kids.push_back(c->handle);
  for (HWND k : kids) PaintNow(k, true);
}

Wnd* FirstToPaint(Wnd* w) {
  if (!(w->style & WS_VISIBLE) || w->dead) return nullptr;
  if (!w->redrawOff) {
    if (w->ncPaint && RgnEmpty(w->update) && w->created) {
      // A frame-only invalidation is drawn on the way; it needs no WM_PAINT.
      HWND hwnd = w->handle;
      w->ncPaint = false;
      SendMessage(hwnd, WM_NCPAINT, 1, 0);
      if (!FromHandle(hwnd)) return nullptr;
    }
    if (!RgnEmpty(w->update) || w->internalPaint) return w;
  }
  if (w->style & WS_MINIMIZE) return nullptr;
  for (size_t i = 0; i < w->children.size(); ++i) {
    if (Wnd* found = FirstToPaint(w->children[i])) return found;
  }
  return nullptr;
}

bool NeedsPaint(const Wnd* w) {
  if (!(w->style & WS_VISIBLE)) return false;
  if (!w->redrawOff && (w->ncPaint || !RgnEmpty(w->update) || w->internalPaint)) return true;
  if (w->style & WS_MINIMIZE) return false;
  for (const Wnd* c : w->children) {
    if (NeedsPaint(c)) return true;
  }
  return false;
}

// Moves the pixels of a client rectangle on the screen when nothing covers the window's client area
// and no child lies in the rectangle; otherwise the caller repaints the whole rectangle.
bool CopyPixelsIfUnobscured(Wnd* w, const RECT& area, int dx, int dy) {
  if (IsRectEmpty(&area) || (dx == 0 && dy == 0)) return false;
  RECT client = ClientScreenRect(w);
  HRGN vis = VisibleRegion(w, false, false, true);
  HRGN full = CreateRectRgnIndirect(&client);
  bool whole = EqualRgn(vis, full);
  DeleteObject(vis);
  DeleteObject(full);
  if (!whole) return false;
  for (const Wnd* c : w->children) {
    RECT overlap;
    if ((c->style & WS_VISIBLE) && IntersectRect(&overlap, &c->window, &area)) return false;
  }
  // Only the pixels that stay inside the area are moved: a shift by the area's size or more (a page
  // scrolled by a page) leaves none, and the whole area is painted afresh.
  RECT moved = area;
  OffsetRect(&moved, dx, dy);
  RECT kept;
  if (!IntersectRect(&kept, &moved, &area)) return false;
  RECT src = kept;
  OffsetRect(&src, client.left - dx, client.top - dy);
  int width = src.right - src.left, height = src.bottom - src.top;
  cairo_surface_t* screen = DisplayGetSurface();
  POINT at{};
  if (cairo_surface_t* own = OwnSurface(w, &at)) {
    screen = own;
    OffsetRect(&src, -at.x, -at.y);
  }
  cairo_surface_flush(screen);
  cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(copy);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, screen, -src.left, -src.top);
  cairo_paint(cr);
  cairo_destroy(cr);
  cr = cairo_create(screen);
  cairo_rectangle(cr, src.left + dx, src.top + dy, width, height);
  cairo_clip(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, copy, src.left + dx, src.top + dy);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(copy);
  cairo_surface_mark_dirty(screen);
  MarkDrawn(w->handle);
  return true;
}

}  // namespace

HRGN VisibleRegion(Wnd* w, bool wholeWindow, bool clipChildren, bool clipSiblings) {
  RECT base = wholeWindow ? WindowScreenRect(w) : ClientScreenRect(w);
  HRGN rgn = CreateRectRgnIndirect(&base);
  if (!ReallyVisible(w) || InsideIcon(w)) {
    SetRectRgn(rgn, 0, 0, 0, 0);
    return rgn;
  }
  // Top-level windows with desktop windows of their own neither cover one another nor end at the
  // screen's edge: the desktop stacks and clips them.
  bool own = SeparateWindows();
  const Wnd* desktop = Desktop();
  if ((clipSiblings || !w->IsChild()) && !(own && w->parent == desktop)) SubtractSiblingsAbove(rgn, w);
  for (const Wnd* a = w->parent; a && !(own && a == desktop); a = a->parent) {
    IntersectWith(rgn, ClientScreenRect(a));
    if (a->parent && ((a->style & WS_CLIPSIBLINGS) || !a->IsChild()) && !(own && a->parent == desktop))
      SubtractSiblingsAbove(rgn, a);
  }
  // An icon's children are not shown, so they cut nothing out of it. A transparent child lets the
  // parent's drawing show through it, as the windows beneath a transparent window show.
  if (clipChildren && !(w->style & WS_MINIMIZE)) {
    for (const Wnd* c : w->children) {
      if ((c->style & WS_VISIBLE) && !(c->exStyle & WS_EX_TRANSPARENT))
        SubtractRect(rgn, WindowScreenRect(c));
    }
  }
  return rgn;
}

// Passed down with RDW_FRAME when the area misses a child's own frame: its children's frames may
// still lie in it.
constexpr UINT kFrameBelowOnly = 0x80000000u;

void InvalidateWindow(Wnd* w, HRGN rgnClient, UINT flags) {
  if (!ReallyVisible(w) && !(flags & RDW_VALIDATE)) return;
  RECT box = ClientBox(w);
  HRGN rgn = CreateRectRgnIndirect(&box);
  if (rgnClient) CombineRgn(rgn, rgn, rgnClient, RGN_AND);
  if (flags & RDW_INVALIDATE) {
    if (!RgnEmpty(rgn)) {
      if (!w->update) w->update = EmptyRgn();
      CombineRgn(w->update, w->update, rgn, RGN_OR);
      if (flags & RDW_ERASE) w->erase = true;
    }
    if ((flags & RDW_FRAME) && !(flags & kFrameBelowOnly)) w->ncPaint = true;
    if (flags & RDW_INTERNALPAINT) w->internalPaint = true;
  } else if (flags & RDW_VALIDATE) {
    if (w->update) {
      CombineRgn(w->update, w->update, rgn, RGN_DIFF);
      if (RgnEmpty(w->update)) {
        DeleteObject(w->update);
        w->update = nullptr;
        w->erase = false;
      }
    }
    if (flags & RDW_NOFRAME) w->ncPaint = false;
    if (flags & RDW_NOINTERNALPAINT) w->internalPaint = false;
    if (flags & RDW_NOERASE) w->erase = false;
    w->painted = true;
  }
  bool children = (flags & RDW_ALLCHILDREN) || (!(flags & RDW_NOCHILDREN) && !(w->style & WS_CLIPCHILDREN));
  // The region as given (not clipped to the client) reaches children in their own coordinates.
  if (children) InvalidateChildren(w, rgnClient ? rgnClient : rgn, flags);
  DeleteObject(rgn);
}

namespace {

// The region (in the parent's client coordinates) as it reaches one child.
void InvalidateChild(Wnd* c, HRGN rgnParent, UINT flags) {
  if (!(c->style & WS_VISIBLE)) return;
  HRGN part = CreateRectRgnIndirect(&c->window);
  CombineRgn(part, part, rgnParent, RGN_AND);
  if (!RgnEmpty(part)) {
    OffsetRgn(part, -c->client.left, -c->client.top);
    UINT childFlags = flags & ~kFrameBelowOnly;
    RECT inner = c->client;
    HRGN frame = CreateRectRgnIndirect(&c->window);
    SubtractRect(frame, inner);
    CombineRgn(frame, frame, rgnParent, RGN_AND);
    if ((flags & RDW_INVALIDATE) && (flags & RDW_FRAME) && RgnEmpty(frame)) childFlags |= kFrameBelowOnly;
    DeleteObject(frame);
    InvalidateWindow(c, part, childFlags);
  }
  DeleteObject(part);
}

}  // namespace

void InvalidateChildren(Wnd* w, HRGN rgnClient, UINT flags) {
  for (Wnd* c : w->children) InvalidateChild(c, rgnClient, flags);
}

Wnd* NextWindowToPaint(HWND filter) {
  CallGuard guard;
  Wnd* root = filter ? FromHandle(filter) : Desktop();
  if (!root || !ReallyVisible(root)) return nullptr;
  return FirstToPaint(root);
}

bool AnythingToPaint() {
  return NeedsPaint(Desktop());
}

void ForgetWindowPaint(Wnd* w) {
  if (w->update) DeleteObject(w->update);
  w->update = nullptr;
  auto& dcs = DCs();
  for (auto it = dcs.begin(); it != dcs.end();) {
    if (it->hwnd == w->handle) {
      DeleteDC(it->hdc);
      it = dcs.erase(it);
    } else {
      ++it;
    }
  }
  if (gLocked == w->handle) gLocked = nullptr;
}

void PresentIfDirty() {
  if (SeparateWindows()) {
    // A new backend knows none of the windows yet.
    SyncMissingRealWindows();
    std::vector<HWND> tops;
    tops.swap(gDirtyTops);
    gDirty = false;
    for (HWND h : tops) {
      if (FromHandle(h)) DisplayPresentWindow(reinterpret_cast<DisplayWindowId>(h));
    }
    return;
  }
  gDirtyTops.clear();
  if (!gDirty) return;
  gDirty = false;
  DisplayPresent(nullptr);
}

void InvalidateScreenArea(const RECT& rc, const Wnd* moved) {
  HRGN rgn = CreateRectRgnIndirect(&rc);
  UINT flags = RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN;
  if (!SeparateWindows() || !moved) {
    InvalidateWindow(Desktop(), rgn, flags);
  } else if (Wnd* top = TopLevelOf(const_cast<Wnd*>(moved));
             top && top != moved && top->parent == Desktop()) {
    // The screen's coordinates are the desktop's client coordinates.
    InvalidateChild(top, rgn, flags);
  }
  DeleteObject(rgn);
}

}  // namespace user

using user::Wnd;

BOOL RedrawWindow(HWND hwnd, const RECT* rcUpdate, HRGN rgnUpdate, UINT flags) {
  user::CallGuard guard;
  Wnd* w = hwnd ? user::FromHandle(hwnd) : user::Desktop();
  if (!w) return FALSE;
  // No window means the whole screen: every window is redrawn.
  if (!hwnd) flags |= RDW_ALLCHILDREN | ((flags & RDW_INVALIDATE) ? RDW_ERASE | RDW_FRAME : 0);
  hwnd = w->handle;
  HRGN rgn = nullptr;
  if (rgnUpdate) {
    rgn = user::EmptyRgn();
    CombineRgn(rgn, rgnUpdate, nullptr, RGN_COPY);
  } else if (rcUpdate) {
    rgn = CreateRectRgnIndirect(rcUpdate);
  }
  if (flags & (RDW_INVALIDATE | RDW_VALIDATE)) user::InvalidateWindow(w, rgn, flags);
  if (rgn) DeleteObject(rgn);
  if (flags & RDW_ERASENOW) {
    if ((w = user::FromHandle(hwnd)) && w->erase && !user::RgnEmpty(w->update)) {
      HDC hdc = user::MakeDC(w, false, nullptr, 0);
      user::Erase(w, hdc);
      ReleaseDC(hwnd, hdc);
    }
  }
  if (flags & RDW_UPDATENOW) user::PaintNow(hwnd, !(flags & RDW_NOCHILDREN));
  return TRUE;
}

void InvalidateRect(HWND hwnd, const RECT* rc, BOOL erase) {
  RedrawWindow(hwnd, rc, nullptr, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

void InvalidateRgn(HWND hwnd, HRGN rgn, BOOL erase) {
  RedrawWindow(hwnd, nullptr, rgn, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

void ValidateRect(HWND hwnd, const RECT* rc) {
  RedrawWindow(hwnd, rc, nullptr, RDW_VALIDATE | RDW_NOCHILDREN);
}

void ValidateRgn(HWND hwnd, HRGN rgn) {
  RedrawWindow(hwnd, nullptr, rgn, RDW_VALIDATE | RDW_NOCHILDREN);
}

BOOL GetUpdateRect(HWND hwnd, RECT* rc, BOOL erase) {
  Wnd* w = user::FromHandle(hwnd);
  if (!w) return FALSE;
  RECT box = {0, 0, 0, 0};
  bool any = !user::RgnEmpty(w->update);
  if (any) GetRgnBox(w->update, &box);
  if (rc) *rc = box;
  if (any && erase && w->erase) {
    HDC hdc = user::MakeDC(w, false, nullptr, 0);
    user::Erase(w, hdc);
    ReleaseDC(hwnd, hdc);
  }
  return any;
}

int GetUpdateRgn(HWND hwnd, HRGN rgn, BOOL erase) {
  Wnd* w = user::FromHandle(hwnd);
  if (!w || !rgn) return ERROR;
  int kind = NULLREGION;
  if (w->update)
    kind = CombineRgn(rgn, w->update, nullptr, RGN_COPY);
  else
    SetRectRgn(rgn, 0, 0, 0, 0);
  if (erase && w->erase && kind != NULLREGION) GetUpdateRect(hwnd, nullptr, TRUE);
  return kind;
}

BOOL UpdateWindow(HWND hwnd) {
  if (!user::FromHandle(hwnd)) return FALSE;
  user::PaintNow(hwnd, true);
  return TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
  user::CallGuard guard;
  Wnd* w = user::FromHandle(hwnd);
  if (!w || !ps) return nullptr;
  *ps = PAINTSTRUCT{};
  user::CaretHideForPaint(hwnd);
  ++w->paintDepth;
  w->painted = true;
  if (w->ncPaint) {
    w->ncPaint = false;
    SendMessage(hwnd, WM_NCPAINT, 1, 0);
    if (!(w = user::FromHandle(hwnd))) return nullptr;
  }
  HRGN update = w->update;
  w->update = nullptr;
  bool erase = w->erase;
  // A context that does not clip children draws over them: whatever of them lies in the update
  // region is drawn again after this window, even if they painted themselves since it was invalidated.
  bool parentDC = w->IsChild() && w->cls && (w->cls->style & CS_PARENTDC);
  if (update && !(w->style & WS_CLIPCHILDREN) && !parentDC) {
    user::InvalidateChildren(w, update,
                             RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | (erase ? RDW_ERASE : 0));
  }
  w->erase = false;
  w->internalPaint = false;
  RECT box = {0, 0, 0, 0};
  HRGN screenUpdate = user::EmptyRgn();
  if (update) {
    GetRgnBox(update, &box);
    CombineRgn(screenUpdate, update, nullptr, RGN_COPY);
    POINT o = user::ClientOrigin(w);
    OffsetRgn(screenUpdate, o.x, o.y);
    DeleteObject(update);
  }
  HDC hdc = user::MakeDC(w, false, screenUpdate, DCX_INTERSECTRGN);
  DeleteObject(screenUpdate);
  ps->hdc = hdc;
  ps->rcPaint = box;
  ps->fErase = TRUE;
  if (erase && hdc) {
    ps->fErase = SendMessage(hwnd, user::EraseMessageFor(w), reinterpret_cast<WPARAM>(hdc), 0) == 0;
  } else if (!erase) {
    ps->fErase = FALSE;
  }
  return hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  if (ps && ps->hdc) ReleaseDC(hwnd, ps->hdc);
  if (Wnd* w = user::FromHandle(hwnd)) {
    if (w->paintDepth > 0) --w->paintDepth;
  }
  user::CaretShowAfterPaint(hwnd);
  return TRUE;
}

HDC GetDCEx(HWND hwnd, HRGN clip, DWORD flags) {
  Wnd* w = hwnd ? user::FromHandle(hwnd) : user::Desktop();
  if (!w) return nullptr;
  if (!hwnd) {
    // The screen context: no clipping by windows.
    cairo_surface_t* screen = DisplayGetSurface();
    HDC hdc = user::TakeSpareScreenDC(screen);
    if (!hdc) hdc = CreateSurfaceDC(screen, 0, 0, nullptr);
    if (hdc) user::DCs().push_back({hdc, nullptr, false, true});
    return hdc;
  }
  return user::MakeDC(w, (flags & DCX_WINDOW) != 0,
                      (flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN)) ? clip : nullptr, flags);
}

HDC GetDC(HWND hwnd) {
  return GetDCEx(hwnd, nullptr, 0);
}

HDC GetWindowDC(HWND hwnd) {
  if (!hwnd) return GetDC(nullptr);
  return GetDCEx(hwnd, nullptr, DCX_WINDOW);
}

int ReleaseDC(HWND, HDC hdc) {
  auto& dcs = user::DCs();
  for (auto it = dcs.begin(); it != dcs.end(); ++it) {
    if (it->hdc != hdc) continue;
    HWND drawn = it->hwnd;
    if (it->own) {
      it->inUse = false;
    } else {
      if (drawn || !user::KeepSpareScreenDC(hdc)) DeleteDC(hdc);
      dcs.erase(it);
    }
    user::MarkDrawn(drawn);
    return 1;
  }
  return 0;
}

HWND WindowFromDC(HDC hdc) {
  for (const user::DCRecord& r : user::DCs()) {
    if (r.hdc == hdc) return r.hwnd;
  }
  return nullptr;
}

int ExcludeUpdateRgn(HDC hdc, HWND hwnd) {
  Wnd* w = user::FromHandle(hwnd);
  if (!w || !hdc) return ERROR;
  if (!w->update) {
    RECT box;
    return GetClipBox(hdc, &box);
  }
  return ExtSelectClipRgn(hdc, w->update, RGN_DIFF);
}

BOOL LockWindowUpdate(HWND hwnd) {
  if (hwnd) {
    if (user::gLocked || !IsWindow(hwnd)) return FALSE;
    user::gLocked = hwnd;
    return TRUE;
  }
  HWND was = user::gLocked;
  user::gLocked = nullptr;
  if (was) RedrawWindow(was, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
  return TRUE;
}

int ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* rcScroll, const RECT* rcClip, HRGN rgnUpdate,
                   RECT* rcUpdate, UINT flags) {
  user::CallGuard guard;
  Wnd* w = user::FromHandle(hwnd);
  if (!w) return ERROR;
  RECT area = rcScroll ? *rcScroll : user::ClientBox(w);
  if (rcClip) IntersectRect(&area, &area, rcClip);
  // The contents move with the update region; what was waiting to be painted moves with it.
  if (w->update) OffsetRgn(w->update, dx, dy);
  if ((flags & SW_SCROLLCHILDREN) || !rcScroll) {
    std::vector<HWND> kids;
    for (Wnd* c : w->children) kids.push_back(c->handle);
    for (HWND k : kids) {
      Wnd* c = user::FromHandle(k);
      if (!c) continue;
      SetWindowPos(k, nullptr, c->window.left + dx, c->window.top + dy, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (!(w = user::FromHandle(hwnd))) return ERROR;
  }
  HRGN rgn = CreateRectRgnIndirect(&area);
  if (user::CopyPixelsIfUnobscured(w, area, dx, dy)) {
    // Only what the move uncovered needs painting.
    RECT moved = area;
    OffsetRect(&moved, dx, dy);
    HRGN dst = CreateRectRgnIndirect(&moved);
    CombineRgn(rgn, rgn, dst, RGN_DIFF);
    DeleteObject(dst);
  }
  if (rgnUpdate) CombineRgn(rgnUpdate, rgn, nullptr, RGN_COPY);
  if (rcUpdate) GetRgnBox(rgn, rcUpdate);
  RECT box;
  int kind = GetRgnBox(rgn, &box);
  if (flags & SW_INVALIDATE) {
    RedrawWindow(hwnd, nullptr, rgn, RDW_INVALIDATE | ((flags & SW_ERASE) ? RDW_ERASE : 0));
  }
  DeleteObject(rgn);
  return kind;
}

BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* rcScroll, const RECT* rcClip) {
  return ScrollWindowEx(hwnd, dx, dy, rcScroll, rcClip, nullptr, nullptr,
                        SW_INVALIDATE | SW_ERASE | (rcScroll ? 0 : SW_SCROLLCHILDREN)) != ERROR;
}

BOOL ScrollDC(HDC hdc, int dx, int dy, const RECT* rcScroll, const RECT* rcClip, HRGN rgnUpdate,
              RECT* rcUpdate) {
  if (!hdc) return FALSE;
  RECT area = {0, 0, 0, 0};
  if (rcScroll)
    area = *rcScroll;
  else
    GetClipBox(hdc, &area);
  if (rcClip) IntersectRect(&area, &area, rcClip);
  BitBlt(hdc, area.left + dx, area.top + dy, area.right - area.left, area.bottom - area.top, hdc, area.left,
         area.top, SRCCOPY);
  // Uncovered: the area less where its pixels went.
  RECT moved = area;
  OffsetRect(&moved, dx, dy);
  HRGN rgn = CreateRectRgnIndirect(&area);
  HRGN dst = CreateRectRgnIndirect(&moved);
  CombineRgn(rgn, rgn, dst, RGN_DIFF);
  if (rgnUpdate) CombineRgn(rgnUpdate, rgn, nullptr, RGN_COPY);
  if (rcUpdate) GetRgnBox(rgn, rcUpdate);
  DeleteObject(dst);
  DeleteObject(rgn);
  return TRUE;
}
