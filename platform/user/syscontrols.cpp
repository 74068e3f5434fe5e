// The system control classes and what the controls share: notifications, colours, fonts, faces.
#include <cctype>

#include "platform/user/control_private.h"

namespace user {

void RegisterSystemClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  struct Entry {
    const char* name;
    WNDPROC proc;
    UINT style;
    int extra;
    LPCSTR cursor;
  };
  static const Entry kClasses[] = {
      {"BUTTON", ButtonProc, CS_DBLCLKS | CS_PARENTDC, 8, IDC_ARROW},
      {"STATIC", StaticProc, CS_PARENTDC, 8, IDC_ARROW},
      {"EDIT", EditProc, CS_DBLCLKS, 8, IDC_IBEAM},
      {"LISTBOX", ListBoxProc, CS_DBLCLKS, 8, IDC_ARROW},
      {"COMBOBOX", ComboBoxProc, CS_DBLCLKS, 8, IDC_ARROW},
      {kComboListClass, ComboListProc, CS_DBLCLKS | CS_SAVEBITS, 8, IDC_ARROW},
      {"SCROLLBAR", ScrollBarCtlProc, CS_DBLCLKS, 8, IDC_ARROW},
      {WC_DIALOG, DialogClassProc, CS_SAVEBITS, DLGWINDOWEXTRA, IDC_ARROW},
  };
  for (const Entry& e : kClasses) {
    WNDCLASS wc{};
    wc.style = e.style | CS_GLOBALCLASS;
    wc.lpfnWndProc = e.proc;
    wc.cbWndExtra = e.extra;
    wc.hCursor = LoadCursor(nullptr, e.cursor);
    wc.lpszClassName = e.name;
    if (e.proc == DialogClassProc) wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    RegisterClass(&wc);
  }
}

void NotifyParent(HWND control, int code) {
  HWND parent = GetParent(control);
  if (!parent) return;
  SendMessage(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code), reinterpret_cast<LPARAM>(control));
}

HBRUSH ControlBrush(HWND control, HDC hdc, UINT ctlColorMsg) {
  HWND parent = (GetWindowLong(control, GWL_STYLE) & WS_CHILD) ? GetParent(control) : nullptr;
  LRESULT r = 0;
  if (parent)
    r = SendMessage(parent, ctlColorMsg, reinterpret_cast<WPARAM>(hdc), reinterpret_cast<LPARAM>(control));
  if (!r)
    r = DefWindowProc(control, ctlColorMsg, reinterpret_cast<WPARAM>(hdc), reinterpret_cast<LPARAM>(control));
  return reinterpret_cast<HBRUSH>(r);
}

HFONT FontOrSystem(HFONT font) {
  return font ? font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

SIZE FontCharSize(HFONT font) {
  HDC hdc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(hdc, FontOrSystem(font));
  TEXTMETRIC tm{};
  GetTextMetrics(hdc, &tm);
  SelectObject(hdc, old);
  ReleaseDC(nullptr, hdc);
  return {tm.tmAveCharWidth, tm.tmHeight};
}

SIZE DialogBaseUnits(HFONT font) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  constexpr int kCount = sizeof kLetters - 1;
  HDC hdc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(hdc, FontOrSystem(font));
  TEXTMETRIC tm{};
  GetTextMetrics(hdc, &tm);
  SIZE letters{0, 0};
  GetTextExtentPoint(hdc, kLetters, kCount, &letters);
  SelectObject(hdc, old);
  ReleaseDC(nullptr, hdc);
  // The mean advance of the letters, rounded up: the faces standing in for the bitmap faces the
  // templates were laid out in are a little wider than those, and rounding down (as the average
  // width recorded in the face does) would cut the end off texts that fitted there.
  const bool variablePitch = (tm.tmPitchAndFamily & TMPF_FIXED_PITCH) != 0;
  const LONG cx = variablePitch && letters.cx > 0 ? (letters.cx + kCount - 1) / kCount : tm.tmAveCharWidth;
  return {std::max<LONG>(1, cx), std::max<LONG>(1, tm.tmHeight)};
}

LRESULT SendToOwner(HWND control, UINT msg, void* record) {
  HWND parent = GetParent(control);
  if (!parent) return 0;
  return SendMessage(parent, msg, static_cast<WPARAM>(GetDlgCtrlID(control)),
                     reinterpret_cast<LPARAM>(record));
}

void FillSys(HDC hdc, const RECT& rc, int color) {
  FillRect(hdc, &rc, GetSysColorBrush(color));
}

RECT ButtonFaceContent(RECT rc, bool pressed, bool isDefault) {
  const int frame = isDefault ? 2 : 1;
  RECT in = {rc.left + frame, rc.top + frame, rc.right - frame, rc.bottom - frame};
  if (pressed) return {in.left + 2, in.top + 2, in.right, in.bottom};
  return {in.left + 2, in.top + 2, in.right - 2, in.bottom - 2};
}

RECT DrawButtonFace(HDC hdc, RECT rc, bool pressed, bool isDefault) {
  int frame = isDefault ? 2 : 1;
  // The black frame, one pixel in from each corner so that the corners look rounded.
  for (int i = 0; i < frame; ++i) {
    FillSys(hdc, {rc.left + 1, rc.top + i, rc.right - 1, rc.top + i + 1}, COLOR_WINDOWFRAME);
    FillSys(hdc, {rc.left + 1, rc.bottom - 1 - i, rc.right - 1, rc.bottom - i}, COLOR_WINDOWFRAME);
    FillSys(hdc, {rc.left + i, rc.top + 1, rc.left + i + 1, rc.bottom - 1}, COLOR_WINDOWFRAME);
    FillSys(hdc, {rc.right - 1 - i, rc.top + 1, rc.right - i, rc.bottom - 1}, COLOR_WINDOWFRAME);
  }
  RECT in = {rc.left + frame, rc.top + frame, rc.right - frame, rc.bottom - frame};
  FillSys(hdc, in, COLOR_BTNFACE);
  if (pressed) {
    FillSys(hdc, {in.left, in.top, in.right, in.top + 1}, COLOR_BTNSHADOW);
    FillSys(hdc, {in.left, in.top, in.left + 1, in.bottom}, COLOR_BTNSHADOW);
    return ButtonFaceContent(rc, pressed, isDefault);
  }
  for (int i = 0; i < 2; ++i) {
    FillSys(hdc, {in.left, in.top + i, in.right - 1 - i, in.top + i + 1}, COLOR_BTNHIGHLIGHT);
    FillSys(hdc, {in.left + i, in.top, in.left + i + 1, in.bottom - 1 - i}, COLOR_BTNHIGHLIGHT);
    FillSys(hdc, {in.left + 1 + i, in.bottom - 1 - i, in.right, in.bottom - i}, COLOR_BTNSHADOW);
    FillSys(hdc, {in.right - 1 - i, in.top + 1 + i, in.right - i, in.bottom}, COLOR_BTNSHADOW);
  }
  return ButtonFaceContent(rc, pressed, isDefault);
}

int CompareText(const std::string& a, const std::string& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    int ca = std::tolower(static_cast<unsigned char>(a[i]));
    int cb = std::tolower(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool HasPrefix(const std::string& text, const std::string& prefix) {
  if (prefix.size() > text.size()) return false;
  return CompareText(text.substr(0, prefix.size()), prefix) == 0;
}

}  // namespace user
