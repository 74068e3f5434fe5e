// The splash's texts draw in the face the rest of the program's text uses: its template names no
// font, so its statics' font is the system font, whose face the splash's own font takes.
#include <gtest/gtest.h>

#include <cstring>

#include "gdi.h"
#include "kernel.h"
#include "user.h"
#include "winmgr/frame/tests/testhome.h"
#include "winmgr/program/helpsplash.h"
#include "winmgr/program/helpsplash_ids.h"
#include "winmgr/program/programglobals.h"

namespace {

TEST(SplashFace, TheSplashTakesTheSystemFontsFaceRatherThanNoFace) {
  ProgramInstance = GetModuleHandle(nullptr);
  SplashWindow = CreateSplashWindow(ProgramInstance);
  ASSERT_NE(SplashWindow, nullptr);
  LOGFONT system{};
  ASSERT_NE(GetObject(GetStockObject(SYSTEM_FONT), sizeof system, &system), 0);
  for (int id : {IDC_SPLASH_TITLE, IDC_SPLASH_SUBTITLE, IDC_SPLASH_VERSION, IDC_SPLASH_STATUS}) {
    auto font = reinterpret_cast<HFONT>(SendDlgItemMessage(SplashWindow, id, WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr) << id;
    LOGFONT made{};
    ASSERT_NE(GetObject(font, sizeof made, &made), 0) << id;
    EXPECT_STREQ(made.lfFaceName, system.lfFaceName) << id;
    EXPECT_EQ(made.lfHeight, system.lfHeight) << id;
    EXPECT_EQ(made.lfPitchAndFamily, system.lfPitchAndFamily) << id;
    EXPECT_EQ(made.lfWeight, 400) << id;
  }
  EndSplash();
  EXPECT_EQ(SplashWindow, nullptr);
}

}  // namespace
