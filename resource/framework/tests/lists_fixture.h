// Shared by the list, tab box and value list tests: a visible parent window object that logs the
// commands it receives, the fake clock, pinned fonts and a few input helpers.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "classlib/ctlwnd.h"
#include "user/testing.h"

namespace liststest {

struct Command {
  UINT id;
  int code;
  LPARAM lParam;
};

// Logs every WM_COMMAND and lets the base route it (notifications reach their control first).
class LogParent : public CWnd {
 public:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    commands.push_back({LOWORD(wParam), static_cast<int>(HIWORD(wParam)), lParam});
    CWnd::OnCommand(wParam, lParam);
    return TRUE;
  }
  // Keeps a font as dialogs do.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_SETFONT) {
      font = reinterpret_cast<HFONT>(wParam);
      return 0;
    }
    if (message == WM_GETFONT) return reinterpret_cast<LRESULT>(font);
    if (message == WM_CHAR) chars.push_back(static_cast<UINT>(wParam));
    return CWnd::WindowProc(message, wParam, lParam);
  }
  int CountOf(UINT id, int code) const {
    int n = 0;
    for (const Command& c : commands) n += c.id == id && c.code == code;
    return n;
  }
  std::vector<Command> commands;
  HFONT font = nullptr;
  std::vector<UINT> chars;
};

inline void PinFonts() {
  const std::string dir = "/usr/share/fonts/truetype/liberation2/";
  SetFontFileForFace("Arial", (dir + "LiberationSans-Regular.ttf").c_str());
  SetFontFileForFace("System", (dir + "LiberationSans-Bold.ttf").c_str());
}

// A memory bitmap to draw one owner-drawn item into.
struct ItemCanvas {
  ItemCanvas() {
    HDC screen = ::GetDC(nullptr);
    dc = ::CreateCompatibleDC(screen);
    bitmap = ::CreateCompatibleBitmap(screen, 120, 40);
    ::ReleaseDC(nullptr, screen);
    old = ::SelectObject(dc, bitmap);
  }
  ~ItemCanvas() {
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
  }
  ItemCanvas(const ItemCanvas&) = delete;
  ItemCanvas& operator=(const ItemCanvas&) = delete;
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
};

// The draw-item record of item 0.
inline DRAWITEMSTRUCT Record(UINT type, HWND hWnd, HDC dc, UINT action, UINT state, RECT rc, ULONG_PTR data) {
  DRAWITEMSTRUCT dis{};
  dis.CtlType = type;
  dis.itemID = 0;
  dis.itemAction = action;
  dis.itemState = state;
  dis.hwndItem = hWnd;
  dis.hDC = dc;
  dis.rcItem = rc;
  dis.itemData = data;
  return dis;
}

// The settings folder of the tests: a fresh temporary one, never the user's.
inline void UseTemporarySettingsFolder() {
  struct Folder {
    Folder() {
      char pattern[] = "/tmp/velq-lists-XXXXXX";
      if (const char* made = ::mkdtemp(pattern)) path = made;
    }
    ~Folder() {
      std::error_code ec;
      if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    std::string path;
  };
  static Folder folder;
  if (!folder.path.empty()) ::setenv("VELQUIST_HOME", folder.path.c_str(), 1);
}

class ListsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseTemporarySettingsFolder();
    PinFonts();
    UserSetFakeClock(true);
    ASSERT_TRUE(parent.CreateEx(0, AfxDefaultWndClass(), "Parent", WS_OVERLAPPED | WS_VISIBLE, 20, 20, 500,
                                360, nullptr, nullptr));
    UserPumpUntilIdle();
  }
  void TearDown() override {
    if (::GetCapture()) ::ReleaseCapture();
    parent.DestroyWindow();
    UserPumpUntilIdle();
  }

  // Mouse input at a point of a window's client area.
  static void Mouse(HWND hWnd, int x, int y, UserMouseEvent event) {
    POINT pt{x, y};
    ::ClientToScreen(hWnd, &pt);
    UserInjectMouse(pt.x, pt.y, event);
    UserPumpUntilIdle();
  }
  static void Advance(DWORD ms) {
    UserAdvanceClock(ms);
    UserPumpUntilIdle();
  }

  LogParent parent;
};

}  // namespace liststest
