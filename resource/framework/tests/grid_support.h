// Shared by the grid tests: a visible parent window that records the grid's notices and commands and
// answers the notices from a table, a grid in it, and helpers that speak the grid's messages.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "resource/framework/grid.h"
#include "user.h"
#include "user/testing.h"

namespace gridtest {

struct Notice {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

inline constexpr int kRowHeight = 20;
inline constexpr RECT kGridRect{10, 10, 410, 230};

class GridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string dir = "/usr/share/fonts/truetype/liberation2/";
    SetFontFileForFace("Arial", (dir + "LiberationSans-Regular.ttf").c_str());
    SetFontFileForFace("Arial,bold", (dir + "LiberationSans-Bold.ttf").c_str());
    UserSetFakeClock(true);
    current_ = this;
    WNDCLASS wc{};
    wc.lpfnWndProc = ParentProc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    wc.lpszClassName = "GridTestParent";
    RegisterClass(&wc);
    parent = CreateWindow("GridTestParent", "Grid", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 20,
                          20, 520, 380, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(parent, nullptr);
    UserPumpUntilIdle();
  }
  void TearDown() override {
    if (GetCapture()) ReleaseCapture();
    if (parent) DestroyWindow(parent);
    UserPumpUntilIdle();
    current_ = nullptr;
  }

  HWND MakeGrid(DWORD style = 0) {
    grid = CreateGridWindow(parent, &kGridRect, WS_VISIBLE | WS_BORDER | style);
    EXPECT_NE(grid, nullptr);
    return grid;
  }
  // A grid with the columns (width, caption) and rows of kRowHeight.
  HWND MakeGrid(const std::vector<std::pair<int, const char*>>& columns, int rows, DWORD style = 0) {
    MakeGrid(style);
    Send(kGridSetHeaderFont, 0, MAKELONG(8, 0x03A0));
    Send(kGridSetCellFont, 0, MAKELONG(8, 0x0210));
    for (auto [width, caption] : columns)
      Send(kGridAddColumn, static_cast<WPARAM>(width), reinterpret_cast<LPARAM>(caption));
    Send(kGridColumnsDone);
    for (int i = 0; i < rows; ++i) Send(kGridAppendRow, kRowHeight);
    Send(kGridFirstRow);
    UserPumpUntilIdle();
    notices.clear();
    commands.clear();
    return grid;
  }

  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendMessage(grid, message, wParam, lParam);
  }
  void GoTo(int row, int column) {
    Send(kGridSetRow, static_cast<WPARAM>(row), 1);
    Send(kGridSetColumn, static_cast<WPARAM>(column), 1);
  }
  void SetText(int row, int column, const char* text) {
    GoTo(row, column);
    Send(kGridSetCellText, 0, reinterpret_cast<LPARAM>(text));
  }
  std::string Text(int row, int column) {
    GoTo(row, column);
    return CurrentText();
  }
  std::string CurrentText() {
    char buffer[600] = "";
    Send(kGridGetCellText, sizeof buffer, reinterpret_cast<LPARAM>(buffer));
    return buffer;
  }
  std::pair<int, int> Current() {
    return {static_cast<int>(Send(kGridSetRow, static_cast<WPARAM>(-1), 0)),
            static_cast<int>(Send(kGridSetColumn, static_cast<WPARAM>(-1), 0))};
  }
  HWND Edit() { return GetDlgItem(grid, kGridEditorId); }
  bool EditShown() { return Edit() && IsWindowVisible(Edit()); }
  // Types into the focused window as the keyboard would.
  static void Type(const char* text) {
    for (const char* p = text; *p; ++p) UserInjectChar(static_cast<BYTE>(*p));
    UserPumpUntilIdle();
  }
  static void Press(UINT vk) {
    UserInjectKey(vk, true);
    UserInjectKey(vk, false);
    UserPumpUntilIdle();
  }
  static void PressWith(UINT modifier, UINT vk) {
    UserInjectKey(modifier, true);
    Press(vk);
    UserInjectKey(modifier, false);
    UserPumpUntilIdle();
  }
  int Count(UINT message) const {
    int n = 0;
    for (const Notice& x : notices) n += x.message == message;
    return n;
  }
  const Notice* Last(UINT message) const {
    for (auto it = notices.rbegin(); it != notices.rend(); ++it)
      if (it->message == message) return &*it;
    return nullptr;
  }
  // The screen point in the middle of a cell of a grid with kRowHeight rows.
  POINT CellPoint(int row, int column, const std::vector<int>& widths) {
    const LRESULT extent = Send(kGridTextExtent, 1, reinterpret_cast<LPARAM>("X"));
    const int top = static_cast<int>(HIWORD(Send(kGridFirstVisible)));
    POINT pt{0, HIWORD(extent) + kGridRowMargin + (row - top) * kRowHeight + kRowHeight / 2};
    for (int c = 0; c < column; ++c) pt.x += widths[static_cast<size_t>(c)];
    pt.x += widths[static_cast<size_t>(column)] / 2;
    ClientToScreen(grid, &pt);
    return pt;
  }
  void Click(POINT pt) {
    UserInjectMouse(pt.x, pt.y, kMouseLeftDown);
    UserInjectMouse(pt.x, pt.y, kMouseLeftUp);
    UserPumpUntilIdle();
  }

  HWND parent = nullptr;
  HWND grid = nullptr;
  std::vector<Notice> notices;
  std::vector<std::pair<WPARAM, LPARAM>> commands;
  // Answers of the parent by notice; the ones not listed answer 1.
  std::map<UINT, LRESULT> answers;
  std::function<void(UINT, WPARAM, LPARAM)> onNotice;

 private:
  static LRESULT CALLBACK ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    GridTest* t = current_;
    if (t && message >= kGridNoticeCellChanged && message <= kGridNoticeTab) {
      t->notices.push_back({message, wParam, lParam});
      if (t->onNotice) t->onNotice(message, wParam, lParam);
      auto it = t->answers.find(message);
      return it != t->answers.end() ? it->second : 1;
    }
    if (t && message == WM_COMMAND) t->commands.emplace_back(wParam, lParam);
    return DefWindowProc(hwnd, message, wParam, lParam);
  }
  static inline GridTest* current_ = nullptr;
};

}  // namespace gridtest
