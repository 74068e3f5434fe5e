// The grid's in-place editing as a user meets it: typing, moving with the keys and the mouse, the
// notices the parent hears and its refusals, Tab handed to the parent, Esc, cells that refuse typing,
// the drop-down list editor and the row drag.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/classlib/tests/dialog_template.h"
#include "resource/framework/tests/grid_support.h"

namespace {

using gridtest::GridTest;
using gridtest::kRowHeight;

const std::vector<int> kWidths{120, 100, 80};

class GridEditingTest : public GridTest {
 protected:
  void Make(DWORD style = 0, int rows = 3) {
    MakeGrid({{kWidths[0], "Field Name"}, {kWidths[1], "Data Type"}, {kWidths[2], "Size"}}, rows, style);
  }
  // Puts the editor on the current cell with the keyboard in it.
  void StartEditing() {
    Send(kGridShowCurrent, 1);
    UserPumpUntilIdle();
  }
};

TEST_F(GridEditingTest, TypingNotifiesAndMovingCommitsTheText) {
  Make();
  GoTo(2, 0);  // the last row
  StartEditing();
  ASSERT_TRUE(EditShown());
  EXPECT_EQ(GetFocus(), Edit());
  Type("CITY");
  EXPECT_EQ(Count(kGridNoticeEditChanged), 4);
  EXPECT_EQ(Last(kGridNoticeEditChanged)->wParam, reinterpret_cast<WPARAM>(grid));
  // While the editor holds it the cell reads as typed.
  EXPECT_EQ(CurrentText(), "CITY");
  Press(VK_UP);
  EXPECT_EQ(Current(), std::make_pair(1, 0));
  ASSERT_EQ(Count(kGridNoticeCellChanged), 1);
  EXPECT_EQ(Last(kGridNoticeCellChanged)->lParam, MAKELONG(0, 1));
  EXPECT_EQ(Text(2, 0), "CITY");
}

TEST_F(GridEditingTest, ARefusedMoveKeepsTheOldCellAndItsText) {
  Make();
  SetText(1, 0, "STATE");
  GoTo(0, 0);
  StartEditing();
  Type("ZIP");
  answers[kGridNoticeCellChanged] = 0;
  // The parent looks at the cell it is offered while it decides.
  std::string offered;
  onNotice = [&](UINT message, WPARAM, LPARAM) {
    if (message != kGridNoticeCellChanged) return;
    char text[40] = "";
    SendMessage(grid, kGridGetCellText, sizeof text, reinterpret_cast<LPARAM>(text));
    offered = text;
  };
  Press(VK_DOWN);
  EXPECT_EQ(offered, "STATE");
  EXPECT_EQ(Current(), std::make_pair(0, 0));
  EXPECT_EQ(GetFocus(), Edit());
  EXPECT_EQ(CurrentText(), "ZIP");
  // The editor still holds what was typed and goes on from there.
  Type("4");
  EXPECT_EQ(CurrentText(), "ZIP4");
  onNotice = nullptr;
  EXPECT_EQ(Text(1, 0), "STATE");
}

TEST_F(GridEditingTest, KeysMoveTheCurrentCell) {
  Make(0, 30);
  struct Case {
    UINT vk;
    int row, column;
  };
  const Case cases[] = {
      {VK_DOWN, 1, 0}, {VK_RETURN, 2, 0}, {VK_UP, 1, 0},   {VK_TAB, 1, 1},
      {VK_TAB, 1, 2},  {VK_TAB, 2, 0},    {VK_NEXT, 0, 0}, {VK_PRIOR, 2, 0},
  };
  const int visible = static_cast<int>(Send(kGridVisibleRows));
  ASSERT_GT(visible, 2);
  GoTo(0, 0);
  StartEditing();
  int expectedNotices = 0;
  for (Case c : cases) {
    if (c.vk == VK_NEXT) c.row = 2 + visible - 1;
    const auto before = Current();
    Press(c.vk);
    if (Current() != before) ++expectedNotices;
    EXPECT_EQ(Current(), std::make_pair(c.row, c.column)) << "key " << c.vk;
  }
  EXPECT_EQ(Count(kGridNoticeCellChanged), expectedNotices);
  // Without an editor the grid has the keyboard: Ctrl+End and Ctrl+Home reach the corners.
  GoTo(0, 1);
  Send(kGridSetReadOnly);
  StartEditing();
  EXPECT_EQ(GetFocus(), grid);
  PressWith(VK_CONTROL, VK_END);
  EXPECT_EQ(Current(), std::make_pair(29, 2));
  PressWith(VK_CONTROL, VK_HOME);
  EXPECT_EQ(Current(), std::make_pair(0, 0));
  // Shift+Tab at the start of a row goes to the end of the one above; at the first cell it stays.
  GoTo(1, 0);
  StartEditing();
  PressWith(VK_SHIFT, VK_TAB);
  EXPECT_EQ(Current(), std::make_pair(0, 2));
  GoTo(0, 0);
  StartEditing();
  PressWith(VK_SHIFT, VK_TAB);
  EXPECT_EQ(Current(), std::make_pair(0, 0));
}

TEST_F(GridEditingTest, TabAsksTheParentFirst) {
  Make(kGridTabNotify);
  GoTo(1, 1);
  StartEditing();
  Press(VK_TAB);
  ASSERT_EQ(Count(kGridNoticeTab), 1);
  EXPECT_EQ(Last(kGridNoticeTab)->wParam, 0u);
  EXPECT_EQ(Last(kGridNoticeTab)->lParam, MAKELONG(1, 1));
  EXPECT_EQ(Current(), std::make_pair(1, 2));  // answered 1: the grid moves

  PressWith(VK_SHIFT, VK_TAB);
  EXPECT_EQ(Last(kGridNoticeTab)->wParam, kGridTabShift);
  EXPECT_EQ(Last(kGridNoticeTab)->lParam, MAKELONG(2, 1));
  EXPECT_EQ(Current(), std::make_pair(1, 1));

  // Answered 0: the parent handled it (here by moving the grid itself).
  answers[kGridNoticeTab] = 0;
  onNotice = [&](UINT message, WPARAM, LPARAM) {
    if (message == kGridNoticeTab) SendMessage(grid, kGridSetRow, 0, 1);
  };
  const int changes = Count(kGridNoticeCellChanged);
  Press(VK_TAB);
  EXPECT_EQ(Current(), std::make_pair(0, 1));
  EXPECT_EQ(Count(kGridNoticeCellChanged), changes);
}

TEST_F(GridEditingTest, EscIsPostedToTheParent) {
  Make();
  StartEditing();
  UserInjectKey(VK_ESCAPE, true);
  UserInjectKey(VK_ESCAPE, false);
  UserPumpUntilIdle();
  ASSERT_EQ(Count(kGridNoticeEscape), 1);
  EXPECT_EQ(Last(kGridNoticeEscape)->wParam, reinterpret_cast<WPARAM>(grid));
  // Esc neither types nor moves.
  EXPECT_EQ(CurrentText(), "");
  EXPECT_EQ(Current(), std::make_pair(0, 0));
}

TEST_F(GridEditingTest, CellsThatRefuseTyping) {
  Make();
  GoTo(0, 1);
  Send(kGridSetReadOnly);
  GoTo(0, 2);
  Send(kGridSetFixedText, 0, reinterpret_cast<LPARAM>("Fixed"));
  SetText(0, 2, "Fixed");
  SetText(1, 2, "10");
  SetText(1, 0, "LOCKED");
  Send(kGridLockCell);
  struct Case {
    int row, column;
    bool editable;
  };
  const Case cases[] = {{0, 0, true},  {0, 1, false}, {1, 1, false},
                        {0, 2, false}, {1, 2, true},  {1, 0, false}};
  for (const Case& c : cases) {
    GoTo(c.row, c.column);
    StartEditing();
    EXPECT_EQ(EditShown(), c.editable) << c.row << "," << c.column;
    const std::string before = CurrentText();
    Type("x");
    // Typing replaces the text the editor starts with.
    EXPECT_EQ(CurrentText(), c.editable ? "x" : before) << c.row << "," << c.column;
    Send(kGridEndEdit, 0);
  }
  EXPECT_EQ(Count(kGridNoticeEditChanged), 2);
}

TEST_F(GridEditingTest, EndEditKeepsOrDiscardsTheTypedText) {
  Make();
  SetText(0, 0, "OLD");
  GoTo(0, 0);
  StartEditing();
  Type("ER");
  Send(kGridEndEdit, 0);
  EXPECT_EQ(CurrentText(), "OLD");
  EXPECT_EQ(Text(0, 0), "OLD");
  StartEditing();
  Press(VK_END);
  Type("EST");
  Send(kGridEndEdit, 1);
  EXPECT_EQ(Text(0, 0), "OLDEST");
  StartEditing();
  Type("!");
  EXPECT_EQ(Send(kGridFinishEdit), 1);
  Send(kGridClearRows, 1);
  Send(kGridAppendRow, kRowHeight);
  EXPECT_EQ(Text(0, 0), "");
}

TEST_F(GridEditingTest, TextLimitHoldsTheTyping) {
  Make();
  GoTo(0, 0);
  Send(kGridSetTextLimit, 5);
  StartEditing();
  Type("ABCDEFGH");
  Press(VK_DOWN);
  EXPECT_EQ(Text(0, 0), "ABCDE");
}

TEST_F(GridEditingTest, LosingTheFocusIsReported) {
  Make();
  HWND other = CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 260, 100, 20, parent, nullptr,
                            nullptr, nullptr);
  StartEditing();
  Type("A");
  SetFocus(other);
  UserPumpUntilIdle();
  ASSERT_EQ(Count(kGridNoticeEditKilled), 1);
  EXPECT_EQ(Last(kGridNoticeEditKilled)->wParam, reinterpret_cast<WPARAM>(grid));
}

TEST_F(GridEditingTest, MovesMadeWhileTheParentHandlesANoticeSettleAfterIt) {
  // A parent that appends a row whenever the last row is typed into, then comes back to it.
  Make(0, 1);
  onNotice = [&](UINT message, WPARAM, LPARAM) {
    if (message != kGridNoticeEditChanged) return;
    const LRESULT row = SendMessage(grid, kGridSetRow, static_cast<WPARAM>(-1), 0);
    if (row + 1 < SendMessage(grid, kGridRowCount, 0, 0)) return;
    SendMessage(grid, kGridAppendRow, kRowHeight, 0);
    SendMessage(grid, kGridSetRow, static_cast<WPARAM>(row), 1);
  };
  StartEditing();
  Type("NAME");
  EXPECT_EQ(Send(kGridRowCount), 2);
  EXPECT_EQ(Current(), std::make_pair(0, 0));
  Press(VK_DOWN);
  EXPECT_EQ(Text(0, 0), "NAME");
}

// A dialog holding a grid: the keys a dialog would take for itself stay with the grid.
struct DialogLog {
  int ok = 0, cancel = 0, changes = 0, escapes = 0;
};
DialogLog* g_dialogLog = nullptr;

INT_PTR CALLBACK GridDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) ++g_dialogLog->ok;
      if (LOWORD(wParam) == IDCANCEL) ++g_dialogLog->cancel;
      return TRUE;
    case kGridNoticeCellChanged:
      ++g_dialogLog->changes;
      SetWindowLongPtr(dialog, DWLP_MSGRESULT, 1);
      return TRUE;
    case kGridNoticeEscape:
      ++g_dialogLog->escapes;
      return TRUE;
    default:
      return FALSE;
  }
}

TEST_F(GridEditingTest, DialogKeysStayInTheGrid) {
  DialogLog log;
  g_dialogLog = &log;
  velqtest::TemplateBuilder t(WS_POPUP | WS_VISIBLE | WS_CAPTION, 260, 160, "Fields");
  t.Add(BS_DEFPUSHBUTTON | WS_TABSTOP, 200, 140, 50, 14, IDOK, velqtest::kButton, "OK");
  t.Add(WS_TABSTOP, 200, 120, 50, 14, IDCANCEL, velqtest::kButton, "Cancel");
  HGLOBAL handle = t.Handle();
  HWND dialog = CreateDialogIndirectParam(nullptr, static_cast<LPCDLGTEMPLATE>(GlobalLock(handle)), parent,
                                          GridDialogProc, 0);
  GlobalUnlock(handle);
  GlobalFree(handle);
  ASSERT_NE(dialog, nullptr);
  const RECT rc{5, 5, 305, 185};
  grid = CreateGridWindow(dialog, &rc, WS_VISIBLE | WS_BORDER | WS_TABSTOP);
  ASSERT_NE(grid, nullptr);
  Send(kGridAddColumn, 120, reinterpret_cast<LPARAM>("Field Name"));
  Send(kGridAddColumn, -1, reinterpret_cast<LPARAM>("Data Type"));
  for (int i = 0; i < 3; ++i) Send(kGridAppendRow, kRowHeight);
  Send(kGridFirstRow);
  Send(kGridShowCurrent, 1);
  UserPumpUntilIdle();
  ASSERT_EQ(GetFocus(), Edit());
  auto key = [&](UINT vk) {
    MSG msg{GetFocus(), WM_KEYDOWN, vk, 0, 0, {0, 0}};
    if (!IsDialogMessage(dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    UserPumpUntilIdle();
  };
  key(VK_TAB);
  EXPECT_EQ(Current(), std::make_pair(0, 1));
  key(VK_RETURN);
  EXPECT_EQ(Current(), std::make_pair(1, 1));
  key(VK_ESCAPE);
  EXPECT_EQ(log.ok, 0);
  EXPECT_EQ(log.cancel, 0);
  EXPECT_EQ(log.changes, 2);
  EXPECT_EQ(log.escapes, 1);
  EXPECT_TRUE(IsChild(grid, GetFocus()));
  DestroyWindow(dialog);
  g_dialogLog = nullptr;
}

TEST_F(GridEditingTest, DropDownListEditsAColumn) {
  Make();
  HWND combo =
      CreateWindow("COMBOBOX", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL, 10, 260, 100, 120,
                   parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(105)), nullptr, nullptr);
  const std::pair<const char*, int> items[] = {{"Text", 9001}, {"Number", 9002}, {"Date", 9003}};
  for (auto [text, id] : items) {
    const LRESULT i = SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    SendMessage(combo, CB_SETITEMDATA, static_cast<WPARAM>(i), id);
  }
  GoTo(0, 1);
  EXPECT_EQ(Send(kGridSetEditor, 1, reinterpret_cast<LPARAM>(combo)), 1);
  EXPECT_EQ(GetParent(combo), grid);
  EXPECT_EQ(reinterpret_cast<HWND>(Send(kGridGetEditor)), combo);
  GoTo(0, 0);
  EXPECT_EQ(Send(kGridGetEditor), 0);
  SetText(1, 1, "Number");
  Send(kGridSetCellData, 0, 9002);

  // On its column the list takes the EDIT's place and shows the cell's choice.
  GoTo(1, 1);
  StartEditing();
  EXPECT_FALSE(EditShown());
  EXPECT_TRUE(IsWindowVisible(combo));
  EXPECT_EQ(GetFocus(), combo);
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);
  RECT rc{};
  GetWindowRect(combo, &rc);
  POINT corner{rc.left, rc.top};
  ScreenToClient(grid, &corner);
  EXPECT_EQ(corner.x, kWidths[0] + 1);

  // Down picks the next item: the cell takes its text and its value, the parent hears the command.
  Press(VK_DOWN);
  EXPECT_EQ(CurrentText(), "Date");
  EXPECT_EQ(Send(kGridGetCellData), 9003);
  EXPECT_GE(Count(kGridNoticeEditChanged), 1);
  bool forwarded = false;
  for (auto [wParam, lParam] : commands)
    forwarded |=
        LOWORD(wParam) == 105 && HIWORD(wParam) == CBN_SELCHANGE && reinterpret_cast<HWND>(lParam) == combo;
  EXPECT_TRUE(forwarded);
  // Tab leaves the list for the next cell.
  Press(VK_TAB);
  EXPECT_EQ(Current(), std::make_pair(1, 2));
  EXPECT_FALSE(IsWindowVisible(combo));
  EXPECT_TRUE(EditShown());
  // A cell without a choice shows none.
  GoTo(0, 1);
  StartEditing();
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), CB_ERR);
}

TEST_F(GridEditingTest, AComboAttachedWithKindZeroIsAListToo) {
  Make();
  HWND combo = CreateWindow("COMBOBOX", "", WS_CHILD | CBS_DROPDOWNLIST | WS_VSCROLL, 10, 260, 100, 120,
                            parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(105)), nullptr, nullptr);
  for (const char* text : {"Memo", "Text"}) {
    const LRESULT i = SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    SendMessage(combo, CB_SETITEMDATA, static_cast<WPARAM>(i), 200 + i);
  }
  GoTo(0, 1);
  Send(kGridSetEditor, 0, reinterpret_cast<LPARAM>(combo));
  SetText(0, 1, "Text");
  Send(kGridShowCurrent, 1);
  UserPumpUntilIdle();
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);
  Press(VK_UP);
  EXPECT_EQ(CurrentText(), "Memo");
  EXPECT_EQ(Send(kGridGetCellData), 200);
  EXPECT_EQ(Current(), std::make_pair(0, 1));  // Up belongs to the list, not to the grid
}

TEST_F(GridEditingTest, ClicksMoveToTheCellUnderThePointer) {
  Make();
  Click(CellPoint(2, 1, kWidths));
  EXPECT_EQ(Current(), std::make_pair(2, 1));
  ASSERT_EQ(Count(kGridNoticeCellChanged), 1);
  EXPECT_EQ(Last(kGridNoticeCellChanged)->lParam, MAKELONG(1, 2));
  EXPECT_EQ(GetFocus(), Edit());
  // A click below the rows moves nowhere.
  POINT below = CellPoint(2, 1, kWidths);
  below.y += 3 * kRowHeight;
  Click(below);
  EXPECT_EQ(Current(), std::make_pair(2, 1));
  answers[kGridNoticeCellChanged] = 0;
  Click(CellPoint(0, 0, kWidths));
  EXPECT_EQ(Current(), std::make_pair(2, 1));
}

TEST_F(GridEditingTest, DraggingARowHeaderRearrangesTheRows) {
  MakeGrid({{kWidths[0], "Field Name"}, {kWidths[1], "Data Type"}}, 4, kGridRowHeaders | kGridRowDrag);
  const char* names[] = {"A", "B", "C", "D"};
  for (int r = 0; r < 4; ++r) SetText(r, 0, names[r]);
  GoTo(0, 0);
  auto header = [&](int row) {
    const LRESULT extent = Send(kGridTextExtent, 1, reinterpret_cast<LPARAM>("X"));
    POINT pt{4, HIWORD(extent) + kGridRowMargin + row * kRowHeight + kRowHeight / 2};
    ClientToScreen(grid, &pt);
    return pt;
  };
  notices.clear();
  const POINT from = header(0), to = header(2);
  UserInjectMouse(from.x, from.y, kMouseLeftDown);
  UserPumpUntilIdle();
  EXPECT_EQ(Count(kGridNoticeRowsMoving), 0);  // a press alone is no drag
  UserInjectMouse(to.x, to.y, kMouseMove);
  UserPumpUntilIdle();
  EXPECT_EQ(Count(kGridNoticeRowsMoving), 1);
  EXPECT_EQ(Count(kGridNoticeRowsMoved), 0);
  UserInjectMouse(to.x, to.y, kMouseLeftUp);
  UserPumpUntilIdle();
  EXPECT_EQ(Count(kGridNoticeRowsMoved), 1);
  const char* after[] = {"B", "C", "A", "D"};
  for (int r = 0; r < 4; ++r) EXPECT_EQ(Text(r, 0), after[r]) << r;
  // A click on a row header without moving only selects the row.
  notices.clear();
  Click(header(3));
  EXPECT_EQ(Current().first, 3);
  EXPECT_EQ(Count(kGridNoticeRowsMoving), 0);
  EXPECT_EQ(Count(kGridNoticeRowsMoved), 0);
}

}  // namespace
