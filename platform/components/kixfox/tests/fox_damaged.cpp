// Damaged FoxPro compact index files read directly: each is refused as damaged, without reading
// outside the file's bytes or shifting past a 64-bit item (the sanitizer builds catch either).
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "platform/components/kix3/tests/damaged_fixture.h"
#include "platform/components/kixfox/foxindex.h"

namespace {

using FoxDamaged = damagedtest::IndexFileTest;

struct Leaf {
  BYTE recordBits = 24;
  BYTE dupBits = 4;
  BYTE trailBits = 4;
  BYTE holding = 4;
};

// A compact .IDX on NAME whose root leaf holds "ALPHA" for record 7.
std::string File(const Leaf& l) {
  std::string bytes(1536, '\0');
  BYTE* b = reinterpret_cast<BYTE*>(bytes.data());
  WriteLE32(b, 1024);
  WriteLE32(b + 4, 0xFFFFFFFF);
  WriteLE16(b + 12, 10);
  b[14] = 0x20;
  std::memcpy(b + 512, "NAME", 5);
  BYTE* n = b + 1024;
  WriteLE16(n, 3);
  WriteLE16(n + 2, 1);
  WriteLE32(n + 4, 0xFFFFFFFF);
  WriteLE32(n + 8, 0xFFFFFFFF);
  WriteLE32(n + 14, 0xFFFFFF);
  n[18] = 15;
  n[19] = 15;
  n[20] = l.recordBits;
  n[21] = l.dupBits;
  n[22] = l.trailBits;
  n[23] = l.holding;
  WriteLE32(n + 24, 7u | (5u << 28));
  std::memcpy(n + 512 - 5, "ALPHA", 5);  // NOLINT(bugprone-not-null-terminated-result): the key ends the node
  return bytes;
}

TEST_F(FoxDamaged, LeavesWhoseCountsDoNotFitTheirItemsAreRefused) {
  struct Case {
    const char* what;
    Leaf leaf;
    SHORT status;
  } cases[] = {
      {"sound", {}, 0},
      // Record and duplicate bits reach the item's 64th bit: the trail count's shift would pass it.
      {"duplicate bits reaching bit 64", {24, 40, 4, 4}, -1002},
      {"duplicate bits far past the item", {24, 244, 251, 4}, -1002},
      {"more bits than the item holds", {24, 8, 8, 4}, -1002},
      {"items of 9 bytes", {24, 4, 4, 9}, -1002},
  };
  for (const Case& c : cases) {
    FoxFile file;
    ASSERT_EQ(Load("X.IDX", File(c.leaf), &file), c.status) << c.what;
    if (c.status != 0) continue;
    ASSERT_EQ(file.tags.size(), 1u);
    ASSERT_EQ(file.tags[0].entries.size(), 1u);
    EXPECT_EQ(file.tags[0].entries[0].record, 7u);
    EXPECT_EQ(std::string(file.tags[0].entries[0].key.begin(), file.tags[0].entries[0].key.end()),
              "ALPHA     ");
  }
}

// The sound file's leaf holding two keys (each up to 10 characters, none shared with the one
// before), stored from the node's end backwards.
std::string TwoKeys(const std::string& first, DWORD firstRecord, const std::string& second,
                    DWORD secondRecord) {
  std::string bytes = File({});
  BYTE* n = reinterpret_cast<BYTE*>(bytes.data()) + 1024;
  WriteLE16(n + 2, 2);
  std::size_t end = 512;
  const std::pair<const std::string*, DWORD> keys[] = {{&first, firstRecord}, {&second, secondRecord}};
  for (std::size_t i = 0; i < 2; ++i) {
    const std::string& key = *keys[i].first;
    const auto trail = static_cast<DWORD>(10 - key.size());
    WriteLE32(n + 24 + 4 * i, keys[i].second | (trail << 28));
    end -= key.size();
    std::copy(key.begin(), key.end(), n + end);
  }
  return bytes;
}

// Keys that never fall and each entry once, or the file is damaged.
TEST_F(FoxDamaged, LeavesOutOfOrderAreRefused) {
  struct Case {
    const char* what;
    std::string bytes;
    SHORT status;
  } cases[] = {
      {"rising keys", TwoKeys("ALPHA", 7, "BETA", 8), 0},
      {"equal keys with their records in any order", TwoKeys("ALPHA", 8, "ALPHA", 7), 0},
      {"a key below the one before", TwoKeys("BETA", 7, "ALPHA", 8), -1002},
      {"an entry twice", TwoKeys("ALPHA", 7, "ALPHA", 7), -1002},
  };
  for (const Case& c : cases) {
    FoxFile file;
    EXPECT_EQ(Load("X.IDX", c.bytes, &file), c.status) << c.what;
  }
}

// A branch always has a child: the upkeep finds every key a place under one.
TEST_F(FoxDamaged, ABranchWithoutChildrenIsRefused) {
  std::string bytes = File({});
  BYTE* n = reinterpret_cast<BYTE*>(bytes.data()) + 1024;
  WriteLE16(n, 1);
  WriteLE16(n + 2, 0);
  FoxFile file;
  EXPECT_EQ(Load("X.IDX", bytes, &file), -1002);
}

// A plain .IDX on NAME whose root leaf holds "ALPHA" for record 7, its header counting the end given.
std::string PlainFile(DWORD end) {
  std::string bytes(1024, '\0');
  BYTE* b = reinterpret_cast<BYTE*>(bytes.data());
  WriteLE32(b, 512);
  WriteLE32(b + 4, 0xFFFFFFFF);
  WriteLE32(b + 8, end);
  WriteLE16(b + 12, 10);
  std::memcpy(b + 16, "NAME", 5);
  BYTE* n = b + 512;
  WriteLE16(n, 3);
  WriteLE16(n + 2, 1);
  WriteLE32(n + 4, 0xFFFFFFFF);
  WriteLE32(n + 8, 0xFFFFFFFF);
  const std::string key = "ALPHA     ";
  std::copy(key.begin(), key.end(), n + 12);
  n[12 + 10 + 3] = 7;  // the record, big-endian
  return bytes;
}

// New nodes of a plain file go where its header says it ends: on a node's bounds, one node past the
// file at most.
TEST_F(FoxDamaged, PlainFilesEndWhereTheyEnd) {
  struct Case {
    const char* what;
    DWORD end;
    SHORT status;
  } cases[] = {
      {"the file's end", 1024, 0},
      {"one node past the file", 1536, 0},
      {"far past the file", 0x00A20407, -1002},
      {"off a node's bounds", 1000, -1002},
  };
  for (const Case& c : cases) {
    FoxFile file;
    EXPECT_EQ(Load("X.IDX", PlainFile(c.end), &file), c.status) << c.what;
  }
}

}  // namespace
