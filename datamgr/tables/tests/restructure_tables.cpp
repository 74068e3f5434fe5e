// Restructuring built-in tables made by python3-dbf and read back by python3-dbfread: names only in
// place, full restructures that convert values and keep deleted records and memos, what does not
// fit reported, the refusals, and failures at every write and rename leaving the old table whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "datamgr/builtin/companion.h"
#include "datamgr/builtin/dbffile.h"
#include "datamgr/builtin/opentable.h"
#include "datamgr/builtin/tests/tablework_fixture.h"
#include "datamgr/enginestatus.h"
#include "datamgr/tables/restructure.h"
#include "datamgr/tables/tableswap.h"
#include "kernel/filefault.h"
#include "testing/outsidetools.h"

using namespace dbftest;
namespace fs = std::filesystem;

namespace {

constexpr WORD kNew = 0xFFFF;
constexpr WORD kDelete = 0xFFFF;

struct Change {
  WORD type;
  WORD width;
  WORD decimals;
  const char* name;
  WORD fieldNumber;
};

std::vector<BYTE> Changes(const std::vector<Change>& changes) {
  std::vector<Field> fields;
  fields.reserve(changes.size());
  for (const Change& c : changes) fields.push_back({c.type, c.width, c.decimals, c.name});
  std::vector<BYTE> bytes = Entries(fields);
  for (size_t i = 0; i < changes.size(); ++i)
    WriteLE16(bytes.data() + i * kFieldEntrySize + 39, changes[i].fieldNumber);
  return bytes;
}

class RestructureTest : public tablework::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    VELQ_REQUIRE_TOOL(tablework::HaveDbfModules(), "python3-dbf or python3-dbfread is not installed");
  }
  // A table of python3-dbf: name C(20), qty N(7,2), born D, ok L, notes M; the second record deleted.
  std::string Sample(const char* file, const char* kind = "db3") {
    std::string path = Path(file);
    std::string out = tablework::Python(
        "import dbf\n"
        "t = dbf.Table('" +
        path + "', 'name C(20); qty N(7,2); born D; ok L; notes M', dbf_type='" + kind +
        "')\n"
        "t.open(dbf.READ_WRITE)\n"
        "t.append(('Item 12.345', 1.5, dbf.Date(2001, 2, 3), True, 'hello memo'))\n"
        "t.append(('gone', 2, None, False, 'deleted memo'))\n"
        "t.append(('99.96', -12.25, dbf.Date(1999, 12, 31), False, 'x' * 700))\n"
        "dbf.delete(t[1])\n"
        "t.close()\n");
    EXPECT_EQ(out, "");
    return path;
  }
  SHORT Alter(OpenTableRecord* t, const std::vector<Change>& changes) {
    std::vector<BYTE> bytes = Changes(changes);
    return AlterTable(t, static_cast<WORD>(changes.size()), bytes.data());
  }
};

const std::string kSampleRecords =
    "*gone|2.0|None|False|deleted memo\n"
    "Item 12.345|1.5|2001-02-03|True|hello memo\n"
    "99.96|-12.25|1999-12-31|False|" +
    std::string(700, 'x') + "\n";

TEST_F(RestructureTest, ANamesOnlyChangeRewritesTheHeaderInPlace) {
  std::string path = Sample("names.dbf");
  ASSERT_EQ(tablework::ReadWithDbfread(path), kSampleRecords);
  OpenTableRecord* t = Open(path);
  ASSERT_NE(t, nullptr);
  std::string before = ReadAll(path);
  ASSERT_EQ(Alter(t, {{kValueNumber, 4, 2, "Quantity on hand", 1}, {kValueBoolean, 1, 0, "Okay", 3}}), 0);
  EXPECT_EQ(std::string(FieldEntryName(t->fieldEntries + kFieldEntrySize)), "Quantity on hand");
  CloseTable(t);
  std::string after = ReadAll(path);
  // Only the names in the descriptors changed; every record stayed as it was.
  ASSERT_EQ(after.size(), before.size());
  WORD header = ReadLE16(reinterpret_cast<const BYTE*>(before.data()) + 8);
  EXPECT_EQ(after.substr(header), before.substr(header));
  EXPECT_EQ(tablework::FieldsWithDbfread(path),
            "NAME:C20.0 QUANTITY_O:N7.2 BORN:D8.0 OKAY:L1.0 NOTES:M10.0\n");
  EXPECT_EQ(tablework::ReadWithDbfread(path), kSampleRecords);
  t = Open(path);
  EXPECT_EQ(std::string(FieldEntryName(t->fieldEntries + kFieldEntrySize)), "Quantity on hand");
  CloseTable(t);
}

TEST_F(RestructureTest, AFullRestructureConvertsAndKeepsDeletedRecordsAndMemos) {
  std::string path = Sample("full.dbf");
  OpenTableRecord* t = Open(path);
  ASSERT_NE(t, nullptr);
  // name becomes a number N5.2, qty a text, born a boolean (no value carried), ok goes, a new
  // field is added at the end; the memo field stays.
  ASSERT_EQ(Alter(t, {{kValueNumber, 5, 2, "Price", 0},
                      {kValueText, 8, 0, "Qty text", 1},
                      {kValueBoolean, 1, 0, "Born", 2},
                      {kDelete, 0, 0, "", 3},
                      {kValueText, 3, 0, "Extra", kNew}}),
            0);
  EXPECT_EQ(t->fieldCount, 5);
  EXPECT_EQ(t->openCount, 1);
  EXPECT_EQ(std::string(FieldEntryName(t->fieldEntries + kFieldEntrySize)), "Qty text");
  const RestructureReport& report = GetLastRestructureReport();
  EXPECT_EQ(report.valuesNotFitting, 0u);
  CloseTable(t);
  EXPECT_EQ(tablework::FieldsWithDbfread(path),
            "PRICE:N8.2 QTY_TEXT:C8.0 BORN:L1.0 NOTES:M10.0 EXTRA:C3.0\n");
  EXPECT_EQ(tablework::ReadWithDbfread(path),
            "*None|2.00|None|deleted memo|\n"
            "12.35|1.50|None|hello memo|\n"
            "99.96|-12.25|None|" +
                std::string(700, 'x') + "|\n");
  // No work file is left beside the table.
  EXPECT_EQ(FileList(), "full.VDX full.dbf full.dbt ");
}

TEST_F(RestructureTest, WhatDoesNotFitIsLeftBlankAndReported) {
  std::string path = Sample("narrow.dbf");
  OpenTableRecord* t = Open(path);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(Alter(t, {{kValueNumber, 2, 1, "name", 0}}), 0);
  const RestructureReport& report = GetLastRestructureReport();
  EXPECT_EQ(report.valuesNotFitting, 1u);  // 12.345 rounds to 12.3 and fits; 99.96 becomes 100.0
  EXPECT_EQ(report.firstField, 0);
  EXPECT_EQ(report.firstRecord, 3u);
  CloseTable(t);
  std::string records = tablework::ReadWithDbfread(path);
  EXPECT_EQ(records.find('*', 1), std::string::npos) << records;
  EXPECT_NE(records.find("\n12.3|"), std::string::npos) << records;
  EXPECT_NE(records.find("\nNone|-12.25"), std::string::npos) << records;
  EXPECT_EQ(records.find("**"), std::string::npos) << records;
}

TEST_F(RestructureTest, TextsShortenMemosBecomeTextsAndTextsMemos) {
  std::string path = Sample("texts.dbf");
  OpenTableRecord* t = Open(path);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(Alter(t, {{kValueText, 4, 0, "name", 0},
                      {kValueMemo, 10, 0, "qty memo", 1},
                      {kValueText, 12, 0, "notes", 4}}),
            0);
  CloseTable(t);
  EXPECT_EQ(tablework::FieldsWithDbfread(path), "NAME:C4.0 QTY_MEMO:M10.0 BORN:D8.0 OK:L1.0 NOTES:C12.0\n");
  EXPECT_EQ(tablework::ReadWithDbfread(path),
            "*gone|2.00|None|False|deleted memo\n"
            "Item|1.50|2001-02-03|True|hello memo\n"
            "99.9|-12.25|1999-12-31|False|xxxxxxxxxxxx\n");
}

TEST_F(RestructureTest, FoxProTablesKeepTheirMemoFile) {
  std::string path = Sample("fox.dbf", "fp");
  OpenTableRecord* t = Open(path, kTableFoxPro);
  ASSERT_NE(t, nullptr);
  if (t->hasUnsupportedFields) {
    CloseTable(t);
    GTEST_SKIP() << "python3-dbf wrote fields this engine does not serve";
  }
  ASSERT_EQ(Alter(t, {{kValueText, 30, 0, "name", 0}, {kValueText, 5, 0, "Code", kNew}}), 0);
  CloseTable(t);
  std::string records = tablework::ReadWithDbfread(path);
  EXPECT_NE(records.find("hello memo"), std::string::npos) << records;
  EXPECT_NE(records.find(std::string(700, 'x')), std::string::npos);
}

TEST_F(RestructureTest, Refusals) {
  std::string path = Sample("refuse.dbf");
  OpenTableRecord* t = Open(path);
  ASSERT_NE(t, nullptr);
  std::string before = ReadAll(path);
  EXPECT_EQ(Alter(t, {{kDelete, 0, 0, "", 7}}), kNoSuchFieldToDelete);
  EXPECT_EQ(Alter(t, {{kDelete, 0, 0, "", 0},
                      {kDelete, 0, 0, "", 1},
                      {kDelete, 0, 0, "", 2},
                      {kDelete, 0, 0, "", 3},
                      {kDelete, 0, 0, "", 4}}),
            kNoFieldsLeft);
  TableOpenOptions options{};
  OpenTableRecord* second = nullptr;
  ASSERT_EQ(OpenTable(0, path.c_str(), &second, &options, nullptr), 0);
  EXPECT_EQ(Alter(t, {{kValueText, 3, 0, "x", kNew}}), kEngineInUse);
  CloseTable(second);
  t->readOnly = 1;
  EXPECT_EQ(Alter(t, {{kValueText, 3, 0, "x", kNew}}), kEngineNoPermission);
  t->readOnly = 0;
  t->hasUnsupportedFields = 1;
  EXPECT_EQ(Alter(t, {{kValueText, 3, 0, "x", kNew}}), kUnsupportedFields);
  t->hasUnsupportedFields = 0;
  CloseTable(t);
  EXPECT_EQ(ReadAll(path), before);
}

TEST_F(RestructureTest, AFailureAtAnyWriteOrRenameLeavesTheOldTableWhole) {
  std::string path = Sample("safe.dbf");
  std::vector<Change> changes = {{kValueNumber, 5, 2, "Price", 0},
                                 {kValueMemo, 10, 0, "Born text", 2},
                                 {kValueText, 3, 0, "Extra", kNew}};
  std::string probe = Sample("probe.dbf");
  OpenTableRecord* t = Open(probe);
  ASSERT_NE(t, nullptr);
  SetFileFault(0, false);
  ASSERT_EQ(Alter(t, changes), 0);
  long writes = FileFaultCount();
  CloseTable(t);
  ASSERT_GT(writes, 5);
  std::string expected = tablework::ReadWithDbfread(path);
  ASSERT_EQ(expected, kSampleRecords);
  CloseTable(Open(path));
  std::string files = FileList();
  int failures = 0;
  for (long n = 1; n <= writes + 3; ++n) {
    t = Open(path);
    ASSERT_NE(t, nullptr);
    BOOL renameFault = n > writes;
    if (renameFault)
      SetTableSwapFault(static_cast<int>(n - writes));
    else
      SetFileFault(n, true);
    SHORT status = Alter(t, changes);
    SetFileFault(0, false);
    SetTableSwapFault(0);
    if (status == 0) {
      // Restructured after all (the write that failed did not matter): start again from the sample.
      CloseTable(t);
      fs::remove(path);
      fs::remove(Path("safe.dbt"));
      fs::remove(Path("safe.VDX"));
      Sample("safe.dbf");
      continue;
    }
    ++failures;
    if (t->dbfHandle >= 0) CloseTable(t);
    EXPECT_EQ(tablework::ReadWithDbfread(path), expected) << "failure at " << n;
    EXPECT_EQ(FileList(), files) << "failure at " << n;
  }
  EXPECT_GT(failures, 3);
  t = Open(path);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->fieldCount, 5);
  CloseTable(t);
}

}  // namespace
