/*
 * Checks the block a view keeps for its pending edit: where its areas lie, how it is made and
 * freed, and how slices from the edit anchor are put into a record. The block opens with a
 * composite record, followed by the flag bytes and then, table by table, a pending area and the
 * values read, with the pseudo-table's pending area last. GetEditBufferSlice makes the block on
 * first use, while the plain getters answer null until it exists. The later tests set an anchor
 * record and its flags in the view's state and follow the join path from a table up to the main
 * table.
 */
#include "heap.h"
#include "kernel/memory.h"
#include "records_testing.h"

using records_testing::kRecordLength;
using records_testing::RecordsDocument;
using records_testing::Slice;

namespace {

class EditBufferTest : public RecordsDocument {};

TEST_F(EditBufferTest, TheBlockHoldsEveryTablesAreasInOrder) {
  doc_->tables[1].fields[0].marks = kMarkValueEntered | kMarkValueChanged;
  // The getters only look: none of the three makes the buffer, so they answer null until
  // EditBuffer has run.
  EXPECT_EQ(GetPendingEditRecord(), nullptr);
  EXPECT_EQ(GetEditTableFlags(), nullptr);
  EXPECT_EQ(GetEditReadValues(1), nullptr);
  ASSERT_EQ(EditBuffer(), 1);
  EXPECT_EQ(doc_->tables[1].fields[0].marks, kMarkValueChanged) << "only the entered mark is cleared";
  BYTE* record = GetPendingEditRecord();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record[0], 0);
  EXPECT_EQ(GetCurrentRecordSlice(record, kPseudoTableId)[0], kSlicePresent);
  BYTE* flags = GetEditTableFlags();
  EXPECT_EQ(flags, record + GetCompositeRecordSize(0));
  // Five bytes stand between the flags' start and the first pending area: one per table, flags[3]
  // for the pseudo-table and flags[4] for the mark that SetEditBufferMark sets.
  BYTE* expected = flags + 3 + 2;
  for (WORD t = 1; t <= 3; ++t) {
    BYTE* slice = nullptr;
    BYTE* pending = nullptr;
    BYTE* flag = nullptr;
    ASSERT_EQ(GetEditBufferSlice(t, &slice, &pending, &flag), 1);
    EXPECT_EQ(slice, GetCurrentRecordSlice(record, t));
    EXPECT_EQ(flag, flags + (t - 1));
    EXPECT_EQ(pending, expected) << t;
    EXPECT_EQ(GetEditReadValues(t), pending + doc_->tables[t - 1].workLength) << t;
    // Memo records follow the record's values and are counted from 0, so number 1 starts one memo
    // record beyond kRecordLength.
    EXPECT_EQ(GetEditMemoRecord(pending, &doc_->tables[t - 1], 1), pending + kRecordLength + kMemoRecordSize);
    expected = GetEditReadValues(t) + kRecordLength;
  }
  BYTE* pending = nullptr;
  BYTE* flag = nullptr;
  ASSERT_EQ(GetEditBufferSlice(kPseudoTableId, nullptr, &pending, &flag), 1);
  EXPECT_EQ(pending, expected);
  EXPECT_EQ(flag, flags + 3);
  // The pseudo-table has no read values inside the block; its own work record serves instead,
  // which is why its pending area can be the block's end.
  EXPECT_EQ(GetEditReadValues(kPseudoTableId), doc_->pseudoTable->workRecord);
  const auto* block = reinterpret_cast<const BYTE*>(state_.editBuffer);
  EXPECT_EQ(GlobalSize(GetGlobalBlockHandle(block)) - kGlobalBlockHeader,
            static_cast<std::size_t>(pending + doc_->pseudoTable->workLength - block))
      << "the block ends with the pseudo-table's pending area";
  SetEditBufferMark(1);
  EXPECT_EQ(flags[4], 1);
  EXPECT_EQ(EditBuffer(), 1);
  EXPECT_EQ(GetPendingEditRecord(), record) << "a view keeps its one buffer";
}

TEST_F(EditBufferTest, ABadTableIdMakesNoBuffer) {
  // Each of the two bad ids reports one caller error. With three tables, 4 is just past the end
  // and 0 is no table.
  expectedCallerErrors_ = 2;
  BYTE* slice = nullptr;
  EXPECT_EQ(GetEditBufferSlice(4, &slice, nullptr, nullptr), 0);
  EXPECT_EQ(GetEditBufferSlice(0, &slice, nullptr, nullptr), 0);
  EXPECT_EQ(state_.editBuffer, nullptr);
}

TEST_F(EditBufferTest, ADocumentWithoutTablesHasThePseudoTablesPartOnly) {
  Release();
  MakeDocument(0, kRecordLength);
  ASSERT_EQ(EditBuffer(), 1);
  BYTE* record = GetPendingEditRecord();
  // Without tables the record is two bytes, its own first byte and the pseudo-table's status. The
  // flag is then at 2, the mark at 3 and the pending area at 4.
  EXPECT_EQ(GetCompositeRecordSize(0), 2);
  EXPECT_EQ(record[1], kSlicePresent);
  BYTE* pending = nullptr;
  BYTE* flag = nullptr;
  ASSERT_EQ(GetEditBufferSlice(kPseudoTableId, nullptr, &pending, &flag), 1);
  EXPECT_EQ(flag, record + 2);
  EXPECT_EQ(pending, record + 4);
  const auto* b = reinterpret_cast<const EditBufferBlock*>(state_.editBuffer);
  EXPECT_EQ(b->tableCount, 0);
  // The pseudo-table's entry follows those of the real tables, so with a table count of 0 it is
  // entry 0.
  EXPECT_EQ(b->tables[0].readValues, doc_->pseudoTable->workRecord);
  ClearAllPendingTables();
  FreeEditBuffer();
  EXPECT_EQ(state_.editBuffer, nullptr);
}

TEST_F(EditBufferTest, ClearingATableFreesItsMemosAndEmptiesItsPart) {
  BYTE* slice = nullptr;
  BYTE* pending = nullptr;
  BYTE* flag = nullptr;
  ASSERT_EQ(GetEditBufferSlice(2, &slice, &pending, &flag), 1);
  HGLOBAL memo = GlobalAlloc(GHND, 100);
  const WORD number = RegisterMemoHandle(memo);
  ASSERT_NE(number, 0);
  BYTE* memoRecord = GetEditMemoRecord(pending, &doc_->tables[1], 1);
  // The memo's number is stored low byte first at the start of the memo record, where clearing has
  // to find it to free the memory.
  memoRecord[0] = static_cast<BYTE>(number);
  memoRecord[1] = static_cast<BYTE>(number >> 8);
  // The fill stops at kRecordLength, so the memo number behind the values survives until
  // ClearPendingTable reads it.
  std::memset(pending, 0x5A, kRecordLength);
  std::memset(GetEditReadValues(2), 0x5B, kRecordLength);
  std::memcpy(slice, Slice(8).data(), 5);
  *flag = kEditTablePending | kEditTableChanged;
  doc_->tables[1].workRecord[0] = kSlicePresent;
  // Gives the cursor's edit row a slice, so that the last check shows clearing drops it there as
  // well.
  LoadEditRow(2, Slice(8).data());
  ClearPendingTable(2);
  EXPECT_EQ(MemoHandleOf(number), nullptr) << "the memo value is freed";
  EXPECT_EQ(*flag, 0);
  EXPECT_EQ(std::vector<BYTE>(pending, pending + doc_->tables[1].workLength),
            std::vector<BYTE>(doc_->tables[1].workLength, 0));
  EXPECT_EQ(std::vector<BYTE>(GetEditReadValues(2), GetEditReadValues(2) + kRecordLength),
            std::vector<BYTE>(kRecordLength, 0));
  EXPECT_EQ(slice[0], kSliceEmpty);
  // The buffer is to be read again, not "no record": its id would pass for the record being gone.
  EXPECT_EQ(doc_->tables[1].workRecord[0], kSliceEmpty);
  EXPECT_EQ(GetTableCursor(2)->editRowHoldsSlice, 0);
}

TEST_F(EditBufferTest, ClearingThePseudoTableLeavesItsFlag) {
  BYTE* pending = nullptr;
  BYTE* flag = nullptr;
  ASSERT_EQ(GetEditBufferSlice(kPseudoTableId, nullptr, &pending, &flag), 1);
  *flag = kEditTablePending | kEditTableChanged;
  std::memset(pending, 0x33, doc_->pseudoTable->workLength);
  ClearPendingTable(kPseudoTableId);
  EXPECT_EQ(*flag, kEditTablePending | kEditTableChanged);
  EXPECT_EQ(std::vector<BYTE>(pending, pending + doc_->pseudoTable->workLength),
            std::vector<BYTE>(doc_->pseudoTable->workLength, 0));
  ClearPendingTable(9);  // nothing
}

TEST_F(EditBufferTest, AMemoryFailureAtAnyAllocationLeavesNoHalfMadeBuffer) {
  MemDebugFailureGuard guard;
  int made = 0;
  // Each round lets the failure strike one allocation later, until a round gets through. A failed
  // round must leave as many live blocks as it found, so whatever was allocated before the failure
  // has been given back.
  for (long n = 0; n < 20 && !made; ++n) {
    SCOPED_TRACE(n);
    const std::size_t live = MemDebugLiveBlocks();
    MemDebugFailAfter(n);
    BYTE* slice = nullptr;
    made = GetEditBufferSlice(1, &slice, nullptr, nullptr);
    MemDebugFailAfter(-1);
    if (!made) {
      EXPECT_EQ(state_.editBuffer, nullptr);
      EXPECT_EQ(GetPendingEditRecord(), nullptr);
      EXPECT_EQ(MemDebugLiveBlocks(), live);
    } else {
      EXPECT_EQ(slice, GetCurrentRecordSlice(GetPendingEditRecord(), 1));
    }
  }
  EXPECT_EQ(made, 1);
}

TEST_F(EditBufferTest, FreeingTheBufferReleasesTheEditAnchor) {
  ASSERT_EQ(EditBuffer(), 1);
  state_.anchorRecord = AllocRecord(0);
  state_.anchorFlags = static_cast<BYTE*>(AllocGlobalBlock(3));
  FreeEditBuffer();
  EXPECT_EQ(state_.editBuffer, nullptr);
  EXPECT_EQ(state_.anchorRecord, nullptr);
  EXPECT_EQ(state_.anchorFlags, nullptr);
  // The saved record is the view's and stays.
  BYTE* saved = AllocRecord(0);
  state_.savedRecord = saved;
  // Here the anchor and the saved record are one block. Freeing the buffer may only forget the
  // anchor pointer; the size check below shows that the block itself is still allocated.
  state_.anchorRecord = saved;
  ASSERT_EQ(EditBuffer(), 1);
  FreeEditBuffer();
  EXPECT_EQ(state_.anchorRecord, nullptr);
  EXPECT_EQ(GlobalSize(GetGlobalBlockHandle(saved)), GetCompositeRecordSize(0) + kGlobalBlockHeader);
  FreeRecord(saved);
  FreeEditBuffer();  // without a buffer: nothing
}

class PendingSlices : public RecordsDocument {
 protected:
  // Makes an anchor whose slices have the ids 101, 102 and 103, with the flag set for each listed
  // table. Target uses 1, 2 and 3, so an id tells which record a slice came from.
  void Anchor(std::initializer_list<WORD> flagged) {
    state_.anchorRecord = AllocRecord(0);
    state_.anchorFlags = static_cast<BYTE*>(AllocGlobalBlock(3));
    std::memset(state_.anchorFlags, 0, 3);
    for (WORD t = 1; t <= 3; ++t) {
      std::memcpy(GetCurrentRecordSlice(state_.anchorRecord, t), Slice(100 + t).data(), 5);
    }
    for (WORD t : flagged) state_.anchorFlags[t - 1] = 1;
  }
  void TearDown() override {
    // The anchor is made by the tests themselves and goes before the base class takes down the
    // view state that points to it.
    ReleaseEditAnchor();
    RecordsDocument::TearDown();
  }
  std::vector<BYTE> Target() {
    std::vector<BYTE> r = Record(1, Slice(1));
    std::memcpy(GetCurrentRecordSlice(r.data(), 2), Slice(2).data(), 5);
    std::memcpy(GetCurrentRecordSlice(r.data(), 3), Slice(3).data(), 5);
    return r;
  }
  BYTE Status(std::vector<BYTE>& r, WORD t) { return GetCurrentRecordSlice(r.data(), t)[0]; }
  // Reads the low 16 bits of the id, stored low byte first behind the status byte; that is enough
  // for ids up to 103.
  DWORD Id(std::vector<BYTE>& r, WORD t) {
    const BYTE* s = GetCurrentRecordSlice(r.data(), t);
    return s[1] | (s[2] << 8);
  }
};

TEST_F(PendingSlices, WithoutAnAnchorTheMainTableAnswersAndNothingIsCopied) {
  std::vector<BYTE> r = Target();
  EXPECT_EQ(ApplyPendingSlices(r.data(), 3), 1);
  // A null record asks for the table number alone.
  EXPECT_EQ(ApplyPendingSlices(nullptr, 3), 1);
  EXPECT_EQ(Id(r, 1), 1u);
  EXPECT_EQ(Status(r, 2), kSliceNotRead) << "the joined slices are to be read again";
  EXPECT_EQ(Status(r, 3), kSliceNotRead);
}

TEST_F(PendingSlices, AFlaggedJoinedTableCopiesItsSliceAndEverySliceAbove) {
  Anchor({3});
  std::vector<BYTE> r = Target();
  EXPECT_EQ(ApplyPendingSlices(r.data(), 3), 3);
  for (WORD t = 1; t <= 3; ++t) EXPECT_EQ(Id(r, t), 100u + t) << t;
}

TEST_F(PendingSlices, TheCopyStartsAtTheFirstFlaggedTableOnThePath) {
  Anchor({2});
  std::vector<BYTE> r = Target();
  // The search goes up from table 3, which is not flagged, to table 2, which is. Slices 2 and 1
  // come from the anchor, and slice 3, below the answer, is marked as not read.
  EXPECT_EQ(ApplyPendingSlices(r.data(), 3), 2);
  EXPECT_EQ(Id(r, 1), 101u);
  EXPECT_EQ(Id(r, 2), 102u);
  EXPECT_EQ(Status(r, 3), kSliceNotRead);
  EXPECT_EQ(ApplyPendingSlices(nullptr, 1), 1) << "the main table is below no flagged table";
}

TEST_F(PendingSlices, NoFlaggedTableCopiesTheMainTablesSlice) {
  Anchor({});
  std::vector<BYTE> r = Target();
  // With an anchor but no flag the search ends at the main table, and its slice is still copied:
  // id 101, where the case without an anchor keeps 1.
  EXPECT_EQ(ApplyPendingSlices(r.data(), 3), 1);
  EXPECT_EQ(Id(r, 1), 101u);
  EXPECT_EQ(Status(r, 2), kSliceNotRead);
}

}  // namespace
