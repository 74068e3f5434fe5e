// The Import Setup dialog's window procedure on its template: the four mapping lists scrolled together
// by one bar, the cursors over the lists, the wrapper's message results and the property removed when
// the dialog goes; and the dialog run modally as the merge and the import run it, answered by keys.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "datamgr/fields/matchtables.h"
#include "kernel.h"
#include "resource/filedialogs/importsetup.h"
#include "resource/framework/messagedialog.h"
#include "resource/framework/tests/lists_fixture.h"
#include "user.h"
#include "user/testing.h"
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

// ---- The dialog run as the merge runs it ----------------------------------------------------------

// What the run's dialog showed while it was up; then the key that answers it.
struct ModalSeen {
  bool ran = false;
  bool visible = false;
  bool ours = false;
  int barHigh = -1;
  std::string caption;
  UINT key = 0;
};
ModalSeen g_modal;

// The owner hears WM_ENTERIDLE once the dialog's loop has nothing to do: the dialog is up and shown,
// and a headless loop would end it at its next idle look unless something arrives first, so the
// answer is given there (a timer may come due only after that look on a fast machine).
WNDPROC g_ownerProc = nullptr;

void AnswerMappingDialog(HWND dialog) {
  g_modal.ran = true;
  if (dialog == nullptr) return;
  g_modal.visible = IsWindowVisible(dialog) != FALSE;
  g_modal.ours =
      GetDlgItem(dialog, kMappingScrollBar) != nullptr && GetDlgItem(dialog, kMappingFieldList) != nullptr;
  int low = 0;
  GetScrollRange(GetDlgItem(dialog, kMappingScrollBar), SB_CTL, &low, &g_modal.barHigh);
  char caption[64] = "";
  GetWindowText(dialog, caption, sizeof caption);
  g_modal.caption = caption;
  UserInjectKey(g_modal.key, true);
  UserInjectKey(g_modal.key, false);
}

LRESULT CALLBACK AnsweringOwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ENTERIDLE && wParam == MSGF_DIALOGBOX && !g_modal.ran)
    AnswerMappingDialog(reinterpret_cast<HWND>(lParam));
  return CallWindowProc(g_ownerProc, window, message, wParam, lParam);
}

class ImportSetupRun : public liststest::ListsTest {
 protected:
  void SetUp() override {
    liststest::ListsTest::SetUp();
    ASSERT_TRUE(InstallMessageDialogs());
    if (PropertyAtoms == nullptr) PropertyAtoms = CreatePropertyAtoms();
    previous_ = GetTransferServices();
    InstallImportSetupDialog();
    // The matcher's answer for two tables: ID and NAME paired, CITY of the source left out.
    entries_[0] = FieldMatchEntry{kFieldMapMatched, MAKELONG(1, 1), MAKELONG(1, 1)};
    entries_[1] = FieldMatchEntry{kFieldMapMatched, MAKELONG(2, 1), MAKELONG(3, 1)};
    entries_[2] = FieldMatchEntry{0, MAKELONG(3, 1), 0xAAAAAAAA};
    mapping_.options = 5;
    mapping_.matchKeyCount = 1;
    mapping_.entryCount = 3;
    mapping_.fieldMap = entries_;
  }
  void TearDown() override {
    SetTransferServices(previous_);
    UserPumpUntilIdle();
    liststest::ListsTest::TearDown();
  }
  int Run(UINT key, BYTE flags) {
    g_modal = ModalSeen{};
    g_modal.key = key;
    SetActiveWindow(parent.m_hWnd);
    g_ownerProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(parent.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AnsweringOwnerProc)));
    const int answer = RunFieldMappingDialog(nullptr, nullptr, flags, &mapping_);
    SetWindowLongPtr(parent.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_ownerProc));
    return answer;
  }
  void ExpectTheMatchersMapping() {
    EXPECT_EQ(mapping_.options, 5u);
    EXPECT_EQ(mapping_.matchKeyCount, 1);
    EXPECT_EQ(mapping_.entryCount, 3);
    EXPECT_EQ(mapping_.fieldMap, static_cast<LPVOID>(entries_));
    const DWORD seconds[] = {MAKELONG(1, 1), MAKELONG(2, 1), MAKELONG(3, 1)};
    const DWORD firsts[] = {MAKELONG(1, 1), MAKELONG(3, 1), 0xAAAAAAAA};
    for (int i = 0; i < 3; ++i) {
      // The entries are packed: their fields are read into aligned copies.
      const WORD flags = entries_[i].flags;
      const DWORD second = entries_[i].second;
      const DWORD first = entries_[i].first;
      EXPECT_EQ(flags, i < 2 ? kFieldMapMatched : 0) << i;
      EXPECT_EQ(second, seconds[i]) << i;
      EXPECT_EQ(first, firsts[i]) << i;
    }
  }

  TransferServices previous_{};
  FieldMatchEntry entries_[3]{};
  MappingRecord mapping_{};
};

TEST_F(ImportSetupRun, OkAnswersOneAndKeepsTheMatchersMapping) {
  EXPECT_EQ(Run(VK_RETURN, kMappingDocumentFile | kMappingOmitKinds), 1);
  EXPECT_TRUE(g_modal.ran);
  EXPECT_TRUE(g_modal.visible);
  EXPECT_TRUE(g_modal.ours);
  EXPECT_EQ(g_modal.barHigh, 3);
  EXPECT_EQ(g_modal.caption, "Import Velquist File Setup");
  ExpectTheMatchersMapping();
  EXPECT_EQ(GetActiveWindow(), parent.m_hWnd);
}

TEST_F(ImportSetupRun, CancelAnswersZeroAndLeavesTheMappingAsItWas) {
  EXPECT_EQ(Run(VK_ESCAPE, kMappingDatabases), 0);
  EXPECT_TRUE(g_modal.ran);
  EXPECT_TRUE(g_modal.ours);
  EXPECT_EQ(g_modal.caption, "Field Mapping");
  ExpectTheMatchersMapping();
}

}  // namespace
