// The Define Macro dialog's step list: a row a step with its name and description, one more empty row
// after a real last step, type 25 without a name, and Clear All leaving one empty step.
#include "resource/macros/macrosteplist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel.h"
#include "resource/framework/grid.h"
#include "resource/framework/tests/lists_fixture.h"
#include "resource/macros/tests/steplist_rows.h"
#include "user.h"
#include "utils/message.h"

namespace {

// The document's macro list: the dialog edits a copy and deletes the list it set aside.
class Macros : public MacroListOwner {
 public:
  Macros() : list_(new MacroNameList) { list_->names = {"Report"}; }
  // list_ is an owning raw pointer, so a copy would delete the same list twice.
  Macros(const Macros&) = delete;
  Macros& operator=(const Macros&) = delete;
  ~Macros() override { delete list_; }
  MacroNameList* MacroList() override { return list_; }
  // Takes over the new list without deleting the old one, which the dialog does; deleting it here
  // too would free it twice.
  void SetMacroList(MacroNameList* list, int) override { list_ = list; }

 private:
  MacroNameList* list_;
};

// A description naming the step's type, as the macros' builder would describe it.
void Describe(const MacroStep& step, LPSTR text, int size) {
  // lstrcpyn counts the terminator in size, so a long text is cut and still ends properly.
  lstrcpyn(text, ("step of type " + std::to_string(step.type)).c_str(), size);
}

class StepList : public liststest::ListsTest {
 protected:
  // The describer is shared by the whole process, so it is set back for the next test. The
  // dialog's window is destroyed before its object, and both before the base fixture takes its
  // parent window away.
  void TearDown() override {
    SetMacroStepDescriber(nullptr);
    if (dialog_) dialog_->DestroyWindow();
    dialog_.reset();
    ListsTest::TearDown();
  }
  // The steps go in before Create, so the dialog opens with them; only the type is set and the
  // other cells keep their defaults. A failed ASSERT here leaves Open, not the test that called
  // it.
  void Open(const std::vector<SHORT>& types) {
    dialog_ = std::make_unique<RDefineMacroDialog>(&macros_, 0, &parent);
    for (SHORT type : types) {
      dialog_->m_steps.emplace_back();
      dialog_->m_steps.back().type = type;
    }
    ASSERT_TRUE(dialog_->Create(IDD_DEFINE_MACRO, &parent));
    UserPumpUntilIdle();
    grid_ = GetDlgItem(dialog_->m_hWnd, kStepListGrid);
    ASSERT_NE(grid_, nullptr);
  }
  // Each row's name and description.
  std::vector<std::pair<std::string, std::string>> Rows() { return macrotest::StepListRows(grid_); }

  // Declared before dialog_, which holds its address, and so destroyed after it.
  Macros macros_;
  std::unique_ptr<RDefineMacroDialog> dialog_;
  HWND grid_ = nullptr;
};

using Rows_ = std::vector<std::pair<std::string, std::string>>;

TEST_F(StepList, ARowAStepAndOneMoreAfterARealLastStep) {
  SetMacroStepDescriber(Describe);
  Open({9, 25, 0});
  EXPECT_EQ(
      Rows(),
      (Rows_{{"Find", "step of type 9"}, {"", "step of type 25"}, {"Browse", "step of type 0"}, {"", ""}}));
  EXPECT_EQ(dialog_->m_currentStep, 0);
}

TEST_F(StepList, AnEmptyLastStepGetsNoExtraRowAndNoTexts) {
  // Type -1 is an empty step. It already serves as the empty last row, so two steps make two rows.
  Open({24, -1});
  EXPECT_EQ(Rows(), (Rows_{{"Sort", ""}, {"", ""}})) << "no describer: no description";
}

TEST_F(StepList, ClearAllLeavesOneEmptyStep) {
  SetMacroStepDescriber(Describe);
  Open({1, 2, 3, 22});
  SendMessage(dialog_->m_hWnd, WM_COMMAND, MAKEWPARAM(kClearAllSteps, BN_CLICKED),
              reinterpret_cast<LPARAM>(GetDlgItem(dialog_->m_hWnd, kClearAllSteps)));
  // The list never ends up without a step: one of type -1 stays, and being empty it gets no extra
  // row after it.
  ASSERT_EQ(dialog_->m_steps.size(), 1u);
  EXPECT_EQ(dialog_->m_steps[0].type, -1);
  EXPECT_TRUE(dialog_->m_changed);
  EXPECT_EQ(Rows(), (Rows_{{"", ""}}));
}

TEST_F(StepList, WithoutAnotherDescriberTheStepsShowTheirOwnSummaries) {
  Open({22, 1});
  EXPECT_EQ(Rows(), (Rows_{{"Zoom", "In"}, {"Close", ""}, {"", ""}}));
}

TEST_F(StepList, AClickOnThePageRewritesTheCurrentRowOnly) {
  // Both steps have the same type, so a refresh of every Close row would show up in the second
  // one.
  Open({1, 1});
  RMacroStepPage* page = dialog_->CurrentPage();
  ASSERT_NE(page, nullptr);
  // Only sets the mark and tells the page nothing, hence the click sent after it.
  CheckDlgButton(page->m_hWnd, IDC_STEP_CLOSE_DISCONNECT, BST_CHECKED);
  SendMessage(page->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_STEP_CLOSE_DISCONNECT, BN_CLICKED),
              reinterpret_cast<LPARAM>(GetDlgItem(page->m_hWnd, IDC_STEP_CLOSE_DISCONNECT)));
  EXPECT_EQ(Rows(), (Rows_{{"Close", "Disconnect"}, {"Close", ""}, {"", ""}}));
  EXPECT_EQ(dialog_->m_steps[0].flags, 0) << "only the row follows the page until the step is stored";
}

TEST_F(StepList, MovingToAnotherRowStoresThePageShowsTheRowsPageAndKeepsAnEmptyLastRow) {
  Open({1, 22});
  RMacroStepPage* close = dialog_->CurrentPage();
  ASSERT_NE(close, nullptr);
  // No click is sent this time, so "Disconnect" can reach the row only by the move storing the
  // page.
  CheckDlgButton(close->m_hWnd, IDC_STEP_CLOSE_DISCONNECT, BST_CHECKED);
  // The row travels in the high word and the column, here 0, in the low one. The answer 1 lets the
  // move happen and 0 refuses it.
  const auto move = [this](int row) {
    return SendMessage(dialog_->m_hWnd, kGridNoticeCellChanged, reinterpret_cast<WPARAM>(grid_),
                       MAKELONG(0, row));
  };
  EXPECT_EQ(move(1), 1);
  EXPECT_EQ(dialog_->m_steps[0].flags & 1, 1) << "the page left was stored into its step";
  EXPECT_TRUE(dialog_->m_changed);
  EXPECT_EQ(dialog_->m_currentStep, 1);
  EXPECT_NE(dialog_->CurrentPage(), close);
  EXPECT_EQ(Rows(), (Rows_{{"Close", "Disconnect"}, {"Zoom", "In"}, {"", ""}}));
  // Onto the last, empty row: one more empty row comes after it, each with its step.
  EXPECT_EQ(move(2), 1);
  EXPECT_EQ(dialog_->CurrentPage(), nullptr) << "an empty step shows no page";
  // Two steps opened with three rows; entering row 2 added the fourth. Moving to row 2 again adds
  // nothing, as it is already current.
  EXPECT_EQ(Rows().size(), 4u);
  EXPECT_EQ(dialog_->m_steps.size(), 4u);
  EXPECT_EQ(move(2), 1) << "the current row again";
  EXPECT_EQ(Rows().size(), 4u);
}

TEST_F(StepList, APageThatCannotBeWrittenAsksAndCancelStaysOnItsRow) {
  Open({26, 22});
  RMacroStepPage* tab = dialog_->CurrentPage();
  ASSERT_NE(tab, nullptr);
  // Not a number, so the page cannot be written into its step.
  SetDlgItemText(tab->m_hWnd, IDC_STEP_TAB_TIMES, "none");
  const auto move = [this](int row) {
    return SendMessage(dialog_->m_hWnd, kGridNoticeCellChanged, reinterpret_cast<WPARAM>(grid_),
                       MAKELONG(0, row));
  };
  ResetShownMessages();
  // Set before the move, because the question is put and answered inside that SendMessage.
  ShowMessageAnswer(kAnswerCancel);
  EXPECT_EQ(move(1), 0);
  ASSERT_EQ(GetShownMessageCount(), 1);
  EXPECT_EQ(GetShownMessageId(0), kInvalidStepQuestion);
  EXPECT_EQ(dialog_->m_currentStep, 0);
  EXPECT_EQ(dialog_->CurrentPage(), tab);
  // OK gives up what was typed and lets the move go on.
  ShowMessageAnswer(kAnswerOk);
  EXPECT_EQ(move(1), 1);
  EXPECT_EQ(dialog_->m_currentStep, 1);
  EXPECT_EQ(dialog_->m_steps[0].number, 0) << "the step keeps what it held";
  ResetShownMessages();
}

}  // namespace
