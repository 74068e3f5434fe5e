// A crosstab's definition from the assistant's fields: the main table as a table of cases, the value
// field summarised on the column axis's first level, a level a field with its width and total, eight
// levels at most, four fields an axis, unreadable fields skipped.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "datamgr/grids/crosstabdefinitions.h"
#include "datamgr/grids/summaryparts.h"
#include "datamgr/grids/tests/sevenunits.h"
#include "datamgr/records/tests/records_testing.h"

namespace {

using records_testing::RecordsDocument;

// Makes crosstab definitions from lists of field ids and checks the axes that come out: their
// levels, item titles, flags, widths and styles. The fixture names four fields and swaps in fixed
// text measures, so titles and sizes can be worked out by hand. LevelItems then flattens a level
// into pairs that compare in one line. The choice of the main table is tested apart from this, on
// ids alone.
constexpr SHORT kAverage = 0;

class CrosstabDefinitions : public RecordsDocument {
 protected:
  void SetUp() override {
    RecordsDocument::SetUp();
    previous_ = SetPartMeasures(&measures_);
    // Field ids count from 1 where these arrays count from 0: MakeFieldId(1, 1) is REGION, (1, 2)
    // AMOUNT, (2, 1) YEAR and (2, 2) QTY.
    std::strcpy(doc_->tables[0].fields[0].name, "REGION");
    std::strcpy(doc_->tables[0].fields[1].name, "AMOUNT");
    std::strcpy(doc_->tables[1].fields[0].name, "YEAR");
    std::strcpy(doc_->tables[1].fields[1].name, "QTY");
  }
  void TearDown() override {
    // The measures belong to the fixture, so the earlier ones go back before it is destroyed.
    SetPartMeasures(previous_);
    RecordsDocument::TearDown();
  }
  // Each item of a level: its title and flags.
  static std::vector<std::pair<std::string, WORD>> LevelItems(const CompositeAxisPart& axis, int level) {
    std::vector<std::pair<std::string, WORD>> items;
    const RTablePart* part = axis.layout.entries[level].part;
    for (POSITION at = part->items.GetHeadPosition(); at != nullptr;) {
      const auto* item = static_cast<const ValueItem*>(part->items.GetNext(at));
      // An item without text becomes an empty title, since a std::string cannot be made from null.
      // Flags other than the two tested here are masked off.
      items.emplace_back(item->Text() != nullptr ? item->Text() : "",
                         static_cast<WORD>(item->flags & (kSummaryPartTotal | kSummaryPartOfField)));
    }
    return items;
  }
  SevenUnits measures_;
  PartMeasures* previous_ = nullptr;
};

TEST(CrosstabMainTables, TheFirstRowFieldsTableThenTheColumnsThenTheViewsThenTheValuesThenOne) {
  const DWORD joined = MakeFieldId(3, 1);
  const DWORD other = MakeFieldId(2, 2);
  // A calculated field names no real table, so the choice passes over it to the next candidate.
  const DWORD calculated = MakeFieldId(0x7FFF, 1);
  const DWORD none = kNoFieldId;
  const struct {
    std::vector<DWORD> rows, columns;
    DWORD value;
    WORD view;
    WORD table;
  } cases[] = {
      {{joined, other}, {MakeFieldId(1, 1)}, MakeFieldId(1, 2), 1, 3},
      {{calculated, other}, {joined}, none, 1, 2},
      {{calculated}, {calculated, joined}, none, 1, 3},
      {{}, {}, MakeFieldId(2, 1), 4, 4},
      {{}, {}, MakeFieldId(2, 1), 0, 2},
      {{calculated}, {}, calculated, 0, 1},
      {{}, {}, none, 0, 1},
  };
  // Each case drops one more source. View table 4 wins over a value from table 2, view 0 counts as
  // none and lets the 2 through, and a calculated value leaves table 1.
  for (const auto& c : cases) {
    EXPECT_EQ(ChooseCrosstabMainTable(c.rows.data(), static_cast<WORD>(c.rows.size()), c.columns.data(),
                                      static_cast<WORD>(c.columns.size()), c.value, c.view),
              c.table)
        << "rows " << c.rows.size() << ", view table " << c.view;
  }
}

TEST_F(CrosstabDefinitions, TheValueIsSummarisedOnTheColumnAxisAndEachGroupingLevelHasItsTotal) {
  const DWORD rows[] = {MakeFieldId(1, 1), MakeFieldId(2, 1)};
  const DWORD columns[] = {MakeFieldId(2, 2)};
  const std::unique_ptr<CrosstabDefinition> x(
      MakeCrosstabDefinition(rows, 2, columns, 1, MakeFieldId(1, 2), kAverage));
  ASSERT_NE(x, nullptr);
  ASSERT_NE(dynamic_cast<CompositeAxisPart*>(x->grid.parts[0]), nullptr);
  ASSERT_NE(dynamic_cast<CompositeAxisPart*>(x->grid.parts[1]), nullptr);
  ASSERT_NE(dynamic_cast<GridDataPart*>(x->grid.parts[2]), nullptr);
  // The casts checked above fix the order of the parts: rows, columns, then data.
  const GridDataPart& cells = *static_cast<GridDataPart*>(x->grid.parts[2]);
  EXPECT_EQ(cells.current.first, nullptr) << "a cleared cell description";
  EXPECT_TRUE(x->grid.hasMatrix);
  for (const RValueListItem* cell : x->grid.cells) EXPECT_EQ(cell, nullptr);

  const CompositeAxisPart& down = *x->Rows();
  ASSERT_EQ(down.levelCount, 2);
  using Items = std::vector<std::pair<std::string, WORD>>;
  // A grouping level holds its field's title twice and then the total. The first row field is
  // level 0.
  EXPECT_EQ(LevelItems(down, 0), (Items{{"REGION", 0}, {"REGION", 0}, {"Total", kSummaryPartTotal}}));
  EXPECT_EQ(LevelItems(down, 1), (Items{{"YEAR", 0}, {"YEAR", 0}, {"Total", kSummaryPartTotal}}));

  const CompositeAxisPart& across = *x->Columns();
  ASSERT_EQ(across.levelCount, 2) << "the value's level first, then the column field's";
  const Items value = LevelItems(across, 0);
  // This has to stop the test on failure, because the next line reads the second item.
  ASSERT_EQ(value.size(), 2u) << "a summarised field has no total";
  EXPECT_EQ(value[1].second & kSummaryPartOfField, kSummaryPartOfField);
  const auto* summary = dynamic_cast<const RSummaryPart*>(across.layout.entries[0].part->LastItem());
  ASSERT_NE(summary, nullptr);
  EXPECT_EQ(summary->summaryKind, kAverage);
  EXPECT_EQ(summary->summarisedField, MakeFieldId(1, 2));
  EXPECT_EQ(LevelItems(across, 1), (Items{{"QTY", 0}, {"QTY", 0}, {"Total", kSummaryPartTotal}}));
  EXPECT_EQ(x->valueField, MakeFieldId(1, 2));

  // The column of a level: the name's width and six average characters (seven units each).
  const auto* column = static_cast<const TableColumn*>(down.layout.entries[0].part->FirstItem());
  EXPECT_EQ(column->Field(-1), MakeFieldId(1, 1));
  // REGION has six letters, so the name takes 42 units and the extra room another 42, 84 together.
  EXPECT_EQ(column->Size(), 7 * 6 + 6 * 7);
  for (const CompositeAxisPart* axis : {&down, &across}) {
    EXPECT_EQ(axis->styles[0].attributes.fillColour, 0xC0C0C0u);
    EXPECT_EQ(axis->styles[0].pairs[0].value, 0xFFFFFFu);
    EXPECT_EQ(axis->styles[0].pairs[3].value, 0x808080u);
    EXPECT_TRUE(axis->showsTotals);
    // Slots from levelCount upwards must hold no part; on both axes here that is every slot from
    // 2.
    for (int level = axis->levelCount; level < kCrosstabLevels; ++level)
      EXPECT_EQ(axis->layout.entries[level].part, nullptr);
  }
}

TEST_F(CrosstabDefinitions, FourFieldsAnAxisEightLevelsAtMostAndUnreadableFieldsSkipped) {
  const DWORD unreadable = MakeFieldId(1, 9);
  const DWORD rows[] = {MakeFieldId(1, 1), unreadable, MakeFieldId(2, 1), MakeFieldId(1, 2),
                        MakeFieldId(2, 2)};
  const std::unique_ptr<CrosstabDefinition> x(MakeCrosstabDefinition(rows, 5, nullptr, 0, kNoFieldId, -1));
  ASSERT_NE(x, nullptr);
  // The limit counts fields before they are read. The first four include the unreadable one, which
  // leaves 3 levels, and the fifth field does not move up to fill the gap.
  EXPECT_EQ(x->Rows()->levelCount, 3) << "four fields taken, the unreadable one skipped";
  EXPECT_EQ(x->Columns()->levelCount, 0) << "no column field and no value";

  // Repeated ids are not merged: each takes a level of its own until the levels run out.
  std::vector<DWORD> many(10, MakeFieldId(2, 1));
  CompositeAxisPart axis;
  // Called directly, the axis builder is not held to four fields. It also answers TRUE when fields
  // are left over, here two of the ten.
  EXPECT_TRUE(BuildCrosstabAxis(many.data(), 10, nullptr, 0, -1, FALSE, &axis));
  EXPECT_EQ(axis.levelCount, kCrosstabLevels);
  // Index 7 is the last of the eight levels. It has the two title items but not the third that the
  // totals axes above have.
  EXPECT_EQ(LevelItems(axis, 7).size(), 2u) << "no total when the axis is not marked for totals";
}

}  // namespace
