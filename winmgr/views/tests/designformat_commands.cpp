// Design mode's formatting commands over the tests' form of ten objects on CUSTOMER: the print-layout
// switches set on all or cleared on all, Grows on a highlighted panel, the display format of a mixed
// selection, the data entry order shown and ended, Fast Format captured from one rectangle and given
// to another by a click, and Delete with a highlighted repeating panel or summary band, the fields
// summarised on their bands losing that binding.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/selectionbits.h"
#include "datamgr/documents/viewblocks.h"
#include "datamgr/documents/viewobjectcalls.h"
#include "resource/styles/fieldformat.h"
#include "resource/styles/tests/formateditor_testing.h"
#include "user.h"
#include "utils/submem.h"
#include "winmgr/objects/dataobject.h"
#include "winmgr/objects/objectkinds.h"
#include "winmgr/objects/objecttable.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/views/bands.h"
#include "winmgr/views/designformat.h"
#include "winmgr/views/fastformat.h"
#include "winmgr/views/objectclipboard.h"
#include "winmgr/views/panels.h"
#include "winmgr/views/recordlineobjects.h"
#include "winmgr/views/summarybindings.h"
#include "winmgr/views/tests/designwindow_testing.h"

namespace {

using designtest::DesignWindow;
using designtest::kPixel;
using reporttest::kInch;
using reporttest::TestObject;

// What a test object keeps of the switches and formats it is given.
struct Kept {
  // The last parameter set under each switch message. Even a query adds an entry, reading 0, so an
  // empty map or a count of 0 shows that the object was neither set nor asked.
  std::map<WORD, LPARAM> switches;
  DWORD field = 0;
  // What the object answers when asked for its display format. With formatsOnInput the answer also
  // carries 0x8000, so format 5 is answered as 0x8005.
  WORD format = 0;
  bool formatsOnInput = false;
  // The flags and parameter of each display format set on the object, in order of arrival. An
  // empty list shows that the object was passed over.
  std::vector<std::pair<DWORD, LPARAM>> formatsGiven;
  // The nonzero flags received with kObjectTabMarker, in order, so a test can compare the whole
  // history of creating, hiding and destroying a marker.
  std::vector<DWORD> markers;
  // The answer to kObjectTabMarker without flags, which asks whether the object may be entered. At
  // 0 the object stays out of the data entry order.
  LRESULT entryAllowed = 0;
};

// Puts a recording handler on each box of the form, so that the tests see which messages a command
// sends and to whom. kept_[i] belongs to boxes_[i], which is object number i + 1 in the view:
// object 2 is checked through kept_[1].
class DesignFormat : public DesignWindow {
 protected:
  void SetUp() override {
    DesignWindow::SetUp();
    ASSERT_TRUE(OpenDesign(false));
    // Sized once, before the handlers take pointers into it. Growing the vector later could move
    // its elements and leave those pointers dangling, so the tests only change elements in place.
    kept_.resize(boxes_.size());
    for (size_t i = 0; i < boxes_.size(); ++i) {
      Kept* k = &kept_[i];
      // The handler holds a pointer to its element, not a copy, so a value a test writes to kept_
      // before a command is what the object answers during it.
      boxes_[i]->answer = [k](ViewObjectEntry* object, WORD message, DWORD flags,
                              LPARAM parameter) -> LRESULT {
        switch (message) {
          case kObjectNonPrinting:
          case kObjectSlidesLeft:
          case kObjectSlidesUp:
          case kObjectGrows:
            if (flags & kObjectQueryFlag) return k->switches[message];
            k->switches[message] = parameter;
            return 1;
          case kObjectAttachedField:
            return static_cast<LRESULT>(k->field);
          case kObjectDisplayFormat:
            // One message both sets and asks: with kObjectSetFlag the parameter is recorded and 1
            // answered, otherwise the object's present format is reported.
            if (flags & kObjectSetFlag) {
              k->formatsGiven.emplace_back(flags, parameter);
              return 1;
            }
            return k->format | (k->formatsOnInput ? 0x8000 : 0);
          case kObjectTabMarker:
            if (flags == 0) return k->entryAllowed;
            k->markers.push_back(flags);
            return 1;
          default:
            // Messages not recorded here get the answer that the design tests share, so the boxes
            // still behave as objects for selection, drawing and the like.
            return designtest::DesignObjectAnswer(object, message, flags, parameter);
        }
      };
    }
  }
  // Clears the selection, then adds the objects by their 1-based numbers. The extending flag keeps
  // those already added, and an empty list leaves nothing selected.
  void SelectOnly(std::initializer_list<WORD> indexes) {
    SetCurrentView(child_);
    DeselectAllObjects();
    for (WORD i : indexes) ToggleObjectSelection(i, kSelectExtendShift);
  }
  // Sends the menu command to the pane and lets the messages it posted run out before returning.
  // The view is then made current again, because the checks that follow read CurrentViewRecord().
  void Command(UINT id) {
    SendMessage(Pane(), WM_COMMAND, id, 0);
    UserPumpUntilIdle();
    SetCurrentView(child_);
  }
  // Takes the 1-based number used by the selection calls. 0 means no object and must not be
  // passed, since the index is one less.
  ViewObjectEntry* Entry(WORD index) {
    SetCurrentView(child_);
    return &CurrentViewRecord()->pages[0].entries[index - 1];
  }
  // The 1-based number of the first panel of the table with the kind and layout, 0 none.
  WORD PanelNumber(WORD kind, const BandLayout* layout) {
    // The number returned can be stored in currentPanel, which is 1-based as well and holds 0 for
    // no highlighted panel. It is found in the panel table, so a band or layout just added needs
    // RebuildPanelTable first.
    SetCurrentView(child_);
    const ViewRecord* v = CurrentViewRecord();
    for (WORD i = 0; i < v->panelCount; ++i)
      if (v->panelTable[i].kind == kind && v->panelTable[i].layout == layout) return static_cast<WORD>(i + 1);
    return 0;
  }
  // A grand summary band a quarter inch high below the layout's record line: its id, 0 when refused.
  static WORD AddQuarterInchBand(BandLayout* layout) {
    // The placement goes in naming the layout's record line, and after a successful insert its
    // kind holds the id of the new band. That id is then used as the panel kind when looking the
    // band up or placing objects in it.
    BandEntry band{};
    band.size = kInch / 4;
    band.summaryFlags = kBandNewSummary;
    band.namedStyle = kNoNamedStyle;
    PanelPlacement at{kPlacementRepeatedBody, layout};
    return InsertLayoutBand(&at, &band) == 1 ? at.kind : 0;
  }
  // The panel highlighted and deleted with Backspace: false when the view has no such panel.
  bool DeleteHighlighted(WORD kind, const BandLayout* layout) {
    // Returning false before the key is sent keeps a missing panel from turning into a Backspace
    // with nothing highlighted, which would make the checks after it meaningless.
    CurrentViewRecord()->currentPanel = PanelNumber(kind, layout);
    if (CurrentViewRecord()->currentPanel == 0) return false;
    SendMessage(Pane(), WM_CHAR, 8, 0);
    UserPumpUntilIdle();
    SetCurrentView(child_);
    return true;
  }
  // Counts the entries with a handler instead of using page.count, because an entry without one
  // holds no object but still takes a place in the table.
  int LiveObjects() {
    SetCurrentView(child_);
    const ViewObjectTable& page = CurrentViewRecord()->pages[0];
    int n = 0;
    for (WORD i = 0; i < page.count; ++i) n += page.entries[i].handler ? 1 : 0;
    return n;
  }
  std::vector<Kept> kept_;
};

// Runs each switch command on objects 2 and 3, with only object 2 given a starting value. Starting
// at 0 both must end at 1; starting at 1 both must end at 0, so a mixed selection is cleared and
// not flipped object by object.
TEST_F(DesignFormat, ASwitchIsSetOnAllWhenNoneHasItAndClearedOnAllWhenOneHasIt) {
  struct Case {
    const char* name;
    UINT command;
    WORD message;
    LPARAM firstHas;
    LPARAM expected;
  } cases[] = {
      {"hidden in print, none has it", IDM_FIRST_OBJECT_SWITCH, kObjectNonPrinting, 0, 1},
      {"hidden in print, one has it", IDM_FIRST_OBJECT_SWITCH, kObjectNonPrinting, 1, 0},
      {"slides left", IDM_FIRST_OBJECT_SWITCH + 1, kObjectSlidesLeft, 0, 1},
      {"slides up, one has it", IDM_LAST_OBJECT_SWITCH, kObjectSlidesUp, 1, 0},
      {"grows", IDM_GROW, kObjectGrows, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Entries from the round before would make the count check on object 4 fail or pass for the
    // wrong reason, as the objects are the same in all rounds.
    for (Kept& k : kept_) k.switches.clear();
    kept_[1].switches[c.message] = c.firstHas;
    SelectOnly({2, 3});
    // The modified mark and the undo handle are cleared before the command, so that finding them
    // set afterwards is the work of this command and not of an earlier round.
    Document()->modified = 0;
    State()->undoHandle = nullptr;
    Command(c.command);
    EXPECT_EQ(kept_[1].switches[c.message], c.expected);
    EXPECT_EQ(kept_[2].switches[c.message], c.expected);
    EXPECT_EQ(kept_[3].switches.count(c.message), 0u) << "an object not selected is left alone";
    EXPECT_NE(State()->undoHandle, nullptr) << "the change can be undone";
    EXPECT_EQ(Document()->modified, 1);
  }
}

// With no object selected the command acts on currentPanel. The test tries a summary band, whose
// flag is in its BandEntry, and the record line, whose flag is in the layout, and checks that the
// other flag word stays as it was.
TEST_F(DesignFormat, GrowsWithNothingSelectedFlipsTheHighlightedPanelsFlagAndRecordsNoUndo) {
  SetCurrentView(child_);
  ViewRecord* v = CurrentViewRecord();
  BandLayout* main = v->mainLayout;
  const WORD bandId = AddQuarterInchBand(main);
  ASSERT_NE(bandId, 0);
  // The new band has no row in the panel table until this rebuild, and PanelNumber would answer 0
  // for it.
  RebuildPanelTable(nullptr);
  struct Case {
    const char* name;
    WORD kind;
  } cases[] = {{"the summary band", bandId}, {"the record line", kPlacementRepeatedBody}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SelectOnly({});
    v = CurrentViewRecord();
    v->currentPanel = PanelNumber(c.kind, main);
    ASSERT_NE(v->currentPanel, 0);
    const WORD bandBefore = FindBandEntry(main, bandId)->summaryFlags;
    const BYTE layoutBefore = main->layoutFlags;
    State()->undoHandle = nullptr;
    Command(IDM_GROW);
    if (c.kind == bandId) {
      // The exclusive or with the value before leaves just the bits that changed, so this holds
      // only when kBandMayGrow was flipped and no other flag was touched.
      EXPECT_EQ(FindBandEntry(main, bandId)->summaryFlags ^ bandBefore, kBandMayGrow);
      EXPECT_EQ(main->layoutFlags, layoutBefore);
    } else {
      EXPECT_EQ(main->layoutFlags ^ layoutBefore, kLayoutLineMayGrow);
      EXPECT_EQ(FindBandEntry(main, bandId)->summaryFlags, bandBefore);
    }
    EXPECT_EQ(State()->undoHandle, nullptr);
    // Empty maps show that no object was even asked about its switch, since a query would have
    // added an entry.
    for (const Kept& k : kept_) EXPECT_TRUE(k.switches.empty());
  }
  CurrentViewRecord()->currentPanel = 0;
}

using formateditortest::EditorCall;
using formateditortest::g_editor;

TEST_F(DesignFormat, TheDisplayFormatStartsFromTheCommonFormatAndGoesToTheKindsTheMaskKeeps) {
  const DWORD name = FindFieldByName(Document(), "NAME", reporttest::kPeople);
  const DWORD amount = FindFieldByName(Document(), "AMOUNT", reporttest::kPeople);
  ASSERT_NE(name, 0u);
  ASSERT_NE(amount, 0u);
  // The mask has a bit for each field type, at the position of the type's number. A field of type
  // 2, for instance, would give 1 << 2, or 4.
  const WORD textBit = static_cast<WORD>(1U << GetFieldType(Document(), name));
  const WORD numberBit = static_cast<WORD>(1U << GetFieldType(Document(), amount));
  // Were both fields of one type, narrowing the mask to the text bit could not leave the amount
  // out.
  ASSERT_NE(textBit, numberBit);
  struct Case {
    const char* name;
    WORD secondFormat;
    bool bothOnInput;
    WORD maskAfter;
    BOOL answer;
    WORD expectNumber;
    WORD expectMask;
    int namesGiven;
    int amountsGiven;
    DWORD expectFlags;
  } cases[] = {
      {"one format, both kinds", 5, false, 0, TRUE, 5, 0x8000, 1, 1, kObjectSetFlag | kObjectClearFlag},
      {"formats differ", 6, false, 0, TRUE, 0, 0x8000, 1, 1, kObjectSetFlag | kObjectClearFlag},
      {"both format on input", 5, true, 0, TRUE, 5, 0xC000, 1, 1, kObjectSetFlag | kObjectFormatOnInput},
      {"the mask narrowed to text", 5, false, 0, TRUE, 5, 0x8000, 1, 0, kObjectSetFlag | kObjectClearFlag},
      {"cancelled", 5, false, 0, FALSE, 5, 0x8000, 0, 0, 0},
  };
  const DisplayFormatEditor before = SetDisplayFormatEditor(&formateditortest::RecordingFormatEditor);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Assigned in place and not rebuilt, so the handlers' pointers stay good while everything
    // recorded in the round before is dropped. The other objects keep field 0 and are not
    // selected.
    for (Kept& k : kept_) k = Kept{};
    kept_[0].field = name;
    kept_[0].format = 5;
    kept_[1].field = amount;
    kept_[1].format = c.secondFormat;
    kept_[0].formatsOnInput = kept_[1].formatsOnInput = c.bothOnInput;
    g_editor = EditorCall{};
    g_editor.chosen = 9;
    g_editor.answer = c.answer;
    const WORD kinds = textBit | numberBit;
    // Dropping the number bit from the mask the editor hands back is what keeps the format from
    // the second object: the name is given it once and the amount not at all.
    if (std::string(c.name) == "the mask narrowed to text") g_editor.maskAfter = 0x8000 | textBit;
    SelectOnly({1, 2});
    Command(IDM_DISPLAY_FORMAT);
    EXPECT_EQ(g_editor.calls, 1);
    // Formats 5 and 5 open the editor on 5, while 5 and 6 have nothing in common and open it on 0.
    EXPECT_EQ(g_editor.number, c.expectNumber);
    // The type bits of both fields are expected along with the case's high bits. When both objects
    // format on input, 0x4000 joins 0x8000 and makes 0xC000.
    EXPECT_EQ(g_editor.mask, c.expectMask | kinds);
    // Asserted, not just expected, because the first element is read below. When the editor is
    // cancelled both lists must be empty.
    ASSERT_EQ(static_cast<int>(kept_[0].formatsGiven.size()), c.namesGiven);
    ASSERT_EQ(static_cast<int>(kept_[1].formatsGiven.size()), c.amountsGiven);
    if (c.namesGiven) {
      EXPECT_EQ(kept_[0].formatsGiven[0].first, c.expectFlags);
      // The number given is the editor's choice of 9, not the 5 it was opened with.
      EXPECT_EQ(kept_[0].formatsGiven[0].second, 9);
    }
  }
  SetDisplayFormatEditor(before);
}

// Shows the entry order and ends it with the same command sent twice. Object 4 alone may be
// entered, so after the order is ended it must be both the first and the last in it.
TEST_F(DesignFormat, TheEntryOrderIsShownOverTheRecordLineAndEndedAddingNewEntriesToTheOrder) {
  SetCurrentView(child_);
  ViewObjectTable& page = CurrentViewRecord()->pages[0];
  // Takes each object out of the entry order: previousTab -1 marks one that is not in it, and the
  // head and tail at 0 make the order empty.
  for (WORD i = 1; i <= page.count; ++i) {
    page.entries[i - 1].nextTab = 0;
    page.entries[i - 1].previousTab = -1;
    page.entries[i - 1].tabPosition = 0;
  }
  page.tabHead = page.tabTail = 0;
  kept_[3].entryAllowed = 1;
  SelectOnly({5});
  // Gives the view an undo to lose, as object 5 is selected to give it a selection to lose.
  // Showing the order must clear both.
  State()->undoHandle = GlobalAlloc(GMEM_MOVEABLE, 8);
  State()->undoKind = 1;
  Command(IDM_SHOW_ENTRY_ORDER);
  EXPECT_NE(State()->modeWord & kViewModeEntryOrder, 0);
  EXPECT_EQ(State()->undoHandle, nullptr);
  EXPECT_EQ(CountSelectedObjects(), 0);
  for (const Kept& k : kept_) EXPECT_EQ(k.markers, std::vector<DWORD>{kTabMarkerCreate});
  Command(IDM_SHOW_ENTRY_ORDER);
  EXPECT_EQ(State()->modeWord & kViewModeEntryOrder, 0);
  for (const Kept& k : kept_) EXPECT_EQ(k.markers, (std::vector<DWORD>{kTabMarkerCreate, kTabMarkerDestroy}));
  SetCurrentView(child_);
  const ViewObjectTable& after = CurrentViewRecord()->pages[0];
  EXPECT_EQ(after.tabHead, 4) << "the one object that may be entered joins the order";
  EXPECT_EQ(after.tabTail, 4);
  // This is object 5, the entry after the one that joined. Its previousTab still has the -1
  // written at the start.
  EXPECT_EQ(after.entries[4].previousTab, -1) << "one that may not be entered stays out";
}

// Compares each object's whole marker history after every step, so a second create, or a refresh
// that reaches objects without markers, shows up as an extra entry.
TEST_F(DesignFormat, RecordLineMarkersAreMadeOnceAndFollowTheirObjectsOnlyWhileShown) {
  SetCurrentView(child_);
  RefreshRecordLineObjects();
  for (const Kept& k : kept_) EXPECT_TRUE(k.markers.empty()) << "nothing to follow before they are made";
  PrepareRecordLineObjects();
  // Called twice on purpose. The histories below hold a single kTabMarkerCreate, so the second
  // call must find the markers already made.
  PrepareRecordLineObjects();
  EXPECT_NE(State()->modeWord & kViewModeEntryOrder, 0);
  RefreshRecordLineObjects();
  for (const Kept& k : kept_) EXPECT_EQ(k.markers, (std::vector<DWORD>{kTabMarkerCreate, kTabMarkerHide}));
  Command(IDM_SHOW_ENTRY_ORDER);
  EXPECT_EQ(State()->modeWord & kViewModeEntryOrder, 0);
  // With the order ended this refresh must send nothing, and the history stops at
  // kTabMarkerDestroy.
  RefreshRecordLineObjects();
  for (const Kept& k : kept_)
    EXPECT_EQ(k.markers, (std::vector<DWORD>{kTabMarkerCreate, kTabMarkerHide, kTabMarkerDestroy}));
}

// Nests one repeating panel in another, puts an object in each and deletes the outer one with the
// Delete key. Both cases run on the same form, so the second also relies on the first having left
// it with its ten objects and no repeating panel.
TEST_F(DesignFormat, DeleteTakesAHighlightedRepeatingPanelWithItsObjectsAndPanelsInside) {
  struct Case {
    const char* name;
    // The number of lines is in the low byte and the layout flags are shifted up by eight bits, so
    // the second case asks for three lines with kLayoutFixedLines.
    WORD linesAndFlags;
    WORD highlighted;
  } cases[] = {
      {"its record line", 1, kPlacementRepeatedBody},
      {"the whole panel of fixed lines", 3 | (kLayoutFixedLines << 8), kPlacementRepeatingPanel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetCurrentView(child_);
    ViewRecord* v = CurrentViewRecord();
    const LongRect outerRect{6 * kInch, kInch / 4, 9 * kInch, 2 * kInch};
    BandLayout* outer = CreateBandLayout(reporttest::kPeople, c.linesAndFlags, v->mainLayout, &outerRect);
    ASSERT_NE(outer, nullptr);
    const LongRect innerRect{6 * kInch + kInch / 4, kInch / 2, 8 * kInch, kInch};
    BandLayout* inner = CreateBandLayout(reporttest::kPeople, 1, outer, &innerRect);
    ASSERT_NE(inner, nullptr);
    for (BandLayout* layout : {outer, inner}) {
      AddObject(view_, kPlacementRepeatedBody, LongRect{0, 0, kInch / 4, kInch / 8});
      SetCurrentView(child_);
      // The table is fetched afresh after the object is added, and its last entry is the new
      // object. AddObject is given only a kind and a rectangle, so the entry is pointed at the
      // repeating panel's layout afterwards.
      ViewObjectTable& page = CurrentViewRecord()->pages[0];
      page.entries[page.count - 1].placement.layout = layout;
    }
    RebuildPanelTable(nullptr);
    // Ten objects of the form and one in each repeating panel make twelve.
    ASSERT_EQ(LiveObjects(), 12);
    CurrentViewRecord()->currentPanel = PanelNumber(c.highlighted, outer);
    ASSERT_NE(CurrentViewRecord()->currentPanel, 0);
    Document()->modified = 0;
    // An injected key goes to the window with the focus, so the pane must have it before VK_DELETE
    // is pressed and released.
    SetFocus(Pane());
    UserInjectKey(VK_DELETE, true);
    UserInjectKey(VK_DELETE, false);
    UserPumpUntilIdle();
    SetCurrentView(child_);
    v = CurrentViewRecord();
    // The main layout had the outer panel as its one child, and the inner panel hung below that,
    // so no children may be left.
    EXPECT_EQ(v->mainLayout->childCount, 0);
    EXPECT_EQ(LiveObjects(), 10) << "the objects of both repeating panels go, the others stay";
    EXPECT_EQ(v->currentPanel, 0);
    for (WORD i = 0; i < v->panelCount; ++i)
      EXPECT_TRUE(v->panelTable[i].layout == nullptr || v->panelTable[i].layout == v->mainLayout);
    EXPECT_EQ(Document()->modified, 1);
  }
}

TEST_F(DesignFormat, DeleteTakesAHighlightedSummaryBandWithTheObjectsPlacedInIt) {
  SetCurrentView(child_);
  BandLayout* main = CurrentViewRecord()->mainLayout;
  // The placement is built from the id of the new band. A refused band gives 0, which the next
  // check stops before an object is placed with it.
  const PanelPlacement at{AddQuarterInchBand(main), main};
  ASSERT_NE(at.kind, 0);
  AddObject(view_, at.kind, LongRect{0, 0, kInch / 2, kInch / 8});
  RebuildPanelTable(nullptr);
  // Taken while the band is still there. The band was made kInch / 4 high, and the main layout
  // must shrink by just that when it goes.
  const LONG heightWithBand = main->rect.bottom - main->rect.top;
  CurrentViewRecord()->currentPanel = PanelNumber(at.kind, main);
  ASSERT_NE(CurrentViewRecord()->currentPanel, 0);
  SendMessage(Pane(), WM_CHAR, 8, 0);
  UserPumpUntilIdle();
  SetCurrentView(child_);
  EXPECT_EQ(main->bandCount, 0);
  EXPECT_EQ(LiveObjects(), 10);
  EXPECT_EQ(PanelNumber(at.kind, main), 0);
  EXPECT_EQ(heightWithBand - (main->rect.bottom - main->rect.top), kInch / 4);
}

// Calculated fields summarised on the bands of the tests' view, in a calculated-field table of the
// test's own that stands in for the document's while it lives.
class BoundSummaries {
 public:
  // Points the document's calculated-field table at the array in this object, with a count of 0,
  // and keeps the former pointer and count. Without a calculated-field table nothing is changed,
  // and Ready() then answers false.
  explicit BoundSummaries(DocumentData* document) : calc_(document->calcTable), pool_(document->pool) {
    if (!calc_) return;
    kept_ = calc_->fields;
    keptCount_ = calc_->fieldCount;
    calc_->fields = fields_;
    calc_->fieldCount = 0;
  }
  // The document's table points into this very object and the destructor restores it, so a copy
  // would put the old fields back twice. Copying is ruled out.
  BoundSummaries(const BoundSummaries&) = delete;
  BoundSummaries& operator=(const BoundSummaries&) = delete;
  ~BoundSummaries() {
    if (!calc_) return;
    // The bindings still held are freed first, while the table's count is that of the test's
    // fields. Only then are the document's own fields and count put back, so the document must
    // outlive this object.
    for (WORD i = 0; i < calc_->fieldCount; ++i) FreeSubmemChain(fields_[i].blockChain);
    calc_->fields = kept_;
    calc_->fieldCount = keptCount_;
  }
  // To be checked before Bind, which uses the table and allocates from the pool without testing
  // either again.
  bool Ready() const { return calc_ != nullptr && pool_ != 0; }
  // A field summarised on the band of the layout numbered so in the view (view null: over a table).
  FieldDescriptor* Bind(HANDLE view, DWORD layoutNumber, WORD band) {
    // Takes the next place in fields_ and raises the document's count with it. One object has room
    // for eight fields, and the tests here bind at most four.
    FieldDescriptor& f = fields_[calc_->fieldCount++];
    auto* binding =
        static_cast<SummaryDefinition*>(AllocSubmem(GMEM_ZEROINIT, sizeof(SummaryDefinition), pool_));
    EXPECT_NE(binding, nullptr);
    if (!binding) return &f;
    binding->view = view;
    binding->viewNumber = view ? 1 : 0;
    // The band is stored even for a field over a table, whose view is null and whose objectId is
    // 0. A deletion that went by the band id alone would wrongly take that field too.
    binding->second = band;
    binding->objectId = view ? layoutNumber : 0;
    f.blockChain = binding;
    return &f;
  }
  // Gives null once the binding has been removed, so the tests check blockChain before reading
  // through the result.
  static const SummaryDefinition* BindingOf(const FieldDescriptor* f) {
    return static_cast<const SummaryDefinition*>(f->blockChain);
  }

 private:
  TableDescriptor* calc_;
  WORD pool_;
  FieldDescriptor* kept_ = nullptr;
  WORD keptCount_ = 0;
  FieldDescriptor fields_[8] = {};
};

// Binds four fields, three of them with the id of the band to be deleted, and only the one that
// also matches the view and layout may lose its binding.
TEST_F(DesignFormat, ADeletedSummaryBandTakesTheBindingsOfTheFieldsSummarisedOnIt) {
  SetCurrentView(child_);
  BandLayout* main = CurrentViewRecord()->mainLayout;
  const WORD gone = AddQuarterInchBand(main);
  const WORD stays = AddQuarterInchBand(main);
  ASSERT_NE(gone, 0);
  ASSERT_NE(stays, 0);
  RebuildPanelTable(nullptr);
  BoundSummaries fields(Document());
  ASSERT_TRUE(fields.Ready());
  const FieldDescriptor* onGone = fields.Bind(view_, 1, gone);
  const FieldDescriptor* onStays = fields.Bind(view_, 1, stays);
  const FieldDescriptor* overTable = fields.Bind(nullptr, 0, gone);
  // A made-up handle that differs from view_. The layout number and band are the same as for
  // onGone, so only the view tells the two apart.
  const FieldDescriptor* elsewhere = fields.Bind(reinterpret_cast<HANDLE>(0x77), 1, gone);
  // A band that moves takes its fields along.
  EXPECT_EQ(ReleaseBandSummaryFields(view_, main, stays, 40), 1);
  // 40 is just a different id for the move. The call after this moves the field back, so that the
  // deletion is tried with the band's real id, and each move reports one field changed.
  EXPECT_EQ(fields.BindingOf(onStays)->second, 40);
  EXPECT_EQ(ReleaseBandSummaryFields(view_, main, 40, stays), 1);
  ASSERT_TRUE(DeleteHighlighted(gone, main));
  ASSERT_EQ(PanelNumber(gone, main), 0);
  EXPECT_EQ(onGone->blockChain, nullptr);
  ASSERT_NE(onStays->blockChain, nullptr);
  EXPECT_EQ(fields.BindingOf(onStays)->second, stays);
  ASSERT_NE(overTable->blockChain, nullptr) << "summarised over a table, on no band";
  ASSERT_NE(elsewhere->blockChain, nullptr) << "another view's band";
  EXPECT_EQ(fields.BindingOf(elsewhere)->second, gone);
}

// Fields name their layout by its number, so deleting a panel must do two things: drop the
// bindings on the bands of that panel and the one inside it, and lower the numbers stored for the
// layouts that follow.
TEST_F(DesignFormat, ADeletedRepeatingPanelUnbindsItsBandsFieldsAndRenumbersTheLayoutsAfterIt) {
  SetCurrentView(child_);
  ViewRecord* v = CurrentViewRecord();
  const LongRect outerRect{6 * kInch, kInch / 4, 9 * kInch, 2 * kInch};
  BandLayout* outer = CreateBandLayout(reporttest::kPeople, 1, v->mainLayout, &outerRect);
  ASSERT_NE(outer, nullptr);
  const LongRect innerRect{6 * kInch + kInch / 4, kInch / 2, 8 * kInch, kInch};
  BandLayout* inner = CreateBandLayout(reporttest::kPeople, 1, outer, &innerRect);
  const LongRect laterRect{kInch / 4, kInch / 4, 2 * kInch, kInch};
  BandLayout* later = CreateBandLayout(reporttest::kPeople, 1, v->mainLayout, &laterRect);
  ASSERT_NE(inner, nullptr);
  ASSERT_NE(later, nullptr);
  const WORD outerBand = AddQuarterInchBand(outer);
  const WORD innerBand = AddQuarterInchBand(inner);
  const WORD laterBand = AddQuarterInchBand(later);
  ASSERT_NE(outerBand, 0);
  ASSERT_NE(innerBand, 0);
  ASSERT_NE(laterBand, 0);
  // Numbered from the main layout in preorder: the main 1, outer 2, inner 3, later 4.
  ASSERT_EQ(LayoutAt(v, 2), outer);
  ASSERT_EQ(LayoutAt(v, 4), later);
  RebuildPanelTable(nullptr);
  BoundSummaries fields(Document());
  ASSERT_TRUE(fields.Ready());
  const FieldDescriptor* onOuter = fields.Bind(view_, 2, outerBand);
  const FieldDescriptor* onInner = fields.Bind(view_, 3, innerBand);
  const FieldDescriptor* onLater = fields.Bind(view_, 4, laterBand);
  // Only the outer panel is highlighted, yet the inner one goes with it. From here on the pointers
  // outer and inner must not be used.
  ASSERT_TRUE(DeleteHighlighted(kPlacementRepeatedBody, outer));
  v = CurrentViewRecord();
  ASSERT_EQ(v->mainLayout->childCount, 1);
  EXPECT_EQ(onOuter->blockChain, nullptr);
  EXPECT_EQ(onInner->blockChain, nullptr);
  ASSERT_NE(onLater->blockChain, nullptr);
  // The two layouts numbered 2 and 3 are gone, so the later one moves from 4 to 2 and its field's
  // stored number must follow.
  EXPECT_EQ(fields.BindingOf(onLater)->objectId, 2u);
  EXPECT_EQ(LayoutAt(v, 2), later);
}

// Fast Format over three rectangles of the drawing tools' kind, clicked through the pane.
class FastFormat : public DesignWindow {
 protected:
  // Replaces the form's objects with three rectangles, turns snapping to the grid off and picks
  // the arrow tool, so that the injected clicks land on known objects as plain selecting clicks.
  void SetUp() override {
    DesignWindow::SetUp();
    ASSERT_TRUE(OpenDesign(false));
    SetCurrentView(child_);
    ViewObjectTable& page = CurrentViewRecord()->pages[0];
    // Goes from the last number down to 1, so that unlinking an object cannot disturb the numbers
    // still to be visited. Entries without a handler hold no object and are skipped.
    for (WORD i = page.count; i >= 1; --i)
      if (page.entries[i - 1].handler) UnlinkViewObject(i, FALSE, TRUE);
    for (int i = 0; i < 3; ++i) {
      // Each rectangle is 60 pixels wide and 40 high, and they start 80 pixels apart, which leaves
      // gaps of 20. The second runs from 80 to 140 pixels right of the one-inch mark.
      LongRect r{kInch + i * 80 * kPixel, kInch / 2, kInch + i * 80 * kPixel + 60 * kPixel,
                 kInch / 2 + 40 * kPixel};
      rects_.push_back(r);
      const ObjectPlacement placement{kPlacementRepeatedBody, 0, CurrentViewRecord()->mainLayout};
      indexes_.push_back(
          BuildViewObject(kObjectKindRectangle, placement, reinterpret_cast<LPARAM>(&r), nullptr, nullptr));
      ASSERT_NE(indexes_.back(), 0);
    }
    State()->displayFlags &= static_cast<WORD>(~kViewSnapToGrid);
    SendMessage(Pane(), WM_COMMAND, IDM_TOOL_ARROW, 0);
    UserPumpUntilIdle();
  }
  ViewObjectEntry* Entry(WORD index) {
    SetCurrentView(child_);
    return &CurrentViewRecord()->pages[0].entries[index - 1];
  }
  DWORD FillOf(WORD index) {
    // The object's panel origin is selected before the message is sent, as before the other direct
    // colour message in the first test below.
    ViewObjectEntry* e = Entry(index);
    SelectObjectPanelOrigin(&e->placement);
    return static_cast<DWORD>(SendObjectMessage(e, kObjectColour, kObjectQueryFlag | kFillSelector, 0));
  }
  POINT ScreenAt(const LongRect& r) {
    SetCurrentView(child_);
    // Aims 20 pixels in from the left and top, well inside a rectangle of 60 by 40. The point goes
    // from view units to the view's DC, then to device pixels and last to the screen, where the
    // mouse is injected; the zero right and bottom are not used.
    const RECT dc = ScaleViewRectToDc(LongRect{r.left + 20 * kPixel, r.top + 20 * kPixel, 0, 0});
    POINT p{dc.left, dc.top};
    LPtoDP(CurrentViewDC, &p, 1);
    ClientToScreen(Pane(), &p);
    return p;
  }
  void ClickOn(const LongRect& r) {
    const POINT p = ScreenAt(r);
    UserInjectMouse(p.x, p.y, kMouseMove);
    UserInjectMouse(p.x, p.y, kMouseLeftDown);
    UserInjectMouse(p.x, p.y, kMouseLeftUp);
    UserPumpUntilIdle();
    // Moves the clock on by a second, so that a following click is not taken with this one as a
    // double click.
    UserAdvanceClock(1000);
    SetCurrentView(child_);
  }
  void Command(UINT id) {
    SendMessage(Pane(), WM_COMMAND, id, 0);
    UserPumpUntilIdle();
    SetCurrentView(child_);
  }
  static constexpr DWORD kFillSelector = 0x0001;
  // A COLORREF has red in its low byte, so 0x000000FF is red and the 0x00FF0000 used later is
  // blue.
  static constexpr DWORD kRed = 0x000000FF;
  std::vector<LongRect> rects_;
  std::vector<WORD> indexes_;
};

// Captures the fill of the first rectangle, changes the source, then clicks the second and third
// to see that the captured look is given once and only once.
TEST_F(FastFormat, TheOnlySelectedObjectsLookGoesToTheNextObjectClickedAndThenFastFormatEnds) {
  ViewObjectEntry* first = Entry(indexes_[0]);
  SelectObjectPanelOrigin(&first->placement);
  SendObjectMessage(first, kObjectColour, kObjectSetFlag | kFillSelector, kRed);
  ASSERT_EQ(FillOf(indexes_[0]), kRed);
  const DWORD secondBefore = FillOf(indexes_[1]);
  // If the second rectangle were red already, finding it red after the click would prove nothing.
  ASSERT_NE(secondBefore, kRed);
  DeselectAllObjects();
  ToggleObjectSelection(indexes_[0], 0);
  Command(IDM_FAST_FORMAT);
  ASSERT_NE(State()->fastFormatStyle, 0u);
  ASSERT_NE(HeldFastFormatStyle(State()), nullptr);
  // The style held is the look when captured: a later change of the source does not follow.
  SendObjectMessage(Entry(indexes_[0]), kObjectColour, kObjectSetFlag | kFillSelector, 0x00FF0000);
  const POINT over = ScreenAt(rects_[1]);
  UserInjectMouse(over.x, over.y, kMouseMove);
  UserPumpUntilIdle();
  // The cursor is checked after a real mouse move over the pane, while the style is still held.
  // The click comes later, because it ends Fast Format.
  EXPECT_EQ(GetCursor(), FastFormatCursor());
  Document()->modified = 0;
  ClickOn(rects_[1]);
  // Red is the fill at the time of capture. Had the style followed its source, the second
  // rectangle would now be blue.
  EXPECT_EQ(FillOf(indexes_[1]), kRed);
  EXPECT_EQ(State()->fastFormatStyle, 0u);
  EXPECT_EQ(HeldFastFormatStyle(State()), nullptr);
  EXPECT_EQ(Document()->modified, 1);
  // Fast Format over: the next click selects as ever and paints nothing.
  ClickOn(rects_[2]);
  EXPECT_NE(FillOf(indexes_[2]), kRed);
  EXPECT_NE(Entry(indexes_[2])->selected, 0);
}

// Goes through the ways in which no style is held: no single source to take it from, the ending
// command, and Fast Format chosen a second time.
TEST_F(FastFormat, NothingIsHeldWithoutASourceAndEscapeLetsAHeldStyleGo) {
  DeselectAllObjects();
  ToggleObjectSelection(indexes_[0], 0);
  ToggleObjectSelection(indexes_[1], kSelectExtendShift);
  // A highlighted panel might serve as the source instead of an object, so none is left
  // highlighted while two objects are selected.
  CurrentViewRecord()->currentPanel = 0;
  Command(IDM_FAST_FORMAT);
  EXPECT_EQ(State()->fastFormatStyle, 0u) << "two objects and no panel give no style";
  DeselectAllObjects();
  ToggleObjectSelection(indexes_[0], 0);
  Command(IDM_FAST_FORMAT);
  ASSERT_NE(State()->fastFormatStyle, 0u);
  // The ending command is sent straight to the pane, without a key press. Both the style number
  // and the style looked up from it must be gone.
  Command(IDM_END_FAST_FORMAT);
  EXPECT_EQ(State()->fastFormatStyle, 0u);
  EXPECT_EQ(HeldFastFormatStyle(State()), nullptr);
  // A second Fast Format lets the style go too.
  Command(IDM_FAST_FORMAT);
  ASSERT_NE(State()->fastFormatStyle, 0u);
  Command(IDM_FAST_FORMAT);
  EXPECT_EQ(State()->fastFormatStyle, 0u);
}

}  // namespace
