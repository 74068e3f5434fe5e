// The built-in menu bars read from the program's menu resources, the frame's current bar, the
// recent-file list under the File menu and the accelerator table 29000.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "winmgr/menuitems.h"
#include "wintypes.h"

inline constexpr UINT kAcceleratorTableId = 29000;
inline constexpr char kDefaultMenuName[] = "Default Menu";
inline constexpr char kShortMenuName[] = "Short Menu";
inline constexpr UINT kFirstRecentFileCommand = 1050;
inline constexpr int kRecentFileCount = 5;

// Menu bars by name; owns its lists.
struct RMenuMap {
  std::map<std::string, std::unique_ptr<RMenuList>> lists;
  RMenuList* Lookup(const std::string& name) const;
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
// The list the frame shows for a view window (null: no view).
RMenuList* GetViewMenuList(HWND view);
void SwitchFrameMenu(HWND view);
// The frame's WM_INITMENU: switches a pending bar, then refreshes the pop-up states.
void InitMenuBar(HMENU menuBar);
// The frame's WM_INITMENUPOPUP: check marks and grey states of the opening pop-up.
void InitMenuPopup(HMENU popup);
// Replaces the recent files at the end of the File pop-up by those of the settings.
void AppendRecentFiles(HMENU popup);

// Start-up and shutdown steps and the message loop's view of the same state.
BOOL BuildDefaultMenus(HINSTANCE instance);
void ReleaseDefaultMenus();
HMENU GetDefaultMenuBar();
// The table 29000 once loaded, else null.
HACCEL GetAcceleratorTable();
void LoadAcceleratorTable(HINSTANCE instance);
// Switches the bar for the current view when an update was requested; clears the request.
void SwitchViewMenuBar();
