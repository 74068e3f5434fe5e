// A new worksheet's definition built from a list of fields: no fields give no columns but a data
// part and 81 empty pane formats; an unreadable field adds no column and the rest keep their order;
// rows as high as the text in whole pixels plus one; the definition taken apart again.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "datamgr/grids/griddefinitions.h"
#include "datamgr/grids/tests/sevenunits.h"
#include "datamgr/records/tests/records_testing.h"

namespace {

using records_testing::RecordsDocument;

class WorksheetDefinitions : public RecordsDocument {
 protected:
  void SetUp() override {
    RecordsDocument::SetUp();
    previous_ = SetPartMeasures(&measures_);
    std::strcpy(doc_->tables[0].fields[0].name, "NAME");
    std::strcpy(doc_->tables[0].fields[1].name, "CITY");
    std::strcpy(doc_->tables[1].fields[0].name, "AMOUNT");
  }
  void TearDown() override {
    SetPartMeasures(previous_);
    RecordsDocument::TearDown();
  }
  static std::vector<std::string> Titles(const GridSpec& spec) {
    std::vector<std::string> titles;
    const auto* columns = dynamic_cast<const RTablePart*>(spec.parts[0]);
    for (POSITION at = columns->items.GetHeadPosition(); at != nullptr;)
      titles.emplace_back(static_cast<const ValueItem*>(columns->items.GetNext(at))->Text());
    return titles;
  }
  SevenUnits measures_;
  PartMeasures* previous_ = nullptr;
};

TEST_F(WorksheetDefinitions, NoFieldsGiveNoColumnsADataPartAndEmptyPaneFormats) {
  GridSpec spec;
  const RFieldIDArray none;
  EXPECT_TRUE(ConstructWorksheetGridSpec(none, &spec));
  ASSERT_NE(dynamic_cast<RTablePart*>(spec.parts[0]), nullptr);
  EXPECT_EQ(static_cast<DocPartBase*>(spec.parts[0])->ItemCount(), 0u);
  auto* rows = dynamic_cast<RowPart*>(spec.parts[1]);
  ASSERT_NE(rows, nullptr);
  ASSERT_NE(dynamic_cast<GridDataPart*>(spec.parts[2]), nullptr);
  EXPECT_TRUE(spec.hasMatrix);
  for (const RValueListItem* cell : spec.cells) EXPECT_EQ(cell, nullptr);
  EXPECT_EQ(spec.words[0], 0);
  EXPECT_EQ(spec.words[1], 0);
  EXPECT_STREQ(GetStringText(spec.name), "");
  EXPECT_EQ(spec.ownsParts, 1);
  // The text's 200 units rounded up to whole pixels (14 of 15) and one more: 15 pixels.
  EXPECT_EQ(rows->PartValue(), 15 * 15);
}

TEST_F(WorksheetDefinitions, AnUnreadableFieldAddsNoColumnAndTheRestKeepTheirOrder) {
  RFieldIDArray fields;
  for (DWORD id : {MakeFieldId(1, 2), MakeFieldId(1, 9), MakeFieldId(2, 1), MakeFieldId(1, 1)})
    AddFieldId(id, &fields);
  GridSpec spec;
  EXPECT_TRUE(ConstructWorksheetGridSpec(fields, &spec));
  EXPECT_EQ(Titles(spec), (std::vector<std::string>{"CITY", "AMOUNT", "NAME"}));
  const auto* columns = static_cast<RTablePart*>(spec.parts[0]);
  const auto* first = static_cast<const TableColumn*>(columns->FirstItem());
  EXPECT_EQ(first->Field(-1), MakeFieldId(1, 2));
  EXPECT_EQ(first->Size(), 7 * 4 + 6 * 15) << "the title's width and six pixels";
  const auto* data = static_cast<GridDataPart*>(spec.parts[2]);
  ASSERT_NE(data->current.first, nullptr);
  EXPECT_EQ(columns->ItemAt(*data->current.first), first) << "the data part starts at the first column";
}

TEST_F(WorksheetDefinitions, TakenApartEveryPartAndPaneFormatIsCleared) {
  RFieldIDArray fields;
  AddFieldId(MakeFieldId(1, 1), &fields);
  GridSpec spec;
  ASSERT_TRUE(ConstructWorksheetGridSpec(fields, &spec));
  spec.cells[40] = new RValueListItem;
  spec.cells[80] = new RValueListItem;
  DeleteGridSpecParts(&spec);
  for (GridPart* part : spec.parts) EXPECT_EQ(part, nullptr);
  for (const RValueListItem* cell : spec.cells) EXPECT_EQ(cell, nullptr);

  TableColumn column(kNoFieldId, "X", 10);
  SetColumnSizedFlag(TRUE, &column);
  EXPECT_EQ(column.flags & kItemSized, kItemSized);
  SetColumnSizedFlag(FALSE, &column);
  EXPECT_EQ(column.flags & kItemSized, 0);
}

// A grid window's column part carries the window's option word and starts with its word 0; it takes
// columns and goes into a definition as a plain column part.
TEST(GridWindowParts, AColumnPartCarriesTheWindowsOptionWord) {
  std::unique_ptr<ValuedTablePart> part(ConstructGridWinTablePart(0x0148));
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->Kind(), kTagTablePart);
  EXPECT_EQ(part->value, 0x0148u);
  EXPECT_EQ(part->PartValue(), 0);
  EXPECT_EQ(part->ItemCount(), 0u);
  EXPECT_NE(part->AddTail(new TableColumn(kNoFieldId, "A", 100)), nullptr);
  std::unique_ptr<DocPartBase> copy(part->ClonePart());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->ItemCount(), 1u);
  copy->DeleteAllItems();
  part->DeleteAllItems();
}

}  // namespace
