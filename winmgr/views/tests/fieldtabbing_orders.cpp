// Tab and Shift+Tab over an ORDERS form whose record holds ORDNO and CUST and a panel of three fixed
// lines over ITEMS (ITEM, QTY), with a macro button and a text object last in the tab order. Keys
// are injected; the fields are objects of the tests' kind that hand their edit over as a field
// object does and note the macros they are asked to queue.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "datamgr/documents/objectmessages.h"
#include "datamgr/records/editbuffer.h"
#include "datamgr/records/joinedslices.h"
#include "user/input.h"
#include "winmgr/objects/objectviewcalls.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/views/fieldedits.h"
#include "winmgr/views/fieldedits_ids.h"
#include "winmgr/views/fieldtabbing.h"
#include "winmgr/views/panelscroll.h"
#include "winmgr/views/recordcommits.h"
#include "winmgr/views/recordinstances.h"
#include "winmgr/views/tests/ordersitems_testing.h"

namespace {

using orderitems::ItemsOf;
using orderitems::kItems;
using orderitems::kOrders;
using reporttest::TestObject;

constexpr LONG kPixel = 16 * 15;
constexpr LONG kLine = 20 * kPixel;
constexpr DWORD kOrdNo = MakeFieldId(kOrders, 1);
constexpr DWORD kCust = MakeFieldId(kOrders, 2);
constexpr DWORD kItem = MakeFieldId(kItems, 2);
constexpr DWORD kQty = MakeFieldId(kItems, 3);
// The objects in the order they are made and chained: 1 ORDNO, 2 CUST, 3 ITEM, 4 QTY, 5 a macro
// button, 6 a text object.
constexpr WORD kOrdNoObject = 1;
constexpr WORD kCustObject = 2;
constexpr WORD kItemObject = 3;
constexpr WORD kQtyObject = 4;
// An order of five items: the panel's fourth line lies below its three.
constexpr int kFiveItems = 10;

// A macro an object was asked to queue: the object and its event.
struct Queued {
  WORD object;
  DWORD event;
  bool operator==(const Queued&) const = default;
};

class FieldTabbing : public orderitems::OrdersWithItems {
 protected:
  void ShowOrdersForm() {
    const LongRect panel{kLeft + 10 * kPixel, 40 * kPixel, kLeft + 200 * kPixel, 40 * kPixel + 3 * kLine};
    HANDLE view = AddOrdersView(kViewForm, 400 * kPixel, 200 * kPixel, panel, 3, kLayoutFixedLines);
    ASSERT_NE(view, nullptr);
    AddField(view, nullptr, LongRect{kLeft + 10 * kPixel, 5 * kPixel, kLeft + 60 * kPixel, 25 * kPixel},
             kOrdNo);
    AddField(view, nullptr, LongRect{kLeft + 70 * kPixel, 5 * kPixel, kLeft + 190 * kPixel, 25 * kPixel},
             kCust);
    AddField(view, panel_, LongRect{12 * kPixel, 2 * kPixel, 90 * kPixel, 18 * kPixel}, kItem);
    AddField(view, panel_, LongRect{100 * kPixel, 2 * kPixel, 150 * kPixel, 18 * kPixel}, kQty);
    AddField(view, nullptr, LongRect{kLeft + 10 * kPixel, 150 * kPixel, kLeft + 60 * kPixel, 170 * kPixel},
             0);
    AddField(view, nullptr, LongRect{kLeft + 70 * kPixel, 150 * kPixel, kLeft + 120 * kPixel, 170 * kPixel},
             0);
    ChainTabOrder(view);
    Show(view);
    MoveWindow(GetViewPane(child_), 0, 0, 500, 400, TRUE);
    UserPumpUntilIdle();
  }

  // An object of the tests' kind on the main layout (panel null) or on the panel's line, showing the
  // field (0: a button or text object), with every macro attached.
  void AddField(HANDLE view, BandLayout* panel, const LongRect& bounds, DWORD fieldId) {
    TestObject* o = AddObject(view, kPlacementRepeatedBody, bounds);
    const auto index = static_cast<WORD>(objects_.size());
    if (panel) {
      ViewRecord* v = LockViewRecord(view);
      v->pages[0].entries[index - 1].placement = ObjectPlacement{kPlacementRepeatedBody, 2, panel};
      UnlockViewRecord(view);
    }
    o->answer = [this, fieldId, index](ViewObjectEntry* e, WORD message, DWORD flags,
                                       LPARAM parameter) -> LRESULT {
      switch (message) {
        case kObjectHitTest:
          return reporttest::HitWithinBounds(e, flags, parameter);
        case kObjectAttachedField:
          return static_cast<LRESULT>(fieldId);
        case kObjectAttachedMacros:
          return 1;
        case kObjectRunMacro:
          queued_.push_back(Queued{index, flags});
          return 1;
        case kObjectEndEditing:
          return fieldId ? ObjectEditField(e, flags, parameter) : 0;
        default:
          return 0;
      }
    };
  }

  // The tab chain in the order the objects were made.
  static void ChainTabOrder(HANDLE view) {
    ViewRecord* v = LockViewRecord(view);
    ViewObjectTable& page = v->pages[0];
    page.tabHead = 1;
    page.tabTail = page.count;
    for (WORD i = 1; i <= page.count; ++i) {
      page.entries[i - 1].tabPosition = i;
      page.entries[i - 1].previousTab = static_cast<SHORT>(i - 1);
      page.entries[i - 1].nextTab = i < page.count ? static_cast<WORD>(i + 1) : WORD{0};
    }
    UnlockViewRecord(view);
  }

  void Key(UINT vk, bool shift = false) {
    if (shift) UserInjectKey(VK_SHIFT, true);
    UserInjectKey(vk, true);
    UserInjectKey(vk, false);
    if (shift) UserInjectKey(VK_SHIFT, false);
    UserPumpUntilIdle();
    SetCurrentView(child_);
  }

  // Where the edit stands: the object, the order and the item line (0 on the order's own fields).
  struct At {
    WORD object;
    int order;
    int line;
    bool operator==(const At&) const = default;
  };
  At Where() {
    SetCurrentView(child_);
    ViewState* s = State();
    if (!s->currentRecord) return At{s->currentObject, 0, 0};
    const int order = static_cast<int>(RecordOf(s->currentRecord, kOrders));
    const int line = s->currentLayout == panel_ ? LineOf(s->currentRecord).line : 0;
    return At{s->currentObject, order, line};
  }

  void GoToOrder(int order) {
    SetCurrentView(child_);
    ASSERT_EQ(GoToRecordNumber(static_cast<DWORD>(order)), 1);
    ASSERT_EQ(RecordOf(State()->currentRecord, kOrders), static_cast<DWORD>(order));
  }

  static constexpr LONG kLeft = 960;
  std::vector<Queued> queued_;
};

// The WM_COMMAND ids the pane was sent while the spy was on.
std::vector<WPARAM> g_commands;
WNDPROC g_paneProc = nullptr;
LRESULT CALLBACK PaneSpy(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The editor's notifications come by too.
  if (message == WM_COMMAND && LOWORD(wParam) != IDC_FIELD_EDITOR) g_commands.push_back(LOWORD(wParam));
  return CallWindowProc(g_paneProc, window, message, wParam, lParam);
}

TEST_F(FieldTabbing, TabWalksTheOrdersFieldsAndEachPanelLineScrollingAtTheFourthThenTheNextOrder) {
  ASSERT_TRUE(OpenOrders());
  ASSERT_EQ(ItemsOf(kFiveItems), 5);
  ShowOrdersForm();
  GoToOrder(kFiveItems);
  struct Step {
    At at;
    WORD firstShown;  // the panel's first shown line
  };
  const Step steps[] = {
      {{kOrdNoObject, 10, 0}, 0}, {{kCustObject, 10, 0}, 0}, {{kItemObject, 10, 1}, 0},
      {{kQtyObject, 10, 1}, 0},   {{kItemObject, 10, 2}, 0}, {{kQtyObject, 10, 2}, 0},
      {{kItemObject, 10, 3}, 0},  {{kQtyObject, 10, 3}, 0},  {{kItemObject, 10, 4}, 1},
      {{kQtyObject, 10, 4}, 1},   {{kItemObject, 10, 5}, 2}, {{kQtyObject, 10, 5}, 2},
      {{kOrdNoObject, 11, 0}, 0}, {{kCustObject, 11, 0}, 0},
  };
  int n = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE("Tab " + std::to_string(++n));
    Key(VK_TAB);
    EXPECT_EQ(Where(), step.at);
    EXPECT_NE(State()->editWindow, nullptr) << "an editor is open";
    EXPECT_EQ(State()->panelFirstLines[0], step.firstShown);
  }
}

TEST_F(FieldTabbing, LeavingQueuesDataChangeThenExitAndEnteringQueuesTheNewFieldsMacro) {
  ASSERT_TRUE(OpenOrders());
  ShowOrdersForm();
  Key(VK_TAB);
  ASSERT_EQ(Where().object, kOrdNoObject);
  queued_.clear();
  Key(VK_TAB);
  EXPECT_EQ(queued_, (std::vector<Queued>{{kOrdNoObject, kMacroOnDataChange},
                                          {kOrdNoObject, kMacroOnTabOutOf},
                                          {kCustObject, kMacroOnTabInto}}));
}

TEST_F(FieldTabbing, TheButtonAndTextObjectLastInTheOrderAreNeverEntered) {
  ASSERT_TRUE(OpenOrders());
  ASSERT_EQ(ItemsOf(7), 2);
  ShowOrdersForm();
  GoToOrder(7);
  std::vector<WORD> entered;
  for (int i = 0; i < 8; ++i) {
    Key(VK_TAB);
    entered.push_back(Where().object);
  }
  EXPECT_EQ(entered, (std::vector<WORD>{kOrdNoObject, kCustObject, kItemObject, kQtyObject, kItemObject,
                                        kQtyObject, kOrdNoObject, kCustObject}));
  for (const Queued& q : queued_) EXPECT_LT(q.object, 5) << "object " << q.object << " had a macro queued";
}

TEST_F(FieldTabbing, ShiftTabFromTheFirstFieldGoesToThePreviousOrdersLastFieldAndOnTheFirstOnlyEnds) {
  ASSERT_TRUE(OpenOrders());
  ShowOrdersForm();
  GoToOrder(2);
  Key(VK_TAB);
  ASSERT_EQ(Where(), (At{kOrdNoObject, 2, 0}));
  Key(VK_TAB, true);
  EXPECT_EQ(Where(), (At{kQtyObject, 1, 1}));
  Key(VK_TAB, true);
  EXPECT_EQ(Where(), (At{kItemObject, 1, 1}));
  Key(VK_TAB, true);
  EXPECT_EQ(Where(), (At{kCustObject, 1, 0}));
  Key(VK_TAB, true);
  EXPECT_EQ(Where(), (At{kOrdNoObject, 1, 0}));
  Key(VK_TAB, true);
  EXPECT_EQ(State()->currentObject, 0) << "the edit ended";
  EXPECT_EQ(State()->editWindow, nullptr);
  EXPECT_EQ(RecordOf(State()->currentRecord, kOrders), 1U);
}

// A new order's items cannot be entered before the order is: CUST is its last field.
TEST_F(FieldTabbing, TabFromThePendingNewRecordsLastFieldSendsNewRecord) {
  ASSERT_TRUE(OpenOrders());
  ShowOrdersForm();
  HWND pane = GetViewPane(child_);
  SendMessage(pane, WM_COMMAND, IDM_NEW_RECORD, 0);
  UserPumpUntilIdle();
  SetCurrentView(child_);
  ASSERT_NE(GetPendingNewSlice(kOrders), nullptr);
  ASSERT_EQ(Where().object, kOrdNoObject) << "New Record opens the new order's first field";
  Key(VK_TAB);
  ASSERT_EQ(Where().object, kCustObject);
  ASSERT_NE(GetPendingNewSlice(kOrders), nullptr) << "tabbing within the new order keeps it pending";
  g_commands.clear();
  g_paneProc =
      reinterpret_cast<WNDPROC>(SetWindowLongPtr(pane, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PaneSpy)));
  Key(VK_TAB);
  SetWindowLongPtr(pane, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_paneProc));
  EXPECT_EQ(g_commands, std::vector<WPARAM>{IDM_NEW_RECORD});
  EXPECT_EQ(Where().object, kOrdNoObject) << "the next new order's first field";
  EXPECT_NE(GetPendingNewSlice(kOrders), nullptr) << "the next new order waits in its pending edit";
}

TEST_F(FieldTabbing, AViewWithoutTabOrderOnlyEndsTheEdit) {
  ASSERT_TRUE(OpenOrders());
  ShowOrdersForm();
  Key(VK_TAB);
  ASSERT_EQ(Where().object, kOrdNoObject);
  ViewRecord* v = CurrentViewRecordOf();
  v->pages[0].tabHead = 0;
  Key(VK_TAB);
  EXPECT_EQ(State()->currentObject, 0);
  EXPECT_EQ(RecordOf(State()->currentRecord, kOrders), 1U);
}

// The end of an edit of a panel line tells the object whether the line is still among those the
// panel shows (flag 0x80): the first line edited and ended where it was, then edited and ended once
// the panel's own bar scrolled it away.
TEST_F(FieldTabbing, AnEditedPanelLineScrolledAwayEndsWithoutBeingShown) {
  ASSERT_TRUE(OpenOrders());
  ASSERT_EQ(ItemsOf(kFiveItems), 5);
  ShowOrdersForm();
  GoToOrder(kFiveItems);
  std::vector<DWORD> ends;
  auto& item = objects_[kItemObject - 1]->answer;
  item = [inner = item, &ends](ViewObjectEntry* e, WORD message, DWORD flags, LPARAM parameter) {
    if (message == kObjectEndEditing && (flags & kEditTake)) ends.push_back(flags & ~kEditDiscard);
    return inner(e, message, flags, parameter);
  };
  for (int i = 0; i < 3; ++i) Key(VK_TAB);
  ASSERT_EQ(Where(), (At{kItemObject, kFiveItems, 1}));
  ASSERT_EQ(EndFieldEdit(State(), TRUE), 1);
  GoToOrder(kFiveItems);
  for (int i = 0; i < 3; ++i) Key(VK_TAB);
  ASSERT_EQ(Where(), (At{kItemObject, kFiveItems, 1}));
  ScrollRepeatingPanel(0, SB_BOTTOM, 0);
  SetCurrentView(child_);
  ASSERT_EQ(State()->panelFirstLines[0], 2) << "the panel shows lines 3 to 5";
  ASSERT_EQ(EndFieldEdit(State(), TRUE), 1);
  EXPECT_EQ(ends, (std::vector<DWORD>{kEditTake | kEditEnded, kEditTake}));
}

// The ITEM column of an order's lines in file order, as python3-dbfread reads ITEMS.
std::vector<std::string> ItemsOnFile(const std::filesystem::path& folder, int order) {
  const std::string out = dbftest::RunCommand(
      "/usr/bin/python3 -c \"import dbfread,sys\n"
      "for r in dbfread.DBF(sys.argv[1]+'/ITEMS.DBF'):\n"
      "  if int(r['ORDNO'])==int(sys.argv[2]): print(r['ITEM'])\" " +
      folder.string() + " " + std::to_string(order));
  std::vector<std::string> items;
  std::size_t from = 0;
  for (std::size_t end = out.find('\n'); end != std::string::npos; end = out.find('\n', from)) {
    items.push_back(out.substr(from, end - from));
    from = end + 1;
  }
  return items;
}

struct PanelLineCase {
  const char* name;
  int line;  // the panel line typed into, from 1; the fourth lies below the three the panel shows
};

class PanelLineEdit : public FieldTabbing, public ::testing::WithParamInterface<PanelLineCase> {};

TEST_P(PanelLineEdit, TheTypedItemReachesItsOwnLinesRecord) {
  const PanelLineCase& c = GetParam();
  ASSERT_TRUE(OpenOrders());
  ASSERT_EQ(ItemsOf(kFiveItems), 5);
  ShowOrdersForm();
  GoToOrder(kFiveItems);
  // ORDNO, CUST, then ITEM and QTY of each line in turn.
  for (int i = 0; i < 3 + 2 * (c.line - 1); ++i) Key(VK_TAB);
  ASSERT_EQ(Where(), (At{kItemObject, kFiveItems, c.line}));
  SendMessage(State()->editWindow, EM_SETSEL, 0, -1);
  for (const char ch : std::string("Bolt")) UserInjectChar(static_cast<BYTE>(ch));
  UserPumpUntilIdle();
  Key(VK_TAB);
  SetCurrentView(child_);
  ASSERT_EQ(CommitRecord(1, 0), 1);
  std::vector<std::string> expected;
  for (int r = 1; r <= 5; ++r)
    expected.push_back(r == c.line ? "Bolt" : "Item " + std::to_string(kFiveItems) + "." + std::to_string(r));
  EXPECT_EQ(ItemsOnFile(folder_, kFiveItems), expected);
}

INSTANTIATE_TEST_SUITE_P(Lines, PanelLineEdit,
                         ::testing::Values(PanelLineCase{"SecondLine", 2},
                                           PanelLineCase{"ScrolledFourth", 4}),
                         [](const ::testing::TestParamInfo<PanelLineCase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
