// The Save dialogs run headless: the title and type each shows, the name taken, the Save As choice
// with ".VLQ file only" closed to a transfer file, and Cancel choosing nothing.
#include "datamgr/documents/docsave.h"
#include "datamgr/documents/docsaveas.h"
#include "datamgr/documents/documentdata.h"
#include "resource/filedialogs/filedialogs_ids.h"
#include "resource/filedialogs/savedialogs.h"
#include "resource/filedialogs/tests/filedialog_fixture.h"

using namespace filedialogtest;

namespace {

// document_ belongs to the fixture from MakeCurrentDocument on. It stays null in the tests that
// need no current document, and a test that frees it early has to null it too, because TearDown
// frees whatever it still finds there.
class SaveDialogs : public OpenDialog {
 protected:
  // The document stops being current before it is freed, so nothing can reach freed memory through
  // the current-document pointer while the base fixture is torn down.
  void TearDown() override {
    if (document_ != nullptr) {
      SetCurrentDocument(nullptr);
      FreeDocumentData(document_, TRUE);
    }
    OpenDialog::TearDown();
  }
  // Each call overwrites document_, so a test that calls it in a loop has to free the previous
  // document first.
  void MakeCurrentDocument(WORD flags) {
    document_ = NewDocumentData(folder_.dos("ORDERS.VLQ").c_str(), 0);
    ASSERT_NE(document_, nullptr);
    document_->flags = flags;
    SetCurrentDocument(document_);
  }
  std::string Caption(HWND dialog) {
    char text[64] = "";
    GetWindowText(dialog, text, sizeof text);
    return text;
  }

  DocumentData* document_ = nullptr;
};

TEST_F(SaveDialogs, SaveShowsTheDocumentTypeAndTakesANewName) {
  std::string caption, type;
  // The steps are handed over before the modal call, which returns only once the dialog has
  // closed. Whatever the test compares later is copied out here, while the controls still exist.
  Then([&](HWND dialog) {
    caption = Caption(dialog);
    type = Text(dialog, IDC_FILEDLG_TYPES);
    TypeName(dialog, "NEWDOC.VLQ");
  });
  request_.typeIndex = -1;
  ASSERT_EQ(RunSaveDocumentDialog(&request_), 1);
  EXPECT_EQ(type, kVelquist);
  EXPECT_FALSE(caption.empty());
  EXPECT_EQ(std::string(request_.fileName), folder_.dos("NEWDOC.VLQ"));
}

TEST_F(SaveDialogs, CancelChoosesNothing) {
  request_.typeIndex = -1;
  EXPECT_EQ(RunSaveDocumentDialog(&request_), 0);
  // The start value 99 shows that Cancel writes 0 to the choice and does not merely leave it
  // untouched.
  WORD choice = 99;
  EXPECT_EQ(RunSaveDocumentAsDialog(&request_, &choice), 0);
  EXPECT_EQ(choice, 0);
}

// Each row gives the button to check, the document's flags and the choice expected. In the
// transfer-file row the document-only button is disabled, so the check is skipped and the dialog's
// starting choice, the exact copy, is what comes back.
TEST_F(SaveDialogs, SaveAsTakesTheCheckedChoice) {
  struct Case {
    int check;  // 0: as the dialog starts, -1: none of the three checked
    WORD flags;
    WORD choice;
  } cases[] = {{0, 0, kChoiceExactCopy},
               {IDC_FILE_BLANK_COPY, 0, kChoiceBlankCopy},
               {IDC_FILE_DOCUMENT_ONLY, 0, kChoiceDocumentOnly},
               {IDC_FILE_DOCUMENT_ONLY, kDocTransferFile, kChoiceExactCopy},
               {-1, 0, kChoiceBlankCopy}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.check);
    MakeCurrentDocument(c.flags);
    bool documentOnlyEnabled = false;
    Then([&](HWND dialog) {
      documentOnlyEnabled = IsWindowEnabled(GetDlgItem(dialog, IDC_FILE_DOCUMENT_ONLY)) != FALSE;
      // CheckRadioButton would check a disabled button as well, so the enabled state is tested
      // first, as a user's click would be stopped by it.
      if (c.check > 0 && IsWindowEnabled(GetDlgItem(dialog, c.check)))
        CheckRadioButton(dialog, IDC_FILE_EXACT_COPY, IDC_FILE_DOCUMENT_ONLY, c.check);
      // Clicking radio buttons cannot leave a group empty, so each is unchecked by message. The
      // last row expects such a group to count as a blank copy.
      if (c.check < 0)
        for (int id : {IDC_FILE_EXACT_COPY, IDC_FILE_BLANK_COPY, IDC_FILE_DOCUMENT_ONLY})
          CheckDlgButton(dialog, id, BST_UNCHECKED);
      TypeName(dialog, "COPY.VLQ");
    });
    OpenRequest request{};
    request.typeIndex = -1;
    WORD choice = 0;
    ASSERT_EQ(RunSaveDocumentAsDialog(&request, &choice), 1);
    EXPECT_EQ(choice, c.choice);
    // True for the four rows with flags 0, false for the transfer-file row.
    EXPECT_EQ(documentOnlyEnabled, !(c.flags & kDocTransferFile));
    // The next round makes its own document. Nulling document_ also keeps TearDown from freeing
    // the last one twice.
    SetCurrentDocument(nullptr);
    FreeDocumentData(document_, TRUE);
    document_ = nullptr;
  }
}

TEST_F(SaveDialogs, InstalledAsTheDocumentsSaveDialog) {
  // With the runner cleared first, an answer of 1 below can only come from the one
  // InstallSaveDialogs sets. The previous runner is global state and is put back at the end.
  const SaveDocumentDialogRunner before = SetSaveDocumentDialogRunner(nullptr);
  InstallSaveDialogs();
  Then([&](HWND dialog) { TypeName(dialog, "VIA.VLQ"); });
  request_.typeIndex = -1;
  EXPECT_EQ(AskSaveDocumentDialog(&request_), 1);
  EXPECT_EQ(std::string(request_.fileName), folder_.dos("VIA.VLQ"));
  SetSaveDocumentDialogRunner(before);
}

TEST_F(SaveDialogs, SaveDatabaseAsShowsTheTablesTypeAndTakesAName) {
  std::string type;
  Then([&](HWND dialog) {
    type = Text(dialog, IDC_FILEDLG_TYPES);
    TypeName(dialog, "COPY.DBF");
  });
  // The request starts with CUST.DBF, so the final check also shows that the typed name replaces
  // the one given.
  OpenRequest request{};
  request.typeIndex = 1;
  lstrcpyn(request.fileName, "CUST.DBF", sizeof request.fileName);
  ASSERT_EQ(RunSaveDatabaseAsDialog(&request), 1);
  EXPECT_EQ(type, "dBASE III+ (*.DBF)");
  EXPECT_EQ(std::string(request.fileName), folder_.dos("COPY.DBF"));
}

TEST_F(SaveDialogs, CopyToFileIsTitledAndOffersThePictureFormats) {
  std::string caption;
  std::vector<std::string> types;
  // Nothing is typed here, so the run ends without a choice and 0 is expected.
  Then([&](HWND dialog) {
    caption = Caption(dialog);
    types = ComboTexts(dialog, IDC_FILEDLG_TYPES);
  });
  EXPECT_EQ(RunCopyToFileDialog(&request_, GetPictureFileTypes()), 0);
  EXPECT_EQ(caption, "Copy to File");
  EXPECT_EQ(types, (std::vector<std::string>{"Windows Bitmaps (*.BMP)", "Windows Metafiles (*.WMF)"}));
}

TEST_F(SaveDialogs, AddIndexTakesAnExistingIndexFile) {
  folder_.File("CUST.NDX");
  // The row of nulls ends the table.
  const DocumentTypeEntry indexTypes[] = {{"NDX", "dBASE Index", 1, "dBASE Index (*.NDX)|*.NDX|"},
                                          {nullptr, nullptr, 0, nullptr}};
  std::vector<std::string> types, files;
  Then([&](HWND dialog) {
    types = ComboTexts(dialog, IDC_FILEDLG_TYPES);
    files = ListTexts(dialog, IDC_FILEDLG_FILES);
    TypeName(dialog, "CUST.NDX");
  });
  char names[144] = "";
  ASSERT_EQ(RunAddIndexDialog(names, sizeof names, indexTypes), 1);
  EXPECT_EQ(types, std::vector<std::string>{"dBASE Index (*.NDX)"});
  EXPECT_EQ(files, std::vector<std::string>{"CUST.NDX"});
  // Only the presence of the name is checked, so this test does not fix how the buffer lays out
  // its names.
  EXPECT_NE(std::string(names).find("CUST.NDX"), std::string::npos) << names;
}

}  // namespace
