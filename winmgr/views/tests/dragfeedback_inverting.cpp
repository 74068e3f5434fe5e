// Drag feedback over a form of ten objects on CUSTOMER in design: handles, outlines, hatched panel
// highlights and splitter lines drawn twice leave the pane's pixels as they were, with no repaint in
// between; the drop highlight moves without drawing the same panel twice; the drag image crosses
// another window without making it repaint and leaves its pixels as they were once hidden.
#include <gtest/gtest.h>

#include <algorithm>

#include "winmgr/views/dragfeedback.h"
#include "winmgr/views/panels.h"
#include "winmgr/views/tests/designwindow_testing.h"

namespace {

using designtest::DesignWindow;
using designtest::kPixel;
using reporttest::kInch;

// Adds up the paint messages recorded by all the boxes since their lists were last cleared. SetUp
// clears them once the form is idle, so a zero here means that no object was asked to paint by the
// feedback under test.
int PaintsOf(const std::vector<reporttest::TestObject*>& boxes) {
  int n = 0;
  for (auto* b : boxes)
    n += static_cast<int>(std::count(b->messages.begin(), b->messages.end(), kObjectPaint));
  return n;
}

// The outline drawn as the tracker asks: a frame on the view DC in its raster mode.
void FrameOutline(void*, const LongRect& outline) {
  // DrawingDC wins while it is set; otherwise the outline goes to the current view's DC, which is
  // why the tests select the view before tracking.
  HDC dc = DrawingDC ? DrawingDC : CurrentViewDC;
  const RECT r = ScaleViewRectToDc(outline);
  // The frame's lines alone: a rectangle with a hollow brush would still pass over its inside.
  const POINT corners[5] = {
      {r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}, {r.left, r.top}};
  // Polyline does not close a figure by itself, so the first corner is repeated as the fifth
  // point.
  Polyline(dc, corners, 5);
}

// Packs a place in view units the way DragTrackRecord takes its point: x in the low word, y in the
// high word. The place goes through the same scaling as the outline, as a rectangle of no size, so
// both round alike.
DWORD DcPoint(LONG x, LONG y) {
  const RECT r = ScaleViewRectToDc(LongRect{x, y, x, y});
  return MAKELONG(static_cast<WORD>(r.left), static_cast<WORD>(r.top));
}

// Fixture that starts each test with objects 2, 5 and 9 selected and no paint messages on record,
// so the pictures taken first already show selection handles.
class DragFeedback : public DesignWindow {
 protected:
  void SetUp() override {
    DesignWindow::SetUp();
    ASSERT_TRUE(OpenDesign(false));
    for (WORD i : {2, 5, 9}) ToggleObjectSelection(i, kSelectExtendShift);
    // The paints that opening and selecting cause must be over before the lists are cleared below,
    // or they would be counted against the feedback.
    UserPumpUntilIdle();
    SetCurrentView(child_);
    for (auto* b : boxes_) b->messages.clear();
  }
};

TEST_F(DragFeedback, HandlesDrawnTwiceLeaveThePaneAsItWas) {
  const auto shown = Snapshot("handles-shown");
  SetCurrentView(child_);
  // SetUp's selection already shows the handles, so this first call takes them off and the second
  // one puts them back.
  DrawSelectionHandles(FALSE);
  const auto removed = Snapshot("handles-removed");
  SetCurrentView(child_);
  DrawSelectionHandles(FALSE);
  const auto again = Snapshot("handles-again");
  // Four squares of 5 by 5 pixels on each of three objects.
  EXPECT_EQ(Differing(shown, removed), 3 * 4 * 25);
  EXPECT_EQ(Differing(shown, again), 0);
  EXPECT_EQ(PaintsOf(boxes_), 0);
}

// Follows one outline through start, two moves and end. The start draws nothing, each move shows
// the outline at a new place, and the end takes it off and answers the final rectangle.
TEST_F(DragFeedback, AnOutlineMovedAndEndedLeavesThePaneAsItWasWithoutARepaint) {
  const auto before = Snapshot("outline-before");
  SetCurrentView(child_);
  const LongRect start = boxes_[1]->bounds;
  DragTrackRecord track{DcPoint(start.left, start.top), LongRect{0, 0, 8 * kInch, 10 * kInch},
                        kPlacementRepeatedBody};
  EXPECT_EQ(TrackDragOutline(&FrameOutline, nullptr, &track, kDragStart, start), nullptr);
  EXPECT_EQ(Differing(before, Snapshot("outline-started")), 0);
  SetCurrentView(child_);
  track.point = DcPoint(start.left + 30 * kPixel, start.top + 20 * kPixel);
  EXPECT_EQ(TrackDragOutline(&FrameOutline, nullptr, &track, kDragMove, start), nullptr);
  EXPECT_GT(Differing(before, Snapshot("outline-moved")), 0);
  SetCurrentView(child_);
  // Offsets count from the starting point, not from the last move: after 30 by 20 and then 50 by
  // 30 pixels, the end must answer 50 by 30, not 80 by 50.
  track.point = DcPoint(start.left + 50 * kPixel, start.top + 30 * kPixel);
  TrackDragOutline(&FrameOutline, nullptr, &track, kDragMove, start);
  SetCurrentView(child_);
  const LongRect* final = TrackDragOutline(&FrameOutline, nullptr, &track, kDragEnd, start);
  ASSERT_NE(final, nullptr);
  EXPECT_EQ(final->left - start.left, 50 * kPixel);
  EXPECT_EQ(final->top - start.top, 30 * kPixel);
  EXPECT_EQ(Differing(before, Snapshot("outline-ended")), 0);
  EXPECT_EQ(PaintsOf(boxes_), 0);
}

TEST_F(DragFeedback, AnEndWithoutAMoveAnswersNothingAndDrawsNothing) {
  const auto before = Snapshot("end-before");
  SetCurrentView(child_);
  const LongRect start = boxes_[0]->bounds;
  DragTrackRecord track{DcPoint(start.left, start.top), LongRect{0, 0, 8 * kInch, 10 * kInch},
                        kPlacementBody};
  TrackDragOutline(&FrameOutline, nullptr, &track, kDragStart, start);
  // The point changes but no kDragMove follows, so the end must answer null: it does not take the
  // new point as a move of its own.
  track.point = DcPoint(start.left + 40 * kPixel, start.top);
  EXPECT_EQ(TrackDragOutline(&FrameOutline, nullptr, &track, kDragEnd, start), nullptr);
  EXPECT_EQ(Differing(before, Snapshot("end-after")), 0);
  // A move back to where it started ends with no rectangle and the outline taken off.
  SetCurrentView(child_);
  // The track still holds the point 40 pixels to the right from above. Start and move both use it,
  // so the distance moved is zero although the point is not the object's corner.
  TrackDragOutline(&FrameOutline, nullptr, &track, kDragStart, start);
  TrackDragOutline(&FrameOutline, nullptr, &track, kDragMove, start);
  EXPECT_EQ(TrackDragOutline(&FrameOutline, nullptr, &track, kDragEnd, start), nullptr);
  EXPECT_EQ(Differing(before, Snapshot("end-still")), 0);
}

TEST_F(DragFeedback, AHatchedHighlightAndASplitterLineDrawnTwiceLeaveThePaneAsItWas) {
  const auto before = Snapshot("hatch-before");
  SetCurrentView(child_);
  const LongRect panel{kInch / 8, kInch / 8, 2 * kInch, kInch};
  DrawPanelHighlight(&panel, kHighlightHatch);
  EXPECT_GT(Differing(before, Snapshot("hatch-drawn")), 0);
  SetCurrentView(child_);
  DrawPanelHighlight(&panel, kHighlightHatch);
  EXPECT_EQ(Differing(before, Snapshot("hatch-again")), 0);
  DrawSplitterLine(Pane(), 120);
  EXPECT_GT(Differing(before, Snapshot("splitter-drawn")), 0);
  DrawSplitterLine(Pane(), 120);
  EXPECT_EQ(Differing(before, Snapshot("splitter-again")), 0);
  EXPECT_EQ(PaintsOf(boxes_), 0);
}

TEST_F(DragFeedback, TheDropHighlightDrawsOnceAPanelAndGoesWithTheSelection) {
  const auto before = Snapshot("highlight-before");
  SetCurrentView(child_);
  ViewRecord* v = CurrentViewRecord();
  // The record line of the form: the last panel of its table.
  ASSERT_GT(v->panelCount, 0);
  // Panels are indexed from 0, while currentPanel holds the index plus one so that 0 can mean no
  // highlight. With five panels, line is 4 and currentPanel becomes 5.
  const WORD line = static_cast<WORD>(v->panelCount - 1);
  const LongRect lineRect = v->panelTable[line].rect;
  DragPanelOrigin = ViewPoint{lineRect.left, lineRect.top};
  HighlightDropPanel(line, TRUE);
  EXPECT_EQ(CurrentViewRecord()->currentPanel, line + 1);
  const auto drawn = Snapshot("highlight-drawn");
  EXPECT_GT(Differing(before, drawn), 0);
  // Cleared again so that the count below covers just the repeated call.
  for (auto* b : boxes_) b->messages.clear();
  SetCurrentView(child_);
  // Highlighting the panel that is already current must draw nothing, because a second inverting
  // pass would wipe the highlight out.
  HighlightDropPanel(line, TRUE);
  EXPECT_EQ(Differing(drawn, Snapshot("highlight-same")), 0);
  EXPECT_EQ(PaintsOf(boxes_), 0);
  // Deselecting takes the highlight off; the pane shows what it showed without the handles.
  SetCurrentView(child_);
  DeselectAllObjects();
  EXPECT_EQ(CurrentViewRecord()->currentPanel, 0);
  Snapshot("highlight-off");
  SetCurrentView(child_);
  // The first picture was taken with handles showing and deselecting removed them too, so the same
  // three objects are selected again before the two are compared.
  for (WORD i : {2, 5, 9}) ToggleObjectSelection(i, kSelectExtendShift);
  EXPECT_EQ(Differing(before, Snapshot("highlight-reselected")), 0);
}

// A plain window that counts its paints.
int g_otherPaints = 0;
// Counts every WM_PAINT and fills the window with grey and a text, so a piece of background put
// back in the wrong place can show in the pixels. BeginPaint validates the window, so one
// invalidation is not counted over and over.
LRESULT CALLBACK CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    ++g_otherPaints;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT r{};
    GetClientRect(window, &r);
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    TextOut(dc, 4, 4, "under", 5);
    EndPaint(window, &ps);
    return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

// A drag image built by hand: a black picture and two background buffers of the same size, each a
// bitmap in its own memory DC. It owns all six handles, and its destructor frees them without
// touching the screen, so Hide must come first if the image is showing.
struct MadeImage {
  DragImage image{};
  explicit MadeImage(SHORT width, SHORT height) {
    HDC screen = GetDC(nullptr);
    image.width = width;
    image.height = height;
    image.cornerSize = 4;
    image.backgroundA = CreateCompatibleDC(screen);
    image.bitmapA = CreateCompatibleBitmap(screen, width, height);
    SelectObject(image.backgroundA, image.bitmapA);
    image.backgroundB = CreateCompatibleDC(screen);
    image.bitmapB = CreateCompatibleBitmap(screen, width, height);
    SelectObject(image.backgroundB, image.bitmapB);
    image.image = CreateCompatibleDC(screen);
    image.imageBitmap = CreateCompatibleBitmap(screen, width, height);
    SelectObject(image.image, image.imageBitmap);
    const RECT all{0, 0, width, height};
    FillRect(image.image, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    image.hotSpot = POINT{-width / 2, -height / 2};
    // One hide is outstanding from the start, so a single ShowDragImage brings the count to 0 and
    // makes the image appear.
    image.hideCount = 1;
    ReleaseDC(nullptr, screen);
  }
  ~MadeImage() {
    // The DCs go first, since a bitmap cannot be deleted while it is still selected into one.
    DeleteDC(image.backgroundA);
    DeleteDC(image.backgroundB);
    DeleteDC(image.image);
    DeleteObject(image.bitmapA);
    DeleteObject(image.bitmapB);
    DeleteObject(image.imageBitmap);
  }
  // What the owner of the image does to hide it: the background under it back on the screen.
  void Hide() {
    ++image.hideCount;
    HDC screen = GetDC(nullptr);
    // The sign of direction tells which of the two buffers holds the pixels now under the image: A
    // when it is negative, B otherwise.
    HDC current = image.direction < 0 ? image.backgroundA : image.backgroundB;
    BitBlt(screen, image.lastPlace.x, image.lastPlace.y, image.width, image.height, current, 0, 0, SRCCOPY);
    ReleaseDC(nullptr, screen);
  }
};

TEST_F(DragFeedback, TheDragImageCrossesAnotherWindowWithoutARepaintAndLeavesItAsItWas) {
  WNDCLASS wc{};
  wc.lpfnWndProc = &CountingProc;
  wc.lpszClassName = "DragUnder";
  RegisterClass(&wc);
  HWND other = CreateWindow("DragUnder", "", WS_POPUP | WS_VISIBLE, 300, 200, 160, 100, nullptr, nullptr,
                            nullptr, nullptr);
  ASSERT_NE(other, nullptr);
  UpdateWindow(other);
  UserPumpUntilIdle();
  const auto folder = picturetest::PictureOutputDir("velq-design");
  const auto before = folder / "under-before.png";
  ASSERT_TRUE(UserSaveWindowPNG(other, before.string().c_str()));
  // The window's first paint was forced and pumped above; from here on any paint is one the drag
  // image caused.
  g_otherPaints = 0;
  {
    MadeImage made(24, 16);
    ShowDragImage(MAKELONG(280, 210), &made.image);
    EXPECT_EQ(made.image.hideCount, 0);
    // The window spans x 300 to 460, and the points run from 280 to 476, so the image enters on
    // the left and leaves on the right. Steps of 7 are shorter than its width of 24, so each place
    // overlaps the one before, where the background must be pieced together from the screen and
    // the old buffer.
    for (int x = 280; x <= 480; x += 7) MoveDragImage(MAKELONG(x, 210 + (x - 280) / 5), &made.image);
    UserPumpUntilIdle();
    const auto crossing = folder / "under-crossing.png";
    // This is the middle of the window (300 + 80, 200 + 50), so the picture is sure to catch the
    // image over it.
    MoveDragImage(MAKELONG(380, 250), &made.image);
    ASSERT_TRUE(UserSaveWindowPNG(other, crossing.string().c_str()));
    EXPECT_GT(Differing(before, crossing), 0);
    made.Hide();
  }
  // Paint messages arrive only through the queue, so it is emptied before the count is trusted to
  // be zero.
  UserPumpUntilIdle();
  const auto after = folder / "under-after.png";
  ASSERT_TRUE(UserSaveWindowPNG(other, after.string().c_str()));
  EXPECT_EQ(g_otherPaints, 0);
  EXPECT_EQ(Differing(before, after), 0);
  DestroyWindow(other);
}

// With two hides outstanding, one show leaves the count at 1. The image must then neither appear
// nor be drawn by a move, so the whole screen is compared.
TEST_F(DragFeedback, AnImageShownTwiceStaysHiddenAfterTheFirstShow) {
  const auto folder = picturetest::PictureOutputDir("velq-design");
  const auto before = folder / "twice-before.png";
  ASSERT_TRUE(UserSaveScreenPNG(before.string().c_str()));
  MadeImage made(24, 16);
  made.image.hideCount = 2;
  ShowDragImage(MAKELONG(100, 100), &made.image);
  EXPECT_EQ(made.image.hideCount, 1);
  MoveDragImage(MAKELONG(120, 110), &made.image);
  const auto after = folder / "twice-after.png";
  ASSERT_TRUE(UserSaveScreenPNG(after.string().c_str()));
  EXPECT_EQ(Differing(before, after), 0);
}

TEST_F(DragFeedback, TheScreenValuesAreSetAtStart) {
  // The resolutions are checked just for being positive, so the test holds on a display of any
  // density.
  InitWindowObjectGlobals();
  EXPECT_GT(ScreenPixelsPerInchX, 0);
  EXPECT_GT(ScreenPixelsPerInchY, 0);
  EXPECT_NE(ArrowCursor, nullptr);
  EXPECT_TRUE(SubclassedWindowMap().empty());
}

}  // namespace
