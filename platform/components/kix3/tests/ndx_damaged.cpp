// Damaged .NDX files read directly: each is refused as damaged, without reading or writing outside
// what the file holds (the sanitizer builds catch any such access).
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/components/kix3/ndxfile.h"
#include "platform/components/kix3/tests/damaged_fixture.h"

namespace {

using NdxDamaged = damagedtest::IndexFileTest;

// A header over one empty leaf, with the header's key length, keys a page and entry size.
std::string File(WORD keyLength, WORD perPage, WORD entrySize) {
  std::string bytes(1024, '\0');
  BYTE* b = reinterpret_cast<BYTE*>(bytes.data());
  WriteLE32(b, 1);
  WriteLE32(b + 4, 2);
  WriteLE16(b + 12, keyLength);
  WriteLE16(b + 14, perPage);
  WriteLE16(b + 18, entrySize);
  std::memcpy(b + 24, "NAME", 5);
  return bytes;
}

TEST_F(NdxDamaged, HeadersOutOfRangeAreRefused) {
  struct Case {
    const char* what;
    std::string bytes;
    SHORT status;
  } cases[] = {
      {"sound", File(10, 20, 20), 0},
      // The page check's product passes 16 bits.
      {"keys a page times entry size past 65535", File(10, 65535, 65535), -1002},
      {"entry size past 16 bits with few keys", File(10, 2, 65535), -1002},
      {"one key a page", File(10, 1, 20), -1002},
  };
  for (const Case& c : cases) {
    NdxFile file;
    EXPECT_EQ(Load("X.NDX", c.bytes, &file), c.status) << c.what;
  }
}

struct Item {
  const char* key;
  DWORD number;  // a leaf's record, a branch's child page
};

struct Page {
  std::vector<Item> items;
  bool branch = false;
  DWORD tail = 0;  // a branch's child behind its last key
};

Page Leaf(std::vector<Item> items) {
  return {std::move(items)};
}
Page Branch(std::vector<Item> items, DWORD tail) {
  return {std::move(items), true, tail};
}

// A file of the pages given after the header (page 1 on), the root at page 1. pageCount 0 gives the
// count of pages the file holds.
std::string Tree(const std::vector<Page>& pages, DWORD pageCount = 0) {
  std::string bytes = File(10, 20, 20);
  bytes.resize(512 * (pages.size() + 1), '\0');
  BYTE* b = reinterpret_cast<BYTE*>(bytes.data());
  WriteLE32(b + 4, pageCount ? pageCount : static_cast<DWORD>(pages.size() + 1));
  for (size_t p = 0; p < pages.size(); ++p) {
    BYTE* page = b + 512 * (p + 1);
    const Page& at = pages[p];
    WriteLE32(page, static_cast<DWORD>(at.items.size()));
    for (size_t i = 0; i < at.items.size(); ++i) {
      BYTE* e = page + 4 + 20 * i;
      WriteLE32(at.branch ? e : e + 4, at.items[i].number);
      std::memset(e + 8, ' ', 10);
      std::memcpy(e + 8, at.items[i].key, std::strlen(at.items[i].key));
    }
    if (at.branch) WriteLE32(page + 4 + 20 * at.items.size(), at.tail);
  }
  return bytes;
}

// What the upkeep relies on is checked as the file is read: keys that never fall, each record once,
// branch keys between the keys under their children, a tail child behind every branch's keys, each
// page under one parent and new pages where the file ends.
TEST_F(NdxDamaged, TreesTheUpkeepCannotKeepAreRefused) {
  const Page rising = Leaf({{"ANNA", 1}, {"BERT", 2}});
  struct Case {
    const char* what;
    std::string bytes;
    SHORT status;
  } cases[] = {
      {"rising keys", Tree({rising}), 0},
      {"equal keys with their records in any order", Tree({Leaf({{"ANNA", 2}, {"ANNA", 1}})}), 0},
      {"a key below the one before", Tree({Leaf({{"BERT", 1}, {"ANNA", 2}})}), -1002},
      {"an entry twice", Tree({Leaf({{"ANNA", 1}, {"BERT", 2}, {"BERT", 2}})}), -1002},
      {"a record under two keys", Tree({Leaf({{"ANNA", 1}, {"BERT", 1}})}), -1002},
      {"record 0", Tree({Leaf({{"ANNA", 0}, {"BERT", 1}})}), -1002},
      {"a branch and its tail child",
       Tree({Branch({{"ANNA", 2}}, 3), Leaf({{"ANNA", 1}}), Leaf({{"BERT", 2}})}), 0},
      {"the leaves of a branch out of order", Tree({Branch({{"BERT", 2}}, 3), Leaf({{"BERT", 2}}), rising}),
       -1002},
      {"a branch without its tail child", Tree({Branch({{"ANNA", 2}}, 0), Leaf({{"ANNA", 1}})}), -1002},
      {"a branch key below the keys under its child",
       Tree({Branch({{"ANNA", 2}}, 3), Leaf({{"BERT", 1}}), Leaf({{"CARL", 2}})}), -1002},
      {"a branch key above the keys after it",
       Tree({Branch({{"CARL", 2}}, 3), Leaf({{"ANNA", 1}}), Leaf({{"BERT", 2}})}), -1002},
      {"a page under two branches", Tree({Branch({{"ANNA", 2}}, 2), Leaf({{"ANNA", 1}})}), -1002},
      {"new pages one past the file", Tree({rising}, 3), 0},
      {"new pages far past the file", Tree({rising}, 0xFFFFFF04), -1002},
  };
  for (const Case& c : cases) {
    NdxFile file;
    EXPECT_EQ(Load("X.NDX", c.bytes, &file), c.status) << c.what;
  }
}

// A file holds the table when it has one entry for each of its records: as many entries, and none
// past its last record.
TEST_F(NdxDamaged, AFileHoldsTheRecordsItsEntriesName) {
  NdxFile file;
  ASSERT_EQ(Load("X.NDX", Tree({Leaf({{"ANNA", 1}, {"BERT", 2}})}), &file), 0);
  EXPECT_TRUE(file.Holds(2));
  EXPECT_FALSE(file.Holds(3));
  NdxFile past;
  ASSERT_EQ(Load("X.NDX", Tree({Leaf({{"ANNA", 1}, {"BERT", 3}})}), &past), 0);
  EXPECT_FALSE(past.Holds(2));
}

}  // namespace
