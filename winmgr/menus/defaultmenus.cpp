/*
 * Reads packed menu resources into a program-wide map of bars and keeps a built copy of one bar on
 * the frame window. InitMenusAndAccelerators has to run first, because until the map exists
 * GetViewMenuList yields null. After that SwitchFrameMenu works out the bar name from a view's
 * state, looks it up among the document's bars and then the program's, and replaces the shown
 * copy. That copy and its menu handle change together, and the pop-up updates go through the copy.
 * The remaining functions turn a menu selection into a help id and rebuild the recent files at the
 * end of a pop-up.
 */
#include "winmgr/menus/defaultmenus.h"

#include <cstdio>
#include <cstring>

#include "datamgr/documents/docpasswords.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/viewrecord.h"
#include "datamgr/records/viewstate.h"
#include "kernel.h"
#include "user.h"
#include "utils/message.h"
#include "utils/resource_ids.h"
#include "utils/settings.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/menu_ids.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/viewstates.h"
#include "winmgr/views/viewwindow.h"

namespace {
// Bits of an entry's flags word. The last bit combines with the others: 0x0090 is a pop-up that
// also ends its level.
constexpr WORD kFlagPopup = 0x0010;
constexpr WORD kFlagLast = 0x0080;
constexpr WORD kFlagSeparator = 0x0800;

RMenuMap* g_programMenus = nullptr;
// The copy of a bar that built the frame's bar, and that bar. Owned, and freed by hand as the
// program map is: a destructor at exit would run after the menus it names are gone.
RMenuList* g_shownList = nullptr;
HMENU g_currentBar = nullptr;
// Handed to the MDI client while the old bar is destroyed.
HMENU g_emptyFrameMenu = nullptr;
HMENU g_emptyWindowMenu = nullptr;
HACCEL g_accelerators = nullptr;

// A read position over the resource bytes; every step checks the remaining size.
struct MenuReader {
  const BYTE* data;
  DWORD size;
  DWORD pos = 0;

  // Takes the bytes up to the next zero and steps past it: "ab" at position 0 gives length 2 and
  // leaves pos at 3. Without a zero in the remaining bytes it fails and pos stays put.
  bool ReadText(std::string* text) {
    const void* end = pos < size ? std::memchr(data + pos, 0, size - pos) : nullptr;
    if (!end) return false;
    const DWORD length = static_cast<DWORD>(static_cast<const BYTE*>(end) - (data + pos));
    text->assign(reinterpret_cast<const char*>(data + pos), length);
    pos += length + 1;
    return true;
  }
  bool ReadWord(WORD* value) {
    // The subtraction is unsigned and would wrap to a huge value if pos were beyond size, hence
    // the second test.
    if (size - pos < 2 || pos > size) return false;
    *value = ReadLE16(data + pos);
    pos += 2;
    return true;
  }
};

enum class LevelResult { ok, badData };

// Reads entries until one carries the last bit, so a level has at least one entry. After bad data
// the list keeps the entries added before it.
LevelResult ReadLevel(MenuReader& reader, RMenuList* list) {
  for (;;) {
    WORD flags = 0;
    WORD id = 0;
    std::string text;
    if (!reader.ReadWord(&flags) || !reader.ReadWord(&id) || !reader.ReadText(&text))
      return LevelResult::badData;
    // A separator carries an id and a text in the data like any other entry; both are read to keep
    // the position right, then dropped.
    if (flags & kFlagSeparator) {
      list->AddTail(new RMenuSeparator());
    } else if (flags & kFlagPopup) {
      RMenuList children;
      const LevelResult result = ReadLevel(reader, &children);
      if (result != LevelResult::ok) return result;
      list->AddTail(new RSubMenu(text, &children, id));
    } else {
      list->AddTail(new RMenuCommand(text, id, 0));
    }
    // These are the pop-up's own flags, tested after its children: the last bit inside the nested
    // level ended only that level.
    if (flags & kFlagLast) return LevelResult::ok;
  }
}

BOOL FailResources() {
  ShowMessage(IDS_INTERNAL_ERROR_RESOURCES, kMessageOk | kMessageIconHand);
  return 0;
}

// The pop-up of the window-menu kind, where the MDI client lists its children.
HMENU WindowMenuOf(const RMenuList& list) {
  // Only top-level entries are searched. Null means the MDI client gets no pop-up for its window
  // list.
  for (int i = 0; i < list.GetCount(); ++i) {
    auto* popup = dynamic_cast<RSubMenu*>(list.GetAt(i));
    if (popup && popup->CommandId() == IDM_KIND_WINDOW && popup->SubMenu) return popup->SubMenu->MenuHandle;
  }
  return nullptr;
}

bool IsRecentFileCommand(UINT id) {
  return id >= IDM_FIRST_RECENT_FILE && id < IDM_FIRST_RECENT_FILE + kRecentFileCount;
}

// A bar of the document, else of the program (whose "Short Menu" the document's bars lack).
RMenuList* FindBar(const DocumentData* d, const std::string& name) {
  // The document comes first, so its own bar wins over a program bar of the same name.
  if (d && d->menus)
    if (RMenuList* list = d->menus->map.Lookup(name)) return list;
  return g_programMenus ? g_programMenus->Lookup(name) : nullptr;
}

// The name of the bar the view window shows; "Default Menu" without a view.
std::string ViewMenuBarName(HWND window) {
  // This name also stands for a view in design mode, whatever bar is attached to it.
  std::string name = kDefaultMenuName;
  HANDLE handle = GetViewStateHandle(window);
  const ViewState* state = LockViewState(handle);
  ViewRecord* view = state ? LockViewRecord(state->view) : nullptr;
  if (view) {
    DocumentData* d = state->document;
    // The stored name may fill its whole array without a terminator, so the length is bounded by
    // the array size.
    std::string attached(view->menuBarName, strnlen(view->menuBarName, kMenuBarNameSize));
    if (d && d->menus && !d->menus->map.Lookup(attached)) {
      // The bar was deleted from the document: the view goes back to the standard one.
      lstrcpyn(view->menuBarName, kDefaultMenuName, kMenuBarNameSize);
      attached = kDefaultMenuName;
    }
    const WORD mode = state->modeWord;
    const bool locked = d && !CheckDesignAccess(d, FALSE);
    // The flag is inverted: a clear bit means short menus are chosen.
    const bool shortMenusChosen = d && !(d->flags & kDocShortMenusOff);
    if (!(mode & kViewModeDesign))
      name = ShowsShortMenu(attached, locked, shortMenusChosen, mode) ? kShortMenuName : attached;
    // The view goes first because its handle is read from the state, which must still be locked.
    UnlockViewRecord(state->view);
  }
  UnlockViewState(handle);
  return name;
}

const DocumentData* ViewDocument(HWND window) {
  HANDLE handle = GetViewStateHandle(window);
  const ViewState* state = LockViewState(handle);
  const DocumentData* d = state ? state->document : nullptr;
  UnlockViewState(handle);
  return d;
}

// Without a view state the mode is 0, which passes none of the design, browse and find tests.
WORD ViewMode(HWND window) {
  HANDLE handle = GetViewStateHandle(window);
  const ViewState* state = LockViewState(handle);
  const WORD mode = state ? state->modeWord : WORD{0};
  UnlockViewState(handle);
  return mode;
}
}  // namespace

RMenuList* RMenuMap::Lookup(const std::string& name) const {
  auto found = lists.find(name);
  return found == lists.end() ? nullptr : found->second.get();
}

// The data is the bar's name followed by its top level. Null data, as after a failed load, ends in
// the same message and 0 as damaged data.
BOOL ParseMenuResource(const BYTE* data, DWORD size, RMenuList* list) {
  if (!data || !list) return FailResources();
  MenuReader reader{data, size};
  if (!reader.ReadText(&list->Name)) return FailResources();
  if (ReadLevel(reader, list) != LevelResult::ok) return FailResources();
  return 1;
}

BOOL LoadMenuListFromResource(LPCSTR resourceName, RMenuList* list) {
  HINSTANCE instance = ResourceInstance();
  HRSRC found = FindResource(instance, resourceName, RT_RCDATA);
  if (!found) return FailResources();
  const BYTE* data = static_cast<const BYTE*>(LockResource(LoadResource(instance, found)));
  return ParseMenuResource(data, SizeofResource(instance, found), list);
}

RMenuMap* LoadDefaultMenus() {
  auto* map = new RMenuMap;
  const struct {
    const char* resource;
    const char* name;
  } bars[] = {{"IDR_DEFMENU", kDefaultMenuName}, {"IDR_SHORTMENU", kShortMenuName}};
  for (const auto& bar : bars) {
    auto list = std::make_unique<RMenuList>();
    // The result is not checked: the bar is stored under its name even when reading failed,
    // possibly empty. Callers therefore have to look at the count and not just at the lookup.
    LoadMenuListFromResource(bar.resource, list.get());
    map->lists[bar.name] = std::move(list);
  }
  return map;
}

RMenuMap* ProgramMenuMap() {
  return g_programMenus;
}

// Can be run again: the two empty menus are created once, while the map and the shown copy are
// replaced. Answers 0 when no bar could be built, and then leaves the accelerators unloaded.
BOOL InitMenusAndAccelerators() {
  if (!g_emptyFrameMenu) g_emptyFrameMenu = CreateMenu();
  if (!g_emptyWindowMenu) g_emptyWindowMenu = CreatePopupMenu();
  delete g_programMenus;
  g_programMenus = LoadDefaultMenus();
  delete g_shownList;
  g_shownList = nullptr;
  g_currentBar = nullptr;
  if (const RMenuList* bar = g_programMenus->Lookup(kDefaultMenuName); bar && bar->GetCount() > 0) {
    g_shownList = new RMenuList;
    // Building from a copy keeps the shown menus independent of the list in the map.
    g_shownList->Assign(*bar);
    g_currentBar = g_shownList->BuildMenu(1);
  }
  if (!g_currentBar) return 0;
  LoadAcceleratorTable(ResourceInstance());
  return 1;
}

// All four conditions must hold. Mode 2 counts as browse, mode 3 does not because the design bit
// is set too.
bool ShowsShortMenu(const std::string& attachedBar, bool designLocked, bool shortMenusChosen, WORD mode) {
  const bool browse = (mode & 0x2) && !(mode & 0x1);
  return attachedBar == kDefaultMenuName && designLocked && shortMenusChosen && browse;
}

// The list still belongs to its map; the caller must not delete it. A name found nowhere falls
// back to the standard bar.
RMenuList* GetViewMenuList(HWND view) {
  if (!g_programMenus) return nullptr;
  RMenuList* list = FindBar(ViewDocument(view), ViewMenuBarName(view));
  return list ? list : g_programMenus->Lookup(kDefaultMenuName);
}

BOOL IsActiveChildMaximized() {
  if (!MDIClientWindow) return 0;
  BOOL maximized = 0;
  SendMessage(MDIClientWindow, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&maximized));
  return maximized ? 1 : 0;
}

// Answers a position counted from 1. A maximized child puts its system menu at position 0 of the
// bar, so raw position 2 is the third menu normally but the second one then.
int BarPositionOfPopup(int rawPosition, BOOL childMaximized) {
  return rawPosition + 1 - (childMaximized ? 1 : 0);
}

// For a pop-up the item is a position, otherwise a command id, so the two cases are kept apart
// from the start. 0 means there is no hint.
int MenuHelpIdFor(const MenuHelpQuery& query) {
  const bool sysMenu = query.flags & MF_SYSMENU;
  if (query.flags & MF_POPUP) {
    if (sysMenu) return IDS_HINT_SYSTEM_MENU;
    if (!query.onBar) return 0;
    if (query.childMaximized && query.item == 0) return IDS_HINT_SYSTEM_MENU;
    if (!query.defaultBarShown) return 0;
    // The first menu gives IDS_HINT_FILE_MENU: raw position 0 normally, raw position 1 with a
    // maximized child. This relies on the order of the standard bar, which is why other bars were
    // turned away above.
    return IDS_HINT_FILE_MENU - 1 + BarPositionOfPopup(static_cast<int>(query.item), query.childMaximized);
  }
  const UINT id = query.item;
  if (id >= SC_SIZE && (sysMenu || query.childMaximized)) {
    // Windows uses the low four bits of a system command internally, so they are masked off before
    // comparing.
    switch (id & 0xFFF0) {
      case SC_SIZE:
        return IDS_HINT_SIZE;
      case SC_MOVE:
        return IDS_HINT_MOVE;
      case SC_MINIMIZE:
        return IDS_HINT_MINIMIZE;
      case SC_MAXIMIZE:
        return IDS_HINT_MAXIMIZE;
      case SC_NEXTWINDOW:
        return IDS_HINT_NEXT_WINDOW;
      case SC_CLOSE:
        return sysMenu ? IDS_HINT_CLOSE_WINDOW : IDM_CLOSE;
      case SC_RESTORE:
        return IDS_HINT_RESTORE;
      case SC_TASKLIST:
        return IDS_HINT_TASK_LIST;
      default:
        return 0;
    }
  }
  const bool design = query.mode & 0x1;
  const bool find = query.mode & 0x4;
  // These two depend on the mode and must be settled before the id is used as its own help id at
  // the end.
  if (id == IDM_IMPORT && design) return IDS_HINT_IMPORT_PICTURE;
  if (id == IDM_FIND && find) return IDM_FIND_MORE;
  const struct {
    UINT first, last;
    int help;
  } ranges[] = {{IDM_FIRST_MACRO_LIST, IDM_LAST_MACRO_LIST, IDM_FIRST_MACRO_LIST},
                {IDM_FIRST_VIEW_LIST, IDM_LAST_VIEW_LIST, IDM_VIEW_LIST},
                {IDM_FIRST_ATTACH_MACRO, IDM_LAST_ATTACH_MACRO, IDM_FIRST_ATTACH_MACRO},
                {IDM_FIRST_FILL_COLOR, IDM_LAST_FILL_COLOR, IDM_FIRST_FILL_COLOR},
                {IDM_FIRST_LINE_COLOR, IDM_LAST_LINE_COLOR, IDM_FIRST_LINE_COLOR},
                {IDM_FIRST_LINE_WIDTH, IDM_LAST_LINE_WIDTH, IDM_FIRST_LINE_WIDTH},
                {IDM_FIRST_WINDOW_LIST, IDM_LAST_WINDOW_LIST, IDS_HINT_WINDOW_LIST}};
  // Both ends belong to the range, and all its commands share one help id.
  for (const auto& range : ranges)
    if (id >= range.first && id <= range.last) return range.help;
  return static_cast<int>(id);
}

int GetMenuHelpId(UINT item, UINT flags, HMENU menu) {
  // Windows reports a closed menu with these flags and a null handle. -1 tells the caller that
  // nothing is selected.
  if (flags == 0xFFFF && !menu) return -1;
  // An item of 0 is a separator here, but for a pop-up it is the valid first position and must
  // pass.
  if (!item && !(flags & MF_POPUP)) return -1;
  MenuHelpQuery query;
  query.item = item;
  query.flags = flags;
  query.childMaximized = IsActiveChildMaximized();
  query.onBar = menu && MainFrameWindow && menu == GetMenu(MainFrameWindow);
  query.mode = ViewMode(ActiveViewWindow);
  query.defaultBarShown = ViewMenuBarName(ActiveViewWindow) == kDefaultMenuName;
  return MenuHelpIdFor(query);
}

// The order matters: the new bar is copied and built first, then handed to the frame, and only
// then is the old copy deleted.
void SwitchFrameMenu(HWND view) {
  std::unique_ptr<RMenuList> copy;
  if (const RMenuList* list = GetViewMenuList(view)) {
    copy = std::make_unique<RMenuList>();
    copy->Assign(*list);
  }
  // Takes the current bar off the MDI client before another is built.
  if (g_currentBar && MDIClientWindow)
    SendMessage(MDIClientWindow, WM_MDISETMENU, reinterpret_cast<WPARAM>(g_emptyFrameMenu),
                reinterpret_cast<LPARAM>(g_emptyWindowMenu));
  HMENU bar = copy ? copy->BuildMenu(1) : nullptr;
  if (bar) {
    if (MDIClientWindow)
      SendMessage(MDIClientWindow, WM_MDISETMENU, reinterpret_cast<WPARAM>(bar),
                  reinterpret_cast<LPARAM>(WindowMenuOf(*copy)));
    else if (MainFrameWindow)
      SetMenu(MainFrameWindow, bar);
    // The old bar goes with its copy, now that the frame no longer uses it.
    delete g_shownList;
    g_shownList = copy.release();
    g_currentBar = bar;
    if (MainFrameWindow) DrawMenuBar(MainFrameWindow);
  }
  // Cleared even when no bar was built, so InitMenuBar does not try again each time a menu opens.
  PendingRefresh.menu = 0;
}

void InitMenuBar(HMENU menuBar) {
  if (PendingRefresh.menu) {
    SwitchFrameMenu(ActiveViewWindow);
    // The handle passed in may belong to the bar that the switch just destroyed.
    menuBar = g_currentBar;
  }
  if (g_shownList) g_shownList->UpdatePopup(menuBar);
}

void InitMenuPopup(HMENU popup) {
  if (g_shownList) g_shownList->UpdatePopup(popup);
}

// Can be called repeatedly on the same pop-up: the earlier entries are removed from the bottom up,
// then the list is added afresh.
void AppendRecentFiles(HMENU popup) {
  bool removed = false;
  for (int count = GetMenuItemCount(popup); count > 0; --count) {
    const UINT id = GetMenuItemID(popup, count - 1);
    if (!IsRecentFileCommand(id)) break;
    RemoveMenu(popup, static_cast<UINT>(count - 1), MF_BYPOSITION);
    removed = true;
  }
  // The separator goes only if recent files were found below it; otherwise it belongs to the menu
  // itself.
  if (removed) {
    const int count = GetMenuItemCount(popup);
    if (count > 0 && (GetMenuState(popup, static_cast<UINT>(count - 1), MF_BYPOSITION) & MF_SEPARATOR))
      RemoveMenu(popup, static_cast<UINT>(count - 1), MF_BYPOSITION);
  }
  for (int n = 1; n <= kRecentFileCount; ++n) {
    char path[260];
    // The first empty entry ends the list, so later ones are not shown after a gap.
    if (ReadIniString(IDS_KEY_RECENT_FILE1 + static_cast<UINT>(n - 1), "", path, sizeof path) <= 0) break;
    const char* name = std::strrchr(path, '\\');
    name = name ? name + 1 : path;
    std::string doubled;
    for (const char* c = name; *c; ++c) {
      doubled += *c;
      // A single ampersand would mark the next letter as a mnemonic; "R&D" must be passed as
      // "R&&D" to show correctly.
      if (*c == '&') doubled += '&';
    }
    // Added with the first file only, so an empty list leaves no stray separator.
    if (n == 1) AppendMenu(popup, MF_SEPARATOR, 0, nullptr);
    char text[300];
    std::snprintf(text, sizeof text, "&%d %s", n, doubled.c_str());
    // File 1 gets IDM_FIRST_RECENT_FILE itself, which keeps the ids inside the range that the
    // removal above recognizes.
    AppendMenu(popup, MF_STRING, IDM_FIRST_RECENT_FILE - 1 + static_cast<UINT>(n), text);
  }
}

BOOL BuildDefaultMenus(HINSTANCE) {
  return InitMenusAndAccelerators();
}

HMENU GetDefaultWindowMenu() {
  return g_shownList ? WindowMenuOf(*g_shownList) : nullptr;
}

// Every pointer and handle is nulled as it is freed, so a second call does nothing and
// InitMenusAndAccelerators can start over.
void ReleaseDefaultMenus() {
  delete g_programMenus;
  g_programMenus = nullptr;
  delete g_shownList;
  g_shownList = nullptr;
  g_currentBar = nullptr;
  for (HMENU* menu : {&g_emptyFrameMenu, &g_emptyWindowMenu}) {
    // A menu still attached to a window is destroyed along with that window, so the handle may no
    // longer be valid.
    if (*menu && IsMenu(*menu)) DestroyMenu(*menu);
    *menu = nullptr;
  }
}

HMENU GetDefaultMenuBar() {
  return g_currentBar;
}

HACCEL GetAcceleratorTable() {
  return g_accelerators;
}

void LoadAcceleratorTable(HINSTANCE instance) {
  // Loaded once; later calls keep the first table.
  if (!g_accelerators) g_accelerators = LoadAccelerators(instance, MAKEINTRESOURCE(IDR_FRAME_ACCELERATORS));
}

void SwitchViewMenuBar() {
  SwitchFrameMenu(ActiveViewWindow);
}
