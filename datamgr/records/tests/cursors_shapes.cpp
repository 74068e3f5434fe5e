// The shape of a view's cursors for documents of several join trees and record lengths: parents, child
// indexes, row sizes, pool size hints, the rows, value blocks and file slots each cursor starts with,
// and the edit rows loaded from the pending edit.
#include <algorithm>
#include <set>
#include <vector>

#include "records_testing.h"

using records_testing::kRecordLength;
using records_testing::kSliceLength;
using records_testing::RecordsDocument;
using records_testing::Slice;

namespace {

int CountBlocks(const RowValueBlock* block) {
  int n = 0;
  for (; IsValueBlock(block); block = block->older) ++n;
  return n;
}

std::vector<CursorRow*> FreeRowsOf(const TableCursor* c) {
  std::vector<CursorRow*> rows;
  for (CursorRow* row = c->freeRows; row; row = row->left) rows.push_back(row);
  return rows;
}

class CursorShapes : public RecordsDocument {
 protected:
  // Rebuilds the view's cursors over a document whose table t (1-based) hangs below parents[t - 1].
  void Build(WORD tables, WORD recordLength, const std::vector<WORD>& parents) {
    Release();
    MakeDocument(tables, recordLength);
    if (!doc_->joinMatrix) {
      doc_->joinMatrix = static_cast<WORD*>(AllocSubmem(
          GMEM_ZEROINIT, static_cast<WORD>(std::size_t{tables} * tables * sizeof(WORD)), doc_->pool));
    }
    // The matrix row of root 1.
    for (WORD t = 1; t <= tables; ++t) doc_->joinMatrix[t - 1] = parents[t - 1];
    ASSERT_EQ(BuildCursors(), 1);
  }
};

TEST_F(CursorShapes, EachJoinTreeAndRecordLengthGivesItsCursors) {
  struct Case {
    const char* name;
    WORD recordLength;
    std::vector<WORD> parents;
    std::vector<WORD> children;
    std::vector<WORD> childIndexes;
    bool capped;
  } cases[] = {
      {"one table", kRecordLength, {0}, {0}, {0}, false},
      {"a chain of three", kRecordLength, {0, 1, 2}, {1, 1, 0}, {0, 0, 0}, false},
      {"three children", kRecordLength, {0, 1, 1, 1}, {3, 0, 0, 0}, {0, 0, 1, 2}, false},
      {"children out of order", kRecordLength, {0, 3, 1, 1}, {2, 0, 1, 0}, {0, 0, 0, 1}, false},
      {"a long record", 700, {0}, {0}, {0}, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const WORD tables = static_cast<WORD>(k.parents.size());
    Build(tables, k.recordLength, k.parents);
    for (WORD t = 1; t <= tables; ++t) {
      SCOPED_TRACE(t);
      const TableCursor* c = Cursor(t);
      EXPECT_EQ(c->tableId, t);
      EXPECT_EQ(c->parent, k.parents[t - 1]);
      EXPECT_EQ(c->children, k.children[t - 1]);
      EXPECT_EQ(c->childIndex, k.childIndexes[t - 1]);
      EXPECT_GE(c->childLinkOffset, sizeof(CursorRow) + kSliceLength);
      EXPECT_EQ(c->childLinkOffset % alignof(CursorRow), 0u);
      EXPECT_EQ(c->rowSize, c->childLinkOffset + c->children * sizeof(ChildRowLinks));
      EXPECT_EQ(c->valueBlockSize, sizeof(RowValueBlock) + k.recordLength);
      const DWORD wanted = 100u * (c->rowSize + c->valueBlockSize) + 1656u;
      ASSERT_NE(c->pool, 0);
      EXPECT_EQ(GetSubmemPoolEntry(c->pool)->kind, 1);
      EXPECT_EQ(GetSubmemPoolEntry(c->pool)->sizeHint, std::min<DWORD>(wanted, 65520u));
      EXPECT_EQ(wanted > 65520u, k.capped);

      // The edit row: in use, alone in the age list, no file slot, every child list unknown.
      ASSERT_NE(c->editRow, nullptr);
      EXPECT_EQ(c->editRow->useCount, 1);
      EXPECT_EQ(c->newestRow, c->editRow);
      EXPECT_EQ(c->editRow->older, RowLinkEnd());
      EXPECT_EQ(c->editRowHoldsSlice, 0);
      for (WORD i = 0; i < c->children; ++i) {
        EXPECT_EQ(c->editRow->childLinks[i].first, RowLinkUnknown());
        EXPECT_EQ(c->editRow->childLinks[i].last, RowLinkUnknown());
      }
      EXPECT_EQ(c->editRow->childLinks == nullptr, c->children == 0);

      // 100 free rows with a slot each, in steps of the record length; 100 value blocks.
      const std::vector<CursorRow*> rows = FreeRowsOf(c);
      ASSERT_EQ(rows.size(), 100u);
      std::set<DWORD> slots;
      for (const CursorRow* row : rows) slots.insert(row->fileSlot);
      ASSERT_EQ(slots.size(), 100u);
      EXPECT_EQ(*slots.begin(), 0u);
      EXPECT_EQ(*slots.rbegin(), 99u * k.recordLength);
      EXPECT_EQ(c->nextFileSlot, 100u * k.recordLength);
      EXPECT_EQ(CountBlocks(c->freeValueBlocks), 100);
      EXPECT_EQ(c->newestValueBlock, ValueBlockEnd());
      EXPECT_EQ(c->oldestValueBlock, ValueBlockEnd());
      EXPECT_EQ(c->currentRow, RowLinkUnknown());
      EXPECT_EQ(c->topFirst, RowLinkUnknown());
      EXPECT_EQ(c->tempFile, HFILE_ERROR);
    }
  }
}

TEST_F(CursorShapes, TheJoinTreeHangsFromTheViewsMainTable) {
  // Root 2: table 1 and table 3 below it.
  doc_->joinMatrix[3 + 0] = 2;
  doc_->joinMatrix[3 + 2] = 2;
  doc_->joinMatrix[3 + 1] = 0;
  state_.mainTable = 2;
  ASSERT_EQ(BuildCursors(), 1);
  EXPECT_EQ(Cursor(2)->parent, 0);
  EXPECT_EQ(Cursor(2)->children, 2);
  EXPECT_EQ(Cursor(1)->parent, 2);
  EXPECT_EQ(Cursor(3)->parent, 2);
  EXPECT_EQ(Cursor(3)->childIndex, 1);
}

TEST_F(CursorShapes, TablesWithEnteredValuesGetTheirEditRowLoaded) {
  BYTE* slice = nullptr;
  BYTE* pending = nullptr;
  BYTE* flag = nullptr;
  ASSERT_EQ(GetEditBufferSlice(2, &slice, &pending, &flag), 1);
  std::memcpy(slice, Slice(8).data(), kSliceLength);
  *flag |= kEditTablePending;
  ASSERT_EQ(GetEditBufferSlice(3, &slice, &pending, &flag), 1);
  std::memcpy(slice, Slice(9).data(), kSliceLength);  // not flagged
  ASSERT_EQ(BuildCursors(), 1);
  EXPECT_EQ(Cursor(1)->editRowHoldsSlice, 0);
  EXPECT_EQ(Cursor(3)->editRowHoldsSlice, 0);
  ASSERT_EQ(Cursor(2)->editRowHoldsSlice, 1);
  const BYTE* own = GetRowSlice(Cursor(2)->editRow);
  EXPECT_EQ(std::vector<BYTE>(own, own + kSliceLength), Slice(8));
  EXPECT_EQ(Cursor(2)->editRow->position, kRowPositionUnknown) << "the new cursors cache no row of it";
}

}  // namespace
