// The gauge on screen: its bar, frame and percentage, after the owner's commands.
#include <gtest/gtest.h>

#include "resource/framework/gauge.h"
#include "resource/framework/tests/controls_support.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

class GaugeTest : public ctltest::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ASSERT_TRUE(RegisterGasGaugeClass(nullptr));
    gauge_ = Child(kGaugeClassName, "", 0, 10, 10, 202, 24, 113);
    ASSERT_NE(gauge_, nullptr);
  }
  void Send(WPARAM command, LPARAM value) {
    SendMessage(gauge_, WM_COMMAND, command, value);
    UserPumpUntilIdle();
  }
  LONG Position() const { return GetWindowLong(gauge_, kGaugePosition); }
  // Counts the pixels of a colour on the bar's middle row outside the centred text.
  int BarPixels(COLORREF color) const {
    int n = 0;
    for (int x = 2; x < 200; ++x)
      if ((x < 60 || x > 140) && ctltest::ClientPixel(gauge_, x, 12) == color) ++n;
    return n;
  }
  // Whether any pixel of the colour lies in the middle strip where the text goes.
  bool TextIn(COLORREF color) const {
    for (int x = 80; x < 122; ++x)
      for (int y = 3; y < 21; ++y)
        if (ctltest::ClientPixel(gauge_, x, y) == color) return true;
    return false;
  }
  HWND gauge_ = nullptr;
};

TEST_F(GaugeTest, NewGaugeIsEmptyWithRedZeroPercent) {
  EXPECT_EQ(GetWindowLong(gauge_, kGaugeRange), 100);
  EXPECT_EQ(Position(), 0);
  EXPECT_EQ(GetWindowWord(gauge_, kGaugeWidth), 202);
  EXPECT_EQ(GetWindowWord(gauge_, kGaugeHeight), 24);
  EXPECT_EQ(BarPixels(kRed), 0);
  EXPECT_GT(BarPixels(kWhite), 100);
  EXPECT_TRUE(TextIn(kRed));  // "0%" in red on white
  // The etched frame: dark grey outside, black inside, top-left; white and light grey bottom-right.
  EXPECT_EQ(ctltest::ClientPixel(gauge_, 50, 0), RGB(128, 128, 128));
  EXPECT_EQ(ctltest::ClientPixel(gauge_, 50, 1), RGB(0, 0, 0));
  EXPECT_EQ(ctltest::ClientPixel(gauge_, 50, 23), kWhite);
  EXPECT_EQ(ctltest::ClientPixel(gauge_, 50, 22), RGB(192, 192, 192));
  EXPECT_EQ(ctltest::ClientPixel(gauge_, 201, 10), kWhite);
  EXPECT_EQ(ctltest::ClientPixel(gauge_, 200, 10), RGB(192, 192, 192));
}

TEST_F(GaugeTest, HalfBarAndFullBar) {
  Send(kGaugeSetPosition, 25);
  // The bar's end is 2 + 199 * 25 / 100 rounded = 52; the fill stops one short, at x = 50. Row 2 lies
  // above the text.
  EXPECT_EQ(ctltest::ClientPixel(gauge_, 50, 2), kRed);
  EXPECT_EQ(ctltest::ClientPixel(gauge_, 51, 2), kWhite);
  Send(kGaugeSetPosition, 100);
  EXPECT_EQ(BarPixels(kWhite), 0);
  EXPECT_TRUE(TextIn(kWhite));                                           // white digits over red
  EXPECT_EQ(ctltest::ClientPixel(gauge_, 200, 12), RGB(192, 192, 192));  // the frame stays
  // Back to a quarter without erasing: no red is left beyond the bar's end.
  Send(kGaugeSetPosition, 25);
  EXPECT_EQ(ctltest::ClientPixel(gauge_, 51, 2), kWhite);
  EXPECT_EQ(ctltest::ClientPixel(gauge_, 52, 2), kWhite);
}

TEST_F(GaugeTest, RangeAndPositionLimits) {
  struct Case {
    const char* name;
    LONG range, position;  // commands in this order: range (if >= 0) after position 80
    LONG expectPosition;
  } const cases[] = {
      {"range below position pulls it down", 50, 80, 50},
      {"position above range is the range", 100, 150, 100},
      {"range above position keeps it", 200, 80, 80},
  };
  for (const Case& c : cases) {
    Send(kGaugeSetRange, 100);
    Send(kGaugeSetPosition, c.position);
    Send(kGaugeSetRange, c.range);
    EXPECT_EQ(Position(), c.expectPosition) << c.name;
  }
  Send(kGaugeSetRange, 50);
  Send(kGaugeSetPosition, 80);
  EXPECT_EQ(Position(), 50);
  EXPECT_EQ(BarPixels(kWhite), 0);  // full bar, "100%"
}

TEST_F(GaugeTest, ZeroRangeFillsForAnyPositivePosition) {
  // The commands never leave a position above a zero range, so the words are set directly.
  Send(kGaugeSetRange, 0);
  EXPECT_EQ(Position(), 0);
  SetWindowLong(gauge_, kGaugePosition, 1);
  InvalidateRect(gauge_, nullptr, FALSE);
  UserPumpUntilIdle();
  EXPECT_EQ(BarPixels(kWhite), 0);
  EXPECT_GT(BarPixels(kRed), 100);
}

TEST_F(GaugeTest, ColoursAndUnknownCommands) {
  Send(kGaugeSetBarColor, RGB(0, 0, 255));
  Send(kGaugeSetBackColor, RGB(0, 255, 0));
  Send(kGaugeSetPosition, 50);
  EXPECT_EQ(ctltest::ClientPixel(gauge_, 20, 12), RGB(0, 0, 255));
  EXPECT_EQ(ctltest::ClientPixel(gauge_, 180, 12), RGB(0, 255, 0));
  EXPECT_EQ(SendMessage(gauge_, WM_COMMAND, 104, 7), 1);
  EXPECT_EQ(Position(), 50);
  EXPECT_EQ(SendMessage(gauge_, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
}

TEST_F(GaugeTest, NegativePositionStaysInsideTheFrame) {
  Send(kGaugeSetPosition, -30);
  EXPECT_EQ(ctltest::ClientPixel(gauge_, 1, 12), RGB(0, 0, 0));
  EXPECT_EQ(ctltest::ClientPixel(gauge_, 0, 12), RGB(128, 128, 128));
  EXPECT_EQ(BarPixels(kRed), 0);
}

TEST_F(GaugeTest, NarrowGaugeShowsHundredPercentWithoutCrashing) {
  HWND narrow = Child(kGaugeClassName, "", 0, 10, 60, 3, 20, 114);
  ASSERT_NE(narrow, nullptr);
  SendMessage(narrow, WM_COMMAND, kGaugeSetPosition, 40);
  UserPumpUntilIdle();
  EXPECT_EQ(ctltest::ClientPixel(narrow, 0, 5), RGB(128, 128, 128));
}

}  // namespace
