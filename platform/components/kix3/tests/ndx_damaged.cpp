// Damaged .NDX files read directly: each is refused as damaged, without reading or writing outside
// what the file holds (the sanitizer builds catch any such access).
#include <cstring>
#include <string>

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
  };
  for (const Case& c : cases) {
    NdxFile file;
    EXPECT_EQ(Load("X.NDX", c.bytes, &file), c.status) << c.what;
  }
}

}  // namespace
