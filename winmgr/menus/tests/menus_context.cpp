// The context menus: every resource reads, the frame's bar takes the fitting one as its fifth menu,
// and the pop-up at the mouse begins with Cut, Copy and Paste.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kernel.h"
#include "user.h"
#include "user/testing.h"
#include "utils/message.h"
#include "winmgr/frame/startup.h"
#include "winmgr/frame/tests/testhome.h"
#include "winmgr/menus/contextmenus.h"
#include "winmgr/menus/defaultmenus.h"

namespace {

TEST(ContextMenus, EveryResourceReadsWithItsName) {
  ProgramInstance = GetModuleHandle(nullptr);
  // The message log is shared between tests, so clear it here; the zero count after the loop then
  // speaks for these nineteen loads alone.
  ResetShownMessages();
  const struct {
    const char* resource;
    const char* name;
  } menus[] = {
      {"IDR_CONTEXTMENU_BROWSE_BROWSE", "&Browse"},
      {"IDR_CONTEXTMENU_BROWSE_PIXELANE", "&Pixelane"},
      {"IDR_CONTEXTMENU_BROWSE_WORKSHEET", "W&orksheet"},
      {"IDR_CONTEXTMENU_BROWSE_CROSSTAB", "C&rosstab"},
      {"IDR_CONTEXTMENU_FORM", "Fo&rm"},
      {"IDR_CONTEXTMENU_DESIGNFORM_OBJECT", "&Object"},
      {"IDR_CONTEXTMENU_DESIGNFORM_TEXT", "Te&xt"},
      {"IDR_CONTEXTMENU_DESIGNFORM_PANEL", "&Panel"},
      {"IDR_CONTEXTMENU_REPORT", "&Report"},
      {"IDR_CONTEXTMENU_DESIGNREPORT_OBJECT", "&Object"},
      {"IDR_CONTEXTMENU_DESIGNREPORT_TEXT", "Te&xt"},
      {"IDR_CONTEXTMENU_DESIGNREPORT_SUMMARY", "&Panel"},
      {"IDR_CONTEXTMENU_LABEL", "&Mailing Label"},
      {"IDR_CONTEXTMENU_DESIGNLABEL_OBJECT", "&Object"},
      {"IDR_CONTEXTMENU_DESIGNLABEL_TEXT", "Te&xt"},
      {"IDR_CONTEXTMENU_LETTER", "&Letter"},
      {"IDR_CONTEXTMENU_DESIGNLETTER_TEXT", "Te&xt"},
      {"IDR_CONTEXTMENU_CHART", "Cha&rt"},
      {"IDR_CONTEXTMENU_DESIGNCHART_OBJECT", "Cha&rt"},
  };
  for (const auto& menu : menus) {
    RMenuList list;
    EXPECT_TRUE(LoadMenuListFromResource(menu.resource, &list)) << menu.resource;
    EXPECT_EQ(list.Name, menu.name) << menu.resource;
    EXPECT_GT(list.GetCount(), 3) << menu.resource;
  }
  EXPECT_EQ(GetShownMessageCount(), 0);
  // The last item of the browse menu, after a pop-up that holds three items.
  RMenuList browse;
  ASSERT_TRUE(LoadMenuListFromResource("IDR_CONTEXTMENU_BROWSE_BROWSE", &browse));
  // Reaching this item by its index from the end shows that the read went on after the nested
  // pop-up. Had the end of the inner level been taken for the end of the outer one, an earlier
  // item would stand last.
  EXPECT_EQ(browse.GetAt(browse.GetCount() - 1)->Text, "&Refresh\tCtrl+R");
  EXPECT_EQ(browse.GetAt(0)->Text, "&Find\tCtrl+F");
}

TEST(ContextMenus, WithoutAViewTheBrowseMenuFits) {
  // The caller owns the returned list, hence the smart pointer.
  std::unique_ptr<RMenuList> list(GetContextMenuList());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Name, "&Browse");
}

TEST(ContextMenus, TheDefaultBarTitlesItsFifthMenuByTheContextMenu) {
  RMenuList bar;
  ASSERT_TRUE(LoadMenuListFromResource("IDR_DEFMENU", &bar));
  // In the resource the fifth pop-up is titled "Context Menu" and holds a single item. Building
  // the bar swaps in the title and items of the fitting context menu, so position 4 reads
  // "&Browse" and its first entry is Find, 4401.
  HMENU menu = bar.BuildMenu(1);
  char text[64] = {};
  GetMenuString(menu, 4, text, sizeof text, MF_BYPOSITION);
  EXPECT_STREQ(text, "&Browse");
  EXPECT_EQ(GetMenuItemID(GetSubMenu(menu, 4), 0), 4401u);
}

// Filled by OwnerProc. Being empty also means "not read yet", so clear it before a menu is shown.
std::string g_items;

// ShowContextMenu does not return while its menu is open, so the test reads the menu from inside
// the owner's window procedure. WM_INITMENUPOPUP brings the handle, which is kept as a window
// property; WM_ENTERIDLE then arrives with the menu on screen and waiting for input.
LRESULT CALLBACK OwnerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_ENTERIDLE && wParam == MSGF_MENU && g_items.empty()) {
    // The tracked pop-up is the only menu open: read it through the menu loop's own pop-up.
    HMENU popup = reinterpret_cast<HMENU>(GetProp(hwnd, "menu"));
    // A missing handle leaves g_items empty. An item without text adds just the bar character,
    // which is why the expected string ends in two of them.
    for (int i = 0; popup && i < 4; ++i) {
      char text[64] = {};
      GetMenuString(popup, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
      const bool grey = GetMenuState(popup, static_cast<UINT>(i), MF_BYPOSITION) & MF_GRAYED;
      g_items += std::string(text) + (grey ? "(grey)" : "") + "|";
    }
    // Escape ends the menu loop; without it ShowContextMenu would wait for input for ever.
    UserInjectKey(VK_ESCAPE, true);
    UserInjectKey(VK_ESCAPE, false);
  }
  if (msg == WM_INITMENUPOPUP) SetProp(hwnd, "menu", reinterpret_cast<HANDLE>(wParam));
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

TEST(ContextMenus, ThePopupBeginsWithCutCopyAndPaste) {
  ProgramInstance = GetModuleHandle(nullptr);
  WNDCLASS wc{};
  wc.lpfnWndProc = OwnerProc;
  wc.lpszClassName = "ContextOwner";
  RegisterClass(&wc);
  HWND owner = CreateWindow("ContextOwner", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                            nullptr, nullptr, nullptr);
  ASSERT_NE(owner, nullptr);
  // The test window takes the frame's place, so the menu messages reach OwnerProc. It is reset
  // before the window is destroyed, so that no later test finds a dead handle.
  MainFrameWindow = owner;
  UserInjectMouse(200, 150, kMouseMove);
  UserPumpUntilIdle();
  g_items.clear();
  ShowContextMenu();
  UserPumpUntilIdle();
  EXPECT_EQ(g_items, "Cu&t(grey)|&Copy(grey)|&Paste(grey)||");
  MainFrameWindow = nullptr;
  DestroyWindow(owner);
}

}  // namespace
