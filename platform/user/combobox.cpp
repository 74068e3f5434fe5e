// The "COMBOBOX" class: an edit field (or, for drop-down lists, a drawn field) with a list that is
// always shown (CBS_SIMPLE) or drops down as a popup list box.
#include <algorithm>
#include <vector>

#include "platform/user/control_private.h"

namespace user {
namespace {

constexpr int kEditId = 1001;
constexpr int kListId = 1000;

struct Combo {
  HWND edit = nullptr;
  HWND list = nullptr;
  bool dropped = false;
  bool extendedUI = false;
  bool focus = false;
  int fieldHeight = 0;  // the edit field's height (client coordinates)
  int listHeight = 0;   // the dropped list's height
  int selOnDrop = -1;
  HFONT font = nullptr;
};

DWORD StyleOf(HWND hwnd) {
  return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
}
UINT Kind(HWND hwnd) {
  return static_cast<UINT>(StyleOf(hwnd) & 3);
}

RECT ButtonRect(HWND hwnd, const Combo* c) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  return {rc.right - GetSystemMetrics(SM_CXVSCROLL), 0, rc.right, c->fieldHeight};
}

RECT FieldRect(HWND hwnd, const Combo* c) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  int right = Kind(hwnd) == CBS_SIMPLE ? rc.right : ButtonRect(hwnd, c).left;
  return {0, 0, right, c->fieldHeight};
}

int Cur(const Combo* c) {
  return static_cast<int>(SendMessage(c->list, LB_GETCURSEL, 0, 0));
}

std::string ItemText(const Combo* c, int i) {
  LRESULT n = SendMessage(c->list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
  if (n < 0) return "";
  std::string s(static_cast<size_t>(n) + sizeof(ULONG_PTR) + 1, '\0');
  SendMessage(c->list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(s.data()));
  s.resize(static_cast<size_t>(n));
  return s;
}

// The edit field follows the list's selection.
void ShowSelection(HWND hwnd, Combo* c) {
  int i = Cur(c);
  if (c->edit) {
    SetWindowText(c->edit, i >= 0 ? ItemText(c, i).c_str() : "");
    if (c->focus || GetFocus() == c->edit) SendMessage(c->edit, EM_SETSEL, 0, -1);
  }
  InvalidateRect(hwnd, nullptr, TRUE);
}

void Layout(HWND hwnd, Combo* c) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  RECT field = FieldRect(hwnd, c);
  if (c->edit)
    MoveWindow(c->edit, field.left + 2, field.top + 2, field.right - field.left - 4,
               field.bottom - field.top - 4, TRUE);
  if (Kind(hwnd) == CBS_SIMPLE && c->list)
    MoveWindow(c->list, 0, c->fieldHeight, rc.right, std::max<int>(0, rc.bottom - c->fieldHeight), TRUE);
}

// The field holds text of the given height; a dropping combo box is only as tall as its field.
void SetFieldHeight(HWND hwnd, Combo* c, int textHeight) {
  c->fieldHeight = textHeight + 6;
  if (Kind(hwnd) != CBS_SIMPLE) {
    RECT wr;
    GetWindowRect(hwnd, &wr);
    SetWindowPos(hwnd, nullptr, 0, 0, wr.right - wr.left, c->fieldHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  Layout(hwnd, c);
}

// The dropped list ends on a whole item: as many rows as the space the template gave it holds, at
// least one.
int DroppedHeight(const Combo* c) {
  RECT wr, cr;
  GetWindowRect(c->list, &wr);
  GetClientRect(c->list, &cr);
  const int frame = (wr.bottom - wr.top) - (cr.bottom - cr.top);
  const int room = std::max(c->listHeight, c->fieldHeight);
  const auto row = static_cast<int>(SendMessage(c->list, LB_GETITEMHEIGHT, 0, 0));
  if (row <= 0) return room;
  const int rows = std::max(1, (room - frame) / row);
  return rows * row + frame;
}

void ShowDropDown(HWND hwnd, Combo* c, bool show, bool ok) {
  if (Kind(hwnd) == CBS_SIMPLE || show == c->dropped) return;
  if (show) {
    NotifyParent(hwnd, CBN_DROPDOWN);
    RECT wr;
    GetWindowRect(hwnd, &wr);
    c->selOnDrop = Cur(c);
    c->dropped = true;
    SetWindowPos(c->list, HWND_TOP, wr.left, wr.bottom, wr.right - wr.left, DroppedHeight(c),
                 SWP_SHOWWINDOW | SWP_NOACTIVATE);
    int cur = Cur(c);
    SendMessage(c->list, LB_SETTOPINDEX, 0, 0);
    if (cur >= 0) SendMessage(c->list, LB_SETCARETINDEX, static_cast<WPARAM>(cur), 0);
    SetCapture(c->list);
    InvalidateRect(hwnd, nullptr, TRUE);
    return;
  }
  c->dropped = false;
  if (GetCapture() == c->list) ReleaseCapture();
  ShowWindow(c->list, SW_HIDE);
  if (!ok && Cur(c) != c->selOnDrop) {
    SendMessage(c->list, LB_SETCURSEL, static_cast<WPARAM>(c->selOnDrop), 0);
    ShowSelection(hwnd, c);
  }
  NotifyParent(hwnd, ok ? CBN_SELENDOK : CBN_SELENDCANCEL);
  NotifyParent(hwnd, CBN_CLOSEUP);
  InvalidateRect(hwnd, nullptr, TRUE);
}

// Moves the selection by keyboard when the list is closed.
void Step(HWND hwnd, Combo* c, int to) {
  int n = static_cast<int>(SendMessage(c->list, LB_GETCOUNT, 0, 0));
  if (n == 0) return;
  to = std::clamp(to, 0, n - 1);
  if (to == Cur(c)) return;
  SendMessage(c->list, LB_SETCURSEL, static_cast<WPARAM>(to), 0);
  ShowSelection(hwnd, c);
  NotifyParent(hwnd, CBN_SELCHANGE);
  if (!c->dropped) NotifyParent(hwnd, CBN_SELENDOK);
}

// Keys the combo box takes itself; answers whether it did.
bool ComboKey(HWND hwnd, Combo* c, UINT msg, UINT vk) {
  bool alt = msg == WM_SYSKEYDOWN;
  if (vk == VK_F4 || (alt && (vk == VK_DOWN || vk == VK_UP)) ||
      (c->extendedUI && vk == VK_DOWN && !c->dropped)) {
    if (Kind(hwnd) != CBS_SIMPLE) {
      ShowDropDown(hwnd, c, !c->dropped, true);
      return true;
    }
  }
  if (alt) return false;
  if (c->dropped && (vk == VK_RETURN || vk == VK_ESCAPE)) {
    ShowDropDown(hwnd, c, false, vk == VK_RETURN);
    return true;
  }
  int cur = Cur(c);
  int page = 8;
  switch (vk) {
    case VK_UP:
      Step(hwnd, c, cur < 0 ? 0 : cur - 1);
      return true;
    case VK_DOWN:
      Step(hwnd, c, cur < 0 ? 0 : cur + 1);
      return true;
    case VK_PRIOR:
      Step(hwnd, c, cur - page);
      return true;
    case VK_NEXT:
      Step(hwnd, c, cur + page);
      return true;
    case VK_HOME:
    case VK_END:
      if (c->edit) return false;
      Step(hwnd, c, vk == VK_HOME ? 0 : 0x7FFF);
      return true;
    case VK_LEFT:
    case VK_RIGHT:
      if (c->edit) return false;
      Step(hwnd, c, vk == VK_LEFT ? cur - 1 : cur + 1);
      return true;
    default:
      return false;
  }
}

// The edit field passes the combo box its keys.
LRESULT CALLBACK ComboEditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND combo = GetParent(hwnd);
  Combo* c = combo ? StateOf<Combo>(combo) : nullptr;
  if (c) {
    if (msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN) {
      if (ComboKey(combo, c, msg, static_cast<UINT>(wParam))) return 0;
    } else if (msg == WM_CHAR && c->dropped && (wParam == VK_RETURN || wParam == VK_ESCAPE)) {
      return 0;
    } else if (msg == WM_GETDLGCODE) {
      return SendMessage(combo, WM_GETDLGCODE, wParam, lParam);
    } else if (msg == WM_KILLFOCUS) {
      LRESULT r = EditProc(hwnd, msg, wParam, lParam);
      SendMessage(combo, WM_KILLFOCUS, wParam, 0);
      return r;
    }
  }
  return EditProc(hwnd, msg, wParam, lParam);
}

void PaintField(HWND hwnd, HDC hdc, Combo* c) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  HBRUSH bg = ControlBrush(hwnd, hdc, WM_CTLCOLOREDIT);
  RECT field = FieldRect(hwnd, c);
  if (Kind(hwnd) != CBS_SIMPLE) {
    RECT button = ButtonRect(hwnd, c);
    RECT in = DrawButtonFace(hdc, button, c->dropped, false);
    // A down arrow over a bar.
    int cx = (in.left + in.right) / 2 - 1, cy = (in.top + in.bottom) / 2 - 3;
    for (int i = 0; i < 4; ++i) FillSys(hdc, {cx - 3 + i, cy + i, cx + 4 - i, cy + i + 1}, COLOR_BTNTEXT);
    FillSys(hdc, {cx - 3, cy + 6, cx + 4, cy + 7}, COLOR_BTNTEXT);
  }
  FrameRect(hdc, &field, GetSysColorBrush(COLOR_WINDOWFRAME));
  RECT in = {field.left + 1, field.top + 1, field.right - 1, field.bottom - 1};
  if (c->edit) {
    if (bg) FillRect(hdc, &in, bg);
    return;
  }
  COLORREF text = GetTextColor(hdc);
  if (bg) FillRect(hdc, &in, bg);
  int cur = Cur(c);
  DWORD style = StyleOf(hwnd);
  RECT item = {in.left + 1, in.top + 1, in.right - 1, in.bottom - 1};
  if (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) {
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_COMBOBOX;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    dis.itemID = static_cast<UINT>(cur);
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = ODS_COMBOBOXEDIT | (c->focus && !c->dropped ? ODS_SELECTED | ODS_FOCUS : 0) |
                    (IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED);
    dis.hwndItem = hwnd;
    dis.hDC = hdc;
    dis.rcItem = item;
    dis.itemData =
        cur >= 0 ? static_cast<ULONG_PTR>(SendMessage(c->list, LB_GETITEMDATA, static_cast<WPARAM>(cur), 0))
                 : 0;
    // The owner draws with the control's font already chosen, as for the list's own items.
    HGDIOBJ font = SelectObject(hdc, FontOrSystem(c->font));
    SendToOwner(hwnd, WM_DRAWITEM, &dis);
    SelectObject(hdc, font);
    return;
  }
  HGDIOBJ old = SelectObject(hdc, FontOrSystem(c->font));
  SetBkMode(hdc, TRANSPARENT);
  if (c->focus && !c->dropped) {
    FillSys(hdc, item, COLOR_HIGHLIGHT);
    SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
  } else {
    SetTextColor(hdc, IsWindowEnabled(hwnd) ? text : GetSysColor(COLOR_GRAYTEXT));
  }
  if (cur >= 0) {
    std::string s = ItemText(c, cur);
    DrawText(hdc, s.c_str(), -1, &item, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  }
  if (c->focus && !c->dropped) DrawFocusRect(hdc, &item);
  SelectObject(hdc, old);
}

void Create(HWND hwnd, Combo* c, const CREATESTRUCT* cs) {
  DWORD style = cs->style;
  UINT kind = style & 3;
  c->fieldHeight = FontCharSize(c->font).cy + 6;
  if (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) {
    MEASUREITEMSTRUCT mis{};
    mis.CtlType = ODT_COMBOBOX;
    mis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    mis.itemID = static_cast<UINT>(-1);
    mis.itemHeight = static_cast<UINT>(c->fieldHeight - 6);
    SendToOwner(hwnd, WM_MEASUREITEM, &mis);
    c->fieldHeight = static_cast<int>(mis.itemHeight) + 6;
  }
  DWORD listStyle = WS_VSCROLL | WS_BORDER | LBS_NOTIFY | (style & WS_DISABLED);
  if (style & CBS_SORT) listStyle |= LBS_SORT;
  if (style & CBS_OWNERDRAWFIXED) listStyle |= LBS_OWNERDRAWFIXED;
  if (style & CBS_OWNERDRAWVARIABLE) listStyle |= LBS_OWNERDRAWVARIABLE;
  if (style & CBS_HASSTRINGS) listStyle |= LBS_HASSTRINGS;
  if (style & CBS_DISABLENOSCROLL) listStyle |= LBS_DISABLENOSCROLL;
  listStyle |= LBS_NOINTEGRALHEIGHT;
  c->listHeight = std::max(cs->cy - c->fieldHeight, c->fieldHeight);
  if (kind == CBS_SIMPLE) {
    c->list = CreateWindowEx(0, kComboListClass, "", WS_CHILD | WS_VISIBLE | listStyle, 0, c->fieldHeight,
                             cs->cx, std::max(0, cs->cy - c->fieldHeight), hwnd,
                             reinterpret_cast<HMENU>(kListId), cs->hInstance, hwnd);
  } else {
    c->list = CreateWindowEx(WS_EX_TOOLWINDOW, kComboListClass, "", WS_POPUP | listStyle, 0, 0, cs->cx,
                             c->listHeight, hwnd, nullptr, cs->hInstance, hwnd);
    // The control itself is only as tall as its field; the rest of its height is the list's.
    SetWindowPos(hwnd, nullptr, 0, 0, cs->cx, c->fieldHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (kind != CBS_DROPDOWNLIST) {
    DWORD editStyle = WS_CHILD | WS_VISIBLE | ES_LEFT;
    if (style & CBS_AUTOHSCROLL) editStyle |= ES_AUTOHSCROLL;
    if (style & CBS_OEMCONVERT) editStyle |= ES_OEMCONVERT;
    c->edit = CreateWindowEx(0, "EDIT", "", editStyle, 0, 0, 10, 10, hwnd, reinterpret_cast<HMENU>(kEditId),
                             cs->hInstance, nullptr);
    if (c->edit) SetWindowLongPtr(c->edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ComboEditProc));
  }
  Layout(hwnd, c);
}

}  // namespace

LRESULT CALLBACK ComboBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Combo* c = StateOf<Combo>(hwnd);
  if (msg == WM_NCCREATE) {
    AttachState<Combo>(hwnd);
    // WS_VSCROLL asks for a scroll bar on the list, never on the combo box itself.
    SetWindowLong(hwnd, GWL_STYLE,
                  static_cast<LONG>(GetWindowLong(hwnd, GWL_STYLE) & ~(WS_VSCROLL | WS_HSCROLL)));
    return DefWindowProc(hwnd, msg, wParam, lParam);
  }
  if (!c) return DefWindowProc(hwnd, msg, wParam, lParam);
  // Messages that are the list's own.
  static const struct {
    UINT cb;
    UINT lb;
  } kMap[] = {
      {CB_ADDSTRING, LB_ADDSTRING},
      {CB_INSERTSTRING, LB_INSERTSTRING},
      {CB_DELETESTRING, LB_DELETESTRING},
      {CB_GETCOUNT, LB_GETCOUNT},
      {CB_GETCURSEL, LB_GETCURSEL},
      {CB_GETLBTEXT, LB_GETTEXT},
      {CB_GETLBTEXTLEN, LB_GETTEXTLEN},
      {CB_FINDSTRING, LB_FINDSTRING},
      {CB_FINDSTRINGEXACT, LB_FINDSTRINGEXACT},
      {CB_GETITEMDATA, LB_GETITEMDATA},
      {CB_SETITEMDATA, LB_SETITEMDATA},
      {CB_GETTOPINDEX, LB_GETTOPINDEX},
      {CB_SETTOPINDEX, LB_SETTOPINDEX},
  };
  for (const auto& m : kMap) {
    if (m.cb == msg) {
      LRESULT r = SendMessage(c->list, m.lb, wParam, lParam);
      if (msg == CB_DELETESTRING && Cur(c) < 0 && !c->edit) InvalidateRect(hwnd, nullptr, TRUE);
      return r;
    }
  }
  switch (msg) {
    case WM_CREATE:
      Create(hwnd, c, reinterpret_cast<CREATESTRUCT*>(lParam));
      return c->list ? 0 : -1;
    case WM_DESTROY:
      // The items go while the combo box and its owner can still hear WM_DELETEITEM.
      if (c->list && IsWindow(c->list)) {
        SendMessage(c->list, LB_RESETCONTENT, 0, 0);
        if (Kind(hwnd) != CBS_SIMPLE) DestroyWindow(c->list);
      }
      return 0;
    case WM_NCDESTROY:
      DetachState<Combo>(hwnd);
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_SIZE:
      Layout(hwnd, c);
      return 0;
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
      auto* m = reinterpret_cast<MSG*>(lParam);
      if (c->dropped && m && m->message == WM_KEYDOWN && (m->wParam == VK_RETURN || m->wParam == VK_ESCAPE))
        code |= DLGC_WANTMESSAGE;
      if (c->edit) code |= DLGC_HASSETSEL;
      return code;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      return PaintControl(hwnd, c, PaintField);
    case WM_SETFOCUS:
      if (c->edit) {
        SetFocus(c->edit);
        return 0;
      }
      if (!c->focus) {
        c->focus = true;
        NotifyParent(hwnd, CBN_SETFOCUS);
      }
      InvalidateRect(hwnd, nullptr, TRUE);
      DlgFocusMoved(hwnd);
      return 0;
    case WM_KILLFOCUS: {
      HWND to = reinterpret_cast<HWND>(wParam);
      if (to && (to == c->edit || to == c->list)) return 0;
      if (c->dropped) ShowDropDown(hwnd, c, false, false);
      if (c->focus) {
        c->focus = false;
        NotifyParent(hwnd, CBN_KILLFOCUS);
      }
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      RECT button = ButtonRect(hwnd, c), field = FieldRect(hwnd, c);
      if (GetFocus() != hwnd && GetFocus() != c->edit) SetFocus(hwnd);
      if (Kind(hwnd) == CBS_SIMPLE) return 0;
      if (PtInRect(&button, pt) || (!c->edit && PtInRect(&field, pt)))
        ShowDropDown(hwnd, c, !c->dropped, true);
      return 0;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (ComboKey(hwnd, c, msg, static_cast<UINT>(wParam))) return 0;
      break;
    case WM_CHAR:
      if (!c->edit && wParam >= 0x20) {
        char s[2] = {static_cast<char>(wParam), 0};
        int i = static_cast<int>(
            SendMessage(c->list, LB_FINDSTRING, static_cast<WPARAM>(Cur(c)), reinterpret_cast<LPARAM>(s)));
        if (i >= 0) Step(hwnd, c, i);
      }
      return 0;
    case WM_COMMAND: {
      HWND from = reinterpret_cast<HWND>(lParam);
      int code = HIWORD(wParam);
      if (from == c->edit) {
        switch (code) {
          case EN_CHANGE:
            NotifyParent(hwnd, CBN_EDITCHANGE);
            break;
          case EN_UPDATE:
            NotifyParent(hwnd, CBN_EDITUPDATE);
            break;
          case EN_SETFOCUS:
            if (!c->focus) {
              c->focus = true;
              NotifyParent(hwnd, CBN_SETFOCUS);
            }
            break;
          case EN_ERRSPACE:
            NotifyParent(hwnd, CBN_ERRSPACE);
            break;
          default:
            break;
        }
        return 0;
      }
      if (from == c->list) {
        switch (code) {
          case LBN_SELCHANGE:
            ShowSelection(hwnd, c);
            NotifyParent(hwnd, CBN_SELCHANGE);
            break;
          case LBN_DBLCLK:
            NotifyParent(hwnd, CBN_DBLCLK);
            break;
          case CBN_SELENDOK:
            ShowDropDown(hwnd, c, false, true);
            break;
          default:
            break;
        }
      }
      return 0;
    }
    case WM_SETTEXT:
      if (c->edit) return SendMessage(c->edit, WM_SETTEXT, wParam, lParam);
      {
        int i = static_cast<int>(SendMessage(c->list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), lParam));
        if (i < 0) return CB_ERR;
        SendMessage(c->list, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
      }
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
      if (c->edit) return SendMessage(c->edit, msg, wParam, lParam);
      std::string s = Cur(c) >= 0 ? ItemText(c, Cur(c)) : "";
      if (msg == WM_GETTEXTLENGTH) return static_cast<LRESULT>(s.size());
      if (!lParam || wParam == 0) return 0;
      size_t n = std::min(s.size(), static_cast<size_t>(wParam) - 1);
      s.copy(reinterpret_cast<char*>(lParam), n);
      reinterpret_cast<char*>(lParam)[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_SETFONT:
      c->font = reinterpret_cast<HFONT>(wParam);
      if (c->edit) SendMessage(c->edit, WM_SETFONT, wParam, lParam);
      SendMessage(c->list, WM_SETFONT, wParam, lParam);
      if (!(StyleOf(hwnd) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE))) {
        SetFieldHeight(hwnd, c, FontCharSize(c->font).cy);
      } else {
        Layout(hwnd, c);
      }
      if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(c->font);
    case WM_ENABLE:
      if (c->edit) EnableWindow(c->edit, static_cast<BOOL>(wParam));
      EnableWindow(c->list, static_cast<BOOL>(wParam));
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case CB_RESETCONTENT:
      SendMessage(c->list, LB_RESETCONTENT, 0, 0);
      if (c->edit) SetWindowText(c->edit, "");
      InvalidateRect(hwnd, nullptr, TRUE);
      return CB_OKAY;
    case CB_SETCURSEL: {
      LRESULT r = SendMessage(c->list, LB_SETCURSEL, wParam, 0);
      ShowSelection(hwnd, c);
      return r;
    }
    case CB_SELECTSTRING: {
      LRESULT r = SendMessage(c->list, LB_SELECTSTRING, wParam, lParam);
      if (r >= 0) ShowSelection(hwnd, c);
      return r;
    }
    case EM_SETSEL:
    case EM_GETSEL:
      // The dialog manager selects a combo box's text as it tabs in.
      return c->edit ? SendMessage(c->edit, msg, wParam, lParam) : 0;
    case CB_GETEDITSEL:
      if (!c->edit) return CB_ERR;
      return SendMessage(c->edit, EM_GETSEL, wParam, lParam);
    case CB_SETEDITSEL:
      if (!c->edit) return CB_ERR;
      SendMessage(c->edit, EM_SETSEL, static_cast<WPARAM>(static_cast<SHORT>(LOWORD(lParam))),
                  static_cast<SHORT>(HIWORD(lParam)));
      return TRUE;
    case CB_LIMITTEXT:
      if (!c->edit) return CB_ERR;
      SendMessage(c->edit, EM_LIMITTEXT, wParam, 0);
      return TRUE;
    case CB_SHOWDROPDOWN:
      ShowDropDown(hwnd, c, wParam != 0, false);
      return TRUE;
    case CB_GETDROPPEDSTATE:
      return c->dropped;
    case CB_SETEXTENDEDUI:
      c->extendedUI = wParam != 0;
      return CB_OKAY;
    case CB_GETEXTENDEDUI:
      return c->extendedUI;
    case CB_GETDROPPEDCONTROLRECT: {
      RECT* rc = reinterpret_cast<RECT*>(lParam);
      if (!rc) return CB_ERR;
      GetWindowRect(hwnd, rc);
      if (Kind(hwnd) != CBS_SIMPLE) rc->bottom = rc->top + c->fieldHeight + DroppedHeight(c);
      return CB_OKAY;
    }
    case CB_SETITEMHEIGHT: {
      int h = static_cast<int>(LOWORD(lParam));
      if (static_cast<INT_PTR>(wParam) == -1) {
        if (h <= 0 || h > 255) return CB_ERR;
        SetFieldHeight(hwnd, c, h);
        InvalidateRect(hwnd, nullptr, TRUE);
        return CB_OKAY;
      }
      return SendMessage(c->list, LB_SETITEMHEIGHT, wParam, lParam);
    }
    case CB_GETITEMHEIGHT:
      if (static_cast<INT_PTR>(wParam) == -1) return c->fieldHeight - 6;
      return SendMessage(c->list, LB_GETITEMHEIGHT, wParam, 0);
    case CB_DIR:
      return CB_ERR;
    default:
      break;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace user
