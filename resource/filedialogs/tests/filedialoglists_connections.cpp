// Server connections in the file dialogs: a logged-in connection in the drive box, choosing it switches
// the type box to its type and lists its tables, a DOS drive brings back the type last used for DOS
// files, a fixed type keeps connections out; connection texts shortened to the box before the "@".
#include <algorithm>

#include "datamgr/engine/connections.h"
#include "datamgr/engine/tests/connection_module/logindriver.h"
#include "resource/filedialogs/filedialoglists.h"
#include "resource/filedialogs/filedialogs_ids.h"
#include "resource/filedialogs/tests/filedialog_fixture.h"

using namespace filedialogtest;

namespace {

// Logs in to one test server and checks how the file dialogs list, choose, shorten, find and
// refuse connections. SetUp brings the login driver into the type table and opens the connection
// that the tests share as sales_. Most tests queue steps with Then and start the dialog with Run;
// a step reads the controls or calls the list functions directly with the state from
// GetFileDialogState. The others need no dialog and call the connection functions on their own.
// The browse flags sit in the shared type entry, so a test that needs another way of browsing
// changes them before the code under test reads them.
constexpr WORD kLoginCode = 8;
// The login type's databases are files whose tables replace the file list.
constexpr WORD kTablesInPlaceOfFiles = 0x0004;

class ConnectionDialog : public OpenDialog {
 protected:
  // The base SetUp calls this virtual while it fills the type table, so the login type is there
  // when this fixture looks up its code.
  std::vector<std::string> Modules() const override { return {"dbtest", "dblogin"}; }
  void SetUp() override {
    OpenDialog::SetUp();
    login_ = IndexOfCode(kLoginCode);
    ASSERT_GE(login_, 0);
    GetDatabaseType(login_)->browseFlags = kTablesInPlaceOfFiles;
    // The type id carries the driver's code in its low word. A result of 0 is success, and sales_
    // then holds the connection.
    ASSERT_EQ(OpenServerConnection(MAKELONG(kLoginCode, 0), "SALES", "ann", 0, kLoginDriverPassword, &sales_),
              0);
    ASSERT_NE(sales_, nullptr);
  }
  void TearDown() override {
    // The connection list goes before the base fixture takes down what SetUp built first.
    FreeConnectionList();
    OpenDialog::TearDown();
  }

  // Selects the drive box item whose text starts so, as a user's choice.
  static void ChooseDrive(HWND dialog, const std::string& text) {
    HWND drives = GetDlgItem(dialog, IDC_FILEDLG_DRIVES);
    const std::vector<std::string> items = ComboTexts(dialog, IDC_FILEDLG_DRIVES);
    for (size_t i = 0; i < items.size(); ++i) {
      // Only the start has to match, so "c:" finds "c: [/]". The first match is chosen and the
      // search ends there.
      if (items[i].rfind(text, 0) != 0) continue;
      // CB_SETCURSEL is silent, so the CBN_SELCHANGE that a user's choice would cause is sent
      // after it.
      SendMessage(drives, CB_SETCURSEL, i, 0);
      SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_FILEDLG_DRIVES, CBN_SELCHANGE),
                  reinterpret_cast<LPARAM>(drives));
      return;
    }
    ADD_FAILURE() << "no drive item " << text;
  }

  int login_ = -1;
  ServerConnection* sales_ = nullptr;
};

}  // namespace

// Three steps, because each choice of a drive is judged in the step after it. The first picks the
// connection, the second reads its tables and goes back to the DOS drive, and the third sees which
// type and list came back.
TEST_F(ConnectionDialog, AConnectionSwitchesTheTypeAndListsItsTablesAndADriveBringsTheDosTypeBack) {
  std::vector<std::string> drives;
  std::string typeAfterConnection, typeAfterDrive;
  std::vector<std::string> tables, matching;
  bool tablesShown = false, filesShownAfterDrive = false;
  Then([&](HWND dialog) {
    drives = ComboTexts(dialog, IDC_FILEDLG_DRIVES);
    ChooseDrive(dialog, "SALES");
  });
  Then([&](HWND dialog) {
    typeAfterConnection = Text(dialog, IDC_FILEDLG_TYPES);
    tables = ListTexts(dialog, IDC_FILE_TABLES);
    // A typed pattern lists the tables it matches, whatever the case typed.
    FileDialogState* state = GetFileDialogState(dialog);
    const int position = static_cast<int>(SendDlgItemMessage(dialog, IDC_FILEDLG_TYPES, CB_GETCURSEL, 0, 0));
    // Of ORDERS, CUSTOMERS and ITEMS only CUSTOMERS fits "c*". The "*" afterwards brings the full
    // list back before visibility is checked.
    FillServerTableList(state, position, sales_, "c*");
    matching = ListTexts(dialog, IDC_FILE_TABLES);
    FillServerTableList(state, position, sales_, "*");
    tablesShown = IsWindowVisible(GetDlgItem(dialog, IDC_FILE_TABLES)) &&
                  !IsWindowVisible(GetDlgItem(dialog, IDC_FILEDLG_FILES));
    ChooseDrive(dialog, "c:");
  });
  Then([&](HWND dialog) {
    typeAfterDrive = Text(dialog, IDC_FILEDLG_TYPES);
    filesShownAfterDrive = IsWindowVisible(GetDlgItem(dialog, IDC_FILEDLG_FILES)) != FALSE;
  });
  // No step accepts a name, so the dialog ends with 0.
  EXPECT_EQ(Run(kOpenFileDialog), 0);
  // The order in the drive box isn't under test. Sorted by byte value, the capital S comes before
  // the small c.
  std::sort(drives.begin(), drives.end());
  EXPECT_EQ(drives, (std::vector<std::string>{"SALES", "c: [/]"}));
  EXPECT_EQ(typeAfterConnection, "Login (*.LGN)");
  EXPECT_EQ(tables, (std::vector<std::string>{"ORDERS", "CUSTOMERS", "ITEMS"}));  // in the driver's order
  EXPECT_EQ(matching, (std::vector<std::string>{"CUSTOMERS"}));
  EXPECT_TRUE(tablesShown);
  EXPECT_EQ(typeAfterDrive, kVelquist);
  EXPECT_TRUE(filesShownAfterDrive);
  // The type entry remembers the connection even after the dialog has gone back to a DOS drive.
  EXPECT_EQ(GetDatabaseType(login_)->connection, sales_);
}

TEST_F(ConnectionDialog, AFixedTypeKeepsConnectionsOutOfTheDriveBox) {
  std::vector<std::string> drives;
  Then([&](HWND dialog) { drives = ComboTexts(dialog, IDC_FILEDLG_DRIVES); });
  // The options travel in the high word of the kind. SALES is logged in here too, yet only the DOS
  // drive is listed.
  EXPECT_EQ(Run(kPurposeDatabases | (DWORD{kOptionFixedType} << 16)), 0);
  EXPECT_EQ(drives, (std::vector<std::string>{"c: [/]"}));
}

TEST_F(ConnectionDialog, ConnectionTextsAreShortenedBeforeTheServer) {
  HWND combo = CreateWindowEx(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_HASSTRINGS, 0,
                              0, 140, 120, owner_, nullptr, nullptr, nullptr);
  ASSERT_NE(combo, nullptr);
  // The combo gets the same font that the width helper below selects, or the measured widths would
  // say nothing about its room.
  SendMessage(combo, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(SYSTEM_FONT)), FALSE);
  RECT client{};
  GetClientRect(combo, &client);
  // The text can't use the whole client width: a scroll bar's width is kept for the drop-down
  // arrow.
  const int room = client.right - GetSystemMetrics(SM_CXVSCROLL);
  auto width = [&](const std::string& text) {
    HDC dc = GetDC(combo);
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SIZE size{};
    GetTextExtentPoint(dc, text.c_str(), static_cast<int>(text.size()), &size);
    // The old font goes back into the device context before that is released.
    SelectObject(dc, old);
    ReleaseDC(combo, dc);
    return size.cx;
  };
  // Head and tail together select the checks. A tail alone means the text fits as it is; both mean
  // the user name was cut, its start kept and "..@SALES" put at the end; neither means that even
  // the server part has no room beside a user name, so no "@" is left.
  const struct {
    const char* name;
    const char* head;  // what the kept part before "..@" starts with; null: no shortening
    const char* tail;
  } cases[] = {
      {"ann@SALES", nullptr, "ann@SALES"},
      {"a-rather-long-user-name-of-someone@SALES", "a-rather", "..@SALES"},
      {"nobody-at-all-but-a-very-long-user-name-indeed-and-more@SERVER-WITH-A-LONG-NAME", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    // A record outside the connection list will do, with just its type id and name filled in.
    ServerConnection record{};
    record.typeId = MAKELONG(kLoginCode, 0);
    std::strcpy(record.name, c.name);
    const int item = AddConnectionToCombo(combo, &record);
    ASSERT_GE(item, 0) << c.name;
    char text[128] = "";
    SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(text));
    const std::string shown = text;
    if (c.head != nullptr) {
      EXPECT_LE(width(shown), room) << shown;
    }
    if (c.tail != nullptr) {
      EXPECT_EQ(shown.substr(shown.size() - std::strlen(c.tail)), c.tail) << shown;
    }
    if (c.head != nullptr) {
      EXPECT_EQ(shown.rfind(c.head, 0), 0u) << shown;
    }
    if (c.head == nullptr && c.tail == nullptr) {
      EXPECT_EQ(shown.find('@'), std::string::npos) << shown;  // no room: the server alone
    }
  }
  // The 80-character limit keeps the part from "@" on, a type without a code is never added.
  SendMessage(combo, CB_RESETCONTENT, 0, 0);
  // Made far wider than any text here, so that the width no longer shortens anything and only the
  // character limit does.
  MoveWindow(combo, 0, 0, 2000, 120, FALSE);
  ServerConnection record{};
  record.typeId = MAKELONG(kLoginCode, 0);
  const std::string user(90, 'u');
  std::strcpy(record.name, (user + "@SALES").c_str());
  char text[128] = "";
  SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(AddConnectionToCombo(combo, &record)),
              reinterpret_cast<LPARAM>(text));
  // "@SALES" takes 6 of the 80 characters, so 74 of the 90 letters stay, and no dots are put in
  // between.
  EXPECT_EQ(std::string(text), std::string(74, 'u') + "@SALES");
  record.typeId = 0;
  EXPECT_EQ(AddConnectionToCombo(combo, &record), -1);
  DestroyWindow(combo);
}

TEST_F(ConnectionDialog, ItemsAreAtLeastSixteenPixelsHigh) {
  int height = 0;
  Then([&](HWND dialog) {
    MEASUREITEMSTRUCT item{};
    item.CtlType = ODT_LISTBOX;
    item.CtlID = IDC_FILE_DATABASES;
    // The handler is called directly. It answers 1 for a list it measures and 0 for one it leaves
    // alone, so the height has to be read before the second call.
    EXPECT_EQ(MeasureFileDialogItem(dialog, &item), 1);
    height = static_cast<int>(item.itemHeight);
    item.CtlID = IDC_FILEDLG_FILES;
    EXPECT_EQ(MeasureFileDialogItem(dialog, &item), 0);  // not owner-drawn
  });
  EXPECT_EQ(Run(kOpenFileDialog), 0);
  EXPECT_GE(height, 16);
}

TEST_F(ConnectionDialog, AnInvalidPathOfAConnectionIsReportedAndTheNameEmptied) {
  // Both start at values the parse shouldn't leave, so the checks below also prove that the step
  // ran.
  int applied = -1;
  std::string name = "x";
  Then([&](HWND dialog) {
    SetDlgItemText(dialog, IDC_FILEDLG_NAME, "ORDERS");
    FileDialogState* state = GetFileDialogState(dialog);
    const int position = FindFileTypeEntry(kFileTypeDatabase, static_cast<WORD>(login_), state->fileTypes);
    // A writable array, since the parser takes the path as a char pointer rather than a constant.
    // NOWHERE is the directory part and ORDERS the name.
    char path[64] = "NOWHERE\\ORDERS";
    GetDatabaseType(login_)->browseFlags = 0;  // databases listed: the directory is opened as a category
    applied = ParseDialogPath(state, login_, ConnectionItemData(sales_), path, position, 0);
    name = Text(dialog, IDC_FILEDLG_NAME);
  });
  EXPECT_EQ(Run(kOpenFileDialog), 0);
  EXPECT_EQ(applied, 0);
  EXPECT_EQ(name, "");
  ASSERT_FALSE(Boxes().empty());
  EXPECT_EQ(Boxes().back(), "\"NOWHERE\" is not a valid path.");
}

TEST_F(ConnectionDialog, ALoggedInConnectionIsTakenAsItIsAndAFailedConnectOffersRetry) {
  // With a connection passed in, the same pointer comes back and no login is tried.
  EXPECT_EQ(ConnectToServer(sales_, login_), sales_);
  // No connect dialog can run here: the failure is offered for a retry, twice, then given up.
  Answers().push_back(IDRETRY);
  Answers().push_back(IDCANCEL);
  // Counted first, so that only boxes from this call matter: one answered with Retry and one with
  // Cancel make two.
  const size_t before = Boxes().size();
  EXPECT_EQ(ConnectToServer(nullptr, login_), nullptr);
  ASSERT_EQ(Boxes().size(), before + 2);
  // Only the fixed beginning is compared; what stands in the parentheses is left open.
  EXPECT_EQ(Boxes().back().rfind("Couldn't connect to server. (", 0), 0u) << Boxes().back();
}

TEST_F(ConnectionDialog, OkWithADosDriveAndAConnectionOnlyTypeAsksForAConnection) {
  GetDatabaseType(login_)->browseFlags = 0x0001;  // servers
  Then([&](HWND dialog) {
    FileDialogState* state = GetFileDialogState(dialog);
    HWND types = GetDlgItem(dialog, IDC_FILEDLG_TYPES);
    const int position = FindFileTypeEntry(kFileTypeDatabase, static_cast<WORD>(login_), state->fileTypes);
    // Set without a CBN_SELCHANGE on purpose: the type's handler doesn't run, so the login type
    // can stand beside a DOS drive, which is the mismatch OK has to notice.
    SendMessage(types, CB_SETCURSEL, static_cast<WPARAM>(position), 0);
    HWND drives = GetDlgItem(dialog, IDC_FILEDLG_DRIVES);
    // Starting at -1 searches the whole box, and CB_SELECTSTRING matches by prefix.
    SendMessage(drives, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("c:"));
    ShowServerControls(state, FALSE, 0);
    SetDlgItemText(dialog, IDC_FILEDLG_NAME, "ORDERS");
    // The command handler is called as if OK had been clicked. Its 1 says the click was dealt
    // with, and the message asks for a connection.
    EXPECT_EQ(HandleFileDialogCommand(state, IDOK, GetDlgItem(dialog, IDOK), BN_CLICKED), 1);
  });
  EXPECT_EQ(Run(kOpenFileDialog), 0);
  ASSERT_FALSE(Boxes().empty());
  EXPECT_EQ(Boxes().back(), "Please select a connection to use with this database.");
}

TEST_F(ConnectionDialog, ConnectionsAreFoundByTheirNameWhateverTheCase) {
  EXPECT_EQ(FindConnectionByName("sales"), sales_);
  EXPECT_EQ(FindConnectionByName("SALES"), sales_);
  // The whole name has to match, so a mere beginning finds nothing, and neither does a null name.
  EXPECT_EQ(FindConnectionByName("SALE"), nullptr);
  EXPECT_EQ(FindConnectionByName(nullptr), nullptr);
}
