// The "STATIC" class: text, icons, filled rectangles and frames.
#include "platform/user/control_private.h"

namespace user {
namespace {

struct Static {
  HFONT font = nullptr;
  HICON icon = nullptr;
};

bool IsTextType(UINT type) {
  return type <= SS_RIGHT || type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP;
}

// How a text static draws its text.
UINT TextFormat(DWORD style) {
  UINT format = DT_EXPANDTABS;
  switch (style & SS_TYPEMASK) {
    case SS_CENTER:
      format |= DT_CENTER | DT_WORDBREAK;
      break;
    case SS_RIGHT:
      format |= DT_RIGHT | DT_WORDBREAK;
      break;
    case SS_SIMPLE:
    case SS_LEFTNOWORDWRAP:
      format |= DT_LEFT | DT_SINGLELINE;
      break;
    default:
      format |= DT_LEFT | DT_WORDBREAK;
      break;
  }
  if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
  return format;
}

void Paint(HWND hwnd, HDC hdc, Static* s) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
  UINT type = style & SS_TYPEMASK;
  static const int kFill[] = {COLOR_WINDOWFRAME, COLOR_BACKGROUND, COLOR_WINDOW};
  if (type >= SS_BLACKRECT && type <= SS_WHITERECT) {
    FillSys(hdc, rc, kFill[type - SS_BLACKRECT]);
    return;
  }
  if (type >= SS_BLACKFRAME && type <= SS_WHITEFRAME) {
    FrameRect(hdc, &rc, GetSysColorBrush(kFill[type - SS_BLACKFRAME]));
    return;
  }
  HBRUSH bg = ControlBrush(hwnd, hdc, WM_CTLCOLORSTATIC);
  if (type == SS_ICON) {
    if (bg) FillRect(hdc, &rc, bg);
    if (s->icon) DrawIcon(hdc, 0, 0, s->icon);
    return;
  }
  if (type == SS_OWNERDRAW) {
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_STATIC;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    dis.itemAction = ODA_DRAWENTIRE;
    dis.hwndItem = hwnd;
    dis.hDC = hdc;
    dis.rcItem = rc;
    SendToOwner(hwnd, WM_DRAWITEM, &dis);
    return;
  }
  if (type != SS_SIMPLE && bg) FillRect(hdc, &rc, bg);
  const UINT format = TextFormat(style);
  char text[1024];
  GetWindowText(hwnd, text, sizeof text);
  HGDIOBJ old = SelectObject(hdc, FontOrSystem(s->font));
  SetBkMode(hdc, TRANSPARENT);
  if (!IsWindowEnabled(hwnd)) SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
  if (type == SS_SIMPLE && bg) {
    RECT measure = rc;
    DrawText(hdc, text, -1, &measure, format | DT_CALCRECT);
    measure.right = std::min(measure.right, rc.right);
    FillRect(hdc, &measure, bg);
  }
  DrawText(hdc, text, -1, &rc, format);
  SelectObject(hdc, old);
}

void SetIcon(HWND hwnd, Static* s, HICON icon) {
  s->icon = icon;
  if (icon)
    SetWindowPos(hwnd, nullptr, 0, 0, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(hwnd, nullptr, TRUE);
}

}  // namespace

bool StaticTextRoom(HWND hwnd, HDC hdc, SIZE* needed, SIZE* room) {
  Static* s = StateOf<Static>(hwnd);
  const auto style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
  if (!s || !IsTextType(style & SS_TYPEMASK)) return false;
  char text[1024];
  GetWindowText(hwnd, text, sizeof text);
  RECT rc;
  GetClientRect(hwnd, &rc);
  HGDIOBJ old = SelectObject(hdc, FontOrSystem(s->font));
  RECT measure = rc;
  DrawText(hdc, text, -1, &measure, TextFormat(style) | DT_CALCRECT);
  SelectObject(hdc, old);
  *needed = {text[0] ? measure.right - measure.left : 0, text[0] ? measure.bottom - measure.top : 0};
  *room = {rc.right - rc.left, rc.bottom - rc.top};
  return true;
}

LRESULT CALLBACK StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Static* s = StateOf<Static>(hwnd);
  if (msg == WM_NCCREATE) {
    s = AttachState<Static>(hwnd);
    return DefWindowProc(hwnd, msg, wParam, lParam);
  }
  if (!s) return DefWindowProc(hwnd, msg, wParam, lParam);
  UINT type = static_cast<UINT>(GetWindowLong(hwnd, GWL_STYLE) & SS_TYPEMASK);
  switch (msg) {
    case WM_CREATE:
      if (type == SS_ICON) {
        auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
        // An icon given by number arrives afterwards as STM_SETICON from the dialog manager.
        if (cs->lpszName && cs->lpszName[0]) SetIcon(hwnd, s, LoadIcon(cs->hInstance, cs->lpszName));
      }
      return 0;
    case WM_NCDESTROY:
      DetachState<Static>(hwnd);
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      return PaintControl(hwnd, s, Paint);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (GetWindowLong(hwnd, GWL_STYLE) & SS_NOTIFY)
        NotifyParent(hwnd, msg == WM_LBUTTONDOWN ? STN_CLICKED : STN_DBLCLK);
      return 0;
    case WM_SETTEXT: {
      if (type == SS_ICON) return TRUE;
      LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return r;
    }
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wParam);
      if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(s->font);
    case STM_SETICON: {
      HICON old = s->icon;
      SetIcon(hwnd, s, reinterpret_cast<HICON>(wParam));
      return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETICON:
      return reinterpret_cast<LRESULT>(s->icon);
    default:
      break;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace user
