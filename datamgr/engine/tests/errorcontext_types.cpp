// The error reporter names database types and their field limits from the database-type table once
// the table is built.
#include <gtest/gtest.h>

#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/tests/driver_fixture.h"
#include "utils/errreport.h"
#include "utils/message.h"

namespace {

using ErrorContextTypes = DriverFolder;

TEST_F(ErrorContextTypes, FieldDefinitionMessagesNameTheTypeAndItsLimit) {
  ASSERT_EQ(Build(), 0);
  const DatabaseType& foxpro = *GetDatabaseType(2);
  const struct {
    int16_t code;
    WORD type;
    WORD detailWord;
    int16_t slot;
    std::string text;
  } cases[] = {
      {-5016, 1, 145, 1,
       "A dBASE IV Text field's total length must be from 1 to " +
           std::to_string(GetDatabaseType(1)->fieldLimits[1].maxWidth) + "."},
      {-5017, 2, 144, 0,
       "A Foxpro Numeric field may have 0 to " + std::to_string(foxpro.fieldLimits[0].maxDecimals) +
           " decimal places."},
      {-5012, 0, 145, 1,
       "A dBASE III+ Text field name may be 1 to " +
           std::to_string(GetDatabaseType(0)->fieldLimits[1].maxNameLength) + " characters long."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ResetShownMessages();
    ErrorInfo info{};
    info.code = c.code;
    info.databaseType = c.type;
    info.detailWord = c.detailWord;
    info.number = c.slot;
    ReportError(&info);
    ASSERT_EQ(GetShownMessageCount(), 1);
    EXPECT_EQ(GetShownMessageText(0), c.text);
  }
}

TEST_F(ErrorContextTypes, KindNamesComeFromTheType) {
  ASSERT_EQ(Build(), 0);
  ErrorInfo info{};
  info.code = -5014;
  info.secondName = "NET PRICE";
  info.databaseType = 2;
  ReportError(&info);
  ASSERT_EQ(GetShownMessageCount(), 1);
  EXPECT_STREQ(GetShownMessageText(0),
               "\"NET PRICE\" includes characters that cannot be in a valid Foxpro field name.");
  // A type index past the table leaves the name out rather than the message.
  ResetShownMessages();
  info.databaseType = 999;
  ReportError(&info);
  ASSERT_EQ(GetShownMessageCount(), 1);
  EXPECT_STREQ(GetShownMessageText(0),
               "\"NET PRICE\" includes characters that cannot be in a valid field name.");
}

}  // namespace
