// The "Field Definition" dialog run headless from inside its modal loop, over a document of made-up
// dBASE tables: the rows it shows, the row changes (an erased name kept, an empty middle row
// dropped), the empty last row, Delete's refusals and question, OK's check of tables without fields,
// Cancel and Esc, Insert switching to Custom Order, the grid's Tab and row-drag notices, Options >>,
// F1, and Print to a PDF file read back by pdftotext.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "datamgr/builtin/opentable.h"
#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/tests/docmemory.h"
#include "datamgr/documents/tests/enginehome.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/engine/resource_ids.h"
#include "datamgr/engine/tests/driver_module/testdriver.h"
#include "datamgr/fields/joins.h"
#include "datamgr/fields/tests/formulastest.h"
#include "gdi.h"
#include "resource/fielddefinition/flddef_ids.h"
#include "resource/fielddefinition/flddefpanels_ids.h"
#include "resource/fielddefinition/tests/flddef_testing.h"
#include "resource/fielddefinition/tests/pdfprint_testing.h"
#include "resource/framework/dlgprocs.h"
#include "resource/framework/tabbox.h"
#include "testing/outsidetools.h"
#include "utils/memory.h"
#include "utils/message.h"

namespace {

using namespace flddeftest;
using dialogtest::g_onIdle;

// Runs the whole dialog over two small tables and checks three things against each other: the
// grid's rows, the dialog's state and the working copy of the document. A test prepares the live
// document first, because Run copies it, opens the dialog and calls the test's lambda inside the
// modal loop. The lambda acts through messages: MoveTo changes rows with the dialog's consent,
// Press pushes buttons, and Type fills the current cell. Changes to a row are written to the copy
// when the row is left, so most checks follow a MoveTo, while the live document must stay
// unchanged. Messages the dialog shows are recorded and answered by the test helpers.
DWORD CellData(HWND dialog, int row, int column) {
  // kGridGetCellData takes no position and answers for the current cell, so the grid is moved
  // there and then put back where it was.
  const int oldRow = CurrentRow(dialog);
  const int oldColumn = CurrentColumn(dialog);
  GoTo(dialog, row, column);
  const auto data = static_cast<DWORD>(SendMessage(GridOf(dialog), kGridGetCellData, 0, 0));
  GoTo(dialog, oldRow, oldColumn);
  return data;
}
int ComboSelection(HWND dialog, int id) {
  return static_cast<int>(SendDlgItemMessage(dialog, id, CB_GETCURSEL, 0, 0));
}

// Global so that the showHelp callback, which captures nothing, can reach it; SetUp clears it for
// each test.
std::vector<DWORD> g_helpContexts;

// Holds the live document, the copy the dialog edits and the field id passed in and out of a run.
// A test may call Run several times, once for each case of a table.
class FieldDefinitionDialog : public DialogTest {
 protected:
  // The formula library, for the formula a calculated row is given.
  static void SetUpTestSuite() { ASSERT_NE(formulatest::StartFormulaLibrary(), nullptr); }
  void SetUp() override {
    DialogTest::SetUp();
    ASSERT_TRUE(folder_.Create());
    doc_ = NewDocumentData("/tmp/FLDDEF.VLQ", 0);
    ASSERT_NE(doc_, nullptr);
    previous_ = SetCurrentDocument(doc_);
    // T1: FIELD_1 number 10.2, FIELD_2 text 30, FIELD_3 date; T2: the same two first fields.
    ASSERT_TRUE(vlqtest::SetTableCount(doc_, 2));
    for (WORD id : {1, 2}) ASSERT_TRUE(NameMemoryTable(doc_, id, id == 1 ? 3 : 2));
    g_helpContexts.clear();
    // The current services are fetched and handed back with one member changed, which keeps the
    // others as they were.
    DialogProcServices services = GetDialogProcServices();
    services.showHelp = [](DWORD context) { g_helpContexts.push_back(context); };
    SetDialogProcServices(&services);
    ResetShownMessages();
  }
  // Undoes SetUp: the help callback goes first, and the previous document is made current before
  // doc_ is freed. A test that pointed openTable at a local variable must have cleared it by now.
  void TearDown() override {
    DialogProcServices services = GetDialogProcServices();
    services.showHelp = nullptr;
    SetDialogProcServices(&services);
    if (copy_) FreeDocumentData(copy_, FALSE);
    SetCurrentDocument(previous_);
    FreeDocumentData(doc_, TRUE);
    DialogTest::TearDown();
    folder_.Remove();
  }
  // Runs the dialog on a working copy of the document; the look works it and ends it.
  DWORD Run(const std::function<void(HWND)>& look, WORD tableId = 1, DWORD field = 0) {
    // Kept in a member rather than a local, so that a lambda can read the field id while the
    // dialog is still running.
    field_ = field;
    return RunOnCopy(doc_, &copy_, tableId, &field_, look);
  }
#ifdef VELQ_TEST_DRIVER_DIR
  // The engine's test module of that file name put in the program folder and the type table built
  // again with it; the index of its type of the code.
  bool AddTestModule(const char* file, WORD code, WORD* index) {
    return AddTestDriverModule(folder_.root / "bin", VELQ_TEST_DRIVER_DIR, file, code, index);
  }
#endif
  // Joins the names with single spaces and passes over fields whose name is empty. An unknown
  // table gives an empty string, as the loop then does not start.
  std::string CopyNames(WORD tableId) const {
    std::string out;
    const TableDescriptor* t = GetTableDescriptor(copy_, tableId);
    for (WORD n = 0; t && n < t->fieldCount; ++n)
      if (t->fields[n].name[0]) out += std::string(out.empty() ? "" : " ") + t->fields[n].name;
    return out;
  }

  ProgramFolder folder_;
  DocumentData* doc_ = nullptr;
  DocumentData* previous_ = nullptr;
  DocumentData* copy_ = nullptr;
  DWORD field_ = 0;
};

TEST_F(FieldDefinitionDialog, ShowsTheTableFieldsWithAnEmptyLastRowAndTheirTypesAndSizes) {
  Run([](HWND d) {
    // Names are joined with bars, so the bar at the end stands for the empty last row: three
    // fields give four rows.
    EXPECT_EQ(Names(d), "FIELD_1|FIELD_2|FIELD_3|");
    EXPECT_EQ(Cell(d, 0, 1), "Numeric");
    EXPECT_EQ(CellData(d, 0, 1), kTypeIdNumeric);
    EXPECT_EQ(CellData(d, 1, 1), kTypeIdText);
    EXPECT_EQ(CellData(d, 2, 1), kTypeIdDate);
    // Rows count from 0 and field numbers from 1, so row 1 of T1 holds field 2.
    EXPECT_EQ(CellData(d, 1, 0), MakeFieldId(1, 2));
    // Zero marks a row that has no field in the document yet.
    EXPECT_EQ(CellData(d, 3, 0), 0u);
    EXPECT_EQ(Cell(d, 1, 2), "30");
    EXPECT_EQ(Cell(d, 2, 2), "Fixed");
    char count[40] = {};
    GetDlgItemText(d, IDC_FLDDEF_COUNT, count, sizeof count);
    // The empty last row is not counted.
    EXPECT_STREQ(count, "3 fields");
    EXPECT_EQ(CurrentRow(d), 0);
    // The grid and the dialog's state each keep a current row, and the two have to agree.
    EXPECT_EQ(GetFieldDefinitionState()->currentRow, 0);
  });
}

TEST_F(FieldDefinitionDialog, TheRequestedFieldsRowIsCurrentAndOkReturnsIt) {
  ShowMessageAnswer(kAnswerOk);
  const DWORD result = Run(
      [](HWND d) {
        EXPECT_EQ(CurrentRow(d), 1);
        EXPECT_EQ(GetFieldDefinitionState()->typeId, kTypeIdText);
        Press(d, IDOK);
      },
      1, MakeFieldId(1, 2));
  EXPECT_EQ(result, MakeFieldId(1, 2));
}

TEST_F(FieldDefinitionDialog, CancelAndEscInTheGridEndWithZero) {
  EXPECT_EQ(Run([](HWND d) { Press(d, IDCANCEL); }), 0u);
  EXPECT_EQ(Run([](HWND d) {
              // The Esc notice does not end the dialog inside the call; it posts the Cancel
              // command. PM_NOREMOVE leaves that message in the queue, so the modal loop still
              // receives it and the run ends with 0.
              SendMessage(d, kGridNoticeEscape, reinterpret_cast<WPARAM>(GridOf(d)), 0);
              MSG posted{};
              ASSERT_TRUE(PeekMessage(&posted, d, WM_COMMAND, WM_COMMAND, PM_NOREMOVE));
              EXPECT_EQ(LOWORD(posted.wParam), IDCANCEL);
            }),
            0u);
}

TEST_F(FieldDefinitionDialog, LeavingARowWhoseNameWasErasedShows55653AndStays) {
  Run([this](HWND d) {
    ASSERT_NE(MoveTo(d, 1, 0), 0);
    Type(d, "");
    // Zero means that the move was refused; the grid and the state both stay on row 1.
    EXPECT_EQ(MoveTo(d, 2, 0), 0);
    EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{IDS_FLDDEF_ENTER_NAME});
    EXPECT_EQ(CurrentRow(d), 1);
    EXPECT_EQ(GetFieldDefinitionState()->currentRow, 1);
    // Nothing was written for the row.
    EXPECT_EQ(CopyNames(1), "FIELD_1 FIELD_2 FIELD_3");
  });
}

TEST_F(FieldDefinitionDialog, LeavingAnEmptyNewRowInTheMiddleDeletesIt) {
  Run([](HWND d) {
    GoTo(d, 1, 0);
    ASSERT_NE(MoveTo(d, 1, 0), 0);
    // The new row goes in above the current one and starts as Text of size 10.
    Press(d, IDC_FLDDEF_INSERT);
    EXPECT_EQ(Names(d), "FIELD_1||FIELD_2|FIELD_3|");
    EXPECT_EQ(CurrentRow(d), 1);
    EXPECT_EQ(Cell(d, 1, 1), "Text");
    EXPECT_EQ(Cell(d, 1, 2), "10");
    // Row 3 is FIELD_3 while the empty row is still there. Dropping row 1 moves the rows below it
    // up by one, so the user lands on row 2, still on FIELD_3.
    ASSERT_NE(MoveTo(d, 3, 0), 0);
    EXPECT_EQ(Names(d), "FIELD_1|FIELD_2|FIELD_3|");
    EXPECT_EQ(CurrentRow(d), 2);
    EXPECT_EQ(Cell(d, CurrentRow(d), 0), "FIELD_3");
    EXPECT_EQ(GetShownMessageCount(), 0);
  });
}

TEST_F(FieldDefinitionDialog, TypingIntoTheEmptyLastRowAddsAnotherBelowIt) {
  Run([](HWND d) {
    ASSERT_NE(MoveTo(d, 3, 0), 0);
    // Sets the cell and sends the edit notice by hand, which acts as a keystroke does without
    // leaving the row.
    SendMessage(GridOf(d), kGridSetCellText, 0, reinterpret_cast<LPARAM>("N"));
    SendMessage(d, kGridNoticeEditChanged, reinterpret_cast<WPARAM>(GridOf(d)), 0);
    // The four rows become five as soon as the last one is edited, before anything is added to the
    // document.
    EXPECT_EQ(Rows(d), 5);
    EXPECT_EQ(CurrentRow(d), 3);
    EXPECT_EQ(Cell(d, 4, 0), "");
    // A second change on the same row adds nothing more.
    SendMessage(d, kGridNoticeEditChanged, reinterpret_cast<WPARAM>(GridOf(d)), 0);
    EXPECT_EQ(Rows(d), 5);
  });
}

TEST_F(FieldDefinitionDialog, ANewRowTypedAndLeftIsAddedToTheCopy) {
  Run([this](HWND d) {
    ASSERT_NE(MoveTo(d, 3, 0), 0);
    Type(d, "AMOUNT");
    // Row 4 exists only because typing into row 3 added it. Leaving row 3 is what adds the field.
    ASSERT_NE(MoveTo(d, 4, 0), 0);
    EXPECT_EQ(CopyNames(1), "FIELD_1 FIELD_2 FIELD_3 AMOUNT");
    // The row has now been given a field id in place of the zero of an empty row.
    EXPECT_NE(CellData(d, 3, 0), 0u);
    char count[40] = {};
    GetDlgItemText(d, IDC_FLDDEF_COUNT, count, sizeof count);
    EXPECT_STREQ(count, "4 fields");
  });
  // The live document is not touched.
  EXPECT_EQ(doc_->tables[0].fieldCount, 3);
}

TEST_F(FieldDefinitionDialog, DeleteLeavesTheEmptyLastRowAndRefusesAJoinedField) {
  // Set before Run so that the copy carries the mark.
  doc_->tables[0].fields[1].marks |= kMarkJoinField;
  Run([this](HWND d) {
    ASSERT_NE(MoveTo(d, 3, 0), 0);
    // On the empty last row Delete does nothing and shows no message.
    Press(d, IDC_FLDDEF_DELETE);
    EXPECT_EQ(Names(d), "FIELD_1|FIELD_2|FIELD_3|");
    EXPECT_EQ(GetShownMessageCount(), 0);
    ASSERT_NE(MoveTo(d, 1, 0), 0);
    Press(d, IDC_FLDDEF_DELETE);
    EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{IDS_FLDDEF_DELETE_JOINED});
    EXPECT_EQ(Names(d), "FIELD_1|FIELD_2|FIELD_3|");
    EXPECT_EQ(CopyNames(1), "FIELD_1 FIELD_2 FIELD_3");
  });
}

// The bare test module's type: a database type whose driver has no entry at all.
constexpr WORD kBareTypeCode = 70;

TEST_F(FieldDefinitionDialog, DeleteRefusesWhereTheTableCannotBeRestructured) {
#ifndef VELQ_TEST_DRIVER_DIR
  GTEST_SKIP() << "the test driver modules are not built for this test";
#else
  WORD bare = 0;
  // The module has to be in the type table before the cases run, since the second one points T1 at
  // its type.
  ASSERT_TRUE(AddTestModule("dbbare.so", kBareTypeCode, &bare));
  struct Case {
    const char* what;
    std::function<void(TableDescriptor&)> make;
    UINT message;
  } cases[] = {
      {"marked read-only", [](TableDescriptor& t) { t.tableFlags |= 0x0001; }, IDS_TABLE_READ_ONLY},
      {"a type that cannot alter tables", [bare](TableDescriptor& t) { t.typeIndex = bare; },
       IDS_FLDDEF_NO_MODIFICATIONS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TableDescriptor& t = doc_->tables[0];
    // Remembers the values a case changes. Only the two members touched by the cases are put back
    // after the run.
    const TableDescriptor kept = t;
    // Changed on the live table before Run, so that the dialog's copy has it too.
    c.make(t);
    ResetShownMessages();
    Run([&](HWND d) {
      ASSERT_NE(MoveTo(d, 1, 0), 0);
      Press(d, IDC_FLDDEF_DELETE);
      EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{c.message});
      // The message must name the table it refuses.
      EXPECT_NE(std::string(GetShownMessageText(0)).find("T1"), std::string::npos) << GetShownMessageText(0);
      EXPECT_EQ(Names(d), "FIELD_1|FIELD_2|FIELD_3|");
      EXPECT_EQ(CopyNames(1), "FIELD_1 FIELD_2 FIELD_3");
    });
    t.tableFlags = kept.tableFlags;
    t.typeIndex = kept.typeIndex;
  }
#endif
}

// The test module's file type (code 50), whose driver keeps key fields.
constexpr WORD kTestTypeCode = 50;

TEST_F(FieldDefinitionDialog, DeleteRefusesAKeyFieldOfATableOpenInTheLiveDocument) {
#ifndef VELQ_TEST_DRIVER_DIR
  GTEST_SKIP() << "the test driver modules are not built for this test";
#else
  WORD index = 0;
  ASSERT_TRUE(AddTestModule("dbtest.so", kTestTypeCode, &index));
  const std::filesystem::path module = folder_.root / "bin" / "dbtest.so";
  // Loading the driver gives the type its slot; the test reads the module's state beside it.
  ASSERT_TRUE(DriverHasEntry(index, kEntryIsKeyField));
  // The module is loaded already, so dlopen gives another reference to the same one, and the state
  // reached through it is the state the engine's driver uses.
  void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(handle, nullptr);
  auto state = reinterpret_cast<TestDriverStateProc>(dlsym(handle, "GetTestDriverState"));
  ASSERT_NE(state, nullptr);
  // FIELD_2 (driver field number 1) is the key.
  state()->keyFieldMask = 1u << 1;
  // The record carries the slot of the loaded driver, which ties the open table to the test
  // module.
  OpenTableHead open{};
  open.driverSlot = GetDatabaseType(index)->driverSlot;
  TableDescriptor& t = doc_->tables[0];
  t.typeIndex = index;
  t.openTable = &open;
  // Row 1 is the key field and is refused outright. Row 0 is an ordinary field, so the question
  // about erased data appears and the Cancel answer keeps it. In both cases the copy keeps its
  // three fields.
  struct Case {
    int row;
    UINT message;
  } cases[] = {{1, IDS_FLDDEF_DELETE_KEY}, {0, IDS_FLDDEF_DELETE_ERASES}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    ResetShownMessages();
    Run([&](HWND d) {
      ASSERT_NE(MoveTo(d, c.row, 0), 0);
      ShowMessageAnswer(kAnswerCancel);
      Press(d, IDC_FLDDEF_DELETE);
      EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{c.message});
      EXPECT_EQ(CopyNames(1), "FIELD_1 FIELD_2 FIELD_3");
    });
  }
  // open is a local variable, so the table must let go of it before TearDown frees the document.
  t.openTable = nullptr;
  t.typeIndex = 0;
  // Gives back only the reference taken above.
  dlclose(handle);
#endif
}

TEST_F(FieldDefinitionDialog, DeleteOfAFieldOfAnOpenTableAsksAndCancelKeepsIt) {
  // The live table open in the built-in engine (which keeps no key fields): a whole record of the
  // engine's, which reads past the head.
  OpenTableRecord open{};
  open.driverSlot = -2;
  open.companionUnusable = 1;
  doc_->tables[0].openTable = &open;
  // Both answers follow the same question. Cancel leaves the grid and the copy alone; OK removes
  // FIELD_2 from both.
  struct Case {
    int answer;
    const char* names;
    const char* rows;
  } cases[] = {
      {kAnswerCancel, "FIELD_1 FIELD_2 FIELD_3", "FIELD_1|FIELD_2|FIELD_3|"},
      {kAnswerOk, "FIELD_1 FIELD_3", "FIELD_1|FIELD_3|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    ResetShownMessages();
    Run([&](HWND d) {
      ASSERT_NE(MoveTo(d, 1, 0), 0);
      ShowMessageAnswer(c.answer);
      Press(d, IDC_FLDDEF_DELETE);
      EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{IDS_FLDDEF_DELETE_ERASES});
      EXPECT_EQ(Names(d), c.rows);
      EXPECT_EQ(CopyNames(1), c.names);
      if (c.answer == kAnswerOk) {
        // FIELD_3 moves up into the deleted row and becomes current.
        EXPECT_EQ(Cell(d, CurrentRow(d), 0), "FIELD_3");
        // The remaining field keeps its number: FIELD_3 is now second in the table but its id
        // still says 3.
        EXPECT_EQ(field_, MakeFieldId(1, 3));
      }
    });
  }
  // The record lives on this function's stack and must not be reachable when the document is
  // freed.
  doc_->tables[0].openTable = nullptr;
}

TEST_F(FieldDefinitionDialog, DeletingARowNotYetAddedClearsItsName) {
  Run([](HWND d) {
    ASSERT_NE(MoveTo(d, 3, 0), 0);
    SendMessage(GridOf(d), kGridSetCellText, 0, reinterpret_cast<LPARAM>("NEW"));
    SendMessage(d, kGridNoticeEditChanged, reinterpret_cast<WPARAM>(GridOf(d)), 0);
    // The row has no field yet, so there is nothing to remove from the document; its typed name is
    // cleared instead.
    Press(d, IDC_FLDDEF_DELETE);
    EXPECT_EQ(Cell(d, 3, 0), "");
    // Zero only if both flags are clear, so that leaving the row afterwards has no edit to apply.
    EXPECT_EQ(GetFieldDefinitionState()->flags & (kFdCellEdited | kFdRowModified), 0);
  });
}

TEST_F(FieldDefinitionDialog, OkWithATableWithoutNamedFieldsShows32871AndSwitchesToIt) {
  // A field counts as unnamed when its name starts with the terminator, so T2 keeps its fields but
  // has none with a name.
  for (WORD n = 0; n < doc_->tables[1].fieldCount; ++n) doc_->tables[1].fields[n].name[0] = '\0';
  const DWORD result = Run([](HWND d) {
    Press(d, IDOK);
    // OK has been refused, so the window must still exist.
    ASSERT_TRUE(IsWindow(d));
    EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{IDS_FLDDEF_NO_FIELDS});
    EXPECT_STREQ(GetShownMessageText(0),
                 "T2 has no fields.  Add one or more fields (other than calculated or variable) to T2.");
    // The change to T2 is checked only after the waiting messages have been handled.
    UserPumpUntilIdle();
    EXPECT_EQ(GetFieldDefinitionState()->tableId, 2);
    EXPECT_EQ(Names(d), "");
  });
  EXPECT_EQ(result, 0u);
}

TEST_F(FieldDefinitionDialog, ChoosingTheOtherTableShowsItsFields) {
  Run([](HWND d) {
    HWND list = GetDlgItem(d, IDC_FLDDEF_TABLES);
    ASSERT_EQ(SendMessage(list, CB_GETCOUNT, 0, 0), 2);
    SendMessage(list, CB_SETCURSEL, 1, 0);
    // CB_SETCURSEL sends no notification, so the one a user's choice would raise is sent here.
    // Entry 1 of the list is table 2.
    SendMessage(d, WM_COMMAND, MAKEWPARAM(IDC_FLDDEF_TABLES, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    EXPECT_EQ(Names(d), "FIELD_1|FIELD_2|");
    EXPECT_EQ(CellData(d, 0, 0), MakeFieldId(2, 1));
    // The same selection handled again changes nothing; a cancelled drop-down keeps the table.
    SendMessage(list, CB_SETCURSEL, 0, 0);
    SendMessage(d, WM_COMMAND, MAKEWPARAM(IDC_FLDDEF_TABLES, CBN_SELENDCANCEL),
                reinterpret_cast<LPARAM>(list));
    // The list closes with its selection back on entry 0, yet the table must stay 2, because the
    // drop-down was cancelled.
    SendMessage(d, WM_COMMAND, MAKEWPARAM(IDC_FLDDEF_TABLES, CBN_CLOSEUP), reinterpret_cast<LPARAM>(list));
    EXPECT_EQ(GetFieldDefinitionState()->tableId, 2);
  });
}

TEST_F(FieldDefinitionDialog, ARowInsertedAboveAnotherSwitchesTheOrderToCustom) {
  Run([this](HWND d) {
    EXPECT_EQ(ComboSelection(d, IDC_FLDDEF_ORDER), kOrderDefault);
    ASSERT_NE(MoveTo(d, 1, 0), 0);
    Press(d, IDC_FLDDEF_INSERT);
    // ADDED is typed into the row inserted above FIELD_2, so its place is one the default order
    // would not give it.
    Type(d, "ADDED");
    ASSERT_NE(MoveTo(d, 0, 0), 0);
    EXPECT_EQ(ComboSelection(d, IDC_FLDDEF_ORDER), kOrderCustom);
    // The order is kept in the masked bits of the document's flags: these tests see 0 for the
    // default order, 4 for field names and 12 for custom.
    EXPECT_EQ(copy_->flags & kDocFieldOrderMask, 12);
    EXPECT_EQ(Names(d), "FIELD_1|ADDED|FIELD_2|FIELD_3|");
  });
}

TEST_F(FieldDefinitionDialog, RowsDraggedSwitchToCustomOrder) {
  Run([this](HWND d) {
    SendMessage(d, kGridNoticeRowsMoving, reinterpret_cast<WPARAM>(GridOf(d)), 0);
    EXPECT_TRUE(GetFieldDefinitionState()->flags & kFdRearranging);
    // While rows move no row change is taken up.
    GoTo(d, 2, 0);
    // GoTo has moved the grid alone, so the notice is sent by hand, with the column in the low
    // word and the row in the high word. It is accepted with a nonzero answer, but the state's
    // current row stays 0.
    EXPECT_NE(SendMessage(d, kGridNoticeCellChanged, reinterpret_cast<WPARAM>(GridOf(d)), MAKELONG(0, 2)), 0);
    EXPECT_EQ(GetFieldDefinitionState()->currentRow, 0);
    // The end of the drag clears the flag and records the custom order in the copy.
    SendMessage(d, kGridNoticeRowsMoved, reinterpret_cast<WPARAM>(GridOf(d)), 0);
    EXPECT_FALSE(GetFieldDefinitionState()->flags & kFdRearranging);
    EXPECT_EQ(ComboSelection(d, IDC_FLDDEF_ORDER), kOrderCustom);
    EXPECT_EQ(copy_->flags & kDocFieldOrderMask, 12);
  });
}

TEST_F(FieldDefinitionDialog, TabAndShiftTabMoveBetweenRowsAtTheRowEnds) {
  // An answer of 0 means the dialog has dealt with the key, 1 that it leaves it to the grid. From
  // row 0, column 2, Tab goes to row 1, column 0; Shift+Tab goes back from there to the size
  // column, not to the options column. On the last row Tab is taken but goes nowhere, and on the
  // first row Shift+Tab is left to the grid.
  struct Case {
    const char* what;
    int row, column;
    WPARAM shift;
    LRESULT answer;
    int toRow, toColumn;
  } cases[] = {
      {"Tab in the size column", 0, 2, 0, 0, 1, 0},
      {"Shift+Tab in the name column", 1, 0, kGridTabShift, 0, 0, 2},
      {"Shift+Tab on the first row", 0, 0, kGridTabShift, 1, 0, 0},
      {"Tab in the name column", 1, 0, 0, 1, 1, 0},
      {"Tab in the size column of the last row", 3, 2, 0, 0, 3, 2},
      {"Tab in the options column of the last row", 3, 3, 0, 0, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Run([&](HWND d) {
      ASSERT_NE(MoveTo(d, c.row, c.column), 0);
      // The position travels as column in the low word and row in the high word.
      EXPECT_EQ(SendMessage(d, kGridNoticeTab, c.shift, MAKELONG(c.column, c.row)), c.answer);
      EXPECT_EQ(CurrentRow(d), c.toRow);
      EXPECT_EQ(CurrentColumn(d), c.toColumn);
      EXPECT_EQ(GetFieldDefinitionState()->currentRow, c.toRow);
    });
  }
}

TEST_F(FieldDefinitionDialog, ChangingTheTypeRewritesTheSizeAndSwitchesTheTabBox) {
  // Each case starts from row 2, a date field, so that each of the listed types is a real change.
  struct Case {
    WORD typeId;
    const char* size;
    WORD tabBox;
  } cases[] = {
      {kTypeIdText, "10", kTabBoxFieldOptions},    {kTypeIdNumeric, "10.2", kTabBoxFieldOptions},
      {kTypeIdMemo, "Fixed", kTabBoxNoOptions},    {kTypeIdBoolean, "Fixed", kTabBoxFieldOptions},
      {kTypeIdVariable, "Fixed", kTabBoxVariable}, {kTypeIdCalculated, "Fixed", kTabBoxFormula},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typeId);
    Run([&](HWND d) {
      ASSERT_NE(MoveTo(d, 2, 1), 0);
      // The grid holds the type editor as its own child.
      HWND types = GetDlgItem(GridOf(d), IDC_FLDDEF_TYPES);
      const int item = static_cast<int>(SendMessage(types, CB_GETCOUNT, 0, 0));
      int chosen = -1;
      // The type is found by its item data, so the test does not depend on the order or the
      // wording of the list. chosen stays -1 if the type is not offered.
      for (int i = 0; i < item; ++i)
        if (SendMessage(types, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == c.typeId) chosen = i;
      ASSERT_GE(chosen, 0) << "the type list offers the type";
      SendMessage(types, CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
      SendMessage(d, WM_COMMAND, MAKEWPARAM(IDC_FLDDEF_TYPES, CBN_SELCHANGE),
                  reinterpret_cast<LPARAM>(types));
      EXPECT_EQ(CellData(d, 2, 1), c.typeId);
      EXPECT_EQ(Cell(d, 2, 2), c.size);
      EXPECT_EQ(GetFieldDefinitionState()->shownTabBox, c.tabBox);
      // The new type is only marked as a change here; the row has not been left.
      EXPECT_TRUE(GetFieldDefinitionState()->flags & kFdRowModified);
      // Even a type without options gets a panel, so there is one current for each type tested.
      EXPECT_NE(GetFieldDefinitionState()->currentPanel, kNoPanel);
    });
  }
}

TEST_F(FieldDefinitionDialog, OptionsGrowsAndShrinksTheDialog) {
  Run([](HWND d) {
    RECT before{};
    GetWindowRect(d, &before);
    Press(d, IDC_FLDDEF_OPTIONS);
    RECT grown{};
    GetWindowRect(d, &grown);
    RECT frame{};
    GetWindowRect(GetDlgItem(d, IDC_FLDDEF_OPTIONS_FRAME), &frame);
    // Opened, the dialog ends 8 pixels below the options frame; closed again, it ends 18 pixels
    // below the Options button.
    EXPECT_EQ(grown.bottom, frame.bottom + 8);
    EXPECT_GT(grown.bottom - grown.top, before.bottom - before.top);
    Press(d, IDC_FLDDEF_OPTIONS);
    RECT shrunk{};
    GetWindowRect(d, &shrunk);
    RECT button{};
    GetWindowRect(GetDlgItem(d, IDC_FLDDEF_OPTIONS), &button);
    EXPECT_EQ(shrunk.bottom, button.bottom + 18);
  });
}

TEST_F(FieldDefinitionDialog, F1AsksForItsHelpContext) {
  Run([](HWND d) {
    SendMessage(d, WM_KEYDOWN, VK_F1, 0);
    EXPECT_EQ(g_helpContexts, std::vector<DWORD>{IDH_FIELD_DEFINITION});
  });
}

TEST_F(FieldDefinitionDialog, TheDialogRunsInItsDialogStyle) {
  // Static so that the callback can use it without a capture. It outlives the test, so it is
  // cleared at the start of each run.
  static std::vector<WORD> modes;
  modes.clear();
  FieldDefinitionServices services;
  services.setDialogStyle = [](WORD mode, WORD) {
    // The first call reports 7 as the style in force before the dialog. The dialog must hand that
    // value back when it ends, which is why the list reads its own style and then 7.
    const WORD previous = modes.empty() ? 7 : modes.back();
    modes.push_back(mode);
    return previous;
  };
  SetFieldDefinitionServices(&services);
  Run([](HWND) { EXPECT_EQ(modes, std::vector<WORD>{kFieldDefinitionDialogStyle}); });
  EXPECT_EQ(modes, (std::vector<WORD>{kFieldDefinitionDialogStyle, 7}));
}

// Chooses the type in the Data Type editor as the user does.
void ChooseType(HWND dialog, WORD typeId) {
  // The type list is a child of the grid, not of the dialog, while its notification goes to the
  // dialog.
  HWND types = GetDlgItem(GridOf(dialog), IDC_FLDDEF_TYPES);
  for (int i = 0, n = static_cast<int>(SendMessage(types, CB_GETCOUNT, 0, 0)); i < n; ++i)
    if (SendMessage(types, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == typeId) {
      SendMessage(types, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
      SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_FLDDEF_TYPES, CBN_SELCHANGE),
                  reinterpret_cast<LPARAM>(types));
      return;
    }
  // Reached only if no entry carried the type, since a match returns from inside the loop.
  ADD_FAILURE() << "no type " << typeId << " in the list";
}

TEST_F(FieldDefinitionDialog, ShorteningATextFieldOfAnOpenTableAsks32886AndCancelStaysOnTheRow) {
  OpenTableRecord open{};
  open.driverSlot = -2;
  open.companionUnusable = 1;
  doc_->tables[0].openTable = &open;
  // FIELD_2 is 30 long and is shortened to 10. Cancel refuses the move and leaves the length at
  // 30; OK lets the move through and stores 10.
  struct Case {
    int answer;
    LRESULT moved;
    WORD length;
  } cases[] = {{kAnswerCancel, 0, 30}, {kAnswerOk, 1, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    ResetShownMessages();
    Run([&](HWND d) {
      ASSERT_NE(MoveTo(d, 1, 2), 0);
      Type(d, "10");
      ShowMessageAnswer(c.answer);
      EXPECT_EQ(MoveTo(d, 2, 2), c.moved);
      EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{IDS_FLDDEF_MAY_TRUNCATE});
      EXPECT_EQ(GetFieldDescriptor(copy_, MakeFieldId(1, 2))->length, c.length);
      // After Cancel the state is still on row 1; after OK it is on row 2, where the move was
      // going.
      EXPECT_EQ(GetFieldDefinitionState()->currentRow, c.moved ? 2 : 1);
    });
  }
  // Cleared because open ends with this function.
  doc_->tables[0].openTable = nullptr;
}

TEST_F(FieldDefinitionDialog, ASizeTheTypeRefusesIsReportedAndTheRowKept) {
  // Both sizes are refused with one message and the row stays current. They differ in what the
  // cell shows next: 10.99 is left for the user to correct, while Fixed is wiped from the text
  // field's cell.
  struct Case {
    const char* what;
    int row;
    const char* size;
    UINT message;
    const char* shownAfter;
  } cases[] = {
      {"too many decimals", 0, "10.99", 33198, "10.99"},
      {"Fixed for a text field", 1, "Fixed", 33197, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetShownMessages();
    Run([&](HWND d) {
      ASSERT_NE(MoveTo(d, c.row, 2), 0);
      Type(d, c.size);
      EXPECT_EQ(MoveTo(d, c.row + 1, 0), 0);
      EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{c.message});
      EXPECT_EQ(CurrentRow(d), c.row);
      EXPECT_EQ(Cell(d, c.row, 2), c.shownAfter);
    });
  }
}

TEST_F(FieldDefinitionDialog, ANewCalculatedRowLeftWithoutAFormulaGetsTheFormulaZero) {
  Run([this](HWND d) {
    ASSERT_NE(MoveTo(d, 3, 0), 0);
    Type(d, "TOTAL");
    ChooseType(d, kTypeIdCalculated);
    EXPECT_EQ(GetFieldDefinitionState()->shownTabBox, kTabBoxFormula);
    ASSERT_NE(MoveTo(d, 4, 0), 0) << GetMemoryMessageCount() << " low-memory messages";
    const DWORD id = CellData(d, 3, 0);
    // The row sits in T1's grid, but its field is stored in the table of calculated fields.
    EXPECT_EQ(FieldTable(id), kCalcTableId);
    const FieldDescriptor* field = GetFieldDescriptor(copy_, id);
    ASSERT_NE(field, nullptr);
    EXPECT_STREQ(field->name, "TOTAL");
    EXPECT_NE(field->formula, nullptr);
    EXPECT_EQ(Cell(d, 3, 1), "Calculated");
    // The options column shows the formula's text, which is 0 when the user gave none.
    EXPECT_EQ(Cell(d, 3, 3), "0");
  });
}

TEST_F(FieldDefinitionDialog, DroppedRowsGetANewEmptyLastRowWhenTheLastRowHoldsAField) {
  Run([](HWND d) {
    // The drag put FIELD_2's row last: the grid's rows as the drop leaves them.
    GoTo(d, 3, 0);
    // Removes the empty last row, so that the grid ends with a row that holds a field.
    SendMessage(GridOf(d), kGridDeleteRow, 0, 0);
    SendMessage(d, kGridNoticeRowsMoving, reinterpret_cast<WPARAM>(GridOf(d)), 0);
    SendMessage(d, kGridNoticeRowsMoved, reinterpret_cast<WPARAM>(GridOf(d)), 0);
    // The bar at the end shows that the moved notice has put an empty row back.
    EXPECT_EQ(Names(d), "FIELD_1|FIELD_2|FIELD_3|");
  });
}

TEST_F(FieldDefinitionDialog, TheOrderListRefillsTheGridInTheChosenOrder) {
  // ZED sorts after both remaining FIELD names, so the two orders give different lists: first by
  // default, last by name.
  std::snprintf(doc_->tables[0].fields[0].name, kFieldNameRoom, "ZED");
  Run([this](HWND d) {
    EXPECT_EQ(Names(d), "ZED|FIELD_2|FIELD_3|");
    HWND list = GetDlgItem(d, IDC_FLDDEF_ORDER);
    SendMessage(list, CB_SETCURSEL, kOrderFieldName, 0);
    SendMessage(d, WM_COMMAND, MAKEWPARAM(IDC_FLDDEF_ORDER, CBN_SELENDOK), reinterpret_cast<LPARAM>(list));
    EXPECT_EQ(Names(d), "FIELD_2|FIELD_3|ZED|");
    EXPECT_EQ(copy_->flags & kDocFieldOrderMask, 4);
    // Only the copy takes the new order; the live document keeps the default.
    EXPECT_EQ(doc_->flags & kDocFieldOrderMask, 0);
  });
}

TEST_F(FieldDefinitionDialog, APanelsTextReplacesTheOptionsCell) {
  Run([](HWND d) {
    ASSERT_NE(MoveTo(d, 1, 0), 0);
    SendMessage(d, kSetOptionsCellText, 9, reinterpret_cast<LPARAM>("Kept as given"));
    EXPECT_EQ(Cell(d, 1, 3), "Kept as given");
    // A default-value text belongs to the dialog: made in the default pool.
    auto* text = static_cast<char*>(AllocZeroMemory(20));
    std::snprintf(text, 20, "Previous Record");
    // The dialog takes over this block, so the test does not free it. The other two calls pass
    // string literals, which must not be freed, so the code in wParam has to match the kind of
    // text given.
    SendMessage(d, kSetOptionsCellText, kOptionsTextDefaultValue, reinterpret_cast<LPARAM>(text));
    EXPECT_EQ(Cell(d, 1, 3), "Previous Record");
    SendMessage(d, kSetOptionsCellText, kOptionsTextValidation, reinterpret_cast<LPARAM>("Filled In"));
    EXPECT_EQ(Cell(d, 1, 3), "Filled In");
  });
}

TEST_F(FieldDefinitionDialog, APanelsSavedChangeAppliesTheRow) {
  Run([this](HWND d) {
    ASSERT_NE(MoveTo(d, 1, 0), 0);
    // Puts the name in the cell without leaving the row, so the only thing that can apply it is
    // the panel's message below.
    SendMessage(GridOf(d), kGridSetCellText, 0, reinterpret_cast<LPARAM>("RENAMED"));
    SendMessage(d, WM_COMMAND, MAKEWPARAM(kFieldOptionsCommitted, 2), 0);
    EXPECT_STREQ(GetFieldDescriptor(copy_, MakeFieldId(1, 2))->name, "RENAMED");
    // The outcome is left in the edit state, and the mark for edited options is cleared with it.
    EXPECT_EQ(GetFieldDefinitionState()->edit->lastCommitSucceeded, 1);
    EXPECT_EQ(GetFieldDefinitionState()->edit->optionsEdited, 0);
  });
}

TEST_F(FieldDefinitionDialog, ATabOfTheShownTabBoxMakesItsPanelCurrent) {
  Run([](HWND d) {
    FieldDefinitionState* state = GetFieldDefinitionState();
    EXPECT_EQ(state->shownTabBox, kTabBoxFieldOptions);
    EXPECT_EQ(state->currentPanel, kPanelDefaultValue);
    HWND box = GetDlgItem(d, kTabBoxFieldOptions);
    // Text fields have two tabs here: 0 is the default value and 1 the validation.
    EXPECT_EQ(SendMessage(box, LB_GETCOUNT, 0, 0), 2);
    SendMessage(box, LB_SETCURSEL, 1, 0);
    SendMessage(d, WM_COMMAND, MAKEWPARAM(kTabBoxFieldOptions, kTabSelChanged),
                reinterpret_cast<LPARAM>(box));
    EXPECT_EQ(state->currentPanel, kPanelValidation);
    // The style bit tells a panel's own state, which does not depend on whether its parent is
    // visible.
    EXPECT_TRUE(GetWindowLong(state->panels[kPanelValidation], GWL_STYLE) & WS_VISIBLE);
    EXPECT_FALSE(GetWindowLong(state->panels[kPanelDefaultValue], GWL_STYLE) & WS_VISIBLE);
    // Every panel lies inside the options frame, which hangs right below the tabs.
    RECT tabs{}, frame{};
    GetWindowRect(box, &tabs);
    GetWindowRect(GetDlgItem(d, IDC_FLDDEF_OPTIONS_FRAME), &frame);
    EXPECT_EQ(frame.top, tabs.bottom);
    // The frame starts one pixel to the left of the tabs.
    EXPECT_EQ(frame.left, tabs.left - 1);
    for (HWND panel : state->panels) {
      RECT r{};
      GetWindowRect(panel, &r);
      EXPECT_GE(r.left, frame.left);
      EXPECT_GE(r.top, frame.top);
    }
  });
}

// For a person's check: the dialog with its options shown, written to the screenshot folder.
TEST_F(FieldDefinitionDialog, APictureOfTheDialogWithItsOptions) {
  Run([](HWND d) {
    Press(d, IDC_FLDDEF_OPTIONS);
    // The window is painted and waiting messages are handled before the picture is saved, so that
    // it shows the opened options.
    UpdateWindow(d);
    UserPumpUntilIdle();
    // Without the variable the picture goes to /tmp.
    const char* dir = std::getenv("VELQ_SCREENSHOT_DIR");
    const std::string path = std::string(dir != nullptr ? dir : "/tmp") + "/velq-flddef.png";
    EXPECT_TRUE(UserSaveWindowPNG(d, path.c_str()));
  });
}

// PrintToPdf is a plain function with no place for a context, so the test passes it the file name
// here.
std::string g_pdf;

// The least print: the window printed on a page of a PDF file.
BOOL PrintToPdf(HWND window, WORD flags) {
  EXPECT_EQ(flags, kFieldDefinitionPrintFlags);
  return pdftest::PrintWindowToPdf(window, g_pdf);
}

TEST_F(FieldDefinitionDialog, PrintWritesTheFieldNamesToAPdfFile) {
  VELQ_REQUIRE_TOOL(pdftest::HavePdfToText(), "pdftotext (poppler-utils)");
  // Placed in the program folder, which TearDown removes.
  g_pdf = (folder_.root / "fields.pdf").string();
  FieldDefinitionServices services;
  services.printView = PrintToPdf;
  SetFieldDefinitionServices(&services);
  Run([](HWND d) { Press(d, IDC_FLDDEF_PRINT); });
  // The file exists only if the Print button reached PrintToPdf, and the text cannot be read
  // without it.
  ASSERT_TRUE(std::filesystem::exists(g_pdf));
  const std::string shown = pdftest::PdfText(g_pdf);
  for (const char* name : {"Field Name", "FIELD_1", "FIELD_2", "FIELD_3", "Numeric", "Text", "Date"})
    EXPECT_NE(shown.find(name), std::string::npos) << name << " in:\n" << shown;
}

}  // namespace
