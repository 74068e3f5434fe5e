// Finding a face in the program font table over pinned tables: by name, then the substitutes of its
// family, then by pitch and family; the first face when nothing fits.
#include <gtest/gtest.h>

#include "datamgr/documents/fonttable.h"

namespace {

// The first face fits nothing asked below, so that an answer of 0 means no match.
constexpr FontFace kFaces[] = {
    {"Wingdings", 0, DEFAULT_PITCH | 0x02},
    {"Courier New", 0, FF_MODERN | FIXED_PITCH},
    {"Times New Roman", 0, FF_ROMAN | VARIABLE_PITCH},
    {"DejaVu Sans", 0, FF_SWISS | VARIABLE_PITCH},
    {"Arial", 0, FF_SWISS | VARIABLE_PITCH},
    {"Symbol", 0, FF_DECORATIVE | VARIABLE_PITCH},
};

class FontTableFaces : public ::testing::Test {
 protected:
  void TearDown() override { SetProgramFontTable(nullptr, 0); }
};

TEST_F(FontTableFaces, AMissingFaceTakesItsFamilysSubstitutesThenItsPitchAndFamily) {
  SetProgramFontTable(kFaces, 6);
  const struct {
    const char* name;
    WORD flags;
    WORD expected;
    const char* why;
  } cases[] = {
      {"Helvetica", FF_SWISS, 4, "Helvetica is not installed: Arial, the next swiss substitute"},
      {"arial", 0, 4, "by name, case aside"},
      {"Futura", FF_SWISS | VARIABLE_PITCH, 4, "the substitutes before the first swiss face"},
      {"Palatino", FF_ROMAN, 2, "a serif face"},
      {"Monaco", FF_MODERN | FIXED_PITCH, 1, "pitch and family"},
      {"Andale Mono", FF_MODERN, 1, "a modern face is not given the swiss substitutes"},
      {"Zapf Dingbats", FF_DECORATIVE, 5, "nor a decorative face the roman ones"},
      {"Fraktur", FF_SCRIPT | 0x05, 0, "no match: the first face"},
      {"", FF_SWISS | VARIABLE_PITCH, 4, "no name at all"},
  };
  for (const auto& c : cases) EXPECT_EQ(FindFontFaceIndex(c.name, c.flags), c.expected) << c.why;
  EXPECT_EQ(GetDefaultFontIndex(), 4);
  EXPECT_STREQ(GetFontFaceName(4), "Arial");
  EXPECT_STREQ(GetFontFaceName(6), "") << "past the table";
}

TEST_F(FontTableFaces, WithoutTheSubstitutesTheDefaultFaceIsTheFirstOfItsPitchAndFamily) {
  static constexpr FontFace faces[] = {
      {"Courier New", 0, FF_MODERN | FIXED_PITCH},
      {"Liberation Serif", 0, FF_ROMAN | VARIABLE_PITCH},
      {"DejaVu Sans", 0, FF_SWISS | VARIABLE_PITCH},
  };
  SetProgramFontTable(faces, 3);
  EXPECT_EQ(GetDefaultFontIndex(), 2);
  EXPECT_EQ(FindFontFaceIndex("Times", FF_ROMAN), 1) << "no roman substitute: the first roman face";
}

}  // namespace
