// Field value conversions of the restructure, one value at a time: the numeric text rule with its
// rounding and a value that does not fit, dates, times, booleans and their texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "datamgr/builtin/dbffile.h"
#include "datamgr/tables/convertfield.h"

namespace {

FieldEntry Field(WORD type, WORD width, WORD decimals = 0) {
  FieldEntry e{};
  e.type = type;
  e.width = width;
  e.decimals = decimals;
  return e;
}

struct Case {
  WORD code;
  FieldEntry from;
  const char* oldValue;  // padded with spaces to the old field's file width
  FieldEntry to;
  const char* expected;  // the new field's file bytes
  SHORT status;
};

std::string Convert(const Case& c, SHORT* status) {
  std::string oldBytes(c.oldValue);
  oldBytes.resize(FileWidthOf(c.from), ' ');
  std::string newBytes(FileWidthOf(c.to), ' ');
  *status = ConvertFieldValue(c.code, c.from, c.to, reinterpret_cast<const BYTE*>(oldBytes.data()),
                              reinterpret_cast<BYTE*>(newBytes.data()), static_cast<WORD>(newBytes.size()));
  return newBytes;
}

class ConvertFieldValues : public ::testing::TestWithParam<Case> {};

TEST_P(ConvertFieldValues, WritesTheNewForm) {
  const Case& c = GetParam();
  SetConversionWords("Yes", "No");
  SHORT status = 0;
  EXPECT_EQ(Convert(c, &status), c.expected) << "code " << c.code << " from '" << c.oldValue << "'";
  EXPECT_EQ(status, c.status);
}

const Case kCases[] = {
    // The numeric text rule: the first run of number characters, rounded half up.
    {2, Field(kValueText, 11), "Item 12.345", Field(kValueNumber, 5, 2), "   12.35", 0},
    {2, Field(kValueText, 6), "-99.96", Field(kValueNumber, 4, 1), "-100.0", 0},
    {2, Field(kValueText, 5), "0.999", Field(kValueNumber, 3, 0), "  1", 0},
    {2, Field(kValueText, 4), "12", Field(kValueNumber, 3, 2), " 12.00", 0},
    {2, Field(kValueText, 8), "abc", Field(kValueNumber, 4, 0), "    ", 0},
    {2, Field(kValueNumber, 4, 2), "   12.50", Field(kValueText, 4), "12.5", 0},
    {2, Field(kValueNumber, 5, 2), "   12.35", Field(kValueNumber, 2, 0), "12", 0},
    // What does not fit is left blank and reported, never stored as "*".
    {2, Field(kValueText, 5), "99.96", Field(kValueNumber, 2, 1), "    ", kValueDidNotFit},
    {2, Field(kValueNumber, 6, 0), "123456", Field(kValueNumber, 3, 0), "   ", kValueDidNotFit},
    // Numbers as dates and times; out of range stays blank.
    {3, Field(kValueNumber, 7), "2700001", Field(kValueDate, 8), "        ", 0},
    {4, Field(kValueNumber, 7), " 360000", Field(kValueTime, 8), "01000000", 0},
    {4, Field(kValueNumber, 7), "8640000", Field(kValueTime, 8), "        ", 0},
    {7, Field(kValueTime, 8), "01000000", Field(kValueNumber, 8), "  360000", 0},
    {7, Field(kValueTime, 8), "        ", Field(kValueNumber, 8), "        ", 0},
    {7, Field(kValueTime, 8), "01000000", Field(kValueNumber, 3), "   ", kValueDidNotFit},
    // Numbers and texts as booleans.
    {11, Field(kValueNumber, 1, 2), "0.00", Field(kValueBoolean, 1), "F", 0},
    {11, Field(kValueNumber, 1, 2), "0.01", Field(kValueBoolean, 1), "T", 0},
    {11, Field(kValueNumber, 2), "-0", Field(kValueBoolean, 1), "F", 0},
    {11, Field(kValueNumber, 2), "  ", Field(kValueBoolean, 1), " ", 0},
    {12, Field(kValueText, 3), "yes", Field(kValueBoolean, 1), "T", 0},
    {12, Field(kValueText, 3), "No", Field(kValueBoolean, 1), "F", 0},
    {12, Field(kValueText, 3), "7", Field(kValueBoolean, 1), "T", 0},
    {12, Field(kValueText, 3), "x", Field(kValueBoolean, 1), " ", 0},
    // Booleans as numbers and texts.
    {13, Field(kValueBoolean, 1), "T", Field(kValueNumber, 3, 2), "  1.00", 0},
    {13, Field(kValueBoolean, 1), "F", Field(kValueNumber, 2), " 0", 0},
    {13, Field(kValueBoolean, 1), " ", Field(kValueNumber, 2), "  ", 0},
    {14, Field(kValueBoolean, 1), "T", Field(kValueText, 5), "Yes  ", 0},
    {14, Field(kValueBoolean, 1), "T", Field(kValueText, 1), "Y", 0},
    {14, Field(kValueBoolean, 1), "F", Field(kValueText, 4), "No  ", 0},
    // Code 0 copies the bytes it is given; unknown codes write nothing.
    {0, Field(kValueText, 6), "abcdef", Field(kValueText, 6), "abcdef", 0},
    {99, Field(kValueText, 3), "abc", Field(kValueText, 3), "   ", 0},
};

INSTANTIATE_TEST_SUITE_P(Codes, ConvertFieldValues, ::testing::ValuesIn(kCases));

TEST(ConvertField, DatesGoToDayCountsAndBack) {
  SHORT status = 0;
  Case toNumber{8, Field(kValueDate, 8), "20000101", Field(kValueNumber, 7), "", 0};
  std::string days = Convert(toNumber, &status);
  ASSERT_EQ(status, 0);
  Case back{3, Field(kValueNumber, 7), days.c_str(), Field(kValueDate, 8), "", 0};
  EXPECT_EQ(Convert(back, &status), "20000101");
  Case blank{8, Field(kValueDate, 8), "        ", Field(kValueNumber, 7), "", 0};
  EXPECT_EQ(Convert(blank, &status), "       ");
}

TEST(ConvertField, DateAndTimeTextsLeaveNoZeroInTheField) {
  SHORT status = 0;
  for (WORD code : {WORD{9}, WORD{10}}) {
    Case c{code,
           Field(code == 9 ? kValueTime : kValueDate, 8),
           code == 9 ? "13301500" : "20201225",
           Field(kValueText, 20),
           "",
           0};
    std::string text = Convert(c, &status);
    EXPECT_EQ(text.find('\0'), std::string::npos) << code;
    EXPECT_NE(text, std::string(20, ' ')) << code;
  }
}

TEST(ConvertField, FileWidths) {
  EXPECT_EQ(FileWidthOf(Field(kValueNumber, 5, 2)), 8);
  EXPECT_EQ(FileWidthOf(Field(kValueNumber, 5, 0)), 5);
  FieldEntry x = Field(kValueNumber, 10, 2);
  x.isDouble = -1;
  EXPECT_EQ(FileWidthOf(x), 8);
  EXPECT_EQ(FileWidthOf(NormalisedEntry(Field(kValueNumber, 0, 0x8000))), 20);
  EXPECT_EQ(FileWidthOf(Field(kValueText, 30)), 30);
}

}  // namespace
