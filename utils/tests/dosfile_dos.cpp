// The DOS module: CallDos, the clock, region locks with retry, scans with find buffers, stamps,
// rename and commit.
#include <set>
#include <string>

#include "dosfile_testdir.h"
#include "kernel/codepage.h"
#include "utils/dosfile.h"

namespace {

using DosCalls = DosFileTest;

// In a find buffer the name starts at byte 30, right after the four-byte size at 26, and is read
// up to its terminating zero.
std::string NameOf(const BYTE* buffer) {
  return reinterpret_cast<const char*>(buffer + 30);
}

TEST_F(DosCalls, CallDosAnswersTheClockAndDrive) {
  // The fields stand in the order AX, BX, CX, DX, SI, DI, and the high byte of AX picks the
  // function. 2Ah returns the year in CX, the month in DH and the weekday in AL, with Sunday as 0.
  DosRegisters r{0x2A00, 0, 0, 0, 0, 0};
  ASSERT_TRUE(CallDos(&r));
  EXPECT_GE(r.cx, 2000);
  EXPECT_GE(HIBYTE(r.dx), 1);
  EXPECT_LE(HIBYTE(r.dx), 12);
  EXPECT_LE(LOBYTE(r.ax), 6);  // day of the week

  r = DosRegisters{0x2C00, 0, 0, 0, 0, 0};
  ASSERT_TRUE(CallDos(&r));
  EXPECT_LE(HIBYTE(r.cx), 23);
  EXPECT_LE(LOBYTE(r.cx), 59);
  EXPECT_LE(HIBYTE(r.dx), 59);
  EXPECT_LE(LOBYTE(r.dx), 99);
  // A day has 24 * 60 * 60 * 100 = 8640000 hundredths, so the count stays below that.
  EXPECT_LT(GetTimeHundredths(), 8640000u);

  r = DosRegisters{0x1900, 0, 0, 0, 0, 0};
  ASSERT_TRUE(CallDos(&r));
  EXPECT_EQ(LOBYTE(r.ax), 2);  // C, counted from A = 0

  // Functions that CallDos does not carry out return false and leave error 1, invalid function, in
  // AX.
  for (WORD ax : {0x3D00, 0x4E00, 0x5600, 0x4700, 0x0000}) {
    r = DosRegisters{ax, 0, 0, 0, 0, 0};
    EXPECT_FALSE(CallDos(&r)) << ax;
    EXPECT_EQ(r.ax, 1) << ax;
  }
}

TEST_F(DosCalls, CallDosLocksStampsCommitsAndReportsErrors) {
  Make("t.dbf", "0123456789");
  HFILE a = _lopen(In("t.dbf").c_str(), OF_READWRITE);
  HFILE b = _lopen(In("t.dbf").c_str(), OF_READWRITE);
  ASSERT_NE(a, HFILE_ERROR);
  ASSERT_NE(b, HFILE_ERROR);
  // Offset in CX:DX, length in SI:DI.
  DosRegisters r{0x5C00, static_cast<WORD>(a), 0, 4, 0, 2};
  // Handle a now holds bytes 4 and 5. The request through b is for byte 5 alone, and that one
  // shared byte is enough for error 33, a lock violation.
  ASSERT_TRUE(CallDos(&r));
  r = DosRegisters{0x5C00, static_cast<WORD>(b), 0, 5, 0, 1};
  EXPECT_FALSE(CallDos(&r));
  EXPECT_EQ(r.ax, 33);
  // 59h reports the error of the call before it, so it has to follow the failed lock directly.
  // Asking does not clear the error: GetDosExtendedError still gives 33 afterwards.
  r = DosRegisters{0x5900, 0, 0, 0, 0, 0};
  ASSERT_TRUE(CallDos(&r));
  EXPECT_EQ(r.ax, 33);
  EXPECT_EQ(HIBYTE(r.bx), 10);  // class: locked
  EXPECT_EQ(GetDosExtendedError(), 33);
  r = DosRegisters{0x5C01, static_cast<WORD>(a), 0, 4, 0, 2};
  EXPECT_TRUE(CallDos(&r));

  WORD date = MakeDosDate(1995, 6, 30);
  WORD time = MakeDosTime(17, 5, 44);
  // The stamp is set through a and read through b, because it belongs to the file and not to the
  // handle. The time travels in CX, the date in DX.
  r = DosRegisters{0x5701, static_cast<WORD>(a), time, date, 0, 0};
  ASSERT_TRUE(CallDos(&r));
  r = DosRegisters{0x5700, static_cast<WORD>(b), 0, 0, 0, 0};
  ASSERT_TRUE(CallDos(&r));
  EXPECT_EQ(r.cx, time);
  EXPECT_EQ(r.dx, date);
  r = DosRegisters{0x6800, static_cast<WORD>(a), 0, 0, 0, 0};
  EXPECT_TRUE(CallDos(&r));
  _lclose(a);
  _lclose(b);
  r = DosRegisters{0x6800, static_cast<WORD>(a), 0, 0, 0, 0};
  EXPECT_FALSE(CallDos(&r));
  EXPECT_EQ(r.ax, 6);
}

TEST_F(DosCalls, RegionLocksAndStamps) {
  Make("r.dbf", "data");
  HFILE a = _lopen(In("r.dbf").c_str(), OF_READWRITE | OF_SHARE_DENY_NONE);
  HFILE b = _lopen(In("R.DBF").c_str(), OF_READ | OF_SHARE_DENY_NONE);
  EXPECT_EQ(LockFileRegion(a, 0, 0), 0);  // length 0: nothing locked
  // The region may reach past the end of the file, which has only 4 bytes.
  EXPECT_EQ(LockFileRegion(b, 0, 100), 0);
  EXPECT_EQ(UnlockFileRegion(b, 0, 100), 0);
  ASSERT_EQ(DosLockRegion(a, 1, 1), 0);
  EXPECT_EQ(LockFileRegion(b, 0, 2), 33);
  EXPECT_EQ(DosExtendedError(), 33);
  // With a wait of 0 a region that is still locked gives 33 instead of being waited for.
  EXPECT_EQ(LockFileRegionWithRetry(b, 0, 2, 0), 33);
  EXPECT_EQ(DosUnlockRegion(a, 1, 1), 0);
  EXPECT_EQ(LockFileRegionWithRetry(b, 0, 2, 0), 0);
  EXPECT_EQ(LockFileRegionWithRetry(9999, 0, 2, 1000), 6);  // other errors return at once

  ASSERT_EQ(SetFileDateTime(a, MakeDosTime(8, 0, 0), MakeDosDate(1993, 1, 2)), 0);
  // The date fills the high word and the time the low word.
  EXPECT_EQ(DosGetFileTime(b), (DWORD{MakeDosDate(1993, 1, 2)} << 16) | MakeDosTime(8, 0, 0));
  // Neither half is a real stamp: 0xFFFF unpacks to hour 31 and minute 63, and date 0 has month 0
  // and day 0.
  EXPECT_EQ(SetFileDateTime(a, 0xFFFF, 0), -1);
  EXPECT_EQ(DosCommitFile(a), 0);
  _lclose(a);
  _lclose(b);
  EXPECT_EQ(GetFileDateTime(a), 0xFFFFFFFFu);
  EXPECT_EQ(CommitFile(a), 6);
}

TEST_F(DosCalls, TheRetryWaitsForAnotherProgramToUnlock) {
  Make("shared.dbf", std::string(32, ' '));
  std::string name = In("shared.dbf");
  ChildTurns turns;
  // The child locks all 32 bytes and sends 'L'. Only after the test has seen its own lock refused
  // does it send 'g', which lets the child unlock, so the refusals cannot race with the release.
  // Exit codes 2 and 3 tell a failed start from a failed unlock.
  ASSERT_TRUE(turns.Start([&](ChildTurns& t) {
    HFILE f = _lopen(name.c_str(), OF_READWRITE | OF_SHARE_DENY_NONE);
    if (!t.Send(f != HFILE_ERROR && LockFileRegion(f, 0, 32) == 0 ? 'L' : 'E') || t.Receive() != 'g')
      return 2;
    WaitHundredths(20);  // the test is waiting in its retry loop by now, or soon
    return UnlockFileRegion(f, 0, 32) == 0 ? 0 : 3;
  }));
  ASSERT_EQ(turns.Receive(), 'L');
  HFILE f = _lopen(name.c_str(), OF_READWRITE | OF_SHARE_DENY_NONE);
  EXPECT_EQ(LockFileRegion(f, 10, 1), 33);
  EXPECT_EQ(LockFileRegionWithRetry(f, 10, 1, 0), 33);
  ASSERT_TRUE(turns.Send('g'));
  EXPECT_EQ(LockFileRegionWithRetry(f, 10, 1, 6000), 0);
  EXPECT_EQ(turns.Wait(), 0);
  _lclose(f);
}

TEST_F(DosCalls, ScansWithFindBuffers) {
  for (const char* name : {"A1.DBF", "a2.dbf", "B1.DBF", "notes.txt"}) Make(name, "xyz");
  std::filesystem::create_directory(In("sub"));
  for (const char* name : {"s1.dbf", "s2.dbf", "s3.dbf"}) Make(std::string("sub/") + name);
  BYTE outer[kDosFindBufferSize];
  BYTE inner[kDosFindBufferSize];
  std::set<std::string> names;
  int innerCount = 0;
  // Each scan keeps its place in its own buffer, so the inner one can run to its end without
  // disturbing the outer: 3 outer matches times 3 inner ones give the 9 counted below.
  for (WORD r = DosFindFirst(In("*.DBF").c_str(), 0x27, outer); r == 0; r = DosFindNext(outer)) {
    names.insert(NameOf(outer));
    EXPECT_EQ(ReadLE32(outer + 26), 3u);
    // A scan of another folder inside the first, with its own buffer.
    for (WORD s = DosFindFirst(In("SUB\\S?.*").c_str(), 0, inner); s == 0; s = DosFindNext(inner))
      ++innerCount;
  }
  EXPECT_EQ(names, (std::set<std::string>{"A1.DBF", "B1.DBF", "a2.dbf"}));
  EXPECT_EQ(innerCount, 9);
  // A missing folder gives 3, path not found, while an existing folder without a match gives 18,
  // no more files.
  EXPECT_EQ(DosFindFirst(In("none\\*.*").c_str(), 0, outer), 3);
  EXPECT_EQ(DosFindFirst(In("*.XYZ").c_str(), 0, outer), 18);
}

TEST_F(DosCalls, FindAndRenameSpeakTheOemCodePage) {
  // The ANSI name "Caf\xE9" is "Caf\x82" in the OEM page 437.
  if (GetOEMCP() != 437) GTEST_SKIP();
  Make(AnsiToUtf8("Caf\xE9.dbf"), "x");
  BYTE buffer[kDosFindBufferSize];
  // 0x90 is the capital of 0x82 in page 437, so accented letters must match without regard to case
  // too. The name comes back as it is spelled on disk.
  ASSERT_EQ(DosFindFirst(In("CAF\x90.DBF").c_str(), 0x27, buffer), 0);
  EXPECT_EQ(NameOf(buffer), "Caf\x82.dbf");
  ASSERT_EQ(DosRenameFile(In("caf\x82.dbf").c_str(), In("Men\x81.dbf").c_str()), 0);
  EXPECT_TRUE(std::filesystem::exists(In(AnsiToUtf8("Men\xFC.dbf"))));
  EXPECT_EQ(DosRenameFile(In("missing").c_str(), In("x").c_str()), 2);
  Make("other.dbf");
  // 0x9A is the capital of 0x81, so the target already exists under the name given above, and the
  // rename is refused with 5, access denied.
  EXPECT_EQ(DosRenameFile(In("other.dbf").c_str(), In("MEN\x9A.DBF").c_str()), 5);
}

TEST(DosClockRecords, DateAndTimeComeFromOneReading) {
  DosDateTime now{};
  GetDosDateTime(&now);
  EXPECT_GE(now.year, 2000);
  // The larger unit sits in the high byte of each packed word: December 31 is 0x0C1F, and 23:59 is
  // 0x173B.
  EXPECT_GE(HIBYTE(now.monthDay), 1);
  EXPECT_LE(HIBYTE(now.monthDay), 12);
  EXPECT_GE(LOBYTE(now.monthDay), 1);
  EXPECT_LE(HIBYTE(now.hourMinute), 23);
  EXPECT_LE(LOBYTE(now.hourMinute), 59);
  EXPECT_LE(HIBYTE(now.secondHundredths), 59);
  EXPECT_LE(LOBYTE(now.secondHundredths), 99);
}

}  // namespace
