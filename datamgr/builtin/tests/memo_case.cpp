// The memo file of a table is spelt as the table file is (its extension's letters in the case of
// the table's), so that programs which look for it under the table's spelling find it: python3-dbf
// opens created dBASE III+ and FoxPro tables and reads every value; renamed tables take
// their memo file along in the new name's case; a memo file of another case is still found.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "datamgr/builtin/tests/writerecord_fixture.h"
#include "datamgr/tables/createtable.h"
#include "testing/outsidetools.h"

using namespace dbftest;
using namespace writetest;
namespace fs = std::filesystem;

namespace {

const std::vector<Field> kFields = {{kValueText, 8, 0, "Name"}, {kValueMemo, 10, 0, "Notes"}};

class MemoCaseTest : public WriteTest {
 protected:
  OpenTableRecord* Create(const std::string& name, WORD type) {
    std::vector<BYTE> entries = Entries(kFields);
    TableOpenOptions options{};
    options.type = type;
    OpenTableRecord* t = nullptr;
    EXPECT_EQ(
        CreateTable(Path(name).c_str(), static_cast<WORD>(kFields.size()), entries.data(), &t, &options), 0)
        << name;
    if (t != nullptr) opened_.push_back(t);
    return t;
  }
  // The names in the folder beside the table's, the table's own left out.
  std::string Companions(const std::string& base) const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) {
      std::string n = e.path().filename();
      std::string stem = n.substr(0, n.find('.'));
      if (stem == base && n.find(".VDX") == std::string::npos) names.push_back(n);
    }
    std::sort(names.begin(), names.end());
    std::string out;
    for (const std::string& n : names) out += n + " ";
    return out;
  }
};

TEST_F(MemoCaseTest, MemoFileNameTakesTheCaseOfTheTableExtension) {
  struct Case {
    WORD type;
    const char* table;
    const char* memo;
  } cases[] = {
      {kTableDbase3, "C:\\data\\cust.dbf", "C:\\data\\cust.dbt"},
      {kTableDbase4, "CUST.DBF", "CUST.DBT"},
      {kTableFoxPro, "stock.dbf", "stock.fpt"},
      {kTableFoxPro, "Stock.Dbf", "Stock.Fpt"},
      {kTableDbase3, "a.dBf", "a.dBt"},
      {kTableDbase3, "noext", "noext.DBT"},
      {kTableFoxPro, "short.d", "short.fPT"},
  };
  for (const Case& c : cases) {
    char out[kDosMaxPath + 8];
    MemoFileName(c.type, c.table, out);
    EXPECT_STREQ(out, c.memo) << c.table;
  }
}

TEST_F(MemoCaseTest, CreatedTablesOpenInPythonDbfWithEveryValue) {
  struct Case {
    WORD type;
    const char* table;
    const char* memo;
    const char* kind;  // python3-dbf's name of the type
  } cases[] = {
      {kTableDbase3, "three.dbf", "three.dbt", "db3"},
      {kTableFoxPro, "fox.dbf", "fox.fpt", "fp"},
      {kTableFoxPro, "BIGFOX.dbf", "BIGFOX.fpt", "fp"},
  };
  const std::vector<std::string> notes = {"first memo", std::string(1500, 'x'), "", "last\r\nof all"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    OpenTableRecord* t = Create(c.table, c.type);
    ASSERT_NE(t, nullptr);
    std::string base = std::string(c.table).substr(0, std::string(c.table).find('.'));
    std::vector<std::string> files = {c.memo, c.table};
    std::sort(files.begin(), files.end());
    EXPECT_EQ(Companions(base), files[0] + " " + files[1] + " ");
    for (size_t i = 0; i < notes.size(); ++i) {
      Record r(t);
      r.Text(0, "n" + std::to_string(i + 1));
      ASSERT_EQ(BuiltinInsertRecord(t, r.data()), 0);
      if (!notes[i].empty()) PutMemo(t, static_cast<DWORD>(i + 1), 1, notes[i]);
    }
    Close(t);
    VELQ_REQUIRE_TOOL(HavePythonModule("dbf"), "python3-dbf is not installed");
    // python3-dbf names the memo file after the table's spelling and refuses a table without it.
    // It reads the soft line breaks of dBASE memo text (0x8D 0x0A) as characters of the DOS code
    // page: they go before the comparison.
    std::string got = RunCommand(
        "/usr/bin/python3 -c \"import dbf,sys\n"
        "t=dbf.Table(sys.argv[1], codepage='cp437'); t.open()\n"
        "soft=bytes([0x8d,10]).decode('cp437')\n"
        "for r in t: print(repr((r.name.strip(), r.notes.replace(soft, ''))))\n"
        "t.close()\" " +
        Path(c.table) + " 2>&1");
    std::string expected;
    for (size_t i = 0; i < notes.size(); ++i) {
      std::string text = notes[i];
      std::string quoted;
      for (char ch : text)
        quoted += ch == '\r' ? std::string("\\r") : ch == '\n' ? std::string("\\n") : std::string(1, ch);
      expected += "('n" + std::to_string(i + 1) + "', '" + quoted + "')\n";
    }
    EXPECT_EQ(got, expected);
    // c.kind names the layout python3-dbf took the file for.
    std::string version = RunCommand(
        "/usr/bin/python3 -c \"import dbf,sys\nt=dbf.Table(sys.argv[1])\n"
        "print(type(t).__name__)\" " +
        Path(c.table) + " 2>&1");
    EXPECT_EQ(version.substr(0, 2) == "Fp" || version.substr(0, 3) == "Vfp" ? "fp" : "db3",
              std::string(c.kind))
        << version;
  }
}

TEST_F(MemoCaseTest, RenamedTableTakesItsMemoFileInTheNewCase) {
  OpenTableRecord* t = Create("old.dbf", kTableFoxPro);
  ASSERT_NE(t, nullptr);
  Record r(t);
  r.Text(0, "kept");
  ASSERT_EQ(BuiltinInsertRecord(t, r.data()), 0);
  std::vector<BYTE> slot = PutMemo(t, 1, 1, "still here");
  ASSERT_EQ(RenameTable(t, Path("new.dbf").c_str()), 0);
  EXPECT_EQ(Companions("new"), "new.dbf new.fpt ");
  EXPECT_EQ(Companions("old"), "");
  EXPECT_EQ(GetMemo(t, 1, 1, slot.data()), "still here");
}

TEST_F(MemoCaseTest, MemoFileOfAnotherCaseIsStillFound) {
  // Another program's table spelt in lower case beside an upper-case memo file.
  OpenTableRecord* t = Make("other.dbf", kFields, kTableDbase3);
  ASSERT_NE(t, nullptr);
  Record r(t);
  r.Text(0, "x");
  ASSERT_EQ(BuiltinInsertRecord(t, r.data()), 0);
  std::vector<BYTE> slot = PutMemo(t, 1, 1, "found");
  Close(t);
  fs::rename(Path("other.dbt"), Path("other.DBT"));
  t = OpenPath(Path("other.dbf"));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(GetMemo(t, 1, 1, slot.data()), "found");
  PutMemo(t, 1, 1, "written again");
  EXPECT_EQ(GetMemo(t, 1, 1, slot.data()), "written again");
  EXPECT_EQ(Companions("other"), "other.DBT other.dbf ");
}

}  // namespace
