// Creating, deleting and renaming built-in tables: the header a create writes, the limits, no file
// left behind after a failed create, creating over an existing table (also when a write fails part
// way), temporary tables, the companion files that go with a table, a foreign ".VDX" excepted, and a
// table another program holds, which is neither deleted nor renamed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "datamgr/builtin/companion.h"
#include "datamgr/builtin/dbffile.h"
#include "datamgr/builtin/opentable.h"
#include "datamgr/builtin/tests/tablework_fixture.h"
#include "datamgr/documents/tests/holdelsewhere.h"
#include "datamgr/enginestatus.h"
#include "datamgr/tables/createtable.h"
#include "datamgr/tables/tableswap.h"
#include "kernel/filefault.h"
#include "testing/outsidetools.h"
#include "utils/dosfile.h"

using namespace dbftest;
namespace fs = std::filesystem;

namespace {

const std::string kForeign = "not a companion of ours, keep me";

class CreateTableTest : public tablework::Fixture {
 protected:
  SHORT Create(const std::string& path, const std::vector<Field>& fields, OpenTableRecord** t,
               WORD type = kTableDbase3) {
    std::vector<BYTE> entries = Entries(fields);
    TableOpenOptions options{};
    options.type = type;
    return CreateTable(path.empty() ? nullptr : path.c_str(), static_cast<WORD>(fields.size()),
                       entries.data(), t, &options);
  }
  std::string FieldNames(const OpenTableRecord* t) {
    std::string out;
    for (WORD i = 0; i < t->fieldCount; ++i)
      out +=
          std::string(FieldEntryName(t->fieldEntries + static_cast<std::size_t>(i) * kFieldEntrySize)) + " ";
    return out;
  }
};

TEST_F(CreateTableTest, WritesTheHeaderAndKeepsTheLongNames) {
  std::string path = Path("people.dbf");
  OpenTableRecord* t = nullptr;
  ASSERT_EQ(Create(path,
                   {{kValueText, 20, 0, "Customer name"},
                    {kValueNumber, 5, 2, "Amount"},
                    {kValueDate, 8, 0, "Since"},
                    {kValueBoolean, 1, 0, "Active"}},
                   &t),
            0);
  EXPECT_EQ(t->openCount, 1);
  EXPECT_EQ(t->temporary, 0);
  std::string bytes = ReadAll(path);
  ASSERT_GE(bytes.size(), 32u);
  EXPECT_EQ(static_cast<BYTE>(bytes[0]), 0x03);
  EXPECT_EQ(ReadLE16(reinterpret_cast<const BYTE*>(bytes.data()) + 8), 32 * 5 + 1);
  EXPECT_EQ(ReadLE16(reinterpret_cast<const BYTE*>(bytes.data()) + 10), 1 + 20 + 8 + 8 + 1);
  EXPECT_EQ(ReadLE32(reinterpret_cast<const BYTE*>(bytes.data()) + 4), 0u);
  EXPECT_EQ(FieldNames(t), "Customer name Amount Since Active ");
  EXPECT_EQ(CloseTable(t), 0);
  // The long names come back from the companion at the next open.
  t = Open(path);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(FieldNames(t), "Customer name Amount Since Active ");
  CloseTable(t);
  VELQ_REQUIRE_TOOL(tablework::HaveDbfModules(), "python3-dbf or python3-dbfread is not installed");
  EXPECT_EQ(tablework::FieldsWithDbfread(path), "CUSTOMER_N:C20.0 AMOUNT:N8.2 SINCE:D8.0 ACTIVE:L1.0\n");
}

TEST_F(CreateTableTest, MemoFieldsGetTheMemoFileOfTheirType) {
  struct Case {
    WORD type;
    const char* memo;
    BYTE version;
  } cases[] = {
      {kTableDbase3, "m3.dbt", 0x83}, {kTableDbase4, "m4.dbt", 0x8B}, {kTableFoxPro, "m5.fpt", 0xF5}};
  int n = 3;
  for (const Case& c : cases) {
    std::string path = Path("m" + std::to_string(n++) + ".dbf");
    OpenTableRecord* t = nullptr;
    ASSERT_EQ(Create(path, {{kValueText, 5, 0, "Key"}, {kValueMemo, 10, 0, "Notes"}}, &t, c.type), 0);
    EXPECT_TRUE(fs::exists(Path(c.memo))) << c.memo;
    EXPECT_EQ(static_cast<BYTE>(ReadAll(path)[0]), c.version);
    CloseTable(t);
  }
}

TEST_F(CreateTableTest, LimitsAndNoFileLeftBehind) {
  std::vector<Field> many(255, Field{kValueText, 1, 0, "F"});
  OpenTableRecord* t = nullptr;
  ASSERT_EQ(Create(Path("wide.dbf"), many, &t), 0);
  EXPECT_EQ(t->fieldCount, 255);
  CloseTable(t);
  struct Case {
    std::vector<Field> fields;
    SHORT status;
  } cases[] = {
      {std::vector<Field>(256, Field{kValueText, 1, 0, "F"}), kTooManyFields},
      {{{8, 4, 0, "Odd"}}, kFieldTypeInvalid},
      {std::vector<Field>(17, Field{kValueText, 250, 0, "Long"}), kEngineRecordTooLong},
  };
  for (const Case& c : cases) {
    std::string before = FileList();
    EXPECT_EQ(Create(Path("bad.dbf"), c.fields, &t), c.status);
    EXPECT_EQ(t, nullptr);
    EXPECT_EQ(FileList(), before);
  }
}

TEST_F(CreateTableTest, ANameOfAnOpenTableIsRefused) {
  OpenTableRecord* t = nullptr;
  ASSERT_EQ(Create(Path("busy.dbf"), {{kValueText, 4, 0, "A"}}, &t), 0);
  OpenTableRecord* other = nullptr;
  EXPECT_EQ(Create(Path("BUSY.DBF"), {{kValueNumber, 4, 0, "B"}}, &other), kEngineInUse);
  CloseTable(t);
}

TEST_F(CreateTableTest, OverAnExistingTableReplacesItAndItsCompanionButNotAForeignVdx) {
  std::string path = Path("stock.dbf");
  MakeTable(path, {{kValueText, 4, 0, "Code"}}, kTableDbase3, {" AAAA", " BBBB"});
  OpenTableRecord* t = Open(path);
  ASSERT_NE(t, nullptr);
  CloseTable(t);
  ASSERT_TRUE(fs::exists(Path("stock.VDX")));
  ASSERT_EQ(Create(path, {{kValueNumber, 6, 0, "Qty"}, {kValueText, 3, 0, "Unit"}}, &t), 0);
  EXPECT_EQ(t->fieldCount, 2);
  DWORD count = 1;
  ASSERT_EQ(ReadRecordCount(t, &count), 0);
  EXPECT_EQ(count, 0u);
  CloseTable(t);
  EXPECT_EQ(FileList(), "stock.VDX stock.dbf ");

  // Beside a foreign file under ".VDX" the table works with ".OYZ"; the foreign file stays as it was.
  std::string other = Path("other.dbf");
  MakeTable(other, {{kValueText, 4, 0, "Code"}}, kTableDbase3, {" AAAA"});
  WriteAll(Path("other.VDX"), kForeign);
  t = Open(other);
  ASSERT_NE(t, nullptr);
  CloseTable(t);
  ASSERT_EQ(Create(other, {{kValueText, 2, 0, "X"}}, &t), 0);
  EXPECT_STREQ(t->companionExtension, ".OYZ");
  CloseTable(t);
  EXPECT_EQ(ReadAll(Path("other.VDX")), kForeign);
  EXPECT_EQ(FileList(), "other.OYZ other.VDX other.dbf stock.VDX stock.dbf ");
}

TEST_F(CreateTableTest, AFailedWriteLeavesTheOldTableAsItWas) {
  std::string path = Path("keep.dbf");
  MakeTable(path, {{kValueText, 4, 0, "Code"}}, kTableDbase3, {" AAAA", "*BBBB", " CCCC"});
  OpenTableRecord* t = Open(path);
  ASSERT_NE(t, nullptr);
  CloseTable(t);
  std::string table = ReadAll(path);
  std::string companion = ReadAll(Path("keep.VDX"));
  std::vector<Field> fields = {{kValueNumber, 6, 0, "Qty"}, {kValueMemo, 10, 0, "Notes"}};
  // How many writes a good create makes, then each of them failing in turn (and every later one).
  SetFileFault(0, false);
  ASSERT_EQ(Create(Path("probe.dbf"), fields, &t), 0);
  long writes = FileFaultCount();
  CloseTable(t);
  ASSERT_GT(writes, 2);
  for (long n = 1; n <= writes; ++n) {
    SetFileFault(n, true);
    SHORT status = Create(path, fields, &t);
    SetFileFault(0, false);
    if (status == 0) {
      CloseTable(t);
      continue;
    }
    EXPECT_EQ(t, nullptr);
    EXPECT_EQ(ReadAll(path), table) << "write " << n;
    EXPECT_EQ(ReadAll(Path("keep.VDX")), companion) << "write " << n;
    EXPECT_EQ(FileList(), "keep.VDX keep.dbf probe.VDX probe.dbf probe.dbt ") << "write " << n;
  }
  // A failing rename while the new table is put in place: the old one comes back.
  for (int n = 1; n <= 3; ++n) {
    SetTableSwapFault(n);
    SHORT status = Create(path, fields, &t);
    SetTableSwapFault(0);
    ASSERT_NE(status, 0) << "rename " << n;
    EXPECT_EQ(ReadAll(path), table) << "rename " << n;
    EXPECT_EQ(FileList(), "keep.VDX keep.dbf probe.VDX probe.dbf probe.dbt ") << "rename " << n;
  }
  t = Open(path);
  ASSERT_NE(t, nullptr);
  DWORD count = 0;
  ReadRecordCount(t, &count);
  EXPECT_EQ(count, 3u);
  CloseTable(t);
}

TEST_F(CreateTableTest, ATemporaryTableLivesInTheTemporaryFolderUntilItsLastClose) {
  OpenTableRecord* t = nullptr;
  ASSERT_EQ(Create("", {{kValueText, 4, 0, "A"}, {kValueMemo, 10, 0, "M"}}, &t), 0);
  EXPECT_EQ(t->temporary, 1);
  std::string name = FindFileNamePart(t->path);
  EXPECT_EQ(name.substr(0, 4), "~vel");
  EXPECT_FALSE(FileList().empty());
  CloseTable(t);
  EXPECT_EQ(FileList(), "");
}

TEST_F(CreateTableTest, DeleteRemovesEveryFileOfTheTable) {
  std::string path = Path("gone.dbf");
  OpenTableRecord* t = nullptr;
  ASSERT_EQ(Create(path, {{kValueText, 4, 0, "A"}, {kValueMemo, 10, 0, "M"}}, &t), 0);
  WriteAll(Path("gone.INF"), "old settings");
  WriteAll(Path("gone.I00"), "old index");
  WriteAll(Path("gone.I1F"), "old index");
  WriteAll(Path("else.dbf"), "another table");
  // Shared by two openers: refused, one opener fewer.
  TableOpenOptions options{};
  OpenTableRecord* second = nullptr;
  ASSERT_EQ(OpenTable(0, path.c_str(), &second, &options, nullptr), 0);
  ASSERT_EQ(second, t);
  EXPECT_EQ(DeleteTable(t), kEngineInUse);
  EXPECT_EQ(t->openCount, 1);
  EXPECT_EQ(DeleteTable(t), 0);
  EXPECT_EQ(FileList(), "else.dbf ");
}

TEST_F(CreateTableTest, RenameMovesTheTableWithItsCompanionAndMemo) {
  std::string path = Path("old.dbf");
  OpenTableRecord* t = nullptr;
  ASSERT_EQ(Create(path, {{kValueText, 4, 0, "Long field name"}, {kValueMemo, 10, 0, "M"}}, &t), 0);
  ASSERT_EQ(RenameTable(t, Path("new.dbf").c_str()), 0);
  EXPECT_EQ(FileList(), "new.VDX new.dbf new.dbt ");
  EXPECT_EQ(std::string(FieldEntryName(t->fieldEntries)), "Long field name");
  EXPECT_EQ(std::string(FindFileNamePart(t->path)), "new.dbf");
  // Onto a name whose ".VDX" is another program's: that file stays, the table takes ".OYZ".
  WriteAll(Path("third.VDX"), kForeign);
  ASSERT_EQ(RenameTable(t, Path("third.dbf").c_str()), 0);
  EXPECT_EQ(ReadAll(Path("third.VDX")), kForeign);
  EXPECT_STREQ(t->companionExtension, ".OYZ");
  EXPECT_EQ(std::string(FieldEntryName(t->fieldEntries)), "Long field name");
  EXPECT_EQ(FileList(), "third.OYZ third.VDX third.dbf third.dbt ");
  // Onto an existing table: the rename fails and the record is gone.
  WriteAll(Path("taken.dbf"), "x");
  EXPECT_EQ(RenameTable(t, Path("taken.dbf").c_str()), kEngineFileError);
  EXPECT_EQ(ReadAll(Path("taken.dbf")), "x");
}

// Another program has the table file open, as another shared open of the table holds it or as a
// reader does: the delete is refused as in use and the rename fails, and every file stays.
TEST_F(CreateTableTest, ATableAnotherProgramHoldsIsRefusedRatherThanDeletedOrRenamed) {
  const std::string path = Path("held.dbf");
  struct Case {
    const char* name;
    int otherMode;
    bool shared;  // this program's open too
  } cases[] = {{"shared by both", OF_READWRITE | OF_SHARE_DENY_NONE, true},
               {"read by the other", OF_READ | OF_SHARE_DENY_NONE, false}};
  OpenTableRecord* t = nullptr;
  ASSERT_EQ(Create(path, {{kValueText, 4, 0, "A"}, {kValueMemo, 10, 0, "M"}}, &t), 0);
  CloseTable(t);
  const std::string files = FileList();
  for (const Case& c : cases) {
    for (bool rename : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (rename ? ", renamed" : ", deleted"));
      const int mode = c.otherMode;
      const pid_t child =
          holdtest::HoldElsewhere([&path, mode] { return _lopen(path.c_str(), mode) != HFILE_ERROR; });
      ASSERT_NE(child, 0);
      *GetEngineSharing() = EngineSharing{0, 0, static_cast<WORD>(c.shared ? 1 : 0)};
      TableOpenOptions options{};
      ASSERT_EQ(OpenTable(0, path.c_str(), &t, &options, nullptr), 0);
      if (rename) {
        EXPECT_EQ(RenameTable(t, Path("moved.dbf").c_str()), kEngineFileError);
      } else {
        EXPECT_EQ(DeleteTable(t), kEngineInUse);
      }
      holdtest::EndHolding(child);
      EXPECT_EQ(FileList(), files);
    }
  }
  // Once the other program has let go, the table goes.
  TableOpenOptions options{};
  ASSERT_EQ(OpenTable(0, path.c_str(), &t, &options, nullptr), 0);
  EXPECT_EQ(DeleteTable(t), 0);
  EXPECT_EQ(FileList(), "");
}

}  // namespace
