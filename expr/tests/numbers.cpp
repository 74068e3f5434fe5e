// Numbers read from and written to text under several settings.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "expr/tests/testhost.h"

namespace {

using testhost::Conversions;

// width limits the digits before the decimal separator and decimals those after it: "12.345" with
// 2 and 2 reads as 12.34. Further decimals are dropped, not rounded, so "1.239" gives 1.23. The
// status is 1, with the value 0, for text that holds no number, such as "abc".
struct ReadCase {
  const testhost::Intl* intl;
  const char* text;
  WORD width;
  SHORT decimals;
  double expected;
  WORD status;
};

class ReadNumber : public Conversions, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadNumber, Reads) {
  const ReadCase& c = GetParam();
  Use(*c.intl);
  // 9 is neither of the expected results, so a call that leaves the status unset fails the test.
  WORD status = 9;
  EXPECT_DOUBLE_EQ(ATODOUBLE(c.text, c.width, c.decimals, &status), c.expected) << c.text;
  EXPECT_EQ(status, c.status) << c.text;
}

const testhost::Intl* const kUS = &testhost::kUnitedStates;
const testhost::Intl* const kDE = &testhost::kGermany;
const testhost::Intl* const kSE = &testhost::kSweden;

// Group separators are skipped between digits, but two in a row end the number: "1,,234" reads as
// 1. A blank ends it under kUS, so "12 34" is 12, while kSE groups with blanks and reads "1 234,5"
// as 1234.5. Groups need not have three digits: "3.25" under kDE is 325. Parentheses do not
// negate, so "(12)" is 12, whereas a minus counts before or after the digits. Decimals of -1 keep
// fifteen places here.
INSTANTIATE_TEST_SUITE_P(
    Intl, ReadNumber,
    ::testing::Values(ReadCase{kUS, "$1,234.50-", 32, 2, -1234.5, 0}, ReadCase{kUS, "abc", 32, 2, 0, 1},
                      ReadCase{kUS, "", 32, 2, 0, 1}, ReadCase{kUS, "0", 10, 0, 0, 0},
                      ReadCase{kUS, "-0", 10, 0, 0, 0}, ReadCase{kUS, "-12", 10, 0, -12, 0},
                      ReadCase{kUS, "12-", 10, 0, -12, 0}, ReadCase{kUS, "(12)", 10, 0, 12, 0},
                      ReadCase{kUS, "  007", 10, 0, 7, 0}, ReadCase{kUS, ".05", 10, 2, 0.05, 0},
                      ReadCase{kUS, "1.239", 10, 2, 1.23, 0}, ReadCase{kUS, "1.5-", 10, 2, -1.5, 0},
                      ReadCase{kUS, "-.5", 10, 2, -0.5, 0}, ReadCase{kUS, "123456", 3, 0, 123, 0},
                      ReadCase{kUS, "12.345", 2, 2, 12.34, 0}, ReadCase{kUS, "1,,234", 10, 0, 1, 0},
                      ReadCase{kUS, "1,234,567", 20, 0, 1234567, 0}, ReadCase{kUS, "12 34", 10, 0, 12, 0},
                      ReadCase{kUS, "0.123456789012345678", 0, -1, 0.123456789012345, 0},
                      ReadCase{kUS, "abc", 0, 0, 0, 1}, ReadCase{kDE, "1.234,5", 20, 2, 1234.5, 0},
                      ReadCase{kDE, "-3,25", 20, 2, -3.25, 0}, ReadCase{kDE, "3.25", 20, 2, 325, 0},
                      ReadCase{kSE, "1 234,5", 20, 2, 1234.5, 0}));

// size counts the terminating zero, so text has at most size - 1 characters.
struct WriteCase {
  const testhost::Intl* intl;
  double value;
  WORD size;
  const char* text;
};

class WriteNumber : public Conversions, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(WriteNumber, Writes) {
  const WriteCase& c = GetParam();
  Use(*c.intl);
  char text[400];
  // The filler makes text[c.size] a guard byte just past the allowed room. The sizes in the cases
  // must therefore stay below 400.
  std::memset(text, '#', sizeof text);
  DOUBLETOA(c.value, c.size, text);
  EXPECT_STREQ(text, c.text) << c.value;
  EXPECT_LT(std::strlen(text), c.size);
  EXPECT_EQ(text[c.size], '#');  // nothing written past the size
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Decimals give way when room is short: 123.456 in 6 bytes is "123.4", and -123.456 is "-123"
// because a separator with nothing after it is dropped. A whole part that does not fit becomes
// size - 1 stars, as -123.456 in 4 bytes gives "***". At most nine decimals are written, rounded,
// with trailing zeros removed, so 0.9999999999 carries to "1". A value that comes out as zero has
// no minus. The overflow text is itself cut to the size, giving "[OV" for 4.
INSTANTIATE_TEST_SUITE_P(
    Intl, WriteNumber,
    ::testing::Values(
        WriteCase{kUS, 1e-11, 10, "0"}, WriteCase{kUS, 2.5, 2, "2"}, WriteCase{kUS, 25, 2, "*"},
        WriteCase{kUS, -0.05, 6, "-0.05"}, WriteCase{kUS, 0, 5, "0"}, WriteCase{kUS, -0.0, 5, "0"},
        WriteCase{kUS, -1e-12, 5, "0"}, WriteCase{kUS, 1234.5, 20, "1234.5"},
        WriteCase{kUS, -1234.5, 20, "-1234.5"}, WriteCase{kUS, 1e20, 30, "100000000000000000000"},
        WriteCase{kUS, 1.5e25, 40, "15000000000000000000000000"},
        WriteCase{kUS, 123456789.123456789, 30, "123456789.12345679"},
        WriteCase{kUS, 99999999.9999999999, 30, "100000000"}, WriteCase{kUS, 1e130, 200, "[OVERFLOW]"},
        WriteCase{kUS, kNaN, 20, "[OVERFLOW]"}, WriteCase{kUS, kInf, 20, "[OVERFLOW]"},
        WriteCase{kUS, kInf, 4, "[OV"}, WriteCase{kUS, 0.000123, 5, "0"},
        WriteCase{kUS, 0.000123, 8, "0.00012"}, WriteCase{kUS, 123.456, 6, "123.4"},
        WriteCase{kUS, -123.456, 6, "-123"}, WriteCase{kUS, -123.456, 4, "***"},
        WriteCase{kUS, 1.0 / 3, 20, "0.333333333"}, WriteCase{kUS, 2.0 / 3, 20, "0.666666667"},
        WriteCase{kUS, 0.9999999999, 20, "1"}, WriteCase{kUS, 1e9 + 0.5, 20, "1000000000.5"},
        WriteCase{kUS, 7, 1, ""}, WriteCase{kDE, 1234.5, 20, "1234,5"}, WriteCase{kDE, -0.5, 20, "-0,5"},
        // Whole numbers either side of fifteen digits, and where they just fit.
        WriteCase{kUS, 999999999999999.0, 20, "999999999999999"},
        WriteCase{kUS, -999999999999999.0, 20, "-999999999999999"},
        WriteCase{kUS, 1e15, 20, "1000000000000000"},
        WriteCase{kUS, 12345678901234567.0, 30, "12345678901234568"}, WriteCase{kUS, -25, 4, "-25"},
        WriteCase{kUS, -25, 3, "**"}, WriteCase{kUS, 100000, 6, "*****"},
        // Either side of ten million, and a rounding that carries up to it.
        WriteCase{kUS, 9999999.25, 20, "9999999.25"}, WriteCase{kUS, 9999999.9999999999, 20, "10000000"},
        WriteCase{kUS, 10000000.125, 20, "10000000.125"}, WriteCase{kUS, 9999999.0000000004, 20, "9999999"}));

// With no room at all not even the terminating zero may be written.
TEST_F(Conversions, WriteNumberOfSizeZeroWritesNothing) {
  char text[2] = "x";
  DOUBLETOA(1.5, 0, text);
  EXPECT_STREQ(text, "x");
}

// What is written reads back to the value rounded to 9 places.
TEST_F(Conversions, WrittenNumbersReadBack) {
  for (const testhost::Intl* intl : {kUS, kDE, kSE}) {
    Use(*intl);
    for (double v :
         {0.0, 1.0, -1.0, 0.5, -0.125, 1234567.25, 3.141592653, -98765.4321, 1e15, 123456789.000000001}) {
      char text[200];
      DOUBLETOA(v, sizeof text, text);
      WORD status = 9;
      // Nine decimals are asked for because DOUBLETOA writes no more than nine; the expected value
      // is rounded the same way. The text is written and read under the same settings, as
      // "1234567,25" would not read back under kUS.
      EXPECT_DOUBLE_EQ(ATODOUBLE(text, 80, 9, &status), std::round(v * 1e9) / 1e9)
          << intl->name << " " << text;
      EXPECT_EQ(status, 0);
    }
  }
}

}  // namespace
