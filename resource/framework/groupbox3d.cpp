#include "resource/framework/groupbox3d.h"

#include <cstring>

namespace {

// The button styles as a window's 32-bit style holds them.
constexpr LONG kButtonKinds = BS_TYPEMASK;
constexpr LONG kGroupBox = BS_GROUPBOX;

// Looked up each time: the button class may be registered after this one.
LRESULT CallButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  WNDCLASS button;
  if (!GetClassInfo(nullptr, "BUTTON", &button) || !button.lpfnWndProc)
    return DefWindowProc(hwnd, msg, wParam, lParam);
  return CallWindowProc(button.lpfnWndProc, hwnd, msg, wParam, lParam);
}

void PaintGroupBox(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  RECT rc;
  GetClientRect(hwnd, &rc);
  const int w = rc.right, h = rc.bottom;
  HGDIOBJ oldBrush = SelectObject(hdc, GetStockObject(NULL_BRUSH));
  HGDIOBJ oldPen = SelectObject(hdc, GetStockObject(WHITE_PEN));
  Rectangle(hdc, 2, 8, w - 1, h - 1);
  HPEN dark = CreatePen(PS_SOLID, 0, RGB(70, 70, 70));
  SelectObject(hdc, dark);
  Rectangle(hdc, 1, 7, w - 2, h - 2);
  SelectObject(hdc, oldBrush);
  SelectObject(hdc, oldPen);
  DeleteObject(dark);

  char text[101];
  const int length = GetWindowText(hwnd, text, sizeof text);
  const COLORREF oldBack = GetBkColor(hdc);
  if (length > 0) {
    HFONT font = reinterpret_cast<HFONT>(SendMessage(hwnd, WM_GETFONT, 0, 0));
    HGDIOBJ oldFont = font ? SelectObject(hdc, font) : nullptr;
    SetBkColor(hdc, RGB(192, 192, 192));
    const int oldMode = SetBkMode(hdc, OPAQUE);
    TextOut(hdc, 10, 0, text, length);
    SetBkMode(hdc, oldMode);
    if (font) SelectObject(hdc, oldFont);
  }
  SetBkColor(hdc, oldBack);
  EndPaint(hwnd, &ps);
}

}  // namespace

LRESULT CALLBACK GroupBox3DWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE:
      // A template may give any button style: the control always paints as a group box.
      SetWindowLong(hwnd, GWL_STYLE, (GetWindowLong(hwnd, GWL_STYLE) & ~kButtonKinds) | kGroupBox);
      return CallButtonProc(hwnd, msg, wParam, lParam);
    case WM_PAINT:
      PaintGroupBox(hwnd);
      return 0;
    default:
      return CallButtonProc(hwnd, msg, wParam, lParam);
  }
}

BOOL RegisterGroupBox3DClass(HINSTANCE instance) {
  WNDCLASS wc{};
  if (!GetClassInfo(nullptr, "BUTTON", &wc)) return FALSE;
  wc.style = 0;
  wc.lpfnWndProc = GroupBox3DWndProc;
  wc.hInstance = instance;
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  wc.lpszMenuName = nullptr;
  wc.lpszClassName = kGroupBox3DClassName;
  if (RegisterClass(&wc)) return TRUE;
  WNDCLASS existing;
  return GetClassInfo(instance, kGroupBox3DClassName, &existing);
}
