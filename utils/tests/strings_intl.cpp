// The international settings read from WIN.INI [intl].
#include <gtest/gtest.h>

#include "kernel/profile.h"
#include "utils/intl.h"
#include "utils/tests/intl_fixture.h"

namespace {

using IntlTest = IntlSettingsTest;

TEST_F(IntlTest, DefaultsWithoutWinIni) {
  ASSERT_EQ(LoadIntlSettings(), 1);
  const IntlSettings* intl = GetIntlSettings();
  ASSERT_NE(intl, nullptr);
  EXPECT_EQ(intl->country, 1);
  EXPECT_STREQ(intl->language, "ENU");
  EXPECT_EQ(intl->measure, 1);
  EXPECT_EQ(intl->time24, 0);
  EXPECT_EQ(intl->timeSeparator, ':');
  EXPECT_STREQ(intl->morningSuffix, "AM");
  EXPECT_STREQ(intl->eveningSuffix, "PM");
  EXPECT_EQ(intl->monthLeadingZero, 0);
  EXPECT_EQ(intl->dayLeadingZero, 0);
  EXPECT_EQ(intl->fourDigitYear, 0);
  EXPECT_EQ(intl->dateOrder, 0);
  EXPECT_EQ(intl->dateSeparator, '/');
  EXPECT_EQ(intl->decimalSeparator, '.');
  EXPECT_EQ(intl->thousandSeparator, ',');
  EXPECT_EQ(intl->listSeparator, ',');
  EXPECT_STREQ(intl->currencySymbol, "$");
  EXPECT_EQ(intl->currencyDigits, 2);
}

TEST_F(IntlTest, AccessorReadsOnFirstUse) {
  Set("sList", ";");
  const IntlSettings* intl = GetIntlSettings();
  ASSERT_NE(intl, nullptr);
  EXPECT_EQ(intl->listSeparator, ';');
}

struct PictureCase {
  const char* picture;
  WORD order, monthZero, dayZero, fourDigits;
  char separator;
};

TEST_F(IntlTest, ShortDatePicture) {
  const PictureCase cases[] = {
      {"dd.MM.yyyy", 1, 1, 1, 1, '.'}, {"yy/MM/dd", 2, 1, 1, 0, '/'}, {"MM", 0, 1, 0, 0, '/'},
      {"M-d-yyyy", 0, 0, 0, 1, '-'},   {"yyyy-M-d", 2, 0, 0, 1, '-'},
  };
  for (const PictureCase& c : cases) {
    FreeIntlSettings();
    Set("sShortDate", c.picture);
    ASSERT_EQ(LoadIntlSettings(), 1);
    const IntlSettings* intl = GetIntlSettings();
    EXPECT_EQ(intl->dateOrder, c.order) << c.picture;
    EXPECT_EQ(intl->monthLeadingZero, c.monthZero) << c.picture;
    EXPECT_EQ(intl->dayLeadingZero, c.dayZero) << c.picture;
    EXPECT_EQ(intl->fourDigitYear, c.fourDigits) << c.picture;
    EXPECT_EQ(intl->dateSeparator, c.separator) << c.picture;
  }
}

TEST_F(IntlTest, SeparatorsAreKeptApart) {
  const struct {
    const char *list, *decimal;
    char listWanted, decimalWanted;
  } cases[] = {{".", ".", ';', '.'},
               {";", ";", ',', ';'},
               {";", "x", ';', '.'},
               {"x", ",", ';', ','},
               {";", ",", ';', ','}};
  for (const auto& c : cases) {
    FreeIntlSettings();
    Set("sList", c.list);
    Set("sDecimal", c.decimal);
    ASSERT_EQ(LoadIntlSettings(), 1);
    EXPECT_EQ(GetIntlSettings()->listSeparator, c.listWanted) << c.list << ' ' << c.decimal;
    EXPECT_EQ(GetIntlSettings()->decimalSeparator, c.decimalWanted) << c.list << ' ' << c.decimal;
  }
}

TEST_F(IntlTest, RereadsOnlyWhenCountryOrLanguageChanges) {
  ASSERT_EQ(LoadIntlSettings(), 1);
  Set("sShortDate", "dd.MM.yyyy");
  Set("iMeasure", "0");
  EXPECT_EQ(LoadIntlSettings(), 0);
  EXPECT_EQ(GetIntlSettings()->measure, 0);    // always taken over
  EXPECT_EQ(GetIntlSettings()->dateOrder, 0);  // not yet
  Set("sLanguage", "enu");                     // the same language in other case
  EXPECT_EQ(LoadIntlSettings(), 0);
  Set("iCountry", "49");
  EXPECT_EQ(LoadIntlSettings(), 1);
  EXPECT_EQ(GetIntlSettings()->dateOrder, 1);
}

}  // namespace
