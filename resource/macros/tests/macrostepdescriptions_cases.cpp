// The Options text of each macro step: a table of steps and what the step list shows for them, the
// live texts of a page being edited, and the cut to the row's room.
#include "resource/macros/macrostepdescriptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datamgr/documents/macrorecords.h"
#include "user.h"
#include "utils/intl.h"

namespace {

// Checks the text DescribeMacroStep builds from a step's own cells and, when a page window is
// given, from that page's edit controls. Step() fills a step and Describe() runs it against a
// fixed list of three macros. Sep() takes the list separator from the regional settings, so the
// expected texts hold whatever it is set to. The EditedPage tests pass a plain window with two
// edit controls, so the live texts need no real step page.
std::string Sep() {
  return std::string(1, GetIntlSettings()->listSeparator);
}

// A text left out stays a null pointer, which differs from "": Save with flag 1 and no text, and
// Message with an empty title, are both tried in the table.
MacroStep Step(SHORT type, WORD flags = 0, WORD action = 0, LONG number = 0, const char* text = nullptr,
               const char* second = nullptr) {
  MacroStep step;
  step.type = type;
  step.flags = flags;
  step.action = action;
  step.number = number;
  if (text != nullptr) step.text = std::make_unique<std::string>(text);
  if (second != nullptr) step.secondText = std::make_unique<std::string>(second);
  return step;
}

// Macro numbers count from 0 here: 0 is Open, 1 Report, 2 Tidy. The buffer has one character
// beyond the limit for the terminator, and the result is copied into a string before the buffer
// goes.
std::string Describe(const MacroStep& step, HWND page = nullptr) {
  MacroNameList macros;
  macros.names = {"Open", "Report", "Tidy"};
  char text[kStepDescriptionLength + 1];
  return DescribeMacroStep(text, page, step, &macros);
}

TEST(MacroStepDescriptions, EachStepShowsItsOptions) {
  // These two steps are built apart because Step() has no parameter for noneFoundMacro or
  // findSpecialKind.
  MacroStep find = Step(kStepFind, 0, 510);
  find.noneFoundMacro = 1;
  MacroStep special = Step(kStepFindSpecial);
  special.findSpecialKind = 2;
  // Cells that name nothing give an empty text, as zoom action 7, records action 545 and run macro
  // 9 of three do. Flags decide what is shown: Save names its file only with flag 1, and Delete
  // with 1 | 4 joins two parts with the separator.
  const struct {
    MacroStep step;
    std::string shown;
  } cases[] = {
      {Step(kStepFind, 0, 510), "and Pause for Input"},
      // The macro's words follow at once, without a blank.
      {std::move(find), "and Pause for Inputand run Report when none found"},
      {Step(kStepFind, 0, 500), ""},
      {Step(kStepFind, 0, 540), "Refresh"},
      {Step(kStepDelete, 1 | 4), "Found Set" + Sep() + "No Warning Dialogs"},
      {Step(kStepDelete, 0), "Current Record"},
      {Step(kStepDelete, 2, 0, 0, "OLD.DBF"), "File: OLD.DBF"},
      {Step(kStepSave, 1, 0, 0, "SALES.VLQ"), "Velquist File as: SALES.VLQ"},
      {Step(kStepSave, 0, 0, 0, "SALES.VLQ"), ""},
      {Step(kStepSave, 1), ""},
      {Step(kStepRecords, 0, 540, 77), "Number: 77"},
      {Step(kStepRecords, 0, 510), "Next"},
      {Step(kStepRecords, 0, 590), "Duplicate"},
      {Step(kStepRecords, 0, 545), ""},
      {Step(kStepZoom, 0, 0), "In"},
      {Step(kStepZoom, 0, 1), "Actual"},
      {Step(kStepZoom, 0, 2), "Out"},
      {Step(kStepZoom, 0, 7), ""},
      {Step(kStepClose, 1), "Disconnect"},
      {Step(kStepClose, 0), ""},
      {Step(kStepTab, 1, 0, 3), "Shift" + Sep() + "3"},
      {Step(kStepTab, 0, 0, 12), "12"},
      {std::move(special), "Duplicates without first"},
      {Step(kStepView, 0, 660, 0, "Orders"), "Show: Orders"},
      {Step(kStepView, 0, 650, 0, "Orders"), "Switch To: Orders"},
      {Step(kStepMessage, 0, 0, 0, "Hello", "There"), "Hello" + Sep() + "There"},
      {Step(kStepMessage, 0, 0, 0, "", "There"), "There"},
      {Step(kStepMenuSwitch, 0, 0, 0, "Sales"), "Sales"},
      {Step(kStepEdit, 0, 3), "Paste Special"},
      {Step(kStepReplicate, 0, 1, 0, "HQ", "Orders"), "from Server: HQ to database: Orders"},
      {Step(kStepReplicate, 0, 0, 0, "HQ", "Orders"), ""},
      {Step(kStepRun, 1, 0, 1), "Report and return to the next line in this macro"},
      {Step(kStepRun, 0, 0, 9), ""},
      {Step(kStepSort, 1), ""},
      {Step(kStepEmpty), ""},
  };
  // The type and action printed on a failure tell which row it was, and the remaining rows still
  // run.
  for (const auto& c : cases) EXPECT_EQ(Describe(c.step), c.shown) << c.step.type << " " << c.step.action;
}

// A page window with the edit controls the summaries read while a page is edited.
class EditedPage : public ::testing::Test {
 protected:
  void SetUp() override {
    page_ = CreateWindow("STATIC", "", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(page_, nullptr);
    // For a child window the menu argument is the control's id, by which the texts are set and
    // looked up.
    for (int id : {kDescribedRecordNumber, kDescribedRunCondition})
      ASSERT_NE(CreateWindow("EDIT", "", WS_CHILD, 0, 0, 200, 20, page_,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr),
                nullptr);
  }
  void TearDown() override { DestroyWindow(page_); }
  HWND page_ = nullptr;
};

TEST_F(EditedPage, ARecordNumberIsShownAsItIsTyped) {
  // The step still holds 77; the number typed on the page goes before it.
  SetDlgItemText(page_, kDescribedRecordNumber, "123");
  EXPECT_EQ(Describe(Step(kStepRecords, 0, 540, 77), page_), "Number: 123");
}

// In a Run step the action applies when the condition holds and the flags when it does not, 0
// giving no else part. The number packs both macros, the first in its low word and the else one in
// its high word.
TEST_F(EditedPage, ALongConditionIsCutToTwentySixCharactersAndAMark) {
  const std::string condition(40, 'C');
  SetDlgItemText(page_, kDescribedRunCondition, condition.c_str());
  EXPECT_EQ(Describe(Step(kStepRun, 0, kRunMacroAction, 1), page_),
            "if (" + std::string(26, 'C') + "...) is true run macro: Report");
  // With an else branch that ends the macro; the high word's macro is not named for it. A caption
  // keeps 23 characters.
  EXPECT_EQ(Describe(Step(kStepRun, kRunEndAction, kRunReturnAction, MAKELONG(2, 1)), page_),
            "if (" + std::string(26, 'C') + "...) is true run and return from mac Tidy else end this macro ");
  // Three characters need no cut. Low word 0 would be Open, but continuing names no macro; high
  // word 1 gives Report in the else part.
  SetDlgItemText(page_, kDescribedRunCondition, "A>1");
  EXPECT_EQ(Describe(Step(kStepRun, kRunMacroAction, kRunContinueAction, MAKELONG(0, 1)), page_),
            "if (A>1) is true continue this macro  else run macro: Report");
}

TEST(MacroStepDescriptions, AMessageIsCutToTheRowsRoom) {
  const std::string title(200, 'T');
  const std::string text(100, 'x');
  // The title gives way so that the separator and one character of the text still fit: 168 + 1 + 1
  // = 170 characters, the whole room.
  const std::string shown = Describe(Step(kStepMessage, 0, 0, 0, title.c_str(), text.c_str()));
  EXPECT_EQ(shown.size(), static_cast<size_t>(kStepDescriptionLength));
  EXPECT_EQ(shown, std::string(168, 'T') + Sep() + "x");
}

TEST(MacroStepDescriptions, AMacroThatDoesNotExistIsNotNamed) {
  MacroStep find = Step(kStepFind, 0, 520);
  // Past the end of the three names, so the "and run" part is dropped and the rest of the text
  // stays.
  find.noneFoundMacro = 5;
  EXPECT_EQ(Describe(find), "Again and Pause for Input");
  char text[kStepDescriptionLength + 1];
  // Macro 1 would be Report, but without a list no number can be named.
  EXPECT_STREQ(DescribeMacroStep(text, nullptr, Step(kStepRun, 0, 0, 1), nullptr), "");
}

}  // namespace
