// Scan records of the find engine, temporary index files and record-list files: the size of a
// position set, starting scans, no "VIDX" or "VLQ" file left behind, taking an entry out of a bit
// set, and the record buffers of a multi-table find.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "datamgr/builtin/openfiles.h"
#include "datamgr/builtin/opentable.h"
#include "datamgr/builtin/tempindex.h"
#include "datamgr/builtin/tests/tablework_fixture.h"
#include "datamgr/enginestatus.h"
#include "datamgr/finds/tablescan.h"
#include "kernel/memory.h"
#include "utils/memory.h"

using namespace dbftest;
namespace fs = std::filesystem;

namespace {

class ScanTest : public tablework::Fixture {
 protected:
  OpenTableRecord* TableOf(const std::string& name, DWORD records) {
    std::vector<std::string> rows(records, " AB");
    MakeTable(Path(name), {{kValueText, 2, 0, "Code"}}, kTableDbase3, rows);
    OpenTableRecord* t = Open(Path(name));
    if (t != nullptr) t->driverSlot = kBuiltinDriverSlot;
    return t;
  }
  int TempFiles(const char* prefix) {
    int n = 0;
    for (const std::string& f : Files()) n += f.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }
  int FileSlotsOfKind(WORD kind) {
    int n = 0;
    for (WORD i = 0; i < kWorkFileSlots; ++i) {
      OpenFileSlot* s = GetFileSlot(static_cast<SHORT>(GetWorkFileSlotBase() + i));
      if (s->lastUse != 0 && s->kind == kind) ++n;
    }
    return n;
  }
};

TEST_F(ScanTest, APositionSetHoldsOneBitPerRecordPosition) {
  OpenTableRecord* t = TableOf("thousand.dbf", 1000);
  ASSERT_NE(t, nullptr);
  void* scan = nullptr;
  ASSERT_EQ(CreateTableScan(nullptr, 3, t, kScanWholeTable, nullptr, &scan), 0);
  auto* s = static_cast<PositionSetScan*>(scan);
  EXPECT_EQ(s->head.kind, kScanPositionSet);
  EXPECT_EQ(s->head.tableId, 3);
  EXPECT_EQ(s->bitBytes, 126u);
  EXPECT_EQ(s->recordCount, 1000u);
  EXPECT_EQ(GlobalSize(GetGlobalBlockHandle(scan)) - kGlobalBlockHeader, 158u);
  s->bitPosition = 77;
  ASSERT_EQ(StartTableScan(scan), 0);
  EXPECT_EQ(s->bitPosition, 0u);
  EXPECT_EQ(s->firstStep, 1);
  FreeTableScan(scan);
  CloseTable(t);
}

TEST_F(ScanTest, AnEmptyTemporaryIndexStartsAtItsEnd) {
  OpenTableRecord* t = TableOf("few.dbf", 3);
  ASSERT_NE(t, nullptr);
  TempPageStore store{};
  void* scan = nullptr;
  ASSERT_EQ(CreateTableScan(&store, 1, t, 5, nullptr, &scan), 0);
  auto* s = static_cast<TempIndexScan*>(scan);
  EXPECT_EQ(s->head.kind, kScanTempIndex);
  EXPECT_EQ(s->index, &s->descriptor);
  EXPECT_EQ(s->descriptor.slot, -1);
  EXPECT_EQ(s->descriptor.options, 1);
  EXPECT_EQ(s->descriptor.keyKind, t->recordIdSize + 9);
  ASSERT_EQ(StartTableScan(scan), 0);
  EXPECT_EQ(s->atEnd, 1);
  // A kind the engine does not know answers its kind - 2.
  s->head.kind = 7;
  EXPECT_EQ(StartTableScan(scan), 5);
  FreeTableScan(scan);
  CloseTable(t);
}

TEST_F(ScanTest, ADriverIndexScanAsksSearchIdxForABufferFull) {
  OpenTableRecord* t = TableOf("driver.dbf", 5);
  ASSERT_NE(t, nullptr);
  void* scan = nullptr;
  ASSERT_EQ(CreateTableScan(nullptr, 4, t, kScanDriverIndexNumber, nullptr, &scan), 0);
  auto* s = static_cast<DriverIndexScan*>(scan);
  EXPECT_EQ(s->head.kind, kScanDriverIndex);
  EXPECT_EQ(s->entries, nullptr);
  s->indexNumber = 3;
  // Record ids of 4 bytes: 4096 of them fill the 16384 bytes. The built-in engine's SearchIdx does
  // not serve the whole-index modes a driver scan asks for; its answer comes back as it is.
  EXPECT_EQ(StartTableScan(scan), kEngineCannotServe);
  EXPECT_NE(s->entries, nullptr);
  EXPECT_EQ(s->entrySize, 4);
  EXPECT_EQ(s->capacity, 4096);
  FreeTableScan(scan);
  CloseTable(t);
}

TEST_F(ScanTest, TemporaryIndexFilesComeAndGoWithTheirEntries) {
  TempIndexFiles work{};
  work.handles[0] = work.handles[1] = HFILE_ERROR;
  SHORT entry[2] = {-1, -1};
  WORD unique[2] = {0, 0};
  for (WORD which = 0; which < 2; ++which) {
    ASSERT_EQ(CreateTempIndexFile(&work, &entry[which], &unique[which], which), 0);
    EXPECT_GE(work.handles[which], 0);
    EXPECT_EQ(work.stores[which].blockSize, 512);
    EXPECT_EQ(work.stores[which].leafSize, 512);
    EXPECT_EQ(work.stores[which].freeOneBlock, 0xFFFFFFFFu);
    EXPECT_EQ(GetFileSlot(entry[which])->inUse, 1);
  }
  EXPECT_EQ(TempFiles("~VID"), 2);
  EXPECT_EQ(FileSlotsOfKind(kSlotTempIndex), 2);
  for (WORD which = 0; which < 2; ++which)
    EXPECT_EQ(DeleteTempIndexFile(&work, MAKELONG(entry[which], unique[which]), which), 0);
  EXPECT_EQ(TempFiles("~VID"), 0);
  EXPECT_EQ(FileSlotsOfKind(kSlotTempIndex), 0);
}

TEST_F(ScanTest, RemovingTheLastReturnedRecordFromABitSet) {
  BYTE bits[4] = {0x80, 0x01, 0x00, 0x00};
  struct Case {
    DWORD byte;
    WORD bit;
    BYTE before0, before1;
    BYTE after0, after1;
    DWORD marked;
  } cases[] = {
      {1, 0, 0x80, 0x01, 0x00, 0x01, 1},  // at the start of a byte: bit 7 of the byte before
      {1, 1, 0x80, 0x01, 0x80, 0x00, 1},  // the first bit of the byte
      {1, 2, 0x80, 0x01, 0x80, 0x01, 2},  // not set: nothing changes
  };
  for (const Case& c : cases) {
    bits[0] = c.before0;
    bits[1] = c.before1;
    ScanPosition p{};
    p.bitSet = ScanBitSet{c.byte, c.bit, 2, bits};
    EXPECT_EQ(RemoveScanEntry(&p), 0);
    EXPECT_EQ(bits[0], c.after0);
    EXPECT_EQ(bits[1], c.after1);
    EXPECT_EQ(p.bitSet.marked, c.marked);
  }
}

TEST_F(ScanTest, ClosingARecordListFreesItsBlockOrDeletesItsFile) {
  EXPECT_EQ(CloseEngineWorkFile(nullptr, 0), kNoCurrentRecordList);
  // In memory: the block goes, no file is touched.
  HGLOBAL inMemory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(EngineRecordList));
  auto* list = static_cast<EngineRecordList*>(GlobalLock(inMemory));
  list->memory = static_cast<BYTE*>(AllocGlobalBlock(100));
  list->file = HFILE_ERROR;
  GlobalUnlock(inMemory);
  std::string before = FileList();
  EXPECT_EQ(CloseEngineWorkFile(inMemory, 0), 0);
  EXPECT_EQ(FileList(), before);
  // Spilled to a "VLQ" file: the file goes, and its entry in the table of open files.
  char name[kDosMaxPath] = {};
  UINT unique = GetTempFileName(0, "VLQ", 0, name);
  ASSERT_NE(unique, 0u);
  HGLOBAL onDisk = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(EngineRecordList));
  list = static_cast<EngineRecordList*>(GlobalLock(onDisk));
  list->file = _lopen(name, OF_READWRITE);
  list->unique = static_cast<WORD>(unique);
  GlobalUnlock(onDisk);
  SHORT slot = AllocWorkFileSlot();
  ASSERT_GE(slot, 0);
  GetFileSlot(slot)->kind = kSlotRecordList;
  GetFileSlot(slot)->memoryHandle = onDisk;
  EXPECT_EQ(TempFiles("~VLQ"), 1);
  EXPECT_EQ(CloseEngineWorkFile(onDisk, 0), 0);
  EXPECT_EQ(TempFiles("~VLQ"), 0);
  EXPECT_EQ(FileSlotsOfKind(kSlotRecordList), 0);
}

WORD LengthOf(WORD tableId) {
  return static_cast<WORD>(10 * tableId);
}

TEST_F(ScanTest, JoinBuffersGiveEveryTableOfThePairsARecord) {
  SetTableRecordLength(&LengthOf);
  RecordBufferList* list = nullptr;
  WORD two = 2;
  ASSERT_EQ(AddRecordBuffer(&list, 1, &two), 0);
  JoinPairEntry pairs[3] = {{1, 2, nullptr, nullptr}, {1, 3, nullptr, nullptr}, {2, 3, nullptr, nullptr}};
  EXPECT_EQ(PrepareJoinBuffers(&list, nullptr, 0), 0);
  EXPECT_EQ(list->count, 1);
  ASSERT_EQ(PrepareJoinBuffers(&list, pairs, 3), 0);
  ASSERT_EQ(list->count, 3);
  EXPECT_EQ(list->entries[0].count, 2);
  EXPECT_EQ(list->entries[1].tableId, 2);
  EXPECT_EQ(list->entries[1].count, 1);
  EXPECT_EQ(list->entries[1].owner, 1);
  EXPECT_EQ(list->entries[2].owner, 0);
  EXPECT_EQ(list->entries[2].buffer, list->entries[1].buffer + 20);
  EXPECT_EQ(pairs[0].firstBuffer, list->entries[0].current);
  EXPECT_EQ(pairs[2].firstBuffer, list->entries[1].current);
  EXPECT_EQ(pairs[2].secondBuffer, list->entries[2].current);
  EXPECT_EQ(FindRecordBufferEntry(list, 9), nullptr);
  FreeRecordBufferList(list);
  SetTableRecordLength(nullptr);
}

int g_resets = 0;
void CountReset() {
  ++g_resets;
}
SHORT Reload(BYTE* record) {
  return record != nullptr ? 1 : 0;
}

TEST_F(ScanTest, RereadingTheCurrentRecordGoesThroughTheRecordSets) {
  BYTE record[8] = {};
  EXPECT_EQ(RereadCurrentRecord(record), 0);
  RereadServices services{&CountReset, &Reload};
  SetRereadServices(&services);
  EXPECT_EQ(RereadCurrentRecord(record), 1);
  EXPECT_EQ(RereadCurrentRecord(nullptr), 0);
  EXPECT_EQ(g_resets, 2);
  SetRereadServices(nullptr);
}

}  // namespace
