// Columns kept closed up in a report in column arrangement: three columns of real text objects, each a
// heading in the page header over a value in the record line. Deleting a column takes its heading and
// closes the gap, Undo opens it again; a column moved within its own place moves alone and Undo moves
// it back; a column moved past another closes the gap it leaves; a resize carries the heading and the
// columns on its right; a field dropped onto a column opens a column for it with a heading; a stream
// pasted back opens the columns by the span in its header, a stream pasted as new objects opens none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "winmgr/objects/objectkinds.h"
#include "winmgr/objects/textobject.h"
#include "winmgr/views/columnarrange.h"
#include "winmgr/views/designcreate.h"
#include "winmgr/views/designmessages.h"
#include "winmgr/views/objectclipboard.h"
#include "winmgr/views/objectpaste.h"
#include "winmgr/views/objectstream.h"
#include "winmgr/views/tests/designwindow_testing.h"

namespace {

using designtest::DesignWindow;
using designtest::kPixel;
using reporttest::kInch;

constexpr LONG kHeaderBottom = kInch / 2;
constexpr LONG kLineTop = kHeaderBottom;
constexpr LONG kLineHeight = kInch / 2;
constexpr LONG kLeft = kInch;
constexpr LONG kWidth = kInch / 2;
constexpr LONG kGap = kInch / 8;

LONG ColumnLeft(int column) {
  return kLeft + column * (kWidth + kGap);
}

class ColumnArrangement : public DesignWindow {
 protected:
  void SetUp() override {
    DesignWindow::SetUp();
    ASSERT_TRUE(OpenCustomerTable());
    view_ = AddView(kViewReport, 6 * kInch, kLineHeight, [](ViewRecord* v) {
      v->pageAreas[0] = LongRect{960, 0, 196800, kHeaderBottom};
      v->mainLayout->rect = LongRect{960, kLineTop, 196800, kLineTop + kLineHeight};
    });
    ASSERT_NE(view_, nullptr);
    Show(view_);
    ASSERT_NE(SetViewMode(kViewModeDesign, TRUE), 0);
    SetCurrentView(child_);
    State()->displayFlags |= kViewColumnArrangement | kViewNoDataInDesign;
    MoveWindow(Pane(), 0, 0, 480, 320, TRUE);
    UserPumpUntilIdle();
    SetCurrentView(child_);
    for (int c = 0; c < 3; ++c) {
      const std::string name(1, static_cast<char>('A' + c));
      headings_.push_back(AddText(kPlacementPageHeader, ColumnLeft(c), kInch / 8, name));
      values_.push_back(AddText(kPlacementRepeatedBody, ColumnLeft(c), kLineTop + kInch / 8, name + "1"));
    }
  }

  WORD AddText(WORD placementKind, LONG left, LONG top, const std::string& text) {
    SetCurrentView(child_);
    ViewRecord* v = CurrentViewRecord();
    const ObjectPlacement placement{placementKind, 0,
                                    placementKind == kPlacementRepeatedBody ? v->mainLayout : nullptr};
    TextObjectCreation creation{LongRect{left, top, left + kWidth, top + kInch / 4}, text.c_str()};
    const WORD index = BuildViewObjectWith(kObjectKindText, placement, kTextCreateWithText,
                                           reinterpret_cast<LPARAM>(&creation), nullptr, nullptr);
    EXPECT_NE(index, 0);
    return index;
  }

  ViewObjectEntry* Entry(WORD index) {
    SetCurrentView(child_);
    ViewObjectTable& page = CurrentViewRecord()->pages[0];
    return index >= 1 && index <= page.count && page.entries[index - 1].handler ? &page.entries[index - 1]
                                                                                : nullptr;
  }
  // The object's left edge, or -1 when it is gone.
  LONG LeftOf(WORD index) {
    ViewObjectEntry* e = Entry(index);
    if (!e) return -1;
    SelectObjectPanelOrigin(&e->placement);
    LongRect r{};
    SendObjectMessage(e, kObjectBounds, 0, reinterpret_cast<LPARAM>(&r));
    return r.left;
  }
  LongRect RectOf(WORD index) {
    ViewObjectEntry* e = Entry(index);
    LongRect r{};
    if (!e) return r;
    SelectObjectPanelOrigin(&e->placement);
    SendObjectMessage(e, kObjectBounds, 0, reinterpret_cast<LPARAM>(&r));
    return r;
  }
  // Every column's heading and value lefts, in column order.
  std::vector<LONG> Lefts() {
    std::vector<LONG> out;
    for (size_t c = 0; c < 3; ++c) {
      out.push_back(LeftOf(headings_[c]));
      out.push_back(LeftOf(values_[c]));
    }
    return out;
  }
  static std::vector<LONG> Expected(LONG a, LONG b, LONG c) { return {a, a, b, b, c, c}; }
  void SelectColumn(int column) {
    SetCurrentView(child_);
    DeselectAllObjects();
    ASSERT_EQ(ToggleObjectSelection(values_[static_cast<size_t>(column)], 0), 1);
  }
  LONG Arrange(WORD operation, WORD index, const LongRect* rect) {
    SetCurrentView(child_);
    HGLOBAL list = BuildColumnList(nullptr, FALSE);
    EXPECT_NE(list, nullptr);
    const LONG answer = ArrangeColumns(list, operation, Entry(index), rect, nullptr);
    GlobalFree(list);
    return answer;
  }

  std::vector<WORD> headings_;
  std::vector<WORD> values_;
};

TEST_F(ColumnArrangement, DeletingAColumnTakesItsHeadingAndUndoOpensTheGapAgain) {
  SelectColumn(1);
  EXPECT_EQ(ClearDesignSelection(), 1);
  // The heading went with its value; the third column closed up by the column's width.
  EXPECT_EQ(Entry(headings_[1]), nullptr);
  EXPECT_EQ(Entry(values_[1]), nullptr);
  EXPECT_EQ(LeftOf(headings_[0]), ColumnLeft(0));
  EXPECT_EQ(LeftOf(headings_[2]), ColumnLeft(2) - kWidth);
  EXPECT_EQ(LeftOf(values_[2]), ColumnLeft(2) - kWidth);
  EXPECT_EQ(UndoDesignChange(), 1);
  SetCurrentView(child_);
  // Both come back into their own entries and the columns on their right move out again.
  EXPECT_EQ(Lefts(), Expected(ColumnLeft(0), ColumnLeft(1), ColumnLeft(2)));
  EXPECT_STREQ(TextObjectPlainText(Entry(headings_[1])), "B");
}

TEST_F(ColumnArrangement, AColumnMovedWithinItsOwnPlaceMovesAloneAndUndoMovesItBack) {
  SelectColumn(1);
  LongRect moved = RectOf(values_[1]);
  moved.left += kGap / 2;
  moved.right += kGap / 2;
  EXPECT_EQ(Arrange(kColumnsMove, values_[1], &moved), 1);
  EXPECT_EQ(Lefts(), Expected(ColumnLeft(0), ColumnLeft(1) + kGap / 2, ColumnLeft(2)));
  EXPECT_EQ(State()->undoKind, kUndoColumnMove);
  EXPECT_EQ(static_cast<LONG>(State()->undoExtra), -kGap / 2);
  EXPECT_EQ(UndoDesignChange(), 1);
  EXPECT_EQ(Lefts(), Expected(ColumnLeft(0), ColumnLeft(1), ColumnLeft(2)));
  // A second Undo does the move again.
  EXPECT_EQ(UndoDesignChange(), 1);
  EXPECT_EQ(Lefts(), Expected(ColumnLeft(0), ColumnLeft(1) + kGap / 2, ColumnLeft(2)));
}

TEST_F(ColumnArrangement, AColumnMovedPastAnotherLandsAfterItAndTheGapItLeftCloses) {
  SelectColumn(0);
  // Its left edge dropped into the right half of the third column.
  LongRect moved = RectOf(values_[0]);
  const LONG to = ColumnLeft(2) + 3 * kWidth / 4;
  moved.right += to - moved.left;
  moved.left = to;
  EXPECT_EQ(Arrange(kColumnsMove, values_[0], &moved), 1);
  const LONG right = ColumnLeft(2) + kWidth;
  EXPECT_EQ(Lefts(), Expected(right - kWidth, ColumnLeft(1) - kWidth, ColumnLeft(2) - kWidth));
  EXPECT_NE(State()->undoKind, kUndoColumnMove);
  // Nothing overlaps: the second, the third, then the first.
  EXPECT_LE(RectOf(values_[1]).right, RectOf(values_[2]).left);
  EXPECT_LE(RectOf(values_[2]).right, RectOf(values_[0]).left);
}

TEST_F(ColumnArrangement, AResizedValueCarriesItsHeadingAndMovesTheColumnsOnItsRight) {
  LongRect sized = RectOf(values_[1]);
  sized.right += kGap;
  EXPECT_EQ(Arrange(kColumnsResize, values_[1], &sized), 1);
  EXPECT_EQ(RectOf(values_[1]).right, sized.right);
  EXPECT_EQ(RectOf(headings_[1]).right, sized.right);
  EXPECT_EQ(RectOf(headings_[1]).left, ColumnLeft(1));
  EXPECT_EQ(Lefts(), Expected(ColumnLeft(0), ColumnLeft(1), ColumnLeft(2) + kGap));
}

TEST_F(ColumnArrangement, AFieldDroppedOnAColumnOpensAColumnWithItsNameAsHeading) {
  SetCurrentView(child_);
  const WORD table = CurrentViewRecord()->mainLayout->tableId;
  const WORD before = CurrentViewRecord()->pages[0].count;
  // Onto the left half of the third column's value.
  const LPARAM at = At(ColumnLeft(2) + kWidth / 8, kLineTop + kInch / 4);
  DragPayload drop;
  AddFieldId(MakeFieldId(table, 2), &drop.fieldIds);
  drop.point = POINT{static_cast<SHORT>(LOWORD(at)), static_cast<SHORT>(HIWORD(at))};
  ASSERT_EQ(SendMessage(Pane(), kDragPayloadMessage, kDragOver, reinterpret_cast<LPARAM>(&drop)), 1);
  SendMessage(Pane(), kDragPayloadMessage, kDragDrop, reinterpret_cast<LPARAM>(&drop));
  UserPumpUntilIdle();
  SetCurrentView(child_);
  const ViewObjectTable& page = CurrentViewRecord()->pages[0];
  ASSERT_EQ(page.count, before + 2);
  WORD field = 0;
  WORD heading = 0;
  for (WORD i = before + 1; i <= page.count; ++i) {
    if (SendObjectMessage(Entry(i), kObjectGetKind, 0, 0) == kObjectKindField) field = i;
    if (SendObjectMessage(Entry(i), kObjectGetKind, 0, 0) == kObjectKindText) heading = i;
  }
  ASSERT_NE(field, 0);
  ASSERT_NE(heading, 0);
  // The field takes the third column's place at the top of the record line, and the third moves out
  // of its way; the heading names it and sits above it in the page header, selected alone.
  const LongRect made = RectOf(field);
  EXPECT_EQ(made.left, ColumnLeft(2));
  EXPECT_EQ(made.top, kLineTop);
  EXPECT_GE(LeftOf(values_[2]), made.right);
  EXPECT_EQ(LeftOf(headings_[2]), LeftOf(values_[2]));
  EXPECT_EQ(LeftOf(values_[1]), ColumnLeft(1));
  EXPECT_STREQ(TextObjectPlainText(Entry(heading)), "NAME");
  EXPECT_EQ(Entry(heading)->placement.kind, kPlacementPageHeader);
  EXPECT_EQ(RectOf(heading).left, made.left);
  EXPECT_EQ(RectOf(heading).top, 0) << "at the page header's top, as the field is at its line's";
  EXPECT_EQ(RectOf(heading).right, made.right - kColumnReach);
  EXPECT_TRUE(Entry(heading)->selected);
  EXPECT_FALSE(Entry(field)->selected);
  EXPECT_EQ(CurrentViewRecord()->selectionCount, 1);
  InvalidateRect(Pane(), nullptr, TRUE);
  UserPumpUntilIdle();
  const auto png = picturetest::PictureOutputDir("velq-columns") / "dropped.png";
  EXPECT_TRUE(UserSaveWindowPNG(Pane(), png.c_str()));
}

// The second column copied into a stream, then deleted (the third closes up); the stream is pasted
// back in each way, with the span it was written with or another one put into its header.
constexpr DWORD kKeepSpan = 1;
struct StreamPasteCase {
  const char* what;
  WORD mode;
  DWORD span;
  bool arranged;
  LONG thirdShift;  // from where the third column closed up to
};

class ColumnStreamPaste : public ColumnArrangement, public ::testing::WithParamInterface<StreamPasteCase> {};

TEST_P(ColumnStreamPaste, OpensTheColumnsOnlyWhenPutBackAndOnlyByItsSpan) {
  const StreamPasteCase& c = GetParam();
  const LONG closed = ColumnLeft(2) - kWidth;
  SelectColumn(1);
  HGLOBAL stream = SerializeViewObjectsForClipboard(kStreamSelectedObjects, FALSE);
  ASSERT_NE(stream, nullptr);
  auto* bytes = static_cast<BYTE*>(GlobalLock(stream));
  ASSERT_NE(bytes, nullptr);
  // After the (empty) extension area's length: total, count, source; then the span.
  BYTE* span = bytes + 2 + 4 + 2 + 4;
  EXPECT_EQ(ReadLE32(span), static_cast<DWORD>(kWidth)) << "the heading and value span one column";
  if (c.span != kKeepSpan) WriteLE32(span, c.span);
  GlobalUnlock(stream);
  ASSERT_EQ(ClearDesignSelection(), 1);
  ASSERT_EQ(LeftOf(values_[2]), closed);
  SetCurrentView(child_);
  if (!c.arranged) State()->displayFlags &= static_cast<WORD>(~kViewColumnArrangement);
  EXPECT_EQ(PasteViewObjects(stream, 1, c.mode), 1);
  GlobalFree(stream);
  EXPECT_EQ(LeftOf(headings_[2]), closed + c.thirdShift);
  EXPECT_EQ(LeftOf(values_[2]), closed + c.thirdShift);
  EXPECT_EQ(LeftOf(values_[0]), ColumnLeft(0)) << "a column left of the span never moves";
  if (c.mode == kPasteRestore) {
    // The column itself comes back where it was, into its own entries.
    EXPECT_EQ(LeftOf(headings_[1]), ColumnLeft(1));
    EXPECT_EQ(LeftOf(values_[1]), ColumnLeft(1));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ColumnStreamPaste,
    ::testing::Values(StreamPasteCase{"PutBackByItsWidth", kPasteRestore, kKeepSpan, true, kWidth},
                      StreamPasteCase{"PutBackByAWiderSpan", kPasteRestore, DWORD{kWidth + kGap}, true,
                                      kWidth + kGap},
                      StreamPasteCase{"PutBackWithoutASpan", kPasteRestore, kNoColumnSpan, true, 0},
                      StreamPasteCase{"PutBackWithANegativeSpan", kPasteRestore, 0x80000000, true, 0},
                      StreamPasteCase{"PutBackOutsideTheArrangement", kPasteRestore, kKeepSpan, false, 0},
                      StreamPasteCase{"PastedAsNewObjects", kPasteAsNew, kKeepSpan, true, 0}),
    [](const ::testing::TestParamInfo<StreamPasteCase>& param) { return std::string(param.param.what); });

TEST_F(ColumnArrangement, WithoutTheArrangementNothingMovesAndNoHeadingIsMade) {
  SetCurrentView(child_);
  State()->displayFlags &= static_cast<WORD>(~kViewColumnArrangement);
  EXPECT_EQ(BuildColumnList(nullptr, FALSE), nullptr);
  EXPECT_EQ(ArrangeColumns(nullptr, kColumnsClose, nullptr, nullptr, nullptr), 0);
  DeselectAllObjects();
  ToggleObjectSelection(values_[1], 0);
  EXPECT_EQ(ClearDesignSelection(), 1);
  EXPECT_NE(Entry(headings_[1]), nullptr) << "a heading stays without the arrangement";
  EXPECT_EQ(LeftOf(values_[2]), ColumnLeft(2));
}

}  // namespace
