// The formula editor run headless over made-up dBASE tables: the Formula dialog from inside its modal
// loop (insertion of fields, operators and functions with the caret where the arguments go, the light
// and OK following the text, OK and Cancel on the slot), the text check's messages, and the Define
// Formula and Define Summary pages as child dialogs of a stand-in for the Field Definition dialog (the
// join lock, commits and what they report, the running-summary record, the summary definitions).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/tests/docmemory.h"
#include "datamgr/documents/tests/enginehome.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/fields/formulas.h"
#include "datamgr/fields/tests/formulastest.h"
#include "resource/fielddefinition/express.h"
#include "resource/fielddefinition/express_ids.h"
#include "resource/fielddefinition/flddefstate.h"
#include "resource/fielddefinition/tests/flddef_testing.h"
#include "resource/finds/sortdialog.h"
#include "utils/memory.h"
#include "utils/message.h"
#include "utils/submem.h"

namespace {

using namespace flddeftest;

// What GetFieldDefinitionState gives the pages. That function takes no argument, so the state has
// to be global; SetUp resets both objects, so that nothing passes from one test to the next.
FieldEditState g_edit;
FieldDefinitionState g_state;
// While this is false GetFieldDefinitionState answers null, as when no Field Definition dialog is
// open.
bool g_inFieldDefinition = false;

// What the pages told their dialog: the change bits of each FieldOptionsCommitted.
std::vector<WORD> g_reported;

// The command is in the low word of wParam and the change bits are in the high word, where a
// control would put its notification code.
LRESULT CALLBACK DialogStandIn(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && LOWORD(wParam) == kFieldOptionsCommitted) {
    g_reported.push_back(HIWORD(wParam));
    return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

// The buffer holds 599 characters and the terminator, so a longer formula would be compared cut
// short.
std::string Text(HWND dialog) {
  char text[600] = {};
  GetDlgItemText(dialog, IDC_FORMULA_EDIT, text, sizeof text);
  return text;
}
// A selection of one character or more has no single caret; it gives 0xFFFFFFFF, which matches
// none of the expected positions.
DWORD Caret(HWND dialog) {
  DWORD start = 0;
  DWORD end = 0;
  SendDlgItemMessage(dialog, IDC_FORMULA_EDIT, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
  return start == end ? start : 0xFFFFFFFF;
}
// Typing as the user does: the edit's selection replaced, undoably.
void TypeFormula(HWND dialog, LPCSTR text) {
  // From 0 to -1 selects the whole text, so what is typed replaces the formula instead of adding
  // to it.
  SendDlgItemMessage(dialog, IDC_FORMULA_EDIT, EM_SETSEL, 0, -1);
  SendDlgItemMessage(dialog, IDC_FORMULA_EDIT, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text));
}
// Picks the item of the list with the text, as a click does.
bool Pick(HWND dialog, int listId, LPCSTR item) {
  HWND list = GetDlgItem(dialog, listId);
  // The search starts at the top and matches the whole item, so looking for "<" does not stop at
  // "<>" or "<=".
  const auto at =
      SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(item));
  if (at < 0) return false;
  // Setting the selection by message sends no LBN_SELCHANGE, so the notice is sent by hand on the
  // next line; without it nothing would be inserted.
  SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(listId, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
  return true;
}
std::string LastMessage() {
  const int count = GetShownMessageCount();
  LPCSTR text = count ? GetShownMessageText(count - 1) : nullptr;
  return text ? text : "";
}
bool OkEnabled(HWND dialog) {
  return IsWindowEnabled(GetDlgItem(dialog, IDOK)) != FALSE;
}

// The fixture owns the three slots that a row would: formula, summary definition and
// running-summary record. The request points at formula_ and summary_, so the pages change them
// directly, but running_ is passed by value. A record made by a page therefore shows up in
// request_.runningSummary, and a test must copy it to running_ for the next page to see it and for
// TearDown to free it.
class FormulaEditor : public DialogTest {
 protected:
  // The formula library is started once for the whole suite, and its settings are shared by the
  // tests.
  static void SetUpTestSuite() { ASSERT_NE(settings_ = formulatest::StartFormulaLibrary(), nullptr); }
  void SetUp() override {
    DialogTest::SetUp();
    ASSERT_TRUE(folder_.Create());
    doc_ = NewDocumentData("/tmp/EXPRESS.VLQ", 0);
    ASSERT_NE(doc_, nullptr);
    // The former current document is kept and put back before doc_ is freed, so that the current
    // document is not left pointing at freed memory.
    previous_ = SetCurrentDocument(doc_);
    UseTables(2);
    WNDCLASS wc{};
    wc.lpfnWndProc = DialogStandIn;
    wc.lpszClassName = "ExpressPageHost";
    RegisterClass(&wc);
    host_ = CreateWindow("ExpressPageHost", "Field Definition", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 640,
                         300, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(host_, nullptr);
    // Creating the visible host may have activated it, so activation is given back to the base
    // fixture's owner window.
    SetActiveWindow(owner_);
    g_reported.clear();
    g_edit = FieldEditState{};
    // The pages learn which row they edit through this pointer, so a test moves to another row by
    // assigning pageField_.
    g_edit.requestFieldId = &pageField_;
    g_state = FieldDefinitionState{};
    g_state.edit = &g_edit;
    g_inFieldDefinition = true;
  }
  void TearDown() override {
    g_inFieldDefinition = false;
    // The host goes before the slots are freed: destroying it also destroys a page that a failed
    // test left open, which still refers to them through request_. The slots then need three
    // different release calls, one for each kind of memory.
    if (host_) DestroyWindow(host_);
    FreeSubmemChecked(formula_);
    if (summary_) FreeSubmemChain(summary_);
    FreeMemory(running_);
    SetCurrentDocument(previous_);
    FreeDocumentData(doc_, TRUE);
    DialogTest::TearDown();
    folder_.Remove();
  }
  // T1 and T2 (when two): FIELD_1 number, FIELD_2 text, FIELD_3 date.
  void UseTables(WORD count) {
    ASSERT_TRUE(vlqtest::SetTableCount(doc_, count));
    // Table ids count from 1, and 3 is the number of fields in each table.
    for (WORD id = 1; id <= count; ++id) ASSERT_TRUE(NameMemoryTable(doc_, id, 3));
  }
  // A failed compile is reported and the test goes on. The result belongs to the caller; the tests
  // put it in formula_, from where TearDown frees it.
  FormulaRecordHead* Compiled(LPCSTR text) {
    FormulaRecordHead* formula = nullptr;
    EXPECT_EQ(CompileFormula(text, doc_, 1, kDocumentReferences, &formula), 0) << text;
    return formula;
  }
  // Both failure answers, null and kFormulaTextNoMemory, are sorted out before the text is copied
  // and released, so FreeFormulaText gets only a text that was really made.
  std::string TextOf(const FormulaRecordHead* formula) {
    LPSTR text = GetFormulaText(formula, doc_, 1, kDocumentReferences);
    if (!text || text == kFormulaTextNoMemory) return "<none>";
    std::string copy = text;
    FreeFormulaText(text);
    return copy;
  }
  // Runs the Formula dialog on the slot; the look works it.
  INT_PTR RunDialog(const std::function<void(HWND)>& look) {
    // If the dialog failed to open, the look and its checks would be skipped and the test could
    // still pass; this flag turns that into a failure.
    bool looked = false;
    dialogtest::g_onIdle = [&looked, look](HWND dialog) {
      looked = true;
      look(dialog);
      // Posted rather than sent, so that it is handled after the look has returned. It closes a
      // dialog the look left open, which answers 0; if the look pressed OK, the answer is already
      // settled and stays 1.
      PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
    };
    const INT_PTR answer = RunFormulaDialog(doc_, &formula_, nullptr);
    EXPECT_TRUE(looked) << "the dialog never ran its loop";
    return answer;
  }
  // A page of the stand-in dialog over the fixture's slots, loaded.
  HWND Page(WORD templateId, DLGPROC proc, WORD joinLock = kFormulaJoinFree) {
    document_ = doc_;
    // The request is a member because the pages go on using it after this function returns: they
    // write the join lock and a new running-summary record into it.
    request_ = FormulaDialogRequest{&document_, &formula_, running_, &summary_, 0, joinLock};
    HWND page = CreateDialogParam(GetModuleHandle(nullptr), MAKEINTRESOURCE(templateId), host_, proc,
                                  reinterpret_cast<LPARAM>(&request_));
    EXPECT_NE(page, nullptr);
    if (!page) return nullptr;
    ShowWindow(page, SW_SHOW);
    // These pages take the FormulaDialogRequest as the lParam of kPanelLoad, where the option
    // panels take the FieldDefinitionState.
    SendMessage(page, kPanelLoad, 0, reinterpret_cast<LPARAM>(&request_));
    return page;
  }
  HWND FormulaPage(WORD joinLock = kFormulaJoinFree) {
    return Page(IDD_FLDDEF_FORMULA, DefineFormulaPanelProc, joinLock);
  }
  HWND SummaryPage() { return Page(IDD_FLDDEF_SUMMARY, DefineSummaryPanelProc); }
  // The name of the library's summary function of the kind (0 average ... 2 sum).
  static std::string SummaryFunction(int kind) { return settings_->funcNames[61 + kind]; }

  static ExprSettings* settings_;
  ProgramFolder folder_;
  DocumentData* doc_ = nullptr;
  DocumentData* previous_ = nullptr;
  DocumentData* document_ = nullptr;
  FormulaRecordHead* formula_ = nullptr;
  void* summary_ = nullptr;
  // Has to come from AllocZeroMemory or from a page's record, since TearDown gives it to
  // FreeMemory.
  WORD* running_ = nullptr;
  FormulaDialogRequest request_{};
  // The id of the row's field. It stays 0 except in the test that moves between two calculated
  // fields.
  DWORD pageField_ = 0;
  HWND host_ = nullptr;
};
ExprSettings* FormulaEditor::settings_ = nullptr;

}  // namespace

// Stands outside the unnamed namespace to have external linkage, so that the code under test links
// to this function.
FieldDefinitionState* GetFieldDefinitionState() {
  return g_inFieldDefinition ? &g_state : nullptr;
}

namespace {

// The caret positions count the leading blank. In " Middle(,,)" the bracket is character 7, so 8
// is just behind it, ready for the first argument. " Pi()" is 5 long and 5 is its end, while in "
// Avg()" 5 lies between the brackets.
TEST_F(FormulaEditor, PickedItemsGoInWithABlankAndTheCaretWhereTheArgumentsGo) {
  struct Case {
    const char* what;
    WORD tables;
    int list;
    const char* item;
    const char* inserted;
    DWORD caret;
  } cases[] = {
      {"three arguments: after the bracket", 2, IDC_FORMULA_FUNCTIONS, "Middle", " Middle(,,)", 8},
      {"no argument: after the closing bracket", 2, IDC_FORMULA_FUNCTIONS, "Pi", " Pi()", 5},
      {"any number: before the closing bracket", 2, IDC_FORMULA_FUNCTIONS, "Avg", " Avg()", 5},
      {"an operator", 2, IDC_FORMULA_OPERATORS, "<>", " <>", 3},
      {"a text operator", 2, IDC_FORMULA_OPERATORS, "and", " and", 4},
      {"a field of two tables: qualified", 2, IDC_FORMULA_FIELDS, "FIELD_2", " T1.FIELD_2", 11},
      {"a field of one table: its name", 1, IDC_FORMULA_FIELDS, "FIELD_2", " FIELD_2", 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The number of tables is set for each case because it decides the form of a field: T1.FIELD_2
    // with two tables, plain FIELD_2 with one.
    UseTables(c.tables);
    RunDialog([&](HWND d) {
      ASSERT_TRUE(Pick(d, c.list, c.item)) << c.item << " is offered";
      EXPECT_EQ(Text(d), c.inserted);
      EXPECT_EQ(Caret(d), c.caret);
      EXPECT_EQ(SendDlgItemMessage(d, c.list, LB_GETCURSEL, 0, 0), LB_ERR) << "the pick is cleared";
      EXPECT_EQ(GetFocus(), GetDlgItem(d, IDC_FORMULA_EDIT));
    });
  }
  EXPECT_EQ(GetShownMessageCount(), 0);
}

TEST_F(FormulaEditor, TheOperatorAndFunctionListsHoldWhatTheLibraryOffers) {
  RunDialog([](HWND d) {
    for (LPCSTR op : {"<>", "<=", ">=", "+", "-", "*", "/", "<", ">", "=", "(", ")", "and", "not", "or"})
      EXPECT_GE(SendDlgItemMessage(d, IDC_FORMULA_OPERATORS, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                   reinterpret_cast<LPARAM>(op)),
                0)
          << op;
    // As many as the names looked up above, so the list holds no other operator.
    EXPECT_EQ(SendDlgItemMessage(d, IDC_FORMULA_OPERATORS, LB_GETCOUNT, 0, 0), 15);
    const auto middle = SendDlgItemMessage(d, IDC_FORMULA_FUNCTIONS, LB_FINDSTRINGEXACT,
                                           static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("Middle"));
    ASSERT_GE(middle, 0);
    // A function's item data is its argument count, here 3, which is what gives Middle its two
    // commas when it is picked.
    EXPECT_EQ(SendDlgItemMessage(d, IDC_FORMULA_FUNCTIONS, LB_GETITEMDATA, static_cast<WPARAM>(middle), 0),
              3);
    // Picture fields cannot be used in a formula; the first table's fields are listed.
    EXPECT_EQ(SendDlgItemMessage(d, IDC_FORMULA_FIELDS, LB_GETCOUNT, 0, 0), 3);
  });
}

// The steps go from a good text to bad ones and back, so the light and OK must be seen to change
// both ways. FIELD_1 alone is refused because both tables have a field of that name; T1.FIELD_1 is
// clear.
TEST_F(FormulaEditor, TheLightAndOkFollowWhetherTheTextCompiles) {
  struct Step {
    const char* typed;
    bool compiles;
  } steps[] = {{"T1.FIELD_1 * 2", true}, {"", false},        {"T1.FIELD_1 *", false},
               {"   ", false},           {"FIELD_1", false}, {"Pi()", true}};
  RunDialog([&](HWND d) {
    EXPECT_FALSE(OkEnabled(d)) << "nothing to give yet";
    EXPECT_FALSE(IsFormulaLightOn(d));
    for (const Step& s : steps) {
      SCOPED_TRACE(s.typed);
      TypeFormula(d, s.typed);
      EXPECT_EQ(OkEnabled(d), s.compiles);
      EXPECT_EQ(IsFormulaLightOn(d) != FALSE, s.compiles);
    }
  });
}

TEST_F(FormulaEditor, OkPutsTheNewFormulaInTheSlotAndCancelLeavesTheOld) {
  // With a single table, FIELD_1 compiles without its table's name.
  UseTables(1);
  formula_ = Compiled("3");
  // This look presses nothing, so the Cancel posted by RunDialog ends the dialog. The typed text
  // is a valid formula, which shows that it is the Cancel that keeps "3" in the slot.
  EXPECT_EQ(RunDialog([](HWND d) {
              EXPECT_EQ(Text(d), "3");
              EXPECT_TRUE(IsFormulaLightOn(d));
              TypeFormula(d, "FIELD_1 + 1");
            }),
            0);
  EXPECT_EQ(TextOf(formula_), "3");
  EXPECT_EQ(RunDialog([](HWND d) {
              TypeFormula(d, "FIELD_1 + 1");
              SendMessage(d, WM_COMMAND, IDOK, 0);
            }),
            1);
  EXPECT_EQ(TextOf(formula_), "FIELD_1 + 1");
  EXPECT_EQ(GetShownMessageCount(), 0);
}

TEST_F(FormulaEditor, TheTextCheckNamesWhatIsWrong) {
  struct Case {
    const char* text;
    BOOL compiles;
    const char* message;
  } cases[] = {
      {"", FALSE, "You cannot leave the formula entry blank.  Please specify a formula for this field."},
      {"  ", FALSE, "You cannot leave the formula entry blank.  Please specify a formula for this field."},
      {"FIELD_1 +", FALSE, "Cannot evaluate the formula specified.  Please define a valid formula."},
      {"NO_SUCH_FIELD", FALSE, "Cannot evaluate the formula specified.  Please define a valid formula."},
      {"T2.FIELD_1 * 2", TRUE, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The messages are counted from zero for each case; otherwise the count of 1 below would fail
    // from the second case on.
    ResetShownMessages();
    // Starts as a pointer that is not null, its own address, so that a null after a refused text
    // shows that CheckFormulaText cleared it. Starting from null would prove nothing.
    FormulaRecordHead* made = reinterpret_cast<FormulaRecordHead*>(&made);
    EXPECT_EQ(CheckFormulaText(doc_, c.text, &made), c.compiles);
    EXPECT_EQ(made != nullptr, c.compiles != FALSE);
    if (c.message) {
      ASSERT_EQ(GetShownMessageCount(), 1);
      EXPECT_EQ(LastMessage(), c.message);
    } else {
      EXPECT_EQ(GetShownMessageCount(), 0);
    }
    FreeSubmemChecked(made);
  }
}

TEST_F(FormulaEditor, AJoinedFieldsFormulaIsRefusedOnceThenReadOnly) {
  formula_ = Compiled("T1.FIELD_1");
  HWND page = FormulaPage(kFormulaJoinLocked);
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(Pick(page, IDC_FORMULA_FUNCTIONS, "Pi"));
  ASSERT_EQ(GetShownMessageCount(), 1);
  EXPECT_EQ(LastMessage(), "You cannot modify the Formula for a Calculation Field that is used in a join.");
  EXPECT_EQ(Text(page), "T1.FIELD_1");
  // The refusal moves the lock from kFormulaJoinLocked to kFormulaJoinTold in the request itself.
  // The second pick below then changes nothing and shows no further message.
  EXPECT_EQ(request_.joinLock, kFormulaJoinTold);
  EXPECT_TRUE(GetWindowLong(GetDlgItem(page, IDC_FORMULA_EDIT), GWL_STYLE) & ES_READONLY);
  ASSERT_TRUE(Pick(page, IDC_FORMULA_OPERATORS, "+"));
  EXPECT_EQ(Text(page), "T1.FIELD_1");
  EXPECT_EQ(GetShownMessageCount(), 1) << "told once";
  DestroyWindow(page);
}

// Unlike a pick, typing has already changed the edit when the page hears of it, so the old text
// must be put back. The commit then succeeds with the formula as it was.
TEST_F(FormulaEditor, TypingIntoAJoinedFieldsFormulaIsUndone) {
  formula_ = Compiled("T1.FIELD_1");
  HWND page = FormulaPage(kFormulaJoinLocked);
  ASSERT_NE(page, nullptr);
  TypeFormula(page, "T1.FIELD_1 + 2");
  EXPECT_EQ(Text(page), "T1.FIELD_1");
  EXPECT_EQ(GetShownMessageCount(), 1);
  EXPECT_EQ(SendMessage(page, kPanelCommit, 0, 0), 1);
  EXPECT_EQ(TextOf(formula_), "T1.FIELD_1");
  DestroyWindow(page);
}

TEST_F(FormulaEditor, APageCommitStoresTheFormulaAndReportsTheChange) {
  HWND page = FormulaPage();
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(IsFormulaLightOn(page));
  TypeFormula(page, "T2.FIELD_1 / 4");
  EXPECT_TRUE(IsFormulaLightOn(page));
  EXPECT_EQ(SendMessage(page, kPanelValidate, 0, 0), 1);
  EXPECT_EQ(SendMessage(page, kPanelCommit, 0, 0), 1);
  // A successful commit also hides the page.
  EXPECT_FALSE(IsWindowVisible(page));
  EXPECT_EQ(TextOf(formula_), "T2.FIELD_1 / 4");
  // Comparing the whole list catches a second report as well as a missing one.
  EXPECT_EQ(g_reported, std::vector<WORD>{kFormulaPageChange});
  EXPECT_EQ(g_edit.lastCommitSucceeded, 1);
  DestroyWindow(page);
}

// An empty text is judged by whether the user edited it: an untouched page commits with nothing
// stored or reported, while an emptied one is refused with a message.
TEST_F(FormulaEditor, AnEmptiedPageIsRefusedWhileAnUntouchedEmptyOneGivesNothing) {
  HWND page = FormulaPage();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(SendMessage(page, kPanelValidate, 0, 0), 1) << "a new row's untouched page";
  EXPECT_EQ(SendMessage(page, kPanelCommit, 0, 0), 1);
  EXPECT_EQ(formula_, nullptr);
  EXPECT_TRUE(g_reported.empty());
  EXPECT_EQ(GetShownMessageCount(), 0);

  // The commit above ended the first round, so the page is loaded again to start without edits.
  SendMessage(page, kPanelLoad, 0, reinterpret_cast<LPARAM>(&request_));
  // Typing "1" and clearing it leaves the same empty text as after the load, but now as an edit.
  TypeFormula(page, "1");
  TypeFormula(page, "");
  EXPECT_FALSE(IsFormulaLightOn(page));
  EXPECT_EQ(SendMessage(page, kPanelCommit, 0, 0), 0);
  ASSERT_EQ(GetShownMessageCount(), 1);
  EXPECT_EQ(LastMessage(),
            "You cannot leave the formula entry blank.  Please specify a formula for this field.");
  // A refused commit must also clear the flag that the first commit left set, and leave the slot
  // and the report list alone.
  EXPECT_EQ(g_edit.lastCommitSucceeded, 0);
  EXPECT_EQ(formula_, nullptr);
  EXPECT_TRUE(g_reported.empty());
  DestroyWindow(page);
}

TEST_F(FormulaEditor, ARunningSummaryPageMakesItsRecordAndTheFormulaTakesTheFlag) {
  formula_ = Compiled((SummaryFunction(2) + "(T1.FIELD_1)").c_str());
  ASSERT_NE(formula_, nullptr);
  // The Summary page serves only summary formulas; a nonzero summarySize shows that the compiler
  // took this one for such a formula.
  ASSERT_NE(formula_->summarySize, 0);
  HWND summary = SummaryPage();
  ASSERT_NE(summary, nullptr);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(summary, IDC_SUMMARY_RUNNING)));
  EXPECT_EQ(IsDlgButtonChecked(summary, IDC_SUMMARY_RUNNING), BST_UNCHECKED);
  SendDlgItemMessage(summary, IDC_SUMMARY_RUNNING, BM_CLICK, 0, 0);
  EXPECT_EQ(SendMessage(summary, kPanelCommit, 0, 0), 1);
  // The fixture passed a null record, so the page had to allocate this one and put it in the
  // request.
  ASSERT_NE(request_.runningSummary, nullptr);
  const WORD* record = request_.runningSummary;
  EXPECT_EQ(std::vector<WORD>(record, record + kRunningSummaryWords),
            (std::vector<WORD>{0, kRunningSummaryFlag, 0xFFFF, 0, 0, 0xFFFF, 0}));
  EXPECT_EQ(g_reported, std::vector<WORD>{kSummaryPageChange});
  EXPECT_EQ(IsDlgButtonChecked(summary, IDC_SUMMARY_RUNNING), BST_UNCHECKED) << "the page is reset";
  // The fixture takes the record over. The next Page call copies running_ into its request, which
  // is how the formula page learns of the choice.
  running_ = request_.runningSummary;

  HWND page = Page(IDD_FLDDEF_FORMULA, DefineFormulaPanelProc);
  ASSERT_NE(page, nullptr);
  // Nothing was typed on this page, so the running-summary record alone makes the commit set
  // kFormulaChained.
  EXPECT_EQ(SendMessage(page, kPanelCommit, 0, 0), 1);
  EXPECT_TRUE(formula_->flags & kFormulaChained);
  DestroyWindow(page);
  DestroyWindow(summary);
}

TEST_F(FormulaEditor, ARunningSummaryKeepsItsFlagWhenItsTextIsEditedWithoutTheSummaryPage) {
  formula_ = Compiled((SummaryFunction(2) + "(T1.FIELD_1)").c_str());
  // The flag is set on the formula by hand and running_ stays null, as when the Summary page was
  // never opened. The edited text compiles to a new formula, so the commit has to carry the flag
  // over from the old one.
  formula_->flags |= kFormulaChained;
  HWND page = FormulaPage();
  ASSERT_NE(page, nullptr);
  TypeFormula(page, (SummaryFunction(2) + "(T1.FIELD_1 * 2)").c_str());
  EXPECT_EQ(SendMessage(page, kPanelCommit, 0, 0), 1);
  EXPECT_EQ(TextOf(formula_), SummaryFunction(2) + "(T1.FIELD_1 * 2)");
  EXPECT_TRUE(formula_->flags & kFormulaChained);
  DestroyWindow(page);
}

// Both the old formula's flag and the record ask for a running summary, but a summary definition
// in the slot outweighs them, and the new formula must come out without the flag.
TEST_F(FormulaEditor, ARunningSummaryWithASummarizeOnChoiceIsNotFlagged) {
  formula_ = Compiled((SummaryFunction(2) + "(T1.FIELD_1)").c_str());
  formula_->flags |= kFormulaChained;
  summary_ = MakeSummaryDefinition(nullptr, 0, 0, 1, doc_);
  running_ = static_cast<WORD*>(AllocZeroMemory(kRunningSummaryWords * sizeof(WORD)));
  ASSERT_NE(running_, nullptr);
  // Together with the zeroed memory these words make the same record that the Summary page builds:
  // the flag in word 1, 0xFFFF in words 2 and 5.
  running_[1] = kRunningSummaryFlag;
  running_[2] = running_[5] = 0xFFFF;
  HWND page = FormulaPage();
  ASSERT_NE(page, nullptr);
  TypeFormula(page, (SummaryFunction(2) + "(T1.FIELD_2)").c_str());
  ASSERT_EQ(SendMessage(page, kPanelCommit, 0, 0), 1);
  EXPECT_FALSE(formula_->flags & kFormulaChained);
  DestroyWindow(page);
}

// The running-summary record outlives the row it was made for, so the pages must check that it
// belongs to the current field before they use it.
TEST_F(FormulaEditor, AnotherRowsRunningChoiceDoesNotMakeThisOneARunningSummary) {
  formula_ = Compiled((SummaryFunction(2) + "(T1.FIELD_1)").c_str());
  pageField_ = MakeFieldId(kCalcTableId, 1);
  HWND summary = SummaryPage();
  ASSERT_NE(summary, nullptr);
  SendDlgItemMessage(summary, IDC_SUMMARY_RUNNING, BM_CLICK, 0, 0);
  ASSERT_EQ(SendMessage(summary, kPanelCommit, 0, 0), 1);
  // Kept across the change of row, so the first row's choice is still in the request when the
  // second row's pages are loaded.
  running_ = request_.runningSummary;
  ASSERT_NE(running_, nullptr);

  // The next row: another calculated field, no running summary.
  pageField_ = MakeFieldId(kCalcTableId, 2);
  // The slot owns its formula, so the first row's is freed before the pointer is overwritten.
  FreeSubmemChecked(formula_);
  formula_ = Compiled((SummaryFunction(2) + "(T2.FIELD_1)").c_str());
  HWND page = FormulaPage();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(SendMessage(page, kPanelCommit, 0, 0), 1);
  EXPECT_FALSE(formula_->flags & kFormulaChained);
  // The Summary page must make the same distinction: loaded for the second row, it shows the box
  // unchecked although the record is there.
  SendMessage(summary, kPanelLoad, 0, reinterpret_cast<LPARAM>(&request_));
  EXPECT_EQ(IsDlgButtonChecked(summary, IDC_SUMMARY_RUNNING), BST_UNCHECKED);
  DestroyWindow(page);
  DestroyWindow(summary);
}

TEST_F(FormulaEditor, TheSummaryPageIsOnlyForSummaryFormulas) {
  formula_ = Compiled("T1.FIELD_1 + 1");
  HWND page = SummaryPage();
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, IDC_SUMMARY_RUNNING)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, IDC_SUMMARY_ON)));
  // A page with nothing to offer still validates, so it does not keep the dialog from going on.
  EXPECT_EQ(SendMessage(page, kPanelValidate, 0, 0), 1);
  DestroyWindow(page);
}

// Making a definition and decoding it must give back the four values. The handle 0x1234 belongs to
// no window and only has to come through unchanged.
TEST_F(FormulaEditor, SummaryDefinitionsSayWhatTheyWereMadeOf) {
  struct Case {
    const char* what;
    HANDLE view;
    WORD panel;
    DWORD panels;
    WORD table;
  } cases[] = {
      {"a panel of a view", reinterpret_cast<HANDLE>(0x1234), 257, 0x5150, 0},
      {"all records of a table", nullptr, 0, 0, 2},
      {"all records of every table", nullptr, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SummaryDefinition* made = MakeSummaryDefinition(c.view, c.panel, c.panels, c.table, doc_);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->viewNumber != 0, c.view != nullptr) << "the kind the data side reads";
    // The four outputs start at 1, which no case expects, so a value that the decoder leaves
    // unwritten shows up.
    HANDLE view = reinterpret_cast<HANDLE>(1);
    WORD panel = 1;
    DWORD panels = 1;
    WORD table = 1;
    DecodeSummaryDefinition(made, &view, &panel, &panels, &table);
    EXPECT_EQ(view, c.view);
    EXPECT_EQ(panel, c.panel);
    EXPECT_EQ(panels, c.panels);
    EXPECT_EQ(table, c.table);
    FreeSubmemChain(made);
  }
}

TEST_F(FormulaEditor, ASummaryWithoutADefinitionOrWithAnUnresolvedViewIsNotDescribed) {
  FieldDescriptor field{};
  // The buffer starts with "old", so the empty string afterwards shows that the text was cleared
  // and not merely left alone. It is filled again before the second call for the same reason.
  char text[64] = "old";
  EXPECT_EQ(DescribeSummaryDefinition(doc_, &field, text, sizeof text), 0);
  EXPECT_STREQ(text, "");
  auto* unresolved = MakeSummaryDefinition(reinterpret_cast<HANDLE>(0x77), 256, 9, 0, doc_);
  ASSERT_NE(unresolved, nullptr);
  unresolved->view = nullptr;  // as a stored definition reads before its view is resolved
  field.blockChain = unresolved;
  std::strcpy(text, "old");
  EXPECT_EQ(DescribeSummaryDefinition(doc_, &field, text, sizeof text), 0);
  EXPECT_STREQ(text, "");
  FreeSubmemChain(unresolved);
}

TEST_F(FormulaEditor, ASummaryOverATablesRecordsIsDescribedByTheTable) {
  SummaryDefinition* onTable = MakeSummaryDefinition(nullptr, 0, 0, 2, doc_);
  ASSERT_NE(onTable, nullptr);
  FieldDescriptor field{};
  // The descriptor only borrows the definition; the test frees it itself at the end.
  field.blockChain = onTable;
  char text[80] = {};
  EXPECT_GT(DescribeSummaryDefinition(doc_, &field, text, sizeof text), 0);
  EXPECT_STREQ(text, "Summary of all records in T2");
  FreeSubmemChain(onTable);
}

// The visible list dropped down right under the combo box found[0].
BOOL CALLBACK FindListOf(HWND window, LPARAM lParam) {
  // found[0] is the combo box to look under, and found[1] receives the list.
  auto* found = reinterpret_cast<HWND*>(lParam);
  RECT box{};
  RECT r{};
  GetWindowRect(found[0], &box);
  GetWindowRect(window, &r);
  // The dropped list is a window of its own and not a child of the page, so it is recognised by
  // its place: its top is exactly the combo's bottom edge. TRUE goes on to the next window, FALSE
  // below stops at the match.
  if (window == found[0] || !IsWindowVisible(window) || r.top != box.bottom) return TRUE;
  found[1] = window;
  return FALSE;
}

TEST_F(FormulaEditor, TheSummarizeOnListDropsDownAsWideAsItsLongestItem) {
  HWND page = SummaryPage();
  ASSERT_NE(page, nullptr);
  HWND combo = GetDlgItem(page, IDC_SUMMARY_ON);
  const std::string longest = "Summary of all records in a database whose name is rather long indeed";
  // The longest item stands in the middle, so measuring just the first or the last one would not
  // be enough.
  for (LPCSTR text : {"Short", longest.c_str(), "Middling text"})
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  RECT box{};
  GetWindowRect(combo, &box);
  SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
  UserPumpUntilIdle();
  HWND found[2] = {combo, nullptr};
  EnumWindows(FindListOf, reinterpret_cast<LPARAM>(found));
  ASSERT_NE(found[1], nullptr) << "the list dropped down";
  RECT dropped{};
  GetWindowRect(found[1], &dropped);
  HDC dc = GetDC(found[1]);
  // The width is measured in the combo's own font; the font a fresh device context starts with
  // could give another extent.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessage(combo, WM_GETFONT, 0, 0)));
  SIZE extent{};
  GetTextExtentPoint(dc, longest.c_str(), static_cast<int>(longest.size()), &extent);
  SelectObject(dc, old);
  ReleaseDC(found[1], dc);
  EXPECT_GT(dropped.right - dropped.left, box.right - box.left);
  EXPECT_GE(dropped.right - dropped.left, extent.cx);
  // The widened list must still lie within the screen's left and right edges.
  EXPECT_GE(dropped.left, 0);
  EXPECT_LE(dropped.right, GetSystemMetrics(SM_CXSCREEN));
  SendMessage(combo, CB_SHOWDROPDOWN, FALSE, 0);
  DestroyWindow(page);
}

TEST_F(FormulaEditor, TheSummarizeOnTextIsThatOfTheMatchingItem) {
  HWND page = SummaryPage();
  ASSERT_NE(page, nullptr);
  HWND combo = GetDlgItem(page, IDC_SUMMARY_ON);
  GrowBuffer** block = SharedSummarizedOnBlock();
  // An entry lists view, table, panels and panel, while MakeSummaryDefinition takes view, panel,
  // panels and table. The second entry thus matches onPanel: view 0x77, panel 256, panels 9, no
  // table.
  const SummarizedOnEntry entries[] = {{nullptr, 1, 0, 0}, {reinterpret_cast<HANDLE>(0x77), 0, 9, 256}};
  const char* texts[] = {"Summary of all records in T1", "Leading summary"};
  for (int i = 0; i < 2; ++i) {
    const LONG index = AppendSummarizedOn(block, entries[i]);
    ASSERT_GE(index, 0);
    // The position is taken from the answer and not from i, since a sorting combo box may insert
    // elsewhere. The item's data is then the index of its entry in the block, which links the text
    // to the definition.
    const auto item = SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(texts[i]));
    SendMessage(combo, CB_SETITEMDATA, static_cast<WPARAM>(item), index);
  }
  SummaryDefinition* onTable = MakeSummaryDefinition(nullptr, 0, 0, 1, doc_);
  SummaryDefinition* onPanel = MakeSummaryDefinition(reinterpret_cast<HANDLE>(0x77), 256, 9, 0, doc_);
  SummaryDefinition* elsewhere = MakeSummaryDefinition(nullptr, 0, 0, 2, doc_);
  // The text is a copy that the caller frees with FreeMemory; a definition without a matching
  // item, like elsewhere on table 2, gives null.
  LPSTR text = GetSummarizeOnText(page, onTable);
  EXPECT_STREQ(text, texts[0]);
  FreeMemory(text);
  text = GetSummarizeOnText(page, onPanel);
  EXPECT_STREQ(text, texts[1]);
  FreeMemory(text);
  EXPECT_EQ(GetSummarizeOnText(page, elsewhere), nullptr);
  for (SummaryDefinition* s : {onTable, onPanel, elsewhere}) FreeSubmemChain(s);
  // The block is shared, so its entries are released here and do not stay behind for another
  // test's Summary page.
  FreeSummarizedOnBlock(block);
  DestroyWindow(page);
}

}  // namespace
