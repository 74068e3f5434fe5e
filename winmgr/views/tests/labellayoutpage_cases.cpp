// The label layout page and the Mailing Label Options dialog over the PEOPLE table: the buttons by the
// name typed, custom sheets added (what the page shows once it fits the page, nothing when it does not),
// changed and deleted as crudini reads VELQUIST.INI, a chosen custom sheet shown, and the dialog
// showing a label view's sheet and handing back what OK accepts.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "kernel/profile.h"
#include "resource/catalogue/catalogue_controls_ids.h"
#include "resource/views/labeloptions.h"
#include "user/testing.h"
#include "utils/measures.h"
#include "utils/settings.h"
#include "winmgr/views/labellayoutpage.h"
#include "winmgr/views/labelsheets.h"
#include "winmgr/views/tests/reportwindow_testing.h"

namespace {

using namespace reporttest;
using velqtest::ShellOutput;

// The text comes back cut to 127 characters, which is ample for the numbers and sheet names the
// tests compare.
std::string Text(HWND window, int id) {
  char text[128] = "";
  GetDlgItemText(window, id, text, sizeof text);
  return text;
}

bool Enabled(HWND window, int id) {
  return IsWindowEnabled(GetDlgItem(window, id)) != FALSE;
}

// Expected lengths go through FormatMeasure instead of being written out, so a test holds whatever
// decimals or unit name the formatter gives.
std::string Shown(WORD unit, SHORT value) {
  char text[40] = "";
  FormatMeasure(unit, value, 0, text, sizeof text);
  return text;
}

// Fixture for a bare page on a plain host window. A test first writes VELQUIST.INI with Set and
// StoreSheet, then calls Open, because the custom sheets and the proposed number are there as soon
// as the page is created. Until Open runs, host_ and page_.window are null, which is why TearDown
// checks both.
class LabelPage : public ReportWindow {
 protected:
  void SetUp() override {
    ReportWindow::SetUp();
    ASSERT_TRUE(OpenPeople(6));
    // Lengths shown in inches keep every thousandth of the sheets' own unit.
    SetViewMeasurePreference(kUnitInch1000);
    ini_ = GetSettingsDirectory() + "/" + kProgramIniFile;
    // Each test starts without custom sheets, even if an earlier run stopped before its TearDown.
    std::filesystem::remove(ini_);
  }
  void TearDown() override {
    // The page goes before its host: destroying a parent window destroys its children too, and
    // page_.window would then name a dead window.
    if (page_.window) DestroyWindow(page_.window);
    if (host_) DestroyWindow(host_);
    std::filesystem::remove(ini_);
    // The preference is not held by the fixture, so it is set to centimetres again for the tests
    // that follow.
    SetViewMeasurePreference(kUnitCm100);
    ReportWindow::TearDown();
  }
  void Open() {
    host_ = CreateWindow("STATIC", "", WS_POPUP, 0, 0, 600, 400, nullptr, nullptr, GetModuleHandle(nullptr),
                         nullptr);
    page_ = LabelLayoutPage{};
    page_.viewKind = kViewMailingLabels;
    page_.document = Document();
    // A failed assertion here leaves only Open, not the test that called it.
    ASSERT_NE(CreateLabelLayoutPage(host_, &page_), nullptr);
  }
  // The single quotes let names with blanks through the shell; a value holding a single quote
  // itself would end the quoting early.
  void Set(const std::string& section, const std::string& key, const std::string& value) {
    ShellOutput("crudini --set '" + ini_ + "' '" + section + "' '" + key + "' '" + value + "'");
  }
  // The answer keeps the newline of the shell output, so a stored 8 reads as "8\n". A missing key
  // or section makes crudini fail, and the answer is then "MISSING\n".
  std::string Get(const std::string& section, const std::string& key) {
    return ShellOutput("crudini --get '" + ini_ + "' '" + section + "' '" + key +
                       "' 2>/dev/null || echo MISSING");
  }
  // Writes the section only. MaxLabelIndex is left to the caller, who sets it to the highest
  // number stored, such as 3 for sheets 1 and 3.
  void StoreSheet(int n, const std::string& name, int across, int down) {
    const std::string section = "CustomLabel" + std::to_string(n);
    Set(section, "LabelName", name);
    const std::pair<const char*, std::string> keys[] = {{"Width", "2000"},
                                                        {"Height", "1000"},
                                                        {"Columns", std::to_string(across)},
                                                        {"Rows", std::to_string(down)},
                                                        {"TopMargin", "500"},
                                                        {"LeftMargin", "200"},
                                                        {"HorizGap", "100"},
                                                        {"VertGap", "0"},
                                                        {"FeedFlag", "0"},
                                                        {"MapMode", "5"}};
    for (const auto& [key, value] : keys) Set(section, key, value);
  }
  void Type(const char* name) {
    HWND combo = GetDlgItem(page_.window, IDC_LABEL_LAYOUT_CUSTOM);
    SetWindowText(combo, name);
    // The notification is sent by hand, so the page reacts whether or not setting the text raises
    // one. SendMessage returns after the page has handled it, so the buttons can be checked at
    // once.
    SendMessage(page_.window, WM_COMMAND, MAKEWPARAM(IDC_LABEL_LAYOUT_CUSTOM, CBN_EDITCHANGE),
                reinterpret_cast<LPARAM>(combo));
  }
  void ShowSheet(const StoredLabelSheet& sheet) { ShowLabelSheet(&page_, sheet); }
  std::string ini_;
  HWND host_ = nullptr;
  LabelLayoutPage page_{};
};

TEST_F(LabelPage, TheTypedNameDecidesWhichButtonsServe) {
  VELQ_REQUIRE_TOOL(ShellOutput("command -v crudini") != "", "crudini");
  // Numbers 1 and 3 are taken below the maximum of 3, so the gap at 2 is the number to propose,
  // not 4.
  Set("Velquist", "MaxLabelIndex", "3");
  StoreSheet(1, "Parcels", 3, 10);
  StoreSheet(3, "Folders", 2, 15);
  Open();
  EXPECT_EQ(Text(page_.window, IDC_LABEL_LAYOUT_CUSTOM), "CustomLabel2") << "the next free number proposed";
  EXPECT_EQ(page_.nextNumber, 2);
  EXPECT_TRUE(Enabled(page_.window, IDC_LABEL_LAYOUT_ADD));
  struct Step {
    const char* typed;
    bool add, change;
  };
  // The order of the steps matters. A whole name matches in any case, while "Parcel" is only part
  // of one and counts as new. An empty text leaves the buttons as they were: Add stays enabled
  // after "Parcel", Change and Delete after "FOLDERS".
  const Step steps[] = {{"pARCELS", false, true},
                        {"Parcel", true, false},
                        {"", true, false},
                        {"FOLDERS", false, true},
                        {"", false, true}};
  for (const Step& s : steps) {
    Type(s.typed);
    EXPECT_EQ(Enabled(page_.window, IDC_LABEL_LAYOUT_ADD), s.add) << "'" << s.typed << "'";
    EXPECT_EQ(Enabled(page_.window, IDC_LABEL_LAYOUT_CHANGE), s.change) << "'" << s.typed << "'";
    EXPECT_EQ(Enabled(page_.window, IDC_LABEL_LAYOUT_DELETE), s.change) << "'" << s.typed << "'";
  }
}

TEST_F(LabelPage, AChosenCustomSheetIsShownWithItsCounts) {
  VELQ_REQUIRE_TOOL(ShellOutput("command -v crudini") != "", "crudini");
  Set("Velquist", "MaxLabelIndex", "1");
  StoreSheet(1, "Parcels", 3, 10);
  Open();
  HWND combo = GetDlgItem(page_.window, IDC_LABEL_LAYOUT_CUSTOM);
  ASSERT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 1);
  // CB_SETCURSEL does not send CBN_SELCHANGE, so the message after it stands in for the user's
  // choice.
  SendMessage(combo, CB_SETCURSEL, 0, 0);
  SendMessage(page_.window, WM_COMMAND, MAKEWPARAM(IDC_LABEL_LAYOUT_CUSTOM, CBN_SELCHANGE),
              reinterpret_cast<LPARAM>(combo));
  EXPECT_EQ(Text(page_.window, IDC_LABEL_LAYOUT_ACROSS), "3");
  EXPECT_EQ(Text(page_.window, IDC_LABEL_LAYOUT_DOWN), "10");
  EXPECT_EQ(Text(page_.window, IDC_LABEL_LAYOUT_WIDTH), Shown(kUnitInch1000, 2000));
  EXPECT_EQ(Text(page_.window, IDC_LABEL_LAYOUT_LEFT_MARGIN), Shown(kUnitInch1000, 200));
  EXPECT_FALSE(Enabled(page_.window, IDC_LABEL_LAYOUT_ADD));
  EXPECT_TRUE(Enabled(page_.window, IDC_LABEL_LAYOUT_CHANGE));
}

TEST_F(LabelPage, AddWritesWhatThePageShowsOnceItFitsAndNothingWhenItDoesNot) {
  VELQ_REQUIRE_TOOL(ShellOutput("command -v crudini") != "", "crudini");
  Set("Velquist", "MaxLabelIndex", "5");
  Open();
  EXPECT_EQ(page_.nextNumber, 1);
  // A number above the stored maximum of 5 shows two things at once: the section is named after
  // nextNumber, and MaxLabelIndex rises to 7.
  page_.nextNumber = 7;
  // In order: map mode 5, width 2625, height 1000, 3 across, 10 down, and further on top margin
  // 500, left margin 188 and gap 125. Across, 188 + 3 * 2625 + 2 * 125 = 8313 thousandths, within
  // the 8500 of a Letter page.
  ShowSheet(StoredLabelSheet{5, 2625, 1000, 3, 10, 0, 500, 188, 125, 0});
  // Typed over what was shown: the page's text is what counts.
  SetDlgItemText(page_.window, IDC_LABEL_LAYOUT_HEIGHT, Shown(kUnitInch1000, 950).c_str());
  Type("Shipping");
  ResetShownMessages();
  ASSERT_TRUE(AddCustomLabel(&page_));
  EXPECT_TRUE(GetShownMessageIds().empty());
  const std::pair<const char*, const char*> keys[] = {
      {"LabelName", "Shipping"}, {"Width", "2625"},   {"Height", "950"},
      {"Columns", "3"},          {"Rows", "10"},      {"TopMargin", "500"},
      {"LeftMargin", "188"},     {"HorizGap", "125"}, {"VertGap", "0"},
      {"FeedFlag", "0"},         {"MapMode", "5"}};
  for (const auto& [key, value] : keys) EXPECT_EQ(Get("CustomLabel7", key), std::string(value) + "\n") << key;
  EXPECT_EQ(Get("Velquist", "MaxLabelIndex"), "7\n");
  EXPECT_FALSE(Enabled(page_.window, IDC_LABEL_LAYOUT_ADD)) << "the name is a custom sheet's now";

  // Nine labels of 2.625 inches do not go across a Letter page.
  Type("Too wide");
  SetDlgItemText(page_.window, IDC_LABEL_LAYOUT_ACROSS, "9");
  ResetShownMessages();
  EXPECT_FALSE(AddCustomLabel(&page_));
  EXPECT_EQ(GetShownMessageIds().size(), 1U) << "the layout check says why";
  // Number 1 is still free, so a sheet written despite the refusal could land there; the unchanged
  // maximum is checked as well.
  EXPECT_EQ(Get("CustomLabel1", "LabelName"), "MISSING\n");
  EXPECT_EQ(Get("Velquist", "MaxLabelIndex"), "7\n");
}

TEST_F(LabelPage, ChangeRewritesAndDeleteRemovesTheSectionAndItsItem) {
  VELQ_REQUIRE_TOOL(ShellOutput("command -v crudini") != "", "crudini");
  Set("Velquist", "MaxLabelIndex", "2");
  StoreSheet(1, "Parcels", 3, 10);
  StoreSheet(2, "Folders", 2, 15);
  Open();
  ShowSheet(StoredLabelSheet{5, 2000, 1000, 3, 10, 0, 500, 200, 100, 0});
  // The lower-case name still finds "Parcels", and the list keeps the stored spelling, as the item
  // read at the end shows.
  Type("parcels");
  SetDlgItemText(page_.window, IDC_LABEL_LAYOUT_DOWN, "8");
  SetDlgItemText(page_.window, IDC_LABEL_LAYOUT_ACROSS, "3");
  SetDlgItemText(page_.window, IDC_LABEL_LAYOUT_WIDTH, Shown(kUnitInch1000, 1500).c_str());
  ASSERT_TRUE(ChangeCustomLabel(&page_));
  EXPECT_EQ(Get("CustomLabel1", "Rows"), "8\n");
  EXPECT_EQ(Get("CustomLabel1", "Width"), "1500\n");
  EXPECT_EQ(Get("CustomLabel2", "Rows"), "15\n") << "the other sheet as it was";

  Type("FOLDERS");
  SendMessage(page_.window, WM_COMMAND, MAKEWPARAM(IDC_LABEL_LAYOUT_DELETE, BN_CLICKED),
              reinterpret_cast<LPARAM>(GetDlgItem(page_.window, IDC_LABEL_LAYOUT_DELETE)));
  EXPECT_EQ(Get("CustomLabel2", "LabelName"), "MISSING\n");
  // Asked for a section alone, crudini succeeds while the section exists. This tells a removed
  // section from one that merely lost its LabelName.
  EXPECT_NE(ShellOutput("crudini --get '" + ini_ + "' CustomLabel2 >/dev/null 2>&1 && echo there"),
            "there\n");
  HWND combo = GetDlgItem(page_.window, IDC_LABEL_LAYOUT_CUSTOM);
  ASSERT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 1);
  char item[64] = "";
  SendMessage(combo, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(item));
  EXPECT_STREQ(item, "Parcels");
  EXPECT_EQ(Text(page_.window, IDC_LABEL_LAYOUT_CUSTOM), "CustomLabel2") << "its number free again";
}

// The Mailing Label Options dialog driven as the user would: steps on its page, then OK (and Cancel,
// for a dialog that refused its OK).
std::function<void(HWND)> g_step;
// A hook procedure takes no argument of the caller's own, so the script and what it reads pass
// through globals. g_seen is filled by the dialog call in Run, the three texts by the hook.
LabelPageRecord g_seen{};
std::string g_across, g_down, g_width;

// GetDlgItem looks at direct children only, so the window that matches is the page itself.
// Returning FALSE ends the search; without a match the caller's handle stays null.
BOOL CALLBACK FindPage(HWND child, LPARAM found) {
  if (GetDlgItem(child, IDC_LABEL_LAYOUT_CUSTOM)) {
    *reinterpret_cast<HWND*>(found) = child;
    return FALSE;
  }
  return TRUE;
}

LRESULT CALLBACK ScriptOptions(int code, WPARAM wParam, LPARAM lParam) {
  auto dialog = reinterpret_cast<HWND>(wParam);
  HWND page = nullptr;
  // Acts only on a window that has an OK button and holds the page, so a message box passes
  // untouched. The comma drops the result of EnumChildWindows and tests the page it found.
  if (code == HCBT_ACTIVATE && GetDlgItem(dialog, IDOK) &&
      (EnumChildWindows(dialog, &FindPage, reinterpret_cast<LPARAM>(&page)), page)) {
    // Read before the step runs, so these are the values the dialog opened with.
    g_across = Text(page, IDC_LABEL_LAYOUT_ACROSS);
    g_down = Text(page, IDC_LABEL_LAYOUT_DOWN);
    g_width = Text(page, IDC_LABEL_LAYOUT_WIDTH);
    if (g_step) g_step(page);
    // Posted, not sent, because the dialog is still being activated; its message loop takes them
    // up later. An accepted OK closes the dialog before Cancel counts, while a refused one leaves
    // Cancel to end it, and Run returns FALSE.
    PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
    PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

class LabelOptions : public LabelPage {
 protected:
  // A label view of the 3 by 10 sheet.
  HANDLE LabelView() {
    HANDLE view = AddView(kViewMailingLabels, 11 * kInch, kInch);
    ViewRecord* v = LockViewRecord(view);
    PageOf(v, 8 * kInch + kInch / 2, 11 * kInch);
    // Columns are stored as one less than the labels across: 2 here means 3 on the page.
    const LabelDefinition sheet{0, 2, 10, 0, kUnitInch1000, 2575, 990, 190, 510, 157, 11};
    ApplyLabelSheet(v, sheet, nullptr);
    UnlockViewRecord(view);
    return view;
  }
  BOOL Run(HANDLE view, std::function<void(HWND)> step) {
    g_step = std::move(step);
    // Emptied so that a dialog the hook never reached cannot pass with the count of an earlier
    // run.
    g_across.clear();
    ResetShownMessages();
    HHOOK hook = SetWindowsHookEx(WH_CBT, &ScriptOptions, nullptr, 0);
    g_seen = LabelPageRecord{};
    // The view stays locked for the whole modal call, since the dialog works on the record's
    // pointer.
    const BOOL ok = RunLabelOptionsDialog(nullptr, LockViewRecord(view), &g_seen);
    UnlockViewRecord(view);
    // Removed before returning, so that later windows are not scripted.
    UnhookWindowsHookEx(hook);
    return ok;
  }
};

TEST_F(LabelOptions, TheDialogShowsTheViewsSheetAndHandsBackWhatOkAccepts) {
  HANDLE view = LabelView();
  // A null step makes an empty std::function, which the hook skips: OK is pressed on the sheet as
  // shown.
  ASSERT_TRUE(Run(view, nullptr));
  EXPECT_EQ(g_across, "3");
  EXPECT_EQ(g_down, "10");
  EXPECT_EQ(g_width, Shown(kUnitInch1000, 2575));
  EXPECT_EQ(g_seen.columns, 3);
  EXPECT_EQ(g_seen.storedColumns, 2);
  EXPECT_EQ(g_seen.rows, 10);
  EXPECT_EQ(g_seen.width, 2575);
  EXPECT_EQ(g_seen.height, 990);
  EXPECT_EQ(g_seen.leftMargin, 190);
  EXPECT_EQ(g_seen.topMargin, 510);
  EXPECT_EQ(g_seen.horizGap, 157);
  EXPECT_EQ(g_seen.unit, kUnitInch1000);
  EXPECT_EQ(g_seen.mainTable, kPeople);
  EXPECT_EQ(g_seen.devMode, nullptr) << "the page's printer settings stay with it";
}

TEST_F(LabelOptions, OkKeepsThePageOpenWhileTheLayoutDoesNotFit) {
  HANDLE view = LabelView();
  // Nine labels of 2575 need 23175 thousandths on a page 8500 wide. The single message comes from
  // the refused OK; Cancel adds none.
  EXPECT_FALSE(Run(view, [](HWND page) { SetDlgItemText(page, IDC_LABEL_LAYOUT_ACROSS, "9"); }));
  EXPECT_EQ(GetShownMessageIds().size(), 1U);
}

TEST_F(LabelOptions, ALabelOfNoHeightShowsNoRows) {
  HANDLE view = LabelView();
  ViewRecord* v = LockViewRecord(view);
  // Set after LabelView has applied the sheet. The page then shows 0 rows although the sheet was
  // given ten.
  v->labelCell.cy = 0;
  UnlockViewRecord(view);
  EXPECT_FALSE(Run(view, nullptr)) << "a label of no height does not fit";
  EXPECT_EQ(g_down, "0");
}

}  // namespace
