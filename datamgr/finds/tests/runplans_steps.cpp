// Running find plans over a view on CUSTOMER with ORDERS and ITEMS joined below it: a two-step plan
// (the customers sorted, then the orders of each customer given their keys) installs each step's
// entries in the new set; the view's flag word says a find runs and comes back; Cancel in the
// progress window gives -999 and installs nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "datamgr/builtin/recordlistitems.h"
#include "datamgr/finds/findplans.h"
#include "datamgr/finds/findprogress.h"
#include "datamgr/finds/findscans.h"
#include "datamgr/finds/runplans.h"
#include "datamgr/records/navigation.h"
#include "findsort_fixture.h"

namespace {

using namespace slicetest;

struct FakeProgress {
  int steps = 0;
  int cancelAt = 0;
  int shown = 0;
  int ended = 0;
  std::vector<WORD> stages;
  std::vector<WORD> flagWords;
};
FakeProgress g_progress;

const FindProgressHooks kFakeHooks{
    [](WORD) -> BOOL {
      ++g_progress.shown;
      return TRUE;
    },
    [](DWORD, WORD stage) {
      g_progress.stages.push_back(stage);
      g_progress.flagWords.push_back(GetCurrentViewState()->flagWord);
    },
    []() -> WORD {
      g_progress.flagWords.push_back(GetCurrentViewState()->flagWord);
      return ++g_progress.steps == g_progress.cancelAt ? 1 : 0;
    },
    []() { ++g_progress.ended; },
};

class RunPlans : public findsorttest::FindSortTables {
 protected:
  void SetUp() override {
    FindSortTables::SetUp();
    g_progress = FakeProgress{};
    SetFindProgressHooks(&kFakeHooks);
    set_ = CreateRecordSet(0);
    ASSERT_NE(set_, nullptr);
    set_->mainTable = kCustomer;
    for (WORD t = 1; t <= 3; ++t) GetRecordSetEntry(set_, t)->flags |= kSetEntryInSet;
  }
  void TearDown() override {
    SetFindProgressHooks(nullptr);
    FreeFindPlan(plan_);
    FreeRecordSetCursors(set_);
    FindSortTables::TearDown();
  }

  // Customers by name descending, then the orders of each by number descending.
  void TwoSteps() {
    plan_ = NewFindPlanStep(kCustomer, kCustomer, nullptr, Keys({MakeFieldId(kCustomer, 2)}, 0));
    ASSERT_NE(plan_, nullptr);
    plan_->next = NewFindPlanStep(kOrders, kOrders, nullptr, Keys({MakeFieldId(kOrders, 1)}, 0));
    ASSERT_NE(plan_->next, nullptr);
  }

  // The record numbers of the main table's list in the set, first to last.
  std::vector<long> MainRecords() {
    std::vector<long> out;
    RecordSetEntry* e = GetRecordSetEntry(set_, kCustomer);
    if (e->recordList == nullptr) return out;
    std::vector<BYTE> item(GetCompositeRecordSize(0), 0);
    for (DWORD n = 1; n <= e->items; ++n) {
      EXPECT_EQ(ReadRecordListItem(e->recordList, n, item.data()), 0);
      out.push_back(
          static_cast<long>(item[1] | item[2] << 8 | item[3] << 16 | static_cast<DWORD>(item[4]) << 24));
    }
    return out;
  }

  RecordSet* set_ = nullptr;
  FindPlanStep* plan_ = nullptr;
};

TEST_F(RunPlans, ATwoStepPlanInstallsEveryStepsEntries) {
  for (BOOL keepRows : {TRUE, FALSE}) {
    SCOPED_TRACE(keepRows ? "the rows shown re-sorted" : "the table sorted");
    FreeFindPlan(plan_);
    FreeRecordSetCursors(set_);
    set_ = CreateRecordSet(0);
    ASSERT_NE(set_, nullptr);
    set_->mainTable = kCustomer;
    for (WORD t = 1; t <= 3; ++t) GetRecordSetEntry(set_, t)->flags |= kSetEntryInSet;
    g_progress = FakeProgress{};
    state_.flagWord = kViewKeepSort | kViewReapplySet;
    TwoSteps();

    ASSERT_EQ(RunFindPlan(set_, plan_, keepRows), 0);
    RecordSetEntry* main = GetRecordSetEntry(set_, kCustomer);
    if (keepRows) {
      EXPECT_EQ(set_->rowCount, 3);
      EXPECT_EQ(main->itemsOfSet, 3u);
      EXPECT_EQ(main->flags & kSetEntryOpenList, 0) << "the main list holds every row";
    } else {
      // The table sorted by its name field, falling, sorts through a temporary index (an index read
      // backwards does not bring blank keys): the list holds every row.
      EXPECT_EQ(set_->rowCount, 3);
      EXPECT_EQ(main->items, 3u);
      EXPECT_EQ(main->flags & kSetEntryOpenList, 0);
    }
    // CLARK, BAKER, ADAMS.
    EXPECT_EQ(MainRecords(), (std::vector<long>{3, 2, 1}));
    // The orders are sorted per customer when they are read: the second step's keys went to their entry.
    RecordSetEntry* orders = GetRecordSetEntry(set_, kOrders);
    EXPECT_NE(orders->keyExpressions, nullptr);
    EXPECT_NE(orders->recordList, nullptr);
    EXPECT_EQ(plan_->next->keys, nullptr);
    // Every step's entries moved out of the step.
    for (FindPlanStep* step = plan_; step != nullptr; step = step->next) {
      for (WORD t = 1; t <= 3; ++t) EXPECT_EQ(GetStepEntry(step, t)->recordList, nullptr) << t;
    }
    // The flag word said a find runs while it ran, and is back.
    ASSERT_FALSE(g_progress.flagWords.empty());
    for (WORD w : g_progress.flagWords) EXPECT_EQ(w, kViewFindRunning);
    EXPECT_EQ(state_.flagWord, kViewKeepSort | kViewReapplySet);
    EXPECT_EQ(g_progress.shown, 1);
    EXPECT_EQ(g_progress.ended, 1);
  }
}

TEST_F(RunPlans, CancelGivesCancelledAndInstallsNothing) {
  for (int at : {1, 2}) {
    SCOPED_TRACE(at);
    FreeFindPlan(plan_);
    g_progress = FakeProgress{};
    g_progress.cancelAt = at;
    state_.flagWord = kViewKeepSort;
    TwoSteps();
    EXPECT_EQ(RunFindPlan(set_, plan_, TRUE), kRunPlanCancelled);
    EXPECT_EQ(set_->rowCount, -1);
    EXPECT_EQ(GetRecordSetEntry(set_, kCustomer)->recordList, nullptr);
    EXPECT_EQ(GetRecordSetEntry(set_, kOrders)->keyExpressions, nullptr);
    EXPECT_EQ(state_.flagWord, kViewKeepSort);
    EXPECT_EQ(g_progress.ended, 1);
  }
}

TEST_F(RunPlans, AStepThatFindsNoRowIsNoRecords) {
  // A view whose record set shows no rows: re-sorting them finds nothing.
  RecordSet* shown = CreateRecordSet(0);
  ASSERT_NE(shown, nullptr);
  shown->mainTable = kCustomer;
  shown->rowCount = 0;
  GetRecordSetEntry(shown, kCustomer)->flags |= kSetEntryInSet;
  GetRecordSetEntry(shown, kCustomer)->recordList = CreateEmptyRecordList(GetCompositeRecordSize(0));
  state_.recordSet = shown;
  ASSERT_EQ(ResetRecordSet(), 1);
  plan_ = NewFindPlanStep(kCustomer, kCustomer, nullptr, Keys({MakeFieldId(kCustomer, 2)}));
  ASSERT_NE(plan_, nullptr);
  EXPECT_EQ(RunFindPlan(set_, plan_, TRUE), kRunPlanNoRecords);
  EXPECT_EQ(set_->rowCount, -1);
  EXPECT_EQ(GetRecordSetEntry(set_, kCustomer)->recordList, nullptr);
}

TEST_F(RunPlans, AFindSpecialOnAStepOfAJoinedTableIsRefused) {
  // Only the main table's records are sorted by the keys a Find Special compares.
  TwoSteps();
  plan_->next->specialKind = 1;
  EXPECT_EQ(RunFindPlan(set_, plan_, TRUE), kEngineNoTable);
  EXPECT_EQ(set_->rowCount, 3) << "the step before it was installed";
  EXPECT_EQ(GetRecordSetEntry(set_, kOrders)->keyExpressions, nullptr);
  EXPECT_EQ(g_progress.ended, 1);
}

TEST_F(RunPlans, AStepWithoutKeysTakesOverTheRowsShown) {
  // The view shows CLARK then ADAMS, each row on an order.
  RecordSet* shown = CreateRecordSet(0);
  ASSERT_NE(shown, nullptr);
  shown->mainTable = kCustomer;
  RecordSetEntry* rows = GetRecordSetEntry(shown, kCustomer);
  rows->flags |= kSetEntryInSet;
  rows->recordList = CreateEmptyRecordList(GetCompositeRecordSize(0));
  ASSERT_NE(rows->recordList, nullptr);
  for (DWORD customer : {3u, 1u}) {
    std::vector<BYTE> item(GetCompositeRecordSize(0), 0);
    item[0] = kSlicePresent;
    std::memcpy(item.data() + 1, &customer, sizeof customer);
    SetRowPositionAt(item.data(), kCustomer, kOrders, 7);
    DWORD n = 0;
    ASSERT_EQ(AppendRecordListItem(rows->recordList, &n, item.data()), 0);
    rows->items = n;
  }
  shown->rowCount = 2;
  state_.recordSet = shown;
  plan_ = NewFindPlanStep(kCustomer, kCustomer, nullptr, nullptr);
  ASSERT_NE(plan_, nullptr);

  ASSERT_EQ(RunFindPlan(set_, plan_, TRUE), 0);
  EXPECT_EQ(MainRecords(), (std::vector<long>{3, 1}));
  EXPECT_EQ(set_->rowCount, 2);
  // Each row starts again on the first order of its customer.
  RecordSetEntry* main = GetRecordSetEntry(set_, kCustomer);
  std::vector<BYTE> item(GetCompositeRecordSize(0), 0);
  for (DWORD n = 1; n <= main->items; ++n) {
    ASSERT_EQ(ReadRecordListItem(main->recordList, n, item.data()), 0);
    DWORD position = 1;
    std::memcpy(&position, item.data() + RowPositionOffset(kCustomer, kOrders), sizeof position);
    EXPECT_EQ(position, 0u) << n;
  }
  EXPECT_EQ(main->flags & kSetEntryOpenList, 0);
}

TEST_F(RunPlans, ScanlistEveryFoundRowHoldsItsRecordAndItsOwnNumberAlone) {
  // The table sorted on its names, either way, each list item read on to the end: the record's slice,
  // its own position the number it arrived with (record order here, before the sort) and nothing else,
  // however many rows one row buffer served.
  struct Case {
    WORD ascending;
    std::vector<long> records;
  };
  for (const Case& c : {Case{0, {3, 2, 1}}, Case{1, {1, 2, 3}}}) {
    SCOPED_TRACE(c.ascending);
    FreeFindPlan(plan_);
    FreeRecordSetCursors(set_);
    set_ = CreateRecordSet(0);
    ASSERT_NE(set_, nullptr);
    set_->mainTable = kCustomer;
    GetRecordSetEntry(set_, kCustomer)->flags |= kSetEntryInSet;
    plan_ = NewFindPlanStep(kCustomer, kCustomer, nullptr, Keys({MakeFieldId(kCustomer, 2)}, c.ascending));
    ASSERT_NE(plan_, nullptr);
    ASSERT_EQ(RunFindPlan(set_, plan_, FALSE), 0);
    RecordSetEntry* main = GetRecordSetEntry(set_, kCustomer);
    const WORD itemSize = GetCompositeRecordSize(0);
    SHORT scanned = kScanMore;
    for (int calls = 0; main->scanState != nullptr && scanned == kScanMore && calls < 10; ++calls)
      scanned = ContinueEntryScan(main, kCustomer, itemSize);
    ASSERT_GE(scanned, 0);
    const std::vector<long> records = MainRecords();
    EXPECT_EQ(records, c.records);
    const TableDescriptor* t = GetTableDescriptor(GetCurrentDocumentData(), kCustomer);
    ASSERT_NE(t, nullptr);
    std::vector<BYTE> item(itemSize, 0);
    for (DWORD n = 1; n <= main->items; ++n) {
      ASSERT_EQ(ReadRecordListItem(main->recordList, n, item.data()), 0);
      EXPECT_EQ(item[0], kSlicePresent) << n;
      EXPECT_EQ(GetRowPosition(item.data(), kCustomer), static_cast<DWORD>(records.at(n - 1))) << n;
      std::vector<BYTE> rest(item.begin() + t->sliceLength, item.end());
      std::memset(rest.data() + RowPositionOffset(kCustomer, kCustomer) - t->sliceLength, 0, sizeof(DWORD));
      EXPECT_EQ(rest, std::vector<BYTE>(rest.size(), 0)) << n;
    }
  }
}

}  // namespace
