// Running formulas: operators and their blank and mixed-type rules, comparisons, field values of
// every type, and the limits of the value stack, the text slots and memo values.
#include <gtest/gtest.h>

#include <cmath>

#include "expr/tests/codebytes.h"
#include "expr/tests/formulahost.h"

namespace {

using namespace codebytes;
using formulahost::Compile;
using formulahost::Evaluate;
using formulahost::Value;

struct ValueCase {
  const char* text;
  WORD type;
  WORD blank;
  double number;      // numbers, booleans (0 or 1), dates and times
  const char* text_;  // texts
};

ValueCase Number(const char* text, double value) {
  return {text, EXPR_NUMBER, 0, value, nullptr};
}
ValueCase Blank(const char* text, WORD type) {
  return {text, type, 1, 0, nullptr};
}
ValueCase Boolean(const char* text, bool value) {
  return {text, EXPR_BOOLEAN, 0, value ? 1.0 : 0.0, nullptr};
}
ValueCase Date(const char* text, LONG day) {
  return {text, EXPR_DATE, 0, static_cast<double>(day), nullptr};
}
ValueCase Time(const char* text, LONG time) {
  return {text, EXPR_TIME, 0, static_cast<double>(time), nullptr};
}
ValueCase Text(const char* text, const char* value) {
  return {text, EXPR_TEXT, 0, 0, value};
}

class Evaluation : public formulahost::Formulas, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(Evaluation, GivesTheValue) {
  const ValueCase& c = GetParam();
  const Value v = Run(c.text);
  ASSERT_EQ(v.status, 0) << c.text;
  EXPECT_EQ(v.type, c.type) << c.text;
  EXPECT_EQ(v.blank, c.blank) << c.text;
  if (c.blank) return;
  switch (c.type) {
    case EXPR_NUMBER:
      EXPECT_DOUBLE_EQ(v.number, c.number) << c.text;
      break;
    case EXPR_BOOLEAN:
      EXPECT_EQ(v.flag != 0, c.number != 0) << c.text;
      break;
    case EXPR_TEXT:
      EXPECT_EQ(v.text, c.text_) << c.text;
      break;
    default:
      EXPECT_EQ(v.day, static_cast<LONG>(c.number)) << c.text;
      break;
  }
}

// Shipped is day 730120 (1 January 2000); Late is 23:00:00.00.
INSTANTIATE_TEST_SUITE_P(
    Values, Evaluation,
    ::testing::Values(
        Number("1+2*3", 7), Number("(1+2)*3", 9), Number("8-2-1", 5), Number("8/2/2", 2), Number("-2*3", -6),
        Number("- -2", 2), Number("Price * Qty", 10), Number("Price * Qty * (1 - 0.5) + 1", 6),
        Number("'12' + 1", 13), Number("Paid + 1", 2), Number("7 - Paid", 6),
        // Blanks.
        Blank("1/0", EXPR_NUMBER), Blank("1/Nothing", EXPR_NUMBER), Number("Nothing/2", 0),
        Number("Nothing + 5", 5), Number("5 + Nothing", 5), Number("Nothing * 5", 0),
        Number("Nothing - 5", -5), Number("5 - Nothing", 5), Number("-Nothing", 0),
        Number("Nothing + Nothing", 0), Boolean("not Nothing", true), Boolean("Nothing and 1", false),
        Boolean("Nothing or 1", true), Boolean("Nothing or Nothing", false),
        Boolean("Nothing = NoText", true), Boolean("NoText < 0", true), Boolean("Nothing = 0", false),
        // Logic.
        Boolean("1 and 0", false), Boolean("1 or 0", true), Boolean("not 0", true), Boolean("not 2", false),
        Boolean("x and x or 0", true), Boolean("0 or 1 and 0", false),
        // Comparisons.
        Boolean("0.1 + 0.2 = 0.3", true), Boolean("1 < 2", true), Boolean("2 <= 2", true),
        Boolean("3 >= 4", false), Boolean("1 <> 1", false), Boolean("1 < 2 < 3", true),
        Boolean("3 > 2 > 1", false), Boolean("'abc' = 'ABC'", true), Boolean("'ab' < 'abc'", true),
        Boolean("'b' > 'A'", true), Boolean("10 = '10'", true), Boolean("Paid = 'Yes'", true),
        Boolean("Shipped = '1/1/2000'", true), Boolean("Shipped > 730119", true), Boolean("Paid > 0", true),
        Boolean("Name = 'widget'", true), Boolean("Notes = 'MEMO TEXT'", true),
        // Dates and times.
        Date("Shipped + 1", 730121), Date("1 + Shipped", 730121), Date("Shipped - 1", 730119),
        Number("Shipped - Shipped", 0), Number("Shipped - (Shipped - 31)", 31),
        Date("Shipped + NoDate", 730120), Date("NoDate + Shipped", 730120), Time("Late + 720000", 360000),
        Time("Late + Late", 7920000), Time("Late - 100", 8279900), Number("Late - Late", 0),
        // Texts and fields of every type.
        Text("'It''s'", "It's"), Text("Name", "Widget"), Text("Orders.Name", "Widget"),
        Text("Notes", "memo text"), Blank("NoText", EXPR_TEXT), Number("\"My Field\"", 7),
        Number("and + or + not", 4), Boolean("Paid", true), Date("Shipped", 730120), Time("Late", 8280000)));

TEST_F(Evaluation, CaseHeaderRespectsCase) {
  // The header 24 makes text comparisons respect case.
  EXPECT_EQ(Evaluate(Formula(Cat({codebytes::Text("abc"), codebytes::Text("ABC"), Op(8)}), 24)).flag, 0);
  EXPECT_EQ(Evaluate(Formula(Cat({codebytes::Text("abc"), codebytes::Text("ABC"), Op(8)}), 25)).flag, 1);
  EXPECT_EQ(Evaluate(Formula(Cat({codebytes::Text("ab"), codebytes::Text("abc"), Op(1)}), 24)).flag, 1);
  EXPECT_EQ(Run("Code = 'abc'").flag, 0);
  EXPECT_EQ(Run("Code = 'AbC'").flag, 1);
}

TEST_F(Evaluation, ValueStackHolds120Cells) {
  // 120 numbers then 119 additions fit; 121 numbers do not.
  for (int cells : {120, 121}) {
    Code body;
    for (int i = 0; i < cells; ++i) body = Cat({body, Num(1)});
    for (int i = 1; i < cells; ++i) body = Cat({body, Op(10)});
    const Value v = Evaluate(Formula(body));
    if (cells == 120) {
      ASSERT_EQ(v.status, 0);
      EXPECT_EQ(v.number, 120);
    } else {
      EXPECT_EQ(v.status, EXPR_ERR_STACK);
    }
    WORD type = 0;
    WORD size = 0;
    EXPECT_EQ(EXPRTYPE(Formula(body).data(), &type, &size), cells == 120 ? 0 : EXPR_ERR_STACK);
  }
}

TEST_F(Evaluation, TextSlotsRunOut) {
  // Text fields held at once each own a slot; the 81st finds none.
  const Code name = Field(4, EXPR_TEXT, 20);
  for (int fields : {80, 81}) {
    Code body;
    for (int i = 0; i < fields; ++i) body = Cat({body, name});
    for (int i = 1; i < fields; ++i) body = Cat({body, Op(8)});
    EXPECT_EQ(Evaluate(Formula(body)).status, fields == 80 ? 0 : EXPR_ERR_NOROOM) << fields;
  }
  // Whatever failed, the slots came back: a text formula still runs.
  EXPECT_EQ(Run("Name").text, "Widget");
}

TEST_F(Evaluation, LongMemoFails) {
  static std::string big(70000, 'm');
  formulahost::Fields().push_back({nullptr, "Big", 40, EXPR_MEMO, 4, 0, 0, big.c_str(), 65536, 0});
  formulahost::Fields().push_back({nullptr, "Fits", 41, EXPR_MEMO, 4, 0, 0, big.c_str(), 65535, 0});
  EXPECT_EQ(Run("Big").status, EXPR_ERR_FIELD);
  const Value v = Run("Fits");
  ASSERT_EQ(v.status, 0);
  EXPECT_EQ(v.text.size(), 65535u);
}

TEST_F(Evaluation, FieldFailureGivesFieldErrorAndUnwinds) {
  std::vector<BYTE> code;
  ASSERT_EQ(Compile("Name = 'a' and Price > 1", code), 0);
  formulahost::Fields()[0].id = 99;  // Price no longer answers
  EXPECT_EQ(Evaluate(code).status, EXPR_ERR_FIELD);
  EXPECT_EQ(Evaluate(Formula(Field(1, 6, 8))).status, EXPR_ERR_FIELD);
  // The stack was unwound to its depth at entry: the full 120 cells are there again.
  Code body;
  for (int i = 0; i < 120; ++i) body = Cat({body, Num(1)});
  for (int i = 1; i < 120; ++i) body = Cat({body, Op(10)});
  EXPECT_EQ(Evaluate(Formula(body)).status, 0);
}

TEST_F(Evaluation, SummaryFunctionNeedsASummaryArea) {
  EXPECT_EQ(Run("SSum(Price)").status, EXPR_ERR_NOSUMAREA);
}

TEST_F(Evaluation, SummaryValueIsReadFromTheArea) {
  std::vector<BYTE> code;
  WORD summary = 0;
  ASSERT_EQ(Compile("SAverage(Price) * 2", code, &summary), 0);
  ASSERT_EQ(summary, 12);
  BYTE area[12] = {};
  const Value none = Evaluate(code, area);  // no values yet: blank, and blank * 2 is 0
  EXPECT_EQ(none.blank, 0);
  EXPECT_EQ(none.number, 0);
  std::vector<BYTE> bare;
  ASSERT_EQ(Compile("SAverage(Price)", bare, &summary), 0);
  EXPECT_EQ(Evaluate(bare, area).blank, 1);
  const double sum = 30;
  std::memcpy(area, &sum, 8);
  area[8] = 2;
  const Value v = Evaluate(code, area);
  ASSERT_EQ(v.status, 0);
  EXPECT_EQ(v.number, 30);
}

// A value procedure that evaluates another formula for field 50, as nested calculated fields do.
std::vector<BYTE> g_inner;
SHORT NestedValues(DWORD id, LPVOID destination, WORD* blank, ExprContext context) {
  if (id != 50) return formulahost::Values(id, destination, blank, context);
  EvalResult r{};
  if (EXPREVAL(g_inner.data(), &r, formulahost::Values, nullptr, context) != 0) return 1;
  *blank = r.blank;
  if (!r.blank)
    std::snprintf(*static_cast<char**>(destination), 21, "%s", static_cast<const char*>(r.address));
  return 0;
}

TEST_F(Evaluation, NestedEvaluation) {
  formulahost::Fields().push_back({nullptr, "Inner", 50, EXPR_TEXT, 20, 0, 0, "", 0, 0});
  ASSERT_EQ(Compile("Orders.Name", g_inner), 0);
  std::vector<BYTE> outer;
  ASSERT_EQ(Compile("'x' < Inner and Price * Qty = 10", outer), 0);
  EvalResult r{};
  ASSERT_EQ(EXPREVAL(outer.data(), &r, NestedValues, nullptr, 0), 0);
  WORD flag = 0;
  std::memcpy(&flag, r.address, 2);
  EXPECT_EQ(flag, 0);  // 'x' < 'Widget' is false
  // A failing nested evaluation reaches the outer one as a field failure.
  g_inner = Formula(Field(77, EXPR_NUMBER, 8));
  EXPECT_EQ(EXPREVAL(outer.data(), &r, NestedValues, nullptr, 0), EXPR_ERR_FIELD);
}

// A value procedure that fills the pool from inside a fetch, so that the pool compacts and grows
// while the outer formula holds texts on the stack.
SHORT CrowdingValues(DWORD id, LPVOID destination, WORD* blank, ExprContext context) {
  if (id == 60) {
    std::vector<BYTE> code;
    for (int i = 0; i < 30; ++i) {
      formulahost::Compile("'" + std::string(200, static_cast<char>('a' + i % 26)) + "' = Name", code);
      EvalResult r{};
      EXPREVAL(code.data(), &r, formulahost::Values, nullptr, context);
    }
  }
  return formulahost::Values(id == 60 ? 4 : id, destination, blank, context);
}

TEST_F(Evaluation, LiveTextsSurviveCompaction) {
  formulahost::Fields().push_back({nullptr, "Crowd", 60, EXPR_TEXT, 20, 0, 0, "", 0, 0});
  // Each comparison holds Name and Crowd at once; the fetch of Crowd moves the pool around.
  std::vector<BYTE> code;
  ASSERT_EQ(Compile("(Name = (Name = Crowd)) or (Name = Crowd)", code), 0);
  for (int round = 0; round < 50; ++round) {
    EvalResult r{};
    ASSERT_EQ(EXPREVAL(code.data(), &r, CrowdingValues, nullptr, 0), 0);
    WORD flag = 0;
    std::memcpy(&flag, r.address, 2);
    EXPECT_EQ(flag, 1);
  }
}

// Text fields: the host finds a reserve of the field's length in letters A with a zero behind it,
// and may write into it or point the slot at a text of its own.
std::string g_reserve;
SHORT ReserveValues(DWORD id, LPVOID destination, WORD* blank, ExprContext) {
  char** slot = static_cast<char**>(destination);
  *blank = 0;
  if (id == 4) {
    g_reserve.assign(*slot, std::strlen(*slot));
    std::memcpy(*slot, "abc", 4);
  } else {
    static char own[] = "host's own";
    *slot = own;
  }
  return 0;
}

TEST_F(Evaluation, TextFieldReserve) {
  formulahost::Fields().push_back({nullptr, "Own", 70, EXPR_TEXT, 4, 0, 0, "", 0, 0});
  std::vector<BYTE> code;
  ASSERT_EQ(Compile("Orders.Name < Own", code), 0);
  EvalResult r{};
  ASSERT_EQ(EXPREVAL(code.data(), &r, ReserveValues, nullptr, 0), 0);
  EXPECT_EQ(g_reserve, std::string(20, 'A'));
  WORD flag = 0;
  std::memcpy(&flag, r.address, 2);
  EXPECT_EQ(flag, 1);  // 'abc' < 'host's own'
  ASSERT_EQ(Compile("Own", code), 0);
  ASSERT_EQ(EXPREVAL(code.data(), &r, ReserveValues, nullptr, 0), 0);
  EXPECT_EQ(std::string(static_cast<const char*>(r.address), r.length), "host's own");
}

}  // namespace
