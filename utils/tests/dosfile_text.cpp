// Space-padded fields, digit parsing and blank writing.
#include <cstring>
#include <string>

#include "dosfile_testdir.h"
#include "utils/dosfile.h"

namespace {

// Takes the byte count so that zero bytes inside a field take part in the comparison; a C string
// would stop at the first.
std::string Field(const char* bytes, size_t n) {
  return std::string(bytes, n);
}

TEST(SpacePadToNul, ReplacesOnlyTrailingSpaces) {
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {std::string("AB  ", 4), std::string("AB\0\0", 4)},
      {std::string("    ", 4), std::string("\0\0\0\0", 4)},
      {std::string(" A B", 4), std::string(" A B", 4)},
      {std::string("A B ", 4), std::string("A B\0", 4)},
      {std::string("A\0  ", 4), std::string("A\0\0\0", 4)},
  };
  for (const auto& c : cases) {
    std::string field = c.in;
    // Only the run of spaces at the end changes. The case with A, a zero byte and two spaces gives
    // A and three zero bytes, so an earlier zero does not end the work.
    SpacePadToNul(field.data(), 4);
    EXPECT_EQ(field, c.out) << c.in;
  }
  char untouched[] = "  ";
  SpacePadToNul(untouched, 0);
  EXPECT_STREQ(untouched, "  ");
}

TEST(NulToSpacePad, PadsFromTheFirstZeroByte) {
  char field[4] = {'A', 'B', '\0', 'x'};
  // The x after the zero byte becomes a space too; whatever follows the zero within the width is
  // overwritten.
  NulToSpacePad(field, 4);
  EXPECT_EQ(Field(field, 4), "AB  ");
  char full[4] = {'W', 'X', 'Y', 'Z'};
  NulToSpacePad(full, 4);
  EXPECT_EQ(Field(full, 4), "WXYZ");
  char beyond[5] = {'A', 'B', 'C', '\0', '\0'};
  NulToSpacePad(beyond, 3);  // no zero within the width
  EXPECT_EQ(Field(beyond, 5), std::string("ABC\0\0", 5));
  char first[3] = {'\0', 'q', 'r'};
  NulToSpacePad(first, 3);
  EXPECT_EQ(Field(first, 3), "   ");
  NulToSpacePad(first, 0);
}

TEST(ParseDigitsN, ReadsTheFirstRunOfDigitsWithinTheCount) {
  const struct {
    const char* text;
    WORD count;
    WORD value;
  } cases[] = {
      {"ab12c3", 6, 12},
      {"ab12c3", 3, 1},
      {"ab12c3", 2, 0},
      {"abc", 3, 0},
      {"0042", 4, 42},
      {"65536", 5, 0},
      {"65537", 5, 1},
      {"x7", 0, 0},
      {"a\0"
       "9",
       3, 0},
      {"123456", 4, 1234},
  };
  // The count covers the skipped letters as well: three characters of ab12c3 reach only the 1. The
  // WORD result wraps, so 65537 gives 65537 - 65536 = 1.
  for (const auto& c : cases) EXPECT_EQ(ParseDigitsN(c.text, c.count), c.value) << c.text << " " << c.count;
  EXPECT_EQ(ParseDigitsN32("n=4294967296", 12), 0u);
  EXPECT_EQ(ParseDigitsN32("n=4000000000", 12), 4000000000u);
  EXPECT_EQ(ParseDigitsN32("65537", 5), 65537u);
}

using WriteBlanksTest = DosFileTest;

TEST_F(WriteBlanksTest, WritesSpacesInPieces) {
  HFILE f = _lcreat(In("blanks.txt").c_str(), 0);
  ASSERT_NE(f, HFILE_ERROR);
  EXPECT_EQ(WriteBlanks(f, 1300), 0);
  EXPECT_EQ(WriteBlanks(f, 0), 0);
  _lclose(f);
  // All 1300 spaces come from the first call; the count of 0 added nothing.
  EXPECT_EQ(Contents("blanks.txt"), std::string(1300, ' '));

  f = _lopen(In("blanks.txt").c_str(), OF_READ);
  EXPECT_EQ(WriteBlanks(f, 10), -4102);  // a read-only handle
  _lclose(f);
  EXPECT_EQ(WriteBlanks(f, 10), -4102);  // a closed one
}

}  // namespace
