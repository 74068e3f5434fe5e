// A formula typed into a grid header: which item it changes, a calculated field's formula replaced
// or kept, a private automatic field made for an item that takes one, a table field never given a
// formula, text that does not compile kept as the title, and the reload and repaint that follow a
// change. Without the grid windows' answers there is no grid and nothing changes.
#include "datamgr/grids/headerformulas.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "datamgr/documents/tests/enginehome.h"
#include "datamgr/fields/autocalcfields.h"
#include "datamgr/fields/formulas.h"
#include "datamgr/fields/tests/formulastest.h"
#include "datamgr/records/tests/records_testing.h"

namespace {

using records_testing::RecordsDocument;

// Field ids count tables and fields from 1, so this is tables[0].fields[1], the AMOUNT field of
// ORDERS.
constexpr DWORD kAmount = MakeFieldId(1, 2);
constexpr DWORD kCalc = MakeFieldId(kCalcTableId, 1);

// A grid of one current cell whose items and answers a test sets.
class FakeGrids : public GridServices {
 public:
  // The items are handed out even when hasCell is false, so a caller has to go by the result and
  // not by the pointers.
  BOOL GetGridCurrentCell(DWORD* value, ValueItem** r, ValueItem** c, GridBase*) override {
    *value = 0;
    *r = row;
    *c = column;
    return hasCell;
  }
  void RefreshGrid(WORD records, WORD layout, GridBase*) override {
    // The arguments are checked inside the fake, so a refresh asked for with other values fails
    // whichever test causes it.
    EXPECT_EQ(records, 1);
    EXPECT_EQ(layout, 1);
    ++refreshes;
  }
  void RepaintGrid(GridBase*) override { ++repaints; }
  BOOL HasCompositeAxis(const GridBase*) override { return composite; }
  BOOL IsSummaryColumn(const ValueItem* item) override { return summaries.count(item) != 0; }
  BOOL AcceptsField(const ValueItem* item) override { return accepting.count(item) != 0; }
  bool hasCell = true;
  ValueItem* row = nullptr;
  ValueItem* column = nullptr;
  BOOL composite = FALSE;
  std::set<const ValueItem*> summaries;
  std::set<const ValueItem*> accepting;
  int refreshes = 0;
  int repaints = 0;
};

class HeaderFormulas : public RecordsDocument {
 protected:
  void SetUp() override {
    RecordsDocument::SetUp();
    ASSERT_TRUE(folder_.Create());
    // The formula library has to be running before the first Compile below, and the table and
    // field names have to be in place too, since the formula text is resolved against them.
    ASSERT_NE(formulatest::StartFormulaLibrary(), nullptr);
    const char* tables[] = {"ORDERS", "LINES", "PARTS"};
    for (WORD t = 0; t < 3; ++t) {
      std::strcpy(doc_->tables[t].name, tables[t]);
      std::strcpy(doc_->tables[t].fields[0].name, "NAME");
      // AMOUNT exists in ORDERS alone, so it can be typed without its table. The formula read back
      // is qualified: "AMOUNT + 1" returns as "ORDERS.AMOUNT + 1".
      std::strcpy(doc_->tables[t].fields[1].name, t == 0 ? "AMOUNT" : "QTY");
    }
    std::strcpy(doc_->calcTable->fields[0].name, "CALC1");
    std::strcpy(doc_->calcTable->fields[1].name, "CALC2");
    // Two calculated fields are named but one counts as present. The second slot is free for the
    // field that a header edit may add.
    doc_->calcTable->fieldCount = 1;
    doc_->calcTable->fields[0].formula = Compile("AMOUNT + 1");
    previousGrids_ = SetGridServices(&grids_);
  }
  void TearDown() override {
    SetGridServices(previousGrids_);
    folder_.Remove();
    RecordsDocument::TearDown();
  }
  // A failed compile is reported with its text but does not stop the test, and the result is then
  // whatever the compiler left in f, null at the start.
  FormulaRecord* Compile(const char* text) {
    FormulaRecord* f = nullptr;
    EXPECT_EQ(CompileFormula(text, doc_, 1, kDocumentReferences, &f), 0) << text;
    return f;
  }
  std::string FormulaOf(DWORD id) {
    const FormulaRecord* f = GetFieldFormulaRecord(doc_, id);
    LPSTR text = f ? GetFormulaText(f, doc_, 1, kDocumentReferences) : nullptr;
    // The no-memory answer is a marker to compare with, not a text to release, so it is turned
    // away before FreeFormulaText is reached.
    if (!text || text == kFormulaTextNoMemory) return "<none>";
    std::string s = text;
    FreeFormulaText(text);
    return s;
  }
  FakeGrids grids_;
  GridServices* previousGrids_ = nullptr;
  ProgramFolder folder_;
};

// An item without a title reads as an empty string, so a cleared title and a missing one compare
// equal.
std::string Title(const ValueItem& item) {
  return item.Text() ? item.Text() : "";
}

// Each case sets up one row item and one column item, commits a text and checks both items, the
// calculated fields and the redraws. In a plain grid the column is tried first and the row when
// the column has no field. In a composite grid the summary item is the one changed, and the column
// wins when both are summaries.
TEST_F(HeaderFormulas, TheTypedTextChangesTheItemItBelongsTo) {
  enum Changed { kNone, kRow, kColumn };
  struct Case {
    const char* what;
    BOOL composite;
    DWORD rowField;
    DWORD columnField;
    bool rowSummary;
    bool columnSummary;
    bool accepts;  // the picked item takes a field
    const char* text;
    Changed changed;
    DWORD field;          // the changed item's field afterwards
    const char* formula;  // its formula afterwards
    const char* title;    // its title afterwards
    WORD calcFields;      // the calculated fields afterwards
  } cases[] = {
      {"the column's formula replaced", FALSE, kNoFieldId, kCalc, false, false, false, "AMOUNT * 2", kColumn,
       kCalc, "ORDERS.AMOUNT * 2", "", 1},
      {"the same formula kept", FALSE, kNoFieldId, kCalc, false, false, false, "ORDERS.AMOUNT+1", kColumn,
       kCalc, "ORDERS.AMOUNT + 1", "", 1},
      {"the row when the column has no field", FALSE, kCalc, kNoFieldId, false, false, false, "AMOUNT - 3",
       kRow, kCalc, "ORDERS.AMOUNT - 3", "", 1},
      {"no item with a field", FALSE, kNoFieldId, kNoFieldId, false, false, true, "AMOUNT", kNone, 0, nullptr,
       nullptr, 1},
      {"text that does not compile is the title", FALSE, kNoFieldId, kCalc, false, false, false, "AMOUNT +",
       kColumn, kCalc, "ORDERS.AMOUNT + 1", "AMOUNT +", 1},
      {"a summary column takes a private field", TRUE, kCalc, kNoFieldId, true, true, true, "SSum(AMOUNT)",
       kColumn, MakeFieldId(kCalcTableId, 2), "SSum(ORDERS.AMOUNT)", "", 2},
      {"a summary column that takes none", TRUE, kCalc, kNoFieldId, false, true, false, "SSum(AMOUNT)", kNone,
       0, nullptr, nullptr, 1},
      {"the summary row in a composite grid", TRUE, kCalc, kCalc, true, false, false, "AMOUNT * 5", kRow,
       kCalc, "ORDERS.AMOUNT * 5", "", 1},
      {"no summary in a composite grid", TRUE, kCalc, kCalc, false, false, false, "AMOUNT * 5", kNone, 0,
       nullptr, nullptr, 1},
      // A table field keeps having no formula: the item takes a calculated field of its own.
      {"a table field's column", FALSE, kNoFieldId, kAmount, false, false, true, "AMOUNT * 7", kColumn,
       MakeFieldId(kCalcTableId, 2), "ORDERS.AMOUNT * 7", "", 2},
      {"a table field's column that takes none", FALSE, kNoFieldId, kAmount, false, false, false,
       "AMOUNT * 7", kNone, 0, nullptr, nullptr, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An earlier case may have raised the count to 2 and replaced the formula, so both are put
    // back. The new record's address is kept to tell a kept formula from an equal one compiled
    // again.
    doc_->calcTable->fieldCount = 1;
    doc_->calcTable->fields[0].formula = Compile("AMOUNT + 1");
    const FormulaRecord* before = doc_->calcTable->fields[0].formula;
    auto row = std::make_unique<TableColumn>();
    auto column = std::make_unique<RSummaryPart>();
    row->fieldId = c.rowField;
    column->fieldId = c.columnField;
    row->SetText("old row");
    column->SetText("old column");
    // A fresh fake clears the counters and both sets. Without this, repaints would add up over the
    // cases, and the sets would keep pointers to items already destroyed.
    grids_ = FakeGrids{};
    grids_.row = row.get();
    grids_.column = column.get();
    grids_.composite = c.composite;
    if (c.rowSummary) grids_.summaries.insert(row.get());
    if (c.columnSummary) grids_.summaries.insert(column.get());
    if (c.accepts) grids_.accepting = {row.get(), column.get()};

    HeaderEdit edit{nullptr};
    // The result is 1 in every case, including those that change nothing, so it does not tell
    // whether an item was changed.
    EXPECT_EQ(CommitHeaderFormula(c.text, &edit), 1);
    EXPECT_EQ(doc_->calcTable->fieldCount, c.calcFields);
    EXPECT_EQ(doc_->tables[0].fields[1].formula, nullptr) << "a table field never takes a formula";
    // For kNone, changed falls to the column and other to the row, so the checks below cover both
    // items as untouched.
    ValueItem* changed = c.changed == kRow ? static_cast<ValueItem*>(row.get()) : column.get();
    ValueItem* other = c.changed == kRow ? static_cast<ValueItem*>(column.get()) : row.get();
    EXPECT_EQ(Title(*other), c.changed == kRow ? "old column" : "old row");
    if (c.changed == kNone) {
      EXPECT_EQ(Title(*changed), "old column");
      EXPECT_EQ(changed->Field(-1), c.columnField);
      EXPECT_EQ(doc_->calcTable->fields[0].formula, before);
      EXPECT_EQ(grids_.repaints, 0);
      EXPECT_EQ(grids_.refreshes, 0);
      continue;
    }
    EXPECT_EQ(changed->Field(-1), c.field);
    EXPECT_EQ(FormulaOf(c.field), c.formula);
    // A formula that compiles leaves the title empty. Text that fails, such as "AMOUNT +", becomes
    // the title while the field keeps its former formula.
    EXPECT_EQ(Title(*changed), c.title);
    EXPECT_EQ(grids_.repaints, 1);
    // The repaint follows a change in both kinds of grid, but the reload is asked for in a
    // composite grid alone.
    EXPECT_EQ(grids_.refreshes, c.composite ? 1 : 0);
    if (std::string(c.what) == "the same formula kept") {
      // "ORDERS.AMOUNT+1" and "AMOUNT + 1" differ as text but mean the same formula, so the
      // existing record must stay at its address. The item still counts as changed: its title is
      // cleared and the grid repainted.
      EXPECT_EQ(doc_->calcTable->fields[0].formula, before);
    }
    // A count of 2 means a field was made for the item. It takes the next number, 2, and must
    // carry exactly the automatic and private options.
    if (c.calcFields == 2) {
      const FieldDescriptor* made = GetFieldDescriptor(doc_, c.field);
      ASSERT_NE(made, nullptr);
      EXPECT_STREQ(made->name, "_AutoCalc");
      EXPECT_EQ(made->options2, kCalcFieldAutomatic | kCalcFieldPrivate);
    }
  }
}

// The text does not compile, so it could only become the title, and that is the title already. No
// repaint may follow.
TEST_F(HeaderFormulas, TheSameTitleTypedAgainIsNoChange) {
  TableColumn column;
  column.fieldId = kCalc;
  column.SetText("AMOUNT +");
  grids_.column = &column;
  HeaderEdit edit{nullptr};
  EXPECT_EQ(CommitHeaderFormula("AMOUNT +", &edit), 1);
  EXPECT_EQ(grids_.repaints, 0);
  EXPECT_EQ(Title(column), "AMOUNT +");
  // No current cell: nothing at all.
  grids_.hasCell = false;
  EXPECT_EQ(CommitHeaderFormula("AMOUNT * 9", &edit), 1);
  EXPECT_EQ(FormulaOf(kCalc), "ORDERS.AMOUNT + 1");
  EXPECT_EQ(grids_.repaints, 0);
}

// With no services set, Grids() still returns an object that can be called. It reports no current
// cell and clears the outputs, so a caller that ignores the result finds null items and not stale
// ones.
TEST_F(HeaderFormulas, WithoutTheGridWindowsThereIsNoGrid) {
  SetGridServices(nullptr);
  GridServices& none = Grids();
  // The outputs start with values other than zero and null, so that the clearing can be seen.
  DWORD value = 7;
  TableColumn item;
  item.fieldId = kCalc;
  ValueItem* row = &item;
  ValueItem* column = &item;
  EXPECT_FALSE(none.GetGridCurrentCell(&value, &row, &column, nullptr));
  EXPECT_EQ(value, 0u);
  EXPECT_EQ(row, nullptr);
  EXPECT_EQ(column, nullptr);
  EXPECT_FALSE(none.HasCompositeAxis(nullptr));
  EXPECT_FALSE(none.IsSummaryColumn(&item));
  EXPECT_FALSE(none.AcceptsField(&item));
  HeaderEdit edit{nullptr};
  EXPECT_EQ(CommitHeaderFormula("AMOUNT * 9", &edit), 1);
  EXPECT_EQ(FormulaOf(kCalc), "ORDERS.AMOUNT + 1");
  // Setting services returns the previous ones, here the null set at the top of the test. The call
  // also puts the fake back before the teardown.
  EXPECT_EQ(SetGridServices(&grids_), nullptr);
}

}  // namespace
