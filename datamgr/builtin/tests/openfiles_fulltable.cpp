// A document's worth of tables fills the engine's table of open files with table files: memo reads
// and writes, index finds and the companion's last-write stamp at a close must still work then.
// The tables come from python3-dbf and are read back by python3-dbfread.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "datamgr/builtin/companion.h"
#include "datamgr/builtin/indexbuild.h"
#include "datamgr/builtin/recordlistitems.h"
#include "datamgr/builtin/searchindex.h"
#include "datamgr/builtin/tempindex.h"
#include "datamgr/builtin/tests/tablework_fixture.h"
#include "datamgr/builtin/tests/writerecord_fixture.h"
#include "datamgr/enginestatus.h"
#include "datamgr/records/recordlists.h"
#include "testing/outsidetools.h"

using namespace dbftest;
using namespace writetest;

namespace {

constexpr int kTables = kOpenFileSlots;
constexpr int kRows = 3;

// Every tenth table from the sixth has a memo field: dBASE III+ (.DBT) and FoxPro (.FPT) in turn.
bool HasMemo(int table) {
  return table % 10 == 5;
}
bool IsFoxPro(int table) {
  return HasMemo(table) && table % 20 == 15;
}
std::string TableName(int table) {
  char name[16];
  std::snprintf(name, sizeof name, "T%02d.DBF", table);
  return name;
}
std::string RowName(int table, int row) {
  char name[16];
  std::snprintf(name, sizeof name, "R%02d_%d", table, row);
  return name;
}
int Quantity(int table, int row) {
  return (table * 7 + row * 3) % 50;
}
// The second row's memo spans several blocks.
std::string MemoText(int table, int row) {
  std::string word = "memo " + std::to_string(table) + "." + std::to_string(row);
  std::string text = word;
  for (int i = 0; row == 1 && i < 60; ++i) text += " " + word;
  return text;
}

class Engine50FullFileTable : public WriteTest {
 protected:
  void SetUp() override {
    WriteTest::SetUp();
    if (!tablework::HaveDbfModules()) return;
    std::string program = "import dbf\n";
    for (int i = 0; i < kTables; ++i) {
      const char* spec = HasMemo(i) ? "NAME C(10); QTY N(4,0); NOTES M" : "NAME C(10); QTY N(4,0)";
      program += "t = dbf.Table('" + Path(TableName(i)) + "', '" + spec + "', dbf_type='" +
                 (IsFoxPro(i) ? "fp" : "db3") + "')\nt.open(dbf.READ_WRITE)\n";
      for (int r = 0; r < kRows; ++r) {
        program += "t.append(('" + RowName(i, r) + "', " + std::to_string(Quantity(i, r));
        program += HasMemo(i) ? ", '" + MemoText(i, r) + "'))\n" : "))\n";
      }
      program += "t.close()\n";
    }
    made_ = tablework::Python(program);
  }
  bool Made() const { return made_.empty(); }
  WORD TypeOf(int table) const { return IsFoxPro(table) ? kTableFoxPro : kTableDbase3; }
  OpenTableRecord* OpenNumber(int table) { return OpenPath(Path(TableName(table)), TypeOf(table)); }
  // The tables from..to-1, opened.
  std::vector<OpenTableRecord*> OpenRange(int from, int to) {
    std::vector<OpenTableRecord*> open;
    for (int i = from; i < to; ++i) open.push_back(OpenNumber(i));
    return open;
  }
  static bool EveryEntryIsATableFile() {
    for (WORD i = 0; i < GetFileSlotCount(); ++i) {
      const OpenFileSlot* s = GetFileSlot(static_cast<SHORT>(i));
      if (s->lastUse == 0 || s->kind != kSlotTableFile) return false;
    }
    return true;
  }
  // The rows python3-dbfread reads from the table, with `changed` in place of one row's memo.
  static std::string Expected(int table, int changedRow = -1, const std::string& changed = "") {
    std::string out;
    for (int r = 0; r < kRows; ++r) {
      out += RowName(table, r) + "|" + std::to_string(Quantity(table, r));
      if (HasMemo(table)) out += "|" + (r == changedRow ? changed : MemoText(table, r));
      out += "\n";
    }
    return out;
  }
  std::string made_;
};

TEST_F(Engine50FullFileTable, MemosAreReadAndWrittenWhileEveryEntryHoldsATableFile) {
  VELQ_REQUIRE_TOOL(tablework::HaveDbfModules(), "python3-dbf and python3-dbfread are needed");
  ASSERT_TRUE(Made()) << made_;
  std::vector<OpenTableRecord*> open = OpenRange(0, kTables);
  ASSERT_TRUE(EveryEntryIsATableFile());
  const std::string written = "written while the table of open files is full";
  for (int i = 0; i < kTables; ++i) {
    if (!HasMemo(i)) continue;
    OpenTableRecord* t = open[static_cast<std::size_t>(i)];
    auto records = LiveRecords(t);
    ASSERT_EQ(records.size(), static_cast<std::size_t>(kRows));
    const WORD offset = Record(t).Field(2).memoryOffset;
    for (int r = 0; r < kRows; ++r) {
      SHORT status = 1;
      BYTE* slot = records[static_cast<std::size_t>(r)].data() + offset;
      EXPECT_EQ(GetMemo(t, static_cast<DWORD>(r + 1), 2, slot, &status), MemoText(i, r)) << TableName(i);
      EXPECT_EQ(status, 0) << TableName(i) << " row " << r;
    }
    std::vector<BYTE> slot = PutMemo(t, 3, 2, written);
    EXPECT_EQ(GetMemo(t, 3, 2, slot.data()), written) << TableName(i);
  }
  // A 51st table is still refused in the program's words.
  OpenTableRecord* extra = nullptr;
  std::string extraPath = Path("EXTRA.DBF");
  MakeTable(extraPath, {{kValueText, 4, 0, "A"}}, kTableDbase3);
  EXPECT_EQ(Open(extraPath, &extra), kAllFileSlotsInUse);
  for (OpenTableRecord* t : open) Close(t);
  EXPECT_EQ(FirstOpenTable(), nullptr);
  for (int i = 0; i < kTables; ++i) {
    EXPECT_EQ(tablework::ReadWithDbfread(Path(TableName(i))),
              HasMemo(i) ? Expected(i, 2, written) : Expected(i))
        << TableName(i);
  }
}

// The descending numbers from a count down to 1, one a record of four bytes and keyed by itself.
struct Countdown {
  DWORD left;
  BYTE record[4];
  static SHORT Produce(void* argument, const BYTE** key, const BYTE** record) {
    auto* c = static_cast<Countdown*>(argument);
    if (c->left == 0) return 1;
    const DWORD n = c->left--;
    c->record[0] = static_cast<BYTE>(n >> 24);
    c->record[1] = static_cast<BYTE>(n >> 16);
    c->record[2] = static_cast<BYTE>(n >> 8);
    c->record[3] = static_cast<BYTE>(n);
    *key = c->record;
    *record = c->record;
    return 0;
  }
};

// The work files of a find and a sort have entries of their own: with every shared entry holding a
// table file, the two temporary indexes of a joined find are made and a sort's list file is entered,
// and a 51st table is still refused.
TEST_F(Engine50FullFileTable, WorkFilesAreMadeRatherThanRefusedWhileEveryEntryHoldsATableFile) {
  VELQ_REQUIRE_TOOL(tablework::HaveDbfModules(), "python3-dbf and python3-dbfread are needed");
  ASSERT_TRUE(Made()) << made_;
  std::vector<OpenTableRecord*> open = OpenRange(0, kTables);
  ASSERT_TRUE(EveryEntryIsATableFile());

  TempIndexFiles work{};
  work.handles[0] = work.handles[1] = HFILE_ERROR;
  SHORT entry[2] = {-1, -1};
  WORD unique[2] = {0, 0};
  for (WORD which = 0; which < 2; ++which) {
    ASSERT_EQ(CreateTempIndexFile(&work, &entry[which], &unique[which], which), 0) << which;
    EXPECT_GE(work.handles[which], 0);
  }

  constexpr DWORD kSorted = 5000;
  Countdown countdown{kSorted, {}};
  HGLOBAL list = nullptr;
  ASSERT_EQ(SortIntoTempIndex(&Countdown::Produce, &countdown, 4, 4, &list, nullptr), 0);
  EXPECT_GE(FindRecordListSlot(list), 0);
  for (DWORD n : {DWORD{1}, kSorted / 2, kSorted}) {
    BYTE item[4] = {};
    ASSERT_EQ(ReadRecordListItem(list, n, item), 0) << n;
    EXPECT_EQ(DWORD{item[0]} << 24 | DWORD{item[1]} << 16 | DWORD{item[2]} << 8 | item[3], n);
  }
  EXPECT_TRUE(EveryEntryIsATableFile());

  OpenTableRecord* extra = nullptr;
  std::string extraPath = Path("EXTRA.DBF");
  MakeTable(extraPath, {{kValueText, 4, 0, "A"}}, kTableDbase3);
  EXPECT_EQ(Open(extraPath, &extra), kAllFileSlotsInUse);

  EXPECT_EQ(CloseEngineWorkFile(list, 1), 0);
  for (WORD which = 0; which < 2; ++which)
    EXPECT_EQ(DeleteTempIndexFile(&work, MAKELONG(entry[which], unique[which]), which), 0);
  for (OpenTableRecord* t : open) Close(t);
}

// An index built on the first table, whose companion was closed for room as the others opened, and
// on the last, with 49 tables open and with 50 (the last one's companion is then held beside its
// table's entry).
TEST_F(Engine50FullFileTable, AnIndexIsBuiltAndFoundWhileTheCompanionWasClosedForRoom) {
  VELQ_REQUIRE_TOOL(tablework::HaveDbfModules(), "python3-dbf and python3-dbfread are needed");
  ASSERT_TRUE(Made()) << made_;
  for (int tables : {kTables - 1, kTables}) {
    std::vector<OpenTableRecord*> open = OpenRange(0, tables);
    EXPECT_EQ(EveryEntryIsATableFile(), tables == kTables);
    for (int number : {0, tables - 1}) {
      OpenTableRecord* t = open[static_cast<std::size_t>(number)];
      // The first table's companion was closed for room; the last one's of 50 is held beside.
      const bool closed = t->companionSlot < 0;
      const bool beside = t->companionSlot >= static_cast<SHORT>(GetFileSlotCount());
      if (number == 0) {
        EXPECT_TRUE(closed) << tables;
      } else if (tables == kTables) {
        EXPECT_TRUE(beside);
      }
      SelectTable(t);
      WORD position = 0;
      ASSERT_EQ(BuildIndex(1, nullptr, 1, &position, nullptr), 0) << tables << " tables, " << number;
      for (int r = 0; r < kRows; ++r) {
        std::vector<BYTE> key = NumberKey(Quantity(number, r));
        std::vector<BYTE> buffer(static_cast<std::size_t>(t->memoryRecordLength) * 4);
        WORD count = 4;
        ASSERT_EQ(BuiltinSearch(t, static_cast<WORD>(position + 1), key.data(), 0, &count, buffer.data()), 0)
            << tables << " tables, " << number;
        ASSERT_EQ(count, 1) << number << " row " << r;
        EXPECT_EQ(ReadLE32(buffer.data()), static_cast<DWORD>(r + 1));
      }
    }
    for (OpenTableRecord* t : open) Close(t);
  }
  for (int i : {0, kTables - 2, kTables - 1})
    EXPECT_EQ(tablework::ReadWithDbfread(Path(TableName(i))), Expected(i)) << i;
}

// A table changed and closed among 10 or among 50 open tables: either way its companion's last-write
// stamp is brought forward, so that its index is trusted when the table opens again.
TEST_F(Engine50FullFileTable, ATableClosedWhenTheTableOfOpenFilesIsFullKeepsItsIndexTrusted) {
  VELQ_REQUIRE_TOOL(tablework::HaveDbfModules(), "python3-dbf and python3-dbfread are needed");
  ASSERT_TRUE(Made()) << made_;
  GetEngineSharing()->checkForeignChanges = 1;
  struct Case {
    int table;
    int openTables;
  } cases[] = {{0, 10}, {40, kTables}};
  for (const Case& c : cases) {
    OpenTableRecord* t = OpenNumber(c.table);
    SelectTable(t);
    WORD position = 0;
    ASSERT_EQ(BuildIndex(1, nullptr, 1, &position, nullptr), 0);
    Record row(t);
    row.Text(0, "ADDED").Number(1, 49);
    ASSERT_EQ(BuiltinInsertRecord(t, row.data()), 0);
    // The companion's stamp as a session long before this one left it.
    SelectTable(t);
    ASSERT_EQ(OpenCompanionFile(), 0);
    BYTE old[kStampSize] = {0xC6, 0x07, 1, 1, 0, 0, 0, 0};
    ASSERT_EQ(WriteCompanion(kCxLastWrite, old, kStampSize), 0);
    std::vector<OpenTableRecord*> others;
    for (int i = 0; i < c.openTables; ++i)
      if (i != c.table) others.push_back(OpenNumber(i));
    EXPECT_EQ(EveryEntryIsATableFile(), c.openTables == kTables);
    Close(t);
    t = OpenNumber(c.table);
    ASSERT_NE(t, nullptr);
    ASSERT_GT(t->indexCount, position) << c.openTables;
    EXPECT_EQ(t->indexEntries[position].state, kIndexUsable) << c.openTables << " tables open at the close";
    std::vector<BYTE> key = NumberKey(49);
    std::vector<BYTE> buffer(static_cast<std::size_t>(t->memoryRecordLength) * 4);
    WORD count = 4;
    EXPECT_EQ(BuiltinSearch(t, static_cast<WORD>(position + 1), key.data(), 0, &count, buffer.data()), 0);
    EXPECT_EQ(count, 1) << c.openTables;
    for (OpenTableRecord* o : others) Close(o);
    Close(t);
    std::string rows = tablework::ReadWithDbfread(Path(TableName(c.table)));
    EXPECT_EQ(rows, Expected(c.table) + "ADDED|49\n") << c.openTables;
  }
}

}  // namespace
