// What the base object tests share: a canvas that stands in for the current view's DCs (a bitmap
// mapped to twips as the view DC is, 15 twips to a pixel), with no view windows' calls installed, so
// that view units are sixteen to a twip at the page's corner; and base objects to try on it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "datamgr/documents/viewobjectcalls.h"
#include "datamgr/documents/viewrecord.h"
#include "datamgr/records/viewstate.h"
#include "gdi.h"
#include "testing/picturecompare.h"
#include "winmgr/objects/drawattributes.h"
#include "winmgr/objects/drawcache.h"
#include "winmgr/objects/objecthandlers.h"
#include "winmgr/objects/objectviewcalls.h"
#include "winmgr/objects/tests/surface_testing.h"
#include "winmgr/program/viewcontext.h"

namespace basetest {

using surfacetest::kTwipsPerPixel;
// One pixel of the canvas in view units.
inline constexpr LONG kPixel = 16 * kTwipsPerPixel;
inline constexpr COLORREF kBackground = RGB(0xF0, 0xF0, 0xF0);
inline constexpr COLORREF kYellow = RGB(0xFF, 0xE0, 0x40);
inline constexpr COLORREF kGrey = RGB(0x60, 0x60, 0x60);
inline constexpr COLORREF kBlack = RGB(0, 0, 0);

// A base object on the rectangle (view units) drawn in a solid one-pixel red line with no fill and no
// shadow, and no font given.
inline ViewObjectEntry BaseObject(const LongRect& rect, DWORD fill = kNoColour) {
  ViewObjectEntry object{};
  object.handler = &BaseObjectHandler;
  object.rect = rect;
  object.attributes = surfacetest::Attributes(kLineStyleSolid, surfacetest::kRed, fill);
  object.attributes.lineWidth = static_cast<WORD>(kPixel);
  object.attributes.font = FontSpec{240, 0xFFFF, 0x0200};
  object.namedStyle = kNoNamedStyle;
  return object;
}

inline LRESULT Send(ViewObjectEntry& object, WORD message, DWORD flags = 0, LPARAM parameter = 0) {
  return SendObjectMessage(&object, message, flags, parameter);
}
template <typename T>
LRESULT Send(ViewObjectEntry& object, WORD message, DWORD flags, T* parameter) {
  return SendObjectMessage(&object, message, flags, reinterpret_cast<LPARAM>(parameter));
}

inline LongRect Bounds(ViewObjectEntry& object, DWORD flags) {
  LongRect r{};
  Send(object, kObjectBounds, flags, &r);
  return r;
}

// A device point of the view DC as the hit tests take it.
inline LPARAM DcPoint(LONG x, LONG y) {
  return MAKELONG(x, y);
}

// The canvas: width by height pixels of the background colour, made the drawing, screen and text
// reference DC of the current view for the test's time.
class BaseCanvas : public ::testing::Test {
 protected:
  static constexpr int kWidth = 120;
  static constexpr int kHeight = 100;

  void SetUp() override {
    SetObjectViewCalls(nullptr);
    SetViewObjectCalls(nullptr);
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateBitmap(kWidth, kHeight, 1, 32, nullptr);
    old_ = SelectObject(dc_, bitmap_);
    surfacetest::MapToTwips(dc_);
    Clear();
    saved_ = Saved{DrawingDC, CurrentViewDC, TextReferenceDC, TwipsPerPixel};
    DrawingDC = dc_;
    CurrentViewDC = dc_;
    TextReferenceDC = dc_;
    TwipsPerPixel = kTwipsPerPixel;
  }
  void TearDown() override {
    ClearDrawCache(dc_, dc_, dc_);
    DrawingDC = saved_.drawing;
    CurrentViewDC = saved_.screen;
    TextReferenceDC = saved_.reference;
    TwipsPerPixel = saved_.twipsPerPixel;
    SelectObject(dc_, old_);
    DeleteDC(dc_);
    DeleteObject(bitmap_);
  }
  void Clear() {
    const RECT all{0, 0, kWidth * kTwipsPerPixel, kHeight * kTwipsPerPixel};
    HBRUSH background = CreateSolidBrush(kBackground);
    FillRect(dc_, &all, background);
    DeleteObject(background);
  }
  // The canvas saved under the name in the temporary folder's velq-baseobject.
  std::filesystem::path Save(const std::string& name) {
    auto path = picturetest::PictureOutputDir("velq-baseobject") / name;
    EXPECT_TRUE(SaveDCBitmapPNG(dc_, path.c_str()));
    return path;
  }

  struct Saved {
    HDC drawing;
    HDC screen;
    HDC reference;
    int twipsPerPixel;
  };
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  Saved saved_{};
};

}  // namespace basetest
