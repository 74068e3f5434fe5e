// Copying the stored finds of views into another document: one copy however many views map a find,
// counted once for each, the copy's blocks the target's own.
#include <gtest/gtest.h>

#include <cstring>

#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/tests/enginehome.h"
#include "datamgr/records/storedfinds.h"
#include "kernel/memory.h"
#include "utils/submem.h"

namespace {

class StoredFindCopies : public EngineHome {
 protected:
  void SetUp() override {
    EngineHome::SetUp();
    source_ = NewDocumentData((root_ / "a.vlq").c_str(), 0);
    target_ = NewDocumentData((root_ / "b.vlq").c_str(), 0);
    ASSERT_NE(source_, nullptr);
    ASSERT_NE(target_, nullptr);
    SetCurrentDocument(source_);
  }
  void TearDown() override {
    SetCurrentDocument(nullptr);
    FreeDocumentData(source_, TRUE);
    FreeDocumentData(target_, TRUE);
    EngineHome::TearDown();
  }

  // A find of the document with a condition record of size bytes (its size first) and a key block.
  void AddFind(DocumentData* d, WORD size, BYTE fill) {
    const WORD n = static_cast<WORD>(d->findCount + 1);
    void* grown = d->finds ? ReallocSubmem(d->finds, static_cast<WORD>(n * sizeof(StoredFind)), GMEM_ZEROINIT)
                           : AllocSubmem(GMEM_ZEROINIT, static_cast<WORD>(sizeof(StoredFind)), d->pool);
    ASSERT_NE(grown, nullptr);
    d->finds = static_cast<StoredFind*>(grown);
    StoredFind& f = d->finds[n - 1];
    std::memset(&f, 0, sizeof f);
    f.useCount = 1;
    f.conditions = static_cast<BYTE*>(AllocSubmem(0, size, d->pool));
    std::memset(f.conditions, fill, size);
    const DWORD s = size;
    std::memcpy(f.conditions, &s, 4);
    f.keyBlock = static_cast<BYTE*>(AllocSubmem(0, 10, d->pool));
    std::memset(f.keyBlock, fill + 1, 10);
    d->findCount = n;
  }

  DocumentData* source_ = nullptr;
  DocumentData* target_ = nullptr;
};

TEST_F(StoredFindCopies, MappingAFindTwiceGivesOneCopyUsedTwice) {
  AddFind(source_, 48, 0x11);
  AddFind(source_, 60, 0x22);
  const WORD first = MapStoredFind(target_, source_, 2);
  ASSERT_EQ(first, 1);
  EXPECT_EQ(MapStoredFind(target_, source_, 2), first);
  ASSERT_EQ(target_->findCount, 1);
  const StoredFind& copy = target_->finds[0];
  EXPECT_EQ(copy.useCount, 2);
  ASSERT_NE(copy.conditions, source_->finds[1].conditions);
  EXPECT_EQ(GetSubmemSize(copy.conditions), 60u);
  EXPECT_EQ(std::memcmp(copy.conditions, source_->finds[1].conditions, 60), 0);
  EXPECT_EQ(GetSubmemPool(copy.conditions), target_->pool);
  EXPECT_EQ(std::memcmp(copy.keyBlock, source_->finds[1].keyBlock, 10), 0);
  EXPECT_EQ(GetSubmemPool(copy.keyBlock), target_->pool);
  // The other find gets a copy of its own.
  EXPECT_EQ(MapStoredFind(target_, source_, 1), 2);
  EXPECT_EQ(target_->finds[1].conditions[5], 0x11);
}

TEST_F(StoredFindCopies, NoFindStaysNoFind) {
  AddFind(source_, 48, 0x11);
  EXPECT_EQ(MapStoredFind(target_, source_, 0), 0);
  EXPECT_EQ(MapStoredFind(target_, source_, kNoStoredFind), kNoStoredFind);
  EXPECT_EQ(target_->findCount, 0);
}

TEST_F(StoredFindCopies, ACopyTakesAnUnusedEntryAndACopyWithinADocumentKeepsItsSource) {
  AddFind(target_, 40, 0x33);
  FreeSubmem(target_->finds[0].conditions);
  FreeSubmem(target_->finds[0].keyBlock);
  std::memset(&target_->finds[0], 0, sizeof(StoredFind));
  AddFind(source_, 48, 0x44);
  EXPECT_EQ(CopyStoredFind(target_, source_, 1, FALSE), 1);
  EXPECT_EQ(target_->findCount, 1);
  EXPECT_EQ(target_->finds[0].conditions[7], 0x44);
  // Within the source itself the list grows while the source entry is read.
  EXPECT_EQ(CopyStoredFind(source_, source_, 1, TRUE), 2);
  EXPECT_EQ(std::memcmp(source_->finds[1].conditions, source_->finds[0].conditions, 48), 0);
  EXPECT_NE(source_->finds[1].conditions, source_->finds[0].conditions);
}

}  // namespace
