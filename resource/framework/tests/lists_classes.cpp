// The list, combo box and button classes driven through messages and injected input: the repeat
// button's timing under the fake clock, the in-place edit's character filter and endings, picture
// items owned by their lists, the multi-column pop-up of RSupComboBox and the tri-state value.
#include <gtest/gtest.h>

#include <cstring>

#include "classlib/file.h"
#include "resource/framework/listclasses.h"
#include "resource/framework/lists_ids.h"
#include "resource/framework/tests/lists_fixture.h"
#include "user.h"

namespace {

using liststest::ListsTest;

constexpr UINT kRepeatId = 77;
constexpr UINT kFace = 27598;
constexpr UINT kLeft = 27594;
constexpr UINT kRight = 27593;

class RepeatButtonTest : public ListsTest {
 protected:
  void SetUp() override {
    ListsTest::SetUp();
    button = CreateRepeatButton(10, 10, 40, 40, parent.m_hWnd, kRepeatId, kFace, kLeft, kRight);
    ASSERT_NE(button, nullptr);
    UserPumpUntilIdle();
  }
  void TearDown() override {
    delete button;
    ListsTest::TearDown();
  }
  RRepeatButton* button = nullptr;
};

TEST_F(RepeatButtonTest, HoldingRepeatsAt300Then200Then100) {
  Mouse(button->m_hWnd, 5, 5, kMouseLeftDown);
  EXPECT_EQ(button->GetHeldPart(), kLeft);
  std::vector<DWORD> at;
  for (DWORD t = 100; t <= 1000; t += 100) {
    const size_t before = parent.commands.size();
    Advance(100);
    for (size_t i = before; i < parent.commands.size(); ++i)
      if (parent.commands[i].id == kRepeatId) at.push_back(t);
  }
  EXPECT_EQ(at, (std::vector<DWORD>{300, 500, 600, 700, 800, 900, 1000}));
  const int held = parent.CountOf(kRepeatId, 0);
  Mouse(button->m_hWnd, 5, 5, kMouseLeftUp);
  // The release clicks once more; then the timer is gone.
  EXPECT_EQ(parent.CountOf(kRepeatId, 0), held + 1);
  EXPECT_EQ(button->m_nTimer, 0);
  Advance(1000);
  EXPECT_EQ(parent.CountOf(kRepeatId, 0), held + 1);
}

TEST_F(RepeatButtonTest, TheDiagonalBelongsToPartOne) {
  RECT rc;
  ::GetClientRect(button->m_hWnd, &rc);
  struct Case {
    int x, y;
    WORD part;
  } cases[] = {{2, 2, kLeft},
               {rc.right - 2, rc.bottom - 2, kRight},
               {rc.right / 2, rc.right / 2, kLeft},
               {rc.right / 2, rc.right / 2 + 1, kRight},
               {rc.right - 1, 1, kLeft},
               {rc.right - 1, 2, kRight}};
  for (const Case& c : cases) {
    ::SendMessage(button->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.x, c.y));
    EXPECT_EQ(button->GetHeldPart(), c.part) << c.x << "," << c.y;
    EXPECT_EQ(button->m_nShownPressed, c.part);
    ::SendMessage(button->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(c.x, c.y));
    EXPECT_EQ(button->m_nShownPressed, kFace);
  }
}

TEST_F(ListsTest, RepeatButtonRefusesMissingBitmaps) {
  EXPECT_EQ(CreateRepeatButton(0, 0, 20, 20, parent.m_hWnd, 5, kFace, 1, kRight), nullptr);
  EXPECT_EQ(CreateRepeatButton(0, 0, 20, 20, parent.m_hWnd, 5, 12345, kLeft, 0), nullptr);
  RRepeatButton* p = CreateRepeatButton(0, 0, 20, 20, parent.m_hWnd, 5, kFace, kLeft, 0);
  ASSERT_NE(p, nullptr);
  const HWND h = p->m_hWnd;
  delete p;
  EXPECT_FALSE(::IsWindow(h));
}

class InPlaceEditTest : public ListsTest {
 protected:
  void SetUp() override {
    ListsTest::SetUp();
    ASSERT_TRUE(edit.Create(WS_VISIBLE | ES_AUTOHSCROLL, CRect(10, 10, 200, 30), &parent, 5));
    ::SetFocus(edit.m_hWnd);
  }
  std::string Text() {
    char buf[64];
    ::GetWindowText(edit.m_hWnd, buf, sizeof buf);
    return buf;
  }
  void Char(char c) { ::SendMessage(edit.m_hWnd, WM_CHAR, static_cast<BYTE>(c), 1); }
  RInPlaceEdit edit;
};

TEST_F(InPlaceEditTest, AllowedDigitsRefuseLettersAndStops) {
  AssignStringText(edit.m_allowed, "0123456789");
  const int beeps = UserBeepCount();
  for (char c : std::string("1a2.3")) Char(c);
  EXPECT_EQ(Text(), "123");
  EXPECT_EQ(UserBeepCount(), beeps + 2);
  Char('\b');
  EXPECT_EQ(Text(), "12");
  Char(' ');
  EXPECT_EQ(Text(), "12 ");
  EXPECT_EQ(edit.m_nDone, RInPlaceEdit::kEditing);
}

TEST_F(InPlaceEditTest, EmptySetTakesEverything) {
  for (char c : std::string("a.1;Z")) Char(c);
  EXPECT_EQ(Text(), "a.1;Z");
}

TEST_F(InPlaceEditTest, EnterAcceptsEscapeCancels) {
  Char('x');
  Char('\r');
  EXPECT_EQ(edit.m_nDone, RInPlaceEdit::kAccepted);
  edit.m_nDone = RInPlaceEdit::kEditing;
  Char('\x1b');
  EXPECT_EQ(edit.m_nDone, RInPlaceEdit::kCancelled);
  EXPECT_EQ(Text(), "x");
}

TEST_F(InPlaceEditTest, ClickOutsideCancelsFocusElsewhereAccepts) {
  ::SetCapture(edit.m_hWnd);
  Mouse(edit.m_hWnd, 5, 5, kMouseLeftDown);
  Mouse(edit.m_hWnd, 5, 5, kMouseLeftUp);
  EXPECT_EQ(edit.m_nDone, RInPlaceEdit::kEditing);
  ::SetCapture(edit.m_hWnd);
  Mouse(edit.m_hWnd, 300, 100, kMouseLeftDown);
  EXPECT_EQ(edit.m_nDone, RInPlaceEdit::kCancelled);
  ::ReleaseCapture();
  edit.m_nDone = RInPlaceEdit::kEditing;
  ::SetFocus(edit.m_hWnd);
  ::SetFocus(parent.m_hWnd);
  EXPECT_EQ(edit.m_nDone, RInPlaceEdit::kAccepted);
}

TEST_F(ListsTest, PictureItemsAreDestroyedOnceByTheirList) {
  RPictureListBox list;
  ASSERT_TRUE(list.Create(WS_VISIBLE | LBS_OWNERDRAWVARIABLE, CRect(10, 10, 200, 200), &parent, 6));
  PictureItem::s_nDestroyed = 0;
  for (int i = 0; i < 3; ++i)
    list.AddString(reinterpret_cast<LPCSTR>(static_cast<CObject*>(new PictureItem(kLeft, "Caption"))));
  list.AddString(nullptr);  // a null item is skipped
  EXPECT_EQ(list.GetCount(), 4);
  list.ResetContent();
  EXPECT_EQ(PictureItem::s_nDestroyed, 3);
  list.AddString(reinterpret_cast<LPCSTR>(static_cast<CObject*>(new PictureItem(0, "No picture"))));
  list.DestroyWindow();
  EXPECT_EQ(PictureItem::s_nDestroyed, 4);
  {
    // An object that goes with its window still deletes its items as picture items.
    RPictureListBox scoped;
    ASSERT_TRUE(scoped.Create(WS_VISIBLE | LBS_OWNERDRAWVARIABLE, CRect(10, 10, 200, 200), &parent, 6));
    scoped.AddString(reinterpret_cast<LPCSTR>(static_cast<CObject*>(new PictureItem(kLeft, "Kept"))));
  }
  EXPECT_EQ(PictureItem::s_nDestroyed, 5);
}

TEST_F(ListsTest, APictureListsMeasuresOnlyEverGrowItsColumnsAndItems) {
  RPictureListBox list;
  ASSERT_TRUE(
      list.Create(WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_MULTICOLUMN, CRect(10, 10, 400, 200), &parent, 9));
  PictureItem picture(kLeft, "Left");
  PictureItem wide(0, "A caption far wider than any picture of the list");
  PictureItem small(0, "x");
  MeasurePictureListItem(&picture, &list);
  const CSize bitmap = list.m_sizeLargestBitmap;
  ASSERT_GT(bitmap.cy, 0);
  const int firstHeight = list.m_nItemHeight;
  const int firstWidth = list.m_nColumnWidth;
  EXPECT_GT(firstHeight, bitmap.cy + 2) << "a caption line below the picture";
  EXPECT_GE(firstWidth, bitmap.cx * 5 / 4 + 8);
  EXPECT_EQ(list.SendMessage(LB_GETITEMHEIGHT, 0), firstHeight);
  // A caption wider than the pictures widens the columns; the picture's height stays in the item's.
  MeasurePictureListItem(&wide, &list);
  EXPECT_GT(list.m_nColumnWidth, firstWidth);
  EXPECT_GE(list.m_nItemHeight, firstHeight);
  const int wideWidth = list.m_nColumnWidth;
  const int wideHeight = list.m_nItemHeight;
  // An item without a picture and with a short caption lowers nothing.
  MeasurePictureListItem(&small, &list);
  EXPECT_EQ(list.m_nColumnWidth, wideWidth);
  EXPECT_EQ(list.m_nItemHeight, wideHeight);
  EXPECT_EQ(list.m_sizeLargestBitmap, bitmap);
  EXPECT_EQ(list.SendMessage(LB_GETITEMHEIGHT, 0), wideHeight);
  MeasurePictureListItem(nullptr, &list);
  EXPECT_EQ(list.m_nItemHeight, wideHeight);
  list.DestroyWindow();
}

using liststest::ItemCanvas;
using liststest::Record;

TEST_F(ListsTest, SelectedPictureItemIsHighlightedCaptionKeepsTextColour) {
  RPictureComboBox combo;
  ASSERT_TRUE(combo.Create(WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE, CRect(10, 10, 200, 200),
                           &parent, 7));
  PictureItem::s_nDestroyed = 0;
  ASSERT_EQ(AddPictureItem(kLeft, "Left", &combo), 0);
  EXPECT_GE(combo.m_nEntryHeight, 10);
  ItemCanvas canvas;
  ::SetTextColor(canvas.dc, RGB(1, 2, 3));
  DRAWITEMSTRUCT dis = Record(ODT_COMBOBOX, combo.m_hWnd, canvas.dc, ODA_DRAWENTIRE, ODS_SELECTED,
                              {0, 0, 120, 40}, combo.GetItemData(0));
  combo.DrawItem(&dis);
  EXPECT_EQ(::GetPixel(canvas.dc, 118, 1), ::GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(::GetTextColor(canvas.dc), RGB(1, 2, 3));
  // The bitmap sits at the left edge, centred vertically: its arrow is black.
  bool black = false;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 8; ++x) black |= ::GetPixel(canvas.dc, x, y) == RGB(0, 0, 0);
  EXPECT_TRUE(black);
  dis.itemState = 0;
  combo.DrawItem(&dis);
  EXPECT_EQ(::GetPixel(canvas.dc, 118, 1), ::GetSysColor(COLOR_WINDOW));
  combo.DestroyWindow();
  EXPECT_EQ(PictureItem::s_nDestroyed, 1);
}

TEST_F(ListsTest, PictureComboItemsOnlyEverMakeTheItemsTaller) {
  RPictureComboBox combo;
  ASSERT_TRUE(combo.Create(WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE, CRect(10, 10, 200, 200),
                           &parent, 7));
  // Bitmaps 6, 17 and 8 pixels high, without captions.
  ASSERT_EQ(AddPictureItem(IDB_TAB_LEFT_SMALL, "", &combo), 0);
  const int first = combo.m_nEntryHeight;
  EXPECT_GE(first, 6 + 2);
  ASSERT_EQ(AddPictureItem(kFace, "", &combo), 1);
  EXPECT_EQ(combo.m_nTallestBitmap, 17);
  EXPECT_GE(combo.m_nEntryHeight, 17 + 2);
  EXPECT_GE(combo.m_nEntryHeight, first);
  const int tall = combo.m_nEntryHeight;
  EXPECT_EQ(::SendMessage(combo.m_hWnd, CB_GETITEMHEIGHT, 0, 0), tall);
  ASSERT_EQ(AddPictureItem(kLeft, "", &combo), 2);
  EXPECT_EQ(combo.m_nEntryHeight, tall);
  EXPECT_EQ(::SendMessage(combo.m_hWnd, CB_GETITEMHEIGHT, 0, 0), tall);
  combo.DestroyWindow();
}

class SupComboTest : public ListsTest {
 protected:
  void SetUp() override {
    ListsTest::SetUp();
    ASSERT_TRUE(combo.Create(WS_VISIBLE | CBS_DROPDOWNLIST, CRect(10, 10, 150, 200), &parent, 8));
    for (int i = 0; i < 10; ++i) {
      char text[16];
      std::snprintf(text, sizeof text, "Step %d", i);
      combo.SetItemData(combo.AddString(text), 100 + i);
    }
    combo.SetCurSel(2);
  }
  RSupComboBox combo{7, 4};
};

TEST_F(SupComboTest, PopupCopiesItemsWithTheTemplateAndIsSizedByRowsAndColumns) {
  EXPECT_STREQ(GetStringText(combo.m_itemTemplate), " %s ");
  combo.PreparePopup();
  ASSERT_NE(combo.m_pPopup, nullptr);
  CMCListBox* pop = combo.m_pPopup;
  ASSERT_EQ(pop->GetCount(), 10);
  CString text;
  pop->GetText(0, text);
  EXPECT_STREQ(text, " Step 0 ");
  EXPECT_EQ(pop->GetItemData(9), 109u);
  EXPECT_EQ(pop->m_hWndOwner, combo.m_hWnd);
  RECT wr;
  ::GetWindowRect(pop->m_hWnd, &wr);
  const int item = static_cast<int>(::SendMessage(pop->m_hWnd, LB_GETITEMHEIGHT, 0, 0));
  EXPECT_EQ(wr.bottom - wr.top, 7 * item + 2 * ::GetSystemMetrics(SM_CYBORDER));
  EXPECT_FALSE(::IsWindowVisible(pop->m_hWnd));
  // Items added later do not reach the pop-up.
  combo.AddString("Late");
  combo.PreparePopup();
  EXPECT_EQ(pop->GetCount(), 10);
}

TEST_F(SupComboTest, ClickShowsPopupAndReleaseInsideSelects) {
  ::SendMessage(combo.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  EXPECT_EQ(combo.m_pPopup, nullptr);  // without a pop-up a click does nothing
  combo.PreparePopup();
  ::SendMessage(combo.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  const HWND pop = combo.m_pPopup->m_hWnd;
  EXPECT_TRUE(::IsWindowVisible(pop));
  EXPECT_EQ(::GetCapture(), combo.m_hWnd);
  EXPECT_EQ(combo.m_pPopup->GetCurSel(), 2);
  EXPECT_EQ(::GetFocus(), pop);
  RECT wr, cr;
  ::GetWindowRect(pop, &wr);
  ::GetWindowRect(combo.m_hWnd, &cr);
  EXPECT_EQ(wr.left, cr.left);
  EXPECT_EQ(wr.top, cr.bottom);
  ::SendMessage(combo.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(::GetCapture(), nullptr);
  // The user picks item 5 and releases inside the pop-up: code 2.
  combo.m_pPopup->SetCurSel(5);
  ::SendMessage(pop, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
  UserPumpUntilIdle();
  EXPECT_EQ(combo.GetCurSel(), 5);
  EXPECT_FALSE(::IsWindowVisible(pop));
  EXPECT_EQ(parent.CountOf(8, CBN_SELCHANGE), 1);
}

TEST_F(SupComboTest, AHeldPressMovedIntoThePopupGoesOnThereAndAMoveWithoutTheButtonDoesNothing) {
  combo.PreparePopup();
  ::SendMessage(combo.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  const HWND pop = combo.m_pPopup->m_hWnd;
  ASSERT_EQ(::GetCapture(), combo.m_hWnd);
  RECT wr, cr;
  ::GetWindowRect(pop, &wr);
  ::GetWindowRect(combo.m_hWnd, &cr);
  const int item = static_cast<int>(::SendMessage(pop, LB_GETITEMHEIGHT, 0, 0));
  // Over the pop-up's fifth row, in the combo box's client coordinates.
  const int y = wr.top - cr.top + 4 * item + item / 2;
  ::SendMessage(combo.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(5, y));
  EXPECT_EQ(::GetCapture(), combo.m_hWnd) << "no button, no hand-over";
  ::SendMessage(combo.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(5, -40));
  EXPECT_EQ(::GetCapture(), combo.m_hWnd) << "outside the pop-up, no hand-over";
  ::SendMessage(combo.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(5, y));
  EXPECT_EQ(::GetCapture(), pop);
  EXPECT_EQ(combo.m_pPopup->GetCurSel(), 4) << "the press went on in the list at its row";
  ::SendMessage(pop, WM_LBUTTONUP, 0, MAKELPARAM(5, 4 * item + item / 2));
  UserPumpUntilIdle();
  EXPECT_EQ(combo.GetCurSel(), 4);
}

TEST_F(SupComboTest, ReleaseOutsideOnlyHides) {
  combo.PreparePopup();
  ::SendMessage(combo.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  const HWND pop = combo.m_pPopup->m_hWnd;
  combo.m_pPopup->SetCurSel(7);
  ::SendMessage(pop, WM_LBUTTONUP, 0, MAKELPARAM(-20, -20));
  UserPumpUntilIdle();
  EXPECT_FALSE(::IsWindowVisible(pop));
  EXPECT_EQ(combo.GetCurSel(), 2);
  EXPECT_EQ(parent.CountOf(8, CBN_SELCHANGE), 0);
}

UINT g_hinted = 0;
int g_hints = 0;

TEST_F(ListsTest, StartupComboHintsOnlyWhileTheLeftButtonIsDown) {
  RStartupCombo combo;
  ASSERT_TRUE(combo.Create(WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
                           CRect(10, 10, 200, 200), &parent, 9));
  combo.SetItemData(combo.AddString("C:\\DATA\\SALES.VLQ"), MAKELONG(1050, 7));
  SetStartupComboHintProc([](UINT id) {
    g_hinted = id;
    ++g_hints;
  });
  ItemCanvas canvas;
  DRAWITEMSTRUCT dis = Record(ODT_COMBOBOX, combo.m_hWnd, canvas.dc, ODA_SELECT, ODS_SELECTED,
                              {0, 0, 120, 20}, combo.GetItemData(0));
  g_hints = 0;
  combo.DrawItem(&dis);  // moving with the keyboard: no hint
  EXPECT_EQ(g_hints, 0);
  EXPECT_EQ(::GetPixel(canvas.dc, 118, 1), ::GetSysColor(COLOR_HIGHLIGHT));
  POINT pt{150, 150};
  ::ClientToScreen(parent.m_hWnd, &pt);
  UserInjectMouse(pt.x, pt.y, kMouseLeftDown);
  UserPumpUntilIdle();
  combo.DrawItem(&dis);
  EXPECT_EQ(g_hints, 1);
  EXPECT_EQ(g_hinted, 1050u);
  UserInjectMouse(pt.x, pt.y, kMouseLeftUp);
  UserPumpUntilIdle();
  dis.itemAction = ODA_FOCUS;  // a change of focus alone draws nothing
  ::SetPixel(canvas.dc, 118, 1, RGB(1, 1, 1));
  combo.DrawItem(&dis);
  EXPECT_EQ(::GetPixel(canvas.dc, 118, 1), RGB(1, 1, 1));
  dis.itemAction = ODA_DRAWENTIRE;
  dis.itemState = 0;
  combo.DrawItem(&dis);
  EXPECT_EQ(::GetPixel(canvas.dc, 118, 1), ::GetSysColor(COLOR_WINDOW));
  SetStartupComboHintProc(nullptr);
}

TEST_F(ListsTest, PopupListCopiesTypedSelectionIntoItsTarget) {
  CMCListBox pop;
  ASSERT_TRUE(pop.Create(WS_VISIBLE | LBS_HASSTRINGS | LBS_NOTIFY, CRect(10, 10, 200, 200), &parent, 10));
  CWnd target;
  ASSERT_TRUE(
      target.CreateEx(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 220, 10, 100, 20, parent.m_hWnd, nullptr));
  for (const char* t : {"Alpha", "Bravo", "Charlie"}) pop.AddString(t);
  pop.m_pNotifyWnd = &target;
  ::SendMessage(pop.m_hWnd, WM_CHAR, 'c', 0);
  char text[32] = "";
  ::GetWindowText(target.m_hWnd, text, sizeof text);
  EXPECT_STREQ(text, "Charlie");
  // With a target, the notifications go to it.
  ::SendMessage(pop.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  MSG msg;
  ASSERT_TRUE(::PeekMessage(&msg, target.m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE));
  EXPECT_EQ(msg.wParam, MAKEWPARAM(kPopupListNotifyId, 2));
  target.DestroyWindow();
}

TEST_F(ListsTest, TransparentBitmapButtonKeepsTheKeyColourAndSkipsErasing) {
  RTransparentBitmapButton button(RGB(192, 192, 192));
  ASSERT_TRUE(button.Create("", WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 40, 40), &parent, 11));
  EXPECT_EQ(button.GetRuntimeClass(), RUNTIME_CLASS(RTransparentBitmapButton));
  ASSERT_TRUE(button.LoadBitmaps(kLeft, kRight));
  ItemCanvas canvas;
  RECT all{0, 0, 120, 40};
  auto paintRed = [&] {
    HBRUSH red = ::CreateSolidBrush(RGB(255, 0, 0));
    ::FillRect(canvas.dc, &all, red);
    ::DeleteObject(red);
  };
  paintRed();
  DRAWITEMSTRUCT dis = Record(ODT_BUTTON, button.m_hWnd, canvas.dc, ODA_DRAWENTIRE, 0, {0, 0, 30, 30}, 0);
  button.DrawItem(&dis);
  // The left arrow's black pixels over the red; its grey ground leaves the red as it was.
  EXPECT_EQ(::GetPixel(canvas.dc, 3, 4), RGB(0, 0, 0));
  EXPECT_EQ(::GetPixel(canvas.dc, 2, 5), RGB(255, 0, 0));
  EXPECT_EQ(::GetPixel(canvas.dc, 7, 0), RGB(255, 0, 0));
  paintRed();
  dis.itemState = ODS_SELECTED;  // the selected bitmap points right
  button.DrawItem(&dis);
  EXPECT_EQ(::GetPixel(canvas.dc, 2, 5), RGB(0, 0, 0));
  EXPECT_EQ(::GetPixel(canvas.dc, 5, 2), RGB(255, 0, 0));
  EXPECT_EQ(::SendMessage(button.m_hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(canvas.dc), 0), 1);
}

TEST_F(ListsTest, FieldListBoxMeasuresWithItsDialogsFont) {
  parent.font = static_cast<HFONT>(::GetStockObject(ANSI_VAR_FONT));
  RListBox list;
  ASSERT_TRUE(
      list.Create(WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, CRect(10, 10, 200, 200), &parent, 12));
  HDC dc = ::GetDC(list.m_hWnd);
  HGDIOBJ old = ::SelectObject(dc, parent.font);
  TEXTMETRIC tm{};
  ::GetTextMetrics(dc, &tm);
  ::SelectObject(dc, old);
  ::ReleaseDC(list.m_hWnd, dc);
  EXPECT_EQ(list.GetItemHeight(0), tm.tmHeight);
  EXPECT_EQ(list.GetRuntimeClass(), RUNTIME_CLASS(RListBox));
}

TEST(ThreeStateTest, ValuesCopiesAndStream) {
  EXPECT_EQ(ThreeState(0).Get(), 0);
  EXPECT_EQ(ThreeState(1).Get(), 1);
  EXPECT_EQ(ThreeState(2).Get(), 3);
  EXPECT_EQ(ThreeState(-7).Get(), 3);
  ThreeState a(1);
  a.m_wFlags |= 0x40;
  ThreeState b(3);
  b.m_wFlags |= 0x80;
  b = a;
  EXPECT_EQ(b.Get(), 1);
  EXPECT_EQ(b.m_wFlags & 0x80, 0x80);  // only the two state bits are copied
  b = b;
  EXPECT_EQ(b.Get(), 1);
  ThreeState c(a);
  EXPECT_EQ(c.m_wFlags, 1);

  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    ThreeState(2).Serialize(ar);
    ThreeState(1).Serialize(ar);
    ThreeState(0).Serialize(ar);
  }
  ASSERT_EQ(file.GetLength(), 6u);
  file.SeekToBegin();
  BYTE bytes[6];
  file.Read(bytes, 6);
  EXPECT_EQ(bytes[0], 0xFF);
  EXPECT_EQ(bytes[1], 0xFF);
  EXPECT_EQ(bytes[2], 1);
  EXPECT_EQ(bytes[4], 0);
  file.SeekToBegin();
  CArchive in(&file, CArchive::load);
  ThreeState r1, r2, r3;
  r1.Serialize(in);
  r2.Serialize(in);
  r3.Serialize(in);
  EXPECT_EQ(r1.Get(), 3);
  EXPECT_EQ(r2.Get(), 1);
  EXPECT_EQ(r3.Get(), 0);
}

}  // namespace
