// Closing a view window: the question for a changed document, an embedded one closed at once, the
// document's "Close" macro (asked again when it leaves the document changed), the wait while the
// view's painting is suspended, and what the last window leaves behind: the product title and the
// start-up dialog, unless the frame itself is closing.
#include "datamgr/documents/docsave_ids.h"
#include "resource/macros/macrorun.h"
#include "utils/propatoms.h"
#include "utils/resource_ids.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/views/tests/viewwindow_testing.h"
#include "winmgr/views/viewclose.h"
#include "winmgr/views/viewwndproc.h"

namespace {

using namespace viewtest;

// Takes the start-up dialog's command out of the frame's queue: TRUE when it was there.
bool TakeStartupCommand() {
  MSG msg;
  bool found = false;
  while (PeekMessage(&msg, MainFrameWindow, WM_COMMAND, WM_COMMAND, PM_REMOVE))
    found = found || LOWORD(msg.wParam) == IDM_STARTUP_DIALOG;
  return found;
}

// The "Close" macro the tests install: each run changes the document again.
int g_runs = 0;
int ChangeTheDocument(DocumentData* document, Macro30*, BYTE*) {
  ++g_runs;
  document->modified = 1;
  return 1;
}

class ViewClosing : public SampleWindow {
 protected:
  void Close() { SendMessage(child_, WM_CLOSE, 0, 0); }
};

TEST_F(ViewClosing, TheLastWindowLeavesTheProductTitleAndAsksForTheStartupDialog) {
  Close();
  EXPECT_FALSE(IsWindow(child_));
  EXPECT_TRUE(GetShownMessageIds().empty());
  EXPECT_EQ(ActiveViewWindow, nullptr);
  EXPECT_EQ(ViewStateList->count, 0);
  EXPECT_EQ(TextOf(MainFrameWindow), "Orvex Velquist");
  EXPECT_TRUE(TakeStartupCommand());
}

TEST_F(ViewClosing, AWindowLeftOpenOrTheFrameClosingPostsNoStartupDialog) {
  HWND second = OpenSecondDocument();
  ASSERT_NE(second, nullptr);
  TakeStartupCommand();
  Close();
  EXPECT_FALSE(IsWindow(child_));
  EXPECT_FALSE(TakeStartupCommand());
  EXPECT_EQ(ViewStateList->count, 1);

  SetProp(MainFrameWindow, PropertyAtomName(kClosingAtom), reinterpret_cast<HANDLE>(1));
  // The table's new document is changed (its default views are not saved): nothing asks here.
  GetViewWindowDocument(second)->modified = 0;
  SendMessage(second, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(second));
  EXPECT_FALSE(TakeStartupCommand());
  RemoveProp(MainFrameWindow, PropertyAtomName(kClosingAtom));
}

TEST_F(ViewClosing, AChangedDocumentIsAskedAboutUnlessItIsEmbedded) {
  struct Case {
    WORD flags;
    int answer;
    std::vector<UINT> asked;
    bool closes;
  } cases[] = {
      {0, kAnswerCancel, {IDS_ASK_SAVE_DOCUMENT}, false},
      {kDocEmbedded, kAnswerCancel, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    ASSERT_TRUE(IsWindow(child_));
    Document()->modified = 1;
    Document()->flags |= c.flags;
    ResetShownMessages();
    ShowMessageAnswer(c.answer);
    Close();
    EXPECT_EQ(GetShownMessageIds(), c.asked);
    EXPECT_EQ(!IsWindow(child_), c.closes);
    if (IsWindow(child_)) Document()->flags &= static_cast<WORD>(~c.flags);
  }
  // A queued answer nobody asked for is dropped.
  ResetShownMessages();
}

TEST_F(ViewClosing, ACloseMacroThatChangesTheDocumentIsAskedAboutAgain) {
  Macro30* macro = NewMacro30();
  ASSERT_NE(macro, nullptr);
  SetMacroName(macro, "Close");
  ASSERT_GE(Document()->macros->Add(macro), 0);
  const MacroRunEngine previous = SetMacroRunEngine(&ChangeTheDocument);
  g_runs = 0;
  State()->modeWord = kViewModeDesign;

  // No to the first question; the macro changes the document; Cancel keeps the window.
  Document()->modified = 1;
  ShowMessageAnswer(kAnswerNo);
  ShowMessageAnswer(kAnswerCancel);
  Close();
  EXPECT_EQ(g_runs, 1);
  EXPECT_EQ(GetShownMessageIds(), (std::vector<UINT>{IDS_ASK_SAVE_DOCUMENT, IDS_ASK_SAVE_DOCUMENT}));
  ASSERT_TRUE(IsWindow(child_));
  // The macro ran in browse, and the window is no longer closing.
  EXPECT_EQ(State()->modeWord & (kViewModeDesign | kViewModeBrowse), kViewModeBrowse);
  EXPECT_EQ(State()->closing, 0);

  ResetShownMessages();
  ShowMessageAnswer(kAnswerNo);
  ShowMessageAnswer(kAnswerNo);
  Close();
  EXPECT_EQ(g_runs, 2);
  EXPECT_FALSE(IsWindow(child_));
  SetMacroRunEngine(previous);
}

TEST_F(ViewClosing, WhilePaintingIsSuspendedTheCloseWaitsAndLeavesInputQueued) {
  HWND pane = GetViewPane(child_);
  SetViewRedraw(child_, FALSE);
  ASSERT_TRUE(State()->displayFlags & kViewPaintingSuspended);
  State()->pendingUpdate = CreateRectRgn(0, 0, 40, 30);
  // A key and a click come first; the resume follows them in the queue.
  PostMessage(pane, WM_KEYDOWN, 'A', 0);
  PostMessage(pane, WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5));
  PostMessage(child_, kViewRedrawMessage, 1, 0);
  ValidateRect(pane, nullptr);
  Document()->modified = 1;
  ShowMessageAnswer(kAnswerCancel);
  Close();
  EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{IDS_ASK_SAVE_DOCUMENT});
  ASSERT_TRUE(IsWindow(child_));
  EXPECT_FALSE(State()->displayFlags & kViewPaintingSuspended);
  // What was missed while suspended is painted now.
  EXPECT_EQ(State()->pendingUpdate, nullptr);
  RECT missed{};
  EXPECT_TRUE(GetUpdateRect(pane, &missed, FALSE));
  MSG msg;
  EXPECT_TRUE(PeekMessage(&msg, pane, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
  EXPECT_TRUE(PeekMessage(&msg, pane, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE));
}

}  // namespace
