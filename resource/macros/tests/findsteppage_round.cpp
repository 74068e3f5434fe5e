// The Find step page's round trip through find mode, headless on a view host of the test's own: two
// views by name, their view states, stored-find references counted, and the find bar's OK and Cancel
// coming back to the page.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "classlib/winapp.h"
#include "datamgr/documents/macrorecords.h"
#include "datamgr/records/recordset.h"
#include "datamgr/records/tests/findref_counting.h"
#include "datamgr/records/viewstate.h"
#include "resource/finds/findbar.h"
#include "resource/framework/tests/lists_fixture.h"
#include "resource/macros/findsteppage.h"
#include "resource/views/viewhost.h"
#include "user.h"

namespace {

// Sends the Find step page into find mode and back, with lambdas playing the view host. The
// lambdas capture nothing and reach the running test through g_world, which the fixture points at
// its own World for the length of a test. A test loads a step, starts a find by a call or a click,
// presses OK or Cancel on the view's find bar, then checks the page's fields, the view's state and
// the reference counts in services. The step and the page each hold a reference to the find, so a
// count of 2 means both.
struct View {
  const char* name;
  liststest::LogParent window;
  ViewState state{};
  RecordSet records{};
};

// The test's world: the views, the current one and what the host's answers are to be.
struct World {
  std::vector<std::unique_ptr<View>> views;
  // Points into views and owns nothing; null plays a program with no view open, which currentView
  // reports as a null window.
  View* current = nullptr;
  std::vector<std::string> gone;  // names no longer in the document
  // FALSE plays a record that cannot be committed, after which no find may start.
  BOOL commit = TRUE;
  WORD pruned = 0;  // what pruning the find-mode find leaves
  // Filled together with startedOn by startFind: entry i of both belongs to the same call, so they
  // are cleared together.
  std::vector<WORD> startedWith;
  std::vector<HWND> startedOn;
  int prunes = 0;
};
World* g_world = nullptr;

// Null for a window that is none of the test's views. startFind uses the result unchecked, so it
// must be given the window of a view in the list.
View* ViewOf(HWND window) {
  for (auto& v : g_world->views)
    if (v->window.m_hWnd == window) return v.get();
  return nullptr;
}

ViewHost TestHost() {
  ViewHost host;
  host.viewState = [](HWND view) { return ViewOf(view) != nullptr ? &ViewOf(view)->state : nullptr; };
  host.currentView = [] { return g_world->current != nullptr ? g_world->current->window.m_hWnd : HWND{}; };
  host.viewName = [](HWND view, LPSTR name, int size) {
    std::snprintf(name, static_cast<size_t>(size), "%s", ViewOf(view) != nullptr ? ViewOf(view)->name : "");
  };
  // The gone names are asked first, so a view can be reported missing while its window and its
  // entry in views stay for TearDown.
  host.viewExists = [](LPCSTR name) -> BOOL {
    for (const std::string& g : g_world->gone)
      if (g == name) return FALSE;
    for (auto& v : g_world->views)
      if (std::strcmp(v->name, name) == 0) return TRUE;
    return FALSE;
  };
  // A name that matches no view leaves the current one as it was.
  host.switchToNamedView = [](LPCSTR name) {
    for (auto& v : g_world->views)
      if (std::strcmp(v->name, name) == 0) g_world->current = v.get();
  };
  host.commitRecord = [](HWND) { return g_world->commit; };
  // Leaves the view as a started find would: in find mode with find number 40. The tests use 3, 5
  // and 7 for stored finds, so a 40 that reached the page would show up as the wrong number.
  host.startFind = [](HWND view, WORD find) -> WORD {
    ViewState& s = ViewOf(view)->state;
    g_world->startedWith.push_back(find);
    g_world->startedOn.push_back(view);
    s.modeWord = kViewModeFind;
    s.findNumber = 40;
    return 40;
  };
  // The answer decides what OK does: 0 is a blank find, and another number is the stored find the
  // page takes over.
  host.pruneStoredFind = [](HWND, BOOL check) -> WORD {
    EXPECT_TRUE(check);
    ++g_world->prunes;
    return g_world->pruned;
  };
  return host;
}

class FindStepTest : public liststest::ListsTest {
 protected:
  void SetUp() override {
    liststest::ListsTest::SetUp();
    g_world = &world;
    for (const char* name : {"Form 1", "Report"}) {
      auto v = std::make_unique<View>();
      v->name = name;
      ASSERT_TRUE(v->window.CreateEx(0, AfxDefaultWndClass(), name, WS_OVERLAPPED | WS_VISIBLE, 40, 40, 400,
                                     300, nullptr, nullptr));
      v->state.modeWord = kViewModeBrowse;
      // A record set for each view, since its storedFind decides whether Restore Last Find is
      // enabled on that view.
      v->state.recordSet = &v->records;
      ASSERT_NE(ReplaceFindBar(v->window.m_hWnd, kFindBarTemplate, FALSE), nullptr);
      world.views.push_back(std::move(v));
    }
    // Step() names "Form 1" by default, so the view the user comes from and the view the find was
    // defined on differ unless a test changes one.
    world.current = world.views[1].get();  // "Report"
    // Set before the page exists, so that each reference the page takes is counted.
    previous = SetRecordServices(&services);
    const ViewHost host = TestHost();
    SetViewHost(&host);
    page = std::make_unique<RFindStepPage>();
    ASSERT_TRUE(page->CreatePage(&parent));
  }
  // The page goes first, while the counting services still receive the reference it releases.
  // g_world is cleared after the host is withdrawn and the windows are destroyed, because the
  // host's lambdas read it unchecked.
  void TearDown() override {
    page.reset();
    SetViewHost(nullptr);
    SetRecordServices(previous);
    for (auto& v : world.views) v->window.DestroyWindow();
    world.views.clear();
    g_world = nullptr;
    liststest::ListsTest::TearDown();
  }

  // A step performing stored find 3 defined on "Form 1"; the step holds its reference.
  MacroStep Step(WORD find = 3, const char* view = "Form 1", WORD action = kFindStepPerform) {
    MacroStep step;
    step.type = kStepFind;
    step.action = action;
    step.storedFind = find;
    step.findView = view;
    // The field is filled directly, so the step's reference is counted by hand; 0 means no find
    // and has none.
    if (find != 0) ++services.uses[find];
    return step;
  }
  // Asked for anew at each use, since the round trip puts another bar on the view and later the
  // standard one back.
  HWND Bar(View* v) { return GetFindBar(v->window.m_hWnd); }
  bool Enabled(int id) { return ::IsWindowEnabled(::GetDlgItem(page->m_hWnd, id)) != FALSE; }
  // The find bar's button pressed, its command coming back to the page.
  void Press(View* v, int id) {
    HWND bar = Bar(v);
    ASSERT_NE(bar, nullptr);
    ::SendMessage(bar, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                  reinterpret_cast<LPARAM>(::GetDlgItem(bar, id)));
    // Runs queued messages out, so the checks after Press see the page already back.
    UserPumpUntilIdle();
  }
  // Does not pump: tests look at startedWith straight after, so the page has to act before
  // SendMessage returns.
  void Click(int id) {
    ::SendMessage(page->m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                  reinterpret_cast<LPARAM>(::GetDlgItem(page->m_hWnd, id)));
  }

  World world;
  FindRefCounting services;
  RecordServices* previous = nullptr;
  std::unique_ptr<RFindStepPage> page;
};

TEST_F(FindStepTest, EditFindNeedsAStoredFindAndBothButtonsThePerformChoice) {
  struct Case {
    WORD find;
    WORD action;
    bool edit, create;
  };
  const Case cases[] = {{0, kFindStepPerform, false, true},
                        {3, kFindStepPerform, true, true},
                        {3, kFindAndWait, false, false},
                        {0, kFindShowAll, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.find << " " << c.action);
    MacroStep step = Step(c.find, "Form 1", c.action);
    page->LoadStepIntoPage(&step, page.get());
    EXPECT_EQ(Enabled(kFindStepEdit), c.edit);
    EXPECT_EQ(Enabled(kFindStepNew), c.create);
    EXPECT_EQ(Enabled(kFindStepMacroCombo), c.create);
    // Choosing Perform again follows the page's find.
    for (int id = kFindStepPerform; id <= kFindStepRefresh; id += 10)
      ::CheckDlgButton(page->m_hWnd, id, id == kFindStepPerform ? BST_CHECKED : BST_UNCHECKED);
    // CheckDlgButton sends no click to the page, so the update is called directly. For {3,
    // kFindAndWait} Edit Find goes from disabled to enabled here.
    UpdateFindStepControls(page.get());
    EXPECT_EQ(Enabled(kFindStepEdit), c.find != 0);
    // Only the step's reference is dropped. With find 3 the count goes from 2 to 1; the last case
    // loads find 0, which makes the page release its own, leaving 0.
    FreeMacroStepParams(&step);
    EXPECT_EQ(services.uses[3], c.find != 0 ? 1 : 0);  // the page's
  }
  // A perform choice without a find cannot be stored.
  MacroStep empty = Step(0);
  page->LoadStepIntoPage(&empty, page.get());
  EXPECT_EQ(page->SavePageToStep(&empty, page.get()), -1);
}

TEST_F(FindStepTest, CancelKeepsTheStepsFindAndStillPutsTheStandardBarBack) {
  MacroStep step = Step();
  page->LoadStepIntoPage(&step, page.get());
  EXPECT_EQ(services.uses[3], 2);  // the step's and the page's
  // Form 1 is already current, so the find starts there without a switch of view.
  world.current = world.views[0].get();
  EditFindStep(page.get());
  View* form = world.views[0].get();
  ASSERT_TRUE(IsFindMode(&form->state));
  // The fixture's parent window plays the macro dialog, hidden while the user is in find mode.
  EXPECT_FALSE(::IsWindowVisible(parent.m_hWnd));
  // The bar of the round trip has Restore Last Find; none was performed on this view yet.
  ASSERT_NE(::GetDlgItem(Bar(form), kFindBarRestoreFind), nullptr);
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(Bar(form), kFindBarRestoreFind)));
  Press(form, IDCANCEL);
  EXPECT_EQ(page->m_storedFind, 3);
  EXPECT_EQ(page->m_findView, "Form 1");
  EXPECT_EQ(world.prunes, 0);
  EXPECT_FALSE(IsFindMode(&form->state));
  EXPECT_EQ(form->state.findNumber, 0);
  ASSERT_NE(Bar(form), nullptr);
  EXPECT_EQ(::GetDlgItem(Bar(form), kFindBarRestoreFind), nullptr);
  EXPECT_TRUE(::IsWindowVisible(parent.m_hWnd));
  EXPECT_EQ(services.uses[3], 2);
  // 0 means the page differs in nothing from the step; a changed step gives 1.
  EXPECT_EQ(page->SavePageToStep(&step, page.get()), 0);
}

TEST_F(FindStepTest, ABlankFindIsPrunedAndTheStepKeepsItsPreviousFind) {
  MacroStep step = Step();
  page->LoadStepIntoPage(&step, page.get());
  world.current = world.views[0].get();
  EditFindStep(page.get());
  world.pruned = 0;
  Press(world.views[0].get(), IDOK);
  EXPECT_EQ(world.prunes, 1);
  EXPECT_EQ(page->m_storedFind, 3);
  // OK on a blank find empties the view name although find 3 stays; Cancel keeps both.
  EXPECT_TRUE(page->m_findView.empty());
  EXPECT_EQ(services.uses[3], 2);
  EXPECT_FALSE(IsFindMode(&world.views[0]->state));
}

TEST_F(FindStepTest, AnAcceptedFindBecomesTheStepsWithTheViewsName) {
  MacroStep step = Step();
  page->LoadStepIntoPage(&step, page.get());
  Click(kFindStepNew);  // from "Report"
  ASSERT_EQ(world.startedWith, std::vector<WORD>{0});
  world.pruned = 7;
  Press(world.views[1].get(), IDOK);
  EXPECT_EQ(page->m_storedFind, 7);
  EXPECT_EQ(page->m_findView, "Report");
  // On accepting, the page swaps its reference: find 7 goes from 0 to 1 and find 3 from 2 to 1,
  // still held by the step. Saving then gives the step its own: 7 rises to 2 and 3 falls to 0.
  EXPECT_EQ(services.uses[7], 1);
  EXPECT_EQ(services.uses[3], 1);  // the page let go of its old one
  EXPECT_EQ(page->SavePageToStep(&step, page.get()), 1);
  EXPECT_EQ(step.storedFind, 7);
  EXPECT_EQ(step.findView, "Report");
  EXPECT_EQ(services.uses[7], 2);
  EXPECT_EQ(services.uses[3], 0);
  page.reset();
  EXPECT_EQ(services.uses[7], 1);  // the step's own
}

TEST_F(FindStepTest, NewFindFromDesignModeGoesToBrowseThenToAnEmptyFind) {
  View* report = world.views[1].get();
  report->state.modeWord = kViewModeDesign;
  MacroStep step = Step(0, "", kFindStepPerform);
  page->LoadStepIntoPage(&step, page.get());
  NewFindStep(page.get());
  EXPECT_EQ(report->window.CountOf(kBrowseModeCommand, 0), 1);
  ASSERT_EQ(world.startedWith.size(), 1u);
  EXPECT_EQ(world.startedWith[0], 0);
  EXPECT_EQ(world.startedOn[0], report->window.m_hWnd);
  // The mode at departure is kept, not the browse mode passed through on the way, so the return
  // can lead back to design mode.
  EXPECT_EQ(page->m_savedMode, kViewModeDesign);
  EXPECT_EQ(page->m_returnView, "Report");
}

TEST_F(FindStepTest, EditFindGoesToTheViewTheFindWasDefinedOnWhileItExists) {
  struct Case {
    bool gone;
    int on;  // the view the find starts on
  };
  for (const Case c : {Case{false, 0}, Case{true, 1}}) {
    SCOPED_TRACE(c.gone);
    // Both rounds share one fixture, so the current view and the logs are set back first.
    world.current = world.views[1].get();
    world.gone.clear();
    if (c.gone) world.gone.push_back("Form 1");
    world.startedOn.clear();
    world.startedWith.clear();
    MacroStep step = Step();
    page->LoadStepIntoPage(&step, page.get());
    Click(kFindStepEdit);
    ASSERT_EQ(world.startedOn.size(), 1u);
    EXPECT_EQ(world.startedOn[0], world.views[static_cast<size_t>(c.on)]->window.m_hWnd);
    EXPECT_EQ(world.startedWith[0], 3);
    // Back on the view the user came from.
    Press(world.views[static_cast<size_t>(c.on)].get(), IDCANCEL);
    EXPECT_EQ(world.current, world.views[1].get());
    // The step leaves scope without FreeMacroStepParams, so the reference Step() counted is taken
    // back by hand.
    --services.uses[3];
  }
}

TEST_F(FindStepTest, RestoreLastFindFollowsTheRecordSetAndASummaryViewGoesToFullScale) {
  View* report = world.views[1].get();
  // A nonzero stored find in the record set enables Restore Last Find; in the Cancel test it is 0
  // and the button is disabled.
  report->records.storedFind = 5;
  report->state.summaryGroups = 1;
  report->state.scaleWord = 8;
  NewFindStep(page.get());
  EXPECT_EQ(report->state.scaleWord, kViewScaleFull);
  HWND bar = Bar(report);
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(bar, kFindBarRestoreFind)));
  EXPECT_TRUE(::IsWindowVisible(bar));
}

TEST_F(FindStepTest, ARefusedCommitStartsNoFindButTheBarStillLeadsBack) {
  world.commit = FALSE;
  NewFindStep(page.get());
  EXPECT_TRUE(world.startedWith.empty());
  EXPECT_FALSE(::IsWindowVisible(parent.m_hWnd));
  Press(world.views[1].get(), IDOK);
  EXPECT_EQ(world.prunes, 0);  // nothing committed, nothing kept
  // No step was loaded, so the page had no find to begin with.
  EXPECT_EQ(page->m_storedFind, 0);
  EXPECT_TRUE(::IsWindowVisible(parent.m_hWnd));
}

TEST_F(FindStepTest, WithoutAViewTheMacroDialogStays) {
  // The dialog must not be hidden here: with no view there is no find bar to bring it back.
  world.current = nullptr;
  NewFindStep(page.get());
  EXPECT_TRUE(world.startedWith.empty());
  EXPECT_TRUE(::IsWindowVisible(parent.m_hWnd));
}

TEST_F(FindStepTest, AViewLeftInDesignModeIsSentBackToIt) {
  CWinApp app("FINDSTEP");
  liststest::LogParent frame;
  ASSERT_TRUE(frame.CreateEx(0, AfxDefaultWndClass(), "Frame", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 600, 400,
                             nullptr, nullptr));
  app.m_pMainWnd = &frame;
  ::EnableWindow(frame.m_hWnd, FALSE);  // as the Define Macro dialog's modal loop leaves it
  world.views[1]->state.modeWord = kViewModeDesign;
  NewFindStep(page.get());
  // The frame is enabled for the trip, or the user could not work in find mode while the dialog's
  // modal loop holds it disabled.
  EXPECT_TRUE(::IsWindowEnabled(frame.m_hWnd));
  Press(world.views[1].get(), IDCANCEL);
  EXPECT_EQ(frame.CountOf(kDesignModeCommand, 0), 1);
  // The macro dialog is back over a frame switched off again.
  EXPECT_TRUE(::IsWindowVisible(parent.m_hWnd));
  EXPECT_FALSE(::IsWindowEnabled(frame.m_hWnd));
  // The application object outlives the frame, which is declared after it, so it must not keep the
  // pointer.
  app.m_pMainWnd = nullptr;
  frame.DestroyWindow();
}

}  // namespace
