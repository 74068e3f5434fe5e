// ShowMessage without the message dialogs: the formatted text, the queued answers, and the answer
// when nobody answers (as Esc would give it in each button set).
#include <gtest/gtest.h>

#include "utils/message.h"
#include "utils/resource_ids.h"

namespace {

TEST(ShowMessage, FormatsTheTextAndTakesQueuedAnswers) {
  ResetShownMessages();
  ShowMessageAnswer(kAnswerRetry);
  EXPECT_EQ(ShowMessage(IDS_INTERNAL_ERROR, kMessageRetryCancel, 42), kAnswerRetry);
  ASSERT_EQ(GetShownMessageCount(), 1);
  EXPECT_EQ(GetShownMessageId(0), static_cast<UINT>(IDS_INTERNAL_ERROR));
  EXPECT_STREQ(GetShownMessageText(0), "Internal Error. (42)");
  EXPECT_STREQ(GetShownMessageText(5), "");
  ResetShownMessages();
}

TEST(ShowMessage, NobodyAnsweringIsEscape) {
  ResetShownMessages();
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
  }
  ResetShownMessages();
}

TEST(ShowMessage, MissingStringAnswersCancelAndShowsNothing) {
  ResetShownMessages();
  ShowMessageAnswer(kAnswerYes);
  EXPECT_EQ(ShowMessage(12345, kMessageYesNo), kAnswerCancel);
  EXPECT_EQ(GetShownMessageCount(), 0);
  ResetShownMessages();
}

}  // namespace
