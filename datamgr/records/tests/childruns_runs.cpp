// A joined table's rows laid out in runs per parent row in a view's record set: the 120 orders of a
// customer appended 50 at a time as the view steps on and all at once for a step to the last, a run
// copied to the list's end when it must grow behind another run, a customer without orders, runs under
// a find's conditions (on the leaf table, and on the table two levels down, whose runs belong to each
// order row), and runs sorted by the table's key expressions.
#include <algorithm>
#include <cstring>
#include <vector>

#include "datamgr/builtin/recordlistitems.h"
#include "datamgr/fields/formulas.h"
#include "datamgr/fields/tests/formulastest.h"
#include "datamgr/finds/conditionsets.h"
#include "datamgr/records/childruns.h"
#include "datamgr/records/relatedrows.h"
#include "datamgr/records/tableaccess.h"
#include "datamgr/records/tests/joinedslices_fixture.h"
#include "expr/velqexpr.h"
#include "kernel/memory.h"
#include "utils/message.h"

using namespace slicetest;

namespace {

// An item of a table's list as the tests look at it.
struct Item {
  BYTE status;
  long record;  // 0 for an item of no record
  DWORD key;    // the table's own position slot: the run's parent key
  DWORD below;  // the slot of the table joined below it (ORDERS: ITEMS), 0 for ITEMS
};

class ChildRuns : public JoinedTables {
 protected:
  void SetUp() override {
    JoinedTables::SetUp();
    Open();
  }
  void TearDown() override {
    if (conditions_) FreeConditionSet(conditions_);
    JoinedTables::TearDown();
  }

  WORD ItemLength(WORD table) const {
    return static_cast<WORD>(doc_->tables[table - 1].sliceLength + 4u * doc_->tableCount);
  }

  // The customers in record order with no runs built, an empty open list of ORDERS, and with items
  // one of ITEMS too.
  void MakeSet(bool withItems) {
    set_ = CreateRecordSet(0);
    ASSERT_NE(set_, nullptr);
    RecordSetEntry* customers = GetRecordSetEntry(set_, kCustomer);
    customers->recordList = CreateEmptyRecordList(ItemLength(kCustomer));
    ASSERT_NE(customers->recordList, nullptr);
    for (DWORD r = 1; r <= 3; ++r) {
      std::vector<BYTE> item(ItemLength(kCustomer), 0);
      item[0] = kSlicePresent;
      item[1] = static_cast<BYTE>(r);
      DWORD n = 0;
      ASSERT_EQ(AppendRecordListItem(customers->recordList, &n, item.data()), 0);
      customers->items = n;
      customers->itemsOfSet = n;
    }
    customers->flags = kSetEntryInSet;
    for (WORD t : {kOrders, kItems}) {
      if (t == kItems && !withItems) continue;
      RecordSetEntry* e = GetRecordSetEntry(set_, t);
      e->recordList = CreateEmptyRecordList(ItemLength(t));
      ASSERT_NE(e->recordList, nullptr);
      e->flags = kSetEntryInSet | kSetEntryOpenList;
    }
    set_->rowCount = 3;
    state_.recordSet = set_;
  }

  // A new set over fresh cursors, the record's slices unread.
  void Restart(bool withItems) {
    state_.recordSet = nullptr;
    FreeRecordSetCursors(set_);
    set_ = nullptr;
    ASSERT_EQ(ResetRecordSet(), 1);
    InitCompositeRecord(record_.data(), 0);
    for (WORD t = 1; t <= 3; ++t) Slice(t)[0] = kSliceNotRead;
    MakeSet(withItems);
  }

  DWORD Items(WORD table) { return GetRecordSetEntry(set_, table)->items; }

  Item ItemAt(WORD table, DWORD n) { return ItemAt(set_, table, n); }
  Item ItemAt(RecordSet* set, WORD table, DWORD n) {
    const RecordSetEntry* e = GetRecordSetEntry(set, table);
    std::vector<BYTE> item(RunItemRoom(e, table), 0);
    EXPECT_EQ(ReadRecordListItem(e->recordList, n, item.data()), 0) << n;
    Item out{item[0], 0, GetChildItemPosition(item.data(), table, table), 0};
    if (item[0] == kSlicePresent) out.record = item[1] | item[2] << 8;
    if (table == kOrders) out.below = GetChildItemPosition(item.data(), kOrders, kItems);
    return out;
  }

  // The run start a customer's item names.
  DWORD RunOfCustomer(DWORD customer) {
    std::vector<BYTE> item(ItemLength(kCustomer), 0);
    EXPECT_EQ(ReadRecordListItem(GetRecordSetEntry(set_, kCustomer)->recordList, customer, item.data()), 0);
    return GetChildItemPosition(item.data(), kCustomer, kOrders);
  }

  // The records of the run from item first to its closing item (0 when it has none before the list
  // ends or another run begins), each with its key checked.
  std::vector<long> RunRecords(WORD table, DWORD first, bool* closed) {
    std::vector<long> out;
    *closed = false;
    const DWORD key = ItemAt(table, first).key;
    for (DWORD n = first; n <= Items(table); ++n) {
      const Item it = ItemAt(table, n);
      if (it.key != key) break;
      if (it.status != kSlicePresent) {
        *closed = true;
        break;
      }
      out.push_back(it.record);
    }
    return out;
  }

  DWORD Position(WORD table) { return ReadRecordPosition(record_.data(), table); }

  // The ORDERS records of the current customer read through the slices: the first, then every next.
  std::vector<long> ReadOrders(std::vector<DWORD>* positions = nullptr) {
    std::vector<long> seen;
    if (ReadJoinedSlice(record_.data(), kOrders) != 1 || Status(kOrders) != kSlicePresent) return seen;
    do {
      seen.push_back(RecordNumber(kOrders));
      if (positions) positions->push_back(Position(kOrders));
    } while (FetchTableRecord(record_.data(), kOrders, 0) == 1 && Status(kOrders) == kSlicePresent);
    return seen;
  }

  // A find of one condition on a number field: value compared by the type.
  void FindOn(WORD table, WORD fieldIndex, BYTE type, double value) {
    conditions_ = NewConditionSet(1, static_cast<WORD>(doc_->tableCount + 2));
    ASSERT_NE(conditions_, nullptr);
    ConditionOperand first{};
    first.kind = kOperandNumber;
    std::memcpy(first.value, &value, sizeof value);
    ConditionOperand second{};
    second.kind = kOperandNone;
    WORD index = 0;
    ASSERT_EQ(AppendFindCondition(&index, type, table, fieldIndex, &first, &second, 0, &conditions_), 0);
    auto* base = static_cast<BYTE*>(GlobalLock(conditions_));
    ConditionAt(base, index)->link = kLinkEndOfTable;
    GlobalUnlock(conditions_);
    ASSERT_EQ(SetConditionCell(&conditions_, 0, table, static_cast<SHORT>(index)), 0);
    GetRecordSetEntry(set_, kCustomer)->firstConditions = conditions_;
    conditions_ = nullptr;  // the set owns it now
  }

  static std::vector<long> Orders(int customer, long above) {
    std::vector<long> out;
    for (long r : OrdersOfCustomer(customer))
      if (1000 + r > above) out.push_back(r);
    return out;
  }

  RecordSet* set_ = nullptr;
  HGLOBAL conditions_ = nullptr;
};

TEST_F(ChildRuns, TheOrdersOfACustomerAreAppended50AtATimeAsTheViewStepsOn) {
  MakeSet(false);
  OnCustomer(1);
  std::vector<long> seen;
  std::vector<DWORD> positions;
  ASSERT_EQ(ReadJoinedSlice(record_.data(), kOrders), 1);
  do {
    seen.push_back(RecordNumber(kOrders));
    positions.push_back(Position(kOrders));
    // After 50 and 100 rows the run is open: its last item is a row and no closing item follows.
    if (seen.size() == 50 || seen.size() == 100) {
      EXPECT_EQ(Items(kOrders), seen.size());
      EXPECT_EQ(ItemAt(kOrders, Items(kOrders)).status, kSlicePresent);
    }
  } while (FetchTableRecord(record_.data(), kOrders, 0) == 1);
  EXPECT_EQ(seen, OrdersOfCustomer(10));
  ASSERT_EQ(positions.size(), 120u);
  for (DWORD i = 0; i < 120; ++i) EXPECT_EQ(positions[i], i + 1);
  // Read to its end, the run closes with an item of no record under the run's key.
  ASSERT_EQ(Items(kOrders), 121u);
  const Item closing = ItemAt(kOrders, 121);
  EXPECT_EQ(closing.status, kSliceNoRecord);
  EXPECT_EQ(closing.key, 1u);
  EXPECT_EQ(RunOfCustomer(1), 1u);
  EXPECT_EQ(RecordNumber(kOrders), 122);
  EXPECT_EQ(GetShownMessageCount(), 0);
}

struct LastCase {
  const char* name;
  int nextsBefore;  // -1: the run is not built before the step to the last
};

TEST_F(ChildRuns, AStepToTheLastOrderReadsTheRunToItsEndAndClosesIt) {
  MakeSet(false);
  const std::vector<LastCase> cases = {{"no run yet", -1}, {"50 read", 0}, {"100 read", 50}};
  for (const LastCase& c : cases) {
    SCOPED_TRACE(c.name);
    Restart(false);
    OnCustomer(1);
    if (c.nextsBefore >= 0) {
      ASSERT_EQ(ReadJoinedSlice(record_.data(), kOrders), 1);
      for (int i = 0; i < c.nextsBefore; ++i) ASSERT_EQ(FetchTableRecord(record_.data(), kOrders, 0), 1);
      EXPECT_EQ(Items(kOrders), c.nextsBefore < 50 ? 50u : 100u);
    }
    ASSERT_EQ(ReadLastRelatedRow(record_.data(), kCustomer, kOrders, 0), 1);
    EXPECT_EQ(RecordNumber(kOrders), 122);
    EXPECT_EQ(Position(kOrders), 120u);
    ASSERT_EQ(Items(kOrders), 121u);
    bool closed = false;
    EXPECT_EQ(RunRecords(kOrders, RunOfCustomer(1), &closed), OrdersOfCustomer(10));
    EXPECT_TRUE(closed);
    ASSERT_EQ(ReadJoinedRow(record_.data(), kOrders, kJoinedPrevious, 0), 1);
    EXPECT_EQ(RecordNumber(kOrders), 121);
    EXPECT_EQ(GetShownMessageCount(), 0);
  }
}

TEST_F(ChildRuns, ARunThatMustGrowBehindAnotherIsCopiedToTheEndAndTheOtherKeepsItsItems) {
  MakeSet(false);
  OnCustomer(1);
  ASSERT_EQ(ReadJoinedSlice(record_.data(), kOrders), 1);
  ASSERT_EQ(Items(kOrders), 50u);
  OnCustomer(3);
  ASSERT_EQ(ReadOrders(), OrdersOfCustomer(30));
  ASSERT_EQ(RunOfCustomer(3), 51u);
  ASSERT_EQ(Items(kOrders), 54u);
  std::vector<DWORD> positions;
  OnCustomer(1);
  EXPECT_EQ(ReadOrders(&positions), OrdersOfCustomer(10));
  // The 50 rows went to the end (items 55 to 104) and the run grew from there.
  EXPECT_EQ(RunOfCustomer(1), 55u);
  ASSERT_EQ(positions.size(), 120u);
  EXPECT_EQ(positions[50], 105u);
  EXPECT_EQ(positions[119], 174u);
  bool closed = false;
  EXPECT_EQ(RunRecords(kOrders, 55, &closed), OrdersOfCustomer(10));
  EXPECT_TRUE(closed);
  // Customer 30's run still stands where it was, closed.
  EXPECT_EQ(RunOfCustomer(3), 51u);
  EXPECT_EQ(RunRecords(kOrders, 51, &closed), OrdersOfCustomer(30));
  EXPECT_TRUE(closed);
  EXPECT_EQ(ItemAt(kOrders, 54).key, 51u);
  OnCustomer(3);
  EXPECT_EQ(ReadOrders(), OrdersOfCustomer(30));
  EXPECT_EQ(GetShownMessageCount(), 0);
}

TEST_F(ChildRuns, ACustomerWithoutOrdersGetsARunOfOneItemOfNoRecord) {
  MakeSet(false);
  OnCustomer(2);
  ASSERT_EQ(ReadJoinedSlice(record_.data(), kOrders), 1);
  EXPECT_EQ(Status(kOrders), kSliceNoRecord);
  ASSERT_EQ(Items(kOrders), 1u);
  const Item none = ItemAt(kOrders, 1);
  EXPECT_EQ(none.status, kSliceNoRecord);
  EXPECT_EQ(none.key, 1u);
  EXPECT_EQ(RunOfCustomer(2), 1u);
  // Read again, the run stands: nothing is appended.
  Slice(kOrders)[0] = kSliceNotRead;
  ASSERT_EQ(ReadJoinedSlice(record_.data(), kOrders), 1);
  EXPECT_EQ(Status(kOrders), kSliceNoRecord);
  EXPECT_EQ(Items(kOrders), 1u);
}

struct LeafCase {
  int customer;
  std::vector<long> orders;
};

TEST_F(ChildRuns, WithAConditionOnTheLeafTableOnlyMatchingOrdersAreAppended) {
  MakeSet(false);
  // ORDNO > 1100.
  FindOn(kOrders, 0, kConditionGreater, 1100);
  const std::vector<LeafCase> cases = {{1, Orders(10, 1100)}, {3, {123}}, {2, {}}};
  ASSERT_EQ(cases[0].orders.size(), 22u);
  // The view's flag word comes back as it was after each run is built.
  state_.flagWord = kViewKeepSort;
  for (const LeafCase& c : cases) {
    SCOPED_TRACE(c.customer);
    const DWORD before = Items(kOrders);
    OnCustomer(c.customer);
    EXPECT_EQ(ReadOrders(), c.orders);
    bool closed = false;
    EXPECT_EQ(RunRecords(kOrders, RunOfCustomer(static_cast<DWORD>(c.customer)), &closed), c.orders);
    EXPECT_EQ(RunOfCustomer(static_cast<DWORD>(c.customer)), before + 1);
    // Behind the orders a closing item; none of customer 20's passes: its run is one item of no record.
    EXPECT_EQ(Items(kOrders), before + c.orders.size() + 1);
    EXPECT_TRUE(closed);
    EXPECT_EQ(state_.flagWord, kViewKeepSort);
  }
  EXPECT_EQ(GetShownMessageCount(), 0);
}

TEST_F(ChildRuns, ItemRowsTwoLevelsDownBelongToTheirOwnOrder) {
  MakeSet(true);
  // A condition on ITEMS (ORDNO > 0: any item) makes ORDERS rows pass only with items below them.
  FindOn(kItems, 0, kConditionGreater, 0);
  OnCustomer(1);
  EXPECT_EQ(ReadOrders(), (std::vector<long>{1, 2}));
  ASSERT_EQ(Items(kOrders), 3u);
  const Item first = ItemAt(kOrders, 1);
  const Item second = ItemAt(kOrders, 2);
  EXPECT_EQ(first.record, 1);
  EXPECT_EQ(second.record, 2);
  // Order 1001's items are BOLT and GEAR (records 1, 3), order 1002's PIN (record 4): each order's slot
  // names the run built for it.
  ASSERT_NE(first.below, second.below);
  bool closed = false;
  EXPECT_EQ(RunRecords(kItems, first.below, &closed), (std::vector<long>{1, 3}));
  EXPECT_TRUE(closed);
  EXPECT_EQ(RunRecords(kItems, second.below, &closed), (std::vector<long>{4}));
  EXPECT_TRUE(closed);
  // The slices read them back from those runs.
  ASSERT_EQ(ReadJoinedSlice(record_.data(), kOrders), 1);
  ASSERT_EQ(ReadJoinedSlice(record_.data(), kItems), 1);
  EXPECT_EQ(RecordNumber(kItems), 1);
  ASSERT_EQ(FetchTableRecord(record_.data(), kItems, 0), 1);
  EXPECT_EQ(RecordNumber(kItems), 3);
  EXPECT_EQ(FetchTableRecord(record_.data(), kItems, 0), 0);
  ASSERT_EQ(FetchTableRecord(record_.data(), kOrders, 0), 1);
  ASSERT_EQ(ReadJoinedSlice(record_.data(), kItems), 1);
  EXPECT_EQ(RecordNumber(kItems), 4);
  EXPECT_EQ(Position(kItems), second.below);
  EXPECT_EQ(GetShownMessageCount(), 0);
}

TEST_F(ChildRuns, AJoinedTableWithKeyExpressionsGetsEachRunSortedAndWhole) {
  MakeSet(false);
  ASSERT_NE(formulatest::StartFormulaLibrary(), nullptr);
  FormulaRecord* ordno = nullptr;
  ASSERT_EQ(CompileFormula("ORDERS.ORDNO", doc_, 0, kDocumentReferences, &ordno), 0);
  RecordSetEntry* orders = GetRecordSetEntry(set_, kOrders);
  ASSERT_EQ(EXPRCREATES(&orders->keyExpressions), 0);
  // Descending.
  ASSERT_EQ(EXPRADDS(FormulaCodeOf(ordno), ordno->codeLength, 0, 8, 0, &orders->keyExpressions), 0);
  OnCustomer(3);
  EXPECT_EQ(ReadOrders(), (std::vector<long>{123, 64, 7}));
  EXPECT_EQ(Items(kOrders), 4u);
  OnCustomer(1);
  std::vector<long> descending = OrdersOfCustomer(10);
  std::reverse(descending.begin(), descending.end());
  ASSERT_EQ(ReadJoinedSlice(record_.data(), kOrders), 1);
  // Sorted, the run holds all 120 rows at once and is closed.
  EXPECT_EQ(Items(kOrders), 4u + 121u);
  EXPECT_EQ(ReadOrders(), descending);
  EXPECT_EQ(GetShownMessageCount(), 0);
}

// A view whose layout shows joined rows.
BOOL PartsBelowRoot() {
  return TRUE;
}

TEST_F(ChildRuns, WithoutAFoundSetTheViewsRelatedRowsSetHoldsTheRuns) {
  const LayoutPartsBelowRootProc previous = SetLayoutPartsBelowRoot(PartsBelowRoot);
  OnCustomer(1);
  ASSERT_EQ(ReadJoinedSlice(record_.data(), kOrders), 1);
  ASSERT_NE(state_.relatedRows, nullptr);
  RecordSet* related = state_.relatedRows;
  const RecordSetEntry* orders = GetRecordSetEntry(related, kOrders);
  ASSERT_NE(orders->recordList, nullptr);
  EXPECT_EQ(orders->items, 50u);
  ASSERT_EQ(ReadJoinedRow(record_.data(), kOrders, kJoinedLast, 0), 1);
  EXPECT_EQ(RecordNumber(kOrders), 122);
  ASSERT_EQ(orders->items, 121u);
  EXPECT_EQ(ItemAt(related, kOrders, 121).status, kSliceNoRecord);
  // The items of order 1001 are the run its item names in the same set.
  ASSERT_EQ(ReadJoinedSlice(record_.data(), kOrders), 1);
  ASSERT_EQ(ReadJoinedSlice(record_.data(), kItems), 1);
  EXPECT_EQ(RecordNumber(kItems), 1);
  ASSERT_EQ(FetchTableRecord(record_.data(), kItems, 0), 1);
  EXPECT_EQ(RecordNumber(kItems), 3);
  EXPECT_EQ(FetchTableRecord(record_.data(), kItems, 0), 0);
  const RecordSetEntry* items = GetRecordSetEntry(related, kItems);
  ASSERT_NE(items->recordList, nullptr);
  EXPECT_EQ(items->items, 3u);
  EXPECT_EQ(ItemAt(related, kOrders, 1).below, 1u);
  EXPECT_EQ(state_.relatedRows, related);
  EXPECT_EQ(GetShownMessageCount(), 0);
  SetLayoutPartsBelowRoot(previous);
}

}  // namespace
