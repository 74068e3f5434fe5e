// Conditions copied between sets with their texts and formulas, sets copied and shared, the buffers
// kept beside a set, and the fields a set's conditions name.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "datamgr/finds/tests/conditionsets_testing.h"

using namespace condtest;

namespace {

// The three conditions cover a pair of texts, a formula as a bound and a formula standing as the
// whole condition.
TEST(ConditionSetCopies, AConditionIsCopiedWithItsTextsAndFormulas) {
  HGLOBAL source = MakeSet(1, 5,
                           {{.type = kConditionRange, .field = 3, .text = "from", .upperText = "to"},
                            {.type = kConditionAtLeast, .field = 4, .formula = "A * 2 + 1"},
                            {.type = kConditionFormula, .formula = "B = 'x'"}});
  ASSERT_NE(source, nullptr);
  // Into another set, and into the source itself (which moves as it grows).
  for (bool intoItself : {false, true}) {
    SCOPED_TRACE(intoItself);
    HGLOBAL target = intoItself ? source : NewConditionSet(1, 5);
    ASSERT_NE(target, nullptr);
    // Fill the target's free space so that every copy grows it.
    const DWORD free = GetConditionFreeSpace(Bytes(target).data());
    // Leaving 8 bytes free is less than one condition takes, so the next copy cannot fit without
    // growth. The handle is passed by address because the call may change it.
    const DWORD at = ReserveConditionValueSpace(&target, free - 8);
    {
      auto* t = static_cast<BYTE*>(GlobalLock(target));
      // Moving the value area's low end down to the reserved offset is what makes the space count
      // as used.
      std::memcpy(t + kSetValueLow, &at, 4);
      GlobalUnlock(target);
    }
    for (WORD i = 0; i < 3; ++i) {
      const auto* s = static_cast<const BYTE*>(GlobalLock(source));
      // Kept by value: when the set is copied into itself, growth can move the block and leave a
      // pointer into it stale.
      const FindCondition from = *ConditionAt(s, i);
      WORD index = 0;
      const int status = CopyFindCondition(&index, &target, ConditionAt(s, i), s);
      GlobalUnlock(source);
      ASSERT_EQ(status, 0);
      // Both images are taken after the copy, so that offsets are looked up in the block they now
      // belong to.
      const std::vector<BYTE> t = Bytes(target);
      const std::vector<BYTE> sb = Bytes(source);
      const FindCondition* copy = ConditionAt(t.data(), index);
      EXPECT_EQ(copy->type, from.type);
      EXPECT_EQ(copy->fieldIndex, from.fieldIndex);
      EXPECT_EQ(copy->tableId, from.tableId);
      // The link is not carried over from the source: the copy closes its request whatever
      // followed the original.
      EXPECT_EQ(copy->link, kLinkEndOfRequest);
      const FindCondition* original = ConditionAt(sb.data(), i);
      for (auto [o, c] :
           {std::pair{&original->first, &copy->first}, std::pair{&original->second, &copy->second}}) {
        // Texts and formulas are compared by content, since their offsets differ between the sets.
        // For other operands the kind alone is checked.
        ASSERT_EQ(c->kind, o->kind);
        if (o->kind == kOperandText) {
          EXPECT_EQ(OperandText(t.data(), *c), OperandText(sb.data(), *o));
        } else if (o->kind == kOperandFormula) {
          // A formula record begins with a length word that does not count its prefix, so the
          // prefix size is added to get the whole record.
          const DWORD length = kFindFormulaPrefixSize + Word(sb, OperandOffset(*o));
          EXPECT_TRUE(std::equal(sb.begin() + OperandOffset(*o), sb.begin() + OperandOffset(*o) + length,
                                 t.begin() + OperandOffset(*c)));
        }
      }
    }
    // Copying into itself leaves one set, now under the target's handle, which the last line
    // frees. Otherwise the target is a set of its own and goes here.
    if (intoItself)
      source = target;
    else
      FreeConditionSet(target);
  }
  FreeConditionSet(source);
}

TEST(ConditionSetCopies, CopiesStandAloneAndSharedSetsGoWithTheirLastHolder) {
  HGLOBAL set = MakeSet(1, 5, {{.text = "kept"}});
  ASSERT_NE(set, nullptr);
  ASSERT_EQ(EnsureFormulaWorkBuffer(set, 600), 0);
  ASSERT_EQ(EnsureCalcValueBuffer(set, 40), 0);
  ConditionSetRuntime* running = GetConditionSetRuntime(set);
  ASSERT_NE(running, nullptr);
  // A mark in the running state: the copy must start at 0, while the original still shows 3 after
  // being shared and freed twice.
  running->scanDepth = 3;
  HGLOBAL copy = CopyConditionSet(set);
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy, set);
  {
    const std::vector<BYTE> a = Bytes(set);
    const std::vector<BYTE> b = Bytes(copy);
    ASSERT_EQ(a.size(), b.size());
    // The comparison starts behind the header, so conditions and values must match byte for byte
    // while header fields may differ.
    EXPECT_TRUE(
        std::equal(a.begin() + kConditionSetHeaderSize, a.end(), b.begin() + kConditionSetHeaderSize));
    EXPECT_EQ(OperandText(b.data(), ConditionAt(b.data(), 0)->first), "kept");
  }
  // Its own buffers of the same sizes, and no running state.
  DWORD size = 0;
  EXPECT_NE(GetFormulaWorkBuffer(copy, &size), GetFormulaWorkBuffer(set, nullptr));
  EXPECT_EQ(size, 600u);
  EXPECT_NE(GetCalcValueBuffer(copy, &size), GetCalcValueBuffer(set, nullptr));
  EXPECT_EQ(size, 40u);
  EXPECT_EQ(GetConditionSetRuntime(copy)->scanDepth, 0);
  FreeConditionSet(copy);
  // GlobalFlags answers GMEM_INVALID_HANDLE for a handle that has been freed, which shows that the
  // block is really gone.
  EXPECT_EQ(GlobalFlags(copy), GMEM_INVALID_HANDLE);

  // Sharing returns the same handle and adds a holder. Two shares make three holders, so two frees
  // leave the set alive and the third releases it.
  EXPECT_EQ(ShareConditionSet(set), set);
  EXPECT_EQ(ShareConditionSet(set), set);
  FreeConditionSet(set);
  FreeConditionSet(set);
  EXPECT_NE(GlobalFlags(set), GMEM_INVALID_HANDLE);
  EXPECT_EQ(GetConditionSetRuntime(set)->scanDepth, 3);
  FreeConditionSet(set);
  EXPECT_EQ(GlobalFlags(set), GMEM_INVALID_HANDLE);
  // Null is accepted by all three: freeing does nothing, sharing and copying give null back.
  FreeConditionSet(nullptr);
  EXPECT_EQ(ShareConditionSet(nullptr), nullptr);
  EXPECT_EQ(CopyConditionSet(nullptr), nullptr);
}

WORD g_asked[2];
// Stands in for the calculated-field lookup: remembers the last question and answers 30 for table
// 0x7FFF, 12 for others.
WORD LengthOf(WORD tableId, WORD fieldIndex) {
  g_asked[0] = tableId;
  g_asked[1] = fieldIndex;
  return tableId == 0x7FFF ? 30 : 12;
}

TEST(ConditionSetCopies, CalculatedFieldsSizeTheValueBuffer) {
  // Installed before any set is made, because the value buffer is sized as the condition is added.
  CalcResultLengthProc old = SetCalcResultLength(&LengthOf);
  struct Case {
    WORD table;
    DWORD size;  // of the value buffer after the condition, 0: none
  };
  // The buffer is two bytes larger than the length answered: 30 gives 32 and 12 gives 14. A field
  // of table 1 needs no buffer.
  const Case cases[] = {{1, 0}, {0x7FFF, 32}, {kSummaryKeyTable, 14}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    HGLOBAL set = MakeSet(1, 5, {{.table = c.table, .field = 6, .text = "v"}});
    ASSERT_NE(set, nullptr);
    DWORD size = 0;
    const BYTE* buffer = GetCalcValueBuffer(set, &size);
    EXPECT_EQ(size, c.size);
    EXPECT_EQ(buffer != nullptr, c.size != 0);
    if (c.size) {
      EXPECT_EQ(g_asked[1], 6);
    }
    FreeConditionSet(set);
  }
  // The setter returns the procedure it replaces, so this both restores the old one and shows that
  // LengthOf was in place.
  EXPECT_EQ(SetCalcResultLength(old), &LengthOf);
}

struct Seen {
  std::vector<std::pair<WORD, WORD>> fields;  // (field number, table)
  // Visit stops the walk once this many fields are seen; -1 is never reached.
  int stopAt = -1;
};
// A reference is one byte, then the field number and the table as two-byte words at offsets 1 and
// 3, copied out because they are unaligned. The context carries the Seen to fill.
SHORT Visit(BYTE* reference, ExprContext context) {
  auto* seen = reinterpret_cast<Seen*>(context);
  WORD number = 0;
  WORD table = 0;
  std::memcpy(&number, reference + 1, 2);
  std::memcpy(&table, reference + 3, 2);
  seen->fields.emplace_back(number, table);
  return static_cast<int>(seen->fields.size()) == seen->stopAt ? 9 : 0;
}

TEST(ConditionSetCopies, TheFieldsOfEveryConditionAreVisited) {
  HGLOBAL set = MakeSet(1, 5,
                        {{.type = kConditionEqual, .table = 1, .field = 4, .number = 1},
                         {.type = kConditionInactive, .table = 1, .field = 5, .number = 1},
                         {.type = kConditionFormula, .table = 1, .field = 6, .formula = "B = 'q'"},
                         {.type = kConditionAtLeast, .table = 2, .field = 0, .formula = "A + 1"},
                         {.type = kConditionPattern, .table = 0x7FFF, .field = 2, .text = "a*"}});
  ASSERT_NE(set, nullptr);
  auto* s = static_cast<BYTE*>(GlobalLock(set));
  Seen seen;
  EXPECT_EQ(ForEachConditionField(s, &Visit, reinterpret_cast<ExprContext>(&seen)), 0);
  // The inactive condition names nothing, the "if" condition only its formula's fields.
  const std::vector<std::pair<WORD, WORD>> expected = {{5, 1}, {2, 2}, {1, 2}, {1, 1}, {3, 0x7FFF}};
  EXPECT_EQ(seen.fields, expected);
  Seen stopping;
  stopping.stopAt = 2;
  // A nonzero answer from the visitor ends the walk at once and is passed back, so the second
  // field is the last one seen.
  EXPECT_EQ(ForEachConditionField(s, &Visit, reinterpret_cast<ExprContext>(&stopping)), 9);
  EXPECT_EQ(stopping.fields.size(), 2u);
  GlobalUnlock(set);
  FreeConditionSet(set);
}

}  // namespace
