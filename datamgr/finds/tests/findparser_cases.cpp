// The find parser: typed texts against the conditions they give or the code they fail with.
#include <string>
#include <vector>

#include "datamgr/fields/formulas.h"
#include "datamgr/finds/findparser.h"
#include "findparser_testing.h"
#include "heap.h"
#include "utils/status.h"

namespace parsertest {
namespace {

using Conditions = std::vector<std::string>;

struct Case {
  DWORD field;
  const char* text;
  int status;
  Conditions conditions;  // on success
};

std::string Day(WORD y, WORD m, WORD d) {
  return "D" + std::to_string(TODATE(y, m, d));
}
std::string Time(WORD h, WORD m) {
  return "H" + std::to_string(TOTIME(h, m, 0, 0));
}

class FindParser : public ParserDocument {
 protected:
  void TearDown() override {
    if (set_) FreeConditionSet(set_);
    ParserDocument::TearDown();
  }

  void NewSet(WORD requests = 1) {
    if (set_) FreeConditionSet(set_);
    set_ = NewConditionSet(requests, static_cast<WORD>(doc_->tableCount + 2));
    ASSERT_NE(set_, nullptr);
  }

  void Check(const Case& c) {
    SCOPED_TRACE(std::string("text \"") + c.text + "\"");
    NewSet();
    WORD first = 0;
    const int status = ParseFindText(&set_, c.text, c.field, 0, &first);
    ASSERT_EQ(status, c.status);
    if (status != 0) return;
    EXPECT_EQ(DescribeConditions(set_), c.conditions);
    EXPECT_EQ(first, c.conditions.empty() ? kNoFirstCondition : WORD{0});
    auto* bytes = static_cast<BYTE*>(GlobalLock(set_));
    const FindCondition* entry = GetConditionEntry(bytes, 0, FieldTable(c.field));
    EXPECT_EQ(entry, c.conditions.empty() ? nullptr : ConditionAt(bytes, 0));
    for (WORD i = 0; i < ConditionCount(bytes); ++i) {
      EXPECT_EQ(ConditionAt(bytes, i)->tableId, FieldTable(c.field));
      EXPECT_EQ(ConditionAt(bytes, i)->fieldIndex, FieldNumber(c.field) - 1);
    }
    GlobalUnlock(set_);
  }

  HGLOBAL set_ = nullptr;
};

TEST_F(FindParser, TextsGiveTheirConditions) {
  const DWORD name = Item(kName), amount = Item(kAmount), due = Item(kDue), paid = Item(kPaid);
  const DWORD note = Item(kNote), at = Item(kAt);
  const Case cases[] = {
      {name, "", 0, {}},
      {name, "   ", 0, {}},
      {name, "!", 0, {}},
      // Blank operands: "=" alone finds blanks, "<>" alone the others, two quotes blanks too.
      {name, "=", 0, {"7/128/0 T_ -"}},
      {name, "<>", 0, {"8/128/0 T_ -"}},
      {name, "''", 0, {"7/128/0 T_ -"}},
      {amount, "=", 0, {"7/128/0 N_ -"}},
      {due, " = ", 0, {"7/128/0 D_ -"}},
      {name, "Smith", 0, {"3/128/0 T'Smith' -"}},
      {name, "  Smith  ", 0, {"3/128/0 T'Smith' -"}},
      {amount, "Smith", kFindNotNumber, {}},
      {amount, "5", 0, {"7/128/0 N5 -"}},
      {amount, "-12", 0, {"7/128/0 N-12 -"}},
      {amount, " 3.25 ", 0, {"7/128/0 N3.25 -"}},
      {amount, "1.2.3", kFindNotNumber, {}},
      {amount, "- 5", kFindNotNumber, {}},
      {amount, "-", kFindNotNumber, {}},
      {amount, "+5", kFindNotNumber, {}},
      {amount, "'7'", 0, {"7/128/0 N7 -"}},
      // The comparisons, the longer words first.
      {amount, "<=5", 0, {"5/128/0 N5 -"}},
      {amount, ">= 5", 0, {"1/128/0 N5 -"}},
      {amount, "<5", 0, {"6/128/0 N5 -"}},
      {amount, ">5", 0, {"2/128/0 N5 -"}},
      {amount, "<>5", 0, {"8/128/0 N5 -"}},
      {name, "=Smith", 0, {"7/128/0 T'Smith' -"}},
      {name, "<M", 0, {"6/128/0 T'M' -"}},
      // Ranges: after no operator, "=" or a pattern; "..." before "..".
      {name, "a...c", 0, {"4/128/0 T'a' T'c'"}},
      {name, "a..c", 0, {"4/128/0 T'a' T'c'"}},
      {amount, "1 .. 5", 0, {"4/128/0 N1 N5"}},
      {amount, "=1...5", 0, {"4/128/0 N1 N5"}},
      {amount, ">1..5", kFindTrailingText, {}},
      {amount, "1..5..7", kFindTrailingText, {}},
      {amount, "1..x", kFindNotNumber, {}},
      {name, "a*..c", 0, {"4/128/0 T'a*' T'c'"}},
      {due, "1/1/2020..1/31/2020", 0, {"4/128/0 " + Day(2020, 1, 1) + " " + Day(2020, 1, 31)}},
      // Patterns keep their fixed prefix; quoted, the same characters are plain.
      {name, "Sm*th", 0, {"11/128/0 T'Sm*th' T'Sm'"}},
      {name, "?x", 0, {"11/128/0 T'?x' T''"}},
      {name, "'Sm*th'", 0, {"3/128/0 T'Sm*th' -"}},
      {name, "=a*", 0, {"7/128/0 T'a*' -"}},
      {note, "ab?", 0, {"11/128/0 T'ab?' T'ab'"}},
      // Or, and, and a trailing separator.
      {amount, "1,2,3", 0, {"7/1/0 N1 -", "7/1/0 N2 -", "7/128/0 N3 -"}},
      {name, "a&b", 0, {"3/0/0 T'a' -", "3/128/0 T'b' -"}},
      {name, "a & b, c", 0, {"3/0/0 T'a' -", "3/1/0 T'b' -", "3/128/0 T'c' -"}},
      {name, "a,", 0, {"3/128/0 T'a' -"}},
      {name, "a &  ", 0, {"3/128/0 T'a' -"}},
      {amount, "1..3, 7", 0, {"4/1/0 N1 N3", "7/128/0 N7 -"}},
      // The case mark applies to the next condition only; two cancel.
      {name, "!abc", 0, {"3/128/1 T'abc' -"}},
      {name, "!abc, def", 0, {"3/1/1 T'abc' -", "3/128/0 T'def' -"}},
      {name, "!!abc", 0, {"3/128/0 T'abc' -"}},
      {name, "! ! ! abc", 0, {"3/128/1 T'abc' -"}},
      // Quoted values: two quotes for one, separators and words inside, a missing end takes the rest.
      {name, "'it''s'", 0, {"3/128/0 T'it's' -"}},
      {name, "'a,b & c..d'", 0, {"3/128/0 T'a,b & c..d' -"}},
      {name, "'abc", 0, {"3/128/0 T'abc' -"}},
      {name, "'abc'def", kFindTrailingText, {}},
      {name, "'abc' , 'x'", 0, {"3/1/0 T'abc' -", "3/128/0 T'x' -"}},
      // Formulas: "if" only before a blank, "(", a quote or the end; "@" the value of a formula.
      {name, "iffy", 0, {"3/128/0 T'iffy' -"}},
      {name, "If", EXPR_ERR_SYNTAX, {}},
      {name, "if AMOUNT > 5", 0, {"10/128/0 F5/5 -"}},
      {name, "IF(AMOUNT > 5)", 0, {"10/128/0 F5/5 -"}},
      {amount, "@AMOUNT * 2", 0, {"7/128/0 F0/0 -"}},
      {name, "@NAME", 0, {"3/128/0 F1/1 -"}},
      {name, "@ NAME & b", 0, {"3/0/0 F1/1 -", "3/128/0 T'b' -"}},
      {amount, "> @AMOUNT + 1, 3", 0, {"2/1/0 F0/0 -", "7/128/0 N3 -"}},
      {name, "@NOSUCH", EXPR_ERR_FIELD, {}},
      // Dates and times that are not one fail as numbers do instead of finding blanks.
      {due, "1/15/2020", 0, {"7/128/0 " + Day(2020, 1, 15) + " -"}},
      {due, "13/45/2020", kFindNotNumber, {}},
      {due, "tomorrow", kFindNotNumber, {}},
      {at, "10:30", 0, {"7/128/0 " + Time(10, 30) + " -"}},
      {at, "lunch", kFindNotNumber, {}},
      {at, "<", 0, {"6/128/0 H_ -"}},
      {paid, "yes", 0, {"7/128/0 B1 -"}},
      {paid, "no", 0, {"7/128/0 B0 -"}},
      {paid, "0", 0, {"7/128/0 B0 -"}},
      {note, "abc", 0, {"3/128/0 M'abc' -"}},
      // Sounds-like compares text whatever the field.
      {amount, "~12", 0, {"9/128/0 T'12' -"}},
      {name, "~", 0, {"9/128/0 T_ -"}},
      {MakeFieldId(kCalcTableId, 1), "5", 0, {"7/128/0 N5 -"}},
      {MakeFieldId(2, 1), "x", 0, {"3/128/0 T'x' -"}},
      // No table, the variables, a field that does not exist.
      {MakeFieldId(kPseudoTableId, 1), "5", kFindNoTable, {}},
      {MakeFieldId(kNoTableAlt, 1), "5", kFindNoTable, {}},
      {Item(40), "5", kFindNoTable, {}},
  };
  for (const Case& c : cases) Check(c);
}

// The list separator follows the international settings: with ";" a comma is a thousands separator.
TEST_F(FindParser, TheListSeparatorComesFromTheSettings) {
  const DWORD name = Item(kName), amount = Item(kAmount);
  const Case comma[] = {
      {amount, "1,000", 0, {"7/1/0 N1 -", "7/128/0 N0 -"}},
      {name, "a;b", 0, {"3/128/0 T'a;b' -"}},
      {amount, "1;2", kFindNotNumber, {}},
  };
  for (const Case& c : comma) Check(c);
  UseListSeparator(";");
  const Case semicolon[] = {
      {amount, "1,000", 0, {"7/128/0 N1000 -"}},
      {amount, "1,000.5;2", 0, {"7/1/0 N1000.5 -", "7/128/0 N2 -"}},
      {name, "a,b", 0, {"3/128/0 T'a,b' -"}},
      {name, "a;b;", 0, {"3/1/0 T'a' -", "3/128/0 T'b' -"}},
      {name, "'x;y'", 0, {"3/128/0 T'x;y' -"}},
  };
  for (const Case& c : semicolon) Check(c);
}

// A second field's text appends behind the first; its first index is its own, and the request's cell
// keeps the first field's.
TEST_F(FindParser, LaterTextsAppendAndKeepTheCell) {
  NewSet(2);
  WORD first = 0;
  ASSERT_EQ(ParseFindText(&set_, "a,b", Item(kName), 1, &first), 0);
  EXPECT_EQ(first, 0);
  ASSERT_EQ(ParseFindText(&set_, "  ", Item(kAmount), 1, &first), 0);
  EXPECT_EQ(first, kNoFirstCondition);
  ASSERT_EQ(ParseFindText(&set_, ">5", Item(kAmount), 1, &first), 0);
  EXPECT_EQ(first, 2);
  auto* bytes = static_cast<BYTE*>(GlobalLock(set_));
  EXPECT_EQ(GetConditionEntry(bytes, 1, 1), ConditionAt(bytes, 0));
  EXPECT_EQ(GetConditionEntry(bytes, 0, 1), nullptr);
  GlobalUnlock(set_);
}

// Texts and formulas that do not fit make the set grow; every value reads back after the moves.
TEST_F(FindParser, GrowingSetsKeepEveryValue) {
  NewSet();
  std::string text;
  Conditions expected;
  for (int i = 0; i < 150; ++i) {
    const std::string value = "value-number-" + std::to_string(i);
    text += (i ? "," : "") + value + (i % 3 == 0 ? "*" : "");
    expected.push_back(std::string(i % 3 == 0 ? "11" : "3") + (i == 149 ? "/128/0 T'" : "/1/0 T'") + value +
                       (i % 3 == 0 ? "*' T'" + value + "'" : "' -"));
  }
  WORD first = 0;
  ASSERT_EQ(ParseFindText(&set_, text.c_str(), Item(kName), 0, &first), 0);
  EXPECT_EQ(DescribeConditions(set_), expected);

  // A formula whose code is far larger than a new set's free space.
  std::string formula = "if NAME = 'x'";
  for (char c = 'a'; c < 'u'; ++c) formula += " or NAME = '" + std::string(100, c) + "'";
  std::vector<BYTE> code(8192);
  WORD length = static_cast<WORD>(code.size());
  WORD span = 0;
  FormulaContext context{doc_, 1, kDocumentReferences, nullptr};
  ASSERT_EQ(EXPRPARSE(formula.c_str() + 3, &length, reinterpret_cast<FormulaCode*>(code.data()),
                      &ResolveFormulaFieldName, nullptr, &span, ToExprContext(&context)),
            0)
      << span;
  ASSERT_GT(length, 1500);
  NewSet();
  ASSERT_EQ(ParseFindText(&set_, formula.c_str(), Item(kName), 0, &first), 0);
  auto* bytes = static_cast<BYTE*>(GlobalLock(set_));
  const FindCondition* c = ConditionAt(bytes, 0);
  const BYTE* record = bytes + OperandOffset(c->first);
  EXPECT_EQ(ReadLE16(record), length);
  EXPECT_EQ(std::memcmp(record + kFindFormulaPrefixSize, code.data(), length), 0);
  EXPECT_EQ(OperandOffset(c->first), ReadLE32(bytes + kSetValueLow));
  GlobalUnlock(set_);
}

// Memory that runs out at any point ends the parse with -1000, or it succeeds in full.
TEST_F(FindParser, RunningOutOfMemoryFailsCleanly) {
  std::string text = "@NAME & Sm*th";
  for (int i = 0; i < 40; ++i) text += ", a-longer-value-" + std::to_string(i);
  NewSet();
  WORD first = 0;
  ASSERT_EQ(ParseFindText(&set_, text.c_str(), Item(kName), 0, &first), 0);
  const Conditions expected = DescribeConditions(set_);
  bool failed = false;
  bool succeeded = false;
  for (long n = 0; n < 40; ++n) {
    NewSet();
    int status = 0;
    {
      MemDebugFailureGuard guard;
      MemDebugFailAfter(n);
      status = ParseFindText(&set_, text.c_str(), Item(kName), 0, &first);
    }
    ASSERT_TRUE(status == 0 || status == kOutOfMemory) << n << ": " << status;
    if (status == 0) {
      EXPECT_EQ(DescribeConditions(set_), expected);
      succeeded = true;
    } else {
      failed = true;
    }
  }
  EXPECT_TRUE(failed && succeeded);
}

// The operator words come from the string table and match in any letter case.
TEST_F(FindParser, WordsComeFromTheStringTable) {
  ASSERT_EQ(LoadFindOperators(), 0);
  char word[16] = "";
  ASSERT_GT(LoadString(nullptr, 9989, word, sizeof word), 0);
  EXPECT_STREQ(word, "if");
  ASSERT_GT(LoadString(nullptr, 9983, word, sizeof word), 0);
  EXPECT_STREQ(word, "...");
}

}  // namespace
}  // namespace parsertest
