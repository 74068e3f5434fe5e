// The properties panel's answers about the design selection of a form over MEMBERS (python3-dbf),
// asked of the getters and setters directly with the selection tracked as the view windows track
// it: sizes and positions as measurement texts, widths, print flags, borders and frames, the several
// objects' page set, the text's font page and the format page of a field, and the two text commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "datamgr/documents/fonttable.h"
#include "datamgr/documents/macrorecords.h"
#include "datamgr/documents/selectionbits.h"
#include "datamgr/records/viewstate.h"
#include "display.h"
#include "kernel.h"
#include "platform/components/textctl/velqsttx.h"
#include "resource/styles/fieldformat.h"
#include "resource/styles/fieldformat_ids.h"
#include "resource/styles/objectproperties.h"
#include "resource/styles/propertyids.h"
#include "resource/styles/proppanelslots.h"
#include "resource/styles/propselection.h"
#include "resource/styles/selectionsnapshot.h"
#include "resource/styles/textproperties.h"
#include "utils/texttags.h"
#include "winmgr/objects/fieldobject.h"
#include "winmgr/objects/objecthandlers.h"
#include "winmgr/objects/tests/formobjects_testing.h"
#include "winmgr/objects/textediting.h"
#include "winmgr/objects/textobject.h"
#include "winmgr/views/designselection.h"
#include "winmgr/views/objectclipboard.h"
#include "winmgr/views/panels.h"
#include "winmgr/views/tests/designedform_testing.h"
#include "winmgr/views/viewswitching.h"

namespace {

using namespace formtest;

// What a get answered: its status, its integer and its text.
struct Got {
  WORD status = 0;
  LONG number = 0;
  std::string text;
};

// Sets up a form whose selection is both made in design mode and written into the process-wide
// tracked selection, which the getters and setters consult. Asking for kPropPageSetKey takes a
// fresh snapshot of the selection, so the tests ask it again after they change an entry directly
// and before they read other properties.
class PanelProperties : public DesignedForm {
 protected:
  // The tracked selection holds this form's window, state and record, and outlives the test, so it
  // is emptied before the form goes. The field procs and the hidden format page are shared in the
  // same way.
  void TearDown() override {
    TrackedPropSelection() = PropPanelSelection{};
    SetKindPropertyProcs(kObjectKindField, nullptr);
    DestroyHiddenFormatPage();
    ShownForm::TearDown();
  }
  // The state is that of the current view, so the form's window is made current first.
  ViewState* State() {
    SetCurrentView(child_);
    return GetCurrentViewState();
  }
  // Takes a size where LongRect wants edges: left at 3 inches with a width of 2 inches gives a
  // right edge at 5 inches.
  WORD Rectangle(LONG left, LONG top, LONG width, LONG height) {
    return MakeAt(kObjectKindRectangle, 0, LongRect{left, top, left + width, top + height});
  }
  // Places the text between 1 and 3 inches across and a third of an inch high. The creation record
  // is a local passed by address, so it is valid only while Make runs.
  WORD Text(LPCSTR text, LONG top) {
    const TextObjectCreation creation{LongRect{kInch, top, 3 * kInch, top + kInch / 3}, text};
    return Make(kObjectKindText, kTextCreateWithText, reinterpret_cast<LPARAM>(&creation));
  }
  // The rectangle has equal left and right and equal top and bottom, so it gives a position and no
  // size.
  WORD Field(DWORD field, LONG top) {
    LongRect rect{3 * kInch, top, 3 * kInch, top};
    FieldObjectCreation creation{field, 0, &rect, 0, DrawAttributes{}, kNoNamedStyle, nullptr};
    return Make(kObjectKindField, 10, reinterpret_cast<LPARAM>(&creation));
  }
  // The objects selected in design mode and tracked: one object alone, or several.
  void Track(const std::vector<WORD>& objects, WORD mode = kViewModeDesign, WORD kind = 0) {
    SetCurrentView(child_);
    // The toggles below add to what is selected, so a selection left from an earlier call has to
    // be cleared first.
    DeselectAllObjects();
    for (WORD index : objects) ToggleObjectSelection(index, kSelectExtendShift);
    PropPanelSelection& tracked = TrackedPropSelection();
    tracked.viewWindow = child_;
    tracked.viewState = State();
    tracked.viewMode = mode;
    tracked.viewRecord = View();
    // A kind passed in wins. Otherwise one object gives kPropSelObject and any other number
    // kPropSelSeveral, so a group, being a single object, needs its kind spelled out.
    tracked.kind = kind ? kind : objects.size() == 1 ? kPropSelObject : kPropSelSeveral;
    // The field has two meanings: the object's number when one is selected, and otherwise how many
    // are selected.
    tracked.index = objects.size() == 1 ? objects.front() : static_cast<WORD>(objects.size());
  }
  // The buffer starts as an empty string, so a getter that writes no text yields "". For other
  // statuses than answered and not applicable the buffer is ignored and the text is empty.
  static Got Get(PropertyProc getter, WORD property) {
    char buffer[256] = "";
    PropQuery q{property, sizeof buffer, 0, reinterpret_cast<BYTE*>(buffer)};
    getter(0, &q);
    return Got{q.status, q.number,
               q.status == kQueryAnswered || q.status == kQueryNotApplicable ? buffer : ""};
  }
  // The text is copied because the query carries a writable pointer. The size includes the
  // terminator, so "1 in" gives 5, and without a text the pointer is null and only the number
  // counts.
  static WORD Set(PropertyProc setter, WORD property, LONG number, LPCSTR text = nullptr) {
    std::string copy = text ? text : "";
    PropQuery q{property, static_cast<WORD>(copy.size() + 1), 0,
                text ? reinterpret_cast<BYTE*>(copy.data()) : nullptr};
    q.number = number;
    setter(0, &q);
    return q.status;
  }
  // Asks the object for its rectangle by message, where other checks read the rect kept in the
  // entry. Some tests look at both.
  LongRect Bounds(WORD index) {
    LongRect r{};
    SetCurrentView(child_);
    SendObjectMessage(Object(index), kObjectBounds, 0, reinterpret_cast<LPARAM>(&r));
    return r;
  }
  // Measurement texts are compared as parsed lengths, so the unit in which they are shown does not
  // matter. A text that does not parse gives -1, which no expected length equals.
  static LONG Length(const std::string& text) {
    LONG length = -1;
    return ParseViewLength(text.c_str(), &length) ? length : -1;
  }
};

// The items of a list answer: each text with its value.
std::vector<std::pair<std::string, DWORD>> ListItems(const std::vector<BYTE>& block) {
  // The count lies at byte 8 of the block and the items follow the header: a zero-terminated text,
  // then fixed-size data that starts with the value.
  std::vector<std::pair<std::string, DWORD>> items;
  const BYTE* p = block.data() + kPanelListHeader;
  for (DWORD i = 0, n = ReadLE32(block.data() + 8); i < n; ++i) {
    std::string text(reinterpret_cast<const char*>(p));
    p += text.size() + 1;
    items.emplace_back(text, ReadLE32(p));
    // The step is kPanelListPerItem less 2 because the text and its terminator have already been
    // passed. It also covers the picture number, four bytes after the value, which is not read
    // here.
    p += kPanelListPerItem - 2;
  }
  return items;
}

// The buffer is 0xFFFF bytes, the largest size the query's WORD can state. It starts zeroed, so an
// answerer that writes nothing gives a count of 0 and an empty list rather than stray items.
std::vector<std::pair<std::string, DWORD>> AskList(PropertyProc answer, WORD property) {
  std::vector<BYTE> buffer(0xFFFF);
  PropQuery q{property, static_cast<WORD>(buffer.size()), kQueryAsksList, buffer.data()};
  answer(0, &q);
  EXPECT_EQ(q.status, kQueryAnswered) << property;
  return ListItems(buffer);
}

// The rectangles are 1 and 2 inches wide and both half an inch high. For a measurement text a
// difference shows as an answered query with an empty text, not as kQueryMixed, which the number
// properties use.
TEST_F(PanelProperties, TwoRectanglesOfDifferentWidthsShowNoWidthAndTheirCommonHeight) {
  const WORD a = Rectangle(kInch, kInch, kInch, kInch / 2);
  const WORD b = Rectangle(3 * kInch, kInch, 2 * kInch, kInch / 2);
  ASSERT_NE(a, 0);
  ASSERT_NE(b, 0);
  // Kept from before the refused set, so that the entry's own left edge can be compared with
  // itself afterwards.
  const LONG leftOfA = Object(a)->rect.left;
  Track({a, b});
  EXPECT_EQ(Get(GetMultipleSelectionProperty, kPropPageSetKey).number, kPageSetShape);
  const Got width = Get(GetMultipleSelectionProperty, kPropWidth);
  EXPECT_EQ(width.status, kQueryAnswered);
  EXPECT_EQ(width.text, "");
  const Got height = Get(GetMultipleSelectionProperty, kPropHeight);
  EXPECT_EQ(height.status, kQueryAnswered);
  EXPECT_EQ(Length(height.text), kInch / 2) << height.text;
  // Several objects offer no left and top.
  const Got left = Get(GetMultipleSelectionProperty, kPropLeft);
  EXPECT_EQ(left.status, kQueryNotApplicable);
  EXPECT_EQ(left.text, "");
  EXPECT_EQ(Set(SetMultipleSelectionProperty, kPropLeft, 0, "1 in"), kQueryNotApplicable);
  EXPECT_EQ(Object(a)->rect.left, leftOfA);
  EXPECT_EQ(Bounds(a).left, kInch);
  // The header answers the selection kind.
  EXPECT_EQ(Get(GetMultipleSelectionProperty, kPropSettingsFor).number, kPropSelSeveral);
}

// Checks how a stored width becomes an index in the panel's list. Lengths run at 23040 to the
// inch, so 320 is one point. The cases give 100 as index 1, 320 as 2 and 3000 as 6, while 20, 76
// and 5000 all give 0.
TEST_F(PanelProperties, ALineHalfAPointWideAnswersTheSecondWidthAndItsOwnPageSet) {
  const LongRect flat{kInch, kInch, 3 * kInch, kInch};
  const LineCreation creation{flat, POINT{flat.left, flat.top}};
  const WORD line = Make(kObjectKindLine, kLineCreationWithStart, reinterpret_cast<LPARAM>(&creation));
  ASSERT_NE(line, 0);
  struct Case {
    WORD width;
    LONG index;
  };
  for (const Case c : {Case{100, 1}, Case{76, 0}, Case{20, 0}, Case{320, 2}, Case{3000, 6}, Case{5000, 0}}) {
    // The width is written straight into the entry, so the selection is tracked and the page set
    // asked anew in each round before the width is read.
    Object(line)->attributes.lineWidth = c.width;
    Track({line});
    EXPECT_EQ(Get(GetLineProperty, kPropPageSetKey).number, kPageSetLine);
    const Got got = Get(GetLineProperty, kPropLineWidth);
    EXPECT_EQ(got.status, kQueryAnswered);
    EXPECT_EQ(got.number, c.index) << c.width;
  }
  // Set by index: the table's length.
  EXPECT_EQ(Set(LineSetter, kPropLineWidth, 3), kQueryAnswered);
  // Index 3 stands for 640, two points at 320 to the point.
  EXPECT_EQ(Object(line)->attributes.lineWidth, 640);
  // The set leaves a request to reload the panel, and taking it clears it, so the second call
  // answers false.
  EXPECT_TRUE(TakePropPanelReloadRequest());
  EXPECT_FALSE(TakePropPanelReloadRequest());
}

// Two different widths are overwritten by one set, and a single undo has to bring both back. The
// object numbers are not relied on after the undo.
TEST_F(PanelProperties, UndoAfterAWidthOrAFrameSetBringsTheObjectsBack) {
  const WORD a = Rectangle(kInch, kInch, kInch, kInch);
  const WORD b = Rectangle(3 * kInch, kInch, kInch, kInch);
  Object(a)->attributes.lineWidth = 320;
  Object(b)->attributes.lineWidth = 76;
  Track({a, b});
  Get(GetMultipleSelectionProperty, kPropPageSetKey);
  EXPECT_EQ(Get(GetMultipleSelectionProperty, kPropLineWidth).status, kQueryMixed);
  EXPECT_EQ(Set(SetMultipleSelectionProperty, kPropLineWidth, 5), kQueryAnswered);
  // Index 5 stands for 1920, six points at 320 to the point.
  EXPECT_EQ(Object(a)->attributes.lineWidth, 1920);
  EXPECT_EQ(Object(b)->attributes.lineWidth, 1920);
  EXPECT_EQ(Get(GetMultipleSelectionProperty, kPropLineWidth).number, 5) << "common at once";
  ASSERT_EQ(UndoDesignChange(), 1);
  SetCurrentView(child_);
  // The undo brings the objects back as they were before the set (their entries may be new ones).
  std::vector<WORD> widths;
  // The page is looked up after the undo, and the objects are found by walking the draw chain, in
  // which numbers start at 1 and 0 ends the chain.
  ViewObjectTable* page = &View()->pages[View()->currentPage - 1];
  for (WORD i = page->drawHead; i != 0; i = page->entries[i - 1].next)
    widths.push_back(page->entries[i - 1].attributes.lineWidth);
  // Sorted because the test makes no claim about the order in which the objects return to the
  // chain.
  std::sort(widths.begin(), widths.end());
  EXPECT_EQ(widths, (std::vector<WORD>{76, 320}));
}

// The page set for a mixed selection depends on which kinds have a getter installed. The same
// field and rectangle give the shape pages without a field getter and the field pages with one,
// and a text with a rectangle gives the text pages.
TEST_F(PanelProperties, AFieldWithARectangleShowsTheShapesUntilTheFieldGetterIsThere) {
  const WORD field = Field(kNameField, kInch);
  const WORD rectangle = Rectangle(kInch, 3 * kInch, kInch, kInch);
  ASSERT_NE(field, 0);
  ASSERT_NE(rectangle, 0);
  Track({field, rectangle});
  // As before the panel link installs the field objects' getter.
  SetKindPropertyProcs(kObjectKindField, nullptr);
  EXPECT_EQ(Get(GetMultipleSelectionProperty, kPropPageSetKey).number, kPageSetShape);
  EXPECT_EQ(GetMultipleSelectionChoice().getter, &GetBaseObjectProperty);
  // Answers 77 to everything but the page set question, so a 77 for kPropReadOnly shows that this
  // getter was the one asked. It captures nothing and can therefore serve as a plain function
  // pointer.
  KindPropertyProcs procs{[](WORD, PropQuery* q) {
                            q->number = q->property == kPropPageSetKey ? 0 : 77;
                            q->status = kQueryAnswered;
                            return 0;
                          },
                          &SetObjectProperty};
  SetKindPropertyProcs(kObjectKindField, &procs);
  // The selection has not changed since the shape answer; asking for the page set again is enough
  // to make the new getter count.
  EXPECT_EQ(Get(GetMultipleSelectionProperty, kPropPageSetKey).number, kPageSetField);
  EXPECT_EQ(Get(GetMultipleSelectionProperty, kPropReadOnly).number, 77);
  // A text with a rectangle: the text pages.
  const WORD text = Text("Members", 4 * kInch);
  Track({text, rectangle});
  EXPECT_EQ(Get(GetMultipleSelectionProperty, kPropPageSetKey).number, kPageSetText);
}

// A rectangle and a text are selected and grouped, and the group is then tracked under its own
// kind. The getters look through it to the members, yet still refuse the position and the format
// kind, as they do for several objects.
TEST_F(PanelProperties, AGroupAnswersForItsMembersAndCountsThemByKind) {
  const WORD a = Rectangle(kInch, kInch, kInch, kInch);
  const WORD text = Text("Members", 3 * kInch);
  Track({a, text});
  // Grouping works on the design selection, which the Track call just before has made.
  const WORD group = MakeGroupObject(0);
  ASSERT_NE(group, 0);
  Track({group}, kViewModeDesign, kPropSelGroup);
  // A text among the members: the text pages.
  EXPECT_EQ(Get(GetMultipleSelectionProperty, kPropPageSetKey).number, kPageSetText);
  EXPECT_EQ(Get(GetMultipleSelectionProperty, kPropSettingsFor).number, kPropSelGroup);
  EXPECT_EQ(Get(GetMultipleSelectionProperty, kPropLeft).status, kQueryNotApplicable);
  EXPECT_EQ(Get(GetMultipleSelectionProperty, kFormatPropKind).status, kQueryNotApplicable);
  const auto header = AskList(AnswerMultipleSelectionList, kPropSettingsFor);
  ASSERT_EQ(header.size(), 2u);
  EXPECT_EQ(header[0], (std::pair<std::string, DWORD>{"Group", kPropSelGroup}));
  // The second entry carries 16, the same value that the form's own entry has in the header of a
  // single rectangle.
  EXPECT_EQ(header[1].second, 16u);
  // Two plain rectangles with no kind passed make Track choose kPropSelSeveral, so the header's
  // first entry changes from "Group" to "Multiple objects".
  Track({Rectangle(kInch, 4 * kInch, kInch, kInch), Rectangle(3 * kInch, 4 * kInch, kInch, kInch)});
  Get(GetMultipleSelectionProperty, kPropPageSetKey);
  EXPECT_EQ(AskList(AnswerMultipleSelectionList, kPropSettingsFor).front(),
            (std::pair<std::string, DWORD>{"Multiple objects", kPropSelSeveral}));
}

// The property depends on another one: a single printing object in the selection makes it not
// applicable for reading and for setting. Each change of a flag made directly in an entry is
// followed by a new page set question, or the answers would still describe the earlier flags.
TEST_F(PanelProperties, ShowInPreviewAppliesOnlyWhenEveryObjectIsNonPrinting) {
  const WORD a = Rectangle(kInch, kInch, kInch, kInch);
  const WORD b = Rectangle(3 * kInch, kInch, kInch, kInch);
  Object(a)->flagWord |= kObjectNonPrintingBit;
  Track({a, b});
  Get(GetMultipleSelectionProperty, kPropPageSetKey);
  const Got printable = Get(GetMultipleSelectionProperty, kPropShowInPreview);
  EXPECT_EQ(printable.status, kQueryNotApplicable);
  EXPECT_EQ(printable.number, 0);
  EXPECT_EQ(Set(SetMultipleSelectionProperty, kPropShowInPreview, 1), kQueryNotApplicable);
  // A refused set must leave both objects alone, including the non-printing one that would qualify
  // by itself.
  EXPECT_EQ(Object(a)->flagLong & kObjectShowInPreviewBit, 0u);
  EXPECT_EQ(Object(b)->flagLong & kObjectShowInPreviewBit, 0u);
  // Both non-printing: the bit is set on both and answered.
  Object(b)->flagWord |= kObjectNonPrintingBit;
  Get(GetMultipleSelectionProperty, kPropPageSetKey);
  // Applicable now, but the bit has not been set on either object, because the earlier set was
  // refused.
  EXPECT_EQ(Get(GetMultipleSelectionProperty, kPropShowInPreview).number, 0);
  EXPECT_EQ(Set(SetMultipleSelectionProperty, kPropShowInPreview, 1), kQueryAnswered);
  EXPECT_NE(Object(a)->flagLong & kObjectShowInPreviewBit, 0u);
  EXPECT_NE(Object(b)->flagLong & kObjectShowInPreviewBit, 0u);
  const Got shown = Get(GetMultipleSelectionProperty, kPropShowInPreview);
  EXPECT_EQ(shown.status, kQueryAnswered);
  EXPECT_EQ(shown.number, 1);
  // The print flags: one slides up, the other not.
  Object(a)->flagWord |= kObjectSlidesUpBit;
  Get(GetMultipleSelectionProperty, kPropPageSetKey);
  // One object has the bit and the other has not, so the answer is mixed. Setting 1 then gives
  // both the bit, and the answer is common without a new snapshot.
  EXPECT_EQ(Get(GetMultipleSelectionProperty, kPropSlideUp).status, kQueryMixed);
  EXPECT_EQ(Set(SetMultipleSelectionProperty, kPropSlideUp, 1), kQueryAnswered);
  EXPECT_NE(Object(b)->flagWord & kObjectSlidesUpBit, 0);
  EXPECT_EQ(Get(GetMultipleSelectionProperty, kPropSlideUp).number, 1);
}

// Choosing a line style for an object without borders has to turn its borders on, or the style
// would have nothing to draw. The test checks the border bits, the panel's answers and the pixels.
TEST_F(PanelProperties, FrameStyleOneTurnsOnEveryBorderOfAField) {
  const WORD field = Field(kNameField, kInch);
  ASSERT_NE(field, 0);
  // Names the four borders in bits 16 to 19 and turns none of them on, so the field starts without
  // borders. Were one already drawn, the later comparison of ink could fail.
  SendObjectMessage(Object(field), kObjectBorders, kObjectSetFlag | (0xFu << 16), 0);
  // Taken after the borders are cleared and before the style is set, so the frame is what differs
  // between the two pictures.
  const fs::path before = Snapshot("before");
  Track({field});
  Get(GetBaseObjectProperty, kPropPageSetKey);
  EXPECT_EQ(Get(GetBaseObjectProperty, kPropBorderTop).number, 0);
  EXPECT_EQ(Set(SetObjectProperty, kPropLineStyle, 1), kQueryAnswered);
  EXPECT_EQ(SendObjectMessage(Object(field), kObjectBorders, kObjectQueryFlag, 0) & 0xF, 0xF);
  EXPECT_EQ(Object(field)->attributes.lineStyle, 1);
  Get(GetBaseObjectProperty, kPropPageSetKey);
  // Relies on the four border properties having consecutive numbers from top to right.
  for (WORD side = kPropBorderTop; side <= kPropBorderRight; ++side)
    EXPECT_EQ(Get(GetBaseObjectProperty, side).number, 1) << side;
  EXPECT_EQ(Get(GetBaseObjectProperty, kPropLineStyle).number, 1);
  // The frame is drawn: more ink along the field's edges than before.
  const fs::path after = Snapshot("after");
  const RECT r = PixelsOf(Object(field));
  // A strip five pixels high, from two above the field's top edge to two below it, which leaves
  // room for rounding when the edge is turned into pixels.
  const RECT top{r.left, r.top - 2, r.right, r.top + 3};
  EXPECT_GT(InkIn(after, top), InkIn(before, top));
  // One border turned off again.
  EXPECT_EQ(Set(SetObjectProperty, kPropBorderTop + 2, 0), kQueryAnswered);
  // The third border property belongs to bit 2, and 0xF without 4 is 0xB; the other three borders
  // stay.
  EXPECT_EQ(SendObjectMessage(Object(field), kObjectBorders, kObjectQueryFlag, 0) & 0xF, 0xB);
}

// With 23040 units to the inch, "2 in" makes 46080. A letter text, an empty one, blanks and a
// negative length each have to leave that width as it is. The status of those sets is not checked,
// just their effect.
TEST_F(PanelProperties, TwoInchesTypedAsTheWidthMakeFortySixThousandUnitsAndNonsenseNothing) {
  const WORD a = Rectangle(kInch, kInch, kInch, kInch / 2);
  Track({a});
  Get(GetBaseObjectProperty, kPropPageSetKey);
  EXPECT_EQ(Length(Get(GetBaseObjectProperty, kPropWidth).text), kInch);
  EXPECT_EQ(Set(SetObjectProperty, kPropWidth, 0, "2 in"), kQueryAnswered);
  EXPECT_EQ(Bounds(a).right - Bounds(a).left, 46080);
  for (LPCSTR nonsense : {"abc", "", "   ", "-1 in"}) {
    Set(SetObjectProperty, kPropWidth, 0, nonsense);
    EXPECT_EQ(Object(a)->rect.right - Object(a)->rect.left, 46080) << nonsense;
  }
  EXPECT_EQ(Set(SetObjectProperty, kPropHeight, 0, "1 in"), kQueryAnswered);
  // The height is set after the failed widths, which shows that they do not block a later valid
  // set, and the width is then read back unchanged.
  EXPECT_EQ(Object(a)->rect.bottom - Object(a)->rect.top, kInch);
  Get(GetBaseObjectProperty, kPropPageSetKey);
  EXPECT_EQ(Length(Get(GetBaseObjectProperty, kPropWidth).text), 46080);
  // The unit's name.
  const Got unit = Get(GetBaseObjectProperty, kPropUnitName);
  // The unit depends on the settings of the machine, so either name is accepted.
  EXPECT_TRUE(unit.text == "Inches" || unit.text == "Centimeters") << unit.text;
}

// Setting an edge moves the object and does not stretch it. The rectangle is 1 inch wide and half
// an inch high, so a left of 2 inches puts the right edge at 3, and a top of half an inch puts the
// bottom at 1.
TEST_F(PanelProperties, LeftKeepsTheSizeAndStaysInThePanel) {
  const WORD a = Rectangle(kInch, kInch, kInch, kInch / 2);
  Track({a});
  Get(GetBaseObjectProperty, kPropPageSetKey);
  EXPECT_EQ(Length(Get(GetBaseObjectProperty, kPropLeft).text), Bounds(a).left);
  EXPECT_EQ(Set(SetObjectProperty, kPropLeft, 0, "2 in"), kQueryAnswered);
  EXPECT_EQ(Bounds(a).left, 2 * kInch);
  EXPECT_EQ(Bounds(a).right, 3 * kInch);
  EXPECT_EQ(Set(SetObjectProperty, kPropTop, 0, "0.5 in"), kQueryAnswered);
  EXPECT_EQ(Bounds(a).top, kInch / 2);
  EXPECT_EQ(Bounds(a).bottom, kInch);
  EXPECT_TRUE(TakePropPanelReloadRequest());
  // Far beyond the record line: it ends at the panel's right edge, its width kept.
  Set(SetObjectProperty, kPropLeft, 0, "30 in");
  // The panel's rectangle is found from the object's own placement, so the expected right edge
  // holds for whatever panel the object stands in.
  const LongRect panel =
      GetPlacementPanelRect(PanelPlacement{Object(a)->placement.kind, Object(a)->placement.layout});
  // The width is checked together with the edge, since an object cut off at the panel would also
  // end at its right side.
  EXPECT_EQ(Bounds(a).right - Bounds(a).left, kInch);
  EXPECT_EQ(Bounds(a).right, panel.right);
  Set(SetObjectProperty, kPropTop, 0, "abc");
  // A text that is no length leaves the top where the last valid set put it.
  EXPECT_EQ(Bounds(a).top, kInch / 2);
}

// The fills differ and the line colours were left alone, so one snapshot has to answer mixed for
// the first and a common value for the second.
TEST_F(PanelProperties, ColoursAndNamedStyleAnswerWhatAllShare) {
  const WORD a = Rectangle(kInch, kInch, kInch, kInch);
  const WORD b = Rectangle(3 * kInch, kInch, kInch, kInch);
  Object(a)->attributes.fillColour = RGB(255, 0, 0);
  Object(b)->attributes.fillColour = RGB(0, 0, 255);
  Track({a, b});
  Get(GetMultipleSelectionProperty, kPropPageSetKey);
  const Got mixed = Get(GetMultipleSelectionProperty, kPropFillColour);
  EXPECT_EQ(mixed.status, kQueryMixed);
  // A mixed number property reports -1 along with its status, so a caller that reads just the
  // number does not take one object's value for both.
  EXPECT_EQ(mixed.number, -1);
  EXPECT_EQ(Get(GetMultipleSelectionProperty, kPropLineColour).status, kQueryAnswered);
  // A colour set is common at once, without a new snapshot.
  EXPECT_EQ(Set(SetMultipleSelectionProperty, kPropFillColour, kColorMapNone), kQueryAnswered);
  // The two fills are compared with each other and not with a given colour, so the test does not
  // depend on how kColorMapNone is stored.
  EXPECT_EQ(Object(a)->attributes.fillColour, Object(b)->attributes.fillColour);
  EXPECT_EQ(Get(GetMultipleSelectionProperty, kPropFillColour).status, kQueryAnswered);
}

// Sizes are stored in twentieths of a point and shown in points: 10 is kept as 200, and 18 set
// through the panel as 360. The single text goes through the text getter, the pair through the
// getter for several objects.
TEST_F(PanelProperties, TwoTextSizesAnswerMixedAndOneTenPointTextAnswersTen) {
  const WORD a = Text("Members", kInch);
  const WORD b = Text("Paid", 2 * kInch);
  ASSERT_NE(a, 0);
  ASSERT_NE(b, 0);
  Object(a)->attributes.font.size = 10 * 20;
  Object(b)->attributes.font.size = 14 * 20;
  Track({a});
  EXPECT_EQ(Get(GetTextObjectProperty, kPropPageSetKey).number, kPageSetText);
  EXPECT_EQ(Get(GetTextObjectProperty, kPropFontSize).number, 10);
  Track({a, b});
  EXPECT_EQ(Get(GetMultipleSelectionProperty, kPropPageSetKey).number, kPageSetText);
  const Got size = Get(GetMultipleSelectionProperty, kPropFontSize);
  EXPECT_EQ(size.status, kQueryMixed);
  EXPECT_EQ(size.number, -1);
  // "Size:" 18 set on both: common.
  EXPECT_EQ(Set(SetMultipleSelectionProperty, kPropFontSize, 18), kQueryAnswered);
  EXPECT_EQ(Object(a)->attributes.font.size, 18u * 20);
  EXPECT_EQ(Object(b)->attributes.font.size, 18u * 20);
  Get(GetMultipleSelectionProperty, kPropPageSetKey);
  EXPECT_EQ(Get(GetMultipleSelectionProperty, kPropFontSize).number, 18);
  // The format page does not apply to several objects.
  EXPECT_EQ(Get(GetMultipleSelectionProperty, kFormatPropKind).status, kQueryNotApplicable);
}

// The toggle follows what the selection shows: anything but bold throughout counts as mixed or
// plain. From a mixed start the first toggle takes both texts to plain and the second takes both
// to bold, so the texts never swap their weights.
TEST_F(PanelProperties, ToggleOnAMixedBoldSelectionTurnsBoldOffEverywhere) {
  const WORD a = Text("Members", kInch);
  const WORD b = Text("Paid", 2 * kInch);
  // The weight sits in bits 7 to 10, under the mask 0x0780, in hundreds: 7 is bold and 4 normal.
  // The masks below replace those bits and keep the other font flags.
  constexpr WORD kBoldWeight = 7 << 7;
  Object(a)->attributes.font.flags =
      static_cast<WORD>((Object(a)->attributes.font.flags & ~0x0780) | kBoldWeight);
  Object(b)->attributes.font.flags =
      static_cast<WORD>((Object(b)->attributes.font.flags & ~0x0780) | (4 << 7));
  Track({a, b});
  Get(GetMultipleSelectionProperty, kPropPageSetKey);
  EXPECT_EQ(Get(GetMultipleSelectionProperty, kPropBold).status, kQueryMixed);
  ToggleTextProperty(kPropBold);
  EXPECT_EQ(Object(a)->attributes.font.flags & 0x0780, 4 << 7);
  EXPECT_EQ(Object(b)->attributes.font.flags & 0x0780, 4 << 7);
  // Off everywhere: the next toggle turns it on everywhere.
  Get(GetMultipleSelectionProperty, kPropPageSetKey);
  // The snapshot was renewed just before, so the toggle works from two plain texts and not from
  // the mixed pair of the first round.
  ToggleTextProperty(kPropBold);
  EXPECT_EQ(Object(a)->attributes.font.flags & 0x0780, kBoldWeight);
  EXPECT_EQ(Object(b)->attributes.font.flags & 0x0780, kBoldWeight);
  // Italic the same way.
  ToggleTextProperty(kPropItalic);
  EXPECT_NE(Object(a)->attributes.font.flags & 0x0002, 0);
}

// The alignment command works on the design selection and has to reach both texts. For alternative
// 2 the bit 0x0040 is set and the bits 0x2030 are clear, and after a new snapshot the getter turns
// the flags back into 2.
TEST_F(PanelProperties, AlignmentTwoRightAlignsEachSelectedText) {
  const WORD a = Text("Members", kInch);
  const WORD b = Text("Paid", 2 * kInch);
  Track({a, b});
  Get(GetMultipleSelectionProperty, kPropPageSetKey);
  ApplyTextAlignment(2);
  for (WORD t : {a, b}) {
    EXPECT_NE(Object(t)->attributes.font.flags & 0x0040, 0) << t;
    EXPECT_EQ(Object(t)->attributes.font.flags & 0x2030, 0) << t;
  }
  Get(GetMultipleSelectionProperty, kPropPageSetKey);
  EXPECT_EQ(Get(GetMultipleSelectionProperty, kPropTextAlignment).number, 2);
}

// Spacing and turning are two separate properties of the text, checked first on one text and then
// with a plain one beside it. The plain text still answers 0 for both, so the pair is mixed until
// a set on both gives them one spacing.
TEST_F(PanelProperties, LineSpacingAndTurnedTextAreSetAndAnsweredAndMixedWhereTextsDiffer) {
  const WORD a = Text("Members", kInch);
  const WORD b = Text("Paid", 2 * kInch);
  Track({a});
  Get(GetTextObjectProperty, kPropPageSetKey);
  EXPECT_EQ(Get(GetTextObjectProperty, kPropLineSpacing).number, 0);
  EXPECT_EQ(Get(GetTextObjectProperty, kPropTurnedText).number, 0);
  EXPECT_EQ(Set(TextObjectSetter, kPropLineSpacing, 2), kQueryAnswered);
  EXPECT_EQ(Set(TextObjectSetter, kPropTurnedText, 1), kQueryAnswered);
  EXPECT_TRUE(TextObjectFlags(Object(a)) & kTextFlagRotated);
  // Asked afresh, from the text itself.
  Get(GetTextObjectProperty, kPropPageSetKey);
  EXPECT_EQ(Get(GetTextObjectProperty, kPropLineSpacing).number, 2);
  EXPECT_EQ(Get(GetTextObjectProperty, kPropTurnedText).number, 1);
  Track({a, b});
  Get(GetMultipleSelectionProperty, kPropPageSetKey);
  EXPECT_EQ(Get(GetMultipleSelectionProperty, kPropLineSpacing).status, kQueryMixed);
  EXPECT_EQ(Get(GetMultipleSelectionProperty, kPropTurnedText).status, kQueryMixed);
  // Replaces the first text's 2 and the second's 0 by 1, while the turned state of the two stays
  // different.
  EXPECT_EQ(Set(SetMultipleSelectionProperty, kPropLineSpacing, 1), kQueryAnswered);
  Get(GetMultipleSelectionProperty, kPropPageSetKey);
  EXPECT_EQ(Get(GetMultipleSelectionProperty, kPropLineSpacing).number, 1);
  // Straight and single again: the first text is plain once more.
  Track({a});
  Set(TextObjectSetter, kPropTurnedText, 0);
  Set(TextObjectSetter, kPropLineSpacing, 0);
  // Both properties have to be back at 0 before the text counts as plain: the test expects neither
  // the formatted nor the rotated flag, and the characters unchanged.
  EXPECT_EQ(TextObjectFlags(Object(a)) & (kTextFlagFormatted | kTextFlagRotated), 0);
  EXPECT_STREQ(TextObjectPlainText(Object(a)), "Members");
}

// The undo record is filled before the first of the two sets, so one undo takes back the turn and
// the spacing together.
TEST_F(PanelProperties, UndoAfterATurnAndASpacingSetBringsThePlainTextBack) {
  const WORD a = Text("Members", kInch);
  Track({a});
  // The copy the open panel keeps of what it is about to change.
  SetUndo(SerializeViewObjectsForClipboard(0, FALSE), 0);
  Get(GetTextObjectProperty, kPropPageSetKey);
  Set(TextObjectSetter, kPropTurnedText, 1);
  Set(TextObjectSetter, kPropLineSpacing, 2);
  ASSERT_TRUE(TextObjectFlags(Object(a)) & kTextFlagRotated);
  ASSERT_EQ(UndoDesignChange(), 1);
  SetCurrentView(child_);
  // Looked up after the undo, because the restored text may stand in another entry than the one
  // the test made.
  ViewObjectTable* page = &View()->pages[View()->currentPage - 1];
  int texts = 0;
  for (WORD i = page->drawHead; i != 0; i = page->entries[i - 1].next) {
    ViewObjectEntry* e = &page->entries[i - 1];
    if (e->kind != kObjectKindText) continue;
    ++texts;
    EXPECT_EQ(TextObjectFlags(e) & (kTextFlagFormatted | kTextFlagRotated), 0);
    EXPECT_STREQ(TextObjectPlainText(e), "Members");
  }
  // Exactly one text must be left: none would let the loop pass without a check, and two would
  // mean that the changed text stayed beside the restored one.
  EXPECT_EQ(texts, 1);
}

// While a text is being edited, the panel speaks for the characters selected in the edit window
// and not for the whole object. "Dear" is made bold at 18 points, and the runs, the answers at two
// carets and the object's own font are then compared.
TEST_F(PanelProperties, EditedTextShowsAndTakesTheFontOfItsSelection) {
  const WORD a = Text("Dear member", kInch);
  ViewObjectEntry* o = Object(a);
  // Selected first: a change of selection ends an edit.
  Track({a}, kViewModeDesign, kPropSelText);
  SetCurrentView(child_);
  // The origin is set to the panel that holds the object before the edit starts.
  SelectObjectPanelOrigin(&o->placement);
  // The message is named for ending an edit, but its argument decides: kTextEditStart opens the
  // edit window and kTextEditEnd, further down, closes it.
  ASSERT_EQ(SendObjectMessage(o, kObjectEndEditing, kTextEditStart, 0), 1);
  HWND window = State()->editWindow;
  ASSERT_NE(window, nullptr);
  // Characters 0 to 4 are "Dear", so the sets that follow apply to that word.
  SendMessage(window, kTcmSelect, 0, 4);
  EXPECT_EQ(Get(GetTextObjectProperty, kPropPageSetKey).number, kPageSetTextEditing);
  EXPECT_EQ(Set(TextObjectSetter, kPropBold, 1), kQueryAnswered);
  EXPECT_EQ(Set(TextObjectSetter, kPropFontSize, 18), kQueryAnswered);
  TcRunInfo run{};
  ASSERT_TRUE(TcRunAt(window, 0, &run));
  // The text control counts in tenths of a point, so 18 points are 180 here, while the object's
  // font would hold 360.
  EXPECT_EQ(run.tenthsOfPoint, 180);
  EXPECT_TRUE(run.style & kTcStyleBold);
  // Position 6 lies in "member", outside the selection, and must have kept its size and weight.
  ASSERT_TRUE(TcRunAt(window, 6, &run));
  EXPECT_NE(run.tenthsOfPoint, 180);
  EXPECT_FALSE(run.style & kTcStyleBold);
  EXPECT_NE(o->attributes.font.size, 18u * 20) << "the object's own font is not the selection's";
  struct Case {
    int caret;
    LONG bold;
    LONG size;
  };
  // Caret 2 stands in "Dear" and answers bold and 18. Caret 7 stands in "member" and answers the
  // object's own size, divided by 20 to get points.
  for (const Case& c : {Case{2, 1, 18}, Case{7, 0, static_cast<LONG>(o->attributes.font.size / 20)}}) {
    // Equal start and end make a caret without a selection. The page set is asked after each move
    // so that the answers follow it.
    SendMessage(window, kTcmSelect, static_cast<WPARAM>(c.caret), c.caret);
    Get(GetTextObjectProperty, kPropPageSetKey);
    EXPECT_EQ(Get(GetTextObjectProperty, kPropBold).number, c.bold) << c.caret;
    EXPECT_EQ(Get(GetTextObjectProperty, kPropFontSize).number, c.size) << c.caret;
  }
  SendObjectMessage(o, kObjectEndEditing, kTextEditEnd, 0);
  // The text now has two fonts, which a plain text cannot hold, so ending the edit leaves it
  // formatted.
  EXPECT_TRUE(TextObjectFlags(o) & kTextFlagFormatted);
}

// The format answers are taken from a format page that exists as a hidden window. A numeric field
// has a format kind, while the weekday and the hour form belong to dates and times and do not
// apply.
TEST_F(PanelProperties, ANumericFieldsFormatPageAnswersNumericAndNoWeekday) {
  const WORD field = Field(kIdField, kInch);
  ASSERT_NE(field, 0);
  Track({field});
  EXPECT_EQ(Get(GetTextObjectProperty, kPropPageSetKey).number, kPageSetText);
  // The page set question has to come before this check, since the page is expected to exist once
  // the panel has asked about the field.
  ASSERT_NE(HiddenFormatPage(), nullptr);
  EXPECT_FALSE(IsWindowVisible(HiddenFormatPage()));
  const Got kind = Get(GetTextObjectProperty, kFormatPropKind);
  EXPECT_EQ(kind.status, kQueryAnswered);
  EXPECT_EQ(kind.number, IDC_FORMAT_NUMERIC);
  EXPECT_EQ(Get(GetTextObjectProperty, kFormatPropWeekday).status, kQueryNotApplicable);
  EXPECT_EQ(Get(GetTextObjectProperty, kFormatPropHourForm).status, kQueryNotApplicable);
  // The label captions follow the kind: a numeric format has a format code, no month.
  EXPECT_EQ(Get(GetTextObjectProperty, 251).text, "Format code:");
  EXPECT_EQ(Get(GetTextObjectProperty, 253).text, "");
}

// In browse mode the tracked kind is kPropSelText with no text being edited, which stands for
// drawing. The width of 320 is put into the view's defaults, not into the rectangle, and comes
// back as index 2, as it does for a line.
TEST_F(PanelProperties, DrawingInBrowseModeShowsOnlyThePenPageWithTheViewsPen) {
  const WORD a = Rectangle(kInch, kInch, kInch, kInch);
  Track({a}, kViewModeBrowse, kPropSelText);
  View()->defaults.lineWidth = 320;
  EXPECT_EQ(Get(GetTextObjectProperty, kPropPageSetKey).number, kPageSetBrowseDrawing);
  EXPECT_EQ(Get(GetTextObjectProperty, kPropLineWidth).number, 2);
  EXPECT_EQ(Get(GetTextObjectProperty, kPropSettingsFor).number, kPropSelText);
}

// Asks several list answerers for their items and reads back the packed blocks. Lists of names
// depend on the document's macros, the header on the tracked object and mode, and the format
// choices on the field's type.
TEST_F(PanelProperties, ListsAnswerTheMacroNamesTheHeaderAndTheFormatChoices) {
  // Static because the function handed to SetPropPanelHiddenLists captures nothing and so cannot
  // reach an ordinary local.
  static HWND combo = nullptr;
  combo = CreateWindow("COMBOBOX", "", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 10, 10, child_, nullptr, nullptr,
                       nullptr);
  ASSERT_NE(combo, nullptr);
  SetPropPanelHiddenLists([](WORD id) { return id == kHiddenMacroCombo ? combo : nullptr; });
  DocumentData* d = View()->document;
  ASSERT_NE(d, nullptr);
  // A document may have no macro array yet, and one is then made from the document's own pool.
  if (!d->macros) d->macros = NewMacroArray(d->pool);
  // The nameless macro in the middle shows whether macros are numbered by position or by their
  // place among the names shown.
  for (LPCSTR name : {"Tidy", "", "Print"}) {
    Macro30* m = NewMacro30();
    SetMacroName(m, name);
    ASSERT_GE(d->macros->Add(m), 0);
  }
  // The number of macros before the three were added. Numbers start at 1, so "Tidy" is base + 1
  // and "Print" base + 3; the nameless one still uses up base + 2.
  const WORD base = static_cast<WORD>(d->macros->Count() - 3);
  const WORD a = Rectangle(kInch, kInch, kInch, kInch);
  Track({a});
  Get(GetBaseObjectProperty, kPropPageSetKey);
  const auto macros = AskList(AnswerBaseObjectList, kPropFirstMacro);
  ASSERT_GE(macros.size(), 3u);
  // The empty first item with the value 0 stands for no macro, which is why the real numbers start
  // at 1.
  EXPECT_EQ(macros.front(), (std::pair<std::string, DWORD>{"", 0}));
  EXPECT_NE(std::find(macros.begin(), macros.end(), std::pair<std::string, DWORD>{"Tidy", base + 1u}),
            macros.end());
  EXPECT_NE(std::find(macros.begin(), macros.end(), std::pair<std::string, DWORD>{"Print", base + 3u}),
            macros.end());
  // The macro attached on tab into answers its number; a set attaches it.
  EXPECT_EQ(Set(SetObjectProperty, kPropFirstMacro, base + 3), kQueryAnswered);
  // The object stores the same one-based number that the list gave as the item's value.
  EXPECT_EQ(Object(a)->macros[kMacroOnTabInto], base + 3);
  EXPECT_EQ(Get(GetBaseObjectProperty, kPropFirstMacro).number, base + 3);

  const auto header = AskList(AnswerBaseObjectList, kPropSettingsFor);
  ASSERT_EQ(header.size(), 2u);
  EXPECT_EQ(header[0], (std::pair<std::string, DWORD>{"Rectangle", kPropSelObject}));
  // The header's second entry leads from the object to the form that holds it, and its text
  // includes the view's name.
  EXPECT_EQ(header[1].first, std::string("Form : ") + View()->name);
  EXPECT_EQ(header[1].second, 16u);
  // The format page of a numeric field: the kinds the field allows.
  const WORD field = Field(kIdField, 3 * kInch);
  Track({field});
  Get(GetTextObjectProperty, kPropPageSetKey);
  const auto kinds = AskList(AnswerTextPropertyList, kFormatPropKind);
  ASSERT_FALSE(kinds.empty());
  EXPECT_NE(
      std::find_if(kinds.begin(), kinds.end(), [](const auto& k) { return k.second == IDC_FORMAT_NUMERIC; }),
      kinds.end());
  EXPECT_FALSE(AskList(AnswerTextPropertyList, kFormatPropChoice).empty()) << "the number patterns";
  // A text's header; drawing in browse mode has only its own entry.
  const WORD text = Text("Members", 4 * kInch);
  Track({text});
  Get(GetTextObjectProperty, kPropPageSetKey);
  EXPECT_EQ(AskList(AnswerTextPropertyList, kPropSettingsFor).front().first, "Text object");
  Track({text}, kViewModeBrowse, kPropSelText);
  const auto drawing = AskList(AnswerTextPropertyList, kPropSettingsFor);
  // Drawing has no form entry beside it, so the same text that gave a "Text object" header now
  // gives one item.
  ASSERT_EQ(drawing.size(), 1u);
  EXPECT_EQ(drawing[0], (std::pair<std::string, DWORD>{"Drawing", kPropSelText}));
  // The function is taken out before the combo box is destroyed, since it would otherwise go on
  // answering with a window that is gone.
  SetPropPanelHiddenLists(nullptr);
  DestroyWindow(combo);
}

// Each item's data has the face's index in the program's font table in the high word, or 0xFFFF
// for a face the table lacks. The test checks this with the usual table and with one that has none
// of the faces, and then reads the list as the panel receives it.
TEST_F(PanelProperties, TheFontListIsBuiltOnceWithEachFacesTableIndex) {
  HWND list =
      CreateWindow("LISTBOX", "", WS_CHILD | LBS_SORT, 0, 0, 10, 10, child_, nullptr, nullptr, nullptr);
  ASSERT_NE(list, nullptr);
  const int count = FillPanelFontList(list, nullptr);
  ASSERT_GT(count, 0);
  // Filling a list that is already full returns the same count and adds nothing, which the item
  // count below confirms.
  EXPECT_EQ(FillPanelFontList(list, nullptr), count);
  EXPECT_EQ(static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0)), count);
  int known = 0;
  for (int i = 0; i < count; ++i) {
    char face[LF_FACESIZE] = "";
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(face));
    const auto data = static_cast<DWORD>(SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
    const WORD index = HIWORD(data);
    if (index != 0xFFFF) {
      // Compared without regard to case, because the table and the system may write the same face
      // differently.
      EXPECT_STRCASEEQ(GetFontFaceName(index), face);
      ++known;
    }
  }
  // Without this, a list in which no face was found in the table would pass the loop unchecked.
  EXPECT_GT(known, 0);
  // A table without the faces: each is -1 in a list built anew.
  static const FontFace kOther[] = {{"Nowhere Sans", 0, 0}};
  SetProgramFontTable(kOther, 1);
  HWND other =
      CreateWindow("LISTBOX", "", WS_CHILD | LBS_SORT, 0, 0, 10, 10, child_, nullptr, nullptr, nullptr);
  // The first list keeps the indices it was built with, so another table can only show in a new
  // list.
  ASSERT_EQ(FillPanelFontList(other, nullptr), count);
  for (int i = 0; i < count; ++i)
    EXPECT_EQ(HIWORD(static_cast<DWORD>(SendMessage(other, LB_GETITEMDATA, static_cast<WPARAM>(i), 0))),
              0xFFFF);
  // The font table is shared by the whole program, so the test's one-entry table is taken out
  // before anything else uses it.
  SetProgramFontTable(nullptr, 0);
  // Faces that differ answer an empty first item of value -1, which is not kept.
  std::vector<BYTE> buffer(0xFFFF);
  PropQuery q{kPropFontName, static_cast<WORD>(buffer.size() - 1), kQueryAsksList, buffer.data()};
  // A face of another kind than TrueType gets no mark.
  const auto plain =
      static_cast<WPARAM>(SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("~Plain")));
  // A high word of 0xFFFF marks the made-up face as missing from the table, and the zero low word
  // gives it no font kind.
  SendMessage(list, LB_SETITEMDATA, plain, static_cast<LPARAM>(MAKELONG(0, 0xFFFF)));
  AnswerFontList(&q, list, TRUE);
  EXPECT_EQ(q.status, kQueryAnswered);
  // The one item more is "~Plain", added by the test. The empty first item goes into the answer
  // and not into the list box.
  EXPECT_EQ(static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0)), count + 1);
  const BYTE* p = buffer.data() + kPanelListHeader;
  // The faces, "~Plain" and the empty first item make count + 2.
  ASSERT_EQ(ReadLE32(buffer.data() + 8), static_cast<DWORD>(count + 2));
  for (int i = 0; i < count + 2; ++i) {
    const std::string face(reinterpret_cast<const char*>(p));
    p += face.size() + 1;
    const DWORD value = ReadLE32(p);
    const DWORD picture = ReadLE32(p + 4);
    p += kPanelListPerItem - 2;
    if (i == 0) {
      EXPECT_EQ(face, "");
      // All bits set is the -1 that also marks mixed values elsewhere in the panel, so the empty
      // item matches faces that differ.
      EXPECT_EQ(value, 0xFFFFFFFF);
      EXPECT_EQ(picture, 0u);
    } else {
      EXPECT_EQ(LOWORD(value), 0) << face << ": the index alone, in the high word";
      // Each face except "~Plain" must carry the mark, so the test expects the fonts installed on
      // the machine to be TrueType.
      EXPECT_EQ(picture, face == "~Plain" ? 0u : 0x7E800000u) << face;
    }
  }
  DestroyWindow(other);
  DestroyWindow(list);
}

}  // namespace

namespace {

using namespace formtest;

using PanelOnScreen = FormObjects;

// Two texts start with the same default font, and the panel is pointed at just one of them. Its
// size and weight are set, and the other serves as the comparison in the entries and in the
// picture.
TEST_F(PanelOnScreen, EighteenPointsSetForATextEnlargeItOnARealDisplay) {
  const char* png = getenv("VELQ_PROPS_XVFB");
  if (!png || !getenv("DISPLAY")) GTEST_SKIP() << "set VELQ_PROPS_XVFB and run under Xvfb";
  ASSERT_TRUE(ShowFormOnScreen());
  // The flag is set before the switch, so that the design view is already built with it.
  GetCurrentViewState()->displayFlags |= kViewNoDataInDesign;
  ASSERT_EQ(SetViewMode(kViewModeDesign, TRUE), 1);
  SettleOnScreen(5);
  const TextObjectCreation small{LongRect{2 * kInch, kInch / 2, 6 * kInch, kInch}, "Members of the club"};
  const WORD big = Make(kObjectKindText, kTextCreateWithText, reinterpret_cast<LPARAM>(&small));
  const TextObjectCreation beside{LongRect{2 * kInch, 2 * kInch, 6 * kInch, 5 * kInch / 2}, "Left as it was"};
  const WORD kept = Make(kObjectKindText, kTextCreateWithText, reinterpret_cast<LPARAM>(&beside));
  ASSERT_NE(big, 0);
  ASSERT_NE(kept, 0);
  InvalidateRect(Pane(), nullptr, TRUE);
  SettleOnScreen(5);
  // Measured after the form has settled, so that the later height is compared with a finished
  // layout.
  const LONG heightBefore = Object(big)->rect.bottom - Object(big)->rect.top;

  PropPanelSelection& tracked = TrackedPropSelection();
  // The tracked selection is filled in directly and no design selection is made, so the setters
  // have to find the text through its index here.
  tracked = PropPanelSelection{
      child_, GetCurrentViewState(), kViewModeDesign, CurrentViewRecord(), kPropSelObject, big, 0};
  // Numbers are returned in the query itself, so a size of 0 and no buffer are enough.
  PropQuery key{kPropPageSetKey, 0, 0, nullptr};
  GetTextObjectProperty(0, &key);
  EXPECT_EQ(key.number, kPageSetText);
  PropQuery size{kPropFontSize, 0, 0, nullptr};
  size.number = 18;
  TextObjectSetter(0, &size);
  PropQuery bold{kPropBold, 0, 0, nullptr};
  bold.number = 1;
  TextObjectSetter(0, &bold);
  InvalidateRect(Pane(), nullptr, TRUE);
  SettleOnScreen(10);
  EXPECT_EQ(Object(big)->attributes.font.size, 18u * 20);
  // The setters do more than store the font: the object has grown in height to hold the larger
  // text.
  EXPECT_GT(Object(big)->rect.bottom - Object(big)->rect.top, heightBefore);
  EXPECT_NE(Object(kept)->attributes.font.size, 18u * 20);
  // The capture is done by an outside program, and a zero exit code shows that it ran and wrote
  // the picture.
  EXPECT_EQ(std::system((std::string("import -window root ") + png).c_str()), 0);
  // The clean-up of PanelProperties does not run for this fixture, so the test empties the tracked
  // selection itself before the form goes.
  TrackedPropSelection() = PropPanelSelection{};
}

// The Field Format dialog on the screen after "Year-Month-Day": the date row in that order, and
// behind it a form with a text turned a quarter and a double-spaced one, both set through the panel.
TEST_F(PanelOnScreen, TheFieldFormatDialogAndTurnedAndSpacedTextsOnARealDisplay) {
  const char* png = getenv("VELQ_FORMAT_XVFB");
  if (!png || !getenv("DISPLAY")) GTEST_SKIP() << "set VELQ_FORMAT_XVFB and run under Xvfb";
  ASSERT_TRUE(ShowFormOnScreen());
  GetCurrentViewState()->displayFlags |= kViewNoDataInDesign;
  ASSERT_EQ(SetViewMode(kViewModeDesign, TRUE), 1);
  SettleOnScreen(5);
  // Half an inch wide and three inches high, so that the line has room to run down the page once
  // it is turned.
  const TextObjectCreation turnedText{LongRect{5 * kInch / 4, kInch, 7 * kInch / 4, 4 * kInch},
                                      "Turned down the page"};
  const WORD turned = Make(kObjectKindText, kTextCreateWithText, reinterpret_cast<LPARAM>(&turnedText));
  // Three lines, because the spacing between lines cannot be seen on a single one.
  const TextObjectCreation spacedText{LongRect{5 * kInch / 2, kInch, 6 * kInch, 3 * kInch},
                                      "Double spaced\nsecond line\nthird line"};
  const WORD spaced = Make(kObjectKindText, kTextCreateWithText, reinterpret_cast<LPARAM>(&spacedText));
  ASSERT_NE(turned, 0);
  ASSERT_NE(spaced, 0);
  PropPanelSelection& tracked = TrackedPropSelection();
  // The panel is pointed at one text at a time, so that each gets just its own property: 1 turns
  // the first, and 2 double-spaces the second.
  for (const auto& [index, property] :
       {std::pair{turned, kPropTurnedText}, std::pair{spaced, kPropLineSpacing}}) {
    tracked = PropPanelSelection{
        child_, GetCurrentViewState(), kViewModeDesign, CurrentViewRecord(), kPropSelObject, index, 0};
    PropQuery key{kPropPageSetKey, 0, 0, nullptr};
    GetTextObjectProperty(0, &key);
    PropQuery set{property, 0, 0, nullptr};
    set.number = property == kPropTurnedText ? 1 : 2;
    TextObjectSetter(0, &set);
  }
  EXPECT_TRUE(TextObjectFlags(Object(turned)) & kTextFlagRotated);
  InvalidateRect(Pane(), nullptr, TRUE);
  SettleOnScreen(5);

  // The record holds a pointer to this buffer, so both have to live until the dialog is destroyed.
  // Zeroed, it gives the dialog an empty format to start from.
  BYTE format[kFormatBufferSize] = {};
  FieldFormatRecord record{};
  record.format = format;
  record.kind = kFormatKindDate;
  record.procedure = FieldFormatProc;
  HWND dialog = CreateDialogParam(GetModuleHandle(nullptr), MAKEINTRESOURCE(IDD_FIELD_FORMAT), nullptr,
                                  FieldFormatProc, reinterpret_cast<LPARAM>(&record));
  ASSERT_NE(dialog, nullptr);
  // SWP_NOSIZE makes the two zeros for width and height count for nothing; the dialog keeps the
  // size of its template.
  SetWindowPos(dialog, HWND_TOP, 360, 300, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
  // A click message takes the same path as a user's click, so the dialog's own handling puts the
  // date controls in order.
  SendMessage(GetDlgItem(dialog, IDC_FORMAT_YEAR_MONTH_DAY), BM_CLICK, 0, 0);
  SettleOnScreen(10);
  RECT year{};
  RECT day{};
  GetWindowRect(GetDlgItem(dialog, IDC_FORMAT_YEAR), &year);
  GetWindowRect(GetDlgItem(dialog, IDC_FORMAT_DAY), &day);
  // The controls are compared where they stand on the screen, which shows that the row itself was
  // rearranged and not just the chosen button.
  EXPECT_LT(year.left, day.left) << "the year leads";
  EXPECT_EQ(std::system((std::string("import -window root ") + png).c_str()), 0);
  // Destroyed after the capture and while the format buffer is still alive.
  DestroyWindow(dialog);
  TrackedPropSelection() = PropPanelSelection{};
}

}  // namespace
