// Table-copy mode over a main table of a SQLite file reached through dbodbc.so and unixODBC (the
// ODBC driver calls no table local): the local mode gives the view a scratch dBASE table of its own
// in TEMP, which python3-dbfread reads with the rows the sqlite3 client gives; the live mode deletes
// it with its memo file; a second local mode answers 0; two views of the document each keep their
// own copy with the rows of their own time, and so do two programs; a document written during the
// copy names its live table; a failed copy leaves the live tables, the row marks and TEMP as they
// were; the preview on a real screen shows the copy's records.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "datamgr/documents/docfile.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/documentparts.h"
#include "datamgr/documents/viewwindowhost.h"
#include "datamgr/engine/connections.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/engine/driver.h"
#include "datamgr/records/recordset.h"
#include "datamgr/records/viewstate.h"
#include "drivers/dbodbc/tests/odbc_fixture.h"
#include "testing/outsidetools.h"
#include "winmgr/views/recordcommits.h"
#include "winmgr/views/tablecopymode.h"
#include "winmgr/views/tests/browsing_testing.h"
#include "winmgr/views/viewclose.h"

namespace {

using namespace browsingtest;

constexpr const char* kSqliteDriver = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";

// The rows the server holds at first: a text, a fraction, a negative number, an empty value and
// a long text (a memo on both sides).
constexpr const char* kCustomers =
    "CREATE TABLE CUSTOMER (id INTEGER PRIMARY KEY, name VARCHAR(20), amount NUMERIC(10,2), "
    "grp INTEGER, note TEXT);\n"
    "INSERT INTO CUSTOMER VALUES (1, 'Ann', 12.5, 1, 'first note'), (2, 'Bob', NULL, 2, NULL), "
    "(3, 'Cyd', -3.25, 2, 'third');\n";
constexpr const char* kCustomerRows = "SELECT id, name, amount, grp, note FROM CUSTOMER ORDER BY id;\n";

// The sqlite3 client on the database, its script and output in a folder.
class LiteClient : public OdbcSource {
 public:
  LiteClient(std::filesystem::path folder, std::string database)
      : folder_(std::move(folder)), database_(std::move(database)) {}
  std::string DataSourceName() const override { return "lite"; }
  std::string Client(const std::string& sql) override {
    return RunClientScript(folder_, "sqlite3 -batch " + ShellQuoted(database_), sql);
  }

 private:
  std::filesystem::path folder_;
  std::string database_;
};

// What a program the test starts is told: the database and TEMP to share, and the folder where it
// says it holds its copy and waits to be told to leave it.
constexpr const char* kDatabaseVariable = "VELQ_TABLECOPY_DATABASE";
constexpr const char* kTempVariable = "VELQ_TABLECOPY_TEMP";
constexpr const char* kSignalVariable = "VELQ_TABLECOPY_SIGNALS";

class ServerTableCopy : public BrowsingWindow {
 protected:
  void SetUp() override {
    VELQ_REQUIRE_TOOL(HaveProgram("sqlite3") && std::filesystem::exists(kSqliteDriver),
                      "sqlite3 or libsqliteodbc missing");
    VELQ_REQUIRE_TOOL(HaveDbfread(), "python3-dbfread");
    VELQ_REQUIRE_TOOL(std::string(VELQ_DBODBC_MODULE).size() > 0, "unixODBC (dbodbc.so is not built)");
    KeepOdbcLibrariesLoaded();
    char pattern[] = "/tmp/velq-tcopy-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    // A program the test started works on the database and TEMP of the one that started it.
    const char* sharedTemp = std::getenv(kTempVariable);
    temp_ = sharedTemp != nullptr ? std::filesystem::path(sharedTemp) : root_ / "temp";
    std::filesystem::create_directories(temp_);
    std::filesystem::create_directories(root_ / "bin");
    std::filesystem::copy_file(VELQ_DBODBC_MODULE, root_ / "bin" / "dbodbc.so");
    if (sharedTemp == nullptr) std::filesystem::remove(Database());
    std::ofstream(Config() / "odbcinst.ini") << "[SQLite3]\nDriver=" << kSqliteDriver << "\n";
    std::ofstream(Config() / "odbc.ini") << "[lite]\nDriver=SQLite3\nDatabase=" << Database() << "\n";
    setenv("ODBCSYSINI", Config().c_str(), 1);
    setenv("ODBCINI", (Config() / "odbc.ini").c_str(), 1);
    setenv("TEMP", temp_.c_str(), 1);
    SetDriverDirectoryForTests((root_ / "bin").c_str());
    if (sharedTemp == nullptr) Sqlite(kCustomers);
    BrowsingWindow::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(OpenPeopleAs("CUSTOMER.DBF", 2));
    SetCurrentView(child_);
    state_ = GetCurrentViewState();
    ASSERT_NE(state_, nullptr);
    ASSERT_TRUE(BindToServer());
  }
  void TearDown() override {
    BrowsingWindow::TearDown();
    FreeConnectionList();
    SetDriverDirectoryForTests(nullptr);
    unsetenv("TEMP");
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  static const std::filesystem::path& Config() { return OdbcConfigFolder(); }
  static void TearDownTestSuite() { RemoveOdbcConfigFolder(); }
  static std::string Database() {
    const char* shared = std::getenv(kDatabaseVariable);
    return shared != nullptr ? std::string(shared) : (Config() / "data.db").string();
  }
  // SQL run by the sqlite3 client; its output.
  std::string Sqlite(const std::string& sql) { return LiteClient(root_, Database()).Client(sql); }

  // The window's main table becomes the server's CUSTOMER, reached through a login to "lite".
  bool BindToServer() {
    DocumentData* d = Document();
    WORD odbc = 0;
    ServerConnection* login = nullptr;
    if (!FindDatabaseType(&odbc, kOdbcTypeCode, 0) ||
        OpenServerConnection(MAKELONG(kOdbcTypeCode, 0), "lite", "", 0, "", &login) != 0)
      return false;
    TableDescriptor* t = &d->tables[kPeople - 1];
    CallCloseTable(t->openTable);
    t->openTable = nullptr;
    t->typeIndex = odbc;
    GetDatabaseTypeId(&t->typeId, odbc);
    AcquireConnection(login);
    t->connection = login;
    BYTE options[12] = {};
    DWORD count = 0;
    if (SetTableFileName(d, t, "CUSTOMER") != 0 ||
        OpenTableThroughDriver(odbc, login->handle, "CUSTOMER", &t->openTable, options) != 0 ||
        !LoadTableFields(t, TRUE) || !LayoutTableRecord(t) || !LayoutRecordSlices() ||
        GetTableRecordCount(t->openTable, &count, 0) != 0)
      return false;
    t->recordCount = static_cast<LONG>(count);
    live_ = t->openTable;
    ResetRecordSet();
    d->modified = 0;
    return CallIsLocal(live_) == 0;
  }

  // The files in TEMP, by name.
  std::vector<std::string> TempFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(temp_))
      names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  // The scratch tables in TEMP (their .DBF files), full names.
  std::vector<std::string> ScratchTables() const {
    std::vector<std::string> tables;
    for (const std::string& name : TempFiles()) {
      std::string upper = name;
      for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (upper.starts_with("UNDK") && upper.ends_with(".DBF")) tables.push_back((temp_ / name).string());
    }
    return tables;
  }
  // The rows python3-dbfread reads from the table, in the form of the sqlite3 client's lines.
  std::string RowsOf(const std::string& table) { return ReadDbfWithDbfread(table, root_); }

 public:
  TableDescriptor& Main() { return Document()->tables[kPeople - 1]; }

 protected:
  bool InUse() const { return (state_->flagWord & kViewTableCopy) != 0; }

  // A second window of the document showing the same view.
  HWND SecondWindow() {
    ViewWindowHost* host = GetViewWindowHost();
    HANDLE view = state_->view;
    HWND window = host->CreateViewWindow(TRUE, Document());
    if (window != nullptr) host->BindView(window, view);
    return window;
  }

  std::filesystem::path root_;
  std::filesystem::path temp_;
  ViewState* state_ = nullptr;
  OpenTableHead* live_ = nullptr;
};

TEST_F(ServerTableCopy, TheLocalModeCopiesTheRowsIntoAScratchTableAndTheLiveModeDeletesIt) {
  const std::string expected = Sqlite(kCustomerRows);
  ASSERT_EQ(SetTableCopyMode(kTableCopyLocal), 1);
  EXPECT_TRUE(InUse());
  EXPECT_NE(state_->flagWord & kViewResortSet, 0);
  ASSERT_NE(state_->tableCopySave, nullptr);
  EXPECT_EQ(state_->tableCopySave->tables[kPeople - 1].openTable, live_) << "the live table is kept aside";
  ASSERT_NE(Main().openTable, nullptr);
  EXPECT_NE(Main().openTable, live_);
  EXPECT_GT(CallIsLocal(Main().openTable), 0);
  EXPECT_EQ(Main().recordCount, 3);
  const std::vector<std::string> tables = ScratchTables();
  ASSERT_EQ(tables.size(), 1u);
  ExpectSameLines(RowsOf(tables[0]), expected);
  EXPECT_GT(TempFiles().size(), 1u) << "the long texts are in a memo file beside the table";
  EXPECT_EQ(Document()->modified, 0) << "the copy is the view's, not a change of the document";

  EXPECT_EQ(SetTableCopyMode(kTableCopyLocal), 0) << "a copy is in use already";
  EXPECT_EQ(ScratchTables().size(), 1u);

  EXPECT_EQ(SetTableCopyMode(kTableCopyLive), 1);
  EXPECT_FALSE(InUse());
  EXPECT_EQ(state_->tableCopySave, nullptr);
  EXPECT_EQ(Main().openTable, live_);
  EXPECT_TRUE(TempFiles().empty()) << TempFiles().front();
  // The view reads the server's rows again.
  DWORD count = 0;
  ASSERT_EQ(GetTableRecordCount(Main().openTable, &count, 0), 0);
  EXPECT_EQ(count, 3u);
}

// The document's last window closing with the copy in use takes the copy with it.
TEST_F(ServerTableCopy, TheLastWindowClosingDeletesTheCopy) {
  ASSERT_EQ(SetTableCopyMode(kTableCopyLocal), 1);
  ASSERT_EQ(ScratchTables().size(), 1u);
  ShowMessageAnswer(kAnswerNo);
  ASSERT_EQ(CloseViewWindow(child_), 1);
  UserPumpUntilIdle();
  EXPECT_TRUE(TempFiles().empty()) << TempFiles().front();
}

// The copy is the view's: a document written while it is in use names the server's table, as
// python3-olefile reads the document's stream, and never the scratch table.
TEST_F(ServerTableCopy, ADocumentWrittenDuringTheCopyNamesItsLiveTable) {
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("olefile"), "python3-olefile");
  ASSERT_EQ(SetTableCopyMode(kTableCopyLocal), 1);
  const std::filesystem::path document = root_ / "SHOP.VQD";
  ASSERT_EQ(SetDocumentPath(Document(), document.c_str()), 0);
  ASSERT_EQ(WriteDocumentStorage(nullptr), 0);
  EXPECT_NE(Main().openTable, live_) << "the view still works on its copy";
  EXPECT_EQ(ScratchTables().size(), 1u);
  const std::string names = dbftest::RunCommand(
      "/usr/bin/python3 -c \"import olefile,sys\n"
      "data = olefile.OleFileIO(sys.argv[1]).openstream('DOCUMENT').read()\n"
      "print(b'UNDK' in data.upper(), b'CUSTOMER' in data)\" " +
      OdbcSource::ShellQuoted(document.string()));
  EXPECT_EQ(names, "False True\n");
  EXPECT_EQ(SetTableCopyMode(kTableCopyLive), 1);
  EXPECT_TRUE(TempFiles().empty());
}

TEST_F(ServerTableCopy, TwoViewsOfTheDocumentEachKeepTheirOwnCopyUntilTheyLeaveOrClose) {
  HWND second = SecondWindow();
  ASSERT_NE(second, nullptr);
  SetCurrentView(child_);
  const std::string before = Sqlite(kCustomerRows);
  ASSERT_EQ(SetTableCopyMode(kTableCopyLocal), 1);
  const std::string first = ScratchTables().at(0);
  Sqlite("INSERT INTO CUSTOMER VALUES (4, 'Dee', 7, 3, NULL);\n");
  const std::string after = Sqlite(kCustomerRows);

  SetCurrentView(second);
  ViewState* other = GetCurrentViewState();
  ASSERT_NE(other, state_);
  EXPECT_EQ(Main().openTable, live_) << "the second view works on the live tables";
  ASSERT_EQ(SetTableCopyMode(kTableCopyLocal), 1);
  std::vector<std::string> tables = ScratchTables();
  ASSERT_EQ(tables.size(), 2u);
  const std::string own = tables[0] == first ? tables[1] : tables[0];
  EXPECT_EQ(Main().recordCount, 4);
  ExpectSameLines(RowsOf(own), after);
  ExpectSameLines(RowsOf(first), before);

  // Each view finds its own copy as it becomes current.
  SetCurrentView(child_);
  EXPECT_EQ(Main().recordCount, 3);
  SetCurrentView(second);
  EXPECT_EQ(Main().recordCount, 4);

  // The second window goes, and its copy with it; the first keeps its own.
  ASSERT_EQ(CloseViewWindow(second), 1);
  UserPumpUntilIdle();
  tables = ScratchTables();
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(tables[0], first);
  SetCurrentView(child_);
  EXPECT_EQ(Main().recordCount, 3);
  EXPECT_EQ(LeaveTableCopyMode(), 1);
  EXPECT_EQ(Main().openTable, live_);
  EXPECT_TRUE(TempFiles().empty());
}

// A copy that cannot be made (no TEMP folder to make it in; a server table gone since it was opened,
// after the scratch table was made) answers 0 and leaves the view on its live tables, with its row
// marks, its record-set bits and TEMP as they were.
TEST_F(ServerTableCopy, AFailedCopyPutsEverythingBack) {
  struct Case {
    const char* what;
    bool temp;
    const char* sql;
  };
  const Case cases[] = {
      {"no TEMP folder", false, ""},
      {"the server table gone", true, "DROP TABLE CUSTOMER;\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.temp) setenv("TEMP", (root_ / "missing").c_str(), 1);
    if (c.sql[0] != 0) Sqlite(c.sql);
    TableDescriptor* tables = Document()->tables;
    void* marks = state_->markedRows;
    const WORD flags = state_->flagWord;
    EXPECT_EQ(SetTableCopyMode(kTableCopyLocal), 0);
    EXPECT_EQ(Document()->tables, tables);
    EXPECT_EQ(Main().openTable, live_);
    EXPECT_EQ(state_->markedRows, marks);
    EXPECT_EQ(state_->flagWord, flags);
    EXPECT_EQ(state_->tableCopySave, nullptr);
    EXPECT_TRUE(TempFiles().empty()) << TempFiles().front();
    EXPECT_FALSE(std::filesystem::exists(root_ / "missing"));
    setenv("TEMP", temp_.c_str(), 1);
  }
}

// Under Xvfb with openbox (tablecopy_xvfb.sh): a report over the server table, its copy taken before
// the server gained a fourth row, in the preview of a real window: the records painted are the
// copy's three, and the screen is kept.
TEST_F(ServerTableCopy, TheCopysRecordsInThePreviewOnARealDisplay) {
  const char* png = std::getenv("VELQ_TABLECOPY_XVFB");
  if (png == nullptr || std::getenv("DISPLAY") == nullptr)
    GTEST_SKIP() << "set VELQ_TABLECOPY_XVFB, run under Xvfb";
  DisplayBackend* backend = DisplayCreateSdlBackend("Velquist");
  ASSERT_NE(backend, nullptr);
  DisplaySetBackend(backend);
  ShowReport();
  ASSERT_EQ(SetTableCopyMode(kTableCopyLocal), 1);
  Sqlite("INSERT INTO CUSTOMER VALUES (4, 'Dee', 7, 3, NULL);\n");
  painted_.clear();
  EXPECT_EQ(PreviewAndCapture(png), 0);
  std::vector<DWORD> painted = painted_;
  std::sort(painted.begin(), painted.end());
  painted.erase(std::unique(painted.begin(), painted.end()), painted.end());
  EXPECT_EQ(painted, (std::vector<DWORD>{1, 2, 3}));
  EXPECT_EQ(ScratchTables().size(), 1u);
  DisplaySetBackend(nullptr);
}

// Waits up to a minute by the clock for the check to hold.
template <typename Check>
bool WaitFor(Check check) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!check()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

// Two programs with views over the server table in table-copy mode at once: each has a scratch table
// of its own in the shared TEMP, with the rows of the time it took its copy; both are gone once the
// programs left their copies.
// A program the test starts plays its own part in the same test: its view takes a copy, says so by a
// file named after its process, and leaves the copy once told to.
void HoldCopyUntilToldToLeave(ServerTableCopy* test, const std::filesystem::path& folder) {
  ASSERT_EQ(SetTableCopyMode(kTableCopyLocal), 1);
  std::ofstream(folder / ("ready-" + std::to_string(getpid()))) << GetTableFileName(&test->Main()) << "\n";
  ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(folder / "leave"); }));
  EXPECT_EQ(SetTableCopyMode(kTableCopyLive), 1);
}

TEST_F(ServerTableCopy, TwoProgramsEachKeepTheirOwnCopy) {
  if (const char* folder = std::getenv(kSignalVariable)) {
    HoldCopyUntilToldToLeave(this, folder);
    return;
  }
  const std::filesystem::path signals = root_ / "signals";
  std::filesystem::create_directories(signals);
  const std::string before = Sqlite(kCustomerRows);
  // The started program's surroundings: these ones and what it is told, made before it starts.
  std::vector<std::string> settings = {std::string(kDatabaseVariable) + "=" + Database(),
                                       std::string(kTempVariable) + "=" + temp_.string(),
                                       std::string(kSignalVariable) + "=" + signals.string()};
  for (char** e = environ; *e != nullptr; ++e) settings.emplace_back(*e);
  std::vector<char*> environment;
  environment.reserve(settings.size() + 1);
  for (std::string& setting : settings) environment.push_back(setting.data());
  environment.push_back(nullptr);
  const std::string filter = "--gtest_filter=ServerTableCopy.TwoProgramsEachKeepTheirOwnCopy";
  std::vector<pid_t> programs;
  auto start = [&] {
    const std::string log = (signals / ("log-" + std::to_string(programs.size()))).string();
    const pid_t pid = fork();
    if (pid == 0) {
      const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(out, 1);
      dup2(out, 2);
      char* const arguments[] = {const_cast<char*>("tablecopymode_server"), const_cast<char*>(filter.c_str()),
                                 nullptr};
      execve("/proc/self/exe", arguments, environment.data());
      _exit(127);
    }
    programs.push_back(pid);
    return WaitFor([&] { return std::filesystem::exists(signals / ("ready-" + std::to_string(pid))); });
  };
  ASSERT_TRUE(start()) << "the first program took no copy";
  const std::vector<std::string> first = ScratchTables();
  ASSERT_EQ(first.size(), 1u);
  Sqlite("INSERT INTO CUSTOMER VALUES (4, 'Dee', 7, 3, NULL);\n");
  const std::string after = Sqlite(kCustomerRows);
  const bool second = start();
  // Each copy read while both programs hold theirs.
  const std::vector<std::string> tables = ScratchTables();
  std::string rows[2];
  if (tables.size() == 2) {
    const bool firstIsFirst = tables[0] == first[0];
    rows[0] = RowsOf(firstIsFirst ? tables[0] : tables[1]);
    rows[1] = RowsOf(firstIsFirst ? tables[1] : tables[0]);
  }
  std::ofstream(signals / "leave") << "\n";
  int exits = 0;
  for (const pid_t pid : programs) {
    int status = 0;
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0) ++exits;
  }
  ASSERT_TRUE(second) << "the second program took no copy";
  EXPECT_EQ(exits, 2) << ReadWholeFile(signals / "log-0") << ReadWholeFile(signals / "log-1");
  ASSERT_EQ(tables.size(), 2u);
  ExpectSameLines(rows[0], before);
  ExpectSameLines(rows[1], after);
  EXPECT_TRUE(TempFiles().empty()) << TempFiles().front();
}

}  // namespace
