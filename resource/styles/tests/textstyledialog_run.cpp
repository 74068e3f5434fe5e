// The "Text Style" font dialog run from inside its modal loop: the boxes it starts with over a
// selection whose objects differ or agree, the alignment and 3-D choices, and what OK writes back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "commdlg/ids.h"
#include "datamgr/documents/fonttable.h"
#include "datamgr/styles/stylevalues.h"
#include "display.h"
#include "resource/framework/tests/dialog_idle.h"
#include "resource/styles/stylepages_ids.h"
#include "resource/styles/textstyledialog.h"
#include "resource/styles/textstyledialog_ids.h"
#include "user.h"
#include "user/testing.h"
#include "utils/propatoms.h"

namespace {

using dialogtest::g_onIdle;

// A FontSpec names its face by the index in this table, so the order fixes the numbers the tests
// use: 0 is Times New Roman and 1 is Arial.
constexpr FontFace kFaces[] = {
    {"Times New Roman", ANSI_CHARSET, FF_ROMAN | VARIABLE_PITCH},
    {"Arial", ANSI_CHARSET, FF_SWISS | VARIABLE_PITCH},
    {"Courier New", ANSI_CHARSET, FF_MODERN | FIXED_PITCH},
};
constexpr WORD kArial = 1;
// The weight sits in its own bits of the style word in hundreds, 7 for 700 and 4 for 400, which
// the dialog shows as "Bold" and "Regular".
constexpr WORD kBoldWord = 7 << kStyleWordWeightShift;
constexpr WORD kNormalWord = 4 << kStyleWordWeightShift;
// The size of a selection whose objects do not share one.
constexpr DWORD kNoSize = 0xFFFFFFFF;

std::string Text(HWND dialog, int id) {
  char text[64] = "";
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

// What the dialog shows when the test looks at it.
struct Shown {
  std::string face, size, style;
  UINT strike = 0, underline = 0;
  int alignment = 0;  // the checked alignment button, 0 none
  int relief = 0;     // the checked 3-D button, 0 none
  // Starts at the value the tests do not expect, as does the -1 below, so that a look that never
  // ran cannot pass for a good one.
  bool colourVisible = true;
  LONG sampleAlign = -1;
};

// Copies everything out of the controls, because the checks run after the dialog is closed and its
// windows are gone.
Shown Look(HWND dialog) {
  Shown s;
  s.face = Text(dialog, IDC_FONTDLG_FACE);
  s.size = Text(dialog, IDC_FONTDLG_SIZE);
  HWND style = GetDlgItem(dialog, IDC_FONTDLG_STYLE);
  // CB_ERR means that no style is selected, and the text then stays empty. That is how the tests
  // recognise a mixed style.
  const auto at = SendMessage(style, CB_GETCURSEL, 0, 0);
  if (at != CB_ERR) {
    char item[32] = "";
    SendMessage(style, CB_GETLBTEXT, at, reinterpret_cast<LPARAM>(item));
    s.style = item;
  }
  s.strike = IsDlgButtonChecked(dialog, IDC_FONTDLG_STRIKEOUT);
  s.underline = IsDlgButtonChecked(dialog, IDC_FONTDLG_UNDERLINE);
  // 0 stays when no button of the group is checked, which is how differing objects appear.
  for (int id : {IDC_STYLE_ALIGN_LEFT, IDC_STYLE_ALIGN_CENTRE, IDC_STYLE_ALIGN_RIGHT})
    if (IsDlgButtonChecked(dialog, id) == BST_CHECKED) s.alignment = id;
  for (int id : {IDC_TEXTSTYLE_FLAT, IDC_TEXTSTYLE_RAISED, IDC_TEXTSTYLE_LOWERED})
    if (IsDlgButtonChecked(dialog, id) == BST_CHECKED) s.relief = id;
  // True if either the box or its label can be seen, so a test expecting false demands that both
  // are hidden.
  s.colourVisible = IsWindowVisible(GetDlgItem(dialog, IDC_FONTDLG_COLOUR)) ||
                    IsWindowVisible(GetDlgItem(dialog, IDC_FONTDLG_COLOUR_LABEL));
  // The low bits of a static control's style hold its alignment: SS_LEFT is 0, SS_CENTER 1 and
  // SS_RIGHT 2.
  s.sampleAlign = GetWindowLong(GetDlgItem(dialog, IDC_FONTDLG_SAMPLE), GWL_STYLE) & LONG{3};
  return s;
}

// BM_CLICK acts like the mouse: the button changes state and notifies the dialog, so the dialog's
// own reaction is tested too. CheckDlgButton would only change the mark.
void Click(HWND dialog, int id) {
  SendDlgItemMessage(dialog, id, BM_CLICK, 0, 0);
  UserPumpUntilIdle();
}

// Gives the dialog a face table and an owner window, and lets a test act on the dialog through
// g_onIdle while RunFontDialog is still waiting in its modal loop.
class TextStyleDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    UserSetFakeClock(true);
    // The atoms outlive the single test, so they are made only if no earlier test has done so.
    if (PropertyAtoms == nullptr) PropertyAtoms = CreatePropertyAtoms();
    SetProgramFontTable(kFaces, 3);
    owner_ = dialogtest::CreateIdleOwner("VelqTextStyleOwner");
    ASSERT_NE(owner_, nullptr);
  }
  void TearDown() override {
    // Cleared first, because the stored function refers to local variables of the test body, which
    // no longer exist here.
    g_onIdle = nullptr;
    SetProgramFontTable(nullptr, 0);
    DestroyWindow(owner_);
    UserPumpUntilIdle();
  }
  // Runs the dialog; the look sees it once its posted messages are handled, then ends it.
  int Run(FontSpec* spec, FontSpec* agreement, const std::function<void(HWND)>& look) {
    g_onIdle = [look](HWND dialog) {
      UserPumpUntilIdle();
      look(dialog);
    };
    return RunFontDialog(spec, agreement);
  }
  HWND owner_ = nullptr;
};

TEST_F(TextStyleDialog, ObjectsOfDifferentSizesLeaveTheSizeEmptyAndKeepIt) {
  FontSpec spec{kNoSize, kArial, static_cast<WORD>(kNormalWord | kStyleWordLeft)};
  // In the agreement record 0 says that the objects differ in size and 1 that they share the face.
  // Its flags have one bit for each bit of the style word, set where the objects agree.
  FontSpec agreement{0, 1, 0xFFFF};
  Shown shown;
  ASSERT_EQ(Run(&spec, &agreement,
                [&](HWND dialog) {
                  shown = Look(dialog);
                  SendMessage(dialog, WM_COMMAND, IDOK, 0);
                }),
            TRUE);
  EXPECT_EQ(shown.face, "Arial");
  EXPECT_EQ(shown.size, "");
  EXPECT_EQ(shown.style, "Regular");
  // An empty box left alone must not turn into a size: both the marker and the 0 in the agreement
  // come back, so the objects keep their own sizes.
  EXPECT_EQ(spec.size, kNoSize);
  EXPECT_EQ(agreement.size, 0u);
  EXPECT_EQ(spec.face, kArial);
  EXPECT_EQ(agreement.face, 1);
}

TEST_F(TextStyleDialog, OpensOnTheFontGivenAndWritesTheChoices) {
  // Sizes are held in twentieths of a point: 12 * 20 = 240 shows as "12", and the "14" typed below
  // comes back as 280.
  FontSpec spec{12 * 20, kArial,
                static_cast<WORD>(kBoldWord | kStyleWordItalic | kStyleWordUnderline | kStyleWordCentre |
                                  kStyleWordRaised)};
  FontSpec agreement{1, 1, 0xFFFF};
  Shown shown;
  Shown after;
  ASSERT_EQ(Run(&spec, &agreement,
                [&](HWND dialog) {
                  shown = Look(dialog);
                  Click(dialog, IDC_STYLE_ALIGN_RIGHT);
                  Click(dialog, IDC_TEXTSTYLE_LOWERED);
                  Click(dialog, IDC_FONTDLG_UNDERLINE);
                  SetDlgItemText(dialog, IDC_FONTDLG_SIZE, "14");
                  // Looked at again before OK to see that the sample text has followed the click
                  // on the right alignment.
                  after = Look(dialog);
                  SendMessage(dialog, WM_COMMAND, IDOK, 0);
                }),
            TRUE);
  EXPECT_EQ(shown.face, "Arial");
  EXPECT_EQ(shown.size, "12");
  EXPECT_EQ(shown.style, "Bold Italic");
  EXPECT_EQ(shown.underline, static_cast<UINT>(BST_CHECKED));
  EXPECT_EQ(shown.strike, static_cast<UINT>(BST_UNCHECKED));
  EXPECT_EQ(shown.alignment, IDC_STYLE_ALIGN_CENTRE);
  EXPECT_EQ(shown.sampleAlign, static_cast<LONG>(SS_CENTER));
  EXPECT_EQ(shown.relief, IDC_TEXTSTYLE_RAISED);
  EXPECT_FALSE(shown.colourVisible);
  EXPECT_EQ(after.sampleAlign, static_cast<LONG>(SS_RIGHT));

  EXPECT_EQ(spec.size, 14u * 20);
  EXPECT_EQ(spec.face, kArial);
  // Alignment and relief are fields of several bits, so the new choice must replace the old one
  // and not be added to it. The click cleared underline, while bold and italic were left alone and
  // stay.
  EXPECT_EQ(spec.flags,
            static_cast<WORD>(kBoldWord | kStyleWordItalic | kStyleWordRight | kStyleWordLowered));
  EXPECT_EQ(agreement.flags, 0xFFFF);
}

TEST_F(TextStyleDialog, MixedEffectsStayGreyAndUnwritten) {
  // The objects differ in underline, style, alignment and relief; they agree on strike-out (off).
  const WORD same = static_cast<WORD>(0xFFFF & ~kStyleWordUnderline & ~kStyleWordWeightBits &
                                      ~kStyleWordJustifyBits & ~kStyleWordReliefBits);
  // The word has underline on although the objects differ in it. The box must go by the agreement
  // and show grey, and the bit must still come back unchanged.
  FontSpec spec{10 * 20, kArial, static_cast<WORD>(kNormalWord | kStyleWordUnderline)};
  FontSpec agreement{1, 1, same};
  Shown shown;
  ASSERT_EQ(Run(&spec, &agreement,
                [&](HWND dialog) {
                  shown = Look(dialog);
                  // The one box touched, going from off to on; the grey ones are left alone so
                  // that their values can be compared after OK.
                  Click(dialog, IDC_FONTDLG_STRIKEOUT);
                  SendMessage(dialog, WM_COMMAND, IDOK, 0);
                }),
            TRUE);
  EXPECT_EQ(shown.underline, static_cast<UINT>(BST_INDETERMINATE));
  EXPECT_EQ(shown.strike, static_cast<UINT>(BST_UNCHECKED));
  EXPECT_EQ(shown.style, "");
  EXPECT_EQ(shown.alignment, 0);
  EXPECT_EQ(shown.relief, 0);
  EXPECT_EQ(shown.size, "10");

  // Strike-out written and agreed; underline, style, alignment and relief as they were.
  EXPECT_EQ(spec.flags, static_cast<WORD>(kNormalWord | kStyleWordUnderline | kStyleWordStrikeOut));
  // Strike-out was already agreed, so its bit was set from the start and the whole agreement word
  // stays the same.
  EXPECT_EQ(agreement.flags, same);
  EXPECT_EQ(spec.size, 200u);
}

TEST_F(TextStyleDialog, ClickingAGreyBoxGivesItsValue) {
  FontSpec spec{10 * 20, kArial, kNormalWord};
  FontSpec agreement{1, 1, static_cast<WORD>(0xFFFF & ~kStyleWordUnderline)};
  ASSERT_EQ(Run(&spec, &agreement,
                [&](HWND dialog) {
                  // Grey, then on.
                  Click(dialog, IDC_FONTDLG_UNDERLINE);
                  // A three-state box may pass through off on its way from grey to on, so it is
                  // clicked until it shows checked and no fixed number of clicks is assumed.
                  while (IsDlgButtonChecked(dialog, IDC_FONTDLG_UNDERLINE) != BST_CHECKED)
                    Click(dialog, IDC_FONTDLG_UNDERLINE);
                  SendMessage(dialog, WM_COMMAND, IDOK, 0);
                }),
            TRUE);
  EXPECT_TRUE(spec.flags & kStyleWordUnderline);
  // Once the user has given a value the objects no longer differ, so the bit turns on and the
  // caller can tell this underline from one left grey.
  EXPECT_TRUE(agreement.flags & kStyleWordUnderline);
}

TEST_F(TextStyleDialog, CancelLeavesTheSpecification) {
  FontSpec spec{12 * 20, kArial, kNormalWord};
  FontSpec agreement{1, 1, 0xFFFF};
  EXPECT_EQ(Run(&spec, &agreement,
                [](HWND dialog) {
                  // The size is changed before cancelling, so the 240 checked below proves that
                  // the typed 30 was thrown away.
                  SetDlgItemText(dialog, IDC_FONTDLG_SIZE, "30");
                  SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
                }),
            FALSE);
  EXPECT_EQ(spec.size, 240u);
  EXPECT_EQ(spec.flags, kNormalWord);
}

TEST_F(TextStyleDialog, WithoutAnAgreementRecordEverythingIsGiven) {
  // Face 0 is a real face, the first in the table, and must not be taken for a missing one. No
  // relief bit is set, which the dialog shows as flat.
  FontSpec spec{9 * 20, 0, static_cast<WORD>(kNormalWord | kStyleWordLeft)};
  Shown shown;
  ASSERT_EQ(Run(&spec, nullptr,
                [&](HWND dialog) {
                  shown = Look(dialog);
                  SendMessage(dialog, WM_COMMAND, IDOK, 0);
                }),
            TRUE);
  EXPECT_EQ(shown.face, "Times New Roman");
  EXPECT_EQ(shown.size, "9");
  EXPECT_EQ(shown.alignment, IDC_STYLE_ALIGN_LEFT);
  EXPECT_EQ(shown.relief, IDC_TEXTSTYLE_FLAT);
  EXPECT_EQ(spec.size, 180u);
  EXPECT_EQ(spec.face, 0);
}

// The dialog in a real window over two objects that differ in size and underline: the size box
// empty, the underline box grey, "C&enter" and "Raised" chosen and the colour box gone.
TEST_F(TextStyleDialog, TheSelectionsChoicesOnARealDisplay) {
  // The variable holds the name of the picture file to write. Without it or a display the test is
  // skipped, so ordinary runs need no X server.
  const char* png = getenv("VELQ_TEXTSTYLE_XVFB");
  if (png == nullptr || getenv("DISPLAY") == nullptr)
    GTEST_SKIP() << "set VELQ_TEXTSTYLE_XVFB and run under Xvfb";
  DisplayBackend* backend = DisplayCreateSdlBackend("Velquist");
  ASSERT_NE(backend, nullptr);
  // Installed before the dialog is made, so that its windows are drawn on the real display.
  DisplaySetBackend(backend);
  FontSpec spec{kNoSize, kArial,
                static_cast<WORD>(kBoldWord | kStyleWordUnderline | kStyleWordCentre | kStyleWordRaised)};
  FontSpec agreement{0, 1, static_cast<WORD>(0xFFFF & ~kStyleWordUnderline)};
  Shown shown;
  // Starts at -1 so that the check for 0 fails if the command was never run.
  int taken = -1;
  Run(&spec, &agreement, [&](HWND dialog) {
    // Several rounds of drawing and waiting give the display time to show the window before the
    // picture is taken.
    for (int i = 0; i < 5; ++i) {
      DisplayPresent(nullptr);
      DisplayWaitEvents(100);
      UserPumpUntilIdle();
    }
    shown = Look(dialog);
    // Taken while the dialog is still open, since OK removes it from the screen. A result of 0
    // means that the command succeeded.
    taken = system((std::string("import -window root ") + png).c_str());
    SendMessage(dialog, WM_COMMAND, IDOK, 0);
  });
  // The backend is taken away before the checks, which need only the values copied into shown and
  // taken.
  DisplaySetBackend(nullptr);
  EXPECT_EQ(taken, 0);
  EXPECT_EQ(shown.size, "");
  EXPECT_EQ(shown.underline, static_cast<UINT>(BST_INDETERMINATE));
  EXPECT_EQ(shown.alignment, IDC_STYLE_ALIGN_CENTRE);
  EXPECT_EQ(shown.relief, IDC_TEXTSTYLE_RAISED);
  EXPECT_FALSE(shown.colourVisible);
}

}  // namespace
