// The find bar headless in a view window of the test's own: what each button posts and does to the
// find being edited, through a view host that records the calls; its two templates; replacing and
// showing it.
#include "resource/finds/findbar.h"

#include <gtest/gtest.h>

#include <vector>

#include "datamgr/documents/documentdata.h"
#include "datamgr/finds/storedfindlist.h"
#include "datamgr/records/recordset.h"
#include "datamgr/records/viewstate.h"
#include "kernel.h"
#include "resource/framework/modalrunners.h"
#include "resource/framework/tests/lists_fixture.h"
#include "resource/views/viewhost.h"
#include "user.h"
#include "user/testing.h"
#include "utils/message.h"

namespace {

// What the test's view window answers and what it was asked.
struct TestView {
  ViewState* state = nullptr;
  // What endFieldEdit answers: FALSE plays a field entry the edit refuses, which must stop Clear
  // Find and Restore before they drop anything.
  BOOL endsEdit = TRUE;
  // Any nonzero answer means the find started, and no test compares the 9 itself; 0 is the failure
  // that leads to the memory message.
  WORD startAnswer = 9;
  int endCalls = 0;
  // The find number given to each startFind call, in order: 0 asks for an empty find, another
  // number for a copy of that stored find's request.
  std::vector<WORD> starts;
  int relayouts = 0;
};
TestView g_view;
HWND g_frame = nullptr;

// The callbacks capture nothing and reach the test only through g_view and g_frame, so both must
// be set before a button is clicked.
void InstallTestView() {
  ViewHost host;
  host.viewState = [](HWND) { return g_view.state; };
  host.endFieldEdit = [](HWND) {
    ++g_view.endCalls;
    return g_view.endsEdit;
  };
  host.startFind = [](HWND, WORD n) {
    g_view.starts.push_back(n);
    // Only a successful start changes the mode; an answer of 0 leaves modeWord as it was.
    if (g_view.startAnswer && g_view.state) g_view.state->modeWord = kViewModeFind;
    return g_view.startAnswer;
  };
  host.relayoutView = [](HWND) { ++g_view.relayouts; };
  SetViewHost(&host);
  DialogHost dialogs;
  dialogs.mainFrame = [] { return g_frame; };
  SetDialogHost(&dialogs);
}

class FindBar : public liststest::ListsTest {
 protected:
  void SetUp() override {
    ListsTest::SetUp();
    ASSERT_TRUE(
        frame_.CreateEx(0, AfxDefaultWndClass(), "Frame", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr));
    g_frame = frame_.m_hWnd;
    // Clears the counts and answers of the test before. The state pointer has to be set after
    // this, since the assignment nulls it.
    g_view = TestView{};
    g_view.state = &state_;
    InstallTestView();
    doc_ = NewDocumentData("/tmp/FINDBAR.VLQ", 0);
    ASSERT_NE(doc_, nullptr);
    SetCurrentDocument(doc_);
    state_.document = doc_;
    state_.mainTable = 1;
    state_.modeWord = kViewModeFind;
    set_.storedFind = 0;
    state_.recordSet = &set_;
    // Restore is enabled here although storedFind is 0, so a test can click it without a last find
    // and see the handler itself stop.
    bar_ = ReplaceFindBar(parent.m_hWnd, kFindBarRestoreTemplate, TRUE);
    ASSERT_NE(bar_, nullptr);
    UserPumpUntilIdle();
  }
  void TearDown() override {
    SetViewHost(nullptr);
    SetDialogHost(nullptr);
    // The document stops being the current one before it is freed, so the current-document pointer
    // never refers to freed memory.
    SetCurrentDocument(nullptr);
    FreeDocumentData(doc_, TRUE);
    frame_.DestroyWindow();
    g_frame = nullptr;
    ListsTest::TearDown();
  }

  void Click(int id) {
    // The command goes straight to the bar's procedure, without mouse input. Pumping afterwards
    // delivers what the handler posted, so the callers can check the logs at once.
    SendMessage(bar_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(bar_, id)));
    UserPumpUntilIdle();
  }
  // A stored find being edited: its number, with a block that shows whether it was freed.
  WORD EditedFind() {
    const WORD n = NewStoredFind(doc_, FALSE);
    EXPECT_NE(n, 0);
    doc_->finds[n - 1].specialKind = 1;
    // The block's contents are never read: the handle is only a mark, and a null specialKeys later
    // tells that the find was dropped. Find numbers count from 1, hence the n - 1.
    doc_->finds[n - 1].specialKeys = GlobalAlloc(GMEM_MOVEABLE, 16);
    state_.findNumber = n;
    return n;
  }
  bool Freed(WORD n) const { return doc_->finds[n - 1].specialKeys == nullptr; }

  liststest::LogParent frame_;
  DocumentData* doc_ = nullptr;
  ViewState state_{};
  RecordSet set_{};
  HWND bar_ = nullptr;
};

TEST_F(FindBar, TheTemplatesCarryTheirButtons) {
  struct Case {
    UINT templateId;
    std::vector<int> buttons;
    bool restore;
  };
  const Case cases[] = {
      {kFindBarTemplate, {IDOK, IDCANCEL, kFindBarClearFind, kFindBarFindMore}, false},
      {kFindBarRestoreTemplate,
       {IDOK, IDCANCEL, kFindBarClearFind, kFindBarFindMore, kFindBarRestoreFind},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.templateId);
    for (BOOL enabled : {TRUE, FALSE}) {
      HWND bar = ReplaceFindBar(parent.m_hWnd, c.templateId, enabled);
      ASSERT_NE(bar, nullptr);
      EXPECT_EQ(GetFindBar(parent.m_hWnd), bar);
      EXPECT_EQ(GetDlgCtrlID(bar), kFindBarId);
      // WS_CAPTION covers two style bits, the border and the dialog frame, so equality with
      // WS_CHILD proves that the bar is a child with neither of them.
      EXPECT_EQ(GetWindowLong(bar, GWL_STYLE) & (WS_CAPTION | WS_CHILD), WS_CHILD);
      for (int id : c.buttons) EXPECT_NE(GetDlgItem(bar, id), nullptr) << id;
      EXPECT_EQ(GetDlgItem(bar, kFindBarRestoreFind) != nullptr, c.restore);
      if (c.restore) {
        // Both sides are compared with FALSE because a BOOL that means true may be any nonzero
        // value.
        EXPECT_EQ(IsWindowEnabled(GetDlgItem(bar, kFindBarRestoreFind)) != FALSE, enabled != FALSE);
      }
      // The default button must be OK in each template, as that is where the dialog manager sends
      // Enter.
      EXPECT_EQ(SendMessage(bar, DM_GETDEFID, 0, 0), MAKELRESULT(IDOK, DC_HASDEFID));
    }
  }
  // One bar per view: the old ones went with their replacement.
  int bars = 0;
  // SetUp made one bar and the loops four more (two templates, each enabled and disabled), so a
  // replacement that left its predecessor behind would be counted here.
  for (HWND child = GetWindow(parent.m_hWnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    bars += GetDlgCtrlID(child) == kFindBarId;
  EXPECT_EQ(bars, 1);
}

TEST_F(FindBar, FindModeRemakesTheBarWithRestoreForALastFind) {
  struct Case {
    WORD lastFind;
    BOOL showBar;
  };
  const WORD last = NewStoredFind(doc_, FALSE);
  for (const Case& c : {Case{0, TRUE}, Case{last, TRUE}, Case{last, FALSE}}) {
    SCOPED_TRACE(c.lastFind);
    SCOPED_TRACE(c.showBar);
    // Hiding the bar first makes its later visibility the work of showBar, since a plain
    // replacement of a shown bar stays shown.
    ShowFindBar(parent.m_hWnd, FALSE);
    set_.storedFind = c.lastFind;
    HWND bar = StartFindModeBar(parent.m_hWnd, c.showBar);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(GetFindBar(parent.m_hWnd), bar);
    EXPECT_EQ(IsWindowEnabled(GetDlgItem(bar, kFindBarRestoreFind)) != FALSE, c.lastFind != 0);
    EXPECT_EQ(IsWindowVisible(bar) != FALSE, c.showBar != FALSE);
  }
}

TEST_F(FindBar, OkAndFindMoreGoToTheFrameAndCancelToTheView) {
  struct Case {
    int button;
    UINT frameCommand;  // 0: none
    bool escToView;
  };
  const Case cases[] = {
      {IDOK, kFindEnterCommand, false},
      {kFindBarFindMore, kFindMoreCommand, false},
      {IDCANCEL, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // The logs outlive a case, so they are emptied for the counts below to cover one click only.
    frame_.commands.clear();
    parent.chars.clear();
    const WORD n = EditedFind();
    set_.storedFind = 0;
    Click(c.button);
    // This must be an ASSERT: the next check reads element 0.
    ASSERT_EQ(frame_.commands.size(), c.frameCommand ? 1u : 0u);
    if (c.frameCommand) {
      EXPECT_EQ(frame_.commands[0].id, c.frameCommand);
    }
    EXPECT_EQ(parent.chars, c.escToView ? std::vector<UINT>{VK_ESCAPE} : std::vector<UINT>{});
    // None of them touches the find being edited or the found set.
    EXPECT_FALSE(Freed(n));
    EXPECT_EQ(state_.findNumber, n);
    EXPECT_EQ(state_.recordSet, &set_);
    EXPECT_TRUE(g_view.starts.empty());
  }
}

TEST_F(FindBar, ClearFindDropsTheEditedFindAndStartsAnEmptyOne) {
  const WORD n = EditedFind();
  Click(kFindBarClearFind);
  EXPECT_EQ(g_view.endCalls, 1);
  EXPECT_TRUE(Freed(n));
  // The view host's startFind gets 0 here, not the number of the find just dropped.
  EXPECT_EQ(g_view.starts, std::vector<WORD>{0});
  EXPECT_EQ(g_view.relayouts, 1);
  EXPECT_TRUE(IsFindMode(&state_));

  // A find that something else holds survives being dropped.
  const WORD held = EditedFind();
  // A nonzero use count is what makes the find held; dropping it from the view must neither free
  // its block nor change the count.
  doc_->finds[held - 1].useCount = 1;
  Click(kFindBarClearFind);
  EXPECT_FALSE(Freed(held));
  EXPECT_EQ(doc_->finds[held - 1].useCount, 1);
  // The test's startFind never writes findNumber, so the 0 shows that the view let go of the find
  // even though the find itself survived.
  EXPECT_EQ(state_.findNumber, 0);
}

TEST_F(FindBar, RestoreLastFindStartsFromTheRecordSetsFind) {
  const WORD last = NewStoredFind(doc_, FALSE);
  // Gives the last find a holder, as a find that a record set refers to would have, so that it
  // outlasts the edited one.
  doc_->finds[last - 1].useCount = 1;
  set_.storedFind = last;
  const WORD n = EditedFind();
  Click(kFindBarRestoreFind);
  EXPECT_TRUE(Freed(n));
  EXPECT_EQ(g_view.starts, std::vector<WORD>{last});
  EXPECT_EQ(g_view.relayouts, 1);
}

TEST_F(FindBar, NothingHappensWhereTheBarMustStop) {
  struct Case {
    const char* name;
    int button;
    bool lastFind;
    BOOL endsEdit;
    bool endAsked;
  };
  const Case cases[] = {
      // Enabled though there is no last find: nothing, not even the field edit ends.
      {"restore without a last find", kFindBarRestoreFind, false, TRUE, false},
      {"clear with an entry the edit refuses", kFindBarClearFind, true, FALSE, true},
      {"restore with an entry the edit refuses", kFindBarRestoreFind, true, FALSE, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the edit calls are counted per case. The starts and relayouts are not reset, since they
    // must stay empty through all the cases.
    g_view.endCalls = 0;
    g_view.endsEdit = c.endsEdit;
    set_.storedFind = 0;
    if (c.lastFind) {
      set_.storedFind = NewStoredFind(doc_, FALSE);
      doc_->finds[set_.storedFind - 1].useCount = 1;
    }
    const WORD n = EditedFind();
    Click(c.button);
    // Tells the two stopping points apart: a missing last find stops Restore before the edit is
    // asked to end, a refused entry only after that.
    EXPECT_EQ(g_view.endCalls, c.endAsked ? 1 : 0);
    EXPECT_FALSE(Freed(n));
    EXPECT_EQ(state_.findNumber, n);
    EXPECT_TRUE(g_view.starts.empty());
    EXPECT_EQ(g_view.relayouts, 0);
  }
}

TEST_F(FindBar, AFindThatCannotStartShowsTheMemoryMessage) {
  g_view.startAnswer = 0;
  ResetMemoryMessageCount();
  const WORD n = EditedFind();
  Click(kFindBarClearFind);
  // The edited find is dropped before the new one is started, so it is gone even when the start
  // fails.
  EXPECT_TRUE(Freed(n));
  EXPECT_EQ(GetMemoryMessageCount(), 1);
  EXPECT_EQ(g_view.relayouts, 0);
}

TEST_F(FindBar, ShowingTheBarLaysTheViewOutAndMovesThePointerOutOfIt) {
  MSG msg;
  // Removes the WM_SIZE messages already waiting, so that the one found below comes from hiding
  // the bar.
  while (PeekMessage(&msg, parent.m_hWnd, WM_SIZE, WM_SIZE, PM_REMOVE)) {
  }
  ShowFindBar(parent.m_hWnd, FALSE);
  EXPECT_TRUE(PeekMessage(&msg, parent.m_hWnd, WM_SIZE, WM_SIZE, PM_REMOVE));
  EXPECT_EQ(LayoutFindBar(parent.m_hWnd, 0), 0);

  // Over the bar's middle: the pointer goes down to just below it; far enough below it stays put.
  RECT bar{};
  ShowWindow(bar_, SW_SHOWNA);
  // Besides answering the height taken, this places the bar, so the rectangle read below is that
  // of a bar laid out across the client area.
  EXPECT_GT(LayoutFindBar(parent.m_hWnd, 0), 0);
  ShowWindow(bar_, SW_HIDE);
  GetWindowRect(bar_, &bar);
  RECT client{};
  GetClientRect(parent.m_hWnd, &client);
  EXPECT_EQ(bar.right - bar.left, client.right);
  const int middle = (bar.top + bar.bottom) / 2;
  struct Case {
    int y;
    int expected;
  };
  // The pointer moves down by the drop but no further than the bar's bottom edge. If the bar ran
  // from 20 to 50 and the drop were 24, the middle at 35 would give min(50, 59) = 50 and the top
  // min(50, 44) = 44.
  const Case cases[] = {
      {middle, std::min<int>(bar.bottom, middle + kFindBarPointerDrop)},
      {bar.top, std::min<int>(bar.bottom, bar.top + kFindBarPointerDrop)},
      {bar.bottom + 5, bar.bottom + 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    ShowFindBar(parent.m_hWnd, FALSE);
    // GetWindowRect and SetCursorPos both use screen coordinates, so nothing needs converting.
    SetCursorPos(bar.left + 10, c.y);
    ShowFindBar(parent.m_hWnd, TRUE);
    EXPECT_TRUE(IsWindowVisible(bar_));
    EXPECT_TRUE(PeekMessage(&msg, parent.m_hWnd, WM_SIZE, WM_SIZE, PM_REMOVE));
    POINT at{};
    GetCursorPos(&at);
    EXPECT_EQ(at.y, c.expected);
    // Only the vertical position may change.
    EXPECT_EQ(at.x, bar.left + 10);
  }
  // A replacement keeps the bar shown.
  HWND again = ReplaceFindBar(parent.m_hWnd, kFindBarTemplate, FALSE);
  EXPECT_TRUE(IsWindowVisible(again));
}

}  // namespace
