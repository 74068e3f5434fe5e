// The "Field Style" dialog's data-entry group switched off and on: every control of the group, none
// besides, and a dialog lacking some of them.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "resource/styles/dataentrygroup.h"
#include "user.h"

namespace {

class DataEntryGroup : public ::testing::Test {
 protected:
  void SetUp() override {
    dialog_ = CreateWindow("STATIC", "Field Style", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                           nullptr, nullptr);
    ASSERT_NE(dialog_, nullptr);
  }
  void TearDown() override { DestroyWindow(dialog_); }
  HWND Add(int id) {
    return CreateWindow("BUTTON", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, dialog_,
                        reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)), nullptr, nullptr);
  }
  HWND dialog_ = nullptr;
};

TEST_F(DataEntryGroup, EveryControlOfTheGroupAndNoOtherFollowsTheFlag) {
  std::vector<HWND> group;
  for (int id : kDataEntryGroupControls)
    if (id != 126) group.push_back(Add(id));  // a dialog without one of them
  // The table and field lists and the borders around the group stay as they are.
  const std::vector<HWND> others = {Add(102), Add(110), Add(124), Add(132)};
  EnableDataEntryGroup(dialog_, FALSE);
  for (HWND control : group) EXPECT_FALSE(IsWindowEnabled(control)) << GetDlgCtrlID(control);
  for (HWND control : others) EXPECT_TRUE(IsWindowEnabled(control)) << GetDlgCtrlID(control);
  EnableDataEntryGroup(dialog_, TRUE);
  for (HWND control : group) EXPECT_TRUE(IsWindowEnabled(control)) << GetDlgCtrlID(control);
  EnableWindow(others[1], FALSE);
  EnableDataEntryGroup(dialog_, TRUE);
  EXPECT_FALSE(IsWindowEnabled(others[1])) << "nothing outside the group is enabled";
}

}  // namespace
