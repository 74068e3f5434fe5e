// Growable buffers and the key table's growth: capacities, offsets, the "at least" growth rule,
// and refused growth leaving everything as it was.
#include "utils/buffers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "heap.h"
#include "kernel/memory.h"

namespace {

// Turns the simulated allocation failure off on leaving the test, also when an ASSERT returns
// early, so that it can't spill into later tests.
struct FailureOff {
  ~FailureOff() { MemDebugFailAfter(-1); }
};

TEST(GrowBuffer, DefaultCapacityAndGrowthToWhatTheAppendNeeds) {
  GrowBuffer* b = CreateGrowBuffer(0);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->capacity, 200u);
  EXPECT_EQ(b->used, 0u);
  EXPECT_EQ(GlobalSize(b->hData), 200u);
  std::vector<BYTE> first(150, 'a'), second(60, 'b');
  EXPECT_EQ(AppendToGrowBuffer(b, first.data(), 150), 0u);
  EXPECT_EQ(b->capacity, 200u);
  // The result is the offset where the bytes were put, the old `used`. 150 + 60 = 210 no longer
  // fits in 200, and the new capacity is those 210 plus 100; half more than 200 would give only
  // 300.
  EXPECT_EQ(AppendToGrowBuffer(b, second.data(), 60), 150u);
  EXPECT_EQ(b->capacity, 310u);
  EXPECT_GE(GlobalSize(b->hData), 310u);
  EXPECT_EQ(b->used, 210u);
  EXPECT_EQ(b->pData[149], 'a');
  EXPECT_EQ(b->pData[150], 'b');
  EXPECT_EQ(b->pData[209], 'b');
  EXPECT_EQ(b->pData[210], 0);  // grown bytes are zero

  // Detaching passes the memory handle to the caller, who has to free it; b is not used after
  // this.
  HGLOBAL h = DetachGrowBuffer(b);
  ASSERT_NE(h, nullptr);
  const auto* data = static_cast<const BYTE*>(GlobalLock(h));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data[0], 'a');
  EXPECT_EQ(data[150], 'b');
  GlobalUnlock(h);
  EXPECT_EQ(GlobalFree(h), nullptr);
}

TEST(GrowBuffer, FillingExactlyTheFreeSpaceAlsoGrows) {
  struct Case {
    DWORD initial, first, second, capacityAfter;
  } cases[] = {
      {10, 4, 6, 110},   // 4 + 6 reaches the capacity: grows
      {10, 4, 5, 10},    // one byte stays free: no growth
      {10, 10, 0, 110},  // the first append fills it
      {1, 0, 0, 1},
  };
  for (const Case& c : cases) {
    GrowBuffer* b = CreateGrowBuffer(c.initial);
    ASSERT_NE(b, nullptr);
    // One byte more than needed keeps the vector from being empty in the last case, where both
    // lengths are 0.
    std::vector<BYTE> bytes(c.first + c.second + 1, 'x');
    EXPECT_EQ(AppendToGrowBuffer(b, bytes.data(), c.first), 0u);
    EXPECT_EQ(AppendToGrowBuffer(b, bytes.data(), c.second), c.first);
    EXPECT_EQ(b->capacity, c.capacityAfter) << c.initial << ": " << c.first << " + " << c.second;
    GlobalFree(DetachGrowBuffer(b));
  }
}

TEST(GrowBuffer, RefusedGrowthLeavesTheBufferUnchanged) {
  FailureOff off;
  GrowBuffer* b = CreateGrowBuffer(8);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(AppendToGrowBuffer(b, "abcde", 5), 0u);
  // A copy of the fields to compare with. The refused append answers 0, which is also the offset
  // of a first append, so the fields have to show that nothing was added.
  const GrowBuffer before = *b;
  MemDebugFailAfter(0);
  // 5 + 5 bytes exceed the capacity of 8, so this append must allocate and meets the failure.
  EXPECT_EQ(AppendToGrowBuffer(b, "fghij", 5), 0u);
  MemDebugFailAfter(-1);
  EXPECT_EQ(b->used, before.used);
  EXPECT_EQ(b->capacity, before.capacity);
  EXPECT_EQ(b->hData, before.hData);
  ASSERT_NE(b->pData, nullptr);
  EXPECT_EQ(std::memcmp(b->pData, "abcde", 5), 0);
  // Still usable afterwards.
  EXPECT_EQ(AppendToGrowBuffer(b, "fghij", 5), 5u);
  EXPECT_EQ(std::memcmp(b->pData, "abcdefghij", 10), 0);
  GlobalFree(DetachGrowBuffer(b));
}

TEST(GrowBuffer, CreationFailureLeavesNothingAllocated) {
  FailureOff off;
  const std::size_t liveBefore = MemDebugLiveBlocks();
  const DWORD objectsBefore = GlobalDebugObjectCount();
  // Failing the first and then the second allocation covers both halfway states; in the second run
  // the block already obtained must be given back.
  for (int n = 0; n < 2; ++n) {
    MemDebugFailAfter(n);
    EXPECT_EQ(CreateGrowBuffer(0), nullptr) << "failing allocation " << n;
    MemDebugFailAfter(-1);
    EXPECT_EQ(MemDebugLiveBlocks(), liveBefore);
    EXPECT_EQ(GlobalDebugObjectCount(), objectsBefore);
  }
}

TEST(GrowBuffer, AMillionSmallAppendsKeepTheirBytesAndOffsetsWithFewReallocations) {
  constexpr DWORD kAppends = 1000000;
  constexpr DWORD kLength = 10;
  GrowBuffer* b = CreateGrowBuffer(0);
  ASSERT_NE(b, nullptr);
  int reallocations = 0;
  DWORD capacity = b->capacity;
  bool offsetsRight = true;
  char piece[kLength];
  for (DWORD i = 0; i < kAppends; ++i) {
    // The letters shift by one with each append, so neighbouring pieces differ and a piece put in
    // the wrong place is noticed.
    for (DWORD k = 0; k < kLength; ++k) piece[k] = static_cast<char>('A' + (i + k) % 26);
    // Gathered in one flag and checked after the loop, so a wrong offset is reported once instead
    // of up to a million times.
    offsetsRight = offsetsRight && AppendToGrowBuffer(b, piece, kLength) == i * kLength;
    if (b->capacity != capacity) {
      ++reallocations;
      capacity = b->capacity;
    }
  }
  EXPECT_TRUE(offsetsRight);
  EXPECT_EQ(b->used, kAppends * kLength);
  // Strictly greater, as a buffer filled to its last byte would already have grown.
  EXPECT_GT(b->capacity, b->used);
  // Growing by half each time takes about 27 steps from 200 bytes to ten million; growing by the
  // append plus 100 bytes took close to a hundred thousand.
  EXPECT_LE(reallocations, 40);
  bool bytesRight = true;
  // Looks at every 9973rd append only; the last byte of all is checked separately below.
  for (DWORD i = 0; i < kAppends && bytesRight; i += 9973)
    for (DWORD k = 0; k < kLength; ++k)
      bytesRight = bytesRight && b->pData[i * kLength + k] == static_cast<BYTE>('A' + (i + k) % 26);
  EXPECT_TRUE(bytesRight);
  EXPECT_EQ(b->pData[kAppends * kLength - 1], static_cast<BYTE>('A' + (kAppends - 1 + kLength - 1) % 26));
  GlobalFree(DetachGrowBuffer(b));
}

TEST(KeyTable, GrowsBy1024UntilTwoEntriesFit) {
  KeyTable t{};
  t.hData = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 100);
  t.pData = static_cast<BYTE*>(GlobalLock(t.hData));
  t.capacity = 100;
  t.entryLength = 700;
  // Byte 89 is the last one before the fill position, so its mark shows whether growth keeps the
  // old contents.
  t.fillPosition = 90;
  t.pData[89] = 0x5A;
  EXPECT_EQ(EnsureBufferCapacity(&t), 1);  // 90 + 1400 needs two steps
  // Two entries need 90 + 2 * 700 = 1490 bytes. One step gives 100 + 1024 = 1124, too few; the
  // second gives 2148.
  EXPECT_EQ(t.capacity, 2148u);
  EXPECT_EQ(t.pData[89], 0x5A);
  EXPECT_EQ(t.pData[2000], 0);
  // 748 + 1400 = 2148 equals the capacity. Here an exact fit is enough, unlike in a GrowBuffer.
  t.fillPosition = 748;  // exactly fits: no growth
  EXPECT_EQ(EnsureBufferCapacity(&t), 1);
  EXPECT_EQ(t.capacity, 2148u);

  FailureOff off;
  // 2000 + 1400 = 3400 is more than 2148, so growth is needed and the failing allocation is
  // reached.
  t.fillPosition = 2000;
  const KeyTable before = t;
  MemDebugFailAfter(0);
  EXPECT_EQ(EnsureBufferCapacity(&t), 0);
  MemDebugFailAfter(-1);
  EXPECT_EQ(t.capacity, before.capacity);
  EXPECT_EQ(t.hData, before.hData);
  EXPECT_EQ(t.pData[89], 0x5A);
  GlobalUnlock(t.hData);
  GlobalFree(t.hData);
}

}  // namespace
