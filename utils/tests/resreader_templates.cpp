// The concrete template readers: each one's entry head and its fixed or read answers, and the
// group lists with their 4-byte items.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "kernel.h"
#include "utils/templatereaders.h"

namespace {

std::vector<BYTE> Entry(const char* name, int head, int flagAt, BYTE flags, int items, int itemSize,
                        WORD word38 = 0, WORD word40 = 0) {
  std::vector<BYTE> bytes(static_cast<std::size_t>(head + itemSize * items + 2), 0);
  std::memcpy(bytes.data(), name, std::strlen(name));
  if (flagAt >= 0) bytes[flagAt] = flags;
  if (head > 39) WriteLE16(bytes.data() + 38, word38);
  if (head > 41) WriteLE16(bytes.data() + 40, word40);
  if (flagAt >= 0) bytes[flagAt] = flags;
  for (int i = 0; i < items; ++i) {
    BYTE* item = bytes.data() + head + static_cast<std::ptrdiff_t>(itemSize) * i;
    WriteLE16(item, static_cast<WORD>(10 + i));
    if (itemSize >= 4) WriteLE16(item + 2, static_cast<WORD>(20 + i));
  }
  return bytes;
}

std::vector<BYTE> Join(std::initializer_list<std::vector<BYTE>> parts) {
  std::vector<BYTE> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

std::vector<BYTE> g_letter =
    Join({Entry("Standard Letter", 38, -1, 0, 1, 14), Entry("Personal", 38, -1, 0, 0, 14)});
std::vector<BYTE> g_report =
    Join({Entry("Blank", 42, 38, 0x03, 0, 14, 0x03, 7), Entry("Columnar", 42, 38, 0, 2, 14)});
std::vector<BYTE> g_form =
    Join({Entry("Blank", 42, 40, 0, 0, 14, 0), Entry("Standard", 42, 40, 1, 1, 14, 1)});
std::vector<BYTE> g_groups = Join({Entry("2D Charts", 86, -1, 0, 3, 4), Entry("3D Charts", 86, -1, 0, 0, 4)});

// Address layouts: head words 30, 32, the count at 34, then 14-byte items.
std::vector<BYTE> Address(const char* name, std::initializer_list<std::array<int, 4>> items) {
  std::vector<BYTE> bytes(36 + 14 * items.size(), 0);
  std::memcpy(bytes.data(), name, std::strlen(name));
  WriteLE16(bytes.data() + 30, 5);
  WriteLE16(bytes.data() + 32, 6);
  WriteLE16(bytes.data() + 34, static_cast<WORD>(items.size()));
  std::size_t at = 36;
  for (const auto& item : items) {
    WriteLE16(bytes.data() + at, static_cast<WORD>(item[0]));  // field number
    WriteLE16(bytes.data() + at + 2, static_cast<WORD>(item[1]));
    bytes[at + 4] = static_cast<BYTE>(item[2]);  // colour
    bytes[at + 5] = static_cast<BYTE>(item[3]);  // flags
    std::memcpy(bytes.data() + at + 6, "Name", 5);
    at += 14;
  }
  return bytes;
}

std::vector<BYTE> g_addresses =
    Join({Address("3 Lines", {{1, 7, 0x21, 3}, {2, 8, 0x00, 0}, {1, 9, 0x05, 1}}), Address("Empty", {})});
std::vector<BYTE> g_colours(64, 0xC1);

int g_tables = 0;

class TemplateReaderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static ResourceItem items[] = {
        {10, nullptr, 26497, nullptr, g_letter.data(), static_cast<DWORD>(g_letter.size())},
        {10, nullptr, 26499, nullptr, g_report.data(), static_cast<DWORD>(g_report.size())},
        {10, nullptr, 26500, nullptr, g_form.data(), static_cast<DWORD>(g_form.size())},
        {10, nullptr, 26394, nullptr, g_groups.data(), static_cast<DWORD>(g_groups.size())},
        {10, nullptr, 26498, nullptr, g_addresses.data(), static_cast<DWORD>(g_addresses.size())},
        {10, nullptr, 26493, nullptr, g_colours.data(), static_cast<DWORD>(g_colours.size())},
        {10, nullptr, 26494, nullptr, g_colours.data(), static_cast<DWORD>(g_colours.size())},
    };
    RegisterResourceTable("", items, 7);
  }
};

TEST_F(TemplateReaderTest, LetterLayoutsHaveAShortHeadAndFixedAnswers) {
  RLetterLayoutReader letters;
  RString name;
  EXPECT_STREQ(letters.GetEntryName(name).m_text, "Standard Letter");
  EXPECT_EQ(letters.GetEntryKind(), 2);
  EXPECT_EQ(letters.TestEntryBit2(), 0);
  EXPECT_EQ(letters.TestEntryBit3(), 1);
  letters.Skip(1);
  EXPECT_EQ(letters.CurrentEntry() - letters.GetResourceDataPointer(), 38 + 14 + 2);
  EXPECT_STREQ(letters.GetEntryName(name).m_text, "Personal");
}

TEST_F(TemplateReaderTest, ReportLayoutsAnswerTheirValueWord) {
  RReportLayoutReader reports;
  EXPECT_EQ(reports.GetEntryKind(), 3);
  EXPECT_EQ(reports.GetEntryValue(), 7);
  reports.Skip(1);
  RString name;
  EXPECT_STREQ(reports.GetEntryName(name).m_text, "Columnar");
  EXPECT_EQ(ReadLE16(reports.GetEntryData()), 10);
}

TEST_F(TemplateReaderTest, FormLayoutsNeedATableUnlessTheyAreBlank) {
  RFormLayoutReader::SetTableCountSource([] { return g_tables; });
  RFormLayoutReader forms;
  EXPECT_EQ(forms.GetEntryYesNo(), 1);  // needs no table
  forms.Skip(1);
  EXPECT_EQ(forms.TestEntryBit2(), 0);
  EXPECT_EQ(forms.GetEntryKind(), 1);  // flag byte at 40
  g_tables = 0;
  EXPECT_EQ(forms.GetEntryYesNo(), 0);
  g_tables = 2;
  EXPECT_EQ(forms.GetEntryYesNo(), 1);
  RFormLayoutReader::SetTableCountSource(nullptr);
}

TEST_F(TemplateReaderTest, GroupListsWalkFourByteItems) {
  RGroupListReader groups(26394);
  RString name;
  EXPECT_STREQ(groups.GetEntryName(name).m_text, "2D Charts");
  EXPECT_EQ(groups.ItemCount(), 3);
  EXPECT_EQ(groups.ItemFirstWord(2), 12);
  EXPECT_EQ(groups.ItemSecondWord(1), 21);
  EXPECT_EQ(groups.ItemFirstWord(3), 0);  // past the items
  groups.Skip(1);
  EXPECT_EQ(groups.CurrentEntry() - groups.GetResourceDataPointer(), 88 + 4 * 3);
  EXPECT_STREQ(groups.GetEntryName(name).m_text, "3D Charts");
  EXPECT_EQ(groups.ItemCount(), 0);
  groups.Skip(1);
  EXPECT_FALSE(groups.HasEntry());
  groups.LoadResourceData();
  EXPECT_STREQ(groups.GetEntryName(name).m_text, "2D Charts");
}

TEST_F(TemplateReaderTest, AddressLayoutsCountTheirItems) {
  RAddressLayoutReader addresses;
  EXPECT_EQ(addresses.ItemCount(), 3);
  EXPECT_EQ(addresses.FirstHeadWord(), 5);
  EXPECT_EQ(addresses.SecondHeadWord(), 6);
  EXPECT_EQ(addresses.ItemWord(2), 9);
  EXPECT_STREQ(addresses.ItemText(1), "Name");
  // Colour records by the flag bits: bit 1 the high nibble's record, bit 0 the low nibble's.
  ASSERT_NE(addresses.FirstColourRecord(0), nullptr);
  ASSERT_NE(addresses.SecondColourRecord(0), nullptr);
  EXPECT_EQ(addresses.FirstColourRecord(1), nullptr);
  EXPECT_EQ(addresses.SecondColourRecord(1), nullptr);
  EXPECT_EQ(addresses.SecondColourRecord(2), nullptr);  // colour 5: record 5 lies past the table's 4
  EXPECT_EQ(addresses.FirstColourRecord(5), nullptr);   // no such item
  // Placed fields by field number: items 0 and 2 share field number 1.
  EXPECT_EQ(addresses.CountPlacedItems(), 0);
  addresses.SetItemField(0, 0x00020003);
  EXPECT_EQ(addresses.GetItemField(2), 0x00020003u);
  EXPECT_EQ(addresses.CountPlacedItems(), 2);
  RAddressLayoutReader copy(addresses);
  EXPECT_EQ(copy.GetItemField(0), 0x00020003u);
  addresses.Skip(1);
  EXPECT_EQ(addresses.CurrentEntry() - addresses.GetResourceDataPointer(), 36 + 3 * 14);
  EXPECT_EQ(addresses.ItemCount(), 0);
  EXPECT_EQ(copy.ItemCount(), 3);  // the copy keeps its own place
  addresses.Skip(1);
  EXPECT_FALSE(addresses.HasEntry());
}

}  // namespace
