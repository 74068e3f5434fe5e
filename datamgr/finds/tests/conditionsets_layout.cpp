// A condition set's layout: its size for the requests and table slots asked for, where its areas lie,
// its table rows and cells, the free space and the value area reserved below it.
#include <gtest/gtest.h>

#include "datamgr/finds/tests/conditionsets_testing.h"

using namespace condtest;

namespace {

TEST(ConditionSetLayout, SizeAndAreasFollowTheRequestsAndTableSlots) {
  struct Case {
    WORD requests;
    WORD slots;
    DWORD size;
    WORD rows;
  };
  // One request over three tables and the two pseudo-tables is 1 KB; rows stop at five while the
  // scan stack keeps a slot for every table.
  const Case cases[] = {{1, 5, 1024, 5},  {1, 1, 1024, 1},  {0, 3, 1024, 3},  {19, 5, 1024, 5},
                        {20, 5, 2048, 5}, {1, 50, 1024, 5}, {1, 60, 2048, 5}, {100, 9, 2048, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.requests << " x " << c.slots);
    HGLOBAL set = NewConditionSet(c.requests, c.slots);
    ASSERT_NE(set, nullptr);
    const std::vector<BYTE> b = Bytes(set);
    ASSERT_EQ(b.size(), c.size);
    EXPECT_EQ(Long(b, kSetSize), c.size);
    EXPECT_EQ(Word(b, kSetConditionCount), 0);
    EXPECT_EQ(Word(b, kSetRequestCount), c.requests);
    EXPECT_EQ(Word(b, kSetTableRowCount), c.rows);
    EXPECT_EQ(Word(b, kSetTableRowsInUse), 0);
    const DWORD rows = Long(b, kSetTableRows);
    EXPECT_EQ(rows, c.size - 2u * (c.requests + 1u) * c.rows);
    EXPECT_EQ(Long(b, kSetScanStack), rows - 4u * c.slots);
    EXPECT_EQ(Long(b, kSetWorkBuffer), Long(b, kSetScanStack) - 256);
    EXPECT_EQ(Long(b, kSetWorkBufferSize), 256u);
    EXPECT_EQ(Word(b, kSetWorkBufferInside), 1);
    EXPECT_EQ(Long(b, kSetValueLow), Long(b, kSetWorkBuffer));
    EXPECT_EQ(Long(b, kSetCalcBuffer), 0u);
    EXPECT_EQ(GetConditionFreeSpace(b.data()), Long(b, kSetValueLow) - kConditionSetHeaderSize);
    for (WORD r = 0; r < c.rows; ++r) {
      const DWORD row = rows + r * 2u * (c.requests + 1u);
      EXPECT_EQ(Word(b, row), kFreeTableRow);
      for (WORD q = 0; q < c.requests; ++q) EXPECT_EQ(Word(b, row + 2 + 2 * q), 0xFFFF);
    }
    EXPECT_EQ(GetFindTableId(b.data(), 0), kNoConditionTable);
    FreeConditionSet(set);
  }
}

TEST(ConditionSetLayout, CellsClaimRowsAndFreeRowsAreSkipped) {
  HGLOBAL set = NewConditionSet(3, 5);
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(SetConditionCell(&set, 0, 2, 0), 0);
  EXPECT_EQ(SetConditionCell(&set, 1, 4, 1), 0);
  EXPECT_EQ(SetConditionCell(&set, 2, 5, 2), 0);
  EXPECT_EQ(SetConditionCell(&set, 2, 2, 3), 0);   // the row of table 2 again
  EXPECT_EQ(SetConditionCell(&set, 3, 2, 4), -1);  // no such request
  {
    std::vector<BYTE> b = Bytes(set);
    EXPECT_EQ(Word(b, kSetTableRowsInUse), 3);
    // Free the row of table 4: the rows are table 2, free, table 5.
    PutWord(&b, Long(b, kSetTableRows) + 8, kFreeTableRow);
    EXPECT_EQ(GetFindTableId(b.data(), 0), 2);
    EXPECT_EQ(GetFindTableId(b.data(), 1), 5);
    EXPECT_EQ(GetFindTableId(b.data(), 2), kNoConditionTable);
    EXPECT_EQ(GetFindTableId(b.data(), 1000), kNoConditionTable);
  }
  for (WORD t : {6, 7}) EXPECT_EQ(SetConditionCell(&set, 0, t, 0), 0);
  EXPECT_EQ(SetConditionCell(&set, 0, 8, 0), -1);  // all five rows taken
  FreeConditionSet(set);
}

TEST(ConditionSetLayout, EntriesAreFoundByRequestAndTable) {
  HGLOBAL set = MakeSet(2, 5,
                        {{.table = 1, .text = "a"},
                         {.table = 1, .text = "b", .request = 1},
                         {.table = 2, .text = "c", .request = 1}});
  ASSERT_NE(set, nullptr);
  auto* s = static_cast<BYTE*>(GlobalLock(set));
  struct Case {
    WORD request;
    WORD table;
    int index;  // -1: none
  };
  const Case cases[] = {{0, 1, 0}, {1, 1, 1}, {1, 2, 2}, {0, 2, -1}, {2, 1, -1}, {0, 3, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.request << "/" << c.table);
    FindCondition* entry = GetConditionEntry(s, c.request, c.table);
    EXPECT_EQ(entry, c.index < 0 ? nullptr : ConditionAt(s, static_cast<WORD>(c.index)));
  }
  EXPECT_EQ(ConditionAt(s, 0)->link, kLinkEndOfRequest);
  EXPECT_EQ(ConditionAt(s, 1)->link, kLinkEndOfTable);
  EXPECT_EQ(ConditionAt(s, 2)->link, kLinkEndOfTable);
  EXPECT_EQ(ConditionAt(s, 2)->second.kind, kOperandNone);
  EXPECT_EQ(OperandText(s, ConditionAt(s, 2)->first), "c");
  GlobalUnlock(set);
  FreeConditionSet(set);
}

TEST(ConditionSetLayout, ReservingValueSpaceGrowsOnlyWhenShort) {
  HGLOBAL set = NewConditionSet(1, 5);
  ASSERT_NE(set, nullptr);
  const DWORD free = GetConditionFreeSpace(Bytes(set).data());
  const DWORD low = Long(Bytes(set), kSetValueLow);
  EXPECT_EQ(ReserveConditionValueSpace(&set, free), low - free);
  EXPECT_EQ(GlobalSize(set), 1024u);
  // One byte more than is free: the block grows by the shortfall rounded, the value area with it.
  const DWORD at = ReserveConditionValueSpace(&set, free + 1);
  EXPECT_EQ(GlobalSize(set), 2048u);
  EXPECT_EQ(at, low + 1024 - free - 1);
  EXPECT_EQ(Long(Bytes(set), kSetValueLow), low + 1024);
  FreeConditionSet(set);
}

TEST(ConditionSetLayout, ConditionsCountAgainstTheFreeSpace) {
  HGLOBAL set = MakeSet(1, 5, {{.text = "abc"}, {.type = kConditionEqual, .number = 4}});
  ASSERT_NE(set, nullptr);
  const std::vector<BYTE> b = Bytes(set);
  // Five bytes of text below the work buffer, two conditions above the header.
  EXPECT_EQ(Long(b, kSetValueLow), Long(b, kSetWorkBuffer) - 5);
  EXPECT_EQ(GetConditionFreeSpace(b.data()), Long(b, kSetValueLow) - kConditionSetHeaderSize - 64);
  WORD index = 0;
  EXPECT_EQ(AppendFindCondition(&index, kConditionTypeLimit, 1, 0, nullptr, nullptr, 0, &set), -1);
  FreeConditionSet(set);
}

}  // namespace
