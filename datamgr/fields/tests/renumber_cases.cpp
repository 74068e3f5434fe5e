// Renumbering across a document: tables taken out close their gaps in order, every reference follows
// its table or field, and references to what went are dropped.
#include "datamgr/fields/renumber.h"

#include "datamgr/documents/tests/enginehome.h"
#include "datamgr/fields/exprlistprune.h"
#include "datamgr/fields/formulas.h"
#include "datamgr/fields/referencepass.h"
#include "datamgr/fields/tests/fieldstest.h"
#include "datamgr/fields/tests/formulastest.h"
#include "datamgr/fields/textfieldrefs.h"
#include "heap.h"
#include "kernel/memory.h"

using namespace fieldtest;

namespace {

class Renumber : public FieldsTest {
 protected:
  BYTE* CalcCode(WORD n) { return Code(doc_->calcTable->fields[n - 1].formula); }
};

struct RemoveCase {
  const char* what;
  std::vector<bool> open;
  std::vector<std::string> namesAfter;
  // A formula over field 2 of each table, then where each reference went.
  std::vector<DWORD> references;
};

TEST_F(Renumber, OpenTablesCloseTheGapsInTheirOrder) {
  const std::vector<RemoveCase> cases = {
      {"middle of three",
       {true, false, true},
       {"T1", "T3"},
       {MakeFieldId(1, 2), kNoField, MakeFieldId(2, 2)}},
      {"1 open, 2 closed, 3 open, 4 open",
       {true, false, true, true},
       {"T1", "T3", "T4"},
       {MakeFieldId(1, 2), kNoField, MakeFieldId(2, 2), MakeFieldId(3, 2)}},
      {"two gaps before two tables",
       {false, false, true, true},
       {"T3", "T4"},
       {kNoField, kNoField, MakeFieldId(1, 2), MakeFieldId(2, 2)}},
      {"closed tables at the end",
       {true, true, false, false},
       {"T1", "T2"},
       {MakeFieldId(1, 2), MakeFieldId(2, 2), kNoField, kNoField}},
      {"nothing to remove", {true, true}, {"T1", "T2"}, {MakeFieldId(1, 2), MakeFieldId(2, 2)}},
  };
  for (const RemoveCase& c : cases) {
    SCOPED_TRACE(c.what);
    Tables(std::vector<WORD>(c.open.size(), 3));
    std::vector<DWORD> ids;
    for (size_t t = 1; t <= c.open.size(); ++t) ids.push_back(MakeFieldId(static_cast<WORD>(t), 2));
    CalculatedFields({ids});
    for (size_t t = 0; t < c.open.size(); ++t)
      if (!c.open[t]) doc_->tables[t].openTable = nullptr;
    RemoveDocumentTables(doc_);
    ASSERT_EQ(doc_->tableCount, c.namesAfter.size());
    for (WORD t = 0; t < doc_->tableCount; ++t) {
      EXPECT_EQ(doc_->tables[t].name, c.namesAfter[t]);
      EXPECT_EQ(doc_->tables[t].tableId, t + 1);
      EXPECT_EQ(doc_->tables[t].fields[1].fieldId, MakeFieldId(t + 1, 2));
    }
    EXPECT_EQ(ReferencedIds(CalcCode(1)), c.references);
    EXPECT_EQ(doc_->calcTable->tableId, kCalcTableId);
    EXPECT_EQ(doc_->pseudoTable->tableId, kPseudoTableId);
  }
}

TEST_F(Renumber, JoinsAndVariablesFollowTheirTables) {
  Tables({2, 2, 2});
  CalculatedFields({{MakeFieldId(3, 1)}});
  vlqtest::AddJoin(doc_, 1, 2, {{MakeFieldId(1, 1), MakeFieldId(2, 1)}});
  vlqtest::AddJoin(doc_, 1, 3, {{MakeFieldId(1, 2), MakeFieldId(3, 2)}});
  ASSERT_TRUE(vlqtest::SetVariables(doc_, {{MakeFieldId(kVariableTableId, 1), 0, 0, 0, 0, nullptr}}));
  // A second calculated field through the variable.
  doc_->calcTable->fields[0].formula =
      Formula(SumCode({MakeFieldId(3, 1), MakeFieldId(kVariableTableId, 1)}));
  doc_->tables[1].openTable = nullptr;
  RemoveDocumentTables(doc_);
  const JoinRecord* toRemoved = doc_->joins;
  const JoinRecord* toThird = toRemoved->next;
  EXPECT_EQ(toRemoved->sides[0].tableId, 1);
  EXPECT_EQ(toRemoved->sides[1].tableId, kNoTableAlt) << "a join to the removed table";
  EXPECT_EQ(toRemoved->sides[1].fieldIds[0], kNoField);
  EXPECT_EQ(toThird->sides[1].tableId, 2);
  EXPECT_EQ(toThird->sides[1].fieldIds[0], MakeFieldId(2, 2));
  EXPECT_EQ(GetFieldDescriptor(doc_, MakeFieldId(2, 2))->marks & 0x20, 0x20) << "pass 2 marks join fields";
  EXPECT_EQ(ReferencedIds(CalcCode(1)),
            (std::vector<DWORD>{MakeFieldId(2, 1), MakeFieldId(kVariableTableId, 1)}));
  EXPECT_EQ(doc_->variables->entries[0].fieldId, MakeFieldId(kVariableTableId, 1));
  EXPECT_EQ(doc_->variables->entries[0].linkedField, 0u) << "the variable's own link comes back";
  ASSERT_NE(doc_->joinMatrix, nullptr);
  EXPECT_EQ(doc_->joinMatrix[0 * 2 + 1], 1) << "the join paths are those of the new numbers";
}

TEST_F(Renumber, AFieldTagNamesTheFieldItsIdNowStandsFor) {
  Tables({12});
  // Field 10 moves to 12; field 3 goes.
  for (WORD n = 1; n <= 12; ++n) Field(MakeFieldId(1, n)).linkedField = MakeFieldId(1, n);
  Field(MakeFieldId(1, 10)).linkedField = MakeFieldId(1, 12);
  Field(MakeFieldId(1, 3)).linkedField = 0;
  struct Case {
    const char* before;
    const char* after;
    int changed;
  };
  const Case cases[] = {
      {"Total: <<1000a-1-0>> units", "Total: <<1000c-1-0>> units", 1},
      {"<<1000A-2-1F>>", "<<1000c-2-1f>>", 1},
      {"<<10003-1-0>> gone", "<<aaaaaaaa-1-0>> gone", 1},
      {"<<10001-1-0>> and <<DATE>> stay", "<<10001-1-0>> and <<DATE>> stay", 0},
      {"<<7eee0000-1-2>> stays", "<<7eee0000-1-2>> stays", 0},
      {"<<1000a>> without its numbers", "<<1000a>> without its numbers", 0},
      {"<<not a field>> <<1000a-1-0", "<<not a field>> <<1000a-1-0", 0},
      {"no tags", "no tags", 0},
  };
  ReferencePassScope scope(kPassRemap, doc_);
  for (const Case& c : cases) {
    CString text(c.before);
    EXPECT_EQ(RemapTextFieldRefs(text), c.changed) << c.before;
    EXPECT_STREQ(text, c.after);
  }
}

TEST_F(Renumber, ACalculatedFieldLosesTheReferenceToAVanishedField) {
  Tables({3});
  CalculatedFields({{MakeFieldId(1, 1), MakeFieldId(1, 3)}, {MakeFieldId(1, 2)}});
  // A copy holding the new numbering: field 2 went, field 3 became field 2.
  DocumentData* other = CopyDocumentData(doc_, 0, TRUE);
  ASSERT_NE(other, nullptr);
  TableDescriptor& t = other->tables[0];
  t.fields[0].linkedField = MakeFieldId(1, 1);
  t.fields[1].linkedField = 0;
  t.fields[2].linkedField = MakeFieldId(1, 2);
  for (WORD n = 0; n < 2; ++n) other->calcTable->fields[n].linkedField = MakeFieldId(kCalcTableId, n + 1);
  RemapDocumentFieldIds(doc_, other, kPassRemap);
  FreeDocumentData(other, TRUE);
  EXPECT_EQ(ReferencedIds(CalcCode(1)), (std::vector<DWORD>{MakeFieldId(1, 1), MakeFieldId(1, 2)}));
  EXPECT_EQ(ReferencedIds(CalcCode(2)), std::vector<DWORD>{kNoField});
  EXPECT_EQ(GetCurrentDocumentData(), doc_) << "the previous current document comes back";
}

TEST_F(Renumber, AnExpressionListLosesTheKeysOfVanishedFields) {
  Tables({3});
  ExprList* list = nullptr;
  ASSERT_EQ(EXPRCREATES(&list), 0);
  for (DWORD id : {MakeFieldId(1, 1), MakeFieldId(1, 9), MakeFieldId(1, 3)}) {
    const std::vector<BYTE> code = SumCode({id});
    ASSERT_EQ(EXPRADDS(code.data(), static_cast<WORD>(code.size()), 0, 8, 1, &list), 0);
  }
  ReferencePassScope scope(kPassPrune, nullptr);
  EXPECT_EQ(PruneExpressionList(&list, 0), 1);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count, 2);
  auto ids = [&](WORD i) {
    return ReferencedIds(reinterpret_cast<BYTE*>(list) + list->entries[i].codeOffset);
  };
  EXPECT_EQ(ids(0), std::vector<DWORD>{MakeFieldId(1, 1)});
  EXPECT_EQ(ids(1), std::vector<DWORD>{MakeFieldId(1, 3)});
  EXPECT_EQ(list->entries[1].valueType, 2) << "field 3 is a date: its key is typed again";
  Field(MakeFieldId(1, 1)).name[0] = 0;
  Field(MakeFieldId(1, 3)).name[0] = 0;
  EXPECT_EQ(PruneExpressionList(&list, 0), 0);
  EXPECT_EQ(list, nullptr) << "a list with no valid key is freed";
}

TEST_F(Renumber, OutOfMemoryAtAnyAllocationLeavesTheOldNumbersOrTheWholeNewOnes) {
  const std::vector<DWORD> before = {MakeFieldId(1, 2), MakeFieldId(2, 2), MakeFieldId(3, 2)};
  const std::vector<DWORD> after = {MakeFieldId(1, 2), kNoField, MakeFieldId(2, 2)};
  for (long n = 0;; ++n) {
    SCOPED_TRACE(testing::Message() << "failing after " << n);
    Tables({3, 3, 3});
    CalculatedFields({before});
    ASSERT_TRUE(vlqtest::SetVariables(doc_, {{MakeFieldId(kVariableTableId, 1), 0, 0, 0, 0, nullptr}}));
    doc_->tables[1].openTable = nullptr;
    int status = 0;
    {
      MemDebugFailureGuard guard;
      MemDebugFailAfter(n);
      status = RemoveDocumentTables(doc_);
    }
    if (status == -1000) {
      EXPECT_EQ(doc_->tableCount, 3);
      EXPECT_EQ(ReferencedIds(CalcCode(1)), before);
      EXPECT_EQ(doc_->variables->entries[0].linkedField, 0u);
      continue;
    }
    EXPECT_EQ(doc_->tableCount, 2);
    EXPECT_EQ(ReferencedIds(CalcCode(1)), after);
    if (n > 8) break;
  }
}

TEST_F(Renumber, PassTwoGivesTheValueFieldsTheSizesOfTheirTypes) {
  Tables({1});
  TableDescriptor* t = doc_->pseudoTable;
  ASSERT_TRUE(vlqtest::SetMemoryFields(t, 5));  // number, text, date, boolean, then a picture
  t->fields[0].length = 12;
  t->fields[1].length = 3;
  t->fields[4].type = 6;
  t->fields[4].initialValue = static_cast<BYTE*>(AllocSubmem(GMEM_ZEROINIT, 4, doc_->pool));
  RemapDocumentFieldIds(doc_, nullptr, kPassPrune);
  struct Expect {
    WORD length;
    WORD valueSize;
  };
  const Expect expected[] = {{0, 8}, {254, 255}, {8, 4}, {1, 2}};
  for (WORD n = 0; n < 4; ++n) {
    EXPECT_EQ(t->fields[n].length, expected[n].length) << n;
    EXPECT_EQ(t->fields[n].valueSize, expected[n].valueSize) << n;
  }
  EXPECT_EQ(t->fields[0].decimals, 0xFFFF);
  EXPECT_EQ(t->fields[4].initialValue, nullptr) << "a picture holds no value of its own";
}

// The values a formula evaluated in a test reads: 20.5 for field 1.1, 21.5 for any other.
SHORT TwoNumbers(DWORD fieldId, LPVOID destination, WORD* blank, ExprContext) {
  const double value = fieldId == MakeFieldId(1, 1) ? 20.5 : 21.5;
  std::memcpy(*static_cast<void**>(destination), &value, sizeof value);
  *blank = 0;
  return 0;
}

TEST_F(Renumber, ACalculatedFieldStoredWithoutACaseHeaderIsCompiledAgainAndEvaluates) {
  // The database types check the field names the formula's text is compiled from.
  ProgramFolder folder;
  ASSERT_TRUE(folder.Create());
  ASSERT_NE(formulatest::StartFormulaLibrary(), nullptr);
  for (bool restructure : {false, true}) {
    SCOPED_TRACE(restructure ? "its table restructured" : "recompiled");
    Tables({4});
    // Closed: field names are looked up by the table's database type alone.
    doc_->tables[0].openTable = nullptr;
    for (WORD n : {2, 3}) {
      Field(MakeFieldId(1, n)).type = 0;
      Field(MakeFieldId(1, n)).valueSize = 8;
    }
    // As an older document stored it: the code without the header that says how it compares case.
    std::vector<BYTE> code = SumCode({MakeFieldId(1, 1), MakeFieldId(1, 3)});
    code.erase(code.begin());
    CalculatedFields({{}});
    doc_->calcTable->fields[0].formula = Formula(code);
    ASSERT_LT(EXPRISCASESENS(CalcCode(1)), 0);
    std::vector<DWORD> references = {MakeFieldId(1, 1), MakeFieldId(1, 3)};
    if (restructure) {
      // Field 2 goes, field 3 becomes field 2.
      DocumentData* other = CopyDocumentData(doc_, 0, TRUE);
      ASSERT_NE(other, nullptr);
      for (WORD n = 0; n < 4; ++n) other->tables[0].fields[n].linkedField = MakeFieldId(1, n + 1);
      other->tables[0].fields[1].linkedField = 0;
      other->tables[0].fields[2].linkedField = MakeFieldId(1, 2);
      other->calcTable->fields[0].linkedField = MakeFieldId(kCalcTableId, 1);
      RemapDocumentFieldIds(doc_, other, kPassRemap);
      FreeDocumentData(other, TRUE);
      RemapDocumentFieldIds(doc_, nullptr, kPassPrune);
      references = {MakeFieldId(1, 1), MakeFieldId(1, 2)};
    } else {
      RecompileCalculatedFields(doc_);
    }
    EXPECT_GE(EXPRISCASESENS(CalcCode(1)), 0) << "compiled again, with its header";
    EXPECT_EQ(ReferencedIds(CalcCode(1)), references);
    EvalResult result{};
    ASSERT_EQ(EXPREVAL(CalcCode(1), &result, &TwoNumbers, nullptr, 0), 0);
    ASSERT_EQ(result.type, EXPR_NUMBER);
    double value = 0;
    std::memcpy(&value, result.address, sizeof value);
    EXPECT_EQ(value, 42.0);
  }
  folder.Remove();
}

}  // namespace
