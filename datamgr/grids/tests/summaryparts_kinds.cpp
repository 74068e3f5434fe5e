// Summary parts of crosstabs and charts on a document of ORDERS (PRICE a number, CITY a text): the
// kind a part takes without one, the private field it shows, the shared field of another kind made
// once, and the "Total" part.
#include "datamgr/grids/summaryparts.h"

#include <memory>

#include "datamgr/fields/autocalcfields.h"
#include "datamgr/fields/fieldexpressions.h"
#include "datamgr/fields/tests/ordersfields_fixture.h"

namespace {

constexpr DWORD kPrice = MakeFieldId(1, 1);
constexpr DWORD kCity = MakeFieldId(1, 2);

class SummaryParts : public fieldtest::OrdersFieldsTest {
 protected:
  void SetUp() override { SetUpOrders("CITY"); }
  std::unique_ptr<RSummaryPart> Part(DWORD field, SHORT kind) {
    TableColumn column;
    column.fieldId = field;
    column.SetText("Amounts");
    return std::unique_ptr<RSummaryPart>(ConstructSummaryPart(&column, kSummaryPartOfField, kind));
  }
  // The automatic field's formula as text.
  std::string FormulaOf(DWORD id) {
    LPSTR text = FieldFormulaText(doc_, id, 1);
    std::string out = text ? text : "";
    FreeFormulaText(text);
    return out;
  }
};

TEST_F(SummaryParts, APartWithoutAKindCountsTextAndSumsNumbers) {
  const struct {
    DWORD field;
    SHORT kind;
    SHORT expected;
    const char* formula;
  } cases[] = {{kCity, -1, 1, "SCount(CITY)"}, {kPrice, -1, 2, "SSum(PRICE)"}, {kPrice, 4, 4, "SMax(PRICE)"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.formula);
    auto part = Part(c.field, c.kind);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->summaryKind, c.expected);
    EXPECT_EQ(part->summarisedField, c.field);
    EXPECT_EQ(part->flags & kItemSummaryMask, kSummaryPartOfField);
    EXPECT_STREQ(part->Text(), "Amounts");
    // The part shows a private field of its own.
    const DWORD shown = part->Field(-1);
    ASSERT_EQ(FieldTable(shown), kCalcTableId);
    EXPECT_EQ(part->GetSummaryCalcField(c.expected), shown);
    EXPECT_EQ(FormulaOf(shown), c.formula);
    EXPECT_TRUE(GetFieldDescriptor(doc_, shown)->options2 & kCalcFieldPrivate);
    EXPECT_EQ(std::strncmp(GetFieldDescriptor(doc_, shown)->name, "_AutoCalc", 9), 0);
  }
}

TEST_F(SummaryParts, AnotherKindMakesTheSharedFieldOnce) {
  auto part = Part(kPrice, -1);
  ASSERT_NE(part, nullptr);
  const WORD before = doc_->calcTable->fieldCount;
  const DWORD average = part->GetSummaryCalcField(0);
  ASSERT_NE(average, 0u);
  EXPECT_EQ(doc_->calcTable->fieldCount, before + 1);
  EXPECT_EQ(FormulaOf(average), "SAverage(PRICE)");
  EXPECT_FALSE(GetFieldDescriptor(doc_, average)->options2 & kCalcFieldPrivate);
  EXPECT_EQ(part->GetSummaryCalcField(0), average);
  EXPECT_EQ(doc_->calcTable->fieldCount, before + 1);
  // Another part asking for the same summary shares the field.
  auto other = Part(kPrice, 2);
  EXPECT_EQ(other->GetSummaryCalcField(0), average);
  const struct {
    SHORT kind;
    DWORD expected;
  } edges[] = {{8, kNoFieldId}, {100, kNoFieldId}, {-1, kPrice}};
  for (const auto& e : edges) EXPECT_EQ(part->GetSummaryCalcField(e.kind), e.expected) << e.kind;
}

TEST_F(SummaryParts, ATotalIsAFieldlessPartTitledTotal) {
  RTextStyle style;
  style.attributes.font.flags = 0x0010;
  std::unique_ptr<RSummaryPart> total(MakeTotalSummaryPart(2, &style));
  ASSERT_NE(total, nullptr);
  EXPECT_STREQ(total->Text(), "Total");
  EXPECT_EQ(total->size, kTotalPartWidth);
  EXPECT_EQ(total->fieldId, kNoFieldId);
  EXPECT_EQ(total->flags & kItemSummaryMask, kSummaryPartTotal);
  EXPECT_EQ(total->summaryKind, 2);
  ASSERT_NE(total->styles[0], nullptr);
  EXPECT_NE(total->styles[0], &style);
  EXPECT_EQ(total->styles[0]->attributes.font.flags, 0x0010 | kTotalStyleBit);
  EXPECT_EQ(style.attributes.font.flags, 0x0010);
}

}  // namespace
