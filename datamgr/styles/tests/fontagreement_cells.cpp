// The font a selection of cells has in common: the first cell's font agreed in full, then what each
// further cell changes marked as not agreed.
#include <gtest/gtest.h>

#include <vector>

#include "datamgr/styles/fontagreement.h"

namespace {

constexpr WORD kBold = 0x0001;
constexpr WORD kItalic = 0x0002;
constexpr WORD kLeft = 0x0010;
constexpr WORD kCentre = 0x0020;

// What MergeFontAgreement gathers over a run of calls: the font so far, and a mask telling which
// parts of it still hold for the cells seen.
struct Merged {
  FontSpec common;
  FontSpec mask;
};

Merged MergeAll(const std::vector<FontSpec>& cells) {
  Merged m{};
  // The bit tells the first call to take its cell whole. A call clears it, so an empty list would
  // leave it set and fail the check below.
  WORD first = kFontAgreementFirst;
  for (const FontSpec& cell : cells) MergeFontAgreement(&m.common, &m.mask, &first, cell);
  EXPECT_EQ(first & kFontAgreementFirst, 0);
  return m;
}

TEST(FontAgreement, EachDifferenceIsMarkedInTheMask) {
  struct Case {
    const char* name;
    std::vector<FontSpec> cells;
    DWORD size, sizeMask;
    WORD face, faceMask;
    WORD flags, flagsMask;
  };
  // A size or face that disagrees becomes all ones with a mask of 0, while differing flags keep
  // the first cell's value and lose mask bits: italic, plain, italic leaves kItalic set in the
  // font but gives a mask of 0xFFFD. The third cell does not win the bit back, so a disagreement
  // sticks.
  const Case cases[] = {
      {"one cell", {{240, 2, kBold | kLeft}}, 240, 1, 2, 1, kBold | kLeft, 0xFFFF},
      {"bold of two sizes",
       {{240, 2, kBold | kLeft}, {200, 2, kBold | kLeft}},
       0xFFFFFFFF,
       0,
       2,
       1,
       kBold | kLeft,
       0xFFFF},
      {"two faces", {{240, 2, kLeft}, {240, 3, kLeft}}, 240, 1, 0xFFFF, 0, kLeft, 0xFFFF},
      {"left and centred",
       {{240, 2, kLeft}, {240, 2, kCentre}},
       240,
       1,
       2,
       1,
       kLeft,
       static_cast<WORD>(0xFFFF & ~kAgreementAlignment)},
      {"italic in one",
       {{240, 2, kItalic | kLeft}, {240, 2, kLeft}, {240, 2, kItalic | kLeft}},
       240,
       1,
       2,
       1,
       kItalic | kLeft,
       static_cast<WORD>(0xFFFF & ~kItalic)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Merged m = MergeAll(c.cells);
    EXPECT_EQ(m.common.size, c.size);
    EXPECT_EQ(m.mask.size, c.sizeMask);
    EXPECT_EQ(m.common.face, c.face);
    EXPECT_EQ(m.mask.face, c.faceMask);
    EXPECT_EQ(m.common.flags, c.flags);
    EXPECT_EQ(m.mask.flags, c.flagsMask);
  }
}

TEST(FontAgreement, BoldOfDifferentSizesKeepsTheBoldBitAgreed) {
  const Merged m = MergeAll({{240, 2, kBold | kLeft}, {320, 2, kBold | kLeft}});
  EXPECT_EQ(m.mask.size, 0U);
  EXPECT_NE(m.mask.flags & kBold, 0);
}

}  // namespace
