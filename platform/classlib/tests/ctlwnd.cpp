// Control window objects: the owner-draw requests a parent window object receives reach the
// control's own DrawItem, MeasureItem, CompareItem and DeleteItem.
#include "classlib/ctlwnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "user/testing.h"

namespace {

class CountingList : public CListBox {
 public:
  void DrawItem(DRAWITEMSTRUCT* p) override { drawn.push_back(p->itemID); }
  void MeasureItem(MEASUREITEMSTRUCT* p) override {
    ++measured;
    p->itemHeight = 21;
  }
  int CompareItem(COMPAREITEMSTRUCT* p) override {
    ++compared;
    return p->itemData1 < p->itemData2 ? -1 : p->itemData1 > p->itemData2 ? 1 : 0;
  }
  void DeleteItem(DELETEITEMSTRUCT* p) override { deleted.push_back(p->itemData); }
  std::vector<UINT> drawn;
  std::vector<ULONG_PTR> deleted;
  int measured = 0, compared = 0;
};

class CountingCombo : public CComboBox {
 public:
  void DeleteItem(DELETEITEMSTRUCT* p) override { deleted.push_back(p->itemData); }
  std::vector<ULONG_PTR> deleted;
};

TEST(ControlObjects, OwnerDrawRequestsAreReflectedToTheControl) {
  UserSetFakeClock(true);
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, AfxDefaultWndClass(), "P", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 300, 300,
                              nullptr, nullptr));
  CountingList list;
  ASSERT_TRUE(list.Create(WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_SORT, CRect(0, 0, 200, 200), &parent, 5));
  EXPECT_EQ(list.measured, 1);
  EXPECT_EQ(list.GetItemHeight(0), 21);
  for (ULONG_PTR d : {30u, 10u, 20u}) list.AddString(reinterpret_cast<LPCSTR>(d));
  EXPECT_GT(list.compared, 0);
  EXPECT_EQ(list.GetItemData(0), 10u);
  EXPECT_EQ(list.GetItemData(2), 30u);
  UserPumpUntilIdle();
  EXPECT_EQ(list.drawn.size(), 3u);
  list.ResetContent();
  std::sort(list.deleted.begin(), list.deleted.end());
  EXPECT_EQ(list.deleted, (std::vector<ULONG_PTR>{10, 20, 30}));

  CountingCombo combo;
  ASSERT_TRUE(
      combo.Create(WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, CRect(0, 210, 200, 290), &parent, 6));
  combo.AddString(reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(7)));
  combo.DestroyWindow();
  EXPECT_EQ(combo.deleted, (std::vector<ULONG_PTR>{7}));
  list.DestroyWindow();
  parent.DestroyWindow();
}

// A parent that handles the requests itself and then lets the base go on.
class HandlingParent : public CWnd {
 public:
  void OnMeasureItem(int nIDCtl, MEASUREITEMSTRUCT* p) {
    ++seen;
    CWnd::OnMeasureItem(nIDCtl, p);
  }
  void OnDrawItem(int nIDCtl, DRAWITEMSTRUCT* p) {
    ++seen;
    CWnd::OnDrawItem(nIDCtl, p);
  }
  int seen = 0;
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(HandlingParent, CWnd)
ON_WM_MEASUREITEM()
ON_WM_DRAWITEM()
END_MESSAGE_MAP()

TEST(ControlObjects, TheBaseHandlersOfAParentStillReflect) {
  UserSetFakeClock(true);
  HandlingParent parent;
  ASSERT_TRUE(parent.CreateEx(0, AfxDefaultWndClass(), "P", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 300, 300,
                              nullptr, nullptr));
  CountingList list;
  ASSERT_TRUE(list.Create(WS_VISIBLE | LBS_OWNERDRAWFIXED, CRect(0, 0, 200, 200), &parent, 5));
  list.AddString(reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(1)));
  UserPumpUntilIdle();
  EXPECT_EQ(list.measured, 1);
  EXPECT_EQ(list.drawn.size(), 1u);
  EXPECT_GE(parent.seen, 2);
  list.DestroyWindow();
  parent.DestroyWindow();
}

TEST(ControlObjects, ItemTextsIntoStrings) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, AfxDefaultWndClass(), "P", WS_OVERLAPPED, 0, 0, 300, 300, nullptr, nullptr));
  CListBox list;
  ASSERT_TRUE(list.Create(LBS_HASSTRINGS, CRect(0, 0, 100, 100), &parent, 5));
  list.AddString("first");
  CString text;
  list.GetText(0, text);
  EXPECT_STREQ(text, "first");
  list.GetText(4, text);
  EXPECT_TRUE(text.IsEmpty());
  CComboBox combo;
  ASSERT_TRUE(combo.Create(CBS_DROPDOWNLIST | CBS_HASSTRINGS, CRect(0, 0, 100, 100), &parent, 6));
  combo.AddString("second");
  combo.GetLBText(0, text);
  EXPECT_STREQ(text, "second");
  EXPECT_EQ(AfxLoadBitmap(nullptr, 4242), nullptr);
  combo.DestroyWindow();
  list.DestroyWindow();
  parent.DestroyWindow();
}

}  // namespace
