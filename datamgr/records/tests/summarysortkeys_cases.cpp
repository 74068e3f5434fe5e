// The summary sort keys' structures on CUSTOMER with ORDERS and ITEMS joined below: band break kinds,
// the order of break definitions (outer and inner, both ways), the join tree's numbering, one key for
// two bands breaking on one field, slot sizes rounded to powers of two, and the check of the view's
// sort against the break fields with its question.
#include <gtest/gtest.h>

#include <vector>

#include "datamgr/fields/tests/formulastest.h"
#include "datamgr/records/sortkeys.h"
#include "datamgr/records/summaryslots.h"
#include "datamgr/records/tests/joinedslices_fixture.h"
#include "utils/message.h"

using namespace slicetest;

namespace {

std::vector<std::pair<const BandLayout*, LayoutBand>>* g_bands = nullptr;

int WalkBands(const BandLayout*, LayoutBandProc proc, void* data, LPARAM argument) {
  for (auto& [layout, band] : *g_bands)
    if (!proc(layout, &band, data, argument)) return 0;
  return 1;
}
const SummaryViewHooks kHooks{&WalkBands, nullptr, nullptr, nullptr, nullptr, nullptr};

class SummaryKeys : public JoinedTables {
 protected:
  void SetUp() override {
    JoinedTables::SetUp();
    ASSERT_NE(formulatest::StartFormulaLibrary(), nullptr);
    Open();
    if (HasFatalFailure()) return;
    g_bands = &bands_;
    previous_ = SetSummaryViewHooks(&kHooks);
    customers_.tableId = kCustomer;
    orders_.tableId = kOrders;
    view_.mainLayout = &customers_;
    state_.viewRecord = &view_;
    summaries_ = static_cast<ViewSummaries*>(AllocGlobalBlock(sizeof(ViewSummaries)));
    ASSERT_NE(summaries_, nullptr);
    state_.summaries = summaries_;
    ASSERT_EQ(AppendSummarySortKey(), 0);
    ResetShownMessages();
  }
  void TearDown() override {
    FreeViewSummaries();
    SetSummaryViewHooks(previous_);
    g_bands = nullptr;
    JoinedTables::TearDown();
  }

  void Band(const BandLayout* layout, WORD flags, DWORD key, bool trailing = false) {
    static BYTE leading[8] = {};
    static BYTE trailingPart[8] = {0, 0, 0, 0, 0, 0, kBandTrailingBit, 0};
    bands_.push_back({layout, LayoutBand{0, flags, key, trailing ? trailingPart : leading}});
  }
  // Gives the field its ordering number.
  void Number(DWORD field, DWORD number) { GetFieldDescriptor(doc_, field)->linkedField = number; }

  BandLayout customers_{};
  BandLayout orders_{};
  ViewRecord view_{};
  ViewSummaries* summaries_ = nullptr;
  std::vector<std::pair<const BandLayout*, LayoutBand>> bands_;
  const SummaryViewHooks* previous_ = nullptr;
};

TEST_F(SummaryKeys, BandFlagsGiveTheBreakKind) {
  const struct {
    WORD flags;
    WORD kind;
  } cases[] = {{2, kBreakOnField},
               {4, kBreakOnEachRecord},
               {1, kBreakOnBandValue},
               {0, 0},
               {3, 0},
               {6, 0},
               {0x0A, kBreakOnField},
               {0x07, 0}};
  for (const auto& c : cases) EXPECT_EQ(BandBreakKind(c.flags), c.kind) << c.flags;
}

TEST_F(SummaryKeys, BreakDefinitionsOrderOuterFirst) {
  const DWORD custNo = MakeFieldId(kCustomer, 1);
  const DWORD name = MakeFieldId(kCustomer, 2);
  const DWORD ordNo = MakeFieldId(kOrders, 1);
  Number(custNo, 1);
  Number(name, 2);
  Number(ordNo, 3);
  struct Definition {
    const BandLayout* layout;
    WORD kind;
    DWORD key;
  };
  const Definition byCustNo{&customers_, kBreakOnField, custNo};
  const Definition byName{&customers_, kBreakOnField, name};
  const Definition everyThree{&customers_, kBreakOnBandValue, 3};
  const Definition everyFive{&customers_, kBreakOnBandValue, 5};
  const Definition perCustomerTable{&customers_, kBreakOnEachRecord, kCustomer};
  const Definition perOtherTable{&customers_, kBreakOnEachRecord, kOrders};
  const Definition byOrder{&orders_, kBreakOnField, ordNo};
  const Definition allRecords{nullptr, kBreakOnEachRecord, 0};
  const struct {
    const char* what;
    Definition a;
    Definition b;
    int outer;  // a's order against b: 1 a is outer
  } cases[] = {
      {"lower field number first", byCustNo, byName, 1},
      {"same field", byCustNo, byCustNo, 0},
      {"field outside a band value", byCustNo, everyThree, 1},
      {"table break outside a field", perCustomerTable, byCustNo, 1},
      {"higher band value outer", everyFive, everyThree, 1},
      {"the node's own table inner", perOtherTable, perCustomerTable, 1},
      {"nearer the main table outer", byCustNo, byOrder, 1},
      {"no table outermost", allRecords, byOrder, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CompareBreakDefinitions(c.a.layout, c.a.kind, c.a.key, c.b.layout, c.b.kind, c.b.key), c.outer);
    EXPECT_EQ(CompareBreakDefinitions(c.b.layout, c.b.kind, c.b.key, c.a.layout, c.a.kind, c.a.key),
              -c.outer);
  }
}

TEST_F(SummaryKeys, TheJoinTreeIsNumberedInPreorderFromTheMainTable) {
  EXPECT_EQ(NumberJoinTree(kCustomer, 0), 3);
  EXPECT_EQ(GetJoinTreeOrder(kCustomer), 1);
  EXPECT_EQ(GetJoinTreeOrder(kOrders), 2);
  EXPECT_EQ(GetJoinTreeOrder(kItems), 3);
  state_.mainTable = kOrders;
  EXPECT_EQ(NumberJoinTree(kOrders, 0), 3);
  EXPECT_EQ(GetJoinTreeOrder(kOrders), 1);
  // Below ORDERS: CUSTOMER (table 1) before ITEMS (table 3).
  EXPECT_EQ(GetJoinTreeOrder(kCustomer), 2);
  EXPECT_EQ(GetJoinTreeOrder(kItems), 3);
}

TEST_F(SummaryKeys, TwoBandsOnOneFieldShareAKeyWithBothFlags) {
  const DWORD custNo = MakeFieldId(kCustomer, 1);
  Band(&customers_, 2, custNo);
  Band(&customers_, 2, custNo, true);
  Band(&customers_, 2, MakeFieldId(kCustomer, 2));
  Band(&customers_, 0, custNo);  // no break
  ASSERT_EQ(WalkLayoutBands(&customers_, &CollectBandKey, nullptr, 0), 1);
  ASSERT_EQ(summaries_->keyCount, 3);
  const SummarySortKey* key = GetSummarySortKey(1);
  EXPECT_EQ(key->kind, kBreakOnField);
  EXPECT_EQ(key->breakKey, custNo);
  EXPECT_EQ(key->flags, kKeyLeadingBand | kKeyTrailingBand);
  EXPECT_EQ(key->table, kCustomer);
  EXPECT_EQ(FindSummarySortKeyForBand(&customers_, &bands_[1].second), 1);
  EXPECT_EQ(GetSummarySortKey(2)->flags, kKeyLeadingBand);
}

TEST_F(SummaryKeys, SlotsAreRoundedUpToPowersOfTwo) {
  const struct {
    WORD needed;
    WORD slot;
  } cases[] = {{13, 16}, {16, 16}, {17, 32}, {0, 1}, {1, 1}, {100, 128}};
  std::vector<SummaryGroup*> groups;
  for (const auto& c : cases) {
    const WORD index = AppendSummarySortKey();
    ASSERT_NE(index, 0);
    SummaryGroup* g = NewSummaryGroup(index, 0, 0);
    ASSERT_NE(g, nullptr);
    g->slotSize = c.needed;
    g->next = summaries_->groups;
    summaries_->groups = g;
    groups.push_back(g);
  }
  ASSERT_EQ(AllocSummaryGroupBlocks(), 1);
  for (size_t i = 0; i < groups.size(); ++i) {
    EXPECT_EQ(groups[i]->slotSize, cases[i].slot) << cases[i].needed;
    EXPECT_EQ(groups[i]->currentOffset, cases[i].slot);
    EXPECT_EQ(groups[i]->storeSize, 3u * cases[i].slot);
  }
}

class SortCheck : public SummaryKeys {
 protected:
  void SetUp() override {
    SummaryKeys::SetUp();
    if (HasFatalFailure()) return;
    state_.recordSet = CreateRecordSet(0);
    ASSERT_NE(state_.recordSet, nullptr);
    Band(&customers_, 2, MakeFieldId(kCustomer, 1));
  }
  void Sort(std::vector<DWORD> fields) {
    ExprList* list = nullptr;
    ASSERT_EQ(EXPRCREATES(&list), 0);
    for (DWORD f : fields) ASSERT_EQ(AppendFieldKey(doc_, &list, f, kDocumentReferences, 1), 0);
    state_.recordSet->sortKeys = list;
  }
};

TEST_F(SortCheck, ASortStartingWithTheBreakFieldAsksNothing) {
  Sort({MakeFieldId(kCustomer, 1), MakeFieldId(kCustomer, 2)});
  CollectViewSummaryKeys();
  EXPECT_EQ(GetShownMessageCount(), 0);
  EXPECT_NE(state_.recordSet->sortKeys, nullptr);
  EXPECT_EQ(state_.flagWord & kViewKeepSort, 0);
}

TEST_F(SortCheck, ASortSplittingTheBreakFieldAsksAndNoKeepsIt) {
  const struct {
    std::vector<DWORD> sort;
    int answer;
    bool kept;
  } cases[] = {
      {{MakeFieldId(kCustomer, 2)}, kAnswerNo, true},
      {{MakeFieldId(kCustomer, 2)}, kAnswerYes, false},
      // Sorted by the break field, but only within another field's values.
      {{MakeFieldId(kCustomer, 2), MakeFieldId(kCustomer, 1)}, kAnswerNo, true},
  };
  for (const auto& c : cases) {
    ResetShownMessages();
    state_.flagWord = 0;
    if (state_.recordSet->sortKeys) EXPRDELS(state_.recordSet->sortKeys);
    Sort(c.sort);
    ShowMessageAnswer(c.answer);
    CollectViewSummaryKeys();
    ASSERT_EQ(GetShownMessageCount(), 1);
    EXPECT_EQ(GetShownMessageId(0), 55593u);
    EXPECT_STREQ(GetShownMessageText(0),
                 "Values in the field \"CUSTOMER.CUSTNO\" are not grouped together.  Resort so they are?");
    EXPECT_EQ(state_.recordSet->sortKeys != nullptr, c.kept);
    EXPECT_EQ((state_.flagWord & kViewKeepSort) != 0, c.kept);
  }
}

TEST_F(SortCheck, AViewAskingNoQuestionsResortsAtOnce) {
  Sort({MakeFieldId(kCustomer, 2)});
  state_.flagWord = kViewAskNoQuestions;
  CollectViewSummaryKeys();
  EXPECT_EQ(GetShownMessageCount(), 0);
  EXPECT_EQ(state_.recordSet->sortKeys, nullptr);
  // Without a sort the break fields are numbered in layout order.
  EXPECT_EQ(GetFieldDescriptor(doc_, MakeFieldId(kCustomer, 1))->linkedField, 1u);
}

}  // namespace
