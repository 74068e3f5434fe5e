// The panel's slot commands: a slot in use posts its command to its owner; a slot out of range, a
// missing panel, a slot not in use and an owner that is gone post nothing.
#include <gtest/gtest.h>

#include <vector>

#include "resource/styles/proppanelslots.h"
#include "user.h"

namespace {

struct Slot {
  bool inUse = false;
  HWND owner = nullptr;
  WORD command = 0;
};
// Global, because SlotOwner is a plain function with no fixture to reach. SetUp fills both tables
// again, so a test may spoil entries freely.
Slot g_slots[kPropPanelSlots];
Slot g_extraSlots[kPropPanelExtraSlots];

// Uses the slot as an index without checking it, so the range has to be checked before this is
// called. For a slot not in use it returns FALSE and leaves both results unset.
BOOL SlotOwner(int slot, BOOL extra, HWND* owner, WORD* command) {
  const Slot& s = extra ? g_extraSlots[slot] : g_slots[slot];
  if (!s.inUse) return FALSE;
  *owner = s.owner;
  *command = s.command;
  return TRUE;
}

class SlotCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "VelqSlotOwner";
    RegisterClass(&wc);
    owner_ = CreateWindow("VelqSlotOwner", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                          nullptr);
    for (int i = 0; i < kPropPanelSlots; ++i)
      g_slots[i] = Slot{true, owner_, static_cast<WORD>(kPropPanelSlotFirstId + i)};
    for (int i = 0; i < kPropPanelExtraSlots; ++i)
      g_extraSlots[i] = Slot{true, owner_, static_cast<WORD>(kPropPanelExtraSlotFirstId + i)};
    // Just the function the posting needs is set; the other members stay empty.
    PropPanelSlots panel{};
    panel.slotOwner = SlotOwner;
    SetPropPanelSlots(&panel);
  }
  void TearDown() override {
    SetPropPanelSlots(nullptr);
    // Asks first, so that a window already destroyed is not destroyed twice.
    if (IsWindow(owner_)) DestroyWindow(owner_);
  }
  // The commands posted to the owner since the last look, with their lParam.
  std::vector<std::pair<WPARAM, LPARAM>> Posted() {
    std::vector<std::pair<WPARAM, LPARAM>> posted;
    MSG msg;
    // Removes what it finds, so a second look shows only commands posted since.
    while (PeekMessage(&msg, owner_, WM_COMMAND, WM_COMMAND, PM_REMOVE))
      posted.emplace_back(msg.wParam, msg.lParam);
    return posted;
  }
  HWND owner_ = nullptr;
};

TEST_F(SlotCommands, ASlotInUsePostsItsCommandToItsOwner) {
  EXPECT_EQ(PostPropPanelSlotCommand(0, 77), 1);
  EXPECT_EQ(PostPropPanelSlotCommand(9, 78), 1);
  EXPECT_EQ(PostPropPanelExtraSlotCommand(4, 79), 1);
  // The wParam is the slot's own command: slot 9 was given 2000 + 9 and extra slot 4 was given
  // 2100 + 4. The lParam is the value passed in, unchanged.
  EXPECT_EQ(Posted(), (std::vector<std::pair<WPARAM, LPARAM>>{{2000, 77}, {2009, 78}, {2104, 79}}));
}

TEST_F(SlotCommands, RefusedSlotsPostNothing) {
  g_slots[3].inUse = false;
  // Slot 4 still counts as in use, so SlotOwner returns TRUE with a null owner, unlike slot 3,
  // where it returns FALSE.
  g_slots[4].owner = nullptr;
  struct Case {
    int slot;
    bool extra;
  };
  // 10 and 5 are the first numbers past the two tables, and -1 is the last one before them.
  for (const Case& c :
       {Case{10, false}, Case{-1, false}, Case{5, true}, Case{-1, true}, Case{3, false}, Case{4, false}}) {
    EXPECT_EQ(c.extra ? PostPropPanelExtraSlotCommand(c.slot, 1) : PostPropPanelSlotCommand(c.slot, 1), 0)
        << c.slot << (c.extra ? " extra" : "");
  }
  EXPECT_TRUE(Posted().empty());
}

TEST_F(SlotCommands, AnOwnerThatIsGoneOrAMissingPanelIsSkipped) {
  HWND gone = CreateWindow("VelqSlotOwner", "", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                           nullptr);
  // The handle is not null but its window no longer exists, so a test for null alone would let it
  // through.
  g_slots[2].owner = gone;
  DestroyWindow(gone);
  EXPECT_EQ(PostPropPanelSlotCommand(2, 5), 0);
  SetPropPanelSlots(nullptr);
  EXPECT_EQ(PostPropPanelSlotCommand(0, 5), 0);
  EXPECT_EQ(PostPropPanelExtraSlotCommand(0, 5), 0);
  EXPECT_TRUE(Posted().empty());
}

}  // namespace
