// Cutting formula text into tokens, seen through the names the field lookup receives and the code
// the tokens become: numbers by the separator settings, quoted texts and names, operator words.
#include <gtest/gtest.h>

#include "expr/tests/codebytes.h"
#include "expr/tests/formulahost.h"

namespace {

using namespace codebytes;
using formulahost::Compile;

std::vector<std::string> g_names;  // "table|field" per lookup

SHORT Recording(LPCSTR table, LPCSTR name, DWORD* id, WORD* type, WORD* length, WORD* caseSensitive,
                ExprContext) {
  g_names.push_back(std::string(table ? table : "") + "|" + name);
  *id = 1;
  *type = EXPR_NUMBER;
  *length = 8;
  *caseSensitive = 0;
  return 0;
}

class Lexer : public formulahost::Formulas {
 protected:
  SHORT Names(const std::string& text, std::vector<BYTE>* out = nullptr) {
    g_names.clear();
    std::vector<BYTE> code(500);
    WORD size = 500;
    WORD span = 0;
    const SHORT status = EXPRPARSE(text.c_str(), &size, code.data(), Recording, nullptr, &span, 0);
    if (status == 0) code.resize(size);
    if (out) *out = code;
    return status;
  }
};

TEST_F(Lexer, NamesReachTheLookupAsWritten) {
  struct Case {
    const char* text;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"\"My Field\" + 1", {"|\"My Field\""}},
      {"\"and\" + 1", {"|\"and\""}},
      {"\"say \"\"hi\"\"\"", {"|\"say \"hi\"\""}},
      {"\"open", {"|\"open\""}},
      {"2nd * 2", {"|2nd"}},
      {"Orders.Name", {"Orders|Name"}},
      {"Orders.not + Orders.and", {"Orders|not", "Orders|and"}},
      {"a.b", {"a|b"}},
      {"x AND y", {"|x", "|y"}},
      {"x And y", {"|x", "|y"}},
      {"NOT y", {"|y"}},
      {"Price$", {"|Price$"}},
      {"a'b'", {"|a'b'"}},
      {"\tx\t", {"|x"}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Names(c.text), 0) << c.text;
    EXPECT_EQ(g_names, c.names) << c.text;
  }
}

TEST_F(Lexer, NumbersFollowTheDecimalSeparator) {
  struct Case {
    const testhost::Intl* intl;
    const char* text;
    Code code;
  };
  const Case cases[] = {
      {&testhost::kUnitedStates, "1.25", Num(1.25)},
      {&testhost::kUnitedStates, "12.", Num(12)},
      {&testhost::kUnitedStates, "Avg(1,2;3)", Cat({Num(1), Num(2), Op(19), Num(3), Op(19), Call(6, 3)})},
      {&testhost::kUnitedStates, "0.1234567891234",
       Num(0.1 + 0.02 + 0.003 + 0.0004 + 0.00005 + 0.000006 + 0.0000007 + 0.00000008 + 0.000000009)},
      {&testhost::kGermany, "1,25", Num(1.25)},
      {&testhost::kGermany, ".25", Num(0.25)},
      {&testhost::kGermany, "Avg(1;2)", Cat({Num(1), Num(2), Op(19), Call(6, 2)})},
      {&testhost::kGermany, "a,b", Field(1, EXPR_NUMBER, 8)},
      {&testhost::kSweden, "3,5*2", Cat({Num(3.5), Num(2), Op(12)})},
  };
  for (const Case& c : cases) {
    Use(*c.intl);
    std::vector<BYTE> code;
    ASSERT_EQ(Names(c.text, &code), 0) << c.text;
    EXPECT_EQ(code, Formula(c.code)) << c.text;
  }
  Use(testhost::kUnitedStates);
  // 1.2.3: the identifier 1, the table separator and the number 2.3: not a formula.
  EXPECT_EQ(Names("1.2.3"), EXPR_ERR_SYNTAX);
  // A list separator "." makes every full stop a table separator.
  ExprSettings odd = *settings_;
  settings_->listSep = '.';
  settings_->decimalSep = ',';
  std::vector<BYTE> code;
  ASSERT_EQ(Names("t.f + 1,5", &code), 0);
  EXPECT_EQ(g_names, std::vector<std::string>{"t|f"});
  EXPECT_EQ(code, Formula(Cat({Field(1, EXPR_NUMBER, 8), Num(1.5), Op(10)})));
  *settings_ = odd;
}

TEST_F(Lexer, TextsAndLimits) {
  std::vector<BYTE> code;
  ASSERT_EQ(Names("'It''s' = ''''", &code), 0);
  EXPECT_EQ(code, Formula(Cat({codebytes::Text("It's"), codebytes::Text("'"), Op(8)})));
  ASSERT_EQ(Names("'", &code), 0);
  EXPECT_EQ(code, Formula(codebytes::Text("")));
  // A text pool that grows for long texts.
  const std::string longName(5000, 'n');
  ASSERT_EQ(Names(longName + " + 1"), 0);
  EXPECT_EQ(g_names, std::vector<std::string>{"|" + longName});
  EXPECT_EQ(Names(std::string(100, '1') + "+1"), EXPR_ERR_NOROOM);
  // 80 slots: a parse that holds more names and texts than that runs out of them.
  std::string many = "x";
  for (int i = 0; i < 85; ++i) many += " + x";
  EXPECT_EQ(Names(many), EXPR_ERR_NOROOM);
}

}  // namespace
