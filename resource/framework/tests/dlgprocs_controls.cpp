// The position picker of the properties panel and the small control routines.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "kernel.h"
#include "resource/framework/dlgprocs.h"
#include "resource/framework/tests/controls_support.h"

namespace {

// Tests a picker that places an icon in one of three by three cells, and a set of small control
// and record routines. PickerTest registers Apply and TargetKind as services, installs the picker
// on an owner-drawn button and moves the icon by keys, messages and mouse; a committed move
// reaches Apply and is logged in g_applied as bits and mask. The remaining tests call their
// routines directly and look at button states, styles, received messages or return values.
std::vector<std::pair<WORD, WORD>> g_applied;
// What TargetKind reports to the picker. SetUp puts it back to 0, a kind for which moves are
// applied.
int g_targetKind = 0;
void Apply(WORD bits, WORD mask) {
  g_applied.push_back({bits, mask});
}
int TargetKind() {
  return g_targetKind;
}

class PickerTest : public ctltest::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    DialogProcServices services;
    services.applyStyleBits = Apply;
    services.panelTargetKind = TargetKind;
    // The services are set before the picker exists and withdrawn in TearDown after it is
    // destroyed, so the picker never runs without them.
    SetDialogProcServices(&services);
    g_applied.clear();
    g_targetKind = 0;
    picker_ = Child("BUTTON", "", BS_OWNERDRAW | WS_TABSTOP, 20, 20, 96, 96, 2347);
    ASSERT_NE(picker_, nullptr);
    InstallPositionPicker(picker_, 2, 0);  // column 2, row 0
    SetFocus(picker_);
    UserPumpUntilIdle();
  }
  void TearDown() override {
    DestroyWindow(picker_);
    SetDialogProcServices(nullptr);
    WindowTest::TearDown();
  }
  // GetPositionPickerState takes no window, so this can't tell one picker from another.
  POINT Cell() const { return {GetPositionPickerState().x, GetPositionPickerState().y}; }
  // The key is sent straight to the picker and does not depend on the focus or the input queue.
  void Arrow(UINT vk) {
    SendMessage(picker_, WM_KEYDOWN, vk, 0);
    UserPumpUntilIdle();
  }
  // A press and release at client points, with moves between.
  void Drag(const std::vector<POINT>& path) {
    // The button goes down at the first point and up at the last, so a path of one point is a
    // click. Pumping after each point makes the picker see the moves one by one.
    for (size_t i = 0; i < path.size(); ++i) {
      POINT pt = path[i];
      ClientToScreen(picker_, &pt);
      UserInjectMouse(pt.x, pt.y, kMouseMove);
      if (i == 0) UserInjectMouse(pt.x, pt.y, kMouseLeftDown);
      if (i + 1 == path.size()) UserInjectMouse(pt.x, pt.y, kMouseLeftUp);
      UserPumpUntilIdle();
    }
  }
  // In client coordinates, as Drag expects them.
  POINT CentreOf(int x, int y) const {
    const RECT rc = PickerCellRect(picker_, x, y);
    return {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
  }
  HWND picker_ = nullptr;
};

TEST_F(PickerTest, StartsInTheTargetsCellAndCommitsMoves) {
  EXPECT_EQ(Cell().x, 2);
  EXPECT_EQ(Cell().y, 0);
  RECT client;
  GetClientRect(picker_, &client);
  const RECT icon = PickerCellRect(picker_, 2, 0);
  EXPECT_EQ(icon.right, client.right - 1);  // the right-hand cell, clamped inside the margin
  EXPECT_EQ(icon.top, 1);
  EXPECT_EQ(SendMessage(picker_, WM_GETDLGCODE, 0, 0), 0x2001);
  Arrow(VK_DOWN);
  ASSERT_EQ(g_applied.size(), 1u);
  // 2 << 4 is 0x20 and 1 << 6 is 0x40, together 0x60.
  EXPECT_EQ(g_applied[0].first, 0x60);  // column 2 in bits 4-5, row 1 in bits 6-7
  EXPECT_EQ(g_applied[0].second, kPositionMask);
  // At an edge nothing moves and nothing is applied.
  Arrow(VK_RIGHT);
  EXPECT_EQ(g_applied.size(), 1u);
  EXPECT_EQ(Cell().x, 2);
  // The panel moves to another target.
  SendMessage(picker_, kPickerSetCell, 0, 2);
  // kPickerSetCell takes the column in wParam and the row in lParam. It moves the icon without
  // applying anything: the count is still 1 after the next two arrows, which both push against an
  // edge.
  EXPECT_EQ(Cell().x, 0);
  EXPECT_EQ(Cell().y, 2);
  Arrow(VK_LEFT);
  Arrow(VK_DOWN);
  EXPECT_EQ(g_applied.size(), 1u);
  Arrow(VK_UP);
  ASSERT_EQ(g_applied.size(), 2u);
  // Up leads from row 2 to row 1 in column 0, so only 1 << 6 = 0x40 remains.
  EXPECT_EQ(g_applied[1].first, 0x40);
}

TEST_F(PickerTest, ClicksAndDrags) {
  SendMessage(picker_, kPickerSetCell, 1, 1);
  Drag({CentreOf(1, 1)});  // a click on the icon's own cell
  EXPECT_TRUE(g_applied.empty());
  EXPECT_EQ(Cell().x, 1);
  Drag({{2, 2}});  // the top-left cell
  ASSERT_EQ(g_applied.size(), 1u);
  // Column 0 and row 0 give no bits at all, yet the move is still applied; the size check above is
  // what proves the call.
  EXPECT_EQ(g_applied[0].first, 0x00);
  EXPECT_EQ(Cell().x, 0);
  EXPECT_EQ(Cell().y, 0);
  // Releasing the button must end the tracking and give up the mouse capture, or later mouse input
  // would keep going to the picker.
  EXPECT_FALSE(GetPositionPickerState().tracking);
  EXPECT_EQ(GetCapture(), nullptr);
  // A drag that ends where it started changes nothing.
  Drag({{90, 90}, {50, 50}, {2, 2}});
  // The client area is 96 pixels wide and a cell step is 33, so the path crosses cells (2,2),
  // (1,1) and (0,0). The icon is already in (0,0), and cells passed on the way are not applied.
  EXPECT_EQ(g_applied.size(), 1u);
  EXPECT_EQ(Cell().x, 0);
  // A drag ending in the bottom-right cell.
  Drag({{50, 50}, {90, 90}});
  ASSERT_EQ(g_applied.size(), 2u);
  // 0x20 for the column and 0x80 for the row, 0xA0 in all.
  EXPECT_EQ(g_applied[1].first, (2 << 4) | (2 << 6));
}

TEST_F(PickerTest, TargetKindsOneAndFourTakeNoBits) {
  for (int kind : {1, 4}) {
    g_targetKind = kind;
    Arrow(VK_DOWN);
    Arrow(VK_UP);
  }
  // Down and Up would lead back to row 0 in any case, so the empty log is the check that tells.
  EXPECT_TRUE(g_applied.empty());
  EXPECT_EQ(Cell().y, 0);
}

TEST_F(PickerTest, CellUnderAPoint) {
  RECT client;
  GetClientRect(picker_, &client);
  // 96 / 3 + 1 = 33: x = 32 still falls in column 0, 33 in column 1 and 66 in column 2. A point at
  // 500 lies far outside and is held to the last cell.
  const int step = client.right / 3 + 1;
  struct Case {
    POINT pt;
    POINT cell;
  } const cases[] = {{{0, 0}, {0, 0}},
                     {{step - 1, 0}, {0, 0}},
                     {{step, 0}, {1, 0}},
                     {{2 * step, step}, {2, 1}},
                     {{500, 500}, {2, 2}}};
  for (const Case& c : cases) {
    const POINT cell = PickerCellAt(picker_, c.pt);
    EXPECT_EQ(cell.x, c.cell.x) << c.pt.x;
    EXPECT_EQ(cell.y, c.cell.y) << c.pt.y;
  }
}

TEST_F(PickerTest, PaintsAWhiteFieldInABlackFrame) {
  EXPECT_EQ(ctltest::ClientPixel(picker_, 0, 50), RGB(0, 0, 0));
  EXPECT_EQ(ctltest::ClientPixel(picker_, 95, 50), RGB(0, 0, 0));
  EXPECT_EQ(ctltest::ClientPixel(picker_, 50, 95), RGB(0, 0, 0));
  // This point is in the middle cell, clear of the icon in the top right one.
  EXPECT_EQ(ctltest::ClientPixel(picker_, 50, 60), RGB(255, 255, 255));
}

TEST_F(PickerTest, DrawsItsIconInTheCurrentCell) {
  HWND own = CreateWindow("BUTTON", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 150, 20, 96, 96, parent_,
                          reinterpret_cast<HMENU>(2348), GetModuleHandle(nullptr), nullptr);
  InstallPositionPicker(own, 0, 2);  // the bottom-left cell
  UserPumpUntilIdle();
  ASSERT_NE(GetPositionPickerState().icon, nullptr);
  const RECT cell = PickerCellRect(own, 0, 2);
  // Looks for one pixel of the icon's navy and stops at the first. It reads the screen, so the
  // window has to be painted before the call.
  auto navyIn = [own](const RECT& rc) {
    for (int y = rc.top; y < rc.bottom; ++y)
      for (int x = rc.left; x < rc.right; ++x)
        if (ctltest::ClientPixel(own, x, y) == RGB(0, 0, 128)) return true;
    return false;
  };
  EXPECT_TRUE(navyIn(cell));
  EXPECT_FALSE(navyIn(PickerCellRect(own, 2, 0)));
  // A disabled picker shows no icon.
  EnableWindow(own, FALSE);
  // The erase flag makes the whole picker repaint; otherwise the icon drawn earlier could still be
  // on the screen.
  InvalidateRect(own, nullptr, TRUE);
  UserPumpUntilIdle();
  EXPECT_FALSE(navyIn(cell));
  DestroyWindow(own);
}

// ---- Control routines ----

class ControlsTest : public ctltest::WindowTest {};

TEST_F(ControlsTest, SwitchButtonStyleKeepsOtherBits) {
  HWND button = Child("BUTTON", "x", BS_AUTOCHECKBOX | WS_TABSTOP, 10, 10, 60, 20);
  // TRUE selects BS_RADIOBUTTON and FALSE BS_AUTO3STATE, so the second call does not bring back
  // the check box style the button was created with. Style bits outside BS_TYPEMASK, here
  // WS_TABSTOP, must survive.
  SwitchButtonStyle(TRUE, button);
  EXPECT_EQ(GetWindowLong(button, GWL_STYLE) & BS_TYPEMASK, BS_RADIOBUTTON);
  EXPECT_TRUE(GetWindowLong(button, GWL_STYLE) & WS_TABSTOP);
  SwitchButtonStyle(FALSE, button);
  EXPECT_EQ(GetWindowLong(button, GWL_STYLE) & BS_TYPEMASK, BS_AUTO3STATE);
}

TEST_F(ControlsTest, OptionButtonsAndBorderSides) {
  // The routines find their buttons by id in the parent, so the full range from 106 to 126 is
  // created.
  for (int id = 106; id <= 126; ++id) Child("BUTTON", "", BS_CHECKBOX, 0, 0, 10, 10, id);
  // Unchecks the whole range first, so that no case inherits buttons from the one before.
  auto set = [this](std::initializer_list<int> ids) {
    for (int id = 106; id <= 126; ++id) CheckDlgButton(parent_, id, BST_UNCHECKED);
    for (int id : ids) CheckDlgButton(parent_, id, BST_CHECKED);
  };
  struct Case {
    std::initializer_list<int> checked;
    WORD value;
  } const cases[] = {
      {{}, 0x0001},         {{106}, 0x0003},           {{107}, 0x0005},
      {{113, 115}, 0x0011}, {{111, 106, 107}, 0x0007}, {{122}, 0x0101},
      {{126, 124}, 0x0401}, {{121}, 0x0001},           {{106, 116, 125}, 0x0883},
  };
  // Bit 0 is set even with nothing checked. 106 adds 0x2 and 107 adds 0x4, so both with 111 give
  // 0x7, to which 111 adds no further bit.
  for (const Case& c : cases) {
    set(c.checked);
    EXPECT_EQ(ReadOptionButtons(parent_), c.value);
  }
  // 0x15 has bits 0, 2 and 4 set, which check 110, 112 and 114; bit 1 is clear, so 111 stays
  // unchecked.
  SetBorderSideChecks(parent_, 0x15);
  EXPECT_EQ(IsDlgButtonChecked(parent_, 110), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(parent_, 111), BST_UNCHECKED);
  EXPECT_EQ(IsDlgButtonChecked(parent_, 112), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(parent_, 114), BST_CHECKED);
  // Positions: 0 above (106), 1 below (108), 2 left (107), 3 right (109); bit 5 shows the label.
  const int radios[4] = {106, 108, 107, 109};
  for (int position = 0; position < 4; ++position) {
    // The position sits in bits 6-7: position 2 gives 0x80 | 0x20 = 0xA0 and must check 107 alone
    // among the four.
    SetLabelPositionButtons(parent_, static_cast<BYTE>((position << 6) | 0x20));
    for (int id = 106; id <= 109; ++id)
      EXPECT_EQ(IsDlgButtonChecked(parent_, id), id == radios[position] ? 1u : 0u) << position;
    EXPECT_EQ(IsDlgButtonChecked(parent_, 115), BST_CHECKED);
  }
}

TEST_F(ControlsTest, NotificationsCarryTheControl) {
  HWND button = Child("BUTTON", "x", BS_PUSHBUTTON, 10, 10, 60, 20, 42);
  std::vector<std::pair<WPARAM, LPARAM>> seen;
  static std::vector<std::pair<WPARAM, LPARAM>>* log = &seen;
  // The unary plus turns the lambda into a plain function pointer, which the cast needs.
  WNDPROC old = reinterpret_cast<WNDPROC>(SetWindowLongPtr(
      parent_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_COMMAND) log->push_back({w, l});
        return DefWindowProc(h, m, w, l);
      })));
  SendControlNotification(42, BN_DOUBLECLICKED, parent_);
  SendCommandFromControl(parent_, 42, BN_CLICKED);
  // This one is posted, so it arrives only during the pump. The old procedure may therefore be
  // restored only afterwards, and the entry comes last in the log.
  PostControlNotification(42, 7, parent_);
  UserPumpUntilIdle();
  SetWindowLongPtr(parent_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
  const auto l = reinterpret_cast<LPARAM>(button);
  const std::vector<std::pair<WPARAM, LPARAM>> expect = {
      {MAKEWPARAM(42, BN_DOUBLECLICKED), l}, {MAKEWPARAM(42, BN_CLICKED), l}, {MAKEWPARAM(42, 7), l}};
  EXPECT_EQ(seen, expect);
}

TEST_F(ControlsTest, DefineButtonFollowsTheRowRecord) {
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  // The list keeps the handle of its record block in its window's extra bytes, and the class has
  // to reserve that room.
  wc.cbWndExtra = 2 * sizeof(LONG_PTR);
  wc.lpszClassName = "RowList";
  RegisterClass(&wc);
  HWND button = Child("BUTTON", "Define", BS_PUSHBUTTON, 10, 10, 60, 20, 103);
  HWND list = Child("RowList", "", 0, 10, 40, 100, 100, 50);
  HLOCAL block = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, 3 * 20);
  auto* words = static_cast<WORD*>(LocalLock(block));
  // A record of 20 bytes is ten WORDs, so row 1 begins at index 10 and its third word is index 12.
  words[10 + 2] = 5;  // row 1 has its third word set
  LocalUnlock(block);
  SetWindowLongPtr(list, kRowListBlockSlot, reinterpret_cast<LONG_PTR>(block));
  // The child id of each row window is its row number, which selects the record.
  HWND row0 =
      CreateWindow("STATIC", "", WS_CHILD, 0, 0, 5, 5, list, reinterpret_cast<HMENU>(0), nullptr, nullptr);
  HWND row1 =
      CreateWindow("STATIC", "", WS_CHILD, 0, 0, 5, 5, list, reinterpret_cast<HMENU>(1), nullptr, nullptr);
  HWND row9 =
      CreateWindow("STATIC", "", WS_CHILD, 0, 0, 5, 5, list, reinterpret_cast<HMENU>(9), nullptr, nullptr);
  // Row 1 has a nonzero third word and disables the button; row 0 has zero there and enables it.
  EnableDefineButtonForRow(list, row1);
  EXPECT_FALSE(IsWindowEnabled(button));
  EnableDefineButtonForRow(list, row0);
  EXPECT_TRUE(IsWindowEnabled(button));
  // Disables the button again, so that a change made by row 9 would show. Its record would begin
  // at byte 180 of a block of 60.
  EnableDefineButtonForRow(list, row1);
  EnableDefineButtonForRow(list, row9);  // beyond the block: nothing changes
  EXPECT_FALSE(IsWindowEnabled(button));
  LocalFree(block);
}

TEST(SmallRoutines, RecordsAndTexts) {
  const WORD item[4] = {9, 9, 3, 4};
  EXPECT_EQ(PairDiffers(3, 4, item, 4), 0u);
  // A match gives 0. A difference gives 1 in the low word and the second value passed, here 5, in
  // the high word.
  EXPECT_EQ(PairDiffers(3, 5, item, 4), MAKELONG(1, 5));
  const FontSpec a{0x10, 10, 0x0801}, b{0x10, 10, 0x0001}, c{0x10, 12, 0x0001};
  EXPECT_TRUE(IsSameFontSpec(a, b));  // 0x800 lies outside the compared bits
  EXPECT_FALSE(IsSameFontSpec(a, c));
  EXPECT_FALSE(IsSameFontSpec(a, FontSpec{0x11, 10, 0x0001}));
  CString s = "old";
  FillString('*', 3, s);
  EXPECT_STREQ(static_cast<LPCSTR>(s), "***");
  // A negative count must empty the string, not leave the earlier stars.
  FillString('*', -2, s);
  EXPECT_TRUE(s.IsEmpty());
  RECT rc{1, 2, 3, 4};
  EXPECT_EQ(ClearRect(&rc), &rc);
  EXPECT_EQ(rc.right, 0);
  const WORD r1[4] = {0, 0, 2, 7}, r2[4] = {1, 1, 2, 7}, r3[4] = {1, 1, 2, 8}, r4[4] = {0, 0, 0, 1},
             r5[4] = {0, 0, 0, 2};
  EXPECT_EQ(SubRecordsDiffer(r1, r1), 0);
  // The first two words are not compared: r1 and r2 differ only there. The fourth word counts when
  // the third is 2, as in r1 and r3, but not when it is 0 in both, as in r4 and r5.
  EXPECT_EQ(SubRecordsDiffer(r1, r2), 0);
  EXPECT_EQ(SubRecordsDiffer(r1, r3), 1);
  EXPECT_EQ(SubRecordsDiffer(r4, r5), 0);
  EXPECT_EQ(SubRecordsDiffer(r1, r4), 1);
}

}  // namespace
