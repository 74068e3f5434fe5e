// The shapes on a form in the real frame (headless): where each is hit, as a table of points and
// rubber bands, the line's diagonal and end handles, the styles a line cannot take, and the fonts no
// shape has.
#include <gtest/gtest.h>

#include "datamgr/records/viewstate.h"
#include "testing/picturecompare.h"
#include "winmgr/objects/drawattributes.h"
#include "winmgr/objects/objecthandlers.h"
#include "winmgr/objects/objectviewcalls.h"
#include "winmgr/objects/tests/formobjects_testing.h"

namespace {

using namespace formtest;

// One pixel in view units: 16 units to a twip and 15 twips to a pixel, so 240. A pen of 4 * kPixel
// is 960 units, or 60 twips.
constexpr LONG kPixel = 16 * 15;

// The helpers ask through SendObjectMessage, so the tests exercise each kind's own handler, not a
// geometry routine beside it.
class Shapes : public ShownForm {
 protected:
  // A shape two inches by one, its pen four pixels wide, filled or not.
  ViewObjectEntry* Shape(WORD kind, bool filled) {
    // The rectangle is given as left, top, right, bottom in view units, and every shape made here
    // lies at the same place.
    const WORD index = MakeAt(kind, 0, LongRect{kInch, kInch, 3 * kInch, 2 * kInch});
    ViewObjectEntry* o = Object(index);
    if (!o) return nullptr;
    o->attributes.lineWidth = static_cast<WORD>(4 * kPixel);
    o->attributes.lineStyle = kLineStyleSolid;
    // Without a fill colour the shape is transparent, and its inside no longer counts as a hit.
    o->attributes.fillColour = filled ? RGB(200, 200, 255) : kNoColour;
    // Hit tests answer 0 while no panel origin is selected, so this has to come before the first
    // HitAt or HitBand.
    SelectObjectPanelOrigin(&o->placement);
    return o;
  }
  // Takes a device point, packed with x in the low word and y in the high.
  static LRESULT HitAt(ViewObjectEntry* o, LONG x, LONG y) {
    return SendObjectMessage(o, kObjectHitTest, kObjectHitPoint, MAKELONG(x, y));
  }
  // Takes the band in view units, unlike HitAt, and passes it by pointer, so it need only live
  // until the call returns.
  static LRESULT HitBand(ViewObjectEntry* o, const LongRect& band) {
    return SendObjectMessage(o, kObjectHitTest, kObjectHitOverlap, reinterpret_cast<LPARAM>(&band));
  }
};

// The outer points are chosen inside the bounding rectangle but off the curve. The ellipse's half
// axes are 1440 and 720 twips; 10 twips in from the left it reaches only about 85 twips above the
// middle, so a point 700 above misses. The rim point, 20 twips in, lies within the 60 twip pen.
TEST_F(Shapes, EllipsesAndRoundedRectanglesAreHitWhereTheirShapeIs) {
  struct Case {
    const char* what;
    WORD kind;
    bool filled;
    int dx, dy;  // twips from the left and the vertical middle of the shape's device rectangle
    LRESULT hit;
  };
  // The shapes are 2880 by 1440 twips, their pen 60 twips wide.
  const Case cases[] = {
      {"transparent ellipse, rim", kObjectKindEllipse, false, 20, 0, 1},
      {"transparent ellipse, centre", kObjectKindEllipse, false, 1440, 0, 0},
      {"filled ellipse, centre", kObjectKindEllipse, true, 1440, 0, 1},
      {"ellipse, outside its curve at the corner", kObjectKindEllipse, true, 10, -700, 0},
      {"transparent rounded rectangle, edge", kObjectKindRoundRect, false, 10, 0, 1},
      {"transparent rounded rectangle, centre", kObjectKindRoundRect, false, 1440, 0, 0},
      {"filled rounded rectangle, centre", kObjectKindRoundRect, true, 1440, 0, 1},
      {"rounded rectangle, its cut-off corner", kObjectKindRoundRect, true, 10, -715, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ViewObjectEntry* o = Shape(c.kind, c.filled);
    ASSERT_NE(o, nullptr);
    // Device units are twips here, so dx and dy can be added to the rectangle directly.
    const RECT r = ScaleViewRectToDc(GetObjectBounds(o));
    EXPECT_EQ(HitAt(o, r.left + c.dx, (r.top + r.bottom) / 2 + c.dy), c.hit);
    // The same point must now miss for every case, even those that hit a moment ago. The next
    // round's Shape selects an origin again, so clearing it does not carry over.
    SetPanelOrigin(nullptr);
    EXPECT_EQ(HitAt(o, r.left + c.dx, (r.top + r.bottom) / 2 + c.dy), 0) << "never without a panel origin";
  }
}

TEST_F(Shapes, ARubberBandOverOnlyARoundedRectanglesCutOffCornerMissesIt) {
  ViewObjectEntry* o = Shape(kObjectKindRoundRect, true);
  ASSERT_NE(o, nullptr);
  // Also used for the ellipse below, which Shape puts at the same rectangle.
  const LongRect b = GetObjectBounds(o);
  // The corner is a quarter of the height (360 twips) across; its cut-off part lies outside the
  // quarter ellipse there.
  EXPECT_EQ(HitBand(o, LongRect{b.left - 1600, b.top - 1600, b.left + 10 * 16, b.top + 10 * 16}), 0);
  // Reaching 150 twips in instead of 10, the band gets past the curve and touches the shape
  // itself.
  EXPECT_EQ(HitBand(o, LongRect{b.left - 1600, b.top - 1600, b.left + 150 * 16, b.top + 150 * 16}), 1);
  // No edge of this band crosses the shape, so enclosing it has to count as overlapping.
  EXPECT_EQ(HitBand(o, LongRect{b.left - 1600, b.top - 1600, b.right + 1600, b.bottom + 1600}), 1)
      << "a band around the whole shape";
  ViewObjectEntry* ellipse = Shape(kObjectKindEllipse, true);
  EXPECT_EQ(HitBand(ellipse, LongRect{b.left - 1600, b.top - 1600, b.left + 10 * 16, b.top + 10 * 16}), 0)
      << "nor the corner beside an ellipse";
}

// The pen is 30 twips wide, so the reach is 15 + 20 = 35 twips on either side. The limit is
// inclusive: 35 hits and 36 misses.
TEST_F(Shapes, ALineIsHitWithinHalfItsWidthAndTwentyUnits) {
  // Top and bottom are equal, so the line is horizontal and the distance from it is simply dy.
  const LongRect flat{kInch, kInch, 3 * kInch, kInch};
  const LineCreation creation{flat, POINT{flat.left, flat.top}};
  ViewObjectEntry* o =
      Object(Make(kObjectKindLine, kLineCreationWithStart, reinterpret_cast<LPARAM>(&creation)));
  ASSERT_NE(o, nullptr);
  o->attributes.lineWidth = static_cast<WORD>(2 * kPixel);  // 30 twips: half of it 15
  SelectObjectPanelOrigin(&o->placement);
  const RECT r = ScaleViewRectToDc(GetObjectBounds(o));
  const LONG middle = (r.left + r.right) / 2;
  struct Case {
    LONG dy;
    LRESULT hit;
  };
  for (const Case& c : {Case{0, 1}, Case{35, 1}, Case{-35, 1}, Case{36, 0}, Case{-36, 0}, Case{300, 0}}) {
    SCOPED_TRACE(c.dy);
    EXPECT_EQ(HitAt(o, middle, r.top + c.dy), c.hit);
  }
  // The reach of 35 twips holds beyond the ends as well: 30 past the end hits, 40 misses.
  EXPECT_EQ(HitAt(o, r.right + 30, r.top), 1) << "past its end by less than the tolerance";
  EXPECT_EQ(HitAt(o, r.right + 40, r.top), 0);
}

// Handles number the corners of the box row by row: 1 top left, 2 top right, 3 bottom left, 4
// bottom right. A line answers only for the two corners it joins, so a rising one has 2 and 3 and
// a falling one 1 and 4.
TEST_F(Shapes, ALineDrawnFromBottomLeftRisesAndItsTopEndIsHandleTwo) {
  const LongRect rect{kInch, kInch, 2 * kInch, 2 * kInch};
  struct Case {
    POINT start;
    WORD rising;
    LRESULT topHandle;
    LRESULT bottomHandle;
  };
  // Either end of a diagonal may be the start; both starts of a pair must give the same line.
  for (const Case& c : {Case{{rect.left, rect.bottom}, 1, 2, 3}, Case{{rect.right, rect.top}, 1, 2, 3},
                        Case{{rect.left, rect.top}, 0, 1, 4}, Case{{rect.right, rect.bottom}, 0, 1, 4}}) {
    SCOPED_TRACE(testing::Message() << c.start.x << "," << c.start.y);
    const LineCreation creation{rect, c.start};
    ViewObjectEntry* o =
        Object(Make(kObjectKindLine, kLineCreationWithStart, reinterpret_cast<LPARAM>(&creation)));
    ASSERT_NE(o, nullptr);
    // Bit 0 of the flag word holds the direction, because the rectangle alone fits both diagonals.
    EXPECT_EQ(o->flagWord & 1, c.rising);
    SelectObjectPanelOrigin(&o->placement);
    const RECT r = ScaleViewRectToDc(GetObjectBounds(o));
    const POINT top = c.rising ? POINT{r.right, r.top} : POINT{r.left, r.top};
    const POINT bottom = c.rising ? POINT{r.left, r.bottom} : POINT{r.right, r.bottom};
    EXPECT_EQ(SendObjectMessage(o, kObjectHandleHitTest, 0, MAKELONG(top.x, top.y)), c.topHandle);
    EXPECT_EQ(SendObjectMessage(o, kObjectHandleHitTest, 0, MAKELONG(bottom.x, bottom.y)), c.bottomHandle);
    EXPECT_EQ(SendObjectMessage(o, kObjectHandleHitTest, 0, MAKELONG((r.left + r.right) / 2, r.top)), 0)
        << "nothing where the box's other corners would be";
    // The line falls the other way: its middle is on it, the far corner not.
    EXPECT_EQ(
        SendObjectMessage(o, kObjectHitTest, 0, MAKELONG((r.left + r.right) / 2, (r.top + r.bottom) / 2)), 1);
    // The box is an inch square, so this corner is about 1018 twips from the line, far beyond the
    // hit tolerance.
    const POINT off = c.rising ? POINT{r.left, r.top} : POINT{r.right, r.top};
    EXPECT_EQ(SendObjectMessage(o, kObjectHitTest, 0, MAKELONG(off.x, off.y)), 0);
  }
}

TEST_F(Shapes, ALineTakesNoBevelledFrameAndEveryShapeHasNoFont) {
  const LineCreation creation{LongRect{kInch, kInch, 2 * kInch, 2 * kInch}, POINT{kInch, kInch}};
  ViewObjectEntry* line =
      Object(Make(kObjectKindLine, kLineCreationWithStart, reinterpret_cast<LPARAM>(&creation)));
  ASSERT_NE(line, nullptr);
  // Styles 1 and 2 are turned into 0 on both ways: when set by message and when read back from an
  // entry that already holds them.
  for (WORD style : {WORD{1}, WORD{2}}) {
    DrawAttributes change{};
    change.lineStyle = style;
    // The change flag names the line style as the one field to take from the otherwise zeroed
    // record.
    SendObjectMessage(line, kObjectAttributes, kObjectSetFlag | kChangeLineStyle,
                      reinterpret_cast<LPARAM>(&change));
    EXPECT_EQ(line->attributes.lineStyle, 0) << style;
    // Written straight into the entry, past the handler, so that reading is tested apart from
    // setting.
    line->attributes.lineStyle = style;
    DrawAttributes read{};
    SendObjectMessage(line, kObjectAttributes, 0, reinterpret_cast<LPARAM>(&read));
    EXPECT_EQ(read.lineStyle, 0) << "a stored " << style << " reads as solid";
  }
  line->attributes.lineStyle = 7;
  DrawAttributes read{};
  SendObjectMessage(line, kObjectAttributes, 0, reinterpret_cast<LPARAM>(&read));
  EXPECT_EQ(read.lineStyle, 7) << "the double line stays";
  for (WORD kind : {kObjectKindRectangle, kObjectKindEllipse, kObjectKindRoundRect, kObjectKindLine}) {
    ViewObjectEntry* o = Shape(kind, false);
    ASSERT_NE(o, nullptr);
    // The parameter is 0 even for the query and the set, so a shape has to answer without reading
    // or writing a FontSpec through it.
    for (DWORD flags : {DWORD{0}, kObjectQueryFlag, kObjectSetFlag})
      EXPECT_EQ(SendObjectMessage(o, kObjectFonts, flags, 0), 0) << kind;
  }
}

// The view calls take a bare function pointer without arguments for the tool, so each tool needs a
// function of its own.
WORD RectangleTool() {
  return kObjectKindRectangle;
}
WORD EllipseTool() {
  return kObjectKindEllipse;
}

// Both conditions are needed: the first two cases drop one each and expect the shape's own
// outline, and only the third expects the rectangle.
TEST_F(Shapes, UnderRecordsAcrossTheRectangleToolOutlinesEveryShapeAsARectangle) {
  const ObjectViewCalls saved = GetObjectViewCalls();
  struct Case {
    bool across;
    WORD (*tool)();
    bool rectangle;
  };
  // The rectangle kind is left out, since its own outline passes through both corners in any case
  // and could not tell the cases apart.
  for (WORD kind : {kObjectKindEllipse, kObjectKindRoundRect, kObjectKindLine}) {
    ViewObjectEntry* made = Shape(kind, false);
    ASSERT_NE(made, nullptr);
    // Painted red, so that the outline's black shows over the shape as well as beside it.
    made->attributes.lineColour = RGB(255, 0, 0);
    // Indexes start at 1, hence the + 1 to the distance from the first entry. The index is kept so
    // that the entry can be looked up afresh in each round and again after the snapshot.
    const WORD index = static_cast<WORD>(made - Object(1) + 1);
    for (const Case& c : {Case{false, &RectangleTool, false}, Case{true, &EllipseTool, false},
                          Case{true, &RectangleTool, true}}) {
      SCOPED_TRACE(::testing::Message() << "kind " << kind << (c.across ? ", across" : "")
                                        << (c.tool == &RectangleTool ? ", rectangle tool" : ""));
      ViewObjectEntry* o = Object(index);
      // A copy of the saved calls with only the tool replaced, so everything else the drawing
      // calls stays as it was.
      ObjectViewCalls calls = saved;
      calls.toolObjectKind = c.tool;
      SetObjectViewCalls(&calls);
      ViewState* state = GetCurrentViewState();
      const WORD flags = state->displayFlags;
      if (c.across) state->displayFlags |= kViewColumnArrangement;
      // Taken after the tool and the arrangement are set, so that the outline drawn below is what
      // the two pictures are compared for.
      const fs::path before = Snapshot("before");
      // The outline is drawn for the current view and from the selected panel origin, so both are
      // set again after the snapshot.
      SetCurrentView(child_);
      o = Object(index);
      SelectObjectPanelOrigin(&o->placement);
      const LongRect rect = ObjectBounds(o);
      const RECT r = PixelsOf(o);
      CallObjectInViewDC(o, kObjectOutline, 0, reinterpret_cast<LPARAM>(&rect));
      const fs::path after = picturetest::PictureOutputDir("velq-formobjects") / "outline.png";
      ASSERT_TRUE(UserSaveWindowPNG(Pane(), after.string().c_str()));
      // The flags and the calls are put back before the pictures are judged, so that the next case
      // starts from the same state.
      state->displayFlags = flags;
      SetObjectViewCalls(&saved);
      const picturetest::Picture a(before);
      const picturetest::Picture b(after);
      ASSERT_TRUE(a.Ok() && b.Ok());
      // A rectangle's outline, and only that, passes through both top corners.
      const bool left = a.At(r.left, r.top) != b.At(r.left, r.top);
      const bool right = a.At(r.right - 1, r.top) != b.At(r.right - 1, r.top);
      EXPECT_EQ(left && right, c.rectangle);
    }
  }
}

}  // namespace
