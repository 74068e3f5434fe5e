// What the tests of the Drop-Down List dialog share with the tests that reach it from a field object:
// a button clicked, a grid row typed, the grid's rows read back.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "resource/framework/grid.h"
#include "user.h"
#include "user/testing.h"

namespace fldvaltest {

inline void Click(HWND dialog, int id) {
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
              reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
  UserPumpUntilIdle();
}

inline std::vector<std::string> GridRows(HWND grid) {
  std::vector<std::string> rows;
  const int n = static_cast<int>(SendMessage(grid, kGridRowCount, 0, 0));
  for (int r = 0; r < n; ++r) {
    SendMessage(grid, kGridSetRow, static_cast<WPARAM>(r), 0);
    char text[300] = "";
    SendMessage(grid, kGridGetCellText, sizeof text, reinterpret_cast<LPARAM>(text));
    rows.emplace_back(text);
  }
  // The empty rows that keep the grid full say nothing.
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

inline void Type(HWND grid, int row, const char* text) {
  while (SendMessage(grid, kGridRowCount, 0, 0) <= row) SendMessage(grid, kGridAppendRow, 0, 0);
  SendMessage(grid, kGridSetRow, static_cast<WPARAM>(row), 0);
  SendMessage(grid, kGridSetCellText, std::strlen(text) + 1, reinterpret_cast<LPARAM>(text));
}

}  // namespace fldvaltest
