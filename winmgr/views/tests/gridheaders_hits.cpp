// The grid headers' hit tests: an edge within five pixels of a heading's border, the near third
// across and the drop halves while moving; edges that count as inside without design rights; the
// cursors each hit shows (the paint brush while Fast Format holds a style); a selected run's name,
// cut to its buffer; the blank column Add Column inserts.
#include <cstring>
#include <string>
#include <vector>

#include "datamgr/documents/documentdata.h"
#include "winmgr/grids/windowobjects.h"
#include "winmgr/views/fastformat_ids.h"
#include "winmgr/views/gridheaders.h"
#include "winmgr/views/gridheaders_ids.h"
#include "winmgr/views/tests/viewwindow_testing.h"

namespace {

using namespace viewtest;

constexpr int kColumnPixels = 100;
constexpr int kHeaderPixels = 22;

// IDC_ARROW is a resource number dressed as a pointer. Its low word is the number itself, the form
// in which QueryDragAction hands back a cursor.
WORD Arrow() {
  return static_cast<WORD>(reinterpret_cast<std::uintptr_t>(IDC_ARROW));
}

// A header pane over columns of 100 pixels each, its first visible item the first column.
struct HeaderFixture {
  // The pane has no grid, which gives its hit tests the level zones rather than a worksheet's. An
  // axis passed in replaces the columns as the pane's axis only: the titles still fill columns,
  // and the first visible position is still taken from there. Such an axis must outlive the
  // fixture, which keeps just the pointer.
  explicit HeaderFixture(const std::vector<const char*>& titles, BOOL across = TRUE,
                         DocPartBase* axis = nullptr)
      : pane(nullptr, across ? RECT{0, 0, 400, kHeaderPixels} : RECT{0, 0, kHeaderPixels, 400}) {
    // Column sizes are kept in twips, so the pixel width is converted at the current screen
    // resolution; the hit points in the tests can then be plain pixels.
    const auto width = static_cast<WORD>(kColumnPixels * GetTwipsPerPixel());
    for (const char* title : titles) columns.AddTail(new TableColumn(kNoFieldId, title, width));
    pane.axis = axis != nullptr ? axis : &columns;
    pane.across = across;
    pane.isHeader = TRUE;
    PartPosition* first = columns.WalkFromFirst();
    pane.firstVisible = new PartPosition(*first);
  }
  // The column's own position (0 the first).
  PartPosition At(int index) const {
    // The node and the index are set by hand and have to name the same column, since a position
    // carries both.
    PartPosition at(&columns);
    at.node = columns.items.FindIndex(index);
    at.value = static_cast<DWORD>(index);
    return at;
  }
  // Declared before the pane so that it is destroyed after it: the pane points into these columns
  // through its axis and its first visible position.
  RTablePart columns;
  GridPane pane;
};

// Borders lie at x 100, 200 and 300. A point at 104 still belongs to the first column's trailing
// edge, while 106 is already the second column. Across the 22 pixel band, y 3 is in the near third
// and y 20 is within five pixels of the far side.
TEST(GridHeaderHits, AnEdgeReachesFivePixelsPastAHeadingsBorder) {
  HeaderFixture header({"Name", "City", "Phone"});
  const struct {
    const char* name;
    POINT point;
    WORD flags;
    int hitIndex;  // -1 no hit item
  } cases[] = {
      {"4 pixels right of the first column's right edge: its trailing edge",
       {104, 11},
       kHeaderHitEdge | kHeaderHitTrailing,
       0},
      {"6 pixels right of it: inside the second column", {106, 11}, kHeaderHitInside, 1},
      {"inside, in the near third across", {50, 3}, kHeaderHitInside | kHeaderHitNear, 0},
      {"4 pixels past the last column's edge", {304, 11}, kHeaderHitEdge | kHeaderHitTrailing, 2},
      {"6 pixels past it: nothing", {306, 11}, 0, -1},
      {"the far side across the header", {50, 20}, kHeaderHitEdge | kHeaderHitAcross, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The hit test leaves the item it found in the pane, so the last pass's item is removed first.
    // Otherwise a miss could not be told from an old hit.
    delete header.pane.hitItem;
    header.pane.hitItem = nullptr;
    EXPECT_EQ(HitTestHeader(c.point, FALSE, FALSE, &header.pane), c.flags);
    if (c.hitIndex < 0) {
      EXPECT_EQ(header.pane.hitItem, nullptr);
    } else {
      ASSERT_NE(header.pane.hitItem, nullptr);
      EXPECT_EQ(header.pane.hitItem->Index(), static_cast<DWORD>(c.hitIndex));
    }
  }
  // Moving: a drop in the near half is above the middle, one in the far half below it.
  const PartPosition first = header.At(0);
  const ValueItem& item = *header.columns.ItemAt(first);
  // The band's middle is at 11, so y 5 gives the drop above and y 18 the plain edge. The item ends
  // at x 100, which is why x 120 hits nothing although its y would do.
  EXPECT_EQ(HitTestHeaderItem(header.pane, POINT{0, 1}, POINT{50, 5}, kHeaderHitMove, item),
            kHeaderHitDropAbove);
  EXPECT_EQ(HitTestHeaderItem(header.pane, POINT{0, 1}, POINT{50, 18}, kHeaderHitMove, item), kHeaderHitEdge);
  EXPECT_EQ(HitTestHeaderItem(header.pane, POINT{0, 1}, POINT{120, 11}, kHeaderHitMove, item), 0);
}

TEST(GridHeaderHits, TheCursorFollowsTheHitThePaneAndTheSelection) {
  HeaderFixture columns({"Name", "City", "Phone"});
  RowPart rows;
  HeaderFixture rowHeader({"1", "2"}, FALSE, &rows);
  const struct {
    const char* name;
    const GridPane* pane;
    WORD flags;
    WORD cursor;
  } cases[] = {
      {"a column edge sizes the column", &columns.pane, kHeaderHitEdge | kHeaderHitTrailing,
       IDCUR_COLUMN_WIDTH},
      {"a column edge near the parent level inserts between levels", &columns.pane,
       kHeaderHitEdge | kHeaderHitNear, IDCUR_LEVEL_INSERT},
      {"a row edge sizes the rows", &rowHeader.pane, kHeaderHitEdge, IDCUR_ROW_HEIGHT},
      {"inside a column heading", &columns.pane, kHeaderHitInside, Arrow()},
      {"inside the record axis's row header: the record selector", &rowHeader.pane, kHeaderHitInside,
       IDCUR_RECORD_SELECTOR},
      {"nothing hit", &columns.pane, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both values start as 0xFFFF, which no case expects, so a call that left one of them
    // unwritten would show, even in the case where nothing is hit and both must become 0.
    WORD cursor = 0xFFFF;
    WORD help = 0xFFFF;
    QueryDragAction(c.flags, &cursor, &help, *c.pane);
    EXPECT_EQ(cursor, c.cursor);
    EXPECT_EQ(help, 0);
  }
  // A hit inside the selected headings can move them.
  const PartPosition first = columns.At(0);
  const PartPosition second = columns.At(1);
  SetAxisSelection(&columns.columns, &first, &second);
  // Called for what it leaves behind as much as for its answer: it stores the second column as the
  // pane's hit item, and QueryDragAction compares that item with the selection. The flags passed
  // next are the same for both points, so only the stored item makes the cursor differ.
  ASSERT_NE(HitTestHeader(POINT{150, 11}, FALSE, FALSE, &columns.pane), 0);
  WORD cursor = 0;
  WORD help = 0;
  QueryDragAction(kHeaderHitInside, &cursor, &help, columns.pane);
  EXPECT_EQ(cursor, IDCUR_GRID_MOVE_ITEMS);
  ASSERT_NE(HitTestHeader(POINT{250, 11}, FALSE, FALSE, &columns.pane), 0);
  QueryDragAction(kHeaderHitInside, &cursor, &help, columns.pane);
  EXPECT_EQ(cursor, Arrow()) << "the third column is not selected";
}

// The long titles show the cut: a size of 80 leaves 79 characters and the terminator, so after 60
// letters and the two dots 17 letters of the second title fit.
TEST(GridHeaderHits, ARangeIsNamedByItsTitlesAndNeverRunsPastItsBuffer) {
  const std::string sixtyA(60, 'A');
  const std::string sixtyB(60, 'B');
  const struct {
    const char* name;
    std::vector<const char*> titles;
    int first;
    int last;  // -1 none selected
    std::string text;
  } cases[] = {
      {"no selection", {"Name", "City"}, -1, -1, ""},
      {"one column", {"Name", "City", "Phone"}, 1, 1, "City"},
      {"several columns", {"Name", "City", "Phone"}, 0, 2, "Name..Phone"},
      {"long titles", {sixtyA.c_str(), sixtyB.c_str()}, 0, 1, sixtyA + ".." + std::string(17, 'B')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HeaderFixture header(c.titles);
    if (c.first >= 0) {
      const PartPosition first = header.At(c.first);
      const PartPosition last = header.At(c.last);
      SetAxisSelection(&header.columns, &first, &last);
    }
    char buffer[100];
    // The array is larger than the size passed on, and its last 20 bytes keep their filling only
    // if nothing is written past that size.
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(RangeName(buffer, 80, header.columns), buffer);
    EXPECT_EQ(std::string(buffer), c.text);
    EXPECT_LE(std::strlen(buffer), 79u);
    for (size_t i = 80; i < sizeof buffer; ++i)
      EXPECT_EQ(buffer[i], '#') << "written past the buffer at " << i;
  }
}

TEST(GridHeaderHits, AddColumnInsertsABlankColumnAtThePositionOrFirst) {
  HeaderFixture header({"Name", "City"});
  delete header.pane.firstVisible;
  // The pane starts at City, the second column, so that both insertions land before the first
  // visible item and its index has to grow from 1 to 2 and then to 3.
  header.pane.firstVisible = new PartPosition(header.At(1));
  const PartPosition city = header.At(1);
  ASSERT_EQ(InsertBlankColumn(&city, &header.pane), 1);
  ASSERT_EQ(InsertBlankColumn(nullptr, &header.pane), 1);
  std::vector<std::string> titles;
  for (POSITION at = header.columns.items.GetHeadPosition(); at != nullptr;) {
    const auto* column = static_cast<const TableColumn*>(header.columns.items.GetNext(at));
    titles.emplace_back(column->title);
    // The fixture's own titles are not empty, so an empty one marks an inserted column.
    if (titles.back().empty()) {
      EXPECT_EQ(column->fieldId, kNoFieldId);
      EXPECT_EQ(column->Size(), kBlankColumnWidth);
    }
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"", "Name", "", "City"}));
  EXPECT_EQ(header.pane.firstVisible->Index(), 3u) << "the first visible item is counted again";
}

class GridHeaderRights : public SampleWindow {};

TEST_F(GridHeaderRights, WithoutDesignRightsAnEdgeIsInsideAndFastFormatShowsTheBrush) {
  HeaderFixture header({"Name", "City"});
  RowPart rows;
  HeaderFixture rowHeader({"1"}, FALSE, &rows);
  DocumentData* d = Document();
  // This document flag is what takes the design rights away here. It is cleared again below to
  // show that the same point then gives the edge back.
  d->flags |= kDocTransferFile;
  EXPECT_EQ(HitTestHeader(POINT{104, 11}, FALSE, FALSE, &header.pane), kHeaderHitInside);
  WORD cursor = 0xFFFF;
  WORD help = 0;
  // The edge flag is passed directly, although the hit test no longer reports it without the
  // rights, to show that the cursor choice checks the rights for itself.
  QueryDragAction(kHeaderHitEdge, &cursor, &help, header.pane);
  EXPECT_EQ(cursor, 0) << "no sizing cursor: the plain arrow stays";
  d->flags &= static_cast<WORD>(~kDocTransferFile);
  EXPECT_EQ(HitTestHeader(POINT{104, 11}, FALSE, FALSE, &header.pane), kHeaderHitEdge | kHeaderHitTrailing);

  // A style being held outranks the hit: the brush shows over both kinds of header, and even with
  // flags of 0, where no cursor was given before.
  State()->fastFormatStyle = 1;
  for (const GridPane* pane : {&header.pane, &rowHeader.pane}) {
    for (WORD flags : {WORD{0}, kHeaderHitInside, WORD{kHeaderHitEdge | kHeaderHitTrailing}}) {
      QueryDragAction(flags, &cursor, &help, *pane);
      EXPECT_EQ(cursor, IDCUR_FAST_FORMAT);
    }
  }
  State()->fastFormatStyle = 0;
}

}  // namespace

namespace {

TEST_F(GridHeaderRights, EveryHeaderCursorIsAPictureOfTheProgramsOwn) {
  for (WORD id : {IDCUR_GRID_MOVE_ITEMS, IDCUR_RECORD_SELECTOR, IDCUR_ROW_HEIGHT, IDCUR_GRID_DRAGGING,
                  IDCUR_LEVEL_INSERT, IDCUR_COLUMN_WIDTH, IDCUR_GRID_NO_TARGET, IDCUR_FAST_FORMAT}) {
    SCOPED_TRACE(id);
    EXPECT_NE(LoadCursor(ProgramInstance, MAKEINTRESOURCE(id)), nullptr);
  }
  // The counter-check: a number without a cursor does give null, so the non-null results above
  // prove that the pictures are there.
  EXPECT_EQ(LoadCursor(ProgramInstance, MAKEINTRESOURCE(9)), nullptr) << "no cursor of that id";
}

// The two insertions trace the two ways. With City current the blank column goes in before it,
// giving Name, blank, City. With the current cell emptied, a cell is first made of the first row
// and column, and the blank goes in before Name.
TEST_F(GridHeaderRights, AddColumnGoesToTheCurrentCellsColumnOrFirstMakesACellOfTheFirstItems) {
  auto* columns = new RTablePart;
  for (const char* title : {"Name", "City"}) columns->AddTail(new TableColumn(kNoFieldId, title, 1500));
  auto* rows = new RTablePart;
  rows->AddTail(new TableColumn(kNoFieldId, "", 300));
  GridSpec spec(columns, rows, new GridDataPart, true);
  Grid* grid = ConstructGrid(nullptr, &spec, false);
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(AddGridColumn(grid), 0) << "no column header pane";
  // The pane is given to the grid as its first column header, without which the call above
  // returned 0. The test deletes the grid alone at the end.
  auto* header = new GridPane(grid, RECT{0, 0, 300, 22});
  header->axis = grid->axisParts[0];
  header->across = TRUE;
  header->firstVisible = new PartPosition(*header->axis->WalkFromFirst());
  grid->columnHeaders[0] = header;
  const auto titles = [&] {
    std::vector<std::string> all;
    const auto* part = static_cast<const RTablePart*>(grid->axisParts[0]);
    for (POSITION at = part->items.GetHeadPosition(); at != nullptr;)
      all.emplace_back(static_cast<const TableColumn*>(part->items.GetNext(at))->title);
    return all;
  };
  const PartPosition city(*grid->axisParts[0]->SeekIndex(1));
  const PartPosition row(*grid->axisParts[1]->SeekIndex(0));
  SetCellItems(&row, &city, &grid->dataPart->current);
  EXPECT_EQ(AddGridColumn(grid), 1);
  EXPECT_EQ(titles(), (std::vector<std::string>{"Name", "", "City"}));
  // Empties the current cell, so that the next call has no column to go by and must make a cell
  // itself.
  AssignItemPair(&grid->dataPart->current, nullptr, nullptr);
  EXPECT_EQ(AddGridColumn(grid), 1);
  EXPECT_EQ(titles(), (std::vector<std::string>{"", "Name", "", "City"}));
  ASSERT_NE(grid->dataPart->current.first, nullptr) << "the cell was made of the first items";
  ASSERT_NE(grid->dataPart->current.second, nullptr);
  delete grid;
}

}  // namespace

namespace {

using namespace viewtest;

// A worksheet's column header: three columns of 100 pixels in a grid whose rows are records, the
// band 22 pixels deep.
struct WorksheetHeader {
  // The record axis as the grid's rows is what makes this a worksheet for the hit test; the column
  // pane is set up just as in the fixture without a grid.
  WorksheetHeader() {
    auto* columns = new RTablePart;
    const auto width = static_cast<WORD>(kColumnPixels * GetTwipsPerPixel());
    for (const char* title : {"Name", "City", "Phone"})
      columns->AddTail(new TableColumn(kNoFieldId, title, width));
    GridSpec spec(columns, new RowPart(300), new GridDataPart, true);
    grid = ConstructGrid(nullptr, &spec, false);
    // A constructor cannot use the ASSERT macros, which return a value-less result, so a failed
    // grid leaves pane null and each test checks for that before using it.
    if (grid == nullptr) return;
    pane = new GridPane(grid, RECT{0, 0, 400, kHeaderPixels});
    pane->axis = grid->axisParts[0];
    pane->across = TRUE;
    pane->isHeader = TRUE;
    pane->firstVisible = new PartPosition(*pane->axis->WalkFromFirst());
  }
  ~WorksheetHeader() { delete grid; }
  // The destructor deletes the grid, so a copy would delete it a second time.
  WorksheetHeader(const WorksheetHeader&) = delete;
  WorksheetHeader& operator=(const WorksheetHeader&) = delete;
  Grid* grid = nullptr;
  GridPane* pane = nullptr;
};

// One call of HitTestHeader and its expected result; limited and dragging are passed on as its
// second and third arguments.
struct HitCase {
  const char* name;
  POINT point;
  BOOL limited;
  BOOL dragging;
  WORD flags;
  int hitIndex;  // -1 no hit item
};

// Clears the pane's old hit item before testing, so cases can run in any order on one pane. The
// ASSERT leaves only this helper, so after a missing item the caller goes on with its next case.
void ExpectHits(GridPane* pane, const HitCase& c) {
  SCOPED_TRACE(c.name);
  delete pane->hitItem;
  pane->hitItem = nullptr;
  EXPECT_EQ(HitTestHeader(c.point, c.limited, c.dragging, pane), c.flags);
  if (c.hitIndex < 0) {
    EXPECT_EQ(pane->hitItem, nullptr);
  } else {
    ASSERT_NE(pane->hitItem, nullptr);
    EXPECT_EQ(pane->hitItem->Index(), static_cast<DWORD>(c.hitIndex));
  }
}

constexpr WORD kBandStart = kHeaderHitEdge | kHeaderHitNear;

TEST(WorksheetHeaderHits, TheZonesFollowTheAxisKind) {
  WorksheetHeader sheet;
  ASSERT_NE(sheet.pane, nullptr);
  // Here a border reaches four pixels to either side: 96 and 104 belong to the border at 100,
  // while 95 and 105 are headings. The hit item is the heading left of the border, without the
  // trailing flag. At y 20 the wider zone before a border begins between x 85 and 87; at y 11 it
  // is absent. While dragging, middles at 50, 150 and 250 decide: 40 means before item 0, 60
  // before item 1, and 260 has no next heading, so it is item 2 with the trailing flag.
  const HitCase worksheet[] = {
      {"4 pixels past the first border: the border", {104, 11}, FALSE, FALSE, kHeaderHitEdge, 0},
      {"5 pixels past it: the next heading", {105, 11}, FALSE, FALSE, kHeaderHitInside, 1},
      {"4 pixels before it: the border", {96, 11}, FALSE, FALSE, kHeaderHitEdge, 0},
      {"5 pixels before it: the heading", {95, 11}, FALSE, FALSE, kHeaderHitInside, 0},
      {"a heading's upper third", {50, 3}, FALSE, FALSE, kHeaderHitInside | kHeaderHitNear, 0},
      {"a border's upper third", {104, 3}, FALSE, FALSE, kHeaderHitEdge | kHeaderHitNear, 0},
      {"the band's border at the pane's start", {2, 3}, FALSE, FALSE, kBandStart, 0},
      {"near the band's foot the last third of a heading is its border",
       {90, 15},
       FALSE,
       FALSE,
       kHeaderHitEdge,
       0},
      {"higher up the same place is the heading", {90, 11}, FALSE, FALSE, kHeaderHitInside, 0},
      {"at the foot, before the last third: the heading", {85, 20}, FALSE, FALSE, kHeaderHitInside, 0},
      {"at the foot, inside the last third", {87, 20}, FALSE, FALSE, kHeaderHitEdge, 0},
      {"past the last heading: nothing", {306, 11}, FALSE, FALSE, 0, -1},
      {"before the pane: nothing", {-1, 11}, FALSE, FALSE, 0, -1},
      {"limited, past the last heading: the last heading", {350, 11}, TRUE, FALSE, kHeaderHitInside, 2},
      {"limited, no last-third zone at the foot", {90, 20}, TRUE, FALSE, kHeaderHitInside, 0},
      {"limited, a border keeps its 5 pixels at the foot", {98, 20}, TRUE, FALSE, kHeaderHitEdge, 0},
      {"dragging, before a heading's middle: before it", {40, 11}, FALSE, TRUE, kHeaderHitEdge, 0},
      {"dragging, past the middle: before the next", {60, 11}, FALSE, TRUE, kHeaderHitEdge, 1},
      {"dragging, past the last middle: after the last",
       {260, 11},
       FALSE,
       TRUE,
       kHeaderHitEdge | kHeaderHitTrailing,
       2},
  };
  for (const HitCase& c : worksheet) ExpectHits(sheet.pane, c);
  // Headings of a grid without a record axis keep the level zones.
  HeaderFixture plain({"Name", "City", "Phone"});
  // The same point (104, 11) that gave a plain edge in the worksheet carries the trailing flag
  // here, and the far side of the band counts as an edge of its own.
  const HitCase level[] = {
      {"the level zones: a trailing border", {104, 11}, FALSE, FALSE, kHeaderHitEdge | kHeaderHitTrailing, 0},
      {"the level zones: the band's far side", {50, 20}, FALSE, FALSE, kHeaderHitEdge | kHeaderHitAcross, 0},
  };
  for (const HitCase& c : level) ExpectHits(&plain.pane, c);
}

class WorksheetHeaderRights : public SampleWindow {};

// Only the edge part of the answer turns into inside: at the band's start the near flag stays, and
// the hit item is the same heading as with the rights.
TEST_F(WorksheetHeaderRights, WithoutDesignRightsAWorksheetBorderIsItsHeading) {
  WorksheetHeader sheet;
  ASSERT_NE(sheet.pane, nullptr);
  DocumentData* d = Document();
  d->flags |= kDocTransferFile;
  ExpectHits(sheet.pane, {"a border", {104, 11}, FALSE, FALSE, kHeaderHitInside, 0});
  ExpectHits(sheet.pane, {"the band's start", {2, 3}, FALSE, FALSE, kHeaderHitInside | kHeaderHitNear, 0});
  d->flags &= static_cast<WORD>(~kDocTransferFile);
  ExpectHits(sheet.pane, {"a border again", {104, 11}, FALSE, FALSE, kHeaderHitEdge, 0});
}

TEST_F(WorksheetHeaderRights, WhileADragRunsAWorksheetBorderIsItsHeading) {
  WorksheetHeader sheet;
  ASSERT_NE(sheet.pane, nullptr);
  ViewState* state = GetCurrentViewState();
  ASSERT_NE(state, nullptr);
  // Only its address is used, as a drag source that is not null.
  const int source = 0;
  const struct {
    const char* name;
    const void* dragSource;
    bool designLocked;
    HitCase hit;
  } cases[] = {
      {"no drag: a border", nullptr, false, {"", {104, 11}, FALSE, FALSE, kHeaderHitEdge, 0}},
      {"a drag: the border's heading", &source, false, {"", {104, 11}, FALSE, FALSE, kHeaderHitInside, 0}},
      {"a drag: 4 before the border too", &source, false, {"", {96, 11}, FALSE, FALSE, kHeaderHitInside, 0}},
      {"a drag: the band's start",
       &source,
       false,
       {"", {2, 3}, FALSE, FALSE, kHeaderHitInside | kHeaderHitNear, 0}},
      {"a drag: inside stays inside", &source, false, {"", {50, 11}, FALSE, FALSE, kHeaderHitInside, 0}},
      {"a drag and no design rights", &source, true, {"", {104, 11}, FALSE, FALSE, kHeaderHitInside, 0}},
      {"a drag: past the end, nothing", &source, false, {"", {306, 11}, FALSE, FALSE, 0, -1}},
  };
  DocumentData* d = Document();
  // The running drag is told by the view state's dragSource, not by the dragging argument, which
  // is FALSE in each case. The document flag is cleared after each pass so that the locked case
  // does not reach the next one.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    state->dragSource = c.dragSource;
    if (c.designLocked) d->flags |= kDocTransferFile;
    ExpectHits(sheet.pane, c.hit);
    d->flags &= static_cast<WORD>(~kDocTransferFile);
  }
  // Has to be reset before the test ends, since it points to a local variable; the last check then
  // shows that the border is back once the drag is over.
  state->dragSource = nullptr;
  ExpectHits(sheet.pane, {"the drag over: a border again", {104, 11}, FALSE, FALSE, kHeaderHitEdge, 0});
}

}  // namespace
