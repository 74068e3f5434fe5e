// Positions over a list of five elements: walks given as a row of moves, each ending on the index,
// the two flags and the element's value; the same-target, greater and kind rules; a multi-level
// axis's places on different levels that cannot be compared.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "datamgr/grids/gridparts.h"

namespace {

// Five elements valued 10, 20, 30, 40 and 50.
std::unique_ptr<RTablePart> FiveElements() {
  auto part = std::make_unique<RTablePart>();
  // The element at index i holds 10 * (i + 1), so a value read through a position also tells which
  // element it rests on: 40 means index 3.
  for (DWORD v = 10; v <= 50; v += 10) part->AddTail(new ValueItem(v));
  return part;
}

// Applies one letter of a walk to the position. An unknown letter records a failure and leaves
// only this function; the caller's loop goes on with the next letter.
void Move(PartPosition* at, char move) {
  switch (move) {
    case 'f':
      at->RewindPosition();
      break;
    case 'l':
      at->GoToLast();
      break;
    case 'n':
      at->StepNext();
      break;
    case 'p':
      at->StepPrev();
      break;
    case 's':
      at->RecomputeIndex();
      break;
    default:
      FAIL() << "unknown move " << move;
  }
}

// One row: a walk from a fresh position and the state it must end in. The value is 0 when the walk
// ends past the last element, though the index still reads 4 there.
struct WalkCase {
  const char* moves;
  DWORD index;
  WORD flags;  // kWalkStarted | kPastEnd
  DWORD value;
};

constexpr WORD kStart = VPos::kWalkStarted;
constexpr WORD kEnd = VPos::kPastEnd;

// For "fnnnnnpp", f gives index 0, four n reach 4, the fifth n sets the end flag with the index
// still 4, the first p clears the flag on 4, and the second reaches 3, value 40. Rows "f" and
// "lpppp" both end on index 0, but only the first has the start flag: it tells how the walk got
// there, not merely that the index is 0.
TEST(RecordPositions, WalksOverFiveElementsEndOnTheirIndexFlagsAndValue) {
  const WalkCase cases[] = {
      {"f", 0, kStart, 10},    {"fn", 1, 0, 20},
      {"fnnnn", 4, 0, 50},     {"fnnnnn", 4, kEnd, 0},  // past the end: the end flag, the number on the last
      {"fnnnnnn", 4, kEnd, 0},                          // a step at the end does nothing
      {"fnnnnnp", 4, 0, 50},                            // back from past the end lands on the last
      {"fnnnnnpp", 3, 0, 40},  {"fp", 0, kStart, 10},   // nothing before the first
      {"l", 4, 0, 50},         {"lpppp", 0, 0, 10},
      {"lppppp", 0, 0, 10},    {"fnnns", 3, 0, 40},  // seeking counts from the first element
      {"ls", 4, 0, 50},        {"fs", 0, kStart, 10},
  };
  const auto part = FiveElements();
  for (const WalkCase& c : cases) {
    PartPosition at(part.get());
    for (const char* m = c.moves; *m != '\0'; ++m) Move(&at, *m);
    SCOPED_TRACE(c.moves);
    EXPECT_EQ(at.Index(), c.index);
    // Masked to the two flags the table lists, so other bits in the position's flags cannot fail a
    // row.
    EXPECT_EQ(at.flags & (kStart | kEnd), c.flags);
    EXPECT_EQ(at.CurrentValue(), c.value);
  }
}

// The index was 4 when the position went to the last element. With two elements gone from the
// front, the element valued 50 is still the one remembered, and counting again from the first
// gives 2.
TEST(RecordPositions, SeekingAfterTheListChangedCountsAgainFromTheFirst) {
  const auto part = FiveElements();
  PartPosition at(part.get());
  at.GoToLast();
  // Two elements taken off the front: the remembered element is now the third.
  delete static_cast<ValueItem*>(part->items.RemoveHead());
  // Removal takes the element out of the list without deleting it, so the test does that, with the
  // cast giving delete the element's type.
  delete static_cast<ValueItem*>(part->items.RemoveHead());
  at.RecomputeIndex();
  EXPECT_EQ(at.Index(), 2u);
  EXPECT_EQ(at.CurrentValue(), 50u);
  EXPECT_EQ(at.flags & (kStart | kEnd), 0);
}

TEST(RecordPositions, TheValueIsAskedOfACloneAndTheWalkStaysPut) {
  const auto part = FiveElements();
  PartPosition at(part.get());
  at.RewindPosition();
  at.StepNext();
  // Kept to show that asking for the value leaves the walk on the same element.
  const POSITION before = at.node;
  EXPECT_EQ(at.CurrentValue(), 20u);
  EXPECT_EQ(at.node, before);
  EXPECT_EQ(VPos().CurrentValue(), 0u) << "a plain position cannot be cloned";
}

// Each row sets the two numbers directly on plain positions, without a part, so only the
// comparison itself is under test.
TEST(RecordPositions, ComparisonsGoByTheSignedNumber) {
  struct Case {
    LONG a;
    LONG b;
    BOOL equal, less, greater, lessOrEqual, greaterOrEqual;
  };
  const Case cases[] = {
      {2, 2, TRUE, FALSE, FALSE, TRUE, TRUE},  // greater between equal numbers answers 0
      {1, 3, FALSE, TRUE, FALSE, TRUE, FALSE},
      {3, 1, FALSE, FALSE, TRUE, FALSE, TRUE},
      {-1, 0, FALSE, TRUE, FALSE, TRUE, FALSE},  // signed: -1 lies before 0
  };
  for (const Case& c : cases) {
    VPos a;
    VPos b;
    // The position stores an unsigned number: -1 becomes 0xFFFFFFFF, which would come after 0 if
    // the comparison did not go back to signed.
    a.value = static_cast<DWORD>(c.a);
    b.value = static_cast<DWORD>(c.b);
    SCOPED_TRACE(std::to_string(c.a) + " against " + std::to_string(c.b));
    EXPECT_EQ(a.PositionEquals(b), c.equal);
    EXPECT_EQ(a.PositionLess(b), c.less);
    EXPECT_EQ(a.PositionGreater(b), c.greater);
    EXPECT_EQ(a.PositionLessOrEqual(b), c.lessOrEqual);
    EXPECT_EQ(a.PositionGreaterOrEqual(b), c.greaterOrEqual);
  }
}

TEST(RecordPositions, SameTargetRules) {
  const auto part = FiveElements();
  PartPosition a(part.get());
  PartPosition b(part.get());
  a.RewindPosition();
  b.RewindPosition();
  EXPECT_TRUE(a.SameItem(b));
  b.StepNext();
  EXPECT_FALSE(a.SameItem(b));
  // Gives b the number of a while b.node stays on the second element, so the number alone cannot
  // make them the same.
  b.value = 0;
  EXPECT_FALSE(a.SameItem(b)) << "the same number on another element is another target";
  EXPECT_FALSE(VPos().SameItem(VPos()));

  // Declared before the positions built on it, so it is destroyed after them.
  RowPart rows;
  std::unique_ptr<RecordItem> first(ConstructRecordItem(&rows));
  std::unique_ptr<RecordItem> second(ConstructRecordItem(&rows));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(RecordItemRecordId(*first), kNoRecordLoaded);
  EXPECT_TRUE(first->SameItem(*second)) << "two positions without a record are the same target";
  EXPECT_FALSE(first->SameItem(a)) << "a record position against a part position";
}

TEST(RecordPositions, KindsAndPositionsForOtherParts) {
  const auto part = FiveElements();
  RowPart rows;
  CompositeAxisPart levels;
  PartPosition at(part.get());
  at.RewindPosition();
  EXPECT_TRUE(at.IsPositionKind(kTagTablePart));
  EXPECT_FALSE(at.IsPositionKind(RowPart::kTag));
  EXPECT_EQ(at.GetPositionPartKind(), kTagTablePart);
  EXPECT_EQ(rows.Kind(), RowPart::kTag);
  EXPECT_EQ(levels.Kind(), kTagPartLayout);
  // The caller owns the position handed back, hence the smart pointer.
  std::unique_ptr<VPos> same(CreatePositionForPart(part.get(), &at));
  ASSERT_NE(same, nullptr);
  EXPECT_TRUE(same->SameItem(at)) << "a position of the same kind is cloned";
  // The row part is of another kind than the position given, so the answer is a position of the
  // part's kind and not a clone.
  std::unique_ptr<VPos> row(CreatePositionForPart(&rows, &at));
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(row->IsPositionKind(RowPart::kTag));
  EXPECT_EQ(CreatePositionForPart(&levels, &at), nullptr) << "a multi-level part's position answers 0";
}

// Both numbers are 3, so only the levels can make the comparisons fail. Code using these positions
// must not conclude "greater" from a failed "less or equal": on different levels both are false.
TEST(RecordPositions, MultiLevelPlacesOnDifferentLevelsAreNotComparable) {
  CompositeAxisPart axis;
  CompositeAxisPosition a(&axis);
  CompositeAxisPosition b(&axis);
  a.level = 1;
  b.level = 2;
  a.value = 3;
  b.value = 3;
  EXPECT_FALSE(a.PositionLessOrEqual(b));
  EXPECT_FALSE(a.PositionGreaterOrEqual(b));
  EXPECT_FALSE(a.PositionEquals(b));
  b.level = 1;
  EXPECT_TRUE(a.PositionLessOrEqual(b)) << "the same level compares the numbers";
  EXPECT_TRUE(a.PositionEquals(b));
  b.value = 4;
  EXPECT_FALSE(a.PositionGreaterOrEqual(b));
}

}  // namespace
