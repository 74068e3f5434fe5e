// Names in a named list and unique macro names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/codepage.h"
#include "utils/namelist.h"

namespace {

class FakeList : public NamedItemList {
 public:
  explicit FakeList(std::vector<std::string> names) : names_(std::move(names)) {}
  int GetNamedItemCount() const override { return static_cast<int>(names_.size()); }
  LPCSTR GetNamedItemName(int index) const override { return names_[index].c_str(); }

 private:
  std::vector<std::string> names_;
};

TEST(CompareItemNames, OpenAndCloseIgnoreCase) {
  EXPECT_EQ(CompareItemNames("Close", "CLOSE"), 0);
  EXPECT_EQ(CompareItemNames("open", "Open"), 0);
  EXPECT_NE(CompareItemNames("Macro", "MACRO"), 0);
  EXPECT_NE(CompareItemNames("Open", "Opener"), 0);
  EXPECT_EQ(CompareItemNames("Macro", "Macro"), 0);
}

TEST(FindNamedItem, TrimsAndFindsTheFirstMatch) {
  FakeList list({"Alpha", "Beta", "Beta", "Close"});
  char name[32] = "  Beta ";
  EXPECT_EQ(FindNamedItem(name, list), 1);
  EXPECT_STREQ(name, "Beta");
  char close[] = "close";
  EXPECT_EQ(FindNamedItem(close, list), 3);
  char missing[] = "Gamma";
  EXPECT_EQ(FindNamedItem(missing, list), kNamedItemNotFound);
  char blank[] = "   ";
  EXPECT_EQ(FindNamedItem(blank, list), kNamedItemEmptyName);
}

std::vector<std::string> Numbered(const std::string& base, int from, int to) {
  std::vector<std::string> names;
  for (int i = from; i <= to; ++i) names.push_back(base + std::to_string(i));
  return names;
}

struct UniqueCase {
  const char* name;
  const char* base;  // null: the default name
  std::vector<std::string> taken;
  int result;
  const char* expected;
};

const UniqueCase kUniqueCases[] = {
    {"default free", nullptr, {}, 1, "Macro"},
    {"default case-sensitive", nullptr, {"macro"}, 1, "Macro"},
    {"default then numbers", nullptr, {"Macro", "Macro1"}, 1, "Macro2"},
    {"digits after a space count on", "Report 5", {"Report 5"}, 1, "Report 6"},
    {"digits after a space, several taken", "Report 5", {"Report 5", "Report 6"}, 1, "Report 7"},
    {"digits after a letter start at 0", "Report5", {"Report5"}, 1, "Report0"},
    {"all digits keep their digits", "123", {"123"}, 1, "1231"},
    {"trimmed base", "  Totals  ", {}, 1, "Totals"},
    {"open ignores case", "Open", {"OPEN"}, 1, "Open1"},
    {"cut to 27 characters", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", {}, 1, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0"},
    {"empty base gets a number", "", {}, 1, "1"},
};

class UniqueNameTest : public ::testing::TestWithParam<UniqueCase> {};

TEST_P(UniqueNameTest, MakesAFreeName) {
  const UniqueCase& c = GetParam();
  FakeList list(c.taken);
  char out[kMacroNameSize] = "unchanged";
  EXPECT_EQ(MakeUniqueMacroName(out, c.base, list), c.result) << c.name;
  EXPECT_STREQ(out, c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, UniqueNameTest, ::testing::ValuesIn(kUniqueCases));

TEST(MakeUniqueMacroName, GivesUpAfterAHundredNumbers) {
  std::vector<std::string> taken = Numbered("Macro", 1, 100);
  taken.push_back("Macro");
  FakeList full(taken);
  char out[kMacroNameSize] = "";
  EXPECT_EQ(MakeUniqueMacroName(out, nullptr, full), 0);

  taken.push_back("Macro101");
  taken.erase(taken.begin() + 99);  // Macro100 is free again: the hundredth try
  FakeList lastFree(taken);
  EXPECT_EQ(MakeUniqueMacroName(out, nullptr, lastFree), 1);
  EXPECT_STREQ(out, "Macro100");
}

TEST(MakeUniqueMacroName, LargeTrailingNumberStaysInTheBuffer) {
  std::vector<std::string> taken = Numbered("ABCDEFGHIJKLMNOPQRSTU ", 32767, 32800);
  taken.push_back("ABCDEFGHIJKLMNOPQRSTU 99999");
  FakeList list(taken);
  char out[kMacroNameSize + 8];
  std::fill(std::begin(out), std::end(out), '#');
  EXPECT_EQ(MakeUniqueMacroName(out, "ABCDEFGHIJKLMNOPQRSTU 99999", list), 1);
  EXPECT_STREQ(out, "ABCDEFGHIJKLMNOPQRSTU 32801");
  EXPECT_EQ(out[kMacroNameSize], '#');
}

TEST(MakeUniqueMacroName, CutNeverSplitsADoubleByteCharacter) {
  ASSERT_TRUE(SetAnsiCodePage(932));
  std::string base = std::string(26, 'a') + "\x83\x5C";  // the 27th byte is a lead byte
  FakeList list({});
  char out[kMacroNameSize] = "";
  EXPECT_EQ(MakeUniqueMacroName(out, base.c_str(), list), 1);
  EXPECT_EQ(std::string(out), std::string(26, 'a'));
  SetAnsiCodePage(1252);
}

}  // namespace
