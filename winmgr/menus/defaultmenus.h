// The built-in menu bars read from the program's menu resources, the frame's current bar, the
// recent-file list under the File menu and the frame's accelerator table.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "winmgr/menus/menuitems.h"
#include "wintypes.h"

inline constexpr char kDefaultMenuName[] = "Default Menu";
inline constexpr char kShortMenuName[] = "Short Menu";
inline constexpr int kRecentFileCount = 5;
// The document flag (DocumentData::flags) set when its password was set without "Use short menus
// when view opens".
inline constexpr WORD kDocShortMenusOff = 0x4000;

// Menu bars by name; owns its lists.
struct RMenuMap {
  std::map<std::string, std::unique_ptr<RMenuList>> lists;
  RMenuList* Lookup(const std::string& name) const;
};

// A document's menu bars by name (DocumentData::menus): a copy of "Default Menu" and the bars the
// user made.
struct CustomMenuList {
  RMenuMap map;
};

// Reads one menu resource (a name, then items) into an empty list; 1 on success. Bad data shows
// "Internal Error (resources)." and answers 0, leaving the list as far as it was read.
BOOL ParseMenuResource(const BYTE* data, DWORD size, RMenuList* list);
BOOL LoadMenuListFromResource(LPCSTR resourceName, RMenuList* list);
// A new map with "Default Menu" and "Short Menu"; null when out of memory.
RMenuMap* LoadDefaultMenus();
// The program-wide map (null before start-up or after release).
RMenuMap* ProgramMenuMap();

BOOL InitMenusAndAccelerators();
// The list the frame shows for a view window (null or a window without a view: the program's
// "Default Menu"): in design mode the document's "Default Menu", otherwise the bar the view record
// names, found in its document's bars ("Short Menu" also in the program's). A name the document has
// no bar of is reset to "Default Menu".
RMenuList* GetViewMenuList(HWND view);
// Builds the bar for the view window from a copy of its list (so that a document's bars may go
// while the frame shows one of them) and installs it in the frame.
void SwitchFrameMenu(HWND view);
// The frame's WM_INITMENU: switches a pending bar, then refreshes the pop-up states.
void InitMenuBar(HMENU menuBar);
// The frame's WM_INITMENUPOPUP: check marks and grey states of the opening pop-up.
void InitMenuPopup(HMENU popup);
// Replaces the recent files at the end of the File pop-up by those of the settings.
void AppendRecentFiles(HMENU popup);

// 1 when the MDI client's active child is maximised (its system menu then leads the bar).
BOOL IsActiveChildMaximized();
// A top-level pop-up's 1-based position on the bar, counting the maximised child's system menu out.
int BarPositionOfPopup(int rawPosition, BOOL childMaximized);

// What the help text of a menu item depends on, gathered by `GetMenuHelpId`.
struct MenuHelpQuery {
  UINT item = 0;   // command id, or for a pop-up its raw 0-based position on the bar
  UINT flags = 0;  // WM_MENUSELECT flags (MF_POPUP, MF_SYSMENU)
  BOOL onBar = 0;  // a pop-up of the frame's bar (else a pop-up of a pop-up)
  BOOL childMaximized = 0;
  BOOL defaultBarShown = 0;  // the bar shown is "Default Menu"
  WORD mode = 0;             // the current view state's mode word
};
int MenuHelpIdFor(const MenuHelpQuery& query);
// The string id of the help text for what WM_MENUSELECT names: a command id, or for a pop-up its
// position in `menu`; -1 when the menu closes.
int GetMenuHelpId(UINT item, UINT flags, HMENU menu);

// Whether a view of a design-locked document shows "Short Menu" in place of its "Default Menu".
bool ShowsShortMenu(const std::string& attachedBar, bool designLocked, bool shortMenusChosen, WORD mode);

// Start-up and shutdown steps and the message loop's view of the same state.
BOOL BuildDefaultMenus(HINSTANCE instance);
void ReleaseDefaultMenus();
HMENU GetDefaultMenuBar();
// The Window pop-up of the bar the frame starts with, where the MDI client lists its children; null
// before the menus are built.
HMENU GetDefaultWindowMenu();
// The frame's accelerator table (IDR_FRAME_ACCELERATORS) once loaded, else null.
HACCEL GetAcceleratorTable();
void LoadAcceleratorTable(HINSTANCE instance);
// Switches the bar for the active view window when an update was requested; clears the request.
void SwitchViewMenuBar();
