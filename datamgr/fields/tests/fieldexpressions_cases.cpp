// A field's formula over its one table: calculated fields expanded in brackets into one formula of
// table fields by index, refused over two tables, a variable, a circle or an expansion that does not
// fit a reference; the text of a field's formula, the field pairs with their links, and the numbering
// of an expression list's fields.
#include "datamgr/fields/fieldexpressions.h"

#include <cstring>
#include <string>
#include <vector>

#include "datamgr/documents/tests/enginehome.h"
#include "datamgr/fields/renumber.h"
#include "datamgr/fields/tests/fieldstest.h"
#include "datamgr/fields/tests/formulastest.h"
#include "utils/memory.h"

namespace {

using fieldtest::FieldsTest;

// ORDERS: PRICE, CITY, DUE, PAID and a field of a 30-character name; ITEMS: QTY, NOTE, COST, OK.
constexpr DWORD kPrice = MakeFieldId(1, 1);
constexpr DWORD kQty = MakeFieldId(2, 1);
const char kLongName[] = "A_FIELD_NAME_OF_THIRTY_LETTERS";

class FieldExpressions : public FieldsTest {
 protected:
  void SetUp() override {
    FieldsTest::SetUp();
    ASSERT_TRUE(folder_.Create());
    ASSERT_NE(formulatest::StartFormulaLibrary(), nullptr);
    Tables({5, 4});
    for (WORD t = 0; t < doc_->tableCount; ++t) doc_->tables[t].openTable = nullptr;
    std::strcpy(doc_->tables[0].name, "ORDERS");
    std::strcpy(doc_->tables[1].name, "ITEMS");
    const char* first[] = {"PRICE", "CITY", "DUE", "PAID", kLongName};
    for (WORD i = 0; i < 5; ++i) std::strcpy(doc_->tables[0].fields[i].name, first[i]);
    doc_->tables[0].fields[4].type = 0;
    doc_->tables[0].fields[4].valueSize = 8;
    const char* second[] = {"QTY", "NOTE", "COST", "OK"};
    for (WORD i = 0; i < 4; ++i) std::strcpy(doc_->tables[1].fields[i].name, second[i]);
  }
  void TearDown() override {
    FieldsTest::TearDown();
    folder_.Remove();
  }
  // Calculated fields of the names and formula texts, compiled in their order (each may use the
  // ones before it) and then worked out together.
  void Calculated(const std::vector<std::pair<const char*, std::string>>& fields) {
    std::vector<std::vector<DWORD>> none(fields.size());
    CalculatedFields(none);
    for (size_t i = 0; i < fields.size(); ++i) std::strcpy(doc_->calcTable->fields[i].name, fields[i].first);
    for (size_t i = 0; i < fields.size(); ++i) {
      FormulaRecord* f = nullptr;
      ASSERT_EQ(CompileFormula(fields[i].second.c_str(), doc_, 1, kDocumentReferences, &f), 0)
          << fields[i].second;
      doc_->calcTable->fields[i].formula = f;
    }
    RecompileCalculatedFields(doc_);
  }
  std::string Text(const FormulaRecord* f, WORD table, WORD mode) {
    LPSTR text = GetFormulaText(f, doc_, table, mode);
    if (!text || text == kFormulaTextNoMemory) return "<none>";
    std::string s = text;
    FreeFormulaText(text);
    return s;
  }
  ProgramFolder folder_;
};

std::string Sum(const std::string& term, int count) {
  std::string s = term;
  for (int i = 1; i < count; ++i) s += " + " + term;
  return s;
}

TEST_F(FieldExpressions, ACalculatedFieldBecomesOneFormulaOverItsTable) {
  const std::string longTerm = std::string("ORDERS.") + kLongName;
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, std::string>> fields;
    WORD field;         // the calculated field compiled (1-based)
    std::string shown;  // the one-table formula's text; empty: refused
    std::string same;   // a text of the same code, compiled over ORDERS by index
  } cases[] = {
      {"a nested field in brackets",
       {{"A", "PRICE + 1"}, {"C", "A * 2"}},
       2,
       "(ORDERS.PRICE + 1) * 2",
       "(PRICE + 1) * 2"},
      {"two levels",
       {{"A", "PRICE + 1"}, {"B", "A * 2"}, {"D", "B - A"}},
       3,
       "((ORDERS.PRICE + 1) * 2) - (ORDERS.PRICE + 1)",
       "((PRICE + 1) * 2) - (PRICE + 1)"},
      {"a plain one", {{"A", "PRICE * PRICE"}}, 1, "ORDERS.PRICE * ORDERS.PRICE", "PRICE * PRICE"},
      {"a long expansion that fits",
       {{"A", Sum(longTerm, 4)}, {"C", "A * 2"}},
       2,
       "(" + Sum(longTerm, 4) + ") * 2",
       "(" + Sum(kLongName, 4) + ") * 2"},
      {"over two tables", {{"A", "PRICE + ITEMS.QTY"}}, 1, "", ""},
      {"using a field over two tables", {{"A", "PRICE + ITEMS.QTY"}, {"C", "A * 2"}}, 2, "", ""},
      {"over no table", {{"A", "2 + 3"}}, 1, "", ""},
      {"a summary", {{"A", "SSum(PRICE)"}}, 1, "", ""},
      {"circular", {{"A", "PRICE"}, {"B", "A + 1"}}, 2, "", ""},
      {"an expansion past a reference's room", {{"A", Sum(longTerm, 5)}, {"C", "A * 2"}}, 2, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Calculated(c.fields);
    if (std::string(c.what) == "circular") {
      // A made to use B afterwards: the circle the dependency pass marks.
      FormulaRecord* f = nullptr;
      ASSERT_EQ(CompileFormula("B - 1", doc_, 1, kDocumentReferences, &f), 0);
      doc_->calcTable->fields[0].formula = f;
      RecompileCalculatedFields(doc_);
    }
    FormulaRecord* f = CompileFieldExpression(doc_, MakeFieldId(kCalcTableId, c.field), kSingleTableMode);
    if (c.shown.empty()) {
      EXPECT_EQ(f, nullptr);
      continue;
    }
    ASSERT_NE(f, nullptr);
    for (DWORD ref : fieldtest::ReferencedIds(FormulaCodeOf(f))) EXPECT_EQ(FieldTable(ref), 0) << ref;
    EXPECT_EQ(Text(f, 1, kSingleTableMode), c.shown);
    FormulaRecord* same = nullptr;
    ASSERT_EQ(CompileFormula(c.same.c_str(), doc_, 1, kSingleTableMode, &same), 0);
    EXPECT_EQ(SameCompiledFormula(f, same), 1);
  }
}

TEST_F(FieldExpressions, ASummaryKeyCompilesAsTheFieldItNames) {
  Calculated({{"A", "PRICE + 1"}, {"C", "A * 2"}});
  SummaryKeys({MakeFieldId(kCalcTableId, 2)});
  FormulaRecord* f = CompileFieldExpression(doc_, MakeFieldId(kVariableTableId, 1), kSingleTableMode);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(Text(f, 1, kSingleTableMode), "(ORDERS.PRICE + 1) * 2");
}

TEST_F(FieldExpressions, OtherFieldsCompileAsAReferenceToThemselves) {
  Calculated({{"A", "ITEMS.QTY + PRICE"}});
  struct Case {
    DWORD field;
    WORD mode;
    DWORD reference;  // null field: refused
  } cases[] = {
      {kQty, kSingleTableMode, 0},  // by index in its own table
      {MakeFieldId(2, 3), kSingleTableMode, 2},
      {kQty, kDocumentReferences, kQty},
      {kPrice, kDocumentReferences, kPrice},
      // A calculated field in document mode is itself, whatever tables it reads.
      {MakeFieldId(kCalcTableId, 1), kDocumentReferences, MakeFieldId(kCalcTableId, 1)},
      {MakeFieldId(2, 9), kSingleTableMode, kNoField},
      {MakeFieldId(kCalcTableId, 1), kSingleTableMode, kNoField},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.field << " mode " << c.mode);
    FormulaRecord* f = CompileFieldExpression(doc_, c.field, c.mode);
    if (c.reference == kNoField) {
      EXPECT_EQ(f, nullptr);
      continue;
    }
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(fieldtest::ReferencedIds(FormulaCodeOf(f)), std::vector<DWORD>{c.reference});
    EXPECT_EQ(GetForcedFieldId(), 0u);
  }
}

TEST_F(FieldExpressions, FormulaTextPairsAndNumbers) {
  Calculated({{"A", "PRICE + 1"}});
  LPSTR text = FieldFormulaText(doc_, MakeFieldId(kCalcTableId, 1), 1);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "ORDERS.PRICE + 1");
  FreeFormulaText(text);
  EXPECT_EQ(FieldFormulaText(doc_, kPrice, 1), nullptr);

  // Pairs: every field of both tables, linked ones with their words.
  for (WORD t = 0; t < 2; ++t)
    for (WORD i = 0; i < doc_->tables[t].fieldCount; ++i) doc_->tables[t].fields[i].linkedField = 0;
  doc_->tables[0].fields[1].linkedField = 0x00070003;
  doc_->tables[1].fields[3].linkedField = kPrice;
  LPVOID pairs = nullptr;
  WORD count = 0;
  ASSERT_EQ(LinkedFieldPairs(doc_, &pairs, &count), 0);
  ASSERT_EQ(count, 9);
  const auto* p = static_cast<const BYTE*>(pairs);
  for (WORD n = 0; n < count; ++n, p += kFieldPairEntrySize) {
    const WORD t = n < 5 ? 1 : 2;
    const WORD number = static_cast<WORD>(n < 5 ? n + 1 : n - 4);
    const DWORD linked = n == 1 ? 0x00070003 : n == 8 ? kPrice : kNoFieldId;
    SCOPED_TRACE(n);
    EXPECT_EQ(ReadLE16(p), linked == kNoFieldId ? 0 : 1);
    EXPECT_EQ(ReadLE32(p + 2), linked);
    EXPECT_EQ(ReadLE32(p + 6), MakeFieldId(t, number));
  }
  FreeLockedGlobal(pairs);

  // Numbers in order of first use over both expressions; unused fields cleared.
  ExprList* list = nullptr;
  ASSERT_EQ(EXPRCREATES(&list), 0);
  for (const char* formula : {"ITEMS.COST + A", "A * ITEMS.QTY + ITEMS.COST"}) {
    FormulaRecord* f = nullptr;
    ASSERT_EQ(CompileFormula(formula, doc_, 1, kDocumentReferences, &f), 0);
    ASSERT_EQ(EXPRADDS(FormulaCodeOf(f), f->codeLength, f->resultType, f->resultLength, 1, &list), 0);
  }
  EXPECT_EQ(NumberExpressionFields(doc_, list), 0);
  EXPECT_EQ(Field(MakeFieldId(2, 3)).linkedField, 1u);
  EXPECT_EQ(Field(MakeFieldId(kCalcTableId, 1)).linkedField, 2u);
  EXPECT_EQ(Field(kQty).linkedField, 3u);
  EXPECT_EQ(Field(kPrice).linkedField, 0u);
  EXPECT_EQ(Field(MakeFieldId(1, 2)).linkedField, 0u);
  EXPECT_EQ(Field(MakeFieldId(2, 4)).linkedField, 0u);
  EXPRDELS(list);
}

}  // namespace
