// The framed texts of the design dialogs and the button texts of the tool rows paint themselves:
// their text in the button colours inside the frame's margins, a pressed button text in the
// highlight colours, and a measuring call that draws nothing. Read back from the window's PNG and
// compared with a reference looked at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "display.h"
#include "gdi.h"
#include "resource/catalogue/dialogcatalogue_controls.h"
#include "resource/framework/tests/lists_fixture.h"
#include "testing/picturecompare.h"
#include "user.h"
#include "user/testing.h"

namespace {

// The controls sit on a plain white window, so that the margins they leave show a known ground.
class FramedTextPainting : public liststest::ListsTest {
 protected:
  void SetUp() override {
    liststest::ListsTest::SetUp();
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "FramedTextGround";
    wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
    ::RegisterClass(&wc);
    ground_ = ::CreateWindow("FramedTextGround", "", WS_CHILD | WS_VISIBLE, 0, 0, 160, 90, parent.m_hWnd,
                             nullptr, nullptr, nullptr);
    ASSERT_NE(ground_, nullptr);
  }
  // The two texts the tests paint: "Customer" framed, and "Orders" on a button, latched.
  void MakeTexts() {
    framed = MakeStatic(10, 10, "");
    ASSERT_TRUE(text.SubclassWindow(framed));
    button = ::CreateWindow("Button", "Orders", WS_CHILD | WS_VISIBLE | BS_AUTO3STATE, 10, 50, kWidth,
                            kHeight, ground_, reinterpret_cast<HMENU>(301), nullptr, nullptr);
    ASSERT_TRUE(pressedText.SubclassWindow(button));
    ::SendMessage(button, kButtonTextSetLatch, 1, 0);
  }
  void DestroyTexts() {
    pressedText.UnsubclassWindow();
    text.UnsubclassWindow();
    ::DestroyWindow(button);
    ::DestroyWindow(framed);
  }
  RFramedText text{0, "Customer"};
  RButtonText pressedText{0, "Orders"};
  HWND framed = nullptr;
  HWND button = nullptr;
  HWND MakeStatic(int x, int y, LPCSTR caption) {
    HWND w = ::CreateWindow("Static", caption, WS_CHILD | WS_VISIBLE, x, y, kWidth, kHeight, ground_, nullptr,
                            nullptr, nullptr);
    EXPECT_NE(w, nullptr);
    return w;
  }
  std::filesystem::path Save(HWND w, const char* name) {
    UserPumpUntilIdle();
    auto png = picturetest::PictureOutputDir("velq-framedtext") / name;
    EXPECT_TRUE(UserSaveWindowPNG(w, png.c_str()));
    return png;
  }
  static std::filesystem::path References() {
    return picturetest::ReferenceDir("resource/catalogue/tests/data", "framedtext");
  }
  // The pixels of the narrowed area that are not `colour`, as one bounding rectangle.
  static RECT OtherThan(const picturetest::Picture& picture, COLORREF colour) {
    RECT found{};
    for (int y = 4; y < kHeight - 4; ++y)
      for (int x = 3; x < kWidth - 3; ++x)
        if (picture.At(x, y) != colour) {
          const RECT one{x, y, x + 1, y + 1};
          UnionRect(&found, &found, &one);
        }
    return found;
  }
  HWND ground_ = nullptr;
  static constexpr int kWidth = 140;
  static constexpr int kHeight = 30;
};

COLORREF SystemColour(int index) {
  const DWORD c = GetSysColor(index);
  return RGB(GetRValue(c), GetGValue(c), GetBValue(c));
}

TEST_F(FramedTextPainting, MeasuringAnswersTheTextsExtentInsideTheMarginsAndDrawsNothing) {
  RFramedText measured(0, "Customer");
  HWND w = MakeStatic(10, 10, "");
  ASSERT_TRUE(measured.SubclassWindow(w));
  const auto before = Save(w, "before.png");
  RECT extent{-1, -1, -1, -1};
  PaintFramedText(&extent, w);
  EXPECT_EQ(extent.left, 3);
  EXPECT_EQ(extent.top, 4);
  EXPECT_GT(extent.right, 3 + 20) << "eight characters take room";
  EXPECT_LE(extent.right, kWidth - 3);
  EXPECT_GT(extent.bottom, 4);
  EXPECT_LE(extent.bottom, kHeight - 4);
  picturetest::ExpectSamePixels(Save(w, "measured.png"), before.parent_path(), "before.png");
  // The empty text measures to nothing wide.
  ::SetWindowText(w, "");
  PaintFramedText(&extent, w);
  EXPECT_EQ(extent.left, 3);
  EXPECT_EQ(extent.right, 3);
  measured.UnsubclassWindow();
  ::DestroyWindow(w);
}

TEST_F(FramedTextPainting, TheTextIsDrawnInButtonColoursAndTheRestOfTheNarrowedAreaFilled) {
  MakeTexts();
  if (HasFatalFailure()) return;
  ::InvalidateRect(framed, nullptr, TRUE);
  ::InvalidateRect(button, nullptr, TRUE);
  RECT extent{};
  PaintFramedText(&extent, framed);

  const picturetest::Picture plain(Save(framed, "framed.png"));
  ASSERT_TRUE(plain.Ok());
  const COLORREF face = SystemColour(COLOR_BTNFACE);
  const COLORREF ink = SystemColour(COLOR_BTNTEXT);
  const RECT inked = OtherThan(plain, face);
  EXPECT_FALSE(IsRectEmpty(&inked)) << "the text is drawn";
  RECT inside{};
  IntersectRect(&inside, &inked, &extent);
  EXPECT_TRUE(EqualRect(&inside, &inked)) << "ink only inside the measured extent";
  bool sawInk = false;
  for (int y = inked.top; y < inked.bottom; ++y)
    for (int x = inked.left; x < inked.right; ++x) sawInk = sawInk || plain.At(x, y) == ink;
  EXPECT_TRUE(sawInk) << "in the button text colour";
  EXPECT_EQ(plain.At(kWidth - 4, kHeight - 5), face) << "the narrowed area's far corner is filled";

  const picturetest::Picture pressed(Save(button, "pressed.png"));
  ASSERT_TRUE(pressed.Ok());
  const COLORREF highlight = SystemColour(COLOR_HIGHLIGHT);
  EXPECT_EQ(pressed.At(kWidth - 4, kHeight - 5), highlight) << "a latched button text paints highlighted";
  const RECT pressedInk = OtherThan(pressed, highlight);
  EXPECT_FALSE(IsRectEmpty(&pressedInk));
  const auto both = Save(ground_, "both.png");
  picturetest::ExpectSamePixels(both, References(), "both.png");
  // Released, it paints as a framed text does.
  ::SendMessage(button, kButtonTextSetLatch, 0, 0);
  const picturetest::Picture released(Save(button, "released.png"));
  EXPECT_EQ(released.At(kWidth - 4, kHeight - 5), face);
  DestroyTexts();
}

// The two texts in a real window: "Customer" framed in the button colours and a latched "Orders"
// highlighted inside the black frame of its pressed look.
TEST_F(FramedTextPainting, FramedAndPressedTextsOnARealDisplay) {
  const char* png = std::getenv("VELQ_FRAMEDTEXT_XVFB");
  if (png == nullptr || std::getenv("DISPLAY") == nullptr)
    GTEST_SKIP() << "set VELQ_FRAMEDTEXT_XVFB and run under Xvfb";
  DisplayBackend* backend = DisplayCreateSdlBackend("Velquist");
  ASSERT_NE(backend, nullptr);
  DisplaySetBackend(backend);
  MakeTexts();
  if (HasFatalFailure()) return;
  ::InvalidateRect(parent.m_hWnd, nullptr, TRUE);
  for (int i = 0; i < 5; ++i) {
    UserPumpUntilIdle();
    DisplayPresent(nullptr);
    DisplayWaitEvents(100);
  }
  const int taken = std::system((std::string("import -window root ") + png).c_str());
  const picturetest::Picture plain(Save(framed, "real-framed.png"));
  const picturetest::Picture pressed(Save(button, "real-pressed.png"));
  DestroyTexts();
  DisplaySetBackend(nullptr);
  EXPECT_EQ(taken, 0);
  EXPECT_EQ(plain.At(kWidth - 4, kHeight - 5), SystemColour(COLOR_BTNFACE));
  EXPECT_EQ(pressed.At(kWidth - 4, kHeight - 5), SystemColour(COLOR_HIGHLIGHT));
}

}  // namespace
