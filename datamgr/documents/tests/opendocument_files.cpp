// Opening files as documents: names resolved and opened (documents, database files, the answers a
// caller sorts), database files made into untitled documents, documents whose tables moved or are
// gone, and damaged document files; view windows come from a host of the test's own.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/docopen.h"
#include "datamgr/documents/documentparts.h"
#include "datamgr/documents/macroblocks.h"
#include "datamgr/documents/opendialog.h"
#include "datamgr/documents/tests/docfile_fixture.h"
#include "datamgr/documents/tests/viewobjects_testing.h"
#include "datamgr/documents/viewrecord.h"
#include "datamgr/documents/viewwindowhost.h"
#include "testing/outsidetools.h"
#include "user.h"
#include "utils/resource_ids.h"

#ifndef VELQ_DBF_FIXTURES
#define VELQ_DBF_FIXTURES ""
#endif

namespace {

using docfiletest::DocFileTest;
namespace fs = std::filesystem;

// Hands out dummy window handles and remembers what was asked of them.
class TestHost : public ViewWindowHost {
 public:
  HWND CreateViewWindow(BOOL, DocumentData*) override {
    ++made;
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x1000 + made));
  }
  void BindView(HWND, HANDLE view) override {
    bound = GetCurrentDocumentData();
    boundView = view;
  }
  void DocumentOpened(HWND) override {}
  void ActivateView(HWND) override { ++activated; }
  void DiscardViewWindow(HWND) override { ++discarded; }
  void RunDocumentMacro(HWND, LPCSTR name) override { macros.push_back(name); }
  BOOL DesignMayChange(HWND) override { return TRUE; }
  HWND FindWindowOfSameFile(LPCSTR) override { return nullptr; }
  // Each kind asked for, and whether the document was flagged as being read then; the form is a
  // handle of the test's own.
  HANDLE MakeDefaultView(HWND, WORD kind) override {
    const DocumentData* d = GetCurrentDocumentData();
    defaultViews.push_back({kind, d && (d->flags & kDocBeingRead) != 0});
    return kind == kViewForm ? kFormView : nullptr;
  }
  static inline const HANDLE kFormView = reinterpret_cast<HANDLE>(std::uintptr_t{0x5F0});
  int made = 0;
  int activated = 0;
  int discarded = 0;
  DocumentData* bound = nullptr;
  HANDLE boundView = nullptr;
  std::vector<std::pair<WORD, bool>> defaultViews;
  std::vector<std::string> macros;
};

// The name the Open dialog stand-in chooses when the replace question is answered Yes.
std::string g_chosen;

int ChooseFile(int, DatabaseType*, DWORD, OpenRequest* request, ServerConnection**, TextFormatOptions*) {
  if (g_chosen.empty()) return 0;
  return docopen::ResolveAndOpenFile(g_chosen.c_str(), 1, nullptr, nullptr, request, 0) == kOpenedFile;
}

class OpenDocumentTest : public DocFileTest {
 protected:
  void SetUp() override {
    DocFileTest::SetUp();
    SetViewWindowHost(&host_);
    SetOpenDialogRunner(&ChooseFile);
    g_chosen.clear();
  }
  void TearDown() override {
    SetOpenDialogRunner(nullptr);
    SetViewWindowHost(nullptr);
    DocFileTest::TearDown();
  }

  // Resolves and opens the name as the command line does, then opens it as a document.
  HWND OpenByName(const std::string& name, int typeNumber) {
    OpenRequest request{};
    int status = docopen::ResolveAndOpenFile(name.c_str(), typeNumber, nullptr, nullptr, &request,
                                             kResolveDocumentShare);
    if (status != kOpenedFile) return nullptr;
    return docopen::OpenDocumentFile(1, 1, 0, &request, nullptr);
  }

  // Saves a document over two tables, then frees it.
  std::string SaveTwoTableDocument(const std::string& name, BYTE aliasGroup = 0) {
    std::string vlq = Path(name);
    DocumentData* d = MakeDocument(vlq, 2);
    if (!d) return vlq;
    d->tables[0].tableFlags = static_cast<WORD>(aliasGroup << 8);
    d->tables[1].tableFlags = static_cast<WORD>(aliasGroup << 8);
    EXPECT_EQ(Save(), 0);
    FreeDocumentData(d, TRUE);
    SetCurrentDocument(nullptr);
    return vlq;
  }

  TestHost host_;
};

TEST_F(OpenDocumentTest, NamesResolveToTheirAnswers) {
  MakeDbf("HERE.DBF", 2);
  ASSERT_EQ(DosSetCurrentDirectory(root_.c_str()), 0u);
  struct Case {
    std::string name;
    int typeNumber;
    int status;
  } cases[] = {
      {Path("nothere.vlq"), 0, kFileNotFound},
      {Path("NOTHERE.DBF"), 1, kFileNotFound},
      {Path("nodir/deeper/x.vlq"), 0, 3},
      {Path("HERE.DBF"), 1, kOpenedFile},
      {"HERE.DBF", 1, kOpenedFile},  // joined to the current directory
      // Longer than the system opens: not found, rather than some other file under a cut name.
      {Path(std::string(5000, 'x') + ".vlq"), 0, kFileNotFound},
      {Path(std::string(5000, 'x') + ".DBF"), 1, kFileNotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenRequest request{};
    EXPECT_EQ(docopen::ResolveAndOpenFile(c.name.c_str(), c.typeNumber, nullptr, nullptr, &request, 0),
              c.status);
    if (c.status == kOpenedFile) {
      EXPECT_NE(request.openTable, nullptr);
      EXPECT_EQ(request.typeIndex, c.typeNumber - 1);
      std::string resolved;
      ASSERT_EQ(ResolveDosPath(request.fileName, &resolved), 0u);
      EXPECT_TRUE(fs::equivalent(resolved, Path("HERE.DBF")));
    } else {
      EXPECT_EQ(request.openTable, nullptr);
    }
    docopen::CloseTableFile(&request);
  }
  EXPECT_TRUE(Shown().empty());
}

// The record count python3-dbfread reports for the table.
long DbfreadCount(const std::string& path) {
  const std::string out = dbftest::RunCommand(
      "/usr/bin/python3 -c \"import dbfread; print(len(dbfread.DBF('" + path + "', load=True).records))\"");
  return std::strtol(out.c_str(), nullptr, 10);
}

TEST_F(OpenDocumentTest, ADatabaseFileOpensAsAnUntitledDocumentOfThatTable) {
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbfread"), "python3-dbfread is not installed");
  const fs::path fixtures = VELQ_DBF_FIXTURES;
  ASSERT_TRUE(fs::exists(fixtures / "PYDB3.DBF")) << fixtures;
  struct Case {
    const char* fixture;
    const char* memo;
    const char* name;
  } cases[] = {{"PYDB3.DBF", "PYDB3.DBT", "ORDERS"},
               {"PYFOX.DBF", "PYFOX.FPT", "ITEMS"},
               {"GDALPTS.DBF", nullptr, "POINTS"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    const std::string table = Path(std::string(c.name) + ".DBF");
    fs::copy_file(fixtures / c.fixture, table);
    if (c.memo)
      fs::copy_file(fixtures / c.memo, Path(std::string(c.name) + fs::path(c.memo).extension().string()));
    host_ = TestHost{};
    HWND window = OpenByName(table, 1);
    ASSERT_NE(window, nullptr);
    DocumentData* d = GetCurrentDocumentData();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(host_.bound, d);
    EXPECT_EQ(host_.made, 1);
    EXPECT_EQ(host_.activated, 1);
    EXPECT_STREQ(d->path, Path(std::string(c.name) + ".VLQ").c_str());
    ASSERT_EQ(d->tableCount, 1);
    const TableDescriptor& t = d->tables[0];
    EXPECT_NE(t.openTable, nullptr);
    EXPECT_STREQ(t.name, c.name);
    EXPECT_GT(t.fieldCount, 0);
    EXPECT_EQ(t.recordCount, DbfreadCount(table));
    EXPECT_TRUE(Shown().empty());
    FreeDocumentData(d, TRUE);
    SetCurrentDocument(nullptr);
  }
}

// Opening is no change of the user's: a moved document that finds its tables beside it holds their
// new places, and closing it asks nothing (it used to be marked changed, so exit asked to save).
TEST_F(OpenDocumentTest, ADocumentMovedWithItsTablesOpensSilentlyAndUnchangedRatherThanMarkedModified) {
  const std::string vlq = SaveTwoTableDocument("MOVED.VLQ");
  const fs::path there = root_ / "there";
  fs::create_directories(there);
  for (const char* name : {"MOVED.VLQ", "T0.DBF", "T1.DBF"}) fs::rename(root_ / name, there / name);
  ASSERT_NE(OpenByName((there / "MOVED.VLQ").string(), 0), nullptr);
  DocumentData* d = GetCurrentDocumentData();
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(d->modified, 0);
  EXPECT_TRUE(host_.defaultViews.empty()) << "a document brings its own views";
  for (WORD i = 0; i < 2; ++i) {
    EXPECT_NE(d->tables[i].openTable, nullptr);
    EXPECT_EQ(fs::path(GetTableFileName(&d->tables[i])).parent_path(), there);
    EXPECT_EQ(d->tables[i].recordCount, 3 + i);
  }
}

// A document moved with its tables into a folder whose paths run past the stored form's 143
// characters still finds them there: a long path is never cut to a name that does not exist.
TEST_F(OpenDocumentTest, ADocumentMovedIntoALongFolderFindsItsTablesThere) {
  const std::string vlq = SaveTwoTableDocument("LONG.VLQ");
  for (std::size_t length : {150u, 200u, 250u, 400u}) {
    fs::path there = root_;
    while (there.string().size() + 8 < length) there /= "deep-folder-name";
    there /= "end";
    SCOPED_TRACE(there.string().size());
    fs::create_directories(there);
    for (const char* name : {"LONG.VLQ", "T0.DBF", "T1.DBF"}) fs::rename(root_ / name, there / name);
    ASSERT_GT((there / "T0.DBF").string().size(), 144u);
    ResetShownMessages();
    ASSERT_NE(OpenByName((there / "LONG.VLQ").string(), 0), nullptr);
    DocumentData* d = GetCurrentDocumentData();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(Shown().empty());
    for (WORD i = 0; i < 2; ++i) {
      EXPECT_NE(d->tables[i].openTable, nullptr);
      EXPECT_EQ(fs::path(GetTableFileName(&d->tables[i])).parent_path(), there);
      EXPECT_EQ(d->tables[i].recordCount, 3 + i);
    }
    FreeDocumentData(d, TRUE);
    SetCurrentDocument(nullptr);
    for (const char* name : {"LONG.VLQ", "T0.DBF", "T1.DBF"}) fs::rename(there / name, root_ / name);
    fs::remove_all(root_ / "deep-folder-name");
  }
}

TEST_F(OpenDocumentTest, AGoneTableAsksAndNoLeavesNothingBehind) {
  const std::string vlq = SaveTwoTableDocument("GONE.VLQ");
  fs::remove(Path("T1.DBF"));
  ShowMessageAnswer(kAnswerNo);
  EXPECT_EQ(OpenByName(vlq, 0), nullptr);
  EXPECT_EQ(Shown(), std::vector<UINT>{IDS_ERR_REPLACE_DATABASE});
  EXPECT_EQ(GetCurrentDocumentData(), nullptr);
  EXPECT_EQ(host_.made, 1);
  EXPECT_EQ(host_.discarded, 1);
  EXPECT_TRUE(host_.macros.empty());
}

TEST_F(OpenDocumentTest, YesWithAnotherFileRebindsEveryTableOfTheAliasGroup) {
  const std::string vlq = SaveTwoTableDocument("ALIAS.VLQ", 3);
  fs::remove(Path("T0.DBF"));
  fs::remove(Path("T1.DBF"));
  g_chosen = MakeDbf("OTHER.DBF", 5);
  ShowMessageAnswer(kAnswerYes);
  ASSERT_NE(OpenByName(vlq, 0), nullptr);
  EXPECT_EQ(Shown(), std::vector<UINT>{IDS_ERR_REPLACE_DATABASE});
  DocumentData* d = GetCurrentDocumentData();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->modified, 1);
  for (WORD i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    std::string resolved;
    ASSERT_EQ(ResolveDosPath(GetTableFileName(&d->tables[i]), &resolved), 0u);
    EXPECT_TRUE(fs::equivalent(resolved, g_chosen));
    EXPECT_NE(d->tables[i].openTable, nullptr);
    EXPECT_EQ(d->tables[i].recordCount, 5);
  }
  EXPECT_STRNE(d->tables[0].name, d->tables[1].name);
}

TEST_F(OpenDocumentTest, ADamagedDocumentGivesTheReadersOneMessageAndNoWindow) {
  const std::string good = SaveTwoTableDocument("GOOD.VLQ");
  std::string bytes;
  {
    std::ifstream in(good, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  struct Case {
    const char* name;
    std::string content;
  } cases[] = {
      {"NOISE.VLQ", std::string(700, '\x5a')},
      {"HALF.VLQ", bytes.substr(0, bytes.size() / 2)},
      {"EMPTY.VLQ", std::string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(Path(c.name), std::ios::binary) << c.content;
    ResetShownMessages();
    host_ = TestHost{};
    EXPECT_EQ(OpenByName(Path(c.name), 0), nullptr);
    EXPECT_EQ(GetShownMessageCount(), 1);
    EXPECT_EQ(GetCurrentDocumentData(), nullptr);
    EXPECT_EQ(host_.made, host_.discarded);
  }
}

// A real document (two tables, two views of objects) cut at every 97th byte, at each sector's
// edges, in its header and one byte short of its end: each cut is refused with exactly the damaged-
// document message, opens no window, and leaves every stored file (the cut one, the whole one and
// the tables) as it was; only a cut of the last sector's unused zeros leaves a whole document.
TEST_F(OpenDocumentTest, ACutDocumentIsRefusedAsDamagedWithOneMessageRatherThanAnInternalError) {
  RegisterObjectKind(viewtest::kTestKind, &viewtest::TestHandler);
  const std::string good = Path("WHOLE.VLQ");
  DocumentData* d = MakeDocument(good, 2);
  ASSERT_NE(d, nullptr);
  viewtest::MakeView(d, "Form 1", kViewForm, {{{1, 0, "first"}, {2, 0, std::string(700, 'y')}}});
  viewtest::MakeView(d, "Report 1", kViewReport, {{{1, 0, "r"}}, {}});
  ASSERT_EQ(Save(), 0);
  FreeDocumentData(d, TRUE);
  SetCurrentDocument(nullptr);
  const std::string whole = dbftest::ReadAll(good);
  const std::string tables = dbftest::ReadAll(Path("T0.DBF")) + dbftest::ReadAll(Path("T1.DBF"));
  std::vector<size_t> lengths = {1, 5, 8, 75, 76, 511, 513, whole.size() - 1};
  for (size_t n = 97; n < whole.size(); n += 97) lengths.push_back(n);
  for (size_t sector = 512; sector < whole.size(); sector += 512) {
    lengths.push_back(sector);
    lengths.push_back(sector - 1);
    lengths.push_back(sector + 1);
  }
  const std::string cut = Path("CUT.VLQ");
  for (size_t length : lengths) {
    SCOPED_TRACE(length);
    const std::string bytes = whole.substr(0, length);
    dbftest::WriteAll(cut, bytes);
    ResetShownMessages();
    host_ = TestHost{};
    const HWND window = OpenByName(cut, 0);
    // A cut that takes only the unused end of the last sector leaves every stream whole.
    if (window && whole.find_first_not_of('\0', length) == std::string::npos) {
      EXPECT_TRUE(Shown().empty());
      EXPECT_EQ(GetCurrentDocumentData()->viewCount, 2);
      FreeDocumentData(GetCurrentDocumentData(), TRUE);
      SetCurrentDocument(nullptr);
      continue;
    }
    EXPECT_EQ(window, nullptr);
    EXPECT_EQ(Shown(), std::vector<UINT>{IDS_ERR_DOCUMENT_READ});
    EXPECT_EQ(GetCurrentDocumentData(), nullptr);
    EXPECT_EQ(host_.made, host_.discarded);
    EXPECT_EQ(dbftest::ReadAll(cut), bytes);
  }
  EXPECT_EQ(dbftest::ReadAll(good), whole);
  EXPECT_EQ(dbftest::ReadAll(Path("T0.DBF")) + dbftest::ReadAll(Path("T1.DBF")), tables);
  RegisterObjectKind(viewtest::kTestKind, nullptr);
}

TEST_F(OpenDocumentTest, TheOpenMacroRunsUnlessShiftIsHeld) {
  const std::string vlq = SaveTwoTableDocument("MACRO.VLQ");
  ASSERT_NE(OpenByName(vlq, 0), nullptr);
  EXPECT_EQ(host_.macros, std::vector<std::string>{"Open"});
  FreeDocumentData(GetCurrentDocumentData(), TRUE);
  SetCurrentDocument(nullptr);

  host_ = TestHost{};
  BYTE keys[256] = {};
  keys[VK_SHIFT] = 0x80;
  ASSERT_TRUE(SetKeyboardState(keys));
  ASSERT_TRUE(GetKeyState(VK_SHIFT) & 0x8000);
  HWND window = OpenByName(vlq, 0);
  keys[VK_SHIFT] = 0;
  SetKeyboardState(keys);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(host_.macros.empty());
}

}  // namespace

namespace {

int g_reconciled = 0;
int FailReconcile(DocumentData*) {
  ++g_reconciled;
  return 0;
}

TEST_F(OpenDocumentTest, AFailedReconcileFailsTheOpen) {
  const std::string vlq = SaveTwoTableDocument("RECONCILE.VLQ");
  const DocumentFieldWork work{&FailReconcile, nullptr, nullptr};
  SetDocumentFieldWork(&work);
  g_reconciled = 0;
  EXPECT_EQ(OpenByName(vlq, 0), nullptr);
  SetDocumentFieldWork(nullptr);
  EXPECT_EQ(g_reconciled, 1);
  EXPECT_EQ(GetCurrentDocumentData(), nullptr);
  EXPECT_EQ(host_.discarded, 1);
  EXPECT_TRUE(host_.macros.empty());
}

// The tables whose fields the open had ordered, in turn.
std::vector<WORD> g_ordered;
int RecordOrdering(DocumentData*, WORD table) {
  g_ordered.push_back(table);
  return 1;
}

TEST_F(OpenDocumentTest, ADatabaseFilesDocumentHasOneEmptyOldRecordOrderedFieldsAndDefaultViews) {
  MakeDbf("ONE.DBF", 3);
  const DocumentFieldWork work{nullptr, nullptr, &RecordOrdering};
  SetDocumentFieldWork(&work);
  g_ordered.clear();
  HWND window = OpenByName(Path("ONE.DBF"), 1);
  SetDocumentFieldWork(nullptr);
  ASSERT_NE(window, nullptr);
  DocumentData* d = GetCurrentDocumentData();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(g_ordered, std::vector<WORD>{1});
  // A form, then a worksheet, made while the document is flagged as being read; the form is shown.
  const std::vector<std::pair<WORD, bool>> kinds = {{kViewForm, true}, {kViewWorksheet, true}};
  EXPECT_EQ(host_.defaultViews, kinds);
  EXPECT_EQ(host_.boundView, TestHost::kFormView);
  EXPECT_EQ(d->flags & kDocBeingRead, 0);
  EXPECT_EQ(d->modified, 1) << "its default views are not saved yet";
  WORD count = 0;
  const OldMacroRecord* records = LockOldMacros(d, &count);
  ASSERT_NE(records, nullptr);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(records[0].fixed[14], 0) << "the record has no name";
  UnlockOldMacros(d);
  FreeDocumentData(d, TRUE);
  SetCurrentDocument(nullptr);
}

TEST_F(OpenDocumentTest, FieldsSavedMarkedCollectedOpenUnmarked) {
  const std::string vlq = Path("MARKED.VLQ");
  DocumentData* made = MakeDocument(vlq, 1);
  ASSERT_NE(made, nullptr);
  ASSERT_GT(made->tables[0].fieldCount, 1);
  made->tables[0].fields[1].options |= kOptionCollectMark;
  ASSERT_EQ(Save(), 0);
  FreeDocumentData(made, TRUE);
  SetCurrentDocument(nullptr);
  ASSERT_NE(OpenByName(vlq, 0), nullptr);
  DocumentData* d = GetCurrentDocumentData();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(IsFieldCollectMarked(d, 2, 1), 0);
  FreeDocumentData(d, TRUE);
  SetCurrentDocument(nullptr);
}

// The documents whose OLE object was told they were opened.
class NotedParts : public BasicDocumentParts {
 public:
  void NotifyOleDocSaved(DocumentData* document) override { noted.push_back(document); }
  std::vector<DocumentData*> noted;
};

TEST_F(OpenDocumentTest, AReadDocumentsOleObjectIsToldItOpened) {
  const std::string vlq = SaveTwoTableDocument("TOLD.VLQ");
  MakeDbf("TABLE.DBF", 2);
  NotedParts parts;
  DocumentParts* old = SetDocumentParts(&parts);
  ASSERT_NE(OpenByName(vlq, 0), nullptr);
  DocumentData* read = GetCurrentDocumentData();
  ASSERT_NE(OpenByName(Path("TABLE.DBF"), 1), nullptr);
  DocumentData* made = GetCurrentDocumentData();
  SetDocumentParts(old);
  EXPECT_EQ(parts.noted, std::vector<DocumentData*>{read}) << "a new document has no OLE object to tell";
  for (DocumentData* d : {read, made}) FreeDocumentData(d, TRUE);
  SetCurrentDocument(nullptr);
}

TEST_F(OpenDocumentTest, AViewFileGivenATableShowsItsOwnFirstView) {
  MakeDbf("VIEWED.DBF", 2);
  DocumentData* given = NewDocumentData(Path("VIEWS.VLQ").c_str(), 0);
  ASSERT_NE(given, nullptr);
  given->flags |= kDocViewFile;
  HANDLE view = NewViewRecord();
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(AddDocumentWindow(given, view), 0);
  OpenRequest request{};
  ASSERT_EQ(docopen::ResolveAndOpenFile(Path("VIEWED.DBF").c_str(), 1, nullptr, nullptr, &request, 0),
            kOpenedFile);
  ASSERT_NE(docopen::OpenDocumentFile(1, 0, 0, &request, given), nullptr);
  EXPECT_EQ(GetCurrentDocumentData(), given);
  EXPECT_EQ(given->tableCount, 1);
  EXPECT_EQ(host_.boundView, view);
  EXPECT_TRUE(host_.defaultViews.empty());
  FreeDocumentData(given, TRUE);
  SetCurrentDocument(nullptr);
}

}  // namespace
