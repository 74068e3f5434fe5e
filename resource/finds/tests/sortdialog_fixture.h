// The Sort dialog over ORDERS (main table of the view) with CUSTOMER joined above and ITEMS below,
// the same rows in SQLite: the calculated fields BUYER (the customer's name) and TOTAL (a summary of
// the amounts that the current view shows on summary panels 256 and 300, not sortable by itself),
// the view side describing its panels, and helpers that work the dialog's controls as a user does.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "datamgr/fields/documentfieldservices.h"
#include "datamgr/fields/panelfields.h"
#include "datamgr/finds/applyfind.h"
#include "datamgr/finds/tests/ordersfind_fixture.h"
#include "datamgr/records/navigation.h"
#include "resource/finds/sortdialog.h"
#include "resource/finds/sortdialog_ids.h"
#include "resource/framework/docaccess.h"
#include "resource/framework/listhelpers.h"
#include "resource/framework/tests/dialog_idle.h"
#include "resource/framework/tests/lists_fixture.h"
#include "resource/views/documentaccess.h"
#include "resource/views/viewhost.h"
#include "user.h"
#include "user/testing.h"
#include "utils/fieldservices.h"
#include "utils/message.h"

namespace sorttest {

using namespace orderstest;

inline constexpr DWORD kBuyer = MakeFieldId(kCalcTableId, 1);
inline constexpr DWORD kTotal = MakeFieldId(kCalcTableId, 2);
inline constexpr WORD kFirstPanel = 256;
inline constexpr WORD kSecondPanel = 300;
inline constexpr DWORD kPanelTable = 0x5151;
inline constexpr DWORD kDescendingBit = 0x80000000u;

inline DWORD SummaryKeyId(WORD n) {
  return MakeFieldId(kVariableTableId, n);
}

// The view: TOTAL on its two summary panels; a summary key lies on its panel unless refused.
class SortParts : public OrdersParts, public PanelFieldSearch {
 public:
  HANDLE CurrentView() override { return view; }
  BOOL FindFieldPanelInView(DWORD id) override {
    return FieldTable(id) == kVariableTableId && !offPanel.count(id) ? TRUE : FALSE;
  }
  WORD FindNextPanelWithField(DWORD id, ViewRecord*, WORD after) override {
    if (id != kTotal) return 0;
    if (after < kFirstPanel) return kFirstPanel;
    return after < kSecondPanel ? kSecondPanel : 0;
  }
  HANDLE view = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(0x5150));
  std::set<DWORD> offPanel;
};

inline BOOL DescribeTestPanel(DocumentData*, HANDLE, DWORD, WORD panel, LPSTR text, int size) {
  std::snprintf(text, static_cast<size_t>(size), "Panel %u", panel);
  return TRUE;
}

inline DWORD TestPanelTable(HANDLE) {
  return kPanelTable;
}

class SortDialogTest : public OrdersAgainstSqlite {
 protected:
  int RowCount() const override { return 300; }

  void SetUp() override {
    OrdersAgainstSqlite::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    AddTotal();
    if (HasFatalFailure()) return;
    SetDocumentParts(&sortParts_);
    previousSearch_ = SetPanelFieldSearch(&sortParts_);
    ViewHost host;
    host.describeSummaryPanel = &DescribeTestPanel;
    host.panelTable = &TestPanelTable;
    SetViewHost(&host);
    InstallDocumentAccess();
    InstallDocumentFieldServices();
    liststest::PinFonts();
    UserSetFakeClock(true);
    owner_ = dialogtest::CreateIdleOwner("VelqSortOwner");
    ASSERT_NE(owner_, nullptr);
    ResetShownMessages();
  }

  void TearDown() override {
    dialogtest::g_onIdle = nullptr;
    Close();
    if (owner_) DestroyWindow(owner_);
    UserPumpUntilIdle();
    SetDocumentAccess(nullptr);
    SetFieldServices(nullptr);
    SetViewHost(nullptr);
    SetPanelFieldSearch(previousSearch_);
    for (ExprList*& list : lists_)
      if (list) EXPRDELS(list);
    OrdersAgainstSqlite::TearDown();
  }

  // TOTAL: a summary over the amounts, placed on summary panels.
  void AddTotal() {
    TableDescriptor* calc = doc_->calcTable;
    auto* fields = static_cast<FieldDescriptor*>(AllocGlobalBlock(2 * sizeof(FieldDescriptor)));
    ASSERT_NE(fields, nullptr);
    std::memset(fields, 0, 2 * sizeof(FieldDescriptor));
    fields[0] = calc->fields[0];
    FieldDescriptor& total = fields[1];
    total.type = EXPR_NUMBER;
    total.length = 8;
    total.valueSize = 8;
    total.fieldId = kTotal;
    std::strcpy(total.name, "TOTAL");
    FreeGlobalBlock(calc->fields);
    calc->fields = fields;
    calc->fieldCount = 2;
    ASSERT_TRUE(LayoutTableRecord(calc));
    ASSERT_EQ(CompileFormula("SSum(ORDERS.AMOUNT)", doc_, 0, kDocumentReferences, &total.formula), 0);
    total.formula->flags = kFormulaSummaries;
  }

  // The dialog of the template on the request, made modeless over the owner.
  HWND Open(SortDialogRequest* request, UINT templateId = IDD_SORT, HWND parent = nullptr) {
    dialog_ = CreateDialogParam(GetModuleHandle(nullptr), MAKEINTRESOURCE(templateId),
                                parent ? parent : owner_, SortDialogProc, reinterpret_cast<LPARAM>(request));
    if (dialog_) ShowWindow(dialog_, SW_SHOW);
    UserPumpUntilIdle();
    return dialog_;
  }
  void Close() {
    if (dialog_) DestroyWindow(dialog_);
    dialog_ = nullptr;
    UserPumpUntilIdle();
  }
  // A request of the kind over one list element of the fixture (kind 2: one per table).
  SortDialogRequest Request(WORD kind, WORD table) {
    return {kind, table, static_cast<WORD>(kind == kSortDefaultSorts ? doc_->tableCount : 1), lists_};
  }

  HWND Control(int id) const { return GetDlgItem(dialog_, id); }
  static RECT Rect(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r;
  }
  bool Enabled(int id) const { return IsWindowEnabled(Control(id)) != FALSE; }
  bool Checked(int id) const { return IsDlgButtonChecked(dialog_, id) == BST_CHECKED; }
  int Selection(int id) const { return static_cast<int>(SendMessage(Control(id), LB_GETCURSEL, 0, 0)); }

  std::vector<DWORD> Items(int id) const {
    const bool combo = id == IDC_SORT_TABLES || id == IDC_SORT_SUMMARIZED_ON;
    const auto n = static_cast<int>(SendMessage(Control(id), combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0));
    std::vector<DWORD> out;
    out.reserve(static_cast<size_t>(n > 0 ? n : 0));
    for (int i = 0; i < n; ++i)
      out.push_back(static_cast<DWORD>(
          SendMessage(Control(id), combo ? CB_GETITEMDATA : LB_GETITEMDATA, static_cast<WPARAM>(i), 0)));
    return out;
  }
  std::string ComboText(int id, int index) const {
    char text[256] = "";
    SendMessage(Control(id), CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    return text;
  }
  std::string ListText(int id, int index) const {
    char text[256] = "";
    SendMessage(Control(id), LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    return text;
  }
  bool Lists(int id, DWORD field) const {
    for (DWORD d : Items(id))
      if (d == field) return true;
    return false;
  }

  void Notify(int id, int code) {
    SendMessage(dialog_, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(Control(id)));
    UserPumpUntilIdle();
  }
  void Click(int id) { Notify(id, BN_CLICKED); }
  // The user checks a direction button.
  void Direction(int id) {
    CheckRadioButton(dialog_, IDC_SORT_ASCENDING, IDC_SORT_DESCENDING, id);
    Click(id);
  }
  // Selects the item whose data is the value in a list box and tells the dialog.
  void Pick(int id, DWORD data) {
    const int at = FindListItemByData(Control(id), static_cast<LONG>(data));
    ASSERT_GE(at, 0) << std::hex << data;
    SendMessage(Control(id), LB_SETCURSEL, static_cast<WPARAM>(at), 0);
    Notify(id, LBN_SELCHANGE);
  }
  void PickTable(WORD table) {
    const int at = FindListItemByData(Control(IDC_SORT_TABLES), static_cast<LONG>(MAKELONG(0, table)));
    ASSERT_GE(at, 0);
    SendMessage(Control(IDC_SORT_TABLES), CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    Notify(IDC_SORT_TABLES, CBN_SELCHANGE);
  }
  void PickPanel(int index) {
    SendMessage(Control(IDC_SORT_SUMMARIZED_ON), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    Notify(IDC_SORT_SUMMARIZED_ON, CBN_SELCHANGE);
  }
  // A field of its table added as a user does: table, field, direction, Add.
  void AddField(DWORD field, bool ascending = true) {
    if (FieldTable(field) >= 1 && FieldTable(field) <= doc_->tableCount) PickTable(FieldTable(field));
    Pick(IDC_SORT_FIELDS, field);
    Direction(ascending ? IDC_SORT_ASCENDING : IDC_SORT_DESCENDING);
    Click(IDC_SORT_ADD);
  }

  // The fields a sort list sorts on, each with its direction.
  static std::vector<Key> KeysOf(const ExprList* list) {
    std::vector<Key> keys;
    for (WORD i = 0; list && i < list->count; ++i) {
      DWORD field = 0;
      WORD ascending = 0;
      EXPECT_EQ(GETSORTFIELD(list, &field, &ascending, i), 0);
      keys.push_back({field, ascending != 0});
    }
    return keys;
  }

  SortParts sortParts_;
  PanelFieldSearch* previousSearch_ = nullptr;
  ExprList* lists_[3] = {};
  HWND owner_ = nullptr;
  HWND dialog_ = nullptr;
};

}  // namespace sorttest
