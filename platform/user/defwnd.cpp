// Default processing of window messages.
#include <algorithm>
#include <cstring>

#include "platform/user/user_private.h"

namespace {

using user::Wnd;

LRESULT SetCursorDefault(Wnd* w, WPARAM wParam, LPARAM lParam) {
  HWND hwnd = w->handle;
  int hit = static_cast<SHORT>(LOWORD(lParam));
  UINT mouseMsg = HIWORD(lParam);
  // A child lets its parent choose first.
  if (w->IsChild() && w->parent) {
    if (SendMessage(w->parent->handle, WM_SETCURSOR, wParam, lParam)) return TRUE;
    if (!(w = user::FromHandle(hwnd))) return FALSE;
  }
  if (hit == HTERROR) {
    if (mouseMsg == WM_LBUTTONDOWN || mouseMsg == WM_RBUTTONDOWN || mouseMsg == WM_MBUTTONDOWN)
      MessageBeep(0);
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    return FALSE;
  }
  LPCSTR shape = IDC_ARROW;
  switch (hit) {
    case HTCLIENT:
      if (reinterpret_cast<HWND>(wParam) == hwnd && w->cls && w->cls->cursor) {
        SetCursor(w->cls->cursor);
        return TRUE;
      }
      // Without a class cursor the window sets its own.
      return FALSE;
    case HTLEFT:
    case HTRIGHT:
      shape = IDC_SIZEWE;
      break;
    case HTTOP:
    case HTBOTTOM:
      shape = IDC_SIZENS;
      break;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT:
      shape = IDC_SIZENWSE;
      break;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
      shape = IDC_SIZENESW;
      break;
    default:
      break;
  }
  SetCursor(LoadCursor(nullptr, shape));
  return FALSE;
}

LRESULT SysCommand(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  switch (wParam & 0xFFF0) {
    case SC_MOVE:
    case SC_SIZE: {
      // A desktop window of its own is moved and sized by the desktop.
      if (user::Wnd* w = user::FromHandle(hwnd); w && !w->IsChild() && user::SeparateWindows()) return 0;
      // The low four bits carry the part grabbed; lParam the screen point.
      int hit = (wParam & 0xFFF0) == SC_MOVE ? HTCAPTION : static_cast<int>(wParam & 0x0F) + HTLEFT - 1;
      user::TrackMoveSize(hwnd, hit, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    }
    case SC_CLOSE:
      SendMessage(hwnd, WM_CLOSE, 0, 0);
      return 0;
    case SC_MINIMIZE:
      ShowWindow(hwnd, SW_MINIMIZE);
      return 0;
    case SC_MAXIMIZE:
      ShowWindow(hwnd, SW_SHOWMAXIMIZED);
      return 0;
    case SC_KEYMENU:
    case SC_MOUSEMENU:
      if (UserGetExtensions().menuLoop) {
        UserGetExtensions().menuLoop(hwnd, wParam, lParam);
      } else if ((wParam & 0xFFF0) == SC_KEYMENU && lParam != 0) {
        MessageBeep(0);  // no menu takes the mnemonic
      }
      return 0;
    case SC_RESTORE:
      // An icon opens in its previous state (it may refuse through WM_QUERYOPEN).
      ShowWindow(hwnd, SW_RESTORE);
      return 0;
    default:
      return 0;
  }
}

void FillMinMax(Wnd* w, MINMAXINFO* mmi) {
  if (!mmi) return;
  (void)w;
  if (mmi->ptMinTrackSize.x == 0 && mmi->ptMinTrackSize.y == 0) {
    mmi->ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  }
}

}  // namespace

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  user::CallGuard guard;
  Wnd* w = user::FromHandle(hwnd);
  if (!w) return 0;
  switch (msg) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
      if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) w->text = cs->lpszName;
      return TRUE;
    }
    case WM_NCCALCSIZE: {
      auto* rc = reinterpret_cast<RECT*>(lParam);
      if (!rc) return 0;
      // With wParam TRUE the first rectangle of NCCALCSIZE_PARAMS is the one to change.
      if (!(w->style & WS_MINIMIZE))
        *rc = user::ClientInFrame(*rc, user::FrameOfWindow(w, rc->right - rc->left));
      return 0;
    }
    case WM_NCHITTEST:
      return user::DefHitTest(w, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_NCPAINT:
      user::DefNcPaint(w);
      return 0;
    case WM_NCACTIVATE:
      w->active = wParam != 0;
      // An icon shows its activation in its title.
      user::RedrawIconTitle(w);
      if ((w = user::FromHandle(hwnd)) && user::ReallyVisible(w)) user::DefNcPaint(w);
      return TRUE;
    case WM_NCLBUTTONDOWN:
      user::DefNcLButtonDown(w, wParam, lParam, false);
      return 0;
    case WM_NCLBUTTONDBLCLK:
      user::DefNcLButtonDown(w, wParam, lParam, true);
      return 0;
    case WM_SETCURSOR:
      return SetCursorDefault(w, wParam, lParam);
    case WM_MOUSEACTIVATE:
      if (w->IsChild() && w->parent) {
        LRESULT r = SendMessage(w->parent->handle, WM_MOUSEACTIVATE, wParam, lParam);
        if (r) return r;
      }
      return MA_ACTIVATE;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE && !(w->style & WS_MINIMIZE)) SetFocus(hwnd);
      return 0;
    case WM_ERASEBKGND: {
      HBRUSH brush = user::ClassBrush(w->cls);
      if (!brush) return 0;
      RECT rc;
      HDC hdc = reinterpret_cast<HDC>(wParam);
      GetClipBox(hdc, &rc);
      FillRect(hdc, &rc, brush);
      return 1;
    }
    case WM_ICONERASEBKGND: {
      // What lies around the icon's picture is its parent's background.
      HBRUSH brush = user::IconBackground(w);
      if (!brush) return 0;
      RECT rc;
      GetClipBox(reinterpret_cast<HDC>(wParam), &rc);
      FillRect(reinterpret_cast<HDC>(wParam), &rc, brush);
      return 1;
    }
    case WM_PAINTICON:
    case WM_PAINT: {
      if (w->style & WS_MINIMIZE) {
        user::PaintIconicWindow(hwnd);
        return 0;
      }
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_SETREDRAW:
      w->redrawOff = wParam == 0;
      return 0;
    case WM_SETTEXT: {
      auto text = reinterpret_cast<LPCSTR>(lParam);
      w->text = text && !IS_INTRESOURCE(text) ? text : "";
      user::RedrawIconTitle(w);
      if (!(w = user::FromHandle(hwnd))) return TRUE;
      user::RealWindowTextSet(w);  // the desktop's title bar shows it
      if (!(w = user::FromHandle(hwnd))) return TRUE;
      if (user::ReallyVisible(w) && (w->style & WS_CAPTION) == WS_CAPTION) user::DefNcPaint(w);
      return TRUE;
    }
    case WM_GETTEXT: {
      auto* buffer = reinterpret_cast<LPSTR>(lParam);
      if (!buffer || wParam == 0) return 0;
      size_t n = std::min(w->text.size(), static_cast<size_t>(wParam - 1));
      std::memcpy(buffer, w->text.data(), n);
      buffer[n] = '\0';
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(w->text.size());
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_SYSCOMMAND:
      return SysCommand(hwnd, wParam, lParam);
    case WM_SYSKEYDOWN:
      if (wParam == VK_F4 && (lParam & (1 << 29)) && !w->IsChild()) {
        PostMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
      }
      return 0;
    case WM_SYSKEYUP:
      // Alt pressed and released alone, or F10, opens the menu bar from the keyboard.
      if ((wParam == VK_MENU && user::AltWasAlone()) || wParam == VK_F10) {
        SendMessage(user::TopLevelOf(w)->handle, WM_SYSCOMMAND, SC_KEYMENU, 0);
      }
      return 0;
    case WM_SYSCHAR:
      // Alt with a character is a menu mnemonic (Alt+Space the system menu).
      if (wParam != VK_RETURN && wParam != VK_ESCAPE && (lParam & (1 << 29))) {
        SendMessage(user::TopLevelOf(w)->handle, WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wParam));
      }
      return 0;
    case WM_GETMINMAXINFO:
      FillMinMax(w, reinterpret_cast<MINMAXINFO*>(lParam));
      return 0;
    case WM_WINDOWPOSCHANGED: {
      auto* wp = reinterpret_cast<const WINDOWPOS*>(lParam);
      if (!wp) return 0;
      if (!(wp->flags & SWP_NOMOVE)) {
        SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(w->client.left, w->client.top));
        if (!(w = user::FromHandle(hwnd))) return 0;
      }
      if (!(wp->flags & SWP_NOSIZE)) {
        WPARAM code = (w->style & WS_MINIMIZE)   ? SIZE_MINIMIZED
                      : (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED
                                                 : SIZE_RESTORED;
        SendMessage(hwnd, WM_SIZE, code,
                    MAKELPARAM(w->client.right - w->client.left, w->client.bottom - w->client.top));
      }
      return 0;
    }
    case WM_CANCELMODE:
      if (GetCapture() == hwnd) ReleaseCapture();
      return 0;
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN:
      return TRUE;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
      HDC hdc = reinterpret_cast<HDC>(wParam);
      // The 3.1 defaults: every control and dialog in the window colour, scroll bars in theirs.
      SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
      SetBkColor(hdc, GetSysColor(COLOR_WINDOW));
      if (msg == WM_CTLCOLORSCROLLBAR) return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_SCROLLBAR));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    }
    default:
      return 0;
  }
}
