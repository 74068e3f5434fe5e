// A call made in the view's painting context reaches the object once for every record instance the
// pane shows it in, each time against that instance's origin; in text mode it is made directly.
#include <gtest/gtest.h>

#include <vector>

#include "datamgr/documents/objectmessages.h"
#include "datamgr/documents/viewobjectcalls.h"
#include "winmgr/views/panels.h"
#include "winmgr/views/tests/reportwindow_testing.h"
#include "winmgr/views/viewpaint.h"

namespace {

using reporttest::kInch;
using reporttest::TestObject;

class CallsInViewDc : public reporttest::ReportWindow {};

TEST_F(CallsInViewDc, AReportCallsTheObjectOncePerRecordInstanceWithItsOrigin) {
  ASSERT_TRUE(OpenPeople(3));
  HANDLE view = AddView(kViewReport, 10 * kInch, kInch / 2);
  ASSERT_NE(view, nullptr);
  TestObject* o = AddObject(view, kPlacementRepeatedBody, LongRect{320, 320, 3200, 3200});
  std::vector<LONG> origins;
  o->answer = [&origins](ViewObjectEntry*, WORD message, DWORD, LPARAM parameter) {
    if (message == kObjectRefresh && parameter == 77) origins.push_back(PanelOrigin.y);
    return LRESULT{0};
  };
  Show(view);
  HWND pane = GetViewPane(child_);
  MoveWindow(pane, 0, 0, 400, 600, TRUE);
  UserPumpUntilIdle();
  SetCurrentView(child_);
  ViewRecord* v = CurrentViewRecord();
  ViewObjectEntry* entry = &v->pages[0].entries[v->pages[0].count - 1];
  const ViewPoint before = PanelOrigin;
  EXPECT_EQ(CallObjectInViewDC(entry, kObjectRefresh, 0, 77), 0);
  ASSERT_EQ(origins.size(), 3U);
  EXPECT_EQ(origins[1] - origins[0], kInch / 2);
  EXPECT_EQ(origins[2] - origins[1], kInch / 2);
  EXPECT_EQ(PanelOrigin.x, before.x);
  EXPECT_EQ(PanelOrigin.y, before.y);

  // In text mode the handler is called directly, once, and its answer given.
  origins.clear();
  GetCurrentViewState()->displayFlags |= kViewNoDataInDesign;
  o->answer = [](ViewObjectEntry*, WORD, DWORD, LPARAM) { return LRESULT{5}; };
  EXPECT_EQ(CallObjectInViewDC(entry, kObjectRefresh, 0, 77), 5);
  GetCurrentViewState()->displayFlags &= static_cast<WORD>(~kViewNoDataInDesign);
}

}  // namespace
