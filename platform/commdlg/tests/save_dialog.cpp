// The Save As dialog: the overwrite question, the default extension and the offsets it answers, the
// path check, its caption, and the settings the program's save dialogs use (0x0866).
#include "platform/commdlg/tests/filedlg_support.h"

using namespace filedlgtest;

namespace {

class SaveDialogTest : public FileDialogTest {
 protected:
  void SetUp() override {
    FileDialogTest::SetUp();
    folder_.File("a.vlq");
    StartIn(folder_);
    record_.Filter(kVelquistFilter);
  }
  TempFolder folder_;
};

TEST_F(SaveDialogTest, AnExistingFileIsReplacedOnlyWhenTheUserSaysYes) {
  record_.ofn.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
  Answers() = {IDNO, IDYES};
  bool openAfterNo = false;
  Then([](HWND dialog) { TypeName(dialog, "A.VLQ"); });
  Then([&](HWND dialog) {
    openAfterNo = IsWindowVisible(dialog);
    TypeName(dialog, "a.vlq");
  });
  ASSERT_TRUE(GetSaveFileName(&record_.ofn));
  EXPECT_TRUE(openAfterNo);
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[0], folder_.dos("a.vlq") + "\nThis file already exists.\n\nReplace existing file?");
  EXPECT_EQ(std::string(record_.file), folder_.dos("a.vlq"));

  // A new name asks nothing; without the flag an existing one asks nothing either.
  Boxes().clear();
  Then([](HWND dialog) { TypeName(dialog, "new.vlq"); });
  ASSERT_TRUE(GetSaveFileName(&record_.ofn));
  record_.ofn.Flags = 0;
  Then([](HWND dialog) { TypeName(dialog, "a.vlq"); });
  ASSERT_TRUE(GetSaveFileName(&record_.ofn));
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(SaveDialogTest, TheDefaultExtensionAndTheOffsetsOfTheAnswer) {
  record_.ofn.lpstrDefExt = "vlq";
  struct Case {
    const char* typed;
    const char* answered;  // below the folder
    bool differs;
  } cases[] = {
      {"report", "report.vlq", false},
      {"report.txt", "report.txt", true},
      {"Report.VLQ", "Report.VLQ", false},
      {"report.", "report", true},  // a trailing dot asks for no extension
  };
  for (const Case& c : cases) {
    Then([&c](HWND dialog) { TypeName(dialog, c.typed); });
    ASSERT_TRUE(GetSaveFileName(&record_.ofn)) << c.typed;
    std::string expected = folder_.dos(c.answered);
    EXPECT_EQ(std::string(record_.file), expected) << c.typed;
    EXPECT_EQ(record_.ofn.nFileOffset, folder_.dos().size() + 1) << c.typed;
    size_t dot = std::string(c.answered).find('.');
    size_t extension = dot == std::string::npos ? expected.size() : folder_.dos().size() + 2 + dot;
    EXPECT_EQ(record_.ofn.nFileExtension, extension) << c.typed;
    EXPECT_STREQ(record_.title, c.answered) << c.typed;
    EXPECT_EQ((record_.ofn.Flags & OFN_EXTENSIONDIFFERENT) != 0, c.differs) << c.typed;
  }
}

TEST_F(SaveDialogTest, APathThatDoesNotExistIsRefusedUnderPathMustExist) {
  record_.ofn.Flags = OFN_PATHMUSTEXIST;
  Then([](HWND dialog) { TypeName(dialog, "nodir\\new.vlq"); });
  EXPECT_FALSE(GetSaveFileName(&record_.ofn));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0],
            folder_.dos("nodir\\new.vlq") + "\nPath does not exist.\nCheck that the correct path was given.");
  // Without the flag the name is the caller's to judge.
  record_.ofn.Flags = 0;
  Then([](HWND dialog) { TypeName(dialog, "nodir\\new.vlq"); });
  ASSERT_TRUE(GetSaveFileName(&record_.ofn));
  EXPECT_EQ(std::string(record_.file), folder_.dos("nodir\\new.vlq"));
}

TEST_F(SaveDialogTest, TheCaptionIsSaveAsUnlessATitleIsGiven) {
  std::string caption;
  auto readCaption = [&](HWND dialog) {
    char text[64] = "";
    GetWindowText(dialog, text, sizeof text);
    caption = text;
  };
  Then(readCaption);
  EXPECT_FALSE(GetSaveFileName(&record_.ofn));
  EXPECT_EQ(caption, "Save As");
  record_.ofn.lpstrTitle = "Copy to File";
  Then(readCaption);
  EXPECT_FALSE(GetSaveFileName(&record_.ofn));
  EXPECT_EQ(caption, "Copy to File");
}

UINT_PTR CALLBACK QuietHook(HWND, UINT, WPARAM, LPARAM) {
  return 0;
}

TEST_F(SaveDialogTest, TheProgramsSaveSettingsAskBeforeReplacing) {
  record_.ofn.Flags = 0x0866;  // hide read-only, overwrite prompt, hook, template, path must exist
  record_.ofn.lpfnHook = QuietHook;
  record_.ofn.hInstance = GetModuleHandle(nullptr);
  record_.ofn.lpTemplateName = MAKEINTRESOURCE(700);
  record_.ofn.lpstrDefExt = "";
  Answers() = {IDYES};
  bool readOnlyShown = true;
  Then([&](HWND dialog) {
    readOnlyShown = IsWindowVisible(GetDlgItem(dialog, IDC_FILEDLG_READONLY));
    TypeName(dialog, "a.vlq");
  });
  ASSERT_TRUE(GetSaveFileName(&record_.ofn));
  EXPECT_FALSE(readOnlyShown);
  EXPECT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(std::string(record_.file), folder_.dos("a.vlq"));
}

}  // namespace
