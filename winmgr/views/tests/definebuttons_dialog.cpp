// Define Checkbox and Define Radio Buttons over the tests' form on CUSTOMER in design: the grid a
// check box or a group starts with (one row a box, three columns for check boxes and two for radio
// buttons), the prompt naming the field, OK refused with every row empty and a value the field cannot
// hold let through only when the user takes it, Insert and Delete, and Cancel leaving the object
// selected alone. In a real window the dialog is saved for a look.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "display.h"
#include "resource/framework/grid.h"
#include "testing/picturecompare.h"
#include "utils/message.h"
#include "utils/resource_ids.h"
#include "winmgr/objects/checkboxobject.h"
#include "winmgr/objects/groupobject.h"
#include "winmgr/objects/objectkinds.h"
#include "winmgr/objects/objecttable.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/definebuttons.h"
#include "winmgr/views/definebuttons_ids.h"
#include "winmgr/views/designselection.h"
#include "winmgr/views/tests/designwindow_testing.h"

namespace {

using designtest::DesignWindow;

// The runner is a plain function pointer with no argument for a fixture, so the record it receives
// is passed on through this global. It outlives a test: clear it before checking that the runner
// was not called.
DefineButtonsRecord g_asked;

// Stands in for the dialog: it copies the record and answers 0, which RunDefineButtonsDialog hands
// back to its caller.
LRESULT Remember(DefineButtonsRecord* record) {
  g_asked = *record;
  return 0;
}

// Splits the dialog in two. RunDefineButtonsDialog fills a record that Remember catches, then Open
// makes a modeless dialog from that record, so a test can drive it with messages and look at it
// between steps.
class DefineButtons : public DesignWindow {
 protected:
  void SetUp() override {
    DesignWindow::SetUp();
    BeforeOpening();
    // A failed ASSERT leaves just the function it stands in, so a fatal failure in the hook or the
    // base has to be checked for here.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(OpenDesign(false));
    // The dialog templates are loaded from ProgramInstance. The test's own module fills in when it
    // is null, and TearDown puts the old value back.
    kept_ = ProgramInstance;
    if (!ProgramInstance) ProgramInstance = GetModuleHandle(nullptr);
    before_ = SetDefineButtonsDialogRunner(&Remember);
    ResetShownMessages();
  }
  virtual void BeforeOpening() {}
  void TearDown() override {
    // The dialog goes before the base fixture is torn down, because its record points at an object
    // of the view.
    if (dialog_) DestroyWindow(dialog_);
    SetDefineButtonsDialogRunner(before_);
    ProgramInstance = kept_;
    DesignWindow::TearDown();
  }
  DWORD Field(const char* name) { return FindFieldByName(Document(), name, reporttest::kPeople); }
  // Indexes count from 1 and are not checked here. A set that could not be made has index 0, so
  // the tests assert on it before they come here.
  ViewObjectEntry* Entry(WORD index) {
    SetCurrentView(child_);
    return &CurrentViewRecord()->pages[0].entries[index - 1];
  }
  // The fixture's first object replaced by the rows as buttons of the field: the set made.
  WORD MakeSet(const char* field, BOOL checkBoxes, const std::vector<ButtonRow>& rows) {
    SetCurrentView(child_);
    DefineButtonsRecord record;
    record.object = Entry(1);
    record.fieldId = Field(field);
    record.checkBoxes = checkBoxes;
    // The bounds are asked for with the object's own panel origin selected, so this has to come
    // before GetObjectBounds.
    SelectObjectPanelOrigin(&record.object->placement);
    record.bounds = GetObjectBounds(record.object);
    return CreateButtonsFromRows(record, rows);
  }
  // The dialog opened on the object, as RunDefineButtonsDialog fills its record.
  HWND Open(WORD index) {
    SetCurrentView(child_);
    EXPECT_EQ(RunDefineButtonsDialog(Entry(index), reporttest::kPeople, 0), 0);
    // A member and not a local: the dialog is given its address and goes on working after this
    // function has returned.
    record_ = g_asked;
    const UINT id = record_.checkBoxes ? IDD_DEFINE_CHECKBOX : IDD_DEFINE_RADIO_BUTTONS;
    dialog_ = CreateDialogParam(ProgramInstance, MAKEINTRESOURCE(id), nullptr, &DefineButtonsDlgProc,
                                reinterpret_cast<LPARAM>(&record_));
    return dialog_;
  }
  HWND Grid() { return DefineButtonsGrid(dialog_); }
  // Reading a cell moves the grid's current row and column to it. A test that depends on the
  // current row must set it again after calling this.
  std::string Cell(int row, int column) {
    SendMessage(Grid(), kGridSetRow, static_cast<WPARAM>(row), 0);
    SendMessage(Grid(), kGridSetColumn, static_cast<WPARAM>(column), 0);
    char text[256] = {};
    SendMessage(Grid(), kGridGetCellText, sizeof text, reinterpret_cast<LPARAM>(text));
    return text;
  }
  void Type(int row, int column, const char* text) {
    SendMessage(Grid(), kGridSetRow, static_cast<WPARAM>(row), 0);
    SendMessage(Grid(), kGridSetColumn, static_cast<WPARAM>(column), 0);
    // The length includes the closing null, so an empty text is sent with length 1 and clears the
    // cell.
    SendMessage(Grid(), kGridSetCellText, strlen(text) + 1, reinterpret_cast<LPARAM>(text));
  }
  void Press(int id) {
    // Sent, not posted: the button's work, with any message it raises, is done when this returns.
    SendMessage(dialog_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                reinterpret_cast<LPARAM>(GetDlgItem(dialog_, id)));
  }
  int Rows() { return static_cast<int>(SendMessage(Grid(), kGridRowCount, 0, 0)); }
  // Tells whether OK was refused: the handle stays in dialog_ after the window has gone, so the
  // window itself is asked too.
  bool Open() { return dialog_ && IsWindow(dialog_); }

  HWND dialog_ = nullptr;
  DefineButtonsRecord record_;
  DefineButtonsDialogRunner before_ = nullptr;
  HINSTANCE kept_ = nullptr;
};

TEST_F(DefineButtons, ABoxOrAGroupStartsWithARowForEachOfItsButtons) {
  struct Case {
    const char* name;
    BOOL checkBoxes;
    std::vector<ButtonRow> rows;
    int columns;
    const char* prompt;
  } cases[] = {
      {"one check box", TRUE, {{"Paid", "Y", "N"}}, 3, "Edit Checkboxes for Field NAME..."},
      {"a group of three radio buttons",
       FALSE,
       {{"North", "N", ""}, {"South", "S", ""}, {"East", "E", ""}},
       2,
       "Edit Radio Buttons for Field NAME..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const WORD made = MakeSet("NAME", c.checkBoxes, c.rows);
    ASSERT_NE(made, 0);
    ASSERT_NE(Open(made), nullptr);
    EXPECT_EQ(record_.checkBoxes, c.checkBoxes);
    EXPECT_FALSE(record_.newSet);
    EXPECT_EQ(record_.fieldId, Field("NAME"));
    char prompt[128] = {};
    GetDlgItemText(dialog_, IDC_BUTTONS_PROMPT, prompt, sizeof prompt);
    EXPECT_STREQ(prompt, c.prompt);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog_, IDC_BUTTONS_FIELD_LIST)));
    ASSERT_NE(Grid(), nullptr);
    // The grid may hold spare rows beyond the buttons, so the count is a lower bound.
    EXPECT_GE(Rows(), static_cast<int>(c.rows.size()));
    for (size_t r = 0; r < c.rows.size(); ++r) {
      EXPECT_EQ(Cell(static_cast<int>(r), 0), c.rows[r].value) << r;
      if (c.checkBoxes) {
        EXPECT_EQ(Cell(static_cast<int>(r), 1), c.rows[r].offValue) << r;
      }
      // The label is in the last column, whatever the kind: the check box row reads Y, N, Paid and
      // the first radio button row N, North.
      EXPECT_EQ(Cell(static_cast<int>(r), c.columns - 1), c.rows[r].label) << r;
    }
    // The rows after the buttons wait empty.
    EXPECT_EQ(Cell(static_cast<int>(c.rows.size()), 0), "");
    DestroyWindow(dialog_);
    // Cleared so that TearDown does not destroy the same window a second time.
    dialog_ = nullptr;
  }
}

TEST_F(DefineButtons, OkWantsARowAndAValueTheFieldCanHoldOrOneTheUserTakes) {
  const WORD made = MakeSet("AMOUNT", TRUE, {{"Large", "100", "0"}});
  ASSERT_NE(made, 0);
  ASSERT_NE(Open(made), nullptr);
  // Spare rows are emptied as well, so that no row is left to make a button from.
  const int rows = Rows();
  for (int r = 0; r < rows; ++r)
    for (int column = 0; column < 3; ++column) Type(r, column, "");
  Press(IDOK);
  ASSERT_TRUE(Open()) << "no row: the dialog stays";
  // Messages add up over the whole test, one for each press of OK: no rows, then "abc" refused,
  // then "abc" taken. The index given to GetShownMessageId follows that order.
  ASSERT_EQ(GetShownMessageCount(), 1);
  EXPECT_EQ(GetShownMessageId(0), static_cast<UINT>(IDS_NO_CHECKBOXES_DEFINED));
  // A number field does not hold "abc": refused, the dialog stays; taken anyway, OK goes on.
  Type(0, 0, "abc");
  Type(0, 2, "Letters");
  // The answer has to be set beforehand, since the question is asked and answered inside Press.
  ShowMessageAnswer(IDNO);
  Press(IDOK);
  ASSERT_TRUE(Open());
  EXPECT_EQ(GetShownMessageCount(), 2);
  EXPECT_EQ(GetShownMessageId(1), static_cast<UINT>(IDS_ASK_LIST_NOT_NUMBER))
      << "reported as a bad list value";
  // 5 is a proper number, but row 0 still holds "abc", so the next OK asks once more.
  Type(1, 0, "5");
  Type(1, 2, "Five");
  ShowMessageAnswer(IDYES);
  Press(IDOK);
  EXPECT_EQ(GetShownMessageCount(), 3);
  // Ended with 1: the two rows are a group of check boxes, selected, the old box gone.
  const std::vector<WORD> selected = Selected();
  ASSERT_EQ(selected.size(), 1U);
  ViewObjectEntry* group = Entry(selected[0]);
  EXPECT_EQ(SendObjectMessage(group, kObjectGetKind, 0, 0), kObjectKindGroup);
  EXPECT_EQ(CountGroupMembers(group), 2);
  EXPECT_EQ(group->flagWord & kGroupFormBits, 0x02);
}

TEST_F(DefineButtons, InsertAndDeleteWorkOnTheCurrentRowAndCancelSelectsTheObjectAgain) {
  const WORD made = MakeSet("NAME", FALSE, {{"North", "N", ""}, {"South", "S", ""}});
  ASSERT_NE(made, 0);
  ASSERT_NE(Open(made), nullptr);
  const int rows = Rows();
  // Insert puts the empty row in front of the current one: with row 1 current, North stays at 0
  // and South goes from 1 to 2.
  SendMessage(Grid(), kGridSetRow, 1, 0);
  Press(IDC_BUTTONS_INSERT);
  EXPECT_EQ(Rows(), rows + 1);
  EXPECT_EQ(Cell(0, 1), "North");
  EXPECT_EQ(Cell(1, 1), "");
  EXPECT_EQ(Cell(2, 1), "South");
  // Reading the cells left row 2 current, and Delete would have taken South.
  SendMessage(Grid(), kGridSetRow, 0, 0);
  Press(IDC_BUTTONS_DELETE);
  EXPECT_EQ(Rows(), rows);
  EXPECT_EQ(Cell(0, 1), "");
  EXPECT_EQ(Cell(1, 1), "South");
  // With nothing selected beforehand, the selection found at the end can come from Cancel alone.
  DeselectAllObjects();
  Press(IDCANCEL);
  EXPECT_EQ(Selected(), std::vector<WORD>{made});
}

TEST_F(DefineButtons, CreateFromFieldDataGivesARowForEachDistinctValueItsOwnLabel) {
  const WORD made = MakeSet("NAME", FALSE, {{"Only", "x", ""}});
  ASSERT_NE(made, 0);
  ASSERT_NE(Open(made), nullptr);
  Press(IDC_BUTTONS_FROM_DATA);
  std::vector<std::string> values;
  // Stops at the first empty value, as spare rows may follow the ones made.
  for (int r = 0; r < Rows() && !Cell(r, 0).empty(); ++r) {
    EXPECT_EQ(Cell(r, 1), Cell(r, 0)) << r;
    values.push_back(Cell(r, 0));
  }
  ASSERT_GE(values.size(), 2U);
  EXPECT_TRUE(std::is_sorted(values.begin(), values.end())) << "in the order of the field's index";
  // Looking at neighbours is enough to find a repeated value, because the list was just found
  // sorted.
  EXPECT_EQ(std::adjacent_find(values.begin(), values.end()), values.end()) << "each value once";
  EXPECT_NE(values.front(), "x") << "the rows before are replaced";
}

TEST_F(DefineButtons, AGroupWithoutMembersStartsANewSetOnTheTablesFirstField) {
  SetCurrentView(child_);
  // Built by hand outside the view's table, so it has no members. It borrows the first object's
  // placement to have a position in the view.
  ViewObjectEntry group{};
  InitViewObject(&group);
  SetObjectHandler(kObjectKindButtonGroup, &group);
  // Replaces the form bits alone and keeps the rest of the word as the two calls above left it.
  group.flagWord = static_cast<WORD>((group.flagWord & ~kGroupFormBits) | 0x06);
  group.placement = Entry(1)->placement;
  EXPECT_EQ(RunDefineButtonsDialog(&group, reporttest::kPeople, 0), 0);
  EXPECT_TRUE(g_asked.newSet);
  EXPECT_FALSE(g_asked.checkBoxes);
  EXPECT_EQ(g_asked.fieldId, MakeFieldId(reporttest::kPeople, 1));
  // The mode given wins over the kind's.
  RunDefineButtonsDialog(&group, reporttest::kPeople, 1);
  // The last argument decides here: 1 asks for check boxes, while 0 above left the choice to the
  // group's own bits.
  EXPECT_TRUE(g_asked.checkBoxes);
  // A plain group defines nothing.
  group.flagWord = static_cast<WORD>(group.flagWord & ~kGroupFormBits);
  // Emptied first, so a field id of 0 afterwards shows that the runner was not called.
  g_asked = DefineButtonsRecord{};
  EXPECT_EQ(RunDefineButtonsDialog(&group, reporttest::kPeople, 0), 0);
  EXPECT_EQ(g_asked.fieldId, 0U);
  record_ = DefineButtonsRecord{};
  record_.object = &group;
  record_.fieldId = MakeFieldId(reporttest::kPeople, 1);
  // A new set has no field yet, so the dialog fills its field list and preselects the record's
  // field.
  record_.newSet = TRUE;
  dialog_ = CreateDialogParam(ProgramInstance, MAKEINTRESOURCE(IDD_DEFINE_RADIO_BUTTONS), nullptr,
                              &DefineButtonsDlgProc, reinterpret_cast<LPARAM>(&record_));
  ASSERT_NE(dialog_, nullptr);
  HWND fields = GetDlgItem(dialog_, IDC_BUTTONS_FIELD_LIST);
  EXPECT_GE(SendMessage(fields, LB_GETCOUNT, 0, 0), 3);
  const auto chosen = SendMessage(fields, LB_GETCURSEL, 0, 0);
  // LB_GETCURSEL answers -1 when nothing is selected, which must not be used as an item index
  // below.
  ASSERT_GE(chosen, 0);
  EXPECT_EQ(static_cast<DWORD>(SendMessage(fields, LB_GETITEMDATA, static_cast<WPARAM>(chosen), 0)),
            MakeFieldId(reporttest::kPeople, 1));
}

}  // namespace
