// Scroll-bar controls: what a press, a held press and a thumb drag tell the parent.
#include "platform/user/tests/control_support.h"

using namespace usertest;

class ScrollBarTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    MakeFrame();
    bar_ = CreateWindow("SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 10, 100, 16, 150, frame_,
                        reinterpret_cast<HMENU>(5), nullptr, nullptr);
    SetScrollRange(bar_, SB_CTL, 0, 50, TRUE);
    SetScrollPos(bar_, SB_CTL, 10, TRUE);
    UserPumpUntilIdle();
    Log().clear();
  }
  // The scroll codes the frame received, with the positions of the thumb messages.
  std::vector<std::pair<int, int>> Codes() {
    std::vector<std::pair<int, int>> out;
    for (const Entry& e : Log()) {
      if (e.window == "frame" && e.msg == WM_VSCROLL && reinterpret_cast<HWND>(e.lParam) == bar_)
        out.push_back({LOWORD(e.wParam), static_cast<short>(HIWORD(e.wParam))});
    }
    return out;
  }
  void Press(int y, bool release = true) {
    POINT pt = {8, y};
    ClientToScreen(bar_, &pt);
    UserInjectMouse(pt.x, pt.y, kMouseMove);
    UserInjectMouse(pt.x, pt.y, kMouseLeftDown);
    if (release) UserInjectMouse(pt.x, pt.y, kMouseLeftUp);
    UserPumpUntilIdle();
  }
  HWND bar_ = nullptr;
};

TEST_F(ScrollBarTest, RangeAndPositionThroughTheBarCalls) {
  int lo = -1, hi = -1;
  EXPECT_TRUE(GetScrollRange(bar_, SB_CTL, &lo, &hi));
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 50);
  EXPECT_EQ(GetScrollPos(bar_, SB_CTL), 10);
  EXPECT_EQ(SetScrollPos(bar_, SB_CTL, 99, TRUE), 10);
  EXPECT_EQ(GetScrollPos(bar_, SB_CTL), 50);
  EXPECT_EQ(SendMessage(bar_, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
}

TEST_F(ScrollBarTest, ArrowsAndTroughSendLinesAndPages) {
  Press(3);
  Press(146);
  Press(140 - 20);  // the trough below the thumb
  using P = std::pair<int, int>;
  std::vector<P> want = {{SB_LINEUP, 0},    {SB_ENDSCROLL, 0}, {SB_LINEDOWN, 0},
                         {SB_ENDSCROLL, 0}, {SB_PAGEDOWN, 0},  {SB_ENDSCROLL, 0}};
  EXPECT_EQ(Codes(), want);
}

TEST_F(ScrollBarTest, HoldingAnArrowRepeats) {
  Press(3, false);
  ASSERT_EQ(Codes().size(), 1u);
  UserAdvanceClock(400);
  UserPumpUntilIdle();
  UserAdvanceClock(100);
  UserPumpUntilIdle();
  UserAdvanceClock(100);
  UserPumpUntilIdle();
  EXPECT_EQ(Codes().size(), 4u);
  POINT pt = {8, 3};
  ClientToScreen(bar_, &pt);
  UserInjectMouse(pt.x, pt.y, kMouseLeftUp);
  UserPumpUntilIdle();
  UserAdvanceClock(1000);
  UserPumpUntilIdle();
  ASSERT_EQ(Codes().size(), 5u);
  EXPECT_EQ(Codes().back().first, SB_ENDSCROLL);
}

TEST_F(ScrollBarTest, DraggingTheThumbTracksThenPositions) {
  SetScrollPos(bar_, SB_CTL, 0, TRUE);
  UserPumpUntilIdle();
  Log().clear();
  // The thumb sits just below the top arrow; drag it to the bottom.
  POINT from = {8, 16 + 8}, to = {8, 200};
  ClientToScreen(bar_, &from);
  ClientToScreen(bar_, &to);
  UserInjectMouse(from.x, from.y, kMouseMove);
  UserInjectMouse(from.x, from.y, kMouseLeftDown);
  UserInjectMouse(from.x, from.y + 30, kMouseMove);
  UserInjectMouse(to.x, to.y, kMouseMove);
  UserInjectMouse(to.x, to.y, kMouseLeftUp);
  UserPumpUntilIdle();
  std::vector<std::pair<int, int>> codes = Codes();
  ASSERT_GE(codes.size(), 4u);
  EXPECT_EQ(codes[0].first, SB_THUMBTRACK);
  EXPECT_GT(codes[0].second, 0);
  EXPECT_EQ(codes[codes.size() - 2], std::make_pair(SB_THUMBPOSITION, 50));
  EXPECT_EQ(codes.back().first, SB_ENDSCROLL);
  // The control leaves its position to the parent.
  EXPECT_EQ(GetScrollPos(bar_, SB_CTL), 0);
}
