// The Preferences dialog driven as a user does: pages by tab and keyboard, boxes changed, OK, Cancel
// and Save Default read back from the settings file; a page refusing OK; the grid words; the default
// sorts OK applies.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "datamgr/documents/fonttable.h"
#include "kernel.h"
#include "resource/framework/tabbox.h"
#include "resource/framework/tests/dialog_idle.h"
#include "user.h"
#include "user/testing.h"
#include "utils/memory.h"
#include "winmgr/commands/preferences.h"
#include "winmgr/frame/tests/frame_fixture.h"
#include "winmgr/frame/tests/testhome.h"
#include "winmgr/program/preferences_ids.h"

// The Password page refuses while this is set: the test's definition takes the library's place.
static bool g_refusePassword = false;
WORD ConfirmPendingPassword(WORD, PasswordWorkArea*) {
  return g_refusePassword ? 0 : 1;
}

namespace {

std::string IniPath() {
  return WinmgrTestHome::Dir() + "/VELQUIST.INI";
}

void WriteIni(const std::string& text) {
  FILE* f = std::fopen(IniPath().c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

// The keys of the file's [Velquist] section, in file order.
std::set<std::string> Keys() {
  std::istringstream in(ReadText(IniPath()));
  std::set<std::string> keys;
  std::string line;
  bool inSection = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '[') {
      inSection = line == "[Velquist]";
      continue;
    }
    const auto eq = line.find('=');
    if (inSection && eq != std::string::npos && line[0] != ';') keys.insert(line.substr(0, eq));
  }
  return keys;
}

int Key(const char* key, int fallback) {
  return static_cast<int>(GetPrivateProfileInt("Velquist", key, fallback, "VELQUIST.INI"));
}

class PreferencesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::remove(IniPath().c_str());
    SetUpShownMainFrame();
    WNDCLASS wc{};
    wc.lpfnWndProc = dialogtest::IdleOwnerProc;
    wc.hInstance = GetModuleHandle(nullptr);
    wc.lpszClassName = "PrefTestOwner";
    RegisterClass(&wc);
    owner_ = CreateWindow("PrefTestOwner", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                          nullptr, GetModuleHandle(nullptr), nullptr);
    LoadObjectDefaults(&defaults_);
    state_.defaults = &defaults_;
    state_.options = &options_;
    g_refusePassword = false;
  }
  void TearDown() override {
    if (owner_) DestroyWindow(owner_);
    TearDownShownMainFrame();
  }
  // Runs the dialog, doing the look once it is up.
  INT_PTR Run(std::function<void(HWND)> look) {
    before_ = Keys();
    dialogtest::g_onIdle = [look = std::move(look)](HWND dialog) {
      UserPumpUntilIdle();
      look(dialog);
    };
    return RunPreferencesDialogOn(&state_, owner_);
  }
  static void Press(HWND dialog, int id) {
    PostMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    UserPumpUntilIdle();
  }
  static void Click(HWND page, int id) {
    SendMessage(GetDlgItem(page, id), BM_CLICK, 0, 0);
    UserPumpUntilIdle();
  }
  HWND owner_ = nullptr;
  ObjectDefaults defaults_{};
  WORD options_ = 1;
  PreferencesState state_{};
  std::set<std::string> before_;  // what start-up wrote
};

TEST_F(PreferencesTest, PagesByKeyboardAndOkWritesOnlyWhatChanged) {
  WriteIni("; kept\n[Velquist]\nsUnknown=x\n");
  const INT_PTR result = Run([this](HWND dialog) {
    HWND tabs = GetDlgItem(dialog, IDC_PREF_TABS);
    ASSERT_EQ(SendMessage(tabs, LB_GETCOUNT, 0, 0), kPreferencesPageCount);
    const char* captions[] = {"Display", "Order", "Password", "Dialer", "Database", "Index", "General"};
    for (int i = 0; i < kPreferencesPageCount; ++i) {
      char text[64] = {};
      SendMessage(tabs, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
      EXPECT_STREQ(text, captions[i]);
    }
    // Only the page shown is made.
    ASSERT_NE(state_.pages[kDisplayPage], nullptr);
    EXPECT_TRUE(IsWindowVisible(state_.pages[kDisplayPage]));
    for (int i = 1; i < kPreferencesPageCount; ++i) EXPECT_EQ(state_.pages[i], nullptr) << i;
    Click(state_.pages[kDisplayPage], IDC_TITLE_BAR_HELP);  // on by default: now off
    SetFocus(tabs);
    UserPumpUntilIdle();
    ASSERT_EQ(GetFocus(), tabs);
    // The look runs inside the dialog's loop, so keys reach the tab box as the dialog manager
    // hands them on: the arrow codes as characters.
    auto arrow = [tabs](UINT vk) {
      SendMessage(tabs, WM_CHAR, vk, 0);
      UserPumpUntilIdle();
    };
    for (int i = 0; i < kGeneralPage; ++i) arrow(VK_RIGHT);
    EXPECT_EQ(state_.currentPage, kGeneralPage);
    ASSERT_NE(state_.pages[kGeneralPage], nullptr);
    EXPECT_TRUE(IsWindowVisible(state_.pages[kGeneralPage]));
    EXPECT_FALSE(IsWindowVisible(state_.pages[kDisplayPage]));
    HWND display = state_.pages[kDisplayPage];
    arrow(VK_LEFT);
    EXPECT_EQ(state_.currentPage, kIndexPage);
    arrow(VK_RIGHT);
    EXPECT_EQ(state_.pages[kDisplayPage], display);  // kept, not made again
    Click(state_.pages[kGeneralPage], IDC_ENTER_IS_TAB);
    Press(dialog, IDOK);
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(Key("iShowPassoverHelp", 7), 0);
  EXPECT_EQ(Key("iReturnIsTab", 7), 1);
  std::set<std::string> expected = before_;
  expected.insert({"iShowPassoverHelp", "iReturnIsTab"});
  EXPECT_EQ(Keys(), expected);
  EXPECT_EQ(ReadText(IniPath()).rfind("; kept\n", 0), 0u);
}

void CtrlTab(bool shift) {
  UserInjectKey(VK_CONTROL, true);
  if (shift) UserInjectKey(VK_SHIFT, true);
  dialogtest::Key(VK_TAB);
  if (shift) UserInjectKey(VK_SHIFT, false);
  UserInjectKey(VK_CONTROL, false);
}

bool OkIsTheDefault(HWND dialog) {
  return (GetWindowLong(GetDlgItem(dialog, IDOK), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
}

// Keys go through the dialog's own loop: each step queues them and the next runs once they are done.
TEST_F(PreferencesTest, CtrlTabTurnsThePagesRatherThanMovingLikeTab) {
  std::vector<int> pages;
  Run([&](HWND dialog) {
    SetFocus(GetDlgItem(dialog, IDC_PREF_TABS));
    CtrlTab(false);
    CtrlTab(false);
    dialogtest::g_onIdle = [&](HWND) {
      pages.push_back(state_.currentPage);
      CtrlTab(true);
      CtrlTab(true);
      CtrlTab(true);
      dialogtest::g_onIdle = [&](HWND again) {
        pages.push_back(state_.currentPage);
        EXPECT_TRUE(IsWindowVisible(state_.pages[state_.currentPage]));
        Press(again, IDCANCEL);
      };
    };
  });
  // Two on from Display, then three back, round past the first page to the last.
  EXPECT_EQ(pages, (std::vector<int>{kPasswordPage, kGeneralPage}));
}

TEST_F(PreferencesTest, OkStaysTheDefaultWhenTabGoesFromTheTabsIntoAPage) {
  bool inDisplayPage = false;
  int focusId = 0;
  bool defaultBefore = false, defaultAfter = false;
  Run([&](HWND dialog) {
    SetFocus(GetDlgItem(dialog, IDC_PREF_TABS));
    UserPumpUntilIdle();
    defaultBefore = OkIsTheDefault(dialog);
    dialogtest::Key(VK_TAB);
    dialogtest::g_onIdle = [&](HWND again) {
      inDisplayPage = GetParent(GetFocus()) == state_.pages[kDisplayPage];
      focusId = GetDlgCtrlID(GetFocus());
      defaultAfter = OkIsTheDefault(again);
      Press(again, IDCANCEL);
    };
  });
  EXPECT_TRUE(defaultBefore);
  EXPECT_TRUE(inDisplayPage);
  EXPECT_EQ(focusId, IDC_SHOW_ICONS);
  EXPECT_TRUE(defaultAfter);
}

// Tabs that do not all fit the strip can be scrolled to.
TEST_F(PreferencesTest, EveryTabFitsTheStripOrTheStripScrolls) {
  Run([&](HWND dialog) {
    HWND tabs = GetDlgItem(dialog, IDC_PREF_TABS);
    TabBoxState tabState{};
    ASSERT_TRUE(GetTabBoxState(tabs, &tabState));
    RECT client, last;
    GetClientRect(tabs, &client);
    ASSERT_NE(SendMessage(tabs, LB_GETITEMRECT, kPreferencesPageCount - 1, reinterpret_cast<LPARAM>(&last)),
              LB_ERR);
    EXPECT_TRUE(tabState.hasButton || last.right <= client.right)
        << "the last tab ends at " << last.right << " of " << client.right;
    if (tabState.hasButton) {
      EXPECT_GT(last.right, client.right - GetSystemMetrics(SM_CXVSCROLL));
    }
    Press(dialog, IDCANCEL);
  });
}

TEST_F(PreferencesTest, CancelLeavesTheFileByteForByte) {
  const std::string before = "; comment\r\n[Velquist]\r\niShowPassoverHelp=1\r\nzzz=1\r\n[Other]\r\na=b\r\n";
  WriteIni(before);
  const INT_PTR result = Run([this](HWND dialog) {
    Click(state_.pages[kDisplayPage], IDC_TITLE_BAR_HELP);
    Click(state_.pages[kDisplayPage], IDC_SHOW_ICONS);
    Press(dialog, IDCANCEL);
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ReadText(IniPath()), before);
}

TEST_F(PreferencesTest, SaveDefaultWritesTheDefaultsKeys) {
  const INT_PTR result = Run([](HWND dialog) {
    Press(dialog, IDC_SAVE_DEFAULT);
    EXPECT_TRUE(IsWindow(dialog));  // Save Default leaves the dialog open
    Press(dialog, IDCANCEL);
  });
  EXPECT_EQ(result, 0);
  const std::set<std::string> expected = {
      // Display
      "iShowSubBar", "iShowViewTabs", "iShowDesignRuler", "iShowDataInDesign", "iShowDesignGrid",
      "iGridEnabled", "iShowStatusBar", "iShowFieldList", "iShowBrisqIcons", "iShowPassoverHelp",
      "iHideStartupScreen",
      // General
      "iReturnIsTab", "iShowCalcInJoin", "iAbortXPos", "iFullRecordLock", "iAddNewFieldsToView",
      // The defaults for new objects
      "lDefaultInternalColor", "lDefaultPenColor", "lDefaultTextColor", "lDefaultShadowColor",
      "iDefaultPenWidth", "sDefaultFontName", "iDefaultFontStyle", "iDefaultFontSize",
      "sDefaultLabelFontName", "iDefaultLabelFontStyle", "iDefaultLabelFontSize", "iDefaultBorders",
      "iDefaultLabelPosition", "iDefaultCheckboxType", "iDefaultPictureFlags", "iDefaultFieldType",
      "iDefaultReadOnly", "iDefaultGrid", "iDownloadOnPreview"};
  std::set<std::string> written = Keys();
  for (const std::string& key : before_) written.erase(key);
  EXPECT_EQ(written, expected);
  EXPECT_EQ(Key("lDefaultInternalColor", 0), 0x00FFFFFF);
  EXPECT_EQ(Key("iDefaultFontSize", 0), 12);
  EXPECT_EQ(Key("iAbortXPos", 0), -32767);
  EXPECT_EQ(Key("iShowBrisqIcons", 7), 1);
}

TEST_F(PreferencesTest, SaveDefaultWritesTheFacesChosenByTheirNames) {
  static constexpr FontFace faces[] = {{"Arial", 0, FF_SWISS | VARIABLE_PITCH},
                                       {"Times New Roman", 0, FF_ROMAN | VARIABLE_PITCH},
                                       {"Courier New", 0, FF_MODERN | FIXED_PITCH}};
  SetProgramFontTable(faces, 3);
  defaults_.fontFace = 1;
  defaults_.labelFontFace = 2;
  const INT_PTR result = Run([](HWND dialog) {
    Press(dialog, IDC_SAVE_DEFAULT);
    Press(dialog, IDCANCEL);
  });
  EXPECT_EQ(result, 0);
  char name[64] = {};
  GetPrivateProfileString("Velquist", "sDefaultFontName", "", name, sizeof name, "VELQUIST.INI");
  EXPECT_STREQ(name, "Times New Roman");
  GetPrivateProfileString("Velquist", "sDefaultLabelFontName", "", name, sizeof name, "VELQUIST.INI");
  EXPECT_STREQ(name, "Courier New");
  ObjectDefaults again{};
  LoadObjectDefaults(&again);
  EXPECT_EQ(again.fontFace, 1) << "the saved faces read back as the ones chosen";
  EXPECT_EQ(again.labelFontFace, 2);
  SetProgramFontTable(nullptr, 0);
}

TEST_F(PreferencesTest, ARefusingPageKeepsTheDialogOpenOnIt) {
  const INT_PTR result = Run([this](HWND dialog) {
    ASSERT_TRUE(ShowPreferencesPage(dialog, kPasswordPage));
    ASSERT_TRUE(ShowPreferencesPage(dialog, kGeneralPage));
    Click(state_.pages[kGeneralPage], IDC_ENTER_IS_TAB);
    g_refusePassword = true;
    Press(dialog, IDOK);
    EXPECT_TRUE(IsWindow(dialog));
    EXPECT_EQ(state_.currentPage, kPasswordPage);
    EXPECT_TRUE(IsWindowVisible(state_.pages[kPasswordPage]));
    g_refusePassword = false;
    Press(dialog, IDCANCEL);
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(Key("iReturnIsTab", 7), 7);  // nothing applied
}

TEST_F(PreferencesTest, GridAndGeneralOptionsReachTheCaller) {
  defaults_.grid = 10;
  options_ = 1;
  const INT_PTR result = Run([this](HWND dialog) {
    HWND display = state_.pages[kDisplayPage];
    EXPECT_EQ(SendDlgItemMessage(display, IDC_GRID_UNITS, CB_GETCURSEL, 0, 0), 1);  // centimetres
    EXPECT_EQ(SendDlgItemMessage(display, IDC_GRID_WIDTH, CB_GETCURSEL, 0, 0), 0);  // ".1 cm"
    SendDlgItemMessage(display, IDC_GRID_WIDTH, CB_SETCURSEL, 2, 0);                // ".25 cm"
    ASSERT_TRUE(ShowPreferencesPage(dialog, kGeneralPage));
    Click(state_.pages[kGeneralPage], IDC_DOWNLOAD_PREVIEW);
    Click(state_.pages[kGeneralPage], IDC_OPTIMISTIC_LOCKING);
    Press(dialog, IDOK);
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(defaults_.grid, 4);
  EXPECT_EQ(options_, kOptionDownloadBeforePreview | kOptionFullRecordLock);
  EXPECT_EQ(Keys(), before_);  // neither is a setting until Save Default
}

TEST_F(PreferencesTest, GridWordsBothWays) {
  struct Case {
    const char* unit;
    const char* width;
    WORD grid;
  } cases[] = {
      {"Inches", "1/16 inch", 4112}, {"Inches", "1/12 inch", 4108}, {"Inches", "1/8 inch", 4104},
      {"Inches", "1/4 inch", 4100},  {"Inches", "1/2 inch", 4098},  {"Centimeters", ".1 cm", 10},
      {"Centimeters", ".2 cm", 5},   {"Centimeters", ".25 cm", 4},  {"Centimeters", ".5 cm", 2},
      {"Centimeters", "1 cm", 1},
  };
  for (const Case& c : cases) {
    WORD grid = 0;
    ASSERT_TRUE(GridWordFromTexts(c.unit, c.width, &grid)) << c.width;
    EXPECT_EQ(grid, c.grid) << c.width;
    char unit[32] = {}, width[32] = {};
    EXPECT_TRUE(GridTextsFromWord(c.grid, unit, sizeof unit, width, sizeof width));
    EXPECT_STREQ(unit, c.unit);
    EXPECT_STREQ(width, c.width);
  }
  WORD grid = 0;
  EXPECT_FALSE(GridWordFromTexts("Inches", ".25 cm", &grid));
  EXPECT_FALSE(GridWordFromTexts("Furlongs", "1 cm", &grid));
  char unit[32] = {}, width[32] = {};
  EXPECT_FALSE(GridTextsFromWord(0x100C | 0x0001, unit, sizeof unit, width, sizeof width));  // 13 a inch
  EXPECT_STREQ(width, "1/16 inch");
}

// ---- Default sorts ----

ExprList* SortOn(DWORD field) {
  BYTE code[10] = {21};  // a field reference, then the end
  std::memcpy(code + 1, &field, sizeof field);
  ExprList* list = nullptr;
  EXPECT_EQ(EXPRCREATES(&list), 0);
  EXPECT_EQ(EXPRADDS(code, 10, 1, 10, 1, &list), 0);
  return list;
}

int g_deleted = 0, g_requested = 0;
bool g_compiles = false;
FormulaCode* CompileField(DWORD field, WORD* codeLength, WORD* valueType, WORD* keyLength) {
  if (!g_compiles) return nullptr;
  auto* code = static_cast<FormulaCode*>(GlobalLock(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 10)));
  code[0] = 21;
  std::memcpy(code + 1, &field, sizeof field);
  *codeLength = 10;
  *valueType = 1;
  *keyLength = 11;
  return code;
}
SHORT DeleteIndex(OpenTableHead*, WORD) {
  ++g_deleted;
  return 0;
}
SHORT RunIndex(OpenTableHead*, ExprList*) {
  ++g_requested;
  return 0;
}

TEST(DefaultSorts, OkRemovesChangesAndBuildsTheTablesSorts) {
  g_deleted = g_requested = 0;
  g_compiles = false;
  auto* open = reinterpret_cast<OpenTableHead*>(static_cast<std::uintptr_t>(0x1000));
  DefaultSortTable tables[3] = {
      {1, open, SortOn(0x00010001), SortOn(0x00010001), 11, 3},  // removed on the page
      {2, open, nullptr, nullptr, 0, 0},                         // given a sort that does not compile
      {3, open, SortOn(0x00030001), nullptr, 0, 0},              // left as it was
  };
  ExprList* page[3] = {nullptr, SortOn(0x00020009), CopyExprList(tables[2].sortList)};
  const DefaultSortServices services{CompileField, DeleteIndex, RunIndex};
  EXPECT_TRUE(ApplyDefaultSorts(tables, 3, page, 1, services));
  EXPECT_EQ(tables[0].sortList, nullptr);
  EXPECT_EQ(tables[0].keyList, nullptr);
  EXPECT_EQ(tables[0].indexNumber, 0);
  EXPECT_EQ(g_deleted, 1);
  EXPECT_NE(tables[1].sortList, nullptr);  // taken over from the page
  EXPECT_EQ(page[1], nullptr);
  EXPECT_EQ(tables[1].keyList, nullptr);  // but no key list and no index
  EXPECT_EQ(g_requested, 0);
  EXPECT_NE(page[2], nullptr);  // unchanged: the page's copy stays the caller's
  EXPECT_EQ(tables[2].keyList, nullptr);
  // A table given a new sort builds its key list and its index; the main table's change is told.
  g_compiles = true;
  ExprList* again[3] = {SortOn(0x00010002), nullptr, page[2]};
  page[2] = nullptr;
  EXPECT_FALSE(ApplyDefaultSorts(tables, 3, again, 3, services));
  ASSERT_NE(tables[0].keyList, nullptr);
  EXPECT_EQ(tables[0].keySize, EXPRSIZES(tables[0].keyList));
  EXPECT_EQ(g_requested, 1);
  for (auto& t : tables) {
    if (t.sortList) EXPRDELS(t.sortList);
    if (t.keyList) EXPRDELS(t.keyList);
  }
  for (ExprList* l : again)
    if (l) EXPRDELS(l);
}

}  // namespace
