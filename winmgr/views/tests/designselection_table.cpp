// Selecting objects in design mode over a form of ten objects on CUSTOMER: the click cases with the
// count kept equal to the selected words, the union of the selection, the drawing order's back end,
// the tab order, the tools' object kinds, worksheets that select nothing, and a columnar report whose
// body click selects a whole column and inverts it in every record instance.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include <cairo.h>

#include "datamgr/documents/selectionbits.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/views/tests/designwindow_testing.h"

namespace {

using designtest::DesignWindow;
using designtest::kPixel;
using reporttest::kInch;
using reporttest::TestObject;

// The part of a picture within the rectangle written to a PNG of its own.
bool CropPicture(const std::filesystem::path& from, const RECT& part, const std::filesystem::path& to) {
  // A file that can't be read still yields a surface, one in an error state, so the pointer is
  // never null and has to be destroyed like the other one.
  cairo_surface_t* whole = cairo_image_surface_create_from_png(from.c_str());
  cairo_surface_t* cut =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, part.right - part.left, part.bottom - part.top);
  cairo_t* cr = cairo_create(cut);
  // The source is shifted by minus the part's corner, so the pixel at (left, top) lands on (0, 0)
  // of the cut. RECT{90, 0, 220, 150} gives a picture 130 by 150 whose first column is column 90
  // of the whole.
  cairo_set_source_surface(cr, whole, -part.left, -part.top);
  cairo_paint(cr);
  cairo_destroy(cr);
  const bool ok = cairo_surface_write_to_png(cut, to.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(cut);
  cairo_surface_destroy(whole);
  return ok;
}

// Selected here hides the base class's vector version: it returns a set, so the cases compare by
// membership, and it does not ask whether an entry has a handler.
class DesignSelection : public DesignWindow {
 protected:
  // Starts from nothing and Shift-clicks each index. Shift toggles, so an index given twice would
  // drop out again; the set rules that out. A plain click would not do, as it replaces what is
  // selected.
  void SelectOnly(const std::set<WORD>& indexes) {
    SetCurrentView(child_);
    DeselectAllObjects();
    for (WORD i : indexes) ToggleObjectSelection(i, kSelectExtendShift);
  }
  std::set<WORD> Selected() {
    SetCurrentView(child_);
    std::set<WORD> s;
    const ViewObjectTable& page = CurrentViewRecord()->pages[0];
    // Object indexes start at 1, with 0 left to mean none, so object i is found in entries[i - 1].
    for (WORD i = 1; i <= page.count; ++i)
      if (page.entries[i - 1].selected) s.insert(i);
    return s;
  }
};

TEST_F(DesignSelection, ClicksSelectAsTheirKeysSayAndTheCountFollowsTheWords) {
  ASSERT_TRUE(OpenDesign(false));
  struct Case {
    const char* name;
    std::set<WORD> before;
    WORD clicked;
    SHORT how;
    // 1 when the clicked object ends up selected, 0 when the click took it out. Shift on 2 with
    // {1, 2} selected answers 0 and leaves {1}.
    WORD answer;
    std::set<WORD> after;
  } cases[] = {
      {"a plain click on the only selected object", {3}, 3, 0, 1, {3}},
      {"a plain click on one of several", {1, 2, 3}, 2, 0, 1, {2}},
      {"a plain click with nothing selected", {}, 5, 0, 1, {5}},
      {"a plain click on an object not selected", {1, 4}, 7, 0, 1, {7}},
      {"Shift on a selected object", {1, 2}, 2, kSelectExtendShift, 0, {1}},
      {"Ctrl on a selected object", {1, 2, 9}, 9, kSelectExtendControl, 0, {1, 2}},
      {"Shift on another object", {1}, 4, kSelectExtendShift, 1, {1, 4}},
      {"Shift on the only selected object", {6}, 6, kSelectExtendShift, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SelectOnly(c.before);
    // Checks the starting selection itself, so that a failed setup is not taken for a wrong answer
    // to the click.
    ASSERT_EQ(Selected(), c.before);
    SetCurrentView(child_);
    EXPECT_EQ(ToggleObjectSelection(c.clicked, c.how), c.answer);
    EXPECT_EQ(Selected(), c.after);
    // The view record stores its count apart from the entries' selected words, so a click has to
    // change both. The stored count, the words counted here and CountSelectedObjects must all
    // agree.
    EXPECT_EQ(Count(), static_cast<int>(c.after.size()));
    EXPECT_EQ(SelectedWords(), Count());
    SetCurrentView(child_);
    EXPECT_EQ(CountSelectedObjects(), Count());
  }
}

TEST_F(DesignSelection, ThePlainClickOnTheOnlySelectedObjectDrawsNothing) {
  ASSERT_TRUE(OpenDesign(false));
  SelectOnly({4});
  // SelectOnly may have had handles drawn already; those messages are dropped so that what is
  // counted below comes from the plain click alone.
  for (auto* b : boxes_) b->messages.clear();
  SetCurrentView(child_);
  ASSERT_EQ(ToggleObjectSelection(4, 0), 1);
  // Handles are drawn by inverting, so a second drawing would wipe them off the screen while the
  // object stayed selected.
  for (auto* b : boxes_)
    EXPECT_EQ(std::count(b->messages.begin(), b->messages.end(), kObjectSelectionHandles), 0);
}

TEST_F(DesignSelection, TheBoundsOfNothingLeaveTheRectangleAndAllObjectsAreCoveredWithTheAllFlag) {
  ASSERT_TRUE(OpenDesign(false));
  SelectOnly({});
  SetCurrentView(child_);
  // Values no object has: with nothing selected the rectangle must keep them, while the sizes,
  // given as 3, must be set to 0.
  LongRect out{-7, -7, -7, -7};
  LongSize sizes{3, 3};
  EXPECT_EQ(GetSelectedObjectsBounds(&out, &sizes, 0), 0);
  EXPECT_EQ(out.left, -7);
  EXPECT_EQ(out.bottom, -7);
  EXPECT_EQ(sizes.cx, 0);
  LongRect expected = boxes_[0]->bounds;
  for (auto* b : boxes_) {
    expected.left = std::min(expected.left, b->bounds.left);
    expected.top = std::min(expected.top, b->bounds.top);
    expected.right = std::max(expected.right, b->bounds.right);
    expected.bottom = std::max(expected.bottom, b->bounds.bottom);
  }
  // Nothing is selected at this point, so the answer of 10 comes from the flag and not from the
  // selection.
  EXPECT_EQ(GetSelectedObjectsBounds(&out, &sizes, kBoundsAllObjects), 10);
  EXPECT_EQ(out.left, expected.left);
  EXPECT_EQ(out.top, expected.top);
  EXPECT_EQ(out.right, expected.right);
  EXPECT_EQ(out.bottom, expected.bottom);
  // The sizes are the sums of the objects' own widths and heights, not the extent of the union:
  // ten widths of 60 pixels make 600, while the union of the two rows of five is 4 * 80 + 60 = 380
  // wide.
  EXPECT_EQ(sizes.cx, 10 * 60 * kPixel);
  EXPECT_EQ(sizes.cy, 10 * 40 * kPixel);
  // Object 2 is second in the upper row and object 8 third in the lower one, so the union takes
  // its left and top from the one and its right and bottom from the other.
  SelectOnly({2, 8});
  SetCurrentView(child_);
  EXPECT_EQ(GetSelectedObjectsBounds(&out, nullptr, 0), 2);
  EXPECT_EQ(out.left, boxes_[1]->bounds.left);
  EXPECT_EQ(out.right, boxes_[7]->bounds.right);
  EXPECT_EQ(out.top, boxes_[1]->bounds.top);
  EXPECT_EQ(out.bottom, boxes_[7]->bounds.bottom);
}

TEST_F(DesignSelection, TheBackMostObjectGoesNoFurtherBackAndAnotherSwapsWithItsNeighbour) {
  ASSERT_TRUE(OpenDesign(false));
  SetCurrentView(child_);
  ViewObjectTable& page = CurrentViewRecord()->pages[0];
  // Follows the next links from the head. The size test stops a chain that loops: it ends at 11
  // entries, which the check for 10 then catches.
  const auto chain = [&page] {
    std::vector<WORD> order;
    for (WORD i = page.drawHead; i != 0 && order.size() <= page.count; i = page.entries[i - 1].next)
      order.push_back(i);
    return order;
  };
  const std::vector<WORD> before = chain();
  ASSERT_EQ(before.size(), 10u);
  // The tail is the back-most object, so there is nothing to swap it with: the answer is 0 and the
  // links stay as they were.
  EXPECT_EQ(SendObjectBackward(page.drawTail), 0);
  EXPECT_EQ(chain(), before);
  const WORD head = page.drawHead;
  EXPECT_EQ(SendObjectBackward(head), 1);
  std::vector<WORD> swapped = before;
  std::swap(swapped[0], swapped[1]);
  EXPECT_EQ(chain(), swapped);
  EXPECT_EQ(page.drawHead, swapped[0]);
  // The forward walk doesn't read the previous links, so they are checked apart: the new head has
  // none before it, and the old head points back to it.
  EXPECT_EQ(page.entries[swapped[0] - 1].previous, 0);
  EXPECT_EQ(page.entries[head - 1].previous, swapped[0]);
  // And the back end: the object in front of the tail becomes the tail.
  const WORD tail = page.drawTail;
  const WORD beforeTail = page.entries[tail - 1].previous;
  EXPECT_EQ(SendObjectBackward(beforeTail), 1);
  EXPECT_EQ(page.drawTail, beforeTail);
  EXPECT_EQ(page.entries[beforeTail - 1].next, 0);
}

TEST_F(DesignSelection, ARecordBodyObjectIsPlacedInTheTabOrderAtItsPosition) {
  ASSERT_TRUE(OpenDesign(false));
  SetCurrentView(child_);
  ViewObjectTable& page = CurrentViewRecord()->pages[0];
  const auto order = [&page] {
    std::vector<WORD> o;
    for (WORD i = page.tabHead; i != 0 && o.size() <= page.count; i = page.entries[i - 1].nextTab)
      o.push_back(i);
    return o;
  };
  // A position past the end appends, so three calls with 99 give 1, 2, 3.
  for (WORD i = 1; i <= 3; ++i) InsertIntoTabOrder(i, 99);
  ASSERT_EQ(order(), (std::vector<WORD>{1, 2, 3}));
  // An object already in the order is moved, not entered twice: 3 goes from the end to the first
  // place.
  InsertIntoTabOrder(3, 1);
  EXPECT_EQ(order(), (std::vector<WORD>{3, 1, 2}));
  // The position counts in the order as it is after the move: without 1 there remain 3, 2, and the
  // third place is the end.
  InsertIntoTabOrder(1, 3);
  EXPECT_EQ(order(), (std::vector<WORD>{3, 2, 1}));
  EXPECT_EQ(page.tabTail, 1);
  // Object 5, made with the repeated body placement like the others, is given another one.
  page.entries[4].placement.kind = kPlacementBody;
  // Another placement goes to the end whatever the position.
  InsertIntoTabOrder(5, 1);
  EXPECT_EQ(order(), (std::vector<WORD>{3, 2, 1, 5}));
}

TEST_F(DesignSelection, EachToolMakesItsKindAndGridModeMakesKindFour) {
  ASSERT_TRUE(OpenDesign(false));
  SetCurrentView(child_);
  // Added to a tool's id, this gives a second id for the same tool, which must make the same kind.
  const WORD bar = IDM_TOOL_SECOND_PICTURE;
  const struct {
    WORD tool;
    WORD kind;
  } cases[] = {
      {IDM_TOOL_ARROW, 4},
      {IDM_TOOL_TEXT, 6},
      {IDM_TOOL_TEXT_ALT, 6},
      {IDM_TOOL_TEXT + bar, 6},
      {IDM_TOOL_TEXT_ALT + bar, 6},
      {IDM_TOOL_RECTANGLE, 7},
      {IDM_TOOL_RECTANGLE + bar, 7},
      {IDM_TOOL_ELLIPSE, 8},
      {IDM_TOOL_ROUNDED_RECTANGLE + bar, 9},
      {IDM_TOOL_LINE, 10},
      {IDM_TOOL_FIELD_ALT, 13},
      {IDM_TOOL_FIELD + bar, 13},
      {IDM_TOOL_CHECK_BOX_ALT + bar, 14},
      {IDM_TOOL_MACRO_BUTTON, 18},
      {IDM_TOOL_PICTURE_FIELD_ALT, 15},
      {IDM_TOOL_PICTURE_FIELD + bar, 15},
      {IDM_DRAW_CHART + bar, 12},
      {IDM_TOOL_LAST_KIND, 19},
      // A field dropped with a tool that makes no field object becomes a field; text stays text.
      {IDM_TOOL_RECTANGLE | kToolForDroppedField, 13},
      {IDM_TOOL_MACRO_BUTTON | kToolForDroppedField, 13},
      {IDM_TOOL_TEXT | kToolForDroppedField, 6},
      {IDM_TOOL_CHECK_BOX | kToolForDroppedField, 14},
  };
  for (const auto& c : cases) EXPECT_EQ(GetToolObjectKind(c.tool), c.kind) << c.tool;
  const WORD mode = State()->modeWord;
  State()->modeWord |= kViewModeGrid;
  // Grid mode goes before everything else, the dropped field flag included: each case now answers
  // 4, as the arrow does.
  for (const auto& c : cases) EXPECT_EQ(GetToolObjectKind(c.tool), 4) << c.tool;
  State()->modeWord = mode;
}

TEST_F(DesignSelection, WorksheetsSelectNothing) {
  ASSERT_TRUE(OpenDesign(false));
  SetCurrentView(child_);
  ViewRecord* v = CurrentViewRecord();
  const WORD kind = v->kindFlags;
  for (WORD sheet : {kViewWorksheet, kViewCrosstab}) {
    // Replaces the kind bits alone and keeps the other flags of the word.
    v->kindFlags = static_cast<WORD>((kind & ~kViewKindMask) | sheet);
    // The same plain click on a form would select object 3 and answer 1.
    EXPECT_EQ(ToggleObjectSelection(3, 0), 0);
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(SelectedWords(), 0);
  }
  v->kindFlags = kind;
}

// A report in column arrangement of three record lines a page: a click on a body object selects the
// record-line objects within its column, and the column shows inverted in every record instance.
TEST_F(DesignSelection, AColumnarClickSelectsTheColumnAndInvertsItInEveryInstance) {
  ASSERT_TRUE(OpenCustomerTable());
  view_ = AddView(kViewReport, 3 * kInch, 30 * kPixel);
  ASSERT_NE(view_, nullptr);
  // Right of the drawing bar, which floats over the pane's left.
  const LONG x = 100 * kPixel;
  // The first object spans 4 to 40 pixels from x. The third, 8 to 36, lies within that; the
  // fourth, 30 to 60, overlaps it but ends outside; the second starts at 50.
  const LongRect rects[] = {{x + 4 * kPixel, 4 * kPixel, x + 40 * kPixel, 12 * kPixel},
                            {x + 50 * kPixel, 4 * kPixel, x + 90 * kPixel, 12 * kPixel},
                            {x + 8 * kPixel, 16 * kPixel, x + 36 * kPixel, 26 * kPixel},
                            {x + 30 * kPixel, 16 * kPixel, x + 60 * kPixel, 26 * kPixel}};
  for (const LongRect& r : rects) {
    TestObject* o = AddObject(view_, kPlacementRepeatedBody, r);
    o->answer = &designtest::DesignObjectAnswer;
  }
  Show(view_);
  State()->displayFlags &= static_cast<WORD>(~kViewNoDataInDesign);
  ASSERT_NE(SetViewMode(kViewModeDesign, TRUE), 0);
  SetCurrentView(child_);
  // Set before the first picture, so that both pictures are taken in column arrangement and the
  // selection is what changes between them.
  State()->displayFlags |= kViewColumnArrangement;
  MoveWindow(Pane(), 0, 0, 240, 150, TRUE);
  InvalidateRect(Pane(), nullptr, TRUE);
  UserPumpUntilIdle();
  SetCurrentView(child_);
  const auto before = Snapshot("before");
  EXPECT_EQ(ToggleObjectSelection(1, 0), 1);
  // The first object's column holds the third, not the second nor the fourth, which reaches out of it.
  EXPECT_EQ(Selected(), (std::set<WORD>{1, 3}));
  EXPECT_EQ(Count(), 2);
  const auto made = Snapshot("column");
  // Differing answers -1 for pictures it can't read or of unequal size, so this fails on those
  // too.
  EXPECT_GT(Differing(before, made), 0);
  const auto part = made.parent_path() / "column-part.png";
  // Starts at column 90 to leave out the pane's left, where the drawing bar floats; the objects
  // begin at pixel 104.
  ASSERT_TRUE(CropPicture(made, RECT{90, 0, 220, 150}, part));
  picturetest::ExpectSamePixels(part, picturetest::ReferenceDir("winmgr/views/tests/data", "design"),
                                "column-inverted.png");
  // The column list is sorted by left edge.
  SetCurrentView(child_);
  HGLOBAL list = BuildColumnList(nullptr, FALSE);
  ASSERT_NE(list, nullptr);
  const auto* bytes = static_cast<const BYTE*>(GlobalLock(list));
  ASSERT_EQ(ColumnListCount(bytes), 4);
  std::vector<WORD> order;
  // The indexes are copied out while the block is locked, as the pointer doesn't hold after the
  // unlock.
  for (WORD i = 0; i < 4; ++i) order.push_back(ColumnListAt(bytes, i).index);
  GlobalUnlock(list);
  GlobalFree(list);
  // Left edges of 4, 8, 30 and 50 pixels from x belong to objects 1, 3, 4 and 2. The fourth comes
  // before the second, so this is neither table order nor the selection.
  EXPECT_EQ(order, (std::vector<WORD>{1, 3, 4, 2}));
  // Without column arrangement there is no list unless forced.
  State()->displayFlags &= static_cast<WORD>(~kViewColumnArrangement);
  EXPECT_EQ(BuildColumnList(nullptr, FALSE), nullptr);
  HGLOBAL forced = BuildColumnList(nullptr, TRUE);
  EXPECT_NE(forced, nullptr);
  // EXPECT_NE lets the test run on after a failure, hence the test for null before the list is
  // freed.
  if (forced) GlobalFree(forced);
}

}  // namespace
