// The "Fixed Length Text File Setup" dialog run for real headless: the layout OK builds from the grid
// (starts chained and raised, incomplete rows refused, unnamed rows ignored), a given layout shown,
// rows prepared as the current cell reaches them, the heading line taken for names, Cancel; and a
// file read with the layout OK made cuts the same fields as `cut -c`.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "datamgr/documents/documentdata.h"
#include "datamgr/fields/fieldlists.h"
#include "datamgr/transfer/fixedlengthlayout.h"
#include "datamgr/transfer/tests/fixedlength_testing.h"
#include "kernel.h"
#include "resource/fielddefinition/fieldtypename.h"
#include "resource/filedialogs/fixedlength.h"
#include "resource/framework/grid.h"
#include "resource/framework/tests/dialog_idle.h"
#include "testing/outsidetools.h"
#include "user/testing.h"
#include "utils/message.h"
#include "utils/propatoms.h"

namespace {

using dialogtest::g_onIdle;

// A value copy of one FixedLengthField. With the name as a std::string, whole layouts compare with
// == member by member, and the copy stays valid after the layout's memory is unlocked or freed.
struct Entry {
  std::string name;
  WORD type, start, width;
  bool operator==(const Entry&) const = default;
};

// Found by gtest when an EXPECT_EQ on layouts fails, so that the message prints {NAME 1 6 20}
// rather than raw bytes.
std::ostream& operator<<(std::ostream& out, const Entry& e) {
  return out << "{" << e.name << " " << e.type << " " << e.start << " " << e.width << "}";
}

// One grid row as the user left it: the type by its name id (0: no type chosen).
struct Row {
  std::string name;
  int typeNameId;
  std::string start, width;
};

// Copies the layout out and undoes the lock that LayoutEntries takes. A setup without fields gives
// an empty vector, provided fieldCount is 0 as well, since the loop trusts that count.
std::vector<Entry> EntriesOf(const FixedTextSetup& setup) {
  std::vector<Entry> out;
  out.reserve(static_cast<std::size_t>(setup.fieldCount));
  FixedLengthField* e = LayoutEntries(setup.fields);
  for (int i = 0; i < setup.fieldCount; ++i) out.push_back({e[i].name, e[i].type, e[i].start, e[i].width});
  if (setup.fields) LocalUnlock(setup.fields);
  return out;
}

// The caller owns the returned handle. The tests store it in setup_.fields, where FreeSetupLayout
// releases it, and must set fieldCount themselves, because the handle does not carry the count to
// the dialog.
HLOCAL MakeLayout(const std::vector<Entry>& entries) {
  HLOCAL layout = AllocLayoutArray(static_cast<int>(entries.size()));
  FixedLengthField* e = LayoutEntries(layout);
  for (size_t i = 0; i < entries.size(); ++i) {
    // Cuts a name too long for the field and still ends it with a zero.
    lstrcpyn(e[i].name, entries[i].name.c_str(), sizeof e[i].name);
    e[i].type = entries[i].type;
    e[i].start = entries[i].start;
    e[i].width = entries[i].width;
  }
  LocalUnlock(layout);
  return layout;
}

HWND GridOf(HWND dialog) {
  return GetDlgItem(dialog, IDC_FIXED_GRID);
}

// The grid's cell messages carry no coordinates and act on its current cell, so every read or
// write has to come here first.
void GoTo(HWND grid, int row, int column) {
  SendMessage(grid, kGridSetRow, static_cast<WPARAM>(row), 0);
  SendMessage(grid, kGridSetColumn, static_cast<WPARAM>(column), 0);
}

// Reading moves the current cell too, and leaves it on the cell read.
std::string Cell(HWND grid, int row, int column) {
  GoTo(grid, row, column);
  char text[256] = {};
  SendMessage(grid, kGridGetCellText, sizeof text, reinterpret_cast<LPARAM>(text));
  return text;
}

void Put(HWND grid, int row, int column, const std::string& text) {
  GoTo(grid, row, column);
  SendMessage(grid, kGridSetCellText, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// Loads the same string resource that names the type for the user, so rows are entered with the
// text a choice from the list would leave.
std::string TypeName(int nameId) {
  char text[64] = {};
  LoadStringChecked(static_cast<UINT>(nameId), text, sizeof text);
  return text;
}

// Fills the grid's rows as typed and chosen.
void Enter(HWND grid, const std::vector<Row>& rows) {
  for (size_t r = 0; r < rows.size(); ++r) {
    const int row = static_cast<int>(r);
    Put(grid, row, kFixedColumnName, rows[r].name);
    Put(grid, row, kFixedColumnType, rows[r].typeNameId ? TypeName(rows[r].typeNameId) : "");
    // The name id goes with the type cell as its data. This must stay between the Put of the type
    // and the Put of the start, which moves the current cell to another column.
    SendMessage(grid, kGridSetCellData, 0, rows[r].typeNameId);
    Put(grid, row, kFixedColumnStart, rows[r].start);
    Put(grid, row, kFixedColumnWidth, rows[r].width);
  }
}

// The current cell moved there as a user moves it: the grid moves, then tells the dialog.
LRESULT MoveTo(HWND dialog, int row, int column) {
  HWND grid = GridOf(dialog);
  GoTo(grid, row, column);
  // The column travels in the low word and the row in the high word. The dialog's answer is handed
  // back for the test to check.
  return SendMessage(dialog, kGridNoticeCellChanged, reinterpret_cast<WPARAM>(grid), MAKELONG(column, row));
}

std::vector<std::string> RowTexts(HWND grid, int row) {
  std::vector<std::string> texts;
  // Relies on the name, type, start and width columns being numbered in that order without gaps.
  // The current cell ends on the width of the row.
  for (int c = kFixedColumnName; c <= kFixedColumnWidth; ++c) texts.push_back(Cell(grid, row, c));
  return texts;
}

// Sends only the command a click would send, and returns once the dialog has handled it. A check
// box is not toggled by this, so tests set its state with CheckDlgButton first.
void Press(HWND dialog, int id) {
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
              reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

class FixedLengthSetup : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!PropertyAtoms) PropertyAtoms = CreatePropertyAtoms();
    UserSetFakeClock(true);
    owner_ = dialogtest::CreateIdleOwner("VelqFixedLengthOwner");
    ASSERT_NE(owner_, nullptr);
    // Shown messages are recorded across tests; without this an earlier test's refusal would be
    // counted here.
    ResetShownMessages();
  }
  void TearDown() override {
    // The hook may hold references to locals of a test body that has already returned, so it must
    // go before messages are pumped below.
    g_onIdle = nullptr;
    FreeSetupLayout(&setup_);
    DestroyWindow(owner_);
    UserPumpUntilIdle();
  }
  // Runs the dialog with the look; the look ends it unless it did so itself (Cancel).
  int Run(std::function<void(HWND)> look) {
    // The dialog is modal, so the look can only run from inside its loop, when it falls idle.
    // After a refused OK the dialog is still visible and gets Cancel here, which makes Run return
    // 0; after an accepted OK there is nothing left to cancel.
    g_onIdle = [look = std::move(look)](HWND dialog) {
      look(dialog);
      // A look that hands over to another when the dialog next waits leaves the dialog open.
      if (!g_onIdle && IsWindow(dialog) && IsWindowVisible(dialog)) Press(dialog, IDCANCEL);
    };
    return RunFixedLengthSetup(&setup_);
  }
  HWND owner_ = nullptr;
  // Both input and result of the dialog. Zeroed, it means that no layout is given; a test that
  // runs the dialog more than once has to free the layout in between.
  FixedTextSetup setup_{};
};

// Worked starts: ID at 1 with width 5 puts NAME at 6, whether its start was left empty or typed as
// 3. In the gap case WHEN keeps 12 although AMOUNT ends at 8, PAID follows at 12 + 8 = 20 and NOTE
// at 20 + 1 = 21. The unnamed row of width 9 takes no room, so CODE starts at 6 and not at 15.
TEST_F(FixedLengthSetup, OkBuildsTheLayoutFromTheNamedRows) {
  struct Case {
    const char* label;
    std::vector<Row> rows;
    std::vector<Entry> layout;  // empty: refused
    std::vector<UINT> shown;
    const char* missing;  // what the refusal names
  } cases[] = {
      {"an empty start follows the row above",
       {{"ID", kTypeNameText, "1", "5"}, {"NAME", kTypeNameText, "", "20"}},
       {{"ID", 1, 1, 5}, {"NAME", 1, 6, 20}},
       {},
       nullptr},
      {"a start inside the field above is raised",
       {{"ID", kTypeNameText, "1", "5"}, {"NAME", kTypeNameText, "3", "20"}},
       {{"ID", 1, 1, 5}, {"NAME", 1, 6, 20}},
       {},
       nullptr},
      {"a gap is kept and each type taken from its name",
       {{"AMOUNT", kTypeNameNumeric, "1", "8"},
        {"WHEN", kTypeNameDate, "12", "8"},
        {"PAID", kTypeNameBoolean, "", "1"},
        {"NOTE", kTypeNameMemo, "", "30"}},
       {{"AMOUNT", 0, 1, 8}, {"WHEN", 2, 12, 8}, {"PAID", 5, 20, 1}, {"NOTE", 4, 21, 30}},
       {},
       nullptr},
      {"an unnamed row with a width is ignored",
       {{"ID", kTypeNameText, "1", "5"}, {"", kTypeNameText, "6", "9"}, {"CODE", kTypeNameText, "", "2"}},
       {{"ID", 1, 1, 5}, {"CODE", 1, 6, 2}},
       {},
       nullptr},
      {"a named row without a width",
       {{"ID", kTypeNameText, "1", ""}},
       {},
       {IDS_FIXED_INCOMPLETE_ENTRY},
       "Width"},
      {"a width of 0", {{"ID", kTypeNameText, "1", "0"}}, {}, {IDS_FIXED_INCOMPLETE_ENTRY}, "Width"},
      {"a named row without a type", {{"ID", 0, "1", "5"}}, {}, {IDS_FIXED_INCOMPLETE_ENTRY}, "Data Type"},
      {"no named row", {{"", kTypeNameText, "1", "5"}}, {}, {IDS_FIXED_EMPTY_LAYOUT}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ResetShownMessages();
    bool stayed = false;
    const int answer = Run([&](HWND dialog) {
      Enter(GridOf(dialog), c.rows);
      Press(dialog, IDOK);
      // Read before Run presses Cancel. The answer 0 alone would not tell an OK that was refused
      // from a dialog that had closed without a layout.
      stayed = IsWindowVisible(dialog) != FALSE;
    });
    EXPECT_EQ(GetShownMessageIds(), c.shown);
    if (c.missing) {
      // Stops the test before message 0 is read when none was shown.
      ASSERT_EQ(GetShownMessageCount(), 1);
      EXPECT_EQ(std::string(GetShownMessageText(0)),
                std::string("Incomplete entry! You must specify the ") + c.missing + ".");
    }
    if (c.layout.empty()) {
      EXPECT_TRUE(stayed);
      EXPECT_EQ(answer, 0);
      EXPECT_EQ(setup_.fieldCount, 0);
    } else {
      EXPECT_EQ(answer, 1);
      EXPECT_EQ(EntriesOf(setup_), c.layout);
      // The block holds exactly the named rows: three rows entered with one unnamed give room for
      // two entries.
      EXPECT_EQ(LocalSize(setup_.fields), c.layout.size() * sizeof(FixedLengthField));
    }
    // Otherwise the next case would open with this layout already in its grid.
    FreeSetupLayout(&setup_);
  }
}

// Starts from each character set and picks the other one, so a dialog that merely kept the old
// value would fail: 1 must be shown as OEM and come back as 0.
TEST_F(FixedLengthSetup, OkStoresTheCharacterSetAndTheFirstRowFlag) {
  for (int oem = 0; oem <= 1; ++oem) {
    SCOPED_TRACE(oem);
    setup_.characterSet = static_cast<WORD>(oem);
    setup_.firstRowNames = 0;
    bool shownOem = false;
    const int answer = Run([&](HWND dialog) {
      shownOem = IsDlgButtonChecked(dialog, IDC_FIXED_OEM) == BST_CHECKED;
      CheckRadioButton(dialog, IDC_FIXED_ANSI, IDC_FIXED_OEM, oem ? IDC_FIXED_ANSI : IDC_FIXED_OEM);
      CheckDlgButton(dialog, IDC_FIXED_FIRST_ROW_NAMES, BST_CHECKED);
      // One complete row is needed, since OK refuses an empty layout and would store nothing.
      Enter(GridOf(dialog), {{"ID", kTypeNameText, "1", "5"}});
      Press(dialog, IDOK);
    });
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(shownOem, oem == 1);
    EXPECT_EQ(setup_.characterSet, oem ? 0 : 1);
    EXPECT_EQ(setup_.firstRowNames, 1);
    FreeSetupLayout(&setup_);
  }
}

// Cancel reports through the count: 0 means no layout, even where the given block is still held in
// fields. TearDown releases that block.
TEST_F(FixedLengthSetup, CancelLeavesNoFields) {
  setup_.fields = MakeLayout({{"A", 1, 1, 5}});
  setup_.fieldCount = 1;
  EXPECT_EQ(Run([](HWND dialog) { Press(dialog, IDCANCEL); }), 0);
  EXPECT_EQ(setup_.fieldCount, 0);
}

// The given starts are not shown but chained anew: ID takes 1 to 5, the hidden PHOTO 6 to 9, so
// NOTES moves from 30 to 10. Its memo width becomes 1024, which puts CITY at 1034 and OK at 1044.
TEST_F(FixedLengthSetup, AGivenLayoutIsShownWithoutItsPicturesAndWithMemosOf1024) {
  setup_.fields = MakeLayout(
      {{"ID", 1, 1, 5}, {"PHOTO", 6, 6, 4}, {"NOTES", 4, 30, 3}, {"CITY", 1, 2, 10}, {"OK", 5, 1, 1}});
  setup_.fieldCount = 5;
  std::vector<std::vector<std::string>> rows;
  int rowCount = 0;
  Run([&](HWND dialog) {
    HWND grid = GridOf(dialog);
    rowCount = static_cast<int>(SendMessage(grid, kGridRowCount, 0, 0));
    // Four entries are shown; the fifth row read proves that nothing follows them.
    for (int r = 0; r < 5; ++r) rows.push_back(RowTexts(grid, r));
  });
  // Each start follows the array entry before it, the picture's included.
  const std::vector<std::vector<std::string>> want = {{"ID", "Text", "1", "5"},
                                                      {"NOTES", "Memo", "10", "1024"},
                                                      {"CITY", "Text", "1034", "10"},
                                                      {"OK", "Boolean", "1044", "1"},
                                                      {"", "", "", ""}};
  EXPECT_EQ(rows, want);
  const int visible = rowCount - 4;
  EXPECT_GT(visible, 1);  // a screenful of empty rows below
}

// Type 9 has no name to show, so the type cell stays empty and OK treats the row like one whose
// type was never chosen. Run then cancels the dialog, hence the answer 0.
TEST_F(FixedLengthSetup, AnEntryOfAnUnknownTypeIsShownWithoutOneAndOkAsksForIt) {
  setup_.fields = MakeLayout({{"ODD", 9, 1, 3}});
  setup_.fieldCount = 1;
  std::vector<std::string> row;
  const int answer = Run([&](HWND dialog) {
    row = RowTexts(GridOf(dialog), 0);
    Press(dialog, IDOK);
  });
  EXPECT_EQ(row, (std::vector<std::string>{"ODD", "", "1", "3"}));
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{IDS_FIXED_INCOMPLETE_ENTRY});
}

// Row 2 is wholly empty and gets Text and the start 6 + 20 = 26, while its name and width stay
// empty. Row 3 already has a name and is left as it was, even though its type and start are
// missing.
TEST_F(FixedLengthSetup, EnteringAnEmptyRowStartsItAsTextAfterTheRowAbove) {
  std::vector<std::string> below, named;
  LRESULT answer = 0;
  int rowsBefore = 0, rowsAfter = 0;
  std::string farType;
  Run([&](HWND dialog) {
    HWND grid = GridOf(dialog);
    Enter(grid, {{"ID", kTypeNameText, "1", "5"},
                 {"NAME", kTypeNameText, "6", "20"},
                 {"", 0, "", ""},
                 {"CITY", 0, "", ""}});
    // Counted before any move, because the moves themselves may add rows.
    rowsBefore = static_cast<int>(SendMessage(grid, kGridRowCount, 0, 0));
    answer = MoveTo(dialog, 2, kFixedColumnName);
    below = RowTexts(grid, 2);
    MoveTo(dialog, 3, kFixedColumnWidth);
    named = RowTexts(grid, 3);
    // Far down the grid: rows are added so that a screenful follows the row.
    MoveTo(dialog, rowsBefore - 1, kFixedColumnName);
    rowsAfter = static_cast<int>(SendMessage(grid, kGridRowCount, 0, 0));
    farType = Cell(grid, rowsBefore - 1, kFixedColumnType);
  });
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(below, (std::vector<std::string>{"", "Text", "26", ""}));
  EXPECT_EQ(named, (std::vector<std::string>{"CITY", "", "", ""}));
  EXPECT_GT(rowsAfter, rowsBefore);
  EXPECT_EQ(farType, "Text");
}

// Unlike MoveTo, this sends the dialog no notice of its own: the row is prepared only if the grid
// reports the move that the key causes.
TEST_F(FixedLengthSetup, TheArrowKeyIntoAnEmptyRowPreparesItThroughTheGrid) {
  std::vector<std::string> below;
  int row = -1;
  Run([&](HWND dialog) {
    HWND grid = GridOf(dialog);
    Enter(grid, {{"ID", kTypeNameText, "1", "5"}, {"NAME", kTypeNameText, "6", "20"}});
    GoTo(grid, 1, kFixedColumnName);
    SendMessage(grid, kGridShowCurrent, 1, 0);
    dialogtest::Key(VK_DOWN);
    // The key is handled only after this look has returned to the dialog's loop, so the result is
    // read at the next idle. The grid handle is copied because it is a local of the outer look;
    // row and below live in the test body and may be held by reference.
    g_onIdle = [&row, &below, grid](HWND) {
      // Row -1 asks for the current row without moving. It must come before RowTexts, which goes
      // to row 2 itself and would make the check pass whatever the key did.
      row = static_cast<int>(SendMessage(grid, kGridSetRow, static_cast<WPARAM>(-1), 0));
      below = RowTexts(grid, 2);
    };
  });
  EXPECT_EQ(row, 2);
  EXPECT_EQ(below, (std::vector<std::string>{"", "Text", "26", ""}));
}

TEST_F(FixedLengthSetup, PictureOfTheDialog) {
  // For a person to look at: a given layout in the grid, the type list open on the current row.
  const char* dir = std::getenv("VELQ_SCREENSHOT_DIR");
  const std::string path = std::string(dir != nullptr ? dir : "/tmp") + "/velq-fixed-length-setup.png";
  setup_.fields =
      MakeLayout({{"CUSTNO", 0, 1, 6}, {"NAME", 1, 7, 30}, {"JOINED", 2, 37, 8}, {"NOTES", 4, 45, 10}});
  setup_.fieldCount = 4;
  bool saved = false;
  Run([&](HWND dialog) {
    HWND grid = GridOf(dialog);
    // Row 4 is the first empty row below the four given entries, so the picture also shows a
    // freshly prepared row.
    MoveTo(dialog, 4, kFixedColumnType);
    SendMessage(grid, kGridShowCurrent, 1, 0);
    // Pending painting has to be finished before the window is saved.
    UpdateWindow(dialog);
    UserPumpUntilIdle();
    saved = UserSaveWindowPNG(dialog, path.c_str()) != FALSE;
  });
  EXPECT_TRUE(saved);
}

TEST_F(FixedLengthSetup, TheTypeListOffersTheTypesAFixedLengthFileHolds) {
  std::vector<std::pair<std::string, int>> items;
  Run([&](HWND dialog) {
    HWND grid = GridOf(dialog);
    // The editor belongs to the current cell, so the type column must be current before its list
    // is asked for.
    GoTo(grid, 0, kFixedColumnType);
    HWND combo = reinterpret_cast<HWND>(SendMessage(grid, kGridGetEditor, 0, 0));
    const LRESULT count = SendMessage(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      char text[64] = {};
      SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      items.emplace_back(text,
                         static_cast<int>(SendMessage(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0)));
    }
  });
  const std::vector<std::pair<std::string, int>> want = {
      {"Boolean", kTypeNameBoolean}, {"Date", kTypeNameDate}, {"Memo", kTypeNameMemo},
      {"Numeric", kTypeNameNumeric}, {"Text", kTypeNameText}, {"Time", kTypeNameTime}};
  // Order counts as well as content, and each item carries its name id as data. Picture,
  // calculated and variable fields are not offered.
  EXPECT_EQ(items, want);
}

class FixedLengthFile : public FixedLengthSetup {
 protected:
  fixedlengthtest::TestFiles files_;
};

// The heading is split at the tab and at the space into three names. Each becomes a Text field of
// width 10, so CITY, the third, starts at 1 + 10 + 10 = 21. A given layout wins over the heading.
TEST_F(FixedLengthFile, TheFirstRowBoxTakesTheHeadingNamesUnlessALayoutIsGiven) {
  struct Case {
    const char* label;
    std::vector<Entry> given;
    std::vector<std::string> firstRow;
  } cases[] = {
      {"no layout", {}, {"ID", "Text", "1", "10"}},
      {"a layout given", {{"OWN", 0, 1, 4}}, {"OWN", "Numeric", "1", "4"}},
      {"the layout of a cancelled run", {{"OLD", 0, 1, 4}}, {"ID", "Text", "1", "10"}},
  };
  const std::string file = files_.Write("ID\tNAME CITY\r\n1 Ada London\r\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    FreeSetupLayout(&setup_);
    if (!c.given.empty()) {
      setup_.fields = MakeLayout(c.given);
      setup_.fieldCount = static_cast<WORD>(c.given.size());
      // The block stays while the count is 0, which shows that the dialog goes by the count, not
      // the handle, in deciding whether a layout was given.
      if (c.firstRow[0] != c.given[0].name) setup_.fieldCount = 0;  // as Cancel leaves it
    }
    // The setup holds a plain char pointer into this string, so it must outlive the run.
    std::string fileName = file;
    setup_.fileName = fileName.data();
    std::vector<std::string> first, third;
    Run([&](HWND dialog) {
      CheckDlgButton(dialog, IDC_FIXED_FIRST_ROW_NAMES, BST_CHECKED);
      Press(dialog, IDC_FIXED_FIRST_ROW_NAMES);
      first = RowTexts(GridOf(dialog), 0);
      third = RowTexts(GridOf(dialog), 2);
    });
    EXPECT_EQ(first, c.firstRow);
    if (c.firstRow[0] == "ID") {
      EXPECT_EQ(third, (std::vector<std::string>{"CITY", "Text", "21", "10"}));
    }
  }
}

// Only a name is made, no file. The failed read must leave the first row empty and create no
// layout block.
TEST_F(FixedLengthFile, AHeadingThatCannotBeReadIsReportedWithTheFileName) {
  std::string missing = files_.Name("no_such_heading");
  setup_.fileName = missing.data();
  std::vector<std::string> first;
  Run([&](HWND dialog) {
    CheckDlgButton(dialog, IDC_FIXED_FIRST_ROW_NAMES, BST_CHECKED);
    Press(dialog, IDC_FIXED_FIRST_ROW_NAMES);
    first = RowTexts(GridOf(dialog), 0);
  });
  ASSERT_EQ(GetShownMessageCount(), 1);
  EXPECT_NE(std::string(GetShownMessageText(0)).find("no_such_heading"), std::string::npos);
  EXPECT_EQ(first, (std::vector<std::string>{"", "", "", ""}));
  EXPECT_EQ(setup_.fields, nullptr);
}

// Without the variable the path is relative to the working directory the tests are started in.
std::string DataFile(const char* name) {
  const char* dir = std::getenv("VELQ_TEST_DATA");
  return std::string(dir ? dir : "tests/data") + "/" + name;
}

// The empty starts chain to columns 1-5, 6-25 and 26-35, and those ranges are what the reader and
// cut are compared on.
TEST_F(FixedLengthFile, AFileReadWithTheLayoutGivesTheFieldsCutCuts) {
  VELQ_REQUIRE_TOOL(fixedlengthtest::HaveCut(), "cut and tr (coreutils) are not available");
  ASSERT_EQ(Run([](HWND dialog) {
              Enter(GridOf(dialog), {{"ID", kTypeNameNumeric, "1", "5"},
                                     {"NAME", kTypeNameText, "", "20"},
                                     {"CITY", kTypeNameText, "", "10"}});
              Press(dialog, IDOK);
            }),
            1);
  ASSERT_EQ(setup_.fieldCount, 3);
  // The entries stay locked while they are compared, so the unlock has to follow this call.
  fixedlengthtest::ExpectFieldsAsCut(DataFile("stock.txt"), LayoutEntries(setup_.fields), setup_.fieldCount);
  LocalUnlock(setup_.fields);
}

// Calculated and variable names are accepted with answer 0 and clear the marks, yet keep the type.
// An id that names no type changes neither.
TEST(FieldTypeNames, ANameIdSetsItsTypeAndClearsTheFlagWord) {
  struct Case {
    int id;
    int answer;
    WORD type;  // 9: kept
  } cases[] = {{kTypeNameNumeric, 0, 0}, {kTypeNameText, 0, 1},       {kTypeNameDate, 0, 2},
               {kTypeNameTime, 0, 3},    {kTypeNameBoolean, 0, 5},    {kTypeNameMemo, 0, 4},
               {kTypeNamePicture, 0, 6}, {kTypeNameCalculated, 0, 9}, {kTypeNameVariable, 0, 9},
               {143, kNoTypeName, 9},    {153, kNoTypeName, 9},       {0, kNoTypeName, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    FieldDescriptor field{};
    // 9 is a type none of these ids sets, so finding it afterwards proves the type was not
    // written; the nonzero marks do the same for the flag word.
    field.type = 9;
    field.marks = 0x4321;
    EXPECT_EQ(SetFieldTypeFromNameId(c.id, &field), c.answer);
    EXPECT_EQ(field.type, c.type);
    EXPECT_EQ(field.marks, c.answer == 0 ? 0 : 0x4321);
  }
}

}  // namespace
