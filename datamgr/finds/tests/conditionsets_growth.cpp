// Growing a condition set: the block grows by whole kilobytes, and everything above the free space
// (the value area, the inside work buffer, the scan stack, the rows) moves up with every offset that
// points into it, the operands being built included.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "datamgr/finds/tests/conditionsets_testing.h"

using namespace condtest;

namespace {

std::string TextOf(int i) {
  return "value-" + std::to_string(i) + std::string(static_cast<size_t>(i % 23), 'x');
}

TEST(ConditionSetGrowth, ManyConditionsReadBackAfterEveryGrowth) {
  // Texts, formulas and ranges over two tables, enough to grow the set many times.
  std::vector<Spec> specs;
  constexpr int kCount = 400;
  for (int i = 0; i < kCount; ++i) {
    Spec c;
    c.table = i < kCount / 2 ? 1 : 2;
    c.field = static_cast<WORD>(i % 7);
    if (i % 5 == 0) {
      c.type = kConditionFormula;
      c.formula = "A > " + std::to_string(i);
    } else if (i % 5 == 1) {
      c.type = kConditionRange;
      c.text = TextOf(i);
      c.upperText = TextOf(i) + "z";
    } else if (i % 5 == 2) {
      c.type = kConditionEqual;
      c.number = i * 1.5;
    } else {
      c.text = TextOf(i);
    }
    specs.push_back(c);
  }
  HGLOBAL set = MakeSet(1, 4, specs);
  ASSERT_NE(set, nullptr);
  const std::vector<BYTE> b = Bytes(set);
  const DWORD size = Long(b, kSetSize);
  ASSERT_EQ(b.size(), size);
  EXPECT_GT(size, 8u * 1024u);
  EXPECT_EQ(size % 1024, 0u);
  // The areas keep their order and their sizes at the block's end.
  const DWORD rows = Long(b, kSetTableRows);
  EXPECT_EQ(rows, size - 2u * 2u * 4u);
  EXPECT_EQ(Long(b, kSetScanStack), rows - 16);
  EXPECT_EQ(Long(b, kSetWorkBuffer), Long(b, kSetScanStack) - 256);
  EXPECT_LE(kConditionSetHeaderSize + 32u * kCount, Long(b, kSetValueLow));
  EXPECT_EQ(Word(b, rows), 1);
  EXPECT_EQ(Word(b, rows + 2), 0);
  EXPECT_EQ(Word(b, rows + 4), 2);
  EXPECT_EQ(Word(b, rows + 6), kCount / 2);
  EXPECT_EQ(CheckConditionSetImage(Image(set).data(), size, 2), 0);
  for (int i = 0; i < kCount; ++i) {
    SCOPED_TRACE(i);
    const FindCondition* c = ConditionAt(b.data(), static_cast<WORD>(i));
    EXPECT_EQ(c->type, specs[i].type);
    EXPECT_EQ(c->fieldIndex, specs[i].field);
    for (const ConditionOperand* o : {&c->first, &c->second}) {
      if (OperandHoldsOffset(o->kind)) {
        EXPECT_GE(OperandOffset(*o), Long(b, kSetValueLow));
        EXPECT_LT(OperandOffset(*o), Long(b, kSetWorkBuffer));
      }
    }
    if (!specs[i].formula.empty()) {
      ASSERT_EQ(c->first.kind, kOperandFormula);
      const std::vector<BYTE> expected = FormulaRecord(specs[i].formula, EXPR_BOOLEAN);
      EXPECT_EQ(std::vector<BYTE>(b.begin() + OperandOffset(c->first),
                                  b.begin() + OperandOffset(c->first) + expected.size()),
                expected);
    } else if (specs[i].type == kConditionEqual) {
      double number = 0;
      std::memcpy(&number, c->first.value, 8);
      EXPECT_EQ(number, i * 1.5);
    } else {
      EXPECT_EQ(OperandText(b.data(), c->first), specs[i].text);
    }
    if (specs[i].type == kConditionRange) {
      EXPECT_EQ(OperandText(b.data(), c->second), specs[i].upperText);
    }
  }
  FreeConditionSet(set);
}

TEST(ConditionSetGrowth, GrowthIsRoundedAndMovesEveryOffset) {
  struct Case {
    DWORD extra;
    BOOL round;
    DWORD growth;
  };
  const Case cases[] = {{1, TRUE, 1024},    {1023, TRUE, 1024}, {1024, TRUE, 2048},
                        {3000, TRUE, 3072}, {100, FALSE, 100},  {0, FALSE, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extra);
    HGLOBAL set = MakeSet(1, 5, {{.text = "first"}, {.type = kConditionFormula, .formula = "A > 1"}});
    ASSERT_NE(set, nullptr);
    // The work buffer is inside, and two operands are being built.
    const std::vector<BYTE> before = Bytes(set);
    ConditionOperand text{};
    text.kind = kOperandText;
    SetOperandOffset(&text, Long(before, kSetValueLow));
    ConditionOperand number{};
    number.kind = kOperandNumber;
    SetOperandOffset(&number, 77);
    ASSERT_EQ(GrowConditionSet(&set, c.extra, c.round, &text, &number), 0);
    const std::vector<BYTE> after = Bytes(set);
    ASSERT_EQ(after.size(), before.size() + c.growth);
    EXPECT_EQ(Long(after, kSetSize), before.size() + c.growth);
    for (DWORD at : {kSetTableRows, kSetValueLow, kSetScanStack, kSetWorkBuffer})
      EXPECT_EQ(Long(after, at), Long(before, at) + c.growth) << at;
    EXPECT_EQ(OperandOffset(text), Long(before, kSetValueLow) + c.growth);
    EXPECT_EQ(OperandOffset(number), 77u);  // a number holds no offset
    // Everything from the value area's low end moved up whole, the header and conditions stayed.
    const DWORD low = Long(before, kSetValueLow);
    EXPECT_TRUE(std::equal(before.begin() + low, before.end(), after.begin() + low + c.growth));
    for (WORD i = 0; i < 2; ++i) {
      EXPECT_EQ(OperandOffset(ConditionAt(after.data(), i)->first),
                OperandOffset(ConditionAt(before.data(), i)->first) + c.growth);
    }
    EXPECT_EQ(OperandText(after.data(), ConditionAt(after.data(), 0)->first), "first");
    FreeConditionSet(set);
  }
}

TEST(ConditionSetGrowth, AnOutsideWorkBufferStaysWhereItIs) {
  HGLOBAL set = MakeSet(1, 5, {{.text = "a"}});
  ASSERT_NE(set, nullptr);
  ASSERT_EQ(EnsureFormulaWorkBuffer(set, 1000), 0);
  DWORD size = 0;
  BYTE* outside = GetFormulaWorkBuffer(set, &size);
  ASSERT_NE(outside, nullptr);
  EXPECT_EQ(size, 1000u);
  std::memset(outside, 0x5A, size);
  const std::vector<BYTE> before = Bytes(set);
  EXPECT_EQ(Word(before, kSetWorkBufferInside), 0);
  EXPECT_EQ(Long(before, kSetWorkBuffer), 0u);  // no address in the block
  ASSERT_EQ(GrowConditionSet(&set, 10, TRUE, nullptr, nullptr), 0);
  const std::vector<BYTE> after = Bytes(set);
  EXPECT_EQ(Long(after, kSetWorkBuffer), 0u);
  EXPECT_EQ(Long(after, kSetWorkBufferSize), 1000u);
  BYTE* again = GetFormulaWorkBuffer(set, &size);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again[999], 0x5A);
  // A smaller need leaves it; a larger one grows it.
  EXPECT_EQ(EnsureFormulaWorkBuffer(set, 10), 0);
  EXPECT_EQ(EnsureFormulaWorkBuffer(set, 4000), 0);
  GetFormulaWorkBuffer(set, &size);
  EXPECT_EQ(size, 4000u);
  FreeConditionSet(set);
}

}  // namespace
