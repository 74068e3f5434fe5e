// A program without the database template resource: loading the list says so in the program's words.
#include <gtest/gtest.h>

#include "datamgr/fields/databasetemplates.h"
#include "utils/message.h"
#include "utils/resource_ids.h"

TEST(DatabaseTemplatesMissing, AMissingResourceIsAnInternalResourceError) {
  ResetShownMessages();
  HGLOBAL resource = reinterpret_cast<HGLOBAL>(1);
  DatabaseTemplate* list = reinterpret_cast<DatabaseTemplate*>(1);
  EXPECT_EQ(LoadDatabaseTemplates(&resource, &list), 0);
  EXPECT_EQ(resource, nullptr);
  EXPECT_EQ(list, nullptr);
  ASSERT_EQ(GetShownMessageCount(), 1);
  EXPECT_EQ(GetShownMessageId(0), static_cast<UINT>(IDS_INTERNAL_ERROR_RESOURCES));
}
