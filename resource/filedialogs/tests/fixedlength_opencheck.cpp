// The Open dialog's OK check for a fixed-length text type: the setup dialog runs on the dialog's
// set-up record with the chosen name; its Cancel keeps the Open dialog open, its OK lets the choice
// stand and hands the layout back with the dialog's answer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datamgr/transfer/fixedlengthlayout.h"
#include "resource/filedialogs/fixedlength.h"
#include "resource/filedialogs/tests/filedialog_fixture.h"
#include "resource/framework/grid.h"
#include "resource/framework/modalrunners.h"
#include "utils/message.h"

namespace filedialogtest {
namespace {

constexpr int kDbase3Position = 2;  // in the Open command's type box

HWND g_setupOwner = nullptr;
HWND SetupOwner() {
  return g_setupOwner;
}

class FixedLengthChoice : public OpenDialog {
 protected:
  void SetUp() override {
    OpenDialog::SetUp();
    dbase3_ = GetDatabaseType(IndexOfCode(kTypeDbase3));
    ASSERT_NE(dbase3_, nullptr);
    // The dBASE III+ entry stands in for the fixed-length format, which comes with import.
    dbase3_->openOptionsKind = kOpenOptionsFixedText;
    g_setupOwner = owner_;
    DialogHost host;
    host.activeOwnerWindow = SetupOwner;
    SetDialogHost(&host);
    ResetShownMessages();
  }
  void TearDown() override {
    SetDialogHost(nullptr);
    g_setupOwner = nullptr;
    if (dbase3_) dbase3_->openOptionsKind = 0;
    FreeSetupLayout(&text_.fixed);
    OpenDialog::TearDown();
  }
  // Chooses the file as a dBASE III+ table; the setup dialog then plays the step.
  int Choose(const std::string& name, const Step& setup, Step after = nullptr) {
    Then([](HWND dialog) {
      SendDlgItemMessage(dialog, IDC_FILEDLG_TYPES, CB_SETCURSEL, kDbase3Position, 0);
      SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_FILEDLG_TYPES, CBN_SELCHANGE),
                  reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_FILEDLG_TYPES)));
    });
    Then([=](HWND dialog) { TypeName(dialog, name); });
    Then([this, setup](HWND dialog) {
      char caption[64] = {};
      GetWindowText(dialog, caption, sizeof caption);
      setupCaption_ = caption;
      setup(dialog);
    });
    if (after) Then(std::move(after));
    request_ = OpenRequest{};
    return RunOpenDialog(GetDatabaseTypeCount(), GetDatabaseTypeTable(), kOpenFileDialog, &request_,
                         &connection_, &text_);
  }
  DatabaseType* dbase3_ = nullptr;
  TextFormatOptions text_{};
  std::string setupCaption_;
};

void EnterOneField(HWND setup) {
  HWND grid = GetDlgItem(setup, IDC_FIXED_GRID);
  const struct {
    int column;
    const char* text;
  } cells[] = {{kFixedColumnName, "CODE"}, {kFixedColumnType, "Text"}, {kFixedColumnWidth, "7"}};
  for (const auto& c : cells) {
    SendMessage(grid, kGridSetRow, 0, 0);
    SendMessage(grid, kGridSetColumn, static_cast<WPARAM>(c.column), 0);
    SendMessage(grid, kGridSetCellText, 0, reinterpret_cast<LPARAM>(c.text));
    if (c.column == kFixedColumnType) SendMessage(grid, kGridSetCellData, 0, 145);
  }
}

TEST_F(FixedLengthChoice, TheSetupRunsOnTheChosenFileAndItsOkLetsTheChoiceStand) {
  const int answer = Choose("CUST.DBF", [&](HWND setup) {
    EnterOneField(setup);
    SendMessage(setup, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(setupCaption_, "Fixed Length Text File Setup");
  ASSERT_EQ(answer, 1);
  EXPECT_EQ(std::string(request_.fileName), folder_.dos("CUST.DBF"));
  EXPECT_EQ(text_.fixed.fileName, request_.fileName);  // the set-up names the file chosen
  ASSERT_EQ(text_.fixed.fieldCount, 1);
  const FixedLengthField* e = LayoutEntries(text_.fixed.fields);
  EXPECT_STREQ(e[0].name, "CODE");
  EXPECT_EQ(e[0].start, 1);
  EXPECT_EQ(e[0].width, 7);
  LocalUnlock(text_.fixed.fields);
  EXPECT_EQ(text_.fixed.firstRowNames, 0);
  EXPECT_TRUE(GetShownMessageIds().empty());
}

TEST_F(FixedLengthChoice, CancellingTheSetupKeepsTheOpenDialogOpen) {
  std::string next;
  const int answer = Choose(
      "CUST.DBF", [](HWND setup) { SendMessage(setup, WM_COMMAND, IDCANCEL, 0); },
      [&](HWND dialog) {
        char caption[64] = {};
        GetWindowText(dialog, caption, sizeof caption);
        next = caption;
      });
  EXPECT_EQ(setupCaption_, "Fixed Length Text File Setup");
  EXPECT_FALSE(next.empty());  // the Open dialog waited for another step
  EXPECT_NE(next, setupCaption_);
  EXPECT_EQ(answer, 0);
  EXPECT_TRUE(GetShownMessageIds().empty());
  EXPECT_EQ(text_.fixed.fieldCount, 0);
}

}  // namespace
}  // namespace filedialogtest
