// Field values of composite records: table fields from the row cache and the pending edit, calculated
// fields evaluated once per set of rows on their join path and cached, a typed value seen by a
// calculated field once its cached value is invalidated, circular and failing formulas, and a full
// cache pool that keeps the current main record's values.
#include "datamgr/records/recordreads.h"
#include "datamgr/records/relatedwalks.h"

#include <cstring>
#include <string>
#include <vector>

#include "datamgr/documents/documentparts.h"
#include "datamgr/documents/tests/docmemory.h"
#include "datamgr/documents/tests/enginehome.h"
#include "datamgr/documents/viewrecord.h"
#include "datamgr/fields/formulas.h"
#include "datamgr/fields/tests/formulastest.h"
#include "datamgr/finds/tablescan.h"
#include "datamgr/records/formulaeval.h"
#include "datamgr/records/hostprocs.h"
#include "heap.h"
#include "records_testing.h"

using records_testing::kAmountOffset;
using records_testing::kNameOffset;
using records_testing::kRecordLength;
using records_testing::PutLong;
using records_testing::RecordsDocument;
using records_testing::Slice;

namespace {

// The count sizes both the descriptor array and the work record, so adding a calculated field
// means raising only this number. The fixture's loop then names the new field C5 and gives it the
// next slot.
constexpr WORD kCalcFields = 4;
constexpr WORD kCalcSlot = 12;  // each calculated field's slot: a flag byte and up to 11 bytes

// A record image as the tables hold it: NAME is "N<id>", AMOUNT is the id times the table's number.
std::vector<BYTE> TableImage(WORD table, DWORD id) {
  // The zero fill matters: the flag byte ahead of NAME and of AMOUNT stays 0, which the tests read
  // as a value that is present; 0x80 there would mean blank.
  std::vector<BYTE> image(kRecordLength, 0);
  image[0] = kSlicePresent;
  PutLong(image.data() + 1, id);
  const std::string name = "N" + std::to_string(id);
  std::memcpy(image.data() + kNameOffset + 1, name.c_str(), name.size() + 1);
  // Multiplying by the table number keeps rows with equal ids apart. Id 7 gives 7 in table 1, 14
  // in table 2 and 21 in table 3, so a value fetched from the wrong table shows up in the result.
  const double amount = static_cast<double>(id) * table;
  std::memcpy(image.data() + kAmountOffset + 1, &amount, 8);
  return image;
}

// Rebuilds the whole image from the id in the slice, so no stored table is needed. The id follows
// the status byte, and the plain copy matches PutLong's low-byte-first order on a little-endian
// machine. Returning 1 reports that the row was read.
int ReadTableImage(WORD tableId, const BYTE* slice, BYTE* image) {
  DWORD id = 0;
  std::memcpy(&id, slice + 1, 4);
  const std::vector<BYTE> values = TableImage(tableId, id);
  std::memcpy(image, values.data(), values.size());
  return 1;
}

// Skips the flag byte without testing it, so a caller that cares about blanks checks the flag
// first, as Value does. The copy avoids reading a double from an unaligned address.
double Number(const BYTE* slot) {
  double value = 0;
  std::memcpy(&value, slot + 1, 8);
  return value;
}

// Extends the three-table document with names and four numeric calculated fields, so that formulas
// can be compiled from text. A test normally caches rows with Row, attaches formulas with Calc,
// builds a Composite that points at those rows, and reads through Value or LocateFieldValue. A
// composite holds only slices, so the order of Row and Composite is free, but the row must be
// cached before the first read.
class FieldValues : public RecordsDocument {
 protected:
  // The base setup has to run first because it creates doc_ and its tables, which everything below
  // fills in.
  void SetUp() override {
    RecordsDocument::SetUp();
    ASSERT_TRUE(folder_.Create());
    ASSERT_NE(formulatest::StartFormulaLibrary(), nullptr);
    // The names are what formula text refers to: without them "T1.AMOUNT" would have nothing to
    // resolve to. Table numbers start at 1, the array at 0.
    for (WORD t = 1; t <= 3; ++t) {
      TableDescriptor& td = doc_->tables[t - 1];
      std::snprintf(td.name, sizeof td.name, "T%u", unsigned{t});
      std::strcpy(td.fields[0].name, "NAME");
      std::strcpy(td.fields[1].name, "AMOUNT");
    }
    // SetFields allocates two descriptors whatever count it is given, so the block is replaced
    // below before fieldCount is raised to four.
    SetFields(doc_->calcTable, kCalcTableId, 2);
    // Room for four calculated fields of kCalcSlot bytes each.
    FieldDescriptor* fields =
        static_cast<FieldDescriptor*>(AllocGlobalBlock(sizeof(FieldDescriptor) * kCalcFields));
    std::memset(fields, 0, sizeof(FieldDescriptor) * kCalcFields);
    // The old block goes back just before its pointer is overwritten; the new one becomes the
    // table's own.
    FreeGlobalBlock(doc_->calcTable->fields);
    doc_->calcTable->fields = fields;
    doc_->calcTable->fieldCount = kCalcFields;
    for (WORD i = 0; i < kCalcFields; ++i) {
      fields[i].type = EXPR_NUMBER;
      fields[i].valueSize = 8;
      // Slots start after one leading byte, at offsets 1, 13, 25 and 37. A number takes 9 of the
      // 12 bytes, flag and double, and the last slot ends at byte 48, inside the 49 bytes
      // allocated for the work record.
      fields[i].valueOffset = static_cast<WORD>(1 + i * kCalcSlot);
      fields[i].fieldId = MakeFieldId(kCalcTableId, static_cast<WORD>(i + 1));
      std::snprintf(fields[i].name, sizeof fields[i].name, "C%u", i + 1u);
    }
    doc_->calcTable->workRecord = static_cast<BYTE*>(AllocGlobalBlock(1 + kCalcFields * kCalcSlot));
    std::memset(doc_->calcTable->workRecord, 0, 1 + kCalcFields * kCalcSlot);
  }
  // The document is released before the folder made in SetUp is removed, the reverse of the order
  // in which they were set up.
  void TearDown() override {
    RecordsDocument::TearDown();
    folder_.Remove();
  }
  // Calculated field n's formula.
  void Calc(WORD n, const char* text, WORD flags = 0) {
    FormulaRecord* f = nullptr;
    ASSERT_EQ(CompileFormula(text, doc_, 0, kDocumentReferences, &f), 0) << text;
    // Replaces whatever flags the compiler set, and the default of 0 clears them. A test can thus
    // mark a formula circular or summarizing whatever its text says, but must pass the flags
    // itself when it wants them.
    f->flags = flags;
    doc_->calcTable->fields[n - 1].formula = f;
  }
  // A cached row of the table.
  void Row(WORD t, DWORD id) {
    const std::vector<BYTE> image = TableImage(t, id);
    // The row takes the image without its status byte, so the record id comes first.
    CursorRow* row = NewCursorRow(state_.cursors, t, image.data() + 1);
    ASSERT_NE(row, nullptr);
    // The count of 2 settles the new row and leaves it with one use, as in the base class's
    // AddRow.
    AddRowUse(row, t, 2);
    // Only rows of the main table go into a top-level order list; rows of tables 2 and 3 are just
    // cached.
    if (t == 1) AppendOrderRow(Cursor(t), row);
  }
  // A composite record of the rows of tables 1 to 3 (id 0: no record).
  std::vector<BYTE> Composite(DWORD a, DWORD b, DWORD c) {
    std::vector<BYTE> record(GetCompositeRecordSize(0), 0);
    // The record is initialized before any slice is copied, since the slices are then located
    // inside it table by table.
    InitCompositeRecord(record.data(), 0);
    const DWORD ids[3] = {a, b, c};
    for (WORD t = 1; t <= 3; ++t) {
      // An id of 0 becomes a slice with the no-record status and a zero id, so 0 can't be used as
      // a real record id in these tests.
      const std::vector<BYTE> s = ids[t - 1] ? Slice(ids[t - 1]) : Slice(0, kSliceNoRecord);
      std::memcpy(GetCurrentRecordSlice(record.data(), t), s.data(), s.size());
    }
    return record;
  }
  // Reads a number field that is expected to have a value. A missing slot or a set blank bit is
  // reported without ending the test, and the -1 returned for a missing slot keeps the caller from
  // reading through null.
  double Value(DWORD id, std::vector<BYTE>& record) {
    const BYTE* slot = LocateFieldValue(id, record.data());
    EXPECT_NE(slot, nullptr);
    if (!slot) return -1;
    EXPECT_EQ(slot[0] & 0x80, 0);
    return Number(slot);
  }

  // Installs the reader for the life of the fixture object. The previous reader comes back in the
  // destructor, which runs after TearDown, so the reader is still in place while the document is
  // released.
  records_testing::ReaderScope reader_{ReadTableImage};
  ProgramFolder folder_;
};

TEST_F(FieldValues, TableFieldsComeFromTheirRows) {
  Row(1, 4);
  Row(2, 7);
  std::vector<BYTE> record = Composite(4, 7, 0);
  EXPECT_EQ(Value(MakeFieldId(1, 2), record), 4.0);
  EXPECT_EQ(Value(MakeFieldId(2, 2), record), 14.0);
  EXPECT_STREQ(reinterpret_cast<const char*>(LocateFieldValue(MakeFieldId(2, 1), record.data()) + 1), "N7");
  EXPECT_EQ(LocateFieldValue(MakeFieldId(3, 2), record.data()), nullptr) << "a table without a record";
  EXPECT_EQ(LocateFieldValue(kNoField, record.data()), nullptr);
  // The table has two fields, so number 9 is out of range and gives null rather than an address
  // past the descriptors.
  EXPECT_EQ(LocateFieldValue(MakeFieldId(1, 9), record.data()), nullptr);
}

TEST_F(FieldValues, ATypedValueIsSeenByACalculatedFieldOnceInvalidated) {
  Row(1, 1);
  Calc(1, "T1.AMOUNT * 2 + 1");
  std::vector<BYTE> record = Composite(1, 0, 0);
  // 1 * 2 + 1 = 3. This read also puts the value in the cache, which the stale read further down
  // depends on.
  EXPECT_EQ(Value(MakeFieldId(kCalcTableId, 1), record), 3.0);
  // The user types 50 into AMOUNT of this record: the pending edit holds it.
  BYTE* slice = nullptr;
  BYTE* pending = nullptr;
  BYTE* flags = nullptr;
  ASSERT_EQ(GetEditBufferSlice(1, &slice, &pending, &flags), 1);
  *flags = 0x80;
  // The copied slice ties the pending edit to record 1. That is why the composite of record 2, at
  // the end, is not reported as changed.
  std::memcpy(slice, GetCurrentRecordSlice(record.data(), 1), records_testing::kSliceLength);
  // The pending image starts as the full stored record, so NAME stays valid and AMOUNT alone
  // differs.
  const std::vector<BYTE> typed = TableImage(1, 1);
  std::memcpy(pending, typed.data(), typed.size());
  const double fifty = 50;
  std::memcpy(pending + kAmountOffset + 1, &fifty, 8);
  EXPECT_EQ(Value(MakeFieldId(1, 2), record), 50.0) << "the field itself shows the typed value";
  EXPECT_EQ(Value(MakeFieldId(kCalcTableId, 1), record), 3.0) << "the cached value stands until invalidated";
  // The mark is set before the call so that this field counts as affected by the edit. The next
  // read then evaluates again from the pending value: 50 * 2 + 1 = 101.
  doc_->calcTable->fields[0].marks |= kMarkValueChanged;
  InvalidateCalcValues(record.data(), 1);
  EXPECT_EQ(Value(MakeFieldId(kCalcTableId, 1), record), 101.0);
  EXPECT_EQ(IsFieldChanged(MakeFieldId(kCalcTableId, 1), record.data()), 1);
  std::vector<BYTE> other = Composite(2, 0, 0);
  Row(1, 2);
  EXPECT_EQ(IsFieldChanged(MakeFieldId(kCalcTableId, 1), other.data()), 0) << "another record";
}

TEST_F(FieldValues, CircularGivesNoValueAndAFailureABlankSlot) {
  Row(1, 1);
  // The text itself is not circular; the flag passed here decides, and the lookup answers null
  // instead of evaluating.
  Calc(1, "T1.AMOUNT + 1", kFormulaCircular);
  Calc(2, "T1.AMOUNT / 0");
  std::vector<BYTE> record = Composite(1, 0, 0);
  EXPECT_EQ(LocateFieldValue(MakeFieldId(kCalcTableId, 1), record.data()), nullptr);
  const BYTE* slot = LocateFieldValue(MakeFieldId(kCalcTableId, 2), record.data());
  ASSERT_NE(slot, nullptr) << "a failure is a value: blank";
  EXPECT_EQ(slot[0], 0x80);
  // The counter is taken after the first failing read, so an unchanged count proves that the
  // second read did not divide by zero again.
  const DWORD before = GetCalcEvaluationCount();
  slot = LocateFieldValue(MakeFieldId(kCalcTableId, 2), record.data());
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(slot[0], 0x80);
  EXPECT_EQ(GetCalcEvaluationCount(), before) << "the blank is cached like any value";
}

// Checks which rows make up the cache key by counting evaluations. Records a and b differ only in
// table 3, while c differs in table 2 as well.
TEST_F(FieldValues, RecordsSharingTheRowsOfTheExpressionsPathShareOneEvaluation) {
  Row(1, 1);
  Row(2, 5);
  Row(2, 6);
  Row(3, 8);
  Row(3, 9);
  Calc(1, "T2.AMOUNT + T1.AMOUNT");
  Calc(2, "C1 * 10");
  EXPECT_EQ(GetExpressionTable(FormulaCodeOf(doc_->calcTable->fields[1].formula)), 2)
      << "the deepest table of the nested formula";
  std::vector<BYTE> a = Composite(1, 5, 8);
  std::vector<BYTE> b = Composite(1, 5, 9);
  std::vector<BYTE> c = Composite(1, 6, 9);
  const DWORD start = GetCalcEvaluationCount();
  // Table 1 gives 1 and table 2 gives 5 * 2 = 10, together 11. For record c, id 6 gives 12, hence
  // 13 and a second evaluation.
  EXPECT_EQ(Value(MakeFieldId(kCalcTableId, 1), a), 11.0);
  EXPECT_EQ(Value(MakeFieldId(kCalcTableId, 1), b), 11.0);
  EXPECT_EQ(GetCalcEvaluationCount() - start, 1u) << "table 3 is not on the path of the expression";
  EXPECT_EQ(Value(MakeFieldId(kCalcTableId, 1), c), 13.0);
  EXPECT_EQ(GetCalcEvaluationCount() - start, 2u);
  // C1 is already cached for rows 1 and 5, so only C2 itself is evaluated: 11 * 10 = 110. Record a
  // then shares that result, leaving the total at 3.
  EXPECT_EQ(Value(MakeFieldId(kCalcTableId, 2), b), 110.0);
  EXPECT_EQ(Value(MakeFieldId(kCalcTableId, 2), a), 110.0);
  EXPECT_EQ(GetCalcEvaluationCount() - start, 3u) << "the nested value came from the cache";
}

TEST_F(FieldValues, AFullPoolKeepsTheCurrentMainRecordsValues) {
  auto store = [&](DWORD id, WORD field) {
    std::vector<BYTE> record = Composite(id, 0, 0);
    // A flag byte of 0 and eight bytes that all equal the id. The value is not a meaningful
    // double, but has can tell from one byte whose value it got back.
    std::vector<BYTE> value(9, static_cast<BYTE>(id));
    value[0] = 0;
    return StoreCalcValue(&state_.calcTree, state_.calcPool, record.data(), 1, field, kCalcTableId,
                          value.data());
  };
  auto has = [&](DWORD id, WORD field) {
    std::vector<BYTE> record = Composite(id, 0, 0);
    std::vector<BYTE> out(9, 0);
    return LookupCalcValue(state_.calcTree, record.data(), 1, field, kCalcTableId, out.data()) == 1 &&
           out[1] == static_cast<BYTE>(id);
  };
  // Nine values go in: field 1 for records 1 to 5 and field 2 for records 1 to 4. Record 5 lacks
  // field 2, so storing that one below needs a new node.
  for (DWORD id = 1; id <= 5; ++id) ASSERT_EQ(store(id, 1), 1);
  for (DWORD id = 1; id <= 4; ++id) ASSERT_EQ(store(id, 2), 1);
  {
    // The pool has no room: one trim, one more try, then the value goes uncached.
    MemDebugFailureGuard guard;
    // Allocation fails from the next request on, until the guard leaves this scope. The stores
    // after the block therefore work again, while the trimming already done remains.
    MemDebugFailAfter(0);
    EXPECT_EQ(store(5, 2), 0);
  }
  for (DWORD id = 1; id <= 4; ++id) {
    EXPECT_FALSE(has(id, 1)) << id;
    EXPECT_FALSE(has(id, 2)) << id;
  }
  EXPECT_TRUE(has(5, 1)) << "the current main record's value survives the trim";
  EXPECT_EQ(store(5, 2), 1);
  EXPECT_EQ(store(1, 2), 1);
  EXPECT_TRUE(has(5, 1));
  EXPECT_TRUE(has(5, 2));
  EXPECT_TRUE(has(1, 2)) << "the trimmed tree takes new nodes";
}

// Asks, for a table and a field, whether the field has one value per record of that table, and
// which table the value belongs to. The answer changes with the join marks and with the panels
// shown.
TEST_F(FieldValues, HostProceduresAnswerForTheDocument) {
  Calc(1, "T2.AMOUNT + 1");
  const DWORD calc = MakeFieldId(kCalcTableId, 1);
  // The view's root layout may show tables 2 and 3 in repeating panels, rows of their own.
  BandLayout second{}, third{};
  second.tableId = 2;
  third.tableId = 3;
  BandLayout* panels[] = {&second, &third};
  BandLayout root{};
  root.tableId = 1;
  root.children = panels;
  ViewRecord view{};
  view.mainLayout = &root;
  struct Case {
    WORD table;
    DWORD field;
    WORD oneToOne;  // the mark on table 2's step toward table 1
    bool panels;    // tables 2 and 3 shown in rows of their own
    SHORT related;
    WORD valuesOf;
  };
  const Case cases[] = {
      {2, MakeFieldId(1, 2), 0, true, 1, 1},        // a join ancestor: one value per record
      {2, MakeFieldId(2, 1), 0, true, 1, 2},        // the same table
      {1, MakeFieldId(2, 2), 0, true, 0, 2},        // a table below, one-to-many in its rows
      {1, MakeFieldId(2, 2), 0x8000, true, 1, 2},   // a table below through a one-to-one step
      {1, MakeFieldId(3, 2), 0x8000, true, 0, 3},   // table 3's own step is one-to-many
      {1, MakeFieldId(2, 2), 0, false, 1, 2},       // no rows of its own: its first related record
      {1, MakeFieldId(3, 2), 0, false, 1, 3},       // the same two steps down
      {1, MakeFieldId(3, 2), 0x8000, false, 1, 3},  // and with the mark
      {3, calc, 0, true, 1, 2},                     // a calculated field counts by its expression table
      {1, calc, 0, false, 1, 2},
      {3, MakeFieldId(kPseudoTableId, 1), 0, true, 1, 1},
  };
  for (const Case& c : cases) {
    // Entry 1 is table 2's step below table 1. The low value 1 keeps the join itself and 0x8000
    // adds the one-to-one mark; table 3's step, in entry 2, stays unmarked throughout.
    doc_->joinMatrix[1] = static_cast<WORD>(1 | c.oneToOne);
    // A count of 0 hides both panels without touching the array, so one layout serves every case.
    root.childCount = c.panels ? 2 : 0;
    // The view record is a local of this test, so the state points at it only for the query and is
    // cleared before the next case.
    state_.viewRecord = &view;
    WORD table = 0;
    EXPECT_EQ(QueryTableRelated(c.table, c.field, &table), c.related)
        << c.table << " " << std::hex << c.field << " " << c.panels;
    EXPECT_EQ(table, c.valuesOf);
    state_.viewRecord = nullptr;
  }
  doc_->joinMatrix[1] = 1;
  EXPECT_EQ(GetCalcFieldCode(calc), FormulaCodeOf(doc_->calcTable->fields[0].formula));
  EXPECT_EQ(GetCalcFieldCode(MakeFieldId(1, 2)), nullptr);
  // The last member is the record, null here: with no record to look past, the answer is that it
  // is the last.
  FormulaContext none{doc_, kAnyTable, kDocumentReferences, nullptr};
  EXPECT_EQ(QueryIsLastRecord(ToExprContext(&none)), 1);
}

// Shows that a failed read is remembered in the table's work buffer by its record id, and that
// only reading a different record clears that memory.
TEST_F(FieldValues, ARecordThatCannotBeReadIsNoRecordUntilAnotherIsAskedFor) {
  std::vector<BYTE> record = Composite(99, 0, 0);
  EXPECT_EQ(LocateFieldValue(MakeFieldId(1, 2), record.data()), nullptr)
      << "not cached, and no table to read";
  const BYTE* buffer = doc_->tables[0].workRecord;
  // The buffer keeps the id 99 with a no-record status. The lookup after Row(1, 99) matches that
  // id and gives up at once, even though the row is cached by then.
  EXPECT_EQ(buffer[0], kSliceNoRecord);
  EXPECT_EQ(std::memcmp(buffer + 1, GetCurrentRecordSlice(record.data(), 1) + 1, 4), 0);
  Row(1, 99);
  EXPECT_EQ(LocateFieldValue(MakeFieldId(1, 2), record.data()), nullptr)
      << "the same record is not read again";
  Row(1, 5);
  std::vector<BYTE> other = Composite(5, 0, 0);
  // Loading record 5 replaces the remembered id, so 99 no longer matches the buffer and the
  // following read goes to the cache.
  EXPECT_EQ(Value(MakeFieldId(1, 2), other), 5.0);
  EXPECT_EQ(Value(MakeFieldId(1, 2), record), 99.0) << "once the buffer moved on, the row is found";
}

TEST_F(FieldValues, ASummaryKeyAnswersWithItsCalculatedField) {
  Row(1, 3);
  Calc(1, "T1.AMOUNT * 4");
  VariableEntry key{};
  key.fieldId = MakeFieldId(kCalcTableId, 1);
  VariableEntry freeKey{};
  freeKey.fieldId = kNoField;
  // Entries are addressed by field number from 1: number 1 is the key on C1, giving 3 * 4 = 12,
  // number 2 is the free one, and number 3 lies past the end.
  ASSERT_TRUE(vlqtest::SetVariables(doc_, {key, freeKey}));
  std::vector<BYTE> record = Composite(3, 0, 0);
  EXPECT_EQ(Value(MakeFieldId(kVariableTableId, 1), record), 12.0);
  EXPECT_EQ(LocateFieldValue(MakeFieldId(kVariableTableId, 2), record.data()), nullptr) << "a free key";
  EXPECT_EQ(LocateFieldValue(MakeFieldId(kVariableTableId, 3), record.data()), nullptr) << "no such key";
}

// --- Evaluation ------------------------------------------------------------------------------------

TEST_F(FieldValues, EvaluatingCutsALongTextAndRefusesCircularAndSummaryFormulas) {
  Row(1, 3);
  std::vector<BYTE> record = Composite(3, 0, 0);
  FormulaRecord* text = nullptr;
  ASSERT_EQ(CompileFormula("'ABCDEFGHIJ'", doc_, 0, kDocumentReferences, &text), 0);
  BYTE out[5];
  // The filler would show if the terminating zero were not written: five bytes hold four
  // characters and the zero.
  std::memset(out, 0xEE, sizeof out);
  EXPECT_EQ(EvaluateFormula(text, record.data(), out, sizeof out), 1);
  EXPECT_STREQ(reinterpret_cast<const char*>(out), "ABCD") << "cut to the slot, still zero-terminated";
  FormulaRecord* number = nullptr;
  ASSERT_EQ(CompileFormula("T1.AMOUNT * 2", doc_, 0, kDocumentReferences, &number), 0);
  double value = 0;
  // The result is written as a bare value with no flag byte in front, so eight bytes are enough
  // for a number.
  EXPECT_EQ(EvaluateFormula(number, record.data(), reinterpret_cast<BYTE*>(&value), 8), 1);
  EXPECT_EQ(value, 6.0);
  // The variable still holds 6 from the evaluation above, so reading 0 afterwards proves that a
  // refusal overwrites the output.
  number->flags = kFormulaCircular;
  EXPECT_EQ(EvaluateFormula(number, record.data(), reinterpret_cast<BYTE*>(&value), 8), 0);
  EXPECT_EQ(value, 0.0) << "the value is cleared";
  FormulaRecord* summary = nullptr;
  ASSERT_EQ(CompileFormula("SSum(T1.AMOUNT)", doc_, 0, kDocumentReferences, &summary), 0);
  ASSERT_NE(summary->summarySize, 0);
  // The summary area follows the formula's code in the same block, so freeing the formula frees
  // the area too.
  EXPECT_EQ(summary->summaryOffset, kFormulaHeadSize + summary->codeLength);
  EXPECT_EQ(EvaluateFormula(summary, record.data(), reinterpret_cast<BYTE*>(&value), 8), 0);
  // These formulas were never attached to a field, so the test frees them itself.
  FreeSubmem(text);
  FreeSubmem(number);
  FreeSubmem(summary);
}

TEST_F(FieldValues, AFindRunKeepsSummaryValuesInItsOwnCache) {
  Row(1, 2);
  // The text contains no summary; the flags alone send the value to the find run's cache.
  Calc(1, "T1.AMOUNT * 5", kFormulaSummaries | kFormulaSimpleSummaries);
  std::vector<BYTE> record = Composite(2, 0, 0);
  const WORD pool = CreateSubmemPool(1, 4096);
  ASSERT_NE(pool, 0);
  // A null root starts the run with an empty tree. The first fetch creates it, as the check on the
  // root shows.
  SetFindRunCache(pool, nullptr);
  FormulaContext context{doc_, kAnyTable, kDocumentReferences, record.data()};
  double value = 0;
  BYTE* to = reinterpret_cast<BYTE*>(&value);
  WORD blank = 1;
  const DWORD start = GetCalcEvaluationCount();
  ASSERT_EQ(FetchFormulaFieldValue(MakeFieldId(kCalcTableId, 1), &to, &blank, ToExprContext(&context)), 0);
  EXPECT_EQ(blank, 0);
  EXPECT_EQ(value, 10.0);
  EXPECT_NE(GetFindRunCacheRoot(), nullptr);
  // The view's own cache is emptied: the second answer can only come from the find run's.
  ASSERT_EQ(ResetCalcValueCache(), 1);
  value = 0;
  ASSERT_EQ(FetchFormulaFieldValue(MakeFieldId(kCalcTableId, 1), &to, &blank, ToExprContext(&context)), 0);
  EXPECT_EQ(value, 10.0);
  EXPECT_EQ(GetCalcEvaluationCount() - start, 1u);
  // The cache is detached before its pool is destroyed, so that no later fetch follows a root into
  // freed memory.
  SetFindRunCache(0, nullptr);
  DestroySubmemPool(pool);
  // The sequence parameter is the producer's counter as a number.
  SetSequenceParameter(42);
  ASSERT_EQ(FetchFormulaFieldValue(kSequenceParameterId, &to, &blank, ToExprContext(&context)), 0);
  EXPECT_EQ(value, 42.0);
  // A table read afresh counts its records from 0 again.
  ResetRecordCounter();
  // Any value other than 0 would do here: it proves that the 0 read back was written by the fetch.
  value = -1;
  ASSERT_EQ(FetchFormulaFieldValue(kSequenceParameterId, &to, &blank, ToExprContext(&context)), 0);
  EXPECT_EQ(blank, 0);
  EXPECT_EQ(value, 0.0);
}

TEST_F(FieldValues, OneTablesRecordImageEvaluatesNestedCalculatedFieldsFirst) {
  // The image's own values, with no procedure installed.
  Calc(1, "T1.AMOUNT * 2");
  Calc(2, "T1.AMOUNT + C1");
  const std::vector<BYTE> image = TableImage(1, 7);
  double value = 0;
  // C2 needs C1 first: 7 * 2 = 14, then 7 + 14 = 21. Values come from the image passed in, so no
  // row is cached.
  EXPECT_EQ(EvaluateOnTableRecord(doc_->calcTable->fields[1].formula, image.data(), 0, doc_,
                                  reinterpret_cast<BYTE*>(&value), 8),
            1);
  EXPECT_EQ(value, 21.0);
  EXPECT_EQ(EvaluateOnTableRecord(doc_->calcTable->fields[1].formula, image.data(), 0, doc_,
                                  reinterpret_cast<BYTE*>(&value), 4),
            0)
      << "the size must be the result's";
  // With the summary flag set, the same formula that just gave 21 is refused.
  doc_->calcTable->fields[1].formula->flags = kFormulaSummaries;
  EXPECT_EQ(EvaluateOnTableRecord(doc_->calcTable->fields[1].formula, image.data(), 0, doc_,
                                  reinterpret_cast<BYTE*>(&value), 8),
            0);
}

TEST_F(FieldValues, ARecordPassReadsItsOwnBuffers) {
  Calc(1, "T1.AMOUNT * 3");
  std::vector<BYTE> image = TableImage(1, 4);
  RecordBufferList list{};
  list.count = 1;
  // A pass's buffer holds records without the status byte, hence the start one byte in and the
  // length one byte shorter, 35 instead of 36.
  list.entries[0].buffer = image.data() + 1;
  list.entries[0].current = image.data() + 1;
  list.entries[0].count = 1;
  list.entries[0].length = kRecordLength - 1;
  list.entries[0].tableId = 1;
  ScanValueContext scan{doc_, &list, nullptr, 0};
  double value = 0;
  BYTE* to = reinterpret_cast<BYTE*>(&value);
  WORD blank = 1;
  ASSERT_EQ(FetchScanFieldValue(MakeFieldId(1, 2), &to, &blank, reinterpret_cast<ExprContext>(&scan)), 0);
  EXPECT_EQ(blank, 0);
  EXPECT_EQ(value, 4.0);
  ASSERT_EQ(
      FetchScanFieldValue(MakeFieldId(kCalcTableId, 1), &to, &blank, reinterpret_cast<ExprContext>(&scan)),
      0);
  EXPECT_EQ(value, 12.0) << "a calculated field over the pass's record";
  char text[32] = "";
  BYTE* textTo = reinterpret_cast<BYTE*>(text);
  ASSERT_EQ(FetchScanFieldValue(MakeFieldId(1, 1), &textTo, &blank, reinterpret_cast<ExprContext>(&scan)), 0);
  EXPECT_STREQ(text, "N4");
  // Sets the flag byte of AMOUNT in place. The list points into this image, so the next fetch sees
  // the change and reports the field as blank.
  image[kAmountOffset] = 0x80;
  ASSERT_EQ(FetchScanFieldValue(MakeFieldId(1, 2), &to, &blank, reinterpret_cast<ExprContext>(&scan)), 0);
  EXPECT_EQ(blank, 1);
}

TEST_F(FieldValues, RelatedRecordsOfTheTargetTableAddToTheRunningSummary) {
  Row(1, 1);
  Row(2, 3);
  Row(2, 4);
  FormulaRecord* f = nullptr;
  ASSERT_EQ(CompileFormula("SSum(T2.AMOUNT)", doc_, 0, kDocumentReferences, &f), 0);
  // The running totals live inside the formula's own block. They must be initialized before the
  // first record is added and stay allocated until the final evaluation has read them.
  BYTE* area = reinterpret_cast<BYTE*>(f) + f->summaryOffset;
  ASSERT_EQ(EXPRSUMINIT(FormulaCodeOf(f), area), 0);
  // Only calls for this table add to the summary. Records 3 and 4 contribute 3 * 2 and 4 * 2,
  // together 14; the calls for table 3 return 1 as well but leave the total alone.
  SetJoinSummaryTarget(2);
  for (DWORD id : {3u, 4u}) {
    std::vector<BYTE> record = Composite(1, id, 0);
    SummaryFormulaContext context{{doc_, kAnyTable, kDocumentReferences, record.data()}, f};
    EXPECT_EQ(AccumulateJoinSummary(nullptr, nullptr, 2, &context), 1);
    EXPECT_EQ(AccumulateJoinSummary(nullptr, nullptr, 3, &context), 1) << "another table adds nothing";
  }
  SetJoinSummaryTarget(0);
  EvalResult r{};
  std::vector<BYTE> record = Composite(1, 4, 0);
  FormulaContext context{doc_, kAnyTable, kDocumentReferences, record.data()};
  // Passing the area makes the evaluation use the accumulated totals; the record in the context is
  // merely the last one added.
  ASSERT_EQ(EXPREVAL(FormulaCodeOf(f), &r, &FetchFormulaFieldValue, area, ToExprContext(&context)), 0);
  double sum = 0;
  std::memcpy(&sum, r.address, 8);
  EXPECT_EQ(sum, 14.0);
  FreeSubmem(f);
}

// --- Queries built on field values -----------------------------------------------------------------

TEST_F(FieldValues, AKeyOfAnExpressionListForTheRecord) {
  Row(1, 6);
  std::vector<BYTE> record = Composite(6, 0, 0);
  FormulaRecord* f = nullptr;
  ASSERT_EQ(CompileFormula("T1.AMOUNT + 0.5", doc_, 0, kDocumentReferences, &f), 0);
  ExprList* list = nullptr;
  ASSERT_EQ(EXPRCREATES(&list), 0);
  ASSERT_EQ(EXPRADDS(FormulaCodeOf(f), f->codeLength, EXPR_NUMBER, 8, 1, &list), 0);
  // One flag byte and an eight-byte number. The filler makes the check that the flag is 0
  // meaningful.
  BYTE key[9];
  std::memset(key, 0xEE, sizeof key);
  EXPECT_EQ(EvaluateKeyForRecord(list, record.data(), key, sizeof key, 1), 1);
  EXPECT_EQ(key[0], 0);
  double value = 0;
  std::memcpy(&value, key + 1, 8);
  EXPECT_EQ(value, 6.5);
  EXPRDELS(list);
  FreeSubmem(f);
}

// The size exceeds 65536 bytes, so the comparison has to go on past its first piece to find the
// difference.
TEST_F(FieldValues, GlobalBlocksCompareInPieces) {
  constexpr DWORD kSize = 70000;
  HGLOBAL a = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kSize);
  HGLOBAL b = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kSize);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(CompareGlobalBlocks(a, b, kSize), 0);
  static_cast<BYTE*>(GlobalLock(b))[40000] = 1;  // in the second piece
  GlobalUnlock(b);
  EXPECT_LT(CompareGlobalBlocks(a, b, kSize), 0);
  // A length of 40000 covers offsets 0 to 39999, so the changed byte at offset 40000 is just
  // outside.
  EXPECT_EQ(CompareGlobalBlocks(a, b, 40000), 0) << "only the length given counts";
  EXPECT_NE(CompareGlobalBlocks(a, nullptr, kSize), 0);
  GlobalFree(a);
  GlobalFree(b);
}

// Answers panel 3 for whatever field it is asked about, so a 3 in a result can be traced to this
// stub.
class PanelParts : public BasicDocumentParts {
 public:
  BOOL FindFieldPanelInView(DWORD) override { return 3; }
};

TEST_F(FieldValues, AFormulaDependsOnOnePanelsSummariesOrOnAnythingElse) {
  PanelParts parts;
  // The stub is a local object, so the previous parts are put back before the test ends.
  DocumentParts* previous = SetDocumentParts(&parts);
  Calc(1, "SSum(T1.AMOUNT)", kFormulaSummaries);
  Calc(2, "C1 * 2", kFormulaSummaries);
  Calc(3, "C1 + T1.AMOUNT", kFormulaSummaries);
  struct Case {
    WORD field;
    WORD panel;
    SHORT walk;
  };
  // C2 uses nothing but C1, a summary, so the walk completes with 0 and reports panel 3. C3 also
  // reads T1.AMOUNT directly, which ends the walk with -1 and leaves the panel at 0.
  const Case cases[] = {{2, 3, 0}, {3, 0, -1}};
  for (const Case& c : cases) {
    WORD panel = 0;
    FormulaCode* code = FormulaCodeOf(doc_->calcTable->fields[c.field - 1].formula);
    EXPECT_EQ(EXPRFINDFLD(code, &SummaryPanelVisitor, reinterpret_cast<ExprContext>(&panel)), c.walk)
        << c.field;
    EXPECT_EQ(panel, c.panel) << c.field;
  }
  SetDocumentParts(previous);
}

}  // namespace
