// The Field Definition dialog's rows on a real grid over a working copy of a document whose dBASE
// table is open in the live document: names refused and duplicated, sizes checked against the
// database type, the questions before a change that may lose data (answered from the test), the
// read-only table and the field count limit, Custom Order after an added row in the middle, the
// working copies of a row's options and the Size column's texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "datamgr/builtin/tests/dbf_testfiles.h"
#include "datamgr/documents/dataset.h"
#include "datamgr/documents/tests/docmemory.h"
#include "datamgr/documents/tests/enginehome.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/errorcontext.h"
#include "datamgr/fields/fieldlists.h"
#include "datamgr/fields/formulas.h"
#include "datamgr/fields/joins.h"
#include "datamgr/fields/tests/formulastest.h"
#include "resource/fielddefinition/flddefrows.h"
#include "resource/fielddefinition/flddeftext.h"
#include "resource/fielddefinition/tests/flddefrows_fixture.h"
#include "resource/framework/grid.h"
#include "resource/framework/tests/controls_support.h"
#include "utils/message.h"
#include "utils/submem.h"

namespace {

// Index of the dBASE III+ entry: GetDatabaseType takes it, and the tables of both documents carry
// it as their typeIndex.
constexpr WORD kDbase3 = 0;

}  // namespace

// Has to stay outside the unnamed namespace to have external linkage. It answers the fixture's
// state_ between OpenGrid and CloseGrid, and null otherwise.
FieldDefinitionState* GetFieldDefinitionState() {
  return rowstest::g_state;
}

namespace {

using rowstest::kCountStatic;

// Adds a real dBASE file in a temporary folder to the shared grid fixture. The live document has
// the table open and the grid edits copy_, so a test can change either document without touching
// the other.
class FieldRows : public rowstest::FieldRowsBase {
 protected:
  // The steps depend on each other: the file must exist before the table is opened, the table must
  // be open before the document is copied, and the grid is filled from the copy.
  void SetUp() override {
    WindowTest::SetUp();
    ASSERT_TRUE(folder_.Create());
    InstallErrorTypeLookup();
    ASSERT_NE(formulatest::StartFormulaLibrary(), nullptr);
    // Several tests overwrite limits in this shared entry, so it is saved by value here and
    // written back in TearDown.
    saved_ = *GetDatabaseType(kDbase3);
    const std::string path = (folder_.root / "ITEMS.DBF").string();
    // The order fixes the numbers the tests use: AMOUNT is field 1 in row 0, NAME field 2 in row
    // 1, BORN field 3 in row 2 and PAID field 4 in row 3. NAME is therefore MakeFieldId(1, 2).
    const std::vector<dbftest::Field> fields = {{kValueNumber, 10, 2, "AMOUNT"},
                                                {kValueText, 20, 0, "NAME"},
                                                {kValueDate, 8, 0, "BORN"},
                                                {kValueBoolean, 1, 0, "PAID"}};
    ASSERT_NO_FATAL_FAILURE(dbftest::MakeTable(path, fields, kTableDbase3));
    live_ = NewDocumentData((folder_.root / "ITEMS.VLQ").c_str(), 0);
    ASSERT_NE(live_, nullptr);
    // OpenNamedTable below is given a table number and no document, so the live document is made
    // current first.
    previous_ = SetCurrentDocument(live_);
    ASSERT_TRUE(vlqtest::SetTableCount(live_, 1));
    ASSERT_TRUE(vlqtest::NameTable(live_, 1, path, "ITEMS", kDbase3));
    ASSERT_TRUE(vlqtest::OpenNamedTable(1));
    copy_ = CopyDocumentData(live_, 0, TRUE);
    ASSERT_NE(copy_, nullptr);
    copy_->tables[0].typeIndex = kDbase3;

    // Comes last because it reads the field count and descriptors of copy_. A fatal failure inside
    // it returns from OpenGrid alone, but Google Test then skips the test body.
    OpenGrid();
  }
  // Runs even when SetUp stopped half way, hence the null checks on the documents. The grid goes
  // first because edit_ and state_ point into both documents, and the previous document is made
  // current again before live_ is freed.
  void TearDown() override {
    CloseGrid();
    *GetDatabaseType(kDbase3) = saved_;
    SetCurrentDocument(previous_);
    if (copy_) FreeDocumentData(copy_, TRUE);
    if (live_) FreeDocumentData(live_, TRUE);
    folder_.Remove();
    WindowTest::TearDown();
  }

  // A serial number default value (starting at 0) for the field.
  void GiveSerialDefault(FieldDescriptor* f) {
    // Four value bytes follow the head, and GMEM_ZEROINIT leaves them 0, the starting number. The
    // block comes from the copy's pool because the field of the copy is to hold it.
    f->defaultValue =
        static_cast<DefaultValueHead*>(AllocSubmem(GMEM_ZEROINIT, sizeof(DefaultValueHead) + 4, copy_->pool));
    f->defaultValue->kind = kDefaultSerialNumber;
    f->defaultValue->length = 4;
  }

  ProgramFolder folder_;
  DatabaseType saved_{};
  DocumentData* previous_ = nullptr;
};

// The cases build on each other. A field added by one case stays in the copy, so "total due"
// clashes with the "Total Due" added two cases earlier, although one is a variable and the other
// calculated and their letter case differs. Likewise "name" clashes with the table's own NAME.
TEST_F(FieldRows, NewRowsAreCheckedByTheirKindsNameRule) {
  struct Case {
    const char* name;
    WORD typeId;
    const char* size;
    bool added;
    std::vector<UINT> messages;
    WORD table;  // where an added field is found
  };
  // Message 32869 refuses a name and 33380 reports a duplicate. A space passes in a text field's
  // name, while a double quote or a name of 33 characters does not.
  const Case cases[] = {
      {"QTY", kTypeIdNumeric, "8.0", true, {}, 1},
      {"NOTE", kTypeIdText, "40", true, {}, 1},
      {"TWO WORDS", kTypeIdText, "10", true, {}, 1},
      {"mid\"dle", kTypeIdText, "10", false, {32869}, 1},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456", kTypeIdText, "10", false, {32869}, 1},
      {"name", kTypeIdText, "10", false, {33380}, 1},
      {"Total Due", kTypeIdCalculated, "Fixed", true, {}, kCalcTableId},
      {"\"open", kTypeIdCalculated, "Fixed", false, {32869}, kCalcTableId},
      {"total due", kTypeIdVariable, "Fixed", false, {33380}, kPseudoTableId},
      {"Rate", kTypeIdVariable, "Fixed", true, {}, kPseudoTableId},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetShownMessages();
    const int row = LastRow();
    // Id 0 in the name cell marks a row that has no field yet, so committing it adds one.
    FillRow(row, c.name, 0, c.typeId, c.size);
    Edit(row);
    EXPECT_EQ(CommitFieldRow(dialog_, &edit_, 0) != 0, c.added);
    EXPECT_EQ(GetShownMessageIds(), c.messages);
    const FieldDescriptor* f = CopyField(c.name, c.table);
    if (!c.added) {
      // A duplicate is left out of this check because the lookup ignores letter case: "name" finds
      // the existing NAME, which is not a sign that the refused row was added.
      if (c.messages != std::vector<UINT>{33380}) {
        EXPECT_EQ(f, nullptr);
      }
      EXPECT_TRUE(state_.flags & kFdRowModified) << "the row stays uncommitted";
      // Empties the refused row so that the next case can use it. No row is appended here, so
      // LastRow() stays the same.
      FillRow(row, "", 0, kTypeIdText, "10");
      continue;
    }
    ASSERT_NE(f, nullptr);
    // A successful commit writes the new field's id into the name cell, which until then held 0,
    // and reports the same id through edit_.requestFieldId.
    EXPECT_EQ(Data(row, kColumnName), FindInCopy(c.name, c.table));
    EXPECT_EQ(requestField_, Data(row, kColumnName));
    EXPECT_FALSE(state_.flags & kFdRowModified);
    // The last row now belongs to a field, so a new empty one is needed for the next case.
    AppendRow("", 0, kTypeIdText, "10");
  }
  // The size text is split at the point: "8.0" gives length 8 and 0 decimals.
  EXPECT_EQ(CopyField("QTY")->length, 8);
  EXPECT_EQ(CopyField("QTY")->decimals, 0);
  EXPECT_EQ(CopyField("NOTE")->length, 40);
  const FieldDescriptor* total = CopyField("Total Due", kCalcTableId);
  ASSERT_NE(total->formula, nullptr) << "a new calculated field without a formula gets 0";
  char text[kFieldOptionsTextSize];
  FormatFieldOptionsText(copy_, FindInCopy("Total Due", kCalcTableId), text);
  EXPECT_STREQ(text, "0");
  EXPECT_NE(CopyField("Rate", kPseudoTableId)->initialValue, nullptr);
}

// Checks the wording of the refusal, then the two meanings of an empty name, which depend on
// whether the row already holds a field.
TEST_F(FieldRows, ABadNameIsNamedWithTheDatabaseType) {
  FillRow(LastRow(), "mid\"dle", 0, kTypeIdText, "10");
  Edit(LastRow());
  EXPECT_FALSE(CommitFieldRow(dialog_, &edit_, 0));
  ASSERT_EQ(GetShownMessageCount(), 1);
  EXPECT_STREQ(GetShownMessageText(0),
               "\"mid\"dle\" includes characters that cannot be in a valid dBASE III+ field name.");

  // An erased name on a row that holds a field is a bad name too; a new row left empty is not applied.
  ResetShownMessages();
  // Only the text is erased. The cell's data still holds the id of NAME, so the commit treats the
  // row as an existing field with a bad name, and the descriptor keeps its old one.
  SetCell(1, kColumnName, "");
  Edit(1);
  EXPECT_FALSE(CommitFieldRow(dialog_, &edit_, 0));
  EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{32869});
  EXPECT_STREQ(GetFieldDescriptor(copy_, MakeFieldId(1, 2))->name, "NAME");
  ResetShownMessages();
  FillRow(LastRow(), "", 0, kTypeIdText, "10");
  Edit(LastRow());
  // A true result does not prove that a field was added: the empty new row is passed over without
  // a message, and the table still has its 4 fields.
  EXPECT_TRUE(CommitFieldRow(dialog_, &edit_, 0));
  EXPECT_EQ(GetShownMessageCount(), 0);
  EXPECT_EQ(copy_->tables[0].fieldCount, 4);
}

// Calls BuildFieldTemplateFromRow directly instead of committing, so nothing is added to the copy
// and the same row and the name "NEWF" can serve each case.
TEST_F(FieldRows, SizesAreCheckedAgainstTheDatabaseType) {
  // fieldLimits is indexed by field type, and 0 is numeric. With 2 decimals allowed, "10.2" passes
  // and "12.3" is refused with 33198.
  GetDatabaseType(kDbase3)->fieldLimits[0].maxDecimals = 2;
  struct Case {
    WORD typeId;
    const char* size;
    bool complete;
    UINT message;
    WORD length, decimals;
    const char* sizeAfter;
  };
  // A decimals value of 0xFFFF means that the type has none, unlike the 0 that the numeric "12"
  // gets. "Fixed" is no size for a number or a text and is erased from the cell, while a refused
  // number such as "255" stays there to be corrected.
  const Case cases[] = {
      {kTypeIdNumeric, "12.3", false, 33198, 0, 0, "12.3"},
      {kTypeIdNumeric, "10.2", true, 0, 10, 2, "10.2"},
      {kTypeIdNumeric, "12", true, 0, 12, 0, "12"},
      {kTypeIdNumeric, "18.2", false, 33197, 0, 0, "18.2"},
      {kTypeIdNumeric, "Fixed", false, 33197, 0, 0, ""},
      {kTypeIdText, "Fixed", false, 33197, 0, 0, ""},
      {kTypeIdText, "255", false, 33197, 0, 0, "255"},
      {kTypeIdText, "0", false, 33197, 0, 0, "0"},
      {kTypeIdText, "20", true, 0, 20, 0xFFFF, "20"},
      {kTypeIdDate, "Fixed", true, 0, 0, 0xFFFF, "Fixed"},
      {kTypeIdBoolean, "Fixed", true, 0, 0, 0xFFFF, "Fixed"},
      {kTypeIdMemo, "Fixed", true, 0, 0, 0xFFFF, "Fixed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.size) + " for " + std::to_string(c.typeId));
    ResetShownMessages();
    FillRow(LastRow(), "NEWF", 0, c.typeId, c.size);
    Edit(LastRow());
    FieldDescriptor templ;
    EXPECT_EQ(BuildFieldTemplateFromRow(dialog_, &templ) != 0, c.complete);
    EXPECT_EQ(Cell(LastRow(), kColumnSize), c.sizeAfter);
    // The template is compared only for a complete row. After a refusal its contents are not
    // relied on.
    if (c.complete) {
      EXPECT_EQ(GetShownMessageCount(), 0);
      EXPECT_EQ(templ.length, c.length);
      EXPECT_EQ(templ.decimals, c.decimals);
      EXPECT_STREQ(templ.name, "NEWF");
    } else {
      EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{c.message});
    }
  }
  // Repeats the refused decimals to check the message text, whose upper bound of 2 comes from the
  // limit set at the start of the test.
  ResetShownMessages();
  FillRow(LastRow(), "NEWF", 0, kTypeIdNumeric, "12.3");
  FieldDescriptor templ;
  EXPECT_FALSE(BuildFieldTemplateFromRow(dialog_, &templ));
  ASSERT_EQ(GetShownMessageCount(), 1);
  EXPECT_STREQ(GetShownMessageText(0), "A dBASE III+ field may have 0 to 2 decimal places.");
}

// Each case starts from what the one before left in the copy. NAME stays at 20 after Cancel,
// becomes 10 after OK, and then grows to 30 without a question, since nothing stored can be cut
// off.
TEST_F(FieldRows, ChangesThatMayLoseStoredDataAreAskedFirst) {
  struct Case {
    int row;
    WORD typeId;
    const char* size;
    int answer;  // 0: nothing asked
    std::vector<UINT> messages;
    bool applied;
    WORD length, decimals, type;  // of the copy's field afterwards
  };
  // Rows: 0 AMOUNT 10.2, 1 NAME 20, 2 BORN, 3 PAID.
  const Case cases[] = {
      {1, kTypeIdText, "10", kAnswerCancel, {32886}, false, 20, 0, 1},
      {1, kTypeIdText, "10", kAnswerOk, {32886}, true, 10, 0, 1},
      {1, kTypeIdText, "30", 0, {}, true, 30, 0, 1},
      {0, kTypeIdNumeric, "8.2", kAnswerCancel, {32885}, false, 10, 2, 0},
      {0, kTypeIdNumeric, "12.1", kAnswerCancel, {32886}, false, 10, 2, 0},
      {0, kTypeIdNumeric, "12.3", 0, {}, true, 12, 3, 0},
      {2, kTypeIdText, "10", kAnswerCancel, {32885}, false, 8, 0, 2},
      {2, kTypeIdText, "10", kAnswerOk, {32885}, true, 10, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + " to " + c.size + (c.answer == kAnswerOk ? " OK" : ""));
    ResetShownMessages();
    // Taken before the commit, so that the same field can be looked up afterwards whether or not
    // the change was applied.
    const DWORD id = Data(c.row, kColumnName);
    char typeName[32] = {};
    LoadStringChecked(c.typeId, typeName, sizeof typeName);
    SetCell(c.row, kColumnType, typeName);
    SetData(c.row, kColumnType, c.typeId);
    SetCell(c.row, kColumnSize, c.size);
    Edit(c.row);
    // The answer has to be set before the commit that asks. Where none is set, the case expects no
    // question at all.
    if (c.answer) ShowMessageAnswer(c.answer);
    EXPECT_EQ(CommitFieldRow(dialog_, &edit_, 0) != 0, c.applied);
    EXPECT_EQ(GetShownMessageIds(), c.messages);
    const FieldDescriptor* f = GetFieldDescriptor(copy_, id);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->length, c.length);
    // Decimals count only for numeric fields (type 0), so the 0 given in the text and date cases
    // is just a filler.
    if (c.type == 0) {
      EXPECT_EQ(f->decimals, c.decimals);
    }
    EXPECT_EQ(f->type, c.type);
    // A cancelled change can leave the row marked as modified. Clearing the mark lets the next
    // case start from a clean state.
    state_.flags &= static_cast<WORD>(~kFdRowModified);
  }
}

// NAME is a text field taking part in a join. Types outside Date, Numeric, Text and Time are
// refused with 32884. Numeric passes that check and only then meets the usual question about data
// loss.
TEST_F(FieldRows, AJoinedFieldKeepsAJoinableType) {
  // The mark is set in the live document and not in the copy, so the refusals below show that the
  // check looks at the live field.
  GetFieldDescriptor(live_, MakeFieldId(1, 2))->marks |= kMarkJoinField;
  struct Case {
    WORD typeId;
    const char* size;
    std::vector<UINT> messages;
  };
  const Case cases[] = {
      {kTypeIdMemo, "Fixed", {32884}},
      {kTypeIdBoolean, "Fixed", {32884}},
      {kTypeIdCalculated, "Fixed", {32884}},
      {kTypeIdNumeric, "10", {32885}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typeId);
    ResetShownMessages();
    char typeName[32] = {};
    LoadStringChecked(c.typeId, typeName, sizeof typeName);
    SetCell(1, kColumnType, typeName);
    SetData(1, kColumnType, c.typeId);
    SetCell(1, kColumnSize, c.size);
    Edit(1);
    // A calculated field needs a formula. Compiling "0" into the working copy and setting
    // optionsEdited leaves edit_ as if the formula had been entered by the user.
    if (c.typeId == kTypeIdCalculated) {
      ASSERT_EQ(CompileFormula("0", copy_, 0, kDocumentReferences, &edit_.formulaCopy), 0);
      edit_.optionsEdited = 1;
    }
    // No answer is set for the numeric case, so its question counts as cancelled and the commit
    // fails like the refusals.
    EXPECT_FALSE(CommitFieldRow(dialog_, &edit_, 0));  // refused, or cancelled
    EXPECT_EQ(GetShownMessageIds(), c.messages);
    if (c.typeId == kTypeIdMemo) {
      ASSERT_EQ(GetShownMessageCount(), 1);
      EXPECT_STREQ(
          GetShownMessageText(0),
          "Cannot change the type of a field used in a Join to Memo.\n\nA Joined field's type must be "
          "Date, Numeric, Text or Time.");
    }
    // Without this reset the numeric case would be committed as if its options had been edited
    // too.
    edit_.optionsEdited = 0;
    EXPECT_EQ(GetFieldDescriptor(copy_, MakeFieldId(1, 2))->type, 1);
  }
}

// The flag is set on the copy's table. A calculated field is stored under kCalcTableId and not in
// that table, which is why it can still be added.
TEST_F(FieldRows, AReadOnlyTableTakesOnlyCalculatedFieldsAndVariables) {
  copy_->tables[0].tableFlags |= 0x0001;
  FillRow(LastRow(), "EXTRA", 0, kTypeIdText, "10");
  Edit(LastRow());
  EXPECT_FALSE(CommitFieldRow(dialog_, &edit_, 0));
  EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{55632});
  EXPECT_STREQ(
      GetShownMessageText(0),
      "The database ITEMS has been set to read-only.  You may add or modify variable and calculation "
      "fields only.");
  ResetShownMessages();
  // The refused row is reused with another type. Edit is not called again, because
  // state_.currentRow still names this row.
  FillRow(LastRow(), "EXTRA", 0, kTypeIdCalculated, "Fixed");
  EXPECT_TRUE(CommitFieldRow(dialog_, &edit_, 0));
  EXPECT_EQ(GetShownMessageCount(), 0);
  EXPECT_NE(CopyField("EXTRA", kCalcTableId), nullptr);
}

// The table has 4 fields, so with a limit of 5 FIFTH fills it and SIXTH is refused. Sum still goes
// in because calculated fields are not counted against the table's limit.
TEST_F(FieldRows, TheFieldCountLimitOfTheDatabaseType) {
  GetDatabaseType(kDbase3)->maxFields = 5;
  const struct {
    const char* name;
    WORD typeId;
    bool added;
    std::vector<UINT> messages;
  } cases[] = {
      {"FIFTH", kTypeIdText, true, {}},
      {"SIXTH", kTypeIdText, false, {32874}},
      {"Sum", kTypeIdCalculated, true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetShownMessages();
    FillRow(LastRow(), c.name, 0, c.typeId, c.typeId == kTypeIdText ? "10" : "Fixed");
    Edit(LastRow());
    EXPECT_EQ(CommitFieldRow(dialog_, &edit_, 0) != 0, c.added);
    EXPECT_EQ(GetShownMessageIds(), c.messages);
    // After the refusal no row is appended, so Sum is typed over SIXTH in the same last row.
    if (c.added) AppendRow("", 0, kTypeIdText, "10");
  }
  ResetShownMessages();
  FillRow(LastRow(), "SIXTH", 0, kTypeIdText, "10");
  Edit(LastRow());
  CommitFieldRow(dialog_, &edit_, 0);
  EXPECT_STREQ(GetShownMessageText(0), "A dBASE III+ database may only have 5 fields.");
}

// First commits a field in the last row, which must leave the order alone, then one between two
// existing rows, which must switch it.
TEST_F(FieldRows, ARowAddedInTheMiddleSwitchesToCustomOrder) {
  // At the end: the order stays.
  FillRow(LastRow(), "LAST", 0, kTypeIdText, "10");
  Edit(LastRow());
  ASSERT_TRUE(CommitFieldRow(dialog_, &edit_, 0));
  EXPECT_EQ(state_.fieldOrder, kOrderDefault);
  EXPECT_EQ(copy_->flags & kDocFieldOrderMask, kFieldOrderDefinition);
  AppendRow("", 0, kTypeIdText, "10");

  // The new row goes in at the grid's current row, so row 1 is selected first. The insert answers
  // 1, and NAME moves down to row 2.
  SendMessage(grid_, kGridSetRow, 1, 0);
  const auto row = static_cast<int>(SendMessage(grid_, kGridInsertRow, 0, 0));
  ASSERT_EQ(row, 1);
  FillRow(row, "MIDDLE", 0, kTypeIdText, "10");
  Edit(row);
  ASSERT_TRUE(CommitFieldRow(dialog_, &edit_, 0));
  // The order is kept in three places that must agree: the dialog's state, the flags of the copy
  // and the selection of the order list.
  EXPECT_EQ(state_.fieldOrder, kOrderCustom);
  EXPECT_EQ(copy_->flags & kDocFieldOrderMask, kFieldOrderCustom);
  EXPECT_EQ(SendMessage(order_, CB_GETCURSEL, 0, 0), kOrderCustom);
  EXPECT_EQ(Data(1, kColumnName), FindInCopy("MIDDLE", 1));
  char count[32] = {};
  GetDlgItemText(dialog_, kCountStatic, count, sizeof count);
  // The 4 fields of the file plus LAST and MIDDLE. The empty last row is not counted.
  EXPECT_STREQ(count, "6 fields");
}

// Follows one default value by its address to show who owns it: the field has its own,
// LoadFieldEditState makes a second one, and the commit hands that second one to the field.
TEST_F(FieldRows, TheWorkingCopiesAreTheFieldsOwnUntilTheRowIsCommitted) {
  const DWORD id = MakeFieldId(1, 2);
  FieldDescriptor* f = GetFieldDescriptor(copy_, id);
  f->defaultValue =
      static_cast<DefaultValueHead*>(AllocSubmem(GMEM_ZEROINIT, sizeof(DefaultValueHead), copy_->pool));
  f->defaultValue->kind = 1;
  // With each bit set in the field's marks, flagCopy shows exactly which ones the load lets
  // through: those of kFieldFlagCopyMask.
  f->marks = 0xFFFF;
  LoadFieldEditState(&edit_, id);
  ASSERT_NE(edit_.defaultValueCopy, nullptr);
  EXPECT_NE(edit_.defaultValueCopy, f->defaultValue) << "a copy, not the field's own";
  EXPECT_EQ(edit_.defaultValueCopy->kind, 1);
  EXPECT_EQ(edit_.fieldOptionsCopy, nullptr);
  EXPECT_EQ(edit_.flagCopy, kFieldFlagCopyMask);
  // Kept so that the address can be compared after the commit has cleared the pointer in edit_.
  const DefaultValueHead* copy = edit_.defaultValueCopy;

  // Growing NAME from 20 to 30 loses nothing, so the commit needs no answer.
  SetCell(1, kColumnSize, "30");
  Edit(1);
  edit_.optionsEdited = 1;  // the copies are what the panels left
  ASSERT_TRUE(CommitFieldRow(dialog_, &edit_, 0));
  EXPECT_EQ(GetFieldDescriptor(copy_, id)->defaultValue, copy) << "the field took the working copy";
  // The pointer must be cleared once the field has taken the block. Otherwise FreeFieldEditCopies
  // would free a value that the field still uses.
  EXPECT_EQ(edit_.defaultValueCopy, nullptr);
  EXPECT_EQ(Cell(1, kColumnOptions), "Previous Record");

  LoadFieldEditState(&edit_, id);
  EXPECT_NE(edit_.defaultValueCopy, nullptr);
  FreeFieldEditCopies(&edit_);
  EXPECT_EQ(edit_.defaultValueCopy, nullptr);
  EXPECT_EQ(GetFieldDescriptor(copy_, id)->defaultValue, copy) << "freeing the copies leaves the field's";
}

// The descriptors are built by hand and belong to no table. The table number passed along only
// leads to the database type whose limits are consulted.
TEST_F(FieldRows, TheSizeColumnShowsWhatTheTypeLetsTheUserSet) {
  FieldDescriptor number{};
  number.type = 0;
  number.length = 10;
  number.decimals = 2;
  FieldDescriptor text{};
  text.type = 1;
  text.length = 20;
  FieldDescriptor date{};
  date.type = 2;
  // The same 10.2 number with a formula attached. The formula alone turns its size into "Fixed",
  // even under limits of 19 and 16.
  FieldDescriptor calculated = number;
  FormulaRecordHead head{};
  calculated.formula = &head;
  struct Case {
    const FieldDescriptor* field;
    SHORT maxWidth, maxDecimals;
    const char* expected;
  };
  // A limit of -1 means the user cannot set that part: without decimals 10.2 shows as "10", and
  // without a width as "Fixed". The limits go into the numeric entry only, so the text and date
  // cases do not depend on them.
  const Case cases[] = {
      {&number, 19, 16, "10.2"}, {&number, 19, -1, "10"},  {&number, -1, -1, "Fixed"},
      {&text, 254, -1, "20"},    {&date, -1, -1, "Fixed"}, {&calculated, 19, 16, "Fixed"},
  };
  DatabaseType* type = GetDatabaseType(kDbase3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    type->fieldLimits[0].maxWidth = c.maxWidth;
    type->fieldLimits[0].maxDecimals = c.maxDecimals;
    char out[32] = {};
    FormatFieldSizeText(copy_, 1, c.field, out, sizeof out);
    EXPECT_STREQ(out, c.expected);
  }
}

// A serial number default suits a numeric field but not a date. The same row is tried as both, and
// the default must survive the change to numeric.
TEST_F(FieldRows, ADefaultValueThatNoLongerSuitsTheNewTypeIsRefused) {
  const DWORD id = MakeFieldId(1, 2);
  FieldDescriptor* f = GetFieldDescriptor(copy_, id);
  GiveSerialDefault(f);
  FillRow(1, "NAME", id, kTypeIdDate, "Fixed");
  Edit(1);
  EXPECT_FALSE(CommitFieldRow(dialog_, &edit_, 0));
  EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{55616}) << "refused before any question";
  EXPECT_EQ(GetFieldDescriptor(copy_, id)->type, 1);
  ResetShownMessages();
  FillRow(1, "NAME", id, kTypeIdNumeric, "12");
  // The change from text to numeric passes the default value check, so the question about stored
  // data is reached and needs an answer.
  ShowMessageAnswer(kAnswerOk);
  EXPECT_TRUE(CommitFieldRow(dialog_, &edit_, 0));
  EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{32885});
  EXPECT_EQ(GetFieldDescriptor(copy_, id)->type, 0);
  ASSERT_NE(GetFieldDescriptor(copy_, id)->defaultValue, nullptr);
  EXPECT_EQ(GetFieldDescriptor(copy_, id)->defaultValue->kind, kDefaultSerialNumber);
}

// The field has both a range and a serial default that do not suit a date. Only 55624 appears, not
// the 55616 of the default value, so the rules are checked first and the commit stops there.
TEST_F(FieldRows, RulesThatNoLongerSuitTheNewTypeAreNamedFirst) {
  const DWORD id = MakeFieldId(1, 2);
  FieldDescriptor* f = GetFieldDescriptor(copy_, id);
  // A range from "a" to "z": two entries of two bytes.
  constexpr WORD kRangeAt = sizeof(ValidationHead);
  // One block holds the head and, right behind it, the range list. rangeOffset counts from the
  // start of the block, so it equals the size of the head. The 4 extra bytes are the two entries,
  // each a letter and its closing 0.
  auto* block = static_cast<BYTE*>(AllocSubmem(GMEM_ZEROINIT, kRangeAt + kTextListHeadSize + 4, copy_->pool));
  auto* head = reinterpret_cast<ValidationHead*>(block);
  head->rangeOffset = kRangeAt;
  const BYTE list[] = {2, 0, 2, 0, 1, 'a', 0, 'z', 0};
  std::memcpy(block + kRangeAt, list, sizeof list);
  f->validation = block;
  GiveSerialDefault(f);
  FillRow(1, "NAME", id, kTypeIdDate, "Fixed");
  Edit(1);
  EXPECT_FALSE(CommitFieldRow(dialog_, &edit_, 0));
  EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{55624});
  ResetShownMessages();
  // Staying a text field and growing from 20 to 30 suits both the range and the default, so
  // nothing is shown and the rules are kept.
  FillRow(1, "NAME", id, kTypeIdText, "30");
  EXPECT_TRUE(CommitFieldRow(dialog_, &edit_, 0));
  EXPECT_EQ(GetShownMessageCount(), 0);
  EXPECT_NE(GetFieldDescriptor(copy_, id)->validation, nullptr);
  EXPECT_EQ(GetFieldDescriptor(copy_, id)->length, 30);
}

// The field changes its table and with it its id, so the row and requestField_ must both follow to
// the new one.
TEST_F(FieldRows, AFieldMadeCalculatedMovesToTheCalculatedFields) {
  const DWORD id = MakeFieldId(1, 4);  // PAID
  FillRow(3, "PAID", id, kTypeIdCalculated, "Fixed");
  Edit(3);
  ASSERT_EQ(CompileFormula("1", copy_, 0, kDocumentReferences, &edit_.formulaCopy), 0);
  edit_.optionsEdited = 1;
  ShowMessageAnswer(kAnswerOk);
  ASSERT_TRUE(CommitFieldRow(dialog_, &edit_, 0));
  EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{32885});
  const DWORD moved = FindInCopy("PAID", kCalcTableId);
  ASSERT_NE(moved, 0U);
  EXPECT_EQ(Data(3, kColumnName), moved);
  EXPECT_EQ(requestField_, moved);
  // The old id can still be looked up: the slot stays in the table with an empty name instead of
  // being removed.
  EXPECT_EQ(GetFieldDescriptor(copy_, id)->name[0], 0) << "the table's slot is cleared";
  EXPECT_EQ(Cell(3, kColumnOptions), "1");
  EXPECT_EQ(edit_.formulaCopy, nullptr) << "the formula went to the field";
}

}  // namespace
