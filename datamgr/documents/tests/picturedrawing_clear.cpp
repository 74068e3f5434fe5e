// Clearing the picture drawing window: a drawing never drawn on is left as it is; one drawn on gets a
// new, empty recording (played back into a bitmap it leaves every pixel as the background) and the
// view's drawing window is repainted over the picture.
#include "datamgr/documents/picturedrawing.h"

#include <gtest/gtest.h>

#include "gdi.h"
#include "user.h"
#include "user/testing.h"

namespace {

constexpr int kWidth = 40;
constexpr int kHeight = 30;
HWND g_drawing = nullptr;

class PictureDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.cbWndExtra = kPictureWindowExtra;
    wc.lpszClassName = "VelqTestPicture";
    RegisterClass(&wc);
    wc.cbWndExtra = 0;
    wc.lpszClassName = "VelqTestViewDrawing";
    RegisterClass(&wc);
    g_drawing = CreateWindow("VelqTestViewDrawing", "view", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200,
                             nullptr, nullptr, nullptr, nullptr);
    picture_ = CreateWindow("VelqTestPicture", "", WS_CHILD | WS_VISIBLE, 20, 10, kWidth, kHeight, g_drawing,
                            nullptr, nullptr, nullptr);
    ASSERT_NE(picture_, nullptr);
    SetCurrentViewDrawingWindow([] { return g_drawing; });
    SetWindowLongPtr(picture_, kPictureMetafileSlot,
                     reinterpret_cast<LONG_PTR>(StartPictureRecording(picture_)));
    UserPumpUntilIdle();
    ValidateRect(g_drawing, nullptr);
  }
  void TearDown() override {
    if (auto dc = reinterpret_cast<HDC>(GetWindowLongPtr(picture_, kPictureMetafileSlot)))
      DeleteMetaFile(CloseMetaFile(dc));
    SetCurrentViewDrawingWindow(nullptr);
    DestroyWindow(g_drawing);
    UserPumpUntilIdle();
  }

  HDC Recording() const { return reinterpret_cast<HDC>(GetWindowLongPtr(picture_, kPictureMetafileSlot)); }

  // The pixels of the recording played over a white bitmap that are not white.
  static int MarkedPixels(HMETAFILE recording) {
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, kWidth, kHeight);
    HGDIOBJ old = SelectObject(memory, bitmap);
    PatBlt(memory, 0, 0, kWidth, kHeight, WHITENESS);
    PlayMetaFile(memory, recording);
    int marked = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if ((GetPixel(memory, x, y) & 0xFFFFFF) != RGB(255, 255, 255)) ++marked;
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return marked;
  }

  static void Stroke(HDC dc) {
    MoveToEx(dc, 2, 2, nullptr);
    LineTo(dc, 30, 20);
  }

  HWND picture_ = nullptr;
};

TEST_F(PictureDrawing, ADrawingNeverDrawnOnIsLeftAsItIs) {
  HDC before = Recording();
  ClearPictureDrawingCommand(picture_);
  EXPECT_EQ(Recording(), before);
  RECT update{};
  EXPECT_FALSE(GetUpdateRect(g_drawing, &update, FALSE));
}

TEST_F(PictureDrawing, ClearingAfterStrokesLeavesAnEmptyRecording) {
  // The way of looking sees a stroke.
  HDC probe = StartPictureRecording(picture_);
  Stroke(probe);
  HMETAFILE stroked = CloseMetaFile(probe);
  ASSERT_GT(MarkedPixels(stroked), 0);
  DeleteMetaFile(stroked);

  HDC before = Recording();
  Stroke(before);
  SetWindowLongPtr(picture_, kPictureStateSlot, kPictureDrawnOn | kPictureCapturing);
  ClearPictureDrawingCommand(picture_);
  EXPECT_EQ(GetWindowLongPtr(picture_, kPictureStateSlot), kPictureCapturing);
  HDC after = Recording();
  ASSERT_NE(after, nullptr);
  SetWindowLongPtr(picture_, kPictureMetafileSlot, 0);
  HMETAFILE cleared = CloseMetaFile(after);
  ASSERT_NE(cleared, nullptr);
  EXPECT_EQ(MarkedPixels(cleared), 0);
  DeleteMetaFile(cleared);
  // The view's drawing window repaints where the picture lies, without erasing.
  RECT update{};
  ASSERT_TRUE(GetUpdateRect(g_drawing, &update, FALSE));
  EXPECT_EQ(update.left, 20);
  EXPECT_EQ(update.top, 10);
  EXPECT_EQ(update.right, 20 + kWidth);
  EXPECT_EQ(update.bottom, 10 + kHeight);
}

}  // namespace
