// The text ruler following a text control on a ruler window: the edges, the indents (the first line
// never left of the edge) and up to 14 tab markers that end at the right indent, an unchanged control
// answered 0, and the ruler with its markers painted against a reference picture.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "gdi.h"
#include "platform/components/textctl/velqsttx.h"
#include "testing/picturecompare.h"
#include "user.h"
#include "winmgr/views/tests/textruler_testing.h"
#include "winmgr/views/textrulersync.h"
#include "winmgr/views/viewrulers_ids.h"

namespace {

using rulertest::DragOnRuler;
using rulertest::IndentsOf;
using rulertest::kInch;
using rulertest::TextRulerSync;

TEST_F(TextRulerSync, TheMarkersStandAtTheControlsEdgesAndIndentsAndShowOnlyWhileItIsFollowed) {
  EXPECT_EQ(GetViewTextRuler(ruler_), object_);
  EXPECT_EQ(object_->flags & kWinVisible, 0) << "hidden until a control is followed";
  SetIndents(kInch / 2, kInch, 0);
  EXPECT_EQ(SyncRulerToTextControl(control_, object_), 1);
  EXPECT_NE(object_->flags & kWinVisible, 0);
  EXPECT_EQ(object_->textControl, control_);
  // The control stands at x 50 to 650 of the ruler's coordinates.
  EXPECT_EQ(object_->leftScroll->rect.left, 50);
  EXPECT_EQ(object_->rightScroll->rect.right, 650);
  EXPECT_EQ(object_->leftEdge->rect.right, 50);
  EXPECT_EQ(object_->leftIndent->rect.left, 50 + 48);
  EXPECT_EQ(object_->firstLine->rect.left, 50 + 48);
  EXPECT_EQ(object_->firstLine->rect.top, object_->leftEdge->rect.top);
  EXPECT_EQ(object_->leftIndent->rect.top, object_->firstLine->rect.bottom);
  EXPECT_EQ(object_->rightMargin->rect.right, 650 - 96);
  EXPECT_LE(object_->rightMargin->rect.bottom, 37 / 2) << "in the upper half";
  EXPECT_GE(object_->leftScroll->rect.top, 37 / 2) << "in the lower half";

  // A first line hanging left of the edge keeps its marker at the edge.
  SetIndents(kInch / 4, 0, -kInch);
  EXPECT_EQ(SyncRulerToTextControl(control_, object_), 1);
  EXPECT_EQ(object_->firstLine->rect.left, 50);
  EXPECT_EQ(object_->leftIndent->rect.left, 50 + 24);

  EXPECT_EQ(SyncRulerToTextControl(nullptr, object_), 1);
  EXPECT_EQ(object_->flags & kWinVisible, 0);
  EXPECT_EQ(object_->textControl, nullptr);
}

TEST_F(TextRulerSync, FourteenStopsShowFourteenMarkersAndAStopPastTheRightIndentEndsThem) {
  SetIndents(0, kInch, 0);  // the right indent marker ends at 650 - 96
  struct Case {
    const char* what;
    std::vector<int> stops;  // pixels from the text's edge
    INT_PTR shown;
  };
  std::vector<int> fourteen;
  for (int i = 1; i <= 14; ++i) fourteen.push_back(i * 30);
  std::vector<int> pastAtTen = fourteen;
  pastAtTen[9] = 560;  // beyond the right indent; the stops after it are then not in order
  const Case cases[] = {
      {"fourteen left of the right indent", fourteen, 14},
      {"the tenth beyond it", {30, 60, 90, 120, 150, 180, 210, 240, 270, 560}, 9},
      {"the first beyond it", {560, 570}, 0},
      {"no stops", {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetStops(c.stops);
    SyncRulerToTextControl(control_, object_);
    ASSERT_EQ(object_->tabStops.GetCount(), c.shown);
    int i = 0;
    for (POSITION at = object_->tabStops.GetHeadPosition(); at != nullptr; ++i) {
      const auto* marker = static_cast<const mmBaseWin*>(object_->tabStops.GetNext(at));
      EXPECT_EQ(marker->rect.left, 50 + c.stops[i] - 7) << "a left stop's marker ends at its place";
      EXPECT_EQ(marker->rect.top, 37 / 2 - kTabMarkerRise);
    }
  }
}

TEST_F(TextRulerSync, AnUnchangedControlIsAnswered0AndAMovedOne1) {
  SetStops({100});
  EXPECT_EQ(SyncRulerToTextControl(control_, object_), 1) << "no control before";
  EXPECT_EQ(SyncRulerToTextControl(control_, object_), 0) << "nothing changed";
  MoveWindow(control_, 80, 60, 600, 100, FALSE);
  EXPECT_EQ(SyncRulerToTextControl(control_, object_), 1) << "moved";
  EXPECT_EQ(object_->leftEdge->rect.right, 80);
  SetStops({100, 200});
  EXPECT_EQ(SyncRulerToTextControl(control_, object_), 1) << "a stop added";
  EXPECT_EQ(object_->tabStops.GetCount(), 2);
  SyncRulerToTextControl(nullptr, object_);
  EXPECT_EQ(SyncRulerToTextControl(control_, object_), 1) << "unchanged but followed again";
}

// Dragging a marker sets the control's indents where the markers now stand; the markers not moved
// keep their indents to the twip, and the ruler then shows what the control holds.
TEST_F(TextRulerSync, DraggedMarkersBecomeTheControlsIndents) {
  SetIndents(kInch / 2, kInch, 0);
  ASSERT_EQ(SyncRulerToTextControl(control_, object_), 1);
  const struct {
    const char* what;
    CallbackWin* TextRuler::*marker;
    int by;
    std::array<WORD, 3> expected;  // left, right, first line's offset
  } cases[] = {
      {"the left indent an inch right: the first line stays",
       &ViewTextRuler::leftIndent,
       96,
       {kInch + kInch / 2, kInch, static_cast<WORD>(-kInch)}},
      {"the first line half an inch right",
       &ViewTextRuler::firstLine,
       48,
       {kInch + kInch / 2, kInch, static_cast<WORD>(-kInch / 2)}},
      {"the right indent half an inch right",
       &ViewTextRuler::rightMargin,
       48,
       {kInch + kInch / 2, kInch / 2, static_cast<WORD>(-kInch / 2)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    mmBaseWin* marker = object_->*c.marker;
    const POINT from{marker->rect.left + 2, marker->rect.top + 2};
    const LONG was = marker->rect.left;
    DragOnRuler(ruler_, from, POINT{from.x + c.by, from.y});
    EXPECT_EQ(marker->rect.left, was + c.by);
    EXPECT_EQ(IndentsOf(control_), c.expected);
    EXPECT_EQ(SyncRulerToTextControl(control_, object_), 0) << "the ruler shows what the control holds";
  }
  // At twice the size the markers stand twice as far from the edges, and a pixel is half as many
  // twips.
  object_->scale = 8;
  EXPECT_EQ(SyncRulerToTextControl(control_, object_), 1) << "a new zoom places the markers again";
  EXPECT_EQ(object_->rightMargin->rect.right, 650 - 96);
  mmBaseWin* right = object_->rightMargin;
  DragOnRuler(ruler_, POINT{right->rect.left + 2, right->rect.top + 2},
              POINT{right->rect.left + 2 - 96, right->rect.top + 2});
  EXPECT_EQ(IndentsOf(control_)[1], kInch / 2 + kInch / 2);
  EXPECT_EQ(SyncRulerIndents(nullptr), 0);
}

TEST(TextRulerShapes, EachTabKindHasItsPictureAndLead) {
  const struct {
    BYTE kind;
    int bitmap;
    int lead;
  } cases[] = {{2, IDB_RULER_TAB_RIGHT, 0},
               {3, IDB_RULER_TAB_CENTRE, 4},
               {4, IDB_RULER_TAB_DECIMAL, 7},
               {1, IDB_RULER_TAB_LEFT, 7},
               {9, IDB_RULER_TAB_LEFT, 7}};
  for (const auto& c : cases) {
    EXPECT_EQ(TabMarkerFor(c.kind).bitmap, c.bitmap) << int{c.kind};
    EXPECT_EQ(TabMarkerFor(c.kind).lead, c.lead) << int{c.kind};
  }
}

TEST_F(TextRulerSync, TheRulerWindowPaintsItsMarkersOverItsFace) {
  SetIndents(kInch / 2, kInch / 2, -kInch / 4);
  SetStops({120, 200, 320});
  SyncRulerToTextControl(control_, object_);
  InvalidateRect(ruler_, nullptr, TRUE);
  UserPumpUntilIdle();
  const auto path = picturetest::PictureOutputDir("velq-rulers") / "text-ruler.png";
  ASSERT_TRUE(UserSaveWindowPNG(ruler_, path.c_str()));
  const picturetest::Picture made(path);
  ASSERT_TRUE(made.Ok());
  // The first tab marker's stem stands at its stop, black over the grey face.
  EXPECT_EQ(made.At(50 + 120, 37 / 2 - kTabMarkerRise + 3), RGB(0, 0, 0));
  EXPECT_EQ(made.At(50 + 100, 37 / 2 - kTabMarkerRise + 3), RGB(0xC0, 0xC0, 0xC0));
  picturetest::ExpectSamePixels(path, picturetest::ReferenceDir("winmgr/views/tests/data", "rulers"),
                                "text-ruler.png");
}

}  // namespace
