// Record buffers: bulk inserts written out at the end with the header count, the end mark and the
// companion's counter, index upkeep inside a batch, a failed flush reported by "EndInsert", the
// locks of a shared table held for the batch, and read-ahead that shrinks on low memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "datamgr/builtin/companion.h"
#include "datamgr/builtin/indexbuild.h"
#include "datamgr/builtin/readrecord.h"
#include "datamgr/builtin/recordbuffer.h"
#include "datamgr/builtin/tablelock.h"
#include "datamgr/builtin/tests/writerecord_fixture.h"
#include "datamgr/enginestatus.h"

using namespace dbftest;
using namespace writetest;

namespace {

const std::vector<Field> kNumbered = {{kValueNumber, 4, 0, "N"}, {kValueText, 5, 0, "NAME"}};

class BufferTest : public WriteTest {
 protected:
  DWORD Counter(OpenTableRecord* t) {
    SelectTable(t);
    BYTE value[4] = {};
    EXPECT_EQ(ReadCompanion(kCxRecordCounter, value, 4), 0);
    return ReadLE32(value);
  }
  void Insert(OpenTableRecord* t, int n, int first = 1) {
    for (int i = first; i < first + n; ++i) {
      Record r(t);
      r.Number(0, (i * 37) % 1000).Text(1, "r" + std::to_string(i));
      ASSERT_EQ(BuiltinInsertRecord(t, r.data()), 0);
      ASSERT_EQ(r.Position(), static_cast<DWORD>(i));
    }
  }
};

TEST_F(BufferTest, SortedReadsByPositionTakeRecordsStillInTheBuffers) {
  OpenTableRecord* t = Make("SORTEDBUF.DBF", kNumbered);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(BuiltinBeginInsert(t), 0);
  Insert(t, 500);
  // The last records are not in the file yet: a batch by position reads them from the buffers.
  std::vector<DWORD> positions = {500, 1, 499, 250};
  std::vector<BYTE> out(positions.size() * t->memoryRecordLength);
  WORD count = static_cast<WORD>(positions.size());
  ASSERT_EQ(BuiltinReadRecords(t, &count, positions.data(), out.data()), 0);
  ASSERT_EQ(count, positions.size());
  for (WORD i = 0; i < count; ++i)
    EXPECT_EQ(ReadLE32(out.data() + std::size_t{i} * t->memoryRecordLength), positions[i]);
  ASSERT_EQ(BuiltinEndInsert(t), 0);
}

TEST_F(BufferTest, BulkInsertWritesTheHeaderAtTheEnd) {
  OpenTableRecord* t = Make("BULK.DBF", kNumbered);
  ASSERT_NE(t, nullptr);
  std::string path = Path("BULK.DBF");
  DWORD counter = Counter(t);
  ASSERT_EQ(BuiltinBeginInsert(t), 0);
  EXPECT_EQ(t->insertBatch, 1);
  EXPECT_GE(t->recordsPerBuffer, 2);
  ASSERT_LT(t->recordsPerBuffer, 500);  // more records than one buffer holds
  Insert(t, 500);
  EXPECT_EQ(ReadLE32(ReadAll(path).data() + 4),
            static_cast<DWORD>(500 / t->recordsPerBuffer * t->recordsPerBuffer));
  // Reading in the middle of the batch sees the records still in the buffer too.
  EXPECT_EQ(LiveRecords(t).size(), 500u);
  ASSERT_EQ(BuiltinEndInsert(t), 0);
  EXPECT_EQ(t->bufferCount, 0);
  std::string file = ReadAll(path);
  ASSERT_EQ(file.size(), t->headerLength + 500u * t->fileRecordLength + 1);
  EXPECT_EQ(ReadLE32(file.data() + 4), 500u);
  EXPECT_EQ(static_cast<BYTE>(file.back()), 0x1A);
  EXPECT_EQ(Counter(t), counter + 500);
  auto records = LiveRecords(t);
  ASSERT_EQ(records.size(), 500u);
  EXPECT_EQ(FileRecord(t, path, 500), "  500r500 ");
  if (HavePythonModule("dbfread")) {
    EXPECT_EQ(RunCommand("/usr/bin/python3 -c \"import dbfread,sys; print(len(dbfread.DBF(sys.argv[1])))\" " +
                         path),
              "500\n");
  }
}

TEST_F(BufferTest, BatchKeepsTheIndexAndExclusiveTablesTakeNoLocks) {
  OpenTableRecord* t = Make("IBULK.DBF", kNumbered);
  ASSERT_NE(t, nullptr);
  SelectTable(t);
  WORD position = 0;
  ASSERT_EQ(BuildIndex(0, nullptr, 1, &position, nullptr), 0);
  ASSERT_EQ(BuiltinBeginInsert(t), 0);
  EXPECT_EQ(t->markerBits, 0);
  Insert(t, 300);
  ASSERT_EQ(BuiltinEndInsert(t), 0);
  std::vector<BYTE> buffer(static_cast<size_t>(t->memoryRecordLength) * 100);
  std::vector<double> keys;
  WORD count = 100;
  ASSERT_EQ(BuiltinReadFirst(t, position + 1, &count, buffer.data()), 0);
  ASSERT_EQ(count, 100);
  for (WORD i = 0; i < count; ++i)
    keys.push_back(NumberOf(buffer.data() + static_cast<std::ptrdiff_t>(i) * t->memoryRecordLength + 4));
  std::vector<double> all;
  for (int i = 1; i <= 300; ++i) all.push_back((i * 37) % 1000);
  std::sort(all.begin(), all.end());
  all.resize(100);
  EXPECT_EQ(keys, all);
}

TEST_F(BufferTest, EndInsertReportsAFlushThatFailed) {
  OpenTableRecord* t = Make("FLUSH.DBF", kNumbered);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(BuiltinBeginInsert(t), 0);
  Insert(t, 5);
  SetFileFault(1, true);
  EXPECT_EQ(BuiltinEndInsert(t), kRecordWriteFailed);
  SetFileFault(0, false);
  // The records are still held: the close writes them.
  EXPECT_EQ(t->bufferCount, 1);
  Close(t);
  t = OpenPath(Path("FLUSH.DBF"));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(LiveRecords(t).size(), 5u);
}

TEST_F(BufferTest, SharedTableHoldsTheAppendMarkerForTheBatch) {
  *GetEngineSharing() = EngineSharing{0, 0, 1};
  OpenTableRecord* t = Make("SHARE.DBF", kNumbered);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->lockingActive, 1);
  HFILE other = _lopen(Path("SHARE.DBF").c_str(), OF_READWRITE | OF_SHARE_DENY_NONE);
  ASSERT_NE(other, HFILE_ERROR);
  LockRegion append = MarkerRegion(0, kAppendMarker);
  ASSERT_EQ(BuiltinBeginInsert(t), 0);
  EXPECT_EQ(t->lockingActive, 0);
  EXPECT_NE(DosLockFile(other, append.offset, append.length), 0u);
  Insert(t, 20);
  ASSERT_EQ(BuiltinEndInsert(t), 0);
  EXPECT_EQ(t->lockingActive, 1);
  EXPECT_EQ(DosLockFile(other, append.offset, append.length), 0u);
  DosUnlockFile(other, append.offset, append.length);
  _lclose(other);
  EXPECT_EQ(LiveRecords(t).size(), 20u);
}

TEST_F(BufferTest, ReadCacheShrinksOnLowMemory) {
  OpenTableRecord* t = Make("CACHE.DBF", kNumbered);
  ASSERT_NE(t, nullptr);
  Insert(t, 200);
  struct Case {
    DWORD ceiling;
    BOOL buffered;
  } cases[] = {{0, TRUE}, {1000, TRUE}, {15, FALSE}};
  for (const Case& c : cases) {
    SetRecordBufferCeilingForTests(c.ceiling);
    ASSERT_EQ(BuiltinReadCache(t, 64000), 0);
    SetRecordBufferCeilingForTests(0);
    EXPECT_EQ(t->bufferCount, c.buffered ? 1 : 0) << c.ceiling;
    if (c.ceiling != 0 && c.buffered) {
      EXPECT_LE(t->recordsPerBuffer * DWORD{t->fileRecordLength} + 1, c.ceiling);
    }
    // Records read through the buffer as they stand in the file.
    std::vector<BYTE> one(t->memoryRecordLength);
    for (DWORD p : {1u, 150u, 77u, 200u}) {
      WORD count = 1;
      ASSERT_EQ(BuiltinReadRecord(t, &count, &p, one.data(), 0), 0);
      EXPECT_EQ(NumberOf(one.data() + 4), (p * 37) % 1000) << p;
    }
    auto all = LiveRecords(t);
    ASSERT_EQ(all.size(), 200u);
    EXPECT_EQ(NumberOf(all[199].data() + 4), (200 * 37) % 1000);
    ASSERT_EQ(BuiltinCloseCache(t), 0);
    EXPECT_EQ(t->bufferCount, 0);
  }
}

}  // namespace
