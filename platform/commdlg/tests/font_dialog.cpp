// The Font dialog made modeless on a program's template: its boxes filled from the record, each
// change written into the LOGFONT at once, the style reselected from the record when a face is typed,
// and the hook seeing messages first.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "commdlg/fontdlg.h"
#include "gdi.h"
#include "kernel.h"
#include "user/testing.h"

namespace {

// Creates the modeless Font dialog on a template of the test program and drives it by setting its
// controls and sending the notifications a user's action would cause. The fixture owns the LOGFONT
// and the CHOOSEFONT that points to it, and the tests check both directions: what the boxes show
// from the record, and what the record holds after each notification. The hook writes to a global
// log, which SetUp resets before each test.
constexpr int kProgramFont = 710;

struct HookLog {
  std::vector<UINT> messages;
  LPARAM initParam = 0;
  bool swallowStyle = false;
};
// Global because the hook is a plain callback that the tests hand no object of their own.
HookLog g_log;

// Records the message before deciding on an answer, so swallowed messages are in the log too. The
// answer is 1 just for commands of the style box while swallowStyle is set.
UINT_PTR CALLBACK Hook(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  g_log.messages.push_back(message);
  if (message == WM_INITDIALOG) g_log.initParam = lParam;
  return g_log.swallowStyle && message == WM_COMMAND && LOWORD(wParam) == IDC_FONTDLG_STYLE ? 1 : 0;
}

class FontDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    UserSetFakeClock(true);
    g_log = HookLog{};
    parent_ = CreateWindow("STATIC", "", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(parent_, nullptr);
    lf_ = LOGFONT{};
    // Weight 700 with italic is what the style box must show as "Bold Italic".
    lf_.lfWeight = 700;
    lf_.lfItalic = 1;
    lf_.lfStrikeOut = 1;
    lf_.lfHeight = -16;
    lstrcpyn(lf_.lfFaceName, "Arial", LF_FACESIZE);
    cf_ = CHOOSEFONT{};
    cf_.lStructSize = sizeof cf_;
    // The dialog works on lf_ through this pointer, so the fixture's members must outlive the
    // dialog; TearDown destroys it before they go.
    cf_.lpLogFont = &lf_;
    cf_.Flags = CF_SCREENFONTS | CF_ENABLETEMPLATE | CF_ENABLEHOOK | CF_INITTOLOGFONTSTRUCT | CF_EFFECTS |
                CF_LIMITSIZE;
    cf_.lpfnHook = Hook;
    cf_.hInstance = GetModuleHandle(nullptr);
    cf_.lpTemplateName = MAKEINTRESOURCE(kProgramFont);
    // These limits count because CF_LIMITSIZE is among the flags.
    cf_.nSizeMin = 10;
    cf_.nSizeMax = 20;
  }
  void TearDown() override {
    // Still null in a test that made no dialog.
    if (dialog_) DestroyWindow(dialog_);
    DestroyWindow(parent_);
    UserPumpUntilIdle();
  }
  // A failed ASSERT here leaves just this helper, not the test that called it.
  void Make() {
    dialog_ = CreateFontDialog(&cf_, parent_);
    ASSERT_NE(dialog_, nullptr);
  }
  // SendMessage returns after the dialog has handled the command, so a test can check the record
  // on the next line.
  void Notify(int id, int code) {
    SendMessage(dialog_, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(dialog_, id)));
  }
  std::string Text(int id) {
    char text[64] = "";
    GetDlgItemText(dialog_, id, text, sizeof text);
    return text;
  }
  std::string SelectedStyle() {
    const auto at = SendDlgItemMessage(dialog_, IDC_FONTDLG_STYLE, CB_GETCURSEL, 0, 0);
    // CB_ERR means that no style is selected, which the tests see as an empty string.
    if (at == CB_ERR) return "";
    char text[32] = "";
    SendDlgItemMessage(dialog_, IDC_FONTDLG_STYLE, CB_GETLBTEXT, at, reinterpret_cast<LPARAM>(text));
    return text;
  }
  // Selecting by message sends no CBN_SELCHANGE, so the notification is sent by hand.
  // CB_SELECTSTRING matches the beginning of an item, searching from the top because of the -1:
  // "Bold" takes the first item that starts with it.
  void SelectStyle(const char* name) {
    SendDlgItemMessage(dialog_, IDC_FONTDLG_STYLE, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                       reinterpret_cast<LPARAM>(name));
    Notify(IDC_FONTDLG_STYLE, CBN_SELCHANGE);
  }

  HWND parent_ = nullptr;
  HWND dialog_ = nullptr;
  LOGFONT lf_{};
  CHOOSEFONT cf_{};
};

TEST_F(FontDialog, ItsBoxesStartFromTheRecord) {
  Make();
  EXPECT_EQ(g_log.initParam, reinterpret_cast<LPARAM>(&cf_));
  EXPECT_EQ(GetParent(dialog_), parent_);
  EXPECT_EQ(Text(IDC_FONTDLG_FACE), "Arial");
  EXPECT_GT(SendDlgItemMessage(dialog_, IDC_FONTDLG_FACE, CB_GETCOUNT, 0, 0), 0) << "the installed faces";
  EXPECT_EQ(SelectedStyle(), "Bold Italic");
  EXPECT_EQ(IsDlgButtonChecked(dialog_, IDC_FONTDLG_STRIKEOUT), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dialog_, IDC_FONTDLG_UNDERLINE), BST_UNCHECKED);
  std::vector<std::string> sizes;
  HWND box = GetDlgItem(dialog_, IDC_FONTDLG_SIZE);
  // The count is read again on each pass, and the sizes are compared as a whole list, order
  // included.
  for (LRESULT i = 0; i < SendMessage(box, CB_GETCOUNT, 0, 0); ++i) {
    char text[8] = "";
    SendMessage(box, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
    sizes.emplace_back(text);
  }
  EXPECT_EQ(sizes, (std::vector<std::string>{"10", "11", "12", "14", "16", "18", "20"}))
      << "within the limits";
}

TEST_F(FontDialog, ChangesGoIntoTheLogFontAtOnce) {
  Make();
  SelectStyle("Regular");
  EXPECT_EQ(lf_.lfWeight, 400);
  EXPECT_EQ(lf_.lfItalic, 0);
  SetDlgItemText(dialog_, IDC_FONTDLG_SIZE, "13");
  Notify(IDC_FONTDLG_SIZE, CBN_EDITCHANGE);
  // iPointSize is in tenths of a point: 13 becomes 130.
  EXPECT_EQ(cf_.iPointSize, 130);
  // Just the sign is checked, since the height in pixels depends on the resolution.
  EXPECT_LT(lf_.lfHeight, 0);
  CheckDlgButton(dialog_, IDC_FONTDLG_UNDERLINE, BST_CHECKED);
  Notify(IDC_FONTDLG_UNDERLINE, BN_CLICKED);
  EXPECT_EQ(lf_.lfUnderline, 1);
  CheckDlgButton(dialog_, IDC_FONTDLG_STRIKEOUT, BST_INDETERMINATE);
  Notify(IDC_FONTDLG_STRIKEOUT, BN_CLICKED);
  EXPECT_EQ(lf_.lfStrikeOut, 1) << "a grey box leaves the record as it was";
  SetDlgItemText(dialog_, IDC_FONTDLG_FACE, "Courier New");
  Notify(IDC_FONTDLG_FACE, CBN_EDITCHANGE);
  EXPECT_STREQ(lf_.lfFaceName, "Courier New");
  LOGFONT copy{};
  SendMessage(dialog_, WM_CHOOSEFONT_GETLOGFONT, 0, reinterpret_cast<LPARAM>(&copy));
  // Compares all the bytes, also those after the end of the face name, so the answer must match
  // the whole record.
  EXPECT_EQ(std::memcmp(&copy, &lf_, sizeof copy), 0);
}

TEST_F(FontDialog, ATypedFaceReselectsTheStyleFromTheRecord) {
  Make();
  SelectStyle("Regular");
  // Changed behind the dialog's back: the box still says "Regular", so "Bold" can come from
  // nowhere but the record.
  lf_.lfWeight = 700;
  lf_.lfItalic = 0;
  Notify(IDC_FONTDLG_FACE, CBN_EDITUPDATE);
  EXPECT_EQ(SelectedStyle(), "Bold");
  lf_.lfWeight = FW_DONTCARE;
  Notify(IDC_FONTDLG_FACE, CBN_EDITUPDATE);
  EXPECT_EQ(SelectedStyle(), "") << "no weight, no style";
}

TEST_F(FontDialog, AHookThatAnswersStopsTheDialogsOwnHandling) {
  Make();
  // Set after Make, so the dialog has been filled normally before the hook begins to swallow.
  g_log.swallowStyle = true;
  SelectStyle("Regular");
  // The box did change to "Regular", but its notification never reached the dialog's handler, so
  // the weight keeps its starting value.
  EXPECT_EQ(lf_.lfWeight, 700);
  EXPECT_EQ(g_log.messages.front(), static_cast<UINT>(WM_INITDIALOG));
}

TEST_F(FontDialog, WithoutATemplateNothingIsMade) {
  // The hook flag stays set; a hook alone is not enough to make the dialog.
  cf_.Flags &= ~CF_ENABLETEMPLATE;
  EXPECT_EQ(CreateFontDialog(&cf_, parent_), nullptr);
  EXPECT_FALSE(ChooseFont(&cf_));
}

TEST_F(FontDialog, BoxesSwitchedOffStartEmptyUntilChosen) {
  // These flags win over the face, style and height that the record still carries.
  cf_.Flags |= CF_NOFACESEL | CF_NOSTYLESEL | CF_NOSIZESEL;
  Make();
  EXPECT_EQ(Text(IDC_FONTDLG_FACE), "");
  EXPECT_EQ(SelectedStyle(), "");
  EXPECT_EQ(Text(IDC_FONTDLG_SIZE), "");
  SetDlgItemText(dialog_, IDC_FONTDLG_FACE, "Courier New");
  Notify(IDC_FONTDLG_FACE, CBN_EDITCHANGE);
  EXPECT_EQ(SelectedStyle(), "") << "the style stays unchosen after a face";
  // Choosing in a box clears that box's flag and leaves the other two, so the caller can tell what
  // is still unchosen.
  EXPECT_EQ(cf_.Flags & (CF_NOFACESEL | CF_NOSTYLESEL | CF_NOSIZESEL),
            static_cast<DWORD>(CF_NOSTYLESEL | CF_NOSIZESEL));
  SetDlgItemText(dialog_, IDC_FONTDLG_SIZE, "12");
  Notify(IDC_FONTDLG_SIZE, CBN_EDITCHANGE);
  SelectStyle("Bold");
  // The size and the style have now been chosen as well, so no flag is left.
  EXPECT_EQ(cf_.Flags & (CF_NOFACESEL | CF_NOSTYLESEL | CF_NOSIZESEL), 0u);
  EXPECT_EQ(cf_.iPointSize, 120);
}

}  // namespace
