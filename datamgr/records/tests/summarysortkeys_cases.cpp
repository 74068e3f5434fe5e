// The summary sort keys' structures on CUSTOMER with ORDERS and ITEMS joined below: band break kinds,
// the order of break definitions (outer and inner, both ways), the join tree's numbering, one key for
// two bands breaking on one field, slot sizes rounded to powers of two, and the check of the view's
// sort against the break fields with its question.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "datamgr/fields/tests/formulastest.h"
#include "datamgr/records/sortkeys.h"
#include "datamgr/records/summarygroups.h"
#include "datamgr/records/summaryslots.h"
#include "datamgr/records/summaryvalues.h"
#include "datamgr/records/tests/joinedslices_fixture.h"
#include "utils/message.h"

using namespace slicetest;

namespace {

// The walk hook is a plain function with no fixture argument, so the running test's bands reach it
// through this pointer. SetUp points it at the fixture's vector and TearDown clears it; WalkBands
// dereferences it unchecked, so layouts may be walked only between the two.
std::vector<std::pair<const BandLayout*, LayoutBand>>* g_bands = nullptr;

// Ignores the layout asked for and visits the bands in the order they were added, each with its
// own layout. A callback that returns 0 ends the walk with 0; a full walk, or one over an empty
// list, gives 1.
int WalkBands(const BandLayout*, LayoutBandProc proc, void* data, LPARAM argument) {
  for (auto& [layout, band] : *g_bands)
    if (!proc(layout, &band, data, argument)) return 0;
  return 1;
}
// Only the band walk is supplied; the other five hooks stay null. The fixture installs this object
// by address, so it has static lifetime.
const SummaryViewHooks kHooks{&WalkBands, nullptr, nullptr, nullptr, nullptr, nullptr};

// Gives the joined tables a view with two layouts and an empty summary block, and feeds the code
// under test from bands_ instead of real layouts. Tests add bands first and then collect or build
// keys from them.
class SummaryKeys : public JoinedTables {
 protected:
  void SetUp() override {
    JoinedTables::SetUp();
    ASSERT_NE(formulatest::StartFormulaLibrary(), nullptr);
    Open();
    // A fatal assertion inside Open returns from Open alone, so the failure has to be looked for
    // here before the setup goes on.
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
    // Takes entry 0, so the keys a test adds start at index 1. Later appends can then treat a
    // returned 0 as failure, and keyCount is one more than the number of real keys.
    ASSERT_EQ(AppendSummarySortKey(), 0);
    ResetShownMessages();
  }
  void TearDown() override {
    // The summaries go first, while the view state and tables they were built on are still set up.
    // The hooks and g_bands must not stay behind either: bands_ dies with the fixture.
    FreeViewSummaries();
    SetSummaryViewHooks(previous_);
    g_bands = nullptr;
    JoinedTables::TearDown();
  }

  // A LayoutBand keeps just a pointer to its 8-byte part, hence the static arrays: they must
  // outlive this call. The two parts differ in byte 6 alone, where the trailing bit is set.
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
  // Exactly one of the three low bits must be set to give a kind. 3 (1+2), 6 (2+4) and 7 set
  // several and give 0, while 0x0A is 8+2: the bit 8 is ignored and 2 still means a field break.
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
  // The ordering numbers, not the field ids, are what rank two field breaks on one layout: 1 for
  // the customer number puts it outside the name with 2.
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
  // Band values rank the opposite way to field numbers: the larger one is outer, so 5 encloses 3.
  const Definition everyThree{&customers_, kBreakOnBandValue, 3};
  const Definition everyFive{&customers_, kBreakOnBandValue, 5};
  // Both record breaks sit on the CUSTOMER layout and differ in the table used as key. The one
  // keyed by the layout's own table is the inner of the two.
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
    // Swapping the sides must negate the answer, or a sort of the definitions would depend on the
    // order they came in. Equal definitions give 0 both ways.
    EXPECT_EQ(CompareBreakDefinitions(c.b.layout, c.b.kind, c.b.key, c.a.layout, c.a.kind, c.a.key),
              -c.outer);
  }
}

TEST_F(SummaryKeys, TheJoinTreeIsNumberedInPreorderFromTheMainTable) {
  // Counting starts from the 0 passed in, so the root gets 1, and the result is the last number
  // given out: 3 for three tables.
  EXPECT_EQ(NumberJoinTree(kCustomer, 0), 3);
  EXPECT_EQ(GetJoinTreeOrder(kCustomer), 1);
  EXPECT_EQ(GetJoinTreeOrder(kOrders), 2);
  EXPECT_EQ(GetJoinTreeOrder(kItems), 3);
  state_.mainTable = kOrders;
  // Numbering again from another root replaces the old numbers: ORDERS goes from 2 to 1 and
  // CUSTOMER, now reached from below, from 1 to 2.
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
  // Entry 0 from SetUp plus two real keys. The second band merges into the first one's key, and
  // the fourth, with no break flag, adds nothing yet does not stop the walk.
  ASSERT_EQ(summaries_->keyCount, 3);
  const SummarySortKey* key = GetSummarySortKey(1);
  EXPECT_EQ(key->kind, kBreakOnField);
  EXPECT_EQ(key->breakKey, custNo);
  EXPECT_EQ(key->flags, kKeyLeadingBand | kKeyTrailingBand);
  EXPECT_EQ(key->table, kCustomer);
  // The trailing band made no key of its own, so looking it up must lead to the key the leading
  // band created.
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
    // slotSize goes in as the bytes needed and is replaced by the rounded size when the blocks are
    // allocated.
    g->slotSize = c.needed;
    // Each group is pushed on the front, so the chain runs in reverse; the vector keeps the order
    // of the cases for the checks below.
    g->next = summaries_->groups;
    summaries_->groups = g;
    groups.push_back(g);
  }
  ASSERT_EQ(AllocSummaryGroupBlocks(), 1);
  for (size_t i = 0; i < groups.size(); ++i) {
    EXPECT_EQ(groups[i]->slotSize, cases[i].slot) << cases[i].needed;
    EXPECT_EQ(groups[i]->currentOffset, cases[i].slot);
    // The store holds three slots and the current one starts after the first. For 13 bytes needed:
    // slot 16, current offset 16, store 48.
    EXPECT_EQ(groups[i]->storeSize, 3u * cases[i].slot);
  }
}

// Adds a record set and one band breaking on the customer number, so that a sort can agree or
// clash with a single break field.
class SortCheck : public SummaryKeys {
 protected:
  void SetUp() override {
    SummaryKeys::SetUp();
    if (HasFatalFailure()) return;
    state_.recordSet = CreateRecordSet(0);
    ASSERT_NE(state_.recordSet, nullptr);
    Band(&customers_, 2, MakeFieldId(kCustomer, 1));
  }
  // Replaces the sort list pointer without freeing the list it held; a caller sorting twice must
  // delete the old one first.
  void Sort(const std::vector<DWORD>& fields) {
    ExprList* list = nullptr;
    ASSERT_EQ(EXPRCREATES(&list), 0);
    for (DWORD f : fields) ASSERT_EQ(AppendFieldKey(doc_, &list, f, kDocumentReferences, 1), 0);
    state_.recordSet->sortKeys = list;
  }
};

// With the customer number as first sort key, equal numbers are already adjacent, and the name
// after it only orders rows within a group.
TEST_F(SortCheck, ASortStartingWithTheBreakFieldAsksNothing) {
  Sort({MakeFieldId(kCustomer, 1), MakeFieldId(kCustomer, 2)});
  CollectViewSummaryKeys();
  EXPECT_EQ(GetShownMessageCount(), 0);
  EXPECT_NE(state_.recordSet->sortKeys, nullptr);
  EXPECT_EQ(state_.flagWord & kViewKeepSort, 0);
}

TEST_F(SortCheck, ASortSplittingTheBreakFieldAsksAndNoKeepsIt) {
  // No keeps the sort and records that in kViewKeepSort; Yes drops the sort list and leaves the
  // flag clear.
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
    // A No in the previous round leaves both the flag and the list behind, so both are cleared.
    // After a Yes the list is already null, hence the test before deleting.
    state_.flagWord = 0;
    if (state_.recordSet->sortKeys) EXPRDELS(state_.recordSet->sortKeys);
    Sort(c.sort);
    // The answer has to be set up before collecting, because the question is asked and answered
    // inside that call.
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

// The flag acts as a Yes given in advance: the clashing sort is dropped with no message shown.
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

namespace {

// A value list as the group stores keep one: the count, the entries, then the slots they locate.
std::vector<BYTE> NumberList(const std::vector<double>& values) {
  // A slot is a flag byte and an 8-byte double. Three values take 4 + 12 + 27 = 43 bytes, with the
  // slots at 16, 25 and 34.
  std::vector<BYTE> list(4 + 4 * values.size() + 9 * values.size());
  WriteLE32(list.data(), static_cast<DWORD>(values.size()));
  for (size_t i = 0; i < values.size(); ++i) {
    const DWORD at = static_cast<DWORD>(4 + 4 * values.size() + 9 * i);
    WriteLE32(list.data() + 4 + 4 * i, 0xABCD0000u | at);  // only the low word locates the slot
    // A NaN input stands for a blank. Its bits are still copied into the slot, so the flag byte is
    // what marks it.
    list[at] = std::isnan(values[i]) ? kSlotBlank : 0;
    std::memcpy(list.data() + at + 1, &values[i], 8);
  }
  return list;
}

// Two chained groups, one per table, whose key blocks both name both fields. Each block gets a
// value list just for the column of its own table, so reading the other column has to cross to the
// other group.
class SummaryValues : public SummaryKeys {
 protected:
  void SetUp() override {
    SummaryKeys::SetUp();
    if (HasFatalFailure()) return;
    const DWORD fields[] = {kCustNo, kOrdNo};
    for (WORD g = 0; g < 2; ++g) {
      const WORD index = AppendSummarySortKey();
      ASSERT_NE(index, 0);
      SummarySortKey* e = GetSummarySortKey(index);
      e->kind = kBreakOnEachRecord;
      e->table = g == 0 ? kCustomer : kOrders;
      e->groupKeys = BuildGroupKeyBlock(fields, 2);
      ASSERT_NE(e->groupKeys, nullptr);
      groups_[g] = NewSummaryGroup(index, 0, 0);
      ASSERT_NE(groups_[g], nullptr);
    }
    summaries_->groups = groups_[0];
    groups_[0]->next = groups_[1];
    // The key blocks point straight into these vectors, which must not be resized or reassigned
    // while the groups are in use.
    lists_[0] = NumberList({10, 20, std::nan("")});
    lists_[1] = NumberList({1001, 1002});
    // The order numbers are ORDERS' values: they come from the second group.
    Keys(0)->valueLists[0] = lists_[0].data();
    Keys(1)->valueLists[1] = lists_[1].data();
  }
  GroupKeyBlock* Keys(int g) { return GetSummarySortKey(groups_[g]->keyIndex)->groupKeys; }
  static constexpr DWORD kCustNo = MakeFieldId(kCustomer, 1);
  static constexpr DWORD kOrdNo = MakeFieldId(kOrders, 1);
  SummaryGroup* groups_[2] = {};
  std::vector<BYTE> lists_[2];
};

TEST_F(SummaryValues, AColumnsValueComesFromTheGroupOfItsFieldsTable) {
  EXPECT_EQ(FindSummaryGroupForField(groups_[0], kOrdNo), groups_[1]);
  EXPECT_EQ(FindSummaryGroupForField(groups_[0], kCustNo), groups_[0]);
  const struct {
    WORD column;
    DWORD row;
    const char* text;
  } cases[] = {{0, 0, "10"}, {0, 1, "20"}, {0, 2, ""}, {0, 3, ""}, {1, 1, "1002"}, {1, 2, ""}, {2, 0, ""}};
  for (const auto& c : cases) {
    // Starts non-empty, so an empty result proves that the function wrote the terminator.
    char text[16] = "x";
    FormatSummaryValue(text, sizeof text, groups_[0], c.column, c.row, 0);
    EXPECT_STREQ(text, c.text) << c.column << "/" << c.row;
  }
  char text[16] = "x";
  FormatSummaryValue(text, sizeof text, nullptr, 0, 0, 0);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(CountSummaryValues(groups_[0], 0), 3u);
  // Unlike the formatting above, counting does not cross to the other group: column 1 gives 1
  // here, not the 2 values held by the ORDERS group.
  EXPECT_EQ(CountSummaryValues(groups_[0], 1), 1u);  // that group has no list of its own
  EXPECT_EQ(CountSummaryValues(nullptr, 0), 1u);
}

TEST_F(SummaryValues, ACellBeyondAValueListGetsABlank) {
  // rows holds one row number per key column, and a field reads its own: {1, 0} gives customer
  // value 20, while {0, 5} is past the end for the order number. A field that is not a key, or no
  // field, is blank.
  const struct {
    DWORD field;
    DWORD rows[2];
    bool blank;
    double value;
  } cases[] = {{kCustNo, {1, 0}, false, 20}, {kCustNo, {2, 0}, true, 0},
               {kCustNo, {3, 0}, true, 0},   {kOrdNo, {0, 0}, false, 1001},
               {kOrdNo, {0, 5}, true, 0},    {MakeFieldId(kCustomer, 2), {0, 0}, true, 0},
               {kNoFieldId, {0, 0}, true, 0}};
  const GroupCellContext cell0{GetSummarySortKey(groups_[0]->keyIndex), nullptr};
  for (const auto& c : cases) {
    const GroupCellContext cell{cell0.entry, c.rows};
    double value = 0;
    BYTE* to = reinterpret_cast<BYTE*>(&value);
    // Starts nonzero, so the cases with a value show that the flag is actively cleared.
    WORD blank = 7;
    EXPECT_EQ(GroupKeyValueProc(c.field, &to, &blank, reinterpret_cast<ExprContext>(&cell)), 0);
    EXPECT_EQ(blank != 0, c.blank) << c.field << " " << c.rows[0] << "/" << c.rows[1];
    if (!c.blank) {
      EXPECT_EQ(value, c.value);
    }
  }
}

}  // namespace

namespace {

// A key nested in another key's table hangs below that key's group; starting the groups of the key
// reference starts it, not the top-level group.
TEST_F(SummaryKeys, StartingAKeyReferenceStartsTheChildGroupsOfOtherGroups) {
  const DWORD custNo = MakeFieldId(kCustomer, 1);
  Band(&customers_, 2, custNo);
  ASSERT_EQ(WalkLayoutBands(&customers_, &CollectBandKey, nullptr, 0), 1);
  // Entries move as the list grows: each is filled after the last one was appended.
  const WORD nested = AppendSummarySortKey();
  ASSERT_EQ(nested, 2);
  const WORD other = AppendSummarySortKey();
  ASSERT_EQ(other, 3);
  SummarySortKey* child = GetSummarySortKey(nested);
  child->kind = kBreakOnField;
  child->layout = &customers_;
  child->breakKey = custNo;
  // A table number above the base refers to a key, here key 1, rather than to a real table. This
  // is what nests the entry below that key's group.
  child->table = kKeyReferenceBase + 1;
  SummarySortKey* orders = GetSummarySortKey(other);
  orders->kind = kBreakOnField;
  orders->layout = &orders_;
  orders->breakKey = MakeFieldId(kOrders, 1);
  orders->table = kOrders;
  NumberJoinTree(kCustomer, 0);
  WORD entrySize = 0;
  ASSERT_EQ(BuildSummaryGroups(&entrySize), 1);
  EXPECT_EQ(entrySize, 12);
  ASSERT_EQ(AllocSummaryGroupBlocks(), 1);
  SummaryGroup* top = summaries_->groups;
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->keyIndex, 1);
  ASSERT_NE(top->firstChild, nullptr);
  EXPECT_EQ(top->firstChild->keyIndex, nested);
  ASSERT_NE(top->next, nullptr);
  EXPECT_EQ(top->next->keyIndex, other);  // ORDERS' break is inner
  // Only keys on tables are in the table-key chain, nearest the main table first.
  ASSERT_NE(summaries_->tableKeys, nullptr);
  EXPECT_EQ(summaries_->tableKeys->keyIndex, 1);
  EXPECT_EQ(summaries_->tableKeys->nextTableKey->keyIndex, other);
  EXPECT_EQ(summaries_->tableKeys->nextTableKey->nextTableKey, nullptr);

  // Read as a report reads, without holding the rows.
  state_.directRead = 1;
  OnCustomer(1);
  SetCurrentSummaryLevel(0);
  // Passing the key reference as the table starts just the child: key 1 itself and the ORDERS key
  // stay unstarted at level 0.
  StartKeyGroups(record_.data(), kKeyReferenceBase + 1);
  EXPECT_EQ(child->levels[0].started, 1);
  EXPECT_EQ(GetSummarySortKey(1)->levels[0].started, 0);
  EXPECT_EQ(orders->levels[0].started, 0);
  // Starting the top-level key's group starts its own child through the key reference again.
  child->levels[0].started = 0;
  AccumulateGroupRecord(record_.data(), top);
  EXPECT_EQ(GetSummarySortKey(1)->levels[0].started, 1);
  EXPECT_EQ(child->levels[0].started, 1);
  // The key value is kept with the group: customer 10.
  double kept = 0;
  // The kept value has a slot's layout, flag byte first, so the double begins at an odd offset and
  // is copied out rather than read through a pointer.
  std::memcpy(&kept, top->value + 1, sizeof kept);
  EXPECT_EQ(top->value[0] & kSlotBlank, 0);
  EXPECT_EQ(kept, 10);
}

}  // namespace
