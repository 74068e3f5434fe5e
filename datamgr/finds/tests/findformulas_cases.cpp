// Find conditions written as formula text for ITEMS and compiled: the shapes of requests, fields and
// alternatives, every condition type, operands of every kind, the conditions that give no formula,
// the case rule, texts that need the buffers to grow and one too long for them, and the search for
// an operation code in compiled code.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "findformulas_testing.h"

using namespace evaltest;
using namespace formulatestfind;

namespace {

// One row of the table in the first test. Status and compiles are checked separately, because a
// text can be written with status 0 and still be refused by the compiler, as when two conditions
// disagree about case. The label goes into each failure message, since the rows share one loop.
struct TextCase {
  const char* what;
  Find find;
  const char* text;  // null: no text (status below)
  SHORT status;
  bool compiles;
};

class FindFormulas : public EvalDocument {
 protected:
  // The expected texts put a comma between function arguments, so the separator is fixed after the
  // base set-up. The reference counter is a global shared by the tests of the program, and a count
  // left by one test would carry over into the next.
  void SetUp() override {
    EvalDocument::SetUp();
    UseListSeparator(",");
    g_tableReferences = 0;
  }
};

// Shortens the tables below: a condition with one operand gets an empty second value, and case
// flag 0 means letter case is ignored.
Cond C(BYTE type, WORD field, Value first, Value second = {}, BYTE caseFlag = 0) {
  return Cond{type, field, std::move(first), std::move(second), caseFlag};
}

TEST_F(FindFormulas, RequestsFieldsAndConditionsAreWrittenInTheLibrarysSyntax) {
  const Cond amount5 = C(kConditionEqual, kAmount, Num(5));
  const Cond smith = C(kConditionBeginsWith, kName, Txt("Sm"));
  // The braces nest as request, field, alternative, condition. In "((AMOUNT>1 and AMOUNT<3) or
  // AMOUNT=5)" one field has two alternatives, the first with two conditions. Conditions of an
  // alternative and fields of a request are joined by and; alternatives and requests are joined by
  // or. With a blank operand, at least becomes a test that holds for every row and less one that
  // holds for none. A type past the last is reported as that type less one.
  const std::vector<TextCase> cases = {
      {"one field, one value: no parentheses", {{{{amount5}}}}, "AMOUNT=5", 0, true},
      {"two fields: one parenthesised pair joined by and",
       {{{{smith}}, {{amount5}}}},
       "(Prefix('Sm',NAME) and AMOUNT=5)",
       0,
       true},
      {"a range in one pair of parentheses",
       {{{{C(kConditionRange, kAmount, Num(1), Num(3.5))}}}},
       "(AMOUNT>=1 and AMOUNT<=3.5)",
       0,
       true},
      {"alternatives of a field",
       {{{{C(kConditionGreater, kAmount, Num(1)), C(kConditionLess, kAmount, Num(3))}, {amount5}}}},
       "((AMOUNT>1 and AMOUNT<3) or AMOUNT=5)",
       0,
       true},
      {"two requests", {{{{amount5}}}, {{{smith}}}}, "AMOUNT=5 or Prefix('Sm',NAME)", 0, true},
      {"a quote in a value is doubled",
       {{{{C(kConditionEqual, kName, Txt("O'Brien"))}}}},
       "NAME='O''Brien'",
       0,
       true},
      {"a blank operand is a test for a blank field",
       {{{{C(kConditionEqual, kName, BlankOf(kOperandText))},
          {C(kConditionNotEqual, kAmount, BlankOf(kOperandNumber))},
          {C(kConditionAtLeast, kDue, BlankOf(kOperandDate))},
          {C(kConditionLess, kDue, BlankOf(kOperandDate))}}}},
       "(Isblank(NAME) or not Isblank(AMOUNT) or (Isblank(DUE) or not Isblank(DUE)) or (Isblank(DUE) and not "
       "Isblank(DUE)))",
       0,
       true},
      {"a blank bound of a range",
       {{{{C(kConditionRange, kAmount, Num(1), BlankOf(kOperandNumber))}}}},
       "(AMOUNT>=1 and Isblank(AMOUNT))",
       0,
       true},
      {"at least, at most, not equal",
       {{{{C(kConditionAtLeast, kAmount, Num(-2.25))}},
         {{C(kConditionAtMost, kDue, Day(TODATE(2003, 1, 2)))}},
         {{C(kConditionNotEqual, kPaid, Bool(true))}}}},
       "(AMOUNT>=-2.25 and DUE<='1/2/2003' and PAID<>'Yes')",
       0,
       true},
      {"a time operand", {{{{C(kConditionLess, kAt, Tim(TOTIME(9, 30, 0, 0)))}}}}, nullptr, 0, true},
      {"sounds like and a pattern",
       {{{{C(kConditionSoundsLike, kName, Txt("Smith"))}, {C(kConditionPattern, kName, Txt("S*h"))}}}},
       "(SoundsLike(NAME,'Smith') or Like(NAME,'S*h'))",
       0,
       true},
      {"a memo field",
       {{{{C(kConditionBeginsWith, kNote, MemoText("Ash"))}}}},
       "Prefix('Ash',NOTE)",
       0,
       true},
      {"a formula operand in parentheses",
       {{{{C(kConditionEqual, kAmount, Formula("1+2", EXPR_NUMBER))}}}},
       "AMOUNT=(1 + 2)",
       0,
       true},
      {"a formula bound of a range",
       {{{{C(kConditionRange, kAmount, Num(1), Formula("2+3", EXPR_NUMBER))}}}},
       "(AMOUNT>=1 and AMOUNT<=(2 + 3))",
       0,
       true},
      {"an if condition in parentheses",
       {{{{C(kConditionFormula, kAmount, Formula("AMOUNT>1 or AMOUNT<-1", EXPR_BOOLEAN))}},
         {{C(kConditionEqual, kPaid, Bool(false))}}}},
       "((AMOUNT > 1 or AMOUNT <  -1) and PAID='No')",
       0,
       true},
      {"an inactive condition gives no formula",
       {{{{C(kConditionInactive, kAmount, Num(1))}}}},
       nullptr,
       -1,
       false},
      {"a type past the last gives no formula",
       {{{{C(kConditionTypeLimit, kAmount, Num(1))}}}},
       nullptr,
       kConditionTypeLimit - 1,
       false},
      {"case flags that disagree give no formula",
       {{{{C(kConditionEqual, kName, Txt("a"), {}, 1)}}}, {{{C(kConditionEqual, kName, Txt("b"))}}}},
       "NAME='a' or NAME='b'",
       0,
       false},
  };
  for (const TextCase& c : cases) {
    // The set is created with as many request slots as the find has requests, so the two-request
    // rows need two.
    SetBuilder set(doc_, static_cast<WORD>(c.find.size()));
    ASSERT_TRUE(set.Build(c.find)) << c.what;
    FormulaOfSet formula(doc_, set.handle());
    SHORT status = 0;
    const std::string text = formula.Text(&status);
    EXPECT_EQ(status, c.status) << c.what;
    if (c.text) {
      EXPECT_EQ(text, c.text) << c.what;
    }
    // Compiling is tried even when the text failed, to show that the failure reaches the caller as
    // a null list.
    ExprList* list = formula.Compile();
    EXPECT_EQ(list != nullptr, c.compiles) << c.what << ": " << text;
    // The check above does not end the test, so a list that was not expected still has to be freed
    // here.
    if (list) EXPRDELS(list);
  }
}

// Fields in the document's own references are numbered from 1 under their table: AMOUNT is field 2
// of table 1. The compiled list must instead hold table word 0 and index 1, which is what a
// driver's callback receives.
TEST_F(FindFormulas, TheFormulaReadsTheTableByFieldIndex) {
  SetBuilder set(doc_, 1);
  ASSERT_TRUE(
      set.Build({{{{C(kConditionGreater, kAmount, Num(2))}}, {{C(kConditionBeginsWith, kName, Txt("a"))}}}}));
  ExprList* list = FormulaOfSet(doc_, set.handle()).Compile();
  ASSERT_NE(list, nullptr);
  std::vector<DWORD> ids;
  EXPRFINDFLDS(
      list,
      [](BYTE* reference, ExprContext context) -> SHORT {
        // The reference starts with one byte before the four-byte id, hence the offset of 1. The
        // context carries the address of the vector, because a lambda passed as a plain function
        // pointer cannot capture it.
        reinterpret_cast<std::vector<DWORD>*>(context)->push_back(ReadLE32(reference + 1));
        return 0;
      },
      reinterpret_cast<ExprContext>(&ids));
  // The ids come in the order in which the formula names the fields, so AMOUNT stands before NAME.
  EXPECT_EQ(ids, (std::vector<DWORD>{MakeFieldId(0, kAmount - 1), MakeFieldId(0, kName - 1)}));
  Row yes;
  yes.amount = 3;
  yes.name = "Ash";
  // Copying the matching row leaves the amount as the one difference. 2 is the boundary that
  // "greater than 2" must exclude, while "Ash" still begins with "a" because case is ignored.
  Row no = yes;
  no.amount = 2;
  EXPECT_EQ(Selects(list, yes), 1);
  EXPECT_EQ(Selects(list, no), 0);
  EXPRDELS(list);
}

// With the flag TRUE the text stops after the chosen request; with FALSE it goes on from there
// through the later ones, joined by or.
TEST_F(FindFormulas, OneRequestIsWrittenAlone) {
  SetBuilder set(doc_, 2);
  ASSERT_TRUE(
      set.Build({{{{C(kConditionEqual, kAmount, Num(5))}}}, {{{C(kConditionEqual, kAmount, Num(7))}}}}));
  SHORT status = 0;
  EXPECT_EQ(FormulaOfSet(doc_, set.handle(), TRUE, 0).Text(&status), "AMOUNT=5");
  EXPECT_EQ(FormulaOfSet(doc_, set.handle(), TRUE, 1).Text(&status), "AMOUNT=7");
  EXPECT_EQ(FormulaOfSet(doc_, set.handle(), FALSE, 0).Text(&status), "AMOUNT=5 or AMOUNT=7");
  ExprList* list = FormulaOfSet(doc_, set.handle(), TRUE, 1).Compile();
  ASSERT_NE(list, nullptr);
  Row seven;
  seven.amount = 7;
  Row five;
  five.amount = 5;
  EXPECT_EQ(Selects(list, seven), 1);
  // Amount 5 belongs to request 0. Selecting it here would mean that the other request had slipped
  // into the compiled formula.
  EXPECT_EQ(Selects(list, five), 0);
  EXPRDELS(list);
}

TEST_F(FindFormulas, AFieldOfAnotherTableRefusesTheFormula) {
  // A calculated field is no field of ITEMS' records.
  SetBuilder set(doc_, 1);
  ASSERT_TRUE(set.Build({{{{C(kConditionEqual, kAmount, Num(5))}}, {{C(kConditionEqual, 1, Num(4))}}}}));
  // The condition is built as a field of ITEMS and then redirected in place. Edit counts
  // conditions from 0, so 1 is the second, and field index 0 is CALC1.
  set.Edit(1, [](FindCondition* c) {
    c->tableId = kCalcTableId;
    c->fieldIndex = 0;
  });
  SHORT status = 0;
  // The text is still written without complaint; it is the compile step that turns the foreign
  // field down.
  EXPECT_EQ(FormulaOfSet(doc_, set.handle()).Text(&status), "(AMOUNT=5 and CALC1=4)");
  EXPECT_EQ(FormulaOfSet(doc_, set.handle()).Compile(), nullptr);
  // So does a formula operand that reads it.
  SetBuilder operand(doc_, 1);
  // Here the condition's own field is AMOUNT, so the foreign reference can be noticed only inside
  // the operand's formula.
  ASSERT_TRUE(operand.Build({{{{C(kConditionEqual, kAmount, Formula("CALC1", EXPR_NUMBER))}}}}));
  EXPECT_EQ(FormulaOfSet(doc_, operand.handle()).Compile(), nullptr);
  // A field the table does not have cannot be written.
  SetBuilder missing(doc_, 1);
  ASSERT_TRUE(missing.Build({{{{C(kConditionEqual, kAmount, Num(5))}}}}));
  // Unlike the calculated field, index 40 has no name to write, so this already fails while the
  // text is made.
  missing.Edit(0, [](FindCondition* c) { c->fieldIndex = 40; });
  FormulaOfSet(doc_, missing.handle()).Text(&status);
  EXPECT_EQ(status, kFormulaTextNoFieldName);
  EXPECT_EQ(FormulaOfSet(doc_, missing.handle()).Compile(), nullptr);
}

TEST_F(FindFormulas, ACaseSensitiveFindIsOneCaseSensitiveFormula) {
  SetBuilder set(doc_, 1);
  ASSERT_TRUE(set.Build({{{{C(kConditionBeginsWith, kName, Txt("Sm"), {}, 1)}}}}));
  SHORT status = 0;
  // The text looks the same as for a find that ignores case. The rule is kept in the compiled
  // code, which is why the code itself is asked below.
  EXPECT_EQ(FormulaOfSet(doc_, set.handle()).Text(&status), "Prefix('Sm',NAME)");
  ExprList* list = FormulaOfSet(doc_, set.handle()).Compile();
  ASSERT_NE(list, nullptr);
  // An entry's code lies inside the list's own memory block, at an offset counted in bytes from
  // its start.
  EXPECT_EQ(EXPRISCASESENS(reinterpret_cast<const FormulaCode*>(list) + list->entries[0].codeOffset), 1);
  Row upper;
  upper.name = "Smith";
  Row lower;
  lower.name = "smith";
  EXPECT_EQ(Selects(list, upper), 1);
  EXPECT_EQ(Selects(list, lower), 0);
  EXPRDELS(list);
}

TEST_F(FindFormulas, TheTextRoomIsKeptExactly) {
  SetBuilder set(doc_, 1);
  ASSERT_TRUE(set.Build({{{{C(kConditionEqual, kAmount, Num(5))}, {C(kConditionEqual, kAmount, Num(6))}}}}));
  // 22 characters, so 23 bytes are needed with the zero.
  const std::string whole = "(AMOUNT=5 or AMOUNT=6)";
  SHORT status = 0;
  // The text and its zero fit exactly; one byte less fails at the closing parenthesis.
  EXPECT_EQ(FormulaOfSet(doc_, set.handle()).Text(&status, static_cast<DWORD>(whole.size() + 1)), whole);
  EXPECT_EQ(status, 0);
  // Room for 1 and 5 bytes ends early in the text; 22 holds every character but leaves none for
  // the zero.
  for (DWORD room : {DWORD{1}, DWORD{5}, static_cast<DWORD>(whole.size())}) {
    FormulaOfSet(doc_, set.handle()).Text(&status, room);
    EXPECT_EQ(status, kFormulaTextNoRoom) << room;
  }
}

TEST_F(FindFormulas, ALongTextGrowsTheBuffersAndOneTooLongGivesNoFormula) {
  // Ten alternatives of 200 characters and a short one: more than two steps of text and of code.
  FieldGroup group;
  // Each alternative takes 207 characters: NAME= and two quotes around 200 letters. With the short
  // one, ten joins of four characters and the parentheses, the text comes to 2122.
  for (int i = 0; i < 10; ++i)
    group.push_back({C(kConditionEqual, kName, Txt(std::string(200, static_cast<char>('a' + i))))});
  // The short value stands last, so a row that matches it shows that the code is whole up to its
  // end after the buffers have grown.
  group.push_back({C(kConditionEqual, kName, Txt("Ash"))});
  SetBuilder set(doc_, 1);
  ASSERT_TRUE(set.Build({{group}}));
  SHORT status = 0;
  EXPECT_GT(FormulaOfSet(doc_, set.handle()).Text(&status, 8192).size(), 2 * kFindFormulaBufferStep);
  ExprList* list = FormulaOfSet(doc_, set.handle()).Compile();
  ASSERT_NE(list, nullptr);
  EXPECT_GT(list->entries[0].codeLength, 2 * kFindFormulaBufferStep);
  Row last;
  last.name = "ash";
  Row none;
  // Twenty letters are the beginning of the first value but not equal to it, so nothing may match.
  none.name = std::string(20, 'a');
  EXPECT_EQ(Selects(list, last), 1);
  EXPECT_EQ(Selects(list, none), 0);
  EXPRDELS(list);

  // Texts of 250 characters in 300 alternatives would need more than 64 KB of text: no formula,
  // and the buffers are freed (the leak check sees the rest).
  FieldGroup wide;
  // 300 times 257 characters, 299 joins of four and two parentheses make 78298, well above 65536.
  // The remainder by 26 keeps the characters within the letters.
  for (int i = 0; i < 300; ++i)
    wide.push_back({C(kConditionEqual, kName, Txt(std::string(250, static_cast<char>('a' + i % 26))))});
  SetBuilder big(doc_, 1);
  // The set itself must take all these values; the limit under test is that of the formula text.
  ASSERT_TRUE(big.Build({{wide}}));
  FormulaOfSet(doc_, big.handle()).Text(&status, 65536);
  EXPECT_EQ(status, kFormulaTextNoRoom);
  EXPECT_EQ(FormulaOfSet(doc_, big.handle()).Compile(), nullptr);
}

// ITEMS and a second table OTHER (CODE text, QTY number): references are qualified, and each table's
// block is a formula over that table alone.
class TwoTableFormulas : public ItemsDocument {
 protected:
  void SetUp() override {
    ItemsDocument::SetUp();
    MakeItemsDocument(2);
    // A fatal failure inside the called helper returns from that helper alone. Without this check
    // the lines below would write into a second table that may not exist.
    if (HasFatalFailure()) return;
    UseListSeparator(",");
    // Tables are numbered from 1 in conditions and from 0 in this array, so this is table 2. Only
    // names are changed; the field types stay as they were made.
    TableDescriptor* other = &doc_->tables[1];
    std::strcpy(other->name, "OTHER");
    std::strcpy(other->fields[0].name, "CODE");
    std::strcpy(other->fields[1].name, "QTY");
  }
};

// A driver's callback for a single row of OTHER in which QTY is 4 and any other field is blank.
// Blank is set first, so an unknown field returns success with no value.
SHORT OtherRowValue(DWORD fieldId, LPVOID destination, WORD* blank, ExprContext) {
  *blank = 1;
  if (fieldId != MakeFieldId(0, 1)) return 0;
  const double qty = 4;
  // The destination is the address of a pointer to the value's room, so it is followed once before
  // the copy.
  std::memcpy(*static_cast<BYTE**>(destination), &qty, sizeof qty);
  *blank = 0;
  return 0;
}

TEST_F(TwoTableFormulas, EachTablesBlockIsAFormulaOverThatTable) {
  SetBuilder items(doc_, 1);
  ASSERT_TRUE(items.Build({{{{C(kConditionEqual, kAmount, Num(5))}}}}, 1));
  SHORT status = 0;
  EXPECT_EQ(FormulaOfSet(doc_, items.handle()).Text(&status), "ITEMS.AMOUNT=5");
  ExprList* list = FormulaOfSet(doc_, items.handle()).Compile();
  ASSERT_NE(list, nullptr);
  Row five;
  five.amount = 5;
  EXPECT_EQ(Selects(list, five), 1);
  EXPRDELS(list);

  // Field 2 is QTY and field 1 is CODE. The last argument of Build files the conditions under
  // table 2, and the calls below must pass the same table to find them.
  SetBuilder other(doc_, 1);
  ASSERT_TRUE(other.Build(
      {{{{C(kConditionGreater, 2, Num(3))}}, {{C(kConditionEqual, 1, BlankOf(kOperandText))}}}}, 2));
  EXPECT_EQ(FormulaOfSet(doc_, other.handle(), FALSE, 0, 2).Text(&status),
            "(OTHER.QTY>3 and Isblank(OTHER.CODE))");
  list = FormulaOfSet(doc_, other.handle(), FALSE, 0, 2).Compile();
  ASSERT_NE(list, nullptr);
  // Selects reads ITEMS rows through its own callback, so OTHER's formula is evaluated by hand.
  // QTY 4 is above 3 and CODE is blank, which makes both halves true.
  const auto* code = reinterpret_cast<const FormulaCode*>(list) + list->entries[0].codeOffset;
  EvalResult result{};
  ASSERT_EQ(EXPREVAL(code, &result, &OtherRowValue, nullptr, 0), 0);
  EXPECT_EQ(result.type, EXPR_BOOLEAN);
  EXPECT_EQ(*static_cast<const WORD*>(result.address), 1);
  EXPRDELS(list);
}

TEST_F(TwoTableFormulas, AReferenceToTheOtherTableRefusesTheFormula) {
  // OTHER's field in ITEMS' block.
  SetBuilder set(doc_, 1);
  ASSERT_TRUE(set.Build({{{{C(kConditionEqual, kAmount, Num(5))}}, {{C(kConditionEqual, 2, Num(4))}}}}, 1));
  // The conditions stay listed under ITEMS, and only the second one's target moves, to QTY. The
  // text follows the list and therefore names both tables.
  set.Edit(1, [](FindCondition* c) {
    c->tableId = 2;
    c->fieldIndex = 1;
  });
  SHORT status = 0;
  EXPECT_EQ(FormulaOfSet(doc_, set.handle()).Text(&status), "(ITEMS.AMOUNT=5 and OTHER.QTY=4)");
  EXPECT_EQ(FormulaOfSet(doc_, set.handle()).Compile(), nullptr);
  // A formula operand that reads OTHER.
  SetBuilder operand(doc_, 1);
  ASSERT_TRUE(operand.Build({{{{C(kConditionLess, kAmount, Formula("OTHER.QTY * 2", EXPR_NUMBER))}}}}, 1));
  EXPECT_EQ(FormulaOfSet(doc_, operand.handle()).Text(&status), "ITEMS.AMOUNT<(OTHER.QTY * 2)");
  EXPECT_EQ(FormulaOfSet(doc_, operand.handle()).Compile(), nullptr);
  // The same block compiled for OTHER: ITEMS' field is the foreign one.
  SetBuilder items(doc_, 1);
  ASSERT_TRUE(items.Build({{{{C(kConditionEqual, kAmount, Num(5))}}}}, 1));
  // FormulaOfSet uses one table both to look up the conditions and to compile them. This case
  // needs table 1 for the first and table 2 for the second, so the set is locked and the compiler
  // called directly.
  LockedConditionSet s(items.handle());
  EXPECT_EQ(CompileGeneratedFormula(s.get(), GetConditionEntry(s.get(), 0, 1), 2, FALSE, doc_), nullptr);
}

// Compiled code of a text over ITEMS with a summary area allowed.
std::vector<BYTE> Code(DocumentData* d, const char* text) {
  FormulaContext context{d, 1, kDocumentReferences, nullptr};
  std::vector<BYTE> code(1024);
  // On the way in this is the room, on the way out the length of the code.
  WORD length = static_cast<WORD>(code.size());
  WORD summary = 0;
  WORD span = 0;
  // A function that returns a value cannot use the fatal checks, so a failed parse is only
  // recorded here and the caller has to look for it.
  EXPECT_EQ(EXPRPARSE(text, &length, code.data(), &ResolveFormulaFieldName, &summary, &span,
                      ToExprContext(&context)),
            0)
      << text;
  // Cut to the real length, so that the caller's check against the end is exact.
  code.resize(length);
  return code;
}

TEST_F(FindFormulas, AnOperationIsFoundBehindItsOperandsAndTheEndStopsTheSearch) {
  // The operation codes the cases search for. Plain byte comparison would go wrong: AMOUNT's id
  // contains 2 and 1, the codes of greater and less, yet "AMOUNT = 5" has neither operation. The
  // search has to step over each operand by its size.
  enum : BYTE { kLess = 1, kGreater = 2, kEqual = 8, kAdd = 10, kCall = 15, kField = 21, kDatePicture = 26 };
  struct OperationCase {
    const char* text;
    BYTE operation;
    bool found;
  };
  // The operands hold bytes equal to other codes: AMOUNT's id is 02 00 01 00, the number 2 ends in
  // 00 40, a function index follows a call, a text's characters follow its length.
  const OperationCase cases[] = {
      {"AMOUNT = 5", kEqual, true},
      {"AMOUNT = 5", kGreater, false},
      {"AMOUNT = 5", kLess, false},
      {"2 + AMOUNT", kAdd, true},
      {"2 + AMOUNT", kField, true},
      {"Length(NAME) > 1", kDatePicture, false},
      {"Length(NAME) > 1", kGreater, true},
      {"Length(NAME) > 1", kCall, true},
      {"NAME = '\x02\x08'", kEqual, true},
      {"NAME = '\x02\x08'", kGreater, false},
      {"SSum(AMOUNT) > 3", kGreater, true},
      {"SSum(AMOUNT) > 3", kField, true},
      {"AMOUNT = 5", 0, false},
  };
  for (const OperationCase& c : cases) {
    const std::vector<BYTE> code = Code(doc_, c.text);
    // Code that did not parse must not be searched.
    if (HasFailure()) return;
    const FormulaCode* at = FindFormulaOperation(code.data(), c.operation);
    EXPECT_EQ(at != nullptr, c.found) << c.text << " code " << int{c.operation};
    if (at) {
      // The result points just behind the operation, so the byte before it is the code itself.
      // This also tells a real equal sign from the byte 8 inside the quoted text.
      EXPECT_EQ(at[-1], c.operation) << c.text;
      EXPECT_GT(at, code.data());
      // Even behind the last operation the closing zero remains, so the result stays inside the
      // code.
      EXPECT_LT(at, code.data() + code.size());
    }
  }
  // The comparison is the last operation: what lies behind it is the end.
  const std::vector<BYTE> summary = Code(doc_, "SSum(AMOUNT) > 3");
  const FormulaCode* at = FindFormulaOperation(summary.data(), kGreater);
  ASSERT_NE(at, nullptr);
  EXPECT_EQ(*at, 0);
  // Null code holds no operation, and the search answers null instead of reading it.
  EXPECT_EQ(FindFormulaOperation(nullptr, kEqual), nullptr);
}

}  // namespace
