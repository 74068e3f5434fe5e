// What the drawing attribute tests share: a memory DC mapped to twips as the view DC is, made the
// drawing, reference and screen DC of the objects for the test, with the draw cache and the unused
// cached fonts given up before and after, and a view state of the tests' own to stand for a current
// view at a chosen scale.
#pragma once

#include <gtest/gtest.h>

#include "datamgr/documents/viewrecord.h"
#include "datamgr/records/viewstate.h"
#include "gdi.h"
#include "gdi/testing.h"
#include "winmgr/objects/drawattributes.h"
#include "winmgr/objects/drawcache.h"
#include "winmgr/objects/tests/surface_testing.h"
#include "winmgr/program/viewcontext.h"

namespace attributetest {

inline constexpr int kSide = 64;
inline constexpr COLORREF kBackground = RGB(0xFF, 0xFF, 0xFF);

// Attributes that draw: a red line of one point, a yellow fill, no shadow, 10-point text.
inline DrawAttributes Plain() {
  DrawAttributes a = surfacetest::Attributes(kLineStyleSolid, surfacetest::kRed, RGB(0xFF, 0xE0, 0x40));
  a.textColour = RGB(0, 0, 0x80);
  a.font = FontSpec{200, 0xFFFF, 0x0200};
  return a;
}

class AttributeCanvas : public ::testing::Test {
 protected:
  void SetUp() override {
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateBitmap(kSide, kSide, 1, 32, nullptr);
    oldBitmap = SelectObject(dc, bitmap);
    surfacetest::MapToTwips(dc);
    Clear();
    savedDrawing = DrawingDC;
    savedReference = TextReferenceDC;
    savedScreen = CurrentViewDC;
    savedState = GetCurrentViewState();
    savedTwips = TwipsPerPixel;
    DrawingDC = dc;
    TextReferenceDC = dc;
    CurrentViewDC = dc;
    TwipsPerPixel = surfacetest::kTwipsPerPixel;
    ClearDrawCache(nullptr, nullptr, nullptr);
    PurgeUnusedCachedFonts();
    GdiResetCreationCounts();
  }
  void TearDown() override {
    ClearDrawCache(DrawingDC, TextReferenceDC, CurrentViewDC);
    PurgeUnusedCachedFonts();
    GdiFailNextFontCreations(0);
    DrawingDC = savedDrawing;
    TextReferenceDC = savedReference;
    CurrentViewDC = savedScreen;
    SetCurrentViewState(savedState);
    TwipsPerPixel = savedTwips;
    SelectObject(dc, oldBitmap);
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  // The whole picture in the background colour.
  void Clear() { surfacetest::FillCanvas(dc, kSide, kBackground); }
  // A current view at the scale (16 is 100 %).
  void UseView(WORD scale) {
    view = ViewState{};
    view.scaleWord = scale;
    SetCurrentViewState(&view);
  }
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ oldBitmap = nullptr;
  ViewState view{};

 private:
  HDC savedDrawing = nullptr;
  HDC savedReference = nullptr;
  HDC savedScreen = nullptr;
  ViewState* savedState = nullptr;
  int savedTwips = 0;
};

}  // namespace attributetest
