// The object tables of a view's design pages and the view records as the windows keep them: a new
// table's room, the page the object code works on, the free message to every object, a freed view
// forgotten by the window that showed it, a document's last view kept, and columns of equal width.
#include "winmgr/views/tests/viewwindow_testing.h"
#include "winmgr/views/viewrecords.h"
#include "winmgr/views/viewunits.h"

namespace {

using namespace viewtest;

TEST(ObjectTable, ANewTableOfTheDefaultCapacityHoldsNineObjects) {
  ViewObjectTable page{};
  ASSERT_EQ(AllocObjectTable(&page, 0), 1);
  EXPECT_EQ(page.capacity, 9);
  EXPECT_EQ(page.count, 0);
  EXPECT_EQ(page.drawHead, 0);
  EXPECT_EQ(page.tabHead, 0);
  for (WORD i = 1; i <= 9; ++i) {
    EXPECT_EQ(AddViewObject(&page), i);
    // Each new object is the front-most, outside the tab order.
    EXPECT_EQ(page.drawHead, i);
    EXPECT_EQ(page.entries[i - 1].previousTab, -1);
  }
  EXPECT_EQ(page.capacity, 9);
  FreeObjectTable(&page);
  EXPECT_EQ(page.entries, nullptr);
  EXPECT_EQ(page.count, 0);
}

class ViewRecords : public SampleWindow {};

TEST_F(ViewRecords, EveryObjectIsFreedOnceFromTheFrontAndTheTableLeftEmpty) {
  ShowTestView(3);
  ViewObjectTable& page = CurrentViewRecordOf()->pages[0];
  FreeObjectTable(&page);
  for (const TestBox& box : boxes_) EXPECT_EQ(box.messages, std::vector<WORD>{kObjectDestroy});
  EXPECT_EQ(page.drawHead, 0);
  EXPECT_EQ(page.count, 0);
}

TEST_F(ViewRecords, APageIsMadeWhenFirstWorkedOnAndOnlyPagesTheViewHasAreTaken) {
  ShowTestView(2);
  ViewRecord* view = CurrentViewRecordOf();
  // A second page with no table yet.
  ViewObjectTable* pages = new ViewObjectTable[2]();
  pages[0] = view->pages[0];
  view->pages = pages;
  view->inViewBlock &= static_cast<WORD>(~kViewPagesInBlock);
  view->pageCount = 2;
  EXPECT_EQ(SelectViewObjectList(view, 2), 1);
  EXPECT_EQ(view->currentPage, 2);
  EXPECT_EQ(view->pages[1].capacity, 9);
  EXPECT_EQ(view->pages[0].count, 2);
  EXPECT_EQ(SelectViewObjectList(view, 3), 0);
  EXPECT_EQ(SelectViewObjectList(view, 0), 0);
  EXPECT_EQ(view->currentPage, 2);
  // The design page of the state is selected as its view becomes current.
  State()->designPage = 1;
  SetCurrentView(nullptr);
  SetCurrentView(child_);
  EXPECT_EQ(view->currentPage, 1);
}

TEST_F(ViewRecords, AFreedViewIsForgottenByTheWindowThatShowedIt) {
  HANDLE view = ShowTestView(1);
  std::vector<TestBox> none;
  AddTestView(Document(), "Kept", &none);
  SetCurrentView(child_);
  ASSERT_EQ(CurrentViewHandle, view);
  ASSERT_TRUE(ViewWindowHasView(child_));
  ASSERT_NE(RemoveViewFromDocument(Document(), view), nullptr);
  FreeViewRecord(view);
  EXPECT_FALSE(ViewWindowHasView(child_));
  EXPECT_EQ(State()->view, nullptr);
  EXPECT_EQ(CurrentViewHandle, nullptr);
  EXPECT_EQ(CurrentViewRecord(), nullptr);
}

TEST_F(ViewRecords, ADocumentsLastViewIsKept) {
  DocumentData* d = Document();
  std::vector<TestBox> none;
  // Views are added until the document has two; then one may go, the other not.
  while (d->views->count < 2) AddTestView(d, "Extra", &none);
  HANDLE first = reinterpret_cast<HANDLE>(d->views->head->value);
  HANDLE second = reinterpret_cast<HANDLE>(d->views->head->next->value);
  EXPECT_EQ(RemoveViewFromDocument(d, first), second);
  EXPECT_EQ(d->views->count, 1);
  EXPECT_EQ(RemoveViewFromDocument(d, second), nullptr);
  EXPECT_EQ(d->views->count, 1);
  FreeViewRecord(first);
}

TEST_F(ViewRecords, ColumnsDivideTheContentAreaEvenly) {
  ShowTestView(0);
  ViewRecord* view = CurrentViewRecordOf();
  view->bodyRect = LongRect{1000, 2000, 10000, 20000};
  view->pageRect = LongRect{0, 0, 11000, 22000};
  State()->modeWord = kViewModeDesign;
  const LongRect content = GetViewRecordContentRect(view, 1);
  EXPECT_EQ(SetViewColumns(view, 2), 2);
  EXPECT_EQ(view->columnCount, 2);
  const LONG width = (content.right - content.left) / 3;
  for (int i = 0; i <= 2; ++i) EXPECT_EQ(view->columnStarts[i], content.left + i * width) << i;
  EXPECT_EQ(SetViewColumns(view, 10), 0);
  EXPECT_EQ(view->columnCount, 2);
}

}  // namespace
