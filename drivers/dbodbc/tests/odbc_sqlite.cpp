// dbodbc.so against a SQLite file through libsqliteodbc, checked with the sqlite3 client.
#include "datamgr/engine/connections.h"
#include "drivers/dbodbc/tests/odbc_fixture.h"
#include "drivers/dbodbc/tests/odbc_search_checks.h"
#include "testing/outsidetools.h"
#include "utils/resource_ids.h"
#include "utils/settings.h"

namespace {

class SqliteSource : public OdbcSource {
 public:
  explicit SqliteSource(std::filesystem::path folder) : folder_(std::move(folder)) {}
  std::string DataSourceName() const override { return "lite"; }
  std::filesystem::path Database() const { return folder_ / "data.db"; }

  // The SQL goes through a file: nothing of it passes a shell.
  std::string Client(const std::string& sql) override {
    std::ofstream(folder_ / "script.sql") << sql;
    const std::string command = "sqlite3 -batch '" + Database().string() + "' < '" +
                                (folder_ / "script.sql").string() + "' > '" + (folder_ / "out.txt").string() +
                                "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << sql;
    return ReadWholeFile(folder_ / "out.txt");
  }

 private:
  std::filesystem::path folder_;
};

class OdbcSqlite : public OdbcModuleTest {
 protected:
  void SetUp() override {
    OdbcModuleTest::SetUp();
    VELQ_REQUIRE_TOOL(
        HaveProgram("sqlite3") && std::filesystem::exists("/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so"),
        "sqlite3 or libsqliteodbc missing");
    source_ = std::make_unique<SqliteSource>(ConfigFolder());
    std::filesystem::remove(source_->Database());
    WriteOdbcIni("[lite]\nDriver=SQLite3\nDatabase=" + source_->Database().string() + "\n");
    source_->Client(CreateOddTableSql("INTEGER"));
    type_ = BuildTypes();
    ASSERT_GE(type_, 0);
  }

  // Logged in, with the table open.
  std::unique_ptr<OdbcChecks> Opened(const std::string& table) {
    auto odbc = std::make_unique<OdbcChecks>(*source_, type_);
    EXPECT_EQ(odbc->Login("", ""), 0);
    EXPECT_EQ(odbc->Open(table), 0);
    return odbc;
  }

  std::unique_ptr<SqliteSource> source_;
  int type_ = -1;
};

TEST_F(OdbcSqlite, TheModuleReportsOneServerType) {
  const DatabaseType& type = *GetDatabaseType(type_);
  EXPECT_STREQ(type.displayName, "ODBC");
  EXPECT_FALSE(IsFileDatabaseType(type));
  EXPECT_NE(type.usesConnection, 0);
  char servers[256] = {};
  ASSERT_EQ(CallGetServers(type_, servers, sizeof servers), 0);
  EXPECT_STREQ(servers, "lite");
}

TEST_F(OdbcSqlite, ListOpenReadInsertModifyDelete) {
  RunTableRound(*source_, type_);
}

TEST_F(OdbcSqlite, StatementResultsAndTheModulesOwnSelect) {
  RunSelection(*source_, type_);
}

TEST_F(OdbcSqlite, SelectionsTakeTextsOf255AndLongValuesAsMemos) {
  RunSelectionKinds(*source_, type_, SelectedColumnCases("BLOB", "X'00FF41'"));
}

// The program's way in: a connection record logs in, its handle opens the table, the login is
// remembered without its password, and shutdown logs it out.
TEST_F(OdbcSqlite, LoginThroughTheConnectionList) {
  const DWORD typeId = MAKELONG(kOdbcTypeCode, 0);
  ServerConnection* record = nullptr;
  ASSERT_EQ(OpenServerConnection(typeId, "lite", "reader", 0, "not;kept", &record), 0);
  ASSERT_NE(record, nullptr);
  EXPECT_STREQ(record->name, "lite");
  EXPECT_GT(record->handle, 0x10000u);
  char remembered[300];
  ReadIniString(IDS_KEY_RECENT_CONNECT1, "", remembered, sizeof remembered);
  EXPECT_STREQ(remembered, "120 reader@lite");
  OpenTableHead* table = nullptr;
  BYTE options[12] = {};
  ASSERT_EQ(OpenTableThroughDriver(type_, record->handle, kOddTable.c_str(), &table, options), 0);
  AcquireConnection(record);
  // A login in use is not logged out.
  TrimConnectionList(0);
  EXPECT_NE(record->handle, 0u);
  EXPECT_EQ(CallCloseTable(table), 0);
  ReleaseConnection(record);
  FreeConnectionList();
  EXPECT_EQ(ReadWholeFile(root_ / "VELQUIST.INI").find("not;kept"), std::string::npos);
}

// Binary data is a picture field, read and written apart from the record, zero bytes and all.
TEST_F(OdbcSqlite, BinaryColumnIsAPictureField) {
  source_->Client("CREATE TABLE pics (id INTEGER PRIMARY KEY, img BLOB); INSERT INTO pics (id) VALUES (1);");
  std::unique_ptr<OdbcChecks> opened = Opened("pics");
  OdbcChecks& odbc = *opened;
  ASSERT_NE(odbc.table_, nullptr);
  RecordAccess access(odbc.table_);
  const auto img = access.Field("img");
  EXPECT_EQ(img.type, 6);
  std::vector<BYTE> record;
  ASSERT_EQ(odbc.Read(1, &record), 0);
  EXPECT_TRUE(RecordAccess::Blank(record.data(), img));
  const DWORD first = 1;
  const BYTE picture[] = {0x89, 'P', 'N', 'G', 0, 0, 0xFF, 0x00, 0x27, 0x3B};
  ASSERT_EQ(CallWriteMemo(odbc.table_, &first, img.number, record.data() + img.slot, sizeof picture, picture),
            0);
  EXPECT_FALSE(RecordAccess::Blank(record.data(), img));
  EXPECT_EQ(source_->Client("SELECT hex(img) FROM pics;"), "89504E470000FF00273B\n");
  BYTE back[16] = {};
  DWORD count = 4;
  DWORD total = 0;
  BYTE state[16];
  // Too small a buffer: nothing delivered, the size told.
  ASSERT_EQ(
      CallReadMemo(odbc.table_, &first, img.number, record.data() + img.slot, &count, back, &total, state),
      0);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(total, sizeof picture);
  count = sizeof back;
  ASSERT_EQ(
      CallReadMemo(odbc.table_, &first, img.number, record.data() + img.slot, &count, back, &total, state),
      0);
  ASSERT_EQ(count, sizeof picture);
  EXPECT_EQ(std::memcmp(back, picture, sizeof picture), 0);
  // A count of 0 leaves the field without value.
  ASSERT_EQ(CallWriteMemo(odbc.table_, &first, img.number, record.data() + img.slot, 0, nullptr), 0);
  EXPECT_TRUE(RecordAccess::Blank(record.data(), img));
  EXPECT_EQ(source_->Client("SELECT img IS NULL FROM pics;"), "1\n");
}

// A record read with the lock flag is changed only while nobody else changed it since.
TEST_F(OdbcSqlite, HeldRecordIsNotOverwrittenUnseen) {
  std::unique_ptr<OdbcChecks> opened = Opened(kOddTable);
  OdbcChecks& odbc = *opened;
  ASSERT_NE(odbc.table_, nullptr);
  RecordAccess access(odbc.table_);
  const auto name = access.Field("name");
  std::vector<BYTE> record;
  ASSERT_EQ(odbc.Read(1, &record, 1), 0);
  source_->Client("UPDATE \"odd \"\"name\"\"; it's\" SET name = 'theirs' WHERE id = 1;");
  RecordAccess::SetText(record.data(), name, "mine");
  EXPECT_EQ(CallModifyRecord(odbc.table_, record.data()), -1013);
  EXPECT_EQ(source_->Client("SELECT name FROM \"odd \"\"name\"\"; it's\" WHERE id = 1;"), "theirs\n");
  // Read again and held: the change goes through.
  ASSERT_EQ(odbc.Read(1, &record, 1), 0);
  RecordAccess::SetText(record.data(), name, "mine");
  EXPECT_EQ(CallModifyRecord(odbc.table_, record.data()), 0);
  EXPECT_EQ(source_->Client("SELECT name FROM \"odd \"\"name\"\"; it's\" WHERE id = 1;"), "mine\n");
  // Unlocked, the record is no longer held.
  ASSERT_EQ(odbc.Read(1, &record, 1), 0);
  EXPECT_EQ(CallUnlockRecord(odbc.table_), 0);
  source_->Client("UPDATE \"odd \"\"name\"\"; it's\" SET amount = 1 WHERE id = 1;");
  RecordAccess::SetText(record.data(), name, "last");
  EXPECT_EQ(CallModifyRecord(odbc.table_, record.data()), 0);
}

// A memo longer than one piece of the driver's transfer comes back whole.
TEST_F(OdbcSqlite, LongMemoComesBackWhole) {
  std::unique_ptr<OdbcChecks> opened = Opened(kOddTable);
  OdbcChecks& odbc = *opened;
  ASSERT_NE(odbc.table_, nullptr);
  RecordAccess access(odbc.table_);
  const auto note = access.Field("note");
  std::string text;
  for (int i = 0; text.size() < 10000; ++i) text += std::to_string(i) + (i % 7 == 0 ? "\xe9;" : " ");
  std::vector<BYTE> record = access.NewRecord();
  const DWORD first = 1;
  ASSERT_EQ(CallWriteMemo(odbc.table_, &first, note.number, record.data() + note.slot,
                          static_cast<DWORD>(text.size() + 1), reinterpret_cast<const BYTE*>(text.c_str())),
            0);
  std::vector<char> back(text.size() + 1);
  DWORD count = static_cast<DWORD>(back.size());
  DWORD total = 0;
  BYTE state[16];
  ASSERT_EQ(CallReadMemo(odbc.table_, &first, note.number, record.data() + note.slot, &count,
                         reinterpret_cast<BYTE*>(back.data()), &total, state),
            0);
  EXPECT_EQ(total, text.size() + 1);
  EXPECT_EQ(std::string(back.data()), text);
  EXPECT_EQ(source_->Client("SELECT length(note) FROM \"odd \"\"name\"\"; it's\" WHERE id = 1;"),
            std::to_string(text.size()) + "\n");
}

// A change writes only the fields it changes: a value the field shows cut short stays whole.
TEST_F(OdbcSqlite, UnchangedFieldsAreNotWrittenBack) {
  source_->Client(
      "CREATE TABLE narrow (id INTEGER PRIMARY KEY, code VARCHAR(5), n INTEGER);"
      "INSERT INTO narrow VALUES (1, 'longer than five', 1);");
  std::unique_ptr<OdbcChecks> opened = Opened("narrow");
  OdbcChecks& odbc = *opened;
  ASSERT_NE(odbc.table_, nullptr);
  RecordAccess access(odbc.table_);
  const auto code = access.Field("code");
  const auto n = access.Field("n");
  std::vector<BYTE> record;
  ASSERT_EQ(odbc.Read(1, &record), 0);
  EXPECT_EQ(RecordAccess::Text(record.data(), code), "longe");
  RecordAccess::SetNumber(record.data(), n, 2);
  ASSERT_EQ(CallModifyRecord(odbc.table_, record.data()), 0);
  EXPECT_EQ(source_->Client("SELECT code, n FROM narrow;"), "longer than five|2\n");
}

// The connect step of the ODBC type: the SQL Server dialog's layout asks for the data source, and the
// login then goes through the connection list.
int g_dialogShown = 0;
int TypeDataSource(UINT id, ServerConnection* record, HWND) {
  g_dialogShown = static_cast<int>(id);
  std::snprintf(record->server, sizeof record->server, "%s", "lite");
  return 1;
}

TEST_F(OdbcSqlite, ConnectStepAsksForTheDataSource) {
  SetConnectDialogRunner(TypeDataSource);
  ServerConnection* record = nullptr;
  EXPECT_EQ(RunConnectDialog(&record, type_), 0);
  SetConnectDialogRunner(nullptr);
  EXPECT_EQ(g_dialogShown, 32718);
  ASSERT_NE(record, nullptr);
  EXPECT_STREQ(record->name, "lite");
  FreeConnectionList();
}

TEST_F(OdbcSqlite, TableWithoutAKeyIsOfferedForDownload) {
  source_->Client("CREATE TABLE loose (a VARCHAR(5));");
  OdbcChecks odbc(*source_, type_);
  ASSERT_EQ(odbc.Login("", ""), 0);
  // The question comes first; this test answers No.
  ShowMessageAnswer(kAnswerNo);
  EXPECT_EQ(odbc.Open("loose"), -999);
  EXPECT_EQ(odbc.Open("no such table"), -1001);
}

TEST_F(OdbcSqlite, UnknownDataSourceIsRefused) {
  OdbcChecks odbc(*source_, type_);
  char user[33] = {};
  char password[32] = {};
  char server[256] = "nowhere";
  char name[296] = {};
  DWORD handle = 0;
  EXPECT_EQ(CallDBLogin(type_, reinterpret_cast<LPARAM>(user), reinterpret_cast<LPARAM>(password),
                        reinterpret_cast<LPARAM>(server), reinterpret_cast<LPARAM>(name),
                        reinterpret_cast<LPARAM>(&handle)),
            -7001);
  EXPECT_EQ(handle, 0u);
  BYTE options[12] = {};
  OpenTableHead* table = nullptr;
  EXPECT_EQ(OpenTableThroughDriver(type_, 99, "x", &table, options), -7004);
}

SEARCH_CHECKS(OdbcSqlite)

}  // namespace
