// The scroll bars of a window's frame: range and position, drawing, and clicks on them.
#include <algorithm>

#include "platform/user/user_private.h"

namespace user {
namespace {

// Lays out, draws and tracks the scroll bars in a window's frame, whose state lives in the
// window's scroll array. ScrollBarRect places a bar, and LayoutOf divides its length into arrows,
// trough and thumb for both drawing and hit testing, so the two agree. Tracking only sends scroll
// messages; the stored position changes when SetScrollPos or SetScrollRange is called. Requests
// for SB_CTL go to the control itself, as messages or through ShowWindow. The first four parts
// index the code table in TrackScrollBar, so their order must match it.
enum Part { kLineUp, kLineDown, kPageUp, kPageDown, kThumb };

// Positions along the bar, in pixels from its top (or left) end.
struct Layout {
  int length;
  int arrow;
  int thumbStart;  // -1 when no thumb shows
  int thumbSize;
};

Layout LayoutOf(const Wnd* w, int bar) {
  RECT rc = ScrollBarRect(w, bar);
  Layout l{};
  l.length = bar == SB_VERT ? rc.bottom - rc.top : rc.right - rc.left;
  // In a short bar the arrows share the length: at 20 pixels with a 16 pixel metric each gets 10,
  // the trough is 0 and no thumb fits.
  l.arrow = std::min(GetSystemMetrics(bar == SB_VERT ? SM_CYVSCROLL : SM_CXHSCROLL), l.length / 2);
  l.thumbSize = l.arrow;
  const ScrollState& s = w->scroll[bar];
  int trough = l.length - 2 * l.arrow;
  l.thumbStart = -1;
  if (trough >= l.thumbSize && s.max > s.min && s.disabled != ESB_DISABLE_BOTH) {
    // With length 200, arrows and thumb of 16 and range 0 to 100, position 50 gives 16 + 50 * 152
    // / 100 = 92. The product is taken in long long because a wide range could overflow an int.
    l.thumbStart = l.arrow + static_cast<int>(static_cast<long long>(s.pos - s.min) * (trough - l.thumbSize) /
                                              (s.max - s.min));
  }
  return l;
}

Part PartAt(const Layout& l, int t) {
  if (t < l.arrow) return kLineUp;
  if (t >= l.length - l.arrow) return kLineDown;
  if (l.thumbStart >= 0 && t >= l.thumbStart && t < l.thumbStart + l.thumbSize) return kThumb;
  // Without a thumb the whole trough counts as kPageUp.
  return l.thumbStart >= 0 && t >= l.thumbStart + l.thumbSize ? kPageDown : kPageUp;
}

void Fill(HDC hdc, const RECT& rc, int color) {
  FillRect(hdc, &rc, GetSysColorBrush(color));
}

void Face(HDC hdc, const RECT& box) {
  FrameRect(hdc, &box, GetSysColorBrush(COLOR_WINDOWFRAME));
  RECT in = {box.left + 1, box.top + 1, box.right - 1, box.bottom - 1};
  Fill(hdc, in, COLOR_BTNFACE);
  // The highlights stop one pixel short, leaving the top right and bottom left corners to the
  // shadow.
  Fill(hdc, {in.left, in.top, in.right - 1, in.top + 1}, COLOR_BTNHIGHLIGHT);
  Fill(hdc, {in.left, in.top, in.left + 1, in.bottom - 1}, COLOR_BTNHIGHLIGHT);
  Fill(hdc, {in.left, in.bottom - 1, in.right, in.bottom}, COLOR_BTNSHADOW);
  Fill(hdc, {in.right - 1, in.top, in.right, in.bottom}, COLOR_BTNSHADOW);
}

// A small solid triangle pointing in one of four directions, centred in the box.
void Arrow(HDC hdc, const RECT& box, int direction) {
  int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
  for (int i = 0; i < 4; ++i) {
    // Falls from 3 to 0, so down and right shrink through widths 7, 5, 3, 1; up and left use 3 -
    // half and grow instead.
    int half = 3 - i;
    RECT row;
    switch (direction) {
      case 0:  // up
        row = {cx - (3 - half), cy - 2 + i, cx + (3 - half) + 1, cy - 1 + i};
        break;
      case 1:  // down
        row = {cx - half, cy - 2 + i, cx + half + 1, cy - 1 + i};
        break;
      case 2:  // left
        row = {cx - 2 + i, cy - (3 - half), cx - 1 + i, cy + (3 - half) + 1};
        break;
      default:  // right
        row = {cx - 2 + i, cy - half, cx - 1 + i, cy + half + 1};
        break;
    }
    Fill(hdc, row, COLOR_BTNTEXT);
  }
}

// The inverse of LayoutOf: in its example a thumb at 92 is offset 76, and 76 * 100 / 152 gives 50
// again. Pixels beyond the trough are clamped to the ends of the range.
int PosFromPixel(const Wnd* w, int bar, const Layout& l, int thumbTop) {
  const ScrollState& s = w->scroll[bar];
  int span = l.length - 2 * l.arrow - l.thumbSize;
  if (span <= 0) return s.min;
  int offset = std::clamp(thumbTop - l.arrow, 0, span);
  return s.min + static_cast<int>(static_cast<long long>(offset) * (s.max - s.min) / span);
}

}  // namespace

RECT ScrollBarRect(const Wnd* w, int bar) {
  FrameMetrics fm = FrameOfWindow(w);
  RECT cl = w->client;
  // The result is relative to the window's top left corner, not the screen. The bars lie just
  // outside the client area, and a bar the frame lacks gives an empty rectangle.
  OffsetRect(&cl, -w->window.left, -w->window.top);
  if (bar == SB_VERT && fm.vscroll) return {cl.right, cl.top, cl.right + fm.vscroll, cl.bottom};
  if (bar == SB_HORZ && fm.hscroll) return {cl.left, cl.bottom, cl.right, cl.bottom + fm.hscroll};
  return {0, 0, 0, 0};
}

void DrawScrollBar(Wnd* w, HDC hdc, int bar) {
  RECT rc = ScrollBarRect(w, bar);
  if (IsRectEmpty(&rc)) return;
  Fill(hdc, rc, COLOR_SCROLLBAR);
  FrameRect(hdc, &rc, GetSysColorBrush(COLOR_WINDOWFRAME));
  Layout l = LayoutOf(w, bar);
  bool vertical = bar == SB_VERT;
  // Turns a stretch along the bar into a rectangle across its full width, so the code below serves
  // both directions.
  auto box = [&](int start, int size) {
    return vertical ? RECT{rc.left, rc.top + start, rc.right, rc.top + start + size}
                    : RECT{rc.left + start, rc.top, rc.left + start + size, rc.bottom};
  };
  RECT first = box(0, l.arrow), last = box(l.length - l.arrow, l.arrow);
  Face(hdc, first);
  Face(hdc, last);
  Arrow(hdc, first, vertical ? 0 : 2);
  Arrow(hdc, last, vertical ? 1 : 3);
  if (l.thumbStart >= 0) Face(hdc, box(l.thumbStart, l.thumbSize));
}

void TrackScrollBar(HWND hwnd, int bar, POINT screen) {
  CallGuard guard;
  Wnd* w = FromHandle(hwnd);
  if (!w || w->scroll[bar].disabled == ESB_DISABLE_BOTH) return;
  RECT rc = ScrollBarRect(w, bar);
  RECT win = WindowScreenRect(w);
  // From here rc is in screen coordinates, like the mouse points measured against it.
  OffsetRect(&rc, win.left, win.top);
  auto along = [&](POINT p) { return bar == SB_VERT ? p.y - rc.top : p.x - rc.left; };
  Layout l = LayoutOf(w, bar);
  Part part = PartAt(l, along(screen));
  UINT msg = bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
  static const WORD kCodes[] = {SB_LINEUP, SB_LINEDOWN, SB_PAGEUP, SB_PAGEDOWN};
  // An arrow or trough click sends its code once, at the press; the loop below then just waits for
  // the release. kThumb has no entry in the table.
  if (part != kThumb) SendMessage(hwnd, msg, MAKEWPARAM(kCodes[part], 0), 0);
  // Where in the thumb the mouse took hold; subtracting it keeps the thumb from jumping to the
  // pointer. It has meaning only for kThumb.
  int grab = along(screen) - l.thumbStart;
  int pos = w->scroll[bar].pos;
  SetCapture(hwnd);
  MSG m;
  while (NextDragMessage(hwnd, MSGF_SCROLLBAR, &m)) {
    w = FromHandle(hwnd);
    if (part == kThumb && (m.message == WM_MOUSEMOVE || m.message == WM_LBUTTONUP)) {
      int now = PosFromPixel(w, bar, l, along(m.pt) - grab);
      // Moves that leave the position unchanged send nothing, but the release is always reported,
      // as SB_THUMBPOSITION.
      if (now != pos || m.message == WM_LBUTTONUP) {
        pos = now;
        SendMessage(hwnd, msg, MAKEWPARAM(m.message == WM_LBUTTONUP ? SB_THUMBPOSITION : SB_THUMBTRACK, pos),
                    0);
      }
    }
    if (m.message == WM_LBUTTONUP) break;
  }
  // The window's procedure may have given the capture to another window, which must keep it.
  if (GetCapture() == hwnd) ReleaseCapture();
  // SB_ENDSCROLL closes every kind of click, provided the window survived the messages before it.
  if (IsWindow(hwnd)) SendMessage(hwnd, msg, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
}

}  // namespace user

namespace {

using user::Wnd;

void RedrawFrame(HWND hwnd) {
  RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
}

// Any value but SB_VERT and SB_HORZ means both bars; ShowScrollBar deals with SB_CTL before
// calling this.
DWORD StyleFor(int bar) {
  return bar == SB_VERT ? WS_VSCROLL : bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL | WS_HSCROLL;
}

}  // namespace

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
  Wnd* w = user::FromHandle(hwnd);
  if (!w) return FALSE;
  if (bar == SB_CTL) {
    ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE);
    return TRUE;
  }
  DWORD bits = StyleFor(bar);
  DWORD style = show ? (w->style | bits) : (w->style & ~bits);
  // An unchanged style skips the frame recalculation, so repeated calls with the same state cost
  // little.
  if (style == w->style) return TRUE;
  w->style = style;
  // Neither moves nor sizes the window: SWP_FRAMECHANGED has the client area worked out again with
  // or without the bar.
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  return TRUE;
}

BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
  Wnd* w = user::FromHandle(hwnd);
  if (!w || bar < SB_HORZ || bar > SB_CTL) return FALSE;
  if (bar == SB_CTL) {
    SendMessage(hwnd, SBM_SETRANGE, static_cast<WPARAM>(minPos), maxPos);
    return TRUE;
  }
  user::ScrollState& s = w->scroll[bar];
  s.min = minPos;
  // Keeps max from falling below min, which std::clamp requires on the next line. A position of 80
  // becomes 50 when the range shrinks to 0 to 50.
  s.max = std::max(minPos, maxPos);
  s.pos = std::clamp(s.pos, s.min, s.max);
  // A bar with nothing to scroll goes away, and comes back with a range.
  ShowScrollBar(hwnd, bar, minPos != maxPos);
  // Showing or hiding the bar can run the window's procedure, so the window may be gone by now.
  if (redraw && IsWindow(hwnd)) RedrawFrame(hwnd);
  return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos) {
  Wnd* w = user::FromHandle(hwnd);
  if (!w || !minPos || !maxPos || bar < SB_HORZ || bar > SB_CTL) return FALSE;
  if (bar == SB_CTL) {
    SendMessage(hwnd, SBM_GETRANGE, reinterpret_cast<WPARAM>(minPos), reinterpret_cast<LPARAM>(maxPos));
    return TRUE;
  }
  *minPos = w->scroll[bar].min;
  *maxPos = w->scroll[bar].max;
  return TRUE;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
  Wnd* w = user::FromHandle(hwnd);
  if (!w || bar < SB_HORZ || bar > SB_CTL) return 0;
  if (bar == SB_CTL) return static_cast<int>(SendMessage(hwnd, SBM_SETPOS, static_cast<WPARAM>(pos), redraw));
  user::ScrollState& s = w->scroll[bar];
  int old = s.pos;
  // Out of range requests stop at the nearest end: 120 in a range of 0 to 100 stores 100. The
  // return value is the position before the call.
  s.pos = std::clamp(pos, s.min, s.max);
  if (redraw && s.pos != old) RedrawFrame(hwnd);
  return old;
}

int GetScrollPos(HWND hwnd, int bar) {
  Wnd* w = user::FromHandle(hwnd);
  if (!w || bar < SB_HORZ || bar > SB_CTL) return 0;
  if (bar == SB_CTL) return static_cast<int>(SendMessage(hwnd, SBM_GETPOS, 0, 0));
  return w->scroll[bar].pos;
}

BOOL EnableScrollBar(HWND hwnd, UINT bar, UINT arrows) {
  Wnd* w = user::FromHandle(hwnd);
  // bar is unsigned, so a negative value passed in becomes huge and is refused here too.
  if (!w || bar > SB_BOTH) return FALSE;
  if (bar == SB_CTL) return SendMessage(hwnd, SBM_ENABLE_ARROWS, arrows, 0) != 0;
  for (int b : {SB_HORZ, SB_VERT}) {
    // Zero enables both arrows again. Only the full ESB_DISABLE_BOTH value hides the thumb in
    // LayoutOf and makes TrackScrollBar ignore clicks.
    if (bar == SB_BOTH || static_cast<int>(bar) == b) w->scroll[b].disabled = arrows & ESB_DISABLE_BOTH;
  }
  RedrawFrame(hwnd);
  return TRUE;
}
