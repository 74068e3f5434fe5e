// The application object's settings file and its start-up data.
#include "classlib/winapp.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

// Runs an application object over a temporary home directory, writes settings through it, and then
// reads the INI file as plain text once the object is gone. The home directory is set before the
// object is built, and the file is expected there.
TEST(WinApp, SettingsGoToTheApplicationsOwnFile) {
  char tmpl[] = "/tmp/velq-winapp-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  setenv("VELQUIST_HOME", tmpl, 1);
  {
    CWinApp app("VQTEST");
    EXPECT_EQ(AfxGetApp(), &app);
    ASSERT_TRUE(AfxWinInit(nullptr, nullptr, const_cast<LPSTR>("a.vq"), SW_SHOWMAXIMIZED));
    EXPECT_STREQ(app.m_pszProfileName, "VQTEST.INI");
    EXPECT_STREQ(AfxGetAppName(), "VQTEST");
    EXPECT_EQ(app.m_nCmdShow, SW_SHOWMAXIMIZED);
    // Nothing has been written yet, so the default of 5 comes back.
    EXPECT_EQ(app.GetProfileInt("Settings", "Maximized", 5), 5u);
    EXPECT_TRUE(app.WriteProfileInt("Settings", "Maximized", -1));
    EXPECT_TRUE(app.WriteProfileString("Settings", "sRecentFile1", "C:\\DATA\\ONE.VQ"));
    // GetProfileInt returns an unsigned value, so a stored -1 has to be cast back to int before
    // comparing.
    EXPECT_EQ(static_cast<int>(app.GetProfileInt("Settings", "Maximized", 5)), -1);
    EXPECT_STREQ(app.GetProfileString("Settings", "sRecentFile1"), "C:\\DATA\\ONE.VQ");
    EXPECT_STREQ(app.GetProfileString("Settings", "missing", "dflt"), "dflt");
  }
  // The block above has ended, and the destroyed object must no longer be registered as the
  // application.
  EXPECT_EQ(AfxGetApp(), nullptr);
  std::ifstream in(std::string(tmpl) + "/VQTEST.INI");
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("Maximized=-1"), std::string::npos);
  EXPECT_NE(text.str().find("sRecentFile1=C:\\DATA\\ONE.VQ"), std::string::npos);
  std::string cmd = std::string("rm -rf '") + tmpl + "'";
  ASSERT_EQ(system(cmd.c_str()), 0);
}

}  // namespace
