// List boxes and combo boxes: sorting, owner drawing, selection by mouse and keys, notifications.
#include "platform/user/tests/control_support.h"

using namespace usertest;

class ListTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    MakeFrame();
  }
  HWND Make2(const char* cls, DWORD style, int id, int cy = 100) {
    HWND h = CreateWindow(cls, "", WS_CHILD | WS_VISIBLE | style, 10, 100, 150, cy, frame_,
                          reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)), nullptr, nullptr);
    UserPumpUntilIdle();
    Log().clear();
    return h;
  }
  static std::string ItemText(HWND lb, int i, UINT msg = LB_GETTEXT) {
    char buf[256] = {};
    SendMessage(lb, msg, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
    return buf;
  }
  static void Add(HWND lb, std::initializer_list<const char*> items, UINT msg = LB_ADDSTRING) {
    for (const char* s : items) SendMessage(lb, msg, 0, reinterpret_cast<LPARAM>(s));
  }
};

TEST_F(ListTest, SortedListKeepsOrderAndFinds) {
  HWND lb = Make2("LISTBOX", LBS_SORT | LBS_NOTIFY | WS_VSCROLL | WS_BORDER, 80);
  Add(lb, {"pear", "Apple", "banana", "cherry"});
  EXPECT_EQ(SendMessage(lb, LB_GETCOUNT, 0, 0), 4);
  EXPECT_EQ(ItemText(lb, 0), "Apple");
  EXPECT_EQ(ItemText(lb, 3), "pear");
  EXPECT_EQ(SendMessage(lb, LB_INSERTSTRING, 1, reinterpret_cast<LPARAM>("zz")), 1);
  EXPECT_EQ(SendMessage(lb, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("B")), 2);
  EXPECT_EQ(SendMessage(lb, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("b")),
            LB_ERR);
  EXPECT_EQ(SendMessage(lb, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("CHERRY")),
            3);
  EXPECT_EQ(SendMessage(lb, LB_GETTEXTLEN, 2, 0), 6);
  EXPECT_EQ(SendMessage(lb, LB_SETITEMDATA, 2, 1234), 0);
  EXPECT_EQ(SendMessage(lb, LB_GETITEMDATA, 2, 0), 1234);
  EXPECT_EQ(SendMessage(lb, LB_DELETESTRING, 1, 0), 4);
  EXPECT_EQ(SendMessage(lb, LB_GETITEMDATA, 1, 0), 1234);
  EXPECT_EQ(SendMessage(lb, LB_GETTEXT, 9, 0), LB_ERR);
  EXPECT_EQ(SendMessage(lb, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("ch")), 2);
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 2);
}

TEST_F(ListTest, MouseAndKeysSelectAndNotify) {
  HWND lb = Make2("LISTBOX", LBS_NOTIFY | WS_VSCROLL | WS_BORDER, 81, 60);
  for (int i = 0; i < 20; ++i)
    SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(("item " + std::to_string(i)).c_str()));
  int h = static_cast<int>(SendMessage(lb, LB_GETITEMHEIGHT, 0, 0));
  ASSERT_GT(h, 0);
  // Created empty, the list grew its scroll bar as items came.
  EXPECT_TRUE(GetWindowLong(lb, GWL_STYLE) & WS_VSCROLL);
  ClickAt(lb, 5, h + h / 2);
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(GetFocus(), lb);
  EXPECT_EQ(Notifications(81), (std::vector<int>{LBN_SETFOCUS, LBN_SELCHANGE}));
  Key(VK_DOWN);
  Key(VK_END);
  UserPumpUntilIdle();
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 19);
  EXPECT_GT(SendMessage(lb, LB_GETTOPINDEX, 0, 0), 0);
  Key(VK_HOME);
  UserPumpUntilIdle();
  EXPECT_EQ(SendMessage(lb, LB_GETTOPINDEX, 0, 0), 0);
  // Type-ahead: "item 1" then "2" finds "item 12".
  UserAdvanceClock(5000);
  Type("item 12");
  UserPumpUntilIdle();
  EXPECT_EQ(ItemText(lb, static_cast<int>(SendMessage(lb, LB_GETCURSEL, 0, 0))), "item 12");
  Log().clear();
  UserAdvanceClock(2000);
  SendMessage(lb, LB_SETTOPINDEX, 0, 0);
  POINT pt = {5, h / 2};
  ClientToScreen(lb, &pt);
  for (int i = 0; i < 2; ++i) {
    UserInjectMouse(pt.x, pt.y, kMouseLeftDown);
    UserInjectMouse(pt.x, pt.y, kMouseLeftUp);
  }
  UserPumpUntilIdle();
  std::vector<int> codes = Notifications(81);
  EXPECT_NE(std::find(codes.begin(), codes.end(), LBN_DBLCLK), codes.end());
  RECT item;
  EXPECT_EQ(SendMessage(lb, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item)), 1);
  EXPECT_EQ(item.bottom - item.top, h);
  EXPECT_EQ(LOWORD(SendMessage(lb, LB_ITEMFROMPOINT, 0, MAKELPARAM(3, h * 2 + 1))), 2);
}

TEST_F(ListTest, MultipleAndExtendedSelection) {
  HWND multi = Make2("LISTBOX", LBS_MULTIPLESEL | LBS_NOTIFY | WS_BORDER, 82);
  Add(multi, {"a", "b", "c", "d"});
  int h = static_cast<int>(SendMessage(multi, LB_GETITEMHEIGHT, 0, 0));
  ClickAt(multi, 5, h / 2);
  ClickAt(multi, 5, 2 * h + h / 2);
  EXPECT_EQ(SendMessage(multi, LB_GETSELCOUNT, 0, 0), 2);
  ClickAt(multi, 5, h / 2);
  EXPECT_EQ(SendMessage(multi, LB_GETSELCOUNT, 0, 0), 1);
  Key(VK_DOWN);
  Key(VK_SPACE);
  UserPumpUntilIdle();
  int items[4] = {};
  EXPECT_EQ(SendMessage(multi, LB_GETSELITEMS, 4, reinterpret_cast<LPARAM>(items)), 2);
  EXPECT_EQ(items[0], 1);
  EXPECT_EQ(items[1], 2);
  EXPECT_EQ(SendMessage(multi, LB_SETCURSEL, 0, 0), LB_ERR);

  HWND ext = Make2("LISTBOX", LBS_EXTENDEDSEL | WS_BORDER, 83);
  ext = ext ? ext : nullptr;
  SetWindowPos(ext, nullptr, 200, 100, 150, 100, SWP_NOZORDER);
  Add(ext, {"a", "b", "c", "d", "e"});
  ClickAt(ext, 5, h / 2);
  KeyWith(VK_SHIFT, VK_DOWN);
  UserInjectKey(VK_SHIFT, true);
  Key(VK_DOWN);
  UserInjectKey(VK_SHIFT, false);
  UserPumpUntilIdle();
  EXPECT_EQ(SendMessage(ext, LB_GETSELCOUNT, 0, 0), 3);
  Key(VK_DOWN);
  UserPumpUntilIdle();
  EXPECT_EQ(SendMessage(ext, LB_GETSELCOUNT, 0, 0), 1);
  EXPECT_EQ(SendMessage(ext, LB_GETSEL, 3, 0), 1);
  SendMessage(ext, LB_SETSEL, TRUE, -1);
  EXPECT_EQ(SendMessage(ext, LB_GETSELCOUNT, 0, 0), 5);
}

TEST_F(ListTest, OwnerDrawnSortedListAsksTheOwner) {
  int compares = 0, measures = 0, draws = 0;
  std::vector<ULONG_PTR> deleted;
  Override() = [&](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* r) {
    switch (msg) {
      case WM_COMPAREITEM: {
        auto* c = reinterpret_cast<COMPAREITEMSTRUCT*>(lParam);
        ++compares;
        *r = c->itemData1 < c->itemData2 ? -1 : c->itemData1 > c->itemData2 ? 1 : 0;
        return true;
      }
      case WM_MEASUREITEM: {
        auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        ++measures;
        m->itemHeight = 10 + static_cast<UINT>(m->itemData);
        *r = TRUE;
        return true;
      }
      case WM_DRAWITEM:
        ++draws;
        *r = TRUE;
        return true;
      case WM_DELETEITEM:
        deleted.push_back(reinterpret_cast<DELETEITEMSTRUCT*>(lParam)->itemData);
        *r = TRUE;
        return true;
      default:
        return false;
    }
  };
  HWND lb = Make2("LISTBOX", LBS_OWNERDRAWVARIABLE | LBS_SORT | WS_BORDER, 84);
  for (LPARAM v : {5, 1, 3}) SendMessage(lb, LB_ADDSTRING, 0, v);
  EXPECT_GT(compares, 0);
  EXPECT_EQ(measures, 3);
  EXPECT_EQ(SendMessage(lb, LB_GETITEMDATA, 0, 0), 1);
  EXPECT_EQ(SendMessage(lb, LB_GETITEMDATA, 2, 0), 5);
  EXPECT_EQ(SendMessage(lb, LB_GETITEMHEIGHT, 2, 0), 15);
  UserPumpUntilIdle();
  EXPECT_GE(draws, 3);
  SendMessage(lb, LB_RESETCONTENT, 0, 0);
  EXPECT_EQ(deleted.size(), 3u);
}

TEST_F(ListTest, WantKeyboardInputAsksTheParentFirst) {
  Override() = [&](HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT* r) {
    if (msg != WM_VKEYTOITEM) return false;
    *r = LOWORD(wParam) == VK_DOWN ? 3 : -1;
    return true;
  };
  HWND lb = Make2("LISTBOX", LBS_WANTKEYBOARDINPUT | WS_BORDER, 85);
  Add(lb, {"a", "b", "c", "d", "e"});
  SetFocus(lb);
  Key(VK_DOWN);
  UserPumpUntilIdle();
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 3);
  Key(VK_UP);
  UserPumpUntilIdle();
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 2);
}

TEST_F(ListTest, DropDownListComboByKeysAndMouse) {
  HWND cb = Make2("COMBOBOX", CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL, 90, 120);
  Add(cb, {"red", "green", "blue"}, CB_ADDSTRING);
  EXPECT_EQ(ItemText(cb, 0, CB_GETLBTEXT), "blue");
  RECT wr;
  GetWindowRect(cb, &wr);
  EXPECT_LT(wr.bottom - wr.top, 60);                        // only the field; the list drops below
  EXPECT_FALSE(GetWindowLong(cb, GWL_STYLE) & WS_VSCROLL);  // the bar is the list's
  SetFocus(cb);
  Log().clear();
  Key(VK_DOWN);
  UserPumpUntilIdle();
  EXPECT_EQ(SendMessage(cb, CB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(TextOf(cb), "blue");
  EXPECT_EQ(Notifications(90), (std::vector<int>{CBN_SELCHANGE, CBN_SELENDOK}));
  // F4 drops the list; arrows move in it; Enter takes the choice.
  Log().clear();
  Key(VK_F4);
  UserPumpUntilIdle();
  EXPECT_TRUE(SendMessage(cb, CB_GETDROPPEDSTATE, 0, 0));
  Key(VK_DOWN);
  Key(VK_RETURN);
  UserPumpUntilIdle();
  EXPECT_FALSE(SendMessage(cb, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(TextOf(cb), "green");
  std::vector<int> codes = Notifications(90);
  EXPECT_EQ(codes.front(), CBN_DROPDOWN);
  EXPECT_EQ(codes.back(), CBN_CLOSEUP);
  EXPECT_NE(std::find(codes.begin(), codes.end(), CBN_SELENDOK), codes.end());
  // Alt+Down drops it, Esc cancels and keeps the old choice.
  KeyWith(VK_MENU, VK_DOWN);
  UserPumpUntilIdle();
  EXPECT_TRUE(SendMessage(cb, CB_GETDROPPEDSTATE, 0, 0));
  Key(VK_DOWN);
  Key(VK_ESCAPE);
  UserPumpUntilIdle();
  EXPECT_FALSE(SendMessage(cb, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(TextOf(cb), "green");
  // A click on the field drops the list; a click on an item chooses it.
  Click(cb);
  ASSERT_TRUE(SendMessage(cb, CB_GETDROPPEDSTATE, 0, 0));
  RECT dropped;
  SendMessage(cb, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
  EXPECT_GT(dropped.bottom - dropped.top, wr.bottom - wr.top);
  int h = static_cast<int>(SendMessage(cb, CB_GETITEMHEIGHT, 0, 0));
  POINT item = {wr.left + 10, wr.bottom + 2 * h + h / 2};
  UserInjectMouse(item.x, item.y, kMouseMove);
  UserInjectMouse(item.x, item.y, kMouseLeftDown);
  UserInjectMouse(item.x, item.y, kMouseLeftUp);
  UserPumpUntilIdle();
  EXPECT_FALSE(SendMessage(cb, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(TextOf(cb), "red");
}

TEST_F(ListTest, DropDownComboEditsAndSelects) {
  HWND cb = Make2("COMBOBOX", CBS_DROPDOWN | CBS_AUTOHSCROLL, 91, 120);
  Add(cb, {"one", "two"}, CB_ADDSTRING);
  SetFocus(cb);
  UserPumpUntilIdle();
  Log().clear();
  Type("tw");
  UserPumpUntilIdle();
  EXPECT_EQ(TextOf(cb), "tw");
  std::vector<int> codes = Notifications(91);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), CBN_EDITCHANGE), 2);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), CBN_EDITUPDATE), 2);
  EXPECT_EQ(SendMessage(cb, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("tw")), 1);
  EXPECT_EQ(TextOf(cb), "two");
  EXPECT_EQ(SendMessage(cb, CB_GETEDITSEL, 0, 0), MAKELONG(0, 3));
  SendMessage(cb, CB_SETEXTENDEDUI, TRUE, 0);
  EXPECT_TRUE(SendMessage(cb, CB_GETEXTENDEDUI, 0, 0));
  Key(VK_DOWN);
  UserPumpUntilIdle();
  EXPECT_TRUE(SendMessage(cb, CB_GETDROPPEDSTATE, 0, 0));
  SendMessage(cb, CB_SHOWDROPDOWN, FALSE, 0);
  EXPECT_EQ(SendMessage(cb, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), 20), CB_OKAY);
  EXPECT_EQ(SendMessage(cb, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0), 20);
  // Focus leaving the combo box (not just moving to its edit) is reported once.
  Log().clear();
  SetFocus(frame_);
  UserPumpUntilIdle();
  codes = Notifications(91);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), CBN_KILLFOCUS), 1);
}

TEST_F(ListTest, SimpleComboShowsItsListAlways) {
  HWND cb = Make2("COMBOBOX", CBS_SIMPLE, 92, 120);
  Add(cb, {"x", "y"}, CB_ADDSTRING);
  HWND list = nullptr;
  for (HWND c = GetWindow(cb, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    char cls[32];
    GetClassName(c, cls, sizeof cls);
    if (std::string(cls) == "ComboLBox") list = c;
  }
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(IsWindowVisible(list));
  int h = static_cast<int>(SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
  ClickAt(list, 4, h + h / 2);
  EXPECT_EQ(SendMessage(cb, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(TextOf(cb), "y");
}

TEST_F(ListTest, MultiColumnListFillsColumnsTopToBottom) {
  HWND probe = Make2("LISTBOX", WS_BORDER, 95);
  int h = static_cast<int>(SendMessage(probe, LB_GETITEMHEIGHT, 0, 0));
  DestroyWindow(probe);
  HWND lb = CreateWindow("LISTBOX", "", WS_CHILD | WS_VISIBLE | LBS_MULTICOLUMN | LBS_NOTIFY | WS_HSCROLL, 10,
                         100, 150, 4 * h + GetSystemMetrics(SM_CYHSCROLL), frame_,
                         reinterpret_cast<HMENU>(96), nullptr, nullptr);
  SendMessage(lb, LB_SETCOLUMNWIDTH, 50, 0);
  for (int i = 0; i < 20; ++i)
    SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(("n" + std::to_string(100 + i)).c_str()));
  RECT rc;
  GetClientRect(lb, &rc);
  int rows = static_cast<int>(rc.bottom) / h;
  ASSERT_GE(rows, 1);
  RECT item;
  SendMessage(lb, LB_GETITEMRECT, static_cast<WPARAM>(rows) + 1, reinterpret_cast<LPARAM>(&item));
  EXPECT_EQ(item.left, 50);
  EXPECT_EQ(item.top, h);
  EXPECT_EQ(LOWORD(SendMessage(lb, LB_ITEMFROMPOINT, 0, MAKELPARAM(110, 2))), 2 * rows);
  SetFocus(lb);
  SendMessage(lb, LB_SETCURSEL, 1, 0);
  Key(VK_RIGHT);
  UserPumpUntilIdle();
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 1 + rows);
  Key(VK_END);
  UserPumpUntilIdle();
  LRESULT top = SendMessage(lb, LB_GETTOPINDEX, 0, 0);
  EXPECT_GT(top, 0);
  EXPECT_EQ(top % rows, 0);
  ClickAt(lb, 5, 2);
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), top);
}

TEST_F(ListTest, OwnerDrawnComboMeasuresAndDrawsItsField) {
  std::vector<MEASUREITEMSTRUCT> measures;
  std::vector<DRAWITEMSTRUCT> draws;
  Override() = [&](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* r) {
    if (msg == WM_MEASUREITEM) {
      auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      m->itemHeight = m->itemID == static_cast<UINT>(-1) ? 20 : 18;
      measures.push_back(*m);
    } else if (msg == WM_DRAWITEM) {
      draws.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
    } else {
      return false;
    }
    *r = TRUE;
    return true;
  };
  HWND cb = Make2("COMBOBOX", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, 97, 120);
  ASSERT_GE(measures.size(), 2u);
  EXPECT_EQ(measures[0].itemID, static_cast<UINT>(-1));
  EXPECT_EQ(measures[0].CtlType, static_cast<UINT>(ODT_COMBOBOX));
  EXPECT_EQ(SendMessage(cb, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0), 20);
  EXPECT_EQ(SendMessage(cb, CB_GETITEMHEIGHT, 0, 0), 18);
  SendMessage(cb, CB_ADDSTRING, 0, 77);
  SendMessage(cb, CB_SETCURSEL, 0, 0);
  draws.clear();
  UserPumpUntilIdle();
  ASSERT_FALSE(draws.empty());
  EXPECT_TRUE(draws.back().itemState & ODS_COMBOBOXEDIT);
  EXPECT_EQ(draws.back().itemData, 77u);
  EXPECT_EQ(draws.back().CtlID, 97u);
}
