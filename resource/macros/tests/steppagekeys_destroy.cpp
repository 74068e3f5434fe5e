// The Find Duplicate or Unique Records step page frees the key list it owns when it goes; a page
// without one frees nothing.
#include <gtest/gtest.h>

#include "expr/velqexpr.h"
#include "kernel.h"
#include "resource/macros/dialogcatalogue_macro.h"

namespace {

TEST(StepPageKeys, TheFindSpecialPageFreesItsKeyList) {
  ExprList* keys = nullptr;
  ASSERT_EQ(EXPRCREATES(&keys), 0);
  ASSERT_NE(keys, nullptr);
  HGLOBAL handle = keys->handle;
  ExprList* other = nullptr;
  ASSERT_EQ(EXPRCREATES(&other), 0);
  auto* page = new RFindDuplicatesPage();
  page->m_keys = keys;
  delete page;
  EXPECT_EQ(GlobalFlags(handle) & GMEM_INVALID_HANDLE, GMEM_INVALID_HANDLE);
  // A page without a key list leaves other lists alone.
  delete new RFindDuplicatesPage();
  EXPECT_EQ(GlobalFlags(other->handle) & GMEM_INVALID_HANDLE, 0u);
  EXPRDELS(other);
}

}  // namespace
