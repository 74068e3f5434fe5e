// CDialog run for real headless: modal through the bound runner, modeless, OK and Cancel from keys,
// data exchange refusing OK, and the object let go of its window afterwards.
#include "classlib/dialog.h"

#include <gtest/gtest.h>

#include "platform/classlib/tests/dialog_template.h"
#include "user/testing.h"

namespace {

using velqtest::kButton;
using velqtest::kEdit;
using velqtest::TemplateBuilder;

constexpr int kEditId = 200;

HGLOBAL EditTemplate() {
  return TemplateBuilder(WS_POPUP | WS_CAPTION | DS_MODALFRAME, 160, 70, "Edit")
      .Add(ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 10, 10, 100, 12, kEditId, kEdit, "")
      .Add(BS_DEFPUSHBUTTON | WS_TABSTOP, 10, 40, 40, 14, IDOK, kButton, "OK")
      .Add(BS_PUSHBUTTON | WS_TABSTOP, 60, 40, 40, 14, IDCANCEL, kButton, "Cancel")
      .Handle();
}

void Key(UINT vk) {
  UserInjectKey(vk, true);
  UserInjectKey(vk, false);
}

// Takes the edit box's text out on OK; refuses an empty one.
class NameDialog : public CDialog {
 public:
  explicit NameDialog(std::vector<UINT> keys, const char* typed = "")
      : keys_(std::move(keys)), typed_(typed) {}
  BOOL OnInitDialog() override {
    ++inits;
    BOOL answer = CDialog::OnInitDialog();
    ::SetDlgItemText(m_hWnd, kEditId, typed_);
    for (UINT vk : keys_) Key(vk);
    return answer;
  }
  void DoDataExchange(CDataExchange* pDX) override {
    ++exchanges;
    if (!pDX->m_bSaveAndValidate) return;
    char buf[64] = {};
    ::GetDlgItemText(m_hWnd, kEditId, buf, sizeof buf);
    name = buf;
    if (name.empty()) {
      pDX->m_bFailed = TRUE;
      // Not accepted: the person gets to cancel instead.
      Key(VK_ESCAPE);
    }
  }
  int inits = 0;
  int exchanges = 0;
  std::string name;

 private:
  std::vector<UINT> keys_;
  const char* typed_;
};

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UserSetFakeClock(true);
    tmpl_ = EditTemplate();
  }
  void TearDown() override {
    AfxSetModalRunners(nullptr, nullptr);
    GlobalFree(tmpl_);
    UserPumpUntilIdle();
  }
  HGLOBAL tmpl_ = nullptr;
};

TEST_F(DialogTest, EnterTakesTheValuesAndEndsWithOk) {
  NameDialog dlg({VK_RETURN}, "Ada");
  dlg.InitModalIndirect(tmpl_);
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.inits, 1);
  EXPECT_EQ(dlg.exchanges, 2);  // into the controls, and out of them on OK
  EXPECT_EQ(dlg.name, "Ada");
  EXPECT_EQ(dlg.m_hWnd, nullptr);
}

TEST_F(DialogTest, EscCancelsWithoutTakingValues) {
  NameDialog dlg({VK_ESCAPE}, "Ada");
  dlg.InitModalIndirect(tmpl_);
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(dlg.exchanges, 1);
  EXPECT_EQ(dlg.name, "");
}

TEST_F(DialogTest, ARefusedValueKeepsTheDialogOpen) {
  NameDialog dlg({VK_RETURN});
  dlg.InitModalIndirect(tmpl_);
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(dlg.exchanges, 2);
}

INT_PTR g_runnerCalls = 0;
INT_PTR CountingIndirect(HINSTANCE instance, HGLOBAL h, HWND owner, DLGPROC proc) {
  ++g_runnerCalls;
  const auto* t = static_cast<LPCDLGTEMPLATE>(GlobalLock(h));
  INT_PTR r = ::DialogBoxIndirect(instance, t, owner, proc);
  GlobalUnlock(h);
  return r;
}

TEST_F(DialogTest, DoModalGoesThroughTheBoundRunner) {
  AfxSetModalRunners(nullptr, CountingIndirect);
  g_runnerCalls = 0;
  NameDialog dlg({VK_RETURN}, "x");
  dlg.InitModalIndirect(tmpl_);
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(g_runnerCalls, 1);
}

TEST_F(DialogTest, WithoutATemplateNothingStarts) {
  CDialog dlg;
  EXPECT_EQ(dlg.DoModal(), -1);
  CDialog missing(31999u);
  EXPECT_EQ(missing.DoModal(), -1);
  EXPECT_EQ(missing.m_nIDHelp, 31999u);
  EXPECT_EQ(missing.m_hWnd, nullptr);
}

TEST_F(DialogTest, AModelessDialogLivesUntilItsObjectGoes) {
  HWND hwnd = nullptr;
  {
    NameDialog dlg({});
    ASSERT_TRUE(dlg.CreateIndirect(tmpl_));
    hwnd = dlg.m_hWnd;
    EXPECT_EQ(dlg.inits, 1);
    EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), &dlg);
    EXPECT_FALSE(dlg.CreateIndirect(tmpl_));  // one window per object
    // The dialog keys reach it through pre-translation: Tab moves from the edit to OK.
    dlg.ShowWindow(SW_SHOWNORMAL);
    ::SetFocus(::GetDlgItem(hwnd, kEditId));
    MSG msg{::GetDlgItem(hwnd, kEditId), WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
    EXPECT_TRUE(dlg.PreTranslateMessage(&msg));
    EXPECT_EQ(::GetFocus(), ::GetDlgItem(hwnd, IDOK));
  }
  EXPECT_FALSE(::IsWindow(hwnd));
}

TEST(DialogRecord, ClassAndBase) {
  EXPECT_STREQ(RUNTIME_CLASS(CDialog)->m_lpszClassName, "CDialog");
  EXPECT_EQ(RUNTIME_CLASS(CDialog)->m_pBaseClass, RUNTIME_CLASS(CWnd));
}

}  // namespace
