// Pending values of a record: the edit buffer's image found for the record itself, for a new record
// only under its pending parent, and through another table of the same file; memo values of a record
// being edited are the buffer's own; find mode fetches the typed request texts; the field-value
// procedures over record images, the value being entered and rows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentparts.h"
#include "datamgr/documents/tests/docfile_fixture.h"
#include "datamgr/documents/tests/docmemory.h"
#include "datamgr/finds/findrequests.h"
#include "datamgr/records/editbuffer.h"
#include "datamgr/records/fieldcallbacks.h"
#include "datamgr/records/joinedslices.h"
#include "datamgr/records/memohandles.h"
#include "datamgr/records/memovalues.h"
#include "datamgr/records/pendingvalues.h"
#include "datamgr/records/recordservices.h"
#include "datamgr/records/viewstate.h"
#include "kernel/memory.h"
#include "utils/submem.h"

// The record-set reader and the field-value locator of the tests' own: the reader counts its calls
// and fills the slice it is asked for; the locator knows only calculated field 1's value.
namespace {
// Plants record slices and edit-buffer bytes by hand in a three-table document, then checks which
// pending image, memo, request text or field value the record code answers. The reader and locator
// defined here stand in for the real ones and take their answers from these globals, which the
// tests set beforehand. The fixture writes the same kind of slice, a status byte and a record id,
// into the view's record and into the edit buffer, and a match between the two decides most
// results. Global object counts show who owns a returned block.
int g_joinedReads = 0;
BYTE g_joinedSlice[5] = {};
// The first byte is the blank mark, 0x80 for blank; a memo number follows it, low byte first. It
// starts blank, and the test that fills it marks it blank again.
BYTE g_calcValue[5] = {0x80};
}  // namespace
// Defined outside the unnamed namespace so that the code under test can link to it. It overwrites
// the status and the four id bytes in the caller's record, so the record itself changes during a
// lookup.
int ReadJoinedSlice(BYTE* record, WORD tableId) {
  ++g_joinedReads;
  std::memcpy(GetCurrentRecordSlice(record, tableId), g_joinedSlice, sizeof g_joinedSlice);
  return 1;
}
BYTE* LocateFieldValue(DWORD fieldId, BYTE*) {
  return fieldId == MakeFieldId(kCalcTableId, 1) ? g_calcValue : nullptr;
}

namespace {

// Not the layout in a record: the compiler aligns id to offset 4 here, while a record keeps it at
// offset 1. That is why Put writes the two parts separately instead of copying the struct.
struct Slice {
  BYTE status;
  DWORD id;
};

// Table 1 is the view's main table; 2 and 3 are joined to it and use the same file.
class MainTableParts : public BasicDocumentParts {
 public:
  WORD CurrentMainTable() override { return 1; }
};

class PendingValues : public docfiletest::DocFileTest {
 protected:
  void SetUp() override {
    DocFileTest::SetUp();
    d_ = MakeDocument(Path("PENDING.VLQ"), 3);
    ASSERT_NE(d_, nullptr);
    d_->joinMatrix = static_cast<WORD*>(AllocSubmem(GMEM_ZEROINIT, 9 * sizeof(WORD), d_->pool));
    ASSERT_NE(d_->joinMatrix, nullptr);
    // Entries 1 and 2 of the 3 by 3 matrix join table 1 with tables 2 and 3; the other entries
    // stay 0.
    d_->joinMatrix[1] = 1;
    d_->joinMatrix[2] = 1;
    previousParts_ = SetDocumentParts(&parts_);
    state_.document = d_;
    state_.mainTable = 1;
    SetCurrentViewState(&state_);
    record_ = AllocEmptyRecord(d_, 0);
    ASSERT_NE(record_, nullptr);
    g_joinedReads = 0;
  }
  void TearDown() override {
    // The edit buffer hangs on the view state, so it has to be freed while that state is still the
    // current one.
    FreeEditBuffer();
    SetCurrentViewState(nullptr);
    SetDocumentParts(previousParts_);
    if (record_) FreeRecord(record_);
    if (d_) {
      // The find-mode test points the find's request texts at arrays on its own stack, which are
      // gone by now; the document must not reach them while it is torn down.
      d_->finds = nullptr;
      d_->findCount = 0;
    }
    DocFileTest::TearDown();
  }

  static void Put(BYTE* slice, Slice s) {
    slice[0] = s.status;
    WriteLE32(slice + 1, s.id);
  }
  void PutRecord(WORD table, Slice s) { Put(GetRecordSlice(record_, d_, table), s); }
  // Table's part of the edit buffer: its flag byte and the slice of the record it holds.
  BYTE* PutPending(WORD table, BYTE flag, Slice s) {
    BYTE* slice = nullptr;
    BYTE* pending = nullptr;
    BYTE* flags = nullptr;
    EXPECT_EQ(GetEditBufferSlice(table, &slice, &pending, &flags), 1);
    // An ASSERT cannot be used in a function that returns a value, so a failed call is reported
    // above and the null slice stops the writes here.
    if (!slice) return nullptr;
    *flags = flag;
    Put(slice, s);
    // The pending area begins with the same slice as the record it belongs to. Its address is what
    // FindCacheEntry answers, and memo records are reached through it.
    std::memcpy(pending, slice, d_->tables[table - 1].sliceLength);
    return pending;
  }
  BYTE* Pending(WORD table) { return GetEditPendingArea(table); }

  MainTableParts parts_;
  DocumentParts* previousParts_ = nullptr;
  ViewState state_{};
  DocumentData* d_ = nullptr;
  BYTE* record_ = nullptr;
};

TEST_F(PendingValues, FindCacheEntryCases) {
  // In the flags 0x80 means pending, while 0x01 means only changed. Slice status 1 is a present
  // record, 2 no record, 3 a new record being entered and 255 a slice not read yet. A new record
  // has no id to match, so it is found only if the parent's slice matches the buffer too: parent 5
  // against 5 finds table 2's area, 6 against 5 finds nothing.
  struct Case {
    const char* what;
    WORD asked;
    BYTE aliasGroup;            // of tables 2 and 3
    std::vector<Slice> record;  // tables 1 to 3
    std::vector<BYTE> flags;    // tables 1 to 3
    std::vector<Slice> buffer;  // tables 1 to 3
    Slice readFirst;            // what the record-set reader delivers
    WORD found;                 // whose pending area, 0 none
    int reads;
  } cases[] = {
      {"the record being edited",
       1,
       0,
       {{1, 5}, {2, 0}, {2, 0}},
       {0x80, 0, 0},
       {{1, 5}, {0, 0}, {0, 0}},
       {},
       1,
       0},
      {"another record", 1, 0, {{1, 6}, {2, 0}, {2, 0}}, {0x80, 0, 0}, {{1, 5}, {0, 0}, {0, 0}}, {}, 0, 0},
      {"a table only changed, not pending",
       1,
       0,
       {{1, 5}, {2, 0}, {2, 0}},
       {0x01, 0, 0},
       {{1, 5}, {0, 0}, {0, 0}},
       {},
       0,
       0},
      {"a slice not read yet is read first",
       1,
       0,
       {{255, 0}, {2, 0}, {2, 0}},
       {0x80, 0, 0},
       {{1, 5}, {0, 0}, {0, 0}},
       {1, 5},
       1,
       1},
      {"a slice read as another record",
       1,
       0,
       {{255, 0}, {2, 0}, {2, 0}},
       {0x80, 0, 0},
       {{1, 5}, {0, 0}, {0, 0}},
       {1, 9},
       0,
       1},
      {"a new joined record under the pending parent",
       2,
       0,
       {{1, 5}, {2, 0}, {2, 0}},
       {0x80, 0x80, 0},
       {{1, 5}, {3, 0}, {0, 0}},
       {},
       2,
       0},
      {"a new joined record under another parent",
       2,
       0,
       {{1, 6}, {2, 0}, {2, 0}},
       {0x80, 0x80, 0},
       {{1, 5}, {3, 0}, {0, 0}},
       {},
       0,
       0},
      {"through the other table of the same file",
       2,
       2,
       {{1, 5}, {1, 7}, {2, 0}},
       {0, 0, 0x80},
       {{0, 0}, {0, 0}, {1, 7}},
       {},
       3,
       0},
      {"the other table holds another record",
       2,
       2,
       {{1, 5}, {1, 8}, {2, 0}},
       {0, 0, 0x80},
       {{0, 0}, {0, 0}, {1, 7}},
       {},
       0,
       0},
      {"the group is tried from its first table",
       3,
       2,
       {{1, 5}, {2, 0}, {1, 7}},
       {0, 0x80, 0},
       {{0, 0}, {1, 7}, {0, 0}},
       {},
       2,
       0},
      {"tables of no group are not tried",
       2,
       0,
       {{1, 5}, {1, 7}, {2, 0}},
       {0, 0, 0x80},
       {{0, 0}, {0, 0}, {1, 7}},
       {},
       0,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts each case with a new buffer, so no flag or slice of the case before can match.
    FreeEditBuffer();
    g_joinedReads = 0;
    Put(g_joinedSlice, c.readFirst);
    // The group number sits in the high byte of the flags word: group 2 gives 0x0200, and 0 means
    // no group.
    for (WORD t = 2; t <= 3; ++t) d_->tables[t - 1].tableFlags = static_cast<WORD>(c.aliasGroup << 8);
    for (WORD t = 1; t <= 3; ++t) {
      PutRecord(t, c.record[t - 1]);
      PutPending(t, c.flags[t - 1], c.buffer[t - 1]);
    }
    // Example, through the other table: table 2 is asked for record 7 and its own flag is 0, but
    // table 3 of the same group is pending with record 7, so table 3's area is the answer.
    EXPECT_EQ(FindCacheEntry(c.asked, record_), c.found ? Pending(c.found) : nullptr);
    EXPECT_EQ(g_joinedReads, c.reads);
  }
}

TEST_F(PendingValues, WithoutAnEditBufferNothingIsPending) {
  PutRecord(1, {1, 5});
  EXPECT_EQ(FindCacheEntry(1, record_), nullptr);
  EXPECT_EQ(state_.editBuffer, nullptr);  // not made by asking
}

TEST_F(PendingValues, MemoOfARecordBeingEditedIsTheBuffersOwn) {
  const DWORD objects = GlobalDebugObjectCount();
  PutRecord(1, {1, 5});
  BYTE* pending = PutPending(1, 0x80, {1, 5});
  ASSERT_NE(pending, nullptr);
  HGLOBAL entered = GlobalAlloc(GMEM_MOVEABLE, 6);
  std::memcpy(GlobalLock(entered), "typed", 6);
  GlobalUnlock(entered);
  // Gives the block to the buffer, so the test does not free it. Memo records are counted from 0
  // here, while field ids count from 1: index 0 is what field id (1, 1) asks for below.
  ASSERT_EQ(StoreMemoRecord(GetEditMemoRecord(pending, &d_->tables[0], 0), MemoValue{entered, 6, 1, {}}), 1);
  DWORD length = 0;
  // The same handle comes back, not a copy, so a caller must not free it.
  EXPECT_EQ(GetMemoData(MakeFieldId(1, 1), record_, &length), entered);
  EXPECT_EQ(length, 6u);
  // Another record of the table is not the buffer's.
  PutRecord(1, {1, 6});
  EXPECT_EQ(GetMemoData(MakeFieldId(1, 1), record_, &length), nullptr);
  EXPECT_EQ(length, 0u);
  FreeEditBuffer();  // frees the entered value with the buffer
  EXPECT_EQ(GlobalDebugObjectCount(), objects);
}

TEST_F(PendingValues, AValueBlockIsFreedOnlyWhenItWasMadeForTheCaller) {
  PutRecord(1, {1, 5});
  BYTE* pending = PutPending(1, 0x80, {1, 5});
  ASSERT_NE(pending, nullptr);
  struct Case {
    const char* what;
    WORD mode;
    DWORD fieldId;
    bool ownRecord;  // else no record
    DWORD freed;
  } cases[] = {
      {"a calculated field's", 0, MakeFieldId(kCalcTableId, 1), true, 0},
      {"a variable's", 0, MakeFieldId(kVariableTableId, 2), true, 0},
      {"a pseudo-table's", 0, MakeFieldId(kPseudoTableId, 1), true, 0},
      {"a table the document has not", 0, MakeFieldId(9, 1), true, 0},
      {"the pending row's", 0, MakeFieldId(1, 1), true, 0},
      {"a row that is not pending", 0, MakeFieldId(2, 1), true, 1},
      {"a value with no record", 0, MakeFieldId(1, 1), false, 1},
      {"a calculated field's in find mode", kViewModeFind, MakeFieldId(kCalcTableId, 1), true, 1},
      {"the pending row's in find mode", kViewModeFind, MakeFieldId(1, 1), true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    state_.modeWord = c.mode;
    // Each case runs through the plain function and through the record services, which must decide
    // alike.
    for (bool services : {false, true}) {
      HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 8);
      ASSERT_NE(block, nullptr);
      // Counted after the allocation, so the difference below is 1 if the call freed the block and
      // 0 if it left it.
      const DWORD objects = GlobalDebugObjectCount();
      BYTE* record = c.ownRecord ? record_ : nullptr;
      if (services)
        GetRecordServices().FreeFieldValueBlock(block, c.fieldId, record);
      else
        FreeFieldValueBlock(block, c.fieldId, record);
      EXPECT_EQ(objects - GlobalDebugObjectCount(), c.freed) << services;
      // A block the call left alone is still the test's own.
      if (!c.freed) GlobalFree(block);
    }
  }
  state_.modeWord = 0;
  // A null block is accepted.
  FreeFieldValueBlock(nullptr, MakeFieldId(1, 1), record_);
}

TEST_F(PendingValues, CalculatedMemoGivesItsOwnBlock) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 10);
  const WORD number = RegisterMemoHandle(block);
  ASSERT_NE(number, 0);
  // The value holds the registered number, not the handle; GetMemoData has to turn it back into
  // the block.
  WriteLE16(g_calcValue + 1, number);
  g_calcValue[0] = 0;
  DWORD length = 0;
  EXPECT_EQ(GetMemoData(MakeFieldId(kCalcTableId, 1), record_, &length), block);
  EXPECT_EQ(length, 10u);
  g_calcValue[0] = 0x80;  // blank
  EXPECT_EQ(GetMemoData(MakeFieldId(kCalcTableId, 1), record_, &length), nullptr);
  EXPECT_EQ(length, 0u);
  ReleaseMemoHandle(number);
}

TEST_F(PendingValues, FindModeFetchesTheTypedRequestText) {
  const std::string longText(5000, 'x');
  char a[] = "abcdefgh";
  char calc[] = "calc text";
  char* longest = const_cast<char*>(longText.c_str());
  // Two requests; in the second, table 1's field 1 has a long text, field 2 a short one, field 3 none.
  LPSTR firstRow[] = {a};
  LPSTR table1[] = {longest, a, nullptr};
  LPSTR calcs[] = {calc};
  char summary[] = "summary text";
  LPSTR summaries[] = {nullptr, summary};
  // Each request has five columns: tables 1 to 3, the calculated fields, then the summaries, each
  // a count with its texts. The first request has a different text for table 1's field 1, so
  // reading the wrong request would show.
  FindRequestColumn rows[2][5] = {{{1, firstRow}, {}, {}, {}, {}},
                                  {{3, table1}, {}, {}, {1, calcs}, {2, summaries}}};
  // Calculated field 2 is a summary the view's field-reference entries define.
  ASSERT_TRUE(vlqtest::SetMemoryFields(d_->calcTable, 2));
  FormulaRecordHead summaryFormula{};
  summaryFormula.flags = kFormulaSummaries;
  // The formula is a local, so the field must lose this pointer again before the test ends.
  d_->calcTable->fields[1].formula = &summaryFormula;
  auto* find = static_cast<StoredFind*>(AllocSubmem(GMEM_ZEROINIT, sizeof(StoredFind), d_->pool));
  ASSERT_NE(find, nullptr);
  find->requestTexts = rows;
  find->requestCount = 2;
  d_->finds = find;
  d_->findCount = 1;
  state_.findNumber = 1;
  state_.modeWord = kViewModeFind;
  // Request positions count from 1, so 2 selects rows[1].
  WriteLE32(record_ + 1, 2);  // the main table's position: the second request

  const DWORD objects = GlobalDebugObjectCount();
  DWORD length = 0;
  HGLOBAL h = GetMemoData(MakeFieldId(1, 1), record_, &length);
  ASSERT_NE(h, nullptr);
  // The 5000 characters are cut to 4094, and the block of 4096 bytes leaves room for the
  // terminator that the string comparison below relies on.
  EXPECT_EQ(length, 4094u);
  EXPECT_EQ(GlobalSize(h), 4096u);
  EXPECT_EQ(std::string(static_cast<const char*>(GlobalLock(h))), std::string(4094, 'x'));
  GlobalUnlock(h);
  // In find mode the block is a copy made for the caller, who frees it.
  GlobalFree(h);
  h = GetMemoData(MakeFieldId(kCalcTableId, 1), record_, &length);
  ASSERT_NE(h, nullptr);
  // The length leaves out the terminator: "calc text" has 9 characters.
  EXPECT_EQ(length, 9u);
  GlobalFree(h);
  // Without the view's mapping a summary has no text; with it, its entry's.
  EXPECT_EQ(GetMemoData(MakeFieldId(kCalcTableId, 2), record_, &length), nullptr);
  // The mapper turns summary field 2 into variable 2, whose text is the second entry of the fifth
  // column.
  SummaryReferenceProc previous = SetSummaryReferenceMapper(
      [](const BYTE*, WORD number) { return MakeFieldId(kVariableTableId, number); });
  h = GetMemoData(MakeFieldId(kCalcTableId, 2), record_, &length);
  SetSummaryReferenceMapper(previous);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(std::string(static_cast<const char*>(GlobalLock(h))), "summary text");
  GlobalUnlock(h);
  GlobalFree(h);
  d_->calcTable->fields[1].formula = nullptr;
  // In turn: a null text, a field past the column's three, a column with no texts, and no field at
  // all. The length is set to 7 first, to show that a miss resets it to 0.
  for (DWORD none : {MakeFieldId(1, 3), MakeFieldId(1, 4), MakeFieldId(2, 1), kNoField}) {
    length = 7;
    EXPECT_EQ(GetMemoData(none, record_, &length), nullptr) << std::hex << none;
    EXPECT_EQ(length, 0u);
  }
  // The misses left no block behind, and the test freed each block it was given.
  EXPECT_EQ(GlobalDebugObjectCount(), objects);

  char out[8];
  std::memset(out, '?', sizeof out);
  EXPECT_EQ(GetFindRequestText(record_, 2, 1, out, 6), 1);
  // Six bytes hold five characters and the terminator, so "abcdefgh" becomes "abcde"; all six are
  // compared, the terminator too.
  EXPECT_EQ(std::string(out, 6), std::string("abcde\0", 6));
  WriteLE32(record_ + 1, 3);  // no such request
  // A position past the last request still answers 1, with an empty text.
  EXPECT_EQ(GetFindRequestText(record_, 2, 1, out, 6), 1);
  EXPECT_EQ(out[0], 0);
}

TEST_F(PendingValues, FieldValueProceduresOverImagesEditedValuesAndRows) {
  TableDescriptor* t = &d_->tables[1];  // rows " N<i>" and i
  std::vector<BYTE> image(t->recordLength, 0);
  WORD count = 1;
  const DWORD p = 2;
  // Read in behind byte 0, which is kept for the slice's status. Position 2 delivers the row whose
  // number is 1, as the checks below show.
  ASSERT_EQ(CallReadRecord(t->openTable, &count, &p, image.data() + 1, 0), 0);
  image[0] = kSlicePresent;
  const BYTE* name = image.data() + t->fields[0].valueOffset;
  const BYTE* qty = image.data() + t->fields[1].valueOffset;

  // This context starts after the status byte, whereas the row context further down takes the
  // image from byte 0.
  RecordImageContext raw{image.data() + 1, t->openTable->fieldEntries, t->openTable->fieldCount};
  const auto rawContext = reinterpret_cast<ExprContext>(&raw);
  char text[16] = {};
  char* textOut = text;
  double number = -1;
  // The procedures are given the address of a pointer to the destination, not the destination
  // itself.
  auto* numberOut = reinterpret_cast<BYTE*>(&number);
  // The blank flag a procedure answers for the field (every procedure answers 0).
  auto blankOf = [](FieldValueProc proc, DWORD field, LPVOID out, ExprContext context) {
    // 7 is neither answer, so a procedure that leaves the flag unset is noticed.
    WORD blank = 7;
    EXPECT_EQ(proc(field, out, &blank, context), 0);
    return blank;
  };
  // Fields count from 0 here: 0 is the name and 1 the number, and 9 lies past the last field and
  // answers blank.
  EXPECT_EQ(blankOf(RecordImageFieldValue, 0, &textOut, rawContext), 0);
  // The first byte of a stored value is its blank mark, so the text begins one byte later.
  EXPECT_EQ(std::memcmp(text, name + 1, t->fields[0].valueSize), 0);
  EXPECT_EQ(blankOf(RecordImageFieldValue, 1, &numberOut, rawContext), 0);
  EXPECT_EQ(number, 1.0);
  EXPECT_EQ(blankOf(RecordImageFieldValue, 9, &numberOut, rawContext), 1);

  // The uniqueness test: the field being entered takes the typed value, the second its kept one.
  BYTE typed[9] = {0};
  const double typedNumber = 42;
  std::memcpy(typed + 1, &typedNumber, 8);
  const auto typedContext = reinterpret_cast<ExprContext>(typed);
  // The uniqueness test goes by the driver's field numbers, not by field ids or positions in the
  // table.
  const WORD entered = t->fields[1].driverFieldNumber;
  const WORD second = t->fields[0].driverFieldNumber;
  UniqueTestContext unique{2, entered, second, name};
  SetUniqueTestContext(&unique);
  EXPECT_EQ(blankOf(EditedFieldValue, entered, &numberOut, typedContext), 0);
  EXPECT_EQ(number, 42.0);
  // Cleared so that the text fetched earlier cannot pass for this answer.
  std::memset(text, 0, sizeof text);
  EXPECT_EQ(blankOf(EditedFieldValue, second, &textOut, typedContext), 0);
  EXPECT_EQ(std::memcmp(text, name + 1, t->fields[0].valueSize), 0);
  // 77 is neither the entered nor the second field, so it answers blank.
  EXPECT_EQ(blankOf(EditedFieldValue, 77, &numberOut, typedContext), 1);
  typed[0] = 0x80;
  EXPECT_EQ(blankOf(EditedFieldValue, entered, &numberOut, typedContext), 1);
  // The context is a local and must not stay set after the test.
  SetUniqueTestContext(nullptr);

  // A row's values by field id.
  RowValueContext row{d_, image.data()};
  const auto rowContext = reinterpret_cast<ExprContext>(&row);
  // Still 42 from the typed value, so it is reset before the row's own 1 is expected.
  number = -1;
  EXPECT_EQ(blankOf(RowFieldValue, MakeFieldId(2, 2), &numberOut, rowContext), 0);
  EXPECT_EQ(number, 1.0);
  // Sets the blank bit in the image itself; the offset is needed because qty points to const
  // bytes. The same field then answers blank, although its number is still stored.
  image[qty - image.data()] |= 0x80;
  EXPECT_EQ(blankOf(RowFieldValue, MakeFieldId(2, 2), &numberOut, rowContext), 1);
  EXPECT_EQ(blankOf(RowFieldValue, MakeFieldId(2, 9), &numberOut, rowContext), 1);

  EXPECT_EQ(blankOf(NoFieldValue, MakeFieldId(2, 1), &numberOut, 0), 0);
}

}  // namespace
