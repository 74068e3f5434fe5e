// The Find Special dialog run modally headless: its opening state, the two lists with Add, Remove and
// Clear All, the kinds and the exclude option, what OK and Cancel leave in the request, a stored key
// list shown again, and a chosen field that does not compile named instead of silently dropped.
#include "resource/finds/findspecial.h"

#include <gtest/gtest.h>

#include "datamgr/finds/findspecialpass.h"
#include "resource/finds/tests/findspecial_testing.h"

namespace {

using namespace findspecialtest;
using Names = std::vector<std::string>;

// Each test queues a script and then runs the dialog. The owner window runs the script once the
// modal loop goes idle, and posts Cancel if the dialog is still open afterwards, so a script
// without a click on OK ends in Cancel.
class FindSpecialDialog : public FindSpecialTables {};

TEST_F(FindSpecialDialog, OpensOnTheMainTablesFieldsWithNothingChosen) {
  FindSpecialRequest request{nullptr, 0, nullptr};
  // Capturing by reference works because the script runs inside RunFindSpecialDialog, while
  // request is still alive; it also lets the script see what the dialog has written there.
  g_scripts.push_back([&](HWND dialog) {
    EXPECT_EQ(request.dialog, dialog);
    char caption[64] = "";
    GetWindowText(dialog, caption, sizeof caption);
    EXPECT_STREQ(caption, "Find Special");
    EXPECT_TRUE(Checked(dialog, IDC_FIND_SPECIAL_DUPLICATES));
    EXPECT_FALSE(Checked(dialog, IDC_FIND_SPECIAL_DISTINCT));
    EXPECT_TRUE(Enabled(dialog, IDC_FIND_SPECIAL_EXCLUDE_FIRST));
    EXPECT_FALSE(Checked(dialog, IDC_FIND_SPECIAL_EXCLUDE_FIRST));
    // The table box shows the main table's name but cannot be changed.
    EXPECT_FALSE(Enabled(dialog, IDC_FIND_SPECIAL_TABLES));
    char table[64] = "";
    GetDlgItemText(dialog, IDC_FIND_SPECIAL_TABLES, table, sizeof table);
    EXPECT_STREQ(table, "CUSTOMER");
    EXPECT_EQ(Texts(dialog, IDC_FIND_SPECIAL_FIELDS), (Names{"CUSTNO", "NAME"}));
    EXPECT_TRUE(Texts(dialog, IDC_FIND_SPECIAL_KEYS).empty());
    for (int id : {IDOK, IDC_FIND_SPECIAL_ADD, IDC_FIND_SPECIAL_REMOVE, IDC_FIND_SPECIAL_CLEAR})
      EXPECT_FALSE(Enabled(dialog, id)) << id;
  });
  // The script clicks nothing, so this is the Cancel path: 0, with keys and kind untouched.
  EXPECT_EQ(RunFindSpecialDialog(&request), 0);
  // Proves that the script ran; otherwise its expectations could be skipped without a failure.
  EXPECT_EQ(g_dialogsShown, 1);
  EXPECT_EQ(request.keys, nullptr);
  EXPECT_EQ(request.kind, 0);
}

TEST_F(FindSpecialDialog, FieldsMoveBetweenTheListsAndOkWaitsForOne) {
  FindSpecialRequest request{nullptr, 0, nullptr};
  g_scripts.push_back([&](HWND dialog) {
    // Inside a script a failed ASSERT leaves only the lambda. The dialog is then cancelled and the
    // checks after the run still execute.
    ASSERT_TRUE(Pick(dialog, IDC_FIND_SPECIAL_FIELDS, "NAME"));
    EXPECT_TRUE(Enabled(dialog, IDC_FIND_SPECIAL_ADD));
    Click(dialog, IDC_FIND_SPECIAL_ADD);
    // Added unqualified although the document has three tables, and selected.
    EXPECT_EQ(Texts(dialog, IDC_FIND_SPECIAL_KEYS), Names{"NAME"});
    EXPECT_EQ(Texts(dialog, IDC_FIND_SPECIAL_FIELDS), Names{"CUSTNO"});
    EXPECT_EQ(SendDlgItemMessage(dialog, IDC_FIND_SPECIAL_KEYS, LB_GETCURSEL, 0, 0), 0);
    EXPECT_TRUE(Enabled(dialog, IDOK));
    EXPECT_TRUE(Enabled(dialog, IDC_FIND_SPECIAL_REMOVE));
    EXPECT_TRUE(Enabled(dialog, IDC_FIND_SPECIAL_CLEAR));
    // Adding took NAME out of the field list and its selection with it, so Add has nothing to work
    // on until another field is picked.
    EXPECT_FALSE(Enabled(dialog, IDC_FIND_SPECIAL_ADD));

    Click(dialog, IDC_FIND_SPECIAL_REMOVE);
    EXPECT_TRUE(Texts(dialog, IDC_FIND_SPECIAL_KEYS).empty());
    EXPECT_EQ(Texts(dialog, IDC_FIND_SPECIAL_FIELDS), (Names{"CUSTNO", "NAME"}));
    EXPECT_FALSE(Enabled(dialog, IDOK));

    // The fields are chosen in the order NAME, CUSTNO, yet Clear All brings back CUSTNO, NAME: the
    // field list's order does not depend on the order of choosing.
    for (const char* name : {"NAME", "CUSTNO"}) {
      ASSERT_TRUE(Pick(dialog, IDC_FIND_SPECIAL_FIELDS, name));
      Click(dialog, IDC_FIND_SPECIAL_ADD);
    }
    EXPECT_TRUE(Texts(dialog, IDC_FIND_SPECIAL_FIELDS).empty());
    Click(dialog, IDC_FIND_SPECIAL_CLEAR);
    EXPECT_TRUE(Texts(dialog, IDC_FIND_SPECIAL_KEYS).empty());
    EXPECT_EQ(Texts(dialog, IDC_FIND_SPECIAL_FIELDS), (Names{"CUSTNO", "NAME"}));
    EXPECT_FALSE(Enabled(dialog, IDOK));
    EXPECT_FALSE(Enabled(dialog, IDC_FIND_SPECIAL_CLEAR));

    // A double click adds, and one on the chosen list removes.
    ASSERT_TRUE(Pick(dialog, IDC_FIND_SPECIAL_FIELDS, "CUSTNO"));
    // The notification alone does not select an item, so Pick has to set the selection first, as
    // the first click of a real double click would.
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_FIND_SPECIAL_FIELDS, LBN_DBLCLK),
                reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_FIND_SPECIAL_FIELDS)));
    UserPumpUntilIdle();
    EXPECT_EQ(Texts(dialog, IDC_FIND_SPECIAL_KEYS), Names{"CUSTNO"});
    Click(dialog, IDOK);
  });
  EXPECT_EQ(RunFindSpecialDialog(&request), kFindSpecialDuplicates);
  EXPECT_EQ(request.kind, kFindSpecialDuplicates);
  // Only the last choice counts; the fields added and taken back earlier leave no trace in the
  // result.
  EXPECT_EQ(KeyFields(request.keys), std::vector<DWORD>{kCustNo});
  ASSERT_NE(request.keys, nullptr);
  EXPECT_EQ(request.keys->entries[0].ascending, 1);
  // After OK the list in the request belongs to the caller, who frees it.
  EXPRDELS(request.keys);
}

TEST_F(FindSpecialDialog, TheKindFollowsTheButtonsAndTheExcludeOptionKeepsItsState) {
  struct Case {
    const char* name;
    std::vector<int> clicks;
    int result;
  };
  const Case cases[] = {
      {"duplicates", {}, kFindSpecialDuplicates},
      {"exclude the first", {IDC_FIND_SPECIAL_EXCLUDE_FIRST}, kFindSpecialDuplicatesButFirst},
      {"distinct over a checked exclude",
       {IDC_FIND_SPECIAL_EXCLUDE_FIRST, IDC_FIND_SPECIAL_DISTINCT},
       kFindSpecialDistinct},
      {"back to duplicates",
       {IDC_FIND_SPECIAL_EXCLUDE_FIRST, IDC_FIND_SPECIAL_DISTINCT, IDC_FIND_SPECIAL_DUPLICATES},
       kFindSpecialDuplicatesButFirst},
  };
  // In the last case the exclude box is checked, Distinct disables it without clearing it, and
  // Duplicates enables it again, so OK gives kFindSpecialDuplicatesButFirst. While Distinct is
  // chosen the check is ignored.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FindSpecialRequest request{nullptr, 0, nullptr};
    g_scripts.push_back([&](HWND dialog) {
      ASSERT_TRUE(Pick(dialog, IDC_FIND_SPECIAL_FIELDS, "NAME"));
      Click(dialog, IDC_FIND_SPECIAL_ADD);
      bool excludeChecked = false;
      for (int id : c.clicks) {
        if (id == IDC_FIND_SPECIAL_EXCLUDE_FIRST) {
          // A BN_CLICKED sent by hand does not toggle the box, so its check is set here. The two
          // radio buttons get no such help: their states, tested below, must come from the
          // dialog's own handling of the click.
          CheckDlgButton(dialog, id, BST_CHECKED);
          excludeChecked = true;
        }
        Click(dialog, id);
        if (id == IDC_FIND_SPECIAL_DISTINCT) {
          // Unique disables the option and leaves its check alone.
          EXPECT_TRUE(Checked(dialog, IDC_FIND_SPECIAL_DISTINCT));
          EXPECT_FALSE(Checked(dialog, IDC_FIND_SPECIAL_DUPLICATES));
          EXPECT_FALSE(Enabled(dialog, IDC_FIND_SPECIAL_EXCLUDE_FIRST));
          EXPECT_EQ(Checked(dialog, IDC_FIND_SPECIAL_EXCLUDE_FIRST), excludeChecked);
        }
        if (id == IDC_FIND_SPECIAL_DUPLICATES) {
          EXPECT_TRUE(Enabled(dialog, IDC_FIND_SPECIAL_EXCLUDE_FIRST));
        }
      }
      Click(dialog, IDOK);
    });
    EXPECT_EQ(RunFindSpecialDialog(&request), c.result);
    EXPECT_EQ(request.kind, c.result);
    EXPECT_EQ(KeyFields(request.keys), std::vector<DWORD>{kName});
    // Each case makes its own list. The null test is needed because a failed EXPECT above does not
    // end the case.
    if (request.keys) EXPRDELS(request.keys);
  }
}

TEST_F(FindSpecialDialog, AStoredKeyListIsShownAgainWithItsKind) {
  struct Case {
    WORD kind;
    bool duplicates;
    bool exclude;
  };
  const Case cases[] = {
      {kFindSpecialDuplicates, true, false},
      {kFindSpecialDuplicatesButFirst, true, true},
      {kFindSpecialDistinct, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    FindSpecialRequest request{Keys({kName, kCustNo}), c.kind, nullptr};
    // Kept to show that Cancel leaves the very same list in the request, not an equal copy.
    ExprList* given = request.keys;
    g_scripts.push_back([&](HWND dialog) {
      // Loaded names carry their table in a document of several tables; they are out of the field list.
      EXPECT_EQ(Texts(dialog, IDC_FIND_SPECIAL_KEYS), (Names{"CUSTOMER.NAME", "CUSTOMER.CUSTNO"}));
      // CUSTOMER shows two fields and both are keys here, so none is left to choose.
      EXPECT_TRUE(Texts(dialog, IDC_FIND_SPECIAL_FIELDS).empty());
      EXPECT_EQ(Checked(dialog, IDC_FIND_SPECIAL_DUPLICATES), c.duplicates);
      EXPECT_EQ(Checked(dialog, IDC_FIND_SPECIAL_DISTINCT), !c.duplicates);
      EXPECT_EQ(Checked(dialog, IDC_FIND_SPECIAL_EXCLUDE_FIRST), c.exclude);
      EXPECT_EQ(Enabled(dialog, IDC_FIND_SPECIAL_EXCLUDE_FIRST), c.duplicates);
      EXPECT_TRUE(Enabled(dialog, IDOK));
    });
    // Cancel leaves the request as it was.
    EXPECT_EQ(RunFindSpecialDialog(&request), 0);
    EXPECT_EQ(request.keys, given);
    EXPECT_EQ(request.kind, c.kind);
    // The first script was used up by the cancelled run, so the second run needs its own.
    g_scripts.push_back([](HWND dialog) { Click(dialog, IDOK); });
    EXPECT_EQ(RunFindSpecialDialog(&request), c.kind);
    // OK without any change keeps the keys in their stored order, NAME before CUSTNO, which is the
    // reverse of the field list's order.
    EXPECT_EQ(KeyFields(request.keys), (std::vector<DWORD>{kName, kCustNo}));
    EXPRDELS(request.keys);
  }
}

TEST_F(FindSpecialDialog, AFieldThatDoesNotCompileIsNamedAndLeftOut) {
  FindSpecialRequest request{nullptr, 0, nullptr};
  g_scripts.push_back([&](HWND dialog) {
    ASSERT_TRUE(Pick(dialog, IDC_FIND_SPECIAL_FIELDS, "NAME"));
    Click(dialog, IDC_FIND_SPECIAL_ADD);
    // A chosen field the document no longer has.
    HWND keys = GetDlgItem(dialog, IDC_FIND_SPECIAL_KEYS);
    // The item is put into the list directly, past the Add button, because the field list offers
    // only fields that exist.
    const auto at = SendMessage(keys, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("GONE"));
    // The item data carries the field id that OK compiles; the text is only what the user sees.
    // Field 9 is not among the fields CUSTOMER lists.
    SendMessage(keys, LB_SETITEMDATA, static_cast<WPARAM>(at),
                static_cast<LPARAM>(MakeFieldId(slicetest::kCustomer, 9)));
    Click(dialog, IDOK);
  });
  // One bad key does not fail the dialog: it closes with the chosen kind and the keys that did
  // compile.
  EXPECT_EQ(RunFindSpecialDialog(&request), kFindSpecialDuplicates);
  EXPECT_EQ(KeyFields(request.keys), std::vector<DWORD>{kName});
  // Exactly one message may appear, and the ASSERT guards the reading of message 0 below.
  ASSERT_EQ(GetShownMessageIds(), std::vector<UINT>{55647});
  // The document has no name for this field, so GONE can only come from the text of the list item.
  EXPECT_STREQ(GetShownMessageText(0), "Cannot sort on the field \"GONE\".");
  if (request.keys) EXPRDELS(request.keys);
}

}  // namespace
