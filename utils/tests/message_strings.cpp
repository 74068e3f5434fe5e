// The texts the message dialogs and the error reporter show, under the ids they are quoted with.
#include <gtest/gtest.h>

#include "kernel/resource.h"

namespace {

TEST(MessageStrings, FieldKindsAndReporterMessages) {
  const struct {
    UINT id;
    const char* text;
  } cases[] = {
      {144, "Numeric"},
      {150, "Calculated"},
      {152, "Variable"},
      {32772, "Internal error: couldn't load string %d."},
      {32822,
       "Macro \"%s\" tried to set the calculated field \"%s.\" %s will not be changed.\n\nContinue the "
       "macro?"},
      {32869, "\"%s\" includes characters that cannot be in a valid %s field name."},
      {32878,
       "\" is not a valid character for a %s field.  To enter a name with lowercase or special characters, "
       "place "
       "\" before and after the name."},
      {32937, "The name \"%s\" has more than one ''.''"},
      {32984, "The value entered into %s is not from \"%s\" to \"%s\""},
      {59483, "\"%s\" is not a valid name for a %s field because it is a %s keyword."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    char buf[256];
    ASSERT_GT(LoadString(GetModuleHandle(nullptr), c.id, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, c.text);
  }
}

TEST(MessageStrings, IconsOfTheMessageDialogs) {
  for (UINT id : {29981u, 29982u, 29983u, 29984u}) {
    SCOPED_TRACE(id);
    HRSRC res = FindResource(GetModuleHandle(nullptr), MAKEINTRESOURCE(id), RT_ICON);
    ASSERT_NE(res, nullptr);
    const auto* p = static_cast<const BYTE*>(LockResource(LoadResource(GetModuleHandle(nullptr), res)));
    ASSERT_GE(SizeofResource(GetModuleHandle(nullptr), res), 22u + 40u);
    // An icon file of one 32 by 32 picture.
    EXPECT_EQ(ReadLE16(p + 2), 1);
    EXPECT_EQ(ReadLE16(p + 4), 1);
    EXPECT_EQ(p[6], 32);
    EXPECT_EQ(p[7], 32);
  }
}

}  // namespace
