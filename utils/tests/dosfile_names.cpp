// File-name routines, the program's folder and the current drive and directory.
#include <unistd.h>

#include <cstring>
#include <string>

#include "dosfile_testdir.h"
#include "utils/dosfile.h"

namespace {

// Copies the result into a string so that cases compare contents. GetFileExtension is told no
// buffer size, so an extension used here has to fit in 64 bytes with its zero byte.
std::string Extension(const char* name) {
  char out[64];
  GetFileExtension(out, name);
  return out;
}

TEST(FileNameParts, FindsTheNameAfterTheLastSeparator) {
  const struct {
    const char* path;
    const char* name;
  } cases[] = {
      {"C:\\DATA\\CUST.DBF", "CUST.DBF"}, {"C:CUST.DBF", "CUST.DBF"}, {"/home/me/cust.dbf", "cust.dbf"},
      {"CUST.DBF", "CUST.DBF"},           {"C:\\DATA\\", ""},         {"a\\b/c", "c"},
  };
  for (const auto& c : cases) EXPECT_STREQ(FindFileNamePart(c.path), c.name) << c.path;
  char path[] = "x/y.z";
  // The result points into the caller's path, here at the y two characters in; it is not a copy
  // and lives only as long as the path.
  EXPECT_EQ(FindFileNamePart(path), path + 2);
}

TEST(FileNameParts, Extensions) {
  EXPECT_EQ(Extension("CUST.DBF"), "DBF");
  EXPECT_EQ(Extension(".profile"), "");          // the only dot is the first character
  EXPECT_EQ(Extension("ARCHIVE.TAR.GZ"), "GZ");  // after the last dot
  EXPECT_EQ(Extension("README"), "");
  EXPECT_EQ(Extension("C:\\DIR.X\\README"), "");  // a dot of a folder is no extension
  EXPECT_EQ(Extension("/tmp/.hidden"), "");
  EXPECT_EQ(Extension("NAME."), "");
}

TEST(FileNameParts, ReplacesExtensionsInTheFileNameOnly) {
  const struct {
    const char* path;
    const char* extension;
    const char* result;
  } cases[] = {
      {"C:\\DATA\\CUST.DBF", ".DBT", "C:\\DATA\\CUST.DBT"},
      {"C:\\DATA.OLD\\CUST", ".DBF", "C:\\DATA.OLD\\CUST.DBF"},
      {"/srv/v1.2/cust.tar.gz", ".vdx", "/srv/v1.2/cust.vdx"},
      {"CUST", ".VLQ", "CUST.VLQ"},
      {"C:CUST.X", "", "C:CUST"},
  };
  for (const auto& c : cases) {
    char out[64];
    // The new extension brings its own dot, unlike the bare DBF that GetFileExtension returns, and
    // an empty one takes the old dot away too. In cust.tar.gz everything from the first dot goes,
    // whereas GetFileExtension takes what follows the last dot.
    ReplaceFileExtension(out, c.path, c.extension);
    EXPECT_STREQ(out, c.result) << c.path;
  }
}

TEST(FileNameParts, ReplacesTheFileNamePart) {
  char out[64];
  EXPECT_EQ(ReplaceFileNamePart(out, "C:\\DATA\\CUST.DBF", "C:\\DATA\\ORDERS.DBF"), 0);
  EXPECT_STREQ(out, "C:\\DATA\\ORDERS.DBF");
  // The folder comes from the first path and the name from the second. The nonzero result tells
  // that the second path had another folder, so D:\OTHER is dropped.
  EXPECT_NE(ReplaceFileNamePart(out, "C:\\APPS\\OLD.VLQ", "D:\\OTHER\\NEW.VLQ"), 0);
  EXPECT_STREQ(out, "C:\\APPS\\NEW.VLQ");
  ReplaceFileNamePart(out, "C:OLD.VLQ", "NEW.VLQ");
  EXPECT_STREQ(out, "C:NEW.VLQ");
  ReplaceFileNamePart(out, "OLD.VLQ", "/tmp/x/NEW.VLQ");
  EXPECT_STREQ(out, "NEW.VLQ");
}

TEST(FileNameParts, ShortensLongPaths) {
  const struct {
    const char* path;
    const char* shortened;
  } cases[] = {
      {"C:\\APPS\\DATA\\1994\\CUST.DBF", "C:\\APPS\\DATA\\1994\\CUST.DBF"},  // 32 or fewer: unchanged
      {"C:\\APPLICATIONS\\DATABASES\\1994\\CUST.DBF", "C:\\...\\1994\\CUST.DBF"},
      {"C:\\ABCDEFGHIJKLMNOPQRSTUVWXYZ1234", "C:\\...\\ABCDEFGHIJKLMNOPQRSTUVWXYZ1234"},  // 33, root only
      {"/home/someone/projects/velquist/data/cust.dbf", "/.../data/cust.dbf"},
      {"relative\\folder\\with\\many\\levels\\x.dbf", "\\...\\levels\\x.dbf"},
      {"NAME-WITHOUT-ANY-FOLDER-AT-ALL.DBF", "\\...\\NAME-WITHOUT-ANY-FOLDER-AT-ALL.DBF"},
  };
  for (const auto& c : cases) {
    char out[96];
    // A long path keeps its root, its last folder and its name. The result may outgrow the input:
    // the path of 33 characters becomes 37, so the buffer needs spare room.
    EXPECT_STREQ(ShortenPath(c.path, out), c.shortened) << c.path;
  }
}

using Directories = DosFileTest;

TEST_F(Directories, TheProgramDirectoryHoldsThisProgram) {
  char folder[kDosMaxPath];
  ASSERT_NE(GetProgramDirectory(folder, sizeof folder)[0], '\0');
  std::string text = folder;
  EXPECT_EQ(text.back(), '/');
  char self[4096] = {};
  ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
  EXPECT_EQ(text + FindFileNamePart(self), std::string(self));
  char tiny[4];
  // A folder that does not fit gives an empty text, not a cut one.
  EXPECT_STREQ(GetProgramDirectory(tiny, sizeof tiny), "");
}

TEST_F(Directories, ChangesAndRestoresTheCurrentDirectory) {
  std::filesystem::create_directory(In("Work"));
  std::string canonical = std::filesystem::canonical(dir_).string();
  char start[kDosMaxPath];
  GetCurrentDirectoryText(start, sizeof start);

  char saved[kDosMaxPath];
  SHORT drive = 0;
  ASSERT_EQ(ChangeToPathDirectory(("C:" + dir_ + "\\WORK\\").c_str(), saved, &drive), 0);
  EXPECT_EQ(drive, -1);  // C is the current drive
  EXPECT_STREQ(saved, start);
  char now[kDosMaxPath];
  EXPECT_EQ(std::string(GetCurrentDirectoryText(now, sizeof now)), canonical + "/Work");
  EXPECT_EQ(ChangeDriveAndDirectory(saved, drive), 0);
  EXPECT_STREQ(GetCurrentDirectoryText(now, sizeof now), start);

  EXPECT_EQ(ChangeToPathDirectory("D:\\DATA", saved, &drive), -1);  // no such drive
  // The old drive, 3 for C, is stored even though the change fails.
  EXPECT_EQ(drive, 3);
  // This fails though the parent folder exists, so the whole path is taken as the folder.
  EXPECT_EQ(ChangeToPathDirectory(In("missing").c_str(), saved, &drive), -1);
  EXPECT_EQ(ChangeToPathDirectory("", saved, &drive), 0);
  EXPECT_STREQ(GetCurrentDirectoryText(now, sizeof now), start);

  // The root keeps its separator.
  ASSERT_EQ(ChangeDriveAndDirectory("C:\\", -1), 0);
  EXPECT_STREQ(GetCurrentDirectoryText(now, sizeof now), "/");
  EXPECT_EQ(ChangeDriveAndDirectory((dir_ + "/").c_str(), 3), 0);
  EXPECT_EQ(std::string(GetCurrentDirectoryText(now, sizeof now)), canonical);
  EXPECT_EQ(ChangeDriveAndDirectory("", 1), -1);
  // The current directory belongs to the whole process, so it is put back for the tests that
  // follow.
  EXPECT_EQ(ChangeDriveAndDirectory(start, -1), 0);
  // Four bytes hold three characters and the zero byte; unlike the program's folder, this text is
  // cut to fit.
  EXPECT_STREQ(GetCurrentDirectoryText(now, 4), std::string(start).substr(0, 3).c_str());
}

TEST(DosModule, DriveAndVersion) {
  EXPECT_EQ(DosGetCurrentDrive(), 3);
  EXPECT_EQ(IsWin31OrLater(), 1);
  // Here 3 is the DOS error for a path not found, not the drive number of the first check.
  EXPECT_EQ(DosChangeDirectory("C:\\no\\such\\folder"), 3);
}

}  // namespace
