// The names of calculated fields and variables: any characters up to 32, or a quoted name whose
// quotes are removed, with the codes of each fault.
#include <gtest/gtest.h>

#include <cstring>

#include "datamgr/fields/calcfieldnames.h"

namespace {

TEST(CalcFieldNames, CalculatedAndVariableNamesFollowTheQuotedNameRule) {
  struct Case {
    const char* in;
    SHORT status;
    const char* out;
  };
  const Case cases[] = {
      {"Total Due", 0, "Total Due"},
      {"", -5011, ""},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", 0, "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456", -5012, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456"},
      {"\"A + B\"", 0, "A + B"},
      {"\"\"", -5011, "\"\""},
      {"\"open", -5013, "\"open"},
      {"\"in\"side\"", -5014, "\"in\"side\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    char text[64];
    std::strcpy(text, c.in);
    EXPECT_EQ(CheckQuotedName(text), c.status);
    EXPECT_STREQ(text, c.out);
  }
}

}  // namespace
