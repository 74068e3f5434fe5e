// Display formats made from a template and a typed value: the value's quotes doubled in place so
// that the value comes back whole from the compiled format, nothing but "%s" and "%%" read from the
// template, and a text longer than the format text's room cut to it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "datamgr/fields/tests/formulastest.h"
#include "expr/velqexpr.h"
#include "resource/styles/fieldformat.h"
#include "resource/styles/quotedformats.h"

namespace {

SHORT NoFields(DWORD, LPVOID, WORD* blank, ExprContext) {
  *blank = 1;
  return 0;
}

// The text the compiled format gives; "(fails)" when it does not evaluate to a text.
std::string Evaluate(const BYTE* block) {
  EvalResult result{};
  if (EXPREVAL(block + kFormatHeaderSize, &result, &NoFields, nullptr, 0) != 0 || result.type != EXPR_TEXT)
    return "(fails)";
  return std::string(static_cast<const char*>(result.address), result.length);
}

class QuotedFormats : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(formulatest::StartFormulaLibrary(), nullptr); }
};

TEST_F(QuotedFormats, TheValueComesBackWholeFromTheFormat) {
  struct Case {
    const char* format;
    const char* value;
    const char* doubled;
    const char* shown;
  };
  const Case cases[] = {
      {"Combine('%s','!')", "plain", "plain", "plain!"},
      {"Combine('%s','!')", "O'Brien", "O''Brien", "O'Brien!"},
      {"Combine('%s','!')", "''", "''''", "''!"},
      {"Combine('%s','!')", "", "", "!"},
      // Other per cent signs of the value or the template are no formats.
      {"Combine('%s','%%%d')", "%s%d", "%s%d", "%s%d%%d"},
  };
  for (const Case& c : cases) {
    char value[64] = "";
    std::strcpy(value, c.value);
    BYTE block[kFormatBufferSize] = {};
    const WORD size = CompileQuotedValueFormula(c.format, block, value);
    EXPECT_STREQ(value, c.doubled) << c.value;
    EXPECT_EQ(size, ReadLE16(block)) << c.value;
    EXPECT_GT(size, kFormatHeaderSize) << c.value;
    EXPECT_EQ(Evaluate(block), c.shown) << c.format << " " << c.value;
  }
}

TEST_F(QuotedFormats, AValueTooLongForTheTextIsCut) {
  // 95 characters of value in the 100-byte text: the closing quote falls off, and the text that does
  // not compile gives the incomplete format.
  std::string value(95, 'a');
  value.resize(200, '\0');
  BYTE block[kFormatBufferSize] = {};
  EXPECT_GT(CompileQuotedValueFormula("Combine('%s','!')", block, value.data()), kFormatHeaderSize);
  EXPECT_NE(Evaluate(block), std::string(95, 'a') + "!");
  // 80 characters fit.
  std::string fits(80, 'b');
  fits.resize(200, '\0');
  CompileQuotedValueFormula("Combine('%s','!')", block, fits.data());
  EXPECT_EQ(Evaluate(block), std::string(80, 'b') + "!");
}

}  // namespace
