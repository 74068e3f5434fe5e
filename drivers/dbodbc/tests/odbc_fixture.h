// Two real data sources behind dbodbc.so: a SQLite file (libsqliteodbc) and a private PostgreSQL
// server (odbc-postgresql). The ODBC configuration is written into a temporary folder; each source's
// own command-line client (sqlite3, psql) sets tables up and looks at what the module changed.
//
// The same checks run against both sources (OdbcChecks below); each test file makes the source.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/engine/driver.h"
#include "kernel/resource.h"
#include "utils/message.h"

inline constexpr WORD kOdbcTypeCode = 120;

// A program that must be on the machine for the test to mean anything.
inline bool HaveProgram(const char* name) {
  return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

inline std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// One data source as the tests see it.
class OdbcSource {
 public:
  virtual ~OdbcSource() = default;
  virtual std::string DataSourceName() const = 0;
  virtual std::string User() const { return ""; }
  virtual std::string Password() const { return ""; }
  // Runs SQL with the source's own client; its output, one row a line, columns split by "|".
  virtual std::string Client(const std::string& sql) = 0;

 protected:
  // The SQL goes through a file in folder: nothing of it passes a shell. The command line is the
  // client's, to be followed by the script's and the output's quoted names.
  static std::string RunClientScript(const std::filesystem::path& folder, const std::string& client,
                                     const std::string& sql) {
    std::ofstream(folder / "script.sql") << sql;
    const std::string command = client + " < " + ShellQuoted((folder / "script.sql").string()) + " > " +
                                ShellQuoted((folder / "out.txt").string());
    EXPECT_EQ(std::system(command.c_str()), 0) << sql;
    return ReadWholeFile(folder / "out.txt");
  }

 public:
  static std::string ShellQuoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
  }
};

// A local table's rows as python3-dbfread reads them: its values joined by "|" a line, blanks empty,
// numbers in the form the servers' clients print them. The engine keeps server numbers as 8-byte
// doubles (type "X"), whose length byte holds the display width; a blank one is eight 0xFF bytes. Texts
// are in the Windows code page; a memo keeps its long lines wrapped with soft line breaks (0x8D 0x0A,
// no character of that code page), and python3-dbfread reads a dBASE IV memo's length as that of its
// text, so the bytes are taken as they are and turned into characters once those are gone. The script
// goes into folder.
inline std::string ReadDbfWithDbfread(const std::string& table, const std::filesystem::path& folder) {
  const std::filesystem::path script = folder / "read.py";
  std::ofstream(script) << "import struct, sys, dbfread\n"
                           "class Parser(dbfread.FieldParser):\n"
                           "    def parseX(self, field, data):\n"
                           "        if data == b'\\xff' * 8: return None\n"
                           "        return struct.unpack('<d', data)[0]\n"
                           "def show(v):\n"
                           "    if v is None: return ''\n"
                           "    if isinstance(v, float): return '%d' % v if v == int(v) else repr(v)\n"
                           "    if isinstance(v, str):\n"
                           "        v = v.replace('\\x8d\\n', '').rstrip('\\0')\n"
                           "        return v.encode('latin-1').decode('cp1252')\n"
                           "    return str(v)\n"
                           "t = dbfread.DBF(sys.argv[1], parserclass=Parser, encoding='latin-1')\n"
                           "for f in t.fields:\n"
                           "    if f.type == 'X': f.length = 8\n"
                           "for r in t:\n"
                           "    print('|'.join(show(v) for v in r.values()))\n";
  const std::filesystem::path out = folder / "dbfread.txt";
  const std::string command = "/usr/bin/python3 " + OdbcSource::ShellQuoted(script.string()) + " " +
                              OdbcSource::ShellQuoted(table) + " > " + OdbcSource::ShellQuoted(out.string()) +
                              " 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << ReadWholeFile(out);
  return ReadWholeFile(out);
}

inline bool HaveDbfread() {
  return std::system("/usr/bin/python3 -c 'import dbfread' 2>/dev/null") == 0;
}

// Long outputs: only the first line that differs is shown.
inline void ExpectSameLines(const std::string& got, const std::string& expected) {
  std::istringstream a(got);
  std::istringstream b(expected);
  std::string x;
  std::string y;
  for (int line = 1; std::getline(b, y); ++line) {
    if (!std::getline(a, x) || x != y) {
      ADD_FAILURE() << "line " << line << ": got \"" << x.substr(0, 300) << "\", expected \""
                    << y.substr(0, 300) << "\"";
      return;
    }
  }
  EXPECT_FALSE(std::getline(a, x)) << "more lines than expected: " << x.substr(0, 300);
}

// The driver manager and the drivers keep caches they never free; once unloaded those would count as
// leaks of this program. Kept loaded they stay reachable.
inline void KeepOdbcLibrariesLoaded() {
  for (const char* library :
       {"libodbc.so.2", "libodbcinst.so.2", "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so",
        "/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so"}) {
    dlopen(library, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
  }
}

// The driver manager keeps what it read of the configuration while it stays loaded, so the
// configuration and what it names stay in one folder, with the same content, for the whole run.
inline const std::filesystem::path& OdbcConfigFolder() {
  static const std::filesystem::path folder = [] {
    char pattern[] = "/tmp/velq-odbcini-XXXXXX";
    return std::filesystem::path(mkdtemp(pattern) != nullptr ? pattern : "/tmp");
  }();
  return folder;
}
inline void RemoveOdbcConfigFolder() {
  std::error_code ignored;
  if (OdbcConfigFolder() != "/tmp") std::filesystem::remove_all(OdbcConfigFolder(), ignored);
}

// The module in a program folder of its own, the ODBC configuration, the type table.
class OdbcModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KeepOdbcLibrariesLoaded();
    char pattern[] = "/tmp/velq-odbc-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    bin_ = root_ / "bin";
    std::filesystem::create_directories(bin_);
    std::filesystem::copy_file(VELQ_DBODBC_MODULE, bin_ / "dbodbc.so");
    setenv("VELQUIST_HOME", root_.c_str(), 1);
    setenv("ODBCSYSINI", ConfigFolder().c_str(), 1);
    setenv("ODBCINI", (ConfigFolder() / "odbc.ini").c_str(), 1);
    std::ofstream(ConfigFolder() / "odbcinst.ini")
        << "[SQLite3]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so\n"
           "[PostgreSQL Unicode]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so\n";
    SetDriverDirectoryForTests(bin_.c_str());
    ResetShownMessages();
  }

  void TearDown() override {
    FreeDatabaseTypes();
    SetDriverDirectoryForTests(nullptr);
    ResetShownMessages();
    std::filesystem::remove_all(root_);
  }

  static const std::filesystem::path& ConfigFolder() { return OdbcConfigFolder(); }
  static void TearDownTestSuite() { RemoveOdbcConfigFolder(); }

  void WriteOdbcIni(const std::string& text) { std::ofstream(ConfigFolder() / "odbc.ini") << text; }

  // Builds the type table; the index of the ODBC type, or -1.
  int BuildTypes() {
    DatabaseType* table = nullptr;
    WORD count = 0;
    if (BuildDatabaseTypeTable(GetModuleHandle(nullptr), &table, &count) != 0) return -1;
    WORD index = 0;
    return FindDatabaseType(&index, kOdbcTypeCode, 0) ? index : -1;
  }

  std::filesystem::path root_;
  std::filesystem::path bin_;
};

// Fields of a memory record by name, through the table's 51-byte field entries.
class RecordAccess {
 public:
  explicit RecordAccess(const OpenTableHead* head) : head_(head) {}

  struct FieldAt {
    WORD type = 0xFFFF;
    WORD width = 0;
    WORD slot = 0;
    WORD number = 0;
  };
  FieldAt Field(const std::string& name) const {
    for (WORD i = 0; i < head_->fieldCount; ++i) {
      const BYTE* entry = head_->fieldEntries + static_cast<std::ptrdiff_t>(i) * 51;
      if (name == reinterpret_cast<const char*>(entry + 6)) {
        return {ReadLE16(entry), ReadLE16(entry + 2), ReadLE16(entry + 41), i};
      }
    }
    ADD_FAILURE() << "no field " << name;
    return {};
  }
  std::vector<BYTE> NewRecord() const { return std::vector<BYTE>(head_->memoryRecordLength, 0); }

  static bool Blank(const BYTE* record, const FieldAt& f) { return (record[f.slot] & 0x80) != 0; }
  static std::string Text(const BYTE* record, const FieldAt& f) {
    return reinterpret_cast<const char*>(record + f.slot + 1);
  }
  static double Number(const BYTE* record, const FieldAt& f) {
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= static_cast<std::uint64_t>(record[f.slot + 1 + i]) << (8 * i);
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
  static LONG Day(const BYTE* record, const FieldAt& f) {
    return static_cast<LONG>(ReadLE32(record + f.slot + 1));
  }
  static void SetText(BYTE* record, const FieldAt& f, const std::string& text) {
    std::memset(record + f.slot, 0, f.width + 2u);
    const std::string cut = text.substr(0, f.width);
    std::memcpy(record + f.slot + 1, cut.c_str(), cut.size() + 1);
    if (text.empty()) record[f.slot] = 0x80;
  }
  static void SetNumber(BYTE* record, const FieldAt& f, double value) {
    record[f.slot] = 0;
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i) record[f.slot + 1 + i] = static_cast<BYTE>(bits >> (8 * i));
  }
  static void SetDay(BYTE* record, const FieldAt& f, LONG day) {
    record[f.slot] = 0;
    WriteLE32(record + f.slot + 1, static_cast<DWORD>(day));
  }
  static void SetBlank(BYTE* record, const FieldAt& f) { record[f.slot] = 0x80; }

 private:
  const OpenTableHead* head_;
};

// The table every check uses; its name and a value carry quotes and semicolons.
inline const std::string kOddTable = "odd \"name\"; it's";
inline const std::string kOddValue = "it's \"quoted\"; DROP TABLE x; --";
// 2024-02-29 as a day number (1 January of year 1 is day 1).
inline constexpr LONG kLeapDay = 738945;

// The table as the client makes it: id key, name, amount, born, note; three rows.
inline std::string CreateOddTableSql(const std::string& keyType) {
  return "CREATE TABLE \"odd \"\"name\"\"; it's\" (id " + keyType +
         " PRIMARY KEY, name VARCHAR(40), amount NUMERIC(10,2), born DATE, note TEXT);\n"
         "INSERT INTO \"odd \"\"name\"\"; it's\" (id, name, amount, born, note) VALUES "
         "(1, 'ann', 12.5, '2024-02-29', 'first note'), (2, 'bob', NULL, NULL, NULL), "
         "(3, '\xc3\xa9t\xc3\xa9', -3.25, '1999-12-31', 'x');\n";
}

// The checks both sources go through.
class OdbcChecks {
 public:
  OdbcChecks(OdbcSource& source, int typeIndex) : source_(source), type_(typeIndex) {}

  ~OdbcChecks() {
    if (table_ != nullptr) CallCloseTable(table_);
    if (handle_ != 0) CallDBLogout(type_, handle_);
  }

  SHORT Login(const std::string& user, const std::string& password) {
    char userText[33] = {};
    char passwordText[32] = {};
    char server[256] = {};
    std::snprintf(userText, sizeof userText, "%s", user.c_str());
    std::snprintf(passwordText, sizeof passwordText, "%s", password.c_str());
    std::snprintf(server, sizeof server, "%s", source_.DataSourceName().c_str());
    char name[296] = {};
    DWORD handle = 0;
    SHORT status = CallDBLogin(type_, reinterpret_cast<LPARAM>(userText),
                               reinterpret_cast<LPARAM>(passwordText), reinterpret_cast<LPARAM>(server),
                               reinterpret_cast<LPARAM>(name), reinterpret_cast<LPARAM>(&handle));
    if (status == 0) {
      handle_ = handle;
      name_ = name;
    }
    return status;
  }

  std::vector<std::string> Tables() {
    std::vector<char> buffer(8192);
    EXPECT_EQ(CallGetTables(type_, handle_, static_cast<DWORD>(buffer.size()), buffer.data()), 0);
    std::vector<std::string> names;
    for (const char* p = buffer.data(); *p != '\0'; p += std::strlen(p) + 1) names.push_back(p);
    return names;
  }

  SHORT Open(const std::string& name) {
    BYTE options[12] = {};
    return OpenTableThroughDriver(type_, handle_, name.c_str(), &table_, options);
  }

  // The record at a position (sized for the table), with the lock flag given.
  SHORT Read(DWORD position, std::vector<BYTE>* record, WORD lock = 0) {
    record->assign(table_->memoryRecordLength, 0);
    WORD one = 1;
    return CallReadRecord(table_, &one, &position, record->data(), lock);
  }

  // Every record in position order, read in batches of two.
  std::vector<std::vector<BYTE>> ReadAll() {
    std::vector<std::vector<BYTE>> rows;
    const WORD length = table_->memoryRecordLength;
    std::vector<BYTE> buffer(std::size_t{2} * length);
    WORD count = 2;
    SHORT status = CallReadFirst(table_, 0, &count, buffer.data());
    while (status == 0 && count > 0) {
      for (std::ptrdiff_t i = 0; i < count; ++i)
        rows.emplace_back(buffer.begin() + i * length, buffer.begin() + (i + 1) * length);
      const DWORD last = ReadLE32(rows.back().data());
      count = 2;
      status = CallReadNext(table_, 0, nullptr, &last, &count, buffer.data());
    }
    EXPECT_EQ(status, 0);
    return rows;
  }

  OdbcSource& source_;
  int type_;
  DWORD handle_ = 0;
  std::string name_;
  OpenTableHead* table_ = nullptr;
};

// The whole round: list, open, read in order, insert, modify, delete, each seen by the client.
inline void RunTableRound(OdbcSource& source, int typeIndex) {
  OdbcChecks odbc(source, typeIndex);
  ASSERT_EQ(odbc.Login(source.User(), source.Password()), 0);
  EXPECT_EQ(odbc.name_, source.DataSourceName());
  const std::vector<std::string> tables = odbc.Tables();
  EXPECT_NE(std::find(tables.begin(), tables.end(), kOddTable), tables.end());

  ASSERT_EQ(odbc.Open(kOddTable), 0);
  RecordAccess access(odbc.table_);
  EXPECT_EQ(odbc.table_->fieldCount, 5);
  const auto id = access.Field("id");
  const auto name = access.Field("name");
  const auto amount = access.Field("amount");
  const auto born = access.Field("born");
  const auto note = access.Field("note");
  EXPECT_EQ(id.type, 0);
  EXPECT_EQ(name.type, 1);
  EXPECT_EQ(name.width, 40);
  EXPECT_EQ(amount.type, 0);
  EXPECT_EQ(born.type, 2);
  EXPECT_EQ(note.type, 4);
  WORD fieldCount = 0;
  BYTE* entries = nullptr;
  EXPECT_EQ(CallFieldList(odbc.table_, &fieldCount, &entries), 0);
  EXPECT_EQ(fieldCount, 5);
  EXPECT_STREQ(reinterpret_cast<const char*>(entries + 6), "id");
  WORD recordSize = 0;
  EXPECT_EQ(CallRecordSize(odbc.table_, &recordSize), 0);
  // Position, then id 1 + 8, name 1 + 41, amount 1 + 8, born 1 + 4, note 1 + 4.
  EXPECT_EQ(recordSize, 4 + 9 + 42 + 9 + 5 + 5);

  // Every row, in key order, in the program's code page.
  std::vector<std::vector<BYTE>> rows = odbc.ReadAll();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(RecordAccess::Number(rows[0].data(), id), 1);
  EXPECT_EQ(RecordAccess::Text(rows[0].data(), name), "ann");
  EXPECT_EQ(RecordAccess::Number(rows[0].data(), amount), 12.5);
  EXPECT_EQ(RecordAccess::Day(rows[0].data(), born), kLeapDay);
  EXPECT_FALSE(RecordAccess::Blank(rows[0].data(), note));
  EXPECT_TRUE(RecordAccess::Blank(rows[1].data(), amount));
  EXPECT_TRUE(RecordAccess::Blank(rows[1].data(), born));
  EXPECT_TRUE(RecordAccess::Blank(rows[1].data(), note));
  EXPECT_EQ(RecordAccess::Text(rows[2].data(), name), "\xe9t\xe9");
  EXPECT_EQ(RecordAccess::Number(rows[2].data(), amount), -3.25);
  EXPECT_EQ(ReadLE32(rows[2].data()), 3u);

  // The memo apart from the record.
  char memo[64] = {};
  DWORD count = sizeof memo;
  DWORD total = 0;
  BYTE state[16];
  const DWORD first = ReadLE32(rows[0].data());
  ASSERT_EQ(CallReadMemo(odbc.table_, &first, note.number, rows[0].data() + note.slot, &count,
                         reinterpret_cast<BYTE*>(memo), &total, state),
            0);
  EXPECT_STREQ(memo, "first note");
  EXPECT_EQ(total, 11u);

  // Insert: the key is left to the source; the value with quotes and semicolons goes in unharmed.
  std::vector<BYTE> added = access.NewRecord();
  RecordAccess::SetBlank(added.data(), id);
  RecordAccess::SetText(added.data(), name, kOddValue.substr(0, 40));
  RecordAccess::SetNumber(added.data(), amount, 7.75);
  RecordAccess::SetDay(added.data(), born, kLeapDay + 1);
  RecordAccess::SetBlank(added.data(), note);
  ASSERT_EQ(CallInsertRecord(odbc.table_, added.data()), 0);
  EXPECT_EQ(ReadLE32(added.data()), 4u);
  EXPECT_EQ(
      source.Client(
          "SELECT name, CAST(amount * 100 AS INTEGER), born FROM \"odd \"\"name\"\"; it's\" WHERE id = 4;"),
      kOddValue.substr(0, 40) + "|775|2024-03-01\n");
  const std::string memoText = "memo; with 'quotes' \"and\" more";
  const DWORD fourth = 4;
  ASSERT_EQ(
      CallWriteMemo(odbc.table_, &fourth, note.number, added.data() + note.slot,
                    static_cast<DWORD>(memoText.size() + 1), reinterpret_cast<const BYTE*>(memoText.c_str())),
      0);
  EXPECT_EQ(source.Client("SELECT note FROM \"odd \"\"name\"\"; it's\" WHERE id = 4;"), memoText + "\n");

  // Modify row 2 (read it first, as the program does).
  std::vector<BYTE> second = access.NewRecord();
  WORD one = 1;
  const DWORD two = 2;
  ASSERT_EQ(CallReadRecord(odbc.table_, &one, &two, second.data(), 1), 0);
  RecordAccess::SetText(second.data(), name,
                        "b\xf6"
                        "b; '1'='1'");
  RecordAccess::SetNumber(second.data(), amount, 100);
  ASSERT_EQ(CallModifyRecord(odbc.table_, second.data()), 0);
  EXPECT_EQ(ReadLE32(second.data()), 2u);
  EXPECT_EQ(
      source.Client(
          "SELECT id, name, CAST(amount * 100 AS INTEGER) FROM \"odd \"\"name\"\"; it's\" ORDER BY id;"),
      "1|ann|1250\n2|b\xc3\xb6"
      "b; '1'='1'|10000\n3|\xc3\xa9t\xc3\xa9|-325\n4|" +
          kOddValue.substr(0, 40) + "|775\n");

  // Delete row 1; the others keep their positions.
  const DWORD positions[] = {1};
  ASSERT_EQ(CallDeleteRecord(odbc.table_, 1, positions), 0);
  EXPECT_EQ(source.Client("SELECT COUNT(*) FROM \"odd \"\"name\"\"; it's\";"), "3\n");
  EXPECT_EQ(CallReadRecord(odbc.table_, &one, positions, second.data(), 0), -1013);

  // A row the client adds is read after the last one.
  source.Client("INSERT INTO \"odd \"\"name\"\"; it's\" (id, name) VALUES (10, 'late');");
  rows = odbc.ReadAll();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(ReadLE32(rows[0].data()), 2u);
  EXPECT_EQ(RecordAccess::Text(rows[3].data(), name), "late");
  DWORD records = 0;
  EXPECT_EQ(GetTableRecordCount(odbc.table_, &records, 0), 0);
  EXPECT_EQ(records, 4u);
}

// A statement of the user's: its result read as records; a selection built by the module for a name.
inline void RunSelection(OdbcSource& source, int typeIndex) {
  OdbcChecks odbc(source, typeIndex);
  ASSERT_EQ(odbc.Login(source.User(), source.Password()), 0);
  char select[200] = {};
  WORD size = sizeof select;
  ASSERT_EQ(CallMakeSelect(typeIndex, odbc.handle_, kOddTable.c_str(), select, &size), 0);
  EXPECT_STREQ(select, "SELECT * FROM \"odd \"\"name\"\"; it's\"");
  BYTE options[12] = {};
  std::string statement = std::string(select) + " WHERE id > 1 ORDER BY id";
  ASSERT_EQ(CallOpenSelect(typeIndex, odbc.handle_, statement.c_str(), &odbc.table_, options), 0);
  RecordAccess access(odbc.table_);
  const auto name = access.Field("name");
  std::vector<BYTE> buffer(std::size_t{5} * odbc.table_->memoryRecordLength);
  WORD count = 5;
  ASSERT_EQ(CallReadSelect(odbc.table_, &count, buffer.data()), 0);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(RecordAccess::Text(buffer.data(), name), "bob");
  EXPECT_EQ(RecordAccess::Text(buffer.data() + odbc.table_->memoryRecordLength, name), "\xe9t\xe9");
  count = 5;
  EXPECT_EQ(CallReadSelect(odbc.table_, &count, buffer.data()), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(CallCloseSelect(odbc.table_), 0);
  odbc.table_ = nullptr;

  // A statement without a result runs as well; its record has no field.
  const std::string update =
      "UPDATE \"odd \"\"name\"\"; it's\" SET name = 'set; by ''statement''' WHERE id = 3";
  ASSERT_EQ(CallOpenSelect(typeIndex, odbc.handle_, update.c_str(), &odbc.table_, options), 0);
  EXPECT_EQ(odbc.table_->fieldCount, 0);
  count = 5;
  EXPECT_EQ(CallReadSelect(odbc.table_, &count, buffer.data()), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(CallCloseSelect(odbc.table_), 0);
  odbc.table_ = nullptr;
  EXPECT_EQ(source.Client("SELECT name FROM \"odd \"\"name\"\"; it's\" WHERE id = 3;"),
            "set; by 'statement'\n");
  // A statement the source refuses is an error, not an empty result.
  EXPECT_EQ(CallOpenSelect(typeIndex, odbc.handle_, "SELECT FROM WHERE", &odbc.table_, options), -7003);
  EXPECT_EQ(odbc.table_, nullptr);
}

// One column of a selection: the source's type for it, the SQL of its value, and what the program
// makes of it: the value type, a text's width, the value in the code page (of a memo or picture as
// ReadMemo gives it).
struct SelectedColumn {
  std::string sqlType;
  std::string literal;
  WORD type = 0;
  WORD width = 0;
  std::string value;
};

// The cases both sources go through: texts of 254 and 255 characters (the last accented), a text
// longer than that, a long text, and binary data in the source's binary type written as given.
inline std::vector<SelectedColumn> SelectedColumnCases(const std::string& binaryType,
                                                       const std::string& binaryLiteral) {
  const std::string b255 = std::string(254, 'b') + "\xc3\xa9";
  return {
      {"VARCHAR(254)", "'" + std::string(254, 'a') + "'", 1, 254, std::string(254, 'a')},
      {"VARCHAR(255)", "'" + b255 + "'", 1, 255, std::string(254, 'b') + "\xe9"},
      {"VARCHAR(256)", "'" + std::string(256, 'c') + "'", 4, 0, std::string(256, 'c')},
      {"TEXT", "'long \xc3\xa9 text'", 4, 0, "long \xe9 text"},
      {binaryType, binaryLiteral, 6, 0, std::string("\x00\xff\x41", 3)},
  };
}

// A selection of such columns and a number behind them, over a row of values and a row of nulls, in
// one batch: texts of up to 255 characters stay texts (a text of 255 keeping one more byte behind its
// terminator), longer and long ones are memos and pictures whose values ReadMemo gives until the next
// batch is read; the number behind them stays in place.
inline void RunSelectionKinds(OdbcSource& source, int typeIndex, const std::vector<SelectedColumn>& columns) {
  std::string create = "DROP TABLE IF EXISTS selkinds;\nCREATE TABLE selkinds (id INTEGER PRIMARY KEY";
  std::string values = "INSERT INTO selkinds VALUES (1";
  std::string nulls = "INSERT INTO selkinds VALUES (2";
  std::string select = "SELECT ";
  for (size_t k = 0; k < columns.size(); ++k) {
    const std::string name = "c" + std::to_string(k);
    create += ", " + name + " " + columns[k].sqlType;
    values += ", " + columns[k].literal;
    nulls += ", NULL";
    select += name + ", ";
  }
  source.Client(create + ", tail INTEGER);\n" + values + ", 77);\n" + nulls + ", 78);\n");
  OdbcChecks odbc(source, typeIndex);
  ASSERT_EQ(odbc.Login(source.User(), source.Password()), 0);
  BYTE options[12] = {};
  ASSERT_EQ(CallOpenSelect(typeIndex, odbc.handle_, (select + "tail FROM selkinds ORDER BY id").c_str(),
                           &odbc.table_, options),
            0);
  ASSERT_EQ(odbc.table_->fieldCount, columns.size() + 1);
  const WORD length = odbc.table_->memoryRecordLength;
  std::vector<BYTE> rows(std::size_t{3} * length);
  WORD count = 3;
  ASSERT_EQ(CallReadSelect(odbc.table_, &count, rows.data()), 0);
  ASSERT_EQ(count, 2);
  RecordAccess access(odbc.table_);
  const auto tail = access.Field("tail");
  for (const BYTE* row : {rows.data(), rows.data() + length}) {
    EXPECT_EQ(RecordAccess::Number(row, tail), row == rows.data() ? 77 : 78);
  }
  for (size_t k = 0; k < columns.size(); ++k) {
    const SelectedColumn& c = columns[k];
    SCOPED_TRACE(c.sqlType);
    const auto field = access.Field("c" + std::to_string(k));
    const auto next = access.Field(k + 1 < columns.size() ? "c" + std::to_string(k + 1) : "tail");
    ASSERT_EQ(field.type, c.type);
    EXPECT_TRUE(RecordAccess::Blank(rows.data() + length, field));
    if (c.type == 1) {
      EXPECT_EQ(field.width, c.width);
      EXPECT_EQ(next.slot - field.slot, c.width + (c.width == 255 ? 3 : 2));
      EXPECT_EQ(RecordAccess::Text(rows.data(), field), c.value);
      continue;
    }
    EXPECT_EQ(next.slot - field.slot, 5);
    const BYTE* slot = rows.data() + field.slot;
    EXPECT_FALSE(RecordAccess::Blank(rows.data(), field));
    EXPECT_NE(ReadLE32(slot + 1), 0u) << "a reference to read the value by";
    const std::string expected = c.type == 4 ? c.value + std::string(1, '\0') : c.value;
    std::vector<BYTE> memo(expected.size() + 16);
    BYTE state[16];
    DWORD total = 0;
    // Too small a buffer: only the length.
    DWORD size = static_cast<DWORD>(expected.size() - 1);
    const DWORD first = 1;
    ASSERT_EQ(CallReadMemo(odbc.table_, &first, field.number, rows.data() + field.slot, &size, memo.data(),
                           &total, state),
              0);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(total, expected.size());
    size = static_cast<DWORD>(memo.size());
    ASSERT_EQ(CallReadMemo(odbc.table_, &first, field.number, rows.data() + field.slot, &size, memo.data(),
                           &total, state),
              0);
    EXPECT_EQ(std::string(memo.begin(), memo.begin() + size), expected);
  }
  // The next batch (none left): the values of the rows before are gone.
  count = 3;
  ASSERT_EQ(CallReadSelect(odbc.table_, &count, rows.data()), 0);
  EXPECT_EQ(count, 0);
  for (size_t k = 0; k < columns.size(); ++k) {
    if (columns[k].type == 1) continue;
    const auto field = access.Field("c" + std::to_string(k));
    BYTE memo[16];
    BYTE state[16];
    DWORD size = sizeof memo;
    DWORD total = 0;
    const DWORD first = 1;
    EXPECT_EQ(
        CallReadMemo(odbc.table_, &first, field.number, rows.data() + field.slot, &size, memo, &total, state),
        kRecordGone);
  }
  EXPECT_EQ(CallCloseSelect(odbc.table_), 0);
  odbc.table_ = nullptr;
  source.Client("DROP TABLE selkinds;");
}
