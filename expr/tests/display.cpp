// Formula display and field queries: compiled code shown as text again (and compiling to the same
// code), the joining texts, the room and piece limits, malformed code; the field walks, renaming
// fields in code, and the case-sensitivity header.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "expr/tests/codebytes.h"
#include "expr/tests/formulahost.h"

namespace {

using namespace codebytes;
using formulahost::Compile;

// Gives EXPRDISPLAY the name for a field id. An unknown id returns 77, a number chosen here so
// that a test can recognise it when EXPRDISPLAY hands it back.
SHORT Names(DWORD id, LPSTR text, ExprContext) {
  const formulahost::Field* f = formulahost::FindById(id);
  if (!f) return 77;
  std::snprintf(text, 180, "%s", f->name);
  return 0;
}

class Display : public formulahost::Formulas {
 protected:
  // The buffer has one byte more than EXPRDISPLAY is told of, and that byte must still be '#'
  // afterwards. On success size changes from the capacity to the room left after the text and its
  // zero: "Pi()" in 1000 bytes leaves 995.
  SHORT Show(const std::vector<BYTE>& code, std::string& text, WORD capacity = 1000) {
    std::vector<char> buffer(capacity + 1u, '#');
    WORD size = capacity;
    const SHORT status = EXPRDISPLAY(code.data(), &size, buffer.data(), Names, 0);
    EXPECT_EQ(buffer[capacity], '#');  // never past the capacity
    text.assign(buffer.data(), strnlen(buffer.data(), capacity));
    if (status == 0) {
      EXPECT_EQ(size, capacity - text.size() - 1);
    }
    return status;
  }
  // Uses EXPECT and not ASSERT, because the fatal checks can only return from a function without a
  // result.
  std::string Shown(const std::string& formula) {
    std::vector<BYTE> code;
    WORD summary = 0;
    EXPECT_EQ(Compile(formula, code, &summary), 0) << formula;
    std::string text;
    EXPECT_EQ(Show(code, text), 0) << formula;
    return text;
  }
};

// Some formulas need their parentheses kept, as (1+2)*3 does, and others stack unary operators, as
// "- -2" and "-not x" do. In "and + or" the operator words stand as field names.
const char* const kFormulas[] = {
    "1+2*3",
    "(1+2)*3",
    "8-2-1",
    "-2*3",
    "- -2",
    "not x = 1",
    "x and x or x",
    "x or x and x",
    "1 < 2 < 3",
    "1>2",
    "1<=2",
    "1>=2",
    "1<>2",
    "Price * Qty * (1 - 0.5) + 1",
    "Orders.Name = 'It''s' or not Paid",
    "If(Shipped - 1 > Shipped; Avg(1, Price, 3); Pi())",
    "1 + SAverage(Price * 2) / 2",
    "Notes <> Name and Late + 100 >= Late",
    "SNPV(Price; 0.1)",
    "and + or",
    "not not x",
    "-not x",
    "avg(;1)",
    "0.1234567891234",
    "\"My Field\" + 1",
    "Code = 'abc'",
    "NumToText(Price; '#,##0.00;(#,##0.00)')",
    "NumToText(Price; '>3 #,##0|0 \"units\"')",
    "DateToText(Shipped; 'MMMM D, YYYY \"Q\"4')",
    "Today() - Shipped",
};

// The comparison is between the two codes, not the texts, because the display may space a formula
// differently: "1+2*3" need not come back letter for letter.
TEST_F(Display, RoundTrips) {
  for (const char* formula : kFormulas) {
    std::vector<BYTE> code;
    WORD summary = 0;
    ASSERT_EQ(Compile(formula, code, &summary), 0) << formula;
    std::string text;
    ASSERT_EQ(Show(code, text), 0) << formula;
    std::vector<BYTE> again;
    ASSERT_EQ(Compile(text, again, &summary), 0) << formula << " -> " << text;
    EXPECT_EQ(again, code) << formula << " -> " << text;
  }
}

TEST_F(Display, Texts) {
  EXPECT_EQ(Shown("Price+Qty*2"), "Price + Qty * 2");
  EXPECT_EQ(Shown("(Price+Qty)*2"), "(Price + Qty) * 2");
  EXPECT_EQ(Shown("not x"), " not x");
  EXPECT_EQ(Shown("-x"), " -x");
  EXPECT_EQ(Shown("'It''s'"), "'It''s'");
  EXPECT_EQ(Shown("left('abc', 2)"), "Left('abc', 2)");
  EXPECT_EQ(Shown("Pi()"), "Pi()");
  EXPECT_EQ(Shown("x and Paid or x"), "x and Paid or x");
  Use(testhost::kGermany);
  EXPECT_EQ(Shown("Left('abc'; 2)"), "Left('abc'; 2)");
  // A stored picture shows with the separators in force.
  Use(testhost::kUnitedStates);
  std::vector<BYTE> code;
  ASSERT_EQ(Compile("NumToText(Price; '#,##0.00')", code), 0);
  // The setting changes after compiling, so the German separators can only come from the display
  // step.
  Use(testhost::kGermany);
  std::string text;
  ASSERT_EQ(Show(code, text), 0);
  EXPECT_EQ(text, "NumToText(Price; '#.##0,00')");
}

TEST_F(Display, RoomAndPieces) {
  std::vector<BYTE> code;
  ASSERT_EQ(Compile("Price + Left('abcdef'; 2) * 3", code), 0);
  std::string full;
  ASSERT_EQ(Show(code, full), 0);
  // A text of n characters needs n + 1 bytes, so a capacity equal to the full length must still
  // fail.
  for (std::size_t capacity = 0; capacity <= full.size(); ++capacity) {
    std::string text;
    EXPECT_EQ(Show(code, text, static_cast<WORD>(capacity)), EXPR_ERR_NOROOM) << capacity;
    // A length below the capacity means that a closing zero lies within the room given, even on
    // failure. With no room at all the text counts as empty.
    EXPECT_LT(text.size(), capacity ? capacity : 1u);
  }
  std::string text;
  EXPECT_EQ(Show(code, text, static_cast<WORD>(full.size() + 1)), 0);
  // 40 pieces at once are allowed, 41 are not.
  auto nested = [](int n) {
    // nested(3) gives 1+(1+(1)). The additions nest to the right, so all n numbers wait as
    // separate pieces before the first addition joins two of them. The room of 2000 bytes is
    // ample, which leaves the piece limit as the cause of the failure at 41.
    std::string f = "1";
    for (int i = 1; i < n; ++i) f.insert(0, "1+(").push_back(')');
    return f;
  };
  ASSERT_EQ(Compile(nested(40), code), 0);
  EXPECT_EQ(Show(code, text, 2000), 0);
  ASSERT_EQ(Compile(nested(41), code), 0);
  EXPECT_EQ(Show(code, text, 2000), EXPR_ERR_NOROOM);
}

TEST_F(Display, MalformedCodeAndFailingNames) {
  std::string text;
  // The addition finds one operand instead of two here; in the next case two values are left with
  // no operator to join them.
  EXPECT_EQ(Show(Formula(Cat({Num(1), Op(10)})), text), EXPR_ERR_MALFORMED);
  EXPECT_EQ(Show(Formula(Cat({Num(1), Num(2)})), text), EXPR_ERR_MALFORMED);
  EXPECT_EQ(Show(Formula(Op(18)), text), EXPR_ERR_MALFORMED);
  EXPECT_EQ(Show(Formula(Cat({Num(1), Op(30)})), text), EXPR_ERR_MALFORMED);
  EXPECT_EQ(Show(Formula(Field(99, EXPR_NUMBER, 8)), text), 77);
}

// The context carries the address of the caller's vector. In a reference the type is byte 0 and
// the field id follows in little-endian order. Returning 0 lets the walk go on.
SHORT CountVisits(BYTE* reference, ExprContext context) {
  auto* ids = reinterpret_cast<std::vector<DWORD>*>(context);
  ids->push_back(ReadLE32(reference + 1));
  return 0;
}

// Overwrites the id in place, so the code keeps its length. The type and field length stay too, so
// the new field must match the old in both.
SHORT Rename(BYTE* reference, ExprContext) {
  if (ReadLE32(reference + 1) == 1) WriteLE32(reference + 1, 2);
  return 0;
}

SHORT StopAtQty(BYTE* reference, ExprContext) {
  return ReadLE32(reference + 1) == 2 ? 5 : 0;
}

void CaseOfCode(DWORD id, WORD* flag, ExprContext) {
  if (id == 10) *flag = 1;
}

TEST_F(Display, FieldQueries) {
  std::vector<BYTE> code;
  WORD summary = 0;
  ASSERT_EQ(Compile("Price * Qty + SSum(Price)", code, &summary), EXPR_ERR_SUMFIELD);
  ASSERT_EQ(Compile("1 + SSum(Price * Qty)", code, &summary), 0);
  std::vector<DWORD> ids;
  EXPECT_EQ(EXPRFINDFLD(code.data(), CountVisits, reinterpret_cast<ExprContext>(&ids)), 0);
  EXPECT_EQ(ids, (std::vector<DWORD>{1, 2}));  // inside the summary's arguments too
  EXPECT_EQ(EXPRFINDFLD(code.data(), StopAtQty, 0), 5);
  EXPECT_EQ(EXPRUSESFLD(code.data(), 2), 1);
  EXPECT_EQ(EXPRUSESFLD(code.data(), 3), 0);
  ids.clear();
  // Here -1 is a finding about the formula and not a failed walk: both fields are still visited.
  EXPECT_EQ(EXPRFINDFLDSPECIAL(code.data(), CountVisits, reinterpret_cast<ExprContext>(&ids)), -1);
  EXPECT_EQ(ids, (std::vector<DWORD>{1, 2}));
  struct Special {
    const char* formula;
    SHORT result;
  };
  for (const Special& c :
       {Special{"Today() - Shipped", -1}, Special{"Random()", -1}, Special{"CurrTime()", -1},
        Special{"IsLastRecord()", 0}, Special{"Price + 1", 0}}) {
    ASSERT_EQ(Compile(c.formula, code), 0) << c.formula;
    EXPECT_EQ(EXPRFINDFLDSPECIAL(code.data(), nullptr, 0), c.result) << c.formula;
  }
  // Renaming a field in the code.
  ASSERT_EQ(Compile("Price * 2 + Price", code), 0);
  EXPECT_EQ(EXPRFINDFLD(code.data(), Rename, 0), 0);
  std::string text;
  ASSERT_EQ(Show(code, text), 0);
  EXPECT_EQ(text, "Qty * 2 + Qty");
}

TEST_F(Display, CaseSensitivity) {
  std::vector<BYTE> code;
  ASSERT_EQ(Compile("Name = 'x'", code), 0);
  EXPECT_EQ(EXPRISCASESENS(code.data()), 0);
  ASSERT_EQ(Compile("Code = 'x'", code), 0);
  EXPECT_EQ(EXPRISCASESENS(code.data()), 1);
  // Without a procedure the flag is cleared, although compiling had set it for Code. The next call
  // sets it again through CaseOfCode.
  EXPECT_EQ(EXPRSETCASE(code.data(), nullptr, 0), 0);
  EXPECT_EQ(EXPRISCASESENS(code.data()), 0);
  EXPECT_EQ(EXPRSETCASE(code.data(), CaseOfCode, 0), 0);
  EXPECT_EQ(EXPRISCASESENS(code.data()), 1);
  // Code without a header has no place for the flag, so both calls must answer -1 and leave the
  // bytes alone.
  Code bare = Cat({Num(1), Op(0)});
  const Code before = bare;
  EXPECT_EQ(EXPRISCASESENS(bare.data()), -1);
  EXPECT_EQ(EXPRSETCASE(bare.data(), CaseOfCode, 0), -1);
  EXPECT_EQ(bare, before);
}

}  // namespace
