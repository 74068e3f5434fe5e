// The chart axis fields dialog over a document of two tables: the tables listed with the first
// chosen, the chosen table's fields without pictures, OK only with a field, a double click as OK,
// Cancel giving 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "datamgr/fields/fieldlists.h"
#include "datamgr/fields/tests/fieldlistsfixture.h"
#include "kernel.h"
#include "resource/framework/docaccess.h"
#include "resource/framework/tests/lists_fixture.h"
#include "resource/views/chartaxisfields.h"
#include "resource/views/chartaxisfields_ids.h"
#include "resource/views/documentaccess.h"
#include "user.h"
#include "utils/fieldfilter.h"

namespace {

using namespace fieldlisttest;

// Nonzero, so a field the dialog never wrote can be told from the 0 that Cancel gives.
constexpr DWORD kUntouched = 0xDEAD;

// Each test gets the dialog modeless, so it can send messages and look at the controls in between.
// The dialog writes its result to field_, whose address it receives at creation, so the fixture
// has to outlive the window.
class ChartAxisFields : public liststest::ListsTest {
 protected:
  void SetUp() override {
    ListsTest::SetUp();
    InstallDocumentAccess();
    dialog_ = CreateDialogParam(GetModuleHandle(nullptr), MAKEINTRESOURCE(IDD_CHART_AXIS_FIELDS),
                                parent.m_hWnd, &ChartAxisFieldsDlgProc, reinterpret_cast<LPARAM>(&field_));
    ASSERT_NE(dialog_, nullptr);
  }
  void TearDown() override {
    // A test may have closed the dialog already, so it is destroyed only if it still exists, and
    // before the document access it uses is taken away.
    if (IsWindow(dialog_)) DestroyWindow(dialog_);
    SetDocumentAccess(nullptr);
    ListsTest::TearDown();
  }
  std::vector<DWORD> Data(int id) const {
    std::vector<DWORD> data;
    const auto n = static_cast<int>(SendDlgItemMessage(dialog_, id, LB_GETCOUNT, 0, 0));
    // A missing list answers with a negative count, which must not reach reserve as a huge size.
    data.reserve(static_cast<size_t>(n > 0 ? n : 0));
    for (int i = 0; i < n; ++i)
      data.push_back(
          static_cast<DWORD>(SendDlgItemMessage(dialog_, id, LB_GETITEMDATA, static_cast<WPARAM>(i), 0)));
    return data;
  }
  // Asks the data side directly with the filter the dialog should use. Tables count from 1 here,
  // while list rows count from 0.
  std::vector<DWORD> Expected(WORD table) const {
    std::vector<DWORD> ids;
    EXPECT_EQ(ListMatchingFields(doc_.doc, table, kFieldListNoPicture, &ids), 0);
    return ids;
  }
  void Choose(int id, int at, int code) {
    // LB_SETCURSEL does not notify the parent, so the message a user's click would cause is sent
    // by hand.
    SendDlgItemMessage(dialog_, id, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
    SendMessage(dialog_, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(dialog_, id)));
  }
  void Press(int id) { SendMessage(dialog_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
  bool OkEnabled() const { return IsWindowEnabled(GetDlgItem(dialog_, IDOK)) != FALSE; }

  FieldListDocument doc_;
  DWORD field_ = kUntouched;
  HWND dialog_ = nullptr;
};

TEST_F(ChartAxisFields, OpensOnTheFirstTableAndTakesAFieldWithOk) {
  EXPECT_EQ(SendDlgItemMessage(dialog_, IDC_AXIS_TABLES, LB_GETCOUNT, 0, 0), 2);
  EXPECT_EQ(SendDlgItemMessage(dialog_, IDC_AXIS_TABLES, LB_GETCURSEL, 0, 0), 0);
  const std::vector<DWORD> fields = Data(IDC_AXIS_FIELDS);
  EXPECT_EQ(fields, Expected(1));
  // Both lists above come from the same filter code, so one field that must be missing and one
  // that must be present are checked by name.
  EXPECT_EQ(std::count(fields.begin(), fields.end(), kPhoto), 0) << "no picture field";
  EXPECT_NE(std::count(fields.begin(), fields.end(), kName), 0);
  EXPECT_FALSE(OkEnabled()) << "no field chosen yet";
  Press(IDOK);
  EXPECT_TRUE(IsWindow(dialog_));
  EXPECT_EQ(field_, kUntouched) << "OK without a field does nothing";

  const auto name = static_cast<int>(std::find(fields.begin(), fields.end(), kName) - fields.begin());
  Choose(IDC_AXIS_FIELDS, name, LBN_SELCHANGE);
  EXPECT_TRUE(OkEnabled());
  Press(IDOK);
  EXPECT_EQ(field_, kName);
}

TEST_F(ChartAxisFields, AnotherTableListsItsFieldsAndADoubleClickTakesOne) {
  // A field is chosen first, which enables OK; only then does the disabled button below show that
  // changing the table drops the choice.
  Choose(IDC_AXIS_FIELDS, 0, LBN_SELCHANGE);
  Choose(IDC_AXIS_TABLES, 1, LBN_SELCHANGE);
  const std::vector<DWORD> fields = Data(IDC_AXIS_FIELDS);
  EXPECT_EQ(fields, Expected(2));
  EXPECT_FALSE(OkEnabled()) << "the refilled list has no choice";
  const auto amount = static_cast<int>(std::find(fields.begin(), fields.end(), kAmount) - fields.begin());
  // A field not found would give the position behind the last row, so the test stops before
  // choosing it.
  ASSERT_LT(amount, static_cast<int>(fields.size()));
  // No selection change is sent and OK is not pressed, so the double click alone has to take the
  // field.
  Choose(IDC_AXIS_FIELDS, amount, LBN_DBLCLK);
  EXPECT_EQ(field_, kAmount);
}

TEST_F(ChartAxisFields, CancelGivesNoField) {
  // With a field chosen, the 0 has to come from Cancel and not from an empty choice.
  Choose(IDC_AXIS_FIELDS, 0, LBN_SELCHANGE);
  Press(IDCANCEL);
  EXPECT_EQ(field_, 0u);
}

}  // namespace
