// Frames in the 3.1 manner: client areas, hit testing, caption clicks, system commands, pixels.
#include <cairo.h>

#include <cstring>

#include "display.h"
#include "platform/user/tests/user_test_support.h"

using namespace usertest;

namespace {

// Checks window frames in three ways: by the sizes and hit codes they report, by the messages that
// injected mouse input causes, and by the pixels drawn on the screen surface. Expected positions
// are built from GetSystemMetrics plus the window's known origin, so most tests do not depend on
// exact frame sizes. Input is queued first and then pumped, and the clock is moved well ahead
// between separate clicks so that they do not join into a double click.
class NonClientTest : public UserTest {};

// Reads one pixel of the display as a COLORREF. The point is not checked against the surface, so
// callers must pass one on the screen.
COLORREF ScreenPixel(int x, int y) {
  cairo_surface_t* s = DisplayGetSurface();
  // Cairo may hold back drawing, so it must be flushed before its memory is read directly.
  cairo_surface_flush(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  uint32_t v;
  // Copying the bytes avoids reading them through a pointer of another type. The offset is y times
  // the stride, because rows can be padded, plus four bytes for each x.
  std::memcpy(&v,
              data + static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(s) +
                  static_cast<std::ptrdiff_t>(x) * 4,
              4);
  // The pixel has red in the high colour byte and blue in the low one, while a COLORREF is the
  // other way round. So 0x000000FF, blue, becomes RGB(0, 0, 255), which is 0x00FF0000.
  return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

TEST_F(NonClientTest, ClientAreaFollowsTheFrameStyle) {
  int frame = GetSystemMetrics(SM_CXFRAME), dlg = GetSystemMetrics(SM_CXDLGFRAME);
  int caption = GetSystemMetrics(SM_CYCAPTION), scroll = GetSystemMetrics(SM_CXVSCROLL);
  // The caption takes its metric less one, as one of its lines overlaps the border. If the metric
  // were 20, a plain captioned window would keep 100 - 2 - 19 = 79 of its height. WS_CAPTION alone
  // has a one-pixel border; the wider frames need WS_THICKFRAME or WS_EX_DLGMODALFRAME.
  struct Case {
    DWORD style;
    DWORD exStyle;
    int width, height;  // of the client area for a 200 x 100 window
  } cases[] = {
      {WS_POPUP, 0, 200, 100},
      {WS_POPUP | WS_BORDER, 0, 198, 98},
      {WS_POPUP | WS_DLGFRAME, 0, 200 - 2 * dlg, 100 - 2 * dlg},
      {WS_POPUP | WS_CAPTION, 0, 198, 100 - 2 - (caption - 1)},
      {WS_POPUP | WS_THICKFRAME | WS_CAPTION, 0, 200 - 2 * frame, 100 - 2 * frame - (caption - 1)},
      {WS_POPUP | WS_CAPTION, WS_EX_DLGMODALFRAME, 200 - 2 * dlg, 100 - 2 * dlg - (caption - 1)},
      {WS_POPUP | WS_VSCROLL | WS_HSCROLL, 0, 200 - scroll, 100 - scroll},
  };
  for (const Case& c : cases) {
    HWND w = Make("nc", c.style, 0, 0, 200, 100, nullptr, 0, kLogClass, c.exStyle);
    RECT rc;
    GetClientRect(w, &rc);
    EXPECT_EQ(rc.right, c.width) << std::hex << c.style;
    EXPECT_EQ(rc.bottom, c.height) << std::hex << c.style;
    // Starting from the client size, this must give back the full 200 x 100 in every row, the one
    // with scroll bars included. Only the size is compared, since the rectangle's left and top
    // move below zero.
    AdjustWindowRectEx(&rc, c.style, FALSE, c.exStyle);
    EXPECT_EQ(rc.right - rc.left, 200) << "AdjustWindowRectEx undoes it";
    EXPECT_EQ(rc.bottom - rc.top, 100);
    DestroyWindow(w);
  }
}

TEST_F(NonClientTest, HitTestsNameEveryPart) {
  HWND w = Make("hit", WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_VISIBLE, 100, 100, 300, 200);
  int f = GetSystemMetrics(SM_CXFRAME), box = GetSystemMetrics(SM_CXSIZE);
  int capMid = f + GetSystemMetrics(SM_CYCAPTION) / 2;
  // The window is 300 x 200, so 298 and 198 lie one pixel in from the far edges. The maximise box
  // is at the right end of the caption and the minimise box one box width to its left.
  struct Case {
    int x, y;  // window coordinates
    LRESULT hit;
  } cases[] = {
      {150, 100, HTCLIENT},
      {1, 100, HTLEFT},
      {298, 100, HTRIGHT},
      {150, 1, HTTOP},
      {150, 198, HTBOTTOM},
      {1, 1, HTTOPLEFT},
      {298, 198, HTBOTTOMRIGHT},
      {1, 198, HTBOTTOMLEFT},
      {298, 1, HTTOPRIGHT},
      {f + 2, capMid, HTSYSMENU},
      {150, capMid, HTCAPTION},
      {300 - f - 2, capMid, HTMAXBUTTON},
      {300 - f - box - 2, capMid, HTMINBUTTON},
      {300 - f - 3, 100, HTVSCROLL},
      {-5, 50, HTNOWHERE},
  };
  for (const Case& c : cases) {
    // WM_NCHITTEST takes screen coordinates, so the window's origin of 100, 100 is added.
    LRESULT hit = SendMessage(w, WM_NCHITTEST, 0, MAKELPARAM(100 + c.x, 100 + c.y));
    EXPECT_EQ(hit, c.hit) << c.x << "," << c.y;
  }
}

TEST_F(NonClientTest, CaptionButtonsAndSystemCommands) {
  HWND w = Make("caption", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200);
  UserPumpUntilIdle();
  int f = GetSystemMetrics(SM_CXFRAME), box = GetSystemMetrics(SM_CXSIZE);
  int capY = 100 + f + GetSystemMetrics(SM_CYCAPTION) / 2;
  // Press and release are both queued before the pump, so any tracking started by the press finds
  // its release waiting.
  auto click = [](int x, int y) {
    UserInjectMouse(x, y, kMouseLeftDown);
    UserInjectMouse(x, y, kMouseLeftUp);
    UserPumpUntilIdle();
  };
  click(100 + 300 - f - 2, capY);
  EXPECT_TRUE(IsZoomed(w));
  RECT wr;
  GetWindowRect(w, &wr);
  // A maximised window has a new rectangle, so the box is found from wr and not from the original
  // origin.
  click(wr.right - f - 2, wr.top + f + 5);
  EXPECT_FALSE(IsZoomed(w)) << "the maximise box restores a maximised window";
  click(100 + 300 - f - box - 2, capY);
  EXPECT_TRUE(IsIconic(w));
  SendMessage(w, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(IsIconic(w));
  // Double click on the caption maximises.
  UserAdvanceClock(2000);
  click(250, capY);
  UserAdvanceClock(100);
  click(250, capY);
  EXPECT_TRUE(IsZoomed(w));
  SendMessage(w, WM_SYSCOMMAND, SC_RESTORE, 0);
  // Double click on the system-menu box closes: the first click asks for the system menu
  // (SC_MOUSEMENU), the second is SC_CLOSE, then WM_CLOSE and destruction.
  UserAdvanceClock(2000);
  Log().clear();
  click(100 + f + 3, capY);
  UserAdvanceClock(100);
  click(100 + f + 3, capY);
  EXPECT_FALSE(IsWindow(w));
  // The log is searched by window name, so it can still be read after the window is destroyed.
  EXPECT_EQ(MessagesOf("caption", {WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}),
            (std::vector<UINT>{WM_SYSCOMMAND, WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}));
}

TEST_F(NonClientTest, DraggingTheCaptionMovesAndTheFrameSizes) {
  HWND w = Make("drag", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200);
  UserPumpUntilIdle();
  UserAdvanceClock(2000);
  UserInjectMouse(250, 110, kMouseLeftDown);
  UserInjectMouse(270, 130, kMouseMove);
  UserInjectMouse(300, 150, kMouseMove);
  UserInjectMouse(300, 150, kMouseLeftUp);
  UserPumpUntilIdle();
  RECT rc;
  GetWindowRect(w, &rc);
  // The pointer goes from 250, 110 to 300, 150, a shift of 50 and 40, which takes the window from
  // 100, 100 to 150, 140. The stop on the way must not be added twice.
  EXPECT_EQ(rc.left, 150);
  EXPECT_EQ(rc.top, 140);
  EXPECT_EQ(rc.right - rc.left, 300) << "moved, not sized";
  EXPECT_EQ(GetCapture(), nullptr);
  // The bottom-right corner sizes, no smaller than the minimum tracking size.
  UserAdvanceClock(2000);
  UserInjectMouse(rc.right - 1, rc.bottom - 1, kMouseLeftDown);
  // The corner is grabbed one pixel inside, at right - 1 and bottom - 1, so the pointer travels 50
  // and 30 and the size becomes 350 x 230.
  UserInjectMouse(rc.right + 49, rc.bottom + 29, kMouseMove);
  UserInjectMouse(rc.right + 49, rc.bottom + 29, kMouseLeftUp);
  UserPumpUntilIdle();
  GetWindowRect(w, &rc);
  EXPECT_EQ(rc.left, 150);
  EXPECT_EQ(rc.right - rc.left, 350);
  EXPECT_EQ(rc.bottom - rc.top, 230);
  UserAdvanceClock(2000);
  UserInjectMouse(rc.left, rc.top + 100, kMouseLeftDown);
  // No move comes before this release, so the release itself must supply the last position. Its
  // 1000 pixels would turn the window inside out, but the width stops at the minimum; the right
  // edge stays at 150 + 350 = 500.
  UserInjectMouse(rc.left + 1000, rc.top + 100, kMouseLeftUp);
  UserPumpUntilIdle();
  GetWindowRect(w, &rc);
  EXPECT_EQ(rc.right - rc.left, GetSystemMetrics(SM_CXMINTRACK));
  EXPECT_EQ(rc.right, 500) << "the right edge stays";
}

TEST_F(NonClientTest, FrameScrollBarsKeepRangeAndPositionAndReportClicks) {
  HWND w = Make("sb", WS_POPUP | WS_VISIBLE | WS_VSCROLL, 100, 100, 200, 300);
  UserPumpUntilIdle();
  int lo = -1, hi = -1;
  GetScrollRange(w, SB_VERT, &lo, &hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 100);
  SetScrollRange(w, SB_VERT, 0, 50, TRUE);
  // The return value is the old position, 0, while the new one is cut from 80 to the maximum of
  // 50.
  EXPECT_EQ(SetScrollPos(w, SB_VERT, 80, TRUE), 0);
  EXPECT_EQ(GetScrollPos(w, SB_VERT), 50) << "kept within the range";
  SetScrollPos(w, SB_VERT, 0, TRUE);
  int arrow = GetSystemMetrics(SM_CYVSCROLL);
  int barX = 100 + 200 - arrow / 2;
  // Collects the scroll codes, which are the low words of wParam, in order of arrival.
  auto codes = [](UINT msg) {
    std::vector<WORD> out;
    for (const Entry& e : Log()) {
      if (e.msg == msg) out.push_back(LOWORD(e.wParam));
    }
    return out;
  };
  // The middle of each arrow gives a line step. The third point, 200 below the top, lies under the
  // thumb, which is at the top because the position is 0, so it pages down. The window does not
  // act on the codes, so the position stays 0 from case to case.
  struct Case {
    int y;
    std::vector<WORD> expected;
  } cases[] = {
      {100 + arrow / 2, {SB_LINEUP, SB_ENDSCROLL}},
      {100 + 300 - arrow / 2, {SB_LINEDOWN, SB_ENDSCROLL}},
      {100 + 200, {SB_PAGEDOWN, SB_ENDSCROLL}},
  };
  for (const Case& c : cases) {
    Log().clear();
    UserAdvanceClock(2000);
    UserInjectMouse(barX, c.y, kMouseLeftDown);
    UserInjectMouse(barX, c.y, kMouseLeftUp);
    UserPumpUntilIdle();
    EXPECT_EQ(codes(WM_VSCROLL), c.expected) << c.y;
  }
  // Dragging the thumb to the bottom tracks and ends at the maximum.
  Log().clear();
  UserAdvanceClock(2000);
  // At position 0 the thumb sits right below the upper arrow, so this press takes hold of it.
  UserInjectMouse(barX, 100 + arrow + arrow / 2, kMouseLeftDown);
  UserInjectMouse(barX, 100 + 150, kMouseMove);
  // The window ends at y 400, so 500 is past the end of the bar and the position must stop at the
  // maximum of 50.
  UserInjectMouse(barX, 100 + 400, kMouseMove);
  UserInjectMouse(barX, 100 + 400, kMouseLeftUp);
  UserPumpUntilIdle();
  std::vector<WORD> drag = codes(WM_VSCROLL);
  ASSERT_GE(drag.size(), 3u);
  EXPECT_EQ(drag.front(), SB_THUMBTRACK);
  EXPECT_EQ(drag[drag.size() - 2], SB_THUMBPOSITION);
  EXPECT_EQ(drag.back(), SB_ENDSCROLL);
  for (const Entry& e : Log()) {
    if (e.msg == WM_VSCROLL && LOWORD(e.wParam) == SB_THUMBPOSITION) {
      EXPECT_EQ(HIWORD(e.wParam), 50);
    }
  }
  // An empty range hides the bar and gives its room to the client area.
  SetScrollRange(w, SB_VERT, 0, 0, TRUE);
  RECT rc;
  GetClientRect(w, &rc);
  EXPECT_EQ(rc.right, 200);
  // Hiding the bar also clears its style bit, so the style tells whether the bar is there.
  EXPECT_EQ(GetWindowLong(w, GWL_STYLE) & WS_VSCROLL, 0);
}

TEST_F(NonClientTest, WmCloseCanBeRefused) {
  HWND w = Make("keep", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100);
  // SC_CLOSE works by way of WM_CLOSE, so answering that message here is enough to keep the
  // window. Once the override is gone, the usual handling destroys it.
  Override() = [](HWND, UINT msg, WPARAM, LPARAM, LRESULT* r) {
    if (msg != WM_CLOSE) return false;
    *r = 0;
    return true;
  };
  SendMessage(w, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_TRUE(IsWindow(w));
  Override() = nullptr;
  SendMessage(w, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(w));
}

TEST_F(NonClientTest, TheFrameIsDrawnInTheSystemColours) {
  HWND one = Make("one", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 300, 200);
  HWND two = Make("two", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 400, 50, 300, 200);
  UserPumpUntilIdle();
  int f = GetSystemMetrics(SM_CXFRAME);
  int capY = f + 3;
  // A point on the caption band away from the title text.
  EXPECT_EQ(ScreenPixel(400 + 40, 50 + capY), GetSysColor(COLOR_ACTIVECAPTION));
  EXPECT_EQ(ScreenPixel(50 + 40, 50 + capY), GetSysColor(COLOR_INACTIVECAPTION));
  EXPECT_EQ(ScreenPixel(50, 100), GetSysColor(COLOR_WINDOWFRAME)) << "the outer line";
  // Two pixels in is past the dark outer line and still within the sizing border, whose colour
  // also follows activation.
  EXPECT_EQ(ScreenPixel(50 + 2, 100), GetSysColor(COLOR_INACTIVEBORDER));
  SetActiveWindow(one);
  UserPumpUntilIdle();
  EXPECT_EQ(ScreenPixel(50 + 40, 50 + capY), GetSysColor(COLOR_ACTIVECAPTION));
  EXPECT_EQ(ScreenPixel(400 + 40, 50 + capY), GetSysColor(COLOR_INACTIVECAPTION));
  EXPECT_EQ(ScreenPixel(50 + 2, 100), GetSysColor(COLOR_ACTIVEBORDER));
  (void)two;
}

TEST_F(NonClientTest, SystemMetrics) {
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), DisplayWidth());
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), DisplayHeight());
  for (int index :
       {SM_CYCAPTION, SM_CXFRAME, SM_CXBORDER, SM_CXVSCROLL, SM_CXDOUBLECLK, SM_CYMENU, SM_CXICON}) {
    EXPECT_GT(GetSystemMetrics(index), 0) << index;
  }
  // An unknown index gives 0 instead of failing.
  EXPECT_EQ(GetSystemMetrics(9999), 0);
}

TEST_F(NonClientTest, ANewScreenSizeRepaintsEverything) {
  HWND w = Make("resize", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100);
  UserPumpUntilIdle();
  Log().clear();
  DisplaySetSize(800, 600);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
  RECT desk;
  // The metrics and the desktop rectangle change at once, before the queue is pumped; the repaint
  // needs the pump.
  GetWindowRect(GetDesktopWindow(), &desk);
  EXPECT_EQ(desk.right, 800);
  UserPumpUntilIdle();
  EXPECT_EQ(MessagesOf("resize", {WM_PAINT}).size(), 1u);
  // This point is inside the client area, so the check covers the window's own background as well
  // as its frame.
  EXPECT_EQ(ScreenPixel(10 + 100, 10 + 60), GetSysColor(COLOR_WINDOW));
  // The screen is set to 1024 x 768 before leaving, and the pump handles the repaint this causes
  // so that it is not left in the queue.
  DisplaySetSize(1024, 768);
  UserPumpUntilIdle();
  (void)w;
}

}  // namespace
