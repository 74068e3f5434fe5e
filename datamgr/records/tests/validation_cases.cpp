// Validating entered values on a real table (NAME C(8), QTY N(4); records N1..N5 with QTY 10..50):
// each rule failing alone and several together, so that the first message in the rules' order
// wins; ranges with an open bound, given high to low, on numbers at and just past a bound and on
// texts of another case; lists; values that must be present in another field; formulas that must
// be true; and a whole record image checked field by field.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "datamgr/fields/formulas.h"
#include "datamgr/fields/tests/formulastest.h"
#include "datamgr/fields/validationoptions.h"
#include "datamgr/records/tests/navigation_fixture.h"
#include "datamgr/records/tests/valueslots_testing.h"
#include "datamgr/records/validation.h"

namespace {

constexpr WORD kName = 1;
constexpr WORD kQty = 2;
// Field numbers count from 1, in these ids as in Field(), which subtracts 1 to index the
// descriptor array.
const DWORD kNameId = MakeFieldId(1, kName);
const DWORD kQtyId = MakeFieldId(1, kQty);

// A rule set of one case: the lists as their texts (null: none), the formula as its text.
struct Rules {
  // A member left at its default means that the rule is not set: List turns an empty vector into a
  // null list, and an id of 0 names no field.
  bool required = false;
  bool unique = false;
  std::vector<const char*> range = {};
  std::vector<const char*> list = {};
  DWORD existingField = 0;
  const char* formula = nullptr;
};

// Opens the five-record table for each test and lets Give hang a rule set on a field, after which
// the tests call the validation functions directly on value slots they build themselves.
class Validation : public navtest::NavigationTable {
 protected:
  void SetUp() override {
    NavigationTable::SetUp();
    // The formula library has to run before Give compiles a rule's formula.
    ASSERT_NE(formulatest::StartFormulaLibrary(), nullptr);
    Open(5);
  }
  FieldDescriptor& Field(WORD n) { return doc_->tables[0].fields[n - 1]; }

  // Makes a text list from the document's pool, or null for no items, which is how a rule is left
  // out. The caller frees the list.
  TextList* List(BYTE kind, const std::vector<const char*>& items) {
    if (items.empty()) return nullptr;
    TextList* list = AllocTextList(kind, static_cast<WORD>(items.size()), 20, doc_->pool);
    // A fatal assertion cannot be used in a function that returns a value, so the loop below tests
    // the list again before filling it.
    EXPECT_NE(list, nullptr);
    for (WORD i = 0; list && i < items.size(); ++i) SetTextListEntry(list, i, items[i]);
    return list;
  }
  // Gives the field the rules (replacing what it had).
  void Give(WORD field, const Rules& r) {
    // Range and value list share one type and differ in the kind given here; CheckRangeOrList is
    // later handed either of them.
    TextList* range = List(kTextListRange, r.range);
    TextList* list = List(kTextListValues, r.list);
    FormulaRecord* formula = nullptr;
    if (r.formula) {
      // The formula is compiled for table 1 of the open document, so a bare QTY in its text means
      // that table's field.
      ASSERT_EQ(CompileFormula(r.formula, doc_, 1, kDocumentReferences, &formula), 0) << r.formula;
    }
    ValidationRules rules{
        static_cast<BYTE>(r.required), static_cast<BYTE>(r.unique), range, list, r.existingField, formula};
    ValidationOptions* options = MakeValidationOptions(doc_->pool, rules);
    ASSERT_NE(options, nullptr);
    // Both lists are freed as soon as the options are made, so the checks that follow rely on the
    // options not pointing into them.
    FreeTextList(range);
    FreeTextList(list);
    // The field's former options go before the pointer is overwritten, since nothing else here
    // holds them.
    FreeFieldOptions(static_cast<ValidationOptions*>(Field(field).validation));
    Field(field).validation = options;
  }
  std::vector<BYTE> Text(const char* text) { return slottest::TextSlot(Field(kName), text); }
  static std::vector<BYTE> Number(double v, bool blank = false) { return slottest::NumberSlot(v, blank); }
  // Steps the fixture's record to record n.
  void StepTo(long n) {
    // Stepping goes forward only, so it starts from the first record to reach one that lies before
    // the current position. The assertion in the loop also ends it when a step fails, for instance
    // when n lies past the last record.
    ASSERT_EQ(Step(kStepFirst), 1);
    while (Current() < n) ASSERT_EQ(Step(kStepNext), 1);
  }
};

// One value checked against one rule set. For a NAME case the number is ignored, for a QTY case
// the text; blank decides for both whether the slot is marked empty.
struct Case {
  const char* what;
  WORD field;
  Rules rules;
  const char* text;  // the value of a NAME case (null with number unset: blank)
  double number;     // the value of a QTY case
  bool blank;
  long on;  // the record the composite record stands on (0: none is given, -1: a new record)
  WORD expected;
};

// The cases named "wins over" fix the order of the rules: required, unique, range, list, existing
// field, formula. For example 7 with the range 1 to 2 and the list {7} is in the list but gives
// kValueOutOfRange, because the range is checked first. A blank number also fails that range,
// while an empty bound leaves its side open: with {"", "2"}, -1000 passes and 2.5 does not.
const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"required, blank", kName, {.required = true}, nullptr, 0, true, 0, kValueRequired},
      {"required, filled", kName, {.required = true}, "ANN", 0, false, 0, 0},
      {"required wins over every other rule",
       kQty,
       {.required = true, .unique = true, .range = {"100", "200"}, .list = {"7"}, .formula = "QTY > 1000"},
       nullptr,
       0,
       true,
       3,
       kValueRequired},
      {"unique, a new record with an existing value",
       kName,
       {.unique = true},
       "N2",
       0,
       false,
       -1,
       kValueNotUnique},
      {"unique, the record keeps its own value", kName, {.unique = true}, "N3", 0, false, 3, 0},
      {"unique, a value nobody holds", kName, {.unique = true}, "N9", 0, false, -1, 0},
      {"unique wins over range and list",
       kQty,
       {.unique = true, .range = {"100", "200"}, .list = {"7"}},
       nullptr,
       20,
       false,
       -1,
       kValueNotUnique},
      {"range, the low bound", kQty, {.range = {"1", "2"}}, nullptr, 1, false, 0, 0},
      {"range, the high bound", kQty, {.range = {"1", "2"}}, nullptr, 2, false, 0, 0},
      {"range, just past the high bound",
       kQty,
       {.range = {"1", "2"}},
       nullptr,
       2.0000001,
       false,
       0,
       kValueOutOfRange},
      {"range, below", kQty, {.range = {"1", "2"}}, nullptr, 0.5, false, 0, kValueOutOfRange},
      {"range high to low, inside", kQty, {.range = {"2", "1"}}, nullptr, 1.5, false, 0, 0},
      {"range high to low, above", kQty, {.range = {"2", "1"}}, nullptr, 3, false, 0, kValueOutOfRange},
      {"range high to low, below", kQty, {.range = {"2", "1"}}, nullptr, 0, false, 0, kValueOutOfRange},
      {"range with an empty low bound", kQty, {.range = {"", "2"}}, nullptr, -1000, false, 0, 0},
      {"range with an empty low bound, above",
       kQty,
       {.range = {"", "2"}},
       nullptr,
       2.5,
       false,
       0,
       kValueOutOfRange},
      {"range with an empty high bound", kQty, {.range = {"1", ""}}, nullptr, 1e9, false, 0, 0},
      {"range with an empty high bound, below",
       kQty,
       {.range = {"1", ""}},
       nullptr,
       0,
       false,
       0,
       kValueOutOfRange},
      {"range on texts of another case", kName, {.range = {"b", "D"}}, "cat", 0, false, 0, 0},
      {"range on texts, the bound in another case", kName, {.range = {"b", "D"}}, "d", 0, false, 0, 0},
      {"range on texts, above", kName, {.range = {"b", "D"}}, "Eve", 0, false, 0, kValueOutOfRange},
      {"range, a blank value below a bound",
       kQty,
       {.range = {"1", "2"}},
       nullptr,
       0,
       true,
       0,
       kValueOutOfRange},
      {"list, an item in another case", kName, {.list = {"ANN", "BOB"}}, "bob", 0, false, 0, 0},
      {"list, not an item", kName, {.list = {"ANN", "BOB"}}, "CAT", 0, false, 0, kValueNotInList},
      {"list of numbers", kQty, {.list = {"7", "8"}}, nullptr, 8, false, 0, 0},
      {"range wins over list",
       kQty,
       {.range = {"1", "2"}, .list = {"7"}},
       nullptr,
       7,
       false,
       0,
       kValueOutOfRange},
      {"list after a range that passes",
       kQty,
       {.range = {"1", "9"}, .list = {"7"}},
       nullptr,
       8,
       false,
       0,
       kValueNotInList},
      {"in an existing field", kQty, {.existingField = kQtyId}, nullptr, 30, false, 0, 0},
      {"not in the existing field", kQty, {.existingField = kQtyId}, nullptr, 35, false, 0, kValueNotInField},
      {"a text converted into the existing number field",
       kName,
       {.existingField = kQtyId},
       "40",
       0,
       false,
       0,
       0},
      {"a text that does not convert",
       kName,
       {.existingField = kQtyId},
       "abc",
       0,
       false,
       0,
       kValueNotInField},
      {"list wins over the existing field",
       kQty,
       {.list = {"35"}, .existingField = kQtyId},
       nullptr,
       30,
       false,
       0,
       kValueNotInList},
      {"a formula that holds", kQty, {.formula = "QTY > 20"}, nullptr, 30, false, 3, 0},
      {"a formula that does not hold", kQty, {.formula = "QTY > 20"}, nullptr, 10, false, 1, kValueInvalid},
      {"a formula without a record is not evaluated",
       kQty,
       {.formula = "QTY > 20"},
       nullptr,
       10,
       false,
       0,
       0},
      {"a formula giving a number never holds",
       kQty,
       {.formula = "QTY"},
       nullptr,
       30,
       false,
       3,
       kValueInvalid},
      {"the existing field wins over the formula",
       kQty,
       {.existingField = kQtyId, .formula = "QTY > 1000"},
       nullptr,
       35,
       false,
       3,
       kValueNotInField},
  };
  return cases;
}

// Runs the whole table of cases on one open document, so each round must undo what it set: the
// slice state, the row's use count and the field's options.
TEST_F(Validation, EachRuleAloneAndTheFirstFailingWins) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    Give(c.field, c.rules);
    std::vector<BYTE> value = c.field == kName ? Text(c.blank ? nullptr : c.text) : Number(c.number, c.blank);
    BYTE* record = nullptr;
    // An earlier case may have left the slice marked as a pending new record, which would change
    // how this one is judged.
    Slice()[0] = kSliceNoRecord;
    // The record tells the unique rule whose value is being checked: "N3" passes on record 3,
    // which already holds it, while "N2" in a new record is a duplicate. With on at 0 the record
    // stays null, and the formula "QTY > 20" is then skipped even for 10.
    if (c.on > 0) {
      StepTo(c.on);
      record = record_.data();
      // Its row in use, as a view showing the record keeps it.
      ASSERT_TRUE(AdjustRowUseCount(record, 1, 1));
    } else if (c.on < 0) {
      Slice()[0] = kSlicePendingNew;
      record = record_.data();
    }
    // Starting from -1 shows that the call itself sets the value to 0, also when a rule refuses
    // the value: a broken rule is not a failure of the check.
    SHORT failure = -1;
    EXPECT_EQ(ValidateFieldValue(c.field, 1, value.data(), record, &failure), c.expected);
    EXPECT_EQ(failure, 0);
    if (c.on > 0) AdjustRowUseCount(record, 1, -1);
    FreeFieldOptions(static_cast<ValidationOptions*>(Field(c.field).validation));
    // Cleared so that the next Give does not free the same options again.
    Field(c.field).validation = nullptr;
  }
}

// No rules are given here, so even a blank value passes; the last argument is left to its default.
TEST_F(Validation, AFieldWithoutOptionsPasses) {
  std::vector<BYTE> blank = Text(nullptr);
  EXPECT_EQ(ValidateFieldValue(kName, 1, blank.data(), nullptr), 0);
}

// CheckRangeOrList answers 1 for accepted and 0 for refused, the reverse of ValidateFieldValue,
// where 0 means no message. Here 1.5 lies above the bound 1, but "two" is no number, so the value
// is refused.
TEST_F(Validation, ARangeItemThatDoesNotConvertFailsTheCheck) {
  TextList* range = List(kTextListRange, {"1", "two"});
  std::vector<BYTE> value = Number(1.5);
  EXPECT_EQ(CheckRangeOrList(range, &Field(kQty), value.data()), 0);
  // An item is read in the field's form: 1.5 in a field of whole numbers is 2.
  TextList* list = List(kTextListValues, {"1.5"});
  value = Number(2);
  EXPECT_EQ(CheckRangeOrList(list, &Field(kQty), value.data()), 1);
  FreeTextList(range);
  FreeTextList(list);
}

TEST_F(Validation, ARecordImageIsCheckedFieldByFieldInOrder) {
  Give(kName, {.list = {"ANN"}});
  Give(kQty, {.range = {"1", "2"}});
  const TableDescriptor& t = doc_->tables[0];
  // The image has the layout of a table record: put copies a slot, status byte included, to the
  // field's valueOffset.
  std::vector<BYTE> image(t.recordLength, 0);
  auto put = [&](WORD field, const std::vector<BYTE>& value) {
    std::memcpy(image.data() + Field(field).valueOffset, value.data(), value.size());
  };
  put(kName, Text("ANN"));
  put(kQty, Number(1));
  ErrorInfo error{};
  EXPECT_EQ(ValidateTableFields(image.data(), 1, nullptr, &error), 1);
  EXPECT_EQ(error.messageId, 0);
  // Both fields now break their rule, BOB the list and 5 the range 1 to 2. The error names NAME,
  // the first field, so checking stops there.
  put(kName, Text("BOB"));
  put(kQty, Number(5));
  EXPECT_EQ(ValidateTableFields(image.data(), 1, nullptr, &error), 0);
  EXPECT_EQ(error.messageId, kValueNotInList);
  EXPECT_EQ(static_cast<WORD>(error.code), kValueNotInList);
  EXPECT_EQ(error.fieldId, kNameId);
  EXPECT_EQ(error.tableId, 1);
  EXPECT_EQ(error.document, doc_);
  // With NAME mended, QTY still holds 5 and becomes the field reported.
  put(kName, Text("ANN"));
  // Emptied first, so that what is compared below comes from this call and not from the one
  // before.
  error = ErrorInfo{};
  EXPECT_EQ(ValidateTableFields(image.data(), 1, nullptr, &error), 0);
  EXPECT_EQ(error.messageId, kValueOutOfRange);
  EXPECT_EQ(error.fieldId, kQtyId);
}

}  // namespace
