// Directory scans: DOS wildcards, attribute filtering, the find record's layout, interleaved scans.
#include <set>

#include "file_testdir.h"
#include "kernel/file.h"

namespace {

using FileFind = TempFolderTest;

// The name is read up to its zero byte, so the record must come from a find that returned 0.
std::string NameOf(const BYTE* record) {
  return reinterpret_cast<const char*>(record + kFindNameOffset);
}

std::set<std::string> Scan(const std::string& pattern, UINT attributes = 0) {
  // A set drops order and repeats: tests that care about the sequence of entries walk the records
  // themselves.
  std::set<std::string> names;
  BYTE record[kFindRecordSize];
  // Any nonzero answer ends the loop, so a missing folder (3) and no match (18) both come back as
  // an empty set. Tests of the error codes call the find functions directly.
  for (UINT r = DosFindFirstEntry(pattern.c_str(), attributes, record); r == 0;
       r = DosFindNextEntry(record)) {
    names.insert(NameOf(record));
  }
  return names;
}

class FileFindTable : public FileFind {
 protected:
  void SetUp() override {
    FileFind::SetUp();
    // Five bytes in each file, the size the record test expects. The names mix case, lack an
    // extension or hold two dots, so that each pattern below separates some of them.
    for (const char* name :
         {"CUST.DBF", "cust.dbt", "Orders.dbf", "README", "a.b.c", "x1.txt", "x22.txt", ".hidden"})
      Make(name, "12345");
    std::filesystem::create_directory(In("Sub"));
  }
};

TEST_F(FileFindTable, MatchesDosWildcardsWithoutCase) {
  // With attributes 0 neither .hidden nor Sub may appear, even for "*". "*.*" also takes README,
  // which has no dot, while "*." takes only names without an extension. In a.b.c the extension is
  // what follows the last dot, so "*.c" finds it.
  const struct {
    const char* pattern;
    std::set<std::string> expected;
  } cases[] = {
      {"*.DBF", {"CUST.DBF", "Orders.dbf"}},
      {"cust.*", {"CUST.DBF", "cust.dbt"}},
      {"*.*", {"CUST.DBF", "cust.dbt", "Orders.dbf", "README", "a.b.c", "x1.txt", "x22.txt"}},
      {"*", {"CUST.DBF", "cust.dbt", "Orders.dbf", "README", "a.b.c", "x1.txt", "x22.txt"}},
      {"x?.txt", {"x1.txt"}},
      {"x*.TXT", {"x1.txt", "x22.txt"}},
      {"readme.*", {"README"}},
      {"*.", {"README"}},
      {"C*.DB?", {"CUST.DBF", "cust.dbt"}},
      {"*.c", {"a.b.c"}},
      {"nothing*", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Scan(In(c.pattern)), c.expected) << c.pattern;
}

TEST_F(FileFindTable, FiltersHiddenFilesAndFolders) {
  EXPECT_EQ(Scan(In("*.*"), ATTR_DIRECTORY).count("Sub"), 1u);
  EXPECT_EQ(Scan(In("*.*"), ATTR_DIRECTORY).count(".."), 1u);
  EXPECT_EQ(Scan(In("*.*")).count("Sub"), 0u);
  EXPECT_EQ(Scan(In("*.*"), 0x27).count(".hidden"), 1u);
  EXPECT_EQ(Scan(In("*.*"), 0x27).count("Sub"), 0u);
  EXPECT_TRUE(Scan(In("*.*"), ATTR_VOLUME).empty());
}

TEST_F(FileFindTable, FillsTheRecordInTheDosLayout) {
  BYTE record[kFindRecordSize];
  // A backslash before the name and the wrong case must both still lead to the file.
  ASSERT_EQ(DosFindFirstEntry((dir_ + "\\orders.DBF").c_str(), 0x27, record), 0u);
  EXPECT_EQ(NameOf(record), "Orders.dbf");  // the name on disk
  EXPECT_EQ(ReadLE32(record + kFindSizeOffset), 5u);
  EXPECT_EQ(record[kFindAttributeOffset], ATTR_ARCHIVE);
  // The stamp read through an open handle is the reference, so the test needs no fixed date.
  HFILE f = _lopen(In("Orders.dbf").c_str(), OF_READ);
  ASSERT_NE(f, HFILE_ERROR);
  WORD date = 0, time = 0;
  DosGetFileStamp(f, &date, &time);
  _lclose(f);
  EXPECT_EQ(ReadLE16(record + kFindDateOffset), date);
  EXPECT_EQ(ReadLE16(record + kFindTimeOffset), time);
  // A name without wildcards matches once, and the next call reports the end.
  EXPECT_EQ(DosFindNextEntry(record), 18u);

  ASSERT_EQ(DosFindFirstEntry(In("sub").c_str(), ATTR_DIRECTORY, record), 0u);
  EXPECT_EQ(record[kFindAttributeOffset], ATTR_DIRECTORY);
}

TEST_F(FileFindTable, ReportsMissingFoldersAndEmptyResults) {
  BYTE record[kFindRecordSize];
  EXPECT_EQ(DosFindFirstEntry(In("none/*.*").c_str(), 0, record), 3u);
  EXPECT_EQ(DosFindFirstEntry(In("*.xyz").c_str(), 0, record), 18u);
  EXPECT_EQ(DosFindFirstEntry(In("missing.dbf").c_str(), 0x27, record), 18u);
  // Wildcards count only in the last part of a path: "s*" is not expanded to Sub, so the folder is
  // missing (3) rather than empty (18).
  EXPECT_EQ(DosFindFirstEntry(In("s*/x1.txt").c_str(), 0, record), 3u);
  EXPECT_EQ(DosFindNextEntry(record), 18u);
  BYTE garbage[kFindRecordSize] = {'V', 'F', 0xFF, 0xFF, 1, 2, 3, 4};
  EXPECT_EQ(DosFindNextEntry(garbage), 18u);
}

TEST_F(FileFind, LongNamesAreFoundOnlyByTheirFullName) {
  Make("a-rather-long-name.dbf", "xyz");
  Make("short.dbf", "");
  EXPECT_EQ(Scan(In("*.dbf")), std::set<std::string>{"short.dbf"});
  BYTE record[kFindRecordSize];
  ASSERT_EQ(DosFindFirstEntry(In("A-RATHER-LONG-NAME.DBF").c_str(), 0x27, record), 0u);
  EXPECT_EQ(ReadLE32(record + kFindSizeOffset), 3u);
  // The record keeps the first 12 characters, so this name cannot be used to open the file again.
  EXPECT_EQ(NameOf(record), "a-rather-lon");
}

TEST_F(FileFind, ScansWithTwoRecordsInterleave) {
  std::filesystem::create_directory(In("one"));
  std::filesystem::create_directory(In("two"));
  for (int i = 0; i < 5; ++i) {
    Make("one/a" + std::to_string(i) + ".txt");
    Make("two/b" + std::to_string(i) + ".txt");
  }
  BYTE first[kFindRecordSize];
  BYTE second[kFindRecordSize];
  std::vector<std::string> a, b;
  ASSERT_EQ(DosFindFirstEntry(In("one/*.txt").c_str(), 0, first), 0u);
  a.push_back(NameOf(first));
  ASSERT_EQ(DosFindFirstEntry(In("two/*.txt").c_str(), 0, second), 0u);
  b.push_back(NameOf(second));
  for (;;) {
    // Both scans advance in every round, whatever the other answered. The first calls gave a0 and
    // b0, four rounds add the rest, and the fifth ends both.
    bool moreA = DosFindNextEntry(first) == 0;
    if (moreA) a.push_back(NameOf(first));
    bool moreB = DosFindNextEntry(second) == 0;
    if (moreB) b.push_back(NameOf(second));
    if (!moreA && !moreB) break;
  }
  // Vectors, unlike the sets of Scan, also check that entries come in name order.
  EXPECT_EQ(a, (std::vector<std::string>{"a0.txt", "a1.txt", "a2.txt", "a3.txt", "a4.txt"}));
  EXPECT_EQ(b, (std::vector<std::string>{"b0.txt", "b1.txt", "b2.txt", "b3.txt", "b4.txt"}));
}

TEST_F(FileFind, AbandonedScansDoNotStopNewOnes) {
  for (int i = 0; i < 3; ++i) Make("f" + std::to_string(i));
  BYTE record[kFindRecordSize];
  // Each scan stops after one of three matches and is never run to its end, so 500 of them must
  // not use up whatever a new scan needs.
  for (int i = 0; i < 500; ++i) ASSERT_EQ(DosFindFirstEntry(In("f*").c_str(), 0, record), 0u);
  EXPECT_EQ(Scan(In("f*")).size(), 3u);
}

}  // namespace
