// Find scans over built-in tables with an index: a driver search in count mode over long records
// (buffers of 65534 / record length records, the last record leading the next search), an index
// search that skips the records a match bitmap leaves out, an index read in batches sorted by the
// keys the index does not cover, a scan without memory, and the list selection each call leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "datamgr/builtin/indexbuild.h"
#include "datamgr/builtin/openfiles.h"
#include "datamgr/builtin/opentable.h"
#include "datamgr/builtin/recordlistitems.h"
#include "datamgr/finds/findscans.h"
#include "datamgr/finds/positionsets.h"
#include "datamgr/records/recordlists.h"
#include "findsort_fixture.h"
#include "heap.h"

namespace {

using namespace slicetest;

// The producer of the tests: the item is the record's 32-bit id.
struct Delivered {
  std::vector<DWORD> ids;
  BYTE item[4];
};

SHORT TakeId(const BYTE* record, BYTE** item, void* context) {
  auto* d = static_cast<Delivered*>(context);
  std::memcpy(d->item, record, 4);
  DWORD id = 0;
  std::memcpy(&id, record, 4);
  d->ids.push_back(id);
  *item = d->item;
  return 0;
}

constexpr WORD kLongRecords = 150;

class FindScans : public findsorttest::FindSortTables {
 protected:
  void SetUp() override { FindSortTables::SetUp(); }
  void TearDown() override {
    for (FindScanState* s : states_) FreeScanState(s);
    for (HGLOBAL l : lists_) CloseEngineWorkFile(l, 1);
    FindSortTables::TearDown();
  }

  // An index over the field (from 0) of the open table: its number for the searches.
  WORD IndexOn(OpenTableHead* table, SHORT field, WORD* keyLength) {
    auto* t = static_cast<OpenTableRecord*>(table);
    EXPECT_EQ(SelectTable(t), 0);
    WORD position = 0;
    EXPECT_EQ(BuildIndex(field, nullptr, 1, &position, nullptr), 0);
    *keyLength = t->indexEntries[position].keyLength;
    return static_cast<WORD>(position + 1);
  }

  // The key of ITEMS' index, evaluated for the last record of each batch.
  ExprList* OrderNumberKey() { return Keys({MakeFieldId(kItems, 1)}); }

  FindScanState* State(WORD kind) {
    FindScanState* s = NewFindScanState();
    EXPECT_NE(s, nullptr);
    EXPECT_EQ(s->kind, kScanStateNew);
    s->kind = kind;
    s->resultList = CreateEmptyRecordList(4);
    EXPECT_NE(s->resultList, nullptr);
    lists_.push_back(s->resultList);
    states_.push_back(s);
    return s;
  }

  // A read of ORDERS' index in batches, each run of its equal keys sorted by ORDNO down.
  FindScanState* OrdersByIndexThenOrderDown(WORD index, WORD keyLength, WORD mode) {
    FindScanState* s = State(kScanStateSortedIndex);
    s->sorted.remainingKeys = Keys({MakeFieldId(kOrders, 1)}, 0);
    s->sorted.tableId = kOrders;
    s->sorted.indexNumber = index;
    s->sorted.searchMode = mode;
    s->sorted.entrySize = static_cast<WORD>(4 + keyLength);
    return s;
  }

  // Every batch until the scan finishes: the answers of the calls besides the last.
  std::vector<SHORT> ScanAll(FindScanState* s, Delivered* d, WORD limit = 0, BYTE* buffer = nullptr) {
    std::vector<SHORT> answers;
    for (int calls = 0; calls < 1000; ++calls) {
      WORD count = limit;
      const SHORT status = ScanRecordsForFind(s, &TakeId, d, limit != 0 ? &count : nullptr, buffer);
      if (status != kScanMore) {
        EXPECT_EQ(status, kScanDone);
        break;
      }
      answers.push_back(status);
    }
    return answers;
  }

  // ITEMS with long records: ORDNO counts down from kLongRecords, beside four wide text fields.
  void MakeTables() override {
    FindSortTables::MakeTables();
    std::vector<std::string> rows;
    for (int r = 1; r <= kLongRecords; ++r) {
      char k[32];
      std::snprintf(k, sizeof k, " %5d%-8s", kLongRecords + 1 - r, "PART");
      rows.push_back(k + std::string(std::size_t{4} * 250, 'x'));
    }
    dbftest::MakeTable(PathOf(kItems),
                       {{kValueNumber, 5, 0, "ORDNO"},
                        {kValueText, 8, 0, "ITEM"},
                        {kValueText, 250, 0, "A"},
                        {kValueText, 250, 0, "B"},
                        {kValueText, 250, 0, "C"},
                        {kValueText, 250, 0, "D"}},
                       kTableDbase3, rows);
  }

  std::vector<FindScanState*> states_;
  std::vector<HGLOBAL> lists_;
};

TEST_F(FindScans, ACountedSearchOverLongRecordsGoesOnFromTheLastRecord) {
  OpenTableHead* table = doc_->tables[kItems - 1].openTable;
  WORD keyLength = 0;
  const WORD index = IndexOn(table, 0, &keyLength);
  const WORD length = table->memoryRecordLength;
  ASSERT_GT(length, 1000);
  struct Case {
    WORD limit;
    size_t batches;
  };
  for (const Case& c : {Case{100, 2}, Case{40, 4}, Case{7, 22}}) {
    SCOPED_TRACE(c.limit);
    FindScanState* s = State(kScanStateSearch);
    s->search = SearchScanData{OrderNumberKey(), index,          1,       table, 0, nullptr,
                               length,           kSearchForward, nullptr, kItems};
    std::vector<BYTE> buffer(static_cast<size_t>(c.limit) * length);
    Delivered d;
    const std::vector<SHORT> answers = ScanAll(s, &d, c.limit, buffer.data());
    EXPECT_EQ(answers.size(), c.batches);
    // Index order is K ascending: the records from the last to the first, each once.
    std::vector<DWORD> expected;
    for (DWORD r = kLongRecords; r >= 1; --r) expected.push_back(r);
    EXPECT_EQ(d.ids, expected);
    EXPECT_EQ(s->delivered, kLongRecords);
    EXPECT_EQ(s->kind, kScanStateFinished);
  }
  // The scan's own buffer holds as many records as fit in 65534 bytes.
  FindScanState* s = State(kScanStateSearch);
  s->search =
      SearchScanData{OrderNumberKey(), index, 1, table, 0, nullptr, length, kSearchForward, nullptr, kItems};
  Delivered d;
  WORD count = 5;
  std::vector<BYTE> buffer(std::size_t{5} * length);
  ASSERT_EQ(ScanRecordsForFind(s, &TakeId, &d, &count, buffer.data()), kScanMore);
  EXPECT_EQ(s->search.perBuffer, kScanBufferBytes / length);
  EXPECT_EQ(count, 5);
}

TEST_F(FindScans, AnIndexSearchSkipsRecordsOutsideTheMatchBitmap) {
  OpenTableHead* orders = doc_->tables[kOrders - 1].openTable;
  WORD keyLength = 0;
  const WORD index = IndexOn(orders, 0, &keyLength);
  void* bitmap = nullptr;
  ASSERT_EQ(NewBitmapPositionSet(&bitmap, kOrders, orders, kOrderRecords), 0);
  std::vector<DWORD> expected;
  for (DWORD r = 1; r <= static_cast<DWORD>(kOrderRecords); ++r) {
    if (r % 3 == 0) {
      ASSERT_EQ(AddPosition(bitmap, r, FALSE), 0);
      expected.push_back(r);
    }
  }
  FindScanState* s = State(kScanStateSearch);
  const WORD entry = static_cast<WORD>(4 + keyLength);
  s->search = SearchScanData{
      nullptr, index, 1, orders, 0, nullptr, entry, kSearchForward, static_cast<PositionSetScan*>(bitmap),
      kOrders};
  Delivered d;
  ScanAll(s, &d);
  // ORDNO ascending is record order.
  EXPECT_EQ(d.ids, expected);
  EXPECT_EQ(s->delivered, static_cast<LONG>(expected.size()));
}

TEST_F(FindScans, AnIndexReadIsSortedByTheRemainingKeysWithinEachIndexKey) {
  OpenTableHead* orders = doc_->tables[kOrders - 1].openTable;
  WORD keyLength = 0;
  const WORD index = IndexOn(orders, 1, &keyLength);  // CUSTNO
  struct Case {
    WORD mode;
    bool customerAscending;
  };
  for (const Case& c : {Case{kSearchForward, true}, Case{kSearchBackward, false}}) {
    SCOPED_TRACE(c.mode);
    FindScanState* s = OrdersByIndexThenOrderDown(index, keyLength, c.mode);
    Delivered d;
    ScanAll(s, &d);
    std::vector<long> of10 = OrdersOfCustomer(10);
    std::vector<long> of30 = OrdersOfCustomer(30);
    std::reverse(of10.begin(), of10.end());
    std::reverse(of30.begin(), of30.end());
    std::vector<DWORD> expected;
    for (const auto& group : c.customerAscending ? std::vector{of10, of30} : std::vector{of30, of10})
      for (long r : group) expected.push_back(static_cast<DWORD>(r));
    EXPECT_EQ(d.ids, expected);
    EXPECT_EQ(s->kind, kScanStateFinished);
  }
}

// Customer 10 has 120 orders and 30 three: with small batches runs of equal index keys cross batch
// ends, start batches and outgrow them. Every order comes once, sorted by the remaining key within its
// customer, with and without a match bitmap that keeps every third order.
TEST_F(FindScans, AnIndexReadInSmallBatchesKeepsEachRunOfEqualKeysWhole) {
  OpenTableHead* orders = doc_->tables[kOrders - 1].openTable;
  WORD keyLength = 0;
  const WORD index = IndexOn(orders, 1, &keyLength);  // CUSTNO
  struct Case {
    WORD batch;
    WORD mode;
    bool everyThird;
  };
  std::vector<Case> cases;
  for (WORD batch : {1, 2, 3, 4, 5, 7, 60, 119, 120, 121, 122, 123, 124})
    for (WORD mode : {kSearchForward, kSearchBackward})
      for (bool everyThird : {false, true}) cases.push_back({batch, mode, everyThird});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.batch) + (c.mode == kSearchForward ? " forward" : " backward") +
                 (c.everyThird ? " every third" : ""));
    FindScanState* s = OrdersByIndexThenOrderDown(index, keyLength, c.mode);
    s->sorted.capacity = c.batch;
    if (c.everyThird) {
      void* bitmap = nullptr;
      ASSERT_EQ(NewBitmapPositionSet(&bitmap, kOrders, orders, kOrderRecords), 0);
      for (DWORD r = 3; r <= static_cast<DWORD>(kOrderRecords); r += 3)
        ASSERT_EQ(AddPosition(bitmap, r, FALSE), 0);
      s->sorted.positionSet = bitmap;
    }
    Delivered d;
    ScanAll(s, &d);
    std::vector<DWORD> expected;
    for (int customer : c.mode == kSearchForward ? std::vector{10, 30} : std::vector{30, 10}) {
      std::vector<long> of = OrdersOfCustomer(customer);
      for (auto r = of.rbegin(); r != of.rend(); ++r)
        if (!c.everyThird || *r % 3 == 0) expected.push_back(static_cast<DWORD>(*r));
    }
    EXPECT_EQ(d.ids, expected);
    EXPECT_EQ(s->kind, kScanStateFinished);
  }
}

TEST_F(FindScans, AScanWithoutMemoryForItsBufferFailsAndFinishes) {
  OpenTableHead* orders = doc_->tables[kOrders - 1].openTable;
  WORD keyLength = 0;
  const WORD index = IndexOn(orders, 0, &keyLength);
  FindScanState* s = State(kScanStateSearch);
  s->search =
      SearchScanData{nullptr,        index,   1,      orders, 0, nullptr, static_cast<WORD>(4 + keyLength),
                     kSearchForward, nullptr, kOrders};
  Delivered d;
  {
    MemDebugFailureGuard guard;
    MemDebugFailAfter(0);
    EXPECT_EQ(ScanRecordsForFind(s, &TakeId, &d, nullptr, nullptr), kOutOfMemory);
  }
  EXPECT_EQ(s->kind, kScanStateFinished);
  EXPECT_TRUE(d.ids.empty());
  EXPECT_EQ(ScanRecordsForFind(s, &TakeId, &d, nullptr, nullptr), kScanDone);
}

TEST_F(FindScans, APositionScanDeliversItsSetOneRecordACallAndFreesIt) {
  OpenTableHead* orders = doc_->tables[kOrders - 1].openTable;
  struct Case {
    const char* name;
    std::vector<DWORD> positions;
  };
  for (const Case& c : {Case{"three", {5, 64, 123}}, Case{"none", {}}}) {
    SCOPED_TRACE(c.name);
    void* set = nullptr;
    ASSERT_EQ(NewBitmapPositionSet(&set, kOrders, orders, kOrderRecords), 0);
    for (DWORD p : c.positions) ASSERT_EQ(AddPosition(set, p, FALSE), 0);
    ASSERT_EQ(RewindPositionSet(set), 0);
    FindScanState* s = State(kScanStatePositions);
    s->positions.positionSet = set;
    Delivered d;
    WORD limit = 9;
    std::vector<SHORT> answers;
    SHORT status = kScanMore;
    while ((status = ScanRecordsForFind(s, &TakeId, &d, &limit, nullptr)) == kScanMore) {
      answers.push_back(status);
      EXPECT_EQ(limit, 0) << "one record a call";
      EXPECT_EQ(d.ids.size(), answers.size());
      limit = 9;
    }
    EXPECT_EQ(status, kScanDone);
    EXPECT_EQ(d.ids, c.positions);
    EXPECT_EQ(s->kind, kScanStateFinished);
    EXPECT_EQ(s->positions.positionSet, nullptr);
  }
}

TEST_F(FindScans, ANewRecordBufferListHasRoomForThree) {
  RecordBufferList* list = nullptr;
  ASSERT_EQ(NewRecordBufferList(&list), 0);
  EXPECT_EQ(list->count, 0);
  EXPECT_EQ(list->spare, 3);
  // The first table added to no list makes one the same way.
  RecordBufferList* grown = nullptr;
  ASSERT_EQ(AddRecordBuffer(&grown, kOrders, nullptr), 0);
  EXPECT_EQ(grown->count, 1);
  EXPECT_EQ(grown->spare, 2);
  FreeRecordBufferList(list);
  FreeRecordBufferList(grown);
}

// The entry of the table of open files that holds the list's file: its last use, 0 none.
DWORD ListSlotUse(HGLOBAL list) {
  const OpenFileSlot* slot = GetFileSlot(FindRecordListSlot(list));
  return slot != nullptr ? slot->lastUse : 0;
}

DWORD LatestSlotUse() {
  DWORD latest = 0;
  for (WORD i = 0; i < GetFileSlotCount(); ++i)
    latest = std::max(latest, GetFileSlot(static_cast<SHORT>(i))->lastUse);
  for (WORD i = 0; i < kWorkFileSlots; ++i)
    latest = std::max(latest, GetFileSlot(static_cast<SHORT>(GetWorkFileSlotBase() + i))->lastUse);
  return latest;
}

// Every call of a scan hands its items to its list under one selection made after the search: the list
// is current when the call returns, its file the entry used last (after the index's), and it holds
// every record delivered in order, though another list was used between the calls.
TEST_F(FindScans, ScanbatchEachCallLeavesItsListCurrentAndUsedLast) {
  OpenTableHead* items = doc_->tables[kItems - 1].openTable;
  OpenTableHead* orders = doc_->tables[kOrders - 1].openTable;
  WORD itemsKey = 0;
  WORD ordersKey = 0;
  const WORD itemsIndex = IndexOn(items, 0, &itemsKey);
  const WORD ordersIndex = IndexOn(orders, 0, &ordersKey);
  struct Case {
    const char* name;
    bool counted;  // records in batches of 7 into the caller's buffer, else the index's entries
  };
  for (const Case& c : {Case{"counted records", true}, Case{"index entries", false}}) {
    SCOPED_TRACE(c.name);
    FindScanState* s = State(kScanStateSearch);
    if (c.counted) {
      s->search = SearchScanData{OrderNumberKey(),          itemsIndex,     1,       items, 0, nullptr,
                                 items->memoryRecordLength, kSearchForward, nullptr, kItems};
    } else {
      s->search = SearchScanData{
          nullptr,        ordersIndex, 1,      orders, 0, nullptr, static_cast<WORD>(4 + ordersKey),
          kSearchForward, nullptr,     kOrders};
    }
    HGLOBAL other = CreateEmptyRecordList(4);
    ASSERT_NE(other, nullptr);
    lists_.push_back(other);
    constexpr WORD kLimit = 7;
    std::vector<BYTE> buffer(std::size_t{kLimit} * items->memoryRecordLength);
    Delivered d;
    for (int calls = 0; calls < 100; ++calls) {
      // Another list made current and its file used last.
      DWORD unused = 0;
      const BYTE record[4] = {1, 2, 3, 4};
      ASSERT_EQ(AppendRecordListItem(other, &unused, record), 0);
      ASSERT_EQ(GetCurrentRecordList(), other);
      WORD count = kLimit;
      const size_t before = d.ids.size();
      const SHORT status = ScanRecordsForFind(s, &TakeId, &d, c.counted ? &count : nullptr,
                                              c.counted ? buffer.data() : nullptr);
      if (status == kScanDone) break;
      ASSERT_EQ(status, kScanMore);
      ASSERT_GT(d.ids.size(), before);
      EXPECT_EQ(GetCurrentRecordList(), s->resultList) << calls;
      EXPECT_EQ(ListSlotUse(s->resultList), LatestSlotUse()) << calls;
    }
    const DWORD total = c.counted ? kLongRecords : static_cast<DWORD>(kOrderRecords);
    ASSERT_EQ(d.ids.size(), total);
    std::vector<DWORD> listed;
    for (DWORD n = 1; n <= total; ++n) {
      BYTE item[4] = {};
      ASSERT_EQ(ReadRecordListItem(s->resultList, n, item), 0) << n;
      DWORD id = 0;
      std::memcpy(&id, item, sizeof id);
      listed.push_back(id);
    }
    EXPECT_EQ(listed, d.ids);
    BYTE past[4] = {};
    EXPECT_EQ(ReadRecordListItem(s->resultList, total + 1, past), kPastRecordListEnd);
  }
}

}  // namespace
