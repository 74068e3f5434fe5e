// Memo values on real files: memo files made by python3-dbf (.DBT and .FPT) are read whole, in one
// driver read up to 16,384 bytes and in two beyond, equal to what python3-dbfread reads; an empty
// value leaves no block; a failure of any allocation leaves nothing behind; a field's value for a
// record comes from its table; entered values are written where python3-dbfread sees them, and a
// value another program changed is found changed.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "datamgr/builtin/tests/dbf_testfiles.h"
#include "datamgr/documents/dataset.h"
#include "datamgr/documents/tests/docmemory.h"
#include "datamgr/documents/tests/enginehome.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/engine/driver.h"
#include "datamgr/records/editbuffer.h"
#include "datamgr/records/fieldcallbacks.h"
#include "datamgr/records/memovalues.h"
#include "datamgr/records/viewstate.h"
#include "heap.h"
#include "kernel/memory.h"
#include "memotables_testing.h"
#include "testing/outsidetools.h"

namespace {

using memotest::kNotes;
using memotest::Text;

// The built-in engine's memo entries, counted and made to fail on demand.
int g_reads = 0;
// Both pointers are filled in by SetUp before the table entries are replaced, and the two wrappers
// below forward through them.
DriverReadMemoProc g_realRead = nullptr;
DriverWriteMemoProc g_realWrite = nullptr;
// While this is not 0, FailableWriteMemo returns it instead of writing; 0 lets writes through.
SHORT g_writeStatus = 0;

// Counts before forwarding, so a read that fails counts as well. All arguments pass through
// unchanged, so the code under test gets the real engine's answers.
SHORT CountingReadMemo(OpenTableHead* table, const DWORD* position, WORD field, BYTE* slot, DWORD* count,
                       BYTE* buffer, DWORD* total, BYTE* state) {
  ++g_reads;
  return g_realRead(table, position, field, slot, count, buffer, total, state);
}

// An injected failure returns before the real entry is called, so the memo file stays as it was
// and the same write can be tried again.
SHORT FailableWriteMemo(OpenTableHead* table, const DWORD* position, WORD field, BYTE* slot, DWORD count,
                        const BYTE* data) {
  if (g_writeStatus != 0) return g_writeStatus;
  return g_realWrite(table, position, field, slot, count, data);
}

struct Case {
  const char* what;
  std::string text;
  int reads;  // driver reads of a value that is not blank
};

class MemoFiles : public memotest::MemoTableHome {
 protected:
  // The entry table outlives a single test, so what is replaced here has to be put back in
  // TearDown. The real entries are saved first; saved after the replacement, they would be the
  // wrappers themselves, and each wrapper would call itself without end.
  void SetUp() override {
    MemoTableHome::SetUp();
    DriverEntryTable* entries = GetBuiltinEntryTable();
    g_realRead = reinterpret_cast<DriverReadMemoProc>(entries->entries[kEntryReadMemo]);
    g_realWrite = reinterpret_cast<DriverWriteMemoProc>(entries->entries[kEntryWriteMemo]);
    entries->entries[kEntryReadMemo] = reinterpret_cast<DriverProc>(&CountingReadMemo);
    entries->entries[kEntryWriteMemo] = reinterpret_cast<DriverProc>(&FailableWriteMemo);
    g_reads = 0;
    g_writeStatus = 0;
  }
  // The current view state may point at a local of the test body that has just ended, so it is
  // dropped before anything else. The base then frees the document with the wrappers still in
  // place, and the real entries return last.
  void TearDown() override {
    SetCurrentViewState(nullptr);
    MemoTableHome::TearDown();
    DriverEntryTable* entries = GetBuiltinEntryTable();
    entries->entries[kEntryReadMemo] = reinterpret_cast<DriverProc>(g_realRead);
    entries->entries[kEntryWriteMemo] = reinterpret_cast<DriverProc>(g_realWrite);
  }

  // The length counts the terminator, so the string returned ends in a zero character and the
  // expected texts are given one too.
  static std::string Contents(const MemoValue& v) {
    const auto* data = static_cast<const char*>(GlobalLock(v.handle));
    std::string s(data, data + v.length);
    GlobalUnlock(v.handle);
    return s;
  }
};

TEST_P(MemoFiles, ValuesReadWholeInOneOrTwoReadsAsDbfreadReadsThem) {
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbf"), "python3-dbf is not installed");
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbfread"), "python3-dbfread is not installed");
  // A text is delivered with its terminator: 16,383 characters fill the first read exactly.
  const std::vector<Case> cases = {
      {"16,384 bytes", Text(16383, 'a'), 1},
      {"16,385 bytes", Text(16384, 'b'), 2},
      {"short", "hello", 1},
      {"far longer", Text(70000, 'c'), 2},
  };
  std::vector<std::string> texts;
  texts.reserve(cases.size());
  for (const Case& c : cases) texts.push_back(c.text);
  const std::string path = MakeTable(texts);
  const std::vector<std::string> theirs = ReadWithDbfread(path, cases.size());
  TableDescriptor* t = OpenDocument(path);
  ASSERT_NE(t, nullptr);
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    // Records count from 1 while the cases count from 0. Likewise the field number kNotes is 2 and
    // its descriptor is fields[1].
    std::vector<BYTE> image = Image(t, static_cast<DWORD>(i + 1));
    g_reads = 0;
    MemoValue value;
    // The first argument points at the field's reference inside the image; the second skips the
    // image's status byte, because the driver's record starts after it.
    ASSERT_EQ(ReadMemoValue(image.data() + t->fields[kNotes - 1].valueOffset, image.data() + 1, t,
                            &t->fields[kNotes - 1], &value),
              0);
    EXPECT_EQ(g_reads, cases[i].reads);
    ASSERT_NE(value.handle, nullptr);
    // One more than the text for the terminator: "hello" gives 6, and the 16,384 characters of the
    // second case give 16,385, one byte too many for a single read.
    EXPECT_EQ(value.length, cases[i].text.size() + 1);
    EXPECT_EQ(GlobalSize(value.handle), value.length);  // 16,384 is not shrunk, a short one is
    EXPECT_EQ(value.mustWrite, 0);
    EXPECT_EQ(Contents(value), cases[i].text + '\0');
    EXPECT_EQ(theirs[i], cases[i].text);
    // The block belongs to the caller once the read has succeeded.
    GlobalFree(value.handle);
  }
}

TEST_P(MemoFiles, EmptyAndBlankValuesLeaveNoBlock) {
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbf"), "python3-dbf is not installed");
  TableDescriptor* t = OpenDocument(MakeTable({"", "x"}));
  ASSERT_NE(t, nullptr);
  std::vector<BYTE> image = Image(t, 1);
  BYTE* reference = image.data() + t->fields[kNotes - 1].valueOffset;
  // Taken before the first read, so the comparison at the end covers both the empty and the blank
  // value.
  const DWORD objects = GlobalDebugObjectCount();
  MemoValue value;
  EXPECT_EQ(ReadMemoValue(reference, image.data() + 1, t, &t->fields[kNotes - 1], &value), 0);
  EXPECT_EQ(value.handle, nullptr);
  EXPECT_EQ(value.length, 0u);
  // A blank reference is not even asked for.
  reference[0] |= 0x80;
  g_reads = 0;
  EXPECT_EQ(ReadMemoValue(reference, image.data() + 1, t, &t->fields[kNotes - 1], &value), 0);
  EXPECT_EQ(g_reads, 0);
  EXPECT_EQ(value.handle, nullptr);
  EXPECT_EQ(GlobalDebugObjectCount(), objects);
}

// Repeats the same read with the allocation failure set one step later each time, until a read
// gets through. Each failed pass must return the value empty and leave both the global objects and
// the heap blocks at their earlier counts.
TEST_P(MemoFiles, AFailureAtAnyAllocationLeavesNoBlock) {
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbf"), "python3-dbf is not installed");
  TableDescriptor* t = OpenDocument(MakeTable({Text(20000, 'd'), "short one"}));
  ASSERT_NE(t, nullptr);
  // Record 1 needs 20,001 bytes with its terminator and so takes the path of two reads; record 2
  // takes the path of one.
  for (DWORD p : {1u, 2u}) {
    std::vector<BYTE> image = Image(t, p);
    bool outOfMemory = false;
    for (long n = 0;; ++n) {
      SCOPED_TRACE(n);
      const DWORD objects = GlobalDebugObjectCount();
      const std::size_t blocks = MemDebugLiveBlocks();
      MemoValue value;
      SHORT status;
      {
        // The guard lives only for the read, so the checks below, which allocate memory
        // themselves, run without injected failures.
        MemDebugFailureGuard guard;
        MemDebugFailAfter(n);
        status = ReadMemoValue(image.data() + t->fields[kNotes - 1].valueOffset, image.data() + 1, t,
                               &t->fields[kNotes - 1], &value);
      }
      if (status == 0) {
        EXPECT_EQ(Contents(value), (p == 1 ? Text(20000, 'd') : std::string("short one")) + '\0');
        GlobalFree(value.handle);
        break;
      }
      // A failed allocation may surface as another status, so a single pass is not held to
      // kOutOfMemory; at least one pass per record has to report it.
      outOfMemory |= status == kOutOfMemory;
      EXPECT_EQ(value.handle, nullptr);
      EXPECT_EQ(value.length, 0u);
      EXPECT_EQ(GlobalDebugObjectCount(), objects);
      EXPECT_EQ(MemDebugLiveBlocks(), blocks);
      // Ends the test if the read never succeeds, as the loop has no other bound.
      ASSERT_LT(n, 200);
    }
    EXPECT_TRUE(outOfMemory);
  }
}

TEST_P(MemoFiles, FieldValueOfARecordComesFromItsTable) {
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbf"), "python3-dbf is not installed");
  TableDescriptor* t = OpenDocument(MakeTable({"first", Text(17000, 'e')}));
  ASSERT_NE(t, nullptr);
  BYTE* record = AllocEmptyRecord(document_, 0);
  ASSERT_NE(record, nullptr);
  for (DWORD p : {1u, 2u}) {
    std::vector<BYTE> image = Image(t, p);
    // The record is made current in two places: the table's work record takes the whole image, the
    // record's slice only its first sliceLength bytes.
    std::memcpy(t->workRecord, image.data(), image.size());
    std::memcpy(GetRecordSlice(record, document_, 1), image.data(), t->sliceLength);
    DWORD length = 0;
    HGLOBAL h = GetMemoData(MakeFieldId(1, kNotes), record, &length);
    ASSERT_NE(h, nullptr);
    MemoValue v{h, length, 0, {}};
    EXPECT_EQ(Contents(v), (p == 1 ? std::string("first") : Text(17000, 'e')) + '\0');
    GlobalFree(h);
  }
  // Starts at 7 so that the 0 checked below must have been written by the call.
  DWORD length = 7;
  EXPECT_EQ(GetMemoData(kNoField, record, &length), nullptr);
  EXPECT_EQ(length, 0u);
  FreeRecord(record);
}

TEST_P(MemoFiles, EnteredValuesAreWrittenAndChangesByOthersFound) {
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbf"), "python3-dbf is not installed");
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbfread"), "python3-dbfread is not installed");
  const std::string path = MakeTable({"one", "two"});
  TableDescriptor* t = OpenDocument(path);
  ASSERT_NE(t, nullptr);
  ViewState state{};
  state.document = document_;
  state.mainTable = 1;
  SetCurrentViewState(&state);
  EXPECT_EQ(CompareMemoStates(1, kMemoStatesStore), 0);  // no buffer yet
  BYTE* slice = nullptr;
  BYTE* pending = nullptr;
  BYTE* flag = nullptr;
  // Delivers pointers into the edit buffer, through which the test fills in the record and marks
  // the table as pending.
  ASSERT_EQ(GetEditBufferSlice(1, &slice, &pending, &flag), 1);
  std::vector<BYTE> image = Image(t, 1);
  std::memcpy(pending, image.data(), image.size());
  std::memcpy(slice, image.data(), t->sliceLength);
  *flag = kEditTablePending;
  BYTE* memo = GetEditMemoRecord(pending, t, kNotes - 1);
  // The store pass keeps the memo's present state and the compare pass checks against it; with
  // nothing changed in between, they agree and the value is not marked for writing.
  EXPECT_EQ(CompareMemoStates(1, kMemoStatesStore), 1);
  EXPECT_EQ(CompareMemoStates(1, kMemoStatesCompare), 1);
  EXPECT_EQ(ReadLE16(memo + kMemoRecordEnteredOffset), 0);

  // The user enters a value; the first write fails and is reported by its field.
  // Short lines: the dBASE writer breaks longer ones with soft line breaks, which other readers keep.
  std::string entered;
  // Each line is 60 characters and a line end, so the value has 50 * 62 = 3,100 bytes, and its
  // block 3,101.
  for (int line = 0; line < 50; ++line) entered += Text(60, 'f') + "\r\n";
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(entered.size() + 1));
  std::memcpy(GlobalLock(block), entered.c_str(), entered.size() + 1);
  GlobalUnlock(block);
  MemoValue value{block, static_cast<DWORD>(entered.size() + 1), 1, {}};
  // Carries over the state kept by the store pass, so that storing the entered value does not
  // replace it with zeros.
  std::memcpy(value.state, memo + kMemoRecordStateOffset, sizeof value.state);
  ASSERT_EQ(StoreMemoRecord(memo, value), 1);
  g_writeStatus = -6;
  ErrorInfo error{};
  EXPECT_EQ(WriteMemoFields(1, pending, &error), -6);
  EXPECT_EQ(error.code, -6);
  EXPECT_EQ(error.document, document_);
  EXPECT_EQ(error.fieldId, MakeFieldId(1, kNotes));
  EXPECT_EQ(error.tableId, 1);
  // The failed write leaves the mark set, which is why the second call still finds the value to
  // write; success then clears it.
  EXPECT_EQ(ReadLE16(memo + kMemoRecordEnteredOffset), 1);
  g_writeStatus = 0;
  error = ErrorInfo{};
  EXPECT_EQ(WriteMemoFields(1, pending, &error), 0);
  EXPECT_EQ(error.code, 0);
  EXPECT_EQ(ReadLE16(memo + kMemoRecordEnteredOffset), 0);
  EXPECT_EQ(ReadWithDbfread(path, 2)[0], entered);

  // Another program changes the stored value: the state differs and the value is to be written.
  EXPECT_EQ(CompareMemoStates(1, kMemoStatesStore), 1);
  const std::string script =
      "/usr/bin/python3 -c \"import dbf,sys\nt=dbf.Table(sys.argv[1]); t.open(dbf.READ_WRITE)\n"
      "r=t[0]\nwith r: r.notes='changed elsewhere'\nt.close()\" " +
      path;
  ASSERT_EQ(std::system(script.c_str()), 0);
  image = Image(t, 1);
  // Only the memo field is refreshed, from the byte that holds the blank bit onward; the rest of
  // the pending record, with the kept state, stays for the comparison.
  std::memcpy(pending + t->fields[kNotes - 1].valueOffset, image.data() + t->fields[kNotes - 1].valueOffset,
              t->fields[kNotes - 1].valueSize + 1u);
  EXPECT_EQ(CompareMemoStates(1, kMemoStatesCompare), 0);
  // The successful write had cleared this mark; the difference alone sets it again.
  EXPECT_EQ(ReadLE16(memo + kMemoRecordEnteredOffset), 1);
  FreeEditBuffer();
}

TEST_P(MemoFiles, RowMemoValuesAreHeldUntilTheNextFetchOrTheirRelease) {
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbf"), "python3-dbf is not installed");
  TableDescriptor* t = OpenDocument(MakeTable({"row memo", ""}));
  ASSERT_NE(t, nullptr);
  std::vector<BYTE> image = Image(t, 1);
  RowValueContext row{document_, image.data()};
  const auto context = reinterpret_cast<ExprContext>(&row);
  const DWORD objects = GlobalDebugObjectCount();
  // Two rounds show the release: if the first value were kept, the second round would count
  // objects + 2.
  for (int fetch = 0; fetch < 2; ++fetch) {
    ExprMemoValue memo{};
    WORD blank = 7;
    EXPECT_EQ(RowFieldValue(MakeFieldId(1, kNotes), &memo, &blank, context), 0);
    EXPECT_EQ(blank, 0);
    ASSERT_NE(memo.text, nullptr);
    // Here the length leaves out the terminator, unlike MemoValue's: 8 for this text.
    EXPECT_EQ(std::string(memo.text, memo.length), "row memo");
    EXPECT_EQ(GlobalDebugObjectCount(), objects + 1);  // the next fetch releases the one before
  }
  ReleaseFetchedMemo();
  EXPECT_EQ(GlobalDebugObjectCount(), objects);
  image = Image(t, 2);
  // The context holds a bare pointer into the image, so it is set again after the image has been
  // replaced.
  row.row = image.data();
  ExprMemoValue memo{};
  WORD blank = 0;
  EXPECT_EQ(RowFieldValue(MakeFieldId(1, kNotes), &memo, &blank, context), 0);
  EXPECT_EQ(blank, 1);
  ReleaseFetchedMemo();
  EXPECT_EQ(GlobalDebugObjectCount(), objects);
}

// Parameter 0 makes db3 tables with .DBT memos, 1 makes fp tables with .FPT memos; each test runs
// once for both.
INSTANTIATE_TEST_SUITE_P(DbtAndFpt, MemoFiles, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& p) { return p.param == 0 ? "Dbt" : "Fpt"; });

}  // namespace
