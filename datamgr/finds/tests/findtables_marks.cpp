// The tables a find and a sort use: each table a condition or a sort key names, with its join path to
// the view's main table, the tables behind a calculated field, and the deepest table of a set.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "datamgr/fields/formulas.h"
#include "datamgr/finds/conditionsets.h"
#include "datamgr/finds/findinstall.h"
#include "datamgr/finds/findtables.h"
#include "datamgr/records/tests/records_testing.h"
#include "kernel.h"
#include "kernel/memory.h"
#include "utils/submem.h"

namespace {

using records_testing::RecordsDocument;

// Four tables: 2 below the main table 1, 3 below 2, and 4 below 1 on a branch of its own.
class FindTables : public RecordsDocument {
 protected:
  void SetUp() override {
    MakeDocument(4, records_testing::kRecordLength);
    ExprSettings* settings = nullptr;
    ExprHostProcs* procs = nullptr;
    ASSERT_EQ(EXPRINIT(GetModuleHandle(nullptr), &settings, &procs, 1), 0);
    doc_->joinMatrix[1] = 1;
    doc_->joinMatrix[2] = 2;
    doc_->joinMatrix[3] = 1;
  }
  void TearDown() override {
    for (WORD i = 0; i < 2; ++i) doc_->calcTable->fields[i].formula = nullptr;
    if (set_) FreeConditionSet(set_);
    RecordsDocument::TearDown();
  }

  // A formula over one field of a table.
  FormulaRecord* Over(DWORD fieldId, const char* text) {
    FormulaRecord* formula = nullptr;
    SetForcedFieldId(fieldId);
    EXPECT_EQ(CompileFormula(text, doc_, 0, kDocumentReferences, &formula), 0) << text;
    SetForcedFieldId(0);
    return formula;
  }

  // The first calculated field over a field of a table, its formula's flags set.
  void Calculated(DWORD fieldId, WORD flags) {
    FormulaRecord* formula = Over(fieldId, "X * 2");
    ASSERT_NE(formula, nullptr);
    formula->flags = static_cast<WORD>(formula->flags | flags);
    doc_->calcTable->fields[0].formula = formula;
  }

  // A set with one equality condition on each field (table id, 0-based field index).
  BYTE* Set(const std::vector<std::pair<WORD, WORD>>& fields) {
    if (set_) FreeConditionSet(set_);
    set_ = NewConditionSet(1, static_cast<WORD>(doc_->tableCount + 2));
    EXPECT_NE(set_, nullptr);
    for (const auto& [table, index] : fields) {
      ConditionOperand value{};
      value.kind = kOperandNumber;
      ConditionOperand none{};
      none.kind = kOperandNone;
      WORD at = 0;
      EXPECT_EQ(AppendFindCondition(&at, kConditionEqual, table, index, &value, &none, 0, &set_), 0);
    }
    return static_cast<BYTE*>(GlobalLock(set_));
  }

  // The tables marked, in order, and whether no calculated field was met.
  std::vector<WORD> Marked(BYTE* set, ExprList* keys, const BYTE* wanted, WORD* noCalculated) {
    std::vector<WORD> marks(doc_->tableCount + 1, 0);
    const int result = MarkFindTables(marks.data(), set, keys, noCalculated, wanted);
    EXPECT_EQ(result, *noCalculated);
    EXPECT_EQ(marks[0], 1) << "the main table in the header";
    std::vector<WORD> tables;
    for (WORD t = 1; t <= doc_->tableCount; ++t) {
      if (marks[t] == kFindTableMarked) {
        tables.push_back(t);
      } else {
        EXPECT_EQ(marks[t], 0);
      }
    }
    return tables;
  }

  HGLOBAL set_ = nullptr;
};

struct MarkCase {
  const char* name;
  std::vector<std::pair<WORD, WORD>> conditions;
  DWORD calculated;  // the field the first calculated field doubles, or 0
  WORD calculatedFlags;
  std::vector<BYTE> wanted;  // empty: none given
  std::vector<WORD> marked;
  WORD noCalculated;
};

TEST_F(FindTables, EachUsedTableIsMarkedWithItsJoinPath) {
  const WORD deep = 0;  // the first calculated field
  const std::vector<MarkCase> cases = {
      {"no conditions: the main table", {}, 0, 0, {}, {1}, 1},
      {"a table two joins down", {{3, 1}}, 0, 0, {}, {1, 2, 3}, 1},
      {"a table on another branch", {{4, 0}}, 0, 0, {}, {1, 4}, 1},
      {"two branches", {{3, 0}, {4, 1}}, 0, 0, {}, {1, 2, 3, 4}, 1},
      {"pseudo-table 32766 is no table", {{kPseudoTableId, 0}}, 0, 0, {}, {1}, 1},
      {"a calculated field brings its formula's tables",
       {{kCalcTableId, deep}},
       MakeFieldId(3, 2),
       0,
       {},
       {1, 2, 3},
       0},
      {"a summary formula's tables are not followed",
       {{kCalcTableId, deep}},
       MakeFieldId(3, 2),
       kFormulaSummaries,
       {},
       {1},
       0},
      {"a circular formula's tables are not followed",
       {{kCalcTableId, deep}},
       MakeFieldId(4, 2),
       kFormulaCircular,
       {},
       {1},
       0},
      {"wanted tables are marked with their paths", {{4, 0}}, 0, 0, {0, 0, 1, 0}, {1, 2, 3, 4}, 1},
  };
  for (const MarkCase& c : cases) {
    SCOPED_TRACE(c.name);
    doc_->calcTable->fields[0].formula = nullptr;
    if (c.calculated) Calculated(c.calculated, c.calculatedFlags);
    BYTE* set = Set(c.conditions);
    WORD noCalculated = 7;
    EXPECT_EQ(Marked(set, nullptr, c.wanted.empty() ? nullptr : c.wanted.data(), &noCalculated), c.marked);
    EXPECT_EQ(noCalculated, c.noCalculated);
    GlobalUnlock(set_);
  }
}

TEST_F(FindTables, SortKeysMarkTheirTablesToo) {
  FormulaRecord* key = Over(MakeFieldId(3, 1), "X");
  ASSERT_NE(key, nullptr);
  ExprList* keys = nullptr;
  ASSERT_EQ(EXPRCREATES(&keys), 0);
  ASSERT_EQ(EXPRADDS(FormulaCodeOf(key), key->codeLength, 1, 21, 1, &keys), 0);
  WORD noCalculated = 0;
  EXPECT_EQ(Marked(nullptr, keys, nullptr, &noCalculated), (std::vector<WORD>{1, 2, 3}));
  EXPECT_EQ(noCalculated, 1);
  EXPRDELS(keys);
}

struct DeepestCase {
  const char* name;
  std::vector<std::pair<WORD, WORD>> conditions;
  WORD deepest;
};

TEST_F(FindTables, TheDeepestConditionTableIsTheFarthestFromTheMainTable) {
  const std::vector<DeepestCase> cases = {
      {"no conditions", {}, 1},
      {"the main table only", {{1, 0}}, 1},
      {"deeper after shallower", {{2, 0}, {3, 1}}, 3},
      {"shallower after deeper", {{3, 1}, {2, 0}}, 3},
      {"calculated fields are no tables", {{kCalcTableId, 1}}, 1},
  };
  for (const DeepestCase& c : cases) {
    SCOPED_TRACE(c.name);
    BYTE* set = Set(c.conditions);
    EXPECT_EQ(DeepestConditionTable(set), c.deepest);
    GlobalUnlock(set_);
  }
  EXPECT_EQ(DeepestConditionTable(nullptr), 1);
}

}  // namespace

struct LengthCase {
  const char* name;
  WORD table;
  WORD index;
  WORD length;
};

TEST_F(FindTables, ConditionSetsLearnACalculatedFieldsResultLength) {
  // The first calculated field a number (8 bytes), the second a text over table 3's text field.
  Calculated(MakeFieldId(3, 2), 0);
  doc_->calcTable->fields[1].formula = Over(MakeFieldId(3, 1), "X");
  ASSERT_NE(doc_->calcTable->fields[1].formula, nullptr);
  // Summary key 1 stands for the second calculated field.
  auto* variables =
      static_cast<VariableBlock*>(AllocSubmem(GMEM_ZEROINIT, sizeof(VariableBlock), doc_->pool));
  ASSERT_NE(variables, nullptr);
  variables->entries =
      static_cast<VariableEntry*>(AllocSubmem(GMEM_ZEROINIT, sizeof(VariableEntry), doc_->pool));
  ASSERT_NE(variables->entries, nullptr);
  variables->count = 1;
  variables->entries[0].fieldId = MakeFieldId(kCalcTableId, 2);
  doc_->variables = variables;
  const WORD text = doc_->calcTable->fields[1].formula->resultLength;
  EXPECT_GE(text, 20);
  const std::vector<LengthCase> cases = {
      {"a number", kCalcTableId, 0, 8},
      {"a text", kCalcTableId, 1, text},
      {"a summary key: its calculated field's", kSummaryKeyTable, 0, text},
      {"a table's field is not computed", 3, 0, 0},
      {"no such calculated field", kCalcTableId, 5, 0},
  };
  for (const LengthCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CalcFieldResultLength(c.table, c.index), c.length);
  }
}
