// Update regions, WM_PAINT order, BeginPaint/EndPaint, erasing, clipping and snapshots.
#include <cairo.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "display.h"
#include "platform/user/tests/user_test_support.h"

using namespace usertest;

namespace {

COLORREF ScreenPixel(int x, int y) {
  cairo_surface_t* s = DisplayGetSurface();
  cairo_surface_flush(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  uint32_t v;
  std::memcpy(&v, data + static_cast<std::ptrdiff_t>(y) * stride + static_cast<std::ptrdiff_t>(x) * 4, 4);
  return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

// Drawn through the window's own context, outside any paint.
void FillThroughDC(HWND hwnd, const RECT& area, COLORREF colour) {
  HDC hdc = GetDC(hwnd);
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(hdc, &area, brush);
  DeleteObject(brush);
  ReleaseDC(hwnd, hdc);
}

POINT ClientPoint(HWND hwnd, int x, int y) {
  POINT pt = {x, y};
  ClientToScreen(hwnd, &pt);
  return pt;
}

class PaintTest : public UserTest {
 protected:
  void TearDown() override {
    Colours().clear();
    UserTest::TearDown();
  }
};

TEST_F(PaintTest, OnlyInvalidWindowsArePaintedParentsFirst) {
  MakeFrame();
  EXPECT_EQ(UserPumpUntilIdle(), 0) << "everything painted already";
  InvalidateRect(b_, nullptr, TRUE);
  UserPumpUntilIdle();
  EXPECT_EQ(Sequence({WM_PAINT}), std::vector<std::string>{Tag("b", WM_PAINT)});

  // Without WS_CLIPCHILDREN the parent's invalidation reaches the children it covers.
  Log().clear();
  InvalidateRect(frame_, nullptr, TRUE);
  UserPumpUntilIdle();
  EXPECT_EQ(Sequence({WM_PAINT}),
            (std::vector<std::string>{Tag("frame", WM_PAINT), Tag("a", WM_PAINT), Tag("b", WM_PAINT)}));

  // A rectangle over child a only.
  Log().clear();
  RECT overA = {15, 15, 30, 30};
  InvalidateRect(frame_, &overA, TRUE);
  UserPumpUntilIdle();
  EXPECT_EQ(Sequence({WM_PAINT}), (std::vector<std::string>{Tag("frame", WM_PAINT), Tag("a", WM_PAINT)}));

  // With WS_CLIPCHILDREN the children keep their own state.
  SetWindowLong(frame_, GWL_STYLE, static_cast<LONG>(GetWindowLong(frame_, GWL_STYLE) | WS_CLIPCHILDREN));
  Log().clear();
  InvalidateRect(frame_, nullptr, TRUE);
  UserPumpUntilIdle();
  EXPECT_EQ(Sequence({WM_PAINT}), std::vector<std::string>{Tag("frame", WM_PAINT)});
}

TEST_F(PaintTest, HiddenWindowsAreNotPainted) {
  MakeFrame();
  ShowWindow(a_, SW_HIDE);
  UserPumpUntilIdle();
  Log().clear();
  InvalidateRect(a_, nullptr, TRUE);
  UserPumpUntilIdle();
  EXPECT_TRUE(MessagesOf("a", {WM_PAINT}).empty());
}

TEST_F(PaintTest, BeginPaintErasesValidatesAndReportsTheRectangle) {
  MakeFrame();
  struct Case {
    BOOL erase;
    bool refuseErase;
    bool expectEraseMsg;
    BOOL expectFErase;
  } cases[] = {
      {TRUE, false, true, FALSE},
      {FALSE, false, false, FALSE},
      {TRUE, true, true, TRUE},
  };
  for (const Case& c : cases) {
    static PAINTSTRUCT seen;
    static bool refuse;
    refuse = c.refuseErase;
    Override() = [this](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT* r) {
      if (hwnd != a_) return false;
      if (msg == WM_ERASEBKGND && refuse) {
        *r = 0;
        return true;
      }
      if (msg != WM_PAINT) return false;
      HDC hdc = BeginPaint(hwnd, &seen);
      EXPECT_NE(hdc, nullptr);
      RECT left;
      EXPECT_FALSE(GetUpdateRect(hwnd, &left, FALSE)) << "validated by BeginPaint";
      EndPaint(hwnd, &seen);
      *r = 0;
      return true;
    };
    Log().clear();
    RECT part = {5, 6, 20, 30};
    InvalidateRect(a_, &part, c.erase);
    RECT box;
    EXPECT_TRUE(GetUpdateRect(a_, &box, FALSE));
    EXPECT_TRUE(EqualRect(&box, &part));
    UserPumpUntilIdle();
    EXPECT_EQ(!MessagesOf("a", {WM_ERASEBKGND}).empty(), c.expectEraseMsg);
    EXPECT_EQ(seen.fErase, c.expectFErase);
    EXPECT_TRUE(EqualRect(&seen.rcPaint, &part));
    Override() = nullptr;
  }
}

TEST_F(PaintTest, UpdateRegionsAccumulateAndValidate) {
  MakeFrame();
  RECT r1 = {0, 0, 10, 10}, r2 = {20, 20, 30, 40};
  InvalidateRect(a_, &r1, FALSE);
  InvalidateRect(a_, &r2, FALSE);
  RECT box;
  ASSERT_TRUE(GetUpdateRect(a_, &box, FALSE));
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.bottom, 40);
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetUpdateRgn(a_, rgn, FALSE), COMPLEXREGION);
  EXPECT_FALSE(PtInRegion(rgn, 15, 15)) << "the gap between the two is not invalid";
  ValidateRect(a_, &r1);
  GetUpdateRect(a_, &box, FALSE);
  EXPECT_TRUE(EqualRect(&box, &r2));
  ValidateRgn(a_, nullptr);
  EXPECT_FALSE(GetUpdateRect(a_, &box, FALSE));
  EXPECT_EQ(GetUpdateRgn(a_, rgn, FALSE), NULLREGION);
  DeleteObject(rgn);
  Log().clear();
  UserPumpUntilIdle();
  EXPECT_TRUE(MessagesOf("a", {WM_PAINT}).empty());
  // Invalidation outside the client area is nothing.
  RECT outside = {500, 500, 600, 600};
  InvalidateRect(a_, &outside, TRUE);
  EXPECT_FALSE(GetUpdateRect(a_, &box, FALSE));
}

TEST_F(PaintTest, UpdateWindowPaintsAtOnce) {
  MakeFrame();
  InvalidateRect(b_, nullptr, TRUE);
  EXPECT_TRUE(UpdateWindow(b_));
  EXPECT_EQ(MessagesOf("b", {WM_PAINT}).size(), 1u) << "sent, not queued";
  Log().clear();
  UpdateWindow(b_);
  EXPECT_TRUE(MessagesOf("b", {WM_PAINT}).empty()) << "nothing invalid";
  RedrawWindow(a_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_EQ(MessagesOf("a", {WM_PAINT}).size(), 1u);
  EXPECT_EQ(UserPumpUntilIdle(), 0);
}

TEST_F(PaintTest, AWindowThatNeverValidatesDoesNotHangTheQueue) {
  MakeFrame();
  Override() = [this](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT* r) {
    if (hwnd != a_ || msg != WM_PAINT) return false;
    *r = 0;  // no BeginPaint
    return true;
  };
  InvalidateRect(a_, nullptr, TRUE);
  EXPECT_LT(UserPumpUntilIdle(1000), 10);
}

TEST_F(PaintTest, PaintingDrawsIntoTheScreenClippedToTheWindow) {
  Override() = PaintSolid;
  HWND frame = Make("pframe", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 50, 50, 200, 150);
  HWND child = Make("pchild", WS_CHILD | WS_VISIBLE, 20, 20, 40, 40, frame, 1);
  HWND sib1 = Make("sib1", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 100, 20, 60, 60, frame, 2);
  HWND sib2 = Make("sib2", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 130, 50, 60, 60, frame, 3);
  Colours()[frame] = RGB(0, 0, 255);
  Colours()[child] = RGB(255, 0, 0);
  Colours()[sib1] = RGB(0, 255, 0);
  Colours()[sib2] = RGB(255, 255, 0);
  InvalidateRect(frame, nullptr, TRUE);
  for (HWND h : {child, sib1, sib2}) InvalidateRect(h, nullptr, TRUE);
  UserPumpUntilIdle();
  POINT p = ClientPoint(frame, 5, 5);
  EXPECT_EQ(ScreenPixel(p.x, p.y), RGB(0, 0, 255));
  p = ClientPoint(child, 10, 10);
  EXPECT_EQ(ScreenPixel(p.x, p.y), RGB(255, 0, 0));
  // sib1 is above sib2 (created first); where they overlap sib1 shows.
  p = ClientPoint(frame, 140, 60);
  EXPECT_EQ(ScreenPixel(p.x, p.y), RGB(0, 255, 0));
  p = ClientPoint(frame, 180, 100);
  EXPECT_EQ(ScreenPixel(p.x, p.y), RGB(255, 255, 0));

  // The frame repainting itself (clipping its children) leaves them alone.
  InvalidateRect(frame, nullptr, TRUE);
  UserPumpUntilIdle();
  p = ClientPoint(child, 10, 10);
  EXPECT_EQ(ScreenPixel(p.x, p.y), RGB(255, 0, 0));

  // A GetDC drawing is clipped to the window's client area.
  HDC hdc = GetDC(child);
  RECT big = {-50, -50, 500, 500};
  HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
  FillRect(hdc, &big, black);
  DeleteObject(black);
  ReleaseDC(child, hdc);
  p = ClientPoint(child, 39, 39);
  EXPECT_EQ(ScreenPixel(p.x, p.y), RGB(0, 0, 0));
  p = ClientPoint(child, 41, 10);
  EXPECT_EQ(ScreenPixel(p.x, p.y), RGB(0, 0, 255));
}

// A parent with WS_CLIPCHILDREN draws around its children, but through a transparent one, and a
// repaint of the whole parent leaves the children's own pixels and update state alone.
TEST_F(PaintTest, ClippedChildrenKeepTheirPixelsWhileTransparentOnesShowTheParent) {
  Override() = PaintSolid;
  HWND frame = Make("cframe", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 50, 50, 200, 150);
  HWND solid = Make("csolid", WS_CHILD | WS_VISIBLE, 10, 10, 40, 40, frame, 1);
  HWND clear = Make("cclear", WS_CHILD | WS_VISIBLE, 100, 10, 40, 40, frame, 2, kLogClass, WS_EX_TRANSPARENT);
  Colours()[frame] = RGB(0, 0, 255);
  Colours()[solid] = RGB(255, 0, 0);
  UserPumpUntilIdle();
  // Pixels of the child's own, as another program's drawing would leave them.
  FillThroughDC(solid, RECT{0, 0, 40, 40}, RGB(0, 255, 0));
  Log().clear();
  InvalidateRect(frame, nullptr, TRUE);
  UserPumpUntilIdle();
  EXPECT_EQ(Sequence({WM_PAINT}), std::vector<std::string>{Tag("cframe", WM_PAINT)});
  const struct {
    HWND window;
    COLORREF shown;
  } kept[] = {{solid, RGB(0, 255, 0)}, {clear, RGB(0, 0, 255)}, {frame, RGB(0, 0, 255)}};
  for (const auto& at : kept) {
    const POINT p = ClientPoint(at.window, 5, 5);
    EXPECT_EQ(ScreenPixel(p.x, p.y), at.shown);
  }

  // Without the style the parent paints over the child, which is then drawn again after it.
  SetWindowLong(frame, GWL_STYLE, static_cast<LONG>(GetWindowLong(frame, GWL_STYLE) & ~WS_CLIPCHILDREN));
  Log().clear();
  InvalidateRect(frame, nullptr, TRUE);
  UserPumpUntilIdle();
  EXPECT_EQ(Sequence({WM_PAINT}), (std::vector<std::string>{Tag("cframe", WM_PAINT), Tag("csolid", WM_PAINT),
                                                            Tag("cclear", WM_PAINT)}));
  const POINT p = ClientPoint(solid, 20, 20);
  EXPECT_EQ(ScreenPixel(p.x, p.y), RGB(255, 0, 0));
}

TEST_F(PaintTest, OwnContextsKeepTheirAttributes) {
  WNDCLASS wc{};
  wc.style = CS_OWNDC;
  wc.lpfnWndProc = LoggingProc;
  wc.lpszClassName = "PaintOwnDC";
  RegisterClass(&wc);
  HWND w = Make("own", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, 0, "PaintOwnDC");
  HDC first = GetDC(w);
  SetTextColor(first, RGB(1, 2, 3));
  EXPECT_EQ(WindowFromDC(first), w);
  ReleaseDC(w, first);
  HDC second = GetDC(w);
  EXPECT_EQ(second, first);
  EXPECT_EQ(GetTextColor(second), RGB(1, 2, 3));
  ReleaseDC(w, second);
  EXPECT_EQ(ReleaseDC(w, reinterpret_cast<HDC>(0x1234)), 0) << "not a window context";
  DestroyWindow(w);
}

// What a screen context answers for each attribute a caller can set; two answers alike are the same
// context state.
std::string ScreenContextState(HDC dc) {
  POINT view{}, win{}, cur{}, brushOrg{};
  SIZE ext{};
  RECT clip{};
  GetViewportOrgEx(dc, &view);
  GetWindowOrgEx(dc, &win);
  GetWindowExtEx(dc, &ext);
  GetCurrentPositionEx(dc, &cur);
  GetBrushOrgEx(dc, &brushOrg);
  GetClipBox(dc, &clip);
  const int level = SaveDC(dc);
  RestoreDC(dc, -1);
  char text[512];
  std::snprintf(text, sizeof text,
                "text %06lx bk %06lx mode %d rop %d map %d align %u extra %d fill %d stretch %d "
                "pen %p brush %p font %p view %ld,%ld win %ld,%ld ext %ld,%ld cur %ld,%ld brushorg %ld,%ld "
                "clip %ld,%ld,%ld,%ld level %d",
                static_cast<unsigned long>(GetTextColor(dc)), static_cast<unsigned long>(GetBkColor(dc)),
                GetBkMode(dc), GetROP2(dc), GetMapMode(dc), GetTextAlign(dc), GetTextCharacterExtra(dc),
                GetPolyFillMode(dc), GetStretchBltMode(dc), GetCurrentObject(dc, OBJ_PEN),
                GetCurrentObject(dc, OBJ_BRUSH), GetCurrentObject(dc, OBJ_FONT), static_cast<long>(view.x),
                static_cast<long>(view.y), static_cast<long>(win.x), static_cast<long>(win.y),
                static_cast<long>(ext.cx), static_cast<long>(ext.cy), static_cast<long>(cur.x),
                static_cast<long>(cur.y), static_cast<long>(brushOrg.x), static_cast<long>(brushOrg.y),
                static_cast<long>(clip.left), static_cast<long>(clip.top), static_cast<long>(clip.right),
                static_cast<long>(clip.bottom), level);
  return text;
}

// A screen context given back is kept for the next caller only as it was made: whatever a caller
// set, saved, selected or drew, or did with the context after giving it back, the next screen
// context answers as a new one does.
TEST_F(PaintTest, Docplat2AScreenContextGivenBackServesTheNextCallerAsANewOne) {
  HFONT font = CreateFont(20, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  HPEN pen = CreatePen(PS_DASH, 1, RGB(9, 9, 9));
  HBRUSH brush = CreateSolidBrush(RGB(7, 7, 7));
  HDC fresh = CreateSurfaceDC(DisplayGetSurface(), 0, 0, nullptr);
  const std::string made = ScreenContextState(fresh);
  DeleteDC(fresh);
  struct Case {
    const char* what;
    void (*change)(HDC, HFONT, HPEN, HBRUSH);
  };
  const Case cases[] = {
      {"nothing", [](HDC, HFONT, HPEN, HBRUSH) {}},
      {"text colour", [](HDC dc, HFONT, HPEN, HBRUSH) { SetTextColor(dc, RGB(1, 2, 3)); }},
      {"background colour", [](HDC dc, HFONT, HPEN, HBRUSH) { SetBkColor(dc, RGB(4, 5, 6)); }},
      {"background mode", [](HDC dc, HFONT, HPEN, HBRUSH) { SetBkMode(dc, TRANSPARENT); }},
      {"mix mode", [](HDC dc, HFONT, HPEN, HBRUSH) { SetROP2(dc, R2_XORPEN); }},
      {"mapping mode", [](HDC dc, HFONT, HPEN, HBRUSH) { SetMapMode(dc, MM_LOMETRIC); }},
      {"window extent",
       [](HDC dc, HFONT, HPEN, HBRUSH) {
         SetMapMode(dc, MM_ANISOTROPIC);
         SetWindowExtEx(dc, 3, 7, nullptr);
         SetMapMode(dc, MM_TEXT);
       }},
      {"viewport origin", [](HDC dc, HFONT, HPEN, HBRUSH) { SetViewportOrgEx(dc, 5, 6, nullptr); }},
      {"window origin", [](HDC dc, HFONT, HPEN, HBRUSH) { SetWindowOrgEx(dc, 7, 8, nullptr); }},
      {"current position", [](HDC dc, HFONT, HPEN, HBRUSH) { MoveToEx(dc, 9, 10, nullptr); }},
      {"brush origin", [](HDC dc, HFONT, HPEN, HBRUSH) { SetBrushOrgEx(dc, 3, 4, nullptr); }},
      {"text alignment", [](HDC dc, HFONT, HPEN, HBRUSH) { SetTextAlign(dc, TA_BASELINE | TA_RIGHT); }},
      {"character extra", [](HDC dc, HFONT, HPEN, HBRUSH) { SetTextCharacterExtra(dc, 3); }},
      {"justification", [](HDC dc, HFONT, HPEN, HBRUSH) { SetTextJustification(dc, 10, 2); }},
      {"fill mode", [](HDC dc, HFONT, HPEN, HBRUSH) { SetPolyFillMode(dc, WINDING); }},
      {"stretch mode", [](HDC dc, HFONT, HPEN, HBRUSH) { SetStretchBltMode(dc, COLORONCOLOR); }},
      {"clip", [](HDC dc, HFONT, HPEN, HBRUSH) { IntersectClipRect(dc, 1, 1, 20, 20); }},
      {"saved state", [](HDC dc, HFONT, HPEN, HBRUSH) { SaveDC(dc); }},
      {"font left selected", [](HDC dc, HFONT f, HPEN, HBRUSH) { SelectObject(dc, f); }},
      {"pen left selected", [](HDC dc, HFONT, HPEN p, HBRUSH) { SelectObject(dc, p); }},
      {"brush left selected", [](HDC dc, HFONT, HPEN, HBRUSH b) { SelectObject(dc, b); }},
      {"font selected and put back",
       [](HDC dc, HFONT f, HPEN, HBRUSH) { SelectObject(dc, SelectObject(dc, f)); }},
      {"drawn on", [](HDC dc, HFONT, HPEN, HBRUSH) { Rectangle(dc, 0, 0, 2, 2); }},
  };
  for (const Case& c : cases) {
    for (bool afterRelease : {false, true}) {
      HDC dc = GetDC(nullptr);
      ASSERT_NE(dc, nullptr);
      if (!afterRelease) c.change(dc, font, pen, brush);
      EXPECT_EQ(ReleaseDC(nullptr, dc), 1);
      // A caller that goes on using the context it gave back.
      if (afterRelease) c.change(dc, font, pen, brush);
      HDC next = GetDC(nullptr);
      ASSERT_NE(next, nullptr);
      EXPECT_EQ(ScreenContextState(next), made) << c.what << (afterRelease ? " after giving it back" : "");
      if (std::string(c.what) == "nothing") {
        EXPECT_EQ(next, dc) << "an untouched context serves again";
      }
      EXPECT_EQ(ReleaseDC(nullptr, next), 1);
    }
  }
  // A context deleted by a caller that had given it back is not handed out again.
  HDC dc = GetDC(nullptr);
  ReleaseDC(nullptr, dc);
  DeleteDC(dc);
  HDC next = GetDC(nullptr);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(GetObjectType(next), static_cast<DWORD>(OBJ_DC));
  EXPECT_EQ(ScreenContextState(next), made);
  ReleaseDC(nullptr, next);
  // The objects left selected in contexts given back are not in use any more.
  EXPECT_TRUE(DeleteObject(font));
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_EQ(GetObjectType(font), 0u);
}

TEST_F(PaintTest, EraseUsesTheClassBrush) {
  HWND w = Make("erase", WS_POPUP | WS_VISIBLE, 300, 300, 50, 50);
  UserPumpUntilIdle();
  POINT p = ClientPoint(w, 25, 25);
  EXPECT_EQ(ScreenPixel(p.x, p.y), GetSysColor(COLOR_WINDOW));
}

TEST_F(PaintTest, MovingAWindowRepaintsWhatItUncovered) {
  MakeFrame();
  MoveWindow(a_, 200, 150, 100, 80, TRUE);
  UserPumpUntilIdle();
  EXPECT_EQ(MessagesOf("frame", {WM_PAINT}).size(), 1u) << "the uncovered part of the parent";
  EXPECT_EQ(MessagesOf("a", {WM_PAINT}).size(), 1u);
}

TEST_F(PaintTest, ScrollingMovesPixelsAndInvalidatesWhatItUncovers) {
  Override() = PaintSolid;
  HWND w = Make("scroll", WS_POPUP | WS_VISIBLE, 600, 400, 100, 100);
  Colours()[w] = RGB(0, 0, 255);
  UserPumpUntilIdle();
  FillThroughDC(w, RECT{0, 40, 100, 50}, RGB(255, 0, 0));
  ScrollWindow(w, 0, -20, nullptr, nullptr);
  POINT p = ClientPoint(w, 50, 25);
  EXPECT_EQ(ScreenPixel(p.x, p.y), RGB(255, 0, 0)) << "the band moved up";
  p = ClientPoint(w, 50, 45);
  EXPECT_EQ(ScreenPixel(p.x, p.y), RGB(0, 0, 255));
  RECT box;
  ASSERT_TRUE(GetUpdateRect(w, &box, FALSE));
  RECT uncovered = {0, 80, 100, 100};
  EXPECT_TRUE(EqualRect(&box, &uncovered));

  // Covered by another window: nothing is copied and the whole area is repainted.
  UserPumpUntilIdle();
  HWND cover = Make("cover", WS_POPUP | WS_VISIBLE, 650, 450, 100, 100);
  UserPumpUntilIdle();
  ScrollWindow(w, 0, -20, nullptr, nullptr);
  ASSERT_TRUE(GetUpdateRect(w, &box, FALSE));
  RECT all = {0, 0, 100, 100};
  EXPECT_TRUE(EqualRect(&box, &all));
  DestroyWindow(cover);
  UserPumpUntilIdle();

  // Down: the band's pixels go down, the top is uncovered.
  FillThroughDC(w, RECT{0, 40, 100, 50}, RGB(0, 255, 0));
  ScrollWindow(w, 0, 30, nullptr, nullptr);
  p = ClientPoint(w, 50, 75);
  EXPECT_EQ(ScreenPixel(p.x, p.y), RGB(0, 255, 0)) << "the band moved down";
  ASSERT_TRUE(GetUpdateRect(w, &box, FALSE));
  RECT top = {0, 0, 100, 30};
  EXPECT_TRUE(EqualRect(&box, &top));

  // A shift by the whole height keeps no pixel: all of the area is painted again.
  UserPumpUntilIdle();
  ScrollWindow(w, 0, -100, nullptr, nullptr);
  ASSERT_TRUE(GetUpdateRect(w, &box, FALSE));
  EXPECT_TRUE(EqualRect(&box, &all));
}

TEST_F(PaintTest, SnapshotsAreWritten) {
  MakeFrame();
  auto dir = std::filesystem::temp_directory_path() / ("velq_user_png_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::string path = (dir / "frame.png").string();
  ASSERT_TRUE(UserSaveWindowPNG(frame_, path.c_str()));
  cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
  ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(png), 400);
  EXPECT_EQ(cairo_image_surface_get_height(png), 300);
  cairo_surface_destroy(png);
  // Read back by an independent PNG reader: the frame's client area is the class brush's colour.
  const char* data = std::getenv("VELQ_TEST_DATA");
  if (data && std::system("python3 -c '' 2>/dev/null") == 0) {
    std::string script = std::string(data) + "/png_pixel.py";
    std::string out = (dir / "pixel.txt").string();
    std::string cmd = "python3 '" + script + "' '" + path + "' 200 150 > '" + out + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    FILE* f = std::fopen(out.c_str(), "r");
    ASSERT_NE(f, nullptr);
    int width = 0, height = 0, r = -1, g = -1, b = -1;
    EXPECT_EQ(std::fscanf(f, "%d %d %d %d %d", &width, &height, &r, &g, &b), 5);
    std::fclose(f);
    EXPECT_EQ(width, 400);
    EXPECT_EQ(height, 300);
    COLORREF expected = ScreenPixel(100 + 200, 100 + 150);
    EXPECT_EQ(RGB(r, g, b), expected);
    EXPECT_EQ(expected, GetSysColor(COLOR_WINDOW));
  }
  std::string screen = (dir / "screen.png").string();
  EXPECT_TRUE(UserSaveScreenPNG(screen.c_str()));
  EXPECT_FALSE(UserSaveWindowPNG(reinterpret_cast<HWND>(0x55550001), path.c_str()));
  std::filesystem::remove_all(dir);
}

}  // namespace
