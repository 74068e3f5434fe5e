// The Drop-Down List dialog run modally on a request over a table of names (NAME, QTY) opened twice,
// worked from inside its loop by a script: an empty grid gives no list; a typed item that is no number
// is asked about and kept only on Yes, the kept items packed with the longest + 1 as entry length and
// the spare bytes; a list field with a description field it does not share a table with is refused;
// a field's values fill the grid in index order, and more than 200 of them keep the earlier items;
// the Define Filter dialog going leaves the Drop-Down List dialog's property and grid alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "datamgr/documents/errorfields.h"
#include "datamgr/fields/documentfieldservices.h"
#include "datamgr/fields/tests/formulastest.h"
#include "datamgr/records/fieldvaluelists.h"
#include "datamgr/records/tests/navigation_fixture.h"
#include "resource/framework/docaccess.h"
#include "resource/framework/grid.h"
#include "resource/framework/valuelistpaging.h"
#include "resource/views/documentaccess.h"
#include "resource/views/fieldvaluesource.h"
#include "resource/views/fldval.h"
#include "resource/views/fldval_ids.h"
#include "resource/views/tests/fldval_testing.h"
#include "user.h"
#include "user/testing.h"
#include "utils/message.h"
#include "utils/propatoms.h"

namespace {

using fldvaltest::Click;
using fldvaltest::GridRows;
using fldvaltest::Type;

// A modal dialog is driven from within its own message loop, and what it leaves in the request is
// checked. Run fills in the request, stores a script and starts the dialog; the owner window's
// procedure runs the script once, when the dialog first goes idle, and cancels the dialog if the
// script left it open. The scripts act by sending control messages and notifications, and read
// questions back from the recorded message boxes. The request belongs to the fixture, so a test
// can look at it both from the script and after the dialog has ended. Two tests leave Run out: one
// creates the Define Filter dialog directly, the other expects no dialog at all.
constexpr DWORD kName = MakeFieldId(1, 1);
constexpr DWORD kQty = MakeFieldId(1, 2);

using Script = std::function<void(HWND dialog)>;
Script g_script;
bool g_scriptRan = false;

// A modal dialog sends WM_ENTERIDLE to its owner when its queue runs empty, with the dialog's
// handle in lParam. That gives the test a point inside the loop at which the dialog is fully set
// up.
LRESULT CALLBACK ScriptOwnerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_ENTERIDLE && wParam == MSGF_DIALOGBOX && !g_scriptRan) {
    // Set before the script runs: the script pumps messages itself, and a further idle message
    // must not start it again.
    g_scriptRan = true;
    HWND dialog = reinterpret_cast<HWND>(lParam);
    if (g_script) g_script(dialog);
    // Without this a script that does not close the dialog would leave RunDropDownListDialog
    // waiting for ever. The command is posted so that the dialog's own loop handles it after the
    // script has returned.
    if (IsWindow(dialog) && IsWindowVisible(dialog)) PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// Selects the item whose item data equals the given value, so that the tests do not depend on item
// order or text. Setting a selection by message does not notify the parent, so the change
// notification is sent by hand. When no item matches, the selection stays as it was and the
// notification still goes out.
void Pick(HWND dialog, int id, LONG data, bool combo) {
  HWND control = GetDlgItem(dialog, id);
  const int n = static_cast<int>(SendMessage(control, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    if (SendMessage(control, combo ? CB_GETITEMDATA : LB_GETITEMDATA, static_cast<WPARAM>(i), 0) == data) {
      SendMessage(control, combo ? CB_SETCURSEL : LB_SETCURSEL, static_cast<WPARAM>(i), 0);
      break;
    }
  }
  // CBN_SELCHANGE and LBN_SELCHANGE are one code.
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(control));
  UserPumpUntilIdle();
}

// Builds a typed-item block: a 16-bit count, a 16-bit entry length, then entries of that fixed
// length. With {"ONE", "TWO"} and length 4, ONE starts at byte 4 and TWO at byte 8. The length
// must cover the longest text and its closing zero. The caller owns the handle; the tests hand it
// to the request.
HGLOBAL ItemBlock(const std::vector<std::string>& items, WORD length) {
  HGLOBAL h = GlobalAlloc(GHND, 4 + items.size() * length + kItemBlockSpare);
  BYTE* p = static_cast<BYTE*>(GlobalLock(h));
  WriteLE16(p, static_cast<WORD>(items.size()));
  WriteLE16(p + 2, length);
  for (size_t i = 0; i < items.size(); ++i)
    std::strcpy(reinterpret_cast<char*>(p + 4 + i * length), items[i].c_str());
  GlobalUnlock(h);
  return h;
}

class DropDownListDialog : public navtest::NavigationTable {
 protected:
  void SetUp() override {
    NavigationTable::SetUp();
    ASSERT_NE(formulatest::StartFormulaLibrary(), nullptr);
    // The atoms are global. They are created only when nobody has done so yet, and ownAtoms_ makes
    // TearDown delete only what was created here.
    if (!PropertyAtoms) {
      PropertyAtoms = CreatePropertyAtoms();
      ownAtoms_ = true;
    }
    InstallDocumentAccess();
    InstallDocumentFieldServices();
    InstallErrorFieldLookup();
    previousSource_ = SetValueSource(GetFieldValueSource());
    ShowMemoryMessage(kMemoryMessagePrepare);
    WNDCLASS wc{};
    wc.lpfnWndProc = ScriptOwnerProc;
    wc.lpszClassName = "VelqDropDownOwner";
    RegisterClass(&wc);
    owner_ = CreateWindow(wc.lpszClassName, "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 640, 480,
                          nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner_, nullptr);
    SetActiveWindow(owner_);
    UserPumpUntilIdle();
    g_script = nullptr;
    g_scriptRan = false;
    ResetShownMessages();
  }
  void TearDown() override {
    // A script may hold references to locals of a test that has returned, so it is dropped before
    // the owner window gets any more messages.
    g_script = nullptr;
    // The request's item block, whether a test supplied it or the dialog left it there, is
    // released here.
    if (request_.items) GlobalFree(request_.items);
    if (owner_) DestroyWindow(owner_);
    UserPumpUntilIdle();
    FreeViewValueListCache();
    SetValueSource(previousSource_);
    SetDocumentAccess(nullptr);
    ResetShownMessages();
    if (ownAtoms_) {
      DeletePropertyAtoms(PropertyAtoms);
      PropertyAtoms = nullptr;
    }
    NavigationTable::TearDown();
  }
  // The document over that many names, the table opened twice.
  void OpenNames(int records) {
    Open(records, 0, 2);
    state_.currentRecord = record_.data();
  }
  // Runs the dialog on the field and returns its result, 1 after an accepted OK and 0 after
  // Cancel. Field ids still zero from the request's initialisation become kNoField, while ids set
  // by the test beforehand are kept.
  int Run(DWORD field, Script script) {
    request_.fieldId = field;
    request_.captionFlag = 1;
    for (DWORD* id :
         {&request_.listField, &request_.descriptionField, &request_.filterField, &request_.filterValueField})
      if (*id == 0) *id = kNoField;
    g_script = std::move(script);
    g_scriptRan = false;
    const int result = RunDropDownListDialog(&request_);
    // The expectations live in the script, so a dialog that ended without going idle would
    // otherwise pass unchecked.
    EXPECT_TRUE(g_scriptRan);
    return result;
  }
  // Unpacks the request's block in the layout ItemBlock writes. A request without a block gives an
  // empty result.
  std::vector<std::string> Items() const {
    std::vector<std::string> out;
    if (!request_.items) return out;
    const BYTE* p = static_cast<const BYTE*>(GlobalLock(request_.items));
    const WORD count = ReadLE16(p), length = ReadLE16(p + 2);
    for (WORD i = 0; i < count; ++i)
      out.emplace_back(reinterpret_cast<const char*>(p + 4 + std::size_t{i} * length));
    GlobalUnlock(request_.items);
    return out;
  }

  DropDownListRequest request_{};
  HWND owner_ = nullptr;
  ValueSource* previousSource_ = nullptr;
  bool ownAtoms_ = false;
};

TEST_F(DropDownListDialog, AnEmptyGridLeavesTheObjectWithoutAList) {
  OpenNames(30);
  request_.listKind = kDropDownTypedItems;
  request_.items = ItemBlock({"OLD"}, 4);
  EXPECT_EQ(Run(kName,
                [](HWND dialog) {
                  char caption[32] = "";
                  GetWindowText(dialog, caption, sizeof caption);
                  EXPECT_STREQ(caption, "Drop-Down List");
                  char title[80] = "";
                  GetDlgItemText(dialog, IDC_DDL_TITLE, title, sizeof title);
                  EXPECT_STREQ(title, "Define drop-down list for \"NAME\" field...");
                  HWND grid = GetDlgItem(dialog, IDC_DDL_GRID);
                  ASSERT_NE(grid, nullptr);
                  EXPECT_EQ(GridRows(grid), std::vector<std::string>{"OLD"});
                  // Clearing the only filled row leaves nothing to list. OK still succeeds, but
                  // the kind changes from typed items to no list.
                  Type(grid, 0, "");
                  Click(dialog, IDOK);
                }),
            1);
  EXPECT_EQ(request_.listKind, kDropDownNoList);
}

TEST_F(DropDownListDialog, ANumberFieldRefusesTextUnlessTheUserKeepsIt) {
  OpenNames(30);
  EXPECT_EQ(Run(kQty,
                [](HWND dialog) {
                  HWND grid = GetDlgItem(dialog, IDC_DDL_GRID);
                  Type(grid, 0, "12");
                  Type(grid, 1, "abc");
                  Type(grid, 2, "7.5");
                  // The question's default is No: the dialog stays.
                  Click(dialog, IDOK);
                  EXPECT_TRUE(IsWindowVisible(dialog));
                  // One question for three items: 12 raises none, and the answer No to abc ends
                  // the attempt with the dialog still open.
                  ASSERT_EQ(GetShownMessageCount(), 1);
                  EXPECT_EQ(GetShownMessageId(0), 32990u);
                  EXPECT_STREQ(GetShownMessageText(0), "Not a number. Add to the value list for QTY anyway?");
                  // The answer is set ahead of the second OK, because the question is asked and
                  // answered within that click.
                  ShowMessageAnswer(IDYES);
                  Click(dialog, IDOK);
                }),
            1);
  EXPECT_EQ(request_.listKind, kDropDownTypedItems);
  EXPECT_EQ(Items(), (std::vector<std::string>{"12", "abc", "7.5"}));
  const BYTE* p = static_cast<const BYTE*>(GlobalLock(request_.items));
  EXPECT_EQ(ReadLE16(p + 2), 4);  // "abc" and "7.5" + 1
  GlobalUnlock(request_.items);
  // Four bytes of header, three entries of four bytes and the spare. GlobalSize may report more
  // than was asked for, so this is a lower bound.
  EXPECT_GE(GlobalSize(request_.items), 4u + 3u * 4u + kItemBlockSpare);
}

TEST_F(DropDownListDialog, ADescriptionFieldOfAnotherTableIsRefused) {
  OpenNames(30);
  EXPECT_EQ(Run(kName,
                [](HWND dialog) {
                  Click(dialog, IDC_DDL_FROM_FIELD);
                  Click(dialog, IDC_DDL_OPTIONS);
                  // Click only sends the notification and does not toggle the box, so its state
                  // has to be set first.
                  CheckDlgButton(dialog, IDC_DDL_SHOW_DESCRIPTION, BST_CHECKED);
                  Click(dialog, IDC_DDL_SHOW_DESCRIPTION);
                  Pick(dialog, IDC_DDL_DESCRIPTION, static_cast<LONG>(kQty), false);
                  // The list field moves to the second table; the description field stays behind.
                  Pick(dialog, IDC_DDL_TABLE, static_cast<LONG>(MAKELONG(0, 2)), true);
                  // Messages from the steps before are discarded, so that the count below is that
                  // of OK alone.
                  ResetShownMessages();
                  Click(dialog, IDOK);
                  EXPECT_TRUE(IsWindowVisible(dialog));
                  ASSERT_EQ(GetShownMessageCount(), 1);
                  EXPECT_EQ(GetShownMessageId(0), static_cast<UINT>(IDS_DDL_DESCRIPTION_TABLE));
                }),
            0);
  // The refused OK left the dialog open, and the owner's Cancel then ended it with 0 and no list
  // in the request.
  EXPECT_EQ(request_.listKind, kDropDownNoList);
}

TEST_F(DropDownListDialog, AFieldsValuesFillTheGridInIndexOrder) {
  OpenNames(30);
  // The set sorts the names as text, the order the index gives: N1, N10, N11 and so on before N2.
  std::set<std::string> names;
  for (int i = 1; i <= 30; ++i) names.insert("N" + std::to_string(i));
  const std::vector<std::string> expected(names.begin(), names.end());
  EXPECT_EQ(Run(kName,
                [&](HWND dialog) {
                  Click(dialog, IDC_DDL_FROM_FIELD);
                  EXPECT_EQ(GridRows(GetDlgItem(dialog, IDC_DDL_GRID)), expected);
                  EXPECT_EQ(GetShownMessageCount(), 0);
                  Click(dialog, IDOK);
                }),
            1);
  EXPECT_EQ(request_.listKind, kDropDownFromField);
  EXPECT_EQ(request_.listField, kName);
  EXPECT_EQ(request_.descriptionField, kNoField);
}

TEST_F(DropDownListDialog, MoreThanTwoHundredValuesKeepTheEarlierItems) {
  OpenNames(250);
  request_.listKind = kDropDownTypedItems;
  request_.items = ItemBlock({"ONE", "TWO"}, 4);
  // The result is not checked: the script leaves the dialog open and the owner cancels it.
  Run(kName, [](HWND dialog) {
    Click(dialog, IDC_DDL_FROM_FIELD);
    ASSERT_EQ(GetShownMessageCount(), 1);
    EXPECT_EQ(GetShownMessageId(0), static_cast<UINT>(IDS_DDL_TOO_MANY_VALUES));
    EXPECT_STREQ(
        GetShownMessageText(0),
        "Not enough memory to display all Database Values for field \"NAME\" in the List.\n\nThe Value "
        "List will function normally.");
    EXPECT_EQ(GridRows(GetDlgItem(dialog, IDC_DDL_GRID)), (std::vector<std::string>{"ONE", "TWO"}));
  });
}

TEST_F(DropDownListDialog, TheDefineFilterDialogGoingLeavesTheListDialogAlone) {
  OpenNames(30);
  Run(kName, [this](HWND dialog) {
    LPCSTR prop = PropertyAtomName(kWindowDatumAtom);
    // This dialog is modeless and works on the same request, under the same property name, as the
    // list dialog below it. Destroying it must clear only its own handle in the request; the list
    // dialog still needs its property and its grid.
    HWND filter = CreateDialogParam(GetModuleHandle(nullptr), MAKEINTRESOURCE(IDD_DEFINE_FILTER), dialog,
                                    DefineFilterDialogProc, reinterpret_cast<LPARAM>(&request_));
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(request_.defineFilterDialog, filter);
    EXPECT_EQ(GetProp(filter, prop), &request_);
    DestroyWindow(filter);
    EXPECT_EQ(request_.defineFilterDialog, nullptr);
    EXPECT_EQ(GetProp(dialog, prop), &request_);
    EXPECT_TRUE(IsWindow(request_.grid));
  });
}

TEST_F(DropDownListDialog, TheGridKeepsItsRowsAndTypingChoosesTypedItems) {
  OpenNames(30);
  Run(kName, [this](HWND dialog) {
    HWND grid = request_.grid;
    ASSERT_NE(grid, nullptr);
    // The grid never has fewer rows than are visible at once, even with no items in it.
    const LRESULT fewest = request_.visibleRows;
    EXPECT_GE(SendMessage(grid, kGridRowCount, 0, 0), fewest);
    // Deleting rows never takes the grid below its fewest rows.
    for (int i = 0; i < 3; ++i) Click(dialog, IDC_DDL_DELETE);
    EXPECT_EQ(SendMessage(grid, kGridRowCount, 0, 0), fewest);
    Click(dialog, IDC_DDL_INSERT);
    EXPECT_EQ(SendMessage(grid, kGridRowCount, 0, 0), fewest + 1);
    // Typing into the last row adds a row below and stays in the cell; it chooses typed items.
    CheckRadioButton(dialog, IDC_DDL_TYPE_ITEMS, IDC_DDL_FROM_FIELD, IDC_DDL_FROM_FIELD);
    const LRESULT rows = SendMessage(grid, kGridRowCount, 0, 0);
    SendMessage(grid, kGridSetRow, static_cast<WPARAM>(rows - 1), 0);
    // The grid's edit notice is sent by hand in place of a keystroke, with the grid's last row as
    // the current one.
    SendMessage(dialog, kGridNoticeEditChanged, reinterpret_cast<WPARAM>(grid), 0);
    EXPECT_EQ(SendMessage(grid, kGridRowCount, 0, 0), rows + 1);
    // A row of -1 asks for the current row: it is still the one typed in, now second from last.
    EXPECT_EQ(SendMessage(grid, kGridSetRow, static_cast<WPARAM>(-1), 0), rows - 1);
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_DDL_TYPE_ITEMS), BST_CHECKED);
    // Esc in the grid is Cancel.
    SendMessage(dialog, kGridNoticeEscape, reinterpret_cast<WPARAM>(grid), 0);
    UserPumpUntilIdle();
  });
  EXPECT_EQ(request_.listKind, kDropDownNoList);
}

TEST_F(DropDownListDialog, DefineFilterStoresBothFieldsOnOkOnly) {
  OpenNames(30);
  // QTY of the second opening of the table, a different id from kQty although both name the same
  // stored field.
  const DWORD kOtherQty = MakeFieldId(2, 2);
  request_.fieldId = kName;
  request_.listField = kName;
  request_.descriptionField = kNoField;
  // Cancel comes first, and both ids are reset on each pass, so a value left from one pass cannot
  // satisfy the other.
  for (bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    request_.filterField = kNoField;
    request_.filterValueField = kNoField;
    HWND filter = CreateDialogParam(GetModuleHandle(nullptr), MAKEINTRESOURCE(IDD_DEFINE_FILTER), owner_,
                                    DefineFilterDialogProc, reinterpret_cast<LPARAM>(&request_));
    ASSERT_NE(filter, nullptr);
    // The table comes first, because the value field picked next belongs to the second table.
    Pick(filter, IDC_FILTER_TABLE, static_cast<LONG>(MAKELONG(0, 2)), true);
    Pick(filter, IDC_FILTER_VALUE_FIELD, static_cast<LONG>(kOtherQty), false);
    Pick(filter, IDC_FILTER_FIELD, static_cast<LONG>(kQty), false);
    char text[256] = "";
    GetDlgItemText(filter, IDC_FILTER_TEXT, text, sizeof text);
    EXPECT_STREQ(
        text,
        "Show data from STEPS.NAME for records where the value in STEPS.QTY matches STEPS:2.QTY in the "
        "current record.");
    Click(filter, ok ? IDOK : IDCANCEL);
    EXPECT_EQ(request_.filterField, ok ? kQty : kNoField);
    EXPECT_EQ(request_.filterValueField, ok ? kOtherQty : kNoField);
    DestroyWindow(filter);
    EXPECT_EQ(request_.defineFilterDialog, nullptr);
  }
}

TEST_F(DropDownListDialog, ARequestWithoutAFieldEndsAtOnce) {
  OpenNames(5);
  // Called directly, since Run insists that the script ran. Both zero and kNoField count as no
  // field, and the dialog must return 0 without going idle or leaving a grid in the request.
  for (DWORD field : {DWORD{0}, kNoField}) {
    SCOPED_TRACE(field);
    request_.fieldId = field;
    g_scriptRan = false;
    EXPECT_EQ(RunDropDownListDialog(&request_), 0);
    EXPECT_FALSE(g_scriptRan);
    EXPECT_EQ(request_.grid, nullptr);
  }
}

TEST_F(DropDownListDialog, AFilteredListShowsTheValuesUnderTheCurrentRecord) {
  OpenNames(30);
  // The current record is record 3: QTY 30, which only N3 holds.
  BYTE* slice = Slice();
  slice[0] = kSlicePresent;
  slice[1] = 3;
  request_.listKind = kDropDownFromField;
  request_.listField = kName;
  // Filter and value are both QTY, so the list takes names from records whose QTY equals the
  // current record's.
  request_.filterField = kQty;
  request_.filterValueField = kQty;
  EXPECT_EQ(Run(kName,
                [](HWND dialog) {
                  EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_DDL_FILTER), BST_CHECKED);
                  EXPECT_EQ(GridRows(GetDlgItem(dialog, IDC_DDL_GRID)), std::vector<std::string>{"N3"});
                  // Unchecking the filter drops it: every name comes back.
                  CheckDlgButton(dialog, IDC_DDL_FILTER, BST_UNCHECKED);
                  Click(dialog, IDC_DDL_FILTER);
                  // Choosing the field again refills the grid, now without the filter.
                  Click(dialog, IDC_DDL_FROM_FIELD);
                  EXPECT_EQ(GridRows(GetDlgItem(dialog, IDC_DDL_GRID)).size(), 30u);
                  Click(dialog, IDOK);
                }),
            1);
  EXPECT_EQ(request_.listKind, kDropDownFromField);
  // OK writes the dropped filter back, clearing both ids the request came in with.
  EXPECT_EQ(request_.filterField, kNoField);
  EXPECT_EQ(request_.filterValueField, kNoField);
}

}  // namespace
