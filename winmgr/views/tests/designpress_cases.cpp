// The design press driven as a user drives it: mouse input injected at the pane's pixels over a
// form on CUSTOMER (python3-dbf) in design, with three real rectangles on its record line. Each case
// starts from the same three objects and the selection tool, and states what the press, moves and
// release leave: the selection, the objects' rectangles, the new objects. Also the tracker's
// geometry as tables, and the rubber band drawn twice leaving the pane as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "datamgr/builtin/tests/tablework_fixture.h"
#include "datamgr/documents/docsave.h"
#include "datamgr/documents/documents.h"
#include "datamgr/documents/viewobjectcalls.h"
#include "display.h"
#include "testing/outsidetools.h"
#include "user/input.h"
#include "user/testing.h"
#include "winmgr/objects/checkboxobject.h"
#include "winmgr/objects/dataobject.h"
#include "winmgr/objects/groupobject.h"
#include "winmgr/objects/objectkinds.h"
#include "winmgr/objects/objecttable.h"
#include "winmgr/objects/selectiontracking.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/views/bands.h"
#include "winmgr/views/definebuttons.h"
#include "winmgr/views/designcreate.h"
#include "winmgr/views/designmessages.h"
#include "winmgr/views/designmouse.h"
#include "winmgr/views/designpress.h"
#include "winmgr/views/designselection.h"
#include "winmgr/views/dragfeedback.h"
#include "winmgr/views/objectwalks.h"
#include "winmgr/views/panels.h"
#include "winmgr/views/tests/designwindow_testing.h"
#include "winmgr/views/viewclose.h"

namespace {

using designtest::DesignWindow;
using designtest::kPixel;
using reporttest::kInch;

// The selection tool's object kind.
constexpr WORD kSelectionToolKind = 4;

// The three rectangles: A and B side by side, C below A, clear of the drawing tools' palette that
// floats over the frame's top left in design.
constexpr LONG kLeft = 3 * kInch / 2;
constexpr LONG kTop = kInch / 2;
// Each rectangle is 60 by 40 pixels with 40 pixels free between neighbours. The tests lean on
// those gaps: a margin of 10 pixels around one rectangle touches no other, and a press 20 pixels
// in from a corner is well inside.
const LongRect kRectA{kLeft, kTop, kLeft + 60 * kPixel, kTop + 40 * kPixel};
const LongRect kRectB{kLeft + 100 * kPixel, kTop, kLeft + 160 * kPixel, kTop + 40 * kPixel};
const LongRect kRectC{kLeft, kTop + 80 * kPixel, kLeft + 60 * kPixel, kTop + 120 * kPixel};

// The pane's pixels of view points on the screen, and the objects of a page that the tests count.
class PressingWindow : public DesignWindow {
 protected:
  // The screen pixel of a view point.
  POINT Screen(LONG x, LONG y) {
    // The scaling and CurrentViewDC belong to the current view, so it is chosen first. The point
    // travels as an empty rectangle: view units to logical units, then the pane's pixels, then the
    // screen's, which is what injected mouse input takes.
    SetCurrentView(child_);
    const RECT r = ScaleViewRectToDc(LongRect{x, y, x, y});
    POINT p{r.left, r.top};
    LPtoDP(CurrentViewDC, &p, 1);
    ClientToScreen(Pane(), &p);
    return p;
  }
  // The page emptied of the fixture's objects.
  void RemoveAllObjects() {
    SetCurrentView(child_);
    ViewObjectTable& page = CurrentViewRecord()->pages[0];
    // Indexes count from 1 and the walk goes down from the last, so removing an object does not
    // disturb the ones still to come. An entry without a handler is an empty slot and is passed
    // over.
    for (WORD i = page.count; i >= 1; --i)
      if (page.entries[i - 1].handler) UnlinkViewObject(i, FALSE, TRUE);
  }
};

// The tests inject mouse and key input and pump the queue, so that presses reach the design code
// through the window's own messages. Most helpers choose the view again before they return,
// because handling messages may leave another one current. The indexes of the three rectangles
// stay in indexes_ in the order A, B, C, and cases put the objects back by them.
class DesignPress : public PressingWindow {
 protected:
  void SetUp() override {
    DesignWindow::SetUp();
    ASSERT_TRUE(OpenDesign(false));
    RemoveAllObjects();
    for (const LongRect& r : {kRectA, kRectB, kRectC}) {
      // The builder takes the rectangle through an LPARAM as a plain pointer, so it gets a local
      // copy and not the shared constant. It answers the new object's index, counted from 1, with
      // 0 for failure.
      LongRect rect = r;
      indexes_.push_back(BuildViewObject(kObjectKindRectangle, Placement(), reinterpret_cast<LPARAM>(&rect),
                                         nullptr, nullptr));
      ASSERT_NE(indexes_.back(), 0);
    }
    // With the grid on, corners would jump to its lines and the exact distances the tests expect
    // would not hold. A case that needs the grid turns it on itself.
    State()->displayFlags &= static_cast<WORD>(~kViewSnapToGrid);
    Command(IDM_TOOL_ARROW);
    InvalidateRect(Pane(), nullptr, TRUE);
    UserPumpUntilIdle();
    SetCurrentView(child_);
  }
  void TearDown() override {
    // A case that stops halfway can leave Shift or Alt down in the injected key state, which would
    // change the meaning of later presses. A negative GetKeyState means the key is down.
    for (UINT vk : {VK_SHIFT, VK_MENU})
      if (GetKeyState(static_cast<int>(vk)) < 0) UserInjectKey(vk, false);
    UserPumpUntilIdle();
    EndDesignDrag();
    DesignWindow::TearDown();
  }

  ObjectPlacement Placement() {
    return ObjectPlacement{kPlacementRepeatedBody, 0, CurrentViewRecord()->mainLayout};
  }
  void Command(UINT id) {
    SendMessage(Pane(), WM_COMMAND, id, 0);
    // Choosing a tool can post further messages, so they are run before the caller looks at any
    // state.
    UserPumpUntilIdle();
    SetCurrentView(child_);
  }
  void Mouse(POINT p, UserMouseEvent event) { UserInjectMouse(p.x, p.y, event); }
  // A press at one view point, moves in steps to another, the release there.
  void Drag(LONG x0, LONG y0, LONG x1, LONG y1) {
    // Both ends are turned into pixels before the press, so nothing the drag does to the view can
    // shift its target.
    const POINT from = Screen(x0, y0);
    const POINT to = Screen(x1, y1);
    Mouse(from, kMouseMove);
    Mouse(from, kMouseLeftDown);
    // The press is handled by itself before any move arrives, so the moves find the drag already
    // begun.
    UserPumpUntilIdle();
    // Four moves at the quarters of the way: a drag of 40 pixels passes 10, 20, 30 and 40. The
    // last step gives the end point exactly, without a rounding loss. For a click all four fall on
    // the press itself.
    for (int step = 1; step <= 4; ++step)
      Mouse(POINT{from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4}, kMouseMove);
    Mouse(to, kMouseLeftUp);
    UserPumpUntilIdle();
    // Far from the next press, so that none makes a double click.
    UserAdvanceClock(1000);
    SetCurrentView(child_);
  }
  void Click(LONG x, LONG y) { Drag(x, y, x, y); }
  // Two clicks at the screen point, then far from the next press.
  void DoubleClick(POINT p) {
    Mouse(p, kMouseMove);
    // The clock is not advanced between the two clicks, so the second press falls within the
    // double-click time.
    for (int click = 0; click < 2; ++click) {
      Mouse(p, kMouseLeftDown);
      Mouse(p, kMouseLeftUp);
    }
    UserPumpUntilIdle();
    UserAdvanceClock(1000);
    SetCurrentView(child_);
  }
  ViewObjectEntry* Entry(WORD index) {
    SetCurrentView(child_);
    // Indexes count from 1. An index of 0, the builder's answer for failure, would point before
    // the first entry and must not be passed.
    return &CurrentViewRecord()->pages[0].entries[index - 1];
  }
  // The object's rectangle on the page, and the rectangle given it there.
  LongRect RectOf(WORD index) {
    ViewObjectEntry* entry = Entry(index);
    // An object's bounds are worked out against the panel origin selected last, so the object's
    // own panel has to be selected just before. PlaceAt follows the same order.
    SelectObjectPanelOrigin(&entry->placement);
    return GetObjectBounds(entry);
  }
  void PlaceAt(WORD index, const LongRect& rect) {
    ViewObjectEntry* entry = Entry(index);
    SelectObjectPanelOrigin(&entry->placement);
    SetObjectBounds(entry, rect);
  }
  WORD Objects() {
    SetCurrentView(child_);
    const ViewObjectTable& page = CurrentViewRecord()->pages[0];
    WORD n = 0;
    // Removed objects can leave empty slots inside page.count, so only entries with a handler are
    // counted.
    for (WORD i = 0; i < page.count; ++i) n += page.entries[i].handler ? 1 : 0;
    return n;
  }
  WORD A() const { return indexes_[0]; }
  WORD B() const { return indexes_[1]; }
  WORD C() const { return indexes_[2]; }

  std::vector<WORD> indexes_;
};

bool SameRect(const LongRect& a, const LongRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(DesignPress, ThePressesOfTheSelectionToolDoWhatLiesUnderThePointer) {
  struct Case {
    const char* name;
    std::function<void()> drive;
    std::function<void()> check;
  };
  // Twenty pixels in from the corner is half the height of a rectangle and clear of the corner
  // handles, so a press there takes hold of the object itself.
  const LONG mid = 20 * kPixel;
  const std::vector<Case> cases = {
      {"a click selects the object alone",
       [&] {
         // B is selected first, so that the result also shows a plain click dropping the earlier
         // selection.
         Click(kRectB.left + mid, kRectB.top + mid);
         Click(kRectA.left + mid, kRectA.top + mid);
       },
       [this] { EXPECT_EQ(Selected(), std::vector<WORD>{A()}); }},
      {"shift adds to the selection",
       [&] {
         Click(kRectA.left + mid, kRectA.top + mid);
         UserInjectKey(VK_SHIFT, true);
         Click(kRectC.left + mid, kRectC.top + mid);
         UserInjectKey(VK_SHIFT, false);
       },
       [this] {
         EXPECT_EQ(Selected(), (std::vector<WORD>{A(), C()}));
       }},
      {"a drag moves the object by the drag",
       [&] {
         // The drag needs no click before it: the press selects A and the same press moves it.
         Drag(kRectA.left + mid, kRectA.top + mid, kRectA.left + mid + 40 * kPixel,
              kRectA.top + mid + 20 * kPixel);
       },
       [this] {
         const LongRect r = RectOf(A());
         EXPECT_EQ(r.left, kRectA.left + 40 * kPixel);
         EXPECT_EQ(r.top, kRectA.top + 20 * kPixel);
         EXPECT_EQ(r.right - r.left, kRectA.right - kRectA.left);
         EXPECT_EQ(Selected(), std::vector<WORD>{A()});
         // The loop below sets this flag to 0 before each case, so a value here comes from the
         // drag.
         EXPECT_NE(Document()->modified, 0);
       }},
      {"several selected move as one outline",
       [&] {
         Click(kRectA.left + mid, kRectA.top + mid);
         UserInjectKey(VK_SHIFT, true);
         Click(kRectB.left + mid, kRectB.top + mid);
         UserInjectKey(VK_SHIFT, false);
         // The drag takes hold of B while A is selected too. The press must keep both selected, or
         // A would stay behind.
         Drag(kRectB.left + mid, kRectB.top + mid, kRectB.left + mid, kRectB.top + mid + 30 * kPixel);
       },
       [this] {
         EXPECT_EQ(RectOf(A()).top, kRectA.top + 30 * kPixel);
         EXPECT_EQ(RectOf(B()).top, kRectB.top + 30 * kPixel);
         EXPECT_TRUE(SameRect(RectOf(C()), kRectC));
         EXPECT_EQ(Selected().size(), 2U);
       }},
      {"a handle of the selected object sizes it",
       [&] {
         Click(kRectA.left + mid, kRectA.top + mid);
         // The first click brings up A's handles. The drag starts one pixel inside the corner, so
         // the corner ends 30 or 31 pixels out, depending on whether that one pixel is kept; the
         // tolerance of two pixels admits either.
         Drag(kRectA.right - kPixel, kRectA.bottom - kPixel, kRectA.right + 30 * kPixel,
              kRectA.bottom + 10 * kPixel);
       },
       [this] {
         const LongRect r = RectOf(A());
         EXPECT_EQ(r.left, kRectA.left);
         EXPECT_EQ(r.top, kRectA.top);
         EXPECT_NEAR(r.right, kRectA.right + 30 * kPixel, 2 * kPixel);
         EXPECT_NEAR(r.bottom, kRectA.bottom + 10 * kPixel, 2 * kPixel);
       }},
      {"a handle under another object still sizes",
       [&] {
         // B moved so that it covers A's bottom-right handle, then A selected by its middle.
         LongRect over{kRectA.right - 10 * kPixel, kRectA.bottom - 10 * kPixel, kRectA.right + 50 * kPixel,
                       kRectA.bottom + 30 * kPixel};
         // B now covers A from 50 pixels across and 30 down, which hides the corner handle but
         // leaves the point 20 by 20 free for the click that selects A.
         PlaceAt(B(), over);
         Click(kRectA.left + mid, kRectA.top + mid);
         Drag(kRectA.right - kPixel, kRectA.bottom - kPixel, kRectA.right - 20 * kPixel,
              kRectA.bottom - 10 * kPixel);
       },
       [this] {
         const LongRect r = RectOf(A());
         EXPECT_NEAR(r.right, kRectA.right - 20 * kPixel, 2 * kPixel);
         EXPECT_EQ(Selected(), std::vector<WORD>{A()});
         // B has to stay where it was put: had the press gone to the object on top, B would have
         // moved instead of A being sized.
         EXPECT_EQ(RectOf(B()).left, kRectA.right - 10 * kPixel);
       }},
      {"a rubber band around two of three selects those two",
       [&] {
         // The band spans from 10 pixels left of A to 70 pixels right of A's left edge. B begins
         // at 100, so it lies outside.
         Drag(kRectA.left - 10 * kPixel, kRectA.top - 10 * kPixel, kRectC.right + 10 * kPixel,
              kRectC.bottom + 10 * kPixel);
       },
       [this] {
         EXPECT_EQ(Selected(), (std::vector<WORD>{A(), C()}));
       }},
      {"with Alt down no band starts",
       [&] {
         UserInjectKey(VK_MENU, true);
         // The steps are written out instead of using Drag, because the state has to be looked at
         // between the press and the release.
         const POINT p = Screen(kRectA.left - 10 * kPixel, kRectA.top - 10 * kPixel);
         Mouse(p, kMouseMove);
         Mouse(p, kMouseLeftDown);
         UserPumpUntilIdle();
         EXPECT_EQ(DesignMouseState, kDesignMouseIdle);
         Mouse(Screen(kRectC.right + 10 * kPixel, kRectC.bottom + 10 * kPixel), kMouseMove);
         Mouse(Screen(kRectC.right + 10 * kPixel, kRectC.bottom + 10 * kPixel), kMouseLeftUp);
         UserPumpUntilIdle();
         UserInjectKey(VK_MENU, false);
       },
       [this] { EXPECT_TRUE(Selected().empty()); }},
      {"a click on empty space clears the selection",
       [&] {
         Click(kRectA.left + mid, kRectA.top + mid);
         // This point is 200 pixels right of and 80 below A's top left corner, clear of B above it
         // and of C, which ends at 60 across.
         Click(kRectB.right + 40 * kPixel, kRectB.bottom + 40 * kPixel);
       },
       [this] { EXPECT_TRUE(Selected().empty()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetCurrentView(child_);
    // The cases share one window, so each begins with nothing selected, the rectangles at their
    // places, the document unmodified and the pane repainted.
    DeselectAllObjects();
    const LongRect places[] = {kRectA, kRectB, kRectC};
    for (size_t i = 0; i < indexes_.size(); ++i) PlaceAt(indexes_[i], places[i]);
    Document()->modified = 0;
    InvalidateRect(Pane(), nullptr, TRUE);
    UserPumpUntilIdle();
    c.drive();
    EXPECT_EQ(DesignMouseState, kDesignMouseIdle);
    // A capture left behind would send later mouse input to the pane wherever the pointer is, so
    // none may outlast a case.
    EXPECT_EQ(GetCapture(), nullptr);
    c.check();
  }
}

TEST_F(DesignPress, TheDrawingToolsMakeTheirObjectsInThePanelUnderThePress) {
  struct Case {
    const char* name;
    UINT tool;
    bool snap;
    POINT from;  // view units
    POINT to;
    WORD made;  // objects more than the three
    LRESULT kind;
    bool toolStays;  // nothing was pressed in a panel: the tool is still the drawing tool
  };
  const LONG x = kRectB.right + 40 * kPixel;
  const LONG y = kRectA.top;
  const Case cases[] = {
      {"the rectangle tool draws a rectangle",
       IDM_TOOL_RECTANGLE,
       false,
       {x, y},
       {x + 80 * kPixel, y + 50 * kPixel},
       1,
       kObjectKindRectangle,
       false},
      {"the ellipse tool",
       IDM_TOOL_ELLIPSE,
       false,
       {x, y},
       {x + 80 * kPixel, y + 50 * kPixel},
       1,
       kObjectKindEllipse,
       false},
      {"a click without a drag makes nothing", IDM_TOOL_RECTANGLE, false, {x, y}, {x, y}, 0, 0, false},
      {"outside every panel nothing is made",
       IDM_TOOL_RECTANGLE,
       false,
       {x, 5 * kInch},
       {x + 80 * kPixel, 5 * kInch + 50 * kPixel},
       0,
       0,
       true},
      {"snapped corners lie on grid lines",
       IDM_TOOL_RECTANGLE,
       true,
       {x + 7 * kPixel, y + 5 * kPixel},
       {x + 83 * kPixel, y + 47 * kPixel},
       1,
       kObjectKindRectangle,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const WORD before = Objects();
    ViewState* s = State();
    // The spacing is set for every case, but it takes effect only where the flag below turns the
    // grid on.
    s->gridSpacingX = s->gridSpacingY = kInch / 8;
    s->displayFlags = static_cast<WORD>(c.snap ? (s->displayFlags | kViewSnapToGrid)
                                               : (s->displayFlags & ~kViewSnapToGrid));
    // The tool is chosen anew each time because a press in a panel gives the selection tool back.
    Command(c.tool);
    Drag(c.from.x, c.from.y, c.to.x, c.to.y);
    EXPECT_EQ(Objects(), before + c.made);
    // After a press in a panel the selection tool is current again, whatever was made.
    EXPECT_EQ(GetToolObjectKind(0) == kSelectionToolKind, !c.toolStays);
    // With nothing made, the checks of kind and place below have no object to look at.
    if (c.made == 0) continue;
    const std::vector<WORD> selected = Selected();
    ASSERT_EQ(selected.size(), 1U);
    ViewObjectEntry* made = Entry(selected[0]);
    EXPECT_EQ(SendObjectMessage(made, kObjectGetKind, 0, 0), c.kind);
    SetCurrentView(child_);
    SelectObjectPanelOrigin(&made->placement);
    const LongRect r = GetObjectBounds(made);
    if (c.snap) {
      const LONG step = kInch / 8;
      // The grid starts at the page's corner and not at 0, so edges are measured from there: a
      // remainder of 0 by an eighth of an inch means the edge lies on a line.
      const LongRect page = CurrentViewRecord()->pageRect;
      for (LONG v : {r.left - page.left, r.right - page.left}) EXPECT_EQ(v % step, 0) << v;
      for (LONG v : {r.top - page.top, r.bottom - page.top}) EXPECT_EQ(v % step, 0) << v;
    } else {
      EXPECT_NEAR(r.left, c.from.x, kPixel);
      EXPECT_NEAR(r.bottom, c.to.y, kPixel);
    }
    // Removed again so that the next case draws on free space at the same place.
    UnlinkViewObject(selected[0], FALSE, TRUE);
  }
  State()->displayFlags &= static_cast<WORD>(~kViewSnapToGrid);
}

// What the definition of a drawn set was asked with, and the rows it answers with (none: Cancel).
std::vector<DefineButtonsRecord> g_defined;
std::vector<ButtonRow> g_rows;

// Takes the place of the dialog. It keeps a copy of the request, so that a test can check it after
// the record is gone, and answers 0 for Cancel or makes the buttons and answers 1.
LRESULT DefineRows(DefineButtonsRecord* record) {
  g_defined.push_back(*record);
  if (g_rows.empty()) return 0;
  return CreateButtonsFromRows(*record, g_rows) != 0 ? 1 : 0;
}

class DefinedSets : public DesignPress {
 protected:
  void SetUp() override {
    DesignPress::SetUp();
    // The runner is shared by the whole program, so the previous one is kept and given back in
    // TearDown. The two globals are emptied because a test before may have filled them.
    before_ = SetDefineButtonsDialogRunner(&DefineRows);
    g_defined.clear();
    g_rows.clear();
  }
  void TearDown() override {
    SetDefineButtonsDialogRunner(before_);
    DesignPress::TearDown();
  }
  DefineButtonsDialogRunner before_ = nullptr;
};

TEST_F(DefinedSets, TheCheckBoxToolShapesAGroupAndWithTheDropBitOneCheckBox) {
  const LONG x = kRectB.right + 40 * kPixel;
  for (const bool single : {false, true}) {
    SCOPED_TRACE(single);
    Command(IDM_TOOL_CHECK_BOX);
    const POINT p = Screen(x, kRectA.top);
    POINT client = p;
    ScreenToClient(Pane(), &client);
    SetCurrentView(child_);
    // Called directly because the third argument carries the 0x8000 bit that asks for a single
    // box, and an injected press has no place for it. The function takes client pixels, hence the
    // conversion above.
    DesignMouseDown(Pane(), MAKELPARAM(client.x, client.y), single ? 0x8000 : 0);
    // The mouse state is the check box kind in both cases. What tells a group from a single box is
    // the kind and handler in NewObjectRecord.
    EXPECT_EQ(DesignMouseState, kObjectKindCheckBox);
    EXPECT_EQ(NewObjectRecord.kind, single ? kObjectKindCheckBox : kObjectKindButtonGroup);
    EXPECT_EQ(NewObjectRecord.handler,
              ObjectHandlerOfKind(single ? kObjectKindCheckBox : kObjectKindButtonGroup));
    // The release comes at the pixel of the press, so nothing has been drawn when it is handled.
    SendMessage(Pane(), WM_LBUTTONUP, 0, MAKELPARAM(client.x, client.y));
    EXPECT_EQ(DesignMouseState, kDesignMouseIdle);
    EXPECT_EQ(GetCapture(), nullptr);
    // The selection tool the release chose arrives as a posted command.
    UserPumpUntilIdle();
  }
  // A click draws no set: its definition is not asked.
  EXPECT_TRUE(g_defined.empty());
}

// A set drawn with the check-box or radio-button tool: its rows that hold anything become boxes below
// one another from the drawn corner, grouped in the form of the tool and selected as one; a
// cancelled definition adds nothing.
TEST_F(DefinedSets, ADrawnSetBecomesTheDefinedButtonsGroupedByTheirForm) {
  const LONG x = kRectB.right + 40 * kPixel;
  const LONG y = kRectA.top;
  struct Case {
    const char* name;
    UINT tool;
    std::vector<ButtonRow> rows;
    WORD boxes;
    WORD form;
  } cases[] = {
      {"cancelled", IDM_TOOL_CHECK_BOX, {}, 0, 0},
      {"two check boxes and an empty row",
       IDM_TOOL_CHECK_BOX,
       {{"Paid", "Y", "N"}, {"", "", ""}, {"Sent", "S", "-"}},
       2,
       0x02},
      {"three radio buttons",
       IDM_DRAW_RADIO_BUTTON,
       {{"North", "N", ""}, {"South", "S", ""}, {"West", "W", ""}},
       3,
       0x06},
      {"one check box alone", IDM_TOOL_CHECK_BOX, {{"Member", "Y", "N"}}, 1, 0},
  };
  LONG across = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const WORD before = Objects();
    g_rows = c.rows;
    Command(c.tool);
    // Each set drawn on free space, beside the one before.
    Drag(x + across, y, x + across + 60 * kPixel, y + 40 * kPixel);
    // A set is drawn 60 pixels wide and the next starts 70 further, which leaves 10 pixels between
    // the drawn outlines.
    across += 70 * kPixel;
    ASSERT_FALSE(g_defined.empty());
    // Requests pile up over the cases, so the last one belongs to this drawing. It names field 1
    // of the main table as the field the buttons start with.
    EXPECT_EQ(g_defined.back().checkBoxes, c.tool == IDM_TOOL_CHECK_BOX ? TRUE : FALSE);
    EXPECT_TRUE(g_defined.back().newSet);
    EXPECT_EQ(g_defined.back().fieldId, MakeFieldId(State()->mainTable, 1));
    const std::vector<WORD> selected = Selected();
    if (c.boxes == 0) {
      EXPECT_EQ(Objects(), before);
      EXPECT_TRUE(selected.empty());
      continue;
    }
    ASSERT_EQ(selected.size(), 1U);
    ViewObjectEntry* made = Entry(selected[0]);
    const bool grouped = c.boxes > 1;
    EXPECT_EQ(SendObjectMessage(made, kObjectGetKind, 0, 0),
              grouped ? kObjectKindGroup : kObjectKindCheckBox);
    // A group is an object of its own beside its members: two boxes add three objects, three add
    // four, and a single box adds just itself.
    EXPECT_EQ(Objects(), before + c.boxes + (grouped ? 1 : 0));
    std::vector<ViewObjectEntry*> boxes;
    if (grouped) {
      EXPECT_EQ(made->flagWord & kGroupFormBits, c.form);
      const GroupMembers ends = GetGroupMembers(made);
      // The members are walked from the oldest along the previous links up to the newest. The
      // limit of 8 ends the loop even if the chain never reaches the newest, and the count below
      // then fails instead of the test hanging.
      for (WORD at = ends.oldest; at != 0 && boxes.size() < 8; at = Entry(at)->previous) {
        boxes.push_back(Entry(at));
        if (at == ends.newest) break;
      }
    } else {
      boxes.push_back(made);
    }
    ASSERT_EQ(boxes.size(), c.boxes);
    // Rows without a label make no box, so they are taken out to line up the rest with the boxes:
    // Paid, empty, Sent leaves Paid and Sent at positions 0 and 1.
    std::vector<ButtonRow> kept = c.rows;
    kept.erase(std::remove_if(kept.begin(), kept.end(), [](const ButtonRow& r) { return r.label.empty(); }),
               kept.end());
    LONG top = 0;
    for (size_t i = 0; i < boxes.size(); ++i) {
      char caption[kCheckBoxTextRoom] = {};
      char on[kCheckBoxTextRoom] = {};
      char off[kCheckBoxTextRoom] = {};
      ASSERT_TRUE(GetCheckBoxValues(boxes[i], caption, on, off));
      EXPECT_EQ(std::string(caption), kept[i].label) << i;
      EXPECT_EQ(std::string(on), kept[i].value) << i;
      // The radio button rows give no off value, so it is compared for check boxes only.
      if (c.tool == IDM_TOOL_CHECK_BOX) {
        EXPECT_EQ(std::string(off), kept[i].offValue) << i;
      }
      // The lowest flag bit tells the two apart: set for a check box, clear for a radio button.
      EXPECT_EQ(boxes[i]->flagWord & 1, c.tool == IDM_TOOL_CHECK_BOX ? 1 : 0) << i;
      EXPECT_EQ(boxes[i]->flagWord & (kDataLabelShown | kDataLabelPositionBits),
                kDataLabelShown | kDataLabelRight)
          << "the label shows right of the mark";
      EXPECT_EQ(SendObjectMessage(boxes[i], kObjectAttachedField, kObjectQueryFlag, 0),
                static_cast<LRESULT>(MakeFieldId(State()->mainTable, 1)));
      // The panel is selected before the bounds are read. Each box's bottom is kept in top for the
      // next one, which must start exactly there.
      SelectObjectPanelOrigin(&boxes[i]->placement);
      const LongRect r = GetObjectBounds(boxes[i]);
      if (i > 0) {
        EXPECT_EQ(r.top, top) << "box " << i << " starts below the one before";
      }
      // Wide enough for the mark and its label beside it.
      EXPECT_GT(r.right - r.left, 2 * (r.bottom - r.top)) << i;
      top = r.bottom;
    }
    DeselectAllObjects();
  }
}

// A form's body as tall as its fields, as a new form's is: the page below them is still the body. A
// drawing tool's press there makes the object in the record line, which grows to hold it; the
// line's bottom edge, highlighted, is then dragged lower while the page margins stay.
TEST_F(DesignPress, BelowAFormsFieldsThePageIsItsBodyAndTheBodyEdgeDrags) {
  ViewRecord* v = CurrentViewRecord();
  // The record line now ends at C's bottom, which leaves the page below it without fields. The
  // panel table is rebuilt after the change because it holds the panels' rectangles.
  v->mainLayout->rect.bottom = kRectC.bottom;
  RebuildPanelTable(nullptr);
  const LongRect page = v->bodyRect;
  const WORD before = Objects();
  const LONG top = kRectC.bottom + 20 * kPixel;
  Command(IDM_TOOL_RECTANGLE);
  Drag(kLeft, top, kLeft + 80 * kPixel, top + 40 * kPixel);
  ASSERT_EQ(Objects(), before + 1) << "the press below the fields made the object";
  // The view record is fetched again after the input has run, so that no pointer from before the
  // drag is relied on.
  v = CurrentViewRecord();
  WORD made = 0;
  // The new object is the live entry that is not one of the three from SetUp; index 0 means none
  // was found.
  for (WORD i = 1; i <= v->pages[0].count; ++i)
    if (v->pages[0].entries[i - 1].handler &&
        std::find(indexes_.begin(), indexes_.end(), i) == indexes_.end())
      made = i;
  ASSERT_NE(made, 0);
  ViewObjectEntry* object = Entry(made);
  EXPECT_EQ(SendObjectMessage(object, kObjectGetKind, 0, 0), kObjectKindRectangle);
  EXPECT_EQ(object->placement.kind, kPlacementRepeatedBody);
  EXPECT_EQ(object->placement.layout, v->mainLayout);
  const LongRect drawn = RectOf(made);
  EXPECT_GE(drawn.top, kRectC.bottom);
  EXPECT_GE(v->mainLayout->rect.bottom, drawn.bottom) << "the record line grew to hold it";

  // The record line highlighted, its bottom edge dragged 40 pixels lower.
  Command(IDM_TOOL_ARROW);
  v = CurrentViewRecord();
  // The line's index in the panel table is looked up after the drawing has made the line taller.
  const WORD line = FindPanelIndex(PanelPlacement{kPlacementRepeatedBody, v->mainLayout});
  HighlightDropPanel(line, TRUE);
  const LONG bottom = v->mainLayout->rect.bottom;
  // The press falls one pixel inside the bottom edge, 200 pixels across. The new rectangle reaches
  // only 80 across, so the press finds the panel's edge and not an object.
  Drag(kLeft + 200 * kPixel, bottom - kPixel, kLeft + 200 * kPixel, bottom + 40 * kPixel);
  v = CurrentViewRecord();
  // The edge is moved about 40 pixels; the check asks for more than 30, so it does not depend on
  // the exact pixel taken hold of.
  EXPECT_GT(v->mainLayout->rect.bottom, bottom + 30 * kPixel) << "the body is taller";
  // Only the record line may grow. A changed body rectangle would mean the drag had moved the page
  // margins instead.
  EXPECT_EQ(v->bodyRect.bottom, page.bottom) << "the page margins stay";
  EXPECT_EQ(v->bodyRect.top, page.top);
}

TEST_F(DesignPress, TheFieldToolMakesTheFirstFieldTenCharactersWideOrAsLargeAsTheDrag) {
  const LONG x = kRectB.right + 40 * kPixel;
  const LONG y = kRectA.top;
  LONG clicked = 0;
  for (const bool drag : {false, true}) {
    SCOPED_TRACE(drag);
    const WORD before = Objects();
    Command(IDM_TOOL_FIELD);
    // The click runs first and its width sets the drag's: 80 pixels wider than the default, so a
    // field that ignored the drag would be too narrow.
    const LONG wide = drag ? clicked + 80 * kPixel : 0;
    Drag(x, y, x + wide, y + (drag ? 70 * kPixel : 0));
    ASSERT_EQ(Objects(), before + 1);
    const std::vector<WORD> selected = Selected();
    ASSERT_EQ(selected.size(), 1U);
    ViewObjectEntry* made = Entry(selected[0]);
    EXPECT_EQ(SendObjectMessage(made, kObjectGetKind, 0, 0), kObjectKindField);
    const LongRect r = RectOf(selected[0]);
    if (!drag) {
      clicked = r.right - r.left;
      EXPECT_GT(clicked, 0);
    } else {
      // One pixel less is allowed for rounding between view units and pixels.
      EXPECT_GE(r.right - r.left, wide - kPixel);
      EXPECT_GE(r.bottom - r.top, 70 * kPixel - kPixel);
    }
    SetCurrentView(child_);
    UnlinkViewObject(selected[0], FALSE, TRUE);
  }
}

// The picture tool: a drag makes a picture field of the dragged size showing the main table's first
// picture field (the customer table has none: the id that says so); a click alone makes nothing.
TEST_F(DesignPress, ThePictureToolMakesAPictureFieldOfTheDraggedSizeAndAClickNone) {
  const LONG x = kRectB.right + 40 * kPixel;
  const LONG y = kRectA.top;
  const WORD before = Objects();
  Command(IDM_TOOL_PICTURE_FIELD);
  Click(x, y);
  EXPECT_EQ(Objects(), before);
  // The tool is chosen a second time because the click, though it made nothing, gave the selection
  // tool back.
  Command(IDM_TOOL_PICTURE_FIELD);
  Drag(x, y, x + 90 * kPixel, y + 60 * kPixel);
  ASSERT_EQ(Objects(), before + 1);
  const std::vector<WORD> selected = Selected();
  ASSERT_EQ(selected.size(), 1U);
  ViewObjectEntry* made = Entry(selected[0]);
  EXPECT_EQ(SendObjectMessage(made, kObjectGetKind, 0, 0), kObjectKindPictureField);
  // The answer is cut to 32 bits before comparing, so the upper half of a wider LRESULT plays no
  // part.
  EXPECT_EQ(static_cast<DWORD>(SendObjectMessage(made, kObjectAttachedField, kObjectQueryFlag, 0)),
            0xAAAAAAAAu);
  const LongRect r = RectOf(selected[0]);
  EXPECT_NEAR(r.right - r.left, 90 * kPixel, kPixel);
  EXPECT_NEAR(r.bottom - r.top, 60 * kPixel, kPixel);
  SetCurrentView(child_);
  UnlinkViewObject(selected[0], FALSE, TRUE);
}

TEST_F(DesignPress, ThreeDroppedFieldsBecomeThreeFieldObjectsTheLastSelected) {
  SetCurrentView(child_);
  const WORD table = CurrentViewRecord()->mainLayout->tableId;
  const DWORD fields[3] = {MakeFieldId(table, 1), MakeFieldId(table, 2), MakeFieldId(table, 3)};
  POINT at = Screen(kRectB.right + 40 * kPixel, kRectA.top);
  // The drop point is in the pane's client pixels, while Screen answers screen pixels.
  ScreenToClient(Pane(), &at);
  DragPayload drop;
  // The fields go in as 1, 2, 3. The order matters, since the selected object at the end must show
  // the last of them, fields[2].
  for (DWORD field : fields) AddFieldId(field, &drop.fieldIds);
  drop.point = at;
  // The question whether the fields may drop is answered with 1. The objects are counted after it,
  // so the three expected come from the drop alone.
  EXPECT_EQ(SendMessage(Pane(), kDragPayloadMessage, kDragOver, reinterpret_cast<LPARAM>(&drop)), 1);
  const WORD before = Objects();
  SendMessage(Pane(), kDragPayloadMessage, kDragDrop, reinterpret_cast<LPARAM>(&drop));
  UserPumpUntilIdle();
  EXPECT_EQ(Objects(), before + 3);
  const std::vector<WORD> selected = Selected();
  ASSERT_EQ(selected.size(), 1U);
  EXPECT_EQ(SendObjectMessage(Entry(selected[0]), kObjectGetKind, 0, 0), kObjectKindField);
  EXPECT_EQ(SendObjectMessage(Entry(selected[0]), kObjectAttachedField, kObjectQueryFlag, 0),
            static_cast<LRESULT>(fields[2]));
}

TEST_F(DesignPress, CtrlPressTakesTheSelectionToolAndThePanelUnderThePoint) {
  // A is selected and a drawing tool chosen first, so that the test can see Ctrl undo both: the
  // tool goes back to selection and nothing stays selected.
  Click(kRectA.left + 10 * kPixel, kRectA.top + 10 * kPixel);
  Command(IDM_TOOL_RECTANGLE);
  UserInjectKey(VK_CONTROL, true);
  Click(kRectB.right + 40 * kPixel, kRectB.top);
  UserInjectKey(VK_CONTROL, false);
  UserPumpUntilIdle();
  EXPECT_EQ(GetToolObjectKind(0), kSelectionToolKind);
  EXPECT_TRUE(Selected().empty());
  EXPECT_NE(CurrentViewRecord()->currentPanel, 0);
  // Still the three from SetUp: the press chose the panel, shown by a nonzero currentPanel, and
  // drew nothing.
  EXPECT_EQ(Objects(), 3);
}

TEST_F(DesignPress, APressIsKeptAsTheLastClickNewPicturesArePlacedAt) {
  // The point outlives a test, so an older one is dropped first; what is read below can then come
  // only from this click. It is dropped again at the end for the tests that follow.
  ForgetLastClickPoint();
  const LONG x = kRectB.right + 40 * kPixel;
  const LONG y = kRectA.top + 8 * kPixel;
  Click(x, y);
  LONG kept[2] = {0, 0};
  ASSERT_TRUE(GetLastClickPoint(&kept[0], &kept[1]));
  // Within a pixel of the press, in view units.
  EXPECT_NEAR(kept[0], x, kPixel);
  EXPECT_NEAR(kept[1], y, kPixel);
  ForgetLastClickPoint();
}

TEST_F(DesignPress, TheRightPressClicksAndShowsTheContextMenuOverASelection) {
  static int shown = 0;
  // The counter is static so that the callback can reach it without a capture, and it keeps its
  // value if the test is repeated in one run, hence the reset.
  shown = 0;
  DesignFrameCalls calls;
  calls.showContextMenu = [] { ++shown; };
  SetDesignFrameCalls(&calls);
  const POINT p = Screen(kRectC.left + 10 * kPixel, kRectC.top + 10 * kPixel);
  Mouse(p, kMouseMove);
  Mouse(p, kMouseRightDown);
  Mouse(p, kMouseRightUp);
  UserPumpUntilIdle();
  // Nothing was selected before, so the right press itself selected C, and the menu then had a
  // selection to show for.
  EXPECT_EQ(Selected(), std::vector<WORD>{C()});
  EXPECT_EQ(shown, 1);
  // The calls are a local of this test and were registered by address, so they must be taken out
  // before it returns.
  SetDesignFrameCalls(nullptr);
}

TEST_F(DesignPress, TheCursorFollowsWhatLiesUnderThePointer) {
  // A has to be selected first: handles exist only on a selected object, and the pointer over an
  // unselected one keeps the arrow, as the last case shows.
  Click(kRectA.left + 10 * kPixel, kRectA.top + 10 * kPixel);
  struct Case {
    const char* name;
    POINT at;
    LPCSTR cursor;
  } cases[] = {
      {"a handle", {kRectA.right - kPixel, kRectA.bottom - kPixel}, IDC_SIZENWSE},
      {"the top-right handle", {kRectA.right - kPixel, kRectA.top + kPixel}, IDC_SIZENESW},
      {"a selected object", {kRectA.left + 20 * kPixel, kRectA.top + 20 * kPixel}, IDC_SIZEALL},
      {"an object not selected", {kRectB.left + 20 * kPixel, kRectB.top + 20 * kPixel}, IDC_ARROW},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mouse(Screen(c.at.x, c.at.y), kMouseMove);
    UserPumpUntilIdle();
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, c.cursor));
  }
}

TEST_F(DesignPress, ARefusedStylePainterBeepsAndChangesNothing) {
  // An object of the tests' kind answers 0 to every question: it refuses the painter.
  const LongRect at{kRectB.right + 40 * kPixel, kTop, kRectB.right + 100 * kPixel, kTop + 40 * kPixel};
  reporttest::TestObject* refusing = AddObject(view_, kPlacementRepeatedBody, at);
  // The hit test is the one question answered properly, because without it the press would not
  // find the object at all. The painter's own questions get 0.
  refusing->answer = [](ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter) -> LRESULT {
    return message == kObjectHitTest ? reporttest::HitWithinBounds(object, flags, parameter) : 0;
  };
  State()->fastFormatStyle = 1;
  // The beep counter runs on through the tests, so the check is for one more than now.
  const int beeps = UserBeepCount();
  Document()->modified = 0;
  Click(at.left + 10 * kPixel, at.top + 10 * kPixel);
  // Turned off before the checks, so that a failure does not leave the painter on.
  State()->fastFormatStyle = 0;
  EXPECT_EQ(UserBeepCount(), beeps + 1);
  EXPECT_EQ(Document()->modified, 0);
  EXPECT_TRUE(SameRect(refusing->bounds, at));
  EXPECT_TRUE(Selected().empty());
}

TEST_F(DesignPress, TheRubberBandDrawnTwiceLeavesThePaneAsItWas) {
  const auto before = Snapshot("before");
  {
    SetCurrentView(child_);
    const FreshViewDC fresh;
    // The rectangle is scaled alike both times, so the second drawing covers the same pixels. The
    // block ends the fresh DC before the snapshot is taken.
    const RECT r = ScaleViewRectToDc(LongRect{kRectA.left, kRectA.top, kRectC.right, kRectC.bottom});
    DrawRubberBandRect(CurrentViewDC, r);
  }
  const auto once = Snapshot("once");
  {
    SetCurrentView(child_);
    const FreshViewDC fresh;
    const RECT r = ScaleViewRectToDc(LongRect{kRectA.left, kRectA.top, kRectC.right, kRectC.bottom});
    DrawRubberBandRect(CurrentViewDC, r);
  }
  // This check gives the next one its worth: if the first drawing had changed nothing, an
  // unchanged pane after the second would prove nothing.
  EXPECT_GT(Differing(before, once), 0);
  EXPECT_EQ(Differing(before, Snapshot("twice")), 0);
}

TEST_F(DesignPress, TheGeometryHelpersAsTables) {
  ViewState* s = State();
  s->displayFlags |= kViewSnapToGrid;
  const LongRect page = CurrentViewRecord()->pageRect;
  struct Snap {
    LONG spacing;
    LONG value;
    LONG expected;
  } snaps[] = {
      {1920, 959, 0},  {1920, 960, 1920},  {1920, -960, -1920},
      {1920, -959, 0}, {1920, 2879, 1920}, {0, 959, 959},
  };
  // A value goes to the nearest multiple of the spacing, with halves away from zero. At 1920 the
  // half is 960, so 959 gives 0, 960 gives 1920 and -960 gives -1920; 2879 is one short of 2880
  // and still gives 1920. A spacing of 0 leaves the point alone.
  for (const Snap& c : snaps) {
    SCOPED_TRACE(c.value);
    s->gridSpacingX = s->gridSpacingY = c.spacing;
    // Values are offsets from the page's corner, where the grid begins, so the expected results
    // hold wherever the page lies.
    POINT p{page.left + c.value, page.top + c.value};
    SnapToGrid(nullptr, &p);
    EXPECT_EQ(p.x - page.left, c.expected);
    EXPECT_EQ(p.y - page.top, c.expected);
  }
  s->displayFlags &= static_cast<WORD>(~kViewSnapToGrid);
  struct Clamp {
    LongRect rect;
    POINT in;
    POINT out;
  } clamps[] = {
      {{0, 0, 100, 100}, {150, -5}, {100, 0}},
      {{50, 0, 50, 100}, {150, 150}, {150, 100}},  // no width: x stays free
      {{0, 20, 100, 20}, {-5, 150}, {0, 150}},     // no height: y stays free
      {{0, 0, 0, 0}, {-7, 7}, {-7, 7}},
  };
  // Each axis is limited by itself: 150 against 0 to 100 gives 100, and -5 gives 0. An axis on
  // which the rectangle has no extent sets no limit.
  for (const Clamp& c : clamps) {
    POINT p = c.in;
    ClampPointToRect(c.rect, &p);
    EXPECT_EQ(p.x, c.out.x);
    EXPECT_EQ(p.y, c.out.y);
  }
  struct Overlap {
    LongRect a;
    LongRect b;
    int expected;
  } overlaps[] = {
      {{0, 0, 10, 10}, {10, 0, 20, 10}, 1},  // touching edges
      {{0, 0, 10, 10}, {11, 0, 20, 10}, 0},
      {{0, 0, 30, 30}, {10, 10, 20, 20}, 1},  // the first spans the second
      {{10, 10, 20, 20}, {0, 0, 30, 30}, 1},
      {{0, 0, 10, 10}, {0, 11, 10, 20}, 0},
  };
  // Edges count as part of the rectangle: two that meet at 10 overlap, while a gap of one unit, 10
  // against 11, separates them. Containment counts whichever rectangle comes first.
  for (const Overlap& c : overlaps) EXPECT_EQ(TestRectsOverlap(c.a, c.b), c.expected);
  struct Keys {
    POINT corner;
    bool line;
    POINT expected;
  } keys[] = {
      {{10, 4}, true, {10, 0}},    // horizontal
      {{10, 6}, true, {6, 6}},     // 45 degrees, extent 6
      {{3, -9}, true, {0, -9}},    // vertical
      {{-10, 6}, false, {-6, 6}},  // a square on the pointer's side
      {{0, 0}, true, {0, 0}},
  };
  // For a line, 4 against 10 is flat enough to drop the smaller side, while 6 against 10 becomes a
  // diagonal with the smaller extent, 6, on both axes. Signs are kept, so (-10, 6) gives (-6, 6).
  for (const Keys& c : keys) {
    const POINT p = ConstrainCornerByKeys(POINT{0, 0}, c.corner, c.line);
    EXPECT_EQ(p.x, c.expected.x) << c.corner.x << "," << c.corner.y;
    EXPECT_EQ(p.y, c.expected.y) << c.corner.x << "," << c.corner.y;
  }
}

TEST_F(DesignPress, ShiftWithTheLineToolKeepsTheLineHorizontalOrAt45Degrees) {
  ViewState* s = State();
  s->displayFlags &= static_cast<WORD>(~kViewSnapToGrid);
  ObjectTracking tracking{};
  tracking.lineFlag = 1;
  // Shift is given in the tracking record, so no key has to be held in the injected input.
  tracking.keyFlags = MK_SHIFT;
  SetCurrentView(child_);
  // The DC stays alive for both calls of the lambda, which scales and tracks in its units.
  const FreshViewDC fresh;
  const auto corner = [&](LONG dx, LONG dy) {
    const RECT anchor = ScaleViewRectToDc(LongRect{kInch, kInch, kInch, kInch});
    tracking.press = POINT{anchor.left, anchor.top};
    TrackSizeOutline(nullptr, nullptr, nullptr, &tracking, kTrackBegin);
    // One pixel is 15 units of this DC: a dx of 10 moves the corner by 150 units, which comes back
    // as 10 * kPixel in view units.
    tracking.press = POINT{anchor.left + static_cast<LONG>(dx * 15), anchor.top + static_cast<LONG>(dy * 15)};
    TrackSizeOutline(nullptr, nullptr, nullptr, &tracking, kTrackMove);
    // The tracker answers a pointer; the rectangle is copied on return, before the next call
    // starts a new outline.
    return *TrackSizeOutline(nullptr, nullptr, nullptr, &tracking, kTrackEnd);
  };
  const LongRect flat = corner(10, 4);
  EXPECT_EQ(flat.bottom, flat.top);
  EXPECT_EQ(flat.right - flat.left, 10 * kPixel);
  const LongRect diagonal = corner(10, 6);
  EXPECT_EQ(diagonal.right - diagonal.left, 6 * kPixel);
  EXPECT_EQ(diagonal.bottom - diagonal.top, 6 * kPixel);
}

TEST_F(DesignPress, ObjectsMadeWithTheToolsAreSavedAndReadBack) {
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("olefile"), "python3-olefile is not installed");
  const LONG x = kRectB.right + 40 * kPixel;
  Command(IDM_TOOL_RECTANGLE);
  Drag(x, kTop, x + 80 * kPixel, kTop + 50 * kPixel);
  const std::vector<WORD> drawn = Selected();
  ASSERT_EQ(drawn.size(), 1U);
  // The stored rectangle is kept, not the one on the page, so it can be compared with the entry
  // read back without selecting a panel.
  const LongRect rectangle = Entry(drawn[0])->rect;
  Command(IDM_TOOL_FIELD);
  Click(x, kTop + 80 * kPixel);
  // Three from SetUp, the drawn rectangle and the field.
  ASSERT_EQ(Objects(), 5);
  // A copy, since the view record it comes from goes away when the window is closed below.
  const std::string name = CurrentViewRecord()->name;
  // The Save dialog of a document never saved gives the name.
  static std::string chosen;
  // The path is static so that the dialog runner can reach it without a capture.
  chosen = (folder_ / "CUSTOMER.VLQ").string();
  const SaveDocumentDialogRunner previous = SetSaveDocumentDialogRunner([](OpenRequest* request) {
    lstrcpyn(request->fileName, chosen.c_str(), sizeof request->fileName);
    return 1;
  });
  const int saved = SaveDocument(child_);
  // Given back before the result is checked, because a failed assertion leaves the test at once
  // and the runner would stay in place.
  SetSaveDocumentDialogRunner(previous);
  ASSERT_NE(saved, 0);
  const std::filesystem::path file = chosen;
  ASSERT_TRUE(std::filesystem::exists(file));
  // Another reader finds the document's stream in the compound file.
  EXPECT_EQ(
      tablework::Python("import olefile\nf=olefile.OleFileIO('" + file.string() +
                        "')\nprint(f.exists('DOCUMENT') and len(f.openstream('DOCUMENT').read()) > 0)\n"),
      "True\n");
  // The document is closed before the file is opened, so what is checked below has been read from
  // the file.
  ASSERT_NE(CloseViewWindow(child_), 0);
  UserPumpUntilIdle();
  ASSERT_EQ(OpenFileByName(kOpenFileMessage, 0, file.string().c_str()), 1);
  UserPumpUntilIdle();
  // The helpers work on child_, which still names the closed window until it is set to the new one
  // here.
  child_ = ActiveViewWindow;
  ASSERT_NE(child_, nullptr);
  DocumentData* d = Document();
  ASSERT_NE(d, nullptr);
  // The view the objects were made in, read back with them.
  int found = 0;
  for (const HandleListNode* node = d->views->head; node; node = node->next) {
    ViewRecord* v = LockViewRecord(reinterpret_cast<HANDLE>(node->value));
    // The view is found by the name noted before saving, and a record that could not be locked is
    // passed over.
    if (v && name == v->name && v->pages) {
      ViewObjectTable& page = v->pages[0];
      std::vector<LRESULT> kinds;
      bool drawnBack = false;
      // The list of drawn objects is followed from its tail over the previous links. Indexes count
      // from 1 and 0 ends the list.
      for (WORD i = page.drawTail; i; i = page.entries[i - 1].previous) {
        kinds.push_back(SendObjectMessage(&page.entries[i - 1], kObjectGetKind, 0, 0));
        drawnBack = drawnBack ||
                    (kinds.back() == kObjectKindRectangle && SameRect(page.entries[i - 1].rect, rectangle));
      }
      // Three rectangles from SetUp and the drawn one make four, and one of them must have the
      // drawn one's exact stored rectangle.
      EXPECT_EQ(std::count(kinds.begin(), kinds.end(), kObjectKindRectangle), 4);
      EXPECT_EQ(std::count(kinds.begin(), kinds.end(), kObjectKindField), 1);
      EXPECT_TRUE(drawnBack);
      ++found;
    }
    UnlockViewRecord(reinterpret_cast<HANDLE>(node->value));
  }
  // Exactly one view may match, so the checks inside the loop cannot have been skipped unnoticed.
  EXPECT_EQ(found, 1);
}

TEST_F(DesignPress, ANewFieldsLabelGoesAboveBelowOrLeftOfItAsTheViewSays) {
  const LONG x = kRectB.right + 40 * kPixel;
  const LONG y = kRectA.top;
  struct Made {
    WORD label;
    LONG width;
    LONG height;
  };
  std::vector<Made> made;
  for (const WORD label : {kDataLabelAbove, kDataLabelBelow, kDataLabelLeft}) {
    SCOPED_TRACE(label);
    SetCurrentView(child_);
    WORD& words = CurrentViewRecord()->defaultWords[1];
    // The old label bits are cleared before the new position is set; otherwise the position from
    // the case before would mix with this one. New fields take their label from this word of the
    // view.
    words = static_cast<WORD>((words & ~kDataLabelBits) | kDataLabelShown | label);
    Command(IDM_TOOL_FIELD);
    Click(x, y);
    const std::vector<WORD> selected = Selected();
    ASSERT_EQ(selected.size(), 1U);
    const LongRect r = RectOf(selected[0]);
    made.push_back(Made{
        static_cast<WORD>(SendObjectMessage(Entry(selected[0]), kObjectLabelPosition, kObjectQueryFlag, 0)),
        r.right - r.left, r.bottom - r.top});
    SetCurrentView(child_);
    // The field is removed so that the next click lands on free space and makes a field of its
    // own.
    UnlinkViewObject(selected[0], FALSE, TRUE);
  }
  EXPECT_EQ(made[0].label, kDataLabelShown | kDataLabelAbove);
  EXPECT_EQ(made[1].label, kDataLabelShown | kDataLabelBelow);
  EXPECT_EQ(made[2].label, kDataLabelShown | kDataLabelLeft);
  // Below keeps the size above gives; to the left the label shares the value's line, so the field
  // is one line (the larger of the two) high instead of two.
  EXPECT_EQ(made[1].width, made[0].width);
  EXPECT_EQ(made[1].height, made[0].height);
  EXPECT_LT(made[2].height, made[0].height);
  EXPECT_GT(made[2].height, 0);
}

TEST_F(DesignPress, PageDateAndTimeMakeATextObjectSizedForTheSymbolOrGoIntoTheEditedText) {
  std::vector<LONG> widths;
  for (const UINT command : {IDM_INSERT_PAGE_NUMBER, IDM_INSERT_DATE, IDM_INSERT_TIME}) {
    SCOPED_TRACE(command);
    const WORD before = Objects();
    Command(command);
    ASSERT_EQ(Objects(), before + 1);
    // The newest object stands at the head of the drawing list. It is found there because these
    // commands leave nothing selected.
    const WORD made = CurrentViewRecord()->pages[0].drawHead;
    EXPECT_EQ(SendObjectMessage(Entry(made), kObjectGetKind, 0, 0), kObjectKindText);
    EXPECT_TRUE(Selected().empty());
    const LongRect r = RectOf(made);
    widths.push_back(r.right - r.left);
  }
  // "<<#>>" is narrower than "<<DATE>>", which is as wide as "<<TIME>>".
  EXPECT_LT(widths[0], widths[1]);
  EXPECT_EQ(widths[1], widths[2]);
  // With a text edited in place the symbol goes into it: no object is made.
  const WORD text = CurrentViewRecord()->pages[0].drawHead;
  // The object made last goes into editing, which is what turns the next command from making an
  // object into inserting text.
  ASSERT_EQ(BeginObjectEdit(text), 1);
  const WORD before = Objects();
  Command(IDM_INSERT_DATE);
  EXPECT_EQ(Objects(), before);
  // Editing is ended here, so the teardown does not meet an object still being edited.
  DeactivateCurrentObject();
}

// The pane's commands while a test listens: the panel dialogs a double click asks for.
std::vector<UINT> g_paneCommands;
WNDPROC g_paneProcedure = nullptr;
// Notes the command and then passes every message on to the pane's own procedure, so the pane
// behaves as it does without a listener.
LRESULT CALLBACK ListeningPane(HWND pane, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) g_paneCommands.push_back(LOWORD(wParam));
  return CallWindowProc(g_paneProcedure, pane, message, wParam, lParam);
}

TEST_F(DesignPress, ADoubleClickOnAPanelOpensItsDialog) {
  SetCurrentView(child_);
  ViewRecord* v = CurrentViewRecord();
  // The nested panel covers 3 to 5 inches across and 1.5 to 2.5 down. The second case's point at 4
  // by 2 inches lies inside it, the first one's at 1.5 by 1.25 outside.
  const LongRect nestedRect{3 * kInch, kInch + kInch / 2, 5 * kInch, 2 * kInch + kInch / 2};
  BandLayout* nested = CreateBandLayout(v->mainLayout->tableId, 1, v->mainLayout, &nestedRect);
  ASSERT_NE(nested, nullptr);
  // Rebuilt so that presses can find the new panel; the same is done after the band is inserted.
  RebuildPanelTable(nullptr);
  g_paneProcedure = reinterpret_cast<WNDPROC>(
      SetWindowLongPtr(Pane(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ListeningPane)));
  struct Case {
    const char* name;
    LONG x;
    LONG y;
    UINT command;
    bool staysHighlighted;  // the view's dialog clears the selection, the panel's keeps it
  } cases[] = {
      {"the record line of the main layout", 3 * kInch / 2, kInch + kInch / 4, IDM_DESIGN_PROPERTIES, false},
      {"a repeating panel", 4 * kInch, 2 * kInch, IDM_PANEL_PROPERTIES, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_paneCommands.clear();
    DoubleClick(Screen(c.x, c.y));
    // The command is searched for, not compared with a whole list, since a double click may send
    // other commands as well.
    EXPECT_NE(std::find(g_paneCommands.begin(), g_paneCommands.end(), c.command), g_paneCommands.end());
    EXPECT_EQ(CurrentViewRecord()->currentPanel != 0, c.staysHighlighted);
  }
  // A summary band above the record line: the double click highlights it and sends Summary (4507).
  SetCurrentView(child_);
  BandEntry band{};
  band.summaryFlags = kBandAllRecords | kBandAbove;
  band.size = static_cast<DWORD>(kInch / 2);
  band.namedStyle = kNoNamedStyle;
  // The placement goes in naming the record line. After the insertion its kind is used to find the
  // band's rectangle and to recognise its panel.
  PanelPlacement into{kPlacementRepeatedBody, v->mainLayout};
  ASSERT_TRUE(InsertLayoutBand(&into, &band));
  RebuildPanelTable(nullptr);
  LongRect bandRect = v->mainLayout->rect;
  GetBandRect(v->mainLayout, into.kind, kAllBandsShown, &bandRect);
  // An empty band would have no middle to click, and the double click would fall on a neighbour.
  ASSERT_GT(bandRect.bottom, bandRect.top);
  g_paneCommands.clear();
  DoubleClick(Screen(bandRect.left + kInch, (bandRect.top + bandRect.bottom) / 2));
  EXPECT_NE(std::find(g_paneCommands.begin(), g_paneCommands.end(), IDM_SUMMARY_PROPERTIES),
            g_paneCommands.end());
  ASSERT_NE(v->currentPanel, 0);
  EXPECT_EQ(v->panelTable[v->currentPanel - 1].kind, into.kind) << "the band is highlighted";
  // The pane's own procedure is put back before the fixture takes the window down, so the listener
  // sees nothing of later tests.
  SetWindowLongPtr(Pane(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_paneProcedure));
}

// In a real window under Xvfb with openbox, driven by xdotool's pointer and keys: the form switched to
// Design, three fields made with the field tool, a rectangle drawn, two fields taken by a rubber band,
// one sized by its handle, one added with Shift and the two moved; a screen kept after each step.
class DesignPressOnScreen : public PressingWindow {
 protected:
  WORD Count() {
    SetCurrentView(child_);
    return CurrentViewRecord()->selectionCount;
  }
  // The answer holds indexes counted from 1, with empty slots left out, so a caller subtracts 1 to
  // reach an entry.
  std::vector<WORD> OfKind(LRESULT kind) {
    std::vector<WORD> found;
    SetCurrentView(child_);
    const ViewObjectTable& page = CurrentViewRecord()->pages[0];
    for (WORD i = 1; i <= page.count; ++i)
      if (page.entries[i - 1].handler &&
          SendObjectMessage(&page.entries[i - 1], kObjectGetKind, 0, 0) == kind)
        found.push_back(i);
    return found;
  }
};

TEST_F(DesignPressOnScreen, ShownOnARealDisplay) {
  const char* png = getenv("VELQ_DESIGNPRESS_XVFB");
  if (!png || !getenv("DISPLAY")) GTEST_SKIP() << "set VELQ_DESIGNPRESS_XVFB and run under Xvfb";
  DisplayBackend* backend = DisplayCreateSdlBackend("Velquist");
  ASSERT_NE(backend, nullptr);
  DisplaySetBackend(backend);
  ASSERT_TRUE(OpenDesign(false, false));
  RemoveAllObjects();
  RedrawWindow(MainFrameWindow, nullptr, nullptr,
               RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  // The condition is never true, so it cannot end the wait early.
  Settle([] { return false; });
  // The View menu's Design command as the menu sends it (clicks on the menu bar miss right after the
  // frame is shown, while the window manager still places it).
  SendMessage(MainFrameWindow, WM_COMMAND, IDM_DESIGN, 0);
  Settle([] { return false; });
  SetCurrentView(child_);
  ASSERT_NE(State()->modeWord & kViewModeDesign, 0);
  State()->displayFlags |= kViewNoDataInDesign;
  State()->displayFlags &= static_cast<WORD>(~kViewSnapToGrid);
  InvalidateRect(Pane(), nullptr, TRUE);
  Settle([] { return false; });
  // Clear of the drawing tools' palette at the frame's top left.
  const LONG left = 2 * kInch;
  const LONG top = kInch / 3;
  // Three fields, each a click with the field tool.
  for (int i = 0; i < 3; ++i) {
    SendMessage(Pane(), WM_COMMAND, IDM_TOOL_FIELD, 0);
    // The count is taken before the click, and the wait ends when one more field is there; three
    // equal clicks could not be told apart otherwise.
    const size_t before = OfKind(kObjectKindField).size();
    const POINT at = Screen(left, top + i * (kInch / 2));
    Run(Move(at) + "xdotool click 1; sleep 0.3; ", [&] { return OfKind(kObjectKindField).size() > before; });
  }
  const std::vector<WORD> fields = OfKind(kObjectKindField);
  // Asserted because the steps below take the fields by position, up to fields[2].
  ASSERT_EQ(fields.size(), 3U);
  // A rectangle drawn with the rectangle tool right of them.
  SendMessage(Pane(), WM_COMMAND, IDM_TOOL_RECTANGLE, 0);
  Run(DragScript(Screen(7 * kInch / 2, top), Screen(9 * kInch / 2, top + kInch)),
      [&] { return !OfKind(kObjectKindRectangle).empty(); });
  ASSERT_EQ(OfKind(kObjectKindRectangle).size(), 1U);
  Keep(png, "drawn");
  // A rubber band around the first two fields.
  SetCurrentView(child_);
  LongRect band{};
  for (WORD i : {fields[0], fields[1]}) {
    ViewObjectEntry* f = &CurrentViewRecord()->pages[0].entries[i - 1];
    SelectObjectPanelOrigin(&f->placement);
    const LongRect b = GetObjectBounds(f);
    // The first field's bounds start the union. Starting from the empty rectangle would stretch it
    // to the corner at 0, 0 and the band would begin there.
    band = i == fields[0] ? b
                          : LongRect{std::min(band.left, b.left), std::min(band.top, b.top),
                                     std::max(band.right, b.right), std::max(band.bottom, b.bottom)};
  }
  Run(DragScript(Screen(band.left - kInch / 16, band.top - kInch / 16),
                 Screen(band.right + kInch / 16, band.bottom + kInch / 16)),
      [&] { return Count() == 2; });
  EXPECT_EQ(Count(), 2);
  Keep(png, "band");
  // The first field alone (a click on empty space first: a click on one of several keeps them), sized
  // by its bottom-right handle.
  SetCurrentView(child_);
  ViewObjectEntry* first = &CurrentViewRecord()->pages[0].entries[fields[0] - 1];
  SelectObjectPanelOrigin(&first->placement);
  LongRect was{};
  SendObjectMessage(first, kObjectBounds, 0, reinterpret_cast<LPARAM>(&was));
  Run(Move(Screen(band.right + kInch / 4, band.bottom + kInch / 2)) + "xdotool click 1; sleep 0.3; ",
      [&] { return Count() == 0; });
  // An eighth of an inch in from the left, at half the height, the click falls on the field and
  // away from its corner handles.
  Run(Move(Screen(was.left + kInch / 8, was.top + (was.bottom - was.top) / 2)) +
          "xdotool click 1; sleep 0.3; ",
      [&] { return Count() == 1; });
  EXPECT_EQ(Count(), 1);
  SetCurrentView(child_);
  const POINT handle = Screen(was.right + kPixel, was.bottom + kPixel);
  Run(DragScript(handle, POINT{handle.x + 60, handle.y + 20}), [&] {
    SetCurrentView(child_);
    // Only widths are compared, so it does not matter that one rectangle is stored in the entry
    // and the other came as bounds.
    return first->rect.right - first->rect.left > was.right - was.left;
  });
  EXPECT_GT(first->rect.right - first->rect.left, was.right - was.left);
  Keep(png, "sized");
  // Shift adds the third field; both are dragged down and right as one outline.
  ViewObjectEntry* third = &CurrentViewRecord()->pages[0].entries[fields[2] - 1];
  SelectObjectPanelOrigin(&third->placement);
  const LongRect thirdWas = GetObjectBounds(third);
  const POINT onThird = Screen(thirdWas.left + kInch / 8, (thirdWas.top + thirdWas.bottom) / 2);
  // The key goes down a moment before the click so that it counts for it, and it is released in
  // the same script, so Shift is not held during the drag that follows.
  Run("xdotool keydown shift; sleep 0.2; " + Move(onThird) +
          "xdotool click 1; sleep 0.3; xdotool keyup shift; ",
      [&] { return Count() == 2; });
  EXPECT_EQ(Count(), 2);
  // The third field's stored left edge is the sign of the move: the wait below ends as soon as it
  // changes.
  const LONG thirdLeft = third->rect.left;
  Run(DragScript(onThird, POINT{onThird.x + 80, onThird.y + 30}),
      [&] { return third->rect.left != thirdLeft; });
  EXPECT_GT(third->rect.left, thirdLeft);
  Keep(png, "moved");
  DisplaySetBackend(nullptr);
}

}  // namespace
