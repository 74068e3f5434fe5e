// Button texts on "static" windows: which notifications a dialog gets from presses, double clicks
// and the pressed-state message, one pressed control per parent, and what destroying it leaves.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "heap.h"
#include "resource/catalogue/dialogcatalogue_controls.h"
#include "resource/framework/tests/lists_fixture.h"
#include "user.h"
#include "utils/propatoms.h"

namespace {

// Each id also serves as its control's initial value, which TextsAndValuesAreTheFramedTexts reads
// back.
constexpr UINT kFirst = 211;
constexpr UINT kSecond = 212;

// Two button texts share one parent window. The parent logs the commands it receives, and a
// property on it holds the handle of the pressed control.
class ButtonTextPresses : public liststest::ListsTest {
 protected:
  void SetUp() override {
    liststest::ListsTest::SetUp();
    // Created only when missing and not freed in TearDown, so later tests go on using it.
    if (PropertyAtoms == nullptr) PropertyAtoms = CreatePropertyAtoms();
    Reset();
  }
  void TearDown() override {
    // The controls are children of the base fixture's parent window, so they go before the base
    // cleans up.
    DestroyTexts();
    liststest::ListsTest::TearDown();
  }
  void DestroyTexts() {
    // A test may have destroyed a window itself, hence the check. Windows go before the objects
    // that subclass them.
    for (auto& text : texts_)
      if (text->m_hWnd != nullptr) ::DestroyWindow(text->m_hWnd);
    texts_.clear();
  }
  // Two fresh controls, none pressed, the log empty.
  void Reset() {
    // The property is removed by hand so that no case starts with a control latched by the one
    // before. The log is cleared last, which also drops anything sent while controls were
    // destroyed or made.
    DestroyTexts();
    ::RemoveProp(parent.m_hWnd, Atom());
    Advance(1000);
    first_ = Make(kFirst, 10, "NAME");
    second_ = Make(kSecond, 110, "CITY");
    parent.commands.clear();
  }
  HWND Make(UINT id, int x, LPCSTR text) {
    // The controls span 10 to 99 and 110 to 199 in the parent, so a mouse position of 300 relative
    // to the first lies outside both.
    HWND w = ::CreateWindow("static", "", WS_CHILD | WS_VISIBLE, x, 10, 90, 24, parent.m_hWnd,
                            reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
    texts_.push_back(std::make_unique<RButtonText>(id, text));
    // An ASSERT macro cannot be used here, because it returns without a value and this function
    // must return the window.
    EXPECT_TRUE(texts_.back()->SubclassWindow(w));
    return w;
  }
  void Click(HWND w, int x = 5) {
    Mouse(w, x, 5, kMouseLeftDown);
    Mouse(w, x, 5, kMouseLeftUp);
  }
  // The (id, code) pairs the parent received, in order.
  std::vector<std::pair<UINT, int>> Received() const {
    std::vector<std::pair<UINT, int>> got;
    for (const auto& c : parent.commands) got.emplace_back(c.id, c.code);
    return got;
  }
  LPCSTR Atom() const { return PropertyAtomName(kButtonTextLatchAtom); }

  // Held by pointer, because a subclassed window needs its object to stay at one address while the
  // vector grows.
  std::vector<std::unique_ptr<RButtonText>> texts_;
  HWND first_ = nullptr;
  HWND second_ = nullptr;
};

using Pairs = std::vector<std::pair<UINT, int>>;

// In the expected pairs 100 reports a press, 101 a release, 0 a click and 5 a double click. The
// last two columns are the latch state of each control after the sequence.
TEST_F(ButtonTextPresses, EachSequenceSendsItsNotifications) {
  struct Case {
    const char* name;
    std::function<void()> act;
    Pairs sent;
    LRESULT firstPressed, secondPressed;
  } cases[] = {
      {"a click presses", [this] { Click(first_); }, Pairs{{kFirst, 100}, {kFirst, 0}}, 1, 0},
      {"a second control releases the first",
       [this] {
         Click(first_);
         // Drops the 100 and 0 of the first click, so the list shows just what the second causes:
         // the old control's 101 comes before the new one's 100.
         parent.commands.clear();
         Click(second_);
       },
       Pairs{{kFirst, 101}, {kSecond, 100}, {kSecond, 0}}, 0, 1},
      {"the pressed one again sends only 0",
       [this] {
         Click(first_);
         parent.commands.clear();
         Click(first_);
       },
       Pairs{{kFirst, 0}}, 1, 0},
      {"released outside sends nothing",
       [this] {
         // The empty list also shows that pressing the mouse button down sends nothing by itself;
         // the 100 waits for a release inside the control.
         Mouse(first_, 5, 5, kMouseLeftDown);
         Mouse(first_, 300, 5, kMouseMove);
         Mouse(first_, 300, 5, kMouseLeftUp);
       },
       Pairs{}, 0, 0},
      {"a double click reports 5 once, the next click 0",
       [this] {
         Click(first_);
         parent.commands.clear();
         ::SendMessage(first_, WM_LBUTTONDBLCLK, 0, MAKELPARAM(5, 5));
         Mouse(first_, 5, 5, kMouseLeftUp);
         // Puts the next click well after the double click, so it counts as a new one. The control
         // is still latched, so that click sends 0 without another 100.
         Advance(1000);
         Click(first_);
       },
       Pairs{{kFirst, 5}, {kFirst, 0}}, 1, 0},
      {"the message releases with 101 and leaves the parent's property",
       [this] {
         ::SendMessage(first_, kButtonTextSetLatch, 1, 0);
         ::SendMessage(first_, kButtonTextSetLatch, 0, 0);
       },
       Pairs{{kFirst, 100}, {kFirst, 101}}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    c.act();
    EXPECT_EQ(Received(), c.sent);
    EXPECT_EQ(::SendMessage(first_, kButtonTextGetLatch, 0, 0), c.firstPressed);
    EXPECT_EQ(::SendMessage(second_, kButtonTextGetLatch, 0, 0), c.secondPressed);
    // Each sequence must give the mouse capture back, including the one released outside the
    // control.
    EXPECT_EQ(::GetCapture(), nullptr);
    // The look is the real state again: the frame style 4 pressed, 6 released.
    EXPECT_EQ(::GetWindowLong(first_, GWL_STYLE) & 0x0F, c.firstPressed ? 4 : 6);
  }
}

// A handle left in the property would name a window that no longer exists, and the next press
// would try to release it.
TEST_F(ButtonTextPresses, DestroyingThePressedControlRemovesTheProperty) {
  Click(first_);
  EXPECT_EQ(::GetProp(parent.m_hWnd, Atom()), first_);
  ::DestroyWindow(first_);
  EXPECT_EQ(::GetProp(parent.m_hWnd, Atom()), nullptr);
  // After this the log can hold a 101 only if the second press still found a control to release.
  parent.commands.clear();
  Click(second_);
  EXPECT_EQ(Received(), (Pairs{{kSecond, 100}, {kSecond, 0}})) << "no control left to release";
}

TEST_F(ButtonTextPresses, TextsAndValuesAreTheFramedTexts) {
  char buffer[16] = "#######";
  struct Case {
    UINT size;
    LRESULT answer;
    // The size counts the terminator: 4 leaves room for "NAM", 1 for an empty string, and 0 leaves
    // the buffer untouched.
    const char* got;
  } cases[] = {{16, 4, "NAME"}, {4, 3, "NAM"}, {1, 0, ""}, {0, 0, "#######"}};
  for (const Case& c : cases) {
    // Refilled each round; otherwise the size 0 case would find the text of the round before.
    std::memset(buffer, '#', 7);
    buffer[7] = '\0';
    EXPECT_EQ(::SendMessage(first_, WM_GETTEXT, c.size, reinterpret_cast<LPARAM>(buffer)), c.answer);
    EXPECT_STREQ(buffer, c.got);
  }
  EXPECT_EQ(::SendMessage(first_, kFramedTextGetValue, 0, 0), static_cast<LRESULT>(kFirst));
  ::SendMessage(first_, kFramedTextSetValue, 0, 0x12345678);
  // The value needs more than 16 bits, so a control that kept just a word of it would fail here.
  EXPECT_EQ(::SendMessage(first_, kFramedTextGetValue, 0, 0), 0x12345678);
  EXPECT_EQ(::SendMessage(first_, WM_GETTEXTLENGTH, 0, 0), 4);
}

TEST_F(ButtonTextPresses, ASetTextWithoutMemoryAnswersMinusTwoAndKeepsTheOldText) {
  // Far longer than "NAME", so that storing it needs new memory.
  const std::string longer(400, 'x');
  {
    // The block limits the forced failure to this one message; the guard goes out of scope before
    // the texts below are read and set.
    MemDebugFailureGuard guard;
    MemDebugFailAfter(0);
    EXPECT_EQ(::SendMessage(first_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(longer.c_str())), -2);
  }
  char text[16] = "";
  ::GetWindowText(first_, text, sizeof text);
  EXPECT_STREQ(text, "NAME");
  // Success answers 0 here, and the control still takes a new text after the failed attempt.
  EXPECT_EQ(::SendMessage(first_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("TOWN")), 0);
  ::GetWindowText(first_, text, sizeof text);
  EXPECT_STREQ(text, "TOWN");
}

}  // namespace
