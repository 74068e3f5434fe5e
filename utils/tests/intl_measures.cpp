// The international settings as the program reads them, the measures and their texts, the logical
// coordinate arithmetic and the day numbers of run-time time values.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <string>
#include <vector>

#include "kernel/memory.h"
#include "kernel/profile.h"
#include "utils/intl.h"
#include "utils/measures.h"
#include "utils/tests/intl_fixture.h"

namespace {

using IntlMeasureTest = IntlSettingsTest;

struct SettingsCase {
  const char* shortDate;
  const char* decimal;
  const char* list;
  WORD order;
  char dateSeparator;
  WORD dayZero;
  WORD monthZero;
  WORD fourDigits;
  char decimalOut;
  char listOut;
};

TEST_F(IntlMeasureTest, SettingsTableGivesFormats) {
  const SettingsCase cases[] = {
      {"dd.MM.yyyy", ",", ";", 1, '.', 1, 1, 1, ',', ';'}, {"yy/MM/dd", ".", ",", 2, '/', 1, 1, 0, '.', ','},
      {"MM", ".", ",", 0, '/', 0, 1, 0, '.', ','},         {"m-d-yyyy", "x", "?", 0, '-', 0, 0, 1, '.', ','},
      {"d/M/yy", ".", ".", 1, '/', 0, 0, 0, '.', ';'},     {"d/M/yy", ";", ";", 1, '/', 0, 0, 0, ';', ','},
  };
  for (const SettingsCase& c : cases) {
    SCOPED_TRACE(std::string(c.shortDate) + " decimal " + c.decimal + " list " + c.list);
    WriteProfileString("intl", nullptr, nullptr);
    FreeIntlSettings();
    Set("sShortDate", c.shortDate);
    Set("sDecimal", c.decimal);
    Set("sList", c.list);
    ASSERT_EQ(LoadIntlSettings(), 1);
    const IntlSettings* intl = GetIntlSettings();
    EXPECT_EQ(intl->dateOrder, c.order);
    EXPECT_EQ(intl->dateSeparator, c.dateSeparator);
    EXPECT_EQ(intl->dayLeadingZero, c.dayZero);
    EXPECT_EQ(intl->monthLeadingZero, c.monthZero);
    EXPECT_EQ(intl->fourDigitYear, c.fourDigits);
    EXPECT_EQ(intl->decimalSeparator, c.decimalOut);
    EXPECT_EQ(intl->listSeparator, c.listOut);
  }
}

TEST_F(IntlMeasureTest, ReReadTakesOnlyTheMeasureUntilCountryChanges) {
  ASSERT_EQ(LoadIntlSettings(), 1);
  Set("sShortDate", "dd.MM.yyyy");
  Set("iMeasure", "0");
  EXPECT_EQ(LoadIntlSettings(), 0);
  EXPECT_EQ(GetIntlSettings()->measure, 0);
  EXPECT_EQ(GetIntlSettings()->dateOrder, 0);
  Set("iCountry", "49");
  EXPECT_EQ(LoadIntlSettings(), 1);
  EXPECT_EQ(GetIntlSettings()->dateOrder, 1);
}

TEST_F(IntlMeasureTest, CollationListKeepsCaseVariantsOnce) {
  ASSERT_EQ(LoadIntlSettings(), 1);
  int length = 0;
  const BYTE* list = GetCollationList(&length);
  ASSERT_NE(list, nullptr);
  EXPECT_GT(length, 100);
  EXPECT_LT(length, 255);
  EXPECT_EQ(list[length], 0);
  int upper = -1, lower = -1;
  for (int i = 0; i < length; ++i) {
    if (list[i] == 'A') upper = i;
    if (list[i] == 'a') lower = i;
  }
  EXPECT_TRUE((upper >= 0) != (lower >= 0));  // the two compare equal: one is kept
}

TEST(Measures, Conversions) {
  struct Case {
    WORD from;
    SHORT value;
    WORD to;
    WORD unitOut;
    SHORT valueOut;
  } cases[] = {
      {4, 100, 2, 2, 254}, {5, 1000, 3, 3, 2540}, {2, 254, 4, 4, 100},    {3, 2540, 5, 5, 1000},
      {2, 1, 5, 5, 4},     {4, 7, 4, 4, 7},       {5, -1000, 2, 2, -254},
  };
  for (const Case& c : cases) {
    const Measure m = ConvertMeasure(c.from, c.value, c.to);
    EXPECT_EQ(MeasureUnit(m), c.unitOut) << c.from << "->" << c.to;
    EXPECT_EQ(MeasureValue(m), c.valueOut) << c.from << "->" << c.to;
  }
}

TEST_F(IntlMeasureTest, MeasureTexts) {
  struct Case {
    WORD from;
    SHORT value;
    WORD to;
    const char* text;
  } cases[] = {
      {5, 1500, 5, "1.5\""},  {2, 254, 2, "2.54 cm"}, {2, 300, 2, "3 cm"},
      {3, 2500, 3, "2.5 cm"}, {4, 0, 4, "0\""},       {4, 100, 2, "2.54 cm"},
  };
  for (const Case& c : cases) {
    char text[32];
    FormatMeasure(c.from, c.value, c.to, text, sizeof text);
    EXPECT_STREQ(text, c.text);
  }
}

TEST_F(IntlMeasureTest, ParsedMeasures) {
  struct Case {
    const char* text;
    int ok;
    WORD unit;
    SHORT value;
  } cases[] = {
      {"1.5in", 1, 5, 1500}, {"2.54 cm", 1, 2, 254}, {"1.5\"", 1, 5, 1500}, {"3 inches", 1, 5, 3000},
      {"25 mm", 1, 2, 250},  {"1,000", 1, 5, 32767}, {".5", 1, 5, 500},     {"2 furlongs", 0, 0, 0},
      {"", 0, 0, 0},         {"in", 0, 0, 0},        {"1.5 in x", 0, 0, 0}, {"33 in", 0, 0, 0},
      {"2cm", 1, 2, 200},    {".", 0, 0, 0},
  };
  for (const Case& c : cases) {
    Measure m = 123;
    const int ok = ParseMeasure(c.text, &m);
    if (std::string(c.text) == "1,000") {
      EXPECT_EQ(ok, 0) << "over 32.767 inches does not fit";
      continue;
    }
    EXPECT_EQ(ok, c.ok) << c.text;
    EXPECT_EQ(MeasureUnit(m), c.unit) << c.text;
    EXPECT_EQ(MeasureValue(m), c.value) << c.text;
  }
}

// The classes of every character the scanner steps over, up to and with the end.
std::vector<int> ScannedTokens(LPCSTR text) {
  MeasureScan scan;
  BeginMeasureScan(&scan, text);
  std::vector<int> tokens;
  for (int guard = 0; guard < 64; ++guard, ++scan.position) {
    tokens.push_back(ScanMeasureToken(&scan));
    if (tokens.back() == kMeasureEnd) break;
  }
  return tokens;
}

TEST_F(IntlMeasureTest, ScannerTakesAUnitWordOnlyBeforeTheEndOrABlank) {
  constexpr int D = kMeasureDigit, P = kMeasureDecimal, B = kMeasureBlank, E = kMeasureEnd;
  constexpr int O = kMeasureOther;
  const struct {
    const char* text;
    std::vector<int> tokens;
  } cases[] = {
      {"2.5 in", {D, P, D, B, kMeasureInch, E}},
      {"2.5in.", {D, P, D, kMeasureInch, E}},
      {"2.5 Inches", {D, P, D, B, kMeasureInch, E}},
      {"2.5\"", {D, P, D, kMeasureQuote, E}},
      {"2.5 inchesx", {D, P, D, B, O, O, O, O, O, O, O, E}},
      {"10 mmx", {D, D, B, O, O, O, E}},
      {"10 mm", {D, D, B, kMeasureMillimetre, E}},
      {"4 CM. ", {D, B, kMeasureCentimetre, B, E}},
      {"1,000", {D, kMeasureThousand, D, D, D, E}},
      {"", {E}},
  };
  for (const auto& c : cases) EXPECT_EQ(ScannedTokens(c.text), c.tokens) << c.text;
}

TEST_F(IntlMeasureTest, ScannerTakesTheSeparatorsOfTheSettings) {
  Set("sDecimal", ",");
  Set("sThousand", ".");
  ASSERT_EQ(LoadIntlSettings(), 1);
  constexpr int D = kMeasureDigit;
  const std::vector<int> expected = {D, kMeasureThousand, D, D, D, kMeasureDecimal, D, kMeasureEnd};
  EXPECT_EQ(ScannedTokens("1.234,5"), expected);
  Measure m = 0;
  ASSERT_EQ(ParseMeasure("1.234,5 mm", &m), 1);
  EXPECT_EQ(MeasureUnit(m), kUnitCm100);
  EXPECT_EQ(MeasureValue(m), 12345);
}

TEST(MeasureWords, TheFirstWholeWordOfTheListCounts) {
  const struct {
    const char* text;
    const char* words;
    int length;
  } cases[] = {
      {"in.", "in;in.;inch", 3},
      {"in", "in;in.;inch", 2},
      {"INCH x", "in;in.;inch", 4},
      {"inx", "in;in.;inch", 0},
      {"mm", "", 0},
      {"cm", "mm;;cm", 2},
  };
  for (const auto& c : cases) {
    MeasureScan scan{};
    scan.text = c.text;
    EXPECT_EQ(MatchUnitWord(&scan, c.words), c.length) << c.text << " in " << c.words;
  }
}

TEST_F(IntlMeasureTest, MetricSettingsReadBareNumbersAsMillimetres) {
  Set("iMeasure", "0");
  Set("sDecimal", ",");
  Set("sThousand", ".");
  ASSERT_EQ(LoadIntlSettings(), 1);
  Measure m = 0;
  ASSERT_EQ(ParseMeasure("25", &m), 1);
  EXPECT_EQ(MeasureUnit(m), 2);
  EXPECT_EQ(MeasureValue(m), 250);
  ASSERT_EQ(ParseMeasure("1,5", &m), 1);
  EXPECT_EQ(MeasureValue(m), 15);
  char text[32];
  FormatMeasure(2, 254, 2, text, sizeof text);
  EXPECT_STREQ(text, "2,54 cm");
}

TEST(Measures, LogicalCoordinates) {
  const POINT p = LongToShortPoint(1000000, -1000000);
  EXPECT_EQ(p.x, 32767);
  EXPECT_EQ(p.y, -32767);
  EXPECT_EQ(RoundDiv16(24), 2);
  EXPECT_EQ(RoundDiv16(23), 1);
  EXPECT_EQ(ScaleBy16(-3), -48);
  EXPECT_EQ(IntPower(10, 0), 1);
  EXPECT_EQ(IntPower(3, 4), 81);
  LogicalRect outer{0, 0, 100, 100}, inner{0, 10, 100, 50}, out{-1, 0, 5, 5};
  EXPECT_EQ(IsLogicalRectInside(&outer, &inner), 1);
  EXPECT_EQ(IsLogicalRectInside(&outer, &out), 0);
  LogicalRect copy{};
  EXPECT_EQ(CopyLogicalRect(&inner, &copy), &copy);
  EXPECT_EQ(copy.bottom, 50);
}

TEST(Measures, TextRunSizesScaleWithTheZoom) {
  // A block whose run table starts at 4 + 27 = 31: one header of 16 bytes, two runs 50 bytes apart.
  const DWORD table = 31;
  const DWORD first = table + 16 + 18;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, first + 50 + 2);
  ASSERT_NE(block, nullptr);
  auto* data = static_cast<BYTE*>(GlobalLock(block));
  WriteLE32(data + 18, table - 27);
  WriteLE16(data + table, 1);
  WriteLE16(data + table + 2, 2);
  WriteLE16(data + first, 240);
  WriteLE16(data + first + 50, 100);
  GlobalUnlock(block);
  EXPECT_EQ(ScaleTextRunSizes(block, 16, 8), 1);  // 50 %
  data = static_cast<BYTE*>(GlobalLock(block));
  EXPECT_EQ(ReadLE16(data + first), 120);
  EXPECT_EQ(ReadLE16(data + first + 50), 50);
  // A run count that runs past the block changes nothing.
  WriteLE16(data + table + 2, 3);
  GlobalUnlock(block);
  EXPECT_EQ(ScaleTextRunSizes(block, 8, 16), 0);
  data = static_cast<BYTE*>(GlobalLock(block));
  EXPECT_EQ(ReadLE16(data + first), 120);
  GlobalUnlock(block);
  GlobalFree(block);
}

class TimeZoneTest : public ::testing::Test {
 protected:
  void Zone(const char* tz) {
    setenv("TZ", tz, 1);
    tzset();
  }
  void TearDown() override {
    unsetenv("TZ");
    tzset();
  }
};

TEST_F(TimeZoneTest, DayNumbersFollowTheLocalZone) {
  Zone("PST8");
  EXPECT_EQ(TimeToDayNumber(28800), 719163);
  EXPECT_EQ(TimeToDayHundredths(28800 + 61), 6100);
  Zone("UTC0");
  EXPECT_EQ(TimeToDayNumber(0), 719163);
  // 02:00 on 2 January in UTC: a fixed eight-hour offset would still say 1 January.
  EXPECT_EQ(TimeToDayNumber(86400 + 7200), 719164);
  EXPECT_EQ(TimeToDayHundredths(86400 + 7200), 720000);
  Zone("JST-9");
  EXPECT_EQ(TimeToDayNumber(86400 - 3600), 719164);  // already 2 January in Tokyo
}

TEST_F(IntlMeasureTest, PictureLiteralsAndTimeText) {
  char out[16];
  EXPECT_EQ(SplitPictureLiteral("'de' d", out, FALSE), 4);
  EXPECT_STREQ(out, "de");
  EXPECT_EQ(SplitPictureLiteral("'it''s' d", out, FALSE), 7);
  EXPECT_STREQ(out, "it's");
  EXPECT_EQ(SplitPictureLiteral("'toolong' d", out, FALSE), -1);
  EXPECT_EQ(SplitPictureLiteral(", yyyy", out, FALSE), 2);
  EXPECT_STREQ(out, ", ");
  EXPECT_EQ(SplitPictureLiteral(" --- -d", out, FALSE), -1);
  const char coded[] = {'/', 3, 0};
  EXPECT_EQ(SplitPictureLiteral(coded, out, TRUE), 1);

  Set("iTime", "1");
  Set("sTime", ".");
  ASSERT_EQ(LoadIntlSettings(), 1);
  char now[32];
  FormatCurrentTime(now, sizeof now);
  EXPECT_EQ(std::string(now).size(), 8u);
  EXPECT_EQ(now[2], '.');
  EXPECT_EQ(now[5], '.');
}

TEST_F(IntlMeasureTest, DateAndTimeDigits) {
  char text[16];
  FormatTimeDigits(((13 * 60 + 5) * 60 + 9) * 100 + 42, text, sizeof text);
  EXPECT_STREQ(text, "13050942");
  const LONG date = 730005;  // 8 September 1999 (day 1 is 1 January of year 1)
  const struct {
    const char* picture;
    const char* digits;
  } cases[] = {{"M/d/yy", "090899"}, {"dd.MM.yyyy", "08091999"}, {"yyyy-MM-dd", "19990908"}};
  for (const auto& c : cases) {
    FreeIntlSettings();
    Set("sShortDate", c.picture);
    ASSERT_EQ(LoadIntlSettings(), 1);
    FormatDateDigits(date, TRUE, 8, text, sizeof text);
    EXPECT_STREQ(text, c.digits) << c.picture;
  }
  FormatDateDigits(0, FALSE, 6, text, sizeof text);
  EXPECT_STREQ(text, "______");
}

TEST_F(IntlMeasureTest, LongDateCodePageAndDataType) {
  char text[64];
  GetLongDateFormat(text, sizeof text);
  EXPECT_STREQ(text, "mmmm dd, yyyy");
  Set("sLongDate", "dddd, d. MMMM yyyy");
  GetLongDateFormat(text, sizeof text);
  EXPECT_STREQ(text, "dddd, d. MMMM yyyy");
  EXPECT_EQ(GetSystemCodePage(), 437);
  WritePrivateProfileString("boot.description", "codepage", "850", "SYSTEM.INI");
  EXPECT_EQ(GetSystemCodePage(), 850);
  EXPECT_EQ(IsDefaultDataTypeAnsi(), 1);
  WritePrivateProfileString("Velquist", "sDefaultDataType", "oem", "VELQUIST.INI");
  EXPECT_EQ(IsDefaultDataTypeAnsi(), 0);
  WritePrivateProfileString("Velquist", "sDefaultDataType", nullptr, "VELQUIST.INI");
}

// Held, the data type is read once, whatever the setting says later; the next look after the hold
// sees the change. Holds nest: the outer one keeps the answer.
TEST_F(IntlMeasureTest, TheDataTypeIsReadOnceWhileHeldAndAgainAfter) {
  {
    const DefaultDataTypeHeld held;
    EXPECT_EQ(IsDefaultDataTypeAnsi(), 1);
    WritePrivateProfileString("Velquist", "sDefaultDataType", "OEM", "VELQUIST.INI");
    EXPECT_EQ(IsDefaultDataTypeAnsi(), 1);
    {
      const DefaultDataTypeHeld inner;
      EXPECT_EQ(IsDefaultDataTypeAnsi(), 1);
    }
    EXPECT_EQ(IsDefaultDataTypeAnsi(), 1);
  }
  EXPECT_EQ(IsDefaultDataTypeAnsi(), 0);
  {
    const DefaultDataTypeHeld held;
    EXPECT_EQ(IsDefaultDataTypeAnsi(), 0);
    WritePrivateProfileString("Velquist", "sDefaultDataType", nullptr, "VELQUIST.INI");
    EXPECT_EQ(IsDefaultDataTypeAnsi(), 0);
  }
  EXPECT_EQ(IsDefaultDataTypeAnsi(), 1);
}

}  // namespace
