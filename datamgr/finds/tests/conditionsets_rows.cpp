// A set's table rows handed from table to table and freed: the count of rows in use follows, a freed
// row holds no cell, and a row given to another table keeps its cells.
#include <gtest/gtest.h>

#include <vector>

#include "datamgr/finds/conditionsets.h"
#include "kernel/memory.h"

namespace {

struct RowCase {
  const char* what;
  WORD row;
  WORD tableId;
  std::vector<WORD> tables;  // every row's table afterwards
  WORD inUse;
  std::vector<SHORT> cells;  // the row's cells afterwards
};

TEST(ConditionSetRows, RowsChangeHandsAndTheCountFollows) {
  constexpr WORD kFree = kFreeTableRow;
  const std::vector<RowCase> cases = {
      {"a used row freed", 0, kFree, {kFree, 5, kFree, kFree, kFree}, 1, {-1, -1}},
      {"a used row given to another table", 0, 4, {4, 5, kFree, kFree, kFree}, 2, {-1, 7}},
      {"a free row given to a table", 2, 3, {2, 5, 3, kFree, kFree}, 3, {-1, -1}},
      {"a free row freed again", 3, kFree, {2, 5, kFree, kFree, kFree}, 2, {-1, -1}},
      {"a row past the rows", 5, 3, {2, 5, kFree, kFree, kFree}, 2, {-1, -1}},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.what);
    HGLOBAL set = NewConditionSet(2, 5);
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(SetConditionCell(&set, 1, 2, 7), 0);
    ASSERT_EQ(SetConditionCell(&set, 0, 5, 3), 0);
    {
      LockedConditionSet s(set);
      SetConditionRowTable(s.get(), c.row, c.tableId);
      std::vector<WORD> tables;
      for (WORD r = 0; r < 5; ++r) tables.push_back(GetConditionRowTable(s.get(), r));
      EXPECT_EQ(tables, c.tables);
      EXPECT_EQ(ReadLE16(s.get() + kSetTableRowsInUse), c.inUse);
      const WORD row = c.row < 5 ? c.row : 2;
      EXPECT_EQ(GetConditionRowCell(s.get(), row, 0), c.cells[0]);
      EXPECT_EQ(GetConditionRowCell(s.get(), row, 1), c.cells[1]);
      EXPECT_EQ(GetConditionRowCell(s.get(), 1, 2), kNoConditionCell) << "a request past R";
    }
    FreeConditionSet(set);
  }
}

}  // namespace
