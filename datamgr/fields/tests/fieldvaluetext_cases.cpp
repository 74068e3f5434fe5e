// Value slots as text: by type, through the document's display formats, and when a format's text
// does not fit; the placeholder of a format is put back after every evaluation; the text formats'
// functions and pictures are found in their code.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "datamgr/fields/fieldvaluetext.h"
#include "datamgr/fields/formatsample.h"
#include "datamgr/fields/tests/fieldstest.h"
#include "datamgr/fields/tests/formatblock.h"
#include "expr/velqexpr.h"
#include "kernel.h"

namespace {

using Bytes = std::vector<BYTE>;

// Builds a slot as a leading byte, 0 for a value that is present, followed by the raw value. The
// type of the argument sets the width, so callers write LONG{...} or WORD{...} to get four or two
// bytes.
template <class T>
Bytes Slot(T value) {
  Bytes slot(1 + sizeof(T), 0);
  // The value starts at offset 1 and is not aligned, so it is copied as bytes.
  std::memcpy(slot.data() + 1, &value, sizeof value);
  return slot;
}
// The value size includes the terminator, which the zero fill supplies: "abcde" takes 6. The text
// must not be longer than the value size.
Bytes Text(const std::string& text, WORD valueSize) {
  Bytes slot(1 + valueSize, 0);
  std::memcpy(slot.data() + 1, text.data(), text.size());
  return slot;
}
Bytes Blank(WORD valueSize) {
  Bytes slot(1 + valueSize, 0);
  // The leading byte alone marks a blank. The value bytes are zero, so a blank number differs from
  // the number 0 in this byte and nowhere else.
  slot[0] = 0x80;
  return slot;
}

FieldDescriptor Descriptor(WORD type, WORD length, WORD valueSize) {
  FieldDescriptor f{};
  f.type = type;
  f.length = length;
  f.valueSize = valueSize;
  return f;
}

using formattest::FormatBlock;

class ValueText : public fieldtest::FieldsTest {
 protected:
  // The base class makes the document current first; then the engine starts and fills in
  // settings_, which has to happen before the fields below can be written.
  void SetUp() override {
    FieldsTest::SetUp();
    ASSERT_EQ(EXPRINIT(GetModuleHandle(nullptr), &settings_, &procs_, 1), 0);
    // Fixing the separators, order and words here keeps the expected texts independent of the
    // machine: "1/2/2000" needs month first, no leading zeros and a four-digit year.
    settings_->decimalSep = '.';
    settings_->dateSep = '/';
    settings_->dateOrder = EXPR_DATE_MDY;
    settings_->monthLeadingZero = 0;
    settings_->dayLeadingZero = 0;
    settings_->fourDigitYear = 1;
    settings_->timeSep = ':';
    settings_->timeForm = 1;
    settings_->afternoonSuffix[0] = '\0';
    std::strcpy(settings_->trueWord, "Yes");
    std::strcpy(settings_->falseWord, "No");
  }
  void TearDown() override {
    // Taken down in reverse order: the engine ends before the base class frees the document.
    EXPREXIT();
    FieldsTest::TearDown();
  }
  WORD AddFormat(const char* text) {
    Bytes block = FormatBlock(text);
    return AddDisplayFormat(doc_, block.data());
  }
  ExprSettings* settings_ = nullptr;
  ExprHostProcs* procs_ = nullptr;
};

TEST_F(ValueText, ByTypeAndThroughDisplayFormats) {
  const WORD upper = AddFormat("Upper(\"X\")");
  const WORD twoPlaces = AddFormat("NumToText(\"X\", '0.00')");
  // Format numbers start at 1, which leaves 0 in the rows below to mean no format. Number 9 is
  // past the two added here and gives the plain text.
  ASSERT_EQ(upper, 1);
  ASSERT_EQ(twoPlaces, 2);
  const FieldDescriptor number = Descriptor(EXPR_NUMBER, 10, 8);
  const FieldDescriptor text = Descriptor(EXPR_TEXT, 5, 6);
  const FieldDescriptor date = Descriptor(EXPR_DATE, 8, 4);
  const FieldDescriptor time = Descriptor(EXPR_TIME, 8, 4);
  const FieldDescriptor boolean = Descriptor(EXPR_BOOLEAN, 1, 2);
  const FieldDescriptor memo = Descriptor(EXPR_MEMO, 10, 4);
  const FieldDescriptor picture = Descriptor(6, 10, 4);
  // The size includes the terminator, so 4 leaves three characters. Text is cut to fit, but a
  // number too wide becomes stars, never a shortened number. A formatted text that does not fit
  // falls back to the plain one: "abcde" through Upper gives "abc", not "ABC". Times count
  // hundredths of a second, and the seconds are shown when they are not zero.
  struct Row {
    const char* what;
    const FieldDescriptor* field;
    Bytes slot;
    WORD format;
    WORD size;
    const char* shown;
  } rows[] = {
      {"number", &number, Slot(12.5), 0, 40, "12.5"},
      {"number formatted", &number, Slot(12.5), twoPlaces, 40, "12.50"},
      {"format beyond the list", &number, Slot(12.5), 9, 40, "12.5"},
      {"number too wide", &number, Slot(123456.0), 0, 4, "***"},
      {"text", &text, Text("abcde", 6), 0, 40, "abcde"},
      {"text cut", &text, Text("abcde", 6), 0, 4, "abc"},
      {"text formatted", &text, Text("abc", 6), upper, 40, "ABC"},
      {"formatted text does not fit", &text, Text("abcde", 6), upper, 4, "abc"},
      {"blank", &number, Blank(8), 0, 40, ""},
      {"blank formatted", &text, Blank(6), upper, 40, ""},
      {"date", &date, Slot(LONG{730121}), 0, 40, "1/2/2000"},
      {"time with seconds", &time, Slot(LONG{(13 * 3600 + 5 * 60 + 9) * 100}), 0, 40, "13:05:09"},
      {"time without", &time, Slot(LONG{(13 * 3600 + 5 * 60) * 100}), 0, 40, "13:05"},
      {"true", &boolean, Slot(WORD{1}), 0, 40, "Yes"},
      {"false cut", &boolean, Slot(WORD{0}), 0, 2, "N"},
      {"memo", &memo, Slot(DWORD{1}), 0, 40, "Not valid type"},
      {"picture", &picture, Slot(DWORD{1}), 0, 40, "Not valid type"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    std::string out(r.size, '?');
    const int n = FormatFieldValue(out.data(), r.size, r.slot.data(), r.field, r.format);
    EXPECT_STREQ(out.c_str(), r.shown);
    // The result is the length actually written, not the length wanted: the cut "abcde" answers 3.
    EXPECT_EQ(n, static_cast<int>(std::strlen(r.shown)));
  }
}

TEST_F(ValueText, AFormatIsBoundToEachValueAndPutBack) {
  Bytes block = FormatBlock("Upper(\"X\")");
  // Evaluation binds the value inside the block itself, so a copy is kept to compare byte for byte
  // afterwards.
  const Bytes before = block;
  const ExprValueDesc text{EXPR_TEXT, 8, 0};
  const Bytes value = Text("mixed Up", 9);
  char out[20];
  // The length goes in as the room without the terminator and comes back as the length of the
  // result.
  WORD length = sizeof out - 1;
  EXPECT_EQ(EvaluateFormatSample(&text, block.data(), value.data(), &length, out), 0);
  EXPECT_STREQ(out, "MIXED UP");
  EXPECT_EQ(length, 8);
  EXPECT_EQ(block, before);
  // One less than the 8 characters of "MIXED UP". The status is still 0 and the text is empty
  // rather than cut, and the block has to be restored in this case too.
  length = 7;
  EXPECT_EQ(EvaluateFormatSample(&text, block.data(), value.data(), &length, out), 0);
  EXPECT_STREQ(out, "") << "a result longer than the room gives no text";
  EXPECT_EQ(length, 0);
  EXPECT_EQ(block, before);
}

TEST_F(ValueText, KeyValuesAreReadByTypeAndBlanksStayBlank) {
  BYTE reserve[16];
  BYTE* to = reserve;
  // Neither 0 nor 1, so the first check fails unless the call really sets the flag.
  WORD blank = 9;
  const Bytes blankNumber = Blank(8);
  KeyValuePart part{blankNumber.data(), EXPR_NUMBER, 8};
  // The key part travels through the engine's opaque context argument, so the callback gets it by
  // a cast.
  EXPECT_EQ(ReadKeyValue(0, &to, &blank, reinterpret_cast<ExprContext>(&part)), 0);
  EXPECT_EQ(blank, 1) << "a blank key part is blank, not zero";
  const Bytes number = Slot(2.5);
  part = {number.data(), EXPR_NUMBER, 8};
  EXPECT_EQ(ReadKeyValue(0, &to, &blank, reinterpret_cast<ExprContext>(&part)), 0);
  EXPECT_EQ(blank, 0);
  double read = 0;
  std::memcpy(&read, reserve, sizeof read);
  EXPECT_EQ(read, 2.5);
  const Bytes text = Text("abc", 6);
  // Filling with letters shows that the terminators come from the call and were not in the buffer
  // before.
  std::memset(reserve, 'A', sizeof reserve);
  part = {text.data(), EXPR_TEXT, 5};
  EXPECT_EQ(ReadKeyValue(0, &to, &blank, reinterpret_cast<ExprContext>(&part)), 0);
  EXPECT_STREQ(reinterpret_cast<char*>(reserve), "abc");
  // Offset 5 is the byte just past the part's length of 5, so the buffer ends there even for a
  // text as long as the field.
  EXPECT_EQ(reserve[5], 0);
  const Bytes memo = Slot(DWORD{1});
  part = {memo.data(), EXPR_MEMO, 4};
  // A memo is refused with -1 instead of being read as a blank or a number.
  EXPECT_EQ(ReadKeyValue(0, &to, &blank, reinterpret_cast<ExprContext>(&part)), -1);
}

TEST_F(ValueText, TheTextFormatsFunctionAndTheNumberPictureAreFound) {
  struct Row {
    const char* text;
    WORD function;
  } rows[] = {
      {"Upper(\"X\")", kFunctionUpper}, {"Lower(\"X\")", kFunctionLower}, {"Proper(\"X\")", kFunctionProper}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    const Bytes block = FormatBlock(r.text);
    WORD kind = 0, index = 0;
    // The search starts behind the block's header. With an index pointer it looks for a function
    // call and answers the place of the function's number, stored as a little-endian word.
    const FormulaCode* at = FindFormatFunction(block.data() + kFormatBlockHeaderSize, &kind, &index);
    ASSERT_NE(at, nullptr);
    EXPECT_EQ(kind, kFormatFoundCall);
    EXPECT_EQ(index, r.function);
    EXPECT_EQ(ReadLE16(at), r.function);
  }
  // The added 1.5 puts another constant into the code, so the search has to pass over it and still
  // find the picture of 8 characters.
  const Bytes number = FormatBlock("NumToText(\"X\" + 1.5, '#,##0.00')");
  WORD length = 0;
  // A null index asks for the number picture instead, and the second argument then receives its
  // length. A format with a call but no picture answers null, as the last check shows.
  const FormulaCode* picture = FindFormatFunction(number.data() + kFormatBlockHeaderSize, &length, nullptr);
  ASSERT_NE(picture, nullptr);
  // The picture is kept in its coded form, one byte per character.
  EXPECT_EQ(length, 8);
  EXPECT_EQ(picture[-2], 23);
  const Bytes none = FormatBlock("Upper(\"X\")");
  EXPECT_EQ(FindFormatFunction(none.data() + kFormatBlockHeaderSize, &length, nullptr), nullptr);
}

}  // namespace
