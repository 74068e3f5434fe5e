// Number and date pictures: typed pictures tokenized and formatting values, the conversion back to
// characters, the choice of alternatives, the pictures inside compiled code, and bounded output.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "expr/tests/codebytes.h"
#include "expr/tests/formulahost.h"

namespace {

using namespace codebytes;

// The stored form of a typed picture, as the parser leaves it in the code of NumToText or DateToText.
std::string Tokenized(const std::string& typed, bool date = false, SHORT* status = nullptr) {
  // The picture becomes a quoted text inside a formula, so a quote in it must be doubled there;
  // the lexer turns the pair back into one.
  std::string quoted;
  for (char c : typed) {
    quoted.push_back(c);
    if (c == '\'') quoted.push_back(c);
  }
  std::vector<BYTE> code;
  const SHORT s =
      formulahost::Compile(std::string(date ? "DateToText" : "NumToText") + "(0; '" + quoted + "')", code);
  // A caller that passes status expects to look at a failure itself; without it a failed compile
  // fails the test. Either way a failure returns an empty string, as there is no code to read.
  if (status) {
    *status = s;
  } else {
    EXPECT_EQ(s, 0) << typed;
  }
  if (s) return std::string();
  // The header, the number 0, then the picture.
  EXPECT_EQ(code[10], date ? 26 : 23);
  // The byte at 11 is the length of the picture and its bytes start at 12: one header byte, nine
  // for the number, then opcode and length. Taking the length from the code keeps the result
  // independent of a terminator.
  return std::string(reinterpret_cast<const char*>(code.data() + 12), code[11]);
}

// The buffer is filled with 'x', so a missing terminating zero would make strlen disagree with the
// count NUMFORMAT returns. That count includes the zero.
std::string Number(const std::string& typed, double value) {
  const std::string p = Tokenized(typed);
  char out[1024];
  std::memset(out, 'x', sizeof out);
  const WORD n = NUMFORMAT(p.c_str(), value, out);
  EXPECT_EQ(n, std::strlen(out) + 1) << typed;
  return out;
}

std::string Date(const std::string& typed, LONG date, SHORT* status = nullptr) {
  const std::string p = Tokenized(typed, true);
  char out[128];
  const SHORT s = DATEFORMAT(p.c_str(), date, sizeof out, out);
  if (status) *status = s;
  return out;
}

class Pictures : public formulahost::Formulas {};

struct NumberCase {
  const char* picture;
  double value;
  const char* text;
};

TEST_F(Pictures, NumberPictures) {
  // A condition compares the number of integer digits: ">3" takes 1500 with four and leaves 15 to
  // the next alternative. 0.4 counts as having none, so "<3 00" gives "00", while 500 with three
  // passes both conditions by and reaches "0.0". If no alternative fits, as with "=2" and 5, the
  // text is empty. Missing digits never cut the integer part: "00" writes 12345 in full.
  const NumberCase cases[] = {
      {"#,##0.00", 1234.5, "1,234.50"},
      {"#,##0.00", -1234.5, "-1,234.50"},
      {"#,##0.00;(#,##0.00)", -1234.5, "(1,234.50)"},
      {"#,##0.00;(#,##0.00)", 1234.5, "1,234.50"},
      {"#,##0", 1234567.8, "1,234,568"},
      {"0,000", 5, "0,005"},
      {"#.##", 0.5, ".5"},
      {"#.##", 1, "1"},
      {"0.00", 1, "1.00"},
      {"00", 12345, "12345"},
      {"0%", 0.256, "26%"},
      {"#.##", 0, ""},
      {"0.##", 0, "0"},
      {"#.#0", 1.5, "1.50"},
      {".##", 12.25, "12.25"},
      {"0.0E+0", 9, "0.9E+1"},
      {"0.0E+0", 0.001, "1.0E-3"},
      {"0.0E-0", 12345, "1.2E4"},
      {"0.00e+00", 1e100, "1.00e+100"},
      {"0.0E0", 0.001, "1.0E-3"},  // no sign in the picture: the minus still shows
      {">3 #,##0|0", 1500, "1,500"},
      {">3 #,##0|0", 15, "15"},
      {"=2", 5, ""},
      {"=1 0|<3 00|0.0", 5, "5"},
      {"=1 0|<3 00|0.0", 0.4, "00"},
      {"=1 0|<3 00|0.0", 500, "500.0"},
      {"0 \"units\"", 3, "3 units"},
      {"\"a\"\"b\" 0", 3, "a\"b 3"},
      {"0.00", 1.005, "1.01"},  // from the digits a double carries, not its binary neighbour
      {"0", 2.5, "3"},          // half away from zero
      {"0.00", -0.001, "-0.00"},
      {"#,##0", 1e20, "100,000,000,000,000,000,000"},
  };
  for (const NumberCase& c : cases) {
    EXPECT_EQ(Number(c.picture, c.value), c.text) << c.picture << " " << c.value;
  }
}

TEST_F(Pictures, OtherSeparators) {
  Use(testhost::kGermany);
  EXPECT_EQ(Number("#.##0,00", 1234.5), "1.234,50");
  Use(testhost::kSweden);
  EXPECT_EQ(Number("# ##0,00", 1234.5), "1 234,50");
  // A stored picture keeps its meaning when the settings change.
  Use(testhost::kUnitedStates);
  // Separators are stored as codes, not characters, so the settings in force when formatting
  // decide what is written.
  const std::string stored = Tokenized("#,##0.00");
  Use(testhost::kGermany);
  char out[64];
  NUMFORMAT(stored.c_str(), 1234.5, out);
  EXPECT_STREQ(out, "1.234,50");
}

TEST_F(Pictures, TokenizerCodes) {
  // The first digit place has its own code, 0x0b for "#" and 0x09 for "0"; later ones are 0x0a and
  // 0x08. A decimal separator is 0x06 after a digit place and 0x07 before the first, as the next
  // picture shows.
  EXPECT_EQ(Tokenized("#,##0.00;\"x\"%"), std::string("\x0b\x05\x0a\x0a\x08\x06\x08\x08\x01\x0c"
                                                      "x\x0c\x02"));
  EXPECT_EQ(Tokenized(".0E+0"), std::string("\x07\x08\x03\x0d\x09"));
  // A condition becomes one code and one number byte, padded with blanks to the length typed: ">
  // 3" is 0x11, 0x03 and two blanks. The picture thus keeps its length and can be converted in
  // place.
  EXPECT_EQ(Tokenized(" >  3  0|=0 #"), std::string(" \x11\x03    \x09\x12=\x09 \x0a"));  // =0 stays literal
  EXPECT_EQ(Tokenized("<1 0"), std::string("<1 \x09"));            // "<" needs a number above 1
  EXPECT_EQ(Tokenized("=258 0"), std::string("\x0f\x02   \x09"));  // kept modulo 256
  SHORT status = 0;
  // Passing status keeps the helper from reporting the expected failure.
  Tokenized("0 \"abc", false, &status);
  EXPECT_EQ(status, EXPR_ERR_SYNTAX);
  EXPECT_EQ(Tokenized("\"\"0"), std::string("\"\"\x09"));
}

TEST_F(Pictures, ConversionBack) {
  for (const char* typed : {"#,##0.00;(#,##0.00)", ">3 #,##0|0", "0.0E+00 \"kg\"", "=12 0|<100 0%"}) {
    std::string p = Tokenized(typed);
    const WORD end = CONVNUMFMTFRM(p.data());
    EXPECT_EQ(p, typed);
    // The result is the low 16 bits of the address of the terminating zero, so it can only be
    // compared with an address cut down the same way.
    EXPECT_EQ(end, static_cast<WORD>(reinterpret_cast<std::uintptr_t>(p.data() + p.size())));
  }
  std::string typed = "MMMM D, YYYY \"Q\"\"\"4";
  std::string p = Tokenized(typed, true);
  EXPECT_EQ(CONVDATEFMTFRM(p.data()), 0);
  EXPECT_EQ(std::string(p.c_str()), typed);
  // Letters come back as the settings write them; a stray marker is dropped.
  p = Tokenized("mm/dd", true) + "\x09";
  // The result is 1 here and 0 for the picture above. Dropping the marker shortens the text in
  // place while the std::string keeps its size, so the check reads up to the terminating zero.
  EXPECT_EQ(CONVDATEFMTFRM(p.data()), 1);
  EXPECT_STREQ(p.c_str(), "MM/DD");
}

TEST_F(Pictures, LargestAlternative) {
  struct Case {
    const char* picture;
    const char* chosen;
  };
  // The alternative reaching the most digits is chosen, and its condition is left out of the
  // result. "<5" reaches four and beats "=3", "<3" reaches two and loses to it. "<4" and "=3" both
  // reach three, and there the later one is taken. ">6" wins over ">3" and over an alternative
  // without a condition.
  const Case cases[] = {
      {"0.00", "0.00"},     {">3 #,##0|>6 0.0E+0|0", "0.0E+0"},
      {"=2 00|0", "0"},     {"=2 00|=3 000", "000"},
      {"=3 000|<4 0", "0"}, {"<3 0|=3 000", "000"},
      {"<5 0|=3 000", "0"},
  };
  for (const Case& c : cases) {
    std::string p = Tokenized(c.picture);
    WORD length = 0;
    LPSTR at = NUMFMTMAXDIGIT(p.data(), &length);
    ASSERT_NE(at, nullptr);
    // The result points into the picture and is bounded by length alone, so the alternative is
    // copied to get a terminating zero before it is converted in place.
    std::string alternative(at, length);
    CONVNUMFMTFRM(alternative.data());
    EXPECT_EQ(alternative, c.chosen) << c.picture;
  }
}

TEST_F(Pictures, DatePictures) {
  const LONG july4 = TODATE(1996, 7, 4);
  struct Case {
    const char* picture;
    const char* text;
  };
  // Runs of 4 give the quarter in longer and longer forms: July falls in the third, so "4" is 3,
  // "44" is 3rd and "444" is Third. A single Y already writes the whole year, and an unclosed
  // quote runs to the end of the picture.
  const Case cases[] = {
      {"MMMM D, YYYY", "July 4, 1996"},
      {"DDD", "Thu"},
      {"dddd", "Thursday"},
      {"44", "3rd"},
      {"\"Q\"4", "Q3"},
      {"444", "Third"},
      {"MM/DD/YY", "07/04/96"},
      {"MMM Y", "Jul 1996"},
      {"2 33", "2 2nd"},
      {"\"It\"\"s\" D", "It\"s 4"},
      {"\"open D", "open D"},
  };
  for (const Case& c : cases) EXPECT_EQ(Date(c.picture, july4), c.text) << c.picture;
  SHORT status = 0;
  Date("MMMM", EXPR_BLANK_DATE, &status);
  EXPECT_EQ(status, EXPR_ERR_MALFORMED);
  EXPECT_EQ(Date("D", TODATE(1, 1, 1)), "1");
  EXPECT_EQ(Date("DDDD", TODATE(1, 1, 1)), "Monday");
}

TEST_F(Pictures, OutputStaysInItsBuffer) {
  // NUMFORMAT's output takes at most the picture's bytes, the 310 integer digits of the largest
  // doubles, a group separator for every three digits and a few bytes for sign and exponent.
  const std::string zeros = std::string(200, '0') + ",0";
  for (const std::string& typed : {std::string("#,##0.00%%"), std::string("0.0E+0"), std::string("0;0"),
                                   zeros, std::string("0 \"x\"\"y\"")}) {
    const std::string p = Tokenized(typed);
    // For "0.0E+0", stored in 6 bytes, this is 6 + 310 + 316 / 3 + 8 = 429.
    const std::size_t bound = p.size() + 310 + (p.size() + 310) / 3 + 8;
    for (double value : {1.7e308, -1.7e308, 4.9e-324, HUGE_VAL, std::nan(""), 123.0}) {
      // The 64 spare bytes take a small overrun inside the string, so it shows as a count above
      // bound.
      std::string out(bound + 64, '#');
      const WORD n = NUMFORMAT(p.c_str(), value, out.data());
      EXPECT_EQ(n, std::strlen(out.c_str()) + 1) << typed << " " << value;
      EXPECT_LE(n, bound) << typed << " " << value;
    }
  }
  const std::string d = Tokenized("MMMM D, YYYY", true);
  const LONG july4 = TODATE(1996, 7, 4);
  // "July 4, 1996" has 12 characters and needs 13 bytes with its zero, so each room from 0 to 12
  // is too small.
  for (DWORD room = 0; room < 13; ++room) {
    char buffer[16];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(DATEFORMAT(d.c_str(), july4, room, buffer), EXPR_ERR_NOROOM) << room;
    // Only bytes from room onward must be untouched; what a failed call leaves before that is not
    // checked.
    for (DWORD k = room; k < sizeof buffer; ++k) EXPECT_EQ(buffer[k], '#') << room;
  }
  char buffer[16];
  EXPECT_EQ(DATEFORMAT(d.c_str(), july4, 13, buffer), 0);
  EXPECT_STREQ(buffer, "July 4, 1996");
}

// Stored pictures are walked safely whatever their bytes.
TEST_F(Pictures, DamagedStoredPictures) {
  char out[2048];
  for (int a = 1; a < 40; ++a) {
    for (int b = 0; b < 40; ++b) {
      // With b at 0 the picture is the single code a; otherwise the code 9 follows the pair, so
      // that a digit place comes after it. The last 0 ends the picture for the calls that take p
      // directly.
      const char p[4] = {static_cast<char>(a), static_cast<char>(b), static_cast<char>(b ? 9 : 0), 0};
      NUMFORMAT(p, -123.456, out);
      DATEFORMAT(p, 730000, sizeof out, out);
      std::string copy(p, 3);
      WORD length;
      NUMFMTMAXDIGIT(copy.data(), &length);
      CONVNUMFMTFRM(copy.data());
      // CONVNUMFMTFRM has rewritten copy in place, so the stored bytes are put back before the
      // date conversion.
      copy.assign(p, 3);
      CONVDATEFMTFRM(copy.data());
    }
  }
  // Longer runs of codes, characters and quotes.
  std::mt19937 random(5);
  const char alphabet[] =
      "\x01\x02\x03\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10\x11\x12 \"#0.,;%Ee+-|x";
  for (int round = 0; round < 3000; ++round) {
    std::string p;
    // sizeof counts the literal's terminating zero, and the - 1 keeps it out of the draw. Lengths
    // run from 0 to 23, so empty pictures occur too.
    for (std::size_t n = random() % 24; n; --n) p.push_back(alphabet[random() % (sizeof alphabet - 1)]);
    // The cast comes before the subtraction because random() is unsigned. Values run from about
    // -1428.57 to 1428.57, and most have a fraction.
    NUMFORMAT(p.c_str(), (static_cast<double>(random() % 20001) - 10000) / 7, out);
    DATEFORMAT(p.c_str(), 730000, sizeof out, out);
    std::string copy = p;
    WORD length;
    NUMFMTMAXDIGIT(copy.data(), &length);
    CONVNUMFMTFRM(copy.data());
    copy = p;
    CONVDATEFMTFRM(copy.data());
  }
}

TEST_F(Pictures, PicturesInCode) {
  std::vector<BYTE> code;
  ASSERT_EQ(formulahost::Compile("NumToText(Price; '#,##0.00')", code), 0);
  EXPECT_EQ(code,
            Formula(Cat({Field(1, EXPR_NUMBER, 8), Text(Tokenized("#,##0.00"), 23), Op(19), Call(84, 2)})));
  EXPECT_EQ(formulahost::Compile("NumToText(Price; '0 \"x')", code), EXPR_ERR_SYNTAX);
  // EXPRFMTCVT: literals written with "." and "," take the settings' separators.
  Use(testhost::kGermany);
  // Pictures are still plain texts here, as codebytes builds them without the parser. "0.0" is an
  // operand of an addition, not the argument of a picture call, so it must come through unchanged.
  Code raw = Formula(
      Cat({Num(1), Text("#,##0.00 \"a.b\""), Op(19), Call(84, 2), Num(2), Text("DD.MM"), Op(19), Call(17, 2),
           Op(10), Text("0.0"), Op(10), Num(1), Text("0 \"x"), Op(19), Call(84, 2), Op(10)}));
  ASSERT_EQ(EXPRFMTCVT(raw.data(), 0), 0);
  // Tokenized runs under the German settings, so its pictures are typed with those separators; the
  // full stop inside the quotes stays. The malformed picture '0 "x' becomes four blanks, its own
  // length, and the call still returns 0.
  const Code expected =
      Formula(Cat({Num(1), Text(Tokenized("#.##0,00 \"a.b\""), 23), Op(19), Call(84, 2), Num(2),
                   Text(Tokenized("DD.MM", true), 26), Op(19), Call(17, 2), Op(10), Text("0.0"), Op(10),
                   Num(1), Text("    ", 23), Op(19), Call(84, 2), Op(10)}));
  EXPECT_EQ(raw, expected);
  // Stored pictures come out the same again with flag 0, and are left alone otherwise.
  Code again = raw;
  ASSERT_EQ(EXPRFMTCVT(again.data(), 0), 0);
  EXPECT_EQ(again, expected);
  ASSERT_EQ(EXPRFMTCVT(again.data(), 1), 0);
  EXPECT_EQ(again, expected);
}

}  // namespace
