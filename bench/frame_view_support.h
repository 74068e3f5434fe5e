// What the benchmarks that drive a real view window share: the program's frame made as start-up
// makes it, shown and idle under the fake clock, with a table opened into its window.
#pragma once

#include <string>

#include "kernel.h"
#include "user.h"
#include "user/testing.h"
#include "winmgr/commands/openfiles.h"
#include "winmgr/frame/mainframe.h"
#include "winmgr/frame/startup.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/viewwindow.h"

namespace bench {

// The table's window, made the current view; null when the frame or the table's window could not
// be made (TearDownMainFrame undoes what was made either way).
inline HWND OpenTableInFrame(const std::string& path) {
  UserSetFakeClock(true);
  ProgramInstance = GetModuleHandle(nullptr);
  if (!InitProgramTables(ProgramInstance) || !CreateMainFrame(ProgramInstance)) return nullptr;
  ShowWindow(MainFrameWindow, SW_SHOW);
  UserPumpUntilIdle();
  if (OpenFileByName(kOpenFileMessage, 0, path.c_str()) != 1) return nullptr;
  UserPumpUntilIdle();
  HWND child = ActiveViewWindow;
  if (child) SetCurrentView(child);
  return child;
}

}  // namespace bench
