// A report over ORDERS (with CUSTOMER above and ITEMS below) whose summaries are built by the view's
// summary set-up: the test stands in for the view windows with its own band layout (bands breaking
// on fields), summary objects that bind the summary fields they show, and a walk that feeds every
// record of the set to the groups at level 0, as the running summaries would. The same rows are in
// SQLite, with each order's month, to check the groups' values and marks against.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "datamgr/fields/autocalcfields.h"
#include "datamgr/finds/applyfind.h"
#include "datamgr/finds/tests/ordersfind_fixture.h"
#include "datamgr/records/groupmarks.h"
#include "datamgr/records/recordreads.h"
#include "datamgr/records/summarygroups.h"
#include "datamgr/records/summaryslots.h"

namespace summarytest {

using namespace orderstest;

// A summary object: its break, the summary fields it shows and its grouping fields.
struct TestObject {
  SummaryObjectBreak objectBreak{};
  std::vector<DWORD> fields;
  std::vector<DWORD> groupFields;
  SummaryKeyContext context{};
};

inline LRESULT TestObjectHandler(ViewObjectEntry* object, WORD message, DWORD, LPARAM parameter) {
  auto* o = static_cast<TestObject*>(object->data);
  if (message != kObjectFieldsUsed || !o) return 0;
  auto* request = reinterpret_cast<SummaryKeyRequest*>(parameter);
  o->context = SummaryKeyContext{};
  o->context.objectBreak = &o->objectBreak;
  const DWORD* list = o->groupFields.empty() ? nullptr : o->groupFields.data();
  for (DWORD field : o->fields)
    request->add(field, list, static_cast<WORD>(o->groupFields.size()), &o->context);
  return 0;
}

// The bands of the test's layouts, walked in order.
struct TestBands {
  std::vector<std::pair<const BandLayout*, LayoutBand>> bands;
  ExprList* (*fieldKeys)() = nullptr;
};
inline TestBands* g_bands = nullptr;

inline int WalkTestBands(const BandLayout*, LayoutBandProc proc, void* data, LPARAM argument) {
  for (auto& [layout, band] : g_bands->bands)
    if (!proc(layout, &band, data, argument)) return 0;
  return 1;
}
inline ExprList* TestFieldKeys() {
  return g_bands && g_bands->fieldKeys ? g_bands->fieldKeys() : nullptr;
}
inline const SummaryViewHooks kTestHooks{&WalkTestBands, nullptr, nullptr, nullptr, &TestFieldKeys, nullptr};

// The report's break fields as sort keys, ascending: the customer, then the city.
inline ExprList* CustomerCityKeys() {
  ExprList* list = nullptr;
  EXPRCREATES(&list);
  EXPECT_EQ(AppendFieldKey(GetCurrentDocumentData(), &list, Orders(kCustNo), kDocumentReferences, 1), 0);
  EXPECT_EQ(AppendFieldKey(GetCurrentDocumentData(), &list, Orders(kCity), kDocumentReferences, 1), 0);
  return list;
}

// Summary kinds in the library's order.
enum : WORD { kAverage = 0, kCount = 1, kSum = 2, kMin = 3, kMax = 4 };

class SummariesAgainstSqlite : public OrdersAgainstSqlite {
 protected:
  void SetUp() override {
    OrdersAgainstSqlite::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    g_bands = &bands_;
    previousHooks_ = SetSummaryViewHooks(&kTestHooks);
    // The order's month, as a calculated field.
    FormulaRecord* formula = nullptr;
    ASSERT_EQ(CompileFormula("Month(SHIPPED)", doc_, 0, kDocumentReferences, &formula), 0);
    month_ = AddAutoCalcField(doc_, "MONTH", formula, FALSE);
    ASSERT_NE(month_, 0u);
    for (WORD kind = kAverage; kind <= kMax; ++kind) {
      amountSummary_[kind] =
          GetAutoCalcField(doc_, static_cast<WORD>(kSummaryCommandFirst + kind), Orders(kAmount));
      ASSERT_NE(amountSummary_[kind], 0u) << kind;
    }
    NewRecordLayout();
    ASSERT_EQ(sqlite3_exec(db_, "ALTER TABLE orders ADD COLUMN month INTEGER", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_stmt* update = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db_, "UPDATE orders SET month = ? WHERE rec = ?", -1, &update, nullptr),
              SQLITE_OK);
    sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
    // Month() of a blank date is 0.
    for (size_t i = 0; i < orders_.size(); ++i) {
      WORD y = 0, m = 0, d = 0;
      if (orders_[i].shipped) CONVDATE(*orders_[i].shipped, &y, &m, &d);
      sqlite3_bind_int(update, 1, m);
      sqlite3_bind_int64(update, 2, static_cast<sqlite3_int64>(i) + 1);
      ASSERT_EQ(sqlite3_step(update), SQLITE_DONE);
      sqlite3_reset(update);
    }
    sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(update);

    layout_.tableId = kOrders;
    view_.mainLayout = &layout_;
    view_.pageCount = 1;
    view_.pages = &page_;
    page_.entries = entries_;
    state_.viewRecord = &view_;
    state_.summaryGroups = 1;
    // The walks read records as a report does, without holding the rows.
    state_.directRead = 1;
  }

  void TearDown() override {
    if (!IsSkipped()) {
      FreeViewSummaries();
      SetSummaryViewHooks(previousHooks_);
    }
    g_bands = nullptr;
    OrdersAgainstSqlite::TearDown();
  }

  // The composite records follow the calculated fields added: the view's record and its cursors are
  // made again.
  void NewRecordLayout() {
    ASSERT_NE(LayoutRecordSlices(), nullptr);
    record_.assign(GetCompositeRecordSize(0), 0);
    InitCompositeRecord(record_.data(), 0);
    for (WORD t = 1; t <= doc_->tableCount; ++t) Slice(t)[0] = kSliceNotRead;
    ASSERT_EQ(ResetRecordSet(), 1);
  }

  // A leading band of the main layout breaking on the field.
  void AddFieldBand(DWORD field, BOOL trailing = FALSE) {
    static BYTE leadingPart[8] = {};
    static BYTE trailingPart[8] = {0, 0, 0, 0, 0, 0, kBandTrailingBit, 0};
    bands_.bands.push_back({&layout_, LayoutBand{static_cast<WORD>(bands_.bands.size() + 1), 2, field,
                                                 trailing ? trailingPart : leadingPart}});
  }
  const LayoutBand* Band(size_t i) const { return &bands_.bands[i].second; }

  // An object in a band of the main layout showing the summary fields.
  TestObject* AddBandObject(size_t band, std::vector<DWORD> fields) {
    auto object = std::make_unique<TestObject>();
    object->objectBreak = SummaryObjectBreak{kObjectBreakBand, &layout_, Band(band), 0, kOrders};
    object->fields = std::move(fields);
    return AddObject(std::move(object));
  }
  // An object that summarises per record of the table (the whole set for the main table), by its
  // grouping fields.
  TestObject* AddTableObject(WORD table, std::vector<DWORD> fields, std::vector<DWORD> groupFields) {
    auto object = std::make_unique<TestObject>();
    object->objectBreak = SummaryObjectBreak{kObjectBreakTable, nullptr, nullptr, 0, table};
    object->fields = std::move(fields);
    object->groupFields = std::move(groupFields);
    return AddObject(std::move(object));
  }
  TestObject* AddObject(std::unique_ptr<TestObject> object) {
    ViewObjectEntry& e = entries_[page_.count++];
    e.handler = &TestObjectHandler;
    e.data = object.get();
    objects_.push_back(std::move(object));
    return objects_.back().get();
  }

  // Feeds every record of the view's set, in order, to the summary groups, each against the record
  // after it; calls visit with each record after it was fed.
  template <typename Visit>
  int FeedAll(Visit visit) {
    ViewSummaries* s = GetViewSummaries();
    if (!s) return 0;
    const WORD size = GetCompositeRecordSize(0);
    std::vector<BYTE> current(size), next(size);
    InitCompositeRecord(current.data(), 0);
    for (WORD t = 1; t <= doc_->tableCount; ++t) GetCurrentRecordSlice(current.data(), t)[0] = kSliceNotRead;
    int rows = 0;
    SetCurrentSummaryLevel(0);
    if (StepMainRecord(current.data(), kOrders, kStepFirst) != 1) return 0;
    for (;;) {
      next = current;
      const bool more = StepMainRecord(next.data(), kOrders, kStepNext) == 1;
      BOOL flag = FALSE;
      // The summaries may have been dropped by the record before.
      s = GetViewSummaries();
      if (s) FeedRecordToSummaries(current.data(), more ? next.data() : nullptr, &flag, kOrders, s->groups);
      ++rows;
      visit(current.data());
      if (!more) break;
      current = next;
    }
    return rows;
  }

  // The group of the key the object's first summary was bound to.
  SummaryGroup* GroupOf(const TestObject* object) {
    const WORD index = static_cast<WORD>(object->context.keyReference - kKeyReferenceBase);
    std::vector<SummaryGroup*> pending;
    for (SummaryGroup* g = GetViewSummaries()->groups; g; g = g->next) pending.push_back(g);
    for (size_t n = 0; n < pending.size(); ++n) {
      if (pending[n]->keyIndex == index) return pending[n];
      for (SummaryGroup* c = pending[n]->firstChild; c; c = c->next) pending.push_back(c);
    }
    return nullptr;
  }
  static const SummaryBinding* BindingOf(const SummaryGroup* g, DWORD field) {
    for (WORD i = 0; i < g->bindingCount; ++i)
      if (g->bindings[i].fieldId == field) return &g->bindings[i];
    return nullptr;
  }
  // The number in a slot's summary, nullopt when blank.
  std::optional<double> SlotNumber(SummaryGroup* g, DWORD offset, DWORD field) {
    const SummaryBinding* b = BindingOf(g, field);
    EXPECT_NE(b, nullptr);
    if (!b) return std::nullopt;
    const BYTE* value = EvaluateSlotSummary(b, g->store + offset, record_.data());
    if (!value || (value[0] & kSlotBlank)) return std::nullopt;
    double number = 0;
    std::memcpy(&number, value + 1, sizeof number);
    return number;
  }

  // The rows of a statement as optional numbers.
  std::vector<std::vector<std::optional<double>>> SqliteRows(const std::string& sql) {
    sqlite3_stmt* select = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &select, nullptr), SQLITE_OK) << sql;
    std::vector<std::vector<std::optional<double>>> out;
    while (select && sqlite3_step(select) == SQLITE_ROW) {
      std::vector<std::optional<double>> row;
      row.reserve(static_cast<std::size_t>(sqlite3_column_count(select)));
      for (int c = 0; c < sqlite3_column_count(select); ++c)
        row.push_back(sqlite3_column_type(select, c) == SQLITE_NULL
                          ? std::nullopt
                          : std::optional<double>(sqlite3_column_double(select, c)));
      out.push_back(row);
    }
    sqlite3_finalize(select);
    return out;
  }

  static bool Near(std::optional<double> a, std::optional<double> b) {
    if (!a || !b) return a.has_value() == b.has_value();
    return std::fabs(*a - *b) <= 1e-9 * std::fmax(1.0, std::fabs(*b));
  }

  // The report read again: each row's value of the summary field from its group, in order (nullopt
  // where the row reads none).
  std::vector<std::optional<double>> RowValues(DWORD field) {
    std::vector<std::vector<BYTE>> rows;
    FeedAll([&](BYTE* record) { rows.emplace_back(record, record + GetCompositeRecordSize(0)); });
    std::vector<std::optional<double>> values;
    values.reserve(rows.size());
    for (std::vector<BYTE>& row : rows) {
      const BYTE* v = GetRowSummaryValue(field, row.data());
      double d = 0;
      if (v) std::memcpy(&d, v + 1, sizeof d);
      values.push_back(v ? std::optional<double>(d) : std::nullopt);
    }
    return values;
  }
  // The values against the first column of SQLite's rows, at most five rows told.
  static void ExpectNearRows(const std::vector<std::optional<double>>& values,
                             const std::vector<std::vector<std::optional<double>>>& expected) {
    ASSERT_EQ(values.size(), expected.size());
    int wrong = 0;
    for (size_t r = 0; r < values.size() && wrong < 5; ++r)
      if (!Near(values[r], expected[r][0])) {
        ADD_FAILURE() << "row " << r + 1 << ": " << values[r].value_or(-12345) << " want "
                      << expected[r][0].value_or(-12345);
        ++wrong;
      }
  }

  BandLayout layout_{};
  ViewRecord view_{};
  ViewObjectTable page_{};
  ViewObjectEntry entries_[8]{};
  std::vector<std::unique_ptr<TestObject>> objects_;
  TestBands bands_;
  const SummaryViewHooks* previousHooks_ = nullptr;
  DWORD month_ = 0;
  DWORD amountSummary_[5] = {};
};

}  // namespace summarytest
