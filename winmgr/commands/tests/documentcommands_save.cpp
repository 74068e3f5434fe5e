// The frame's Save and Delete File commands and the close query of a view window, over a database
// file opened as on the command line (an untitled document): the commands the window offers, the
// Save dialog asked once, the file read by python3-olefile, the question before a changed document's
// window closes, and Delete File.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "datamgr/builtin/tests/dbf_testfiles.h"
#include "datamgr/documents/docsave.h"
#include "datamgr/documents/docsave_ids.h"
#include "datamgr/documents/docsaveas.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/documents.h"
#include "datamgr/documents/documents_ids.h"
#include "datamgr/documents/opendialog.h"
#include "datamgr/engine/dbtypes.h"
#include "kernel.h"
#include "testing/outsidetools.h"
#include "user.h"
#include "utils/message.h"
#include "utils/settings.h"
#include "winmgr/commands/documentcommands.h"
#include "winmgr/commands/openfiles.h"
#include "winmgr/frame/tests/frame_fixture.h"
#include "winmgr/frame/tests/testhome.h"
#include "winmgr/menus/cmdstates.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/views/viewswitching.h"
#include "winmgr/views/viewwindow.h"
#include "winmgr/views/viewwindowhost.h"

#ifndef VELQ_DBF_FIXTURES
// Used when the build does not name the folder of the DBF test files, to which SetUp joins the
// file names.
#define VELQ_DBF_FIXTURES ""
#endif

namespace {

namespace fs = std::filesystem;

// The path the replacement dialogs answer with. Empty makes ChooseName and ChooseToOpen act as if
// the user cancelled.
std::string g_chosen;
// How often ChooseName or ChooseToOpen ran; ChooseToDelete does not count. A test reads it to tell
// whether a dialog was shown at all.
int g_runs = 0;

// Takes the place of the Save dialog: 1 with the name filled in for OK, 0 for Cancel. The copy is
// cut to the request's buffer.
int ChooseName(OpenRequest* request) {
  ++g_runs;
  if (g_chosen.empty()) return 0;
  lstrcpyn(request->fileName, g_chosen.c_str(), sizeof request->fileName);
  return 1;
}

// Takes the place of the file dialog for Delete File. It succeeds only if the file really opens,
// so the command receives an opened request.
int ChooseToDelete(int, DatabaseType*, DWORD, OpenRequest* request, ServerConnection**, TextFormatOptions*) {
  // As the dialog's OK check does: the chosen document opened into the request.
  return ResolveAndOpenFile(g_chosen.c_str(), 0, nullptr, nullptr, request, 0) == kOpenedFile;
}

int ChooseToOpen(int, DatabaseType*, DWORD, OpenRequest* request, ServerConnection**, TextFormatOptions*) {
  ++g_runs;
  if (g_chosen.empty()) return 0;
  // As the dialog's OK check does: the type from the extension, the file opened into the request.
  const LPCSTR extra[] = {"VLQ", nullptr};
  // The document extension is offered beside the database types. A negative type changes the flags
  // of the opening call from 0 to 0x40000.
  const SHORT type =
      ResolveFileType(g_chosen.c_str(), GetDatabaseTypeCount(), GetDatabaseTypeTable(), extra, 3);
  return ResolveAndOpenFile(g_chosen.c_str(), type, nullptr, nullptr, request, type < 0 ? 0x40000 : 0) ==
         kOpenedFile;
}

// Each test starts with a copy of a real table open in view_ as an untitled document, the Save
// dialog replaced by ChooseName answering vlq_, and no messages recorded.
class DocumentCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::path(WinmgrTestHome::Dir()) / "saving";
    fs::create_directories(folder_);
    SetUpShownMainFrame();
    // The earlier runner is kept so that TearDown can put it back.
    previous_ = SetSaveDocumentDialogRunner(ChooseName);
    g_runs = 0;
    vlq_ = (folder_ / "ORDERS.VLQ").string();
    g_chosen = vlq_;
    const fs::path fixtures = VELQ_DBF_FIXTURES;
    // The copy throws if the target already exists, so TearDown must remove the folder. The memo
    // file is copied beside the table under the same base name.
    fs::copy_file(fixtures / "PYDB3.DBF", folder_ / "ORDERS.DBF");
    fs::copy_file(fixtures / "PYDB3.DBT", folder_ / "ORDERS.DBT");
    const std::string table = (folder_ / "ORDERS.DBF").string();
    // A failed assertion here skips the test body, but TearDown still runs.
    ASSERT_EQ(OpenFileByName(kOpenFileMessage, 0, table.c_str()), 1);
    UserPumpUntilIdle();
    view_ = ActiveViewWindow;
    ASSERT_NE(view_, nullptr);
    // Forgets anything shown while opening, so that a test counts only its own messages.
    ResetShownMessages();
  }
  void TearDown() override {
    // The save-on-close test leaves the switch on; it is turned off here, before the frame and its
    // windows go.
    SetSaveOnClose(FALSE);
    SetSaveDocumentDialogRunner(previous_);
    TearDownShownMainFrame();
    fs::remove_all(folder_);
  }
  // Looked up anew on each call, so it may be used only while view_ is still a window.
  DocumentData* Document() const { return GetViewWindowDocument(view_); }
  // Leaves vlq_ on disk and no window open. Saving first clears the changed mark, so the close
  // asks nothing. Afterwards view_ is a dead handle, which callers check.
  void SaveAndCloseTheDocument() {
    Command(IDM_SAVE);
    EXPECT_TRUE(fs::exists(vlq_));
    SendMessage(view_, WM_CLOSE, 0, 0);
    UserPumpUntilIdle();
  }
  // The command itself runs inside SendMessage; the pump then handles whatever it posted, so the
  // effects are complete on return.
  void Command(UINT id) {
    SendMessage(MainFrameWindow, WM_COMMAND, id, 0);
    UserPumpUntilIdle();
  }
  static std::string Caption(HWND window) {
    char text[64] = "";
    GetWindowText(window, text, sizeof text);
    return text;
  }

  fs::path folder_;
  std::string vlq_;
  // Kept after the window closes, so that tests can ask IsWindow about it.
  HWND view_ = nullptr;
  SaveDocumentDialogRunner previous_ = nullptr;
};

TEST_F(DocumentCommands, SaveAsksForTheUntitledDocumentsNameOnceAndWritesAFileOthersRead) {
  // The file is checked by an outside reader, so the test needs the Python module and is not run
  // without it.
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("olefile"), "python3-olefile is not installed");
  // Save is offered only for a changed document, as the command table test shows.
  Document()->modified = 1;
  Command(IDM_SAVE);
  EXPECT_EQ(g_runs, 1);
  EXPECT_TRUE(GetShownMessageIds().empty());
  ASSERT_TRUE(fs::exists(vlq_));
  EXPECT_EQ(Document()->saved, 1);
  EXPECT_EQ(Document()->modified, 0);
  EXPECT_EQ(Caption(view_), "ORDERS.VLQ:Form 1");
  // The program prints whether the two streams exist and the class id of the root, on one line;
  // the expected text includes the newline that print adds.
  const std::string streams =
      dbftest::RunCommand("/usr/bin/python3 -c \"import olefile; o = olefile.OleFileIO('" + vlq_ +
                          "'); print(o.exists('VERSION'), o.exists('DOCUMENT'), o.root.clsid)\"");
  EXPECT_EQ(streams, "True True 00028701-0000-0000-D000-000000000046\n");
  // Saved once, the document keeps its name.
  Document()->modified = 1;
  // The count stays at 1: the second save goes to the same path without a dialog.
  Command(IDM_SAVE);
  EXPECT_EQ(g_runs, 1);
  EXPECT_EQ(Document()->modified, 0);
}

// Only Save depends on the changed mark. Save As, Close and File Info need just a document, and
// the commands that work on a view stay disabled throughout.
TEST_F(DocumentCommands, TheWindowOfADocumentOffersTheDocumentsCommandsAndNoViewCommand) {
  struct Case {
    UINT id;
    BOOL unchanged;
    BOOL changed;
  } cases[] = {{IDM_SAVE, FALSE, TRUE},         {IDM_SAVE_AS, TRUE, TRUE},      {IDM_CLOSE, TRUE, TRUE},
               {IDM_FILE_INFO, TRUE, TRUE},     {IDM_NEW_RECORD, FALSE, FALSE}, {IDM_DESIGN, FALSE, FALSE},
               {IDM_DEFINE_SORT, FALSE, FALSE}, {IDM_PRINT, FALSE, FALSE}};
  // The window left showing none of the document's views.
  SetViewWindowView(view_, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Document()->modified = 0;
    EXPECT_EQ(IsCommandEnabled(c.id, 0), c.unchanged);
    Document()->modified = 1;
    EXPECT_EQ(IsCommandEnabled(c.id, 0), c.changed);
  }
  // The loop ends with the document marked as changed; unless cleared, the close would ask its
  // question.
  Document()->modified = 0;
  SendMessage(view_, WM_CLOSE, 0, 0);
  UserPumpUntilIdle();
  for (const Case& c : cases) EXPECT_FALSE(IsCommandEnabled(c.id, 0)) << c.id << " without a window";
}

TEST_F(DocumentCommands, SaveAsOfTheDocumentAloneRenamesItsWindow) {
  // The lambda captures nothing and reads the name from g_chosen, so it can serve as a plain
  // function pointer.
  const SaveAsDialogs dialogs{[](OpenRequest* request, WORD* choice) {
                                lstrcpyn(request->fileName, g_chosen.c_str(), sizeof request->fileName);
                                *choice = kChoiceDocumentOnly;
                                return 1;
                              },
                              nullptr};
  SetSaveAsDialogs(&dialogs);
  g_chosen = (folder_ / "RENAMED.VLQ").string();
  Command(IDM_SAVE_AS);
  // The dialogs structure is local to this test, so it is withdrawn before the test ends.
  SetSaveAsDialogs(nullptr);
  EXPECT_TRUE(fs::exists(g_chosen));
  EXPECT_EQ(Caption(view_), "RENAMED.VLQ:Form 1");
  EXPECT_EQ(std::string(Document()->path), g_chosen);
}

TEST_F(DocumentCommands, ACancelledSaveWritesNothing) {
  // An empty name makes ChooseName answer 0, so the dialog runs once and the document stays
  // unsaved.
  g_chosen.clear();
  Command(IDM_SAVE);
  EXPECT_EQ(g_runs, 1);
  EXPECT_FALSE(fs::exists(vlq_));
  EXPECT_EQ(Document()->saved, 0);
}

TEST_F(DocumentCommands, ClosingAChangedDocumentAsksWhetherToSaveIt) {
  struct Case {
    int answer;
    bool closes;
    // Cancel has to come first: it leaves the window open for the second case, while No closes it.
    bool written;
  } cases[] = {{kAnswerCancel, false, false}, {kAnswerNo, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    ASSERT_TRUE(IsWindow(view_));
    Document()->modified = 1;
    ResetShownMessages();
    // The answer is queued before the close, because the question is put and answered inside
    // SendMessage.
    ShowMessageAnswer(c.answer);
    SendMessage(view_, WM_CLOSE, 0, 0);
    UserPumpUntilIdle();
    EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{IDS_ASK_SAVE_DOCUMENT});
    EXPECT_EQ(IsWindow(view_) == FALSE, c.closes);
    EXPECT_EQ(fs::exists(vlq_), c.written);
  }
}

TEST_F(DocumentCommands, ClosingAfterASecondRequestFromOutsideAsksNothingAndSavesNothing) {
  Document()->modified = 1;
  ResetShownMessages();
  SetDiscardOnClose(TRUE);
  SendMessage(view_, WM_CLOSE, 0, 0);
  UserPumpUntilIdle();
  // TearDown does not reset this switch, so the test does it before checking anything.
  SetDiscardOnClose(FALSE);
  EXPECT_TRUE(GetShownMessageIds().empty());
  EXPECT_FALSE(IsWindow(view_));
  EXPECT_FALSE(fs::exists(vlq_));
}

TEST_F(DocumentCommands, YesSavesAndAFailedSaveKeepsTheWindow) {
  Document()->modified = 1;
  // The dialog cancelled: nothing saved, the window stays.
  g_chosen.clear();
  ShowMessageAnswer(kAnswerYes);
  SendMessage(view_, WM_CLOSE, 0, 0);
  UserPumpUntilIdle();
  EXPECT_TRUE(IsWindow(view_));
  // The failed save left the document changed, so the second close asks again and needs an answer
  // of its own.
  g_chosen = vlq_;
  ShowMessageAnswer(kAnswerYes);
  SendMessage(view_, WM_CLOSE, 0, 0);
  UserPumpUntilIdle();
  EXPECT_FALSE(IsWindow(view_));
  EXPECT_TRUE(fs::exists(vlq_));
}

// The query is asked twice, refused and then agreed to. The close that follows adds no third
// message, so the agreement is remembered and the changes are dropped without a file.
TEST_F(DocumentCommands, TheFramesQueryAsksOnceBeforeItClosesTheWindow) {
  Document()->modified = 1;
  // The window answers 1 when it agrees to close, 0 when it refuses.
  ShowMessageAnswer(kAnswerCancel);
  EXPECT_EQ(SendMessage(view_, WM_QUERYENDSESSION, 0, 0), 0);
  ShowMessageAnswer(kAnswerNo);
  EXPECT_EQ(SendMessage(view_, WM_QUERYENDSESSION, 0, 0), 1);
  EXPECT_EQ(GetShownMessageIds(), (std::vector<UINT>{IDS_ASK_SAVE_DOCUMENT, IDS_ASK_SAVE_DOCUMENT}));
  SendMessage(view_, WM_CLOSE, 0, 0);
  UserPumpUntilIdle();
  EXPECT_EQ(GetShownMessageCount(), 2);
  EXPECT_FALSE(IsWindow(view_));
  EXPECT_FALSE(fs::exists(vlq_));
}

TEST_F(DocumentCommands, SaveOnCloseSavesWithoutAsking) {
  // No answer is queued, since no question is expected; the name still comes from ChooseName.
  SetSaveOnClose(TRUE);
  Document()->modified = 1;
  SendMessage(view_, WM_CLOSE, 0, 0);
  UserPumpUntilIdle();
  EXPECT_TRUE(GetShownMessageIds().empty());
  EXPECT_FALSE(IsWindow(view_));
  EXPECT_TRUE(fs::exists(vlq_));
}

TEST_F(DocumentCommands, DeleteFileDeletesTheChosenDocumentAndTheDatabasesConfirmed) {
  SaveAndCloseTheDocument();
  ASSERT_FALSE(IsWindow(view_));
  const OpenDialogRunner before = SetOpenDialogRunner(ChooseToDelete);
  ResetShownMessages();
  // Answers are used in the order queued: Yes for the document, then No for the database it uses.
  // That is why the VLQ file goes and the DBF stays.
  ShowMessageAnswer(kAnswerYes);
  ShowMessageAnswer(kAnswerNo);
  Command(IDM_DELETE_FILE);
  SetOpenDialogRunner(before);
  EXPECT_EQ(GetShownMessageIds(), (std::vector<UINT>{IDS_ASK_DELETE_FILE, IDS_ASK_DELETE_DATABASE}));
  EXPECT_FALSE(fs::exists(vlq_));
  EXPECT_TRUE(fs::exists(folder_ / "ORDERS.DBF"));
  // The document opened only to be deleted must not remain the current one.
  EXPECT_EQ(GetCurrentDocumentData(), nullptr);
}

TEST_F(DocumentCommands, OpenOpensTheChosenFileIntoAWindowAndRemembersADocument) {
  SaveAndCloseTheDocument();
  ASSERT_FALSE(IsWindow(view_));
  const OpenDialogRunner before = SetOpenDialogRunner(ChooseToOpen);
  const std::string table = (folder_ / "ORDERS.DBF").string();
  struct Case {
    std::string chosen;  // empty: the dialog cancelled
    LRESULT opened;
    bool document;
  } cases[] = {{vlq_, 1, true}, {table, 1, false}, {"", 0, false}};
  for (const Case& c : cases) {
    g_chosen = c.chosen;
    g_runs = 0;
    ResetShownMessages();
    // Clears the five recent entries so that each case sees only what its own opening adds.
    for (UINT id = IDS_KEY_RECENT_FILE1; id < IDS_KEY_RECENT_FILE1 + 5; ++id) WriteIniString(id, "");
    // Sent directly rather than through Command, because the command's result is checked.
    const LRESULT opened = SendMessage(MainFrameWindow, WM_COMMAND, IDM_OPEN, 0);
    UserPumpUntilIdle();
    EXPECT_EQ(g_runs, 1) << c.chosen;
    EXPECT_EQ(opened, c.opened) << c.chosen;
    EXPECT_TRUE(GetShownMessageIds().empty()) << c.chosen;
    char recent[260];
    ReadIniString(IDS_KEY_RECENT_FILE1, "", recent, sizeof recent);
    if (!c.opened) {
      EXPECT_EQ(ActiveViewWindow, nullptr);
      EXPECT_STREQ(recent, "");
      continue;
    }
    HWND window = ActiveViewWindow;
    ASSERT_NE(window, nullptr) << c.chosen;
    DocumentData* d = GetViewWindowDocument(window);
    ASSERT_NE(d, nullptr);
    ASSERT_GE(d->tableCount, 1);
    EXPECT_EQ(d->tables[0].recordCount, 2) << c.chosen;  // as python3-dbfread counts PYDB3
    // Only documents go on the recent files.
    // Listed under its full name as the file dialogs show it.
    std::string listed = "c:";
    // Builds the expected entry: /tmp/a/ORDERS.VLQ becomes c:\tmp\a\ORDERS.VLQ.
    for (char ch : vlq_) listed += ch == '/' ? '\\' : ch;
    EXPECT_STREQ(recent, c.document ? listed.c_str() : "") << c.chosen;
    // A table's new document holds default views not saved yet: closing it would ask.
    d->modified = 0;
    // Closed in every opened case, because the cancelled case expects no active view at all.
    SendMessage(window, WM_CLOSE, 0, 0);
    UserPumpUntilIdle();
    EXPECT_FALSE(IsWindow(window));
  }
  SetOpenDialogRunner(before);
}

TEST_F(DocumentCommands, CloseAndDisconnectClosesTheActiveView) {
  // Marked unchanged so that closing asks nothing and the message list can be expected empty.
  Document()->modified = 0;
  Command(IDM_CLOSE_DISCONNECT);
  EXPECT_TRUE(GetShownMessageIds().empty());
  EXPECT_FALSE(IsWindow(view_));
  EXPECT_EQ(ActiveViewWindow, nullptr);
  // With no view it does nothing.
  Command(IDM_CLOSE_DISCONNECT);
  EXPECT_TRUE(GetShownMessageIds().empty());
}

}  // namespace
