// Selecting drawing attributes into the drawing DC through the draw cache: what is made, what is
// selected, when a pen, brush or font is made again, and what clearing the cache leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "datamgr/documents/viewrecord.h"
#include "gdi.h"
#include "gdi/testing.h"
#include "testing/picturecompare.h"
#include "winmgr/objects/drawattributes.h"
#include "winmgr/objects/drawcache.h"
#include "winmgr/objects/objectviewcalls.h"
#include "winmgr/objects/tests/attributes_testing.h"
#include "winmgr/program/viewcontext.h"
#include "winmgr/views/viewunits.h"

namespace {

using attributetest::AttributeCanvas;
using attributetest::Plain;

LOGPEN SelectedPen(HDC dc) {
  LOGPEN pen{};
  EXPECT_EQ(GetObject(GetCurrentObject(dc, OBJ_PEN), sizeof pen, &pen), static_cast<int>(sizeof pen));
  return pen;
}

TEST_F(AttributeCanvas, TwoObjectsWithTheSameAttributesMakeOnePenAndOneBrushInAll) {
  const DrawAttributes first = Plain();
  DrawAttributes second = Plain();
  SelectDrawAttributes(first, 0, kSelectFont);
  Rectangle(dc, 0, 0, 300, 300);
  SelectDrawAttributes(second, 0, kSelectFont);
  Rectangle(dc, 300, 300, 600, 600);
  const GdiCreationCounts made = GdiGetCreationCounts();
  EXPECT_EQ(made.pens, 1);
  EXPECT_EQ(made.brushes, 1);
  EXPECT_EQ(made.fonts, 1);
}

TEST_F(AttributeCanvas, NoLineColourSelectsTheNullPenAndNoFillTheNullBrushAndTransparentText) {
  DrawAttributes a = Plain();
  a.lineColour = kNoColour;
  a.fillColour = kNoColour;
  SelectDrawAttributes(a, 0, 0);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(NULL_PEN));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(NULL_BRUSH));
  EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
  EXPECT_EQ(GdiGetCreationCounts().pens, 0);
  EXPECT_EQ(GdiGetCreationCounts().brushes, 0);
  // A fill again: a brush of its own, opaque, and the fill as the background colour.
  a.fillColour = RGB(0x10, 0x20, 0x30);
  SelectDrawAttributes(a, 0, 0);
  EXPECT_NE(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(NULL_BRUSH));
  EXPECT_EQ(GetBkMode(dc), OPAQUE);
  EXPECT_EQ(GetBkColor(dc), RGB(0x10, 0x20, 0x30));
  LOGBRUSH brush{};
  GetObject(GetCurrentObject(dc, OBJ_BRUSH), sizeof brush, &brush);
  EXPECT_EQ(brush.lbColor, RGB(0x10, 0x20, 0x30));
  // And none once more: the null brush, and the background colour stays the last fill's.
  a.fillColour = kNoColour;
  SelectDrawAttributes(a, 0, 0);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(NULL_BRUSH));
  EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
  EXPECT_EQ(GetBkColor(dc), RGB(0x10, 0x20, 0x30));
}

TEST_F(AttributeCanvas, AColourIsOneUpToHighWord03FFAndReachesTheDeviceMasked) {
  struct Case {
    DWORD colour;
    bool pen;
  } cases[] = {{RGB(1, 2, 3), true}, {0x01000005, true},  {0x02123456, true}, {0x03FF00C8, true},
               {0x040000C8, false},  {0x7FFF0000, false}, {kNoColour, false}, {0xFFFFFFFF, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colour);
    DrawAttributes a = Plain();
    a.lineColour = c.colour;
    SelectDrawAttributes(a, 0, 0);
    if (c.pen)
      EXPECT_EQ(SelectedPen(dc).lopnColor, c.colour & 0x03FFFFFF);
    else
      EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(NULL_PEN));
  }
  // The text colour is set whatever it is: none reaches the device masked, as 0x03000000.
  DrawAttributes a = Plain();
  a.textColour = kNoColour;
  EXPECT_EQ(HIWORD(SelectDrawAttributes(a, 0, kSelectFont)), 0xFF00);
  EXPECT_EQ(GetTextColor(dc), 0x03000000U);
  a.textColour = 0xFC123456;
  SelectDrawAttributes(a, 0, kSelectFont);
  EXPECT_EQ(GetTextColor(dc), 0x00123456U);
}

TEST_F(AttributeCanvas, APaletteIndexShadowMakesAShadowBrushThatIsNotSelected) {
  DrawAttributes a = Plain();
  SelectDrawAttributes(a, 0, 0);
  HGDIOBJ fill = GetCurrentObject(dc, OBJ_BRUSH);
  EXPECT_EQ(GetDrawCache().shadowBrush, nullptr);
  a.shadowColour = 0x01000007;
  SelectDrawAttributes(a, 0, 0);
  ASSERT_NE(GetDrawCache().shadowBrush, nullptr);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), fill);
  EXPECT_EQ(GdiGetCreationCounts().brushes, 2);
  LOGBRUSH brush{};
  GetObject(GetDrawCache().shadowBrush, sizeof brush, &brush);
  EXPECT_EQ(brush.lbColor, 0x01000007U);
  // A high word past the palette words is no shadow.
  a.shadowColour = 0x04000007;
  SelectDrawAttributes(a, 0, 0);
  EXPECT_EQ(GetDrawCache().shadowBrush, nullptr);
}

TEST_F(AttributeCanvas, ADashedStyleAtThreePointsIsAOnePixelDashedLine) {
  UseView(kViewScaleFull);
  DrawAttributes a = Plain();
  a.lineWidth = 3 * kOnePointLine;
  a.lineStyle = kLineStyleDash;
  // No fill, so that the gaps of the dashes are left as they were.
  a.fillColour = kNoColour;
  SelectDrawAttributes(a, 0, 0);
  const LOGPEN dashed = SelectedPen(dc);
  EXPECT_EQ(dashed.lopnStyle, static_cast<UINT>(PS_DASH));
  EXPECT_EQ(dashed.lopnWidth.x, 1);
  const int p = surfacetest::kTwipsPerPixel;
  MoveToEx(dc, 2 * p, 10 * p, nullptr);
  LineTo(dc, 62 * p, 10 * p);
  const auto path = picturetest::PictureOutputDir("velq-attributes") / "dashed-3pt.png";
  ASSERT_TRUE(SaveDCBitmapPNG(dc, path.c_str()));
  const picturetest::Picture picture(path);
  int lit = 0;
  int gaps = 0;
  for (int x = 2; x < 62; ++x) {
    EXPECT_EQ(picture.At(x, 9), attributetest::kBackground) << x;
    EXPECT_EQ(picture.At(x, 11), attributetest::kBackground) << x;
    if (picture.At(x, 10) == surfacetest::kRed)
      ++lit;
    else if (picture.At(x, 10) == attributetest::kBackground)
      ++gaps;
  }
  EXPECT_GT(lit, 10);
  EXPECT_GT(gaps, 10);
  // The solid style at the same width is four pixels (60 twips) wide.
  a.lineStyle = kLineStyleSolid;
  SelectDrawAttributes(a, 0, 0);
  EXPECT_EQ(SelectedPen(dc).lopnStyle, static_cast<UINT>(PS_SOLID));
  EXPECT_EQ(SelectedPen(dc).lopnWidth.x, 60);
}

TEST_F(AttributeCanvas, EachStyleGetsItsPenStyleAndOnlyTheSolidOneTheLineWidth) {
  UseView(kViewScaleFull);
  struct Case {
    WORD style;
    UINT pen;
    LONG width;
  } cases[] = {{0, PS_SOLID, 20},  {1, PS_SOLID, 1},      {2, PS_SOLID, 1}, {3, PS_DASH, 1}, {4, PS_DOT, 1},
               {5, PS_DASHDOT, 1}, {6, PS_DASHDOTDOT, 1}, {7, PS_SOLID, 1}, {8, PS_SOLID, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    DrawAttributes a = Plain();
    a.lineStyle = c.style;
    SelectDrawAttributes(a, 0, 0);
    EXPECT_EQ(SelectedPen(dc).lopnStyle, c.pen);
    EXPECT_EQ(SelectedPen(dc).lopnWidth.x, c.width);
  }
  // A hairline still makes a pen, one unit of the DC wide.
  DrawAttributes a = Plain();
  a.lineWidth = 1;
  SelectDrawAttributes(a, 0, 0);
  EXPECT_EQ(SelectedPen(dc).lopnWidth.x, 1);
}

TEST_F(AttributeCanvas, APenIsMadeAgainOnlyForWhatItWasMadeFor) {
  UseView(kViewScaleFull);
  const DWORD live = GdiDebugObjectCount();
  DrawAttributes a = Plain();
  SelectDrawAttributes(a, 0, 0);
  struct Step {
    const char* what;
    void (*change)(DrawAttributes* a, ViewState* view);
    LONG newPens;
  } steps[] = {
      {"the same again", [](DrawAttributes*, ViewState*) {}, 0},
      {"the fill", [](DrawAttributes* x, ViewState*) { x->fillColour = RGB(1, 1, 1); }, 0},
      {"the line width of a solid line", [](DrawAttributes* x, ViewState*) { x->lineWidth = 640; }, 1},
      {"a dashed style", [](DrawAttributes* x, ViewState*) { x->lineStyle = kLineStyleDash; }, 1},
      {"the line width of a dashed line", [](DrawAttributes* x, ViewState*) { x->lineWidth = 960; }, 0},
      {"the line colour", [](DrawAttributes* x, ViewState*) { x->lineColour = RGB(0, 0x80, 0); }, 1},
      // Selected again, but the pen of that width is the one kept: without the view windows'
      // conversions a width does not follow the zoom.
      {"the view's scale", [](DrawAttributes*, ViewState* v) { v->scaleWord = 32; }, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    GdiResetCreationCounts();
    s.change(&a, &view);
    SelectDrawAttributes(a, 0, 0);
    EXPECT_EQ(GdiGetCreationCounts().pens, s.newPens);
  }
  // The four pens and two brushes made are kept for reuse until the cache is cleared.
  EXPECT_EQ(GdiDebugObjectCount(), live + 6);
  ClearDrawCache(dc, dc, dc);
  EXPECT_EQ(GdiDebugObjectCount(), live);
}

// Objects painted in turn in a few sets of attributes make each pen and brush once: the sets' pens
// and brushes are kept, however the objects alternate.
TEST_F(AttributeCanvas, AlternatingSetsOfAttributesMakeTheirPensAndBrushesOnce) {
  UseView(kViewScaleFull);
  DrawAttributes sets[3] = {Plain(), Plain(), Plain()};
  sets[1].lineColour = RGB(0x80, 0, 0);
  sets[1].fillColour = RGB(0xFF, 0xE0, 0xE0);
  sets[2].lineColour = RGB(0, 0, 0x80);
  sets[2].shadowColour = RGB(0x80, 0x80, 0x80);
  GdiResetCreationCounts();
  for (int round = 0; round < 20; ++round)
    for (const DrawAttributes& a : sets) SelectDrawAttributes(a, 0, 0);
  EXPECT_EQ(GdiGetCreationCounts().pens, 3);
  EXPECT_EQ(GdiGetCreationCounts().brushes, 3);
}

TEST_F(AttributeCanvas, WithTheViewWindowsConversionsASolidPenFollowsTheZoom) {
  const ObjectViewCalls saved = GetObjectViewCalls();
  ObjectViewCalls calls = saved;
  calls.viewLengthToDc = &ScaleViewLengthToDc;
  SetObjectViewCalls(&calls);
  UseView(kViewScaleFull);
  DrawAttributes a = Plain();
  a.lineWidth = 3 * kOnePointLine;
  // 60 twips at 100 %, 30 at 50 % (scale 32), 120 at 200 % (scale 8); a hairline stays one unit.
  for (const auto& [scale, width] : {std::pair<WORD, LONG>{16, 60}, {32, 30}, {8, 120}}) {
    view.scaleWord = scale;
    SelectDrawAttributes(a, 0, 0);
    EXPECT_EQ(SelectedPen(dc).lopnWidth.x, width) << scale;
  }
  a.lineWidth = 1;
  view.scaleWord = 32;
  SelectDrawAttributes(a, 0, 0);
  EXPECT_EQ(SelectedPen(dc).lopnWidth.x, 1);
  SetObjectViewCalls(&saved);
}

TEST_F(AttributeCanvas, TheAnswerIsTheViewScaleAndTheTextColoursHighWord) {
  DrawAttributes a = Plain();
  a.textColour = 0x01000003;
  EXPECT_EQ(SelectDrawAttributes(a, 0, kSelectFont), MAKELONG(16, 0x0100));
  UseView(48);
  EXPECT_EQ(SelectDrawAttributes(a, 0, kSelectFont), MAKELONG(48, 0x0100));
  EXPECT_EQ(GetDrawCache().scale, 48);
  // Without the font bit the text colour is not set, and the answer's high word is the last one set.
  a.textColour = RGB(1, 2, 3);
  EXPECT_EQ(SelectDrawAttributes(a, 0, 0), MAKELONG(48, 0x0100));
  EXPECT_EQ(GetTextColor(dc), 0x01000003U);
}

TEST_F(AttributeCanvas, TheFontIsMadeOnceAndGoesIntoTheReferenceAndScreenDcsToo) {
  HDC reference = CreateCompatibleDC(nullptr);
  HDC screen = CreateCompatibleDC(nullptr);
  TextReferenceDC = reference;
  CurrentViewDC = screen;
  DrawAttributes a = Plain();
  SelectDrawAttributes(a, 0, kSelectFont);
  HGDIOBJ font = GetCurrentObject(dc, OBJ_FONT);
  EXPECT_EQ(font, GetDrawCache().font);
  EXPECT_EQ(GetCurrentObject(reference, OBJ_FONT), font);
  EXPECT_EQ(GetCurrentObject(screen, OBJ_FONT), font);
  EXPECT_GT(SelectedReferenceMetrics().tmHeight, 0);
  EXPECT_GT(SelectedScreenMetrics().tmHeight, 0);
  // The line height is the taller of the two, in view units (16 to a twip without the view windows).
  EXPECT_EQ(SelectedLineHeight(),
            16 * std::max(SelectedReferenceMetrics().tmHeight, SelectedScreenMetrics().tmHeight));
  EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0x80));
  // Alignment bits are no part of the font: the same font serves.
  a.font.flags |= 0x2000;
  a.lineColour = RGB(0, 0, 0);
  SelectDrawAttributes(a, 0, kSelectFont);
  EXPECT_EQ(GdiGetCreationCounts().fonts, 1);
  // Another size is another font, and the one before is given back to the font cache.
  a.font.size = 400;
  SelectDrawAttributes(a, 0, kSelectFont);
  EXPECT_EQ(GdiGetCreationCounts().fonts, 2);
  EXPECT_NE(GetCurrentObject(dc, OBJ_FONT), font);
  // Clearing puts the system font back in all three.
  ClearDrawCache(dc, reference, screen);
  EXPECT_EQ(GetCurrentObject(reference, OBJ_FONT), GetStockObject(SYSTEM_FONT));
  EXPECT_EQ(GetCurrentObject(screen, OBJ_FONT), GetStockObject(SYSTEM_FONT));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
  TextReferenceDC = dc;
  CurrentViewDC = dc;
  DeleteDC(reference);
  DeleteDC(screen);
}

TEST_F(AttributeCanvas, ANewReferenceDcOrScaleMakesTheFontAgain) {
  UseView(kViewScaleFull);
  DrawAttributes a = Plain();
  SelectDrawAttributes(a, 0, kSelectFont);
  LOGFONT full{};
  GetObject(GetCurrentObject(dc, OBJ_FONT), sizeof full, &full);
  EXPECT_EQ(full.lfHeight, -200);
  view.scaleWord = 32;
  SelectDrawAttributes(a, 0, kSelectFont);
  LOGFONT half{};
  GetObject(GetCurrentObject(dc, OBJ_FONT), sizeof half, &half);
  EXPECT_EQ(half.lfHeight, -100);
  HDC reference = CreateCompatibleDC(nullptr);
  TextReferenceDC = reference;
  GdiResetCreationCounts();
  SelectDrawAttributes(a, 0, kSelectFont);
  // The font is the cached one, selected afresh into the new reference DC.
  EXPECT_EQ(GdiGetCreationCounts().fonts, 0);
  EXPECT_EQ(GetCurrentObject(reference, OBJ_FONT), GetCurrentObject(dc, OBJ_FONT));
  ClearDrawCache(dc, reference, dc);
  TextReferenceDC = dc;
  DeleteDC(reference);
}

TEST_F(AttributeCanvas, ClearingTheCacheLeavesStockObjectsAndForgetsEverything) {
  const DWORD live = GdiDebugObjectCount();
  DrawAttributes a = Plain();
  a.shadowColour = RGB(0x40, 0x40, 0x40);
  SelectDrawAttributes(a, 0, kSelectFont);
  EXPECT_EQ(GdiDebugObjectCount(), live + 4);
  ClearDrawCache(dc, dc, dc);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(BLACK_BRUSH));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
  EXPECT_EQ(GetDrawCache().shadowBrush, nullptr);
  // The font stays in the font cache, unused, until it is given up.
  EXPECT_EQ(GdiDebugObjectCount(), live + 1);
  PurgeUnusedCachedFonts();
  EXPECT_EQ(GdiDebugObjectCount(), live);
  // The same attributes again are made afresh.
  GdiResetCreationCounts();
  SelectDrawAttributes(a, 0, kSelectFont);
  EXPECT_EQ(GdiGetCreationCounts().pens, 1);
  EXPECT_EQ(GdiGetCreationCounts().brushes, 2);
  EXPECT_EQ(GdiGetCreationCounts().fonts, 1);
  EXPECT_NE(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
  // A cache that selected nothing leaves the DC's objects alone.
  ClearDrawCache(dc, dc, dc);
  HPEN own = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
  SelectObject(dc, own);
  ClearDrawCache(dc, dc, dc);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), own);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  DeleteObject(own);
}

TEST_F(AttributeCanvas, TheOutlinePenIsBlackWithNoFillOrShadowInTheObjectsWidthAndStyle) {
  UseView(kViewScaleFull);
  DrawAttributes a = Plain();
  a.lineStyle = kLineStyleDot;
  a.shadowColour = RGB(0x40, 0x40, 0x40);
  OutlinePen(a, 0);
  EXPECT_EQ(SelectedPen(dc).lopnColor, RGB(0, 0, 0));
  EXPECT_EQ(SelectedPen(dc).lopnStyle, static_cast<UINT>(PS_DOT));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(NULL_BRUSH));
  EXPECT_EQ(GetDrawCache().shadowBrush, nullptr);
  EXPECT_EQ(GdiGetCreationCounts().fonts, 0);
  OutlinePen(a, kSelectFont);
  EXPECT_EQ(GdiGetCreationCounts().fonts, 1);
  EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
}

TEST_F(AttributeCanvas, WithoutADrawingDcNothingIsMadeAndTheScaleIsAnswered) {
  DrawingDC = nullptr;
  EXPECT_EQ(LOWORD(SelectDrawAttributes(Plain(), 0, kSelectFont)), 16);
  const GdiCreationCounts made = GdiGetCreationCounts();
  EXPECT_EQ(made.pens + made.brushes + made.fonts, 0);
  DrawingDC = dc;
}

}  // namespace
