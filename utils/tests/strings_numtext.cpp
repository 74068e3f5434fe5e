// Fixed-width number texts of table fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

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

// The field form from the exact decimal expansion, rounded half away from zero: the same text by
// another road, over a wide field (no overflow).
std::string ReferenceField(double v, int decimals) {
  static char exact[1400];
  std::snprintf(exact, sizeof exact, "%.1100f", std::fabs(v));
  std::string digits(exact, std::strchr(exact, '.'));
  const char* fraction = std::strchr(exact, '.') + 1;
  digits.append(fraction, static_cast<size_t>(decimals));
  if (fraction[decimals] >= '5') {
    int i = static_cast<int>(digits.size()) - 1;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i >= 0)
      ++digits[i];
    else
      digits.insert(digits.begin(), '1');
  }
  std::string integer = digits.substr(0, digits.size() - decimals);
  const std::string decimalsText = digits.substr(digits.size() - decimals);
  integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size() - 1));
  const bool zero = digits.find_first_not_of('0') == std::string::npos;
  if (v < 0 && !zero) integer.insert(integer.begin(), '-');
  std::string field(static_cast<size_t>(30 - integer.size()), ' ');
  field += integer;
  if (decimals > 0) field += "." + decimalsText;
  return field;
}

TEST(FormatFixedNumber, AgreesWithTheExactExpansionAcrossMagnitudesAndDecimals) {
  std::mt19937_64 random(20261227);
  std::vector<double> values = {
      0.0,  -0.0,    0.5,      -0.5,  2.675, 1.005,  0.125, -0.125, 1e-300,     5e-324,
      1e18, -9.2e18, 123.4449, 0.045, 1e-10, 99.995, -1.5,  2.5,    1e15 + 0.5, 4503599627370497.0,
      0.1,  -0.3};
  for (int i = 0; i < 4000; ++i) {
    const double mantissa = std::uniform_real_distribution<double>(-1.0, 1.0)(random);
    const int exponent = std::uniform_int_distribution<int>(-30, 18)(random);
    values.push_back(mantissa * std::pow(10.0, exponent));
    // Values that end exactly on a half at some decimal.
    values.push_back(std::ldexp(static_cast<double>(random() % 100000), -static_cast<int>(random() % 12)));
  }
  char out[64];
  for (double v : values) {
    for (int d = 0; d <= 18; ++d) {
      std::memset(out, '#', sizeof out);
      FormatFixedNumber(v, 30, static_cast<SHORT>(d), out);
      const std::string expected = ReferenceField(v, d);
      ASSERT_EQ(std::string(out, expected.size()), expected) << v << " D" << d;
    }
  }
}

// Narrow fields: the integer part of the wide form right-aligned when it fits, "-" alone for a
// negative fraction in one position, else stars.
TEST(FormatFixedNumber, NarrowFieldsKeepTheWideFormOrFillWithStars) {
  std::mt19937_64 random(20261228);
  std::vector<double> values = {0.0, -0.4, 0.5, -0.5, 9.5, -9.5, 99.99, -99.995, 12345.678, 1e17, -1e17};
  for (int i = 0; i < 1500; ++i) {
    const double mantissa = std::uniform_real_distribution<double>(-1.0, 1.0)(random);
    values.push_back(mantissa * std::pow(10.0, std::uniform_int_distribution<int>(-4, 19)(random)));
  }
  char out[64];
  for (double v : values) {
    for (int d : {0, 1, 2, 6}) {
      const std::string wide = ReferenceField(v, d);
      const std::string integer = wide.substr(wide.find_first_not_of(' '), 30 - wide.find_first_not_of(' '));
      const std::string decimals = wide.substr(30);
      for (int w = 0; w <= 20; ++w) {
        std::string expected;
        if (static_cast<int>(integer.size()) <= w)
          expected =
              std::string(static_cast<size_t>(w) - integer.size(), ' ').append(integer).append(decimals);
        else if (integer == "-0" && w == 1)
          expected = "-" + decimals;
        else if (integer == "0" && w == 0)
          expected = decimals;
        else
          expected = std::string(static_cast<size_t>(w) + (d > 0 ? d + 1 : 0), '*');
        std::memset(out, '#', sizeof out);
        FormatFixedNumber(v, static_cast<SHORT>(w), static_cast<SHORT>(d), out);
        ASSERT_EQ(std::string(out, expected.size()), expected) << v << " W" << w << " D" << d;
        ASSERT_EQ(out[expected.size()], '#') << v << " W" << w << " D" << d;
      }
    }
  }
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
