// Local-heap blocks of the engine: with a handle and a pointer, and with the handle in front.
#include <gtest/gtest.h>

#include <cstring>

#include "datamgr/builtin/localheap.h"
#include "heap.h"
#include "kernel/memory.h"

namespace {

TEST(LocalHeapBlocks, HandleAndPointer) {
  HLOCAL handle = nullptr;
  LPVOID pointer = nullptr;
  ASSERT_EQ(AllocLocalLocked(&handle, &pointer, 100), 0);
  ASSERT_NE(pointer, nullptr);
  std::memset(pointer, 0xAB, 100);
  EXPECT_GE(LocalSize(handle), 100u);
  EXPECT_EQ(FreeLocalHandle(handle), 0);
  EXPECT_EQ(LocalSize(handle), 0u);  // the block is gone
}

TEST(LocalHeapBlocks, PointerCarriesItsHandle) {
  LPVOID empty = AllocLocalBlock(0);
  ASSERT_NE(empty, nullptr);
  LPVOID block = AllocLocalBlock(64);
  ASSERT_NE(block, nullptr);
  std::memset(block, 0x5A, 64);
  EXPECT_EQ(FreeLocalBlock(block), 0);
  EXPECT_EQ(FreeLocalBlock(empty), 0);
  EXPECT_EQ(FreeLocalBlock(nullptr), 0);
}

TEST(LocalHeapBlocks, FailuresAnswerNoMemory) {
  MemDebugFailureGuard guard;
  MemDebugFailAfter(0);
  HLOCAL handle = nullptr;
  LPVOID pointer = nullptr;
  EXPECT_EQ(AllocLocalLocked(&handle, &pointer, 10), -1000);
  EXPECT_EQ(AllocLocalBlock(10), nullptr);
}

}  // namespace
