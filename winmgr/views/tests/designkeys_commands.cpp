// Design mode's keys and object commands over the tests' form of ten objects on CUSTOMER: nudges by
// the arrow keys, Delete, the arrange commands' order, grouping and ungrouping with the member
// chain, the refused group of a columnar body, commands that change nothing, a colour given to the
// view's defaults, and the rulers and grid as pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "datamgr/documents/selectionbits.h"
#include "datamgr/documents/viewobjectcalls.h"
#include "display.h"
#include "user.h"
#include "winmgr/menus/cmdstates.h"
#include "winmgr/objects/groupobject.h"
#include "winmgr/objects/objecthandlers.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/views/designkeys.h"
#include "winmgr/views/designmessages.h"
#include "winmgr/views/designpanels.h"
#include "winmgr/views/tests/designwindow_testing.h"
#include "winmgr/views/viewrulers.h"
#include "winmgr/views/viewwndproc.h"

namespace {

using designtest::DesignWindow;
using designtest::kPixel;
using reporttest::kInch;

// The fixture drives a design window through real messages. Object, panel and table lookups go
// through CurrentViewRecord(), so each helper makes the child's view current before it reads, and
// those that pump messages make it current again afterwards. Object numbers are one-based, with
// zero meaning none, so object n is found at entries[n - 1] and boxes_[n - 1].
class DesignKeys : public DesignWindow {
 protected:
  // With everything deselected first, each toggle can only switch an object on. An empty set
  // therefore leaves nothing selected, and a set is walked in ascending order whatever order the
  // test wrote it in.
  void SelectOnly(const std::set<WORD>& indexes) {
    SetCurrentView(child_);
    DeselectAllObjects();
    for (WORD i : indexes) ToggleObjectSelection(i, kSelectExtendShift);
  }
  // The drawing chain from its head (front) to its tail.
  std::vector<WORD> ChainFromFront() {
    SetCurrentView(child_);
    std::vector<WORD> chain;
    const ViewObjectTable& page = CurrentViewRecord()->pages[0];
    // The size check ends the walk when links run in a circle: at most count + 1 indexes are
    // collected, so a broken chain fails a comparison instead of hanging the test.
    for (WORD i = page.drawHead; i != 0 && chain.size() <= page.count; i = page.entries[i - 1].next)
      chain.push_back(i);
    return chain;
  }
  // The rectangle the object answers for its bounds, as the design code asks it.
  LongRect BoundsOf(WORD index) {
    SetCurrentView(child_);
    ViewObjectEntry* e = &CurrentViewRecord()->pages[0].entries[index - 1];
    // The origin of the object's own panel is selected before the question is sent, so two answers
    // for the same object are measured from the same place.
    SelectObjectPanelOrigin(&e->placement);
    LongRect r{};
    SendObjectMessage(e, kObjectBounds, 0, reinterpret_cast<LPARAM>(&r));
    return r;
  }
  // SendMessage returns once the command is handled, and the pump then works off whatever the
  // command posted. Tests may check the result straight after this call.
  void Command(UINT id) {
    SendMessage(Pane(), WM_COMMAND, id, 0);
    UserPumpUntilIdle();
    SetCurrentView(child_);
  }
  // The focus has to be set before the key is injected, as keyboard input goes to the window that
  // has it. The press and release are handled in the pump, so nothing has moved before that.
  void Key(UINT vk) {
    SetFocus(Pane());
    UserInjectKey(vk, true);
    UserInjectKey(vk, false);
    UserPumpUntilIdle();
    SetCurrentView(child_);
  }
};

TEST_F(DesignKeys, AnArrowNudgesTheSelectionOneDevicePixelAtTheZoomUnlessItWouldLeaveThePanels) {
  ASSERT_TRUE(OpenDesign(false));
  struct Case {
    const char* name;
    std::set<WORD> selected;
    // The scale runs against the zoom: 16 is 100 % and 8 is 200 %. A device pixel thus covers
    // kPixel at 16 and half of that at 8, which is the step the cases expect.
    WORD scale;
    UINT key;
    bool farCorner;  // the object first moved to the page's bottom-right corner
    LONG dx;
    LONG dy;
  } cases[] = {
      {"nothing selected", {}, 16, VK_RIGHT, false, 0, 0},
      {"right at 100 %", {3}, 16, VK_RIGHT, false, kPixel, 0},
      {"down at 100 %", {3}, 16, VK_DOWN, false, 0, kPixel},
      {"left at 200 %", {3}, 8, VK_LEFT, false, -kPixel / 2, 0},
      {"up at 200 %", {3}, 8, VK_UP, false, 0, -kPixel / 2},
      {"right, out of every panel", {3}, 16, VK_RIGHT, true, 0, 0},
  };
  // The cases share one window and their nudges add up, so each compares object 3 with its own
  // position just before the key. The case that moves it to the corner comes last.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetCurrentView(child_);
    State()->scaleWord = c.scale;
    if (c.farCorner) {
      const ViewRecord* v = CurrentViewRecord();
      // This is a reference to the object's own bounds, so width and height are taken before the
      // rectangle is overwritten. The object keeps its size and its bottom-right corner falls
      // exactly on the page's, leaving no room for a step to the right.
      LongRect& r = boxes_[2]->bounds;
      const LONG w = r.right - r.left;
      const LONG h = r.bottom - r.top;
      r = LongRect{v->pageRect.right - w, v->pageRect.bottom - h, v->pageRect.right, v->pageRect.bottom};
    }
    SelectOnly(c.selected);
    const LongRect before = BoundsOf(3);
    Key(c.key);
    const LongRect after = BoundsOf(3);
    EXPECT_EQ(after.left - before.left, c.dx);
    EXPECT_EQ(after.top - before.top, c.dy);
    // An unchanged width shows that the object was moved and not stretched.
    EXPECT_EQ(after.right - after.left, before.right - before.left);
  }
}

TEST_F(DesignKeys, DeleteRemovesTheSelectionWithAnUndoAndLeavesAHighlightedPagePanel) {
  ASSERT_TRUE(OpenDesign(false));
  SelectOnly({4});
  Key(VK_DELETE);
  EXPECT_EQ(ChainFromFront().size(), 9u);
  EXPECT_NE(State()->undoHandle, nullptr);
  // With a page panel highlighted (the page margins) Delete deletes nothing, the selection included.
  SelectOnly({5});
  ViewRecord* v = CurrentViewRecord();
  ASSERT_GT(v->panelCount, 0);
  ASSERT_EQ(v->panelTable[0].kind, kPlacementBody);
  // The current panel is one-based, so 1 highlights panelTable[0], the body panel asserted above,
  // and 0 means that no panel is highlighted.
  v->currentPanel = 1;
  Key(VK_DELETE);
  // Nine is the count left by the first Delete. Object 5 is still selected here, so a Delete that
  // ignored the highlighted panel would make it eight.
  EXPECT_EQ(ChainFromFront().size(), 9u);
  v->currentPanel = 0;
}

// Objects 2 and 5 are selected in each case, and 5 lies in front of 2 before and after. Brought
// forward, each passes one neighbour: 5 goes in front of 6, and 2 in front of 3. Sent backward, 5
// goes behind 4 and 2 behind 1.
TEST_F(DesignKeys, BringToFrontAndSendToBackKeepTheSelectedObjectsOrder) {
  ASSERT_TRUE(OpenDesign(false));
  // Newest first: 10 at the front, 1 at the back.
  ASSERT_EQ(ChainFromFront(), (std::vector<WORD>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
  struct Case {
    const char* name;
    UINT command;
    std::vector<WORD> chain;
  } cases[] = {
      {"Bring to Front", IDM_BRING_TO_FRONT, {5, 2, 10, 9, 8, 7, 6, 4, 3, 1}},
      {"Send to Back", IDM_SEND_TO_BACK, {10, 9, 8, 7, 6, 4, 3, 1, 5, 2}},
      {"Bring Forward", IDM_BRING_FORWARD, {10, 9, 8, 7, 5, 6, 4, 2, 3, 1}},
      {"Send Backward", IDM_SEND_BACKWARD, {10, 9, 8, 7, 6, 4, 5, 3, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Back to the order as made.
    ViewObjectTable& page = CurrentViewRecord()->pages[0];
    // Each case leaves the chain reordered, so it is linked anew. Next leads toward the back and
    // previous toward the front, with zero at both ends: object 10 gets previous 0 and next 9,
    // object 1 gets previous 2 and next 0.
    for (WORD i = 1; i <= 10; ++i) {
      page.entries[i - 1].previous = i == 10 ? 0 : static_cast<WORD>(i + 1);
      page.entries[i - 1].next = static_cast<WORD>(i - 1);
    }
    // Head and tail have to agree with the links just written, since a walk from the front starts
    // at the head.
    page.drawHead = 10;
    page.drawTail = 1;
    SelectOnly({2, 5});
    Command(c.command);
    EXPECT_EQ(ChainFromFront(), c.chain);
    // Reordering must not drop the selection.
    EXPECT_EQ(Count(), 2);
  }
}

TEST_F(DesignKeys, GroupBindsTheSelectionIntoOneObjectAndUngroupGivesItBackInPlace) {
  ASSERT_TRUE(OpenDesign(false));
  SelectOnly({2, 5, 7});
  Command(IDM_GROUP);
  std::vector<WORD> chain = ChainFromFront();
  // Ten objects less three members, plus the group itself, make eight. The members leave the
  // drawing chain while they are bound.
  ASSERT_EQ(chain.size(), 8u);
  // The new group is expected at the front, and its index is kept because the slot is looked at
  // again after ungrouping.
  const WORD group = chain.front();
  ViewObjectEntry* g = &CurrentViewRecord()->pages[0].entries[group - 1];
  EXPECT_EQ(SendObjectMessage(g, kObjectGetKind, 0, 0), kObjectKindGroup);
  EXPECT_EQ(CountGroupMembers(g), 3);
  EXPECT_EQ(GetGroupMembers(g).oldest, 2);
  EXPECT_EQ(GetGroupMembers(g).newest, 7);
  // Of the masked bits only the bound bit may be set; the form bits must all be clear.
  EXPECT_EQ(g->flagWord & (kGroupBoundBit | kGroupFormBits), kGroupBoundBit);
  EXPECT_EQ(Count(), 1);
  EXPECT_EQ(CountSelectedObjects(), 1);
  // The group's rectangle is the union of its members'.
  const LongRect a = boxes_[1]->bounds;
  const LongRect r = GetObjectBounds(g);
  // The objects stand in rows of five, so the three members give different edges: object 2 the
  // left and top, object 5 at the end of the first row the right, and object 7 in the second row
  // the bottom.
  EXPECT_EQ(r.right - r.left, boxes_[4]->bounds.right - a.left);
  EXPECT_EQ(r.bottom - r.top, boxes_[6]->bounds.bottom - a.top);
  // A point inside the group's rectangle but on no member does not hit it.
  SelectObjectPanelOrigin(&g->placement);
  // Object 3 stands between members 2 and 5 in the first row but is not in the group, so its
  // middle lies inside the union and on no member.
  const RECT dc = ScaleViewRectToDc(GetObjectBounds(&CurrentViewRecord()->pages[0].entries[2]));
  POINT inside{(dc.left + dc.right) / 2, (dc.top + dc.bottom) / 2};
  // The hit test takes its point in device pixels, packed into one LPARAM, so the logical point is
  // converted first.
  LPtoDP(CurrentViewDC, &inside, 1);
  EXPECT_EQ(SendObjectMessage(g, kObjectHitTest, kObjectHitPoint, MAKELONG(inside.x, inside.y)), 0);

  Command(IDM_UNGROUP);
  // The members come back where the group stood, at the front, in their old order among
  // themselves. They do not return to their former places between the other objects.
  EXPECT_EQ(ChainFromFront(), (std::vector<WORD>{7, 5, 2, 10, 9, 8, 6, 4, 3, 1}));
  EXPECT_EQ(Count(), 3);
  EXPECT_EQ(CountSelectedObjects(), 3);
  // The group's table slot is emptied, which shows as a null handler.
  EXPECT_EQ(CurrentViewRecord()->pages[0].entries[group - 1].handler, nullptr);
}

TEST_F(DesignKeys, GroupIsRefusedForOneObjectAndForABodyObjectInColumnArrangement) {
  ASSERT_TRUE(OpenDesign(false));
  struct Case {
    const char* name;
    std::set<WORD> selected;
    bool columns;
  } cases[] = {
      {"one object", {3}, false},
      {"two record-body objects in column arrangement", {3, 4}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetCurrentView(child_);
    // The flag is set or cleared for each case, because the view's state carries over from one
    // case to the next.
    State()->displayFlags = static_cast<WORD>(c.columns ? State()->displayFlags | kViewColumnArrangement
                                                        : State()->displayFlags & ~kViewColumnArrangement);
    SelectOnly(c.selected);
    const int selected = Count();
    EXPECT_EQ(SelectionHasColumnBodyObject(), c.columns ? 1 : 0);
    EXPECT_FALSE(IsCommandEnabled(IDM_GROUP, 0));
    // The command is sent although it is disabled, so the refusal is checked in its handling as
    // well as in the menu state. A chain of ten shows that no group was made, and the selection
    // must stay as it was.
    Command(IDM_GROUP);
    EXPECT_EQ(ChainFromFront().size(), 10u);
    EXPECT_EQ(Count(), selected);
  }
}

TEST_F(DesignKeys, OneAndAHalfLineSpacingAndAColourWithNothingSelectedChangeNoObject) {
  ASSERT_TRUE(OpenDesign(false));
  SelectOnly({2});
  // Whole pictures are compared, so a change to any object that shows would be found, not just one
  // to the selected object.
  const auto before = Snapshot("before");
  Command(IDM_SPACING_ONE_AND_HALF);
  EXPECT_EQ(Differing(before, Snapshot("after")), 0);
  EXPECT_EQ(State()->undoHandle, nullptr);

  SelectOnly({});
  // Both are copies, not references, so they keep the old values while the command writes to the
  // view's record.
  const DrawAttributes defaults = CurrentViewRecord()->defaults;
  const DrawAttributes objectBefore = CurrentViewRecord()->pages[0].entries[1].attributes;
  Command(IDM_FIRST_FILL_COLOR + 3);
  // With nothing selected the fill colour goes to the view's defaults alone: their line colour,
  // the fill of object 2 and the undo handle must stay untouched.
  EXPECT_EQ(CurrentViewRecord()->defaults.fillColour, ColourOfCommand(IDM_FIRST_FILL_COLOR + 3));
  EXPECT_EQ(CurrentViewRecord()->defaults.lineColour, defaults.lineColour);
  EXPECT_EQ(CurrentViewRecord()->pages[0].entries[1].attributes.fillColour, objectBefore.fillColour);
  EXPECT_EQ(State()->undoHandle, nullptr);
}

// The tests' objects aligned by the base's rule, placed where Align puts them.
LRESULT AligningObject(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter) {
  // Aligning goes to the base handler, and other messages get the test object's usual answer. A
  // placing message that carries a request also copies its rectangle into the entry, so the entry
  // follows the object to its new place.
  if (message == kObjectAlign) return BaseObjectHandler(object, message, flags, parameter);
  const LRESULT answer = designtest::DesignObjectAnswer(object, message, flags, parameter);
  if (message == kObjectPlaceInPanel && parameter)
    object->rect = reinterpret_cast<const ObjectPlaceRequest*>(parameter)->rect;
  return answer;
}

TEST_F(DesignKeys, AlignLinesUpOrSpacesTheSelectionAndOneObjectGetsNoGap) {
  ASSERT_TRUE(OpenDesign(false));
  // The answers are swapped before any aligning, so that every object takes part by the base's
  // rule.
  for (auto* b : boxes_) b->answer = &AligningObject;
  constexpr WORD kLeft = 0x0008;
  constexpr WORD kTop = 0x0100;
  constexpr WORD kAcross = 0x0040;
  struct Case {
    const char* name;
    std::set<WORD> selected;
    WORD options;
    bool sameLeft;
    bool sameTop;
    bool evenGaps;
  } cases[] = {
      {"left edges of a column and a row", {1, 2, 6, 7}, kLeft, true, false, false},
      {"top edges", {1, 7}, kTop, false, true, false},
      {"four spread across", {1, 2, 4, 5}, kAcross, false, false, true},
      {"one object spread across keeps its place", {3}, kAcross, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The objects back where they were made, as their rectangles were.
    for (size_t i = 0; i < boxes_.size(); ++i) {
      // Five to a row, 80 pixels apart across and 60 down. For i = 6 that is column 1 of row 1: 80
      // pixels right of and 60 below the quarter-inch margin.
      const LONG x = kInch / 4 + static_cast<LONG>(i % 5) * 80 * kPixel;
      const LONG y = kInch / 4 + static_cast<LONG>(i / 5) * 60 * kPixel;
      boxes_[i]->bounds = LongRect{x, y, x + 60 * kPixel, y + 40 * kPixel};
      // The object's bounds and the entry's rectangle are reset together; otherwise a case would
      // start from the positions the last one left in one of them.
      CurrentViewRecord()->pages[0].entries[i].rect = boxes_[i]->bounds;
    }
    SelectOnly(c.selected);
    std::vector<LongRect> before;
    // The set is walked in ascending order both here and after aligning, so before[i] and after[i]
    // belong to the same object.
    for (WORD i : c.selected) before.push_back(boxes_[i - 1]->bounds);
    SetCurrentView(child_);
    EXPECT_EQ(AlignSelectionWith(c.options), c.selected.size());
    std::vector<LongRect> after;
    for (WORD i : c.selected) after.push_back(boxes_[i - 1]->bounds);
    for (size_t i = 0; i < after.size(); ++i) {
      EXPECT_EQ(after[i].right - after[i].left, before[i].right - before[i].left);
      if (c.sameLeft) {
        EXPECT_EQ(after[i].left, after[0].left);
      }
      if (c.sameTop) {
        EXPECT_EQ(after[i].top, after[0].top);
      }
      // Comparing gaps takes three objects, so the check begins with the third. Objects 1, 2, 4
      // and 5 start with gaps of 20, 100 and 20 pixels, so the check would fail if nothing were
      // moved.
      if (c.evenGaps && i >= 2) {
        EXPECT_EQ(after[i].left - after[i - 1].right, after[1].left - after[0].right);
      }
    }
    if (c.selected.size() == 1) {
      EXPECT_EQ(after[0].left - before[0].left, after[0].right - before[0].right);
    }
  }
}

TEST_F(DesignKeys, WidthsOfTenTwentyAndThirtyOverAHundredAreSpreadTwentyApart) {
  ASSERT_TRUE(OpenDesign(false));
  for (auto* b : boxes_) b->answer = &AligningObject;
  const LONG widths[3] = {10, 20, 30};
  // Out of order along the row: the spread goes by the left edges, the first stays, the last ends at
  // 100.
  const LONG lefts[3] = {0, 80, 35};
  // Sorted by left edge the row is object 1 at 0 to 10, object 3 at 35 to 65 and object 2 at 80 to
  // 100. The widths take 60 of the 100 pixels, and the remaining 40 make two gaps of 20.
  for (size_t i = 0; i < 3; ++i) {
    const LONG x = kInch / 4 + lefts[i] * kPixel;
    boxes_[i]->bounds = LongRect{x, kInch / 4, x + widths[i] * kPixel, kInch / 4 + 20 * kPixel};
    CurrentViewRecord()->pages[0].entries[i].rect = boxes_[i]->bounds;
  }
  SelectOnly({1, 2, 3});
  SetCurrentView(child_);
  ASSERT_EQ(AlignSelectionWith(0x0041), 3);
  const LONG origin = kInch / 4;
  EXPECT_EQ(boxes_[0]->bounds.left, origin);
  EXPECT_EQ(boxes_[2]->bounds.left, origin + 30 * kPixel) << "10 wide, then a gap of 20";
  EXPECT_EQ(boxes_[1]->bounds.left, origin + 80 * kPixel) << "30 wide, then a gap of 20";
  EXPECT_EQ(boxes_[1]->bounds.right, origin + 100 * kPixel);
  // Overlapping objects wider than their bounds get no negative gap.
  for (size_t i = 0; i < 3; ++i) {
    // Three objects of 50 pixels share one span of 50, so dividing the rest would give a gap below
    // zero. They must end up side by side at the least.
    boxes_[i]->bounds = LongRect{origin, kInch / 4, origin + 50 * kPixel, kInch / 4 + 20 * kPixel};
    CurrentViewRecord()->pages[0].entries[i].rect = boxes_[i]->bounds;
  }
  SelectOnly({1, 2, 3});
  SetCurrentView(child_);
  ASSERT_EQ(AlignSelectionWith(0x0041), 3);
  // All left edges were equal, so this also expects the tie to be settled in index order.
  for (size_t i = 1; i < 3; ++i) EXPECT_GE(boxes_[i]->bounds.left, boxes_[i - 1]->bounds.right) << i;
}

TEST_F(DesignKeys, SelectAllTakesTheObjectsOfTheCurrentToolsKind) {
  ASSERT_TRUE(OpenDesign(false));
  // Three of the objects stand for rectangles.
  for (int i : {1, 4, 8}) boxes_[i]->kind = kObjectKindRectangle;
  struct Case {
    const char* name;
    WORD tool;
    int selected;
  } cases[] = {{"the selection tool", IDM_TOOL_ARROW, 10},
               {"the rectangle tool", IDM_TOOL_RECTANGLE, 3},
               {"the line tool", IDM_TOOL_LINE, 0}};
  // DesignTool is global and outlives the test, so it is put back at the end.
  const WORD saved = DesignTool;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Object 6 is not a rectangle. Selected beforehand, it would raise the counts of 3 and 0 if
    // Select All added to the old selection instead of replacing it.
    SelectOnly({6});
    DesignTool = c.tool;
    Command(IDM_SELECT_ALL);
    EXPECT_EQ(Count(), c.selected);
    EXPECT_EQ(CountSelectedObjects(), c.selected);
  }
  DesignTool = saved;
}

// The start value differs from the -1 that the test expects, so a picker that is never called is
// noticed.
int g_pickerFirstChoice = -2;

TEST_F(DesignKeys, MoreMacrosWithTwoObjectsSelectedStartsWithNoMacroChosen) {
  ASSERT_TRUE(OpenDesign(false));
  const MacroPickerRunner previous = SetMacroPickerRunner([](int first) {
    g_pickerFirstChoice = first;
    return -1;
  });
  SelectOnly({2, 3});
  Command(IDM_ATTACH_MACRO_MORE);
  EXPECT_EQ(g_pickerFirstChoice, -1);
  // Cancelled: nothing recorded for Undo.
  EXPECT_EQ(State()->undoHandle, nullptr);
  SetMacroPickerRunner(previous);
}

TEST_F(DesignKeys, APanelBorderIsTakenWithinFivePixelsAndASecondPressTakesTheNextPanel) {
  ASSERT_TRUE(OpenDesign(false));
  const LongRect r{100 * kPixel, 100 * kPixel, 300 * kPixel, 200 * kPixel};
  struct Case {
    const char* name;
    LONG x;
    LONG y;
    WORD near;
  } cases[] = {
      {"on the border", r.left, 150 * kPixel, 1},
      {"five pixels outside", r.left - 5 * kPixel, 150 * kPixel, 1},
      {"six pixels outside", r.left - 6 * kPixel, 150 * kPixel, 0},
      {"four pixels inside", r.left + 4 * kPixel, 150 * kPixel, 1},
      // The inner rectangle's edge counts as inside it.
      {"five pixels inside", r.left + 5 * kPixel, 150 * kPixel, 0},
      {"in the middle", 200 * kPixel, 150 * kPixel, 0},
      {"near the bottom", 200 * kPixel, r.bottom + 3 * kPixel, 1},
  };
  SetCurrentView(child_);
  // The band runs from five pixels outside the border, which still counts, to just short of five
  // pixels inside, which no longer does.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PointNearRectBorder(r, c.x, c.y), c.near);
  }
  // Narrowed past its middle a rectangle keeps both edges there.
  LongRect narrow{0, 0, 10, 100};
  // Taking 20 from each side of a width of 10 would give a left edge of 20 and a right edge of
  // -10. Both stop at the middle, 5, so the rectangle never turns inside out.
  InflateViewRect(&narrow, -20, 0);
  EXPECT_EQ(narrow.left, 5);
  EXPECT_EQ(narrow.right, 5);
  // At a corner shared by panels a second press goes on to the one before in the table.
  const ViewRecord* v = CurrentViewRecord();
  ASSERT_GE(v->panelCount, 2);
  const LongRect line = v->panelTable[v->panelCount - 1].rect;
  PanelPlacement found{};
  // Zero starts a new search, and the panel found is handed to the next call so that the search
  // goes on from it.
  const WORD first = CyclePanelAtPoint(ViewPoint{line.left, line.top}, &found, 0);
  ASSERT_NE(first, 0);
  const WORD second = CyclePanelAtPoint(ViewPoint{line.left, line.top}, &found, first);
  EXPECT_NE(second, first);
}

// The report tests use the same helpers on a second view, a report added to the opened form and
// shown in its place.
class DesignReport : public DesignKeys {
 protected:
  bool OpenReport() {
    if (!OpenDesign(false)) return false;
    SetCurrentView(child_);
    HANDLE report = AddView(kViewReport, 11 * kInch, kInch / 2);
    if (!report) return false;
    Show(report);
    // The flag is set on the report before it is switched to design mode. A result of zero from
    // the switch is treated as a failure, so no test runs in another mode.
    State()->displayFlags |= kViewNoDataInDesign;
    if (SetViewMode(kViewModeDesign, TRUE) == 0) return false;
    SetCurrentView(child_);
    return true;
  }
  LONG AreaHeight(WORD kind) {
    SetCurrentView(child_);
    // The areas are stored in the order of their kinds, beginning with the page header, so the
    // kind less that first value is the index. An area that is not there has a height of zero.
    const LongRect& a = CurrentViewRecord()->pageAreas[kind - kPlacementPageHeader];
    return a.bottom - a.top;
  }
};

TEST_F(DesignReport, AddHeaderAddsHalfAnInchOfTwipsAndASecondPressTakesItAway) {
  ASSERT_TRUE(OpenReport());
  struct Case {
    const char* name;
    bool titlePage;
    UINT command;
    WORD kind;
  } cases[] = {
      {"Add Header", false, IDM_ADD_HEADER, kPlacementPageHeader},
      {"Add Footer", false, IDM_ADD_FOOTER, kPlacementPageFooter},
      {"Add Header with the title page shown", true, IDM_ADD_HEADER, kPlacementTitleHeader},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetCurrentView(child_);
    ViewRecord* v = CurrentViewRecord();
    LongRect& area = v->pageAreas[c.kind - kPlacementPageHeader];
    // The area is closed to a height of zero, so the first command in each case has something to
    // add.
    area.bottom = area.top;
    // Show Title Page toggles, so it is sent only when the view's present state differs from what
    // the case needs.
    if (c.titlePage != ((v->kindFlags & kViewDesignShowsTitlePage) != 0)) Command(IDM_SHOW_TITLE_PAGE);
    const LongRect pageHeader = CurrentViewRecord()->pageAreas[0];
    Command(c.command);
    EXPECT_EQ(AreaHeight(c.kind), kAddedAreaHeight);
    // The new area is highlighted.
    v = CurrentViewRecord();
    ASSERT_NE(v->currentPanel, 0);
    EXPECT_EQ(v->panelTable[v->currentPanel - 1].kind, c.kind);
    if (c.titlePage) {
      // With the title page shown, the header goes to that page, and the ordinary page header
      // keeps its bottom edge.
      EXPECT_EQ(CurrentViewRecord()->pageAreas[0].bottom, pageHeader.bottom);
    }
    Command(c.command);
    EXPECT_EQ(AreaHeight(c.kind), 0);
  }
}

class DesignRulers : public DesignKeys {
 protected:
  // The unit is kept in the view record, the zoom and the ruler flag in the state. Writing them
  // changes nothing on screen, so the window is laid out and repainted at once afterwards. The
  // result tells whether the horizontal ruler exists.
  bool ShowRulers(WORD scale, bool inches) {
    SetCurrentView(child_);
    ViewRecord* v = CurrentViewRecord();
    v->designGridWord = static_cast<WORD>(inches ? (v->designGridWord | kDesignGridInches)
                                                 : (v->designGridWord & ~kDesignGridInches));
    State()->scaleWord = scale;
    State()->displayFlags |= kViewShowRulers;
    LayoutViewWindow(child_);
    RedrawWindow(child_, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    UserPumpUntilIdle();
    SetCurrentView(child_);
    return GetDlgItem(child_, kHorizontalRulerId) != nullptr;
  }
  std::filesystem::path RulerPicture(int id, const char* name) {
    // Waiting paints are done before the picture is saved. The file name joins the test's name and
    // the given one, so using a name again in a test overwrites the earlier picture.
    UserPumpUntilIdle();
    auto path =
        picturetest::PictureOutputDir("velq-design") /
        (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" + name + ".png");
    EXPECT_TRUE(UserSaveWindowPNG(GetDlgItem(child_, id), path.string().c_str()));
    SetCurrentView(child_);
    return path;
  }
};

TEST_F(DesignRulers, RulersShowInchesAndCentimetresAtTheZoomAndMarksDrawnTwiceLeaveThem) {
  struct Case {
    const char* name;
    WORD scale;
    bool inches;
  } cases[] = {{"inches-100", 16, true},
               {"centimetres-100", 16, false},
               {"inches-25", 64, true},
               {"centimetres-25", 64, false}};
  ASSERT_TRUE(OpenDesign(false));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(ShowRulers(c.scale, c.inches));
    EXPECT_EQ(GetRulerUnits(child_), c.inches ? kRulerInches : kRulerCentimetres);
    const auto horizontal = RulerPicture(kHorizontalRulerId, (std::string(c.name) + "-h").c_str());
    RulerPicture(kVerticalRulerId, (std::string(c.name) + "-v").c_str());
    // A mark shown and taken away leaves the ruler as it was, with no paint.
    ShowRulerMarks(POINT{100, 60});
    // The marks must first be seen to change the picture, or finding it unchanged after erasing
    // would prove nothing. The same file names serve every case, which works because each picture
    // is compared at once.
    EXPECT_NE(Differing(horizontal, RulerPicture(kHorizontalRulerId, "marked")), 0);
    EraseRulerMarks();
    EXPECT_EQ(Differing(horizontal, RulerPicture(kHorizontalRulerId, "unmarked")), 0);
  }
}

// Show Ruler comes to the frame (its id is below the view commands the frame hands on): the active
// view shows its rulers, and the same command hides them again.
TEST_F(DesignRulers, TheFramesShowRulerCommandShowsAndHidesTheActiveViewsRulers) {
  ASSERT_TRUE(OpenDesign(false));
  // The rulers start hidden, so the first command shows them and the second hides them. The ruler
  // window has to exist both times; only its visibility changes.
  for (bool shown : {true, false}) {
    SendMessage(MainFrameWindow, WM_COMMAND, IDM_SHOW_RULER, 0);
    UserPumpUntilIdle();
    SetCurrentView(child_);
    EXPECT_EQ((State()->displayFlags & kViewShowRulers) != 0, shown);
    HWND ruler = GetDlgItem(child_, kHorizontalRulerId);
    ASSERT_NE(ruler, nullptr);
    EXPECT_EQ(IsWindowVisible(ruler) != 0, shown);
  }
}

TEST_F(DesignRulers, AHorizontalScrollRepaintsOnlyTheHorizontalRulerAndItsNumbersStayOnThePage) {
  ASSERT_TRUE(OpenDesign(false));
  ASSERT_TRUE(ShowRulers(16, true));
  const auto vertical = RulerPicture(kVerticalRulerId, "vertical-before");
  SetCurrentView(child_);
  ScrollDesignView(WM_HSCROLL, SB_LINEDOWN, 0);
  SetCurrentView(child_);
  ASSERT_GT(State()->scrollPosition.x, 0);
  // This is asked before a picture is taken, as RulerPicture pumps the waiting paints and would
  // clear the update area. No update area means the vertical ruler was not even asked to repaint.
  EXPECT_FALSE(GetUpdateRect(GetDlgItem(child_, kVerticalRulerId), nullptr, FALSE));
  EXPECT_EQ(Differing(vertical, RulerPicture(kVerticalRulerId, "vertical-after")), 0);
  // What the scroll left equals the ruler painted afresh at the new position.
  const auto scrolled = RulerPicture(kHorizontalRulerId, "scrolled");
  RedrawWindow(GetDlgItem(child_, kHorizontalRulerId), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_EQ(Differing(scrolled, RulerPicture(kHorizontalRulerId, "repainted")), 0);
}

TEST_F(DesignRulers, ANumberAcrossTheEdgeOfTheUpdateAreaIsDrawnWhole) {
  ASSERT_TRUE(OpenDesign(false));
  ASSERT_TRUE(ShowRulers(16, true));
  HWND ruler = GetDlgItem(child_, kHorizontalRulerId);
  const auto whole = RulerPicture(kHorizontalRulerId, "whole");
  // The mark of inch 2 in the ruler's pixels: the number ends just left of it.
  SetCurrentView(child_);
  POINT mark = ViewToWindowPoint(ViewPoint{2 * kInch, 0});
  LPtoDP(CurrentViewDC, &mark, 1);
  // The ruler wiped, then only a strip through the number's right end painted again.
  HDC dc = GetDC(ruler);
  RECT all{};
  GetClientRect(ruler, &all);
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ReleaseDC(ruler, dc);
  // The strip is seven pixels wide, from three left of the mark to three right of it, and so cuts
  // through the end of the number. It is invalidated without erasing, which keeps the rest of the
  // ruler white until something is painted there.
  RECT strip{mark.x - 3, 0, mark.x + 4, kRulerBandHeight};
  InvalidateRect(ruler, &strip, FALSE);
  UpdateWindow(ruler);
  const auto partly = RulerPicture(kHorizontalRulerId, "partly");
  const picturetest::Picture a(whole);
  const picturetest::Picture b(partly);
  ASSERT_TRUE(a.Ok() && b.Ok());
  int differing = 0;
  int dark = 0;
  // The compared columns end just left of the strip, in the part that was wiped. They can match
  // the first picture only if the number was drawn beyond the strip's edge.
  for (int y = kRulerBandHeight / 2 + 2; y < kRulerBandHeight - 3; ++y)
    for (int x = mark.x - 16; x < mark.x - 3; ++x) {
      differing += a.At(x, y) != b.At(x, y) ? 1 : 0;
      // Dark pixels are counted in the untouched ruler to show that the number really lies in this
      // area; two blank areas would match as well.
      dark += (a.At(x, y) & 0xFF) < 0x40 ? 1 : 0;
    }
  EXPECT_GT(dark, 0);
  EXPECT_EQ(differing, 0);
}

TEST_F(DesignRulers, AGridOfOneUnitDrawsNoDots) {
  ASSERT_TRUE(OpenDesign(false));
  SelectOnly({});
  State()->displayFlags &= static_cast<WORD>(~kViewShowDesignGrid);
  InvalidateRect(Pane(), nullptr, TRUE);
  const auto plain = Snapshot("no-grid");
  State()->displayFlags |= kViewShowDesignGrid;
  // At a spacing of one unit the picture must equal the one without a grid, although the grid flag
  // is set.
  State()->gridSpacingX = State()->gridSpacingY = 1;
  InvalidateRect(Pane(), nullptr, TRUE);
  EXPECT_EQ(Differing(plain, Snapshot("spacing-1")), 0);
  State()->gridSpacingX = State()->gridSpacingY = kInch / 4;
  InvalidateRect(Pane(), nullptr, TRUE);
  // The wider spacing does draw dots, which shows that the flag works and that the equality above
  // comes from the spacing.
  EXPECT_GT(Differing(plain, Snapshot("quarter-inch")), 0);
}

TEST_F(DesignKeys, ShownOnARealDisplay) {
  const char* png = getenv("VELQ_DESIGNKEYS_XVFB");
  // The variable both switches the test on and gives the base path for its pictures. Without it or
  // a display the test is skipped before any backend is created.
  if (!png || !getenv("DISPLAY")) GTEST_SKIP() << "set VELQ_DESIGNKEYS_XVFB and run under Xvfb";
  DisplayBackend* backend = DisplayCreateSdlBackend("Velquist");
  ASSERT_NE(backend, nullptr);
  DisplaySetBackend(backend);
  ASSERT_TRUE(OpenDesign(false, false));
  // The objects paint where a move places them, as the real kinds do (the rectangle they answer for
  // their bounds is the one they paint).
  for (auto* b : boxes_)
    b->answer = [](ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter) {
      const LRESULT answer = designtest::DesignObjectAnswer(object, message, flags, parameter);
      // The entry's rectangle follows each placing request, so the next paint shows the object
      // where it was moved.
      if (message == kObjectPlaceInPanel && parameter)
        object->rect = reinterpret_cast<const ObjectPlaceRequest*>(parameter)->rect;
      return answer;
    };
  Settle(3);
  SendMessage(MainFrameWindow, WM_COMMAND, IDM_DESIGN, 0);
  Settle(2);
  SetCurrentView(child_);
  State()->displayFlags |= kViewNoDataInDesign | kViewShowRulers | kViewShowDesignGrid;
  State()->gridSpacingX = State()->gridSpacingY = kInch / 4;
  LayoutViewWindow(child_);
  RedrawWindow(MainFrameWindow, nullptr, nullptr,
               RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Settle(3);
  SelectOnly({3});
  Settle(2);
  // The tests' objects do not invalidate their own areas as they move or go: the pane is painted
  // again whole before each picture.
  const std::string shot = png;
  const auto take = [&](const char* suffix) { TakeScreen(shot, suffix); };
  take("");
  // The keys come from the X server as a user's would, to the pane that has the focus.
  const auto realKey = [&](const char* key, int times) {
    // The focus is set inside the program first, and xdotool then gives the X focus to the window
    // it finds by the title passed to the backend. The keys need both to reach the pane.
    SetFocus(Pane());
    Settle(1);
    const std::string command =
        "xdotool search --name 'Velquist' windowfocus --sync key --delay 30 --repeat " +
        std::to_string(times) + " " + key;
    EXPECT_EQ(std::system(command.c_str()), 0);
    Settle(4);
    SetCurrentView(child_);
  };
  const LONG left = boxes_[2]->bounds.left;
  realKey("Right", 8);
  // Eight presses at 100 % move the object one pixel each, so a lost or doubled key would show in
  // the sum.
  EXPECT_EQ(boxes_[2]->bounds.left - left, 8 * kPixel);
  take("-nudged");
  SelectOnly({6, 7});
  Command(IDM_GROUP);
  Settle(2);
  take("-grouped");
  Command(IDM_UNGROUP);
  Settle(2);
  take("-ungrouped");
  SelectOnly({9});
  Settle(2);
  realKey("Delete", 1);
  EXPECT_EQ(ChainFromFront().size(), 9u);
  take("-deleted");
  // The backend is taken away at the end, so tests that run later do not draw on the real display.
  DisplaySetBackend(nullptr);
}

}  // namespace
