// The embedded grid object on the sample's form: a placeholder painted makes no grid window; a
// definition's paint makes the one shared grid, parked hidden under the frame; colours, command
// states, the option word and the title of a live worksheet grid; the stored form written once
// whether measured first or not, an old document's record read as nothing, and a definition read
// back into a live grid with its columns, and two objects measured before either is written each
// writing its own; the columns following renumbered fields; the pages a crosstab prints across and
// down.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "datamgr/documents/viewobjectcalls.h"
#include "utils/docstream.h"
#include "winmgr/grids/axisiterator.h"
#include "winmgr/grids/grid.h"
#include "winmgr/objects/objectkinds.h"
#include "winmgr/objects/objecttable.h"
#include "winmgr/objects/objectviewcalls.h"
#include "winmgr/objects/tests/stored_testing.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/views/embeddedgrid.h"
#include "winmgr/views/gridlayout.h"
#include "winmgr/views/gridmode.h"
#include "winmgr/views/gridwindows.h"
#include "winmgr/views/panels.h"
#include "winmgr/views/tests/viewwindow_testing.h"
#include "winmgr/views/viewrecords.h"
#include "winmgr/views/viewunits.h"

namespace {

// The corners run from 1440 to 7200 across and from 1440 to 4320 down, so the object is 5760 wide
// and 2880 high: four inches by two, starting an inch in, at 1440 units to the inch.
constexpr LongRect kPlace{1440, 1440, 1440 * 5, 1440 * 3};

// Walks the direct children from the top of the z-order. Hidden windows are counted as well, so a
// grid window parked out of sight in the pane would still change the count.
int ChildCount(HWND parent) {
  int count = 0;
  for (HWND w = GetWindow(parent, GW_CHILD); w != nullptr; w = GetWindow(w, GW_HWNDNEXT)) ++count;
  return count;
}

// Gives each test a fresh form view as the child window's view, with EmbeddedGridHandler answering
// for the object kind. Tests build an object on the current page, get its entry back by index and
// drive it with SendObjectMessage, then look at the entry, the grid behind it and the view record.
class EmbeddedGrid : public viewtest::SampleWindow {
 protected:
  void SetUp() override {
    SampleWindow::SetUp();
    // The handler that was registered before is kept, because TearDown has to put it back for
    // whatever runs next in the same process.
    previous_ = RegisterObjectKind(kObjectKindEmbeddedGrid, EmbeddedGridHandler);
    SetCurrentView(child_);
    HANDLE view = CreateViewRecord(Document(), kViewForm, nullptr);
    ASSERT_NE(view, nullptr);
    ViewRecord* v = LockViewRecord(view);
    lstrcpyn(v->name, "Grid form", sizeof v->name);
    // Over the document's first table: a view over none is not kept.
    v->mainLayout->tableId = 1;
    UnlockViewRecord(view);
    RebuildPanelTable(view);
    SetViewWindowView(child_, view);
    // Lets the messages caused by the view change run out, so that a test starts with no layout or
    // paint of SetUp's still waiting.
    UserPumpUntilIdle();
    // Chosen again after the pump, since messages were handled in between and the checks below
    // read the view through the current-view state.
    SetCurrentView(child_);
    ASSERT_NE(CurrentViewRecord(), nullptr);
    pane_ = GetViewPane(child_);
    ASSERT_NE(pane_, nullptr);
  }
  void TearDown() override {
    // The shared grid outlives the objects that paint through it, so it is released here, while
    // the kind's own handler is still registered and before the base class takes the windows down.
    ReleaseSharedEmbeddedGrid();
    RegisterObjectKind(kObjectKindEmbeddedGrid, previous_);
    SampleWindow::TearDown();
  }
  // Indexes and page numbers count from 1, hence both subtractions. Index 0 means that nothing was
  // built and would read in front of the array, so callers check it first. The entry is looked up
  // anew on each call, which spares a test from holding a pointer while it adds objects.
  ViewObjectEntry* Entry(WORD index) {
    ViewRecord* view = CurrentViewRecord();
    return &view->pages[view->currentPage - 1].entries[index - 1];
  }
  // A live worksheet grid over the sample's fields on the form.
  ViewObjectEntry* LiveObject() {
    const WORD index = PlaceEmbeddedWorksheet(pane_, nullptr, 0, kPlace);
    // Null stands for a failed placement; the tests assert on it before they touch the entry.
    return index != 0 ? Entry(index) : nullptr;
  }
  // Right for a live object alone: a placeholder has null here.
  static Grid* GridOf(ViewObjectEntry* object) { return static_cast<Grid*>(object->data); }
  // The first column heading selected alone.
  static void SelectFirstColumn(Grid* grid) {
    VPos* first = FirstAxisPosition(grid->axisParts[0]);
    ASSERT_NE(first, nullptr);
    // The same position given as both ends selects a single heading. The position is the caller's
    // to delete once the selection is set.
    SetAxisSelection(grid->axisParts[0], first, first);
    delete first;
  }
  HWND pane_ = nullptr;
  ObjectHandler previous_ = nullptr;
};

TEST_F(EmbeddedGrid, APlaceholderPaintMakesNoWindowAndKeepsNoReference) {
  LongRect place = kPlace;
  ViewRecord* view = CurrentViewRecord();
  // With kEmbeddedGridCreateAtRect the parameter is read as a rectangle, and the object gets
  // bounds but neither data nor flags.
  const WORD index = BuildViewObjectWith(
      kObjectKindEmbeddedGrid, ObjectPlacement{kPlacementRepeatedBody, 0, view->mainLayout},
      kEmbeddedGridCreateAtRect, reinterpret_cast<LPARAM>(&place), nullptr, nullptr);
  ASSERT_NE(index, 0);
  ViewObjectEntry* object = Entry(index);
  EXPECT_EQ(object->data, nullptr);
  EXPECT_EQ(object->flagWord, 0);
  EXPECT_EQ(GetObjectBounds(object).right - GetObjectBounds(object).left, kPlace.right - kPlace.left);
  // Counted once the object exists, so a difference afterwards can come only from painting.
  const int before = ChildCount(pane_);
  // Painted with the placeholder flag and then without it: an object that holds no definition must
  // not bring up the shared grid either way.
  SendObjectMessage(object, kObjectPaint, kEmbeddedGridPaintPlaceholder, 0);
  SendObjectMessage(object, kObjectPaint, 0, 0);
  EXPECT_EQ(GetSharedEmbeddedGrid(), nullptr);
  EXPECT_EQ(ChildCount(pane_), before);
  EXPECT_EQ(SendObjectMessage(object, kObjectGetKind, 0, 0), kObjectKindEmbeddedGrid);
  // Nothing live: the grid-only messages do nothing.
  EXPECT_EQ(SendObjectMessage(object, kObjectCommandState, IDM_ADD_COLUMN, 0), 0);
  EXPECT_EQ(SendObjectMessage(object, kObjectColour, kObjectColourFill, 0), 0);
}

TEST_F(EmbeddedGrid, ADefinitionPaintsThroughOneSharedGridParkedUnderTheFrame) {
  ViewObjectEntry* live = LiveObject();
  ASSERT_NE(live, nullptr);
  // The definition is made from a live grid so that it has real columns, and it stays owned by
  // this pointer, not by the object built over it.
  std::unique_ptr<GridSpec> spec(CreateGridSpec(GridOf(live)));
  ASSERT_NE(spec, nullptr);
  ViewRecord* view = CurrentViewRecord();
  const ObjectPlacement placement{kPlacementRepeatedBody, 0, view->mainLayout};
  // With no create flag the parameter is the definition itself instead of a rectangle, and the
  // flag word then records that origin.
  const WORD first = BuildViewObjectWith(kObjectKindEmbeddedGrid, placement, 0,
                                         reinterpret_cast<LPARAM>(spec.get()), nullptr, nullptr);
  ASSERT_NE(first, 0);
  ViewObjectEntry* object = Entry(first);
  EXPECT_EQ(object->flagWord, kEmbeddedGridFromDefinition);
  EXPECT_EQ(SendObjectMessage(object, kObjectColumnRepeat, kObjectQueryFlag, 0), kEmbeddedGridFromDefinition);
  ObjectSetBounds(object, kPlace);
  SendObjectMessage(object, kObjectPaint, 0, 0);
  Grid* shared = GetSharedEmbeddedGrid();
  ASSERT_NE(shared, nullptr);
  // The window's parent is the main frame, not the pane, so the grid is tied to no single form.
  EXPECT_EQ(GetParent(shared->window), MainFrameWindow);
  EXPECT_FALSE(IsWindowVisible(shared->window));
  EXPECT_NE(shared->axisParts[0], nullptr);
  // A second paint has to find the grid made by the first; a new one for each paint would fail the
  // comparison of the two pointers.
  SendObjectMessage(object, kObjectPaint, 0, 0);
  EXPECT_EQ(GetSharedEmbeddedGrid(), shared);
  // The test's locals are destroyed before TearDown runs, and the definition with them, so the
  // object lets go of its data here.
  object->data = nullptr;
}

TEST_F(EmbeddedGrid, ColoursCommandStatesOptionWordAndTitleOfALiveGrid) {
  ViewObjectEntry* object = LiveObject();
  ASSERT_NE(object, nullptr);
  Grid* grid = GridOf(object);
  // Masking and comparing with the full mask asks for all the live bits at once, whatever other
  // bits the flag word has.
  EXPECT_EQ(object->flagWord & kEmbeddedGridLiveBits, kEmbeddedGridLiveBits);
  EXPECT_EQ(CurrentViewRecord()->gridObject, grid);
  EXPECT_EQ(object->selected, 1);
  SelectFirstColumn(grid);
  // Colour answers are cut to a DWORD before comparing, because LRESULT is signed and may be wider
  // than a colour value.
  EXPECT_EQ(static_cast<DWORD>(SendObjectMessage(object, kObjectColour, 0, 0)), kEmbeddedGridNoColour);
  SendObjectMessage(object, kObjectColour, kObjectSetFlag | kObjectColourFill, RGB(0, 0, 255));
  EXPECT_EQ(static_cast<DWORD>(SendObjectMessage(object, kObjectColour, kObjectColourFill, 0)),
            RGB(0, 0, 255));
  // The bit above the three colour bytes marks the value as no plain colour: it reads back as
  // kEmbeddedGridNoColour, not as RGB(1, 2, 3).
  SendObjectMessage(object, kObjectColour, kObjectSetFlag | kObjectColourFill, 0x04000000 | RGB(1, 2, 3));
  EXPECT_EQ(static_cast<DWORD>(SendObjectMessage(object, kObjectColour, kObjectColourFill, 0)),
            kEmbeddedGridNoColour);

  // The answers hold for this exact state: the first column heading selected and nothing kept for
  // undo yet. Changing the selection above would change what can be cut, cleared or relabelled.
  const struct {
    UINT command;
    LRESULT answer;
  } states[] = {
      {IDM_DELETE_RECORD, 0},
      {IDM_HIDE_RECORD, 0},
      {IDM_ADD_COLUMN, 1},
      {IDM_SUMMARIZE_COLUMNS, 0},
      {IDM_SELECT_CELLS, 1},
      {IDM_FAST_FORMAT, 1},
      {IDM_PASTE, 0},
      {IDM_UNDO, 0},
      {IDM_CUT, 1},
      {IDM_CLEAR, 1},
      {IDM_EDIT_COLUMN_LABEL, 0},
  };
  for (const auto& s : states) {
    SCOPED_TRACE(s.command);
    EXPECT_EQ(SendObjectMessage(object, kObjectCommandState, s.command, 0), s.answer);
  }
  // Undo once the grid keeps something to put back.
  ASSERT_EQ(KeepGridUndo(grid), 1);
  EXPECT_EQ(SendObjectMessage(object, kObjectCommandState, IDM_UNDO, 0), 1);

  // Starts with a value other than the expected 5, so a query that answered 1 without filling the
  // variable would be noticed.
  WORD option = 0x1234;
  SendObjectMessage(object, kObjectGridOptionWord, kObjectSetFlag, 0x0005);
  EXPECT_EQ(
      SendObjectMessage(object, kObjectGridOptionWord, kObjectQueryFlag, reinterpret_cast<LPARAM>(&option)),
      1);
  EXPECT_EQ(option, 5);

  EXPECT_EQ(SendObjectMessage(object, kObjectGridTitle, kObjectSetFlag,
                              reinterpret_cast<LPARAM>("Sales by region")),
            1);
  char small[8];
  // The high word of the flags carries the buffer's size: 8 shifted up by 16 bits. That leaves
  // room for seven characters and the terminating zero, so the title is cut to "Sales b".
  SendObjectMessage(object, kObjectGridTitle, kObjectQueryFlag | (DWORD{sizeof small} << 16),
                    reinterpret_cast<LPARAM>(small));
  EXPECT_STREQ(small, "Sales b");
  char whole[64] = "";
  // With a zero high word no size is told and the whole title is copied, fifteen characters and a
  // zero here, so the caller's buffer has to be large enough.
  SendObjectMessage(object, kObjectGridTitle, kObjectQueryFlag, reinterpret_cast<LPARAM>(whole));
  EXPECT_STREQ(whole, "Sales by region");
}

TEST_F(EmbeddedGrid, TheSelectionKindAndTheFieldOfTheCurrentColumn) {
  ViewObjectEntry* object = LiveObject();
  ASSERT_NE(object, nullptr);
  Grid* grid = GridOf(object);
  SelectFirstColumn(grid);
  // The answer is a set of bits, so the test looks for the first axis's bit and leaves the others
  // open.
  EXPECT_NE(SendObjectMessage(object, kObjectGridSelection, kObjectQueryFlag, 0) & kSelectFirstAxis, 0);
  EXPECT_NE(SendObjectMessage(object, kObjectAttachedField, kObjectQueryFlag, 0), 0);
}

// The renumbering handed to the object as a function pointer. Any id moves by the same 0x10, so
// the test can tell the new id from the old one without knowing either.
DWORD NextFieldId(DWORD id) {
  return id + 0x10;
}

TEST_F(EmbeddedGrid, TheColumnsFollowTheirFieldsWhenTheFieldsAreRenumbered) {
  ViewObjectEntry* object = LiveObject();
  ASSERT_NE(object, nullptr);
  Grid* grid = GridOf(object);
  VPos* first = FirstAxisPosition(grid->axisParts[0]);
  ASSERT_NE(first, nullptr);
  // Read through the same position before and after the message, so the two ids belong to one
  // column and differ by the renumbering alone.
  const DWORD before = grid->axisParts[0]->ItemAt(*first)->Field(-1);
  SendObjectMessage(object, kObjectFollowFields, 0, reinterpret_cast<LPARAM>(&NextFieldId));
  EXPECT_EQ(grid->axisParts[0]->ItemAt(*first)->Field(-1), before + 0x10);
  delete first;
}

// The object's stored bytes through a buffer the test reads back.
struct Written {
  std::vector<BYTE> bytes;
  int status = 0;
};

// Sends the write message into a stream of its own and returns what arrived. The pointer for the
// size is used only when measureFirst is set, so the other callers pass null.
Written WriteObject(ViewObjectEntry* object, bool measureFirst, LRESULT* measured) {
  if (measureFirst) *measured = SendObjectMessage(object, kObjectDataSize, 0, 0);
  ArchiveStream out;
  InitArchiveStream(TRUE, &out);
  Written w;
  w.status = static_cast<int>(SendObjectMessage(object, kObjectWrite, 0, reinterpret_cast<LPARAM>(&out)));
  // The bytes are copied out while the stream still owns its buffer; after FreeArchiveStream the
  // pointer would be stale.
  w.bytes.assign(out.buffer, out.buffer + ArchiveStreamSize(&out));
  FreeArchiveStream(&out);
  return w;
}

TEST_F(EmbeddedGrid, TheDefinitionIsWrittenOnceMeasuredOrNotAndReadBackLive) {
  ViewObjectEntry* object = LiveObject();
  ASSERT_NE(object, nullptr);
  LRESULT measured = 0;
  const Written first = WriteObject(object, true, &measured);
  ASSERT_EQ(first.status, 0);
  // The size announced and the bytes written have to agree, and a write with no measuring before
  // it must give the same bytes, so neither path may depend on the other.
  EXPECT_EQ(static_cast<size_t>(measured), first.bytes.size());
  const Written alone = WriteObject(object, false, nullptr);
  EXPECT_EQ(alone.bytes, first.bytes);

  const DWORD columns = GetAxisItemCount(*GridOf(object)->axisParts[0]);
  // An entry of the test's own, outside the page's table, prepared by hand with the kind and the
  // handler that the read message needs.
  ViewObjectEntry read{};
  InitViewObject(&read);
  SetObjectHandler(kObjectKindEmbeddedGrid, &read);
  read.handler = EmbeddedGridHandler;
  Grid* const before = CurrentViewRecord()->gridObject;
  {
    // One revision below the first that has the record. The read succeeds, makes no grid and
    // leaves the position at 0: it must not take bytes that belong to whatever follows in such a
    // document.
    storedtest::StoredInput old(first.bytes, kEmbeddedGridRevision - 1);
    DocumentInput input;
    EXPECT_EQ(SendObjectMessage(&read, kObjectRead, 0, reinterpret_cast<LPARAM>(&input)), 0);
    EXPECT_EQ(read.data, nullptr);
    EXPECT_EQ(old.Position(), 0u);
  }
  {
    storedtest::StoredInput now(first.bytes, static_cast<WORD>(kCurrentDocumentVersion & 0xFFFF));
    DocumentInput input;
    EXPECT_EQ(SendObjectMessage(&read, kObjectRead, 0, reinterpret_cast<LPARAM>(&input)), 0);
    EXPECT_EQ(input.status, 0);
    // The reader has to stop exactly where the writer did, or the next object in a document would
    // be read from the wrong place.
    EXPECT_EQ(now.Position(), first.bytes.size());
  }
  Grid* grid = static_cast<Grid*>(read.data);
  ASSERT_NE(grid, nullptr);
  EXPECT_NE(grid, before);
  // The view's grid pointer has moved on from the first object's grid to the one just read.
  EXPECT_EQ(CurrentViewRecord()->gridObject, grid);
  EXPECT_EQ(read.flagWord & kEmbeddedGridLiveBits, kEmbeddedGridLiveBits);
  EXPECT_EQ(GetObjectBounds(&read).left, GetObjectBounds(object).left);
  // First shown, the grid gets its window over the definition it kept.
  SendObjectMessage(&read, kObjectPaint, 0, 0);
  // Taken from the entry again, because the paint that makes the window may leave another grid in
  // the data.
  Grid* shown = static_cast<Grid*>(read.data);
  ASSERT_TRUE(HasOwnGridWindow(shown));
  ASSERT_NE(shown->axisParts[0], nullptr);
  EXPECT_EQ(GetAxisItemCount(*shown->axisParts[0]), columns);
}

TEST_F(EmbeddedGrid, TwoGridsMeasuredBeforeEitherIsWrittenEachWriteTheirOwnDefinition) {
  const WORD live = PlaceEmbeddedWorksheet(pane_, nullptr, 0, kPlace);
  ASSERT_NE(live, 0);
  LongRect place = kPlace;
  const WORD placeholder = BuildViewObjectWith(
      kObjectKindEmbeddedGrid, ObjectPlacement{kPlacementRepeatedBody, 0, CurrentViewRecord()->mainLayout},
      kEmbeddedGridCreateAtRect, reinterpret_cast<LPARAM>(&place), nullptr, nullptr);
  ASSERT_NE(placeholder, 0);
  // The reference bytes, written before anything is measured.
  const Written alone = WriteObject(Entry(live), false, nullptr);
  // As the page writer does: every object measured, then each written.
  const LRESULT liveSize = SendObjectMessage(Entry(live), kObjectDataSize, 0, 0);
  const LRESULT placeholderSize = SendObjectMessage(Entry(placeholder), kObjectDataSize, 0, 0);
  // The two definitions must differ in size, otherwise one written in place of the other would
  // pass the size checks below.
  EXPECT_NE(liveSize, placeholderSize);
  const Written first = WriteObject(Entry(live), false, nullptr);
  EXPECT_EQ(first.bytes, alone.bytes);
  EXPECT_EQ(static_cast<size_t>(liveSize), first.bytes.size());
  const Written second = WriteObject(Entry(placeholder), false, nullptr);
  EXPECT_EQ(static_cast<size_t>(placeholderSize), second.bytes.size());
}

TEST_F(EmbeddedGrid, ACrosstabPrintsItsPagesAcrossAndDownWithoutDividingByNothing) {
  // Each content rectangle is left, top, right, bottom. In the second case column 3 lies two
  // widths of 500 across, so x is 1000, and 1000 + 1500 down holds two whole heights of 1000, so y
  // is 2000. A content without height gives y 0, one without width gives x 0, and a position past
  // the top gives 0 instead of a negative offset.
  const struct {
    LongRect content;
    LONG position;
    WORD column;
    LONG x;
    LONG y;
  } cases[] = {
      {{0, 1000, 500, 2000}, 0, 0, 0, 1000}, {{0, 1000, 500, 2000}, -1500, 3, 1000, 2000},
      {{0, 1000, 500, 1000}, 0, 0, 0, 0},    {{0, 1000, 0, 2000}, 2000, 2, 0, 0},
      {{0, 1000, 500, 2000}, 1200, 1, 0, 0},
  };
  for (const auto& c : cases) {
    const POINT p = CrosstabPrintPageOffsets(c.content, c.position, c.column);
    EXPECT_EQ(p.x, c.x);
    EXPECT_EQ(p.y, c.y);
  }
}

}  // namespace
