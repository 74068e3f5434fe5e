// The number, statistical and financial functions: a table of cases, and results that gnumeric
// computed for the same formulas (tests/data/functions_numbers.tsv, made by
// make_function_fixtures.py).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "expr/tests/codebytes.h"
#include "expr/tests/functioncases.h"

namespace {

using namespace functioncases;

// Adds nothing to FunctionTable; its own name gives this file's rows a suite of their own. The
// TEST_P body below runs once for each row of every INSTANTIATE_TEST_SUITE_P that names this
// class, so a new case needs only a new row. A new table needs a prefix that no other table of
// this suite uses. Tests that build their own code or loop over many values use the Functions
// fixture instead.
class NumberFunctions : public FunctionTable {};

// A row carries the formula and what it must give, so the body has nothing to choose; the work is
// in the inherited Check.
TEST_P(NumberFunctions, GiveTheValue) {
  Check();
}

constexpr double kPi = 3.141592653589793;

// Nothing is a blank number.
INSTANTIATE_TEST_SUITE_P(
    OneArgument, NumberFunctions,
    ::testing::Values(
        Number("Abs(-2.5)", 2.5), Number("Abs(Nothing)", 0), Number("Sign(-3)", -1), Number("Sign(0)", 0),
        Number("Sign(0.1)", 1), Number("Sign(Nothing)", 0), Number("Sqrt(16)", 4),
        Blank("Sqrt(-1)", EXPR_NUMBER), Number("Sqrt(Nothing)", 0), Number("Exp(1)", 2.718281828459045),
        Number("Exp(Nothing)", 1), Number("Ln(Exp(2))", 2), Blank("Ln(0)", EXPR_NUMBER),
        Blank("Ln(-1)", EXPR_NUMBER), Blank("Ln(Nothing)", EXPR_NUMBER), Number("Log(1000)", 3),
        Blank("Log(0)", EXPR_NUMBER), Blank("Log(Nothing)", EXPR_NUMBER), Number("Sin(Nothing)", 0),
        Number("Cos(Nothing)", 1), Number("Cos(0)", 1), Number("Tan(1.5)", std::tan(1.5)),
        Blank("Tan(1.5707963267948966)", EXPR_NUMBER), Blank("Tan(1.57075)", EXPR_NUMBER),
        Blank("Tan(-1.5708)", EXPR_NUMBER), Blank("Tan(1.5707963267948966 + 3.141592653589793)", EXPR_NUMBER),
        Number("Tan(2)", std::tan(2.0)), Blank("Tan(Nothing)", EXPR_NUMBER), Number("Asin(1)", kPi / 2),
        Blank("Asin(1.5)", EXPR_NUMBER), Number("Asin(Nothing)", 0), Number("Acos(-1)", kPi),
        Blank("Acos(-1.01)", EXPR_NUMBER), Number("Acos(Nothing)", 1.5707963267948966),
        Number("Atan(1)", kPi / 4), Number("Atan(Nothing)", 0), Number("Degree(Pi())", 180),
        Number("Degree(Nothing)", 0), Number("Radian(180)", kPi), Number("Radian(Nothing)", 0),
        Number("Pi()", kPi), Number("Abs('-3')", 3), Number("Abs(Paid)", 1)));

// Mod takes the sign of its first value: -7 and 3 give -1, 7 and -3 give 1. A blank or zero first
// value gives 0 even with a zero divisor, while 7 by 0 is blank. Factorial drops the fraction, so
// 170.9 counts as 170, the last whole number whose factorial fits a double; 171 is blank. Pow is
// blank where no real number results and also for 0 to the power 0, so two blanks give a blank
// too.
INSTANTIATE_TEST_SUITE_P(
    FactorialAndTwoArguments, NumberFunctions,
    ::testing::Values(
        Number("Factorial(5)", 120), Number("Factorial(170.9)", 7.257415615307994e306),
        Blank("Factorial(171)", EXPR_NUMBER), Blank("Factorial(1000)", EXPR_NUMBER),
        Number("Factorial(-3)", 1), Number("Factorial(0)", 1), Number("Factorial(Nothing)", 1),
        Number("Mod(7, 3)", 1), Number("Mod(-7, 3)", -1), Number("Mod(7, -3)", 1), Number("Mod(7.5, 2)", 1.5),
        Blank("Mod(7, 0)", EXPR_NUMBER), Blank("Mod(7, Nothing)", EXPR_NUMBER), Number("Mod(Nothing, 0)", 0),
        Number("Pow(2, 10)", 1024), Blank("Pow(-8, 1/3)", EXPR_NUMBER), Number("Pow(-2, 3)", -8),
        Blank("Pow(0, 0)", EXPR_NUMBER), Blank("Pow(0, -1)", EXPR_NUMBER), Number("Pow(0, 2)", 0),
        Number("Pow(4, 0.5)", 2), Number("Pow(Nothing, 2)", 0), Blank("Pow(Nothing, Nothing)", EXPR_NUMBER),
        Number("Pow(3, Nothing)", 1), Number("Atan2(1, 0)", kPi / 2), Number("Atan2(0, -1)", kPi),
        Number("Atan2(-1, -1)", -3 * kPi / 4), Blank("Atan2(0, 0)", EXPR_NUMBER),
        Blank("Atan2(Nothing, Nothing)", EXPR_NUMBER), Number("Atan2(Nothing, 1)", 0)));

// Halves go up, not away from zero: 2.5 gives 3 but -2.5 gives -2. Trunc goes down, so -1.5 gives
// -2. The places lose their fraction (2.9 counts as 2), and negative places act as none, which
// leaves 12345 whole. Arguments after the second are ignored. The last rows have so many places
// that scaling 1e300 by them would pass the range of a double; the number must then come back as
// it was.
INSTANTIATE_TEST_SUITE_P(
    Rounding, NumberFunctions,
    ::testing::Values(Number("Round(0.125, 2)", 0.13), Number("Round(2.5)", 3), Number("Round(-2.5)", -2),
                      Number("Round(2.4)", 2), Number("Trunc(2.999, 1)", 2.9), Number("Trunc(-1.5)", -2),
                      Number("Trunc(2.7)", 2), Number("Round(12345, -2)", 12345),
                      Number("Round(1.23456, 2.9)", 1.23), Number("Round(Nothing)", 0),
                      Number("Trunc(Nothing, 2)", 0), Number("Round(2.5, Nothing)", 3),
                      Number("Round(1.5, 0, 'ignored', 7)", 2), Number("Round(0.1, 100)", 0.1),
                      Number("Round(Pow(10, 300), 60)", 1e300), Number("Trunc(-Pow(10, 300), 5)", -1e300)));

// Blanks are left out of the count as well as the sum: 1, Nothing, 3 is 4 / 2 = 2. Var divides by
// the full count: the eight values have mean 5 and squared distances adding to 32, so 32 / 8 = 4
// and Std is 2. Equal values must give exactly 0, though 0.1 and 1.1 have no exact binary form and
// a rounding error could leave a small remainder.
INSTANTIATE_TEST_SUITE_P(
    Statistics, NumberFunctions,
    ::testing::Values(Number("Avg(1, Nothing, 3)", 2), Blank("Avg(Nothing)", EXPR_NUMBER),
                      Number("Avg(4)", 4), Number("Avg('2', Paid)", 1.5),
                      Number("Std(2, 4, 4, 4, 5, 5, 7, 9)", 2), Number("Var(2, 4, 4, 4, 5, 5, 7, 9)", 4),
                      Number("Var(5)", 0), Number("Std(0.1, 0.1, 0.1)", 0),
                      Number("Var(1.1, 1.1, 1.1, 1.1, 1.1, 1.1, 1.1)", 0),
                      Blank("Std(Nothing, Nothing)", EXPR_NUMBER), Blank("Var(Nothing)", EXPR_NUMBER)));

// FV adds up equal payments: 100 now earning 5% for one period plus a second 100 is 105 + 100 =
// 205. NPeriods counts the payments that clear a loan, rounded up to whole periods. It is blank
// when the payment only covers the interest, as with 100 against 10% of 1000. A zero rate gives a
// blank in all four interest functions, not a plain division.
INSTANTIATE_TEST_SUITE_P(
    Finance, NumberFunctions,
    ::testing::Values(Number("Round(Pmt(1000, 0.01, 12), 2)", 88.85), Blank("Pmt(1000, 0, 12)", EXPR_NUMBER),
                      Blank("Pmt(1000, 0.01, 0)", EXPR_NUMBER), Blank("Pmt(Nothing, 0.01, 12)", EXPR_NUMBER),
                      Number("FV(100, 0.05, 2)", 205), Blank("FV(100, 0, 2)", EXPR_NUMBER),
                      Number("PV(100, 0.1, 1)", 100 / 1.1), Blank("PV(100, 0, 5)", EXPR_NUMBER),
                      Blank("PV(100, -1, 5)", EXPR_NUMBER), Blank("PV(100, 0.1, Nothing)", EXPR_NUMBER),
                      Number("NPeriods(0.01, 1000, 88.85)", 12), Blank("NPeriods(0, 1000, 100)", EXPR_NUMBER),
                      Blank("NPeriods(0.1, 1000, 100)", EXPR_NUMBER),
                      Blank("NPeriods(0.1, 1000, -5)", EXPR_NUMBER),
                      Blank("NPeriods(-1, 1000, 5)", EXPR_NUMBER),
                      Blank("NPeriods(-0.5, 1000, 0)", EXPR_NUMBER), Number("NPeriods(-0.5, 1000, 1)", 9),
                      Blank("NPeriods(0.01, Nothing, 5)", EXPR_NUMBER), Number("SLN(1000, 100, 9)", 100),
                      Blank("SLN(1000, 100, 0)", EXPR_NUMBER), Blank("SLN(1000, Nothing, 9)", EXPR_NUMBER),
                      // A growth factor that is not a number: no value.
                      Blank("Pmt(1000, -3, 0.5)", EXPR_NUMBER)));

// The result type stays text even when the number or the picture is blank, so these rows expect a
// blank EXPR_TEXT.
INSTANTIATE_TEST_SUITE_P(Pictures, NumberFunctions,
                         ::testing::Values(Text("NumToText(1234.5, '#,##0.00')", "1,234.50"),
                                           Text("NumToText('7', '000')", "007"),
                                           Blank("NumToText(Nothing, '#,##0.00')", EXPR_TEXT),
                                           Blank("NumToText(1, NoText)", EXPR_TEXT),
                                           // A picture that is not a text has nothing to format with.
                                           Blank("NumToText(1, 5)", EXPR_TEXT)));

// Compiles once and evaluates the same code 500 times, so the spread seen comes from the
// evaluations alone.
TEST_F(Functions, RandomNumbersLieFromZeroToOne) {
  std::vector<BYTE> code;
  ASSERT_EQ(formulahost::Compile("Random()", code), 0);
  // The bounds start crossed over, so the first value sets both of them.
  double low = 1;
  double high = 0;
  for (int i = 0; i < 500; ++i) {
    const formulahost::Value v = formulahost::Evaluate(code);
    ASSERT_EQ(v.status, 0);
    ASSERT_EQ(v.type, EXPR_NUMBER);
    ASSERT_EQ(v.blank, 0);
    // Both ends are allowed: 0 and 32767 steps of 1/32767 are valid results.
    EXPECT_GE(v.number, 0);
    EXPECT_LE(v.number, 1);
    // Every value is a step of 1/32767.
    EXPECT_NEAR(v.number * 32767, std::round(v.number * 32767), 1e-6);
    low = std::min(low, v.number);
    high = std::max(high, v.number);
  }
  // With evenly spread values, the chance that 500 of them all miss the lowest quarter is about 1
  // in 10 to the 62, so a failure here means a poor spread and not bad luck.
  EXPECT_LT(low, 0.25);
  EXPECT_GT(high, 0.75);
}

// Builds the code by hand, because the test needs an exact stack depth at the moment of the call.
TEST_F(Functions, FunctionsWithoutArgumentsOnAFullStackStop) {
  using namespace codebytes;
  // 120 numbers fill the stack; a call without arguments then needs one more cell.
  for (WORD function : {36, 42, 54, 78, 85, 45}) {
    Code body;
    for (int i = 0; i < 120; ++i) body = Cat({body, Num(1)});
    body = Cat({body, Call(function, 0)});
    // As many operators as constants: if each takes two values and leaves one, 120 of them bring
    // the 121 values down to a single result. The code is then complete in itself, and the full
    // stack is what has to stop it.
    for (int i = 0; i < 120; ++i) body = Cat({body, Op(10)});
    EXPECT_EQ(formulahost::Evaluate(Formula(body)).status, EXPR_ERR_STACK) << function;
  }
}

TEST_F(Functions, CodeWithAWrongArgumentCountIsRefused) {
  using namespace codebytes;
  // Mod takes two values; code that says none must not reach below its own.
  EXPECT_EQ(formulahost::Evaluate(Formula(Cat({Num(7), Call(33, 0)}))).status, EXPR_ERR_MALFORMED);
  // The counterpart: the same function with its two values and a count of 2 gives 7 mod 3 = 1, so
  // the function number itself is accepted.
  EXPECT_EQ(formulahost::Evaluate(Formula(Cat({Num(7), Num(3), Call(33, 2)}))).number, 1);
}

// One line of the fixture: a formula of this library and the number gnumeric gave for the same
// computation; for NPeriods the periods before rounding up.
struct NumberRow {
  std::string formula;
  double expected;
  bool ceiling;
};

// Splits each line at its tabs into kind, formula and value, in that order. Formulas may hold
// spaces and commas but no tab.
std::vector<NumberRow> ReadNumbers() {
  std::vector<NumberRow> rows;
  for (const std::string& line : DataLines("functions_numbers.tsv")) {
    std::istringstream fields(line);
    NumberRow r;
    std::string kind;
    std::string value;
    std::getline(fields, kind, '\t');
    std::getline(fields, r.formula, '\t');
    std::getline(fields, value, '\t');
    // strtod gives 0 for a field that does not start with a number, so a row without a value is
    // compared with 0.
    r.expected = std::strtod(value.c_str(), nullptr);
    // Any other kind means a direct comparison within a tolerance.
    r.ceiling = kind == "ceiling";
    rows.push_back(r);
  }
  return rows;
}

TEST_F(Functions, NumbersAgreeWithGnumeric) {
  const std::vector<NumberRow> rows = ReadNumbers();
  // An empty or cut-off fixture would otherwise pass with few comparisons or none. Keep this bound
  // in step when rows are removed.
  ASSERT_GE(rows.size(), 300u);
  for (const NumberRow& r : rows) {
    const formulahost::Value v = Run(r.formula);
    // A failed status or a blank ends the whole test, since the number would mean nothing; a wrong
    // number is only recorded and the next rows still run.
    ASSERT_EQ(v.status, 0) << r.formula;
    ASSERT_EQ(v.blank, 0) << r.formula;
    // Rounded periods are whole numbers and must match exactly: 11.2 in the fixture means 12. The
    // other rows get a tolerance that grows with the number, 5e-7 for 5000, but stays at 1e-10 for
    // results below 1, so that an expected 0 still leaves some room.
    if (r.ceiling) {
      EXPECT_EQ(v.number, std::ceil(r.expected)) << r.formula << " periods " << r.expected;
    } else {
      // The spreadsheet sums in a longer type and in another order: 1e-10 relative.
      EXPECT_NEAR(v.number, r.expected, 1e-10 * std::max(1.0, std::fabs(r.expected))) << r.formula;
    }
  }
}

}  // namespace
