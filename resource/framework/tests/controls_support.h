// Shared by the control tests of the dialog framework: pinned fonts, a visible parent window, screen
// pixels and injected keys.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "kernel.h"
#include "platform/classlib/tests/dialog_template.h"
#include "platform/user/tests/control_support.h"
#include "user.h"
#include "user/testing.h"
#include "utils/propatoms.h"

namespace ctltest {

inline void PinFonts() {
  const std::string dir = "/usr/share/fonts/truetype/liberation2/";
  const std::pair<const char*, const char*> faces[] = {{"Arial", "LiberationSans-Regular.ttf"},
                                                       {"Courier New", "LiberationMono-Regular.ttf"},
                                                       {"Times New Roman", "LiberationSerif-Regular.ttf"}};
  for (auto [face, file] : faces) SetFontFileForFace(face, (dir + file).c_str());
}

using usertest::Key;
using usertest::KeyWith;
using usertest::ScreenPixel;

// A pixel of a window's client area.
inline COLORREF ClientPixel(HWND hwnd, int x, int y) {
  POINT pt{x, y};
  ClientToScreen(hwnd, &pt);
  return ScreenPixel(pt.x, pt.y);
}

// A visible top-level window of the default procedure and the property atoms, cleaned up after.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PinFonts();
    UserSetFakeClock(true);
    if (!PropertyAtoms) {
      PropertyAtoms = CreatePropertyAtoms();
      ownAtoms_ = true;
    }
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_BTNFACE + 1));
    wc.lpszClassName = "CtlTestParent";
    RegisterClass(&wc);
    parent_ = CreateWindow("CtlTestParent", "Parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 20,
                           20, 420, 320, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(parent_, nullptr);
    UserPumpUntilIdle();
  }
  void TearDown() override {
    if (parent_) DestroyWindow(parent_);
    UserPumpUntilIdle();
    if (ownAtoms_) {
      DeletePropertyAtoms(PropertyAtoms);
      PropertyAtoms = nullptr;
    }
  }
  HWND Child(LPCSTR cls, LPCSTR text, DWORD style, int x, int y, int w, int h, int id = 100) {
    HWND hwnd = CreateWindow(cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent_,
                             reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), nullptr, nullptr);
    UserPumpUntilIdle();
    return hwnd;
  }
  HWND parent_ = nullptr;
  bool ownAtoms_ = false;
};

// Control classes of the in-memory templates.
inline constexpr WORD kButton = velqtest::kButton;
inline constexpr WORD kEdit = velqtest::kEdit;
inline constexpr WORD kStatic = 0x82;

// A modeless dialog from an in-memory template.
inline HWND CreateTestDialog(const velqtest::TemplateBuilder& t, HWND parent, DLGPROC proc,
                             LPARAM param = 0) {
  HGLOBAL handle = t.Handle();
  HWND dialog = CreateDialogIndirectParam(nullptr, static_cast<LPCDLGTEMPLATE>(GlobalLock(handle)), parent,
                                          proc, param);
  GlobalUnlock(handle);
  GlobalFree(handle);
  return dialog;
}

}  // namespace ctltest
