// The Open dialog on the program's template: the type list built from the document types and the
// type table (the test driver modules among them), which type shows first, the callers' kinds, the
// fixed type, the Read-only box, OK disabled without a name, and a name taken as a document.
#include "resource/filedialogs/filedialogs_ids.h"
#include "resource/filedialogs/tests/filedialog_fixture.h"

using namespace filedialogtest;

TEST_F(FileTypes, OpenListsAllFilesTheDocumentsThenEveryTypeInTableOrder) {
  ASSERT_EQ(Build(kOpenFileDialog, true), 2);
  EXPECT_EQ(Descriptions(filter_),
            (std::vector<std::string>{kAllFiles, kVelquist, "dBASE III+ (*.DBF)", "dBASE IV (*.DBF)",
                                      "Foxpro (*.DBF)", "Query (*.QRY)", "Test (*.TST)"}));
  EXPECT_EQ(FilterTexts(filter_)[1], "*.*");
  EXPECT_EQ(FilterTexts(filter_)[3], "*.VLQ;*.VEW;*.VLT");
  EXPECT_EQ(FindFileTypeEntry(kFileTypeAllFiles, 0, list_), 0);
  EXPECT_EQ(FindFileTypeEntry(kFileTypeDocument, 0, list_), 1);
  EXPECT_EQ(FindFileTypeEntry(kFileTypeDatabase, 1, list_), 3);
  EXPECT_EQ(FindFileTypeEntry(kFileTypeQuery, 3, list_), 5);
  EXPECT_EQ(FindFileTypeEntry(kFileTypeDatabase, 3, list_), -1);  // the query type has its own kind
  EXPECT_EQ(FindFileTypeEntry(kFileTypeDatabase, static_cast<WORD>(test_), list_), 6);
  // With document types the Velquist entry is first whatever is preselected.
  EXPECT_EQ(Build(kOpenFileDialog, true, 2), 2);
}

TEST_F(FileTypes, WithoutDocumentTypesTheEntryShownFirst) {
  EXPECT_EQ(Build(kDatabasesOnly(0x8000), false), 3);     // dBASE IV
  EXPECT_EQ(Build(kDatabasesOnly(0x8000), false, 2), 4);  // the preselected FoxPro, not a neighbour
  EXPECT_EQ(Build(kDatabasesOnly(0x8000), false, test_), 6);
  EXPECT_EQ(Build(kDatabasesOnly(0), false, 2), 3);
  // No type of these purposes: the first entry after "All Files".
  EXPECT_EQ(Build(kFileFormatsOnly(0x8000), false), 2);
  EXPECT_EQ(Descriptions(filter_), (std::vector<std::string>{kAllFiles}));
}

TEST_F(FileTypes, DeleteAndNewFileOfferOnlyTypesWhoseDriverCan) {
  // The test driver exports neither CreateTable nor DeleteTable; the built-in engine has both.
  const std::vector<std::string> builtin = {kVelquist, "dBASE III+ (*.DBF)", "dBASE IV (*.DBF)",
                                            "Foxpro (*.DBF)"};
  ASSERT_EQ(Build(kDeleteFileDialog, true), 1);
  EXPECT_EQ(Descriptions(filter_), builtin);
  ASSERT_GT(Build(kDatabasesOnly(kOptionNewFile), false), 0);
  EXPECT_EQ(Descriptions(filter_), (std::vector<std::string>(builtin.begin() + 1, builtin.end())));
  // The query type only when asked for.
  ASSERT_GT(Build(kDeleteFileDialog | (DWORD{kOptionQueryForDelete} << 16), true), 0);
  EXPECT_EQ(Descriptions(filter_).back(), "Query (*.QRY)");
  // A type marked no-new-files is left out of both.
  GetDatabaseType(1)->notForNewFiles = 1;
  ASSERT_GT(Build(kDeleteFileDialog, true), 0);
  EXPECT_EQ(Descriptions(filter_),
            (std::vector<std::string>{kVelquist, "dBASE III+ (*.DBF)", "Foxpro (*.DBF)"}));
  // Elsewhere the types without the entries stay.
  ASSERT_GT(Build(kImportDataDialog, false), 0);
  EXPECT_EQ(Descriptions(filter_).back(), "Test (*.TST)");
}

TEST_F(FileTypes, ExtensionsCompletedForTheEntry) {
  ASSERT_EQ(Build(kOpenFileDialog, true), 2);
  const struct {
    const char* name;
    int position;
    const char* completed;
  } cases[] = {
      {"ORDERS.TXT", 0, "ORDERS.*"},    // All Files
      {"ORDERS.TXT", 1, "ORDERS.VLQ"},  // the document type's first extension
      {"ORDERS.vew", 1, "ORDERS.vew"},  // one of its extensions stays
      {"ORDERS.TXT", 2, "ORDERS.dbf"},  // dBASE III+
      {"ORDERS", 2, "ORDERS"},          // no extension: nothing to complete
      {"C:\\A.B\\ORDERS.X", 5, "C:\\A.B\\ORDERS.qry"},
  };
  for (const auto& c : cases) {
    char name[64];
    std::strcpy(name, c.name);
    CompleteTypeExtension(name, c.position, list_, GetVelquistDocumentTypes());
    EXPECT_STREQ(name, c.completed) << c.name << " at " << c.position;
  }
  char name[64] = "ORDERS";
  AddExtensionForType(name, 2, list_, GetVelquistDocumentTypes());
  EXPECT_STREQ(name, "ORDERS.dbf");
}

TEST_F(OpenDialog, TheOpenCommandShowsTheDocumentsFirstAndTakesATypedName) {
  std::vector<std::string> types;
  std::string caption;
  bool controls = false;
  Then([&](HWND dialog) {
    types = ComboTexts(dialog, IDC_FILEDLG_TYPES);
    char text[64] = "";
    GetWindowText(dialog, text, sizeof text);
    caption = text;
    controls = true;
    for (int id :
         {IDC_FILEDLG_NAME, IDC_FILEDLG_FILES, IDC_FILE_TABLES, IDC_FILE_DATABASES, IDC_FILEDLG_DIRECTORIES,
          IDC_FILEDLG_TYPES, IDC_FILEDLG_DRIVES, IDC_FILE_SERVERS, IDC_FILE_INFORMATION, IDC_FILE_CONNECT,
          IDC_FILE_SETUP, IDC_FILE_DISCONNECT, IDC_FILEDLG_HELP, IDC_FILEDLG_READONLY})
      controls = controls && GetDlgItem(dialog, id) != nullptr;
    EXPECT_EQ(Text(dialog, IDC_FILEDLG_TYPES), kVelquist);
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, IDC_FILEDLG_FILES)));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, IDC_FILE_TABLES)));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, IDC_FILE_SERVERS)));
    EXPECT_EQ(ListTexts(dialog, IDC_FILEDLG_FILES), (std::vector<std::string>{"ORDERS.VLQ"}));
    const std::string png = folder_.path() + "/open-dialog.png";
    EXPECT_TRUE(UserSaveWindowPNG(dialog, png.c_str()));
    if (const char* keep = std::getenv("VELQ_KEEP_PNG")) UserSaveWindowPNG(dialog, keep);
  });
  Then([&](HWND dialog) { TypeName(dialog, "ORDERS.VLQ"); });
  ASSERT_EQ(Run(kOpenFileDialog), 1);
  EXPECT_EQ(caption, "Open");
  EXPECT_TRUE(controls);
  EXPECT_EQ(types, (std::vector<std::string>{kAllFiles, kVelquist, "dBASE III+ (*.DBF)", "dBASE IV (*.DBF)",
                                             "Foxpro (*.DBF)", "Query (*.QRY)", "Test (*.TST)"}));
  EXPECT_EQ(request_.typeIndex, -1);
  EXPECT_EQ(std::string(request_.fileName), folder_.dos("ORDERS.VLQ"));
  EXPECT_FALSE(request_.readOnly);
  EXPECT_EQ(connection_, nullptr);
}

// A file type, the document type or All Files has nothing to connect to or let go of; without a
// logged-in connection no type offers Disconnect.
TEST_F(OpenDialog, ConnectAndDisconnectAreGreyedForTypesWithoutAConnection) {
  struct Shown {
    std::string type;
    bool connect;
    bool disconnect;
  };
  std::vector<Shown> shown;
  Then([&](HWND dialog) {
    HWND box = GetDlgItem(dialog, IDC_FILEDLG_TYPES);
    for (int position : {1, 0, 2, 4}) {
      SendMessage(box, CB_SETCURSEL, static_cast<WPARAM>(position), 0);
      SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_FILEDLG_TYPES, CBN_SELENDOK),
                  reinterpret_cast<LPARAM>(box));
      shown.push_back({Text(dialog, IDC_FILEDLG_TYPES),
                       IsWindowEnabled(GetDlgItem(dialog, IDC_FILE_CONNECT)) != 0,
                       IsWindowEnabled(GetDlgItem(dialog, IDC_FILE_DISCONNECT)) != 0});
    }
  });
  EXPECT_EQ(Run(kOpenFileDialog), 0);
  ASSERT_EQ(shown.size(), 4u);
  for (const Shown& s : shown) {
    SCOPED_TRACE(s.type);
    EXPECT_FALSE(s.disconnect);
  }
  EXPECT_EQ(shown[0].type, kVelquist);
  EXPECT_FALSE(shown[0].connect);
  EXPECT_EQ(shown[1].type, kAllFiles);
  EXPECT_FALSE(shown[1].connect);
}

TEST_F(OpenDialog, AnEmptyNameDisablesOk) {
  bool enabledWithName = false, enabledEmpty = true;
  Then([&](HWND dialog) {
    HWND edit = GetDlgItem(dialog, IDC_FILEDLG_NAME);
    SetWindowText(edit, "CUST.DBF");
    enabledWithName = IsWindowEnabled(GetDlgItem(dialog, IDOK)) != FALSE;
    SetWindowText(edit, "");
    enabledEmpty = IsWindowEnabled(GetDlgItem(dialog, IDOK)) != FALSE;
  });
  EXPECT_EQ(Run(kOpenFileDialog), 0);  // the steps used up: cancelled
  EXPECT_TRUE(enabledWithName);
  EXPECT_FALSE(enabledEmpty);
}

TEST_F(OpenDialog, APreselectedTypeShowsFirstAndAReadOnlyRequestChecksTheBox) {
  std::string shown;
  UINT readOnly = 0;
  Then([&](HWND dialog) {
    shown = Text(dialog, IDC_FILEDLG_TYPES);
    readOnly = IsDlgButtonChecked(dialog, IDC_FILEDLG_READONLY);
  });
  request_.typeIndex = 3;  // FoxPro, the type table's third
  request_.readOnly = TRUE;
  EXPECT_EQ(Run(kTableFileDialog), 0);
  EXPECT_EQ(shown, "Foxpro (*.DBF)");
  EXPECT_EQ(readOnly, static_cast<UINT>(BST_CHECKED));
}

TEST_F(OpenDialog, AFixedTypeCannotBeChangedAndTheCallersTitles) {
  bool typeEnabled = true, labelEnabled = true;
  std::string caption;
  Then([&](HWND dialog) {
    typeEnabled = IsWindowEnabled(GetDlgItem(dialog, IDC_FILEDLG_TYPES)) != FALSE;
    labelEnabled = IsWindowEnabled(GetDlgItem(dialog, IDC_FILEDLG_TYPE_LABEL)) != FALSE;
  });
  EXPECT_EQ(Run(kDatabasesOnly(kOptionFixedType)), 0);
  EXPECT_FALSE(typeEnabled);
  EXPECT_FALSE(labelEnabled);
  for (const auto& [kind, title] :
       {std::pair{kDeleteFileDialog, "Delete File"}, std::pair{kImportDataDialog, "Import Data"},
        std::pair{kPurposeDatabases | (DWORD{kOptionImportDocument} << 16), "Import Velquist File"}}) {
    Then([&](HWND dialog) {
      char text[64] = "";
      GetWindowText(dialog, text, sizeof text);
      caption = text;
    });
    EXPECT_EQ(Run(kind), 0);
    EXPECT_EQ(caption, title);
  }
}

TEST_F(OpenDialog, ASharingViolationOfADatabaseTypeIsTakenWithoutTheWarning) {
  int answer = -1;
  Then([&](HWND dialog) {
    HWND types = GetDlgItem(dialog, IDC_FILEDLG_TYPES);
    SendMessage(types, CB_SETCURSEL, 2, 0);  // dBASE III+
    // The common dialog has the file's full name when the file is in use.
    FileDialogState* state = GetFileDialogState(dialog);
    lstrcpyn(state->ofn.lpstrFile, folder_.dos("CUST.DBF").c_str(), static_cast<int>(state->ofn.nMaxFile));
    answer = static_cast<int>(OpenDialogHook(dialog, ShareViolationMessage(), 0, 0));
  });
  EXPECT_EQ(Run(kOpenFileDialog), 1);  // the posted FileNameOK took the name
  EXPECT_EQ(answer, OFN_SHAREFALLTHROUGH);
  Then(
      [&](HWND dialog) { answer = static_cast<int>(OpenDialogHook(dialog, ShareViolationMessage(), 0, 0)); });
  EXPECT_EQ(Run(kOpenFileDialog), 0);
  EXPECT_EQ(answer, OFN_SHAREWARN);
}
