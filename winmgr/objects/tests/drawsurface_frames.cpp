// The frame styles as painted: each case is drawn on a DC mapped to twips as the view DC is, saved
// as a PNG and compared pixel by pixel with its reference in tests/data/frames (frames hold no text,
// so no font or rasteriser version can move a pixel). Beside the references, the pixels each style
// must have are checked by hand, and the frame is painted once more in a window on the headless
// screen and saved from there. The PNGs made are left in the temporary folder's velq-frames.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "classlib/dc.h"
#include "datamgr/documents/viewrecord.h"
#include "gdi.h"
#include "gdi/regionfault.h"
#include "testing/picturecompare.h"
#include "user.h"
#include "user/testing.h"
#include "winmgr/objects/drawsurface.h"
#include "winmgr/objects/keptpens.h"
#include "winmgr/objects/objectcolours.h"
#include "winmgr/objects/tests/surface_testing.h"

namespace {

using surfacetest::Attributes;
using surfacetest::kRed;
using surfacetest::kTwipsPerPixel;
using surfacetest::MapToTwips;
using surfacetest::Twips;

constexpr int kSide = 48;
constexpr COLORREF kBackground = RGB(0x30, 0x60, 0xA0);
constexpr COLORREF kYellow = RGB(0xFF, 0xE0, 0x40);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// The 40 x 40 frame, in device pixels.
constexpr RECT kFrame{4, 4, 44, 44};

// The pen and brush the object painter selects for the attributes before it draws the frame.
class SelectedAttributes {
 public:
  SelectedAttributes(HDC dc, const DrawAttributes& a) : m_dc(dc) {
    m_pen = IsValidColour(a.lineColour) ? CreatePen(PS_SOLID, 1, DeviceColour(a.lineColour)) : nullptr;
    m_brush = IsValidColour(a.fillColour) ? CreateSolidBrush(DeviceColour(a.fillColour)) : nullptr;
    m_oldPen = SelectObject(dc, m_pen ? m_pen : GetStockObject(NULL_PEN));
    m_oldBrush = SelectObject(dc, m_brush ? m_brush : GetStockObject(NULL_BRUSH));
  }
  ~SelectedAttributes() {
    SelectObject(m_dc, m_oldPen);
    SelectObject(m_dc, m_oldBrush);
    if (m_pen) DeleteObject(m_pen);
    if (m_brush) DeleteObject(m_brush);
  }
  SelectedAttributes(const SelectedAttributes&) = delete;
  SelectedAttributes& operator=(const SelectedAttributes&) = delete;

 private:
  HDC m_dc;
  HPEN m_pen;
  HBRUSH m_brush;
  HGDIOBJ m_oldPen;
  HGDIOBJ m_oldBrush;
};

void PaintFrame(HDC dc, ShapeKind kind, const RECT& pixels, const DrawAttributes& a) {
  SelectedAttributes selected(dc, a);
  CDC wrapper;
  wrapper.Attach(dc);
  {
    PaintSurface surface(wrapper, nullptr);
    surface.DrawFramedShape(a, surface.MakeShapeHolder(kind, Twips(pixels)));
  }
  wrapper.Detach();
}

std::filesystem::path OutputDir() {
  return picturetest::PictureOutputDir("velq-frames");
}

std::filesystem::path ReferenceDir() {
  return picturetest::ReferenceDir("winmgr/objects/tests/data", "frames");
}

using picturetest::Picture;

void ExpectSamePixels(const std::filesystem::path& made, const std::string& reference) {
  picturetest::ExpectSamePixels(made, ReferenceDir(), reference);
}

struct Px {
  int x;
  int y;
  COLORREF colour;
};

struct FrameCase {
  const char* name;
  ShapeKind kind;
  RECT pixels;
  WORD style;
  DWORD line;
  DWORD fill;
  std::initializer_list<Px> pixelsExpected;
};

const FrameCase kCases[] = {
    // Sunken: shaded outer and dark inner lines above and left, lit ones below and right.
    {"sunken-40.png",
     ShapeKind::kRectangle,
     kFrame,
     kLineStyleSunkenFrame,
     kRed,
     kNoColour,
     {{20, 4, kBevelDarkGrey},
      {4, 20, kBevelDarkGrey},
      {20, 5, kRed},
      {5, 20, kRed},
      {20, 43, kBevelLightGrey},
      {43, 20, kBevelLightGrey},
      {20, 42, kBevelWhite},
      {42, 20, kBevelWhite},
      {20, 20, kBackground},
      {2, 2, kBackground}}},
    // Raised, filled: lit above and left, shaded and the line colour below and right, the fill whole.
    {"raised-40.png",
     ShapeKind::kRectangle,
     kFrame,
     kLineStyleRaisedFrame,
     kRed,
     kYellow,
     {{20, 4, kBevelWhite},
      {4, 20, kBevelWhite},
      {20, 5, kBevelLightGrey},
      {5, 20, kBevelLightGrey},
      {20, 43, kBevelDarkGrey},
      {43, 20, kBevelDarkGrey},
      {20, 42, kRed},
      {42, 20, kRed},
      {6, 6, kYellow},
      {41, 41, kYellow},
      {41, 6, kYellow},
      {6, 41, kYellow},
      {24, 24, kYellow}}},
    // Double: one line a pixel outside the rectangle, one a pixel inside, the gap left as it was.
    {"double-40.png",
     ShapeKind::kRectangle,
     kFrame,
     kLineStyleDoubleFrame,
     kRed,
     kNoColour,
     {{20, 3, kRed},
      {20, 4, kBackground},
      {20, 5, kRed},
      {20, 44, kRed},
      {20, 43, kBackground},
      {20, 42, kRed},
      {3, 20, kRed},
      {44, 20, kRed},
      {5, 20, kRed},
      {42, 20, kRed},
      {20, 20, kBackground}}},
    // Five pixels high: too low for a bevel, a plain line in the selected pen.
    {"sunken-5high.png",
     ShapeKind::kRectangle,
     {4, 4, 44, 9},
     kLineStyleSunkenFrame,
     kRed,
     kNoColour,
     {{20, 4, kRed}, {20, 8, kRed}, {4, 6, kRed}, {43, 6, kRed}, {20, 5, kBackground}, {20, 6, kBackground}}},
    // No line colour: the dark inner line is black.
    {"sunken-noline.png",
     ShapeKind::kRectangle,
     kFrame,
     kLineStyleSunkenFrame,
     kNoColour,
     kNoColour,
     {{20, 4, kBevelDarkGrey},
      {20, 5, kBlack},
      {5, 20, kBlack},
      {20, 42, kBevelWhite},
      {20, 43, kBevelLightGrey}}},
    {"raised-roundrect-noline.png",
     ShapeKind::kRoundRect,
     kFrame,
     kLineStyleRaisedFrame,
     kNoColour,
     kYellow,
     {{24, 4, kBevelWhite}, {24, 42, kBlack}, {42, 24, kBlack}, {4, 4, kBackground}, {24, 24, kYellow}}},
    {"double-ellipse.png",
     ShapeKind::kEllipse,
     kFrame,
     kLineStyleDoubleFrame,
     kRed,
     kYellow,
     {{24, 3, kRed}, {24, 4, kYellow}, {24, 5, kRed}, {4, 4, kBackground}, {24, 24, kYellow}}},
};

// A memory DC on a bitmap of the background colour, mapped to twips.
class FrameCanvas : public ::testing::Test {
 protected:
  void SetUp() override {
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateBitmap(kSide, kSide, 1, 32, nullptr);
    old = SelectObject(dc, bitmap);
    MapToTwips(dc);
    Clear();
  }
  // The whole picture in the background colour.
  void Clear() { surfacetest::FillCanvas(dc, kSide, kBackground); }
  void TearDown() override {
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  std::filesystem::path Save(const std::string& name) {
    auto path = OutputDir() / name;
    EXPECT_TRUE(SaveDCBitmapPNG(dc, path.c_str()));
    return path;
  }
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
};

TEST_F(FrameCanvas, EachStylePaintsItsReferencePicture) {
  for (const FrameCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Clear();
    PaintFrame(dc, c.kind, c.pixels, Attributes(c.style, c.line, c.fill));
    const auto made = Save(c.name);
    const Picture picture(made);
    ASSERT_TRUE(picture.Ok());
    for (const Px& p : c.pixelsExpected)
      EXPECT_EQ(picture.At(p.x, p.y), p.colour) << "at " << p.x << "," << p.y;
    ExpectSamePixels(made, c.name);
  }
}

TEST_F(FrameCanvas, ALineColourPastThePaletteWordsIsNoneAndItsInnerLineBlack) {
  // The high word 0x03FF is the last a colour may have; 0x0400 is none, as 0xFF000000 is.
  PaintFrame(dc, ShapeKind::kRectangle, kFrame, Attributes(kLineStyleSunkenFrame, 0x040000C8, kNoColour));
  ExpectSamePixels(Save("sunken-0400.png"), "sunken-noline.png");
  Clear();
  // A palette colour of the same red is one.
  PaintFrame(dc, ShapeKind::kRectangle, kFrame,
             Attributes(kLineStyleSunkenFrame, PALETTERGB(0xC8, 0, 0), kNoColour));
  ExpectSamePixels(Save("sunken-palette-red.png"), "sunken-40.png");
}

TEST_F(FrameCanvas, FramesLeaveNoDrawingObjectSelectedOrBehind) {
  const DWORD live = GdiDebugObjectCount();
  for (const FrameCase& c : kCases) {
    SCOPED_TRACE(c.name);
    HGDIOBJ pen = GetCurrentObject(dc, OBJ_PEN);
    HGDIOBJ brush = GetCurrentObject(dc, OBJ_BRUSH);
    PaintFrame(dc, c.kind, c.pixels, Attributes(c.style, c.line, c.fill));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), brush);
    // The frame pens are kept for reuse until the draw cache lets them go.
    DeleteKeptPens();
    EXPECT_EQ(GdiDebugObjectCount(), live);
    HRGN clip = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetClipRgn(dc, clip), 0) << "no clip region is left selected";
    DeleteObject(clip);
  }
}

TEST_F(FrameCanvas, ABevelKeepsWithinTheClipItWasGivenAndPutsItBack) {
  // The left half of the picture only, as a panel's clipping would give it.
  IntersectClipRect(dc, 0, 0, 24 * kTwipsPerPixel, kSide * kTwipsPerPixel);
  HRGN before = CreateRectRgn(0, 0, 0, 0);
  ASSERT_EQ(GetClipRgn(dc, before), 1);
  PaintFrame(dc, ShapeKind::kRectangle, kFrame, Attributes(kLineStyleSunkenFrame, kRed, kYellow));
  HRGN after = CreateRectRgn(0, 0, 0, 0);
  ASSERT_EQ(GetClipRgn(dc, after), 1);
  EXPECT_TRUE(EqualRgn(before, after));
  DeleteObject(before);
  DeleteObject(after);
  SelectClipRgn(dc, nullptr);
  const Picture picture(Save("sunken-clipped.png"));
  EXPECT_EQ(picture.At(10, 4), kBevelDarkGrey);
  EXPECT_EQ(picture.At(10, 43), kBevelLightGrey);
  EXPECT_EQ(picture.At(23, 20), kYellow);
  for (int x = 24; x < kSide; ++x) {
    EXPECT_EQ(picture.At(x, 4), kBackground) << x;
    EXPECT_EQ(picture.At(x, 20), kBackground) << x;
  }
}

TEST_F(FrameCanvas, WithoutARegionTheBevelIsDrawnWholeInItsLowerRightColours) {
  const DWORD live = GdiDebugObjectCount();
  SetRegionFault(1, true);
  PaintFrame(dc, ShapeKind::kRectangle, kFrame, Attributes(kLineStyleSunkenFrame, kRed, kNoColour));
  SetRegionFault(0, false);
  // The frame pens are kept for reuse until the draw cache lets them go.
  DeleteKeptPens();
  EXPECT_EQ(GdiDebugObjectCount(), live);
  HRGN clip = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetClipRgn(dc, clip), 0);
  DeleteObject(clip);
  const Picture picture(Save("sunken-noregion.png"));
  for (const Px& p : {Px{20, 4, kBevelLightGrey}, Px{4, 20, kBevelLightGrey}, Px{20, 43, kBevelLightGrey},
                      Px{43, 20, kBevelLightGrey}, Px{20, 5, kBevelWhite}, Px{5, 20, kBevelWhite},
                      Px{20, 42, kBevelWhite}, Px{42, 20, kBevelWhite}, Px{20, 20, kBackground}})
    EXPECT_EQ(picture.At(p.x, p.y), p.colour) << "at " << p.x << "," << p.y;
}

TEST_F(FrameCanvas, OtherStylesAndStylesTooSmallDrawThePlainShape) {
  struct Case {
    WORD style;
    RECT pixels;
  } cases[] = {{0, kFrame},
               {3, kFrame},
               {kLineStyleRaisedFrame, {4, 4, 9, 44}},
               {kLineStyleSunkenFrame, {4, 4, 44, 9}},
               {kLineStyleDoubleFrame, {4, 4, 8, 44}},
               {kLineStyleDoubleFrame, {4, 4, 44, 8}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    const DrawAttributes a = Attributes(c.style, kRed, kYellow);
    Clear();
    PaintFrame(dc, ShapeKind::kRectangle, c.pixels, a);
    const auto framed = Save("plain-framed.png");
    Clear();
    {
      SelectedAttributes selected(dc, a);
      const ShapeRect r = Twips(c.pixels);
      Rectangle(dc, r.left, r.top, r.right, r.bottom);
    }
    const Picture plain(Save("plain-rectangle.png"));
    const Picture picture(framed);
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) ASSERT_EQ(picture.At(x, y), plain.At(x, y)) << x << "," << y;
  }
}

TEST_F(FrameCanvas, ARoundedRectangleTakesAQuarterOfItsSmallerSide) {
  // 40 x 20 pixels: corners of 5 pixels. Ten pixels would leave the straight top edge shorter.
  const ShapeRect r = Twips(RECT{4, 4, 44, 24});
  SelectObject(dc, GetStockObject(BLACK_PEN));
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  CDC wrapper;
  wrapper.Attach(dc);
  {
    PaintSurface surface(wrapper, nullptr);
    surface.RoundRect(r);
  }
  wrapper.Detach();
  const Picture ours(Save("roundrect-40x20.png"));
  Clear();
  RoundRect(dc, r.left, r.top, r.right, r.bottom, 5 * kTwipsPerPixel, 5 * kTwipsPerPixel);
  const Picture expected(Save("roundrect-expected.png"));
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) ASSERT_EQ(ours.At(x, y), expected.At(x, y)) << x << "," << y;
}

TEST_F(FrameCanvas, ANestedDrawingLimitsTheDcUntilItEnds) {
  SaveDC(dc);
  IntersectClipRect(dc, 0, 0, 30 * kTwipsPerPixel, kSide * kTwipsPerPixel);
  HRGN callers = CreateRectRgn(0, 0, 0, 0);
  ASSERT_EQ(GetClipRgn(dc, callers), 1);
  CDC wrapper;
  wrapper.Attach(dc);
  {
    PaintSurface surface(wrapper, nullptr);
    // An end without a begin leaves the caller's saved state alone.
    surface.EndNested();
    EXPECT_EQ(surface.Nesting(), 0);
    surface.BeginNested();
    surface.BeginNested();
    EXPECT_EQ(surface.Nesting(), 2);
    surface.Forward(0, 0, 10 * kTwipsPerPixel, 10 * kTwipsPerPixel);
    RECT box{};
    GetClipBox(dc, &box);
    EXPECT_EQ(box.right, 10 * kTwipsPerPixel);
    surface.EndNested();
    surface.EndNested();
    EXPECT_EQ(surface.Nesting(), 0);
    HRGN now = CreateRectRgn(0, 0, 0, 0);
    ASSERT_EQ(GetClipRgn(dc, now), 1);
    EXPECT_TRUE(EqualRgn(now, callers));
    // One left open is closed with the surface.
    surface.BeginNested();
    surface.Forward(0, 0, kTwipsPerPixel, kTwipsPerPixel);
    DeleteObject(now);
  }
  wrapper.Detach();
  HRGN now = CreateRectRgn(0, 0, 0, 0);
  ASSERT_EQ(GetClipRgn(dc, now), 1);
  EXPECT_TRUE(EqualRgn(now, callers));
  DeleteObject(now);
  DeleteObject(callers);
  EXPECT_TRUE(RestoreDC(dc, -1));
}

TEST_F(FrameCanvas, ShapeHoldersCopyTheirRectangle) {
  CDC wrapper;
  wrapper.Attach(dc);
  {
    PaintSurface surface(wrapper, nullptr);
    ShapeRect r{1, 2, 3, 4};
    ShapeHolder shape = surface.MakeShapeHolder(ShapeKind::kEllipse, r);
    r.left = 9;
    EXPECT_EQ(shape.Rect(), (ShapeRect{1, 2, 3, 4}));
    surface.AssignShapeHolder(shape, ShapeRect{5, 6, 7, 8});
    EXPECT_EQ(shape.Rect(), (ShapeRect{5, 6, 7, 8}));
    EXPECT_EQ(shape.Kind(), ShapeKind::kEllipse);
  }
  wrapper.Detach();
}

// The same frame painted by a window of the headless screen, as a view pane paints its objects.
const FrameCase* g_windowCase = nullptr;

LRESULT CALLBACK FramePaneProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PAINT || !g_windowCase) return DefWindowProc(window, message, wParam, lParam);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  MapToTwips(dc);
  PaintFrame(dc, g_windowCase->kind, g_windowCase->pixels,
             Attributes(g_windowCase->style, g_windowCase->line, g_windowCase->fill));
  EndPaint(window, &ps);
  return 0;
}

TEST(FramePane, AWindowPaintsTheSameFramesOnTheHeadlessScreen) {
  WNDCLASS wc{};
  wc.lpfnWndProc = &FramePaneProc;
  wc.hbrBackground = CreateSolidBrush(kBackground);
  wc.lpszClassName = "VelqFramePane";
  ASSERT_TRUE(RegisterClass(&wc));
  for (const FrameCase& c : kCases) {
    SCOPED_TRACE(c.name);
    g_windowCase = &c;
    HWND pane = CreateWindow("VelqFramePane", "", WS_POPUP | WS_VISIBLE, 100, 100, kSide, kSide, nullptr,
                             nullptr, nullptr, nullptr);
    ASSERT_NE(pane, nullptr);
    UserPumpUntilIdle();
    const auto path = OutputDir() / (std::string("pane-") + c.name);
    ASSERT_TRUE(UserSaveWindowPNG(pane, path.c_str()));
    ExpectSamePixels(path, c.name);
    DestroyWindow(pane);
    UserPumpUntilIdle();
  }
  g_windowCase = nullptr;
  UnregisterClass("VelqFramePane", nullptr);
  DeleteObject(wc.hbrBackground);
}

}  // namespace
