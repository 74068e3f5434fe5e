// The painting helpers as painted: the border sides of a field's frame (two lines a gap apart whose
// corners meet, the gap filled with the DC's brush) and a framed rectangle with its shadow in each
// frame style, drawn on a DC mapped to twips as the view DC is, saved as PNGs and compared pixel by
// pixel with their references in tests/data/attributes. The PNGs made are left in the temporary
// folder's velq-attributes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "datamgr/documents/viewrecord.h"
#include "gdi.h"
#include "testing/picturecompare.h"
#include "winmgr/objects/drawattributes.h"
#include "winmgr/objects/drawcache.h"
#include "winmgr/objects/drawsurface.h"
#include "winmgr/objects/objectviewcalls.h"
#include "winmgr/objects/tests/attributes_testing.h"
#include "winmgr/objects/tests/surface_testing.h"
#include "winmgr/views/viewpaint.h"

namespace {

using attributetest::kBackground;
using picturetest::Picture;
using surfacetest::kRed;
constexpr int kP = surfacetest::kTwipsPerPixel;
constexpr COLORREF kYellow = RGB(0xFF, 0xE0, 0x40);
constexpr COLORREF kGrey = RGB(0x80, 0x80, 0x80);

std::filesystem::path OutputDir() {
  return picturetest::PictureOutputDir("velq-attributes");
}

std::filesystem::path ReferenceDir() {
  return picturetest::ReferenceDir("winmgr/objects/tests/data", "attributes");
}

// The canvas with the view windows' side drawing installed, as the program runs.
class PaintedAttributes : public attributetest::AttributeCanvas {
 protected:
  void SetUp() override {
    AttributeCanvas::SetUp();
    saved = GetObjectViewCalls();
    ObjectViewCalls calls = saved;
    calls.drawBorderSide = &DrawBorderSide;
    SetObjectViewCalls(&calls);
  }
  void TearDown() override {
    SetObjectViewCalls(&saved);
    AttributeCanvas::TearDown();
  }
  std::filesystem::path Save(const std::string& name) {
    auto path = OutputDir() / name;
    EXPECT_TRUE(SaveDCBitmapPNG(dc, path.c_str()));
    return path;
  }
  ObjectViewCalls saved;
};

// The field's edges, in pixels.
constexpr int kLeft = 8;
constexpr int kTop = 8;
constexpr int kRight = 56;
constexpr int kBottom = 40;

struct Px {
  int x;
  int y;
  COLORREF colour;
};

struct BorderCase {
  const char* name;
  const char* reference;
  WORD sides;
  DWORD line;
  std::initializer_list<Px> expected;
};

// Top: lines on rows 7 and 9, the gap on row 8; bottom: rows 40 and 38, gap 39; left: columns 7 and
// 9, gap 8; right: columns 56 and 54, gap 55. Where two sides meet the outer lines meet at the
// outer corner and the inner ones at the inner corner.
const BorderCase kBorders[] = {
    {"border-all.png",
     "border-all.png",
     kBorderTop | kBorderBottom | kBorderLeft | kBorderRight,
     kRed,
     {{7, 7, kRed},          {56, 7, kRed},        {7, 40, kRed},         {56, 40, kRed},
      {30, 7, kRed},         {30, 9, kRed},        {30, 40, kRed},        {30, 38, kRed},
      {7, 20, kRed},         {9, 20, kRed},        {56, 20, kRed},        {54, 20, kRed},
      {9, 9, kRed},          {54, 9, kRed},        {9, 38, kRed},         {54, 38, kRed},
      {30, 8, kYellow},      {8, 8, kYellow},      {55, 39, kYellow},     {8, 20, kYellow},
      {55, 20, kYellow},     {30, 39, kYellow},    {10, 10, kBackground}, {6, 6, kBackground},
      {57, 41, kBackground}, {30, 20, kBackground}}},
    {"border-top-left.png",
     "border-top-left.png",
     kBorderTop | kBorderLeft,
     kRed,
     {{7, 7, kRed},
      {9, 9, kRed},
      {7, 39, kRed},
      {9, 39, kRed},
      {55, 7, kRed},
      {55, 9, kRed},
      {56, 7, kBackground},
      {56, 9, kBackground},
      {7, 40, kBackground},
      {9, 40, kBackground},
      {8, 8, kYellow}}},
    {"border-bottom-right.png",
     "border-bottom-right.png",
     kBorderBottom | kBorderRight,
     kRed,
     {{56, 40, kRed},
      {54, 38, kRed},
      {8, 40, kRed},
      {8, 38, kRed},
      {7, 40, kBackground},
      {56, 8, kRed},
      {56, 7, kBackground},
      {55, 39, kYellow}}},
    {"border-top.png",
     "border-top.png",
     kBorderTop,
     kRed,
     {{8, 7, kRed},
      {55, 7, kRed},
      {8, 9, kRed},
      {55, 9, kRed},
      {7, 7, kBackground},
      {56, 9, kBackground},
      {30, 8, kYellow}}},
    // A palette colour of the same red draws the same picture.
    {"border-palette.png",
     "border-all.png",
     kBorderTop | kBorderBottom | kBorderLeft | kBorderRight,
     PALETTERGB(0xC8, 0, 0),
     {{7, 7, kRed}, {30, 8, kYellow}}},
};

TEST_F(PaintedAttributes, BorderSidesAreTwoLinesWhoseCornersMeetWithTheGapFilled) {
  HBRUSH brush = CreateSolidBrush(kYellow);
  HGDIOBJ old = SelectObject(dc, brush);
  for (const BorderCase& c : kBorders) {
    SCOPED_TRACE(c.name);
    Clear();
    PanelAttributes a{c.line, kNoColour, 0, kNoColour, kOnePointLine, kLineStyleDoubleFrame};
    DrawBorderSides(dc, a, kLeft * kP, kTop * kP, kRight * kP, kBottom * kP, c.sides);
    const auto made = Save(c.name);
    const Picture picture(made);
    ASSERT_TRUE(picture.Ok());
    for (const Px& p : c.expected) EXPECT_EQ(picture.At(p.x, p.y), p.colour) << "at " << p.x << "," << p.y;
    picturetest::ExpectSamePixels(made, ReferenceDir(), c.reference);
  }
  SelectObject(dc, old);
  DeleteObject(brush);
}

TEST_F(PaintedAttributes, BorderSidesOfNoColourDrawNothing) {
  HBRUSH brush = CreateSolidBrush(kYellow);
  HGDIOBJ old = SelectObject(dc, brush);
  for (DWORD colour : {kNoColour, DWORD{0x040000C8}}) {
    PanelAttributes a{colour, kNoColour, 0, kNoColour, kOnePointLine, kLineStyleDoubleFrame};
    DrawBorderSides(dc, a, kLeft * kP, kTop * kP, kRight * kP, kBottom * kP, 0x000F);
  }
  const Picture picture(Save("border-none.png"));
  for (int y = 0; y < attributetest::kSide; ++y)
    for (int x = 0; x < attributetest::kSide; ++x) ASSERT_EQ(picture.At(x, y), kBackground) << x << "," << y;
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), brush);
  EXPECT_NE(GetCurrentObject(dc, OBJ_PEN), GetStockObject(NULL_PEN));
  SelectObject(dc, old);
  DeleteObject(brush);
}

struct FramedCase {
  const char* name;
  WORD style;
};

const FramedCase kFramed[] = {{"shadowed-solid.png", kLineStyleSolid},
                              {"shadowed-raised.png", kLineStyleRaisedFrame},
                              {"shadowed-sunken.png", kLineStyleSunkenFrame},
                              {"shadowed-double.png", kLineStyleDoubleFrame}};

// The object's rectangle, in pixels; the shadow lies 9 pixels right of and below it.
constexpr RECT kBox{6, 6, 42, 42};

TEST_F(PaintedAttributes, AFramedRectangleLiesOverItsShadowInEachStyle) {
  UseView(kViewScaleFull);
  const RECT rect{kBox.left * kP, kBox.top * kP, kBox.right * kP, kBox.bottom * kP};
  for (const FramedCase& c : kFramed) {
    SCOPED_TRACE(c.name);
    Clear();
    DrawAttributes a = attributetest::Plain();
    a.shadowColour = kGrey;
    a.lineStyle = c.style;
    a.lineWidth = 2 * surfacetest::kTwipsPerPixel * 16;
    SelectDrawAttributes(a, 0, 0);
    HGDIOBJ pen = GetCurrentObject(dc, OBJ_PEN);
    HGDIOBJ brush = GetCurrentObject(dc, OBJ_BRUSH);
    DrawShapeShadow(nullptr, rect, &Rectangle);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), brush);
    DrawObjectFrame(dc, rect, a);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), brush);
    const auto made = Save(c.name);
    const Picture picture(made);
    ASSERT_TRUE(picture.Ok());
    // The shadow shows below and right of the box, the fill within, the page around.
    EXPECT_EQ(picture.At(48, 48), kGrey);
    EXPECT_EQ(picture.At(48, 20), kGrey);
    EXPECT_EQ(picture.At(20, 48), kGrey);
    EXPECT_EQ(picture.At(10, 48), kBackground);
    EXPECT_EQ(picture.At(48, 10), kBackground);
    EXPECT_EQ(picture.At(52, 52), kBackground);
    EXPECT_EQ(picture.At(24, 24), kYellow);
    EXPECT_EQ(picture.At(2, 2), kBackground);
    picturetest::ExpectSamePixels(made, ReferenceDir(), c.name);
  }
}

TEST_F(PaintedAttributes, WithoutAShadowColourThereIsNoShadowButTheRectangleGrowsOnlyForOne) {
  const RECT rect{kBox.left * kP, kBox.top * kP, kBox.right * kP, kBox.bottom * kP};
  DrawAttributes a = attributetest::Plain();
  SelectDrawAttributes(a, 0, 0);
  DrawShapeShadow(nullptr, rect, &Rectangle);
  const Picture picture(Save("no-shadow.png"));
  for (int y = 0; y < attributetest::kSide; ++y)
    for (int x = 0; x < attributetest::kSide; ++x) ASSERT_EQ(picture.At(x, y), kBackground) << x << "," << y;
  ViewObjectEntry object{};
  object.attributes = a;
  RECT grown = rect;
  ExtendRectForShadow(&object, &grown);
  EXPECT_EQ(grown.right, rect.right);
  EXPECT_EQ(grown.bottom, rect.bottom);
  // Any other value than the exact none is a shadow to make room for, even one that draws nothing.
  object.attributes.shadowColour = 0xFF000001;
  ExtendRectForShadow(&object, &grown);
  EXPECT_EQ(grown.left, rect.left);
  EXPECT_EQ(grown.top, rect.top);
  EXPECT_EQ(grown.right, rect.right + 9 * kP);
  EXPECT_EQ(grown.bottom, rect.bottom + 9 * kP);
}

TEST_F(PaintedAttributes, TheShadowOfARoundedRectangleAndAnEllipseIsTheirShape) {
  const RECT rect{kBox.left * kP, kBox.top * kP, kBox.right * kP, kBox.bottom * kP};
  DrawAttributes a = attributetest::Plain();
  a.shadowColour = kGrey;
  SelectDrawAttributes(a, 0, 0);
  DrawRoundShapeShadow(nullptr, rect, 20 * kP, 20 * kP, &RoundRect);
  DrawEllipseFrame(dc, rect, a);
  const Picture picture(Save("shadowed-ellipse.png"));
  // The rounded shadow's corner stays clear, its straight edges are shadow.
  EXPECT_EQ(picture.At(50, 50), kBackground);
  EXPECT_EQ(picture.At(48, 30), kGrey);
  EXPECT_EQ(picture.At(30, 48), kGrey);
  EXPECT_EQ(picture.At(24, 24), kYellow);
  EXPECT_EQ(picture.At(7, 7), kBackground);
}

}  // namespace
