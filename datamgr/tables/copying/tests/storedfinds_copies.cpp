// Copying the stored finds of views into another document: one copy however many views map a find,
// counted once for each, the copy's blocks the target's own.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/tests/twodocuments_fixture.h"
#include "datamgr/finds/storedfinds.h"
#include "datamgr/finds/tests/conditionsets_testing.h"
#include "kernel/memory.h"
#include "utils/submem.h"

namespace {

class StoredFindCopies : public TwoDocuments {
 protected:
  // A find of the document with a condition set of one text condition and a key block.
  void AddFind(DocumentData* d, const std::string& text, BYTE fill) {
    StoredFind* f = AppendTextFind(d, text);
    ASSERT_NE(f, nullptr);
    f->keyBlock = static_cast<BYTE*>(AllocSubmem(0, 10, d->pool));
    std::memset(f->keyBlock, fill + 1, 10);
  }

  // The text of the set's first condition.
  static std::string Text(HGLOBAL set) {
    const std::vector<BYTE> b = condtest::Bytes(set);
    return condtest::OperandText(b.data(), ConditionAt(b.data(), 0)->first);
  }
};

TEST_F(StoredFindCopies, MappingAFindTwiceGivesOneCopyUsedTwice) {
  AddFind(source_, "first", 0x11);
  AddFind(source_, "second", 0x22);
  const WORD first = MapStoredFind(target_, source_, 2);
  ASSERT_EQ(first, 1);
  EXPECT_EQ(MapStoredFind(target_, source_, 2), first);
  ASSERT_EQ(target_->findCount, 1);
  const StoredFind& copy = target_->finds[0];
  EXPECT_EQ(copy.useCount, 2);
  ASSERT_NE(copy.conditions, source_->finds[1].conditions);
  EXPECT_EQ(condtest::Bytes(copy.conditions), condtest::Bytes(source_->finds[1].conditions));
  EXPECT_EQ(std::memcmp(copy.keyBlock, source_->finds[1].keyBlock, 10), 0);
  EXPECT_EQ(GetSubmemPool(copy.keyBlock), target_->pool);
  // The other find gets a copy of its own.
  EXPECT_EQ(MapStoredFind(target_, source_, 1), 2);
  EXPECT_EQ(Text(target_->finds[1].conditions), "first");
}

TEST_F(StoredFindCopies, NoFindStaysNoFind) {
  AddFind(source_, "first", 0x11);
  EXPECT_EQ(MapStoredFind(target_, source_, 0), 0);
  EXPECT_EQ(MapStoredFind(target_, source_, kNoStoredFind), kNoStoredFind);
  EXPECT_EQ(target_->findCount, 0);
}

TEST_F(StoredFindCopies, ACopyTakesAnUnusedEntryAndACopyWithinADocumentKeepsItsSource) {
  AddFind(target_, "unused", 0x33);
  FreeConditionSet(target_->finds[0].conditions);
  FreeSubmem(target_->finds[0].keyBlock);
  std::memset(&target_->finds[0], 0, sizeof(StoredFind));
  AddFind(source_, "kept", 0x44);
  EXPECT_EQ(CopyStoredFind(target_, source_, 1, FALSE), 1);
  EXPECT_EQ(target_->findCount, 1);
  EXPECT_NE(target_->finds[0].conditions, source_->finds[0].conditions);
  EXPECT_EQ(Text(target_->finds[0].conditions), "kept");
  // Within the source itself the list grows while the source entry is read; a copy for sharing holds
  // the same set, which stays until its last holder lets it go.
  EXPECT_EQ(CopyStoredFind(source_, source_, 1, TRUE), 2);
  HGLOBAL shared = source_->finds[0].conditions;
  EXPECT_EQ(source_->finds[1].conditions, shared);
  EXPECT_EQ(CopyStoredFind(source_, source_, 1, FALSE), 3);
  EXPECT_NE(source_->finds[2].conditions, shared);
  EXPECT_EQ(Text(source_->finds[2].conditions), "kept");
  FreeConditionSet(shared);
  EXPECT_NE(GlobalFlags(shared), GMEM_INVALID_HANDLE);
  EXPECT_EQ(Text(source_->finds[1].conditions), "kept");
  source_->finds[0].conditions = nullptr;
}

}  // namespace
