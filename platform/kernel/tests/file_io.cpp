// File handles and OpenFile: access, the end of file, seeking, the records OpenFile fills.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "file_testdir.h"
#include "kernel/file.h"

namespace {

using FileIo = TempFolderTest;

TEST_F(FileIo, CreatesWritesSeeksAndReads) {
  HFILE f = _lcreat(In("data.bin").c_str(), ATTR_NORMAL);
  ASSERT_NE(f, HFILE_ERROR);
  EXPECT_EQ(_lwrite(f, "hello world", 11), 11u);
  EXPECT_EQ(_llseek(f, 6, FILE_BEGIN), 6);
  char buffer[16] = {};
  EXPECT_EQ(_lread(f, buffer, sizeof buffer), 5u);  // stops at the end of the file
  EXPECT_STREQ(buffer, "world");
  EXPECT_EQ(_llseek(f, -5, FILE_END), 6);
  EXPECT_EQ(_llseek(f, 2, FILE_CURRENT), 8);
  EXPECT_EQ(_hwrite(f, "RLD!", 4), 4);
  EXPECT_EQ(_lclose(f), 0);
  EXPECT_EQ(Contents("data.bin"), "hello woRLD!");
}

TEST_F(FileIo, ZeroLengthWriteCutsOrExtendsAtThePosition) {
  Make("cut.txt", "0123456789");
  HFILE f = _lopen(In("cut.txt").c_str(), OF_READWRITE);
  ASSERT_NE(f, HFILE_ERROR);
  ASSERT_EQ(_llseek(f, 4, FILE_BEGIN), 4);
  EXPECT_EQ(_lwrite(f, "", 0), 0u);
  EXPECT_EQ(_llseek(f, 0, FILE_END), 4);
  ASSERT_EQ(_llseek(f, 6, FILE_BEGIN), 6);
  EXPECT_EQ(_hwrite(f, "", 0), 0);
  EXPECT_EQ(_llseek(f, 0, FILE_END), 6);
  _lclose(f);
  EXPECT_EQ(Contents("cut.txt"), std::string("0123\0\0", 6));
}

TEST_F(FileIo, EnforcesTheAccessOfEachHandle) {
  Make("a.txt", "abc");
  HFILE reader = _lopen(In("a.txt").c_str(), OF_READ | OF_SHARE_DENY_NONE);
  ASSERT_NE(reader, HFILE_ERROR);
  EXPECT_EQ(_lwrite(reader, "x", 1), static_cast<UINT>(HFILE_ERROR));
  EXPECT_EQ(GetLastDosError(), 5u);
  EXPECT_EQ(_lwrite(reader, "", 0), static_cast<UINT>(HFILE_ERROR));  // no cutting through it either
  _lclose(reader);

  HFILE writer = _lopen(In("a.txt").c_str(), OF_WRITE | OF_SHARE_EXCLUSIVE);
  ASSERT_NE(writer, HFILE_ERROR);
  char c;
  EXPECT_EQ(_lread(writer, &c, 1), static_cast<UINT>(HFILE_ERROR));
  EXPECT_EQ(GetLastDosError(), 5u);
  _lclose(writer);
  EXPECT_EQ(Contents("a.txt"), "abc");

  EXPECT_EQ(_lopen(In("a.txt").c_str(), 3), HFILE_ERROR);
  EXPECT_EQ(GetLastDosError(), 12u);
}

// Reads at an offset answer what a seek and a read would, and leave the position where the
// handle's own reads and writes had it.
TEST_F(FileIo, DocplatReadsAtAnOffsetLeaveThePosition) {
  Make("at.bin", "0123456789");
  HFILE f = _lopen(In("at.bin").c_str(), OF_READWRITE);
  ASSERT_NE(f, HFILE_ERROR);
  ASSERT_EQ(_llseek(f, 3, FILE_BEGIN), 3);
  struct Case {
    DWORD offset;
    LONG count;
    const char* expected;
  };
  const Case cases[] = {{0, 4, "0123"}, {7, 10, "789"}, {9, 1, "9"}, {10, 5, ""}, {400, 2, ""}, {2, 0, ""}};
  for (const Case& c : cases) {
    char buffer[16] = {};
    EXPECT_EQ(DosReadAt(f, c.offset, buffer, c.count), static_cast<LONG>(std::strlen(c.expected)))
        << c.offset;
    EXPECT_STREQ(buffer, c.expected) << c.offset;
    EXPECT_EQ(_llseek(f, 0, FILE_CURRENT), 3) << c.offset;
  }
  EXPECT_EQ(_lwrite(f, "abc", 3), 3u);
  char buffer[16] = {};
  EXPECT_EQ(DosReadAt(f, 0, buffer, 15), 10);
  EXPECT_STREQ(buffer, "012abc6789") << "a read at an offset sees the handle's writes";
  EXPECT_EQ(_lread(f, buffer, 2), 2u);
  EXPECT_EQ(std::string(buffer, 2), "67");
  EXPECT_EQ(DosReadAt(f, 0, buffer, -1), HFILE_ERROR);
  EXPECT_EQ(GetLastDosError(), 87u);
  _lclose(f);

  HFILE writer = _lopen(In("at.bin").c_str(), OF_WRITE);
  ASSERT_NE(writer, HFILE_ERROR);
  EXPECT_EQ(DosReadAt(writer, 0, buffer, 1), HFILE_ERROR);
  EXPECT_EQ(GetLastDosError(), 5u);
  _lclose(writer);
  EXPECT_EQ(DosReadAt(writer, 0, buffer, 1), HFILE_ERROR);
  EXPECT_EQ(GetLastDosError(), 6u);
}

// The size of an open file follows its writes and cuts, through this handle or another.
TEST_F(FileIo, DocplatSizeOfAnOpenFile) {
  HFILE f = _lcreat(In("size.bin").c_str(), ATTR_NORMAL);
  ASSERT_NE(f, HFILE_ERROR);
  std::uint64_t size = 99;
  ASSERT_EQ(DosGetFileSize(f, &size), kDosOk);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(_lwrite(f, "hello world", 11), 11u);
  ASSERT_EQ(DosGetFileSize(f, &size), kDosOk);
  EXPECT_EQ(size, 11u);
  ASSERT_EQ(_llseek(f, 20, FILE_BEGIN), 20);
  EXPECT_EQ(_lwrite(f, "", 0), 0u);
  ASSERT_EQ(DosGetFileSize(f, &size), kDosOk);
  EXPECT_EQ(size, 20u);
  EXPECT_EQ(_llseek(f, 0, FILE_CURRENT), 20) << "asking the size leaves the position";
  ASSERT_EQ(truncate(In("size.bin").c_str(), 5), 0);
  ASSERT_EQ(DosGetFileSize(f, &size), kDosOk);
  EXPECT_EQ(size, 5u);
  _lclose(f);
  EXPECT_EQ(DosGetFileSize(f, &size), kDosInvalidHandle);
  EXPECT_EQ(size, 5u) << "a refused call leaves the answer";
}

// An open that gives the size answers as _lopen does, with the size the file has.
TEST_F(FileIo, DocplatOpensGivingTheSize) {
  Make("one.bin", "x");
  Make("page.bin", std::string(4097, 'p'));
  Make("empty.bin", "");
  Make("Mixed.BIN", "case");
  Make("huge.bin", "");
  ASSERT_EQ(truncate(In("huge.bin").c_str(), std::int64_t{5} << 30), 0);  // past 32 bits, sparse
  struct Case {
    std::string name;
    int mode;
    HFILE refusedWith;  // 0 when it opens
    std::uint64_t size;
  };
  const Case cases[] = {
      {"one.bin", OF_READ | OF_SHARE_DENY_WRITE, 0, 1},
      {"page.bin", OF_READWRITE | OF_SHARE_EXCLUSIVE, 0, 4097},
      {"empty.bin", OF_READ, 0, 0},
      {"mixed.bin", OF_READ | OF_SHARE_DENY_NONE, 0, 4},  // found without regard to case
      {"huge.bin", OF_READ | OF_SHARE_DENY_NONE, 0, std::uint64_t{5} << 30},
      {"missing.bin", OF_READ, 2, 0},
      {"nofolder/missing.bin", OF_READ, 3, 0},
      {"", OF_READ, 2, 0},
  };
  for (const Case& c : cases) {
    const std::string name = c.name.empty() ? "" : In(c.name);
    std::uint64_t size = 77;
    HFILE f = DosOpenExisting(name.c_str(), c.mode, &size);
    if (c.refusedWith != 0) {
      EXPECT_EQ(f, HFILE_ERROR) << c.name;
      EXPECT_EQ(GetLastDosError(), static_cast<UINT>(c.refusedWith)) << c.name;
      EXPECT_EQ(_lopen(name.c_str(), c.mode), HFILE_ERROR) << c.name;
      EXPECT_EQ(GetLastDosError(), static_cast<UINT>(c.refusedWith)) << c.name;
      continue;
    }
    ASSERT_NE(f, HFILE_ERROR) << c.name;
    EXPECT_EQ(size, c.size) << c.name;
    std::uint64_t asked = 0;
    ASSERT_EQ(DosGetFileSize(f, &asked), kDosOk);
    EXPECT_EQ(asked, c.size) << c.name;
    EXPECT_EQ(_llseek(f, 0, FILE_CURRENT), 0) << c.name;
    _lclose(f);
  }
  // A file another handle refuses is refused alike.
  HFILE holder = _lopen(In("one.bin").c_str(), OF_READWRITE | OF_SHARE_EXCLUSIVE);
  ASSERT_NE(holder, HFILE_ERROR);
  std::uint64_t size = 0;
  EXPECT_EQ(DosOpenExisting(In("one.bin").c_str(), OF_READ, &size), HFILE_ERROR);
  EXPECT_EQ(GetLastDosError(), 32u);
  _lclose(holder);
}

// A handle that only reads at offsets is read-only underneath and takes no region lock (its locks
// could only be shared); one for writing, and every _lopen handle, is read-write underneath. A FIFO
// or a folder gets what _lopen gives it, without waiting for a writer.
TEST_F(FileIo, DocplatReadersAtOffsetsHoldReadOnlyDescriptors) {
  Make("data.bin", "0123456789");
  ASSERT_EQ(mkfifo(In("pipe").c_str(), 0600), 0);
  ASSERT_EQ(mkdir(In("folder").c_str(), 0700), 0);
  const std::string data = In("data.bin");
  struct Case {
    int mode;
    int access;  // of the descriptor underneath
  };
  const Case cases[] = {
      {OF_READ | OF_SHARE_DENY_WRITE, O_RDONLY},   {OF_READ | OF_SHARE_EXCLUSIVE, O_RDONLY},
      {OF_READ | OF_SHARE_DENY_NONE, O_RDONLY},    {OF_READ, O_RDONLY},
      {OF_READWRITE | OF_SHARE_EXCLUSIVE, O_RDWR}, {OF_WRITE | OF_SHARE_DENY_NONE, O_RDWR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    std::uint64_t size = 0;
    HFILE f = DosOpenExisting(data.c_str(), c.mode, &size);
    ASSERT_NE(f, HFILE_ERROR);
    EXPECT_EQ(size, 10u);
    EXPECT_EQ(fcntl(f, F_GETFL) & O_ACCMODE, c.access);
    EXPECT_EQ(DosLockFile(f, 0, 4), 5u);
    if (c.access == O_RDONLY) {
      char four[4] = {};
      EXPECT_EQ(DosReadAt(f, 3, four, 4), 4);
      EXPECT_EQ(std::string(four, 4), "3456");
    }
    EXPECT_EQ(_lclose(f), 0);
  }
  HFILE plain = _lopen(data.c_str(), OF_READ | OF_SHARE_DENY_NONE);
  ASSERT_NE(plain, HFILE_ERROR);
  EXPECT_EQ(fcntl(plain, F_GETFL) & O_ACCMODE, O_RDWR);
  EXPECT_EQ(DosLockFile(plain, 0, 4), kDosOk);
  EXPECT_EQ(DosUnlockFile(plain, 0, 4), kDosOk);
  _lclose(plain);

  // In a child, so that an open that waits for a writer ends the test instead of hanging it.
  for (const char* leaf : {"pipe", "folder"}) {
    SCOPED_TRACE(leaf);
    const std::string name = In(leaf);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      alarm(10);
      std::uint64_t size = 0;
      const HFILE reader = DosOpenExisting(name.c_str(), OF_READ | OF_SHARE_DENY_WRITE, &size);
      const UINT readerError = reader == HFILE_ERROR ? GetLastDosError() : 0;
      if (reader != HFILE_ERROR) _lclose(reader);
      const HFILE other = _lopen(name.c_str(), OF_READ | OF_SHARE_DENY_WRITE);
      const UINT otherError = other == HFILE_ERROR ? GetLastDosError() : 0;
      if (other != HFILE_ERROR) _lclose(other);
      _exit((reader == HFILE_ERROR) == (other == HFILE_ERROR) && readerError == otherError ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status)) << "the open waited";
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
}

TEST_F(FileIo, ReadOnlyFilesOpenForReadingOnly) {
  Make("ro.txt", "fixed");
  chmod(In("ro.txt").c_str(), 0444);
  std::string name = In("ro.txt");
  EXPECT_EQ(WithoutRights([&] {
              if (_lopen(name.c_str(), OF_READWRITE) != HFILE_ERROR || GetLastDosError() != 5) return 1;
              HFILE f = _lopen(name.c_str(), OF_READ);
              if (f == HFILE_ERROR) return 2;
              char buffer[8] = {};
              if (_lread(f, buffer, 5) != 5 || std::string(buffer) != "fixed") return 3;
              if (_lwrite(f, "x", 1) != static_cast<UINT>(HFILE_ERROR)) return 4;
              _lclose(f);
              if (_lcreat(name.c_str(), 0) != HFILE_ERROR) return 5;
              return 0;
            }),
            0);
}

TEST_F(FileIo, RefusesBadHandlesAndSeeks) {
  char c;
  EXPECT_EQ(_lread(9999, &c, 1), static_cast<UINT>(HFILE_ERROR));
  EXPECT_EQ(GetLastDosError(), 6u);
  EXPECT_EQ(_lclose(9999), HFILE_ERROR);
  HFILE f = _lcreat(In("s.bin").c_str(), 0);
  ASSERT_NE(f, HFILE_ERROR);
  EXPECT_EQ(_llseek(f, -1, FILE_BEGIN), HFILE_ERROR);
  EXPECT_EQ(GetLastDosError(), 25u);
  EXPECT_EQ(_llseek(f, 0, 7), HFILE_ERROR);
  EXPECT_EQ(_lclose(f), 0);
  EXPECT_EQ(_lclose(f), HFILE_ERROR);  // already closed
  EXPECT_EQ(_lopen(In("missing.txt").c_str(), OF_READ), HFILE_ERROR);
  EXPECT_EQ(GetLastDosError(), 2u);
  EXPECT_EQ(_lopen(In("nofolder/missing.txt").c_str(), OF_READ), HFILE_ERROR);
  EXPECT_EQ(GetLastDosError(), 3u);
  EXPECT_EQ(_lopen(dir_.c_str(), OF_READ), HFILE_ERROR);  // a folder is no file
  EXPECT_EQ(GetLastDosError(), 5u);
}

TEST_F(FileIo, OpenFileFillsTheRecordWithTheNameFoundOnDisk) {
  Make("Report.TXT", "r");
  OFSTRUCT of;
  std::memset(&of, 0xCC, sizeof of);
  HFILE f = OpenFile((dir_ + "\\report.txt").c_str(), &of, OF_READ | OF_SHARE_DENY_WRITE);
  ASSERT_NE(f, HFILE_ERROR);
  EXPECT_EQ(of.cBytes, sizeof(OFSTRUCT));
  EXPECT_EQ(of.fFixedDisk, 1);
  EXPECT_EQ(of.nErrCode, 0);
  EXPECT_EQ(std::string(of.szPathName), In("Report.TXT"));
  WORD date = 0, time = 0;
  ASSERT_EQ(DosGetFileStamp(f, &date, &time), 0u);
  EXPECT_EQ(of.Reserved1, date);
  EXPECT_EQ(of.Reserved2, time);
  _lclose(f);

  // Reopening by the record, with the stamp unchanged.
  f = OpenFile(nullptr, &of, OF_REOPEN | OF_VERIFY | OF_READ);
  EXPECT_NE(f, HFILE_ERROR);
  _lclose(f);
  of.Reserved1 ^= 1;
  EXPECT_EQ(OpenFile(nullptr, &of, OF_REOPEN | OF_VERIFY | OF_READ), HFILE_ERROR);
}

TEST_F(FileIo, OpenFileActions) {
  OFSTRUCT of{};
  // Parsing touches nothing.
  EXPECT_EQ(OpenFile(In("new.dat").c_str(), &of, OF_PARSE), 0);
  EXPECT_EQ(std::string(of.szPathName), In("new.dat"));
  EXPECT_FALSE(Exists("new.dat"));

  EXPECT_EQ(OpenFile(In("new.dat").c_str(), &of, OF_EXIST), HFILE_ERROR);
  EXPECT_EQ(of.nErrCode, 2);
  EXPECT_EQ(OpenFile(In("gone/new.dat").c_str(), &of, OF_EXIST), HFILE_ERROR);
  EXPECT_EQ(of.nErrCode, 3);

  HFILE f = OpenFile(In("new.dat").c_str(), &of, OF_CREATE | OF_WRITE);
  ASSERT_NE(f, HFILE_ERROR);
  EXPECT_EQ(_lwrite(f, "abc", 3), 3u);
  _lclose(f);
  EXPECT_EQ(Contents("new.dat"), "abc");

  EXPECT_EQ(OpenFile(In("NEW.DAT").c_str(), &of, OF_EXIST | OF_SHARE_DENY_NONE), 1);
  EXPECT_EQ(of.nErrCode, 0);

  // Creating over an existing file empties it.
  f = OpenFile(In("new.dat").c_str(), &of, OF_CREATE);
  ASSERT_NE(f, HFILE_ERROR);
  _lclose(f);
  EXPECT_EQ(Contents("new.dat"), "");

  EXPECT_EQ(OpenFile(In("New.Dat").c_str(), &of, OF_DELETE), 1);
  EXPECT_FALSE(Exists("new.dat"));
  EXPECT_EQ(OpenFile(In("new.dat").c_str(), &of, OF_DELETE), HFILE_ERROR);
  EXPECT_EQ(of.nErrCode, 2);
}

TEST_F(FileIo, OpenFileRefusesNamesTooLongForTheRecord) {
  OFSTRUCT of{};
  std::string longName = In(std::string(130, 'x'));
  EXPECT_EQ(OpenFile(longName.c_str(), &of, OF_PARSE), HFILE_ERROR);
  EXPECT_NE(of.nErrCode, 0);
}

TEST_F(FileIo, TemporaryNames) {
  setenv("TMPDIR", dir_.c_str(), 1);
  char name[kDosMaxPath];
  UINT number = GetTempFileName(0, "FSCF", 0, name);
  ASSERT_NE(number, 0u);
  char expected[32];
  std::snprintf(expected, sizeof expected, "/~FSC%04X.TMP", number);
  EXPECT_EQ(std::string(name), dir_ + expected);
  EXPECT_TRUE(std::filesystem::exists(name));  // made so that the name stays taken

  UINT second = GetTempFileName(0, "FSCF", 0, name);
  EXPECT_NE(second, number);

  EXPECT_EQ(GetTempFileName(0, "PARR", 0x1A2B, name), 0x1A2Bu);
  EXPECT_EQ(std::string(name), dir_ + "/~PAR1A2B.TMP");
  EXPECT_FALSE(std::filesystem::exists(name));  // a given number creates nothing

  // A folder too deep for an OpenFile record to hold its temporary names gives way to /tmp, so
  // that the names it gives still open.
  if (dir_.size() < 100) {
    const std::string deep = dir_ + "/" + std::string(120 - dir_.size(), 'd');
    std::filesystem::create_directory(deep);
    setenv("TMPDIR", deep.c_str(), 1);
    ASSERT_NE(GetTempFileName(0, "DEE", 0, name), 0u);
    EXPECT_EQ(std::string(name).rfind("/tmp/~DEE", 0), 0u) << name;
    OFSTRUCT of{};
    const HFILE opened = OpenFile(name, &of, OF_READWRITE | OF_SHARE_EXCLUSIVE);
    EXPECT_NE(opened, HFILE_ERROR) << of.nErrCode;
    if (opened != HFILE_ERROR) _lclose(opened);
    std::filesystem::remove(name);
  }

  setenv("TMPDIR", In("no-such-folder").c_str(), 1);
  ASSERT_NE(GetTempFileName(0, "X", 0, name), 0u);
  EXPECT_EQ(std::string(name).rfind("/tmp/~X", 0), 0u);
  std::filesystem::remove(name);
  unsetenv("TMPDIR");
  EXPECT_EQ(GetTempDrive(0), 'C');
}

TEST_F(FileIo, CommitsOpenFiles) {
  HFILE f = _lcreat(In("c.bin").c_str(), 0);
  ASSERT_NE(f, HFILE_ERROR);
  _lwrite(f, "x", 1);
  EXPECT_EQ(DosCommit(f), 0u);
  _lclose(f);
  EXPECT_EQ(DosCommit(f), 6u);
}

// Inside a group a commit only marks its handle; a marked handle closed (and its number taken by
// another file) before the group ends is synced at its close, never through the number afterwards.
TEST_F(FileIo, ACommitGroupSyncsAtItsEndOrAtAHandlesClose) {
  BeginFileCommitGroup();
  BeginFileCommitGroup();
  HFILE f = _lcreat(In("a.bin").c_str(), 0);
  ASSERT_NE(f, HFILE_ERROR);
  _lwrite(f, "abc", 3);
  EXPECT_EQ(DosCommit(f), 0u);
  EXPECT_EQ(DosCommit(f), 0u);
  EXPECT_EQ(DosCommit(f + 1000), 6u);  // not a handle: refused inside a group as outside
  EXPECT_EQ(_lclose(f), 0);
  HFILE g = _lcreat(In("b.bin").c_str(), 0);
  ASSERT_NE(g, HFILE_ERROR);
  EXPECT_EQ(DosCommit(g), 0u);
  EXPECT_EQ(EndFileCommitGroup(), 0u);  // the inner end syncs nothing yet
  EXPECT_EQ(EndFileCommitGroup(), 0u);
  EXPECT_EQ(EndFileCommitGroup(), 0u);  // an end without a group changes nothing
  EXPECT_EQ(DosCommit(g), 0u);          // and commits are made at once again
  _lclose(g);

  // A handle closed inside the group leaves no mark the end would sync through a dead number.
  BeginFileCommitGroup();
  HFILE h = _lcreat(In("c.bin").c_str(), 0);
  ASSERT_NE(h, HFILE_ERROR);
  EXPECT_EQ(DosCommit(h), 0u);
  _lclose(h);
  EXPECT_EQ(EndFileCommitGroup(), 0u);
}

}  // namespace
