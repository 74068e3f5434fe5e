// The "SCROLLBAR" class: a bar of its own that tells its parent what was pressed (WM_HSCROLL or
// WM_VSCROLL with the control in lParam), repeats while an arrow or the trough is held, and follows
// a dragged thumb.
#include <algorithm>

#include "platform/user/control_private.h"

namespace user {
namespace {

enum Part {
  kNone = -1,
  kLineUp = SB_LINEUP,
  kLineDown = SB_LINEDOWN,
  kPageUp = SB_PAGEUP,
  kPageDown = SB_PAGEDOWN,
  kThumb = 100
};

constexpr UINT_PTR kRepeatTimer = 0x5B01;
constexpr UINT kFirstDelay = 400;
constexpr UINT kRepeatDelay = 100;

struct Bar {
  int min = 0, max = 100, pos = 0;
  UINT disabled = 0;
  Part pressed = kNone;
  bool inside = false;  // the mouse is still over the pressed part
  int grab = 0;         // where in the thumb it was grabbed
  int trackPos = 0;
  bool focus = false;
};

bool Vertical(HWND hwnd) {
  return (GetWindowLong(hwnd, GWL_STYLE) & SBS_VERT) != 0;
}

struct Geometry {
  int length, arrow, thumbStart, thumbSize;  // thumbStart -1 when no thumb shows
};

Geometry GeometryOf(HWND hwnd, const Bar* b) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  bool v = Vertical(hwnd);
  Geometry g{};
  g.length = v ? rc.bottom : rc.right;
  int thick = v ? rc.right : rc.bottom;
  g.arrow = std::min(thick, g.length / 2);
  g.thumbSize = std::min(thick, g.length - 2 * g.arrow);
  g.thumbStart = -1;
  int trough = g.length - 2 * g.arrow;
  if (trough >= g.thumbSize && g.thumbSize > 0 && b->max > b->min && b->disabled != ESB_DISABLE_BOTH &&
      IsWindowEnabled(hwnd)) {
    g.thumbStart = g.arrow + static_cast<int>(static_cast<long long>(b->pos - b->min) *
                                              (trough - g.thumbSize) / (b->max - b->min));
  }
  return g;
}

Part PartAt(const Geometry& g, int t) {
  if (t < 0 || t >= g.length) return kNone;
  if (t < g.arrow) return kLineUp;
  if (t >= g.length - g.arrow) return kLineDown;
  if (g.thumbStart < 0) return kNone;
  if (t >= g.thumbStart && t < g.thumbStart + g.thumbSize) return kThumb;
  return t < g.thumbStart ? kPageUp : kPageDown;
}

int PosFromPixel(const Bar* b, const Geometry& g, int thumbTop) {
  int span = g.length - 2 * g.arrow - g.thumbSize;
  if (span <= 0) return b->min;
  int offset = std::clamp(thumbTop - g.arrow, 0, span);
  return b->min + static_cast<int>((static_cast<long long>(offset) * (b->max - b->min) + span / 2) / span);
}

void Send(HWND hwnd, int code, int pos) {
  HWND parent = GetParent(hwnd);
  if (!parent) return;
  SendMessage(parent, Vertical(hwnd) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, pos),
              reinterpret_cast<LPARAM>(hwnd));
}

void Box(HDC hdc, const RECT& box, bool pressed) {
  FrameRect(hdc, &box, GetSysColorBrush(COLOR_WINDOWFRAME));
  RECT in = {box.left + 1, box.top + 1, box.right - 1, box.bottom - 1};
  FillSys(hdc, in, COLOR_BTNFACE);
  if (pressed) return;
  FillSys(hdc, {in.left, in.top, in.right - 1, in.top + 1}, COLOR_BTNHIGHLIGHT);
  FillSys(hdc, {in.left, in.top, in.left + 1, in.bottom - 1}, COLOR_BTNHIGHLIGHT);
  FillSys(hdc, {in.left, in.bottom - 1, in.right, in.bottom}, COLOR_BTNSHADOW);
  FillSys(hdc, {in.right - 1, in.top, in.right, in.bottom}, COLOR_BTNSHADOW);
}

// A solid triangle: 0 up, 1 down, 2 left, 3 right.
void Triangle(HDC hdc, const RECT& box, int dir, bool enabled) {
  int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
  int color = enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT;
  for (int i = 0; i < 4; ++i) {
    int w = dir == 0 || dir == 2 ? i : 3 - i;
    if (dir < 2)
      FillSys(hdc, {cx - w, cy - 2 + i, cx + w + 1, cy - 1 + i}, color);
    else
      FillSys(hdc, {cx - 2 + i, cy - w, cx - 1 + i, cy + w + 1}, color);
  }
}

void Paint(HWND hwnd, HDC hdc, Bar* b) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  HBRUSH bg = ControlBrush(hwnd, hdc, WM_CTLCOLORSCROLLBAR);
  FillRect(hdc, &rc, bg ? bg : GetSysColorBrush(COLOR_SCROLLBAR));
  FrameRect(hdc, &rc, GetSysColorBrush(COLOR_WINDOWFRAME));
  Geometry g = GeometryOf(hwnd, b);
  bool v = Vertical(hwnd);
  auto box = [&](int start, int size) {
    return v ? RECT{rc.left, start, rc.right, start + size} : RECT{start, rc.top, start + size, rc.bottom};
  };
  bool enabled = IsWindowEnabled(hwnd) != 0;
  RECT first = box(0, g.arrow), last = box(g.length - g.arrow, g.arrow);
  Box(hdc, first, b->pressed == kLineUp && b->inside);
  Box(hdc, last, b->pressed == kLineDown && b->inside);
  Triangle(hdc, first, v ? 0 : 2, enabled && !(b->disabled & ESB_DISABLE_LTUP));
  Triangle(hdc, last, v ? 1 : 3, enabled && !(b->disabled & ESB_DISABLE_RTDN));
  if (b->pressed == kPageUp || b->pressed == kPageDown) {
    if (b->inside && g.thumbStart >= 0) {
      RECT t = b->pressed == kPageUp
                   ? box(g.arrow, g.thumbStart - g.arrow)
                   : box(g.thumbStart + g.thumbSize, g.length - g.arrow - g.thumbStart - g.thumbSize);
      InvertRect(hdc, &t);
    }
  }
  if (g.thumbStart >= 0) {
    int start = g.thumbStart;
    if (b->pressed == kThumb) {
      Bar shown = *b;
      shown.pos = b->trackPos;
      start = GeometryOf(hwnd, &shown).thumbStart;
    }
    Box(hdc, box(start, g.thumbSize), false);
  }
  if (b->focus && g.thumbStart >= 0) {
    RECT f = box(g.thumbStart, g.thumbSize);
    InflateRect(&f, -2, -2);
    DrawFocusRect(hdc, &f);
  }
}

int Along(HWND hwnd, LPARAM lParam) {
  return Vertical(hwnd) ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam);
}

void Redraw(HWND hwnd) {
  InvalidateRect(hwnd, nullptr, FALSE);
  UpdateWindow(hwnd);
}

bool PartDisabled(const Bar* b, Part p) {
  if (p == kLineUp || p == kPageUp) return (b->disabled & ESB_DISABLE_LTUP) != 0;
  if (p == kLineDown || p == kPageDown) return (b->disabled & ESB_DISABLE_RTDN) != 0;
  return false;
}

}  // namespace

LRESULT CALLBACK ScrollBarCtlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Bar* b = StateOf<Bar>(hwnd);
  if (msg == WM_NCCREATE) {
    AttachState<Bar>(hwnd);
    return DefWindowProc(hwnd, msg, wParam, lParam);
  }
  if (!b) return DefWindowProc(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_NCDESTROY:
      DetachState<Bar>(hwnd);
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_GETDLGCODE:  // NOLINT(bugprone-branch-clone): a dialog code, equal to 1 by chance
      return DLGC_WANTARROWS;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      return PaintControl(hwnd, b, Paint);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      Geometry g = GeometryOf(hwnd, b);
      int t = Along(hwnd, lParam);
      Part p = PartAt(g, t);
      if (p == kNone || PartDisabled(b, p)) return 0;
      if (GetWindowLong(hwnd, GWL_STYLE) & WS_TABSTOP) SetFocus(hwnd);
      SetCapture(hwnd);
      b->pressed = p;
      b->inside = true;
      if (p == kThumb) {
        b->grab = t - g.thumbStart;
        b->trackPos = b->pos;
      } else {
        Send(hwnd, p, 0);
        SetTimer(hwnd, kRepeatTimer, kFirstDelay, nullptr);
      }
      Redraw(hwnd);
      return 0;
    }
    case WM_MOUSEMOVE: {
      if (b->pressed == kNone || GetCapture() != hwnd) return 0;
      Geometry g = GeometryOf(hwnd, b);
      int t = Along(hwnd, lParam);
      if (b->pressed == kThumb) {
        int pos = PosFromPixel(b, g, t - b->grab);
        if (pos != b->trackPos) {
          b->trackPos = pos;
          Send(hwnd, SB_THUMBTRACK, pos);
          Redraw(hwnd);
        }
      } else {
        bool inside = PartAt(g, t) == b->pressed;
        if (inside != b->inside) {
          b->inside = inside;
          Redraw(hwnd);
        }
      }
      return 0;
    }
    case WM_TIMER:
      if (wParam != kRepeatTimer) break;
      if (b->pressed == kNone || b->pressed == kThumb) {
        KillTimer(hwnd, kRepeatTimer);
        return 0;
      }
      SetTimer(hwnd, kRepeatTimer, kRepeatDelay, nullptr);
      if (b->inside) {
        // The trough repeats only while the thumb has not reached the mouse.
        POINT pt;
        GetCursorPos(&pt);
        ScreenToClient(hwnd, &pt);
        Part now = PartAt(GeometryOf(hwnd, b), Vertical(hwnd) ? pt.y : pt.x);
        if (now == b->pressed) Send(hwnd, b->pressed, 0);
      }
      return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED: {
      if (b->pressed == kNone) return 0;
      Part p = b->pressed;
      b->pressed = kNone;
      KillTimer(hwnd, kRepeatTimer);
      if (msg == WM_LBUTTONUP && GetCapture() == hwnd) ReleaseCapture();
      if (p == kThumb) Send(hwnd, SB_THUMBPOSITION, b->trackPos);
      Send(hwnd, SB_ENDSCROLL, 0);
      Redraw(hwnd);
      return 0;
    }
    case WM_KEYDOWN: {
      int code = -1;
      switch (wParam) {
        case VK_UP:
        case VK_LEFT:
          code = SB_LINEUP;
          break;
        case VK_DOWN:
        case VK_RIGHT:
          code = SB_LINEDOWN;
          break;
        case VK_PRIOR:
          code = SB_PAGEUP;
          break;
        case VK_NEXT:
          code = SB_PAGEDOWN;
          break;
        case VK_HOME:
          code = SB_TOP;
          break;
        case VK_END:
          code = SB_BOTTOM;
          break;
        default:
          break;
      }
      if (code >= 0) {
        Send(hwnd, code, 0);
        Send(hwnd, SB_ENDSCROLL, 0);
      }
      return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      b->focus = msg == WM_SETFOCUS;
      Redraw(hwnd);
      return 0;
    case WM_ENABLE:
      Redraw(hwnd);
      return 0;
    case SBM_SETPOS: {
      int old = b->pos;
      b->pos = std::clamp(static_cast<int>(static_cast<INT_PTR>(wParam)), b->min, std::max(b->min, b->max));
      if (lParam && old != b->pos) Redraw(hwnd);
      return old;
    }
    case SBM_GETPOS:
      return b->pos;
    case SBM_SETRANGE: {
      int old = b->pos;
      b->min = static_cast<int>(static_cast<INT_PTR>(wParam));
      b->max = static_cast<int>(lParam);
      b->pos = std::clamp(b->pos, b->min, std::max(b->min, b->max));
      Redraw(hwnd);
      return old;
    }
    case SBM_GETRANGE:
      if (wParam) *reinterpret_cast<int*>(wParam) = b->min;
      if (lParam) *reinterpret_cast<int*>(lParam) = b->max;
      return 0;
    case SBM_ENABLE_ARROWS:
      b->disabled = static_cast<UINT>(wParam) & ESB_DISABLE_BOTH;
      Redraw(hwnd);
      return TRUE;
    default:
      break;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace user
