// The Field Definition dialog's Formula / Options texts: each kind of field (default values, rules,
// calculated fields with running summaries, variables, Pixelane fields with and without OLE), the
// joining that cuts the texts to the column's 512 bytes, and the Data Type editor's list.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/tests/docmemory.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/fields/fieldlists.h"
#include "datamgr/fields/formulas.h"
#include "datamgr/fields/tests/formulastest.h"
#include "resource/fielddefinition/flddeftext.h"
#include "resource/fielddefinition/objectinsertion.h"
#include "resource/framework/tests/controls_support.h"
#include "utils/intl.h"
#include "utils/submem.h"

namespace {

std::string Separator() {
  return std::string(1, GetIntlSettings()->listSeparator) + " ";
}

int OneClass(HWND list) {
  SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Paint Picture\tPaint.Picture"));
  return 1;
}

class OptionsTexts : public ctltest::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    doc_ = NewDocumentData("/tmp/FLDDEFTEXT.VLQ", 0);
    ASSERT_NE(doc_, nullptr);
    previous_ = SetCurrentDocument(doc_);
    ASSERT_TRUE(vlqtest::SetTableCount(doc_, 1));
    std::strcpy(doc_->tables[0].name, "ITEMS");
    ASSERT_TRUE(vlqtest::SetMemoryFields(&doc_->tables[0], 4));
    std::strcpy(doc_->tables[0].fields[1].name, "NAME");
    ASSERT_TRUE(vlqtest::SetMemoryFields(doc_->calcTable, 1));
    ASSERT_TRUE(vlqtest::SetMemoryFields(doc_->pseudoTable, 1));
  }
  void TearDown() override {
    SetInsertableClassLister(nullptr);
    SetSummaryDescriber(nullptr);
    SetCurrentDocument(previous_);
    FreeDocumentData(doc_, TRUE);
    WindowTest::TearDown();
  }
  FieldDescriptor& Field(DWORD id) { return *GetFieldDescriptor(doc_, id); }
  std::string Text(DWORD id) {
    char out[kFieldOptionsTextSize];
    std::memset(out, 'x', sizeof out);
    const int length = FormatFieldOptionsText(doc_, id, out);
    EXPECT_EQ(length, static_cast<int>(std::strlen(out)));
    return out;
  }
  template <class T>
  T* Block(WORD size) {
    return static_cast<T*>(AllocSubmem(GMEM_ZEROINIT, size, doc_->pool));
  }
  DefaultValueHead* Default(WORD kind) {
    auto* d = Block<DefaultValueHead>(sizeof(DefaultValueHead) + 4);
    d->kind = kind;
    return d;
  }

  DocumentData* doc_ = nullptr;
  DocumentData* previous_ = nullptr;
};

TEST_F(OptionsTexts, DefaultKindsAndRulesOfATableField) {
  struct Case {
    WORD kind;
    BYTE required, unique;
    bool range, list, existing, formula;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {0, 0, 0, false, false, false, false, {}},
      {1, 0, 0, false, false, false, false, {"Previous Record"}},
      {2, 0, 0, false, false, false, false, {"Auto-enter Serial"}},
      {3, 0, 0, false, false, false, false, {"Creation Date"}},
      {4, 0, 0, false, false, false, false, {"Creation Time"}},
      {5, 0, 0, false, false, false, false, {"Auto-enter Data"}},
      {6, 0, 0, false, false, false, false, {"Creation Formula"}},
      {7, 0, 0, false, false, false, false, {"Modification Date"}},
      {8, 0, 0, false, false, false, false, {"Modification Time"}},
      {9, 0, 0, false, false, false, false, {"Modification Formula"}},
      {0, 1, 0, false, false, false, false, {"Filled In"}},
      {0,
       1,
       1,
       true,
       true,
       true,
       true,
       {"Filled In", "Unique", "Range", "Value List", "In Existing Field: NAME", "When Formula Is True"}},
      {1, 0, 1, false, false, true, false, {"Previous Record", "Unique", "In Existing Field: NAME"}},
      {2, 0, 0, false, false, false, true, {"Auto-enter Serial", "When Formula Is True"}},
  };
  const DWORD id = MakeFieldId(1, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind * 100 + c.required * 10 + c.unique);
    FieldDescriptor& f = Field(id);
    FreeSubmemChecked(f.defaultValue);
    FreeSubmemChecked(f.validation);
    f.defaultValue = c.kind ? Default(c.kind) : nullptr;
    f.validation = nullptr;
    if (c.required || c.unique || c.range || c.list || c.existing || c.formula) {
      auto* v = Block<ValidationHead>(sizeof(ValidationHead) + 16);
      v->required = c.required;
      v->unique = c.unique;
      v->rangeOffset = c.range ? sizeof(ValidationHead) : 0;
      v->listOffset = c.list ? sizeof(ValidationHead) : 0;
      v->formulaOffset = c.formula ? sizeof(ValidationHead) : 0;
      v->existingField = c.existing ? MakeFieldId(1, 2) : 0;
      f.validation = v;
    }
    std::string expected;
    for (const std::string& part : c.expected) expected += (expected.empty() ? "" : Separator()) + part;
    EXPECT_EQ(Text(id), expected);
  }
}

TEST_F(OptionsTexts, AMemoFieldHasNoText) {
  FieldDescriptor& f = Field(MakeFieldId(1, 1));
  f.type = kMemoFieldType;
  f.defaultValue = Default(1);
  EXPECT_EQ(Text(MakeFieldId(1, 1)), "");
}

TEST_F(OptionsTexts, APixelaneFieldNamesItsObjectTypeOnlyWhenObjectsCanBeInserted) {
  const DWORD id = MakeFieldId(1, 1);
  FieldDescriptor& f = Field(id);
  f.type = kPictureFieldType;
  auto* type = Block<char>(16);
  std::strcpy(type, "Paint.Picture");
  f.pictureOptions = type;
  EXPECT_EQ(Text(id), "OLE Disable");  // no insertable class
  SetInsertableClassLister(OneClass);
  EXPECT_EQ(Text(id), "OLE Enable - Paint.Picture");
  f.marks |= kMarkNoOleObjects;
  EXPECT_EQ(Text(id), "OLE Disable");
}

TEST_F(OptionsTexts, AVariableShowsItsTypeAndInitialValue) {
  const DWORD id = MakeFieldId(kPseudoTableId, 1);
  struct Case {
    WORD type;
    const char* initial;
    std::string expected;
  };
  const Case cases[] = {
      {0, "12", "Type: Numeric" + Separator() + "Initial Value: '12'"},
      {1, "", "Type: Text" + Separator() + "Initial Value: ''"},
      {2, "1/2/94", "Type: Date" + Separator() + "Initial Value: '1/2/94'"},
  };
  for (const Case& c : cases) {
    FieldDescriptor& f = Field(id);
    FreeSubmemChecked(f.initialValue);
    const auto length = static_cast<WORD>(std::strlen(c.initial));
    f.initialValue = Block<BYTE>(static_cast<WORD>(length + 3));
    std::memcpy(f.initialValue, &length, 2);
    std::memcpy(f.initialValue + 2, c.initial, length);
    f.type = c.type;
    EXPECT_EQ(Text(id), c.expected);
  }
}

int DescribeAllRecords(const DocumentData*, const FieldDescriptor*, LPSTR out, int size) {
  lstrcpyn(out, "Summary of all records", size);
  return lstrlen(out);
}

TEST_F(OptionsTexts, ACalculatedFieldShowsItsFormulaAndRunningSummary) {
  const DWORD id = MakeFieldId(kCalcTableId, 1);
  FieldDescriptor& f = Field(id);
  ASSERT_NE(formulatest::StartFormulaLibrary(), nullptr);
  ASSERT_EQ(CompileFormula("0", doc_, 0, kDocumentReferences, &f.formula), 0);
  EXPECT_EQ(Text(id), "0");
  SetSummaryDescriber(DescribeAllRecords);
  EXPECT_EQ(Text(id), "0" + Separator() + "Summary of all records");
  f.formula->flags |= kFormulaChained;
  EXPECT_EQ(Text(id), "0" + Separator() + "Running Total" + Separator() + "Summary of all records");
  SetSummaryDescriber(nullptr);
  EXPECT_EQ(Text(id), "0" + Separator() + "Running Total");
}

TEST_F(OptionsTexts, JoinedTextsAreCutToTheColumn) {
  struct Case {
    size_t first, second;
    size_t firstKept, secondKept;  // secondKept 0: no separator
  };
  const Case cases[] = {
      {0, 0, 0, 0},     {10, 0, 10, 0},       {0, 600, 0, 0},   {600, 0, 511, 0},
      {10, 20, 10, 20}, {400, 200, 400, 109}, {509, 5, 509, 0}, {700, 700, 511, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + "+" + std::to_string(c.second));
    const std::string a(c.first, 'a');
    const std::string b(c.second, 'b');
    char out[kFieldOptionsTextSize + 16];
    std::memset(out, 'x', sizeof out);
    JoinOptionTexts(a.c_str(), b.c_str(), out);
    std::string expected = std::string(c.firstKept, 'a');
    if (c.secondKept) expected += Separator() + std::string(c.secondKept, 'b');
    if (c.first == 0 && c.second > 0) expected = std::string(std::min<size_t>(c.second, 511), 'b');
    EXPECT_EQ(std::string(out), expected);
    EXPECT_LT(std::strlen(out), static_cast<size_t>(kFieldOptionsTextSize));
  }
}

TEST_F(OptionsTexts, TheTypeListOffersWhatTheDatabaseTypeSupports) {
  ASSERT_EQ(AddBuiltinDatabaseTypes(), 0);
  HWND combo = Child("COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL, 10, 10, 150, 100);
  auto entries = [&] {
    std::vector<std::pair<std::string, LRESULT>> shown;
    const auto n = static_cast<int>(SendMessage(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char text[64] = {};
      SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      shown.emplace_back(text, SendMessage(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0));
    }
    return shown;
  };
  SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("left over"));
  FillFieldTypeList(combo, 0);
  const std::vector<std::pair<std::string, LRESULT>> all = {
      {"Calculated", 150}, {"Variable", 152}, {"Numeric", 144}, {"Text", 145},    {"Date", 146},
      {"Time", 147},       {"Memo", 149},     {"Boolean", 148}, {"Pixelane", 151}};
  EXPECT_EQ(entries(), all);
  DatabaseType* type = GetDatabaseType(0);
  const FieldTypeLimits saved = type->fieldLimits[kPictureFieldType];
  type->fieldLimits[kPictureFieldType].flag1 = 0;
  FillFieldTypeList(combo, 0);
  type->fieldLimits[kPictureFieldType] = saved;
  std::vector<std::pair<std::string, LRESULT>> withoutPictures(all.begin(), all.end() - 1);
  EXPECT_EQ(entries(), withoutPictures);
  FreeDatabaseTypes();
}

}  // namespace
