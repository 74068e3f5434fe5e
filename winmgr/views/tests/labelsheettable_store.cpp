// The label sheets: the built-in table as Python's struct reads its bytes (its size, the given rows,
// every sheet but "Other" fitting a Letter page), the reader stopping at the table's end, and the
// custom sheets in VELQUIST.INI as crudini writes and reads them: the eleven keys, the next free
// number, MaxLabelIndex raised, a deleted section gone, and sheets with a key missing or a value no
// sheet has left out of the list.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kernel.h"
#include "kernel/profile.h"
#include "testing/outsidetools.h"
#include "user.h"
#include "utils/measures.h"
#include "utils/settings.h"
#include "winmgr/frame/tests/testhome.h"
#include "winmgr/views/labellayoutpage.h"
#include "winmgr/views/labelsheettable.h"
#include "winmgr/views/labelsheettable_ids.h"
#include "winmgr/views/printersetup.h"

namespace {

using velqtest::ShellOutput;

// The shell prints the tool's path when it finds one and nothing when it doesn't, so empty output
// means crudini is not installed.
bool HaveCrudini() {
  return ShellOutput("command -v crudini") != "";
}

// Copies the resource out of the test's own module. Locked resource memory is not to be written
// to, and the reader test below changes a byte of its copy. A resource that can't be found or
// loaded gives an empty vector, which the callers' size checks catch.
std::vector<BYTE> BuiltInBytes() {
  HINSTANCE instance = GetModuleHandle(nullptr);
  HRSRC found = FindResource(instance, MAKEINTRESOURCE(IDR_LABEL_SHEETS), RT_RCDATA);
  HGLOBAL loaded = found ? LoadResource(instance, found) : nullptr;
  const auto* bytes = static_cast<const BYTE*>(loaded ? LockResource(loaded) : nullptr);
  if (!bytes) return {};
  return std::vector<BYTE>(bytes, bytes + SizeofResource(instance, found));
}

TEST(BuiltInLabelSheets, PythonsStructReadsTheGivenRowsAndTheEnd) {
  VELQ_REQUIRE_TOOL(ShellOutput("command -v python3") != "", "python3");
  const std::vector<BYTE> bytes = BuiltInBytes();
  // An entry is 52 bytes, a 32-byte name and ten 16-bit values, so 53 entries make 53 * 52 = 2756.
  ASSERT_EQ(bytes.size(), 2756U) << "52 sheets and the entry that ends them";
  const std::string path = WinmgrTestHome::Dir() + "/labels.bin";
  {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  const std::string read = ShellOutput(
      "/usr/bin/python3 -c \"import struct,sys\n"
      "d=open(sys.argv[1],'rb').read()\n"
      "rows=[struct.unpack_from('<32s10h', d, i*52) for i in range(len(d)//52)]\n"
      "for n in (1, 23, 52, 53):\n"
      "  r=rows[n-1]\n"
      "  print('%d|%s|%s' % (n, r[0].rstrip(b'\\\\0').rstrip().decode(), ','.join(str(v) for v in r[1:])))\n"
      "print('names', sum(1 for r in rows if r[0][:1] != b'\\\\0'), 'padded', all(len(r[0]) == 32 and "
      "r[0][31:] == b'\\\\0' for r in rows[:52]))\" " +
      path);
  // The ten values stand in the order unit, width, height, columns, rows, feed, top margin, left
  // margin, horizontal gap, vertical gap. This sheet takes 190 + 3 * 2575 + 2 * 157 = 8229
  // thousandths of an inch across, within the 8500 of a Letter page.
  EXPECT_NE(read.find("1|Avery 5160, 1\" X 2-5/8\"|5,2575,990,3,10,0,510,190,157,11\n"), std::string::npos)
      << read;
  // A sheet with feed 1 and no margins or gaps. Its twelve rows of 940 come to 11280, more than
  // the 11000 of a Letter page, yet the next test expects it to pass the layout check.
  EXPECT_NE(read.find("23|Avery 4013, 3-1/2\" X 15/16\"|5,3520,940,1,12,1,0,0,0,0\n"), std::string::npos)
      << read;
  EXPECT_NE(read.find("52|Other|0,0,0,1,1,0,0,0,0,0\n"), std::string::npos) << read;
  EXPECT_NE(read.find("53||0,0,0,0,0,0,0,0,0,0\n"), std::string::npos) << read;
  // A zero in the last name byte of each of the 52 sheets means a name has at most 31 characters
  // and can be read as a C string.
  EXPECT_NE(read.find("names 52 padded True"), std::string::npos) << read;
}

TEST(BuiltInLabelSheets, EverySheetButOtherFitsALetterPage) {
  ASSERT_EQ(CountBuiltInLabelSheets(), 52);
  for (WORD i = 0; i < 52; ++i) {
    StoredLabelSheet sheet{};
    char name[40] = "";
    ASSERT_TRUE(ReadBuiltInLabelSheet(i, &sheet, name, sizeof name)) << i;
    // Indexes count from 0 here, so 51 is row 52 of the test above. "Other" has no measurements to
    // check, hence the skip.
    if (i == 51) {
      EXPECT_STREQ(name, "Other");
      EXPECT_EQ(sheet.unit, 0);
      continue;
    }
    EXPECT_EQ(sheet.unit, static_cast<SHORT>(kUnitInch1000)) << name;
    const LabelLayoutCheck check = LabelSheetCheck(kViewMailingLabels, nullptr, sheet);
    int first = 0;
    int second = 0;
    EXPECT_EQ(CheckLabelLayout(check, &first, &second), 0U) << name << " " << first << " " << second;
  }
  StoredLabelSheet sheet{};
  EXPECT_FALSE(ReadBuiltInLabelSheet(52, &sheet, nullptr, 0)) << "the entry that ends the table";
}

TEST(BuiltInLabelSheets, TheReaderStopsAtTheTablesEndOrItsEmptyEntry) {
  std::vector<BYTE> bytes = BuiltInBytes();
  ASSERT_GE(bytes.size(), 3 * kLabelSheetEntrySize);
  StoredLabelSheet sheet{};
  char name[40] = "x";
  // Two whole entries and part of a third: the third is never read.
  EXPECT_TRUE(ReadLabelSheetEntry(bytes.data(), 2 * kLabelSheetEntrySize + 51, 1, &sheet, name, sizeof name));
  // Entry 2 begins at byte 104 and needs the bytes up to 156, but the size given is 155. One byte
  // short is enough to refuse it.
  EXPECT_FALSE(
      ReadLabelSheetEntry(bytes.data(), 2 * kLabelSheetEntrySize + 51, 2, &sheet, name, sizeof name));
  // The successful read before left the second sheet's name in the buffer, so an empty string
  // shows that a refusal clears it.
  EXPECT_STREQ(name, "");
  // A zero first name byte is what marks the end of the table. Entry 5 still has its own bytes
  // intact, but a reader that looked just at the entry asked for would wrongly accept it.
  bytes[kLabelSheetEntrySize] = 0;
  EXPECT_FALSE(
      ReadLabelSheetEntry(bytes.data(), static_cast<DWORD>(bytes.size()), 1, &sheet, name, sizeof name));
  EXPECT_FALSE(
      ReadLabelSheetEntry(bytes.data(), static_cast<DWORD>(bytes.size()), 5, &sheet, name, sizeof name))
      << "nothing after the empty entry counts";
  // Six bytes hold five characters and the closing zero, so the long name is cut to fit and the
  // read still succeeds.
  char small[6] = "";
  EXPECT_TRUE(
      ReadLabelSheetEntry(bytes.data(), static_cast<DWORD>(bytes.size()), 0, &sheet, small, sizeof small));
  EXPECT_STREQ(small, "Avery");
}

// Each test starts without a settings file and removes it afterwards. crudini changes the file
// from outside the program, so the code under test has to notice edits made between two of its
// calls.
class CustomLabels : public ::testing::Test {
 protected:
  void SetUp() override {
    ini_ = GetSettingsDirectory() + "/" + kProgramIniFile;
    std::filesystem::remove(ini_);
  }
  void TearDown() override { std::filesystem::remove(ini_); }
  // The arguments are wrapped in single quotes for the shell, so none of them may contain one.
  void Set(const std::string& section, const std::string& key, const std::string& value) {
    ShellOutput("crudini --set '" + ini_ + "' '" + section + "' '" + key + "' '" + value + "'");
  }
  // The output keeps its trailing newline, which is why expected values end in one. A key or
  // section that crudini can't find reads as MISSING.
  std::string Get(const std::string& section, const std::string& key) {
    return ShellOutput("crudini --get '" + ini_ + "' '" + section + "' '" + key +
                       "' 2>/dev/null || echo MISSING");
  }
  // A sound sheet written by crudini as section number n.
  void Store(int n, const std::string& name) {
    const std::string section = "CustomLabel" + std::to_string(n);
    Set(section, "LabelName", name);
    const char* keys[] = {"Width",      "Height",   "Columns", "Rows",     "TopMargin",
                          "LeftMargin", "HorizGap", "VertGap", "FeedFlag", "MapMode"};
    const char* values[] = {"2000", "1000", "3", "10", "500", "200", "100", "0", "0", "5"};
    for (int i = 0; i < 10; ++i) Set(section, keys[i], values[i]);
  }
  // Gives each entry as "name#low/high", from the two words of its item data; the low word is the
  // section number. The combo box sorts, so entries come by name and not by number.
  std::vector<std::string> Listed() {
    HWND combo = CreateWindow("COMBOBOX", "", CBS_DROPDOWN | CBS_SORT, 0, 0, 100, 100, nullptr, nullptr,
                              GetModuleHandle(nullptr), nullptr);
    FillCustomLabelList(combo);
    std::vector<std::string> names;
    const auto count = static_cast<int>(SendMessage(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      char text[64] = "";
      SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      const auto data = static_cast<DWORD>(SendMessage(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0));
      names.push_back(std::string(text) + "#" + std::to_string(LOWORD(data)) + "/" +
                      std::to_string(HIWORD(data)));
    }
    DestroyWindow(combo);
    return names;
  }
  std::string ini_;
};

TEST_F(CustomLabels, AWrittenSheetHoldsItsElevenKeysAndRaisesMaxLabelIndex) {
  VELQ_REQUIRE_TOOL(HaveCrudini(), "crudini");
  Set("Velquist", "MaxLabelIndex", "5");
  const StoredLabelSheet sheet{5, 2625, 1000, 3, 10, 0, 500, 188, 125, 0};
  ASSERT_TRUE(WriteCustomLabel(7, "Shipping", sheet));
  const std::vector<std::pair<const char*, const char*>> keys = {
      {"LabelName", "Shipping"}, {"Width", "2625"},   {"Height", "1000"},
      {"Columns", "3"},          {"Rows", "10"},      {"TopMargin", "500"},
      {"LeftMargin", "188"},     {"HorizGap", "125"}, {"VertGap", "0"},
      {"FeedFlag", "0"},         {"MapMode", "5"}};
  // Reading through crudini checks the written text independently of the program's own reader,
  // which gets its turn at the end.
  for (const auto& [key, value] : keys) EXPECT_EQ(Get("CustomLabel7", key), std::string(value) + "\n") << key;
  EXPECT_EQ(Get("Velquist", "MaxLabelIndex"), "7\n");
  ASSERT_TRUE(WriteCustomLabel(2, "Small", sheet));
  EXPECT_EQ(Get("Velquist", "MaxLabelIndex"), "7\n") << "a lower number leaves it";
  StoredLabelSheet read{};
  ASSERT_TRUE(ReadCustomLabel(7, &read));
  EXPECT_EQ(read.width, 2625);
  EXPECT_EQ(read.leftMargin, 188);
  EXPECT_EQ(read.unit, 5);
}

TEST_F(CustomLabels, TheNextNumberIsTheFirstFreeOne) {
  VELQ_REQUIRE_TOOL(HaveCrudini(), "crudini");
  EXPECT_EQ(FindFreeCustomLabelIndex(), 1) << "no MaxLabelIndex";
  Set("Velquist", "MaxLabelIndex", "3");
  Store(1, "One");
  Store(3, "Three");
  // Numbers 1 and 3 are taken, so the gap at 2 is chosen before 4, the number after the maximum.
  EXPECT_EQ(FindFreeCustomLabelIndex(), 2);
  Store(2, "Two");
  // Store leaves MaxLabelIndex at 3. With 1 to 3 all in use, the answer is one past it.
  EXPECT_EQ(FindFreeCustomLabelIndex(), 4);
  Set("CustomLabel2", "Width", "0");
  EXPECT_EQ(FindFreeCustomLabelIndex(), 2) << "a width of 0 frees the number";
}

TEST_F(CustomLabels, ADeletedSheetLosesItsSection) {
  VELQ_REQUIRE_TOOL(HaveCrudini(), "crudini");
  Set("Velquist", "MaxLabelIndex", "2");
  Store(1, "One");
  Store(2, "Two");
  ASSERT_TRUE(DeleteCustomLabel(1));
  EXPECT_EQ(Get("CustomLabel1", "LabelName"), "MISSING\n");
  EXPECT_EQ(Get("CustomLabel2", "LabelName"), "Two\n");
  // The remaining sheet keeps number 2; deleting does not renumber, and the hole at 1 is the next
  // number handed out.
  EXPECT_EQ(Listed(), (std::vector<std::string>{"Two#2/1"}));
  EXPECT_EQ(FindFreeCustomLabelIndex(), 1);
}

TEST_F(CustomLabels, RemovingSheetThreeDeletesItsSectionAndNothingElse) {
  VELQ_REQUIRE_TOOL(HaveCrudini(), "crudini");
  Set("Velquist", "MaxLabelIndex", "4");
  for (int n = 1; n <= 4; ++n) Store(n, "Sheet " + std::to_string(n));
  // Two near matches for the deleted section: a section whose name begins with the same text, and
  // a key of that name in another section.
  Set("CustomLabel30", "LabelName", "Thirty");
  Set("Other", "CustomLabel3", "kept");
  // Every section with its keys and values, as crudini reads the file.
  const auto dump = [this] { return ShellOutput("crudini --get --format=lines '" + ini_ + "'"); };
  std::string expected;
  {
    // Taken before the deletion: the whole dump without the lines of section 3. The closing
    // bracket in the prefix keeps CustomLabel30 in.
    std::istringstream lines(dump());
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("[ CustomLabel3 ]", 0) != 0) expected += line + "\n";
  }
  // These two checks make sure the dump has the expected line format; otherwise the filter could
  // match nothing and the comparison would prove little.
  ASSERT_NE(dump().find("[ CustomLabel3 ] LabelName = Sheet 3"), std::string::npos);
  ASSERT_NE(expected.find("[ CustomLabel30 ] LabelName = Thirty"), std::string::npos);
  ASSERT_TRUE(DeleteCustomLabel(3));
  EXPECT_EQ(dump(), expected);
}

TEST_F(CustomLabels, ASheetWithAKeyMissingOrAValueNoSheetHasIsNotListed) {
  VELQ_REQUIRE_TOOL(HaveCrudini(), "crudini");
  Set("Velquist", "MaxLabelIndex", "6");
  // Six sound sheets, of which 2 to 6 are then spoiled in one way each, so a name that turns up in
  // the list points to the rule that was missed.
  for (int n = 1; n <= 6; ++n) Store(n, "Sheet " + std::to_string(n));
  ShellOutput("crudini --del '" + ini_ + "' CustomLabel2 Width");
  Set("CustomLabel3", "LeftMargin", "-20");
  Set("CustomLabel4", "MapMode", "9");
  ShellOutput("crudini --del '" + ini_ + "' CustomLabel5 FeedFlag");
  Set("CustomLabel6", "LabelName", "");
  EXPECT_EQ(Listed(), (std::vector<std::string>{"Sheet 1#1/1"}));
  StoredLabelSheet sheet{};
  EXPECT_FALSE(ReadCustomLabel(5, &sheet));
  // The missing key leaves its marker in the field, so it can be told from a stored feed of 0.
  EXPECT_EQ(sheet.feed, kCustomLabelMissing);
  EXPECT_FALSE(ReadCustomLabel(4, &sheet));
  // The section still has a width of 2000 in the file, so the 0 comes from the refusal of MapMode
  // 9.
  EXPECT_EQ(sheet.width, 0) << "a refused sheet hands back no values";
}

}  // namespace
