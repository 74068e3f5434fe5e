// A view widened page by page across: each widening moves the page areas' and the main layout's right
// edges by the body's width and adds a sheet, and the count comes back when the document is saved and
// opened again.
#include <gtest/gtest.h>

#include <vector>

#include "winmgr/views/pagesacross.h"
#include "winmgr/views/tests/viewwindow_testing.h"
#include "winmgr/views/viewclose.h"

namespace {

using namespace viewtest;

class PagesAcross : public SampleWindow {};

std::vector<LONG> RightEdges(const ViewRecord* v) {
  std::vector<LONG> edges;
  for (const LongRect& area : v->pageAreas) edges.push_back(area.right);
  edges.push_back(v->mainLayout ? v->mainLayout->rect.right : 0);
  return edges;
}

TEST_F(PagesAcross, TwoWideningsMakeThreeSheetsThatTheSavedDocumentKeeps) {
  SetCurrentView(child_);
  HANDLE view = CurrentViewHandle;
  ASSERT_NE(view, nullptr);
  ViewRecord* v = CurrentViewRecord();
  ASSERT_EQ(v->extraPagesAcross, 0) << "the sample's form is one sheet wide";
  const LongRect body = v->bodyRect;
  const LONG width = body.right - body.left;
  ASSERT_GT(width, 0);
  std::vector<LONG> expected = RightEdges(v);
  for (LONG& edge : expected) edge += 2 * width;
  EXPECT_EQ(AddPageAcross(view), 1);
  EXPECT_EQ(AddPageAcross(view), 2);
  v = CurrentViewRecord();
  EXPECT_EQ(RightEdges(v), expected);
  EXPECT_EQ(v->bodyRect.right, body.right) << "the body keeps its sheet";
  const char* name = v->name;
  const std::string viewName = name;
  Document()->modified = 1;
  ASSERT_NE(SaveDocument(child_), 0);
  ASSERT_TRUE(ReopenSample());
  v = CurrentViewRecord();
  ASSERT_EQ(viewName, v->name);
  EXPECT_EQ(v->extraPagesAcross, 2) << "three sheets across after opening";
  EXPECT_EQ(RightEdges(v), expected);
}

// The count a read view takes from its rectangles, damaged ones among them.
TEST(PagesAcrossRead, TheCountComesFromThePageAreasAndDamagedRectanglesGiveOneSheet) {
  const struct {
    LONG bodyLeft, bodyRight, areaRight;
    WORD extra;
  } cases[] = {
      {0, 1000, 1000, 0},
      {0, 1000, 3000, 2},
      {0, 1000, 500, 0},
      {0, 0, 5000, 0},
      {0, 1000, 99000, 98},
      {0, 10, 2000000, 0},
      {-2000000000, 2000000000, -2000000000, 0},
      {2000000000, -2000000000, 2000000000, 0},
      {-2147483647, 2147483647, 2147483647, 0},
  };
  for (const auto& c : cases) {
    ViewRecord v{};
    v.bodyRect = LongRect{c.bodyLeft, 0, c.bodyRight, 100};
    v.pageAreas[0] = LongRect{c.bodyLeft, 0, c.areaRight, 10};
    EXPECT_EQ(ExtraPagesAcrossOf(v), c.extra) << c.bodyLeft << " " << c.bodyRight << " " << c.areaRight;
  }
}

}  // namespace
