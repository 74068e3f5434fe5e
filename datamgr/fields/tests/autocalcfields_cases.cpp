// Automatic calculated fields: unique names of at most 32 characters with their suffixes, the
// flags and sizes of a new field, a shared summary field found again for the same summary and a
// private one never reused, and the view's calculated values forgotten after every addition.
#include "datamgr/fields/autocalcfields.h"

#include <cstring>
#include <string>
#include <vector>

#include "datamgr/fields/tests/ordersfields_fixture.h"

namespace {

// 28 characters: "Auto_Sum_of_" and this make 40.
const char kLongName[] = "QUARTERLY_REVENUE_FORECASTED";
// Table 1 is ORDERS; its second field carries the long name handed to SetUpOrders.
constexpr DWORD kPrice = MakeFieldId(1, 1);
constexpr DWORD kLong = MakeFieldId(1, 2);
// A command's distance from kSummaryCommandFirst is the summary kind: 2 is the sum, as in the
// names case where kind 2 gives Auto_Sum_of_PRICE.
constexpr WORD kSumCommand = kSummaryCommandFirst + 2;

// Counts calls of the reset hook. It is global because the hook is a plain function pointer that
// cannot reach the fixture.
int g_resets = 0;
int CountReset() {
  ++g_resets;
  return 1;
}

// Fixture over the ORDERS document that stands in for the cache of calculated values with a
// counter, so a test can tell how often an addition made the view forget them.
class AutoCalcFields : public fieldtest::OrdersFieldsTest {
 protected:
  void SetUp() override {
    SetUpOrders(kLongName);
    // The second field becomes an eight-byte number, so that it can be summed as PRICE can. This
    // has to follow SetUpOrders, which makes doc_.
    doc_->tables[0].fields[1].type = 0;
    doc_->tables[0].fields[1].valueSize = 8;
    g_resets = 0;
    SetCalcValueCacheReset(&CountReset);
  }
  void TearDown() override {
    // The hook is taken out before the document goes, so the library keeps no pointer to this
    // counter for later tests.
    SetCalcValueCacheReset(nullptr);
    OrdersFieldsTest::TearDown();
  }
  // Calculated fields of the names (their formulas do not matter to names).
  void Named(const std::vector<std::string>& names) {
    // This replaces the earlier calculated fields, so each call starts from just the names given
    // and the next new field has the number names.size() + 1.
    CalculatedFields(std::vector<std::vector<DWORD>>(names.size(), std::vector<DWORD>{kPrice}));
    for (size_t i = 0; i < names.size(); ++i) std::strcpy(doc_->calcTable->fields[i].name, names[i].c_str());
  }
  std::string Name(SHORT kind, DWORD field) {
    char name[kFieldNameRoom];
    // The filler leaves no zero bytes in the buffer, so a name written without its terminator
    // cannot pass by luck.
    std::memset(name, 'x', sizeof name);
    if (!MakeAutoCalcName(doc_, kind, field, name)) return "<refused>";
    EXPECT_LE(std::strlen(name), 32u);
    return name;
  }
  // Gives null after a failed compilation, since EXPECT_EQ lets the test go on. In these tests the
  // record ends up as the formula of a calculated field.
  FormulaRecord* Compile(const char* text) {
    FormulaRecord* f = nullptr;
    EXPECT_EQ(CompileFormula(text, doc_, 1, kDocumentReferences, &f), 0) << text;
    return f;
  }
};

// The names that earlier additions would have left: Generic(3) is _AutoCalc, _AutoCalc_2,
// _AutoCalc_3. The first copy has no number, so counting starts at 2.
std::vector<std::string> Generic(int count) {
  std::vector<std::string> names{"_AutoCalc"};
  for (int n = 2; n <= count; ++n) names.push_back("_AutoCalc_" + std::to_string(n));
  return names;
}

TEST_F(AutoCalcFields, NamesAreCutAndMadeUnique) {
  const std::string cut = std::string("Auto_Sum_of_") + kLongName;  // 40 characters
  struct Case {
    const char* what;
    std::vector<std::string> existing;
    SHORT kind;
    DWORD field;
    std::string name;
  } cases[] = {
      {"the first generic name", {}, kAutoCalcGeneric, 0, "_AutoCalc"},
      {"the second", {"_AutoCalc"}, kAutoCalcGeneric, 0, "_AutoCalc_2"},
      {"compared without case", {"_AUTOCALC", "_autocalc_2"}, kAutoCalcGeneric, 0, "_AutoCalc_3"},
      {"the tenth", Generic(9), kAutoCalcGeneric, 0, "_AutoCalc_10"},
      {"a summary name", {}, 2, kPrice, "Auto_Sum_of_PRICE"},
      {"each kind its own", {}, 0, kPrice, "Auto_Average_of_PRICE"},
      {"the last kind", {}, 7, kPrice, "Auto_NPV_of_PRICE"},
      {"a long name cut to 32", {}, 2, kLong, cut.substr(0, 32)},
      {"its second copy suffixed at character 30", {cut.substr(0, 32)}, 2, kLong, cut.substr(0, 29) + "_2"},
      {"its tenth copy",
       {cut.substr(0, 32), cut.substr(0, 29) + "_2", cut.substr(0, 29) + "_3", cut.substr(0, 29) + "_4",
        cut.substr(0, 29) + "_5", cut.substr(0, 29) + "_6", cut.substr(0, 29) + "_7",
        cut.substr(0, 29) + "_8", cut.substr(0, 29) + "_9"},
       2,
       kLong,
       cut.substr(0, 28) + "_10"},
      {"a missing field", {}, 1, MakeFieldId(1, 9), "Auto_Count_of_"},
      {"a kind past the last", {}, 8, kPrice, "<refused>"},
      {"a kind before the generic one", {}, -2, kPrice, "<refused>"},
  };
  // The suffix takes the place of the end of a long name. One digit keeps 29 characters and adds
  // "_2"; two digits keep 28 and add "_10"; both make 31, within the limit of 32.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Named(c.existing);
    EXPECT_EQ(Name(c.kind, c.field), c.name);
  }
}

TEST_F(AutoCalcFields, ANewFieldIsAutomaticSizedByItsFormulaAndForgetsTheCachedValues) {
  Named({});
  FormulaRecord* f = Compile("PRICE + 1");
  const DWORD id = AddAutoCalcField(doc_, "_AutoCalc", f, FALSE);
  ASSERT_EQ(id, MakeFieldId(kCalcTableId, 1));
  // This refers into the field array, which the next addition has to grow, so everything read
  // through it is checked before that.
  const FieldDescriptor& made = Field(id);
  EXPECT_STREQ(made.name, "_AutoCalc");
  EXPECT_EQ(made.options2, kCalcFieldAutomatic);
  EXPECT_EQ(made.formula, f);
  EXPECT_EQ(made.type, 0);
  EXPECT_EQ(made.valueSize, 8);
  EXPECT_EQ(made.fieldId, id);
  EXPECT_EQ(g_resets, 1);
  // Laid out in the calculated fields' record, blank.
  ASSERT_NE(doc_->calcTable->workRecord, nullptr);
  // The record must have room for the eight bytes of the value and one more byte from its offset
  // on.
  EXPECT_GE(doc_->calcTable->recordLength, made.valueOffset + 9u);
  EXPECT_EQ(doc_->calcTable->workRecord[made.valueOffset], 0x80);

  // The last argument marks the field private, which adds a flag to the automatic one and does not
  // replace it.
  const DWORD mine = AddAutoCalcField(doc_, "_AutoCalc_2", Compile("ORDERS.PRICE * 2"), TRUE);
  EXPECT_EQ(mine, MakeFieldId(kCalcTableId, 2));
  EXPECT_EQ(Field(mine).options2, kCalcFieldAutomatic | kCalcFieldPrivate);
  EXPECT_EQ(g_resets, 2);
  // Without a formula nothing is added, so the result is 0 and the cached values are left alone:
  // the counter stays at 2.
  EXPECT_EQ(AddAutoCalcField(doc_, "NONE", nullptr, FALSE), 0u);
  EXPECT_EQ(g_resets, 2);
}

TEST_F(AutoCalcFields, SummariesOfOneKindOverOneFieldShareOneField) {
  Named({});
  const DWORD sum = GetAutoCalcField(doc_, kSumCommand, kPrice);
  ASSERT_EQ(sum, MakeFieldId(kCalcTableId, 1));
  EXPECT_STREQ(Field(sum).name, "Auto_Sum_of_PRICE");
  EXPECT_EQ(Field(sum).options2, kCalcFieldAutomatic);
  // The match is found by the summary itself, so the second request adds no field and no _2 name.
  EXPECT_EQ(GetAutoCalcField(doc_, kSumCommand, kPrice), sum) << "the second summary shares it";
  EXPECT_EQ(doc_->calcTable->fieldCount, 1);

  // Another kind, or another field, is another field.
  const DWORD count = GetAutoCalcField(doc_, kSummaryCommandFirst + 1, kPrice);
  EXPECT_EQ(count, MakeFieldId(kCalcTableId, 2));
  EXPECT_STREQ(Field(count).name, "Auto_Count_of_PRICE");
  EXPECT_EQ(GetAutoCalcField(doc_, kSumCommand, kLong), MakeFieldId(kCalcTableId, 3));

  // A private field of the same formula is never reused, nor a field the user defined.
  Named({"Auto_Sum_of_PRICE", "MINE"});
  // Both fields get the very formula the sum command would make, so that only their flags can keep
  // them from being shared. MINE is left without the automatic flag.
  for (WORD i = 0; i < 2; ++i) {
    doc_->calcTable->fields[i].formula = Compile("SSum(PRICE)");
    doc_->calcTable->fields[i].fieldId = MakeFieldId(kCalcTableId, static_cast<WORD>(i + 1));
  }
  doc_->calcTable->fields[0].options2 = kCalcFieldAutomatic | kCalcFieldPrivate;
  const DWORD shared = GetAutoCalcField(doc_, kSumCommand, kPrice);
  // Neither candidate qualifies, so a third field is made. Its plain name is already held by the
  // private field, which is why it ends in _2. The request after it finds this new field.
  EXPECT_EQ(shared, MakeFieldId(kCalcTableId, 3));
  EXPECT_STREQ(Field(shared).name, "Auto_Sum_of_PRICE_2");
  EXPECT_EQ(GetAutoCalcField(doc_, kSumCommand, kPrice), shared);

  // Commands outside the summaries, and fields that are not there, give none.
  EXPECT_EQ(GetAutoCalcField(doc_, kSummaryCommandFirst - 1, kPrice), 0u);
  EXPECT_EQ(GetAutoCalcField(doc_, kSummaryCommandLast + 1, kPrice), 0u);
  EXPECT_EQ(GetAutoCalcField(doc_, kSumCommand, MakeFieldId(1, 9)), 0u);
  // The three refusals above added nothing on their way to returning 0.
  EXPECT_EQ(doc_->calcTable->fieldCount, 3);
}

}  // namespace
