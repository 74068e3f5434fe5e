// The message dialogs' templates: one per button set, in the program's dialog class, with the text,
// the icon, the buttons of the set and the help line.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kernel/resource.h"
#include "utils/message.h"

namespace {

TEST(MessageTemplates, EverySetHasItsTemplate) {
  const struct {
    UINT style;
    const char* windowClass;
  } cases[] = {{kMessageOk, "OrvexDialogNC01"},
               {kMessageOkCancel, "OrvexDialogNC01"},
               {kMessageAbortRetryIgnore, "OrvexDialogNC01"},
               {kMessageYesNoCancel, "OrvexDialog01"},
               {kMessageYesNo, "OrvexDialogNC01"},
               {kMessageRetryCancel, "OrvexDialogNC01"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.style);
    HINSTANCE instance = GetModuleHandle(nullptr);
    HRSRC found = FindResource(instance, MAKEINTRESOURCE(MessageTemplateId(c.style)), RT_DIALOG);
    ASSERT_NE(found, nullptr);
    const BYTE* bytes = static_cast<const BYTE*>(LockResource(LoadResource(instance, found)));
    ASSERT_NE(bytes, nullptr);
    ASSERT_GT(SizeofResource(instance, found), 40u);
    int buttons[3];
    int count = MessageButtons(c.style, buttons);
    EXPECT_EQ(ReadLE16(bytes + 8), count + 4);  // icon, text, help line, its "?" button and the buttons
    ASSERT_EQ(bytes[18], 0);                    // no menu
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 19), c.windowClass);
    const char* caption = reinterpret_cast<const char*>(bytes + 19 + std::strlen(c.windowClass) + 1);
    EXPECT_STREQ(caption, "Orvex Velquist");
  }
  EXPECT_NE(FindResource(GetModuleHandle(nullptr), MAKEINTRESOURCE(32715), RT_DIALOG), nullptr);
}

}  // namespace
