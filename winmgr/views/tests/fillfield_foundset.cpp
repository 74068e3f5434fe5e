// Fill Field over a found set of the PEOPLE table: the dialog proposes the editor's text under its
// prompt, a value the field does not take keeps it open with the conversion's message, and the
// value reaches every record of the found set on file (read back by python3-dbfread) and no other.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "datamgr/finds/conditionbuild.h"
#include "resource/framework/progress.h"
#include "user/testing.h"
#include "utils/resource_ids.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/views/browsecommands.h"
#include "winmgr/views/fieldedits.h"
#include "winmgr/views/fillfield.h"
#include "winmgr/views/fillfield_ids.h"
#include "winmgr/views/recordcommits.h"
#include "winmgr/views/tests/browsing_testing.h"

namespace {

using namespace browsingtest;

constexpr DWORD kNotesField = MakeFieldId(kPeople, 5);

// What the dialog is given and what the test types into it.
struct DialogScript {
  // Entered over the proposed text on the dialog's first activation.
  std::string typed;
  bool cancelAfterOk = false;
  std::string prompt;
  std::string proposed;
  // Counts activations of the dialog, not dialogs opened: one that is activated again after a
  // message closes makes it 2.
  int shown = 0;
};
// Global because a hook procedure gets no pointer of the caller's own; the tests read back from it
// what the hook saw.
DialogScript g_script;

LRESULT CALLBACK AnswerFillDialog(int code, WPARAM wParam, LPARAM lParam) {
  auto dialog = reinterpret_cast<HWND>(wParam);
  // The two controls tell the fill dialog from other windows being activated. The count comes last
  // in the chain, so it rises for this dialog alone, and a second activation is counted without
  // typing again.
  if (code == HCBT_ACTIVATE && GetDlgItem(dialog, IDC_FILL_VALUE) && GetDlgItem(dialog, IDC_FILL_PROMPT) &&
      g_script.shown++ == 0) {
    char text[512] = "";
    GetDlgItemText(dialog, IDC_FILL_PROMPT, text, sizeof text);
    g_script.prompt = text;
    GetDlgItemText(dialog, IDC_FILL_VALUE, text, sizeof text);
    g_script.proposed = text;
    SetDlgItemText(dialog, IDC_FILL_VALUE, g_script.typed.c_str());
    // Posted, not sent: the hook runs while the dialog is still being activated, so the click
    // waits in the queue until the dialog's message loop takes it.
    PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
    // Queued behind OK, so it arrives after the value has been refused. Without it a dialog that
    // stays open would wait for input that never comes.
    if (g_script.cancelAfterOk)
      PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                  reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

class FillField : public BrowsingWindow {
 protected:
  void TearDown() override {
    // Removes a hook that a test left installed; after Fill the handle is already null and nothing
    // is done.
    if (hook_) UnhookWindowsHookEx(hook_);
    BrowsingWindow::TearDown();
  }
  // An ASSERT that fails in here returns from this helper alone and the calling test goes on, so
  // callers check the found IDs themselves.
  void FindAmountsOver100() {
    Command(IDM_FIND);
    ASSERT_TRUE(IsFindMode(State()));
    std::vector<BYTE> request(GetCompositeRecordSize(0), 0);
    WriteLE32(request.data() + 1, 1);
    ASSERT_EQ(StoreFindRequestText(request.data(), kAmountField, ">100"), 1);
    Command(kEnterCommand);
    ASSERT_FALSE(IsFindMode(State()));
  }
  // The script is replaced before the hook goes in, so the count starts at 0, and old messages are
  // dropped so that those read afterwards belong to this fill. The hook is in place for the one
  // command.
  void Fill(const char* typed, bool cancelAfterOk = false) {
    g_script = DialogScript{typed, cancelAfterOk, "", "", 0};
    hook_ = SetWindowsHookEx(WH_CBT, &AnswerFillDialog, nullptr, 0);
    ResetShownMessages();
    Command(IDM_FILL_FIELD);
    UnhookWindowsHookEx(hook_);
    hook_ = nullptr;
  }
  // A column of the table as python3-dbfread reads it, by ID.
  std::map<DWORD, std::string> OnFile(const char* column) {
    // One output line per record, "ID|value". Carriage returns are dropped and line feeds become
    // "/", so a memo "a", CR, LF, "b" of record 7 prints as "7|a/b" and can't break the line
    // parsing below. A null value prints as empty.
    const std::string out = dbftest::RunCommand(
        "/usr/bin/python3 -c \"import dbfread,sys\n"
        "for r in dbfread.DBF(sys.argv[1], load=True).records: print('%d|%s' % (r['ID'], "
        "('' if r[sys.argv[2]] is None else str(r[sys.argv[2]])).replace(chr(13), '').replace(chr(10), "
        "'/')))\" " +
        (folder_ / "PEOPLE.DBF").string() + " " + column);
    std::map<DWORD, std::string> values;
    std::size_t at = 0;
    while (at < out.size()) {
      const std::size_t end = out.find('\n', at);
      const std::string line = out.substr(at, end == std::string::npos ? std::string::npos : end - at);
      // Splits at the first bar, so a value may hold bars itself: "7|a|b" gives "a|b" for ID 7.
      // Lines without a bar are skipped, which leaves the map empty if nothing was read; the
      // tests' size checks catch that.
      const std::size_t bar = line.find('|');
      if (bar != std::string::npos)
        values[static_cast<DWORD>(std::stoul(line.substr(0, bar)))] = line.substr(bar + 1);
      if (end == std::string::npos) break;
      at = end + 1;
    }
    return values;
  }
  HHOOK hook_ = nullptr;
};

TEST_F(FillField, TheValueReachesEveryRecordOfTheFoundSetAndNoOther) {
  ASSERT_TRUE(OpenPeople(60));
  ShowEditing(kNameField, "Person 7");
  FindAmountsOver100();
  const std::vector<DWORD> found = SqliteIds("where AMOUNT > 100");
  ASSERT_FALSE(found.empty());
  // With some records found and some not, both outcomes in the loop below are really tested.
  ASSERT_LT(found.size(), 60U);
  // The find came after ShowEditing, so the state is pointed at NAME again by hand before the
  // command runs.
  State()->currentObject = View()->pages[0].count;
  State()->editedField = kNameField;
  Fill("Filled");
  EXPECT_EQ(g_script.shown, 1);
  EXPECT_EQ(g_script.proposed, "Person 7");
  EXPECT_NE(g_script.prompt.find("For each record in the found set, set field \""), std::string::npos)
      << g_script.prompt;
  EXPECT_NE(g_script.prompt.find("NAME"), std::string::npos) << g_script.prompt;
  EXPECT_TRUE(GetShownMessageIds().empty());
  const std::map<DWORD, std::string> names = OnFile("NAME");
  ASSERT_EQ(names.size(), 60U);
  for (const auto& [id, name] : names) {
    const bool inFound = std::find(found.begin(), found.end(), id) != found.end();
    // Names count from 0 and IDs from 1: the record with ID 8 keeps "Person 7" when it is not in
    // the found set.
    EXPECT_EQ(name, inFound ? "Filled" : "Person " + std::to_string(id - 1)) << id;
  }
  EXPECT_EQ(ShownIds(), found) << "the found set stays as it was";
}

TEST_F(FillField, AValueTheFieldDoesNotTakeKeepsTheDialogWithItsMessage) {
  ASSERT_TRUE(OpenPeople(10));
  ShowEditing(kAmountField, "12.5");
  const std::map<DWORD, std::string> before = OnFile("AMOUNT");
  Fill("abc", true);
  // The dialog is active again once the message is closed: it stayed open until Cancel.
  EXPECT_EQ(g_script.shown, 2);
  const std::vector<UINT> shown = GetShownMessageIds();
  ASSERT_EQ(shown.size(), 1U);
  EXPECT_EQ(shown[0], static_cast<UINT>(IDS_ERR_VALUE_NOT_NUMBER));
  EXPECT_EQ(OnFile("AMOUNT"), before) << "nothing filled";
}

TEST_F(FillField, CancelChangesNothing) {
  ASSERT_TRUE(OpenPeople(5));
  ShowEditing(kNameField, "Person 0");
  const std::map<DWORD, std::string> before = OnFile("NAME");
  g_script = DialogScript{"", false, "", "", 0};
  // Has its own hook because the one Fill installs always presses OK. This one types a value
  // first, so a fill despite Cancel would show on file as "Never". TearDown removes it.
  hook_ = SetWindowsHookEx(
      WH_CBT,
      [](int code, WPARAM wParam, LPARAM lParam) -> LRESULT {
        auto dialog = reinterpret_cast<HWND>(wParam);
        if (code == HCBT_ACTIVATE && GetDlgItem(dialog, IDC_FILL_VALUE) && g_script.shown++ == 0) {
          SetDlgItemText(dialog, IDC_FILL_VALUE, "Never");
          PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
      },
      nullptr, 0);
  Command(IDM_FILL_FIELD);
  EXPECT_EQ(g_script.shown, 1);
  EXPECT_EQ(OnFile("NAME"), before);
}

TEST_F(FillField, AnEmptyMemoFillClearsTheMemoOfEveryRecordFound) {
  ASSERT_TRUE(OpenPeople(12, true));
  ShowEditing(kNotesField, "");
  FindAmountsOver100();
  const std::vector<DWORD> found = SqliteIds("where AMOUNT > 100");
  ASSERT_FALSE(found.empty());
  State()->currentObject = View()->pages[0].count;
  State()->editedField = kNotesField;
  // An empty value is a fill like any other here: no message is expected and the found memos end
  // up empty.
  Fill("");
  EXPECT_TRUE(GetShownMessageIds().empty());
  const std::map<DWORD, std::string> notes = OnFile("NOTES");
  ASSERT_EQ(notes.size(), 12U);
  for (const auto& [id, memo] : notes) {
    const bool inFound = std::find(found.begin(), found.end(), id) != found.end();
    // Searching backwards from position 0 matches at the start of the text alone, so this is a
    // prefix test for the memo's original first line.
    if (inFound)
      EXPECT_EQ(memo, "") << id;
    else
      EXPECT_EQ(memo.rfind("line 1 of ", 0), 0U) << id << ": " << memo;
  }
}

}  // namespace

namespace {

// Saves as the view windows save, the fake clock moved past the progress window's delay at the third
// save and the window's Cancel pressed at the save after it showed.
class CancellingAtFourth : public ViewRecordServices {
 public:
  // Cancel is sent, not posted, so it has been handled before the record in hand is saved, and
  // that save still goes through. If the window is up at save 4, cancelledAt is 4 and writes must
  // end at 4 too.
  int WriteTableRecord(WORD tableId, WORD parentId, ErrorInfo* error) override {
    ++writes;
    if (writes == 3) UserAdvanceClock(3500);
    // The zero check presses Cancel once; a walk that ignored it would go on raising writes past
    // cancelledAt.
    if (cancelledAt == 0 && IsProgressWindowShown() && GetProgressWindow()) {
      cancelledAt = writes;
      SendMessage(GetProgressWindow(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }
    return ViewRecordServices::WriteTableRecord(tableId, parentId, error);
  }
  int writes = 0;
  int cancelledAt = 0;
};

TEST_F(FillField, CancelInTheProgressWindowStopsAfterTheRecordInHand) {
  ASSERT_TRUE(OpenPeople(30));
  ShowEditing(kNameField, "Person 0");
  CancellingAtFourth cancelling;
  RecordServices* previous = SetRecordServices(&cancelling);
  Fill("Filled");
  // Put back before the checks, since a failing ASSERT leaves the test at once and the services
  // object lives on this stack frame, gone by the time TearDown runs.
  SetRecordServices(previous);
  EXPECT_FALSE(GetProgressWindow()) << "the window is gone";
  ASSERT_GT(cancelling.cancelledAt, 3) << "the window showed once three seconds had passed";
  EXPECT_EQ(cancelling.writes, cancelling.cancelledAt) << "the walk stopped after the record in hand";
  const std::map<DWORD, std::string> names = OnFile("NAME");
  ASSERT_EQ(names.size(), 30U);
  int filled = 0;
  for (const auto& [id, name] : names) {
    // No find was made, so the walk is expected to take the records by ID from 1: cancelled at 4,
    // IDs 1 to 4 read "Filled" and ID 5 is still "Person 4".
    const bool expected = static_cast<int>(id) <= cancelling.cancelledAt;
    EXPECT_EQ(name, expected ? "Filled" : "Person " + std::to_string(id - 1)) << id;
    filled += name == "Filled";
  }
  EXPECT_EQ(filled, cancelling.cancelledAt);
}

}  // namespace
