// The Database and Index pages of the preferences on a host window made for the test, over a document
// of dBASE tables whose outside index lists a driver entry made for the test answers, and tables
// standing for other database types: which sub-page each table gets, where it sits, what the index sub-page
// shows, the index list gathered from its list box, and what closing the page gives back.
#include "resource/preferences/tableop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "datamgr/documents/tests/docfile_fixture.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/engine/driver.h"
#include "datamgr/fields/tablecreation.h"
#include "datamgr/fields/tests/formulastest.h"
#include "datamgr/records/recordset.h"
#include "expr/velqexpr.h"
#include "resource/framework/dlgprocs.h"
#include "resource/framework/tests/dialog_idle.h"
#include "resource/preferences/databasepages.h"
#include "resource/views/documentaccess.h"
#include "testing/outsidetools.h"
#include "user.h"
#include "user/testing.h"
#include "utils/intl.h"
#include "utils/memory.h"
#include "utils/message.h"
#include "utils/propatoms.h"
#include "utils/settings.h"
#include "utils/status.h"

using namespace docfiletest;

namespace {

// Opens the Database and Index pages as real dialogs on a host window and checks both their
// controls and the TableOptionsPage record behind them. A test makes its tables first, then sets
// their index lists, then opens the page, because the page reads its tables, lists and settings
// while it is being created. Choices, clicks and OK are sent as WM_COMMAND messages. Driver
// answers come from functions put into the shared built-in entry table; they read and record
// through globals, so the real entries have to be put back after each test. The second fixture
// adds the installed commands, compaction and formula services.
constexpr DWORD kDbase3Id = 1;
constexpr DWORD kParadoxId = 2;
constexpr DWORD kFoxProId = 9;
constexpr DWORD kQueryId = 10;
// The built-in Query type's index, made a server type where a test needs one.
constexpr WORD kQueryTypeIndex = 3;

// The outside index list of each table, as the driver's entry answers it: its size asked first.
std::map<OpenTableHead*, std::string> g_indexLists;
// Holds the size passed in by each call, taken before the answer overwrites it, so a 0 marks a
// call that only asks for the length.
std::vector<WORD> g_askedSizes;

// Serves both steps of the exchange: a call with a null buffer learns the length, a second one
// with a buffer gets the bytes. Both outputs report the full length even when the copy was cut to
// the caller's size.
SHORT GetExtIdxFromMap(OpenTableHead* table, WORD* size, WORD* length, LPSTR buffer) {
  // Looking up a table that has no entry adds an empty one, so tables whose index files were never
  // set answer with length 0.
  const std::string& list = g_indexLists[table];
  g_askedSizes.push_back(*size);
  const WORD used = static_cast<WORD>(list.size());
  // The copy has to come before the size is overwritten, because on entry that word is the
  // caller's capacity.
  if (buffer) std::memcpy(buffer, list.data(), std::min(used, *size));
  *size = used;
  *length = used;
  return 0;
}

// One row of the sub-page table; a subPage of 0 means that the type has no sub-page on that page.
struct SubPageCase {
  DWORD typeId;
  BOOL server;
  WORD mode;
  UINT subPage;
};

// Calls the choosing function directly, without a window. MAKELONG(3, 1) is 0x00010003, an id with
// a nonzero high word, while MAKELONG(kDbase3Id, 0) is plain 1: that row shows that the server
// flag alone does not turn a dBASE table into an SQL one.
TEST(TableOptionsSubPages, FollowTheTypeAndThePage) {
  const SubPageCase cases[] = {
      {kDbase3Id, FALSE, kTableOptionsDatabaseMode, IDD_TABLEOP_DBASE_DATABASE},
      {7, FALSE, kTableOptionsDatabaseMode, IDD_TABLEOP_DBASE_DATABASE},
      {kFoxProId, FALSE, kTableOptionsIndexMode, IDD_TABLEOP_DBASE_INDEX},
      {MAKELONG(kDbase3Id, 0), TRUE, kTableOptionsIndexMode, IDD_TABLEOP_DBASE_INDEX},
      {kParadoxId, FALSE, kTableOptionsDatabaseMode, IDD_TABLEOP_PARADOX_DATABASE},
      {kParadoxId, FALSE, kTableOptionsIndexMode, IDD_TABLEOP_PARADOX_INDEX},
      {MAKELONG(3, 1), TRUE, kTableOptionsDatabaseMode, IDD_TABLEOP_SQL_DATABASE},
      {MAKELONG(3, 1), TRUE, kTableOptionsIndexMode, 0},
      {kQueryId, FALSE, kTableOptionsDatabaseMode, 0},
      {kQueryId, FALSE, kTableOptionsIndexMode, 0},
  };
  for (const SubPageCase& c : cases)
    EXPECT_EQ(TableOptionsSubPage(c.typeId, c.server, c.mode), c.subPage)
        << "type " << c.typeId << " server " << c.server << " mode " << c.mode;
}

class TableOptionsPages : public DocFileTest {
 protected:
  void SetUp() override {
    DocFileTest::SetUp();
    // The atoms outlive a single test, so they are created only when none exist yet.
    if (!PropertyAtoms) PropertyAtoms = CreatePropertyAtoms();
    UserSetFakeClock(true);
    WNDCLASS wc{};
    wc.lpfnWndProc = dialogtest::IdleOwnerProc;
    wc.lpszClassName = "VelqTableOptionsHost";
    // The result is not looked at, since each test registers the same class name again; the check
    // on the created window below is what counts.
    RegisterClass(&wc);
    host_ = CreateWindow("VelqTableOptionsHost", "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500, 400,
                         nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(host_, nullptr);
    InstallTableOptionsPages();
    InstallDocumentAccess();
    entries_ = GetBuiltinEntryTable()->entries;
    // The entry table is shared by the whole process and changed in place, so the real entry is
    // kept for TearDown to put back.
    realGetExtIdx_ = entries_[kEntryGetExtIdx];
    entries_[kEntryGetExtIdx] = reinterpret_cast<DriverProc>(&GetExtIdxFromMap);
    g_indexLists.clear();
    g_askedSizes.clear();
    ResetShownMessages();
  }
  void TearDown() override {
    // The page goes before its host and while record_ still exists, because closing the page
    // writes to that record.
    if (page_ && IsWindow(page_)) DestroyWindow(page_);
    DestroyWindow(host_);
    UserPumpUntilIdle();
    SetDialogProcServices(nullptr);
    entries_[kEntryGetExtIdx] = realGetExtIdx_;
    DatabaseType* query = GetDatabaseType(kQueryTypeIndex);
    // MakeTables raises this flag on the type itself rather than on the document, so without the
    // reset later tests would see the Query type as a server type.
    if (query) query->usesConnection = 0;
    DocFileTest::TearDown();
  }

  // The document's tables, of the types given (a dBASE table's file stays open through the engine).
  void MakeTables(const std::vector<DWORD>& types) {
    // Every table starts as the dBASE table MakeDocument makes. For other types only the type id
    // is replaced, and for a server table the type index too, so fields and open tables remain
    // usable under the new type.
    d_ = MakeDocument(Path("OPTIONS.VLQ"), static_cast<int>(types.size()));
    ASSERT_NE(d_, nullptr);
    for (size_t i = 0; i < types.size(); ++i) {
      TableDescriptor& t = d_->tables[i];
      if (types[i] == kDbase3Id) continue;
      t.typeId = types[i];
      if (types[i] == MAKELONG(3, 1)) {
        t.typeIndex = kQueryTypeIndex;
        GetDatabaseType(kQueryTypeIndex)->usesConnection = 1;
      }
    }
  }

  // Tables are counted from 1 here, as in currentTable. The names must bring their own NULs, and
  // the call belongs after MakeTables, which supplies the key, and before Open, which reads the
  // list.
  void SetIndexFiles(WORD table, const std::string& names) {
    g_indexLists[d_->tables[table - 1].openTable] = names;
  }

  // Starts from a fresh record each time, so a page opened earlier must be destroyed first: it
  // would still be working on the same record_. The record's address travels in the creation
  // parameter and has to stay valid as long as the window does.
  void Open(WORD mode) {
    record_ = TableOptionsPage{};
    record_.mode = mode;
    // The template and the record's mode have to name the same page, so both are derived from the
    // one argument.
    const UINT tmpl = mode == kTableOptionsIndexMode ? IDD_PREF_INDEX : IDD_PREF_DATABASE;
    page_ = CreateDialogParam(GetModuleHandle(nullptr), MAKEINTRESOURCE(tmpl), host_, TableOptionsDialogProc,
                              reinterpret_cast<LPARAM>(&record_));
    ASSERT_NE(page_, nullptr);
    ShowWindow(page_, SW_SHOW);
    UserPumpUntilIdle();
  }

  // Reads the window's own style bit instead of asking IsWindowVisible, so the answer does not
  // depend on whether its parents are shown. A null window counts as hidden.
  static bool Visible(HWND window) { return window && (GetWindowLong(window, GWL_STYLE) & WS_VISIBLE); }
  static bool Enabled(HWND window, int id) { return IsWindowEnabled(GetDlgItem(window, id)) != 0; }

  // The names of the shown sub-page's index list box.
  std::vector<std::string> Listed() const {
    std::vector<std::string> names;
    HWND list = GetDlgItem(record_.shown, IDC_TABLEOP_INDEX_LIST);
    const auto count = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      // LB_GETTEXT is given no buffer size, so the names used in these tests have to stay below 64
      // bytes with their NUL.
      char name[64] = "";
      SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(name));
      names.emplace_back(name);
    }
    return names;
  }

  // Selecting an item by message sends no notification, so CBN_SELCHANGE is sent by hand
  // afterwards. Tables count from 1 and combo box items from 0: Choose(2) selects item 1.
  void Choose(WORD table) {
    HWND list = GetDlgItem(page_, IDC_TABLEOP_TABLES);
    ASSERT_NE(SendMessage(list, CB_SETCURSEL, table - 1u, 0), CB_ERR);
    SendMessage(page_, WM_COMMAND, MAKEWPARAM(IDC_TABLEOP_TABLES, CBN_SELCHANGE),
                reinterpret_cast<LPARAM>(list));
  }

  DocumentData* d_ = nullptr;
  HWND host_ = nullptr;
  HWND page_ = nullptr;
  DriverProc* entries_ = nullptr;
  DriverProc realGetExtIdx_ = nullptr;
  // The dialog procedure works directly on this object, which lets tests read the page's state and
  // also change it between messages.
  TableOptionsPage record_{};
};

// A choice still has to move currentTable although there is no sub-page to show for it.
TEST_F(TableOptionsPages, TablesOfTypesWithoutSubPagesShowOnlyThePagesText) {
  MakeTables({kQueryId, kQueryId});
  for (WORD mode : {kTableOptionsDatabaseMode, kTableOptionsIndexMode}) {
    Open(mode);
    ASSERT_EQ(record_.tableCount, 2);
    for (WORD t = 1; t <= 2; ++t) {
      Choose(t);
      EXPECT_EQ(record_.currentTable, t);
      EXPECT_EQ(record_.shown, nullptr);
      EXPECT_EQ(record_.tables[t - 1].subPage, nullptr);
    }
    EXPECT_TRUE(Visible(GetDlgItem(page_, IDC_TABLEOP_TEXT)));
    EXPECT_EQ(SendDlgItemMessage(page_, IDC_TABLEOP_TABLES, CB_GETCOUNT, 0, 0), 2);
    // Open resets the record, so the first page must be gone before the loop opens the second.
    DestroyWindow(page_);
    page_ = nullptr;
  }
  EXPECT_EQ(GetShownMessageCount(), 0);
}

TEST_F(TableOptionsPages, EachTableGetsItsTypesSubPageBelowTheListAndOnlyTheChosenOneShows) {
  MakeTables({kDbase3Id, kParadoxId, MAKELONG(3, 1), kQueryId});
  Open(kTableOptionsDatabaseMode);
  RECT list{};
  GetWindowRect(GetDlgItem(page_, IDC_TABLEOP_TABLES), &list);
  // A RECT is mapped as its two corner points, from screen to page coordinates, so that it can be
  // compared with the page's left edge and with the bottom of the list.
  MapWindowPoints(nullptr, page_, reinterpret_cast<POINT*>(&list), 2);
  for (WORD t = 1; t <= 3; ++t) {
    HWND sub = record_.tables[t - 1].subPage;
    ASSERT_NE(sub, nullptr) << t;
    EXPECT_EQ(GetParent(sub), page_);
    RECT r{};
    GetWindowRect(sub, &r);
    MapWindowPoints(nullptr, page_, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, 0) << t;
    EXPECT_EQ(r.top, list.bottom + 15) << t;
  }
  EXPECT_EQ(record_.tables[3].subPage, nullptr);
  // Each sub-page is the one of its type: the controls tell them apart.
  EXPECT_NE(GetDlgItem(record_.tables[0].subPage, IDC_TABLEOP_COMPRESS), nullptr);
  EXPECT_NE(GetDlgItem(record_.tables[1].subPage, IDC_TABLEOP_CASE_SENSITIVE), nullptr);
  EXPECT_NE(GetDlgItem(record_.tables[2].subPage, IDC_TABLEOP_SQL_SYSTEM_TABLES), nullptr);

  // No current view: the first table is shown.
  EXPECT_EQ(record_.shown, record_.tables[0].subPage);
  // Table 4 has no sub-page, so after choosing it all three others must be hidden; going back to 1
  // then shows that a hidden sub-page comes back.
  for (WORD t : {2, 3, 4, 1}) {
    Choose(t);
    for (WORD other = 1; other <= 3; ++other)
      EXPECT_EQ(Visible(record_.tables[other - 1].subPage), other == t)
          << "chose " << t << " looked at " << other;
  }
}

TEST_F(TableOptionsPages, TheDatabasePageReadsTheSqlSettingsAndTheTablesChoices) {
  MakeTables({kDbase3Id, MAKELONG(3, 1)});
  // This bit is the user's read-only choice, kept apart from the open flag that marks a table
  // opened read-only.
  d_->tables[0].tableFlags |= 0x0001;
  // The settings are written before Open because the page reads them once while opening. The key
  // iReadOnly is not written here and is expected to come out as 0.
  WritePrivateProfileString("SQL", "iIncludeSystemTable", "1", "VELQUIST.INI");
  WritePrivateProfileString("SQL", "iCacheTableNameOn", "0", "VELQUIST.INI");
  Open(kTableOptionsDatabaseMode);
  EXPECT_EQ(record_.sqlSettings[0], 0);
  EXPECT_EQ(record_.sqlSettings[1], 1);
  EXPECT_EQ(record_.sqlSettings[2], 0);
  const TableOptionsEntry& dbase = record_.tables[0];
  // The user's read-only choice is a wish the page may change: only a table opened read-only is marked.
  EXPECT_EQ(dbase.readOnlyMark, 0);
  EXPECT_EQ(dbase.readOnlyChoice, 1);
  EXPECT_EQ(dbase.oemChoice, static_cast<DWORD>(IsTableOem(d_->tables[0].openTable)));
  EXPECT_EQ(dbase.typeId, d_->tables[0].typeId);
  EXPECT_EQ(IsDlgButtonChecked(dbase.subPage, IDC_TABLEOP_READ_ONLY), BST_CHECKED);
  // Which of the two buttons is checked depends on the table, so the test only demands that they
  // differ, which means exactly one is checked.
  EXPECT_NE(IsDlgButtonChecked(dbase.subPage, IDC_TABLEOP_OEM),
            IsDlgButtonChecked(dbase.subPage, IDC_TABLEOP_ANSI));
  // The database page reads no index list.
  EXPECT_EQ(dbase.indexList, nullptr);
  Choose(2);
  HWND sql = record_.tables[1].subPage;
  EXPECT_EQ(IsDlgButtonChecked(sql, IDC_TABLEOP_SQL_SYSTEM_TABLES), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(sql, IDC_TABLEOP_SQL_CACHE_NAMES), BST_UNCHECKED);
  EXPECT_EQ(IsDlgButtonChecked(sql, IDC_TABLEOP_SQL_READ_ONLY), BST_UNCHECKED);
}

TEST_F(TableOptionsPages, ADbaseTableWithTwoIndexFilesSelectsTheFirstAndMayCloseIt) {
  MakeTables({kDbase3Id, kDbase3Id});
  // The length is given because the text contains NULs: 9 + 1 bytes for the first name and 7 + 1
  // for the second make 18. Without it the string would end after NAMES.NDX.
  SetIndexFiles(1, std::string("NAMES.NDX\0QTY.NDX\0", 18));
  Open(kTableOptionsIndexMode);
  const LPCSTR list = record_.tables[0].indexList;
  ASSERT_NE(list, nullptr);
  // Compares 19 bytes: the 18 answered by the driver and the closing NUL that the page adds.
  EXPECT_EQ(std::memcmp(list, "NAMES.NDX\0QTY.NDX\0\0", 19), 0);
  // Each table's size asked first, then its list read into the size + 2.
  EXPECT_EQ(g_askedSizes, (std::vector<WORD>{0, 18, 0}));
  ASSERT_EQ(record_.shown, record_.tables[0].subPage);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"NAMES.NDX", "QTY.NDX"}));
  EXPECT_EQ(SendDlgItemMessage(record_.shown, IDC_TABLEOP_INDEX_LIST, LB_GETCURSEL, 0, 0), 0);
  for (int id :
       {IDC_TABLEOP_INDEX_LIST, IDC_TABLEOP_ADD_INDEX, IDC_TABLEOP_CLOSE_INDEX, IDC_TABLEOP_INDEX_LABEL})
    EXPECT_TRUE(Enabled(record_.shown, id)) << id;

  // The table without index files: "&Close Index" stays disabled, adding one is still offered.
  Choose(2);
  ASSERT_EQ(record_.shown, record_.tables[1].subPage);
  // A dBASE table without index files keeps an empty list, not a null one; null means that no list
  // was read or kept.
  ASSERT_NE(record_.tables[1].indexList, nullptr);
  EXPECT_EQ(record_.tables[1].indexList[0], '\0');
  EXPECT_TRUE(Listed().empty());
  EXPECT_TRUE(Enabled(record_.shown, IDC_TABLEOP_ADD_INDEX));
  EXPECT_FALSE(Enabled(record_.shown, IDC_TABLEOP_CLOSE_INDEX));

  // Disabled, everything goes grey; enabled again the first index is selected once more.
  Choose(1);
  EnableIndexControls(&record_, FALSE);
  for (int id : {IDC_TABLEOP_INDEX_LIST, IDC_TABLEOP_ADD_INDEX, IDC_TABLEOP_CLOSE_INDEX})
    EXPECT_FALSE(Enabled(record_.shown, id)) << id;
  // The selection is moved to the second name first, as otherwise the return to the first one
  // could not be seen.
  SendDlgItemMessage(record_.shown, IDC_TABLEOP_INDEX_LIST, LB_SETCURSEL, 1, 0);
  EnableIndexControls(&record_, TRUE);
  EXPECT_EQ(SendDlgItemMessage(record_.shown, IDC_TABLEOP_INDEX_LIST, LB_GETCURSEL, 0, 0), 0);
  EXPECT_TRUE(Enabled(record_.shown, IDC_TABLEOP_CLOSE_INDEX));
}

TEST_F(TableOptionsPages, AWindowsInAnotherLanguageKeepsNoIndexList) {
  MakeTables({kDbase3Id});
  SetIndexFiles(1, std::string("NAMES.NDX\0", 10));
  // The other language has to be loaded before the page opens, since the decision to keep a list
  // is made then. It is put back directly after opening, ahead of the checks.
  WriteProfileString("intl", "sLanguage", "deu");
  LoadIntlSettings();
  Open(kTableOptionsIndexMode);
  WriteProfileString("intl", "sLanguage", "enu");
  LoadIntlSettings();
  EXPECT_EQ(record_.tables[0].indexList, nullptr);
  EXPECT_TRUE(Listed().empty());
  EXPECT_FALSE(Enabled(record_.shown, IDC_TABLEOP_CLOSE_INDEX));
  EXPECT_EQ(GetShownMessageCount(), 0);
}

// The expected list is held as exact bytes, NULs included, so its size matters as much as its
// text.
struct CollectCase {
  const char* name;
  std::vector<std::string> entries;
  std::string list;
};

TEST_F(TableOptionsPages, CollectingTheIndexNamesMakesANewListFromTheListBox) {
  MakeTables({kDbase3Id});
  SetIndexFiles(1, std::string("OLD.NDX\0", 8));
  Open(kTableOptionsIndexMode);
  const CollectCase cases[] = {
      {"an empty list box gives the closing empty name alone", {}, std::string("\0", 1)},
      {"each name keeps its NUL and one more ends the list",
       {"A.NDX", "LONGER.MDX"},
       std::string("A.NDX\0LONGER.MDX\0\0", 18)},
  };
  HWND sub = record_.shown;
  HWND box = GetDlgItem(sub, IDC_TABLEOP_INDEX_LIST);
  for (const CollectCase& c : cases) {
    // Each case starts from an empty box, so the names from the driver or from the case before do
    // not mix in.
    SendMessage(box, LB_RESETCONTENT, 0, 0);
    for (const std::string& e : c.entries)
      SendMessage(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.c_str()));
    ASSERT_EQ(CollectIndexNames(sub, &record_.tables[0].indexList), 0) << c.name;
    // The string is built with an explicit size because the list has NULs inside: 6 bytes for
    // A.NDX, 11 for LONGER.MDX and the closing one make 18.
    EXPECT_EQ(std::string(record_.tables[0].indexList, c.list.size()), c.list) << c.name;
  }
  // A window without the index list leaves the list as it was.
  LPSTR before = record_.tables[0].indexList;
  // The list box is a child of the sub-page, so the page itself does not have it. That counts as
  // success, and the pointer must remain the very same one.
  EXPECT_EQ(CollectIndexNames(page_, &record_.tables[0].indexList), 0);
  EXPECT_EQ(record_.tables[0].indexList, before);
}

TEST_F(TableOptionsPages, ClosingThePageDestroysItsSubPagesAndGivesBackTheRecords) {
  MakeTables({kDbase3Id, kFoxProId, kParadoxId});
  Open(kTableOptionsIndexMode);
  // The handles are copied out first, because closing the page sets record_.tables to null and
  // they could not be read afterwards.
  std::vector<HWND> subs;
  for (WORD t = 0; t < 3; ++t) subs.push_back(record_.tables[t].subPage);
  for (HWND sub : subs) ASSERT_NE(sub, nullptr);
  DestroyWindow(page_);
  // Cleared so that TearDown does not use the handle of a window that is already destroyed.
  page_ = nullptr;
  for (HWND sub : subs) EXPECT_FALSE(IsWindow(sub));
  EXPECT_EQ(record_.page, nullptr);
  EXPECT_EQ(record_.tables, nullptr);
  EXPECT_EQ(record_.tableCount, 0);
  EXPECT_EQ(record_.proc, nullptr);
  EXPECT_EQ(record_.shown, nullptr);
}

TEST_F(TableOptionsPages, InstalledCommandsTakeThePagesCommands) {
  MakeTables({kDbase3Id, kDbase3Id});
  // The handler is passed as a plain function pointer, so its lambda cannot capture anything; a
  // static is reachable without a capture. It keeps its contents between runs and is therefore
  // cleared first.
  static std::vector<int> seen;
  seen.clear();
  SetTableOptionsCommands([](TableOptionsPage*, HWND, WPARAM wParam, LPARAM) -> LRESULT {
    seen.push_back(LOWORD(wParam));
    return 0;
  });
  Open(kTableOptionsIndexMode);
  Choose(2);
  // This click goes to the sub-page, not to the page, and must still reach the one installed
  // handler.
  SendMessage(record_.shown, WM_COMMAND, MAKEWPARAM(IDC_TABLEOP_ADD_INDEX, BN_CLICKED), 0);
  // The handler is kept outside the fixture, whose TearDown does not remove it, so it has to be
  // taken out here.
  SetTableOptionsCommands(nullptr);
  EXPECT_EQ(seen, (std::vector<int>{IDC_TABLEOP_TABLES, IDC_TABLEOP_ADD_INDEX}));
  // The installed handler decides what a choice shows.
  EXPECT_EQ(record_.currentTable, 1);
}

// ---- The commands and OK ----

TEST(DatabasePageIndexNames, EachLeadingParentRemovesAComponentAndStopsAtTheRoot) {
  const struct {
    const char* directory;
    const char* name;
    const char* resolved;
  } cases[] = {
      {"C:\\DATA\\APP", "..\\IDX\\ORDERS.NDX", "C:\\DATA\\IDX\\ORDERS.NDX"},
      {"C:\\DATA\\APP", "ORDERS.NDX", "C:\\DATA\\APP\\ORDERS.NDX"},
      {"C:\\DATA\\APP\\", "..\\..\\ORDERS.NDX", "C:\\ORDERS.NDX"},
      {"C:\\DATA", "..\\..\\..\\ORDERS.NDX", "C:\\ORDERS.NDX"},
      {"C:\\", "..\\ORDERS.NDX", "C:\\ORDERS.NDX"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ResolveIndexName(c.directory, c.name), c.resolved) << c.directory << " + " << c.name;
}

// The engine's entries the pages reach, answered by the test where it says so.
std::vector<OpenTableHead*> g_compacted;
// The one table whose compaction is answered with g_compactAnswer; while this is null, every call
// goes on to the real engine.
OpenTableHead* g_failCompact = nullptr;
SHORT g_compactAnswer = 0;
DriverProc g_realCompact = nullptr;
std::string g_setIndexList;

// Notes each call, including those that are made to fail, so tests can check the order and number
// of attempts. The real entry is stored as a generic DriverProc and must be cast back to its own
// signature before the call.
SHORT CompactAsTold(OpenTableHead* table) {
  g_compacted.push_back(table);
  if (table == g_failCompact) return g_compactAnswer;
  return reinterpret_cast<SHORT (*)(OpenTableHead*)>(g_realCompact)(table);
}

SHORT SetExtIdxRecorded(OpenTableHead*, WORD length, LPCSTR list) {
  // Taken by length, since the list contains NULs and would otherwise be cut after its first name.
  g_setIndexList.assign(list, length);
  return 0;
}

class DatabasePages : public TableOptionsPages {
 protected:
  void SetUp() override {
    // The base goes first because it fetches entries_, which the lines below read and change.
    TableOptionsPages::SetUp();
    InstallDatabasePages();
    // Keys over fields are compiled by the formula library through the record sets' field services.
    ASSERT_NE(formulatest::StartFormulaLibrary(), nullptr);
    InstallRecordSetServices();
    g_realCompact = entries_[kEntryCompactTable];
    // Only saved here. The test that records index lists replaces this entry itself and leaves it
    // to TearDown to restore.
    realSetExtIdx_ = entries_[kEntrySetExtIdx];
    entries_[kEntryCompactTable] = reinterpret_cast<DriverProc>(&CompactAsTold);
    g_compacted.clear();
    g_failCompact = nullptr;
    g_setIndexList.clear();
  }
  void TearDown() override {
    // The base TearDown leaves the installed commands in place, so they are removed here;
    // otherwise tests of the plain fixture would run with them.
    SetTableOptionsCommands(nullptr);
    entries_[kEntryCompactTable] = g_realCompact;
    entries_[kEntrySetExtIdx] = realSetExtIdx_;
    TableOptionsPages::TearDown();
  }

  // Puts the control into the state a real click would leave and then sends the notification,
  // since the message alone changes no check mark. It does not ask whether the control is enabled,
  // which the test of read-only tables relies on.
  void Click(int id) {
    HWND sub = record_.shown;
    HWND button = GetDlgItem(sub, id);
    ASSERT_NE(button, nullptr) << id;
    // The low four bits of a button's style hold its kind; the other bits would spoil the
    // comparison.
    const LONG style = GetWindowLong(button, GWL_STYLE) & 0x0F;
    if (style == BS_AUTORADIOBUTTON) {
      // Covers the radio pairs of both the dBASE and the Paradox sub-page; those not present on
      // the shown one are skipped.
      for (int other :
           {IDC_TABLEOP_OEM, IDC_TABLEOP_ANSI, IDC_TABLEOP_CASE_SENSITIVE, IDC_TABLEOP_CASE_INSENSITIVE})
        if (GetDlgItem(sub, other)) CheckDlgButton(sub, other, BST_UNCHECKED);
      CheckDlgButton(sub, id, BST_CHECKED);
    } else if (style == BS_AUTOCHECKBOX) {
      CheckDlgButton(sub, id, IsDlgButtonChecked(sub, id) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
    }
    SendMessage(sub, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
  }
  // Sent to the page itself, not to a sub-page. The page stays open afterwards, so tests can still
  // read record_.
  void PressOk() { SendMessage(page_, WM_COMMAND, IDOK, 0); }
  bool Oem(WORD table) const { return IsTableOem(d_->tables[table - 1].openTable) != 0; }

  DriverProc realSetExtIdx_ = nullptr;
};

TEST_F(DatabasePages, ATableOpenedReadOnlyShowsItsOptionsDisabledAndTakesNoneOfThem) {
  MakeTables({kDbase3Id});
  // Must be set before Open, as it decides how the controls are first shown.
  d_->tables[0].openFlags |= 0x8000;
  const bool oem = Oem(1);
  Open(kTableOptionsDatabaseMode);
  for (int id : {IDC_TABLEOP_COMPRESS, IDC_TABLEOP_OEM, IDC_TABLEOP_ANSI, IDC_TABLEOP_READ_ONLY})
    EXPECT_FALSE(Enabled(record_.shown, id)) << id;
  // Whatever the controls say, OK changes nothing of it.
  record_.tables[0].compressChoice = 1;
  // Clicks whichever character set the table does not have, so that a change wrongly applied would
  // show.
  Click(oem ? IDC_TABLEOP_ANSI : IDC_TABLEOP_OEM);
  Click(IDC_TABLEOP_READ_ONLY);
  PressOk();
  EXPECT_TRUE(g_compacted.empty());
  EXPECT_EQ(Oem(1), oem);
  EXPECT_EQ(d_->tables[0].tableFlags & 1, 0);
  EXPECT_EQ(d_->modified, 0);
  EXPECT_EQ(GetShownMessageCount(), 0);
}

TEST_F(DatabasePages, ACompressFailureIsReportedAndTheOtherChangesStillApply) {
  MakeTables({kDbase3Id, kDbase3Id});
  g_failCompact = d_->tables[0].openTable;
  // Unlike kEngineBusy, this answer asks the user nothing and leads straight to the failure
  // message.
  g_compactAnswer = -1002;
  // A deliberately wrong count: if it were not read again it would stay 99 instead of becoming 3
  // and 4.
  d_->tables[0].recordCount = 99;
  d_->tables[1].recordCount = 99;
  const bool oem = Oem(1);
  Open(kTableOptionsDatabaseMode);
  ASSERT_TRUE(Enabled(record_.shown, IDC_TABLEOP_COMPRESS));
  Click(IDC_TABLEOP_COMPRESS);
  EXPECT_FALSE(Enabled(record_.shown, IDC_TABLEOP_COMPRESS));
  Click(oem ? IDC_TABLEOP_ANSI : IDC_TABLEOP_OEM);
  Choose(2);
  Click(IDC_TABLEOP_COMPRESS);
  Click(IDC_TABLEOP_READ_ONLY);
  // Back on the first table its choices are as left.
  Choose(1);
  EXPECT_FALSE(Enabled(record_.shown, IDC_TABLEOP_COMPRESS));
  EXPECT_EQ(IsDlgButtonChecked(record_.shown, IDC_TABLEOP_OEM) == BST_CHECKED, !oem);
  PressOk();
  // The failure on the first table does not stop the run; the second is compacted as well, in
  // table order.
  EXPECT_EQ(g_compacted, (std::vector<OpenTableHead*>{d_->tables[0].openTable, d_->tables[1].openTable}));
  ASSERT_EQ(GetShownMessageIds(), (std::vector<UINT>{IDS_COMPRESS_FAILED}));
  EXPECT_EQ(Oem(1), !oem);
  EXPECT_EQ(d_->tables[0].recordCount, 3) << "the count read again after the attempt";
  EXPECT_EQ(d_->tables[1].recordCount, 4);
  EXPECT_EQ(d_->tables[1].tableFlags & 1, 1);
  EXPECT_EQ(d_->modified, 1);
}

TEST_F(DatabasePages, ABusyTableWhoseQuestionIsCancelledKeepsThatChangeUnapplied) {
  MakeTables({kDbase3Id});
  g_failCompact = d_->tables[0].openTable;
  g_compactAnswer = kEngineBusy;
  Open(kTableOptionsDatabaseMode);
  Click(IDC_TABLEOP_COMPRESS);
  Click(IDC_TABLEOP_READ_ONLY);
  // The answer is set ahead of OK, because the question comes up while OK is still being handled.
  ShowMessageAnswer(kAnswerCancel);
  PressOk();
  // One attempt only: after Cancel the compaction is not tried again.
  EXPECT_EQ(g_compacted.size(), 1u);
  // Only the busy question was shown, no compress failure.
  EXPECT_EQ(GetShownMessageCount(), 1);
  EXPECT_NE(GetShownMessageId(0), static_cast<UINT>(IDS_COMPRESS_FAILED));
  // The choice stays set because it was not carried out, which keeps it pending on the page that
  // is still open.
  EXPECT_EQ(record_.tables[0].compressChoice, 1);
  EXPECT_EQ(d_->tables[0].tableFlags & 1, 1) << "the read-only choice is not the busy table's";
}

TEST_F(DatabasePages, AddedIndexNamesAreGivenToTheTableOnOk) {
  MakeTables({kDbase3Id});
  SetIndexFiles(1, std::string("OLD.NDX\0", 8));
  entries_[kEntrySetExtIdx] = reinterpret_cast<DriverProc>(&SetExtIdxRecorded);
  Open(kTableOptionsIndexMode);
  HWND list = GetDlgItem(record_.shown, IDC_TABLEOP_INDEX_LIST);
  // With several files chosen the first word is the directory and the rest are names resolved
  // against it, so two are added, not three. A single file comes as one full path, as in the next
  // call, which adds one.
  EXPECT_EQ(AddChosenIndexNames(list, "C:\\DATA\\APP ..\\IDX\\ORDERS.NDX NAMES.NDX"), 2);
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(AddChosenIndexNames(list, "C:\\ONE.MDX"), 1);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"OLD.NDX", "C:\\DATA\\IDX\\ORDERS.NDX",
                                                "C:\\DATA\\APP\\NAMES.NDX", "C:\\ONE.MDX"}));
  // "&Close Index" removes the selected one and selects the one before it, being the last.
  SendMessage(list, LB_SETCURSEL, 3, 0);
  Click(IDC_TABLEOP_CLOSE_INDEX);
  // Of the four names the last, item 3, was removed, so the selection falls back to item 2.
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 2);
  SendMessage(list, LB_SETCURSEL, 0, 0);
  Click(IDC_TABLEOP_CLOSE_INDEX);
  // Removing item 0 moves the next name into its place, and the selection stays at 0.
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 0);
  PressOk();
  // Two names are left: 22 + 1 and 21 + 1 bytes, and the closing NUL makes 46. The length handed
  // to the driver includes that last NUL.
  EXPECT_EQ(g_setIndexList, std::string("C:\\DATA\\IDX\\ORDERS.NDX\0C:\\DATA\\APP\\NAMES.NDX\0\0", 46));
}

TEST_F(DatabasePages, AServerTableShowsTheSqlSwitchesWhichOkWritesToTheSqlSection) {
  VELQ_REQUIRE_TOOL(velqtest::ShellLine("command -v crudini") != "", "crudini");
  MakeTables({kDbase3Id, MAKELONG(3, 1)});
  Open(kTableOptionsDatabaseMode);
  Choose(2);
  HWND sql = record_.shown;
  ASSERT_EQ(sql, record_.tables[1].subPage);
  for (int id : {IDC_TABLEOP_SQL_READ_ONLY, IDC_TABLEOP_SQL_SYSTEM_TABLES, IDC_TABLEOP_SQL_CACHE_NAMES})
    EXPECT_TRUE(Visible(GetDlgItem(sql, id))) << id;
  for (int id : {106, 111, 191, 192}) EXPECT_EQ(GetDlgItem(sql, id), nullptr) << "no password control " << id;
  Click(IDC_TABLEOP_SQL_READ_ONLY);
  Click(IDC_TABLEOP_SQL_CACHE_NAMES);
  // Leaving for another table keeps the switches.
  Choose(1);
  PressOk();
  // The file is read with an outside tool, so the check does not depend on the program's own way
  // of reading settings.
  const std::string ini = GetSettingsDirectory() + std::string("/") + kProgramIniFile;
  auto get = [&](const char* key) {
    // Error output is joined to the answer, so a missing key gives text that matches neither 0 nor
    // 1.
    return velqtest::ShellLine("crudini --get '" + ini + "' SQL " + key + " 2>&1");
  };
  EXPECT_EQ(get("iReadOnly"), "1");
  // This switch was never clicked and is still expected in the file, so OK writes all three and
  // not just the changed ones.
  EXPECT_EQ(get("iIncludeSystemTable"), "0");
  EXPECT_EQ(get("iCacheTableNameOn"), "1");
}

TEST_F(DatabasePages, ParadoxCaseSensitivityIsWrittenAndItsFieldsMoveBetweenTheLists) {
  MakeTables({kParadoxId});
  Open(kTableOptionsDatabaseMode);
  EXPECT_EQ(IsDlgButtonChecked(record_.shown, IDC_TABLEOP_CASE_SENSITIVE), BST_CHECKED);
  Click(IDC_TABLEOP_CASE_INSENSITIVE);
  PressOk();
  // The default of 7 is neither valid choice, so a key that was not written cannot pass for 0.
  EXPECT_EQ(ReadIniInt(IDS_KEY_PARADOX_CASE_SENSITIVE, 7), 0);
  // The first page must be gone before Open resets the record that both pages share.
  DestroyWindow(page_);
  Open(kTableOptionsIndexMode);
  HWND sub = record_.shown;
  HWND fields = GetDlgItem(sub, IDC_TABLEOP_FIELDS);
  ASSERT_EQ(SendMessage(fields, LB_GETCOUNT, 0, 0), 2);
  EXPECT_TRUE(Enabled(sub, IDC_TABLEOP_ADD_FIELD));
  EXPECT_FALSE(Enabled(sub, IDC_TABLEOP_REMOVE_FIELD));
  EXPECT_FALSE(Enabled(sub, IDC_TABLEOP_CLEAR_FIELDS));
  // The item data identifies the field, whatever its position, and has to travel with it to the
  // other list.
  const LRESULT qty = SendMessage(fields, LB_GETITEMDATA, 1, 0);
  SendMessage(fields, LB_SETCURSEL, 1, 0);
  Click(IDC_TABLEOP_ADD_FIELD);
  HWND picked = GetDlgItem(sub, IDC_TABLEOP_KEY_FIELDS);
  ASSERT_EQ(SendMessage(picked, LB_GETCOUNT, 0, 0), 1);
  EXPECT_EQ(SendMessage(picked, LB_GETITEMDATA, 0, 0), qty);
  EXPECT_TRUE(Enabled(sub, IDC_TABLEOP_REMOVE_FIELD));
  // With the second field moved away, the remaining one is item 0.
  SendMessage(fields, LB_SETCURSEL, 0, 0);
  Click(IDC_TABLEOP_ADD_FIELD);
  EXPECT_FALSE(Enabled(sub, IDC_TABLEOP_ADD_FIELD)) << "nothing left to add";
  Click(IDC_TABLEOP_CLEAR_FIELDS);
  EXPECT_EQ(SendMessage(picked, LB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(SendMessage(fields, LB_GETCOUNT, 0, 0), 2);
  EXPECT_TRUE(Enabled(sub, IDC_TABLEOP_ADD_FIELD));
  EXPECT_FALSE(Enabled(sub, IDC_TABLEOP_REMOVE_FIELD));
}

// A Paradox driver's answers: one secondary index over QTY; the index asked for and the one deleted.
WORD g_qtyNumber = 0;
// Holds the number of keys in each request, not index numbers.
std::vector<WORD> g_indexAsked;
std::vector<WORD> g_indexDeleted;

// The literal's own ending NUL follows the written one, so 7 bytes are copied: BYQTY, its NUL and
// the NUL that closes the list.
SHORT SecondaryIndexes(OpenTableHead*, BYTE* buffer, WORD size) {
  const char names[] = "BYQTY\0";
  std::memcpy(buffer, names, std::min<size_t>(size, sizeof names));
  return 0;
}
// Knows index 1 only and fails for any other number. The answer is two words: a field count of 1,
// then the driver's number of that field.
SHORT SecondaryIndexInfo(OpenTableHead*, WORD index, BYTE* buffer, WORD) {
  if (index != 1) return -1;
  WriteLE16(buffer, 1);
  WriteLE16(buffer + 2, g_qtyNumber);
  return 0;
}
// Answers each request with index number 7, which the deletion is then expected to pass on.
SHORT IndexAsked(OpenTableHead*, const void* keys, WORD* index, WORD, WORD, WORD) {
  g_indexAsked.push_back(static_cast<const ExprList*>(keys)->count);
  *index = 7;
  return 0;
}
SHORT IndexDeleted(OpenTableHead*, WORD index) {
  g_indexDeleted.push_back(index);
  return 0;
}

TEST_F(DatabasePages, AParadoxSecondaryIndexIsListedMadeAndDeletedOverItsFields) {
  MakeTables({kParadoxId});
  // Taken from the document rather than written as a constant, so the page can match the answer to
  // QTY. It must be set before the page asks about the index.
  g_qtyNumber = d_->tables[0].fields[1].driverFieldNumber;
  g_indexAsked.clear();
  g_indexDeleted.clear();
  // The two arrays belong together by position: each entry number is replaced by the answer at the
  // same place.
  const int swapped[] = {kEntryGetSecondaryIndexes, kEntryGetSecondaryIndexInfo, kEntryIndex,
                         kEntryDeleteIndex};
  const DriverProc answers[] = {
      reinterpret_cast<DriverProc>(&SecondaryIndexes), reinterpret_cast<DriverProc>(&SecondaryIndexInfo),
      reinterpret_cast<DriverProc>(&IndexAsked), reinterpret_cast<DriverProc>(&IndexDeleted)};
  DriverProc kept[4];
  for (int i = 0; i < 4; ++i) {
    kept[i] = entries_[swapped[i]];
    entries_[swapped[i]] = answers[i];
  }
  Open(kTableOptionsIndexMode);
  HWND sub = record_.shown;
  HWND combo = GetDlgItem(sub, IDC_TABLEOP_SECONDARY_INDEX);
  ASSERT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 1);
  SendMessage(sub, WM_COMMAND, MAKEWPARAM(IDC_TABLEOP_SECONDARY_INDEX, CBN_SELCHANGE),
              reinterpret_cast<LPARAM>(combo));
  HWND picked = GetDlgItem(sub, IDC_TABLEOP_KEY_FIELDS);
  ASSERT_EQ(SendMessage(picked, LB_GETCOUNT, 0, 0), 1);
  char name[16] = "";
  SendMessage(picked, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(name));
  EXPECT_STREQ(name, "QTY");
  // Both fields picked: the index asked for has two keys.
  HWND fields = GetDlgItem(sub, IDC_TABLEOP_FIELDS);
  SendMessage(fields, LB_SETCURSEL, 0, 0);
  Click(IDC_TABLEOP_ADD_FIELD);
  Click(IDC_TABLEOP_PARADOX_ADD_INDEX);
  // QTY was already among the keys from the chosen index, and the added field makes two.
  EXPECT_EQ(g_indexAsked, (std::vector<WORD>{2}));
  EXPECT_TRUE(g_indexDeleted.empty());
  // Deleting the chosen index finds it by its one field and deletes that index.
  SendMessage(combo, CB_SETCURSEL, 0, 0);
  Click(IDC_TABLEOP_PARADOX_DELETE_INDEX);
  // The chosen index is over QTY alone, so the second request carries one key; it is answered with
  // 7, and that number is the one deleted.
  EXPECT_EQ(g_indexAsked, (std::vector<WORD>{2, 1}));
  EXPECT_EQ(g_indexDeleted, (std::vector<WORD>{7}));
  EXPECT_EQ(GetShownMessageCount(), 0);
  // Neither TearDown restores these four entries, so the test puts them back itself.
  for (int i = 0; i < 4; ++i) entries_[swapped[i]] = kept[i];
}

}  // namespace
