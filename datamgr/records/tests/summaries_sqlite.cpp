// Report summaries against SQLite on the same rows: groups by customer and by city within it with the
// count, sum, average, minimum and maximum of the amount accumulated at level 0 equal SQLite's GROUP
// BY; the group marks' first and last rows are those of ROW_NUMBER(); a crosstab of customer by the
// order's month (a calculated field) through GetGroupSummaryValue equals the GROUP BY of both; a
// summary of the joined ITEMS per order equals a correlated count; a sort on a summary field orders
// the groups as SQLite's ORDER BY on the aggregate.
#include "datamgr/finds/findplans.h"
#include "datamgr/records/editbuffer.h"
#include "datamgr/records/formulaeval.h"
#include "datamgr/records/recordlists.h"
#include "datamgr/records/steprows.h"
#include "datamgr/records/tableaccess.h"
#include "datamgr/records/tests/summaries_fixture.h"
#include "heap.h"
#include "utils/message.h"
#include "utils/submem.h"

using namespace summarytest;

namespace {

class ReportSummaries : public SummariesAgainstSqlite {
 protected:
  void SetUp() override {
    SummariesAgainstSqlite::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    bands_.fieldKeys = &CustomerCityKeys;
  }

  // The report grouped by customer, showing its total, and by city within it, showing its count.
  void AddCustomerCityReport() {
    AddFieldBand(Orders(kCustNo));
    AddFieldBand(Orders(kCity));
    AddBandObject(0, {amountSummary_[kSum]});
    AddBandObject(1, {amountSummary_[kCount]});
  }

  // The report set up again in the break fields' order and read once.
  void ReadInBreakOrder() {
    if (state_.recordSet && state_.recordSet->sortKeys) {
      EXPRDELS(state_.recordSet->sortKeys);
      state_.recordSet->sortKeys = nullptr;
    }
    PrepareViewRecordSet();
    ASSERT_NE(GetViewSummaries(), nullptr);
    EXPECT_EQ(FeedAll([](BYTE*) {}), RowCount());
  }

  struct SortKey {
    DWORD field;
    bool ascending;
  };

  // The view sorted on the keys, the first most significant, through ApplyFindAndSort.
  void SortOn(const std::vector<SortKey>& sort) {
    ExprList* keys = nullptr;
    ASSERT_EQ(EXPRCREATES(&keys), 0);
    for (const SortKey& k : sort)
      ASSERT_EQ(AppendFieldKey(doc_, &keys, k.field, kDocumentReferences, k.ascending ? 1 : 0), 0);
    ASSERT_EQ(ApplyFindAndSort({kRequestNoFind, keys, 0, nullptr}), 0);
    EXPRDELS(keys);
    ASSERT_NE(GetViewSummaries(), nullptr);
  }
};

// Over orders o: the total of the row's customer, and the count of its city within the customer.
const std::string kCustomerTotal = "(SELECT TOTAL(i.amount) FROM orders i WHERE i.custno IS o.custno)";
const std::string kCityCount =
    "(SELECT COUNT(i.amount) FROM orders i WHERE i.custno IS o.custno AND i.city IS o.city)";

TEST_F(ReportSummaries, GroupValuesAndMarksEqualSqlitesGroupBy) {
  AddFieldBand(Orders(kCustNo));
  AddFieldBand(Orders(kCity));
  std::vector<DWORD> all(std::begin(amountSummary_), std::end(amountSummary_));
  TestObject* byCustomer = AddBandObject(0, all);
  TestObject* byCity = AddBandObject(1, all);
  PrepareViewRecordSet();
  ViewSummaries* s = GetViewSummaries();
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(byCustomer->context.ok, 1);
  ASSERT_EQ(byCity->context.ok, 1);
  // The view was sorted by the break fields, and keeps a 1,024-byte group array.
  ASSERT_NE(state_.recordSet, nullptr);
  RecordSetEntry* entry = GetRecordSetEntry(state_.recordSet, kOrders);
  ASSERT_NE(entry->groupArray, nullptr);
  EXPECT_GE(entry->groupArraySize, kGroupArrayFirstSize);
  EXPECT_EQ(Shown(), SqliteRecords("SELECT rec FROM orders ORDER BY custno, city, rec"));

  SummaryGroup* customer = GroupOf(byCustomer);
  SummaryGroup* city = GroupOf(byCity);
  ASSERT_NE(customer, nullptr);
  ASSERT_NE(city, nullptr);
  // The customer is the outer level.
  EXPECT_EQ(s->groups, customer);
  EXPECT_EQ(CompareSummarySortKeys(customer->keyIndex, city->keyIndex), 1);

  std::vector<std::pair<DWORD, DWORD>> marks;  // customer's, city's, per row in order
  std::vector<long> fed;
  std::vector<std::pair<bool, bool>> due;
  const std::vector<long> shown = Shown();
  const int rows = FeedAll([&](BYTE* record) {
    fed.push_back(static_cast<long>(ReadLE32(GetCurrentRecordSlice(record, kOrders) + 1)));
    marks.push_back({ReadSummaryGroupMark(record, customer), ReadSummaryGroupMark(record, city)});
    // The customer's summary objects are due at the group's first row, or its last when trailing.
    due.push_back({IsGroupBoundary(record, &byCustomer->objectBreak, FALSE) == 1,
                   IsGroupBoundary(record, &byCustomer->objectBreak, TRUE) == 1});
  });
  EXPECT_EQ(rows, RowCount());
  EXPECT_EQ(fed, shown);
  EXPECT_EQ(s->failed, FALSE);

  const std::string aggregates =
      "COUNT(amount), TOTAL(amount), AVG(amount), MIN(amount), MAX(amount) FROM orders";
  struct Level {
    SummaryGroup* group;
    std::string sql;
  };
  const Level levels[] = {{customer, "SELECT " + aggregates + " GROUP BY custno ORDER BY custno"},
                          {city, "SELECT " + aggregates + " GROUP BY custno, city ORDER BY custno, city"}};
  for (const Level& level : levels) {
    const auto expected = SqliteRows(level.sql);
    const DWORD slots = (level.group->currentOffset - level.group->slotSize) / level.group->slotSize;
    ASSERT_EQ(slots, expected.size()) << level.sql;
    const DWORD kindOfColumn[] = {kCount, kSum, kAverage, kMin, kMax};
    for (DWORD i = 0; i < slots; ++i) {
      const DWORD offset = (i + 1) * level.group->slotSize;
      for (int c = 0; c < 5; ++c) {
        std::optional<double> value = SlotNumber(level.group, offset, amountSummary_[kindOfColumn[c]]);
        EXPECT_TRUE(Near(value, expected[i][static_cast<size_t>(c)]))
            << level.sql << " group " << i << " column " << c << ": " << value.value_or(-12345.0) << " want "
            << expected[i][static_cast<size_t>(c)].value_or(-12345.0);
      }
    }
  }

  // First and last rows of each group.
  const auto edges = SqliteRows(
      "SELECT ROW_NUMBER() OVER (PARTITION BY custno ORDER BY city, rec) = 1,"
      " ROW_NUMBER() OVER (PARTITION BY custno ORDER BY city DESC, rec DESC) = 1,"
      " ROW_NUMBER() OVER (PARTITION BY custno, city ORDER BY rec) = 1,"
      " ROW_NUMBER() OVER (PARTITION BY custno, city ORDER BY rec DESC) = 1"
      " FROM orders ORDER BY custno, city, rec");
  ASSERT_EQ(edges.size(), marks.size());
  int wrong = 0;
  for (size_t r = 0; r < marks.size() && wrong < 5; ++r) {
    const bool got[] = {(marks[r].first & kGroupLeadingDue) != 0, (marks[r].first & kGroupTrailingDue) != 0,
                        (marks[r].second & kGroupLeadingDue) != 0,
                        (marks[r].second & kGroupTrailingDue) != 0};
    EXPECT_EQ(due[r].first, got[0]) << "row " << r + 1;
    EXPECT_EQ(due[r].second, got[1]) << "row " << r + 1;
    for (int c = 0; c < 4; ++c) {
      const bool want = edges[r][static_cast<size_t>(c)].value_or(0) != 0;
      if (got[c] != want) {
        ADD_FAILURE() << "row " << r + 1 << " mark " << c << " is " << got[c];
        ++wrong;
      }
    }
  }
}

TEST_F(ReportSummaries, ACrosstabCellEqualsSqlitesGroupByOfBoth) {
  TestObject* cells =
      AddTableObject(kOrders, {amountSummary_[kSum], amountSummary_[kCount]}, {Orders(kCustNo), month_});
  bands_.fieldKeys = nullptr;
  PrepareViewRecordSet();
  ASSERT_NE(GetViewSummaries(), nullptr);
  ASSERT_EQ(cells->context.ok, 1);
  // One record per customer and month: the cell it stands in.
  std::map<std::pair<std::optional<double>, std::optional<double>>, std::vector<BYTE>> cell;
  FeedAll([&](BYTE* record) {
    const BYTE* c = LocateFieldValue(Orders(kCustNo), record);
    const BYTE* m = LocateFieldValue(month_, record);
    auto number = [](const BYTE* v) -> std::optional<double> {
      if (!v || (v[0] & kSlotBlank)) return std::nullopt;
      double d = 0;
      std::memcpy(&d, v + 1, sizeof d);
      return d;
    };
    auto key = std::make_pair(number(c), number(m));
    if (!cell.count(key)) cell[key] = std::vector<BYTE>(record, record + GetCompositeRecordSize(0));
  });
  const auto expected =
      SqliteRows("SELECT custno, month, TOTAL(amount), COUNT(amount) FROM orders GROUP BY custno, month");
  ASSERT_EQ(cell.size(), expected.size());
  for (const auto& row : expected) {
    auto found = cell.find({row[0], row[1]});
    ASSERT_NE(found, cell.end());
    double sum = -1, count = -1;
    GetGroupSummaryValue(reinterpret_cast<BYTE*>(&sum), sizeof sum, amountSummary_[kSum], -1,
                         found->second.data());
    GetGroupSummaryValue(reinterpret_cast<BYTE*>(&count), sizeof count, amountSummary_[kCount], -1,
                         found->second.data());
    EXPECT_TRUE(Near(sum, row[2])) << row[0].value_or(-1) << "/" << row[1].value_or(-1) << ": " << sum;
    EXPECT_TRUE(Near(count, row[3])) << row[0].value_or(-1) << "/" << row[1].value_or(-1) << ": " << count;
  }
}

TEST_F(ReportSummaries, ASummaryOfTheJoinedItemsPerOrderEqualsACorrelatedCount) {
  AddSqliteItems();
  FormulaRecord* formula = nullptr;
  ASSERT_EQ(CompileFormula("SCount(ITEMS.ITEM)", doc_, 0, kDocumentReferences, &formula), 0);
  const DWORD items = AddAutoCalcField(doc_, "ITEMCOUNT", formula, FALSE);
  ASSERT_NE(items, 0u);
  NewRecordLayout();
  TestObject* perOrder = AddTableObject(kItems, {items}, {});
  bands_.fieldKeys = nullptr;
  PrepareViewRecordSet();
  ASSERT_NE(GetViewSummaries(), nullptr);
  ASSERT_EQ(perOrder->context.ok, 1);
  SummaryGroup* group = GroupOf(perOrder);
  ASSERT_NE(group, nullptr);
  std::vector<double> counts;
  FeedAll([&](BYTE* record) {
    const DWORD mark = ReadSummaryGroupMark(record, group) & kGroupValueBits;
    counts.push_back(mark ? SlotNumber(group, mark, items).value_or(-1) : 0);
  });
  const auto expected = SqliteRows(
      "SELECT (SELECT COUNT(i.item) FROM items i WHERE i.ordno = 1000 + o.rec) FROM orders o ORDER BY o.rec");
  ASSERT_EQ(counts.size(), expected.size());
  for (size_t r = 0; r < counts.size(); ++r)
    EXPECT_EQ(counts[r], expected[r][0].value_or(0)) << "order " << r + 1;
}

}  // namespace

namespace {

// Memory runs out at every point of the set-up in turn: either the summaries are whole, or the view
// has none, reads its records as usual and the user was told once.
TEST_F(ReportSummaries, AFailedSetUpLeavesPlainCursorsAndSaysSoOnce) {
  AddTableObject(kOrders, {amountSummary_[kSum], amountSummary_[kCount]}, {Orders(kCustNo), month_});
  bands_.fieldKeys = nullptr;
  int failures = 0;
  for (long n = 0; n < 100000; n += 1 + n / 16) {
    ResetMemoryMessageCount();
    ResetShownMessages();
    {
      MemDebugFailureGuard guard;
      MemDebugFailAfter(n);
      PrepareViewRecordSet();
    }
    ViewSummaries* s = GetViewSummaries();
    if (s && !s->failed) break;
    ++failures;
    SCOPED_TRACE(n);
    EXPECT_EQ(s, nullptr);
    EXPECT_EQ(GetMemoryMessageCount() + GetShownMessageCount(), 1);
    RecordSetEntry* entry = state_.recordSet ? GetRecordSetEntry(state_.recordSet, kOrders) : nullptr;
    EXPECT_TRUE(!entry || entry->groupEntrySize == 0);
    if (!state_.cursors) {
      ASSERT_EQ(ResetRecordSet(), 1);
    }
    EXPECT_EQ(Shown().size(), static_cast<size_t>(RowCount()));
  }
  EXPECT_GT(failures, 3);
  ASSERT_NE(GetViewSummaries(), nullptr);
  EXPECT_EQ(FeedAll([](BYTE*) {}), RowCount());
}

}  // namespace

namespace {

class SummaryLevelSort : public ReportSummaries {
 protected:
  void SetUp() override {
    ReportSummaries::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    AddFieldBand(Orders(kCustNo));
    AddFieldBand(Orders(kCity));
    byCustomer_ = AddBandObject(0, {amountSummary_[kSum]});
    AddBandObject(1, {amountSummary_[kSum]});
    PrepareViewRecordSet();
    ASSERT_NE(GetViewSummaries(), nullptr);
    customer_ = GroupOf(byCustomer_);
    ASSERT_NE(customer_, nullptr);
    FeedAll([&](BYTE* record) {
      rows_.emplace_back(record, record + GetCompositeRecordSize(0));
      groupOfRow_.push_back(ReadSummaryGroupMark(record, customer_) & kGroupValueBits);
    });
  }

  TestObject* byCustomer_ = nullptr;
  SummaryGroup* customer_ = nullptr;
  std::vector<std::vector<BYTE>> rows_;
  std::vector<DWORD> groupOfRow_;
};

// The rows come back with the customers in the order of their totals, largest first, as a sort on the
// summary field puts them; the new marks start and end each customer's run where SQLite's do.
TEST_F(SummaryLevelSort, TheGroupArrayFollowsTheGroupsIntoTheirNewOrder) {
  const auto totals = SqliteRows("SELECT custno FROM orders GROUP BY custno ORDER BY TOTAL(amount) DESC");
  std::vector<DWORD> groupOrder;  // old group values, customers by total
  for (const auto& row : totals) {
    for (size_t r = 0; r < rows_.size(); ++r) {
      const BYTE* c = LocateFieldValue(Orders(kCustNo), rows_[r].data());
      std::optional<double> custNo;
      if (c && !(c[0] & kSlotBlank)) {
        double d = 0;
        std::memcpy(&d, c + 1, sizeof d);
        custNo = d;
      }
      if (custNo == row[0]) {
        groupOrder.push_back(groupOfRow_[r]);
        break;
      }
    }
  }
  ASSERT_EQ(groupOrder.size(), totals.size());
  RecordSetEntry sorted{};
  sorted.recordList = CreateEmptyRecordList(GetCompositeRecordSize(0));
  ASSERT_NE(sorted.recordList, nullptr);
  std::vector<size_t> newOrder;
  for (DWORD group : groupOrder)
    for (size_t r = 0; r < rows_.size(); ++r)
      if (groupOfRow_[r] == group) newOrder.push_back(r);
  // Each item as a summary-level step makes it: the main slice, then the row's old positions.
  for (size_t r : newOrder) {
    std::vector<BYTE> item(GetCompositeRecordSize(0), 0);
    CopyRecordSlice(item.data(), GetCurrentRecordSlice(rows_[r].data(), kOrders), kOrders);
    SetRowPosition(item.data(), kOrders, ReadRecordPosition(rows_[r].data(), kOrders));
    DWORD n = 0;
    ASSERT_EQ(AppendRecordListItem(sorted.recordList, &n, item.data()), 0);
  }
  sorted.items = static_cast<DWORD>(newOrder.size());
  RecordSetEntry* old = GetRecordSetEntry(state_.recordSet, kOrders);
  ASSERT_EQ(RebuildSummaryGroupArray(&sorted, old, kOrders), 1);
  const SummarySortKey* key = GetSummarySortKey(customer_->keyIndex);
  int wrong = 0;
  for (size_t k = 0; k < newOrder.size() && wrong < 5; ++k) {
    const DWORD mark = ReadLE32(sorted.groupArray + k * sorted.groupEntrySize + key->groupMarkOffset);
    const bool first = k == 0 || groupOfRow_[newOrder[k - 1]] != groupOfRow_[newOrder[k]];
    const bool last = k + 1 == newOrder.size() || groupOfRow_[newOrder[k + 1]] != groupOfRow_[newOrder[k]];
    size_t ordinal = 0;
    while (groupOrder[ordinal] != groupOfRow_[newOrder[k]]) ++ordinal;
    const DWORD value = static_cast<DWORD>(ordinal + 1) * customer_->slotSize;
    if (((mark & kGroupLeadingDue) != 0) != first || ((mark & kGroupTrailingDue) != 0) != last ||
        (mark & kGroupValueBits) != value) {
      ADD_FAILURE() << "row " << k + 1 << " mark " << std::hex << mark;
      ++wrong;
    }
  }
  FreeRecordSetEntry(&sorted);
}

// A summary-level step walking the rows numbers the outer groups 1, 2, 3, ... and a new walk starts
// again from 0.
TEST_F(SummaryLevelSort, TheSequenceNumberCountsTheOuterGroups) {
  FindPlanStep* step = NewFindPlanStep(kOrders, kOrders, nullptr, nullptr);
  ASSERT_NE(step, nullptr);
  step->groupFlags = kStepSummaryLevel;
  step->outerSummaryKey = GetSummarySortKey(customer_->keyIndex);
  std::vector<DWORD> ordinalOfGroup;
  for (DWORD g : groupOfRow_)
    if (ordinalOfGroup.empty() || ordinalOfGroup.back() != g) ordinalOfGroup.push_back(g);
  for (int walk = 0; walk < 2; ++walk) {
    SCOPED_TRACE(walk);
    step->started = 0;
    std::vector<DWORD> sequence;
    const BYTE* key = nullptr;
    const BYTE* row = nullptr;
    while (ProduceStepRow(step, &key, &row) == 0) sequence.push_back(GetSequenceParameter());
    ASSERT_EQ(sequence.size(), groupOfRow_.size());
    for (size_t r = 0; r < sequence.size(); ++r) {
      size_t ordinal = 0;
      while (ordinalOfGroup[ordinal] != groupOfRow_[r]) ++ordinal;
      ASSERT_EQ(sequence[r], ordinal + 1) << "row " << r + 1;
    }
    EXPECT_EQ(sequence.back(), ordinalOfGroup.size());
  }
  FreeFindPlan(step);
}

}  // namespace

namespace {

// Only the first 40 records fed: a cell whose customer and month come only later has no key
// record and shows 0, or nothing as text; a cell that has one shows its value in both forms.
// A summary field whose formula changes while the report is fed: its code compiled again in place
// twice (the sum of AMOUNT becomes the sum of CUSTNO from row 1001, another field's id, then the count
// of AMOUNT from row 2001, another function's index near the code's end), then another formula record
// in its stead (the sum of AMOUNT again from row 2501). Each customer's total must be SQLite's total
// of what each row was fed under, never a plan of the code that was there before.
TEST_F(ReportSummaries, SumaccumAFormulaChangedUnderALiveSetUpIsFedAsItIsNow) {
  const DWORD sum = amountSummary_[kSum];
  AddFieldBand(Orders(kCustNo));
  AddFieldBand(Orders(kCity));
  TestObject* byCustomer = AddBandObject(0, {sum, amountSummary_[kCount]});
  AddBandObject(1, {amountSummary_[kCount]});
  PrepareViewRecordSet();
  ASSERT_NE(GetViewSummaries(), nullptr);
  ASSERT_EQ(byCustomer->context.ok, 1);
  ASSERT_EQ(Shown(), SqliteRecords("SELECT rec FROM orders ORDER BY custno, city, rec"));
  FieldDescriptor* field = GetFieldDescriptor(doc_, sum);
  ASSERT_NE(field, nullptr);
  FormulaRecord* live = field->formula;
  struct Change {
    int afterRow;
    FormulaRecord* formula;
    bool inPlace;
  };
  const Change changes[] = {{1000, CompileSummaryOfField(doc_, kSum, Orders(kCustNo)), true},
                            {2000, CompileSummaryOfField(doc_, kCount, Orders(kAmount)), true},
                            {2500, CompileSummaryOfField(doc_, kSum, Orders(kAmount)), false}};
  for (const Change& c : changes) {
    ASSERT_NE(c.formula, nullptr);
    ASSERT_EQ(c.formula->codeLength, live->codeLength);
    ASSERT_EQ(c.formula->summarySize, live->summarySize);
  }
  ASSERT_EQ(std::memcmp(FormulaCodeOf(changes[2].formula), FormulaCodeOf(live), live->codeLength), 0);
  ASSERT_EQ(RowCount(), 3000);
  int row = 0;
  EXPECT_EQ(FeedAll([&](BYTE*) {
              ++row;
              for (const Change& c : changes) {
                if (row != c.afterRow) continue;
                if (c.inPlace)
                  std::memcpy(FormulaCodeOf(live), FormulaCodeOf(c.formula), live->codeLength);
                else
                  field->formula = c.formula;
              }
            }),
            RowCount());
  SummaryGroup* customer = GroupOf(byCustomer);
  ASSERT_NE(customer, nullptr);
  const auto expected = SqliteRows(
      "SELECT TOTAL(CASE WHEN n <= 1000 OR n > 2500 THEN amount WHEN n <= 2000 THEN custno"
      " WHEN amount IS NOT NULL THEN 1 END), COUNT(amount) FROM"
      " (SELECT custno, amount, ROW_NUMBER() OVER (ORDER BY custno, city, rec) AS n FROM orders)"
      " GROUP BY custno ORDER BY custno");
  const DWORD slots = (customer->currentOffset - customer->slotSize) / customer->slotSize;
  ASSERT_EQ(slots, expected.size());
  for (DWORD i = 0; i < slots; ++i) {
    const DWORD offset = (i + 1) * customer->slotSize;
    EXPECT_TRUE(Near(SlotNumber(customer, offset, sum), expected[i][0]))
        << "customer " << i << ": " << SlotNumber(customer, offset, sum).value_or(-12345.0) << " want "
        << expected[i][0].value_or(-12345.0);
    EXPECT_TRUE(Near(SlotNumber(customer, offset, amountSummary_[kCount]), expected[i][1]))
        << "customer " << i;
  }
  field->formula = live;
  std::memcpy(FormulaCodeOf(live), FormulaCodeOf(changes[2].formula), live->codeLength);
  for (const Change& c : changes) FreeSubmem(c.formula);
}

TEST_F(ReportSummaries, ACellWithoutAKeyRecordShowsZeroOrNothing) {
  AddTableObject(kOrders, {amountSummary_[kCount]}, {Orders(kCustNo), month_});
  bands_.fieldKeys = nullptr;
  PrepareViewRecordSet();
  ViewSummaries* s = GetViewSummaries();
  ASSERT_NE(s, nullptr);
  const WORD size = GetCompositeRecordSize(0);
  std::vector<BYTE> current(size), next(size);
  InitCompositeRecord(current.data(), 0);
  for (WORD t = 1; t <= doc_->tableCount; ++t) GetCurrentRecordSlice(current.data(), t)[0] = kSliceNotRead;
  ASSERT_EQ(StepMainRecord(current.data(), kOrders, kStepFirst), 1);
  using Cell = std::pair<std::vector<BYTE>, std::vector<BYTE>>;  // the key's values
  auto cellOf = [&](BYTE* record) {
    auto bytes = [](const BYTE* v, WORD n) { return v ? std::vector<BYTE>(v, v + n) : std::vector<BYTE>(); };
    return Cell{bytes(LocateFieldValue(Orders(kCustNo), record), 9),
                bytes(LocateFieldValue(month_, record), 9)};
  };
  std::map<Cell, int> fed;
  const int half = 40;
  for (int n = 1; n <= half; ++n) {
    next = current;
    ASSERT_EQ(StepMainRecord(next.data(), kOrders, kStepNext), 1);
    BOOL flag = FALSE;
    FeedRecordToSummaries(current.data(), n < half ? next.data() : nullptr, &flag, kOrders, s->groups);
    const BYTE* amount = LocateFieldValue(Orders(kAmount), current.data());
    fed[cellOf(current.data())] += amount && !(amount[0] & kSlotBlank) ? 1 : 0;
    current = next;
  }
  int missing = 0, present = 0;
  for (int more = 1; more == 1; more = StepMainRecord(current.data(), kOrders, kStepNext)) {
    const auto known = fed.find(cellOf(current.data()));
    double number = -1;
    GetGroupSummaryValue(reinterpret_cast<BYTE*>(&number), sizeof number, amountSummary_[kCount], -1,
                         current.data());
    char text[32] = "x";
    GetGroupSummaryValue(reinterpret_cast<BYTE*>(text), sizeof text, amountSummary_[kCount], 0,
                         current.data());
    if (known == fed.end()) {
      ++missing;
      EXPECT_EQ(number, 0);
      EXPECT_STREQ(text, "");
    } else if (present++ < 50) {
      EXPECT_EQ(number, known->second);
      EXPECT_EQ(std::string(text), std::to_string(known->second));
    }
  }
  EXPECT_GT(missing, 0);
  EXPECT_GT(present, 0);
}

}  // namespace

namespace {

// Every row reads its customer's total from the slot its group mark names, as SQLite's window sum.
TEST_F(SummaryLevelSort, EachRowReadsItsGroupsValue) {
  const auto expected =
      SqliteRows("SELECT TOTAL(amount) OVER (PARTITION BY custno) FROM orders ORDER BY custno, city, rec");
  ASSERT_EQ(expected.size(), rows_.size());
  int wrong = 0;
  for (size_t r = 0; r < rows_.size() && wrong < 5; ++r) {
    const BYTE* value = GetRowSummaryValue(amountSummary_[kSum], rows_[r].data());
    ASSERT_NE(value, nullptr) << "row " << r + 1;
    double total = 0;
    std::memcpy(&total, value + 1, sizeof total);
    if (!Near(total, expected[r][0])) {
      ADD_FAILURE() << "row " << r + 1 << ": " << total << " want " << expected[r][0].value_or(-1);
      ++wrong;
    }
  }
  EXPECT_EQ(GetRowSummaryValue(Orders(kAmount), rows_[0].data()), nullptr);
}

}  // namespace

namespace {

// Memory running out while the records are fed (a crosstab's store growing with its key records):
// the view is left without its summaries, the user told, and it reads its records as usual.
TEST_F(ReportSummaries, AStoreThatCannotGrowDropsTheSummaries) {
  AddTableObject(kOrders, {amountSummary_[kSum]}, {Orders(kCustNo), month_});
  bands_.fieldKeys = nullptr;
  int dropped = 0;
  for (long n : {0L, 3L, 30L, 300L}) {
    SCOPED_TRACE(n);
    PrepareViewRecordSet();
    ASSERT_NE(GetViewSummaries(), nullptr);
    ResetMemoryMessageCount();
    {
      MemDebugFailureGuard guard;
      MemDebugFailAfter(n);
      FeedAll([](BYTE*) {});
    }
    ViewSummaries* s = GetViewSummaries();
    if (s) {
      EXPECT_EQ(s->failed, FALSE);
      continue;
    }
    ++dropped;
    EXPECT_GE(GetMemoryMessageCount(), 1);
    EXPECT_EQ(GetRecordSetEntry(state_.recordSet, kOrders)->groupEntrySize, 0);
    if (!state_.cursors) {
      ASSERT_EQ(ResetRecordSet(), 1);
    }
    EXPECT_EQ(Shown().size(), static_cast<size_t>(RowCount()));
  }
  EXPECT_GT(dropped, 0);
}

}  // namespace

namespace {

// The report read once, then sorted on a summary field through ApplyFindAndSort: the customer's total
// (the outer level) either way, or the count of each city within its customer (the inner level, the
// customers kept in their order, also after a sort by their totals). The rows come out in SQLite's
// ORDER BY on the aggregate, each group's rows together in their order before; the set's sort begins
// with the break fields, and the report read again gives every row its group's value.
TEST_F(ReportSummaries, SortingOnASummaryFieldOrdersTheGroupsAsSqlite) {
  AddCustomerCityReport();
  const std::string& customerTotal = kCustomerTotal;
  const std::string& cityCount = kCityCount;
  struct Case {
    DWORD field;
    bool ascending;
    std::string order;  // over orders o
  };
  const Case cases[] = {
      {amountSummary_[kSum], false, customerTotal + " DESC, o.custno, o.city, o.rec"},
      {amountSummary_[kSum], true, customerTotal + " ASC, o.custno, o.city, o.rec"},
      {amountSummary_[kCount], true, "o.custno, " + cityCount + " ASC, o.city, o.rec"},
      {amountSummary_[kCount], false, "o.custno, " + cityCount + " DESC, o.city, o.rec"},
  };
  // The view sorted on the case's summary field.
  auto sortOn = [&](const Case& c) { SortOn({{c.field, c.ascending}}); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order);
    // Each case from the report in the break fields' order.
    ReadInBreakOrder();
    if (HasFatalFailure()) return;
    sortOn(c);
    if (HasFatalFailure()) return;
    EXPECT_EQ(Shown(), SqliteRecords("SELECT o.rec FROM orders o ORDER BY " + c.order));
    // The break fields lead the set's sort, so that the next set-up keeps it without a question.
    ASSERT_NE(state_.recordSet->sortKeys, nullptr);
    ASSERT_EQ(state_.recordSet->sortKeys->count, 3);
    DWORD lead[2] = {};
    WORD ascending = 0;
    ASSERT_EQ(GETSORTFIELD(state_.recordSet->sortKeys, &lead[0], &ascending, 0), 0);
    ASSERT_EQ(GETSORTFIELD(state_.recordSet->sortKeys, &lead[1], &ascending, 1), 0);
    EXPECT_EQ(lead[0], Orders(kCustNo));
    EXPECT_EQ(lead[1], Orders(kCity));
    // Read again, each row shows its customer's total.
    const std::vector<std::optional<double>> totals = RowValues(amountSummary_[kSum]);
    EXPECT_EQ(totals.size(), static_cast<size_t>(RowCount()));
    ExpectNearRows(totals, SqliteRows("SELECT " + customerTotal + " FROM orders o ORDER BY " + c.order));
  }
  // The inner level sorted after the outer one: the customers stay in the order of their totals.
  for (const Case& c : {cases[0], cases[2]}) {
    sortOn(c);
    if (HasFatalFailure()) return;
    EXPECT_EQ(FeedAll([](BYTE*) {}), RowCount());
  }
  EXPECT_EQ(Shown(), SqliteRecords("SELECT o.rec FROM orders o ORDER BY " + customerTotal +
                                   " DESC, o.custno, " + cityCount + " ASC, o.city, o.rec"));
}

}  // namespace

namespace {

// One sort with several keys, summary and plain: every key counts, the first most significant, as in
// SQLite's ORDER BY over the correlated aggregates (each step works on the rows the step before left).
TEST_F(ReportSummaries, EveryKeyOfASortWithSummaryKeysCountsInItsOrder) {
  AddCustomerCityReport();
  const DWORD total = amountSummary_[kSum];
  const DWORD count = amountSummary_[kCount];
  const DWORD amount = Orders(kAmount);
  struct Case {
    std::vector<SortKey> keys;
    std::string order;  // over orders o
  };
  const Case cases[] = {
      {{{total, false}, {count, true}},
       kCustomerTotal + " DESC, o.custno, " + kCityCount + " ASC, o.city, o.rec"},
      {{{total, true}, {count, false}},
       kCustomerTotal + " ASC, o.custno, " + kCityCount + " DESC, o.city, o.rec"},
      {{{total, false}, {amount, true}}, kCustomerTotal + " DESC, o.custno, o.city, o.amount ASC, o.rec"},
      {{{count, true}, {amount, false}}, "o.custno, " + kCityCount + " ASC, o.city, o.amount DESC, o.rec"},
      {{{total, false}, {count, true}, {amount, false}},
       kCustomerTotal + " DESC, o.custno, " + kCityCount + " ASC, o.city, o.amount DESC, o.rec"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order);
    ReadInBreakOrder();
    SortOn(c.keys);
    if (HasFatalFailure()) return;
    EXPECT_EQ(Shown(), SqliteRecords("SELECT o.rec FROM orders o ORDER BY " + c.order));
    // Read again, the report still has every row.
    EXPECT_EQ(FeedAll([](BYTE*) {}), RowCount());
  }
}

}  // namespace

namespace {

// Memory runs out at points of a sort on the customer's total: the sort either orders the groups as
// SQLite does with the summaries whole, or leaves the view its rows, all of them; summaries that had
// to be dropped were told about.
TEST_F(ReportSummaries, ASummarySortWithoutMemoryKeepsEveryRow) {
  AddFieldBand(Orders(kCustNo));
  AddBandObject(0, {amountSummary_[kSum]});
  const std::vector<long> sorted = SqliteRecords(
      "SELECT o.rec FROM orders o ORDER BY (SELECT TOTAL(i.amount) FROM orders i WHERE i.custno IS "
      "o.custno) DESC, o.custno, o.city, o.rec");
  int failed = 0;
  for (long n : {0L, 40L, 400L, 1000L, 1500L, 2000L, 4000L}) {
    SCOPED_TRACE(n);
    if (state_.recordSet && state_.recordSet->sortKeys) {
      EXPRDELS(state_.recordSet->sortKeys);
      state_.recordSet->sortKeys = nullptr;
    }
    PrepareViewRecordSet();
    ASSERT_NE(GetViewSummaries(), nullptr);
    ExprList* keys = nullptr;
    ASSERT_EQ(EXPRCREATES(&keys), 0);
    ASSERT_EQ(AppendFieldKey(doc_, &keys, amountSummary_[kSum], kDocumentReferences, 0), 0);
    ResetMemoryMessageCount();
    ResetShownMessages();
    int status = 0;
    {
      MemDebugFailureGuard guard;
      MemDebugFailAfter(n);
      status = ApplyFindAndSort({kRequestNoFind, keys, 0, nullptr});
    }
    EXPRDELS(keys);
    if (!state_.cursors) {
      ASSERT_EQ(ResetRecordSet(), 1);
    }
    const std::vector<long> shown = Shown();
    if (status == 0 && GetViewSummaries() && shown == sorted) continue;
    ++failed;
    EXPECT_EQ(shown.size(), static_cast<size_t>(RowCount()));
    if (!GetViewSummaries()) {
      EXPECT_GE(GetMemoryMessageCount() + GetShownMessageCount(), 1);
    }
  }
  EXPECT_GT(failed, 0);
  EXPECT_LT(failed, 7);
}

}  // namespace

// The feeding reads a record's values from its table's buffer in place: a value pending in an edit
// comes first, also where the buffer holds the record's stored values already (read by the break test
// of the record before it); each customer's total then counts the pending amount.
TEST_F(ReportSummaries, Sumfeed2AnAmountPendingInAnEditIsSummedInsteadOfTheStoredOne) {
  AddCustomerCityReport();
  PrepareViewRecordSet();
  ASSERT_NE(GetViewSummaries(), nullptr);
  const std::vector<long> order = Shown();
  ASSERT_EQ(order, SqliteRecords("SELECT rec FROM orders ORDER BY custno, city, rec"));
  const TableDescriptor* t = &doc_->tables[kOrders - 1];
  const FieldDescriptor* amount = GetFieldDescriptor(doc_, Orders(kAmount));
  ASSERT_NE(amount, nullptr);
  const double edited = 98765.25;
  // The record's values as the buffer holds them, pending with another amount.
  auto putPending = [&](long rec) {
    BYTE* slice = nullptr;
    BYTE* pending = nullptr;
    BYTE* flags = nullptr;
    ASSERT_EQ(GetEditBufferSlice(kOrders, &slice, &pending, &flags), 1);
    *flags = kEditTablePending;
    slice[0] = kSlicePresent;
    WriteLE32(slice + 1, static_cast<DWORD>(rec));
    std::memcpy(pending, t->workRecord, t->recordLength);
    ASSERT_EQ(ReadLE32(pending + 1), static_cast<DWORD>(rec));
    pending[0] = kSlicePresent;
    pending[amount->valueOffset] = 0;
    std::memcpy(pending + amount->valueOffset + 1, &edited, sizeof edited);
  };
  for (const size_t row : {size_t{1}, size_t{1234}, order.size() - 1}) {
    SCOPED_TRACE(row);
    ASSERT_EQ(RestartSummaryGroups(), 1);
    size_t fed = 0;
    EXPECT_EQ(FeedAll([&](BYTE*) {
                if (++fed == row) putPending(order[row]);
              }),
              RowCount());
    FreeEditBuffer();
    SummaryGroup* customer = GetViewSummaries()->groups;
    ASSERT_NE(customer, nullptr);
    const auto expected = SqliteRows("SELECT TOTAL(CASE WHEN rec = " + std::to_string(order[row]) +
                                     " THEN 98765.25 ELSE amount END) FROM orders GROUP BY custno"
                                     " ORDER BY custno");
    const DWORD slots = (customer->currentOffset - customer->slotSize) / customer->slotSize;
    ASSERT_EQ(slots, expected.size());
    for (DWORD i = 0; i < slots; ++i)
      EXPECT_TRUE(
          Near(SlotNumber(customer, (i + 1) * customer->slotSize, amountSummary_[kSum]), expected[i][0]))
          << "customer " << i;
  }
}
