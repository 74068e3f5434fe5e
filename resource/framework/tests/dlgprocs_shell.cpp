// The dialog procedure shell, the number-entry dialog and the file dialogs' hooks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "resource/framework/dlgprocs.h"
#include "resource/framework/modalrunners.h"
#include "resource/framework/progress.h"
#include "resource/framework/tests/controls_support.h"
#include "utils/message.h"

namespace {

// Builds real dialogs and controls and checks the dialog procedures by sending them messages or
// calling them directly. Plain functions put into a DialogProcServices stand in for the services;
// they write what they are asked into globals, which outlive a test and so are cleared before use.
// A test or fixture that installs services takes them out again with a null pointer. The fixtures
// build on one helper that creates the dialog and pumps until idle, so anything queued by the
// creation is done before the checks.
int g_handlerCalls = 0;

// Answers in each way the shell must carry: the default result changed by one, a value for
// WM_CTLCOLORDLG, which a dialog procedure returns itself, and a value for a private message,
// which must pass through DWLP_MSGRESULT.
LRESULT TestHandler(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case DM_GETDEFID:
      ++g_handlerCalls;
      // Default processing is asked from inside the handler. If that led back into the handler,
      // the counter would pass 1 and one would be added more than once.
      return CallDefDialogProc(hwnd, msg, wParam, lParam) + 1;
    case WM_CTLCOLORDLG:
      return 0x1234;
    case WM_USER + 50:
      return 77;
    case WM_INITDIALOG:
      return FALSE;
    default:
      return CallDefDialogProc(hwnd, msg, wParam, lParam);
  }
}

INT_PTR CALLBACK TestShell(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return RunDialogShell(TestHandler, hwnd, msg, wParam, lParam);
}

class ShellTest : public ctltest::WindowTest {
 protected:
  // Hands back null when the creation fails, and leaves it to the caller to destroy the dialog.
  HWND Make(DLGPROC proc, LPARAM param, const velqtest::TemplateBuilder& t) {
    HWND dialog = ctltest::CreateTestDialog(t, parent_, proc, param);
    UserPumpUntilIdle();
    return dialog;
  }
};

TEST_F(ShellTest, DefaultProcessingRunsOnceAndTheHandlerAnswers) {
  velqtest::TemplateBuilder t(WS_POPUP | WS_VISIBLE, 100, 60, "");
  t.Add(BS_DEFPUSHBUTTON | WS_TABSTOP, 4, 4, 40, 12, IDOK, ctltest::kButton, "OK");
  HWND dialog = Make(TestShell, 0, t);
  ASSERT_NE(dialog, nullptr);
  // Set to zero only now, because creating the dialog may already have asked for the default
  // button.
  g_handlerCalls = 0;
  // The dialog manager answers MAKELONG(IDOK, DC_HASDEFID); the handler adds one, and that is what
  // the caller sees.
  EXPECT_EQ(SendMessage(dialog, DM_GETDEFID, 0, 0), MAKELONG(IDOK, DC_HASDEFID) + 1);
  EXPECT_EQ(g_handlerCalls, 1);
  // A stored result and a direct one.
  EXPECT_EQ(SendMessage(dialog, WM_USER + 50, 0, 0), 77);
  // SendMessage goes through the dialog's window procedure, which reads the answer from this slot,
  // so 77 must be found in it as well.
  EXPECT_EQ(GetWindowLongPtr(dialog, DWLP_MSGRESULT), 77);
  // Called directly, since for this message the procedure's own return value is the answer and the
  // slot plays no part.
  EXPECT_EQ(TestShell(dialog, WM_CTLCOLORDLG, 0, 0), 0x1234);
  DestroyWindow(dialog);
}

TEST_F(ShellTest, BusyShellsWrapTheAbortProcedure) {
  velqtest::TemplateBuilder t(WS_POPUP, 100, 60, "");
  // This dialog's own procedure does nothing. It lends the shells a window with a DWLP_MSGRESULT
  // slot; the shells themselves are called by hand below.
  HWND dialog = Make(DoNothingDialogProc, 0, t);
  ASSERT_NE(dialog, nullptr);
  for (DLGPROC shell : {BusyDialogProc, ThermometerDialogProc}) {
    // Cleared on each pass, so the second shell cannot pass on the flag the first one set.
    SetCancelFlag(0);
    EXPECT_EQ(shell(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0), TRUE);
    EXPECT_EQ(GetWindowLongPtr(dialog, DWLP_MSGRESULT), TRUE);  // the procedure's answer, stored
    EXPECT_EQ(GetCancelFlag(), 1);
  }
  SetCancelFlag(0);
  DestroyWindow(dialog);
}

TEST_F(ShellTest, DoNothingAndAlwaysTrue) {
  EXPECT_EQ(DoNothingDialogProc(nullptr, WM_INITDIALOG, 0, 0), 0);
  EXPECT_EQ(DoNothingDialogProc(nullptr, WM_COMMAND, IDOK, 0), 0);
  EXPECT_EQ(AlwaysTrueCallback(), 1);
}

// ---- Macro choice and Find Special ----

int g_fillAnswer = 0;
// Gives the entries the data 10, 11 and 12. The data goes to the index LB_ADDSTRING reports, so
// the pairs would hold in a sorted list too. The entries are added even when g_fillAnswer
// announces a failure.
int FillMacros(HWND list) {
  const char* names[] = {"Open\tF2", "Print\tF3", "Close\tF4"};
  for (int i = 0; i < 3; ++i) {
    const LRESULT at = SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(names[i]));
    SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(at), 10 + i);
  }
  return g_fillAnswer;
}

class MacroChoiceTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ShowMemoryMessage(kMemoryMessagePrepare);
    ResetShownMessages();
    DialogProcServices services;
    services.fillMacroList = FillMacros;
    SetDialogProcServices(&services);
  }
  // Takes the services out before the base fixture tears down its windows.
  void TearDown() override {
    SetDialogProcServices(nullptr);
    ResetShownMessages();
    ShellTest::TearDown();
  }
  // The macro travels as the dialog's creation parameter. LBS_USETABSTOPS lets the list expand the
  // tab between a macro's name and its key.
  HWND Open(LPARAM macro) {
    velqtest::TemplateBuilder t(WS_POPUP | WS_VISIBLE, 160, 80, "");
    t.Add(LBS_NOTIFY | LBS_USETABSTOPS | WS_BORDER, 4, 4, 100, 60, kMacroChoiceList, 0x83, "")
        .Add(BS_DEFPUSHBUTTON | WS_TABSTOP, 110, 4, 40, 12, IDOK, ctltest::kButton, "OK");
    return Make(MacroChoiceDialogProc, macro, t);
  }
};

TEST_F(MacroChoiceTest, SelectsTheGivenMacro) {
  // 11 is item data, not an index: it belongs to "Print", the second entry added, so the selection
  // expected is 1.
  HWND dialog = Open(11);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(SendDlgItemMessage(dialog, kMacroChoiceList, LB_GETCURSEL, 0, 0), 1);
  EXPECT_TRUE(IsWindowVisible(dialog));
  DestroyWindow(dialog);
}

TEST_F(MacroChoiceTest, NoMemoryForTheListEndsTheDialog) {
  // A negative answer plays the part of a list that could not be filled. The variable is global
  // and must go back to 0 for the tests after this one.
  g_fillAnswer = -1000;
  ResetMemoryMessageCount();
  velqtest::TemplateBuilder t(WS_POPUP | WS_VISIBLE, 160, 80, "");
  t.Add(WS_BORDER, 4, 4, 100, 60, kMacroChoiceList, 0x83, "");
  HGLOBAL handle = t.Handle();
  // The run is modal and the test presses nothing, so it returns because the procedure ends the
  // dialog itself, with -1. The template's memory has to stay until then and is freed afterwards.
  EXPECT_EQ(RunModalDialogIndirect(nullptr, handle, parent_, MacroChoiceDialogProc, 11), -1);
  GlobalFree(handle);
  g_fillAnswer = 0;
  EXPECT_EQ(GetMemoryMessageCount(), 1);
}

std::vector<int> g_findCommands;
// Notes an id only when the record is the expected one, so a match in g_findCommands proves both
// the id and the record.
void FindCommand(HANDLE record, int id, HWND, int) {
  if (record == reinterpret_cast<HANDLE>(0x5150)) g_findCommands.push_back(id);
}

TEST_F(ShellTest, FindSpecialKeepsItsRecordForTheCommands) {
  DialogProcServices services;
  services.findSpecialCommand = FindCommand;
  SetDialogProcServices(&services);
  g_findCommands.clear();
  velqtest::TemplateBuilder t(WS_POPUP | WS_VISIBLE, 100, 60, "");
  t.Add(BS_PUSHBUTTON | WS_TABSTOP, 4, 4, 40, 12, 120, ctltest::kButton, "Find");
  HWND dialog = Make(FindSpecialDialogProc, 0x5150, t);
  ASSERT_NE(dialog, nullptr);
  // The creation parameter is kept as a window property; the command below carries no record, so
  // this is where it has to come from.
  EXPECT_EQ(GetProp(dialog, PropertyAtomName(1)), reinterpret_cast<HANDLE>(0x5150));
  EXPECT_EQ(FindSpecialDialogProc(dialog, WM_COMMAND, MAKEWPARAM(120, BN_CLICKED), 0), 0);
  EXPECT_EQ(g_findCommands, std::vector<int>{120});
  DestroyWindow(dialog);
  EXPECT_EQ(GetProp(dialog, PropertyAtomName(1)), nullptr);
  SetDialogProcServices(nullptr);
}

std::vector<int> g_syncCodes;
// Only calls with the partner 0x77 are noted, which shows that the handle comes from the control's
// property.
void Sync(HWND, HANDLE partner, int code) {
  if (partner == reinterpret_cast<HANDLE>(0x77)) g_syncCodes.push_back(code);
}

TEST_F(ShellTest, ScrollNotificationsReachTheSynchroniser) {
  DialogProcServices services;
  services.syncScroll = Sync;
  SetDialogProcServices(&services);
  g_syncCodes.clear();
  HWND edit = Child("EDIT", "", WS_BORDER, 10, 10, 80, 20, 44);
  // The same four codes are tried without and with the property. 0x100 is the one that must not be
  // passed on even when a partner is set.
  for (int code : {0x300, 0x405, 0x602, 0x100}) EXPECT_EQ(SyncScrollFromNotification(edit, code), 0);
  EXPECT_TRUE(g_syncCodes.empty());  // no "SB" property yet
  SetProp(edit, "SB", reinterpret_cast<HANDLE>(0x77));
  for (int code : {0x300, 0x405, 0x602, 0x100}) SyncScrollFromNotification(edit, code);
  EXPECT_EQ(g_syncCodes, (std::vector<int>{0x300, 0x405, 0x602}));
  RemoveProp(edit, "SB");
  // Word 1 names the control, here 44. The call fills words 3 and 4 with the client width and
  // height and also returns the width.
  WORD record[5] = {0, 44, 0, 0, 0};
  RECT rc;
  GetClientRect(edit, &rc);
  EXPECT_EQ(GetControlClientSize(parent_, record), rc.right);
  EXPECT_EQ(record[3], rc.right);
  EXPECT_EQ(record[4], rc.bottom);
  SetDialogProcServices(nullptr);
}

// ---- Number entry ----

class NumberEntryTest : public ShellTest {
 protected:
  // The message and beep counts are shared by the tests. The limit test expects its first refusals
  // to beep only, so it needs them to start afresh.
  void SetUp() override {
    ShellTest::SetUp();
    ShowMemoryMessage(kMemoryMessagePrepare);
    ResetShownMessages();
    ResetBeepCount(nullptr);
  }
  void TearDown() override {
    ResetShownMessages();
    ResetBeepCount(nullptr);
    ShellTest::TearDown();
  }
  // The dialog keeps the pointer and writes to the record, so the record must live until the
  // dialog is destroyed. The tests hold it on the stack and destroy the dialog before they return.
  HWND Open(NumberEntryRecord* record) {
    velqtest::TemplateBuilder t(WS_POPUP | WS_VISIBLE, 120, 60, "");
    t.Add(WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 4, 4, 60, 12, kNumberEntryEdit, ctltest::kEdit, "")
        .Add(BS_DEFPUSHBUTTON | WS_TABSTOP, 4, 20, 40, 12, IDOK, ctltest::kButton, "OK")
        .Add(BS_PUSHBUTTON | WS_TABSTOP, 50, 20, 40, 12, IDCANCEL, ctltest::kButton, "Cancel");
    return Make(NumberEntryDialogProc, reinterpret_cast<LPARAM>(record), t);
  }
  // Does what a click on OK would do: the button's id and BN_CLICKED in wParam, its window in
  // lParam.
  void Ok(HWND dialog, const char* text) {
    SetDlgItemText(dialog, kNumberEntryEdit, text);
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
    UserPumpUntilIdle();
  }
};

TEST_F(NumberEntryTest, NumbersWithinTheLimitAreTaken) {
  // The middle value is the limit, 10; the last one is the result, which stays 0 until a number is
  // accepted.
  NumberEntryRecord record{nullptr, 10, 0};
  HWND dialog = Open(&record);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(record.dialog, dialog);
  EXPECT_EQ(GetProp(dialog, PropertyAtomName(1)), &record);
  // One below the range, one above it, two that are no number and a negative one. "-3" must stay
  // last, as the selection checked further down is that of its two characters.
  for (const char* bad : {"0", "11", "abc", "", "-3"}) {
    Ok(dialog, bad);
    EXPECT_EQ(record.result, 0u) << bad;
    EXPECT_TRUE(IsWindowVisible(dialog)) << bad;
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kNumberEntryEdit)) << bad;
  }
  // The first two refusals only beep; then the message shows with the limit.
  ASSERT_GE(GetShownMessageCount(), 1);
  EXPECT_EQ(GetShownMessageId(0), IDS_ERR_NUMBER_RANGE_U);
  EXPECT_STREQ(GetShownMessageText(0), "Enter a number from 1 to 10.");
  DWORD from = 0, to = 0;
  SendDlgItemMessage(dialog, kNumberEntryEdit, EM_GETSEL, reinterpret_cast<WPARAM>(&from),
                     reinterpret_cast<LPARAM>(&to));
  EXPECT_EQ(from, 0u);
  EXPECT_EQ(to, 2u);  // "-3" selected whole
  // The limit itself is allowed: 10 is taken where 11 was refused.
  Ok(dialog, "10");
  EXPECT_EQ(record.result, 10u);
  DestroyWindow(dialog);
  EXPECT_EQ(GetProp(dialog, PropertyAtomName(1)), nullptr);
}

TEST_F(NumberEntryTest, WithoutALimitAnyPositiveNumber) {
  // The largest 32-bit value means there is no limit, and the refusal then names only the minimum.
  NumberEntryRecord record{nullptr, 0xFFFFFFFFu, 0};
  HWND dialog = Open(&record);
  ASSERT_NE(dialog, nullptr);
  Ok(dialog, "0");
  ASSERT_EQ(GetShownMessageCount(), 1);
  EXPECT_EQ(GetShownMessageId(0), IDS_NUMBER_MINIMUM);
  EXPECT_STREQ(GetShownMessageText(0), "Enter a number that is 1 or greater.");
  // 4000000000 is above 2147483647, the largest signed 32-bit number, so reading the text as a
  // signed value would lose it.
  Ok(dialog, "4000000000");
  EXPECT_EQ(record.result, 4000000000u);
  DestroyWindow(dialog);
}

TEST_F(NumberEntryTest, CancelEndsWithZero) {
  NumberEntryRecord record{nullptr, 5, 0};
  HWND dialog = Open(&record);
  // 3 would be accepted under the limit of 5, so the result of 0 comes from the cancelling and not
  // from a refusal.
  SetDlgItemText(dialog, kNumberEntryEdit, "3");
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  UserPumpUntilIdle();
  EXPECT_EQ(record.result, 0u);
  EXPECT_FALSE(IsWindowVisible(dialog));
  // Ending a dialog that no modal loop runs only hides it, so the window still has to be
  // destroyed.
  DestroyWindow(dialog);
}

TEST_F(NumberEntryTest, GoToWithNothingToOfferOrWithoutADialogAnswersZero) {
  // Both calls name the same absent template and differ only in the limit. The memory message
  // therefore tells whether a dialog was attempted: none for 0, one for 5.
  ResetMemoryMessageCount();
  // A limit of 0: no number can be chosen, no dialog is made.
  EXPECT_EQ(RunGoToDialog(nullptr, MAKEINTRESOURCE(32767), nullptr, 0), 0u);
  EXPECT_EQ(GetShownMessageCount(), 0);
  EXPECT_EQ(GetMemoryMessageCount(), 0);
  // A template that is not there: the dialog cannot be made, the user hears of it.
  EXPECT_EQ(RunGoToDialog(nullptr, MAKEINTRESOURCE(32767), nullptr, 5), 0u);
  EXPECT_EQ(GetMemoryMessageCount(), 1);
}

// ---- File dialogs ----

std::vector<int> g_marked;
void Mark(HWND, int index) {
  g_marked.push_back(index);
}

TEST_F(ShellTest, AddListNameInsertsAndMarksTheDefault) {
  DialogProcServices services;
  services.markSelectedItem = Mark;
  SetDialogProcServices(&services);
  g_marked.clear();
  HWND list = Child("LISTBOX", "", 0, 10, 10, 100, 100);
  // Position -1 appends. "b.dbf" is the default name whose entry is to be marked.
  AddListNameRecord record{list, -1, "b.dbf"};
  EXPECT_EQ(AddListName(&record, "a.dbf"), 0);
  EXPECT_EQ(AddListName(&record, "b.dbf"), 0);
  record.position = 0;
  EXPECT_EQ(AddListName(&record, "c.dbf"), 0);
  char text[16];
  SendMessage(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, "c.dbf");
  // "b.dbf" stood at index 1 when it was added and marked; "c.dbf", inserted at 0 later, moves it
  // to 2 without a second mark.
  EXPECT_EQ(g_marked, std::vector<int>{1});
  // The list holds three entries, so index 9 lies past its end and the function answers 1 in place
  // of 0.
  record.position = 9;  // refused by the list
  EXPECT_EQ(AddListName(&record, "d.dbf"), 1);
  SetDialogProcServices(nullptr);
}

std::vector<DWORD> g_help;
void Help(DWORD context) {
  g_help.push_back(context);
}
int g_hookCalls = 0;
// 5 differs from the 0 and 1 the save-as procedure gives by itself, so it shows which of the two
// answered.
LRESULT Hook(HWND, UINT, WPARAM, LPARAM) {
  ++g_hookCalls;
  return 5;
}
int RefuseName(HANDLE) {
  return 1;
}

TEST_F(ShellTest, SaveAsHookHandsOnToTheSharedHook) {
  DialogProcServices services;
  services.showHelp = Help;
  services.fileDialogHook = Hook;
  services.checkSaveAsChoice = RefuseName;
  SetDialogProcServices(&services);
  g_help.clear();
  g_hookCalls = 0;
  // Any window will do, because the hook procedure is called by hand and not by a file dialog.
  HWND dialog = CreateWindow("STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(SaveDatabaseAsHookProc(dialog, WM_USER + 9, 0, 0), 0);  // no shared hook yet
  EXPECT_EQ(SaveDatabaseAsHookProc(dialog, WM_INITDIALOG, 0, 0), TRUE);
  EXPECT_EQ(SaveDatabaseAsHookProc(dialog, WM_USER + 9, 0, 0), 5);
  EXPECT_EQ(SaveDatabaseAsHookProc(dialog, WM_KEYDOWN, VK_F1, 0), 1);
  // Another key gets the same answer of 1 but asks for no help, so g_help holds one entry.
  EXPECT_EQ(SaveDatabaseAsHookProc(dialog, WM_KEYDOWN, 'A', 0), 1);
  EXPECT_EQ(g_help, std::vector<DWORD>{kSaveDatabaseAsHelp});
  // A nonzero answer to this registered message keeps the file dialog open; here it comes from
  // RefuseName.
  EXPECT_EQ(SaveDatabaseAsHookProc(dialog, RegisterWindowMessage("commdlg_FileNameOK"), 0, 0), 1);
  // The shared hook still sees WM_DESTROY and is let go after it, so the next message gets 0
  // again.
  EXPECT_EQ(SaveDatabaseAsHookProc(dialog, WM_DESTROY, 0, 0), 5);
  EXPECT_EQ(SaveDatabaseAsHookProc(dialog, WM_USER + 9, 0, 0), 0);
  // The two calls are the private message after WM_INITDIALOG and WM_DESTROY; WM_INITDIALOG, the
  // keys and the file name message did not reach the hook.
  EXPECT_EQ(g_hookCalls, 2);
  DestroyWindow(dialog);
  SetDialogProcServices(nullptr);
}

}  // namespace
