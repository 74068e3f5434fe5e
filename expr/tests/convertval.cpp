// Converting values between the value types through descriptors.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

#include "expr/tests/testhost.h"

namespace {

using testhost::Conversions;

// A value of any type, as CONVERTVAL reads and writes it.
struct Value {
  // Selects the one member that holds the value; dates and times share day. The builders below
  // fill the members by position, so their order matters.
  WORD type;
  double number = 0;
  LONG day = 0;
  WORD flag = 0;
  std::string text;
  // The pointer leads into this object, so the Value must outlive its use.
  const void* Address() const {
    switch (type) {
      case EXPR_NUMBER:
        return &number;
      case EXPR_DATE:
      case EXPR_TIME:
        return &day;
      case EXPR_BOOLEAN:
        return &flag;
      default:
        return text.c_str();
    }
  }
};

Value Number(double d) {
  return {EXPR_NUMBER, d, 0, 0, {}};
}
Value Date(LONG d) {
  return {EXPR_DATE, 0, d, 0, {}};
}
Value Time(LONG t) {
  return {EXPR_TIME, 0, t, 0, {}};
}
Value Boolean(WORD f) {
  return {EXPR_BOOLEAN, 0, 0, f, {}};
}
Value Text(const char* t, WORD type = EXPR_TEXT) {
  return {type, 0, 0, 0, t};
}

struct Case {
  Value from;
  ExprValueDesc to;
  Value expected;  // its type EXPR_MEMO + 1 means status 1
};

constexpr WORD kFails = 6;

class ConvertValue : public Conversions, public ::testing::WithParamInterface<Case> {};

TEST_P(ConvertValue, Converts) {
  const Case& c = GetParam();
  // The text length excludes the closing zero and is 0 for the other types, whose text is empty.
  const ExprValueDesc from{c.from.type, static_cast<WORD>(c.from.text.size()), 0};
  BYTE out[64];
  std::memset(out, '#', sizeof out);
  // Neither 0 nor 1, so a call that never sets the status fails the test on both paths.
  WORD status = 9;
  // A failed conversion still returns 0; only the status tells it from a successful one.
  EXPECT_EQ(CONVERTVAL(&from, 0, c.from.Address(), &c.to, &status, out), 0);
  if (c.expected.type == kFails) {
    EXPECT_EQ(status, 1);
    return;
  }
  // Stops here on failure, as out would otherwise be compared while it may hold only filler.
  ASSERT_EQ(status, 0);
  switch (c.to.type) {
    case EXPR_NUMBER: {
      double d;
      // Copied out because a byte buffer need not be aligned for a double.
      std::memcpy(&d, out, sizeof d);
      EXPECT_DOUBLE_EQ(d, c.expected.number);
      break;
    }
    case EXPR_DATE:
    case EXPR_TIME: {
      LONG l;
      std::memcpy(&l, out, sizeof l);
      EXPECT_EQ(l, c.expected.day);
      break;
    }
    case EXPR_BOOLEAN: {
      WORD w;
      std::memcpy(&w, out, sizeof w);
      // Compares truth only, so any nonzero flag passes for true.
      EXPECT_EQ(w != 0, c.expected.flag != 0);
      break;
    }
    default:
      EXPECT_STREQ(reinterpret_cast<const char*>(out), c.expected.text.c_str());
      // With length 8 the zero may stand at out[8], and out[9] must be untouched.
      EXPECT_EQ(out[c.to.length + 1], '#');  // length characters and a zero at most
      break;
  }
}

constexpr ExprValueDesc kToNumber{EXPR_NUMBER, 32, 2};
constexpr ExprValueDesc kToDate{EXPR_DATE, 4, 0};
constexpr ExprValueDesc kToTime{EXPR_TIME, 4, 0};
constexpr ExprValueDesc kToBoolean{EXPR_BOOLEAN, 2, 0};
constexpr ExprValueDesc kToText8{EXPR_TEXT, 8, 0};
constexpr ExprValueDesc kToText20{EXPR_TEXT, 20, 0};
constexpr ExprValueDesc kToMemo20{EXPR_MEMO, 20, 0};
constexpr ExprValueDesc kToText0{EXPR_TEXT, 0, 0};
const Value kFailed{kFails, 0, 0, 0, {}};

// Numbers outside the range of a date or time are clamped, as 5e6 to 3000000, but NaN fails. Times
// count hundredths of a second: 1:30 PM is 13.5 * 360000 = 4860000, and the last of the day is
// 8639999. In a text of length 8 a nine-digit number becomes asterisks, longer text is cut, and a
// date fails even though "4/21/91" has seven characters. As a boolean, 1e-14 counts as zero while
// -0.5 is true.
INSTANTIATE_TEST_SUITE_P(
    Table, ConvertValue,
    ::testing::Values(
        Case{Number(2.5), kToNumber, Number(2.5)}, Case{Text("$1,234.50-"), kToNumber, Number(-1234.5)},
        Case{Text("abc"), kToNumber, kFailed}, Case{Date(726943), kToNumber, Number(726943)},
        Case{Boolean(1), kToNumber, Number(1)}, Case{Number(726943.9), kToDate, Date(726943)},
        Case{Number(5e6), kToDate, Date(3000000)}, Case{Number(-1e300), kToDate, Date(-1)},
        Case{Number(std::numeric_limits<double>::quiet_NaN()), kToDate, kFailed},
        Case{Text("4/21/1991"), kToDate, Date(726943)}, Case{Text("2/30/1991"), kToDate, kFailed},
        Case{Time(100), kToDate, Date(100)}, Case{Boolean(1), kToDate, Date(1)},
        Case{Number(9e6), kToTime, Time(8639999)}, Case{Text("1:30 PM"), kToTime, Time(4860000)},
        Case{Text("25:00"), kToTime, kFailed}, Case{Number(1e-14), kToBoolean, Boolean(0)},
        Case{Number(-0.5), kToBoolean, Boolean(1)}, Case{Text("No"), kToBoolean, Boolean(0)},
        Case{Text("Yes", EXPR_MEMO), kToBoolean, Boolean(1)}, Case{Date(0), kToBoolean, Boolean(0)},
        Case{Boolean(3), kToBoolean, Boolean(1)}, Case{Number(1234.5), kToText20, Text("1234.5")},
        Case{Number(123456789), kToText8, Text("********")},
        Case{Text("abcdefghijkl"), kToText8, Text("abcdefgh")}, Case{Text("abc"), kToMemo20, Text("abc")},
        Case{Date(726943), kToText20, Text("4/21/91")}, Case{Date(726943), kToText8, kFailed},
        Case{Date(-1), kToText20, kFailed}, Case{Time(4860000 + 1550), kToText20, Text("1:30:15.50 PM")},
        Case{Boolean(1), kToText8, Text("Yes")}, Case{Boolean(0), kToText0, kFailed}));

TEST_F(Conversions, ConvertValueRefusesBlanksAndUnknownTypes) {
  const double number = 1;
  BYTE out[16] = {'#'};
  // Reset before each call so that the 1 must come from that call.
  WORD status = 0;
  const ExprValueDesc num{EXPR_NUMBER, 8, 0};
  const ExprValueDesc unknown{6, 8, 0};
  // The second argument marks the source as blank, which refuses even a number to number
  // conversion.
  EXPECT_EQ(CONVERTVAL(&num, 1, &number, &num, &status, out), 0);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(out[0], '#');
  status = 0;
  EXPECT_EQ(CONVERTVAL(&unknown, 0, &number, &num, &status, out), 0);
  EXPECT_EQ(status, 1);
  status = 0;
  EXPECT_EQ(CONVERTVAL(&num, 0, &number, &unknown, &status, out), 0);
  EXPECT_EQ(status, 1);
  // The buffer is never refilled, so this covers the unknown source as well as the unknown target.
  EXPECT_EQ(out[0], '#');
}

}  // namespace
