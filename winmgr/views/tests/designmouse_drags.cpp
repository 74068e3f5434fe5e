// The design mouse during drags over a form of ten objects on CUSTOMER, each drag started by setting
// the design state as the press leaves it: a release without a drag changes nothing, a selection
// moved by its one outline moves every object by the same distance and a resized outline maps each
// object in proportion, the rubber band's rectangle selects what lies in it, the auto-scroll timer
// scrolls a line a tick only with the pointer outside the view, and the position display.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "user/input.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/views/designmessages.h"
#include "winmgr/views/designmouse.h"
#include "winmgr/views/dragfeedback.h"
#include "winmgr/views/tests/designwindow_testing.h"

namespace {

using designtest::DesignWindow;
using designtest::kPixel;
using reporttest::kInch;

// A test here skips the press: it selects objects, StartSelectionDrag sets the globals and starts
// the tracker, and Offer then feeds moves, a release or timer ticks straight to the handler. The
// drag lives in globals such as DesignMouseState, SelectionBounds and DragBounds, so it outlasts a
// test unless something ends it.
class DesignMouse : public DesignWindow {
 protected:
  void SetUp() override {
    DesignWindow::SetUp();
    ASSERT_TRUE(OpenDesign(false));
  }
  void TearDown() override {
    // A test may finish with its drag still running, as the auto-scroll one does, so the drag is
    // ended before the base fixture takes its window down.
    EndDesignDrag();
    DesignWindow::TearDown();
  }
  // The device point of a view point in the pane.
  static LPARAM At(LONG x, LONG y) {
    // A rectangle with no size carries the point through the scaling to the DC's logical units,
    // and LPtoDP makes device pixels of those. Both steps rest on the current view, so the right
    // one has to be chosen before the call.
    const RECT r = ScaleViewRectToDc(LongRect{x, y, x, y});
    POINT p{r.left, r.top};
    LPtoDP(CurrentViewDC, &p, 1);
    return MAKELPARAM(p.x, p.y);
  }
  std::vector<LongRect> Bounds() {
    // The rectangles are copied, so a list taken before a drag keeps the old values while the
    // objects move.
    std::vector<LongRect> b;
    for (auto* o : boxes_) b.push_back(o->bounds);
    return b;
  }
  // A drag of the selection by its one outline, as the press starts it at the view point.
  void StartSelectionDrag(LONG x, LONG y) {
    SetCurrentView(child_);
    // Objects must be selected before this helper is called, since a count of 0 stops it before
    // the drag starts. The call also fills SelectionBounds, the outline handed to the tracker at
    // the end.
    ASSERT_GT(GetSelectedObjectsBounds(&SelectionBounds, nullptr, 0), 0);
    DragBounds = LongRect{0, 0, 8 * kInch, 10 * kInch};
    DesignMouseState = kDesignMovingSelection;
    const LPARAM at = At(x, y);
    // The halves of the packed point are read as signed, so a point left of or above the pane
    // stays negative instead of turning into a large number. DPtoLP then takes it back to logical
    // units, which is how the track record holds it.
    POINT dc{static_cast<SHORT>(LOWORD(at)), static_cast<SHORT>(HIWORD(at))};
    DPtoLP(CurrentViewDC, &dc, 1);
    DragTrackRecord track{static_cast<DWORD>(MAKELONG(dc.x, dc.y)), DragBounds, kPlacementRepeatedBody};
    TrackDragOutline(nullptr, nullptr, &track, kDragStart, SelectionBounds);
  }
};

TEST_F(DesignMouse, AReleaseWithoutADragIsNotHandledAndChangesNothing) {
  for (WORD i : {2, 4}) ToggleObjectSelection(i, kSelectExtendShift);
  const auto bounds = Bounds();
  const BYTE modified = Document()->modified;
  const auto before = Snapshot("before");
  EXPECT_FALSE(Offer(WM_LBUTTONUP, 0, At(kInch, kInch)));
  const auto now = Bounds();
  ASSERT_EQ(now.size(), bounds.size());
  // Comparing bytes needs lists of equal length, which the assertion above has settled.
  EXPECT_EQ(std::memcmp(now.data(), bounds.data(), sizeof(LongRect) * now.size()), 0);
  EXPECT_EQ(Count(), 2);
  EXPECT_EQ(Document()->modified, modified);
  EXPECT_EQ(Differing(before, Snapshot("after")), 0);
}

TEST_F(DesignMouse, ASelectionMovedByItsOutlineMovesEveryObjectTheSameDistance) {
  // Object indexes count from 1 and boxes_ from 0, so objects 1, 3 and 8 are positions 0, 2 and 7
  // in the loop below.
  for (WORD i : {1, 3, 8}) ToggleObjectSelection(i, kSelectExtendShift);
  const auto bounds = Bounds();
  const LONG x = boxes_[0]->bounds.left + 10 * kPixel;
  const LONG y = boxes_[0]->bounds.top + 10 * kPixel;
  StartSelectionDrag(x, y);
  // Two moves of different length show that the distance is measured from the press: the objects
  // must end 30 by 20 pixels away, where adding up the moves would give 50 by 30.
  EXPECT_FALSE(Offer(WM_MOUSEMOVE, MK_LBUTTON, At(x + 20 * kPixel, y + 10 * kPixel)));
  EXPECT_FALSE(Offer(WM_MOUSEMOVE, MK_LBUTTON, At(x + 30 * kPixel, y + 20 * kPixel)));
  EXPECT_FALSE(Offer(WM_LBUTTONUP, 0, At(x + 30 * kPixel, y + 20 * kPixel)));
  EXPECT_EQ(DesignMouseState, kDesignMouseIdle);
  for (size_t i = 0; i < boxes_.size(); ++i) {
    SCOPED_TRACE(i + 1);
    const bool moved = i == 0 || i == 2 || i == 7;
    const LONG dx = moved ? 30 * kPixel : 0;
    const LONG dy = moved ? 20 * kPixel : 0;
    EXPECT_EQ(boxes_[i]->bounds.left, bounds[i].left + dx);
    EXPECT_EQ(boxes_[i]->bounds.top, bounds[i].top + dy);
    EXPECT_EQ(boxes_[i]->bounds.right, bounds[i].right + dx);
    EXPECT_EQ(boxes_[i]->bounds.bottom, bounds[i].bottom + dy);
  }
  EXPECT_EQ(Count(), 3);
  EXPECT_NE(Document()->modified, 0);
}

TEST_F(DesignMouse, AResizedOutlineMapsEachObjectInProportion) {
  for (WORD i : {1, 2}) ToggleObjectSelection(i, kSelectExtendShift);
  SetCurrentView(child_);
  LongRect old{};
  ASSERT_EQ(GetSelectedObjectsBounds(&old, nullptr, 0), 2);
  // Copied now because the move below changes the objects' own rectangles.
  const LongRect first = boxes_[0]->bounds;
  const LongRect second = boxes_[1]->bounds;
  // Twice as wide from the same left, as high, 40 pixels lower.
  const LongRect now{old.left, old.top + 40 * kPixel, old.left + 2 * (old.right - old.left),
                     old.bottom + 40 * kPixel};
  // An edge keeps its share of the outline. The width doubles, so an edge 100 pixels from the
  // outline's left lands 200 pixels from it; the height stays, so tops and bottoms only shift by
  // 40 pixels.
  MoveSelectionToRect(old, now);
  EXPECT_EQ(boxes_[0]->bounds.left, first.left);
  // This short form holds because the first object's left edge is also the outline's. The second
  // object's edges need their distance from old.left doubled.
  EXPECT_EQ(boxes_[0]->bounds.right, first.left + 2 * (first.right - first.left));
  EXPECT_EQ(boxes_[1]->bounds.left, old.left + 2 * (second.left - old.left));
  EXPECT_EQ(boxes_[1]->bounds.right, old.left + 2 * (second.right - old.left));
  EXPECT_EQ(boxes_[0]->bounds.top, first.top + 40 * kPixel);
  EXPECT_EQ(boxes_[1]->bounds.bottom, second.bottom + 40 * kPixel);
}

TEST_F(DesignMouse, TheRubberBandsRectangleSelectsWhatLiesInIt) {
  SetCurrentView(child_);
  DeselectAllObjects();
  // The first row's first three boxes, and part of the fourth (not taken).
  const LongRect band{boxes_[0]->bounds.left - kPixel, boxes_[0]->bounds.top - kPixel,
                      boxes_[3]->bounds.left + 10 * kPixel, boxes_[0]->bounds.bottom + kPixel};
  SelectObjectsInRect(band);
  EXPECT_EQ(Count(), 3);
  EXPECT_EQ(SelectedWords(), 3);
  for (int i : {0, 1, 2}) {
    SetCurrentView(child_);
    EXPECT_NE(CurrentViewRecord()->pages[0].entries[i].selected, 0);
  }
}

TEST_F(DesignMouse, TheAutoScrollTimerScrollsALineATickOnlyWithThePointerOutside) {
  for (WORD i : {1}) ToggleObjectSelection(i, kSelectExtendShift);
  StartSelectionDrag(boxes_[0]->bounds.left, boxes_[0]->bounds.top);
  SetCurrentView(child_);
  const LONG sixth = State()->scrollRanges[3] / 6;
  RECT client{};
  GetClientRect(Pane(), &client);
  POINT middle{client.right / 2, client.bottom / 2};
  ClientToScreen(Pane(), &middle);
  // The timer message carries no position, so the pointer injected here decides whether the tick
  // scrolls. The middle of the pane comes first, to show that a running drag alone does not
  // scroll.
  UserInjectMouse(middle.x, middle.y, kMouseMove);
  EXPECT_FALSE(Offer(WM_TIMER, kDesignAutoScrollTimer, 0));
  EXPECT_EQ(State()->scrollPosition.y, 0);
  // Five pixels below the pane: a line each tick.
  POINT below{client.right / 2, client.bottom + 5};
  ClientToScreen(Pane(), &below);
  UserInjectMouse(below.x, below.y, kMouseMove);
  EXPECT_FALSE(Offer(WM_TIMER, kDesignAutoScrollTimer, 0));
  const LONG once = State()->scrollPosition.y;
  // One tick goes a sixth of scrollRanges[3], snapped to device pixels. The next tick is only
  // required to go further, as it starts from that snapped place.
  EXPECT_EQ(once, SnapToDevicePixels(ViewPoint{0, sixth}).y);
  EXPECT_FALSE(Offer(WM_TIMER, kDesignAutoScrollTimer, 0));
  EXPECT_GT(State()->scrollPosition.y, once);
  EXPECT_EQ(State()->scrollPosition.x, 0);
}

TEST_F(DesignMouse, ThePositionShowsInHundredthsOfTheViewsMeasure) {
  SetCurrentView(child_);
  ViewRecord* v = CurrentViewRecord();
  const LongRect page = v->pageRect;
  const WORD grid = v->designGridWord;
  // The edges lie 1, 0.5, 2 and 3 inches from the page's corner, hence 100, 50, 200 and 300. With
  // the inch bit clear the same edges show in centimetres: 2.54, 1.27 and 7.62 become 254, 127 and
  // 762.
  const LongRect rect{page.left + kInch, page.top + kInch / 2, page.left + 2 * kInch, page.top + 3 * kInch};
  v->designGridWord = static_cast<WORD>(grid | kDesignGridInches);
  ShowPositionInStatusBar(&rect);
  EXPECT_EQ(PositionDisplay[0], 100);
  EXPECT_EQ(PositionDisplay[1], 50);
  EXPECT_EQ(PositionDisplay[2], 200);
  EXPECT_EQ(PositionDisplay[3], 300);
  v->designGridWord = static_cast<WORD>(grid & ~kDesignGridInches);
  ShowPositionInStatusBar(&rect);
  EXPECT_EQ(PositionDisplay[0], 254);
  EXPECT_EQ(PositionDisplay[1], 127);
  EXPECT_EQ(PositionDisplay[3], 762);
  v->designGridWord = grid;
}

TEST_F(DesignMouse, CommandSizeTogglesTheCoordinatePaneAndTheRulerMarksFollowShownRulers) {
  const BOOL before = PositionShowsSize;
  EXPECT_TRUE(Offer(WM_COMMAND, IDM_SHOW_SIZE, 0));
  EXPECT_NE(PositionShowsSize, before);
  EXPECT_TRUE(Offer(WM_COMMAND, IDM_SHOW_SIZE, 0));
  EXPECT_EQ(PositionShowsSize, before);
  struct Case {
    bool rulers;
    DWORD expected;
  } cases[] = {{false, 0}, {true, MAKELONG(40, 30)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rulers);
    // Cleared for each case, so a mark left by an earlier move cannot pass for this one. With
    // rulers shown the first mark packs the move's own point, 40 across and 30 down.
    LastRulerMarks[0] = LastRulerMarks[1] = 0;
    SetCurrentView(child_);
    State()->displayFlags = static_cast<WORD>(c.rulers ? (State()->displayFlags | kViewShowRulers)
                                                       : (State()->displayFlags & ~kViewShowRulers));
    EXPECT_FALSE(Offer(WM_MOUSEMOVE, 0, MAKELPARAM(40, 30)));
    EXPECT_EQ(LastRulerMarks[0], c.expected);
    EXPECT_EQ(LastRulerMarks[1], 0U);
  }
  State()->displayFlags &= static_cast<WORD>(~kViewShowRulers);
}

TEST_F(DesignMouse, AColumnsRectangleFoldsBackOntoThePackedColumns) {
  SetCurrentView(child_);
  ViewRecord* v = CurrentViewRecord();
  const LongRect page = v->pageRect;
  const LongRect body = v->bodyRect;
  v->pageRect = LongRect{0, 0, 10000, 20000};
  v->bodyRect = LongRect{1000, 0, 9000, 20000};
  const struct {
    LONG x;
    LONG packed;
  } cases[] = {{500, 500}, {5000, 5000}, {9500, 9000}, {10500, 9000}, {11500, 9500}, {25000, 21000}};
  // Pages are 10000 wide with a body from 1000 to 9000, and packing drops the margins between
  // bodies. 9500 and 10500 both lie between the first two bodies and fold to 9000; 11500 is 500
  // into the second body and gives 9500. 25000 is 4000 into the third body: 1000 + 2 * 8000 + 4000
  // = 21000. The vertical edges pass through unchanged.
  for (const auto& c : cases) {
    const LongRect packed = PackRectFromColumns(LongRect{c.x, 7, c.x, 9});
    EXPECT_EQ(packed.left, c.packed) << c.x;
    EXPECT_EQ(packed.top, 7);
    EXPECT_EQ(packed.bottom, 9);
  }
  // The view gets its real rectangles back before the fixture's teardown runs.
  v->pageRect = page;
  v->bodyRect = body;
}

}  // namespace
