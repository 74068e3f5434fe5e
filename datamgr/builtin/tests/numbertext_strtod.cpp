// The number fields' one-pass reading gives, bit for bit, what the C library's strtod gives for the
// field's number: on a table of hard cases (midpoints between two doubles and the numbers either side
// of them, 17 to 40 digits, signs, blanks, overflow marks, leading spaces, decimals past the field's
// count), on a million numbers as GDAL writes them (N(24,15)) and on millions of random texts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <random>
#include <string>

#include "datamgr/builtin/numbertext.h"
#include "datamgr/builtin/tests/numbertext_rule.h"

namespace {

// strtod of what the field's characters stand for; nothing when there is no digit.
std::optional<double> Expected(const std::string& text, WORD decimals) {
  const std::optional<std::string> number = numbertextrule::Reference(text, decimals);
  if (!number) return std::nullopt;
  return std::strtod(number->c_str(), nullptr);
}

std::uint64_t Bits(double v) {
  std::uint64_t b;
  std::memcpy(&b, &v, 8);
  return b;
}

// The text read as the field of its length; a failure names the text, its value and strtod's. Both
// ways of reading the decimals are checked (where the machine has the vector one).
::testing::AssertionResult ReadsAsStrtod(const std::string& text, WORD decimals) {
  const std::optional<double> want = Expected(text, decimals);
  for (const bool vector : {false, numbertext::kVectorDecimals}) {
    double got = -12345;
    const auto* p = reinterpret_cast<const BYTE*>(text.data());
    const auto n = static_cast<UINT>(text.size());
    const BOOL has = vector ? numbertext::ParseNumber<true>(p, n, decimals, &got)
                            : numbertext::ParseNumber<false>(p, n, decimals, &got);
    const char* way = vector ? " (vector decimals)" : "";
    if ((has != FALSE) != want.has_value())
      return ::testing::AssertionFailure()
             << "[" << text << "] N" << decimals << way << ": " << (has ? "a number" : "no number")
             << ", strtod's rule says the other";
    if (want && Bits(got) != Bits(*want)) {
      char line[160];
      std::snprintf(line, sizeof line, ": %.17g, strtod %.17g", got, *want);
      return ::testing::AssertionFailure() << "[" << text << "] N" << decimals << way << line;
    }
  }
  return ::testing::AssertionSuccess();
}

// Right-aligned in a field of width characters, as writers pad numbers.
std::string Padded(const std::string& text, size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// The exact decimal midpoint between a double and the next one up, written out in full.
std::string Midpoint(double low) {
  const double high = std::nextafter(low, INFINITY);
  char text[512];
  std::snprintf(text, sizeof text, "%.60Lf", (static_cast<long double>(low) + high) / 2);
  return text;
}

struct HardCase {
  const char* text;
  WORD decimals;
};

const HardCase kHardCases[] = {
    // blanks, overflow marks and characters that are no number
    {"", 2},
    {"                        ", 15},
    {"************************", 15},
    {"    ***", 2},
    {"   -   ", 2},
    {"  ab  ", 0},
    // signs, points and characters before the first digit
    {"     -9478.649999999999636", 15},
    {"   +12.50", 2},
    {"  -.5", 2},
    {"-0.000000000000000", 15},
    {"  - 3.50", 2},
    {"x1.5", 1},
    {"\xff\x01"
     "5.25",
     2},
    {"12ab", 0},
    {"1.2.3", 2},
    {"12.", 0},
    {"   1.23456", 2},
    // as GDAL writes N(24,15): 19 to 23 significant digits
    {"     9478.649999999999636", 15},
    {"        0.100000000000000", 15},
    {"        0.000000000000001", 15},
    {" 99999999.999999999999999", 15},
    {" 12345678.123456789012345", 15},
    {"   463115.280000000027940", 15},
    {"        1.000000000000000", 15},
    {"        0.000000000000000", 15},
    // 17 and more digits, integers past 2^53 and 2^64, midpoints of integers
    {"9007199254740993", 0},
    {"9007199254740993.0", 1},
    {"9007199254740995", 0},
    {"9007199254740992.5", 1},
    {"18446744073709551615", 0},
    {"18446744073709551616", 0},
    {"123456789012345678901234567890", 0},
    {"0.30000000000000004", 17},
    {"0.1000000000000000055511151231257827", 40},
    {"1.00000000000000011102230246251565404236316680908203125", 60},
    {"1.00000000000000011102230246251565404236316680908203124", 60},
    {"1.00000000000000011102230246251565404236316680908203126", 60},
    {"0.0000000000000000000000000000000000000001", 40},
    {"00000000000000000000001.5", 1},
    {"2.2250738585072011e-308", 20},
    // the writers' layout: sums at and beside powers of two, the largest integer part, a sign apart
    {"        1.000000000000001", 15},
    {"        0.999999999999999", 15},
    {"     1024.000000000000000", 15},
    {"     1023.999999999999999", 15},
    {"     1024.000000000000001", 15},
    {"  8388608.000000000000001", 15},
    {" -8388607.999999999999999", 15},
    {" 9999999.999999999999999", 15},
    {" - 4096.5", 1},
    {"-  4096.00000001", 8},
    {"    12.3456789", 7},
    {"     3.1415926535897931", 16},
    {"   .5000000001", 10},
    {"  1x2.000000001", 9},
    {"  12.00000000a", 8},
    // decimals past the field's count are dropped, not rounded
    {"0.123456789012345678", 15},
    {"1.99999999999999999999", 2},
};

TEST(NumberTextTest, HardCasesReadAsStrtodReadsThem) {
  for (const HardCase& c : kHardCases) {
    EXPECT_TRUE(ReadsAsStrtod(c.text, c.decimals));
    EXPECT_TRUE(ReadsAsStrtod(Padded(c.text, 30), c.decimals));
  }
}

// The midpoint between two doubles rounds to the even one; a digit more or less on its last place
// settles it either way. Each written with the field's decimals cut where the writer would.
TEST(NumberTextTest, MidpointsAndTheirNeighboursRoundAsStrtodDoes) {
  std::mt19937_64 random(17);
  for (int i = 0; i < 20000; ++i) {
    const double low =
        std::ldexp(static_cast<double>((random() >> 11) | 1), -static_cast<int>(random() % 70));
    std::string mid = Midpoint(low);
    const size_t point = mid.find('.');
    // Trailing zeros go, so that the last digit is the midpoint's own.
    while (mid.back() == '0') mid.pop_back();
    const WORD decimals = static_cast<WORD>(mid.size() - point - 1);
    ASSERT_TRUE(ReadsAsStrtod(Padded(mid, 30), decimals));
    for (const char last : {'0', '9'}) {
      std::string near = mid + last;
      ASSERT_TRUE(ReadsAsStrtod(near, static_cast<WORD>(decimals + 1)));
    }
    std::string below = mid;
    below.back() = static_cast<char>(below.back() - 1);
    ASSERT_TRUE(ReadsAsStrtod(below, decimals));
    // The same digits cut to fewer decimals than they carry.
    ASSERT_TRUE(ReadsAsStrtod(mid, static_cast<WORD>(random() % (decimals + 1))));
  }
}

// The numbers of 1 to 15 decimals nearest to the midpoints between two doubles of 1 to 10^7, above and
// below them, in the layout writers use (integer digits ending at the point, every decimal written):
// where the integer part and the fraction added in doubles come out on the wrong side of a midpoint.
TEST(NumberTextTest, NumbersBesideMidpointsInTheWritersLayoutReadAsStrtod) {
  std::mt19937_64 random(41);
  for (int i = 0; i < 200000; ++i) {
    const double low =
        std::ldexp(1.0 + static_cast<double>(random() >> 12) * 0x1p-52, static_cast<int>(random() % 23));
    std::string mid = Midpoint(low);
    const size_t point = mid.find('.');
    const WORD decimals = static_cast<WORD>(1 + random() % 15);
    std::string below = mid.substr(0, point + 1 + decimals);
    // The next number of those decimals up: the last digit raised, its carries taken.
    std::string above = below;
    for (size_t k = above.size(); k-- > 0;) {
      if (above[k] == '.') continue;
      if (above[k] != '9') {
        ++above[k];
        break;
      }
      above[k] = '0';
      if (k == 0) above.insert(0, "1");
    }
    const std::string sign = i % 3 == 0 ? "-" : "";
    for (const std::string& text : {below, above}) {
      ASSERT_TRUE(ReadsAsStrtod(Padded(sign + text, decimals + 9u), decimals));
      ASSERT_TRUE(ReadsAsStrtod(Padded(sign + text, decimals + 12u), decimals));
    }
  }
}

// The decimals read sixteen characters at once: the number of the last count characters exactly when
// all of them are digits, for every count and every place of a character that is no digit (those
// beside the digits, a blank, a point, 0xFF), counted or not; the same as the eight-at-a-time reading
// wherever that one accepts (it may send a digit just after a byte of 0xFF the general way).
TEST(NumberTextTest, VectorDecimalsReadTheCountedDigitsAsTheWordReadingDoes) {
  if constexpr (numbertext::kVectorDecimals) {
    static constexpr char kOthers[] = {'/', ':', ' ', '.', '\xff', '\0', 'a'};
    std::mt19937_64 random(53);
    for (int i = 0; i < 20000; ++i) {
      BYTE text[16];
      for (BYTE& c : text) c = static_cast<BYTE>('0' + random() % 10);
      if (i % 2 == 0) text[random() % 16] = static_cast<BYTE>(kOthers[random() % std::size(kOthers)]);
      const std::string shown(text, text + 16);
      for (UINT count = 1; count <= 16; ++count) {
        std::optional<std::uint64_t> digits = 0;
        for (UINT k = 16 - count; k < 16 && digits; ++k)
          digits =
              text[k] >= '0' && text[k] <= '9' ? std::optional(*digits * 10 + (text[k] - '0')) : std::nullopt;
        std::uint64_t vector = 1;
        ASSERT_EQ(numbertext::DecimalsEndingAtVector(text, 16, count, &vector) != FALSE, digits.has_value())
            << shown << " " << count;
        if (digits) {
          ASSERT_EQ(vector, *digits) << shown << " " << count;
        }
        std::uint64_t word = 2;
        if (numbertext::DecimalsEndingAt(text, 16, count, &word)) {
          ASSERT_TRUE(digits.has_value()) << shown << " " << count;
          ASSERT_EQ(word, *digits) << shown << " " << count;
        }
      }
    }
  } else {
    GTEST_SKIP() << "no vector decimals on this machine";
  }
}

// A million amounts as GDAL writes a real field, each the nearest double to its text.
TEST(NumberTextTest, AMillionAmountsAsGdalWritesThemReadAsStrtod) {
  std::mt19937_64 random(3);
  char text[64];
  for (int i = 0; i < 1000000; ++i) {
    const double amount = static_cast<double>(random() % 10000000000ull) / 100.0 * (i % 5 == 0 ? -1 : 1);
    std::snprintf(text, sizeof text, "%24.15f", amount);
    ASSERT_TRUE(ReadsAsStrtod(text, 15));
  }
}

// Random texts of every shape: doubles printed at any precision and width, runs of 1 to 45 digits with
// a point anywhere, signs, characters that end a number, blanks before and after, field decimals
// above and below what the text carries.
TEST(NumberTextTest, RandomTextsReadAsStrtodReadsThem) {
  std::mt19937_64 random(29);
  auto below = [&](unsigned n) { return static_cast<unsigned>(random() % n); };
  char text[160];
  for (int i = 0; i < 2000000; ++i) {
    WORD decimals = static_cast<WORD>(below(25));
    std::string field;
    switch (i % 4) {
      case 0: {
        const double v = std::ldexp(static_cast<double>(random() >> 11), -static_cast<int>(below(90)));
        std::snprintf(text, sizeof text, "%*.*f", static_cast<int>(below(40)), static_cast<int>(below(25)),
                      v);
        field = text;
        break;
      }
      case 1: {
        const double v = static_cast<double>(random()) / static_cast<double>(1 + below(1000000));
        std::snprintf(text, sizeof text, "%.*f", static_cast<int>(decimals), v);
        field = Padded(text, below(2) == 0 ? 24 : 0);
        break;
      }
      case 2: {
        const unsigned length = 1 + below(45);
        for (unsigned k = 0; k < length; ++k) field += static_cast<char>('0' + below(10));
        if (below(3) != 0) field.insert(below(length + 1), ".");
        if (below(4) == 0) field.insert(0, "-");
        if (below(8) == 0) field[below(static_cast<unsigned>(field.size()))] = "ab*+ \xff."[below(7)];
        if (below(5) == 0)
          field += "   ";
        else
          field = Padded(field, below(50));
        decimals = static_cast<WORD>(below(50));
        break;
      }
      default: {
        const double v = static_cast<double>(random() % 100000000000ull) / 1000.0;
        std::snprintf(text, sizeof text, "%*.*f", 8 + static_cast<int>(decimals) + 1,
                      static_cast<int>(decimals), v);
        field = text;
        break;
      }
    }
    ASSERT_TRUE(ReadsAsStrtod(field, decimals));
  }
}

}  // namespace
