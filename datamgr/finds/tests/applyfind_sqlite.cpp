// Finds and sorts applied to a view on ORDERS (20,000 records, about one value in eight blank) with
// CUSTOMER joined above and ITEMS below, against SQLite over the same rows: for a few hundred cases
// made at random (finds on ORDERS' fields, on the joined CUSTOMER and ITEMS, several requests; sorts
// on one to three keys either way, a CUSTOMER key among them; a find and then a sort of the rows
// shown), the records the view steps through first to last are those of SQLite's SELECT ... WHERE
// ... ORDER BY keys, record number, where blanks sort first ascending and last descending. A find on
// a joined table takes an order when some joined record matches (EXISTS); an order without a
// customer has no joined record to match.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "datamgr/finds/finddriver.h"
#include "datamgr/finds/tests/randomfinds_testing.h"
#include "winmgr/views/viewfinds.h"

using namespace randomfinds;

namespace {

constexpr int kCases = 240;

class ApplyFindAgainstSqlite : public RandomFindsAgainstSqlite {
 protected:
  void SetUp() override {
    RandomFindsAgainstSqlite::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // Finds on joined tables walk the join tree, as in the program.
    previousFind_ = SetMultiTableFind(&RunFindRequests);
  }

  void TearDown() override {
    SetMultiTableFind(previousFind_);
    RandomFindsAgainstSqlite::TearDown();
  }

  MultiTableFindProc previousFind_ = nullptr;
};

TEST_F(ApplyFindAgainstSqlite, TheViewStepsThroughWhatSqliteSelects) {
  std::mt19937 g(4747);
  int failed = 0;
  int found = 0;
  for (int n = 0; n < kCases && failed < 5; ++n) {
    const RandomCase c = MakeCase(g);
    SCOPED_TRACE(std::to_string(n) + ": " + c.text);
    // Every case starts from all records.
    ApplyFindAndSort({kRequestNoFind, nullptr, 0, nullptr});
    const WORD stored = StoredFind(c);
    ExprList* keys = Keys(c.keys);
    const int status = ApplyFindAndSort({static_cast<SHORT>(stored), keys, 0, nullptr});
    bool ok = Check(c, status, c.keys);
    found += status == 0 ? 1 : 0;
    if (ok && status == 0 && !c.laterKeys.empty()) {
      ExprList* later = Keys(c.laterKeys);
      ok = Check(c, ApplyFindAndSort({kRequestCurrentFind, later, kRequestKeepRows, nullptr}), c.laterKeys);
      EXPRDELS(later);
    }
    failed += ok ? 0 : 1;
    if (keys) EXPRDELS(keys);
  }
  EXPECT_EQ(failed, 0);
  // The cases are no trivial ones: most found something.
  EXPECT_GT(found, kCases / 2);
}

// GEAR is the second item of order 1001.
TEST_F(ApplyFindAgainstSqlite, AFindOnALaterJoinedRecordFindsItsOrder) {
  RandomCase c;
  c.requests = {{{kItem, "=GEAR", ""}}};
  const WORD stored = StoredFind(c);
  ASSERT_EQ(ApplyFindAndSort({static_cast<SHORT>(stored), nullptr, 0, nullptr}), 0);
  EXPECT_EQ(Shown(), (std::vector<long>{1}));
}

}  // namespace
