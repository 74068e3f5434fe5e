// The Find Special dialog's tests over the joined CUSTOMER, ORDERS and ITEMS tables (a view on
// CUSTOMER): the dialog worked from inside its modal loop by a queue of scripts, one per time the
// loop runs dry, and the lists' contents read back.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "datamgr/fields/documentfieldservices.h"
#include "datamgr/finds/tests/findsort_fixture.h"
#include "resource/finds/findspecial.h"
#include "resource/finds/findspecialcommand.h"
#include "resource/framework/docaccess.h"
#include "resource/views/documentaccess.h"
#include "user.h"
#include "user/testing.h"
#include "utils/message.h"
#include "utils/propatoms.h"

namespace findspecialtest {

using Script = std::function<void(HWND dialog)>;
inline std::deque<Script> g_scripts;
// How many times a Find Special dialog was shown.
inline int g_dialogsShown = 0;

inline LRESULT CALLBACK ScriptOwnerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_ENTERIDLE && wParam == MSGF_DIALOGBOX) {
    HWND dialog = reinterpret_cast<HWND>(lParam);
    if (GetProp(dialog, "findspecial.seen") == nullptr) {
      SetProp(dialog, "findspecial.seen", reinterpret_cast<HANDLE>(1));
      ++g_dialogsShown;
      // Every dialog ends: by its script, else by Cancel.
      Script script = g_scripts.empty() ? Script{} : std::move(g_scripts.front());
      if (!g_scripts.empty()) g_scripts.pop_front();
      if (script) script(dialog);
      if (IsWindow(dialog) && IsWindowVisible(dialog)) PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
    }
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

inline void Click(HWND dialog, int id) {
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
              reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
  UserPumpUntilIdle();
}

// Selects the list's item showing the text and posts the change as a click would.
inline bool Pick(HWND dialog, int list, const char* text) {
  const auto at = SendDlgItemMessage(dialog, list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                     reinterpret_cast<LPARAM>(text));
  if (at < 0) return false;
  SendDlgItemMessage(dialog, list, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(list, LBN_SELCHANGE),
              reinterpret_cast<LPARAM>(GetDlgItem(dialog, list)));
  UserPumpUntilIdle();
  return true;
}

inline std::vector<std::string> Texts(HWND dialog, int list) {
  std::vector<std::string> out;
  const auto n = static_cast<int>(SendDlgItemMessage(dialog, list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    char text[128] = "";
    SendDlgItemMessage(dialog, list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    out.emplace_back(text);
  }
  return out;
}

inline bool Enabled(HWND dialog, int id) {
  return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE;
}

inline bool Checked(HWND dialog, int id) {
  return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

// The fields of a key list in order.
inline std::vector<DWORD> KeyFields(const ExprList* keys) {
  std::vector<DWORD> out;
  for (WORD i = 0; keys && i < keys->count; ++i) out.push_back(GetKeyListTable(keys, i));
  return out;
}

inline const DWORD kCustNo = MakeFieldId(slicetest::kCustomer, 1);
inline const DWORD kName = MakeFieldId(slicetest::kCustomer, 2);
inline const DWORD kOrderCustNo = MakeFieldId(slicetest::kOrders, 2);

class FindSpecialTables : public findsorttest::FindSortTables {
 protected:
  void SetUp() override {
    FindSortTables::SetUp();
    if (HasFatalFailure()) return;
    InstallDocumentAccess();
    InstallDocumentFieldServices();
    InstallFindSpecialDialog();
    if (!PropertyAtoms) PropertyAtoms = CreatePropertyAtoms();
    WNDCLASS wc{};
    wc.lpfnWndProc = ScriptOwnerProc;
    wc.lpszClassName = "VelqFindSpecialOwner";
    RegisterClass(&wc);
    owner_ = CreateWindow(wc.lpszClassName, "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 640, 480,
                          nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner_, nullptr);
    SetActiveWindow(owner_);
    UserPumpUntilIdle();
    g_scripts.clear();
    g_dialogsShown = 0;
    ResetShownMessages();
  }
  void TearDown() override {
    g_scripts.clear();
    if (owner_) DestroyWindow(owner_);
    UserPumpUntilIdle();
    SetDocumentAccess(nullptr);
    FindSortTables::TearDown();
  }

  HWND owner_ = nullptr;
};

}  // namespace findspecialtest
