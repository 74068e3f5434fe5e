// Copies of a view: the full copy joins the document named after its source (the name cut to the
// view's room), with its own layout tree and copies of every object, a report's two header and
// footer sets each in its own; a blank detached copy is one empty page no list holds; and at every
// allocation refused the copy is not made at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>

#include "heap.h"
#include "winmgr/objects/objectkinds.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/views/tests/reportwindow_testing.h"
#include "winmgr/views/viewcopies.h"

namespace {

using reporttest::kInch;

// Fixture for duplicating views. Its helpers read the document's view list and take a snapshot of
// a page's objects by panel, so a test can compare source and copy without comparing pointers. The
// tests call the copying function directly and check the list, the current view and both records;
// the last one goes through the window's command instead.
class ViewCopies : public reporttest::ReportWindow {
 protected:
  // A document with no view list yet counts as zero views.
  WORD ViewCount() { return Document()->views ? static_cast<WORD>(Document()->views->count) : WORD{0}; }
  bool Listed(HANDLE view) {
    for (const HandleListNode* node = Document()->views->head; node; node = node->next)
      if (reinterpret_cast<HANDLE>(node->value) == view) return true;
    return false;
  }
  // The kinds of the page's objects by the panel each sits in.
  static std::map<WORD, std::multiset<WORD>> ObjectsByPanel(HANDLE view, WORD page) {
    // A multiset keeps two objects of one kind in a panel apart from one. A panel without objects
    // gets no key, so an empty map means an empty page. Pages are numbered from 1, the array from
    // 0.
    std::map<WORD, std::multiset<WORD>> found;
    const ViewRecord* v = LockViewRecord(view);
    const ViewObjectTable& table = v->pages[page - 1];
    for (WORD i = 0; table.entries && i < table.count; ++i)
      if (table.entries[i].handler) found[table.entries[i].placement.kind].insert(table.entries[i].kind);
    UnlockViewRecord(view);
    return found;
  }
  void AddRectangle(WORD panel, BandLayout* layout, LongRect r) {
    // The rectangle is passed by address, so the pointer holds only during this call. A failed
    // assertion leaves this helper alone; the calling code goes on.
    ASSERT_NE(BuildViewObject(kObjectKindRectangle, ObjectPlacement{panel, 0, layout},
                              reinterpret_cast<LPARAM>(&r), nullptr, nullptr),
              0);
  }
  // A report whose page header and title-page header each hold a rectangle, with one more in its
  // record line; shown, its first set selected.
  HANDLE TwoSetReport() {
    HANDLE view = AddView(kViewReport | kViewHasTitlePage, 6 * kInch, kInch, [](ViewRecord* v) {
      v->pageAreas[0] = LongRect{960, 0, 196800, kInch};
      v->pageAreas[1] = LongRect{960, 5 * kInch, 196800, 6 * kInch};
      // The second pair of areas has the same rectangles as the first, so position cannot tell the
      // sets apart; the tests go by each object's panel.
      v->pageAreas[2] = v->pageAreas[0];
      v->pageAreas[3] = v->pageAreas[1];
      v->mainLayout->rect = LongRect{960, kInch, 196800, 2 * kInch};
    });
    Show(view);
    State()->modeWord = kViewModeDesign;
    // The matching set is selected before each header object is built: FALSE for the page header,
    // TRUE for the title header. The last call goes back to FALSE, the state the full copy test
    // expects to find in the source afterwards.
    SelectHeaderFooterSet(FALSE);
    AddRectangle(kPlacementPageHeader, nullptr, LongRect{2000, 2000, 9000, 9000});
    AddRectangle(kPlacementRepeatedBody, CurrentViewRecord()->mainLayout,
                 LongRect{2000, kInch + 100, 12000, kInch + 9000});
    SelectHeaderFooterSet(TRUE);
    AddRectangle(kPlacementTitleHeader, nullptr, LongRect{20000, 2000, 30000, 9000});
    SelectHeaderFooterSet(FALSE);
    return view;
  }
};

TEST_F(ViewCopies, ACopyIsNamedAfterItsSourceCutToTheViewsRoom) {
  ASSERT_TRUE(OpenPeople(5));
  // The prefix "Copy of " takes 8 characters: a name of 71 gives exactly 79 and fits whole, while
  // one of 79 would give 87 and loses its last 8.
  const struct {
    std::string name;
    std::string copy;
  } cases[] = {
      {"Worksheet 1", "Copy of Worksheet 1"},
      {std::string(71, 'n'), "Copy of " + std::string(71, 'n')},
      {std::string(79, 'n'), ("Copy of " + std::string(79, 'n')).substr(0, 79)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetCurrentView(child_);
    HANDLE source = CurrentViewHandle;
    lstrcpyn(CurrentViewRecord()->name, c.name.c_str(), kViewNameSize);
    // Counted again on each pass, because the copies made by earlier passes stay in the list.
    const WORD views = ViewCount();
    // A null source means the current view.
    HANDLE copy = DuplicateViewRecord(nullptr, FALSE, FALSE);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(CurrentViewHandle, source) << "the window shows the source again";
    EXPECT_EQ(ViewCount(), views + 1);
    EXPECT_TRUE(Listed(copy));
    const ViewRecord* v = LockViewRecord(copy);
    EXPECT_EQ(std::string(v->name), c.copy);
    EXPECT_EQ(std::string(v->name).size(), std::min<std::size_t>(c.copy.size(), 79));
    UnlockViewRecord(copy);
  }
}

TEST_F(ViewCopies, AFullCopyHasItsOwnLayoutAndEveryObjectEachInItsOwnHeaderSet) {
  ASSERT_TRUE(OpenPeople(5));
  HANDLE source = TwoSetReport();
  const auto before = ObjectsByPanel(source, 1);
  // These checks prove the fixture placed its objects; otherwise two equally empty maps would
  // compare equal later. A missing panel makes at() throw.
  ASSERT_EQ(before.at(kPlacementPageHeader).size(), 1u);
  ASSERT_EQ(before.at(kPlacementTitleHeader).size(), 1u);
  HANDLE copy = DuplicateViewRecord(source, FALSE, FALSE);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(ObjectsByPanel(copy, 1), before);
  EXPECT_EQ(ObjectsByPanel(source, 1), before) << "the source keeps its objects";
  const ViewRecord* s = LockViewRecord(source);
  const ViewRecord* c = LockViewRecord(copy);
  EXPECT_EQ(s->kindFlags & kViewDesignShowsTitlePage, 0) << "the source's set as it was";
  // The pointers must differ while the values below match: with a shared layout tree or table, a
  // change in one view would show in the other.
  EXPECT_NE(c->mainLayout, s->mainLayout);
  EXPECT_NE(c->pages[0].entries, s->pages[0].entries);
  EXPECT_NE(c->panelTable, s->panelTable);
  EXPECT_EQ(c->mainLayout->rect.top, s->mainLayout->rect.top);
  EXPECT_EQ(c->mainLayout->tableId, s->mainLayout->tableId);
  EXPECT_EQ(c->pageCount, s->pageCount);
  UnlockViewRecord(copy);
  UnlockViewRecord(source);
}

TEST_F(ViewCopies, ABlankDetachedCopyIsOneEmptyPageNoListHolds) {
  ASSERT_TRUE(OpenPeople(5));
  HANDLE source = TwoSetReport();
  const WORD views = ViewCount();
  HANDLE copy = DuplicateViewRecord(nullptr, TRUE, TRUE);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(ViewCount(), views);
  EXPECT_FALSE(Listed(copy));
  EXPECT_EQ(CurrentViewHandle, source);
  const ViewRecord* s = LockViewRecord(source);
  const ViewRecord* c = LockViewRecord(copy);
  EXPECT_EQ(c->pageCount, 1);
  // This locks and unlocks the copy while c is still held and read afterwards, so it relies on
  // nested locks.
  EXPECT_TRUE(ObjectsByPanel(copy, 1).empty());
  EXPECT_NE(c->mainLayout, s->mainLayout);
  EXPECT_EQ(c->mainLayout->childCount, 0);
  // The source's layout was set to start at one inch; the blank copy's starts at the top of its
  // own body.
  EXPECT_EQ(c->mainLayout->rect.top, c->bodyRect.top);
  EXPECT_EQ(std::string(c->name), std::string(s->name)) << "a detached copy keeps the name";
  UnlockViewRecord(copy);
  UnlockViewRecord(source);
  // No list owns the detached copy, so the test frees it, after its last unlock.
  FreeViewRecord(copy);
}

TEST_F(ViewCopies, AtEveryAllocationRefusedNoCopyIsListedAndNothingIsLeft) {
  ASSERT_TRUE(OpenPeople(5));
  HANDLE source = TwoSetReport();
  const auto objects = ObjectsByPanel(source, 1);
  // The low-memory message is answered at once, so no other message runs while memory is refused.
  UserSetMessageBoxHook([](HWND, LPCSTR, LPCSTR, UINT) { return IDOK; });
  int refusals = 0;
  // Each pass lets the refusal come later, so the failure moves through the copying step by step.
  // The first pass that yields a copy ends the loop.
  for (long n = 0;; ++n) {
    SCOPED_TRACE(n);
    const WORD views = ViewCount();
    ResetMemoryMessageCount();
    HANDLE copy = nullptr;
    {
      // The guard's block closes before the checks, which allocate memory for their own maps.
      MemDebugFailureGuard guard;
      MemDebugFailAfter(n);
      copy = DuplicateViewRecord(nullptr, FALSE, FALSE);
    }
    EXPECT_EQ(CurrentViewHandle, source);
    EXPECT_EQ(ObjectsByPanel(source, 1), objects);
    if (copy) {
      EXPECT_TRUE(Listed(copy));
      EXPECT_EQ(ObjectsByPanel(copy, 1), objects);
      break;
    }
    ++refusals;
    EXPECT_EQ(ViewCount(), views);
    EXPECT_GE(GetMemoryMessageCount(), 1);
    // Stops the loop if no pass ever produces a copy.
    ASSERT_LT(n, 400);
  }
  UserSetMessageBoxHook(nullptr);
  // At least four passes must have failed, so a copy made at once cannot pass the test.
  EXPECT_GT(refusals, 3);
  std::printf("%d allocations refused in turn\n", refusals);
}

TEST_F(ViewCopies, DuplicateViewShowsTheCopy) {
  ASSERT_TRUE(OpenPeople(5));
  HANDLE source = TwoSetReport();
  const WORD views = ViewCount();
  SendMessage(child_, WM_COMMAND, IDM_DUPLICATE_VIEW, 0);
  UserPumpUntilIdle();
  // Makes the window's view current again before the globals are read; here it must be the copy,
  // whereas the direct call goes back to the source.
  SetCurrentView(child_);
  EXPECT_EQ(ViewCount(), views + 1);
  EXPECT_NE(CurrentViewHandle, source);
  EXPECT_TRUE(Listed(CurrentViewHandle));
  // Searching backwards from position 0 can match only at the start, so this tests for the prefix.
  EXPECT_EQ(std::string(CurrentViewRecord()->name).rfind("Copy of ", 0), 0u);
}

}  // namespace
