// The Define Formula and Define Summary pages inside the Field Definition dialog, run headless from
// inside its modal loop over made-up dBASE tables T1 and T2 and a calculated field CALC1: a typed
// formula reaching the field when the row is left, an emptied formula keeping the user on the row, a
// joined field's formula told once, and the running-summary choice reaching the field's formula.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/tests/docmemory.h"
#include "datamgr/documents/tests/enginehome.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/fields/formulas.h"
#include "datamgr/fields/tests/formulastest.h"
#include "datamgr/finds/tests/calcfield_testing.h"
#include "resource/fielddefinition/express.h"
#include "resource/fielddefinition/express_ids.h"
#include "resource/fielddefinition/tests/flddef_testing.h"
#include "utils/message.h"

namespace {

using namespace flddeftest;

// Drives the formula and summary pages of the dialog with window messages and compares what the
// working copy of the document holds afterwards. Each test gives the document one calculated
// field, then Run opens the dialog on a copy and passes control to the test's lambda once CALC1's
// row is current. The lambda works a page, leaves the row with MoveTo and reads the formula back
// through FormulaOfCalc or Calc. T1's three fields take rows 0 to 2, which puts CALC1 on row 3.
constexpr int kCalcRow = 3;

HWND PanelOf(int index) {
  return GetFieldDefinitionState()->panels[index];
}
std::string FormulaTextOf(HWND page) {
  char text[600] = {};
  GetDlgItemText(page, IDC_FORMULA_EDIT, text, sizeof text);
  return text;
}
// Selecting from 0 to -1 covers the whole text, so the replacement overwrites it instead of being
// inserted at the caret; an empty string clears the box.
void TypeFormula(HWND page, LPCSTR text) {
  SendDlgItemMessage(page, IDC_FORMULA_EDIT, EM_SETSEL, 0, -1);
  SendDlgItemMessage(page, IDC_FORMULA_EDIT, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text));
}
// LB_SETCURSEL raises no notification of its own, so LBN_SELCHANGE is sent by hand after it. A
// failed ASSERT_GE leaves just this helper, and the calling test runs on.
void PickFunction(HWND page, LPCSTR name) {
  HWND list = GetDlgItem(page, IDC_FORMULA_FUNCTIONS);
  const auto at =
      SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name));
  ASSERT_GE(at, 0) << name;
  SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
  SendMessage(page, WM_COMMAND, MAKEWPARAM(IDC_FORMULA_FUNCTIONS, LBN_SELCHANGE),
              reinterpret_cast<LPARAM>(list));
}
// Chooses a tab of the calculated fields' tab box as a click does.
void ChooseTab(HWND dialog, int tab) {
  // The notification carries the box but no tab number, so the selection has to be set before it
  // is sent.
  HWND box = GetDlgItem(dialog, kTabBoxFormula);
  SendMessage(box, LB_SETCURSEL, static_cast<WPARAM>(tab), 0);
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(kTabBoxFormula, kTabSelChanged), reinterpret_cast<LPARAM>(box));
}

class FormulaPages : public DialogTest {
 protected:
  static void SetUpTestSuite() { ASSERT_NE(settings_ = formulatest::StartFormulaLibrary(), nullptr); }
  void SetUp() override {
    DialogTest::SetUp();
    ASSERT_TRUE(folder_.Create());
    doc_ = NewDocumentData("/tmp/EXPRESSDEF.VLQ", 0);
    ASSERT_NE(doc_, nullptr);
    previous_ = SetCurrentDocument(doc_);
    ASSERT_TRUE(vlqtest::SetTableCount(doc_, 2));
    for (WORD id : {1, 2}) ASSERT_TRUE(NameMemoryTable(doc_, id, 3));
    ResetShownMessages();
  }
  // The previous document becomes current again before doc_ is freed, so the current document does
  // not point at freed memory. copy_ is still null when a test never reached Run.
  void TearDown() override {
    if (copy_) FreeDocumentData(copy_, FALSE);
    SetCurrentDocument(previous_);
    FreeDocumentData(doc_, TRUE);
    DialogTest::TearDown();
    folder_.Remove();
  }
  // Runs the dialog on a working copy of the document, on CALC1's row; the look works it.
  void Run(const std::function<void(HWND)>& look) {
    DWORD field = 0;
    // The assertions return from the lambda alone, so look is not called unless the current row
    // really is CALC1's.
    RunOnCopy(doc_, &copy_, 1, &field, [look](HWND dialog) {
      ASSERT_NE(MoveTo(dialog, kCalcRow, 0), 0);
      ASSERT_EQ(Cell(dialog, kCalcRow, 0), "CALC1");
      look(dialog);
    });
  }
  const FieldDescriptor* Calc() const { return GetFieldDescriptor(copy_, MakeFieldId(kCalcTableId, 1)); }
  std::string FormulaOfCalc() const {
    const FieldDescriptor* f = Calc();
    LPSTR text = f && f->formula ? GetFormulaText(f->formula, copy_, 1, kDocumentReferences) : nullptr;
    // kFormulaTextNoMemory is recognised by its address and returned from here without being
    // freed.
    if (!text || text == kFormulaTextNoMemory) return "<none>";
    std::string copy = text;
    FreeFormulaText(text);
    return copy;
  }
  // Taken from the library's own name table, so it can be called only after SetUpTestSuite has
  // filled settings_.
  static std::string Sum() { return settings_->funcNames[61 + 2]; }

  static ExprSettings* settings_;
  ProgramFolder folder_;
  DocumentData* doc_ = nullptr;
  DocumentData* previous_ = nullptr;
  DocumentData* copy_ = nullptr;
};
ExprSettings* FormulaPages::settings_ = nullptr;

TEST_F(FormulaPages, ATypedFormulaBecomesTheFieldsFormulaWhenTheRowIsLeft) {
  calctest::SetOnlyCalculatedField(doc_, "T1.FIELD_1 + 1");
  Run([this](HWND d) {
    EXPECT_EQ(GetFieldDefinitionState()->currentPanel, kPanelDefineFormula);
    HWND page = PanelOf(kPanelDefineFormula);
    EXPECT_EQ(FormulaTextOf(page), "T1.FIELD_1 + 1");
    EXPECT_TRUE(IsFormulaLightOn(page));
    TypeFormula(page, "T2.FIELD_1 * 3");
    ASSERT_NE(MoveTo(d, 0, 0), 0);
    EXPECT_EQ(FormulaOfCalc(), "T2.FIELD_1 * 3");
    EXPECT_EQ(Cell(d, kCalcRow, 3), "T2.FIELD_1 * 3");
  });
  EXPECT_EQ(GetShownMessageCount(), 0);
}

TEST_F(FormulaPages, AnEmptiedFormulaKeepsTheUserOnTheRow) {
  calctest::SetOnlyCalculatedField(doc_, "T1.FIELD_1 + 1");
  Run([this](HWND d) {
    TypeFormula(PanelOf(kPanelDefineFormula), "");
    // A zero answer from MoveTo means the dialog refused to leave the row.
    EXPECT_EQ(MoveTo(d, 0, 0), 0);
    EXPECT_EQ(CurrentRow(d), kCalcRow);
    EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{IDS_FORMULA_BLANK});
    EXPECT_EQ(FormulaOfCalc(), "T1.FIELD_1 + 1");
  });
}

TEST_F(FormulaPages, AJoinedFieldsFormulaIsToldOnceAndKept) {
  calctest::SetOnlyCalculatedField(doc_, "T1.FIELD_1 + 1");
  // Marked on the live document before Run, because the dialog works on a copy taken from it.
  doc_->calcTable->fields[0].marks |= kFieldUsedInJoin;
  Run([this](HWND d) {
    HWND page = PanelOf(kPanelDefineFormula);
    PickFunction(page, "Pi");
    // The second pick must add no message: the list checked below holds a single id after two
    // picks.
    PickFunction(page, "Avg");
    EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{IDS_FORMULA_JOINED});
    EXPECT_EQ(FormulaTextOf(page), "T1.FIELD_1 + 1");
    ASSERT_NE(MoveTo(d, 0, 0), 0);
    EXPECT_EQ(FormulaOfCalc(), "T1.FIELD_1 + 1");
  });
}

TEST_F(FormulaPages, TheRunningSummaryChoiceReachesTheFieldsFormula) {
  calctest::SetOnlyCalculatedField(doc_, (Sum() + "(T1.FIELD_1)").c_str());
  Run([this](HWND d) {
    ChooseTab(d, 1);
    ASSERT_EQ(GetFieldDefinitionState()->currentPanel, kPanelDefineSummary);
    HWND summary = PanelOf(kPanelDefineSummary);
    ASSERT_TRUE(IsWindowEnabled(GetDlgItem(summary, IDC_SUMMARY_RUNNING)));
    // BM_CLICK makes the button notify its parent itself, unlike the list box selections above.
    SendDlgItemMessage(summary, IDC_SUMMARY_RUNNING, BM_CLICK, 0, 0);
    // Going back to the formula page before leaving the row checks that the choice outlasts the
    // change of page.
    ChooseTab(d, 0);
    ASSERT_EQ(GetFieldDefinitionState()->currentPanel, kPanelDefineFormula);
    ASSERT_NE(MoveTo(d, 0, 0), 0);
    ASSERT_NE(Calc(), nullptr);
    EXPECT_TRUE(Calc()->formula->flags & kFormulaChained);
    EXPECT_NE(Cell(d, kCalcRow, 3).find("Running Total"), std::string::npos) << Cell(d, kCalcRow, 3);
  });
  EXPECT_EQ(GetShownMessageCount(), 0);
}

}  // namespace
