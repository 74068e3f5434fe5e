// Custom menu bars: a document's named bars beside the two built from the program's resources, the
// "Customize Menus" dialog that lists them and the "Define Custom Menu Bar" dialog that edits one bar
// as its top-level menus and the items of the menu chosen.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "resource/framework/dialogs.h"
#include "winmgr/menus/custommenus_ids.h"
#include "winmgr/menus/defaultmenus.h"
#include "winmgr/menus/menuitems.h"
#include "winmgr/program/command_ids.h"
#include "wintypes.h"

inline constexpr int kMenuTextRoom = 40;
// A stored item up to one past the end of a list's range still reads back as an item of that list.
inline constexpr DWORD kLastViewListCommand = IDM_LAST_VIEW_LIST + 1;
inline constexpr DWORD kLastMacroListCommand = IDM_LAST_MACRO_LIST + 1;

// What the menu bars need of a document: its map, its views' names and attached bars, the macro
// steps that name a bar, and its changed mark. The documents side installs it for the current
// document; without one there is no current document.
class MenuBarDocument {
 public:
  virtual ~MenuBarDocument() = default;
  virtual RMenuMap* MenuMap() = 0;
  virtual int ViewCount() const = 0;
  virtual std::string ViewName(int index) const = 0;
  virtual std::string AttachedMenuBar(int index) const = 0;
  virtual void AttachMenuBar(int index, const std::string& name) = 0;
  // The macro steps that switch to the bar take the new name.
  virtual void RenameMenuBarReferences(const std::string& oldName, const std::string& newName) = 0;
  virtual void MarkChanged() = 0;
};
// Installs the current document (null: none); answers the previous one.
MenuBarDocument* SetMenuBarDocument(MenuBarDocument* document);
MenuBarDocument* GetMenuBarDocument();

// The view holder's bar name becomes "Default Menu"; answers the holder.
std::string* SetDefaultMenuName(std::string* holder);
// "Default Menu" and "Short Menu" can be copied, never edited or deleted.
bool IsBuiltInMenuBar(const std::string& name);
// The index of the current document's last view named exactly so; -1 when none or no document.
int FindViewByName(const std::string& name);

// A top-level menu of the kind with an empty item list ("0" as the text of a new one).
RSubMenu* NewTopLevelMenu(WORD kind, const std::string& text);
// A new bar with one standard menu.
RMenuList* NewMenuBar();
// The item for an action of the items grid; its text is empty.
RMenuItem* CreateMenuItemForId(DWORD id);
// Replaces (or with null removes) the item at the index; the list keeps its name.
void ReplaceMenuItem(RMenuList* list, int index, RMenuItem* item);

// The name typed for a bar: leading blanks dropped. 0 when it may be stored (the result in *name),
// else the message id that refuses it. In mode 3 (edit) the bar's own former name is allowed.
UINT CheckMenuBarName(const RMenuMap& map, const std::string& typed, int mode, const std::string& oldName,
                      std::string* name);
// Stores the bar under the name (taking ownership); an edited bar first gives up its old name, and
// a new name is passed on to the views and macro steps that named the old one.
void StoreMenuBar(MenuBarDocument* document, RMenuList* bar, const std::string& name,
                  const std::string& oldName);
// Removes the bar; views that showed it show "Default Menu" again.
void DeleteMenuBar(MenuBarDocument* document, const std::string& name);

// The two column editors from "IDR_MENUDATA" and "IDR_ITEMDATA" (text, item data the id); with flags
// bit 0 the kinds IDM_KIND_WINDOW to IDM_KIND_FILES are left out. The item actions end with the
// current document's views (IDM_FIRST_VIEW_LIST + index). 0 after showing
// IDS_INTERNAL_ERROR_RESOURCES when the resources cannot be read.
BOOL FillMenuKindCombo(HWND combo);
BOOL FillItemActionCombo(HWND combo, WORD flags);

// "Define Custom Menu Bar": edits a copy of one bar.
class RDefineMenuBarDialog : public RModalDialog {
 public:
  enum { kModeNew = 1, kModeCopy = 2, kModeEdit = 3 };
  // Keeps its own copy of the bar.
  RDefineMenuBarDialog(RMenuMap* map, const RMenuList& bar, int mode, const std::string& name, HWND owner);
  ~RDefineMenuBarDialog() override;

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  // The grid and button events; they work on the copy with or without the window.
  void AddMenu();
  void DeleteMenu();
  void AddItem();
  void DeleteItem();
  void ChooseMenuKind(WORD kind);
  void ChooseItemAction(DWORD id, const std::string& text);
  // Notification 0x1000: a row of the grid became current.
  void OnRowChanged(int grid, int row);
  // Notification 0x1002: the current row's text was edited.
  void OnTextEdited(int grid, const std::string& text);
  // OK's check of the typed name: 0 when accepted (m_name holds it).
  UINT AcceptName(const std::string& typed);
  // Esc typed in a cell of the menu or item grid neither closes the dialog nor changes it.
  LRESULT IgnoreGridEscape(WPARAM wParam, LPARAM lParam);
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  RMenuMap* m_map;
  std::unique_ptr<RMenuList> m_bar;
  RMenuList* m_items = nullptr;  // the item list of the menu shown in the items grid
  int m_menuRow = -1;
  int m_itemRow = -1;
  int m_mode;
  std::string m_name;
  std::string m_oldName;

 protected:
  void OnOK() override;
  DECLARE_MESSAGE_MAP()

 private:
  RSubMenu* CurrentMenu() const;
  void ShowItems();
  void FillMenusGrid();
  void FillItemsGrid();
  void EnableControl(int id, bool enable);
};

// "Customize Menus": the document's bars, with New, Copy, Edit and Delete.
class RCustomizeMenusDialog : public RModalDialog {
 public:
  RCustomizeMenusDialog(MenuBarDocument* document, HWND owner);
  ~RCustomizeMenusDialog() override;

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // How the Define dialog is run (a test may answer for it): its result, 1 for OK.
  using DefineRunner = INT_PTR (*)(RDefineMenuBarDialog* dialog);
  static void SetDefineRunner(DefineRunner runner);

  MenuBarDocument* m_document;
  BOOL m_changed = FALSE;

 protected:
  void OnOK() override;
  void OnCancel() override;
  DECLARE_MESSAGE_MAP()

 private:
  std::string SelectedName() const;
  void UpdateButtons();
  void RunDefine(int mode);
  void DeleteSelected();
};

// IDM_CUSTOMIZE_MENUS: "Customize Menus" for the current document (the installed document side, else
// the current document record's bars); its result, 0 without a document.
INT_PTR RunCustomizeMenus();
