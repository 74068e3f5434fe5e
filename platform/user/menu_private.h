// Internal state of menus shared between the menu, tracking, accelerator and MDI files.
#pragma once

#include <string>
#include <vector>

#include "platform/user/user_private.h"
#include "user/mdi.h"

namespace user {

struct MenuItem {
  UINT flags = 0;  // MF_ type and state bits (MF_BYPOSITION, MF_HILITE kept apart)
  UINT_PTR id = 0;
  std::string text;         // MF_STRING
  HMENU sub = nullptr;      // MF_POPUP
  ULONG_PTR data = 0;       // the owner-draw data or the bitmap
  HWND sysOwner = nullptr;  // set: choosing sends WM_SYSCOMMAND to this window
  bool hilite = false;      // HiliteMenuItem on a bar
  RECT rc{};                // layout: bar items in window coordinates, pop-up items in the pop-up's
};

struct Menu {
  std::vector<MenuItem> items;
  bool popup = false;
  HWND sysOwner = nullptr;    // a system menu: the window its commands go to
  HWND ownerDraw = nullptr;   // the window last asked to measure its owner-drawn items
  int width = 0, height = 0;  // pop-up layout size (client)
  POINT shownAt{};            // screen origin of the pop-up's client while shown
};

Menu* MenuFromHandle(HMENU menu);  // null for a bad or destroyed handle
// Finds an item by command (searching pop-ups; *owner the menu holding it) or by position.
MenuItem* FindItem(HMENU menu, UINT position, UINT flags, HMENU* owner);
// Marks the items of a bar added for a maximised MDI child as that child's.
void MenuSetSystemOwner(HMENU bar, HWND child);
void InstallMenus();
void InstallMenuTracking();
void RegisterMdiClientClass();
// The text before the tab and after it (the accelerator shown right-aligned).
void SplitItemText(const std::string& text, std::string* label, std::string* accel);
// The mnemonic character of a text (upper-cased), 0 when it has none.
char Mnemonic(const std::string& text);
// The system menu's items set as the window's state allows.
void UpdateSystemMenu(HWND hwnd, HMENU sys);

}  // namespace user
