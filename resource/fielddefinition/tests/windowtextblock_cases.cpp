// A window's text read into a block of its own: the text whole, nothing for an empty one, and the
// low-memory message with nothing when the block cannot be had.
#include <gtest/gtest.h>

#include <string>

#include "heap.h"
#include "resource/fielddefinition/windowtextblock.h"
#include "resource/framework/tests/lists_fixture.h"
#include "utils/memory.h"
#include "utils/message.h"

namespace {

class WindowTextBlock : public liststest::ListsTest {
 protected:
  void SetUp() override {
    ListsTest::SetUp();
    ShowMemoryMessage(kMemoryMessagePrepare);
    ResetShownMessages();
    ResetMemoryMessageCount();
    edit_ = ::CreateWindow("EDIT", "", WS_CHILD | ES_AUTOHSCROLL, 4, 4, 200, 20, parent.m_hWnd, nullptr,
                           nullptr, nullptr);
    ASSERT_NE(edit_, nullptr);
  }
  void TearDown() override {
    MemDebugFailAfter(-1);
    ResetShownMessages();
    ListsTest::TearDown();
  }
  HWND edit_ = nullptr;
};

TEST_F(WindowTextBlock, TheTextComesWholeAndAnEmptyOneGivesNothing) {
  const std::string longText(3000, 'q');
  for (const std::string& text : {std::string("Sum(Amount) / 2"), std::string("x"), longText}) {
    ::SetWindowText(edit_, text.c_str());
    LPSTR block = GetWindowTextBlock(edit_);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::string(block), text);
    FreeMemory(block);
  }
  ::SetWindowText(edit_, "");
  EXPECT_EQ(GetWindowTextBlock(edit_), nullptr);
  EXPECT_EQ(GetMemoryMessageCount(), 0);
}

TEST_F(WindowTextBlock, NoMemoryShowsTheMessageAndGivesNothing) {
  ::SetWindowText(edit_, "Today()");
  MemDebugFailAfter(0);
  EXPECT_EQ(GetWindowTextBlock(edit_), nullptr);
  MemDebugFailAfter(-1);
  EXPECT_EQ(GetMemoryMessageCount(), 1);
}

}  // namespace
