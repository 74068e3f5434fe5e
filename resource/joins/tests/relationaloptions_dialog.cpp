// The Relational Options dialog run headless: its texts take the two tables' names, its boxes show
// and set the insert and delete bits of each word, the other bits are kept, and Cancel changes nothing.
#include "resource/joins/relationaloptions.h"

#include <gtest/gtest.h>

#include <string>

#include "datamgr/documents/documentdata.h"
#include "resource/framework/messagedialog.h"
#include "resource/framework/tests/dialog_idle.h"
#include "user/testing.h"
#include "utils/propatoms.h"

namespace {

using dialogtest::g_onIdle;

std::string Text(HWND dialog, int id) {
  char text[300] = {};
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

bool Checked(HWND dialog, int id) {
  return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

// Only the notification is sent, so a check box does not change its state by this; the caller sets
// the state beforehand.
void Click(HWND dialog, int id) {
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
              reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// RunRelationalOptionsDialog returns only once the dialog has ended. A test therefore stores its
// steps in g_onIdle beforehand, and those steps must finish with OK or Cancel or the run would not
// end.
class RelationalOptions : public ::testing::Test {
 protected:
  void SetUp() override {
    UserSetFakeClock(true);
    ASSERT_TRUE(InstallMessageDialogs());
    if (!PropertyAtoms) PropertyAtoms = CreatePropertyAtoms();
    owner_ = dialogtest::CreateIdleOwner("VelqRelOptOwner");
    ASSERT_NE(owner_, nullptr);
  }
  void TearDown() override {
    // The handlers capture locals of the test by reference, so none may be left to run after the
    // test has returned.
    g_onIdle = nullptr;
    DestroyWindow(owner_);
    UserPumpUntilIdle();
  }
  HWND owner_ = nullptr;
};

// The first word belongs to ORDERS and the second to CUSTOMER. Each box speaks of records inserted
// into or deleted from its own table when the other table's record is the one looked at, so the
// names trade places between the two halves.
TEST_F(RelationalOptions, TextsNameTheTablesAsEachBoxMeansThem) {
  WORD first = kJoinInsert;
  WORD second = kJoinInsert;
  std::string texts[6];
  g_onIdle = [&texts](HWND dialog) {
    const int ids[] = {IDC_RELOPT_INSERT_FIRST,  IDC_RELOPT_INSERT_FIRST_TEXT,  IDC_RELOPT_DELETE_FIRST,
                       IDC_RELOPT_INSERT_SECOND, IDC_RELOPT_INSERT_SECOND_TEXT, IDC_RELOPT_DELETE_SECOND};
    for (int i = 0; i < 6; ++i) texts[i] = Text(dialog, ids[i]);
    // Ends the modal run once the texts are copied out; they are compared after the dialog is
    // gone.
    Click(dialog, IDCANCEL);
  };
  EXPECT_EQ(RunRelationalOptionsDialog("ORDERS", "CUSTOMER", &first, &second), 0);
  // An insert sentence is spread over two controls: the box holds the start, and the text after it
  // ends the sentence with the table typed into.
  EXPECT_EQ(texts[0], "Insert: If no records match the CUSTOMER record, typing into");
  EXPECT_EQ(texts[1], "a blank ORDERS field inserts a new record.");
  EXPECT_EQ(texts[2], "Delete: Deleting a record from CUSTOMER deletes matching records from ORDERS.");
  EXPECT_EQ(texts[3], "Insert: If no records match the ORDERS record, typing into");
  EXPECT_EQ(texts[4], "a blank CUSTOMER field inserts a new record.");
  EXPECT_EQ(texts[5], "Delete: Deleting a record from ORDERS deletes matching records from CUSTOMER.");
}

// In the second case the first word starts as 0x8000 with insert. Clicking both its boxes turns
// insert off and delete on, giving 0x8000 with delete, while 0x0100 in the second word survives
// beside its new delete bit.
TEST_F(RelationalOptions, BoxesShowAndSetTheBitsOfEachWord) {
  struct Case {
    const char* what;
    WORD first, second;
    // Boxes clicked before the answer, and whether OK is pressed.
    std::vector<int> clicks;
    bool ok;
    bool shown[4];  // 102, 104, 114, 116 at the start
    WORD firstAfter, secondAfter;
  } cases[] = {
      {"a new join: both inserts, no deletes",
       kJoinInsert,
       kJoinInsert,
       {},
       true,
       {true, false, true, false},
       kJoinInsert,
       kJoinInsert},
      {"deletes on, inserts off, other bits kept",
       0x8000 | kJoinInsert,
       0x0100,
       {IDC_RELOPT_INSERT_FIRST, IDC_RELOPT_DELETE_FIRST, IDC_RELOPT_DELETE_SECOND},
       true,
       {true, false, false, false},
       0x8000 | kJoinDelete,
       0x0100 | kJoinDelete},
      {"second insert turned on",
       kJoinDelete,
       0,
       {IDC_RELOPT_INSERT_SECOND},
       true,
       {false, true, false, false},
       kJoinDelete,
       kJoinInsert},
      {"Cancel after changes",
       kJoinInsert,
       kJoinDelete,
       {IDC_RELOPT_INSERT_FIRST, IDC_RELOPT_DELETE_SECOND},
       false,
       {true, false, false, true},
       kJoinInsert,
       kJoinDelete},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The dialog gets copies to write to, so the case keeps its starting values.
    WORD first = c.first;
    WORD second = c.second;
    bool shown[4] = {};
    g_onIdle = [&c, &shown](HWND dialog) {
      const int boxes[] = {IDC_RELOPT_INSERT_FIRST, IDC_RELOPT_DELETE_FIRST, IDC_RELOPT_INSERT_SECOND,
                           IDC_RELOPT_DELETE_SECOND};
      // Read before any click, so these are the states the dialog itself derived from the two
      // words.
      for (int i = 0; i < 4; ++i) shown[i] = Checked(dialog, boxes[i]);
      for (int id : c.clicks) {
        // Flips the box first and then notifies the dialog, in the order a real click on an
        // automatic check box has.
        CheckDlgButton(dialog, id, Checked(dialog, id) ? BST_UNCHECKED : BST_CHECKED);
        Click(dialog, id);
      }
      Click(dialog, c.ok ? IDOK : IDCANCEL);
    };
    EXPECT_EQ(RunRelationalOptionsDialog("ORDERS", "CUSTOMER", &first, &second), c.ok ? 1 : 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(shown[i], c.shown[i]) << "box " << i;
    // In the Cancel case the expected words equal the starting ones, although two boxes were
    // flipped.
    EXPECT_EQ(first, c.firstAfter);
    EXPECT_EQ(second, c.secondAfter);
  }
}

}  // namespace
