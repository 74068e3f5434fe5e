// The Align dialog over the alignment word: the buttons a word sets, the word the buttons give back
// (a choice without a button kept as it came), a word of no choice refused with its message, and
// OK and Cancel of the dialog as run.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kernel.h"
#include "testing/picturecompare.h"
#include "user.h"
#include "utils/message.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/aligndialog.h"
#include "winmgr/views/aligndialog_ids.h"

namespace {

class AlignDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    kept_ = ProgramInstance;
    if (!ProgramInstance) ProgramInstance = GetModuleHandle(nullptr);
    ResetShownMessages();
  }
  void TearDown() override {
    if (dialog_) DestroyWindow(dialog_);
    ProgramInstance = kept_;
  }
  HWND Open(WORD* word) {
    dialog_ = CreateDialogParam(ProgramInstance, MAKEINTRESOURCE(IDD_ALIGN), nullptr, &AlignDialogProc,
                                reinterpret_cast<LPARAM>(word));
    return dialog_;
  }
  bool On(int id) const { return IsDlgButtonChecked(dialog_, id) == BST_CHECKED; }
  HWND dialog_ = nullptr;
  HINSTANCE kept_ = nullptr;
};

TEST_F(AlignDialog, AWordSetsItsButtonsAndTheButtonsGiveItBack) {
  struct Case {
    const char* name;
    WORD word;
    std::vector<int> on;
  } cases[] = {
      {"to each other, nothing chosen", 0x0003, {IDC_ALIGN_EACH_OTHER, IDC_ALIGN_H_NONE, IDC_ALIGN_V_NONE}},
      {"distribute across, top", 0x0143, {IDC_ALIGN_EACH_OTHER, IDC_ALIGN_H_DISTRIBUTE, IDC_ALIGN_V_TOP}},
      {"to the grid, right, bottom", 0x0425, {IDC_ALIGN_GRID, IDC_ALIGN_H_RIGHT, IDC_ALIGN_V_BOTTOM}},
  };
  const int all[] = {IDC_ALIGN_EACH_OTHER,   IDC_ALIGN_GRID,     IDC_ALIGN_H_NONE,
                     IDC_ALIGN_H_LEFT,       IDC_ALIGN_H_CENTRE, IDC_ALIGN_H_RIGHT,
                     IDC_ALIGN_H_DISTRIBUTE, IDC_ALIGN_V_NONE,   IDC_ALIGN_V_TOP,
                     IDC_ALIGN_V_CENTRE,     IDC_ALIGN_V_BOTTOM, IDC_ALIGN_V_DISTRIBUTE};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WORD word = c.word;
    ASSERT_NE(Open(&word), nullptr);
    for (int id : all) EXPECT_EQ(On(id), std::find(c.on.begin(), c.on.end(), id) != c.on.end()) << id;
    EXPECT_EQ(AlignWordFromButtons(dialog_), c.word);
    DestroyWindow(dialog_);
    dialog_ = nullptr;
  }
  EXPECT_EQ(GetShownMessageCount(), 0);
}

TEST_F(AlignDialog, AChoiceWithoutAButtonIsKeptAndAWordOfNoChoiceIsShownInHexadecimal) {
  WORD sixth = 0x1083;
  ASSERT_NE(Open(&sixth), nullptr);
  EXPECT_FALSE(On(IDC_ALIGN_H_NONE));
  EXPECT_FALSE(On(IDC_ALIGN_V_NONE));
  EXPECT_EQ(AlignWordFromButtons(dialog_), 0x1083);
  // Picking a button replaces the kept choice.
  CheckDlgButton(dialog_, IDC_ALIGN_H_LEFT, BST_CHECKED);
  EXPECT_EQ(AlignWordFromButtons(dialog_), 0x100B);
  DestroyWindow(dialog_);
  dialog_ = nullptr;
  WORD bad = 0x0019;
  ASSERT_NE(Open(&bad), nullptr);
  ASSERT_EQ(GetShownMessageCount(), 1);
  EXPECT_EQ(GetShownMessageId(0), static_cast<UINT>(IDS_BAD_ALIGNMENT_WORD));
  EXPECT_EQ(std::string(GetShownMessageText(0)), "align: Bad alignment word 19.");
}

// The dialog as it shows, saved for a look: the sample's three shapes share their left edge and
// their top once "To each other", "Left" and "Top" are chosen.
TEST_F(AlignDialog, TheSampleLinesTheShapesUpAsChosen) {
  WORD word = 0x010B;
  ASSERT_NE(Open(&word), nullptr);
  ShowWindow(dialog_, SW_SHOWNA);
  UpdateWindow(dialog_);
  const auto path = picturetest::PictureOutputDir("velq-align") / "align-left-top.png";
  ASSERT_TRUE(UserSaveWindowPNG(dialog_, path.string().c_str()));
  const picturetest::Picture picture(path);
  ASSERT_TRUE(picture.Ok());
  RECT sample{};
  GetWindowRect(GetDlgItem(dialog_, IDC_ALIGN_SAMPLE), &sample);
  RECT whole{};
  GetWindowRect(dialog_, &whole);
  // The shapes' common left edge: a black column at one x down the straight sides of the rectangle
  // and the rounded one (the ellipse only touches it).
  const int left = sample.left - whole.left;
  const int top = sample.top - whole.top;
  const int width = sample.right - sample.left;
  const int height = sample.bottom - sample.top;
  const int x = left + width / 20;
  int black = 0;
  for (int y = top; y < top + height; ++y) black += picture.At(x, y) == RGB(0, 0, 0) ? 1 : 0;
  EXPECT_GE(black, height / 6) << "the rectangle and the rounded one start at one x";
}

// What the run dialog is answered with.
int g_button = IDOK;
LRESULT CALLBACK AnswerAlign(int code, WPARAM wParam, LPARAM lParam) {
  auto dialog = reinterpret_cast<HWND>(wParam);
  if (code == HCBT_ACTIVATE && GetDlgItem(dialog, IDC_ALIGN_SAMPLE)) {
    CheckDlgButton(dialog, IDC_ALIGN_H_NONE, BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_ALIGN_H_CENTRE, BST_CHECKED);
    PostMessage(dialog, WM_COMMAND, MAKEWPARAM(g_button, BN_CLICKED),
                reinterpret_cast<LPARAM>(GetDlgItem(dialog, g_button)));
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(AlignDialog, OkStoresTheWordAndCancelLeavesIt) {
  HHOOK hook = SetWindowsHookEx(WH_CBT, &AnswerAlign, nullptr, 0);
  WORD word = 0;
  g_button = IDCANCEL;
  EXPECT_FALSE(RunAlignDialog(&word));
  EXPECT_EQ(word, 0x0003) << "a word never set starts as to each other";
  g_button = IDOK;
  EXPECT_TRUE(RunAlignDialog(&word));
  EXPECT_EQ(word, 0x0013);
  UnhookWindowsHookEx(hook);
}

}  // namespace
