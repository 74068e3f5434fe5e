// Unique names: work files beside a table, temporary tables in the temporary folder and the scratch
// table of a document, each name taken by creating its file so that no two callers share one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "datamgr/builtin/tests/tablework_fixture.h"
#include "datamgr/enginestatus.h"
#include "datamgr/tables/temptable.h"
#include "utils/dosfile.h"

namespace fs = std::filesystem;

namespace {

class TempNameTest : public tablework::Fixture {};

TEST_F(TempNameTest, UniqueFilesAreCreatedEmptyBesideTheGivenPath) {
  std::set<std::string> names;
  for (int i = 0; i < 20; ++i) {
    char path[145];
    std::snprintf(path, sizeof path, "%s", Path("table.dbf").c_str());
    ASSERT_EQ(CreateUniqueFile(path, "dbf", "dbf"), 0);
    std::string leaf = FindFileNamePart(path);
    EXPECT_EQ(leaf.substr(0, 3), "dbf");
    EXPECT_EQ(leaf.substr(leaf.size() - 4), ".dbf");
    EXPECT_EQ(leaf.find_first_not_of("0123456789ABCDEF", 3), leaf.size() - 4) << leaf;
    EXPECT_EQ(fs::file_size(path), 0u);
    EXPECT_EQ(std::string(path, FindFileNamePart(path) - path), dir_ + "/");
    names.insert(path);
  }
  EXPECT_EQ(names.size(), 20u);
  char missing[145];
  std::snprintf(missing, sizeof missing, "%s", Path("nowhere/table.dbf").c_str());
  EXPECT_EQ(CreateUniqueFile(missing, "dbf", "dbf"), kEngineCreateFailed);
}

TEST_F(TempNameTest, AFolderDeeperThanTheFixedBufferStillGetsItsName) {
  const std::string deep = dir_ + "/" + std::string(60, 'd') + "/" + std::string(60, 'e');
  fs::create_directories(deep);
  std::string name = deep + "/ORDERS.VLQ";
  ASSERT_EQ(CreateUniqueFileName(&name, "SAVE", "VLQ"), 0);
  EXPECT_EQ(name.substr(0, deep.size() + 5), deep + "/SAVE");
  EXPECT_TRUE(fs::exists(name));
}

TEST_F(TempNameTest, AnExistingFileIsNeverTakenAgain) {
  // The file behind an exclusive create cannot be had twice.
  std::string name = Path("taken.dbf");
  EXPECT_EQ(CreateFileExclusive(name.c_str()), 0u);
  dbftest::WriteAll(name, "keep");
  EXPECT_EQ(CreateFileExclusive(name.c_str()), 80u);
  EXPECT_EQ(dbftest::ReadAll(name), "keep");
}

TEST_F(TempNameTest, TemporaryTableNamesLieInTheTemporaryFolder) {
  char a[145];
  char b[145];
  MakeTempTableName(a);
  MakeTempTableName(b);
  EXPECT_STRNE(a, b);
  std::string leaf = FindFileNamePart(a);
  EXPECT_EQ(leaf.substr(0, 4), "~vel");
  EXPECT_EQ(leaf.substr(leaf.size() - 4), ".DBF");
  EXPECT_EQ(leaf.size(), 12u);
  // The name is held by an empty file; the helper file of the temporary-name service is gone.
  EXPECT_TRUE(fs::exists(a));
  EXPECT_EQ(FileList(), std::string(FindFileNamePart(a)) + " " + FindFileNamePart(b) + " ");
}

TEST_F(TempNameTest, TheScratchTableStartsFromTemp) {
  char path[145];
  setenv("TEMP", "C:\\WORK\\", 1);
  ScratchTableBasePath(path);
  EXPECT_STREQ(path, "C:\\WORK\\UNDK.DBF");
  setenv("TEMP", "", 1);
  ScratchTableBasePath(path);
  EXPECT_STREQ(path, "C:\\UNDK.DBF");
  unsetenv("TEMP");
  ScratchTableBasePath(path);
  EXPECT_STREQ(path, "C:\\UNDK.DBF");
}

char g_descriptorPath[145];
int g_created = 0;
int g_modified = 0;
LPSTR TablePath(WORD id) {
  return id == 2 ? g_descriptorPath : nullptr;
}
void SetFileTable(WORD) {}
SHORT CreateFile(WORD) {
  ++g_created;
  return 0;
}
void SetModified() {
  ++g_modified;
}

TEST_F(TempNameTest, PrepareScratchTableNamesCreatesAndMarksTheDocument) {
  EXPECT_EQ(PrepareScratchTable(2), kEngineNoTable);
  ScratchTableServices services{&TablePath, &SetFileTable, &CreateFile, &SetModified};
  SetScratchTableServices(&services);
  setenv("TEMP", (dir_ + "/").c_str(), 1);
  EXPECT_EQ(PrepareScratchTable(5), kEngineNoTable);
  ASSERT_EQ(PrepareScratchTable(2), 0);
  std::string leaf = FindFileNamePart(g_descriptorPath);
  EXPECT_EQ(leaf.substr(0, 4), "UNDK");
  EXPECT_EQ(leaf.substr(leaf.size() - 4), ".DBF");
  std::string systemName = g_descriptorPath;
  std::replace(systemName.begin(), systemName.end(), '\\', '/');
  EXPECT_TRUE(fs::exists(systemName)) << systemName;
  EXPECT_EQ(g_created, 1);
  EXPECT_EQ(g_modified, 1);
  unsetenv("TEMP");
  SetScratchTableServices(nullptr);
}

}  // namespace
