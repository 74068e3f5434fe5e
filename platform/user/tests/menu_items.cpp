// Menus as data: building, changing and querying items by command and by position, and loading
// them from compiled resources.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel.h"
#include "user.h"

namespace {

// Exercises menus through their handles alone, without a window. The first three tests each build
// a fresh Sample tree, so edits made by one cannot reach another, and they read labels back
// through Text. The later tests cover dead handles and menus parsed from compiled templates, both
// whole and cut short. Items are addressed either by position within one menu or by command, which
// also searches nested pop-ups.
std::string Text(HMENU m, UINT id, UINT flags) {
  char buf[64];
  int n = GetMenuString(m, id, buf, sizeof buf, flags);
  // The returned length bounds the string, so a label over 63 characters comes back cut, and a
  // lookup that returns 0 gives an empty string.
  return std::string(buf, static_cast<size_t>(n));
}

// File (Open 10, Save 11, separator, Recent > (One 20, Two 21)), Help 30.
struct Sample {
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  HMENU recent = CreatePopupMenu();
  Sample() {
    // The pop-ups are filled first and then hung on their parents. With MF_POPUP the id argument
    // carries the child's handle.
    AppendMenu(recent, MF_STRING, 20, "One");
    AppendMenu(recent, MF_STRING, 21, "Two");
    AppendMenu(file, MF_STRING, 10, "&Open");
    AppendMenu(file, MF_STRING, 11, "&Save");
    AppendMenu(file, MF_SEPARATOR, 0, nullptr);
    AppendMenu(file, MF_POPUP, reinterpret_cast<UINT_PTR>(recent), "&Recent");
    AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
    AppendMenu(bar, MF_STRING | MF_HELP, 30, "&Help");
  }
  // Destroying the bar also destroys the pop-ups still attached to it, so file and recent need no
  // call of their own.
  ~Sample() { DestroyMenu(bar); }
};

TEST(MenuItems, QueriesByPositionAndCommand) {
  Sample s;
  EXPECT_EQ(GetMenuItemCount(s.bar), 2);
  EXPECT_EQ(GetSubMenu(s.bar, 0), s.file);
  EXPECT_EQ(GetMenuItemID(s.bar, 0), static_cast<UINT>(-1)) << "a pop-up has no command";
  EXPECT_EQ(GetMenuItemID(s.bar, 1), 30u);
  EXPECT_EQ(GetMenuItemID(s.bar, 5), static_cast<UINT>(-1));
  EXPECT_EQ(Text(s.bar, 21, MF_BYCOMMAND), "Two") << "by command the search goes into pop-ups";
  EXPECT_EQ(Text(s.file, 3, MF_BYPOSITION), "&Recent");
  // A null buffer asks for the length alone: "&Open" is 5 with its ampersand and without a
  // terminator.
  EXPECT_EQ(GetMenuString(s.file, 10, nullptr, 0, MF_BYCOMMAND), 5);
  EXPECT_EQ(GetMenuState(s.file, 2, MF_BYPOSITION) & MF_SEPARATOR, static_cast<UINT>(MF_SEPARATOR));
  // The count sits above the low byte of flags; recent has two items, so the shift leaves 2.
  EXPECT_EQ(GetMenuState(s.file, 3, MF_BYPOSITION) >> 8, 2u) << "a pop-up's state carries its item count";
  EXPECT_NE(GetMenuState(s.bar, 30, MF_BYCOMMAND) & MF_HELP, 0u);
  EXPECT_EQ(GetMenuState(s.bar, 99, MF_BYCOMMAND), static_cast<UINT>(-1));
}

TEST(MenuItems, StatesAnswerWhatTheyReplaced) {
  Sample s;
  EXPECT_EQ(CheckMenuItem(s.bar, 11, MF_BYCOMMAND | MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED));
  EXPECT_EQ(CheckMenuItem(s.bar, 11, MF_BYCOMMAND | MF_UNCHECKED), static_cast<DWORD>(MF_CHECKED));
  EXPECT_EQ(CheckMenuItem(s.bar, 77, MF_BYCOMMAND), static_cast<DWORD>(-1));
  // Position 0 and command 10 are the same item, so the next call sees MF_GRAYED as the old state.
  // MF_DISABLED then replaces the gray flag and does not add to it.
  EXPECT_EQ(EnableMenuItem(s.file, 0, MF_BYPOSITION | MF_GRAYED), MF_ENABLED);
  EXPECT_EQ(EnableMenuItem(s.file, 10, MF_BYCOMMAND | MF_DISABLED), MF_GRAYED);
  EXPECT_EQ(GetMenuState(s.file, 10, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED),
            static_cast<UINT>(MF_DISABLED));
  EXPECT_EQ(EnableMenuItem(s.file, 77, MF_BYCOMMAND), -1);
  ASSERT_TRUE(CheckMenuRadioItem(s.recent, 20, 21, 21, MF_BYCOMMAND));
  EXPECT_EQ(GetMenuState(s.recent, 21, MF_BYCOMMAND) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
  // Choosing position 0 in the range 0 to 1 must also clear the check that the previous call put
  // on 21.
  ASSERT_TRUE(CheckMenuRadioItem(s.recent, 0, 1, 0, MF_BYPOSITION));
  EXPECT_EQ(GetMenuState(s.recent, 20, MF_BYCOMMAND) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
  EXPECT_EQ(GetMenuState(s.recent, 21, MF_BYCOMMAND) & MF_CHECKED, 0u);
}

TEST(MenuItems, InsertModifyDeleteRemove) {
  Sample s;
  ASSERT_TRUE(InsertMenu(s.file, 11, MF_BYCOMMAND | MF_STRING, 12, "&New"));
  EXPECT_EQ(GetMenuItemID(s.file, 1), 12u) << "inserted before the item named";
  ASSERT_TRUE(InsertMenu(s.file, 0, MF_BYPOSITION | MF_STRING, 13, "First"));
  EXPECT_EQ(GetMenuItemID(s.file, 0), 13u);
  // A position past the end appends. The order is now 13, 10, 12, 11, separator, Recent, 14.
  ASSERT_TRUE(InsertMenu(s.file, 99, MF_BYPOSITION | MF_STRING, 14, "Last"));
  EXPECT_EQ(GetMenuItemID(s.file, GetMenuItemCount(s.file) - 1), 14u);
  // The search starts at the bar and finds 20 two levels down. The item takes the new id, so 20 is
  // no longer found afterwards.
  ASSERT_TRUE(ModifyMenu(s.bar, 20, MF_BYCOMMAND | MF_STRING | MF_CHECKED, 25, "Uno"));
  EXPECT_EQ(Text(s.recent, 25, MF_BYCOMMAND), "Uno");
  EXPECT_NE(GetMenuState(s.recent, 25, MF_BYCOMMAND) & MF_CHECKED, 0u);
  EXPECT_EQ(GetMenuState(s.recent, 20, MF_BYCOMMAND), static_cast<UINT>(-1));

  // RemoveMenu hands the pop-up back; DeleteMenu destroys it.
  int pos = GetMenuItemCount(s.file) - 2;
  // Seven items with 14 last put Recent at 7 - 2 = 5.
  ASSERT_EQ(GetSubMenu(s.file, pos), s.recent);
  ASSERT_TRUE(RemoveMenu(s.file, pos, MF_BYPOSITION));
  EXPECT_TRUE(IsMenu(s.recent));
  // Attached again so that DeleteMenu has a live pop-up to destroy.
  ASSERT_TRUE(AppendMenu(s.file, MF_POPUP, reinterpret_cast<UINT_PTR>(s.recent), "&Recent"));
  ASSERT_TRUE(DeleteMenu(s.file, GetMenuItemCount(s.file) - 1, MF_BYPOSITION));
  EXPECT_FALSE(IsMenu(s.recent));
  EXPECT_TRUE(DeleteMenu(s.bar, 13, MF_BYCOMMAND));
  EXPECT_FALSE(DeleteMenu(s.bar, 13, MF_BYCOMMAND));
  EXPECT_FALSE(AppendMenu(s.file, MF_POPUP, 12345, "bad pop-up"));
}

TEST(MenuItems, DestroyedAndMadeUpHandlesFail) {
  HMENU m = CreatePopupMenu();
  HMENU sub = CreatePopupMenu();
  AppendMenu(m, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "x");
  ASSERT_TRUE(DestroyMenu(m));
  EXPECT_FALSE(IsMenu(sub)) << "pop-ups go with their menu";
  EXPECT_FALSE(DestroyMenu(m));
  EXPECT_EQ(GetMenuItemCount(m), -1);
  EXPECT_FALSE(AppendMenu(m, MF_STRING, 1, "x"));
  HMENU fresh = CreateMenu();
  // A reused value would let a stale handle quietly name a different menu.
  EXPECT_NE(fresh, m) << "handles are not reused";
  EXPECT_EQ(GetMenuItemCount(reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(0x12345))), -1);
  DestroyMenu(fresh);
}

TEST(MenuItems, LoadsMenuResource) {
  HMENU m = LoadMenu(nullptr, "TESTMENU");
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(GetMenuItemCount(m), 3);
  EXPECT_EQ(Text(m, 0, MF_BYPOSITION), "&File");
  EXPECT_NE(GetMenuState(m, 301, MF_BYCOMMAND) & MF_HELP, 0u);
  HMENU file = GetSubMenu(m, 0);
  ASSERT_EQ(GetMenuItemCount(file), 4);
  // The tab and the shortcut text after it stay part of the label.
  EXPECT_EQ(Text(file, 101, MF_BYCOMMAND), "&Open...\tCtrl+O");
  // The accelerator tests for Ctrl+S rely on 102 starting out grayed.
  EXPECT_NE(GetMenuState(file, 102, MF_BYCOMMAND) & MF_GRAYED, 0u);
  EXPECT_NE(GetMenuState(file, 2, MF_BYPOSITION) & MF_SEPARATOR, 0u);
  EXPECT_EQ(GetMenuItemID(file, 3), 103u);
  EXPECT_NE(GetMenuState(m, 201, MF_BYCOMMAND) & MF_CHECKED, 0u);
  DestroyMenu(m);

  HMENU ex = LoadMenu(nullptr, "TESTMENUEX");
  ASSERT_NE(ex, nullptr);
  ASSERT_EQ(GetMenuItemCount(ex), 2);
  EXPECT_EQ(Text(ex, 0, MF_BYPOSITION), "&Edit");
  EXPECT_NE(GetMenuState(ex, 4201, MF_BYCOMMAND) & MF_GRAYED, 0u);
  EXPECT_NE(GetMenuState(GetSubMenu(ex, 0), 1, MF_BYPOSITION) & MF_SEPARATOR, 0u);
  EXPECT_EQ(GetMenuItemID(ex, 1), 7u);
  DestroyMenu(ex);
  EXPECT_EQ(LoadMenu(nullptr, "NOSUCHMENU"), nullptr);
}

// Tries each length from 0 to size - 1 and then the full template, which must load; that shows the
// refusals come from the cut and not from the data.
TEST(MenuItems, TruncatedTemplatesAreRefused) {
  for (const char* name : {"TESTMENU", "TESTMENUEX"}) {
    HRSRC res = FindResource(nullptr, name, RT_MENU);
    ASSERT_NE(res, nullptr);
    auto* data = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, res)));
    DWORD size = SizeofResource(nullptr, res);
    for (DWORD n = 0; n < size; ++n) {
      // The copy holds exactly n bytes. Passing the resource pointer with a smaller size would
      // leave the real bytes behind the cut, and a read past the end would go unnoticed.
      std::vector<BYTE> cut(data, data + n);
      HMENU m = LoadMenuFromBytes(cut.data(), n);
      EXPECT_EQ(m, nullptr) << name << " cut to " << n;
      if (m) DestroyMenu(m);
    }
    HMENU whole = LoadMenuFromBytes(data, size);
    EXPECT_NE(whole, nullptr);
    DestroyMenu(whole);
  }
}

}  // namespace
