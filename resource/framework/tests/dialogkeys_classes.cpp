// The keyboard installed into the program's host and page dialog classes: messages reach it through
// the class library's pre-translation walk.
#include <gtest/gtest.h>

#include "resource/framework/dialogkeys.h"
#include "resource/framework/dialogs.h"
#include "resource/framework/tests/controls_support.h"

namespace {

using ctltest::Key;
using ctltest::KeyWith;

// Drives a popup host dialog and a child page inside it with injected keys and checks that Tab,
// mnemonics and Escape work across both. SetUp installs the keyboard and then creates the host
// before the page, since the page needs it as parent. A test sets the focus, injects a key and
// calls Pump, which offers queued messages to CWnd::WalkPreTranslateTree first. TearDown destroys
// the page, then the host, and only then frees their templates.
class DialogClassKeysTest : public ctltest::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    InstallDialogKeyboard();
    velqtest::TemplateBuilder hostTemplate(WS_POPUP | WS_VISIBLE | WS_CAPTION, 220, 140, "");
    hostTemplate.Add(BS_DEFPUSHBUTTON | WS_TABSTOP, 160, 4, 40, 12, IDOK, ctltest::kButton, "OK")
        .Add(BS_PUSHBUTTON | WS_TABSTOP, 160, 20, 40, 12, IDCANCEL, ctltest::kButton, "Cancel");
    velqtest::TemplateBuilder pageTemplate(WS_CHILD | WS_VISIBLE | DS_CONTROL, 140, 100, "");
    pageTemplate.Add(BS_PUSHBUTTON | WS_TABSTOP, 4, 4, 40, 12, 31, ctltest::kButton, "&First")
        .Add(BS_AUTOCHECKBOX | WS_TABSTOP, 4, 20, 40, 12, 32, ctltest::kButton, "&Second");
    hostHandle_ = hostTemplate.Handle();
    pageHandle_ = pageTemplate.Handle();
    ASSERT_TRUE(host_.CreateIndirect(hostHandle_, CWnd::FromHandle(parent_)));
    ASSERT_TRUE(page_.CreateIndirect(pageHandle_, &host_));
    Pump();
  }
  void TearDown() override {
    page_.DestroyWindow();
    host_.DestroyWindow();
    GlobalFree(hostHandle_);
    GlobalFree(pageHandle_);
    SetDialogKeyProcs(nullptr, nullptr);
    EnableWindow(parent_, TRUE);
    WindowTest::TearDown();
  }
  void Pump() {
    MSG msg;
    for (int guard = 0; guard < 10000 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++guard) {
      // A message the walk has taken must not be dispatched too, or the focused control would
      // handle the same key again.
      if (!CWnd::WalkPreTranslateTree(nullptr, &msg)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
    }
    UserPumpUntilIdle();
  }
  RSuperDialog host_{0, nullptr};
  RSubDialog page_;
  HGLOBAL hostHandle_ = nullptr;
  HGLOBAL pageHandle_ = nullptr;
};

TEST_F(DialogClassKeysTest, TabAndMnemonicsCrossIntoThePage) {
  HWND cancel = ::GetDlgItem(host_.m_hWnd, IDCANCEL);
  HWND first = ::GetDlgItem(page_.m_hWnd, 31);
  HWND second = ::GetDlgItem(page_.m_hWnd, 32);
  ::SetFocus(cancel);
  Key(VK_TAB);
  Pump();
  EXPECT_EQ(::GetFocus(), first);
  KeyWith(VK_SHIFT, VK_TAB);
  Pump();
  EXPECT_EQ(::GetFocus(), cancel);
  // Alt+S matches "&Second" in the page while the focus is in the host; the auto check box is both
  // focused and checked.
  KeyWith(VK_MENU, 'S');
  Pump();
  EXPECT_EQ(::GetFocus(), second);
  EXPECT_EQ(::IsDlgButtonChecked(page_.m_hWnd, 32), BST_CHECKED);
}

TEST_F(DialogClassKeysTest, EscapeInThePageEndsTheHost) {
  ::SetFocus(::GetDlgItem(page_.m_hWnd, 32));
  Key(VK_ESCAPE);
  Pump();
  // The page has no cancel button of its own, so the result has to show up in the host.
  EXPECT_EQ(host_.m_endFlag, 1);
  EXPECT_EQ(host_.m_result, IDCANCEL);
}

}  // namespace
