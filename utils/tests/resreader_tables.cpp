// Resource readers: opening by number and name, one lock per reader, missing resources raising the
// resource exception, and the walk over a template table's entries.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "classlib/except.h"
#include "kernel.h"
#include "utils/resreader.h"

namespace {

void PutWord(std::vector<BYTE>& bytes, std::size_t at, WORD value) {
  WriteLE16(bytes.data() + at, value);
}

// One table entry: name, rectangle, flag byte at 38, a 40-byte head, items of 14 bytes, the end word.
std::vector<BYTE> Entry(const char* name, WORD left, BYTE flags, int items) {
  std::vector<BYTE> bytes(40 + 14 * items + 2, 0);
  std::memcpy(bytes.data(), name, std::strlen(name));
  PutWord(bytes, 30, left);
  PutWord(bytes, 32, 2);
  PutWord(bytes, 34, 3);
  PutWord(bytes, 36, 4);
  bytes[38] = flags;
  for (int i = 0; i < items; ++i) PutWord(bytes, 40 + 14 * i, static_cast<WORD>(100 + i));
  return bytes;
}

std::vector<BYTE>& Table() {
  static std::vector<BYTE> table = [] {
    std::vector<BYTE> t;
    for (const auto& e :
         {Entry("Blank", 1, 0x0E, 0), Entry("Columnar", 10, 0x01, 2), Entry("Standard", 20, 0x0B, 1)})
      t.insert(t.end(), e.begin(), e.end());
    return t;
  }();
  return table;
}

const BYTE kSecond[] = {1, 2, 3, 4};
// A table whose last entry runs past the end of the data.
const BYTE kTruncated[] = {'X', 0, 0, 0};

class ResourceReaderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static ResourceItem items[] = {
        {10, nullptr, 61001, nullptr, nullptr, 0},
        {10, nullptr, 0, "SECONDDATA", kSecond, sizeof kSecond},
        {10, nullptr, 61003, nullptr, kTruncated, sizeof kTruncated},
    };
    items[0].data = Table().data();
    items[0].size = static_cast<DWORD>(Table().size());
    RegisterResourceTable("", items, 3);
  }
};

bool RaisesResourceException(void (*open)()) {
  try {
    open();
  } catch (CException* e) {
    const bool resource = dynamic_cast<CResourceException*>(e) != nullptr;
    e->Delete();
    return resource;
  }
  return false;
}

TEST_F(ResourceReaderTest, OpensByNumberAndNameAndReleasesThePrevious) {
  RResourceReader reader(61001, RT_RCDATA);
  ASSERT_NE(reader.GetResourceDataPointer(), nullptr);
  EXPECT_EQ(reader.GetResourceDataPointer()[0], 'B');
  EXPECT_TRUE(reader.OpenResourceData("seconddata", RT_RCDATA));
  EXPECT_EQ(reader.GetResourceDataPointer(), kSecond);
  EXPECT_EQ(reader.DataSize(), sizeof kSecond);
}

TEST_F(ResourceReaderTest, MissingResourcesRaiseAndLeaveTheReaderEmpty) {
  EXPECT_TRUE(RaisesResourceException([] { RResourceReader reader(61999, RT_RCDATA); }));
  RResourceReader reader(61001, RT_RCDATA);
  try {
    reader.OpenResourceById(61999, RT_RCDATA);
    ADD_FAILURE() << "no exception";
  } catch (CException* e) {
    e->Delete();
  }
  EXPECT_EQ(reader.GetResourceDataPointer(), nullptr);
  EXPECT_EQ(reader.FoundResource(), nullptr);
}

TEST_F(ResourceReaderTest, CopiesHoldTheirOwnLock) {
  auto* original = new RResourceReader(61001, RT_RCDATA);
  RResourceReader* copy = original->CloneResourceReader();
  ASSERT_NE(copy, nullptr);
  delete copy;
  EXPECT_NE(original->GetResourceDataPointer(), nullptr);
  RResourceReader other;
  other.AssignResourceReader(*original);
  EXPECT_EQ(other.GetResourceDataPointer(), original->GetResourceDataPointer());
  other.AssignResourceReader(other);  // itself: nothing happens
  EXPECT_NE(other.GetResourceDataPointer(), nullptr);
  delete original;
  EXPECT_NE(other.GetResourceDataPointer(), nullptr);
}

TEST_F(ResourceReaderTest, TheTableReaderWalksEntries) {
  RResourceTableReader table(61001);
  RString name;
  EXPECT_STREQ(table.GetEntryName(name).m_text, "Blank");
  EXPECT_EQ(table.GetEntryKind(), 2);
  EXPECT_EQ(table.TestEntryBit2(), 4);
  EXPECT_EQ(table.TestEntryBit3(), 1);
  const BYTE* first = table.CurrentEntry();
  EXPECT_EQ(table.Skip(0), first);
  EXPECT_EQ(table.Skip(-3), first);
  table.Skip(1);
  EXPECT_EQ(table.CurrentEntry() - first, 42);  // an entry without items: its head and the end word
  EXPECT_STREQ(table.GetEntryName(name).m_text, "Columnar");
  EXPECT_EQ(ReadLE16(table.GetEntryData()), 100);
  table.Skip(1);
  ResourceRect rect{};
  table.GetEntryRect(rect);
  EXPECT_EQ(rect.left, 20);
  EXPECT_EQ(rect.bottom, 4);
  EXPECT_EQ(table.GetEntryValue(), 0);
  EXPECT_EQ(table.GetEntryYesNo(), 1);
  table.LoadResourceData();  // a reload goes back to the first entry
  EXPECT_EQ(table.CurrentEntry(), first);
  table.Skip(5);
  EXPECT_FALSE(table.HasEntry());
  EXPECT_EQ(table.GetEntryData(), nullptr);
}

TEST_F(ResourceReaderTest, ATruncatedTableAnswersNothing) {
  RResourceTableReader table(61003);
  EXPECT_FALSE(table.HasEntry());
  RString name;
  EXPECT_STREQ(table.GetEntryName(name).m_text, "");
  EXPECT_EQ(table.GetEntryKind(), 0);
  table.Skip(1);
  EXPECT_FALSE(table.HasEntry());
}

}  // namespace
