// The value-list drop-down over a fake source of 10,000 values: finding the combo box's list, set-up
// in paged and whole-list mode, paging by scroll bar, arrow keys and search, the private messages,
// the keys handed back to the view and the click that posts code 2.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "kernel.h"
#include "resource/framework/tests/lists_fixture.h"
#include "resource/framework/valuelist.h"
#include "resource/framework/valuelistpaging.h"
#include "user.h"

namespace {

using liststest::ListsTest;

constexpr int kComboId = 11113;

// Values "Value 00000" ... in order; counts what is read.
class FakeValues : public ValueSource {
 public:
  explicit FakeValues(DWORD n) : count(n) {}
  static std::string At(DWORD i) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "Value %05u", static_cast<unsigned>(i));
    return buf;
  }
  BOOL Read(const DWORD*, DWORD position, int direction, int n, std::vector<std::string>* out,
            DWORD* newPosition) override {
    ++reads;
    if (direction >= 0) {
      DWORD p = position;
      for (; p < count && static_cast<int>(out->size()) < n; ++p) out->push_back(At(p));
      *newPosition = p;
    } else {
      const DWORD first = position > static_cast<DWORD>(n) ? position - n : 0;
      for (DWORD p = first; p < position && p < count; ++p) out->push_back(At(p));
      *newPosition = first;
    }
    valuesRead += out->size();
    return TRUE;
  }
  DWORD Seek(const DWORD*, LPCSTR text) override {
    DWORD lo = 0, hi = count;
    while (lo < hi) {
      const DWORD mid = (lo + hi) / 2;
      if (strcasecmp(At(mid).c_str(), text) < 0)
        lo = mid + 1;
      else
        hi = mid;
    }
    return lo;
  }
  DWORD EstimateCount(const DWORD*) override { return estimate ? estimate : count; }

  DWORD count;
  DWORD estimate = 0;  // 0: the count
  int reads = 0;
  size_t valuesRead = 0;
};

class ValueListTest : public ListsTest {
 protected:
  void SetUp() override {
    ListsTest::SetUp();
    SetValueSource(&values);
  }
  void TearDown() override {
    if (combo) ::DestroyWindow(combo);
    CloseValueListContext();
    SetValueSource(nullptr);
    ListsTest::TearDown();
  }
  HWND Make(DWORD style = CBS_DROPDOWN, HGLOBAL ready = nullptr, const char* text = "") {
    ValueListBlock block{};
    block.readyList = ready;
    std::snprintf(block.text, sizeof block.text, "%s", text);
    const RECT rc{20, 20, 220, 200};
    combo = CreateValueListCombo(style, rc, parent.m_hWnd, kComboId, nullptr, &block, nullptr);
    EXPECT_NE(combo, nullptr);
    list = GetValueListWindow(combo);
    state = GetValueListState(list);
    EXPECT_NE(state, nullptr);
    return combo;
  }
  std::string Item(int i) {
    char buf[64] = "";
    ::SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
    return buf;
  }
  int Count() { return static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0)); }
  int Cur() { return static_cast<int>(::SendMessage(list, LB_GETCURSEL, 0, 0)); }
  std::string EditText() {
    char buf[64] = "";
    ::GetWindowText(state->edit, buf, sizeof buf);
    return buf;
  }
  void Scroll(int code, int pos = 0) { ::SendMessage(list, WM_VSCROLL, MAKEWPARAM(code, pos), 0); }

  FakeValues values{10000};
  HWND combo = nullptr;
  HWND list = nullptr;
  ValueListBlock* state = nullptr;
};

TEST_F(ValueListTest, FindsItsOwnListAndLeavesNoMarksOnOthers) {
  HWND other1 = ::CreateWindow("COMBOBOX", "", WS_CHILD | CBS_DROPDOWN, 250, 20, 150, 100, parent.m_hWnd,
                               nullptr, nullptr, nullptr);
  HWND other2 = ::CreateWindow("COMBOBOX", "", WS_CHILD | CBS_DROPDOWNLIST, 250, 60, 150, 100, parent.m_hWnd,
                               nullptr, nullptr, nullptr);
  Make();
  ASSERT_NE(list, nullptr);
  ::ShowWindow(combo, SW_SHOW);
  ::SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
  EXPECT_TRUE(::IsWindowVisible(list));
  ::SendMessage(combo, CB_SHOWDROPDOWN, FALSE, 0);
  EXPECT_FALSE(::IsWindowVisible(list));
  int marked = 0;
  ::EnumWindows(
      [](HWND h, LPARAM l) -> BOOL {
        if (::GetProp(h, kValueListMark)) ++*reinterpret_cast<int*>(l);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&marked));
  EXPECT_EQ(marked, 0);
  EXPECT_EQ(reinterpret_cast<WNDPROC>(::GetWindowLongPtr(list, GWLP_WNDPROC)), &ValueListWndProc);
  EXPECT_EQ(state->combo, combo);
  EXPECT_NE(state->edit, nullptr);
  ::DestroyWindow(other1);
  ::DestroyWindow(other2);
}

TEST_F(ValueListTest, PagedSetUpReadsOnePageAndShowsItsOwnScrollBar) {
  Make();
  EXPECT_TRUE(state->flags & kValueListSetUp);
  EXPECT_FALSE(state->flags & kValueListAllRead);
  EXPECT_FALSE(state->flags & kValueListWhole);
  ASSERT_GT(state->pageSize, 3);
  EXPECT_EQ(Count(), state->pageSize);
  EXPECT_EQ(state->itemCount, state->pageSize);
  EXPECT_EQ(state->scrollSpan, state->itemCount * 3 / 2);
  EXPECT_EQ(state->ownScrollBar, list);
  int lo = -1, hi = -1;
  ::GetScrollRange(list, SB_VERT, &lo, &hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 100);
  EXPECT_EQ(Item(0), "Value 00000");
  EXPECT_LE(values.valuesRead, static_cast<size_t>(2 * state->pageSize));
}

TEST_F(ValueListTest, FewerValuesThanAPageAreAllRead) {
  values.count = 3;
  Make(CBS_DROPDOWNLIST);
  EXPECT_TRUE(state->flags & kValueListAllRead);
  EXPECT_TRUE(state->flags & kValueListAllAtSetUp);
  EXPECT_TRUE(state->flags & kValueListNoEdit);
  EXPECT_EQ(state->ownScrollBar, nullptr);
  EXPECT_EQ(Count(), 3);
  EXPECT_EQ(state->scrollSpan, 3);
  EXPECT_EQ(state->edit, nullptr);
}

TEST_F(ValueListTest, WholeListModeAddsTheReadyList) {
  const char* entries[] = {"Red", "Green", "Blue", "Cyan", "Magenta"};
  HGLOBAL ready = ::GlobalAlloc(GHND, 4 + 5 * 12);
  BYTE* p = static_cast<BYTE*>(::GlobalLock(ready));
  WriteLE16(p, 5);
  WriteLE16(p + 2, 12);
  for (std::ptrdiff_t i = 0; i < 5; ++i) std::strcpy(reinterpret_cast<char*>(p + 4 + i * 12), entries[i]);
  ::GlobalUnlock(ready);
  Make(CBS_DROPDOWN, ready);
  EXPECT_TRUE(state->flags & kValueListWhole);
  EXPECT_TRUE(state->flags & kValueListAllRead);
  EXPECT_EQ(Count(), 5);
  EXPECT_EQ(Item(4), "Magenta");
  EXPECT_EQ(values.reads, 0);
  // Whole lists scroll by themselves.
  Scroll(SB_LINEDOWN);
  EXPECT_EQ(Item(0), "Red");
  ::GlobalFree(ready);
}

TEST_F(ValueListTest, ScrollingPagesThroughTenThousandValues) {
  Make();
  const int page = state->pageSize;
  Scroll(SB_PAGEDOWN);
  EXPECT_EQ(Item(0), FakeValues::At(page));
  EXPECT_EQ(Count(), page);
  Scroll(SB_LINEDOWN);
  EXPECT_EQ(Item(0), FakeValues::At(page + 1));
  // A line up brings in the two values before the first.
  Scroll(SB_LINEUP);
  Scroll(SB_LINEUP);
  EXPECT_EQ(Item(0), FakeValues::At(page - 3));
  EXPECT_EQ(Count(), page);
  Scroll(SB_THUMBPOSITION, 100);
  EXPECT_EQ(Item(Count() - 1), "Value 09999");
  EXPECT_EQ(Count(), page);
  EXPECT_EQ(::GetScrollPos(list, SB_VERT), 100);
  Scroll(SB_LINEDOWN);  // nothing after the last
  EXPECT_EQ(Item(Count() - 1), "Value 09999");
  Scroll(SB_THUMBPOSITION, 50);
  EXPECT_EQ(Item(0), FakeValues::At(static_cast<DWORD>(std::lround((10000 - page) * 50 * 0.01))));
  Scroll(SB_TOP);
  EXPECT_EQ(Item(0), "Value 00000");
  EXPECT_EQ(::GetScrollPos(list, SB_VERT), 0);
  Scroll(SB_LINEUP);
  EXPECT_EQ(Item(0), "Value 00000");
  EXPECT_LT(values.valuesRead, 20u * page);
}

TEST_F(ValueListTest, ArrowKeysStepAndPageAndCopyIntoTheEdit) {
  Make();
  const int page = state->pageSize;
  ::SendMessage(list, WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(Cur(), 0);
  EXPECT_EQ(EditText(), "Value 00000");
  for (int i = 1; i < page; ++i) ::SendMessage(list, WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(Cur(), page - 1);
  ::SendMessage(list, WM_KEYDOWN, VK_DOWN, 0);  // leaves the page: the next value comes in
  EXPECT_EQ(Item(0), "Value 00001");
  EXPECT_EQ(Cur(), page - 1);
  EXPECT_EQ(EditText(), FakeValues::At(page));
  EXPECT_STREQ(state->text, FakeValues::At(page).c_str());
  for (int i = 0; i < page; ++i) ::SendMessage(list, WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(Item(0), "Value 00000");
  EXPECT_EQ(Cur(), 0);
  ::SendMessage(list, WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(Cur(), 0);
  ::SendMessage(list, WM_KEYDOWN, VK_RIGHT, 0);  // other keys do nothing
  EXPECT_EQ(Cur(), 0);
}

TEST_F(ValueListTest, TextMessagesSearchAndSelect) {
  Make(CBS_DROPDOWNLIST, nullptr, "Value 05000");
  EXPECT_EQ(Item(0), "Value 05000");
  EXPECT_EQ(Cur(), 0);
  char buf[kValueListTextSize] = "";
  EXPECT_EQ(::SendMessage(list, kVlGetText, 0, reinterpret_cast<LPARAM>(buf)), 1);
  EXPECT_STREQ(buf, "Value 05000");
  EXPECT_EQ(::SendMessage(list, kVlGetTextLength, 0, 0), 11);
  ::SendMessage(list, kVlFindPrefix, 0, reinterpret_cast<LPARAM>("Value 0712"));
  EXPECT_EQ(Item(0), "Value 07120");
  EXPECT_EQ(Cur(), -1);  // found but not selected
  ::SendMessage(list, kVlSelectText, 0, reinterpret_cast<LPARAM>("Value 07125"));
  EXPECT_EQ(Item(Cur()), "Value 07125");
  // The system combo box's selection requests are swallowed.
  ::SendMessage(list, LB_SETCURSEL, 0, 0);
  EXPECT_EQ(Item(Cur()), "Value 07125");
  ::SendMessage(list, LB_SETTOPINDEX, 3, 0);
}

TEST_F(ValueListTest, TypedCharactersSearchAndTabGoesToTheView) {
  values.count = 5;
  Make();
  ::SendMessage(list, WM_CHAR, 'v', 0);
  EXPECT_EQ(Cur(), 0);
  for (UINT key : {VK_TAB, VK_RETURN, VK_ESCAPE}) ::SendMessage(list, WM_CHAR, key, 0);
  EXPECT_EQ(parent.chars, (std::vector<UINT>{VK_TAB, VK_RETURN, VK_ESCAPE}));
  ::SendMessage(list, WM_CHAR, 'x', 0);
  EXPECT_EQ(Cur(), -1);
}

class ValueListMouseTest : public ValueListTest {
 protected:
  void Drop() {
    ::ShowWindow(combo, SW_SHOW);
    ::SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
    UserPumpUntilIdle();
    ASSERT_TRUE(::IsWindowVisible(list));
    item = static_cast<int>(::SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
  }
  int item = 0;
};

TEST_F(ValueListMouseTest, ClickingAnItemWithoutMovingPostsCodeTwo) {
  Make();
  Drop();
  Mouse(list, 10, item * 2 + item / 2, kMouseLeftDown);
  EXPECT_TRUE(state->flags & kValueListTracking);
  Mouse(list, 10, item * 2 + item / 2, kMouseLeftUp);
  EXPECT_EQ(parent.CountOf(kComboId, 2), 1);
  EXPECT_STREQ(state->text, "Value 00002");
  EXPECT_FALSE(state->flags & kValueListTracking);
  EXPECT_EQ(state->savedEditProc, nullptr);
}

TEST_F(ValueListMouseTest, DraggingToAnotherItemDoesNotPost) {
  Make();
  Drop();
  Mouse(list, 10, item + item / 2, kMouseLeftDown);
  Mouse(list, 10, item * 3 + item / 2, kMouseMove);
  Mouse(list, 10, item * 4 + item / 2, kMouseMove);
  Mouse(list, 10, item * 4 + item / 2, kMouseLeftUp);
  EXPECT_EQ(parent.CountOf(kComboId, 2), 0);
  EXPECT_STREQ(state->text, "Value 00004");
}

TEST_F(ValueListMouseTest, HoldingTheButtonBelowTheListStepsOnThroughThePages) {
  Make();
  Drop();
  const int page = state->pageSize;
  RECT rc;
  ::GetClientRect(list, &rc);
  Mouse(list, 10, item / 2, kMouseLeftDown);
  Mouse(list, 10, rc.bottom + 5, kMouseMove);
  const int first = Cur();
  for (int i = 0; i < page + 3; ++i) Advance(50);
  // Each tick steps one value on, into the following pages.
  EXPECT_NE(Item(0), "Value 00000");
  EXPECT_GT(state->firstPosition + static_cast<DWORD>(Cur()), static_cast<DWORD>(first + page));
  const std::string reached = Item(Cur());
  Mouse(list, 10, rc.bottom + 5, kMouseLeftUp);
  Advance(500);
  EXPECT_EQ(Item(Cur()), reached);  // no stepping after the release
  EXPECT_EQ(parent.CountOf(kComboId, 2), 0);
}

TEST_F(ValueListTest, DestroyingFreesTheStateAndTheContext) {
  Make();
  EXPECT_TRUE(IsValueListContextOpen());
  const HWND l = list;
  ::DestroyWindow(combo);
  combo = nullptr;
  EXPECT_FALSE(::IsWindow(l));
  EXPECT_FALSE(IsValueListContextOpen());
}

TEST_F(ValueListTest, WithoutASourceTheListIsEmpty) {
  SetValueSource(nullptr);
  Make();
  EXPECT_EQ(Count(), 0);
  EXPECT_TRUE(state->flags & kValueListAllRead);
  EXPECT_EQ(state->ownScrollBar, nullptr);
}

}  // namespace

namespace {

// A ready list block: count, item length, then the items (each a text and, after its zero, noise).
HGLOBAL ReadyList(const std::vector<std::string>& items, WORD length) {
  HGLOBAL h = ::GlobalAlloc(GHND, 4 + items.size() * length + 8);
  BYTE* p = static_cast<BYTE*>(::GlobalLock(h));
  WriteLE16(p, static_cast<WORD>(items.size()));
  WriteLE16(p + 2, length);
  for (size_t i = 0; i < items.size(); ++i) {
    BYTE* at = p + 4 + i * length;
    std::memset(at, 'x', length);
    std::memcpy(at, items[i].c_str(), items[i].size() + 1);
  }
  ::GlobalUnlock(h);
  return h;
}

TEST_F(ValueListTest, BlockItemsAreAddedFromTheirOffsetsAndMarkTheListWhole) {
  struct Case {
    const char* what;
    std::vector<std::string> items;
    WORD length;
  } cases[] = {
      {"three items of length 12, at 4, 16 and 28", {"Alpha", "Beta Gamma", "Delta-Eps."}, 12},
      {"no items", {}, 12},
      {"one item filling its length but its zero", {"ABCDEFG"}, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND box = ::CreateWindow("LISTBOX", "", WS_CHILD | LBS_HASSTRINGS, 0, 0, 100, 100, parent.m_hWnd,
                              nullptr, nullptr, nullptr);
    ASSERT_NE(box, nullptr);
    ValueListBlock block{};
    block.readyList = ReadyList(c.items, c.length);
    AddValueListBlockItems(box, &block);
    EXPECT_EQ(block.flags & (kValueListSetUp | kValueListAllRead), kValueListSetUp | kValueListAllRead);
    ASSERT_EQ(::SendMessage(box, LB_GETCOUNT, 0, 0), static_cast<LRESULT>(c.items.size()));
    for (size_t i = 0; i < c.items.size(); ++i) {
      char buf[64] = "";
      ::SendMessage(box, LB_GETTEXT, i, reinterpret_cast<LPARAM>(buf));
      EXPECT_EQ(buf, c.items[i]);
    }
    EXPECT_EQ(values.reads, 0);
    ::GlobalFree(block.readyList);
    ::DestroyWindow(box);
  }
}

}  // namespace

namespace {

TEST_F(ValueListTest, FetchingEarlierValuesStopsAtTheStart) {
  Make();
  const int page = state->pageSize;
  LoadValuePage(list, 1);
  ASSERT_EQ(state->firstPosition, 1u);
  ::SendMessage(list, kVlSelectText, 0, reinterpret_cast<LPARAM>("Value 00001"));
  ASSERT_EQ(Cur(), 0);
  // One value comes before the first loaded one: it is inserted, the last one dropped.
  EXPECT_EQ(FetchEarlierValues(list, 2), 1);
  EXPECT_EQ(state->firstPosition, 0u);
  EXPECT_EQ(Item(0), "Value 00000");
  EXPECT_EQ(Count(), page);
  EXPECT_EQ(Item(page - 1), FakeValues::At(static_cast<DWORD>(page - 1)));
  // The selected value stays selected one row lower.
  EXPECT_EQ(Cur(), 1);
  // At the start nothing more comes, however often.
  EXPECT_EQ(FetchTwoEarlierValues(list), 0);
  EXPECT_EQ(FetchEarlierValues(list, 5), 0);
  EXPECT_EQ(Item(0), "Value 00000");
}

TEST_F(ValueListTest, ScrollingCases) {
  struct Case {
    const char* what;
    DWORD count;
    DWORD estimate;
    std::function<void()> act;
    std::function<void()> check;
  } cases[] = {
      {"fewer values than rows: no bar, nothing to divide by", 3, 0,
       [this] {
         Scroll(SB_THUMBPOSITION, 50);
         Scroll(SB_PAGEDOWN);
       },
       [this] {
         EXPECT_EQ(state->ownScrollBar, nullptr);
         EXPECT_EQ(Count(), 3);
         EXPECT_EQ(Item(0), "Value 00000");
       }},
      {"an estimate within the rows: the thumb and the bar stay at the top", 10000, 2,
       [this] { Scroll(SB_THUMBPOSITION, 50); },
       [this] {
         EXPECT_EQ(Item(0), "Value 00000");
         EXPECT_EQ(::GetScrollPos(list, SB_VERT), 0);
       }},
      {"the thumb dragged to the middle of 10,000 values", 10000, 0,
       [this] {
         Scroll(SB_THUMBTRACK, 50);  // tracking loads nothing
         EXPECT_EQ(Item(0), "Value 00000");
         Scroll(SB_THUMBPOSITION, 50);
       },
       [this] {
         const DWORD page = state->pageSize;
         EXPECT_EQ(Item(0), FakeValues::At(static_cast<DWORD>(std::lround((10000 - page) * 0.5))));
         EXPECT_EQ(::GetScrollPos(list, SB_VERT), 50);
       }},
      {"a letter sorting before every loaded value reloads from there", 10000, 0,
       [this] {
         Scroll(SB_THUMBPOSITION, 60);
         ::SendMessage(list, WM_CHAR, 'A', 0);
       },
       [this] {
         EXPECT_EQ(state->firstPosition, 0u);
         EXPECT_EQ(Item(0), "Value 00000");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    values.count = c.count;
    values.estimate = c.estimate;
    Make();
    c.act();
    c.check();
    ::DestroyWindow(combo);
    combo = nullptr;
    CloseValueListContext();
  }
}

// Texts of 255 characters: the block takes whole texts only, the closing empty one included.
class LongValues : public ValueSource {
 public:
  BOOL Read(const DWORD*, DWORD position, int, int n, std::vector<std::string>* out,
            DWORD* newPosition) override {
    for (int i = 0; i < n; ++i)
      out->push_back(std::string(254, 'a') + static_cast<char>('A' + (position + i) % 26));
    *newPosition = position + static_cast<DWORD>(n);
    return TRUE;
  }
  DWORD Seek(const DWORD*, LPCSTR) override { return 0; }
  DWORD EstimateCount(const DWORD*) override { return 1000; }
};

TEST(ValueListBlock, ATextThatNoLongerFitsEndsTheFill) {
  LongValues values;
  ValueSource* old = SetValueSource(&values);
  const DWORD source[6] = {};
  WORD count = 100;
  DWORD next = 0;
  HGLOBAL block = GetFieldValueList(source, &count, 1, nullptr, 0, &next);
  ASSERT_NE(block, nullptr);
  // 39 texts of 256 bytes with their zeros, and the closing empty text, fit 10,240 bytes; 40 do not.
  EXPECT_EQ(count, 39);
  EXPECT_EQ(next, 39u);
  const char* p = static_cast<const char*>(::GlobalLock(block));
  for (WORD i = 0; i < count; ++i) {
    ASSERT_EQ(std::strlen(p), 255u);
    EXPECT_EQ(p[254], static_cast<char>('A' + i % 26));
    p += 256;
  }
  EXPECT_EQ(*p, '\0');
  ::GlobalUnlock(block);
  ::GlobalFree(block);
  SetValueSource(old);
}

}  // namespace
