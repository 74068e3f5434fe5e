/*
 * Lets the user define menu bars of their own and keeps them in the map of the current document.
 * RunCustomizeMenus opens the list of bars; New, Copy and Edit there run the Define dialog, which
 * works on a private copy of a bar and hands it back only when its name is accepted. StoreMenuBar
 * then puts the copy into the map and moves the views from an old name to the new one. The
 * helpers, the dialogs and the macro step pages share one document pointer, which has to be set
 * before view names can be offered or looked up.
 */
#include "winmgr/menus/custommenus.h"

#include "resource/framework/grid.h"

#include <cstdio>
#include <new>

#include "kernel.h"
#include "resource/framework/grid.h"
#include "resource/macros/dialogcatalogue_macro.h"
#include "user.h"
#include "utils/message.h"
#include "utils/resource_ids.h"
#include "winmgr/menus/documentmenubars.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/menu_ids.h"
#include "winmgr/program/programglobals.h"

namespace {

// Not owned. Null means no document: view lists are then empty and lookups find nothing.
MenuBarDocument* g_document = nullptr;
// When set, runs the Define dialog in place of DoModal; a result of 1 counts as accepted.
RCustomizeMenusDialog::DefineRunner g_defineRunner = nullptr;

HINSTANCE Instance() {
  return ProgramInstance != nullptr ? ProgramInstance : GetModuleHandle(nullptr);
}

// Gives an empty string for a missing resource; longer texts are cut to 255 characters by the
// buffer.
std::string LoadText(UINT id) {
  char text[256];
  if (LoadString(Instance(), id, text, sizeof text) <= 0) return {};
  return text;
}

std::string DefaultMenuName() {
  std::string name = LoadText(IDS_DEFAULT_MENU_NAME);
  return name.empty() ? std::string(kDefaultMenuName) : name;
}

// One entry of "IDR_MENUDATA" or "IDR_ITEMDATA".
struct DataEntry {
  // A nonzero id; 0 is the end mark in the resource and never becomes an entry.
  WORD id;
  std::string text;
};

// The entries up to the one with id 0; false for a missing or unterminated resource.
bool ReadDataEntries(LPCSTR name, std::vector<DataEntry>* entries) {
  // Each entry is a little-endian word followed by a zero-terminated text. The bytes 05 00 41 62
  // 00 00 00 give one entry, id 5 with text "Ab": the text ends at offset 4, and the word at
  // offset 5 is 0, which ends the list with true.
  HRSRC found = FindResource(Instance(), name, RT_RCDATA);
  const auto* data =
      found ? static_cast<const BYTE*>(LockResource(LoadResource(Instance(), found))) : nullptr;
  if (data == nullptr) return false;
  const DWORD size = SizeofResource(Instance(), found);
  for (DWORD at = 0; at + 2 <= size;) {
    const WORD id = ReadLE16(data + at);
    at += 2;
    if (id == 0) return true;
    DataEntry entry{id, {}};
    while (at < size && data[at] != 0) entry.text += static_cast<char>(data[at++]);
    // The text ran to the end of the resource without its zero: this entry is dropped, but those
    // read before it stay in the vector.
    if (at >= size) return false;
    ++at;
    entries->push_back(std::move(entry));
  }
  return false;
}

void AddComboEntry(HWND combo, const std::string& text, DWORD id) {
  // The id is attached at the index the combo answers with, since a sorted combo may place the
  // text anywhere. A negative answer is an error and leaves nothing to attach to.
  const LRESULT at = ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  if (at >= 0) ::SendMessage(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(id));
}

BOOL FillComboFrom(HWND combo, LPCSTR resource, bool skipKinds) {
  std::vector<DataEntry> entries;
  // The entries read before a failure are still added, so a damaged resource gives a partly filled
  // combo together with the message and an answer of 0.
  const bool ok = ReadDataEntries(resource, &entries);
  for (const DataEntry& e : entries) {
    // Both ends of the range are left out too.
    if (skipKinds && e.id >= IDM_KIND_WINDOW && e.id <= IDM_KIND_FILES) continue;
    AddComboEntry(combo, e.text, e.id);
  }
  if (!ok) ShowMessage(IDS_INTERNAL_ERROR_RESOURCES, kMessageOk | kMessageIconHand);
  return ok ? 1 : 0;
}

// The text a grid shows for an id or a kind: the entry's text of the resource, else the number.
std::string EntryText(LPCSTR resource, DWORD id) {
  // Reads the resource again on each call, which means once per grid row. Only the low word of the
  // id is compared, because the resource stores words; the fallback number is the low word as
  // well.
  std::vector<DataEntry> entries;
  ReadDataEntries(resource, &entries);
  for (const DataEntry& e : entries)
    if (e.id == LOWORD(id)) return e.text;
  return std::to_string(LOWORD(id));
}

// A row holds its columns separated by a tab. A current row of -1 leaves no row selected.
void SetGridRows(HWND grid, const std::vector<std::string>& rows, int current) {
  if (grid == nullptr) return;
  ::SendMessage(grid, LB_RESETCONTENT, 0, 0);
  for (const std::string& row : rows)
    ::SendMessage(grid, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
  ::SendMessage(grid, LB_SETCURSEL, static_cast<WPARAM>(current), 0);
}

// The macro step pages list the current document's bars and views and run Customize Menus.
const bool g_macroPagesServed = [] {
  // Starts from the host already installed and replaces three of its members, so whatever else it
  // holds is kept. The functions read the document pointer when they are called, not here, and so
  // follow later changes of document.
  MacroPageHost host = GetMacroPageHost();
  host.menuBarNames = [] {
    std::vector<std::string> names;
    if (RMenuMap* map = g_document != nullptr ? g_document->MenuMap() : nullptr)
      for (const auto& entry : map->lists) names.push_back(entry.first);
    return names;
  };
  host.viewNames = [] {
    std::vector<std::string> names;
    for (int i = 0; g_document != nullptr && i < g_document->ViewCount(); ++i)
      names.push_back(g_document->ViewName(i));
    return names;
  };
  host.customizeMenus = [] { return RunCustomizeMenus(); };
  SetMacroPageHost(host);
  return true;
}();

}  // namespace

// Returns the previous document so that a caller can put it back afterwards.
MenuBarDocument* SetMenuBarDocument(MenuBarDocument* document) {
  MenuBarDocument* previous = g_document;
  g_document = document;
  return previous;
}

MenuBarDocument* GetMenuBarDocument() {
  return g_document;
}

std::string* SetDefaultMenuName(std::string* holder) {
  if (holder != nullptr) *holder = DefaultMenuName();
  return holder;
}

// Exact comparison, case included. These two bars may be copied but neither edited nor deleted.
bool IsBuiltInMenuBar(const std::string& name) {
  return name == kDefaultMenuName || name == kShortMenuName;
}

int FindViewByName(const std::string& name) {
  if (g_document == nullptr) return -1;
  // The loop runs on after a match, so the last of several equal names wins: with views "A", "B",
  // "A", looking for "A" gives 2. The answer is -1 when there is no match or no document.
  int found = -1;
  for (int i = 0; i < g_document->ViewCount(); ++i)
    if (g_document->ViewName(i) == name) found = i;
  return found;
}

RSubMenu* NewTopLevelMenu(WORD kind, const std::string& text) {
  RMenuList items;
  return new RSubMenu(text, &items, kind);
}

RMenuList* NewMenuBar() {
  auto* bar = new RMenuList;
  if (bar != nullptr) bar->AddTail(NewTopLevelMenu(IDM_KIND_STANDARD, "0"));
  return bar;
}

// The inverse of the ids the action combo hands out. An id in the macro or view range stands for a
// position: IDM_FIRST_VIEW_LIST + 2 becomes a command for the third view, stored by name. The
// caller owns the new item.
RMenuItem* CreateMenuItemForId(DWORD id) {
  RMenuItem* item = nullptr;
  if (id == IDM_SEPARATOR) {
    item = new RMenuSeparator;
  } else if (id >= IDM_FIRST_MACRO_LIST && id <= kLastMacroListCommand) {
    item = new RMacroCommand("", 0, static_cast<SHORT>(id - IDM_FIRST_MACRO_LIST));
  } else if (id >= IDM_FIRST_VIEW_LIST && id <= kLastViewListCommand) {
    const int index = static_cast<int>(id - IDM_FIRST_VIEW_LIST);
    std::string view;
    // A position past the last view leaves the name empty; the item is made all the same.
    if (g_document != nullptr && index < g_document->ViewCount()) view = g_document->ViewName(index);
    item = new RViewCommand("", view);
  } else {
    item = new RMenuCommand("", id, 0);
  }
  // Whatever text a constructor gave is dropped; the caller sets the one to show.
  if (item != nullptr) item->Text.clear();
  return item;
}

// Takes over the item in every case, deleting it when the list is null or the index is out of
// range. With A, B, C and index 1, an item X gives A, X, C, and null gives A, C, which is how rows
// are deleted. The list object itself stays, but its contents are rebuilt from clones, so item
// pointers fetched earlier must not be used after the call.
void ReplaceMenuItem(RMenuList* list, int index, RMenuItem* item) {
  if (list == nullptr || index < 0 || index >= list->GetCount()) {
    delete item;
    return;
  }
  RMenuList rebuilt;
  for (int i = 0; i < list->GetCount(); ++i) {
    if (i != index) {
      rebuilt.AddTail(list->GetAt(i)->Clone());
    } else if (item != nullptr) {
      rebuilt.AddTail(item);
    }
  }
  // Saved and put back so that the list keeps its own name whatever Assign does with it.
  const std::string name = list->Name;
  list->Assign(rebuilt);
  list->Name = name;
}

// Answers 0 for a usable name, otherwise the id of the message to show; the name is written only
// on success. Leading spaces alone are removed: "  Sales " becomes "Sales ", and a name of nothing
// but spaces counts as missing.
UINT CheckMenuBarName(const RMenuMap& map, const std::string& typed, int mode, const std::string& oldName,
                      std::string* name) {
  const size_t start = typed.find_first_not_of(' ');
  const std::string trimmed = start == std::string::npos ? std::string() : typed.substr(start);
  if (trimmed.empty()) return IDS_MENU_NAME_MISSING;
  // An edited bar may keep its name although the map already has it. A copy may not, so its
  // prefilled name is refused until it is changed.
  const bool ownName = mode == RDefineMenuBarDialog::kModeEdit && trimmed == oldName;
  if (!ownName && map.Lookup(trimmed) != nullptr) return IDS_MENU_NAME_TAKEN;
  if (name != nullptr) *name = trimmed;
  return 0;
}

// Takes over the bar and deletes it when there is no map to put it in. An empty old name means a
// new bar or a copy: nothing is removed and no view is touched.
void StoreMenuBar(MenuBarDocument* document, RMenuList* bar, const std::string& name,
                  const std::string& oldName) {
  RMenuMap* map = document != nullptr ? document->MenuMap() : nullptr;
  if (map == nullptr || bar == nullptr) {
    delete bar;
    return;
  }
  if (!oldName.empty()) map->lists.erase(oldName);
  bar->Name = name;
  // A bar already stored under this name is destroyed here, so the name must have passed
  // CheckMenuBarName first.
  map->lists[name].reset(bar);
  if (oldName.empty() || oldName == name) return;
  // Views refer to their bar by name, so after a rename each one attached to the old name has to
  // be moved, as do the document's other references.
  for (int i = 0; i < document->ViewCount(); ++i)
    if (document->AttachedMenuBar(i) == oldName) document->AttachMenuBar(i, name);
  document->RenameMenuBarReferences(oldName, name);
}

void DeleteMenuBar(MenuBarDocument* document, const std::string& name) {
  RMenuMap* map = document != nullptr ? document->MenuMap() : nullptr;
  if (map == nullptr) return;
  const std::string fallback = DefaultMenuName();
  // Views that use the bar are moved to the default one before it goes, so that none is left
  // naming a bar the map no longer has.
  for (int i = 0; i < document->ViewCount(); ++i)
    if (document->AttachedMenuBar(i) == name) document->AttachMenuBar(i, fallback);
  map->lists.erase(name);
}

BOOL FillMenuKindCombo(HWND combo) {
  return FillComboFrom(combo, "IDR_MENUDATA", false);
}

// Bit 0 of the flags leaves out the kind entries. The views follow the resource's entries, each
// with its position added to IDM_FIRST_VIEW_LIST, and stop at the last id of that range so that no
// view gets an id belonging to another command. A failed resource adds no views.
BOOL FillItemActionCombo(HWND combo, WORD flags) {
  const BOOL ok = FillComboFrom(combo, "IDR_ITEMDATA", (flags & 1) != 0);
  if (ok && g_document != nullptr)
    for (int i = 0;
         i < g_document->ViewCount() && i <= static_cast<int>(kLastViewListCommand - IDM_FIRST_VIEW_LIST);
         ++i)
      AddComboEntry(combo, g_document->ViewName(i), IDM_FIRST_VIEW_LIST + static_cast<DWORD>(i));
  return ok;
}

// ---- Define Custom Menu Bar ---------------------------------------------------------------------

BEGIN_MESSAGE_MAP(RDefineMenuBarDialog, RModalDialog)
END_MESSAGE_MAP()

LRESULT RDefineMenuBarDialog::IgnoreGridEscape(WPARAM, LPARAM) {
  return 0;
}

LRESULT RDefineMenuBarDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Answered here and not passed on to the base class.
  if (message == kGridNoticeEscape) return IgnoreGridEscape(wParam, lParam);
  return RModalDialog::WindowProc(message, wParam, lParam);
}

// The bar is copied, so the document's own bar stays as it is until the caller stores the result.
// The old name is kept only when editing; otherwise it is empty.
RDefineMenuBarDialog::RDefineMenuBarDialog(RMenuMap* map, const RMenuList& bar, int mode,
                                           const std::string& name, HWND owner)
    : RModalDialog(IDD_DEFINE_MENU_BAR, owner),
      m_map(map),
      m_bar(new RMenuList(bar)),
      m_mode(mode),
      m_name(name),
      m_oldName(mode == kModeEdit ? name : std::string()) {
  if (m_bar != nullptr && m_bar->GetCount() > 0) m_menuRow = 0;
  // Points into the copied bar and is not owned. It has to be cleared or fetched again whenever
  // the bar's menus are rebuilt.
  if (RSubMenu* menu = CurrentMenu()) m_items = menu->SubMenu;
}

RDefineMenuBarDialog::~RDefineMenuBarDialog() = default;

// Null when no row is chosen, when the row lies outside the bar, or when the entry there is not a
// submenu.
RSubMenu* RDefineMenuBarDialog::CurrentMenu() const {
  if (m_bar == nullptr || m_menuRow < 0 || m_menuRow >= m_bar->GetCount()) return nullptr;
  return dynamic_cast<RSubMenu*>(m_bar->GetAt(m_menuRow));
}

void RDefineMenuBarDialog::EnableControl(int id, bool enable) {
  if (m_hWnd == nullptr) return;
  if (HWND control = ::GetDlgItem(m_hWnd, id)) ::EnableWindow(control, enable ? TRUE : FALSE);
}

void RDefineMenuBarDialog::FillMenusGrid() {
  if (m_hWnd == nullptr || m_bar == nullptr) return;
  std::vector<std::string> rows;
  for (int i = 0; i < m_bar->GetCount(); ++i) {
    const RMenuItem* menu = m_bar->GetAt(i);
    rows.push_back(EntryText("IDR_MENUDATA", menu->Id) + "\t" + menu->Text);
  }
  SetGridRows(::GetDlgItem(m_hWnd, IDC_MENUS_GRID), rows, m_menuRow);
}

void RDefineMenuBarDialog::FillItemsGrid() {
  if (m_hWnd == nullptr) return;
  std::vector<std::string> rows;
  for (int i = 0; m_items != nullptr && i < m_items->GetCount(); ++i) {
    const RMenuItem* item = m_items->GetAt(i);
    rows.push_back(EntryText("IDR_ITEMDATA", item->Id) + "\t" + item->Text);
  }
  SetGridRows(::GetDlgItem(m_hWnd, IDC_ITEMS_GRID), rows, m_itemRow);
}

// Points the item list at the current menu and sets grid and buttons to match. It must run after
// each change of menu row or replacement of a menu.
void RDefineMenuBarDialog::ShowItems() {
  RSubMenu* menu = CurrentMenu();
  m_items = menu != nullptr ? menu->SubMenu : nullptr;
  const WORD kind = menu != nullptr ? LOWORD(menu->Id) : 0;
  if (menu == nullptr || kind == IDM_KIND_MACRO_LIST || kind == IDM_KIND_VIEW_LIST ||
      kind == IDM_KIND_CONTEXT) {
    // Their contents are made when the menu is built.
    m_items = nullptr;
    m_itemRow = -1;
    FillItemsGrid();
    EnableControl(IDC_ADD_ITEM, false);
    EnableControl(IDC_DELETE_ITEM, false);
    return;
  }
  EnableControl(IDC_ADD_ITEM, true);
  m_itemRow = 0;
  // An empty menu gets a separator at once, because an action can only be chosen for an existing
  // row. The row is set before this, as AddItem already fills the grid with it.
  if (m_items != nullptr && m_items->GetCount() == 0) AddItem();
  m_itemRow = 0;
  FillItemsGrid();
  // The last item cannot be deleted, which keeps the menu from becoming empty.
  EnableControl(IDC_DELETE_ITEM, m_items != nullptr && m_items->GetCount() > 1);
}

BOOL RDefineMenuBarDialog::OnInitDialog() {
  BOOL answer = RModalDialog::OnInitDialog();
  FillItemActionCombo(::GetDlgItem(m_hWnd, IDC_ACTION_COMBO), 0);
  FillMenuKindCombo(::GetDlgItem(m_hWnd, IDC_KIND_COMBO));
  ::SetDlgItemText(m_hWnd, IDC_NAME_EDIT, m_name.c_str());
  FillMenusGrid();
  ShowItems();
  EnableControl(IDC_DELETE_MENU, m_bar != nullptr && m_bar->GetCount() > 1);
  return answer;
}

void RDefineMenuBarDialog::AddMenu() {
  if (m_bar == nullptr) return;
  m_bar->AddTail(NewTopLevelMenu(IDM_KIND_STANDARD, "0"));
  m_menuRow = m_bar->GetCount() - 1;
  FillMenusGrid();
  ShowItems();
  m_itemRow = -1;
  EnableControl(IDC_DELETE_MENU, true);
}

void RDefineMenuBarDialog::DeleteMenu() {
  if (m_bar == nullptr || m_menuRow < 0 || m_menuRow >= m_bar->GetCount()) return;
  // Cleared first, because the rebuild below replaces the menu this list belongs to; ShowItems
  // sets it again.
  m_items = nullptr;
  ReplaceMenuItem(m_bar.get(), m_menuRow, nullptr);
  // The row stays where it is unless the last menu went: deleting row 2 of three leaves two menus
  // and moves to row 1, while deleting row 0 stays on 0.
  if (m_menuRow >= m_bar->GetCount()) m_menuRow = m_bar->GetCount() - 1;
  EnableControl(IDC_DELETE_MENU, m_bar->GetCount() > 1);
  FillMenusGrid();
  ShowItems();
}

void RDefineMenuBarDialog::AddItem() {
  if (m_items == nullptr) return;
  const bool wasEmpty = m_items->GetCount() == 0;
  m_items->AddTail(new RMenuSeparator);
  FillItemsGrid();
  // A first item leaves the button alone, since a single item may not be deleted.
  if (!wasEmpty) EnableControl(IDC_DELETE_ITEM, true);
}

void RDefineMenuBarDialog::DeleteItem() {
  if (m_items == nullptr || m_itemRow < 0 || m_itemRow >= m_items->GetCount()) return;
  // Only the contents of the item list are rebuilt, so m_items itself remains valid, unlike in
  // DeleteMenu.
  ReplaceMenuItem(m_items, m_itemRow, nullptr);
  if (m_itemRow >= m_items->GetCount()) m_itemRow = m_items->GetCount() - 1;
  FillItemsGrid();
  EnableControl(IDC_DELETE_ITEM, m_items->GetCount() > 1);
}

// The whole menu is replaced, so its text and items are lost even if the same kind is chosen
// again. ShowItems then gives a kind with editable items its first separator.
void RDefineMenuBarDialog::ChooseMenuKind(WORD kind) {
  if (CurrentMenu() == nullptr) return;
  m_items = nullptr;
  ReplaceMenuItem(m_bar.get(), m_menuRow, NewTopLevelMenu(kind, ""));
  FillMenusGrid();
  ShowItems();
}

void RDefineMenuBarDialog::ChooseItemAction(DWORD id, const std::string& text) {
  if (m_items == nullptr || m_itemRow < 0 || m_itemRow >= m_items->GetCount()) return;
  RMenuItem* item = CreateMenuItemForId(id);
  if (item == nullptr) return;
  // The combo's text becomes the item's text until the user edits it in the grid.
  item->Text = text;
  ReplaceMenuItem(m_items, m_itemRow, item);
  FillItemsGrid();
}

void RDefineMenuBarDialog::OnRowChanged(int grid, int row) {
  if (grid == IDC_ITEMS_GRID) {
    m_itemRow = row;
  } else if (grid == IDC_MENUS_GRID && row != m_menuRow) {
    m_menuRow = row;
    ShowItems();
  }
}

void RDefineMenuBarDialog::OnTextEdited(int grid, const std::string& text) {
  // Longer texts are cut to kMenuTextRoom characters before they are stored, and the grid is
  // refilled so that it shows what was kept.
  const std::string kept = text.substr(0, kMenuTextRoom);
  if (grid == IDC_MENUS_GRID) {
    if (RSubMenu* menu = CurrentMenu()) menu->Text = kept;
    FillMenusGrid();
  } else if (grid == IDC_ITEMS_GRID && m_items != nullptr && m_itemRow >= 0 &&
             m_itemRow < m_items->GetCount()) {
    m_items->GetAt(m_itemRow)->Text = kept;
    FillItemsGrid();
  }
}

BOOL RDefineMenuBarDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  switch (id) {
    case IDC_ADD_MENU:
      if (code == BN_CLICKED) AddMenu();
      return TRUE;
    case IDC_DELETE_MENU:
      if (code == BN_CLICKED) DeleteMenu();
      return TRUE;
    case IDC_ADD_ITEM:
      if (code == BN_CLICKED) AddItem();
      return TRUE;
    case IDC_DELETE_ITEM:
      if (code == BN_CLICKED) DeleteItem();
      return TRUE;
    case IDC_KIND_COMBO:
    case IDC_ACTION_COMBO:
      if (code == CBN_SELCHANGE) {
        HWND combo = ::GetDlgItem(m_hWnd, id);
        const LRESULT sel = ::SendMessage(combo, CB_GETCURSEL, 0, 0);
        // Nothing is selected, so there is no id to read.
        if (sel < 0) return TRUE;
        const auto data =
            static_cast<DWORD>(::SendMessage(combo, CB_GETITEMDATA, static_cast<WPARAM>(sel), 0));
        char text[256] = "";
        ::SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(text));
        // A menu kind is a word, while an action is passed on with its full id.
        if (id == IDC_KIND_COMBO) {
          ChooseMenuKind(LOWORD(data));
        } else {
          ChooseItemAction(data, text);
        }
      }
      return TRUE;
    case IDC_MENUS_GRID:
    case IDC_ITEMS_GRID:
      // The grids stand in as lists: a selection change is the row change.
      if (code == LBN_SELCHANGE)
        OnRowChanged(id, static_cast<int>(::SendDlgItemMessage(m_hWnd, id, LB_GETCURSEL, 0, 0)));
      return TRUE;
    default:
      break;
  }
  return RModalDialog::OnCommand(wParam, lParam);
}

UINT RDefineMenuBarDialog::AcceptName(const std::string& typed) {
  // Without a map there are no names to clash with, so only a missing name can be refused.
  static const RMenuMap kEmpty;
  std::string name;
  const UINT refused = CheckMenuBarName(m_map != nullptr ? *m_map : kEmpty, typed, m_mode, m_oldName, &name);
  if (refused == 0) m_name = name;
  return refused;
}

void RDefineMenuBarDialog::OnOK() {
  char typed[256] = "";
  ::GetDlgItemText(m_hWnd, IDC_NAME_EDIT, typed, sizeof typed);
  const UINT refused = AcceptName(typed);
  // The dialog stays open with the focus on the name, and the edited bar is not lost.
  if (refused != 0) {
    ShowMessage(refused,
                kMessageOk | (refused == IDS_MENU_NAME_MISSING ? kMessageIconHand : kMessageIconExclamation));
    if (HWND edit = ::GetDlgItem(m_hWnd, IDC_NAME_EDIT)) ::SetFocus(edit);
    return;
  }
  if (m_bar != nullptr) m_bar->Name = m_name;
  // 1 is the result RunDefine takes as accepted.
  EndDialog(1);
}

// ---- Customize Menus ----------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(RCustomizeMenusDialog, RModalDialog)
END_MESSAGE_MAP()

RCustomizeMenusDialog::RCustomizeMenusDialog(MenuBarDocument* document, HWND owner)
    : RModalDialog(IDD_CUSTOMIZE_MENUS, owner), m_document(document) {}

RCustomizeMenusDialog::~RCustomizeMenusDialog() = default;

void RCustomizeMenusDialog::SetDefineRunner(DefineRunner runner) {
  g_defineRunner = runner;
}

std::string RCustomizeMenusDialog::SelectedName() const {
  HWND list = ::GetDlgItem(m_hWnd, IDC_BAR_LIST);
  const LRESULT sel = ::SendMessage(list, LB_GETCURSEL, 0, 0);
  if (sel < 0) return {};
  char text[256] = "";
  ::SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(text));
  return text;
}

void RCustomizeMenusDialog::UpdateButtons() {
  const std::string name = SelectedName();
  // With no selection all three buttons are off; a built-in bar leaves only Copy on.
  const bool editable = !name.empty() && !IsBuiltInMenuBar(name);
  ::EnableWindow(::GetDlgItem(m_hWnd, IDC_EDIT_BAR), editable ? TRUE : FALSE);
  ::EnableWindow(::GetDlgItem(m_hWnd, IDC_DELETE_BAR), editable ? TRUE : FALSE);
  ::EnableWindow(::GetDlgItem(m_hWnd, IDC_COPY_BAR), name.empty() ? FALSE : TRUE);
}

BOOL RCustomizeMenusDialog::OnInitDialog() {
  BOOL answer = RModalDialog::OnInitDialog();
  HWND list = ::GetDlgItem(m_hWnd, IDC_BAR_LIST);
  RMenuMap* map = m_document != nullptr ? m_document->MenuMap() : nullptr;
  if (map != nullptr)
    for (const auto& [name, bar] : map->lists)
      ::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  ::SendMessage(list, LB_SETCURSEL, 0, 0);
  // Setting the selection from code sends no LBN_SELCHANGE, so the buttons have to be updated by
  // hand, here and after each change to the list.
  UpdateButtons();
  return answer;
}

void RCustomizeMenusDialog::RunDefine(int mode) {
  RMenuMap* map = m_document != nullptr ? m_document->MenuMap() : nullptr;
  if (map == nullptr) return;
  const std::string selected = SelectedName();
  std::unique_ptr<RMenuList> source;
  const RMenuList* from = nullptr;
  if (mode == RDefineMenuBarDialog::kModeNew) {
    source.reset(NewMenuBar());
    from = source.get();
  } else {
    // The map still owns this bar; the Define dialog makes its own copy of it.
    from = map->Lookup(selected);
  }
  if (from == nullptr) return;
  RDefineMenuBarDialog define(map, *from, mode,
                              mode == RDefineMenuBarDialog::kModeNew ? std::string() : selected, m_hWnd);
  const INT_PTR result = g_defineRunner != nullptr ? g_defineRunner(&define) : define.DoModal();
  // A cancelled dialog leaves the map, the list and the changed mark untouched.
  if (result != 1 || define.m_bar == nullptr) return;
  // Empty for a new bar or a copy, which tells StoreMenuBar to remove nothing: the source of a
  // copy remains.
  const std::string oldName = mode == RDefineMenuBarDialog::kModeEdit ? selected : std::string();
  const std::string name = define.m_name;
  // The bar leaves the dialog here and belongs to StoreMenuBar, whatever becomes of it.
  StoreMenuBar(m_document, define.m_bar.release(), name, oldName);
  HWND list = ::GetDlgItem(m_hWnd, IDC_BAR_LIST);
  if (mode == RDefineMenuBarDialog::kModeEdit) {
    const LRESULT sel = ::SendMessage(list, LB_GETCURSEL, 0, 0);
    // A renamed bar is taken out and put back at the same index, so it keeps its place and the
    // selection. With the name unchanged the list already shows the right text.
    if (name != oldName && sel >= 0) {
      ::SendMessage(list, LB_DELETESTRING, static_cast<WPARAM>(sel), 0);
      ::SendMessage(list, LB_INSERTSTRING, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(name.c_str()));
      ::SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(sel), 0);
    }
  } else {
    const LRESULT at = ::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    ::SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
  }
  m_changed = TRUE;
  UpdateButtons();
}

void RCustomizeMenusDialog::DeleteSelected() {
  const std::string name = SelectedName();
  if (name.empty() || IsBuiltInMenuBar(name)) return;
  if (ShowMessage(IDS_MENU_DELETE_QUESTION, kMessageYesNo | kMessageIconQuestion) != kAnswerYes) return;
  DeleteMenuBar(m_document, name);
  HWND list = ::GetDlgItem(m_hWnd, IDC_BAR_LIST);
  LRESULT sel = ::SendMessage(list, LB_GETCURSEL, 0, 0);
  // The answer is the number of entries left. Deleting entry 2 of three leaves 2, equal to the
  // selection, which moves to 1; deleting entry 0 leaves 2 and the selection stays 0. With a
  // single entry it becomes -1, no selection.
  const LRESULT left = ::SendMessage(list, LB_DELETESTRING, static_cast<WPARAM>(sel), 0);
  // The bar that took the deleted one's place, or the one before when the last went.
  if (sel == left) --sel;
  ::SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(sel), 0);
  m_changed = TRUE;
  UpdateButtons();
}

BOOL RCustomizeMenusDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (id == IDC_BAR_LIST) {
    if (code == LBN_SELCHANGE) UpdateButtons();
    // The state of the Edit button decides, so a double click on a built-in bar does nothing.
    if (code == LBN_DBLCLK && ::IsWindowEnabled(::GetDlgItem(m_hWnd, IDC_EDIT_BAR)))
      RunDefine(RDefineMenuBarDialog::kModeEdit);
    return TRUE;
  }
  if (code == BN_CLICKED) {
    switch (id) {
      case IDC_NEW_BAR:
        RunDefine(RDefineMenuBarDialog::kModeNew);
        return TRUE;
      case IDC_COPY_BAR:
        RunDefine(RDefineMenuBarDialog::kModeCopy);
        return TRUE;
      case IDC_EDIT_BAR:
        if (!IsBuiltInMenuBar(SelectedName())) RunDefine(RDefineMenuBarDialog::kModeEdit);
        return TRUE;
      case IDC_DELETE_BAR:
        DeleteSelected();
        return TRUE;
      default:
        break;
    }
  }
  return RModalDialog::OnCommand(wParam, lParam);
}

void RCustomizeMenusDialog::OnOK() {
  // The document is marked once on closing, however many bars were stored or deleted meanwhile.
  if (m_changed && m_document != nullptr) m_document->MarkChanged();
  EndDialog(1);
}

// The bars changed are already stored: closing the window is Done too.
void RCustomizeMenusDialog::OnCancel() {
  OnOK();
}

INT_PTR RunCustomizeMenus() {
  // Without a document side installed, the current document record's own bars, for the dialog's
  // time (the Define dialog and the Menu Switch page ask for them too).
  DocumentMenuBars current(GetCurrentDocumentData());
  const bool standIn = g_document == nullptr && GetCurrentDocumentData() != nullptr;
  if (standIn) g_document = &current;
  // Neither an installed document nor a current record: the answer is 0 and no dialog opens.
  if (g_document == nullptr) return 0;
  RCustomizeMenusDialog dialog(g_document, nullptr);
  const INT_PTR result = dialog.DoModal();
  if (standIn) g_document = nullptr;
  return result;
}
