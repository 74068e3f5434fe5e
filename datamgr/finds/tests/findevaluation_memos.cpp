// Memos under test on real files: the memo files python3-dbf writes (.DBT and .FPT) are read into the
// scan's memo buffer as python3-dbfread reads them, a memo longer than the buffer growing it for a
// second read; conditions on a memo hold through the record buffers; a memo that cannot be read ends
// the find with the driver's status instead of counting the record as not found; memos read inside
// formulas (a calculated field's, a condition's) come through the record buffers as well.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "calcfield_testing.h"
#include "datamgr/builtin/tests/dbf_testfiles.h"
#include "datamgr/documents/dataset.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/engine/driver.h"
#include "datamgr/fields/tests/formulastest.h"
#include "datamgr/finds/conditionsets.h"
#include "datamgr/finds/findevaluation.h"
#include "datamgr/finds/findparser.h"
#include "datamgr/finds/tablescan.h"
#include "datamgr/records/tests/memotables_testing.h"
#include "heap.h"
#include "kernel/memory.h"
#include "testing/outsidetools.h"

namespace {

using memotest::kNotes;
using memotest::Text;

// The driver entry is a plain function pointer that carries no fixture, so the counter, the forced
// status and the saved entry live at file scope. SetUp clears the first two for each test, and a
// test zeroes the counter again just before a read it wants to count.
int g_reads = 0;
SHORT g_readStatus = 0;
// The entry SetUp found in the driver's table. TearDown must put it back: otherwise the next SetUp
// would save the counting function as the real one, and that function would then call itself
// without end.
DriverReadMemoProc g_realRead = nullptr;

// Stands in for the driver's memo read. A forced status returns before the real call, so the
// count, buffer, total and state stay as the caller left them; such a call is still counted.
SHORT CountingReadMemo(OpenTableHead* table, const DWORD* position, WORD field, BYTE* slot, DWORD* count,
                       BYTE* buffer, DWORD* total, BYTE* state) {
  ++g_reads;
  if (g_readStatus != 0) return g_readStatus;
  return g_realRead(table, position, field, slot, count, buffer, total, state);
}

// Any status will do that differs from 0 and 1, which Evaluate returns for a condition that fails
// or holds.
constexpr SHORT kBrokenMemo = -4711;

// Plays the part of a scan: the condition set and the memo buffer belong to the fixture and
// outlast single records, so a buffer grown for one memo serves the next. The test parameter, 0 or
// 1, chooses the memo file's format.
class FindMemos : public memotest::MemoTableHome {
 protected:
  void SetUp() override {
    MemoTableHome::SetUp();
    ASSERT_NE(formulatest::StartFormulaLibrary(), nullptr);
    DriverEntryTable* entries = GetBuiltinEntryTable();
    g_realRead = reinterpret_cast<DriverReadMemoProc>(entries->entries[kEntryReadMemo]);
    entries->entries[kEntryReadMemo] = reinterpret_cast<DriverProc>(&CountingReadMemo);
    g_reads = 0;
    g_readStatus = 0;
  }
  // The buffer and the set go before the base class takes its document down. The driver's entry is
  // restored last, so a memo read during that teardown still passes through the counting function.
  void TearDown() override {
    FreeFindMemoBuffer(&memo_, &memoSize_);
    if (set_) FreeConditionSet(set_);
    MemoTableHome::TearDown();
    GetBuiltinEntryTable()->entries[kEntryReadMemo] = reinterpret_cast<DriverProc>(g_realRead);
  }

  // A one-condition set: NOTES matches the pattern.
  void PatternOnNotes(const char* pattern) {
    set_ = NewConditionSet(1, 3);
    ASSERT_NE(set_, nullptr);
    const size_t n = std::strlen(pattern);
    // The value is a flag byte, the pattern and its terminating zero: "*tail" has five characters
    // and takes seven bytes. Offset 0 means that no space could be reserved.
    const DWORD offset = ReserveConditionValueSpace(&set_, static_cast<DWORD>(n + 2));
    ASSERT_NE(offset, 0u);
    // Locked only after the reservation, which receives the handle's address and may replace the
    // block. For the same reason the block is unlocked before the condition is appended and locked
    // afresh afterwards.
    auto* base = static_cast<BYTE*>(GlobalLock(set_));
    base[offset] = 0;
    std::memcpy(base + offset + 1, pattern, n + 1);
    // Reserving only returns the offset; the caller records it in the set's header.
    WriteLE32(base + kSetValueLow, offset);
    GlobalUnlock(set_);
    ConditionOperand first{kOperandMemo, 0, 0, {}};
    SetOperandOffset(&first, offset);
    ConditionOperand none{kOperandNone, 0, 0, {}};
    WORD index = 0;
    // Fields are numbered from 1 but conditions hold an index from 0, hence kNotes - 1.
    ASSERT_EQ(AppendFindCondition(&index, kConditionPattern, 1, kNotes - 1, &first, &none, 0, &set_), 0);
    base = static_cast<BYTE*>(GlobalLock(set_));
    ConditionAt(base, index)->link = kLinkEndOfTable;
    GlobalUnlock(set_);
    // The cell of request 0 and table 1 names the condition at which that table's list starts.
    ASSERT_EQ(SetConditionCell(&set_, 0, 1, static_cast<SHORT>(index)), 0);
  }

  // The set's block tested against record p through the record buffers.
  int Evaluate(const TableDescriptor* t, DWORD p) {
    // Returns 1 when the condition holds, 0 when it does not, and otherwise the status that ended
    // the evaluation.
    std::vector<BYTE> image = Image(t, p);
    // The record itself starts after the image's first byte, so the buffer pointers skip it,
    // whereas a field's valueOffset is added to the start of the image.
    RecordBufferList buffers{1, 0, {{image.data() + 1, image.data() + 1, 1, t->recordLength, 1, 0}}};
    // With no value procedure given, the values have to come from the record buffers. The memo
    // buffer is passed by address so that growth during this record is kept for the next one, and
    // p tells which record the memo belongs to.
    const FindTestContext scan{document_, &buffers, nullptr, 0, &memo_, &memoSize_, p};
    auto* base = static_cast<BYTE*>(GlobalLock(set_));
    const int held = EvaluateConditionList(base, 0, FALSE, FALSE, scan);
    GlobalUnlock(set_);
    return held;
  }

  // A one-condition set the parser builds from the typed text on the field.
  void ParseOn(DWORD fieldId, const char* text) {
    // A test may call this several times; the set of the previous call is released here, the last
    // one by TearDown.
    if (set_) FreeConditionSet(set_);
    set_ = NewConditionSet(1, 3);
    ASSERT_NE(set_, nullptr);
    WORD first = 0;
    ASSERT_EQ(ParseFindText(&set_, text, fieldId, 0, &first), 0) << text;
    auto* base = static_cast<BYTE*>(GlobalLock(set_));
    // Evaluate starts at condition 0 and only that condition's link is set below, so text that
    // parses into several conditions would not fit this helper.
    ASSERT_EQ(ConditionCount(base), 1);
    ConditionAt(base, 0)->link = kLinkEndOfTable;
    GlobalUnlock(set_);
  }

  HGLOBAL set_ = nullptr;
  // Null with size 0 until the first read provides a buffer. The two members change together and
  // must be passed together.
  BYTE* memo_ = nullptr;
  DWORD memoSize_ = 0;
};

// The cases share one buffer and depend on their order: the last one shows that a short memo after
// a long one is read once and leaves the larger buffer in place.
TEST_P(FindMemos, MemosAreReadIntoTheScansBufferAsDbfreadReadsThem) {
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbf"), "python3-dbf is not installed");
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbfread"), "python3-dbfread is not installed");
  struct Case {
    const char* what;
    std::string text;
    int reads;             // driver reads
    DWORD leastBuffer;     // the buffer's size after the read, at least
    bool growsFromBefore;  // the buffer grew for this memo
  };
  // A memo needs its length plus two bytes, for the flag in front and the zero behind. With
  // kFindMemoBufferSize - 1 letters that makes kFindMemoBufferSize + 1 bytes, one too many, so a
  // first read finds the size and a second one fetches the text.
  const std::vector<Case> cases = {
      {"short", "hello", 1, kFindMemoBufferSize, false},
      {"fills the buffer", Text(kFindMemoBufferSize - 3, 'a'), 1, kFindMemoBufferSize, false},
      {"one more than fits", Text(kFindMemoBufferSize - 1, 'b'), 2, kFindMemoBufferSize + 1, true},
      {"far longer", Text(100000, 'c'), 2, 100000 + 2, true},
      {"short after a long one", "bye", 1, 100000 + 2, false},
  };
  std::vector<std::string> texts;
  texts.reserve(cases.size());
  for (const Case& c : cases) texts.push_back(c.text);
  const std::string path = MakeTable(texts);
  const std::vector<std::string> theirs = ReadWithDbfread(path, cases.size());
  TableDescriptor* t = OpenDocument(path);
  ASSERT_NE(t, nullptr);
  const FieldDescriptor& f = t->fields[kNotes - 1];
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    const auto p = static_cast<DWORD>(i + 1);
    std::vector<BYTE> image = Image(t, p);
    const DWORD before = memoSize_;
    g_reads = 0;
    DWORD length = 0;
    ASSERT_EQ(
        ReadMemoForFind(1, p, kNotes - 1, image.data() + f.valueOffset, &memo_, &memoSize_, &length, TRUE),
        0);
    EXPECT_EQ(g_reads, cases[i].reads);
    EXPECT_EQ(length, cases[i].text.size());
    EXPECT_EQ(memo_[0], 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(memo_ + 1)), theirs[i]);
    EXPECT_EQ(theirs[i], cases[i].text);
    EXPECT_GE(memoSize_, cases[i].leastBuffer);
    // The first case starts without a buffer, so the size rises from 0 even though the memo is
    // short; the second half of the condition allows for that.
    EXPECT_EQ(memoSize_ > before, cases[i].growsFromBefore || before == 0);
    // Without the flag byte the text starts the buffer.
    ASSERT_EQ(
        ReadMemoForFind(1, p, kNotes - 1, image.data() + f.valueOffset, &memo_, &memoSize_, &length, FALSE),
        0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(memo_)), cases[i].text);
  }
}

TEST_P(FindMemos, ABlankMemoIsNotRead) {
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbf"), "python3-dbf is not installed");
  TableDescriptor* t = OpenDocument(MakeTable({"x"}));
  ASSERT_NE(t, nullptr);
  std::vector<BYTE> image = Image(t, 1);
  BYTE* reference = image.data() + t->fields[kNotes - 1].valueOffset;
  // Sets the blank bit in the record's slot by hand. The length starts at 99 below so that a call
  // that forgot to set it would be noticed.
  reference[0] |= 0x80;
  g_reads = 0;
  DWORD length = 99;
  ASSERT_EQ(ReadMemoForFind(1, 1, kNotes - 1, reference, &memo_, &memoSize_, &length, TRUE), 0);
  EXPECT_EQ(g_reads, 0);
  EXPECT_EQ(length, 0u);
  ASSERT_NE(memo_, nullptr);
  EXPECT_GE(memoSize_, 16u);
  // The blank flag is passed on in the buffer's first byte, so a caller that looks only at the
  // buffer still sees a blank.
  EXPECT_EQ(memo_[0], 0x80);
}

TEST_P(FindMemos, WithoutMemoryNothingIsLeftBehind) {
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbf"), "python3-dbf is not installed");
  TableDescriptor* t = OpenDocument(MakeTable({Text(40000, 'd')}));
  ASSERT_NE(t, nullptr);
  std::vector<BYTE> image = Image(t, 1);
  // Each pass lets the allocations fail at a later point, until the read gets through. Every
  // failing pass must report kOutOfMemory and leave no memory object behind.
  for (long n = 0;; ++n) {
    SCOPED_TRACE(n);
    // Each pass starts without a buffer, and the objects are counted only after it is gone, so
    // both counts are taken in the same state.
    FreeFindMemoBuffer(&memo_, &memoSize_);
    const DWORD objects = GlobalDebugObjectCount();
    DWORD length = 0;
    int status;
    {
      // The inner block ends the guard before the checks, which are not meant to meet the forced
      // failures.
      MemDebugFailureGuard guard;
      MemDebugFailAfter(n);
      status = ReadMemoForFind(1, 1, kNotes - 1, image.data() + t->fields[kNotes - 1].valueOffset, &memo_,
                               &memoSize_, &length, TRUE);
    }
    if (status == 0) {
      EXPECT_EQ(length, 40000u);
      break;
    }
    EXPECT_EQ(status, kOutOfMemory);
    // A failed read may still leave a buffer in memo_, which is the caller's to free, so the
    // objects are compared only afterwards.
    FreeFindMemoBuffer(&memo_, &memoSize_);
    EXPECT_EQ(GlobalDebugObjectCount(), objects);
    // Ends the loop should the read never succeed.
    ASSERT_LT(n, 100);
  }
}

TEST_P(FindMemos, ConditionsOnAMemoHoldThroughTheRecordBuffers) {
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbf"), "python3-dbf is not installed");
  // The empty memo follows a long one that ends in "tail" and is tested with the same buffer, so
  // text left over from record 2 would show up as a false hit on record 3.
  TableDescriptor* t = OpenDocument(MakeTable({"the head", Text(50000, 'e') + "tail", "", "tail"}));
  ASSERT_NE(t, nullptr);
  PatternOnNotes("*tail");
  const int expected[] = {0, 1, 0, 1};
  for (DWORD p = 1; p <= 4; ++p) EXPECT_EQ(Evaluate(t, p), expected[p - 1]) << p;
}

TEST_P(FindMemos, AMemoThatCannotBeReadEndsTheFind) {
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbf"), "python3-dbf is not installed");
  TableDescriptor* t = OpenDocument(MakeTable({"tail"}));
  ASSERT_NE(t, nullptr);
  PatternOnNotes("*");
  g_readStatus = kBrokenMemo;
  EXPECT_EQ(Evaluate(t, 1), kBrokenMemo);
  g_readStatus = 0;
  // The same record is found once reading works again, so the failure leaves nothing behind in the
  // set or the buffer.
  EXPECT_EQ(Evaluate(t, 1), 1);
}

TEST_P(FindMemos, MemosInsideFormulasAreReadThroughTheRecordBuffers) {
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbf"), "python3-dbf is not installed");
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbfread"), "python3-dbfread is not installed");
  // Ten characters, eleven, five, one past the first buffer, and a short one after it.
  const std::vector<std::string> texts = {Text(10, 'a'), Text(11, 'b'), Text(5, 'd'),
                                          Text(kFindMemoBufferSize + 5, 'c') + "tail", "tail"};
  const std::string path = MakeTable(texts);
  const std::vector<std::string> theirs = ReadWithDbfread(path, texts.size());
  ASSERT_EQ(theirs, texts);
  TableDescriptor* t = OpenDocument(path);
  ASSERT_NE(t, nullptr);
  calctest::SetOnlyCalculatedField(document_, "Length(NOTES)");
  struct Case {
    const char* what;
    DWORD field;
    const char* typed;
  };
  const Case cases[] = {
      {"a calculated field over the memo", MakeFieldId(kCalcTableId, 1), "> 10"},
      {"a formula condition on the memo", MakeFieldId(1, kNotes), "if Length(NOTES) > 10"},
      {"a formula operand on the memo", MakeFieldId(1, kNotes), "> @Left(NOTES, 5)"},
  };
  // The lengths are 10, 11, 5, kFindMemoBufferSize + 9 and 4, so "> 10" holds for the second and
  // fourth. In the last case a memo is compared with its own first five characters: ten letters
  // sort after five of them, while "ddddd" and "tail" equal theirs and are not greater.
  const int expected[][5] = {{0, 1, 0, 1, 0}, {0, 1, 0, 1, 0}, {1, 1, 0, 1, 0}};
  for (size_t c = 0; c < std::size(cases); ++c) {
    SCOPED_TRACE(cases[c].what);
    ParseOn(cases[c].field, cases[c].typed);
    for (DWORD p = 1; p <= texts.size(); ++p) EXPECT_EQ(Evaluate(t, p), expected[c][p - 1]) << p;
    // The long memo grew the scan's buffer, which the scan keeps.
    EXPECT_GT(memoSize_, kFindMemoBufferSize + 5);
    // A memo that cannot be read ends the find, as it does for a condition on the memo itself.
    g_readStatus = kBrokenMemo;
    EXPECT_EQ(Evaluate(t, 2), kBrokenMemo);
    g_readStatus = 0;
    // The next case starts without a buffer again; otherwise its size check would pass on the
    // buffer grown by this one.
    FreeFindMemoBuffer(&memo_, &memoSize_);
  }
}

INSTANTIATE_TEST_SUITE_P(DbtAndFpt, FindMemos, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& p) { return p.param == 0 ? "Dbt" : "Fpt"; });

}  // namespace
