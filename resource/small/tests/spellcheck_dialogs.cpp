// The Spell Check and Speller Options dialogs run for real headless: what each starting request
// shows, what the clicks change in the request, and the options the runner keeps in the settings
// file (read back with crudini).
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "kernel.h"
#include "resource/framework/modalrunners.h"
#include "resource/framework/tests/dialog_idle.h"
#include "resource/small/spellcheck.h"
#include "testing/outsidetools.h"
#include "user/testing.h"
#include "utils/message.h"
#include "utils/propatoms.h"
#include "utils/settings.h"

namespace {

using dialogtest::g_onIdle;

bool Enabled(HWND dialog, int id) {
  return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE;
}
// Reads the control's own style bit, because IsWindowVisible would also depend on its parents
// being visible.
bool Visible(HWND dialog, int id) {
  return (GetWindowLong(GetDlgItem(dialog, id), GWL_STYLE) & WS_VISIBLE) != 0;
}
bool Checked(HWND dialog, int id) {
  return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}
std::string Text(HWND dialog, int id) {
  char text[80] = "";
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}
// BM_CLICK makes the button act as if pressed, so its check state changes and the dialog gets
// BN_CLICKED, as with a real click.
void Click(HWND dialog, int id) {
  SendDlgItemMessage(dialog, id, BM_CLICK, 0, 0);
}

// Gives each test its own home directory and an owner window for the modal dialogs. The idle hook
// and the installed checker are globals shared by the tests, so TearDown clears both.
class SpellCheckDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // The test's name and the process id keep directories of tests running side by side apart.
    root_ = std::filesystem::temp_directory_path() / ("velq-spell-" + name + "-" + std::to_string(getpid()));
    std::filesystem::create_directories(root_);
    setenv("VELQUIST_HOME", root_.c_str(), 1);
    if (!PropertyAtoms) PropertyAtoms = CreatePropertyAtoms();
    UserSetFakeClock(true);
    owner_ = dialogtest::CreateIdleOwner("VelqSpellOwner");
    ASSERT_NE(owner_, nullptr);
    ResetShownMessages();
  }
  void TearDown() override {
    // The hook may hold references to locals of a finished test, so it is dropped before the
    // messages are pumped below.
    g_onIdle = nullptr;
    SetSpellChecker(nullptr);
    DestroyWindow(owner_);
    UserPumpUntilIdle();
    std::filesystem::remove_all(root_);
  }
  // Runs Spell Check on the request, looking at it once and then ending it with the button.
  INT_PTR Run(SpellCheckRequest* request, const std::function<void(HWND)>& look, int end = IDCANCEL) {
    // Capturing by reference works because RunModalDialog returns after the dialog has ended,
    // while look and end still exist. The closing click is what lets the modal loop finish.
    g_onIdle = [&](HWND dialog) {
      look(dialog);
      Click(dialog, end);
    };
    return RunModalDialog(nullptr, MAKEINTRESOURCE(IDD_SPELL_CHECK), owner_, SpellCheckDialogProc,
                          reinterpret_cast<LPARAM>(request));
  }
  HWND owner_ = nullptr;
  std::filesystem::path root_;
};

// Opens Spell Check once for each starting request and compares the controls with the table.
// Cancel ends every run, hence the expected result 0.
TEST_F(SpellCheckDialogs, TheStartingRequestSetsTheControls) {
  struct Case {
    const char* name;
    SpellCheckRequest request;
    bool selection, across, memoEnabled, memoChecked, foundSetShown, memoShown;
    const char* current;
    int checkedScope;
  } cases[] = {
      // Browse without a selection: the memo-only flag comes with the data.
      {"browse, no selection",
       {2, kSpellData | kSpellMemoOnly},
       false,
       false,
       true,
       true,
       true,
       true,
       "&Current record",
       IDC_SPELL_CURRENT},
      {"browse, a selection",
       {1, kSpellData | kSpellMemoOnly | kSpellHasSelection},
       true,
       true,
       false,
       true,
       true,
       true,
       "&Current record",
       IDC_SPELL_SELECTION},
      {"browse, no memo flag",
       {3, kSpellData},
       false,
       false,
       true,
       false,
       true,
       true,
       "&Current record",
       IDC_SPELL_FOUND_SET},
      {"design",
       {2, kSpellViewTexts},
       false,
       true,
       true,
       false,
       false,
       false,
       "&Current view",
       IDC_SPELL_CURRENT},
      {"design, a selection",
       {1, kSpellViewTexts | kSpellHasSelection},
       true,
       true,
       true,
       false,
       false,
       false,
       "&Current view",
       IDC_SPELL_SELECTION},
      {"neither, scope 9", {9, 0}, true, true, true, false, true, true, "&Current record", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The dialog writes to its request, so it gets a copy and the table stays constant.
    SpellCheckRequest request = c.request;
    // Shows that the hook ran; otherwise the checks inside it could be skipped without a failure.
    bool looked = false;
    EXPECT_EQ(Run(&request,
                  [&](HWND dialog) {
                    looked = true;
                    EXPECT_EQ(Enabled(dialog, IDC_SPELL_SELECTION), c.selection);
                    // True for the design case even without a selection: for view texts the set-up
                    // hides this radio but does not disable it.
                    EXPECT_EQ(Enabled(dialog, IDC_SPELL_SELECTION_ACROSS), c.across);
                    // Enabled and checked are separate: with scope 1 the memo box is disabled, yet
                    // its check still shows the flag.
                    EXPECT_EQ(Enabled(dialog, IDC_SPELL_MEMO_ONLY), c.memoEnabled);
                    EXPECT_EQ(Checked(dialog, IDC_SPELL_MEMO_ONLY), c.memoChecked);
                    EXPECT_EQ(Visible(dialog, IDC_SPELL_FOUND_SET), c.foundSetShown);
                    // Shares the found set's column, since the set-up hides the two radios
                    // together.
                    EXPECT_EQ(Visible(dialog, IDC_SPELL_SELECTION_ACROSS), c.foundSetShown);
                    EXPECT_EQ(Visible(dialog, IDC_SPELL_MEMO_ONLY), c.memoShown);
                    EXPECT_EQ(Text(dialog, IDC_SPELL_CURRENT), c.current);
                    // No more than one radio may be checked. For scope 9 checkedScope is 0, which
                    // matches no id, so all four must be clear.
                    for (int id : {IDC_SPELL_SELECTION, IDC_SPELL_CURRENT, IDC_SPELL_FOUND_SET,
                                   IDC_SPELL_SELECTION_ACROSS})
                      EXPECT_EQ(Checked(dialog, id), id == c.checkedScope) << id;
                  }),
              0);
    EXPECT_TRUE(looked);
  }
}

// Starts at scope 2 with flags 0x9010 and ends at scope 4 with 0x9000. The request is read inside
// the hook to prove that a click changes it at once, before OK.
TEST_F(SpellCheckDialogs, ScopeClicksChangeTheRequestAndKeepTheMemoCheck) {
  SpellCheckRequest request{2, kSpellData | kSpellMemoOnly | kSpellHasSelection};
  EXPECT_EQ(Run(
                &request,
                [&](HWND dialog) {
                  // A selection disables the memo box but must leave both its check and its flag
                  // bit alone.
                  Click(dialog, IDC_SPELL_SELECTION);
                  EXPECT_EQ(request.scope, kSpellScopeSelection);
                  EXPECT_FALSE(Enabled(dialog, IDC_SPELL_MEMO_ONLY));
                  EXPECT_TRUE(Checked(dialog, IDC_SPELL_MEMO_ONLY));
                  EXPECT_TRUE(request.flags & kSpellMemoOnly);
                  Click(dialog, IDC_SPELL_SELECTION_ACROSS);
                  EXPECT_EQ(request.scope, kSpellScopeSelectionAcross);
                  EXPECT_TRUE(Enabled(dialog, IDC_SPELL_MEMO_ONLY));
                  // The bit was still set, so this one click clears it.
                  Click(dialog, IDC_SPELL_MEMO_ONLY);
                  EXPECT_FALSE(request.flags & kSpellMemoOnly);
                  // A double click is not a click: nothing changes.
                  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_SPELL_FOUND_SET, BN_DOUBLECLICKED),
                              reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_SPELL_FOUND_SET)));
                  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_SPELL_MEMO_ONLY, BN_DOUBLECLICKED),
                              reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_SPELL_MEMO_ONLY)));
                },
                IDOK),
            1);
  EXPECT_EQ(request.scope, kSpellScopeSelectionAcross);
  EXPECT_EQ(request.flags, kSpellData | kSpellHasSelection);
}

// Reads the key with an outside tool, so the program's settings writer is not judged by its own
// reader. A missing file or key makes crudini fail, and the answer is then "absent".
std::string CrudiniSpellerOptions() {
  return velqtest::ShellLine("crudini --get '" + GetSettingsDirectory() + "/" + kProgramIniFile +
                             "' Velquist iSpellerOptions 2>/dev/null || echo absent");
}

// Toggling bits 2 and 3 of 0x4001 gives 0x400D, stored as 13, and two clicks on one box cancel
// out. From 0x8011 only 1 is stored, because bit 0x0010 is not an option. After Cancel the whole
// word 0x8013 comes back and nothing is written.
TEST_F(SpellCheckDialogs, SpellerOptionsKeepTheBitsAfterOkAndRestoreTheWordAfterCancel) {
  VELQ_REQUIRE_TOOL(velqtest::ShellLine("command -v crudini") != "", "crudini");
  struct Case {
    const char* name;
    WORD start;
    std::vector<int> clicks;
    int end;
    WORD flags;          // the request's word afterwards
    const char* stored;  // "iSpellerOptions" afterwards, nullptr: not written
  } cases[] = {
      {"numbers twice, OK",
       0x8011,
       {IDC_SPELLER_WORDS_WITH_NUMBERS, IDC_SPELLER_WORDS_WITH_NUMBERS},
       IDOK,
       0x8011,
       "1"},
      {"caps and user words, OK",
       0x4001,
       {IDC_SPELLER_INITIAL_CAPS, IDC_SPELLER_USER_ALTERNATIVES},
       IDOK,
       0x400D,
       "13"},
      {"toggled, Cancel",
       0x8013,
       {IDC_SPELLER_REPEATED_WORDS, IDC_SPELLER_INITIAL_CAPS},
       IDCANCEL,
       0x8013,
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes what the previous case stored, so "absent" after Cancel means that this run wrote
    // nothing.
    std::filesystem::remove(GetSettingsDirectory() + "/" + kProgramIniFile);
    SpellCheckRequest request{2, c.start};
    bool started = false;
    g_onIdle = [&](HWND dialog) {
      // Compares the four boxes with the starting bits before the clicks below change them; the
      // result is checked once the dialog has ended.
      started = Checked(dialog, IDC_SPELLER_REPEATED_WORDS) == ((c.start & 1) != 0) &&
                Checked(dialog, IDC_SPELLER_WORDS_WITH_NUMBERS) == ((c.start & 2) != 0) &&
                Checked(dialog, IDC_SPELLER_INITIAL_CAPS) == ((c.start & 4) != 0) &&
                Checked(dialog, IDC_SPELLER_USER_ALTERNATIVES) == ((c.start & 8) != 0);
      for (int id : c.clicks) Click(dialog, id);
      Click(dialog, c.end);
    };
    // Called directly, not through Run, because saving and restoring are done by this runner and
    // not by the dialog procedure.
    EXPECT_EQ(RunSpellerOptionsDialog(&request), c.end == IDOK ? 1 : 0);
    EXPECT_TRUE(started);
    EXPECT_EQ(request.flags, c.flags);
    const std::string stored = CrudiniSpellerOptions();
    if (c.stored != nullptr) {
      EXPECT_EQ(stored, c.stored);
    } else {
      EXPECT_EQ(stored, "absent");
    }
  }
}

// Both cases start from 0x8002. Escape must bring that word back after the toggle, while Enter
// must leave 0x8003, even though Spell Check itself ends with OK both times.
TEST_F(SpellCheckDialogs, OptionsOpenedFromSpellCheckChangeTheRequestOnlyAfterOk) {
  struct Case {
    UINT key;
    WORD flags;
  } cases[] = {{VK_ESCAPE, kSpellData | kSpellWordsWithNumbers},
               {VK_RETURN, kSpellData | kSpellWordsWithNumbers | kSpellRepeatedWords}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    SpellCheckRequest request{2, kSpellData | kSpellWordsWithNumbers};
    EXPECT_EQ(Run(
                  &request,
                  [&](HWND dialog) {
                    // Space toggles the first option, which has the focus; then OK or Cancel.
                    dialogtest::Key(VK_SPACE);
                    dialogtest::Key(c.key);
                    // This click returns after Speller Options has ended, so the keys meant for
                    // that dialog had to be given beforehand.
                    Click(dialog, IDC_SPELL_OPTIONS);
                    // The speller's own dialogs are not there yet: the dialog stays as it was.
                    Click(dialog, IDC_SPELL_LANGUAGE_OPTIONS);
                    Click(dialog, IDC_SPELL_EDIT_DICTIONARY);
                    // Both runners answer 0, which must not end Spell Check.
                    EXPECT_TRUE(IsWindowVisible(dialog));
                  },
                  IDOK),
              1);
    EXPECT_EQ(request.flags, c.flags);
  }
}

// SpellChecker is a plain function pointer and cannot carry captures, so the recording checker
// leaves what it saw in a global.
SpellCheckRequest g_checked{};
int RecordCheck(const SpellCheckRequest* request) {
  // Copies the request, since the original is a local of RunSpellCheck and is gone when the test
  // looks.
  g_checked = *request;
  return 0;
}

// The stored 0x35 is masked to 0x05. Data adds 0x8010, giving 0x8015, and a selection adds 0x1000,
// giving 0x9015; view texts with a selection give 0x4000 + 0x1000 + 0x05 = 0x5005.
TEST_F(SpellCheckDialogs, RunSpellCheckMakesTheRequestAndChecksOnlyAfterOk) {
  WriteIniInt(IDS_KEY_SPELLER_OPTIONS, 0x35);  // only the low four bits are options
  struct Case {
    WORD what;
    BOOL selection;
    int end;
    int result;
    SpellCheckRequest checked;
  } cases[] = {
      {kSpellCheckData, FALSE, IDOK, 0, {2, 0x8015}},
      {kSpellCheckData, TRUE, IDOK, 0, {1, 0x9015}},
      {kSpellCheckViewTexts, TRUE, IDOK, 0, {1, 0x5005}},
      {kSpellCheckData, FALSE, IDCANCEL, 0, {0, 0}},
  };
  SetSpellChecker(RecordCheck);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what * 10 + c.selection);
    // Cleared because Cancel and this checker both lead to the answer 0: a request that is still
    // all zero is what shows that no check was made.
    g_checked = {};
    g_onIdle = [&](HWND dialog) { Click(dialog, c.end); };
    EXPECT_EQ(RunSpellCheck(c.what, c.selection), c.result);
    EXPECT_EQ(g_checked.scope, c.checked.scope);
    EXPECT_EQ(g_checked.flags, c.checked.flags);
  }
  // Without a speller an accepted check says so.
  SetSpellChecker(nullptr);
  // The hook from the loop refers to a case that no longer exists, so a new one is set before the
  // dialog runs again.
  g_onIdle = [&](HWND dialog) { Click(dialog, IDOK); };
  EXPECT_EQ(RunSpellCheck(kSpellCheckData, FALSE), kNoSpeller);
}

}  // namespace
