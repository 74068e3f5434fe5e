/*
 * Loads the field records of dBASE and FoxPro tables into a document table, lays out the record
 * buffers from them, and compares the result with what dbfread reads of the same file. A table has
 * to be opened first, then its fields loaded, then its record laid out, as each step works on what
 * the one before left in the table descriptor. Further tests load the fields a second time over
 * altered names, let both steps run out of memory, and lay out a pseudo table whose fields are
 * made by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "datamgr/builtin/tests/tablework_fixture.h"
#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/tests/enginehome.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/engine/driver.h"
#include "heap.h"
#include "kernel.h"
#include "testing/outsidetools.h"
#include "utils/memory.h"
#include "utils/submem.h"

namespace fs = std::filesystem;

namespace {

// The committed tables written by other programs, opened through the dispatch into a document table.
class DbfTables : public EngineHome {
 protected:
  void SetUp() override {
    EngineHome::SetUp();
    doc_ = NewDocumentData("/tmp/dbf.vlq", 0);
    ASSERT_NE(doc_, nullptr);
    table_ = &doc_->tables[0];
    // The field ids expected further down are built from this id, as MakeFieldId(1, i + 1).
    table_->tableId = 1;
  }
  void TearDown() override {
    FreeDocumentData(doc_, TRUE);
    EngineHome::TearDown();
  }
  // The dots are folded as text, without looking at the disk: a data folder of
  // /d/documents/tests/data gives /d/builtin/tests/data/dbf. Without the variable the path starts
  // at the current folder.
  static fs::path Fixture(const std::string& name) {
    const char* data = std::getenv("VELQ_TEST_DATA");
    return (fs::path(data ? data : ".") / "../../../builtin/tests/data/dbf" / name).lexically_normal();
  }
  // Copies the table (and its memo file) beside the settings and opens it.
  void Open(const std::string& name, int typeIndex) {
    const fs::path stem = Fixture(name).replace_extension();
    // A missing extension is passed over, since a table may have no memo file.
    for (const char* ext : {".DBF", ".DBT", ".FPT"}) {
      const fs::path from = fs::path(stem).replace_extension(ext);
      if (fs::exists(from))
        fs::copy_file(from, root_ / from.filename(), fs::copy_options::overwrite_existing);
    }
    // Kept so that dbfread later reads the very copy the engine opened.
    path_ = (root_ / name).string();
    BYTE options[12] = {0x01};
    ASSERT_EQ(OpenTableThroughDriver(typeIndex, 0, path_.c_str(), &table_->openTable, options), 0);
    table_->typeIndex = static_cast<WORD>(typeIndex);
  }

  DocumentData* doc_ = nullptr;
  TableDescriptor* table_ = nullptr;
  std::string path_;
};

struct DbfCase {
  const char* file;
  int typeIndex;  // 0 dBASE III+, 2 FoxPro
};

// Only the TEST_P tests run once for each file; the TEST_F tests on DbfTables choose their own.
class DbfFixtures : public DbfTables, public ::testing::WithParamInterface<DbfCase> {};

// What python3-dbfread reads of the file: one "name type length decimals" line per field.
std::string DbfreadFields(const std::string& path) {
  // The path is set between single quotes in the Python source, so it must hold no quote or
  // backslash. Only the field list is wanted, hence no loading of records and no complaint about
  // an absent memo file.
  return tablework::Python("import dbfread\nt = dbfread.DBF('" + path +
                           "', load=False, ignore_missing_memofile=True)\n"
                           "for f in t.fields: print(f.name, f.type, f.length, f.decimal_count)\n");
}

// An unlisted type, such as 3, becomes a question mark, so that it fails the comparison of
// letters.
char TypeLetter(WORD type) {
  switch (type) {
    case 0:
      return 'N';
    case 1:
      return 'C';
    case 2:
      return 'D';
    case 4:
      return 'M';
    case 5:
      return 'L';
    default:
      return '?';
  }
}

TEST_P(DbfFixtures, FieldsAndLayoutAsAnotherReaderSeesThem) {
  const DbfCase& c = GetParam();
  // An ASSERT inside Open leaves only Open; this wrapper ends the test as well.
  ASSERT_NO_FATAL_FAILURE(Open(c.file, c.typeIndex));
  ASSERT_TRUE(LoadTableFields(table_, FALSE));
  ASSERT_TRUE(LayoutTableRecord(table_));
  ASSERT_GT(table_->fieldCount, 0);
  EXPECT_EQ(table_->sliceLength, table_->openTable->recordIdSize + 1);
  EXPECT_EQ(table_->recordLength, table_->openTable->memoryRecordLength + 1);
  // The work buffer has 24 bytes per field on top of the record: 3 fields and a record of 50 bytes
  // give 72 + 50 = 122. The pseudo table below has no such share.
  EXPECT_EQ(table_->workLength, 24 * table_->fieldCount + table_->recordLength);
  EXPECT_EQ(table_->workRecord[0], 2);
  for (WORD i = 0; i < table_->fieldCount; ++i) {
    const FieldDescriptor& f = table_->fields[i];
    // 0x80 is the mark of a blank value; no record has been read yet, so each field must carry it.
    EXPECT_EQ(table_->previousRecord[f.valueOffset], 0x80) << f.name;
    EXPECT_LE(f.valueOffset + f.valueSize + 0u, table_->recordLength) << f.name;
    EXPECT_EQ(f.fieldId, MakeFieldId(1, static_cast<WORD>(i + 1)));
  }

  // The checks above need no outside tool and have already run when dbfread is absent.
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbfread"), "python3-dbfread is not installed");
  std::istringstream theirs(DbfreadFields(path_));
  WORD i = 0;
  WORD fileOffset = 1;  // after the deletion flag
  for (std::string name, type; theirs >> name >> type; ++i) {
    unsigned length = 0, decimals = 0;
    theirs >> length >> decimals;
    // Must come before fields[i] is read, as the loop is driven by dbfread's output and not by the
    // field count.
    ASSERT_LT(i, table_->fieldCount) << "dbfread reports more fields";
    const FieldDescriptor& f = table_->fields[i];
    SCOPED_TRACE(name);
    EXPECT_STREQ(f.name, name.c_str());
    const char mine = TypeLetter(f.type);
    // Float fields, letter F, count as plain numbers here.
    EXPECT_EQ(mine, type[0] == 'F' ? 'N' : type[0]);
    // The engine counts a number's integer digits; the point and the decimals follow in the file.
    if (mine == 'C') {
      EXPECT_EQ(f.length, length);
    }
    if (mine == 'N' && f.isDouble == 0) {
      // A file length of 10 with 2 decimals means 7 integer digits, 7 + 2 + 1 = 10; without
      // decimals there is no point either, and the lengths are equal.
      EXPECT_EQ(f.length + (decimals ? decimals + 1 : 0), length);
    }
    if (mine == 'N') {
      EXPECT_EQ(f.decimals, decimals);
    }
    // The offset is the running sum of the lengths before it: lengths 10 and 5 put the first three
    // fields at 1, 11 and 16.
    EXPECT_EQ(f.fileOffset, fileOffset);
    fileOffset = static_cast<WORD>(fileOffset + length);
  }
  // Catches the opposite case, dbfread reporting fewer fields than the engine.
  EXPECT_EQ(i, table_->fieldCount);
}

INSTANTIATE_TEST_SUITE_P(Committed, DbfFixtures,
                         ::testing::Values(DbfCase{"GDALPTS.DBF", 0}, DbfCase{"PLXBASE.DBF", 0},
                                           DbfCase{"PYDB3.DBF", 0}, DbfCase{"PYFOX.DBF", 2}),
                         [](const auto& caseInfo) {
                           // Test names may hold only letters, digits and underscores, so
                           // PYDB3.DBF becomes PYDB3.
                           const std::string f = caseInfo.param.file;
                           return f.substr(0, f.find('.'));
                         });

TEST_F(DbfTables, MatchingByNameKeepsOldSlotsAndPutsNewFieldsAfterThem) {
  ASSERT_NO_FATAL_FAILURE(Open("PYDB3.DBF", 0));
  ASSERT_TRUE(LoadTableFields(table_, FALSE));
  const WORD n = table_->fieldCount;
  ASSERT_GE(n, 3);
  std::vector<std::string> names;
  // Copied out first, because the renaming below overwrites the names in place.
  for (WORD i = 0; i < n; ++i) names.emplace_back(table_->fields[i].name);
  // The document knew the fields in reverse order, the first two of them under other names.
  for (WORD i = 0; i < n; ++i) std::strcpy(table_->fields[i].name, names[n - 1 - i].c_str());
  std::strcpy(table_->fields[n - 1].name, "GONE1");
  std::strcpy(table_->fields[n - 2].name, "GONE2");
  ASSERT_TRUE(LoadTableFields(table_, TRUE));
  // With file fields A to E the slots held E, D, C, GONE2, GONE1. The three known names keep their
  // slots, the two gone ones stay, and A and B are added at 5 and 6.
  ASSERT_EQ(table_->fieldCount, n + 2);
  for (WORD i = 0; i + 2 < n; ++i) EXPECT_EQ(names[n - 1 - i], table_->fields[i].name);
  EXPECT_STREQ(table_->fields[n - 2].name, "GONE2");
  EXPECT_STREQ(table_->fields[n - 1].name, "GONE1");
  EXPECT_EQ(names[0], table_->fields[n].name);
  EXPECT_EQ(names[1], table_->fields[n + 1].name);
}

TEST_F(DbfTables, AnUnmatchedFieldTakesTheLastUnnamedRecord) {
  ASSERT_NO_FATAL_FAILURE(Open("PYDB3.DBF", 0));
  ASSERT_TRUE(LoadTableFields(table_, FALSE));
  const WORD n = table_->fieldCount;
  const std::string first = table_->fields[0].name;
  std::strcpy(table_->fields[0].name, "OTHER");
  // Blanking the last name leaves two file fields without a match but only one nameless slot. The
  // first field takes that slot, so the count grows by one, not two.
  table_->fields[n - 1].name[0] = 0;
  ASSERT_TRUE(LoadTableFields(table_, TRUE));
  EXPECT_EQ(table_->fieldCount, n + 1);
  EXPECT_EQ(first, table_->fields[n - 1].name);
}

TEST_F(DbfTables, LoadAndLayoutThatRunOutOfMemoryKeepTheEarlierState) {
  ASSERT_NO_FATAL_FAILURE(Open("PYDB3.DBF", 0));
  ASSERT_TRUE(LoadTableFields(table_, FALSE));
  ASSERT_TRUE(LayoutTableRecord(table_));
  const WORD n = table_->fieldCount;
  // A second use of the file with more fields than the document knows: the array must grow.
  table_->fieldCount = 1;
  std::strcpy(table_->fields[0].name, "KEPT");
  // Each round lets the failure come one allocation later until the load succeeds. After every
  // failed round the array, its count and its name must be untouched; the limit of 100 stops a
  // load that never succeeds.
  for (long k = 0;; ++k) {
    FieldDescriptor* before = table_->fields;
    MemDebugFailAfter(k);
    const int ok = LoadTableFields(table_, TRUE);
    MemDebugFailAfter(-1);
    if (ok) break;
    EXPECT_EQ(table_->fields, before);
    EXPECT_EQ(table_->fieldCount, 1);
    EXPECT_STREQ(table_->fields[0].name, "KEPT");
    ASSERT_LT(k, 100);
  }
  // KEPT matches no field of the file, so it stays and all n fields are added after it.
  EXPECT_EQ(table_->fieldCount, n + 1);
  for (long k = 0;; ++k) {
    BYTE* work = table_->workRecord;
    BYTE* previous = table_->previousRecord;
    const WORD length = table_->workLength;
    MemDebugFailAfter(k);
    const int ok = LayoutTableRecord(table_);
    MemDebugFailAfter(-1);
    if (ok) break;
    // Both buffers and the length must stay together; replacing one buffer before the other was
    // obtained would show here.
    EXPECT_EQ(table_->workRecord, work);
    EXPECT_EQ(table_->previousRecord, previous);
    EXPECT_EQ(table_->workLength, length);
    ASSERT_LT(k, 100);
  }
}

TEST(TableFields, ATableWithoutFieldsKeepsOneZeroedRecord) {
  DocumentData* d = NewDocumentData("e.vlq", 0);
  ASSERT_NE(d, nullptr);
  const TableDescriptor* t = d->pseudoTable;
  // The array is present even with a count of 0.
  ASSERT_NE(t->fields, nullptr);
  EXPECT_EQ(t->fieldCount, 0);
  // Every byte of the record is zero, its padding too.
  const auto* bytes = reinterpret_cast<const BYTE*>(t->fields);
  EXPECT_TRUE(std::all_of(bytes, bytes + sizeof(FieldDescriptor), [](BYTE b) { return b == 0; }));
  FreeDocumentData(d, TRUE);
}

TEST(TableFields, PseudoTableSlotsAndInitialValues) {
  DocumentData* d = NewDocumentData("p.vlq", 0);
  ASSERT_NE(d, nullptr);
  TableDescriptor* t = d->pseudoTable;
  FreeGlobalBlock(t->fields);
  t->fields = static_cast<FieldDescriptor*>(AllocGlobalBlock(3 * sizeof(FieldDescriptor)));
  // The third field gets no initial value below and relies on this zeroing for its null pointer.
  std::memset(t->fields, 0, 3 * sizeof(FieldDescriptor));
  t->fieldCount = 3;
  // Builds a text as a two-byte length, low byte first, then the characters without a closing
  // zero: "125" becomes 3, 0, '1', '2', '5'. The high byte is fixed at 0, so 255 characters are
  // the limit.
  auto text = [&](const char* s) {
    const WORD n = static_cast<WORD>(std::strlen(s));
    auto* r = static_cast<BYTE*>(AllocSubmem(0, static_cast<WORD>(n + 2), d->pool));
    r[0] = static_cast<BYTE>(n);
    r[1] = 0;
    std::memcpy(r + 2, s, n);
    return r;
  };
  // One number that converts, one that does not, and a text field with no initial value.
  struct {
    WORD type, length;
    const char* initial;
  } specs[] = {{0, 10, "125"}, {0, 10, "twelve"}, {1, 4, nullptr}};
  for (int i = 0; i < 3; ++i) {
    t->fields[i].type = specs[i].type;
    t->fields[i].length = specs[i].length;
    t->fields[i].decimals = specs[i].type == 0 ? 2 : 0;
    t->fields[i].valueSize = FieldValueSize(specs[i].type, specs[i].length);
    if (specs[i].initial) t->fields[i].initialValue = text(specs[i].initial);
  }
  ASSERT_TRUE(LayoutTableRecord(t));
  EXPECT_EQ(t->sliceLength, 1);
  // Values follow the one-byte slice. A number takes 9 bytes, a mark and an 8-byte double, giving
  // 1, 10 and 19; the text of length 4 takes 6, so the record ends at 25.
  EXPECT_EQ(t->fields[0].valueOffset, 1);
  EXPECT_EQ(t->fields[1].valueOffset, 10);
  EXPECT_EQ(t->fields[2].valueOffset, 19);
  EXPECT_EQ(t->recordLength, 19 + 6);
  EXPECT_EQ(t->workLength, t->recordLength);
  EXPECT_EQ(t->workRecord[0], 1);
  EXPECT_EQ(t->workRecord[1], 0);
  double value = 0;
  // The double starts after the mark at offset 1; copying avoids a misaligned read.
  std::memcpy(&value, t->workRecord + 2, sizeof value);
  EXPECT_DOUBLE_EQ(value, 125.0);
  EXPECT_EQ(t->workRecord[10], 0x80);  // does not convert: blank
  EXPECT_EQ(t->workRecord[19], 0x80);  // no initial value
  BYTE out[16] = {};
  EXPECT_EQ(GetPseudoFieldValue(d, MakeFieldId(32766, 1), out, 0), 0);
  EXPECT_EQ(out[0], 0);
  FreeDocumentData(d, TRUE);
}

}  // namespace
