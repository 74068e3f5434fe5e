// ReportError: the message a code chooses, its arguments, and formatting that never reads past the
// arguments it was given.
#include <gtest/gtest.h>

#include <string>

#include "utils/errreport.h"
#include "utils/message.h"
#include "utils/resource_ids.h"

namespace {

class ReportErrorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetShownMessages();
    ShowMemoryMessage(kMemoryMessagePrepare);
    ResetMemoryMessageCount();
  }
  void TearDown() override { ResetShownMessages(); }
};

TEST_F(ReportErrorTest, ChoosesTheMessageOfTheCode) {
  const struct {
    int16_t code;
    uint16_t messageId;
    uint32_t detailNumber;
    uint16_t detailWord;
    const char* name;
    UINT shownId;
    const char* text;
  } cases[] = {
      {32, 0, 0, 0, "C:\\DATA\\PARTS.DBF", IDS_ERR_SOMEONE_USING, "Someone is using C:\\DATA\\PARTS.DBF."},
      {2, 0, 0, 0, nullptr, IDS_ERR_DOS, "DOS error. (2)"},
      {4, 0, 0, 0, nullptr, IDS_ERR_TOO_MANY_FILES, "Too many files open.  Close some files and try again."},
      {-1001, 0, 0, 0, "ORDERS", IDS_ERR_FIND_DATABASE, "Couldn't find database \"ORDERS.\""},
      {-1234, 0, 0, 0, nullptr, IDS_INTERNAL_ERROR, "Internal Error. (-1234)"},
      {-900, 0, 0x12345, 0, nullptr, IDS_ERR_DIALOG_INTERNAL, "Windows Internal Dialog Error 0x12345."},
      {-5501, 0, 0, 0, "A.LONGX", IDS_ERR_LONG_EXTENSION,
       "The name \"A.LONGX\" has too long an extension.  Please specify an extension that is three "
       "characters or fewer."},
      {-6045, 0, 0, 0, "C:\\DB\\STOCK.DBF", IDS_ERR_NO_PERMISSION,
       "Don't have permission to perform that operation on database \"STOCK.DBF\"."},
      {-5000, 33120, 0, 0, nullptr, IDS_ERR_PARADOX_NET,
       "Cannot change Paradox networking when there are Paradox databases open."},
      // An id equal to the code is shown as it stands.
      {static_cast<int16_t>(32946), 32946, 0, 0, nullptr, IDS_ERR_DOS, "DOS error. (-32590)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    ResetShownMessages();
    ErrorInfo info{};
    info.code = c.code;
    info.messageId = c.messageId;
    info.detailNumber = c.detailNumber;
    info.detailWord = c.detailWord;
    info.name = c.name;
    EXPECT_EQ(ReportError(&info), kAnswerOk);
    EXPECT_EQ(info.messageId, c.shownId);
    ASSERT_EQ(GetShownMessageCount(), 1);
    EXPECT_EQ(GetShownMessageId(0), c.shownId);
    EXPECT_STREQ(GetShownMessageText(0), c.text);
  }
}

TEST_F(ReportErrorTest, QuietCases) {
  ErrorInfo info{};
  info.code = kAlreadyReported;
  EXPECT_EQ(ReportError(&info), kAlreadyReported);
  info = ErrorInfo{};
  info.code = -900;
  info.detailNumber = 0x1008;
  EXPECT_EQ(ReportError(&info), 1);
  // The text needs the table's file; without one nothing is shown.
  info = ErrorInfo{};
  info.code = 32;
  EXPECT_EQ(ReportError(&info), 0);
  EXPECT_EQ(GetShownMessageCount(), 0);
  EXPECT_EQ(ReportError(nullptr), 0);
}

TEST_F(ReportErrorTest, OutOfMemoryUsesThePreparedBox) {
  ErrorInfo info{};
  info.code = -1000;
  EXPECT_EQ(ReportError(&info), kAnswerOk);
  EXPECT_EQ(info.messageId, IDS_MEMORY_FAILED);
  EXPECT_EQ(GetMemoryMessageCount(), 1);
}

TEST_F(ReportErrorTest, TtyPrinterAndFieldKindFamilies) {
  ErrorInfo info{};
  info.code = -900;
  info.detailNumber = 0x100A;
  info.name = "tty";
  ReportError(&info);
  EXPECT_EQ(info.messageId, 33108);
  info = ErrorInfo{};
  info.code = -5016;
  info.detailWord = 153;
  ReportError(&info);
  EXPECT_EQ(info.messageId, 33197);
  info = ErrorInfo{};
  info.code = -5012;
  info.detailWord = 145;
  ReportError(&info);
  EXPECT_EQ(info.messageId, 33202);
}

int g_hourglass = 0;
int g_hourglassSeen = -1;

TEST_F(ReportErrorTest, TheHourglassIsOffWhileTheMessageIsUpAndBackOnEveryPath) {
  SetHourglassCountSetter([](int count) {
    int previous = g_hourglass;
    g_hourglass = count;
    return previous;
  });
  SetMessageDialogRunner([](UINT, LPCSTR, LPCSTR, UINT) {
    g_hourglassSeen = g_hourglass;
    return kAnswerOk;
  });
  struct Case {
    const char* name;
    int16_t code;
    LPCSTR fileName;
    int result;
    bool shown;
  };
  const Case cases[] = {
      {"shown", -1234, nullptr, kAnswerOk, true},
      {"silent", -900, nullptr, 1, false},
      {"missing its text", 32, nullptr, 0, false},
      {"already reported", kAlreadyReported, nullptr, kAlreadyReported, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_hourglass = 3;
    g_hourglassSeen = -1;
    ErrorInfo info{};
    info.code = c.code;
    info.detailNumber = c.code == -900 ? 0x1008 : 0;
    info.name = c.fileName;
    EXPECT_EQ(ReportError(&info), c.result);
    EXPECT_EQ(g_hourglassSeen, c.shown ? 0 : -1);
    EXPECT_EQ(g_hourglass, 3);
  }
  SetMessageDialogRunner(nullptr);
  SetHourglassCountSetter(nullptr);
}

TEST(FormatMessageArgs, MissingOrMismatchedArgumentsShowNothing) {
  const MessageArg args[] = {{true, 0, "Parts"}, {false, -5, nullptr}};
  const struct {
    const char* format;
    int count;
    const char* expected;
  } cases[] = {
      {"%s has %d", 2, "Parts has -5"}, {"%s has %d and %s", 2, "Parts has -5 and "},
      {"%s, %s", 1, "Parts, "},         {"%d%%", 0, "%"},
      {"%d and %s", 2, " and "},        {"%-6s|%4d|", 2, "Parts |  -5|"},
      {"0x%x %lu", 2, "0x 4294967291"}, {"trailing %", 0, "trailing "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    char out[64];
    FormatMessageArgs(c.format, args, c.count, out, sizeof out);
    EXPECT_STREQ(out, c.expected);
  }
  const MessageArg number[] = {{false, -5, nullptr}};
  char out[64];
  FormatMessageArgs("%x %d", number, 1, out, sizeof out);
  EXPECT_STREQ(out, "fffb ");
  char small[6];
  FormatMessageArgs("%s is long", args, 1, small, sizeof small);
  EXPECT_STREQ(small, "Parts");
}

}  // namespace
