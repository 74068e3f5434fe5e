// The find strategies over ORDERS with an index on each field the finds use: every random find of
// ORDERS' fields of the SQLite table of cases selects the same records in the same order with the
// strategies as with the record pass alone and as SQLite, and takes the way its case calls for: the
// index candidates, or the record pass when some request has no condition an index decides. Over 30
// index terms without a sort take the sequential pass. (Finds over joined tables and sorts of the
// whole table are checked by the applied finds' own table of cases.)
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "datamgr/builtin/recordlistitems.h"
#include "datamgr/documents/dataset.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/finds/finddriver.h"
#include "datamgr/finds/findscans.h"
#include "datamgr/finds/findstrategies.h"
#include "datamgr/finds/joinpairs.h"
#include "datamgr/finds/tests/randomfinds_testing.h"
#include "datamgr/records/fieldindexes.h"
#include "datamgr/records/recordset.h"

using namespace randomfinds;

namespace {

constexpr int kCases = 160;

// The way a find of ORDERS' own conditions was done.
enum class Way {
  kRecordPass,       // every strategy declined
  kDriverQuery,      // a table of a driver that runs queries (none here yet)
  kIndexCandidates,  // the matches found through the indexes, sorted or in record order
  kIndexOrder,       // the sort field's index read over the matches
  kSequentialPass,
};

const char* Name(Way w) {
  switch (w) {
    case Way::kRecordPass:
      return "record pass";
    case Way::kDriverQuery:
      return "driver query";
    case Way::kIndexCandidates:
      return "index candidates";
    case Way::kIndexOrder:
      return "index order";
    case Way::kSequentialPass:
      return "sequential pass";
  }
  return "?";
}

// What the wrappers saw of the last find the driver ran with a scan state (joined finds' own
// calls for a table's part of a request have none).
struct Seen {
  int finds = 0;
  Way way = Way::kRecordPass;
};
Seen g_seen;

void Saw(const FindStrategyArgs* a, SHORT status, Way way) {
  if (!a->state || !a->conditions || status == kStrategyDeclined) return;
  g_seen.way = way;
}

SHORT RecordDriverQuery(const FindStrategyArgs* a) {
  if (a->state && a->conditions) {
    ++g_seen.finds;
    g_seen.way = Way::kRecordPass;
  }
  const SHORT status = FindThroughDriverQuery(a);
  Saw(a, status, Way::kDriverQuery);
  return status;
}

SHORT RecordIndexes(const FindStrategyArgs* a, BOOL collect, void** set, BOOL analysis) {
  const SHORT status = FindThroughIndexes(a, collect, set, analysis);
  const bool order = status == 0 && a->state && *a->state &&
                     ((*a->state)->kind == kScanStateSearch || (*a->state)->kind == kScanStateSortedIndex);
  Saw(a, status, order ? Way::kIndexOrder : Way::kIndexCandidates);
  return status;
}

SHORT RecordSequentialPass(const FindStrategyArgs* a, void* set, void** outSet, BOOL lastRow) {
  const SHORT status = FindBySequentialPass(a, set, outSet, lastRow);
  Saw(a, status, Way::kSequentialPass);
  return status;
}

SHORT DeclineQuery(const FindStrategyArgs*) {
  return kStrategyDeclined;
}
SHORT DeclineIndexes(const FindStrategyArgs*, BOOL, void**, BOOL) {
  return kStrategyDeclined;
}
SHORT DeclinePass(const FindStrategyArgs*, void*, void**, BOOL) {
  return kStrategyDeclined;
}

const FindStrategyProcs kRecording{&RecordDriverQuery, &RecordIndexes, &RecordSequentialPass};
const FindStrategyProcs kRecordPassOnly{&DeclineQuery, &DeclineIndexes, &DeclinePass};

class FindStrategiesAgainstSqlite : public RandomFindsAgainstSqlite {
 protected:
  int RowCount() const override { return 6000; }

  void SetUp() override {
    RandomFindsAgainstSqlite::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    TableDescriptor* t = GetTableDescriptor(doc_, kOrders);
    ASSERT_NE(t, nullptr);
    for (WORD f : {kAmount, kShipped, kCity, kPaid}) {
      FieldDescriptor* field = GetFieldDescriptor(doc_, Orders(f));
      ASSERT_NE(field, nullptr);
      ASSERT_EQ(RunIndexRequest(t->openTable, &field->indexRequest, Orders(f), kIndexWhenNeeded), 0) << f;
      ASSERT_NE(field->indexRequest.indexNumber, 0) << f;
    }
  }

  // The way a find of ORDERS' fields alone must take: through the indexes when every request has a
  // condition they decide, else the record pass; through the indexes with more matches than a
  // twentieth of the table and a rising first key with an index, that key's index read in its order.
  Way Expected(const RandomCase& c) {
    for (const auto& request : c.requests) {
      bool decided = false;
      for (const TypedCondition& t : request) decided = decided || t.keyable;
      if (!decided) return Way::kRecordPass;
    }
    // A sort field without its index sorts the matches.
    const std::vector<DWORD> indexed = {Orders(kAmount), Orders(kShipped), Orders(kCity), Orders(kPaid)};
    const bool indexOrder =
        !c.keys.empty() && c.keys.front().ascending &&
        std::find(indexed.begin(), indexed.end(), c.keys.front().field) != indexed.end() &&
        Sqlite(c.where, {}).size() * 20 > static_cast<size_t>(RowCount());
    return indexOrder ? Way::kIndexOrder : Way::kIndexCandidates;
  }

  static bool OrdersOnly(const RandomCase& c) {
    for (const auto& request : c.requests)
      for (const TypedCondition& t : request)
        if (FieldTable(t.field) != kOrders) return false;
    return !c.requests.empty();
  }

  // Applies the case with the strategies given; the records checked against SQLite.
  bool Run(const RandomCase& c, const FindStrategyProcs* strategies) {
    SCOPED_TRACE(strategies == &kRecording ? "with the strategies" : "the record pass alone");
    SetFindStrategies(strategies);
    ApplyFindAndSort({kRequestNoFind, nullptr, 0, nullptr});
    const WORD stored = StoredFind(c);
    ExprList* keys = Keys(c.keys);
    g_seen = Seen{};
    const int status = ApplyFindAndSort({static_cast<SHORT>(stored), keys, 0, nullptr});
    bool ok = Check(c, status, c.keys);
    if (ok && status == 0 && !c.laterKeys.empty()) {
      ExprList* later = Keys(c.laterKeys);
      const Seen first = g_seen;
      ok = Check(c, ApplyFindAndSort({kRequestCurrentFind, later, kRequestKeepRows, nullptr}), c.laterKeys);
      g_seen = first;
      EXPRDELS(later);
    }
    if (keys) EXPRDELS(keys);
    SetFindStrategies(nullptr);
    return ok;
  }

  // A single request of 31 conditions an index decides, on AMOUNT: a range, then 30 that every
  // amount meets.
  static RandomCase ManyTerms(bool sorted) {
    RandomCase c;
    c.requests.resize(1);
    c.requests[0].push_back({Orders(kAmount), "0...50", "(o.amount BETWEEN 0 AND 50)"});
    for (int i = 0; i < 30; ++i) c.requests[0].push_back({Orders(kAmount), ">-500", "(o.amount > -500)"});
    DescribeRequests(&c);
    if (sorted) c.keys = {{Orders(kShipped), false}};
    c.text += sorted ? "keys shipped-" : "no keys";
    return c;
  }
};

TEST_F(FindStrategiesAgainstSqlite, EveryFindSelectsWhatSqliteSelectsTheWayItsCaseCallsFor) {
  std::mt19937 g(4747);
  int failed = 0;
  std::map<Way, int> ways;
  for (int n = 0; n < kCases && failed < 5; ++n) {
    const RandomCase c = MakeCase(g);
    if (!OrdersOnly(c)) continue;
    SCOPED_TRACE(std::to_string(n) + ": " + c.text);
    bool ok = Run(c, &kRecordPassOnly);
    ok = Run(c, &kRecording) && ok;
    if (ok && g_seen.finds > 0) {
      const Way way = Expected(c);
      ways[g_seen.way]++;
      EXPECT_EQ(Name(g_seen.way), std::string(Name(way))) << c.text;
      ok = g_seen.way == way;
    }
    // Finds over joined tables (the driver join query, the fallback when a child table is on another
    // driver) join this table once those ways can be told apart here.
    failed += ok ? 0 : 1;
  }
  EXPECT_EQ(failed, 0);
  // The table of cases reaches each way of the built-in engine's tables many times.
  const std::string seen = std::to_string(ways[Way::kIndexCandidates]) + " index candidates, " +
                           std::to_string(ways[Way::kIndexOrder]) + " index-order reads, " +
                           std::to_string(ways[Way::kRecordPass]) + " record passes";
  EXPECT_GE(ways[Way::kIndexCandidates], 20) << seen;
  EXPECT_GE(ways[Way::kIndexOrder], 10) << seen;
  EXPECT_GE(ways[Way::kRecordPass], 3) << seen;
}

TEST_F(FindStrategiesAgainstSqlite, OverThirtyIndexTermsWithoutASortTakeTheSequentialPass) {
  for (bool sorted : {false, true}) {
    const RandomCase c = ManyTerms(sorted);
    SCOPED_TRACE(c.text);
    ASSERT_TRUE(Run(c, &kRecording));
    ASSERT_EQ(g_seen.finds, 1);
    EXPECT_EQ(Name(g_seen.way), std::string(Name(sorted ? Way::kIndexCandidates : Way::kSequentialPass)));
  }
}

// Orders deleted through the engine before the finds are left out of what the indexes find, and out
// of the count of the set made: the indexes hold only the live records, so a find whose conditions
// they decide need not read its records to know them.
TEST_F(FindStrategiesAgainstSqlite, findindexDeletedOrdersAreLeftOutOfWhatIsFound) {
  TableDescriptor* t = GetTableDescriptor(doc_, kOrders);
  ASSERT_NE(t, nullptr);
  std::vector<DWORD> gone;
  for (DWORD p = 7; p <= static_cast<DWORD>(RowCount()); p += 7) gone.push_back(p);
  ASSERT_EQ(CallDeleteRecord(t->openTable, static_cast<WORD>(gone.size()), gone.data()), 0);
  ASSERT_EQ(sqlite3_exec(db_, "DELETE FROM orders WHERE rec % 7 = 0", nullptr, nullptr, nullptr), SQLITE_OK);
  std::mt19937 g(4848);
  int indexed = 0;
  int failed = 0;
  for (int n = 0; n < kCases / 4 && failed < 5; ++n) {
    const RandomCase c = MakeCase(g);
    if (!OrdersOnly(c) || !c.laterKeys.empty()) continue;
    SCOPED_TRACE(std::to_string(n) + ": " + c.text);
    bool ok = Run(c, &kRecording);
    const std::vector<long> expected = Sqlite(c.where, c.keys);
    if (ok && g_seen.finds > 0 && g_seen.way == Way::kIndexCandidates && !expected.empty()) {
      ++indexed;
      const RecordSetEntry* e = state_.recordSet ? GetRecordSetEntry(state_.recordSet, kOrders) : nullptr;
      EXPECT_TRUE(e != nullptr && e->items == expected.size()) << c.text;
      ok = e != nullptr && e->items == expected.size();
    }
    failed += ok ? 0 : 1;
  }
  EXPECT_EQ(failed, 0);
  EXPECT_GE(indexed, 10);
}

// The item of a whole-table sort's scan: the record's number.
struct SortedIds {
  std::vector<long> ids;
  BYTE item[4];
};
SHORT TakeRecordNumber(const BYTE* record, BYTE** item, void* context) {
  auto* d = static_cast<SortedIds*>(context);
  std::memcpy(d->item, record, sizeof d->item);
  DWORD id = 0;
  std::memcpy(&id, record, sizeof id);
  d->ids.push_back(static_cast<long>(id));
  *item = d->item;
  return 0;
}

// Sorts of the whole table come in SQLite's order, a joined table's key among them: a single rising
// field of ORDERS through its index, read to the end with batches smaller than its runs of equal
// keys; the others through a temporary index.
TEST_F(FindStrategiesAgainstSqlite, WholeTableSortsComeInSqlitesOrder) {
  const std::vector<std::vector<Key>> sorts = {
      {{Orders(kCity), true}},
      {{Orders(kPaid), false}},
      {{Orders(kCity), true}, {Orders(kAmount), false}},
      {{Orders(kCity), false}, {Orders(kShipped), true}},
      {{Orders(kPaid), true}, {Orders(kCity), true}, {Orders(kAmount), true}},
      {{Orders(kPaid), true}, {kName, false}},
      {{Orders(kShipped), true}, {Orders(kPaid), false}},
      {{Orders(kAmount), false}, {Orders(kCity), false}},
      {{Orders(kCity), true}, {Orders(kCustNo), false}, {kName, false}},
      {{Orders(kCustNo), true}, {Orders(kCity), true}},
  };
  for (const std::vector<Key>& keys : sorts) {
    RandomCase c;
    c.keys = keys;
    c.text = "keys" + Describe(keys);
    SCOPED_TRACE(c.text);
    ASSERT_TRUE(Run(c, &kRecording));
    const std::vector<long> expected = Sqlite("", keys);
    for (WORD batch : {WORD{0}, WORD{250}}) {
      SCOPED_TRACE(batch);
      ExprList* all = Keys(keys);
      ExprList* tableKeys = nullptr;
      JoinPairList* pairs = nullptr;
      ASSERT_EQ(BuildJoinPairList(all, kOrders, &tableKeys, &pairs), 0);
      FindScanState* state = nullptr;
      HGLOBAL list = nullptr;
      SortedIds d;
      ASSERT_EQ(SortWholeTable(&state, &TakeRecordNumber, &d, 4, &list, tableKeys, pairs), 0);
      ASSERT_NE(state, nullptr);
      // Only a single rising key reads its field's index; the others sort through a temporary index.
      const bool rising = keys.front().ascending;
      const WORD kind = rising && keys.size() == 1 ? kScanStateSearch : kScanStateFinished;
      EXPECT_EQ(state->kind, kind);
      const bool ownsPairs = state->kind == kScanStateSortedIndex;
      if (ownsPairs) state->sorted.capacity = batch;
      SHORT status = kScanMore;
      if (state->kind == kScanStateFinished) {
        // The sorted list holds the items; the producer saw the records in record order.
        d.ids.clear();
        for (DWORD n = 1; ReadRecordListItem(list, n, d.item) == 0; ++n) {
          DWORD id = 0;
          std::memcpy(&id, d.item, sizeof id);
          d.ids.push_back(static_cast<long>(id));
        }
      }
      for (int calls = 0; status == kScanMore && calls < 100000; ++calls)
        status = ScanRecordsForFind(state, &TakeRecordNumber, &d, nullptr, nullptr);
      EXPECT_EQ(status, kScanDone);
      EXPECT_EQ(d.ids.size(), expected.size());
      EXPECT_EQ(d.ids, expected);
      FreeScanState(state);
      CloseEngineWorkFile(list, 1);
      if (!ownsPairs) FreeJoinPairList(pairs);
      EXPRDELS(tableKeys);
      EXPRDELS(all);
    }
  }
}

// A table of a driver that runs queries (the engine's query test module) takes the driver query, and
// a table of another driver with a single index term the sequential pass: added with that module.

}  // namespace
