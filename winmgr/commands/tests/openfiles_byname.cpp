// Files reached by name: the type an extension picks, the recent-file list, messages 1026 and 1028, the
// document file type in the registration database; the splash window, help and sound events.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "datamgr/documents/recentdocuments.h"
#include "datamgr/engine/dbtypes.h"
#include "kernel.h"
#include "shell.h"
#include "user.h"
#include "utils/message.h"
#include "utils/propatoms.h"
#include "utils/settings.h"
#include "winmgr/commands/openfiles.h"
#include "winmgr/commands/openfiles_ids.h"
#include "winmgr/frame/mainframe.h"
#include "winmgr/frame/msgloop.h"
#include "winmgr/frame/startup.h"
#include "winmgr/frame/tests/frame_fixture.h"
#include "winmgr/frame/tests/testhome.h"
#include "winmgr/program/helpsplash.h"
#include "winmgr/program/menu_ids.h"

namespace {

DatabaseType Type(WORD kind, const char* extensions) {
  DatabaseType t{};
  t.entryKind = kind;
  t.extensionList = const_cast<char*>(extensions);
  return t;
}

TEST(OpenFiles, TypeByExtension) {
  DatabaseType types[] = {Type(1, "DBF"), Type(1, "DBF;DBT"), Type(2, "TXT;CSV"), Type(1, "QRY")};
  const LPCSTR extra[] = {"VLQ;VLT;VEW", "XYZ", nullptr};
  struct Case {
    const char* name;
    WORD mask;
    SHORT type;
  };
  const Case cases[] = {
      {"C:\\DATA\\CUST.DBF", 3, 2},  // the last qualifying entry wins
      {"cust.dbf", 1, 2},
      {"list.csv", 3, 3},
      {"list.csv", 1, 0},  // an import format is not a table type
      {"report.VLQ", 3, -1},
      {"odd.xyz", 3, -2},
      {"C:\\DIR.X\\NOEXT", 3, 0},
      {"/home/u/a.b/letter.vew", 3, -1},
      {"name.", 3, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolveFileType(c.name, 4, types, extra, c.mask), c.type) << c.name;
}

// The recent entries' file-name parts; each entry is listed under its full name.
std::vector<std::string> RecentFiles() {
  char current[260];
  DosGetCurrentDirectory(current, sizeof current);
  std::string folder = "c:";
  for (const char* c = current; *c; ++c) folder += *c == '/' ? '\\' : *c;
  std::vector<std::string> out;
  for (UINT id = IDS_KEY_RECENT_FILE1; id < IDS_KEY_RECENT_FILE1 + 5; ++id) {
    char path[260];
    ReadIniString(id, "", path, sizeof path);
    std::string entry = path;
    EXPECT_EQ(entry.rfind(folder + "\\", 0), 0u) << entry;
    out.push_back(entry.substr(entry.find_last_of('\\') + 1));
  }
  return out;
}

TEST(OpenFiles, RecentFilesMostRecentFirstWithoutDuplicates) {
  ProgramInstance = GetModuleHandle(nullptr);
  for (UINT id = IDS_KEY_RECENT_FILE1; id < IDS_KEY_RECENT_FILE1 + 5; ++id) WriteIniString(id, "");
  for (const char* p : {"a.vlq", "b.vlq", "c.VLQ", "d.vlq", "e.vlq", "f.vlq"}) AddRecentDocument(p);
  EXPECT_EQ(RecentFiles(), (std::vector<std::string>{"f.vlq", "e.vlq", "d.vlq", "c.VLQ", "b.vlq"}));
  AddRecentDocument("d.vlq");
  EXPECT_EQ(RecentFiles(), (std::vector<std::string>{"d.vlq", "f.vlq", "e.vlq", "c.VLQ", "b.vlq"}));
  AddRecentDocument("table.dbf");
  AddRecentDocument("b.vlq");  // entry 5 is not searched: it moves up as a new one
  EXPECT_EQ(RecentFiles(), (std::vector<std::string>{"b.vlq", "d.vlq", "f.vlq", "e.vlq", "c.VLQ"}));
}

class FrameFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ProgramInstance = GetModuleHandle(nullptr);
    ASSERT_TRUE(InitProgramTables(ProgramInstance));
    ASSERT_TRUE(CreateMainFrame(ProgramInstance));
    ResetShownMessages();
  }
  void TearDown() override { TearDownMainFrame(); }
  RApplication application_;
};

TEST_F(FrameFiles, MissingFileAndUnknownExtensionAreReported) {
  std::string missing = WinmgrTestHome::Dir() + "/nothere.vlq";
  EXPECT_EQ(SendMessage(MainFrameWindow, kOpenFileMessage, 0, reinterpret_cast<LPARAM>(missing.c_str())), 0);
  ASSERT_EQ(GetShownMessageCount(), 1);
  EXPECT_EQ(GetShownMessageId(0), 32932u);
  // Named in full as the file dialogs show it, the full stop after the closing quote.
  std::string shown = "c:";
  for (char c : missing) shown += c == '/' ? '\\' : c;
  EXPECT_EQ(std::string(GetShownMessageText(0)), "Couldn't find file \"" + shown + "\".");

  EXPECT_EQ(SendMessage(MainFrameWindow, kOpenFileMessage, 0, reinterpret_cast<LPARAM>("photo.qqq")), 0);
  ASSERT_EQ(GetShownMessageCount(), 2);
  EXPECT_EQ(GetShownMessageId(1), 32928u);
  EXPECT_NE(std::string(GetShownMessageText(1)).find("extension \"qqq.\""), std::string::npos);

  // Dropped files with an unknown extension, and server switches, pass silently.
  EXPECT_EQ(
      SendMessage(MainFrameWindow, kOpenFileMessage, kOpenDroppedFile, reinterpret_cast<LPARAM>("photo.qqq")),
      0);
  EXPECT_EQ(SendMessage(MainFrameWindow, kOpenFileMessage, 0, reinterpret_cast<LPARAM>("-Embedding")), 0);
  EXPECT_EQ(GetShownMessageCount(), 2);
  EXPECT_TRUE(IsWindowEnabled(MainFrameWindow));
}

TEST_F(FrameFiles, DocumentFileTypeIsRegisteredOnce) {
  ASSERT_TRUE(RegisterDocumentFileType());
  char value[512];
  LONG size = sizeof value;
  ASSERT_EQ(RegQueryValue(HKEY_CLASSES_ROOT, ".vlq", value, &size), ERROR_SUCCESS);
  EXPECT_STREQ(value, "VelquistView");
  size = sizeof value;
  ASSERT_EQ(RegQueryValue(HKEY_CLASSES_ROOT, "VelquistView\\shell\\print\\command", value, &size),
            ERROR_SUCCESS);
  EXPECT_NE(std::string(value).find(" /p %1"), std::string::npos);
  // A class that is there already is left as the user's system has it.
  ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "VelquistView\\shell\\open\\command", REG_SZ, "mine %1", 0),
            ERROR_SUCCESS);
  ASSERT_TRUE(RegisterDocumentFileType());
  size = sizeof value;
  ASSERT_EQ(RegQueryValue(HKEY_CLASSES_ROOT, "VelquistView\\shell\\open\\command", value, &size),
            ERROR_SUCCESS);
  EXPECT_STREQ(value, "mine %1");
}

TEST_F(FrameFiles, SplashClosesOnItsTimerAndStartsTheStartupWork) {
  SplashWindow = CreateSplashWindow(ProgramInstance);
  ASSERT_NE(SplashWindow, nullptr);
  RECT rc;
  GetWindowRect(SplashWindow, &rc);
  EXPECT_EQ(rc.right - rc.left, 424);
  EXPECT_EQ(rc.bottom - rc.top, 347);
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(SplashWindow, IDOK)));
  HWND splash = SplashWindow;
  // Before the frame is shown the splash only hides.
  CloseSplash(splash);
  EXPECT_TRUE(IsWindow(splash));
  EXPECT_FALSE(IsWindowVisible(splash));
  EXPECT_TRUE(IsWindowEnabled(MainFrameWindow));
  ShowWindow(MainFrameWindow, SW_SHOW);
  CloseSplash(splash);
  EXPECT_EQ(SplashWindow, nullptr);
  EXPECT_FALSE(IsWindow(splash));
  EXPECT_FALSE(IsWindowEnabled(MainFrameWindow));
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, MainFrameWindow, kStartupWorkMessage, kStartupWorkMessage, PM_NOREMOVE));
}

TEST_F(FrameFiles, HelpOpensItsPagesOrSaysItCannot) {
  ASSERT_TRUE(ShowHelpContext(1501));
  EXPECT_NE(GetLastHelpPage().find("VELQUIST.help/context-1501.html"), std::string::npos);
  ASSERT_TRUE(ShowHelp(HELP_INDEX, 0));
  EXPECT_NE(GetLastHelpPage().find("VELQUIST.help/index.html"), std::string::npos);
  ASSERT_TRUE(ShowHelpOnHelp());
  EXPECT_NE(GetLastHelpPage().find("WINHELP.help/index.html"), std::string::npos);
  EXPECT_EQ(GetShownMessageCount(), 0);
}

TEST_F(FrameFiles, HelpCommandsOfTheFrame) {
  struct Case {
    UINT command;
    const char* page;
  };
  const Case cases[] = {{1995, "VELQUIST.help/index.html"},        {1996, "VELQUIST.help/context-1501.html"},
                        {2000, "VELQUIST.help/index.html"},        {2003, "VELQUIST.help/context-54273.html"},
                        {2005, "VELQUIST.help/context-2001.html"}, {1997, "WINHELP.help/index.html"}};
  for (const Case& c : cases) {
    SendMessage(MainFrameWindow, WM_COMMAND, c.command, 0);
    EXPECT_NE(GetLastHelpPage().find(c.page), std::string::npos) << c.command;
  }
  // The dialog component's help request opens the page of the dialog running now.
  SetProp(MainFrameWindow, PropertyAtomName(15), reinterpret_cast<HANDLE>(std::uintptr_t{1501}));
  SendMessage(MainFrameWindow, WM_COMMAND, 2007, 0);
  EXPECT_NE(GetLastHelpPage().find("context-1501.html"), std::string::npos);
  RemoveProp(MainFrameWindow, PropertyAtomName(15));
  EXPECT_EQ(GetShownMessageCount(), 0);
}

TEST(SoundEvents, RegisteredOnceAndUserChoicesKept) {
  ProgramInstance = GetModuleHandle(nullptr);
  ASSERT_TRUE(WriteProfileString("Sounds", "VelquistEnd", "/home/u/bye.wav,Velquist Closing"));
  RegisterSoundEvents();
  char value[512];
  GetProfileString("Sounds", "VelquistStart", "", value, sizeof value);
  EXPECT_STREQ(value, ",Velquist Starting");
  GetProfileString("Sounds", "VelquistDone", "", value, sizeof value);
  EXPECT_STREQ(value, ",Velquist Operation Completed");
  GetProfileString("Sounds", "VelquistEnd", "", value, sizeof value);
  EXPECT_STREQ(value, "/home/u/bye.wav,Velquist Closing");
  EXPECT_FALSE(PlaySoundEvent("VelquistStart"));  // nothing assigned: silent
}

}  // namespace
