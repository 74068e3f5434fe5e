// The program's string table as built from utils.rc.
#include <gtest/gtest.h>

#include <string>

#include "kernel/resource.h"
#include "utils/resource_ids.h"

namespace {

TEST(ProgramStrings, QuotedTextsUnderTheirIds) {
  const struct {
    UINT id;
    const char* text;
  } cases[] = {
      {163, " and "},
      {164, " or "},
      {405, "Macro "},
      {640, "DATE"},
      {641, "#"},
      {642, "TIME"},
      {8802, ". \n"},
      {32768, "Orvex Velquist"},
      {32769, "Internal Error. (%d)"},
      {32770, "Internal Error (resources)."},
      {32800, "Not enough memory to perform that operation."},
      {32801, "Memory is low. Please close some windows."},
  };
  for (const auto& c : cases) {
    char buf[128];
    const int n = LoadString(GetModuleHandle(nullptr), c.id, buf, sizeof buf);
    EXPECT_EQ(std::string(buf, static_cast<std::size_t>(n)), c.text) << c.id;
  }
  EXPECT_EQ(IDS_WORD_SKIP_SET, 8802);
}

TEST(ProgramResources, BitCountTableForTheFormulaLibrary) {
  HINSTANCE self = GetModuleHandle(nullptr);
  HRSRC found = FindResource(self, MAKEINTRESOURCE(IDR_BIT_COUNTS), MAKEINTRESOURCE(10));
  ASSERT_NE(found, nullptr);
  ASSERT_EQ(SizeofResource(self, found), 256u);
  const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(self, found)));
  ASSERT_NE(bytes, nullptr);
  for (int n = 0; n < 256; ++n) EXPECT_EQ(bytes[n], __builtin_popcount(n)) << n;
}

}  // namespace
