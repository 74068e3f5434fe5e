// The .MDX module through the engine: a multiple-index file of two character tags written by a small
// independent writer (multi-level trees) is attached by SetExtIdx, kept over appends and changes,
// written back at the close and read back tag by tag by the Perl xbase reader (index_dump); files
// with tags the module cannot keep are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/components/kix3/tests/crash_fixture.h"
#include "platform/components/kix3/tests/upkeep_fixture.h"
#include "platform/components/kix4/tests/mdx_writer.h"
#include "testing/outsidetools.h"

using namespace dbftest;

namespace {

const std::vector<Field> kFields = {{kValueText, 10, 0, "NAME"}, {kValueNumber, 6, 0, "QTY"}};

std::string Row(int i) {
  char row[32];
  std::string text = (i % 2 ? "Ab" : "ab") + std::to_string((i * 37) % 101);
  std::snprintf(row, sizeof row, " %-10s%6d", text.c_str(), i % 7);
  return row;
}

// The rows' names, by themselves and upper-cased (the module's own writer is not used for these).
const char* kWriter = R"PY(
rows = []
for i in range(1, int(sys.argv[2]) + 1):
    rows.append((('Ab' if i % 2 else 'ab') + str((i * 37) % 101), i))
mdx(sys.argv[1] + '/T.MDX', [('NAME', 'NAME', 'C', 10, sorted((n.ljust(10).encode(), i) for n, i in rows)),
                             ('UNAME', 'UPPER(NAME)', 'C', 10, sorted((n.upper().ljust(10).encode(), i) for n, i in rows))])
)PY";

class MdxTest : public upkeeptest::UpkeepTest {
 protected:
  // n records and their file by the other writer, attached to the open table.
  void AttachWritten(int n, std::vector<std::string>* rows) {
    for (int i = 1; i <= n; ++i) rows->push_back(Row(i));
    MakeTable(Path("T.DBF"), kFields, kTableDbase3, *rows);
    WriteAll(Path("writer.py"), std::string(mdxtest::kMdxWriter) + kWriter);
    ASSERT_EQ(
        std::system(("/usr/bin/python3 " + Path("writer.py") + " " + dir_ + " " + std::to_string(n)).c_str()),
        0);
    ASSERT_EQ(Open(Path("T.DBF"), &table_), 0);
    ASSERT_EQ(BuiltinSetExtIdx(table_, 0, "T.MDX\0"), 0);
  }
  // Both tags list the records' keys, as the Perl reader reads them.
  void ExpectKeys(const std::vector<std::string>& now) {
    EXPECT_EQ(Dump("T.MDX", "NAME"), SortedTexts(now, 1, 10));
    EXPECT_EQ(Dump("T.MDX", "UNAME"), SortedTexts(now, 1, 10, TRUE));
  }
};

TEST_F(MdxTest, TagsOfAnotherWriterAreKeptInKeyOrder) {
  VELQ_REQUIRE_TOOL(std::system("command -v index_dump >/dev/null 2>&1") == 0, "index_dump missing");
  std::vector<std::string> rows;
  for (int i = 1; i <= 40; ++i) rows.push_back(Row(i));
  MakeTable(Path("T.DBF"), kFields, kTableDbase3, rows);
  WriteAll(Path("writer.py"), std::string(mdxtest::kMdxWriter) + kWriter);
  ASSERT_EQ(std::system(("/usr/bin/python3 " + Path("writer.py") + " " + dir_ + " 40").c_str()), 0);
  ASSERT_EQ(Dump("T.MDX", "UNAME").size(), 40u);

  ASSERT_EQ(Open(Path("T.DBF"), &table_), 0);
  ASSERT_EQ(BuiltinSetExtIdx(table_, 0, "T\0"), 0);  // no extension: the table's .MDX
  EXPECT_EQ(ReadLE16(table_->outsideIndexState + 2), 1);
  std::vector<std::string> now = AppendAndChange(rows, 300, [](DWORD p) { return Row(static_cast<int>(p)); },
                                                 {{2, Row(13)}, {39, Row(198)}, {200, Row(1003)}});
  CloseTable(table_);
  table_ = nullptr;
  EXPECT_EQ(Dump("T.MDX", "NAME"), SortedTexts(now, 1, 10));
  EXPECT_EQ(Dump("T.MDX", "UNAME"), SortedTexts(now, 1, 10, TRUE));

  ASSERT_EQ(Open(Path("T.DBF"), &table_), 0);
  EXPECT_EQ(ReadLE16(table_->outsideIndexState + 2), 1);  // taken again at the next open
}

// One append and one change of a large file write the nodes on the keys' paths of each tag, and the
// headers that count the file's units, not the file.
TEST_F(MdxTest, AChangeWritesTheNodesOnItsPath) {
  VELQ_REQUIRE_TOOL(std::system("command -v index_dump >/dev/null 2>&1") == 0, "index_dump missing");
  std::vector<std::string> rows;
  ASSERT_NO_FATAL_FAILURE(AttachWritten(2000, &rows));
  std::string before = ReadAll(Path("T.MDX"));
  ASSERT_GT(before.size() / 512, 1500u);
  std::vector<std::string> now =
      AppendAndChange(rows, 2001, [](DWORD p) { return Row(static_cast<int>(p)); }, {{1500, Row(1003)}});
  EXPECT_LE(ChangedBlocks(before, ReadAll(Path("T.MDX")), 512), 64u);
  CloseTable(table_);
  table_ = nullptr;
  ExpectKeys(now);
}

// A program killed at random moments while it writes records: the next open finds each tag holding
// exactly the keys of the table's records.
TEST_F(MdxTest, TagsHoldTheTableAfterEveryKill) {
  VELQ_REQUIRE_TOOL(std::system("command -v index_dump >/dev/null 2>&1") == 0, "index_dump missing");
  std::vector<std::string> rows;
  ASSERT_NO_FATAL_FAILURE(AttachWritten(260, &rows));
  crashtest::KillRounds(&table_, Path("T.DBF"), 30,
                        [this](const std::vector<std::string>& now) { ExpectKeys(now); });
}

// Records appended in one batch through the record buffers are in both tags once the batch ends, the
// table still open, and after writers killed in the middle of such batches.
TEST_F(MdxTest, BulkInsertsKeepTheTags) {
  VELQ_REQUIRE_TOOL(std::system("command -v index_dump >/dev/null 2>&1") == 0, "index_dump missing");
  std::vector<std::string> rows;
  ASSERT_NO_FATAL_FAILURE(AttachWritten(40, &rows));
  crashtest::BulkRounds(&table_, Path("T.DBF"), 41,
                        [this](const std::vector<std::string>& now) { ExpectKeys(now); });
}

TEST_F(MdxTest, TagsThatCannotBeKeptRefuseTheFile) {
  MakeTable(Path("T.DBF"), kFields, kTableDbase3, {Row(1)});
  WriteAll(Path("writer.py"), std::string(mdxtest::kMdxWriter) + kWriter);
  ASSERT_EQ(std::system(("/usr/bin/python3 " + Path("writer.py") + " " + dir_ + " 1").c_str()), 0);
  std::string good = ReadAll(Path("T.MDX"));
  struct Case {
    size_t offset;  // a byte of the first tag's header (at 3072) changed
    char value;
  } cases[] = {{3072 + 8, 0x50}, {3072 + 9, 'N'}, {3072 + 23, 1}, {3072 + 24, 'X'}, {100000, 0}};
  for (const Case& c : cases) {
    std::string file = good;
    if (c.offset < file.size())
      file[c.offset] = c.value;
    else
      file.resize(3100);  // cut inside the first tag
    WriteAll(Path("T.MDX"), file);
    ASSERT_EQ(Open(Path("T.DBF"), &table_), 0);
    EXPECT_EQ(BuiltinSetExtIdx(table_, 0, "T.MDX\0"), 0);
    EXPECT_EQ(ReadLE16(table_->outsideIndexState + 2), 0) << c.offset;
    CloseTable(table_);
    table_ = nullptr;
  }
}

}  // namespace
