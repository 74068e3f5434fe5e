// The library's child storages: created, committed and opened again inside a compound file.
#include <gtest/gtest.h>

#include "platform/components/velqstui/velqstui.h"
#include "platform/storage/tests/storage_testing.h"
#include "storage.h"

using namespace stgtest;

namespace {

// Builds compound files through the library's helpers, releases them and compares the tree read
// back from disk. The root is opened without STGM_TRANSACTED, so elements created in it take
// effect directly, while the children from the helpers are transacted and lose whatever was not
// committed. Other tests cover null arguments and the reference counts that release reports.
constexpr DWORD kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

class ChildStorages : public TempDir {};

TEST_F(ChildStorages, TransactedChildReleasedWithoutCommitLeavesItsParentAsItWas) {
  IStorage* root = nullptr;
  ASSERT_EQ(StgCreateDocfile(In("t.vlq").c_str(), kCreate, 0, &root), S_OK);
  IStorage* data = OLESTDCREATECHILDSTORAGE(root, "DATA");
  ASSERT_NE(data, nullptr);
  IStorage* table = OLESTDCREATECHILDSTORAGE(data, "TABLE_1");
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(WriteStream(table, "DBF", "kept"), S_OK);
  ASSERT_EQ(OLESTDCOMMITSTORAGE(table), S_OK);
  EXPECT_EQ(OLESTDRELEASE(table), 0u);
  // The new, empty TABLE_2 belongs to its parent's changes, so it survives the parent's commit;
  // the stream written inside it does not, because TABLE_2 itself is never committed.
  table = OLESTDCREATECHILDSTORAGE(data, "TABLE_2");
  ASSERT_EQ(WriteStream(table, "DBF", "dropped"), S_OK);
  EXPECT_EQ(OLESTDRELEASE(table), 0u);
  // Reopened and changed, then released uncommitted: TABLE_1 keeps what was committed.
  table = OLESTDOPENCHILDSTORAGE(data, "TABLE_1", STGM_READWRITE);
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(WriteStream(table, "DBF", "changed"), S_OK);
  ASSERT_EQ(table->DestroyElement("DBF"), S_OK);
  OLESTDRELEASE(table);
  // Must follow the commit of TABLE_1: this one passes on to the root what the child has already
  // committed to its parent.
  ASSERT_EQ(OLESTDCOMMITSTORAGE(data), S_OK);
  OLESTDRELEASE(data);
  // The data storage itself was never committed into a released root until now.
  data = OLESTDCREATECHILDSTORAGE(root, "NEVER");
  ASSERT_EQ(WriteStream(data, "X", "x"), S_OK);
  OLESTDRELEASE(data);
  // A count of 0 means no child still holds the root, so the file is closed before it is read.
  EXPECT_EQ(root->Release(), 0u);

  Tree got;
  ASSERT_EQ(ReadFileTree(In("t.vlq"), &got), S_OK);
  Tree want = {{"", "0"},
               {"DATA/", "0"},
               {"DATA/TABLE_1/", "0"},
               {"DATA/TABLE_1/DBF", "kept"},
               {"DATA/TABLE_2/", "0"},
               {"NEVER/", "0"}};
  EXPECT_EQ(got, want);
}

TEST_F(ChildStorages, AMissingChildOrANullParentGivesNull) {
  IStorage* root = nullptr;
  ASSERT_EQ(StgCreateDocfile(In("m.vlq").c_str(), kCreate, 0, &root), S_OK);
  EXPECT_EQ(OLESTDOPENCHILDSTORAGE(root, "DATA", STGM_READ), nullptr);
  EXPECT_EQ(OLESTDOPENCHILDSTORAGE(nullptr, "DATA", STGM_READ), nullptr);
  EXPECT_EQ(OLESTDCREATECHILDSTORAGE(nullptr, "DATA"), nullptr);
  EXPECT_EQ(OLESTDCOMMITSTORAGE(nullptr), STG_E_INVALIDPOINTER);
  EXPECT_EQ(OLESTDRELEASE(nullptr), 0u);
  EXPECT_EQ(OLESTDRELEASE(root), 0u);
}

TEST_F(ChildStorages, AStorageOnMemoryAnswersTheCountLeftWhenReleased) {
  // A null block has a new one allocated, and TRUE frees it with the storage.
  IStorage* memory = OLESTDCREATESTORAGEONHGLOBAL(nullptr, TRUE, kCreate);
  ASSERT_NE(memory, nullptr);
  memory->AddRef();
  EXPECT_EQ(OLESTDRELEASE(memory), 1u);
  IUnknown* asked = OLESTDQUERYINTERFACE(memory, IID_IStorage);
  ASSERT_EQ(asked, static_cast<IUnknown*>(memory));
  // The query raised the count from 1 to 2, so this release leaves 1.
  EXPECT_EQ(OLESTDRELEASE(asked), 1u);
  // A failed query must add no reference, or the last release below would not reach 0.
  EXPECT_EQ(OLESTDQUERYINTERFACE(memory, IID_IStream), nullptr);
  EXPECT_EQ(OLESTDQUERYINTERFACE(nullptr, IID_IStorage), nullptr);
  EXPECT_EQ(OLESTDRELEASE(memory), 0u);
}

}  // namespace
