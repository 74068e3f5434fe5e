// Compiling formulas: the code each construct gives, precedence and grouping, operator words as
// names, calls and summaries, and the failures with their codes.
#include <gtest/gtest.h>

#include "expr/tests/codebytes.h"
#include "expr/tests/formulahost.h"

namespace {

using namespace codebytes;
using formulahost::Compile;

// code is the body alone; the tests pass it through Formula before comparing it with what Compile
// returns.
struct CodeCase {
  const char* text;
  Code code;
};

// The first argument is the field's id, which must agree with the one the host's lookup gives for
// the name.
const Code kPrice = Field(1, EXPR_NUMBER, 8);
const Code kQty = Field(2, EXPR_NUMBER, 8);
const Code kX = Field(15, EXPR_NUMBER, 8);
const Code kAndField = Field(12, EXPR_NUMBER, 8);
const Code kOrField = Field(13, EXPR_NUMBER, 8);
const Code kNotField = Field(14, EXPR_NUMBER, 8);

// TEST_F tests share this fixture with the parameterized one. They must not call GetParam, which
// has a value only in a TEST_P.
class ParserCode : public formulahost::Formulas, public ::testing::WithParamInterface<CodeCase> {};

TEST_P(ParserCode, GivesTheCode) {
  std::vector<BYTE> code;
  WORD summary = 0;
  ASSERT_EQ(Compile(GetParam().text, code, &summary), 0) << GetParam().text;
  EXPECT_EQ(code, Formula(GetParam().code)) << GetParam().text;
}

// Code is postfix: "1+2*3" pushes 1, 2 and 3, then multiplies (12) and adds (10). Parentheses
// leave an Op(18) behind. The word operators do not rank as in most languages: or (7) binds
// tighter than and (6), so "x and x or x" applies or first, and not (5) binds tighter than a
// comparison, so "not x = 1" negates x alone. Operators of equal rank group from the left. An
// empty argument leaves Op(20) and is not counted: "avg(;1)" calls with a count of 1.
INSTANTIATE_TEST_SUITE_P(
    Constructs, ParserCode,
    ::testing::Values(
        CodeCase{"1+2*3", Cat({Num(1), Num(2), Num(3), Op(12), Op(10)})},
        CodeCase{"(1+2)*3", Cat({Num(1), Num(2), Op(10), Op(18), Num(3), Op(12)})},
        CodeCase{"8-2-1", Cat({Num(8), Num(2), Op(11), Num(1), Op(11)})},
        CodeCase{"8/2/2", Cat({Num(8), Num(2), Op(13), Num(2), Op(13)})},
        CodeCase{"-2*3", Cat({Num(2), Op(14), Num(3), Op(12)})}, CodeCase{"+2", Num(2)},
        CodeCase{"- -2", Cat({Num(2), Op(14), Op(14)})},
        CodeCase{"not x = 1", Cat({kX, Op(5), Num(1), Op(8)})},
        CodeCase{"x and x or x", Cat({kX, kX, kX, Op(7), Op(6)})},
        CodeCase{"x or x and x", Cat({kX, kX, Op(7), kX, Op(6)})},
        CodeCase{"1 < 2 < 3", Cat({Num(1), Num(2), Op(1), Num(3), Op(1)})},
        CodeCase{"1>2", Cat({Num(1), Num(2), Op(2)})}, CodeCase{"1<=2", Cat({Num(1), Num(2), Op(3)})},
        CodeCase{"1>=2", Cat({Num(1), Num(2), Op(4)})}, CodeCase{"1<>2", Cat({Num(1), Num(2), Op(9)})},
        CodeCase{"1+2=3", Cat({Num(1), Num(2), Op(10), Num(3), Op(8)})},
        CodeCase{"x = 1 or x < 2", Cat({kX, Num(1), Op(8), kX, Num(2), Op(1), Op(7)})},
        CodeCase{"Price * Qty", Cat({kPrice, kQty, Op(12)})},
        CodeCase{"'ab' + 'c'", Cat({Text("ab"), Text("c"), Op(10)})}, CodeCase{"'It''s'", Text("It's")},
        CodeCase{"'abc", Text("abc")}, CodeCase{"Orders.Name", Field(4, EXPR_TEXT, 20)},
        CodeCase{"\"My Field\" + 1", Cat({Field(11, EXPR_NUMBER, 8), Num(1), Op(10)})},
        // Operator words where an operand is expected are names.
        CodeCase{"and + or", Cat({kAndField, kOrField, Op(10)})},
        CodeCase{"and and or", Cat({kAndField, kOrField, Op(6)})}, CodeCase{"not", kNotField},
        CodeCase{"not - 1", Cat({kNotField, Num(1), Op(11)})}, CodeCase{"not not x", Cat({kX, Op(5), Op(5)})},
        CodeCase{"not (x)", Cat({kX, Op(18), Op(5)})}, CodeCase{"-not x", Cat({kX, Op(5), Op(14)})},
        // Calls.
        CodeCase{"Pi()", Cat({Op(20), Call(36, 0)})},
        CodeCase{"Avg(1,2,3)", Cat({Num(1), Num(2), Op(19), Num(3), Op(19), Call(6, 3)})},
        CodeCase{"avg(;1)", Cat({Op(20), Num(1), Op(19), Call(6, 1)})},
        CodeCase{"ABS(-x)", Cat({kX, Op(14), Call(0, 1)})},
        CodeCase{"If(x > 1; 'a'; 'b')",
                 Cat({kX, Num(1), Op(2), Text("a"), Op(19), Text("b"), Op(19), Call(23, 3)})},
        CodeCase{"NumToText(x; x)", Cat({kX, kX, Op(19), Call(84, 2)})}, CodeCase{"1.5", Num(1.5)},
        CodeCase{".5", Num(0.5)},
        CodeCase{"0.1234567891234", Num(0.1 + 0.02 + 0.003 + 0.0004 + 0.00005 + 0.000006 + 0.0000007 +
                                        0.00000008 + 0.000000009)}));

// The decimal comma: numbers take ",", only ";" separates arguments, and a comma joins table and field.
TEST_F(ParserCode, DecimalCommaSettings) {
  Use(testhost::kGermany);
  std::vector<BYTE> code;
  ASSERT_EQ(Compile("Avg(1;2,5;,5)", code), 0);
  // Op(19) follows each argument after the first, and the call carries the function number 6 and
  // the count 3. The comma in "2,5" and ",5" belongs to the number, so only two separators are
  // seen.
  EXPECT_EQ(code, Formula(Cat({Num(1), Num(2.5), Op(19), Num(0.5), Op(19), Call(6, 3)})));
  ASSERT_EQ(Compile("Orders,Name", code), 0);
  EXPECT_EQ(code, Formula(Field(4, EXPR_TEXT, 20)));
  // A full stop before a digit still starts a number although the decimal separator is a comma.
  ASSERT_EQ(Compile(".5", code), 0);
  EXPECT_EQ(code, Formula(Num(0.5)));
}

TEST_F(ParserCode, SummaryFunctions) {
  std::vector<BYTE> code;
  // Starts at a value that no call here should give, so the check for 8 proves the size was
  // written.
  WORD summary = 99;
  ASSERT_EQ(Compile("SSum(Price)", code, &summary), 0);
  // Jump holds the length of the argument's code, which follows it. A field takes 8 bytes: opcode,
  // type, four for the id and two for the length.
  EXPECT_EQ(code, Formula(Cat({Jump(8), kPrice, SummaryCall(63, 1, 0)})));
  EXPECT_EQ(summary, 8);
  ASSERT_EQ(Compile("1 + SAverage(Price * 2) / 2", code, &summary), 0);
  // 18 = 8 for the field, 9 for the number 2 and 1 for the multiplication. The code after
  // SummaryCall lies outside the jump.
  EXPECT_EQ(code, Formula(Cat({Num(1), Jump(18), kPrice, Num(2), Op(12), SummaryCall(61, 1, 0), Num(2),
                               Op(13), Op(10)})));
  EXPECT_EQ(summary, 12);
  // A field outside the summary's argument is refused on either side of the call, and so is a
  // second summary function.
  EXPECT_EQ(Compile("SSum(Price) + Qty", code, &summary), EXPR_ERR_SUMFIELD);
  EXPECT_EQ(Compile("Qty + SSum(Price)", code, &summary), EXPR_ERR_SUMFIELD);
  EXPECT_EQ(Compile("SSum(Price) + SCount(Qty)", code, &summary), EXPR_ERR_SECONDSUM);
  // Without a place for the summary size, a formula that needs a summary area is refused rather
  // than compiled.
  EXPECT_EQ(Compile("SSum(Price)", code, nullptr), EXPR_ERR_NOSUMAREA);
}

TEST_F(ParserCode, CaseSensitiveFieldMarksTheHeader) {
  std::vector<BYTE> code;
  ASSERT_EQ(Compile("Code = 'abc'", code), 0);
  // 24 is the header byte expected once a case-sensitive field takes part.
  EXPECT_EQ(code, Formula(Cat({Field(10, EXPR_TEXT, 8), Text("abc"), Op(8)}), 24));
}

struct FailureCase {
  const char* text;
  SHORT status;
};

class ParserFailure : public formulahost::Formulas, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ParserFailure, AnswersTheCode) {
  std::vector<BYTE> code;
  WORD summary = 0;
  EXPECT_EQ(Compile(GetParam().text, code, &summary), GetParam().status) << GetParam().text;
}

// Some of these differ from accepted formulas by little. "Avg(1,)" fails for its empty last
// argument, while an empty first one compiles. "and(1)" fails because an operator word can name a
// field but not a function. An unclosed text compiles, yet "(1" does not. "Other.Price" fails
// although Price alone is known, so the table name counts.
INSTANTIATE_TEST_SUITE_P(
    Errors, ParserFailure,
    ::testing::Values(FailureCase{"1 +", EXPR_ERR_SYNTAX}, FailureCase{"", EXPR_ERR_SYNTAX},
                      FailureCase{"(1", EXPR_ERR_SYNTAX}, FailureCase{"1)", EXPR_ERR_SYNTAX},
                      FailureCase{"1 2", EXPR_ERR_SYNTAX}, FailureCase{"1.2.3", EXPR_ERR_SYNTAX},
                      FailureCase{"not + 1 2", EXPR_ERR_SYNTAX}, FailureCase{"Avg(1,)", EXPR_ERR_SYNTAX},
                      FailureCase{"and(1)", EXPR_ERR_SYNTAX}, FailureCase{"Orders.", EXPR_ERR_SYNTAX},
                      FailureCase{"Pi(1)", EXPR_ERR_ARGCOUNT}, FailureCase{"Abs()", EXPR_ERR_ARGCOUNT},
                      FailureCase{"Nosuch(1)", EXPR_ERR_FUNCNAME}, FailureCase{"Unknown + 1", EXPR_ERR_FIELD},
                      FailureCase{"Picture", EXPR_ERR_FIELD}, FailureCase{"Other.Price", EXPR_ERR_FIELD},
                      // A set status wins over the syntax error that follows it.
                      FailureCase{"Unknown + ", EXPR_ERR_FIELD},
                      FailureCase{"DateToText(x; 'x'; 3)", EXPR_ERR_ARGCOUNT},
                      // The picture tokenizer's failure is the parse's.
                      FailureCase{"NumToText(x; '0 \"abc')", EXPR_ERR_SYNTAX}));

TEST_F(ParserCode, RoomAndLimits) {
  std::vector<BYTE> code;
  // A buffer too small for the code, at every size below the needed one.
  ASSERT_EQ(Compile("Price * Qty + 1", code), 0);
  // Taken from a successful compile, so the loop covers each capacity that is too small, 0
  // included, and the line after it shows that the exact size is enough.
  const auto needed = static_cast<WORD>(code.size());
  for (WORD capacity = 0; capacity < needed; ++capacity) {
    EXPECT_EQ(Compile("Price * Qty + 1", code, nullptr, capacity), EXPR_ERR_NOROOM) << capacity;
  }
  EXPECT_EQ(Compile("Price * Qty + 1", code, nullptr, needed), 0);
  // A text's length is stored in one byte, which makes 255 characters the longest.
  EXPECT_EQ(Compile("'" + std::string(255, 'a') + "'", code), 0);
  EXPECT_EQ(Compile("'" + std::string(256, 'a') + "'", code), EXPR_ERR_NOROOM);
  // The characters of a number are limited too: 99 digits compile and 100 do not.
  EXPECT_EQ(Compile(std::string(99, '9'), code), 0);
  EXPECT_EQ(Compile(std::string(100, '9'), code), EXPR_ERR_NOROOM);
  // Nesting deeper than the parser's stack is a syntax error, not a crash.
  EXPECT_EQ(Compile(std::string(5000, '(') + "1" + std::string(5000, ')'), code), EXPR_ERR_SYNTAX);
  // Each leading minus waits for its operand, so a run of them deepens the parse just as
  // parentheses do.
  EXPECT_EQ(Compile(std::string(5000, '-') + "1", code), EXPR_ERR_SYNTAX);
  EXPECT_EQ(Compile(std::string(40, '(') + "1" + std::string(40, ')'), code), 0);
}

TEST_F(ParserCode, SpanOfTheLastExpression) {
  std::vector<BYTE> code;
  WORD span = 0;
  EXPECT_EQ(Compile("  1 + 2", code, nullptr, 200, &span), 0);
  // The span counts from the start of the text, leading blanks included: two blanks and "1 + 2"
  // make 7.
  EXPECT_EQ(span, 7);
  EXPECT_EQ(Compile("x > 5 )", code, nullptr, 200, &span), EXPR_ERR_SYNTAX);
  // The span is set even though the parse fails. It covers "x > 5" and leaves out the blank and
  // the parenthesis that follow.
  EXPECT_EQ(span, 5);
}

// A lookup may evaluate formulas (not parse): a failing evaluation does not become the parse's status.
SHORT EvaluatingLookup(LPCSTR table, LPCSTR name, DWORD* id, WORD* type, WORD* length, WORD* caseSensitive,
                       ExprContext context) {
  // A header byte, then a field: opcode 21, type 0, the id 99 in four bytes with the lowest first,
  // the length 8 in two, and a closing 0. Values has no field 99, so evaluation fails as the test
  // needs.
  const BYTE failing[] = {25, 21, 0, 99, 0, 0, 0, 8, 0, 0};
  EvalResult r{};
  EXPECT_EQ(EXPREVAL(failing, &r, formulahost::Values, nullptr, 0), EXPR_ERR_FIELD);
  // The real lookup still answers, so the outer parse goes on as if nothing had been evaluated.
  return formulahost::Lookup(table, name, id, type, length, caseSensitive, context);
}

TEST_F(ParserCode, LookupMayEvaluate) {
  BYTE code[100];
  // size goes in as the capacity and comes back as the length of the code, which is why the vector
  // below ends at code + size.
  WORD size = sizeof code;
  WORD span = 0;
  ASSERT_EQ(EXPRPARSE("Price + 'a'", &size, code, EvaluatingLookup, nullptr, &span, 0), 0);
  EXPECT_EQ(std::vector<BYTE>(code, code + size), Formula(Cat({kPrice, codebytes::Text("a"), Op(10)})));
}

// Even one slot kept per parse would use up all 80 before round 81, so 200 rounds are ample.
TEST_F(ParserCode, TextSlotsAreFreedAfterEachParse) {
  std::vector<BYTE> code;
  // Each parse takes slots for its names and texts; were they kept, the 80 slots would run out.
  for (int i = 0; i < 200; ++i) ASSERT_EQ(Compile("Orders.Name = 'a' and Price > Abs(x)", code), 0) << i;
}

}  // namespace
