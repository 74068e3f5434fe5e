// A worksheet part placed on a table's form covers the form's record line: its grid's window stands
// on the line's place in the pane, where the form's own fields are placed against.
#include <gtest/gtest.h>

#include "winmgr/grids/grid.h"
#include "winmgr/views/embeddedgrid.h"
#include "winmgr/views/panels.h"
#include "winmgr/views/tests/reportwindow_testing.h"
#include "winmgr/views/viewpaint.h"
#include "winmgr/views/worksheetpartplacing.h"

namespace {

class WorksheetPartPlacing : public reporttest::ReportWindow {};

TEST_F(WorksheetPartPlacing, TheGridStandsOnTheRecordLine) {
  ASSERT_TRUE(OpenPeople(4));
  SetCurrentView(child_);
  ViewRecord* view = CurrentViewRecord();
  ASSERT_NE(view, nullptr);
  const LongRect body = GetPlacementPanelRect(PanelPlacement{kPlacementRepeatedBody, view->mainLayout});
  ASSERT_GT(body.left, 0) << "a form's record line starts inside the page's margins";
  const WORD index = PlaceWorksheetPart(nullptr, 0);
  ASSERT_NE(index, 0);
  HWND pane = GetViewPane(child_);
  RedrawWindow(pane, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  UserPumpUntilIdle();
  SetCurrentView(child_);
  const Grid* grid = GetEmbeddedLiveGrid(CurrentPageEntry(index));
  ASSERT_NE(grid, nullptr);
  ASSERT_TRUE(IsWindowVisible(grid->window));
  RECT shown{};
  GetWindowRect(grid->window, &shown);
  MapWindowPoints(nullptr, pane, reinterpret_cast<POINT*>(&shown), 2);
  const RECT line = ScaleViewRectToDc(body);
  POINT corners[2] = {{line.left, line.top}, {line.right, line.bottom}};
  LPtoDP(CurrentViewDC, corners, 2);
  EXPECT_EQ(shown.left, corners[0].x);
  EXPECT_EQ(shown.top, corners[0].y);
  EXPECT_EQ(shown.right, corners[1].x);
}

}  // namespace
