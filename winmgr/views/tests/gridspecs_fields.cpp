// Worksheet specs made from fields of CUSTOMER (ID, NAME, AMOUNT, GRP, python3-dbf): a list stops at
// its first unknown id, no list takes every field in the document's order, a column is its name's
// width and 6 pixels, a row the text height and a pixel or two; the header sizes of a worksheet, a
// crosstab and a grid without axes; a list cell's value through its column's combo box; the worksheet
// tab's grid taking the menu's Duplicate.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "winmgr/grids/grid.h"
#include "winmgr/objects/drawattributes.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/viewcontext.h"
#include "winmgr/views/gridspecs.h"
#include "winmgr/views/tests/browsing_testing.h"
#include "winmgr/views/viewswitching.h"

namespace {

using namespace browsingtest;

struct Column {
  DWORD field;
  std::string title;
  WORD width;
  bool operator==(const Column&) const = default;
};

class GridSpecs : public BrowsingWindow {
 protected:
  void SetUp() override {
    BrowsingWindow::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(OpenPeopleAs("CUSTOMER.DBF", 3));
    SetCurrentView(child_);
    ASSERT_NE(DrawingDC, nullptr);
    ASSERT_GT(TwipsPerPixel, 0);
  }
  static std::vector<Column> ColumnsOf(const GridSpec& spec) {
    std::vector<Column> out;
    const auto* columns = dynamic_cast<const RTablePart*>(spec.parts[0]);
    if (columns == nullptr) return out;
    for (POSITION at = columns->items.GetHeadPosition(); at != nullptr;) {
      const auto* column = static_cast<const TableColumn*>(columns->items.GetNext(at));
      out.push_back({column->Field(0), column->Text() ? column->Text() : "", column->Size()});
    }
    return out;
  }
  // The name's extent in the default style on the view's DC and 6 pixels.
  static Column Expected(DWORD field, const char* name) {
    const RTextStyle style(false);
    SelectDrawAttributes(style.attributes, 0, kSelectFont);
    SIZE extent{};
    GetTextExtentPoint32(DrawingDC, name, static_cast<int>(std::strlen(name)), &extent);
    return {field, name, static_cast<WORD>(extent.cx + 6 * TwipsPerPixel)};
  }
};

TEST_F(GridSpecs, AListStopsAtItsFirstUnknownFieldAndNoListTakesEveryField) {
  const DWORD list[] = {kNameField, kIdField, MakeFieldId(kPeople, 99), kAmountField};
  GridSpec* spec = BuildFieldListSpec(list, 4);
  ASSERT_NE(spec, nullptr);
  EXPECT_EQ(ColumnsOf(*spec), (std::vector<Column>{Expected(kNameField, "NAME"), Expected(kIdField, "ID")}));
  EXPECT_EQ(spec->ownsParts, 1);
  EXPECT_FALSE(SpecHasCompositeAxis(spec));
  // The data part stands on the first column and row.
  const auto* data = dynamic_cast<const GridDataPart*>(spec->parts[2]);
  ASSERT_NE(data, nullptr);
  EXPECT_NE(data->current.first, nullptr);
  DestroyGridSpec(spec);

  spec = BuildFieldListSpec(nullptr, 0);
  ASSERT_NE(spec, nullptr);
  EXPECT_EQ(ColumnsOf(*spec), (std::vector<Column>{Expected(kIdField, "ID"), Expected(kNameField, "NAME"),
                                                   Expected(kAmountField, "AMOUNT"),
                                                   Expected(MakeFieldId(kPeople, 4), "GRP")}));
  const std::vector<Column> all = ColumnsOf(*spec);
  ASSERT_EQ(all.size(), 4u);
  EXPECT_GT(all[2].width, all[0].width) << "AMOUNT is measured wider than ID";
  EXPECT_GT(all[0].width, 6 * TwipsPerPixel) << "the name's extent and the room";
  // Rows: the text height rounded to pixels and one or two pixels more.
  const LONG pixel = TwipsPerPixel;
  SelectDrawAttributes(RTextStyle(false).attributes, 0, kSelectFont);
  TEXTMETRIC metrics{};
  ASSERT_TRUE(GetTextMetrics(DrawingDC, &metrics));
  const LONG height = metrics.tmHeight;
  const auto* rows = dynamic_cast<const RowPart*>(spec->parts[1]);
  ASSERT_NE(rows, nullptr);
  EXPECT_EQ(rows->PartValue(), ((height - 1) / pixel + 2) * pixel);
  DestroyGridSpec(spec);
}

TEST_F(GridSpecs, HeadersAreTheAxisThicknessAndAFewPixels) {
  const LONG pixel = TwipsPerPixel;
  GridSpec* spec = BuildFieldListSpec(nullptr, 0);
  ASSERT_NE(spec, nullptr);
  Grid* worksheet = ConstructGrid(nullptr, spec, false);
  ASSERT_NE(worksheet, nullptr);
  EXPECT_EQ(GetColumnHeaderHeight(worksheet),
            static_cast<LONG>(worksheet->axisParts[0]->DefaultSize()) + 3 * pixel);
  EXPECT_EQ(GetRowHeaderWidth(worksheet), static_cast<LONG>(worksheet->axisParts[1]->DefaultSize()));
  delete worksheet;
  DestroyGridSpec(spec);

  GridSpec crosstabSpec(new CompositeAxisPart, new RowPart(300), new GridDataPart, true);
  EXPECT_TRUE(SpecHasCompositeAxis(&crosstabSpec));
  Grid* crosstab = ConstructGrid(nullptr, &crosstabSpec, false);
  ASSERT_NE(crosstab, nullptr);
  EXPECT_EQ(GetColumnHeaderHeight(crosstab),
            static_cast<LONG>(crosstab->axisParts[0]->DefaultSize()) + pixel);
  delete crosstab;

  Grid* bare = ConstructGrid(nullptr, nullptr, false);
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(GetColumnHeaderHeight(bare), 22 * pixel);
  EXPECT_EQ(GetRowHeaderWidth(bare), 22 * pixel);
  delete bare;
}

// A snapshot keeps the grid's state as it was: a definition of its columns, where its header panes stood
// and its layout words; the grid goes on changing without it.
TEST_F(GridSpecs, ASnapshotKeepsTheGridAsItStood) {
  GridSpec* spec = BuildFieldListSpec(nullptr, 0);
  ASSERT_NE(spec, nullptr);
  Grid* grid = ConstructGrid(nullptr, spec, false);
  DestroyGridSpec(spec);
  ASSERT_NE(grid, nullptr);
  auto* across = new GridPane(grid, RECT{});
  across->axis = grid->axisParts[0];
  across->firstVisible = grid->axisParts[0]->SeekIndex(2)->ClonePosition();
  grid->columnHeaders[0] = across;
  grid->layoutWords[0] = 7;
  grid->layoutWords[1] = 9;
  GridSnapshot snapshot;
  ASSERT_EQ(SnapshotGrid(grid, &snapshot), &snapshot);
  EXPECT_EQ(snapshot.grid, grid);
  EXPECT_EQ(snapshot.headerFirst[0], 2);
  EXPECT_EQ(snapshot.headerFirst[1], 0) << "a pane the grid lacks";
  EXPECT_EQ(snapshot.layoutWords[0], 7);
  EXPECT_EQ(snapshot.layoutWords[1], 9);
  ASSERT_NE(snapshot.spec, nullptr);
  const auto* columnsKept = dynamic_cast<const DocPartBase*>(snapshot.spec->parts[0]);
  ASSERT_NE(columnsKept, nullptr);
  const DWORD columns = grid->axisParts[0]->ItemCount();
  EXPECT_EQ(columnsKept->ItemCount(), columns);
  delete grid;
  EXPECT_EQ(columnsKept->ItemCount(), columns) << "the kept definition is the snapshot's own";
  DestroyGridSpec(snapshot.spec);
}

TEST_F(GridSpecs, AListCellFindsItsTextInTheComboOrAnswersMinusOne) {
  HWND combo = CreateWindow("COMBOBOX", "", CBS_DROPDOWN, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(combo, nullptr);
  for (const auto& [text, data] : {std::pair{"North", 10}, std::pair{"South", 20}}) {
    const auto index = SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    SendMessage(combo, CB_SETITEMDATA, static_cast<WPARAM>(index), data);
  }
  RTablePart columns;
  auto* list = new ListColumn(5, 3);
  columns.AddTail(list);
  columns.AddTail(new TableColumn(kNoFieldId, "Plain", 100));
  const PartPosition listAt(*columns.SeekIndex(0));
  const PartPosition plainAt(*columns.SeekIndex(1));
  const struct {
    const char* name;
    HWND window;
    WORD kind;
    const PartPosition* at;
    LPCSTR text;
    LONG expected;
  } cases[] = {
      {"the entry's item data", combo, kListColumnCombo, &listAt, "South", 20},
      {"a text not in the combo", combo, kListColumnCombo, &listAt, "West", -1},
      {"another control kind: the stored value", combo, 0, &listAt, "South", 7},
      {"no combo: the stored value", nullptr, kListColumnCombo, &listAt, "South", 7},
      {"not a list column: the stored value", combo, kListColumnCombo, &plainAt, "South", 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    list->SetComboWindow(c.window);
    list->controlKind = c.kind;
    EXPECT_EQ(GetListCellValue(&columns, *c.at, c.text, 7), c.expected);
  }
  DestroyWindow(combo);
}

TEST(ListColumns, AListColumnStartsWithItsValueAndZeroedRoomAndKeepsItsSettersInItsClone) {
  const ListColumn column(0x12345678, 4);
  EXPECT_EQ(column.value, 0x12345678u);
  EXPECT_EQ(column.size, 0) << "no width of its own";
  EXPECT_EQ(column.values, std::vector<DWORD>(4, 0));
  EXPECT_EQ(column.itemData, std::vector<DWORD>(4, 0));
  EXPECT_EQ(column.combo, nullptr);
  EXPECT_FALSE(column.valueSet);
  ListColumn set(0, 2);
  set.SetComboWindow(reinterpret_cast<HWND>(0x10));
  set.SetColumnValue(-3);
  set.SetValueSet(TRUE);
  set.controlKind = kListColumnCombo;
  set.itemData[1] = 9;
  const std::unique_ptr<ValueItem> copy(set.Clone());
  const auto* clone = dynamic_cast<const ListColumn*>(copy.get());
  ASSERT_NE(clone, nullptr) << "a grid built from a definition keeps its list columns";
  EXPECT_EQ(clone->combo, reinterpret_cast<HWND>(0x10));
  EXPECT_EQ(clone->value, static_cast<DWORD>(-3));
  EXPECT_TRUE(clone->valueSet);
  EXPECT_EQ(clone->controlKind, kListColumnCombo);
  EXPECT_EQ(clone->itemData, (std::vector<DWORD>{0, 9}));
}

// The worksheet tab of a table opened from its file is drawn by a grid over every field with the first
// record in sight and the cell cursor on it; the pane's mouse and focus messages leave the window
// standing, the menu's Duplicate copies that record, and the commit of a closing window writes it.
TEST_F(GridSpecs, TheWorksheetTabsGridDuplicatesItsFirstRecordFromTheMenu) {
  ResetShownMessages();
  ASSERT_EQ(SwitchView(2, nullptr, FALSE), 1);
  UserPumpUntilIdle();
  SetCurrentView(child_);
  ASSERT_NE(View(), nullptr);
  ASSERT_EQ(View()->kindFlags & kViewCrosstab, kViewWorksheet);
  Grid* grid = View()->gridObject;
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(GetShownMessageCount(), 0) << "no memory message";
  EXPECT_EQ(grid->axisParts[0]->ItemCount(), 4u);
  ASSERT_NE(grid->rowHeaders[0], nullptr);
  EXPECT_EQ(grid->rowHeaders[0]->firstVisible->Index(), 0u);
  const auto* row = dynamic_cast<const RecordItem*>(grid->dataPart->current.second);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(IdOf(row->record), 1u);
  for (UINT m : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_SETFOCUS, WM_KILLFOCUS}) {
    SCOPED_TRACE(m);
    SendMessage(Pane(), m, 0, MAKELPARAM(100, 100));
    UserPumpUntilIdle();
    ASSERT_TRUE(IsWindow(child_));
  }
  SetCurrentView(child_);
  Command(IDM_DUPLICATE_RECORD);
  EXPECT_NE(GetCurrentViewState()->editBuffer, nullptr) << "the command reached the grid";
  EXPECT_EQ(CommitViewChanges(1, 1, 0), 1);
  EXPECT_EQ(GetCurrentViewState()->editBuffer, nullptr);
  const std::string out = dbftest::RunCommand(
      "/usr/bin/python3 -c \"import dbfread,sys\n"
      "print(' '.join(r['NAME'] for r in dbfread.DBF(sys.argv[1], load=True).records))\" " +
      (folder_ / "CUSTOMER.DBF").string());
  EXPECT_EQ(out.substr(0, out.find_last_not_of("\r\n") + 1), "Person 0 Person 1 Person 2 Person 0");
}

}  // namespace
