// The Preferences dialog's Order page over the ORDERS document: the sorts the user sets table by
// table reach the dialog's lists when Preferences is accepted, and a cancelled dialog leaves the
// caller's default sorts as they were.
#include "datamgr/finds/orderpage.h"
#include "resource/finds/tests/sortdialog_fixture.h"
#include "resource/framework/tabbox.h"
#include "winmgr/commands/preferences.h"
#include "winmgr/frame/startup.h"

using namespace sorttest;

namespace {

class OrderPage : public SortDialogTest {
 protected:
  void SetUp() override {
    SortDialogTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The dialog's tabs; the frame is not needed.
    ProgramInstance = GetModuleHandle(nullptr);
    RegisterTabBoxClass();
  }
  // Shows the Order page of the running dialog and works it as the test's page.
  void ShowOrderPage(HWND preferences, PreferencesState* state) {
    ASSERT_TRUE(ShowPreferencesPage(preferences, kOrderPage));
    UserPumpUntilIdle();
    dialog_ = state->pages[kOrderPage];
    ASSERT_NE(dialog_, nullptr);
  }
  static void Press(HWND preferences, int id) {
    PostMessage(preferences, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                reinterpret_cast<LPARAM>(GetDlgItem(preferences, id)));
    UserPumpUntilIdle();
  }
};

TEST_F(OrderPage, OkStoresTheSortOfEveryTableTheUserSet) {
  ObjectDefaults defaults{};
  WORD options = 1;
  PreferencesState state{};
  state.defaults = &defaults;
  state.options = &options;
  state.sorts = {kOrderPageDefaultSorts, kOrders, 3, lists_};
  dialogtest::g_onIdle = [&](HWND preferences) {
    ShowOrderPage(preferences, &state);
    AddField(MakeFieldId(kCustomer, kCustomerName), false);
    AddField(Orders(kShipped));
    dialog_ = nullptr;
    Press(preferences, IDOK);
  };
  EXPECT_EQ(RunPreferencesDialogOn(&state, owner_), 1);
  const std::vector<Key> customer = KeysOf(lists_[kCustomer - 1]);
  ASSERT_EQ(customer.size(), 1u);
  EXPECT_EQ(customer[0].field, MakeFieldId(kCustomer, kCustomerName));
  EXPECT_FALSE(customer[0].ascending);
  const std::vector<Key> orders = KeysOf(lists_[kOrders - 1]);
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0].field, Orders(kShipped));
  EXPECT_EQ(lists_[kItems - 1], nullptr);
}

TEST_F(OrderPage, CancelLeavesTheCallersSortsAsTheyWere) {
  lists_[kOrders - 1] = Keys({{Orders(kCity), true}});
  ExprList* before = lists_[kOrders - 1];
  const std::vector<Key> kept = KeysOf(before);
  ObjectDefaults defaults{};
  WORD options = 1;
  const DefaultSortState sorts{kOrderPageDefaultSorts, kOrders, 3, lists_};
  bool looked = false;
  dialogtest::g_onIdle = [&](HWND preferences) {
    ASSERT_TRUE(ShowPreferencesPage(preferences, kOrderPage));
    UserPumpUntilIdle();
    for (HWND child = GetWindow(preferences, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
      if (IsWindowVisible(child) && GetDlgItem(child, IDC_SORT_KEYS)) dialog_ = child;
    ASSERT_NE(dialog_, nullptr);
    // The page works on a copy of the table's sort: taking its key out and switching tables builds
    // the copy.
    PickTable(kOrders);
    ASSERT_EQ(Items(IDC_SORT_KEYS), std::vector<DWORD>{Orders(kCity)});
    Pick(IDC_SORT_KEYS, Orders(kCity));
    Click(IDC_SORT_REMOVE);
    PickTable(kCustomer);
    looked = true;
    dialog_ = nullptr;
    Press(preferences, IDCANCEL);
  };
  EXPECT_EQ(RunPreferencesDialog(&defaults, &options, &sorts), 0);
  EXPECT_TRUE(looked);
  EXPECT_EQ(lists_[kOrders - 1], before);
  ASSERT_EQ(KeysOf(before).size(), kept.size());
  EXPECT_EQ(KeysOf(before)[0].field, Orders(kCity));
}

}  // namespace
