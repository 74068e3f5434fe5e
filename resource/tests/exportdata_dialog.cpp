// The Export Data dialog run headless through the Save dialog and its hook chain: its own controls
// set up from the export's state, and Cancel choosing nothing.
#include "datamgr/documents/documentdata.h"
#include "resource/exportdata.h"
#include "resource/tests/filedialog_fixture.h"

using namespace filedialogtest;

namespace {

// Gives each test a current document that is also the export state's source.
class ExportDataDialog : public OpenDialog {
 protected:
  void SetUp() override {
    OpenDialog::SetUp();
    document_ = NewDocumentData(folder_.dos("ORDERS.VLQ").c_str(), 0);
    // A fatal failure here ends SetUp, and gtest then skips the test body.
    ASSERT_NE(document_, nullptr);
    SetCurrentDocument(document_);
    state_.source = document_;
  }
  void TearDown() override {
    // Undone in the reverse of SetUp: the state that refers to the document is released first, the
    // document then stops being current, and it is freed last.
    ReleaseExportDialogState(&state_);
    SetCurrentDocument(nullptr);
    FreeDocumentData(document_, TRUE);
    OpenDialog::TearDown();
  }

  DocumentData* document_ = nullptr;
  ExportDialogState state_;
};

TEST_F(ExportDataDialog, AViewWithoutFindOrSortExportsAllRecordsAndNothingIsChosenOnCancel) {
  bool all = false, foundSetEnabled = true, removeEnabled = true, hasLists = false;
  // Each flag starts at the opposite of the expected value, so a callback that never runs fails
  // the test.
  Then([&](HWND dialog) {
    all = IsDlgButtonChecked(dialog, IDC_EXPORT_ALL_RECORDS) == BST_CHECKED;
    foundSetEnabled = IsWindowEnabled(GetDlgItem(dialog, IDC_EXPORT_FOUND_SET)) != FALSE;
    removeEnabled = IsWindowEnabled(GetDlgItem(dialog, IDC_EXPORT_REMOVE)) != FALSE;
    hasLists = GetDlgItem(dialog, IDC_EXPORT_FIELDS) && GetDlgItem(dialog, IDC_EXPORT_CHOSEN) &&
               GetDlgItem(dialog, IDC_EXPORT_TABLES);
    // Posted, not sent, so the callback returns before the dialog handles Cancel.
    PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(RunExportDataDialog(&state_, &request_), 0);
  EXPECT_TRUE(all);
  EXPECT_FALSE(foundSetEnabled);
  EXPECT_FALSE(removeEnabled);
  EXPECT_TRUE(hasLists);
  EXPECT_EQ(state_.definition.fieldCount, 0);
}

TEST_F(ExportDataDialog, AViewWithMarkedRowsOffersItsFoundSet) {
  // Must be set before the dialog runs, as the found set is expected to be already checked when
  // the callback looks.
  state_.view.markedRows = TRUE;
  bool foundSet = false, foundSetEnabled = false;
  Then([&](HWND dialog) {
    foundSet = IsDlgButtonChecked(dialog, IDC_EXPORT_FOUND_SET) == BST_CHECKED;
    foundSetEnabled = IsWindowEnabled(GetDlgItem(dialog, IDC_EXPORT_FOUND_SET)) != FALSE;
    PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(RunExportDataDialog(&state_, &request_), 0);
  EXPECT_TRUE(foundSet);
  EXPECT_TRUE(foundSetEnabled);
}

}  // namespace
