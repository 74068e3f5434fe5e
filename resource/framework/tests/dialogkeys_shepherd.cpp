// The tab shepherds leading Tab into and out of a page embedded in an ordinary dialog, and the Tab of
// the grid's in-place editor.
#include <gtest/gtest.h>

#include <vector>

#include "heap.h"
#include "resource/framework/dialogkeys.h"
#include "resource/framework/tests/controls_support.h"
#include "utils/memory.h"

namespace {

using ctltest::Key;
using ctltest::KeyWith;

// Leads the focus through an outer dialog whose two shepherd buttons stand before and after an
// embedded page, and checks an edit that turns Tab into a move of its parent grid. The fixture
// creates the dialog, then the page, puts the page between the shepherds and installs them last.
// When a shepherd notifies the dialog with WM_COMMAND, OuterProc counts it in g_notifications and
// answers with g_page. The editor test uses a second window procedure, GridProc, which logs what
// the editor asks of the grid.
enum : WORD { kBefore = 10, kTabIn = 11, kTabOut = 12, kAfter = 13, kP1 = 21, kP2 = 22, kP3 = 23 };

HWND g_page = nullptr;
int g_notifications = 0;

// The dialog answers a shepherd's notification with its embedded page.
INT_PTR CALLBACK OuterProc(HWND, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Only the control id is compared, not the notification code in the high word. lParam holds the
  // handle of the shepherd that sent the command, which is the window the answer must go to.
  if (msg == WM_COMMAND && (LOWORD(wParam) == kTabIn || LOWORD(wParam) == kTabOut)) {
    ++g_notifications;
    AnswerTabShepherd(reinterpret_cast<HWND>(lParam), g_page);
    return TRUE;
  }
  return msg == WM_INITDIALOG;
}

INT_PTR CALLBACK PageProc(HWND, UINT msg, WPARAM, LPARAM) {
  // TRUE for WM_INITDIALOG lets the dialog manager set the initial focus; for other messages FALSE
  // asks for default handling.
  return msg == WM_INITDIALOG;
}

class ShepherdTest : public ctltest::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    velqtest::TemplateBuilder outer(WS_POPUP | WS_VISIBLE | WS_CAPTION, 240, 140, "");
    outer.Add(BS_PUSHBUTTON | WS_TABSTOP, 4, 4, 40, 12, kBefore, ctltest::kButton, "Before")
        .Add(BS_PUSHBUTTON | WS_TABSTOP, 0, 0, 1, 1, kTabIn, ctltest::kButton, "");
    // The page goes between the shepherds: it is created after the template's controls and then
    // moved in front of "Tab Out".
    outer.Add(BS_PUSHBUTTON | WS_TABSTOP, 0, 0, 1, 1, kTabOut, ctltest::kButton, "")
        .Add(BS_PUSHBUTTON | WS_TABSTOP, 4, 120, 40, 12, kAfter, ctltest::kButton, "After");
    dialog_ = ctltest::CreateTestDialog(outer, parent_, OuterProc);
    ASSERT_NE(dialog_, nullptr);
    velqtest::TemplateBuilder page(WS_CHILD | WS_VISIBLE | DS_CONTROL, 200, 80, "");
    page.Add(BS_PUSHBUTTON | WS_TABSTOP, 4, 4, 40, 12, kP1, ctltest::kButton, "One")
        .Add(SS_LEFT, 4, 20, 40, 12, 30, ctltest::kStatic, "label")
        .Add(BS_PUSHBUTTON | WS_TABSTOP, 4, 36, 40, 12, kP2, ctltest::kButton, "Two")
        .Add(BS_PUSHBUTTON | WS_TABSTOP, 4, 52, 40, 12, kP3, ctltest::kButton, "Three");
    g_page = ctltest::CreateTestDialog(page, dialog_, PageProc);
    ASSERT_NE(g_page, nullptr);
    // The window passed as insert-after is "Tab In", so the page comes directly behind it in the
    // z-order, which is the order Tab follows. The sequence becomes Before, Tab In, page, Tab Out,
    // After.
    SetWindowPos(g_page, Item(kTabIn), 0, 24, 0, 0, SWP_NOSIZE);
    ASSERT_EQ(GetWindow(Item(kTabIn), GW_HWNDNEXT), g_page);
    InstallTabShepherd(Item(kTabIn), Item(kTabOut));
    Pump();
    // Creating the dialogs may already have moved the focus over a shepherd, so counting starts
    // here.
    g_notifications = 0;
  }
  void TearDown() override {
    if (dialog_) DestroyWindow(dialog_);
    // The page is a child of dialog_ and was destroyed with it; only the stale handle is cleared.
    g_page = nullptr;
    WindowTest::TearDown();
  }
  void Pump() {
    MSG msg;
    for (int guard = 0; guard < 10000 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++guard) {
      // IsDialogMessage has already processed a message when it returns TRUE, so translating and
      // dispatching it again would handle the key twice.
      if (!IsDialogMessage(dialog_, &msg)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
    }
    UserPumpUntilIdle();
  }
  HWND Item(int id) const { return GetDlgItem(dialog_, id); }
  HWND PageItem(int id) const { return GetDlgItem(g_page, id); }
  HWND dialog_ = nullptr;
};

TEST_F(ShepherdTest, TabRunsThroughThePage) {
  SetFocus(Item(kBefore));
  Pump();
  // The shepherds never appear as stops: from Before the focus lands on "One", from "Three" on
  // After, and After wraps round to Before. The static label in the page is passed over.
  const std::vector<HWND> forward = {PageItem(kP1), PageItem(kP2), PageItem(kP3), Item(kAfter),
                                     Item(kBefore)};
  for (HWND expect : forward) {
    Key(VK_TAB);
    Pump();
    EXPECT_EQ(GetFocus(), expect) << GetDlgCtrlID(expect);
  }
  EXPECT_GE(g_notifications, 4);
}

TEST_F(ShepherdTest, ShiftTabRunsBack) {
  SetFocus(Item(kAfter));
  Pump();
  const std::vector<HWND> backward = {PageItem(kP3), PageItem(kP2), PageItem(kP1), Item(kBefore)};
  for (HWND expect : backward) {
    KeyWith(VK_SHIFT, VK_TAB);
    Pump();
    EXPECT_EQ(GetFocus(), expect) << GetDlgCtrlID(expect);
  }
}

TEST_F(ShepherdTest, AnswersThatAreNotThePageAreIgnored) {
  SetFocus(Item(kAfter));
  Pump();
  HWND in = Item(kTabIn);
  // Three answers must return 0 and leave the focus on After: the right page with a nonzero
  // wParam, a null window, and the right page while it is hidden.
  EXPECT_EQ(SendMessage(in, WM_COMMAND, 5, reinterpret_cast<LPARAM>(g_page)), 0);
  EXPECT_EQ(SendMessage(in, WM_COMMAND, 0, 0), 0);
  ShowWindow(g_page, SW_HIDE);
  EXPECT_EQ(SendMessage(in, WM_COMMAND, 0, reinterpret_cast<LPARAM>(g_page)), 0);
  EXPECT_EQ(GetFocus(), Item(kAfter));
}

TEST_F(ShepherdTest, DestroyingBothFreesTheRecord) {
  HWND in = Item(kTabIn), out = Item(kTabOut);
  // Both shepherds refer to one record through their window properties, so destroying the first
  // must leave the second's property in place.
  EXPECT_NE(GetProp(in, kTabShepherdLowProp), nullptr);
  DestroyWindow(in);
  EXPECT_NE(GetProp(out, kTabShepherdLowProp), nullptr);
  DestroyWindow(out);  // the record goes with the second; the sanitizer sees any leak or reuse
  EXPECT_FALSE(IsWindow(out));
}

TEST_F(ShepherdTest, NoMemoryForTheRecordLeavesThePairAlone) {
  HWND a = Child("BUTTON", "a", BS_PUSHBUTTON, 0, 0, 10, 10, 60);
  HWND b = Child("BUTTON", "b", BS_PUSHBUTTON, 0, 20, 10, 10, 61);
  const LONG_PTR before = GetWindowLongPtr(a, GWLP_WNDPROC);
  {
    MemDebugFailureGuard guard;
    // With 0 the very next allocation fails. The inner scope limits the forced failure to the
    // install call, so the checks below run normally.
    MemDebugFailAfter(0);
    InstallTabShepherd(a, b);
  }
  // A failed install must leave nothing half done: the first button keeps its window procedure and
  // the second gets no property.
  EXPECT_EQ(GetWindowLongPtr(a, GWLP_WNDPROC), before);
  EXPECT_EQ(GetProp(b, kTabShepherdLowProp), nullptr);
}

TEST_F(ShepherdTest, BadPairsAreRefused) {
  HWND lone = Item(kBefore);
  InstallTabShepherd(lone, lone);
  InstallTabShepherd(lone, nullptr);
  // After the same window twice and a null partner, this pair names a handle that belongs to no
  // window.
  InstallTabShepherd(lone, reinterpret_cast<HWND>(static_cast<std::intptr_t>(0x7FFF0)));
  EXPECT_EQ(GetProp(lone, kTabShepherdLowProp), nullptr);
}

// ---- The in-place editor ----

std::vector<std::pair<WPARAM, LPARAM>> g_gridCalls;
LRESULT g_position = 7;

// Stands in for the grid. A position message with wParam -1 asks for the current position, and any
// other wParam sets it. Start-edit messages go into the same log with 1000 added to wParam, so
// that they can't be mistaken for position calls.
LRESULT CALLBACK GridProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == kGridCellPositionMessage) {
    g_gridCalls.push_back({wParam, lParam});
    if (wParam == static_cast<WPARAM>(-1)) return g_position;
    g_position = static_cast<LRESULT>(wParam);
    return 0;
  }
  if (msg == kGridStartEditMessage) {
    g_gridCalls.push_back({wParam + 1000, lParam});
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

TEST_F(ShepherdTest, InPlaceEditorTurnsTabIntoAMove) {
  WNDCLASS wc{};
  wc.lpfnWndProc = GridProc;
  wc.lpszClassName = "TestGrid";
  RegisterClass(&wc);
  HWND grid = Child("TestGrid", "", 0, 0, 0, 200, 100, 50);
  HWND editor =
      CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 80, 20, grid, nullptr, nullptr, nullptr);
  SubclassInPlaceEditor(editor);
  EXPECT_EQ(SendMessage(editor, WM_GETDLGCODE, 0, 0), 0x87);
  SetFocus(editor);
  g_gridCalls.clear();
  g_position = 7;
  UserInjectChar('\t');
  UserPumpUntilIdle();
  // The editor asks for the position and gets 7, requests 7 + 1 = 8, then starts editing with
  // wParam 1, logged as 1001.
  const std::vector<std::pair<WPARAM, LPARAM>> forward = {{static_cast<WPARAM>(-1), 1}, {8, 1}, {1001, 0}};
  EXPECT_EQ(g_gridCalls, forward);
  g_gridCalls.clear();
  UserInjectKey(VK_SHIFT, true);
  UserInjectChar('\t');
  UserInjectKey(VK_SHIFT, false);
  UserPumpUntilIdle();
  ASSERT_EQ(g_gridCalls.size(), 3u);
  // The forward move left g_position at 8, so Shift+Tab requests 8 - 1 = 7.
  EXPECT_EQ(g_gridCalls[1].first, 7u);
  // Other characters still reach the edit.
  UserInjectChar('q');
  UserPumpUntilIdle();
  char text[8];
  GetWindowText(editor, text, sizeof text);
  EXPECT_STREQ(text, "q");
  DestroyWindow(grid);
}

}  // namespace
