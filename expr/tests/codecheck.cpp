// Code from outside the library: the check refuses damaged code (every byte of sound code flipped in
// turn, every truncation), and what it lets through runs within its bytes. Result types of EXPRTYPE.
#include <gtest/gtest.h>

#include "expr/tests/codebytes.h"
#include "expr/tests/formulahost.h"

namespace {

using namespace codebytes;
using formulahost::Compile;

class CodeCheck : public formulahost::Formulas {};

const char* const kFormulas[] = {
    "1+2*3",
    "Price * Qty * (1 - 0.5) + 1",
    "Orders.Name = 'It''s' or not Paid",
    "If(Shipped - 1 > Shipped; Avg(1, Price, 3); Pi())",
    "1 + SSum(Price * 2) / SSum(Price * 2)",  // refused: two summaries
    "1 + SAverage(Price * 2) / 2",
    "Notes <> Name and Late + 100 >= Late",
    "SNPV(Price; 0.1)",
};

TEST_F(CodeCheck, ParsedCodeIsSound) {
  for (const char* text : kFormulas) {
    std::vector<BYTE> code;
    WORD summary = 0;
    if (Compile(text, code, &summary) != 0) continue;
    EXPECT_EQ(ExprCheckCode(code.data(), static_cast<DWORD>(code.size())), 0) << text;
  }
}

TEST_F(CodeCheck, RefusesDamagedCode) {
  struct Case {
    const char* what;
    Code code;
  };
  const Case cases[] = {
      {"no end byte", Cat({Op(25), Num(1)})},
      {"bytes behind the end", Cat({Formula(Num(1)), Op(0)})},
      {"two values left", Formula(Cat({Num(1), Num(2)}))},
      {"operator without operands", Formula(Cat({Num(1), Op(10)}))},
      {"unknown opcode", Formula(Cat({Num(1), Op(27)}))},
      {"function index 86", Formula(Cat({Op(20), Call(86, 0)}))},
      {"function index 0xFFFF", Formula(Cat({Num(1), Call(0xFFFF, 1)}))},
      {"wrong argument count", Formula(Cat({Num(1), Num(1), Call(0, 2)}))},
      {"more arguments than values", Formula(Cat({Num(1), Call(6, 3)}))},
      {"field type 6", Formula(Field(1, 6, 8))},
      {"text without its zero", Cat({Op(25), Op(17), Op(2), Op('a'), Op('b'), Op('c'), Op(0)})},
      {"text running past the end", Cat({Op(25), Op(17), Op(200), Op('a'), Op(0)})},
      {"jump past the end", Formula(Cat({Jump(200), Field(1, EXPR_NUMBER, 8), SummaryCall(63, 1, 0)}))},
      {"jump landing on no summary call", Formula(Cat({Jump(8), Field(1, EXPR_NUMBER, 8), Call(0, 1)}))},
      {"summary call without its jump", Formula(Cat({Field(1, EXPR_NUMBER, 8), SummaryCall(63, 1, 0)}))},
      {"summary offset beyond the area",
       Formula(Cat({Jump(8), Field(1, EXPR_NUMBER, 8), SummaryCall(63, 1, 4)}))},
      {"jump over values taken from before it",
       Formula(Cat({Num(1), Jump(1), Op(14), SummaryCall(63, 1, 0)}))},
      {"empty", {}},
  };
  for (const Case& c : cases) {
    EXPECT_NE(ExprCheckCode(c.code.data(), static_cast<DWORD>(c.code.size())), 0) << c.what;
  }
  Code deep;
  for (int i = 0; i < 121; ++i) deep = Cat({deep, Num(1)});
  for (int i = 1; i < 121; ++i) deep = Cat({deep, Op(10)});
  deep = Formula(deep);
  EXPECT_EQ(ExprCheckCode(deep.data(), static_cast<DWORD>(deep.size())), EXPR_ERR_STACK);
}

// Damaged code may give a field reference another type than its field has, which only the host can
// see (its value procedure must check); here every field is blank, so the library alone is tested.
SHORT BlankValues(DWORD, LPVOID, WORD* blank, ExprContext) {
  *blank = 1;
  return 0;
}

// Runs checked code: it must not be called malformed by the walkers, whatever else it answers.
void RunChecked(const std::vector<BYTE>& code, const std::string& what) {
  WORD type = 0;
  WORD size = 0;
  EXPECT_EQ(EXPRTYPE(code.data(), &type, &size), 0) << what;
  BYTE area[32] = {};
  EvalResult result{};
  const SHORT status = EXPREVAL(code.data(), &result, BlankValues, area, 0);
  EXPECT_NE(status, EXPR_ERR_MALFORMED) << what;
  EXPECT_NE(status, EXPR_ERR_STACK) << what;
}

TEST_F(CodeCheck, EveryByteFlippedInTurn) {
  int refused = 0;
  int passed = 0;
  for (const char* text : kFormulas) {
    std::vector<BYTE> code;
    WORD summary = 0;
    if (Compile(text, code, &summary) != 0) continue;
    for (std::size_t i = 0; i < code.size(); ++i) {
      for (int flip : {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80, 0xFF}) {
        // Each damaged copy in a block of its own size, so that any read past it is caught.
        std::vector<BYTE> damaged = code;
        damaged[i] = static_cast<BYTE>(damaged[i] ^ flip);
        if (ExprCheckCode(damaged.data(), static_cast<DWORD>(damaged.size())) != 0) {
          ++refused;
          continue;
        }
        ++passed;
        RunChecked(damaged, std::string(text) + " byte " + std::to_string(i) + " ^ " + std::to_string(flip));
      }
    }
    // The structure bytes: the end byte, and every truncation.
    std::vector<BYTE> noEnd = code;
    noEnd.back() = 1;
    EXPECT_NE(ExprCheckCode(noEnd.data(), static_cast<DWORD>(noEnd.size())), 0) << text;
    for (std::size_t n = 0; n < code.size(); ++n) {
      std::vector<BYTE> cut(code.begin(), code.begin() + static_cast<std::ptrdiff_t>(n));
      EXPECT_NE(ExprCheckCode(cut.data(), static_cast<DWORD>(n)), 0) << text << " cut to " << n;
    }
  }
  EXPECT_GT(refused, 0);
  EXPECT_GT(passed, 0);  // flips inside numbers, texts and field ids give other sound code
}

struct TypeCase {
  const char* text;
  WORD type;
  WORD size;
};

class ResultType : public formulahost::Formulas, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(ResultType, OfTheFormula) {
  std::vector<BYTE> code;
  WORD summary = 0;
  ASSERT_EQ(Compile(GetParam().text, code, &summary), 0) << GetParam().text;
  WORD type = 99;
  WORD size = 99;
  ASSERT_EQ(EXPRTYPE(code.data(), &type, &size), 0);
  EXPECT_EQ(type, GetParam().type) << GetParam().text;
  EXPECT_EQ(size, GetParam().size) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Types, ResultType,
    ::testing::Values(
        TypeCase{"Date(1;1;2000) - Date(1;1;1999)", EXPR_NUMBER, 8},
        TypeCase{"Date(1;1;2000) - 1", EXPR_DATE, 4}, TypeCase{"1 + Date(1;1;2000)", EXPR_DATE, 4},
        TypeCase{"Time(1;2;3;4) + 100", EXPR_TIME, 4}, TypeCase{"Late - Late", EXPR_NUMBER, 8},
        TypeCase{"100 - Late", EXPR_TIME, 4}, TypeCase{"Left(12; 2)", EXPR_TEXT, 129},
        TypeCase{"Left(Name; 2)", EXPR_TEXT, 20}, TypeCase{"Fill('ab'; 10)", EXPR_TEXT, 256},
        TypeCase{"Combine('ab'; 'cde')", EXPR_TEXT, 6}, TypeCase{"Combine('ab'; Notes)", EXPR_MEMO, 4},
        TypeCase{"If(x; 'yes'; 'no way')", EXPR_TEXT, 7}, TypeCase{"If(x; 1; 2)", EXPR_NUMBER, 8},
        TypeCase{"If(x; 1; 'ab')", EXPR_TEXT, 129}, TypeCase{"Blank(Paid; 'none')", EXPR_TEXT, 5},
        TypeCase{"Blank(Shipped; 1)", EXPR_DATE, 4}, TypeCase{"Replace(Name; 1; 2; 'abc')", EXPR_TEXT, 23},
        TypeCase{"Name", EXPR_TEXT, 20}, TypeCase{"'abc'", EXPR_TEXT, 4},
        TypeCase{"Name = 'a'", EXPR_BOOLEAN, 2}, TypeCase{"not 1", EXPR_BOOLEAN, 2},
        TypeCase{"-Shipped", EXPR_NUMBER, 8}, TypeCase{"Notes", EXPR_MEMO, 4},
        TypeCase{"SMin(Shipped)", EXPR_DATE, 4}, TypeCase{"SMax(Price)", EXPR_NUMBER, 8},
        TypeCase{"DayName(Shipped)", EXPR_TEXT, 10}, TypeCase{"Today()", EXPR_DATE, 4},
        TypeCase{"IsLastRecord()", EXPR_BOOLEAN, 2}, TypeCase{"Chr(65)", EXPR_TEXT, 2}));

}  // namespace
