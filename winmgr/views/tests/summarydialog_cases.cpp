// The Summary dialog over the PEOPLE table as a table of what is typed and chosen and what the band
// takes: a count that is no number or 0 refused (beeps, then the message), a grouped panel with and
// without a field, the alignment bits of a centred panel leading and trailing; the descriptions of
// summary panels in the "summarized on" lists; the highlighted band edited in place or moved.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "resource/views/viewhost.h"
#include "user/testing.h"
#include "utils/resource_ids.h"
#include "winmgr/views/panels.h"
#include "winmgr/views/summarydialog.h"
#include "winmgr/views/summarydialog_ids.h"
#include "winmgr/views/summarypanel.h"
#include "winmgr/views/tests/reportwindow_testing.h"

namespace {

using namespace reporttest;

// Fields are numbered from 1 in the order the table is written: ID, NAME, AMOUNT, GRP.
constexpr DWORD kGroupField = MakeFieldId(kPeople, 4);
constexpr DWORD kNameField = MakeFieldId(kPeople, 2);

using DialogStep = std::function<void(HWND)>;
// The script is kept in globals because a hook procedure is a plain function and can capture
// nothing. Scripted fills all three before each call.
std::vector<DialogStep> g_steps;
int g_okPresses = 1;
bool g_shown = false;

// Tells the dialog of a click without changing the button itself, which is why Press sets the
// check first.
void Click(HWND dialog, int id) {
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
              reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// The dialog is modal, so the test's own code stands still while it is up and the script has to
// run from inside, as the dialog is activated. The dialog is known by holding both the field list
// and the count box; other windows that become active pass through untouched.
LRESULT CALLBACK ScriptSummaryDialog(int code, WPARAM wParam, LPARAM lParam) {
  auto dialog = reinterpret_cast<HWND>(wParam);
  if (code == HCBT_ACTIVATE && !g_shown && GetDlgItem(dialog, IDC_SUMMARY_FIELDS) &&
      GetDlgItem(dialog, IDC_SUMMARY_COUNT)) {
    // Set before the steps run, since a step or a later activation can bring the hook here again
    // and the script must run once.
    g_shown = true;
    for (const DialogStep& step : g_steps) step(dialog);
    // The presses are posted, not sent, so they wait until the steps are done and the dialog's own
    // message loop runs. The Cancel posted after them comes last: an accepted OK has ended the
    // dialog by then with 1, and a refused one leaves it to Cancel to end it with 0.
    for (int i = 0; i < g_okPresses; ++i)
      PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                  reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
    // Ends a dialog that refused its OK.
    PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
  }
  // A nonzero answer to HCBT_ACTIVATE would stop the activation, so the answer is left to the next
  // hook.
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Setting the text of an edit control also sends the dialog EN_CHANGE, as typing does; that is how
// a count alone can choose "every n". The step keeps the pointer and not the text, so the text has
// to last until the dialog runs, as a literal does.
DialogStep Type(const char* text) {
  return [text](HWND dialog) { SetDlgItemText(dialog, IDC_SUMMARY_COUNT, text); };
}
DialogStep Press(int id) {
  return [id](HWND dialog) {
    // CheckDlgButton sends the dialog no notice, so the click message has to follow for the dialog
    // to act on the new state.
    CheckDlgButton(dialog, id, BST_CHECKED);
    Click(dialog, id);
  };
}
// Radios of one group are set as a click on one leaves them.
DialogStep Choose(int first, int last, int id) {
  // Clears the other buttons from first to last but sends no click, so the dialog learns of the
  // choice when it reads the buttons.
  return [first, last, id](HWND dialog) { CheckRadioButton(dialog, first, last, id); };
}
DialogStep ChooseField(DWORD field) {
  return [field](HWND dialog) {
    HWND list = GetDlgItem(dialog, IDC_SUMMARY_FIELDS);
    const int count = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
    int at = -1;
    // Looks the field up by its item data, so the step does not depend on the order of the list. A
    // field that is not there leaves at as -1, which clears the selection.
    for (int i = 0; i < count; ++i)
      if (static_cast<DWORD>(SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0)) == field) at = i;
    SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
    // LB_SETCURSEL does not notify the parent, so the selection change is reported by hand as a
    // user's click would do.
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_SUMMARY_FIELDS, LBN_SELCHANGE),
                reinterpret_cast<LPARAM>(list));
  };
}
DialogStep NoField() {
  return [](HWND dialog) {
    // An index of -1 takes the selection off a single-selection list box.
    SendDlgItemMessage(dialog, IDC_SUMMARY_FIELDS, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  };
}

class SummaryDialog : public ReportWindow {
 protected:
  void SetUp() override {
    ReportWindow::SetUp();
    ASSERT_TRUE(OpenPeople(12));
  }
  // The dialog works on the caller's band: after an accepted OK the band holds the new options,
  // and after a refusal it is as it was.
  INT_PTR Run(BandEntry* band, std::vector<DialogStep> steps, int okPresses = 1) {
    return Scripted(std::move(steps), okPresses,
                    [this, band] { return RunSummaryDialog(Document(), band, kPeople); });
  }
  // What the call answers while the Summary dialog it shows takes the steps and the OK presses.
  template <class Call>
  INT_PTR Scripted(std::vector<DialogStep> steps, int okPresses, Call call) {
    g_steps = std::move(steps);
    g_okPresses = okPresses;
    g_shown = false;
    ResetShownMessages();
    // The beep counter runs on through the whole process, so the dialog's own beeps are the
    // difference before and after.
    const int beeps = UserBeepCount();
    HHOOK hook = SetWindowsHookEx(WH_CBT, &ScriptSummaryDialog, nullptr, 0);
    const INT_PTR result = call();
    // Taken off as soon as the call returns, so the script cannot reach a dialog shown later.
    UnhookWindowsHookEx(hook);
    beeps_ = UserBeepCount() - beeps;
    return result;
  }
  int beeps_ = 0;
};

struct DialogCase {
  const char* name;
  WORD flags;
  // What the value means depends on the kind in flags: the count for every n records, the field id
  // for a grouped band and the table id for all records. A change of kind must therefore replace
  // both, as when kGroupField gives way to 7 in the second row.
  DWORD value;
  std::vector<DialogStep> steps;
  INT_PTR result;
  WORD wantFlags;
  DWORD wantValue;
  UINT message;  // shown, 0 none
};

TEST_F(SummaryDialog, TheChoicesBecomeTheBandsOptionsOrKeepTheDialogOpen) {
  // Rows that start from kBandNewSummary show that it opens as a centred trailing panel over all
  // records. A centred panel has neither the left nor the right bit but one that goes with its
  // place: kBandAbove when leading, kBandBelow together with kBandTrailing when trailing. So
  // leading chosen on a new summary must clear two bits and set one. A refused row expects 0 and
  // the band unchanged.
  const std::vector<DialogCase> cases = {
      {"every 5 records",
       kBandNewSummary,
       kPeople,
       {Type("5"), Press(IDC_SUMMARY_EVERY)},
       1,
       kBandEveryN | kBandTrailing | kBandBelow,
       5,
       0},
      {"typing a count chooses every n",
       kBandBreaksOnField | kBandLeft,
       kGroupField,
       {Type("7")},
       1,
       kBandEveryN | kBandLeft,
       7,
       0},
      {"a count of 0 is refused",
       kBandNewSummary,
       kPeople,
       {Type("0"), Press(IDC_SUMMARY_EVERY)},
       0,
       kBandNewSummary,
       kPeople,
       0},
      {"a count that is no number is refused",
       kBandNewSummary,
       kPeople,
       {Type("abc"), Press(IDC_SUMMARY_EVERY)},
       0,
       kBandNewSummary,
       kPeople,
       0},
      {"grouped by a field",
       kBandNewSummary,
       kPeople,
       {Choose(IDC_SUMMARY_EVERY, IDC_SUMMARY_ALL, IDC_SUMMARY_GROUPED), ChooseField(kGroupField)},
       1,
       kBandBreaksOnField | kBandTrailing | kBandBelow,
       kGroupField,
       0},
      {"grouped without a field is refused",
       kBandNewSummary,
       kPeople,
       {Choose(IDC_SUMMARY_EVERY, IDC_SUMMARY_ALL, IDC_SUMMARY_GROUPED), NoField()},
       0,
       kBandNewSummary,
       kPeople,
       IDS_SUMMARY_NEEDS_FIELD},
      {"a grouped band opens on its field",
       kBandBreaksOnField | kBandRight,
       kNameField,
       {},
       1,
       kBandBreaksOnField | kBandRight,
       kNameField,
       0},
      {"a centred trailing panel",
       kBandAllRecords | kBandLeft,
       kPeople,
       {Choose(IDC_SUMMARY_LEFT, IDC_SUMMARY_RIGHT, IDC_SUMMARY_CENTER),
        Choose(IDC_SUMMARY_LEADING, IDC_SUMMARY_TRAILING, IDC_SUMMARY_TRAILING)},
       1,
       kBandAllRecords | kBandTrailing | kBandBelow,
       kPeople,
       0},
      {"a centred trailing panel switched to leading",
       kBandNewSummary,
       kPeople,
       {Choose(IDC_SUMMARY_LEADING, IDC_SUMMARY_TRAILING, IDC_SUMMARY_LEADING)},
       1,
       kBandAllRecords | kBandAbove,
       kPeople,
       0},
      {"a page break after each",
       kBandEveryN | kBandLeft,
       3,
       {Press(IDC_SUMMARY_PAGE_BREAK)},
       1,
       kBandEveryN | kBandLeft | kBandPageBreakAfter,
       3,
       0},
      {"the page break taken off",
       kBandEveryN | kBandLeft | kBandPageBreakAfter,
       3,
       {[](HWND dialog) { CheckDlgButton(dialog, IDC_SUMMARY_PAGE_BREAK, BST_UNCHECKED); }},
       1,
       kBandEveryN | kBandLeft,
       3,
       0},
  };
  for (const DialogCase& c : cases) {
    BandEntry band{};
    // kBandMayGrow has no control in these steps; it is added to each row to catch a dialog that
    // writes the flags whole instead of replacing its own bits.
    band.summaryFlags = static_cast<WORD>(c.flags | kBandMayGrow);
    band.groupValue = c.value;
    EXPECT_EQ(Run(&band, c.steps), c.result) << c.name;
    // Guards the refused rows: a call that showed no dialog could also answer 0 and leave the band
    // alone.
    EXPECT_TRUE(g_shown) << c.name;
    EXPECT_EQ(band.summaryFlags, c.wantFlags | kBandMayGrow) << c.name << " keeps the bits it does not set";
    EXPECT_EQ(band.groupValue, c.wantValue) << c.name;
    const std::vector<UINT> shown = GetShownMessageIds();
    if (c.message)
      EXPECT_NE(std::find(shown.begin(), shown.end(), c.message), shown.end()) << c.name;
    else
      EXPECT_TRUE(shown.empty()) << c.name << ": " << (shown.empty() ? 0 : shown[0]);
  }
}

TEST_F(SummaryDialog, ABadCountBeepsTwiceThenSaysWhatItTakes) {
  BandEntry band{};
  band.summaryFlags = kBandNewSummary;
  band.groupValue = kPeople;
  // Two presses give two beeps and no message; the run below adds a third press, and that one
  // brings the message. The tries are counted in OK presses, not in changes to the text, which
  // stays "0" throughout.
  EXPECT_EQ(Run(&band, {Type("0"), Press(IDC_SUMMARY_EVERY)}, 2), 0);
  EXPECT_EQ(beeps_, 2);
  EXPECT_TRUE(GetShownMessageIds().empty());
  EXPECT_EQ(Run(&band, {Type("0"), Press(IDC_SUMMARY_EVERY)}, 3), 0);
  const std::vector<UINT> shown = GetShownMessageIds();
  ASSERT_EQ(shown.size(), 1U);
  EXPECT_EQ(shown[0], static_cast<UINT>(IDS_ERR_NUMBER_RANGE_U));
  EXPECT_STREQ(GetShownMessageText(0), "Enter a number from 1 to 65535.");
  EXPECT_EQ(band.summaryFlags, kBandNewSummary);
}

TEST_F(SummaryDialog, TheListsOpenOnThePanelsTableAndItsFields) {
  BandEntry band{};
  band.summaryFlags = kBandBreaksOnField | kBandLeft;
  band.groupValue = kGroupField;
  // The starting values differ from the expected 0 and 4, so the test fails if the step never
  // runs. The step reads the lists while the dialog is open, as its controls are gone once Run
  // returns.
  LRESULT table = -1;
  LRESULT fields = 0;
  Run(&band, {[&](HWND dialog) {
    table = SendDlgItemMessage(dialog, IDC_SUMMARY_TABLE, CB_GETCURSEL, 0, 0);
    fields = SendDlgItemMessage(dialog, IDC_SUMMARY_FIELDS, LB_GETCOUNT, 0, 0);
  }});
  EXPECT_EQ(table, 0) << "PEOPLE chosen";
  EXPECT_EQ(fields, 4) << "ID, NAME, AMOUNT and GRP";
}

struct DescriptionCase {
  WORD flags;
  DWORD value;
  const char* text;
};

TEST_F(SummaryDialog, EachPanelIsDescribedByItsOwnString) {
  HANDLE view = AddView(kViewReport, 3 * kInch, kInch);
  ASSERT_NE(view, nullptr);
  ViewRecord* v = LockViewRecord(view);
  // Each description begins with the view's name, so the view needs a known one.
  lstrcpyn(v->name, "Sales", kViewNameSize);
  // The side word appears for left and right panels only: the rows with kBandAbove and kBandBelow
  // read just "Leading" or "Trailing". Grouped panels end with the field's name, the other two
  // kinds with the table's.
  const std::vector<DescriptionCase> cases = {
      {kBandEveryN | kBandLeft, 5, "Sales: Left Leading summaries of every 5 records in: PEOPLE"},
      {kBandBreaksOnField | kBandAbove, kGroupField, "Sales: Leading summaries of records grouped by: GRP"},
      {kBandAllRecords | kBandRight, kPeople, "Sales: Right Leading summaries of all records in: PEOPLE"},
      {kBandEveryN | kBandTrailing | kBandLeft, 12,
       "Sales: Left Trailing summaries of every 12 records in: PEOPLE"},
      {kBandBreaksOnField | kBandTrailing | kBandBelow, kNameField,
       "Sales: Trailing summaries of records grouped by: NAME"},
      {kBandAllRecords | kBandTrailing | kBandRight, kPeople,
       "Sales: Right Trailing summaries of all records in: PEOPLE"},
  };
  std::vector<WORD> ids;
  for (const DescriptionCase& c : cases) {
    BandEntry band{};
    band.size = kInch / 4;
    band.summaryFlags = c.flags;
    band.groupValue = c.value;
    band.namedStyle = -1;
    // Made anew for each band, because InsertLayoutBand writes the id of the new band over
    // placement.kind; the next line collects that id for the lookups below.
    PanelPlacement placement{kPlacementRepeatedBody, v->mainLayout};
    ASSERT_EQ(InsertLayoutBand(&placement, &band), 1);
    ids.push_back(placement.kind);
  }
  UnlockViewRecord(view);
  const ViewHost& host = GetViewHost();
  ASSERT_NE(host.describeSummaryPanel, nullptr);
  ASSERT_NE(host.panelTable, nullptr);
  const DWORD panels = host.panelTable(view);
  EXPECT_NE(panels, 0U);
  for (size_t i = 0; i < cases.size(); ++i) {
    char text[256] = "";
    EXPECT_TRUE(host.describeSummaryPanel(Document(), view, panels, ids[i], text, sizeof text))
        << cases[i].text;
    EXPECT_STREQ(text, cases[i].text);
  }
  // Filled beforehand to show that a failed lookup empties the text instead of leaving the
  // caller's old one.
  char text[256] = "x";
  EXPECT_FALSE(host.describeSummaryPanel(Document(), view, panels, 999, text, sizeof text)) << "no such band";
  EXPECT_STREQ(text, "");
}

TEST(SummaryPanelStrings, TheEighteenCombinationsTakeStrings66To83) {
  const WORD kinds[] = {kBandEveryN, kBandBreaksOnField, kBandAllRecords};
  // The strings are numbered by place, then side, then kind, with the kind changing fastest: 2 x 3
  // x 3 = 18. The offset is 9 for trailing, plus 3 for each side, plus the kind; a right trailing
  // summary of all records is 9 + 6 + 2 = 17, so string 83.
  UINT expected = IDS_SUMMARY_PANEL_FIRST;
  for (const WORD place : {WORD{0}, kBandTrailing})
    for (const WORD side : {kBandLeft, static_cast<WORD>(place ? kBandBelow : kBandAbove), kBandRight})
      for (const WORD kind : kinds) EXPECT_EQ(SummaryPanelStringId(kind | side | place), expected++);
  EXPECT_EQ(expected, static_cast<UINT>(IDS_SUMMARY_PANEL_LAST + 1));
}

TEST_F(SummaryDialog, TheHighlightedBandIsEditedInPlaceOrMovedToItsNewSideKeepingItsId) {
  HANDLE view = AddView(kViewReport, 3 * kInch, kInch);
  ASSERT_NE(view, nullptr);
  Show(view);
  UserPumpUntilIdle();
  SetCurrentView(child_);
  ViewRecord* v = CurrentViewRecord();
  BandLayout* main = v->mainLayout;
  ASSERT_NE(main, nullptr);
  BandEntry band{};
  band.size = kInch / 4;
  band.summaryFlags = kBandEveryN | kBandAbove;
  band.groupValue = 5;
  band.namedStyle = -1;
  PanelPlacement placement{kPlacementRepeatedBody, main};
  ASSERT_EQ(InsertLayoutBand(&placement, &band), 1);
  const WORD id = placement.kind;
  // The band was added after the view was shown, so the panel table is built again before the band
  // is looked up in it.
  RebuildPanelTable(nullptr);
  // FindPanelIndex counts from 0 in the panel table while currentPanel counts from 1, with 0 for
  // no highlight: index 3 becomes 4 and is read back as panelTable[3]. The index is looked up
  // before each row because a moved band can take another place in the table.
  auto highlight = [&] {
    const WORD index = FindPanelIndex(PanelPlacement{id, main});
    ASSERT_NE(index, 0);
    v->currentPanel = static_cast<WORD>(index + 1);
  };
  struct Case {
    const char* name;
    std::vector<DialogStep> steps;
    WORD side;
    DWORD value;
  };
  // The rows build on each other: the second starts from the band the first one left, so it still
  // expects the count 7 though it types none.
  const Case cases[] = {
      {"a new count, in place", {Type("7")}, kBandAbove, 7},
      {"made trailing, moved below", {Press(IDC_SUMMARY_TRAILING)}, kBandBelow, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    highlight();
    SetCurrentView(child_);
    // EditSummaryPanel finds the highlighted band and shows the dialog itself, so it goes through
    // Scripted and not through Run, which needs a band of the caller's.
    EXPECT_EQ(Scripted(c.steps, 1, [] { return static_cast<INT_PTR>(EditSummaryPanel(FALSE, TRUE)); }), 1);
    SetCurrentView(child_);
    EXPECT_EQ(main->bandCount, 1) << "no second band";
    // Looked up again by id after each edit, as a move to the other side may put the entry
    // elsewhere in the layout.
    const BandEntry* edited = FindBandEntry(main, id);
    ASSERT_NE(edited, nullptr) << "the band keeps its id";
    // Compares the side bits alone; the kind and the trailing bit are masked out.
    EXPECT_EQ(edited->summaryFlags & kBandSideMask, c.side);
    EXPECT_EQ(edited->groupValue, c.value);
    ASSERT_NE(v->currentPanel, 0);
    // The highlight has to follow the band by its id, or the next edit would open on whichever
    // panel took the old place.
    EXPECT_EQ(v->panelTable[v->currentPanel - 1].kind, id) << "the band highlighted";
  }
}

}  // namespace
