// The browse commands of a view pane: the find operators typed into the edited field, a find typed
// and entered against SQLite's answer, Find More, Show All and a form's record, the sorts on the
// edited field against ORDER BY, the refusals of the preview and of a No, the function keys outside
// find mode, the date and time inserted, Select All's guard, paging in the preview, and New Record.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "datamgr/finds/conditionbuild.h"
#include "datamgr/records/fielddisplay.h"
#include "datamgr/records/findsort_ids.h"
#include "display.h"
#include "resource/finds/findbar.h"
#include "resource/macros/macrorun.h"
#include "user/testing.h"
#include "utils/intl.h"
#include "utils/resource_ids.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/views/browsecommands.h"
#include "winmgr/views/browsecommands_ids.h"
#include "winmgr/views/fieldedits.h"
#include "winmgr/views/fieldfiles.h"
#include "winmgr/views/linkcommands.h"
#include "winmgr/views/recordcommits.h"
#include "winmgr/views/recordselection.h"
#include "winmgr/views/relayout.h"
#include "winmgr/views/tests/browsing_testing.h"
#include "winmgr/views/viewstatus.h"

namespace {

using namespace browsingtest;

// Select All accepts an object of this kind on its kind alone: the test object built with it
// answers 0 for the command's state and the records are still selected.
constexpr LRESULT kFieldObjectKind = 13;
// The command id of a function key. The macro lookup is handed the key's own number instead, 5 for
// this id.
constexpr UINT kF5 = 5962;

// What the edited object of a test was sent: the texts inserted and the window messages.
struct EditedLog {
  std::vector<std::string> inserted;
  // The message numbers, which reach the object in the flags argument of kObjectWindowMessage.
  std::vector<UINT> windowMessages;
  std::vector<DWORD> macrosRun;
  // Answered to kObjectAttachedMacros. It is read at the moment of the call, so a test may set it
  // after the object is made and shown.
  LRESULT attachedMacros = 0;
};

// The tests run a command through Command and then read the view's state, the table on disk, the
// messages shown or log_. The log fills only through objects made by EditObject, whose answers
// write to it.
class BrowseCommands : public BrowsingWindow {
 protected:
  // Makes a new object of the record line, showing field, the view's edited object.
  TestObject* EditObject(HANDLE view, DWORD field, LRESULT kind = kTestObjectKind,
                         LRESULT selectAllState = 0) {
    TestObject* o = AddObject(view, kPlacementRepeatedBody, LongRect{2 * kInch, 0, 3 * kInch, kInch / 2});
    o->kind = kind;
    // The field and the Select All state are copied into the answer, so several objects of one
    // view can differ, while the log is reached through the fixture and shared by them all.
    // Messages without a case get 0.
    o->answer = [this, field, selectAllState](ViewObjectEntry*, WORD message, DWORD flags,
                                              LPARAM parameter) -> LRESULT {
      switch (message) {
        case kObjectAttachedField:
          return static_cast<LRESULT>(field);
        case kObjectInsertText:
          // The text is copied into the log, because the pointer in the parameter belongs to the
          // caller.
          log_.inserted.emplace_back(reinterpret_cast<LPCSTR>(parameter));
          return 1;
        case kObjectWindowMessage:
          log_.windowMessages.push_back(flags);
          return 0;
        case kObjectCommandState:
          return flags == IDM_SELECT_ALL ? selectAllState : 0;
        case kObjectAttachedMacros:
          return log_.attachedMacros;
        case kObjectRunMacro:
          log_.macrosRun.push_back(flags);
          return 1;
        default:
          return 0;
      }
    };
    return o;
  }
  // The object the view's current page holds last becomes the edited one.
  void StartEditingLast(DWORD field) {
    SetCurrentView(child_);
    // Objects are numbered from 1 and 0 means that nothing is edited, so the page's count is the
    // number of its last object. Call this after Show, and again after a command that moves the
    // edit.
    State()->currentObject = View()->pages[0].count;
    State()->editedField = field;
  }
  // A find request's text for the request the current record stands for.
  void TypeRequest(DWORD field, const char* text) {
    SetCurrentView(child_);
    ASSERT_TRUE(IsFindMode(State()));
    // The request is addressed by a zeroed composite record with the number 1, little-endian, in
    // bytes 1 to 4; byte 0 stays 0. The text therefore goes to request 1. A failed ASSERT here
    // leaves only this helper, and the calling test runs on.
    std::vector<BYTE> request(GetCompositeRecordSize(0), 0);
    WriteLE32(request.data() + 1, 1);
    ASSERT_EQ(StoreFindRequestText(request.data(), field, text), 1);
  }
  LONG RecordCount() {
    SetCurrentView(child_);
    LONG count = 0;
    // A function that returns a value cannot use ASSERT, so a failed count is reported by EXPECT
    // and the caller gets whatever count holds, 0 if nothing was written.
    EXPECT_TRUE(GetViewRecordCount(&count, TRUE));
    return count;
  }

  EditedLog log_;
};

struct OperatorCase {
  UINT id;
  // The text expected for the id, except for kListSeparatorOperator, where the test puts the
  // separator of the international settings in its place.
  const char* text;
};

class FindOperators : public BrowseCommands, public ::testing::WithParamInterface<OperatorCase> {};

TEST_P(FindOperators, TypeTheirTextIntoTheEditedField) {
  ASSERT_TRUE(OpenPeople(3));
  HANDLE view = AddView(kViewForm, 11 * kInch, kThreeInches);
  EditObject(view, kNameField);
  Show(view);
  StartEditingLast(kNameField);
  Command(GetParam().id);
  std::string expected = GetParam().text;
  // The list separator is a setting of the machine, so the expected text is taken from the same
  // settings. A comma is expected when there are no settings or the separator in them is zero.
  if (GetParam().id == kListSeparatorOperator) {
    const IntlSettings* intl = GetIntlSettings();
    expected = std::string(1, intl && intl->listSeparator ? intl->listSeparator : ',');
  }
  EXPECT_EQ(log_.inserted, std::vector<std::string>{expected});
  // The text is also asked for directly, so what was typed and what the function returns must
  // agree. Eight bytes hold the longest operator, the three dots, with its terminating null.
  char text[8] = {};
  EXPECT_EQ(GetFindOperatorText(GetParam().id, text, sizeof text), 1);
  EXPECT_EQ(std::string(text), expected);
}

// The ids run without a gap from 3800 to 3814, which makes 3815 the first id past the operators,
// the one the next test asks for.
INSTANTIATE_TEST_SUITE_P(
    Commands, FindOperators,
    ::testing::Values(OperatorCase{3800, "*"}, OperatorCase{3801, "?"}, OperatorCase{3802, "="},
                      OperatorCase{3803, "<"}, OperatorCase{3804, "<="}, OperatorCase{3805, ">="},
                      OperatorCase{3806, ">"}, OperatorCase{3807, "..."}, OperatorCase{3808, "~"},
                      OperatorCase{3809, "!"}, OperatorCase{3810, "if"}, OperatorCase{3811, "@"},
                      OperatorCase{3812, ","}, OperatorCase{3813, "&"}, OperatorCase{3814, "<>"}));

TEST_F(BrowseCommands, AnIdOutsideTheOperatorsHasNoTextAndNothingIsTypedWithoutAnEdit) {
  // The buffer starts as "x" so that the empty string found afterwards shows that the refused call
  // cleared it.
  char text[8] = "x";
  EXPECT_EQ(GetFindOperatorText(3815, text, sizeof text), 0);
  EXPECT_STREQ(text, "");
  ASSERT_TRUE(OpenPeople(3));
  ShowForm();
  Command(3800);
  EXPECT_TRUE(log_.inserted.empty());
}

TEST_F(BrowseCommands, AFindConditionTypedAndEnteredShowsTheRecordsSqliteFinds) {
  ASSERT_TRUE(OpenPeople(30));
  ShowReport();
  Command(IDM_FIND);
  ASSERT_TRUE(IsFindMode(State()));
  TypeRequest(kAmountField, ">100");
  // Messages from opening the table and entering find mode are dropped here, so the check after
  // Enter covers the find alone.
  ResetShownMessages();
  Command(kEnterCommand);
  EXPECT_TRUE(GetShownMessageIds().empty());
  EXPECT_FALSE(IsFindMode(State()));
  const std::vector<DWORD> expected = SqliteIds("where AMOUNT > 100");
  // Without this check an empty answer from SQLite would let a view that shows no records pass.
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(ShownIds(), expected);
}

TEST_F(BrowseCommands, FindInFindModeAddsARequestAndFindAgainWithoutAFindStartsAnEmptyOne) {
  ASSERT_TRUE(OpenPeople(5));
  ShowReport();
  Command(IDM_FIND_AGAIN);
  ASSERT_TRUE(IsFindMode(State()));
  // The find number counts from 1 and 0 means no find, hence the check against 0 before n - 1 is
  // used as an index.
  const WORD n = State()->findNumber;
  ASSERT_NE(n, 0);
  EXPECT_EQ(Document()->finds[n - 1].requestCount, 1);
  TypeRequest(kNameField, "Person 1");
  Command(IDM_FIND);
  EXPECT_TRUE(IsFindMode(State()));
  // The number is read again after the second Find, so the test does not depend on the find
  // keeping the number it had.
  ASSERT_NE(State()->findNumber, 0);
  EXPECT_EQ(Document()->finds[State()->findNumber - 1].requestCount, 2);
}

TEST_F(BrowseCommands, ShowAllKeepsTheRecordOfAFormWithItsNumberUnknown) {
  ASSERT_TRUE(OpenPeople(20));
  ShowForm();
  Command(IDM_FIND);
  TypeRequest(kAmountField, ">100");
  Command(kEnterCommand);
  // This proves that the find really left records out; otherwise Show All would have nothing to
  // bring back and the count of 20 would say nothing.
  ASSERT_LT(RecordCount(), 20);
  // Moving off the first found record makes the kept id differ from the one a plain return to the
  // start of the found records would show.
  Command(IDM_NEXT_RECORD);
  const DWORD kept = CurrentId();
  Command(IDM_SHOW_ALL);
  EXPECT_EQ(RecordCount(), 20);
  EXPECT_EQ(CurrentId(), kept);
  // All bits set marks the number as unknown: the record is the same, but its place among all 20
  // records is not worked out.
  EXPECT_EQ(State()->shownRecordNumber, 0xFFFFFFFFu);
}

TEST_F(BrowseCommands, RefreshKeepsTheRecordOfAFormAndItsNumber) {
  ASSERT_TRUE(OpenPeople(12));
  ShowForm();
  // Ids follow the record order from 1, so four steps from the first record reach id 5 at position
  // 5, and the id and the number can be checked against the same value.
  for (int i = 0; i < 4; ++i) Command(IDM_NEXT_RECORD);
  ASSERT_EQ(CurrentId(), 5u);
  ASSERT_EQ(State()->shownRecordNumber, 5u);
  Command(IDM_REFRESH);
  EXPECT_EQ(CurrentId(), 5u);
  EXPECT_EQ(State()->shownRecordNumber, 5u);
}

TEST_F(BrowseCommands, RefreshShowsWhatAnotherProgramWroteToTheTable) {
  ASSERT_TRUE(OpenPeople(12));
  HANDLE view = AddView(kViewForm, 11 * kInch, kThreeInches);
  std::string painted;
  TestObject* box = AddObject(view, kPlacementRepeatedBody, LongRect{0, 0, 2 * kInch, kInch / 2});
  // This object keeps the text it would paint, so the test sees what reaches the screen and not
  // just what the table holds. The parameter is read as a WalkContext only after the message is
  // known to be kObjectPaint.
  box->answer = [&painted](ViewObjectEntry*, WORD message, DWORD, LPARAM parameter) -> LRESULT {
    if (message == kObjectAttachedField) return static_cast<LRESULT>(kNameField);
    const auto* context = reinterpret_cast<const WalkContext*>(parameter);
    if (message != kObjectPaint || !context || !context->record) return 0;
    char text[32] = {};
    // The value is read as a field object reads it: the row held meanwhile.
    AdjustRowUseCount(context->record, kPeople, 1);
    GetRecordFieldDisplayText(text, sizeof text - 1, kNameField, 0, context->record);
    AdjustRowUseCount(context->record, kPeople, -1);
    painted = text;
    return 1;
  };
  Show(view);
  for (int i = 0; i < 4; ++i) Command(IDM_NEXT_RECORD);
  ASSERT_EQ(CurrentId(), 5u);
  // Invalidating and updating at once forces a fresh paint, so the returned text comes from the
  // present state of the record and not from an earlier paint.
  const auto shownName = [this, &painted] {
    RedrawWindow(Pane(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    UserPumpUntilIdle();
    return painted;
  };
  // rfind with position 0 can match only at the start, so this tests a prefix and lets anything
  // follow the name. The names run one behind the ids: record 5 is "Person 4".
  ASSERT_EQ(shownName().rfind("Person 4", 0), 0u) << shownName();
  // Another process changes record 5 and adds a thirteenth through python3-dbf.
  const std::string script =
      "/usr/bin/python3 -c \"import dbf,sys\n"
      "t=dbf.Table(sys.argv[1]); t.open(dbf.READ_WRITE)\n"
      "dbf.write(t[4], name='Changed')\n"
      "t.append((13, 'Added', 1.5, 9))\n"
      "t.close()\" " +
      (folder_ / "PEOPLE.DBF").string();
  // The script's t[4] counts from 0 and is record 5, the one on display. system returns only when
  // the script has ended, so the table is written and closed before the refresh.
  ASSERT_EQ(std::system(script.c_str()), 0);
  Command(IDM_REFRESH);
  EXPECT_EQ(shownName().rfind("Changed", 0), 0u) << shownName();
  EXPECT_EQ(CurrentId(), 5u);
  EXPECT_EQ(State()->shownRecordNumber, 5u);
  EXPECT_EQ(RecordCount(), 13);
}

struct SortCase {
  UINT command;
  // The text handed to SQLite after "order by"; "desc" in it matches the descending command.
  const char* order;
};

class SortOnField : public BrowseCommands, public ::testing::WithParamInterface<SortCase> {};

TEST_P(SortOnField, OrdersTheRecordsAsOrderByDoes) {
  ASSERT_TRUE(OpenPeople(20));
  HANDLE view = AddView(kViewReport, kThreeInches, kInch);
  EditObject(view, kAmountField);
  Show(view);
  StartEditingLast(kAmountField);
  Command(GetParam().command);
  // The vectors are compared element by element, so the order counts and not just the set of ids.
  // Records with equal amounts must therefore also come in SQLite's order.
  EXPECT_EQ(ShownIds(), SqliteIds("", GetParam().order));
}

INSTANTIATE_TEST_SUITE_P(Commands, SortOnField,
                         ::testing::Values(SortCase{IDM_SORT_ASCENDING, "AMOUNT"},
                                           SortCase{IDM_SORT_DESCENDING, "AMOUNT desc"}));

TEST_F(BrowseCommands, ASortWithoutAnEditedFieldChangesNothing) {
  ASSERT_TRUE(OpenPeople(10));
  ShowReport();
  Command(IDM_SORT_DESCENDING);
  // With no condition and no order given, the expected ids are those of the whole table, as before
  // the command.
  EXPECT_EQ(ShownIds(), SqliteIds(""));
}

TEST_F(BrowseCommands, ImportAndExportAreRefusedInThePreview) {
  ASSERT_TRUE(OpenPeople(10));
  ShowReport();
  ASSERT_EQ(SetPagedLayout(child_, 0), 1);
  for (const auto& [command, message] :
       {std::pair{IDM_IMPORT, IDS_IMPORT_IN_PREVIEW}, std::pair{IDM_EXPORT, IDS_EXPORT_IN_PREVIEW}}) {
    // Clearing inside the loop leaves each command to account for its own single message.
    ResetShownMessages();
    Command(command);
    EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{static_cast<UINT>(message)});
  }
}

TEST_F(BrowseCommands, ExportWithoutTheExportBuiltSaysItFailed) {
  ASSERT_TRUE(OpenPeople(3));
  ShowReport();
  ResetShownMessages();
  Command(IDM_EXPORT);
  EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{IDS_EXPORT_FAILED});
}

TEST_F(BrowseCommands, TheLinksCommandsAnswerWhatIsTrueWithoutTheLinksSupport) {
  ASSERT_TRUE(OpenPeople(3));
  HANDLE view = AddView(kViewForm, 11 * kInch, kThreeInches);
  EditObject(view, kNameField);
  Show(view);
  StartEditingLast(kNameField);
  // The clipboard is shared by the tests, so it is emptied first; text left there by another test
  // would turn the beep into a paste.
  ASSERT_TRUE(OpenClipboard(child_));
  EmptyClipboard();
  CloseClipboard();
  // The beep counter runs on across tests, so only the difference from this value is compared.
  const int beeps = UserBeepCount();
  Command(IDM_PASTE_SPECIAL);
  EXPECT_EQ(UserBeepCount(), beeps + 1) << "nothing a field takes is on the clipboard";
  EXPECT_TRUE(log_.windowMessages.empty());
  ASSERT_TRUE(OpenClipboard(child_));
  EmptyClipboard();
  // Six bytes are the five letters of "plain" and the terminating null that CF_TEXT requires. The
  // clipboard also requires a movable block.
  HGLOBAL text = GlobalAlloc(GMEM_MOVEABLE, 6);
  std::memcpy(GlobalLock(text), "plain", 6);
  GlobalUnlock(text);
  // Once this succeeds the clipboard owns the block, which is why the test does not free it.
  SetClipboardData(CF_TEXT, text);
  CloseClipboard();
  Command(IDM_PASTE_SPECIAL);
  EXPECT_EQ(log_.windowMessages, std::vector<UINT>{WM_PASTE}) << "plain text goes in as a paste";
  ResetShownMessages();
  Command(IDM_LINKS);
  EXPECT_TRUE(GetShownMessageIds().empty()) << "no links to show";
  EXPECT_EQ(DoOleVerb(nullptr, 0, nullptr), kOleVerbNoObject);
  Command(kFirstOleVerb);
  EXPECT_EQ(State()->currentObject, View()->pages[0].count) << "a verb without an object leaves the edit";
}

// A global, because the handler that fills it is a lambda without captures and cannot reach the
// fixture.
std::vector<int> g_findResults;

TEST_F(BrowseCommands, EnterTellsAWaitingMacroAndQueuesTheDataChangeMacro) {
  g_findResults.clear();
  const MacroFindResultHandler previous =
      SetMacroFindResultHandler([](int option) { g_findResults.push_back(option); });
  ASSERT_TRUE(OpenPeople(4));
  HANDLE view = AddView(kViewForm, 11 * kInch, kThreeInches);
  EditObject(view, kNameField);
  Show(view);
  // Set before Enter, since the command asks the object for its attached macros while it commits.
  // The value 1 here leads to a run request with 2.
  log_.attachedMacros = 1;
  Type(kNameField, "Renamed");
  StartEditingLast(kNameField);
  Command(kEnterCommand);
  EXPECT_EQ(log_.macrosRun, std::vector<DWORD>{2}) << "the data-change macro, once committed";
  // Entering an ordinary edit reports nothing to the macro handler; only the Enter that carries
  // out a find does, below, even though no condition was typed.
  EXPECT_TRUE(g_findResults.empty());
  Command(IDM_FIND);
  ASSERT_TRUE(IsFindMode(State()));
  Command(kEnterCommand);
  EXPECT_EQ(g_findResults, std::vector<int>{kMacroFindComplete});
  SetMacroFindResultHandler(previous);
}

TEST_F(BrowseCommands, DeleteFoundSetAnsweredNoKeepsEveryRecord) {
  ASSERT_TRUE(OpenPeople(10));
  ShowReport();
  ResetShownMessages();
  // The answer has to be set before the command, because the question is put and answered while
  // the command runs.
  ShowMessageAnswer(kAnswerNo);
  Command(IDM_DELETE_FOUND_SET);
  EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{IDS_DELETE_FOUND_SET_QUESTION});
  EXPECT_EQ(DeletedOnFile(), "");
  EXPECT_EQ(RecordCount(), 10);
}

std::vector<WORD> g_keysLookedUp;

TEST_F(BrowseCommands, AFunctionKeyLooksUpItsMacroOnlyOutsideFindMode) {
  g_keysLookedUp.clear();
  const FunctionKeyMacroLookup previous = SetFunctionKeyMacroLookup([](DocumentData*, WORD key) {
    g_keysLookedUp.push_back(key);
    return -1;
  });
  ASSERT_TRUE(OpenPeople(5));
  ShowReport();
  Command(kF5);
  EXPECT_EQ(g_keysLookedUp, std::vector<WORD>{5});
  Command(IDM_FIND);
  ASSERT_TRUE(IsFindMode(State()));
  Command(kF5);
  // The list still holds the single 5 from before the find, so the key pressed in find mode was
  // not looked up at all.
  EXPECT_EQ(g_keysLookedUp, std::vector<WORD>{5});
  SetFunctionKeyMacroLookup(previous);
}

TEST_F(BrowseCommands, SelectAllNeedsAFieldObjectOrAnObjectThatSaysItCan) {
  ASSERT_TRUE(OpenPeople(6));
  HANDLE view = AddView(kViewReport, kThreeInches, kInch);
  // Object 1 has neither ground for Select All, object 2 answers 1 for the command's state, and
  // object 3 has the field kind but answers 0. The numbers set as currentObject below refer to
  // this order.
  EditObject(view, kNameField);
  EditObject(view, kNameField, kTestObjectKind, 1);
  EditObject(view, kNameField, kFieldObjectKind);
  Show(view);
  SetCurrentView(child_);
  ASSERT_EQ(State()->currentObject, 0);
  ASSERT_EQ(State()->recordSelection, nullptr);
  Command(IDM_SELECT_ALL);
  EXPECT_EQ(State()->recordSelection, nullptr) << "nothing is edited";
  SetCurrentView(child_);
  State()->currentObject = 1;
  Command(IDM_SELECT_ALL);
  EXPECT_EQ(State()->recordSelection, nullptr) << "the object does not answer for Select All";
  for (WORD edited : {WORD{2}, WORD{3}}) {
    SetCurrentView(child_);
    // The selection of the round before is cleared, or object 3 would pass on what object 2 had
    // selected.
    ClearRecordSelection(FALSE);
    State()->currentObject = edited;
    Command(IDM_SELECT_ALL);
    ASSERT_NE(State()->recordSelection, nullptr) << edited;
    EXPECT_EQ(CountSelectedRecords(), 6) << edited;
  }
}

TEST_F(BrowseCommands, NextRecordInThePreviewOfAReportScrollsAPage) {
  ASSERT_TRUE(OpenPeople(30));
  ShowReport();
  ASSERT_EQ(SetPagedLayout(child_, kPagedKeepFullScale), 1);
  SetCurrentView(child_);
  const RecordPoint before = State()->scrollPosition;
  const DWORD current = CurrentId();
  Command(IDM_NEXT_RECORD);
  const RecordPoint after = State()->scrollPosition;
  // A page of scrolling may end on a later page or lower down the same one, so either counts as
  // progress.
  EXPECT_TRUE(after.page > before.page || after.y > before.y);
  // In the preview the command moves the sheet and not the record; outside it the same command
  // changes the current record.
  EXPECT_EQ(CurrentId(), current);
  Command(IDM_FIRST_RECORD);
  EXPECT_EQ(State()->scrollPosition.page, 1);
  EXPECT_EQ(State()->scrollPosition.y, 0);
}

TEST_F(BrowseCommands, EnterWhileRecordsAreSelectedCommitsNothing) {
  ASSERT_TRUE(OpenPeople(10));
  ShowReport();
  Type(kNameField, "Pending");
  std::vector<BYTE> second(GetCompositeRecordSize(0));
  SetCurrentView(child_);
  // Pages count from 1 and rows from 0, so this is the second row of the first page.
  ASSERT_TRUE(GetPageRowRecord(1, 1, second.data()));
  ASSERT_EQ(AddRecordToSelection(second.data(), FALSE, View()->mainLayout), 1);
  Command(kEnterCommand);
  // A buffer that is still there means that the typed name is still pending. Once the selection is
  // cleared the same command commits it, so the selection alone held it back.
  EXPECT_NE(State()->editBuffer, nullptr);
  ClearRecordSelection(FALSE);
  Command(kEnterCommand);
  EXPECT_EQ(State()->editBuffer, nullptr);
}

TEST_F(BrowseCommands, NewRecordGoesLastAndAFormNumbersItCountPlusOne) {
  ASSERT_TRUE(OpenPeople(5));
  ShowForm();
  SetCurrentView(child_);
  Command(IDM_NEW_RECORD);
  // Five records are in the table, so the new one is shown as 5 + 1 = 6 while it is still only a
  // pending edit.
  EXPECT_EQ(State()->shownRecordNumber, 6u);
  EXPECT_NE(State()->editBuffer, nullptr) << "the new record's pending edit is open";
}

// A table with a date: ID, NAME and BORN, opened into the window as the people are.
class DatedCommands : public BrowseCommands {
 protected:
  bool OpenDated() {
    const fs::path path = folder_ / "DATED.DBF";
    const std::string script =
        "/usr/bin/python3 -c \"import dbf,sys,datetime\n"
        "t=dbf.Table(sys.argv[1], 'ID N(6,0); NAME C(20); BORN D', dbf_type='db3'); t.open(dbf.READ_WRITE)\n"
        "t.append((1, 'One', datetime.date(1990,1,2)))\n"
        "t.append((2, 'Two', datetime.date(1991,3,4)))\n"
        "t.close()\" " +
        path.string();
    if (std::system(script.c_str()) != 0) return false;
    if (OpenFileByName(kOpenFileMessage, 0, path.string().c_str()) != 1) return false;
    // The messages of the opening are handled before the active view window is read. Storing that
    // window in child_ makes the inherited helpers work on this table.
    UserPumpUntilIdle();
    child_ = ActiveViewWindow;
    return child_ != nullptr;
  }
  // A form whose edited object shows the field, its editor an edit control holding "abc".
  HWND EditInForm(DWORD field) {
    HANDLE view = AddView(kViewForm, 11 * kInch, kThreeInches);
    EditObject(view, field);
    Show(view);
    StartEditingLast(field);
    // The test makes the editor itself and hands it to the view's state, so each test also
    // destroys it. The caret is put behind "abc", at 3, to tell an insertion at the caret from a
    // replacement of the whole text.
    HWND editor =
        CreateWindow("EDIT", "abc", WS_CHILD | WS_VISIBLE, 0, 0, 200, 20, Pane(), nullptr, nullptr, nullptr);
    SendMessage(editor, EM_SETSEL, 3, 3);
    State()->editWindow = editor;
    return editor;
  }
  static std::pair<DWORD, DWORD> Selection(HWND editor) {
    DWORD start = 0;
    DWORD end = 0;
    // The positions are fetched through pointers because the message's return value has room for
    // only 16 bits of each.
    SendMessage(editor, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
  }
};

TEST_F(DatedCommands, TodaysDateReplacesADateFieldsTextAndMovesOn) {
  ASSERT_TRUE(OpenDated());
  HWND editor = EditInForm(MakeFieldId(1, 3));
  const WORD edited = State()->currentObject;
  Command(IDM_INSERT_DATE);
  ASSERT_EQ(log_.inserted.size(), 1u);
  const std::time_t clock = std::time(nullptr);
  std::tm now{};
  localtime_r(&clock, &now);
  // Only the year is looked for, so the order of day and month and the separator in the date
  // format do not matter.
  EXPECT_NE(log_.inserted[0].find(std::to_string(now.tm_year + 1900)), std::string::npos) << log_.inserted[0];
  // The test object merely logs the inserted text, so the editor still shows the selection the
  // command made first: 0 to 3, all of "abc".
  EXPECT_EQ(Selection(editor), (std::pair<DWORD, DWORD>{0, 3})) << "the whole text is replaced";
  EXPECT_NE(State()->currentObject, edited) << "the edit moved on";
  DestroyWindow(editor);
}

TEST_F(DatedCommands, TodaysDateGoesIntoATextFieldAtTheCaretAndTheEditStays) {
  ASSERT_TRUE(OpenDated());
  HWND editor = EditInForm(MakeFieldId(1, 2));
  const WORD edited = State()->currentObject;
  Command(IDM_INSERT_DATE);
  EXPECT_EQ(log_.inserted.size(), 1u);
  EXPECT_EQ(Selection(editor), (std::pair<DWORD, DWORD>{3, 3}));
  EXPECT_EQ(State()->currentObject, edited);
  // The time does not go into a date field.
  log_.inserted.clear();
  // Only the edited field is switched to the date; the object and its editor stay as they were, so
  // the refusal comes from the type of the field.
  State()->editedField = MakeFieldId(1, 3);
  Command(IDM_INSERT_TIME);
  EXPECT_TRUE(log_.inserted.empty());
  DestroyWindow(editor);
}

TEST_F(DatedCommands, PreviousValueFillsOnlyANewRecordAndNeverAMemo) {
  ASSERT_TRUE(OpenDated());
  HWND editor = EditInForm(MakeFieldId(1, 2));
  Command(IDM_INSERT_PREVIOUS_VALUE);
  EXPECT_TRUE(log_.inserted.empty()) << "no record was added yet";
  Command(IDM_NEW_RECORD);
  SetCurrentView(child_);
  ASSERT_NE(GetPendingNewSlice(1), nullptr);
  // The form's new record lives in the pending edit.
  BOOL changed = FALSE;
  // These values become the previous record once Enter has added it. "Three" is what the later
  // command must bring back for the name.
  ASSERT_EQ(StoreFieldText(GetPendingEditRecord(), MakeFieldId(1, 1), "3", &changed), 1);
  ASSERT_EQ(StoreFieldText(GetPendingEditRecord(), MakeFieldId(1, 2), "Three", &changed), 1);
  Command(kEnterCommand);
  ASSERT_EQ(State()->editBuffer, nullptr) << "the record was added";
  Command(IDM_NEW_RECORD);
  // The second New Record starts another edit, so the edited object and the editor are set again
  // before the command.
  StartEditingLast(MakeFieldId(1, 2));
  State()->editWindow = editor;
  SetWindowText(editor, "typed");
  const WORD edited = State()->currentObject;
  Command(IDM_INSERT_PREVIOUS_VALUE);
  ASSERT_EQ(log_.inserted.size(), 1u);
  EXPECT_EQ(log_.inserted[0].rfind("Three", 0), 0u) << log_.inserted[0];
  // "typed" has five characters, so 0 to 5 covers it all.
  EXPECT_EQ(Selection(editor), (std::pair<DWORD, DWORD>{0, 5})) << "the whole text is replaced";
  EXPECT_NE(State()->currentObject, edited) << "the edit moved on";
  DestroyWindow(editor);
}

std::string g_fieldFile;

TEST_F(DatedCommands, CopyToFileWritesTheEditorsTextAndPasteFromFileReadsAFileIn) {
  ASSERT_TRUE(OpenDated());
  // EditInForm is called for its view and edited field; its single-line editor is replaced by a
  // multiline one, because the text copied here has a line break.
  DestroyWindow(EditInForm(MakeFieldId(1, 2)));
  HWND editor = CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 0, 0, 200, 60, Pane(), nullptr,
                             nullptr, nullptr);
  State()->editWindow = editor;
  SetWindowText(editor, "first line\r\nsecond line");
  g_fieldFile = (folder_ / "FIELD.TXT").string();
  const FieldFileNameSource previous = SetFieldFileNameSource([](HWND, BOOL, std::string* name) {
    *name = g_fieldFile;
    return TRUE;
  });
  Command(IDM_COPY_TO_FILE);
  const std::string read = dbftest::RunCommand(
      "/usr/bin/python3 -c \"import sys; print(repr(open(sys.argv[1],'rb').read()))\" " + g_fieldFile);
  // The file is read as bytes and printed with repr, so the line break must be CR LF and a stray
  // null at the end would show. Only the newline that print adds is cut off.
  EXPECT_EQ(read.substr(0, read.find_last_not_of("\r\n") + 1), "b'first line\\r\\nsecond line'");
  ASSERT_EQ(
      std::system(("/usr/bin/python3 -c \"import sys; open(sys.argv[1],'wb').write(b'alpha\\r\\nbeta')\" " +
                   g_fieldFile)
                      .c_str()),
      0);
  // Positions 0 to 5 select "first". The file's text takes its place and the rest, starting with "
  // line", stays.
  SendMessage(editor, EM_SETSEL, 0, 5);
  Command(IDM_PASTE_FROM_FILE);
  char text[64] = {};
  GetWindowText(editor, text, sizeof text);
  EXPECT_STREQ(text, "alpha\r\nbeta line\r\nsecond line") << "the file's text replaced the selection";
  ResetShownMessages();
  // The folder "missing" is never made, so the file cannot be opened and the command answers with
  // the DOS error message.
  g_fieldFile = (folder_ / "missing" / "NONE.TXT").string();
  Command(IDM_PASTE_FROM_FILE);
  EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{IDS_ERR_DOS});
  SetFieldFileNameSource(previous);
  DestroyWindow(editor);
}

TEST_F(BrowseCommands, DeleteRecordOnAPendingNewRecordDiscardsItWithoutAQuestion) {
  ASSERT_TRUE(OpenPeople(3));
  ShowForm();
  Command(IDM_LAST_RECORD);
  // The first byte of a record's slice holds its state. Setting it makes the last record count as
  // new and not yet added, without running New Record.
  GetCurrentRecordSlice(State()->currentRecord, kPeople)[0] = kSlicePendingNew;
  Type(kIdField, "77");
  ResetShownMessages();
  Command(IDM_DELETE_RECORD);
  EXPECT_TRUE(GetShownMessageIds().empty());
  EXPECT_EQ(State()->editBuffer, nullptr);
  EXPECT_EQ(DeletedOnFile(), "");
  EXPECT_EQ(RecordCount(), 3);
}

// The screen position of a window's centre.
POINT CentreOnScreen(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Runs only with both environment variables set. VELQ_BROWSECOMMANDS_XVFB names the picture file
// written at the end; the clicks come from xdotool as real pointer input.
TEST_F(BrowseCommands, ShownOnARealDisplay) {
  const char* png = getenv("VELQ_BROWSECOMMANDS_XVFB");
  if (!png || !getenv("DISPLAY")) GTEST_SKIP() << "set VELQ_BROWSECOMMANDS_XVFB and run under Xvfb";
  DisplayBackend* backend = DisplayCreateSdlBackend("Velquist");
  ASSERT_NE(backend, nullptr);
  DisplaySetBackend(backend);
  ASSERT_TRUE(OpenPeople(60));
  ShowReport(4 * kInch);
  ShowWindow(child_, SW_SHOWMAXIMIZED);
  RedrawWindow(MainFrameWindow, nullptr, nullptr,
               RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  SettleOnDisplay([] { return false; });
  // Find: the find bar comes; the condition goes into the request; the bar's OK is clicked.
  Command(IDM_FIND);
  ASSERT_TRUE(IsFindMode(State()));
  HWND bar = GetFindBar(child_);
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(IsWindowVisible(bar));
  TypeRequest(kAmountField, ">100");
  SettleOnDisplay([] { return false; });
  HWND ok = GetDlgItem(bar, IDOK);
  ASSERT_NE(ok, nullptr);
  const POINT at = CentreOnScreen(ok);
  const std::string click = "xdotool mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) +
                            "; sleep 0.3; xdotool click 1";
  // The trailing & puts the click in the background. This thread has to go on handling messages
  // for the click to arrive, and system would otherwise block it until the click was done.
  ASSERT_EQ(std::system((click + " &").c_str()), 0);
  SettleOnDisplay([&] { return !IsFindMode(State()); });
  ASSERT_FALSE(IsFindMode(State()));
  const std::vector<DWORD> found = SqliteIds("where AMOUNT > 100");
  EXPECT_EQ(ShownIds(), found);
  // Scrolled to the middle of the found records, three of them framed with Shift held.
  SetCurrentView(child_);
  int low = 0;
  int high = 0;
  GetScrollRange(Pane(), SB_VERT, &low, &high);
  SendMessage(Pane(), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, high / 2), 0);
  SettleOnDisplay([] { return false; });
  SetCurrentView(child_);
  const WORD page = State()->scrollPosition.page;
  // Three instances that lie wholly in the pane, none of them the current one.
  RECT client{};
  GetClientRect(Pane(), &client);
  POINT topLeft{client.left, client.top};
  POINT bottomRight{client.right, client.bottom};
  ClientToScreen(Pane(), &topLeft);
  ClientToScreen(Pane(), &bottomRight);
  // Shift goes down once before the first click and up after the last, so each click adds a record
  // to the selection.
  std::string clicks = "sleep 0.3; xdotool keydown shift";
  int chosen = 0;
  for (WORD p = page; p < page + 3 && chosen < 3; ++p) {
    const std::vector<LaidOutRow> rows = RowsOf(p);
    for (WORD row = 0; row < rows.size() && chosen < 3; ++row) {
      const POINT top = RowPixel(p, row, 3 * kInch, 0);
      const POINT bottom = RowPixel(p, row, 3 * kInch, kInch);
      // A row must clear the pane's top and bottom edges by 4 pixels. The current record is passed
      // over so that the three framed records are separate from it.
      if (top.y < topLeft.y + 4 || bottom.y > bottomRight.y - 4 || rows[row].id == CurrentId()) continue;
      // The presses fall half an inch down the row and move right by an inch each time: 3, 4 and 5
      // inches for the three records.
      const POINT press = RowPixel(p, row, 3 * kInch + chosen * kInch, kInch / 2);
      clicks += "; xdotool mousemove " + std::to_string(press.x) + " " + std::to_string(press.y) +
                "; sleep 0.6; xdotool click 1";
      ++chosen;
    }
  }
  ASSERT_EQ(chosen, 3);
  clicks += "; xdotool keyup shift";
  // The parentheses make the whole chain one background job; without them the & would apply to the
  // last command alone and system would wait for the others.
  ASSERT_EQ(std::system(("(" + clicks + ") &").c_str()), 0);
  SettleOnDisplay([] { return CountSelectedRecords() == 3; });
  EXPECT_EQ(CountSelectedRecords(), 3);
  SettleOnDisplay([] { return false; });
  EXPECT_EQ(std::system((std::string("import -window root ") + png).c_str()), 0);
  DisplaySetBackend(nullptr);
}

}  // namespace
