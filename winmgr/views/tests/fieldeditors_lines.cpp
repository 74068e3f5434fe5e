// The first line a multi-line field editor shows is the edit control's own, however it was scrolled.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "winmgr/program/programglobals.h"
#include "winmgr/views/fieldeditors.h"
#include "winmgr/views/tests/reportwindow_testing.h"

namespace {

using reporttest::ReportWindow;

// Opens a small document before each test, so that a report window with a pane exists to be the
// parent of the editor the test creates itself.
class EditorLines : public ReportWindow {
 protected:
  void SetUp() override {
    ReportWindow::SetUp();
    ASSERT_TRUE(OpenPeople(3));
  }
};

TEST_F(EditorLines, TheFirstVisibleLineIsTheEditControlsWhereverItWasScrolled) {
  SetCurrentView(child_);
  // At 48 pixels high the editor shows a few of the thirty lines, which leaves it room to scroll.
  HWND editor = CreateWindow("FSFld", "", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL, 10, 10, 200,
                             48, GetViewPane(child_), nullptr, ProgramInstance, nullptr);
  ASSERT_NE(editor, nullptr);
  std::string text;
  for (int i = 0; i < 30; ++i) text += "line " + std::to_string(i) + "\r\n";
  SetWindowText(editor, text.c_str());
  EXPECT_EQ(FirstVisibleLine(editor), 0);
  struct Scroll {
    int lines;
    int first;
  };
  // The scrolls add up: 0 + 4 is 4, 4 + 12 is 16, 16 - 5 is 11, and 100 lines back from there
  // stops at 0.
  const std::vector<Scroll> scrolls = {{4, 4}, {12, 16}, {-5, 11}, {-100, 0}};
  for (const Scroll& s : scrolls) {
    SCOPED_TRACE(s.lines);
    SendMessage(editor, EM_LINESCROLL, 0, s.lines);
    EXPECT_EQ(FirstVisibleLine(editor), s.first);
    EXPECT_EQ(FirstVisibleLine(editor), SendMessage(editor, EM_GETFIRSTVISIBLELINE, 0, 0));
  }
  // The caret taken to the end brings the last lines into view.
  const auto end = static_cast<LPARAM>(text.size());
  SendMessage(editor, EM_SETSEL, static_cast<WPARAM>(end), end);
  // Setting the selection moves the caret without scrolling, so the scroll is asked for
  // separately.
  SendMessage(editor, EM_SCROLLCARET, 0, 0);
  EXPECT_GT(FirstVisibleLine(editor), 20);
  EXPECT_EQ(FirstVisibleLine(editor), SendMessage(editor, EM_GETFIRSTVISIBLELINE, 0, 0));
  DestroyWindow(editor);
  // No window answers 0 like an unscrolled one.
  EXPECT_EQ(FirstVisibleLine(nullptr), 0);
}

}  // namespace
