// The pane the view windows give the objects to mark: the current view's pane in its twips, for the
// objects of the view it shows only.
#include <gtest/gtest.h>

#include "winmgr/objects/drawsurface.h"
#include "winmgr/objects/viewpanetarget.h"
#include "winmgr/views/tests/viewwindow_testing.h"

namespace {

using viewtest::SampleWindow;

TEST_F(SampleWindow, AnObjectOfTheShownViewMarksItsRectangleInThePane) {
  // The other view's box outlives the document, which sends it the free message as it goes.
  static std::vector<viewtest::TestBox> otherBoxes{{1, {}}};
  HANDLE other = viewtest::AddTestView(Document(), "Other boxes", &otherBoxes);
  ShowTestView(2);
  SetCurrentView(child_);
  HWND pane = GetViewPane(child_);
  const ViewPaneTarget target = CurrentViewPaneTarget();
  EXPECT_EQ(target.window, pane);
  EXPECT_EQ(target.dc, CurrentViewDC);
  ASSERT_NE(target.view, nullptr);
  EXPECT_EQ(target.view, CurrentViewRecord());

  UserPumpUntilIdle();
  InvalidateSurface surface(&target.view->pages[0].entries[1]);
  // Ten by twenty pixels of the pane, given in the view DC's twips.
  const int pixel = TwipsPerPixel;
  surface.Invalidate(RECT{pixel, 2 * pixel, 11 * pixel, 22 * pixel});
  RECT marked{};
  ASSERT_TRUE(GetUpdateRect(pane, &marked, FALSE));
  POINT corners[2] = {{pixel, 2 * pixel}, {11 * pixel, 22 * pixel}};
  LPtoDP(CurrentViewDC, corners, 2);
  EXPECT_EQ(marked.left, corners[0].x);
  EXPECT_EQ(marked.top, corners[0].y);
  EXPECT_EQ(marked.right, corners[1].x);
  EXPECT_EQ(marked.bottom, corners[1].y);
  EXPECT_EQ(marked.right - marked.left, 10);

  // An object of a view the pane does not show marks nothing.
  UserPumpUntilIdle();
  ViewRecord* otherView = LockViewRecord(other);
  ASSERT_NE(otherView, nullptr);
  InvalidateSurface stranger(&otherView->pages[0].entries[0]);
  stranger.Invalidate(RECT{pixel, 2 * pixel, 11 * pixel, 22 * pixel});
  UnlockViewRecord(other);
  EXPECT_FALSE(GetUpdateRect(pane, &marked, FALSE));
}

}  // namespace
