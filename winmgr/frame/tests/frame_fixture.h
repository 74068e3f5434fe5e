// The teardown shared by the tests that build the real frame: the frame and what start-up made.
#pragma once

#include <gtest/gtest.h>

#include "kernel.h"
#include "user.h"
#include "user/testing.h"
#include "utils/propatoms.h"
#include "utils/settings.h"
#include "winmgr/frame/mainframe.h"
#include "winmgr/frame/msgloop.h"
#include "winmgr/frame/startup.h"
#include "winmgr/frame/tests/frame_teardown.h"
#include "winmgr/views/viewstates.h"
#include "winmgr/views/viewwindow.h"

// For tests whose geometry is the view's alone: the main icon bar stays hidden in every mode (the
// user's switch), so the MDI client keeps the frame's whole height below the menu.
inline void KeepMainIconBarHidden() {
  WritePrivateProfileString("Velquist", "iShowBrisqIcons", "0", "VELQUIST.INI");
}

// The frame as start-up makes it, shown and idle, under the fake clock (undone by
// TearDownShownMainFrame).
inline void SetUpShownMainFrame() {
  UserSetFakeClock(true);
  ProgramInstance = GetModuleHandle(nullptr);
  ASSERT_TRUE(InitProgramTables(ProgramInstance));
  ASSERT_TRUE(CreateMainFrame(ProgramInstance));
  ShowWindow(MainFrameWindow, SW_SHOW);
  UserPumpUntilIdle();
}

inline void TearDownShownMainFrame() {
  TearDownMainFrame();
  UserSetFakeClock(false);
}
