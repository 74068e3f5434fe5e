// The object tables of a view's design pages and the view records as the windows keep them: a new
// table's room, the page the object code works on, the free message to every object, a freed view
// forgotten by the window that showed it, a document's last view kept, and columns of equal width.
#include "heap.h"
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
    EXPECT_EQ(LinkNewViewObject(&page), i);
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

namespace {

WORD ViewCount(const DocumentData* d) {
  return d->views ? d->views->count : WORD{0};
}

TEST_F(ViewRecords, ANewViewIsAFormOfOnePageOnTheFallbackPaperAddedToItsDocument) {
  DocumentData* d = Document();
  const WORD before = ViewCount(d);
  HANDLE first = CreateViewRecord(d, kViewForm, nullptr);
  HANDLE second = CreateViewRecord(d, kViewReport, nullptr);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(ViewCount(d), before + 2);
  ViewRecord* form = LockViewRecord(first);
  ViewRecord* report = LockViewRecord(second);
  EXPECT_STREQ(form->name, "Form 1");
  EXPECT_STREQ(report->name, "Form 2");
  // A form hides its margins in browse; a report shows its panel labels by default, a form does not.
  EXPECT_EQ(form->secondFlags & kViewHidesMargins, kViewHidesMargins);
  EXPECT_EQ(report->secondFlags & kViewHidesMargins, 0);
  EXPECT_EQ(form->kindFlags & kViewPanelLabels, 0);
  EXPECT_EQ(report->kindFlags & kViewPanelLabels, kViewPanelLabels);
  EXPECT_EQ(form->openFlag, 1);
  EXPECT_EQ(form->document, d);
  EXPECT_EQ(form->pageCount, 1);
  EXPECT_EQ(form->currentPage, 1);
  EXPECT_EQ(form->pages[0].capacity, 9);
  EXPECT_EQ(form->pages[0].count, 0);
  EXPECT_STREQ(form->menuBarName, "Default Menu");
  const LongRect page = kFallbackPageRect;
  EXPECT_EQ(form->pageRect.left, page.left);
  EXPECT_EQ(form->pageRect.right, page.right);
  EXPECT_EQ(form->pageRect.bottom, page.bottom);
  EXPECT_EQ(form->pagePitch.cx, page.right - page.left);
  EXPECT_EQ(form->pagePitch.cy, page.bottom - page.top);
  // The page headers start with no height at the body's top, the footers at its bottom.
  EXPECT_EQ(form->pageAreas[0].top, form->bodyRect.top);
  EXPECT_EQ(form->pageAreas[0].bottom, form->bodyRect.top);
  EXPECT_EQ(form->pageAreas[1].top, form->bodyRect.bottom);
  EXPECT_EQ(form->columnStarts[1], form->bodyRect.right);
  ASSERT_NE(form->mainLayout, nullptr);
  EXPECT_EQ(form->mainLayout->rect.right, form->bodyRect.right);
  EXPECT_GT(form->panelCount, 0);
  // The name has room for 79 characters and its end.
  const std::string long79(79, 'n');
  lstrcpyn(form->name, (long79 + "x").c_str(), sizeof form->name);
  EXPECT_EQ(std::string(form->name), long79);
  UnlockViewRecord(first);
  UnlockViewRecord(second);
}

TEST_F(ViewRecords, AContinuousLabelSheetGivesThePageOneLabelWiderThanItsColumns) {
  // Three across, labels 2 inches wide with gaps of a quarter inch and a left margin of 0.2 inch.
  LabelSpecification labels{nullptr, LabelSheet{3, 10, 1, 4, 200, 100, 20, 50, 25, 25}};
  HANDLE handle = CreateViewRecord(Document(), kViewMailingLabels, &labels, NewViewPlace::kNotAdded);
  ASSERT_NE(handle, nullptr);
  ViewRecord* v = LockViewRecord(handle);
  const LONG inch = 23040;
  EXPECT_EQ(v->pageRect.left, inch / 5 + 3200);
  EXPECT_EQ(v->pageRect.right, v->pageRect.left + 4 * (2 * inch + inch / 4));
  EXPECT_EQ(v->pageRect.top, inch / 2);
  EXPECT_EQ(v->pageRect.bottom, v->pageRect.top + 10 * (inch + inch / 4));
  EXPECT_EQ(v->kindFlags & kViewCustomLabelPage, kViewCustomLabelPage);
  UnlockViewRecord(handle);
  FreeViewRecord(handle);
}

TEST_F(ViewRecords, AViewThatCannotBeMadeLeavesNothingBehind) {
  DocumentData* d = Document();
  const WORD before = ViewCount(d);
  MemDebugFailureGuard guard;
  HANDLE made = nullptr;
  for (long n = 0; n < 64 && !made; ++n) {
    MemDebugFailAfter(n);
    made = CreateViewRecord(d, kViewForm, nullptr);
    MemDebugFailAfter(-1);
    if (!made) {
      EXPECT_EQ(ViewCount(d), before) << n;
    }
  }
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(ViewCount(d), before + 1);
}

}  // namespace
