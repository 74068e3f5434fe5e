// ShowMessage and its relatives: the formatted text, queued answers, the answer when nobody answers
// (as Esc would give it), the layout choices of a style, and the low-memory path.
#include <gtest/gtest.h>

#include "user.h"
#include "user/testing.h"
#include "utils/message.h"
#include "utils/propatoms.h"
#include "utils/resource_ids.h"

namespace {

class MessageTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetShownMessages(); }
  void TearDown() override { ResetShownMessages(); }
};

TEST_F(MessageTest, FormatsTheTextAndTakesQueuedAnswers) {
  ShowMessageAnswer(kAnswerRetry);
  EXPECT_EQ(ShowMessage(IDS_INTERNAL_ERROR, kMessageRetryCancel, 42), kAnswerRetry);
  ASSERT_EQ(GetShownMessageCount(), 1);
  EXPECT_EQ(GetShownMessageId(0), static_cast<UINT>(IDS_INTERNAL_ERROR));
  EXPECT_STREQ(GetShownMessageText(0), "Internal Error. (42)");
  EXPECT_STREQ(GetShownMessageText(5), "");
}

TEST_F(MessageTest, NobodyAnsweringIsEscape) {
  const struct {
    UINT style;
    int answer;
  } cases[] = {{kMessageOk, kAnswerOk},
               {kMessageOkCancel, kAnswerCancel},
               {kMessageAbortRetryIgnore | kMessageDefaultSecond, kAnswerAbort},
               {kMessageYesNoCancel, kAnswerCancel},
               {kMessageYesNo | kMessageIconQuestion, kAnswerNo},
               {kMessageRetryCancel | kMessageDefaultSecond, kAnswerCancel},
               {0x0F, kAnswerOk}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.style);
    EXPECT_EQ(ShowMessage(IDS_INTERNAL_ERROR, c.style, 1), c.answer);
    // A Cancel command in a set without Cancel is answered the same way.
    ShowMessageAnswer(kAnswerCancel);
    EXPECT_EQ(ShowMessage(IDS_INTERNAL_ERROR, c.style, 1), c.answer);
  }
}

TEST_F(MessageTest, MissingStringIsReportedAndAnswersCancel) {
  EXPECT_EQ(ShowMessage(12345, kMessageYesNo), kAnswerCancel);
  ASSERT_EQ(GetShownMessageCount(), 1);
  EXPECT_EQ(GetShownMessageId(0), static_cast<UINT>(IDS_MISSING_STRING));
  EXPECT_STREQ(GetShownMessageText(0), "Internal error: couldn't load string 12345.");
}

TEST_F(MessageTest, MemoryMessagesNeedNoStringAndNoDialog) {
  ASSERT_EQ(ShowMemoryMessage(kMemoryMessagePrepare), 0);
  ResetMemoryMessageCount();
  EXPECT_EQ(ShowMessage(IDS_MEMORY_FAILED, kMessageYesNo), kAnswerOk);
  EXPECT_EQ(ShowMessage(IDS_MEMORY_LOW, kMessageOk), kAnswerOk);
  EXPECT_EQ(GetMemoryMessageCount(), 2);
  EXPECT_EQ(GetShownMessageCount(), 0);
  EXPECT_EQ(ShowMemoryMessage(7), 3);
  EXPECT_EQ(ShowMemoryMessage(kMemoryMessageRelease), 0);
}

TEST_F(MessageTest, TemplatesAndDefaultButtons) {
  const struct {
    UINT style;
    UINT templateId;
    int defaultButton;
  } cases[] = {
      {kMessageOk, IDD_MESSAGE_OK, kAnswerOk},
      {kMessageOkCancel | kMessageDefaultSecond, IDD_MESSAGE_OK_CANCEL, kAnswerCancel},
      {kMessageAbortRetryIgnore | kMessageDefaultThird, IDD_MESSAGE_ABORT_RETRY_IGNORE, kAnswerIgnore},
      {0x23 | kMessageDefaultSecond, IDD_MESSAGE_YES_NO_CANCEL, kAnswerNo},
      {0x23 | kMessageDefaultThird, IDD_MESSAGE_YES_NO_CANCEL, kAnswerCancel},
      {0x24 | kMessageDefaultThird, IDD_MESSAGE_YES_NO, kAnswerYes},
      {kMessageRetryCancel, IDD_MESSAGE_RETRY_CANCEL, kAnswerRetry},
      {0x09 | kMessageDefaultSecond, IDD_MESSAGE_OK, kAnswerOk}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.style);
    EXPECT_EQ(MessageTemplateId(c.style), c.templateId);
    EXPECT_EQ(MessageDefaultButton(c.style), c.defaultButton);
  }
  int buttons[3];
  ASSERT_EQ(MessageButtons(kMessageYesNoCancel, buttons), 3);
  EXPECT_EQ(buttons[0], kAnswerYes);
  EXPECT_EQ(buttons[1], kAnswerNo);
  EXPECT_EQ(buttons[2], kAnswerCancel);
}

TEST_F(MessageTest, AmpersandsAreShownNotUnderlined) {
  EXPECT_EQ(DoubleAmpersands("Salt & Pepper"), "Salt && Pepper");
  EXPECT_EQ(DoubleAmpersands("&&"), "&&&&");
  EXPECT_EQ(DoubleAmpersands(""), "");
  EXPECT_EQ(DoubleAmpersands(nullptr), "");
}

TEST_F(MessageTest, BeepTwiceThenShowUntilTheCountStartsAgain) {
  HWND window = reinterpret_cast<HWND>(0x1234);
  HWND other = reinterpret_cast<HWND>(0x5678);
  EXPECT_EQ(BeepOrMessageBox(window, IDS_INTERNAL_ERROR, kMessageOk, 1), 0);
  EXPECT_EQ(BeepOrMessageBox(window, IDS_INTERNAL_ERROR, kMessageOk, 2), 0);
  EXPECT_EQ(BeepOrMessageBox(other, IDS_INTERNAL_ERROR, kMessageOk, 9), 0);
  EXPECT_EQ(GetShownMessageCount(), 0);
  EXPECT_EQ(BeepOrMessageBox(window, IDS_INTERNAL_ERROR, kMessageOk, 3), kAnswerOk);
  EXPECT_EQ(BeepOrMessageBox(window, IDS_INTERNAL_ERROR, kMessageOk, 4), kAnswerOk);
  ASSERT_EQ(GetShownMessageCount(), 2);
  EXPECT_STREQ(GetShownMessageText(0), "Internal Error. (3)");
  ResetBeepCount(window);
  EXPECT_EQ(BeepOrMessageBox(window, IDS_INTERNAL_ERROR, kMessageOk, 5), 0);
  EXPECT_EQ(GetShownMessageCount(), 2);
}

TEST_F(MessageTest, TheCountOfAWindowIsItsPropertyAndEachBeepSounds) {
  PropertyAtoms = CreatePropertyAtoms();
  ASSERT_NE(PropertyAtoms, nullptr);
  HWND window = CreateWindow("STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  HWND focus =
      CreateWindow("EDIT", "", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  SetFocus(focus);
  const int beeps = UserBeepCount();
  EXPECT_EQ(BeepOrMessageBox(window, IDS_INTERNAL_ERROR, kMessageOk | kMessageIconExclamation, 1), 0);
  EXPECT_EQ(BeepOrMessageBox(window, IDS_INTERNAL_ERROR, kMessageOk, 2), 0);
  EXPECT_EQ(UserBeepCount(), beeps + 2);
  EXPECT_EQ(reinterpret_cast<UINT_PTR>(GetProp(window, PropertyAtomName(7))), 2u);
  EXPECT_EQ(BeepOrMessageBox(window, IDS_INTERNAL_ERROR, kMessageOk, 3), kAnswerOk);
  EXPECT_EQ(GetFocus(), focus);  // given back once the message is answered
  ResetBeepCount(window);
  EXPECT_EQ(GetProp(window, PropertyAtomName(7)), nullptr);
  DestroyWindow(focus);
  DestroyWindow(window);
  DeletePropertyAtoms(PropertyAtoms);
  PropertyAtoms = nullptr;
}

TEST_F(MessageTest, ChoiceAnswersOneToThreeAndZeroOnFailure) {
  ASSERT_EQ(ShowMemoryMessage(kMemoryMessagePrepare), 0);
  ShowMessageAnswer(2);
  EXPECT_EQ(ShowChoiceMessage(IDS_INTERNAL_ERROR, IDS_PRODUCT_TITLE, IDS_MEMORY_LOW, IDS_MEMORY_FAILED, 7),
            2);
  ASSERT_EQ(GetShownMessageCount(), 1);
  EXPECT_STREQ(GetShownMessageText(0), "Internal Error. (7)");
  ResetMemoryMessageCount();
  EXPECT_EQ(ShowChoiceMessage(IDS_INTERNAL_ERROR, IDS_PRODUCT_TITLE, IDS_MEMORY_LOW, IDS_MEMORY_FAILED, 7),
            0);
  EXPECT_EQ(GetMemoryMessageCount(), 1);
}

}  // namespace
