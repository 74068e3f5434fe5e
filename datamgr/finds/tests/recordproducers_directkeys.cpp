// Sort keys of bare stored fields, put together by the producers from the record's slots, are the
// keys the formula library evaluates for the same records: text, number, date and boolean fields, each
// way, with blank values and texts longer than a shorter key part keeps; a key of a formula still goes
// through the library.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "datamgr/fields/fieldexpressions.h"
#include "datamgr/fields/formulas.h"
#include "datamgr/fields/tests/formulastest.h"
#include "datamgr/finds/recordproducers.h"
#include "datamgr/finds/tablescan.h"
#include "datamgr/records/formulaeval.h"
#include "datamgr/records/sortkeys.h"
#include "datamgr/records/tests/navigation_fixture.h"
#include "expr/velqexpr.h"

namespace {

// Checks the key bytes a record scan delivers against the bytes EXPREVALS returns for the record
// the scan stands on. SetUp writes a 90-row table whose columns go blank on different cycles, and
// the tests differ in the key list they hand to CompareKeys. That helper walks the table to its
// end, compares record by record and returns scan.directParts, so a test learns both that the keys
// agree and which route made them. The record buffers stay in the fixture between calls and are
// freed before the base TearDown runs.
enum : WORD { kName = 1, kAmount, kDay, kOk };

class SortorderDirectKeys : public navtest::NavigationTable {
 protected:
  void SetUp() override {
    NavigationTable::SetUp();
    ASSERT_NE(formulatest::StartFormulaLibrary(), nullptr);
    std::vector<std::string> rows;
    const char* const names[] = {"Lisbon", "oslo", "", "Quito  x", "ABCDEFGHIJ", "a"};
    for (int i = 0; i < 90; ++i) {
      char row[64];
      char amount[16];
      char day[16];
      // Blank names, amounts and days come round every 6, 7 and 5 rows, so they meet in varying
      // combinations: row 31 has neither amount nor day (31 % 7 is 3, 31 % 5 is 1). The other
      // amounts run from -12.50 in row 0 to 12.50 in row 30, which brings both signs into the
      // keys.
      if (i % 7 == 3)
        std::snprintf(amount, sizeof amount, "%10s", "");
      else
        std::snprintf(amount, sizeof amount, "%10.2f", (i * 37 % 101 - 50) / 4.0);
      // The day of the month stops at 28, so no month gets an impossible date: row 32 becomes
      // 19920905.
      if (i % 5 == 1)
        std::snprintf(day, sizeof day, "%8s", "");
      else
        std::snprintf(day, sizeof day, "%04d%02d%02d", 1990 + i % 30, 1 + i % 12, 1 + i % 28);
      const char ok = "TF ?"[i % 4];
      // The leading space is the dBASE deletion mark of a live record. The widths after it, 10,
      // 10, 8 and 1, must match the columns declared below; AMOUNT's 7 and 2 places plus the point
      // make its ten.
      std::snprintf(row, sizeof row, " %-10s%s%s%c", names[i % 6], amount, day, ok);
      rows.emplace_back(row);
    }
    const std::string path = (root_ / "KEYS.DBF").string();
    dbftest::MakeTable(path,
                       {{kValueText, 10, 0, "NAME"},
                        {kValueNumber, 7, 2, "AMOUNT"},
                        {kValueDate, 8, 0, "DAY"},
                        {kValueBoolean, 1, 0, "OK"}},
                       kTableDbase3, rows);
    OpenOn(path, 0);
  }

  void TearDown() override {
    FreeRecordBufferList(buffers_);
    NavigationTable::TearDown();
  }

  // Every record's key as the producer delivers it beside the library's key for the same record; the
  // number of parts the scan put together itself.
  WORD CompareKeys(const ExprList* keys) {
    WORD batch = 16;
    EXPECT_EQ(AddRecordBuffer(&buffers_, 1, &batch), 0);
    ProducerScan scan{};
    scan.tableId = 1;
    scan.table = doc_->tables[0].openTable;
    scan.buffers = buffers_;
    scan.keys = keys;
    const WORD length = EXPRSIZES(keys);
    int records = 0;
    for (;;) {
      const BYTE* key = nullptr;
      const BYTE* record = nullptr;
      const SHORT status = ProduceRecordOrderRecord(&scan, &key, &record);
      if (status != 0) {
        EXPECT_EQ(status, kNoMoreRecords);
        break;
      }
      const std::vector<BYTE> delivered(key, key + length);
      BYTE* evaluated = nullptr;
      // The library reads its field values through scan.values, so this has to run before the next
      // producer call moves the scan on.
      EXPECT_EQ(
          EXPREVALS(keys, &FetchScanFieldValue, reinterpret_cast<ExprContext>(&scan.values), &evaluated), 0);
      EXPECT_EQ(delivered, std::vector<BYTE>(evaluated, evaluated + length)) << "record " << scan.position;
      ++records;
    }
    // Without this count a scan that ended at once would compare nothing and still pass.
    EXPECT_EQ(records, 90);
    FinishProducerScan(&scan);
    return scan.directParts;
  }

  RecordBufferList* buffers_ = nullptr;
};

TEST_F(SortorderDirectKeys, KeysOfStoredFieldsAreTheLibrarysKeys) {
  for (const WORD ascending : {WORD{1}, WORD{0}}) {
    SCOPED_TRACE(ascending);
    ExprList* keys = nullptr;
    ASSERT_EQ(EXPRCREATES(&keys), 0);
    for (const WORD field : {kName, kAmount, kDay, kOk})
      ASSERT_EQ(AppendFieldKey(doc_, &keys, MakeFieldId(1, field), kDocumentReferences, ascending), 0);
    EXPECT_EQ(CompareKeys(keys), 4);
    EXPRDELS(keys);
  }
}

TEST_F(SortorderDirectKeys, AShorterTextPartKeepsTheTextsStart) {
  FormulaRecord* name = CompileFieldExpression(doc_, MakeFieldId(1, kName), kDocumentReferences);
  ASSERT_NE(name, nullptr);
  ExprList* keys = nullptr;
  ASSERT_EQ(EXPRCREATES(&keys), 0);
  // The part is 4 long while NAME holds 10 characters, so "Lisbon" can bring in no more than
  // "Lisb".
  ASSERT_EQ(EXPRADDS(FormulaCodeOf(name), name->codeLength, EXPR_TEXT, 4, 1, &keys), 0);
  EXPECT_EQ(CompareKeys(keys), 1);
  EXPRDELS(keys);
  FreeSubmem(name);
}

TEST_F(SortorderDirectKeys, AKeyOfAFormulaGoesThroughTheLibrary) {
  FormulaRecord* formula = nullptr;
  ASSERT_EQ(CompileFormula("AMOUNT * 2", doc_, 1, kDocumentReferences, &formula), 0);
  ExprList* keys = nullptr;
  ASSERT_EQ(EXPRCREATES(&keys), 0);
  ASSERT_EQ(AppendFieldKey(doc_, &keys, MakeFieldId(1, kName), kDocumentReferences, 1), 0);
  ASSERT_EQ(AppendFormulaKey(&keys, formula, 1), 0);
  // NAME alone could be put together directly, yet the count is 0: one formula among the keys
  // sends the whole key to the library.
  EXPECT_EQ(CompareKeys(keys), 0);
  EXPRDELS(keys);
  FreeSubmem(formula);
}

}  // namespace
