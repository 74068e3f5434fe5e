// The drag label on the screen: its size from the text (or "Package"), its frame, face and shadow,
// the corners the shadow leaves open showing the screen, and the screen as it was once it goes.
#include <gtest/gtest.h>

#include <cstring>

#include "gdi.h"
#include "user.h"
#include "winmgr/views/draglabel.h"
#include "winmgr/views/tests/designwindow_testing.h"

namespace {

class DragLabel : public designtest::DesignWindow {
 protected:
  static COLORREF ScreenAt(int x, int y) {
    HDC screen = GetDC(nullptr);
    const COLORREF c = GetPixel(screen, x, y);
    ReleaseDC(nullptr, screen);
    return c;
  }
  static SIZE TextSize(const char* text) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SIZE s{};
    GetTextExtentPoint(dc, text, static_cast<int>(std::strlen(text)), &s);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return s;
  }
};

TEST_F(DragLabel, AnEmptyTextShowsPackageFramedWithItsShadowAndLeavesTheScreenAsItWas) {
  ASSERT_TRUE(OpenDesign(false));
  UserPumpUntilIdle();
  const POINT at{60, 80};
  const int shadow = 4;
  const int border = 3;
  const COLORREF before[] = {ScreenAt(at.x + 1, at.y + 1), ScreenAt(at.x + 2, at.y + 2)};
  DragImage image{};
  ASSERT_EQ(CreateDragLabel(at, "", shadow, border, &image), &image);
  const SIZE text = TextSize("Package");
  EXPECT_EQ(image.width, text.cx + 2 * border + shadow);
  EXPECT_EQ(image.height, text.cy + shadow);
  const int w = image.width;
  const int h = image.height;
  // The label's own picture: the black frame, the grey face, the dark shadow past the frame.
  EXPECT_EQ(GetPixel(image.image, 0, 0), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(image.image, 2, h / 2), RGB(192, 192, 192));
  EXPECT_EQ(GetPixel(image.image, w - 1, h - 1), RGB(128, 128, 128));
  // On the screen: the frame at the position, the screen itself in the open top-right corner.
  EXPECT_EQ(ScreenAt(at.x, at.y), RGB(0, 0, 0));
  EXPECT_EQ(ScreenAt(at.x + w - 1, at.y + h - 1), RGB(128, 128, 128));
  DestroyDragLabel(&image);
  EXPECT_EQ(image.image, nullptr);
  EXPECT_EQ(ScreenAt(at.x + 1, at.y + 1), before[0]);
  EXPECT_EQ(ScreenAt(at.x + 2, at.y + 2), before[1]);
  const auto folder = picturetest::PictureOutputDir("velq-design");
  ASSERT_TRUE(CreateDragLabel(POINT{40, 40}, "CUSTOMER.NAME", shadow, border, &image));
  EXPECT_GT(image.width, w);
  EXPECT_TRUE(UserSaveScreenPNG((folder / "drag-label.png").string().c_str()));
  DestroyDragLabel(&image);
}

TEST_F(DragLabel, NestedHidesRestoreTheScreenOnceAndTheLastShowDrawsTheLabelAgain) {
  ASSERT_TRUE(OpenDesign(false));
  UserPumpUntilIdle();
  const POINT at{60, 80};
  const COLORREF before = ScreenAt(at.x, at.y);
  ASSERT_NE(before, RGB(0, 0, 0)) << "the frame must stand out from the screen under it";
  DragImage image{};
  ASSERT_EQ(CreateDragLabel(at, "NAME", 4, 3, &image), &image);
  const DWORD point = MAKELONG(static_cast<WORD>(at.x), static_cast<WORD>(at.y));
  EXPECT_EQ(ScreenAt(at.x, at.y), RGB(0, 0, 0));
  PaintDragFeedback(0, &image);
  EXPECT_EQ(ScreenAt(at.x, at.y), before);
  // Something drawn while hidden stays: a second hide restores nothing over it.
  HDC screen = GetDC(nullptr);
  SetPixel(screen, at.x, at.y, RGB(255, 0, 0));
  ReleaseDC(nullptr, screen);
  PaintDragFeedback(0, &image);
  EXPECT_EQ(ScreenAt(at.x, at.y), RGB(255, 0, 0));
  ShowDragImage(point, &image);
  EXPECT_EQ(image.hideCount, 1);
  EXPECT_EQ(ScreenAt(at.x, at.y), RGB(255, 0, 0)) << "still hidden after one show";
  ShowDragImage(point, &image);
  EXPECT_EQ(image.hideCount, 0);
  EXPECT_EQ(ScreenAt(at.x, at.y), RGB(0, 0, 0));
  DestroyDragLabel(&image);
  EXPECT_EQ(ScreenAt(at.x, at.y), RGB(255, 0, 0)) << "the screen as it was when last shown";
}

}  // namespace
