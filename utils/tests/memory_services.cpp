// Memory services: default-pool blocks, global blocks with their handle in front, self-describing
// copies, the field-pair array, freeing from pointers, large copies and compares, the scratch buffer,
// and refused memory leaving nothing behind.
#include "utils/memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "heap.h"
#include "kernel/memory.h"
#include "platform/heap/tests/heap_testing.h"

namespace {

using heap_testing::AllZero;

// Runs the allocating step once with each of its allocations refused in turn (until it succeeds
// with none refused) and checks that a refused run answered failure and left nothing allocated.
template <class Step, class Failed, class Undo>
void EveryRefusalLeavesNothing(Step step, Failed failed, Undo undo) {
  MemDebugFailureGuard off;
  for (long n = 0;; ++n) {
    const std::size_t blocks = MemDebugLiveBlocks();
    const DWORD objects = GlobalDebugObjectCount();
    MemDebugFailAfter(n);
    auto result = step();
    MemDebugFailAfter(-1);
    if (!failed(result)) {
      undo(result);
      ASSERT_GT(n, 0) << "the step allocates nothing";
      return;
    }
    EXPECT_EQ(MemDebugLiveBlocks(), blocks) << "refusal " << n;
    EXPECT_EQ(GlobalDebugObjectCount(), objects) << "refusal " << n;
    ASSERT_LT(n, 10);
  }
}

TEST(MemoryServices, ZeroBlocksFromTheDefaultPool) {
  auto* p = static_cast<BYTE*>(AllocZeroMemory(300));
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(AllZero(p, 300));
  EXPECT_EQ(MemSizePtr(p), 300u);
  MEM_POOL_INFO info{};
  ASSERT_TRUE(MemPoolInfo(nullptr, p, &info));
  EXPECT_EQ(info.pool, MemDefaultPool());
  FreeMemory(p);
  FreeMemory(nullptr);
  EveryRefusalLeavesNothing([] { return AllocZeroMemory(10); }, [](LPVOID r) { return r == nullptr; },
                            [](LPVOID r) { FreeMemory(r); });
}

TEST(MemoryServices, GlobalBlockKeepsItsHandleInFront) {
  auto* p = static_cast<BYTE*>(AllocGlobalBlock(50));
  ASSERT_NE(p, nullptr);
  HGLOBAL h = GetGlobalBlockHandle(p);
  EXPECT_EQ(GlobalHandle(p), h);
  EXPECT_EQ(GlobalSize(h), 50 + kGlobalBlockHeader);
  EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 1u);
  EXPECT_TRUE(AllZero(p, 50));
  const DWORD objects = GlobalDebugObjectCount();
  EXPECT_EQ(FreeGlobalBlock(p), 0);
  EXPECT_EQ(GlobalDebugObjectCount(), objects - 1);
  EXPECT_EQ(FreeGlobalBlock(nullptr), 0);
  EveryRefusalLeavesNothing([] { return AllocGlobalBlock(10); }, [](LPVOID r) { return r == nullptr; },
                            [](LPVOID r) { FreeGlobalBlock(r); });
}

TEST(MemoryServices, ResizeKeepsContentsAndSurvivesRefusal) {
  MemDebugFailureGuard off;
  LPVOID block = AllocGlobalBlock(8);
  ASSERT_NE(block, nullptr);
  std::memcpy(block, "abcdefgh", 8);
  ASSERT_EQ(ResizeGlobalBlock(&block, 200000), 0);
  auto* p = static_cast<BYTE*>(block);
  EXPECT_EQ(std::memcmp(p, "abcdefgh", 8), 0);
  EXPECT_TRUE(AllZero(p + 8, 200000 - 8));
  EXPECT_EQ(GlobalHandle(p + 199999), GetGlobalBlockHandle(p));
  EXPECT_EQ(GlobalFlags(GetGlobalBlockHandle(p)) & GMEM_LOCKCOUNT, 1u);

  LPVOID before = block;
  MemDebugFailAfter(0);
  EXPECT_EQ(ResizeGlobalBlock(&block, 400000), kOutOfMemory);
  MemDebugFailAfter(-1);
  EXPECT_EQ(block, before);
  EXPECT_EQ(std::memcmp(block, "abcdefgh", 8), 0);
  EXPECT_EQ(GlobalFlags(GetGlobalBlockHandle(block)) & GMEM_LOCKCOUNT, 1u) << "locked again";

  const DWORD objects = GlobalDebugObjectCount();
  EXPECT_EQ(ResizeGlobalBlock(&block, 0), 0);
  EXPECT_EQ(block, nullptr);
  EXPECT_EQ(GlobalDebugObjectCount(), objects - 1);
  // A holder left null by a freeing resize starts a new block instead of touching freed memory.
  EXPECT_EQ(ResizeGlobalBlock(&block, 0), 0);
  EXPECT_EQ(block, nullptr);
  ASSERT_EQ(ResizeGlobalBlock(&block, 4), 0);
  ASSERT_NE(block, nullptr);
  FreeGlobalBlock(block);
}

// A self-describing block of the given total size, bytes after the header numbered.
LPVOID MakeSelfBlock(WORD total, DWORD objectSize) {
  HGLOBAL h = GlobalAlloc(GHND, objectSize);
  auto* p = static_cast<BYTE*>(GlobalLock(h));
  SetSelfBlockHandle(p, h);
  SetSelfBlockSize(p, total);
  for (DWORD i = kSelfBlockHeader; i < objectSize; ++i) p[i] = static_cast<BYTE>(i);
  return p;
}

TEST(MemoryServices, CopyGlobalBlockCopiesTheSizeItCarries) {
  // A header-only block copies exactly its header, and the copy names its own handle.
  LPVOID headerOnly = MakeSelfBlock(kSelfBlockHeader, 64);
  auto* copy = static_cast<BYTE*>(CopyGlobalBlock(headerOnly));
  ASSERT_NE(copy, nullptr);
  HGLOBAL copyHandle = GetSelfBlockHandle(copy);
  EXPECT_NE(copyHandle, GetSelfBlockHandle(headerOnly));
  EXPECT_EQ(GlobalHandle(copy), copyHandle);
  EXPECT_EQ(GlobalSize(copyHandle), kSelfBlockHeader);
  EXPECT_EQ(GetSelfBlockSize(copy), kSelfBlockHeader);
  FreeLockedGlobal(copy);

  LPVOID full = MakeSelfBlock(40, 64);
  copy = static_cast<BYTE*>(CopyGlobalBlock(full));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(GlobalSize(GetSelfBlockHandle(copy)), 40u);
  EXPECT_EQ(std::memcmp(copy + kSelfBlockHeader, static_cast<BYTE*>(full) + kSelfBlockHeader,
                        40 - kSelfBlockHeader),
            0);
  FreeLockedGlobal(copy);

  // Sizes the object cannot hold, and blocks that are no global object, are refused.
  LPVOID tooLong = MakeSelfBlock(65, 64);
  LPVOID tooShort = MakeSelfBlock(kSelfBlockHeader - 1, 64);
  BYTE onStack[32] = {};
  SetSelfBlockSize(onStack, 16);
  EXPECT_EQ(CopyGlobalBlock(tooLong), nullptr);
  EXPECT_EQ(CopyGlobalBlock(tooShort), nullptr);
  EXPECT_EQ(CopyGlobalBlock(onStack), nullptr);
  EXPECT_EQ(CopyGlobalBlock(nullptr), nullptr);
  EveryRefusalLeavesNothing([&] { return CopyGlobalBlock(full); }, [](LPVOID r) { return r == nullptr; },
                            [](LPVOID r) { FreeLockedGlobal(r); });
  for (LPVOID p : {headerOnly, full, tooLong, tooShort}) EXPECT_EQ(FreeLockedGlobal(p), nullptr);
}

TEST(MemoryServices, FieldPairArrayLayout) {
  auto* a = static_cast<BYTE*>(AllocFieldPairArray(3));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(GlobalSize(GlobalHandle(a)), 30u);
  const BYTE entry[10] = {0, 0, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
  for (std::ptrdiff_t i = 0; i < 3; ++i) EXPECT_EQ(std::memcmp(a + 10 * i, entry, 10), 0) << "entry " << i;
  EXPECT_EQ(FreeLockedGlobal(a), nullptr);
  EXPECT_EQ(AllocFieldPairArray(0), nullptr);
  EveryRefusalLeavesNothing([] { return AllocFieldPairArray(2); }, [](LPVOID r) { return r == nullptr; },
                            [](LPVOID r) { FreeLockedGlobal(r); });
}

TEST(MemoryServices, FreeingFromAPointerInside) {
  const DWORD objects = GlobalDebugObjectCount();
  HGLOBAL a = GlobalAlloc(GHND, 100), b = GlobalAlloc(GHND, 100), c = GlobalAlloc(GHND, 100);
  auto* pa = static_cast<BYTE*>(GlobalLock(a));
  auto* pb = static_cast<BYTE*>(GlobalLock(b));
  auto* pc = static_cast<BYTE*>(GlobalLock(c));
  EXPECT_EQ(FreeLockedGlobal(pa + 50), nullptr);
  EXPECT_EQ(FreeGlobalPointer(pb + 99), 0);
  EXPECT_EQ(DiscardGlobalPointer(pc), nullptr);
  EXPECT_EQ(GlobalDebugObjectCount(), objects);
  EXPECT_EQ(FreeLockedGlobal(nullptr), nullptr);
  EXPECT_EQ(FreeGlobalPointer(nullptr), 0);
  int onStack = 0;
  EXPECT_EQ(FreeLockedGlobal(&onStack), static_cast<HGLOBAL>(&onStack)) << "nothing to free is a failure";

  HLOCAL l = LocalAlloc(LHND, 20);
  auto* pl = static_cast<BYTE*>(LocalLock(l));
  EXPECT_EQ(FreeLocalPointer(pl + 19), 0);
  EXPECT_EQ(LocalFlags(l), LMEM_INVALID_HANDLE);
  EXPECT_EQ(FreeLocalPointer(nullptr), 0);
}

TEST(MemoryServices, DuplicateGlobalHandle) {
  const DWORD size = 3 * 65536 + 17;
  HGLOBAL src = GlobalAlloc(GMEM_MOVEABLE, size);
  auto* s = static_cast<BYTE*>(GlobalLock(src));
  for (DWORD i = 0; i < size; ++i) s[i] = static_cast<BYTE>(i * 7 + (i >> 16));
  GlobalUnlock(src);

  HGLOBAL dup = DuplicateGlobalHandle(src, size);
  ASSERT_NE(dup, nullptr);
  EXPECT_EQ(GlobalSize(dup), size);
  EXPECT_EQ(GlobalFlags(dup) & GMEM_LOCKCOUNT, 0u);
  EXPECT_EQ(GlobalFlags(src) & GMEM_LOCKCOUNT, 0u);
  EXPECT_EQ(std::memcmp(GlobalLock(dup), GlobalLock(src), size), 0);
  GlobalUnlock(dup);
  GlobalUnlock(src);
  GlobalFree(dup);

  // Asking for more than the source holds copies what it has; the rest stays zero.
  dup = DuplicateGlobalHandle(src, size + 100);
  ASSERT_NE(dup, nullptr);
  auto* d = static_cast<BYTE*>(GlobalLock(dup));
  EXPECT_EQ(d[size - 1], s[size - 1]);
  EXPECT_TRUE(AllZero(d + size, 100));
  GlobalUnlock(dup);
  GlobalFree(dup);

  int onStack = 0;
  EXPECT_EQ(DuplicateGlobalHandle(nullptr, 10), nullptr);
  EXPECT_EQ(DuplicateGlobalHandle(src, 0), nullptr);
  EXPECT_EQ(DuplicateGlobalHandle(&onStack, 4), nullptr);
  EveryRefusalLeavesNothing([&] { return DuplicateGlobalHandle(src, 64); },
                            [](HGLOBAL r) { return r == nullptr; }, [](HGLOBAL r) { GlobalFree(r); });
  EXPECT_EQ(GlobalFlags(src) & GMEM_LOCKCOUNT, 0u);
  GlobalFree(src);
}

TEST(MemoryServices, CompareHugeMemory) {
  const DWORD size = 2 * 65535 + 40;
  std::vector<BYTE> a(size, 0x11), b(size, 0x11);
  struct Case {
    DWORD at;
    BYTE av, bv;
    int sign;
  } cases[] = {
      {0, 1, 2, -1},      {65534, 3, 2, 1},
      {65535, 2, 3, -1},  {size - 1, 0x80, 0x01, 1},  // bytes compare unsigned
      {0, 0x11, 0x11, 0},
  };
  for (const Case& c : cases) {
    a.assign(size, 0x11);
    b.assign(size, 0x11);
    a[c.at] = c.av;
    b[c.at] = c.bv;
    const int r = CompareHugeMemory(a.data(), b.data(), size);
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << "difference at " << c.at;
  }
  a[10] = 0;
  EXPECT_EQ(CompareHugeMemory(a.data(), b.data(), 10), 0) << "only count bytes are compared";
  EXPECT_EQ(CompareHugeMemory(a.data(), b.data(), 0), 0);
}

TEST(MemoryServices, CopyHugeMemoryCopiesEveryByteOnce) {
  // More than 128 KB + 16 bytes from 16 bytes before a 64 KB boundary crosses three boundaries.
  const DWORD count = 2 * 65536 + 16 + 5000;
  std::vector<BYTE> src(65536 + count), dst(65536 + count + 8, 0xEE);
  for (std::size_t i = 0; i < src.size(); ++i) src[i] = static_cast<BYTE>(i ^ (i >> 8) ^ (i >> 16));
  EXPECT_EQ(CopyHugeMemory(dst.data() + 4, src.data() + 65536 - 16, count), 0);
  EXPECT_EQ(dst[3], 0xEE);
  EXPECT_EQ(std::memcmp(dst.data() + 4, src.data() + 65536 - 16, count), 0);
  EXPECT_EQ(dst[4 + count], 0xEE);

  // Overlapping areas, both directions.
  std::vector<BYTE> buf(src.begin(), src.begin() + 200000);
  CopyHugeMemory(buf.data() + 100, buf.data(), 150000);
  EXPECT_EQ(std::memcmp(buf.data() + 100, src.data(), 150000), 0);
  buf.assign(src.begin(), src.begin() + 200000);
  CopyHugeMemory(buf.data(), buf.data() + 100, 150000);
  EXPECT_EQ(std::memcmp(buf.data(), src.data() + 100, 150000), 0);
}

TEST(MemoryServices, ScratchBuffer) {
  MemDebugFailureGuard off;
  FreeScratchBuffer();
  MemDebugFailAfter(0);
  EXPECT_FALSE(AllocScratchBuffer());
  EXPECT_EQ(GetScratchBuffer(), nullptr);
  MemDebugFailAfter(-1);

  ASSERT_TRUE(AllocScratchBuffer());
  LPVOID p = GetScratchBuffer();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(GetScratchBufferSize(), 32768);
  EXPECT_TRUE(AllZero(p, 32768));
  EXPECT_EQ(GlobalSize(GlobalHandle(p)), 32768u);
  ReleaseScratchBuffer();
  EXPECT_TRUE(AllocScratchBuffer());
  EXPECT_EQ(GetScratchBuffer(), p) << "one buffer for the program's life";
  FreeScratchBuffer();
  EXPECT_EQ(GlobalHandle(p), nullptr);
  EXPECT_NE(GetScratchBuffer(), nullptr) << "made on first use";
  FreeScratchBuffer();
}

}  // namespace
