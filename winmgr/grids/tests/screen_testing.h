// What the grids' real-screen tests share: the real screen made the display, a window of the test's
// own class on it, and letting the screen and the program's queue run.
#pragma once

#include <string>

#include "display.h"
#include "user.h"
#include "user/testing.h"
#include "winmgr/grids/grid.h"

namespace gridscreen {

// The real screen as the display: false when it cannot be had.
inline bool UseRealScreen() {
  DisplayBackend* backend = DisplayCreateSdlBackend("Velquist");
  if (backend == nullptr) return false;
  DisplaySetBackend(backend);
  return true;
}

// A shown top-level window of a class of the procedure (registered here) at 100, 100.
inline HWND OpenTestWindow(WNDPROC proc, LPCSTR className, LPCSTR title, int width, int height,
                           int extraBytes = 0) {
  WNDCLASS wc{};
  wc.lpfnWndProc = proc;
  wc.cbWndExtra = extraBytes;
  wc.lpszClassName = className;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  RegisterClass(&wc);
  return CreateWindow(className, title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, width, height, nullptr,
                      nullptr, nullptr, nullptr);
}

// Rounds of waiting for the screen's events, the clock moved on, the queue emptied and the screen
// shown.
inline void Pump(int rounds) {
  for (int i = 0; i < rounds; ++i) {
    DisplayWaitEvents(100);
    UserAdvanceClock(100);
    UserPumpUntilIdle();
    DisplayPresent(nullptr);
  }
}

// The screen's display backend set up and a shown window of the class (registered here, with the
// extra bytes given) at 100,100; null when either failed.
inline HWND OpenScreenWindow(WNDPROC proc, LPCSTR className, LPCSTR title, int width, int height,
                             int extraBytes = 0) {
  if (!UseRealScreen()) return nullptr;
  return OpenTestWindow(proc, className, title, width, height, extraBytes);
}

// A CUSTOMER grid in the window: columns CUSTNO, NAME, CITY and PHONE and rows 1 to 8, of the
// sizes given in pixels; null when it cannot be made.
inline Grid* ConstructCustomerGrid(HWND window, int columnPixels, int rowPixels) {
  auto twips = [](int pixels) { return static_cast<WORD>(pixels * GetTwipsPerPixel()); };
  auto* columns = new RTablePart;
  for (const char* title : {"CUSTNO", "NAME", "CITY", "PHONE"})
    columns->AddTail(new TableColumn(kNoFieldId, title, twips(columnPixels)));
  auto* rows = new RTablePart;
  for (int i = 1; i <= 8; ++i)
    rows->AddTail(new TableColumn(kNoFieldId, std::to_string(i).c_str(), twips(rowPixels)));
  GridSpec spec(columns, rows, new GridDataPart, true);
  return ConstructGrid(window, &spec, false);
}

}  // namespace gridscreen
