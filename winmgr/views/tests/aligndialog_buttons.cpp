// The Align dialog over the alignment word: the buttons a word sets, the word the buttons give back
// (a choice without a button kept as it came), a word of no choice refused with its message, and
// OK and Cancel of the dialog as run.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "kernel.h"
#include "resource/framework/optionbutton.h"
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
    ASSERT_TRUE(RegisterOptionButtonClass(ProgramInstance));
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
  // The open dialog shown and saved for a look under the name.
  std::filesystem::path Save(const char* name) const {
    ShowWindow(dialog_, SW_SHOWNA);
    UpdateWindow(dialog_);
    auto path = picturetest::PictureOutputDir("velq-align") / name;
    EXPECT_TRUE(UserSaveWindowPNG(dialog_, path.string().c_str()));
    return path;
  }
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

TEST_F(AlignDialog, ItsChoicesAreOptionButtonsReadAndSetByTheirOwnMessages) {
  WORD word = 0x0143;
  ASSERT_NE(Open(&word), nullptr);
  char className[32] = "";
  GetClassName(GetDlgItem(dialog_, IDC_ALIGN_H_DISTRIBUTE), className, sizeof className);
  EXPECT_STREQ(className, kOptionButtonClassName);
  for (int id : {IDC_ALIGN_EACH_OTHER, IDC_ALIGN_H_DISTRIBUTE, IDC_ALIGN_V_TOP})
    EXPECT_EQ(SendDlgItemMessage(dialog_, id, kOptionButtonGetState, 0, 0), BST_CHECKED) << id;
  EXPECT_EQ(SendDlgItemMessage(dialog_, IDC_ALIGN_GRID, kOptionButtonGetState, 0, 0), BST_UNCHECKED);
  // Set through their own message, the word follows.
  SendDlgItemMessage(dialog_, IDC_ALIGN_H_DISTRIBUTE, kOptionButtonSetState, BST_UNCHECKED, 0);
  SendDlgItemMessage(dialog_, IDC_ALIGN_H_CENTRE, kOptionButtonSetState, BST_CHECKED, 0);
  SendDlgItemMessage(dialog_, IDC_ALIGN_GRID, kOptionButtonSetState, BST_CHECKED, 0);
  EXPECT_EQ(AlignWordFromButtons(dialog_), 0x0117);
  EXPECT_EQ(IsDlgButtonChecked(dialog_, IDC_ALIGN_H_CENTRE), static_cast<UINT>(BST_CHECKED));
}

// The dialog as it shows, saved for a look: the sample's three shapes share their left edge and
// their top once "To each other", "Left" and "Top" are chosen.
TEST_F(AlignDialog, TheSampleLinesTheShapesUpAsChosen) {
  WORD word = 0x010B;
  ASSERT_NE(Open(&word), nullptr);
  const picturetest::Picture picture(Save("align-left-top.png"));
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
  // The sample is drawn in tenths of a millimetre: its edge may round a pixel or two either way.
  int black = 0;
  for (int x = left + width / 20 - 2; x <= left + width / 20 + 3; ++x) {
    int column = 0;
    for (int y = top; y < top + height; ++y) column += picture.At(x, y) == RGB(0, 0, 0) ? 1 : 0;
    black = std::max(black, column);
  }
  EXPECT_GE(black, height / 6) << "the rectangle and the rounded one start at one x";
}

// Drawn from the sample's bottom-left corner upwards: "Right" and "Bottom" meet the shapes' right
// edges and their bottoms near the sample's right and bottom sides.
TEST_F(AlignDialog, RightAndBottomMeetAtTheSamplesFarSides) {
  WORD word = 0x0423;
  ASSERT_NE(Open(&word), nullptr);
  const picturetest::Picture picture(Save("align-right-bottom.png"));
  ASSERT_TRUE(picture.Ok());
  RECT inside{};
  GetClientRect(GetDlgItem(dialog_, IDC_ALIGN_SAMPLE), &inside);
  RECT whole{};
  GetWindowRect(dialog_, &whole);
  POINT origin{0, 0};
  ClientToScreen(GetDlgItem(dialog_, IDC_ALIGN_SAMPLE), &origin);
  const int left = origin.x - whole.left;
  const int top = origin.y - whole.top;
  const int width = inside.right;
  const int height = inside.bottom;
  auto blackAlongColumn = [&](int x) {
    int black = 0;
    for (int y = top; y < top + height; ++y) black += picture.At(x, y) == RGB(0, 0, 0) ? 1 : 0;
    return black;
  };
  auto blackAlongRow = [&](int y) {
    int black = 0;
    for (int x = left; x < left + width; ++x) black += picture.At(x, y) == RGB(0, 0, 0) ? 1 : 0;
    return black;
  };
  int column = 0;
  int row = 0;
  for (int d = 0; d < 4; ++d) {
    column = std::max(column, blackAlongColumn(left + width - width / 20 - d));
    row = std::max(row, blackAlongRow(top + height - height / 20 - d));
  }
  EXPECT_GE(column, height / 6) << "the right edges meet";
  EXPECT_GE(row, width / 6) << "the bottoms meet";
  EXPECT_LT(blackAlongRow(top + height / 20), width / 6) << "nothing lines up along the top";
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
