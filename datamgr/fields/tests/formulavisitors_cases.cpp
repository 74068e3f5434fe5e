// The formula queries: the one table a formula depends on, whether it uses a field through other
// calculated fields, references by driver number, and the variable a view panel refers to.
#include "datamgr/fields/formulavisitors.h"

#include "datamgr/fields/tests/fieldstest.h"

using namespace fieldtest;

namespace {

// Runs the formula queries over code bytes that SumCode builds from lists of field ids, on a
// document of two tables and two calculated fields. Several queries are callbacks handed to
// EXPRFINDFLD, whose result tells how the walk ended: -1 when the callback stopped it, 0 when it
// ran to the end. What a callback needs comes in through a context cast to an integer, and two of
// them leave their answer in globals that each case must reset. SetUp runs before each test, so a
// test may replace a formula or rewrite ids.
class FormulaVisitors : public FieldsTest {
 protected:
  void SetUp() override {
    FieldsTest::SetUp();
    Tables({3, 3});
    // Calculated field 1 depends on table 2 alone, 2 on nothing.
    CalculatedFields({{MakeFieldId(2, 1)}, {}});
    doc_->calcTable->fields[0].formula->table = 2;
  }
};

TEST_F(FormulaVisitors, TheOneTableOfAFormula) {
  struct Case {
    std::vector<DWORD> ids;
    WORD table;
  };
  const DWORD calc1 = MakeFieldId(kCalcTableId, 1);
  // The answer 0 covers both several tables and none. Calculated field 1 counts as its stored
  // table 2, so with (2, 2) the answer is 2 and with (1, 2) it is 0. Field 2 has no table and
  // leaves the choice to (1, 2).
  const Case cases[] = {
      {{MakeFieldId(1, 1), MakeFieldId(1, 3)}, 1},
      {{MakeFieldId(1, 1), MakeFieldId(2, 3)}, 0},
      {{calc1, MakeFieldId(2, 2)}, 2},
      {{calc1, MakeFieldId(1, 2)}, 0},
      {{MakeFieldId(1, 1), MakeFieldId(kPseudoTableId, 1)}, 0},
      {{MakeFieldId(kCalcTableId, 2), MakeFieldId(1, 2)}, 1},
      {{}, 0},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> code = SumCode(c.ids);
    EXPECT_EQ(GetFormulaTable(doc_, code.data()), c.table) << c.ids.size() << " references";
  }
}

TEST_F(FormulaVisitors, AFieldUsedThroughCalculatedFields) {
  const DWORD calc1 = MakeFieldId(kCalcTableId, 1);
  // Calculated field 2 uses itself and field 1: a circular chain still ends.
  doc_->calcTable->fields[1].formula = Formula(SumCode({MakeFieldId(kCalcTableId, 2), calc1}));
  struct Case {
    DWORD field;
    std::vector<DWORD> ids;
    bool used;
  };
  // Field (2, 1) is reached from calculated field 2 by way of field 1. For (1, 3) the search has
  // to exhaust that chain, self-reference included, before it can say no.
  const Case cases[] = {
      {MakeFieldId(1, 1), {MakeFieldId(1, 1)}, true},
      {MakeFieldId(2, 1), {calc1}, true},
      {MakeFieldId(2, 1), {MakeFieldId(kCalcTableId, 2)}, true},
      {MakeFieldId(1, 3), {MakeFieldId(kCalcTableId, 2)}, false},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> code = SumCode(c.ids);
    FieldUseContext context = {doc_, c.field, 0};
    EXPECT_EQ(EXPRFINDFLD(code.data(), &FormulaUsesField, reinterpret_cast<ExprContext>(&context)) == -1,
              c.used)
        << std::hex << c.field;
  }
}

TEST_F(FormulaVisitors, ReferencesByDriverNumberAndPanelReferences) {
  std::vector<BYTE> code = SumCode({MakeFieldId(1, 3), MakeFieldId(2, 1)});
  // The callback rewrites the ids inside the code itself: (1, 3) becomes 2 and (2, 1) becomes 0, a
  // number counted from 0 within its table.
  EXPRFINDFLD(code.data(), &ToDriverFieldNumbers, reinterpret_cast<ExprContext>(doc_));
  EXPECT_EQ(ReferencedIds(code.data()), (std::vector<DWORD>{2, 0}));

  ASSERT_TRUE(vlqtest::SetVariables(doc_, {{MakeFieldId(kVariableTableId, 1), 0, 1, 2, 77, nullptr},
                                           {MakeFieldId(1, 2), 0, 1, 2, 78, nullptr}}));
  EXPECT_EQ(FindFieldReference(doc_, 1, kCalcTableId, 1, 2, 77), MakeFieldId(kVariableTableId, 1));
  // The result is the id of the variable, here the second in the list, and not the field (1, 2) it
  // refers to. The last three arguments must equal the entry's 1, 2 and 78; the next two calls
  // change one of them each and find nothing.
  EXPECT_EQ(FindFieldReference(doc_, 2, 1, 1, 2, 78), MakeFieldId(kVariableTableId, 2));
  EXPECT_EQ(FindFieldReference(doc_, 2, 1, 1, 2, 77), kNoField);
  EXPECT_EQ(FindFieldReference(doc_, 2, 1, 3, 2, 78), kNoField);
}

}  // namespace

namespace {

TEST_F(FormulaVisitors, TheSingleTableOfAWalkAndTheLastFieldSeen) {
  struct Case {
    std::vector<DWORD> ids;
    SHORT table;
    DWORD last;
  };
  const Case cases[] = {
      {{MakeFieldId(3, 1), MakeFieldId(3, 2), MakeFieldId(5, 1)}, -1, MakeFieldId(5, 1)},
      {{MakeFieldId(3, 1), MakeFieldId(3, 2)}, 3, MakeFieldId(3, 2)},
      {{MakeFieldId(3, 1), MakeFieldId(5, 1), MakeFieldId(3, 2)}, -1, MakeFieldId(3, 2)},
      {{}, 0, kNoFieldSeen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ids.size());
    std::vector<BYTE> code = SumCode(c.ids);
    // Two tables give -1, and that sticks: 3, 5, 3 still ends at -1. Without this reset the first
    // case's -1 would carry into the second.
    SingleTableOfFields = 0;
    EXPECT_EQ(EXPRFINDFLD(code.data(), &CollectSingleTableCallback, 0), 0) << "the walk never stops";
    EXPECT_EQ(SingleTableOfFields, c.table);
    LastFieldIdSeen = kNoFieldSeen;
    EXPECT_EQ(EXPRFINDFLD(code.data(), &NoteFieldIdCallback, 0), 0);
    EXPECT_EQ(LastFieldIdSeen, c.last);
  }
}

}  // namespace
