// The Open dialog's lists: the files a filter entry or a typed wildcard matches whatever their case,
// the directories and the drive, moving between directories, and the name it answers.
#include "platform/commdlg/tests/filedlg_support.h"

using namespace filedlgtest;

namespace {

class OpenListsTest : public FileDialogTest {
 protected:
  void SetUp() override {
    FileDialogTest::SetUp();
    for (const char* name :
         {"a.vlq", "B.VLQ", "c.Vew", "D.vlt", "e.dbf", "F.DBF", "notes.txt", ".hidden.vlq"})
      folder_.File(name);
    folder_.Folder("Sub");
    folder_.Folder("older");
    folder_.File("Sub/inner.vlq");
    StartIn(folder_);
    record_.Filter(kVelquistFilter);
    record_.ofn.nFilterIndex = 1;
  }
  TempFolder folder_;
};

TEST_F(OpenListsTest, ListsTheMatchingFilesWhateverTheirCaseAndTypingAWildcardRefilters) {
  char custom[64] = "Typed\0";
  record_.ofn.lpstrCustomFilter = custom;
  record_.ofn.nMaxCustFilter = sizeof custom;
  record_.ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
  Shown first, dbf;
  Then([&](HWND dialog) {
    first = Look(dialog);
    TypeName(dialog, "*.dbf");
  });
  Then([&](HWND dialog) {
    dbf = Look(dialog);
    TypeName(dialog, "f.dbf");  // the case on disk is F.DBF
  });
  ASSERT_TRUE(GetOpenFileName(&record_.ofn));
  EXPECT_EQ(first.files, (std::vector<std::string>{"a.vlq", "B.VLQ", "c.Vew", "D.vlt"}));
  EXPECT_EQ(first.path, folder_.dos());
  EXPECT_EQ(first.name, "*.VLQ;*.VEW;*.VLT");
  EXPECT_EQ(dbf.files, (std::vector<std::string>{"e.dbf", "F.DBF"}));
  EXPECT_EQ(dbf.name, "*.dbf");

  std::string expected = folder_.dos("F.DBF");
  EXPECT_EQ(std::string(record_.file), expected);
  EXPECT_EQ(record_.ofn.nFileOffset, expected.size() - 5);
  EXPECT_EQ(record_.ofn.nFileExtension, expected.size() - 3);
  EXPECT_STREQ(record_.title, "F.DBF");
  EXPECT_EQ(record_.ofn.nFilterIndex, 1u);
  // The custom filter keeps its description and takes the wildcard typed.
  EXPECT_STREQ(custom, "Typed");
  EXPECT_STREQ(custom + 6, "*.dbf");
  EXPECT_EQ(CommDlgExtendedError(), 0u);
}

// A Linux folder's names are not held to the DOS 8.3 form: long names and blanks are listed too.
TEST_F(OpenListsTest, LongNamesAreListedAsTheDesktopShowsThem) {
  folder_.File("Customers of 2024.vlq");
  folder_.File("a much longer document name.VEW");
  folder_.Folder("Quarterly reports");
  std::vector<std::string> files, directories;
  Then([&](HWND dialog) {
    files = ListTexts(dialog, IDC_FILEDLG_FILES);
    directories = ListTexts(dialog, IDC_FILEDLG_DIRECTORIES);
  });
  EXPECT_FALSE(GetOpenFileName(&record_.ofn));
  EXPECT_EQ(files, (std::vector<std::string>{"a much longer document name.VEW", "a.vlq", "B.VLQ", "c.Vew",
                                             "Customers of 2024.vlq", "D.vlt"}));
  ASSERT_GE(directories.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(directories.end() - 3, directories.end()),
            (std::vector<std::string>{"older", "Quarterly reports", "Sub"}));
}

TEST_F(OpenListsTest, ShowsTheTypesTheDirectoriesAndTheOneDrive) {
  record_.ofn.nFilterIndex = 2;
  std::vector<std::string> types, directories, drives, files;
  std::vector<DWORD> directoryData;
  LRESULT type = -1, directory = -1;
  Then([&](HWND dialog) {
    types = ComboTexts(dialog, IDC_FILEDLG_TYPES);
    type = SendDlgItemMessage(dialog, IDC_FILEDLG_TYPES, CB_GETCURSEL, 0, 0);
    files = ListTexts(dialog, IDC_FILEDLG_FILES);
    directories = ListTexts(dialog, IDC_FILEDLG_DIRECTORIES);
    for (size_t i = 0; i < directories.size(); ++i)
      directoryData.push_back(static_cast<DWORD>(
          SendDlgItemMessage(dialog, IDC_FILEDLG_DIRECTORIES, LB_GETITEMDATA, static_cast<WPARAM>(i), 0)));
    directory = SendDlgItemMessage(dialog, IDC_FILEDLG_DIRECTORIES, LB_GETCURSEL, 0, 0);
    drives = ComboTexts(dialog, IDC_FILEDLG_DRIVES);
  });
  EXPECT_FALSE(GetOpenFileName(&record_.ofn));
  EXPECT_EQ(CommDlgExtendedError(), 0u);  // cancelled
  EXPECT_EQ(types,
            (std::vector<std::string>{"Velquist (*.VLQ;*.VEW;*.VLT)", "dBASE (*.DBF)", "All Files (*.*)"}));
  EXPECT_EQ(type, 1);
  EXPECT_EQ(files, (std::vector<std::string>{"e.dbf", "F.DBF"}));
  // The root, each folder down to the current one, then its subfolders.
  std::vector<std::string> expected = {"c:\\"};
  for (const auto& part : std::filesystem::path(folder_.path()).relative_path())
    expected.push_back(part.string());
  size_t depth = expected.size();
  expected.push_back("older");
  expected.push_back("Sub");
  ASSERT_EQ(directories, expected);
  for (size_t i = 0; i < depth; ++i)
    EXPECT_EQ(directoryData[i], static_cast<DWORD>(MAKELONG(i, FILEDLG_DIR_OPEN)));
  EXPECT_EQ(directoryData[depth], static_cast<DWORD>(MAKELONG(depth, FILEDLG_DIR_CLOSED)));
  EXPECT_EQ(directory, static_cast<LRESULT>(depth - 1));
  EXPECT_EQ(drives, (std::vector<std::string>{"c: [/]"}));
}

TEST_F(OpenListsTest, ChoosingAnotherTypeRefiltersAndAllFilesLeavesOutHiddenFilesAndFolders) {
  Shown all;
  Then([&](HWND dialog) {
    SetFocus(GetDlgItem(dialog, IDC_FILEDLG_TYPES));
    Key(VK_DOWN);
    Key(VK_DOWN);
  });
  Then([&](HWND dialog) { all = Look(dialog); });
  EXPECT_FALSE(GetOpenFileName(&record_.ofn));
  EXPECT_EQ(all.files,
            (std::vector<std::string>{"a.vlq", "B.VLQ", "c.Vew", "D.vlt", "e.dbf", "F.DBF", "notes.txt"}));
  EXPECT_EQ(all.name, "*.*");
  EXPECT_EQ(record_.ofn.nFilterIndex, 1u);  // a cancel writes nothing back
}

TEST_F(OpenListsTest, TypingOrDoubleClickingADirectoryChangesToIt) {
  Shown sub, up, clicked;
  Then([&](HWND dialog) { TypeName(dialog, "sub"); });
  Then([&](HWND dialog) {
    sub = Look(dialog);
    TypeName(dialog, "..");
  });
  Then([&](HWND dialog) {
    up = Look(dialog);
    auto dirs = ListTexts(dialog, IDC_FILEDLG_DIRECTORIES);
    int older = static_cast<int>(std::find(dirs.begin(), dirs.end(), "older") - dirs.begin());
    POINT pt = ListItemPoint(dialog, IDC_FILEDLG_DIRECTORIES, older);
    Click(pt);
    Click(pt);
  });
  Then([&](HWND dialog) { clicked = Look(dialog); });
  EXPECT_FALSE(GetOpenFileName(&record_.ofn));
  EXPECT_EQ(sub.path, folder_.dos("Sub"));  // the folder's own case
  EXPECT_EQ(sub.files, (std::vector<std::string>{"inner.vlq"}));
  EXPECT_EQ(sub.name, "*.VLQ;*.VEW;*.VLT");
  EXPECT_EQ(up.path, folder_.dos());
  EXPECT_EQ(clicked.path, folder_.dos("older"));
  EXPECT_TRUE(clicked.files.empty());
  // Without OFN_NOCHANGEDIR the directory chosen stays current.
  EXPECT_EQ(std::filesystem::current_path().string(), folder_.path() + "/older");
}

TEST_F(OpenListsTest, NoChangeDirGivesTheDirectoryBack) {
  std::string before = std::filesystem::current_path().string();
  record_.ofn.Flags = OFN_NOCHANGEDIR;
  Then([&](HWND dialog) { TypeName(dialog, "Sub"); });
  Then([&](HWND dialog) { TypeName(dialog, "inner.vlq"); });
  ASSERT_TRUE(GetOpenFileName(&record_.ofn));
  EXPECT_EQ(std::string(record_.file), folder_.dos("Sub\\inner.vlq"));
  EXPECT_EQ(std::filesystem::current_path().string(), before);
}

TEST_F(OpenListsTest, TheChecksOfATypedNameKeepTheDialogOpen) {
  record_.ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
  struct Case {
    const char* typed;
    const char* message;  // the box's text, with the name at the start
  } cases[] = {
      {"nothere.vlq", "\nFile not found."},
      {"nodir\\x.vlq", "\nPath does not exist."},
      {"a<b.vlq", "\nThis file name is not valid."},
  };
  for (const Case& c : cases) Then([&c](HWND dialog) { TypeName(dialog, c.typed); });
  Then([](HWND dialog) { TypeName(dialog, "b.vlq"); });
  ASSERT_TRUE(GetOpenFileName(&record_.ofn));
  ASSERT_EQ(Boxes().size(), 3u);
  EXPECT_EQ(Boxes()[0].substr(0, Boxes()[0].find('\n')), folder_.dos("nothere.vlq"));
  for (size_t i = 0; i < 3; ++i)
    EXPECT_NE(Boxes()[i].find(cases[i].message), std::string::npos) << Boxes()[i];
  EXPECT_EQ(std::string(record_.file), folder_.dos("B.VLQ"));
}

TEST_F(OpenListsTest, TheDefaultExtensionCompletesANameTypedWithoutOne) {
  record_.ofn.Flags = OFN_FILEMUSTEXIST;
  record_.ofn.lpstrDefExt = "vlq";
  Then([](HWND dialog) { TypeName(dialog, "a"); });
  ASSERT_TRUE(GetOpenFileName(&record_.ofn));
  EXPECT_EQ(std::string(record_.file), folder_.dos("a.vlq"));
  EXPECT_FALSE(record_.ofn.Flags & OFN_EXTENSIONDIFFERENT);
  // An existing file without an extension is taken as it is.
  folder_.File("README");
  Then([](HWND dialog) { TypeName(dialog, "readme"); });
  ASSERT_TRUE(GetOpenFileName(&record_.ofn));
  std::string name = record_.file;
  EXPECT_EQ(name, folder_.dos("README"));
  EXPECT_EQ(record_.ofn.nFileExtension, name.size());  // no extension: the terminator
  EXPECT_TRUE(record_.ofn.Flags & OFN_EXTENSIONDIFFERENT);
}

TEST_F(OpenListsTest, AnInitialNameStartsInItsDirectoryWithItsNameOrPattern) {
  std::string initial = folder_.dos("Sub\\*.vlq");
  std::snprintf(record_.file, sizeof record_.file, "%s", initial.c_str());
  Shown shown;
  Then([&](HWND dialog) { shown = Look(dialog); });
  EXPECT_FALSE(GetOpenFileName(&record_.ofn));
  EXPECT_EQ(shown.path, folder_.dos("Sub"));
  EXPECT_EQ(shown.name, "*.vlq");
  EXPECT_EQ(shown.files, (std::vector<std::string>{"inner.vlq"}));
}

TEST_F(OpenListsTest, TheReadOnlyBoxAndTheHelpButtonFollowTheFlags) {
  record_.ofn.Flags = OFN_READONLY | OFN_SHOWHELP;
  bool readOnlyShown = false, checked = false, helpShown = false;
  Then([&](HWND dialog) {
    readOnlyShown = IsWindowVisible(GetDlgItem(dialog, IDC_FILEDLG_READONLY));
    checked = IsDlgButtonChecked(dialog, IDC_FILEDLG_READONLY) == BST_CHECKED;
    helpShown = IsWindowVisible(GetDlgItem(dialog, IDC_FILEDLG_HELP));
    SendMessage(GetDlgItem(dialog, IDC_FILEDLG_HELP), BM_CLICK, 0, 0);
    CheckDlgButton(dialog, IDC_FILEDLG_READONLY, BST_UNCHECKED);
    TypeName(dialog, "a.vlq");
  });
  ASSERT_TRUE(GetOpenFileName(&record_.ofn));
  EXPECT_TRUE(readOnlyShown);
  EXPECT_TRUE(checked);
  EXPECT_TRUE(helpShown);
  EXPECT_EQ(HelpRequests(), 1);
  EXPECT_FALSE(record_.ofn.Flags & OFN_READONLY);

  record_.ofn.Flags = OFN_HIDEREADONLY;
  Then([&](HWND dialog) {
    readOnlyShown = IsWindowVisible(GetDlgItem(dialog, IDC_FILEDLG_READONLY));
    helpShown = IsWindowVisible(GetDlgItem(dialog, IDC_FILEDLG_HELP));
  });
  EXPECT_FALSE(GetOpenFileName(&record_.ofn));
  EXPECT_FALSE(readOnlyShown);
  EXPECT_FALSE(helpShown);
}

}  // namespace
