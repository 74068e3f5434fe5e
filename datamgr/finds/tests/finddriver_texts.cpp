// The text of a condition as find mode shows it, for every condition type and value type: each text
// read back through the find parser gives the same condition again; a small room cuts the text. The
// conversion of a condition's operand to another value type, texts into the set's value area.
#include <string>
#include <vector>

#include "datamgr/finds/finddriver.h"
#include "datamgr/finds/findparser.h"
#include "findparser_testing.h"

namespace parsertest {
namespace {

class FindTexts : public ParserDocument {
 protected:
  void TearDown() override {
    if (set_) FreeConditionSet(set_);
    ParserDocument::TearDown();
  }

  // The set of the one field's text.
  void Parse(DWORD field, const char* text) {
    if (set_) FreeConditionSet(set_);
    set_ = NewConditionSet(1, static_cast<WORD>(doc_->tableCount + 2));
    ASSERT_NE(set_, nullptr);
    WORD first = 0;
    ASSERT_EQ(ParseFindText(&set_, text, field, 0, &first), 0) << text;
  }

  // The text of every condition of the set.
  std::vector<std::string> Texts(WORD size = 200) {
    std::vector<std::string> out;
    const auto* bytes = static_cast<const BYTE*>(GlobalLock(set_));
    for (WORD i = 0; i < ConditionCount(bytes); ++i) {
      std::string text(size, '#');
      const WORD n = ConditionText(bytes, ConditionAt(bytes, i), text.data(), size);
      EXPECT_EQ(text[n], '\0');
      out.push_back(text.substr(0, n));
    }
    GlobalUnlock(set_);
    return out;
  }

  HGLOBAL set_ = nullptr;
};

struct TextCase {
  DWORD field;
  const char* typed;
  std::vector<std::string> shown;
};

TEST_F(FindTexts, EveryConditionShowsAsTypedAndParsesBack) {
  const std::vector<TextCase> cases = {
      {Item(kAmount), "<>5", {"<> 5"}},
      {Item(kAmount), "<=5", {"<= 5"}},
      {Item(kAmount), ">=2.5", {">= 2.5"}},
      {Item(kAmount), "<-7", {"< -7"}},
      {Item(kAmount), ">7", {"> 7"}},
      // Equal shows its sign only before a text; a number alone is equal already.
      {Item(kAmount), "=12", {"12"}},
      {Item(kName), "=Smith", {"= Smith"}},
      {Item(kName), "=", {"= "}},
      {Item(kName), "Smi", {"Smi"}},
      {Item(kNote), "=long note", {"= long note"}},
      {Item(kAmount), "1..9", {"1...9"}},
      {Item(kName), "a...m", {"a...m"}},
      {Item(kName), "~Smith", {"~Smith"}},
      {Item(kName), "Sm?th*", {"Sm?th*"}},
      {Item(kDue), ">1/2/2005", {"> 1/2/2005"}},
      {Item(kDue), "1/2/2005...3/4/2006", {"1/2/2005...3/4/2006"}},
      {Item(kAt), "<10:30", {"< 10:30 AM"}},
      {Item(kPaid), "yes", {"Yes"}},
      {Item(kAmount), "<>5, >7 & <9", {"<> 5", "> 7", "< 9"}},
      {Item(kAmount), ">@AMOUNT", {"> @ITEMS.AMOUNT"}},
      {Item(kAmount), "if AMOUNT>3", {"if (ITEMS.AMOUNT > 3)"}},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.typed);
    Parse(c.field, c.typed);
    const std::vector<std::string> before = DescribeConditions(set_);
    const std::vector<std::string> shown = Texts();
    EXPECT_EQ(shown, c.shown);
    // Each text typed again gives its condition again.
    for (size_t i = 0; i < shown.size() && i < before.size(); ++i) {
      Parse(c.field, shown[i].c_str());
      const std::vector<std::string> again = DescribeConditions(set_);
      ASSERT_EQ(again.size(), 1u) << shown[i];
      // The link of the original's condition stays behind.
      EXPECT_EQ(again[0].substr(again[0].find(' ')), before[i].substr(before[i].find(' '))) << shown[i];
      EXPECT_EQ(again[0][0], before[i][0]) << shown[i];
    }
  }
}

TEST_F(FindTexts, ASmallRoomCutsTheText) {
  Parse(Item(kAmount), "1000...2000");
  EXPECT_EQ(Texts(6), std::vector<std::string>{"1000."});
  EXPECT_EQ(Texts(1), std::vector<std::string>{""});
  Parse(Item(kName), "=Smithson");
  EXPECT_EQ(Texts(5), std::vector<std::string>{"= Sm"});
}

struct ConvertCase {
  DWORD field;
  const char* typed;
  WORD operand;
  WORD type;
  WORD result;
  std::string first;  // the operands afterwards
  std::string second;
};

TEST_F(FindTexts, OperandsConvertToAnotherType) {
  const std::vector<ConvertCase> cases = {
      {Item(kName), "=12.5", 1, EXPR_NUMBER, 1, "N12.5", "-"},
      {Item(kName), "=1/2/2005", 1, EXPR_DATE, 1, "D" + std::to_string(TODATE(2005, 1, 2)), "-"},
      {Item(kName), "=yes", 1, EXPR_BOOLEAN, 1, "B1", "-"},
      // Text to memo keeps the value where it is.
      {Item(kName), "=Smith", 1, EXPR_MEMO, 1, "M'Smith'", "-"},
      {Item(kAmount), "42", 1, EXPR_TEXT, 1, "T'42'", "-"},
      {Item(kDue), "1/2/2005", 1, EXPR_TEXT, 1, "T'1/2/2005'", "-"},
      {Item(kAmount), "1...9", 2, EXPR_TEXT, 1, "N1", "T'9'"},
      // A blank stays blank in its new type.
      {Item(kName), "=", 1, EXPR_NUMBER, 1, "N_", "-"},
      {Item(kAmount), "=", 1, EXPR_TEXT, 1, "T_", "-"},
      // A value of no meaning in the new type leaves the operand as it was.
      {Item(kName), "=Smith", 1, EXPR_NUMBER, 0, "T'Smith'", "-"},
      {Item(kName), "=Smith", 1, EXPR_DATE, 0, "T'Smith'", "-"},
  };
  for (const ConvertCase& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " to " + std::to_string(c.type));
    Parse(c.field, c.typed);
    const ExprValueDesc target{c.type, 20, 0xFFFF};
    EXPECT_EQ(ConvertConditionOperand(&set_, 0, c.operand, &target), c.result);
    const auto* bytes = static_cast<const BYTE*>(GlobalLock(set_));
    EXPECT_EQ(DescribeOperand(bytes, ConditionAt(bytes, 0)->first), c.first);
    EXPECT_EQ(DescribeOperand(bytes, ConditionAt(bytes, 0)->second), c.second);
    GlobalUnlock(set_);
  }
}

TEST_F(FindTexts, ConvertedTextsMoveWithTheGrowingSet) {
  Parse(Item(kAmount), "1, 2, 3");
  const ExprValueDesc text{EXPR_TEXT, 20, 0xFFFF};
  // Fill the value area until the set has to grow, then convert the rest.
  for (WORD i = 0; i < 3; ++i) ASSERT_EQ(ConvertConditionOperand(&set_, i, 1, &text), 1);
  for (int round = 0; round < 200; ++round) {
    WORD first = 0;
    ASSERT_EQ(ParseFindText(&set_, "=padding text of some length", Item(kName), 0, &first), 0);
  }
  const auto* bytes = static_cast<const BYTE*>(GlobalLock(set_));
  for (WORD i = 0; i < 3; ++i)
    EXPECT_EQ(DescribeOperand(bytes, ConditionAt(bytes, i)->first), "T'" + std::to_string(i + 1) + "'");
  GlobalUnlock(set_);
}

}  // namespace
}  // namespace parsertest
