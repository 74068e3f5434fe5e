// Database files shown as folders of their tables: a type browsed that way lists its files of the
// current directory in the directory list with their closed marker, a double-click marks one open
// (and the one open before closed again), and the lists draw their own pictures.
#include "resource/filedialogs/filedialoglists.h"
#include "resource/filedialogs/filedialogs_ids.h"
#include "resource/filedialogs/tests/filedialog_fixture.h"

using namespace filedialogtest;

namespace {

// Turns the test driver's type into one whose files are browsed as folders of tables, then checks
// the directory list's entries and their drawing. Such an entry is a file name followed by one
// marker character, closed or open, and the helpers recognise and look up entries by it. Steps
// queued with Then run in order inside one dialog, so each double-click builds on the state the
// step before it left. The drawing test calls the draw function itself and looks at what it
// answers.
constexpr WORD kDatabaseFiles = 0x0004;
// Kept as strings of one character so that they can be appended to a file name to give the full
// list entry.
const std::string kClosed(1, static_cast<char>(kClosedDatabaseMarker));
const std::string kOpen(1, static_cast<char>(kOpenDatabaseMarker));

class DatabaseFiles : public OpenDialog {
 protected:
  void SetUp() override {
    OpenDialog::SetUp();
    // Changes the shared type entry before any dialog runs, so the lists are filled in this way
    // from the start.
    GetDatabaseType(test_)->browseFlags = kDatabaseFiles;
    for (const char* name : {"SALES.TST", "STOCK.TST"}) folder_.File(name);
    Answers().push_back(IDCANCEL);  // the connect that follows an opened database file
  }

  // The directory list's entries that are database files.
  static std::vector<std::string> DatabaseEntries(HWND dialog) {
    std::vector<std::string> out;
    for (const std::string& item : ListTexts(dialog, IDC_FILEDLG_DIRECTORIES)) {
      // An empty entry has no last character to read. The cast to BYTE keeps a marker above 127
      // from turning negative where char is signed, which would make the comparisons fail.
      const BYTE last = item.empty() ? 0 : static_cast<BYTE>(item.back());
      if (last == kClosedDatabaseMarker || last == kOpenDatabaseMarker) out.push_back(item);
    }
    return out;
  }

  static void DoubleClick(HWND dialog, const std::string& entry) {
    HWND list = GetDlgItem(dialog, IDC_FILEDLG_DIRECTORIES);
    // The marker is part of the text searched for, so the caller must name the entry in its
    // present state; letter case is ignored. The search starts at -1, before the first entry.
    const LRESULT at = SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                   reinterpret_cast<LPARAM>(entry.c_str()));
    ASSERT_GE(at, 0) << entry;
    SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
    // Selecting an entry sends no notification, so the double-click is reported to the dialog by
    // hand.
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_FILEDLG_DIRECTORIES, LBN_DBLCLK),
                reinterpret_cast<LPARAM>(list));
  }
};

}  // namespace

// Traced through the steps: both files start closed; opening SALES.TST puts its name in lower case
// with the open marker; opening STOCK.TST does the same there and gives sales.tst its closed
// marker back, still in lower case.
TEST_F(DatabaseFiles, TheDirectoryListShowsThemAndADoubleClickOpensOne) {
  std::vector<std::string> listed, afterFirst, afterSecond;
  std::string path, drive;
  Then([&](HWND dialog) {
    HWND types = GetDlgItem(dialog, IDC_FILEDLG_TYPES);
    // The type's place in the box depends on which types were loaded, so it is looked up rather
    // than fixed.
    const int position =
        FindFileTypeEntry(kFileTypeDatabase, static_cast<WORD>(test_), GetFileDialogState(dialog)->fileTypes);
    SendMessage(types, CB_SETCURSEL, static_cast<WPARAM>(position), 0);
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_FILEDLG_TYPES, CBN_SELCHANGE),
                reinterpret_cast<LPARAM>(types));
    // Asks the directory list to fill again for that type position, so the entries can be read
    // within this same step.
    SendDlgItemMessage(dialog, IDC_FILEDLG_DIRECTORIES, kRefreshDialogList, static_cast<WPARAM>(position), 0);
    listed = DatabaseEntries(dialog);
    drive = Text(dialog, IDC_FILEDLG_DRIVES);
  });
  Then([&](HWND dialog) {
    DoubleClick(dialog, "SALES.TST" + kClosed);
    afterFirst = DatabaseEntries(dialog);
    path = Text(dialog, IDC_FILEDLG_PATH);
  });
  Then([&](HWND dialog) {
    DoubleClick(dialog, "STOCK.TST" + kClosed);
    afterSecond = DatabaseEntries(dialog);
    const std::string png = folder_.path() + "/database-files.png";
    EXPECT_TRUE(UserSaveWindowPNG(dialog, png.c_str()));
    // The picture above goes into the temporary folder; naming a file in this variable keeps a
    // second copy.
    if (const char* keep = std::getenv("VELQ_KEEP_PNG")) UserSaveWindowPNG(dialog, keep);
  });
  EXPECT_EQ(Run(kOpenFileDialog), 0);
  EXPECT_EQ(drive, "c: [/]");  // the DOS drive stays selected for a type of DOS files
  EXPECT_EQ(listed, (std::vector<std::string>{"SALES.TST" + kClosed, "STOCK.TST" + kClosed}));
  EXPECT_EQ(afterFirst, (std::vector<std::string>{"sales.tst" + kOpen, "STOCK.TST" + kClosed}));
  EXPECT_EQ(path, folder_.dos("sales.tst"));
  EXPECT_EQ(afterSecond, (std::vector<std::string>{"sales.tst" + kClosed, "stock.tst" + kOpen}));
}

TEST_F(DatabaseFiles, DatabaseFilesAndConnectionsAreDrawnWithTheirPictures) {
  // The start values differ from the expected answers, so a draw call that never happened is
  // noticed.
  int drawnFile = 0, drawnDirectory = -1, drawnDrive = -1;
  Then([&](HWND dialog) {
    FileDialogState* state = GetFileDialogState(dialog);
    HWND list = GetDlgItem(dialog, IDC_FILEDLG_DIRECTORIES);
    // The entry's index is taken from the answer, as the list may place it anywhere.
    const LRESULT at =
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(("X.TST" + kClosed).c_str()));
    HDC dc = GetDC(list);
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_LISTBOX;
    item.CtlID = IDC_FILEDLG_DIRECTORIES;
    item.itemID = static_cast<UINT>(at);
    item.hwndItem = list;
    item.hDC = dc;
    item.rcItem = {0, 0, 120, 16};
    // An answer of 1 means the item was drawn here, 0 that it is left to the common dialog.
    drawnFile = DrawFileDialogItem(state, IDC_FILEDLG_DIRECTORIES, &item);
    item.itemID = 0;  // a folder of the common dialog's own
    drawnDirectory = DrawFileDialogItem(state, IDC_FILEDLG_DIRECTORIES, &item);
    // Released against the list it came from, before the structure gets the drive box's context.
    ReleaseDC(list, dc);
    HWND drives = GetDlgItem(dialog, IDC_FILEDLG_DRIVES);
    item.CtlType = ODT_COMBOBOX;
    item.CtlID = IDC_FILEDLG_DRIVES;
    item.hwndItem = drives;
    item.itemData = MAKELONG(2, 0);  // a DOS drive: the common dialog draws it
    dc = GetDC(drives);
    item.hDC = dc;
    drawnDrive = DrawFileDialogItem(state, IDC_FILEDLG_DRIVES, &item);
    ReleaseDC(drives, dc);
  });
  EXPECT_EQ(Run(kOpenFileDialog), 0);
  EXPECT_EQ(drawnFile, 1);
  EXPECT_EQ(drawnDirectory, 0);
  EXPECT_EQ(drawnDrive, 0);
}
