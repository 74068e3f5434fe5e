// Several files at once: chosen together in the file list or typed with blanks between them, answered
// as the directory followed by each name after a blank; the settings of the program's Add Index
// dialog (0x1A64).
#include "platform/commdlg/tests/filedlg_support.h"

using namespace filedlgtest;

namespace {

class MultiSelectTest : public FileDialogTest {
 protected:
  void SetUp() override {
    FileDialogTest::SetUp();
    for (const char* name : {"a.ndx", "b.ndx", "c.ndx"}) folder_.File(name);
    StartIn(folder_);
    record_.Filter("Index (*.NDX)|*.NDX|");
    record_.ofn.Flags = OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST;
  }
  TempFolder folder_;
};

TEST_F(MultiSelectTest, FilesChosenTogetherInTheListComeBackAfterTheirDirectory) {
  std::string shown;
  Then([](HWND dialog) {
    Click(ListItemPoint(dialog, IDC_FILEDLG_FILES, 0));
    UserInjectKey(VK_CONTROL, true);
    Click(ListItemPoint(dialog, IDC_FILEDLG_FILES, 2));
    UserInjectKey(VK_CONTROL, false);
  });
  Then([&](HWND dialog) {
    shown = Text(dialog, IDC_FILEDLG_NAME);
    SendMessage(dialog, WM_COMMAND, IDOK, reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
  });
  ASSERT_TRUE(GetOpenFileName(&record_.ofn));
  EXPECT_EQ(shown, "a.ndx c.ndx");
  EXPECT_EQ(std::string(record_.file), folder_.dos() + " a.ndx c.ndx");
  EXPECT_EQ(record_.ofn.nFileOffset, folder_.dos().size() + 1);
  EXPECT_EQ(record_.ofn.nFileExtension, 0);
}

TEST_F(MultiSelectTest, TypedNamesAreCheckedEachAndOneNameIsAPlainPath) {
  Then([](HWND dialog) { TypeName(dialog, "a.ndx zz.ndx"); });
  Then([](HWND dialog) { TypeName(dialog, "B.NDX   a.ndx"); });
  ASSERT_TRUE(GetOpenFileName(&record_.ofn));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].substr(0, Boxes()[0].find('\n')), folder_.dos("zz.ndx"));
  EXPECT_EQ(std::string(record_.file), folder_.dos() + " b.ndx a.ndx");  // each name in its case on disk

  record_.file[0] = '\0';
  Then([](HWND dialog) { TypeName(dialog, "c.ndx"); });
  ASSERT_TRUE(GetOpenFileName(&record_.ofn));
  EXPECT_EQ(std::string(record_.file), folder_.dos("c.ndx"));
  EXPECT_EQ(record_.ofn.nFileOffset, folder_.dos().size() + 1);
}

UINT_PTR CALLBACK QuietHook(HWND, UINT, WPARAM, LPARAM) {
  return 0;
}

TEST_F(MultiSelectTest, TheAddIndexSettingsTakeSeveralNamesInAProgramTemplate) {
  char names[144] = "";
  record_.ofn.lpstrFile = names;
  record_.ofn.nMaxFile = sizeof names;
  record_.ofn.Flags = 0x1A64;  // several, file and path must exist, template, hook, hide read-only
  record_.ofn.lpfnHook = QuietHook;
  record_.ofn.hInstance = GetModuleHandle(nullptr);
  record_.ofn.lpTemplateName = MAKEINTRESOURCE(700);
  Then([](HWND dialog) {
    HWND list = GetDlgItem(dialog, IDC_FILEDLG_FILES);
    SendMessage(list, LB_SETSEL, TRUE, 1);
    SendMessage(list, LB_SETSEL, TRUE, 2);
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_FILEDLG_FILES, LBN_SELCHANGE),
                reinterpret_cast<LPARAM>(list));
    Key(VK_RETURN);
  });
  ASSERT_TRUE(GetOpenFileName(&record_.ofn));
  EXPECT_EQ(std::string(names), folder_.dos() + " b.ndx c.ndx");
}

}  // namespace
