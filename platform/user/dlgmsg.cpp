// The dialog manager's keyboard interface: Tab order, arrow keys within groups, mnemonics, Enter and
// Esc, and the default push button following the focus.
#include <cctype>
#include <vector>

#include "platform/user/control_private.h"

namespace user {
namespace {

std::vector<HWND> Controls(HWND dlg) {
  std::vector<HWND> out;
  for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) out.push_back(c);
  return out;
}

DWORD StyleOf(HWND hwnd) {
  return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
}

bool Usable(HWND c) {
  return IsWindowVisible(c) && IsWindowEnabled(c);
}

LRESULT DlgCode(HWND c, MSG* msg = nullptr) {
  return SendMessage(c, WM_GETDLGCODE, msg ? msg->wParam : 0, reinterpret_cast<LPARAM>(msg));
}

bool IsPushButton(HWND c) {
  return (DlgCode(c) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

// The direct child of the dialog that holds hwnd.
HWND ChildOfDialog(HWND dlg, HWND hwnd) {
  while (hwnd && GetParent(hwnd) != dlg) hwnd = GetParent(hwnd);
  return hwnd;
}

// The mnemonic of a control's text ('&' before it, "&&" a plain ampersand), 0 for none.
char Mnemonic(HWND c) {
  char text[256];
  GetWindowText(c, text, sizeof text);
  for (const char* p = text; *p; ++p) {
    if (*p != '&') continue;
    if (p[1] == '&') {
      ++p;
      continue;
    }
    return static_cast<char>(std::tolower(static_cast<unsigned char>(p[1])));
  }
  return 0;
}

void PressButton(HWND dlg, int id) {
  HWND button = GetDlgItem(dlg, id);
  if (button && !IsWindowEnabled(button)) {
    MessageBeep(0);
    return;
  }
  SendMessage(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

// Finds the control whose mnemonic is ch, starting after the focus; answers whether one took it.
bool DoMnemonic(HWND dlg, HWND focus, char ch) {
  ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  std::vector<HWND> all = Controls(dlg);
  if (all.empty()) return false;
  size_t start = 0;
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i] == focus) start = i + 1;
  }
  for (size_t k = 0; k < all.size(); ++k) {
    HWND c = all[(start + k) % all.size()];
    if (!Usable(c)) continue;
    LRESULT code = DlgCode(c);
    if ((code & DLGC_STATIC) && (StyleOf(c) & SS_NOPREFIX) && !(code & DLGC_BUTTON)) {
      char cls[16];
      GetClassName(c, cls, sizeof cls);
      if (CompareText(cls, "STATIC") == 0) continue;
    }
    if (Mnemonic(c) != ch) continue;
    if (code & DLGC_STATIC) {
      // A label gives the focus to the control after it.
      size_t at = (start + k) % all.size();
      for (size_t j = 1; j < all.size(); ++j) {
        HWND next = all[(at + j) % all.size()];
        if (Usable(next) && !(DlgCode(next) & DLGC_STATIC)) {
          DlgSetFocus(dlg, next);
          return true;
        }
      }
      return true;
    }
    if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
      SendMessage(c, BM_CLICK, 0, 0);
      return true;
    }
    DlgSetFocus(dlg, c);
    if (code & DLGC_BUTTON) SendMessage(c, BM_CLICK, 0, 0);
    return true;
  }
  return false;
}

}  // namespace

void DlgSetFocus(HWND dlg, HWND control) {
  if (!control) return;
  if (DlgCode(control) & DLGC_HASSETSEL) SendMessage(control, EM_SETSEL, 0, -1);
  SetFocus(control);
  (void)dlg;
  DlgFocusMoved(control);
}

namespace {

// A page embedded in a dialog (a child dialog with DS_CONTROL) is part of its host: they share the
// host's default push button.
bool IsEmbeddedPage(HWND dlg) {
  const DWORD style = StyleOf(dlg);
  HWND parent = GetParent(dlg);
  return (style & WS_CHILD) && (style & DS_CONTROL) && parent && FindDialogState(parent);
}

// The push buttons of a dialog and of the pages embedded in it.
void CollectPushButtons(HWND dlg, std::vector<HWND>* out) {
  for (HWND c : Controls(dlg)) {
    if (FindDialogState(c) && IsEmbeddedPage(c))
      CollectPushButtons(c, out);
    else if (IsPushButton(c))
      out->push_back(c);
  }
}

}  // namespace

void DlgFocusMoved(HWND control) {
  HWND dlg = GetParent(control);
  DialogState* s = dlg ? FindDialogState(dlg) : nullptr;
  if (!s) return;
  HWND host = dlg;
  while (IsEmbeddedPage(host)) host = GetParent(host);
  DialogState* hs = FindDialogState(host);
  // Focus on a push button makes it the default; on anything else the dialog's own default is.
  HWND def = nullptr;
  if (IsPushButton(control))
    def = control;
  else if (hs->defId)
    def = GetDlgItem(host, hs->defId);
  else if (s->defId)
    def = GetDlgItem(dlg, s->defId);
  std::vector<HWND> buttons;
  CollectPushButtons(host, &buttons);
  for (HWND c : buttons) {
    LRESULT code = DlgCode(c);
    bool want = c == def;
    if ((code & DLGC_DEFPUSHBUTTON) && !want) SendMessage(c, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    if ((code & DLGC_UNDEFPUSHBUTTON) && want) SendMessage(c, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  }
}

}  // namespace user

using user::Controls;

HWND GetNextDlgTabItem(HWND dlg, HWND control, BOOL previous) {
  if (!IsWindow(dlg)) return nullptr;
  std::vector<HWND> all = Controls(dlg);
  if (all.empty()) return nullptr;
  control = control ? user::ChildOfDialog(dlg, control) : nullptr;
  int n = static_cast<int>(all.size());
  int at = -1;
  for (int i = 0; i < n; ++i) {
    if (all[static_cast<size_t>(i)] == control) at = i;
  }
  if (at < 0) at = previous ? 0 : n - 1;
  for (int k = 1; k <= n; ++k) {
    int i = previous ? (at - k + n * 2) % n : (at + k) % n;
    HWND c = all[static_cast<size_t>(i)];
    if ((user::StyleOf(c) & WS_TABSTOP) && user::Usable(c)) return c;
  }
  return control;
}

HWND GetNextDlgGroupItem(HWND dlg, HWND control, BOOL previous) {
  if (!IsWindow(dlg)) return nullptr;
  std::vector<HWND> all = Controls(dlg);
  control = control ? user::ChildOfDialog(dlg, control) : nullptr;
  int n = static_cast<int>(all.size());
  int at = -1;
  for (int i = 0; i < n; ++i) {
    if (all[static_cast<size_t>(i)] == control) at = i;
  }
  if (at < 0) return n ? all[0] : nullptr;
  // The group runs from the control with WS_GROUP at or before it to the next one with WS_GROUP.
  int first = at;
  while (first > 0 && !(user::StyleOf(all[static_cast<size_t>(first)]) & WS_GROUP)) --first;
  int last = at + 1;
  while (last < n && !(user::StyleOf(all[static_cast<size_t>(last)]) & WS_GROUP)) ++last;
  int size = last - first;
  for (int k = 1; k < size; ++k) {
    int off = previous ? (at - first - k + size * 2) % size : (at - first + k) % size;
    const int index = first + off;
    HWND c = all[static_cast<size_t>(index)];
    if (user::Usable(c)) return c;
  }
  return control;
}

BOOL IsDialogMessage(HWND dlg, MSG* msg) {
  if (!msg || !IsWindow(dlg)) return FALSE;
  if (msg->hwnd != dlg && !IsChild(dlg, msg->hwnd)) return FALSE;
  HWND focus = GetFocus();
  HWND target = msg->hwnd;
  switch (msg->message) {
    case WM_KEYDOWN: {
      LRESULT code = user::DlgCode(target, msg);
      if (code & DLGC_WANTMESSAGE) break;
      bool shift = GetKeyState(VK_SHIFT) < 0;
      switch (msg->wParam) {
        case VK_TAB:
          if (code & DLGC_WANTTAB) break;
          user::DlgSetFocus(dlg, GetNextDlgTabItem(dlg, focus, shift));
          return TRUE;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
          if (code & DLGC_WANTARROWS) break;
          HWND next = GetNextDlgGroupItem(dlg, focus, msg->wParam == VK_LEFT || msg->wParam == VK_UP);
          if (!next) return TRUE;
          user::DlgSetFocus(dlg, next);
          // Moving onto an automatic radio button checks it.
          LRESULT nextCode = user::DlgCode(next);
          if ((nextCode & DLGC_RADIOBUTTON) && (user::StyleOf(next) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
            SendMessage(next, BM_CLICK, 0, 0);
          return TRUE;
        }
        case VK_RETURN:
        case VK_EXECUTE: {
          if (focus && IsChild(dlg, focus) && (user::DlgCode(focus) & DLGC_DEFPUSHBUTTON)) {
            user::PressButton(dlg, GetDlgCtrlID(focus));
            return TRUE;
          }
          LRESULT def = SendMessage(dlg, DM_GETDEFID, 0, 0);
          user::PressButton(dlg, HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK);
          return TRUE;
        }
        case VK_ESCAPE:
          user::PressButton(dlg, IDCANCEL);
          return TRUE;
        default:
          break;
      }
      break;
    }
    case WM_CHAR: {
      LRESULT code = user::DlgCode(target, msg);
      if (code & (DLGC_WANTCHARS | DLGC_WANTMESSAGE)) break;
      if (msg->wParam == '\t' && !(code & DLGC_WANTTAB)) return TRUE;
      if (msg->wParam == '\r' || msg->wParam == 0x1B) return TRUE;
      if (msg->wParam > ' ' && user::DoMnemonic(dlg, focus, static_cast<char>(msg->wParam))) return TRUE;
      break;
    }
    case WM_SYSCHAR:
      if (user::DoMnemonic(dlg, focus, static_cast<char>(msg->wParam))) return TRUE;
      break;
    default:
      break;
  }
  TranslateMessage(msg);
  DispatchMessage(msg);
  return TRUE;
}
