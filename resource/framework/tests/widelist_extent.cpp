// The wide list box: its horizontal extent follows the widest item as items come and go, its width
// table grows and shrinks in steps of 128, and new items are scrolled into view.
#include <gtest/gtest.h>

#include <string>

#include "heap.h"
#include "resource/framework/tests/controls_support.h"
#include "resource/framework/widelistbox.h"

namespace {

class WideListTest : public ctltest::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ASSERT_TRUE(RegisterHListBoxClasses(nullptr));
    font_ = CreateFont(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    list_ = Make(kHListBoxClassName, LBS_NOINTEGRALHEIGHT);
    ASSERT_NE(list_, nullptr);
  }
  void TearDown() override {
    WindowTest::TearDown();
    DeleteObject(font_);
  }
  HWND Make(LPCSTR cls, DWORD style) {
    HWND hwnd = Child(cls, "", WS_VSCROLL | WS_HSCROLL | WS_BORDER | style, 10, 10, 150, 100);
    if (hwnd) SendMessage(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    return hwnd;
  }
  // Measured here, independently of the list: the text extent in the font plus its average width.
  int Width(const std::string& text) const {
    HDC hdc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(hdc, font_);
    SIZE size{};
    GetTextExtentPoint(hdc, text.c_str(), static_cast<int>(text.size()), &size);
    TEXTMETRIC tm{};
    GetTextMetrics(hdc, &tm);
    SelectObject(hdc, old);
    ReleaseDC(nullptr, hdc);
    return size.cx + tm.tmAveCharWidth;
  }
  LRESULT Add(const std::string& text) {
    return SendMessage(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  LRESULT Extent() const { return SendMessage(list_, LB_GETHORIZONTALEXTENT, 0, 0); }
  HListBoxWidths Widths() const {
    HListBoxWidths w{};
    EXPECT_TRUE(GetHListBoxWidths(list_, &w));
    return w;
  }
  HFONT font_ = nullptr;
  HWND list_ = nullptr;
};

TEST_F(WideListTest, ExtentFollowsTheWidestItem) {
  const std::string mid = "a middling item", wide = "a much wider item than the others are", narrow = "ok";
  ASSERT_LT(Width(narrow), Width(mid));
  ASSERT_LT(Width(mid), Width(wide));
  EXPECT_EQ(MeasureHListBoxItem(list_, wide.c_str(), static_cast<int>(wide.size())), Width(wide));
  EXPECT_EQ(Add(mid), 0);
  EXPECT_EQ(Extent(), Width(mid));
  EXPECT_EQ(Add(wide), 1);
  EXPECT_EQ(Extent(), Width(wide));
  EXPECT_EQ(Add(narrow), 2);
  EXPECT_EQ(Extent(), Width(wide));
  HListBoxWidths w = Widths();
  ASSERT_EQ(w.count, 3);
  EXPECT_EQ(w.widths[0], Width(wide));
  EXPECT_EQ(w.widths[1], Width(mid));
  EXPECT_EQ(w.widths[2], Width(narrow));

  EXPECT_EQ(SendMessage(list_, LB_DELETESTRING, 1, 0), 2);  // the wide one
  EXPECT_EQ(Extent(), Width(mid));
  EXPECT_EQ(SendMessage(list_, LB_DELETESTRING, 1, 0), 1);  // the narrow one
  EXPECT_EQ(Extent(), Width(mid));
  EXPECT_EQ(Widths().count, 1);
  EXPECT_EQ(SendMessage(list_, LB_DELETESTRING, 0, 0), 0);
  EXPECT_EQ(Extent(), 0);
  EXPECT_EQ(SendMessage(list_, LB_DELETESTRING, 0, 0), LB_ERR);
}

TEST_F(WideListTest, TheScrollBarShowsExactlyWhenAnItemDoesNotFit) {
  auto barShown = [this] { return (GetWindowLong(list_, GWL_STYLE) & WS_HSCROLL) != 0; };
  Add("short");
  EXPECT_FALSE(barShown());
  const std::string wide = "an item far too wide for a list box of one hundred and fifty pixels";
  Add(wide);
  EXPECT_TRUE(barShown());
  SendMessage(list_, WM_HSCROLL, MAKEWPARAM(SB_RIGHT, 0), 0);
  EXPECT_GT(GetScrollPos(list_, SB_HORZ), 0);
  // Deleting the widest item scrolls back to the left end.
  SendMessage(list_, LB_DELETESTRING, 1, 0);
  EXPECT_EQ(GetScrollPos(list_, SB_HORZ), 0);
  EXPECT_FALSE(barShown());
}

TEST_F(WideListTest, EqualWidthsAndInsertion) {
  EXPECT_EQ(Add("same"), 0);
  EXPECT_EQ(SendMessage(list_, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("same")), 0);
  EXPECT_EQ(
      SendMessage(list_, LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("widest of all")),
      2);
  EXPECT_EQ(Extent(), Width("widest of all"));
  // A refused insertion takes its width back out.
  EXPECT_EQ(
      SendMessage(list_, LB_INSERTSTRING, 9, reinterpret_cast<LPARAM>("far beyond the end, and wider still")),
      LB_ERR);
  EXPECT_EQ(Widths().count, 3);
  EXPECT_EQ(Extent(), Width("widest of all"));
  SendMessage(list_, LB_DELETESTRING, 0, 0);
  EXPECT_EQ(Widths().count, 2);
  EXPECT_EQ(Widths().widths[1], Width("same"));
}

TEST_F(WideListTest, TableGrowsAndShrinksBy128) {
  for (int i = 0; i < 127; ++i) ASSERT_EQ(Add("item " + std::to_string(i)), i);
  EXPECT_EQ(Widths().capacity, 128);
  EXPECT_EQ(Add("item 127"), 127);
  EXPECT_EQ(Widths().capacity, 256);
  EXPECT_EQ(Widths().count, 128);
  SendMessage(list_, LB_DELETESTRING, 0, 0);  // 127 left: 128 slots free
  EXPECT_EQ(Widths().capacity, 128);
  EXPECT_EQ(Widths().count, 127);
  EXPECT_EQ(SendMessage(list_, LB_GETCOUNT, 0, 0), 127);
}

TEST_F(WideListTest, NoRoomToGrowAnswersError) {
  for (int i = 0; i < 127; ++i) Add("x");
  {
    MemDebugFailureGuard guard;
    MemDebugFailAfter(0);
    EXPECT_EQ(Add("refused"), LB_ERR);
  }
  EXPECT_EQ(SendMessage(list_, LB_GETCOUNT, 0, 0), 127);
  EXPECT_EQ(Widths().count, 127);
}

TEST_F(WideListTest, NewItemsScrollIntoView) {
  const int itemHeight = static_cast<int>(SendMessage(list_, LB_GETITEMHEIGHT, 0, 0));
  ASSERT_GT(itemHeight, 0);
  int previousTop = 0;
  for (int i = 0; i < 20; ++i) {
    Add("line " + std::to_string(i));
    // The client height counts as it is after the add (the scroll bars may have come or gone).
    RECT rc;
    GetClientRect(list_, &rc);
    const int lines = (rc.bottom + 2) / itemHeight;
    const int top = static_cast<int>(SendMessage(list_, LB_GETTOPINDEX, 0, 0));
    EXPECT_EQ(top, i >= previousTop + lines ? i + 1 - lines : previousTop) << i;
    previousTop = top;
  }
  EXPECT_GT(previousTop, 10);
  // Added above the top: it becomes the top line.
  SendMessage(list_, LB_INSERTSTRING, 2, reinterpret_cast<LPARAM>("inserted"));
  EXPECT_EQ(SendMessage(list_, LB_GETTOPINDEX, 0, 0), 2);
}

TEST_F(WideListTest, ResetLeavesAnEmptyTable) {
  for (int i = 0; i < 200; ++i) Add("a fairly long item text " + std::to_string(i));
  EXPECT_EQ(SendMessage(list_, LB_RESETCONTENT, 0, 0), 0);
  EXPECT_EQ(Extent(), 0);
  EXPECT_EQ(Widths().count, 0);
  EXPECT_EQ(Widths().capacity, 128);
  EXPECT_EQ(SendMessage(list_, LB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(Add("after"), 0);
  EXPECT_EQ(Extent(), Width("after"));
}

TEST_F(WideListTest, WithoutATableNothingIsAdded) {
  HWND other = Make(kHVelqListBoxClassName, 0);
  ASSERT_NE(other, nullptr);
  // The table hangs on the two properties: without them the list has none.
  RemoveProp(other, PropertyAtomName(13));
  RemoveProp(other, PropertyAtomName(14));
  HListBoxWidths w{};
  EXPECT_FALSE(GetHListBoxWidths(other, &w));
  EXPECT_EQ(SendMessage(other, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("x")), LB_ERR);
  EXPECT_EQ(SendMessage(other, LB_GETCOUNT, 0, 0), 0);
  DestroyWindow(other);
}

TEST_F(WideListTest, CreationFailsWithoutMemory) {
  MemDebugFailureGuard guard;
  MemDebugFailAfter(0);
  EXPECT_EQ(CreateWindow(kHListBoxClassName, "", WS_CHILD, 0, 0, 50, 50, parent_, nullptr, nullptr, nullptr),
            nullptr);
}

TEST_F(WideListTest, OwnerDrawnItemsWithoutTextsTakeNoWidth) {
  HWND drawn = Make(kHListBoxClassName, LBS_OWNERDRAWFIXED);
  ASSERT_NE(drawn, nullptr);
  EXPECT_EQ(SendMessage(drawn, LB_ADDSTRING, 0, 12345), 0);
  EXPECT_EQ(SendMessage(drawn, LB_GETHORIZONTALEXTENT, 0, 0), 0);
  EXPECT_EQ(SendMessage(drawn, LB_DELETESTRING, 0, 0), 0);
  DestroyWindow(drawn);
}

}  // namespace
