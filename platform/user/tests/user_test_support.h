// Shared helpers for the window-layer tests: a logging window class and a fixture that cleans up.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "user.h"

namespace usertest {

struct Entry {
  std::string window;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};

inline std::vector<Entry>& Log() {
  static std::vector<Entry> log;
  return log;
}

inline std::map<HWND, std::string>& Names() {
  static std::map<HWND, std::string> names;
  return names;
}

// Per-window overrides: answer a message instead of the default processing.
using Handler = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)>;
inline Handler& Override() {
  static Handler handler;
  return handler;
}

// The name of the window being created, given to the first unknown window that gets a message.
inline std::string& Pending() {
  static std::string pending;
  return pending;
}

inline LRESULT CALLBACK LoggingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto it = Names().find(hwnd);
  if (it == Names().end() && !Pending().empty()) {
    Names()[hwnd] = Pending();
    Pending().clear();
    it = Names().find(hwnd);
  }
  Log().push_back({it == Names().end() ? "?" : it->second, msg, wParam, lParam});
  if (Override()) {
    LRESULT r = 0;
    if (Override()(hwnd, msg, wParam, lParam, &r)) return r;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

inline const char* kLogClass = "UserTestLog";
inline const char* kDblClass = "UserTestDbl";

inline void RegisterTestClasses() {
  WNDCLASS wc{};
  wc.lpfnWndProc = LoggingProc;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = kLogClass;
  wc.cbWndExtra = 16;
  wc.cbClsExtra = 8;
  RegisterClass(&wc);
  wc.style = CS_DBLCLKS;
  wc.lpszClassName = kDblClass;
  RegisterClass(&wc);
}

// The messages of one window, in order, restricted to `only` when given.
inline std::vector<UINT> MessagesOf(const std::string& name, std::vector<UINT> only = {}) {
  std::vector<UINT> out;
  for (const Entry& e : Log()) {
    if (e.window != name) continue;
    if (!only.empty() && std::find(only.begin(), only.end(), e.msg) == only.end()) continue;
    out.push_back(e.msg);
  }
  return out;
}

// (window, message) pairs for the given messages, across all windows.
inline std::vector<std::string> Sequence(std::vector<UINT> only) {
  std::vector<std::string> out;
  for (const Entry& e : Log()) {
    if (std::find(only.begin(), only.end(), e.msg) != only.end()) {
      out.push_back(e.window + ":" + std::to_string(e.msg));
    }
  }
  return out;
}

// Paints the client area of the named windows in a solid colour of their own (an Override).
inline std::map<HWND, COLORREF>& Colours() {
  static std::map<HWND, COLORREF> colours;
  return colours;
}

inline bool PaintSolid(HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT* r) {
  if (msg != WM_PAINT || !Colours().count(hwnd)) return false;
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  RECT rc;
  GetClientRect(hwnd, &rc);
  HBRUSH brush = CreateSolidBrush(Colours()[hwnd]);
  FillRect(hdc, &rc, brush);
  DeleteObject(brush);
  EndPaint(hwnd, &ps);
  *r = 0;
  return true;
}

inline std::string Tag(const std::string& window, UINT msg) {
  return window + ":" + std::to_string(msg);
}

class UserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UserSetFakeClock(true);
    RegisterTestClasses();
    UserPumpUntilIdle();
    Log().clear();
    Override() = nullptr;
  }

  void TearDown() override {
    Override() = nullptr;
    for (auto& [hwnd, name] : Names()) {
      if (IsWindow(hwnd)) DestroyWindow(hwnd);
    }
    Names().clear();
    ReleaseCapture();
    UserPumpUntilIdle();
    Log().clear();
  }

  HWND Make(const std::string& name, DWORD style, int x, int y, int cx, int cy, HWND parent = nullptr,
            int id = 0, const char* cls = kLogClass, DWORD exStyle = 0) {
    // The name is known before the first message arrives.
    Pending() = name;
    HWND hwnd = CreateWindowEx(exStyle, cls, name.c_str(), style, x, y, cx, cy, parent,
                               reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)), nullptr, nullptr);
    Pending().clear();
    return hwnd;
  }

  // A frame with two children, all visible and painted.
  void MakeFrame() {
    frame_ = Make("frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300);
    ASSERT_NE(frame_, nullptr);
    a_ = Make("a", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 100, 80, frame_, 101);
    b_ = Make("b", WS_CHILD | WS_VISIBLE, 150, 10, 100, 80, frame_, 102);
    ASSERT_NE(a_, nullptr);
    ASSERT_NE(b_, nullptr);
    UserPumpUntilIdle();
    Log().clear();
  }

  HWND frame_ = nullptr;
  HWND a_ = nullptr;
  HWND b_ = nullptr;
};

}  // namespace usertest
