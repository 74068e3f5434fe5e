// A style's font from the font record of the drawing attributes and back, over a pinned face table:
// what the validity word does not give is mixed, left alignment and flat relief stand for not given,
// and the conversion back leaves alone what the font does not give.
#include "datamgr/styles/fontchange.h"

#include <gtest/gtest.h>

#include "datamgr/documents/fonttable.h"
#include "datamgr/styles/stylevalues.h"

namespace {

// The position in this table is the face number the records carry: 2 is Times New Roman, and 3 or
// above names nothing.
constexpr FontFace kFaces[] = {
    {"Arial", 0, FF_SWISS | VARIABLE_PITCH},
    {"Courier New", 0, FF_MODERN | FIXED_PITCH},
    {"Times New Roman", 0, FF_ROMAN | VARIABLE_PITCH},
};
constexpr WORD kAllGiven =
    kFontStyleGiven | kUnderlineGiven | kStrikeOutGiven | kAlignmentGiven | kReliefGiven;
// Italic, underlined, weight 700, centred, lowered.
constexpr WORD kItalicBoldCentredLowered = 0x0002 | 0x0004 | 0x0380 | 0x0020 | 0x8000;

class FontRecords : public ::testing::Test {
 protected:
  // The face table is program-wide, so each test puts its own in place and takes it out again; the
  // conversions look names and numbers up there.
  void SetUp() override { SetProgramFontTable(kFaces, 3); }
  void TearDown() override { SetProgramFontTable(nullptr, 0); }

  // The arguments run values first, then the validity in the same order: size, face, style word.
  static FontChange Record(DWORD size, WORD face, WORD word, DWORD sizeGiven, WORD faceGiven, WORD validity) {
    FontChange record{};
    record.spec = FontSpec{size, face, word};
    record.mask = FontSpec{sizeGiven, faceGiven, validity};
    return record;
  }
};

TEST_F(FontRecords, AGivenRecordGivesEveryMember) {
  RFont font;
  // The size is kept in twentieths of a point, so 240 comes out as 12. The weight sits in bits 7
  // to 9 as hundreds: 0x0380 shifted down by 7 is 7, giving 700.
  ConstructFontFromRecord(Record(240, 2, kItalicBoldCentredLowered, 1, 1, kAllGiven), &font);
  EXPECT_EQ(font.size, 12);
  EXPECT_STREQ(GetStringText(font.face), "Times New Roman");
  EXPECT_EQ(font.style.flags, kStyleValueGiven | RFontStyle::kItalic);
  EXPECT_EQ(font.style.weight, 700);
  EXPECT_EQ(font.underline.Get(), ThreeState::kOn);
  EXPECT_EQ(font.strikeOut.Get(), ThreeState::kOff);
  EXPECT_EQ(font.justify.flags, kStyleValueGiven);
  EXPECT_EQ(font.justify.code, 1);
  EXPECT_EQ(font.relief.flags, kStyleValueGiven);
  EXPECT_EQ(font.relief.code, 2);

  RFont apart;
  // The overload that takes the validity as loose numbers has to build the same font; storing both
  // and comparing the style words covers weight, alignment and relief in one go.
  ConstructFontFromRecord(FontSpec{240, 2, kItalicBoldCentredLowered}, 1, 0, 1, kAllGiven, &apart);
  FontChange a{};
  FontChange b{};
  EXPECT_EQ(StoreFontInRecord(font, &a)->spec.flags, StoreFontInRecord(apart, &b)->spec.flags);
  EXPECT_STREQ(GetStringText(apart.face), "Times New Roman");
  EXPECT_EQ(apart.size, 12);
}

TEST_F(FontRecords, WhatTheRecordDoesNotGiveIsMixedButAlignmentAndReliefAreLeftAndFlat) {
  // A size counts as given by the low word of its validity, so 0x00070000 still leaves it unset.
  // Alignment 0x0030 and relief 0xC000 each set two bits that cancel to code 0, whereas 0x6000
  // splits into 0x4000, raised, and 0x2000, the fourth alignment with code 3. A face number of 9
  // yields an empty name, not an error.
  const struct {
    const char* what;
    FontChange record;
    LONG size;
    const char* face;
    int italic, underline, strikeOut;  // ThreeState values; italic mixed: the style not given
    WORD justify, relief;
  } cases[] = {
      {"nothing given", Record(240, 2, 0xFFFF, 0, 0, 0), RFont::kSizeNotSet, "", ThreeState::kMixed,
       ThreeState::kMixed, ThreeState::kMixed, 0, 0},
      {"the style alone", Record(240, 2, 0x0002, 0x00070000, 0, kFontStyleGiven), RFont::kSizeNotSet, "",
       ThreeState::kOn, ThreeState::kMixed, ThreeState::kMixed, 0, 0},
      {"a face past the table", Record(200, 9, 0x000C, 1, 1, kUnderlineGiven | kStrikeOutGiven), 10, "",
       ThreeState::kMixed, ThreeState::kOn, ThreeState::kOn, 0, 0},
      {"two alignment bits read as left", Record(0, 0, 0xC030, 1, 1, kAlignmentGiven | kReliefGiven), 0,
       "Arial", ThreeState::kMixed, ThreeState::kMixed, ThreeState::kMixed, 0, 0},
      {"the fourth alignment, raised", Record(0, 1, 0x6000, 1, 1, kAlignmentGiven | kReliefGiven), 0,
       "Courier New", ThreeState::kMixed, ThreeState::kMixed, ThreeState::kMixed, 3, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RFont font;
    ConstructFontFromRecord(c.record, &font);
    EXPECT_EQ(font.size, c.size);
    EXPECT_STREQ(GetStringText(font.face), c.face);
    ThreeState italic;
    EXPECT_EQ(GetFontStyleItalicState(&italic, font.style)->Get(), c.italic);
    EXPECT_EQ(font.underline.Get(), c.underline);
    EXPECT_EQ(font.strikeOut.Get(), c.strikeOut);
    EXPECT_EQ(font.justify.flags, kStyleValueGiven);
    EXPECT_EQ(font.justify.code, c.justify);
    EXPECT_EQ(font.relief.flags, kStyleValueGiven);
    EXPECT_EQ(font.relief.code, c.relief);
  }
}

TEST_F(FontRecords, AFontGoesIntoTheRecordWithItsValidity) {
  const RFont font(RString("Times New Roman"), 12, kItalicBoldCentredLowered);
  FontChange record{};
  StoreFontInRecord(font, &record);
  EXPECT_EQ(record.spec.size, 240u);
  EXPECT_EQ(record.spec.face, 2);
  EXPECT_EQ(record.spec.flags, kItalicBoldCentredLowered);
  EXPECT_EQ(record.mask.flags, kAllGiven);
  EXPECT_EQ(record.mask.face, 1);
  EXPECT_EQ(record.mask.size, 1u);

  RFont back;
  ConstructFontFromRecord(record, &back);
  FontChange again{};
  EXPECT_EQ(StoreFontInRecord(back, &again)->spec.flags, record.spec.flags);
  EXPECT_STREQ(GetStringText(back.face), "Times New Roman");
}

TEST_F(FontRecords, AFontThatGivesNothingLeavesTheRecordsValuesButMarksThemNotGiven) {
  // The record held a font of its own; the empty font gives no member but left and flat.
  FontChange record = Record(300, 1, 0xCBEF, 0x00050001, 1, 0xFFFF);
  // A font built from no name, -1 and 0 still counts its style, underline and strikeout as given,
  // so these are set to not given one by one.
  RFont empty(RString(), -1, 0);
  SetFontStyleValue(-1, &empty.style);
  empty.strikeOut = ThreeState(-1);
  empty.underline = ThreeState(-1);
  StoreFontInRecord(empty, &record);
  EXPECT_EQ(record.spec.size, 300u) << "no size: the record's stays";
  // The face is the exception: with no name the record's 1 is overwritten by 0xFFFF, not left in
  // place.
  EXPECT_EQ(record.spec.face, 0xFFFF);
  EXPECT_EQ(record.spec.flags, (0xCBEF & ~(kStyleWordJustifyBits | kStyleWordReliefBits)) | kStyleWordLeft)
      << "style, strikeout and underline bits stay; left and flat are written";
  EXPECT_EQ(record.mask.flags, kValidityKept) << "left and flat stand for not given";
  EXPECT_EQ(record.mask.face, 0);
  EXPECT_EQ(record.mask.size, 0x00050000u) << "the reserved word stays";
}

TEST_F(FontRecords, AnAlignmentOrReliefNotGivenDiffersFromLeftAndFlatGiven) {
  RFont font(RString("Arial"), 10, 0x0200);
  // Flags of 0 mean the member was not given at all, unlike a given code of 0. The store then
  // keeps the word's own bits, here centred from 0x0020, yet sets both validity bits although the
  // record came in with none.
  font.justify.flags = 0;
  font.relief.flags = 0;
  FontChange record = Record(0, 0, 0x0020, 1, 1, 0);
  StoreFontInRecord(font, &record);
  EXPECT_EQ(record.mask.flags & (kAlignmentGiven | kReliefGiven), kAlignmentGiven | kReliefGiven);
  EXPECT_EQ(record.spec.flags & kStyleWordJustifyBits, kStyleWordCentre) << "the word's own alignment stays";
}

TEST_F(FontRecords, AFaceNotInstalledTakesTheFirstFace) {
  // An unknown name falls back to face 0 and still counts as given, unlike the empty name, which
  // stores 0xFFFF with validity 0. A size of 0 is stored as 0; it is -1 that means no size.
  const RFont font(RString("Zapf Chancery"), 0, 0x0200);
  FontChange record{};
  record.spec.face = 2;
  StoreFontInRecord(font, &record);
  EXPECT_EQ(record.spec.face, 0);
  EXPECT_EQ(record.spec.size, 0u);
  EXPECT_EQ(record.mask.face, 1);
}

}  // namespace
