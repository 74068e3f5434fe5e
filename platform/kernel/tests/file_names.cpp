// DOS-style names: separators, the drive, case-insensitive lookup, renaming, deleting, folders.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "file_testdir.h"
#include "kernel/codepage.h"
#include "kernel/file.h"
#include "kernel/time.h"

namespace {

using FileNames = TempFolderTest;

std::string Dos(std::string path) {
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

std::string ReadAll(const std::string& name) {
  HFILE f = _lopen(name.c_str(), OF_READ);
  if (f == HFILE_ERROR) return "<error>";
  char buffer[64] = {};
  UINT n = _lread(f, buffer, sizeof buffer - 1);
  _lclose(f);
  return std::string(buffer, n == static_cast<UINT>(HFILE_ERROR) ? 0 : n);
}

TEST_F(FileNames, FindsAFileWhateverTheCaseAndSeparators) {
  std::filesystem::create_directory(In("Data"));
  Make("Data/Cust.DBF", "customers");
  const std::string names[] = {
      In("Data/Cust.DBF"),
      In("DATA/CUST.dbf"),
      In("data/cust.dbf"),
      Dos(In("data\\CUST.DBF")),
      "c:" + Dos(In("DATA\\cust.dbf")),
      "C:" + In("Data//cust.DBF"),
  };
  for (const std::string& name : names) EXPECT_EQ(ReadAll(name), "customers") << name;
}

// A backslash always parts a DOS name, even where the system holds a name with one in it, and a
// name whose parts are as the system spells them opens as given.
TEST_F(FileNames, ABackslashPartsANameEvenBesideAFileNamedWithIt) {
  std::filesystem::create_directory(In("Sub"));
  Make("Sub/f.txt", "in the folder");
  Make("Sub\\f.txt", "named with a backslash");
  EXPECT_EQ(ReadAll(In("Sub\\f.txt")), "in the folder");
  EXPECT_EQ(ReadAll(In("Sub/f.txt")), "in the folder");
  EXPECT_EQ(ReadAll(In("Sub\\F.TXT")), "in the folder");
}

TEST_F(FileNames, RelativeNamesAndTheCurrentFolder) {
  Make("Rel.txt", "relative");
  char saved[kDosMaxPath];
  ASSERT_EQ(DosGetCurrentDirectory(saved, sizeof saved), 0u);
  ASSERT_EQ(DosSetCurrentDirectory(Dos(dir_).c_str()), 0u);
  char now[kDosMaxPath];
  ASSERT_EQ(DosGetCurrentDirectory(now, sizeof now), 0u);
  EXPECT_EQ(std::string(now), std::filesystem::canonical(dir_).string());
  EXPECT_EQ(ReadAll("REL.TXT"), "relative");
  EXPECT_EQ(ReadAll("c:rel.txt"), "relative");  // the drive's current folder
  EXPECT_EQ(ReadAll(".\\rel.TXT"), "relative");
  EXPECT_EQ(DosGetCurrentDirectory(now, 3), 87u);
  EXPECT_EQ(DosSetCurrentDirectory("no-such-folder"), 3u);
  ASSERT_EQ(DosSetCurrentDirectory(saved), 0u);
}

TEST_F(FileNames, NewFilesKeepTheirCaseInAFolderFoundWithoutCase) {
  std::filesystem::create_directory(In("Sub"));
  HFILE f = _lcreat(In("SUB/NewFile.Txt").c_str(), 0);
  ASSERT_NE(f, HFILE_ERROR);
  _lclose(f);
  EXPECT_TRUE(Exists("Sub/NewFile.Txt"));
  // Creating it again under another case reuses the existing file.
  f = _lcreat(In("sub/NEWFILE.TXT").c_str(), 0);
  ASSERT_NE(f, HFILE_ERROR);
  _lclose(f);
  int count = 0;
  for (const auto& e : std::filesystem::directory_iterator(In("Sub"))) count += e.is_regular_file();
  EXPECT_EQ(count, 1);
}

TEST_F(FileNames, AnExactMatchWinsOverOneWithoutCase) {
  Make("abc.txt", "lower");
  Make("ABC.TXT", "upper");
  EXPECT_EQ(ReadAll(In("ABC.TXT")), "upper");
  EXPECT_EQ(ReadAll(In("abc.txt")), "lower");
  // Neither is exact: the first in byte order.
  EXPECT_EQ(ReadAll(In("Abc.Txt")), "upper");
}

TEST_F(FileNames, ResolvedPathsKeepWhatExistsAsGivenAndMatchTheRest) {
  std::filesystem::create_directory(In("Data"));
  std::filesystem::create_directory(In("DATA"));
  Make("Data/Cust.DBF", "customers");
  struct Case {
    std::string asked;
    std::string resolved;
  } cases[] = {
      {In("Data/Cust.DBF"), In("Data/Cust.DBF")},
      {Dos(In("Data\\Cust.DBF")), In("Data/Cust.DBF")},
      {In("data/cust.dbf"), In("DATA/cust.dbf")},  // both folders match; the first in byte order
      {In("Data/cust.dbf"), In("Data/Cust.DBF")},
      {In("DATA/Cust.DBF"), In("DATA/Cust.DBF")},  // the folder exists as given, the file not in it
      {In("data/../Data/./CUST.DBF"), In("DATA/../Data/./Cust.DBF")},
      {In("Data/"), In("Data/")},
      {In("Data/New.txt"), In("Data/New.txt")},
  };
  for (const Case& c : cases) {
    std::string path;
    EXPECT_EQ(ResolveDosPath(c.asked.c_str(), &path), 0u) << c.asked;
    EXPECT_EQ(path, c.resolved) << c.asked;
  }
}

TEST_F(FileNames, NamesOutsideAsciiReachTheSystemAsUtf8) {
  // "Caf\xE9" is the ANSI spelling of a name the system holds in UTF-8.
  Make(AnsiToUtf8("Caf\xE9.dbf"), "accented");
  EXPECT_EQ(ReadAll(In("CAF\xC9.DBF")), "accented");
}

TEST_F(FileNames, ADoubleByteNameIsNotSplitAtATrailByteEqualToABackslash) {
  // In code page 932 the second byte of "\x95\x5C" is a backslash; the name is one component.
  ASSERT_TRUE(SetAnsiCodePage(932));
  const std::string name = "\x95\x5C.ini";
  Make(AnsiToUtf8(name), "table");
  EXPECT_EQ(ReadAll(In(name)), "table");
  SetAnsiCodePage(1252);
}

// A folder left alone for a few seconds is listed once for many looks; every change to its entries
// or its status, and a change of the ANSI page, still shows at the next look. Each case has a folder
// of its own, so that one wait lets them all settle.
class FolderLookups : public TempFolderTest {
 protected:
  std::string Resolved(const std::string& folder, const std::string& leaf) const {
    std::string path;
    EXPECT_EQ(ResolveDosPath(In(folder + "/" + leaf).c_str(), &path), 0u);
    return path.substr(In(folder).size() + 1);
  }
};

TEST_F(FolderLookups, ASettledFolderStillShowsEveryChange) {
  for (const char* folder : {"made", "removed", "renamed", "retimed", "paged"})
    std::filesystem::create_directory(In(folder));
  Make("removed/A.TXT");
  Make("renamed/B.TXT");
  Make("retimed/A.TXT");
  Make("paged/\xD0\x94.TXT");  // Cyrillic capital De: not in page 1252, byte 0xC4 in page 1251
  // Settled: the listings may be kept from now on, as they would three seconds later.
  AdvanceCacheWallClockForTests(3);

  EXPECT_EQ(Resolved("made", "c.txt"), "c.txt");
  EXPECT_EQ(Resolved("removed", "a.txt"), "A.TXT");
  EXPECT_EQ(Resolved("renamed", "b.txt"), "B.TXT");
  EXPECT_EQ(Resolved("retimed", "a.txt"), "A.TXT");
  EXPECT_EQ(Resolved("paged", "\xE4.txt"), AnsiToUtf8("\xE4.txt"));

  Make("made/C.TXT");
  std::filesystem::remove(In("removed/A.TXT"));
  std::filesystem::rename(In("renamed/B.TXT"), In("renamed/C.txt"));
  // The folder's time put back as it was: only its status change tells.
  struct stat before;
  ASSERT_EQ(stat(In("retimed").c_str(), &before), 0);
  std::filesystem::remove(In("retimed/A.TXT"));
  const timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(utimensat(AT_FDCWD, In("retimed").c_str(), times, 0), 0);

  EXPECT_EQ(Resolved("made", "c.txt"), "C.TXT");
  EXPECT_EQ(Resolved("removed", "a.txt"), "a.txt");
  EXPECT_EQ(Resolved("renamed", "b.txt"), "b.txt");
  EXPECT_EQ(Resolved("renamed", "c.TXT"), "C.txt");
  EXPECT_EQ(Resolved("retimed", "a.txt"), "a.txt");
  ASSERT_TRUE(SetAnsiCodePage(1251));
  EXPECT_EQ(Resolved("paged", "\xE4.txt"), "\xD0\x94.TXT");
  SetAnsiCodePage(1252);
  AdvanceCacheWallClockForTests(-3);
}

TEST_F(FolderLookups, AFolderJustChangedIsListedAtEachLook) {
  std::filesystem::create_directory(In("new"));
  EXPECT_EQ(Resolved("new", "new.dbf"), "new.dbf");
  Make("new/NEW.DBF");
  EXPECT_EQ(Resolved("new", "new.dbf"), "NEW.DBF");
  std::filesystem::remove(In("new/NEW.DBF"));
  EXPECT_EQ(Resolved("new", "new.dbf"), "new.dbf");
}

// A folder changed just now is read name by name rather than listed: it answers as a listing would.
TEST_F(FolderLookups, AFolderJustChangedAnswersAsAListingWould) {
  std::filesystem::create_directory(In("busy"));
  Make("busy/cust.DBF");
  Make("busy/CUST.dbf");
  Make("busy/Cust.dbf");
  Make("busy/CUSTOMER.DBF");
  Make(AnsiToUtf8("busy/Caf\xE9.dbf"));
  Make("busy/\xD0\x94.TXT");  // not spelt in page 1252
  struct Case {
    const char* asked;
    std::string found;
  };
  const Case cases[] = {
      {"cust.dbf", "CUST.dbf"},  // the first of three in byte order
      {"CUSTOMER.dbf", "CUSTOMER.DBF"},
      {"CUS.DBF", "CUS.DBF"},
      {"CAF\xC9.DBF", AnsiToUtf8("Caf\xE9.dbf")},
      {"\xC4.TXT", AnsiToUtf8("\xC4.TXT")},
  };
  for (const Case& c : cases) EXPECT_EQ(Resolved("busy", c.asked), c.found) << c.asked;
}

// A folder another process changes: each change shows at the next look, at once.
TEST_F(FolderLookups, ChangesMadeByAnotherProcessShowAtTheNextLook) {
  std::filesystem::create_directory(In("shared"));
  Make("shared/Old.DBF");
  EXPECT_EQ(Resolved("shared", "old.dbf"), "Old.DBF");
  const auto inChild = [](const std::function<void()>& change) {
    const pid_t child = fork();
    if (child == 0) {
      change();
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
  };
  const std::string folder = In("shared");
  inChild([&] { std::filesystem::rename(folder + "/Old.DBF", folder + "/OLD.dbf"); });
  EXPECT_EQ(Resolved("shared", "old.dbf"), "OLD.dbf");
  inChild([&] { close(open((folder + "/New.DBF").c_str(), O_CREAT | O_WRONLY, 0644)); });
  EXPECT_EQ(Resolved("shared", "NEW.DBF"), "New.DBF");
  inChild([&] { std::filesystem::remove(folder + "/New.DBF"); });
  EXPECT_EQ(Resolved("shared", "NEW.DBF"), "NEW.DBF");
  // The folder put aside and another made under its name.
  inChild([&] {
    std::filesystem::rename(folder, folder + ".old");
    std::filesystem::create_directory(folder);
    close(open((folder + "/Other.TXT").c_str(), O_CREAT | O_WRONLY, 0644));
  });
  EXPECT_EQ(Resolved("shared", "old.dbf"), "old.dbf");
  EXPECT_EQ(Resolved("shared", "OTHER.txt"), "Other.TXT");
}

// The folders the kernel watches for this process, by their inode numbers: read from the entries
// of its report descriptors in /proc.
std::set<ino_t> WatchedFolders() {
  std::set<ino_t> watched;
  for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code ignored;
    if (std::filesystem::read_symlink(fd.path(), ignored).string() != "anon_inode:inotify") continue;
    std::ifstream info("/proc/self/fdinfo/" + fd.path().filename().string());
    for (std::string line; std::getline(info, line);) {
      const size_t at = line.find(" ino:");
      if (line.rfind("inotify ", 0) == 0 && at != std::string::npos)
        watched.insert(static_cast<ino_t>(std::stoull(line.substr(at + 5), nullptr, 16)));
    }
  }
  return watched;
}

ino_t InodeOf(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// A settled folder's listing is kept by its stamps, without a watch (closing the reports makes the
// program's end wait for the kernel); a folder just changed is watched while its listing is kept.
TEST_F(FolderLookups, OnlyAFolderJustChangedIsWatched) {
  for (const char* folder : {"quiet", "busy"}) std::filesystem::create_directory(In(folder));
  Make("quiet/Old.DBF");
  Make("busy/New.DBF");
  AdvanceCacheWallClockForTests(3);  // both settled
  EXPECT_EQ(Resolved("quiet", "old.dbf"), "Old.DBF");
  AdvanceCacheWallClockForTests(-6);  // both changed after the clock's time: not settled
  EXPECT_EQ(Resolved("busy", "new.dbf"), "New.DBF");
  AdvanceCacheWallClockForTests(3);
  const std::set<ino_t> watched = WatchedFolders();
  EXPECT_EQ(watched.count(InodeOf(In("quiet"))), 0u);
  EXPECT_EQ(watched.count(InodeOf(In("busy"))), 1u);
  // Both listings kept follow a change.
  Make("quiet/OLD.dbf");
  Make("busy/NEW.dbf");
  EXPECT_EQ(Resolved("quiet", "old.dbf"), "OLD.dbf");
  EXPECT_EQ(Resolved("busy", "new.dbf"), "NEW.dbf");
}

// A forked child that looks names up in a folder its parent keeps leaves the parent's reports of
// changes to the parent.
TEST_F(FolderLookups, AForkedChildsLooksLeaveTheParentsListingRight) {
  std::filesystem::create_directory(In("parent"));
  EXPECT_EQ(Resolved("parent", "a.txt"), "a.txt");
  const pid_t child = fork();
  if (child == 0) {
    Make("parent/A.TXT");
    std::string path;
    const bool found = ResolveDosPath(In("parent/a.txt").c_str(), &path) == 0 && path == In("parent/A.TXT");
    _exit(found ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child found the file it made";
  EXPECT_EQ(Resolved("parent", "a.txt"), "A.TXT");
}

// A file more often missing than there: the folder's look answers first, and whatever opens is
// what _lopen opens; the errors tell a missing file from a missing folder, whoever made the files.
TEST_F(FolderLookups, AnOftenMissingFileOpensAsLopenOpensIt) {
  std::filesystem::create_directory(In("beside"));
  Make("beside/Exact.OYZ", "exact");
  Make("beside/exact.oyz", "lower");
  Make("beside/Other.OYZ", "other");
  struct Case {
    const char* name;
    const char* contents;  // nullptr: the open fails with the error
    UINT error;
  };
  const Case cases[] = {
      {"beside/Exact.OYZ", "exact", 0},  // as given, before another case of it
      {"beside/exact.oyz", "lower", 0},
      {"beside/OTHER.oyz", "other", 0},  // found in another case
      {"beside/None.OYZ", nullptr, kDosFileNotFound},
      {"nowhere/None.OYZ", nullptr, kDosPathNotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool often : {true, false}) {
      SetLastDosError(0);
      const HFILE file = often ? DosOpenOftenMissing(In(c.name).c_str(), OF_READ | OF_SHARE_DENY_NONE)
                               : _lopen(In(c.name).c_str(), OF_READ | OF_SHARE_DENY_NONE);
      if (c.contents == nullptr) {
        EXPECT_EQ(file, HFILE_ERROR);
        EXPECT_EQ(GetLastDosError(), c.error);
        continue;
      }
      ASSERT_NE(file, HFILE_ERROR);
      char buffer[16] = {};
      EXPECT_EQ(std::string(buffer, _lread(file, buffer, sizeof buffer)), c.contents);
      _lclose(file);
    }
  }
  // Made by another process after the folder was looked at: found at the next look.
  const pid_t child = fork();
  if (child == 0) {
    close(open(In("beside/LATE.OYZ").c_str(), O_CREAT | O_WRONLY, 0644));
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  const HFILE late = DosOpenOftenMissing(In("beside/late.oyz").c_str(), OF_READ | OF_SHARE_DENY_NONE);
  EXPECT_NE(late, HFILE_ERROR);
  if (late != HFILE_ERROR) _lclose(late);
}

// A handle's file stays the one it opened, whatever becomes of its name.
TEST_F(FileNames, AHandleKnowsTheFileItOpened) {
  Make("First.TXT", "1");
  Make("Second.TXT", "2");
  struct stat first {};
  struct stat second {};
  ASSERT_EQ(stat(In("First.TXT").c_str(), &first), 0);
  ASSERT_EQ(stat(In("Second.TXT").c_str(), &second), 0);
  OFSTRUCT of{};
  const HFILE file = OpenFile(In("first.txt").c_str(), &of, OF_READ | OF_SHARE_DENY_NONE);
  ASSERT_NE(file, HFILE_ERROR);
  WORD date = 0;
  WORD time = 0;
  ASSERT_EQ(DosGetFileStamp(file, &date, &time), 0u);
  EXPECT_EQ(of.Reserved1, date);
  EXPECT_EQ(of.Reserved2, time);
  std::filesystem::rename(In("First.TXT"), In("Moved.TXT"));
  std::filesystem::rename(In("Second.TXT"), In("First.TXT"));
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  ASSERT_EQ(DosGetFileIdentity(file, &device, &inode), 0u);
  EXPECT_EQ(device, first.st_dev);
  EXPECT_EQ(inode, first.st_ino);
  EXPECT_NE(inode, second.st_ino);
  _lclose(file);
  EXPECT_EQ(DosGetFileIdentity(file, &device, &inode), kDosInvalidHandle);
}

TEST_F(FileNames, OtherDrivesDoNotExist) {
  std::string path;
  EXPECT_EQ(ResolveDosPath("D:\\x.txt", &path), 15u);
  EXPECT_EQ(_lopen("A:\\x.txt", OF_READ), HFILE_ERROR);
  EXPECT_EQ(GetLastDosError(), 15u);
  EXPECT_EQ(ResolveDosPath("", &path), 2u);
  EXPECT_EQ(ResolveDosPath("C:\\", &path), 0u);
  EXPECT_EQ(path, "/");
  EXPECT_EQ(GetCurrentDosDrive(), 3);
  EXPECT_EQ(SetCurrentDosDrive(3), 0u);
  EXPECT_EQ(SetCurrentDosDrive(1), 15u);
}

TEST_F(FileNames, RenamesWithoutReplacing) {
  Make("old.txt", "1");
  Make("other.txt", "2");
  EXPECT_EQ(DosRename(In("OLD.TXT").c_str(), In("other.TXT").c_str()), 5u);
  EXPECT_EQ(Contents("other.txt"), "2");
  EXPECT_EQ(DosRename(In("OLD.TXT").c_str(), In("New.txt").c_str()), 0u);
  EXPECT_TRUE(Exists("New.txt"));
  EXPECT_FALSE(Exists("old.txt"));
  // A change of case only.
  EXPECT_EQ(DosRename(In("new.txt").c_str(), In("NEW.TXT").c_str()), 0u);
  EXPECT_TRUE(Exists("NEW.TXT"));
  EXPECT_FALSE(Exists("New.txt"));
  EXPECT_EQ(DosRename(In("missing.txt").c_str(), In("x.txt").c_str()), 2u);
  EXPECT_EQ(DosRename(In("NEW.TXT").c_str(), In("nofolder/x.txt").c_str()), 3u);
}

TEST_F(FileNames, DeletesFilesButNotFoldersOrReadOnlyFiles) {
  Make("Del.Me", "x");
  EXPECT_EQ(DosDelete(In("DEL.ME").c_str()), 0u);
  EXPECT_FALSE(Exists("Del.Me"));
  EXPECT_EQ(DosDelete(In("DEL.ME").c_str()), 2u);
  EXPECT_EQ(DosMakeDirectory(In("Folder").c_str()), 0u);
  EXPECT_EQ(DosMakeDirectory(In("FOLDER").c_str()), 5u);
  EXPECT_EQ(DosDelete(In("folder").c_str()), 5u);
  Make("Folder/inside", "");
  EXPECT_EQ(DosRemoveDirectory(In("folder").c_str()), 5u);
  std::filesystem::remove(In("Folder/inside"));
  EXPECT_EQ(DosRemoveDirectory(In("folder").c_str()), 0u);
  HFILE f = _lcreat(In("locked.txt").c_str(), ATTR_READONLY);
  ASSERT_NE(f, HFILE_ERROR);
  EXPECT_EQ(_lwrite(f, "ok", 2), 2u);  // the creating handle may still write
  _lclose(f);
  EXPECT_EQ(DosDelete(In("locked.txt").c_str()), 5u);
  EXPECT_EQ(Contents("locked.txt"), "ok");
}

TEST(FileErrors, SystemErrorsMapToDosCodes) {
  const struct {
    int error;
    UINT dos;
  } cases[] = {{ENOENT, 2},  {ENOTDIR, 3}, {EMFILE, 4},  {EACCES, 5}, {EBADF, 6}, {EAGAIN, 33},
               {ENOSPC, 39}, {EEXIST, 80}, {EINVAL, 87}, {EIO, 31},   {0, 0}};
  for (const auto& c : cases) EXPECT_EQ(DosErrorFromErrno(c.error), c.dos) << c.error;
}

}  // namespace
