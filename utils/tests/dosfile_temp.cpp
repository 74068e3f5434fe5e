// The temporary files of record sets (row spill files) and views (row files).
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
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

// A spill file of rows of a size and the run on its way to it; both go at the end.
class SpillRunFile {
 public:
  explicit SpillRunFile(UINT rowSize) : file_(CreateRowSpillFile(rowSize, name_)) {}
  ~SpillRunFile() {
    FreeSpillRowRun(&run);
    if (file_ != HFILE_ERROR) _lclose(file_);
    DosDelete(name_);
  }
  SpillRunFile(const SpillRunFile&) = delete;
  SpillRunFile& operator=(const SpillRunFile&) = delete;
  HFILE file() const { return file_; }
  void Close() {
    _lclose(file_);
    file_ = HFILE_ERROR;
  }
  // What the file holds at an offset, read past the run.
  std::string FileBytes(DWORD offset, UINT length) const {
    std::string bytes(length, '\0');
    return DosReadAt(file_, offset, bytes.data(), static_cast<LONG>(length)) == static_cast<LONG>(length)
               ? bytes
               : std::string();
  }
  SpillRowRun run{};

 private:
  char name_[kDosMaxPath] = {};
  HFILE file_;
};

TEST_F(TempFiles, NeighbouringSpilledRowsReachTheFileAsOneRunAndReadBackThroughIt) {
  SpillRunFile spill(40);
  const HFILE f = spill.file();
  ASSERT_NE(f, HFILE_ERROR);
  SpillRowRun* run = &spill.run;
  const auto row = [](char c) { return std::string(40, c); };
  // Rows leaving downwards and then upwards join the one run.
  ASSERT_TRUE(WriteSpillRowToRun(f, run, 400, row('c').data(), 40));
  ASSERT_TRUE(WriteSpillRowToRun(f, run, 360, row('b').data(), 40));
  ASSERT_TRUE(WriteSpillRowToRun(f, run, 440, row('d').data(), 40));
  ASSERT_TRUE(WriteSpillRowToRun(f, run, 400, row('C').data(), 40));  // written again inside it
  EXPECT_EQ(spill.FileBytes(360, 120), std::string(120, '\0'));       // nothing written yet
  char back[40];
  for (const auto& [offset, c] : {std::pair{360u, 'b'}, {400u, 'C'}, {440u, 'd'}}) {
    ASSERT_TRUE(ReadSpillRowFromRun(f, run, offset, back, 40));
    EXPECT_EQ(std::string(back, 40), row(c)) << offset;
  }
  // A row straddling the run's start: the file's bytes, then the run's over them.
  ASSERT_TRUE(WriteSpillRow(f, 320, row('a').data(), 40));
  ASSERT_TRUE(ReadSpillRowFromRun(f, run, 340, back, 40));
  EXPECT_EQ(std::string(back, 40), std::string(20, 'a') + std::string(20, 'b'));
  // A row that does not touch the run writes the run out first.
  ASSERT_TRUE(WriteSpillRowToRun(f, run, 2000, row('z').data(), 40));
  EXPECT_EQ(spill.FileBytes(360, 120), row('b') + row('C') + row('d'));
  ASSERT_TRUE(ReadSpillRowFromRun(f, run, 2000, back, 40));
  EXPECT_EQ(std::string(back, 40), row('z'));
  ASSERT_TRUE(FlushSpillRowRun(f, run));
  EXPECT_EQ(spill.FileBytes(2000, 40), row('z'));
  FreeSpillRowRun(run);
  EXPECT_EQ(run->bytes, nullptr);
}

TEST_F(TempFiles, ARunLongerThanItsBytesGoesOutInPiecesAndARowOfHalfTheBytesGoesStraightToTheFile) {
  SpillRunFile spill(1000);
  const HFILE f = spill.file();
  ASSERT_NE(f, HFILE_ERROR);
  std::string rowBytes(1000, ' ');
  for (DWORD i = 0; i < 200; ++i) {
    std::snprintf(rowBytes.data(), rowBytes.size(), "row %u", i);
    ASSERT_TRUE(WriteSpillRowToRun(f, &spill.run, i * 1000, rowBytes.data(), 1000)) << i;
  }
  std::string big(kSpillRunBytes / 2 + 1, 'x');
  ASSERT_TRUE(WriteSpillRowToRun(f, &spill.run, 400000, big.data(), static_cast<UINT>(big.size())));
  EXPECT_EQ(spill.FileBytes(400000, static_cast<UINT>(big.size())), big);
  char back[1000];
  for (DWORD i = 0; i < 200; ++i) {
    ASSERT_TRUE(ReadSpillRow(f, i * 1000, back, 1000)) << i;
    EXPECT_EQ(std::string(back), "row " + std::to_string(i));
  }
}

TEST_F(TempFiles, ARunThatCannotBeWrittenOutSaysSoAndEmpties) {
  SpillRunFile spill(40);
  const HFILE f = spill.file();
  ASSERT_NE(f, HFILE_ERROR);
  std::string rowBytes(40, 'q');
  ASSERT_TRUE(WriteSpillRowToRun(f, &spill.run, 0, rowBytes.data(), 40));
  spill.Close();  // the handle the run was to go to is gone
  EXPECT_FALSE(WriteSpillRowToRun(f, &spill.run, 8000, rowBytes.data(), 40));
  EXPECT_EQ(spill.run.first, spill.run.end);
  char back[40];
  EXPECT_FALSE(ReadSpillRowFromRun(f, &spill.run, 0, back, 40));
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
