// The position family: a nested axis's odometer walked forward and back with spans, carries,
// borrows and totals places; the last-place question; assignment and comparison across kinds and
// levels; the part positions' own steps and index; record positions' clones.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "datamgr/grids/gridparts.h"

namespace {

// Builds small nested axes from tables of spans and flags, walks positions along them and checks
// the state after each step against places worked out by hand. AxisOf makes the axis, PlainAxis
// shortens that to bare item counts, and Place reads a position back as value and repeat pairs.
// The walks start with RewindPosition and then mix steps, jumps, copies and comparisons. The last
// two tests turn to positions on a single column part and on a row part.
struct ItemSpec {
  DWORD span;
  WORD flags;
};

// A nested axis whose levels (level 0 the fastest) hold items of the given spans and flags; every
// item's value is its place in its level from 1.
std::unique_ptr<CompositeAxisPart> AxisOf(const std::vector<std::vector<ItemSpec>>& levels) {
  auto axis = std::make_unique<CompositeAxisPart>();
  WORD level = 0;
  for (const std::vector<ItemSpec>& items : levels) {
    auto* part = new RTablePart;
    // The count restarts for each level, so levels of 2 and 3 items hold the values 1, 2 and 1, 2,
    // 3. Starting at 1 leaves 0 free for Place to mean that a level has no item.
    DWORD n = 0;
    for (const ItemSpec& spec : items) {
      auto* item = new RSummaryPart;
      item->span = spec.span;
      item->flags = spec.flags;
      item->value = ++n;
      part->AddTail(item);
    }
    axis->layout.entries[level++].part = part;
  }
  // An empty list leaves this at 0, which gives the axis with no levels that the marks test walks.
  axis->levelCount = level;
  return axis;
}

// With span 1 and no flags everywhere, the number of places is the product of the counts: {2, 3}
// gives 6, with indexes 0 to 5.
std::unique_ptr<CompositeAxisPart> PlainAxis(const std::vector<int>& counts) {
  std::vector<std::vector<ItemSpec>> levels;
  levels.reserve(counts.size());
  for (int count : counts) levels.emplace_back(static_cast<size_t>(count), ItemSpec{1, 0});
  return AxisOf(levels);
}

// Where each level stands: the item's value and its repeat count.
std::vector<std::pair<DWORD, DWORD>> Place(const CompositeAxisPosition& at) {
  std::vector<std::pair<DWORD, DWORD>> place;
  for (int i = 0; i < at.Axis()->levelCount; ++i) {
    const CompositeAxisPosition::Entry& entry = at.entries[i];
    const ValueItem* item =
        entry.position != nullptr ? at.Axis()->layout.entries[i].part->ItemAt(*entry.position) : nullptr;
    place.emplace_back(item != nullptr ? item->value : 0, entry.repeats);
  }
  return place;
}

using Places = std::vector<std::vector<std::pair<DWORD, DWORD>>>;

TEST(CompositeAxisPositions, TwoLevelsOfTwoAndThreeStepLikeAnOdometerFastestLevelFirst) {
  const auto axis = PlainAxis({2, 3});
  CompositeAxisPosition at(axis.get());
  at.RewindPosition();
  // The index follows from the values as (first - 1) + 2 * (second - 1). Place {2, 2} is 1 + 2 =
  // 3, and the step from {2, 1} to {1, 2} is the first carry.
  const Places expected = {{{1, 0}, {1, 0}}, {{2, 0}, {1, 0}}, {{1, 0}, {2, 0}},
                           {{2, 0}, {2, 0}}, {{1, 0}, {3, 0}}, {{2, 0}, {3, 0}}};
  for (size_t step = 0; step < expected.size(); ++step) {
    SCOPED_TRACE(step);
    EXPECT_EQ(Place(at), expected[step]);
    EXPECT_EQ(at.Index(), step);
    EXPECT_EQ(at.AtFirst(), step == 0 ? TRUE : FALSE);
    EXPECT_FALSE(at.IsAtEnd());
    EXPECT_EQ(at.IsAtLast(), step == 5 ? TRUE : FALSE);
    // No step is taken from the last place, so the checks after the loop still look at index 5.
    if (step + 1 < expected.size()) at.StepNext();
  }
  EXPECT_EQ(Place(at), expected[5]) << "asking whether it is the last place does not move it";
  EXPECT_EQ(at.Index(), 5u);
  at.StepNext();
  EXPECT_TRUE(at.IsAtEnd());
  EXPECT_NE(at.flags & VPos::kPastEnd, 0);
  EXPECT_FALSE(at.IsAtLast());
  // However many steps go past the end, it is one state: the single StepPrev that opens the way
  // back must land on index 5.
  at.StepNext();
  EXPECT_TRUE(at.IsAtEnd()) << "a position past the end stays there";

  // Back from past the end onto the last place, then borrowing down to the first.
  for (size_t step = expected.size(); step-- > 0;) {
    SCOPED_TRACE(step);
    // Here the step comes before the checks, the reverse of the forward loop. Six steps back cover
    // the six places, the first of them leaving the end.
    at.StepPrev();
    EXPECT_EQ(Place(at), expected[step]);
    EXPECT_EQ(at.Index(), step);
    EXPECT_FALSE(at.IsAtEnd());
  }
  EXPECT_TRUE(at.AtFirst());
  at.StepPrev();
  EXPECT_EQ(Place(at), expected[0]) << "stepping back from the first place changes nothing";
  EXPECT_EQ(at.Index(), 0u);
  EXPECT_EQ(at.flags & VPos::kPastEnd, 0);
}

TEST(CompositeAxisPositions, SpansRepeatItemsAndTotalsItemsMarkTheirPlaces) {
  const WORD summaryTotals = kItemTotals | kItemSummary;
  // The three lists run side by side: entry n of each describes the place after n steps, so they
  // must be equally long. A totalsLevel of -1 marks a place that is no total.
  const struct {
    const char* name;
    std::vector<std::vector<ItemSpec>> levels;
    Places places;
    std::vector<WORD> totalsFlags;
    std::vector<SHORT> totalsLevels;
  } cases[] = {
      {"spans of 2 repeat each item twice",
       {{{2, 0}, {2, 0}}},
       {{{1, 0}}, {{1, 1}}, {{2, 0}}, {{2, 1}}},
       {0, 0, 0, 0},
       {-1, -1, -1, -1}},
      {"a summary totals item on the fastest level",
       {{{1, 0}, {1, summaryTotals}}, {{1, 0}, {1, 0}}},
       {{{1, 0}, {1, 0}}, {{2, 0}, {1, 0}}, {{1, 0}, {2, 0}}, {{2, 0}, {2, 0}}},
       {0, kAxisTotals, 0, kAxisTotals},
       {-1, 0, -1, 0}},
      {"a grouping total stands for every faster level at once",
       {{{1, 0}, {1, 0}}, {{1, 0}, {1, kItemTotals}}},
       {{{1, 0}, {1, 0}}, {{2, 0}, {1, 0}}, {{1, 0}, {2, 0}}},
       {0, 0, kAxisTotals | kAxisGroupTotals},
       {-1, -1, 1}},
  };
  // In the last case two levels of two items give 3 places, not 4. The total on level 1 takes one
  // place for the whole of level 0, which rests on its first item meanwhile.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto axis = AxisOf(c.levels);
    CompositeAxisPosition at(axis.get());
    at.RewindPosition();
    for (size_t step = 0; step < c.places.size(); ++step) {
      SCOPED_TRACE(step);
      ASSERT_FALSE(at.IsAtEnd());
      EXPECT_EQ(Place(at), c.places[step]);
      // Only the totals bits are compared, since flags also carries walk state such as kPastEnd.
      EXPECT_EQ(at.flags & (kAxisTotals | kAxisGroupTotals), c.totalsFlags[step]);
      EXPECT_EQ(at.totalsLevel, c.totalsLevels[step]);
      // This also steps off the last place, so the walk back starts from past the end.
      at.StepNext();
    }
    EXPECT_TRUE(at.IsAtEnd());
    // And back again over the same places.
    for (size_t step = c.places.size(); step-- > 0;) {
      SCOPED_TRACE(step);
      // Leaving the grouping total backwards goes from {1, 2} to {2, 1}: level 0 has to borrow to
      // its last item although the total held it on the first.
      at.StepPrev();
      EXPECT_EQ(Place(at), c.places[step]);
      EXPECT_EQ(at.totalsLevel, c.totalsLevels[step]);
    }
    EXPECT_TRUE(at.AtFirst());
  }
}

TEST(CompositeAxisPositions, TheLastPlaceTheIndexAndClonesAgreeWithTheWalk) {
  const auto axis = PlainAxis({2, 3});
  CompositeAxisPosition at(axis.get());
  at.RewindPosition();
  at.GoToLast();
  EXPECT_EQ(at.Index(), 5u);
  EXPECT_TRUE(at.IsAtLast());
  EXPECT_FALSE(at.AtFirst());

  at.RewindPosition();
  for (int i = 0; i < 3; ++i) at.StepNext();
  // The stored index is wiped so that the 3 can only come from the levels: 1 from the fastest plus
  // 1 * 2 from the slowest.
  at.value = 0;
  at.RecomputeIndex();
  EXPECT_EQ(at.Index(), 3u);

  std::unique_ptr<VPos> copy(at.ClonePosition());
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->PositionEquals(at));
  copy->StepNext();
  // The outer parentheses are needed because the macro would otherwise split its arguments at the
  // commas inside the braces.
  EXPECT_EQ(Place(at), (Places::value_type{{2, 0}, {2, 0}})) << "the clone's levels are its own";
  // The clone is now on {1, 3} and the original on {2, 2}. The slowest level decides, so 3 against
  // 2 wins although the fastest level is lower.
  EXPECT_TRUE(copy->PositionGreater(at));
  EXPECT_TRUE(at.PositionLess(*copy));
  EXPECT_TRUE(at.PositionLessOrEqual(*copy));
  EXPECT_FALSE(at.PositionGreaterOrEqual(*copy));
}

TEST(CompositeAxisPositions, AssigningAcrossPartKindsAnswersNothingAndChangesNothing) {
  const auto axis = PlainAxis({2, 3});
  CompositeAxisPosition at(axis.get());
  at.RewindPosition();
  at.StepNext();
  RTablePart columns;
  columns.AddTail(new ValueItem(1));
  PartPosition column(&columns);
  // The node is set by hand to the first item, which gives the refused assignments below a known
  // place to leave alone.
  column.node = columns.items.GetHeadPosition();
  RowPart rows;
  RecordItem row(&rows);

  EXPECT_EQ(at.AssignPosition(column), nullptr);
  EXPECT_EQ(column.AssignPosition(at), nullptr);
  EXPECT_EQ(row.AssignPosition(column), nullptr);
  EXPECT_EQ(at.Index(), 1u);
  EXPECT_EQ(Place(at), (Places::value_type{{2, 0}, {1, 0}}));
  EXPECT_EQ(column.node, columns.items.GetHeadPosition());

  CompositeAxisPosition other(axis.get());
  // Between positions of the same kind the answer is the target itself. The target was never
  // rewound, so its index and levels all come from the assignment.
  EXPECT_EQ(other.AssignPosition(at), &other);
  EXPECT_EQ(other.Index(), 1u);
  EXPECT_EQ(Place(other), Place(at));
  EXPECT_NE(other.entries[0].position, at.entries[0].position) << "the entries are cloned";
}

TEST(CompositeAxisPositions, SubtotalPlacesOfDifferentLevelsAreNeitherLessGreaterNorEqual) {
  const auto axis = PlainAxis({2, 3});
  CompositeAxisPosition a(axis.get());
  CompositeAxisPosition b(axis.get());
  a.RewindPosition();
  b.RewindPosition();
  // Both stand on the first place and differ only in level, so the level alone makes every
  // comparison below answer FALSE.
  a.SetPositionLevel(1);
  b.SetPositionLevel(2);
  EXPECT_FALSE(a.PositionEquals(b));
  EXPECT_FALSE(a.PositionLess(b));
  EXPECT_FALSE(a.PositionGreater(b));
  EXPECT_FALSE(b.PositionLess(a));
  EXPECT_FALSE(b.PositionGreater(a));
  // A full place against a subtotal compares the levels the subtotal uses.
  CompositeAxisPosition full(axis.get());
  full.RewindPosition();
  full.StepNext();
  // One step has put the full place on {2, 1}. The difference on the fastest level is ignored, and
  // the next step to {1, 2} is what makes it greater.
  EXPECT_TRUE(full.PositionEquals(b)) << "both stand on the slowest level's first item";
  full.StepNext();
  EXPECT_TRUE(full.PositionGreater(b));
  EXPECT_TRUE(full.DescendLevel());
  EXPECT_EQ(full.GetPositionLevel(), 1);
  EXPECT_FALSE(full.DescendLevel()) << "level 2 is the part's level count";
}

TEST(CompositeAxisPositions, MarksAreTheNestedAxisPositionsOwn) {
  const auto axis = PlainAxis({1});
  CompositeAxisPosition at(axis.get());
  at.SetMark1();
  at.SetMark2();
  EXPECT_EQ(at.flags & (VPos::kPosMark1 | VPos::kPosMark2), VPos::kPosMark1 | VPos::kPosMark2);
  // The marks are separate bits, so clearing the first must leave the second set.
  at.ClearMark1();
  EXPECT_EQ(at.flags & (VPos::kPosMark1 | VPos::kPosMark2), VPos::kPosMark2);
  VPos plain;
  plain.SetMark1();
  EXPECT_EQ(plain.flags, 0) << "a plain position keeps no marks";
  const auto empty = PlainAxis({});
  CompositeAxisPosition none(empty.get());
  none.RewindPosition();
  // With no levels a rewound position is at its first place and at its end at once, and steps
  // either way keep index 0.
  EXPECT_TRUE(none.IsAtEnd());
  EXPECT_TRUE(none.AtFirst());
  none.StepNext();
  none.StepPrev();
  EXPECT_EQ(none.Index(), 0u);
}

TEST(PartPositions, StepAlongTheListAndCountTheirIndexAgain) {
  RTablePart part;
  for (DWORD v = 1; v <= 3; ++v) part.AddTail(new ValueItem(v));
  PartPosition at(&part);
  at.node = part.items.GetHeadPosition();
  at.flags = VPos::kWalkStarted;
  EXPECT_TRUE(at.AtFirst());
  at.StepPrev();
  EXPECT_EQ(at.node, part.items.GetHeadPosition()) << "nothing before the first item";
  EXPECT_FALSE(at.IsAtLast());
  at.StepNext();
  at.StepNext();
  EXPECT_EQ(part.ItemAt(at)->value, 3u);
  EXPECT_EQ(at.Index(), 2u);
  EXPECT_TRUE(at.IsAtLast());
  at.StepNext();
  EXPECT_TRUE(at.IsAtEnd());
  EXPECT_EQ(at.Index(), 2u) << "past the end the index stays on the last item";
  // From past the end one step back returns to the last item, value 3, and not to the one before
  // it.
  at.StepPrev();
  EXPECT_EQ(part.ItemAt(at)->value, 3u);
  at.StepPrev();
  // A wrong index is planted on the second item, so the 1 shows that the list was counted again.
  at.value = 7;
  at.RecomputeIndex();
  EXPECT_EQ(at.Index(), 1u);
  // The started flag set by hand at the beginning must be gone by now as well.
  EXPECT_EQ(at.flags & (VPos::kWalkStarted | VPos::kPastEnd), 0);
  EXPECT_TRUE(at.IsPositionKind(kTagTablePart));
  EXPECT_FALSE(at.IsPositionKind(RowPart::kTag));
  EXPECT_EQ(at.GetPositionPartKind(), kTagTablePart);
  EXPECT_EQ(VPos().GetPositionPartKind(), 0);
  EXPECT_EQ(VPos().ClonePosition(), nullptr);
}

TEST(PartPositions, APartMakesPositionsOfItsOwnKind) {
  RTablePart columns;
  RowPart rows;
  const auto axis = PlainAxis({1});
  std::unique_ptr<VPos> column(CreatePositionForPart(&columns, nullptr));
  std::unique_ptr<VPos> row(CreatePositionForPart(&rows, nullptr));
  ASSERT_NE(column, nullptr);
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(column->IsPositionKind(kTagTablePart));
  EXPECT_TRUE(row->IsPositionKind(RowPart::kTag));
  // A nested axis gets no position from this call, the same answer as for no part at all.
  EXPECT_EQ(CreatePositionForPart(axis.get(), nullptr), nullptr);
  EXPECT_EQ(CreatePositionForPart(nullptr, nullptr), nullptr);

  // The kind check above is what makes this plain cast valid.
  auto* item = static_cast<RecordItem*>(row.get());
  item->value = 41;
  item->mainIndex = 40;
  item->summaryObject = 2;
  if (item->record != nullptr) item->record[0] = 0x5A;
  // Passing a position as the second argument asks for a copy of it. The numbers 41, 40 and 2
  // differ so that fields copied into each other's place would show.
  std::unique_ptr<VPos> clone(CreatePositionForPart(&rows, item));
  auto* copy = dynamic_cast<RecordItem*>(clone.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Index(), 41u);
  EXPECT_EQ(copy->mainIndex, 40u);
  EXPECT_EQ(copy->summaryObject, 2);
  // Without a document a record position holds no record buffer.
  if (item->record != nullptr) {
    EXPECT_NE(copy->record, item->record) << "the clone has its own record";
    EXPECT_EQ(copy->record[0], 0x5A);
  }
}

}  // namespace
