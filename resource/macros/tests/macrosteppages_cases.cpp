// The Print, Close, Zoom, Find Special, Dial and Delete step pages loading and storing their steps, and
// the function-key list of Define Macro.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "commdlg/printdlg.h"
#include "datamgr/documents/macrorecords.h"
#include "expr/velqexpr.h"
#include "kernel.h"
#include "resource/framework/docaccess.h"
#include "resource/framework/listhelpers.h"
#include "resource/framework/tests/lists_fixture.h"
#include "resource/macros/catalogue_macro_ids.h"
#include "resource/macros/dialogcatalogue_macro.h"
#include "user.h"

namespace {

// Drives macro step pages as windows: a test makes a page on the fixture's parent, loads a
// MacroStep into it, sets controls through messages, saves the page back and compares the step.
// The answer of a save is compared as well as the step, because the two can disagree: asking for
// Find Special drops the step's list and still answers 0. StepPages installs a stub document
// around each test, and FunctionKeys adds a combo box and a macro list to that. The stubs hand out
// pointers to data they hold or refer to, so they have to outlive the calls that read them.
class Macros : public MacroListSource {
 public:
  // The count comes from names alone, while KeyNumber indexes keys without a range check, so a
  // test has to fill both vectors to the same length.
  int Count() const override { return static_cast<int>(names.size()); }
  LPCSTR Name(int i) const override { return names[static_cast<size_t>(i)]; }
  WORD KeyNumber(int i) const override { return keys[static_cast<size_t>(i)]; }
  // Holds pointers only, not copies of the text; the tests put string literals here, which stay
  // valid.
  std::vector<LPCSTR> names;
  std::vector<WORD> keys;
};

// Two tables of two fields each, and the main table's pseudo-table.
class Tables : public DocumentAccess {
 public:
  int TableCount(DocumentData*) override { return 2; }
  // Tables are numbered from 1, and a number outside 1 and 2 has no name.
  LPCSTR TableName(DocumentData*, WORD t) override { return t == 1 ? "PEOPLE" : t == 2 ? "PHONES" : nullptr; }
  WORD RepeatNumber(DocumentData*, WORD) override { return 0; }
  int BuildFieldNameList(HWND, DocumentData*, WORD, WORD) override { return 0; }
  // Any table number but 1 and 2 has no fields. A caller that stays below this count never takes
  // Field outside its array, which is indexed by t - 1.
  int FieldCount(DocumentData*, WORD t) override { return t == 1 || t == 2 ? 2 : 0; }
  const FieldNameEntry* Field(DocumentData*, WORD t, int i) override {
    // Static, so a returned pointer stays valid after the call, and each table and field pair has
    // its own entry. A caller can therefore hold several entries at once.
    static FieldNameEntry fields[2][2];
    FieldNameEntry& f = fields[t - 1][i];
    // The low word is the field number from 1 and the high word the table: index 1 of table 2
    // gives 0x00020002, the field "Mobile".
    f.fieldId = MAKELONG(i + 1, t);
    f.name = t == 1 ? (i == 0 ? "Name" : "Home") : (i == 0 ? "Office" : "Mobile");
    f.type = 1;
    f.width = 20;
    return &f;
  }
  BOOL CanSortOnField(DWORD) override { return FALSE; }
  BOOL FindNextPanelWithField(DWORD) override { return FALSE; }
  const MacroListSource* DialogMacros(HWND) override { return macros; }
  // Stays null in the tests here, so DialogMacros answers that there is no macro list.
  const MacroListSource* macros = nullptr;
};

class StepPages : public liststest::ListsTest {
 protected:
  void SetUp() override {
    ListsTest::SetUp();
    // Has to be in place before a page is loaded, since the Dial page lists this document's tables
    // and fields.
    SetDocumentAccess(&tables_);
  }
  void TearDown() override {
    // The access points at a member of this fixture, so it is withdrawn before the fixture goes
    // and the pointer dangles.
    SetDocumentAccess(nullptr);
    ListsTest::TearDown();
  }
  template <class Page>
  std::unique_ptr<Page> Make() {
    auto page = std::make_unique<Page>();
    // An EXPECT, because the ASSERT macros return without a value and cannot stand in a function
    // that returns one. A page that failed to be created is reported and still returned.
    EXPECT_TRUE(page->CreatePage(&parent));
    return page;
  }
  static bool Checked(const RMacroStepPage& page, int id) {
    return ::IsDlgButtonChecked(page.m_hWnd, id) == BST_CHECKED;
  }
  // Checks id and clears the other buttons from first to last. It sets the state directly, where
  // Click goes through the page's command handling.
  static void Check(const RMacroStepPage& page, int first, int last, int id) {
    ::CheckRadioButton(page.m_hWnd, first, last, id);
  }
  // Sends the notification a button would send to its parent. SendMessage returns only after the
  // page has handled it, so the result can be checked at once.
  static void Click(const RMacroStepPage& page, int id) {
    ::SendMessage(page.m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                  reinterpret_cast<LPARAM>(::GetDlgItem(page.m_hWnd, id)));
  }
  static std::vector<std::string> ComboTexts(HWND combo) {
    std::vector<std::string> texts;
    const int n = static_cast<int>(::SendMessage(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      // CB_GETLBTEXT takes no buffer size, so an entry has to fit in 63 characters and its
      // terminator.
      char text[64] = "";
      ::SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      texts.emplace_back(text);
    }
    return texts;
  }
  // The parameters are untyped, so the cast holds only for a Print step. A step without a record
  // gives null, which the tests check before reading through it.
  static PRINTDLG* PrintRecordOf(const MacroStep& step) { return static_cast<PRINTDLG*>(step.params.get()); }

  Tables tables_;
};

// One step goes through the whole test, so each save is judged against what the saves before it
// left in the step.
TEST_F(StepPages, APrintStepAskingLoadsItsRadioAndAResetRecordThatIsSavedOnlyWhenEdited) {
  auto page = Make<RPrintStepPage>();
  MacroStep step;
  step.type = kStepPrint;
  // What an earlier step left on the page goes when a step without a record is loaded.
  page->m_print->nCopies = 7;
  // A leftover device block, to show that the load resets the handles as well as the plain
  // numbers.
  page->m_print->hDevNames = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 16);
  page->LoadStepIntoPage(&step, page.get());
  EXPECT_TRUE(Checked(*page, IDC_STEP_PRINT_ASK));
  EXPECT_FALSE(Checked(*page, IDC_STEP_PRINT_SET_NOW));
  EXPECT_EQ(page->m_print->hDevNames, nullptr);
  EXPECT_EQ(page->m_print->nCopies, 1);
  EXPECT_EQ(page->m_print->nMinPage, 1);
  EXPECT_EQ(page->m_print->nMaxPage, 32767);
  // 0xFFFF lies outside the range of 1 to 32767, so the reset record names no pages to print.
  EXPECT_EQ(page->m_print->nFromPage, 0xFFFF);
  EXPECT_EQ(page->m_print->nToPage, 0xFFFF);
  EXPECT_EQ(page->m_print->lpPrintTemplateName, MAKEINTRESOURCE(kPrintRecordTemplate));
  EXPECT_EQ(page->m_edited, 0);

  // Saved unchanged: no record made.
  EXPECT_EQ(page->SavePageToStep(&step, page.get()), 0);
  EXPECT_EQ(step.params, nullptr);
  // Options set now without the Print dialog: the bit, still no record.
  Check(*page, IDC_STEP_PRINT_ASK, IDC_STEP_PRINT_SET_NOW, IDC_STEP_PRINT_SET_NOW);
  // Bit 0 goes from 0 to 1 here, which is the change being answered. The same save repeated below
  // finds the bit already set and answers 0.
  EXPECT_EQ(page->SavePageToStep(&step, page.get()), 1);
  EXPECT_EQ(step.flags & 1, 1);
  EXPECT_EQ(step.params, nullptr);
  EXPECT_EQ(page->SavePageToStep(&step, page.get()), 0);

  // The Print dialog cancelled (the headless dialog ends so) leaves the page unedited.
  Click(*page, IDC_STEP_PRINT_EDIT);
  EXPECT_EQ(page->m_edited, 0);
  EXPECT_TRUE(Checked(*page, IDC_STEP_PRINT_SET_NOW));
  EXPECT_EQ(page->SavePageToStep(&step, page.get()), 0);
  EXPECT_EQ(step.params, nullptr);

  // Once edited, the step gets a copy of the page's record with its own device blocks.
  page->m_edited = 1;
  // The flag is set by hand in place of an accepted Print dialog; without it the save would make
  // no record, as above.
  page->m_print->nCopies = 3;
  page->m_print->hDevMode = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 68);
  EXPECT_EQ(page->SavePageToStep(&step, page.get()), 1);
  ASSERT_NE(PrintRecordOf(step), nullptr);
  EXPECT_EQ(PrintRecordOf(step)->nCopies, 3);
  ASSERT_NE(PrintRecordOf(step)->hDevMode, nullptr);
  // Same size but another handle: the step's record is freed with its blocks, so a shared block
  // would vanish from under the page.
  EXPECT_NE(PrintRecordOf(step)->hDevMode, page->m_print->hDevMode);
  EXPECT_EQ(GlobalSize(PrintRecordOf(step)->hDevMode), GlobalSize(page->m_print->hDevMode));

  // Loading it back copies the record into the page and clears the edited flag.
  page->m_print->nCopies = 9;
  page->LoadStepIntoPage(&step, page.get());
  EXPECT_TRUE(Checked(*page, IDC_STEP_PRINT_SET_NOW));
  // The 9 put on the page gives way to the 3 saved earlier, which shows that the load copies from
  // step to page.
  EXPECT_EQ(page->m_print->nCopies, 3);
  EXPECT_NE(page->m_print->hDevMode, PrintRecordOf(step)->hDevMode);
  EXPECT_EQ(page->m_edited, 0);
}

TEST_F(StepPages, SavingThePrintPageWithoutAStepAnswersOne) {
  auto page = Make<RPrintStepPage>();
  // The answer for a missing step differs by page: the Close page answers 0 to the same call, so 1
  // here does not mean that a step was changed.
  EXPECT_EQ(page->SavePageToStep(nullptr, page.get()), 1);
}

TEST_F(StepPages, TheCloseBoxFollowsBitZero) {
  auto page = Make<RCloseStepPage>();
  EXPECT_EQ(page->SavePageToStep(nullptr, page.get()), 0);
  MacroStep step;
  // Bit 0 is the box's and bit 4 is not. Clearing the box must take 0x11 to 0x10, where a save
  // that wrote the whole word would lose bit 4.
  step.flags = 0x11;
  page->LoadStepIntoPage(&step, page.get());
  EXPECT_TRUE(Checked(*page, IDC_STEP_CLOSE_DISCONNECT));
  EXPECT_EQ(page->SavePageToStep(&step, page.get()), 0);
  ::CheckDlgButton(page->m_hWnd, IDC_STEP_CLOSE_DISCONNECT, BST_UNCHECKED);
  EXPECT_EQ(page->SavePageToStep(&step, page.get()), 1);
  EXPECT_EQ(step.flags, 0x10);
  // Without a step the box keeps what it shows.
  page->LoadStepIntoPage(nullptr, page.get());
  EXPECT_FALSE(Checked(*page, IDC_STEP_CLOSE_DISCONNECT));
}

TEST_F(StepPages, AZoomCodeChecksItsButtonAndAnyOtherZoomIn) {
  auto page = Make<RZoomPage>();
  struct Case {
    WORD code;
    int shown;
  };
  const Case cases[] = {{0, IDC_STEP_ZOOM_IN}, {1, IDC_STEP_ZOOM_ACTUAL_SIZE}, {2, IDC_STEP_ZOOM_OUT},
                        {3, IDC_STEP_ZOOM_IN}, {7, IDC_STEP_ZOOM_IN},          {0xFFFF, IDC_STEP_ZOOM_IN}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    MacroStep step;
    step.action = c.code;
    page->LoadStepIntoPage(&step, page.get());
    // Compares every button id visited with the expected one, so a second checked button fails as
    // well as a missing one.
    for (int id = IDC_STEP_ZOOM_IN; id <= IDC_STEP_ZOOM_OUT; id += 10)
      EXPECT_EQ(Checked(*page, id), id == c.shown);
  }
  // Moves the check off Zoom in first, so that loading no step has something to change. Unlike the
  // Close page, this page goes back to its default.
  Check(*page, IDC_STEP_ZOOM_IN, IDC_STEP_ZOOM_OUT, IDC_STEP_ZOOM_ACTUAL_SIZE);
  page->LoadStepIntoPage(nullptr, page.get());
  EXPECT_TRUE(Checked(*page, IDC_STEP_ZOOM_IN));
  char text[32] = "";
  ::GetDlgItemText(page->m_hWnd, IDC_STEP_ZOOM_IN, text, sizeof text);
  EXPECT_STREQ(text, "Zoom &in");
}

TEST_F(StepPages, AskingForFindSpecialDropsTheRequestWithoutCountingItAsAChange) {
  auto page = Make<RFindDuplicatesPage>();
  MacroStep step;
  step.type = kStepFindSpecial;
  ExprList* keys = nullptr;
  ASSERT_EQ(EXPRCREATES(&keys), 0);
  // The step owns the list from here on. Its flags are left at their default, for which the page
  // shows the Ask choice.
  step.sortList.reset(keys);
  page->LoadStepIntoPage(&step, page.get());
  EXPECT_TRUE(Checked(*page, kFindSpecialAsk));
  // The answer stays 0 although the step loses its list, so the answer alone does not tell that
  // the step is untouched.
  EXPECT_EQ(page->SavePageToStep(&step, page.get()), 0);
  EXPECT_EQ(step.sortList, nullptr);
  // Edited on the page, the same save is a change.
  page->m_optionsSet = 1;
  EXPECT_EQ(page->SavePageToStep(&step, page.get()), 1);
}

TEST_F(StepPages, FindSpecialSetNowWithoutTheStepsRequestIsRefusedAndTheNoneFoundMacroIsKept) {
  auto page = Make<RFindDuplicatesPage>();
  MacroStep step;
  step.type = kStepFindSpecial;
  step.flags = 1;
  step.findSpecialKind = 2;
  ExprList* keys = nullptr;
  ASSERT_EQ(EXPRCREATES(&keys), 0);
  step.sortList.reset(keys);
  page->LoadStepIntoPage(&step, page.get());
  ASSERT_TRUE(Checked(*page, kFindSpecialSetNow));
  // The page lost its request (the dialog found nothing) while the step holds one.
  EXPRDELS(page->m_keys);
  // The page frees the list it holds when it is destroyed, so a pointer left here after the free
  // above would be freed a second time.
  page->m_keys = nullptr;
  // A refusal must not cost the step anything: its own list is still there afterwards.
  EXPECT_EQ(page->SavePageToStep(&step, page.get()), -1);
  EXPECT_NE(step.sortList, nullptr);

  // The macro run when nothing is found: the combo's item data while the box is checked.
  HWND macros = ::GetDlgItem(page->m_hWnd, IDC_STEP_NONE_FOUND_MACRO);
  // The position is kept because the item data and the selection are set by it. What the step
  // stores is the item data 4, not this position.
  const LRESULT at = ::SendMessage(macros, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Archive"));
  ::SendMessage(macros, CB_SETITEMDATA, static_cast<WPARAM>(at), 4);
  // Loading gives the page a request from the step again, which is why the saves below are no
  // longer refused.
  page->LoadStepIntoPage(&step, page.get());
  EXPECT_FALSE(Checked(*page, IDC_STEP_NONE_FOUND_RUN));
  ::CheckDlgButton(page->m_hWnd, IDC_STEP_NONE_FOUND_RUN, BST_CHECKED);
  ::SendMessage(macros, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
  EXPECT_EQ(page->SavePageToStep(&step, page.get()), 1);
  EXPECT_EQ(step.noneFoundMacro, 4);
  EXPECT_EQ(page->SavePageToStep(&step, page.get()), 0);
  page->LoadStepIntoPage(&step, page.get());
  EXPECT_TRUE(Checked(*page, IDC_STEP_NONE_FOUND_RUN));
  ::CheckDlgButton(page->m_hWnd, IDC_STEP_NONE_FOUND_RUN, BST_UNCHECKED);
  EXPECT_EQ(page->SavePageToStep(&step, page.get()), 1);
  // -1 stands for no macro; 0 would not do, since it could be read as a macro's number.
  EXPECT_EQ(step.noneFoundMacro, -1);
}

TEST_F(StepPages, ADialStepSelectsItsTableAndFieldAndTheMainTablesPseudoTableTheFirst) {
  auto page = Make<RDialPage>();
  HWND tables = ::GetDlgItem(page->m_hWnd, IDC_STEP_DIAL_TABLES);
  HWND fields = ::GetDlgItem(page->m_hWnd, IDC_STEP_DIAL_FIELDS);
  auto selectedField = [&] {
    const LRESULT sel = ::SendMessage(fields, LB_GETCURSEL, 0, 0);
    // LB_GETCURSEL answers a negative value when nothing is selected. Field numbers start at 1 in
    // the stub, so 0 cannot be mistaken for a field.
    return sel < 0 ? DWORD{0}
                   : static_cast<DWORD>(::SendMessage(fields, LB_GETITEMDATA, static_cast<WPARAM>(sel), 0));
  };
  struct Case {
    bool hasStep;
    DWORD field;
    int table;       // index selected in the combo
    DWORD selected;  // field selected in the list, 0 none
  };
  // MAKELONG(2, 2) is "Mobile" of PHONES, at combo index 1. The pseudo-table falls back to index 0
  // with no field selected, while a missing step selects the first table and its first field.
  const Case cases[] = {{true, MAKELONG(2, 2), 1, MAKELONG(2, 2)},
                        {true, MAKELONG(1, kSecondTable), 0, 0},
                        {false, 0, 0, MAKELONG(1, 1)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    MacroStep step;
    step.fieldId = c.field;
    page->LoadStepIntoPage(c.hasStep ? &step : nullptr, page.get());
    // The same page is loaded in each round, so a load that added entries without clearing the old
    // ones would show four tables from the second round on.
    EXPECT_EQ(ComboTexts(tables), (std::vector<std::string>{"PEOPLE", "PHONES"}));
    EXPECT_EQ(::SendMessage(tables, CB_GETCURSEL, 0, 0), c.table);
    EXPECT_EQ(::SendMessage(fields, LB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(selectedField(), c.selected);
  }
}

TEST_F(StepPages, FocusingTheFileNameOfTheDeletePageChecksFile) {
  auto page = Make<RDeleteRecordsPage>();
  // One page serves all rounds. Each round ends by moving the focus to another control, because
  // focusing a control that already has the focus brings no new notification.
  for (int before : {IDC_STEP_DELETE_RECORD, IDC_STEP_DELETE_FOUND_SET, IDC_STEP_DELETE_FILE}) {
    SCOPED_TRACE(before);
    Check(*page, IDC_STEP_DELETE_RECORD, IDC_STEP_DELETE_FILE, before);
    ::SetFocus(::GetDlgItem(page->m_hWnd, IDC_STEP_FILE_NAME));
    // Lets queued messages run before the buttons are read.
    UserPumpUntilIdle();
    EXPECT_TRUE(Checked(*page, IDC_STEP_DELETE_FILE));
    EXPECT_FALSE(Checked(*page, IDC_STEP_DELETE_RECORD));
    EXPECT_FALSE(Checked(*page, IDC_STEP_DELETE_FOUND_SET));
    ::SetFocus(::GetDlgItem(page->m_hWnd, IDC_STEP_FILES));
  }
}

TEST_F(StepPages, TheMenuSwitchDeleteAndSavePagesAreMadeFromTheirTemplates) {
  struct Case {
    UINT templateId;
    int control;
  };
  const Case cases[] = {{IDD_STEP_MENU_SWITCH, IDC_STEP_MENU_BARS},
                        {IDD_STEP_DELETE_RECORDS, IDC_STEP_DELETE_NO_WARNING},
                        {IDD_STEP_SAVE_FILE, IDC_STEP_SAVE_AS},
                        {IDD_STEP_PRINT, IDC_STEP_PRINT_EDIT},
                        {IDD_STEP_CLOSE, IDC_STEP_CLOSE_DISCONNECT}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.templateId);
    // The factory returns a plain pointer, which the test takes over and frees at the end of the
    // round.
    std::unique_ptr<RMacroStepPage> page(CreateMacroStepPage(c.templateId));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->CreatePage(&parent));
    EXPECT_NE(::GetDlgItem(page->m_hWnd, c.control), nullptr);
    // Goes from page to step type and back to a template, so the two lookups have to agree with
    // the factory on each of these pages.
    EXPECT_EQ(MacroStepPageTemplate(MacroStepTypeOfPage(page.get())), c.templateId);
  }
}

// A bare dialog holding the function-key combo.
class FunctionKeys : public StepPages {
 protected:
  void SetUp() override {
    StepPages::SetUp();
    combo_ = ::CreateWindow(
        "COMBOBOX", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 10, 10, 100, 200, parent.m_hWnd,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_DEFINE_MACRO_KEY)), nullptr, nullptr);
    // The two lists are read by position: the unnamed macro has key 6 and "Archive" has 0, which
    // is no key.
    macros_.names = {"Print all", "", "Archive", "Mail"};
    macros_.keys = {5, 6, 0, 12};
  }
  std::string Selected() const {
    const LRESULT sel = ::SendMessage(combo_, CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL is negative without a selection; the text returned differs from the entry
    // "None", so the two cases cannot be confused.
    if (sel < 0) return "(none)";
    char text[20] = "";
    ::SendMessage(combo_, CB_GETLBTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(text));
    return text;
  }
  HWND combo_ = nullptr;
  Macros macros_;
};

TEST_F(FunctionKeys, KeysOfOtherMacrosGoAndTheEditedMacroKeepsAndSelectsItsOwn) {
  // The name and key given last are those of the macro being edited, so the F5 that "Print all"
  // holds stays in the list.
  FillFunctionKeyList(parent.m_hWnd, &macros_, "Print all", 5);
  std::vector<std::string> texts = ComboTexts(combo_);
  // F12 of "Mail" goes; the unnamed macro's F6 is no macro's key; "Archive" has none.
  EXPECT_EQ(texts, (std::vector<std::string>{"None", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9",
                                             "F10", "F11"}));
  EXPECT_EQ(Selected(), "F5");

  // Edited as another macro, F5 is "Print all"'s.
  FillFunctionKeyList(parent.m_hWnd, &macros_, "Archive", 0);
  texts = ComboTexts(combo_);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "F5"), 0);
  EXPECT_EQ(texts.front(), "None");
  EXPECT_EQ(Selected(), "None");
  // The item data is the key's number.
  for (int i = 0; i < static_cast<int>(texts.size()); ++i) {
    const LRESULT data = ::SendMessage(combo_, CB_GETITEMDATA, static_cast<WPARAM>(i), 0);
    // Position and key part once an entry is missing: with F5 gone, "F6" stands at index 5 and its
    // item data is still 6.
    EXPECT_EQ(texts[static_cast<size_t>(i)], data == 0 ? "None" : "F" + std::to_string(data));
  }
}

TEST_F(FunctionKeys, NoneStaysWhateverKeyAMacroClaims) {
  macros_.names = {"Odd"};
  // A macro with key 0 carries the same number as the "None" entry, which must not be removed as a
  // key in use.
  macros_.keys = {0};
  FillFunctionKeyList(parent.m_hWnd, &macros_, "", 0);
  // "None" and F1 to F12 make 13 entries.
  EXPECT_EQ(ComboTexts(combo_).size(), 13U);
  EXPECT_EQ(Selected(), "None");
}

}  // namespace
