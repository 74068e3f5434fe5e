// The join list: joins made and read, pairs added, cleared and compacted, the room of the field-id
// arrays as it grows and shrinks.
#include <gtest/gtest.h>

#include <vector>

#include "datamgr/documents/docblocks.h"
#include "datamgr/documents/tests/docblocks_testing.h"
#include "datamgr/fields/joins.h"
#include "datamgr/fields/tests/fieldstest.h"
#include "heap.h"

namespace {

using blocktest::Block;
using blocktest::Le16;
using blocktest::Le32;

// Builds joins through the list's own operations and checks the records and field-id arrays they
// leave. Join and pair numbers count from 1, the arrays from 0. Both sides' arrays share one block
// with side B right behind side A, which is why Room can take the distance between them as the
// room of one side, in ids. ClearJoinPair only blanks a pair; CompactJoins later closes the gaps
// and renumbers the joins. Adding a pair or compacting can move a record, so pointers to it are
// fetched again afterwards.
DWORD Room(const JoinRecord* j) {
  return static_cast<DWORD>(j->sides[1].fieldIds - j->sides[0].fieldIds);
}

class JoinList : public fieldtest::FieldsTest {
 protected:
  // The pairs (a, n) - (b, n) for n in order, through the list's own operations.
  WORD Join(WORD a, WORD b, const std::vector<WORD>& fields, WORD optionsA = 0, WORD optionsB = 0) {
    // The checks here are EXPECT because gtest's ASSERT macros cannot be used in a function that
    // returns a value.
    const WORD n = AddJoin(doc_);
    EXPECT_NE(n, 0);
    EXPECT_EQ(SetJoinSides(doc_, n, a, optionsA, b, optionsB), 0);
    for (WORD f : fields) EXPECT_EQ(AddJoinPair(doc_, n, MakeFieldId(a, f), MakeFieldId(b, f)), 0);
    return n;
  }
  // Looks the record up on each call, so it stays right after a record has moved. The join must
  // exist. Cleared pairs still within the count come back as kNoField.
  std::vector<DWORD> Ids(WORD join, int side) {
    const JoinRecord* j = GetJoinEntry(doc_, join);
    return {j->sides[side].fieldIds, j->sides[side].fieldIds + j->pairCount};
  }
  static std::vector<DWORD> Fields(WORD table, const std::vector<WORD>& numbers) {
    std::vector<DWORD> ids;
    ids.reserve(numbers.size());
    for (WORD n : numbers) ids.push_back(MakeFieldId(table, n));
    return ids;
  }
};

TEST_F(JoinList, ANewJoinHasRoomForFourAndNoPairs) {
  Tables({2, 2});
  EXPECT_EQ(AddJoin(doc_), 1);
  EXPECT_EQ(AddJoin(doc_), 2);
  EXPECT_EQ(doc_->joinCount, 2);
  const JoinRecord* second = GetJoinEntry(doc_, 2);
  ASSERT_EQ(doc_->joins->next, second) << "appended at the end";
  EXPECT_EQ(second->pairCount, 0);
  EXPECT_EQ(Room(second), 4u);
  JoinInfo info{};
  ASSERT_EQ(GetJoinInfo(doc_, 2, &info), 0);
  EXPECT_EQ(info.pairCount, 0);
  // The OR is 0 only if all five values are 0: a new join has no tables or options until
  // SetJoinSides.
  EXPECT_EQ(info.tableA | info.optionsA | info.workingOptionsA | info.tableB | info.optionsB, 0);
}

// Every accessor answers its no-such-join value for 0 and for a number past the count.
TEST_F(JoinList, AJoinNumberOutsideTheListIsNoJoin) {
  Tables({2, 2});
  Join(1, 2, {1});
  // With one join in the list, 2 is the first number past the count and 0xFFFF the largest a WORD
  // holds.
  for (WORD n : {WORD{0}, WORD{2}, WORD{0xFFFF}}) {
    SCOPED_TRACE(n);
    JoinInfo info{};
    DWORD a = 0;
    DWORD b = 0;
    EXPECT_EQ(GetJoinInfo(doc_, n, &info), 1);
    EXPECT_EQ(GetJoinPairCount(doc_, n), 0);
    EXPECT_EQ(GetJoinBasePairCount(doc_, n), 0);
    // The answers run opposite ways: here 0 means no such join, while SetJoinSides and AddJoinPair
    // return 1 for that and 0 on success.
    EXPECT_EQ(SetJoinBasePairCount(doc_, n, 3), 0);
    EXPECT_EQ(SetJoinSides(doc_, n, 1, 0, 2, 0), 1);
    EXPECT_EQ(GetJoinPair(doc_, n, 1, &a, &b), 1);
    EXPECT_EQ(ClearJoinPair(doc_, n, 1), 1);
    EXPECT_EQ(AddJoinPair(doc_, n, MakeFieldId(1, 2), MakeFieldId(2, 2)), 1);
  }
  // The refused calls must not have reached join 1, which still has its single pair.
  EXPECT_EQ(GetJoinPairCount(doc_, 1), 1);
  EXPECT_EQ(SetJoinBasePairCount(doc_, 1, 1), 1);
  EXPECT_EQ(GetJoinBasePairCount(doc_, 1), 1);
}

TEST_F(JoinList, PairsAreReadBackUntilCleared) {
  Tables({4, 4});
  const WORD n = Join(1, 2, {1, 2, 3});
  // Clearing moves nothing: pair 3 keeps its number and the count stays 3, so several pairs can be
  // cleared by their original numbers.
  ASSERT_EQ(ClearJoinPair(doc_, n, 2), 0);
  struct Case {
    WORD pair;
    int result;
    DWORD a;
    DWORD b;
  } cases[] = {
      {1, 0, MakeFieldId(1, 1), MakeFieldId(2, 1)},
      {2, 1, 0, 0},  // cleared
      {3, 0, MakeFieldId(1, 3), MakeFieldId(2, 3)},
      {4, 1, 0, 0},  // past the count
      {0, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pair);
    DWORD a = 0;
    DWORD b = 0;
    // Where no pair is read, both outputs are still the 0 they were set to before the call.
    EXPECT_EQ(GetJoinPair(doc_, n, c.pair, &a, &b), c.result);
    EXPECT_EQ(a, c.a);
    EXPECT_EQ(b, c.b);
  }
  EXPECT_EQ(ClearJoinPair(doc_, n, 4), 1);
  EXPECT_EQ(GetJoinEntry(doc_, n)->sides[1].fieldIds[1], kNoField) << "both ids of a cleared pair";
}

// A join of five pairs read from a file has room for eight: pairs 6 to 8 fit in the block; the ninth
// moves side B up intact into room for twelve.
TEST_F(JoinList, AJoinReadWithFivePairsGrowsByFourAfterTheEighth) {
  Tables({12, 12});
  // The pair count stands once, ahead of side A; each side then gives its table, its options and
  // its five ids.
  std::string payload = Le16(5) + Le16(1) + Le16(kJoinInsert);
  for (WORD f = 1; f <= 5; ++f) payload += Le32(MakeFieldId(1, f));
  payload += Le16(2) + Le16(kJoinDelete);
  for (WORD f = 1; f <= 5; ++f) payload += Le32(MakeFieldId(2, f));
  JoinRecord* read = nullptr;
  SetStreamVersion(kCurrentDocumentVersion);
  ASSERT_EQ(blocktest::ReadFirstBlock(Block(kBlockJoin, payload),
                                      [&](WORD) { return ReadJoinRecord(doc_, &read); }),
            0);
  ASSERT_NE(read, nullptr);
  // The record is linked by hand. Head and count are set together so that join number 1 resolves
  // to it.
  doc_->joins = read;
  doc_->joinCount = 1;
  EXPECT_EQ(Room(read), 8u);
  for (WORD f = 6; f <= 8; ++f) ASSERT_EQ(AddJoinPair(doc_, 1, MakeFieldId(1, f), MakeFieldId(2, f)), 0);
  EXPECT_EQ(doc_->joins, read) << "no new block for pairs 6 to 8";
  EXPECT_EQ(Room(read), 8u);
  ASSERT_EQ(AddJoinPair(doc_, 1, MakeFieldId(1, 9), MakeFieldId(2, 9)), 0);
  // Growth may have replaced the block, so the record is taken from the list head and no longer
  // through read.
  const JoinRecord* grown = doc_->joins;
  EXPECT_EQ(Room(grown), 12u);
  EXPECT_EQ(grown->pairCount, 9);
  const std::vector<WORD> all = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  EXPECT_EQ(Ids(1, 0), Fields(1, all));
  EXPECT_EQ(Ids(1, 1), Fields(2, all));
  EXPECT_EQ(grown->sides[1].options, kJoinDelete);
  // Indexes 9 to 11 are the unused room of each side, and it must be zero, with nothing left over
  // from side B's old place.
  for (DWORD i = 9; i < 12; ++i) {
    EXPECT_EQ(grown->sides[0].fieldIds[i], 0u);
    EXPECT_EQ(grown->sides[1].fieldIds[i], 0u);
  }
}

TEST_F(JoinList, AFailedGrowthLeavesTheJoinAsItWas) {
  Tables({6, 6});
  // Four pairs fill the first room exactly, so the fifth cannot be added without an allocation.
  const WORD n = Join(1, 2, {1, 2, 3, 4});
  {
    MemDebugFailureGuard guard;
    MemDebugFailAfter(0);
    // Out of memory answers -1000, distinct from the 1 for a missing join; a caller that tests
    // only for 1 would miss it.
    EXPECT_EQ(AddJoinPair(doc_, n, MakeFieldId(1, 5), MakeFieldId(2, 5)), -1000);
  }
  EXPECT_EQ(GetJoinPairCount(doc_, n), 4);
  EXPECT_EQ(Ids(n, 1), Fields(2, {1, 2, 3, 4}));
}

// Compacting keeps the pairs left in order, moves side B down after side A's smaller room, frees a
// join left without pairs (the joins after it move up) and marks a one-pair join's fields as its key.
TEST_F(JoinList, CompactingDropsClearedPairsAndEmptyJoins) {
  Tables({6, 6, 6});
  // The fifth pair takes the room from 4 to 8. After two pairs are cleared, the three left need
  // room for only 4, so compacting has to move side B.
  const WORD five = Join(1, 2, {1, 2, 3, 4, 5});
  const WORD emptied = Join(1, 3, {1, 2});
  const WORD single = Join(2, 3, {4, 5}, kJoinInsert, kJoinDelete);
  ASSERT_EQ(Room(GetJoinEntry(doc_, five)), 8u);
  for (WORD p : {2, 4}) ASSERT_EQ(ClearJoinPair(doc_, five, p), 0);
  for (WORD p : {1, 2}) ASSERT_EQ(ClearJoinPair(doc_, emptied, p), 0);
  ASSERT_EQ(ClearJoinPair(doc_, single, 1), 0);
  CompactJoins(doc_);

  EXPECT_EQ(doc_->joinCount, 2);
  const JoinRecord* first = GetJoinEntry(doc_, 1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Ids(1, 0), Fields(1, {1, 3, 5}));
  EXPECT_EQ(Ids(1, 1), Fields(2, {1, 3, 5}));
  EXPECT_EQ(Room(first), 4u) << "side B directly after side A's room for 4";
  EXPECT_EQ(first->sides[0].fieldIds[3], 0u);
  EXPECT_EQ(first->sides[1].fieldIds[3], 0u);

  JoinInfo info{};
  // Numbers kept from before compacting are stale: 2 named the emptied join and now names the one
  // that was 3.
  ASSERT_EQ(GetJoinInfo(doc_, 2, &info), 0) << "the third join is the second now";
  EXPECT_EQ(info.tableA, 2);
  EXPECT_EQ(info.optionsB, kJoinDelete);
  EXPECT_EQ(info.pairCount, 1);
  EXPECT_EQ(Ids(2, 0), Fields(2, {5}));
  EXPECT_EQ(GetJoinEntry(doc_, 3), nullptr);
  // The mark goes on the field of either side. Join 2 qualifies because clearing its first pair
  // left only field 5.
  EXPECT_TRUE(Field(MakeFieldId(2, 5)).options & kOptionSingleFieldJoin);
  EXPECT_TRUE(Field(MakeFieldId(3, 5)).options & kOptionSingleFieldJoin);
  EXPECT_FALSE(Field(MakeFieldId(1, 1)).options & kOptionSingleFieldJoin) << "a join of three pairs";
}

TEST_F(JoinList, ClearingEveryPairFreesTheOnlyJoin) {
  Tables({2, 2});
  const WORD n = Join(1, 2, {1});
  ASSERT_EQ(ClearJoinPair(doc_, n, 1), 0);
  CompactJoins(doc_);
  EXPECT_EQ(doc_->joins, nullptr);
  EXPECT_EQ(doc_->joinCount, 0);
}

// A join is found from either of its tables; the sides come back in the order asked.
TEST_F(JoinList, AJoinIsFoundInEitherOrder) {
  Tables({3, 3, 3});
  // Tables 1 and 3 each join table 2 but not each other, so asking for 1-3 finds nothing: a path
  // through a third table is no join.
  Join(1, 2, {1}, kJoinInsert, kJoinDelete);
  Join(3, 2, {2, 3});
  struct Case {
    WORD a;
    WORD b;
    int found;
    WORD joinNumber;
    WORD optionsOfA;
  } cases[] = {
      {1, 2, 1, 1, kJoinInsert}, {2, 1, 1, 1, kJoinDelete}, {2, 3, 1, 2, 0},
      {3, 2, 1, 2, 0},           {1, 3, 0, 0, 0},           {1, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << "-" << c.b);
    JoinRecord* j = nullptr;
    JoinSide* ofA = nullptr;
    JoinSide* ofB = nullptr;
    EXPECT_EQ(FindJoin(doc_, c.a, c.b, &j, &ofA, &ofB), c.found);
    // An answer of 0 does not prove that the join is missing: 2-3 is found and has no options.
    // Only FindJoin tells the two apart.
    EXPECT_EQ(GetJoinOptions(doc_, c.a, c.b), c.optionsOfA);
    if (!c.found) {
      EXPECT_EQ(j, nullptr);
      EXPECT_EQ(ofA, nullptr);
      EXPECT_EQ(ofB, nullptr);
      continue;
    }
    EXPECT_EQ(j, GetJoinEntry(doc_, c.joinNumber));
    EXPECT_EQ(ofA->tableId, c.a);
    EXPECT_EQ(ofB->tableId, c.b);
  }
}

// A one-pair join is searched through its field's own index, a longer one through the side's key.
TEST_F(JoinList, TheLookupKeyFollowsThePairCount) {
  Tables({3, 3, 3});
  Join(1, 2, {2});
  Join(3, 2, {1, 3});
  JoinLookupKey key{};
  ASSERT_EQ(GetJoinLookupKey(doc_, 2, 1, &key), 1);
  // The key is the field of the table named first, (2, 2), although the join stores table 2 as its
  // second side.
  EXPECT_EQ(key.fieldId, MakeFieldId(2, 2));
  EXPECT_EQ(key.side, nullptr);
  ASSERT_EQ(GetJoinLookupKey(doc_, 2, 3, &key), 1);
  EXPECT_EQ(key.fieldId, kNoField);
  ASSERT_NE(key.side, nullptr);
  EXPECT_EQ(key.side->tableId, 2);
  // The key still holds the side from the call before, so the null that follows shows that a
  // failed lookup clears it.
  EXPECT_EQ(GetJoinLookupKey(doc_, 1, 3, &key), 0);
  EXPECT_EQ(key.side, nullptr);
}

}  // namespace
