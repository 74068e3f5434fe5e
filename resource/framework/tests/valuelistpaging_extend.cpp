// Reading a value list on from its last item: window by window to the last of 10,000 values and back,
// blank values in a batch, the bottom reached, the last page read from the end, and the remembered
// value selected again only while it is among the loaded values.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "resource/framework/tests/lists_fixture.h"
#include "resource/framework/valuelist.h"
#include "resource/framework/valuelistpaging.h"
#include "user.h"

namespace {

using liststest::ListsTest;

// Values in list order, blanks among them where a field is empty; Seek finds a text exactly.
class ListedValues : public ValueSource {
 public:
  std::vector<std::string> values;
  BOOL Read(const DWORD*, DWORD position, int direction, int n, std::vector<std::string>* out,
            DWORD* newPosition) override {
    const auto count = static_cast<DWORD>(values.size());
    if (direction >= 0) {
      DWORD p = position;
      for (; p < count && static_cast<int>(out->size()) < n; ++p) out->push_back(values[p]);
      *newPosition = p;
    } else {
      const DWORD end = std::min(position, count);
      const DWORD first = end > static_cast<DWORD>(n) ? end - n : 0;
      for (DWORD p = first; p < end; ++p) out->push_back(values[p]);
      *newPosition = first;
    }
    return TRUE;
  }
  DWORD Seek(const DWORD*, LPCSTR text) override {
    for (DWORD i = 0; i < values.size(); ++i)
      if (values[i] == text) return i;
    return static_cast<DWORD>(values.size());
  }
  DWORD EstimateCount(const DWORD*) override { return static_cast<DWORD>(values.size()); }
};

std::string Numbered(int i) {
  char text[16];
  std::snprintf(text, sizeof text, "V%05d", i);
  return text;
}

// n numbered values in order, blank at the positions the test names.
std::vector<std::string> Values(int n, bool (*blank)(int) = nullptr) {
  std::vector<std::string> values;
  values.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) values.push_back(blank && blank(i) ? std::string() : Numbered(i));
  return values;
}

class ExtendTest : public ListsTest {
 protected:
  void SetUp() override {
    ListsTest::SetUp();
    SetValueSource(&source_);
  }
  void TearDown() override {
    if (combo_) ::DestroyWindow(combo_);
    CloseValueListContext();
    SetValueSource(nullptr);
    ListsTest::TearDown();
  }
  void Make(std::vector<std::string> values, const char* remembered = "") {
    source_.values = std::move(values);
    ValueListBlock block{};
    const RECT rc{20, 20, 220, 200};
    combo_ = CreateValueListCombo(CBS_DROPDOWN, rc, parent.m_hWnd, 11113, nullptr, &block, nullptr);
    ASSERT_NE(combo_, nullptr);
    list_ = GetValueListWindow(combo_);
    state_ = GetValueListState(list_);
    ASSERT_NE(state_, nullptr);
    // The value the user last chose, as the drop-down keeps it.
    std::snprintf(state_->text, sizeof state_->text, "%s", remembered);
    OpenValueListContext(state_->source);
  }
  std::vector<std::string> Items() {
    std::vector<std::string> items;
    const auto n = static_cast<int>(::SendMessage(list_, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char text[64] = "";
      ::SendMessage(list_, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      items.emplace_back(text);
    }
    return items;
  }
  // The non-blank values of positions [first, end).
  std::vector<std::string> Window(DWORD first, DWORD end) {
    std::vector<std::string> window;
    for (DWORD p = first; p < end && p < source_.values.size(); ++p)
      if (!source_.values[p].empty()) window.push_back(source_.values[p]);
    return window;
  }
  int Cur() { return static_cast<int>(::SendMessage(list_, LB_GETCURSEL, 0, 0)); }
  ListedValues source_;
  HWND combo_ = nullptr;
  HWND list_ = nullptr;
  ValueListBlock* state_ = nullptr;
};

TEST_F(ExtendTest, ExtendingToTheLastValueAndBackShowsEachWindowInOrder) {
  Make(Values(10000));
  const int page = state_->pageSize;
  ASSERT_GT(page, 2);
  ASSERT_EQ(Items(), Window(0, page));
  int windows = 0;
  while (!ValueListContextAtEnd() && windows < 20000) {
    ExtendValueList(list_, page);
    ++windows;
    const DWORD first = state_->firstPosition;
    ASSERT_EQ(Items(), Window(first, first + page)) << "window " << windows;
  }
  EXPECT_EQ(Items().back(), "V09999");
  EXPECT_EQ(state_->firstPosition, static_cast<DWORD>(10000 - page));
  EXPECT_EQ(ExtendValueList(list_, page), 0) << "nothing after the last value";
  int back = 0;
  while (state_->firstPosition > 0 && back < 20000) {
    ExtendValueListByPage(list_);
    ++back;
    const DWORD first = state_->firstPosition;
    ASSERT_EQ(Items(), Window(first, first + page)) << "back " << back;
  }
  EXPECT_EQ(Items().front(), "V00000");
}

TEST_F(ExtendTest, BlankValuesAreNotAddedButCountForTheDrop) {
  Make(Values(40, [](int i) { return i % 3 == 1; }));
  const int page = state_->pageSize;
  const DWORD before = state_->firstPosition;
  const std::vector<std::string> shown = Items();
  const int added = ExtendValueListByLine(list_);
  // Two values read after the last item; one of each three positions is blank.
  const DWORD lastAt = source_.Seek(nullptr, shown.back().c_str());
  const std::vector<std::string> fresh = Window(lastAt + 1, lastAt + 3);
  EXPECT_EQ(added, static_cast<int>(fresh.size()));
  EXPECT_EQ(state_->firstPosition, before + 2);
  std::vector<std::string> expected(shown.begin() + 2, shown.end());
  expected.insert(expected.end(), fresh.begin(), fresh.end());
  EXPECT_EQ(Items(), expected);
  EXPECT_LE(static_cast<int>(Items().size()), page);
}

TEST_F(ExtendTest, AtTheLastValueNothingIsAddedAndTheBottomIsFlagged) {
  Make({"a", "b", "c"});
  ASSERT_EQ(Items(), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_FALSE(ValueListContextAtEnd());
  EXPECT_EQ(ExtendValueList(list_, 5), 0);
  EXPECT_EQ(Items(), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(state_->firstPosition, 0U);
  EXPECT_TRUE(ValueListContextAtEnd());
}

TEST_F(ExtendTest, TheRememberedValueIsSelectedAgainOrNothingOnceItLeftTheWindow) {
  Make(Values(100), "V00003");
  SelectRememberedValue(list_);
  EXPECT_EQ(Cur(), 3);
  ExtendValueListByLine(list_);
  EXPECT_EQ(Cur(), 1) << "two values dropped from the top";
  ExtendValueList(list_, 5);
  EXPECT_EQ(Cur(), -1) << "paged out";
  EXPECT_EQ(FindValueListItem(list_, "v00010"), -1) << "case counts";
  EXPECT_EQ(FindValueListItem(list_, Items()[2].c_str()), 2);
}

TEST_F(ExtendTest, FillingFromTheEndShowsTheLastPageInOrder) {
  Make(Values(500, [](int i) { return i == 497; }), "V00499");
  const int page = state_->pageSize;
  FillValueListFromEnd(list_);
  EXPECT_EQ(state_->firstPosition, static_cast<DWORD>(500 - page));
  EXPECT_EQ(Items(), Window(500 - page, 500));
  EXPECT_TRUE(ValueListContextAtEnd());
  EXPECT_EQ(Cur(), static_cast<int>(Items().size()) - 1);
}

}  // namespace
