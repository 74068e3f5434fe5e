// Record instances in browse mode: stepping a form, a report and a label view; clicks injected at the
// pixels of the instances, which commit the changed record before another becomes current; the commit
// gate with its refusals and the find it performs; the undo of an entered value; deleting; the keys
// that count only at 100 % outside the preview, and buttons tracked between press and release.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/objectmessages.h"
#include "datamgr/finds/conditionbuild.h"
#include "datamgr/finds/findrequests.h"
#include "datamgr/finds/storedfindlist.h"
#include "datamgr/records/committing.h"
#include "datamgr/records/editbuffer.h"
#include "datamgr/records/entering.h"
#include "datamgr/records/fielddisplay.h"
#include "datamgr/records/findsort_ids.h"
#include "datamgr/records/joinedslices.h"
#include "datamgr/records/recordcache.h"
#include "display.h"
#include "gdi.h"
#include "platform/components/iconbar/orxicn05.h"
#include "user/input.h"
#include "utils/message.h"
#include "utils/resource_ids.h"
#include "utils/settings.h"
#include "utils/submem.h"
#include "winmgr/menus/iconbars.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/panels.h"
#include "winmgr/views/recordcommits.h"
#include "winmgr/views/recordinstances.h"
#include "winmgr/views/tests/browsing_testing.h"
#include "winmgr/views/tests/reportwindow_testing.h"
#include "winmgr/views/viewpaint.h"
#include "winmgr/views/viewstatus.h"
#include "winmgr/views/viewunits.h"

namespace {

using namespace reporttest;

// The tests type into this field and NameOnFile reads it back as NAME, so a value can be followed
// from the edit buffer to the table file.
constexpr DWORD kNameField = MakeFieldId(kPeople, 2);
constexpr LONG kThreeInches = 3 * kInch;
// The table flag of a table opened read-only.
constexpr WORD kReadOnlyTable = 0x0001;
// "There was an error modifying this record in the database %s. (%d)"
constexpr UINT kModifyErrorMessage = 55558;
// The object's macros the tests give: the data-change (click) macro's number.
constexpr LRESULT kClickMacro = 3;
// AddRecordObject gives this kind to an object whose role names a verb; the double-click test
// depends on it.
constexpr LRESULT kOleObjectKind = 101;

// What the tests' objects answer: a field they show, a click macro, the verb of an OLE object.
struct ObjectRole {
  // Zero stands for no field and is answered as kNoFieldId, not as 0.
  DWORD fieldId = 0;
  bool readOnly = false;
  // Answered only when the macros message asks with parameter 2; any other parameter gets 0.
  bool clickMacro = false;
  // A verb also turns the object into the OLE kind. The pointer itself is handed out in the
  // message result, so the text has to outlive the object; the tests pass string literals.
  const char* oleVerb = nullptr;
  bool paints = false;  // draws its field's value of the record in a box
};

// The window fixture for these tests, with objects whose answers are set by an ObjectRole. The
// answering handlers look their role up in roles_ by index and hold the fixture's pointer, so they
// are usable only while the fixture lives.
class BrowseWindow : public browsingtest::BrowsingWindow {
 protected:
  // An object of the tests' kind in the view's record line that is hit where its bounds lie.
  TestObject* AddRecordObject(HANDLE view, const LongRect& bounds, const ObjectRole& role) {
    TestObject* o = AddObject(view, kPlacementRepeatedBody, bounds);
    if (role.oleVerb) o->kind = kOleObjectKind;
    roles_.push_back(role);
    // The handler keeps the index and not a reference, because a later push_back may move the
    // vector's elements. The second object added gets 1 and still finds its role after a third is
    // added.
    const size_t at = roles_.size() - 1;
    o->answer = [this, at](ViewObjectEntry* e, WORD message, DWORD flags, LPARAM parameter) -> LRESULT {
      const ObjectRole& r = roles_[at];
      switch (message) {
        case kObjectHitTest:
          return HitWithinBounds(e, flags, parameter);
        case kObjectAttachedField:
          return r.fieldId ? static_cast<LRESULT>(r.fieldId) : static_cast<LRESULT>(kNoFieldId);
        case kObjectReadOnly:
          return r.readOnly ? 1 : 0;
        case kObjectAttachedMacros:
          return r.clickMacro && parameter == 2 ? kClickMacro : 0;
        case kObjectLinkState:
          return reinterpret_cast<LRESULT>(r.oleVerb);
        case kObjectInvalidate:
          // The whole window is invalidated, not just the object's bounds, and only for an object
          // that draws; without a current view window nothing is done.
          if (r.paints && CurrentViewWindow) InvalidateRect(CurrentViewWindow, nullptr, TRUE);
          return 0;
        case kObjectPaint: {
          const auto* context = reinterpret_cast<const WalkContext*>(parameter);
          // Nothing is drawn for a role that does not paint, without a drawing DC, or when the
          // walk carries no record; the value could not be read without one.
          if (!r.paints || !DrawingDC || !context || !context->record) return 0;
          const RECT dc = ScaleViewRectToDc(GetObjectBounds(e));
          Rectangle(DrawingDC, dc.left, dc.top, dc.right, dc.bottom);
          // The pane's DC counts in twips: a 14-point face.
          HFONT font = CreateFont(-280, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
          // The previous font is kept so that it can be selected back before DeleteObject: a font
          // must not be deleted while it is selected into a DC.
          HGDIOBJ previousFont = SelectObject(DrawingDC, font);
          char text[64] = {};
          // The record's row is held while its value is read, as a field object holds it.
          const CursorRowInUse held(context->record, kPeople);
          // One byte less than the buffer is offered, so with 64 bytes at most 63 are on offer and
          // the zeroed last byte still ends the text. The returned length is what TextOut draws.
          const int n = GetRecordFieldDisplayText(text, sizeof text - 1, r.fieldId, 0, context->record);
          TextOut(DrawingDC, dc.left + 60, dc.top + 60, text, n);
          SelectObject(DrawingDC, previousFont);
          DeleteObject(font);
          return 1;
        }
        default:
          return 0;
      }
    };
    return o;
  }

  // The NAME of record id as python3-dbfread reads the file (deleted ones included).
  std::string NameOnFile(DWORD id) {
    // A separate program reads the table from disk, so the answer does not depend on the record
    // cache or edit buffer under test. The path and the id are passed as arguments, and the first
    // record with that ID is printed.
    const std::string out = dbftest::RunCommand(
        "/usr/bin/python3 -c \"import dbfread,sys\n"
        "t=dbfread.DBF(sys.argv[1], load=True)\n"
        "print([r['NAME'] for r in t.records if r['ID']==int(sys.argv[2])][0])\" " +
        (folder_ / "PEOPLE.DBF").string() + " " + std::to_string(id));
    // Cuts the line end that print adds. With empty output find_last_not_of gives npos, and npos +
    // 1 wraps to 0, so the result is an empty string.
    return out.substr(0, out.find_last_not_of("\r\n") + 1);
  }
  HANDLE ShowForm() {
    HANDLE view = AddView(kViewForm, 11 * kInch, kThreeInches);
    Show(view);
    return view;
  }
  // A report of three records a page.
  HANDLE ShowReport(const std::function<void(HANDLE)>& objects = nullptr) {
    HANDLE view = AddView(kViewReport, kThreeInches, kInch);
    // The objects are added before Show, so they are already in the view when it is first shown.
    if (objects) objects(view);
    Show(view);
    return view;
  }

  // Entries are only appended, so an index held by a handler keeps naming the same role.
  std::vector<ObjectRole> roles_;
};

// One run of step commands from the first record: the kind of view, the commands in the order
// sent, and where they must end.
struct StepCase {
  const char* name;
  WORD kind;
  std::vector<UINT> commands;
  DWORD expectedId;
  DWORD expectedNumber;  // 0: not checked
};

// Runs the same check over forms and reports, so that the edges of the record set and of a page
// are covered for both from one table of cases.
class Stepping : public BrowseWindow, public ::testing::WithParamInterface<StepCase> {};

TEST_P(Stepping, EndsOnTheRecordAndNumberExpected) {
  const StepCase& c = GetParam();
  ASSERT_TRUE(OpenPeople(20));
  if (c.kind == kViewForm) {
    ShowForm();
  } else {
    ShowReport();
  }
  SetCurrentView(child_);
  // SendMessage returns only after the command was handled, so each step starts from the record
  // the step before reached.
  for (UINT command : c.commands) {
    SendMessage(child_, WM_COMMAND, command, 0);
  }
  UserPumpUntilIdle();
  EXPECT_EQ(CurrentId(), c.expectedId);
  if (c.expectedNumber) {
    // The number shown is compared only where a case gives one; the cases that use Last Record or
    // a report give 0 and check the record alone.
    EXPECT_EQ(State()->shownRecordNumber, c.expectedNumber);
  }
}

// A report page holds three records, so three Next steps from record 1 end on 4, the first of page
// two, and one Previous from there must go back over the page to 3. The cases at either end expect
// the record to stay.
INSTANTIATE_TEST_SUITE_P(
    Commands, Stepping,
    ::testing::Values(StepCase{"FormNext", kViewForm, {IDM_NEXT_RECORD, IDM_NEXT_RECORD}, 3, 3},
                      StepCase{"FormPreviousAtFirst", kViewForm, {IDM_PREVIOUS_RECORD}, 1, 1},
                      StepCase{"FormNextOnLast", kViewForm, {IDM_LAST_RECORD, IDM_NEXT_RECORD}, 20, 0},
                      StepCase{"FormFirstAfterNext", kViewForm, {IDM_NEXT_RECORD, IDM_FIRST_RECORD}, 1, 1},
                      StepCase{"ReportNextCrossesThePage",
                               kViewReport,
                               {IDM_NEXT_RECORD, IDM_NEXT_RECORD, IDM_NEXT_RECORD},
                               4,
                               0},
                      StepCase{"ReportPreviousBackOverThePage",
                               kViewReport,
                               {IDM_NEXT_RECORD, IDM_NEXT_RECORD, IDM_NEXT_RECORD, IDM_PREVIOUS_RECORD},
                               3,
                               0},
                      StepCase{"ReportNextOnLast", kViewReport, {IDM_LAST_RECORD, IDM_NEXT_RECORD}, 20, 0}),
    [](const ::testing::TestParamInfo<StepCase>& param) { return std::string(param.param.name); });

TEST_F(BrowseWindow, NextOnTheLastRecordAnswersNothingAndKeepsIt) {
  ASSERT_TRUE(OpenPeople(5));
  ShowForm();
  SendMessage(child_, WM_COMMAND, IDM_LAST_RECORD, 0);
  SetCurrentView(child_);
  // The result tells a step that moved (1) from one that had nowhere to go (0); the record is
  // checked as well, since a refused step must not disturb it.
  EXPECT_EQ(GoToNextRecord(), 0);
  EXPECT_EQ(CurrentId(), 5u);
  EXPECT_EQ(GoToPreviousRecord(), 1);
  EXPECT_EQ(CurrentId(), 4u);
}

TEST_F(BrowseWindow, GoToANumberBeyondTheCountDoesNothingAndLabelsDoNotMove) {
  ASSERT_TRUE(OpenPeople(20));
  ShowForm();
  SetCurrentView(child_);
  // One past the count of 20 is refused with 0 and leaves record 1 current, while 7 is within the
  // range and moves both the record and the number shown.
  EXPECT_EQ(GoToRecordNumber(21), 0);
  EXPECT_EQ(CurrentId(), 1u);
  EXPECT_EQ(GoToRecordNumber(7), 1);
  EXPECT_EQ(CurrentId(), 7u);
  EXPECT_EQ(State()->shownRecordNumber, 7u);

  Show(AddView(kViewMailingLabels, kThreeInches, kInch));
  // On mailing labels the call answers 1 although the current record stays the first, so a result
  // of 1 does not prove that a move took place.
  EXPECT_EQ(GoToRecordNumber(9), 1);
  EXPECT_EQ(CurrentId(), 1u);
}

TEST_F(BrowseWindow, AClickOnAnotherInstanceCommitsTheChangedRecordAndMakesItCurrent) {
  ASSERT_TRUE(OpenPeople(20));
  ShowReport();
  Type(kNameField, "Changed One");
  // Pages count from 1 and rows from 0, so row 2 of page 1 is the third record. No object was
  // added to this report, so the click lands on the bare instance.
  Click(RowPixel(1, 2, 2000, 200));
  EXPECT_EQ(CurrentId(), 3u);
  // A null edit buffer shows that the change is no longer pending; the file is read next to show
  // that it was written and not dropped.
  EXPECT_EQ(State()->editBuffer, nullptr);
  EXPECT_EQ(NameOnFile(1), "Changed One");
}

TEST_F(BrowseWindow, AClickOnTheEdgeOfAnInstanceCountsAsInside) {
  ASSERT_TRUE(OpenPeople(20));
  ShowReport();
  SetCurrentView(child_);
  const std::vector<LaidOutRow> rows = RowsOf(1);
  // The top edge of the second row is the bottom edge of the first: the first row takes it.
  RecordHit hit{nullptr, nullptr, {}, kHitFromFront, 0, 0, 0};
  // The point has the second row's own top y, the exact value at which the two rows meet, so it
  // tells which of them wins the tie.
  const POINT edge = RecordPointToWindow(RecordPoint{1, 1, rows[1].x, rows[1].y});
  ASSERT_TRUE(HitTestRecordInstances(edge, &hit, &FindInstanceAt));
  EXPECT_EQ(IdOf(hit.record), 1u);
  // The same RecordHit is filled again below, so what the first test left in it is released before
  // it is reused.
  FreeRecordHit(&hit);
  // The right edge of the record line.
  const POINT right = RecordPointToWindow(RecordPoint{1, 2, rows[2].nextX, rows[2].y + 10});
  ASSERT_TRUE(HitTestRecordInstances(right, &hit, &FindInstanceAt));
  EXPECT_EQ(IdOf(hit.record), 3u);
  FreeRecordHit(&hit);
}

TEST_F(BrowseWindow, TheCurrentInstanceOnlyEndsTheEditAndAnObjectTakingNoClickChangesNothing) {
  ASSERT_TRUE(OpenPeople(20));
  // An empty role answers neither a field nor a macro, which makes this object a plain label that
  // has nothing to do with a click.
  ShowReport([&](HANDLE view) { AddRecordObject(view, LongRect{0, 0, kInch, kInch / 2}, ObjectRole{}); });
  Type(kNameField, "Pending");
  // Two inches from the row's left lies beyond the object's one-inch width, so this click meets
  // the current instance itself and no object.
  Click(RowPixel(1, 0, 2 * kInch, 200));
  EXPECT_EQ(CurrentId(), 1u);
  EXPECT_NE(State()->editBuffer, nullptr) << "the current instance commits nothing";
  // A label over the third record takes no click: the view stays on the first.
  Click(RowPixel(1, 2, 200, 200));
  EXPECT_EQ(CurrentId(), 1u);
  // The edit buffer must still be there: a click that moves to no other record gives no reason to
  // commit.
  EXPECT_NE(State()->editBuffer, nullptr);
}

TEST_F(BrowseWindow, AnEditableFieldOfAnotherRecordStartsItsEditThere) {
  ASSERT_TRUE(OpenPeople(20));
  ShowReport([&](HANDLE view) {
    // Only the field is given, so readOnly and clickMacro stay false and the object answers as an
    // editable field.
    AddRecordObject(view, LongRect{0, 0, kInch, kInch / 2}, ObjectRole{kNameField});
  });
  Click(RowPixel(1, 1, 200, 200));
  EXPECT_EQ(CurrentId(), 2u);
  // Object indexes count from 1: the only object in the view is number 1, and 0 would not name it.
  EXPECT_EQ(State()->currentObject, 1);
  EXPECT_EQ(State()->editedField, kNameField);
}

TEST_F(BrowseWindow, FindModeOfAReportHitsWhatPaintingTheSquareReaches) {
  ASSERT_TRUE(OpenPeople(20));
  ShowReport([&](HANDLE view) {
    AddRecordObject(view, LongRect{0, 0, kInch, kInch / 2}, ObjectRole{kNameField});
  });
  SetCurrentView(child_);
  // The find bit is set straight in the mode word, without running the mode switch, so it is also
  // taken out by hand at the end of the test.
  State()->modeWord |= kViewModeFind;
  // The request lines of find mode.
  const std::vector<LaidOutRow> rows = RowsOf(1);
  ASSERT_FALSE(rows.empty());
  RecordHit hit{nullptr, nullptr, {}, kHitFromFront, 0, 0, 0};
  const POINT inside = RecordPointToWindow(RecordPoint{1, 0, rows[0].x + 100, rows[0].y + 100});
  ASSERT_TRUE(HitTestRecordInstances(inside, &hit, &ObjectHitTest));
  EXPECT_EQ(hit.objectIndex, 1);
  EXPECT_EQ(hit.fieldId, kNameField);
  FreeRecordHit(&hit);
  // Painting finds the object however it answers a hit test: none is asked.
  const size_t asked = objects_[0]->messages.size();
  // Two inches from the left is outside the object's one-inch bounds but level with it, so only
  // the horizontal position can make this a miss.
  const POINT outside = RecordPointToWindow(RecordPoint{1, 0, rows[0].x + 2 * kInch, rows[0].y + 100});
  EXPECT_FALSE(HitTestRecordInstances(outside, &hit, &ObjectHitTest));
  FreeRecordHit(&hit);
  for (size_t i = asked; i < objects_[0]->messages.size(); ++i)
    EXPECT_NE(objects_[0]->messages[i], kObjectHitTest);
  State()->modeWord &= static_cast<WORD>(~kViewModeFind);
}

TEST_F(BrowseWindow, ARecordWhoseIndexIsTheRowCountHasNoInstanceThere) {
  ASSERT_TRUE(OpenPeople(20));
  ShowReport();
  SetCurrentView(child_);
  std::vector<BYTE> fourth(GetCompositeRecordSize(0));
  // With three rows to a page, row 0 of page 2 is the fourth record. Page 1 has the row indexes 0
  // to 2, so this record would have index 3 there, equal to the row count.
  ASSERT_TRUE(GetPageRowRecord(2, 0, fourth.data()));
  RecordPoint at{1, 0, 0, 0};
  POINT bottomRight{};
  EXPECT_FALSE(GetRecordInstanceRect(&at, &bottomRight, View()->mainLayout, fourth.data()));
  at = RecordPoint{2, 0, 0, 0};
  EXPECT_TRUE(GetRecordInstanceRect(&at, &bottomRight, View()->mainLayout, fourth.data()));
}

// Fails the write of every table, as a driver whose modify fails does.
class RefusingServices : public ViewRecordServices {
 public:
  // Only the table write is replaced; everything else is inherited from ViewRecordServices. The
  // error is filled in before 0 is returned, because the test expects its message id to be the one
  // shown.
  int WriteTableRecord(WORD tableId, WORD, ErrorInfo* error) override {
    error->tableId = tableId;
    error->code = -1;
    error->messageId = kModifyErrorMessage;
    return 0;
  }
};

TEST_F(BrowseWindow, ARefusedSaveKeepsThePendingEditAndUndoAndTheViewStays) {
  ASSERT_TRUE(OpenPeople(20));
  ShowReport();
  Type(kNameField, "Refused");
  RefusingServices refusing;
  // The refusing object is a local, so the previous services are put back right after the click
  // and before it goes out of scope.
  RecordServices* previous = SetRecordServices(&refusing);
  ResetShownMessages();
  Click(RowPixel(1, 2, 2000, 200));
  SetRecordServices(previous);
  EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{kModifyErrorMessage});
  EXPECT_EQ(CurrentId(), 1u);
  EXPECT_NE(State()->editBuffer, nullptr);
  // The undo must outlast the refusal too, not just the typed value.
  EXPECT_EQ(State()->undoKind, kUndoKindValues);
  EXPECT_EQ(NameOnFile(1), "Person 0");
  SetCurrentView(child_);
  // The same pending edit is committed again with the real services. That \"Refused\" now reaches
  // the file shows that the failed attempt left the edit whole.
  EXPECT_EQ(CommitRecord(1, 0), 1);
  EXPECT_EQ(NameOnFile(1), "Refused");
}

TEST_F(BrowseWindow, CommittingWithoutACurrentRecordSucceedsAndANewRecordReLaysOut) {
  ASSERT_TRUE(OpenPeople(3));
  ShowForm();
  SetCurrentView(child_);
  // The pointer is only set aside for the one call and then restored, because the rest of the test
  // goes on with the same current record.
  BYTE* kept = State()->currentRecord;
  State()->currentRecord = nullptr;
  EXPECT_EQ(CommitRecord(1, 0), 1);
  State()->currentRecord = kept;
  SendMessage(child_, WM_COMMAND, IDM_LAST_RECORD, 0);
  SetCurrentView(child_);
  // A pending new record: its main slice waits to be added.
  std::vector<BYTE> fresh(State()->currentRecord, State()->currentRecord + GetCompositeRecordSize(0));
  // The first byte of a table's slice holds its state. Marking it pending new here turns the
  // record on show into one still to be added, without the New Record command.
  GetCurrentRecordSlice(State()->currentRecord, kPeople)[0] = kSlicePendingNew;
  WORD flags = 0;
  TableEditContext context{State()->currentRecord, &flags, 0};
  // Opens the edit for the table before a value is stored; the pending text has to have an edit to
  // go into.
  ASSERT_EQ(WalkJoinTree(kPeople, 0, &BeginTableEdit, &context), 1);
  BOOL changed = FALSE;
  ASSERT_EQ(StoreFieldText(State()->currentRecord, MakeFieldId(kPeople, 1), "99", &changed), 1);
  EXPECT_EQ(CommitRecord(1, 0), 1);
  // Laid out again: the form shows the record it added, the last one.
  EXPECT_EQ(CurrentId(), 4u);
  // The records are counted in the file itself: three at the start and one added make 4, so the
  // commit appended a record and did not overwrite the last one.
  EXPECT_EQ(dbftest::RunCommand("/usr/bin/python3 -c \"import dbfread,sys\n"
                                "print(len(dbfread.DBF(sys.argv[1], load=True).records))\" " +
                                (folder_ / "PEOPLE.DBF").string()),
            "4\n");
}

// A find request of the form's view: the text typed into the field of request 1.
void StartFindRequest(DocumentData* d, ViewState* state, const char* text) {
  const WORD n = NewStoredFind(d, FALSE);
  // ASSERT returns from this helper only, not from the test that called it. The callers therefore
  // check HasFailure before they go on.
  ASSERT_NE(n, 0);
  // Find numbers count from 1 and 0 means that none was made, so number 1 is finds[0].
  StoredFind& find = d->finds[n - 1];
  find.requestTexts =
      AllocSubmem(GMEM_ZEROINIT, static_cast<WORD>(sizeof(FindRequestColumn) * (d->tableCount + 2)), d->pool);
  ASSERT_NE(find.requestTexts, nullptr);
  find.requestCount = 1;
  find.useCount = 1;
  state->findNumber = n;
  state->modeWord |= kViewModeFind;
  std::vector<BYTE> request(GetCompositeRecordSize(0), 0);
  // The request's number, 1, is written as four little-endian bytes behind the first byte of an
  // otherwise zeroed composite record; this is how the stored text is tied to request 1.
  WriteLE32(request.data() + 1, 1);
  ASSERT_EQ(StoreFindRequestText(request.data(), kNameField, text), 1);
}

TEST_F(BrowseWindow, AFindThatFindsNothingAsksAndYesStaysInFindModeWhileNoLeavesIt) {
  ASSERT_TRUE(OpenPeople(5));
  ShowForm();
  SetCurrentView(child_);
  StartFindRequest(Document(), State(), "Nobody");
  ASSERT_FALSE(HasFailure());
  const WORD request = State()->findNumber;
  ResetShownMessages();
  // The answer is set before the commit, since the question is put and answered inside that call.
  ShowMessageAnswer(kAnswerYes);
  // Yes makes the commit return 0, so a caller must not go on as if the find were done; No below
  // returns 1 and leaves find mode.
  EXPECT_EQ(CommitRecord(1, kCommitPerformFind), 0);
  EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{IDS_FIND_NO_RECORDS});
  EXPECT_TRUE(IsFindMode(State()));
  EXPECT_EQ(State()->findNumber, request) << "the request stays to be mended";
  ResetShownMessages();
  ShowMessageAnswer(kAnswerNo);
  EXPECT_EQ(CommitRecord(1, kCommitPerformFind), 1);
  EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{IDS_FIND_NO_RECORDS});
  EXPECT_FALSE(IsFindMode(State()));
  EXPECT_EQ(State()->findNumber, 0);
  LONG count = 0;
  // The count shows that the empty result did not replace the records: all five are back.
  ASSERT_TRUE(GetViewRecordCount(&count, TRUE));
  EXPECT_EQ(count, 5) << "the records shown before";
}

TEST_F(BrowseWindow, EnterInFindModePerformsTheFind) {
  ASSERT_TRUE(OpenPeople(5));
  ShowForm();
  SetCurrentView(child_);
  StartFindRequest(Document(), State(), "Person 3");
  ASSERT_FALSE(HasFailure());
  ResetShownMessages();
  // Character 13 is Enter, sent to the pane as typing it would. Names count from 0, as record 1 is
  // \"Person 0\", so \"Person 3\" is found in record 4 alone.
  SendMessage(Pane(), WM_CHAR, 13, 0);
  UserPumpUntilIdle();
  SetCurrentView(child_);
  EXPECT_TRUE(GetShownMessageIds().empty());
  EXPECT_FALSE(IsFindMode(State()));
  LONG count = 0;
  ASSERT_TRUE(GetViewRecordCount(&count, TRUE));
  EXPECT_EQ(count, 1);
  EXPECT_EQ(CurrentId(), 4u);
}

TEST_F(BrowseWindow, EscOnAFormsPendingNewRecordDiscardsItAndLaysTheViewOutAgain) {
  ASSERT_TRUE(OpenPeople(3));
  ShowForm();
  SendMessage(child_, WM_COMMAND, IDM_LAST_RECORD, 0);
  SetCurrentView(child_);
  // The slice is marked by hand, so no New Record command has noted a record to return to; the
  // view laid out again is therefore expected on record 1.
  GetCurrentRecordSlice(State()->currentRecord, kPeople)[0] = kSlicePendingNew;
  WORD flags = 0;
  TableEditContext context{State()->currentRecord, &flags, 0};
  ASSERT_EQ(WalkJoinTree(kPeople, 0, &BeginTableEdit, &context), 1);
  BOOL changed = FALSE;
  ASSERT_EQ(StoreFieldText(State()->currentRecord, MakeFieldId(kPeople, 1), "77", &changed), 1);
  SendMessage(Pane(), WM_CHAR, 27, 0);
  UserPumpUntilIdle();
  SetCurrentView(child_);
  EXPECT_EQ(State()->editBuffer, nullptr);
  EXPECT_EQ(CurrentId(), 1u);
  EXPECT_EQ(dbftest::RunCommand("/usr/bin/python3 -c \"import dbfread,sys\n"
                                "print(len(dbfread.DBF(sys.argv[1], load=True).records))\" " +
                                (folder_ / "PEOPLE.DBF").string()),
            "3\n");
}

// New Record from the second of three records, a value typed, Esc: the form is back on the second
// record, numbered 2, not on the first.
TEST_F(BrowseWindow, EscOnANewRecordGoesBackToTheRecordShownBefore) {
  ASSERT_TRUE(OpenPeople(3));
  ShowForm();
  SendMessage(child_, WM_COMMAND, IDM_NEXT_RECORD, 0);
  UserPumpUntilIdle();
  ASSERT_EQ(CurrentId(), 2u);
  SendMessage(child_, WM_COMMAND, IDM_NEW_RECORD, 0);
  UserPumpUntilIdle();
  SetCurrentView(child_);
  // Without this check the test could pass with no new record at all, as record 2 was already
  // current before the command.
  ASSERT_NE(GetPendingNewSlice(kPeople), nullptr) << "a new record is pending";
  SendMessage(Pane(), WM_CHAR, 27, 0);
  UserPumpUntilIdle();
  SetCurrentView(child_);
  EXPECT_EQ(State()->editBuffer, nullptr);
  EXPECT_EQ(CurrentId(), 2u);
  EXPECT_EQ(State()->shownRecordNumber, 2u);
  // The next step goes on from there.
  SendMessage(child_, WM_COMMAND, IDM_NEXT_RECORD, 0);
  UserPumpUntilIdle();
  EXPECT_EQ(CurrentId(), 3u);
}

TEST_F(BrowseWindow, UndoTwiceLeavesTheValueAsEntered) {
  ASSERT_TRUE(OpenPeople(5));
  ShowForm();
  Type(kNameField, "Entered");
  SetCurrentView(child_);
  const FieldDescriptor* f = GetFieldDescriptor(Document(), kNameField);
  ASSERT_NE(f, nullptr);
  auto pendingName = [&] {
    const BYTE* pending = GetEditPendingArea(kPeople);
    // The text starts one byte after the field's value offset. Seven characters are taken:
    // \"Entered\" fits exactly, while \"Person 0\" is cut to \"Person \", which is why the check
    // below ends in a blank.
    return std::string(reinterpret_cast<const char*>(pending + f->valueOffset + 1), 7);
  };
  EXPECT_EQ(pendingName(), "Entered");
  // Each undo exchanges the pending value with the one kept, so the first brings back the old name
  // and the second the typed one. An even number of undos leaves the entry to be committed.
  ASSERT_EQ(UndoCurrentFieldChange(), 1);
  EXPECT_EQ(pendingName(), "Person ");
  ASSERT_EQ(UndoCurrentFieldChange(), 1);
  EXPECT_EQ(pendingName(), "Entered");
  EXPECT_EQ(CommitRecord(1, 0), 1);
  EXPECT_EQ(NameOnFile(1), "Entered");
  // After the commit there is nothing left to undo; a kept undo would refer to an edit that has
  // ended.
  EXPECT_EQ(State()->undoKind, 0);
}

TEST_F(BrowseWindow, DeletingAFormsLastRecordMovesToTheOneBeforeAndNoKeepsIt) {
  ASSERT_TRUE(OpenPeople(5));
  ShowForm();
  SendMessage(child_, WM_COMMAND, IDM_LAST_RECORD, 0);
  SetCurrentView(child_);
  // The number is set to match the last of five records, so that the step down to 4 after the
  // delete can be checked.
  SetShownRecordNumber(5);
  ShowMessageAnswer(kAnswerNo);
  // A refusal is returned as the answer itself, while a completed delete returns 1; callers can
  // tell the two apart.
  EXPECT_EQ(DeleteOrHideRecords(IDM_DELETE_RECORD, 0), kAnswerNo);
  EXPECT_EQ(CurrentId(), 5u);
  EXPECT_EQ(DeletedOnFile(), "");
  ShowMessageAnswer(kAnswerYes);
  EXPECT_EQ(DeleteOrHideRecords(IDM_DELETE_RECORD, 0), 1);
  EXPECT_EQ(CurrentId(), 4u);
  EXPECT_EQ(State()->shownRecordNumber, 4u);
  EXPECT_EQ(DeletedOnFile(), "5");
}

TEST_F(BrowseWindow, DeletingAPendingNewRecordDiscardsItWithoutAQuestion) {
  ASSERT_TRUE(OpenPeople(3));
  ShowForm();
  SendMessage(child_, WM_COMMAND, IDM_LAST_RECORD, 0);
  SetCurrentView(child_);
  GetCurrentRecordSlice(State()->currentRecord, kPeople)[0] = kSlicePendingNew;
  WORD flags = 0;
  TableEditContext context{State()->currentRecord, &flags, 0};
  ASSERT_EQ(WalkJoinTree(kPeople, 0, &BeginTableEdit, &context), 1);
  BOOL changed = FALSE;
  ASSERT_EQ(StoreFieldText(State()->currentRecord, MakeFieldId(kPeople, 1), "88", &changed), 1);
  ResetShownMessages();
  EXPECT_EQ(DeleteOrHideRecords(IDM_DELETE_RECORD, 0), 1);
  // No question may be asked, because the record was never written and nothing on file would be
  // lost. The file is checked for deleted records as well.
  EXPECT_TRUE(GetShownMessageIds().empty());
  EXPECT_EQ(State()->editBuffer, nullptr);
  EXPECT_EQ(DeletedOnFile(), "");
  EXPECT_EQ(CurrentId(), 1u);
}

TEST_F(BrowseWindow, DeleteFoundSetOverAReadOnlyTableStopsAtTheFirstRecord) {
  ASSERT_TRUE(OpenPeople(4));
  ShowForm();
  SetCurrentView(child_);
  // Table ids count from 1, so the descriptor is at the id less one.
  TableDescriptor* table = &Document()->tables[kPeople - 1];
  const WORD saved = table->tableFlags;
  table->tableFlags |= kReadOnlyTable;
  ResetShownMessages();
  EXPECT_EQ(DeleteFoundSet(), 0);
  // The flags are restored before the checks, so the second delete runs on a writable table and
  // shows that the flag alone stopped the first.
  table->tableFlags = saved;
  // One message for four records shows that the loop ended at the first refusal and did not go on
  // to ask each record.
  EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{IDS_TABLE_READ_ONLY});
  EXPECT_EQ(DeletedOnFile(), "");
  SetCurrentView(child_);
  EXPECT_EQ(DeleteFoundSet(), 1);
  EXPECT_EQ(DeletedOnFile(), "1 2 3 4");
}

struct KeyCase {
  const char* name;
  WORD scale;
  bool preview;
};

class KeysOffFullSize : public BrowseWindow, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeysOffFullSize, TabEnterEscAndSpaceDoNothing) {
  ASSERT_TRUE(OpenPeople(5));
  ShowForm();
  // The edit is begun while the view is still at full size; it is the thing that the keys below
  // must leave alone.
  Type(kNameField, "Kept");
  SetCurrentView(child_);
  State()->scaleWord = GetParam().scale;
  if (GetParam().preview) State()->displayFlags |= kViewFixedCopy;
  // These are Tab, Enter, Ctrl+Enter, Esc and Space. If Enter or Ctrl+Enter committed, or Esc
  // discarded, the edit buffer would be null afterwards.
  for (WPARAM key : {9, 13, 10, 27, 32}) SendMessage(Pane(), WM_CHAR, key, 0);
  UserPumpUntilIdle();
  SetCurrentView(child_);
  EXPECT_NE(State()->editBuffer, nullptr);
  State()->displayFlags &= static_cast<WORD>(~kViewFixedCopy);
  State()->scaleWord = kViewScaleFull;
}

// The first case changes the scale alone, the second sets the preview flag, so each condition is
// tried without the other's help.
INSTANTIATE_TEST_SUITE_P(Views, KeysOffFullSize,
                         ::testing::Values(KeyCase{"At75", 21, false}, KeyCase{"InPreview", 16, true}),
                         [](const ::testing::TestParamInfo<KeyCase>& param) {
                           return std::string(param.param.name);
                         });

TEST_F(BrowseWindow, EnterCommitsAndEscDiscardsTheRecordsChanges) {
  ASSERT_TRUE(OpenPeople(5));
  ShowForm();
  Type(kNameField, "Entered");
  SendMessage(Pane(), WM_CHAR, 13, 0);
  UserPumpUntilIdle();
  SetCurrentView(child_);
  EXPECT_EQ(State()->editBuffer, nullptr);
  EXPECT_EQ(NameOnFile(1), "Entered");
  // A second edit of the same record starts from the committed value, so after Esc the file must
  // still read \"Entered\" and not \"Dropped\".
  Type(kNameField, "Dropped");
  SendMessage(Pane(), WM_CHAR, 27, 0);
  UserPumpUntilIdle();
  SetCurrentView(child_);
  EXPECT_EQ(State()->editBuffer, nullptr);
  EXPECT_EQ(NameOnFile(1), "Entered");
}

TEST_F(BrowseWindow, ReturnIsTabMakesEnterATabAndCtrlEnterStillCommits) {
  VELQ_REQUIRE_TOOL(dbftest::RunCommand("command -v crudini").size() > 0, "crudini");
  ASSERT_TRUE(OpenPeople(5));
  ShowForm();
  const std::string ini = GetSettingsDirectory() + std::string("/") + kProgramIniFile;
  // The setting is written while the form is already open, so it has to take effect without the
  // form being opened again.
  dbftest::RunCommand("crudini --set '" + ini + "' Velquist iReturnIsTab 1");
  Type(kNameField, "Tabbed");
  SendMessage(Pane(), WM_CHAR, 13, 0);
  UserPumpUntilIdle();
  SetCurrentView(child_);
  EXPECT_NE(State()->editBuffer, nullptr) << "Enter moved to the next field";
  // Character 10 is what Ctrl+Enter sends; it must still commit, or with the setting on the
  // keyboard would have no way left to do so from here.
  SendMessage(Pane(), WM_CHAR, 10, 0);
  UserPumpUntilIdle();
  SetCurrentView(child_);
  // The setting is removed before the last checks. There is no ASSERT in the test body after it
  // was written, so a failed check cannot leave it behind for other tests.
  dbftest::RunCommand("crudini --del '" + ini + "' Velquist iReturnIsTab");
  EXPECT_EQ(State()->editBuffer, nullptr);
  EXPECT_EQ(NameOnFile(1), "Tabbed");
}

TEST_F(BrowseWindow, PreviewClicksZoomOneStepAndStopAtEitherEnd) {
  ASSERT_TRUE(OpenPeople(5));
  ShowReport();
  SetCurrentView(child_);
  State()->displayFlags |= kViewFixedCopy;
  State()->modeWord |= kViewModePreview;
  State()->scaleWord = 16;
  RECT client{};
  GetClientRect(Pane(), &client);
  POINT middle{client.right / 2, client.bottom / 2};
  ClientToScreen(Pane(), &middle);
  // Each click a little beside the one before, so that none makes a double click.
  int step = 0;
  // The first left click goes from 16 to 8, the second finds the end of the steps and stays at 8.
  for (WORD expected : {8, 8}) {
    Click(POINT{middle.x + 20 * ++step, middle.y});
    EXPECT_EQ(State()->scaleWord, expected);
  }
  // Right clicks go the other way, one step each: 8 to 16, 21, 32 and 64, and the fifth stays at
  // 64. The step count runs on from the left clicks, so the first of these lies 60 pixels left of
  // the middle.
  for (WORD expected : {16, 21, 32, 64, 64}) {
    const POINT p{middle.x - 20 * ++step, middle.y};
    UserInjectMouse(p.x, p.y, kMouseMove);
    UserInjectMouse(p.x, p.y, kMouseRightDown);
    UserInjectMouse(p.x, p.y, kMouseRightUp);
    UserPumpUntilIdle();
    SetCurrentView(child_);
    EXPECT_EQ(State()->scaleWord, expected);
  }
  // The view was put into preview by setting its flags and scale directly, so they are put back by
  // hand before the window is torn down.
  State()->displayFlags &= static_cast<WORD>(~kViewFixedCopy);
  State()->modeWord &= static_cast<WORD>(~kViewModePreview);
  State()->scaleWord = kViewScaleFull;
}

TEST_F(BrowseWindow, AButtonQueuesItsMacroOnceOnlyWhenReleasedOverIt) {
  ASSERT_TRUE(OpenPeople(5));
  TestObject* button = nullptr;
  ShowReport([&](HANDLE view) {
    button =
        AddRecordObject(view, LongRect{0, 0, kInch, kInch / 2}, ObjectRole{kNameField, true, true, nullptr});
  });
  auto queued = [&] {
    // Counts the run-macro messages the object has received so far, so the second gesture is
    // judged by the count staying at 1.
    return std::count(button->messages.begin(), button->messages.end(), WORD{kObjectRunMacro});
  };
  const POINT over = RowPixel(1, 0, 200, 200);
  const POINT away = RowPixel(1, 2, 2 * kInch, 200);
  UserInjectMouse(over.x, over.y, kMouseMove);
  UserInjectMouse(over.x, over.y, kMouseLeftDown);
  // The pointer leaves the button while pressed and comes back before the release. Only the place
  // of the release counts, so this still runs the macro once.
  UserInjectMouse(away.x, away.y, kMouseMove);
  UserInjectMouse(over.x, over.y, kMouseMove);
  UserInjectMouse(over.x, over.y, kMouseLeftUp);
  UserPumpUntilIdle();
  EXPECT_EQ(queued(), 1);
  UserInjectMouse(over.x, over.y, kMouseLeftDown);
  UserInjectMouse(away.x, away.y, kMouseMove);
  // Released two rows below, the press is given up and the count must not grow.
  UserInjectMouse(away.x, away.y, kMouseLeftUp);
  UserPumpUntilIdle();
  EXPECT_EQ(queued(), 1);
}

TEST_F(BrowseWindow, ADoubleClickRunsAnOleObjectsVerbUnlessItIsEdit) {
  ASSERT_TRUE(OpenPeople(5));
  TestObject* play = nullptr;
  TestObject* edit = nullptr;
  ShowReport([&](HANDLE view) {
    play = AddRecordObject(view, LongRect{0, 0, kInch, kInch / 2}, ObjectRole{0, false, false, "&Play"});
    // The verb carries a menu's mnemonic mark and, after a tab, its shortcut. It must still be
    // recognised as Edit, so comparing it with the bare word would not do.
    edit = AddRecordObject(view, LongRect{2 * kInch, 0, 3 * kInch, kInch / 2},
                           ObjectRole{0, false, false, "&Edit\tCtrl+E"});
  });
  auto activated = [](TestObject* o) {
    // The refresh message is taken as the sign that the object's verb was run.
    return std::count(o->messages.begin(), o->messages.end(), WORD{kObjectRefresh});
  };
  // The offsets fall into the two objects in turn: 200 lies in the first inch and two inches plus
  // 200 in the third. LONG{200} gives both list elements one type, which the braced list needs.
  for (const LONG dx : {LONG{200}, 2 * kInch + 200}) {
    const POINT p = RowPixel(1, 0, dx, 200);
    UserInjectMouse(p.x, p.y, kMouseMove);
    // Both presses are injected at the same pixel before the queue is pumped, so they count as a
    // double click.
    for (int i = 0; i < 2; ++i) {
      UserInjectMouse(p.x, p.y, kMouseLeftDown);
      UserInjectMouse(p.x, p.y, kMouseLeftUp);
    }
    UserPumpUntilIdle();
  }
  EXPECT_EQ(activated(play), 1);
  EXPECT_EQ(activated(edit), 0);
}

// A person's look: with VELQ_BROWSE_XVFB naming a PNG and a display with a window manager there, the
// form is shown in a real window, xdotool clicks Next Record on the icon bar as a user would, and the
// X screen is saved with ImageMagick's import.
TEST_F(BrowseWindow, ShownOnARealDisplay) {
  const char* png = getenv("VELQ_BROWSE_XVFB");
  if (!png || !getenv("DISPLAY")) GTEST_SKIP() << "set VELQ_BROWSE_XVFB and run under Xvfb";
  DisplayBackend* backend = DisplayCreateSdlBackend("Velquist");
  ASSERT_NE(backend, nullptr);
  DisplaySetBackend(backend);
  ASSERT_TRUE(OpenPeople(20));
  HANDLE view = AddView(kViewForm, 11 * kInch, kThreeInches);
  AddRecordObject(view, LongRect{kInch / 2, kInch / 4, 3 * kInch, kInch / 2 + kInch / 4},
                  ObjectRole{MakeFieldId(kPeople, 1), false, false, nullptr, true});
  AddRecordObject(view, LongRect{kInch / 2, kInch, 3 * kInch, kInch + kInch / 2},
                  ObjectRole{kNameField, false, false, nullptr, true});
  Show(view);
  SelectIconBarsForMode(kViewModeBrowse, kIconViewForm, FALSE);
  RefreshMainBarStates();
  RedrawWindow(MainFrameWindow, nullptr, nullptr,
               RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  UserPumpUntilIdle();
  DisplayPresent(nullptr);
  DisplayWaitEvents(300);
  HWND manager = GetIconBarManager(0);
  // Zeroed first, so if no button carries the command the assertion after the loop fails and no
  // click is aimed at a stray position.
  IcnButtonInfo next{};
  for (int i = 0; i < IcnButtonCount(manager, 1); ++i) {
    IcnButtonInfo info{};
    IcnButtonAt(manager, 1, i, &info);
    if (info.command == IDM_NEXT_RECORD) next = info;
  }
  ASSERT_EQ(next.command, IDM_NEXT_RECORD);
  POINT centre{(next.rect.left + next.rect.right) / 2, (next.rect.top + next.rect.bottom) / 2};
  // The button's rectangle is relative to its bar's window, while xdotool needs a position on the
  // screen.
  ClientToScreen(IcnBarWindow(manager, 1), &centre);
  // The frame's screen is the X screen: the button lies at the same root position.
  const std::string click = "xdotool mousemove " + std::to_string(centre.x) + " " + std::to_string(centre.y) +
                            "; sleep 0.3; xdotool click 1";
  // The trailing ampersand runs the click in the background, so the shell returns at once and the
  // loop below can take in the events while xdotool waits and clicks.
  ASSERT_EQ(std::system((click + " &").c_str()), 0);
  // The frame's clock is the tests' own: it moves on as the real one does.
  for (int i = 0; i < 50 && CurrentId() != 2; ++i) {
    DisplayWaitEvents(100);
    // Up to 50 rounds of 100 ms give the click about five seconds to arrive; the loop ends as soon
    // as record 2 is current.
    UserAdvanceClock(100);
    UserPumpUntilIdle();
    DisplayPresent(nullptr);
  }
  EXPECT_EQ(CurrentId(), 2u);
  // The record may change before it is painted, so a few more rounds let the painting reach the
  // display before the screen is saved.
  for (int i = 0; i < 5; ++i) {
    DisplayWaitEvents(100);
    UserPumpUntilIdle();
    DisplayPresent(nullptr);
  }
  EXPECT_EQ(std::system((std::string("import -window root ") + png).c_str()), 0);
  DisplaySetBackend(nullptr);
}

}  // namespace
