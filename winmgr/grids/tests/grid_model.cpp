// The grid model: columns by field type, the selection kinds, specifications kept or cloned, a
// specification that only lends its parts, and a grid built while any one allocation fails.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "datamgr/documents/attributechange.h"
#include "datamgr/records/tests/records_testing.h"
#include "heap.h"
#include "utils/message.h"
#include "winmgr/grids/axisiterator.h"
#include "winmgr/grids/cellattributes.h"
#include "winmgr/grids/grid.h"
#include "winmgr/grids/gridanswers.h"
#include "winmgr/grids/gridhost.h"
#include "winmgr/grids/griditems.h"
#include "winmgr/grids/summaryheadings.h"

namespace {

using records_testing::RecordsDocument;
using GridModel = RecordsDocument;

TEST_F(GridModel, AColumnTakesItsKindFromItsFieldAndOneWithoutAFieldAnEmptyText) {
  // MakeFieldId counts tables and fields from 1 while the document's arrays count from 0, so
  // tables[1].fields[1] is the field the memo case below names as (2, 2), and tables[2].fields[0]
  // is the picture's (3, 1).
  doc_->tables[1].fields[1].type = 4;  // a memo
  doc_->tables[2].fields[0].type = 6;  // a picture
  const struct {
    const char* what;
    DWORD field;
    LPCSTR title;
    WORD flags;
    const char* text;
  } cases[] = {
      {"no field", kNoFieldId, nullptr, kColumnNoField, ""},
      {"text", MakeFieldId(1, 1), "Name", 0, "Name"},
      {"number", MakeFieldId(1, 2), nullptr, kItemKindNumber, nullptr},
      {"memo", MakeFieldId(2, 2), "Notes", kItemKindMemo, "Notes"},
      {"picture", MakeFieldId(3, 1), nullptr, kItemKindPicture, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const TableColumn column(c.field, c.title, 1440);
    EXPECT_EQ(column.flags, c.flags);
    EXPECT_EQ(column.Size(), 1440);
    EXPECT_EQ(column.Field(-1), c.field);
    // A null title has two outcomes: a column with a field keeps a null text, while the column
    // without a field answers an empty string. They are compared apart so that neither can pass
    // for the other.
    if (c.text == nullptr) {
      EXPECT_EQ(column.Text(), nullptr);
    } else {
      ASSERT_NE(column.Text(), nullptr);
      EXPECT_STREQ(column.Text(), c.text);
    }
  }
}

// A table part of `count` columns.
RTablePart* Columns(int count) {
  // The part and its columns come from the heap and pass to the caller, who hands them to a spec
  // that owns its parts or deletes the part itself. The columns are all alike, so tests tell them
  // apart by position and not by content.
  auto* part = new RTablePart;
  for (int i = 0; i < count; ++i) part->AddTail(new TableColumn(MakeFieldId(1, 1), "c", 100));
  return part;
}

// The position of the part's n-th item (from 0).
PartPosition At(const RTablePart& part, int n) {
  // The position carries both the list node and its index. Take it from the part the grid itself
  // holds: a cloned grid has other items than the spec it was built from, and a node of the spec's
  // part means nothing in the clone.
  PartPosition at(&part);
  at.node = part.items.FindIndex(n);
  at.value = static_cast<DWORD>(n);
  return at;
}

// Gives each test a grid of three columns by three rows with parts of its own. The spec is a local
// that owns its parts and is cloned, so tests must work on cols_ and rowsIn_, which are read back
// from the finished grid.
class GridSelections : public GridModel {
 protected:
  void SetUp() override {
    GridModel::SetUp();
    columns_ = Columns(3);
    rows_ = Columns(3);
    GridSpec spec(columns_, rows_, nullptr, true);
    spec.parts[2] = new GridDataPart;
    grid_ = ConstructGrid(nullptr, &spec, false);
    // A fatal failure here skips the test body, but TearDown still runs; its delete then meets a
    // null pointer, which does nothing.
    ASSERT_NE(grid_, nullptr);
    cols_ = static_cast<RTablePart*>(grid_->axisParts[0]);
    rowsIn_ = static_cast<RTablePart*>(grid_->axisParts[1]);
  }
  void TearDown() override {
    delete grid_;
    // The base is torn down last, the reverse of SetUp, so the document outlives the grid that was
    // built over it.
    GridModel::TearDown();
  }
  RTablePart* columns_ = nullptr;
  RTablePart* rows_ = nullptr;
  RTablePart* cols_ = nullptr;
  RTablePart* rowsIn_ = nullptr;
  Grid* grid_ = nullptr;
};

// Drives all nine cases through one grid, so each round has to set both axis selections and the
// cell range anew, the empty ones included; otherwise a selection of the round before would add
// its bits to the kind.
TEST_F(GridSelections, TheSelectionKindFollowsTheTable) {
  struct Case {
    const char* what;
    int columnFirst, columnLast;  // -1: no column selection
    int rowFirst, rowLast;
    int cellLeft, cellTop, cellRight, cellBottom;  // left -1: no cells
    WORD kind;
  };
  const Case cases[] = {
      {"nothing", -1, -1, -1, -1, -1, 0, 0, 0, 0},
      {"one cell", -1, -1, -1, -1, 1, 1, 1, 1, kSelectOneCell},
      {"a block", -1, -1, -1, -1, 0, 0, 1, 2, 0x14},
      {"one column, no cells", 1, 1, -1, -1, -1, 0, 0, 0, kSelectFirstAxis | kSelectNoCells},
      {"two columns, no cells", 0, 1, -1, -1, -1, 0, 0, 0,
       kSelectFirstAxis | kSelectNoCells | kSelectSeveral},
      {"one row with its cells", -1, -1, 2, 2, 0, 2, 2, 2, kSelectSecondAxis},
      {"two rows with cells", -1, -1, 0, 2, 0, 0, 2, 2, kSelectSecondAxis | kSelectSeveral},
      {"both axes, no cells", 0, 2, 0, 1, -1, 0, 0, 0, 27},
      {"both axes with cells", 0, 0, 1, 2, 0, 0, 0, 0, 31},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An index of -1 is replaced by 0 so that At looks up an item that exists. Whether there is a
    // selection is told by the null first pointer passed further down, not by this position.
    const PartPosition cf = At(*cols_, c.columnFirst < 0 ? 0 : c.columnFirst);
    const PartPosition cl = At(*cols_, c.columnLast < 0 ? 0 : c.columnLast);
    const PartPosition rf = At(*rowsIn_, c.rowFirst < 0 ? 0 : c.rowFirst);
    const PartPosition rl = At(*rowsIn_, c.rowLast < 0 ? 0 : c.rowLast);
    SetAxisSelection(cols_, c.columnFirst < 0 ? nullptr : &cf, &cl);
    SetAxisSelection(rowsIn_, c.rowFirst < 0 ? nullptr : &rf, &rl);
    const PartPosition l = At(*cols_, c.cellLeft < 0 ? 0 : c.cellLeft);
    const PartPosition r = At(*cols_, c.cellRight);
    const PartPosition t = At(*rowsIn_, c.cellTop);
    const PartPosition b = At(*rowsIn_, c.cellBottom);
    // A null left item clears the cell range although the other three corners are real positions.
    // The corners go in as left, top, right, bottom: the block case runs from column 0, row 0 to
    // column 1, row 2.
    AssignItemRange(&grid_->dataPart->selection, c.cellLeft < 0 ? nullptr : &l, &t, &r, &b);
    EXPECT_EQ(GetGridSelectionKind(grid_), c.kind);
  }
  delete grid_->dataPart;
  // The grid deletes its data part when it goes, so the pointer must be cleared after this delete
  // or TearDown would free the part a second time.
  grid_->dataPart = nullptr;
  EXPECT_EQ(GetGridSelectionKind(grid_), 0) << "a missing part answers 0";
}

TEST_F(GridSelections, AssigningARangeFromANullFirstItemEmptiesAllFour) {
  const PartPosition a = At(*cols_, 0);
  const PartPosition b = At(*rowsIn_, 2);
  AssignItemRange(&grid_->dataPart->selection, &a, &b, &a, &b);
  // Remembers the object itself: the second assignment has to give this same VPos a new position,
  // so a pointer to a held corner stays good while the range moves from column 0 to column 2.
  VPos* held = grid_->dataPart->selection.left;
  ASSERT_NE(held, nullptr);
  const PartPosition c = At(*cols_, 2);
  AssignItemRange(&grid_->dataPart->selection, &c, &b, &c, &b);
  EXPECT_EQ(grid_->dataPart->selection.left, held) << "a held item is moved, not replaced";
  // The first pointer alone decides. The other three are given here, yet all four held items have
  // to be gone afterwards, so a range is either complete or empty.
  AssignItemRange(&grid_->dataPart->selection, nullptr, &b, &c, &b);
  EXPECT_EQ(grid_->dataPart->selection.left, nullptr);
  EXPECT_EQ(grid_->dataPart->selection.top, nullptr);
  EXPECT_EQ(grid_->dataPart->selection.right, nullptr);
  EXPECT_EQ(grid_->dataPart->selection.bottom, nullptr);
}

TEST_F(GridModel, AKeptSpecIsKeptAndAnAttachedOneClonedAtTheFirstCell) {
  // With the last argument of ConstructGrid true, the grid holds this very object. It must
  // therefore come from the heap, and the test leaves its deletion to the grid.
  auto* kept = new GridSpec(Columns(2), Columns(4), new GridDataPart, true);
  Grid* keeping = ConstructGrid(nullptr, kept, true);
  ASSERT_NE(keeping, nullptr);
  EXPECT_EQ(keeping->keptSpec, kept);
  EXPECT_EQ(keeping->axisParts[0], nullptr);
  // Without parts of its own the grid describes itself by its kept spec.
  GridSpec* described = CreateGridSpec(keeping);
  ASSERT_NE(described, nullptr);
  EXPECT_EQ(static_cast<DocPartBase*>(described->parts[1])->ItemCount(), 4u);
  // The description is a separate spec handed to the caller, given back here before the grid goes.
  DestroyGridSpec(described);
  delete keeping;

  // This spec can live on the stack because the grid clones its parts: spec and grid each end up
  // with their own, which is why the part pointers below must differ while the item counts agree.
  GridSpec attached(Columns(2), Columns(4), new GridDataPart, true);
  Grid* cloned = ConstructGrid(nullptr, &attached, false);
  ASSERT_NE(cloned, nullptr);
  EXPECT_EQ(cloned->keptSpec, nullptr);
  ASSERT_NE(cloned->axisParts[0], nullptr);
  EXPECT_NE(cloned->axisParts[0], attached.parts[0]);
  EXPECT_EQ(cloned->axisParts[0]->ItemCount(), 2u);
  EXPECT_EQ(cloned->axisParts[1]->ItemCount(), 4u);
  ASSERT_NE(cloned->dataPart, nullptr);
  ASSERT_NE(cloned->dataPart->current.first, nullptr);
  EXPECT_TRUE(cloned->dataPart->current.first->AtFirst());
  // A freshly cloned grid already has its first cell current and selected. A test that needs an
  // empty selection has to clear it first.
  EXPECT_EQ(GetGridSelectionKind(cloned), kSelectOneCell);
  // The mask keeps bits 13 to 15, so the check demands exactly these three options there and says
  // nothing about the lower bits.
  EXPECT_EQ(cloned->options & 0xE000, kGridOptionAlways | kGridOptionWorksheetDrag | kGridOptionCrosstabDrag);
  delete cloned;
}

TEST_F(GridModel, ASpecThatDoesNotOwnItsPartsLeavesThemAlive) {
  RTablePart* columns = Columns(2);
  RTablePart* rows = Columns(1);
  // A part on the stack makes the point sharper: a spec that deleted what it was only lent would
  // free memory that never came from the heap.
  GridDataPart data;
  {
    GridSpec lent(columns, rows, &data, false);
    lent.name.m_text = "Lent";
  }
  // Reading the counts after the spec's scope has closed shows that the parts and their items
  // outlived it. Both are then deleted by the test, which still owns them.
  EXPECT_EQ(columns->ItemCount(), 2u);
  EXPECT_EQ(rows->ItemCount(), 1u);
  delete columns;
  delete rows;
}

TEST_F(GridModel, AGridBuiltWhileAnyAllocationFailsHasNullMembersAndLeaksNothing) {
  // Built before the failures are switched on, so the source is whole and the same one spec serves
  // every round.
  GridSpec spec(Columns(3), Columns(3), new GridDataPart, true);
  MemDebugFailureGuard guard;
  bool whole = false;
  // Each round moves the failure one allocation later, from the very first on, until a grid comes
  // out with all its members. The limit of 200 ends the loop if that never happens, and the last
  // expectation then fails.
  for (long n = 0; n < 200 && !whole; ++n) {
    SCOPED_TRACE(n);
    ResetMemoryMessageCount();
    // Counted right before the build and compared after the delete, so a round must return each
    // block it took, also when no grid came back at all.
    const std::size_t live = MemDebugLiveBlocks();
    MemDebugFailAfter(n);
    Grid* grid = ConstructGrid(nullptr, &spec, false);
    // The failures are switched off before anything is examined, so that they strike the building
    // of the grid and not the checks or the delete.
    MemDebugFailAfter(-1);
    if (grid != nullptr) {
      whole = grid->axisParts[0] != nullptr && grid->axisParts[1] != nullptr && grid->dataPart != nullptr &&
              grid->dataPart->current.first != nullptr && grid->dataPart->selection.left != nullptr;
      // The data part refers to positions on both axes, so it must not exist when either axis is
      // missing.
      if (grid->axisParts[0] == nullptr || grid->axisParts[1] == nullptr) {
        EXPECT_EQ(grid->dataPart, nullptr);
      }
      // Asked for grids with holes too: the call has to cope with missing members. Its answer is
      // checked once the grid is whole.
      const WORD kind = GetGridSelectionKind(grid);
      if (whole) {
        EXPECT_EQ(kind, kSelectOneCell);
      }
      delete grid;
    }
    EXPECT_EQ(MemDebugLiveBlocks(), live);
    // A failed round must give one message, not one for each member left null, and the round that
    // builds everything must give none.
    EXPECT_EQ(GetMemoryMessageCount(), whole ? 0 : 1) << "the low-memory message once for a grid with holes";
  }
  EXPECT_TRUE(whole);
}

// A nested axis of three levels with the given item counts; a level marked has a last totals item.
CompositeAxisPart* NestedAxis(const int (&counts)[3], const bool (&totals)[3]) {
  // The caller owns the axis, and the tests keep it in a unique_ptr. The parts are placed in the
  // first three layout entries to match levelCount.
  auto* axis = new CompositeAxisPart;
  axis->levelCount = 3;
  for (int level = 0; level < 3; ++level) {
    auto* part = new RTablePart;
    for (int i = 0; i < counts[level]; ++i) part->AddTail(new ValueItem(static_cast<DWORD>(i)));
    if (totals[level]) {
      auto* total = new ValueItem(99);
      // The flag is what makes this a totals item. It is appended last, which the expected loops
      // rely on when they treat the last index of a marked level as the total.
      total->flags = kItemTotals;
      part->AddTail(total);
    }
    axis->layout.entries[level].part = part;
  }
  return axis;
}

// Checks the iterator against plain nested loops, row by row and move by move. The three cases
// give 12, 15 and 7 rows: in the second, each of two outer items has two groups of three rows and
// one total, 7 rows in all, and the outer total adds one more.
TEST(AxisIterators, AWalkOverThreeLevelsWithTotalsMeetsTheNestedLoops) {
  const struct {
    int counts[3];
    bool totals[3];
  } cases[] = {
      {{2, 3, 2}, {false, false, false}}, {{2, 2, 3}, {true, true, false}}, {{1, 2, 2}, {true, false, true}}};
  for (const auto& c : cases) {
    const std::unique_ptr<CompositeAxisPart> axis(NestedAxis(c.counts, c.totals));
    // The rows the loops give: an index per level, -1 below a totals item; and the outermost level
    // each row moved at.
    std::vector<std::vector<int>> expected;
    std::vector<int> movedAt;
    int previous[3] = {-1, -1, -1};
    // A level with a totals item has one more position than its count, and that extra position is
    // the last one.
    const int n0 = c.counts[0] + (c.totals[0] ? 1 : 0);
    const int n1 = c.counts[1] + (c.totals[1] ? 1 : 0);
    const int n2 = c.counts[2] + (c.totals[2] ? 1 : 0);
    const auto add = [&](int a, int b, int d) {
      const int row[3] = {a, b, d};
      int moved = 3;
      // Stops at the first level that differs from the row before, which is the outermost one that
      // moved. From (0, 0, 1) to (0, 1, 0) that is level 1, although level 2 changed as well.
      for (int level = 0; level < 3 && moved == 3; ++level) {
        if (row[level] != previous[level]) moved = level;
      }
      // The first row is where the walk starts and no move led to it, so movedAt ends one shorter
      // than expected.
      if (!expected.empty()) movedAt.push_back(moved);
      expected.push_back({a, b, d});
      for (int level = 0; level < 3; ++level) previous[level] = row[level];
    };
    for (int a = 0; a < n0; ++a) {
      // A total at the outermost level is a single row with nothing below it, so both inner loops
      // are skipped; a total at the middle level skips the innermost one in the same way.
      if (c.totals[0] && a == n0 - 1) {
        add(a, -1, -1);
        continue;
      }
      for (int b = 0; b < n1; ++b) {
        if (c.totals[1] && b == n1 - 1) {
          add(a, b, -1);
          continue;
        }
        // The innermost level needs no special case: its totals item has no level below it and
        // counts as an ordinary position.
        for (int d = 0; d < n2; ++d) add(a, b, d);
      }
    }
    AxisIterator walk;
    ASSERT_TRUE(InitAxisIterator(&walk, axis.get()));
    std::vector<std::vector<int>> walked;
    std::vector<int> moved;
    // The row is read before each advance, so the starting row is included. An answer of 3 or more
    // ends the walk and is not recorded as a move; the limit of 200 rows stops an iterator that
    // never gets there.
    for (WORD answer = 0; answer < 3 && walked.size() < 200;) {
      std::vector<int> row;
      row.reserve(3);
      for (int level = 0; level < 3; ++level)
        row.push_back(walk.totalsLevel >= 0 && level > walk.totalsLevel
                          ? -1
                          : static_cast<int>(walk.levels[level].item->value));
      walked.push_back(row);
      answer = AdvanceAxisIterator(2, &walk);
      if (answer < 3) moved.push_back(answer);
    }
    EXPECT_EQ(walked, expected);
    EXPECT_EQ(walk.flags & kAxisAtEnd, kAxisAtEnd);
    // The steps match the number of rows, not of moves: 12 for the first case, where 11 moves are
    // recorded. This must be read before the extra advance below.
    EXPECT_EQ(walk.steps, expected.size());
    // At the end the answer is 2, the same number that a move of the innermost level gives. A
    // caller therefore has to look at kAxisAtEnd to tell the two apart.
    EXPECT_EQ(AdvanceAxisIterator(2, &walk), 2) << "an iterator at its end stays";
    // Every step moved the levels the loops say.
    ASSERT_EQ(moved.size(), movedAt.size());
    EXPECT_EQ(moved, movedAt);
    FreeAxisIterator(&walk);
  }
}

// The outermost marked level below level 0 wins: marks on levels 1 and 3 give 1. Whether it is
// also a group total depends on that level's item alone, so a summary total deeper down takes
// nothing away.
TEST(AxisIterators, TheTotalsLevelIsTheOutermostLevelOnATotalsItemBelowTheAxissOwnTotals) {
  // Four levels of two items; where each level stands (its item's flags, 0 a plain item).
  const struct {
    const char* what;
    WORD flags[4];
    SHORT level;
    WORD place;
    // The expected return value, which is not the same as having a totals level: with the mark on
    // level 0 the call answers 1 while the level stays -1 and both flags are clear.
    WORD start;
  } cases[] = {
      {"no totals item anywhere", {0, 0, 0, 0}, -1, 0, 0},
      {"levels 1 and 3 on totals items",
       {0, kItemTotals, 0, kItemTotals},
       1,
       kAxisTotals | kAxisGroupTotals,
       1},
      {"a summary item's total", {0, 0, kItemTotals | kItemSummary, 0}, 2, kAxisTotals, 1},
      {"a summary total inside a group total",
       {0, kItemTotals, 0, kItemTotals | kItemSummary},
       1,
       kAxisTotals | kAxisGroupTotals,
       1},
      {"level 0 is the axis's own totals", {kItemTotals, 0, 0, 0}, -1, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CompositeAxisPart axis;
    axis.levelCount = 4;
    for (int level = 0; level < 4; ++level) {
      auto* part = new RTablePart;
      auto* item = new ValueItem(0);
      item->flags = c.flags[level];
      // The marked item goes in first because the iterator starts on the first item of each level;
      // the plain second item gives every level somewhere else to stand.
      part->AddTail(item);
      part->AddTail(new ValueItem(1));
      axis.layout.entries[level].part = part;
    }
    AxisIterator walk;
    ASSERT_TRUE(InitAxisIterator(&walk, &axis));
    // Both bits are set beforehand so that the recomputation has to clear them where they do not
    // apply. Without this, a version that could set bits but never cleared them would pass.
    walk.flags = static_cast<WORD>(walk.flags | kAxisTotals | kAxisGroupTotals);
    EXPECT_EQ(RecomputeTotalsLevel(&walk), c.start);
    EXPECT_EQ(walk.totalsLevel, c.level);
    EXPECT_EQ(walk.flags & (kAxisTotals | kAxisGroupTotals), c.place);
    // Freed before the axis it walks goes out of scope at the end of the round.
    FreeAxisIterator(&walk);
  }
}

TEST(GridOptions, ANewGridHasItsOptionBitSet) {
  // A null spec still yields a grid, one without axes or data, which is enough for testing what
  // the grid itself holds.
  std::unique_ptr<Grid> grid(ConstructGrid(nullptr, nullptr, false));
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(GetGridOptionBit(*grid), 1);
  // The value 2 leaves the lowest bit clear while another is set, so the answer of 0 shows that
  // the option is a single bit and not any non-zero value.
  grid->optionBits = 2;
  EXPECT_EQ(GetGridOptionBit(*grid), 0);
}

TEST(AxisIterators, ACopyComparesEqualAndAStepAheadComesAfter) {
  const int counts[3] = {2, 2, 2};
  const bool none[3] = {false, false, false};
  const std::unique_ptr<CompositeAxisPart> axis(NestedAxis(counts, none));
  AxisIterator a;
  AxisIterator b;
  ASSERT_TRUE(InitAxisIterator(&a, axis.get()));
  ASSERT_TRUE(InitAxisIterator(&b, axis.get()));
  // Moves the source off its start first; otherwise the untouched target would compare equal even
  // if the copy did nothing.
  AdvanceAxisIterator(2, &a);
  CopyAxisIterator(a, 0, &b);
  for (WORD level = 0; level < 3; ++level) EXPECT_EQ(CompareAxisPositions(a, level, b), 0);
  // Both stand at (0, 0, 1) after the copy. Advancing at level 1 takes b to the next item of that
  // level, so b is ahead.
  AdvanceAxisIterator(1, &b);
  // The answer tells where the second iterator stands relative to the first: 1 when it is ahead,
  // -1 when it is behind.
  EXPECT_EQ(CompareAxisPositions(a, 1, b), 1);
  EXPECT_EQ(CompareAxisPositions(b, 1, a), -1);
  EXPECT_EQ(GetAxisItemCount(*axis), axis->ItemCount());
  FreeAxisIterator(&a);
  FreeAxisIterator(&b);
  const bool outer[3] = {true, false, false};
  const std::unique_ptr<CompositeAxisPart> totalled(NestedAxis(counts, outer));
  // The count leaves out the totals item of the outermost level, so it is one less than ItemCount
  // here and equal to it for the axis without totals above.
  EXPECT_EQ(GetAxisItemCount(*totalled), totalled->ItemCount() - 1);
}

// A pane whose edit can refuse to end, and a host whose commit can refuse.
class TestPane : public GridPane {
 public:
  using GridPane::GridPane;
  BOOL EndCellEdit() override { return endsEdit; }
  BOOL IsRecordPane() const override { return TRUE; }
  BOOL endsEdit = TRUE;
};
class RefusingHost : public GridHost {
 public:
  int CommitGridRecord(WORD, Grid*) override {
    // Counted before answering, so a refused commit still shows as one call. An answer of 0
    // refuses.
    ++commits;
    return commitAnswer;
  }
  int commits = 0;
  int commitAnswer = 1;
};

// A move passes two gates in order: the pane must end its edit, and then, if the row changes, the
// host must commit the record. In the first case the host would agree, but its count stays 0
// because the edit has already refused.
TEST_F(GridModel, ACellMoveToAnotherRowCommitsAndARefusalLeavesTheCellWhereItWas) {
  auto* columns = Columns(2);
  auto* rows = new RowPart;
  GridSpec spec(columns, rows, new GridDataPart, true);
  Grid* grid = ConstructGrid(nullptr, &spec, false);
  ASSERT_NE(grid, nullptr);
  auto* pane = new TestPane(grid, RECT{0, 0, 100, 100});
  grid->dataPanes[0] = pane;
  grid->activePane = pane;
  RefusingHost host;
  // The host is a local object, so the one before it is kept and put back before the test returns.
  GridHost* previous = SetGridHost(&host);
  VPos column(grid->axisParts[0]);
  VPos rowA(grid->axisParts[1]);
  VPos rowB(grid->axisParts[1]);
  // Both positions are on the same row part and differ in their value alone, which is how a record
  // row is told from another.
  rowB.value = 1;
  AssignItemPair(&grid->dataPart->current, &column, &rowA);
  const struct {
    const char* what;
    BOOL endsEdit;
    int commit;
    const VPos* row;
    LONG answer;
    int commits;
    DWORD rowAfter;
  } cases[] = {
      {"the edit refuses to end", FALSE, 1, &rowB, 0, 0, 0},
      {"the commit refuses", TRUE, 0, &rowB, 0, 1, 0},
      {"the same row: no commit", TRUE, 0, &rowA, 1, 0, 0},
      {"another row committed", TRUE, 1, &rowB, 1, 1, 1},
  };
  // The order of the cases matters: the first three must leave the cell in row 0, and the last one
  // really moves it to row 1, so it has to stay last.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    pane->endsEdit = c.endsEdit;
    host.commitAnswer = c.commit;
    host.commits = 0;
    // ItemPair holds pointers to non-const items. The cast takes away only the const added by the
    // case table; rowA and rowB themselves are not const.
    const ItemPair place{&column, const_cast<VPos*>(c.row)};
    EXPECT_EQ(grid->MoveGridCell(pane, place, FALSE), c.answer);
    EXPECT_EQ(host.commits, c.commits);
    EXPECT_EQ(grid->dataPart->current.second->value, c.rowAfter);
  }
  SetGridHost(previous);
  delete grid;
}

// A date column (format 3, its own style or, without, the axis's) and a number column (format 5)
// over record rows.
RTablePart* DateAndNumberColumns(bool dateStyled) {
  auto* columns = new RTablePart;
  auto* date = new TableColumn(MakeFieldId(1, 1), "When", 100);
  auto* number = new TableColumn(MakeFieldId(1, 2), "Amount", 100);
  // The format 3 goes either into the date's own style or into the axis's style for cells, and in
  // the second case the date has no style of its own. The number always carries its own 5, so the
  // two columns never agree on a format.
  if (dateStyled) {
    date->styles[0] = new RTextStyle(false);
    date->styles[0]->last = 3;
  } else {
    columns->styles[1].last = 3;
  }
  number->styles[0] = new RTextStyle(false);
  number->styles[0]->last = 5;
  columns->AddTail(date);
  columns->AddTail(number);
  return columns;
}

TEST_F(GridModel, CellsSelectedWithoutAnAxisAreGatheredFromTheirColumns) {
  doc_->tables[0].fields[0].type = 2;  // a date beside the number (field 2)
  GridSpec spec(DateAndNumberColumns(false), new RowPart, new GridDataPart, true);
  Grid* grid = ConstructGrid(nullptr, &spec, false);
  ASSERT_NE(grid, nullptr);
  auto* own = static_cast<RTablePart*>(grid->axisParts[0]);
  const PartPosition first = At(*own, 0);
  const PartPosition second = At(*own, 1);
  const VPos row(grid->axisParts[1]);
  // Clears any axis selection so that the cell range alone decides what is gathered.
  SetAxisSelection(own, nullptr, nullptr);
  const struct {
    const char* what;
    const PartPosition* left;
    const PartPosition* right;
    WORD format;
    WORD types;
  } cases[] = {
      {"both columns' cells", &first, &second, 0, 0x01 | 0x04},
      {"the number's cell", &second, &second, 5, 0x01},
      {"the date's cell, in the axis's style", &first, &first, 3, 0x04},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The range begins and ends in the same row, so the cases differ only in the columns they
    // cover. Both columns together hold the formats 3 and 5, which disagree and give 0, while
    // their type bits are joined to 0x05.
    AssignItemRange(&grid->dataPart->selection, c.left, &row, c.right, &row);
    const SelectionAttributes gathered = GetSelectionAttributes(grid);
    ASSERT_TRUE(gathered.gathered);
    EXPECT_EQ(gathered.displayFormat, c.format);
    EXPECT_EQ(gathered.fieldTypes, c.types);
  }
  delete grid;
}

TEST_F(GridModel, ANumberAndADateSelectedGiveFormatZeroAndTheirTwoTypeBits) {
  doc_->tables[0].fields[0].type = 2;  // a date beside the number (field 2)
  GridSpec spec(DateAndNumberColumns(true), new RowPart, new GridDataPart, true);
  Grid* grid = ConstructGrid(nullptr, &spec, false);
  ASSERT_NE(grid, nullptr);
  auto* own = static_cast<RTablePart*>(grid->axisParts[0]);
  const PartPosition first = At(*own, 0);
  const PartPosition last = At(*own, 1);
  // A new grid has its first cell selected, so that cell must be dropped before the grid can count
  // as having nothing selected.
  AssignItemRange(&grid->dataPart->selection, nullptr, nullptr, nullptr, nullptr);
  EXPECT_FALSE(GetSelectionAttributes(grid).gathered) << "nothing selected";
  SetAxisSelection(own, &first, &last);
  SelectionAttributes gathered = GetSelectionAttributes(grid);
  ASSERT_TRUE(gathered.gathered);
  EXPECT_EQ(gathered.displayFormat, 0);
  EXPECT_EQ(gathered.fieldTypes, 0x01 | 0x04);
  // One column alone keeps its format.
  SetAxisSelection(own, &last, &last);
  gathered = GetSelectionAttributes(grid);
  EXPECT_EQ(gathered.displayFormat, 5);
  EXPECT_EQ(gathered.fieldTypes, 0x01);
  // No fill: a colour of 0 with the high word 0xFF00 is stored as none, in both columns' bodies.
  SetAxisSelection(own, &first, &last);
  // The flags decide which members of the record are applied; the rest stay zero and must have no
  // effect.
  CellAttributeChange change{};
  change.flags = kCellChangeCells | kCellChangeFillAndLine | kCellChangeFormat;
  change.fillColour = 0xFF000000;
  change.lineColour = RGB(1, 2, 3);
  change.displayFormat = 7;
  ApplySelectionAttributes(change, grid);
  for (POSITION at = own->items.GetHeadPosition(); at != nullptr;) {
    const auto* column = static_cast<const ValueItem*>(own->items.GetNext(at));
    const RTextStyle* cells = GetItemCellStyle(*column);
    ASSERT_NE(cells, nullptr) << "the cells' change is the style the item answers for its cells";
    // The change has to land in each column's own style. The style that is read for the cells and
    // the one the item owns must be the same object.
    EXPECT_EQ(cells, column->OwnTextStyle());
    EXPECT_EQ(cells->attributes.fillColour, kNoCellColour);
    EXPECT_EQ(cells->attributes.lineColour, RGB(1, 2, 3));
    EXPECT_EQ(cells->last, 7);
    EXPECT_EQ(column->HeadingTextStyle(), nullptr) << "headings untouched without their flag";
  }
  // With both columns now at 7 the formats agree, so the gathered answer is 7 instead of the 0
  // seen before the change.
  EXPECT_EQ(GetSelectionAttributes(grid).displayFormat, 7);
  // A heading change reaches the style the heading is drawn in, and leaves the cells'.
  change = CellAttributeChange{};
  // The record was emptied first, so the fill, line and format flags of the previous change cannot
  // apply again. The flag for cells is left out on purpose of the check that their text colour
  // does not change.
  change.flags = kCellChangeHeadings | kCellChangeTextColour;
  change.textColour = RGB(0, 0, 0xC0);
  ApplySelectionAttributes(change, grid);
  for (POSITION at = own->items.GetHeadPosition(); at != nullptr;) {
    const auto* column = static_cast<const ValueItem*>(own->items.GetNext(at));
    // This style was null in the loop above, so the heading change has to create it.
    ASSERT_NE(column->HeadingTextStyle(), nullptr);
    EXPECT_EQ(column->HeadingTextStyle()->attributes.textColour, RGB(0, 0, 0xC0));
    EXPECT_NE(GetItemCellStyle(*column)->attributes.textColour, RGB(0, 0, 0xC0));
  }
  EXPECT_EQ(GetSelectionAttributes(grid).displayFormat, 7) << "the cells' format stays";
  delete grid;
}

// The cell change record's flags are a word of their own, beside the drawing attribute change bits
// the object messages carry: both headers together in one file, each bit changes only its member.
TEST(CellAttributeChangeFlags, TheTextColourBitChangesOnlyTheTextColour) {
  RTextStyle style;
  style.attributes.textColour = RGB(9, 9, 9);
  style.attributes.fillColour = RGB(8, 8, 8);
  CellAttributeChange change{};
  change.textColour = RGB(1, 2, 3);
  // A fill colour is given although no flag ever asks for it, so a bit that reached the wrong
  // member would show in the style.
  change.fillColour = RGB(4, 5, 6);
  change.flags = kChangeTextColour;  // an object message bit, no flag of the cell record
  ApplyStyleChange(change, &style);
  EXPECT_EQ(style.attributes.textColour, RGB(9, 9, 9));
  EXPECT_EQ(style.attributes.fillColour, RGB(8, 8, 8));
  change.flags = kCellChangeTextColour;
  ApplyStyleChange(change, &style);
  EXPECT_EQ(style.attributes.textColour, RGB(1, 2, 3));
  EXPECT_EQ(style.attributes.fillColour, RGB(8, 8, 8));
}

TEST_F(GridModel, TheDataSideAsksTheGridWindowsForTheCurrentCell) {
  // Puts the grid side's answers behind Grids(), the interface the data side asks. They are taken
  // away again further down.
  InstallGridAnswers();
  GridSpec spec(Columns(2), Columns(3), new GridDataPart, true);
  Grid* grid = ConstructGrid(nullptr, &spec, false);
  ASSERT_NE(grid, nullptr);
  auto* columns = static_cast<RTablePart*>(grid->axisParts[0]);
  auto* rows = static_cast<RTablePart*>(grid->axisParts[1]);
  const PartPosition column = At(*columns, 1);
  const PartPosition row = At(*rows, 2);
  AssignItemPair(&grid->dataPart->current, &column, &row);
  DWORD value = 7;
  ValueItem* rowItem = nullptr;
  ValueItem* columnItem = nullptr;
  // The row item comes before the column item here, the reverse of the pair assigned above. The
  // items are compared by address, so the grid's own items must be answered and not copies of
  // them.
  EXPECT_TRUE(Grids().GetGridCurrentCell(&value, &rowItem, &columnItem, grid));
  EXPECT_EQ(columnItem, columns->items.GetAt(columns->items.FindIndex(1)));
  EXPECT_EQ(rowItem, rows->items.GetAt(rows->items.FindIndex(2)));
  EXPECT_FALSE(Grids().HasCompositeAxis(grid));
  SetGridServices(nullptr);
  // With no services installed Grids() can still be called and answers FALSE, even though the grid
  // and its current cell are unchanged.
  EXPECT_FALSE(Grids().GetGridCurrentCell(&value, &rowItem, &columnItem, grid));
  delete grid;
}

// A pane that counts its drawing and its selection feedback.
class CountingPane : public GridPane {
 public:
  using GridPane::GridPane;
  // Counts instead of drawing, so the test can tell which of the two calls the grid made without
  // looking at pixels.
  void DrawWin(HDC) override { ++drawn; }
  void DrawSelection(HDC) override { ++selections; }
  int drawn = 0;
  int selections = 0;
};

class SelectionlessHost : public GridHost {
 public:
  BOOL ShowsSelection() override { return FALSE; }
};

TEST_F(GridModel, APaintDrawsThePanesAndTheSelectionOnlyWhenTheGridShowsIt) {
  HDC dc = CreateCompatibleDC(nullptr);
  // A new memory DC holds a bitmap of a single pixel, so a larger one is selected to give the
  // paint a real surface.
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 200, 200);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const struct {
    const char* what;
    bool dataPart;
    WORD flags;
    bool hostShowsSelection;
    int drawn;
    int selections;
  } cases[] = {
      {"plain", true, 0, true, 1, 1},
      {"no data part: nothing", false, 0, true, 0, 0},
      {"direct paint: no selection", true, kGridPaintingRows, true, 1, 0},
      {"the reference DC: no selection", true, kGridUsesReferenceDC, true, 1, 0},
      {"no highlight in the view", true, 0, false, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GridSpec spec(Columns(1), Columns(1), new GridDataPart, true);
    Grid* grid = ConstructGrid(nullptr, &spec, false);
    ASSERT_NE(grid, nullptr);
    grid->rect = RECT{0, 0, 200, 200};
    auto* pane = new CountingPane(grid, RECT{0, 0, 100, 100});
    grid->dataPanes[0] = pane;
    // Set after the grid is built and replacing its flags altogether, so that each case paints
    // with exactly the flags it names.
    grid->flags = c.flags;
    if (!c.dataPart) {
      delete grid->dataPart;
      // Cleared because the grid's own deletion at the end of the round would otherwise free the
      // part again.
      grid->dataPart = nullptr;
    }
    SelectionlessHost noHighlight;
    // The host is replaced only in the case that needs it; in the others previous is an unused
    // null, which is why the restoring call below carries the same condition.
    GridHost* previous = c.hostShowsSelection ? nullptr : SetGridHost(&noHighlight);
    grid->PaintWin(dc, RECT{0, 0, 200, 200});
    if (!c.hostShowsSelection) SetGridHost(previous);
    EXPECT_EQ(pane->drawn, c.drawn);
    EXPECT_EQ(pane->selections, c.selections);
    delete grid;
  }
  // The old bitmap goes back first: a bitmap must not be deleted while it is selected into a DC.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

}  // namespace

namespace {

// A host that counts the corner box's two requests.
class CornerHost : public GridHost {
 public:
  void ContextClick(WinMessage* message, Grid* grid) override {
    ++contextClicks;
    // Keeps the point as the message carries it on arrival, which shows whose coordinates the
    // sender used.
    at = GetWinMessagePoint(*message);
    lastGrid = grid;
  }
  LONG SelectWholeGrid(Grid* grid) override {
    ++selections;
    lastGrid = grid;
    return 1;
  }
  int contextClicks = 0;
  int selections = 0;
  POINT at{};
  Grid* lastGrid = nullptr;
};

TEST(GridCorner, ARightPressAsksForTheContextMenuAndAnyOtherPressSelectsTheWholeGrid) {
  Grid* grid = ConstructGrid(nullptr, nullptr, false);
  ASSERT_NE(grid, nullptr);
  grid->rect = RECT{0, 0, 300, 200};
  grid->corner = new GridCornerBox(grid, RECT{10, 10, 34, 30});
  CornerHost host;
  GridHost* previous = SetGridHost(&host);
  // The counts are running totals, since the host is not reset between cases. The menu point also
  // stays at (5, 2) through the left press and the double click, because neither asks for a menu.
  const struct {
    const char* what;
    UINT message;
    POINT press;
    LONG answer;
    int contextClicks;
    int selections;
    POINT menuAt;  // the point the menu was asked at, in the pressed object's coordinates
  } cases[] = {
      {"right press", WM_RBUTTONDOWN, {15, 12}, 1, 1, 0, {5, 2}},
      {"left press", WM_LBUTTONDOWN, {20, 20}, 1, 1, 1, {5, 2}},
      {"double click", WM_LBUTTONDBLCLK, {33, 29}, 1, 1, 2, {5, 2}},
      // Beside the box the grid itself takes the right press and asks for its menu.
      {"a right press beside the box", WM_RBUTTONDOWN, {40, 12}, 1, 2, 2, {40, 12}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WinMessage m{MAKELPARAM(c.press.x, c.press.y), 0, c.message, nullptr};
    // The box starts at (10, 10), so a press at (15, 12) reaches the host as (5, 2). The press at
    // x = 40 lies beyond the box's right edge of 34 and arrives as (40, 12), since the grid starts
    // at 0. The double click at (33, 29) tests the last point inside, as a RECT excludes its right
    // and bottom edges.
    EXPECT_EQ(grid->WindowMessage(&m), c.answer);
    EXPECT_EQ(host.contextClicks, c.contextClicks);
    EXPECT_EQ(host.selections, c.selections);
    EXPECT_EQ(host.at.x, c.menuAt.x);
    EXPECT_EQ(host.at.y, c.menuAt.y);
  }
  EXPECT_EQ(host.lastGrid, grid);
  SetGridHost(previous);
  delete grid;
}

}  // namespace

// In design a grid shows its fields' names in every cell of a column; elsewhere a cell shows the
// field's summary value (none here: no group of the view groups by it), the heading (cell -1) the
// name.
TEST_F(GridModel, AColumnNamesItsFieldInEveryCellWhileTheGridShowsFieldNames) {
  // The field's name differs from the column's title "Where", so the check shows that the composed
  // text is the name and not the title.
  std::strcpy(doc_->tables[0].fields[0].name, "CITY");
  TableColumn column(MakeFieldId(1, 1), "Where", 900);
  struct Case {
    WORD mode;
    WORD display;
    SHORT cell;
    const char* text;
  };
  // The names appear in cells only when the grid view mode and the no-data flag are both set;
  // either one alone leaves cell 2 empty. The heading cell gives the name with neither.
  const Case cases[] = {
      {0, 0, -1, "CITY"},
      {0, 0, 2, ""},
      {kViewModeGrid, 0, 2, ""},
      {0, kViewNoDataInDesign, 2, ""},
      {kViewModeGrid, kViewNoDataInDesign, 2, "CITY"},
      {kViewModeGrid, kViewNoDataInDesign, 0, "CITY"},
  };
  for (const Case& c : cases) {
    state_.modeWord = c.mode;
    state_.displayFlags = c.display;
    // A leftover text makes the empty results count: composing has to replace the old text even
    // when there is nothing to show.
    column.composedText = "old";
    EXPECT_EQ(ComposeItemText(&column, c.cell), 1);
    EXPECT_EQ(column.composedText, c.text) << c.mode << " " << c.display << " " << c.cell;
  }
  state_.modeWord = 0;
  state_.displayFlags = 0;
}

// A summary heading is drawn within its pane less the grid's own scroll bar, and within the grid's
// client area unless the item asks to be bounded only by its pane; a nested axis whose totals item
// is hidden, or is the only item of its first level, shows two heading lines.
TEST_F(GridModel, ASummaryHeadingsAreaIsItsPaneLessItsBarWithinTheGrid) {
  // Rectangles are given in units of 15 to the pixel while the scroll bar sizes are in pixels, so
  // a bar must be multiplied before it is taken off an edge.
  constexpr int kPixel = 15;
  GridSpec spec(DateAndNumberColumns(false), new RowPart, new GridDataPart, true);
  Grid* grid = ConstructGrid(nullptr, &spec, false);
  ASSERT_NE(grid, nullptr);
  grid->rect = RECT{0, 0, 300 * kPixel, 200 * kPixel};
  grid->ownScrollBars = 1;
  grid->vScrollWidth = 17;
  grid->hScrollHeight = 16;
  // The pane runs from pixel 100 to 400 and the grid ends at 300, so the two limits differ: less
  // the bar the pane ends at 383 pixels, or 5745 units, while the grid cuts it at 4500.
  GridPane pane(nullptr, RECT{100 * kPixel, 0, 400 * kPixel, 22 * kPixel});
  pane.axis = grid->axisParts[0];
  SummaryHeadingArea area = MeasureSummaryHeadingArea(*grid, pane, 0, kPixel);
  EXPECT_TRUE(area.across);
  EXPECT_FALSE(area.printing);
  EXPECT_EQ(area.visible.right, (400 - 17) * kPixel) << "less the bar at the right";
  EXPECT_EQ(area.clip.right, 300 * kPixel) << "within the grid";
  EXPECT_EQ(area.clip.left, 100 * kPixel);
  EXPECT_EQ(area.headingLines, 1);
  area = MeasureSummaryHeadingArea(*grid, pane, kSummaryHeadingToLastLine, kPixel);
  EXPECT_TRUE(EqualRect(&area.clip, &area.visible)) << "bounded by the pane alone";
  // The axis given to the pane sets the direction. On the second axis the bar is taken from the
  // bottom instead: 22 less 16 leaves 6 pixels, or 90 units.
  pane.axis = grid->axisParts[1];
  area = MeasureSummaryHeadingArea(*grid, pane, 0, kPixel);
  EXPECT_FALSE(area.across);
  EXPECT_EQ(area.visible.bottom, (22 - 16) * kPixel) << "less the bar at the bottom";

  struct Case {
    bool otherItem;
    BOOL shown;
    WORD lines;
  };
  // One heading line needs both conditions: the totals item is shown and another item stands
  // beside it. Losing either one gives two lines.
  for (const Case c : {Case{true, TRUE, 1}, Case{true, FALSE, 2}, Case{false, TRUE, 2}}) {
    CompositeAxisPart nested;
    auto* first = new RTablePart;
    auto* totals = new TableColumn(kNoFieldId, "Total", 100);
    totals->flags = kItemTotals;
    first->AddTail(totals);
    if (c.otherItem) first->AddTail(new TableColumn(MakeFieldId(1, 1), "c", 100));
    nested.layout.entries[0].part = first;
    nested.levelCount = 1;
    nested.showsTotals = c.shown;
    pane.axis = &nested;
    EXPECT_EQ(MeasureSummaryHeadingArea(*grid, pane, 0, kPixel).headingLines, c.lines)
        << c.otherItem << " " << c.shown;
    // The pane outlives this round's axis, so it must not keep pointing at it once the axis is
    // destroyed.
    pane.axis = nullptr;
  }
  delete grid;
}
