// The assistants' part pages made inside a real step assistant, and the salutation and summary
// pages' starting choices from their settings and string lists.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "kernel.h"
#include "resource/assistants/letterpages.h"
#include "resource/framework/tests/lists_fixture.h"
#include "user.h"
#include "utils/settings.h"

namespace {

// Gives each test a created form letter assistant with a fresh model, which the part pages take as
// their parent.
class AssistantPages : public liststest::ListsTest {
 protected:
  void SetUp() override {
    ListsTest::SetUp();
    // Settings written by an earlier test would otherwise change the pages' starting choices.
    std::filesystem::remove(GetSettingsDirectory() + "/" + kProgramIniFile);
    assistant_ = std::make_unique<RFormLetterAssistant>(1, &parent);
    assistant_->m_model = new RAssistantModel;
    ASSERT_TRUE(assistant_->Create(IDD_FORM_LETTER_ASSISTANT, &parent));
  }
  void TearDown() override {
    // The window goes before the object that wraps it, and both go before the base fixture is torn
    // down.
    assistant_->DestroyWindow();
    assistant_.reset();
    ListsTest::TearDown();
  }
  std::string Text(const CWnd& page, int id) {
    char text[300] = "";
    ::GetDlgItemText(page.m_hWnd, id, text, sizeof text);
    return text;
  }
  std::unique_ptr<RFormLetterAssistant> assistant_;
};

// Walks the table from part kind to dialog template: each page must report its kind and template,
// be a child window of the assistant and hold a control found in its template family.
TEST_F(AssistantPages, EachKindOfTheTableIsMadeFromItsTemplateInsideTheAssistant) {
  struct Case {
    WORD kind;
    UINT templateId;
    int ownControl;  // a control only that template family has
  } cases[] = {
      {9, 32660, IDC_PART_FUNCTION_COMBO},  {10, 32659, IDC_PART_FUNCTION_COMBO},
      {11, 32588, IDC_PART_FUNCTION_COMBO}, {13, 32654, IDC_SALUTATION_FIRST},
      {15, 32656, IDC_PART_REMOVE},         {16, 32589, IDC_PART_FIRST_CHECK},
      {17, 32595, IDC_PART_FIRST_CHECK},    {18, 32594, IDC_PART_SUMMARY_LIST},
      {19, 32593, IDC_PART_FIRST_CHECK},    {20, 32592, IDC_PART_FUNCTION_COMBO},
      {12, 32597, IDC_LETTER_TEXT},         {14, 32655, IDC_LETTER_TEXT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(PartPageTemplate(c.kind), c.templateId);
    std::unique_ptr<RPartAssistantDlg> page = MakePartAssistantPage(assistant_.get(), c.kind);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->m_hWnd, nullptr);
    EXPECT_EQ(::GetParent(page->m_hWnd), assistant_->m_hWnd);
    EXPECT_EQ(page->m_created, 1);
    EXPECT_EQ(page->m_stepKind, c.kind);
    EXPECT_EQ(page->m_templateId, c.templateId);
    EXPECT_NE(::GetDlgItem(page->m_hWnd, c.ownControl), nullptr);
    // The assistant shows it as one of its steps.
    assistant_->m_pages.Add(page.release());
    // The assistant's page list took the pointer above, so page is empty by now; the new page is
    // the last one, at count - 1.
    EXPECT_TRUE(assistant_->ShowStep(assistant_->m_pages.GetCount() - 1));
  }
  // The letter body has no page.
  EXPECT_EQ(MakePartAssistantPage(assistant_.get(), 21), nullptr);
  EXPECT_EQ(PartPageTemplate(21), 0u);
}

TEST_F(AssistantPages, ThePagesStartWithTheirOwnWords) {
  auto grand = MakePartAssistantPage(assistant_.get(), 11);
  auto group = MakePartAssistantPage(assistant_.get(), 9);
  auto pie = MakePartAssistantPage(assistant_.get(), 18);
  auto series = MakePartAssistantPage(assistant_.get(), 19);
  // A cast to a reference throws when the page is of another class, so these lines check the class
  // as well as the flag; kind 18 has to be both a summary page and a pie page.
  EXPECT_EQ(dynamic_cast<RSummaryPartAssistantDlg&>(*grand).m_grandSummary, 1);
  EXPECT_EQ(dynamic_cast<RSummaryPartAssistantDlg&>(*group).m_grandSummary, 0);
  EXPECT_EQ(dynamic_cast<RSummaryPartAssistantDlg&>(*pie).m_grandSummary, 0);
  EXPECT_NE(dynamic_cast<RPieChartPartAssistantDlg*>(pie.get()), nullptr);
  for (auto* summary :
       {&dynamic_cast<RSummaryPartAssistantDlg&>(*grand), &dynamic_cast<RSummaryPartAssistantDlg&>(*group)}) {
    EXPECT_EQ(summary->m_savedGroupSelection, -1);
    EXPECT_EQ(summary->m_savedSummarySelection, -1);
  }
  EXPECT_EQ(dynamic_cast<RSeriesPartAssistantDlg&>(*series).m_savedSelection, -1);
}

TEST_F(AssistantPages, ANewSummaryPageListsTheFunctionsWithSumChosen) {
  auto page = MakePartAssistantPage(assistant_.get(), 10);
  ASSERT_NE(page, nullptr);
  HWND combo = ::GetDlgItem(page->m_hWnd, IDC_PART_FUNCTION_COMBO);
  ASSERT_EQ(::SendMessage(combo, CB_GETCOUNT, 0, 0), 9);
  const char* names[] = {"value",
                         "average",
                         "number of items",
                         "sum",
                         "smallest item",
                         "largest item",
                         "standard deviation",
                         "variance",
                         "net present value"};
  // Row, text and id must agree: row 3 is sum with 8703. The order isn't alphabetical, so a combo
  // box that sorted its rows would fail.
  for (int i = 0; i < 9; ++i) {
    char text[40] = "";
    ::SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, names[i]);
    EXPECT_EQ(::SendMessage(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0), 8700 + i);
  }
  // Goes from the selected row to its id, so the check doesn't lean on the row number.
  const LRESULT sel = ::SendMessage(combo, CB_GETCURSEL, 0, 0);
  EXPECT_EQ(::SendMessage(combo, CB_GETITEMDATA, static_cast<WPARAM>(sel), 0), IDS_SUMMARY_FUNCTION_SUM);
  EXPECT_EQ(Text(*page, IDC_PART_FUNCTION_COMBO), "sum");
}

// Covers how the settings become the page's starting state. A missing text falls back to its own
// default, Dear or a colon, whatever the other one holds. Of the values tried for the use key, 0
// alone chooses no salutation: a missing key and 5 both choose to use one.
TEST_F(AssistantPages, TheSalutationPageTakesItsSettings) {
  struct Case {
    const char* name;
    const char* use;  // "iUseSalutation", nullptr: absent
    const char* first;
    const char* second;
    bool none;
    const char* shownFirst;
    const char* shownSecond;
  } cases[] = {
      {"no keys", nullptr, nullptr, nullptr, false, "Dear", ":"},
      {"none", "0", nullptr, nullptr, true, "Dear", ":"},
      {"another value", "5", "Hello", ",", false, "Hello", ","},
      {"one text set", "1", nullptr, "!", false, "Dear", "!"},
  };
  const std::string ini = GetSettingsDirectory() + "/" + kProgramIniFile;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts without the file, so a key left null is truly absent and not the previous
    // case's.
    std::filesystem::remove(ini);
    if (c.use != nullptr) WriteIniString(IDS_KEY_USE_SALUTATION, c.use);
    if (c.first != nullptr) WriteIniString(IDS_KEY_FIRST_SALUTATION, c.first);
    if (c.second != nullptr) WriteIniString(IDS_KEY_SECOND_SALUTATION, c.second);
    auto page = MakePartAssistantPage(assistant_.get(), 13);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(::IsDlgButtonChecked(page->m_hWnd, IDC_SALUTATION_NONE) == BST_CHECKED, c.none);
    EXPECT_EQ(::IsDlgButtonChecked(page->m_hWnd, IDC_SALUTATION_USE) == BST_CHECKED, !c.none);
    EXPECT_EQ(Text(*page, IDC_SALUTATION_FIRST), c.shownFirst);
    EXPECT_EQ(Text(*page, IDC_SALUTATION_SECOND), c.shownSecond);
    // The first text has the focus even when no salutation is chosen.
    EXPECT_EQ(::GetFocus(), ::GetDlgItem(page->m_hWnd, IDC_SALUTATION_FIRST));
  }
}

TEST_F(AssistantPages, ALongSalutationIsCutToItsBuffer) {
  const std::string longText(300, 'x');
  WriteIniString(IDS_KEY_FIRST_SALUTATION, longText.c_str());
  auto page = MakePartAssistantPage(assistant_.get(), 13);
  ASSERT_NE(page, nullptr);
  // Text reads up to 299 characters, so the cut to 253 comes from the page and not from the
  // helper's buffer.
  EXPECT_EQ(Text(*page, IDC_SALUTATION_FIRST), std::string(253, 'x'));
}

TEST_F(AssistantPages, APageMadeByTemplateNameUsesTheName) {
  // This constructor takes a template name instead of going through the kind table, and the window
  // exists as soon as it returns.
  RSeriesPartAssistantDlg page(assistant_.get(), 19, 1, MAKEINTRESOURCE(IDD_SERIES_PAGE));
  ASSERT_NE(page.m_hWnd, nullptr);
  EXPECT_NE(::GetDlgItem(page.m_hWnd, IDC_PART_FIRST_CHECK), nullptr);
}

}  // namespace

namespace {

// The rows share one text, so the tests tell them apart by index.
void Fill(HWND list, int count) {
  for (int i = 0; i < count; ++i) ::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("field"));
}

// Setting a selection or a check mark from code doesn't notify the dialog, as a user's click
// would, so the tests send the WM_COMMAND themselves.
void Notify(const CWnd& page, int id, int code) {
  ::SendMessage(page.m_hWnd, WM_COMMAND, MAKEWPARAM(id, code),
                reinterpret_cast<LPARAM>(::GetDlgItem(page.m_hWnd, id)));
}

// A selection in the list turns its box on; clearing the box clears the list and keeps the selection,
// which checking it again gives back. Neither box on keeps the group summary incomplete.
TEST_F(AssistantPages, TheSummaryBoxesFollowTheirListsAndKeepTheirSelection) {
  auto page = MakePartAssistantPage(assistant_.get(), 9);
  ASSERT_NE(page, nullptr);
  struct Pair {
    int box;
    int list;
  } pairs[] = {{IDC_PART_FIRST_CHECK, IDC_PART_FIELD_LIST}, {IDC_PART_SECOND_CHECK, IDC_PART_SUMMARY_LIST}};
  EXPECT_FALSE(page->IsStepComplete());
  for (const Pair& p : pairs) {
    SCOPED_TRACE(p.box);
    HWND list = ::GetDlgItem(page->m_hWnd, p.list);
    Fill(list, 5);
    ::SendMessage(list, LB_SETCURSEL, 3, 0);
    Notify(*page, p.list, LBN_SELCHANGE);
    EXPECT_EQ(::IsDlgButtonChecked(page->m_hWnd, p.box), BST_CHECKED);
    // One box is enough for the group summary; the other is off here.
    EXPECT_TRUE(page->IsStepComplete());
    ::CheckDlgButton(page->m_hWnd, p.box, BST_UNCHECKED);
    Notify(*page, p.box, BN_CLICKED);
    // LB_GETCURSEL answers -1 when no row is selected; row 3 is now known just to the page.
    EXPECT_EQ(::SendMessage(list, LB_GETCURSEL, 0, 0), -1);
    EXPECT_FALSE(page->IsStepComplete());
    ::CheckDlgButton(page->m_hWnd, p.box, BST_CHECKED);
    Notify(*page, p.box, BN_CLICKED);
    EXPECT_EQ(::SendMessage(list, LB_GETCURSEL, 0, 0), 3);
    ::CheckDlgButton(page->m_hWnd, p.box, BST_UNCHECKED);
    // Leaves this box off, so the second pair also starts from an incomplete page and has to
    // complete it alone.
    Notify(*page, p.box, BN_CLICKED);
  }
  // The grand summary needs its summarised field's box, the pie a field in each list.
  auto grand = MakePartAssistantPage(assistant_.get(), 11);
  EXPECT_FALSE(grand->IsStepComplete());
  ::CheckDlgButton(grand->m_hWnd, IDC_PART_SECOND_CHECK, BST_CHECKED);
  // The check mark is set without a notification, so completeness has to follow the box's state at
  // the time of asking.
  EXPECT_TRUE(grand->IsStepComplete());
  auto pie = MakePartAssistantPage(assistant_.get(), 18);
  Fill(::GetDlgItem(pie->m_hWnd, IDC_PART_FIELD_LIST), 2);
  Fill(::GetDlgItem(pie->m_hWnd, IDC_PART_SUMMARY_LIST), 2);
  ::SendDlgItemMessage(pie->m_hWnd, IDC_PART_FIELD_LIST, LB_SETCURSEL, 1, 0);
  // One list chosen is not enough; the first row, index 0, then counts as a choice in the second
  // list.
  EXPECT_FALSE(pie->IsStepComplete());
  ::SendDlgItemMessage(pie->m_hWnd, IDC_PART_SUMMARY_LIST, LB_SETCURSEL, 0, 0);
  EXPECT_TRUE(pie->IsStepComplete());
}

}  // namespace
