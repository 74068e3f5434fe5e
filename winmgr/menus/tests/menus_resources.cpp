// The built-in menu bars read from their resources, and bad resource data refused cleanly.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kernel.h"
#include "user.h"
#include "utils/message.h"
#include "utils/resource_ids.h"
#include "winmgr/frame/startup.h"
#include "winmgr/frame/tests/testhome.h"
#include "winmgr/menus/defaultmenus.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/menu_ids.h"

namespace {

// Gives null for an item that is not a pop-up, so test the result wherever the kind of item is in
// doubt.
RSubMenu* PopupAt(const RMenuList& list, int index) {
  return dynamic_cast<RSubMenu*>(list.GetAt(index));
}

// Returns a copy, so callers can cut it at will; the resource memory itself belongs to the module
// and is not freed. A missing resource gives an empty vector.
std::vector<BYTE> ResourceBytes(const char* name) {
  HINSTANCE instance = GetModuleHandle(nullptr);
  HRSRC found = FindResource(instance, name, RT_RCDATA);
  if (!found) return {};
  const BYTE* data = static_cast<const BYTE*>(LockResource(LoadResource(instance, found)));
  return std::vector<BYTE>(data, data + SizeofResource(instance, found));
}

class MenuResourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ProgramInstance = GetModuleHandle(nullptr);
    // The message log outlives a test; starting from zero makes the counts below exact.
    ResetShownMessages();
  }
};

TEST_F(MenuResourceTest, DefaultMenuHasItsPopupsKindsAndItems) {
  RMenuList list;
  ASSERT_TRUE(LoadMenuListFromResource("IDR_DEFMENU", &list));
  EXPECT_EQ(list.Name, "DefaultMenu");
  const struct {
    // For a pop-up on the bar the id is its kind, from the same numbers that IDR_MENUDATA lists:
    // 858 is a standard menu, 859 one with the recent files, 857 the window menu and 867 the
    // context menu.
    WORD kind;
    const char* text;
    // Counts direct children; a nested pop-up counts as one, whatever it holds.
    int count;
  } popups[] = {{859, "&File", 19},       {858, "&Edit", 16},  {858, "&View", 20},  {858, "&Create", 17},
                {867, "Context Menu", 1}, {858, "&Tools", 10}, {857, "&Window", 1}, {858, "&Help", 14}};
  ASSERT_EQ(list.GetCount(), 8);
  for (int i = 0; i < 8; ++i) {
    RSubMenu* popup = PopupAt(list, i);
    ASSERT_NE(popup, nullptr) << i;
    EXPECT_EQ(popup->GetId(), popups[i].kind) << i;
    EXPECT_EQ(popup->Text, popups[i].text);
    ASSERT_NE(popup->SubMenu, nullptr);
    EXPECT_EQ(popup->SubMenu->GetCount(), popups[i].count) << popups[i].text;
  }
  const RMenuList& file = *PopupAt(list, 0)->SubMenu;
  EXPECT_EQ(file.GetAt(1)->Text, "&Open...\tCtrl+O");
  // The type tag tells the item classes apart in the resource: 517 for this command, 516 for the
  // separator two items further on.
  EXPECT_EQ(file.GetAt(1)->GetTypeTag(), 517);
  EXPECT_EQ(file.GetAt(3)->GetTypeTag(), 516);
  EXPECT_EQ(file.GetAt(3)->GetId(), IDM_SEPARATOR);
  EXPECT_EQ(file.GetAt(18)->GetId(), 1013u);
  // A pop-up that ends its level: "&Run Macro" is the last item of Tools.
  RSubMenu* runMacro = PopupAt(*PopupAt(list, 5)->SubMenu, 9);
  // Here the inner level and the Tools level end at the same place, so the read has to close both
  // before it goes on to Window.
  ASSERT_NE(runMacro, nullptr);
  EXPECT_EQ(runMacro->GetId(), 851u);
  ASSERT_EQ(runMacro->SubMenu->GetCount(), 1);
  EXPECT_EQ(runMacro->SubMenu->GetAt(0)->GetId(), 5700u);
  RSubMenu* drawing = PopupAt(*PopupAt(list, 3)->SubMenu, 11);
  ASSERT_NE(drawing, nullptr);
  EXPECT_EQ(drawing->GetId(), 4250u);
  EXPECT_EQ(drawing->SubMenu->GetCount(), 14);
  EXPECT_EQ(PopupAt(list, 4)->SubMenu->GetAt(0)->GetId(), 4615u);
  EXPECT_EQ(GetShownMessageCount(), 0);
}

TEST_F(MenuResourceTest, ShortMenuKeepsRunMacroOnTheBar) {
  RMenuList list;
  ASSERT_TRUE(LoadMenuListFromResource("IDR_SHORTMENU", &list));
  EXPECT_EQ(list.Name, "ShortMenu");
  // The macro list, kind 851, stands on this bar itself at index 3, while the default bar keeps it
  // inside Tools. Both arrays run in step with the pop-ups.
  const WORD kinds[] = {859, 858, 858, 851, 857, 858};
  const int counts[] = {14, 11, 3, 1, 1, 14};
  ASSERT_EQ(list.GetCount(), 6);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(PopupAt(list, i)->GetId(), kinds[i]) << i;
    EXPECT_EQ(PopupAt(list, i)->SubMenu->GetCount(), counts[i]) << i;
  }
  EXPECT_EQ(PopupAt(list, 0)->SubMenu->GetAt(4)->Text, "&Save Velquist File\tCtrl+S");
}

TEST_F(MenuResourceTest, LoadDefaultMenusKeepsBothBarsByName) {
  // The caller owns the map. Its keys are written with a space, "Default Menu", unlike the name
  // "DefaultMenu" stored in the resource, so the two cannot be used for each other. An unknown key
  // gives null.
  std::unique_ptr<RMenuMap> map(LoadDefaultMenus());
  ASSERT_NE(map, nullptr);
  ASSERT_NE(map->Lookup("Default Menu"), nullptr);
  ASSERT_NE(map->Lookup("Short Menu"), nullptr);
  EXPECT_EQ(map->Lookup("Default Menu")->GetCount(), 8);
  EXPECT_EQ(map->Lookup("Nothing"), nullptr);
}

TEST_F(MenuResourceTest, EveryTruncationIsRefusedWithTheResourceMessage) {
  const std::vector<BYTE> bytes = ResourceBytes("IDR_DEFMENU");
  ASSERT_GT(bytes.size(), 100u);
  // Stops one short of the full size, because the complete data must parse. Size 0 is included,
  // where the vector may hand over a null pointer together with the length 0.
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    // A copy of exactly `size` bytes, so reading past it is caught.
    std::vector<BYTE> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
    // A new list each time, so nothing that a refused read may have left behind reaches the next
    // one.
    RMenuList list;
    ResetShownMessages();
    // The last byte is the final text's terminator: without it the read cannot end.
    EXPECT_FALSE(ParseMenuResource(cut.data(), static_cast<DWORD>(cut.size()), &list)) << size;
    // One refusal shows one message, even when the cut falls inside nested levels. The assertion
    // ends the test at the first wrong size, which also keeps the next line from asking for a
    // message that is not there.
    ASSERT_EQ(GetShownMessageCount(), 1) << size;
    EXPECT_EQ(GetShownMessageId(0), static_cast<UINT>(IDS_INTERNAL_ERROR_RESOURCES));
  }
}

TEST_F(MenuResourceTest, MissingResourceShowsTheResourceMessage) {
  RMenuList list;
  // A resource that cannot be found ends in the same message as damaged data, so the user sees one
  // text for both.
  EXPECT_FALSE(LoadMenuListFromResource("IDR_NO_SUCH_MENU", &list));
  ASSERT_EQ(GetShownMessageCount(), 1);
  EXPECT_STREQ(GetShownMessageText(0), "Internal Error (resources).");
}

TEST_F(MenuResourceTest, AcceleratorTableIsThere) {
  HINSTANCE instance = GetModuleHandle(nullptr);
  HRSRC found = FindResource(instance, MAKEINTRESOURCE(IDR_FRAME_ACCELERATORS), RT_ACCELERATOR);
  ASSERT_NE(found, nullptr);
  // Finding the resource shows that it is linked in; loading it shows that Windows accepts its
  // contents as a table.
  EXPECT_NE(LoadAccelerators(instance, MAKEINTRESOURCE(IDR_FRAME_ACCELERATORS)), nullptr);
}

struct HelpCase {
  MenuHelpQuery query;
  int help;
};

TEST(MenuHelpIds, FollowTheItemThePopupAndTheMode) {
  // MenuHelpIdFor works from the query alone, so the cases need no window, menu or view. Each
  // helper starts from this blank query and sets the fields its kind of item depends on.
  const MenuHelpQuery item{};
  auto command = [&](UINT id, WORD mode = 0, UINT flags = 0, BOOL maximized = 0) {
    MenuHelpQuery q = item;
    q.item = id;
    q.mode = mode;
    q.flags = flags;
    q.childMaximized = maximized;
    return q;
  };
  // Here `raw` is a position. On the default bar the hint is 8010 plus the position, less one
  // while a child is maximised: position 8 then gives 8010 + 7 = 8017, and position 0 is the
  // system menu, 8019. A pop-up off the bar, or on another bar, gives 0.
  auto popup = [&](UINT raw, BOOL onBar, BOOL maximized, BOOL defaultBar, UINT flags = MF_POPUP) {
    MenuHelpQuery q = item;
    q.item = raw;
    q.flags = flags;
    q.onBar = onBar;
    q.childMaximized = maximized;
    q.defaultBarShown = defaultBar;
    return q;
  };
  // Ids that are handed out in blocks share the hint of the block's first id, and the cases test
  // the edges: 4800 and 5055 both give 4800, while 5056 begins the next block, which still holds
  // 5527. In the same way 1903 and 1993 give 8009 but 1994 stands for itself. The mode changes
  // single commands: 4401 becomes 4402 with 0x4, and 4006 becomes 8008 with 0x1.
  const HelpCase cases[] = {
      {command(SC_SIZE, 0, MF_SYSMENU), 8000},
      {command(SC_MOVE, 0, MF_SYSMENU), 8001},
      {command(SC_MINIMIZE, 0, MF_SYSMENU), 8002},
      {command(SC_MAXIMIZE, 0, MF_SYSMENU), 8003},
      {command(SC_NEXTWINDOW, 0, MF_SYSMENU), 8004},
      {command(SC_CLOSE, 0, MF_SYSMENU), 8005},
      {command(SC_RESTORE, 0, MF_SYSMENU), 8006},
      {command(SC_TASKLIST, 0, MF_SYSMENU), 8007},
      {command(SC_KEYMENU, 0, MF_SYSMENU), 0},
      // The maximised child's system menu on the bar: its Close is the Close command.
      {command(SC_CLOSE, 0, 0, 1), 1014},
      {command(SC_RESTORE, 0, 0, 1), 8006},
      {command(4006), 4006},
      {command(4006, 0x1), 8008},
      {command(4401), 4401},
      {command(4401, 0x4), 4402},
      {command(5700), 5700},
      {command(5954), 5700},
      {command(4701), 4700},
      {command(4799), 4700},
      {command(6254), 6000},
      {command(4800), 4800},
      {command(5055), 4800},
      {command(5056), 5056},
      {command(5527), 5056},
      {command(5537), 5528},
      {command(1903), 8009},
      {command(1993), 8009},
      {command(1994), 1994},
      {command(1002), 1002},
      {popup(0, 0, 0, 1, MF_POPUP | MF_SYSMENU), 8019},
      {popup(0, 1, 0, 1), 8010},
      {popup(7, 1, 0, 1), 8017},
      // While the child is maximised its system menu leads the bar and File moves to position 2.
      {popup(0, 1, 1, 1), 8019},
      {popup(1, 1, 1, 1), 8010},
      {popup(8, 1, 1, 1), 8017},
      {popup(1, 1, 0, 0), 0},
      {popup(1, 0, 0, 1), 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MenuHelpIdFor(c.query), c.help)
        << c.query.item << " flags " << c.query.flags << " mode " << c.query.mode;
}

// Every command of the built-in bars, the system commands, the window list and the default bar's
// pop-ups have a hint for the title bar.
TEST_F(MenuResourceTest, EveryBuiltInCommandAndPopupHasAHint) {
  // LoadString leaves no text for an unknown id, so an empty result means that the hint is
  // missing.
  auto hint = [](int id) {
    char text[256] = "";
    LoadString(ProgramInstance, static_cast<UINT>(id), text, sizeof text);
    return std::string(text);
  };
  std::vector<int> missing;
  // The lambda calls itself for nested pop-ups, which needs a named std::function captured by
  // reference; `auto` would not compile here.
  std::function<void(const RMenuList&)> walk = [&](const RMenuList& list) {
    for (int i = 0; i < list.GetCount(); ++i) {
      const RMenuItem* item = list.GetAt(i);
      // A pop-up is only descended into; its own id is not looked up. The hints of the bar's
      // pop-ups are checked by number after the walk.
      if (const auto* popup = dynamic_cast<const RSubMenu*>(item)) {
        if (popup->SubMenu) walk(*popup->SubMenu);
      } else if (item->GetId() != IDM_SEPARATOR && item->Text != "NONE") {
        MenuHelpQuery q;
        q.item = item->GetId();
        // Missing ids are collected instead of failing at once, so a single run names them all.
        if (hint(MenuHelpIdFor(q)).empty()) missing.push_back(static_cast<int>(item->GetId()));
      }
    }
  };
  for (const char* bar : {"IDR_DEFMENU", "IDR_SHORTMENU"}) {
    RMenuList list;
    ASSERT_TRUE(LoadMenuListFromResource(bar, &list)) << bar;
    walk(list);
  }
  // Covers the system commands, the shared 8008 and 8009, and the eight pop-ups from 8010. The
  // list after it adds 8019 and hints that the walk need not reach, such as 4402, which takes a
  // mode the walk does not set.
  for (int id = 8000; id <= 8017; ++id)
    if (hint(id).empty()) missing.push_back(id);
  for (int id : {8019, 4402, 4700, 5700, 6000, 4800, 5056, 5528, 941, 942})
    if (hint(id).empty()) missing.push_back(id);
  EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}

TEST(MenuHelpIds, AClosingMenuHasNone) {
  // The closing signal gives -1, which stays distinct from 0, the answer for an item without a
  // help id.
  EXPECT_EQ(GetMenuHelpId(0, 0xFFFF, nullptr), -1);
  EXPECT_EQ(GetMenuHelpId(1002, MF_STRING, nullptr), 1002);
}

TEST(ShortMenu, OnlyForABrowsedDefaultMenuOfALockedDocumentThatChoseIt) {
  // The first row meets all the conditions and each later one breaks a single one of them. The
  // mode has to be exactly 0x2: 0x3 contains that bit and is still refused.
  const struct {
    const char* bar;
    bool locked, chosen;
    WORD mode;
    bool expected;
  } cases[] = {
      {"Default Menu", true, true, 0x2, true},   {"Default Menu", true, true, 0x3, false},
      {"Default Menu", true, true, 0x4, false},  {"Default Menu", false, true, 0x2, false},
      {"Default Menu", true, false, 0x2, false}, {"My Bar", true, true, 0x2, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ShowsShortMenu(c.bar, c.locked, c.chosen, c.mode), c.expected) << c.bar << " " << c.mode;
}

}  // namespace

namespace {

// The entries of a menu-data resource: a 16-bit id and a terminated text each, up to id 0.
std::vector<std::pair<WORD, std::string>> DataEntries(LPCSTR name) {
  // Stays empty if the resource is missing, so the comparisons in the tests fail without any read
  // through a null pointer.
  std::vector<std::pair<WORD, std::string>> entries;
  HRSRC res = FindResource(GetModuleHandle(nullptr), name, RT_RCDATA);
  if (!res) return entries;
  const auto* p = static_cast<const BYTE*>(LockResource(LoadResource(GetModuleHandle(nullptr), res)));
  const DWORD size = SizeofResource(GetModuleHandle(nullptr), res);
  DWORD at = 0;
  // Two bytes must remain before an id is read. The bytes 5A 03 give 0x035A = 858; "Standard Menu"
  // takes 13 more and its terminator one, so the next id starts at offset 16.
  while (at + 2 <= size) {
    const WORD id = ReadLE16(p + at);
    at += 2;
    if (id == 0) break;
    std::string text;
    while (at < size && p[at] != 0) text += static_cast<char>(p[at++]);
    // Steps over the terminator. If the data ended without one, `at` is now past the size and the
    // loop stops.
    ++at;
    entries.emplace_back(id, text);
  }
  return entries;
}

TEST(MenuData, KindsOfTopLevelMenus) {
  // Compared as a whole, so the order of the kinds counts as well as their ids and texts.
  const std::vector<std::pair<WORD, std::string>> expected = {{858, "Standard Menu"}, {859, "Menu + Files"},
                                                              {857, "Window Menu"},   {867, "Context Menu"},
                                                              {851, "Macro List"},    {852, "View List"}};
  EXPECT_EQ(DataEntries("IDR_MENUDATA"), expected);
}

TEST(MenuData, ItemActionsNoActionSeparatorThenCommands) {
  const auto entries = DataEntries("IDR_ITEMDATA");
  ASSERT_EQ(entries.size(), 96u);
  // Only id 0 ends the data, so 0xFFFF with an empty text is an ordinary entry and reading goes on
  // behind it.
  EXPECT_EQ(entries[0], (std::pair<WORD, std::string>{0xFFFF, ""}));
  EXPECT_EQ(entries[1], (std::pair<WORD, std::string>{940, "---------------"}));
  EXPECT_EQ(entries[2], (std::pair<WORD, std::string>{1999, "About Velquist..."}));
  EXPECT_EQ(entries.back(), (std::pair<WORD, std::string>{4328, "Zoom Out"}));
  // The kinds 857 to 859 belong to pop-ups on the bar and must not be offered as actions of an
  // item.
  for (const auto& e : entries) EXPECT_TRUE(e.first < 857 || e.first > 859) << e.first;
}

}  // namespace
