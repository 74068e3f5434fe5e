// Copying and compacting built-in tables: deleted records dropped, memo files copied whole or
// compacted (a dBASE IV memo file kept as it is), the companion of a copy, and failures at every
// write and rename of a compact leaving the table whole and open.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "datamgr/builtin/companion.h"
#include "datamgr/builtin/companionsettings.h"
#include "datamgr/builtin/dbffile.h"
#include "datamgr/builtin/memofile.h"
#include "datamgr/builtin/opentable.h"
#include "datamgr/builtin/tests/tablework_fixture.h"
#include "datamgr/builtin/writerecord.h"
#include "datamgr/enginestatus.h"
#include "datamgr/tables/copytable.h"
#include "datamgr/tables/createtable.h"
#include "datamgr/tables/restructure.h"
#include "datamgr/tables/tableswap.h"
#include "kernel/filefault.h"
#include "testing/outsidetools.h"

using namespace dbftest;
namespace fs = std::filesystem;

namespace {

// Runs CopyTable and CompactTable on real files and checks the results through the engine, through
// a separate Python reader or byte by byte. MakeMemoTable builds tables through the engine itself,
// while MakeTable takes raw records whose first character is the deletion flag. The failure tests
// first count the writes of a run that succeeds, then repeat the work with each write failing in
// turn. The fault settings outlive a single call, so they are cleared before results are checked.
class CopyCompactTest : public tablework::Fixture {
 protected:
  // A table of the engine's own: code C(4) and notes M; one record per text, those marked with a
  // leading "*" deleted afterwards.
  OpenTableRecord* MakeMemoTable(const std::string& name, WORD type, const std::vector<std::string>& rows) {
    std::vector<BYTE> fields = Entries({{kValueText, 4, 0, "Code"}, {kValueMemo, 10, 0, "Notes"}});
    TableOpenOptions options{};
    options.type = type;
    OpenTableRecord* t = nullptr;
    EXPECT_EQ(CreateTable(Path(name).c_str(), 2, fields.data(), &t, &options), 0);
    if (t == nullptr) return nullptr;
    std::vector<DWORD> deleted;
    for (size_t i = 0; i < rows.size(); ++i) {
      // StoreMemoValue and AppendRecordImage take no table and work on the current one, so it is
      // selected for each row.
      SelectTable(t);
      std::string text = rows[i][0] == '*' ? rows[i].substr(1) : rows[i];
      // Byte 0 of the image is the deletion flag, and a space there means a live record. Code
      // follows at bytes 1 to 4 and Notes at 5 to 14.
      std::memset(t->recordImage, ' ', t->fileRecordLength);
      std::string code = "R" + std::to_string(i + 1);
      std::memcpy(t->recordImage + 1, code.data(), code.size());
      DWORD block = 0;
      // The length includes the text's closing zero.
      EXPECT_EQ(StoreMemoValue(&block, FALSE, static_cast<DWORD>(text.size() + 1),
                               reinterpret_cast<const BYTE*>(text.c_str()), TRUE),
                0);
      std::string digits = std::to_string(block);
      // The block number stands right-aligned in the ten characters of Notes: block 12 has two
      // digits and goes to 5 + 10 - 2 = 13, filling bytes 13 and 14.
      std::memcpy(t->recordImage + 5 + 10 - digits.size(), digits.data(), digits.size());
      DWORD p = 0;
      EXPECT_EQ(AppendRecordImage(&p), 0);
      if (rows[i][0] == '*') deleted.push_back(p);
    }
    if (!deleted.empty()) {
      // Rows go in live and are deleted together at the end through the engine, so their notes are
      // in the memo file like the others.
      EXPECT_EQ(BuiltinDeleteRecord(t, static_cast<WORD>(deleted.size()), deleted.data()), 0);
    }
    return t;
  }
  DWORD Count(OpenTableRecord* t) {
    DWORD count = 0;
    EXPECT_EQ(ReadRecordCount(t, &count), 0);
    return count;
  }
};

// Lines of at most 65 characters: other readers do not take soft line breaks out.
std::string LongNote() {
  std::string text;
  // Fifteen lines of 60 letters and a line break make 930 characters, more than one 512-byte block
  // of a dBASE III memo file.
  for (int i = 0; i < 15; ++i) text += std::string(60, static_cast<char>('a' + i)) + "\r\n";
  return text;
}
const std::string kLong = LongNote();
// The deleted rows stand between live ones, so R1, R3 and R5 must close up without losing their
// order or their notes.
const std::vector<std::string> kRows = {"first note", "*dropped note", kLong, "*gone too", "last"};

TEST_F(CopyCompactTest, CopyDropsDeletedRecordsAndKeepsTheMemosAndSequences) {
  VELQ_REQUIRE_TOOL(tablework::HaveDbfModules(), "python3-dbf or python3-dbfread is not installed");
  OpenTableRecord* t = MakeMemoTable("source.dbf", kTableDbase3, kRows);
  ASSERT_NE(t, nullptr);
  DWORD result = 0;
  ASSERT_EQ(BuiltinWriteSequence(t, &result, 0, 5, kNoUpperLimit, kNoLowerLimit, 1, 0), 0);
  BYTE password[kPasswordSize] = {3, 'a', 'b', 'c'};
  SelectTable(t);
  ASSERT_EQ(WriteCompanion(kCxFullPassword, password, kPasswordSize), 0);
  // Read after the sequence and the password are written, so that any later difference would come
  // from the copy.
  std::string source = ReadAll(Path("source.dbf"));
  ASSERT_EQ(CopyTable(t, Path("copy.dbf").c_str()), 0);
  EXPECT_EQ(ReadAll(Path("source.dbf")), source);
  // The reader lists deleted records with a star in front, so the lack of such lines shows that
  // they were dropped and not just left flagged.
  EXPECT_EQ(tablework::ReadWithDbfread(Path("copy.dbf")), "R1|first note\nR3|" + kLong + "\nR5|last\n");
  // The memo file is carried over whole, dropped notes included, so the block numbers in the
  // copied records stay valid.
  EXPECT_EQ(ReadAll(Path("copy.dbt")), ReadAll(Path("source.dbt")));
  // The copy keeps the sequences, not the passwords.
  OpenTableRecord* copy = Open(Path("copy.dbf"));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(Count(copy), 3u);
  LONG value = 0;
  EXPECT_EQ(BuiltinGetSequence(copy, 0, &value), 0);
  EXPECT_EQ(value, 5);
  CloseTable(copy);
  // Not onto an open table, the source least of all.
  EXPECT_EQ(CopyTable(t, Path("SOURCE.DBF").c_str()), kEngineInUse);
  EXPECT_EQ(ReadAll(Path("source.dbf")), source);
  CloseTable(t);
}

// Several mebibytes: the copy moves the records in pieces, and deleted ones fall at the pieces'
// edges, in runs across them, and at the table's two ends.
TEST_F(CopyCompactTest, ACopyOfATableOfManyPiecesKeepsEveryLiveRecordInOrder) {
  VELQ_REQUIRE_TOOL(tablework::HaveDbfModules(), "python3-dbf or python3-dbfread is not installed");
  constexpr int kRecords = 16000;
  constexpr int kLength = 1 + 6 + 250;
  // A record is 257 bytes, so 4080 of them fit in a mebibyte. The 16000 records make about 3.9
  // mebibytes and cross three such edges.
  const int perMebibyte = (1 << 20) / kLength;
  const auto deleted = [&](int i) {
    const int near = i % perMebibyte;
    // Around each edge this deletes a run of five, such as records 4078 to 4082. The i % 7 rule
    // scatters further deletions between the edges.
    return i == 0 || i == kRecords - 1 || i % 7 == 3 || near <= 2 || near >= perMebibyte - 2;
  };
  std::vector<std::string> rows;
  std::string expected;
  for (int i = 0; i < kRecords; ++i) {
    // The extra byte is for the zero that snprintf adds; the row stored below takes only the
    // kLength bytes of the record.
    char row[kLength + 1];
    const std::string name = "N" + std::to_string(i);
    std::snprintf(row, sizeof row, "%c%6d%-250s", deleted(i) ? '*' : ' ', i, name.c_str());
    rows.emplace_back(row, kLength);
    if (!deleted(i)) expected += std::to_string(i) + "|" + name + "\n";
  }
  const std::string path = Path("large.dbf");
  MakeTable(path, {{kValueNumber, 6, 0, "ID"}, {kValueText, 250, 0, "NAME"}}, kTableDbase3, rows);
  OpenTableRecord* t = Open(path);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(CopyTable(t, Path("larger.dbf").c_str()), 0);
  CloseTable(t);
  EXPECT_EQ(tablework::ReadWithDbfread(Path("larger.dbf")), expected);
}

TEST_F(CopyCompactTest, ACopyWithoutDeletedRecordsDiffersOnlyInTheDate) {
  std::string path = Path("plain.dbf");
  MakeTable(path, {{kValueText, 4, 0, "Code"}, {kValueNumber, 3, 0, "N"}}, kTableDbase3,
            {" AAAA  1", " BBBB  2"});
  OpenTableRecord* t = Open(path);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(CopyTable(t, Path("twin.dbf").c_str()), 0);
  CloseTable(t);
  std::string a = ReadAll(path);
  std::string b = ReadAll(Path("twin.dbf"));
  ASSERT_EQ(a.size(), b.size());
  // Bytes 1 to 3 of a .dbf header hold the date of the last change, which may differ. The version
  // byte before them and all bytes after them must match.
  EXPECT_EQ(a.substr(4), b.substr(4));
  EXPECT_EQ(a[0], b[0]);
}

TEST_F(CopyCompactTest, CompactRewritesTheTableAndItsMemoFile) {
  VELQ_REQUIRE_TOOL(tablework::HaveDbfModules(), "python3-dbf or python3-dbfread is not installed");
  OpenTableRecord* t = MakeMemoTable("pack.dbf", kTableDbase3, kRows);
  ASSERT_NE(t, nullptr);
  auto memoSize = fs::file_size(Path("pack.dbt"));
  ASSERT_EQ(CompactTable(t), 0);
  EXPECT_EQ(Count(t), 3u);
  // The notes of the two deleted records must be gone from the memo file, not only their records
  // from the table.
  EXPECT_LT(fs::file_size(Path("pack.dbt")), memoSize);
  // Still open and usable: one more record goes in.
  SelectTable(t);
  std::memset(t->recordImage, ' ', t->fileRecordLength);
  std::memcpy(t->recordImage + 1, "R6", 2);
  DWORD p = 0;
  EXPECT_EQ(AppendRecordImage(&p), 0);
  // Three live records are left, so the next one gets number 4; a stale count would give 6.
  EXPECT_EQ(p, 4u);
  CloseTable(t);
  // R6 was written with a blank memo field, which the reader shows as None.
  EXPECT_EQ(tablework::ReadWithDbfread(Path("pack.dbf")),
            "R1|first note\nR3|" + kLong + "\nR5|last\nR6|None\n");
  // The full listing also proves that no work file or moved-aside file is left behind.
  EXPECT_EQ(FileList(), "pack.VDX pack.dbf pack.dbt ");
}

TEST_F(CopyCompactTest, CompactKeepsADbase4MemoFileAsItIs) {
  VELQ_REQUIRE_TOOL(tablework::HaveDbfModules(), "python3-dbf or python3-dbfread is not installed");
  OpenTableRecord* t = MakeMemoTable("four.dbf", kTableDbase4, kRows);
  ASSERT_NE(t, nullptr);
  BuiltinExecEnd();
  std::string memo = ReadAll(Path("four.dbt"));
  ASSERT_EQ(CompactTable(t), 0);
  EXPECT_EQ(Count(t), 3u);
  CloseTable(t);
  // Unlike the dBASE III file, which has to shrink, this one must stay the same byte for byte, so
  // the notes of deleted records remain in it.
  EXPECT_EQ(ReadAll(Path("four.dbt")), memo);
  EXPECT_EQ(tablework::ReadWithDbfread(Path("four.dbf")), "R1|first note\nR3|" + kLong + "\nR5|last\n");
}

TEST_F(CopyCompactTest, AllDeletedLeavesAnEmptyValidTableAndOddFlagsAreKept) {
  std::string path = Path("odd.dbf");
  // The flag X is neither a space nor a star. Such a record has to count as live.
  MakeTable(path, {{kValueText, 4, 0, "Code"}}, kTableDbase3, {"*AAAA", "XBBBB", "*CCCC"});
  OpenTableRecord* t = Open(path);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(CompactTable(t), 0);
  EXPECT_EQ(Count(t), 1u);
  CloseTable(t);
  std::string bytes = ReadAll(path);
  WORD header = ReadLE16(reinterpret_cast<const BYTE*>(bytes.data()) + 8);
  // The X record comes out with an ordinary space as its flag, directly followed by the end mark
  // 1A. The word at offset 8 of the header gives the place where records begin.
  EXPECT_EQ(bytes.substr(header), std::string(" BBBB") + '\x1A');

  // Bytes behind the end mark are no records.
  MakeTable(Path("tail.dbf"), {{kValueText, 4, 0, "Code"}}, kTableDbase3, {" AAAA"});
  WriteAll(Path("tail.dbf"), ReadAll(Path("tail.dbf")) + " ZZZZ");
  t = Open(Path("tail.dbf"));
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(CompactTable(t), 0);
  EXPECT_EQ(Count(t), 1u);
  CloseTable(t);
  EXPECT_EQ(ReadAll(Path("tail.dbf")).find("ZZZZ"), std::string::npos);

  MakeTable(Path("none.dbf"), {{kValueText, 4, 0, "Code"}}, kTableDbase3, {"*AAAA", "*BBBB"});
  t = Open(Path("none.dbf"));
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(CompactTable(t), 0);
  EXPECT_EQ(Count(t), 0u);
  CloseTable(t);
  bytes = ReadAll(Path("none.dbf"));
  // The record count is the 32-bit value at offset 4. With no records, the file is just the header
  // and the one-byte end mark.
  EXPECT_EQ(ReadLE32(reinterpret_cast<const BYTE*>(bytes.data()) + 4), 0u);
  EXPECT_EQ(bytes.size(), ReadLE16(reinterpret_cast<const BYTE*>(bytes.data()) + 8) + 1u);
}

TEST_F(CopyCompactTest, AFailureAtAnyWriteOrRenameLeavesTheTableWholeAndOpen) {
  VELQ_REQUIRE_TOOL(tablework::HaveDbfModules(), "python3-dbf or python3-dbfread is not installed");
  OpenTableRecord* probe = MakeMemoTable("probe.dbf", kTableFoxPro, kRows);
  ASSERT_NE(probe, nullptr);
  // A run with no fault set counts the writes of one complete compact, which gives the loop below
  // its range.
  SetFileFault(0, false);
  ASSERT_EQ(CompactTable(probe), 0);
  long writes = FileFaultCount();
  CloseTable(probe);
  ASSERT_GT(writes, 3);
  OpenTableRecord* t = MakeMemoTable("safe.dbf", kTableFoxPro, kRows);
  ASSERT_NE(t, nullptr);
  CloseTable(t);
  std::string expected = tablework::ReadWithDbfread(Path("safe.dbf"));
  // Five records with the deleted ones still present: this is the state every failed compact must
  // leave.
  ASSERT_EQ(expected, "*R2|dropped note\n*R4|gone too\nR1|first note\nR3|" + kLong + "\nR5|last\n");
  std::string files = FileList();
  int failures = 0;
  // The first rounds fail write n, and the last four fail a rename of the swap. With 10 writes, n
  // = 12 would make the second rename fail.
  for (long n = 1; n <= writes + 4; ++n) {
    t = Open(Path("safe.dbf"), kTableFoxPro);
    ASSERT_NE(t, nullptr);
    if (n > writes)
      SetTableSwapFault(static_cast<int>(n - writes));
    else
      SetFileFault(n, true);
    SHORT status = CompactTable(t);
    // Both faults are cleared before the checks, since opening, counting and closing could
    // otherwise run into one that is still pending.
    SetFileFault(0, false);
    SetTableSwapFault(0);
    // A compact can succeed despite the fault, for instance when fewer renames take place than the
    // fault counts. The table then has only three records and is built afresh for the next round.
    if (status == 0) {
      CloseTable(t);
      for (const char* e : {".dbf", ".fpt", ".VDX"}) fs::remove(Path(std::string("safe") + e));
      CloseTable(MakeMemoTable("safe.dbf", kTableFoxPro, kRows));
      continue;
    }
    ++failures;
    // Counted before closing, which shows that the table is still open and usable after the
    // failure, deleted records included.
    EXPECT_EQ(Count(t), 5u) << "failure at " << n;
    CloseTable(t);
    EXPECT_EQ(tablework::ReadWithDbfread(Path("safe.dbf")), expected) << "failure at " << n;
    EXPECT_EQ(FileList(), files) << "failure at " << n;
  }
  // Guards against a loop in which the faults had no effect and the checks above hardly ran.
  EXPECT_GT(failures, 3);
}

TEST_F(CopyCompactTest, SharedTablesAreCompactedAndRestructuredAndStayShared) {
  *GetEngineSharing() = EngineSharing{0, 0, 1};
  std::string path = Path("shared.dbf");
  MakeTable(path, {{kValueText, 4, 0, "Code"}}, kTableDbase3, {" AAAA", "*BBBB", " CCCC"});
  OpenTableRecord* t = Open(path);
  ASSERT_NE(t, nullptr);
  // Confirms that the sharing set above took effect; otherwise the later checks of the shared
  // state would prove nothing.
  ASSERT_EQ(t->openedShared, 1);
  ASSERT_EQ(CompactTable(t), 0);
  EXPECT_EQ(Count(t), 2u);
  EXPECT_EQ(t->openedShared, 1);
  // Checked as well as openedShared, because a table that is shared again but no longer locks
  // would pass the other check.
  EXPECT_EQ(t->lockingActive, 1);
  FieldEntry added{};
  added.type = kValueNumber;
  added.width = 3;
  // 0xFFFF is -1 in the field-number word, which asks AlterTable for a new field instead of a
  // change to an existing one.
  added.fieldNumber = 0xFFFF;
  std::strcpy(added.name, "N");
  BYTE change[kFieldEntrySize];
  // AlterTable reads packed entry bytes, not the FieldEntry structure, so the entry is stored in
  // that layout first.
  StoreFieldEntry(added, change);
  ASSERT_EQ(AlterTable(t, 1, change), 0);
  EXPECT_EQ(t->fieldCount, 2);
  EXPECT_EQ(t->lockingActive, 1);
  EXPECT_EQ(Count(t), 2u);
  // A read-only table is not compacted.
  t->readOnly = 1;
  EXPECT_EQ(CompactTable(t), kEngineNoPermission);
  t->readOnly = 0;
  CloseTable(t);
  *GetEngineSharing() = EngineSharing{0, 0, 0};
}

TEST_F(CopyCompactTest, ATableWithFieldsTheEngineDoesNotServeIsNotCopied) {
  std::string path = Path("plain.dbf");
  MakeTable(path, {{kValueText, 4, 0, "Code"}}, kTableDbase3, {" AAAA"});
  OpenTableRecord* t = Open(path);
  ASSERT_NE(t, nullptr);
  // The table itself is an ordinary one; the flag alone has to make the copy stop.
  t->hasUnsupportedFields = 1;
  EXPECT_EQ(CopyTable(t, Path("other.dbf").c_str()), kUnsupportedFields);
  t->hasUnsupportedFields = 0;
  // The refusal must come before anything is created under the new name.
  EXPECT_FALSE(fs::exists(Path("other.dbf")));
  CloseTable(t);
}

TEST_F(CopyCompactTest, ACopyOverAnExistingTableReplacesItOnlyWhenComplete) {
  std::string path = Path("from.dbf");
  MakeTable(path, {{kValueText, 4, 0, "Code"}}, kTableDbase3, {" AAAA", "*BBBB", " CCCC"});
  std::string old = Path("onto.dbf");
  // The target has another structure and other data than the source, so even a partial overwrite
  // would show.
  MakeTable(old, {{kValueNumber, 3, 0, "N"}}, kTableDbase3, {"   1"});
  WriteAll(Path("onto.VDX"), "someone else's");
  std::string before = ReadAll(old);
  OpenTableRecord* t = Open(path);
  ASSERT_NE(t, nullptr);
  SetFileFault(0, false);
  // Besides counting the writes, this copy leaves probe.dbf and probe.VDX, which is why they
  // appear in the listings below.
  ASSERT_EQ(CopyTable(t, Path("probe.dbf").c_str()), 0);
  long writes = FileFaultCount();
  for (long n = 1; n <= writes; ++n) {
    SetFileFault(n, true);
    EXPECT_NE(CopyTable(t, old.c_str()), 0) << n;
    SetFileFault(0, false);
    EXPECT_EQ(ReadAll(old), before) << n;
    // There must be no onto.OYZ and no work file after a failure: the listing is the same in each
    // round.
    EXPECT_EQ(FileList(), "from.VDX from.dbf onto.VDX onto.dbf probe.VDX probe.dbf ") << n;
  }
  ASSERT_EQ(CopyTable(t, old.c_str()), 0);
  CloseTable(t);
  EXPECT_EQ(ReadAll(Path("onto.VDX")), "someone else's");
  // The foreign onto.VDX keeps its name and contents, so the copy's companion has to go to
  // onto.OYZ.
  EXPECT_EQ(FileList(), "from.VDX from.dbf onto.OYZ onto.VDX onto.dbf probe.VDX probe.dbf ");
  t = Open(old);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(Count(t), 2u);
  // Opening the table again must find the companion under its second extension and pass over the
  // foreign file.
  EXPECT_STREQ(t->companionExtension, ".OYZ");
  CloseTable(t);
}

}  // namespace
