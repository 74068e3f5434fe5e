// The whole road of a document, as a user goes it: python3-dbf writes CUSTOMER.DBF (every dBASE III
// field type, a .DBT memo); the file opens as on the command line into an untitled CUSTOMER.VLQ; one
// record is edited and a new one entered and committed through the view's edit steps; the document is
// saved through the real Save dialog driven headless, closed and opened again from its file, and saved
// once more. python3-olefile and the block reader read the document, python3-dbfread the table.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "datamgr/documents/docinfo.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/tests/docfile_testing.h"
#include "datamgr/records/committing.h"
#include "datamgr/records/entering.h"
#include "datamgr/records/tests/tablewrites_testing.h"
#include "platform/commdlg/tests/filedlg_support.h"
#include "resource/framework/tests/dialog_idle.h"
#include "testing/outsidetools.h"
#include "user.h"
#include "utils/message.h"
#include "winmgr/commands/openfiles.h"
#include "winmgr/frame/tests/frame_fixture.h"
#include "winmgr/frame/tests/testhome.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/views/viewwindow.h"
#include "winmgr/views/viewwindowhost.h"

#ifndef VELQ_CHECK_VLQ
#define VELQ_CHECK_VLQ ""
#endif

namespace {

namespace fs = std::filesystem;

// CUSTOMER's fields in file order, numbered from 1 as the document numbers them.
constexpr WORD kName = 2;
constexpr WORD kBalance = 3;
constexpr WORD kJoined = 4;
constexpr WORD kActive = 5;
constexpr WORD kNotes = 6;

const char kWriteCustomer[] =
    "import dbf,datetime,sys\n"
    "t=dbf.Table(sys.argv[1], 'CUSTNO N(5,0); NAME C(20); BALANCE N(9,2); JOINED D; ACTIVE L; NOTES M',"
    " dbf_type='db3'); t.open(dbf.READ_WRITE)\n"
    "t.append((10, 'ADA', 120.5, datetime.date(2019, 3, 4), True, 'first customer'))\n"
    "t.append((20, 'BRUNO', 7.25, datetime.date(2020, 11, 30), False, 'pays late'))\n"
    "t.append((30, 'CLARA', 0, datetime.date(2021, 1, 1), True, ''))\n"
    "t.close()\n";

// Each record as python3-dbfread reads it: its six values joined by "|".
const char kRecordLine[] =
    "'%d|%s|%.2f|%s|%s|%s' % (r['CUSTNO'], r['NAME'], r['BALANCE'], r['JOINED'], r['ACTIVE'], r['NOTES'])";

class NewdocEndState : public ::testing::Test {
 protected:
  void SetUp() override {
    VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbf"), "python3-dbf writes the table");
    VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbfread"), "python3-dbfread reads it back");
    VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("olefile"), "python3-olefile reads the document");
    folder_ = fs::path(WinmgrTestHome::Dir()) / "endstate";
    fs::create_directories(folder_);
    table_ = (folder_ / "CUSTOMER.DBF").string();
    vlq_ = (folder_ / "CUSTOMER.VLQ").string();
    const std::string script = (folder_ / "write.py").string();
    std::ofstream(script) << kWriteCustomer;
    ASSERT_EQ(std::system(("/usr/bin/python3 " + script + " " + table_).c_str()), 0);
    ASSERT_TRUE(fs::exists(folder_ / "CUSTOMER.DBT"));
    SetUpShownMainFrame();
    ASSERT_EQ(chdir(folder_.c_str()), 0);
    owner_ = dialogtest::CreateIdleOwner("EndStateOwner");
    ASSERT_NE(owner_, nullptr);
    ResetShownMessages();
  }
  void TearDown() override {
    EndView();
    dialogtest::g_onIdle = nullptr;
    if (IsWindow(owner_)) DestroyWindow(owner_);
    if (MainFrameWindow) TearDownShownMainFrame();
    fs::remove_all(folder_);
  }

  // Opens the file as the command line does: its view window, made the active one.
  void OpenFile(const std::string& path) {
    ASSERT_EQ(OpenFileByName(kOpenFileMessage, 0, path.c_str()), 1);
    UserPumpUntilIdle();
    view_ = ActiveViewWindow;
    ASSERT_NE(view_, nullptr);
    doc_ = GetViewWindowDocument(view_);
    ASSERT_NE(doc_, nullptr);
    ASSERT_EQ(doc_->tableCount, 1);
    EXPECT_EQ(GetShownMessageCount(), 0);
  }

  // What a view on the document's table holds (the least view window keeps none of its own).
  void StartView() {
    viewing_ = true;
    navtest::StartBrowseView(doc_, &state_, &previous_, &record_);
    Slice()[0] = kSliceNoRecord;
  }
  void EndView() {
    if (!viewing_) return;
    viewing_ = false;
    FreeEditBuffer();
    FreeCursors(state_.cursors, state_.cursorCount);
    if (state_.calcPool) DestroySubmemPool(state_.calcPool);
    SetCurrentViewState(previous_);
  }
  BYTE* Slice() { return GetCurrentRecordSlice(record_.data(), 1); }

  // Begins the edit of the record the view stands on (a new one when it stands on none).
  void BeginEdit() {
    if (Slice()[0] == kSlicePresent) {
      ASSERT_TRUE(AdjustRowUseCount(record_.data(), 1, 1));
    }
    WORD flags = 0;
    TableEditContext context{record_.data(), &flags, 0};
    ASSERT_EQ(WalkJoinTree(1, 0, &BeginTableEdit, &context), 1);
  }
  void Type(WORD field, const char* text) {
    BOOL changed = FALSE;
    ASSERT_EQ(StoreFieldText(record_.data(), MakeFieldId(1, field), text, &changed), 1) << text;
    EXPECT_TRUE(changed) << text;
  }
  // The memo editor's part: the text stored as the field's pending memo.
  void TypeMemo(WORD field, const std::string& text) {
    TableDescriptor* t = &doc_->tables[0];
    FieldDescriptor& f = t->fields[field - 1];
    BYTE* pending = GetEditPendingArea(1);
    ASSERT_NE(pending, nullptr);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size());
    ASSERT_NE(block, nullptr);
    std::memcpy(GlobalLock(block), text.data(), text.size());
    GlobalUnlock(block);
    MemoValue value{block, static_cast<DWORD>(text.size()), 1, {}};
    ASSERT_EQ(StoreMemoRecord(GetEditMemoRecord(pending, t, field - 1), value), 1);
    pending[f.valueOffset] = 0;
    f.marks |= kMarksEntered;
    GetEditTableFlags()[0] |= kEditTableChanged;
  }
  void Commit() {
    WORD flags = 0xFFFF;
    ASSERT_EQ(WriteEditedRecord(&flags), 1);
    EXPECT_EQ(flags, 0);
    EXPECT_EQ(GetShownMessageCount(), 0);
  }

  // The frame's Save, its dialog (if one comes) answered with the name typed as a user types it.
  void Save(const std::string& typed, bool dialogExpected) {
    bool asked = false;
    dialogtest::g_onIdle = [&](HWND dialog) {
      asked = true;
      filedlgtest::TypeName(dialog, typed);
    };
    // The dialog belongs to the active window, whose idle time plays the typing.
    SetActiveWindow(owner_);
    SendMessage(MainFrameWindow, WM_COMMAND, IDM_SAVE, 0);
    UserPumpUntilIdle();
    dialogtest::g_onIdle = nullptr;
    EXPECT_EQ(asked, dialogExpected);
    EXPECT_EQ(GetShownMessageCount(), 0);
  }
  void Close() {
    EndView();
    SendMessage(view_, WM_CLOSE, 0, 0);
    UserPumpUntilIdle();
    EXPECT_FALSE(IsWindow(view_));
    EXPECT_EQ(GetCurrentDocumentData(), nullptr);
    view_ = nullptr;
    doc_ = nullptr;
  }

  // The table's and its fields' definitions: name, then type, length and decimals of each field.
  std::string Definitions() const {
    std::ostringstream out;
    const TableDescriptor& t = doc_->tables[0];
    out << t.name << ":";
    for (WORD i = 0; i < t.fieldCount; ++i) {
      const FieldDescriptor& f = t.fields[i];
      out << " " << f.name << "/" << f.type << "/" << f.length << "/" << f.decimals;
    }
    return out.str();
  }

  // What the block reader is to find of the table: its name and each field's name, type and length.
  std::string BlockExpectations() const {
    const TableDescriptor& t = doc_->tables[0];
    std::string json = R"({"tables": [{"name": ")" + std::string(t.name) + R"(", "field_count": )" +
                       std::to_string(t.fieldCount) + R"(, "fields": [)";
    for (WORD i = 0; i < t.fieldCount; ++i) {
      const FieldDescriptor& f = t.fields[i];
      json += std::string(i ? ", " : "") + R"({"name": ")" + f.name + R"(", "type": )" +
              std::to_string(f.type) + R"(, "length": )" + std::to_string(f.length) + "}";
    }
    return json + "]}, {}, {}]}";
  }

  // python3-olefile's look at the document: whether VERSION, DOCUMENT and INFO are there, the root's
  // class id, then the INFO lines separated by "|".
  std::string Olefile() const {
    return dbftest::RunCommand(
        "/usr/bin/python3 -c 'import olefile,sys\n"
        "o=olefile.OleFileIO(sys.argv[1])\n"
        "print(o.exists(\"VERSION\"), o.exists(\"DOCUMENT\"), o.exists(\"INFO\"), o.root.clsid)\n"
        "print(o.openstream(\"INFO\").read().decode(\"cp1252\").replace(\"\\r\\n\",\"|\"))' " +
        vlqtest::Quote(vlq_) + " 2>&1");
  }
  // The outside checker's verdict on the document's blocks against the expectations (JSON).
  std::string CheckBlocks(const std::string& expectations) const {
    return dbftest::RunCommand("/usr/bin/python3 " + vlqtest::Quote(VELQ_CHECK_VLQ) + " " +
                               vlqtest::Quote(vlq_) + " " + vlqtest::Quote(expectations) + " 2>&1");
  }
  static std::vector<std::string> InfoLines(const std::string& seen) {
    std::vector<std::string> lines;
    const size_t start = seen.find('\n') + 1;
    std::istringstream text(seen.substr(start, seen.find('\n', start) - start));
    for (std::string line; std::getline(text, line, '|');) lines.push_back(line);
    return lines;
  }

  fs::path folder_;
  std::string table_, vlq_;
  HWND owner_ = nullptr;
  HWND view_ = nullptr;
  DocumentData* doc_ = nullptr;
  ViewState state_{};
  ViewState* previous_ = nullptr;
  bool viewing_ = false;
  std::vector<BYTE> record_;
};

TEST_F(NewdocEndState, ADbfOpenedEditedSavedClosedAndReopenedReadsTheSameInsideAndOut) {
  OpenFile(table_);
  // Named in full as the file dialogs name it.
  std::string shown = "c:";
  for (char c : vlq_) shown += c == '/' ? '\\' : c;
  EXPECT_EQ(std::string(doc_->path), shown);
  EXPECT_EQ(doc_->saved & 1, 0) << "opened from a table, the document has no file of its own yet";
  const std::string definitions = Definitions();
  EXPECT_EQ(definitions,
            "CUSTOMER: CUSTNO/0/5/0 NAME/1/20/0 BALANCE/0/6/2 JOINED/2/8/0 ACTIVE/5/1/0 NOTES/4/10/0");

  // The second customer edited, then a new one entered, each committed.
  StartView();
  ASSERT_EQ(StepMainRecord(record_.data(), 1, kStepFirst), 1);
  ASSERT_EQ(StepMainRecord(record_.data(), 1, kStepNext), 1);
  BeginEdit();
  Type(kName, "BRUNO MARS");
  Type(kBalance, "99.5");
  Type(kActive, "Y");
  Commit();
  Slice()[0] = kSliceNoRecord;
  BeginEdit();
  Type(1, "40");
  Type(kName, "DORA");
  Type(kBalance, "12.75");
  Type(kJoined, "7/14/2026");
  Type(kActive, "N");
  TypeMemo(kNotes, "entered in the view");
  Commit();
  EndView();

  doc_->modified = 1;
  Save("CUSTOMER.VLQ", true);
  ASSERT_TRUE(fs::exists(vlq_));
  EXPECT_EQ(doc_->saved & 1, 1);
  EXPECT_EQ(doc_->modified, 0);
  char caption[64] = "";
  GetWindowText(view_, caption, sizeof caption);
  EXPECT_EQ(std::string(caption), "CUSTOMER.VLQ:Form 1");
  ASSERT_NE(doc_->info, nullptr);
  EXPECT_EQ(doc_->info->revisions, 1u);
  const std::int64_t created = doc_->info->created;
  const std::string blocks = BlockExpectations();
  Close();

  // From outside: the table and the document.
  EXPECT_EQ(
      writetest::DbfreadLines(table_, kRecordLine),
      (std::vector<std::string>{
          "10|ADA|120.50|2019-03-04|True|first customer", "20|BRUNO MARS|99.50|2020-11-30|True|pays late",
          "30|CLARA|0.00|2021-01-01|True|", "40|DORA|12.75|2026-07-14|False|entered in the view"}));
  const std::string first = Olefile();
  EXPECT_EQ(first.substr(0, first.find('\n')), "True True True 00028701-0000-0000-D000-000000000046")
      << first;
  const std::vector<std::string> info = InfoLines(first);
  // Author, description, keywords, date and time created and revised, revisions, and no route.
  ASSERT_EQ(info.size(), 9u) << first;
  EXPECT_EQ(info[3], DocumentInfoDate(created));
  EXPECT_EQ(info[4], DocumentInfoTime(created));
  EXPECT_EQ(info[7], "1");
  EXPECT_EQ(info[8], "0");
  EXPECT_EQ(CheckBlocks(blocks), "ok\n") << blocks;

  // Opened again from its file: the same definitions, the first revision; saved again without a
  // dialog, the second, created as it was.
  OpenFile(vlq_);
  EXPECT_EQ(Definitions(), definitions);
  ASSERT_NE(doc_->info, nullptr);
  EXPECT_EQ(doc_->info->revisions, 1u);
  EXPECT_EQ(doc_->info->created, created);
  doc_->modified = 1;
  Save("", false);
  Close();
  const std::vector<std::string> second = InfoLines(Olefile());
  ASSERT_EQ(second.size(), info.size());
  EXPECT_EQ(second[7], "2");
  EXPECT_EQ(second[3] + " " + second[4], info[3] + " " + info[4]) << "the time created stays";
  EXPECT_EQ(writetest::DbfreadLines(table_, kRecordLine).size(), 4u);
}

}  // namespace
