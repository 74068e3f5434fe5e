// Runs of appends to one list: each item is placed and numbered as it comes, whatever happens to the
// list between two appends (read back, another list made current, its file closed to make room, its
// entry of the table of open files taken by another list), across the move of a memory list to its
// file and the writes of gathered items; a failed write leaves that item out and the run goes on. An
// append that takes the last one's selection as standing selects again where it was lost.
#include <gtest/gtest.h>

#include <vector>

#include "datamgr/enginestatus.h"
#include "datamgr/records/tests/recordlists_fixture.h"
#include "kernel/filefault.h"

using namespace recordlists_testing;

namespace {

constexpr WORD kLength = 100;

std::vector<BYTE> Item(DWORD seed) {
  std::vector<BYTE> b(kLength);
  for (WORD i = 0; i < kLength; ++i) b[i] = static_cast<BYTE>(seed * 13 + i * 5 + (seed >> 8));
  return b;
}

enum class Between { kNothing, kReadBack, kOtherListUsed, kFilesClosed, kSlotTakenByOther };

struct RunCase {
  const char* name;
  bool inMemory;  // the list starts collected in memory, and moves to its file during the run
  Between between;
};

class ReclistRunTest : public ListFixture {
 protected:
  // A list of the first items: collected in memory, or sorted into its file.
  HGLOBAL StartList(bool inMemory, DWORD count, WORD* capacity) {
    HGLOBAL list = nullptr;
    if (inMemory) {
      CollectionBuffer* b = nullptr;
      EXPECT_EQ(CreateCollectionBuffer(0, kLength, &b), 0);
      if (b == nullptr) return nullptr;
      *capacity = b->capacity;
      for (DWORD i = 0; i < count; ++i) EXPECT_EQ(AppendCollectedItem(b, nullptr, Item(i).data()), 0);
      EXPECT_EQ(FinishCollection(b, &list), 0);
      return list;
    }
    Pairs p;
    for (DWORD i = 0; i < count; ++i) p.records.push_back(Item(i));
    EXPECT_EQ(SortIntoTempIndex(&Pairs::Produce, &p, 0, kLength, &list, nullptr), 0);
    *capacity = 0;
    return list;
  }
};

TEST_F(ReclistRunTest, EachItemIsPlacedAndNumberedAsItComes) {
  const RunCase cases[] = {
      {"memory, nothing between", true, Between::kNothing},
      {"memory, read back", true, Between::kReadBack},
      {"memory, another list used", true, Between::kOtherListUsed},
      {"memory, files closed", true, Between::kFilesClosed},
      {"file, nothing between", false, Between::kNothing},
      {"file, read back", false, Between::kReadBack},
      {"file, another list used", false, Between::kOtherListUsed},
      {"file, files closed", false, Between::kFilesClosed},
      {"file, slot taken by another list", false, Between::kSlotTakenByOther},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.name);
    WORD capacity = 0;
    const DWORD first = c.inMemory ? 20 : 3;
    HGLOBAL list = StartList(c.inMemory, first, &capacity);
    ASSERT_NE(list, nullptr);
    if (c.between == Between::kSlotTakenByOther) {
      ASSERT_NO_FATAL_FAILURE(HoldAllFreeSlotsButOne());
    }
    HGLOBAL other = nullptr;
    std::vector<std::vector<BYTE>> others;
    if (c.between == Between::kOtherListUsed || c.between == Between::kSlotTakenByOther) {
      WORD unused = 0;
      other = StartList(false, 4, &unused);
      ASSERT_NE(other, nullptr);
      for (DWORD i = 0; i < 4; ++i) others.push_back(Item(i));
    }
    std::vector<std::vector<BYTE>> expected;
    for (DWORD i = 0; i < first; ++i) expected.push_back(Item(i));
    // Past the memory block, and several blocks of gathered appends.
    const DWORD total = (c.inMemory ? capacity : 0) + 900u;
    {
      RecordListRun run(list);
      for (DWORD i = first; i < total; ++i) {
        expected.push_back(Item(5000 + i));
        DWORD n = 0;
        ASSERT_EQ(run.Append(&n, expected.back().data()), 0) << i;
        ASSERT_EQ(n, i + 1);
        if (c.inMemory) {
          EXPECT_EQ(Record(list).engine.memory == nullptr, n > capacity) << n;
        }
        std::vector<BYTE> got(kLength);
        switch (c.between) {
          case Between::kReadBack:
            ASSERT_EQ(ReadRecordListItem(list, n, got.data()), 0) << n;
            EXPECT_EQ(got, expected.back()) << n;
            break;
          case Between::kOtherListUsed:
          case Between::kSlotTakenByOther:
            if (i % 7 == 0) {
              DWORD m = 0;
              others.push_back(Item(9000 + i));
              ASSERT_EQ(AppendRecordListItem(other, &m, others.back().data()), 0);
              ASSERT_EQ(m, others.size());
              ASSERT_EQ(ReadRecordListItem(other, 1, got.data()), 0);
              EXPECT_EQ(got, others.front());
            }
            break;
          case Between::kFilesClosed:
            if (i % 101 == 0) {
              ASSERT_EQ(CloseAllFileSlots(), 0);
            }
            break;
          case Between::kNothing:
            break;
        }
      }
    }
    // The lock of the run is given back, and a single append goes on with the next number.
    EXPECT_EQ(GlobalFlags(list) & GMEM_LOCKCOUNT, 0u);
    DWORD n = 0;
    expected.push_back(Item(77));
    ASSERT_EQ(AppendRecordListItem(list, &n, expected.back().data()), 0);
    EXPECT_EQ(n, expected.size());
    EXPECT_EQ(ReadAll(list), expected);
    if (other != nullptr) {
      EXPECT_EQ(ReadAll(other), others);
    }
    EXPECT_LE(ListSlots(), 2);
    EXPECT_EQ(CloseEngineWorkFile(list, 1), 0);
    if (other != nullptr) {
      EXPECT_EQ(CloseEngineWorkFile(other, 1), 0);
    }
    EXPECT_EQ(ListFiles(), 0);
  }
}

// A write of the gathered items that fails leaves the item that needed it out; the run goes on and
// the next append takes its number.
TEST_F(ReclistRunTest, AFailedWriteInARunLeavesThatItemOutAndTheRunGoesOn) {
  WORD capacity = 0;
  HGLOBAL list = StartList(false, 2, &capacity);
  ASSERT_NE(list, nullptr);
  std::vector<std::vector<BYTE>> expected = {Item(0), Item(1)};
  RecordListRun run(list);
  bool failed = false;
  for (DWORD i = 0; expected.size() < 1000; ++i) {
    DWORD n = 0;
    const std::vector<BYTE> item = Item(3000 + i);
    // The gathered items go to the file when the block is full: that write fails once.
    if (i == 100) SetFileFault(1, false);
    const SHORT status = run.Append(&n, item.data());
    if (status == kTempFileWriteFailed && !failed) {
      failed = true;
      SetFileFault(0, false);
      EXPECT_EQ(Record(list).engine.count, expected.size());
      continue;
    }
    ASSERT_EQ(status, 0) << i;
    expected.push_back(item);
    ASSERT_EQ(n, expected.size());
  }
  SetFileFault(0, false);
  EXPECT_TRUE(failed);
  run.End();
  EXPECT_EQ(ReadAll(list), expected);
  EXPECT_EQ(CloseEngineWorkFile(list, 1), 0);
}

// The entry of the table of open files that holds the list's file: its last use, 0 none.
DWORD SlotUse(HGLOBAL list) {
  const OpenFileSlot* s = GetFileSlot(FindRecordListSlot(list));
  return s != nullptr ? s->lastUse : 0;
}

enum class Lost { kNothing, kEndedOtherListUsed, kFilesClosed };

struct FollowingCase {
  const char* name;
  bool inMemory;
  Lost lost;  // what happens every 37 items
};

// Appends that take the last append's selection as standing notice whatever lost it (the run ended and
// another list was used, the list's file closed to make room), so the list is current after each, its
// file used after the other list's, and every item placed and numbered as Append places it.
TEST_F(ReclistRunTest, ScanbatchFollowingAppendsSelectAgainWhereTheSelectionWasLost) {
  const FollowingCase cases[] = {
      {"memory, nothing lost", true, Lost::kNothing},
      {"memory, ended and another list used", true, Lost::kEndedOtherListUsed},
      {"memory, files closed", true, Lost::kFilesClosed},
      {"file, nothing lost", false, Lost::kNothing},
      {"file, ended and another list used", false, Lost::kEndedOtherListUsed},
      {"file, files closed", false, Lost::kFilesClosed},
  };
  for (const FollowingCase& c : cases) {
    SCOPED_TRACE(c.name);
    WORD capacity = 0;
    const DWORD first = c.inMemory ? 20 : 3;
    HGLOBAL list = StartList(c.inMemory, first, &capacity);
    ASSERT_NE(list, nullptr);
    WORD unused = 0;
    HGLOBAL other = StartList(false, 1, &unused);
    ASSERT_NE(other, nullptr);
    std::vector<std::vector<BYTE>> others = {Item(0)};
    std::vector<std::vector<BYTE>> expected;
    for (DWORD i = 0; i < first; ++i) expected.push_back(Item(i));
    const DWORD total = (c.inMemory ? capacity : 0) + 900u;
    {
      RecordListRun run(list);
      for (DWORD i = first; i < total; ++i) {
        if (i % 37 == 0 && c.lost == Lost::kEndedOtherListUsed) {
          run.End();
          DWORD m = 0;
          others.push_back(Item(9000 + i));
          ASSERT_EQ(AppendRecordListItem(other, &m, others.back().data()), 0);
          ASSERT_EQ(GetCurrentRecordList(), other);
        }
        if (i % 37 == 0 && c.lost == Lost::kFilesClosed) {
          ASSERT_EQ(CloseAllFileSlots(), 0);
        }
        expected.push_back(Item(5000 + i));
        DWORD n = 0;
        ASSERT_EQ(run.AppendFollowing(&n, expected.back().data()), 0) << i;
        ASSERT_EQ(n, i + 1);
        ASSERT_EQ(GetCurrentRecordList(), list) << n;
        if (Record(list).engine.memory == nullptr) {
          EXPECT_GT(SlotUse(list), SlotUse(other)) << n;
        }
      }
    }
    EXPECT_EQ(GlobalFlags(list) & GMEM_LOCKCOUNT, 0u);
    EXPECT_EQ(ReadAll(list), expected);
    EXPECT_EQ(ReadAll(other), others);
    EXPECT_EQ(CloseEngineWorkFile(list, 1), 0);
    EXPECT_EQ(CloseEngineWorkFile(other, 1), 0);
    EXPECT_EQ(ListFiles(), 0);
  }
}

}  // namespace
