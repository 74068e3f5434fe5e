#include "winmgr/menus/menuitems.h"

#include <algorithm>
#include <vector>

#include "heap.h"
#include "winmgr/menus/cmdstates.h"
#include "winmgr/menus/contextmenus.h"
#include "winmgr/menus/defaultmenus.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/programglobals.h"

IMPLEMENT_DYNAMIC(RMenuList, CObject)
IMPLEMENT_DYNAMIC(RMenuItem, CObject)
IMPLEMENT_DYNAMIC(RSubMenu, RMenuItem)
IMPLEMENT_DYNAMIC(RMenuSeparator, RMenuItem)
IMPLEMENT_DYNAMIC(RMenuCommand, RMenuItem)
IMPLEMENT_DYNAMIC(RMacroCommand, RMenuCommand)
IMPLEMENT_DYNAMIC(RViewCommand, RMenuCommand)
IMPLEMENT_DYNAMIC(ROwnerDrawCommand, RMenuCommand)

namespace {

// One block holds an object of any item class.
constexpr std::size_t kItemBlockSize =
    std::max({sizeof(RMenuItem), sizeof(RSubMenu), sizeof(RMenuSeparator), sizeof(RMenuCommand),
              sizeof(RMacroCommand), sizeof(RViewCommand), sizeof(ROwnerDrawCommand)});

// Blocks come in slabs of kMenuItemPoolSize from the heap manager and go back to a free list; the
// slabs stay for the program's run.
struct ItemPool {
  std::vector<void*> slabs;
  std::vector<void*> freeBlocks;
  int live = 0;

  bool Grow() {
    void* slab = MemAllocPtr(MemDefaultPool(), kItemBlockSize * kMenuItemPoolSize, 0);
    if (slab == nullptr) return false;
    slabs.push_back(slab);
    auto* bytes = static_cast<unsigned char*>(slab);
    for (int i = kMenuItemPoolSize - 1; i >= 0; --i) freeBlocks.push_back(bytes + kItemBlockSize * i);
    return true;
  }
};

ItemPool& Pool() {
  static ItemPool pool;
  return pool;
}

}  // namespace

void* RMenuItem::operator new(std::size_t size) noexcept {
  ItemPool& pool = Pool();
  if (size > kItemBlockSize) return nullptr;
  if (pool.freeBlocks.empty() && !pool.Grow()) return nullptr;
  void* block = pool.freeBlocks.back();
  pool.freeBlocks.pop_back();
  ++pool.live;
  return block;
}

void RMenuItem::operator delete(void* p) noexcept {
  if (p == nullptr) return;
  Pool().freeBlocks.push_back(p);
  --Pool().live;
}

void* RMenuList::operator new(std::size_t size) noexcept {
  return MemAllocPtr(MemDefaultPool(), size, 0);
}

void RMenuList::operator delete(void* p) noexcept {
  if (p != nullptr) MemFreePtr(p);
}

MenuItemPoolStats GetMenuItemPoolStats() {
  return MenuItemPoolStats{Pool().live, static_cast<int>(Pool().slabs.size()) * kMenuItemPoolSize};
}

void RMenuItem::UpdateItemState(HMENU menu, UINT position) {
  CheckMenuItem(menu, position, MF_BYPOSITION | (IsChecked() ? MF_CHECKED : MF_UNCHECKED));
  EnableMenuItem(menu, position, MF_BYPOSITION | (IsEnabled() ? MF_ENABLED : MF_GRAYED));
}

BOOL RMenuItem::AppendToMenu(HMENU menu) {
  return AppendMenu(menu, MF_STRING, 0, Text.c_str());
}

BOOL RMenuSeparator::AppendToMenu(HMENU menu) {
  return AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
}

BOOL RMenuCommand::IsEnabled() const {
  return IsCommandEnabled(CommandId(), ExtraWord());
}

BOOL RMenuCommand::IsChecked() const {
  return IsCommandChecked(CommandId());
}

namespace {
const char* ViewKindName(WORD kind) {
  switch (kind) {
    case 0x10:
      return "Form";
    case 0x40:
      return "Mailing Labels";
    case 0x110:
      return "Form Letter";
    case 0x4020:
      return "Chart";
    case 0x1800:
      return "Crosstab";
    case 0x800:
      return "Worksheet";
    default:
      return "Report";
  }
}
}  // namespace

std::string RewriteCommandText(WORD id, const std::string& text, const CommandTextTerms& terms) {
  const bool design = terms.mode & 0x1;
  const bool find = terms.mode & 0x4;
  auto returnTo = [&](const char* format) {
    std::string out = format;
    out.replace(out.find("%s"), 2, terms.containerName);
    return out;
  };
  switch (id) {
    case IDM_SAVE:
      return terms.embeddedServer ? "&Update" : "&Save Velquist File\tCtrl+S";
    case IDM_SAVE_AS:
      return terms.embeddedServer ? "Save Copy &As..." : "Save &As...";
    case IDM_EXIT:
      return terms.embeddedServer ? returnTo("E&xit and Return to %s") : "E&xit";
    case IDM_CLOSE:
      return terms.embeddedServer ? returnTo("&Close and Return to %s") : "&Close";
    case IDM_IMPORT:
      return design ? "&Import Velquist File..." : "&Import Data...";
    case IDM_DUPLICATE_VIEW:
      return std::string("&Duplicate ") + ViewKindName(terms.viewKind);
    case IDM_DELETE_VIEW:
      return std::string("D&elete ") + ViewKindName(terms.viewKind);
    case IDM_COPY: {
      // A sheet asks its focused object; other views copy objects where there are some to copy.
      bool objects = terms.viewKind & 0x800
                         ? terms.focusedCopyAnswer != 0 && terms.focusedCopyAnswer != 31
                         : !terms.viewRecord || (design && terms.designSelection) || terms.focusedObject;
      return objects ? "&Copy\tCtrl+C" : "&Copy View...\tCtrl+C";
    }
    case IDM_FIND:
      return find ? "&Find More\tCtrl+F" : "&Find\tCtrl+F";
    default:
      return text;
  }
}

// The program does not yet run as an OLE server; the rest is what the command rules see of the
// active view.
CommandTextTerms CurrentCommandTextTerms() {
  CommandTextTerms terms;
  const CommandTerms rules = GatherCommandTerms();
  if (!rules.view) return terms;
  terms.mode = rules.mode;
  terms.viewKind = rules.kind;
  terms.viewRecord = rules.record;
  terms.designSelection = rules.selection != 0 || rules.selectedPanel;
  terms.focusedObject = rules.focus;
  terms.focusedCopyAnswer = rules.focusedSheetAnswer;
  return terms;
}

namespace {

// The verbs of the current OLE object go at the end of the menu. The compound-document library is
// not there yet: no object offers verbs.
bool InsertObjectVerbs(HMENU) {
  return false;
}

}  // namespace

BOOL RMenuCommand::AppendToMenu(HMENU menu) {
  if (ExtraWord() == 0) {
    if (CommandId() == IDM_OLE_VERBS && InsertObjectVerbs(menu)) return 1;
    Text = RewriteCommandText(CommandId(), Text, CurrentCommandTextTerms());
  }
  return AppendMenu(menu, MF_STRING, CommandId(), Text.c_str());
}

RMacroCommand::RMacroCommand(std::string text, WORD shortcutKey, SHORT macroNumber)
    : RMenuCommand(std::move(text), static_cast<WORD>(IDM_FIRST_MACRO_LIST + macroNumber), shortcutKey),
      MacroNumber(macroNumber) {}

BOOL RMacroCommand::IsEnabled() const {
  return IsCommandEnabled(IDM_KIND_MACRO_LIST, 0);
}

BOOL RMacroCommand::AppendToMenu(HMENU menu) {
  return AppendMenu(menu, MF_STRING, static_cast<WORD>(IDM_FIRST_MACRO_LIST + MacroNumber), Text.c_str());
}

// Documents hold no views yet, so every view command stands for the first view.
RViewCommand::RViewCommand(std::string text, std::string viewName)
    : RMenuCommand(text.empty() ? viewName : std::move(text), IDM_FIRST_VIEW_LIST, 0),
      ViewName(std::move(viewName)) {}

BOOL RViewCommand::AppendToMenu(HMENU menu) {
  Id = MAKELONG(IDM_FIRST_VIEW_LIST, ExtraWord());
  return AppendMenu(menu, MF_STRING, IDM_FIRST_VIEW_LIST, Text.c_str());
}

BOOL ROwnerDrawCommand::AppendToMenu(HMENU menu) {
  const UINT flags = MF_OWNERDRAW | (MenuBreak ? MF_MENUBREAK : 0);
  return AppendMenu(menu, flags, CommandId(), reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(Value)));
}

RSubMenu::RSubMenu(std::string text, const RMenuList* subList, DWORD id)
    : RMenuItem(std::move(text), id), SubMenu(subList ? new RMenuList(*subList) : nullptr) {}

RSubMenu::RSubMenu(const RSubMenu& other)
    : RMenuItem(other), SubMenu(other.SubMenu ? new RMenuList(*other.SubMenu) : nullptr) {}

RSubMenu::~RSubMenu() {
  delete SubMenu;
}

int RSubMenu::UpdatePopup(HMENU menu) {
  return SubMenu ? SubMenu->UpdatePopup(menu) : 0;
}

// Each time its bar is shown: the Window pop-up goes to the MDI client, which lists its children on
// it, and the File pop-up takes the recent files as they stand now.
void RSubMenu::UpdateItemState(HMENU menu, UINT position) {
  if (ExtraWord() == 0 && SubMenu && SubMenu->MenuHandle) {
    if (CommandId() == IDM_KIND_WINDOW && MDIClientWindow)
      SendMessage(MDIClientWindow, WM_MDISETMENU, 0, reinterpret_cast<LPARAM>(SubMenu->MenuHandle));
    else if (CommandId() == IDM_KIND_FILES)
      AppendRecentFiles(SubMenu->MenuHandle);
  }
  RMenuItem::UpdateItemState(menu, position);
}

BOOL RSubMenu::IsEnabled() const {
  return SubMenu && SubMenu->GetCount() > 0 && IsCommandEnabled(CommandId(), ExtraWord());
}

BOOL RSubMenu::AppendToMenu(HMENU menu) {
  // The context pop-up takes the items and the name of the menu that fits now.
  if (CommandId() == IDM_KIND_CONTEXT && ExtraWord() == 0) {
    if (RMenuList* fits = GetContextMenuList()) {
      if (fits->GetCount() > 0) {
        delete SubMenu;
        SubMenu = fits;
        Text = fits->Name;
      } else {
        delete fits;
      }
    }
  }
  if (!SubMenu) return AppendMenu(menu, MF_STRING | MF_GRAYED, 0, Text.c_str());
  HMENU popup = SubMenu->BuildMenu(0);
  if (!popup) return 0;
  if (CommandId() == IDM_KIND_FILES && ExtraWord() == 0) AppendRecentFiles(popup);
  if (AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), Text.c_str())) return 1;
  SubMenu->DestroyMenuHandle();
  return 0;
}

void RSubMenu::ForgetMenuHandle() {
  if (SubMenu) SubMenu->ForgetMenuHandles();
}

RMenuList::~RMenuList() {
  DestroyMenuHandle();
  RemoveAll();
}

void RMenuList::AddTail(RMenuItem* item) {
  if (item) m_items.push_back(item);
}

void RMenuList::RemoveAll() {
  for (RMenuItem* item : m_items) delete item;
  m_items.clear();
  Name.clear();
}

void RMenuList::Assign(const RMenuList& other) {
  if (&other == this) return;
  RemoveAll();
  Name = other.Name;
  for (const RMenuItem* item : other.m_items) AddTail(item->Clone());
  MenuHandle = nullptr;
}

HMENU RMenuList::BuildMenu(BOOL menuBar) {
  DestroyMenuHandle();
  HMENU menu = menuBar ? CreateMenu() : CreatePopupMenu();
  if (!menu) return nullptr;
  MenuHandle = menu;
  for (RMenuItem* item : m_items) item->AppendToMenu(menu);
  return menu;
}

void RMenuList::DestroyMenuHandle() {
  if (!MenuHandle) return;
  if (IsMenu(MenuHandle)) DestroyMenu(MenuHandle);
  ForgetMenuHandles();
}

void RMenuList::ForgetMenuHandles() {
  MenuHandle = nullptr;
  for (RMenuItem* item : m_items) item->ForgetMenuHandle();
}

int RMenuList::UpdatePopup(HMENU menu) {
  if (!menu) return 0;
  if (menu == MenuHandle) {
    // On the frame's bar a maximised child's system menu takes the first place.
    UINT position = MainFrameWindow && menu == GetMenu(MainFrameWindow) && IsActiveChildMaximized() ? 1 : 0;
    for (RMenuItem* item : m_items) item->UpdateItemState(menu, position++);
    return 1;
  }
  for (RMenuItem* item : m_items)
    if (item->UpdatePopup(menu)) return 1;
  return 0;
}
