// Text styles and the worksheet's cell styles: copies both ways, clones keeping their class, the
// setters a plain style ignores.
#include <gtest/gtest.h>

#include <memory>

#include "datamgr/grids/gridparts.h"

namespace {

// Gives the eight settings consecutive values, base 10 storing 10 to 17, so that two settings
// swapped or missed by a copy show up. The calls go through the base class, so one helper serves
// plain and cell styles.
void SetAll(RTextStyle* style, WORD base) {
  WORD(RTextStyle::*setters[])
  (WORD) = {&RTextStyle::SetExtraSetting1, &RTextStyle::SetExtraSetting2, &RTextStyle::SetExtraSetting3,
            &RTextStyle::SetExtraSetting4, &RTextStyle::SetExtraSetting5, &RTextStyle::SetExtraSetting6,
            &RTextStyle::SetExtraSetting7, &RTextStyle::SetExtraSetting8};
  for (int i = 0; i < 8; ++i) (style->*setters[i])(static_cast<WORD>(base + i));
}

// Compares what both classes share: the first and last words, text colour, font size and the four
// pairs. The extra settings are left out, so tests on cell styles check those separately.
bool SameBase(const RTextStyle& a, const RTextStyle& b) {
  if (a.first != b.first || a.last != b.last) return false;
  if (a.attributes.textColour != b.attributes.textColour || a.attributes.font.size != b.attributes.font.size)
    return false;
  for (int i = 0; i < 4; ++i) {
    if (a.pairs[i].word != b.pairs[i].word || a.pairs[i].value != b.pairs[i].value) return false;
  }
  return true;
}

// Fills the members SameBase reads. Base 3 gives first 3, last 4, colour 0x00102033 and pair words
// 3 to 6; the font size and the pair values are the same for every base.
void Distinct(RTextStyle* style, WORD base) {
  style->first = base;
  style->last = static_cast<WORD>(base + 1);
  style->attributes.textColour = 0x00102030u + base;
  style->attributes.font.size = 240;
  for (WORD i = 0; i < 4; ++i) style->pairs[i] = RTextStyle::Pair{static_cast<WORD>(base + i), 0x808080u + i};
}

TEST(TextStyles, TheSettersStoreOnlyInACellStyle) {
  RTextStyle plain;
  RGridTextStyle cell;
  EXPECT_FALSE(plain.HasExtraSettings());
  EXPECT_TRUE(cell.HasExtraSettings());
  for (WORD s : cell.settings) EXPECT_EQ(s, 0) << "a new cell style's settings are 0";
  // Copied before the setters run, so the comparison would catch a setter that wrote into a base
  // member.
  const RTextStyle before = plain;
  SetAll(&plain, 5);
  EXPECT_TRUE(SameBase(plain, before)) << "a plain style changes nothing";
  EXPECT_EQ(plain.SetExtraSetting3(9), 0);
  SetAll(&cell, 5);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(cell.settings[i], 5 + i);
  EXPECT_EQ(cell.SetExtraSetting8(77), 77) << "a setter answers the value stored";
}

TEST(TextStyles, CopiesBothWays) {
  RTextStyle plain;
  Distinct(&plain, 3);
  RGridTextStyle cell;
  // The settings must be nonzero before the copy, or the check that a plain source clears them
  // would prove nothing.
  SetAll(&cell, 10);
  cell.CopyFrom(plain);
  EXPECT_TRUE(SameBase(cell, plain));
  for (WORD s : cell.settings) EXPECT_EQ(s, 0) << "copying a plain style clears the settings";

  RGridTextStyle source;
  Distinct(&source, 7);
  SetAll(&source, 20);
  RTextStyle target;
  target.CopyFrom(source);
  EXPECT_TRUE(SameBase(target, source)) << "a plain style takes the base members";

  RGridTextStyle other;
  other.CopyFrom(source);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(other.settings[i], 20 + i);
  const RGridTextStyle copied(source);
  EXPECT_TRUE(SameBase(copied, source));
  // The last setting of base 20: 20 + 7.
  EXPECT_EQ(copied.settings[7], 27);
}

TEST(TextStyles, ClonesKeepTheirClass) {
  RGridTextStyle cell;
  Distinct(&cell, 2);
  SetAll(&cell, 40);
  std::unique_ptr<RTextStyle> clone(cell.Clone());
  // Borrowed from clone, which still owns the object. A clone cut down to the base class would
  // give null here.
  auto* grid = dynamic_cast<RGridTextStyle*>(clone.get());
  ASSERT_NE(grid, nullptr);
  EXPECT_TRUE(SameBase(*grid, cell));
  EXPECT_EQ(grid->settings[0], 40);
  RTextStyle plain;
  std::unique_ptr<RTextStyle> plainClone(plain.Clone());
  // Checked first because the cast below also answers null for a null pointer, which would hide a
  // failed clone.
  ASSERT_NE(plainClone, nullptr);
  EXPECT_EQ(dynamic_cast<RGridTextStyle*>(plainClone.get()), nullptr);
}

// A style that tells when it is deleted.
int g_stylesDeleted = 0;
// The destructor overrides a virtual one, so a delete through a base pointer is counted too.
class CountedStyle : public RTextStyle {
 public:
  ~CountedStyle() override { ++g_stylesDeleted; }
};

// The item owns the styles put into it: replacing one deletes the old one, and the setter returns
// the style now held. The two slots are independent.
TEST(TextStyles, AnItemsHeadingAndCellStylesAreReplacedAndTheOldOnesDeleted) {
  ValueItem item;
  auto* heading = new CountedStyle;
  auto* cell = new CountedStyle;
  EXPECT_EQ(ReplaceItemHeadingStyle(heading, &item), heading);
  EXPECT_EQ(ReplaceItemCellStyle(cell, &item), cell);
  EXPECT_EQ(item.styles[kItemHeadingStyle], heading);
  EXPECT_EQ(item.styles[kItemCellStyle], cell);
  // Counting starts here, once both slots are filled, so the numbers below come from the
  // replacements alone.
  g_stylesDeleted = 0;
  auto* second = new CountedStyle;
  EXPECT_EQ(ReplaceItemCellStyle(second, &item), second);
  EXPECT_EQ(g_stylesDeleted, 1) << "the cell style held before went";
  EXPECT_EQ(item.styles[kItemHeadingStyle], heading) << "the heading style stays";
  // Putting in the style already held must not delete it, or the slot would point at freed memory;
  // the count stays 1.
  EXPECT_EQ(ReplaceItemCellStyle(second, &item), second);
  EXPECT_EQ(g_stylesDeleted, 1) << "the style the item holds is not deleted under it";
  // Null empties the slot and still deletes the heading style, the second deletion.
  EXPECT_EQ(ReplaceItemHeadingStyle(nullptr, &item), nullptr);
  EXPECT_EQ(g_stylesDeleted, 2);
  EXPECT_EQ(item.styles[kItemHeadingStyle], nullptr);
}

}  // namespace
