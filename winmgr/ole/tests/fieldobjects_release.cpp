// The automation Field's count: it starts at 1, the last release lets its dispatch object go once and
// deletes it (the sanitizers see the object freed), and its class is "Field".
#include <gtest/gtest.h>

#include "ole.h"
#include "winmgr/ole/fieldobjects.h"
#include "winmgr/ole/tests/countingunknown.h"

namespace {

using Dispatch = oletest::CountingUnknown;

TEST(OleFieldObjectRelease, TheLastReleaseLetsTheDispatchGoOnceAndDeletesTheObject) {
  Dispatch dispatch;
  auto* field = new OleFieldObject(0x00020003, nullptr);
  field->SetDispatch(&dispatch);
  EXPECT_EQ(field->FieldId(), 0x00020003u);
  EXPECT_EQ(field->AddRef(), 2u);
  EXPECT_EQ(field->Release(), 1u);
  EXPECT_EQ(dispatch.count, 1u) << "held while the field lives";
  EXPECT_EQ(field->Release(), 0u);
  EXPECT_EQ(dispatch.count, 0u);
}

TEST(OleFieldObjectRelease, AFieldWithoutDispatchGoesAtItsLastReleaseAndNamesItsClass) {
  auto* field = new OleFieldObject(1, nullptr);
  BSTR name = field->Class();
  ASSERT_NE(name, nullptr);
  EXPECT_STREQ(name, "Field");
  SysFreeString(name);
  EXPECT_EQ(field->Release(), 0u);
}

}  // namespace
