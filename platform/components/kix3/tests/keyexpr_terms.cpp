// Key expressions over raw records: which expressions bind to a table's fields, and the key each
// gives (a table of cases).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/components/kix3/keyexpr.h"

namespace {

// The fields lie back to back from offset 1, leaving byte 0 of the record to the mark dBASE keeps
// before the first field; a changed offset or width must be matched in kRecord.
std::vector<TableField> Fields() {
  std::vector<TableField> fields;
  auto add = [&fields](const char* name, char type, WORD offset, BYTE width) {
    TableField f{};
    // Copies at most one byte less than the array holds, so the zero from f's initialization still
    // ends a name that fills it.
    std::strncpy(f.name, name, sizeof f.name - 1);
    f.type = type;
    f.offset = offset;
    f.width = width;
    fields.push_back(f);
  };
  add("NAME", 'C', 1, 8);
  add("AMOUNT", 'N', 9, 7);
  add("BORN", 'D', 16, 8);
  return fields;
}

const char kRecord[] = " smith    -12.5019900517";  // NAME 1-8, AMOUNT 9-15, BORN 16-23

TEST(KeyExpressions, TermsGiveTheirKeys) {
  struct Case {
    const char* expression;
    // The widths of the terms added up: SUBSTR(NAME,4) leaves 5 of NAME's 8 characters and BORN
    // adds 8, giving 13. Unused where key is null.
    WORD length;
    const char* key;  // null: the expression does not bind
  } cases[] = {
      {"NAME", 8, "smith   "},
      {"upper(name)", 8, "SMITH   "},
      {"UPPER(NAME)+DTOS(BORN)", 16, "SMITH   19900517"},
      {"LEFT(NAME,3)+STR(AMOUNT,8,2)", 11, "smi  -12.50"},
      {"SUBSTR(NAME,2,3)", 3, "mit"},
      {"SUBSTR(NAME,4)+T->BORN", 13, "th   19900517"},
      {"STR(AMOUNT,2)", 2, "**"},
      {"UPPER(LEFT(NAME,2))", 2, "SM"},
      {"STR(NAME,5)", 5, nullptr},
      {"DTOS(NAME)", 8, nullptr},
      {"LEFT(NAME)", 8, nullptr},
      {"TRIM(NAME)", 8, nullptr},
      {"NOSUCH", 8, nullptr},
      {"NAME+", 8, nullptr},
  };
  std::vector<TableField> fields = Fields();
  for (const Case& c : cases) {
    std::vector<KeyTerm> terms;
    BOOL bound = BindKeyExpression(c.expression, fields, &terms);
    // Stops at a mismatch, since the terms of an expression that failed to bind can't be used for
    // a key below.
    ASSERT_EQ(bound, c.key != nullptr) << c.expression;
    if (!bound) continue;
    std::vector<BYTE> key;
    CharacterKey(terms, fields, reinterpret_cast<const BYTE*>(kRecord), c.length, &key);
    EXPECT_EQ(std::string(key.begin(), key.end()), c.key) << c.expression;
  }
}

// A date's number is its Julian day, 2448029 for 1990-05-17; wrapping AMOUNT in STR makes the key
// text again.
TEST(KeyExpressions, NumberAndDateFieldsAloneAreNumericKeys) {
  std::vector<TableField> fields = Fields();
  struct Case {
    const char* expression;
    BOOL numeric;
    double value;
  } cases[] = {
      {"AMOUNT", TRUE, -12.5}, {"BORN", TRUE, 2448029}, {"STR(AMOUNT)", FALSE, 0}, {"NAME", FALSE, 0}};
  for (const Case& c : cases) {
    std::vector<KeyTerm> terms;
    ASSERT_TRUE(BindKeyExpression(c.expression, fields, &terms)) << c.expression;
    EXPECT_EQ(IsNumericKey(terms, fields), c.numeric) << c.expression;
    if (c.numeric) {
      // Exact equality holds because -12.5 and a whole day number have no rounding in a double.
      EXPECT_EQ(NumericKeyValue(terms, fields, reinterpret_cast<const BYTE*>(kRecord)), c.value);
    }
  }
}

}  // namespace
