// Applying a find and a sort to a view on CUSTOMER (ORDERS and ITEMS joined below it), the plan's run
// replaced by one that answers a chosen status: a failure leaves the view's set, row marks and panel
// context as they were and shows at most one message; success installs the new set; a request with
// neither a find nor a sort shows all records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datamgr/finds/applyfind.h"
#include "datamgr/records/findsort_ids.h"
#include "datamgr/records/recordservices.h"
#include "datamgr/records/rowmarks.h"
#include "findsort_fixture.h"
#include "utils/message.h"

namespace {

using namespace findsorttest;

// What the run saw, and the status it answers.
struct FakeRun {
  int status = 0;
  int calls = 0;
  BOOL keepRows = FALSE;
  RecordSet* viewSetDuringRun = nullptr;
  void* marksDuringRun = nullptr;
  WORD firstStepTable = 0;
  WORD entryFlags[4] = {};
};
FakeRun g_run;

int RunFake(RecordSet* set, FindPlanStep* plan, BOOL keepRows) {
  ++g_run.calls;
  g_run.keepRows = keepRows;
  ViewState* state = GetCurrentViewState();
  g_run.viewSetDuringRun = state->recordSet;
  g_run.marksDuringRun = state->markedRows;
  g_run.firstStepTable = plan->resultTable;
  for (WORD t = 1; t <= 3; ++t) g_run.entryFlags[t] = GetRecordSetEntry(set, t)->flags;
  return g_run.status;
}

class PaneServices : public RecordServices {
 public:
  void UpdateStatusPane(WORD pane) override { panes.push_back(pane); }
  std::vector<WORD> panes;
};

class ApplyFind : public FindSortTables {
 protected:
  void SetUp() override {
    FindSortTables::SetUp();
    previousRun_ = SetRunFindPlanProc(&RunFake);
    previousServices_ = SetRecordServices(&services_);
    g_run = FakeRun{};
    ResetShownMessages();
    // The view shows a set of its own with a hidden row.
    OnCustomer(2);
    ASSERT_EQ(AddRowMark(record_.data(), kCustomer, kRowMarkHidden), 1);
    marks_ = state_.markedRows;
    ASSERT_NE(marks_, nullptr);
    old_ = CreateRecordSet(0);
    ASSERT_NE(old_, nullptr);
    old_->mainTable = kCustomer;
    state_.recordSet = old_;
  }
  void TearDown() override {
    SetRunFindPlanProc(previousRun_);
    SetRecordServices(previousServices_);
    ClearMarkedRows();
    FindSortTables::TearDown();
  }

  RunFindPlanProc previousRun_ = nullptr;
  RecordServices* previousServices_ = nullptr;
  PaneServices services_;
  RecordSet* old_ = nullptr;
  void* marks_ = nullptr;
};

TEST_F(ApplyFind, AFailedRunKeepsTheViewAsItWas) {
  struct Case {
    const char* name;
    int status;
    WORD flags;
    std::vector<UINT> shown;
    int memoryMessages;  // the low-memory box is shown apart from the others
  };
  const std::vector<Case> cases = {
      {"nothing found", kFindSortNoRecords, 0, {}, 0},
      {"cancelled", kFindSortCancelled, 0, {}, 0},
      {"a disk failure", -1005, 0, {IDS_FIND_SORT_FAILED}, 0},
      {"a disk failure, quietly", -1005, kRequestQuiet, {}, 0},
      {"no memory", kFindSortNoMemory, 0, {}, 1},
      {"no memory, quietly", kFindSortNoMemory, kRequestQuiet, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetShownMessages();
    ResetMemoryMessageCount();
    ShowMessageAnswer(kAnswerOk);
    g_run.status = c.status;
    g_run.calls = 0;
    const ViewPanelContext panel = state_.panel;
    ExprList* keys = Keys({MakeFieldId(kOrders, 1)});
    const WORD keyBytes = keys->size;
    // A sort of the rows shown: the run sees the view's set and no marks.
    EXPECT_EQ(ApplyFindAndSort({kRequestCurrentFind, keys, c.flags, nullptr}), c.status);
    EXPECT_EQ(g_run.calls, 1);
    EXPECT_EQ(g_run.keepRows, TRUE);
    EXPECT_EQ(g_run.viewSetDuringRun, old_);
    EXPECT_EQ(g_run.marksDuringRun, nullptr);
    EXPECT_EQ(state_.recordSet, old_);
    EXPECT_EQ(state_.markedRows, marks_);
    EXPECT_EQ(GetRowMark(record_.data(), kCustomer), kRowMarkHidden);
    EXPECT_EQ(state_.panel.recordSet, panel.recordSet);
    EXPECT_EQ(state_.panel.viewRecord, panel.viewRecord);
    EXPECT_EQ(GetShownMessageIds(), c.shown);
    EXPECT_EQ(GetMemoryMessageCount(), c.memoryMessages);
    // The caller's keys are the caller's.
    EXPECT_EQ(keys->size, keyBytes);
    EXPRDELS(keys);
  }
}

TEST_F(ApplyFind, AFindThatRunsFromTheTablesKeepsTheOldSetOnFailure) {
  g_run.status = -1005;
  ShowMessageAnswer(kAnswerOk);
  ExprList* keys = Keys({MakeFieldId(kItems, 2)});
  // Refresh runs the find again from the tables: the view has no set during the run.
  EXPECT_EQ(ApplyFindAndSort({kRequestNoFind, keys, kRequestRefresh, nullptr}), -1005);
  EXPECT_EQ(g_run.keepRows, FALSE);
  EXPECT_EQ(g_run.viewSetDuringRun, nullptr);
  EXPECT_EQ(state_.recordSet, old_);
  EXPECT_EQ(GetRowMark(record_.data(), kCustomer), kRowMarkHidden);
  EXPECT_EQ(GetShownMessageCount(), 1);
  EXPRDELS(keys);
}

TEST_F(ApplyFind, SuccessInstallsTheNewSet) {
  g_run.status = 0;
  ExprList* keys = Keys({MakeFieldId(kItems, 2)});
  const BYTE include[3] = {0, 0, 0};
  EXPECT_EQ(ApplyFindAndSort({kRequestNoFind, keys, kRequestRefresh, include}), 0);
  ASSERT_NE(state_.recordSet, nullptr);
  EXPECT_NE(state_.recordSet, old_);
  EXPECT_EQ(state_.recordSet->mainTable, kCustomer);
  ASSERT_NE(state_.recordSet->sortKeys, nullptr);
  EXPECT_NE(state_.recordSet->sortKeys, keys);
  EXPECT_EQ(EXPRCMPS(state_.recordSet->sortKeys, keys), 0);
  // The key on ITEMS brings ITEMS and ORDERS, its way to the main table, into the set.
  EXPECT_EQ(g_run.entryFlags[kCustomer] & kSetEntryInSet, kSetEntryInSet);
  EXPECT_EQ(g_run.entryFlags[kOrders] & kSetEntryInSet, kSetEntryInSet);
  EXPECT_EQ(g_run.entryFlags[kItems] & kSetEntryInSet, kSetEntryInSet);
  EXPECT_EQ(services_.panes, (std::vector<WORD>{11}));
  EXPECT_EQ(GetShownMessageCount(), 0);
  EXPRDELS(keys);
}

TEST_F(ApplyFind, NeitherFindNorSortShowsAllRecords) {
  doc_->tables[kCustomer - 1].recordCount = 999;
  EXPECT_EQ(ApplyFindAndSort({kRequestNoFind, nullptr, 0, nullptr}), 0);
  EXPECT_EQ(g_run.calls, 0);
  EXPECT_EQ(state_.recordSet, nullptr);
  EXPECT_EQ(doc_->tables[kCustomer - 1].recordCount, 3);
  EXPECT_EQ(GetShownMessageCount(), 0);
}

TEST_F(ApplyFind, AFindTooLargeForAPlanIsReportedOnceAndNotRun) {
  // Twenty summary fields before the condition's field in the find's field list.
  class PanelParts : public CustomerParts {
   public:
    BOOL FindFieldPanelInView(DWORD fieldId) override { return FieldTable(fieldId) == kCalcTableId; }
  } parts;
  SetDocumentParts(&parts);
  std::vector<DWORD> list;
  for (WORD i = 1; i <= 20; ++i) list.push_back(MakeFieldId(kCalcTableId, i));
  list.push_back(MakeFieldId(kOrders, 1));
  const WORD n = StoredFindOf({{MakeFieldId(kOrders, 1), kConditionEqual, 0}}, list);
  ShowMessageAnswer(kAnswerOk);
  EXPECT_EQ(ApplyFindAndSort({static_cast<SHORT>(n), nullptr, 0, nullptr}), kTooManyFindGroups);
  EXPECT_EQ(g_run.calls, 0);
  EXPECT_EQ(state_.recordSet, old_);
  EXPECT_EQ(GetShownMessageIds(), (std::vector<UINT>{IDS_FIND_TOO_MANY_GROUPS}));
  SetDocumentParts(&parts_);
}

}  // namespace
