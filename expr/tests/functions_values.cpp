// The functions that steer values (If, Blank, Isblank, the TextTo conversions, IsLastRecord) and the
// rules every function shares: blanks, result types and a full text pool.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "expr/tests/functioncases.h"

namespace {

using namespace functioncases;

class ValueFunctions : public FunctionTable {};

TEST_P(ValueFunctions, GiveTheValue) {
  Check();
}

// Shipped is day 730120, Price 2.5, Nothing a blank number, NoText a blank text, NoDate a blank date.
INSTANTIATE_TEST_SUITE_P(
    Steering, ValueFunctions,
    ::testing::Values(
        Number("If(Nothing, 1, 2)", 2), Number("If(1 = 1, 1, 2)", 1), Number("If('Yes', 1, 2)", 1),
        Text("If(1 = 1, 1, 'x')", "1"), Text("If(1 = 2, 'a', 5)", "5"), Text("If(1 = 1, 'a', 5)", "a"),
        Date("If(1 = 1, Shipped, 5)", 730120), Date("If(1 = 2, Shipped, 5)", 5),
        Number("If(1 = 2, 5, Shipped)", 730120), Blank("If(1 = 1, Nothing, 'x')", EXPR_TEXT),
        Blank("If(NoFlag, 1, Nothing)", EXPR_NUMBER), Text("If(1 = 2, Name, Notes)", "memo text"),
        Text("Blank(Nothing, 'none')", "none"), Text("Blank(7, 'none')", "7"), Number("Blank(Nothing, 5)", 5),
        Date("Blank(NoDate, 730120)", 730120), Text("Blank(NoDate, '1/1/2000')", "1/1/2000"),
        Number("Blank(Price, 1)", 2.5), Text("Blank(NoText, Name)", "Widget"),
        Blank("Blank(Nothing, NoText)", EXPR_TEXT), Boolean("Isblank('   ')", true),
        Boolean("Isblank('')", true), Boolean("Isblank(0)", false), Boolean("Isblank(Nothing)", true),
        Boolean("Isblank(NoText)", true), Boolean("Isblank(' a ')", false), Boolean("Isblank(NoDate)", true),
        Boolean("Isblank(Notes)", false), Date("TextToDate('3/7/94')", 727994),
        Date("TextToDate(Shipped)", 730120), Blank("TextToDate(NoText)", EXPR_DATE),
        Time("TextToTime('1:30 PM')", 4860000), Time("TextToTime(Late)", 8280000),
        Boolean("TextToBool('Yes')", true), Boolean("TextToBool('No')", false),
        Boolean("TextToBool(0)", false), Boolean("IsLastRecord()", false)));

TEST_F(Functions, IsLastRecordAsksTheHost) {
  ExprSettings* settings = nullptr;
  ExprHostProcs* procs = nullptr;
  ASSERT_EQ(EXPRINIT(testhost::RegisterHostResources(), &settings, &procs, 1), 0);
  static ExprContext seen = 0;
  procs->isLastRecord = [](ExprContext context) -> SHORT {
    seen = context;
    // A nested evaluation meanwhile leaves the outer one alone.
    std::vector<BYTE> code;
    formulahost::Compile("1/0", code);
    formulahost::Evaluate(code);
    return 1;
  };
  std::vector<BYTE> code;
  ASSERT_EQ(formulahost::Compile("If(IsLastRecord(), 'last', 'more')", code), 0);
  EvalResult r{};
  ASSERT_EQ(EXPREVAL(code.data(), &r, formulahost::Values, nullptr, 77), 0);
  EXPECT_EQ(std::string(static_cast<const char*>(r.address), r.length), "last");
  EXPECT_EQ(seen, 77);
  procs->isLastRecord = nullptr;
  EXPECT_EQ(Run("IsLastRecord()").flag, 0);
}

}  // namespace

namespace {

// Every function with arguments of every kind, blank ones among them: each call gives a value (or
// runs out of pool room), never another status, and leaves the library sound.
TEST_F(Functions, EveryFunctionTakesEveryKindOfArgument) {
  const char* const kArguments[] = {"Nothing", "0",      "-1",    "2.5",    "Pow(10, 9)", "-Pow(10, 300)",
                                    "'abc'",   "''",     "'  '",  "NoText", "'3/7/94'",   "'1:30 PM'",
                                    "Shipped", "NoDate", "Late",  "NoTime", "Paid",       "NoFlag",
                                    "Notes",   "Name",   "Chr(0)"};
  const int kinds = static_cast<int>(std::size(kArguments));
  ExprSettings* settings = nullptr;
  ASSERT_EQ(EXPRINIT(testhost::RegisterHostResources(), &settings, nullptr, 1), 0);
  unsigned seed = 12345;
  auto next = [&seed](int n) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) % static_cast<unsigned>(n));
  };
  for (int index = 0; index < EXPR_FUNCTION_COUNT; ++index) {
    if (index >= 61 && index <= 68) continue;  // summary functions need a summary area
    const SHORT fixed = settings->argCounts[index];
    for (int round = 0; round < 150; ++round) {
      const int count = fixed >= 0 ? fixed : next(9);
      std::string formula = std::string(settings->funcNames[index]) + "(";
      for (int a = 0; a < count; ++a) formula += std::string(a ? ", " : "") + kArguments[next(kinds)];
      formula += ")";
      const formulahost::Value v = Run(formula);
      EXPECT_TRUE(v.status == 0 || v.status == EXPR_ERR_NOROOM) << formula << " gave " << v.status;
      if (v.status == 0 && !v.blank && v.type == EXPR_NUMBER) {
        EXPECT_FALSE(std::isnan(v.number)) << formula;
      }
    }
  }
  EXPECT_EQ(Run("Upper('ok')").text, "OK");
}

}  // namespace
