// Files named as on the command line open into view windows: a database file becomes an untitled
// document in one "FFchild" MDI child; a damaged document file gives one message and no window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "datamgr/builtin/tests/dbf_testfiles.h"
#include "datamgr/documents/documentdata.h"
#include "kernel.h"
#include "testing/outsidetools.h"
#include "user.h"
#include "utils/message.h"
#include "winmgr/commands/openfiles.h"
#include "winmgr/frame/startup.h"
#include "winmgr/frame/tests/frame_fixture.h"
#include "winmgr/frame/tests/testhome.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/views/viewwindow.h"
#include "winmgr/views/viewwindowhost.h"

#ifndef VELQ_DBF_FIXTURES
#define VELQ_DBF_FIXTURES ""
#endif

namespace {

namespace fs = std::filesystem;

std::vector<HWND> ViewWindows() {
  std::vector<HWND> out;
  for (HWND child = GetWindow(MDIClientWindow, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    char name[32] = {};
    GetClassName(child, name, sizeof name);
    if (std::string(name) == "FFchild") out.push_back(child);
  }
  return out;
}

class OpenedFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::path(WinmgrTestHome::Dir()) / "files";
    fs::create_directories(folder_);
    SetUpShownMainFrame();
    ResetShownMessages();
  }
  void TearDown() override {
    TearDownShownMainFrame();
    fs::remove_all(folder_);
  }
  fs::path folder_;
};

TEST_F(OpenedFiles, ADatabaseFileOnTheCommandLineOpensInOneViewWindow) {
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbfread"), "python3-dbfread is not installed");
  const fs::path fixtures = VELQ_DBF_FIXTURES;
  fs::copy_file(fixtures / "PYDB3.DBF", folder_ / "ORDERS.DBF");
  fs::copy_file(fixtures / "PYDB3.DBT", folder_ / "ORDERS.DBT");
  const std::string table = (folder_ / "ORDERS.DBF").string();
  EXPECT_EQ(OpenFileByName(kOpenFileMessage, 0, table.c_str()), 1);
  UserPumpUntilIdle();
  EXPECT_EQ(GetShownMessageCount(), 0);
  const std::vector<HWND> views = ViewWindows();
  ASSERT_EQ(views.size(), 1u);
  EXPECT_EQ(ActiveViewWindow, views[0]);
  const DocumentData* d = GetViewWindowDocument(views[0]);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(GetCurrentDocumentData(), d);
  std::string shown = "c:";
  for (char c : (folder_ / "ORDERS.VLQ").string()) shown += c == '/' ? '\\' : c;
  EXPECT_EQ(std::string(d->path), shown);
  ASSERT_EQ(d->tableCount, 1);
  const std::string count = dbftest::RunCommand(
      "/usr/bin/python3 -c \"import dbfread; print(len(dbfread.DBF('" + table + "', load=True).records))\"");
  EXPECT_EQ(d->tables[0].recordCount, std::strtol(count.c_str(), nullptr, 10));
  EXPECT_EQ(FindViewWindowOfFile(d->path), views[0]);
  EXPECT_TRUE(IsWindowEnabled(MainFrameWindow));
}

std::string TextOf(HWND window) {
  char text[256] = {};
  GetWindowText(window, text, sizeof text);
  return text;
}

// The Window pop-up's entries after its own items, as shown when the bar is opened.
std::vector<std::string> WindowList() {
  SendMessage(MainFrameWindow, WM_INITMENU, reinterpret_cast<WPARAM>(GetMenu(MainFrameWindow)), 0);
  std::vector<std::string> out;
  HMENU bar = GetMenu(MainFrameWindow);
  for (int i = 0; i < GetMenuItemCount(bar); ++i) {
    HMENU popup = GetSubMenu(bar, i);
    for (int k = 0; popup && k < GetMenuItemCount(popup); ++k) {
      const UINT id = GetMenuItemID(popup, k);
      if (id < IDM_FIRST_WINDOW_LIST || id >= IDM_FIRST_WINDOW_LIST + 9) continue;
      char text[128] = {};
      GetMenuString(popup, static_cast<UINT>(k), text, sizeof text, MF_BYPOSITION);
      const bool checked = (GetMenuState(popup, static_cast<UINT>(k), MF_BYPOSITION) & MF_CHECKED) != 0;
      out.push_back(std::string(text) + (checked ? " *" : ""));
    }
  }
  return out;
}

// Each opened document shows at once: maximised, its window titled with its name, the frame's
// title and the Window menu following the active one.
TEST_F(OpenedFiles, OpenedDocumentsShowMaximisedTitledAndListed) {
  const fs::path fixtures = VELQ_DBF_FIXTURES;
  for (const char* name : {"ORDERS", "PARTS"}) {
    fs::copy_file(fixtures / "PYDB3.DBF", folder_ / (std::string(name) + ".DBF"));
    fs::copy_file(fixtures / "PYDB3.DBT", folder_ / (std::string(name) + ".DBT"));
  }
  ASSERT_EQ(OpenFileByName(kOpenFileMessage, 0, (folder_ / "ORDERS.DBF").string().c_str()), 1);
  UserPumpUntilIdle();
  ASSERT_EQ(ViewWindows().size(), 1u);
  HWND first = ViewWindows()[0];
  EXPECT_TRUE(IsWindowVisible(first));
  EXPECT_TRUE(IsZoomed(first));
  EXPECT_EQ(TextOf(first), "ORDERS.VLQ:Form 1");
  EXPECT_EQ(TextOf(MainFrameWindow), "Orvex Velquist - [ORDERS.VLQ:Form 1]");
  EXPECT_EQ(WindowList(), (std::vector<std::string>{"&1 ORDERS.VLQ:Form 1 *"}));

  ASSERT_EQ(OpenFileByName(kOpenFileMessage, 0, (folder_ / "PARTS.DBF").string().c_str()), 1);
  UserPumpUntilIdle();
  ASSERT_EQ(ViewWindows().size(), 2u);
  HWND second = ActiveViewWindow;
  ASSERT_NE(second, first);
  EXPECT_TRUE(IsWindowVisible(second));
  EXPECT_TRUE(IsZoomed(second));
  EXPECT_TRUE(IsWindowVisible(first)) << "the first stays open behind it";
  EXPECT_EQ(TextOf(MainFrameWindow), "Orvex Velquist - [PARTS.VLQ:Form 1]");
  EXPECT_EQ(WindowList(), (std::vector<std::string>{"&1 ORDERS.VLQ:Form 1", "&2 PARTS.VLQ:Form 1 *"}));
  EXPECT_EQ(GetShownMessageCount(), 0);
}

TEST_F(OpenedFiles, ADamagedDocumentGivesOneMessageAndNoWindow) {
  const std::string path = (folder_ / "BROKEN.VLQ").string();
  std::ofstream(path, std::ios::binary) << std::string(1500, '\x13');
  EXPECT_EQ(OpenFileByName(kOpenFileMessage, 0, path.c_str()), 0);
  UserPumpUntilIdle();
  EXPECT_EQ(GetShownMessageCount(), 1);
  EXPECT_TRUE(ViewWindows().empty());
  EXPECT_EQ(GetCurrentDocumentData(), nullptr);
  EXPECT_EQ(ActiveViewWindow, nullptr);
}

}  // namespace
