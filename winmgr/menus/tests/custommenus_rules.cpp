// Custom menu bars: the built-in bars copy-only, names checked as typed, renaming and deleting passed
// on to views and macro steps, the items an action makes, and the two dialogs' grid events.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "kernel.h"
#include "resource/macros/dialogcatalogue_macro.h"
#include "user.h"
#include "user/testing.h"
#include "utils/message.h"
#include "winmgr/frame/startup.h"
#include "winmgr/frame/tests/testhome.h"
#include "winmgr/menus/custommenus.h"
#include "winmgr/menus/custommenus_ids.h"
#include "winmgr/program/command_ids.h"

namespace {

// Stands in for a document in these tests: the map holds the bars, while the views and macro steps
// are plain public members. Each override reads or writes those members directly, so a test can
// call the menu code and then compare the members without asking the code under test.
class FakeDocument : public MenuBarDocument {
 public:
  FakeDocument() {
    // Key and Name are set to the same string, as the lookups by key and the checks on Name
    // expect. The map's entry takes ownership of the bar through reset, so nothing here deletes
    // it.
    for (const char* name : {kDefaultMenuName, kShortMenuName, "Orders"}) {
      auto* bar = NewMenuBar();
      bar->Name = name;
      map.lists[name].reset(bar);
    }
  }
  RMenuMap* MenuMap() override { return &map; }
  int ViewCount() const override { return static_cast<int>(views.size()); }
  std::string ViewName(int index) const override { return views[static_cast<size_t>(index)].first; }
  std::string AttachedMenuBar(int index) const override { return views[static_cast<size_t>(index)].second; }
  void AttachMenuBar(int index, const std::string& name) override {
    views[static_cast<size_t>(index)].second = name;
  }
  // Compares whole strings, case included: renaming "Orders" to "Sales" turns {"Orders", "Short
  // Menu"} into {"Sales", "Short Menu"}.
  void RenameMenuBarReferences(const std::string& oldName, const std::string& newName) override {
    for (std::string& step : macroSteps)
      if (step == oldName) step = newName;
  }
  // Counts calls instead of setting a flag, so a test can tell one change from two.
  void MarkChanged() override { ++changes; }

  RMenuMap map;
  // "Form 1" stands at index 0 and again at 2, which gives lookups by name a duplicate to settle.
  // Two of the three views show "Orders", so renaming or deleting that bar has to reach more than
  // the first match.
  std::vector<std::pair<std::string, std::string>> views = {
      {"Form 1", "Orders"}, {"Report 1", kDefaultMenuName}, {"Form 1", "Orders"}};
  std::vector<std::string> macroSteps = {"Orders", "Short Menu"};
  int changes = 0;
};

class CustomMenus : public ::testing::Test {
 protected:
  // Keeps the document that was installed before, because the installed one is a program-wide
  // setting and doc dies with the fixture.
  void SetUp() override {
    ProgramInstance = GetModuleHandle(nullptr);
    UserSetFakeClock(true);
    ResetShownMessages();
    previous_ = SetMenuBarDocument(&doc);
  }
  void TearDown() override {
    SetMenuBarDocument(previous_);
    // The runner is set through a static call, so one left behind by a test would go on answering
    // for the dialogs of the tests after it.
    RCustomizeMenusDialog::SetDefineRunner(nullptr);
  }
  FakeDocument doc;

 private:
  MenuBarDocument* previous_ = nullptr;
};

TEST_F(CustomMenus, BuiltInBarsAreCopyOnly) {
  EXPECT_TRUE(IsBuiltInMenuBar("Default Menu"));
  EXPECT_TRUE(IsBuiltInMenuBar("Short Menu"));
  // The check minds case: a bar named "default menu" counts as the user's own.
  EXPECT_FALSE(IsBuiltInMenuBar("default menu"));
  EXPECT_FALSE(IsBuiltInMenuBar("Orders"));
  std::string holder = "x";
  // Overwrites the string it is given and hands the same address back, so the call can stand
  // inside a larger expression.
  EXPECT_EQ(SetDefaultMenuName(&holder), &holder);
  EXPECT_EQ(holder, "Default Menu");
}

TEST_F(CustomMenus, NamesAreCheckedAsTyped) {
  // One typed name and what becomes of it. An answer of 0 means accepted, and stored has a meaning
  // in that case alone; any other answer is the id of the message to show.
  struct Case {
    const char* typed;
    int mode;
    const char* oldName;
    UINT answer;
    const char* stored;
  };
  // Blanks in front are dropped and blanks at the end are kept. So "   " becomes empty and counts
  // as missing, "  Sales" is stored as "Sales", and "Orders " differs from the existing "Orders"
  // and is accepted. Editing "Orders" may keep its own name but may not take "Short Menu".
  const Case cases[] = {
      {"", RDefineMenuBarDialog::kModeNew, "", IDS_MENU_NAME_MISSING, ""},
      {"   ", RDefineMenuBarDialog::kModeNew, "", IDS_MENU_NAME_MISSING, ""},
      {"Orders", RDefineMenuBarDialog::kModeNew, "", IDS_MENU_NAME_TAKEN, ""},
      {"Orders", RDefineMenuBarDialog::kModeCopy, "", IDS_MENU_NAME_TAKEN, ""},
      {"Orders", RDefineMenuBarDialog::kModeEdit, "Orders", 0, "Orders"},
      {"Short Menu", RDefineMenuBarDialog::kModeEdit, "Orders", IDS_MENU_NAME_TAKEN, ""},
      {"  Sales", RDefineMenuBarDialog::kModeNew, "", 0, "Sales"},
      {"Orders ", RDefineMenuBarDialog::kModeNew, "", 0, "Orders "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // A marker value: a refused name must leave the caller's string as it was, not cleared or half
    // trimmed.
    std::string name = "unchanged";
    EXPECT_EQ(CheckMenuBarName(doc.map, c.typed, c.mode, c.oldName, &name), c.answer);
    EXPECT_EQ(name, c.answer == 0 ? std::string(c.stored) : std::string("unchanged"));
  }
}

TEST_F(CustomMenus, RenamingUpdatesViewsAndMacroSteps) {
  // The last argument is the old name. Since it differs from the new one this is a rename: the
  // "Orders" entry goes, and the views and steps that named it follow.
  StoreMenuBar(&doc, NewMenuBar(), "Sales", "Orders");
  EXPECT_EQ(doc.map.Lookup("Orders"), nullptr);
  ASSERT_NE(doc.map.Lookup("Sales"), nullptr);
  EXPECT_EQ(doc.map.Lookup("Sales")->Name, "Sales");
  EXPECT_EQ(doc.views[0].second, "Sales");
  // This view showed another bar, so the rename must pass it by.
  EXPECT_EQ(doc.views[1].second, "Default Menu");
  EXPECT_EQ(doc.views[2].second, "Sales");
  EXPECT_EQ(doc.macroSteps, (std::vector<std::string>{"Sales", "Short Menu"}));
  // A copy under a new name leaves the references alone.
  StoreMenuBar(&doc, NewMenuBar(), "Sales 2", "");
  EXPECT_EQ(doc.views[0].second, "Sales");
  // The rename kept the count at three, "Orders" giving way to "Sales", and the copy with an empty
  // old name adds a fourth.
  EXPECT_EQ(doc.map.lists.size(), 4u);
}

TEST_F(CustomMenus, DeletingAskesAndReattachesViewsToTheDefaultBar) {
  RCustomizeMenusDialog dialog(&doc, nullptr);
  struct Case {
    int answer;
    bool deleted;
  };
  // Both passes work on the same doc, so the order counts: No has to come first and leave "Orders"
  // in place for the Yes pass to delete.
  for (const Case& c : {Case{kAnswerNo, false}, Case{kAnswerYes, true}}) {
    SCOPED_TRACE(c.answer);
    ResetShownMessages();
    // Set before the dialog runs, because the question is asked inside DoModal.
    ShowMessageAnswer(c.answer);
    // Run the dialog headless: select "Orders" and press Delete from its initialisation.
    struct Driver : RCustomizeMenusDialog {
      using RCustomizeMenusDialog::RCustomizeMenusDialog;
      // The base class has to run first: it fills the list that the messages below select from.
      BOOL OnInitDialog() override {
        BOOL answer = RCustomizeMenusDialog::OnInitDialog();
        HWND list = ::GetDlgItem(m_hWnd, IDC_BAR_LIST);
        listed = static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0));
        ::SendMessage(list, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("Orders"));
        ::SendMessage(m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_BAR_LIST, LBN_SELCHANGE), 0);
        // A list box does not notify its parent when a message sets the selection, so
        // LBN_SELCHANGE is sent by hand above. Without it the dialog would not learn of the
        // selection, and the button state read here would be an older one.
        editEnabled = ::IsWindowEnabled(::GetDlgItem(m_hWnd, IDC_EDIT_BAR));
        ::SendMessage(m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_DELETE_BAR, BN_CLICKED), 0);
        return answer;
      }
      int listed = 0;
      BOOL editEnabled = FALSE;
    } driver(&doc, nullptr);
    EXPECT_EQ(driver.DoModal(), 1);
    EXPECT_EQ(driver.listed, 3);
    EXPECT_TRUE(driver.editEnabled);
    ASSERT_GE(GetShownMessageCount(), 1);
    EXPECT_EQ(GetShownMessageId(0), IDS_MENU_DELETE_QUESTION);
    // One line covers both passes: after No the bar is still found, after Yes it is not.
    EXPECT_EQ(doc.map.Lookup("Orders") == nullptr, c.deleted);
    EXPECT_EQ(doc.views[0].second, c.deleted ? "Default Menu" : "Orders");
    EXPECT_EQ(doc.views[2].second, c.deleted ? "Default Menu" : "Orders");
    // The count runs on across the passes. It is 0 after No and 1 after Yes, so a refused deletion
    // must not mark the document changed.
    EXPECT_EQ(doc.changes, c.deleted ? 1 : 0);
  }
}

TEST_F(CustomMenus, BuiltInBarsCannotBeEditedOrDeletedButCopied) {
  struct Driver : RCustomizeMenusDialog {
    using RCustomizeMenusDialog::RCustomizeMenusDialog;
    BOOL OnInitDialog() override {
      BOOL answer = RCustomizeMenusDialog::OnInitDialog();
      HWND list = ::GetDlgItem(m_hWnd, IDC_BAR_LIST);
      // "Orders" comes last on purpose of the step after the loop: it is still selected when Copy
      // is pressed.
      for (const char* name : {"Default Menu", "Short Menu", "Orders"}) {
        ::SendMessage(list, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name));
        ::SendMessage(m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_BAR_LIST, LBN_SELCHANGE), 0);
        // Stored in the order Edit, Delete, Copy, which is how the expected rows further down
        // read.
        states.push_back({::IsWindowEnabled(::GetDlgItem(m_hWnd, IDC_EDIT_BAR)),
                          ::IsWindowEnabled(::GetDlgItem(m_hWnd, IDC_DELETE_BAR)),
                          ::IsWindowEnabled(::GetDlgItem(m_hWnd, IDC_COPY_BAR))});
      }
      // Copy "Orders" under a new name through the Define dialog's answer.
      ::SendMessage(m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_COPY_BAR, BN_CLICKED), 0);
      return answer;
    }
    std::vector<std::vector<BOOL>> states;
  } driver(&doc, nullptr);
  // The runner takes the place of showing the Define dialog and must be set before DoModal, since
  // Copy is pressed during initialisation. Its answer of 1 lets the copy be stored.
  RCustomizeMenusDialog::SetDefineRunner([](RDefineMenuBarDialog* define) -> INT_PTR {
    EXPECT_EQ(define->m_mode, RDefineMenuBarDialog::kModeCopy);
    // The name the dialog starts with in copy mode is already taken, so it cannot be accepted
    // unchanged. The refusal does not end the dialog: the next call may try another name.
    EXPECT_EQ(define->AcceptName(define->m_name), IDS_MENU_NAME_TAKEN);
    // The blank in front is dropped, which is why the lookup below asks for "Orders copy".
    EXPECT_EQ(define->AcceptName(" Orders copy"), 0u);
    return 1;
  });
  EXPECT_EQ(driver.DoModal(), 1);
  // One row for each selected bar: the two built-in ones allow nothing but Copy, "Orders" allows
  // all three.
  const std::vector<std::vector<BOOL>> expected = {{0, 0, 1}, {0, 0, 1}, {1, 1, 1}};
  EXPECT_EQ(driver.states, expected);
  EXPECT_NE(doc.map.Lookup("Orders copy"), nullptr);
  EXPECT_NE(doc.map.Lookup("Orders"), nullptr);
  // Selecting bars and the refused name change nothing; the stored copy is the single change.
  EXPECT_EQ(doc.changes, 1);
}

TEST_F(CustomMenus, ItemsForActionIds) {
  // id is the action asked for and itemId the one the item carries; they differ for views. A null
  // view means the item has no view name to check, while "" means it has one and it must be empty.
  struct Case {
    DWORD id;
    const char* cls;
    DWORD itemId;
    const char* view;
  };
  // The rows sit on both sides of each range's ends: 5700 to 5955 make macro commands, 4701 to
  // 4800 view commands. For a view, id minus 4701 is its index: 4703 gives index 2, "Form 1". 4704
  // gives index 3, past the three views, so the name stays empty. The item itself carries 4701
  // whichever view was picked; the name tells them apart.
  const Case cases[] = {
      {940, "RMenuSeparator", 940, nullptr},     {5700, "RMacroCommand", 5700, nullptr},
      {5955, "RMacroCommand", 5955, nullptr},    {5699, "RMenuCommand", 5699, nullptr},
      {5956, "RMenuCommand", 5956, nullptr},     {4701, "RViewCommand", 4701, "Form 1"},
      {4703, "RViewCommand", 4701, "Form 1"},    {4702, "RViewCommand", 4701, "Report 1"},
      {4704, "RViewCommand", 4701, ""},          {4800, "RViewCommand", 4701, ""},
      {4801, "RMenuCommand", 4801, nullptr},     {4700, "RMenuCommand", 4700, nullptr},
      {0xFFFF, "RMenuCommand", 0xFFFF, nullptr}, {1002, "RMenuCommand", 1002, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    RMenuItem* item = CreateMenuItemForId(c.id);
    ASSERT_NE(item, nullptr);
    EXPECT_STREQ(item->GetRuntimeClass()->m_lpszClassName, c.cls);
    EXPECT_EQ(item->CommandId(), c.itemId);
    EXPECT_EQ(item->Text, "");
    if (c.view != nullptr) {
      // The cast checks nothing at run time; it rests on the table, where a view is given in
      // RViewCommand rows alone.
      EXPECT_EQ(static_cast<RViewCommand*>(item)->ViewName, c.view);
    }
    // Also takes in classes derived from RMenuCommand; for an item of another kind the cast gives
    // null and the check is skipped.
    if (auto* command = dynamic_cast<RMenuCommand*>(item)) {
      EXPECT_EQ(command->ShortcutKey, 0);
    }
    // The caller owns the item that CreateMenuItemForId returns.
    delete item;
  }
}

TEST_F(CustomMenus, DefineDialogGridEvents) {
  RMenuList bar;
  bar.AddTail(NewTopLevelMenu(IDM_KIND_STANDARD, "File"));
  // The dialog is not run in this test: the handlers are called directly, in the way the grids'
  // events would reach them.
  RDefineMenuBarDialog define(&doc.map, bar, RDefineMenuBarDialog::kModeNew, "", nullptr);
  // The items of the first menu, "File", are at hand as soon as the dialog object is built.
  ASSERT_NE(define.m_items, nullptr);
  define.AddMenu();
  EXPECT_EQ(define.m_bar->GetCount(), 2);
  // The added menu becomes the current row, so the item calls below work on it and not on "File".
  EXPECT_EQ(define.m_menuRow, 1);
  EXPECT_EQ(define.m_bar->GetAt(1)->Text, "0");
  // A new menu gets its first item at once, a separator.
  ASSERT_NE(define.m_items, nullptr);
  ASSERT_EQ(define.m_items->GetCount(), 1);
  EXPECT_STREQ(define.m_items->GetAt(0)->GetRuntimeClass()->m_lpszClassName, "RMenuSeparator");
  // The item exists but no item row is current yet, so a row change has to come before an action
  // can be chosen.
  EXPECT_EQ(define.m_itemRow, -1);

  define.OnRowChanged(IDC_ITEMS_GRID, 0);
  define.ChooseItemAction(1002, "Open...");
  EXPECT_EQ(define.m_items->GetAt(0)->CommandId(), 1002);
  EXPECT_EQ(define.m_items->GetAt(0)->Text, "Open...");
  // Text is cut at 40 characters: of the 60 typed, the first 40 stay.
  define.OnTextEdited(IDC_ITEMS_GRID, std::string(60, 'x'));
  EXPECT_EQ(define.m_items->GetAt(0)->Text, std::string(40, 'x'));
  define.AddItem();
  EXPECT_EQ(define.m_items->GetCount(), 2);
  define.OnRowChanged(IDC_ITEMS_GRID, 1);
  // Row 1 was the last one, so the current row moves back to 0.
  define.DeleteItem();
  EXPECT_EQ(define.m_items->GetCount(), 1);
  EXPECT_EQ(define.m_itemRow, 0);

  // Menus filled when built take no items.
  for (WORD kind : {IDM_KIND_MACRO_LIST, IDM_KIND_VIEW_LIST, IDM_KIND_CONTEXT}) {
    define.ChooseMenuKind(kind);
    EXPECT_EQ(define.m_items, nullptr) << kind;
    // The kind is in the low word of the menu's Id, so the whole Id must not be compared with it.
    EXPECT_EQ(LOWORD(define.m_bar->GetAt(1)->Id), kind);
    // Choosing a kind also clears the text, which was "0" on the first pass.
    EXPECT_EQ(define.m_bar->GetAt(1)->Text, "");
    // m_items is null at this point, so the call has to come back without touching it.
    define.AddItem();
  }
  define.OnTextEdited(IDC_MENUS_GRID, "&Views");
  EXPECT_EQ(define.m_bar->GetAt(1)->Text, "&Views");

  // With the last menu gone, "File" is current again and its items are back, where the menu before
  // had none.
  define.DeleteMenu();
  EXPECT_EQ(define.m_bar->GetCount(), 1);
  EXPECT_EQ(define.m_menuRow, 0);
  EXPECT_EQ(define.m_bar->GetAt(0)->Text, "File");
  ASSERT_NE(define.m_items, nullptr);
}

TEST_F(CustomMenus, DialogsOpenAndCloseHeadless) {
  EXPECT_EQ(RunCustomizeMenus(), 1);
  // Opening the dialog and leaving it with Done does not by itself mark the document changed.
  EXPECT_EQ(doc.changes, 0);
  RMenuList bar;
  bar.AddTail(NewTopLevelMenu(IDM_KIND_STANDARD, "File"));
  bar.AddTail(NewTopLevelMenu(IDM_KIND_MACRO_LIST, "Macros"));
  RDefineMenuBarDialog define(&doc.map, bar, RDefineMenuBarDialog::kModeEdit, "Orders", nullptr);
  // Run headless, this dialog ends as cancelled, unlike Customize Menus, which answers 1.
  EXPECT_EQ(define.DoModal(), IDCANCEL);
  SetMenuBarDocument(nullptr);
  // With no side installed there must be no current document either for the answer to be 0, since
  // a current document would be used instead.
  EXPECT_EQ(RunCustomizeMenus(), 0);
}

TEST_F(CustomMenus, ColumnEditorsFromTheMenuData) {
  HWND combo = CreateWindow("ComboBox", "", CBS_DROPDOWNLIST | WS_VSCROLL, 0, 0, 100, 100, nullptr, nullptr,
                            nullptr, nullptr);
  ASSERT_NE(combo, nullptr);
  EXPECT_TRUE(FillMenuKindCombo(combo));
  EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 6);
  // Empties the combo first; otherwise the six kinds would still be there and the indexes below
  // would be off by six.
  SendMessage(combo, CB_RESETCONTENT, 0, 0);
  EXPECT_TRUE(FillItemActionCombo(combo, 0));
  // 96 actions, then the three views.
  ASSERT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 99);
  EXPECT_EQ(SendMessage(combo, CB_GETITEMDATA, 0, 0), 0xFFFF);
  // Entries 96, 97 and 98 are the views, with ids 4701, 4702 and 4703. Entry 97 is therefore
  // "Report 1", read below.
  EXPECT_EQ(SendMessage(combo, CB_GETITEMDATA, 98, 0), 4703);
  char text[64] = "";
  SendMessage(combo, CB_GETLBTEXT, 97, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, "Report 1");
  DestroyWindow(combo);
  // Of the two views named "Form 1" the later one, index 2, is found. The comparison minds case,
  // and no match gives -1.
  EXPECT_EQ(FindViewByName("Form 1"), 2);
  EXPECT_EQ(FindViewByName("form 1"), -1);
}

TEST_F(CustomMenus, MenuSwitchStepListsTheBarsAndKeepsItsChoiceAcrossCustomizing) {
  HWND host = CreateWindow("Static", "", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(host, nullptr);
  RMenuSwitchPage page;
  ASSERT_TRUE(page.CreatePage(CWnd::FromHandle(host)));
  HWND combo = GetDlgItem(page.m_hWnd, RMenuSwitchPage::kBarCombo);
  EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 3);
  MacroStep step;
  // The step owns its text through the pointer, and SavePageToStep later puts the chosen name
  // there.
  step.text = std::make_unique<std::string>("Orders");
  page.LoadStepIntoPage(&step, &page);
  char text[64] = "";
  SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(SendMessage(combo, CB_GETCURSEL, 0, 0)),
              reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, "Orders");
  // Customize Menus runs (headless: Done at once), the list is filled again, the choice kept.
  SendMessage(page.m_hWnd, WM_COMMAND, MAKEWPARAM(RMenuSwitchPage::kCustomize, BN_CLICKED), 0);
  // Still 3 and not 6: the list is emptied before it is filled again.
  EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 3);
  SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(SendMessage(combo, CB_GETCURSEL, 0, 0)),
              reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, "Orders");
  // The bar gone: the first entry.
  doc.map.lists.erase("Orders");
  SendMessage(page.m_hWnd, WM_COMMAND, MAKEWPARAM(RMenuSwitchPage::kCustomize, BN_CLICKED), 0);
  // The names are listed in order, so entry 0 is "Default Menu". That is what saving the page then
  // writes into the step, in place of "Orders".
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(page.SavePageToStep(&step, &page), 1);
  EXPECT_EQ(*step.text, "Default Menu");
  page.DestroyWindow();
  DestroyWindow(host);
}

TEST_F(CustomMenus, DeletingSelectsTheBarTakingThePlaceOrTheOneBeforeTheLast) {
  for (const char* name : {"Archive", "Zed"}) {
    auto* bar = NewMenuBar();
    bar->Name = name;
    doc.map.lists[name].reset(bar);
  }
  // Listed in name order: Archive, Default Menu, Orders, Short Menu, Zed.
  struct Case {
    const char* deleted;
    const char* selected;
  };
  // The deletions build on each other. "Zed" is last, so the bar before it is selected. "Orders"
  // at index 2 gives its place to "Short Menu", and "Archive" at index 0 gives its place to
  // "Default Menu".
  const Case cases[] = {{"Zed", "Short Menu"}, {"Orders", "Short Menu"}, {"Archive", "Default Menu"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deleted);
    // Set anew for each pass, before the dialog that asks the question is run.
    ShowMessageAnswer(kAnswerYes);
    struct Driver : RCustomizeMenusDialog {
      using RCustomizeMenusDialog::RCustomizeMenusDialog;
      BOOL OnInitDialog() override {
        BOOL answer = RCustomizeMenusDialog::OnInitDialog();
        HWND list = ::GetDlgItem(m_hWnd, IDC_BAR_LIST);
        ::SendMessage(list, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name));
        ::SendMessage(m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_BAR_LIST, LBN_SELCHANGE), 0);
        ::SendMessage(m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_DELETE_BAR, BN_CLICKED), 0);
        char text[64] = "";
        const LRESULT sel = ::SendMessage(list, LB_GETCURSEL, 0, 0);
        // LB_GETCURSEL gives -1 when nothing is selected; text then stays empty and the comparison
        // fails with a readable value.
        if (sel >= 0)
          ::SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(text));
        selected = text;
        return answer;
      }
      const char* name = nullptr;
      std::string selected;
    } driver(&doc, nullptr);
    // OnInitDialog reads name, so it has to be set between building the dialog and DoModal.
    driver.name = c.deleted;
    driver.DoModal();
    EXPECT_EQ(doc.map.Lookup(c.deleted), nullptr);
    EXPECT_EQ(driver.selected, c.selected);
  }
}

TEST_F(CustomMenus, EscInAGridOfDefineCustomMenuBarIsIgnored) {
  // The lookup is dereferenced without a check; the bar is there because FakeDocument's
  // constructor puts it in the map.
  RDefineMenuBarDialog dialog(&doc.map, *doc.map.Lookup("Orders"), RDefineMenuBarDialog::kModeEdit, "Orders",
                              nullptr);
  EXPECT_EQ(dialog.IgnoreGridEscape(0, 0), 0);
}

}  // namespace
