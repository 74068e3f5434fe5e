// The Join dialog's working copies of the joins: pairs copied after the committed ones (unsound
// pairs left out), found in either order among the copies only, options set by table whichever side
// it is, and OK's and Cancel's clearing.
#include "datamgr/fields/joinworking.h"

#include "datamgr/fields/joins.h"
#include "datamgr/fields/tests/fieldstest.h"

using namespace fieldtest;

namespace {

// Every test starts from three tables of three fields each plus one calculated field built on the
// first field of table 1, so a field number above 3 names nothing.
class JoinWorking : public FieldsTest {
 protected:
  void SetUp() override {
    FieldsTest::SetUp();
    Tables({3, 3, 3});
    CalculatedFields({{MakeFieldId(1, 1)}});
  }
  // Builds a committed join: in each pair the first id belongs to table a and the second to table
  // b. The checks are EXPECTs, so a step that fails is reported and the join number is still
  // returned.
  WORD Join(WORD a, WORD b, const std::vector<std::pair<DWORD, DWORD>>& pairs, WORD optionsA, WORD optionsB) {
    const WORD n = AddJoin(doc_);
    EXPECT_EQ(SetJoinSides(doc_, n, a, optionsA, b, optionsB), 0);
    for (const auto& p : pairs) EXPECT_EQ(AddJoinPair(doc_, n, p.first, p.second), 0);
    return n;
  }
};

TEST_F(JoinWorking, PairsAreCopiedAfterTheCommittedOnes) {
  // Table 2 has only three fields, so its field 9 has no descriptor. AddJoinPair accepts such a
  // pair all the same; it is the copying that leaves it out.
  const WORD j = Join(1, 2, {{MakeFieldId(1, 1), MakeFieldId(2, 1)}, {MakeFieldId(1, 2), MakeFieldId(2, 9)}},
                      kJoinInsert, kJoinDelete);
  EXPECT_EQ(PrepareJoinWorkingPairs(doc_, j), 0);
  EXPECT_EQ(GetJoinBasePairCount(doc_, j), 2);
  // Two committed pairs plus one copy make 3, while the base count stays at 2 and marks where the
  // copies begin.
  EXPECT_EQ(GetJoinPairCount(doc_, j), 3) << "the pair on a field without descriptor is not copied";
  // The answer is the pair's position counted from 1 over the whole list, so the only copy, behind
  // two committed pairs, is 3; 0 means not found.
  EXPECT_EQ(JoinPairExists(doc_, j, MakeFieldId(2, 1), MakeFieldId(1, 1)), 3) << "either order";
  EXPECT_EQ(JoinPairExists(doc_, j, MakeFieldId(1, 2), MakeFieldId(2, 9)), 0)
      << "committed pairs are not looked at";
  EXPECT_EQ(GetJoinWorkingOptions(doc_, j, 1), kJoinInsert);
  EXPECT_EQ(GetJoinWorkingOptions(doc_, j, 2), kJoinDelete);
  EXPECT_TRUE(JoinWorkingPairUses(doc_, j, MakeFieldId(2, 1)));
  EXPECT_FALSE(JoinWorkingPairUses(doc_, j, MakeFieldId(2, 2)));
  EXPECT_EQ(IsFieldInJoinPairs(doc_, j, 2, MakeFieldId(2, 1)), 1);
  EXPECT_EQ(IsFieldInJoinPairs(doc_, j, 1, MakeFieldId(2, 1)), 0) << "matched against the table's own side";

  const WORD calc = Join(3, kCalcTableId, {{MakeFieldId(3, 1), MakeFieldId(kCalcTableId, 1)}}, 0, 0);
  EXPECT_EQ(PrepareJoinWorkingPairs(doc_, calc), 1) << "a pair on a calculated field";
  EXPECT_EQ(PrepareJoinWorkingPairs(doc_, 0), 0);
}

TEST_F(JoinWorking, OptionsGoToTheSideOfTheirTable) {
  const WORD j = Join(1, 2, {{MakeFieldId(1, 1), MakeFieldId(2, 1)}}, 0, 0);
  // The rows run in order on one join and build on each other. Table 3 is no side of it, so the
  // last row is answered with 1 and must find the options the second row left.
  struct Case {
    WORD table, options, other, otherOptions;
    int answer;
    WORD sideA, sideB;
  } cases[] = {
      {1, kJoinInsert, 2, kJoinDelete, 0, kJoinInsert, kJoinDelete},
      {2, kJoinInsert, 1, 0x0003, 0, 0x0003, kJoinInsert},
      {1, 0, 3, 0, 1, 0x0003, kJoinInsert},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SetJoinWorkingOptions(doc_, j, c.table, c.options, c.other, c.otherOptions), c.answer);
    EXPECT_EQ(GetJoinEntry(doc_, j)->sides[0].workingOptions, c.sideA);
    EXPECT_EQ(GetJoinEntry(doc_, j)->sides[1].workingOptions, c.sideB);
  }
  EXPECT_EQ(SetJoinWorkingOptions(doc_, 5, 1, 0, 2, 0), 1) << "no such join";
  EXPECT_EQ(FindJoinBetween(doc_, 2, 1), j);
  EXPECT_EQ(FindJoinBetween(doc_, 1, 3), 0);
}

TEST_F(JoinWorking, OkKeepsTheCopiesAndCancelTheCommittedPairs) {
  for (bool ok : {true, false}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    // The fixture is rebuilt by hand so that the second round gets a fresh document; the test
    // framework's own SetUp and TearDown still pair up around the loop.
    TearDown();
    SetUp();
    const WORD j = Join(1, 2, {{MakeFieldId(1, 1), MakeFieldId(2, 1)}}, 0, 0);
    ASSERT_EQ(PrepareJoinWorkingPairs(doc_, j), 0);
    // The list is now the committed pair, its copy and this new pair. OK drops the first and
    // leaves two, ending on field 2; Cancel drops the last two and leaves one, on field 1.
    ASSERT_EQ(AddJoinPair(doc_, j, MakeFieldId(1, 2), MakeFieldId(2, 2)), 0);
    ok ? ClearCommittedJoinPairs(doc_) : ClearWorkingJoinPairs(doc_);
    CompactJoins(doc_);
    ASSERT_EQ(doc_->joinCount, 1);
    const JoinRecord* r = GetJoinEntry(doc_, 1);
    ASSERT_EQ(r->pairCount, ok ? 2 : 1);
    EXPECT_EQ(r->sides[1].fieldIds[r->pairCount - 1], MakeFieldId(2, ok ? 2 : 1));
  }
}

}  // namespace
