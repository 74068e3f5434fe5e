// The step assistant over a test assistant: Next and Back skipping steps out of sequence, the tab
// mode from its setting and Shift, Back's visibility from Ctrl, the "Step %d: ..." tabs, jumps by
// kind, Done's exchange (an invalid layout page keeps the dialog) and the default table of a kind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "heap.h"
#include "kernel.h"
#include "platform/classlib/tests/dialog_template.h"
#include "resource/framework/docaccess.h"
#include "resource/framework/tabbeddialog.h"
#include "resource/framework/tests/lists_fixture.h"
#include "user.h"
#include "user/testing.h"
#include "utils/message.h"
#include "utils/settings.h"

namespace {

using velqtest::kButton;
using velqtest::TemplateBuilder;
constexpr WORD kListBoxClass = 0x83;
constexpr WORD kStaticClass = 0x82;
constexpr WORD kEditClass = 0x81;

HGLOBAL AssistantTemplate(bool withName) {
  TemplateBuilder b(WS_POPUP | WS_CAPTION | WS_VISIBLE, 240, 160, "Test Assistant");
  b.Add(BS_DEFPUSHBUTTON | WS_TABSTOP, 10, 140, 40, 14, 1, kButton, "Done")
      .Add(BS_PUSHBUTTON | WS_TABSTOP, 55, 140, 40, 14, 2, kButton, "Cancel")
      .Add(BS_PUSHBUTTON | WS_TABSTOP, 100, 140, 40, 14, 119, kButton, "<< Back")
      .Add(BS_PUSHBUTTON | WS_TABSTOP, 145, 140, 40, 14, 118, kButton, "Next >>")
      .Add(LBS_NOTIFY, 5, 5, 230, 14, 122, kListBoxClass, "")
      .Add(0, 150, 25, 80, 80, 200, kStaticClass, "");
  if (withName) b.Add(WS_BORDER, 150, 110, 80, 12, 114, kEditClass, "");
  return b.Handle();
}

HGLOBAL PageTemplate() {
  return TemplateBuilder(WS_CHILD | DS_CONTROL, 140, 100, "")
      .Add(LBS_NOTIFY, 5, 5, 120, 60, 202, kListBoxClass, "")
      .Handle();
}

class TestPage : public RStepPage {
 public:
  TestPage(WORD kind, HGLOBAL tmpl, bool inSequence = true) : RStepPage(kind, 0), m_tmpl(tmpl) {
    m_inSequence = inSequence ? 1 : 0;
  }
  BOOL CreatePage(CWnd* pParent) override { return CreateIndirect(m_tmpl, pParent); }
  BOOL IsStepComplete() const override { return complete; }
  int ExchangeLayout(BOOL save) override {
    exchanges.push_back(save);
    return layoutAnswer;
  }
  bool complete = true;
  int layoutAnswer = 0;
  std::vector<BOOL> exchanges;

 private:
  HGLOBAL m_tmpl;
};

class TestAssistant : public RTabbedDialog {
 public:
  TestAssistant(HGLOBAL tmpl, HGLOBAL page, const std::vector<std::pair<WORD, bool>>& steps)
      : RTabbedDialog(7, 0, nullptr) {
    m_lpszTemplateName = nullptr;
    m_hDialogTemplate = tmpl;
    for (const auto& [kind, inSequence] : steps) m_pages.Add(new TestPage(kind, page, inSequence));
  }
  TestPage* Page(int i) { return static_cast<TestPage*>(m_pages.GetAt(i)); }
};

class TabbedTest : public liststest::ListsTest {
 protected:
  void SetUp() override {
    ListsTest::SetUp();
    host_ = AssistantTemplate(false);
    hostNamed_ = AssistantTemplate(true);
    page_ = PageTemplate();
    WriteIniInt(IDS_KEY_ASSISTANT_TAB_MODE, 0);
  }
  void TearDown() override {
    for (HGLOBAL h : {host_, hostNamed_, page_}) GlobalFree(h);
    WriteIniInt(IDS_KEY_ASSISTANT_TAB_MODE, 0);
    ListsTest::TearDown();
  }
  // Opens the assistant modeless (its initialisation runs as for DoModal).
  std::unique_ptr<TestAssistant> Open(const std::vector<std::pair<WORD, bool>>& steps, bool named = false) {
    auto dialog = std::make_unique<TestAssistant>(named ? hostNamed_ : host_, page_, steps);
    EXPECT_TRUE(dialog->CreateIndirect(named ? hostNamed_ : host_, &parent));
    UserPumpUntilIdle();
    return dialog;
  }
  static std::vector<std::string> Tabs(TestAssistant& d) {
    std::vector<std::string> out;
    HWND tabs = GetDlgItem(d.m_hWnd, RTabbedDialog::kTabBox);
    const int n = static_cast<int>(SendMessage(tabs, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char text[80] = "";
      SendMessage(tabs, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      out.push_back(text);
    }
    return out;
  }
  static void Click(TestAssistant& d, int id) {
    SendMessage(d.m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                reinterpret_cast<LPARAM>(GetDlgItem(d.m_hWnd, id)));
  }
  static BOOL Enabled(TestAssistant& d, int id) { return IsWindowEnabled(GetDlgItem(d.m_hWnd, id)); }
  // The key as the last message retrieved left it.
  static void HoldKey(UINT vk, bool down) {
    BYTE state[256];
    GetKeyboardState(state);
    state[vk] = down ? 0x80 : 0;
    SetKeyboardState(state);
  }

  HGLOBAL host_ = nullptr;
  HGLOBAL hostNamed_ = nullptr;
  HGLOBAL page_ = nullptr;
};

const std::vector<std::pair<WORD, bool>> kSteps = {{1, true}, {2, true}, {3, false}, {7, true}, {29, true}};

TEST_F(TabbedTest, NextAndBackSkipStepsOutOfSequence) {
  // Tabs added as steps are reached.
  WriteIniInt(IDS_KEY_ASSISTANT_TAB_MODE, 1);
  auto d = Open(kSteps);
  ASSERT_NE(d->m_hWnd, nullptr);
  EXPECT_EQ(d->m_currentStep, 0);
  EXPECT_FALSE(Enabled(*d, RTabbedDialog::kBack));
  EXPECT_TRUE(Enabled(*d, RTabbedDialog::kNext));
  struct Move {
    int button;
    int step;
  };
  const Move walk[] = {{118, 1}, {118, 3}, {118, 4}, {118, 4}, {119, 3}, {119, 1}, {119, 0}, {119, 0}};
  for (const Move& m : walk) {
    Click(*d, m.button);
    EXPECT_EQ(d->m_currentStep, m.step) << m.button;
    for (int i = 0; i < 5; ++i) {
      HWND page = d->Page(i)->m_hWnd;
      EXPECT_EQ(page != nullptr && IsWindowVisible(page), i == m.step) << i;
    }
    EXPECT_EQ(Enabled(*d, RTabbedDialog::kNext), m.step != 4);
    EXPECT_EQ(Enabled(*d, RTabbedDialog::kBack), m.step != 0);
  }
  // The step out of sequence was never made.
  EXPECT_EQ(d->Page(2)->m_hWnd, nullptr);
  // Progressive tabs: one per step first reached, none removed going back.
  EXPECT_EQ(Tabs(*d),
            (std::vector<std::string>{"Step 1: Fields", "Step 2: Title", "Step 4: Rows", "Step 5: Layout"}));
  EXPECT_EQ(d->m_tabProgress, 4);
  d->DestroyWindow();
}

TEST_F(TabbedTest, TabModeFromTheSettingAndShiftBackFromCtrl) {
  struct Case {
    int setting;
    bool shift;
    bool ctrl;
    int progress;
    int tabs;
    bool backShown;
  };
  const Case cases[] = {
      {0, false, false, -1, 5, true}, {0, true, false, 0, 1, true},   {1, false, false, 0, 1, false},
      {1, true, false, -1, 5, false}, {0, false, true, -1, 5, false}, {1, false, true, 0, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.setting << c.shift << c.ctrl);
    WriteIniInt(IDS_KEY_ASSISTANT_TAB_MODE, static_cast<SHORT>(c.setting));
    if (c.shift) HoldKey(VK_SHIFT, true);
    if (c.ctrl) HoldKey(VK_CONTROL, true);
    auto d = Open(kSteps);
    if (c.shift) HoldKey(VK_SHIFT, false);
    if (c.ctrl) HoldKey(VK_CONTROL, false);
    EXPECT_EQ(d->m_tabProgress, c.progress == -1 ? -1 : 0);
    const std::vector<std::string> tabs = Tabs(*d);
    EXPECT_EQ(static_cast<int>(tabs.size()), c.tabs);
    EXPECT_EQ(IsWindowVisible(GetDlgItem(d->m_hWnd, RTabbedDialog::kBack)) != FALSE, c.backShown);
    if (tabs.size() == 5) {
      EXPECT_EQ(tabs[2], "Step 3: Panel");
    }
    d->DestroyWindow();
  }
}

TEST_F(TabbedTest, JumpsByKindAndByTab) {
  auto d = Open(kSteps);
  // Kind 28 finds the page of kind 1.
  Click(*d, 118);
  SendMessage(d->m_hWnd, WM_COMMAND, MAKEWPARAM(RTabbedDialog::kSampleFrame, 28), 0);
  EXPECT_EQ(d->m_currentStep, 0);
  SendMessage(d->m_hWnd, WM_COMMAND, MAKEWPARAM(RTabbedDialog::kSampleFrame, 29), 0);
  EXPECT_EQ(d->m_currentStep, 4);
  // All tabs exist: picking the fourth shows step 3.
  HWND tabs = GetDlgItem(d->m_hWnd, RTabbedDialog::kTabBox);
  SendMessage(tabs, LB_SETCURSEL, 3, 0);
  SendMessage(d->m_hWnd, WM_COMMAND, MAKEWPARAM(RTabbedDialog::kTabBox, LBN_SELCHANGE),
              reinterpret_cast<LPARAM>(tabs));
  EXPECT_EQ(d->m_currentStep, 3);
  EXPECT_EQ(SendMessage(tabs, LB_GETCURSEL, 0, 0), 3);
  EXPECT_FALSE(d->ShowStep(9));
  EXPECT_EQ(d->m_currentStep, 3);
  d->DestroyWindow();
}

TEST_F(TabbedTest, DoneWaitsForCompleteStepsAndAName) {
  auto d = Open(kSteps, true);
  EXPECT_FALSE(Enabled(*d, 1));  // no name yet
  SetDlgItemText(d->m_hWnd, RTabbedDialog::kNameEdit, "Orders");
  SendMessage(d->m_hWnd, WM_COMMAND, MAKEWPARAM(RTabbedDialog::kNameEdit, EN_CHANGE),
              reinterpret_cast<LPARAM>(GetDlgItem(d->m_hWnd, RTabbedDialog::kNameEdit)));
  EXPECT_TRUE(Enabled(*d, 1));
  d->Page(3)->complete = false;
  Click(*d, 118);
  EXPECT_FALSE(Enabled(*d, 1));
  // An incomplete step out of sequence does not hold Done back.
  d->Page(3)->complete = true;
  d->Page(2)->complete = false;
  Click(*d, 119);
  EXPECT_TRUE(Enabled(*d, 1));
  d->DestroyWindow();
}

TEST_F(TabbedTest, AnInvalidLayoutPageKeepsTheDialog) {
  auto d = Open(kSteps);
  d->m_model = new RAssistantModel;
  d->m_model->entries = {{1, 10}, {29, 0}, {40, 5}, {0, 0}, {2, 0}};
  d->Page(4)->layoutAnswer = -1;
  Click(*d, 1);
  EXPECT_EQ(d->m_endFlag, 0);
  EXPECT_TRUE(IsWindow(d->m_hWnd));
  EXPECT_TRUE(IsWindowEnabled(d->m_hWnd));
  EXPECT_EQ(d->Page(4)->exchanges, std::vector<BOOL>{TRUE});
  d->m_model->parts.clear();
  d->Page(4)->layoutAnswer = 0;
  Click(*d, 1);
  EXPECT_EQ(d->m_endFlag, 1);
  EXPECT_EQ(d->m_result, IDOK);
  // Entry 1 built by its page, entry 40 a generic part; the walk ended at kind 0.
  ASSERT_EQ(d->m_model->parts.size(), 2u);
  EXPECT_EQ(d->m_model->parts[0]->m_kind, 1);
  EXPECT_EQ(d->m_model->parts[0]->m_data, 10u);
  EXPECT_EQ(d->m_model->parts[1]->m_kind, 40);
  d->DestroyWindow();
}

// A part that cannot be allocated is reported and left out; the exchange goes on and Done ends the
// dialog.
TEST_F(TabbedTest, APartWithoutMemoryIsReportedAndLeftOut) {
  auto d = Open(kSteps);
  d->m_model = new RAssistantModel;
  d->m_model->entries = {{40, 1}, {41, 2}, {0, 0}};
  ResetMemoryMessageCount();
  {
    MemDebugFailureGuard guard;
    MemDebugFailAfter(0);
    EXPECT_TRUE(d->UpdateData(TRUE));
  }
  EXPECT_TRUE(d->m_model->parts.empty());
  EXPECT_GE(GetMemoryMessageCount(), 1);
  ResetMemoryMessageCount();
  // With memory both parts are made, in entry order.
  EXPECT_TRUE(d->UpdateData(TRUE));
  ASSERT_EQ(d->m_model->parts.size(), 2u);
  EXPECT_EQ(d->m_model->parts[1]->m_kind, 41);
  d->DestroyWindow();
}

class TablesAccess : public DocumentAccess {
 public:
  int TableCount(DocumentData*) override { return tables; }
  LPCSTR TableName(DocumentData*, WORD) override { return nullptr; }
  WORD RepeatNumber(DocumentData*, WORD) override { return 0; }
  int BuildFieldNameList(HWND, DocumentData*, WORD, WORD) override { return 0; }
  int FieldCount(DocumentData*, WORD) override { return 0; }
  const FieldNameEntry* Field(DocumentData*, WORD, int) override { return nullptr; }
  BOOL CanSortOnField(DWORD) override { return FALSE; }
  BOOL FindNextPanelWithField(DWORD) override { return FALSE; }
  const MacroListSource* DialogMacros(HWND) override { return nullptr; }
  int tables = 3;
};

TEST_F(TabbedTest, DefaultTableOfAKind) {
  TablesAccess access;
  DocumentAccess* previous = SetDocumentAccess(&access);
  auto d = Open({{1, true}, {3, true}, {5, true}});
  for (int i = 0; i < 3; ++i) d->ShowStep(i);
  auto fields = [&](int page, const std::vector<DWORD>& ids) {
    HWND list = GetDlgItem(d->Page(page)->m_hWnd, RStepPage::kFieldList);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    for (DWORD id : ids) {
      const LRESULT at = SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("f"));
      SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(id));
    }
  };
  EXPECT_EQ(d->DefaultTableForKind(1), 1);
  EXPECT_EQ(d->DefaultTableForKind(28), 1);
  EXPECT_EQ(d->DefaultTableForKind(5), 0);
  EXPECT_EQ(d->DefaultTableForKind(9), 1);  // no page of that kind
  // A panel with no field of its own moves past the main part's table.
  EXPECT_EQ(d->DefaultTableForKind(3), 2);
  fields(0, {MAKELONG(4, 2), MAKELONG(1, 300), MAKELONG(2, 0)});
  EXPECT_EQ(d->DefaultTableForKind(1), 2);
  EXPECT_EQ(d->DefaultTableForKind(3), 3);
  fields(0, {MAKELONG(4, 3)});
  EXPECT_EQ(d->DefaultTableForKind(3), 2);
  fields(1, {MAKELONG(1, 3)});
  // Equal to the main part's table, which is the last: the first table.
  EXPECT_EQ(d->DefaultTableForKind(3), 1);
  d->DestroyWindow();
  SetDocumentAccess(previous);
}

TEST_F(TabbedTest, HeadlessModalRunEndsAsCancel) {
  auto* d = new TestAssistant(host_, page_, kSteps);
  d->m_pParentWnd = &parent;
  EXPECT_EQ(d->DoModal(), IDCANCEL);
  delete d;
}

}  // namespace

namespace {

TEST(StepPageKinds, AKindIsFoundFromTheStartOnWrappingRoundAndOneMatchesTwentyEight) {
  RStepPageArray pages;
  for (WORD kind : {WORD{3}, WORD{28}, WORD{5}, WORD{3}}) pages.Add(new RStepPage(kind, 0));
  EXPECT_EQ(GetItemKind(pages.GetAt(1)), 28);
  EXPECT_EQ(GetItemKind(nullptr), 0);
  const struct {
    WORD kind;
    int start;
    int found;
  } cases[] = {{3, 0, 0},  {3, 1, 3},  {3, 3, 3},  {5, 3, 2},  {1, 2, 1},
               {28, 0, 1}, {7, 0, -1}, {3, 4, -1}, {3, -1, -1}};
  for (const auto& c : cases)
    EXPECT_EQ(pages.FindByKind(c.kind, c.start), c.found) << c.kind << " from " << c.start;
  pages.DeleteAll();
  EXPECT_EQ(pages.FindByKind(3), -1);
}

}  // namespace
