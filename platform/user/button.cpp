// The "BUTTON" class: push buttons, check boxes, radio buttons, group boxes and owner-drawn buttons.
#include "platform/user/control_private.h"

namespace user {
namespace {

struct Button {
  UINT check = BST_UNCHECKED;
  bool pushed = false;
  bool focus = false;
  bool tracking = false;  // the mouse went down in it and is captured
  bool spaceDown = false;
  HFONT font = nullptr;
};

UINT TypeOf(HWND hwnd) {
  return static_cast<UINT>(GetWindowLong(hwnd, GWL_STYLE) & BS_TYPEMASK);
}

bool IsCheckType(UINT t) {
  return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE;
}
bool IsRadioType(UINT t) {
  return t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON;
}

constexpr int kBox = 13;

void DrawCheckMark(HDC hdc, const RECT& box, UINT check) {
  FillSys(hdc, box, COLOR_WINDOWFRAME);
  RECT in = {box.left + 1, box.top + 1, box.right - 1, box.bottom - 1};
  FillSys(hdc, in, check == BST_INDETERMINATE ? COLOR_BTNFACE : COLOR_WINDOW);
  if (check == BST_CHECKED) {
    for (int i = 0; i < in.right - in.left; ++i) {
      FillSys(hdc, {in.left + i, in.top + i, in.left + i + 1, in.top + i + 1}, COLOR_WINDOWTEXT);
      FillSys(hdc, {in.right - 1 - i, in.top + i, in.right - i, in.top + i + 1}, COLOR_WINDOWTEXT);
    }
  }
}

void DrawRadioMark(HDC hdc, const RECT& box, UINT check) {
  HGDIOBJ oldPen = SelectObject(hdc, CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWFRAME)));
  HGDIOBJ oldBrush = SelectObject(hdc, GetSysColorBrush(COLOR_WINDOW));
  Ellipse(hdc, box.left, box.top, box.right, box.bottom);
  if (check == BST_CHECKED) {
    SelectObject(hdc, GetSysColorBrush(COLOR_WINDOWTEXT));
    Ellipse(hdc, box.left + 3, box.top + 3, box.right - 3, box.bottom - 3);
  }
  SelectObject(hdc, oldBrush);
  DeleteObject(SelectObject(hdc, oldPen));
}

bool IsPushType(UINT t) {
  return t == BS_PUSHBUTTON || t == BS_DEFPUSHBUTTON || t == BS_USERBUTTON;
}

// Where the text goes: inside a push button's face, right (or left) of a box's mark, along a group
// box's top edge.
RECT TextArea(HWND hwnd, UINT type, HFONT font) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  if (IsPushType(type)) {
    // Inside the black frame: a text as wide as the face may run over the bevel, never past it.
    const int frame = type == BS_DEFPUSHBUTTON ? 2 : 1;
    return {rc.left + frame, rc.top + frame, rc.right - frame, rc.bottom - frame};
  }
  if (type == BS_GROUPBOX) {
    SIZE ch = FontCharSize(font);
    return {rc.left + ch.cx, rc.top, rc.right - ch.cx, rc.top + ch.cy};
  }
  if (GetWindowLong(hwnd, GWL_STYLE) & BS_LEFTTEXT) return {rc.left, rc.top, rc.right - kBox - 4, rc.bottom};
  return {rc.left + kBox + 4, rc.top, rc.right, rc.bottom};
}

// A check box or radio button tall enough for two lines wraps its text at word breaks, as templates
// that give a long text two lines' height expect.
UINT BoxTextLines(HDC hdc, const RECT& area) {
  TEXTMETRIC tm{};
  GetTextMetrics(hdc, &tm);
  return area.bottom - area.top >= 2 * tm.tmHeight ? DT_WORDBREAK : DT_SINGLELINE;
}

void Paint(HWND hwnd, HDC hdc, Button* b) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
  UINT type = style & BS_TYPEMASK;
  bool enabled = IsWindowEnabled(hwnd);
  HGDIOBJ oldFont = SelectObject(hdc, FontOrSystem(b->font));
  if (type == BS_OWNERDRAW) {
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState =
        (b->pushed ? ODS_SELECTED : 0) | (b->focus ? ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED);
    dis.hwndItem = hwnd;
    dis.hDC = hdc;
    dis.rcItem = rc;
    SendToOwner(hwnd, WM_DRAWITEM, &dis);
    SelectObject(hdc, oldFont);
    return;
  }
  char text[512];
  GetWindowText(hwnd, text, sizeof text);
  SetBkMode(hdc, TRANSPARENT);
  if (IsPushType(type)) {
    ControlBrush(hwnd, hdc, WM_CTLCOLORBTN);
    RECT content = DrawButtonFace(hdc, rc, b->pushed, type == BS_DEFPUSHBUTTON);
    SetTextColor(hdc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    RECT measure = content;
    DrawText(hdc, text, -1, &measure, DT_CENTER | DT_SINGLELINE | DT_CALCRECT);
    int w = measure.right - measure.left, h = measure.bottom - measure.top;
    RECT t = {content.left + (content.right - content.left - w) / 2,
              content.top + (content.bottom - content.top - h) / 2, 0, 0};
    t.right = t.left + w;
    t.bottom = t.top + h;
    DrawText(hdc, text, -1, &t, DT_LEFT | DT_SINGLELINE);
    if (b->focus) {
      RECT f = {t.left - 2, t.top - 1, t.right + 2, t.bottom + 1};
      IntersectRect(&f, &f, &content);
      DrawFocusRect(hdc, &f);
    }
    SelectObject(hdc, oldFont);
    return;
  }
  HBRUSH bg = ControlBrush(hwnd, hdc, WM_CTLCOLORBTN);
  SIZE ch = FontCharSize(b->font);
  if (type == BS_GROUPBOX) {
    // The inside is left to what lies behind it; only the title gets a background.
    int mid = ch.cy / 2;
    RECT frame = {rc.left, rc.top + mid, rc.right, rc.bottom};
    FrameRect(hdc, &frame, GetSysColorBrush(COLOR_WINDOWFRAME));
    if (text[0]) {
      RECT t = TextArea(hwnd, type, b->font);
      RECT measure = t;
      DrawText(hdc, text, -1, &measure, DT_SINGLELINE | DT_CALCRECT);
      t.right = std::min(t.right, measure.right + 2);
      t.left -= 2;
      if (bg) FillRect(hdc, &t, bg);
      t.left += 2;
      if (!enabled) SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
      DrawText(hdc, text, -1, &t, DT_SINGLELINE | DT_LEFT);
    }
    SelectObject(hdc, oldFont);
    return;
  }
  if (bg) FillRect(hdc, &rc, bg);
  bool left = (style & BS_LEFTTEXT) != 0;
  int top = rc.top + (rc.bottom - rc.top - kBox) / 2;
  RECT box = left ? RECT{rc.right - kBox, top, rc.right, top + kBox}
                  : RECT{rc.left, top, rc.left + kBox, top + kBox};
  UINT shown = b->pushed && IsCheckType(type) ? BST_INDETERMINATE : b->check;
  if (IsRadioType(type))
    DrawRadioMark(hdc, {box.left, box.top, box.right - 1, box.bottom - 1}, b->check);
  else
    DrawCheckMark(hdc, box, b->pushed ? (b->check == BST_CHECKED ? BST_CHECKED : shown) : b->check);
  RECT t = TextArea(hwnd, type, b->font);
  if (!enabled) SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
  const UINT lines = BoxTextLines(hdc, t);
  RECT measure = t;
  DrawText(hdc, text, -1, &measure, lines | DT_CALCRECT);
  int h = std::min(measure.bottom - measure.top, rc.bottom - rc.top);
  t.top = rc.top + (rc.bottom - rc.top - h) / 2;
  t.bottom = t.top + h;
  DrawText(hdc, text, -1, &t, lines | (left ? DT_RIGHT : DT_LEFT));
  if (b->focus && text[0]) {
    RECT f = {t.left - 1, t.top, std::min(t.right, t.left + (measure.right - measure.left)) + 1, t.bottom};
    if (left) f = {t.right - (measure.right - measure.left) - 1, t.top, t.right + 1, t.bottom};
    DrawFocusRect(hdc, &f);
  }
  SelectObject(hdc, oldFont);
}

}  // namespace

bool ButtonTextRoom(HWND hwnd, HDC hdc, SIZE* needed, SIZE* room) {
  Button* b = StateOf<Button>(hwnd);
  const UINT type = TypeOf(hwnd);
  if (!b || type == BS_OWNERDRAW) return false;
  char text[512];
  GetWindowText(hwnd, text, sizeof text);
  const RECT area = TextArea(hwnd, type, b->font);
  HGDIOBJ old = SelectObject(hdc, FontOrSystem(b->font));
  RECT measure = area;
  const bool box = !IsPushType(type) && type != BS_GROUPBOX;
  DrawText(hdc, text, -1, &measure, (box ? BoxTextLines(hdc, area) : DT_SINGLELINE) | DT_CALCRECT);
  SelectObject(hdc, old);
  *needed = {text[0] ? measure.right - measure.left : 0, text[0] ? measure.bottom - measure.top : 0};
  *room = {area.right - area.left, area.bottom - area.top};
  return true;
}

namespace {

void Redraw(HWND hwnd) {
  InvalidateRect(hwnd, nullptr, FALSE);
  UpdateWindow(hwnd);
}

// The auto styles change their state before telling the parent.
void Click(HWND hwnd, Button* b) {
  UINT type = TypeOf(hwnd);
  if (type == BS_AUTOCHECKBOX) {
    SendMessage(hwnd, BM_SETCHECK, b->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
  } else if (type == BS_AUTO3STATE) {
    SendMessage(hwnd, BM_SETCHECK, (b->check + 1) % 3, 0);
  } else if (type == BS_AUTORADIOBUTTON) {
    // The others of its WS_GROUP group go out, disabled or hidden ones too.
    HWND first = hwnd;
    while (!(GetWindowLong(first, GWL_STYLE) & WS_GROUP) && GetWindow(first, GW_HWNDPREV))
      first = GetWindow(first, GW_HWNDPREV);
    for (HWND c = first; c; c = GetWindow(c, GW_HWNDNEXT)) {
      if (c != first && (GetWindowLong(c, GWL_STYLE) & WS_GROUP)) break;
      if (c != hwnd && (SendMessage(c, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) &&
          TypeOf(c) == BS_AUTORADIOBUTTON)
        SendMessage(c, BM_SETCHECK, BST_UNCHECKED, 0);
    }
    SendMessage(hwnd, BM_SETCHECK, BST_CHECKED, 0);
  }
  NotifyParent(hwnd, BN_CLICKED);
}

void SetPushed(HWND hwnd, Button* b, bool pushed) {
  if (b->pushed == pushed) return;
  b->pushed = pushed;
  Redraw(hwnd);
}

bool InClient(HWND hwnd, LPARAM lParam) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  return PtInRect(&rc, pt) != 0;
}

}  // namespace

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Button* b = StateOf<Button>(hwnd);
  if (msg == WM_NCCREATE) {
    AttachState<Button>(hwnd);
    return DefWindowProc(hwnd, msg, wParam, lParam);
  }
  if (!b) return DefWindowProc(hwnd, msg, wParam, lParam);
  UINT type = TypeOf(hwnd);
  switch (msg) {
    case WM_NCDESTROY:
      DetachState<Button>(hwnd);
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_GETDLGCODE:
      if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      if (type == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      if (IsRadioType(type)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
      if (type == BS_GROUPBOX) return DLGC_STATIC;
      return DLGC_BUTTON;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      return PaintControl(hwnd, b, Paint);
    case WM_LBUTTONDBLCLK:
      if (IsRadioType(type) || type == BS_OWNERDRAW || type == BS_USERBUTTON) {
        NotifyParent(hwnd, BN_DOUBLECLICKED);
        return 0;
      }
      [[fallthrough]];
    case WM_LBUTTONDOWN:
      if (type == BS_GROUPBOX) return 0;
      SetFocus(hwnd);
      SetCapture(hwnd);
      b->tracking = true;
      SetPushed(hwnd, b, true);
      return 0;
    case WM_MOUSEMOVE:
      if (b->tracking && GetCapture() == hwnd) SetPushed(hwnd, b, InClient(hwnd, lParam));
      return 0;
    case WM_LBUTTONUP: {
      if (!b->tracking) return 0;
      b->tracking = false;
      bool inside = InClient(hwnd, lParam) && b->pushed;
      if (GetCapture() == hwnd) ReleaseCapture();
      SetPushed(hwnd, b, false);
      if (inside) Click(hwnd, b);
      return 0;
    }
    case WM_CAPTURECHANGED:
      if (b->tracking) {
        b->tracking = false;
        SetPushed(hwnd, b, false);
      }
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_SPACE && type != BS_GROUPBOX) {
        if (!b->spaceDown) {
          b->spaceDown = true;
          SetPushed(hwnd, b, true);
        }
        return 0;
      }
      break;
    case WM_KEYUP:
      if (wParam == VK_SPACE && b->spaceDown) {
        b->spaceDown = false;
        bool wasPushed = b->pushed;
        SetPushed(hwnd, b, false);
        if (wasPushed) Click(hwnd, b);
        return 0;
      }
      break;
    case WM_CHAR:
      return 0;
    case WM_SETFOCUS:
      b->focus = true;
      Redraw(hwnd);
      DlgFocusMoved(hwnd);
      return 0;
    case WM_KILLFOCUS:
      b->focus = false;
      b->spaceDown = false;
      if (b->tracking && GetCapture() == hwnd) ReleaseCapture();
      b->tracking = false;
      b->pushed = false;
      Redraw(hwnd);
      return 0;
    case WM_ENABLE:
      Redraw(hwnd);
      return 0;
    case WM_SETTEXT: {
      LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
      Redraw(hwnd);
      return r;
    }
    case WM_SETFONT:
      b->font = reinterpret_cast<HFONT>(wParam);
      if (LOWORD(lParam)) Redraw(hwnd);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(b->font);
    case BM_GETCHECK:
      return IsCheckType(type) || IsRadioType(type) ? b->check : 0;
    case BM_SETCHECK: {
      UINT v = static_cast<UINT>(wParam);
      if (v > BST_INDETERMINATE || (v == BST_INDETERMINATE && type != BS_3STATE && type != BS_AUTO3STATE)) {
        v = v ? BST_CHECKED : BST_UNCHECKED;
      }
      if (!IsCheckType(type) && !IsRadioType(type)) return 0;
      if (b->check != v) {
        b->check = v;
        Redraw(hwnd);
      }
      // A checked radio button is the group's tab stop.
      if (IsRadioType(type)) {
        LONG style = GetWindowLong(hwnd, GWL_STYLE);
        SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>(v ? (style | WS_TABSTOP) : (style & ~WS_TABSTOP)));
      }
      return 0;
    }
    case BM_GETSTATE:
      return static_cast<LRESULT>(b->check | (b->pushed ? BST_PUSHED : 0) | (b->focus ? BST_FOCUS : 0));
    case BM_SETSTATE:
      SetPushed(hwnd, b, wParam != 0);
      return 0;
    case BM_SETSTYLE: {
      LONG style = GetWindowLong(hwnd, GWL_STYLE);
      SetWindowLong(hwnd, GWL_STYLE, (style & ~0xFFFF) | static_cast<LONG>(LOWORD(wParam)));
      if (LOWORD(lParam)) Redraw(hwnd);
      return 0;
    }
    case BM_CLICK:
      if (!IsWindowEnabled(hwnd)) return 0;
      SetPushed(hwnd, b, true);
      SetPushed(hwnd, b, false);
      Click(hwnd, b);
      return 0;
    default:
      break;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace user
