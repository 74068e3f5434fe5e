// Dialog boxes from templates: creation, the dialog class's default processing, the modal loop and
// the dialog-item helpers.
#include <cstdlib>
#include <map>

#include "display.h"
#include "kernel/resource.h"
#include "platform/user/control_private.h"
#include "platform/user/user_private.h"

namespace user {
namespace {

std::map<HWND, DialogState*>& States() {
  static std::map<HWND, DialogState*> states;
  return states;
}

// The state a dialog being created takes over at WM_NCCREATE.
DialogState* gPendingState = nullptr;
DLGPROC gPendingProc = nullptr;

SIZE UnitsOf(HFONT font) {
  return DialogBaseUnits(font);
}

// Messages whose answer the dialog procedure returns itself rather than through DWLP_MSGRESULT.
bool AnswersDirectly(UINT msg) {
  return (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC) || msg == WM_COMPAREITEM ||
         msg == WM_VKEYTOITEM || msg == WM_CHARTOITEM || msg == WM_QUERYDRAGICON || msg == WM_INITDIALOG;
}

HWND FirstTabItem(HWND dlg) {
  return GetNextDlgTabItem(dlg, nullptr, FALSE);
}

void RestoreFocus(HWND dlg, DialogState* s) {
  HWND target = s->savedFocus && IsWindow(s->savedFocus) && IsChild(dlg, s->savedFocus) ? s->savedFocus
                                                                                        : FirstTabItem(dlg);
  if (target) DlgSetFocus(dlg, target);
}

void SetDefId(HWND dlg, DialogState* s, int id) {
  HWND old = GetDlgItem(dlg, s->defId);
  if (old && (SendMessage(old, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON))
    SendMessage(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  s->defId = id;
  HWND focus = GetFocus();
  bool focusOnButton =
      focus && IsChild(dlg, focus) &&
      (SendMessage(focus, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON));
  HWND now = GetDlgItem(dlg, id);
  if (now && !focusOnButton && (SendMessage(now, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON))
    SendMessage(now, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

LRESULT DefaultDialogMessage(HWND dlg, DialogState* s, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_ERASEBKGND: {
      HDC hdc = reinterpret_cast<HDC>(wParam);
      auto brush =
          reinterpret_cast<HBRUSH>(SendMessage(dlg, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(dlg)));
      if (!brush) brush = GetSysColorBrush(COLOR_WINDOW);
      RECT rc;
      GetClientRect(dlg, &rc);
      FillRect(hdc, &rc, brush);
      return 1;
    }
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(dlg, focus)) s->savedFocus = focus;
      } else {
        RestoreFocus(dlg, s);
      }
      return 0;
    case WM_SETFOCUS:
      RestoreFocus(dlg, s);
      return 0;
    case WM_SHOWWINDOW:
      if (!wParam) {
        HWND focus = GetFocus();
        if (focus && IsChild(dlg, focus)) s->savedFocus = focus;
      }
      return DefWindowProc(dlg, msg, wParam, lParam);
    case WM_CLOSE: {
      HWND cancel = GetDlgItem(dlg, IDCANCEL);
      if (cancel && !IsWindowEnabled(cancel)) {
        MessageBeep(0);
        return 0;
      }
      PostMessage(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
      return 0;
    }
    case WM_NEXTDLGCTL: {
      HWND target =
          LOWORD(lParam) ? reinterpret_cast<HWND>(wParam) : GetNextDlgTabItem(dlg, GetFocus(), wParam != 0);
      if (target && IsChild(dlg, target)) DlgSetFocus(dlg, target);
      return 0;
    }
    case DM_GETDEFID:
      return s->defId ? MAKELONG(s->defId, DC_HASDEFID) : 0;
    case DM_SETDEFID:
      SetDefId(dlg, s, static_cast<int>(wParam));
      return TRUE;
    case DM_REPOSITION:
      return 0;
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wParam);
      s->units = UnitsOf(s->font);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(s->font);
    case WM_NCDESTROY: {
      if (s->ownFont && s->font) DeleteObject(s->font);
      States().erase(dlg);
      delete s;
      return DefWindowProc(dlg, msg, wParam, lParam);
    }
    default:
      return DefWindowProc(dlg, msg, wParam, lParam);
  }
}

// Positions and sizes the dialog's window from its template.
RECT DialogWindowRect(const DlgTemplate& t, DWORD style, DWORD exStyle, SIZE units, HWND owner,
                      bool hasMenu) {
  RECT rc = {0, 0, t.cx * units.cx / 4, t.cy * units.cy / 8};
  AdjustWindowRectEx(&rc, style, hasMenu, exStyle);
  int w = rc.right - rc.left, h = rc.bottom - rc.top;
  POINT at = {t.x * units.cx / 4, t.y * units.cy / 8};
  if (style & WS_CHILD) return {at.x, at.y, at.x + w, at.y + h};
  if (!(t.style & DS_ABSALIGN) && owner) ClientToScreen(owner, &at);
  int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  if (t.style & DS_CENTER) {
    // On one screen the middle of it; among a desktop's windows the middle of its owner's, which may
    // be anywhere on a large desktop.
    RECT ref = {0, 0, sw, sh};
    HWND top = owner;
    while (top && (GetWindowLong(top, GWL_STYLE) & WS_CHILD)) top = GetParent(top);
    if (top && SeparateWindows() && IsWindowVisible(top) && !IsIconic(top)) GetWindowRect(top, &ref);
    at = {(ref.left + ref.right - w) / 2, (ref.top + ref.bottom - h) / 2};
  }
  at.x = std::max(0, std::min<int>(at.x, sw - w));
  at.y = std::max(0, std::min<int>(at.y, sh - h));
  return {at.x, at.y, at.x + w, at.y + h};
}

HWND CreateFromTemplate(HINSTANCE instance, const BYTE* data, size_t size, HWND owner, DLGPROC proc,
                        LPARAM param, bool modal, bool messageBox, int headlessAnswer) {
  DlgTemplate t;
  if (!ParseDialogTemplate(data, size, &t)) return nullptr;
  auto* s = new DialogState();
  s->modal = modal;
  s->messageBox = messageBox;
  s->headlessAnswer = headlessAnswer;
  if ((t.style & DS_SETFONT) && !t.face.empty()) {
    HDC screen = GetDC(nullptr);
    // Rounded to the nearest pixel: 8 points at 96 dots an inch are the 11-pixel characters the
    // templates were laid out for, not 10.
    int height = -((static_cast<int>(t.pointSize) * GetDeviceCaps(screen, LOGPIXELSY) + 36) / 72);
    ReleaseDC(nullptr, screen);
    s->font = CreateFont(height, 0, 0, 0, t.weight ? static_cast<int>(t.weight) : FW_NORMAL, t.italic, 0, 0,
                         ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                         DEFAULT_PITCH | FF_SWISS, t.face.c_str());
    s->ownFont = s->font != nullptr;
  }
  s->units = UnitsOf(s->font);
  DWORD style = t.style & ~WS_VISIBLE;
  DWORD exStyle = t.exStyle;
  if (t.style & DS_MODALFRAME) exStyle |= WS_EX_DLGMODALFRAME;
  if (t.style & DS_SYSMODAL) exStyle |= WS_EX_TOPMOST;
  if (modal) style &= ~WS_CHILD;
  std::string cls = t.clsOrdinal ? std::string("#") + std::to_string(t.clsOrdinal) : t.cls;
  if (cls.empty()) cls = WC_DIALOG;
  // A top-level dialog shows the template's menu bar.
  HMENU menu = nullptr;
  if (!(style & WS_CHILD) && (t.menuOrdinal || !t.menu.empty()))
    menu = LoadMenu(instance, t.menuOrdinal ? MAKEINTRESOURCE(t.menuOrdinal) : t.menu.c_str());
  RECT rc = DialogWindowRect(t, style, exStyle, s->units, owner, menu != nullptr);
  gPendingState = s;
  gPendingProc = proc;
  HWND dlg = CreateWindowEx(exStyle, cls.c_str(), t.caption.c_str(), style, rc.left, rc.top,
                            rc.right - rc.left, rc.bottom - rc.top, owner, menu, instance, nullptr);
  bool taken = gPendingState == nullptr;
  gPendingState = nullptr;
  gPendingProc = nullptr;
  if (!dlg) {
    if (menu) DestroyMenu(menu);
    if (!taken) {
      if (s->ownFont) DeleteObject(s->font);
      delete s;
    }
    return nullptr;
  }
  if (!taken) {
    // A class of the program's own that left WM_NCCREATE unanswered by DefDlgProc.
    States()[dlg] = s;
    SetWindowLongPtr(dlg, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
  }
  if (s->font) SendMessage(dlg, WM_SETFONT, reinterpret_cast<WPARAM>(s->font), FALSE);
  if (!IsWindow(dlg)) return nullptr;
  for (const DlgItemTemplate& it : t.items) {
    RECT ir = {it.x * s->units.cx / 4, it.y * s->units.cy / 8, (it.x + it.cx) * s->units.cx / 4,
               (it.y + it.cy) * s->units.cy / 8};
    HWND ctl = CreateWindowEx(
        it.exStyle | WS_EX_NOPARENTNOTIFY, it.cls.c_str(), it.title.c_str(), it.style | WS_CHILD, ir.left,
        ir.top, ir.right - ir.left, ir.bottom - ir.top, dlg,
        reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(static_cast<WORD>(it.id))), instance, nullptr);
    if (!ctl) {
      if (t.style & DS_NOFAILCREATE) continue;
      DestroyWindow(dlg);
      return nullptr;
    }
    if (s->font) SendMessage(ctl, WM_SETFONT, reinterpret_cast<WPARAM>(s->font), FALSE);
    if (it.hasTitleOrdinal)
      SendMessage(ctl, STM_SETICON,
                  reinterpret_cast<WPARAM>(LoadIcon(instance, MAKEINTRESOURCE(it.titleOrdinal))), 0);
    if ((it.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON &&
        (SendMessage(ctl, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON))
      s->defId = static_cast<int>(static_cast<WORD>(it.id));
  }
  HWND first = FirstTabItem(dlg);
  INT_PTR setFocus = SendMessage(dlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
  if (!IsWindow(dlg)) return nullptr;
  if (setFocus) {
    first = FirstTabItem(dlg);
    if (first) DlgSetFocus(dlg, first);
  }
  if ((t.style & WS_VISIBLE) && !s->ended) ShowWindow(dlg, SW_SHOWNORMAL);
  return dlg;
}

const BYTE* FindTemplate(HINSTANCE instance, LPCSTR name, size_t* size) {
  HRSRC res = FindResource(instance, name, RT_DIALOG);
  if (!res) return nullptr;
  HGLOBAL h = LoadResource(instance, res);
  *size = SizeofResource(instance, res);
  return static_cast<const BYTE*>(LockResource(h));
}

// Nothing could ever reach a headless modal dialog again: no input, posted message or painting is
// waiting and no timer is due.
bool HeadlessAndIdle() {
  if (!DisplayIsHeadless()) return false;
  return HIWORD(GetQueueStatus(QS_INPUT | QS_POSTMESSAGE | QS_PAINT | QS_SENDMESSAGE | QS_TIMER)) == 0;
}

}  // namespace

DialogState* FindDialogState(HWND hwnd) {
  auto it = States().find(hwnd);
  return it == States().end() || !IsWindow(hwnd) ? nullptr : it->second;
}

INT_PTR RunModal(HWND dlg) {
  DialogState* s = FindDialogState(dlg);
  if (!s) return -1;
  HWND owner = GetWindow(dlg, GW_OWNER);
  if (owner && IsWindowEnabled(owner)) {
    EnableWindow(owner, FALSE);
    s->disabledOwner = owner;
  }
  if (!s->ended) {
    ShowWindow(dlg, SW_SHOWNORMAL);
    UpdateWindow(dlg);
  }
  bool idleSent = false;
  while (IsWindow(dlg) && !s->ended) {
    MSG msg;
    if (!PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      if (!idleSent && owner && !(GetWindowLong(dlg, GWL_STYLE) & DS_NOIDLEMSG)) {
        SendMessage(owner, WM_ENTERIDLE, MSGF_DIALOGBOX, reinterpret_cast<LPARAM>(dlg));
        idleSent = true;
        continue;
      }
    }
    if (HeadlessAndIdle()) {
      // Headless, nothing more can arrive: the dialog is answered as its Esc (a message box by its
      // default button) would answer it.
      if (s->messageBox) {
        EndDialog(dlg, s->headlessAnswer);
        break;
      }
      HWND cancel = GetDlgItem(dlg, IDCANCEL);
      SendMessage(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
      if (IsWindow(dlg) && !s->ended) EndDialog(dlg, IDCANCEL);
      break;
    }
    if (!GetMessage(&msg, nullptr, 0, 0)) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    idleSent = false;
    if (CallMsgFilter(&msg, MSGF_DIALOGBOX)) continue;
    if (!IsDialogMessage(dlg, &msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  INT_PTR result = IsWindow(dlg) && s->ended ? s->result : -1;
  if (IsWindow(dlg)) {
    if (s->disabledOwner && IsWindow(s->disabledOwner)) EnableWindow(s->disabledOwner, TRUE);
    s->disabledOwner = nullptr;
    DestroyWindow(dlg);
  }
  if (owner && IsWindow(owner) && GetActiveWindow() == nullptr) SetActiveWindow(owner);
  return result;
}

HWND CreateDialogFor(HINSTANCE instance, LPCDLGTEMPLATE tmpl, size_t size, HWND owner, DLGPROC proc,
                     LPARAM param, bool modal, bool messageBox, int headlessAnswer) {
  return CreateFromTemplate(instance, reinterpret_cast<const BYTE*>(tmpl), size, owner, proc, param, modal,
                            messageBox, headlessAnswer);
}

}  // namespace user

using user::DialogState;

namespace {

constexpr size_t kUnknownSize = static_cast<size_t>(1) << 30;

HWND ModalOwner(HWND owner) {
  // A modal dialog belongs to its owner's top-level window.
  while (owner && (GetWindowLong(owner, GWL_STYLE) & WS_CHILD)) owner = GetParent(owner);
  return owner;
}

}  // namespace

LRESULT DefDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE && !user::FindDialogState(dlg)) {
    DialogState* s = user::gPendingState ? user::gPendingState : new DialogState();
    SetWindowLongPtr(dlg, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(user::gPendingProc));
    user::gPendingState = nullptr;
    user::gPendingProc = nullptr;
    user::States()[dlg] = s;
    s->units = user::UnitsOf(s->font);
  }
  DialogState* s = user::FindDialogState(dlg);
  if (!s) return DefWindowProc(dlg, msg, wParam, lParam);
  auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtr(dlg, DWLP_DLGPROC));
  if (proc) {
    SetWindowLongPtr(dlg, DWLP_MSGRESULT, 0);
    INT_PTR r = proc(dlg, msg, wParam, lParam);
    if (!IsWindow(dlg)) return r;
    if (r) return user::AnswersDirectly(msg) ? r : GetWindowLongPtr(dlg, DWLP_MSGRESULT);
    if (msg == WM_INITDIALOG) return 0;
  } else if (msg == WM_INITDIALOG) {
    return TRUE;
  }
  s = user::FindDialogState(dlg);
  if (!s) return DefWindowProc(dlg, msg, wParam, lParam);
  return user::DefaultDialogMessage(dlg, s, msg, wParam, lParam);
}

namespace user {
LRESULT CALLBACK DialogClassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefDlgProc(hwnd, msg, wParam, lParam);
}
}  // namespace user

BOOL EndDialog(HWND dlg, INT_PTR result) {
  DialogState* s = user::FindDialogState(dlg);
  if (!s) return FALSE;
  s->ended = true;
  s->result = result;
  if (s->disabledOwner && IsWindow(s->disabledOwner)) EnableWindow(s->disabledOwner, TRUE);
  s->disabledOwner = nullptr;
  ShowWindow(dlg, SW_HIDE);
  return TRUE;
}

INT_PTR DialogBoxIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE tmpl, HWND owner, DLGPROC proc,
                               LPARAM param) {
  HWND dlg = user::CreateDialogFor(instance, tmpl, kUnknownSize, ModalOwner(owner), proc, param, true, false,
                                   IDCANCEL);
  return dlg ? user::RunModal(dlg) : -1;
}

INT_PTR DialogBoxIndirect(HINSTANCE instance, LPCDLGTEMPLATE tmpl, HWND owner, DLGPROC proc) {
  return DialogBoxIndirectParam(instance, tmpl, owner, proc, 0);
}

INT_PTR DialogBoxParam(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param) {
  size_t size = 0;
  const BYTE* data = user::FindTemplate(instance, name, &size);
  if (!data) return -1;
  HWND dlg = user::CreateDialogFor(instance, reinterpret_cast<LPCDLGTEMPLATE>(data), size, ModalOwner(owner),
                                   proc, param, true, false, IDCANCEL);
  return dlg ? user::RunModal(dlg) : -1;
}

INT_PTR DialogBox(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc) {
  return DialogBoxParam(instance, name, owner, proc, 0);
}

HWND CreateDialogIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE tmpl, HWND owner, DLGPROC proc,
                               LPARAM param) {
  return user::CreateDialogFor(instance, tmpl, kUnknownSize, owner, proc, param, false, false, IDCANCEL);
}

HWND CreateDialogIndirect(HINSTANCE instance, LPCDLGTEMPLATE tmpl, HWND owner, DLGPROC proc) {
  return CreateDialogIndirectParam(instance, tmpl, owner, proc, 0);
}

HWND CreateDialogParam(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param) {
  size_t size = 0;
  const BYTE* data = user::FindTemplate(instance, name, &size);
  if (!data) return nullptr;
  return user::CreateDialogFor(instance, reinterpret_cast<LPCDLGTEMPLATE>(data), size, owner, proc, param,
                               false, false, IDCANCEL);
}

HWND CreateDialog(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc) {
  return CreateDialogParam(instance, name, owner, proc, 0);
}

LONG GetDialogBaseUnits() {
  SIZE u = user::DialogBaseUnits(nullptr);
  return MAKELONG(u.cx, u.cy);
}

BOOL MapDialogRect(HWND dlg, RECT* rc) {
  DialogState* s = user::FindDialogState(dlg);
  if (!s || !rc) return FALSE;
  rc->left = rc->left * s->units.cx / 4;
  rc->right = rc->right * s->units.cx / 4;
  rc->top = rc->top * s->units.cy / 8;
  rc->bottom = rc->bottom * s->units.cy / 8;
  return TRUE;
}

UINT GetDlgItemText(HWND dlg, int id, LPSTR buffer, int size) {
  if (buffer && size > 0) buffer[0] = 0;
  HWND item = GetDlgItem(dlg, id);
  if (!item || !buffer || size <= 0) return 0;
  return static_cast<UINT>(
      SendMessage(item, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

BOOL SetDlgItemText(HWND dlg, int id, LPCSTR text) {
  HWND item = GetDlgItem(dlg, id);
  return item
             ? static_cast<BOOL>(SendMessage(item, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")))
             : FALSE;
}

UINT GetDlgItemInt(HWND dlg, int id, BOOL* ok, BOOL isSigned) {
  if (ok) *ok = FALSE;
  char buf[64];
  HWND item = GetDlgItem(dlg, id);
  if (!item) return 0;
  SendMessage(item, WM_GETTEXT, sizeof buf, reinterpret_cast<LPARAM>(buf));
  const char* p = buf;
  while (*p == ' ') ++p;
  bool neg = false;
  if (*p == '-' && isSigned) {
    neg = true;
    ++p;
  }
  if (*p < '0' || *p > '9') return 0;
  long long v = 0;
  while (*p >= '0' && *p <= '9') {
    v = v * 10 + (*p++ - '0');
    if (v > 0xFFFFFFFFLL) return 0;
  }
  while (*p == ' ') ++p;
  if (*p) return 0;
  if (neg) v = -v;
  if (isSigned ? (v < INT32_MIN || v > INT32_MAX) : v > 0xFFFFFFFFLL) return 0;
  if (ok) *ok = TRUE;
  return static_cast<UINT>(v);
}

BOOL SetDlgItemInt(HWND dlg, int id, UINT value, BOOL isSigned) {
  std::string s = isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value);
  return SetDlgItemText(dlg, id, s.c_str());
}

BOOL CheckDlgButton(HWND dlg, int id, UINT check) {
  HWND item = GetDlgItem(dlg, id);
  if (!item) return FALSE;
  SendMessage(item, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dlg, int id) {
  HWND item = GetDlgItem(dlg, id);
  return item ? static_cast<UINT>(SendMessage(item, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND dlg, int first, int last, int check) {
  if (!IsWindow(dlg)) return FALSE;
  for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    int id = GetDlgCtrlID(c);
    if (id >= first && id <= last) SendMessage(c, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  return TRUE;
}

LRESULT SendDlgItemMessage(HWND dlg, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND item = GetDlgItem(dlg, id);
  return item ? SendMessage(item, msg, wParam, lParam) : 0;
}
