// Find plans over CUSTOMER (the view's main table), ORDERS joined below it and ITEMS below ORDERS:
// which steps a request gives, on which tables, with which keys and conditions; a find needing more
// condition groups than a plan holds is refused; the field text of a request's conditions.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "datamgr/documents/viewrecord.h"
#include "datamgr/finds/findplans.h"
#include "findsort_fixture.h"

namespace {

using namespace findsorttest;

// A calculated field "on a panel" of the view, for the summary fields of a find's field list.
class PanelParts : public CustomerParts {
 public:
  BOOL FindFieldPanelInView(DWORD fieldId) override { return FieldTable(fieldId) == kCalcTableId; }
};

struct StepShape {
  WORD result;
  WORD scan;
  bool conditions;
  WORD keys;  // key entries
  bool operator==(const StepShape&) const = default;
};

std::ostream& operator<<(std::ostream& out, const StepShape& s) {
  return out << "(" << s.result << ", " << s.scan << ", " << (s.conditions ? "set" : "none") << ", " << s.keys
             << " keys)";
}

class FindPlans : public FindSortTables {
 protected:
  void SetUp() override {
    FindSortTables::SetUp();
    SetDocumentParts(&panelParts_);
    rootLayout_.tableId = kCustomer;
    itemsLayout_.tableId = kItems;
    itemsLayout_.parent = &rootLayout_;
    view_.mainLayout = &rootLayout_;
    state_.viewRecord = &view_;
  }
  void TearDown() override {
    state_.viewRecord = nullptr;
    FindSortTables::TearDown();
  }

  // ITEMS shown in a repeating panel of the view.
  void ShowItemsInPanel() {
    children_[0] = &itemsLayout_;
    rootLayout_.childCount = 1;
    rootLayout_.children = children_;
  }

  // A stored find of conditions "= 1" on the fields, its field list list.
  WORD StoredFindOn(const std::vector<DWORD>& fields, const std::vector<DWORD>& list) {
    std::vector<NumberCondition> conditions;
    conditions.reserve(fields.size());
    for (DWORD f : fields) conditions.push_back({f, kConditionEqual, 1});
    return StoredFindOf(conditions, list);
  }

  static std::vector<StepShape> Shapes(const FindPlanStep* plan) {
    std::vector<StepShape> out;
    for (const FindPlanStep* s = plan; s; s = s->next)
      out.push_back({s->resultTable, s->scanTable, s->conditions != nullptr,
                     static_cast<WORD>(s->keys ? s->keys->count : 0)});
    return out;
  }

  // The fields (table, number) of a step's conditions in order.
  static std::vector<DWORD> ConditionFields(const FindPlanStep* step) {
    std::vector<DWORD> out;
    LockedConditionSet s(step->conditions);
    for (WORD i = 0; s.get() && i < ConditionCount(s.get()); ++i) {
      const FindCondition* c = ConditionAt(s.get(), i);
      out.push_back(MakeFieldId(c->tableId, static_cast<WORD>(c->fieldIndex + 1)));
    }
    return out;
  }

  PanelParts panelParts_;
  ViewRecord view_{};
  BandLayout rootLayout_{};
  BandLayout itemsLayout_{};
  BandLayout* children_[1] = {};
};

const DWORD kCustNo = MakeFieldId(kCustomer, 1);
const DWORD kName = MakeFieldId(kCustomer, 2);
const DWORD kOrdNo = MakeFieldId(kOrders, 1);
const DWORD kItem = MakeFieldId(kItems, 2);

TEST_F(FindPlans, SortKeysLandOnTheTablesThatOrderTheirRows) {
  struct Case {
    const char* name;
    std::vector<DWORD> keys;
    bool itemsInPanel;
    std::vector<StepShape> steps;
    std::vector<WORD> requestKeys;  // the keys the request ends with, by count
  };
  const std::vector<Case> cases = {
      {"a key on the main table", {kName}, false, {{kCustomer, kCustomer, false, 1}}, {1}},
      // A joined table's field orders the main table's records.
      {"a key on a joined table", {kOrdNo}, false, {{kCustomer, kCustomer, false, 1}}, {1}},
      {"a key two joins down", {kItem}, false, {{kCustomer, kCustomer, false, 1}}, {1}},
      {"main and joined keys in one list", {kOrdNo, kName}, false, {{kCustomer, kCustomer, false, 2}}, {2}},
      // A repeating panel's table sorts its own rows within each record.
      {"a key on a panel's table",
       {kItem},
       true,
       {{kCustomer, kCustomer, false, 0}, {kItems, kItems, false, 1}},
       {1}},
      {"main and panel keys",
       {kName, kItem, kCustNo},
       true,
       {{kCustomer, kCustomer, false, 2}, {kItems, kItems, false, 1}},
       {3}},
      // ORDERS sits between the panel's table and the main table but is no panel's: it sorts the main table.
      {"a key above a panel's table", {kOrdNo}, true, {{kCustomer, kCustomer, false, 1}}, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rootLayout_.childCount = 0;
    if (c.itemsInPanel) ShowItemsInPanel();
    ExprList* keys = Keys(c.keys);
    BOOL keep = FALSE;
    int status = -1;
    FindPlanStep* plan = BuildFindPlan(0, &keys, &keep, &status);
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(Shapes(plan), c.steps);
    EXPECT_EQ(plan->storedFind, 0);
    EXPECT_EQ(keys->count, c.requestKeys[0]);
    for (const FindPlanStep* s = plan; s; s = s->next) {
      EXPECT_EQ(s->keyLength, s->keys ? EXPRSIZES(s->keys) : 0);
      EXPECT_EQ(s->rowBuffer, s->keyBuffer + s->keyLength + 1);
      EXPECT_EQ(s->entryCount, 3);
    }
    FreeFindPlan(plan);
    EXPRDELS(keys);
  }
}

TEST_F(FindPlans, NothingToDoGivesNoPlan) {
  BOOL keep = TRUE;
  int status = -1;
  ExprList* keys = nullptr;
  EXPECT_EQ(BuildFindPlan(0, &keys, &keep, &status), nullptr);
  EXPECT_EQ(status, kPlanNothingToDo);
  // Nothing to keep: the view has no marks, no panel context and no Find Special set.
  EXPECT_EQ(keep, FALSE);
}

TEST_F(FindPlans, ConditionsScanTheDeepestTableTheyUse) {
  struct Case {
    const char* name;
    std::vector<DWORD> fields;
    WORD scan;
  };
  const std::vector<Case> cases = {
      {"on the main table", {kCustNo}, kCustomer},
      {"on a joined table", {kOrdNo}, kOrders},
      {"on two tables of one path", {kCustNo, kOrdNo, kItem}, kItems},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const WORD n = StoredFindOn(c.fields, c.fields);
    BOOL keep = FALSE;
    int status = -1;
    ExprList* keys = Keys({kName});
    FindPlanStep* plan = BuildFindPlan(n, &keys, &keep, &status);
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(Shapes(plan), (std::vector<StepShape>{{kCustomer, c.scan, true, 1}}));
    EXPECT_EQ(plan->storedFind, n);
    EXPECT_EQ(ConditionFields(plan), c.fields);
    FreeFindPlan(plan);
    EXPRDELS(keys);
  }
}

TEST_F(FindPlans, AFindSpecialRunsFirstUnlessItsRowsAreKept) {
  // The Find Special's key fields, a copy in the stored find.
  ExprList* special = Keys({kCustNo});
  const WORD n = StoredFindOn({kOrdNo}, {kOrdNo});
  StoredFind& find = doc_->finds[n - 1];
  find.specialKind = 2;
  find.specialKeys = special->handle;
  int marks = 0;
  state_.markedRows = &marks;
  struct Case {
    const char* name;
    BOOL keep;
    std::vector<StepShape> steps;
    WORD specialKind;
  };
  const std::vector<Case> cases = {
      // The Find Special on the find's records, then the sort.
      {"found again", FALSE, {{kCustomer, kCustomer, true, 1}, {kCustomer, kOrders, false, 1}}, 2},
      // Re-sorting its result sorts the rows found.
      {"rows kept", TRUE, {{kCustomer, kOrders, true, 1}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExprList* keys = Keys({kName});
    BOOL keep = c.keep;
    int status = -1;
    FindPlanStep* plan = BuildFindPlan(n, &keys, &keep, &status);
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(Shapes(plan), c.steps);
    EXPECT_EQ(plan->specialKind, c.specialKind);
    EXPECT_EQ(plan->rowMarks, c.specialKind ? &marks : nullptr);
    EXPECT_EQ(keep, c.keep);
    if (c.specialKind) {
      EXPECT_NE(plan->keys, special);
    }
    FreeFindPlan(plan);
    EXPRDELS(keys);
  }
  state_.markedRows = nullptr;
  find.specialKeys = nullptr;
  EXPRDELS(special);
}

TEST_F(FindPlans, ConditionsAfterASummaryFieldFormASecondGroup) {
  // The field list: a condition field, a summary field, then another condition field. The second
  // group holds every condition up to its own summary field, so it tests both.
  const DWORD summary = MakeFieldId(kCalcTableId, 1);
  const WORD n = StoredFindOn({kCustNo, kOrdNo}, {kCustNo, summary, kOrdNo});
  ExprList* viewFields = Keys({kName});
  static ExprList* handed = nullptr;
  handed = viewFields;
  const FindPlanViewProcs procs{[](DWORD, const SummarySortKey** key) -> SHORT {
                                  *key = nullptr;
                                  return 0;
                                },
                                []() -> ExprList* {
                                  ExprList* list = handed;
                                  handed = nullptr;
                                  return list;
                                }};
  const FindPlanViewProcs* previous = SetFindPlanViewProcs(&procs);
  BOOL keep = FALSE;
  int status = -1;
  ExprList* keys = nullptr;
  FindPlanStep* plan = BuildFindPlan(n, &keys, &keep, &status);
  SetFindPlanViewProcs(previous);
  ASSERT_NE(plan, nullptr);
  // Without a sort the view's fields order the rows the second group tests.
  EXPECT_EQ(keys, viewFields);
  EXPECT_EQ(Shapes(plan),
            (std::vector<StepShape>{{kCustomer, kCustomer, true, 1}, {kCustomer, kCustomer, true, 0}}));
  EXPECT_EQ(ConditionFields(plan), (std::vector<DWORD>{kCustNo}));
  EXPECT_EQ(ConditionFields(plan->next), (std::vector<DWORD>{kCustNo, kOrdNo}));
  FreeFindPlan(plan);
  EXPRDELS(keys);
}

TEST_F(FindPlans, AFindNeedingMoreGroupsThanAPlanHoldsIsRefused) {
  for (WORD summaries : {WORD{19}, WORD{20}}) {
    SCOPED_TRACE(summaries);
    std::vector<DWORD> list;
    for (WORD i = 1; i <= summaries; ++i) list.push_back(MakeFieldId(kCalcTableId, i));
    list.push_back(kOrdNo);
    const WORD n = StoredFindOn({kOrdNo}, list);
    BOOL keep = FALSE;
    int status = -1;
    ExprList* keys = Keys({kName});
    FindPlanStep* plan = BuildFindPlan(n, &keys, &keep, &status);
    if (summaries == 19) {
      // Group 19 is the last a plan holds: the condition is kept in a step of its own.
      ASSERT_NE(plan, nullptr);
      int withConditions = 0;
      for (const FindPlanStep* s = plan; s; s = s->next) withConditions += s->conditions ? 1 : 0;
      EXPECT_EQ(withConditions, 1);
      EXPECT_EQ(ConditionFields(plan->next), (std::vector<DWORD>{kOrdNo}));
    } else {
      // Leaving the condition out would find every record.
      EXPECT_EQ(plan, nullptr);
      EXPECT_EQ(status, kTooManyFindGroups);
    }
    FreeFindPlan(plan);
    EXPRDELS(keys);
  }
}

TEST_F(FindPlans, SummaryKeysBeyondTheLastSlotAreRefused) {
  // Each summary key gets a level of its own; 20 fit, the 21st has none left.
  const FindPlanViewProcs procs{
      [](DWORD fieldId, const SummarySortKey** key) -> SHORT {
        *key = reinterpret_cast<const SummarySortKey*>(std::uintptr_t{FieldNumber(fieldId)});
        return 1;
      },
      []() -> ExprList* { return nullptr; }};
  const FindPlanViewProcs* previous = SetFindPlanViewProcs(&procs);
  for (WORD count : {WORD{20}, WORD{21}}) {
    SCOPED_TRACE(count);
    // Keys on the summary field are compiled from a plain field's code and re-pointed at the
    // calculated table through the plan's hook, which only looks at the field id.
    ExprList* keys = nullptr;
    ASSERT_EQ(EXPRCREATES(&keys), 0);
    for (WORD i = 1; i <= count; ++i) {
      ASSERT_EQ(AppendFieldKey(doc_, &keys, kName, kDocumentReferences, 1), 0);
    }
    static WORD next = 0;
    next = 0;
    EXPRFINDFLDS(
        keys,
        [](BYTE* reference, ExprContext) -> SHORT {
          const DWORD id = MakeFieldId(kCalcTableId, ++next);
          std::memcpy(reference + 1, &id, 4);
          return 0;
        },
        0);
    // The calculated fields need formulas that summarise.
    FieldDescriptor fields[21] = {};
    FormulaRecordHead formula{};
    formula.flags = kFormulaSummaries;
    for (FieldDescriptor& f : fields) f.formula = &formula;
    TableDescriptor* calc = doc_->calcTable;
    FieldDescriptor* savedFields = calc->fields;
    const WORD savedCount = calc->fieldCount;
    calc->fields = fields;
    calc->fieldCount = 21;
    BOOL keep = FALSE;
    int status = -1;
    FindPlanStep* plan = BuildFindPlan(0, &keys, &keep, &status);
    calc->fields = savedFields;
    calc->fieldCount = savedCount;
    if (count == 20) {
      ASSERT_NE(plan, nullptr);
      int levels = 0;
      for (const FindPlanStep* s = plan->next; s; s = s->next) {
        ++levels;
        EXPECT_EQ(s->groupFlags & kStepSummaryLevel, kStepSummaryLevel);
        // The group ordinal leads each level's keys.
        ASSERT_EQ(s->keys->count, 2);
        DWORD lead = 0;
        WORD ascending = 0;
        ASSERT_EQ(GETSORTFIELD(s->keys, &lead, &ascending, 0), 0);
        EXPECT_EQ(lead, kGroupOrdinalField);
      }
      EXPECT_EQ(levels, 20);
    } else {
      EXPECT_EQ(plan, nullptr);
      EXPECT_EQ(status, kTooManyFindGroups);
    }
    FreeFindPlan(plan);
    EXPRDELS(keys);
  }
  SetFindPlanViewProcs(previous);
}

TEST_F(FindPlans, FieldTextJoinsAConditionsLinks) {
  const WORD n = StoredFindOn({kOrdNo, kOrdNo, kOrdNo}, {kOrdNo});
  HGLOBAL set = doc_->finds[n - 1].conditions;
  {
    LockedConditionSet s(set);
    ConditionAt(s.get(), 0)->link = kLinkAnd;
    ConditionAt(s.get(), 1)->link = kLinkOr;
    ConditionAt(s.get(), 1)->type = kConditionAtLeast;
  }
  LPSTR text = nullptr;
  ASSERT_EQ(FindRequestFieldText(set, 0, 1, kOrders, &text), 0);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::string(text), "1 & >= 1, 1");
  FreeSubmem(text);
  // Another field, another request, another table: nothing.
  for (auto [column, field, table] :
       {std::tuple{WORD{0}, WORD{2}, kOrders}, std::tuple{WORD{1}, WORD{1}, kOrders},
        std::tuple{WORD{0}, WORD{1}, kCustomer}}) {
    text = reinterpret_cast<LPSTR>(1);
    EXPECT_EQ(FindRequestFieldText(set, column, field, table, &text), 0);
    EXPECT_EQ(text, nullptr);
  }
}

TEST_F(FindPlans, ChangedMarksAreClearedOnEveryTable) {
  doc_->tables[0].fields[0].marks = kMarkValueChanged | 0x1000;
  doc_->tables[2].fields[1].marks = kMarkValueChanged;
  ClearFieldChangeMarks();
  EXPECT_EQ(doc_->tables[0].fields[0].marks, 0x1000);
  EXPECT_EQ(doc_->tables[2].fields[1].marks, 0);
}

}  // namespace
