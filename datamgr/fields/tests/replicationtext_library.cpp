// The field-exchange library's texts handed to its ninth entry: the text from the library's own
// string table with the argument, the entry's answer passed back; nothing while no library is bound
// or for a string the library does not have.
#include <gtest/gtest.h>

#include "datamgr/fields/replicationtext.h"
#include "platform/components/hubrixfx/hubrixfx.h"
#include "platform/components/hubrixfx/hubrixfx_ids.h"
#include "utils/components.h"
#include "utils/fieldexchange.h"

namespace {

class ReplicationText : public ::testing::Test {
 protected:
  void SetUp() override {
    // The component stands in for the groupware's own library, which the program does not carry.
    RegisterBuiltinComponent(kHubrixFxModule, &HubrixFxEntry);
    HubrixFxReset(42);
  }
  void TearDown() override { ReleaseFieldExchangeLibrary(); }
};

TEST_F(ReplicationText, TheLibrarysOwnTextGoesToItsNinthEntry) {
  ASSERT_TRUE(BindFieldExchangeLibrary());
  const FieldExchangeEntries* library = GetFieldExchangeEntries();
  ASSERT_NE(library, nullptr);
  for (ComponentEntry entry : library->entries) EXPECT_NE(entry, nullptr);
  EXPECT_EQ(ShowReplicationText(7, IDS_FX_EXCHANGING), 42);
  ASSERT_EQ(HubrixFxCalls().size(), 1u);
  EXPECT_EQ(HubrixFxCalls()[0].ordinal, kFxShowTextOrdinal);
  EXPECT_EQ(HubrixFxCalls()[0].text, "Exchanging field values with %s...");
  EXPECT_EQ(HubrixFxCalls()[0].argument, 7);
  // A string the library's table lacks (the program's own ids are not looked at) hands nothing.
  EXPECT_EQ(ShowReplicationText(1, 32800), 0);
  EXPECT_EQ(HubrixFxCalls().size(), 1u);
}

TEST_F(ReplicationText, WithoutTheLibraryNothingIsHanded) {
  EXPECT_EQ(GetFieldExchangeEntries(), nullptr);
  EXPECT_EQ(ShowReplicationText(7, IDS_FX_DONE), 0);
  EXPECT_TRUE(HubrixFxCalls().empty());
}

}  // namespace
