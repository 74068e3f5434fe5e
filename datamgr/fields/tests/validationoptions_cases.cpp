// The option records of a field: text lists made and read, a validation block built from its rules and
// read back whole, the lists converted for the field's type, the rules' and the kinds' names, and a
// serial number's data in its current and its older shorter form.
#include "datamgr/fields/validationoptions.h"

#include <cstring>
#include <string>
#include <vector>

#include "datamgr/documents/fieldtextentry.h"
#include "datamgr/fields/dataentry.h"
#include "datamgr/fields/tests/fieldstest.h"
#include "datamgr/fields/tests/formulastest.h"
#include "utils/intl.h"
#include "utils/memory.h"
#include "utils/submem.h"

using namespace fieldtest;

namespace {

constexpr WORD kNumberType = 0;
constexpr WORD kTextType = 1;
constexpr WORD kDateType = 2;

class OptionRecords : public FieldsTest {
 protected:
  void SetUp() override {
    FieldsTest::SetUp();
    ASSERT_NE(formulatest::StartFormulaLibrary(), nullptr);
  }
  // The lists lie in the document's pool, so they are freed before the base fixture takes its
  // turn, the reverse of SetUp.
  void TearDown() override {
    for (TextList* l : lists_) FreeTextList(l);
    FieldsTest::TearDown();
  }
  // Each list made here is noted in lists_ and freed by TearDown, so a test must not free one
  // itself. Texts are cut to entry - 1 characters, which is 11 with the default entry.
  TextList* List(BYTE kind, const std::vector<std::string>& texts, WORD entry = 12) {
    TextList* l = AllocTextList(kind, static_cast<WORD>(texts.size()), entry, doc_->pool);
    EXPECT_NE(l, nullptr);
    if (!l) return nullptr;
    for (size_t i = 0; i < texts.size(); ++i) SetTextListEntry(l, static_cast<WORD>(i), texts[i].c_str());
    lists_.push_back(l);
    return l;
  }
  static std::vector<std::string> Entries(const TextList* l) {
    std::vector<std::string> out;
    // A null list gives no entries, so a missing part shows up as a failed comparison and not as a
    // crash.
    for (WORD i = 0; l && i < l->count; ++i) out.emplace_back(TextListEntry(l, i));
    return out;
  }
  // Copies the new text into a std::string and frees it; a null answer becomes "(none)", which
  // sets it apart from an empty text.
  std::string Described(const ValidationOptions* v) {
    LPSTR text = DescribeValidation(doc_, v);
    std::string out = text ? text : "(none)";
    FreeMemory(text);
    return out;
  }
  std::vector<TextList*> lists_;
};

// An entry of 8 bytes holds 7 characters and the NUL, so the long text ends after "a text ", its
// blank included. Three entries and the 5-byte head make 29 bytes.
TEST_F(OptionRecords, ATextListKeepsItsEntriesCutToTheirRoom) {
  TextList* l = List(kTextListValues, {"red", "a text longer than its room", ""}, 8);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(TextListBytes(l), 5u + 3u * 8u);
  EXPECT_EQ(GetSubmemSize(l), TextListBytes(l));
  EXPECT_EQ(Entries(l), (std::vector<std::string>{"red", "a text ", ""}));
  EXPECT_EQ(TextListEntry(l, 3), nullptr) << "past the last entry";
  // 65535 x 65535 + 5 is 4294836230, which still fits a DWORD, so the size does not wrap to a
  // small one and the refusal comes from the allocation.
  EXPECT_EQ(AllocTextList(kTextListValues, 0xFFFF, 0xFFFF, doc_->pool), nullptr) << "too big for one block";
}

// The texts are all shorter than the 12-byte entries, so List cuts none of them and a length fault
// comes from the field alone: with length 4, "abcd" passes and the 8 characters of "abcdefgh" do
// not.
TEST_F(OptionRecords, ListsConvertOrNameTheirFirstFault) {
  struct Case {
    WORD type, length;
    std::vector<std::string> texts;
    WORD expected;
  } cases[] = {
      {kNumberType, 10, {"1", "2.5", "-7"}, 0},
      {kNumberType, 10, {"1", "many", "x"}, kValueNotNumber},
      {kDateType, 8, {"3/5/1994", "no date"}, kValueNotDate},
      {kTextType, 4, {"abc", "abcdefgh"}, kValueTooLong},
      {kTextType, 4, {"", "abcd"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.texts.back());
    FieldDescriptor field{};
    field.type = c.type;
    field.length = c.length;
    // ValidateTextList sizes its conversion buffer from valueSize, so it must be set along with
    // the type and the length.
    field.valueSize = FieldValueSize(c.type, c.length);
    EXPECT_EQ(ValidateTextList(List(kTextListValues, c.texts), &field), c.expected);
  }
  EXPECT_EQ(ValidateTextList(nullptr, nullptr), 0);
}

TEST_F(OptionRecords, AnOptionsBlockHoldsCopiesOfItsParts) {
  Tables({2});
  std::vector<BYTE> code = SumCode({MakeFieldId(1, 1)});
  FormulaRecordHead* formula = Formula(code);
  ValidationRules rules{
      1,      0, List(kTextListRange, {"1", "9"}), List(kTextListValues, {"2", "4", "8"}), MakeFieldId(1, 2),
      formula};
  ValidationOptions* v = MakeValidationOptions(doc_->pool, rules);
  ASSERT_NE(v, nullptr);
  // The source lists are changed after the block is built; had it kept pointers to them, the
  // entries read back below would start with "changed".
  for (TextList* l : lists_) SetTextListEntry(l, 0, "changed");
  const ValidationRules back = ReadValidationRules(v);
  EXPECT_EQ(back.required, 1);
  EXPECT_EQ(back.unique, 0);
  EXPECT_EQ(back.existingField, MakeFieldId(1, 2));
  EXPECT_EQ(Entries(back.range), (std::vector<std::string>{"1", "9"})) << "the block keeps its own copy";
  EXPECT_EQ(back.range->kind, kTextListRange);
  EXPECT_EQ(Entries(back.valueList), (std::vector<std::string>{"2", "4", "8"}));
  ASSERT_NE(back.formula, nullptr);
  EXPECT_NE(back.formula, formula);
  EXPECT_EQ(back.formula->codeLength, code.size());
  EXPECT_EQ(std::vector<BYTE>(reinterpret_cast<const BYTE*>(back.formula) + kFormulaHeadSize,
                              reinterpret_cast<const BYTE*>(back.formula) + kFormulaHeadSize + code.size()),
            code);
  EXPECT_TRUE(AnyValidationRule(back));
  EXPECT_FALSE(AnyValidationRule(ValidationRules{}));
  // The range, value list and formula in back point into v, so they are not to be used after this
  // call.
  FreeFieldOptions(v);
  FreeFieldOptions(nullptr);
}

TEST_F(OptionRecords, TheRulesAreNamedInTheirOrder) {
  Tables({2});
  std::strcpy(Field(MakeFieldId(1, 2)).name, "NAME");
  const IntlSettings* intl = GetIntlSettings();
  ASSERT_NE(intl, nullptr);
  // The separator is taken from the current settings, so the expected texts hold for whatever list
  // separator is set there.
  const std::string sep = std::string(1, intl->listSeparator) + " ";
  struct Case {
    ValidationRules rules;
    std::string expected;
  } cases[] = {
      {{0, 1, nullptr, nullptr, 0, nullptr}, "Unique"},
      {{1, 0, List(kTextListRange, {"1", "9"}), nullptr, 0, nullptr}, "Filled In" + sep + "Range"},
      {{0, 0, nullptr, List(kTextListValues, {"a"}), MakeFieldId(1, 2), nullptr},
       "Value List" + sep + "In Existing Field: NAME"},
      {{}, "(none)"},
  };
  for (const Case& c : cases) {
    ValidationOptions* v = MakeValidationOptions(doc_->pool, c.rules);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(Described(v), c.expected);
    FreeFieldOptions(v);
  }
  EXPECT_EQ(Described(nullptr), "(none)");
  // MakeFieldId takes the table first, DescribeFieldValidation the field number first; with 1 for
  // both, a mix-up of the two would not show here.
  Field(MakeFieldId(1, 1)).validation =
      MakeValidationOptions(doc_->pool, {1, 1, nullptr, nullptr, 0, nullptr});
  LPSTR own = DescribeFieldValidation(doc_, 1, 1);
  EXPECT_EQ(std::string(own ? own : ""), "Filled In" + sep + "Unique");
  FreeMemory(own);
}

TEST_F(OptionRecords, TheKindsAreNamedAsTheDialogShowsThem) {
  const char* names[] = {"",
                         "Previous Record",
                         "Auto-enter Serial",
                         "Creation Date",
                         "Creation Time",
                         "Auto-enter Data",
                         "Creation Formula",
                         "Modification Date",
                         "Modification Time",
                         "Modification Formula",
                         ""};
  // The kind is the index into names, whose 11 entries cover 0 to 10. The two ends, 0 and 10, give
  // an empty text.
  for (WORD kind = 0; kind <= 10; ++kind) {
    DataEntryOption* option = MakeDataEntryOption(doc_->pool, kind, nullptr, 0);
    ASSERT_NE(option, nullptr);
    char out[64];
    DescribeDefaultValue(option, out, sizeof out);
    EXPECT_STREQ(out, names[kind]) << kind;
    FreeSubmemChecked(option);
  }
}

TEST_F(OptionRecords, ASerialNumbersDataReadsInBothForms) {
  DataEntryOption* made = MakeSerialNumberOption(doc_->pool, 41, 5);
  SerialNumberData serial{};
  ASSERT_EQ(ReadSerialNumberData(made, &serial), 1);
  EXPECT_EQ(serial.start, 41);
  EXPECT_EQ(serial.sequence, 0u);
  EXPECT_EQ(serial.increment, 5);
  // Only the sequence changes, so the bytes compared below show each of the three 32-bit values in
  // its own place: 41 at byte 0, 3 at byte 4 and 5 at byte 8.
  serial.sequence = 3;
  ASSERT_EQ(WriteSerialNumberData(made, serial), 1);
  const BYTE* data = DataEntryData(made);
  EXPECT_EQ(std::vector<BYTE>(data, data + kSerialNumberDataSize),
            (std::vector<BYTE>{41, 0, 0, 0, 3, 0, 0, 0, 5, 0, 0, 0}))
      << "start, reference, increment, each little-endian";
  // 0x10, 0x27 is 0x2710, or 10000, low byte first. The record is 8 bytes long and the increment
  // would start at byte 8, so there is none to read and no place to write one.
  const BYTE older[] = {0x10, 0x27, 0, 0, 'S', 'Q', 0, 0};
  DataEntryOption* old = MakeDataEntryOption(doc_->pool, kDataEntrySerialNumber, older, sizeof older);
  ASSERT_EQ(ReadSerialNumberData(old, &serial), 1);
  EXPECT_EQ(serial.start, 10000);
  EXPECT_EQ(serial.increment, 1) << "an older record counts in ones";
  EXPECT_EQ(WriteSerialNumberData(old, serial), 0) << "no room for the increment";
  DataEntryOption* date = MakeDataEntryOption(doc_->pool, kDataEntryCreationDate, nullptr, 0);
  EXPECT_EQ(ReadSerialNumberData(date, &serial), 0);
  for (DataEntryOption* o : {made, old, date}) FreeSubmemChecked(o);
}

}  // namespace
