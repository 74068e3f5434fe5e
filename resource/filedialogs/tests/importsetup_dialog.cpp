// The Import Setup dialog's window procedure on its template: the four mapping lists scrolled together
// by one bar, the cursors over the lists, the wrapper's message results and the property removed when
// the dialog goes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kernel.h"
#include "resource/filedialogs/importsetup.h"
#include "resource/framework/messagedialog.h"
#include "resource/framework/tests/lists_fixture.h"
#include "user.h"
#include "utils/propatoms.h"

namespace {

constexpr int kRows = 20;
constexpr int kListRows = 40;
const int kLists[] = {kMappingMatchList, kMappingDataList, kMappingIncludeList, kMappingFieldList};

class ImportSetupTest : public liststest::ListsTest {
 protected:
  void SetUp() override {
    liststest::ListsTest::SetUp();
    ASSERT_TRUE(InstallMessageDialogs());
    if (PropertyAtoms == nullptr) PropertyAtoms = CreatePropertyAtoms();
    mapping.entryCount = kRows;
    state.mapping = &mapping;
    dialog = CreateDialogParam(GetModuleHandle(nullptr), MAKEINTRESOURCE(IDD_IMPORT_SETUP), parent.m_hWnd,
                               ImportSetupDlgProc, reinterpret_cast<LPARAM>(&state));
    ASSERT_NE(dialog, nullptr);
    for (int id : kLists)
      for (int row = 0; row < kListRows; ++row)
        SendDlgItemMessage(dialog, id, LB_ADDSTRING, 0,
                           reinterpret_cast<LPARAM>(std::to_string(row).c_str()));
    bar = GetDlgItem(dialog, kMappingScrollBar);
    MappingPageRows = 5;
  }
  void TearDown() override {
    if (IsWindow(dialog)) DestroyWindow(dialog);
    liststest::ListsTest::TearDown();
  }
  void Scroll(int code, int position = 0) {
    SendMessage(dialog, WM_VSCROLL, MAKEWPARAM(code, position), reinterpret_cast<LPARAM>(bar));
  }
  // The bar's position, and every list at that top row.
  int Position() {
    const int p = GetScrollPos(bar, SB_CTL);
    for (int id : kLists) EXPECT_EQ(SendDlgItemMessage(dialog, id, LB_GETTOPINDEX, 0, 0), p) << id;
    return p;
  }

  MappingRecord mapping{};
  ImportSetupState state{};
  HWND dialog = nullptr;
  HWND bar = nullptr;
};

TEST_F(ImportSetupTest, InitialisationKeepsTheStateAndRangesTheBarOverTheRows) {
  EXPECT_EQ(state.window, dialog);
  EXPECT_EQ(GetProp(dialog, PropertyAtomName(kWindowDatumAtom)), reinterpret_cast<HANDLE>(&state));
  int low = -1;
  int high = -1;
  GetScrollRange(bar, SB_CTL, &low, &high);
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, kRows);
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 0);
}

TEST_F(ImportSetupTest, PagingGoesToTheNeighbouringMultipleOfThePage) {
  struct Case {
    int from;
    int code;
    int to;
  };
  const Case cases[] = {
      {7, SB_PAGEDOWN, 10},  {7, SB_PAGEUP, 0},      {10, SB_PAGEUP, 5},       {18, SB_PAGEDOWN, 20},
      {19, SB_PAGEDOWN, 20}, {3, SB_PAGEUP, 0},      {0, SB_LINEUP, 0},        {kRows, SB_LINEDOWN, kRows},
      {4, SB_LINEDOWN, 5},   {4, SB_LINEUP, 3},      {9, SB_TOP, 0},           {9, SB_BOTTOM, kRows},
      {6, SB_ENDSCROLL, 6},  {6, SB_THUMBTRACK, 13}, {6, SB_THUMBPOSITION, 2}, {6, 99, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " code " << c.code);
    SetScrollPos(bar, SB_CTL, c.from, FALSE);
    Scroll(c.code, c.code == SB_THUMBPOSITION ? 2 : 13);
    EXPECT_EQ(Position(), c.to);
  }
}

TEST_F(ImportSetupTest, DraggingTheThumbMovesTheListsAtEveryStep) {
  for (int p : {3, 8, 15, 25}) {
    Scroll(SB_THUMBTRACK, p);
    EXPECT_EQ(Position(), p > kRows ? kRows : p);
  }
}

TEST_F(ImportSetupTest, EndingAScrollGivesTheFocusBackToTheDialog) {
  SetFocus(GetDlgItem(dialog, kMappingFieldList));
  Scroll(SB_THUMBTRACK, 4);
  Scroll(SB_ENDSCROLL);
  EXPECT_EQ(GetFocus(), dialog);
  EXPECT_EQ(Position(), 4);
}

TEST_F(ImportSetupTest, TheCursorsMarkTheFieldNamesAndTheMarkColumns) {
  // Two resources of the program, each loaded once.
  ASSERT_NE(MappingCursor(kFieldDragCursor), nullptr);
  ASSERT_NE(MappingCursor(kColumnMarkCursor), nullptr);
  EXPECT_NE(MappingCursor(kFieldDragCursor), MappingCursor(kColumnMarkCursor));
  EXPECT_EQ(MappingCursor(kFieldDragCursor), MappingCursor(kFieldDragCursor));
  struct Case {
    int list;
    UINT cursor;  // 0: left to the dialog's default
  };
  const Case cases[] = {{kMappingFieldList, kFieldDragCursor},
                        {kMappingIncludeList, kColumnMarkCursor},
                        {kMappingMatchList, kColumnMarkCursor},
                        {kMappingDataList, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    SetCursor(nullptr);
    const LRESULT answer =
        SendMessage(dialog, WM_SETCURSOR, reinterpret_cast<WPARAM>(GetDlgItem(dialog, c.list)),
                    MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    if (c.cursor != 0) {
      HCURSOR expected = MappingCursor(c.cursor);
      ASSERT_NE(expected, nullptr);
      EXPECT_EQ(GetCursor(), expected);
      EXPECT_EQ(answer, 1);
      EXPECT_EQ(GetWindowLongPtr(dialog, DWLP_MSGRESULT), 1);
    } else {
      EXPECT_NE(GetCursor(), MappingCursor(kFieldDragCursor));
      EXPECT_NE(GetCursor(), MappingCursor(kColumnMarkCursor));
    }
  }
}

TEST_F(ImportSetupTest, CancelEndsTheDialogAndNoPropertyOutlivesIt) {
  // The result of a routed message goes to the message result; the procedure answers TRUE.
  EXPECT_EQ(ImportSetupDlgProc(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0), TRUE);
  ImportSetupDlgHandler(dialog, WM_DESTROY, 0, 0);
  EXPECT_EQ(GetProp(dialog, PropertyAtomName(kWindowDatumAtom)), nullptr);
}

TEST_F(ImportSetupTest, ATitledRunShowsItsTitle) {
  ImportSetupState titled{};
  titled.flags = kMappingDatabases;
  std::strcpy(titled.title, "Field Mapping");
  titled.mapping = &mapping;
  HWND other = CreateDialogParam(GetModuleHandle(nullptr), MAKEINTRESOURCE(IDD_IMPORT_SETUP), parent.m_hWnd,
                                 ImportSetupDlgProc, reinterpret_cast<LPARAM>(&titled));
  ASSERT_NE(other, nullptr);
  char caption[64] = "";
  GetWindowText(other, caption, sizeof caption);
  EXPECT_STREQ(caption, "Field Mapping");
  GetWindowText(dialog, caption, sizeof caption);
  EXPECT_STREQ(caption, "Import Setup");
  DestroyWindow(other);
  EXPECT_EQ(GetProp(other, PropertyAtomName(kWindowDatumAtom)), nullptr);
}

}  // namespace
