// Finds as formulas against the record test: for a few hundred finds made at random from the find
// grammar over ITEMS rows of every kind (about one value in ten blank, texts in mixed letter case),
// the one formula written for the table's conditions (the set built directly and parsed from the
// typed texts), evaluated by the formula library over each row as a driver does it, selects exactly
// the rows TestAllRequests selects. A find whose text
// comparisons mix case-sensitive and case-insensitive ones is the only one without a formula.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "findformulas_testing.h"
#include "findrandom_testing.h"

using namespace evaltest;
using namespace findrandomtest;
using namespace formulatestfind;

namespace {

constexpr DWORD kRows = 2000;
constexpr int kFinds = 300;

bool IsCaseComparison(const Cond& c) {
  return IsText(c.field) && c.type >= kConditionAtLeast && c.type <= kConditionNotEqual;
}

// Whether the find's text comparisons follow two case rules.
bool MixesCaseRules(const Find& find) {
  int rule = -1;
  for (const Request& r : find)
    for (const FieldGroup& f : r)
      for (const Alternative& a : f)
        for (const Cond& c : a) {
          if (!IsCaseComparison(c)) continue;
          if (rule >= 0 && rule != c.caseFlag) return true;
          rule = c.caseFlag;
        }
  return false;
}

class FormulasAgainstRecordTest : public EvalDocument {
 protected:
  void SetUp() override {
    EvalDocument::SetUp();
    UseListSeparator(",");
    rows_ = MakeRows(kRows);
    g_tableReferences = 0;
  }

  // The set's formula against the record test on every row; what names the find in failures.
  void Check(HGLOBAL set, bool mixesCaseRules, const std::string& what) {
    FormulaOfSet formula(doc_, set);
    SHORT status = 0;
    const std::string text = formula.Text(&status);
    ASSERT_EQ(status, 0) << what;
    ExprList* list = formula.Compile();
    if (mixesCaseRules) {
      EXPECT_EQ(list, nullptr) << text;
      if (list) EXPRDELS(list);
      return;
    }
    ASSERT_NE(list, nullptr) << what << ": " << text;
    EXPECT_EQ(list->count, 1);
    EXPECT_EQ(list->entries[0].ascending, 1);
    EXPECT_EQ(list->entries[0].valueType, EXPR_BOOLEAN);
    ++compiled_;
    bool differs = false;
    for (DWORD i = 0; i < kRows && !HasFatalFailure(); ++i) {
      BOOL matched = FALSE;
      ASSERT_EQ(TestAllRequests(set, &RowValue, reinterpret_cast<ExprContext>(&rows_[i]), &matched, FALSE),
                0);
      const int selected = Selects(list, rows_[i]);
      ASSERT_GE(selected, 0) << text;
      found_ += matched ? 1 : 0;
      if ((selected != 0) == (matched != FALSE) || differs) continue;
      differs = true;
      if (++mismatched_ <= 6)
        ADD_FAILURE() << what << ": " << text << "\n  " << DescribeRow(rows_[i], i) << ": the record test "
                      << (matched ? "finds" : "does not find") << " it";
    }
    EXPRDELS(list);
  }

  std::vector<Row> rows_;
  int compiled_ = 0;
  int mismatched_ = 0;
  DWORD found_ = 0;
};

TEST_F(FormulasAgainstRecordTest, TheFormulaSelectsTheRowsTheRecordTestSelects) {
  std::mt19937 g(9182);
  for (int n = 0; n < kFinds && !HasFatalFailure(); ++n) {
    const Find find = RandomFind(g);
    const bool mixes = MixesCaseRules(find);
    SetBuilder direct(doc_, static_cast<WORD>(find.size()));
    ASSERT_TRUE(direct.Build(find));
    Check(direct.handle(), mixes, "find " + std::to_string(n) + " built directly");
    SetBuilder parsed(doc_, static_cast<WORD>(find.size()));
    std::string typed;
    ASSERT_TRUE(ParseFind(find, &parsed, &typed)) << typed;
    Check(parsed.handle(), mixes, "find " + std::to_string(n) + " typed as " + typed);
  }
  EXPECT_EQ(mismatched_, 0);
  EXPECT_EQ(g_tableReferences, 0);
  // Most finds are one formula, and they are no trivial ones.
  EXPECT_GT(compiled_, kFinds);
  EXPECT_GT(found_, 2 * kRows);
}

}  // namespace
