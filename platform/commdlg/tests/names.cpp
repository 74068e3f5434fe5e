// Names as the file dialogs show and answer them: the DOS form, full names in the case on disk, the
// parts of a name, the characters no file name holds, and the filter pairs.
#include "platform/commdlg/filedialog.h"
#include "platform/commdlg/filenames.h"
#include "platform/commdlg/tests/filedlg_support.h"

using namespace commdlg;

namespace {

TEST(FileDialogNames, DosFormAndJoining) {
  EXPECT_EQ(DosFormOf("/"), "c:\\");
  EXPECT_EQ(DosFormOf("/home/me"), "c:\\home\\me");
  EXPECT_EQ(JoinDosName("c:\\", "a.vlq"), "c:\\a.vlq");
  EXPECT_EQ(JoinDosName("c:\\data", "a.vlq"), "c:\\data\\a.vlq");
}

TEST(FileDialogNames, PartsOfAName) {
  struct Case {
    const char* path;
    size_t name;
    size_t extension;
  } cases[] = {
      {"c:\\data\\orders.dbf", 8, 15},
      {"c:\\data.old\\orders", 12, std::string::npos},
      {"c:a.b.c", 2, 6},
      {"orders.", 0, 7},
      {"c:\\", 3, std::string::npos},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FileNameOffset(c.path), c.name) << c.path;
    EXPECT_EQ(ExtensionOffset(c.path), c.extension) << c.path;
  }
}

TEST(FileDialogNames, CharactersNoFileNameHolds) {
  for (const char* good : {"a.vlq", "c:\\data\\a.vlq", "my file.dbf", "d:x", "a+b=c.txt"})
    EXPECT_TRUE(IsValidFileName(good)) << good;
  for (const char* bad : {"", "a*.vlq", "a?.vlq", "a<b", "a>b", "a|b", "\"a\"", "ab:c", "c:\\data\\", "a\tb"})
    EXPECT_FALSE(IsValidFileName(bad)) << bad;
  EXPECT_FALSE(IsValidFileName(std::string(kDosMaxPath, 'a')));
}

TEST(FileDialogNames, FullNamesTakeTheCaseOnDiskAndKeepNewParts) {
  filedlgtest::TempFolder folder;
  folder.Folder("Data");
  folder.File("Data/Orders.DBF");
  ASSERT_EQ(DosSetCurrentDirectory(folder.path().c_str()), kDosOk);
  std::string full;
  ASSERT_TRUE(FullDosName("data\\orders.dbf", &full));
  EXPECT_EQ(full, folder.dos("Data\\Orders.DBF"));
  ASSERT_TRUE(FullDosName("DATA\\..\\data\\New.vlq", &full));
  EXPECT_EQ(full, folder.dos("Data\\New.vlq"));
  ASSERT_TRUE(FullDosName("c:\\", &full));
  EXPECT_EQ(full, "c:\\");
  EXPECT_FALSE(FullDosName("d:\\a.vlq", &full));
  BYTE attributes = 0;
  std::string actual;
  EXPECT_TRUE(FindPlainFile("DATA\\ORDERS.dbf", &attributes, &actual));
  EXPECT_EQ(actual, "Orders.DBF");
  EXPECT_FALSE(FindPlainFile("Data", &attributes, &actual));  // a directory is no plain file
  EXPECT_TRUE(DirectoryExists("data"));
}

TEST(FileDialogNames, FilterPairsAndTheCustomFilter) {
  char custom[32] = "Mine\0*.ABC";
  OPENFILENAME ofn{};
  ofn.lpstrFilter = "Velquist (*.VLQ;*.VEW)\0*.VLQ;*.VEW\0All Files (*.*)\0*.*\0";
  ofn.lpstrCustomFilter = custom;
  ofn.nMaxCustFilter = sizeof custom;
  std::vector<FilterEntry> filters = ReadFilters(ofn);
  ASSERT_EQ(filters.size(), 3u);
  EXPECT_EQ(filters[0].description, "Mine");
  EXPECT_EQ(filters[0].patterns, "*.ABC");
  EXPECT_EQ(filters[0].index, 0u);
  EXPECT_EQ(filters[1].patterns, "*.VLQ;*.VEW");
  EXPECT_EQ(filters[1].index, 1u);
  EXPECT_EQ(filters[2].description, "All Files (*.*)");
  EXPECT_EQ(filters[2].index, 2u);
  EXPECT_EQ(SplitOn(filters[1].patterns, ';'), (std::vector<std::string>{"*.VLQ", "*.VEW"}));
  // A custom filter without a pattern is not shown.
  custom[5] = '\0';
  EXPECT_EQ(ReadFilters(ofn).size(), 2u);
}

}  // namespace
