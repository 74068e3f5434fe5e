// Record lists: the empty list, a memory list that moves to its file, appends gathered for the file,
// collected lists, lists whose files the engine closes to make room or that vanish behind their back,
// failed sorts that leave nothing, and the freeing of a record set with everything its entries own.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "datamgr/builtin/keysorter.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/enginestatus.h"
#include "datamgr/finds/conditionsets.h"
#include "datamgr/records/recordset.h"
#include "datamgr/records/tests/recordlists_fixture.h"
#include "expr/velqexpr.h"
#include "heap.h"
#include "kernel/file.h"
#include "kernel/filefault.h"
#include "utils/memory.h"

using namespace recordlists_testing;

namespace {

std::vector<BYTE> Bytes(WORD length, DWORD seed) {
  std::vector<BYTE> b(length);
  for (WORD i = 0; i < length; ++i) b[i] = static_cast<BYTE>(seed * 31 + i * 7 + (seed >> 8));
  return b;
}

class ListTest : public ListFixture {
 protected:
  // A file-backed list of count records of the length, sorted in arrival order.
  HGLOBAL SortedList(DWORD count, WORD length, DWORD seed) {
    Pairs p;
    for (DWORD i = 0; i < count; ++i) p.records.push_back(Bytes(length, seed + i));
    HGLOBAL list = nullptr;
    EXPECT_EQ(SortIntoTempIndex(&Pairs::Produce, &p, 0, length, &list, nullptr), 0);
    return list;
  }
  // A memory-backed list collected from count records (with a key of two bytes behind each).
  HGLOBAL CollectedList(DWORD count, WORD length, WORD* capacity) {
    CollectionBuffer* b = nullptr;
    EXPECT_EQ(CreateCollectionBuffer(2, length, &b), 0);
    if (b == nullptr) return nullptr;
    *capacity = b->capacity;
    const BYTE key[2] = {0xAB, 0xCD};
    for (DWORD i = 0; i < count; ++i) EXPECT_EQ(AppendCollectedItem(b, key, Bytes(length, i).data()), 0);
    HGLOBAL list = nullptr;
    EXPECT_EQ(FinishCollection(b, &list), 0);
    return list;
  }
};

TEST_F(ListTest, AnEmptyListTakesItsFirstItemAsNumberOne) {
  HGLOBAL list = CreateEmptyRecordList(12);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(Record(list).engine.count, 0u);
  EXPECT_EQ(Record(list).engine.recordLength, 12);
  EXPECT_EQ(ListFiles(), 1);
  std::vector<BYTE> buffer(12);
  EXPECT_EQ(ReadRecordListItem(list, 1, buffer.data()), kPastRecordListEnd);
  DWORD n = 0;
  const std::vector<BYTE> record = Bytes(12, 5);
  ASSERT_EQ(AppendRecordListItem(list, &n, record.data()), 0);
  EXPECT_EQ(n, 1u);
  EXPECT_EQ(ReadAll(list), std::vector<std::vector<BYTE>>{record});
  EXPECT_EQ(CloseEngineWorkFile(list, 1), 0);
  EXPECT_EQ(ListFiles(), 0);
  EXPECT_EQ(ListSlots(), 0);
}

// The items collected into memory, then enough appended to pass the block: every item keeps its
// number, the block moves to one file once.
TEST_F(ListTest, AMemoryListMovesToItsFileOnceAndKeepsItsNumbers) {
  constexpr WORD kLength = 100;
  WORD capacity = 0;
  HGLOBAL list = CollectedList(10, kLength, &capacity);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(capacity, 32766 / (kLength + 2));
  EXPECT_NE(Record(list).engine.memory, nullptr);
  EXPECT_EQ(ListFiles(), 0);
  EXPECT_EQ(ListSlots(), 0);
  std::vector<std::vector<BYTE>> expected;
  for (DWORD i = 0; i < 10; ++i) expected.push_back(Bytes(kLength, i));
  for (DWORD i = 10; i < capacity + 50u; ++i) {
    expected.push_back(Bytes(kLength, 1000 + i));
    DWORD n = 0;
    ASSERT_EQ(AppendRecordListItem(list, &n, expected.back().data()), 0);
    ASSERT_EQ(n, i + 1);
    EXPECT_EQ(Record(list).engine.memory == nullptr, n > capacity) << n;
    EXPECT_EQ(ListFiles(), n > capacity ? 1 : 0);
  }
  EXPECT_EQ(ListSlots(), 1);
  EXPECT_EQ(ReadAll(list), expected);
  // The keys of the collected items moved with them.
  const RecordList r = Record(list);
  std::vector<BYTE> key(2);
  ASSERT_EQ(_llseek(r.engine.file, kLength, FILE_BEGIN), kLength);
  ASSERT_EQ(_lread(r.engine.file, key.data(), 2), 2u);
  EXPECT_EQ(key, (std::vector<BYTE>{0xAB, 0xCD}));
  EXPECT_EQ(CloseEngineWorkFile(list, 1), 0);
  EXPECT_EQ(ListFiles(), 0);
}

TEST_F(ListTest, AFailedMoveToTheFileKeepsTheItemsInMemory) {
  WORD capacity = 0;
  HGLOBAL list = CollectedList(0, 500, &capacity);
  ASSERT_NE(list, nullptr);
  std::vector<std::vector<BYTE>> expected;
  DWORD n = 0;
  for (DWORD i = 0; i < capacity; ++i) {
    expected.push_back(Bytes(500, i));
    ASSERT_EQ(AppendRecordListItem(list, &n, expected.back().data()), 0);
  }
  SetFileFault(1, false);
  EXPECT_EQ(AppendRecordListItem(list, &n, Bytes(500, 99).data()), kTempFileWriteFailed);
  SetFileFault(0, false);
  EXPECT_NE(Record(list).engine.memory, nullptr);
  EXPECT_EQ(ListFiles(), 0);
  EXPECT_EQ(ReadAll(list), expected);
  EXPECT_EQ(CloseEngineWorkFile(list, 1), 0);
}

// More than one buffer: a file-backed list of the whole items, records first and keys behind.
TEST_F(ListTest, ACollectionBeyondOneBufferBecomesAFileList) {
  constexpr WORD kLength = 61;
  CollectionBuffer* b = nullptr;
  ASSERT_EQ(CreateCollectionBuffer(3, kLength, &b), 0);
  EXPECT_EQ(b->bufferSize, 32766);
  const DWORD count = b->capacity * 3u + 7u;
  std::vector<std::vector<BYTE>> expected;
  for (DWORD i = 0; i < count; ++i) {
    expected.push_back(Bytes(kLength, i));
    const BYTE key[3] = {static_cast<BYTE>(i), static_cast<BYTE>(i >> 8), 0x5A};
    ASSERT_EQ(AppendCollectedItem(b, key, expected.back().data()), 0);
  }
  HGLOBAL list = nullptr;
  ASSERT_EQ(FinishCollection(b, &list), 0);
  const RecordList r = Record(list);
  EXPECT_EQ(r.engine.memory, nullptr);
  EXPECT_EQ(r.engine.count, count);
  EXPECT_EQ(r.engine.itemLength, kLength + 3);
  EXPECT_EQ(ListFiles(), 1);
  EXPECT_EQ(ReadAll(list), expected);
  const std::string file = dir_ + "/" + Files().front();
  EXPECT_EQ(std::filesystem::file_size(file), count * (kLength + 3u));
  EXPECT_EQ(CloseEngineWorkFile(list, 1), 0);
  EXPECT_EQ(ListFiles(), 0);
}

TEST_F(ListTest, AFailedCollectionLeavesNoFile) {
  CollectionBuffer* b = nullptr;
  ASSERT_EQ(CreateCollectionBuffer(0, 1000, &b), 0);
  const std::vector<BYTE> record = Bytes(1000, 1);
  for (WORD i = 0; i < b->capacity; ++i) ASSERT_EQ(AppendCollectedItem(b, nullptr, record.data()), 0);
  SetFileFault(1, false);
  EXPECT_EQ(AppendCollectedItem(b, nullptr, record.data()), kTempFileWriteFailed);
  SetFileFault(0, false);
  FreeCollectionBuffer(b);
  EXPECT_EQ(ListFiles(), 0);
}

// Two lists and 49 entries that are never taken back: each selection of one list closes the other's
// file, and both keep their items and their changes.
TEST_F(ListTest, TwoListsShareTheLastSlotOfTheTableOfOpenFiles) {
  HGLOBAL a = SortedList(30, 16, 100);
  ASSERT_NE(a, nullptr);
  ASSERT_NO_FATAL_FAILURE(HoldAllFreeSlotsButOne());
  ASSERT_EQ(held_.size(), kOpenFileSlots - 1u);
  HGLOBAL b = SortedList(40, 16, 500);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(Record(a).engine.file, HFILE_ERROR);
  std::vector<std::vector<BYTE>> itemsA, itemsB;
  for (DWORD i = 0; i < 30; ++i) itemsA.push_back(Bytes(16, 100 + i));
  for (DWORD i = 0; i < 40; ++i) itemsB.push_back(Bytes(16, 500 + i));
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(ReadAll(a), itemsA) << round;
    EXPECT_EQ(Record(b).engine.file, HFILE_ERROR);
    itemsB[round] = Bytes(16, 9000 + round);
    ASSERT_EQ(WriteRecordListItem(b, round + 1, itemsB[round].data()), 0);
    EXPECT_EQ(Record(a).engine.file, HFILE_ERROR);
    DWORD n = 0;
    itemsA.push_back(Bytes(16, 7000 + round));
    ASSERT_EQ(AppendRecordListItem(a, &n, itemsA.back().data()), 0);
    EXPECT_EQ(n, itemsA.size());
    EXPECT_EQ(ReadAll(b), itemsB) << round;
    EXPECT_EQ(ListSlots(), 1);
  }
  EXPECT_EQ(CloseEngineWorkFile(a, 1), 0);
  EXPECT_EQ(CloseEngineWorkFile(b, 1), 0);
  EXPECT_EQ(ListFiles(), 0);
}

// Appends to a list's file are gathered and written together: each item reads back at once, the
// file may be closed with items gathered, and the whole list reads back in order.
TEST_F(ListTest, GatheredAppendsReadBackAtOnceAndOutliveTheFilesClose) {
  HGLOBAL list = SortedList(3, 40, 1);
  ASSERT_NE(list, nullptr);
  std::vector<std::vector<BYTE>> items;
  for (DWORD i = 0; i < 3; ++i) items.push_back(Bytes(40, 1 + i));
  for (DWORD i = 0; i < 2500; ++i) {
    items.push_back(Bytes(40, 1000 + i));
    DWORD n = 0;
    ASSERT_EQ(AppendRecordListItem(list, &n, items.back().data()), 0);
    ASSERT_EQ(n, items.size());
    if (i % 97 == 0) {
      std::vector<BYTE> got(40);
      ASSERT_EQ(ReadRecordListItem(list, n, got.data()), 0) << i;
      EXPECT_EQ(got, items.back()) << i;
    }
    if (i % 500 == 250) {
      ASSERT_EQ(CloseAllFileSlots(), 0);
    }
  }
  EXPECT_EQ(ReadAll(list), items);
  EXPECT_EQ(CloseEngineWorkFile(list, 1), 0);
  EXPECT_EQ(ListFiles(), 0);
}

// A write of gathered items that fails is reported by the read that needed it; the items stay
// gathered and the next read writes them.
TEST_F(ListTest, AFailedWriteOfGatheredItemsIsReportedAndTriedAgain) {
  HGLOBAL list = SortedList(2, 24, 1);
  ASSERT_NE(list, nullptr);
  std::vector<std::vector<BYTE>> items = {Bytes(24, 1), Bytes(24, 2)};
  for (DWORD i = 0; i < 5; ++i) {
    items.push_back(Bytes(24, 50 + i));
    DWORD n = 0;
    ASSERT_EQ(AppendRecordListItem(list, &n, items.back().data()), 0);
  }
  std::vector<BYTE> got(24);
  SetFileFault(1, false);
  EXPECT_EQ(ReadRecordListItem(list, 7, got.data()), kTempFileWriteFailed);
  SetFileFault(0, false);
  EXPECT_EQ(ReadAll(list), items);
  EXPECT_EQ(CloseEngineWorkFile(list, 1), 0);
}

// A file that went while the engine had it closed, or was cut short: errors, and the list still goes.
TEST_F(ListTest, AListFileGoneOrCutBehindItsBackIsReported) {
  struct Case {
    bool remove;
    SHORT readStatus;
  } cases[] = {{true, kTempFileOpenFailed}, {false, kTempFileReadFailed}};
  for (const Case& c : cases) {
    HGLOBAL list = SortedList(5, 40, 1);
    ASSERT_NE(list, nullptr);
    const RecordList r = Record(list);
    ASSERT_EQ(CloseAllFileSlots(), 0);
    EXPECT_EQ(Record(list).engine.file, HFILE_ERROR);
    if (c.remove)
      std::filesystem::remove(r.filePath.fullPath);
    else
      std::filesystem::resize_file(r.filePath.fullPath, 40 * 3 + 5);
    std::vector<BYTE> buffer(40);
    EXPECT_EQ(ReadRecordListItem(list, 5, buffer.data()), c.readStatus);
    DWORD n = 0;
    EXPECT_EQ(AppendRecordListItem(list, &n, buffer.data()) == kTempFileOpenFailed, c.remove);
    EXPECT_EQ(CloseEngineWorkFile(list, 1), c.remove ? kTempFileOpenFailed : 0);
    EXPECT_EQ(ListFiles(), 0);
    EXPECT_EQ(ListSlots(), 0);
  }
}

// With no handle left, neither a new list file nor one to open again: too many open files, no file made.
TEST_F(ListTest, NoHandleLeftIsTooManyOpenFiles) {
  HGLOBAL list = SortedList(2, 8, 1);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(CloseAllFileSlots(), 0);
  const std::vector<std::string> before = Files();
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &old), 0);
  const int lowestFree = dup(0);
  ASSERT_GE(lowestFree, 0);
  close(lowestFree);
  rlimit tight = old;
  tight.rlim_cur = static_cast<rlim_t>(lowestFree);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
  HFILE file = HFILE_ERROR;
  WORD unique = 0;
  TempFilePath path{};
  const SHORT created = CreateUniqueTempFile(&file, &unique, &path);
  std::vector<BYTE> buffer(8);
  const SHORT read = ReadRecordListItem(list, 1, buffer.data());
  Pairs none;
  HGLOBAL sorted = nullptr;
  const SHORT sort = SortIntoTempIndex(&Pairs::Produce, &none, 0, 8, &sorted, nullptr);
  setrlimit(RLIMIT_NOFILE, &old);
  EXPECT_EQ(sort, kTooManyOpenFiles);
  EXPECT_EQ(created, kTooManyOpenFiles);
  EXPECT_EQ(file, HFILE_ERROR);
  EXPECT_EQ(read, kTooManyOpenFiles);
  EXPECT_EQ(sorted, nullptr);
  EXPECT_EQ(Files(), before);
  EXPECT_EQ(ReadRecordListItem(list, 1, buffer.data()), 0);
  EXPECT_EQ(CloseEngineWorkFile(list, 1), 0);
}

// The engine's close of a list made here whose file it had closed to make room: opened again, closed
// and deleted.
TEST_F(ListTest, TheEnginesCloseDeletesAListFileItHadClosed) {
  HGLOBAL list = SortedList(3, 8, 1);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(CloseAllFileSlots(), 0);
  EXPECT_EQ(Record(list).engine.file, HFILE_ERROR);
  EXPECT_EQ(ListFiles(), 1);
  EXPECT_EQ(CloseEngineWorkFile(list, 1), 0);
  EXPECT_EQ(ListFiles(), 0);
  EXPECT_EQ(ListSlots(), 0);
  EXPECT_EQ(GetCurrentRecordList(), nullptr);
}

// A sort whose producer fails, early or once the sorter has spilled runs to its own work files, leaves
// no file and no entry behind.
TEST_F(ListTest, AFailedSortLeavesNothingBehind) {
  struct Case {
    WORD keyLength;
    size_t failAfter;
    size_t memoryLimit;
  } cases[] = {{0, 0, kDefaultSorterMemory},
               {0, 3000, kDefaultSorterMemory},
               {4, 0, kDefaultSorterMemory},
               {4, 20000, kDefaultSorterMemory},
               {4, 20000, size_t{64} * 1024}};
  for (const Case& c : cases) {
    const std::vector<std::string> before = Files();
    const size_t oldLimit = SetSorterMemoryLimit(c.memoryLimit);
    Pairs p;
    p.failAfter = c.failAfter;
    for (DWORD i = 0; i < 30000; ++i) {
      p.records.push_back(Bytes(24, i));
      p.keys.push_back({static_cast<BYTE>(i * 13), static_cast<BYTE>(i >> 3), 1, 2});
    }
    HGLOBAL list = reinterpret_cast<HGLOBAL>(1);
    EXPECT_EQ(SortIntoTempIndex(&Pairs::Produce, &p, c.keyLength, 24, &list, nullptr), -42) << c.failAfter;
    SetSorterMemoryLimit(oldLimit);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(Files(), before) << c.failAfter;
    EXPECT_EQ(ListSlots(), 0);
    EXPECT_EQ(GetCurrentRecordList(), nullptr);
  }
}

std::vector<void*> g_releasedStates;

TEST_F(ListTest, FreeingARecordSetFreesWhatItsEntriesOwn) {
  FreeRecordSetCursors(nullptr);
  DocumentData* doc = NewDocumentData("/tmp/lists.vlq", 0);
  ASSERT_NE(doc, nullptr);
  doc->tableCount = 2;
  SetScanStateRelease([](void* state) {
    g_releasedStates.push_back(state);
    FreeGlobalBlock(state);
  });
  {
    CurrentDocumentScope scope(doc);
    RecordSet* set = CreateRecordSet(0);
    ASSERT_NE(set, nullptr);
    RecordSetEntry* first = GetRecordSetEntry(set, 1);
    RecordSetEntry* second = GetRecordSetEntry(set, 2);
    first->recordList = SortedList(4, 10, 1);
    WORD capacity = 0;
    second->recordList = CollectedList(3, 10, &capacity);
    void* state = AllocGlobalBlock(64);
    first->scanState = state;
    first->firstConditions = NewConditionSet(1, 2);
    second->secondConditions = NewConditionSet(1, 2);
    // A set another holder shares outlives the record set's hold on it.
    HGLOBAL shared = NewConditionSet(1, 2);
    first->secondConditions = ShareConditionSet(shared);
    ASSERT_EQ(EXPRCREATES(&first->keyExpressions), 0);
    first->groupArray = static_cast<BYTE*>(AllocGlobalBlock(kGroupArrayFirstSize));
    ASSERT_EQ(EXPRCREATES(&set->sortKeys), 0);
    const std::vector<HGLOBAL> sets = {first->firstConditions, second->secondConditions};
    for (HGLOBAL h : sets) ASSERT_NE(h, nullptr);
    EXPECT_EQ(ListFiles(), 1);
    FreeRecordSetCursors(set);
    EXPECT_EQ(ListFiles(), 0);
    EXPECT_EQ(ListSlots(), 0);
    for (HGLOBAL h : sets) EXPECT_EQ(GlobalFlags(h), GMEM_INVALID_HANDLE);
    EXPECT_NE(GlobalFlags(shared), GMEM_INVALID_HANDLE);
    FreeConditionSet(shared);
    EXPECT_EQ(GlobalFlags(shared), GMEM_INVALID_HANDLE);
    EXPECT_EQ(g_releasedStates, std::vector<void*>{state});
  }
  SetScanStateRelease(nullptr);
  doc->tableCount = 0;
  FreeDocumentData(doc, TRUE);
}

}  // namespace
