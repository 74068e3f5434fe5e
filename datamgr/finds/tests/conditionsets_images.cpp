// A condition set's stored image: written with its work buffer inside and no running state, checked
// field by field before a set is made from it, and read from the older layout with its shorter header.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "datamgr/finds/tests/conditionsets_testing.h"

using namespace condtest;

namespace {

// Builds one small set of three conditions, writes it to its stored image and compares that image
// byte by byte with what the set held. The same set then serves as the good starting point for the
// other tests: one spoils copies of its image, another rewrites it to the older layout, and both
// hand the result to the reader. Helpers find the operand records through the conditions' own
// offsets, so the tests depend on the order of the conditions but not on fixed positions in the
// value area.
constexpr WORD kTables = 3;

// Texts, a range, a number and a formula on two tables.
HGLOBAL Sample() {
  // The order matters, as the damages address conditions by index: 0 is the range, 1 the number, 2
  // the formula. MakeSet links 0 to 1 as another field and ends a table's block at 1 and again at
  // 2, so two of the five rows are in use. The caller frees the set.
  return MakeSet(1, kTables + 2,
                 {{.type = kConditionRange, .field = 1, .text = "aa", .upperText = "az"},
                  {.type = kConditionEqual, .field = 2, .number = 12.5},
                  {.type = kConditionFormula, .table = 2, .formula = "A > 3"}});
}

TEST(ConditionSetImages, TheImageHoldsNoAddressNorRunningState) {
  HGLOBAL set = Sample();
  ASSERT_NE(set, nullptr);
  // A running find: an outside work buffer, values, scan state.
  ASSERT_EQ(EnsureFormulaWorkBuffer(set, 900), 0);
  // The 900 bytes asked for above do not fit the 256 bytes inside a new set, which is what moves
  // the work buffer out of the block.
  ASSERT_EQ(EnsureCalcValueBuffer(set, 50), 0);
  ConditionSetRuntime* running = GetConditionSetRuntime(set);
  running->scanDepth = 2;
  running->currentSlot = 1;
  running->scanStack[0] = &running;
  DWORD size = 0;
  std::memset(GetFormulaWorkBuffer(set, &size), 0x77, size);
  const std::vector<BYTE> held = Bytes(set);
  const std::vector<BYTE> image = Image(set);
  // Image() returns an empty vector when the write fails, so this also stops the test before
  // offsets are read from nothing.
  ASSERT_EQ(image.size(), held.size());
  const DWORD scanStack = Long(image, kSetScanStack);
  EXPECT_EQ(Word(image, kSetWorkBufferInside), 1);
  // The inside buffer lies directly below the scan stack, so its place is worked out from there;
  // the held set's own field cannot serve, since its buffer is outside.
  EXPECT_EQ(Long(image, kSetWorkBuffer), scanStack - 256);
  EXPECT_EQ(Long(image, kSetWorkBufferSize), 256u);
  for (DWORD at = kSetScanDepth; at < kSetScanDepth + 2; ++at) EXPECT_EQ(image[at], 0) << at;
  for (DWORD at = kSetLevelSlots; at < kConditionSetHeaderSize; ++at) EXPECT_EQ(image[at], 0) << at;
  // This stretch covers the 256 bytes of the work buffer and the scan stack up to the first table
  // row, where a stale result or address would show.
  for (DWORD at = scanStack - 256; at < Long(image, kSetTableRows); ++at) EXPECT_EQ(image[at], 0) << at;
  // The conditions, rows and values as held.
  EXPECT_TRUE(std::equal(held.begin() + kConditionSetHeaderSize, held.begin() + scanStack - 256,
                         image.begin() + kConditionSetHeaderSize));
  EXPECT_TRUE(std::equal(held.begin() + Long(held, kSetTableRows), held.end(),
                         image.begin() + Long(held, kSetTableRows)));
  EXPECT_EQ(CheckConditionSetImage(image.data(), static_cast<DWORD>(image.size()), kTables), 0);
  // One byte too few must be refused rather than cut short.
  std::vector<BYTE> small(image.size() - 1);
  EXPECT_EQ(WriteConditionSetImage(set, small.data(), static_cast<DWORD>(small.size())), -1);
  // Read back, the formula gets a work buffer for its result again.
  HGLOBAL back = nullptr;
  ASSERT_EQ(ReadConditionSetImage(image.data(), static_cast<DWORD>(image.size()), FALSE, kTables, &back), 0);
  // The block read back equals the image byte for byte, so reading adds no address or state of its
  // own, and writing it again gives the same image.
  EXPECT_EQ(Bytes(back), image);
  EXPECT_EQ(GetConditionSetRuntime(back)->scanDepth, 0);
  EXPECT_EQ(Image(back), image);
  FreeConditionSet(back);
  FreeConditionSet(set);
}

// The offset of the first condition's text, and of the third condition's formula record.
DWORD TextAt(const std::vector<BYTE>& b) {
  return OperandOffset(ConditionAt(b.data(), 0)->first);
}
// The record starts with four words: code length at 0, type at 2, result size at 4 and expected
// type at 6. The code follows at kFindFormulaPrefixSize; the damages below write at these places.
DWORD FormulaAt(const std::vector<BYTE>& b) {
  return OperandOffset(ConditionAt(b.data(), 2)->first);
}
// The pointer goes into the vector's storage, so it must not be kept across a resize.
FindCondition* Nth(std::vector<BYTE>* b, WORD n) {
  return ConditionAt(b->data(), n);
}

struct Damage {
  const char* name;
  std::function<void(std::vector<BYTE>*)> spoil;
};

// Each entry starts from the good image and reads its offsets from it before changing them. The
// limits follow from the sample: three conditions of 32 bytes take 96, so a value area starting 64
// past the header overlaps the third, and a row cell of 3 is one past the last index, 2.
const Damage kDamages[] = {
    {"size word too large", [](auto* b) { PutLong(b, kSetSize, Long(*b, kSetSize) + 1); }},
    {"size word too small", [](auto* b) { PutLong(b, kSetSize, Long(*b, kSetSize) - 1); }},
    {"record shorter than the header", [](auto* b) { b->resize(60); }},
    {"record longer than its rows",
     [](auto* b) {
       b->resize(b->size() + 16);
       // The size word is changed along with the length, so the two agree and the refusal has to
       // come from the rows not ending where the block does.
       PutLong(b, kSetSize, static_cast<DWORD>(b->size()));
     }},
    {"record cut inside its rows",
     [](auto* b) {
       b->resize(b->size() - 2);
       PutLong(b, kSetSize, static_cast<DWORD>(b->size()));
     }},
    {"count past the block", [](auto* b) { PutWord(b, kSetConditionCount, 40); }},
    {"conditions over the value area",
     [](auto* b) { PutLong(b, kSetValueLow, kConditionSetHeaderSize + 64); }},
    {"rows outside the block", [](auto* b) { PutLong(b, kSetTableRows, Long(*b, kSetSize) - 2); }},
    {"scan stack above the rows", [](auto* b) { PutLong(b, kSetScanStack, Long(*b, kSetTableRows) + 4); }},
    {"work buffer over the scan stack",
     [](auto* b) { PutLong(b, kSetWorkBuffer, Long(*b, kSetScanStack) - 8); }},
    {"value area past the work buffer",
     [](auto* b) { PutLong(b, kSetValueLow, Long(*b, kSetWorkBuffer) + 1); }},
    {"inside flag 2", [](auto* b) { PutWord(b, kSetWorkBufferInside, 2); }},
    {"six table rows", [](auto* b) { PutWord(b, kSetTableRowCount, 6); }},
    {"rows in use past the rows", [](auto* b) { PutWord(b, kSetTableRowsInUse, 6); }},
    {"row cell past the count", [](auto* b) { PutWord(b, Long(*b, kSetTableRows) + 2, 3); }},
    {"row of table 4", [](auto* b) { PutWord(b, Long(*b, kSetTableRows), 4); }},
    {"type 12", [](auto* b) { Nth(b, 1)->type = kConditionTypeLimit; }},
    {"link 7", [](auto* b) { Nth(b, 0)->link = 7; }},
    {"table block without its end", [](auto* b) { Nth(b, 1)->link = kLinkNextField; }},
    {"end of table inside a block", [](auto* b) { Nth(b, 0)->link = kLinkEndOfTable; }},
    {"condition of table 0", [](auto* b) { Nth(b, 2)->tableId = 0; }},
    {"condition of the variables", [](auto* b) { Nth(b, 2)->tableId = 32766; }},
    {"operand kind 7", [](auto* b) { Nth(b, 1)->first.kind = 7; }},
    {"text offset below the value area", [](auto* b) { SetOperandOffset(&Nth(b, 0)->first, 200); }},
    {"text offset in the work buffer",
     [](auto* b) { SetOperandOffset(&Nth(b, 0)->first, Long(*b, kSetWorkBuffer)); }},
    {"text without NUL",
     [](auto* b) {
       // The text's last three bytes before the work buffer become 'x', leaving no ending zero
       // inside the value area. The work buffer behind it is all zeros in an image, so a search
       // running past the area would find an end there and miss the damage.
       const DWORD end = Long(*b, kSetWorkBuffer);
       SetOperandOffset(&Nth(b, 0)->first, end - 3);
       std::fill(b->begin() + end - 3, b->begin() + end, 'x');
     }},
    {"code length past the area", [](auto* b) { PutWord(b, FormulaAt(*b), 0x7000); }},
    {"code length 0", [](auto* b) { PutWord(b, FormulaAt(*b), 0); }},
    {"code that does not check", [](auto* b) { (*b)[FormulaAt(*b) + kFindFormulaPrefixSize] = 0xEE; }},
    {"result size not the code's",
     [](auto* b) { PutWord(b, FormulaAt(*b) + 4, Word(*b, FormulaAt(*b) + 4) + 100); }},
    {"expected type 9", [](auto* b) { PutWord(b, FormulaAt(*b) + 6, 9); }},
    {"formula record cut by the work buffer",
     [](auto* b) { SetOperandOffset(&Nth(b, 2)->first, Long(*b, kSetWorkBuffer) - 4); }},
};

TEST(ConditionSetImages, EachDamageIsFoundAndNoSetIsMade) {
  HGLOBAL set = Sample();
  ASSERT_NE(set, nullptr);
  const std::vector<BYTE> image = Image(set);
  // The unspoilt image has to pass first, or the refusals below would prove nothing about the
  // damage.
  ASSERT_EQ(CheckConditionSetImage(image.data(), static_cast<DWORD>(image.size()), kTables), 0);
  ASSERT_NE(TextAt(image), 0u);
  for (const Damage& d : kDamages) {
    SCOPED_TRACE(d.name);
    std::vector<BYTE> spoilt = image;
    d.spoil(&spoilt);
    EXPECT_EQ(CheckConditionSetImage(spoilt.data(), static_cast<DWORD>(spoilt.size()), kTables),
              kConditionSetDamaged);
    // A non-null start value shows that the reader itself clears the handle when it refuses.
    HGLOBAL made = reinterpret_cast<HGLOBAL>(1);
    EXPECT_EQ(ReadConditionSetImage(spoilt.data(), static_cast<DWORD>(spoilt.size()), FALSE, kTables, &made),
              kConditionSetDamaged);
    EXPECT_EQ(made, nullptr);
  }
  // Table 2 is no table of a one-table document.
  EXPECT_EQ(CheckConditionSetImage(image.data(), static_cast<DWORD>(image.size()), 1), kConditionSetDamaged);
  FreeConditionSet(set);
}

TEST(ConditionSetImages, AnOldImageReadsToTheSameConditions) {
  HGLOBAL set = Sample();
  ASSERT_NE(set, nullptr);
  const std::vector<BYTE> image = Image(set);
  const std::vector<BYTE> old = OldImage(image);
  // The older header is 90 bytes against 98, and OldImage lowers the stored offsets by the same 8.
  ASSERT_EQ(old.size() + 8, image.size());
  HGLOBAL back = nullptr;
  ASSERT_EQ(ReadConditionSetImage(old.data(), static_cast<DWORD>(old.size()), TRUE, kTables, &back), 0);
  EXPECT_EQ(Bytes(back), image);
  // The set must be freed here, because the refused reads below overwrite the handle.
  FreeConditionSet(back);
  // Read as the current layout the old image is refused, and so is one too short for the old header.
  EXPECT_EQ(ReadConditionSetImage(old.data(), static_cast<DWORD>(old.size()), FALSE, kTables, &back),
            kConditionSetDamaged);
  EXPECT_EQ(ReadConditionSetImage(old.data(), 80, TRUE, kTables, &back), kConditionSetDamaged);
  // A length whose widened size no DWORD counts is refused on the length alone, before a byte is read:
  // widened it would wrap to a few bytes.
  for (DWORD length : {0xFFFFFFF8u, 0xFFFFFFFFu}) {
    back = reinterpret_cast<HGLOBAL>(1);
    EXPECT_EQ(ReadConditionSetImage(old.data(), length, TRUE, kTables, &back), kConditionSetDamaged)
        << length;
    EXPECT_EQ(back, nullptr);
  }
  // An old image holding an outside buffer's address reads with the buffer inside.
  std::vector<BYTE> outside = old;
  // With the flag at 0 the buffer field counts as an address from an earlier run. The result must
  // still equal the image, so the reader has to work out the buffer's place again instead of
  // shifting that value by 8.
  PutWord(&outside, kSetWorkBufferInside, 0);
  PutLong(&outside, kSetWorkBuffer, 0x12345678);
  ASSERT_EQ(ReadConditionSetImage(outside.data(), static_cast<DWORD>(outside.size()), TRUE, kTables, &back),
            0);
  EXPECT_EQ(Bytes(back), image);
  FreeConditionSet(back);
  FreeConditionSet(set);
}

}  // namespace
