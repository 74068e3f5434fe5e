// Fixed-width number texts of table fields.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "utils/numtext.h"

namespace {

struct FixedCase {
  double value;
  SHORT width;
  SHORT decimals;
  const char* expected;
};

const FixedCase kFixedCases[] = {
    {-0.5, 3, 2, " -0.50"},
    {1234, 3, 0, "***"},
    {1234, 3, 2, "******"},
    {1234, 4, 2, "1234.00"},
    {-1234, 4, 2, "*******"},  // no room for the sign
    {-1234, 5, 2, "-1234.00"},
    {-12, 3, 0, "-12"},
    {123, 3, 0, "123"},
    {3.14159, 5, 2, "    3.14"},
    {2.5, 3, 0, "  3"},  // halves round away from zero
    {-2.5, 3, 0, " -3"},
    {0.125, 1, 2, "0.13"},
    {-0.25, 2, 1, "-0.3"},
    {1.005, 2, 2, " 1.00"},  // the double lies below the half
    {9.996, 2, 2, "10.00"},  // rounding carries into a new digit
    {9.996, 1, 2, "****"},
    {0.7, 2, 0, " 1"},
    {0.001, 3, 0, "  0"},
    {0.05, 2, 2, " 0.05"},
    {0.0001234, 1, 6, "0.000123"},
    {0.0, 3, 2, "  0.00"},
    {-0.001, 3, 2, "  0.00"},  // rounds to zero: no sign
    {-0.0, 2, 1, " 0.0"},
    {0.5, 0, 2, ".50"},   // width 0: no integer position
    {-0.5, 0, 2, "***"},  // width 0 leaves no room for the sign
    {-0.5, 1, 2, "-.50"},
    {-0.5, 2, 2, "-0.50"},
    {1e300, 10, 0, "**********"},
    {123456789012.0, 12, 3, "123456789012.000"},
    {5, -2, 1, "**"},  // a negative width counts as 0: 5 does not fit
};

class FormatFixedNumberTest : public ::testing::TestWithParam<FixedCase> {};

TEST_P(FormatFixedNumberTest, WritesTheFieldForm) {
  const FixedCase& c = GetParam();
  char out[64];
  std::memset(out, '#', sizeof out);
  FormatFixedNumber(c.value, c.width, c.decimals, out);
  size_t n = std::strlen(c.expected);
  EXPECT_EQ(std::string(out, n), c.expected) << c.value << " W" << c.width << " D" << c.decimals;
  EXPECT_EQ(out[n], '#') << "wrote past the field or a terminator";
}

INSTANTIATE_TEST_SUITE_P(Cases, FormatFixedNumberTest, ::testing::ValuesIn(kFixedCases));

TEST(FormatFixedNumber, NotANumberOrInfinityFillsWithStars) {
  for (double v : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                   -std::numeric_limits<double>::infinity()}) {
    char out[8] = {};
    FormatFixedNumber(v, 4, 1, out);
    EXPECT_STREQ(out, "******");
  }
}

TEST(FormatFixedNumber, ManyDecimalsKeepZeroFill) {
  char out[2000];
  FormatFixedNumber(0.5, 1, 1500, out);
  EXPECT_EQ(std::string(out, 3), "0.5");
  for (int i = 3; i < 1502; ++i) ASSERT_EQ(out[i], '0') << i;
}

struct DigitsCase {
  SHORT allowed;
  const char* text;
  SHORT expected;
};

const DigitsCase kDigitsCases[] = {
    {3, "00123.4", 1}, {2, "00123.4", 0}, {2, " -0012x34", 1}, {0, ".5", 1},
    {0, "-.5", 1},     {0, "0.5", 1},     {0, "5", 0},         {-1, "", 0},
    {-1, "0", 0},      {0, "abc", 1},     {1, "1.234", 1},     {0, nullptr, 1},
};

TEST(FitsIntegerDigits, CountsSignificantIntegerDigits) {
  for (const DigitsCase& c : kDigitsCases) {
    EXPECT_EQ(FitsIntegerDigits(c.allowed, c.text), c.expected)
        << (c.text != nullptr ? c.text : "(null)") << " allowed " << c.allowed;
  }
}

}  // namespace
