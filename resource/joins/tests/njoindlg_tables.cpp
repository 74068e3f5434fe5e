// The Join dialog's Open and Alias over dBASE files: a second use of a table opened beside the first,
// a new file opened into the document, a file the document already uses refused, and a table closed in
// the dialog brought back by opening its file again.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "datamgr/builtin/tests/dbf_testfiles.h"
#include "datamgr/documents/dataset.h"
#include "datamgr/documents/docblocks.h"
#include "datamgr/documents/docopen.h"
#include "datamgr/documents/documents.h"
#include "datamgr/documents/opendialog.h"
#include "datamgr/documents/tests/docmemory.h"
#include "datamgr/documents/tests/enginehome.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/fields/documentfieldservices.h"
#include "datamgr/fields/joins.h"
#include "datamgr/fields/tabledescriptors.h"
#include "datamgr/fields/tablenames.h"
#include "kernel.h"
#include "resource/filedialogs/filedialogcheck_ids.h"
#include "resource/filedialogs/filedialogs.h"
#include "resource/framework/messagedialog.h"
#include "resource/joins/joincanvas.h"
#include "resource/joins/njoindlg.h"
#include "resource/joins/tests/joindialog_testing.h"
#include "resource/views/documentaccess.h"
#include "user/testing.h"
#include "utils/message.h"
#include "utils/propatoms.h"

namespace fs = std::filesystem;

namespace {

// What the Open dialog stand-in chooses: a path (empty: cancelled) and the kind it was run with.
std::string g_chosen;
DWORD g_kind = 0;

// Answers as the Open dialog would: 0 leaves the request untouched, 1 comes after the chosen name
// was put into the request and the file resolved and opened through it.
int ChooseFile(int, DatabaseType*, DWORD kind, OpenRequest* request, ServerConnection**, TextFormatOptions*) {
  g_kind = kind;
  if (g_chosen.empty()) return 0;
  lstrcpyn(request->fileName, g_chosen.c_str(), sizeof request->fileName);
  ResolveAndOpenFile(g_chosen.c_str(), 1, nullptr, nullptr, request,
                     request->readOnly ? kResolveReadOnly : 0);
  return 1;
}

// Each test starts with CUSTOMER as table 1 and ORDERS as table 2, both open, and PRODUCTS only on
// disk. The helpers take table numbers from 1 while doc_->tables counts from 0, so table 3 is
// doc_->tables[2].
class JoinDialogTables : public ::testing::Test {
 protected:
  void SetUp() override {
    UserSetFakeClock(true);
    // Made once and kept: TearDown leaves the atoms in place, so later tests in the process find
    // them set.
    if (!PropertyAtoms) PropertyAtoms = CreatePropertyAtoms();
    ASSERT_TRUE(folder_.Create());
    ASSERT_TRUE(InstallMessageDialogs());
    SetMessageDialogRunner(nullptr);
    InstallDocumentAccess();
    InstallDocumentFieldServices();
    previousOpener_ = SetDocumentOpener(GetDocumentFileOpener());
    previousRunner_ = SetOpenDialogRunner(ChooseFile);
    g_chosen.clear();
    g_kind = 0;
    for (const char* name : {"CUSTOMER", "ORDERS", "PRODUCTS"}) {
      const std::string path = Path(name);
      // A record is 14 characters: the blank dBASE delete mark, 8 for CODE and 5 for QTY. The
      // first one reads as CODE "ABC" and QTY 2.
      dbftest::MakeTable(path, {{kValueText, 8, 0, "CODE"}, {kValueNumber, 5, 0, "QTY"}}, kTableDbase3,
                         {" ABC         2", " XYZ         7"});
    }
    doc_ = NewDocumentData(Path("JOINED", ".VLQ").c_str(), 0);
    ASSERT_NE(doc_, nullptr);
    previousDocument_ = SetCurrentDocument(doc_);
    // The document gets room for two tables first; the loop below then fills descriptors 1 and 2.
    ASSERT_TRUE(vlqtest::SetTableCount(doc_, 2));
    WORD id = 1;
    for (const char* name : {"CUSTOMER", "ORDERS"}) {
      const std::string path = Path(name);
      BYTE options[kOpenParameterSize] = {};
      OpenTableHead* open = nullptr;
      ASSERT_EQ(OpenTableThroughDriver(0, 0, path.c_str(), &open, options), 0) << path;
      ASSERT_EQ(InitTableDescriptor(doc_, id++, path.c_str(), open, 0, nullptr, nullptr, 0), 1) << path;
    }
    // Comes last, so that a test's message list holds nothing from the setup.
    ResetShownMessages();
  }
  // The dialog goes first and its pending messages are pumped while the document still exists. The
  // earlier document is current again before this one is freed, and the folder is removed after
  // the tables in it are done with.
  void TearDown() override {
    if (dialog_) DestroyWindow(dialog_);
    dialog_ = nullptr;
    UserPumpUntilIdle();
    SetOpenDialogRunner(previousRunner_);
    SetDocumentOpener(previousOpener_);
    SetJoinDialogServices(nullptr);
    SetCurrentDocument(previousDocument_);
    FreeDocumentData(doc_, TRUE);
    ResetShownMessages();
    folder_.Remove();
  }
  std::string Path(const char* name, const char* extension = ".DBF") const {
    return (folder_.root / (std::string(name) + extension)).string();
  }
  // Links CODE of table 1 to CODE of table 2, with the insert bit in both option words. Tests that
  // want the join call this before Open, so the dialog starts with it.
  void JoinCodes() {
    ASSERT_NE(
        vlqtest::AddJoin(doc_, 1, 2, {{MakeFieldId(1, 1), MakeFieldId(2, 1)}}, kJoinInsert, kJoinInsert),
        nullptr);
  }
  void Open() { joindialogtest::OpenJoinDialog(doc_, &request_, &dialog_, &canvas_); }
  // Looked up again at each call, so a check made after a command sees the canvas as it now is.
  const JoinTableEntry& Entry(WORD table) { return GetJoinCanvasForest(canvas_)->entries[table]; }
  HWND List(WORD table) { return Entry(table).list; }
  std::string Caption(WORD table) {
    char text[64] = {};
    GetWindowText(List(table), text, sizeof text);
    return text;
  }
  // Sends what a button click would send, straight to the dialog. This works even for a disabled
  // button, which is why the tests look at IsWindowEnabled themselves.
  void Command(int id) {
    SendMessage(dialog_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                reinterpret_cast<LPARAM>(GetDlgItem(dialog_, id)));
    UserPumpUntilIdle();
  }
  // Clicks the first field of the table's list, which activates the list and selects that field.
  void Activate(WORD table) {
    // The click lands in the middle of item 0, with button down and up at the same point, so it
    // cannot turn into a drag.
    RECT r{};
    SendMessage(List(table), LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    SendMessage(List(table), WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessage(List(table), WM_LBUTTONUP, 0, at);
    UserPumpUntilIdle();
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (WORD t = 0; t < doc_->tableCount; ++t) names.emplace_back(doc_->tables[t].name);
    return names;
  }

  ProgramFolder folder_;
  DocumentData* doc_ = nullptr;
  // The three previous values are what the setters returned in SetUp; TearDown hands them back so
  // that other tests find their own.
  DocumentData* previousDocument_ = nullptr;
  DocumentOpener* previousOpener_ = nullptr;
  OpenDialogRunner previousRunner_ = nullptr;
  JoinDialogRequest request_{};
  HWND dialog_ = nullptr;
  HWND canvas_ = nullptr;
};

using Names_ = std::vector<std::string>;

TEST_F(JoinDialogTables, AliasOpensASecondUseJoinedByOk) {
  JoinCodes();
  Open();
  // Alias acts on the active list, so this click makes CUSTOMER the table that is repeated.
  Activate(1);
  Command(IDC_JOIN_ALIAS);
  EXPECT_TRUE(GetShownMessageIds().empty());
  ASSERT_EQ(doc_->tableCount, 3);
  EXPECT_EQ(Names(), (Names_{"CUSTOMER:1", "ORDERS", "CUSTOMER:2"}));
  EXPECT_EQ(Caption(1), "CUSTOMER:1") << "the table the copy repeats is named again";
  EXPECT_EQ(Caption(3), "CUSTOMER:2");
  EXPECT_NE(doc_->tables[2].openTable, nullptr);
  EXPECT_STREQ(GetTableFileName(&doc_->tables[2]), GetTableFileName(&doc_->tables[0]));
  // Parent 0 means the entry hangs under no other table. With CUSTOMER and ORDERS joined there are
  // now two trees, and OK stays disabled until they become one.
  EXPECT_EQ(Entry(3).parent, 0);
  EXPECT_EQ(Entry(3).flags, 0) << "opened in this dialog";
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog_, IDOK))) << "the copy is a tree of its own";

  // Joined to the table it repeats, the copy stays with OK.
  Activate(3);
  // Selects the second item of list 1 by message, not by click, so list 3 stays the active one.
  SendMessage(List(1), LB_SETCURSEL, 1, 0);
  Command(IDC_JOIN_JOIN);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog_, IDOK)));
  Command(IDOK);
  EXPECT_EQ(doc_->tableCount, 3);
  // One join from JoinCodes and one made in the dialog.
  EXPECT_EQ(doc_->joinCount, 2);
  EXPECT_EQ(GetJoinPathParent(doc_, 1, 3), 1);
}

TEST_F(JoinDialogTables, CancelClosesTheTablesOpenedInTheDialog) {
  JoinCodes();
  Open();
  Activate(2);
  // The copy of ORDERS becomes table 3 and PRODUCTS table 4, so Cancel has one table of each
  // origin to take back.
  Command(IDC_JOIN_ALIAS);
  g_chosen = Path("PRODUCTS");
  Command(IDC_JOIN_OPEN);
  ASSERT_EQ(doc_->tableCount, 4);
  Command(IDCANCEL);
  EXPECT_EQ(doc_->tableCount, 2);
  EXPECT_NE(doc_->tables[0].openTable, nullptr);
  EXPECT_NE(doc_->tables[1].openTable, nullptr);
  EXPECT_EQ(GetJoinPathParent(doc_, 1, 2), 1) << "the join path matrix follows the count";
}

TEST_F(JoinDialogTables, OpenTakesANewFileAndRefusesOneInUse) {
  struct Case {
    const char* what;
    const char* chosen;  // null: the dialog cancelled
    WORD tables;
    std::vector<UINT> messages;
  } cases[] = {
      {"a new file", "PRODUCTS", 3, {}},
      {"a file of the document", "ORDERS", 2, {IDS_ALREADY_USING}},
      {"cancelled", nullptr, 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The framework has already run SetUp once, so each case first clears away the fixture before
    // it. The last case's fixture is left for the framework's own TearDown.
    TearDown();
    SetUp();
    JoinCodes();
    Open();
    // Must follow SetUp, which empties the choice.
    g_chosen = c.chosen ? Path(c.chosen) : "";
    Command(IDC_JOIN_OPEN);
    EXPECT_EQ(g_kind, kJoinTableDialog);
    EXPECT_EQ(GetShownMessageIds(), c.messages);
    EXPECT_EQ(doc_->tableCount, c.tables);
    if (c.tables == 3) {
      EXPECT_STREQ(doc_->tables[2].name, "PRODUCTS");
      ASSERT_NE(List(3), nullptr);
      EXPECT_TRUE(IsWindowVisible(List(3)));
      EXPECT_EQ(Entry(3).parent, 0);
      EXPECT_EQ(Entry(3).flags, 0);
    }
  }
}

// The tables are left unjoined here. Close only marks the entry and hides its list, so choosing
// ORDERS again clears the mark: the count stays 2, and the message that refuses a file in use does
// not appear.
TEST_F(JoinDialogTables, OpeningAFileClosedInTheDialogShowsItAgain) {
  Open();
  Activate(2);
  Command(IDC_JOIN_CLOSE);
  ASSERT_NE(Entry(2).flags & kJoinEntryClosed, 0);
  ASSERT_FALSE(IsWindowVisible(List(2)));
  g_chosen = Path("ORDERS");
  Command(IDC_JOIN_OPEN);
  EXPECT_TRUE(GetShownMessageIds().empty());
  EXPECT_EQ(Entry(2).flags & kJoinEntryClosed, 0);
  EXPECT_TRUE(IsWindowVisible(List(2)));
  EXPECT_EQ(doc_->tableCount, 2);
}

}  // namespace
