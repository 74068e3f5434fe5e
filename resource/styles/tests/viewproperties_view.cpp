// A view's own properties and those of a selected panel as the properties panel sets them: the
// rename (trimmed, blanks and the same name change nothing, another view's name is refused with its
// message, long names cut, the macros' View steps renamed and saved, as python3-olefile reads the
// file), the report's columns, the hidden view and its tabs, and a summary panel's count, lines,
// summarise choice, location and alignment, each out-of-range number keeping the old value, and the
// repeated line's sort defined in the Sort dialog.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datamgr/documents/macrorecords.h"
#include "datamgr/documents/tests/docfile_fixture.h"
#include "datamgr/documents/tests/viewobjects_testing.h"
#include "datamgr/fields/documentfieldservices.h"
#include "datamgr/fields/tests/formulastest.h"
#include "datamgr/records/sortkeys.h"
#include "resource/finds/sortdialog.h"
#include "resource/finds/sortdialog_ids.h"
#include "resource/framework/tests/dialog_idle.h"
#include "resource/macros/macrorun.h"
#include "resource/styles/objectproperties.h"
#include "resource/styles/propertyids.h"
#include "resource/styles/proppanel_ids.h"
#include "resource/styles/viewproperties.h"
#include "resource/views/documentaccess.h"
#include "testing/outsidetools.h"
#include "utils/handlelist.h"
#include "utils/message.h"
#include "utils/resource_ids.h"
#include "utils/rstring.h"

namespace {

using namespace docfiletest;
using namespace viewtest;

// One message as it would have been shown: its string id and the finished text, so a test can
// check both which message came up and how its placeholders were filled.
struct Shown {
  UINT id;
  std::string text;
};
// These three are globals because the message runner is a plain function pointer and cannot reach
// a fixture's members. SetUp empties them, so no count carries over from one test to the next.
std::vector<Shown> g_shown;
int g_tabRefreshes = 0;
int g_relayouts = 0;

// Takes the place of the message box: it records the call and answers OK at once, so a refused
// value does not stop the test waiting for a user. A null text is kept as an empty string, since a
// std::string cannot be built from null.
int RecordMessage(UINT id, LPCSTR text, LPCSTR, UINT) {
  g_shown.push_back({id, text ? text : ""});
  return kAnswerOk;
}

class ViewProperties : public DocFileTest {
 protected:
  // The handler for the test objects, the message runner and the host are set before the views are
  // made and shown. The fatal assertion below leaves this method alone, so a derived SetUp has to
  // check for it itself.
  void SetUp() override {
    DocFileTest::SetUp();
    RegisterObjectKind(kTestKind, &TestHandler);
    g_shown.clear();
    g_tabRefreshes = 0;
    g_relayouts = 0;
    SetMessageDialogRunner(&RecordMessage);
    ViewPropertyHost host;
    // Both callbacks only count. A test sees how often the tabs or a band would have been rebuilt,
    // while the layout itself stays as the setter left it.
    host.viewTabsChanged = [] { ++g_tabRefreshes; };
    host.relayoutBand = [](const PanelPlacement&, const BandEntry&) { ++g_relayouts; };
    SetViewPropertyHost(&host);
    file_ = Path("views.vlq");
    document_ = MakeDocument(file_, 1);
    ASSERT_NE(document_, nullptr);
    form_ = MakeView(document_, "Members Form", kViewForm, {{}});
    report_ = MakeView(document_, "Paid Report", kViewReport, {{}});
    Show(form_);
    // Takes a reload request that may be left over, so that the first one a test takes was caused
    // by its own steps.
    TakePropPanelReloadRequest();
  }
  // The current view, the host and the runner are reset before the base class takes down the
  // document, so none of them points at this test's data afterwards. The test kind is unregistered
  // last, in the reverse order of SetUp.
  void TearDown() override {
    SetCurrentViewRecord(nullptr);
    SetViewPropertyHost(nullptr);
    SetMessageDialogRunner(nullptr);
    DocFileTest::TearDown();
    RegisterObjectKind(kTestKind, nullptr);
  }
  // The property functions take no view: they act on the current view record. A test therefore
  // calls this before it sets or asks anything of another view.
  static void Show(HANDLE view) {
    ViewRecord* record = LockViewRecord(view);
    UnlockViewRecord(view);
    SetCurrentViewRecord(record);
  }
  static ViewRecord* Record(HANDLE view) {
    ViewRecord* record = LockViewRecord(view);
    UnlockViewRecord(view);
    return record;
  }
  // Sends the name as the panel does, as text in the query's buffer. The copy is needed because
  // the buffer pointer is not const, and the length counts the closing null: "Paid Report " has 12
  // characters and is sent with length 13.
  static WORD Rename(const std::string& text) {
    std::string copy = text;
    PropQuery query{kPropObjectText, static_cast<WORD>(copy.size() + 1), 0,
                    reinterpret_cast<BYTE*>(copy.data()), 0};
    SetFormViewProperty(0, &query);
    return query.status;
  }
  // For the properties that travel as a number. The query is handed back whole, so a caller can
  // look at its status as well as its number.
  static PropQuery Set(int (*setter)(WORD, PropQuery*), WORD property, LONG value) {
    PropQuery query{property, 0, 0, nullptr, value};
    setter(0, &query);
    return query;
  }
  static PropQuery Get(int (*getter)(WORD, PropQuery*), WORD property) {
    PropQuery query{property, 0, 0, nullptr, 0};
    getter(0, &query);
    return query;
  }
  // Reads the name back through the getter instead of the record, so the tests cover both. An
  // unanswered query gives a text that no view here is called, which makes the failure readable.
  static std::string NameAsked() {
    char text[kViewNameSize + 2] = {};
    PropQuery query{kPropObjectText, sizeof text, 0, reinterpret_cast<BYTE*>(text), 0};
    GetFormViewProperty(0, &query);
    return query.status == kQueryAnswered ? std::string(text) : "(not answered)";
  }
  // Adds a step, fills in the defaults for its kind and only then puts in its first text, so the
  // defaults cannot replace the text. The new string is left to the step; nothing here frees it.
  static MMSTEP* Step(Macro30* m, SHORT kind, LPCSTR text) {
    MMSTEP* s = GetMacroStep(m, static_cast<WORD>(AddMacroStep(nullptr, m)));
    InitMacroStepDefaults(kind, s);
    if (text) s->texts[0] = new RString(text);
    return s;
  }
  // The count of the text in the file's "DOCUMENT" stream as python3-olefile reads it.
  static std::string CountInFile(const std::string& file, const std::string& text) {
    // The result ends with the newline that print adds, so callers compare with "2\n", not "2".
    // The path goes to the shell without quotes and the text in single quotes: a path with a blank
    // or a text with a single quote would break the command.
    return dbftest::RunCommand(
        "/usr/bin/python3 -c \"import olefile,sys\n"
        "o=olefile.OleFileIO(sys.argv[1])\n"
        "print(o.openstream('DOCUMENT').read().count(sys.argv[2].encode()))\" " +
        file + " '" + text + "'");
  }

  std::string file_;
  DocumentData* document_ = nullptr;
  HANDLE form_ = nullptr;
  HANDLE report_ = nullptr;
};

// The cases run in order on the same view and build on each other. The first three must leave
// "Members Form" in place for the next; the last one really renames, and "Paid Members" is the
// name the refusal further down has to keep.
TEST_F(ViewProperties, RenamesThatChangeNothingAndAnotherViewsName) {
  const struct {
    const char* typed;
    const char* after;
    bool reload;
    int refreshes;
  } cases[] = {
      {"Members Form", "Members Form", false, 0},
      {"", "Members Form", true, 0},
      {"   \t ", "Members Form", true, 0},
      {"  Paid Members  ", "Paid Members", true, 1},
  };
  // The same name asks for no reload, as the panel already shows it. Blank input does ask for one:
  // the field then holds something other than the name that was kept. A tab refresh is due just
  // for the real rename.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
    g_tabRefreshes = 0;
    EXPECT_EQ(Rename(c.typed), kQueryAnswered);
    EXPECT_STREQ(Record(form_)->name, c.after);
    EXPECT_EQ(NameAsked(), c.after);
    EXPECT_EQ(TakePropPanelReloadRequest(), c.reload ? TRUE : FALSE)
        << "the panel shows the name as it now is";
    EXPECT_EQ(g_tabRefreshes, c.refreshes);
  }
  // Blank input is dropped silently; it does not count as an error with a message.
  EXPECT_TRUE(g_shown.empty());
  // Another view's name: its message, and the name stays.
  g_tabRefreshes = 0;
  // The trailing blank shows that the name is trimmed before it is compared: untrimmed, it would
  // differ from "Paid Report" and be accepted.
  Rename("Paid Report ");
  ASSERT_EQ(g_shown.size(), 1u);
  EXPECT_EQ(g_shown[0].id, static_cast<UINT>(IDS_ERR_VIEW_EXISTS));
  EXPECT_EQ(g_shown[0].text, "A View named Paid Report already exists.  Use another name for this View.");
  EXPECT_STREQ(Record(form_)->name, "Paid Members");
  EXPECT_EQ(g_tabRefreshes, 0);
  // A refusal also asks for a reload, so that the panel replaces the refused text with the name
  // still in force.
  EXPECT_TRUE(TakePropPanelReloadRequest());
}

// The order of cutting and checking matters. If the full text were compared first, two different
// long names could pass the check and end up equal once cut.
TEST_F(ViewProperties, AHundredCharactersAreCutToSeventyNineAndThatNameIsChecked) {
  const std::string hundred(100, 'x');
  Rename(hundred);
  EXPECT_EQ(std::string(Record(form_)->name), std::string(79, 'x'));
  EXPECT_EQ(NameAsked(), std::string(79, 'x'));
  // The report named with the same 79 characters and a different tail is the same name once cut.
  Show(report_);
  // 79 characters and "yyy" make 82. Cut to 79 they equal the form's name, so the rename is
  // refused and the report keeps its old one.
  Rename(std::string(79, 'x') + "yyy");
  ASSERT_EQ(g_shown.size(), 1u);
  EXPECT_EQ(g_shown[0].id, static_cast<UINT>(IDS_ERR_VIEW_EXISTS));
  EXPECT_STREQ(Record(report_)->name, "Paid Report");
}

// Takes the rename through the file twice: the macro is saved and read back before the rename, and
// the result is saved and read back after it. This shows that steps loaded from a file are renamed
// and that the new name reaches the disk.
TEST_F(ViewProperties, AMacroStepThatSwitchesToTheViewIsRenamedAndSavedSo) {
  VELQ_REQUIRE_TOOL(vlqtest::HaveOlefile(), "python3-olefile is not installed");
  Macro30* go = NewMacro30();
  SetMacroName(go, "Go");
  ASSERT_GE(document_->macros->Add(go), 0);
  // Two steps that switch to different views: the first must follow the rename, the second must
  // stay as it is.
  Step(go, kStepView, "Members Form");
  Step(go, kStepView, "Paid Report");
  ASSERT_EQ(Save(), 0);
  ASSERT_TRUE(Open(file_));
  // From here on the current document is the one read from the file. Its views are other records
  // than form_ and report_, so the form is looked up by name in the new document's list.
  DocumentData* d = GetCurrentDocumentData();
  ASSERT_NE(d, nullptr);
  ASSERT_NE(d->views, nullptr);
  HANDLE form = nullptr;
  for (const HandleListNode* node = d->views->head; node; node = node->next) {
    auto view = reinterpret_cast<HANDLE>(node->value);
    if (std::string(Record(view)->name) == "Members Form") form = view;
  }
  ASSERT_NE(form, nullptr);
  Show(form);
  Rename("Paid Members");
  EXPECT_STREQ(Record(form)->name, "Paid Members");
  ASSERT_EQ(Save(), 0);
  // Zero finds in the raw stream mean that neither the view nor the step has kept the old name.
  EXPECT_EQ(CountInFile(file_, "Members Form"), "0\n");
  // The view's own name and the step's.
  EXPECT_EQ(CountInFile(file_, "Paid Members"), "2\n");
  ASSERT_TRUE(Open(file_));
  d = GetCurrentDocumentData();
  ASSERT_NE(d, nullptr);
  ASSERT_NE(d->macros, nullptr);
  // Counts the View steps as they were read back: one for the new name, none for the old, and
  // still one for the report.
  EXPECT_EQ(ScanMacroReferences(d->macros, kScanViewSteps, "Paid Members"), 1);
  EXPECT_EQ(ScanMacroReferences(d->macros, kScanViewSteps, "Members Form"), 0);
  EXPECT_EQ(ScanMacroReferences(d->macros, kScanViewSteps, "Paid Report"), 1) << "another view's step left";
}

// The record stores the number of columns less one. The stored 2 is shown as 3, and the accepted
// range of 1 to 10 is stored as 0 to 9.
TEST_F(ViewProperties, ElevenReportColumnsShowTheirMessageAndKeepTheColumns) {
  Show(report_);
  Record(report_)->columnCount = 2;
  EXPECT_EQ(Get(GetReportViewProperty, kPropColumnCount).number, 3);
  // One value just above the range, one just below it and a negative one. The stored 2 must
  // survive each of them, with exactly one message per try.
  for (const LONG typed : {LONG{11}, LONG{0}, LONG{-4}}) {
    SCOPED_TRACE(typed);
    g_shown.clear();
    Set(SetReportViewProperty, kPropColumnCount, typed);
    ASSERT_EQ(g_shown.size(), 1u);
    EXPECT_EQ(g_shown[0].id, static_cast<UINT>(IDS_COLUMNS_RANGE));
    EXPECT_EQ(g_shown[0].text, "Enter a number from 1 to 10 for the number of columns.");
    EXPECT_EQ(Record(report_)->columnCount, 2);
  }
  g_shown.clear();
  Set(SetReportViewProperty, kPropColumnCount, 10);
  EXPECT_EQ(Record(report_)->columnCount, 9) << "stored less one";
  EXPECT_TRUE(g_shown.empty());
  // Keep records together is the layout's break bit turned round.
  BandLayout* main = Record(report_)->mainLayout;
  // The property and the bit have opposite senses: with the break bit set, "keep together" reads
  // 0, and setting it to 1 has to clear the bit.
  main->layoutFlags = kLayoutBreakRecords;
  EXPECT_EQ(Get(GetReportViewProperty, kPropKeepTogether).number, 0);
  Set(SetReportViewProperty, kPropKeepTogether, 1);
  EXPECT_EQ(main->layoutFlags & kLayoutBreakRecords, 0);
  EXPECT_EQ(Get(GetReportViewProperty, kPropKeepTogether).number, 1);
  // The report's own key after the common answer.
  EXPECT_EQ(Get(GetReportViewProperty, kPropPageSetKey).number, kPageSetReportView);
}

// The hidden flag shares a word with the view's kind, and the border switches share one with each
// other. The test checks that changing one bit leaves its neighbours alone.
TEST_F(ViewProperties, HidingTheViewRebuildsItsTabsAndTheFrameStyleTurnsOnEveryBorder) {
  ViewRecord* form = Record(form_);
  Set(SetFormViewProperty, kPropNonPrinting, 1);
  EXPECT_TRUE(form->kindFlags & kViewHidden);
  EXPECT_EQ(g_tabRefreshes, 1);
  EXPECT_EQ(Get(GetFormViewProperty, kPropNonPrinting).number, 1);
  Set(SetFormViewProperty, kPropNonPrinting, 0);
  EXPECT_FALSE(form->kindFlags & kViewHidden);
  // The kind is read from the same flag word after hiding and showing again, so it must have come
  // through both changes.
  EXPECT_EQ(ViewKindOf(form->kindFlags), kViewForm);
  // A frame style: the style and all four borders.
  form->mainLayout->borderSides = 0;
  // Starting with no borders at all, choosing style 3 must turn on the four sides. The border
  // switches in the panel are then out of date, hence the reload request checked below.
  Set(SetFormViewProperty, kPropLineStyle, 3);
  EXPECT_EQ(form->mainLayout->attributes.lineStyle, 3);
  EXPECT_EQ(form->mainLayout->borderSides & kPanelAllSides, kPanelAllSides);
  EXPECT_TRUE(TakePropPanelReloadRequest());
  EXPECT_EQ(Get(GetFormViewProperty, kPropLineStyle).number, 3);
  // Any other nonzero style leaves it.
  Set(SetFormViewProperty, kPropLineStyle, 9);
  EXPECT_EQ(form->mainLayout->attributes.lineStyle, 3);
  // The side properties follow each other from the top one: the next after it is the bottom.
  // Clearing it must take away that side and leave the other three.
  Set(SetFormViewProperty, kPropBorderTop + 1, 0);
  EXPECT_EQ(form->mainLayout->borderSides & kPanelAllSides, kPanelAllSides & ~kPanelSideBottom);
  EXPECT_EQ(Get(GetFormViewProperty, kPropBorderTop + 1).number, 0);
  EXPECT_EQ(Get(GetFormViewProperty, kPropBorderTop).number, 1);
  // Hide page margins.
  form->secondFlags = 0;
  // The word was set to zero first, so the comparison shows that this bit and no other was set.
  Set(SetFormViewProperty, kPropHideMargins, 1);
  EXPECT_EQ(form->secondFlags, kViewHidesMargins);
}

// A report with a summary band below its record line, highlighted as the selected panel.
class PanelProperties : public ViewProperties {
 protected:
  void SetUp() override {
    ViewProperties::SetUp();
    // A fatal failure in the base SetUp returns from that method alone. Without this check the
    // lines below would work on a report that may not have been made.
    if (HasFatalFailure()) return;
    Show(report_);
    ViewRecord* view = Record(report_);
    BandLayout* main = view->mainLayout;
    // One band that summarises after every 5 records and sits below the record line. The tests
    // read these starting values back, so 5 and "every N" are what they expect at first.
    main->bandCount = 1;
    main->bands[0] = BandEntry{};
    main->bands[0].bandId = kFirstBandId;
    main->bands[0].summaryFlags = kBandEveryN | kBandBelow;
    main->bands[0].groupValue = 5;
    main->bands[0].namedStyle = kNoNamedStyle;
    // The first entry is the summary band and the second the repeated record line. currentPanel
    // counts from 1: 1 selects the band, and tests that need the line set it to 2.
    entries_[0] = PanelEntry{LongRect{0, 0, 1000, 200}, 0, kFirstBandId, main};
    entries_[1] = PanelEntry{LongRect{0, 200, 1000, 400}, 0, kPlacementRepeatedBody, main->children[0]};
    view->panelTable = entries_;
    view->panelCount = 2;
    view->currentPanel = 1;
  }
  // The view's panel table points at an array inside this fixture. It is detached before the base
  // class takes down the document, so the view is not left pointing into the fixture.
  void TearDown() override {
    ViewRecord* view = Record(report_);
    view->panelTable = nullptr;
    view->panelCount = 0;
    view->currentPanel = 0;
    ViewProperties::TearDown();
  }
  // Goes through the current view record every time, so it shows the band as the last setter left
  // it. It needs a current view with a main layout.
  static BandEntry& Band() { return CurrentViewRecord()->mainLayout->bands[0]; }
  PanelEntry entries_[2] = {};
};

TEST_F(PanelProperties, OutOfRangeNumbersShowTheirMessageAndKeepTheOldValue) {
  EXPECT_EQ(Get(GetViewPageProperty, kPropPageSetKey).number, kPageSetSummaryPanel);
  EXPECT_EQ(Get(GetViewPageProperty, kPropSummaryCount).number, 5);
  const struct {
    LONG typed;
    DWORD kept;
    bool message;
  } counts[] = {{0, 5, true}, {65536, 5, true}, {-1, 5, true}, {65535, 65535, false}, {12, 12, false}};
  // The refused values come first, while the count is still the 5 from SetUp. 65535 is the largest
  // accepted, 65536 the first one too many, and 12 shows that a later valid number still replaces
  // it.
  for (const auto& c : counts) {
    SCOPED_TRACE(c.typed);
    g_shown.clear();
    Set(SetViewPageProperty, kPropSummaryCount, c.typed);
    EXPECT_EQ(Band().groupValue, c.kept);
    ASSERT_EQ(g_shown.size(), c.message ? 1u : 0u);
    if (c.message) {
      EXPECT_EQ(g_shown[0].id, static_cast<UINT>(IDS_COUNT_RANGE));
      EXPECT_EQ(g_shown[0].text, "Enter a number from 1 to 65535.");
    }
  }
  // The repeated record line's number of lines: 1 to 30.
  CurrentViewRecord()->currentPanel = 2;
  BandLayout* line = CurrentViewRecord()->mainLayout->children[0];
  line->lineCount = 4;
  g_shown.clear();
  // With the record line selected, this property id carries its number of lines. 31 is refused and
  // leaves the 4 set above; 30, the upper limit, is taken.
  Set(SetViewPageProperty, kPropUnitName, 31);
  EXPECT_EQ(line->lineCount, 4);
  ASSERT_EQ(g_shown.size(), 1u);
  EXPECT_EQ(g_shown[0].text, "Enter a number from 1 to 30 for the number of lines.");
  Set(SetViewPageProperty, kPropUnitName, 30);
  EXPECT_EQ(line->lineCount, 30);
  EXPECT_EQ(Get(GetViewPageProperty, kPropUnitName).number, 30);
  // "Sort panel values" cleared drops the panel's sort.
  line->extra = GlobalAlloc(GMEM_MOVEABLE, 16);
  line->extraLength = 16;
  EXPECT_EQ(Get(GetViewPageProperty, kPropSortPanelValues).number, 1);
  Set(SetViewPageProperty, kPropSortPanelValues, 0);
  EXPECT_EQ(line->extra, nullptr);
  EXPECT_EQ(line->extraLength, 0u);
  EXPECT_EQ(Get(GetViewPageProperty, kPropSortPanelValues).number, 0);
}

TEST_F(PanelProperties, TheSummariseChoiceLocationAndAlignmentOfTheBand) {
  // The choices travel as ids. The band from SetUp, with its count, answers 61; 64 stands for a
  // break on a field and 63 for all records.
  EXPECT_EQ(Get(GetViewPageProperty, kPropSummarize).number, 61);
  Set(SetViewPageProperty, kPropSummarize, 64);
  EXPECT_EQ(Band().summaryFlags & kBandBreakMask, kBandBreaksOnField);
  EXPECT_EQ(Get(GetViewPageProperty, kPropSummarize).number, 64);
  EXPECT_EQ(Get(GetViewPageProperty, kPropSummaryCount).status, kQueryNotApplicable) << "no count then";
  Set(SetViewPageProperty, kPropSummarize, 63);
  EXPECT_EQ(Band().summaryFlags & kBandBreakMask, kBandAllRecords);
  EXPECT_EQ(Get(GetViewPageProperty, kPropTable).status, kQueryNotApplicable) << "no table to group by";
  // Leading moves the band above the line, trailing below; the band is laid out again each time.
  EXPECT_EQ(Get(GetViewPageProperty, kPropSummaryLocation).number, 66);
  Set(SetViewPageProperty, kPropSummaryLocation, 67);
  // Location and side are separate bits that must change together: trailing puts the band below,
  // and leading, further down, puts it above and drops the trailing bit.
  EXPECT_EQ(Band().summaryFlags & (kBandTrailing | kBandSideMask), kBandTrailing | kBandBelow);
  Set(SetViewPageProperty, kPropPanelAlignment, 2);
  EXPECT_EQ(Band().summaryFlags & kBandSideMask, kBandRight);
  EXPECT_EQ(Get(GetViewPageProperty, kPropPanelAlignment).number, 2);
  Set(SetViewPageProperty, kPropPanelAlignment, 0);
  EXPECT_EQ(Band().summaryFlags & kBandSideMask, kBandLeft);
  Set(SetViewPageProperty, kPropPanelAlignment, 1);
  Set(SetViewPageProperty, kPropSummaryLocation, 66);
  EXPECT_EQ(Band().summaryFlags & (kBandTrailing | kBandSideMask), kBandAbove);
  // Five setters above touched the location or the alignment: 67, then alignments 2, 0 and 1, then
  // 66. Each asked for one new layout; the summarise choices asked for none.
  EXPECT_EQ(g_relayouts, 5);
  // Page break, reduce and expand each their own bit.
  for (WORD id : {kPropPageBreak, kPropReduce, kPropExpand}) Set(SetViewPageProperty, id, 1);
  EXPECT_EQ(Band().summaryFlags & (kBandPageBreakAfter | kBandMayGrow | kBandMayExpand),
            kBandPageBreakAfter | kBandMayGrow | kBandMayExpand);
  // Clearing one of the three switches must leave the others set, as the next two answers show.
  Set(SetViewPageProperty, kPropReduce, 0);
  EXPECT_EQ(Get(GetViewPageProperty, kPropReduce).number, 0);
  EXPECT_EQ(Get(GetViewPageProperty, kPropExpand).number, 1);
}

TEST_F(PanelProperties, APanelsBorderColourOnAPanelWithoutBordersNeedsTheColourMap) {
  // Without a colour map no colour is taken: the borders stay as they are.
  Band().borderSides = 0;
  Set(SetViewPageProperty, kPropLineColour, 129);
  EXPECT_EQ(Band().borderSides, 0);
  EXPECT_EQ(Band().attributes.lineColour, 0u);
  // The third id after the top border is the right side. It works without a colour map, unlike the
  // colour, and turns on that side alone.
  Set(SetViewPageProperty, kPropBorderTop + 3, 1);
  EXPECT_EQ(Band().borderSides, kPanelSideRight);
  Get(GetViewPageProperty, kPropPageSetKey);
  EXPECT_EQ(Get(GetViewPageProperty, kPropBorderTop + 3).number, 1);
  EXPECT_EQ(Get(GetViewPageProperty, kPropBorderTop).number, 0);
}

// "Define sort..." opens the Sort dialog on the line's own sort: Cancel keeps it, the keys cleared and
// OK leave the line unsorted; "Sort panel values" ticked asks the same.
TEST_F(PanelProperties, DefineSortShowsTheLinesSortAndTakesTheDialogsAnswer) {
  // The Sort dialog lists the line's fields, so document access, the field services and the
  // formula library are started before it can open.
  InstallDocumentAccess();
  InstallDocumentFieldServices();
  ASSERT_NE(formulatest::StartFormulaLibrary(), nullptr);
  HWND owner = dialogtest::CreateIdleOwner("PanelSortOwner");
  ASSERT_NE(owner, nullptr);
  CurrentViewRecord()->currentPanel = 2;
  BandLayout* line = CurrentViewRecord()->mainLayout->children[0];
  line->tableId = 1;
  const DWORD field = MakeFieldId(1, 1);
  ExprList* sort = nullptr;
  ASSERT_EQ(EXPRCREATES(&sort), 0);
  ASSERT_EQ(AppendFieldKey(document_, &sort, field, kDocumentReferences, 1), 0);
  // The sort becomes the line's own block. Its handle and size are read through the list pointer
  // before the unlock, because that pointer may no longer be used afterwards.
  line->extra = sort->handle;
  line->extraLength = sort->size;
  GlobalUnlock(line->extra);
  const HGLOBAL before = line->extra;
  LRESULT keys = -1;
  // Runs while the modal dialog is open and idle. The count is read at once, but Cancel is posted,
  // so the dialog handles it after this handler has returned. keys can be captured by reference
  // because Set does not return until the dialog has closed.
  dialogtest::g_onIdle = [&](HWND dialog) {
    keys = SendDlgItemMessage(dialog, IDC_SORT_KEYS, LB_GETCOUNT, 0, 0);
    PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
  };
  Set(SetViewPageProperty, kPropDefineSort, 0);
  EXPECT_EQ(keys, 1) << "the dialog shows the line's sort";
  EXPECT_EQ(line->extra, before) << "Cancel keeps the sort";
  EXPECT_EQ(Get(GetViewPageProperty, kPropSortPanelValues).number, 1);
  // The Clear click is sent and so is finished before the posted OK is handled. The other way
  // round, the dialog could close with its keys still in place.
  dialogtest::g_onIdle = [](HWND dialog) {
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_SORT_CLEAR, BN_CLICKED),
                reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_SORT_CLEAR)));
    PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
  };
  Set(SetViewPageProperty, kPropSortPanelValues, 1);
  // The handler is dropped once it has run, so a null here proves that ticking the box opened the
  // dialog and did not merely clear the sort.
  EXPECT_EQ(dialogtest::g_onIdle, nullptr) << "the dialog opened";
  EXPECT_EQ(line->extra, nullptr);
  EXPECT_EQ(line->extraLength, 0u);
  EXPECT_EQ(Get(GetViewPageProperty, kPropSortPanelValues).number, 0);
  DestroyWindow(owner);
}

}  // namespace
