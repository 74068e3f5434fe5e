// The base object's answers message by message, on a canvas standing in for the view's DCs: its
// bounds by line style, hit tests, handles, attributes, the rectangle set and placed and aligned, the
// flags, macros, command states, fonts, faces, named styles, colours and lines, and the selection bits
// senders of the data side working over base objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "datamgr/documents/selectionbits.h"
#include "datamgr/documents/tests/objectpage_testing.h"
#include "datamgr/documents/viewblocks.h"
#include "datamgr/documents/viewrecord.h"
#include "resource/macros/macrorun.h"
#include "utils/memory.h"
#include "winmgr/objects/selectiontracking.h"
#include "winmgr/objects/tests/baseobject_testing.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/views/panels.h"

namespace {

using basetest::BaseCanvas;
using basetest::BaseObject;
using basetest::Bounds;
using basetest::DcPoint;
using basetest::kPixel;
using basetest::Send;
using surfacetest::kTwipsPerPixel;

// A kind of the tests' own over the base: the answers a test gives first, then the base's; the
// messages it got and the flags they came with.
std::map<WORD, std::function<LRESULT(ViewObjectEntry*, DWORD, LPARAM)>> g_answers;
// Messages stand here in the order they arrived, including those that the base sends back to the
// object while it works on another one.
std::vector<std::pair<WORD, DWORD>> g_seen;

// Noting the message comes before looking for an answer, so a test can check what was sent even
// where it replaces the answer. An entry in g_answers takes the place of the base's work
// altogether; one that wants to amend the base's result has to call BaseObjectHandler itself.
LRESULT OverBase(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter) {
  g_seen.emplace_back(message, flags);
  if (auto it = g_answers.find(message); it != g_answers.end()) return it->second(object, flags, parameter);
  return BaseObjectHandler(object, message, flags, parameter);
}

class BaseMessages : public BaseCanvas {
 protected:
  // Both containers are global, so they are emptied before each test; otherwise an answer given by
  // one test would still speak for the objects of the next.
  void SetUp() override {
    BaseCanvas::SetUp();
    g_answers.clear();
    g_seen.clear();
  }
  // The view state and the call tables that tests install are locals of the test body and are gone
  // by now. Taking the pointers out keeps the next test from reaching them.
  void TearDown() override {
    SetCurrentViewState(nullptr);
    SetObjectViewCalls(nullptr);
    SetViewObjectCalls(nullptr);
    BaseCanvas::TearDown();
  }
};

// --- Bounds ---------------------------------------------------------------------------------------------

TEST_F(BaseMessages, BoundsGrowAndShrinkByTheHalvesOfEachStylesPen) {
  const LongRect r{20 * kPixel, 10 * kPixel, 80 * kPixel, 60 * kPixel};
  // A pen of n pixels lies over the edge with its smaller half outside and its larger half inside:
  // one pixel gives 0 and 1, four give 2 and 2, five give 2 and 3. The framed styles have a fixed
  // thickness, so the raised frame given a width of nine still moves by 2 and 3, and the dashed
  // line counts as one pixel.
  struct Case {
    const char* name;
    WORD style;
    WORD width;
    LONG out;  // pixels each side moves out with 0x01
    LONG in;   // and in with 0x02
  } cases[] = {
      {"a one-pixel solid line", kLineStyleSolid, static_cast<WORD>(kPixel), 0, 1},
      {"no width is one pixel", kLineStyleSolid, 0, 0, 1},
      {"a four-pixel solid line", kLineStyleSolid, static_cast<WORD>(4 * kPixel), 2, 2},
      {"a five-pixel solid line", kLineStyleSolid, static_cast<WORD>(5 * kPixel), 2, 3},
      {"the sunken frame", kLineStyleSunkenFrame, 0, 2, 3},
      {"the raised frame", kLineStyleRaisedFrame, static_cast<WORD>(9 * kPixel), 2, 3},
      {"the double frame", kLineStyleDoubleFrame, 0, 1, 2},
      {"a dashed line of any width", kLineStyleDash, static_cast<WORD>(9 * kPixel), 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewObjectEntry o = BaseObject(r);
    o.attributes.lineStyle = c.style;
    o.attributes.lineWidth = c.width;
    // Without flags the rectangle comes back as stored, whatever the line.
    const LongRect plain = Bounds(o, 0);
    EXPECT_EQ(plain.left, r.left);
    EXPECT_EQ(plain.bottom, r.bottom);
    // For the five-pixel line the left edge goes from pixel 20 out to 18 here, and in to 23 for
    // the inner bounds below.
    const LongRect outer = Bounds(o, kObjectBoundsOuter);
    EXPECT_EQ(outer.left, r.left - c.out * kPixel);
    EXPECT_EQ(outer.top, r.top - c.out * kPixel);
    EXPECT_EQ(outer.right, r.right + c.out * kPixel);
    EXPECT_EQ(outer.bottom, r.bottom + c.out * kPixel);
    const LongRect inner = Bounds(o, kObjectBoundsInner);
    EXPECT_EQ(inner.left, r.left + c.in * kPixel);
    EXPECT_EQ(inner.top, r.top + c.in * kPixel);
    EXPECT_EQ(inner.right, r.right - c.in * kPixel);
    EXPECT_EQ(inner.bottom, r.bottom - c.in * kPixel);
    // In the view DC's units: twips, a pixel being 15 of them.
    const LongRect dc = Bounds(o, kObjectBoundsOuter | kObjectBoundsInDc);
    // With the five-pixel line the left edge is 18 pixels, or 270 twips, and the bottom 62 pixels,
    // or 930 twips.
    EXPECT_EQ(dc.left, (20 - c.out) * kTwipsPerPixel);
    EXPECT_EQ(dc.bottom, (60 + c.out) * kTwipsPerPixel);
  }
}

// --- Hit tests ------------------------------------------------------------------------------------------

// The object of the hit tests: 10 to 90 pixels across, 10 to 70 down, in a one-pixel line.
constexpr LongRect kHitRect{10 * kPixel, 10 * kPixel, 90 * kPixel, 70 * kPixel};

// Gives the top-left twip of a pixel: pixel 10, 40 becomes the point 150, 600. A point elsewhere
// within a pixel has to be built with DcPoint.
LPARAM AtPixel(LONG x, LONG y) {
  return DcPoint(x * kTwipsPerPixel, y * kTwipsPerPixel);
}

TEST_F(BaseMessages, ATransparentObjectIsHitOnItsFrameAndAFilledOneAlsoInItsMiddle) {
  // The left edge belongs to the object and the right edge does not. The object ends at 90 pixels,
  // 1350 twips: the point at 1349 still lies on the last pixel of the frame, while the one at 1350
  // is past it. A one-pixel line also means that pixel 11 is already interior, which a transparent
  // object lets through.
  struct Case {
    const char* name;
    LPARAM point;
    bool transparentHit;
    bool filledHit;
  } cases[] = {
      {"on the left edge", AtPixel(10, 40), true, true},
      {"on the right edge's pixel", DcPoint(90 * kTwipsPerPixel - 1, 40 * kTwipsPerPixel), true, true},
      {"on the top edge", AtPixel(50, 10), true, true},
      {"one pixel in", AtPixel(11, 40), false, true},
      {"in the middle", AtPixel(50, 40), false, true},
      {"outside", AtPixel(9, 40), false, false},
      {"past the right edge", AtPixel(90, 40), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewObjectEntry transparent = BaseObject(kHitRect);
    ViewObjectEntry filled = BaseObject(kHitRect, basetest::kYellow);
    EXPECT_EQ(Send(transparent, kObjectHitTest, kObjectHitPoint, c.point), c.transparentHit ? 1 : 0);
    EXPECT_EQ(Send(filled, kObjectHitTest, kObjectHitPoint, c.point), c.filledHit ? 1 : 0);
  }
}

TEST_F(BaseMessages, RectanglesHitByMeetingOrEnclosingTheObject) {
  // A rectangle is measured more generously than a point: one that starts exactly at the right
  // edge, 90, still counts as meeting the object, and one starting at 91 does not. A band that
  // stays between 20 and 80 across and 20 and 60 down never meets the frame, so it finds the
  // filled object alone. Enclosing accepts equal edges, but a right edge at 89 leaves part of the
  // object outside and misses for both.
  struct Case {
    const char* name;
    DWORD flags;
    LongRect rect;
    bool transparentHit;
    bool filledHit;
  } cases[] = {
      {"a band across the middle",
       kObjectHitOverlap,
       {0, 30 * kPixel, 100 * kPixel, 40 * kPixel},
       true,
       true},
      {"a band inside the frame",
       kObjectHitOverlap,
       {20 * kPixel, 20 * kPixel, 80 * kPixel, 60 * kPixel},
       false,
       true},
      {"touching the right edge", kObjectHitOverlap, {90 * kPixel, 0, 99 * kPixel, 99 * kPixel}, true, true},
      {"beside it", kObjectHitOverlap, {91 * kPixel, 0, 99 * kPixel, 99 * kPixel}, false, false},
      {"around it", kObjectHitEnclosed, {10 * kPixel, 10 * kPixel, 90 * kPixel, 70 * kPixel}, true, true},
      {"around part of it",
       kObjectHitEnclosed,
       {10 * kPixel, 10 * kPixel, 89 * kPixel, 70 * kPixel},
       false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewObjectEntry transparent = BaseObject(kHitRect);
    ViewObjectEntry filled = BaseObject(kHitRect, basetest::kYellow);
    EXPECT_EQ(Send(transparent, kObjectHitTest, c.flags, &c.rect), c.transparentHit ? 1 : 0);
    EXPECT_EQ(Send(filled, kObjectHitTest, c.flags, &c.rect), c.filledHit ? 1 : 0);
  }
  // Any other form answers whether the object is transparent.
  ViewObjectEntry transparent = BaseObject(kHitRect);
  ViewObjectEntry filled = BaseObject(kHitRect, basetest::kYellow);
  EXPECT_EQ(Send(transparent, kObjectHitTest, 3, 0), 1);
  EXPECT_EQ(Send(filled, kObjectHitTest, 3, 0), 0);
}

TEST_F(BaseMessages, TheHitTestAsksTheObjectForItsBoundsAndWhetherItIsTransparent) {
  // The entry itself has no fill and ends at pixel 90. Both points would miss if the hit test read
  // the entry's fields instead of sending the object its messages.
  ViewObjectEntry o = BaseObject(kHitRect);
  o.handler = &OverBase;
  // The kind says it is filled and twice as wide.
  g_answers[kObjectTransparent] = [](ViewObjectEntry*, DWORD, LPARAM) { return LRESULT{0}; };
  g_answers[kObjectBounds] = [](ViewObjectEntry* object, DWORD flags, LPARAM parameter) {
    // The base fills the caller's rectangle first and the right edge is then doubled in place, so
    // whatever units and flags were asked for still apply. The object now reaches to about pixel
    // 180, which takes in the point at 150.
    BaseObjectHandler(object, kObjectBounds, flags, parameter);
    reinterpret_cast<LongRect*>(parameter)->right *= 2;
    return LRESULT{0};
  };
  EXPECT_EQ(Send(o, kObjectHitTest, kObjectHitPoint, AtPixel(150, 40)), 1);
  EXPECT_EQ(Send(o, kObjectHitTest, kObjectHitPoint, AtPixel(50, 40)), 1);
}

TEST_F(BaseMessages, WithoutAPanelOriginEveryHitTestMisses) {
  InstallPanelServices();
  const LongRect panel{5 * kPixel, 5 * kPixel, 100 * kPixel, 100 * kPixel};
  // The object's rectangle is relative to its panel, so an origin of 5, 5 moves the place where it
  // is hit by five pixels each way. Pixel 94 becomes a hit, and pixel 12, inside the stored
  // rectangle, becomes a miss.
  SetPanelOrigin(&panel);
  // Against the panel's origin: 15 to 95 pixels across, 15 to 75 down.
  ViewObjectEntry filled = BaseObject(kHitRect, basetest::kYellow);
  const LongRect band{0, 40 * kPixel, 100 * kPixel, 41 * kPixel};
  const LongRect all{0, 0, 200 * kPixel, 200 * kPixel};
  EXPECT_EQ(Send(filled, kObjectHitTest, kObjectHitPoint, AtPixel(94, 40)), 1);
  EXPECT_EQ(Send(filled, kObjectHitTest, kObjectHitPoint, AtPixel(12, 40)), 0);
  EXPECT_EQ(Send(filled, kObjectHitTest, kObjectHitOverlap, &band), 1);
  EXPECT_EQ(Send(filled, kObjectHitTest, kObjectHitEnclosed, &all), 1);
  // The same band and the same large rectangle that hit just above are sent again, so the missing
  // origin alone makes the difference.
  SetPanelOrigin(nullptr);
  EXPECT_EQ(Send(filled, kObjectHitTest, kObjectHitPoint, AtPixel(50, 40)), 0);
  EXPECT_EQ(Send(filled, kObjectHitTest, kObjectHitOverlap, &band), 0);
  EXPECT_EQ(Send(filled, kObjectHitTest, kObjectHitEnclosed, &all), 0);
  // A real origin is put back before the source is taken away, so the missing one does not outlast
  // this test.
  SetPanelOrigin(&panel);
  SetPanelOriginSource(nullptr);
}

// --- Handles, outline, press feedback -------------------------------------------------------------------

TEST_F(BaseMessages, TheHandlesAreFourSquaresOnePixelOutsideTheCornersInOrder) {
  ViewObjectEntry o = BaseObject(kHitRect);
  // Each square reaches 40 twips either way of its corner moved a pixel out.
  const LONG p = kTwipsPerPixel;
  // Corner 1 moved out lies at 135 twips, so its square runs from 95 up to but not including 175:
  // offsets of -40 and +39 hit. At the bottom right the centre is 1365, 1065; 1404 across still
  // hits and 1405 answers 0. The numbers go top left, top right, bottom left, bottom right.
  struct Case {
    LONG x;
    LONG y;
    LRESULT handle;
  } cases[] = {
      {10 * p - p, 10 * p - p, 1},      {10 * p - p - 40, 10 * p - p - 40, 1},
      {10 * p - p + 39, 10 * p, 1},     {90 * p + p, 10 * p - p, 2},
      {10 * p - p, 70 * p + p, 3},      {90 * p + p + 39, 70 * p + p + 39, 4},
      {90 * p + p + 40, 70 * p + p, 0}, {50 * p, 40 * p, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Send(o, kObjectHandleHitTest, 0, DcPoint(c.x, c.y)), c.handle) << c.x << "," << c.y;
}

TEST_F(BaseMessages, HandlesAndThePressFeedbackDrawnTwiceLeaveTheCanvasAsItWas) {
  ViewObjectEntry o = BaseObject(kHitRect, basetest::kYellow);
  // The object is painted first so that the inversion has both a yellow fill and a frame to work
  // on, and the two can be told apart afterwards.
  Send(o, kObjectPaint);
  const picturetest::Picture before(Save("handles-before.png"));
  // Both messages are checked against the one picture taken before the loop. That holds for the
  // second because the first has been drawn twice and has put the canvas back.
  for (WORD message : {kObjectSelectionHandles, kObjectPressFeedback}) {
    SCOPED_TRACE(message);
    Send(o, message);
    const picturetest::Picture once(Save("handles-once.png"));
    Send(o, message);
    const picturetest::Picture twice(Save("handles-twice.png"));
    int changed = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        changed += once.At(x, y) != before.At(x, y);
        // A fatal check stops at the first wrong pixel; a plain one could report thousands.
        ASSERT_EQ(twice.At(x, y), before.At(x, y)) << x << "," << y;
      }
    EXPECT_GT(changed, 0);
    if (message == kObjectSelectionHandles) {
      // The top-left square covers the corner's pixel, inverted.
      EXPECT_NE(once.At(9, 9), before.At(9, 9));
      EXPECT_EQ(once.At(50, 40), before.At(50, 40));
    } else {
      // The interior inverted, the frame left.
      EXPECT_NE(once.At(50, 40), before.At(50, 40));
      EXPECT_EQ(once.At(10, 40), before.At(10, 40));
    }
  }
}

TEST_F(BaseMessages, ARecordBodysObjectInARecordsAcrossViewShowsNoHandlesOutsideTextMode) {
  ViewState state{};
  state.displayFlags = kViewColumnArrangement;
  SetCurrentViewState(&state);
  ViewObjectEntry o = BaseObject(kHitRect);
  // The placement and the view's column flag have to come together for the handles to be left out,
  // so both are set here.
  o.placement.kind = kPlacementRepeatedBody;
  const picturetest::Picture before(Save("nohandles-before.png"));
  Send(o, kObjectSelectionHandles);
  const picturetest::Picture after(Save("nohandles-after.png"));
  // Pixel 9, 9 is one pixel outside the object's corner at 10, 10, in the middle of where the
  // first handle would be.
  EXPECT_EQ(after.At(9, 9), before.At(9, 9));
  // The flag is added to the column arrangement and does not replace it, so the handles return
  // because of the text mode alone.
  state.displayFlags |= kViewNoDataInDesign;
  Send(o, kObjectSelectionHandles);
  const picturetest::Picture shown(Save("nohandles-textmode.png"));
  EXPECT_NE(shown.At(9, 9), before.At(9, 9));
}

TEST_F(BaseMessages, TheOutlineIsABlackUnfilledRectangleWhereverItIsAsked) {
  ViewObjectEntry o = BaseObject(kHitRect, basetest::kYellow);
  // The object gets a shadow colour so that the check at 62, 52, just beyond the outline's
  // bottom-right corner, would notice a shadow being drawn with it.
  o.attributes.shadowColour = basetest::kGrey;
  const LongRect outline{30 * kPixel, 20 * kPixel, 60 * kPixel, 50 * kPixel};
  // The rectangle to outline comes with the message; the object's own, from 10 to 90 across, plays
  // no part.
  Send(o, kObjectOutline, 0, &outline);
  const picturetest::Picture p(Save("outline.png"));
  EXPECT_EQ(p.At(30, 35), basetest::kBlack);
  EXPECT_EQ(p.At(45, 20), basetest::kBlack);
  EXPECT_EQ(p.At(45, 35), basetest::kBackground);
  EXPECT_EQ(p.At(10, 40), basetest::kBackground) << "the object itself is not drawn";
  EXPECT_EQ(p.At(62, 52), basetest::kBackground) << "no shadow";
}

// --- Attributes, tracking, creating ------------------------------------------------------------------

TEST_F(BaseMessages, AttributesAreGivenWholeAndSetByTheSelectionBits) {
  ViewObjectEntry o = BaseObject(kHitRect);
  DrawAttributes got{};
  EXPECT_EQ(Send(o, kObjectAttributes, 0, &got), 1);
  EXPECT_EQ(std::memcmp(&got, &o.attributes, sizeof got), 0);
  // Each field has a value of its own, in the order line, fill, text and shadow colour, width,
  // style and font, so a field copied to the wrong place would show. The font is in none of the
  // flag combinations below and must stay the object's.
  const DrawAttributes change{1, 2, 3, 4, 5, 6, FontSpec{999, 9, 9}};
  const auto width = static_cast<WORD>(kPixel);
  struct Case {
    DWORD flags;
    DrawAttributes expected;
  } cases[] = {
      // The set flag is the text colour's bit as well: a set always takes the text colour.
      {kObjectSetFlag | kChangeFillColour, {surfacetest::kRed, 2, 3, kNoColour, width, 0, o.attributes.font}},
      {kObjectSetFlag | kChangeLineColour | kChangeShadowColour | kChangeLineWidth,
       {1, kNoColour, 3, 4, 5, 0, o.attributes.font}},
      // The line style with the high word of the flags.
      {kObjectSetFlag | (DWORD{1} << 16),
       {surfacetest::kRed, kNoColour, 3, kNoColour, width, 6, o.attributes.font}},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh copy; otherwise the colours set by one would still be there in
    // the next.
    ViewObjectEntry changed = o;
    EXPECT_EQ(Send(changed, kObjectAttributes, c.flags, &change), 0);
    // Comparing the whole block also proves that the fields not named by the flags were left
    // alone.
    EXPECT_EQ(std::memcmp(&changed.attributes, &c.expected, sizeof c.expected), 0) << std::hex << c.flags;
  }
}

TEST_F(BaseMessages, ADrawingThatEndsWithoutARectangleMakesNothing) {
  ViewObjectEntry o = BaseObject(kHitRect);
  o.handler = &OverBase;
  // An empty tracking block stands for a press that never became a drag, so there is no rectangle
  // to create from or to move to.
  ObjectTracking tracking{};
  EXPECT_EQ(Send(o, kObjectCreateByDrawing, kObjectTrackEnded, &tracking), 0);
  EXPECT_EQ(Send(o, kObjectMoveTracking, 1, &tracking), 0);
  // The answer 0 alone would not show that nothing was made; the recorded messages do, since
  // creating goes through the object's own handler.
  for (const auto& [message, flags] : g_seen) EXPECT_NE(message, kObjectCreate);
}

TEST_F(BaseMessages, SizingStartsFromTheCornerOppositeTheGrabbedHandle) {
  const LongRect b{100, 200, 300, 400};
  // The grabbed corner moves and the one diagonally across stays. Handle 1 is the top left, so
  // 100, 200 moves and 300, 400 is fixed. Numbers outside 1 to 4 still give a usable pair: 5
  // behaves as 2 and 0 as 1. The extra bit is no part of the corner's number.
  struct Case {
    WORD handle;
    POINT fixed;
    POINT moving;
  } cases[] = {
      {1, {300, 400}, {100, 200}},
      {2, {100, 400}, {300, 200}},
      {3, {300, 200}, {100, 400}},
      {4, {100, 200}, {300, 400}},
      {5, {100, 400}, {300, 200}},
      {0, {300, 400}, {100, 200}},
      {kTrackingHandleExtraBit | 4, {100, 200}, {300, 400}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.handle);
    ViewObjectEntry o = BaseObject(b);
    ObjectTracking tracking{};
    tracking.handle = c.handle;
    // The tracker ends without a rectangle: nothing is resized.
    EXPECT_EQ(Send(o, kObjectResizeTracking, kObjectTrackFirst, &tracking), 0);
    EXPECT_EQ(tracking.fixedCorner.x, c.fixed.x);
    EXPECT_EQ(tracking.fixedCorner.y, c.fixed.y);
    EXPECT_EQ(tracking.movingCorner.x, c.moving.x);
    EXPECT_EQ(tracking.movingCorner.y, c.moving.y);
    // The tracking block has received the object's bounds to work from, while the object itself
    // keeps its rectangle.
    EXPECT_EQ(tracking.bounds.right, 300);
    EXPECT_EQ(o.rect.right, 300);
  }
}

TEST_F(BaseMessages, OnTheTrackerASizingOrADrawingEndsWithTheRectangleTheMouseLeft) {
  // View units are 16 to the view-DC unit with no view calls installed.
  const auto dc = [](LONG x, LONG y) { return POINT{x / 16, y / 16}; };
  const LongRect b{16 * 100, 16 * 200, 16 * 300, 16 * 400};
  struct Case {
    const char* name;
    WORD message;
    WORD handle;
    POINT start;  // view units
    POINT end;
    LongRect expected;  // 0 wide: no rectangle answered
  } cases[] = {
      {"the bottom-right handle moved out",
       kObjectResizeTracking,
       4,
       {16 * 300, 16 * 400},
       {16 * 350, 16 * 420},
       {16 * 100, 16 * 200, 16 * 350, 16 * 420}},
      {"the top-left handle dragged past the far corner",
       kObjectResizeTracking,
       1,
       {16 * 100, 16 * 200},
       {16 * 400, 16 * 500},
       {16 * 300, 16 * 400, 16 * 400, 16 * 500}},
      {"a drawing from the press to the release",
       kObjectCreateByDrawing,
       0,
       {16 * 10, 16 * 20},
       {16 * 60, 16 * 50},
       {16 * 10, 16 * 20, 16 * 60, 16 * 50}},
      {"a drawing without size makes nothing",
       kObjectCreateByDrawing,
       0,
       {16 * 10, 16 * 20},
       {16 * 10, 16 * 20},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewObjectEntry o = BaseObject(b);
    ObjectTracking tracking{};
    tracking.handle = c.handle;
    tracking.press = dc(c.start.x, c.start.y);
    // The tracker expects this sequence: the first message takes the starting corner, the move
    // brings the new position, and the end asks for the result at the position last given.
    Send(o, c.message, kObjectTrackFirst, &tracking);
    tracking.press = dc(c.end.x, c.end.y);
    Send(o, c.message, kTrackMove, &tracking);
    const LRESULT answer = Send(o, c.message, kObjectTrackEnded, &tracking);
    if (c.expected.right == 0) {
      EXPECT_EQ(answer, 0);
      continue;
    }
    // The answer to a resize is used as an address just below, so a zero has to end the test here.
    ASSERT_NE(answer, 0);
    // A resize answers with the address of the new rectangle and leaves storing it to the caller.
    // A drawing creates the object at once, so its rectangle is read from the object.
    const LongRect r =
        c.message == kObjectResizeTracking ? *reinterpret_cast<const LongRect*>(answer) : o.rect;
    EXPECT_EQ(r.left, c.expected.left);
    EXPECT_EQ(r.top, c.expected.top);
    EXPECT_EQ(r.right, c.expected.right);
    EXPECT_EQ(r.bottom, c.expected.bottom);
  }
}

TEST_F(BaseMessages, ANewObjectTakesTheViewsDefaultsAndNoFlagsMacrosOrStyle) {
  ViewRecord view{};
  view.defaults = DrawAttributes{1, 2, 3, 4, 5, 6, FontSpec{7, 8, 9}};
  CurrentViewScope current(&view);
  ViewObjectEntry o = BaseObject(LongRect{});
  // The entry is filled with leftovers first; zero fields would let a create that forgets to clear
  // them pass.
  o.flagWord = 0xFFFF;
  o.flagLong = 0xFFFFFFFF;
  o.macros[1] = 4;
  o.namedStyle = 3;
  const LongRect where{1, 2, 3, 4};
  // The rectangle comes from the caller and the attributes from the current view, so creating
  // needs a view to be current.
  EXPECT_EQ(Send(o, kObjectCreate, 0, &where), 1);
  EXPECT_EQ(std::memcmp(&o.rect, &where, sizeof where), 0);
  EXPECT_EQ(std::memcmp(&o.attributes, &view.defaults, sizeof view.defaults), 0);
  EXPECT_EQ(o.flagWord, 0);
  EXPECT_EQ(o.flagLong, 0u);
  EXPECT_EQ(o.macros[1], 0);
  EXPECT_EQ(o.namedStyle, kNoNamedStyle);
  EXPECT_EQ(Send(o, kObjectDestroy), 0);
  EXPECT_EQ(o.handler, nullptr) << "freed, its entry is free";
}

// --- The rectangle ----------------------------------------------------------------------------------------

TEST_F(BaseMessages, SettingTheRectangleTakesThePartsTheFlagsNameWithinThePage) {
  ViewRecord view{};
  view.pageRect = LongRect{0, 0, 20000, 30000};
  const LongRect start{1000, 2000, 3000, 4000};
  // Unnamed parts hold the filler 9, which would show up if it were taken. A width or height
  // travels in the right or bottom slot and is counted from the left or top: left 400 with width
  // 600 gives a right edge of 1000, and width 600 alone counts from the old left, 1000, to 1600.
  // Parts set singly are held in the page, -500 becoming 0 and 40000 becoming 30000; a whole
  // rectangle is stored even if it leaves the page.
  struct Case {
    const char* name;
    DWORD flags;
    LongRect given;
    LongRect expected;
    bool withView;
  } cases[] = {
      {"whole, as given", kObjectSetRectWhole, {-10, -20, 50000, 60000}, {-10, -20, 50000, 60000}, true},
      {"no flags, as given", 0, {-10, -20, 50000, 60000}, {-10, -20, 50000, 60000}, true},
      {"the left", kObjectSetRectLeft, {500, 9, 9, 9}, {500, 2000, 3000, 4000}, true},
      {"the top", kObjectSetRectTop, {9, 700, 9, 9}, {1000, 700, 3000, 4000}, true},
      {"the right", kObjectSetRectRight, {9, 9, 8000, 9}, {1000, 2000, 8000, 4000}, true},
      {"the bottom", kObjectSetRectBottom, {9, 9, 9, 9000}, {1000, 2000, 3000, 9000}, true},
      {"left and width",
       kObjectSetRectLeft | kObjectSetRectWidth,
       {400, 9, 600, 9},
       {400, 2000, 1000, 4000},
       true},
      {"top and height",
       kObjectSetRectTop | kObjectSetRectHeight,
       {9, 100, 9, 50},
       {1000, 100, 3000, 150},
       true},
      {"a width from the left as it was",
       kObjectSetRectWidth,
       {9, 9, 600, 9},
       {1000, 2000, 1600, 4000},
       true},
      {"held in the page",
       kObjectSetRectLeft | kObjectSetRectBottom,
       {-500, 9, 9, 40000},
       {0, 2000, 3000, 30000},
       true},
      {"no page without a view",
       kObjectSetRectLeft | kObjectSetRectBottom,
       {-500, 9, 9, 40000},
       {-500, 2000, 3000, 40000},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The page limits come from the current view. Without one there is nothing to hold the
    // rectangle in, and -500 and 40000 are stored as given.
    CurrentViewScope current(c.withView ? &view : nullptr);
    ViewObjectEntry o = BaseObject(start);
    EXPECT_EQ(Send(o, kObjectSetRect, c.flags, &c.given), 0);
    EXPECT_EQ(std::memcmp(&o.rect, &c.expected, sizeof c.expected), 0)
        << o.rect.left << " " << o.rect.top << " " << o.rect.right << " " << o.rect.bottom;
  }
}

// The panel the tests' view windows find under a point, and what they were asked.
PanelPlacement g_panelFound{};
// Zero means that no panel lies under the point.
WORD g_panelNumber = 0;
POINT g_panelAsked{};
int g_originsSelected = 0;

WORD FindTestPanel(LONG x, LONG y, PanelPlacement* found) {
  g_panelAsked = POINT{x, y};
  // The caller's placement is written only on a find, so after a miss the test can see that nobody
  // has touched it.
  if (g_panelNumber && found) *found = g_panelFound;
  return g_panelNumber;
}

TEST_F(BaseMessages, PlacingFindsThePanelUnderTheCentreButNotThePageBody) {
  ObjectViewCalls calls;
  calls.findPanel = &FindTestPanel;
  SetObjectViewCalls(&calls);
  ViewObjectCalls origin;
  origin.selectPanelOrigin = [](const ObjectPlacement*) { ++g_originsSelected; };
  SetViewObjectCalls(&origin);
  BandLayout layout{};
  // A panel number alone is not enough: the page body is found as panel 1 and still refused. An
  // object dropped on a whole repeating panel is placed in its repeated body instead, so here the
  // stored kind differs from the one found.
  struct Case {
    const char* name;
    WORD number;
    WORD kind;
    LRESULT answer;
    WORD placed;
  } cases[] = {
      {"no panel", 0, 0, 0, 0},
      {"the page body", 1, kPlacementBody, 0, 0},
      {"a band", 3, 257, 1, 257},
      {"the page header", 2, kPlacementPageHeader, 1, kPlacementPageHeader},
      {"a whole repeating panel: its record line", 4, kPlacementRepeatingPanel, 1, kPlacementRepeatedBody},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The panel is looked for either under the object's own centre or under that of a rectangle
    // sent with the request.
    for (bool byRect : {false, true}) {
      SCOPED_TRACE(byRect);
      g_panelNumber = c.number;
      g_panelFound = PanelPlacement{c.kind, &layout};
      g_originsSelected = 0;
      g_seen.clear();
      ViewObjectEntry o = BaseObject(LongRect{100, 200, 301, 401});
      o.handler = &OverBase;
      // The nines are markers: they must still be there when the placing is refused.
      ObjectPlaceRequest request{LongRect{-100, -200, -51, 1}, ObjectPlacement{9, 9, nullptr}};
      ObjectPlacement placement{9, 9, nullptr};
      const LRESULT answer = byRect ? Send(o, kObjectPlaceInPanel, kObjectPlaceAtRectFlag, &request)
                                    : Send(o, kObjectPlaceInPanel, 0, &placement);
      EXPECT_EQ(answer, c.answer);
      // Halves are cut towards zero. The object's 100 and 301 give 200, and the request's -100 and
      // -51 add up to -151 and give -75; rounding down would give -76.
      EXPECT_EQ(g_panelAsked.x, byRect ? -75 : 200);
      EXPECT_EQ(g_panelAsked.y, byRect ? -99 : 300);
      const ObjectPlacement& got = byRect ? request.placement : placement;
      EXPECT_EQ(got.kind, c.answer ? c.placed : 9);
      EXPECT_EQ(got.layout, c.answer ? &layout : nullptr);
      // The origin is selected once when a panel is accepted and not at all otherwise, so a
      // refused placing leaves the old origin in force.
      EXPECT_EQ(g_originsSelected, c.answer ? 1 : 0);
      // Stored against the new panel with message 14.
      const DWORD setFlags = byRect ? kObjectSetRectPlaced : 0;
      const std::pair<WORD, DWORD> setting{kObjectSetRect, setFlags};
      // The object's rectangle might be the same before and after, so the recorded message is what
      // proves that it was stored again.
      const bool set = std::find(g_seen.begin(), g_seen.end(), setting) != g_seen.end();
      EXPECT_EQ(set, c.answer == 1);
      if (c.answer && byRect) {
        EXPECT_EQ(o.rect.left, -100);
      }
    }
  }
}

TEST_F(BaseMessages, MovingByADistanceKeepsTheObjectOnThePage) {
  ViewObjectEntry o = BaseObject(LongRect{1000, 1000, 3000, 2000});
  // At first no page is known, so the distance is simply added: 1000 + 500 across and 1000 - 300
  // down.
  const POINT by{500, -300};
  EXPECT_EQ(Send(o, kObjectMoveBy, 0, &by), 0);
  EXPECT_EQ(o.rect.left, 1500);
  EXPECT_EQ(o.rect.top, 700);
  EXPECT_EQ(o.rect.bottom, 1700);
  // With the view windows' constraint, a page to stay on.
  InstallPanelServices();
  ViewRecord view{};
  view.pageRect = LongRect{0, 0, 10000, 10000};
  CurrentViewScope current(&view);
  const LongRect origin{0, 0, 0, 0};
  SetPanelOrigin(&origin);
  // Adding this distance would put the object far off the page on both axes. It is pushed back
  // whole, not cut: the width of 2000 stays, so the left edge ends at 8000, and the height of 1000
  // stays below the top edge 0.
  const POINT far{20000, -20000};
  Send(o, kObjectMoveBy, 0, &far);
  EXPECT_EQ(o.rect.left, 8000);
  EXPECT_EQ(o.rect.right, 10000);
  EXPECT_EQ(o.rect.top, 0);
  EXPECT_EQ(o.rect.bottom, 1000);
  SetPanelOriginSource(nullptr);
}

TEST_F(BaseMessages, AligningGivesTheMovedRectangleAndLeavesTheObject) {
  const LongRect b{1000, 2000, 3000, 6000};
  const LongRect t{0, 0, 10000, 20000};
  const POINT running{500, 700};
  // The object is 2000 by 4000 and the target 10000 by 20000. The middle is therefore (20000 -
  // 4000) / 2 = 8000, the centre (10000 - 2000) / 2 = 4000, and the bottom 20000 - 4000 = 16000.
  // Distributing ignores the target and goes on from the running position: 700 + 100 = 800 down
  // and 500 + 50 = 550 across.
  struct Case {
    const char* name;
    BYTE horizontal;
    BYTE vertical;
    WORD distribute;
    LONG left;
    LONG top;
  } cases[] = {
      {"nothing", 0, 0, 0, 1000, 2000},
      {"top", 0, kAlignToTop, 0, 1000, 0},
      {"middle", 0, kAlignToMiddle, 0, 1000, 8000},
      {"bottom", 0, kAlignToBottom, 0, 1000, 16000},
      {"left", kAlignToLeft, 0, 0, 0, 2000},
      {"centre", kAlignToCentre, 0, 0, 4000, 2000},
      {"right and bottom", kAlignToRight, kAlignToBottom, 0, 8000, 16000},
      // The gaps the caller set: 100 down, 50 across.
      {"distributed down", 0, 0x08, 1, 1000, 800},
      {"distributed across", kAlignDistributeAcross, 0, 1, 550, 2000},
      {"distributing switched off", kAlignDistributeAcross, 0x10, 0, 1000, 2000},
      // The grid does not snap yet: the object's own edges.
      {"to the grid", kAlignToGrid | kAlignToCentre, kAlignToBottom, 0, 1000, 2000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewObjectEntry o = BaseObject(b);
    // The last rectangle carries the gaps in and the result out, so the gaps are gone after the
    // message and each case builds a new request.
    ObjectAlignRequest request{t, c.horizontal, c.vertical, &running, c.distribute, LongRect{0, 0, 50, 100}};
    EXPECT_EQ(Send(o, kObjectAlign, 0, &request), 1);
    EXPECT_EQ(request.result.left, c.left);
    EXPECT_EQ(request.result.top, c.top);
    // Aligning moves and never stretches, so the far edges follow from the near ones and the
    // object's size.
    EXPECT_EQ(request.result.right, c.left + 2000);
    EXPECT_EQ(request.result.bottom, c.top + 4000);
    EXPECT_EQ(o.rect.left, 1000);
  }
}

// --- Flags, macros, command states ---------------------------------------------------------------------

TEST_F(BaseMessages, TheFlagWordAndFlagLongAreSetClearedAndRead) {
  ViewObjectEntry o = BaseObject(kHitRect);
  // Each line below works on the word left by the one before, so the order is part of the test:
  // 0x0101 with 0x0030 set is 0x0131, and with 0x0101 cleared it is 0x0030.
  o.flagWord = 0x0101;
  EXPECT_EQ(Send(o, kObjectFlagWord, kObjectSetFlag, 0x0030), 0x0131);
  EXPECT_EQ(Send(o, kObjectFlagWord, kObjectClearFlag, 0x0101), 0x0030);
  EXPECT_EQ(Send(o, kObjectFlagWord, kObjectSetFlag | kObjectClearFlag, 0x0001), 0x0031) << "a set wins";
  EXPECT_EQ(Send(o, kObjectFlagWord, 0, 0xFFFF), 0x0031);
  // The reading message ignores the set flag and the bits sent with it.
  EXPECT_EQ(Send(o, kObjectGetFlagWord, kObjectSetFlag, 0xFFFF), 0x0031);
  o.flagLong = 0x80000000;
  EXPECT_EQ(Send(o, kObjectFlagLong, kObjectSetFlag, 0x00010002), 0x80010002);
  // As the selection bits' senders send it: a mask in the high word is no part of the bits.
  EXPECT_EQ(Send(o, kObjectFlagLong, kObjectSetFlag | (DWORD{2} << 16), 0x4), 0x80010006);
  EXPECT_EQ(Send(o, kObjectFlagLong, kObjectClearFlag | (DWORD{1} << 16), 0x80000002), 0x00010004);
  EXPECT_EQ(Send(o, kObjectFlagLong, kObjectQueryFlag, 1), 0x00010004);
  // The label outside the border is no base object's.
  EXPECT_EQ(Send(o, kObjectLabelOutside, kObjectSetFlag | (DWORD{2} << 16), 2), 0);
  EXPECT_EQ(Send(o, kObjectLabelOutside, kObjectQueryFlag, 0), 0);
  // The two label messages above asked for a bit to be set, and the object's long must not show
  // it.
  EXPECT_EQ(o.flagLong, 0x00010004u);
}

TEST_F(BaseMessages, ThePrintFlagsAnswerTheirBitAsItWas) {
  struct Case {
    WORD message;
    WORD bit;
  } cases[] = {{kObjectNonPrinting, 0x8000},
               {kObjectSlidesLeft, 0x4000},
               {kObjectSlidesUp, 0x2000},
               {kObjectGrows, 0x1000}};
  // A set with any nonzero parameter puts the message's own bit in, and with 0 takes it out; the
  // parameter's bits are not stored. The answer is the state before the change. For kObjectGrows
  // the word goes from 0x0005 to 0x1005, answering 0, and back to 0x0005, answering 0x1000.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    ViewObjectEntry o = BaseObject(kHitRect);
    o.flagWord = 0x0005;
    EXPECT_EQ(Send(o, c.message, kObjectQueryFlag), 0);
    EXPECT_EQ(Send(o, c.message, kObjectSetFlag, 7), 0);
    EXPECT_EQ(o.flagWord, 0x0005 | c.bit);
    EXPECT_EQ(Send(o, c.message, kObjectSetFlag, 1), c.bit);
    EXPECT_EQ(Send(o, c.message, 0, 0), c.bit);
    EXPECT_EQ(Send(o, c.message, kObjectSetFlag, 0), c.bit);
    EXPECT_EQ(o.flagWord, 0x0005);
  }
}

TEST_F(BaseMessages, InThePrintPreviewANonPrintingObjectIsHiddenUnlessShownInPreview) {
  ViewState state{};
  state.displayFlags = kViewFixedCopy;
  SetCurrentViewState(&state);
  ViewObjectEntry o = BaseObject(kHitRect, basetest::kYellow);
  o.flagWord = kObjectNonPrintingBit;
  // A print job draws on the printer's DC: the plain bit.
  const std::string output = (std::filesystem::temp_directory_path() / "velq-nonprinting.pdf").string();
  HDC printer = CreateDC("PDF", "Velquist PDF", output.c_str(), nullptr);
  ASSERT_NE(printer, nullptr);
  // Whether this is a preview is judged by the DC being drawn on, so the global is pointed at the
  // printer for one question.
  DrawingDC = printer;
  EXPECT_EQ(Send(o, kObjectNonPrinting, kObjectQueryFlag), kObjectNonPrintingBit);
  // The canvas goes back in before the printer's DC is deleted, so the global never names a
  // deleted one.
  DrawingDC = dc_;
  DeleteDC(printer);
  std::filesystem::remove(output);
  // The preview draws on the screen, on the window's own DC or another.
  EXPECT_EQ(Send(o, kObjectNonPrinting, kObjectQueryFlag), 1);
  o.flagLong = kObjectShowInPreviewBit;
  EXPECT_EQ(Send(o, kObjectNonPrinting, kObjectQueryFlag), 0);
  state.modeWord = kViewModeFind;
  EXPECT_EQ(Send(o, kObjectNonPrinting, kObjectQueryFlag), kObjectNonPrintingBit) << "not in find mode";
  // A paint that asks first draws nothing of a hidden object.
  state.modeWord = 0;
  o.flagLong = 0;
  // The skipping paint has to come first. The plain paint, which draws even a hidden object,
  // leaves the canvas yellow and would make this check impossible afterwards.
  Send(o, kObjectPaint, kObjectPaintSkipHidden);
  EXPECT_EQ(picturetest::Picture(Save("hidden.png")).At(50, 40), basetest::kBackground);
  Send(o, kObjectPaint, 0);
  EXPECT_EQ(picturetest::Picture(Save("shown.png")).At(50, 40), basetest::kYellow);
}

TEST_F(BaseMessages, MacrosAreAttachedForTheThreeEventsAndQueuedOneLess) {
  ViewObjectEntry o = BaseObject(kHitRect);
  // The low word is the macro's number and the high word the event, which is also the index into
  // the object's macros. A query needs the event alone.
  EXPECT_EQ(Send(o, kObjectAttachedMacros, kObjectSetFlag, MAKELONG(5, kMacroOnTabOutOf)), 0);
  EXPECT_EQ(Send(o, kObjectAttachedMacros, kObjectSetFlag, MAKELONG(8, kMacroOnDataChange)), 0);
  EXPECT_EQ(Send(o, kObjectAttachedMacros, kObjectSetFlag, MAKELONG(9, 3)), 0) << "no event 3";
  EXPECT_EQ(o.macros[0], 0);
  EXPECT_EQ(o.macros[1], 5);
  EXPECT_EQ(o.macros[2], 8);
  EXPECT_EQ(Send(o, kObjectAttachedMacros, kObjectQueryFlag, kMacroOnTabOutOf), 5);
  EXPECT_EQ(Send(o, kObjectAttachedMacros, kObjectQueryFlag, 3), 0);
  // Neither set nor query is asked, so the answer is 0 although a macro is attached to this event.
  EXPECT_EQ(Send(o, kObjectAttachedMacros, 0, kMacroOnTabOutOf), 0);

  DocumentData document{};
  CurrentDocumentScope current(&document);
  // The queue is emptied first so that the numbers taken below can only come from the five
  // messages sent here.
  ClearMacroQueue(&document);
  // Event 0 has no macro attached, and 3 and 7 are no events, so these three must queue nothing.
  // The attached macros 5 and 8 are queued as 4 and 7, in the order of their events.
  for (DWORD event : {DWORD{0}, DWORD{1}, DWORD{2}, DWORD{3}, DWORD{7}}) Send(o, kObjectRunMacro, event, 0);
  WORD number = 0;
  ASSERT_TRUE(TakeQueuedMacro(&document, &number));
  EXPECT_EQ(number, 4);
  ASSERT_TRUE(TakeQueuedMacro(&document, &number));
  EXPECT_EQ(number, 7);
  EXPECT_FALSE(TakeQueuedMacro(&document, &number));
}

TEST_F(BaseMessages, CommandStatesByCommand) {
  // The parameter tells whether something is being edited. Without it most of the object commands
  // are on; with it just fast format and attaching a macro remain. The last line shows that the
  // command is compared in full: a value above the low word is not taken for the paste command.
  struct Case {
    DWORD command;
    LRESULT designing;
    LRESULT editing;
  } cases[] = {
      {IDM_FIRST_OBJECT_POPUP, 1, 0},
      {IDM_FIRST_OBJECT_POPUP + 1, 1, 0},
      {IDM_FIRST_OBJECT_POPUP + 2, 1, 0},
      {IDM_LAST_OBJECT_POPUP, 0, 0},
      {IDM_CUT, 1, 0},
      {IDM_COPY, 1, 0},
      {IDM_PASTE, 1, 0},
      {IDM_CLEAR, 1, 0},
      {IDM_FIRST_FILL_COLOR, 1, 0},
      {IDM_FIRST_LINE_COLOR, 1, 0},
      {IDM_FIRST_SHADOW_COLOR, 1, 0},
      {IDM_FIRST_LINE_WIDTH, 1, 0},
      {IDM_FAST_FORMAT, 1, 1},
      {IDM_FIRST_ATTACH_MACRO, 1, 1},
      {IDM_UNDO, 0, 0},
      {IDM_SELECT_ALL, 0, 0},
      {IDM_COPY_TO_FILE, 0, 0},
      {IDM_PASTE_FROM_FILE, 0, 0},
      {IDM_FIRST_FILL_COLOR + 1, 0, 0},
      {IDM_PASTE | 0x10000, 0, 0},
  };
  // Its address is what counts, as a parameter that is not null; the value is not looked at.
  int editData = 0;
  for (const Case& c : cases) {
    ViewObjectEntry o = BaseObject(kHitRect);
    EXPECT_EQ(Send(o, kObjectCommandState, c.command, 0), c.designing) << c.command;
    EXPECT_EQ(Send(o, kObjectCommandState, c.command, &editData), c.editing) << c.command;
  }
}

// --- Fonts and faces ---------------------------------------------------------------------------------------

LONG LineHeightOf(const DrawAttributes& a) {
  // The height is measured on the font currently selected, so selecting must come first. The font
  // stays selected afterwards.
  SelectDrawAttributes(a, 0, kSelectFont);
  return SelectedLineHeight();
}

TEST_F(BaseMessages, ANewFontKeepsTheObjectsNumberOfLines) {
  ViewObjectEntry o = BaseObject(LongRect{});
  o.attributes.font = FontSpec{200, 0xFFFF, 0x0200};
  const LONG before = LineHeightOf(o.attributes);
  ASSERT_GT(before, 0);
  // Three lines inside a one-pixel frame.
  o.rect = LongRect{0, 0, 40 * kPixel, 3 * before + 2 * kPixel};
  FontSpec larger{480, 0xFFFF, 0x0380};
  FontSpec asked{};
  EXPECT_EQ(Send(o, kObjectFonts, kObjectQueryFlag, &asked), 1);
  EXPECT_EQ(asked.size, 200u);
  EXPECT_EQ(Send(o, kObjectFonts, kObjectSetFlag, &larger), 1);
  EXPECT_EQ(o.attributes.font.size, 480u);
  EXPECT_EQ(o.attributes.font.flags, 0x0380);
  const LONG after = LineHeightOf(o.attributes);
  ASSERT_GT(after, before);
  const LongRect inner = Bounds(o, kObjectBoundsInner);
  // The bottom edge moves to make room for three of the taller lines, while the top stays. Had the
  // rectangle been left alone, fewer lines would fit.
  EXPECT_EQ(inner.bottom - inner.top, 3 * after);
  EXPECT_EQ(o.rect.top, 0);
  // The label's font is a field's: the base has none; asked plainly it says it has a font.
  EXPECT_EQ(Send(o, kObjectFonts, kObjectLabelFlag | kObjectQueryFlag, &asked), 0);
  EXPECT_EQ(Send(o, kObjectFonts, 0, 0), 1);
}

TEST_F(BaseMessages, FacesAreMappedAndCountedWhereTheKindHasAFont) {
  const WORD stored[] = {3, 5};
  const WORD mapped[] = {7, 9};
  // The two arrays belong together by position: 3 becomes 7 and 5 becomes 9. A face that is not
  // listed, such as 4, stays as it is.
  const FaceMapping faces{2, stored, mapped};
  struct Case {
    WORD face;
    WORD after;
  } cases[] = {{5, 9}, {3, 7}, {4, 4}};
  for (const Case& c : cases) {
    ViewObjectEntry o = BaseObject(kHitRect);
    o.attributes.font.face = c.face;
    EXPECT_EQ(Send(o, kObjectMapFaces, 0, &faces), 0);
    EXPECT_EQ(o.attributes.font.face, c.after) << c.face;
  }
  BYTE used[8] = {};
  // The block carries its length, 8, so a face number beyond it, such as 0xFFFF for no face, must
  // not be written.
  FaceUsage usage{used, 8};
  ViewObjectEntry withFont = BaseObject(kHitRect);
  withFont.attributes.font.face = 2;
  Send(withFont, kObjectCountFaces, 0, &usage);
  ViewObjectEntry none = BaseObject(kHitRect);
  none.attributes.font.face = 0xFFFF;
  Send(none, kObjectCountFaces, 0, &usage);
  ViewObjectEntry noFont = BaseObject(kHitRect);
  noFont.attributes.font.face = 6;
  noFont.handler = &OverBase;
  // This kind says that it has no font, so its stored face 6 is not counted. The counters
  // therefore show face 2 alone.
  g_answers[kObjectFonts] = [](ViewObjectEntry*, DWORD, LPARAM) { return LRESULT{0}; };
  Send(noFont, kObjectCountFaces, 0, &usage);
  EXPECT_EQ(std::vector<BYTE>(used, used + 8), (std::vector<BYTE>{0, 0, 1, 0, 0, 0, 0, 0}));
}

TEST_F(BaseMessages, DoublingTheFontSizeForOlderDocuments) {
  ViewObjectEntry o = BaseObject(kHitRect);
  // The size is doubled in place, from 120 to 240; the document's version comes along as the
  // parameter.
  o.attributes.font.size = 120;
  EXPECT_EQ(Send(o, kObjectDoubleFontSize, 0, static_cast<LPARAM>(DocumentVersion(20))), 0);
  EXPECT_EQ(o.attributes.font.size, 240u);
}

// --- Named style, colours, lines, the placement of an object read ----------------------------------------

TEST_F(BaseMessages, TheNamedStyleIsKeptOnlyOnAViewAndForAStyleOrNone) {
  ViewObjectEntry o = BaseObject(kHitRect);
  EXPECT_EQ(Send(o, kObjectNamedStyle, kObjectQueryFlag), kNoNamedStyle);
  // The value is a proper style number, so what keeps it out is the missing view alone.
  Send(o, kObjectNamedStyle, 0, 0x00010002);
  EXPECT_EQ(o.namedStyle, kNoNamedStyle) << "no view";
  ViewRecord view{};
  CurrentViewScope current(&view);
  const ViewObjectEntry before = o;
  struct Case {
    LONG given;
    LONG kept;
  } cases[] = {{0x00010002, 0x00010002},
               {0x00000005, 0x00000005},
               {-1, -1},
               {static_cast<LONG>(0xFFFE0001), -1},
               {0x7FFF0000, 0x7FFF0000}};
  for (const Case& c : cases) {
    // Each case starts from no style, so a value left by the previous one cannot pass for the one
    // just given.
    o.namedStyle = kNoNamedStyle;
    EXPECT_EQ(Send(o, kObjectNamedStyle, 0, c.given), 0);
    EXPECT_EQ(o.namedStyle, c.kept) << std::hex << c.given;
    EXPECT_EQ(Send(o, kObjectNamedStyle, kObjectQueryFlag), c.kept);
  }
  // Giving a style here stores its number and nothing more; the object's own attributes are not
  // changed by it.
  EXPECT_EQ(std::memcmp(&o.attributes, &before.attributes, sizeof o.attributes), 0);
}

TEST_F(BaseMessages, ColoursAreReadOneAtATimeAndSetTogether) {
  ViewObjectEntry o = BaseObject(kHitRect);
  // Four different values make it plain which colour was read.
  o.attributes = DrawAttributes{0x11, 0x22, 0x33, 0x44, 0, 0, FontSpec{}};
  // A read answers one colour, so asking for two at once, or for none, gives 0. The query flag may
  // be added without changing the answer.
  struct Case {
    DWORD flags;
    LRESULT colour;
  } cases[] = {{kObjectColourFill, 0x22},
               {kObjectColourLine, 0x11},
               {kObjectColourText, 0x33},
               {kObjectColourShadow, 0x44},
               {kObjectColourFill | kObjectColourLine, 0},
               {0, 0},
               {kObjectQueryFlag | kObjectColourText, 0x33}};
  for (const Case& c : cases) EXPECT_EQ(Send(o, kObjectColour, c.flags), c.colour) << c.flags;
  // Setting, unlike reading, takes several colours at once: fill and text both get the value, and
  // line and shadow keep theirs.
  EXPECT_EQ(Send(o, kObjectColour, kObjectSetFlag | kObjectColourFill | kObjectColourText, 0x00ABCDEF), 0);
  EXPECT_EQ(o.attributes.fillColour, 0x00ABCDEFu);
  EXPECT_EQ(o.attributes.textColour, 0x00ABCDEFu);
  EXPECT_EQ(o.attributes.lineColour, 0x11u);
  EXPECT_EQ(o.attributes.shadowColour, 0x44u);
  EXPECT_EQ(Send(o, kObjectColour, kObjectColourShadow), 0x44);
  EXPECT_EQ(Send(o, kObjectTransparent), 0);
  o.attributes.fillColour = 0xFF123456;
  EXPECT_EQ(Send(o, kObjectTransparent), 1);
  o.attributes.fillColour = 0x04000000;
  EXPECT_EQ(Send(o, kObjectTransparent), 0) << "only a high byte of 0xFF is none here";
}

TEST_F(BaseMessages, TheLineIsGivenIntoTheBlockAndTakenFromIt) {
  ViewObjectEntry o = BaseObject(kHitRect);
  o.attributes.lineWidth = 640;
  o.attributes.lineStyle = 7;
  // The nines mark the parts that the message must leave alone; it writes the width and the style
  // into the block and nothing else.
  DrawAttributes block{9, 9, 9, 9, 1, 2, FontSpec{9, 9, 9}};
  EXPECT_EQ(Send(o, kObjectLine, 0, &block), reinterpret_cast<LRESULT>(&block));
  EXPECT_EQ(block.lineWidth, 640);
  EXPECT_EQ(block.lineStyle, 7);
  EXPECT_EQ(block.fillColour, 9u);
  block.lineWidth = 320;
  block.lineStyle = 3;
  EXPECT_EQ(Send(o, kObjectLine, kObjectSetFlag, &block), 0);
  EXPECT_EQ(o.attributes.lineWidth, 320);
  EXPECT_EQ(o.attributes.lineStyle, 3);
  // The block's fill was 9 when the line was taken from it, and the object's has not changed, so
  // the set reads the width and the style only.
  EXPECT_EQ(o.attributes.fillColour, kNoColour);
}

TEST_F(BaseMessages, AReadObjectsLayoutNumberBecomesItsLayoutInPreorder) {
  ViewRecord view{};
  BandLayout layouts[4] = {};
  // The tree is built so that the order matters: the root has children 1 and 3, and 1 has child 2.
  // Going down before going across numbers them root 1, first child 2, its child 3, second child
  // 4. Going level by level would swap the last two.
  BandLayout* first[] = {&layouts[1], &layouts[3]};
  BandLayout* second[] = {&layouts[2]};
  layouts[0].childCount = 2;
  layouts[0].children = first;
  layouts[1].childCount = 1;
  layouts[1].children = second;
  view.mainLayout = &layouts[0];
  CurrentViewScope current(&view);
  struct Case {
    WORD number;
    BandLayout* layout;
  } cases[] = {{1, &layouts[0]}, {2, &layouts[1]}, {3, &layouts[2]},
               {4, &layouts[3]}, {5, nullptr},     {0, nullptr}};
  for (const Case& c : cases) {
    ViewObjectEntry o = BaseObject(kHitRect);
    // The placement starts with a real layout, so the null expected for the numbers 0 and 5 proves
    // that an unknown number clears it.
    ObjectPlacement placement{16, c.number, &layouts[3]};
    EXPECT_EQ(Send(o, kObjectResolvePlacement, 0, &placement), 0);
    EXPECT_EQ(placement.layout, c.layout) << c.number;
  }
}

TEST_F(BaseMessages, TheRestAnswersAsTheBaseSays) {
  ViewObjectEntry o = BaseObject(kHitRect);
  EXPECT_EQ(Send(o, kObjectGetKind), kObjectKindRectangle);
  EXPECT_EQ(Send(o, kObjectRefresh, kObjectRefreshQuiet), 0);
  EXPECT_EQ(Send(o, kObjectRefresh, 0), 1);
  EXPECT_EQ(Send(o, kObjectBorders, kObjectQueryFlag, 0), 0);
  EXPECT_EQ(Send(o, kObjectEndEditing, 0x80, 0), 0);
  EXPECT_EQ(Send(o, 89), 0);
  EXPECT_EQ(Send(o, 103), 0);
}

// --- Sizing on the lines of the font -------------------------------------------------------------------

// The extra height and least width a kind answers while it is sized (kObjectSizeForWidth).
LongRect g_sizeBlock{};
// The answer of the tests' kind to the sizing question: true means that its height goes by lines
// of text.
bool g_sizes = false;
WORD g_kind = kObjectKindRectangle;

class SizingOnLines : public BaseMessages {
 protected:
  void SetUp() override {
    BaseMessages::SetUp();
    // These answers stay in place for the whole test and read the globals when asked, so a test
    // can change the block or the kind between two snaps. The block is filled in even when the
    // answer is 0.
    g_answers[kObjectSizeForWidth] = [](ViewObjectEntry*, DWORD flags, LPARAM parameter) {
      EXPECT_EQ(flags, 10u);
      *reinterpret_cast<LongRect*>(parameter) = g_sizeBlock;
      return LRESULT{g_sizes ? 1 : 0};
    };
    g_answers[kObjectGetKind] = [](ViewObjectEntry*, DWORD, LPARAM) { return LRESULT{g_kind}; };
    object_ = BaseObject(kHitRect);
    object_.handler = &OverBase;
    object_.attributes.font = FontSpec{240, 0xFFFF, 0x0200};
    // Measured with the object's own font on the test canvas, so the expectations below hold for
    // whatever height the installed font has.
    line_ = LineHeightOf(object_.attributes);
    ASSERT_GT(line_, 0);
  }
  // Takes the corner by value and returns it after it has been changed in place. The fixed corner
  // is 1000, 1000 throughout, so a result less 1000 is the size the object would get.
  POINT Snap(POINT moving, const LongRect* limit = nullptr) {
    const POINT fixed{1000, 1000};
    SnapResizeToLines(limit, &moving, &fixed, &object_);
    return moving;
  }
  ViewObjectEntry object_{};
  LONG line_ = 0;
};

TEST_F(SizingOnLines, AnObjectWithoutLinesIsLeftWhereTheMouseIs) {
  // The block may hold anything here; the answer 0 is what leaves both coordinates alone.
  g_sizes = false;
  const POINT p = Snap(POINT{1234, 5678});
  EXPECT_EQ(p.x, 1234);
  EXPECT_EQ(p.y, 5678);
}

TEST_F(SizingOnLines, TheMovingCornerGoesToWholeLinesBelowOrAboveTheFixedOne) {
  g_sizes = true;
  g_kind = kObjectKindRectangle;
  // Below the fixed corner the height goes to the nearest whole line, so 2.5 lines become 3 and
  // 2.3 become 2, and it never falls under one line. The width is not touched.
  struct Case {
    const char* name;
    LONG dy;  // in tenths of a line
    LONG lines;
  } cases[] = {{"two and a half lines", 25, 3}, {"two and a third", 23, 2},     {"a fifth: one line", 2, 1},
               {"none: one line", 0, 1},        {"a fifth up: one up", -2, -1}, {"two up", -20, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_sizeBlock = LongRect{0, 0, 0, 0};
    const POINT p = Snap(POINT{1500, 1000 + c.dy * line_ / 10});
    EXPECT_EQ(p.y, 1000 + c.lines * line_) << c.lines;
    EXPECT_EQ(p.x, 1500);
  }
}

TEST_F(SizingOnLines, AFixedExtraHeightAndATextsLeastWidthAreKept) {
  g_sizes = true;
  // An extra height of 300 below the lines.
  g_sizeBlock = LongRect{0, 100, 0, 400};
  g_kind = kObjectKindRectangle;
  POINT p = Snap(POINT{1500, 1000 + 300 + 2 * line_});
  EXPECT_EQ(p.y, 1000 + 2 * line_ + 300);
  p = Snap(POINT{1500, 1000 + 100});
  EXPECT_EQ(p.y, 1000 + 300) << "too little for the extra height: no lines";
  // A text no narrower than 20 twips (320 view units).
  g_sizeBlock = LongRect{0, 0, 20, 0};
  g_kind = kObjectKindText;
  p = Snap(POINT{1000 + 100, 1000 + line_});
  EXPECT_EQ(p.x, 1000 + 320);
  p = Snap(POINT{1000 - 100, 1000 + line_});
  EXPECT_EQ(p.x, 1000 - 320);
  p = Snap(POINT{1000 + 500, 1000 + line_});
  EXPECT_EQ(p.x, 1500);
  // Another kind's width is not a least width.
  g_kind = kObjectKindRectangle;
  p = Snap(POINT{1000 + 100, 1000 + line_});
  EXPECT_EQ(p.x, 1100);
}

TEST_F(SizingOnLines, TheCornerStaysWithinTheLimit) {
  g_sizes = true;
  g_kind = kObjectKindRectangle;
  g_sizeBlock = LongRect{};
  // The limit allows just half a line below the fixed corner. The result ends on it and not on a
  // whole line, so the limit has the last word over the snapping.
  const LongRect limit{0, 0, 1200, 1000 + line_ / 2};
  const POINT p = Snap(POINT{5000, 1000 + 3 * line_}, &limit);
  EXPECT_EQ(p.x, 1200);
  EXPECT_EQ(p.y, 1000 + line_ / 2);
}

// --- The data side's selection bits over base objects -------------------------------------------------

viewtest::ObjectPage g_page;

TEST_F(BaseMessages, TheSelectionBitsSendersWorkOverTwoBaseObjects) {
  g_page.Build(&BaseObjectHandler, {true, true});
  for (WORD i = 1; i <= 2; ++i) {
    ViewObjectEntry& entry = g_page.Entry(i);
    const ViewObjectEntry object = BaseObject(kHitRect);
    entry.rect = object.rect;
    entry.attributes = object.attributes;
  }
  // Both objects have bit 1 and the first alone has bit 0, which gives the test one common and one
  // differing bit.
  g_page.Entry(1).flagLong = 0x3;
  g_page.Entry(2).flagLong = 0x2;
  CurrentViewScope current(g_page.View());
  DWORD values = 0;
  DWORD mask = 0;
  EXPECT_TRUE(GetCommonSelectionAttributeBits(&values, &mask, SelectionChainHead()));
  EXPECT_EQ(values, 0x3u);
  // The mask is clear where the objects differ, here at bit 0. The values show that bit as set
  // although the second object lacks it, so they mean something only together with the mask.
  EXPECT_EQ(mask, ~DWORD{1});
  // The label's bit is a field's: base objects keep their bits.
  SetSelectionAttributeBits(0, 2, SelectionChainHead());
  EXPECT_EQ(g_page.Entry(1).flagLong, 0x3u);
  // Bit 1 was set in both and the request was to change it, so an object that took the request
  // would now show a different number.
  EXPECT_EQ(g_page.Entry(2).flagLong, 0x2u);
  // Their handles drawn and taken away again.
  const picturetest::Picture after(Save("selectionbits.png"));
  // A handle inverts what it covers. Finding plain background where the first one would lie shows
  // that each drawing was matched by a second one that undid it.
  EXPECT_EQ(after.At(9, 9), basetest::kBackground);
}

}  // namespace
