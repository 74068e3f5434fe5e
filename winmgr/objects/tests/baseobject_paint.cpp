// Base objects as painted: a framed rectangle with its shadow nine pixels right of and below it, in
// the look of its line style, drawn on a canvas mapped to twips as the view DC is, and compared pixel
// by pixel with the reference in tests/data/baseobject (no text is drawn, so no font moves a pixel).
// The pictures made are left in the temporary folder's velq-baseobject.
#include <gtest/gtest.h>

#include "winmgr/objects/tests/baseobject_testing.h"

namespace {

using basetest::BaseCanvas;
using basetest::BaseObject;
using basetest::kPixel;
using basetest::Send;

std::filesystem::path ReferenceDir() {
  return picturetest::ReferenceDir("winmgr/objects/tests/data", "baseobject");
}

// With a view state at 100 %: a solid line is as wide as the object's line width.
class BasePaint : public BaseCanvas {
 protected:
  void SetUp() override {
    BaseCanvas::SetUp();
    state_.scaleWord = kViewScaleFull;
    SetCurrentViewState(&state_);
  }
  void TearDown() override {
    SetCurrentViewState(nullptr);
    BaseCanvas::TearDown();
  }
  ViewState state_{};
};

LongRect Pixels(LONG left, LONG top, LONG right, LONG bottom) {
  return LongRect{left * kPixel, top * kPixel, right * kPixel, bottom * kPixel};
}

TEST_F(BasePaint, AShadowedFramedObjectPaintsItsReferencePicture) {
  // A filled one in a two-pixel line, a transparent sunken frame and a filled double frame without
  // a shadow.
  ViewObjectEntry filled = BaseObject(Pixels(6, 6, 46, 36), basetest::kYellow);
  filled.attributes.lineWidth = static_cast<WORD>(2 * kPixel);
  filled.attributes.shadowColour = basetest::kGrey;
  ViewObjectEntry sunken = BaseObject(Pixels(62, 6, 102, 36));
  sunken.attributes.lineStyle = kLineStyleSunkenFrame;
  sunken.attributes.shadowColour = basetest::kGrey;
  ViewObjectEntry doubled = BaseObject(Pixels(6, 54, 102, 84), basetest::kYellow);
  doubled.attributes.lineStyle = kLineStyleDoubleFrame;
  for (ViewObjectEntry* o : {&filled, &sunken, &doubled}) EXPECT_EQ(Send(*o, kObjectPaint), 0);
  const auto made = Save("painted.png");
  const picturetest::Picture p(made);
  ASSERT_TRUE(p.Ok());
  // The frame over the fill, the shadow beside and below it and not above.
  EXPECT_EQ(p.At(6, 20), surfacetest::kRed);
  EXPECT_EQ(p.At(7, 20), surfacetest::kRed);
  EXPECT_EQ(p.At(25, 20), basetest::kYellow);
  EXPECT_EQ(p.At(50, 30), basetest::kGrey);
  EXPECT_EQ(p.At(30, 40), basetest::kGrey);
  EXPECT_EQ(p.At(50, 10), basetest::kBackground);
  EXPECT_EQ(p.At(10, 40), basetest::kBackground);
  // Through the transparent frame the shadow shows where it lies under the object.
  EXPECT_EQ(p.At(90, 30), basetest::kGrey);
  EXPECT_EQ(p.At(70, 12), basetest::kBackground);
  // The double frame has none.
  EXPECT_EQ(p.At(104, 88), basetest::kBackground);
  picturetest::ExpectSamePixels(made, ReferenceDir(), "painted.png");
}

}  // namespace
