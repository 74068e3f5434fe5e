// Measuring a nested axis again: the order of its levels, the index each item is measured with among
// the first pane format's field ids, and the style selected and sizes recomputed only on recompute.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datamgr/grids/axislevels.h"
#include "datamgr/grids/gridparts.h"

namespace {

// Every call, as "select", "item <text> f<format level> i<index> l<level> r<recompute> c<column>"
// and "sizes".
class MeasureLog : public LevelItemMeasures {
 public:
  // The three overrides write to one list, so comparing that list checks the order of the calls as
  // well as their arguments.
  void SelectPartStyle(DocPartBase&) override { calls.emplace_back("select"); }
  void MeasureLevelItem(DocPartBase&, WORD formatLevel, WORD index, WORD level, WORD recompute, WORD column,
                        ValueItem& item) override {
    // An item without text is logged as a dash; in these tests that is the plain item of level 2.
    const char* text = item.Text() != nullptr ? item.Text() : "-";
    calls.push_back(std::string("item ") + text + " f" + std::to_string(formatLevel) + " i" +
                    std::to_string(index) + " l" + std::to_string(level) + " r" + std::to_string(recompute) +
                    " c" + std::to_string(column));
  }
  void RecomputePartSizes(DocPartBase&) override { calls.emplace_back("sizes"); }
  std::vector<std::string> calls;
};

// Level 1: a summary, the columns of fields 30 and 40; level 2: the column of field 10 and a plain
// item without a field.
CompositeAxisPart* TwoLevels() {
  // The caller deletes the axis. Entry 0 of the layout is level 1 in the log, and entry 1 is level
  // 2.
  auto* axis = new CompositeAxisPart;
  axis->levelCount = 2;
  // Every slot gets a part, also any beyond the two levels counted, so the log shows as well that
  // only counted levels are measured.
  for (auto& entry : axis->layout.entries) entry.part = new RTablePart;
  auto* summary = new RSummaryPart;
  summary->SetText("sum");
  axis->layout.entries[0].part->AddTail(summary);
  axis->layout.entries[0].part->AddTail(new TableColumn(30, "c30", 100));
  axis->layout.entries[0].part->AddTail(new TableColumn(40, "c40", 100));
  axis->layout.entries[1].part->AddTail(new TableColumn(10, "c10", 100));
  axis->layout.entries[1].part->AddTail(new ValueItem);
  return axis;
}

class AxisLevels : public ::testing::Test {
 protected:
  void SetUp() override { SetLevelItemMeasures(&log_); }
  // The registered pointer must not outlive log_, which is destroyed with the fixture after each
  // test.
  void TearDown() override { SetLevelItemMeasures(nullptr); }
  MeasureLog log_;
};

TEST_F(AxisLevels, EachLevelIsMeasuredDeepestFirstWithItsItemsIndexInTheFirstFormat) {
  struct Case {
    const char* name;
    std::vector<DWORD> formatIds;  // empty: no format
    WORD formatLevel;
    WORD recompute;
    WORD column;
    std::vector<std::string> calls;
  };
  // In the first case field 30 stands at index 3 of the format and 40 follows with 4. In the
  // second, 30 stands at 1, so 40 gets 2 although the format has it at 0, and field 10, which is
  // not in the format, gets 0. Items without a field get 0 throughout.
  const std::vector<Case> cases = {
      {"fields in the format",
       {5, 10, 20, 30, 40},
       7,
       0,
       1,
       {"item c10 f7 i1 l2 r0 c1", "item - f7 i0 l2 r0 c1", "item sum f7 i0 l1 r0 c1",
        "item c30 f7 i3 l1 r0 c1", "item c40 f7 i4 l1 r0 c1"}},
      {"the index counts up from the first field item, wherever the others stand",
       {40, 30},
       2,
       0,
       0,
       {"item c10 f2 i0 l2 r0 c0", "item - f2 i0 l2 r0 c0", "item sum f2 i0 l1 r0 c0",
        "item c30 f2 i1 l1 r0 c0", "item c40 f2 i2 l1 r0 c0"}},
      {"no format: counted from 0, recomputed",
       {},
       0,
       1,
       0,
       {"select", "item c10 f0 i0 l2 r1 c0", "item - f0 i0 l2 r1 c0", "item sum f0 i0 l1 r1 c0",
        "item c30 f0 i0 l1 r1 c0", "item c40 f0 i1 l1 r1 c0", "sizes"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CompositeAxisPart* axis = TwoLevels();
    RValueListItem format;
    format.values = c.formatIds;
    format.last = c.formatLevel;
    RValueListItem* formats[kGridMatrixCells] = {};
    // Only the first cell is ever filled. The case without a format leaves all cells null, which
    // must be accepted too.
    if (!c.formatIds.empty()) formats[0] = &format;
    // All cases share the fixture's log, so each has to start with an empty one.
    log_.calls.clear();
    MeasureAxisLevels(formats, c.recompute, c.column, axis);
    EXPECT_EQ(log_.calls, c.calls);
    delete axis;
  }
}

TEST_F(AxisLevels, APlainAxisOrNoAxisMeasuresNothing) {
  RTablePart plain;
  plain.AddTail(new TableColumn(10, "c10", 100));
  // Recompute is on in both calls, so even the style selection and the size pass must be skipped
  // for such an axis.
  MeasureAxisLevels(nullptr, 1, 1, &plain);
  MeasureAxisLevels(nullptr, 1, 1, nullptr);
  EXPECT_TRUE(log_.calls.empty());
}

TEST_F(AxisLevels, WithoutTheDesignSidesMeasuringNothingChanges) {
  // Undoes what SetUp registered; TearDown then clears it a second time, which does no harm.
  SetLevelItemMeasures(nullptr);
  CompositeAxisPart* axis = TwoLevels();
  const DWORD sizes[2] = {axis->LevelSize(1), axis->LevelSize(2)};
  MeasureAxisLevels(nullptr, 1, 1, axis);
  EXPECT_EQ(axis->LevelSize(1), sizes[0]);
  EXPECT_EQ(axis->LevelSize(2), sizes[1]);
  // Pins the actual size, the 100 of the level's one column, so that the comparisons above cannot
  // pass merely because both sides are 0.
  EXPECT_EQ(axis->LevelSize(2), 100U);
  delete axis;
}

}  // namespace
