// Show Data in design over the tests' form of ten objects on CUSTOMER: the command shows the records'
// data on the design page or hides it, ends a text edited in place or a highlighted panel first,
// leaves the view's table copy and browse or preview bits behind when it hides, gives a columnar
// layout its column arrangement back when it shows, and the View menu's check follows; and a
// columnar report in design as a picture with its data shown and hidden.
#include <gtest/gtest.h>

#include "datamgr/documents/selectionbits.h"
#include "user.h"
#include "winmgr/menus/cmdstates.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/dragfeedback.h"
#include "winmgr/views/tests/designwindow_testing.h"
#include "winmgr/views/viewswitching.h"

namespace {

using designtest::DesignWindow;
using designtest::kPixel;
using reporttest::kInch;
using reporttest::TestObject;

class DesignShowData : public DesignWindow {
 protected:
  void Command(HWND target, UINT id) {
    SendMessage(target, WM_COMMAND, id, 0);
    UserPumpUntilIdle();
    SetCurrentView(child_);
  }
};

TEST_F(DesignShowData, ShowDataTogglesTheRecordsDataAndEndsATextEditOrAPanelHighlightFirst) {
  enum class Before { kNothing, kTextEdited, kFieldEdited, kPanelHighlighted };
  struct Case {
    const char* name;
    bool shown;  // the data shown before the command
    UINT command;
    bool viaFrame;
    bool columnarLayout;
    Before before;
    bool editEnds;  // the selection was cleared, ending the edit in place or the highlight
  } cases[] = {
      {"hidden to shown", false, IDM_SHOW_DATA, false, false, Before::kNothing, false},
      {"hidden to shown from the frame", false, IDM_SHOW_DATA, true, false, Before::kNothing, false},
      {"hidden to shown gives a columnar layout its columns", false, IDM_SHOW_DATA_ALT, false, true,
       Before::kNothing, false},
      {"shown to hidden", true, IDM_SHOW_DATA, false, false, Before::kNothing, false},
      {"shown to hidden by the second command", true, IDM_SHOW_DATA_ALT, false, true, Before::kNothing,
       false},
      {"a text edited in place while hidden", false, IDM_SHOW_DATA, false, false, Before::kTextEdited, true},
      {"a text edited in place while shown", true, IDM_SHOW_DATA, false, false, Before::kTextEdited, true},
      {"another kind edited in place keeps the selection", false, IDM_SHOW_DATA, false, false,
       Before::kFieldEdited, false},
      {"a highlighted panel while hidden", false, IDM_SHOW_DATA, false, false, Before::kPanelHighlighted,
       true},
      {"a highlighted panel while shown", true, IDM_SHOW_DATA, false, false, Before::kPanelHighlighted, true},
  };
  ASSERT_TRUE(OpenDesign(false));
  // The object edited in place keeps its text, so ending the edit does not delete it as an empty text.
  boxes_[2]->answer = [](ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter) -> LRESULT {
    if (message == kObjectEndEditing) return 1;
    return designtest::DesignObjectAnswer(object, message, flags, parameter);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetCurrentView(child_);
    ViewRecord* v = CurrentViewRecord();
    ASSERT_NE(v->mainLayout, nullptr);
    v->mainLayout->layoutFlags =
        static_cast<BYTE>(c.columnarLayout ? (v->mainLayout->layoutFlags | kLayoutColumns)
                                           : (v->mainLayout->layoutFlags & ~kLayoutColumns));
    ViewState* s = State();
    s->displayFlags = static_cast<WORD>(c.shown ? (s->displayFlags & ~kViewNoDataInDesign)
                                                : (s->displayFlags | kViewNoDataInDesign));
    // A column arrangement left by the case before would select a column's objects together.
    s->displayFlags &= static_cast<WORD>(~kViewColumnArrangement);
    ASSERT_NE(SetViewMode(kViewModeDesign, TRUE), 0);
    UserPumpUntilIdle();
    SetCurrentView(child_);
    s = State();
    EXPECT_EQ(IsCommandChecked(IDM_SHOW_DATA) != FALSE, c.shown);
    DeselectAllObjects();
    ToggleObjectSelection(1, kSelectExtendShift);
    ToggleObjectSelection(2, kSelectExtendShift);
    ASSERT_EQ(SelectedWords(), 2);
    boxes_[2]->kind = c.before == Before::kTextEdited ? kObjectKindText : kObjectKindField;
    if (c.before == Before::kTextEdited || c.before == Before::kFieldEdited) s->currentObject = 3;
    if (c.before == Before::kPanelHighlighted) HighlightDropPanel(0, TRUE);
    if (c.before == Before::kPanelHighlighted) {
      ASSERT_NE(CurrentViewRecord()->currentPanel, 0);
    }
    // What hiding the data leaves behind: the table copy, the fixed copy, the columns, preview.
    if (c.shown) {
      s->flagWord |= kViewTableCopy;
      s->displayFlags |= kViewFixedCopy | kViewColumnArrangement;
      s->modeWord |= kViewModePreview;
    }

    Command(c.viaFrame ? MainFrameWindow : Pane(), c.command);

    s = State();
    v = CurrentViewRecord();
    EXPECT_EQ((s->displayFlags & kViewNoDataInDesign) == 0, !c.shown);
    EXPECT_EQ(IsCommandChecked(IDM_SHOW_DATA) != FALSE, !c.shown);
    EXPECT_NE(s->modeWord & kViewModeDesign, 0);
    EXPECT_EQ((s->modeWord & kViewModeBrowse) != 0, !c.shown);
    EXPECT_EQ(s->modeWord & kViewModePreview, 0);
    if (c.shown) {
      EXPECT_EQ(s->flagWord & kViewTableCopy, 0);
      EXPECT_EQ(s->displayFlags & (kViewFixedCopy | kViewColumnArrangement), 0);
    } else {
      EXPECT_EQ((s->displayFlags & kViewColumnArrangement) != 0, c.columnarLayout);
    }
    EXPECT_EQ(SelectedWords() == 0, c.editEnds);
    if (c.before == Before::kTextEdited) {
      EXPECT_EQ(s->currentObject, 0);
    }
    if (c.before == Before::kPanelHighlighted) {
      EXPECT_EQ(v->currentPanel, 0);
    }
    s->currentObject = 0;
  }
}

TEST_F(DesignShowData, AColumnarReportInDesignShowsEveryRecordsLineOnlyWithItsData) {
  ASSERT_TRUE(OpenDesign(false));
  SetCurrentView(child_);
  HANDLE report = AddView(kViewReport, 11 * kInch, kInch / 2,
                          [](ViewRecord* v) { v->mainLayout->layoutFlags |= kLayoutColumns; });
  ASSERT_NE(report, nullptr);
  for (LONG x : {kInch / 4, kInch, 2 * kInch}) {
    TestObject* o = AddObject(report, kPlacementRepeatedBody,
                              LongRect{960 + x, kInch / 10, 960 + x + 60 * kPixel, kInch / 10 + 20 * kPixel});
    o->answer = &designtest::DesignObjectAnswer;
  }
  Show(report);
  State()->displayFlags |= kViewNoDataInDesign;
  ASSERT_NE(SetViewMode(kViewModeDesign, TRUE), 0);
  SetCurrentView(child_);
  const auto hidden = Snapshot("hidden");
  Command(Pane(), IDM_SHOW_DATA);
  ASSERT_EQ(State()->displayFlags & kViewNoDataInDesign, 0);
  const auto shown = Snapshot("shown");
  Command(Pane(), IDM_SHOW_DATA);
  const auto hiddenAgain = Snapshot("hidden-again");
  EXPECT_GT(Differing(hidden, shown), 0);
  EXPECT_EQ(Differing(hidden, hiddenAgain), 0);
}

}  // namespace
