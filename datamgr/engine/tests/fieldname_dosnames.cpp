// The DOS file-name check: trimming, the 8.3 rule, device names, forbidden characters and the
// extensions a database type demands.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/fieldname.h"
#include "datamgr/engine/tests/driver_fixture.h"

TEST(DosFileNames, CheckCodes) {
  const struct {
    const char* name;
    WORD code;
    const char* trimmed;
  } cases[] = {
      {"con.dbf", kFileNameDevice, "con.dbf"},
      {"Con", kFileNameDevice, "Con"},
      {"LPT3.TXT", kFileNameDevice, "LPT3.TXT"},
      {"con1", 0, "con1"},
      {"report.text", kFileNameLongExtension, "report.text"},
      {"a.b.c", kFileNameTwoDots, "a.b.c"},
      {"abcdefghi.dbf", kFileNameTooLong, "abcdefghi.dbf"},
      {"abcdefghi", kFileNameTooLong, "abcdefghi"},
      {"abcdefgh.dbf", 0, "abcdefgh.dbf"},
      {"my file.dbf", kFileNameBadCharacter, "my file.dbf"},
      {"a+b", kFileNameBadCharacter, "a+b"},
      {"a[1]", kFileNameBadCharacter, "a[1]"},
      {"", kFileNameEmpty, ""},
      {" \t ", kFileNameEmpty, ""},
      {"\"\"", kFileNameEmpty, ""},
      {"  \"orders.dbf\"  ", 0, "orders.dbf"},
      {" \"my file\" ", kFileNameBadCharacter, "my file"},
  };
  for (const auto& c : cases) {
    char name[64];
    std::strcpy(name, c.name);
    EXPECT_EQ(ValidateDosFileName(name, 0, -1), c.code) << '"' << c.name << '"';
    EXPECT_STREQ(name, c.trimmed) << '"' << c.name << '"';
  }
}

using DosFileNamesOfTypes = DriverFolder;

TEST_F(DosFileNamesOfTypes, ATypeThatDemandsItsExtensionsRefusesOthers) {
  ASSERT_EQ(Build(), 0);
  const int dbase4 = IndexOfCode(kTypeDbase4);
  ASSERT_GE(dbase4, 0);
  for (const char* good : {"orders.dbf", "ORDERS.DBF", "orders"}) {
    char name[32];
    std::strcpy(name, good);
    EXPECT_EQ(ValidateDosFileName(name, 0, dbase4), 0) << good;
  }
  char name[32] = "orders.txt";
  EXPECT_EQ(ValidateDosFileName(name, 0, dbase4), kFileNameWrongExtension);
  std::strcpy(name, "orders.txt");
  EXPECT_EQ(ValidateDosFileName(name, 0, -1), 0);  // no type: any extension
}
