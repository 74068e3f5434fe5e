// The dialog catalogue: every page and dialog opens and closes headless from its template, and the
// rows whose controls feed values do so (macro step pages, Copy View and Send Mail options).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "kernel.h"
#include "resource/assistants/dialogcatalogue_assistants.h"
#include "resource/catalogue/catalogue_controls_ids.h"
#include "resource/catalogue/catalogue_ids.h"
#include "resource/catalogue/dialogcatalogue_controls.h"
#include "resource/catalogue/dialogcatalogue_dialogs.h"
#include "resource/catalogue/dialogcatalogue_pages.h"
#include "resource/catalogue/tests/driven_dialog.h"
#include "resource/finds/findbar.h"
#include "resource/framework/tests/lists_fixture.h"
#include "resource/macros/catalogue_macro_ids.h"
#include "resource/macros/dialogcatalogue_macro.h"
#include "resource/styles/dialogcatalogue_styles.h"
#include "resource/styles/tests/namedstyles_testing.h"
#include "user.h"
#include "user/testing.h"
#include "utils/message.h"
#include "utils/propatoms.h"

namespace {

// Runs the program's dialogs, property pages and small controls as real windows with nobody at the
// screen, and checks what they show and what they write back. A modal dialog goes through DoModal,
// where it ends by itself or is worked by a callback given to Driven. A macro page is created on
// the fixture's parent window and called directly to load and save a MacroStep. A custom control
// is subclassed and sent messages. Answers to message boxes are queued before the dialog that asks
// runs. Some tables reuse one page or step from row to row, so their row order matters.
RTableIDArray TableIds(std::initializer_list<WORD> ids) {
  RTableIDArray array;
  for (WORD id : ids) AddTableId(id, &array);
  return array;
}

class CatalogueTest : public liststest::ListsTest {};

// Posted, not sent: the command waits in the queue until the callback has returned and the
// dialog's message loop picks it up, so the dialog does not end while the callback is still using
// its window.
void PostOk(HWND dialog) {
  PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
              reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
}

// Sent, so the dialog has handled the click when this returns and the next line can check the
// effect. The button itself gets no click and does not change its check state; a test that needs
// the box ticked has to do that first.
void Click(HWND dialog, int id) {
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
              reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

TEST_F(CatalogueTest, EveryModalDialogOpensAndClosesHeadless) {
  // Handed to the makers by reference and checked after the loop, to show that a cancelled dialog
  // leaves its caller's data alone.
  FileInfoRecord info;
  WORD chosen = 0;
  struct Case {
    const char* name;
    // A maker instead of a finished dialog, so that construction, run and destruction of one
    // dialog all happen within its own trace.
    std::function<std::unique_ptr<RModalDialog>()> make;
  };
  const Case cases[] = {
      {"Copy View", [] { return std::make_unique<RCopyViewDialog>(nullptr); }},
      {"Send Mail", [] { return std::make_unique<RSendMailDialog>(nullptr); }},
      {"Replicate", [] { return std::make_unique<RReplicateDialog>(nullptr); }},
      {"New Replica", [] { return std::make_unique<RNewReplicaDialog>(nullptr); }},
      {"Main Database",
       [&] {
         return std::make_unique<RChooseDatabaseDlg>(IDD_CHOOSE_DATABASE, nullptr, &chosen, TableIds({1, 2}));
       }},
      {"File Info", [&] { return std::make_unique<RFileInfoDialog>(nullptr, &info); }},
      {"Macros", [] { return std::make_unique<RMacrosDialog>(nullptr); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto dialog = c.make();
    EXPECT_EQ(dialog->DoModal(), IDCANCEL);
    // The window has to be gone once DoModal returns, although the C++ object still lives until
    // the end of the loop body.
    EXPECT_EQ(dialog->m_hWnd, nullptr);
  }
  EXPECT_FALSE(info.changed);
  EXPECT_EQ(chosen, 0);
}

TEST_F(CatalogueTest, EveryMacroStepPageIsMadeFromItsTemplate) {
  const UINT templates[] = {IDD_STEP_FIND_DUPLICATES,
                            IDD_STEP_TAB_TO_FIELD,
                            IDD_STEP_NO_OPTIONS,
                            IDD_STEP_SORT,
                            IDD_STEP_SET_VALUE,
                            IDD_STEP_ZOOM,
                            IDD_STEP_SAVE_FILE,
                            IDD_STEP_SHOW_MESSAGE,
                            IDD_STEP_MENU_SWITCH,
                            IDD_STEP_SEND_MAIL,
                            IDD_STEP_SWITCH_VIEWS,
                            IDD_STEP_GO_TO_RECORD,
                            IDD_STEP_EDIT_FIELD,
                            IDD_STEP_REPLICATE,
                            IDD_STEP_DIAL,
                            IDD_STEP_DELETE_RECORDS,
                            IDD_STEP_FIND,
                            IDD_STEP_IMPORT,
                            IDD_STEP_EXPORT};
  for (UINT id : templates) {
    SCOPED_TRACE(id);
    // The factory returns a bare pointer; the unique_ptr takes it over, so the page is deleted at
    // the end of the round even when an ASSERT leaves the test early.
    std::unique_ptr<RMacroStepPage> page(CreateMacroStepPage(id));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->CreatePage(&parent));
    // The first control is the group box naming the step.
    HWND first = GetWindow(page->m_hWnd, GW_CHILD);
    ASSERT_NE(first, nullptr);
    char caption[80] = "";
    GetWindowText(first, caption, sizeof caption);
    // The buffer starts empty, so a control without a caption gives length 0 and fails here.
    EXPECT_GT(std::strlen(caption), 5u);
    MacroStep step;
    // A page has to accept both no step at all and a fresh step with its default values.
    page->LoadStepIntoPage(nullptr, page.get());
    page->LoadStepIntoPage(&step, page.get());
    char title[kPageTitleRoom];
    page->GetPageTitle(title);
    EXPECT_STREQ(title, "Macro Step");
  }
  // An id that belongs to no step page gives null, not a page without a template.
  EXPECT_EQ(CreateMacroStepPage(32500), nullptr);
}

class PageTest : public CatalogueTest {
 protected:
  // Creates a page on the fixture's parent window. ASSERT_TRUE cannot be used here because it
  // needs a function returning void, so a failed creation is recorded and the page is still
  // returned.
  template <class Page>
  std::unique_ptr<Page> Make() {
    auto page = std::make_unique<Page>();
    EXPECT_TRUE(page->CreatePage(&parent));
    return page;
  }
};

TEST_F(PageTest, TabCountMustBeOneTo4000) {
  auto page = Make<RTabToFieldPage>();
  // SavePageToStep answers in three ways: -1 when the input is refused, 0 when the step already
  // holds the same values, 1 when the step was changed. After a refusal number and flags have to
  // be as they were, hence the 7 and 0 in the first four rows.
  struct Case {
    const char* text;
    bool backward;
    int answer;
    LONG number;
    WORD flags;
  };
  const Case cases[] = {
      {"0", false, -1, 7, 0}, {"4001", false, -1, 7, 0}, {"", false, -1, 7, 0},      {"3x", false, -1, 7, 0},
      {"7", false, 0, 7, 0},  {"7", true, 1, 7, 1},      {"4000", true, 1, 4000, 1}, {"1", false, 1, 1, 0},
  };
  // One step serves all the rows. It starts with number 7 and flags 0, so "7" forward changes
  // nothing and gives 0, "7" backward gives 1 because flags becomes 1, and "1" forward at the end
  // changes both 4000 and the direction. Moving a row changes the expected answers.
  MacroStep step;
  step.number = 7;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SetDlgItemText(page->m_hWnd, IDC_STEP_TAB_TIMES, c.text);
    CheckRadioButton(page->m_hWnd, IDC_STEP_TAB_FORWARD, IDC_STEP_TAB_BACKWARD,
                     c.backward ? IDC_STEP_TAB_BACKWARD : IDC_STEP_TAB_FORWARD);
    EXPECT_EQ(page->SavePageToStep(&step, page.get()), c.answer);
    EXPECT_EQ(step.number, c.number);
    EXPECT_EQ(step.flags, c.flags);
  }
}

TEST_F(PageTest, TabStepShowsItsDirectionAndCount) {
  auto page = Make<RTabToFieldPage>();
  // Without a step the page proposes forward and a count of 1. A stored 0 is shown as it is,
  // although the page would refuse to save it. The count is shown from the low 16 bits, taken as
  // signed: 0x0001FFFF has the low word 0xFFFF, which reads as -1.
  struct Case {
    bool given;
    LONG number;
    WORD flags;
    int checked;
    const char* count;
  } cases[] = {
      {false, 0, 0, IDC_STEP_TAB_FORWARD, "1"},
      {true, 3, 1, IDC_STEP_TAB_BACKWARD, "3"},
      {true, 0, 0, IDC_STEP_TAB_FORWARD, "0"},
      {true, 0x0001FFFF, 0, IDC_STEP_TAB_FORWARD, "-1"},
  };
  for (const Case& c : cases) {
    MacroStep step;
    step.number = c.number;
    step.flags = c.flags;
    page->LoadStepIntoPage(c.given ? &step : nullptr, page.get());
    EXPECT_EQ(IsDlgButtonChecked(page->m_hWnd, c.checked), BST_CHECKED) << c.count;
    char text[16] = {};
    GetDlgItemText(page->m_hWnd, IDC_STEP_TAB_TIMES, text, sizeof text);
    EXPECT_STREQ(text, c.count);
  }
}

TEST_F(PageTest, RecordActionsOutsideTheRangeShowTheFirst) {
  auto page = Make<RGoToRecordPage>();
  // The buttons' ids run from 510 to 590 in tens. 0, 500 and 600 lie outside that range, and 545
  // lies inside it but matches no button; all of them fall back to the first button.
  struct Case {
    WORD action;
    int shown;
    const char* number;
  };
  // A step keeps the id of the button chosen as its action.
  const Case cases[] = {{0, IDC_STEP_RECORD_NEXT, ""},           {500, IDC_STEP_RECORD_NEXT, ""},
                        {600, IDC_STEP_RECORD_NEXT, ""},         {545, IDC_STEP_RECORD_NEXT, ""},
                        {540, IDC_STEP_RECORD_BY_NUMBER, "123"}, {590, IDC_STEP_RECORD_DUPLICATE, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    MacroStep step;
    step.action = c.action;
    // Set in each row, yet expected in the edit field only for action 540. In the other rows the
    // field has to be empty, also in the row for 590, which follows the one that filled it.
    step.number = 123;
    page->LoadStepIntoPage(&step, page.get());
    // Goes through all the buttons and not just the expected one, so that a button left checked by
    // the row before would be noticed.
    for (int id = IDC_STEP_RECORD_NEXT; id <= IDC_STEP_RECORD_DUPLICATE; id += 10)
      EXPECT_EQ(IsDlgButtonChecked(page->m_hWnd, id) == BST_CHECKED, id == c.shown);
    char text[24] = "";
    GetDlgItemText(page->m_hWnd, IDC_STEP_RECORD_NUMBER, text, sizeof text);
    EXPECT_STREQ(text, c.number);
  }
  MacroStep step;
  CheckRadioButton(page->m_hWnd, IDC_STEP_RECORD_NEXT, IDC_STEP_RECORD_DUPLICATE, IDC_STEP_RECORD_BY_NUMBER);
  SetDlgItemText(page->m_hWnd, IDC_STEP_RECORD_NUMBER, "98765");
  // The fresh step takes both the button's id and the typed number, which counts as a change. The
  // same save again finds nothing new and answers 0.
  EXPECT_EQ(page->SavePageToStep(&step, page.get()), 1);
  EXPECT_EQ(step.action, 540);
  EXPECT_EQ(step.number, 98765);
  EXPECT_EQ(page->SavePageToStep(&step, page.get()), 0);
  // CheckRadioButton would leave one button of the group checked, so the buttons are cleared one
  // by one to reach the state with no choice, which the save refuses with -1.
  for (int id = IDC_STEP_RECORD_NEXT; id <= IDC_STEP_RECORD_DUPLICATE; id += 10)
    CheckDlgButton(page->m_hWnd, id, BST_UNCHECKED);
  EXPECT_EQ(page->SavePageToStep(&step, page.get()), -1);
}

TEST_F(PageTest, EachRecordActionsButtonNamesWhatItsOptionDoes) {
  auto page = Make<RGoToRecordPage>();
  // The ids are written as numbers on purpose: the id is what a step stores as its action, so a
  // button that got another number or swapped text with its neighbour would change the meaning of
  // stored steps.
  const struct {
    int id;
    const char* text;
  } cases[] = {{510, "Ne&xt Record"},         {520, "Pre&vious Record"}, {530, "C&urrent Record"},
               {540, "&Record Number:"},      {550, "&First Record"},    {560, "&Last Record"},
               {570, "Create a ne&w record"}, {580, "&Hide record"},     {590, "&Duplicate record"}};
  for (const auto& c : cases) {
    char text[64] = "";
    GetDlgItemText(page->m_hWnd, c.id, text, sizeof text);
    EXPECT_STREQ(text, c.text) << c.id;
  }
}

TEST_F(PageTest, DeleteStepWithBothBitsShowsCurrentRecord) {
  auto page = Make<RDeleteRecordsPage>();
  // The two low bits choose the button: 0 the record, 1 the found set, 2 the file. The next bit,
  // 4, ticks the no-warning box, so warn is true when that box is checked. Both low bits together
  // name no button; loading then shows the record and clears the two bits in the step itself, so 3
  // becomes 0 and 7 becomes 4.
  struct Case {
    WORD flags;
    int shown;
    bool warn;
    WORD after;
  };
  const Case cases[] = {{0, IDC_STEP_DELETE_RECORD, false, 0},
                        {1, IDC_STEP_DELETE_FOUND_SET, false, 1},
                        {2, IDC_STEP_DELETE_FILE, false, 2},
                        {3, IDC_STEP_DELETE_RECORD, false, 0},
                        {7, IDC_STEP_DELETE_RECORD, true, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    MacroStep step;
    step.flags = c.flags;
    step.text = std::make_unique<std::string>("C:\\OLD.DBF");
    // The page is shared by the rows. Without this the name shown for flags 2 would still stand in
    // the field for the rows with 3 and 7, where it is expected to be empty.
    SetDlgItemText(page->m_hWnd, IDC_STEP_FILE_NAME, "");
    page->LoadStepIntoPage(&step, page.get());
    for (int id = IDC_STEP_DELETE_RECORD; id <= IDC_STEP_DELETE_FILE; id += 10)
      EXPECT_EQ(IsDlgButtonChecked(page->m_hWnd, id) == BST_CHECKED, id == c.shown);
    EXPECT_EQ(IsDlgButtonChecked(page->m_hWnd, IDC_STEP_DELETE_NO_WARNING) == BST_CHECKED, c.warn);
    // Loading may write to the step, so its flags are compared after the load and not only after a
    // save.
    EXPECT_EQ(step.flags, c.after);
    char text[64] = "";
    GetDlgItemText(page->m_hWnd, IDC_STEP_FILE_NAME, text, sizeof text);
    EXPECT_STREQ(text, c.shown == IDC_STEP_DELETE_FILE ? "C:\\OLD.DBF" : "");
  }
}

TEST_F(PageTest, MessageStepShowsDefaultsAndStoresChanges) {
  auto page = Make<RShowMessagePage>();
  // With no step the page fills in its placeholder texts, and these count as real input when the
  // page is saved afterwards.
  page->LoadStepIntoPage(nullptr, page.get());
  char text[64] = "";
  GetDlgItemText(page->m_hWnd, IDC_STEP_MESSAGE_TITLE, text, sizeof text);
  EXPECT_STREQ(text, "Title");
  GetDlgItemText(page->m_hWnd, IDC_STEP_MESSAGE_TEXT, text, sizeof text);
  EXPECT_STREQ(text, "Text");
  MacroStep step;
  // The new step has no texts yet, so storing the placeholders is a change. Saving again compares
  // equal and gives 0.
  EXPECT_EQ(page->SavePageToStep(&step, page.get()), 1);
  ASSERT_NE(step.text, nullptr);
  EXPECT_EQ(*step.text, "Title");
  EXPECT_EQ(page->SavePageToStep(&step, page.get()), 0);
  // Text beyond 1000 characters is cut, not refused: 1200 go in, the save answers 1 and 1000 are
  // stored.
  SetDlgItemText(page->m_hWnd, IDC_STEP_MESSAGE_TEXT, std::string(1200, 'a').c_str());
  EXPECT_EQ(page->SavePageToStep(&step, page.get()), 1);
  EXPECT_EQ(step.secondText->size(), 1000u);
}

TEST_F(PageTest, FirstCheckedButtonSkipsDisabledAndMissingOnes) {
  auto page = Make<RGoToRecordPage>();
  HWND d = page->m_hWnd;
  // No step has been loaded, so no button is checked yet, and 0 stands for none found.
  EXPECT_EQ(FirstCheckedButton(d, IDC_STEP_RECORD_NEXT, IDC_STEP_RECORD_DUPLICATE), 0);
  // CheckDlgButton, unlike CheckRadioButton, leaves the other buttons alone, so two can be checked
  // at once and the search has to settle on the lower id.
  CheckDlgButton(d, IDC_STEP_RECORD_CURRENT, BST_CHECKED);
  CheckDlgButton(d, IDC_STEP_RECORD_LAST, BST_CHECKED);
  // The range runs past the page's buttons at both ends.
  EXPECT_EQ(FirstCheckedButton(d, 500, 600), IDC_STEP_RECORD_CURRENT);
  // A disabled button is passed over even though it is still checked, so the search goes on to the
  // next checked one.
  EnableWindow(GetDlgItem(d, IDC_STEP_RECORD_CURRENT), FALSE);
  EXPECT_EQ(FirstCheckedButton(d, 500, 600), IDC_STEP_RECORD_LAST);
  // The range starts just after the last checked button, so nothing is found although two buttons
  // on the page are checked.
  EXPECT_EQ(FirstCheckedButton(d, IDC_STEP_RECORD_LAST + 1, 600), 0);
}

TEST_F(PageTest, MailStepCopiesSettingsOnlyWhenSetNow) {
  auto page = Make<RSendMailPage>();
  MacroStep step;
  // A page without settings and an empty step agree, so there is nothing to store.
  EXPECT_EQ(page->SavePageToStep(&step, page.get()), 0);
  page->m_settings = std::make_unique<std::string>("to: team");
  // "When macro is run, open Send Mail dialog": nothing is copied.
  Click(page->m_hWnd, IDC_STEP_OPEN_WHEN_RUN);
  EXPECT_EQ(page->SavePageToStep(&step, page.get()), 0);
  EXPECT_EQ(step.mailSettings, nullptr);
  // "Set Send Mail options now": the flags and the settings go into the step.
  Click(page->m_hWnd, IDC_STEP_SET_NOW);
  // Bit 4 of m_mailFlags records the choice to set the options now. The click on one button sets
  // it and the click on the other clears it, and a save carries it into the step's flags.
  EXPECT_EQ(page->m_mailFlags & 4, 4);
  EXPECT_EQ(page->SavePageToStep(&step, page.get()), 1);
  ASSERT_NE(step.mailSettings, nullptr);
  EXPECT_EQ(*step.mailSettings, "to: team");
  EXPECT_EQ(step.flags & 4, 4);
  Click(page->m_hWnd, IDC_STEP_OPEN_WHEN_RUN);
  EXPECT_EQ(page->m_mailFlags & 4, 0);
}

TEST_F(PageTest, EditAndZoomActions) {
  auto edit = Make<REditFieldPage>();
  // The edit page stores the position of the button, not its id: the button shown is the first id
  // plus 10 times the action. Action 3 gives IDC_STEP_EDIT_CUT + 30, which is Clear; 4 is the last
  // valid one, and 5 and 99 fall back to Cut.
  for (WORD action : {0, 3, 4, 5, 99}) {
    MacroStep step;
    step.action = action;
    edit->LoadStepIntoPage(&step, edit.get());
    const int shown = action <= 4 ? IDC_STEP_EDIT_CUT + 10 * action : IDC_STEP_EDIT_CUT;
    for (int id = IDC_STEP_EDIT_CUT; id <= IDC_STEP_EDIT_SELECT_ALL; id += 10)
      EXPECT_EQ(IsDlgButtonChecked(edit->m_hWnd, id) == BST_CHECKED, id == shown);
  }
  MacroStep step;
  CheckRadioButton(edit->m_hWnd, IDC_STEP_EDIT_CUT, IDC_STEP_EDIT_SELECT_ALL, IDC_STEP_EDIT_CLEAR);
  EXPECT_EQ(edit->SavePageToStep(&step, edit.get()), 1);
  EXPECT_EQ(step.action, 3);
  auto zoom = Make<RZoomPage>();
  CheckRadioButton(zoom->m_hWnd, IDC_STEP_ZOOM_IN, IDC_STEP_ZOOM_OUT, IDC_STEP_ZOOM_OUT);
  // The step still holds 3 from the edit page, so the 2 checked below can only have been written
  // by the zoom page.
  EXPECT_EQ(zoom->SavePageToStep(&step, zoom.get()), 0);
  EXPECT_EQ(step.action, 2);
}

TEST_F(PageTest, ReplicationModeFreesOrCopiesTheNames) {
  auto page = Make<RReplicatePage>();
  MacroStep step;
  // Action 1 means that the server and database are fixed in the step; text carries the server and
  // secondText the database.
  step.action = 1;
  step.text = std::make_unique<std::string>("srv");
  step.secondText = std::make_unique<std::string>("db");
  page->LoadStepIntoPage(&step, page.get());
  EXPECT_EQ(page->m_server, "srv");
  EXPECT_EQ(IsDlgButtonChecked(page->m_hWnd, IDC_STEP_SET_NOW), BST_CHECKED);
  // The page has just copied both names from the step, so saving them back is no change.
  EXPECT_EQ(page->SavePageToStep(&step, page.get()), 0);
  // The page saves from its members, so changing one is enough to make the next save replace the
  // step's name.
  page->m_database = "other";
  EXPECT_EQ(page->SavePageToStep(&step, page.get()), 1);
  EXPECT_EQ(*step.secondText, "other");
  // In the other mode the names have no use: the save frees both strings in the step, and that
  // counts as a change.
  CheckRadioButton(page->m_hWnd, IDC_STEP_OPEN_WHEN_RUN, IDC_STEP_SET_NOW, IDC_STEP_OPEN_WHEN_RUN);
  EXPECT_EQ(page->SavePageToStep(&step, page.get()), 1);
  EXPECT_EQ(step.text, nullptr);
  EXPECT_EQ(step.secondText, nullptr);
}

TEST_F(CatalogueTest, CopyViewOptionsWord) {
  // The word is built from parts: 0x8000 for the current view only, 0x4000 for including data, and
  // a code for the combo's entry in the low bits. The codes do not follow the position: entries 0,
  // 1, 2 and 3 give 4, 3, 1 and 0. Current view, data and entry 1 make 0x8000 + 0x4000 + 3 =
  // 0xC003. With no entry selected the low bits stay 0.
  struct Case {
    bool currentOnly;
    bool data;
    int entry;  // position in the combo, -1 none
    WORD options;
    int entries;
  };
  // With the current view only and no current record: All, Found Set, Blank, No databases.
  const Case cases[] = {
      {true, false, -1, 0x8000, 4}, {false, false, -1, 0, 4},   {true, true, 0, 0xC004, 4},
      {true, true, 1, 0xC003, 4},   {true, true, 2, 0xC001, 4}, {true, true, 3, 0xC000, 4},
      {false, true, -1, 0x4000, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.currentOnly << c.data << c.entry);
    int entries = 0;
    Driven<RCopyViewDialog> dialog(
        [&](HWND d) {
          HWND combo = GetDlgItem(d, RCopyViewDialog::kDataCombo);
          entries = static_cast<int>(SendMessage(combo, CB_GETCOUNT, 0, 0));
          // The combo is of use only when data is included, so it has to start disabled and be
          // enabled by the click on the box below.
          EXPECT_FALSE(IsWindowEnabled(combo));
          CheckRadioButton(d, IDC_COPY_VIEW_ALL_VIEWS, IDC_COPY_VIEW_CURRENT_VIEW,
                           c.currentOnly ? IDC_COPY_VIEW_CURRENT_VIEW : IDC_COPY_VIEW_ALL_VIEWS);
          if (c.data) {
            // Both lines are needed: the first ticks the box without telling the dialog, the
            // second tells the dialog without ticking the box.
            CheckDlgButton(d, RCopyViewDialog::kIncludeData, BST_CHECKED);
            Click(d, RCopyViewDialog::kIncludeData);
          }
          EXPECT_EQ(IsWindowEnabled(combo) != FALSE, c.data);
          // Setting the selection from code sends no CBN_SELCHANGE, so the dialog has to read the
          // combo itself to get the right word. An entry of -1 clears the selection.
          SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(c.entry), 0);
          PostOk(d);
        },
        nullptr);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_result, 1);
    EXPECT_EQ(dialog.m_options, c.options);
    EXPECT_EQ(entries, c.entries);
  }
}

TEST_F(CatalogueTest, SendMailOptionsAndDataChoices) {
  // Options add up from 4, which is in all the rows: 2 for the attached file, 8 for the snapshot,
  // 16 for the current view only. All three give 4 + 2 + 8 + 16 = 30. The data word is 0 without
  // an attachment; with one it is 0x4000 plus the entry's code, 1 for entry 0, 2 for entry 1 and 5
  // when no entry is selected.
  struct Case {
    bool attach;
    bool snapshot;
    bool currentOnly;
    int entry;
    // Passed to the dialog's constructor. With 0x20 the combo offers five entries for all views
    // instead of three, while the options word stays at 6.
    WORD flags;
    WORD options;
    WORD data;
    int entries;
  };
  const Case cases[] = {
      {false, false, false, -1, 0, 4, 0, 3},       {true, false, false, -1, 0, 6, 0x4005, 3},
      {true, true, true, 0, 0, 30, 0x4001, 4},     {true, false, true, 1, 0, 22, 0x4002, 4},
      {true, false, false, 1, 0x20, 6, 0x4002, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.attach << c.snapshot << c.currentOnly << c.entry);
    int entries = 0;
    Driven<RSendMailDialog> dialog(
        [&](HWND d) {
          // The boxes are ticked without a notification, so the dialog has to look at their state
          // itself when it builds its answer.
          if (c.attach) CheckDlgButton(d, RSendMailDialog::kAttachFile, BST_CHECKED);
          if (c.snapshot) CheckDlgButton(d, RSendMailDialog::kSnapshot, BST_CHECKED);
          const int views = c.currentOnly ? IDC_SEND_MAIL_CURRENT_VIEW : IDC_SEND_MAIL_ALL_VIEWS;
          CheckRadioButton(d, IDC_SEND_MAIL_ALL_VIEWS, IDC_SEND_MAIL_CURRENT_VIEW, views);
          // The choice of views decides how many entries the combo has, so the dialog must hear of
          // it before the entries are counted and one is selected.
          Click(d, views);
          HWND combo = GetDlgItem(d, RSendMailDialog::kDataCombo);
          entries = static_cast<int>(SendMessage(combo, CB_GETCOUNT, 0, 0));
          SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(c.entry), 0);
          PostOk(d);
        },
        nullptr, c.flags);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_options, c.options);
    EXPECT_EQ(dialog.m_data, c.data);
    EXPECT_EQ(entries, c.entries);
  }
}

TEST_F(CatalogueTest, MainTableOfAnItemFromItsFields) {
  // A field carries its table id in the high word. If the fields name a single table, that one
  // wins: two fields of table 3 and one of table 0 give 3. Ids 0 and 300 are passed over here, as
  // field table or item table. Without a table from the fields the item's own is taken, then the
  // view's, and with neither the answer is 1.
  struct Case {
    std::vector<DWORD> fields;
    WORD itemTable;
    WORD viewTable;
    WORD answer;
  };
  const Case cases[] = {
      {{}, 0, 0, 1},
      {{}, 300, 4, 4},
      {{MAKELONG(1, 300)}, 2, 4, 2},
      {{MAKELONG(1, 3), MAKELONG(2, 3), MAKELONG(5, 0)}, 0, 1, 3},
      // Several: "Define Main Database" runs; headless it is cancelled and the item keeps its table.
      {{MAKELONG(1, 3), MAKELONG(2, 5)}, 7, 1, 7},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChooseMainTable(c.fields, c.itemTable, c.viewTable, nullptr), c.answer);
  // Chosen: the second table of the list; each item carries its table id in the high word.
  WORD chosen = 0;
  // Static because the callback below captures nothing and can still reach it. A static outlives
  // the test, so it is cleared first in case the test is repeated in the same process.
  static std::vector<LRESULT> data;
  data.clear();
  Driven<RChooseDatabaseDlg> dialog(
      [](HWND d) {
        for (int i = 0; i < 2; ++i)
          data.push_back(SendDlgItemMessage(d, RChooseDatabaseDlg::kTableList, CB_GETITEMDATA, i, 0));
        // The position in the list, not the table id: entry 1 of {3, 5} is table 5.
        SendDlgItemMessage(d, RChooseDatabaseDlg::kTableList, CB_SETCURSEL, 1, 0);
        PostOk(d);
      },
      IDD_CHOOSE_DATABASE, nullptr, &chosen, TableIds({3, 5}));
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(data, (std::vector<LRESULT>{MAKELONG(0, 3), MAKELONG(0, 5)}));
  // The choice reaches the caller in two ways, through the dialog object and through the variable
  // whose address it was given.
  EXPECT_EQ(dialog.GetChosenTable(), 5);
  EXPECT_EQ(chosen, 5);
  // Opened again, the table chosen before is the one selected.
  static LRESULT shown = -1;
  // The same variable goes in again, still holding 5, and serves as the starting choice. Table 5
  // is entry 1, and OK without touching the list has to keep it.
  Driven<RChooseDatabaseDlg> again(
      [](HWND d) {
        shown = SendDlgItemMessage(d, RChooseDatabaseDlg::kTableList, CB_GETCURSEL, 0, 0);
        PostOk(d);
      },
      IDD_CHOOSE_DATABASE, nullptr, &chosen, TableIds({3, 5}));
  EXPECT_EQ(again.DoModal(), IDOK);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(chosen, 5);
}

TEST_F(CatalogueTest, FileInfoStoresTextsAndFieldFlags) {
  FileInfoRecord info;
  info.author = "Ann";
  // Flag 2 marks a field as selected in the list, so City starts out selected and Name does not.
  // The last member is false for Gone.
  info.fields = {{"Name", 0, true}, {"City", 2, true}, {"Gone", 0, false}};
  Driven<RFileInfoDialog> dialog(
      [](HWND d) {
        SetDlgItemText(d, RFileInfoDialog::kAuthor, "Bea");
        HWND list = GetDlgItem(d, RFileInfoDialog::kFieldList);
        EXPECT_EQ(SendMessage(list, LB_GETSEL, 1, 0) > 0, true);
        // LB_SETSEL takes the new state first and the index second. Name and City trade places;
        // index 2 is tried as well, and Gone has to keep its flags at 0 whatever comes of that.
        SendMessage(list, LB_SETSEL, TRUE, 0);
        SendMessage(list, LB_SETSEL, FALSE, 1);
        SendMessage(list, LB_SETSEL, TRUE, 2);
        PostOk(d);
      },
      nullptr, &info);
  // The texts and the selection are written to the record on OK, and changed tells the caller that
  // something was stored.
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(info.author, "Bea");
  EXPECT_EQ(info.fields[0].flags, 2);
  EXPECT_EQ(info.fields[1].flags, 0);
  EXPECT_EQ(info.fields[2].flags, 0);
  EXPECT_TRUE(info.changed);
}

TEST_F(CatalogueTest, EveryAssistantOpensAndClosesHeadless) {
  struct Case {
    const char* name;
    std::function<RViewAssistant*()> make;
    // Whether the assistant has a Next button. The mailing label one has none, the others do.
    bool steps;
  };
  const Case cases[] = {
      {"Form Letter", [&] { return new RFormLetterAssistant(1, &parent); }, true},
      {"Worksheet", [&] { return new RWorksheetAssistant(1, &parent); }, true},
      {"Report", [&] { return new RReportAssistant(1, &parent); }, true},
      {"Chart", [&] { return new RChartAssistant(1, &parent); }, true},
      {"Mailing Label", [&] { return new RMailingLabelAssistant(1, &parent); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<RViewAssistant> assistant(c.make());
    assistant->m_pages.Add(new RAssistantStepPage(1, IDD_STEP_NO_OPTIONS));
    EXPECT_EQ(assistant->DoModal(), IDCANCEL);
    // Unlike the modal dialogs above, an assistant still has its window after DoModal returns. The
    // lookups that follow depend on that.
    ASSERT_NE(assistant->m_hWnd, nullptr);
    EXPECT_EQ(GetDlgItem(assistant->m_hWnd, RTabbedDialog::kNext) != nullptr, c.steps);
    // The page shown has no field list of its own.
    EXPECT_EQ(assistant->GetFieldList(), nullptr);
  }
}

TEST_F(CatalogueTest, AssistantsHandTheirChoicesToTheModel) {
  RMailingLabelAssistant labels(1, &parent);
  labels.m_model = new RAssistantModel;
  ASSERT_TRUE(labels.Create(IDD_MAILING_LABEL_ASSISTANT, &parent));
  SetDlgItemText(labels.m_hWnd, RTabbedDialog::kNameEdit, "Labels 1");
  // TRUE carries the controls and members into the model, FALSE brings the model's values back
  // into the dialog.
  EXPECT_TRUE(labels.UpdateData(TRUE));
  EXPECT_EQ(labels.m_model->viewName, "Labels 1");
  // No table chosen: the default table of the main part (no page of that kind: 1).
  EXPECT_EQ(labels.m_model->tableChoice, 1);
  labels.DestroyWindow();

  RReportAssistant report(1, &parent);
  report.m_model = new RAssistantModel;
  // Set before Create, because the dialog reads the model while it is being initialised; a value
  // set later would need UpdateData(FALSE).
  report.m_model->tableChoice = 2;
  ASSERT_TRUE(report.Create(IDD_REPORT_ASSISTANT, &parent));
  // Initialisation loads the choices from the model.
  EXPECT_EQ(report.m_tableChoice, 2);
  report.m_tableChoice = 3;
  report.m_choices[1] = 9;
  EXPECT_TRUE(report.UpdateData(TRUE));
  EXPECT_EQ(report.m_model->tableChoice, 3);
  EXPECT_EQ(report.m_model->choices[1], 9);
  // The model's sample flag was not set here, so the save itself has to supply the value for no
  // data.
  EXPECT_EQ(report.m_model->sampleFlag, kNoDataSampleFlag);
  // The opposite direction: the model changes behind the dialog, and the load has to replace the 3
  // still in the member.
  report.m_model->tableChoice = 5;
  EXPECT_TRUE(report.UpdateData(FALSE));
  EXPECT_EQ(report.m_tableChoice, 5);
  report.DestroyWindow();
}

TEST_F(CatalogueTest, PagesAndTheFindBarAreMadeFromTheirTemplates) {
  for (UINT id : {IDD_BORDER_PAGE, IDD_BORDER_PAGE2}) {
    SCOPED_TRACE(id);
    RBorderPage border(id);
    ASSERT_TRUE(border.CreatePage(&parent));
    HWND widths = GetDlgItem(border.m_hWnd, RBorderPage::kWidthCombo);
    EXPECT_EQ(SendMessage(widths, CB_GETCOUNT, 0, 0), kLineWidthCount);
    EXPECT_EQ(SendDlgItemMessage(border.m_hWnd, RBorderPage::kFrameCombo, CB_GETCOUNT, 0, 0), 8);
    // No frame: the default width; a frame: no width shown.
    for (int frame : {0, 3, -1}) {
      // CB_SETCURSEL sends no notification, so the page learns of the new frame from the
      // CBN_SELCHANGE sent next. An entry of -1, no selection at all, counts as no frame and gives
      // the default width too.
      SendDlgItemMessage(border.m_hWnd, RBorderPage::kFrameCombo, CB_SETCURSEL, static_cast<WPARAM>(frame),
                         0);
      SendMessage(border.m_hWnd, WM_COMMAND, MAKEWPARAM(RBorderPage::kFrameCombo, CBN_SELCHANGE), 0);
      EXPECT_EQ(SendMessage(widths, CB_GETCURSEL, 0, 0), frame == 3 ? -1 : kDefaultLineWidthEntry) << frame;
    }
    liststest::ItemCanvas canvas;
    // Draws each width once into an off-screen canvas. Nothing is compared; the point is that
    // drawing runs through for the whole range of entries.
    for (UINT entry = 0; entry < static_cast<UINT>(kLineWidthCount); ++entry) {
      DRAWITEMSTRUCT dis =
          liststest::Record(ODT_COMBOBOX, widths, canvas.dc, ODA_DRAWENTIRE, 0, {0, 0, 120, 20}, 0);
      dis.itemID = entry;
      border.DrawLineWidthEntry(&dis);
    }
  }
  // This page makes its window in the constructor, so there is no CreatePage call.
  RLabelLayoutPage layout(&parent);
  ASSERT_NE(layout.m_hWnd, nullptr);
  // IsWindowVisible answers TRUE only if the window's parents are visible too, so the page must be
  // shown before its pictures can be told apart.
  ShowWindow(layout.m_hWnd, SW_SHOW);
  Click(layout.m_hWnd, RLabelLayoutPage::kLeftToRight);
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(layout.m_hWnd, RLabelLayoutPage::kAcrossPicture)));
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(layout.m_hWnd, RLabelLayoutPage::kDownPicture)));
  Click(layout.m_hWnd, RLabelLayoutPage::kTopToBottom);
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(layout.m_hWnd, RLabelLayoutPage::kAcrossPicture)));
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(layout.m_hWnd, RLabelLayoutPage::kDownPicture)));

  for (UINT id : {IDD_FIND_BAR, IDD_FIND_BAR2}) {
    RFindBar bar;
    EXPECT_TRUE(bar.CreateBar(id, &parent)) << id;
  }
}

// The smallest owner the macro dialog can work on. It holds the list by bare pointer and deletes
// whichever list is set when it goes away.
class MacroDocument : public MacroListOwner {
 public:
  MacroDocument() {
    list = new MacroNameList;
    list->names = {"Report", "Mail"};
    count = 2;
  }
  ~MacroDocument() override { delete list; }
  MacroNameList* MacroList() override { return list; }
  // Replaces the pointer without deleting the old list. Whoever swaps lists has to dispose of the
  // one taken out, or it leaks.
  void SetMacroList(MacroNameList* l, int c) override {
    list = l;
    count = c;
  }
  MacroNameList* list;
  int count;
};

TEST_F(CatalogueTest, DefineMacroCancelPutsTheOriginalListBack) {
  struct Case {
    bool changed;
    int answer;
    bool restored;
  };
  // An untouched list is put back without a question. After a change a message asks: Yes gives the
  // changes up and restores the original, No keeps the edited copy.
  for (const Case& c : {Case{false, 0, true}, Case{true, kAnswerNo, false}, Case{true, kAnswerYes, true}}) {
    SCOPED_TRACE(testing::Message() << c.changed << c.answer);
    MacroDocument doc;
    MacroNameList* original = doc.list;
    ResetShownMessages();
    // An answer is queued only where a question is expected, and the message count below confirms
    // that the first row asks nothing.
    if (c.answer != 0) ShowMessageAnswer(c.answer);
    {
      // The inner block ends the dialog's life before the last checks, so those see the list as it
      // is after the dialog's destructor has run.
      Driven<RDefineMacroDialog> dialog(
          [&](HWND d) {
            EXPECT_EQ(SendDlgItemMessage(d, RDefineMacroDialog::kMacroCombo, CB_GETCOUNT, 0, 0), 2);
            if (c.changed) Click(d, RDefineMacroDialog::kInsert);
          },
          &doc, 0, &parent);
      EXPECT_NE(doc.list, original);  // the dialog edits a copy
      const INT_PTR result = dialog.DoModal();
      EXPECT_EQ(GetShownMessageCount(), c.changed ? 1 : 0);
      // The result tells the two outcomes apart: -1 when the original is back in place, IDCANCEL
      // when the copy stays.
      EXPECT_EQ(result, c.restored ? -1 : IDCANCEL);
      EXPECT_EQ(doc.list == original, c.restored);
    }
    EXPECT_EQ(doc.count, 2);
    if (!c.restored) {
      // Kept the copy: the dialog let the original go.
      ASSERT_NE(doc.list, nullptr);
      // Insert was clicked in this row, yet the kept copy still has its two names.
      EXPECT_EQ(doc.list->names.size(), 2u);
    }
  }
}

TEST_F(CatalogueTest, DefineStyleMakesItsPagesOnDemand) {
  ResetShownMessages();
  // An ASSERT inside the callback leaves the callback only, not the test. The counter is raised on
  // its last line, so the check for 1 proves that the callback ran to its end.
  int seen = 0;
  Driven<RDefineStyleDialog> dialog(
      [&](HWND d) {
        // FromHandlePermanent gives back the C++ object already tied to the window and makes no
        // temporary one, so the cast reaches the dialog under test.
        auto* self = static_cast<RDefineStyleDialog*>(CWnd::FromHandlePermanent(d));
        ASSERT_NE(self, nullptr);
        EXPECT_EQ(self->m_currentPage, 0);
        ASSERT_NE(self->m_pages[0], nullptr);
        EXPECT_TRUE(self->SwitchToPage(1));
        // The dialog itself is shown after its initialisation: the pages' own flags tell.
        auto shown = [](HWND w) { return (GetWindowLong(w, GWL_STYLE) & WS_VISIBLE) != 0; };
        // IsWindowVisible would answer FALSE for both pages as long as the dialog around them is
        // hidden, so it could not show which page is current.
        EXPECT_FALSE(shown(self->m_pages[0]->Window()));
        EXPECT_TRUE(shown(self->m_pages[1]->Window()));
        EXPECT_TRUE(self->SwitchToPage(2));
        EXPECT_TRUE(self->SwitchToPage(0));
        EXPECT_EQ(self->m_pages[3], nullptr) << "made only when chosen";
        // A page number out of range is refused and must leave the current page as it was.
        EXPECT_FALSE(self->SwitchToPage(9));
        EXPECT_EQ(self->m_currentPage, 0);
        // A setting changed on the dialog rebuilds the preview.
        const int before = self->m_previewRebuilds;
        SendMessage(d, WM_COMMAND, MAKEWPARAM(300, EN_CHANGE), 0);
        EXPECT_EQ(self->m_previewRebuilds, before + 1);
        ++seen;
      },
      &parent, 3);
  // Before the dialog has run, the position holds all ones and not 0, which could be taken for a
  // real position.
  EXPECT_EQ(dialog.m_position, 0xFFFFFFFFu);
  EXPECT_EQ(dialog.DoModal(), -1);
  EXPECT_EQ(seen, 1);
  ASSERT_EQ(GetShownMessageCount(), 1);
  EXPECT_STREQ(GetShownMessageText(0), "Internal Error. (9)");
}

TEST_F(CatalogueTest, NamedStylesDeleteAsksAndSelectsTheNeighbour) {
  styletest::DocumentStyles styles({"Default", "Title", "Note"});
  ResetShownMessages();
  // Answers are used up in the order they are queued: the first click on Delete gets No, the
  // second Yes.
  ShowMessageAnswer(kAnswerNo);
  ShowMessageAnswer(kAnswerYes);
  std::vector<LRESULT> selections;
  Driven<RNamedStylesDialog> dialog(
      [&](HWND d) {
        HWND list = GetDlgItem(d, RNamedStylesDialog::kStyleList);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, RNamedStylesDialog::kDelete)));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, RNamedStylesDialog::kApply)));
        SendMessage(list, LB_SETCURSEL, 2, 0);
        // Selecting from code sends no LBN_SELCHANGE, so it is sent by hand; it is what makes the
        // dialog enable its buttons.
        SendMessage(d, WM_COMMAND, MAKEWPARAM(RNamedStylesDialog::kStyleList, LBN_SELCHANGE), 0);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, RNamedStylesDialog::kDelete)));
        Click(d, RNamedStylesDialog::kDelete);  // No
        Click(d, RNamedStylesDialog::kDelete);  // Yes
        // Entry 2 was the last one, so after the deletion the selection has to move up to entry 1.
        selections.push_back(SendMessage(list, LB_GETCURSEL, 0, 0));
        selections.push_back(SendMessage(list, LB_GETCOUNT, 0, 0));
      },
      nullptr);
  // Template 32692 belongs to Import Setup.
  EXPECT_EQ(LOWORD(reinterpret_cast<UINT_PTR>(dialog.m_template)), 32416);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  // The deleted style's slot stays, with an empty name, so that the ids of the others keep meaning.
  EXPECT_EQ(styles.Names(), (std::vector<std::string>{"Default", "Title", ""}));
  // The list box shows two styles although Names() still has three slots, so a position in the
  // list cannot be relied on as a style's id.
  EXPECT_EQ(selections, (std::vector<LRESULT>{1, 2}));
  ASSERT_EQ(GetShownMessageCount(), 2);
  EXPECT_STREQ(GetShownMessageText(1), "Are you sure you want to delete style \"Note?\"");
}

TEST_F(CatalogueTest, ButtonTextsLatchOneAtATime) {
  // The atoms are a global shared with other tests, so they are made only if no one has done so
  // yet.
  if (PropertyAtoms == nullptr) PropertyAtoms = CreatePropertyAtoms();
  RButtonText first, second;
  // The ids 301 and 302 let the parent count the notifications of the two buttons separately.
  HWND a = CreateWindow("Button", "A", WS_CHILD | WS_VISIBLE | BS_AUTO3STATE, 10, 10, 40, 20, parent.m_hWnd,
                        reinterpret_cast<HMENU>(301), nullptr, nullptr);
  HWND b = CreateWindow("Button", "B", WS_CHILD | WS_VISIBLE | BS_AUTO3STATE, 60, 10, 40, 20, parent.m_hWnd,
                        reinterpret_cast<HMENU>(302), nullptr, nullptr);
  ASSERT_TRUE(first.SubclassWindow(a));
  ASSERT_TRUE(second.SubclassWindow(b));
  // Forgets whatever came in while the buttons were set up, so that the counts below belong to the
  // clicks alone.
  parent.commands.clear();
  // A click inside latches: pressed look, notifications 100 then 0.
  Mouse(a, 5, 5, kMouseLeftDown);
  // The low four bits of a button's style hold its type. The button starts as BS_AUTO3STATE, which
  // is 6, and goes to 4 while pressed or latched.
  EXPECT_EQ(GetWindowLong(a, GWL_STYLE) & 0x0F, 4);
  // The latch is set when the mouse button is let go inside the control, and then the parent hears
  // of it.
  Mouse(a, 5, 5, kMouseLeftUp);
  EXPECT_EQ(SendMessage(a, kButtonTextGetLatch, 0, 0), 1);
  EXPECT_EQ(parent.CountOf(301, kButtonTextLatched), 1);
  EXPECT_EQ(parent.CountOf(301, 0), 1);
  // Latching the second releases the first.
  SendMessage(b, kButtonTextSetLatch, 1, 0);
  EXPECT_EQ(SendMessage(a, kButtonTextGetLatch, 0, 0), 0);
  EXPECT_TRUE(GetButtonTextState(b));
  EXPECT_FALSE(GetButtonTextState(a));
  EXPECT_FALSE(GetButtonTextState(nullptr));
  EXPECT_EQ(parent.CountOf(301, kButtonTextReleased), 1);
  EXPECT_EQ(GetWindowLong(a, GWL_STYLE) & 0x0F, 6);
  // Released outside: the look of its latched state, no latch.
  Mouse(a, 5, 5, kMouseLeftDown);
  // The button is 40 wide, so x = 80 is outside. The pressed look goes at once, while the mouse
  // button is still down.
  Mouse(a, 80, 5, kMouseMove);
  EXPECT_EQ(GetWindowLong(a, GWL_STYLE) & 0x0F, 6);
  Mouse(a, 80, 5, kMouseLeftUp);
  EXPECT_EQ(SendMessage(a, kButtonTextGetLatch, 0, 0), 0);
  // The capture has to be given up even when the press ends outside, or the button would go on
  // receiving the mouse.
  EXPECT_EQ(GetCapture(), nullptr);
  // The objects are detached while their windows still exist, so neither side is left pointing at
  // the other when the windows are destroyed.
  first.UnsubclassWindow();
  second.UnsubclassWindow();
  DestroyWindow(a);
  DestroyWindow(b);
}

TEST_F(CatalogueTest, FramedTextKeepsItsOwnText) {
  RFramedText text;
  HWND w = CreateWindow("Static", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, parent.m_hWnd, nullptr, nullptr,
                        nullptr);
  ASSERT_TRUE(text.SubclassWindow(w));
  // The control handles WM_SETTEXT itself and answers 0, where the system's own handling answers
  // TRUE. The text lives in m_text, and the length asked for next has to come from there.
  EXPECT_EQ(SendMessage(w, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Hello")), 0);
  EXPECT_STREQ(static_cast<LPCSTR>(text.m_text), "Hello");
  EXPECT_EQ(GetWindowTextLength(w), 5);
  EXPECT_EQ(SendMessage(w, kFramedTextSetValue, 0, 77), 0);
  EXPECT_EQ(SendMessage(w, kFramedTextGetValue, 0, 0), 77);
  EXPECT_EQ(text.m_value, 77u);
  // The value has its top bit set and differs in both halves from 0, so a loss to 16 bits or a
  // wrong sign would show.
  SetFramedTextValue(0xAAAAAAAA, w);
  EXPECT_EQ(text.m_value, 0xAAAAAAAAu) << "all 32 bits kept";
  // A null window is ignored, and the value of the control that was set before stays.
  SetFramedTextValue(5, nullptr);
  EXPECT_EQ(text.m_value, 0xAAAAAAAAu);
  text.UnsubclassWindow();
  DestroyWindow(w);
}

TEST_F(CatalogueTest, FramedTextGivesAsMuchOfItsTextAsTheBufferHolds) {
  // The size counts the terminating NUL, the answer does not: size 5 leaves room for "0123" and
  // its NUL and answers 4. Size 1 holds just the NUL, and size 0 leaves no room even for that, so
  // the buffer may not be touched. A control made without a text behaves as if it were empty.
  struct Case {
    const char* text;  // nullptr: made without a text
    UINT size;
    const char* got;  // nullptr: the buffer untouched
    LRESULT answer;
  } cases[] = {
      {"Customer", 9, "Customer", 8},  // n + 1: all of it
      {"Customer", 40, "Customer", 8},
      {"Customer", 1, "", 0},
      {"0123456789", 5, "0123", 4},
      {"Customer", 0, nullptr, 0},  // nothing written
      {nullptr, 10, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text != nullptr ? c.text : "(null)") + "/" + std::to_string(c.size));
    RFramedText text(5, c.text);
    HWND w = CreateWindow("Static", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, parent.m_hWnd, nullptr, nullptr,
                          nullptr);
    ASSERT_TRUE(text.SubclassWindow(w));
    // Larger than the biggest size in the table, 40, so the byte after the NUL can be read in each
    // row.
    char buffer[48];
    // A filler that occurs in none of the texts shows exactly how far the control wrote.
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(SendMessage(w, WM_GETTEXT, c.size, reinterpret_cast<LPARAM>(buffer)), c.answer);
    if (c.got != nullptr) {
      EXPECT_STREQ(buffer, c.got);
      EXPECT_EQ(buffer[std::strlen(c.got) + 1], '#');  // nothing written past the NUL
    } else {
      EXPECT_EQ(buffer[0], '#');
    }
    // The value given to the constructor is kept apart from the text and is not disturbed by
    // reading it.
    EXPECT_EQ(SendMessage(w, kFramedTextGetValue, 0, 0), 5);
    text.UnsubclassWindow();
    DestroyWindow(w);
  }
}

}  // namespace
