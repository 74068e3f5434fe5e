// Menu trees turned into Windows menus: copies, item states without a view, the recent-file list.
#include <gtest/gtest.h>

#include <string>

#include "kernel.h"
#include "user.h"
#include "utils/settings.h"
#include "winmgr/frame/startup.h"
#include "winmgr/frame/tests/testhome.h"
#include "winmgr/menus/cmdstates.h"
#include "winmgr/menus/defaultmenus.h"
#include "winmgr/program/menu_ids.h"
#include "winmgr/views/viewwindow.h"

namespace {

std::string ItemText(HMENU menu, int position) {
  // Zeroed, so a position that does not exist reads as an empty text.
  char text[128] = {};
  GetMenuString(menu, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
  return text;
}

class MenuItemsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ProgramInstance = GetModuleHandle(nullptr);
    CurrentViewWindow = nullptr;
    // Recent files left in the settings would be appended to the File menu and spoil the counts
    // and positions below. The loop relies on the five key ids being consecutive.
    for (UINT key = IDS_KEY_RECENT_FILE1; key <= IDS_KEY_RECENT_FILE5; ++key) WriteIniString(key, "");
    ASSERT_TRUE(LoadMenuListFromResource("IDR_DEFMENU", &list_));
  }
  RMenuList list_;
};

TEST(CommandStates, WithoutAViewOnlyTheCommandsThatNeedNoneAreEnabled) {
  const struct {
    UINT id;
    // The counterpart of the high word in MAKELONG(1013, 1) further down; 0 marks a built-in
    // command.
    WORD extra;
    BOOL enabled;
  } cases[] = {
      {857, 0, 1},  {1001, 0, 1}, {1002, 0, 1}, {1013, 0, 1},  // need only that no macro runs
      {1901, 0, 0},                                            // needs an active MDI child
      {851, 0, 0},                                             // the macro list's placeholder
      {1003, 0, 0}, {1014, 0, 0}, {4201, 0, 0}, {4204, 0, 0},
      {4321, 0, 0}, {4501, 0, 0}, {7000, 0, 0}, {1003, 7, 1},  // an extra word enables any command
      {858, 0, 1},  {1999, 0, 1}, {5700, 0, 1}, {1, 0, 1},     // ids without a rule
  };
  for (const auto& c : cases) EXPECT_EQ(IsCommandEnabled(c.id, c.extra), c.enabled) << c.id;
}

TEST_F(MenuItemsTest, BarBuildsEveryPopupAndGreysWithoutAView) {
  HMENU bar = list_.BuildMenu(1);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(list_.MenuHandle, bar);
  ASSERT_EQ(GetMenuItemCount(bar), 8);
  EXPECT_EQ(ItemText(bar, 0), "&File");
  EXPECT_EQ(ItemText(bar, 7), "&Help");
  HMENU file = GetSubMenu(bar, 0);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(GetMenuItemCount(file), 19);
  EXPECT_EQ(GetMenuItemID(file, 1), 1002u);
  EXPECT_EQ(ItemText(file, 1), "&Open...\tCtrl+O");

  // The pop-up is recognised by its handle, so the bar must have been built from this same list. A
  // menu the list did not build is answered with FALSE, as the last check of this group shows.
  EXPECT_TRUE(list_.UpdatePopup(file));
  EXPECT_FALSE(GetMenuState(file, 1002, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_FALSE(GetMenuState(file, 1013, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_TRUE(GetMenuState(file, 1014, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_TRUE(GetMenuState(file, 1003, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_FALSE(list_.UpdatePopup(CreatePopupMenu()));

  // Building again replaces the old menu.
  HMENU again = list_.BuildMenu(1);
  // Windows may hand out a freed handle value again, so `bar` being valid is no error when it
  // equals `again`. The check fails only if the old menu is still alive beside a different new
  // one.
  EXPECT_FALSE(IsMenu(bar) && bar != again);
}

TEST_F(MenuItemsTest, CopiesAreDeepAndIndependent) {
  RMenuList copy(list_);
  EXPECT_EQ(copy.Name, list_.Name);
  ASSERT_EQ(copy.GetCount(), list_.GetCount());
  auto* original = dynamic_cast<RSubMenu*>(list_.GetAt(0));
  auto* copied = dynamic_cast<RSubMenu*>(copy.GetAt(0));
  ASSERT_NE(copied, nullptr);
  // Equal texts would not reveal a shared sub-list; different pointers do, and the change made
  // through the copy must not show in the original.
  EXPECT_NE(copied->SubMenu, original->SubMenu);
  copied->SubMenu->GetAt(0)->Text = "changed";
  EXPECT_EQ(original->SubMenu->GetAt(0)->Text, "&New...");
  // Assigning a list to itself must keep its items: clearing the target before reading the source
  // would leave none.
  copy.Assign(copy);
  EXPECT_EQ(copy.GetCount(), 8);
}

TEST_F(MenuItemsTest, RecentFilesFollowTheFileMenu) {
  WriteIniString(IDS_KEY_RECENT_FILE1, "C:\\DATA\\Q&A.VLQ");
  WriteIniString(IDS_KEY_RECENT_FILE2, "ORDERS.VLQ");
  HMENU bar = list_.BuildMenu(1);
  HMENU file = GetSubMenu(bar, 0);
  // The 19 items of the resource, a separator at position 19 and two files make 22. A file shows
  // its number as mnemonic and its name without the folder. The ampersand in Q&A is doubled, since
  // a single one would underline the next letter. Ids count up from 1050.
  ASSERT_EQ(GetMenuItemCount(file), 22);
  EXPECT_TRUE(GetMenuState(file, 19, MF_BYPOSITION) & MF_SEPARATOR);
  EXPECT_EQ(ItemText(file, 20), "&1 Q&&A.VLQ");
  EXPECT_EQ(GetMenuItemID(file, 20), 1050u);
  EXPECT_EQ(ItemText(file, 21), "&2 ORDERS.VLQ");
  EXPECT_EQ(GetMenuItemID(file, 21), 1051u);

  // Refreshing replaces the list; a gap in the keys ends it.
  WriteIniString(IDS_KEY_RECENT_FILE2, "");
  WriteIniString(IDS_KEY_RECENT_FILE3, "C:\\THIRD.VLQ");
  // The earlier separator and files are taken out first, or the menu would grow with each call.
  // Key 2 is empty, so reading stops there and key 3 is not shown: 19 + 1 + 1 = 21.
  AppendRecentFiles(file);
  ASSERT_EQ(GetMenuItemCount(file), 21);
  EXPECT_EQ(ItemText(file, 20), "&1 Q&&A.VLQ");

  WriteIniString(IDS_KEY_RECENT_FILE1, "");
  AppendRecentFiles(file);
  // With no files the separator goes as well, and Exit is the last item again.
  EXPECT_EQ(GetMenuItemCount(file), 19);
  EXPECT_EQ(GetMenuItemID(file, 18), 1013u);
}

TEST(CommandTexts, FollowTheServerStateTheModeAndTheViewKind) {
  // Each set of terms departs from the defaults in one respect, so a changed text can be traced to
  // its cause. The noun in Duplicate and Delete comes from the view kind: "Report" with the
  // default terms, "Chart" with 0x4020. Command 1002 has no rule and returns the stored text
  // unchanged.
  CommandTextTerms plain;
  CommandTextTerms server;
  server.embeddedServer = true;
  server.containerName = "Letter.doc";
  CommandTextTerms design;
  design.mode = 0x1;
  CommandTextTerms find;
  find.mode = 0x4;
  CommandTextTerms chart;
  chart.viewKind = 0x4020;
  const struct {
    WORD id;
    const CommandTextTerms* terms;
    const char* text;
  } cases[] = {
      {1003, &plain, "&Save Velquist File\tCtrl+S"},
      {1003, &server, "&Update"},
      {1004, &plain, "Save &As..."},
      {1004, &server, "Save Copy &As..."},
      {1013, &plain, "E&xit"},
      {1013, &server, "E&xit and Return to Letter.doc"},
      {1014, &server, "&Close and Return to Letter.doc"},
      {4006, &plain, "&Import Data..."},
      {4006, &design, "&Import Velquist File..."},
      {4401, &plain, "&Find\tCtrl+F"},
      {4401, &find, "&Find More\tCtrl+F"},
      {4208, &plain, "&Duplicate Report"},
      {4209, &chart, "D&elete Chart"},
      {1002, &server, "stored"},
  };
  for (const auto& c : cases) EXPECT_EQ(RewriteCommandText(c.id, "stored", *c.terms), c.text) << c.id;
}

TEST(CommandTexts, AnItemWithAnExtraWordKeepsItsText) {
  // Both items carry command 1013 in the low word, but this one has 1 in the high word and so
  // counts as a custom item. The built-in one gets its text from the command when it is appended,
  // and "stale" is not shown.
  RMenuCommand custom("My Exit", MAKELONG(1013, 1), 0);
  RMenuCommand builtIn("stale", 1013, 0);
  HMENU menu = CreatePopupMenu();
  ASSERT_TRUE(custom.AppendToMenu(menu));
  ASSERT_TRUE(builtIn.AppendToMenu(menu));
  char text[64];
  GetMenuString(menu, 0, text, sizeof text, MF_BYPOSITION);
  EXPECT_STREQ(text, "My Exit");
  GetMenuString(menu, 1, text, sizeof text, MF_BYPOSITION);
  EXPECT_STREQ(text, "E&xit");
  DestroyMenu(menu);
}

}  // namespace
