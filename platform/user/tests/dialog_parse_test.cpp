// Reading dialog templates: every field is checked against the size, so cut-off templates fail
// cleanly; templates built in memory run through the Indirect calls.
#include "platform/user/control_private.h"
#include "platform/user/tests/control_support.h"

using namespace usertest;

namespace {

std::vector<BYTE> Sample() {
  user::DlgTemplateWriter w(WS_POPUP | WS_CAPTION | DS_MODALFRAME, 5, 6, 100, 50, "Built", 8,
                            "MS Sans Serif");
  w.AddItem(WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 10, 30, 40, 14, IDOK, 0x80, "OK");
  w.AddItem(WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 10, 10, 80, 12, 300, 0x81, "text");
  const BYTE* p = reinterpret_cast<const BYTE*>(w.Get());
  // The writer's bytes end after the last item's creation-data size.
  size_t size = 0;
  user::DlgTemplate t;
  for (size = 1; size < 4096; ++size) {
    if (user::ParseDialogTemplate(p, size, &t)) break;
  }
  return std::vector<BYTE>(p, p + size);
}

INT_PTR CALLBACK OkProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_COMMAND && LOWORD(wParam) == IDOK) {
    char buf[32];
    GetDlgItemText(dlg, 300, buf, sizeof buf);
    EndDialog(dlg, std::string(buf) == "text!" ? 7 : 8);
    return TRUE;
  }
  return msg == WM_INITDIALOG;
}

}  // namespace

class DialogParseTest : public UserTest {};

TEST_F(DialogParseTest, WholeTemplateReadsAndEveryCutFails) {
  std::vector<BYTE> bytes = Sample();
  user::DlgTemplate t;
  ASSERT_TRUE(user::ParseDialogTemplate(bytes.data(), bytes.size(), &t));
  EXPECT_EQ(t.caption, "Built");
  EXPECT_EQ(t.face, "MS Sans Serif");
  EXPECT_EQ(t.pointSize, 8);
  ASSERT_EQ(t.items.size(), 2u);
  EXPECT_EQ(t.items[0].cls, "BUTTON");
  EXPECT_EQ(t.items[1].cls, "EDIT");
  EXPECT_EQ(t.items[1].id, 300u);
  EXPECT_EQ(t.items[1].title, "text");
  for (size_t n = 0; n < bytes.size(); ++n) {
    user::DlgTemplate cut;
    EXPECT_FALSE(user::ParseDialogTemplate(bytes.data(), n, &cut)) << n;
  }
  // An item class given by an ordinal no control has is refused.
  std::vector<BYTE> bad = bytes;
  for (size_t i = 0; i + 3 < bad.size(); ++i) {
    if (bad[i] == 0xFF && bad[i + 1] == 0xFF && bad[i + 2] == 0x81) bad[i + 2] = 0x99;
  }
  EXPECT_FALSE(user::ParseDialogTemplate(bad.data(), bad.size(), &t));
}

TEST_F(DialogParseTest, IndirectTemplatesRunModally) {
  std::vector<BYTE> bytes = Sample();
  Key(VK_TAB);  // from OK, the first tab stop, to the edit, its text selected
  Type("text!");
  Key(VK_RETURN);
  EXPECT_EQ(
      DialogBoxIndirectParam(nullptr, reinterpret_cast<LPCDLGTEMPLATE>(bytes.data()), nullptr, OkProc, 0), 7);
  HWND dlg = CreateDialogIndirect(nullptr, reinterpret_cast<LPCDLGTEMPLATE>(bytes.data()), nullptr, OkProc);
  ASSERT_NE(dlg, nullptr);
  EXPECT_FALSE(IsWindowVisible(dlg));  // no WS_VISIBLE in the template
  ShowWindow(dlg, SW_SHOW);
  UserPumpUntilIdle();
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDOK));
  DestroyWindow(dlg);
}
