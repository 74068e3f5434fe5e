// Region locks of built-in tables: the regions of both styles, exclusion between handles and between
// processes (the second waits, then answers busy, and nothing stays locked), the readers' marker
// that holds off record locks, and the 32 reader slots of an index.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "datamgr/builtin/builtin.h"
#include "datamgr/builtin/companion.h"
#include "datamgr/builtin/opentable.h"
#include "datamgr/builtin/tablelock.h"
#include "datamgr/builtin/tests/dbf_testfiles.h"
#include "datamgr/enginestatus.h"
#include "kernel/file.h"
#include "utils/dosfile.h"

using namespace dbftest;

namespace {

TEST(LockRegions, BothStyles) {
  struct Case {
    WORD style, header, length;
    DWORD position, offset, size;
  } records[] = {{1, 226, 50, 5, 0xEFFFFFFE - 5, 1}, {0, 226, 50, 3, 326, 50}, {0, 65, 11, 1, 65, 11}};
  for (const Case& c : records) {
    LockRegion r = RecordRegion(c.style, c.header, c.length, c.position);
    EXPECT_EQ(r.offset, c.offset);
    EXPECT_EQ(r.length, c.size);
  }
  LockRegion range = FileRangeRegion(0, 226);
  EXPECT_EQ(range.offset, 226u);
  EXPECT_EQ(range.length, 0x0FFFFFFFu - 226);
  range = FileRangeRegion(1, 226);
  EXPECT_EQ(range.offset, 0xB46535FEu);
  EXPECT_EQ(range.length, 1000000000u);
  // In style 1 the file range covers exactly the record regions of positions 1 to 10^9.
  EXPECT_EQ(RecordRegion(1, 0, 0, 1000000000).offset, range.offset);
  EXPECT_EQ(RecordRegion(1, 0, 0, 1).offset, range.offset + range.length - 1);
  struct Marker {
    LockMarker marker;
    WORD style;
    DWORD offset, length;
  } markers[] = {{kMemoMarker, 0, 0x0FFFFFFF, 1},    {kReadersMarker, 0, 0x0FFFFFFF, 1},
                 {kAppendMarker, 0, 0x0FFFFFFF, 1},  {kMemoMarker, 1, 0xEFFFFFFE, 2},
                 {kReadersMarker, 1, 0xEFFFFFFE, 1}, {kAppendMarker, 1, 0xEFFFFFFF, 1}};
  for (const Marker& m : markers) {
    LockRegion r = MarkerRegion(m.style, m.marker);
    EXPECT_EQ(r.offset, m.offset);
    EXPECT_EQ(r.length, m.length);
  }
}

class LockTest : public EngineDir {
 protected:
  void SetUp() override {
    EngineDir::SetUp();
    path_ = Path("LOCKS.DBF");
    MakeTable(path_, {{kValueText, 6, 0, "Name"}}, kTableDbase3, {" Ann   ", " Bob   ", " Cy    "});
    SetLockWait(10);
  }
  void TearDown() override {
    SetLockWait(100);
    EngineDir::TearDown();
  }
  // A stand-in for another program's open of the same table: its own record and handle.
  OpenTableRecord Other(WORD style) {
    OpenTableRecord t{};
    t.dbfHandle = _lopen(path_.c_str(), OF_READWRITE | OF_SHARE_DENY_NONE);
    t.lockingActive = 1;
    t.sharingMethod = style;
    t.headerLength = 65;
    t.fileRecordLength = 7;
    return t;
  }
  std::string path_;
};

TEST_F(LockTest, RecordLocksExcludeOtherHandles) {
  for (WORD style : {0, 1}) {
    OpenTableRecord a = Other(style);
    OpenTableRecord b = Other(style);
    ASSERT_EQ(LockRecord(&a, 2), 0);
    EXPECT_EQ(a.lockedRecord, 2u);
    EXPECT_EQ(LockRecord(&b, 2), kEngineBusy);
    EXPECT_EQ(b.lockedRecord, 0u);
    EXPECT_EQ(LockRecord(&b, 3), 0);
    EXPECT_EQ(UnlockRecord(&a), 0);
    EXPECT_EQ(a.lockedRecord, 0u);
    EXPECT_EQ(LockRecord(&b, 2), 0);
    // Reading in record order is never held up by record locks.
    BYTE record[7];
    _llseek(a.dbfHandle, 65 + 7, FILE_BEGIN);
    EXPECT_EQ(ReadWithWait(a.dbfHandle, record, 7), 0);
    _lclose(a.dbfHandle);
    _lclose(b.dbfHandle);
  }
}

TEST_F(LockTest, ReadersMarkerHoldsOffRecordLocks) {
  for (WORD style : {0, 1}) {
    OpenTableRecord a = Other(style);
    OpenTableRecord b = Other(style);
    ASSERT_EQ(LockRecord(&b, 1), 0);
    // The file-range check fails while any record is locked elsewhere; nothing is left held.
    EXPECT_EQ(LockReadersMarker(&a, TRUE), kEngineBusy);
    EXPECT_EQ(a.markerBits, 0);
    ASSERT_EQ(UnlockRecord(&b), 0);
    ASSERT_EQ(LockReadersMarker(&a, TRUE), 0);
    EXPECT_EQ(a.markerBits, kReadersMarkerBit);
    // A record lock is refused while the marker is held, and the record region is given back.
    EXPECT_EQ(LockRecord(&b, 3), kEngineBusy);
    OpenTableRecord c = Other(style);
    EXPECT_EQ(DosLockRegion(c.dbfHandle, RecordRegion(style, 65, 7, 3).offset,
                            RecordRegion(style, 65, 7, 3).length),
              0);
    EXPECT_EQ(UnlockReadersMarker(&a), 0);
    EXPECT_EQ(LockAppendMarker(&a), 0);
    EXPECT_EQ(LockMemoMarker(&a, FALSE), 0);
    EXPECT_EQ(a.markerBits, kMemoMarkerBits);
    EXPECT_EQ(LockMemoMarker(&b, FALSE), kEngineBusy);
    EXPECT_EQ(UnlockMemoMarker(&a), 0);
    EXPECT_EQ(LockMemoMarker(&b, FALSE), 0);
    EXPECT_EQ(UnlockMemoMarker(&b), 0);
    for (OpenTableRecord* t : {&a, &b, &c}) _lclose(t->dbfHandle);
  }
}

TEST_F(LockTest, ThirtyTwoReadersThenTheWriterWaits) {
  std::vector<OpenTableRecord> readers;
  readers.reserve(33);
  for (int i = 0; i < 33; ++i) readers.push_back(Other(1));
  std::vector<IndexDescriptor> index(33);
  for (IndexDescriptor& d : index) d.slot = 7;
  for (int i = 0; i < 32; ++i) ASSERT_EQ(LockIndexReader(&readers[i], &index[i]), 0) << i;
  EXPECT_EQ(LockIndexReader(&readers[32], &index[32]), kEngineBusy);
  EXPECT_EQ(LockIndexWriter(&readers[32], &index[32]), kEngineBusy);
  ASSERT_EQ(ReleaseIndexLock(&readers[5], &index[5]), 0);
  EXPECT_EQ(index[5].lockHeld, 0);
  EXPECT_EQ(LockIndexReader(&readers[32], &index[32]), 0);
  for (int i = 0; i < 33; ++i) ReleaseIndexLock(&readers[i], &index[i]);
  EXPECT_EQ(LockIndexWriter(&readers[0], &index[0]), 0);
  EXPECT_EQ(index[0].lockHeld, -1);
  EXPECT_EQ(LockIndexReader(&readers[1], &index[1]), kEngineBusy);
  // Another index's group is free.
  index[2].slot = 8;
  EXPECT_EQ(LockIndexReader(&readers[2], &index[2]), 0);
  for (OpenTableRecord& t : readers) _lclose(t.dbfHandle);
}

TEST_F(LockTest, NothingWhileLockingIsOff) {
  OpenTableRecord a = Other(0);
  OpenTableRecord b = Other(0);
  b.lockingActive = 0;
  ASSERT_EQ(LockRecord(&a, 1), 0);
  EXPECT_EQ(LockRecord(&b, 1), 0);
  EXPECT_EQ(b.lockedRecord, 0u);
  _lclose(a.dbfHandle);
  _lclose(b.dbfHandle);
}

// The lines of /proc/locks that name the file's inode.
int LocksOn(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return -1;
  std::ifstream in("/proc/locks");
  std::string line;
  int count = 0;
  std::string inode = ":" + std::to_string(st.st_ino) + " ";
  while (std::getline(in, line)) {
    if (line.find(inode) != std::string::npos) ++count;
  }
  return count;
}

// Two processes open the table through the engine; the child holds a record lock, the parent waits
// for it and is told busy; after both are done no lock remains.
TEST_F(LockTest, TwoProcessesExcludeEachOther) {
  ASSERT_EQ(BuiltinDBLogin(0, reinterpret_cast<LPARAM>("DBASE3"), 0, 0, 1, 0, nullptr, nullptr), 0);
  int ready[2];
  int done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    OpenTableRecord* t = nullptr;
    TableOpenOptions options{};
    int code = OpenTable(0, path_.c_str(), &t, &options, nullptr) == 0 && LockRecord(t, 2) == 0 ? 0 : 1;
    char byte = static_cast<char>(code);
    (void)!write(ready[1], &byte, 1);
    (void)!read(done[0], &byte, 1);
    _exit(code);  // exits holding the lock: the system must release it
  }
  char byte = 1;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  ASSERT_EQ(byte, 0);
  OpenTableRecord* t = nullptr;
  ASSERT_EQ(Open(path_, &t), 0);
  ASSERT_EQ(t->lockingActive, 1);
  EXPECT_GE(LocksOn(path_), 1);
  SetLockWait(60);
  EXPECT_EQ(LockRecord(t, 2), kEngineBusy);
  EXPECT_EQ(t->lockedRecord, 0u);
  EXPECT_EQ(LockRecord(t, 1), 0);
  EXPECT_EQ(UnlockRecord(t), 0);
  (void)!write(done[1], &byte, 1);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(LockRecord(t, 2), 0);
  EXPECT_EQ(CloseTable(t), 0);
  EXPECT_EQ(LocksOn(path_), 0);
  for (int fd : {ready[0], ready[1], done[0], done[1]}) close(fd);
}

// Reads at positions that ask the system's cache first give the file's bytes whether the cache holds
// them or not: whole, cut short at the file's end (then never called cached), or nothing past it.
TEST(ReadsFromTheCache, GiveTheFilesBytesHeldOrNot) {
  const std::string path = testing::TempDir() + "cached_reads.bin";
  std::string bytes(10000, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + (i * 7) % 26);
  std::ofstream(path, std::ios::binary) << bytes;
  HFILE file = _lopen(path.c_str(), OF_READ);
  ASSERT_NE(file, HFILE_ERROR);
  struct Case {
    DWORD offset;
    UINT count;
    UINT got;
    SHORT status;
  } cases[] = {{0, 4096, 4096, kEngineOk},         {100, 5000, 5000, kEngineOk},
               {9000, 1000, 1000, kEngineOk},      {9000, 2000, 1000, kEngineNothingDone},
               {10000, 10, 0, kEngineNothingDone}, {12000, 10, 0, kEngineNothingDone}};
  for (int round = 0; round < 2; ++round) {
    // The second round after the system was told to drop the file's pages (it may keep some).
    if (round == 1) {
      fdatasync(file);
      posix_fadvise(file, 0, 0, POSIX_FADV_DONTNEED);
    }
    for (const Case& c : cases) {
      std::string out(c.count, '#');
      UINT got = 99999;
      BOOL cached = TRUE;
      EXPECT_EQ(ReadAtFromCache(file, c.offset, out.data(), c.count, &got, &cached), c.status) << c.offset;
      ASSERT_EQ(got, c.got) << c.offset;
      EXPECT_EQ(out.substr(0, got), bytes.substr(std::min<size_t>(c.offset, bytes.size()), got)) << c.offset;
      EXPECT_EQ(out.substr(got), std::string(c.count - got, '#')) << c.offset;
      if (got < c.count) {
        EXPECT_FALSE(cached) << c.offset;
      }
    }
  }
  _lclose(file);
  std::filesystem::remove(path);
}

}  // namespace
