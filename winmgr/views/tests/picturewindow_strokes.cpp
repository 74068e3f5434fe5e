// The strokes of a picture drawing window drawn into a frame of another size: they land scaled to
// it, and drawing them again finds them still there, the window recording on.
#include <gtest/gtest.h>

#include "datamgr/documents/picturedrawing.h"
#include "gdi.h"
#include "user.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/picturewindow.h"
#include "winmgr/views/tests/reportwindow_testing.h"

namespace {

// Puts a 120 × 80 "FSPict" child into the pane of a three-record report window, so that a test can
// draw into the recording device context kept in the child's kPictureMetafileSlot. The test
// replays that recording into a 240 × 160 memory bitmap and reads single pixels back. The child
// exists only between the base fixture's SetUp and TearDown, and window_ stays null when SetUp
// stops early.
class PictureStrokes : public reporttest::ReportWindow {
 protected:
  void SetUp() override {
    ReportWindow::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(OpenPeople(3));
    HWND pane = GetViewPane(child_);
    MoveWindow(pane, 0, 0, 300, 200, TRUE);
    window_ = CreateWindow("FSPict", "", WS_CHILD | WS_VISIBLE, 20, 20, 120, 80, pane, nullptr,
                           ProgramInstance, nullptr);
    ASSERT_NE(window_, nullptr);
    UserPumpUntilIdle();
  }
  void TearDown() override {
    if (window_) DestroyWindow(window_);
    ReportWindow::TearDown();
  }
  HWND window_ = nullptr;
};

TEST_F(PictureStrokes, StrokesDrawnIntoALargerFrameAreScaledAndStayRecorded) {
  auto recording = reinterpret_cast<HDC>(GetWindowLongPtr(window_, kPictureMetafileSlot));
  ASSERT_NE(recording, nullptr);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  HGDIOBJ old = SelectObject(recording, red);
  SelectObject(recording, GetStockObject(NULL_PEN));
  // A null pen leaves out the outline and GDI's fill then stops one pixel short at the right and
  // bottom, so 61 and 41 fill up to 60 and 40.
  Rectangle(recording, 10, 10, 61, 41);
  SelectObject(recording, old);
  DeleteObject(red);

  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 240, 160);
  ReleaseDC(nullptr, screen);
  HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
  const RECT frame{0, 0, 240, 160};
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    // Wiping to white makes the second round's red come from a new replay, not from pixels left by
    // the first.
    FillRect(memory, &frame, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ASSERT_TRUE(DrawPictureWindowStrokes(memory, window_, frame));
    // The window's 120 × 80 drawn at twice its size: (10, 10)-(60, 40) covers (20, 20)-(120, 80).
    EXPECT_EQ(GetPixel(memory, 70, 50), RGB(255, 0, 0));
    // Halved, (22, 22) is (11, 11), just inside the corner, while (130, 50) and (70, 90) are (65,
    // 25) and (35, 45), past the right and bottom edges.
    EXPECT_EQ(GetPixel(memory, 22, 22), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(memory, 130, 50), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(memory, 70, 90), RGB(255, 255, 255));
    EXPECT_NE(GetWindowLongPtr(window_, kPictureMetafileSlot), 0);
  }
  SelectObject(memory, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(memory);
}

}  // namespace
