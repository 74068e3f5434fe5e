// The record set's block, and what resetting and freeing a view's records leave behind.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "datamgr/records/memohandles.h"
#include "datamgr/records/recordset.h"
#include "datamgr/records/tests/records_testing.h"
#include "heap.h"
#include "kernel/memory.h"
#include "utils/memory.h"
#include "utils/submem.h"

namespace {

using namespace records_testing;

class RecordSetParts : public RecordsDocument {
 protected:
  // A calculated-field value: flag byte (0x80 blank), then a memo number in the value's low word.
  static std::vector<BYTE> MemoValue(WORD number, bool blank) {
    // The value is nine bytes: the flag byte and eight more, of which just the first two are used.
    // The number goes in low byte first, so 0x0102 is stored as 02 at v[1] and 01 at v[2].
    std::vector<BYTE> v(9, 0);
    v[0] = blank ? 0x80 : 0;
    v[1] = static_cast<BYTE>(number);
    v[2] = static_cast<BYTE>(number >> 8);
    return v;
  }
};

TEST_F(RecordSetParts, ASetIsOneZeroFilledBlockOfHeaderEntriesRowBufferAndExtraBytes) {
  RecordSet* set = CreateRecordSet(10);
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->tableCount, 3);
  // A new set starts at -1, not 0, because 0 is a real row count: that of a set with no rows.
  EXPECT_EQ(set->rowCount, -1);
  EXPECT_EQ(set->storedFind, 0);
  EXPECT_EQ(set->sortKeys, nullptr);
  // Table numbers run from 1 to tableCount, so with three tables both 0 and 4 must give null.
  ASSERT_NE(GetRecordSetEntry(set, 1), nullptr);
  EXPECT_EQ(GetRecordSetEntry(set, 0), nullptr);
  EXPECT_EQ(GetRecordSetEntry(set, 4), nullptr);
  // The entries, the row buffer and the extra bytes follow one another without overlapping.
  auto* lastEntryEnd = reinterpret_cast<BYTE*>(GetRecordSetEntry(set, 3) + 1);
  // The row buffer may start after the last entry's end, which leaves room for padding. The extra
  // bytes below must follow the row buffer exactly.
  EXPECT_LE(lastEntryEnd, set->rowBuffer);
  EXPECT_EQ(GetRecordSetExtra(set), set->rowBuffer + GetCompositeRecordSize(0));
  for (WORD t = 1; t <= 3; ++t) {
    const RecordSetEntry* e = GetRecordSetEntry(set, t);
    EXPECT_EQ(e->flags, 0);
    EXPECT_EQ(e->recordList, nullptr);
    EXPECT_EQ(e->groupArray, nullptr);
  }
  // One compare covers the row buffer and the 10 extra bytes, which works because the two were
  // just shown to be adjacent.
  const std::vector<BYTE> zeros(GetCompositeRecordSize(0) + 10u, 0);
  EXPECT_EQ(std::memcmp(set->rowBuffer, zeros.data(), zeros.size()), 0);
  std::memset(GetRecordSetExtra(set), 0x5A, 10);  // the sanitizer checks the extra bytes are the set's
  // Entries, row buffer and extra bytes go with this one call, since they share the set's block.
  MemFree(set);
}

TEST_F(RecordSetParts, NoDocumentNoSet) {
  SetCurrentDocument(nullptr);
  // EXPECT rather than ASSERT, so that the next line puts the document back even when the check
  // fails.
  EXPECT_EQ(CreateRecordSet(0), nullptr);
  SetCurrentDocument(doc_);
}

TEST_F(RecordSetParts, ResettingGivesNewCursorsAndAnEmptyCalculatedValueCache) {
  const std::vector<BYTE> record = Record(1, Slice(1));
  const std::vector<BYTE> value(9, 0);
  ASSERT_EQ(
      StoreCalcValue(&state_.calcTree, state_.calcPool, record.data(), 1, 1, kCalcTableId, value.data()), 1);
  TableCursor* before = state_.cursors;
  ASSERT_NE(before, nullptr);
  ASSERT_EQ(ResetRecordSet(), 1);
  EXPECT_NE(state_.cursors, nullptr);
  EXPECT_EQ(state_.cursorCount, 3);
  // A null root is the empty tree, and the lookup below accepts it and answers 0. The pool number
  // stays nonzero, so new values can be stored right after a reset.
  EXPECT_EQ(state_.calcTree, nullptr);
  EXPECT_NE(state_.calcPool, 0);
  std::vector<BYTE> out(9, 0);
  EXPECT_EQ(LookupCalcValue(state_.calcTree, record.data(), 1, 1, kCalcTableId, out.data()), 0);
}

TEST_F(RecordSetParts, FreeingTheViewsRecordsLeavesNoCursorsCacheOrGroupArrays) {
  RecordSet* set = CreateRecordSet(0);
  ASSERT_NE(set, nullptr);
  RecordSetEntry* e = GetRecordSetEntry(set, 1);
  // FreeRecordSet is expected to release this block, so the test does not free it itself.
  e->groupArray = static_cast<BYTE*>(AllocGlobalBlock(kGroupArrayFirstSize));
  e->groupArraySize = kGroupArrayFirstSize;
  state_.recordSet = set;
  // Copied first because FreeRecordSet zeroes the number in the state, and the pool's entry is
  // looked up by it afterwards.
  const WORD pool = state_.calcPool;
  FreeRecordSet();
  EXPECT_EQ(state_.cursors, nullptr);
  EXPECT_EQ(state_.cursorCount, 0);
  EXPECT_EQ(state_.calcPool, 0);
  const SubmemPoolEntry* entry = GetSubmemPoolEntry(pool);
  EXPECT_TRUE(entry == nullptr || entry->poolCount == 0) << "the cache's pool is destroyed";
  // Reading through e is still valid here, as the set's block outlives FreeRecordSet.
  EXPECT_EQ(e->groupArray, nullptr);
  EXPECT_EQ(e->groupArraySize, 0u);
  EXPECT_EQ(state_.recordSet, set) << "the set itself is its owner's to free";
  // Cleared before the block is freed, so the fixture's teardown does not meet a dangling set.
  state_.recordSet = nullptr;
  MemFree(set);
}

TEST_F(RecordSetParts, FreeingTheCacheReleasesTheMemoValuesItHoldsButNotBlankOnes) {
  // The field's type is what makes the low word of its cached values a memo number, so it has to
  // stay set until the cache has been freed.
  doc_->calcTable->fields[0].type = kMemoFieldType;
  HGLOBAL held = GlobalAlloc(GMEM_MOVEABLE, 16);
  HGLOBAL other = GlobalAlloc(GMEM_MOVEABLE, 16);
  const WORD heldNumber = RegisterMemoHandle(held);
  const WORD otherNumber = RegisterMemoHandle(other);
  ASSERT_NE(heldNumber, 0);
  ASSERT_NE(otherNumber, 0);
  const std::vector<BYTE> a = Record(1, Slice(1));
  // A second record id gives the blank value a cache entry of its own beside the first.
  const std::vector<BYTE> b = Record(1, Slice(2));
  ASSERT_EQ(StoreCalcValue(&state_.calcTree, state_.calcPool, a.data(), 1, 1, kCalcTableId,
                           MemoValue(heldNumber, false).data()),
            1);
  // A blank value names no memo: its bytes are left over from elsewhere.
  ASSERT_EQ(StoreCalcValue(&state_.calcTree, state_.calcPool, b.data(), 1, 1, kCalcTableId,
                           MemoValue(otherNumber, true).data()),
            1);
  FreeCalcValueCache();
  EXPECT_EQ(MemoHandleOf(heldNumber), nullptr);
  EXPECT_EQ(MemoHandleOf(otherNumber), other);
  // The cache left this memo registered, so the test has to release it.
  ReleaseMemoHandle(otherNumber);
  doc_->calcTable->fields[0].type = 0;
  // Gives the view state a cache again in place of the one freed above.
  EXPECT_EQ(CreateCalcValueCache(), 1);
}

TEST_F(RecordSetParts, ReplacingAFormulaStoresItAndEmptiesTheCache) {
  const std::vector<BYTE> record = Record(1, Slice(1));
  const std::vector<BYTE> value(9, 0);
  ASSERT_EQ(
      StoreCalcValue(&state_.calcTree, state_.calcPool, record.data(), 1, 1, kCalcTableId, value.data()), 1);
  const DWORD field = MakeFieldId(kCalcTableId, 1);
  EXPECT_EQ(ReplaceFieldFormula(doc_, field, nullptr), 0);
  EXPECT_EQ(ReplaceFieldFormula(doc_, MakeFieldId(kCalcTableId, 9), nullptr), 0);
  // Taken from the document's pool because the document keeps this very block: the pointer is
  // compared below, and the test does not free it after the successful call.
  auto* formula = static_cast<BYTE*>(AllocSubmem(GMEM_ZEROINIT, sizeof(FormulaRecordHead) + 4, doc_->pool));
  ASSERT_NE(formula, nullptr);
  // A refused formula stays with the caller, which is why the same block can be passed again on
  // the next line.
  EXPECT_EQ(ReplaceFieldFormula(doc_, MakeFieldId(kCalcTableId, 9), formula), 0);
  ASSERT_EQ(ReplaceFieldFormula(doc_, field, formula), 1);
  EXPECT_EQ(reinterpret_cast<BYTE*>(doc_->calcTable->fields[0].formula), formula);
  std::vector<BYTE> out(9, 0);
  // The value stored above belonged to the former formula, so finding it now would show a stale
  // result.
  EXPECT_EQ(LookupCalcValue(state_.calcTree, record.data(), 1, 1, kCalcTableId, out.data()), 0);
}

}  // namespace
