// A document saved through the file dialogs, opened again by every road a file reaches the program
// (its command line, a second instance's hand-over, the recent files, File Open): each leaves the
// document unchanged, so closing it asks nothing, and names it in the one form the file dialogs show.
// The recent files follow the opened and saved documents at once, one entry for one file.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "datamgr/documents/docsave.h"
#include "datamgr/documents/docsaveas.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/documents.h"
#include "datamgr/documents/documents_ids.h"
#include "datamgr/documents/opendialog.h"
#include "datamgr/documents/recentdocuments.h"
#include "datamgr/engine/dbtypes.h"
#include "kernel.h"
#include "user.h"
#include "utils/message.h"
#include "utils/settings.h"
#include "winmgr/commands/openfiles.h"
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

// The form the file dialogs show a system name in.
std::string DialogForm(const fs::path& path) {
  std::string dos = "c:";
  for (char c : path.string()) dos += c == '/' ? '\\' : c;
  return dos;
}

std::string g_chosen;

int ChooseName(OpenRequest* request) {
  lstrcpyn(request->fileName, g_chosen.c_str(), sizeof request->fileName);
  return 1;
}

int ChooseToOpen(int, DatabaseType*, DWORD, OpenRequest* request, ServerConnection**, TextFormatOptions*) {
  return ResolveAndOpenFile(g_chosen.c_str(), 0, nullptr, nullptr, request, 0x40000) == kOpenedFile;
}

std::vector<std::string> RecentEntries() {
  std::vector<std::string> out;
  for (UINT id = IDS_KEY_RECENT_FILE1; id < IDS_KEY_RECENT_FILE1 + kRecentDocumentCount; ++id) {
    char path[260];
    if (ReadIniString(id, "", path, sizeof path) > 0) out.push_back(path);
  }
  return out;
}

void ClearRecentFiles() {
  for (UINT id = IDS_KEY_RECENT_FILE1; id < IDS_KEY_RECENT_FILE1 + kRecentDocumentCount; ++id)
    WriteIniString(id, "");
}

// The recent files the File pop-up shows when the bar is opened now (the bar may be switched first).
std::vector<std::string> RecentMenuEntries() {
  SendMessage(MainFrameWindow, WM_INITMENU, reinterpret_cast<WPARAM>(GetMenu(MainFrameWindow)), 0);
  HMENU bar = GetMenu(MainFrameWindow);
  std::vector<std::string> out;
  for (int i = 0; i < GetMenuItemCount(bar); ++i) {
    HMENU popup = GetSubMenu(bar, i);
    if (popup) SendMessage(MainFrameWindow, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), i);
    for (int k = 0; popup && k < GetMenuItemCount(popup); ++k) {
      const UINT id = GetMenuItemID(popup, k);
      if (id < IDM_FIRST_RECENT_FILE || id > IDM_LAST_RECENT_FILE) continue;
      char text[300] = {};
      GetMenuString(popup, static_cast<UINT>(k), text, sizeof text, MF_BYPOSITION);
      out.push_back(text);
    }
  }
  return out;
}

class UnchangedOpen : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::path(WinmgrTestHome::Dir()) / "unchanged";
    fs::create_directories(folder_);
    SetUpShownMainFrame();
    previousSave_ = SetSaveDocumentDialogRunner(ChooseName);
    const fs::path fixtures = VELQ_DBF_FIXTURES;
    fs::copy_file(fixtures / "PYDB3.DBF", folder_ / "ORDERS.DBF");
    fs::copy_file(fixtures / "PYDB3.DBT", folder_ / "ORDERS.DBT");
    vlq_ = folder_ / "ORDERS.VLQ";
    ClearRecentFiles();
  }
  void TearDown() override {
    SetSaveDocumentDialogRunner(previousSave_);
    TearDownShownMainFrame();
    fs::remove_all(folder_);
  }
  // The table opened as an untitled document and saved under the name the Save dialog answers.
  void SaveDocumentOfTable() {
    ASSERT_EQ(OpenFileByName(kOpenFileMessage, 0, (folder_ / "ORDERS.DBF").string().c_str()), 1);
    UserPumpUntilIdle();
    g_chosen = DialogForm(vlq_);
    SendMessage(MainFrameWindow, WM_COMMAND, IDM_SAVE, 0);
    UserPumpUntilIdle();
    ASSERT_TRUE(fs::exists(vlq_));
  }
  void CloseActive() {
    HWND view = ActiveViewWindow;
    SendMessage(view, WM_CLOSE, 0, 0);
    UserPumpUntilIdle();
    ASSERT_FALSE(IsWindow(view));
  }
  fs::path folder_;
  fs::path vlq_;
  SaveDocumentDialogRunner previousSave_ = nullptr;
};

LRESULT OpenFromCommandLine(const std::string& name) {
  return SendMessage(MainFrameWindow, kOpenFileMessage, 0, reinterpret_cast<LPARAM>(name.c_str()));
}

LRESULT OpenHandedOver(const std::string& name) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, static_cast<DWORD>(name.size()) + 1);
  std::memcpy(GlobalLock(block), name.c_str(), name.size() + 1);
  GlobalUnlock(block);
  return SendMessage(MainFrameWindow, kOpenFileMessage, kOpenFromSecondInstance,
                     reinterpret_cast<LPARAM>(block));
}

LRESULT OpenFromRecentFiles(const std::string&) {
  return SendMessage(MainFrameWindow, WM_COMMAND, IDM_FIRST_RECENT_FILE, 0);
}

LRESULT OpenFromOpenDialog(const std::string& name) {
  g_chosen = name;
  const OpenDialogRunner before = SetOpenDialogRunner(ChooseToOpen);
  const LRESULT opened = SendMessage(MainFrameWindow, WM_COMMAND, IDM_OPEN, 0);
  SetOpenDialogRunner(before);
  return opened;
}

TEST_F(UnchangedOpen, EveryRoadOpensTheDocumentUnchangedAndClosingAsksNothing) {
  SaveDocumentOfTable();
  CloseActive();
  struct Road {
    const char* name;
    LRESULT (*open)(const std::string&);
    std::string file;
  } roads[] = {
      {"command line", OpenFromCommandLine, vlq_.string()},
      {"command line, relative", OpenFromCommandLine, "unchanged/ORDERS.VLQ"},
      {"hand-over", OpenHandedOver, vlq_.string()},
      {"recent files", OpenFromRecentFiles, ""},
      {"File Open", OpenFromOpenDialog, DialogForm(vlq_)},
  };
  const fs::path current = fs::current_path();
  fs::current_path(WinmgrTestHome::Dir());
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    ResetShownMessages();
    ASSERT_EQ(road.open(road.file), 1);
    UserPumpUntilIdle();
    const DocumentData* d = GetViewWindowDocument(ActiveViewWindow);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->modified, 0);
    EXPECT_EQ(std::string(d->path), DialogForm(vlq_));
    EXPECT_EQ(RecentEntries(), std::vector<std::string>{DialogForm(vlq_)});
    CloseActive();
    EXPECT_TRUE(GetShownMessageIds().empty());
  }
  fs::current_path(current);
}

TEST_F(UnchangedOpen, ADocumentSavedUnderAnotherSpellingOfItsPlaceHasNotMoved) {
  // Saved under the system's spelling of its name, opened under the dialogs'.
  g_chosen = vlq_.string();
  ASSERT_EQ(OpenFileByName(kOpenFileMessage, 0, (folder_ / "ORDERS.DBF").string().c_str()), 1);
  UserPumpUntilIdle();
  DocumentData* d = GetViewWindowDocument(ActiveViewWindow);
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(SetDocumentPath(d, vlq_.string().c_str()), 0);
  ASSERT_EQ(SaveDocumentData(d), 1);
  CloseActive();
  ResetShownMessages();
  ASSERT_EQ(OpenFromOpenDialog(DialogForm(vlq_)), 1);
  UserPumpUntilIdle();
  EXPECT_EQ(GetViewWindowDocument(ActiveViewWindow)->modified, 0);
  CloseActive();
  EXPECT_TRUE(GetShownMessageIds().empty());
}

TEST_F(UnchangedOpen, TheRecentFilesFollowOpensAndSavesAtOnceOneEntryForOneFile) {
  // A table's untitled document is no recent file until it is saved.
  ASSERT_EQ(OpenFileByName(kOpenFileMessage, 0, (folder_ / "ORDERS.DBF").string().c_str()), 1);
  UserPumpUntilIdle();
  EXPECT_TRUE(RecentEntries().empty());
  g_chosen = DialogForm(vlq_);
  SendMessage(MainFrameWindow, WM_COMMAND, IDM_SAVE, 0);
  UserPumpUntilIdle();
  EXPECT_EQ(RecentMenuEntries(), std::vector<std::string>{"&1 ORDERS.VLQ"});

  // Save As puts the new name on top.
  const fs::path renamed = folder_ / "RENAMED.VLQ";
  const SaveAsDialogs dialogs{[](OpenRequest* request, WORD* choice) {
                                lstrcpyn(request->fileName, g_chosen.c_str(), sizeof request->fileName);
                                *choice = kChoiceDocumentOnly;
                                return 1;
                              },
                              nullptr};
  SetSaveAsDialogs(&dialogs);
  g_chosen = renamed.string();
  SendMessage(MainFrameWindow, WM_COMMAND, IDM_SAVE_AS, 0);
  UserPumpUntilIdle();
  SetSaveAsDialogs(nullptr);
  ASSERT_TRUE(fs::exists(renamed));
  EXPECT_EQ(RecentMenuEntries(), (std::vector<std::string>{"&1 RENAMED.VLQ", "&2 ORDERS.VLQ"}));
  EXPECT_EQ(RecentEntries(), (std::vector<std::string>{DialogForm(renamed), DialogForm(vlq_)}));
  CloseActive();

  // The first document reached under two more spellings stays one entry, moved to the top.
  std::string lower = DialogForm(vlq_);
  lower.replace(lower.size() - 10, 10, "orders.vlq");
  AddRecentDocument(lower.c_str());
  ASSERT_EQ(OpenFromCommandLine(vlq_.string()), 1);
  UserPumpUntilIdle();
  EXPECT_EQ(RecentMenuEntries(), (std::vector<std::string>{"&1 ORDERS.VLQ", "&2 RENAMED.VLQ"}));
  EXPECT_EQ(RecentEntries(), (std::vector<std::string>{DialogForm(vlq_), DialogForm(renamed)}));
  CloseActive();
}

TEST_F(UnchangedOpen, AMissingRecentFileIsNamedWithTheFullStopOutsideTheQuotes) {
  SaveDocumentOfTable();
  CloseActive();
  fs::remove(vlq_);
  ResetShownMessages();
  EXPECT_EQ(OpenFromRecentFiles(""), 0);
  ASSERT_EQ(GetShownMessageCount(), 1);
  EXPECT_EQ(std::string(GetShownMessageText(0)), "Couldn't find file \"" + DialogForm(vlq_) + "\".");
}

}  // namespace
