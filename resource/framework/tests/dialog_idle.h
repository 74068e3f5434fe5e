// Working a modal dialog from inside its own loop: an owner window procedure that runs the test's
// look at the dialog the first time the dialog's loop runs dry, and keys pressed as a user does.
#pragma once

#include <functional>

#include "user.h"
#include "user/testing.h"

namespace dialogtest {

// The look the owner runs once (then it is cleared).
inline std::function<void(HWND)> g_onIdle;

inline LRESULT CALLBACK IdleOwnerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_ENTERIDLE && wParam == MSGF_DIALOGBOX && g_onIdle) {
    auto look = std::move(g_onIdle);
    g_onIdle = nullptr;
    look(reinterpret_cast<HWND>(lParam));
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// A visible owner window that plays the look, made the active window so that dialogs without an
// owner of their own belong to it; null when it cannot be made.
inline HWND CreateIdleOwner(LPCSTR className) {
  WNDCLASS wc{};
  wc.lpfnWndProc = IdleOwnerProc;
  wc.lpszClassName = className;
  RegisterClass(&wc);
  HWND owner = CreateWindow(className, "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 640, 480, nullptr,
                            nullptr, nullptr, nullptr);
  if (!owner) return nullptr;
  SetActiveWindow(owner);
  UserPumpUntilIdle();
  return owner;
}

inline void Key(UINT vk) {
  UserInjectKey(vk, true);
  UserInjectKey(vk, false);
}

}  // namespace dialogtest
