// The Mailing Label Options command: the label chosen and the labels across taken, the sheet's
// rectangle in view units for labels on sheets (the definition's 16-bit products widened only as view
// units), the flag cleared and the rectangles kept otherwise, and the first object sized to one label
// only when it is a rounded rectangle that takes the size.
#include "resource/views/labeloptions.h"

#include <gtest/gtest.h>

#include <vector>

#include "datamgr/documents/viewrecord.h"

namespace {

MailingLabelChoice g_choice;
BOOL g_ok = TRUE;
LogicalRect g_label{10, 20, 30000, 40000};

// Fills in the choice even when it reports Cancel, so only the return value can keep the command
// from using it.
BOOL RunDialog(HWND, LabelViewState*, MailingLabelChoice* choice) {
  *choice = g_choice;
  return g_ok;
}

BOOL Layout(LabelViewState*, const LabelDefinition*, LogicalRect* label) {
  *label = g_label;
  return TRUE;
}

// The first object's answers and what it was sent.
LRESULT g_kind = 9;
LRESULT g_sizing = 1;
std::vector<WORD> g_sent;
LogicalRect g_sized{};

// Keeps the order of messages and copies the rectangle sent with message 14. Message 40 gets the
// sizing answer, which decides whether message 14 follows.
LRESULT Handler(ViewObjectEntry*, WORD message, DWORD, LPARAM parameter) {
  g_sent.push_back(message);
  if (message == kObjectGetKind) return g_kind;
  if (message == 40) return g_sizing;
  if (message == 14) g_sized = *reinterpret_cast<const LogicalRect*>(parameter);
  return 0;
}

class MailingLabelOptions : public ::testing::Test {
 protected:
  void SetUp() override {
    MailingLabelViews views;
    views.runOptionsDialog = RunDialog;
    views.layoutLabels = Layout;
    SetMailingLabelViews(&views);
    g_ok = TRUE;
    g_kind = 9;
    g_sizing = 1;
    g_sent.clear();
    g_sized = {};
    // Three labels across of 2.625 inches with 0.125 inch between them.
    g_choice = {};
    g_choice.labelNumber = 7;
    // A value of 2 stands for three labels across: 3 × (2.625 + 0.125) inches gives the 8.25 inch
    // sheet width expected below.
    g_choice.across = 2;
    g_choice.definition = {5160, 2, 10, 1, kUnitInch1000, 2625, 1000, 188, 500, 125, 0};
    entry_.handler = Handler;
    objects_.entries = &entry_;
    objects_.capacity = 1;
    objects_.count = 1;
    view_.labelNumber = &labelNumber_;
    view_.objects = &objects_;
    // Recognisable values, so that a test can tell an untouched rectangle from a computed one.
    view_.sheet[0] = view_.sheet[1] = {1, 2, 3, 4};
  }
  void TearDown() override { SetMailingLabelViews(nullptr); }

  WORD labelNumber_ = 3;
  ViewObjectEntry entry_{};
  ViewObjectTable objects_{};
  LabelViewState view_{};
};

TEST_F(MailingLabelOptions, LabelsOnSheetsGiveTheSheetInViewUnits) {
  RunMailingLabelOptions(&view_, 0);
  EXPECT_EQ(labelNumber_, 7);
  EXPECT_EQ(view_.across, 2);
  EXPECT_EQ(view_.labelWord, 5160);
  EXPECT_EQ(view_.flags & kLabelSheetInForce, kLabelSheetInForce);
  // 8.25 inches: 11,880 twips, 190,080 view units.
  EXPECT_EQ(view_.sheet[0].right - view_.sheet[0].left, 190080);
  EXPECT_EQ(view_.sheet[0].left, LabelLengthToViewUnits(kUnitInch1000, 188) + 3200);
  EXPECT_EQ(view_.sheet[0].top, 500 * 1440 / 1000 * 16);
  EXPECT_EQ(view_.sheet[0].bottom - view_.sheet[0].top, 10 * 1440 * 16);
  EXPECT_EQ(view_.sheet[1].left, view_.sheet[0].left);
  EXPECT_EQ(view_.sheet[1].bottom, view_.sheet[0].bottom);
}

TEST_F(MailingLabelOptions, LengthsOfEveryUnitBecomeViewUnits) {
  // Every positive case is one inch: 1440 twips of 16 view units each, or 23,040; 254 hundredths
  // of a centimetre come to the same. Minus half an inch gives -11,520, so the sign survives.
  const struct {
    WORD unit;
    SHORT length;
    LONG view;
  } cases[] = {
      {kUnitInch1000, 1000, 23040}, {kUnitInch100, 100, 23040},    {kUnitCm100, 254, 23040},
      {kUnitCm1000, 2540, 23040},   {kUnitInch1000, -500, -11520},
  };
  for (const auto& c : cases) EXPECT_EQ(LabelLengthToViewUnits(c.unit, c.length), c.view) << c.unit;
}

TEST_F(MailingLabelOptions, ContinuousLabelsClearTheFlagAndKeepTheRectangles) {
  // The extra bit shows that only the sheet flag is cleared and the others stay.
  view_.flags = kLabelSheetInForce | 0x01;
  g_choice.definition.feedFlag = 0;
  RunMailingLabelOptions(&view_, 0);
  EXPECT_EQ(view_.flags, 0x01);
  EXPECT_EQ(view_.sheet[0].left, 1);
  EXPECT_EQ(view_.sheet[1].bottom, 4);
}

TEST_F(MailingLabelOptions, ACancelledOrMissingDialogChangesNothing) {
  g_ok = FALSE;
  RunMailingLabelOptions(&view_, 0);
  // The second run has no callbacks installed at all and must leave the view just as the cancelled
  // one did.
  SetMailingLabelViews(nullptr);
  RunMailingLabelOptions(&view_, 0);
  EXPECT_EQ(labelNumber_, 3);
  EXPECT_EQ(view_.flags, 0);
  EXPECT_EQ(view_.sheet[0].right, 3);
  EXPECT_TRUE(g_sent.empty());
}

TEST_F(MailingLabelOptions, OnlyARoundedRectangleThatTakesTheSizeBecomesOneLabel) {
  const struct {
    LRESULT kind;
    LRESULT sizing;
    bool sized;
  } cases[] = {{9, 1, true}, {9, 2, false}, {4, 1, false}};
  for (const auto& c : cases) {
    g_kind = c.kind;
    g_sizing = c.sizing;
    g_sent.clear();
    g_sized = {};
    RunMailingLabelOptions(&view_, 0);
    // Message 14 carries the new size and comes last when it is sent. A kind other than 9, or a
    // sizing answer of 2, must end without it.
    const bool sized = !g_sent.empty() && g_sent.back() == 14;
    EXPECT_EQ(sized, c.sized) << "kind " << c.kind << " sizing " << c.sizing;
    if (c.sized) {
      EXPECT_EQ(g_sized.right, g_label.right);
    }
  }
  // An object without a handler is passed over, and the command still completes.
  entry_.handler = nullptr;
  g_sent.clear();
  RunMailingLabelOptions(&view_, 0);
  EXPECT_TRUE(g_sent.empty());
}

}  // namespace
