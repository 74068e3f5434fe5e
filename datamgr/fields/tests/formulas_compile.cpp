// Formulas compiled against one- and two-table documents, written back as text and compiled again to
// the same code: names resolved and refused, qualification and quoting, the no-field keyword; the
// three quoting rules; the text buffer's rounds; date keys.
#include "datamgr/fields/formulas.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "datamgr/documents/tests/enginehome.h"
#include "datamgr/fields/renumber.h"
#include "datamgr/fields/tests/fieldstest.h"
#include "datamgr/fields/tests/formulastest.h"
#include "heap.h"

namespace {

using fieldtest::FieldsTest;

// Compiles formula texts against small documents and checks the records, the text written back
// from them and the helpers for names, quoting and dates. Build names the fields, Compile turns
// text into a record, and Display turns a record into text that must compile to the same code
// again. A record from Compile belongs to the test, which frees it with FreeSubmem unless a
// calculated field takes it. The forced field id, the value formatter and the allocation failure
// counter outlive a call, so a test that sets one puts it back.
constexpr SHORT kRefused = EXPR_ERR_FIELD;

class Formulas : public FieldsTest {
 protected:
  // The program folder is created before the formula library is started, and a failure of either
  // ends the test before its body runs.
  void SetUp() override {
    FieldsTest::SetUp();
    ASSERT_TRUE(folder_.Create());
    ASSERT_NE(formulatest::StartFormulaLibrary(), nullptr);
  }
  // The document is torn down first and the folder removed last, the reverse of SetUp.
  void TearDown() override {
    FieldsTest::TearDown();
    folder_.Remove();
  }
  // ORDERS (PRICE, CITY, DUE, PAID, 2024) and, for two tables, "MY ITEMS" (QTY, NOTE, PRICE2, OK);
  // calculated fields TOTAL and CITY; ORDERS has QTY too when the second table does.
  void Build(int tables) {
    // One table gets five fields, two tables get six and four. The sixth field of ORDERS is QTY,
    // which makes a bare QTY ambiguous between the two tables.
    Tables(tables == 1 ? std::vector<WORD>{5} : std::vector<WORD>{6, 4});
    // Closed tables: names are checked by their database type alone.
    for (WORD t = 0; t < doc_->tableCount; ++t) doc_->tables[t].openTable = nullptr;
    std::strcpy(doc_->tables[0].name, "ORDERS");
    const char* first[] = {"PRICE", "CITY", "DUE", "PAID", "2024", "QTY"};
    // The loop follows the field count, so with one table the last name, QTY, is not used.
    for (WORD i = 0; i < doc_->tables[0].fieldCount; ++i)
      std::strcpy(doc_->tables[0].fields[i].name, first[i]);
    if (tables == 2) {
      std::strcpy(doc_->tables[1].name, "MY ITEMS");
      const char* second[] = {"QTY", "NOTE", "PRICE2", "OK"};
      for (WORD i = 0; i < 4; ++i) std::strcpy(doc_->tables[1].fields[i].name, second[i]);
    }
    // Both calculated fields are first made over PRICE; the names and the type are then set by
    // hand. CITY repeats a table field's name on purpose, to test which of the two wins.
    CalculatedFields({{MakeFieldId(1, 1)}, {MakeFieldId(1, 1)}});
    std::strcpy(doc_->calcTable->fields[0].name, "TOTAL");
    std::strcpy(doc_->calcTable->fields[1].name, "CITY");
    doc_->calcTable->fields[1].type = EXPR_TEXT;
  }
  // The text is copied before it is freed. Null and the no-memory marker are not texts, so they
  // are neither read nor freed.
  std::string Display(const FormulaRecord* f, WORD table = 0, WORD mode = 0) {
    LPSTR text = GetFormulaText(f, doc_, table, mode);
    if (!text || text == kFormulaTextNoMemory) return "<none>";
    std::string s = text;
    FreeFormulaText(text);
    return s;
  }
  // Starts from a null record, so a refused formula can be checked for having left none behind.
  FormulaRecord* Compile(const std::string& text, int* status, WORD table = 0, WORD mode = 0) {
    FormulaRecord* f = nullptr;
    *status = CompileFormula(text.c_str(), doc_, table, mode, &f);
    return f;
  }
  ProgramFolder folder_;
};

struct CompileCase {
  int tables;
  const char* text;
  // The context table's number, from 1; the cases that use the whole document pass 0.
  WORD table;
  WORD mode;
  int status;
  const char* shown;  // the formula written back
  // In single-table mode this is the field's index from 0 instead of a full id: QTY gives 0 and
  // PRICE2 gives 2.
  DWORD firstId;      // the id of the first reference
};

TEST_F(Formulas, CompileDisplayAndCompileAgain) {
  // The text written back must mean the same when read again. With one table ORDERS.PRICE shortens
  // to PRICE, but ORDERS.CITY stays qualified, since a bare CITY would name the calculated field.
  // The name 2024 keeps its quotes, because without them it would read as a number.
  const CompileCase cases[] = {
      {1, "PRICE * 2", 0, 0, 0, "PRICE * 2", MakeFieldId(1, 1)},
      {1, "ORDERS.PRICE+1", 0, 0, 0, "PRICE + 1", MakeFieldId(1, 1)},
      {1, "\"2024\" + 1", 0, 0, 0, "\"2024\" + 1", MakeFieldId(1, 5)},
      // The calculated field wins over the table field of its name, which is then written qualified.
      {1, "CITY", 0, 0, 0, "CITY", MakeFieldId(kCalcTableId, 2)},
      {1, "ORDERS.CITY", 0, 0, 0, "ORDERS.CITY", MakeFieldId(1, 2)},
      {1, "no_Field_Reference", 0, 0, 0, "NO_FIELD_REFERENCE", kNoField},
      {1, "TOTAL + PRICE", 0, 0, 0, "TOTAL + PRICE", MakeFieldId(kCalcTableId, 1)},
      {1, "NOSUCH + 1", 0, 0, kRefused, nullptr, 0},
      {1, "NOPE.PRICE", 0, 0, kRefused, nullptr, 0},
      {1, "PRICE +", 0, 0, EXPR_ERR_SYNTAX, nullptr, 0},
      // Two tables: every table field qualified, a quoted table name kept quoted, QTY of both refused.
      {2, "PRICE * 2", 0, 0, 0, "ORDERS.PRICE * 2", MakeFieldId(1, 1)},
      {2, "\"MY ITEMS\".QTY + ORDERS.QTY", 0, 0, 0, "\"MY ITEMS\".QTY + ORDERS.QTY", MakeFieldId(2, 1)},
      {2, "QTY", 0, 0, kRefused, nullptr, 0},
      {2, "TOTAL", 0, 0, 0, "TOTAL", MakeFieldId(kCalcTableId, 1)},
      // Single-table mode: the context table's fields by index, other tables refused.
      {2, "QTY * 3", 2, kSingleTableMode, 0, "\"MY ITEMS\".QTY * 3", 0},
      {2, "PRICE2", 2, kSingleTableMode, 0, "\"MY ITEMS\".PRICE2", 2},
      {2, "ORDERS.PRICE", 2, kSingleTableMode, kRefused, nullptr, 0},
      {2, "NO_FIELD_REFERENCE", 2, kSingleTableMode, kRefused, nullptr, 0},
  };
  for (const CompileCase& c : cases) {
    SCOPED_TRACE(c.text);
    // Rebuilt for each case, because the same name resolves differently with one table and with
    // two.
    Build(c.tables);
    int status = 0;
    FormulaRecord* f = Compile(c.text, &status, c.table, c.mode);
    ASSERT_EQ(status, c.status);
    if (c.status != 0) {
      EXPECT_EQ(f, nullptr);
      continue;
    }
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->table, 0);
    EXPECT_EQ(f->flags, 0);
    EXPECT_EQ(f->summarySize, 0);
    EXPECT_EQ(f->summaryOffset, 0);
    const std::vector<DWORD> ids = fieldtest::ReferencedIds(FormulaCodeOf(f));
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ(ids[0], c.firstId);
    const std::string shown = Display(f, c.table, c.mode);
    EXPECT_EQ(shown, c.shown);
    // The same table and mode are passed again; the written text is held to resolve alike only in
    // the context it was written for.
    FormulaRecord* again = Compile(shown, &status, c.table, c.mode);
    ASSERT_EQ(status, 0) << shown;
    EXPECT_EQ(SameCompiledFormula(f, again), 1);
    FreeSubmem(again);
    FreeSubmem(f);
  }
}

TEST_F(Formulas, TheHeadDescribesTheResult) {
  Build(1);
  struct Case {
    const char* text;
    WORD type;
    WORD length;
  };
  // Lengths are in bytes of the result's value: 8 for a number, 4 for a date, 2 for a boolean.
  const Case cases[] = {{"PRICE * 2", EXPR_NUMBER, 8}, {"DUE + 3", EXPR_DATE, 4}, {"PAID", EXPR_BOOLEAN, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int status = 0;
    FormulaRecord* f = Compile(c.text, &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(f->resultType, c.type);
    EXPECT_EQ(f->resultLength, c.length);
    // The code length counts the end byte, so the last byte of the code is at the length less 1.
    EXPECT_EQ(FormulaCodeOf(f)[f->codeLength - 1], 0) << "the code ends with its end byte";
    FreeSubmem(f);
  }
}

TEST_F(Formulas, CodeOfMoreThan1024BytesFailsWithoutASecondTry) {
  Build(1);
  // Each added number takes ten bytes of code.
  std::string fits = "PRICE";
  std::string long_ = "PRICE";
  for (int i = 0; i < 100; ++i) fits += " + 1";
  // 102 additions take 1020 bytes. The reference to PRICE holds a four-byte id at offset 1 and a
  // two-byte length at offset 5, so it needs at least 7 more, which passes 1024. With 100
  // additions the total stays below the limit.
  for (int i = 0; i < 102; ++i) long_ += " + 1";
  int status = 0;
  FormulaRecord* f = Compile(fits, &status);
  ASSERT_EQ(status, 0);
  EXPECT_LE(f->codeLength, kFormulaCodeRoom);
  FreeSubmem(f);
  EXPECT_EQ(Compile(long_, &status), nullptr);
  EXPECT_EQ(status, EXPR_ERR_NOROOM);
}

TEST_F(Formulas, TextOf700CharactersTakesThreeRounds) {
  Build(1);
  const char* name = "UNIT_PRICE_IN_THE_HOME_CURRENCY";
  // Replaces PRICE with a name of 31 characters, so a long text needs few references.
  std::strcpy(doc_->tables[0].fields[0].name, name);
  std::string text = name;
  while (text.size() < 690) text += std::string(" + ") + name;
  // The loop stops at 711 characters: 31 for the first name and 34 for each of 20 repeats. The
  // check keeps the premise, a text longer than 512, from being lost if the name changes.
  ASSERT_GT(text.size(), 512u);
  int status = 0;
  FormulaRecord* f = Compile(text, &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(Display(f), text);
  // Read right after Display, because the count belongs to the latest text that was written.
  EXPECT_EQ(GetFormulaTextRounds(), 3);
  FreeSubmem(f);
}

TEST_F(Formulas, ARecordsTextIsItsCodesText) {
  Build(1);
  int status = 0;
  FormulaRecord* f = Compile("(PRICE + 1) * 2", &status);
  ASSERT_EQ(status, 0);
  char text[64] = "";
  // Passed by address, so the room has to be in a variable and not a constant.
  WORD capacity = sizeof text;
  EXPECT_EQ(FormulaRecordToText(f, doc_, 0, 0, &capacity, text), 0);
  EXPECT_EQ(std::string(text), Display(f));
  FreeSubmem(f);
}

TEST_F(Formulas, FieldReferencesByFlags) {
  Build(1);
  struct Case {
    DWORD id;
    WORD flags;
    const char* text;
  };
  // With no flags CITY is still qualified, because a calculated field has its name;
  // kReferenceNoTable suppresses that. A calculated field and the no-field keyword take no table
  // name even when asked to qualify. Table 1 has no field 9, so its text is empty and the returned
  // length is 0.
  const Case cases[] = {
      {MakeFieldId(1, 1), 0, "PRICE"},
      {MakeFieldId(1, 1), kReferenceQualify, "ORDERS.PRICE"},
      {MakeFieldId(1, 1), kReferenceQuoteAll, "\"PRICE\""},
      {MakeFieldId(1, 1), kReferenceQuoteAll | kReferenceQualify, "\"ORDERS\".\"PRICE\""},
      {MakeFieldId(1, 2), kReferenceNoTable, "CITY"},
      {MakeFieldId(1, 2), 0, "ORDERS.CITY"},
      {MakeFieldId(1, 5), 0, "2024"},
      {MakeFieldId(1, 5), kReferenceQuoteSyntax, "\"2024\""},
      {MakeFieldId(kCalcTableId, 1), kReferenceQualify, "TOTAL"},
      {kNoField, kReferenceQualify, "NO_FIELD_REFERENCE"},
      {kSampleFieldId, 0, "Sample"},
      {MakeFieldId(1, 9), 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Starts out non-empty, so the case with an empty result shows that the function writes the
    // end zero itself.
    char out[kReferenceTextRoom] = "x";
    EXPECT_EQ(FormatDocumentFieldReference(doc_, c.id, out, sizeof out, c.flags),
              static_cast<int>(std::strlen(c.text)));
    EXPECT_STREQ(out, c.text);
  }
  // A field that lost its name is written as the keyword, or as the field it is linked to.
  Field(MakeFieldId(1, 3)).name[0] = '\0';
  char out[kReferenceTextRoom] = "";
  FormatDocumentFieldReference(doc_, MakeFieldId(1, 3), out, sizeof out, 0);
  EXPECT_STREQ(out, "NO_FIELD_REFERENCE");
  // The field-name writer is called back by the expression library, so it receives the document
  // through this context and not as an argument.
  FormulaContext context{doc_, 0, 0, nullptr};
  // The nameless field 3 now links to field 4, so PAID is written in place of the keyword.
  Field(MakeFieldId(1, 3)).linkedField = MakeFieldId(1, 4);
  WriteFormulaFieldName(MakeFieldId(1, 3), out, ToExprContext(&context));
  EXPECT_STREQ(out, "PAID");
}

TEST_F(Formulas, QuotingForFormulas) {
  struct Case {
    const char* name;
    const char* quoted;
  };
  // A space, a tab, a dot, an apostrophe or a name made of digits brings quotes. A backslash, a
  // digit after a letter and a double quote inside the name do not.
  const Case cases[] = {{"ABC", "ABC"},     {"A B", "\"A B\""},   {"O'NEIL", "\"O'NEIL\""},
                        {"123", "\"123\""}, {"A1", "A1"},         {"A\\B", "A\\B"},
                        {"X.Y", "\"X.Y\""}, {"A\tB", "\"A\tB\""}, {"A\"B", "A\"B"}};
  for (const Case& c : cases) {
    // Quoting is done in place and adds two characters, so the buffer needs room beyond the name.
    char name[64];
    std::strcpy(name, c.name);
    EXPECT_EQ(QuoteFormulaName(name), 0);
    EXPECT_STREQ(name, c.quoted);
  }
}

TEST_F(Formulas, NormalisedNamesAndTheirRefusals) {
  const std::string thirtyThree(33, 'N');
  struct Case {
    std::string name;
    SHORT status;
    std::string after;
  };
  // The limit of 32 characters counts the name without its quotes: 32 in quotes pass, 33 are
  // refused with or without them. Digits and spaces are refused bare but a space is accepted in
  // quotes. On success the quotes are removed; after a refusal the name is unchanged.
  const Case cases[] = {
      {"ABC", 0, "ABC"},
      {"\"A B\"", 0, "A B"},
      {"\"" + std::string(32, 'N') + "\"", 0, std::string(32, 'N')},
      {"\"" + thirtyThree + "\"", kFormulaNameTooLong, "\"" + thirtyThree + "\""},
      {thirtyThree, kFormulaNameTooLong, thirtyThree},
      {"\"\"", kFormulaNameEmpty, "\"\""},
      {"", kFormulaNameEmpty, ""},
      {"\"AB", kFormulaNameUnclosed, "\"AB"},
      {"\"A\"B\"", kFormulaNameBadCharacter, "\"A\"B\""},
      {"123", kFormulaNameBadCharacter, "123"},
      {"A B", kFormulaNameBadCharacter, "A B"},
      {"A\"B", kFormulaNameBadCharacter, "A\"B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    char name[64];
    std::strcpy(name, c.name.c_str());
    EXPECT_EQ(NormaliseFormulaName(name), c.status);
    EXPECT_EQ(std::string(name), c.after);
  }
}

TEST_F(Formulas, SameCompiledFormulaLooksAtHeadAndCode) {
  Build(1);
  int status = 0;
  FormulaRecord* a = Compile("PRICE * 2", &status);
  FormulaRecord* b = Compile("PRICE * 2", &status);
  FormulaRecord* c = Compile("PRICE * 3", &status);
  EXPECT_EQ(SameCompiledFormula(a, a), 1);
  EXPECT_EQ(SameCompiledFormula(a, b), 1);
  EXPECT_EQ(SameCompiledFormula(a, c), 0);
  EXPECT_EQ(SameCompiledFormula(a, nullptr), 0);
  // The dependency pass's summary marks are not the formula's own; a circle is.
  b->flags = kFormulaSummaries | kFormulaSimpleSummaries;
  EXPECT_EQ(SameCompiledFormula(a, b), 1);
  // The assignment replaces the summary marks, so the circle is the one difference left between
  // the two records.
  b->flags = kFormulaCircular;
  EXPECT_EQ(SameCompiledFormula(a, b), 0);
  FreeSubmem(a);
  FreeSubmem(b);
  FreeSubmem(c);
}

TEST_F(Formulas, AFieldsFormulaAfterTheChecksIsTheSameAsAFreshCompile) {
  Build(1);
  // Field 5 becomes a memo so that the cases cover that type too; type, length and value size are
  // set together because they describe one field.
  FieldDescriptor& notes = Field(MakeFieldId(1, 5));
  std::strcpy(notes.name, "NOTES");
  notes.type = EXPR_MEMO;
  notes.length = 10;
  notes.valueSize = 4;
  struct Case {
    const char* text;
    WORD type;
    WORD length;  // the result's, a text's zero counted as in its field's slot
  };
  const Case cases[] = {
      {"PRICE * 2", EXPR_NUMBER, 8},       {"CITY", EXPR_TEXT, 31},
      {"Upper(CITY)", EXPR_TEXT, 31},      {"SSum(PRICE)", EXPR_NUMBER, 8},
      {"SSum(PRICE) * 2", EXPR_NUMBER, 8}, {"SCount(CITY)", EXPR_NUMBER, 8},
      {"DUE + 1", EXPR_DATE, 4},           {"NOTES", EXPR_MEMO, 2},
  };
  // Stored code may carry a reference's declared length (a text's characters, a number's digits); the
  // checks bring it to the same form.
  auto declaredLengths = [](BYTE* reference, ExprContext context) -> SHORT {
    const auto* d = reinterpret_cast<const DocumentData*>(context);
    // An id without a field descriptor is left as it is.
    const FieldDescriptor* f = GetFieldDescriptor(d, ReadLE32(reference + 1));
    if (f) WriteLE16(reference + 5, f->length);
    return 0;
  };
  // Each formula is checked twice, first as compiled and then with field lengths written over its
  // references, and both must end up equal to a fresh compile.
  for (const bool stored : {false, true})
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.text << (stored ? " with declared lengths" : ""));
      int status = 0;
      FormulaRecord* held = Compile(c.text, &status);
      ASSERT_EQ(status, 0);
      if (stored) EXPRFINDFLD(FormulaCodeOf(held), declaredLengths, reinterpret_cast<ExprContext>(doc_));
      // From here the record is held by TOTAL, where the recompile finds it; the test frees just
      // the fresh one.
      doc_->calcTable->fields[0].formula = held;
      // The checks every document change runs: references retyped from their fields, summaries marked.
      RecompileCalculatedFields(doc_);
      EXPECT_EQ(held->resultType, c.type);
      EXPECT_EQ(held->resultLength, c.length);
      FormulaRecord* fresh = Compile(c.text, &status);
      ASSERT_EQ(status, 0);
      // Compared both ways round because the recompile may have put summary marks on the held
      // record but not on the fresh one, and the order must not matter.
      EXPECT_EQ(SameCompiledFormula(held, fresh), 1);
      EXPECT_EQ(SameCompiledFormula(fresh, held), 1);
      FreeSubmem(fresh);
    }
}

TEST_F(Formulas, ForcedFieldIdAnswersEveryName) {
  Build(1);
  int status = 0;
  SetForcedFieldId(kSequenceParameterId);
  FormulaRecord* f = Compile("ANYTHING * 2", &status);
  // Cleared straight after the compile, before an assertion can leave the test, as the forced id
  // would otherwise answer names in later compiles.
  SetForcedFieldId(0);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(fieldtest::ReferencedIds(FormulaCodeOf(f)), std::vector<DWORD>{kSequenceParameterId});
  EXPECT_EQ(f->resultType, EXPR_NUMBER);
  FreeSubmem(f);
  // The forced field is CITY of the table, so a text result shows that the type comes from the
  // field and not from the unknown name.
  SetForcedFieldId(MakeFieldId(1, 2));
  f = Compile("WHATEVER", &status);
  SetForcedFieldId(0);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(f->resultType, EXPR_TEXT);
  FreeSubmem(f);
}

TEST_F(Formulas, DateKeys) {
  // Eight characters and the end zero. The year is padded to four digits, and a blank date gives
  // eight spaces, so the key's length does not vary.
  char out[9];
  DateKeyText(TODATE(2024, 3, 5), out);
  EXPECT_STREQ(out, "20240305");
  DateKeyText(TODATE(1, 1, 1), out);
  EXPECT_STREQ(out, "00010101");
  DateKeyText(EXPR_BLANK_DATE, out);
  EXPECT_STREQ(out, "        ");
}

// The display's formatter as the test's: what it was handed, as text.
int RecordingFormatter(LPSTR out, int size, const BYTE* slot, const FieldDescriptor* field, WORD format) {
  // The slot is one byte whose top bit marks a blank, followed by the value. The value starts at
  // offset 1, so it is copied out instead of being read through a LONG pointer.
  LONG value = 0;
  std::memcpy(&value, slot + 1, 4);
  return std::snprintf(out, static_cast<size_t>(size), "%u:%d:%ld:%u", unsigned{field->type}, slot[0] >> 7,
                       static_cast<long>(value), unsigned{format});
}

TEST_F(Formulas, DateAndTimeNumbersAreFormattedAsBlankFieldsOfTheirType) {
  // The formatter in place before is kept, because the last check needs it back.
  const ValueFormatProc previous = SetValueFormatter(RecordingFormatter);
  char out[64];
  // The text is type, blank mark, value and format: 2:0:738000:7 has 12 characters, the length
  // returned.
  EXPECT_EQ(FormatDateNumber(out, sizeof out, 738000, 7), 12);
  EXPECT_STREQ(out, "2:0:738000:7");
  FormatTimeNumber(out, sizeof out, 360000, 2);
  EXPECT_STREQ(out, "3:0:360000:2");
  // A blank date still reaches the formatter, with the blank bit set and -1 as its value.
  FormatDateNumber(out, sizeof out, EXPR_BLANK_DATE, 0);
  EXPECT_STREQ(out, "2:1:-1:0");
  SetValueFormatter(previous);
  // Without the display's formatter a blank date is empty text.
  EXPECT_EQ(FormatDateNumber(out, sizeof out, EXPR_BLANK_DATE, 0), 0);
  EXPECT_STREQ(out, "");
}

TEST_F(Formulas, NoMemoryForTheRecordIs32800) {
  Build(1);
  bool sawNoMemory = false;
  // Moves the failing allocation one further each round. Early failures may be reported by the
  // expression library as EXPR_ERR_MEMORY; the loop goes on until the formula code's own no-memory
  // status has appeared.
  for (long n = 0; n < 200 && !sawNoMemory; ++n) {
    MemDebugFailureGuard guard;
    MemDebugFailAfter(n);
    int status = 0;
    FormulaRecord* f = Compile("PRICE * 2", &status);
    // The failure is switched off before the result is examined, so the checks and the freeing
    // below run with normal allocation.
    MemDebugFailAfter(-1);
    if (status == 0) {
      ASSERT_NE(f, nullptr);
      FreeSubmem(f);
      continue;
    }
    EXPECT_EQ(f, nullptr);
    EXPECT_TRUE(status == kFormulaNoMemory || status == EXPR_ERR_MEMORY) << status;
    sawNoMemory = status == kFormulaNoMemory;
  }
  // Fails if no round gave the record's own status, which the looser check inside the loop would
  // let pass.
  EXPECT_TRUE(sawNoMemory);
}

}  // namespace
