// Helpers for the control tests: a parent frame that logs notifications, clicks and key presses.
#pragma once

#include "platform/user/tests/user_test_support.h"

namespace usertest {

// The notification codes one control sent its parent, in order.
inline std::vector<int> Notifications(int id) {
  std::vector<int> out;
  for (const Entry& e : Log()) {
    if (e.msg == WM_COMMAND && LOWORD(e.wParam) == id) out.push_back(HIWORD(e.wParam));
  }
  return out;
}

inline POINT CenterOf(HWND hwnd) {
  RECT rc;
  GetWindowRect(hwnd, &rc);
  return {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

// A click at a point of the control's client area (screen coordinates otherwise).
inline void ClickAt(HWND hwnd, int x, int y) {
  POINT pt = {x, y};
  ClientToScreen(hwnd, &pt);
  UserInjectMouse(pt.x, pt.y, kMouseMove);
  UserInjectMouse(pt.x, pt.y, kMouseLeftDown);
  UserInjectMouse(pt.x, pt.y, kMouseLeftUp);
  UserPumpUntilIdle();
}

inline void Click(HWND hwnd) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  ClickAt(hwnd, rc.right / 2, rc.bottom / 2);
}

inline void Key(UINT vk) {
  UserInjectKey(vk, true);
  UserInjectKey(vk, false);
}

inline void KeyWith(UINT modifier, UINT vk) {
  UserInjectKey(modifier, true);
  Key(vk);
  UserInjectKey(modifier, false);
}

inline void Type(const char* text) {
  for (const char* p = text; *p; ++p) UserInjectChar(static_cast<BYTE>(*p));
}

inline std::string TextOf(HWND hwnd) {
  char buf[1024];
  GetWindowText(hwnd, buf, sizeof buf);
  return buf;
}

inline COLORREF ScreenPixel(int x, int y) {
  HDC hdc = GetDC(nullptr);
  COLORREF c = GetPixel(hdc, x, y);
  ReleaseDC(nullptr, hdc);
  return c;
}

}  // namespace usertest
