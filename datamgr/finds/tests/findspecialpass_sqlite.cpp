// Find Special over the ORDERS view (3,000 records, about one value in eight blank, the cities in
// mixed case) against SQLite over the same rows: for cases made at random (one to three key fields,
// each kind, with and without a find before it, on the rows shown as the Find Special command applies
// it or over the table found anew), the records the view steps through are those SQLite
// selects with COUNT(*) and ROW_NUMBER() over the partition of the keys (text compared without case,
// blanks a key of their own), ordered by the keys and the record number. Also the pass itself on
// lists of records laid out by hand: the kinds on A, A, B, C, C, C, a record a join delivers twice,
// hidden rows and records that cannot be read, keys of another table, Cancel, and a failure while the
// open scan is finished.
#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <string>
#include <vector>

#include "datamgr/builtin/recordlistitems.h"
#include "datamgr/finds/applyfind.h"
#include "datamgr/finds/findplans.h"
#include "datamgr/finds/findprogress.h"
#include "datamgr/finds/findscans.h"
#include "datamgr/finds/findspecialpass.h"
#include "datamgr/finds/tests/findsort_fixture.h"
#include "datamgr/finds/tests/ordersfind_fixture.h"
#include "datamgr/records/navigation.h"
#include "datamgr/records/recordlists.h"
#include "datamgr/records/rowmarks.h"

using namespace orderstest;

namespace {

constexpr int kCases = 72;

int g_cancelAt = 0;
int g_steps = 0;
WORD g_stage = 0;
const FindProgressHooks kCancellingHooks{
    [](WORD) -> BOOL { return TRUE; },
    [](DWORD, WORD stage) { g_stage = stage; },
    []() -> WORD { return ++g_steps == g_cancelAt ? 1 : 0; },
    []() {},
};

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

class FindSpecialAgainstSqlite : public OrdersAgainstSqlite {
 protected:
  // Every third city in capitals or small letters, so that equal keys differ in case.
  void MakeTables() override {
    for (size_t i = 0; i < orders_.size(); ++i) {
      std::optional<std::string>& city = orders_[i].city;
      if (!city || i % 3 != 0) continue;
      std::string changed = i % 2 == 0 ? Lower(*city) : *city;
      if (i % 2 != 0)
        for (char& c : changed) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      *city = changed;
    }
    OrdersAgainstSqlite::MakeTables();
  }

  void TearDown() override {
    SetFindProgressHooks(nullptr);
    if (step_) FreeFindPlan(step_);
    OrdersAgainstSqlite::TearDown();
  }

  // A stored find of the kind on the keys (which it then owns), with the conditions of the requests.
  WORD SpecialFind(WORD kind, const std::vector<Key>& keys, const std::vector<Request>& find) {
    const WORD n = NewStoredFind(doc_, FALSE);
    EXPECT_NE(n, 0);
    if (n == 0) return 0;
    if (!find.empty()) {
      std::vector<DWORD> fields;
      for (const Request& r : find)
        for (const Typed& t : r) fields.push_back(t.field);
      findsorttest::StoreFindConditions(doc_, n, Conditions(find), fields);
    }
    ExprList* list = Keys(keys);
    EXPECT_NE(list, nullptr);
    doc_->finds[n - 1].specialKind = kind;
    doc_->finds[n - 1].specialKeys = list != nullptr ? list->handle : nullptr;
    return n;
  }

  // SQLite's records of the kind on the keys, ordered as the view shows them.
  std::vector<long> SqliteSpecial(WORD kind, const std::vector<Key>& keys, const std::string& where) {
    std::string partition;
    for (const Key& k : keys) {
      if (!partition.empty()) partition += ", ";
      partition += Column(k.field) + (FieldNumber(k.field) == kCity ? " COLLATE NOCASE" : "");
    }
    const char* const keep = kind == kFindSpecialDuplicates           ? "n > 1"
                             : kind == kFindSpecialDuplicatesButFirst ? "n > 1 AND r > 1"
                                                                      : "r = 1";
    std::string sql =
        "SELECT rec FROM (SELECT o.rec AS rec, o.custno, o.amount, o.shipped, o.city, o.paid, "
        "COUNT(*) OVER (PARTITION BY " +
        partition + ") AS n, ROW_NUMBER() OVER (PARTITION BY " + partition +
        " ORDER BY o.rec) AS r FROM orders o" + (where.empty() ? "" : " WHERE " + where) + ") o WHERE " +
        keep + " ORDER BY " + partition + ", rec";
    return SqliteRecords(sql);
  }

  // The first records of ORDERS whose city is the text (without case), in record order.
  std::vector<DWORD> RecordsOfCity(const std::string& city, size_t count) {
    std::vector<DWORD> out;
    for (size_t i = 0; i < orders_.size() && out.size() < count; ++i)
      if (orders_[i].city && Lower(*orders_[i].city) == Lower(city)) out.push_back(static_cast<DWORD>(i + 1));
    EXPECT_EQ(out.size(), count) << city;
    return out;
  }

  // A step of the kind on CITY whose main list holds the records in this order.
  RecordSetEntry* StepOver(WORD kind, const std::vector<DWORD>& records) {
    step_ = NewFindPlanStep(kOrders, kOrders, nullptr, Keys({{Orders(kCity), true}}));
    EXPECT_NE(step_, nullptr);
    if (!step_) return nullptr;
    step_->specialKind = kind;
    step_->rowMarks = state_.markedRows;
    RecordSetEntry* entry = GetStepEntry(step_, kOrders);
    entry->recordList = CreateEmptyRecordList(GetCompositeRecordSize(0));
    EXPECT_NE(entry->recordList, nullptr);
    for (DWORD record : records) {
      std::vector<BYTE> item(GetCompositeRecordSize(0), 0);
      item[0] = kSlicePresent;
      std::memcpy(item.data() + 1, &record, sizeof record);
      DWORD n = 0;
      EXPECT_EQ(AppendRecordListItem(entry->recordList, &n, item.data()), 0);
      entry->items = n;
    }
    step_->found = entry->items;
    return entry;
  }

  static std::vector<DWORD> Listed(const RecordSetEntry* entry) {
    std::vector<DWORD> out;
    std::vector<BYTE> item(GetCompositeRecordSize(0), 0);
    for (DWORD n = 1; n <= entry->items; ++n) {
      EXPECT_EQ(ReadRecordListItem(entry->recordList, n, item.data()), 0);
      DWORD record = 0;
      std::memcpy(&record, item.data() + 1, sizeof record);
      out.push_back(record);
    }
    return out;
  }

  FindPlanStep* step_ = nullptr;
};

std::vector<Key> RandomKeys(std::mt19937& g) {
  std::vector<DWORD> fields = {Orders(kCity), Orders(kAmount), Orders(kShipped), Orders(kPaid),
                               Orders(kCustNo)};
  std::shuffle(fields.begin(), fields.end(), g);
  std::vector<Key> keys(1 + g() % 3);
  for (size_t i = 0; i < keys.size(); ++i) keys[i] = {fields[i], true};
  return keys;
}

// A find before the Find Special, with its SQL.
struct Prefind {
  std::vector<Request> find;
  std::string where;
};

Prefind RandomPrefind(std::mt19937& g) {
  switch (g() % 4) {
    case 0:
      return {{{{Orders(kAmount), ">0"}}}, "o.amount > 0"};
    case 1:
      return {{{{Orders(kPaid), "yes"}}}, "o.paid = 1"};
    case 2:
      return {{{{Orders(kCity), "B"}}}, "o.city LIKE 'B%'"};
    default:
      return {};
  }
}

TEST_F(FindSpecialAgainstSqlite, TheViewStepsThroughWhatSqliteSelects) {
  std::mt19937 g(6305);
  int failed = 0;
  int found = 0;
  for (int n = 0; n < kCases && failed < 5; ++n) {
    const auto kind = static_cast<WORD>(1 + n % 3);
    const std::vector<Key> keys = RandomKeys(g);
    const Prefind prefind = RandomPrefind(g);
    // A find followed by Find Special on the rows it found, or both in one.
    const bool afterFind = !prefind.find.empty() && g() % 2 == 0;
    // As the Find Special command applies it: on the rows shown (all records without a find).
    const bool keepRows = afterFind || g() % 3 == 0;
    std::string text = "kind " + std::to_string(kind) + " keys";
    for (const Key& k : keys) text += " " + Column(k.field);
    text +=
        " where " + prefind.where + (afterFind ? " (found first)" : "") + (keepRows ? " (rows kept)" : "");
    SCOPED_TRACE(std::to_string(n) + ": " + text);

    ApplyFindAndSort({kRequestNoFind, nullptr, 0, nullptr});
    if (afterFind) {
      const WORD plain = SpecialFind(kind, keys, prefind.find);
      doc_->finds[plain - 1].specialKind = 0;
      GlobalFree(doc_->finds[plain - 1].specialKeys);
      doc_->finds[plain - 1].specialKeys = nullptr;
      ASSERT_EQ(ApplyFindAndSort({static_cast<SHORT>(plain), nullptr, 0, nullptr}), 0);
    }
    const WORD special = SpecialFind(kind, keys, prefind.find);
    const int status =
        ApplyFindAndSort({static_cast<SHORT>(special), nullptr,
                          static_cast<WORD>(keepRows ? kRequestKeepRows | kRequestQuiet : 0), nullptr});
    const std::vector<long> expected = SqliteSpecial(kind, keys, prefind.where);
    if (expected.empty()) {
      EXPECT_EQ(status, kFindSortNoRecords);
      failed += status == kFindSortNoRecords ? 0 : 1;
      continue;
    }
    EXPECT_EQ(status, 0);
    const std::vector<long> shown = status == 0 ? Shown() : std::vector<long>{};
    EXPECT_EQ(shown, expected);
    failed += shown == expected ? 0 : 1;
    found += 1;
  }
  EXPECT_EQ(failed, 0);
  EXPECT_GT(found, kCases / 2) << "most cases keep some records";
}

TEST_F(FindSpecialAgainstSqlite, EachKindKeepsItsRecordsOfARun) {
  // A, A, B, C, C, C, the two As in different cases; and a run in which a join delivered the first of
  // two Oslos and a Rome twice each.
  const std::vector<DWORD> a = RecordsOfCity("berlin", 2), b = RecordsOfCity("bonn", 1),
                           c = RecordsOfCity("paris", 3);
  ASSERT_NE(*orders_[a[0] - 1].city, *orders_[a[1] - 1].city);
  const std::vector<DWORD> o = RecordsOfCity("oslo", 2), r = RecordsOfCity("rome", 1),
                           l = RecordsOfCity("lyon", 1);
  const std::vector<DWORD> grouped = {a[0], a[1], b[0], c[0], c[1], c[2]};
  const std::vector<DWORD> repeated = {o[0], o[0], o[1], r[0], r[0], l[0]};
  struct Case {
    const std::vector<DWORD>* run;
    WORD kind;
    std::vector<DWORD> kept;
    DWORD found;
  };
  const Case cases[] = {
      {&grouped, kFindSpecialDuplicates, {a[0], a[1], c[0], c[1], c[2]}, 5},
      {&grouped, kFindSpecialDuplicatesButFirst, {a[1], c[1], c[2]}, 3},
      {&grouped, kFindSpecialDistinct, {a[0], b[0], c[0]}, 3},
      // Kept twice, counted once.
      {&repeated, kFindSpecialDuplicates, {o[0], o[0], o[1]}, 2},
      {&repeated, kFindSpecialDuplicatesButFirst, {o[1]}, 1},
      {&repeated, kFindSpecialDistinct, {o[0], o[0], r[0], r[0], l[0]}, 3},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.kind) + (k.run == &grouped ? " grouped" : " repeated"));
    RecordSetEntry* entry = StepOver(k.kind, *k.run);
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(RunFindSpecialStep(step_), 0);
    EXPECT_EQ(Listed(entry), k.kept);
    EXPECT_EQ(step_->found, k.found);
    FreeFindPlan(step_);
    step_ = nullptr;
  }
}

TEST_F(FindSpecialAgainstSqlite, HiddenRowsAndUnreadableRecordsAreLeftOut) {
  const std::vector<DWORD> a = RecordsOfCity("madrid", 3), c = RecordsOfCity("brno", 2);
  // The second Madrid is hidden; a record past the table's end cannot be read.
  std::vector<BYTE> hidden(GetCompositeRecordSize(0), 0);
  InitCompositeRecord(hidden.data(), 0);
  BYTE* slice = GetCurrentRecordSlice(hidden.data(), kOrders);
  slice[0] = kSlicePresent;
  std::memcpy(slice + 1, &a[1], sizeof a[1]);
  ASSERT_EQ(AddRowMark(hidden.data(), kOrders, kRowMarkHidden), 1);
  const DWORD gone = static_cast<DWORD>(orders_.size() + 50);
  // Behind the run, a record repeated often enough that the keys of the whole table are read at once.
  const DWORD lyon = RecordsOfCity("lyon", 1)[0];
  for (size_t repeats : {size_t{0}, orders_.size() / 3}) {
    SCOPED_TRACE(repeats);
    std::vector<DWORD> run = {a[0], a[1], a[2], gone, c[0], c[1]};
    run.insert(run.end(), repeats, lyon);
    RecordSetEntry* entry = StepOver(kFindSpecialDuplicates, run);
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(RunFindSpecialStep(step_), 0);
    EXPECT_EQ(Listed(entry), (std::vector<DWORD>{a[0], a[2], c[0], c[1]}));
    EXPECT_EQ(step_->found, 4u);
    EXPECT_EQ(state_.markedRows, step_->rowMarks) << "the view's marks are back";
    FreeFindPlan(step_);
    step_ = nullptr;
  }
}

TEST_F(FindSpecialAgainstSqlite, KeysOfAnotherTableAreRefused) {
  // CUSTOMER's name has no value in an ORDERS record image.
  const std::vector<DWORD> run = RecordsOfCity("bonn", 3);
  RecordSetEntry* entry = StepOver(kFindSpecialDuplicates, run);
  ASSERT_NE(entry, nullptr);
  EXPRDELS(step_->keys);
  step_->keys = Keys({{MakeFieldId(kCustomer, kCustomerName), true}});
  step_->keyLength = EXPRSIZES(step_->keys);
  const HGLOBAL old = entry->recordList;
  EXPECT_NE(RunFindSpecialStep(step_), 0);
  EXPECT_EQ(entry->recordList, old);
  EXPECT_EQ(Listed(entry), run);
}

TEST_F(FindSpecialAgainstSqlite, CancelInItsProgressStageKeepsTheOldList) {
  SetFindProgressHooks(&kCancellingHooks);
  g_steps = 0;
  g_cancelAt = 3;
  const std::vector<DWORD> run = RecordsOfCity("bonn", 4);
  RecordSetEntry* entry = StepOver(kFindSpecialDuplicates, run);
  ASSERT_NE(entry, nullptr);
  const HGLOBAL old = entry->recordList;
  EXPECT_EQ(RunFindSpecialStep(step_), kFindSpecialCancelled);
  EXPECT_EQ(g_stage, kStageFindingDuplicates);
  EXPECT_EQ(entry->recordList, old);
  EXPECT_EQ(Listed(entry), run);
}

TEST_F(FindSpecialAgainstSqlite, AFailureFinishingTheOpenScanEndsThePass) {
  // The scan that would find the rest of the set searches an index the table does not have.
  const std::vector<DWORD> run = RecordsOfCity("rome", 2);
  RecordSetEntry* entry = StepOver(kFindSpecialDuplicates, run);
  ASSERT_NE(entry, nullptr);
  FindScanState* scan = NewFindScanState();
  ASSERT_NE(scan, nullptr);
  scan->kind = kScanStateSearch;
  scan->delivered = -1;
  scan->search.table = doc_->tables[kOrders - 1].openTable;
  scan->search.handle = 77;
  scan->search.firstCall = 1;
  scan->search.recordLength = doc_->tables[kOrders - 1].recordLength;
  scan->search.comparison = kSearchForward;
  scan->search.tableId = kOrders;
  entry->scanState = scan;
  entry->flags |= kSetEntryOpenList;
  step_->found = static_cast<DWORD>(-1);
  const HGLOBAL old = entry->recordList;
  const SHORT status = RunFindSpecialStep(step_);
  EXPECT_LT(status, 0) << "not the pass over the two records found so far";
  EXPECT_EQ(entry->recordList, old);
  EXPECT_EQ(Listed(entry), run);
}

}  // namespace
