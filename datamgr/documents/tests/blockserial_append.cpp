// A block written into a growable buffer as its 32-bit size and its bytes: pool blocks and global
// blocks (one past 64 KB), an empty pool block as its size alone, a buffer that cannot grow for the
// bytes answering 0 with the size already appended, and the kinds that are refused.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "datamgr/documents/blockserial.h"
#include "heap.h"
#include "kernel.h"
#include "utils/submem.h"

namespace {

class BlockSerial : public ::testing::Test {
 protected:
  void SetUp() override {
    pool_ = CreateSubmemPool(0, 1024);
    ASSERT_NE(pool_, 0);
    buffer_ = CreateGrowBuffer(0);
    ASSERT_NE(buffer_, nullptr);
  }
  void TearDown() override {
    MemDebugFailAfter(-1);
    if (buffer_) GlobalFree(DetachGrowBuffer(buffer_));
    DestroySubmemPool(pool_);
  }
  std::vector<BYTE> Bytes() const { return {buffer_->pData, buffer_->pData + buffer_->used}; }
  WORD pool_ = 0;
  GrowBuffer* buffer_ = nullptr;
};

TEST_F(BlockSerial, PoolBlocksGoSizeFirst) {
  auto* block = static_cast<BYTE*>(AllocSubmem(0, 3, pool_));
  ASSERT_NE(block, nullptr);
  const BYTE text[3] = {'a', 'b', 'c'};
  std::memcpy(block, text, sizeof text);
  const DWORD size = GetSubmemSize(block);
  ASSERT_GE(size, 3u);
  EXPECT_EQ(AppendBlockToBuffer(buffer_, block, kSerialPoolBlock), 4u);
  const std::vector<BYTE> bytes = Bytes();
  ASSERT_EQ(bytes.size(), 4u + size);
  EXPECT_EQ(ReadLE32(bytes.data()), size);
  EXPECT_EQ(std::memcmp(bytes.data() + 4, "abc", 3), 0);
  // A second block follows the first.
  EXPECT_EQ(AppendBlockToBuffer(buffer_, block, kSerialPoolBlock), 8u + size);
}

TEST_F(BlockSerial, AnEmptyPoolBlockAppendsItsSizeAlone) {
  void* block = AllocSubmem(0, 0, pool_);
  ASSERT_NE(block, nullptr);
  ASSERT_EQ(GetSubmemSize(block), 0u);
  EXPECT_EQ(AppendBlockToBuffer(buffer_, block, kSerialPoolBlock), 4u);
  EXPECT_EQ(Bytes(), std::vector<BYTE>(4, 0));
}

TEST_F(BlockSerial, AGlobalBlockPast64KbIsAppendedWhole) {
  constexpr DWORD kSize = 70000;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, kSize);
  ASSERT_NE(block, nullptr);
  auto* p = static_cast<BYTE*>(GlobalLock(block));
  for (DWORD i = 0; i < kSize; ++i) p[i] = static_cast<BYTE>(i * 7 + i / 256);
  GlobalUnlock(block);
  const DWORD size = static_cast<DWORD>(GlobalSize(block));
  EXPECT_EQ(AppendBlockToBuffer(buffer_, block, kSerialGlobalBlock), 4u);
  const std::vector<BYTE> bytes = Bytes();
  ASSERT_EQ(bytes.size(), 4u + size);
  EXPECT_EQ(ReadLE32(bytes.data()), size);
  p = static_cast<BYTE*>(GlobalLock(block));
  EXPECT_EQ(std::memcmp(bytes.data() + 4, p, kSize), 0);
  // The block is unlocked again: its lock count is back to zero.
  GlobalUnlock(block);
  EXPECT_EQ(GlobalFlags(block) & GMEM_LOCKCOUNT, 0u);
  GlobalFree(block);
}

TEST_F(BlockSerial, ABufferThatCannotGrowForTheBytesAnswersZeroWithTheSizeAppended) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 5000);
  ASSERT_NE(block, nullptr);
  MemDebugFailAfter(0);
  EXPECT_EQ(AppendBlockToBuffer(buffer_, block, kSerialGlobalBlock), 0u);
  MemDebugFailAfter(-1);
  const std::vector<BYTE> bytes = Bytes();
  ASSERT_EQ(bytes.size(), 4u);
  EXPECT_EQ(ReadLE32(bytes.data()), static_cast<DWORD>(GlobalSize(block)));
  GlobalFree(block);
}

TEST_F(BlockSerial, OtherKindsAreRefused) {
  void* block = AllocSubmem(0, 8, pool_);
  for (WORD kind : {WORD{0}, WORD{2}, WORD{4}}) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(AppendBlockToBuffer(buffer_, block, kind), 0u);
  }
  EXPECT_EQ(buffer_->used, 0u);
}

}  // namespace
