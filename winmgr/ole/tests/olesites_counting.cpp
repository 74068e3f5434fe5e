// A site's references: each one is also a reference to its owner, its own count goes up and down
// with them, and no release deletes it (the sanitizers see DeleteOleSite free it).
#include <gtest/gtest.h>

#include "ole.h"
#include "winmgr/ole/olesites.h"
#include "winmgr/ole/tests/countingunknown.h"

namespace {

using Owner = oletest::CountingUnknown;

TEST(OleSiteCounting, EveryReferenceIsAlsoTheOwnersAndTheLastReleaseKeepsTheSite) {
  Owner owner;
  auto* site = new OleSite(&owner);
  EXPECT_EQ(site->AddRef(), 1u);
  EXPECT_EQ(site->AddRef(), 2u);
  EXPECT_EQ(owner.count, 3u);
  void* asked = nullptr;
  ASSERT_EQ(site->QueryInterface(IID_IUnknown, &asked), S_OK);
  EXPECT_EQ(asked, static_cast<IUnknown*>(site));
  EXPECT_EQ(site->count, 3);
  EXPECT_EQ(site->QueryInterface(IID_IDispatch, &asked), E_NOINTERFACE);
  EXPECT_EQ(asked, nullptr);
  EXPECT_EQ(site->Release(), 2u);
  EXPECT_EQ(site->Release(), 1u);
  EXPECT_EQ(site->Release(), 0u);
  EXPECT_EQ(owner.count, 1u) << "each release let the owner go once";
  // Still there: one release too many keeps the count at 0.
  EXPECT_EQ(site->Release(), 0u);
  EXPECT_EQ(site->count, 0);
  DeleteOleSite(site);
}

TEST(OleSiteCounting, ASiteWithoutOwnerCountsForItself) {
  auto* site = new OleSite(nullptr);
  EXPECT_EQ(site->AddRef(), 1u);
  EXPECT_EQ(site->Release(), 0u);
  DeleteOleSite(site);
  DeleteOleSite(nullptr);
}

}  // namespace
