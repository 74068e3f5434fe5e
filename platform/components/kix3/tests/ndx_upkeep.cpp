// The .NDX module through the engine: files written by another writer (multi-level trees) are
// attached by SetExtIdx, kept up to date over appends, changes and deletions, written back at the
// close, and read back in key order by the Perl xbase reader (index_dump).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/components/kix3/tests/crash_fixture.h"
#include "platform/components/kix3/tests/upkeep_fixture.h"
#include "testing/outsidetools.h"

using namespace dbftest;

namespace {

const std::vector<Field> kFields = {{kValueText, 12, 0, "NAME"}, {kValueNumber, 6, 0, "KEY"}};

std::string Row(int i, char flag = ' ') {
  char row[32];
  std::snprintf(row, sizeof row, "%c%-12s%6d", flag, ("n" + std::to_string((i * 37) % 101)).c_str(),
                (i * 13) % 50);
  return row;
}

// A small independent writer of the classic layout: leaves of at most `most` keys, then branch
// pages of `most` keys and one more child.
const char* kWriter = R"PY(
import struct, sys
def ndx(path, expr, keylen, numeric, entries, most):
    es = (keylen + 8 + 3) // 4 * 4
    pages, level = [], []
    for i in range(0, max(1, len(entries)), most):
        chunk = entries[i:i + most]
        b = bytearray(512); struct.pack_into('<I', b, 0, len(chunk))
        for j, (k, r) in enumerate(chunk):
            struct.pack_into('<II', b, 4 + j * es, 0, r); b[12 + j * es:12 + j * es + keylen] = k
        pages.append(b); level.append((chunk[-1][0], len(pages)))
    while len(level) > 1:
        up = []
        for i in range(0, len(level), most + 1):
            ch = level[i:i + most + 1]; b = bytearray(512); struct.pack_into('<I', b, 0, len(ch) - 1)
            for j, (k, p) in enumerate(ch):
                struct.pack_into('<I', b, 4 + j * es, p)
                if j < len(ch) - 1: b[12 + j * es:12 + j * es + keylen] = k
            pages.append(b); up.append((ch[-1][0], len(pages)))
        level = up
    h = bytearray(512)
    struct.pack_into('<IIIHHHH', h, 0, level[0][1], len(pages) + 1, 0, keylen, most, 1 if numeric else 0, es)
    h[24:24 + len(expr)] = expr.encode()
    open(path, 'wb').write(bytes(h) + b''.join(pages))
n = int(sys.argv[2])
names = sorted(((('n%d' % ((i * 37) % 101)).ljust(12).encode(), i) for i in range(1, n + 1)))
keys = sorted(((struct.pack('<d', float((i * 13) % 50)), i) for i in range(1, n + 1)), key=lambda e: (struct.unpack('<d', e[0]), e[1]))
ndx(sys.argv[1] + '/NAME.NDX', 'NAME', 12, False, names, 4)
ndx(sys.argv[1] + '/KEY.NDX', 'KEY', 8, True, keys, 3)
)PY";

class NdxTest : public upkeeptest::UpkeepTest {
 protected:
  // n records and both files for them by the other writer, attached to the open table.
  void AttachWritten(int n, std::vector<std::string>* rows) {
    for (int i = 1; i <= n; ++i) rows->push_back(Row(i));
    MakeTable(Path("T.DBF"), kFields, kTableDbase3, *rows);
    WriteAll(Path("writer.py"), kWriter);
    ASSERT_EQ(
        std::system(("/usr/bin/python3 " + Path("writer.py") + " " + dir_ + " " + std::to_string(n)).c_str()),
        0);
    ASSERT_EQ(Open(Path("T.DBF"), &table_), 0);
    ASSERT_EQ(BuiltinSetExtIdx(table_, 0, "NAME.NDX\0KEY.NDX\0"), 0);
  }
  // Both files list the records' keys, as the Perl reader reads them.
  void ExpectKeys(const std::vector<std::string>& now) {
    EXPECT_EQ(Dump("NAME.NDX", "NAME"), SortedTexts(now, 1, 12));
    ExpectNumberOrder(Dump("KEY.NDX", "KEY"), now, 13, 6);
  }
};

TEST_F(NdxTest, FilesOfAnotherWriterAreKeptInKeyOrder) {
  VELQ_REQUIRE_TOOL(std::system("command -v index_dump >/dev/null 2>&1") == 0 &&
                        std::system("/usr/bin/python3 -c '' 2>/dev/null") == 0,
                    "index_dump or python3 missing");
  std::vector<std::string> rows;
  for (int i = 1; i <= 10; ++i) rows.push_back(Row(i));
  MakeTable(Path("T.DBF"), kFields, kTableDbase3, rows);
  WriteAll(Path("writer.py"), kWriter);
  ASSERT_EQ(std::system(("/usr/bin/python3 " + Path("writer.py") + " " + dir_ + " 10").c_str()), 0);
  ASSERT_EQ(Dump("NAME.NDX", "NAME").size(), 10u);  // the other writer's file as the reader sees it

  ASSERT_EQ(Open(Path("T.DBF"), &table_), 0);
  static const char kList[] = "NAME.NDX\0KEY.NDX\0";
  ASSERT_EQ(BuiltinSetExtIdx(table_, 0, kList), 0);
  EXPECT_EQ(StoredLength(), 17);
  EXPECT_EQ(ReadLE16(table_->outsideIndexState), 1);  // the NDX module has files open

  // Another program appends record 11 and writes both files again: their entries are taken in
  // before the engine's next change.
  rows.push_back(Row(11));
  Write(11, rows.back());
  ASSERT_EQ(std::system(("/usr/bin/python3 " + Path("writer.py") + " " + dir_ + " 11").c_str()), 0);

  // Appends, a change and a deletion (deleted records keep their keys, as dBASE keeps them).
  std::vector<std::pair<DWORD, std::string>> changes = {
      {5, Row(16)}, {150, Row(451)}, {7, "*" + Row(7).substr(1)}};
  std::vector<std::string> now = AppendAndChange(
      rows, 300, [](DWORD p) { return Row(static_cast<int>(p)); }, changes);
  // An append told twice (the writer and a retry) keeps one entry.
  EXPECT_EQ(UpdateOutsideKeys(nullptr, reinterpret_cast<const BYTE*>(now[299].data()), 300), 0);
  CloseTable(table_);
  table_ = nullptr;

  EXPECT_EQ(Dump("NAME.NDX", "NAME"), SortedTexts(now, 1, 12));
  ExpectNumberOrder(Dump("KEY.NDX", "KEY"), now, 13, 6);

  // Open again: the stored list attaches the files that were just written.
  ASSERT_EQ(Open(Path("T.DBF"), &table_), 0);
  EXPECT_EQ(ReadLE16(table_->outsideIndexState), 1);
}

// On a shared table every change is in the file at once, for the other programs that read it.
TEST_F(NdxTest, SharedTablesWriteChangesThrough) {
  VELQ_REQUIRE_TOOL(std::system("command -v index_dump >/dev/null 2>&1") == 0, "index_dump missing");
  std::vector<std::string> rows;
  for (int i = 1; i <= 10; ++i) rows.push_back(Row(i));
  MakeTable(Path("T.DBF"), kFields, kTableDbase3, rows);
  WriteAll(Path("writer.py"), kWriter);
  ASSERT_EQ(std::system(("/usr/bin/python3 " + Path("writer.py") + " " + dir_ + " 10").c_str()), 0);
  GetEngineSharing()->shareLocal = 1;
  ASSERT_EQ(Open(Path("T.DBF"), &table_), 0);
  ASSERT_TRUE(table_->openedShared);
  ASSERT_EQ(BuiltinSetExtIdx(table_, 0, "NAME.NDX\0"), 0);
  std::vector<std::string> now =
      AppendAndChange(rows, 12, [](DWORD p) { return Row(static_cast<int>(p)); }, {{3, Row(50)}});
  EXPECT_EQ(Dump("NAME.NDX", "NAME"), SortedTexts(now, 1, 12));  // the table still open
}

// One append and one change of a large file write the pages on the keys' paths, not the file. The
// other writer packs every page full, so each of the two splits every level up to the root. (Its
// trees have no branch page of one child at these sizes, which the reader would stop at.)
TEST_F(NdxTest, AChangeWritesThePagesOnItsPath) {
  VELQ_REQUIRE_TOOL(std::system("command -v index_dump >/dev/null 2>&1") == 0, "index_dump missing");
  std::vector<std::string> rows;
  ASSERT_NO_FATAL_FAILURE(AttachWritten(2000, &rows));
  std::string names = ReadAll(Path("NAME.NDX"));
  std::string keys = ReadAll(Path("KEY.NDX"));
  ASSERT_GT(names.size() / 512, 600u);
  std::vector<std::string> now =
      AppendAndChange(rows, 2001, [](DWORD p) { return Row(static_cast<int>(p)); }, {{1500, Row(4077)}});
  EXPECT_LE(ChangedBlocks(names, ReadAll(Path("NAME.NDX")), 512), 30u);
  EXPECT_LE(ChangedBlocks(keys, ReadAll(Path("KEY.NDX")), 512), 30u);
  CloseTable(table_);
  table_ = nullptr;
  ExpectKeys(now);
}

// A program killed at random moments while it writes records: the next open finds each file holding
// exactly the keys of the table's records.
TEST_F(NdxTest, FilesHoldTheTableAfterEveryKill) {
  VELQ_REQUIRE_TOOL(std::system("command -v index_dump >/dev/null 2>&1") == 0, "index_dump missing");
  std::vector<std::string> rows;
  ASSERT_NO_FATAL_FAILURE(AttachWritten(260, &rows));
  crashtest::KillRounds(&table_, Path("T.DBF"), 30,
                        [this](const std::vector<std::string>& now) { ExpectKeys(now); });
}

// Records appended in one batch through the record buffers are in both files once the batch ends,
// the table still open; a writer killed in the middle of such batches leaves files the next open
// makes hold the table's records.
TEST_F(NdxTest, BulkInsertsKeepTheFiles) {
  VELQ_REQUIRE_TOOL(std::system("command -v index_dump >/dev/null 2>&1") == 0, "index_dump missing");
  std::vector<std::string> rows;
  ASSERT_NO_FATAL_FAILURE(AttachWritten(40, &rows));
  crashtest::BulkRounds(&table_, Path("T.DBF"), 41,
                        [this](const std::vector<std::string>& now) { ExpectKeys(now); });
}

// A file whose change was cut short is made again from the table at the next attach: one whose pages
// still read, and one whose pages no longer do (refused without the mark).
TEST_F(NdxTest, AFileLeftMarkedIsMadeAgain) {
  VELQ_REQUIRE_TOOL(std::system("command -v index_dump >/dev/null 2>&1") == 0, "index_dump missing");
  std::vector<std::string> rows;
  ASSERT_NO_FATAL_FAILURE(AttachWritten(40, &rows));
  CloseTable(table_);
  table_ = nullptr;
  std::string good = ReadAll(Path("NAME.NDX"));
  for (BOOL readable : {TRUE, FALSE}) {
    std::string file = good;
    BYTE* bytes = reinterpret_cast<BYTE*>(file.data());
    // A record number changed, or the root's first child pointing at the root.
    DWORD root = ReadLE32(bytes);
    if (readable)
      WriteLE32(bytes + 512 + 8, 999);
    else
      WriteLE32(bytes + std::size_t{512} * root + 4, root);
    WriteAll(Path("NAME.NDX"), file);
    WriteAll(Path("NAME.NDX.chg"), "");
    ASSERT_EQ(Open(Path("T.DBF"), &table_), 0);
    EXPECT_EQ(ReadLE16(table_->outsideIndexState), 1) << readable;
    CloseTable(table_);
    table_ = nullptr;
    EXPECT_FALSE(std::filesystem::exists(Path("NAME.NDX.chg"))) << readable;
    EXPECT_EQ(Dump("NAME.NDX", "NAME"), SortedTexts(rows, 1, 12)) << readable;
  }
}

// A change and an append of which one write fails (each write in turn, as a full disk would): the next
// open finds both files holding exactly the keys of the records the table holds.
TEST_F(NdxTest, AFailedWriteLeavesFilesOfTheTable) {
  VELQ_REQUIRE_TOOL(std::system("command -v index_dump >/dev/null 2>&1") == 0, "index_dump missing");
  std::vector<std::string> rows;
  ASSERT_NO_FATAL_FAILURE(AttachWritten(40, &rows));
  CloseTable(table_);
  table_ = nullptr;
  const std::string base = Path("base");
  std::filesystem::create_directory(base);
  for (const char* name : {"T.DBF", "T.VDX", "NAME.NDX", "KEY.NDX"})
    std::filesystem::copy_file(Path(name), base + "/" + name);
  long writes = 0;
  auto run = [this, &writes](long fault) {
    ASSERT_EQ(Open(Path("T.DBF"), &table_), 0);
    SetFileFault(fault, false);
    std::vector<BYTE> buffer(table_->memoryRecordLength);
    WORD count = 1;
    DWORD p = 7;
    if (BuiltinReadRecord(table_, &count, &p, buffer.data(), 0) == 0) {
      writetest::Record r(table_);
      std::memcpy(r.data(), buffer.data(), buffer.size());
      r.Text(0, "changed").Number(1, 33);
      BuiltinModifyRecord(table_, r.data());
    }
    writetest::Record added(table_);
    added.Text(0, "added").Number(1, -4);
    BuiltinInsertRecord(table_, added.data());
    BuiltinExecEnd();
    writes = FileFaultCount();
    SetFileFault(0, false);
    CloseTable(table_);
    table_ = nullptr;
  };
  ASSERT_NO_FATAL_FAILURE(run(0));
  const long clean = writes;
  ASSERT_GT(clean, 4);
  for (long n = 1; n <= clean; ++n) {
    for (const char* name : {"T.DBF", "T.VDX", "NAME.NDX", "KEY.NDX"})
      std::filesystem::copy_file(base + "/" + name, Path(name),
                                 std::filesystem::copy_options::overwrite_existing);
    ASSERT_NO_FATAL_FAILURE(run(n));
    SCOPED_TRACE("write " + std::to_string(n));
    ExpectKeys(crashtest::TableRows(Path("T.DBF")));
    if (HasFailure()) return;
  }
}

// Damaged files are refused with an error, never read past their end or walked in circles.
TEST_F(NdxTest, DamagedFilesAreRefused) {
  MakeTable(Path("T.DBF"), kFields, kTableDbase3, {Row(1)});
  auto file = [](DWORD root, WORD keyLength, WORD perPage, DWORD firstLeft, DWORD count, BYTE unique) {
    std::string bytes(1536, '\0');
    BYTE* b = reinterpret_cast<BYTE*>(bytes.data());
    WriteLE32(b, root);
    WriteLE32(b + 4, 3);
    WriteLE16(b + 12, keyLength);
    WriteLE16(b + 14, perPage);
    WriteLE16(b + 18, 20);
    b[23] = unique;
    std::memcpy(b + 24, "NAME", 5);
    WriteLE32(b + 512, count);
    WriteLE32(b + 516, firstLeft);
    WriteLE32(b + 1024, 0);
    return bytes;
  };
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"root past the end", file(9, 12, 24, 0, 1, 0)},
      {"no key length", file(1, 0, 24, 0, 1, 0)},
      {"too many keys a page", file(1, 12, 200, 0, 1, 0)},
      {"a page pointing at itself", file(1, 12, 24, 1, 1, 0)},
      {"a page pointing at itself from every key", file(1, 12, 24, 1, 24, 0)},
      {"more keys than a page holds", file(1, 12, 24, 0, 5000, 0)},
      {"unique", file(1, 12, 24, 0, 1, 1)},
      {"cut header", std::string(100, 'x')},
  };
  ASSERT_EQ(Open(Path("T.DBF"), &table_), 0);
  for (const Case& c : cases) {
    WriteAll(Path("BAD.NDX"), c.bytes);
    EXPECT_EQ(BuiltinSetExtIdx(table_, 0, "BAD.NDX\0"), 0) << c.what;
    EXPECT_EQ(StoredLength(), 0) << c.what;
    EXPECT_EQ(ReadLE16(table_->outsideIndexState), 0) << c.what;
  }
}

}  // namespace
