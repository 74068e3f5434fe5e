// The Sort dialog's two pages, each in a host window made for the test: the default-sort page of
// Preferences keeps one sort per table across table switches and stores the table shown only when
// its host accepts; the macro editor's Sort step page stores "ask" or "sort now" with its keys,
// answering 1, 0 or -1, and opens its summary controls together with its host.
#include "resource/finds/tests/sortdialog_fixture.h"
#include "resource/macros/sortsteppage.h"

using namespace sorttest;

namespace {

class SortPages : public SortDialogTest {
 protected:
  void SetUp() override {
    SortDialogTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(host_.CreateEx(0, AfxDefaultWndClass(), "Host", WS_OVERLAPPED | WS_VISIBLE, 20, 20, 520, 300,
                               nullptr, nullptr));
    UserPumpUntilIdle();
  }
  void TearDown() override {
    page_.reset();
    dialog_ = nullptr;
    if (host_.m_hWnd) host_.DestroyWindow();
    SortDialogTest::TearDown();
  }
  // The host accepting: the page builds the list of the table it shows.
  void Accept() {
    SendMessage(dialog_, WM_COMMAND, IDOK, 0);
    UserPumpUntilIdle();
  }
  std::vector<DWORD> Fields(const ExprList* list) {
    std::vector<DWORD> out;
    for (const Key& k : KeysOf(list)) out.push_back(k.field | (k.ascending ? 0 : kDescendingBit));
    return out;
  }
  void OpenStepPage() {
    page_ = std::make_unique<RSortStepPage>();
    ASSERT_TRUE(page_->CreatePage(&host_));
    dialog_ = page_->m_hWnd;
    UserPumpUntilIdle();
  }
  int Save(MacroStep* step) {
    const int answer = page_->SavePageToStep(step, page_.get());
    UserPumpUntilIdle();
    return answer;
  }

  liststest::LogParent host_;
  std::unique_ptr<RSortStepPage> page_;
};

TEST_F(SortPages, TheDefaultSortPageKeepsOneSortPerTableAndStoresOnlyWhenAccepted) {
  lists_[kItems - 1] = Keys({{MakeFieldId(kItems, 2), false}});
  SortDialogRequest request = Request(kSortDefaultSorts, 3);
  ASSERT_NE(Open(&request, IDD_SORT_DEFAULTS, host_.m_hWnd), nullptr);
  EXPECT_EQ(request.table, 1);
  EXPECT_FALSE(IsWindowVisible(Control(IDC_SORT_SUMMARIES)));
  EXPECT_FALSE(Enabled(IDC_SORT_SUMMARY_FIELDS));

  AddField(MakeFieldId(kCustomer, kCustomerName), false);
  PickTable(kOrders);
  EXPECT_EQ(request.table, kOrders);
  EXPECT_EQ(Fields(lists_[kCustomer - 1]),
            std::vector<DWORD>{MakeFieldId(kCustomer, kCustomerName) | kDescendingBit});
  EXPECT_TRUE(Items(IDC_SORT_KEYS).empty());
  AddField(Orders(kCity));
  PickTable(kItems);
  EXPECT_EQ(Fields(lists_[kOrders - 1]), std::vector<DWORD>{Orders(kCity)});
  EXPECT_EQ(Items(IDC_SORT_KEYS), std::vector<DWORD>{MakeFieldId(kItems, 2) | kDescendingBit});

  // Back on CUSTOMER its key is shown again; taking it out changes nothing until the host accepts.
  PickTable(kCustomer);
  ASSERT_EQ(Items(IDC_SORT_KEYS), std::vector<DWORD>{MakeFieldId(kCustomer, kCustomerName) | kDescendingBit});
  Pick(IDC_SORT_KEYS, MakeFieldId(kCustomer, kCustomerName) | kDescendingBit);
  Click(IDC_SORT_REMOVE);
  EXPECT_NE(lists_[kCustomer - 1], nullptr);
  Accept();
  EXPECT_EQ(lists_[kCustomer - 1], nullptr) << "an empty list frees the element";
  EXPECT_TRUE(IsWindowVisible(dialog_)) << "the page stays";
  EXPECT_EQ(Fields(lists_[kOrders - 1]), std::vector<DWORD>{Orders(kCity)});
  EXPECT_EQ(Fields(lists_[kItems - 1]), std::vector<DWORD>{MakeFieldId(kItems, 2) | kDescendingBit});
}

TEST_F(SortPages, TheSortStepPageStoresAskOrSortNowWithItsKeys) {
  OpenStepPage();
  MacroStep step;
  page_->LoadStepIntoPage(&step, page_.get());
  EXPECT_TRUE(Checked(IDC_SORT_STEP_ASK));
  EXPECT_EQ(Save(&step), 0) << "nothing changed";

  // Sort now without keys is refused and nothing is stored.
  CheckRadioButton(dialog_, IDC_SORT_STEP_ASK, IDC_SORT_STEP_NOW, IDC_SORT_STEP_NOW);
  EXPECT_EQ(Save(&step), -1);
  EXPECT_EQ(step.flags & kSortStepNow, 0);
  EXPECT_EQ(step.sortList, nullptr);

  // Editing the keys chooses sort now.
  CheckRadioButton(dialog_, IDC_SORT_STEP_ASK, IDC_SORT_STEP_NOW, IDC_SORT_STEP_ASK);
  AddField(Orders(kCity), false);
  EXPECT_TRUE(Checked(IDC_SORT_STEP_NOW));
  EXPECT_EQ(Save(&step), 1);
  EXPECT_EQ(step.flags & kSortStepNow, kSortStepNow);
  EXPECT_EQ(Fields(step.sortList.get()), std::vector<DWORD>{Orders(kCity) | kDescendingBit});
  EXPECT_EQ(Save(&step), 0) << "stored again unchanged";

  // A step loaded shows its keys; ask keeps the list and changes the step.
  MacroStep loaded;
  loaded.flags = kSortStepNow;
  loaded.sortList.reset(Keys({{Orders(kAmount), true}}));
  page_->LoadStepIntoPage(&loaded, page_.get());
  EXPECT_EQ(Items(IDC_SORT_KEYS), std::vector<DWORD>{Orders(kAmount)});
  CheckRadioButton(dialog_, IDC_SORT_STEP_ASK, IDC_SORT_STEP_NOW, IDC_SORT_STEP_ASK);
  EXPECT_EQ(Save(&loaded), 1);
  EXPECT_EQ(loaded.flags & kSortStepNow, 0);
  EXPECT_EQ(Fields(loaded.sortList.get()), std::vector<DWORD>{Orders(kAmount)});
  // A step that does not sort now starts the page without keys.
  page_->LoadStepIntoPage(&loaded, page_.get());
  EXPECT_TRUE(Items(IDC_SORT_KEYS).empty());
}

TEST_F(SortPages, SummariesOpenTheStepPageWithItsHostAndCloseThemBack) {
  // The macro editor's page area is as tall as the page; the page remembers it when it is made.
  OpenStepPage();
  const RECT made = Rect(host_.m_hWnd);
  SetWindowPos(host_.m_hWnd, nullptr, 0, 0, made.right - made.left,
               static_cast<int>(Rect(dialog_).bottom - made.top), SWP_NOMOVE | SWP_NOZORDER);
  page_.reset();
  OpenStepPage();
  auto height = [](HWND window) { return Rect(window).bottom - Rect(window).top; };
  HWND group = Control(IDC_SORT_STEP_GROUP);
  const LONG hostHeight = height(host_.m_hWnd);
  const LONG pageHeight = height(dialog_);
  const LONG groupHeight = height(group);

  Click(IDC_SORT_SUMMARIES);
  const LONG list = Rect(Control(IDC_SORT_SUMMARY_FIELDS)).bottom;
  EXPECT_EQ(Rect(host_.m_hWnd).bottom, list + 13);
  EXPECT_EQ(Rect(dialog_).bottom, list + 10);
  EXPECT_EQ(Rect(group).bottom, list + 7);
  Click(IDC_SORT_SUMMARIES);
  EXPECT_EQ(height(host_.m_hWnd), hostHeight);
  EXPECT_EQ(height(dialog_), pageHeight);
  EXPECT_EQ(height(group), groupHeight);
}

}  // namespace
