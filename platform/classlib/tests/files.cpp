// CFile over the kernel's files and CMemFile's growing memory: modes, errors with their causes,
// lengths and positions, and an archive over a real file.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "classlib/alloc.h"
#include "classlib/archive.h"
#include "classlib/file.h"

namespace {

// Tests CFile against real files and CMemFile against memory. The fixture gives its tests a fresh
// temporary directory, points VELQUIST_HOME at it and removes it again in TearDown; Path builds
// names inside it. FileCause runs a step and turns a raised file exception into its cause number,
// so a failing call can be checked in one expression. Where a test uses one CFile for several
// opens, it closes the file before the next Open.
class FileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so the template has to be a writable
    // array and not a string literal.
    char tmpl[] = "/tmp/velq-classlib-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    m_dir = tmpl;
    setenv("VELQUIST_HOME", m_dir.c_str(), 1);
  }
  void TearDown() override {
    std::string cmd = "rm -rf '" + m_dir + "'";
    ASSERT_EQ(system(cmd.c_str()), 0);
  }
  std::string Path(const char* name) const { return m_dir + "/" + name; }
  std::string m_dir;
};

// The cause of the file exception the step raised, or -1.
template <class F>
int FileCause(F step) {
  int cause = -1;
  TRY {
    step();
  }
  CATCH(CFileException, e) {
    cause = e->m_cause;
  }
  END_CATCH
  return cause;
}

TEST_F(FileTest, OpenModesAndErrors) {
  const std::string name = Path("data.bin");
  CFile f;
  CFileException e;
  EXPECT_FALSE(f.Open(name.c_str(), CFile::modeRead, &e));
  EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
  // A missing directory on the way is told apart from a missing file, even though modeCreate would
  // have made the file itself.
  EXPECT_FALSE(f.Open(Path("no/such/dir/x").c_str(), CFile::modeCreate | CFile::modeWrite, &e));
  EXPECT_EQ(e.m_cause, CFileException::badPath);

  ASSERT_TRUE(f.Open(name.c_str(), CFile::modeCreate | CFile::modeReadWrite));
  f.Write("hello world", 11);
  EXPECT_EQ(f.GetLength(), 11u);
  // Five back from the end at 11 is 6, so the read below asks for 16 bytes and gets only the 5 of
  // "world". The zeroed buffer supplies the terminator.
  EXPECT_EQ(f.Seek(-5, CFile::end), 6);
  char buf[16] = {};
  EXPECT_EQ(f.Read(buf, sizeof buf), 5u);
  EXPECT_STREQ(buf, "world");
  f.SetLength(5);
  EXPECT_EQ(f.GetLength(), 5u);
  EXPECT_EQ(f.GetPosition(), 11u);  // the position stays
  f.Close();

  // modeNoTruncate keeps the contents; modeCreate alone empties the file.
  ASSERT_TRUE(f.Open(name.c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeRead));
  EXPECT_EQ(f.GetLength(), 5u);
  EXPECT_EQ(FileCause([&] { f.Write("x", 1); }), CFileException::accessDenied);
  f.Close();
  ASSERT_TRUE(f.Open(name.c_str(), CFile::modeCreate | CFile::modeWrite));
  EXPECT_EQ(f.GetLength(), 0u);
  f.Close();

  // The object is closed at this point; using it raises invalidFile and does not reach the former
  // file.
  EXPECT_EQ(FileCause([&] { f.Seek(0, CFile::begin); }), CFileException::invalidFile);
  // The constructor has no return value to report a failed open with, so it throws where Open
  // returned FALSE above.
  EXPECT_EQ(FileCause([&] { CFile g(Path("missing").c_str(), CFile::modeRead); }),
            CFileException::fileNotFound);
}

TEST_F(FileTest, RenameRemoveAndLocks) {
  const std::string a = Path("a.dat");
  const std::string b = Path("b.dat");
  {
    CFile f(a.c_str(), CFile::modeCreate | CFile::modeReadWrite | CFile::shareDenyNone);
    f.Write("abcd", 4);
    // Locks bytes 0 and 1, so the request for byte 1 through the second object overlaps. Both
    // objects live in one process, so the lock has to tell them apart by more than the process.
    f.LockRange(0, 2);
    CFile other(a.c_str(), CFile::modeRead | CFile::shareDenyNone);
    EXPECT_EQ(FileCause([&] { other.LockRange(1, 1); }), CFileException::lockViolation);
    f.UnlockRange(0, 2);
    other.LockRange(1, 1);
  }
  CFile::Rename(a.c_str(), b.c_str());
  EXPECT_EQ(FileCause([&] { CFile::Remove(a.c_str()); }), CFileException::fileNotFound);
  CFile::Remove(b.c_str());
  EXPECT_EQ(access(b.c_str(), F_OK), -1);
}

TEST_F(FileTest, ArchiveOverARealFile) {
  const std::string name = Path("arch.dat");
  {
    CFile f(name.c_str(), CFile::modeCreate | CFile::modeWrite);
    // The 8-byte buffer is far smaller than the string, which makes the archive handle data larger
    // than its buffer. Declared after the file, the archive is destroyed first and can still flush
    // into it.
    CArchive ar(&f, CArchive::store, 8);
    CString big('z', 1000);
    ar << static_cast<DWORD>(42) << big;
  }  // the destructor flushes
  CFile f(name.c_str(), CFile::modeRead);
  // 4 bytes for the DWORD, 3 for the string's length prefix and 1000 characters.
  EXPECT_EQ(f.GetLength(), 4u + 3u + 1000u);
  CArchive ar(&f, CArchive::load);
  DWORD n;
  CString s;
  ar >> n >> s;
  EXPECT_EQ(n, 42u);
  EXPECT_EQ(s.GetLength(), 1000);
  ar.Close();
  EXPECT_EQ(f.GetPosition(), f.GetLength());
}

TEST(MemFile, GrowsSeeksAndDetaches) {
  CMemFile f(16);
  f.Seek(4, CFile::begin);
  f.Write("abc", 3);  // the gap reads as zeros
  EXPECT_EQ(f.GetLength(), 7u);
  f.SeekToBegin();
  // Filled with a non-zero pattern, so that the four zeros checked below must have come from the
  // file.
  BYTE buf[8] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
  EXPECT_EQ(f.Read(buf, 8), 7u);
  EXPECT_EQ(std::memcmp(buf, "\0\0\0\0abc", 7), 0);
  EXPECT_EQ(FileCause([&] { f.Seek(-1, CFile::begin); }), CFileException::badSeek);
  // The refused seek left the position at 7, where the read ended, so 100 writes of 10 bytes end
  // at 1007.
  for (int i = 0; i < 100; ++i) f.Write("0123456789", 10);
  EXPECT_EQ(f.GetLength(), 1007u);

  const DWORD len = f.GetLength();
  // Detach hands the block to the caller and leaves the file empty; the test holds the block until
  // Attach gives it back.
  BYTE* p = f.Detach();
  EXPECT_EQ(f.GetLength(), 0u);
  EXPECT_EQ(std::memcmp(p + 4, "abc0123", 7), 0);
  // Attached with growth, the file owns the block again and may reallocate it.
  f.Attach(p, len, 64);
  f.SeekToEnd();
  f.Write("!", 1);
  EXPECT_EQ(f.GetLength(), len + 1);
}

TEST(MemFile, FixedBufferDoesNotGrow) {
  BYTE own[4] = {1, 2, 3, 4};
  // Without a growth step the file is limited to the caller's 4 bytes. After "xy" the position is
  // 2, and 3 more bytes would need 5.
  CMemFile f(own, sizeof own);
  f.Write("xy", 2);
  EXPECT_EQ(own[0], 'x');
  EXPECT_EQ(FileCause([&] { f.Write("abc", 3); }), CFileException::diskFull);
  f.SetLength(2);
  EXPECT_EQ(f.GetLength(), 2u);
  EXPECT_EQ(f.Detach(), own);
}

}  // namespace
