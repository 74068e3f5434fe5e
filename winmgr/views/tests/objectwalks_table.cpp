// The walks over a view's objects and the small helpers beside them, over a report of four objects on
// PEOPLE: moving an object back in the drawing chain, remapping values while skipping objects that
// answer nothing, the next object of the tab order, child layouts kept flush, the panel edge's
// constraint per edge, the direction sectors and the OLE calls given no holder or site; the tab
// order cleared and its markers redrawn, a layout's place in its tree and a blank line taken out.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "winmgr/objects/directionsectors.h"
#include "winmgr/objects/objecttable.h"
#include "winmgr/views/designselection.h"
#include "winmgr/views/objectwalks.h"
#include "winmgr/views/tests/reportwindow_testing.h"

namespace {

using reporttest::kInch;
using reporttest::kPeople;
using reporttest::TestObject;

class ObjectWalks : public reporttest::ReportWindow {
 protected:
  // A report of four objects, the newest at the head of the drawing chain.
  bool OpenFour() {
    if (!OpenPeople(5)) return false;
    view_ = AddView(kViewReport, 3 * kInch, kInch);
    if (!view_) return false;
    for (int i = 0; i < 4; ++i) {
      const LONG x = kInch / 4 + i * kInch / 2;
      objects_.push_back(AddObject(view_, kPlacementRepeatedBody, LongRect{x, 0, x + kInch / 4, kInch / 4}));
    }
    Show(view_);
    return true;
  }
  ViewObjectTable* Page() {
    SetCurrentView(child_);
    return CurrentObjectPage();
  }
  // The drawing chain from its head, checked against the back links as it goes.
  std::vector<WORD> Chain() {
    std::vector<WORD> order;
    ViewObjectTable* page = Page();
    WORD previous = 0;
    for (WORD i = page->drawHead; i && order.size() <= page->count; i = page->entries[i - 1].next) {
      EXPECT_EQ(page->entries[i - 1].previous, previous) << "object " << i;
      order.push_back(i);
      previous = i;
    }
    EXPECT_EQ(page->drawTail, previous);
    return order;
  }

  HANDLE view_ = nullptr;
  std::vector<TestObject*> objects_;
};

TEST_F(ObjectWalks, SendingBackSwapsWithTheObjectBehindAndKeepsBothLinks) {
  ASSERT_TRUE(OpenFour());
  const std::vector<WORD> start = Chain();
  ASSERT_EQ(start.size(), 4u);
  struct Case {
    const char* name;
    size_t position;  // in the chain from the head
    WORD answer;
    std::vector<size_t> after;  // positions of the start chain
  } cases[] = {
      {"the bottom object stays", 3, 0, {0, 1, 2, 3}},
      {"the head: the second becomes the head", 0, 1, {1, 0, 2, 3}},
      {"one in the middle", 1, 1, {0, 2, 1, 3}},
      {"the one above the bottom becomes the tail", 2, 1, {0, 1, 3, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the chain as it was: rebuilt from its tail up to its head.
    ViewObjectTable* page = Page();
    for (WORD i : start) DetachFromDrawingChain(page, i);
    for (auto it = start.rbegin(); it != start.rend(); ++it) AttachAtDrawingHead(page, *it);
    ASSERT_EQ(Chain(), start);
    SetCurrentView(child_);
    EXPECT_EQ(SendObjectBackward(start[c.position]), c.answer);
    std::vector<WORD> expected;
    for (size_t p : c.after) expected.push_back(start[p]);
    EXPECT_EQ(Chain(), expected);
  }
  SetCurrentView(child_);
  EXPECT_EQ(SendObjectBackward(0), 0);
  EXPECT_EQ(SendObjectBackward(99), 0);
}

// The values the objects hold: a query answers the value, a set takes it; an object holding 0 answers
// 0 and must not be set.
TEST_F(ObjectWalks, RemappingSetsMappedValuesAndSkipsObjectsAnsweringNothing) {
  ASSERT_TRUE(OpenFour());
  const DWORD held[4] = {7, 0, 9, 0};
  std::vector<std::vector<DWORD>> sets(4);
  for (int i = 0; i < 4; ++i) {
    objects_[i]->answer = [&, i](ViewObjectEntry*, WORD message, DWORD flags, LPARAM parameter) -> LRESULT {
      if (message != kObjectColour) return 0;
      if (flags & kObjectSetFlag) {
        sets[i].push_back(static_cast<DWORD>(parameter));
        return 0;
      }
      return (flags & kObjectQueryFlag) ? static_cast<LRESULT>(held[i]) : 0;
    };
  }
  SetCurrentView(child_);
  RemapObjectValues(kObjectColour, 0x1, [](DWORD value) { return value * 100; });
  EXPECT_EQ(sets[0], std::vector<DWORD>{700});
  EXPECT_TRUE(sets[1].empty());
  EXPECT_EQ(sets[2], std::vector<DWORD>{900});
  EXPECT_TRUE(sets[3].empty());

  // The field and format remaps hand the procedure itself to every object.
  std::vector<LPARAM> handed;
  for (TestObject* o : objects_)
    o->answer = [&](ViewObjectEntry*, WORD message, DWORD, LPARAM parameter) -> LRESULT {
      if (message == kObjectFollowFields) handed.push_back(parameter);
      return 0;
    };
  const ObjectValueMap map = [](DWORD value) { return value; };
  SetCurrentView(child_);
  RemapObjectValues(kObjectFollowFields, 0, map);
  EXPECT_EQ(handed, std::vector<LPARAM>(4, reinterpret_cast<LPARAM>(map)));
}

TEST_F(ObjectWalks, TheNextTabObjectIsAnEditableFieldOfTheBodyAndNoneOnAnEmptyChain) {
  ASSERT_TRUE(OpenFour());
  ViewObjectTable* page = Page();
  page->tabHead = 0;
  page->tabTail = 0;
  for (WORD i = 1; i <= page->count; ++i) page->entries[i - 1].nextTab = 0;
  SetCurrentView(child_);
  EXPECT_EQ(FindNextTabObject(0, nullptr), 0u);

  // A chain 1 -> 2 -> 3 -> 4: 1 shows no field, 2 and 4 a field of PEOPLE, 3 a field but lies in the
  // page header.
  for (int i = 0; i < 4; ++i)
    objects_[i]->answer = [i](ViewObjectEntry*, WORD message, DWORD, LPARAM) -> LRESULT {
      if (message == kObjectAttachedField && i != 0) return static_cast<LRESULT>(MakeFieldId(kPeople, 2));
      return 0;
    };
  page = Page();
  page->tabHead = 1;
  page->tabTail = 4;
  for (WORD i = 1; i <= 4; ++i) page->entries[i - 1].nextTab = i < 4 ? static_cast<WORD>(i + 1) : 0;
  page->entries[2].placement.kind = kPlacementPageHeader;
  SetCurrentView(child_);
  EXPECT_EQ(FindNextTabObject(0, nullptr), 2u);
  EXPECT_EQ(FindNextTabObject(2, nullptr), 4u);
  EXPECT_EQ(FindNextTabObject(4, nullptr), 0u);
  // Only the objects of the given layout count.
  BandLayout other{};
  EXPECT_EQ(FindNextTabObject(0, &other), 0u);
  page->tabHead = 0;
  page->tabTail = 0;
}

// Clearing the tab order tells each record-body object its index and empties the chain; the markers
// are redrawn (erased first when asked) only while the entry order shows.
TEST_F(ObjectWalks, ClearingTheTabOrderTellsTheBodysObjectsAndTheMarkersRedrawOnlyWhileShown) {
  ASSERT_TRUE(OpenFour());
  struct Told {
    WORD message;
    DWORD flags;
    LPARAM parameter;
  };
  std::vector<std::vector<Told>> told(4);
  for (int i = 0; i < 4; ++i)
    objects_[i]->answer = [&told, i](ViewObjectEntry*, WORD message, DWORD flags,
                                     LPARAM parameter) -> LRESULT {
      if (message == kObjectTabOrder || message == kObjectTabMarker)
        told[i].push_back({message, flags, parameter});
      return 0;
    };
  ViewObjectTable* page = Page();
  page->entries[2].placement.kind = kPlacementPageHeader;
  page->tabHead = 1;
  page->tabTail = 4;
  SetCurrentView(child_);
  ClearTabOrder();
  EXPECT_EQ(Page()->tabHead, 0);
  EXPECT_EQ(Page()->tabTail, 0);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    if (i == 2) {
      EXPECT_TRUE(told[i].empty()) << "a page header's object is no part of the tab order";
      continue;
    }
    ASSERT_EQ(told[i].size(), 1u);
    EXPECT_EQ(told[i][0].message, kObjectTabOrder);
    EXPECT_EQ(told[i][0].flags, kObjectClearFlag);
    EXPECT_EQ(told[i][0].parameter, i + 1);
  }

  const struct {
    bool shown;
    BOOL erase;
    DWORD flags;  // 0: nothing told
  } cases[] = {{false, FALSE, 0}, {true, FALSE, 0x80}, {true, TRUE, 0x1080}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    for (auto& t : told) t.clear();
    SetCurrentView(child_);
    ViewState* state = GetCurrentViewState();
    state->modeWord = c.shown ? static_cast<WORD>(state->modeWord | kViewModeEntryOrder)
                              : static_cast<WORD>(state->modeWord & ~kViewModeEntryOrder);
    RefreshTabMarkers(c.erase);
    state->modeWord &= static_cast<WORD>(~kViewModeEntryOrder);
    for (int i = 0; i < 4; ++i) {
      const bool expected = c.flags != 0 && i != 2;
      ASSERT_EQ(told[i].size(), expected ? 1u : 0u) << i;
      if (expected) {
        EXPECT_EQ(told[i][0].message, kObjectTabMarker);
        EXPECT_EQ(told[i][0].flags, c.flags);
      }
    }
  }
}

// A layout's place in its tree, parents before their children, and one outside it not found.
TEST(ObjectLayoutHelpers, ALayoutIsFoundAtItsPlaceInTheTree) {
  BandLayout root{}, a{}, b{}, a1{}, a2{}, stranger{};
  BandLayout* rootChildren[] = {&a, &b};
  BandLayout* aChildren[] = {&a1, &a2};
  root.children = rootChildren;
  root.childCount = 2;
  a.children = aChildren;
  a.childCount = 2;
  const struct {
    const BandLayout* sought;
    BOOL found;
    WORD counter;
  } cases[] = {{&root, TRUE, 1}, {&a, TRUE, 2}, {&a1, TRUE, 3},
               {&a2, TRUE, 4},   {&b, TRUE, 5}, {&stranger, FALSE, 5}};
  for (const auto& c : cases) {
    WORD counter = 0;
    EXPECT_EQ(FindLayoutNode(&root, c.sought, &counter), c.found);
    EXPECT_EQ(counter, c.counter);
  }
}

// A blank line after the character named goes, up to its line feed, also in an edit window; a line
// with text keeps it, and a text ending first leaves the place named.
TEST(ObjectLayoutHelpers, ABlankLineAfterThePlaceNamedIsTakenOut) {
  const struct {
    const char* text;
    int at;
    BOOL removed;
    const char* after;
    bool cleared;
  } cases[] = {{"Name\n\t\r\nTown", 4, TRUE, "Name\nTown", true},
               {"Name\n\nTown", 4, TRUE, "Name\nTown", true},
               {"Name\n Town", 4, FALSE, "Name\n Town", true},
               {"Name\n\t\r", 4, FALSE, "Name\n\t\r", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string text = c.text;
    char* at = text.data() + c.at;
    EXPECT_EQ(RemoveBlankLine(&at, nullptr, text.data()), c.removed);
    EXPECT_STREQ(text.c_str(), c.after);
    EXPECT_EQ(at == nullptr, c.cleared);
  }
}

TEST(ObjectLayoutHelpers, ChildLayoutsKeepTheirOffsetAndFlushEdgesStayFlush) {
  struct Case {
    const char* name;
    LongRect oldParent, newParent, child, expected;
  } cases[] = {
      {"moved: the child moves with it",
       {0, 0, 1000, 1000},
       {100, 50, 1100, 1050},
       {10, 10, 500, 500},
       {110, 60, 600, 550}},
      {"widened: flush right stays flush",
       {0, 0, 1000, 1000},
       {0, 0, 1500, 1000},
       {10, 10, 1000, 500},
       {10, 10, 1500, 500}},
      {"made shorter: the bottom is cut to the parent's",
       {0, 0, 1000, 1000},
       {0, 0, 1000, 300},
       {10, 10, 500, 500},
       {10, 10, 500, 300}},
      {"made taller: flush bottom follows",
       {0, 0, 1000, 1000},
       {0, 0, 1000, 2000},
       {10, 10, 500, 1000},
       {10, 10, 500, 2000}},
      {"narrowed past the child's right",
       {0, 0, 1000, 1000},
       {0, 0, 400, 1000},
       {10, 10, 500, 500},
       {10, 10, 400, 500}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BandLayout grandchild{};
    BandLayout child{};
    BandLayout parent{};
    BandLayout* childList[] = {&child};
    BandLayout* grandList[] = {&grandchild};
    parent.rect = c.newParent;
    parent.children = childList;
    parent.childCount = 1;
    child.rect = c.child;
    child.children = grandList;
    child.childCount = 1;
    // The grandchild fills its parent: it follows it whole.
    grandchild.rect = c.child;
    MoveLayoutChildren(&parent, c.oldParent);
    EXPECT_EQ(child.rect.left, c.expected.left);
    EXPECT_EQ(child.rect.top, c.expected.top);
    EXPECT_EQ(child.rect.right, c.expected.right);
    EXPECT_EQ(child.rect.bottom, c.expected.bottom);
    EXPECT_EQ(grandchild.rect.left, c.expected.left);
    EXPECT_EQ(grandchild.rect.right, c.expected.right);
    EXPECT_EQ(grandchild.rect.bottom, c.expected.bottom);
  }
}

// No view is current: the design grid does not snap.
TEST(ObjectLayoutHelpers, ThePanelEdgeConstraintClampsTheDraggedEdgeOnlyAndNoEdgeAnswersMinusOne) {
  struct Case {
    const char* name;
    WORD edge;
    LONG x, y;
    LONG answer;
    LongRect panel;
  } cases[] = {
      {"top inside", kPanelSideTop, 500, 300, 300, {100, 300, 900, 800}},
      {"top above the limits", kPanelSideTop, 500, -50, 0, {100, 0, 900, 800}},
      {"bottom below the limits", kPanelSideBottom, 500, 5000, 1000, {100, 200, 900, 1000}},
      {"left inside", kPanelSideLeft, 250, 300, 250, {250, 200, 900, 800}},
      {"right past the limits", kPanelSideRight, 4000, 300, 2000, {100, 200, 2000, 800}},
      {"no edge", 0, 500, 300, -1, {100, 200, 900, 800}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LongRect panel{100, 200, 900, 800};
    const SizingConstraint constraint{LongRect{0, 0, 2000, 1000}, c.edge, &panel};
    EXPECT_EQ(ClampSizingPoint(constraint, c.x, c.y), c.answer);
    EXPECT_EQ(panel.left, c.panel.left);
    EXPECT_EQ(panel.top, c.panel.top);
    EXPECT_EQ(panel.right, c.panel.right);
    EXPECT_EQ(panel.bottom, c.panel.bottom);
  }
}

TEST(ObjectLayoutHelpers, TheDirectionSectorsRunFromStraightUpToStraightDown) {
  EXPECT_EQ(InitDirectionSectors(), 0);
  const DirectionSector* s = DirectionSectors();
  EXPECT_DOUBLE_EQ(s[0].lower, -3.1415926535 / 2);
  EXPECT_DOUBLE_EQ(s[8].upper, 3.1415926535 / 2);
  for (int i = 0; i + 1 < kDirectionSectorCount; ++i) EXPECT_EQ(s[i].upper, s[i + 1].lower) << i;
  const struct {
    double angle;
    int row;
  } cases[] = {{0.0, 4}, {-1.5, 0}, {3.1415926535 / 2, 8}, {1.0, 7}, {0.7, 6}, {-0.5, 3}};
  for (const auto& c : cases) EXPECT_EQ(DirectionSectorOf(c.angle), &s[c.row]) << c.angle;
  EXPECT_EQ(DirectionSectorOf(2.0), nullptr);
  EXPECT_EQ(s[1].steps[0], -1);
  EXPECT_EQ(s[1].steps[1], 1);
  EXPECT_EQ(s[5].steps[3], -1);
}

TEST(ObjectLayoutHelpers, TheOleCallsGivenNoHolderOrSiteAnswerNothingAndTheSizesAreFixed) {
  DWORD size = 99;
  EXPECT_EQ(GetHolderData(nullptr, &size), nullptr);
  EXPECT_EQ(size, 0u);
  MarkHolderStored(nullptr);
  EXPECT_EQ(GetOleSiteStoredSize(nullptr), 0u);
  EXPECT_TRUE(CopyOleSiteToBuffer(nullptr, nullptr));
  EXPECT_EQ(FixedRecordSize(), 8);
  EXPECT_EQ(LinkEntrySize(), 12);
  const BYTE record[] = {0, 0, 'a', 'b', 'c', 0};
  EXPECT_EQ(TextRecordSize(record), 7);
  // Without the embedding code nothing is ever made.
  EXPECT_EQ(NewOleHolder(), nullptr);
  OleSite* site = reinterpret_cast<OleSite*>(1);
  EXPECT_EQ(ReadOleSite(nullptr, 0, &site), kOleSitesUnavailable);
  EXPECT_EQ(site, nullptr);
}

TEST(ObjectLayoutHelpers, TheLastClickIsKeptUntilForgotten) {
  ForgetLastClickPoint();
  LONG x = 5;
  LONG y = 5;
  EXPECT_FALSE(GetLastClickPoint(&x, &y));
  EXPECT_EQ(x, 0);
  RecordLastClickPoint(1200, 3400);
  EXPECT_TRUE(GetLastClickPoint(&x, &y));
  EXPECT_EQ(x, 1200);
  EXPECT_EQ(y, 3400);
  ForgetLastClickPoint();
  EXPECT_FALSE(GetLastClickPoint(&x, &y));
}

}  // namespace
