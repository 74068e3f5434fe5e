// Single conditions against field values (every type, blanks first, inclusive ranges, case, patterns,
// sounds-like, formula operands and "if", the inactive and unknown types), each through the value
// procedure and through the record buffers; then the and/or walk of a table's requests, the index key
// test of an alternative, and every request of a set against a row and a composite record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "datamgr/records/recordcache.h"
#include "findevaluation_testing.h"

using namespace evaltest;

namespace {

// Year comes first, then month and day, so D(2001, 4, 30) is the day before D(2001, 5, 1), and the
// "date greater" case built on that pair expects 0.
LONG D(WORD y, WORD m, WORD d) {
  return TODATE(y, m, d);
}

// One condition put to one row. The expected answer is 1 when the condition holds and 0 when it
// does not; the tests that await an error code compare with that code directly and ignore this
// field.
struct Case {
  const char* what;
  Cond condition;
  Row row;
  int expected;
};

// Every other field stays blank. Amount({}) gives a blank number while Amount(0) gives a real
// zero, and the blank cases depend on that difference: "equal blank" expects 1 for the first and 0
// for the second.
Row Amount(std::optional<double> a) {
  Row r;
  r.amount = a;
  return r;
}
Row Name(std::optional<std::string> n) {
  Row r;
  r.name = std::move(n);
  return r;
}
Row Note(std::optional<std::string> n) {
  Row r;
  r.note = std::move(n);
  return r;
}

// Each case must be answerable both from the value procedure and from a record buffer, since the
// test runs it both ways with the same expected answer. The table is built once, on first use, and
// is const, so a test that wants a variation makes its own Case.
const std::vector<Case>& Cases() {
  // Positional Row values run name, amount, date, boolean, with the time in sixth place. A blank
  // sorts below any value, which decides the less obvious answers: a blank is less than -1e9, it
  // fails the range 3 to 7, yet it lies within a range whose low bound is itself blank.
  static const std::vector<Case> cases = {
      // Blanks sort first.
      {"greater on a blank number", {kConditionGreater, kAmount, Num(5)}, Amount({}), 0},
      {"at least on a blank number", {kConditionAtLeast, kAmount, Num(-1e9)}, Amount({}), 0},
      {"less on a blank number", {kConditionLess, kAmount, Num(-1e9)}, Amount({}), 1},
      {"at most on a blank number", {kConditionAtMost, kAmount, Num(5)}, Amount({}), 1},
      {"not equal on a blank number", {kConditionNotEqual, kAmount, Num(5)}, Amount({}), 1},
      {"equal on a blank number", {kConditionEqual, kAmount, Num(5)}, Amount({}), 0},
      {"equal blank on a blank", {kConditionEqual, kAmount, BlankOf(kOperandNumber)}, Amount({}), 1},
      {"equal blank on a value", {kConditionEqual, kAmount, BlankOf(kOperandNumber)}, Amount(0), 0},
      {"not equal blank on a value", {kConditionNotEqual, kAmount, BlankOf(kOperandNumber)}, Amount(0), 1},
      {"not equal blank on a blank", {kConditionNotEqual, kAmount, BlankOf(kOperandNumber)}, Amount({}), 0},
      // Numbers and their bounds.
      {"greater on the value", {kConditionGreater, kAmount, Num(5)}, Amount(5), 0},
      {"greater above it", {kConditionGreater, kAmount, Num(5)}, Amount(5.001), 1},
      {"at least on the value", {kConditionAtLeast, kAmount, Num(5)}, Amount(5), 1},
      {"less on the value", {kConditionLess, kAmount, Num(5)}, Amount(5), 0},
      {"at most on the value", {kConditionAtMost, kAmount, Num(5)}, Amount(5), 1},
      {"equal negative", {kConditionEqual, kAmount, Num(-2.5)}, Amount(-2.5), 1},
      {"range at its low bound", {kConditionRange, kAmount, Num(3), Num(7)}, Amount(3), 1},
      {"range at its high bound", {kConditionRange, kAmount, Num(3), Num(7)}, Amount(7), 1},
      {"range above", {kConditionRange, kAmount, Num(3), Num(7)}, Amount(7.01), 0},
      {"range below", {kConditionRange, kAmount, Num(3), Num(7)}, Amount(2.99), 0},
      {"range on a blank", {kConditionRange, kAmount, Num(3), Num(7)}, Amount({}), 0},
      {"range from a blank bound",
       {kConditionRange, kAmount, BlankOf(kOperandNumber), Num(7)},
       Amount({}),
       1},
      // Texts: without regard to case unless marked.
      {"equal text other case", {kConditionEqual, kName, Txt("smith")}, Name("Smith"), 1},
      {"equal text marked with case", {kConditionEqual, kName, Txt("smith"), {}, 1}, Name("Smith"), 0},
      {"less text", {kConditionLess, kName, Txt("m")}, Name("Adams"), 1},
      {"greater text", {kConditionGreater, kName, Txt("m")}, Name("Adams"), 0},
      {"begins with other case", {kConditionBeginsWith, kName, Txt("sm")}, Name("Smith"), 1},
      {"begins with marked, other case", {kConditionBeginsWith, kName, Txt("sm"), {}, 1}, Name("Smith"), 0},
      {"begins with marked, same case", {kConditionBeginsWith, kName, Txt("Sm"), {}, 1}, Name("Smith"), 1},
      {"begins with longer than the value", {kConditionBeginsWith, kName, Txt("Smithers")}, Name("Smith"), 0},
      {"begins with on a blank", {kConditionBeginsWith, kName, Txt("s")}, Name({}), 0},
      {"begins with blank on a blank", {kConditionBeginsWith, kName, BlankOf(kOperandText)}, Name({}), 1},
      {"sounds like", {kConditionSoundsLike, kName, Txt("smyth")}, Name("Smith"), 1},
      {"sounds unlike", {kConditionSoundsLike, kName, Txt("jones")}, Name("Smith"), 0},
      {"sounds like blank on a blank", {kConditionSoundsLike, kName, BlankOf(kOperandText)}, Name({}), 1},
      {"sounds like a text on a blank", {kConditionSoundsLike, kName, Txt("smith")}, Name({}), 0},
      {"sounds like blank on a text", {kConditionSoundsLike, kName, BlankOf(kOperandText)}, Name("Smith"), 0},
      {"pattern star", {kConditionPattern, kName, Txt("S*h")}, Name("Smith"), 1},
      {"pattern question mark, other case", {kConditionPattern, kName, Txt("s?ith")}, Name("Smith"), 1},
      {"pattern not matching", {kConditionPattern, kName, Txt("*x*")}, Name("Smith"), 0},
      {"pattern star on a blank", {kConditionPattern, kName, Txt("*")}, Name({}), 1},
      {"pattern question mark on a blank", {kConditionPattern, kName, Txt("?")}, Name({}), 0},
      // Text comparisons on a number use its text.
      {"pattern on a number", {kConditionPattern, kAmount, Txt("12*")}, Amount(125), 1},
      {"pattern on a number, other digits", {kConditionPattern, kAmount, Txt("13*")}, Amount(125), 0},
      {"begins with on a number", {kConditionBeginsWith, kAmount, Txt("12")}, Amount(125), 1},
      {"pattern on a blank number", {kConditionPattern, kAmount, Txt("*")}, Amount({}), 1},
      // Dates, times, booleans.
      {"date at least", {kConditionAtLeast, kDue, Day(D(2001, 5, 1))}, Row{{}, {}, D(2001, 5, 1)}, 1},
      {"date greater", {kConditionGreater, kDue, Day(D(2001, 5, 1))}, Row{{}, {}, D(2001, 4, 30)}, 0},
      {"date range high bound",
       {kConditionRange, kDue, Day(D(2001, 1, 1)), Day(D(2001, 12, 31))},
       Row{{}, {}, D(2001, 12, 31)},
       1},
      {"date less on a blank", {kConditionLess, kDue, Day(D(1, 1, 1))}, Row{}, 1},
      {"time equal", {kConditionEqual, kAt, Tim(360000)}, Row{{}, {}, {}, {}, {}, 360000}, 1},
      {"time greater", {kConditionGreater, kAt, Tim(360000)}, Row{{}, {}, {}, {}, {}, 359999}, 0},
      {"boolean equal true", {kConditionEqual, kPaid, Bool(true)}, Row{{}, {}, {}, true}, 1},
      {"boolean equal true on false", {kConditionEqual, kPaid, Bool(true)}, Row{{}, {}, {}, false}, 0},
      {"boolean false below true", {kConditionLess, kPaid, Bool(true)}, Row{{}, {}, {}, false}, 1},
      {"boolean not equal on a blank", {kConditionNotEqual, kPaid, Bool(false)}, Row{}, 1},
      // Formula operands: converted to the field's type.
      {"greater than a formula", {kConditionGreater, kAmount, Formula("2 + 3", EXPR_NUMBER)}, Amount(6), 1},
      {"equal to a text formula", {kConditionEqual, kAmount, Formula("'5'", EXPR_NUMBER)}, Amount(5), 1},
      {"equal to a formula of the row",
       {kConditionEqual, kAmount, Formula("AMOUNT", EXPR_NUMBER)},
       Amount(8),
       1},
      {"if true", {kConditionFormula, kAmount, Formula("AMOUNT > 3", EXPR_BOOLEAN)}, Amount(5), 1},
      {"if false", {kConditionFormula, kAmount, Formula("AMOUNT > 3", EXPR_BOOLEAN)}, Amount(2), 0},
      {"if a blank boolean", {kConditionFormula, kPaid, Formula("PAID", EXPR_BOOLEAN)}, Row{}, 0},
      {"if a true boolean",
       {kConditionFormula, kPaid, Formula("PAID", EXPR_BOOLEAN)},
       Row{{}, {}, {}, true},
       1},
      // A condition whose field vanished holds.
      {"inactive", {kConditionInactive, kAmount, Num(5)}, Amount(1), 1},
      {"inactive on a blank", {kConditionInactive, kName, Txt("x")}, Name({}), 1},
      // A calculated field is evaluated for the row.
      {"calculated equal", {kConditionEqual, 1, Num(10), {}, 0, kCalcTableId}, Amount(5), 1},
      {"calculated greater", {kConditionGreater, 1, Num(9), {}, 0, kCalcTableId}, Amount(4), 0},
  };
  return cases;
}

// Memo values come through the value procedure only (a record buffer holds a memo's reference).
const std::vector<Case>& MemoCases() {
  // The long memo is 70004 characters, more than a 16-bit length can count, and the text its
  // pattern looks for stands at the very end. A value cut short on the way would therefore answer
  // 0 instead of 1.
  static const std::vector<Case> cases = {
      {"memo equal, other case", {kConditionEqual, kNote, MemoText("hello world")}, Note("Hello World"), 1},
      {"memo begins with", {kConditionBeginsWith, kNote, MemoText("hello")}, Note("Hello World"), 1},
      {"memo pattern", {kConditionPattern, kNote, MemoText("*world")}, Note("Hello World"), 1},
      {"memo sounds like", {kConditionSoundsLike, kNote, MemoText("helo")}, Note("hello"), 1},
      {"memo greater", {kConditionGreater, kNote, MemoText("a")}, Note("b"), 1},
      {"memo blank equal blank", {kConditionEqual, kNote, BlankOf(kOperandMemo)}, Note({}), 1},
      {"memo blank not equal", {kConditionNotEqual, kNote, BlankOf(kOperandMemo)}, Note({}), 0},
      {"long memo", {kConditionPattern, kNote, MemoText("*tail")}, Note(std::string(70000, 'x') + "tail"), 1},
  };
  return cases;
}

// The tests pack their conditions into a set with SetBuilder, then either lock its handle and call
// the evaluator on the bytes, or hand the handle to the functions that take one. A pointer into
// the set is good only between GlobalLock and GlobalUnlock, so it is fetched anew after each lock.
class Conditions : public EvalDocument {
 protected:
  // The one condition tested for the row: through the value procedure, or the record buffers.
  int Test(const Case& c, bool throughBuffers) {
    // The nested braces read from the outside in as requests, fields, alternatives and conditions
    // joined by "and". Here each level has one member, so the condition tested is number 0 of the
    // set.
    SetBuilder set(doc_, 1);
    // A set that cannot be built gives a number that is neither 0 nor 1, so it shows as a failed
    // case and cannot pass for a condition that does not hold.
    if (!set.Build({{{{c.condition}}}}, c.condition.table)) return -9999;
    std::vector<BYTE> image = Image(c.row);
    // The record begins one byte into the image, hence the + 1 on both pointers. The buffers only
    // point into the image, so the image has to outlive the test call.
    RecordBufferList buffers{1, 0, {{image.data() + 1, image.data() + 1, 1, kRecordLength, 1, 0}}};
    FindTestContext scan = OverRow(c.row);
    // Both members change together. With the value procedure cleared, a stored field can be read
    // only from the buffers, so a right answer here cannot have come by the other route.
    if (throughBuffers) {
      scan.value = nullptr;
      scan.buffers = &buffers;
    }
    auto* base = static_cast<BYTE*>(GlobalLock(set.handle()));
    const int held = TestFindCondition(base, ConditionAt(base, 0), scan, nullptr);
    GlobalUnlock(set.handle());
    return held;
  }
};

// The expectations do not stop the loop, so one run reports every case that differs, and the label
// tells which of the two routes gave the wrong answer.
TEST_F(Conditions, EachTypeHoldsAsItsComparisonSays) {
  for (const Case& c : Cases()) {
    EXPECT_EQ(Test(c, false), c.expected) << c.what << " (value procedure)";
    EXPECT_EQ(Test(c, true), c.expected) << c.what << " (record buffers)";
  }
  for (const Case& c : MemoCases()) EXPECT_EQ(Test(c, false), c.expected) << c.what;
}

// The first type tried is the limit itself, the second lies far above it, so a test for equality
// with the limit alone would not be enough. One goes through the value procedure and the other
// through the buffers, and both must give the same error code.
TEST_F(Conditions, AnUnknownTypeIsAnError) {
  Case c{"type 12", {kConditionTypeLimit, kAmount, Num(1)}, Amount(1), 0};
  EXPECT_EQ(Test(c, false), kUnknownConditionType);
  c.condition.type = 200;
  EXPECT_EQ(Test(c, true), kUnknownConditionType);
}

TEST_F(Conditions, AMemoOfATableNotOpenCannotBeRead) {
  const Case c{"memo", {kConditionPattern, kNote, MemoText("*")}, Note("x"), 0};
  SetBuilder set(doc_, 1);
  ASSERT_TRUE(set.Build({{{{c.condition}}}}));
  std::vector<BYTE> image = Image(c.row);
  // The first byte of a stored value tells whether it is blank: 0x80 is blank, 0 is a value. The
  // field's valueOffset is applied to the image itself and not to the record pointer one byte
  // further on, so it counts from 1 within the record.
  image[doc_->tables[0].fields[kNote - 1].valueOffset] = 0;  // a reference, but nowhere to read it
  RecordBufferList buffers{1, 0, {{image.data() + 1, image.data() + 1, 1, kRecordLength, 1, 0}}};
  const FindTestContext scan{doc_, &buffers, nullptr, 0, &memo_, &memoSize_, 1};
  auto* base = static_cast<BYTE*>(GlobalLock(set.handle()));
  EXPECT_EQ(TestFindCondition(base, ConditionAt(base, 0), scan, nullptr), kFindMemoUnreadable);
  // The last flag says that more requests may be tried after a failed one. An unreadable memo is
  // not a failed request: the walk must hand the error code back and not turn it into 0.
  EXPECT_EQ(EvaluateConditionList(base, 0, FALSE, TRUE, scan), kFindMemoUnreadable);
  GlobalUnlock(set.handle());
  // A blank one is no read at all.
  image[doc_->tables[0].fields[kNote - 1].valueOffset] = 0x80;
  // The scan and its buffers still point to the same image, so the changed byte is seen without
  // building them again. The pattern "*" holds for a blank, which makes the answer 1 where it was
  // an error before.
  base = static_cast<BYTE*>(GlobalLock(set.handle()));
  EXPECT_EQ(TestFindCondition(base, ConditionAt(base, 0), scan, nullptr), 1);
  GlobalUnlock(set.handle());
}

// The formula joins three pieces of 200 characters into one text of 600. The operand is computed
// by itself here, because the comparison with the name could not tell a complete result from a cut
// one.
TEST_F(Conditions, AFormulaResultLongerThanTheWorkBufferGrowsIt) {
  const std::string longText(600, 'q');
  const Case c{"long",
               {kConditionEqual, kName,
                Formula("Combine('" + longText.substr(0, 200) + "', '" + longText.substr(200, 200) + "', '" +
                            longText.substr(400) + "')",
                        EXPR_TEXT)},
               Name(longText),
               0};
  // The name holds only 20 characters, so the comparison fails; what matters is the operand's value.
  SetBuilder set(doc_, 1);
  ASSERT_TRUE(set.Build({{{{c.condition}}}}));
  auto* base = static_cast<BYTE*>(GlobalLock(set.handle()));
  BYTE room[kOperandConvertRoom];
  const BYTE* value = nullptr;
  WORD type = 0;
  const Row row;
  // The return value 0 means success. The result comes back through the pointer, which need not
  // point into the room passed in, and it is read while the set is still locked.
  ASSERT_EQ(
      ComputeOperandValue(base, &ConditionAt(base, 0)->first, OverRow(row), &value, room, sizeof room, &type),
      0);
  EXPECT_EQ(type, EXPR_TEXT);
  // A text value is a flag byte, 0 for "not blank", followed by the characters and a closing zero.
  // The text therefore starts at value + 1.
  EXPECT_EQ(value[0], 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(value + 1)), longText);
  GlobalUnlock(set.handle());
  DWORD size = 0;
  GetFormulaWorkBuffer(set.handle(), &size);
  // The work buffer must have room for the 600 characters, the flag byte in front and the zero at
  // the end, so at least 602 bytes.
  EXPECT_GE(size, longText.size() + 2);
}

TEST_F(Conditions, SoundsAlikeComparesCodes) {
  // Builds a value as the comparison expects it: a flag byte, then the text with its closing zero.
  // "a" becomes the three bytes 0, 'a', 0, and a null pointer becomes a blank, 0x80 and 0.
  const auto key = [](const char* text) {
    const size_t length = text ? std::strlen(text) + 1 : 1;
    std::vector<BYTE> v(1 + length, 0);
    v[0] = text ? 0 : 0x80;
    if (text) std::copy(text, text + length, v.begin() + 1);
    return v;
  };
  struct Pair {
    const char* a;
    const char* b;
    int expected;
  };
  // Two blanks sound alike, but a blank and a text do not, whichever side the blank is on. Both
  // orders are listed because the comparison could look at the flag of one side alone.
  const Pair pairs[] = {{"Smith", "Smyth", 1}, {"smith", "SMITH", 1}, {"Smith", "Smithson", 0},
                        {"Smith", "Jones", 0}, {nullptr, nullptr, 1}, {nullptr, "a", 0},
                        {"a", nullptr, 0}};
  for (const Pair& p : pairs) {
    // The two vectors are temporaries that live until the end of the whole expression, so their
    // data stays valid throughout the call.
    EXPECT_EQ(SoundsAlike(key(p.a).data(), key(p.b).data()), p.expected)
        << (p.a ? p.a : "blank") << " / " << (p.b ? p.b : "blank");
  }
}

// The walk: every case is one table's block against one row.
struct WalkCase {
  const char* what;
  // Nested from the outside in: requests, of which one must hold; fields, which must all hold;
  // alternatives, of which one must hold; and conditions, which must all hold.
  Find find;
  // When TRUE, a request that fails passes the walk on to the next one. When FALSE, the answer is
  // that of the first request alone, even if a later one would hold.
  BOOL moreRequests;
  // When TRUE, a condition marked as covered counts as holding without being tested. When FALSE,
  // the mark has no effect and the condition is tested like any other.
  BOOL skipCovered;
  int expected;
};

Cond Is(BYTE type, WORD field, Value v) {
  return Cond{type, field, std::move(v)};
}
// Takes its condition by value, so the caller's stays unmarked. The walk cases rely on this: they
// use amountFails both plain and covered.
Cond Covered(Cond c) {
  c.covered = true;
  return c;
}
// Fails as an error if it is ever tested.
Cond Untestable() {
  // The limit is no valid type, so testing it gives kUnknownConditionType. An expected 1 or 0 in a
  // case that contains this condition thus proves that the walk never reached it.
  return Cond{kConditionTypeLimit, kAmount, Num(0)};
}

TEST_F(Conditions, RequestsFieldsAndAlternativesCombine) {
  // The names say how each condition fares against the one row used below, with amount 5, name
  // Smith and paid true. Changing that row can turn a "holds" into a "fails" and make the cases
  // meaningless.
  const Cond amountHolds = Is(kConditionGreater, kAmount, Num(1));
  const Cond amountFails = Is(kConditionGreater, kAmount, Num(100));
  const Cond nameHolds = Is(kConditionBeginsWith, kName, Txt("sm"));
  const Cond nameFails = Is(kConditionBeginsWith, kName, Txt("x"));
  const Cond paidHolds = Is(kConditionEqual, kPaid, Bool(true));
  const Cond paidFails = Is(kConditionEqual, kPaid, Bool(false));
  // In "and fails at its first", 5 > 100 fails, so the walk must leap over the untestable partner
  // to the next alternative, where paid holds, and then go on to the name. In "a failed request,
  // then the next", the failed first field must likewise skip the request's second field before
  // the next request is tried.
  const std::vector<WalkCase> cases = {
      {"three fields that hold", {{{{amountHolds}}, {{nameHolds}}, {{paidHolds}}}}, FALSE, FALSE, 1},
      {"the third field fails", {{{{amountHolds}}, {{nameHolds}}, {{paidFails}}}}, FALSE, FALSE, 0},
      {"the first field fails", {{{{amountFails}}, {{nameHolds}}, {{paidHolds}}}}, FALSE, FALSE, 0},
      {"a later alternative holds", {{{{amountFails}, {amountHolds}}, {{nameHolds}}}}, FALSE, FALSE, 1},
      {"no alternative holds", {{{{amountFails}, {nameFails}}, {{nameHolds}}}}, FALSE, FALSE, 0},
      {"and: both hold", {{{{amountHolds, nameHolds}}}}, FALSE, FALSE, 1},
      {"and: the second fails", {{{{amountHolds, nameFails}}}}, FALSE, FALSE, 0},
      {"and fails, the next alternative holds", {{{{amountHolds, nameFails}, {paidHolds}}}}, FALSE, FALSE, 1},
      {"and fails at its first, the next alternative holds",
       {{{{amountFails, Untestable()}, {paidHolds}}, {{nameHolds}}}},
       FALSE,
       FALSE,
       1},
      // A field that holds by its first alternative never tests the others.
      {"the first alternative holds",
       {{{{amountHolds}, {Untestable(), Untestable()}}, {{nameHolds}}}},
       FALSE,
       FALSE,
       1},
      {"the first alternative holds at the request's end",
       {{{{amountHolds}, {Untestable()}}}},
       FALSE,
       FALSE,
       1},
      {"a failed request, no more asked", {{{{amountFails}}}, {{{amountHolds}}}}, FALSE, FALSE, 0},
      {"a failed request, then the next",
       {{{{amountFails}}, {{Untestable()}}}, {{{amountHolds}}}},
       TRUE,
       FALSE,
       1},
      {"every request fails", {{{{amountFails}}}, {{{nameFails}}}}, TRUE, FALSE, 0},
      {"the first request holds", {{{{amountHolds}}}, {{{Untestable()}}}}, TRUE, FALSE, 1},
      // Conditions an index guarantees are passed over.
      {"a covered failing condition", {{{{Covered(amountFails)}}, {{nameHolds}}}}, FALSE, TRUE, 1},
      {"covered, not skipped", {{{{Covered(amountFails)}}, {{nameHolds}}}}, FALSE, FALSE, 0},
      {"covered last of the request", {{{{nameHolds}}, {{Covered(amountFails)}}}}, FALSE, TRUE, 1},
      {"a covered alternative holds its field",
       {{{{Covered(amountFails)}, {Untestable()}}, {{nameHolds}}}},
       FALSE,
       TRUE,
       1},
      {"covered and a failing partner", {{{{Covered(amountHolds), nameFails}}}}, FALSE, TRUE, 0},
      {"an unknown type is an error", {{{{Untestable()}}}}, FALSE, FALSE, kUnknownConditionType},
  };
  Row row;
  row.amount = 5;
  row.name = "Smith";
  row.paid = true;
  for (const WalkCase& c : cases) {
    SetBuilder set(doc_, static_cast<WORD>(c.find.size()));
    ASSERT_TRUE(set.Build(c.find)) << c.what;
    auto* base = static_cast<BYTE*>(GlobalLock(set.handle()));
    // The call takes skipCovered before moreRequests, the reverse of their order in WalkCase. Both
    // are BOOL, so the compiler would not notice if they were swapped.
    EXPECT_EQ(EvaluateConditionList(base, 0, c.skipCovered, c.moreRequests, OverRow(row)), c.expected)
        << c.what;
    GlobalUnlock(set.handle());
  }
}

TEST_F(Conditions, AnAlternativeIsTestedOnAnIndexKey) {
  // AMOUNT >= 3 & <= 7 & (covered) > 100; then another alternative.
  SetBuilder set(doc_, 1);
  // The first alternative occupies conditions 0 to 2 and the untestable one is number 3. A walk
  // that ran past the end of the first alternative would meet the unknown type and return its
  // error.
  ASSERT_TRUE(set.Build({{{{Is(kConditionAtLeast, kAmount, Num(3)), Is(kConditionAtMost, kAmount, Num(7)),
                            Covered(Is(kConditionGreater, kAmount, Num(100)))},
                           {Untestable()}}}}));
  // An index key for a number is nine bytes: the flag byte and the eight bytes of the double. A
  // missing value leaves the number zero and sets the flag to 0x80.
  auto key = [](std::optional<double> v) {
    std::vector<BYTE> k(9, 0);
    if (v)
      std::memcpy(k.data() + 1, &*v, 8);
    else
      k[0] = 0x80;
    return k;
  };
  // Its amount is blank and would fail "at least 3", so the answer 1 for a key of 5 can come only
  // from the key.
  const Row row;  // the key is the value: the row is never asked
  auto* base = static_cast<BYTE*>(GlobalLock(set.handle()));
  // 5 lies between 3 and 7, and the covered "> 100", which it would fail, is passed over. The
  // bounds are inclusive, so 3 holds as well; 7.5 is above the range, and a blank sorts below 3.
  EXPECT_EQ(TestAlternativeOnKey(base, 0, key(5).data(), OverRow(row)), 1);
  EXPECT_EQ(TestAlternativeOnKey(base, 0, key(3).data(), OverRow(row)), 1);
  EXPECT_EQ(TestAlternativeOnKey(base, 0, key(7.5).data(), OverRow(row)), 0);
  EXPECT_EQ(TestAlternativeOnKey(base, 0, key({}).data(), OverRow(row)), 0);
  // Starting at condition 3 tests the second alternative, whose unknown type must come back as an
  // error and not as a plain 0.
  EXPECT_EQ(TestAlternativeOnKey(base, 3, key(5).data(), OverRow(row)), kUnknownConditionType);
  GlobalUnlock(set.handle());
}

TEST_F(Conditions, SomeRequestMustHoldForTheRow) {
  // A row passes with an amount above 10, or with a name beginning with "jo" and an amount below
  // 3. Jones with 5 meets neither request. The blank row has an amount below 3, since blanks sort
  // first, but its name does not begin with "jo".
  const Find find = {
      {{{Is(kConditionGreater, kAmount, Num(10))}}},
      {{{Is(kConditionBeginsWith, kName, Txt("jo"))}}, {{Is(kConditionLess, kAmount, Num(3))}}}};
  struct RowCase {
    Row row;
    BOOL expected;
  };
  const RowCase rows[] = {
      {Row{"Jones", 11}, TRUE}, {Row{"Smith", 11}, TRUE}, {Row{"Jones", 2}, TRUE},
      {Row{"Jones", 5}, FALSE}, {Row{"Smith", 2}, FALSE}, {Row{{}, {}}, FALSE},
  };
  SetBuilder set(doc_, 2);
  ASSERT_TRUE(set.Build(find));
  for (const RowCase& r : rows) {
    // Starts as neither TRUE nor FALSE, so a call that returned 0 without setting the answer would
    // fail the comparison.
    BOOL matched = 2;
    EXPECT_EQ(
        TestAllRequests(set.handle(), &RowValue, reinterpret_cast<ExprContext>(&r.row), &matched, FALSE), 0);
    EXPECT_EQ(matched, r.expected) << r.row.name.value_or("(blank)") << " " << r.row.amount.value_or(-1);
  }
  // With the view's main table left out, table 1's conditions do not count.
  const Row none;
  // The same blank row was refused above when table 1 counted. Without that table no condition is
  // left to reject it, so the answer must change from this starting FALSE to TRUE.
  BOOL matched = FALSE;
  EXPECT_EQ(TestAllRequests(set.handle(), &RowValue, reinterpret_cast<ExprContext>(&none), &matched, TRUE),
            0);
  EXPECT_EQ(matched, TRUE);
}

TEST_F(Conditions, AnErrorEndsTheRequests) {
  SetBuilder set(doc_, 2);
  // The second request would hold for an amount of 5. The error in the first must still end the
  // test, and the answer, which starts as TRUE here, must be set to FALSE.
  ASSERT_TRUE(set.Build({{{{Untestable()}}}, {{{Is(kConditionGreater, kAmount, Num(1))}}}}));
  const Row row = Amount(5);
  BOOL matched = TRUE;
  EXPECT_EQ(TestAllRequests(set.handle(), &RowValue, reinterpret_cast<ExprContext>(&row), &matched, FALSE),
            kUnknownConditionType);
  EXPECT_EQ(matched, FALSE);
}

TEST_F(Conditions, ACompositeRecordIsTestedThroughItsFields) {
  SetBuilder fields(doc_, 1);
  ASSERT_TRUE(fields.Build(
      {{{{Is(kConditionBeginsWith, kName, Txt("sm"))}}, {{Is(kConditionAtLeast, kAmount, Num(4))}}}}));
  SetBuilder calculated(doc_, 1);
  // This condition belongs to the table of calculated fields, yet it is put to the same composite
  // record as the other set, so its value has to be computed from the row of table 1.
  ASSERT_TRUE(calculated.Build({{{{Is(kConditionEqual, 1, Num(10))}}}}, kCalcTableId));
  struct RecordCase {
    Row row;
    int fields;
    int calculated;
  };
  // An amount of 5 gives a calculated 10 and an amount of 3 does not. Jones fails the first set by
  // name only, and the calculated field does not depend on the name, so the two answers differ for
  // that row.
  const RecordCase cases[] = {{Row{"Smith", 5}, 1, 1}, {Row{"Smith", 3}, 0, 0}, {Row{"Jones", 5}, 0, 1}};
  for (WORD i = 0; i < 3; ++i) {
    std::vector<BYTE> image = Image(cases[i].row);
    // The number 100 + i goes into the record before the cursor row is made from it, and the slice
    // below is built from the same number. The two must agree for the composite record to lead to
    // this row.
    records_testing::PutLong(image.data() + 1, 100u + i);
    CursorRow* row = NewCursorRow(state_.cursors, 1, image.data() + 1);
    ASSERT_NE(row, nullptr);
    AddRowUse(row, 1, 2);
    AppendOrderRow(Cursor(1), row);
    std::vector<BYTE> record = Record(1, records_testing::Slice(100u + i));
    EXPECT_EQ(TestRecordConditions(fields.handle(), record.data()), cases[i].fields) << i;
    EXPECT_EQ(TestRecordConditions(calculated.handle(), record.data()), cases[i].calculated) << i;
  }
}

}  // namespace
