// A frame with the test resources' menu bar, and key and command helpers for the menu tests.
#pragma once

#include <vector>

#include "platform/user/tests/user_test_support.h"

namespace menutest {

class MenuFrameTest : public usertest::UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    frame_ = Make("frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 40, 400, 300);
    ASSERT_NE(frame_, nullptr);
    bar_ = LoadMenu(nullptr, "TESTMENU");
    ASSERT_NE(bar_, nullptr);
    ASSERT_TRUE(SetMenu(frame_, bar_));
    UserPumpUntilIdle();
    usertest::Log().clear();
  }

  // Keys pressed in order and released in reverse.
  static void Chord(std::vector<UINT> keys) {
    for (UINT k : keys) UserInjectKey(k, true);
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) UserInjectKey(*it, false);
  }
  static void Key(UINT vk) { Chord({vk}); }

  // The wParams of the frame's messages of one kind.
  static std::vector<WPARAM> Commands(UINT msg = WM_COMMAND) {
    std::vector<WPARAM> out;
    for (auto& e : usertest::Log()) {
      if (e.window == "frame" && e.msg == msg) out.push_back(e.wParam);
    }
    return out;
  }

  HMENU bar_ = nullptr;
};

}  // namespace menutest
