// Damaged .MDX files read directly: each is refused as damaged, or read as what it soundly holds,
// without reading or writing outside the file's bytes or running without end (the sanitizer builds
// catch any such access).
#include <cstring>
#include <string>

#include "platform/components/kix3/tests/damaged_fixture.h"
#include "platform/components/kix4/mdxfile.h"

namespace {

using MdxDamaged = damagedtest::IndexFileTest;

struct Shape {
  BYTE entryLength = 32;  // of the tag table's entries
  WORD perNode = 20;
  WORD itemLength = 16;
  DWORD keys = 1;        // the count the leaf claims
  DWORD headerUnit = 2;  // the tag table's unit of the tag header
};

// One character tag on NAME, its header at unit 2 and its one leaf at unit 3 (512-byte nodes), the
// leaf holding the key "ALPHA" of record 7.
std::string File(const Shape& s) {
  constexpr std::size_t kUnit = 512;
  std::string bytes(4 * kUnit, '\0');
  BYTE* b = reinterpret_cast<BYTE*>(bytes.data());
  b[0] = 2;
  WriteLE16(b + 20, 1);
  WriteLE16(b + 22, 512);
  b[25] = 48;
  b[26] = s.entryLength;
  WriteLE16(b + 28, 1);
  WriteLE32(b + 32, 4);
  WriteLE32(b + 544, s.headerUnit);
  BYTE* h = b + 2 * kUnit;
  WriteLE32(h, 3);
  h[8] = 0x10;
  h[9] = 'C';
  WriteLE16(h + 12, 10);
  WriteLE16(h + 14, s.perNode);
  WriteLE16(h + 18, s.itemLength);
  std::memcpy(h + 24, "NAME", 5);
  BYTE* leaf = b + 3 * kUnit;
  WriteLE32(leaf, s.keys);
  WriteLE32(leaf + 8, 7);
  std::memcpy(leaf + 12, "ALPHA     ", 10);  // NOLINT(bugprone-not-null-terminated-result): a padded key
  return bytes;
}

TEST_F(MdxDamaged, DamagedFilesAreRefusedAndOddOnesRead) {
  struct Case {
    const char* what;
    Shape shape;
    SHORT status;
  } cases[] = {
      {"sound", {}, 0},
      // The node check's product passes 31 bits.
      {"keys a node times item length past 31 bits", {32, 65535, 65535}, -1002},
      // Tag entries longer than the usual 32 bytes: the entry's unit is all that is read of each.
      {"tag entries of 255 bytes", {255, 20, 16, 1}, 0},
      // Writing keys back by nodes of no keys would never end.
      {"no keys a node", {32, 0, 16, 1}, -1002},
      // A full branch of one key cannot be split in two with a key between.
      {"one key a node", {32, 1, 16, 1}, -1002},
      // A count whose product with the item length wraps past 32 bits to a small number.
      {"a key count that wraps", {32, 20, 16, 0x40000000}, -1002},
      {"a key count past the node", {32, 20, 16, 40}, -1002},
      // A unit whose byte offset passes 32 bits, and would wrap round onto the tag header at unit 2.
      {"a tag header unit past 32 bits of offset", {32, 20, 16, 1, 0x00800002}, -1002},
  };
  for (const Case& c : cases) {
    MdxFile file;
    ASSERT_EQ(Load("X.MDX", File(c.shape), &file), c.status) << c.what;
    if (c.status != 0) continue;
    ASSERT_EQ(file.tags.size(), 1u) << c.what;
    ASSERT_EQ(file.tags[0].entries.size(), 1u) << c.what;
    EXPECT_EQ(file.tags[0].entries[0].record, 7u) << c.what;
    // It is written back and reads back the same.
    ASSERT_EQ(file.Save(), 0) << c.what;
    MdxFile back;
    back.keepEntries = TRUE;
    ASSERT_EQ(back.Load(Path("X.MDX").c_str(), damagedtest::kNameField), 0) << c.what;
    ASSERT_EQ(back.tags.size(), 1u) << c.what;
    EXPECT_EQ(back.tags[0].entries.size(), 1u) << c.what;
  }
}

// The leaf holding two entries: the keys never fall and no entry comes twice, or the file is damaged.
TEST_F(MdxDamaged, LeavesOutOfOrderAreRefused) {
  struct Case {
    const char* what;
    const char* firstKey;
    DWORD firstRecord;
    const char* secondKey;
    DWORD secondRecord;
    SHORT status;
  } cases[] = {
      {"rising keys", "ALPHA     ", 7, "BETA      ", 8, 0},
      {"equal keys with their records in any order", "ALPHA     ", 8, "ALPHA     ", 7, 0},
      {"a key below the one before", "BETA      ", 7, "ALPHA     ", 8, -1002},
      {"an entry twice", "ALPHA     ", 7, "ALPHA     ", 7, -1002},
  };
  for (const Case& c : cases) {
    std::string bytes = File({32, 20, 16, 2});
    BYTE* leaf = reinterpret_cast<BYTE*>(bytes.data()) + std::size_t{3} * 512;
    WriteLE32(leaf + 8, c.firstRecord);
    std::memcpy(leaf + 12, c.firstKey, 10);
    WriteLE32(leaf + 8 + 16, c.secondRecord);
    std::memcpy(leaf + 12 + 16, c.secondKey, 10);
    MdxFile file;
    EXPECT_EQ(Load("X.MDX", bytes, &file), c.status) << c.what;
  }
}

// Nodes lie apart from the header, the tag table and the tags' headers, and new ones go where the
// file ends.
TEST_F(MdxDamaged, NodesOverTheHeadersAreRefused) {
  struct Case {
    const char* what;
    std::size_t at;  // of the long changed (the tag header, at unit 2, begins with its root)
    DWORD value;
    SHORT status;
  } cases[] = {
      {"sound", 32, 4, 0},
      {"new nodes one past the file", 32, 5, 0},
      {"new nodes far past the file", 32, 0x00800000, -1002},
      {"a root over the tag table", 1024, 1, -1002},
      {"a root over its tag's header", 1024, 2, -1002},
  };
  for (const Case& c : cases) {
    std::string bytes = File({});
    WriteLE32(reinterpret_cast<BYTE*>(bytes.data()) + c.at, c.value);
    MdxFile file;
    EXPECT_EQ(Load("X.MDX", bytes, &file), c.status) << c.what;
  }
}

}  // namespace
