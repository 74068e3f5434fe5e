// Message boxes: a real dialog built in memory, and beeps. A hook set with UserSetMessageBoxHook
// answers instead of the dialog (tests); headless, with nothing left that could press a button, the
// dialog answers its default button. Texts and beeps are recorded either way.
#include <string>
#include <vector>

#include "platform/user/control_private.h"
#include "platform/user/user_private.h"

namespace {

UserMessageBoxHook gHook = nullptr;
std::vector<std::string> gLog;
int gBeeps = 0;

struct ButtonSpec {
  int id;
  const char* text;
};

std::vector<ButtonSpec> ButtonsFor(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE:
      return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
    case MB_YESNOCANCEL:
      return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO:
      return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_RETRYCANCEL:
      return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
    default:
      return {{IDOK, "OK"}};
  }
}

int DefaultAnswer(UINT type) {
  std::vector<ButtonSpec> buttons = ButtonsFor(type);
  size_t def = (type & MB_DEFMASK) >> 8;
  if (def >= buttons.size()) def = 0;
  return buttons[def].id;
}

constexpr int kTextId = 0xFFFF;
constexpr int kIcon = 32;

struct BoxInfo {
  UINT type;
};

// The 3.1 symbols: a stop sign, a question mark, an exclamation mark and an information sign.
void DrawSymbol(HDC hdc, int x, int y, UINT icon) {
  COLORREF fill = icon == MB_ICONHAND          ? RGB(255, 0, 0)
                  : icon == MB_ICONEXCLAMATION ? RGB(255, 255, 0)
                                               : RGB(255, 255, 255);
  const char* mark = icon == MB_ICONHAND          ? "STOP"
                     : icon == MB_ICONQUESTION    ? "?"
                     : icon == MB_ICONEXCLAMATION ? "!"
                                                  : "i";
  HBRUSH brush = CreateSolidBrush(fill);
  HGDIOBJ oldBrush = SelectObject(hdc, brush);
  HGDIOBJ oldPen = SelectObject(hdc, GetStockObject(BLACK_PEN));
  if (icon == MB_ICONEXCLAMATION) {
    POINT tri[3] = {{x + kIcon / 2, y + 1}, {x + kIcon - 1, y + kIcon - 2}, {x, y + kIcon - 2}};
    Polygon(hdc, tri, 3);
  } else {
    Ellipse(hdc, x, y, x + kIcon, y + kIcon);
  }
  SelectObject(hdc, oldPen);
  SelectObject(hdc, oldBrush);
  DeleteObject(brush);
  SetBkMode(hdc, TRANSPARENT);
  SetTextColor(hdc, icon == MB_ICONHAND       ? RGB(255, 255, 255)
                    : icon == MB_ICONASTERISK ? RGB(0, 0, 255)
                                              : RGB(0, 0, 0));
  HGDIOBJ oldFont = SelectObject(hdc, GetStockObject(SYSTEM_FONT));
  RECT rc = {x, y + 2, x + kIcon, y + kIcon};
  DrawText(hdc, mark, -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(hdc, oldFont);
}

INT_PTR CALLBACK BoxProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      SetWindowLongPtr(dlg, DWLP_USER, lParam);
      return TRUE;
    case WM_PAINT: {
      auto* info = reinterpret_cast<BoxInfo*>(GetWindowLongPtr(dlg, DWLP_USER));
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(dlg, &ps);
      if (info && (info->type & MB_ICONMASK)) {
        SIZE u = user::DialogBaseUnits(nullptr);
        DrawSymbol(hdc, 8 * u.cx / 4, 8 * u.cy / 8, info->type & MB_ICONMASK);
      }
      EndPaint(dlg, &ps);
      return TRUE;
    }
    case WM_COMMAND: {
      int id = LOWORD(wParam);
      if (HIWORD(wParam) != BN_CLICKED) return FALSE;
      if (GetDlgItem(dlg, id) && id != kTextId) {
        EndDialog(dlg, id);
        return TRUE;
      }
      // Esc (or closing) with no Cancel button: a lone OK answers OK, other sets go on waiting.
      auto* info = reinterpret_cast<BoxInfo*>(GetWindowLongPtr(dlg, DWLP_USER));
      if (id == IDCANCEL && info && (info->type & MB_TYPEMASK) == MB_OK) EndDialog(dlg, IDOK);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

BOOL CALLBACK CollectEnabled(HWND hwnd, LPARAM lParam) {
  if (IsWindowVisible(hwnd) && IsWindowEnabled(hwnd))
    reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hwnd);
  return TRUE;
}

int RunBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  std::vector<ButtonSpec> buttons = ButtonsFor(type);
  size_t def = (type & MB_DEFMASK) >> 8;
  if (def >= buttons.size()) def = 0;
  SIZE u = user::DialogBaseUnits(nullptr);
  // Measure the text in pixels, wrapped to at most five eighths of the screen.
  HDC hdc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(hdc, GetStockObject(SYSTEM_FONT));
  RECT tr = {0, 0, GetSystemMetrics(SM_CXSCREEN) * 5 / 8, 0};
  DrawText(hdc, text, -1, &tr, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
  SelectObject(hdc, old);
  ReleaseDC(nullptr, hdc);
  auto duX = [&](int px) { return static_cast<short>((px * 4 + u.cx - 1) / u.cx); };
  auto duY = [&](int px) { return static_cast<short>((px * 8 + u.cy - 1) / u.cy); };
  bool icon = (type & MB_ICONMASK) != 0;
  short textX = static_cast<short>(icon ? 8 + duX(kIcon) + 8 : 8);
  short textW = static_cast<short>(duX(tr.right - tr.left) + 2);
  short textH = std::max<short>(duY(tr.bottom - tr.top), static_cast<short>(icon ? duY(kIcon) : 8));
  short buttonW = 40, buttonH = 14, gap = 8;
  short row = static_cast<short>(buttons.size() * buttonW + (buttons.size() - 1) * gap);
  short width = std::max<short>(static_cast<short>(textX + textW + 8), static_cast<short>(row + 16));
  short height = static_cast<short>(8 + textH + 8 + buttonH + 6);
  DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
  if (type & MB_SYSTEMMODAL) style |= DS_SYSMODAL;
  user::DlgTemplateWriter w(style, 0, 0, width, height, caption ? caption : "Error", 0, "");
  short textY = static_cast<short>(8 + (textH - duY(tr.bottom - tr.top)) / 2);
  w.AddItem(WS_VISIBLE | SS_LEFT | SS_NOPREFIX, textX, textY, textW, duY(tr.bottom - tr.top),
            static_cast<WORD>(kTextId), 0x82, text ? text : "");
  short x = static_cast<short>((width - row) / 2);
  for (size_t i = 0; i < buttons.size(); ++i) {
    DWORD bs =
        WS_VISIBLE | WS_TABSTOP | (i == def ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | (i == 0 ? WS_GROUP : 0);
    w.AddItem(bs, x, static_cast<short>(height - buttonH - 6), buttonW, buttonH,
              static_cast<WORD>(buttons[i].id), 0x80, buttons[i].text);
    x = static_cast<short>(x + buttonW + gap);
  }
  // Task-modal boxes without an owner stop every top-level window of the program.
  std::vector<HWND> stopped;
  if ((type & MB_TASKMODAL) && !owner) {
    EnumWindows(CollectEnabled, reinterpret_cast<LPARAM>(&stopped));
    for (HWND h : stopped) EnableWindow(h, FALSE);
  }
  BoxInfo info{type};
  HWND top = owner;
  while (top && (GetWindowLong(top, GWL_STYLE) & WS_CHILD)) top = GetParent(top);
  HWND dlg = user::CreateDialogFor(nullptr, w.Get(), static_cast<size_t>(1) << 20, top, BoxProc,
                                   reinterpret_cast<LPARAM>(&info), true, true, buttons[def].id);
  int answer = 0;
  if (dlg) {
    HWND defButton = GetDlgItem(dlg, buttons[def].id);
    SendMessage(dlg, DM_SETDEFID, static_cast<WPARAM>(buttons[def].id), 0);
    if (defButton) user::DlgSetFocus(dlg, defButton);
    answer = static_cast<int>(user::RunModal(dlg));
  }
  for (HWND h : stopped) {
    if (IsWindow(h)) EnableWindow(h, TRUE);
  }
  return answer;
}

}  // namespace

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  std::string entry = caption ? caption : "Error";
  entry += ": ";
  entry += text ? text : "";
  gLog.push_back(entry);
  if (type & MB_ICONMASK) MessageBeep(type & MB_ICONMASK);
  if (gHook) return gHook(owner, text, caption, type);
  int answer = RunBox(owner, text ? text : "", caption, type);
  return answer > 0 ? answer : DefaultAnswer(type);
}

BOOL MessageBeep(UINT) {
  ++gBeeps;
  return TRUE;
}

void UserSetMessageBoxHook(UserMessageBoxHook hook) {
  gHook = hook;
}

const std::string* UserMessageBoxLog(int* count) {
  if (count) *count = static_cast<int>(gLog.size());
  return gLog.data();
}

void UserClearMessageBoxLog() {
  gLog.clear();
}

int UserBeepCount() {
  return gBeeps;
}
