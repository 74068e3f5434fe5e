// The 3-D group box on screen: the etched frame and the caption on light grey, whatever button style
// the template gave.
#include <gtest/gtest.h>

#include "resource/framework/groupbox3d.h"
#include "resource/framework/tests/controls_support.h"

namespace {

class GroupBoxTest : public ctltest::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ASSERT_TRUE(RegisterGroupBox3DClass(nullptr));
  }
};

TEST_F(GroupBoxTest, EtchedFrameWithCaption) {
  for (DWORD style : {static_cast<DWORD>(BS_GROUPBOX), static_cast<DWORD>(BS_AUTOCHECKBOX),
                      static_cast<DWORD>(BS_AUTORADIOBUTTON)}) {
    HWND box = Child(kGroupBox3DClassName, "Options", style, 10, 10, 200, 100);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(GetWindowLong(box, GWL_STYLE) & BS_TYPEMASK, BS_GROUPBOX) << style;
    const COLORREF dark = RGB(70, 70, 70), white = RGB(255, 255, 255);
    // Dark outline (1,7)-(198,98), white outline (2,8)-(199,99).
    EXPECT_EQ(ctltest::ClientPixel(box, 150, 7), dark);
    EXPECT_EQ(ctltest::ClientPixel(box, 150, 8), white);
    EXPECT_EQ(ctltest::ClientPixel(box, 1, 50), dark);
    EXPECT_EQ(ctltest::ClientPixel(box, 2, 50), white);
    EXPECT_EQ(ctltest::ClientPixel(box, 197, 50), dark);
    EXPECT_EQ(ctltest::ClientPixel(box, 198, 50), white);
    EXPECT_EQ(ctltest::ClientPixel(box, 100, 97), dark);
    EXPECT_EQ(ctltest::ClientPixel(box, 100, 98), white);
    // The caption's opaque light grey interrupts the frame from x = 10.
    EXPECT_EQ(ctltest::ClientPixel(box, 10, 0), RGB(192, 192, 192));
    EXPECT_NE(ctltest::ClientPixel(box, 12, 7), dark);
    // No background brush: the parent's face shows inside.
    EXPECT_EQ(ctltest::ClientPixel(box, 100, 50), GetSysColor(COLOR_BTNFACE));
    // A group box takes no part in the dialog keys.
    EXPECT_EQ(SendMessage(box, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
    DestroyWindow(box);
    UserPumpUntilIdle();
  }
}

TEST_F(GroupBoxTest, NoCaptionLeavesTheFrameWhole) {
  HWND box = Child(kGroupBox3DClassName, "", BS_GROUPBOX, 10, 10, 120, 60);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(ctltest::ClientPixel(box, 11, 7), RGB(70, 70, 70));
  EXPECT_EQ(ctltest::ClientPixel(box, 11, 8), RGB(255, 255, 255));
}

}  // namespace
