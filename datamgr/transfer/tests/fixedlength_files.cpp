// Fixed-length text files: field names taken from the heading line, the layout array, and the fields
// of each line cut by a layout compared with what `cut -c` cuts from the same file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "datamgr/enginestatus.h"
#include "datamgr/transfer/fixedlengthheader.h"
#include "datamgr/transfer/fixedlengthlayout.h"
#include "datamgr/transfer/tests/fixedlength_testing.h"
#include "kernel.h"
#include "testing/outsidetools.h"

namespace {

std::string DataFile(const char* name) {
  const char* dir = std::getenv("VELQ_TEST_DATA");
  return std::string(dir ? dir : "tests/data") + "/" + name;
}

struct Entry {
  std::string name;
  WORD type, start, width;
  bool operator==(const Entry&) const = default;
};

std::vector<Entry> EntriesOf(const FixedTextSetup& setup) {
  std::vector<Entry> out;
  out.reserve(static_cast<std::size_t>(setup.fieldCount));
  FixedLengthField* e = LayoutEntries(setup.fields);
  for (int i = 0; i < setup.fieldCount; ++i) out.push_back({e[i].name, e[i].type, e[i].start, e[i].width});
  if (setup.fields) LocalUnlock(setup.fields);
  return out;
}

class FixedLengthFiles : public ::testing::Test {
 protected:
  void TearDown() override { FreeSetupLayout(&setup_); }
  std::string Write(const std::string& text) { return files_.Write(text); }
  FixedTextSetup setup_{};
  fixedlengthtest::TestFiles files_;
};

TEST_F(FixedLengthFiles, TheHeadingLineGivesOneTextFieldOfWidthTenPerWord) {
  const std::string longName(40, 'N');
  struct Case {
    std::string text;
    std::vector<std::string> names;
  } cases[] = {
      {"ID NAME CITY\r\nrest", {"ID", "NAME", "CITY"}},
      {"\t ID\t\tNAME  \tCITY \n1 2 3\n", {"ID", "NAME", "CITY"}},     // tabs and runs of blanks
      {"ONE TWO", {"ONE", "TWO"}},                                     // no line end at all
      {"A " + longName + " B\r\n", {"A", std::string(32, 'N'), "B"}},  // names cut at 32
      {"FIRST\rSECOND\n", {"FIRST"}},                                  // a bare CR ends the line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_EQ(ReadFixedLengthHeader(Write(c.text).c_str(), &setup_), 0);
    std::vector<Entry> want;
    for (size_t i = 0; i < c.names.size(); ++i) want.push_back({c.names[i], 1, WORD(1 + 10 * i), 10});
    EXPECT_EQ(EntriesOf(setup_), want);
    EXPECT_EQ(setup_.firstRowNames, 1);
  }
}

TEST_F(FixedLengthFiles, AHeadingLineIsReadUpTo4095Characters) {
  // 409 words of ten characters fill 4090 characters; the 410th word is cut to its first five.
  std::string line;
  for (int i = 0; i < 410; ++i) {
    char word[16];
    std::snprintf(word, sizeof word, "F%08d ", i);
    line += word;
  }
  line += "BEYOND\r\n";
  ASSERT_EQ(ReadFixedLengthHeader(Write(line).c_str(), &setup_), 0);
  const std::vector<Entry> got = EntriesOf(setup_);
  ASSERT_EQ(got.size(), 410u);
  EXPECT_EQ(got[408].name, "F00000408");
  EXPECT_EQ(got[409].name, "F0000");
  EXPECT_EQ(got[409].start, 4091);
}

TEST_F(FixedLengthFiles, AFileThatCannotBeOpenedLeavesTheLayoutAsItWas) {
  ASSERT_EQ(ReadFixedLengthHeader(Write("KEEP").c_str(), &setup_), 0);
  setup_.firstRowNames = 0;
  const std::string missing = files_.Name("no_such_fixedlength");
  EXPECT_EQ(ReadFixedLengthHeader(missing.c_str(), &setup_), kEngineNotFound);
  EXPECT_EQ(EntriesOf(setup_), (std::vector<Entry>{{"KEEP", 1, 1, 10}}));
  EXPECT_EQ(setup_.firstRowNames, 0);
}

TEST_F(FixedLengthFiles, AnEmptyHeadingGivesNoFields) {
  ASSERT_EQ(ReadFixedLengthHeader(Write("A B").c_str(), &setup_), 0);
  ASSERT_EQ(ReadFixedLengthHeader(Write(" \t \r\nA B\r\n").c_str(), &setup_), 0);
  EXPECT_EQ(setup_.fields, nullptr);
  EXPECT_EQ(setup_.fieldCount, 0);
}

TEST(FixedLengthLayout, ArraysAreZeroFilledAndKeepTheirEntriesWhenResized) {
  EXPECT_EQ(AllocLayoutArray(0), nullptr);
  HLOCAL array = AllocLayoutArray(2);
  ASSERT_NE(array, nullptr);
  FixedLengthField* e = LayoutEntries(array);
  EXPECT_EQ(e[1].name[0], '\0');
  EXPECT_EQ(e[1].width, 0);
  lstrcpyn(e[0].name, "KEPT", sizeof e[0].name);
  e[0].width = 7;
  LocalUnlock(array);
  HLOCAL grown = ResizeLayoutArray(array, 5);
  ASSERT_NE(grown, nullptr);
  e = LayoutEntries(grown);
  EXPECT_STREQ(e[0].name, "KEPT");
  EXPECT_EQ(e[0].width, 7);
  EXPECT_EQ(e[4].start, 0);
  LocalUnlock(grown);
  HLOCAL shrunk = ResizeLayoutArray(grown, 1);
  ASSERT_NE(shrunk, nullptr);
  EXPECT_EQ(LocalSize(shrunk), sizeof(FixedLengthField));
  LocalFree(shrunk);
}

TEST(FixedLengthFields, AFileReadWithALayoutGivesTheFieldsCutCuts) {
  VELQ_REQUIRE_TOOL(fixedlengthtest::HaveCut(), "cut and tr (coreutils) are not available");
  const std::string file = DataFile("people.txt");
  // The layout of the file's own columns, with one field past the shorter last line.
  std::vector<FixedLengthField> layout = {
      {"ID", 0, 1, 5}, {"NAME", 1, 6, 20}, {"CITY", 1, 26, 10}, {"X", 1, 33, 4}};
  // And the layout its heading line gives: ten characters a field.
  FixedTextSetup heading{};
  ASSERT_EQ(ReadFixedLengthHeader(file.c_str(), &heading), 0);
  ASSERT_EQ(heading.fieldCount, 3);
  const FixedLengthField* named = LayoutEntries(heading.fields);
  layout.insert(layout.end(), named, named + heading.fieldCount);
  LocalUnlock(heading.fields);
  FreeSetupLayout(&heading);
  fixedlengthtest::ExpectFieldsAsCut(file, layout.data(), static_cast<int>(layout.size()));
}

TEST(FixedLengthFields, AFieldIsCutToTheRoomGiven) {
  const FixedLengthField f{"F", 1, 3, 10};
  char out[4];
  EXPECT_EQ(CopyFixedLengthField("abcdefghijkl", 12, f, out, sizeof out), 3);
  EXPECT_STREQ(out, "cde");
  EXPECT_EQ(CopyFixedLengthField("ab", 2, f, out, sizeof out), 0);
  EXPECT_STREQ(out, "");
}

}  // namespace
