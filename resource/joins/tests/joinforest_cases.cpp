// The Join dialog's forest: lists measured and placed as trees (stored positions kept, the second
// tree beside the first), trees re-rooted with their joins turned round, and the line hit test.
#include "resource/joins/joinforest.h"

#include <gtest/gtest.h>

#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/docblocks.h"
#include "datamgr/documents/tests/docmemory.h"
#include "datamgr/fields/joinworking.h"

namespace {

// Gives each test a new document, made current while the test runs. Tables come first, then joins,
// then Build, which derives the forest from both.
class JoinForestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    doc_ = NewDocumentData("/tmp/JOINFOREST.VLQ", 0);
    ASSERT_NE(doc_, nullptr);
    previous_ = SetCurrentDocument(doc_);
  }
  void TearDown() override {
    FreeJoinForest(&forest_);
    // The earlier document is made current again before this one is freed, so the current document
    // is never a freed one.
    SetCurrentDocument(previous_);
    FreeDocumentData(doc_, TRUE);
  }
  // n tables T1.. of four fields each (number, text, date, Boolean: three shown).
  void Tables(WORD n) {
    ASSERT_TRUE(vlqtest::SetTableCount(doc_, n));
    for (WORD i = 0; i < n; ++i) {
      // Tables are numbered from 1 but stored from 0: table 1 is tables[0] and is named T1.
      TableDescriptor& t = doc_->tables[i];
      std::snprintf(t.name, sizeof t.name, "T%u", i + 1u);
      ASSERT_TRUE(vlqtest::SetMemoryFields(&t, 4));
      t.openTable = PseudoOpenTable();
    }
  }
  // Pairs field 1 of both tables. Joins are numbered from 1 in the order of these calls, which the
  // expected join numbers rely on.
  void Join(WORD a, WORD b) {
    ASSERT_NE(vlqtest::AddJoin(doc_, a, b, {{MakeFieldId(a, 1), MakeFieldId(b, 1)}}), nullptr);
  }
  // The path matrix must exist before the entries are built from it. The two calls report success
  // differently, the first with 1 and the second with 0.
  void Build() {
    ASSERT_EQ(BuildJoinPathMatrix(doc_), 1);
    bool calculated = false;
    ASSERT_EQ(BuildJoinTableEntries(&forest_, doc_, 1, &calculated), 0);
  }
  // Indexed by table number; entry 0 is no table but the parent of the trees' roots.
  const JoinTableEntry& E(WORD t) const { return forest_.entries[t]; }

  DocumentData* doc_ = nullptr;
  DocumentData* previous_ = nullptr;
  JoinForest forest_;
};

TEST_F(JoinForestTest, TwoTreesArePlacedSideBySide) {
  Tables(3);
  Join(1, 2);
  Build();
  EXPECT_EQ(E(2).parent, 1);
  EXPECT_EQ(E(2).join, 1);
  EXPECT_EQ(E(3).parent, 0);
  EXPECT_EQ(E(1).width, 7) << "FIELD_1 is longer than T1 + 3";
  EXPECT_EQ(E(1).height, 5) << "three fields shown + 2";
  EXPECT_EQ(CountOpenJoinTrees(&forest_), 2);
  MeasureJoinForest(&forest_);
  // Each list takes 3 units beyond its own size: two lists side by side give (7 + 3) + (7 + 3) =
  // 20, and the height is 5 + 3 = 8.
  EXPECT_EQ(E(1).subtreeWidth, 20);
  EXPECT_EQ(E(1).subtreeHeight, 8);
  // Pixels per unit across and down. The first list starts 4 units in, at 4 * 8 = 32 and 4 * 12 =
  // 48; its child stands 10 units further, at 14 * 8 = 112.
  const JoinUnits units{8, 12};
  struct Case {
    const char* what;
    bool stored;
    std::vector<POINT> at;  // tables 1 to 3
  } cases[] = {
      {"no stored positions", false, {{32, 48}, {112, 48}, {(4 + 20) * 8, 48}}},
      {"table 2 keeps its stored place", true, {{32, 48}, {100, 200}, {(4 + 20) * 8, 48}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<POINT> placed(forest_.count);
    PlaceJoinForest(
        &forest_, units,
        [&c](WORD table, POINT* at) {
          // False leaves the place to the layout, true keeps the one written to at. Table 3 is
          // expected at 192 in both cases, so a stored place does not push the next tree aside.
          if (!c.stored || table != 2) return false;
          *at = POINT{100, 200};
          return true;
        },
        placed.data());
    for (WORD t = 1; t <= 3; ++t) {
      EXPECT_EQ(placed[t].x, c.at[t - 1].x) << "table " << t;
      EXPECT_EQ(placed[t].y, c.at[t - 1].y) << "table " << t;
    }
  }
}

TEST_F(JoinForestTest, RerootingTurnsTheJoinsRound) {
  Tables(3);
  Join(1, 2);
  Join(2, 3);
  Build();
  ASSERT_EQ(E(3).parent, 2);
  // A join is held by the child's entry, so turning the chain 1-2-3 round moves each number along:
  // join 2 goes from table 3 to table 2, and join 1 from table 2 to table 1.
  RerootJoinTree(&forest_, 3);
  EXPECT_EQ(E(3).parent, 0);
  EXPECT_EQ(E(3).join, 0);
  EXPECT_EQ(E(2).parent, 3);
  EXPECT_EQ(E(2).join, 2);
  EXPECT_EQ(E(1).parent, 2);
  EXPECT_EQ(E(1).join, 1);
  EXPECT_EQ(E(0).firstChild, 3);
  EXPECT_EQ(E(3).nextSibling, 0);
  EXPECT_EQ(CountOpenJoinTrees(&forest_), 1);
  EXPECT_FALSE(IsJoinTableUnjoined(&forest_, 1));
  DetachJoinNode(&forest_, 1);
  // Parent 0 and join 0 make table 1 a root, leaving 3-2 as the other tree.
  AttachJoinNode(doc_, &forest_, 1, 0, 0, false);
  EXPECT_TRUE(IsJoinTableUnjoined(&forest_, 1));
  EXPECT_EQ(CountOpenJoinTrees(&forest_), 2);
  // A closed table stays in the forest but is no longer counted: two trees become one and three
  // tables two.
  forest_.entries[1].flags |= kJoinEntryClosed;
  EXPECT_EQ(CountOpenJoinTrees(&forest_), 1);
  EXPECT_EQ(CountOpenJoinTables(&forest_), 2);
}

TEST_F(JoinForestTest, ShadedFieldsAreThoseOfTheTablesJoins) {
  Tables(3);
  Join(1, 2);
  Join(2, 3);
  Build();
  EXPECT_EQ(IsFieldJoinedInCanvas(doc_, &forest_, 2, MakeFieldId(2, 1)), 1);
  EXPECT_EQ(IsFieldJoinedInCanvas(doc_, &forest_, 1, MakeFieldId(1, 1)), 1) << "through its child's join";
  EXPECT_EQ(IsFieldJoinedInCanvas(doc_, &forest_, 1, MakeFieldId(1, 2)), 0);
}

TEST_F(JoinForestTest, LineHitTest) {
  const RECT flat{100, 50, 200, 50};
  // The rectangle alone could mean either diagonal; slope 0 picks the one falling to the right and
  // 1 the one rising to the right.
  const RECT down{0, 0, 100, 100};
  struct Case {
    const char* what;
    RECT line;
    int slope;
    POINT at;
    // 0 asks whether the point is near the line, 1 whether it is above and -1 whether it is below;
    // a "no" is 0 in each mode.
    int mode;
    int answer;
  } cases[] = {
      {"4 above a horizontal line", flat, 0, {150, 46}, 0, 1},
      {"10 above", flat, 0, {150, 40}, 0, 0},
      {"10 below", flat, 0, {150, 60}, 0, 0},
      {"just past its end", flat, 0, {96, 50}, 0, 1},
      {"beyond the tolerance past its end", flat, 0, {94, 50}, 0, 0},
      {"on a falling diagonal", down, 0, {50, 54}, 0, 1},
      {"off a falling diagonal", down, 0, {80, 20}, 0, 0},
      {"on a rising diagonal", down, 1, {50, 50}, 0, 1},
      {"off a rising diagonal", down, 1, {10, 10}, 0, 0},
      {"above a horizontal line", flat, 0, {150, 40}, 1, 1},
      {"not below it", flat, 0, {150, 40}, -1, 0},
      {"below it", flat, 0, {150, 60}, -1, -1},
      {"within the tolerance is neither", flat, 0, {150, 47}, 1, 0},
      {"above a falling diagonal", down, 0, {80, 20}, 1, 1},
      {"not below it", down, 0, {80, 20}, -1, 0},
      {"below a falling diagonal", down, 0, {20, 80}, -1, -1},
  };
  // The tolerance is 5: (96, 50) lies 4 before the flat line's left end and hits, (94, 50) lies 6
  // before it and misses.
  for (const Case& c : cases)
    EXPECT_EQ(HitTestJoinLine(c.line, c.slope, c.at, 5, c.mode), c.answer) << c.what;
}

}  // namespace
