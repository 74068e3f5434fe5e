// Query files through a real server: a .QRY naming the ODBC type and a SQLite data source opens as a
// read-only local table whose rows python3-dbfread reads back equal to what sqlite3 gives for the same
// statement; the login is reused, asked for when the file carries no password, or cancelled; a
// failing local write leaves no table behind.
#include "datamgr/builtin/opentable.h"
#include "datamgr/documents/tests/docmemory.h"
#include "datamgr/engine/connections.h"
#include "datamgr/engine/queryfile.h"
#include "datamgr/engine/servercopy.h"
#include "datamgr/records/recordset.h"
#include "datamgr/records/viewrefresh.h"
#include "datamgr/records/viewstate.h"
#include "drivers/dbodbc/tests/odbc_fixture.h"
#include "kernel/codepage.h"
#include "kernel/filefault.h"
#include "testing/outsidetools.h"

namespace {

constexpr int kRows = 1000;
constexpr char kStatement[] = "SELECT id, wide, note, amount FROM big ORDER BY id";

class LiteSource : public OdbcSource {
 public:
  explicit LiteSource(std::filesystem::path folder) : folder_(std::move(folder)) {}
  std::string DataSourceName() const override { return "lite"; }
  std::filesystem::path Database() const { return folder_ / "query.db"; }
  std::string Client(const std::string& sql) override {
    return RunClientScript(folder_, "sqlite3 -batch " + ShellQuoted(Database().string()), sql);
  }

 private:
  std::filesystem::path folder_;
};

// What the connect dialog was shown, and how the test answers it.
struct DialogSeen {
  int calls = 0;
  std::string server;
  std::string user;
  int answer = 1;
};
DialogSeen g_dialog;

int AnswerConnectDialog(UINT, ServerConnection* record, HWND) {
  ++g_dialog.calls;
  g_dialog.server = record->server;
  g_dialog.user = record->user;
  return g_dialog.answer;
}

class OdbcQueryFiles : public OdbcModuleTest {
 protected:
  void SetUp() override {
    OdbcModuleTest::SetUp();
    VELQ_REQUIRE_TOOL(
        HaveProgram("sqlite3") && std::filesystem::exists("/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so"),
        "sqlite3 or libsqliteodbc missing");
    // The local copies are temporary tables: in a folder of the test, to see that they go.
    temp_ = root_ / "temp";
    std::filesystem::create_directories(temp_);
    setenv("TMPDIR", temp_.c_str(), 1);
    // The driver manager keeps the configuration it read: the source lives where it names it.
    source_ = std::make_unique<LiteSource>(ConfigFolder());
    std::filesystem::remove(source_->Database());
    WriteOdbcIni("[lite]\nDriver=SQLite3\nDatabase=" + source_->Database().string() + "\n");
    // 1,000 rows: a text of up to 255 characters, a memo column (blank, short, or longer than the
    // 4,096 bytes the local copy reads at a time; accented letters to be turned into the code page),
    // a number with decimals behind them.
    source_->Client(
        "CREATE TABLE big (id INTEGER PRIMARY KEY, wide VARCHAR(255), note TEXT, amount NUMERIC(10,2));\n"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
        std::to_string(kRows) +
        ")\n"
        "INSERT INTO big SELECT i, substr(printf('%0255d', i) || 'x', 1, 255 - (i % 7)),\n"
        "  CASE WHEN i % 3 = 0 THEN NULL WHEN i % 50 = 1 THEN printf('%05000d', i) || ' \xc3\xa9t\xc3\xa9'\n"
        "  ELSE 'note \xc3\xa9 ' || i END, i * 1.25 FROM n;\n");
    type_ = BuildTypes();
    ASSERT_GE(type_, 0);
    WORD query = 0;
    ASSERT_TRUE(FindDatabaseType(&query, kTypeQuery, 0));
    queryType_ = query;
    g_dialog = DialogSeen{};
    SetConnectDialogRunner(AnswerConnectDialog);
  }
  void TearDown() override {
    SetFileFault(0, false);
    if (table_ != nullptr) CallCloseTable(table_);
    SetConnectDialogRunner(nullptr);
    FreeConnectionList();
    unsetenv("TMPDIR");
    OdbcModuleTest::TearDown();
  }

  std::filesystem::path QueryFile(const std::string& name, const std::string& header,
                                  const std::string& statement = kStatement) {
    std::filesystem::path path = root_ / name;
    // The statement over several lines: its line ends become blanks.
    std::string text = statement;
    for (size_t at = text.find(" FROM"); at != std::string::npos; at = std::string::npos) text[at] = '\n';
    std::ofstream(path, std::ios::binary) << header << text << "\r\n";
    return path;
  }

  SHORT Open(const std::filesystem::path& path) {
    BYTE options[12] = {};
    const SHORT status = OpenTableThroughDriver(queryType_, 0, path.c_str(), &table_, options);
    options_ = ReadLE32(options);
    return status;
  }

  std::string ReadLocalCopy() { return ReadDbfWithDbfread(table_->path, root_); }

  size_t LocalTables() const {
    size_t n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(temp_))
      n += lstrcmpi(entry.path().extension().c_str(), ".DBF") == 0;
    return n;
  }

  std::unique_ptr<LiteSource> source_;
  std::filesystem::path temp_;
  int type_ = -1;
  int queryType_ = -1;
  OpenTableHead* table_ = nullptr;
  DWORD options_ = 0;
};

constexpr char kLogin[] = "TYPE = odbc\r\nSERVER: lite\r\nUSER=\r\nPASSWORD=\r\n";

TEST_F(OdbcQueryFiles, TheStatementsRowsBecomeAReadOnlyLocalTable) {
  VELQ_REQUIRE_TOOL(HaveDbfread(), "python3-dbfread missing");
  ASSERT_EQ(Open(QueryFile("BIG.QRY", kLogin)), 0);
  ASSERT_NE(table_, nullptr);
  EXPECT_EQ(g_dialog.calls, 0);
  EXPECT_EQ(options_, kDownloadedOpenFlags);
  DWORD count = 0;
  EXPECT_EQ(GetTableRecordCount(table_, &count, 0), 0);
  EXPECT_EQ(count, static_cast<DWORD>(kRows));
  // The server's names, not those the table file could hold.
  RecordAccess access(table_);
  // Server numbers are kept as 8-byte doubles: a number field whose entry marks it so.
  EXPECT_EQ(
      ReadLE16(table_->fieldEntries + static_cast<std::ptrdiff_t>(access.Field("amount").number) * 51 + 45),
      0xFFFF);
  EXPECT_EQ(access.Field("wide").type, 1);
  EXPECT_EQ(access.Field("wide").width, 255);
  EXPECT_EQ(access.Field("note").type, 4);
  std::string expected = source_->Client(std::string(".nullvalue ''\n") + kStatement + ";");
  ASSERT_EQ(std::count(expected.begin(), expected.end(), '\n'), kRows);
  ExpectSameLines(ReadLocalCopy(), expected);

  // The engine refuses every change.
  std::vector<BYTE> record = access.NewRecord();
  EXPECT_EQ(CallInsertRecord(table_, record.data()), kEngineNoPermission);
  // The table is the engine's temporary table: it goes with its close.
  EXPECT_EQ(LocalTables(), 1u);
  EXPECT_EQ(CallCloseTable(table_), 0);
  table_ = nullptr;
  EXPECT_EQ(LocalTables(), 0u);
}

TEST_F(OdbcQueryFiles, AnEmptySelectionGivesAnEmptyTable) {
  ASSERT_EQ(Open(QueryFile("NONE.QRY", kLogin, "SELECT id, wide FROM big WHERE id < 0")), 0);
  DWORD count = 99;
  EXPECT_EQ(GetTableRecordCount(table_, &count, 0), 0);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(table_->fieldCount, 2);
}

TEST_F(OdbcQueryFiles, WithoutAPasswordTheConnectDialogAsksUnlessTheLoginIsKnown) {
  ASSERT_EQ(Open(QueryFile("ASK.QRY", "TYPE=ODBC\nSERVER=lite\nUSER=ann\n")), 0);
  EXPECT_EQ(g_dialog.calls, 1);
  EXPECT_EQ(g_dialog.server, "lite");
  EXPECT_EQ(g_dialog.user, "ann");
  CallCloseTable(table_);
  table_ = nullptr;
  // The same type, server and user: the logged-in connection serves, nothing is asked.
  ASSERT_EQ(Open(QueryFile("AGAIN.QRY", "TYPE=ODBC\nSERVER=lite\nUSER=ann\n")), 0);
  EXPECT_EQ(g_dialog.calls, 1);
  CallCloseTable(table_);
  table_ = nullptr;
  // Another user is asked for; Cancel is no failure to report.
  g_dialog.answer = 0;
  EXPECT_EQ(Open(QueryFile("CANCEL.QRY", "TYPE=ODBC\nSERVER=lite\nUSER=bob\n")), kCancelled);
  EXPECT_EQ(g_dialog.calls, 2);
  EXPECT_EQ(table_, nullptr);
}

// The password a file carries reaches the connection record and nowhere else.
TEST_F(OdbcQueryFiles, APasswordIsKeptOnlyInTheConnectionRecord) {
  ASSERT_EQ(Open(QueryFile("PW.QRY", "TYPE=ODBC\nSERVER=lite\nUSER=carl\nPASSWORD=\"s3cr et\"\n")), 0);
  EXPECT_EQ(g_dialog.calls, 0);
  ServerConnection* record = FindConnection("lite", "carl", MAKELONG(kOdbcTypeCode, 0));
  ASSERT_NE(record, nullptr);
  EXPECT_STREQ(record->password, "s3cr et");
  // The remembered logins never hold it.
  const std::string ini = ReadWholeFile(root_ / "VELQUIST.INI");
  EXPECT_EQ(ini.find("s3cr"), std::string::npos);
}

// Binary data of the selection lands in the local copy's memo file as a picture value, byte for byte;
// a null stays blank.
TEST_F(OdbcQueryFiles, BinaryDataComesThroughAsAPicture) {
  std::string hex;
  std::string bytes;
  for (int i = 0; i < 6000; ++i) {
    const int b = (i * 37 + 11) % 256;
    bytes += static_cast<char>(b);
    char two[3];
    std::snprintf(two, sizeof two, "%02X", b);
    hex += two;
  }
  source_->Client(
      "CREATE TABLE pics (id INTEGER PRIMARY KEY, img BLOB);\n"
      "INSERT INTO pics VALUES (1, X'" +
      hex + "'), (2, NULL);\n");
  ASSERT_EQ(Open(QueryFile("PICS.QRY", kLogin, "SELECT id, img FROM pics ORDER BY id")), 0);
  RecordAccess access(table_);
  const auto img = access.Field("img");
  ASSERT_EQ(img.type, 6);
  std::vector<BYTE> record = access.NewRecord();
  for (DWORD position = 1; position <= 2; ++position) {
    SCOPED_TRACE(position);
    WORD one = 1;
    ASSERT_EQ(CallReadRecord(table_, &one, &position, record.data(), 0), 0);
    if (position == 2) {
      EXPECT_TRUE(RecordAccess::Blank(record.data(), img));
      continue;
    }
    ASSERT_FALSE(RecordAccess::Blank(record.data(), img));
    std::vector<BYTE> value(bytes.size() + 64);
    DWORD count = static_cast<DWORD>(value.size());
    DWORD total = 0;
    BYTE state[16];
    ASSERT_EQ(CallReadMemo(table_, &position, img.number, record.data() + img.slot, &count, value.data(),
                           &total, state),
              0);
    EXPECT_EQ(std::string(value.begin(), value.begin() + count), bytes);
  }
}

TEST_F(OdbcQueryFiles, AStatementTheServerRefusesIsAnError) {
  EXPECT_NE(Open(QueryFile("BAD.QRY", kLogin, "SELECT nothing FROM nowhere")), 0);
  EXPECT_EQ(table_, nullptr);
  EXPECT_EQ(LocalTables(), 0u);
}

// A write of the local table failing at any point: the error comes back, the selection is closed and
// no local table stays.
TEST_F(OdbcQueryFiles, AFailedLocalWriteLeavesNoTable) {
  const std::filesystem::path path =
      QueryFile("FAULT.QRY", kLogin, "SELECT id, wide, note FROM big WHERE id <= 40");
  SetFileFault(0, false);
  ASSERT_EQ(Open(path), 0);
  CallCloseTable(table_);
  table_ = nullptr;
  const long writes = FileFaultCount();
  ASSERT_GT(writes, 2);
  for (long n : {1L, 2L, writes / 2, writes - 1, writes}) {
    SCOPED_TRACE(n);
    SetFileFault(n, true);
    EXPECT_NE(Open(path), 0);
    SetFileFault(0, false);
    EXPECT_EQ(table_, nullptr);
    EXPECT_EQ(LocalTables(), 0u);
  }
  // The selection was closed each time: the connection still serves.
  ASSERT_EQ(Open(path), 0);
  DWORD count = 0;
  EXPECT_EQ(GetTableRecordCount(table_, &count, 0), 0);
  EXPECT_EQ(count, 40u);
}

// A view over a query table: refreshing it with the flag runs the statement again, and the new rows
// (and count) show; without the flag the local copy stays as it was.
TEST_F(OdbcQueryFiles, RefreshingAViewOverAQueryTableRerunsTheQuery) {
  const std::filesystem::path path = QueryFile("VIEW.QRY", kLogin, "SELECT id, wide FROM big WHERE id <= 10");
  DocumentData* document = NewDocumentData("", 0);
  ASSERT_NE(document, nullptr);
  DocumentData* previousDocument = SetCurrentDocument(document);
  ASSERT_TRUE(vlqtest::SetTableCount(document, 1));
  ASSERT_TRUE(vlqtest::NameTable(document, 1, path.string(), "VIEW", queryType_));
  TableDescriptor& table = document->tables[0];
  ASSERT_EQ(Open(path), 0);
  table.openTable = table_;
  table_ = nullptr;
  table.recordCount = -1;
  ViewState view{};
  view.document = document;
  view.mainTable = 1;
  ViewState* previousView = SetCurrentViewState(&view);

  source_->Client("INSERT INTO big (id, wide) VALUES (0, 'added');");
  const OpenTableHead* before = table.openTable;
  RefreshViewTables(FALSE);
  EXPECT_EQ(table.openTable, before);
  EXPECT_EQ(table.recordCount, 10);
  RefreshViewTables(TRUE);
  EXPECT_NE(table.openTable, nullptr);
  EXPECT_EQ(table.recordCount, 11);
  EXPECT_EQ(LocalTables(), 1u) << "the old local copy went with its close";

  FreeRecordSet();
  SetCurrentViewState(previousView);
  CallCloseTable(table.openTable);
  table.openTable = nullptr;
  SetCurrentDocument(previousDocument);
  FreeDocumentData(document, TRUE);
}

// A server table without a unique index is offered as a download; taking the offer gives the same
// read-only local copy, its rows equal to the server's.
TEST_F(OdbcQueryFiles, ATableWithoutAKeyIsDownloadedWhenTheUserAgrees) {
  VELQ_REQUIRE_TOOL(HaveDbfread(), "python3-dbfread missing");
  source_->Client(
      "CREATE TABLE loose (a VARCHAR(5), n INTEGER);"
      "INSERT INTO loose VALUES ('x', 1), ('y', NULL), (NULL, 3);");
  OdbcChecks odbc(*source_, type_);
  ASSERT_EQ(odbc.Login("", ""), 0);
  ShowMessageAnswer(kAnswerYes);
  ASSERT_EQ(odbc.Open("loose"), 0);
  ASSERT_NE(odbc.table_, nullptr);
  EXPECT_EQ(GetShownMessageCount(), 1);
  ExpectSameLines(ReadDbfWithDbfread(odbc.table_->path, root_),
                  source_->Client(".nullvalue ''\nSELECT a, n FROM loose;"));
  std::vector<BYTE> record(odbc.table_->memoryRecordLength, 0);
  EXPECT_EQ(CallInsertRecord(odbc.table_, record.data()), kEngineNoPermission);
  EXPECT_EQ(CallCloseTable(odbc.table_), 0);
  odbc.table_ = nullptr;
  EXPECT_EQ(LocalTables(), 0u);
}

}  // namespace
