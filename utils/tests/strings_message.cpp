// The prepared low-memory messages.
#include <gtest/gtest.h>

#include "heap.h"
#include "user/testing.h"
#include "utils/message.h"

namespace {

TEST(ShowMemoryMessage, PreparedTextsShowWithoutMemory) {
  ASSERT_EQ(ShowMemoryMessage(kMemoryMessagePrepare), 0);
  ResetMemoryMessageCount();
  MemDebugFailAfter(0);
  UserClearMessageBoxLog();
  int low = ShowMemoryMessage(kMemoryMessageLow);
  int failed = ShowMemoryMessage(kMemoryMessageFailed);
  MemDebugFailAfter(-1);
  int count = 0;
  const std::string* log = UserMessageBoxLog(&count);
  std::string shown;
  for (int i = 0; i < count; ++i) shown += log[i] + "\n";
  EXPECT_EQ(low, 1);
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(GetMemoryMessageCount(), 2);
  EXPECT_NE(shown.find("Memory is low. Please close some windows."), std::string::npos) << shown;
  EXPECT_NE(shown.find("Not enough memory to perform that operation."), std::string::npos) << shown;
  EXPECT_NE(shown.find("Orvex Velquist"), std::string::npos) << shown;
  EXPECT_EQ(ShowMemoryMessage(kMemoryMessageRelease), 0);
  EXPECT_EQ(ShowMemoryMessage(9), 5);
}

}  // namespace
