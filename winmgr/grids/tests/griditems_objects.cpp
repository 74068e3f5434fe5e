// Grid items shown as view objects on a form of the real frame: a heading as a text object with the
// item's title, a column of a field as a field object in the item's width, the item's style standing
// in for the view's defaults (and the view's put back), and nothing for a column without a field.
#include <gtest/gtest.h>

#include <cstring>

#include "winmgr/grids/griditems.h"
#include "winmgr/objects/tests/formobjects_testing.h"
#include "winmgr/objects/textobject.h"

namespace {

using namespace formtest;

class ItemObjects : public ShownForm {
 protected:
  void SetUp() override {
    ShownForm::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    headings_.attributes.textColour = 0x000000A0;
    cells_.attributes.textColour = 0x0000A000;
  }
  RTextStyle headings_{true};
  RTextStyle cells_{false};
};

TEST_F(ItemObjects, AHeadingIsATextObjectOfTheTitleInTheItemsWidth) {
  SetCurrentView(child_);
  const DrawAttributes before = CurrentViewRecord()->defaults;
  TableColumn column(kNameField, "Member name", 1440);
  ViewObjectEntry* o = MakeItemViewObject(column, TRUE, 300, headings_, cells_);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(SendObjectMessage(o, kObjectGetKind, 0, 0), kObjectKindText);
  EXPECT_STREQ(TextObjectPlainText(o), "Member name");
  EXPECT_EQ(o->rect.right - o->rect.left, 1440 * 16) << "the item's width in view units";
  EXPECT_EQ(o->attributes.textColour, 0x000000A0u) << "the axis's heading style";
  EXPECT_EQ(CurrentViewRecord()->defaults.textColour, before.textColour) << "the view's defaults put back";
}

TEST_F(ItemObjects, AColumnOfAFieldIsAFieldObjectAndOneWithoutAFieldIsNothing) {
  TableColumn column(kNameField, "NAME", 2880);
  ReplaceItemCellStyle(new RTextStyle, &column)->attributes.textColour = 0x00C00000;
  ReplaceItemHeadingStyle(new RTextStyle, &column)->attributes.textColour = 0x0000C000;
  ViewObjectEntry* o = MakeItemViewObject(column, FALSE, 300, headings_, cells_);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(SendObjectMessage(o, kObjectGetKind, 0, 0), kObjectKindField);
  EXPECT_EQ(o->attributes.textColour, 0x00C00000u) << "the item's own cell style";
  TableColumn none(kNoFieldId, "Blank", 900);
  EXPECT_EQ(MakeItemViewObject(none, FALSE, 300, headings_, cells_), nullptr);
  // The scratch record is given up by the next call; a last one without a view object frees nothing.
  ViewObjectEntry* again = MakeItemViewObject(column, TRUE, 300, headings_, cells_);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again, o) << "one scratch record";
  EXPECT_EQ(again->attributes.textColour, 0x0000C000u) << "the item's heading style";
  EXPECT_EQ(MakeItemViewObject(none, FALSE, 300, headings_, cells_), nullptr);
}

}  // namespace
