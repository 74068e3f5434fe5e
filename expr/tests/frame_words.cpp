// True and false words from the host's strings 416 and 417, at most 13 characters each.
#include <gtest/gtest.h>

#include "expr/tests/testhost.h"

namespace {

TEST(FrameWords, ComeFromTheHost) {
  testhost::RegisterHostResources("Ja", "Nein, niemals nicht");
  ExprSettings* settings = testhost::Start();
  ASSERT_NE(settings, nullptr);
  EXPECT_STREQ(settings->trueWord, "Ja");
  EXPECT_EQ(settings->trueWordLength, 2);
  EXPECT_STREQ(settings->falseWord, "Nein, niemals");
  EXPECT_EQ(settings->falseWordLength, 13);
  char text[16];
  BOOLTOA(1, text, 10);
  EXPECT_STREQ(text, "Ja");
  EXPECT_EQ(ATOBOOL("nein"), 0);
  EXPECT_EQ(ATOBOOL("no"), 1);
}

}  // namespace
