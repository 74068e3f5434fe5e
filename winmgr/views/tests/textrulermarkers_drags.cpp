// Dragging the text ruler's markers as a user does: each marker's limits, the both-indents marker
// carrying the indents, tab stops hidden outside the indents and left out of the stops the control
// gets, and the tab table completed with half-inch stops.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <vector>

#include "platform/components/textctl/velqsttx.h"
#include "user.h"
#include "user/testing.h"
#include "winmgr/views/tests/textruler_testing.h"
#include "winmgr/views/textrulermarkers.h"
#include "winmgr/views/textrulersync.h"

namespace {

using rulertest::DragOnRuler;
using rulertest::IndentsOf;
using rulertest::kInch;
using rulertest::TextRulerSync;

// The control lays its text out at 96 pixels an inch at full size: 15 twips a pixel.
constexpr int kTwipsPerPixel = kInch / 96;

struct Stop {
  BYTE kind;
  WORD position;
  bool operator==(const Stop&) const = default;
};

std::vector<Stop> StopsOf(const RulerTabTable& table, std::size_t count) {
  std::vector<Stop> stops;
  stops.reserve(count);
  for (std::size_t i = 0; i < count; ++i)
    stops.push_back(Stop{table[i * 3], static_cast<WORD>(table[i * 3 + 1] | (table[i * 3 + 2] << 8))});
  return stops;
}

TEST(RulerTabTable, IsSortedStablyWithoutEmptiesAndFilledWithHalfInchStops) {
  struct Case {
    const char* what;
    std::vector<Stop> given;
    std::vector<Stop> first;  // what leads the table; every entry after is a left stop half an inch on
  };
  const Case cases[] = {
      {"nothing given: the first an inch from the edge", {}, {{1, 96}}},
      {"out of order, with empties and two at one place",
       {{2, 200}, {0, 0}, {3, 100}, {4, 100}, {0, 0}},
       {{3, 100}, {4, 100}, {2, 200}}},
      {"fourteen given stay as they are sorted",
       {{1, 650},
        {1, 600},
        {1, 550},
        {1, 500},
        {1, 450},
        {1, 400},
        {1, 350},
        {1, 300},
        {1, 250},
        {1, 200},
        {1, 150},
        {1, 100},
        {1, 50},
        {1, 10}},
       {{1, 10},
        {1, 50},
        {1, 100},
        {1, 150},
        {1, 200},
        {1, 250},
        {1, 300},
        {1, 350},
        {1, 400},
        {1, 450},
        {1, 500},
        {1, 550},
        {1, 600},
        {1, 650}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RulerTabTable table{};
    for (size_t i = 0; i < c.given.size(); ++i) {
      table[i * 3] = c.given[i].kind;
      table[i * 3 + 1] = static_cast<BYTE>(c.given[i].position & 0xFF);
      table[i * 3 + 2] = static_cast<BYTE>(c.given[i].position >> 8);
    }
    CompleteTabTable(table.data(), kMostTabStops, nullptr);
    const std::vector<Stop> stops = StopsOf(table, kMostTabStops);
    for (size_t i = 0; i < stops.size(); ++i) {
      if (i < c.first.size()) {
        EXPECT_EQ(stops[i], c.first[i]) << "entry " << i;
      } else {
        EXPECT_EQ(stops[i], (Stop{1, static_cast<WORD>(stops[i - 1].position + 48)})) << "entry " << i;
      }
    }
    EXPECT_EQ(StopsOf(table, kRulerTabTableEntries).back(), (Stop{0, 0})) << "the spare entry is left empty";
  }
}

// A press on the marker and a move by `by` pixels, the button still held; the release at the end.
class HeldMarker {
 public:
  HeldMarker(HWND ruler, mmBaseWin* marker, int by) {
    POINT from{marker->rect.left + 2, marker->rect.top + 2};
    ClientToScreen(ruler, &from);
    to_ = POINT{from.x + by, from.y};
    UserInjectMouse(from.x, from.y, kMouseMove);
    UserInjectMouse(from.x, from.y, kMouseLeftDown);
    UserPumpUntilIdle();
    UserInjectMouse(to_.x, to_.y, kMouseMove);
    UserPumpUntilIdle();
  }
  void Release() {
    UserInjectMouse(to_.x, to_.y, kMouseLeftUp);
    UserPumpUntilIdle();
    UserAdvanceClock(1000);
  }

 private:
  POINT to_{};
};

// The markers while held, against their limits; released, the control takes what they show.
TEST_F(TextRulerSync, EachMarkerKeepsToItsLimitsAndTheBothIndentsMarkerCarriesTheIndents) {
  struct Case {
    const char* what;
    CallbackWin* ViewTextRuler::*marker;
    int by;
    int leftIndent, firstLine, rightIndentLeft;  // where the markers stand while it is held
  };
  // The control runs from 50 to 650; the indents are half an inch in, the right indent an inch.
  constexpr int kLeft = 50 + 48;
  SetIndents(kInch / 2, kInch, 0);
  SyncRulerToTextControl(control_, object_);
  const int right = object_->rightMargin->rect.left;
  const int rightEdge = object_->rightMargin->rect.right;
  const Case cases[] = {
      {"the right indent pulled far left stops 30 pixels right of the indents", &ViewTextRuler::rightMargin,
       -520, kLeft, kLeft, kLeft + kRulerIndentGap},
      {"the both-indents marker moves both indents by its travel", &ViewTextRuler::leftEdge, 48, kLeft + 48,
       kLeft + 48, right},
      {"the both-indents marker at the text's edge goes no further left", &ViewTextRuler::leftEdge, -200,
       kLeft, kLeft, right},
      {"the first line pushed past the right indent stops 30 pixels short of its right edge",
       &ViewTextRuler::firstLine, 600, kLeft, rightEdge - kRulerIndentGap, right},
      {"the left indent pulled left stops at the text's edge", &ViewTextRuler::leftIndent, -200, 50, kLeft,
       right},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetIndents(kInch / 2, kInch, 0);
    SyncRulerToTextControl(control_, object_);
    ASSERT_EQ(object_->leftIndent->rect.left, kLeft);
    HeldMarker held(ruler_, object_->*c.marker, c.by);
    EXPECT_EQ(object_->leftIndent->rect.left, c.leftIndent);
    EXPECT_EQ(object_->firstLine->rect.left, c.firstLine);
    EXPECT_EQ(object_->rightMargin->rect.left, c.rightIndentLeft);
    held.Release();
    const std::array<WORD, 3> indents = IndentsOf(control_);
    EXPECT_EQ(static_cast<SHORT>(indents[0]), (object_->leftIndent->rect.left - 50) * kTwipsPerPixel);
    EXPECT_EQ(SyncRulerToTextControl(control_, object_), 0) << "the ruler shows what the control holds";
  }
}

// Dragged with the both-indents marker, each indent stops at its own limit.
TEST_F(TextRulerSync, TheBothIndentsMarkerStopsWhereTheFurtherIndentMeetsTheRightIndent) {
  SetIndents(kInch / 2, kInch, kInch / 2);  // the first line an inch in, the left indent half an inch
  SyncRulerToTextControl(control_, object_);
  const LONG reach = object_->firstLine->rect.right - object_->leftEdge->rect.right;
  const LONG limit = object_->rightMargin->rect.left - reach - kRulerIndentGap;
  const LONG gap = object_->firstLine->rect.left - object_->leftIndent->rect.left;
  HeldMarker held(ruler_, object_->leftEdge, 600);
  EXPECT_EQ(object_->leftEdge->rect.left, limit);
  EXPECT_EQ(object_->firstLine->rect.left - object_->leftIndent->rect.left, gap) << "both moved alike";
  EXPECT_LE(object_->firstLine->rect.left, object_->rightMargin->rect.right - kRulerIndentGap);
  held.Release();
}

TEST_F(TextRulerSync, ATabDraggedPastTheRightIndentStaysAtItAndTheControlGetsTheStop) {
  SetIndents(0, kInch, 0);
  SetStops({100, 200});
  ASSERT_EQ(SyncRulerToTextControl(control_, object_), 1);
  ASSERT_EQ(object_->tabStops.GetCount(), 2);
  auto* tab = static_cast<mmBaseWin*>(object_->tabStops.GetHead());
  const int rightIndentLeft = object_->rightMargin->rect.left;
  DragOnRuler(ruler_, POINT{tab->rect.left + 2, tab->rect.top + 2},
              POINT{tab->rect.left + 402, tab->rect.top + 2});
  RulerTabRecord stops{};
  SendMessage(control_, kTcmGetTabStops, 0, reinterpret_cast<LPARAM>(stops.data()));
  // The dragged stop is now the second, at the right indent's left edge; then half-inch stops.
  const auto at = [&stops](std::size_t i) {
    return (stops[i * 3 + 1] | (stops[i * 3 + 2] << 8)) / kTwipsPerPixel;
  };
  EXPECT_EQ(at(0), 200);
  EXPECT_EQ(at(1), rightIndentLeft - 50);
  EXPECT_EQ(at(2), rightIndentLeft - 50 + 48);
  EXPECT_EQ(stops[std::size_t{13} * 3], kTcLeftStop) << "fourteen stops";
}

TEST_F(TextRulerSync, TabsLeftOutsideTheIndentsAreHiddenAndLeftOutOfTheStops) {
  SetIndents(0, kInch, 0);
  SetStops({100, 300});
  ASSERT_EQ(SyncRulerToTextControl(control_, object_), 1);
  // Held: the stop at 100 falls left of the indents and hides; the other stays.
  HeldMarker held(ruler_, object_->leftEdge, 150);
  auto* first = static_cast<mmBaseWin*>(object_->tabStops.GetHead());
  auto* second = static_cast<mmBaseWin*>(object_->tabStops.GetTail());
  EXPECT_EQ(first->flags & kWinVisible, 0) << "hidden while left of the indents";
  EXPECT_NE(second->flags & kWinVisible, 0);
  held.Release();
  RulerTabRecord stops{};
  SendMessage(control_, kTcmGetTabStops, 0, reinterpret_cast<LPARAM>(stops.data()));
  EXPECT_EQ((stops[1] | (stops[2] << 8)) / kTwipsPerPixel, 300) << "the hidden stop is not sent";
  EXPECT_EQ(static_cast<SHORT>(IndentsOf(control_)[0]), 150 * kTwipsPerPixel);
}

}  // namespace
