// The temporary files of record sets (row spill files) and views (row files).
#include <cstring>
#include <string>
#include <vector>

#include "dosfile_testdir.h"
#include "utils/dosfile.h"

namespace {

using TempFiles = DosFileTest;

TEST_F(TempFiles, SpillFilesAreExtendedAtOnceAndHoldRowsAtTheirOffsets) {
  char name[kDosMaxPath];
  HFILE f = CreateRowSpillFile(40, name);
  ASSERT_NE(f, HFILE_ERROR);
  EXPECT_EQ(std::string(name).rfind(dir_ + "/~FSC", 0), 0u);
  EXPECT_EQ(std::filesystem::file_size(name), 4001u);  // one byte at 100 rows

  std::string rowA(40, 'a');
  std::string rowB(40, 'b');
  ASSERT_TRUE(WriteSpillRow(f, 80, rowB.data(), 40));
  ASSERT_TRUE(WriteSpillRow(f, 0, rowA.data(), 40));
  ASSERT_TRUE(WriteSpillRow(f, 4000, rowA.data(), 40));  // past the first 100 slots
  char back[40];
  ASSERT_TRUE(ReadSpillRow(f, 80, back, 40));
  EXPECT_EQ(std::string(back, 40), rowB);
  ASSERT_TRUE(ReadSpillRow(f, 0, back, 40));
  EXPECT_EQ(std::string(back, 40), rowA);
  EXPECT_FALSE(ReadSpillRow(f, 4020, back, 40));  // only part of a row there
  EXPECT_FALSE(ReadSpillRow(f, 9000, back, 40));  // nothing there
  EXPECT_TRUE(WriteSpillRow(f, 40, back, 0));     // writing nothing keeps the file whole
  EXPECT_EQ(std::filesystem::file_size(name), 4040u);
  _lclose(f);
  EXPECT_FALSE(WriteSpillRow(f, 0, rowA.data(), 40));
  EXPECT_EQ(DosDelete(name), 0u);
}

TEST_F(TempFiles, ASpillFileThatCannotBeExtendedLeavesNothing) {
  char name[kDosMaxPath] = "unchanged";
  // Room for 100 such rows would pass the 2 GB a file offset can reach.
  EXPECT_EQ(CreateRowSpillFile(0x7FFFFFFF / 100 + 1, name), HFILE_ERROR);
  EXPECT_STREQ(name, "");
  EXPECT_TRUE(std::filesystem::is_empty(dir_));
}

TEST_F(TempFiles, ViewRowFilesAreNamedOnceAndReadRowsFirstToLast) {
  char name[kDosMaxPath] = {};
  WORD made = 0;
  ASSERT_TRUE(MakeViewRowFileName(name, &made));
  EXPECT_EQ(made, 1);
  EXPECT_EQ(std::string(name).rfind(dir_ + "/~PAR", 0), 0u);
  std::string first = name;
  ASSERT_TRUE(MakeViewRowFileName(name, &made));
  EXPECT_EQ(std::string(name), first);  // kept

  std::vector<char> rows(std::size_t{5} * 8);
  for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<char>('A' + i / 8);
  ASSERT_TRUE(WriteViewRows(name, 2, 6, 8, rows.data()));  // rows 2..6
  EXPECT_EQ(std::filesystem::file_size(name), 7u * 8);
  char back[16];
  ASSERT_TRUE(ReadViewRows(name, 3, 4, 8, back));
  EXPECT_EQ(std::string(back, 16), std::string(8, 'B') + std::string(8, 'C'));
  EXPECT_FALSE(ReadViewRows(name, 6, 7, 8, back));  // row 7 was never written
  EXPECT_TRUE(ReadViewRows(name, 4, 3, 8, back));   // nothing asked
  EXPECT_FALSE(ReadViewRows((dir_ + "/missing").c_str(), 0, 0, 8, back));
}

}  // namespace
