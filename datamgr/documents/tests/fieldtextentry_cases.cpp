// Typed text into value slots, one table of cases over every field type: the message answered, the
// slot's bytes afterwards and whether the slot changed.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "datamgr/documents/fieldtextentry.h"
#include "expr/velqexpr.h"
#include "kernel.h"

namespace {

using Bytes = std::vector<BYTE>;

constexpr BYTE kBlank = 0x80;

template <class T>
Bytes Slot(T value, WORD size = sizeof(T)) {
  Bytes slot(1 + size, 0);
  std::memcpy(slot.data() + 1, &value, sizeof value);
  return slot;
}
Bytes Number(double v) {
  return Slot(v);
}
Bytes Day(LONG v) {
  return Slot(v);
}
Bytes Flag(WORD v) {
  return Slot(v);
}
Bytes Text(const std::string& text, WORD valueSize) {
  Bytes slot(1 + valueSize, 0);
  std::memcpy(slot.data() + 1, text.data(), text.size());
  return slot;
}
Bytes Blank(WORD valueSize, BYTE fill = 0) {
  Bytes slot(1 + valueSize, fill);
  slot[0] = kBlank;
  return slot;
}

FieldDescriptor Field(WORD type, WORD length, SHORT decimals, WORD valueSize) {
  FieldDescriptor f{};
  f.type = type;
  f.length = length;
  f.decimals = static_cast<WORD>(decimals);
  f.valueSize = valueSize;
  return f;
}

const FieldDescriptor kShortInteger = Field(EXPR_NUMBER, 15, kIntegerDecimals, 8);
const FieldDescriptor kLongInteger = Field(EXPR_NUMBER, 6, kIntegerDecimals, 8);
const FieldDescriptor kFixed = Field(EXPR_NUMBER, 4, 2, 8);
const FieldDescriptor kFree = Field(EXPR_NUMBER, 3, kFreeDecimals, 8);
const FieldDescriptor kText = Field(EXPR_TEXT, 5, 0, 6);
const FieldDescriptor kDate = Field(EXPR_DATE, 8, 0, 4);
const FieldDescriptor kTime = Field(EXPR_TIME, 8, 0, 4);
const FieldDescriptor kBoolean = Field(EXPR_BOOLEAN, 1, 0, 2);
const FieldDescriptor kMemo = Field(EXPR_MEMO, 10, 0, 4);
const FieldDescriptor kPicture = Field(6, 10, 0, 4);

constexpr LONG k2000Jan2 = 730121;
constexpr LONG k1305 = (13 * 3600 + 5 * 60) * 100;

struct Case {
  const char* what;
  const FieldDescriptor* field;
  Bytes before;
  const char* text;
  WORD message;
  Bytes after;
  BOOL changed;
};

class TextEntry : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(EXPRINIT(GetModuleHandle(nullptr), &settings_, &procs_, 1), 0);
    settings_->decimalSep = '.';
    settings_->thousandSep = ',';
    settings_->dateSep = '/';
    settings_->dateOrder = EXPR_DATE_MDY;
    settings_->timeSep = ':';
    settings_->timeForm = 0;
    std::strcpy(settings_->morningSuffix, "AM");
    std::strcpy(settings_->afternoonSuffix, "PM");
    std::strcpy(settings_->trueWord, "Yes");
    std::strcpy(settings_->falseWord, "No");
    settings_->trueWordLength = 3;
    settings_->falseWordLength = 2;
  }
  void TearDown() override { EXPREXIT(); }
  ExprSettings* settings_ = nullptr;
  ExprHostProcs* procs_ = nullptr;
};

TEST_F(TextEntry, EveryTypeAnswersItsMessageSlotAndChange) {
  const Case cases[] = {
      // Numbers.
      {"integer", &kShortInteger, Blank(8), "12", 0, Number(12), TRUE},
      {"16-bit top", &kShortInteger, Blank(8), "32767", 0, Number(32767), TRUE},
      {"16-bit bottom", &kShortInteger, Blank(8), "-32767", 0, Number(-32767), TRUE},
      {"16-bit over", &kShortInteger, Number(5), "32768", kValueTooLong, Number(5), FALSE},
      {"16-bit under", &kShortInteger, Number(5), "-32768", kValueTooLong, Number(5), FALSE},
      {"wider integer kind", &kLongInteger, Blank(8), "32768", 0, Number(32768), TRUE},
      {"not a number", &kShortInteger, Number(5), "abc", kValueNotNumber, Number(5), FALSE},
      {"not a number keeps blank", &kFixed, Blank(8, 7), "x", kValueNotNumber, Blank(8, 7), FALSE},
      {"same number", &kFixed, Number(12.5), "12.50", 0, Number(12.5), FALSE},
      {"same bytes but blank", &kFixed,
       [] {
         Bytes b = Number(0);
         b[0] = kBlank;
         return b;
       }(),
       "0", 0, Number(0), TRUE},
      {"decimals rounded", &kFixed, Blank(8), "12.346", 0, Number(12.35), TRUE},
      {"integer digits fit", &kFixed, Blank(8), "1234.5", 0, Number(1234.5), TRUE},
      {"too many integer digits", &kFixed, Number(1), "12345", kValueTooLong, Number(1), FALSE},
      {"minus counts as a digit", &kFixed, Number(1), "-1234", kValueTooLong, Number(1), FALSE},
      {"leading zeros skipped", &kFixed, Blank(8), "001234", 0, Number(1234), TRUE},
      {"free decimals ignore the length", &kFree, Blank(8), "12345.678", 0, Number(12345.678), TRUE},
      // Texts.
      {"text", &kText, Blank(6), "abc", 0, Text("abc", 6), TRUE},
      {"full length", &kText, Blank(6), "abcde", 0, Text("abcde", 6), TRUE},
      {"blanks beyond are cut", &kText, Blank(6), "abcde   ", 0, Text("abcde", 6), TRUE},
      {"a character beyond", &kText, Text("xy", 6), "abcde  z", kValueTooLong, Text("xy", 6), FALSE},
      {"same text", &kText, Text("abc", 6), "abc", 0, Text("abc", 6), FALSE},
      {"other letter case", &kText, Text("abc", 6), "ABC", 0, Text("ABC", 6), TRUE},
      {"shorter text zero-fills", &kText, Text("abcde", 6), "ab", 0, Text("ab", 6), TRUE},
      {"longer text", &kText, Text("ab", 6), "abc", 0, Text("abc", 6), TRUE},
      // Dates and times.
      {"date", &kDate, Blank(4), "1/2/2000", 0, Day(k2000Jan2), TRUE},
      {"same date", &kDate, Day(k2000Jan2), "01/02/2000", 0, Day(k2000Jan2), FALSE},
      {"not a date", &kDate, Day(k2000Jan2), "soon", kValueNotDate, Day(k2000Jan2), FALSE},
      {"time", &kTime, Blank(4), "13:05", 0, Day(k1305), TRUE},
      {"same time", &kTime, Day(k1305), "1:05 PM", 0, Day(k1305), FALSE},
      {"not a time", &kTime, Day(k1305), "noon", kValueNotTime, Day(k1305), FALSE},
      // Booleans by the false word's prefix.
      {"N", &kBoolean, Blank(2), "N", 0, Flag(0), TRUE},
      {"no", &kBoolean, Blank(2), "no", 0, Flag(0), TRUE},
      {"Nope", &kBoolean, Blank(2), "Nope", 0, Flag(0), TRUE},
      {"0", &kBoolean, Blank(2), "0", 0, Flag(0), TRUE},
      {"Yes", &kBoolean, Blank(2), "Yes", 0, Flag(1), TRUE},
      {"1", &kBoolean, Blank(2), "1", 0, Flag(1), TRUE},
      {"x", &kBoolean, Blank(2), "x", 0, Flag(1), TRUE},
      {"same truth", &kBoolean, Flag(7), "Yes", 0, Flag(7), FALSE},
      {"truth changes", &kBoolean, Flag(7), "No", 0, Flag(0), TRUE},
      // What cannot be typed, and empty texts.
      {"memo", &kMemo, Blank(4), "text", kValueCannotBeTyped, Blank(4), FALSE},
      {"picture", &kPicture, Blank(4), "text", kValueCannotBeTyped, Blank(4), FALSE},
      {"empty blanks a value", &kFixed, Number(3), "", 0,
       [] {
         Bytes b = Number(3);
         b[0] = kBlank;
         return b;
       }(),
       TRUE},
      {"empty on a blank", &kText, Blank(6), "", 0, Blank(6), FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes slot = c.before;
    BOOL changed = 2;
    EXPECT_EQ(SetFieldFromText(slot.data(), c.text, c.field, &changed), c.message);
    EXPECT_EQ(slot, c.after);
    EXPECT_EQ(changed, c.changed);
  }
}

TEST_F(TextEntry, NumbersAreCheckedAgainstTheirField) {
  struct Row {
    const FieldDescriptor* field;
    const char* text;
    int fits;
    double value;
  } rows[] = {
      {&kShortInteger, "32767", 1, 32767},
      {&kShortInteger, "-32768", 0, 0},
      {&kFree, "999", 1, 999},
      {&kFree, "1000", 0, 0},
      {&kFree, "-0012.5", 1, -12.5},
      {&kFixed, "9999.994", 1, 9999.99},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    double value = -1;
    WORD status = 9;
    EXPECT_EQ(ParseFieldNumber(r.field, r.text, &value, &status), r.fits);
    if (r.fits) {
      EXPECT_EQ(status, 0);
      EXPECT_DOUBLE_EQ(value, r.value);
    }
  }
  EXPECT_EQ(IntegerDigitsFit(3, 0, "999"), 1);
  EXPECT_EQ(IntegerDigitsFit(3, 0, "-999"), 0);
  EXPECT_EQ(IntegerDigitsFit(3, 0, "000999.999"), 1);
  EXPECT_EQ(IntegerDigitsFit(3, 0, "1,234"), 0);
}

}  // namespace
