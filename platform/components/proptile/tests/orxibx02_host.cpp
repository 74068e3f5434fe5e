// The panel component on its own against a host of the test's: it speaks only through the callback,
// asks every text with no buffer first and then with one of the length answered (and never writes
// past it), shows what is answered, hands back what the user changes (a check box clicked, a typed
// value taken with Enter, a colour picked), shows a not-applicable control disabled, hands each
// chooser over as an empty window for the host to fill, and follows a page set the host changes
// during a set only after the control's own message has returned.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "kernel.h"
#include "platform/components/proptile/orxibx02.h"
#include "platform/components/proptile/pagelayout.h"
#include "platform/components/proptile/tests/layoutbytes_testing.h"
#include "user.h"
#include "user/testing.h"

namespace {

using layouttest::Bytes;
using layouttest::ControlHead;
using layouttest::Layout;
using layouttest::Page;

// Each id stands for one way of answering: kName with text, kShown and kColour with numbers,
// kAbsent with not applicable, and kChooser with a window handle handed over through a set.
constexpr WORD kName = 300, kShown = 301, kColour = 302, kAbsent = 303, kChooser = 304;
constexpr WORD kFirstKey = 7, kSecondKey = 8;
constexpr WORD kFirstPage = 41, kSecondPage = 42, kTable = 40;

// The resource items below point into these byte vectors, so the vectors are static and are not
// touched again once the pointers have been taken.
std::vector<std::vector<BYTE>>& Kept() {
  static std::vector<std::vector<BYTE>> kept;
  return kept;
}

// A module of the test's: a page-set table of two keys and their two pages.
HINSTANCE TestModule() {
  // The callback asks for the module at each layout request; the static makes the lambda run once,
  // so the table is built and registered a single time.
  static HINSTANCE module = [] {
    Bytes first;
    // An entry is the word 2, its key, a zero byte and its item count. Each item follows as type,
    // 32-bit page id and caption, and the entry closes with first tab, width and height.
    first.U16(2)
        .U16(kFirstKey)
        .U8(0)
        .U8(1)
        .U16(kPageSetCaptionTab)
        .U32(kFirstPage)
        .Text("Basics")
        .U8(1)
        .U16(710)
        .U16(200);
    Bytes second;
    second.U16(2)
        .U16(kSecondKey)
        .U8(0)
        .U8(1)
        .U16(kPageSetCaptionTab)
        .U32(kSecondPage)
        .Text("Other")
        .U8(1)
        .U16(710)
        .U16(200);
    Bytes table;
    // Table id, a zero word, then the number of entry records that follow; the 2 has to be changed
    // with them.
    table.U16(kTable)
        .U16(0)
        .U16(2)
        .Record(kLayoutTagPageSetEntry, first)
        .Record(kLayoutTagPageSetEntry, second);
    Kept().push_back(Layout(Bytes().Record(kLayoutTagPageSetTable, table)));
    // The label ends at its kind byte. The other controls carry five zero bytes behind it, and the
    // edit two more words after those.
    Kept().push_back(Layout(Page(
        kFirstPage, {ControlHead(kLayoutPlain, kLayoutStatic, 0, "Name:", kLayoutLabel),
                     ControlHead(kLayoutPlain, kLayoutBound, kName, "", kLayoutEdit).Zeros(5).U16(1).U16(1),
                     ControlHead(kLayoutPlain, kLayoutBound, kShown, "Shown", kLayoutCheckBox).Zeros(5),
                     ControlHead(kLayoutPlain, kLayoutBound, kColour, "", kLayoutColourOrButtons).Zeros(5),
                     ControlHead(kLayoutPlain, kLayoutBound, kAbsent, "Absent", kLayoutCheckBox).Zeros(5)})));
    // kShown stands on both pages, so a test can tell the old page's window from the new one's,
    // while kName is found on the first page alone.
    Kept().push_back(Layout(
        Page(kSecondPage, {ControlHead(kLayoutPlain, kLayoutBound, kShown, "Shown", kLayoutCheckBox).Zeros(5),
                           ControlHead(kLayoutPlain, kLayoutBound, kChooser, "", kLayoutChooser).Zeros(5)})));
    static std::vector<ResourceItem> items;
    // The ids run parallel to Kept(): the table was pushed first, then the two pages. Another
    // order would give a page's bytes the table's id.
    const WORD ids[] = {kTable, kFirstPage, kSecondPage};
    for (size_t i = 0; i < 3; ++i)
      items.push_back({kPageLayoutType, nullptr, ids[i], nullptr, Kept()[i].data(),
                       static_cast<DWORD>(Kept()[i].size())});
    return RegisterResourceTable("proptile-host-test", items.data(), items.size());
  }();
  return module;
}

// The test's host: values by property, what was asked and what was set.
struct Host {
  std::string name = "Lindqvist";
  LONG shown = 1;
  LONG colour = 50;
  WORD key = kFirstKey;
  std::vector<std::pair<WORD, WORD>> asked;  // property, length given
  std::vector<std::pair<WORD, std::string>> setTexts;
  std::vector<std::pair<WORD, LONG>> sets;
  bool overrun = false;
  // After a set of kShown the page set changes and the host refreshes at once, as a reload does.
  bool switchOnSet = false;
} g_host;

PanelEntryProc Entry() {
  return reinterpret_cast<PanelEntryProc>(OrxIbx02Entry(1));
}

// The host's whole side of the conversation. What record points to depends on the request, so the
// layout request is dealt with and returns before the record is taken for a PropQuery.
LONG Callback(WORD, WORD, WORD request, void* record) {
  if (request == kPanelWhichLayout) {
    auto* r = static_cast<PanelLayoutRequest*>(record);
    r->module = TestModule();
    r->tableId = kTable;
    r->key = g_host.key;
    return 1;
  }
  auto* q = static_cast<PropQuery*>(record);
  if (request == kPanelGetValue) {
    // An ask without a buffer is noted as length 0, whatever the length field holds, so that the
    // tests can tell it from an ask with one.
    g_host.asked.emplace_back(q->property, q->value ? q->length : 0);
    if (q->property == kName) {
      // One byte more than the text and its zero take: "Lindqvist" has 9 characters, so 11 is
      // answered and 10 bytes are copied.
      const WORD needed = static_cast<WORD>(g_host.name.size() + 2);
      // A missing and a short buffer both get the needed length back, under different statuses,
      // and nothing is written to the buffer.
      if (!q->value || q->length < needed) {
        q->status = q->value ? kQueryTooSmall : kQueryNoBuffer;
        q->length = needed;
        return 1;
      }
      std::memcpy(q->value, g_host.name.c_str(), g_host.name.size() + 1);
      q->status = kQueryAnswered;
      return 1;
    }
    q->status = q->property == kAbsent ? kQueryNotApplicable : kQueryAnswered;
    q->number = q->property == kShown ? g_host.shown : q->property == kColour ? g_host.colour : 0;
    return 1;
  }
  if (request == kPanelSetValue) {
    if (q->property == kName) {
      // The text is copied into strings at once, so the host keeps no pointer into the caller's
      // buffer after returning.
      g_host.setTexts.emplace_back(q->property, reinterpret_cast<const char*>(q->value));
      g_host.name = reinterpret_cast<const char*>(q->value);
    } else {
      g_host.sets.emplace_back(q->property, q->number);
    }
    if (q->property == kShown) g_host.shown = q->number;
    // The value is stored and the key changed before the refresh, which is called from inside the
    // panel's own set. The panel is thus re-entered while it is still handling the control's
    // message, the situation the page set test needs.
    if (q->property == kShown && g_host.switchOnSet) {
      g_host.key = kSecondKey;
      Entry()(kPanelRefresh, 0);
    }
    q->status = kQueryAnswered;
  }
  return 1;
}

class PanelComponent : public ::testing::Test {
 protected:
  void SetUp() override {
    // The host is a global, so what an earlier test left in it is cleared first, before
    // registering and opening make the panel call back.
    g_host = Host{};
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "ProptileHostFrame";
    RegisterClass(&wc);
    frame_ = CreateWindow("ProptileHostFrame", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500, 400, nullptr,
                          nullptr, nullptr, nullptr);
    PanelRegistration registration{frame_, Callback, {}};
    // A result of -1 is a refusal. The same registration is then offered again while the first
    // stands, and that one has to be refused.
    ASSERT_NE(Entry()(kPanelRegister, reinterpret_cast<LPARAM>(&registration)), -1);
    EXPECT_EQ(Entry()(kPanelRegister, reinterpret_cast<LPARAM>(&registration)), -1) << "one host at a time";
    ASSERT_NE(Entry()(kPanelOpen, 0), 0);
    UserPumpUntilIdle();
  }
  // Unregistering gives up the one host place, without which the next test's SetUp could not
  // register; the frame goes after it.
  void TearDown() override {
    Entry()(kPanelUnregister, 0);
    DestroyWindow(frame_);
  }
  // Gives the first control with the property, or null when the shown page has none. Changing the
  // page set replaces the windows, so a test has to look a control up again afterwards.
  static HWND ControlOf(WORD property) {
    for (int i = 0; i < PanelControlCount(); ++i) {
      WORD p = 0;
      HWND w = PanelControlAt(i, &p);
      if (p == property) return w;
    }
    return nullptr;
  }
  HWND frame_ = nullptr;
};

TEST_F(PanelComponent, TextsAreAskedWithoutABufferFirstThenWithTheLengthAnswered) {
  ASSERT_NE(PanelWindow(), nullptr);
  EXPECT_EQ(PanelShownKey(), kFirstKey);
  std::vector<WORD> nameAsks;
  for (const auto& [property, length] : g_host.asked)
    if (property == kName) nameAsks.push_back(length);
  // Opening the panel in SetUp did the asking. Exactly two asks means that the text was not
  // fetched a second time for the same showing.
  ASSERT_EQ(nameAsks.size(), 2u);
  EXPECT_EQ(nameAsks[0], 0) << "first without a buffer";
  EXPECT_EQ(nameAsks[1], g_host.name.size() + 2) << "then with the length answered";
  char text[64] = "";
  GetWindowText(ControlOf(kName), text, sizeof text);
  EXPECT_STREQ(text, "Lindqvist");
  EXPECT_EQ(SendMessage(ControlOf(kShown), BM_GETCHECK, 0, 0), 1);
  EXPECT_TRUE(IsWindowEnabled(ControlOf(kShown)));
  EXPECT_FALSE(IsWindowEnabled(ControlOf(kAbsent))) << "a property that does not apply";
}

TEST_F(PanelComponent, WhatTheUserChangesIsHandedToTheHost) {
  HWND shown = ControlOf(kShown);
  // BM_SETCHECK changes the box without notifying its parent, so the click's WM_COMMAND is sent by
  // hand. Its control id is 0, which leaves the window handle in lParam to say which control was
  // clicked.
  SendMessage(shown, BM_SETCHECK, 0, 0);
  SendMessage(PanelWindow(), WM_COMMAND, MAKEWPARAM(0, BN_CLICKED), reinterpret_cast<LPARAM>(shown));
  ASSERT_FALSE(g_host.sets.empty());
  EXPECT_EQ(g_host.sets.back(), std::make_pair(kShown, LONG{0}));

  HWND name = ControlOf(kName);
  // Injected keys go to the window with the focus, so the edit needs it before Enter is pressed.
  // The pump then lets the keys arrive before the host's list is looked at.
  SetFocus(name);
  SetWindowText(name, "Ada");
  UserInjectKey(VK_RETURN, true);
  UserInjectKey(VK_RETURN, false);
  UserPumpUntilIdle();
  ASSERT_FALSE(g_host.setTexts.empty()) << "Enter hands the typed value over";
  EXPECT_EQ(g_host.setTexts.back().second, "Ada");

  PanelPickColour(ControlOf(kColour), 129);
  EXPECT_EQ(g_host.sets.back(), std::make_pair(kColour, LONG{129}));

  // Refreshed, every value is asked again and shown.
  g_host.shown = 1;
  // The list is emptied so that anything found in it comes from this refresh. The box was
  // unchecked above and the host now says 1, so the check mark has to come from the new answer.
  g_host.asked.clear();
  Entry()(kPanelRefresh, 0);
  EXPECT_FALSE(g_host.asked.empty());
  EXPECT_EQ(SendMessage(ControlOf(kShown), BM_GETCHECK, 0, 0), 1);
}

TEST_F(PanelComponent, APageSetChangedDuringASetIsShownOnceTheControlHasReturned) {
  g_host.switchOnSet = true;
  HWND shown = ControlOf(kShown);
  SendMessage(PanelWindow(), WM_COMMAND, MAKEWPARAM(0, BN_CLICKED), reinterpret_cast<LPARAM>(shown));
  // The host has already asked for the refresh by now, inside the set; destroying the window there
  // would pull it away beneath its own message. The change is left to the pump.
  EXPECT_TRUE(IsWindow(shown)) << "the clicked control outlives its own notification";
  UserPumpUntilIdle();
  EXPECT_EQ(PanelShownKey(), kSecondKey);
  EXPECT_FALSE(IsWindow(shown));
  EXPECT_NE(ControlOf(kShown), nullptr);
  EXPECT_EQ(ControlOf(kName), nullptr);
}

TEST_F(PanelComponent, AChooserIsAnEmptyWindowHandedToTheHostBeforeItsValueIsAsked) {
  g_host.key = kSecondKey;
  // Emptied after the key is changed, so the chooser's ask found below belongs to the second page.
  g_host.asked.clear();
  Entry()(kPanelRefresh, 0);
  UserPumpUntilIdle();
  HWND chooser = ControlOf(kChooser);
  ASSERT_NE(chooser, nullptr);
  char className[16] = "";
  GetClassName(chooser, className, sizeof className);
  EXPECT_STREQ(className, "STATIC");
  EXPECT_EQ(GetWindow(chooser, GW_CHILD), nullptr) << "the host fills it";
  std::vector<LONG> handedOver;
  for (const auto& [property, number] : g_host.sets)
    if (property == kChooser) handedOver.push_back(number);
  // Exactly one handover, with the window handle in the record's number field; both sides are
  // compared as LONG.
  EXPECT_EQ(handedOver, (std::vector<LONG>{static_cast<LONG>(reinterpret_cast<std::uintptr_t>(chooser))}));
  const auto asked = std::find_if(g_host.asked.begin(), g_host.asked.end(),
                                  [](const std::pair<WORD, WORD>& a) { return a.first == kChooser; });
  EXPECT_NE(asked, g_host.asked.end()) << "then asked, so that the host fills what it was handed";
}

TEST_F(PanelComponent, ClosingAsksTheHostAndTheEntryTakesOnlyItsOrdinal) {
  EXPECT_EQ(OrxIbx02Entry(2), nullptr);
  // The test's callback just returns 1 to the request that closing brings, so the window stays
  // until the host itself calls kPanelClose. Opening again needs no new registration.
  SendMessage(PanelWindow(), WM_CLOSE, 0, 0);
  EXPECT_NE(PanelWindow(), nullptr) << "the host closes it";
  Entry()(kPanelClose, 0);
  EXPECT_EQ(PanelWindow(), nullptr);
  EXPECT_NE(Entry()(kPanelOpen, 0), 0);
  EXPECT_EQ(PanelShownKey(), kFirstKey);
}

}  // namespace
