// What the text drawing tests share: a canvas of device pixels mapped to twips as the view DC is,
// current as the drawing, reference and view DC of a view at a chosen scale, whose length
// conversions follow that scale; and the program's face table pinned to one face of one font file,
// so that every machine measures and rasterises the same.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "datamgr/documents/fonttable.h"
#include "datamgr/documents/viewrecord.h"
#include "datamgr/records/viewstate.h"
#include "gdi.h"
#include "testing/picturecompare.h"
#include "winmgr/objects/drawattributes.h"
#include "winmgr/objects/drawcache.h"
#include "winmgr/objects/objectviewcalls.h"
#include "winmgr/objects/tests/surface_testing.h"
#include "winmgr/program/viewcontext.h"

namespace texttest {

inline constexpr COLORREF kPaper = RGB(0x30, 0x60, 0xA0);
inline constexpr COLORREF kYellow = RGB(0xFF, 0xE0, 0x40);
inline constexpr COLORREF kLightGrey = RGB(0xC0, 0xC0, 0xC0);
inline constexpr COLORREF kInk = RGB(0, 0, 0);

// Face 0 of the pinned table: a fixed-pitch face, every character as wide as the next.
inline constexpr WORD kMonoFace = 0;
inline constexpr WORD kSansFace = 1;

inline const FontFace kPinnedFaces[] = {{"Courier New", ANSI_CHARSET, FIXED_PITCH | FF_MODERN},
                                        {"Arial", ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS}};

inline void PinFaces() {
  const std::string dir = "/usr/share/fonts/truetype/liberation2/";
  ASSERT_TRUE(SetFontFileForFace("Courier New", (dir + "LiberationMono-Regular.ttf").c_str()));
  ASSERT_TRUE(SetFontFileForFace("Courier New,bold", (dir + "LiberationMono-Bold.ttf").c_str()));
  ASSERT_TRUE(SetFontFileForFace("Arial", (dir + "LiberationSans-Regular.ttf").c_str()));
  ASSERT_TRUE(SetFontFileForFace("Arial,bold", (dir + "LiberationSans-Bold.ttf").c_str()));
  SetProgramFontTable(kPinnedFaces, 2);
}

// Attributes of black text of the size (twips at 100 %) on the fill colour, no frame.
inline DrawAttributes TextAttributes(DWORD sizeTwips, WORD style = 0, DWORD fill = kNoColour,
                                     WORD face = kMonoFace) {
  DrawAttributes a{};
  a.lineColour = kNoColour;
  a.fillColour = fill;
  a.textColour = kInk;
  a.shadowColour = kNoColour;
  a.lineWidth = kOnePointLine;
  a.font = FontSpec{sizeTwips, face, static_cast<WORD>(style | (4 << 7))};
  return a;
}

// The view length conversions of the view windows: view units to view-DC twips at the scale.
inline SHORT LengthAtScale(LONG length) {
  const WORD scale = CurrentViewScale();
  return static_cast<SHORT>((length + scale / 2) / scale);
}

class TextCanvas : public ::testing::Test {
 protected:
  TextCanvas() = default;
  TextCanvas(int width, int height) : canvasWidth(width), canvasHeight(height) {}
  const int canvasWidth = 240;
  const int canvasHeight = 160;

  void SetUp() override {
    PinFaces();
    state_ = std::make_unique<ViewState>();
    state_->scaleWord = kViewScaleFull;
    previousState_ = SetCurrentViewState(state_.get());
    ObjectViewCalls calls;
    calls.viewLengthToDc = &LengthAtScale;
    SetObjectViewCalls(&calls);
    dc = CreateCompatibleDC(nullptr);
    bitmap_ = CreateBitmap(canvasWidth, canvasHeight, 1, 32, nullptr);
    oldBitmap_ = SelectObject(dc, bitmap_);
    surfacetest::MapToTwips(dc);
    saved_ = {DrawingDC, TextReferenceDC, CurrentViewDC};
    DrawingDC = TextReferenceDC = CurrentViewDC = dc;
    Clear();
  }
  void TearDown() override {
    ClearDrawCache(dc, dc, dc);
    PurgeUnusedCachedFonts();
    DrawingDC = saved_[0];
    TextReferenceDC = saved_[1];
    CurrentViewDC = saved_[2];
    SelectObject(dc, oldBitmap_);
    DeleteDC(dc);
    DeleteObject(bitmap_);
    SetObjectViewCalls(nullptr);
    SetCurrentViewState(previousState_);
    SetProgramFontTable(nullptr, 0);
  }
  void SetScale(WORD scale) { state_->scaleWord = scale; }
  void Clear() {
    const RECT all = Twips(RECT{0, 0, canvasWidth, canvasHeight});
    HBRUSH paper = CreateSolidBrush(kPaper);
    FillRect(dc, &all, paper);
    DeleteObject(paper);
  }
  // A rectangle of device pixels in the canvas's twips.
  static RECT Twips(const RECT& pixels) {
    const LONG t = surfacetest::kTwipsPerPixel;
    return RECT{pixels.left * t, pixels.top * t, pixels.right * t, pixels.bottom * t};
  }
  COLORREF PixelAt(int x, int y) const {
    return GetPixel(dc, x * surfacetest::kTwipsPerPixel, y * surfacetest::kTwipsPerPixel);
  }
  std::filesystem::path Save(const char* folder, const std::string& name) const {
    auto path = picturetest::PictureOutputDir(folder) / name;
    EXPECT_TRUE(SaveDCBitmapPNG(dc, path.c_str()));
    return path;
  }

  HDC dc = nullptr;

 private:
  std::unique_ptr<ViewState> state_;
  ViewState* previousState_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ oldBitmap_ = nullptr;
  std::array<HDC, 3> saved_{};
};

}  // namespace texttest
