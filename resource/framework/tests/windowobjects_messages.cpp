// The window-object framework's window procedure: a subclassed window's messages reach its object as
// a message record, and a window without an object gets 0 for every message.
#include <gtest/gtest.h>

#include <vector>

#include "resource/framework/windowobjects.h"
#include "user.h"
#include "user/testing.h"

namespace {

class Recorder : public RWindowObject {
 public:
  LRESULT WindowMessage(WindowMessageRecord* record) override {
    seen.push_back(*record);
    return record->message == WM_USER + 7 ? 0x12345678 : 0;
  }
  std::vector<WindowMessageRecord> seen;
};

TEST(WindowObjects, ASubclassedWindowsMessagesReachItsObject) {
  HWND window = CreateWindow("STATIC", "", WS_POPUP, 0, 0, 40, 20, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  Recorder object;
  ASSERT_TRUE(SubclassWindowObject(window, &object));
  EXPECT_EQ(FindWindowObject(window), &object);
  EXPECT_EQ(SendMessage(window, WM_USER + 7, 3, 4), 0x12345678);
  ASSERT_FALSE(object.seen.empty());
  const WindowMessageRecord& last = object.seen.back();
  EXPECT_EQ(last.window, window);
  EXPECT_EQ(last.message, static_cast<UINT>(WM_USER + 7));
  EXPECT_EQ(last.wParam, 3U);
  EXPECT_EQ(last.lParam, 4);
  UnsubclassWindowObject(window);
  EXPECT_EQ(FindWindowObject(window), nullptr);
  DestroyWindow(window);
}

TEST(WindowObjects, AWindowWithoutAnObjectGetsZeroForEveryMessage) {
  HWND window = CreateWindow("STATIC", "text", WS_POPUP, 0, 0, 40, 20, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  for (UINT message :
       {static_cast<UINT>(WM_GETTEXTLENGTH), static_cast<UINT>(WM_NCHITTEST), static_cast<UINT>(WM_USER + 7)})
    EXPECT_EQ(FrameworkWindowProc(window, message, 0, 0), 0);
  DestroyWindow(window);
}

}  // namespace
