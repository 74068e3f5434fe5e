// Key upkeep of changed records: an index that cannot be kept is dropped, and it is that index,
// not whichever happened to be current, that goes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "datamgr/builtin/companion.h"
#include "datamgr/builtin/indexbuild.h"
#include "datamgr/builtin/indextree.h"
#include "datamgr/builtin/opentable.h"
#include "datamgr/builtin/tests/dbf_testfiles.h"
#include "datamgr/enginestatus.h"

using namespace dbftest;

namespace {

class UpkeepTest : public EngineDir {
 protected:
  void TearDown() override {
    SetCurrentIndex(nullptr);
    if (table_ != nullptr) CloseTable(table_);
    EngineDir::TearDown();
  }
  DWORD SlotIdentity(WORD slot) {
    std::string f = ReadAll(Path("KEEP.VDX"));
    return ReadLE32(f.data() + kCxSlotTable + static_cast<std::size_t>(slot) * kIndexSlotSize);
  }
  OpenTableRecord* table_ = nullptr;
};

TEST_F(UpkeepTest, AnIndexThatCannotBeMadeCurrentIsTheOneDropped) {
  std::string path = Path("KEEP.DBF");
  MakeTable(path, {{kValueText, 4, 0, "FIRST"}, {kValueText, 4, 0, "SECOND"}}, kTableDbase3,
            {" AAAAZZZZ", " BBBBYYYY", " CCCCXXXX"});
  ASSERT_EQ(Open(path, &table_), 0);
  SelectTable(table_);
  WORD first = 0;
  WORD second = 0;
  ASSERT_EQ(BuildIndex(0, nullptr, 1, &first, nullptr), 0);
  ASSERT_EQ(BuildIndex(1, nullptr, 1, &second, nullptr), 0);
  IndexDescriptor* a = &table_->indexEntries[first];
  IndexDescriptor* b = &table_->indexEntries[second];
  ASSERT_NE(a->slot, b->slot);
  SHORT slotA = a->slot;
  SHORT slotB = b->slot;
  ASSERT_NE(SlotIdentity(slotA), 0u);
  ASSERT_NE(SlotIdentity(slotB), 0u);
  // Record 1 changes in both fields, while a reader stands in the second index.
  std::string all = ReadAll(path);
  std::memcpy(table_->recordImage, all.data() + table_->headerLength, table_->fileRecordLength);
  std::memcpy(table_->recordImage2, table_->recordImage, table_->fileRecordLength);
  std::memcpy(table_->recordImage2 + 1, "DDDDWWWW", 8);
  SetCurrentIndex(b);
  // The table file cannot be read: neither index can be made current, so both are given up.
  HFILE dbf = table_->dbfHandle;
  table_->dbfHandle = 200;
  UpdateRecordKeys(1);
  table_->dbfHandle = dbf;
  EXPECT_EQ(a->state, kIndexStale);
  EXPECT_EQ(b->state, kIndexStale);
  EXPECT_EQ(SlotIdentity(slotA), 0u);
  EXPECT_EQ(SlotIdentity(slotB), 0u);
}

}  // namespace
