// The macro list dialog over a document's three macros: it opens on the first choice, OK answers the
// macro picked, Cancel none, and a document without macros gives none either.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datamgr/documents/macrorecords.h"
#include "kernel.h"
#include "testing/picturecompare.h"
#include "user.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/macropicker.h"
#include "winmgr/views/macropicker_ids.h"

namespace {

// What a test asks of the hook (pick, button, picture) and what the hook reports back (opened,
// names). It is shared through a global because a hook procedure gets no pointer of the caller's.
struct Script {
  int pick = -1;  // the list line to pick, -1 to leave the list as it opened
  int button = IDOK;
  int opened = -2;  // the line selected as the dialog opened
  std::vector<std::string> names;
  std::string picture;  // where to save the dialog as it opened, none when empty
};
Script g_script;

// Plays the user: as the dialog is activated it notes the list's state, makes the pick and presses
// the button, so the modal call returns by itself.
LRESULT CALLBACK AnswerPicker(int code, WPARAM wParam, LPARAM lParam) {
  auto dialog = reinterpret_cast<HWND>(wParam);
  // Other windows are activated too; only one holding the macro list is answered.
  if (code == HCBT_ACTIVATE && GetDlgItem(dialog, IDC_MACRO_LIST)) {
    HWND list = GetDlgItem(dialog, IDC_MACRO_LIST);
    // Read before the pick below changes the selection. LB_ERR means that no line is selected.
    g_script.opened = static_cast<int>(SendMessage(list, LB_GETCURSEL, 0, 0));
    const auto count = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      char text[64] = "";
      SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      g_script.names.emplace_back(text);
    }
    if (!g_script.picture.empty()) {
      // Activation can come before the dialog is drawn, so it is shown and painted before it is
      // saved.
      ShowWindow(dialog, SW_SHOWNA);
      UpdateWindow(dialog);
      UserSaveWindowPNG(dialog, g_script.picture.c_str());
    }
    if (g_script.pick >= 0) SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(g_script.pick), 0);
    // Posted, not sent, so that the button is handled after this activation is over.
    PostMessage(dialog, WM_COMMAND, MAKEWPARAM(g_script.button, BN_CLICKED),
                reinterpret_cast<LPARAM>(GetDlgItem(dialog, g_script.button)));
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

class MacroPicker : public ::testing::Test {
 protected:
  void SetUp() override {
    kept_ = ProgramInstance;
    // Filled in only when it is null; TearDown puts the kept value back.
    if (!ProgramInstance) ProgramInstance = GetModuleHandle(nullptr);
    macros_ = NewMacroArray(0);
    ASSERT_NE(macros_, nullptr);
    for (const char* name : {"Open", "Totals", "Close"}) {
      Macro30* macro = NewMacro30();
      ASSERT_NE(macro, nullptr);
      SetMacroName(macro, name);
      ASSERT_GE(macros_->Add(macro), 0);
    }
    document_.macros = macros_;
    hook_ = SetWindowsHookEx(WH_CBT, &AnswerPicker, nullptr, 0);
  }
  void TearDown() override {
    UnhookWindowsHookEx(hook_);
    // The document lets go of the array before it is deleted, so it never points at freed macros.
    document_.macros = nullptr;
    DeleteMacroArray(macros_);
    ProgramInstance = kept_;
  }
  DocumentData document_{};
  RMacroArray* macros_ = nullptr;
  HHOOK hook_ = nullptr;
  HINSTANCE kept_ = nullptr;
};

TEST_F(MacroPicker, TheDialogOpensOnTheFirstChoiceAndAnswersTheMacroPicked) {
  struct Case {
    const char* name;
    int first;
    int pick;
    int button;
    int opened;
    int answer;
  } cases[] = {
      {"the first choice kept", 1, -1, IDOK, 1, 1},
      {"another picked", 1, 2, IDOK, 1, 2},
      {"no first choice, none picked", -1, -1, IDOK, LB_ERR, -1},
      {"cancelled", 0, 2, IDCANCEL, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new script each time, or the names of the earlier dialogs would pile up. The -2 is neither
    // a line nor LB_ERR, so it shows that the hook never ran.
    g_script = Script{c.pick, c.button, -2, {}, {}};
    EXPECT_EQ(RunMacroPickerDialog(&document_, c.first), c.answer);
    EXPECT_EQ(g_script.opened, c.opened);
    EXPECT_EQ(g_script.names, (std::vector<std::string>{"Open", "Totals", "Close"}));
  }
}

TEST_F(MacroPicker, TheDialogShowsTheMacrosWithTheFirstChoiceSelected) {
  g_script = Script{};
  g_script.picture = (picturetest::PictureOutputDir("velq-macros") / "picker.png").string();
  EXPECT_EQ(RunMacroPickerDialog(&document_, 1), 1);
  const picturetest::Picture shown(g_script.picture);
  ASSERT_TRUE(shown.Ok());
  EXPECT_GT(shown.Width(), 0);
}

TEST_F(MacroPicker, ADocumentWithoutMacrosGivesNone) {
  document_.macros = nullptr;
  g_script = Script{};
  EXPECT_EQ(RunMacroPickerDialog(&document_, -1), -1);
  // No names means that the hook found no list to read.
  EXPECT_TRUE(g_script.names.empty());
  EXPECT_EQ(RunMacroPickerDialog(nullptr, -1), -1);
  document_.macros = macros_;
}

}  // namespace
