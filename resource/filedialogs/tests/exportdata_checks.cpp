// The Export Data dialog over a document of two dBASE tables, on its template: the number of fields a
// target type takes, the query file's refusals, the fixed-length layout, and the fields a database
// type cannot store (left out after the user agrees); and Save As of a query file with the view's sort
// and find.
#include "resource/filedialogs/exportdata.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "datamgr/documents/tests/docfile_fixture.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/transfer/fixedlengthlayout.h"
#include "datamgr/transfer/tests/fixedlength_testing.h"
#include "resource/fielddefinition/flddefpanels_ids.h"
#include "resource/filedialogs/filedialogs_ids.h"
#include "resource/framework/dlgprocs.h"
#include "resource/framework/drawhelpers.h"
#include "resource/framework/messagedialog.h"
#include "resource/framework/tests/lists_fixture.h"
#include "resource/views/documentaccess.h"
#include "testing/outsidetools.h"
#include "user.h"
#include "user/testing.h"
#include "utils/memory.h"
#include "utils/message.h"
#include "utils/propatoms.h"
#include "utils/submem.h"

using namespace docfiletest;

namespace {

// The type box's entries of the test: a dBASE III+ file, a query file, all files.
enum TypePosition { kDbaseTarget = 0, kQueryTarget = 1, kAnyFile = 2 };
// Position in the global type table of the entry that plays the server database. The tests change
// that entry, so the fixture keeps a copy of it.
constexpr WORD kServerTypeIndex = 1;

// Joins a document of two tables, a window made from the export template and an ExportDialogState,
// so that a test can call the dialog's functions directly. Field ids count tables and fields from
// 1 while the document's arrays count from 0: MakeFieldId(2, 1) is the first field of
// d_->tables[1].
class ExportData : public DocFileTest {
 protected:
  void SetUp() override {
    DocFileTest::SetUp();
    // The atoms are global and outlive a test, so only the first set-up creates them.
    if (!PropertyAtoms) PropertyAtoms = CreatePropertyAtoms();
    InstallMessageDialogs();
    // The dialogs read the document's table and field lists through its access (start-up's).
    InstallDocumentAccess();
    d_ = MakeDocument(Path("EXPORT.VLQ"), 2);
    ASSERT_NE(d_, nullptr);
    state_.source = d_;
    WORD query = 0;
    ASSERT_TRUE(FindDatabaseType(&query, kTypeQuery, 0));
    // The order must match TypePosition and the texts added to the type box below, because the
    // box's selected position stands for the entry at the same place.
    const FileTypeEntry entries[] = {{kFileTypeDatabase, 0}, {kFileTypeQuery, query}, {kFileTypeAllFiles, 0}};
    state_.file.fileTypes = LocalAlloc(LMEM_MOVEABLE, sizeof entries);
    std::memcpy(LocalLock(state_.file.fileTypes), entries, sizeof entries);
    LocalUnlock(state_.file.fileTypes);
    // A modeless window leaves control with the test. Its procedure does nothing, so the dialog's
    // own set-up runs only when a test calls InitExportDialog.
    dialog_ = CreateDialogParam(GetModuleHandle(nullptr), MAKEINTRESOURCE(IDD_FILE_EXPORT), nullptr,
                                DoNothingDialogProc, 0);
    ASSERT_NE(dialog_, nullptr);
    state_.file.dialog = dialog_;
    for (const char* text : {"dBASE III+", "Query", "All Files"})
      SendDlgItemMessage(dialog_, IDC_FILEDLG_TYPES, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    Target(kDbaseTarget);
    CheckDlgButton(dialog_, IDC_EXPORT_ALL_RECORDS, BST_CHECKED);
    // Copies of the two global type entries that tests edit in place. TearDown writes them back,
    // or a changed limit or flag would reach the next test.
    dbase_ = *GetDatabaseType(0);
    server_ = *GetDatabaseType(kServerTypeIndex);
    // Messages raised during set-up must not count in a test that compares the whole list of shown
    // ids.
    ResetShownMessages();
  }
  void TearDown() override {
    *GetDatabaseType(0) = dbase_;
    *GetDatabaseType(kServerTypeIndex) = server_;
    ReleaseExportDialogState(&state_);
    LocalFree(state_.file.fileTypes);
    DestroyWindow(dialog_);
    // Lets the messages left by the destroyed window run out before the base fixture takes the
    // document down.
    UserPumpUntilIdle();
    DocFileTest::TearDown();
  }

  void Target(TypePosition at) { SendDlgItemMessage(dialog_, IDC_FILEDLG_TYPES, CB_SETCURSEL, at, 0); }
  HWND List(int id) const { return GetDlgItem(dialog_, id); }
  // The text is only a placeholder; the field id in the item data is what the tests rely on. The
  // position comes from LB_ADDSTRING's answer, since a sorted list may not append. LB_SETSEL works
  // on multiple-selection lists only, so selected may be true only for such a list.
  static void Add(HWND list, DWORD id, bool selected = false) {
    const LRESULT at = SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("field"));
    SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(id));
    if (selected) SendMessage(list, LB_SETSEL, TRUE, at);
  }
  // Replaces the chosen list instead of adding to it, so each case starts from exactly the given
  // ids. An id given several times is listed several times.
  void Choose(const std::vector<DWORD>& ids) {
    SendMessage(List(IDC_EXPORT_CHOSEN), LB_RESETCONTENT, 0, 0);
    for (DWORD id : ids) Add(List(IDC_EXPORT_CHOSEN), id);
  }
  // The first table stands for a server database's table.
  void FirstTableOnAServer() {
    d_->tables[0].typeIndex = kServerTypeIndex;
    // This edits the global type entry, not the document, so the change lasts until StartCase or
    // TearDown puts the copy back.
    GetDatabaseType(kServerTypeIndex)->browseFlags = 2;
  }
  // A case of a table: no message shown yet, the first table on a server or a dBASE file.
  void StartCase(bool server) {
    ResetShownMessages();
    *GetDatabaseType(kServerTypeIndex) = server_;
    d_->tables[0].typeIndex = 0;
    if (server) FirstTableOnAServer();
  }
  int Count(int id) const { return static_cast<int>(SendMessage(List(id), LB_GETCOUNT, 0, 0)); }

  DocumentData* d_ = nullptr;
  HWND dialog_ = nullptr;
  ExportDialogState state_;
  DatabaseType dbase_{};
  DatabaseType server_{};
};

TEST_F(ExportData, TheChosenFieldsMayNotOutnumberTheTargetTypesFields) {
  // The dBASE target takes 255 fields: 250 + 5 just fits, while 250 + 6 is refused as a whole and
  // not cut down to 5. The All Files target sets no such limit, so 255 + 3 goes through.
  const struct {
    int have;
    int adding;
    TypePosition target;
    int added;
  } cases[] = {
      {250, 6, kDbaseTarget, 0}, {250, 5, kDbaseTarget, 5}, {255, 1, kDbaseTarget, 0},
      {0, 2, kDbaseTarget, 2},   {255, 3, kAnyFile, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.have) + " + " + std::to_string(c.adding));
    ResetShownMessages();
    Target(c.target);
    // One field repeated is enough to fill the list, because the limit counts entries and not
    // different fields.
    Choose(std::vector<DWORD>(static_cast<size_t>(c.have), MakeFieldId(2, 1)));
    SendMessage(List(IDC_EXPORT_FIELDS), LB_RESETCONTENT, 0, 0);
    for (int i = 0; i < c.adding; ++i) Add(List(IDC_EXPORT_FIELDS), MakeFieldId(1, 1), true);
    EXPECT_EQ(AddSelectedExportFields(&state_), c.added);
    EXPECT_EQ(Count(IDC_EXPORT_CHOSEN), c.have + c.added);
    const std::vector<UINT> refused{IDS_FLDDEF_TOO_MANY_FIELDS};
    // In this table an added count of 0 marks the refused cases: they show exactly one message,
    // the others none.
    EXPECT_EQ(GetShownMessageIds(), c.added == 0 ? refused : std::vector<UINT>{});
  }
}

TEST_F(ExportData, TheSetUpListsTheTablesTheChosenFieldsAndTheExportsTablesFields) {
  // The no-field id sits between two real ones, so leaving it out must also close the gap: the
  // second table's field moves from position 2 to position 1.
  state_.chosenFields = {MakeFieldId(1, 2), kNoField, MakeFieldId(2, 1)};
  state_.exportTable = 2;
  state_.view.sortFields = {MakeFieldId(1, 1)};
  OPENFILENAME ofn{};
  ofn.lStructSize = sizeof ofn;
  // Set up as the common dialog would pass it: lCustData holds the address of the state's file
  // member, and the set-up finds the surrounding export state from there.
  ofn.lCustData = reinterpret_cast<LPARAM>(&state_.file);
  InitExportDialog(dialog_, 0, &ofn);
  EXPECT_EQ(SendMessage(GetDlgItem(dialog_, IDC_EXPORT_TABLES), CB_GETCOUNT, 0, 0), 2);
  ASSERT_EQ(Count(IDC_EXPORT_CHOSEN), 2) << "the no-field id is left out";
  char text[64] = "";
  SendMessage(List(IDC_EXPORT_CHOSEN), LB_GETTEXT, 1, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, "T1.NAME");
  EXPECT_EQ(SendMessage(List(IDC_EXPORT_CHOSEN), LB_GETITEMDATA, 1, 0),
            static_cast<LRESULT>(MakeFieldId(2, 1)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog_, IDC_EXPORT_REMOVE)));
  // A sorted view offers its found set.
  EXPECT_EQ(IsDlgButtonChecked(dialog_, IDC_EXPORT_FOUND_SET), BST_CHECKED);
  // The table chosen lists its fields.
  HWND tables = GetDlgItem(dialog_, IDC_EXPORT_TABLES);
  // The high word of a table's item data is its number, so 2 shows that the state's exportTable
  // was preselected.
  EXPECT_EQ(HIWORD(SendMessage(tables, CB_GETITEMDATA, SendMessage(tables, CB_GETCURSEL, 0, 0), 0)), 2);
  // The window's own procedure ignores notifications, so the selection change is handed to the
  // command handler directly; 1 means it was handled.
  EXPECT_EQ(HandleExportCommand(&state_, IDC_EXPORT_TABLES, tables, CBN_SELCHANGE), 1);
  ASSERT_EQ(Count(IDC_EXPORT_FIELDS), 2);
  EXPECT_EQ(SendMessage(List(IDC_EXPORT_FIELDS), LB_GETITEMDATA, 0, 0),
            static_cast<LRESULT>(MakeFieldId(2, 1)));
  EXPECT_EQ(GetShownMessageCount(), 0);
}

TEST_F(ExportData, AFieldAddedTwiceIsListedTwice) {
  // The field stays selected after being added, so the second call finds the same selection and
  // appends it again.
  Add(List(IDC_EXPORT_FIELDS), MakeFieldId(1, 2), true);
  EXPECT_EQ(AddSelectedExportFields(&state_), 1);
  EXPECT_EQ(AddSelectedExportFields(&state_), 1);
  ASSERT_EQ(Count(IDC_EXPORT_CHOSEN), 2);
  char text[64] = "";
  SendMessage(List(IDC_EXPORT_CHOSEN), LB_GETTEXT, 1, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, "T0.QTY") << "qualified: the document has two tables";
}

TEST_F(ExportData, AQueryFileTakesOneServerTablesFieldsAndItsFoundSetOnlyWhenSortedOnIt) {
  const DWORD name = MakeFieldId(1, 1), qty = MakeFieldId(1, 2), joined = MakeFieldId(2, 1);
  const DWORD calculated = MakeFieldId(kCalcTableId, 1);
  // Each refused case breaks one rule. A sort or find on the exported table plus another table, or
  // on a calculated field, gets the "several" message; one wholly on the joined table gets the
  // "other" message. The case exporting all records is accepted although its sort is on the joined
  // table, because sort and find matter only for a found set.
  const struct {
    const char* what;
    bool server;
    std::vector<DWORD> fields;
    bool foundSet;
    std::vector<DWORD> sort;
    std::vector<DWORD> find;
    UINT refusal;  // 0: accepted
  } cases[] = {
      {"not a server table", false, {name}, false, {}, {}, IDS_EXPORT_SQL_ONLY},
      {"a calculated field", true, {name, calculated}, false, {}, {}, IDS_EXPORT_QUERY_FIELDS},
      {"another table's field", true, {name, joined}, false, {}, {}, IDS_EXPORT_QUERY_FIELDS},
      {"all records of one server table", true, {name, qty}, false, {joined}, {}, 0},
      {"found set sorted on a joined field too",
       true,
       {name},
       true,
       {qty, joined},
       {},
       IDS_EXPORT_QUERY_SORT_SEVERAL},
      {"found set sorted on a calculated field",
       true,
       {name},
       true,
       {calculated},
       {},
       IDS_EXPORT_QUERY_SORT_SEVERAL},
      {"found set sorted on the joined table", true, {name}, true, {joined}, {}, IDS_EXPORT_QUERY_SORT_OTHER},
      {"found set found on both tables",
       true,
       {name},
       true,
       {qty},
       {name, joined},
       IDS_EXPORT_QUERY_FIND_SEVERAL},
      {"found set found on the joined table", true, {name}, true, {}, {joined}, IDS_EXPORT_QUERY_FIND_OTHER},
      {"found set sorted and found on its table", true, {name}, true, {qty}, {name}, 0},
  };
  Target(kQueryTarget);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StartCase(c.server);
    Choose(c.fields);
    // Both buttons are set by hand, since CheckDlgButton does not clear the other button of a
    // group.
    CheckDlgButton(dialog_, IDC_EXPORT_FOUND_SET, c.foundSet ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog_, IDC_EXPORT_ALL_RECORDS, c.foundSet ? BST_UNCHECKED : BST_CHECKED);
    state_.view.sortFields = c.sort;
    state_.view.findFields = c.find;
    // The check answers 1 to keep the dialog open and 0 to go on.
    EXPECT_EQ(CheckExportFields(&state_), c.refusal ? 1 : 0);
    EXPECT_EQ(GetShownMessageIds(), c.refusal ? std::vector<UINT>{c.refusal} : std::vector<UINT>{});
    // The button's state is taken over even when the choice is refused, so the found-set cases
    // expect 1 whatever the outcome.
    EXPECT_EQ(state_.foundSetOnly, c.foundSet ? 1 : 0);
    EXPECT_EQ(Count(IDC_EXPORT_CHOSEN), static_cast<int>(c.fields.size())) << "the choices stay";
  }
}

// The ids shared by the tests below: two fields of the first table, one of the second, and one
// that belongs to no table but is calculated.
constexpr DWORD kName = MakeFieldId(1, 1);
constexpr DWORD kQty = MakeFieldId(1, 2);
constexpr DWORD kJoined = MakeFieldId(2, 1);
constexpr DWORD kCalculated = MakeFieldId(kCalcTableId, 1);

// Save As of the first table as a query file: the sort and find must stay on the table, whose type
// must store them; every refusal keeps the dialog open.
TEST_F(ExportData, SavingAsAQueryFileRefusesASortOrFindOffTheTable) {
  // The last case leaves the first table with its dBASE type. Its sort is on the table itself, so
  // only the type can be the ground for the refusal.
  const struct {
    const char* what;
    bool server;
    std::vector<DWORD> sort;
    std::vector<DWORD> find;
    UINT refusal;
  } cases[] = {
      {"sorted over two tables", true, {kQty, kJoined}, {}, IDS_QUERY_SAVE_SORT_SEVERAL},
      {"sorted on a calculated field", true, {kCalculated}, {}, IDS_QUERY_SAVE_SORT_SEVERAL},
      {"sorted on the joined table", true, {kJoined}, {}, IDS_QUERY_SAVE_SORT_OTHER},
      {"found over two tables", true, {kName}, {kName, kJoined}, IDS_QUERY_SAVE_FIND_SEVERAL},
      {"found on the joined table", true, {}, {kJoined}, IDS_QUERY_SAVE_FIND_OTHER},
      {"a type that stores no sort", false, {kName}, {}, IDS_EXPORT_SQL_ONLY},
  };
  Target(kQueryTarget);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StartCase(c.server);
    // Fresh facts for each case, so no sort or find is carried over. The table number counts from
    // 1, so 1 is d_->tables[0].
    QuerySaveFacts facts;
    facts.document = d_;
    facts.table = 1;
    facts.view.sortFields = c.sort;
    facts.view.findFields = c.find;
    EXPECT_EQ(CheckQuerySaveChoice(&state_.file, facts), 1) << "the dialog stays";
    EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{c.refusal});
    EXPECT_TRUE(IsWindow(dialog_));
  }
  char text[256] = "";
  LoadString(GetModuleHandle(nullptr), IDS_QUERY_SAVE_SORT_SEVERAL, text, sizeof text);
  EXPECT_STREQ(text,
               "Cannot Save Database as a Query file because it is sorted on fields from more than one "
               "database or on calculated fields.  Change or remove the sort.");
  // Another file type, or no sort and no find, is the ordinary check's to answer.
  ResetShownMessages();
  Target(kDbaseTarget);
  QuerySaveFacts across;
  across.document = d_;
  across.table = 1;
  // This sort was refused for the query target above. With a dBASE target the ordinary check may
  // show messages of its own, so only the absence of the sort message is tested.
  across.view.sortFields = {kQty, kJoined};
  CheckQuerySaveChoice(&state_.file, across);
  for (UINT id : GetShownMessageIds()) EXPECT_NE(id, static_cast<UINT>(IDS_QUERY_SAVE_SORT_SEVERAL));
}

// The field lists dim what the chosen target cannot take: a query file no calculated field.
TEST_F(ExportData, AQueryFileTargetDimsACalculatedFieldInTheFieldList) {
  HWND list = List(IDC_EXPORT_FIELDS);
  SendMessage(list, LB_RESETCONTENT, 0, 0);
  // The list holds one table field only. The ids drawn below travel in the draw record, so a
  // calculated field can be drawn without being added.
  Add(list, kName);
  Target(kQueryTarget);
  // The text's pixels against the window colour: how many are marked, and how many are darker than
  // the grey of dimmed text.
  const COLORREF back = GetSysColor(COLOR_WINDOW);
  // Dimmed text depends on the system's window colour, so the grey is worked out here and not
  // written as a constant.
  const COLORREF grey = GrayTextColorFor(back);
  struct Ink {
    int marked = 0;
    int darker = 0;
  };
  // Draws one item on a fresh canvas and counts its pixels, so ink from one id cannot be counted
  // for the next.
  const auto inkOf = [&](DWORD id) {
    liststest::ItemCanvas canvas;
    SelectObject(canvas.dc, GetStockObject(ANSI_VAR_FONT));
    const DRAWITEMSTRUCT item =
        liststest::Record(ODT_LISTBOX, list, canvas.dc, ODA_DRAWENTIRE, 0, {0, 0, 120, 20}, id);
    EXPECT_TRUE(DrawQueryFieldItem(&state_, &item));
    Ink ink;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 120; ++x) {
        const COLORREF c = GetPixel(canvas.dc, x, y);
        ink.marked += c != back ? 1 : 0;
        // The margin of 8 keeps small rounding differences from counting as darker. With a grey of
        // 128, a red value of 119 counts and 120 does not.
        ink.darker += GetRValue(c) + 8 < GetRValue(grey) ? 1 : 0;
      }
    return ink;
  };
  // The control for the loop below: unless ordinary text gives darker pixels, finding none in a
  // dimmed item would prove nothing.
  EXPECT_GT(inkOf(kName).darker, 0) << "a table field is drawn as usual";
  for (DWORD id : {kCalculated, MakeFieldId(kPseudoTableId, 1)}) {
    SCOPED_TRACE(id);
    const Ink dimmed = inkOf(id);
    // Some ink must be there, or an item that was not drawn at all would pass as grey.
    EXPECT_GT(dimmed.marked, 5);
    EXPECT_EQ(dimmed.darker, 0) << "drawn grey";
  }
}

TEST_F(ExportData, NoFieldToExportIsRefused) {
  // The set-up leaves the chosen list empty, which is the case wanted here.
  EXPECT_EQ(CheckExportFields(&state_), 1);
  EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{IDS_EXPORT_NO_FIELDS});
}

TEST_F(ExportData, TheFixedLayoutGivesWidthsAndStartsWithoutTouchingTheFields) {
  FieldDescriptor fields[5]{};
  // Starts count from 1 and each adds the width before it: 1, 1 + 10 = 11, 11 + 11 = 22, 22 + 20 =
  // 42, 42 + 8 = 50. A number of length 0 gets 10 columns, and PRICE, of length 8 with 2 decimals,
  // gets 11.
  const struct {
    WORD type, length, decimals;
    const char* name;
    WORD width, start;
  } cases[] = {
      {0, 0, 0, "COUNT", 10, 1}, {0, 8, 2, "PRICE", 11, 11}, {1, 20, 0, "NAME", 20, 22},
      {2, 8, 0, "DAY", 8, 42},   {0, 6, 0, "QTY", 6, 50},
  };
  const FieldDescriptor* pointers[5];
  for (int i = 0; i < 5; ++i) {
    fields[i].type = cases[i].type;
    fields[i].length = cases[i].length;
    fields[i].decimals = cases[i].decimals;
    std::strcpy(fields[i].name, cases[i].name);
    pointers[i] = &fields[i];
  }
  FixedLayoutEntry* layout = BuildFixedLayout(pointers, 5);
  ASSERT_NE(layout, nullptr);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_STREQ(layout[i].name, cases[i].name);
    EXPECT_EQ(layout[i].type, cases[i].type);
    EXPECT_EQ(layout[i].width, cases[i].width);
    EXPECT_EQ(layout[i].start, cases[i].start);
    // The wider column belongs to the layout alone: PRICE takes 11 columns there while its
    // descriptor must still say 8.
    EXPECT_EQ(fields[i].length, cases[i].length);
  }
  // The layout is the caller's to free, with FreeMemory.
  FreeMemory(layout);
  // No fields gives no layout at all, so a caller must expect null here as well.
  EXPECT_EQ(BuildFixedLayout(pointers, 0), nullptr);
}

TEST_F(ExportData, FixedLayoutColumnsNeverOverlapAndAFileLaidByThemReadsBack) {
  // The file is read back with an outside tool, so that the layout and the program's own reader
  // cannot share one mistake and still agree.
  VELQ_REQUIRE_TOOL(fixedlengthtest::HaveCut(), "cut and tr (coreutils) are not available");
  // Numbers marked kNoFixedDecimals get no extra room for decimals: length 6 stays 6, and length 0
  // becomes 10. The value of VARNUM fills its 10 columns completely, so a column one too narrow or
  // one place off would damage it.
  const struct {
    WORD type, length, decimals;
    const char* name;
    const char* value;
    WORD width;
  } cases[] = {
      {0, 0, kNoFixedDecimals, "VARNUM", "-1234.5678", 10},
      {1, 12, 0, "NAME", "Anna Berg", 12},
      {0, 0, 0, "COUNT", "42", 10},
      {0, 6, kNoFixedDecimals, "VARSIZED", "123456", 6},
      {0, 8, 2, "PRICE", "12345.67", 11},
      {2, 8, 0, "DAY", "19940317", 8},
      {5, 1, 0, "PAID", "T", 1},
      {0, 0, kNoFixedDecimals, "VARLAST", "7", 10},
  };
  constexpr WORD kCount = sizeof cases / sizeof cases[0];
  FieldDescriptor fields[kCount]{};
  const FieldDescriptor* pointers[kCount];
  for (WORD i = 0; i < kCount; ++i) {
    fields[i].type = cases[i].type;
    fields[i].length = cases[i].length;
    fields[i].decimals = cases[i].decimals;
    std::strcpy(fields[i].name, cases[i].name);
    pointers[i] = &fields[i];
  }
  FixedLayoutEntry* layout = BuildFixedLayout(pointers, kCount);
  ASSERT_NE(layout, nullptr);
  std::vector<FixedLengthField> columns(kCount);
  std::string line;
  for (WORD i = 0; i < kCount; ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(layout[i].width, cases[i].width);
    // Each column must begin right where the last one ended, with neither overlap nor gap. The
    // widths 10, 12, 10, 6, 11, 8, 1 and 10 give the starts 1, 11, 23, 33, 39, 50, 58 and 59.
    EXPECT_EQ(layout[i].start, i == 0 ? 1 : layout[i - 1].start + layout[i - 1].width) << "no overlap";
    std::strcpy(columns[i].name, layout[i].name);
    columns[i].type = layout[i].type;
    columns[i].start = layout[i].start;
    columns[i].width = layout[i].width;
    // Each value laid in its columns, right-aligned as numbers are.
    std::string value = cases[i].value;
    // PRICE puts 8 characters into 11 columns and so gets 3 blanks in front. Taking the smaller of
    // width and length keeps the unsigned subtraction from wrapping when a value is longer than
    // its column.
    line += std::string(layout[i].width - std::min<size_t>(layout[i].width, value.size()), ' ') + value;
  }
  FreeMemory(layout);
  fixedlengthtest::TestFiles files;
  // The same line is written twice, so the later cut must return two rows and the second row shows
  // that line ends are handled too.
  const std::string file = files.Write(line + "\r\n" + line + "\r\n");
  fixedlengthtest::ExpectFieldsAsCut(file, columns.data(), kCount);
  for (WORD i = 0; i < kCount; ++i) {
    SCOPED_TRACE(cases[i].name);
    // The end column is inclusive, hence the - 1: PRICE starts at 39, is 11 wide and ends at 49.
    const std::vector<std::string> cut =
        fixedlengthtest::CutColumns(file, columns[i].start, columns[i].start + columns[i].width - 1);
    ASSERT_EQ(cut.size(), 2u);
    // Only the padding in front is removed, so the blank inside "Anna Berg" must survive.
    const std::string value = cut[0].substr(cut[0].find_first_not_of(' '));
    EXPECT_EQ(value, cases[i].value) << "each value comes back whole";
  }
}

TEST_F(ExportData, FieldsTheTargetCannotStoreAreLeftOutWhenTheUserAgrees) {
  // The target takes no number fields: QTY cannot go.
  GetDatabaseType(0)->fieldLimits[0].flag1 = 0;
  const DWORD name = MakeFieldId(1, 1), qty = MakeFieldId(1, 2), otherName = MakeFieldId(2, 1);
  // The field that cannot be stored stands in the middle, so leaving it out has to move the third
  // field up to the second place.
  Choose({name, qty, otherName});
  // Sets the answer the next question gets, so no user is needed. No keeps the dialog open, which
  // the check reports as 1.
  ShowMessageAnswer(kAnswerNo);
  EXPECT_EQ(CheckExportFields(&state_), 1);
  EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{IDS_EXPORT_SOME_UNSTORABLE});
  ResetShownMessages();
  ShowMessageAnswer(kAnswerYes);
  ASSERT_EQ(CheckExportFields(&state_), 0);
  // The layout still counts all three chosen fields; the one that cannot be stored drops out only
  // in the definition, which has two.
  EXPECT_EQ(state_.layoutCount, 3);
  ASSERT_EQ(BuildExportDefinition(&state_), 0);
  ASSERT_EQ(state_.definition.fieldCount, 2);
  // linkedField ties each new field to the source field it is filled from, which shows that the
  // order of the choices is kept.
  EXPECT_EQ(state_.definition.fields[0].linkedField, name);
  EXPECT_EQ(state_.definition.fields[1].linkedField, otherName);
  EXPECT_STREQ(state_.definition.fields[1].name, "NAME");
  ASSERT_EQ(state_.fieldMapCount, 2);
  // The map is read as raw bytes: entries of 10, with flags at the front, the source field id at
  // offset 2 and the target field id at offset 6, both little-endian. The second entry's ids are
  // therefore at bytes 12 and 16.
  const auto* map = static_cast<const BYTE*>(state_.fieldMap);
  EXPECT_EQ(map[0] & 1, 1);
  EXPECT_EQ(ReadLE32(map + 2), name);
  EXPECT_EQ(ReadLE32(map + 10 + 2), otherName);
  EXPECT_EQ(ReadLE32(map + 10 + 6), state_.definition.fields[1].fieldId);
  // None storable: refused without a question.
  ResetShownMessages();
  // With no storable field left there is nothing to agree to, so no answer is prepared and only
  // the refusal may appear.
  Choose({qty});
  EXPECT_EQ(CheckExportFields(&state_), 1);
  EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{IDS_EXPORT_NONE_STORABLE});
}

TEST_F(ExportData, ASerialNumberGoesWithItsCopyAtTheSequencesCurrentValue) {
  TableDescriptor& table = d_->tables[0];
  FieldDescriptor& qty = table.fields[1];
  // The head is followed by 12 bytes, used here as three four-byte values. The first and third are
  // written below; the middle one stays 0 through GMEM_ZEROINIT.
  const WORD size = sizeof(DefaultValueHead) + 12;
  // Taken from the document's pool, because the block becomes part of one of that document's
  // fields.
  auto* option = static_cast<DefaultValueHead*>(AllocSubmem(GMEM_ZEROINIT, size, d_->pool));
  ASSERT_NE(option, nullptr);
  option->kind = kDefaultSerialNumber;
  option->length = 12;
  WriteLE32(reinterpret_cast<BYTE*>(option) + sizeof(DefaultValueHead), 5);
  WriteLE32(reinterpret_cast<BYTE*>(option) + sizeof(DefaultValueHead) + 8, 1);
  qty.defaultValue = option;
  DWORD reference = 0;
  // Moves the table's sequence to 57 while the option still says 5, so the test can tell which of
  // the two the copy takes.
  ASSERT_EQ(CallWriteSequence(table.openTable, &reference, qty.driverFieldNumber, 57, kSequenceUpper,
                              kSequenceLower, 1, 0),
            0);
  Choose({MakeFieldId(1, 1), MakeFieldId(1, 2)});
  ASSERT_EQ(CheckExportFields(&state_), 0);
  ASSERT_EQ(BuildExportDefinition(&state_), 0);
  ASSERT_EQ(state_.definition.fieldCount, 2);
  EXPECT_EQ(state_.definition.fields[0].defaultValue, nullptr) << "owned blocks are not shared";
  const DefaultValueHead* copied = state_.definition.fields[1].defaultValue;
  ASSERT_NE(copied, nullptr);
  // The definition must have a block of its own: the new number goes into the copy, and the source
  // field's option must not change with it.
  EXPECT_NE(copied, option);
  // The copy starts with the sequence's 57, not the 5 stored in the field's option.
  EXPECT_EQ(ReadLE32(reinterpret_cast<const BYTE*>(copied) + sizeof(DefaultValueHead)), 57u);
  // A sequence grown past what the four-digit field holds: the copy is refused and says why.
  ASSERT_EQ(CallWriteSequence(table.openTable, &reference, qty.driverFieldNumber, 123456, kSequenceUpper,
                              kSequenceLower, 1, 0),
            0);
  ResetShownMessages();
  EXPECT_EQ(BuildExportDefinition(&state_), 1);
  EXPECT_EQ(GetShownMessageCount(), 1);
  // The earlier build had left two fields here. A failed build must not leave them, or part of its
  // own, for a caller to use.
  EXPECT_EQ(state_.definition.fieldCount, 0);
}

}  // namespace
