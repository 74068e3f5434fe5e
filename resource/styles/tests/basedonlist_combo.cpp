// The "Based on:" list of the Define Style dialog: every named style but the one being defined and
// the deleted ones, then "(None)", with the style's parent selected.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datamgr/styles/stylesheets.h"
#include "resource/framework/tests/lists_fixture.h"
#include "resource/styles/basedonlist.h"

namespace {

// Fills one drop-down list through InitBasedOnStyle and reads it back by window messages. SetUp
// makes the list box and a document style array of four entries; the test then calls the function
// three times on the same box, comparing texts, selection and item data after the calls. The box
// has no sorting style, so its entries stand in the order they were added.
class BasedOnList : public liststest::ListsTest {
 protected:
  void SetUp() override {
    ListsTest::SetUp();
    combo_ =
        ::CreateWindow("COMBOBOX", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 10, 10, 200, 120,
                       parent.m_hWnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(45)), nullptr, nullptr);
    // Index 2 plays the deleted style. It keeps its place in the array, so "Heading" stays at
    // index 3.
    for (const char* name : {"Normal", "Body", "", "Heading"}) {
      auto* style = new RStyleSheet;
      ConstructDefaultStyleSheet(name, style);
      styles_.elements.push_back(style);
    }
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    const auto n = static_cast<int>(::SendMessage(combo_, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char text[64] = "";
      ::SendMessage(combo_, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      out.emplace_back(text);
    }
    return out;
  }
  std::string Selected() const {
    const auto at = static_cast<int>(::SendMessage(combo_, CB_GETCURSEL, 0, 0));
    char text[64] = "";
    // CB_GETCURSEL answers -1 without a selection; the text then stays empty and matches no
    // expected caption.
    if (at >= 0) ::SendMessage(combo_, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text));
    return text;
  }
  LONG Data(int i) const {
    return static_cast<LONG>(::SendMessage(combo_, CB_GETITEMDATA, static_cast<WPARAM>(i), 0));
  }
  HWND combo_ = nullptr;
  RStyleArray styles_;
};

TEST_F(BasedOnList, OffersEveryOtherStyleAndSelectsTheParent) {
  InitBasedOnStyle(combo_, styles_, MakeStyleId(3, kDocumentStyleArray), MakeStyleId(1, kDocumentStyleArray));
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Normal", "Body", "(None)"}))
      << "never itself, nor a deleted style";
  EXPECT_EQ(Selected(), "Body");
  // The item data is the style's id, which the dialog needs because positions shift once entries
  // are left out.
  EXPECT_EQ(Data(1), MakeStyleId(1, kDocumentStyleArray));
  EXPECT_EQ(Data(2), kNoStyleId);

  InitBasedOnStyle(combo_, styles_, MakeStyleId(1, kDocumentStyleArray), kNoStyleId);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Normal", "Heading", "(None)"})) << "filled afresh";
  EXPECT_EQ(Selected(), "(None)");

  // The parent is index 2, the deleted entry, so the selection falls back to "(None)".
  InitBasedOnStyle(combo_, styles_, MakeStyleId(0, kDocumentStyleArray), MakeStyleId(2, kDocumentStyleArray));
  EXPECT_EQ(Selected(), "(None)") << "a parent no longer listed";
}

}  // namespace
