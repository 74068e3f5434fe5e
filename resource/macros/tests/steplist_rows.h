// Define Macro's step list as the tests read it: each row's step name and options, the grid's
// current cell left where it was.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "resource/framework/grid.h"
#include "user.h"

namespace macrotest {

inline std::vector<std::pair<std::string, std::string>> StepListRows(HWND grid) {
  std::vector<std::pair<std::string, std::string>> rows;
  const auto row = SendMessage(grid, kGridSetRow, static_cast<WPARAM>(-1), 0);
  const auto column = SendMessage(grid, kGridSetColumn, static_cast<WPARAM>(-1), 0);
  const auto count = SendMessage(grid, kGridRowCount, 0, 0);
  for (LRESULT r = 0; r < count; ++r) {
    char name[64] = "";
    char options[200] = "";
    SendMessage(grid, kGridSetRow, static_cast<WPARAM>(r), 0);
    SendMessage(grid, kGridSetColumn, 0, 0);
    SendMessage(grid, kGridGetCellText, sizeof name, reinterpret_cast<LPARAM>(name));
    SendMessage(grid, kGridSetColumn, 1, 0);
    SendMessage(grid, kGridGetCellText, sizeof options, reinterpret_cast<LPARAM>(options));
    rows.emplace_back(name, options);
  }
  SendMessage(grid, kGridSetRow, static_cast<WPARAM>(row), 0);
  SendMessage(grid, kGridSetColumn, static_cast<WPARAM>(column), 0);
  return rows;
}

}  // namespace macrotest
