// Region locks: exclusion between handles and between processes, DOS rules for one handle.
#include <sys/stat.h>
#include <unistd.h>

#include "file_testdir.h"
#include "kernel/file.h"

namespace {

using FileLock = TempFolderTest;

TEST_F(FileLock, TwoHandlesInOneProgramExcludeEachOther) {
  Make("table.dbf", std::string(100, ' '));
  HFILE a = _lopen(In("table.dbf").c_str(), OF_READWRITE | OF_SHARE_DENY_NONE);
  HFILE b = _lopen(In("TABLE.DBF").c_str(), OF_READ | OF_SHARE_DENY_NONE);
  ASSERT_NE(a, HFILE_ERROR);
  ASSERT_NE(b, HFILE_ERROR);
  ASSERT_EQ(DosLockFile(a, 10, 5), 0u);
  EXPECT_EQ(DosLockFile(b, 14, 1), 33u);  // overlaps the last byte
  EXPECT_EQ(GetLastDosError(), 33u);
  EXPECT_EQ(DosLockFile(b, 15, 10), 0u);  // just after it
  EXPECT_EQ(DosLockFile(b, 0, 10), 0u);   // just before it
  EXPECT_EQ(DosUnlockFile(a, 10, 5), 0u);
  EXPECT_EQ(DosLockFile(b, 10, 5), 0u);
  _lclose(b);  // closing releases the handle's locks
  EXPECT_EQ(DosLockFile(a, 0, 100), 0u);
  _lclose(a);
}

// A handle opened after another closed (taking its number and its place in the handle table) has
// only its own access and locks: none of the closed one's are left over.
TEST_F(FileLock, AHandleOpenedAfterAnotherClosedHasNoneOfItsAccessOrLocks) {
  Make("a.dat", std::string(100, 'a'));
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    HFILE writer = _lopen(In("a.dat").c_str(), OF_READWRITE | OF_SHARE_DENY_NONE);
    ASSERT_NE(writer, HFILE_ERROR);
    ASSERT_EQ(DosLockFile(writer, 0, 10), 0u);
    ASSERT_EQ(DosLockFile(writer, 50, 10), 0u);
    EXPECT_EQ(_lclose(writer), 0);
    HFILE reader = _lopen(In("a.dat").c_str(), OF_READ | OF_SHARE_DENY_NONE);
    ASSERT_NE(reader, HFILE_ERROR);
    EXPECT_EQ(DosLockFile(reader, 5, 10), 0u);
    EXPECT_EQ(DosUnlockFile(reader, 50, 10), 33u);
    EXPECT_EQ(_lwrite(reader, "x", 1), static_cast<UINT>(HFILE_ERROR));
    EXPECT_EQ(GetLastDosError(), 5u);
    EXPECT_EQ(_lclose(reader), 0);
    EXPECT_EQ(_lclose(reader), HFILE_ERROR);
  }
}

TEST_F(FileLock, OneHandleFollowsDosRules) {
  Make("t.dat", "x");
  HFILE f = _lopen(In("t.dat").c_str(), OF_READWRITE);
  ASSERT_NE(f, HFILE_ERROR);
  EXPECT_EQ(DosLockFile(f, 0, 0), 0u);  // nothing to lock
  EXPECT_EQ(DosUnlockFile(f, 0, 0), 0u);
  ASSERT_EQ(DosLockFile(f, 100, 10), 0u);  // beyond the end is fine
  EXPECT_EQ(DosLockFile(f, 105, 10), 33u);
  EXPECT_EQ(DosUnlockFile(f, 100, 5), 33u);  // not the region that was locked
  EXPECT_EQ(DosUnlockFile(f, 100, 10), 0u);
  EXPECT_EQ(DosUnlockFile(f, 100, 10), 33u);
  ASSERT_EQ(DosLockFile(f, 0xFFFFFF00u, 0x200), 0u);  // a region that passes 4 GB
  EXPECT_EQ(DosUnlockFile(f, 0xFFFFFF00u, 0x200), 0u);
  _lclose(f);
  EXPECT_EQ(DosLockFile(f, 0, 1), 6u);
}

TEST_F(FileLock, AReadOnlyHandleStillLocksExclusively) {
  Make("shared.dbf", "data");
  HFILE reader = _lopen(In("shared.dbf").c_str(), OF_READ);
  HFILE other = _lopen(In("shared.dbf").c_str(), OF_READ);
  ASSERT_EQ(DosLockFile(reader, 0, 1), 0u);
  EXPECT_EQ(DosLockFile(other, 0, 1), 33u);
  _lclose(reader);
  _lclose(other);
}

TEST_F(FileLock, AFileThatCannotBeWrittenTakesSharedLocks) {
  Make("ro.dbf", "data");
  chmod(In("ro.dbf").c_str(), 0444);
  std::string name = In("ro.dbf");
  EXPECT_EQ(WithoutRights([&] {
              HFILE reader = _lopen(name.c_str(), OF_READ);
              HFILE other = _lopen(name.c_str(), OF_READ);
              if (reader == HFILE_ERROR || other == HFILE_ERROR) return 1;
              if (DosLockFile(reader, 0, 4) != 0) return 2;
              // Shared locks of readers do not exclude one another.
              if (DosLockFile(other, 0, 4) != 0) return 3;
              if (DosUnlockFile(reader, 0, 4) != 0) return 4;
              _lclose(reader);
              _lclose(other);
              return 0;
            }),
            0);
}

TEST_F(FileLock, TwoProcessesContendForOneRegion) {
  Make("contended.dbf", std::string(64, '.'));
  std::string name = In("contended.dbf");
  ChildTurns turns;
  // The child holds the lock until the test has seen it refused.
  ASSERT_TRUE(turns.Start([&](ChildTurns& t) {
    HFILE f = _lopen(name.c_str(), OF_READWRITE | OF_SHARE_DENY_NONE);
    if (!t.Send(f != HFILE_ERROR && DosLockFile(f, 8, 16) == 0 ? 'L' : 'E') || t.Receive() != 'u') return 2;
    int status = DosUnlockFile(f, 8, 16) == 0 ? 0 : 3;
    if (!t.Send('u') || t.Receive() != 'x') return 4;
    return status;
  }));
  ASSERT_EQ(turns.Receive(), 'L') << "the child could not lock";
  HFILE f = _lopen(In("CONTENDED.DBF").c_str(), OF_READWRITE | OF_SHARE_DENY_NONE);
  ASSERT_NE(f, HFILE_ERROR);
  EXPECT_EQ(DosLockFile(f, 20, 1), 33u);
  EXPECT_EQ(DosLockFile(f, 0, 9), 33u);
  EXPECT_EQ(DosLockFile(f, 24, 8), 0u);  // outside the child's region
  ASSERT_TRUE(turns.Send('u'));
  ASSERT_EQ(turns.Receive(), 'u');
  EXPECT_EQ(DosLockFile(f, 8, 16), 0u);
  ASSERT_TRUE(turns.Send('x'));
  EXPECT_EQ(turns.Wait(), 0);
  _lclose(f);
}

TEST(FileSharing, IsAlwaysAvailable) {
  EXPECT_TRUE(IsFileSharingLoaded());
}

}  // namespace
