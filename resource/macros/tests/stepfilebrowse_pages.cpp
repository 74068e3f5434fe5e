// "&Files..." on the macro step pages that name a file, the plain Open dialog run headless: the
// page's file choice checked first, the edit's name shown and the step's file types offered, the chosen
// path written into the edit and the step described again; Cancel leaves the name as it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "classlib/wnd.h"
#include "commdlg/ids.h"
#include "platform/commdlg/tests/filedlg_support.h"
#include "resource/macros/catalogue_macro_ids.h"
#include "resource/macros/dialogcatalogue_macro.h"
#include "user.h"
#include "user/testing.h"

namespace {

using namespace filedlgtest;

int g_described = 0;

class StepFileBrowse : public FileDialogTest {
 protected:
  void SetUp() override {
    FileDialogTest::SetUp();
    folder_.File("CUST.DBF");
    ASSERT_EQ(chdir(folder_.path().c_str()), 0);
    g_described = 0;
    MacroPageHost host;
    host.describeStep = [](const MacroStep&) { ++g_described; };
    SetMacroPageHost(host);
  }
  void TearDown() override {
    SetMacroPageHost(MacroPageHost{});
    FileDialogTest::TearDown();
    UserSetFakeClock(false);
  }
  // Clicks the page's Browse button.
  static void Browse(RMacroStepPage* page) {
    SendMessage(page->m_hWnd, WM_COMMAND, MAKEWPARAM(kStepFileBrowse, BN_CLICKED),
                reinterpret_cast<LPARAM>(GetDlgItem(page->m_hWnd, kStepFileBrowse)));
  }
  static bool Checked(RMacroStepPage* page, int id) {
    return IsDlgButtonChecked(page->m_hWnd, id) == BST_CHECKED;
  }

  TempFolder folder_;
};

TEST_F(StepFileBrowse, ThePagesChoiceIsCheckedAndTheChosenPathWrittenIntoTheEdit) {
  struct Case {
    const char* name;
    std::unique_ptr<RMacroStepPage> page;
    int choice;  // the radio button Browse checks
  };
  Case cases[] = {{"save", std::make_unique<RSaveFilePage>(), IDC_STEP_SAVE_AS},
                  {"delete", std::make_unique<RDeleteRecordsPage>(), IDC_STEP_DELETE_FILE}};
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.page->CreatePage(CWnd::FromHandle(owner_)));
    c.page->LoadStepIntoPage(nullptr, c.page.get());
    ASSERT_FALSE(Checked(c.page.get(), c.choice));
    SetDlgItemText(c.page->m_hWnd, kStepFileName, "OLD.VLQ");
    g_described = 0;

    std::string initial;
    std::vector<std::string> types;
    bool checkedFirst = false;
    Steps().push_back([&](HWND dialog) {
      initial = Text(dialog, IDC_FILEDLG_NAME);
      types = ComboTexts(dialog, IDC_FILEDLG_TYPES);
      checkedFirst = Checked(c.page.get(), c.choice);
      TypeName(dialog, "CUST.DBF");
    });
    Browse(c.page.get());
    EXPECT_EQ(initial, "OLD.VLQ");
    EXPECT_TRUE(checkedFirst);
    EXPECT_EQ(types, (std::vector<std::string>{"All Files (*.*)", "Velquist (*.VLQ;*.VEW;*.VLT)",
                                               "dBASE III+ (*.DBF)", "dBASE IV (*.DBF)", "Sheetrix (WK*)",
                                               "Text - Delimited (*.TXT)"}));
    char shown[256] = "";
    GetDlgItemText(c.page->m_hWnd, kStepFileName, shown, sizeof shown);
    EXPECT_EQ(std::string(shown), folder_.dos("CUST.DBF"));
    EXPECT_EQ(g_described, 1) << "the step is described again from the page";
    // The plain dialog does not change the current folder.
    char current[1024] = "";
    ASSERT_NE(getcwd(current, sizeof current), nullptr);
    EXPECT_EQ(std::string(current), folder_.path());

    // Cancelled (no step left: the headless dialog cancels), the name stays and nothing is described.
    Browse(c.page.get());
    GetDlgItemText(c.page->m_hWnd, kStepFileName, shown, sizeof shown);
    EXPECT_EQ(std::string(shown), folder_.dos("CUST.DBF"));
    EXPECT_EQ(g_described, 1);
    EXPECT_TRUE(Checked(c.page.get(), c.choice));
  }
}

}  // namespace
