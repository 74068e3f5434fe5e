// A sub-dialog page measures every owner-drawn list and combo box by its font, whatever the control:
// an owner-drawn list box and combo box of one page end with the same item height.
#include <gtest/gtest.h>

#include "resource/framework/dialogs.h"
#include "resource/framework/tests/controls_support.h"

namespace {

constexpr WORD kListClass = 0x83;
constexpr WORD kComboClass = 0x85;
constexpr int kList = 41;
constexpr int kCombo = 42;

class SubDialogMeasure : public ctltest::WindowTest {
 protected:
  void TearDown() override {
    page_.DestroyWindow();
    if (handle_) GlobalFree(handle_);
    WindowTest::TearDown();
  }
  RSubDialog page_;
  HGLOBAL handle_ = nullptr;
};

TEST_F(SubDialogMeasure, OwnerDrawnListsAndCombosGetTheFontsHeight) {
  velqtest::TemplateBuilder t(WS_CHILD | WS_VISIBLE | DS_CONTROL, 160, 100, "");
  t.Add(LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | WS_BORDER, 4, 4, 70, 60, kList, kListClass, "")
      .Add(CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, 80, 4, 70, 60, kCombo, kComboClass, "");
  handle_ = t.Handle();
  ASSERT_TRUE(page_.CreateIndirect(handle_, CWnd::FromHandle(parent_)));
  UserPumpUntilIdle();

  HDC dc = ::GetDC(page_.m_hWnd);
  HFONT font = reinterpret_cast<HFONT>(::SendMessage(page_.m_hWnd, WM_GETFONT, 0, 0));
  HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
  TEXTMETRIC tm{};
  ::GetTextMetrics(dc, &tm);
  if (old) ::SelectObject(dc, old);
  ::ReleaseDC(page_.m_hWnd, dc);
  ASSERT_GT(tm.tmHeight, 0);

  // Asked afresh, each control (and one the page does not have) gets the same height.
  struct Case {
    UINT type;
    UINT id;
  } cases[] = {{ODT_LISTBOX, kList}, {ODT_COMBOBOX, kCombo}, {ODT_LISTBOX, 999}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    MEASUREITEMSTRUCT mis{};
    mis.CtlType = c.type;
    mis.CtlID = c.id;
    mis.itemHeight = 1;
    ::SendMessage(page_.m_hWnd, WM_MEASUREITEM, c.id, reinterpret_cast<LPARAM>(&mis));
    EXPECT_EQ(mis.itemHeight, static_cast<UINT>(tm.tmHeight));
  }
  const LRESULT listHeight = ::SendDlgItemMessage(page_.m_hWnd, kList, LB_GETITEMHEIGHT, 0, 0);
  const LRESULT comboHeight = ::SendDlgItemMessage(page_.m_hWnd, kCombo, CB_GETITEMHEIGHT, 0, 0);
  EXPECT_EQ(listHeight, tm.tmHeight);
  EXPECT_EQ(comboHeight, listHeight);
}

}  // namespace
