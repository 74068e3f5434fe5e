// RunFindSpecial headless over the joined tables: keys of another table refused, the macro's keys
// run without a question, the dialog's choice run, "No records found" asked and its answers, the
// settings given back without a run, and the current find's conditions kept. The plan's runner is
// the test's, so that what the find asks for is seen and its answer chosen.
#include "resource/finds/findspecialcommand.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "datamgr/finds/applyfind.h"
#include "datamgr/finds/conditionsets.h"
#include "datamgr/finds/findspecialpass.h"
#include "datamgr/finds/storedfinds.h"
#include "datamgr/records/recordset.h"
#include "resource/finds/tests/findspecial_testing.h"

namespace {

using namespace findspecialtest;

struct PlanSeen {
  WORD storedFind;
  WORD kind;
  std::vector<DWORD> keys;
};
std::vector<PlanSeen> g_plans;
std::deque<int> g_answers;

int RecordPlan(RecordSet*, FindPlanStep* plan, BOOL) {
  g_plans.push_back({plan->storedFind, plan->specialKind, KeyFields(plan->keys)});
  const int answer = g_answers.empty() ? 0 : g_answers.front();
  if (!g_answers.empty()) g_answers.pop_front();
  return answer;
}

class FindSpecialCommand : public FindSpecialTables {
 protected:
  void SetUp() override {
    FindSpecialTables::SetUp();
    g_plans.clear();
    g_answers.clear();
    previousRunner_ = SetRunFindPlanProc(RecordPlan);
  }
  void TearDown() override {
    SetRunFindPlanProc(previousRunner_);
    FindSpecialTables::TearDown();
  }
  // Finds nobody holds any more are gone; the ones left in use.
  int FindsInUse() const {
    int n = 0;
    for (WORD i = 0; i < doc_->findCount; ++i) n += doc_->finds[i].useCount != 0;
    return n;
  }
  RunFindPlanProc previousRunner_ = nullptr;
};

TEST_F(FindSpecialCommand, KeysOfAnotherTableAreRefusedBeforeAnythingChanges) {
  ExprList* keys = Keys({kOrderCustNo});
  WORD kind = kFindSpecialDuplicates;
  const WORD finds = doc_->findCount;
  EXPECT_EQ(RunFindSpecial(FALSE, TRUE, &kind, &keys), IDS_FIND_SPECIAL_OTHER_TABLE);
  EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{IDS_FIND_SPECIAL_OTHER_TABLE});
  EXPECT_STREQ(GetShownMessageText(0), "Macro Error.  Find Special run on table it was not defined for.");
  EXPECT_EQ(doc_->findCount, finds);
  EXPECT_TRUE(g_plans.empty());
  EXPECT_EQ(g_dialogsShown, 0);
  EXPRDELS(keys);
}

TEST_F(FindSpecialCommand, AMacrosKeysRunWithoutAQuestion) {
  struct Case {
    int answer;
  };
  for (const Case& c : {Case{0}, Case{kFindSortNoRecords}}) {
    SCOPED_TRACE(c.answer);
    ResetShownMessages();
    g_plans.clear();
    g_answers = {c.answer};
    RecordSet* before = state_.recordSet;
    ExprList* keys = Keys({kName, kCustNo});
    WORD kind = kFindSpecialDistinct;
    EXPECT_EQ(RunFindSpecial(FALSE, TRUE, &kind, &keys), c.answer);
    ASSERT_EQ(g_plans.size(), 1u);
    EXPECT_EQ(g_plans[0].kind, kFindSpecialDistinct);
    EXPECT_EQ(g_plans[0].keys, (std::vector<DWORD>{kName, kCustNo}));
    EXPECT_TRUE(GetShownMessageIds().empty());
    EXPECT_EQ(g_dialogsShown, 0);
    // The caller's list is its own still.
    EXPECT_EQ(KeyFields(keys), (std::vector<DWORD>{kName, kCustNo}));
    if (c.answer == 0) {
      // The set found holds the run's find, which keeps the kind and keys.
      ASSERT_NE(state_.recordSet, nullptr);
      const WORD n = state_.recordSet->storedFind;
      ASSERT_NE(n, 0);
      EXPECT_EQ(n, g_plans[0].storedFind);
      EXPECT_EQ(doc_->finds[n - 1].useCount, 1);
      EXPECT_EQ(doc_->finds[n - 1].specialKind, kFindSpecialDistinct);
    } else {
      EXPECT_EQ(state_.recordSet, before);
    }
    EXPRDELS(keys);
  }
}

TEST_F(FindSpecialCommand, TheDialogsChoiceIsRunOnTheFoundSet) {
  g_scripts.push_back([](HWND dialog) {
    ASSERT_TRUE(Pick(dialog, IDC_FIND_SPECIAL_FIELDS, "NAME"));
    Click(dialog, IDC_FIND_SPECIAL_ADD);
    CheckDlgButton(dialog, IDC_FIND_SPECIAL_EXCLUDE_FIRST, BST_CHECKED);
    Click(dialog, IDOK);
  });
  EXPECT_EQ(RunFindSpecial(TRUE, TRUE, nullptr, nullptr), 0);
  EXPECT_EQ(g_dialogsShown, 1);
  ASSERT_EQ(g_plans.size(), 1u);
  EXPECT_EQ(g_plans[0].kind, kFindSpecialDuplicatesButFirst);
  EXPECT_EQ(g_plans[0].keys, std::vector<DWORD>{kName});
  EXPECT_EQ(FindsInUse(), 1);

  // Cancel: nothing is run and the find made for it goes.
  g_plans.clear();
  EXPECT_EQ(RunFindSpecial(TRUE, TRUE, nullptr, nullptr), 0);
  EXPECT_TRUE(g_plans.empty());
  EXPECT_EQ(FindsInUse(), 1);
}

TEST_F(FindSpecialCommand, NoRecordsFoundAsksWhetherToFindAgain) {
  struct Case {
    const char* name;
    std::vector<int> answers;  // of the plans, in order
    std::vector<int> replies;  // to the question, in order
    int secondDialog;          // 0: none; else the button it ends with
    int result;
    size_t plans;
  };
  const Case cases[] = {
      {"no keeps the found set", {kFindSortNoRecords}, {kAnswerNo}, 0, kFindSortNoRecords, 1},
      // Unanswered, the question takes its default, No.
      {"the default is no", {kFindSortNoRecords}, {}, 0, kFindSortNoRecords, 1},
      {"yes then cancel", {kFindSortNoRecords}, {kAnswerYes}, IDCANCEL, kFindSortNoRecords, 1},
      {"yes then found", {kFindSortNoRecords, 0}, {kAnswerYes}, IDOK, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetShownMessages();
    g_plans.clear();
    g_dialogsShown = 0;
    g_answers.assign(c.answers.begin(), c.answers.end());
    for (int reply : c.replies) ShowMessageAnswer(reply);
    RecordSet* before = state_.recordSet;
    g_scripts.push_back([](HWND dialog) {
      ASSERT_TRUE(Pick(dialog, IDC_FIND_SPECIAL_FIELDS, "CUSTNO"));
      Click(dialog, IDC_FIND_SPECIAL_ADD);
      Click(dialog, IDOK);
    });
    if (c.secondDialog) {
      g_scripts.push_back([&c](HWND dialog) {
        // Shown again with the fields chosen before.
        EXPECT_EQ(Texts(dialog, IDC_FIND_SPECIAL_KEYS), std::vector<std::string>{"CUSTOMER.CUSTNO"});
        Click(dialog, c.secondDialog);
      });
    }
    EXPECT_EQ(RunFindSpecial(TRUE, TRUE, nullptr, nullptr), c.result);
    EXPECT_EQ(g_dialogsShown, c.secondDialog ? 2 : 1);
    EXPECT_EQ(g_plans.size(), c.plans);
    EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{kFindSortNoRecords});
    if (c.result == kFindSortNoRecords) {
      EXPECT_EQ(state_.recordSet, before);
    }
    g_scripts.clear();
  }
}

TEST_F(FindSpecialCommand, WithoutTheRunTheSettingsGoBackToTheCaller) {
  ExprList* keys = Keys({kName});
  ExprList* given = keys;
  WORD kind = kFindSpecialDuplicates;
  // Cancel: -1, the step's settings as they were.
  EXPECT_EQ(RunFindSpecial(TRUE, FALSE, &kind, &keys), kFindSpecialDialogCancelled);
  EXPECT_EQ(keys, given);
  EXPECT_EQ(kind, kFindSpecialDuplicates);

  g_scripts.push_back([](HWND dialog) {
    EXPECT_EQ(Texts(dialog, IDC_FIND_SPECIAL_KEYS), std::vector<std::string>{"CUSTOMER.NAME"});
    Click(dialog, IDC_FIND_SPECIAL_CLEAR);
    ASSERT_TRUE(Pick(dialog, IDC_FIND_SPECIAL_FIELDS, "CUSTNO"));
    Click(dialog, IDC_FIND_SPECIAL_ADD);
    Click(dialog, IDC_FIND_SPECIAL_DISTINCT);
    Click(dialog, IDOK);
  });
  EXPECT_EQ(RunFindSpecial(TRUE, FALSE, &kind, &keys), 0);
  EXPECT_EQ(kind, kFindSpecialDistinct);
  EXPECT_EQ(KeyFields(keys), std::vector<DWORD>{kCustNo});
  EXPECT_TRUE(g_plans.empty());
  EXPECT_EQ(FindsInUse(), 0);
  EXPRDELS(keys);
}

TEST_F(FindSpecialCommand, TheCurrentFindsConditionsAreKept) {
  const WORD current = StoredFindOf({{kCustNo, kConditionEqual, 10}}, {kCustNo});
  state_.recordSet = CreateRecordSet(0);
  ASSERT_NE(state_.recordSet, nullptr);
  state_.recordSet->mainTable = slicetest::kCustomer;
  state_.recordSet->storedFind = current;
  AddStoredFindRef(current);
  ExprList* keys = Keys({kName});
  WORD kind = kFindSpecialDuplicates;
  EXPECT_EQ(RunFindSpecial(FALSE, TRUE, &kind, &keys), 0);
  ASSERT_EQ(g_plans.size(), 1u);
  const WORD n = g_plans[0].storedFind;
  EXPECT_NE(n, current);
  ASSERT_NE(n, 0);
  EXPECT_NE(doc_->finds[n - 1].conditions, nullptr);
  EXPECT_EQ(g_plans[0].keys, std::vector<DWORD>{kName});
  // The find the view showed is left as it was.
  EXPECT_EQ(doc_->finds[current - 1].specialKind, 0);
  EXPECT_EQ(doc_->finds[current - 1].specialKeys, nullptr);
  EXPRDELS(keys);
}

// The real plan and pass over ORDERS, whose customer numbers are 10 (120 orders) and 30 (three).
TEST_F(FindSpecialCommand, TheFindRunsThePassOverTheViewsRecords) {
  SetRunFindPlanProc(previousRunner_);
  state_.mainTable = slicetest::kOrders;
  struct Case {
    WORD kind;
    DWORD found;
  };
  const Case cases[] = {
      {kFindSpecialDuplicates, slicetest::kOrderRecords},
      {kFindSpecialDuplicatesButFirst, slicetest::kOrderRecords - 2},
      {kFindSpecialDistinct, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    ExprList* keys = Keys({kOrderCustNo});
    WORD kind = c.kind;
    ASSERT_EQ(RunFindSpecial(FALSE, TRUE, &kind, &keys), 0);
    ASSERT_NE(state_.recordSet, nullptr);
    EXPECT_EQ(GetRecordSetEntry(state_.recordSet, slicetest::kOrders)->items, c.found);
    EXPRDELS(keys);
  }
  // Order numbers are unique: nothing is a duplicate, and a macro is not asked whether to find again.
  ExprList* keys = Keys({MakeFieldId(slicetest::kOrders, 1)});
  WORD kind = kFindSpecialDuplicates;
  RecordSet* before = state_.recordSet;
  EXPECT_EQ(RunFindSpecial(FALSE, TRUE, &kind, &keys), kFindSortNoRecords);
  EXPECT_EQ(state_.recordSet, before);
  EXPECT_TRUE(GetShownMessageIds().empty());
  EXPRDELS(keys);
}

}  // namespace
