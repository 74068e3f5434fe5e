// A new database's first table: its fields from the Field Definition dialog (a stand-in here) or a
// template, the file created, and an existing file of that name kept until the new one replaces it.
#include "datamgr/fields/newdatabase.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "datamgr/builtin/tests/tablework_fixture.h"
#include "datamgr/documents/docsave_ids.h"
#include "datamgr/documents/documents.h"
#include "datamgr/documents/tests/enginehome.h"
#include "datamgr/documents/tests/holdelsewhere.h"
#include "datamgr/documents/viewwindowhost.h"
#include "datamgr/fields/databasetemplates.h"
#include "datamgr/fields/fielddefinitions.h"
#include "datamgr/fields/tests/fieldstest.h"
#include "datamgr/fields/tests/tablecreation_fixture.h"
#include "kernel.h"
#include "kernel/filefault.h"
#include "testing/outsidetools.h"
#include "utils/message.h"

namespace {

using NewField = creationtest::Field;

// What the dialog stand-in does on each run, in turn: the fields it defines, or Cancel when a run
// has no entry left; an OK with no fields is an empty list.
std::vector<std::vector<NewField>> g_runs;
int g_dialogRuns = 0;

int DefineFields(DocumentData* d, WORD tableId) {
  const size_t run = static_cast<size_t>(g_dialogRuns++);
  if (run >= g_runs.size()) return 0;
  // Each run starts from the fields as the dialog found them, as a user correcting them would.
  if (!InitFieldArray(d, tableId)) return 0;
  for (const NewField& f : g_runs[run]) {
    FieldDescriptor field{};
    field.type = f.type;
    field.length = f.length;
    field.decimals = f.decimals;
    field.valueSize = FieldValueSize(f.type, f.length);
    std::snprintf(field.name, sizeof field.name, "%s", f.name);
    if (AddFieldToTable(&field, d, tableId) == 0) return 0;
  }
  return 1;
}

const std::vector<NewField> kNewFields = {{1, 12, 0, "TITLE"}, {0, 6, 1, "PRICE"}};
const char kNewFieldsRead[] = "TITLE:C12.0 PRICE:N8.1\n";

class NewDatabase : public fieldtest::FieldsTest {
 protected:
  void SetUp() override {
    FieldsTest::SetUp();
    ASSERT_TRUE(folder_.Create());
    previous_ = SetNewTableFieldsRunner(DefineFields);
    g_runs.clear();
    g_dialogRuns = 0;
    ResetShownMessages();
  }
  void TearDown() override {
    SetFileFault(0, false);
    SetNewTableFieldsRunner(previous_);
    if (doc_->tableCount > 0) creationtest::CloseCreatedTable(&doc_->tables[0]);
    FieldsTest::TearDown();
    folder_.Remove();
  }
  std::string Path(const std::string& name) const { return (folder_.root / name).string(); }
  OpenRequest Request(const std::string& path) const {
    OpenRequest r{};
    r.typeIndex = 0;
    lstrcpyn(r.fileName, path.c_str(), sizeof r.fileName);
    return r;
  }
  SHORT Create(const std::string& path, const DatabaseTemplate* entry = nullptr) {
    OpenRequest request = Request(path);
    return CreateNewDatabase(doc_, 1, &request, nullptr, entry);
  }
  // Every file of the folder with its bytes: no work file may be left beside the table either.
  std::string Snapshot() const {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(folder_.root))
      if (e.is_regular_file()) files[e.path().filename().string()] = dbftest::ReadAll(e.path().string());
    std::string all;
    for (const auto& [name, bytes] : files) {
      all += name;
      all += ':';
      all += std::to_string(bytes.size());
      all += ':';
      all += bytes;
      all += '\n';
    }
    return all;
  }
  // A table of another layout standing where the new one is to go; the folder's snapshot.
  std::string Existing(const std::string& path) {
    OpenRequest request = Request(path);
    g_runs = {{{1, 30, 0, "OLDNAME"}}};
    EXPECT_EQ(CreateNewDatabase(doc_, 1, &request, nullptr, nullptr), 0);
    creationtest::CloseCreatedTable(&doc_->tables[0]);
    g_runs.clear();
    g_dialogRuns = 0;
    ResetShownMessages();
    return Snapshot();
  }

  ProgramFolder folder_;
  NewTableFieldsRunner previous_ = nullptr;
};

TEST_F(NewDatabase, ACancelledOrEmptyDefinitionLeavesNoFile) {
  const struct {
    const char* what;
    std::vector<std::vector<NewField>> runs;
  } cases[] = {{"cancelled", {}}, {"no fields", {{}}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    g_runs = c.runs;
    g_dialogRuns = 0;
    EXPECT_EQ(Create(Path("BLANK.DBF")), -1);
    EXPECT_EQ(g_dialogRuns, 1);
    EXPECT_EQ(creationtest::FindFileNoCase(folder_.root, "BLANK.DBF"), "");
    EXPECT_EQ(doc_->tables[0].openTable, nullptr);
    EXPECT_EQ(doc_->tables[0].fieldCount, 0);
    EXPECT_EQ(GetShownMessageCount(), 0);
  }
  OpenRequest unnamed{};
  EXPECT_EQ(CreateNewDatabase(doc_, 1, &unnamed, nullptr, nullptr), -1);
  EXPECT_EQ(g_dialogRuns, 1);
}

TEST_F(NewDatabase, DefinedFieldsMakeAFileOtherReadersRead) {
  g_runs = {kNewFields};
  const std::string path = Path("BOOKS.DBF");
  ASSERT_EQ(Create(path), 0);
  const TableDescriptor& t = doc_->tables[0];
  EXPECT_NE(t.openTable, nullptr);
  EXPECT_STREQ(t.name, "BOOKS");
  EXPECT_EQ(t.tableId, 1);
  creationtest::CloseCreatedTable(&doc_->tables[0]);
  VELQ_REQUIRE_TOOL(tablework::HaveDbfModules(), "python3-dbfread is not installed");
  EXPECT_EQ(tablework::FieldsWithDbfread(path), kNewFieldsRead);
}

// A definition the file refuses (a record longer than a dBASE record may be) is defined again.
TEST_F(NewDatabase, ARefusedDefinitionIsAskedForAgain) {
  std::vector<NewField> tooLong;
  static const char* const kNames[] = {"A1",  "A2",  "A3",  "A4",  "A5",  "A6",  "A7",  "A8",  "A9",
                                       "A10", "A11", "A12", "A13", "A14", "A15", "A16", "A17", "A18"};
  for (const char* name : kNames) tooLong.push_back({1, 254, 0, name});
  g_runs = {tooLong, kNewFields};
  const std::string path = Path("AGAIN.DBF");
  ASSERT_EQ(Create(path), 0);
  EXPECT_EQ(g_dialogRuns, 2);
  EXPECT_EQ(creationtest::FieldNames(doc_->tables[0]), "TITLE PRICE ");
}

// The old file stays until the new table stands in its place: after a cancel, after a creation
// that fails part way, and only a whole new table replaces it.
TEST_F(NewDatabase, AnExistingFileIsKeptUntilTheNewTableReplacesIt) {
  const std::string path = Path("KEEP.DBF");
  const std::string before = Existing(path);
  ASSERT_FALSE(before.empty());

  g_runs = {};
  EXPECT_EQ(Create(path), -1);
  EXPECT_EQ(Snapshot(), before);

  // A failure at each write in turn, until the creation gets through.
  SHORT status = -1;
  long n = 1;
  for (; n < 200 && status != 0; ++n) {
    SCOPED_TRACE(n);
    g_runs = {kNewFields};
    g_dialogRuns = 0;
    SetFileFault(n, true);
    status = Create(path);
    SetFileFault(0, false);
    creationtest::CloseCreatedTable(&doc_->tables[0]);
    if (status != 0) {
      EXPECT_EQ(Snapshot(), before);
    }
  }
  ASSERT_EQ(status, 0);
  EXPECT_GT(n, 2);
  EXPECT_NE(Snapshot(), before);
  VELQ_REQUIRE_TOOL(tablework::HaveDbfModules(), "python3-dbfread is not installed");
  EXPECT_EQ(tablework::FieldsWithDbfread(path), kNewFieldsRead);
}

// Someone else has the file open: refused with the program's message before the dialog is shown.
TEST_F(NewDatabase, AFileAnotherHoldsIsRefusedBeforeAnythingIsAsked) {
  const std::string path = Path("HELD.DBF");
  const std::string before = Existing(path);
  const pid_t child = holdtest::HoldElsewhere(
      [&path] { return _lopen(path.c_str(), OF_READ | OF_SHARE_DENY_WRITE) != HFILE_ERROR; });
  ASSERT_NE(child, 0);
  g_runs = {kNewFields};
  // The request holds the file open itself, as the dialog's check leaves it.
  OpenRequest request = Request(path);
  request.fileHandle = _lopen(path.c_str(), OF_READ | OF_SHARE_DENY_NONE);
  const SHORT status = CreateNewDatabase(doc_, 1, &request, nullptr, nullptr);
  holdtest::EndHolding(child);
  EXPECT_NE(status, 0);
  EXPECT_EQ(request.fileHandle, 0);
  EXPECT_EQ(g_dialogRuns, 0);
  EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{IDS_ERR_CANNOT_DELETE_IN_USE});
  EXPECT_EQ(Snapshot(), before);
}

// A template with fields makes the file at once; "Blank Database" has none and asks for them.
TEST_F(NewDatabase, ATemplatesFieldsMakeTheFileWithoutTheDialog) {
  HGLOBAL resource = nullptr;
  DatabaseTemplate* list = nullptr;
  ASSERT_EQ(LoadDatabaseTemplates(&resource, &list), 1);
  ASSERT_NE(list, nullptr);
  ASSERT_NE(list->next, nullptr);
  EXPECT_STREQ(list->name, "Blank Database");
  EXPECT_EQ(Create(Path("BLANK.DBF"), list), -1);
  EXPECT_EQ(g_dialogRuns, 1);
  EXPECT_EQ(creationtest::FindFileNoCase(folder_.root, "BLANK.DBF"), "");

  g_dialogRuns = 0;
  const std::string path = Path("ACCOUNTS.DBF");
  EXPECT_EQ(Create(path, list->next), 0);
  EXPECT_EQ(g_dialogRuns, 0);
  EXPECT_NE(doc_->tables[0].openTable, nullptr);
  EXPECT_EQ(creationtest::FieldNames(doc_->tables[0]),
            "Account Number Account Name Account Type Opening Balance Opened Active Notes ");
  FreeDatabaseTemplates(&resource, &list);
  creationtest::CloseCreatedTable(&doc_->tables[0]);
  VELQ_REQUIRE_TOOL(tablework::HaveDbfModules(), "python3-dbfread is not installed");
  EXPECT_EQ(tablework::Python("import dbfread\nprint(' '.join(dbfread.DBF('" + path + "').field_names))\n"),
            "ACCOUNT_NU ACCOUNT_NA ACCOUNT_TY OPENING_BA OPENED ACTIVE NOTES\n");
}

class RecordingHost : public ViewWindowHost {
 public:
  HWND CreateViewWindow(BOOL mdiChild, DocumentData* document) override {
    ++made;
    child = mdiChild;
    held = document;
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x2000 + made));
  }
  void BindView(HWND, HANDLE) override {}
  void DocumentOpened(HWND) override { ++opened; }
  void ActivateView(HWND) override {}
  void DiscardViewWindow(HWND) override {}
  void RunDocumentMacro(HWND, LPCSTR) override {}
  BOOL DesignMayChange(HWND) override { return TRUE; }
  HWND FindWindowOfSameFile(LPCSTR) override { return nullptr; }
  int made = 0;
  int opened = 0;
  BOOL child = FALSE;
  DocumentData* held = nullptr;
};

// The document and its window are made only around a whole table: a cancelled definition leaves
// neither, and the current document as it was.
TEST_F(NewDatabase, ADocumentIsMadeOnlyAroundANewTable) {
  RecordingHost host;
  ViewWindowHost* before = SetViewWindowHost(&host);
  const std::string path = Path("SHOP.DBF");
  const std::string documentPath = Path("SHOP.VLQ");
  OpenRequest request = Request(path);
  EXPECT_EQ(CreateDocumentForNewDatabase(documentPath.c_str(), &request, nullptr, TRUE, nullptr), nullptr);
  EXPECT_EQ(host.made, 0);
  EXPECT_EQ(GetCurrentDocumentData(), doc_);
  EXPECT_EQ(creationtest::FindFileNoCase(folder_.root, "SHOP.DBF"), "");

  g_runs = {kNewFields};
  g_dialogRuns = 0;
  request = Request(path);
  HWND window = CreateDocumentForNewDatabase(documentPath.c_str(), &request, nullptr, TRUE, nullptr);
  SetViewWindowHost(before);
  ASSERT_NE(window, nullptr);
  DocumentData* made = host.held;
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(GetCurrentDocumentData(), made);
  EXPECT_EQ(host.made, 1);
  EXPECT_EQ(host.opened, 1);
  EXPECT_TRUE(host.child);
  EXPECT_STREQ(made->path, documentPath.c_str());
  EXPECT_TRUE(made->modified);
  EXPECT_EQ(made->saved, 0);
  EXPECT_EQ(made->flags & kDocBeingRead, 0);
  ASSERT_EQ(made->tableCount, 1);
  EXPECT_NE(made->tables[0].openTable, nullptr);
  EXPECT_EQ(creationtest::FieldNames(made->tables[0]), "TITLE PRICE ");
  // Untitled: nothing is written until the first save.
  EXPECT_FALSE(std::filesystem::exists(documentPath));
  FreeDocumentData(made, TRUE);
  SetCurrentDocument(doc_);
}

}  // namespace
