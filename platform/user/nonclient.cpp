// System metrics and the non-client frame in the 3.1 manner: borders, caption, system-menu box,
// minimise and maximise boxes, scroll-bar areas; hit testing and clicks on them.
#include <algorithm>

#include "display.h"
#include "platform/user/user_private.h"

int GetSystemMetrics(int index) {
  int sw = DisplayWidth(), sh = DisplayHeight();
  switch (index) {
    case SM_CXSCREEN:
      return sw;
    case SM_CYSCREEN:
      return sh;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
      return 17;
    case SM_CYCAPTION:
      return 20;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
      return 4;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
    case SM_CXMINIMIZED:
    case SM_CYMINIMIZED:
      return 32;
    case SM_CYMENU:
      return 18;
    case SM_CXFULLSCREEN:
      return sw;
    case SM_CYFULLSCREEN:
      return sh - 20;
    case SM_MOUSEPRESENT:
      return 1;
    case SM_CXMIN:
    case SM_CXMINTRACK:
      return 100;
    case SM_CYMIN:
    case SM_CYMINTRACK:
      return 27;
    case SM_CXSIZE:
    case SM_CYSIZE:
      return 18;
    case SM_CXFRAME:  // NOLINT(bugprone-branch-clone): the frame and the double-click area agree by chance
    case SM_CYFRAME:
      return 4;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
      return 4;
    case SM_CXICONSPACING:
      return 64;
    case SM_CYICONSPACING:
      return user::IconRowHeight();  // an icon with two lines of title
    case SM_CMOUSEBUTTONS:
      return 3;
    case SM_CXMAXIMIZED:
      return sw + 8;
    case SM_CYMAXIMIZED:
      return sh + 8;
    default:
      return 0;
  }
}

namespace user {
namespace {

HBRUSH Sys(int color) {
  return GetSysColorBrush(color);
}

void Fill(HDC hdc, int l, int t, int r, int b, int color) {
  RECT rc = {l, t, r, b};
  FillRect(hdc, &rc, Sys(color));
}

// A raised 3.1 button face with a one-pixel black outline drawn by the caller.
void DrawButtonFace(HDC hdc, const RECT& rc, bool pushed) {
  Fill(hdc, rc.left, rc.top, rc.right, rc.bottom, COLOR_BTNFACE);
  if (pushed) {
    Fill(hdc, rc.left, rc.top, rc.right, rc.top + 1, COLOR_BTNSHADOW);
    Fill(hdc, rc.left, rc.top, rc.left + 1, rc.bottom, COLOR_BTNSHADOW);
    return;
  }
  Fill(hdc, rc.left, rc.top, rc.right - 1, rc.top + 1, COLOR_BTNHIGHLIGHT);
  Fill(hdc, rc.left, rc.top, rc.left + 1, rc.bottom - 1, COLOR_BTNHIGHLIGHT);
  Fill(hdc, rc.left, rc.bottom - 2, rc.right, rc.bottom, COLOR_BTNSHADOW);
  Fill(hdc, rc.right - 2, rc.top, rc.right, rc.bottom, COLOR_BTNSHADOW);
}

// A solid triangle pointing up (or down) centred in rc, drawn row by row.
void DrawArrow(HDC hdc, const RECT& rc, bool up, int yShift) {
  int cx = (rc.left + rc.right) / 2 - 1;
  int rows = 4;
  int top = (rc.top + rc.bottom) / 2 - rows / 2 + yShift;
  for (int i = 0; i < rows; ++i) {
    int half = up ? i : rows - 1 - i;
    Fill(hdc, cx - half, top + i, cx + half + 1, top + i + 1, COLOR_BTNTEXT);
  }
}

struct CaptionParts {
  RECT band;  // window coordinates
  RECT sysBox, minBox, maxBox;
  bool sys, min, max;
};

CaptionParts CaptionLayout(const Wnd* w, int width) {
  FrameMetrics fm = FrameOfWindow(w);
  CaptionParts p{};
  p.band = {fm.borderX, fm.borderY, width - fm.borderX, fm.borderY + fm.caption - 1};
  int box = GetSystemMetrics(SM_CXSIZE);
  p.sys = (w->style & WS_SYSMENU) != 0;
  p.max = (w->style & WS_MAXIMIZEBOX) != 0;
  p.min = (w->style & WS_MINIMIZEBOX) != 0;
  p.sysBox = {p.band.left, p.band.top, p.band.left + box, p.band.bottom};
  int right = p.band.right;
  if (p.max) {
    p.maxBox = {right - box, p.band.top, right, p.band.bottom};
    right -= box;
  }
  if (p.min) p.minBox = {right - box, p.band.top, right, p.band.bottom};
  return p;
}

}  // namespace

FrameMetrics FrameOf(DWORD style, DWORD exStyle, bool hasMenu) {
  FrameMetrics fm{};
  if (style & WS_THICKFRAME) {
    fm.borderX = GetSystemMetrics(SM_CXFRAME);
    fm.borderY = GetSystemMetrics(SM_CYFRAME);
  } else if ((exStyle & WS_EX_DLGMODALFRAME) || ((style & WS_DLGFRAME) && !(style & WS_BORDER))) {
    fm.borderX = GetSystemMetrics(SM_CXDLGFRAME);
    fm.borderY = GetSystemMetrics(SM_CYDLGFRAME);
  } else if (style & WS_BORDER) {
    fm.borderX = GetSystemMetrics(SM_CXBORDER);
    fm.borderY = GetSystemMetrics(SM_CYBORDER);
  }
  // The caption's top line is the frame's; its bottom line separates it from the client area.
  fm.caption = (style & WS_CAPTION) == WS_CAPTION ? GetSystemMetrics(SM_CYCAPTION) - 1 : 0;
  fm.menu = hasMenu && !(style & WS_CHILD) ? GetSystemMetrics(SM_CYMENU) : 0;
  fm.vscroll = (style & WS_VSCROLL) ? GetSystemMetrics(SM_CXVSCROLL) : 0;
  fm.hscroll = (style & WS_HSCROLL) ? GetSystemMetrics(SM_CYHSCROLL) : 0;
  return fm;
}

FrameMetrics FrameOfWindow(const Wnd* w, int width) {
  FrameMetrics fm = FrameOf(w->style, w->exStyle, w->menu != nullptr);
  if (fm.menu > 0 && UserGetExtensions().menuBarHeight) {
    if (width < 0) width = w->window.right - w->window.left;
    fm.menu = UserGetExtensions().menuBarHeight(w->handle, width);
  }
  return fm;
}

RECT ClientFromWindow(const RECT& rc, DWORD style, DWORD exStyle, bool hasMenu) {
  return ClientInFrame(rc, FrameOf(style, exStyle, hasMenu));
}

RECT ClientInFrame(const RECT& rc, const FrameMetrics& fm) {
  RECT c = {rc.left + fm.borderX, rc.top + fm.borderY + fm.caption + fm.menu,
            rc.right - fm.borderX - fm.vscroll, rc.bottom - fm.borderY - fm.hscroll};
  c.right = std::max(c.right, c.left);
  c.bottom = std::max(c.bottom, c.top);
  return c;
}

LRESULT DefHitTest(Wnd* w, POINT pt) {
  RECT rc = WindowScreenRect(w);
  if (w->style & WS_MINIMIZE) {
    // An icon and its title beneath it are one caption.
    RECT title = IconTitleScreenRect(w);
    return PtInRect(&rc, pt) || PtInRect(&title, pt) ? HTCAPTION : HTNOWHERE;
  }
  if (!PtInRect(&rc, pt)) return HTNOWHERE;
  RECT client = ClientScreenRect(w);
  if (PtInRect(&client, pt)) return HTCLIENT;
  FrameMetrics fm = FrameOfWindow(w);
  RECT inner = {rc.left + fm.borderX, rc.top + fm.borderY, rc.right - fm.borderX, rc.bottom - fm.borderY};
  if (!PtInRect(&inner, pt)) {
    if (!(w->style & WS_THICKFRAME)) return HTBORDER;
    int cx = GetSystemMetrics(SM_CXSIZE), cy = GetSystemMetrics(SM_CYSIZE);
    bool left = pt.x < rc.left + cx, right = pt.x >= rc.right - cx;
    bool top = pt.y < rc.top + cy, bottom = pt.y >= rc.bottom - cy;
    if (pt.x < inner.left) return top ? HTTOPLEFT : bottom ? HTBOTTOMLEFT : HTLEFT;
    if (pt.x >= inner.right) return top ? HTTOPRIGHT : bottom ? HTBOTTOMRIGHT : HTRIGHT;
    if (pt.y < inner.top) return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
    return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
  }
  int y = pt.y - inner.top;
  if (y < fm.caption) {
    CaptionParts p = CaptionLayout(w, rc.right - rc.left);
    POINT local = {pt.x - rc.left, pt.y - rc.top};
    if (p.sys && PtInRect(&p.sysBox, local)) return HTSYSMENU;
    if (p.max && PtInRect(&p.maxBox, local)) return HTMAXBUTTON;
    if (p.min && PtInRect(&p.minBox, local)) return HTMINBUTTON;
    return HTCAPTION;
  }
  if (y < fm.caption + fm.menu) return HTMENU;
  bool inV = fm.vscroll && pt.x >= client.right;
  bool inH = fm.hscroll && pt.y >= client.bottom;
  if (inV && inH) return (w->style & WS_THICKFRAME) ? HTGROWBOX : HTNOWHERE;
  if (inV) return HTVSCROLL;
  if (inH) return HTHSCROLL;
  return HTNOWHERE;
}

void DefNcPaint(Wnd* w) {
  CallGuard guard;
  if (!w->created || !ReallyVisible(w) || (w->style & WS_MINIMIZE)) return;
  if (EqualRect(&w->window, &w->client)) return;
  HWND hwnd = w->handle;
  RECT clientScreen = ClientScreenRect(w);
  HRGN client = CreateRectRgnIndirect(&clientScreen);
  HDC hdc = GetDCEx(hwnd, client, DCX_WINDOW | DCX_EXCLUDERGN);
  DeleteObject(client);
  if (!hdc) return;
  int width = w->window.right - w->window.left, height = w->window.bottom - w->window.top;
  FrameMetrics fm = FrameOfWindow(w);
  bool active = w->active;
  // A desktop window's own title bar and borders stand in for these: they are not shown.
  bool desktopFramed = !w->IsChild() && (w->style & WS_CAPTION) == WS_CAPTION && SeparateWindows();
  // Frame.
  if (fm.borderX > 0 && !desktopFramed) {
    RECT outer = {0, 0, width, height};
    FrameRect(hdc, &outer, Sys(COLOR_WINDOWFRAME));
    if (fm.borderX > 1) {
      int band = (w->style & WS_THICKFRAME) ? (active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER)
                                            : (active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
      int bx = fm.borderX, by = fm.borderY;
      Fill(hdc, 1, 1, width - 1, by - 1, band);
      Fill(hdc, 1, height - by + 1, width - 1, height - 1, band);
      Fill(hdc, 1, 1, bx - 1, height - 1, band);
      Fill(hdc, width - bx + 1, 1, width - 1, height - 1, band);
      RECT inner = {bx - 1, by - 1, width - bx + 1, height - by + 1};
      FrameRect(hdc, &inner, Sys(COLOR_WINDOWFRAME));
      if (w->style & WS_THICKFRAME) {
        // The marks that divide the corner handles from the edges.
        int cx = GetSystemMetrics(SM_CXSIZE) + bx, cy = GetSystemMetrics(SM_CYSIZE) + by;
        Fill(hdc, cx, 0, cx + 1, by, COLOR_WINDOWFRAME);
        Fill(hdc, width - cx - 1, 0, width - cx, by, COLOR_WINDOWFRAME);
        Fill(hdc, cx, height - by, cx + 1, height, COLOR_WINDOWFRAME);
        Fill(hdc, width - cx - 1, height - by, width - cx, height, COLOR_WINDOWFRAME);
        Fill(hdc, 0, cy, bx, cy + 1, COLOR_WINDOWFRAME);
        Fill(hdc, 0, height - cy - 1, bx, height - cy, COLOR_WINDOWFRAME);
        Fill(hdc, width - bx, cy, width, cy + 1, COLOR_WINDOWFRAME);
        Fill(hdc, width - bx, height - cy - 1, width, height - cy, COLOR_WINDOWFRAME);
      }
    }
  }
  // Caption.
  if (fm.caption > 0 && !desktopFramed) {
    CaptionParts p = CaptionLayout(w, width);
    FillRect(hdc, &p.band, Sys(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    Fill(hdc, p.band.left, p.band.bottom, p.band.right, p.band.bottom + 1, COLOR_WINDOWFRAME);
    RECT text = p.band;
    if (p.sys) {
      Fill(hdc, p.sysBox.left, p.sysBox.top, p.sysBox.right, p.sysBox.bottom, COLOR_BTNFACE);
      Fill(hdc, p.sysBox.right - 1, p.sysBox.top, p.sysBox.right, p.sysBox.bottom, COLOR_WINDOWFRAME);
      int midY = (p.sysBox.top + p.sysBox.bottom) / 2;
      RECT bar = {p.sysBox.left + 3, midY - 1, p.sysBox.right - 4, midY + 2};
      Fill(hdc, bar.left + 1, bar.top + 1, bar.right + 1, bar.bottom + 1, COLOR_BTNSHADOW);
      FillRect(hdc, &bar, Sys(COLOR_BTNHIGHLIGHT));
      FrameRect(hdc, &bar, Sys(COLOR_WINDOWFRAME));
      text.left = p.sysBox.right;
    }
    if (p.max) {
      Fill(hdc, p.maxBox.left, p.maxBox.top, p.maxBox.left + 1, p.maxBox.bottom, COLOR_WINDOWFRAME);
      RECT face = {p.maxBox.left + 1, p.maxBox.top, p.maxBox.right, p.maxBox.bottom};
      DrawButtonFace(hdc, face, false);
      if (w->style & WS_MAXIMIZE) {
        DrawArrow(hdc, face, true, -3);
        DrawArrow(hdc, face, false, 2);
      } else {
        DrawArrow(hdc, face, true, 0);
      }
      text.right = p.maxBox.left;
    }
    if (p.min) {
      Fill(hdc, p.minBox.left, p.minBox.top, p.minBox.left + 1, p.minBox.bottom, COLOR_WINDOWFRAME);
      RECT face = {p.minBox.left + 1, p.minBox.top, p.minBox.right, p.minBox.bottom};
      DrawButtonFace(hdc, face, false);
      DrawArrow(hdc, face, false, 0);
      text.right = p.minBox.left;
    }
    if (!w->text.empty()) {
      HGDIOBJ oldFont = SelectObject(hdc, GetStockObject(SYSTEM_FONT));
      SetBkMode(hdc, TRANSPARENT);
      SetTextColor(hdc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
      DrawText(hdc, w->text.c_str(), static_cast<int>(w->text.size()), &text,
               DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
      if (oldFont) SelectObject(hdc, oldFont);
    }
  }
  // Menu bar area (the menu draws its items into it).
  if (fm.menu > 0) {
    int top = fm.borderY + fm.caption;
    RECT band = {fm.borderX, top, width - fm.borderX, top + fm.menu - 1};
    FillRect(hdc, &band, Sys(COLOR_MENU));
    Fill(hdc, fm.borderX, top + fm.menu - 1, width - fm.borderX, top + fm.menu, COLOR_WINDOWFRAME);
    if (UserGetExtensions().drawMenuBar) UserGetExtensions().drawMenuBar(hwnd, hdc, &band);
  }
  // Scroll bars, and the square where two meet.
  DrawScrollBar(w, hdc, SB_VERT);
  DrawScrollBar(w, hdc, SB_HORZ);
  if (fm.vscroll && fm.hscroll) {
    RECT cl = w->client;
    OffsetRect(&cl, -w->window.left, -w->window.top);
    Fill(hdc, cl.right, cl.bottom, cl.right + fm.vscroll, cl.bottom + fm.hscroll, COLOR_BTNFACE);
  }
  ReleaseDC(hwnd, hdc);
}

void DefNcLButtonDown(Wnd* w, WPARAM hit, LPARAM pos, bool dblclk) {
  CallGuard guard;
  HWND hwnd = w->handle;
  int code = static_cast<int>(hit);
  switch (code) {
    case HTCAPTION:
      // A child with a caption (an MDI child) hears of the click on its title bar.
      if (w->IsChild()) {
        SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        if (!(w = FromHandle(hwnd))) return;
      }
      if (dblclk && (w->style & WS_MINIMIZE)) {
        SendMessage(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
      } else if (dblclk && (w->style & WS_MAXIMIZEBOX)) {
        SendMessage(hwnd, WM_SYSCOMMAND, (w->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE, 0);
      } else if (!dblclk) {
        SendMessage(hwnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, pos);
      }
      break;
    case HTLEFT:
    case HTRIGHT:
    case HTTOP:
    case HTTOPLEFT:
    case HTTOPRIGHT:
    case HTBOTTOM:
    case HTBOTTOMLEFT:
    case HTBOTTOMRIGHT:
      // SC_SIZE carries the edge as 1..8 in its low bits (HTLEFT..HTBOTTOMRIGHT).
      if (!dblclk && (w->style & WS_THICKFRAME)) {
        SendMessage(hwnd, WM_SYSCOMMAND, SC_SIZE | static_cast<WPARAM>(code - HTLEFT + 1), pos);
      }
      break;
    case HTSYSMENU:
      if (dblclk && !(w->cls && (w->cls->style & CS_NOCLOSE))) {
        SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
      } else if (!dblclk) {
        SendMessage(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU | HTSYSMENU, pos);
      }
      break;
    case HTMENU:
      if (!dblclk) SendMessage(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU | HTMENU, pos);
      break;
    case HTMINBUTTON:
      SendMessage(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
      break;
    case HTMAXBUTTON:
      SendMessage(hwnd, WM_SYSCOMMAND, (w->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE, 0);
      break;
    case HTCLOSE:
      SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
      break;
    case HTVSCROLL:
    case HTHSCROLL:
      TrackScrollBar(hwnd, code == HTVSCROLL ? SB_VERT : SB_HORZ, {GET_X_LPARAM(pos), GET_Y_LPARAM(pos)});
      break;
    default:
      break;
  }
}

}  // namespace user

BOOL AdjustWindowRectEx(RECT* rc, DWORD style, BOOL menu, DWORD exStyle) {
  if (!rc) return FALSE;
  user::FrameMetrics fm = user::FrameOf(style, exStyle, menu != FALSE);
  rc->left -= fm.borderX;
  rc->right += fm.borderX + fm.vscroll;
  rc->top -= fm.borderY + fm.caption + fm.menu;
  rc->bottom += fm.borderY + fm.hscroll;
  return TRUE;
}

BOOL AdjustWindowRect(RECT* rc, DWORD style, BOOL menu) {
  return AdjustWindowRectEx(rc, style, menu, 0);
}

BOOL FlashWindow(HWND hwnd, BOOL invert) {
  user::Wnd* w = user::FromHandle(hwnd);
  if (!w) return FALSE;
  BOOL was = w->active;
  bool active = invert ? !w->active : (w == user::ActiveWnd());
  SendMessage(hwnd, WM_NCACTIVATE, active, 0);
  return was;
}

namespace {
UserExtensions gExtensions;
}  // namespace

void UserSetExtensions(const UserExtensions& ext) {
  gExtensions = ext;
}
const UserExtensions& UserGetExtensions() {
  return gExtensions;
}
