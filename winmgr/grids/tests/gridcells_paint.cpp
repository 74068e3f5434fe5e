// Grid cells over the sample document's CONTACTS table: their texts as python3-dbfread reads the
// file, their default alignments, and their painting into a window read back from its PNG: the first
// three rows, texts too wide for their cells, a bottom-aligned memo taller than its cell, and a
// direct paint that draws nothing but marks the loaded cells for the next paint.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "datamgr/builtin/tests/dbf_testfiles.h"
#include "datamgr/documents/dataset.h"
#include "datamgr/records/cursors.h"
#include "datamgr/records/editbuffer.h"
#include "datamgr/records/memovalues.h"
#include "datamgr/records/navigation.h"
#include "datamgr/records/viewstate.h"
#include "heap.h"
#include "testing/outsidetools.h"
#include "testing/picturecompare.h"
#include "user/testing.h"
#include "winmgr/grids/grid.h"
#include "winmgr/grids/gridcells.h"
#include "winmgr/grids/gridhost.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/fieldpermissions.h"
#include "winmgr/views/gridcommits.h"
#include "winmgr/views/panels.h"
#include "winmgr/views/tests/viewwindow_testing.h"
#include "winmgr/views/viewrecords.h"

namespace {

constexpr WORD kContacts = 1;
constexpr int kColumns = 4;  // CONTACTNO, NAME, CITY, NOTES
constexpr int kRowHeight = 22;
// Pixels. Painted from x = 10 the cells start at 10, 70, 200 and 280 and end at 480, inside the
// 520 wide window.
const int kWidths[kColumns] = {60, 130, 80, 200};

// The first rows of CONTACTS as python3-dbfread reads them, each field's text on a line, rows
// separated by an empty line (line ends in memos become spaces).
std::vector<std::vector<std::string>> DbfreadRows(const std::string& path, int count) {
  // The plain \n escapes become real line breaks that Python needs between its statements, while
  // the doubled ones reach Python as escapes inside its string literals. Line ends are flattened
  // because the parser below treats each output line as one field.
  const std::string command =
      "/usr/bin/python3 -c \"import dbfread\nfor i, r in enumerate(dbfread.DBF('" + path +
      "')):\n    if i >= " + std::to_string(count) +
      ": break\n    print('\\n'.join(str(v).replace('\\r\\n', ' ') for v in r.values()))\n"
      "    print()\"";
  // Starts with one open row, and each empty line opens another. Two records therefore give three
  // rows, the last of them empty, which the pop_back after the loop removes. A field with no text
  // would print as an empty line and split its row, so the records read must have text in each
  // field.
  std::vector<std::vector<std::string>> rows(1);
  FILE* pipe = popen(command.c_str(), "r");
  // No rows at all makes the callers' checks of the row count fail.
  if (pipe == nullptr) return {};
  char line[512];
  // A field is taken as one entry only while its line fits the 512 byte buffer; a longer line
  // would arrive in pieces, each pushed as an entry of its own.
  while (fgets(line, sizeof line, pipe) != nullptr) {
    std::string text(line);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    if (text.empty())
      rows.emplace_back();
    else
      rows.back().push_back(text);
  }
  pclose(pipe);
  rows.pop_back();
  return rows;
}

LRESULT CALLBACK CellsProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// Fixture with a window of its own for the drawing, beside the sample document's view window that
// supplies the records. Grid, window and held rows belong to the fixture; the columns it points to
// belong to the grid's column axis.
class GridCells : public viewtest::SampleWindow {
 protected:
  void SetUp() override {
    SampleWindow::SetUp();
    WNDCLASS wc{};
    wc.lpfnWndProc = CellsProc;
    wc.lpszClassName = "GridCellsTest";
    // Win32 takes a system colour index plus one in place of a brush. The tests compare pixels
    // with GetSysColor(COLOR_WINDOW), so the class brush and the fills must use this same colour.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    RegisterClass(&wc);
    window_ = CreateWindow("GridCellsTest", "cells", WS_POPUP | WS_VISIBLE, 0, 0, 520, 200, nullptr, nullptr,
                           nullptr, nullptr);
    auto* columns = new RTablePart;
    const char* titles[kColumns] = {"No", "Name", "City", "Notes"};
    for (int i = 0; i < kColumns; ++i) {
      // Fields count from 1 and the array from 0, so columns_[0] is field 1 and columns_[3], the
      // memo, is field 4.
      auto* column = new TableColumn(MakeFieldId(kContacts, static_cast<WORD>(i + 1)), titles[i],
                                     static_cast<WORD>(kWidths[i]));
      columns->AddTail(column);
      columns_[i] = column;
    }
    GridSpec spec(columns, new RowPart, new GridDataPart, true);
    grid_ = ConstructGrid(window_, &spec, false);
    ASSERT_NE(grid_, nullptr);
    // The GridSpec's columns were cloned: the grid's own are painted.
    auto* own = static_cast<RTablePart*>(grid_->axisParts[0]);
    int i = 0;
    // The walk keeps the order of adding, so index and field number still correspond. Tests change
    // styles and sizes through these pointers, which would have no effect on the painting if they
    // still pointed at the spec's columns.
    for (POSITION at = own->items.GetHeadPosition(); at != nullptr; ++i)
      columns_[i] = static_cast<TableColumn*>(own->items.GetNext(at));
    row_.size = kRowHeight;
    // A form on CONTACTS, so that the window's view state walks its records.
    SetCurrentView(child_);
    HANDLE view = CreateViewRecord(Document(), kViewForm, nullptr);
    ASSERT_NE(view, nullptr);
    ViewRecord* v = LockViewRecord(view);
    lstrcpyn(v->name, "Cells", sizeof v->name);
    v->mainLayout->tableId = kContacts;
    UnlockViewRecord(view);
    // The main table is set first, so the panels are built for CONTACTS before the window receives
    // the view.
    RebuildPanelTable(view);
    SetViewWindowView(child_, view);
    UserPumpUntilIdle();
    // Pumping runs message handlers that may make another view current, so the view is chosen
    // again before its state is read.
    SetCurrentView(child_);
    ViewState* state = GetCurrentViewState();
    ASSERT_NE(state, nullptr);
    const WORD size = GetCompositeRecordSize(0);
    BYTE* first = AllocRecord(0);
    ASSERT_NE(first, nullptr);
    const int reached = StepMainRecord(first, kContacts, kStepFirst);
    // The bytes are copied out so that the allocated record can be freed at once; the result is
    // checked only after that, and a failed assertion leaves nothing allocated.
    std::vector<BYTE> record(first, first + size);
    FreeRecord(first);
    ASSERT_EQ(reached, 1) << "main " << state->mainTable << " mode " << state->modeWord << " root "
                          << GetViewRootTable(state) << " record " << static_cast<void*>(state->currentRecord)
                          << " set " << static_cast<void*>(state->recordSet);
    // Each row kept is held in the row cache while the next is read.
    records_.push_back(record);
    // Counted right after the push, so records_ lists exactly the rows that TearDown must release,
    // even when a later step fails and ends SetUp early.
    AdjustRowUseCount(records_.back().data(), kContacts, 1);
    for (int r = 1; r < 3; ++r) {
      // Steps the same buffer forward in place. Its position is where the next step starts, while
      // the copies in records_ stay on rows one, two and three.
      ASSERT_EQ(StepMainRecord(record.data(), kContacts, kStepNext), 1);
      records_.push_back(record);
      AdjustRowUseCount(records_.back().data(), kContacts, 1);
    }
  }
  void TearDown() override {
    // Undoes the counts of SetUp while the document is still open, as the base class is torn down
    // last. GoogleTest calls TearDown after a failed SetUp too; then the list may be short and the
    // grid null, and both are harmless here.
    for (const std::vector<BYTE>& record : records_) AdjustRowUseCount(record.data(), kContacts, -1);
    delete grid_;
    DestroyWindow(window_);
    SampleWindow::TearDown();
  }
  // Paints the cells of the rows into the window at (10, 10) and saves its PNG.
  std::filesystem::path PaintRows(const char* name, int rows) {
    HDC dc = GetDC(window_);
    RECT all{0, 0, 520, 200};
    FillRect(dc, &all, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    for (int r = 0; r < rows; ++r) {
      int x = 10;
      for (int c = 0; c < kColumns; ++c) {
        // The vertical position comes before the horizontal one in this call.
        PaintCellText(dc, grid_, cells_, 10 + r * kRowHeight, x, &row_, records_[r].data(), columns_[c]);
        x += kWidths[c];
      }
    }
    ReleaseDC(window_, dc);
    auto png = picturetest::PictureOutputDir("velq-grids") / name;
    // An EXPECT, because the ASSERT macros return without a value and cannot be used in a function
    // that returns one.
    EXPECT_TRUE(UserSaveWindowPNG(window_, png.c_str()));
    return png;
  }
  // The leftmost and rightmost columns of the cell with a pixel unlike the background.
  static std::pair<int, int> InkSpan(const picturetest::Picture& picture, const RECT& cell,
                                     COLORREF background) {
    int left = -1;
    int right = -1;
    for (int x = cell.left; x < cell.right; ++x)
      for (int y = cell.top; y < cell.bottom; ++y)
        if (picture.At(x, y) != background) {
          if (left < 0) left = x;
          // Columns are visited from left to right, so the last hit is the rightmost one.
          right = x;
        }
    return {left, right};
  }

  HWND window_ = nullptr;
  Grid* grid_ = nullptr;
  TableColumn* columns_[kColumns] = {};
  // Carries only the row's height; the record to show is passed separately to each call.
  ValueItem row_;
  WorksheetCell cells_;
  // Byte copies of the first three records in file order, each holding a use count on its row
  // until TearDown.
  std::vector<std::vector<BYTE>> records_;
};

TEST_F(GridCells, TheFirstThreeContactsShowDbfreadsValuesWithTheNumbersRightAligned) {
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbfread"), "python3-dbfread is not installed");
  const auto theirs = DbfreadRows((folder_ / "CONTACTS.dbf").string(), 3);
  ASSERT_EQ(theirs.size(), 3u);
  for (int r = 0; r < 3; ++r) {
    SCOPED_TRACE(r);
    ASSERT_EQ(theirs[r].size(), static_cast<size_t>(kColumns));
    for (int c = 0; c < 3; ++c) {
      EXPECT_EQ(cells_.CellText(&row_, records_[r].data(), columns_[c], nullptr), 1);
      // The cell pads some texts with leading spaces, which the outside reader does not show, so
      // they are dropped before the comparison.
      std::string shown = GetCellText();
      while (!shown.empty() && shown.front() == ' ') shown.erase(shown.begin());
      EXPECT_EQ(shown, theirs[r][c]);
      EXPECT_EQ(GetCellValueWord(), nullptr);
    }
    // A memo gives its data in the value word and no text.
    cells_.CellText(&row_, records_[r].data(), columns_[3], nullptr);
    EXPECT_STREQ(GetCellText(), "");
    ASSERT_NE(GetCellValueWord(), nullptr);
    const auto* memo = static_cast<const char*>(GlobalLock(GetCellValueWord()));
    std::string text(memo);
    GlobalUnlock(GetCellValueWord());
    // The memo's block is the caller's to free, and the call needs the field and record it came
    // from. The text was copied before this.
    FreeFieldValueBlock(GetCellValueWord(), columns_[3]->Field(-1), records_[r].data());
    // Makes the same replacement as the Python command. Each pass removes one line end, so the
    // loop ends when none is left.
    for (size_t at; (at = text.find("\r\n")) != std::string::npos;) text.replace(at, 2, " ");
    EXPECT_EQ(text, theirs[r][3]);
  }
  EXPECT_EQ(cells_.DefaultAlignment(&row_, columns_[0]), kCellAlignRight);
  for (int c = 1; c < kColumns; ++c) EXPECT_EQ(cells_.DefaultAlignment(&row_, columns_[c]), kCellAlignLeft);

  const auto png = PaintRows("contacts.png", 3);
  const picturetest::Picture picture(png);
  ASSERT_TRUE(picture.Ok());
  const COLORREF background = GetSysColor(COLOR_WINDOW);
  for (int r = 0; r < 3; ++r) {
    SCOPED_TRACE(r);
    const int top = 10 + r * kRowHeight;
    // The cell's last pixel column is left out because it holds the grid line: for the first cell
    // columns 10 to 68 are searched.
    const auto number = InkSpan(picture, RECT{10, top, 10 + kWidths[0] - 1, top + kRowHeight}, background);
    const auto name = InkSpan(
        picture, RECT{10 + kWidths[0], top, 10 + kWidths[0] + kWidths[1] - 1, top + kRowHeight}, background);
    ASSERT_GE(number.first, 0);
    // Without this a blank name cell would give -1 and pass the upper limit on its left edge
    // below.
    ASSERT_GE(name.first, 0);
    // The number ends three pixels short of its cell's right edge (less the grid line); the name
    // starts three pixels in.
    EXPECT_GE(number.second, 10 + kWidths[0] - 1 - 3 - 3);
    EXPECT_GT(number.first, 10 + kWidths[0] / 2);
    EXPECT_LE(name.first, 10 + kWidths[0] + 3 + 2);
  }
}

TEST_F(GridCells, TooWideTextsAreClippedAtTheirCellsAndATallMemoShowsItsLastLines) {
  // The name twice in cells too narrow for it, left and right aligned, and the memo bottom aligned
  // in a cell lower than its two lines.
  auto* rightName = static_cast<TableColumn*>(columns_[1]->Clone());
  ASSERT_NE(rightName, nullptr);
  // The clone is not in the grid's column list, so the test has to delete it; the pointer does so
  // on a failed assertion too.
  const std::unique_ptr<TableColumn> keep(rightName);
  columns_[1]->size = 50;
  rightName->size = 50;
  auto* right = new RTextStyle(grid_->cellStyle);
  right->first = kStyleOwnAlignment;
  // The old alignment bits were copied from the grid's style and must be cleared first, or they
  // would combine with the new ones.
  right->attributes.font.flags =
      static_cast<WORD>((right->attributes.font.flags & ~kCellAlignMask) | kStyleWordRight);
  rightName->styles[0] = right;
  auto* bottom = new RTextStyle(grid_->cellStyle);
  bottom->first = kStyleOwnAlignment;
  bottom->attributes.font.flags = static_cast<WORD>((bottom->attributes.font.flags & ~kCellAlignMask) |
                                                    kStyleWordLeft | kStyleWordBottom);
  columns_[3]->styles[0] = bottom;
  columns_[3]->size = 180;
  row_.size = 18;
  const TableColumn* shown[3] = {columns_[1], rightName, columns_[3]};
  // With widths 50, 50 and 180 the cells cover 10 to 59, 70 to 119 and 130 to 309, which leaves
  // gaps of ten pixels. The columns probed below are the first and a middle one of each gap.
  const int at[3] = {10, 70, 130};
  HDC dc = GetDC(window_);
  RECT all{0, 0, 520, 200};
  FillRect(dc, &all, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
  for (int c = 0; c < 3; ++c)
    PaintCellText(dc, grid_, cells_, 20, at[c], &row_, records_[0].data(), shown[c]);
  ReleaseDC(window_, dc);
  const auto png = picturetest::PictureOutputDir("velq-grids") / "toowide.png";
  ASSERT_TRUE(UserSaveWindowPNG(window_, png.c_str()));
  const picturetest::Picture picture(png);
  ASSERT_TRUE(picture.Ok());
  const COLORREF background = GetSysColor(COLOR_WINDOW);
  // Nothing outside the cells: the gaps between them and the lines above and below stay clear.
  for (int y = 0; y < 200; ++y) {
    for (int gapX : {60, 65, 120, 125}) EXPECT_EQ(picture.At(gapX, y), background) << gapX << "," << y;
  }
  for (int gx = 0; gx < 520; ++gx) {
    EXPECT_EQ(picture.At(gx, 19), background) << gx;
    // The cells are 18 high from y = 20, so 37 is their last line and 38 the first one below.
    EXPECT_EQ(picture.At(gx, 20 + 18), background) << gx;
  }
  // The right-aligned name shows its end: ink up to three pixels short of its edge.
  const auto ink = InkSpan(picture, RECT{70, 20, 70 + 49, 38}, background);
  // Column 114, in a cell whose last column before the grid line is 118.
  EXPECT_GE(ink.second, 70 + 49 - 3 - 2);
  // The memo's last lines are checked only by this comparison; the checks above see ink outside
  // the cells and the end of the right-aligned name.
  picturetest::ExpectSamePixels(png, picturetest::ReferenceDir(VELQ_GRIDS_TEST_DATA, "cells"), "toowide.png");
}

TEST_F(GridCells, ADirectPaintDrawsNothingAndMarksTheLoadedCellsForTheNextPaint) {
  UserPumpUntilIdle();
  // Empties the update region first, so that whatever is found in it later comes from the paint
  // under test.
  ValidateRect(window_, nullptr);
  // With this flag set the paint invalidates the cell's rectangle and leaves the drawing to a
  // later paint.
  grid_->flags = static_cast<WORD>(grid_->flags | kGridPaintingRows);
  HDC dc = GetDC(window_);
  PaintCellText(dc, grid_, cells_, 10, 10, &row_, records_[0].data(), columns_[1]);
  ReleaseDC(window_, dc);
  RECT update{};
  ASSERT_TRUE(GetUpdateRect(window_, &update, FALSE));
  EXPECT_EQ(update.left, 10);
  EXPECT_EQ(update.top, 10);
  // 139, so the grid line's column at the cell's right is not part of the marked area.
  EXPECT_EQ(update.right, 10 + kWidths[1] - 1);
  EXPECT_EQ(update.bottom, 10 + kRowHeight);
  // A row whose table slice was never read is left alone.
  ValidateRect(window_, nullptr);
  // Works on a copy, because records_[0] must stay intact for the release of its use count in
  // TearDown.
  std::vector<BYTE> unread = records_[0];
  GetCurrentRecordSlice(unread.data(), kContacts)[0] = kSliceNotRead;
  dc = GetDC(window_);
  PaintCellText(dc, grid_, cells_, 10, 10, &row_, unread.data(), columns_[1]);
  ReleaseDC(window_, dc);
  EXPECT_FALSE(GetUpdateRect(window_, &update, FALSE));
}

// Needs no window or document: the alignment follows from the table part of the field id and the
// kind in the column's flags, and a null row is accepted. Number kind alone is not enough, as
// fields of the calculated and variable tables stay left.
TEST(GridCellAlignment, ANumberOfATableIsRightAlignedAndACalculatedNumberOrAVariableLeft) {
  const WorksheetCell cells;
  const struct {
    DWORD field;
    WORD kind;
    WORD alignment;
  } cases[] = {
      {MakeFieldId(1, 2), kItemKindNumber, kCellAlignRight},
      {MakeFieldId(kCalculatedTable, 1), kItemKindNumber, kCellAlignLeft},
      {MakeFieldId(kVariableTable, 1), kItemKindNumber, kCellAlignLeft},
      {MakeFieldId(1, 1), 0, kCellAlignLeft},
      {MakeFieldId(1, 3), kItemKindMemo, kCellAlignLeft},
  };
  for (const auto& c : cases) {
    TableColumn column;
    column.fieldId = c.field;
    column.flags = c.kind;
    EXPECT_EQ(cells.DefaultAlignment(nullptr, &column), c.alignment) << std::hex << c.field;
  }
}

TEST_F(GridCells, AFieldMessageSeesTheRowsRecordAndTheViewsRecordComesBack) {
  SetCurrentView(child_);
  ViewState* state = GetCurrentViewState();
  ASSERT_NE(state, nullptr);
  // Static because a lambda converted to a plain function pointer cannot capture locals. Statics
  // outlive the test, so the pointer is cleared again before use.
  static BYTE* seen = nullptr;
  static DWORD field = 0;
  seen = nullptr;
  const CellFieldProc previous = SetCellFieldProc([](DWORD fieldId, BOOL, WORD, WPARAM, LPARAM) -> LRESULT {
    seen = GetCurrentViewState()->currentRecord;
    field = fieldId;
    // An arbitrary result, to show that ForwardToField hands back what the procedure returned.
    return 5;
  });
  BYTE* kept = state->currentRecord;
  // Only EXPECT checks stand between here and the end, so the previous procedure is put back even
  // when one of them fails.
  EXPECT_EQ(cells_.ForwardToField(columns_[1], records_[2].data(), 87, 0, 0), 5);
  EXPECT_EQ(seen, records_[2].data());
  EXPECT_EQ(field, columns_[1]->Field(-1));
  EXPECT_EQ(state->currentRecord, kept);
  SetCellFieldProc(previous);
}

// A painter of picture cells that notes what it was handed.
class PictureHost : public GridHost {
 public:
  void PaintPictureCell(HDC, HGLOBAL block, const RECT& cellBounds, BYTE* record) override {
    ++calls;
    bounds = cellBounds;
    seenRecord = record;
    if (const auto* bytes = static_cast<const BYTE*>(GlobalLock(block))) {
      // The field id lies two bytes into the block, which is not aligned for a DWORD, so it is
      // copied bytewise.
      std::memcpy(&field, bytes + 2, sizeof field);
      size = static_cast<DWORD>(GlobalSize(block));
      GlobalUnlock(block);
    }
  }
  int calls = 0;
  RECT bounds{};
  BYTE* seenRecord = nullptr;
  DWORD field = 0;
  DWORD size = 0;
};

TEST_F(GridCells, APictureCellGoesToThePainterWithItsBlockAndNotAtAllWithoutOne) {
  // Only the kind bits are exchanged. The column keeps the field id of NOTES, which must turn up
  // in the block.
  columns_[3]->flags = static_cast<WORD>((columns_[3]->flags & ~kItemKindMask) | kItemKindPicture);
  PictureHost host;
  GridHost* previous = SetGridHost(&host);
  // Pretends the grid's attributes are selected, so the check below can see that painting the
  // picture withdrew the mark.
  SetGridAttrsSelected(grid_);
  HDC dc = GetDC(window_);
  PaintCellText(dc, grid_, cells_, 10, 20, &row_, records_[0].data(), columns_[3]);
  EXPECT_EQ(host.calls, 1);
  EXPECT_EQ(host.field, columns_[3]->Field(-1));
  EXPECT_EQ(host.size, 9u);
  EXPECT_EQ(host.seenRecord, records_[0].data());
  // The bounds come in sixteenths of a pixel: left 20 gives 320, and bottom 10 + 22 = 32 gives
  // 512.
  EXPECT_EQ(host.bounds.left, 20 * 16);
  EXPECT_EQ(host.bounds.bottom, (10 + kRowHeight) * 16);
  EXPECT_FALSE(AreGridAttrsSelected(grid_)) << "the painter changed the DC's selections";
  {
    MemDebugFailureGuard guard;
    // Allocations fail from here until the -1 below, so the paint cannot build the cell's block.
    MemDebugFailAfter(0);
    PaintCellText(dc, grid_, cells_, 10, 20, &row_, records_[0].data(), columns_[3]);
    MemDebugFailAfter(-1);
  }
  EXPECT_EQ(host.calls, 1) << "a cell whose block cannot be had is not handed to the painter";
  ReleaseDC(window_, dc);
  // The host is a local of this test and must not stay installed after it ends.
  SetGridHost(previous);
}

// A host that keeps the texts written to the grid's output.
class OutputHost : public GridHost {
 public:
  void WriteCellText(LPCSTR text) override { written.emplace_back(text); }
  std::vector<std::string> written;
};

TEST_F(GridCells, WritingCellTextSendsTheTextsToTheOutputAndDrawsNothing) {
  OutputHost host;
  GridHost* previous = SetGridHost(&host);
  grid_->flags = static_cast<WORD>(grid_->flags | kGridWritesCellText);
  const auto png = PaintRows("written.png", 1);
  // Put back before the first ASSERT, which could otherwise leave the test with a dead local host
  // installed.
  SetGridHost(previous);
  ASSERT_EQ(host.written.size(), static_cast<size_t>(kColumns));
  EXPECT_EQ(host.written[1], "Ada Lindqvist");
  // Finding the prefix at position 0 means the text starts with it. Unlike CellText, which leaves
  // a memo's text empty, this output receives the memo's words.
  EXPECT_EQ(host.written[3].rfind("Ada Lindqvist prefers", 0), 0u) << "a memo writes its text";
  const picturetest::Picture picture(png);
  ASSERT_TRUE(picture.Ok());
  const auto ink = InkSpan(picture, RECT{10, 10, 500, 10 + kRowHeight}, GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(ink.first, -1) << "nothing drawn";
}

TEST_F(GridCells, TheViewsOutputKeepsTheWrittenCellsInOrderWithTheLastCellsStyle) {
  InstallGridViewHost();
  grid_->flags = static_cast<WORD>(grid_->flags | kGridWritesCellText);
  PaintRows("unopened.png", 1);
  EXPECT_EQ(CloseGridTextOutput(), "") << "nothing kept while the output is closed";
  OpenGridTextOutput();
  EXPECT_EQ(GridTextOutputStyle(), nullptr);
  PaintRows("output.png", 2);
  const RTextStyle* style = GridTextOutputStyle();
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(style->last, grid_->cellStyle.last) << "the grid's own style";
  const std::vector<std::vector<std::string>> rows = DbfreadRows((folder_ / "CONTACTS.dbf").string(), 2);
  ASSERT_EQ(rows.size(), 2u);
  const std::string text = CloseGridTextOutput();
  size_t at = 0;
  for (const std::vector<std::string>& row : rows)
    for (size_t c = 0; c < 3; ++c) {
      SCOPED_TRACE(row[c]);
      // Each search starts behind the previous find, so a text that is present but out of order
      // fails. The memo column is left out of the comparison.
      const size_t found = text.find(row[c], at);
      ASSERT_NE(found, std::string::npos) << text;
      at = found + row[c].size();
    }
  EXPECT_EQ(GridTextOutputStyle(), nullptr) << "closed, the output forgets";
}

TEST_F(GridCells, AMemoTypedIntoItsCellReachesTheFileAsDbfreadReadsIt) {
  const std::string typed = "Typed into the cell.\r\nA second line.";
  // The row's pending edit is opened for the field as a cell edit's start opens it.
  SetCurrentView(child_);
  WORD flags = 0;
  // The order is open, store, commit: the stored text goes into the pending edit opened here, and
  // the commit writes that edit to the file.
  ASSERT_NE(ApplyFieldChange(records_[0].data(), columns_[3]->Field(-1), FALSE, &flags), 0);
  ASSERT_EQ(cells_.StoreText(&row_, records_[0].data(), columns_[3], typed.c_str()), 1);
  ASSERT_EQ(CommitGridRecord(0, 0, grid_), 1);
  const std::vector<std::vector<std::string>> rows = DbfreadRows((folder_ / "CONTACTS.dbf").string(), 2);
  ASSERT_EQ(rows.size(), 2u);
  ASSERT_EQ(rows[0].size(), 4u);
  EXPECT_EQ(rows[0][3], "Typed into the cell. A second line.") << "line ends read as spaces";
  EXPECT_EQ(rows[1][3].rfind("Bruno Keller prefers", 0), 0u) << "the next row's memo as it was";
}

namespace {

// Whether the cell's row is a record position standing on the record's row.
bool RowStandsOn(const ItemPair& cell, const std::vector<BYTE>& record) {
  const BYTE* held = cell.second ? RowRecordOf(*cell.second) : nullptr;
  return held != nullptr && IsSameRecord(held, record.data(), kContacts) != 0;
}

}  // namespace

TEST_F(GridCells, ASaveThatLeavesAnotherRecordCurrentTakesTheGridsRowsToTheSavedRecord) {
  SetCurrentView(child_);
  ViewState* state = GetCurrentViewState();
  ASSERT_NE(state, nullptr);
  ASSERT_NE(state->currentRecord, nullptr);
  const WORD size = GetCompositeRecordSize(0);
  auto* pane = new GridPane(grid_, RECT{0, 0, 100, 100});
  grid_->dataPanes[0] = pane;
  VPos column(grid_->axisParts[0]);
  column.value = 2;
  RecordItem second(grid_->axisParts[1]);
  ASSERT_NE(second.record, nullptr);
  std::memcpy(second.record, records_[1].data(), size);
  // The grid's current cell and the pane's cell are separate pairs, so both are set to the second
  // row and both must follow the save.
  AssignItemPair(&grid_->dataPart->current, &column, &second);
  AssignItemPair(&pane->position, &column, &second);
  std::memcpy(state->currentRecord, records_[1].data(), size);
  // No edit is pending yet, so this commit succeeds without saving and must not move the rows.
  ASSERT_EQ(CommitGridRecord(0, 0, grid_), 1);
  EXPECT_TRUE(RowStandsOn(grid_->dataPart->current, records_[1])) << "nothing saved: the rows stay";
  // The edit is opened on the first row while the second is shown and marked a change of the whole
  // record (as a joined table's edit marks it), so the save leaves the first row current, as a
  // joined view's save leaves the row of another main record.
  WORD flags = 0;
  ASSERT_NE(ApplyFieldChange(records_[0].data(), columns_[2]->Field(-1), FALSE, &flags), 0);
  ASSERT_EQ(cells_.StoreText(&row_, records_[0].data(), columns_[2], "Lisbon"), 1);
  SetEditBufferMark(1);
  // Puts the view back on the second record after the edit of the first, so that only the save can
  // bring the first one back.
  std::memcpy(state->currentRecord, records_[1].data(), size);
  ASSERT_EQ(CommitGridRecord(0, 0, grid_), 1);
  // Checks the premise: if the save had not changed the current record, the rows would have
  // nothing to follow.
  ASSERT_EQ(IsSameRecord(state->currentRecord, records_[0].data(), kContacts), 1)
      << "the save moved the record";
  const struct {
    const char* what;
    const ItemPair* cell;
  } cells[] = {{"the grid's current cell", &grid_->dataPart->current}, {"the pane's cell", &pane->position}};
  for (const auto& c : cells) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(RowStandsOn(*c.cell, records_[0])) << "the row follows the saved record";
    ASSERT_NE(c.cell->first, nullptr);
    EXPECT_EQ(c.cell->first->value, 2u) << "the column stays";
  }
  const std::vector<std::vector<std::string>> rows = DbfreadRows((folder_ / "CONTACTS.dbf").string(), 2);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][2], "Lisbon");
  EXPECT_NE(rows[1][2], "Lisbon");
  // Nothing to stand on: the grid is not moved.
  EXPECT_EQ(PositionGridOnRecord(nullptr, grid_), 0);
  // Both axes are plain column parts here, so there is no axis that could stand on a record.
  GridSpec plain(new RTablePart, new RTablePart, new GridDataPart, true);
  Grid* columnsOnly = ConstructGrid(nullptr, &plain, false);
  ASSERT_NE(columnsOnly, nullptr);
  EXPECT_EQ(PositionGridOnRecord(records_[0].data(), columnsOnly), 0) << "no record axis";
  delete columnsOnly;
}

TEST_F(GridCells, ACentredCellWithVerticalBitsIsStillCentredOnOneLine) {
  auto* centred = new RTextStyle(grid_->cellStyle);
  centred->first = kStyleOwnAlignment;
  // Sets middle and bottom together with centre, a combination that must not push the text off its
  // single centred line.
  centred->attributes.font.flags = static_cast<WORD>((centred->attributes.font.flags & ~kCellAlignMask) |
                                                     kStyleWordCentre | kStyleWordMiddle | kStyleWordBottom);
  columns_[2]->styles[0] = centred;
  columns_[2]->size = 120;
  HDC dc = GetDC(window_);
  RECT all{0, 0, 520, 200};
  FillRect(dc, &all, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
  PaintCellText(dc, grid_, cells_, 10, 10, &row_, records_[0].data(), columns_[2]);
  ReleaseDC(window_, dc);
  const auto png = picturetest::PictureOutputDir("velq-grids") / "centred.png";
  ASSERT_TRUE(UserSaveWindowPNG(window_, png.c_str()));
  const picturetest::Picture picture(png);
  ASSERT_TRUE(picture.Ok());
  const auto ink = InkSpan(picture, RECT{10, 10, 10 + 119, 10 + kRowHeight}, GetSysColor(COLOR_WINDOW));
  ASSERT_GE(ink.first, 0);
  const int left = ink.first - 10;
  // Blank columns right of the ink, where 128 is the last column before the grid line. Ink from 50
  // to 90 would give 40 left and 38 right, a difference of 2, which passes.
  const int right = 10 + 119 - 1 - ink.second;
  EXPECT_LE(std::abs(left - right), 3) << "\"Porto\" centred: " << left << " left, " << right << " right";
}

TEST_F(GridCells, ATableMadeByPythonDbfShowsItsTextNumberAndDateWithTheNumberAloneRightAligned) {
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbf"), "python3-dbf is not installed");
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbfread"), "python3-dbfread is not installed");
  const std::string path = (folder_ / "LEDGER.DBF").string();
  const std::string make =
      "/usr/bin/python3 -c \"import dbf, datetime\n"
      "t = dbf.Table('" +
      path +
      "', 'ITEM C(20); AMOUNT N(9,2); WHEN D; NOTE M', dbf_type='db3')\n"
      "t.open(dbf.READ_WRITE)\n"
      "t.append(('Ledger line one', 1234.5, datetime.date(2024, 3, 9), 'A memo.'))\n"
      "t.append(('Two', 7, datetime.date(1999, 12, 31), 'Another.'))\n"
      "t.close()\"";
  ASSERT_EQ(std::system(make.c_str()), 0);
  ASSERT_EQ(OpenFileByName(kOpenFileMessage, 0, path.c_str()), 1);
  UserPumpUntilIdle();
  HWND ledger = ActiveViewWindow;
  // If the file had not opened in a window of its own, the rest would read CONTACTS instead.
  ASSERT_NE(ledger, child_);
  SetCurrentView(ledger);
  BYTE* first = AllocRecord(0);
  ASSERT_NE(first, nullptr);
  // Table 1 is LEDGER now, because the new window's view is the current one.
  ASSERT_EQ(StepMainRecord(first, 1, kStepFirst), 1);
  AdjustRowUseCount(first, 1, 1);
  const auto theirs = DbfreadRows(path, 1);
  ASSERT_EQ(theirs.size(), 1u);
  ASSERT_EQ(theirs[0].size(), 4u);
  const struct {
    WORD field;
    WORD alignment;
  } fields[] = {{1, kCellAlignLeft}, {2, kCellAlignRight}, {3, kCellAlignLeft}, {4, kCellAlignLeft}};
  std::vector<std::string> shown;
  for (const auto& f : fields) {
    // A column without a grid is enough for both the alignment and the text.
    const TableColumn column(MakeFieldId(1, f.field), nullptr, 100);
    EXPECT_EQ(cells_.DefaultAlignment(&row_, &column), f.alignment) << f.field;
    cells_.CellText(&row_, first, &column, nullptr);
    std::string text = GetCellText();
    while (!text.empty() && text.front() == ' ') text.erase(text.begin());
    shown.push_back(text);
    if (f.field == 4) {
      ASSERT_NE(GetCellValueWord(), nullptr) << "a memo gives its data, not a text";
      FreeFieldValueBlock(GetCellValueWord(), column.Field(-1), first);
    }
  }
  EXPECT_EQ(shown[0], theirs[0][0]);
  // Compared as numbers, since the two programs may write different counts of decimals for the
  // same amount.
  EXPECT_EQ(std::stod(shown[1]), std::stod(theirs[0][1]));
  // The date in the program's own form names the same day.
  EXPECT_NE(shown[2].find("24"), std::string::npos) << shown[2];
  EXPECT_NE(shown[2].find('9'), std::string::npos) << shown[2];
  EXPECT_EQ(theirs[0][2], "2024-03-09");
  EXPECT_EQ(shown[3], "");
  // The use count is dropped before the record that names the row is freed.
  AdjustRowUseCount(first, 1, -1);
  FreeRecord(first);
}

}  // namespace

TEST_F(GridCells, RowsFitTheTallestTextOfTheirColumnsAndTheColumnsKeepTheirWidths) {
  auto* rows = static_cast<RowPart*>(grid_->axisParts[1]);
  ASSERT_NE(rows, nullptr);
  columns_[2]->styles[0] = new RTextStyle(false);
  // Only the City column gets a large font, so the row height shows whether the tallest column
  // decides it.
  columns_[2]->styles[0]->attributes.font.size = 480;
  FitGridItemsToFonts(grid_, nullptr);
  const DWORD tall = TextStyleHeight(*columns_[2]->styles[0]);
  EXPECT_GT(tall, TextStyleHeight(rows->styles[1]));
  EXPECT_EQ(static_cast<DWORD>(rows->PartValue()), tall) << "the tallest of the default cells";
  for (int c = 0; c < kColumns; ++c) EXPECT_EQ(columns_[c]->Size(), kWidths[c]) << c;

  RTextStyle small(false);
  small.attributes.font.size = 120;
  cells_.style = &small;
  // Given cells with a style of their own, the fit uses that style even though the City column
  // still has its taller one.
  FitGridItemsToFonts(grid_, &cells_);
  // The style is a local while cells_ belongs to the fixture, so the pointer is cleared before it
  // can outlive it.
  cells_.style = nullptr;
  EXPECT_EQ(static_cast<DWORD>(rows->PartValue()), TextStyleHeight(small)) << "the cells' own style";

  PartPosition at(rows);
  // Sets the height explicitly through a row position; the next fit must then leave 777 alone
  // instead of returning to the tall font's height.
  rows->SetItemSize(at, 777);
  FitGridItemsToFonts(grid_, nullptr);
  EXPECT_EQ(rows->PartValue(), 777) << "a height the user gave is kept";
}
