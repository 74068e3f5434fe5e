// A database file other programs wrote, opened in the program's frame as on the command line, saved
// as a document and saved again under another name: what the automation list and the running object
// table show at each step, and that a document still opens, saves and closes while OLE is refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "datamgr/builtin/tests/dbf_testfiles.h"
#include "datamgr/documents/docsave.h"
#include "datamgr/documents/docsaveas.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/documents.h"
#include "kernel.h"
#include "ole.h"
#include "testing/outsidetools.h"
#include "user.h"
#include "winmgr/commands/openfiles.h"
#include "winmgr/frame/tests/frame_fixture.h"
#include "winmgr/frame/tests/testhome.h"
#include "winmgr/ole/applicationobject.h"
#include "winmgr/ole/oledocument.h"
#include "winmgr/ole/oleserver.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/viewwindow.h"
#include "winmgr/views/viewwindowhost.h"

#ifndef VELQ_DBF_FIXTURES
#define VELQ_DBF_FIXTURES ""
#endif

namespace {

namespace fs = std::filesystem;

std::string g_chosen;

int ChooseName(OpenRequest* request) {
  lstrcpyn(request->fileName, g_chosen.c_str(), sizeof request->fileName);
  return 1;
}

class RunningDocument : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    folder_ = fs::path(WinmgrTestHome::Dir()) / "running";
    fs::create_directories(folder_);
    // With the parameter false OLE is refused by its build version, as on a system with an old one.
    if (!GetParam()) SetOleBuildVersionForTest((22u << 16) | 900u);
    SetUpShownMainFrame();
    UserControl = 1;
    StartOleServer();
    previous_ = SetSaveDocumentDialogRunner(ChooseName);
    const fs::path fixtures = VELQ_DBF_FIXTURES;
    fs::copy_file(fixtures / "PYDB3.DBF", folder_ / "ORDERS.DBF");
    fs::copy_file(fixtures / "PYDB3.DBT", folder_ / "ORDERS.DBT");
    a_ = (folder_ / "A.VLQ").string();
    b_ = (folder_ / "B.VLQ").string();
  }
  void TearDown() override {
    SetSaveDocumentDialogRunner(previous_);
    SetSaveAsDialogs(nullptr);
    StopOleServer();
    TearDownShownMainFrame();
    SetOleBuildVersionForTest(0);
    EXPECT_TRUE(RunningMonikerNames().empty());
    fs::remove_all(folder_);
  }
  void Command(UINT id) {
    SendMessage(MainFrameWindow, WM_COMMAND, id, 0);
    UserPumpUntilIdle();
  }
  // The table opened as on the command line: its window, with its untitled document.
  HWND OpenTheTable() {
    const std::string table = (folder_ / "ORDERS.DBF").string();
    EXPECT_EQ(OpenFileByName(kOpenFileMessage, 0, table.c_str()), 1);
    UserPumpUntilIdle();
    HWND view = ActiveViewWindow;
    return view && GetViewWindowDocument(view) ? view : nullptr;
  }
  static std::vector<std::string> FileNames() {
    std::vector<std::string> names;
    if (FilesCollection* files = GetOleDocList(ApplicationObject))
      for (OleDocument* file : files->documents)
        names.emplace_back(file->Document() && file->Document()->path ? file->Document()->path : "");
    return names;
  }

  fs::path folder_;
  std::string a_;
  std::string b_;
  SaveDocumentDialogRunner previous_ = nullptr;
};

TEST_P(RunningDocument, ASavedDocumentAndItsFormRunUnderTheFilesNameUntilItCloses) {
  const bool oleRuns = GetParam();
  ASSERT_EQ(ApplicationObject != nullptr, oleRuns);
  HWND view = OpenTheTable();
  ASSERT_NE(view, nullptr);
  DocumentData* document = GetViewWindowDocument(view);
  EXPECT_TRUE(RunningMonikerNames().empty()) << "an untitled document runs under no name";

  g_chosen = a_;
  document->modified = 1;
  Command(IDM_SAVE);
  ASSERT_TRUE(fs::exists(a_));
  if (oleRuns) {
    EXPECT_EQ(FileNames(), std::vector<std::string>{a_});
    EXPECT_EQ(RunningMonikerNames(), (std::vector<std::string>{a_, a_ + "!Form 1", a_ + "!Worksheet 1"}));
  } else {
    EXPECT_TRUE(FileNames().empty());
    EXPECT_TRUE(RunningMonikerNames().empty());
  }

  const SaveAsDialogs dialogs{[](OpenRequest* request, WORD* choice) {
                                lstrcpyn(request->fileName, g_chosen.c_str(), sizeof request->fileName);
                                *choice = kChoiceDocumentOnly;
                                return 1;
                              },
                              nullptr};
  SetSaveAsDialogs(&dialogs);
  g_chosen = b_;
  Command(IDM_SAVE_AS);
  ASSERT_TRUE(fs::exists(b_));
  if (oleRuns) {
    EXPECT_EQ(FileNames(), std::vector<std::string>{b_});
    EXPECT_EQ(RunningMonikerNames(), (std::vector<std::string>{b_, b_ + "!Form 1", b_ + "!Worksheet 1"}));
  } else {
    EXPECT_TRUE(RunningMonikerNames().empty());
  }

  SendMessage(view, WM_CLOSE, 0, 0);
  UserPumpUntilIdle();
  EXPECT_FALSE(IsWindow(view));
  EXPECT_TRUE(FileNames().empty());
  EXPECT_TRUE(RunningMonikerNames().empty());
  EXPECT_EQ(ServerObjectCount, 0);

  // What was saved reads back: the document opens again by its name, and runs under it at once.
  ASSERT_EQ(OpenFileByName(kOpenFileMessage, 0, b_.c_str()), 1);
  UserPumpUntilIdle();
  ASSERT_NE(ActiveViewWindow, nullptr);
  if (oleRuns) {
    // Under the name the opener gave the file.
    const std::string opened = GetViewWindowDocument(ActiveViewWindow)->path;
    EXPECT_TRUE(opened.ends_with("B.VLQ")) << opened;
    EXPECT_EQ(RunningMonikerNames(),
              (std::vector<std::string>{opened, opened + "!Form 1", opened + "!Worksheet 1"}));
  }
  SendMessage(ActiveViewWindow, WM_CLOSE, 0, 0);
  UserPumpUntilIdle();
  EXPECT_TRUE(RunningMonikerNames().empty());
}

// The container's client site: it notes each request to save the object.
class SavingSite final : public IOleClientSite {
 public:
  HRESULT QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++count; }
  ULONG Release() override { return --count; }
  HRESULT SaveObject() override {
    ++saves;
    return S_OK;
  }
  HRESULT GetMoniker(DWORD, DWORD, IMoniker** moniker) override {
    *moniker = nullptr;
    return E_NOTIMPL;
  }
  HRESULT GetContainer(IUnknown** container) override {
    *container = nullptr;
    return E_NOTIMPL;
  }
  HRESULT ShowObject() override { return S_OK; }
  HRESULT OnShowWindow(BOOL) override { return S_OK; }
  HRESULT RequestNewObjectLayout() override { return E_NOTIMPL; }
  ULONG count = 1;
  int saves = 0;
};

TEST_P(RunningDocument, SaveOfAnEmbeddedDocumentAsksItsContainerAndWritesNoFile) {
  HWND view = OpenTheTable();
  ASSERT_NE(view, nullptr);
  DocumentData* document = GetViewWindowDocument(view);
  document->flags |= kDocEmbedded;
  document->modified = 1;
  OleDocument* file = FindOleDocument(document, GetOleDocList(ApplicationObject));
  ASSERT_EQ(file != nullptr, GetParam());
  SavingSite site;
  // The container handed its data in: the save is its to make.
  HGLOBAL received = GlobalAlloc(GMEM_MOVEABLE, 4);
  if (file) {
    void* answer = nullptr;
    ASSERT_EQ(file->QueryInterface(IID_IOleObject, &answer), S_OK);
    auto* object = static_cast<IOleObject*>(answer);
    ASSERT_EQ(object->SetClientSite(&site), S_OK);
    object->Release();
    file->receivedData = received;
  }
  g_chosen = a_;
  Command(IDM_SAVE);
  // Without OLE there is no container to ask, and nothing is written either.
  EXPECT_EQ(site.saves, GetParam() ? 1 : 0);
  EXPECT_FALSE(fs::exists(a_));
  if (file) file->receivedData = nullptr;
  GlobalFree(received);
  document->flags &= static_cast<WORD>(~kDocEmbedded);
  document->modified = 0;
  SendMessage(view, WM_CLOSE, 0, 0);
  UserPumpUntilIdle();
  EXPECT_EQ(site.count, 1u) << "the closing let go of the site";
}

INSTANTIATE_TEST_SUITE_P(OleRunningOrRefused, RunningDocument, ::testing::Values(true, false));

}  // namespace
