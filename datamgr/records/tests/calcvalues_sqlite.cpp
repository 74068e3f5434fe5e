// Calculated values against SQLite: three calculated fields (a number expression, a text function, a
// date plus days) for each of 10,000 records equal what SQLite computes from the same rows.
#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "datamgr/documents/tests/enginehome.h"
#include "datamgr/fields/formulas.h"
#include "datamgr/fields/tests/formulastest.h"
#include "datamgr/records/recordreads.h"
#include "records_testing.h"

using records_testing::kNameOffset;
using records_testing::PutLong;
using records_testing::RecordsDocument;
using records_testing::Slice;

namespace {

// Feeds the same generated rows to two evaluators and compares their answers. NameOf, AmountOf and
// DaysOf are pure functions of the record number, so the SQLite table and the engine's work record
// agree without sharing storage. SetUp describes the table's fields first, then compiles the
// formulas that name them. The test fills SQLite, then walks its query in id order, makes each
// row's record current in the engine and locates the three calculated values in it.
constexpr DWORD kRecords = 10000;
// Each field takes a flag byte and then its value: the amount's flag is at 27 and its 8 bytes at
// 28 to 35, so the date's flag can stand at 36 with its 4 bytes at 37 to 40, inside kLength.
constexpr WORD kAmountOffset = 27;
constexpr WORD kDueOffset = 36;
constexpr WORD kLength = 48;

// Mixed case gives the upper-casing something to do, and the lengths fall on both sides of the
// 7-character cut: record 3 is "Damson_3", cut to "DAMSON_", while record 4 is "elm_4" and stays
// whole as "ELM_4".
std::string NameOf(DWORD i) {
  static const char* kWords[] = {"alder", "Birch", "cedar", "Damson", "elm"};
  return std::string(kWords[i % 5]) + "_" + std::to_string(i);
}
// Every amount is a multiple of 0.25, which a double holds exactly, as it does the amount times 3
// plus 7. Record 1 gives -299.25 and then -890.75. Amounts with rounding error could break the
// exact comparison in the test.
double AmountOf(DWORD i) {
  return static_cast<double>(i % 977) * 1.25 - 300.5;
}
// Stays within 0 to 39999 days, so dates counted from 2000 keep a four-digit year.
LONG DaysOf(DWORD i) {
  return static_cast<LONG>((i * 37) % 40000);
}

class CalcAgainstSqlite : public RecordsDocument {
 protected:
  void SetUp() override {
    MakeDocument(1, kLength);
    ASSERT_TRUE(folder_.Create());
    ASSERT_NE(formulatest::StartFormulaLibrary(), nullptr);
    TableDescriptor* t = &doc_->tables[0];
    std::strcpy(t->name, "ITEMS");
    auto* fields = static_cast<FieldDescriptor*>(AllocGlobalBlock(sizeof(FieldDescriptor) * 3));
    std::memset(fields, 0, sizeof(FieldDescriptor) * 3);
    const WORD types[3] = {EXPR_TEXT, EXPR_NUMBER, EXPR_DATE};
    const WORD offsets[3] = {kNameOffset, kAmountOffset, kDueOffset};
    const char* names[3] = {"NAME", "AMOUNT", "DUE"};
    for (WORD i = 0; i < 3; ++i) {
      fields[i].type = types[i];
      fields[i].length = types[i] == EXPR_TEXT ? 20 : 10;
      fields[i].valueSize = FieldValueSize(fields[i].type, fields[i].length);
      fields[i].valueOffset = offsets[i];
      fields[i].fieldId = MakeFieldId(1, static_cast<WORD>(i + 1));
      std::strcpy(fields[i].name, names[i]);
    }
    FreeGlobalBlock(t->fields);
    t->fields = fields;
    t->fieldCount = 3;

    TableDescriptor* calc = doc_->calcTable;
    const char* formulas[3] = {"AMOUNT * 3 + 7", "Left(Upper(NAME), 7)", "DUE + 30"};
    const WORD calcTypes[3] = {EXPR_NUMBER, EXPR_TEXT, EXPR_DATE};
    // Value offsets start behind the record's first byte.
    WORD offset = 1;
    auto* calcFields = static_cast<FieldDescriptor*>(AllocGlobalBlock(sizeof(FieldDescriptor) * 3));
    std::memset(calcFields, 0, sizeof(FieldDescriptor) * 3);
    FreeGlobalBlock(calc->fields);
    calc->fields = calcFields;
    calc->fieldCount = 3;
    for (WORD i = 0; i < 3; ++i) {
      FieldDescriptor& f = calcFields[i];
      std::snprintf(f.name, sizeof f.name, "CALC%u", i + 1u);
      f.fieldId = MakeFieldId(kCalcTableId, static_cast<WORD>(i + 1));
      FormulaRecord* formula = nullptr;
      ASSERT_EQ(CompileFormula(formulas[i], doc_, 0, kDocumentReferences, &formula), 0) << formulas[i];
      // The test decodes each result by a fixed type, so a formula of another type must stop here.
      ASSERT_EQ(formula->resultType, calcTypes[i]) << formulas[i];
      f.type = formula->resultType;
      f.length = formula->resultType == EXPR_TEXT ? static_cast<WORD>(formula->resultLength - 1) : 10;
      f.valueSize = formula->resultLength;
      f.valueOffset = offset;
      // The extra byte is the flag before each value: an 8-byte number at offset 1 puts the next
      // field at 10.
      offset = static_cast<WORD>(offset + f.valueSize + 1);
      f.formula = formula;
    }
    calc->workRecord = static_cast<BYTE*>(AllocGlobalBlock(offset));
    std::memset(calc->workRecord, 0, offset);
  }
  void TearDown() override {
    RecordsDocument::TearDown();
    folder_.Remove();
  }
  // The table's current record becomes record i.
  void Current(DWORD i) {
    BYTE* image = doc_->tables[0].workRecord;
    // Clearing the whole image sets each field's flag byte to 0 and removes the tail of a longer
    // name left by the record before.
    std::memset(image, 0, kLength);
    image[0] = kSlicePresent;
    PutLong(image + 1, i);
    const std::string name = NameOf(i);
    std::memcpy(image + kNameOffset + 1, name.c_str(), name.size() + 1);
    const double amount = AmountOf(i);
    std::memcpy(image + kAmountOffset + 1, &amount, 8);
    // Counts from the same day as the SQL query. Record 1 is 37 days on, 2000-02-07, and its
    // calculated date is 2000-03-08.
    const LONG due = TODATE(2000, 1, 1) + DaysOf(i);
    std::memcpy(image + kDueOffset + 1, &due, 4);
  }

  ProgramFolder folder_;
};

TEST_F(CalcAgainstSqlite, ThreeCalculatedFieldsOverTenThousandRecords) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT, amount REAL, days INTEGER)",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_stmt* insert = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?, ?, ?, ?)", -1, &insert, nullptr), SQLITE_OK);
  // One transaction spares a commit for each of the inserts.
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  for (DWORD i = 1; i <= kRecords; ++i) {
    const std::string name = NameOf(i);
    sqlite3_bind_int64(insert, 1, i);
    // SQLITE_TRANSIENT makes SQLite copy the text, so the binding doesn't depend on a string that
    // dies with this pass.
    sqlite3_bind_text(insert, 2, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_double(insert, 3, AmountOf(i));
    sqlite3_bind_int64(insert, 4, DaysOf(i));
    ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
    // A stepped statement must be reset before new values can be bound to it.
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_stmt* query = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db,
                               "SELECT id, amount * 3 + 7, substr(upper(name), 1, 7), "
                               "date('2000-01-01', '+' || days || ' days', '+30 days') FROM t ORDER BY id",
                               -1, &query, nullptr),
            SQLITE_OK);
  DWORD compared = 0;
  DWORD mismatches = 0;
  // The loop also ends on an SQLite error, which the count of compared rows after it reveals.
  while (sqlite3_step(query) == SQLITE_ROW) {
    const auto i = static_cast<DWORD>(sqlite3_column_int64(query, 0));
    Current(i);
    std::vector<BYTE> record(GetCompositeRecordSize(0), 0);
    InitCompositeRecord(record.data(), 0);
    std::memcpy(GetCurrentRecordSlice(record.data(), 1), Slice(i).data(), records_testing::kSliceLength);

    const BYTE* number = LocateFieldValue(MakeFieldId(kCalcTableId, 1), record.data());
    ASSERT_NE(number, nullptr) << i;
    // The byte before the value must be 0 before the bytes behind it are read as a result.
    ASSERT_EQ(number[0], 0) << i;
    double value = 0;
    std::memcpy(&value, number + 1, 8);

    const BYTE* text = LocateFieldValue(MakeFieldId(kCalcTableId, 2), record.data());
    ASSERT_NE(text, nullptr) << i;
    ASSERT_EQ(text[0], 0) << i;
    const std::string shown = reinterpret_cast<const char*>(text + 1);

    const BYTE* date = LocateFieldValue(MakeFieldId(kCalcTableId, 3), record.data());
    ASSERT_NE(date, nullptr) << i;
    ASSERT_EQ(date[0], 0) << i;
    LONG day = 0;
    std::memcpy(&day, date + 1, 4);
    WORD y = 0, m = 0, d = 0;
    ASSERT_NE(CONVDATE(day, &y, &m, &d), -1) << i;
    char ymd[32];
    std::snprintf(ymd, sizeof ymd, "%04u-%02u-%02u", unsigned{y}, unsigned{m}, unsigned{d});

    const bool same = value == sqlite3_column_double(query, 1) &&
                      shown == reinterpret_cast<const char*>(sqlite3_column_text(query, 2)) &&
                      std::string(ymd) == reinterpret_cast<const char*>(sqlite3_column_text(query, 3));
    // The counter moves only on a difference: all are counted, but only the first five are
    // printed.
    if (!same && ++mismatches <= 5)
      ADD_FAILURE() << "record " << i << ": " << value << " / " << sqlite3_column_double(query, 1) << ", "
                    << shown << " / " << sqlite3_column_text(query, 2) << ", " << ymd << " / "
                    << sqlite3_column_text(query, 3);
    ++compared;
  }
  sqlite3_finalize(query);
  sqlite3_close(db);
  EXPECT_EQ(compared, kRecords);
  EXPECT_EQ(mismatches, 0u);
}

}  // namespace
