// A report's summary command over a table python3-dbf writes: a sum field for a selected field in
// each summary band of its layout and nowhere else, nothing for a form, a text or a layout without
// summary bands; and which panel a summary field belongs to while the view is previewed, including
// calculated fields that refer to each other.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/fields/autocalcfields.h"
#include "datamgr/fields/formulas.h"
#include "display.h"
#include "winmgr/objects/fieldobject.h"
#include "winmgr/objects/objectkinds.h"
#include "winmgr/objects/objecttable.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/bands.h"
#include "winmgr/views/designselection.h"
#include "winmgr/views/panels.h"
#include "winmgr/views/summaryfields.h"
#include "winmgr/views/tests/reportwindow_testing.h"

namespace {

using reporttest::kInch;
using reporttest::kPeople;

constexpr WORD kAmount = 3;

class SummaryFields : public reporttest::ReportWindow {
 protected:
  // A view of the kind over the table with, when asked, a grand summary below the record line and a
  // leading one above it; one selected object showing AMOUNT in the record line and a selected text.
  void Open(WORD kind, bool summaryBands) {
    ASSERT_TRUE(OpenPeople(5));
    view_ = AddView(kind, 11 * kInch, kInch / 2);
    ASSERT_NE(view_, nullptr);
    Show(view_);
    SetCurrentView(child_);
    if (summaryBands) {
      for (WORD flags : {kBandNewSummary, static_cast<WORD>(kBandAllRecords | kBandAbove)}) {
        BandEntry band = ConstructBandEntry();
        band.summaryFlags = flags;
        band.size = static_cast<DWORD>(kInch / 2);
        band.attributes = PanelAttributes{kNoColour, kNoColour, 0, kNoColour, 0, 0};
        PanelPlacement into{kPlacementRepeatedBody, View()->mainLayout};
        ASSERT_TRUE(InsertLayoutBand(&into, &band));
      }
      RebuildPanelTable(nullptr);
    }
    field_ = AddObject(view_, kPlacementRepeatedBody, LongRect{kInch, kInch / 8, 2 * kInch, kInch / 3});
    field_->answer = [](ViewObjectEntry*, WORD message, DWORD, LPARAM) -> LRESULT {
      return message == kObjectAttachedField ? static_cast<LRESULT>(MakeFieldId(kPeople, kAmount)) : 0;
    };
    text_ = AddObject(view_, kPlacementRepeatedBody, LongRect{3 * kInch, kInch / 8, 4 * kInch, kInch / 3});
    SetCurrentView(child_);
    for (WORD i = 0; i < View()->pages[0].count; ++i) View()->pages[0].entries[i].selected = 1;
  }
  // The objects of the page by the panel each is placed in, with the field it shows.
  struct Placed {
    WORD panelKind;
    DWORD field;
  };
  std::vector<Placed> Objects() {
    SetCurrentView(child_);
    std::vector<Placed> out;
    const ViewObjectTable& page = View()->pages[0];
    for (WORD i = 0; i < page.count; ++i)
      if (page.entries[i].handler)
        out.push_back({page.entries[i].placement.kind,
                       static_cast<DWORD>(
                           SendObjectMessage(&page.entries[i], kObjectAttachedField, kObjectQueryFlag, 0))});
    return out;
  }
  static constexpr WORD kNotLaidOut = 54321;

  HANDLE view_ = nullptr;
  reporttest::TestObject* field_ = nullptr;
  reporttest::TestObject* text_ = nullptr;
};

TEST_F(SummaryFields, SumPutsOneSumFieldInEachSummaryBandOfTheLayoutAndNoneElsewhere) {
  Open(kViewReport, true);
  const DWORD sum = GetAutoCalcField(Document(), IDM_SUMMARY_SUM, MakeFieldId(kPeople, kAmount));
  ASSERT_NE(sum, 0u);
  const WORD before = static_cast<WORD>(Objects().size());
  EXPECT_EQ(AddSummaryFields(IDM_SUMMARY_SUM), 1);
  const std::vector<Placed> placed = Objects();
  ASSERT_EQ(placed.size(), before + 2U);
  std::vector<WORD> bands;
  for (const Placed& p : placed) {
    if (p.field != sum) continue;
    EXPECT_TRUE(IsBandId(p.panelKind));
    bands.push_back(p.panelKind);
  }
  ASSERT_EQ(bands.size(), 2U);
  EXPECT_NE(bands[0], bands[1]) << "one in each summary band";
  // The same command again finds the same shared summary field.
  EXPECT_EQ(GetAutoCalcField(Document(), IDM_SUMMARY_SUM, MakeFieldId(kPeople, kAmount)), sum);
}

TEST_F(SummaryFields, AFormAddsNothing) {
  Open(kViewForm, true);
  const size_t before = Objects().size();
  EXPECT_EQ(AddSummaryFields(IDM_SUMMARY_SUM), 0);
  EXPECT_EQ(Objects().size(), before);
}

TEST_F(SummaryFields, WithoutSummaryBandsNothingIsAddedAndTheViewIsNotLaidOutAgain) {
  Open(kViewReport, false);
  State()->displayFlags &= static_cast<WORD>(~kViewNoDataInDesign);
  State()->recordsPerPage = kNotLaidOut;
  const size_t before = Objects().size();
  EXPECT_EQ(AddSummaryFields(IDM_SUMMARY_AVERAGE), 0);
  EXPECT_EQ(Objects().size(), before);
  EXPECT_EQ(State()->recordsPerPage, kNotLaidOut);
}

TEST_F(SummaryFields, TheDesignCommandAddsThemAndLaysTheViewOutWhenDataShows) {
  Open(kViewReport, true);
  ASSERT_EQ(SetViewMode(kViewModeDesign, TRUE), 1);
  SetCurrentView(child_);
  for (WORD i = 0; i < View()->pages[0].count; ++i) View()->pages[0].entries[i].selected = 1;
  State()->displayFlags &= static_cast<WORD>(~kViewNoDataInDesign);
  // Design that shows the data shows it on its pages, where no count of records to a page is made:
  // the laid-out flag tells that the view was laid out again.
  State()->recordsPerPage = kNotLaidOut;
  State()->displayFlags &= static_cast<WORD>(~kViewLaidOut);
  const bool paged = (State()->displayFlags & kViewFixedCopy) != 0;
  const size_t before = Objects().size();
  SendMessage(GetViewPane(child_), WM_COMMAND, IDM_SUMMARY_COUNT, 0);
  UserPumpUntilIdle();
  EXPECT_EQ(Objects().size(), before + 2);
  SetCurrentView(child_);
  EXPECT_NE(State()->displayFlags & kViewLaidOut, 0);
  if (!paged) {
    EXPECT_NE(State()->recordsPerPage, kNotLaidOut);
  }
}

TEST_F(SummaryFields, OutsidePreviewNoSummaryFieldHasAPanel) {
  Open(kViewReport, true);
  const DWORD sum = GetAutoCalcField(Document(), IDM_SUMMARY_SUM, MakeFieldId(kPeople, kAmount));
  SetCurrentView(child_);
  State()->modeWord = static_cast<WORD>(State()->modeWord & ~kViewModePreview);
  EXPECT_EQ(FindFieldPanelInView(sum), 0);
  EXPECT_EQ(FindFieldPanelInView(MakeFieldId(kPeople, kAmount)), 0);
}

TEST_F(SummaryFields, CalculatedFieldsThatReferToEachOtherAnswerZeroWithoutEndlessRecursion) {
  Open(kViewReport, true);
  DocumentData* d = Document();
  FormulaRecord* one = nullptr;
  ASSERT_EQ(CompileFormula("1", d, 0, kDocumentReferences, &one), 0);
  const DWORD a = AddAutoCalcField(d, "LOOPA", one, FALSE);
  ASSERT_NE(a, 0u);
  FormulaRecord* overA = nullptr;
  ASSERT_EQ(CompileFormula("LOOPA+1", d, 0, kDocumentReferences, &overA), 0);
  const DWORD b = AddAutoCalcField(d, "LOOPB", overA, FALSE);
  ASSERT_NE(b, 0u);
  FormulaRecord* overB = nullptr;
  ASSERT_EQ(CompileFormula("LOOPB+1", d, 0, kDocumentReferences, &overB), 0);
  FieldDescriptor* fa = GetFieldDescriptor(d, a);
  FieldDescriptor* fb = GetFieldDescriptor(d, b);
  ASSERT_TRUE(fa && fb);
  FormulaRecord* keptA = fa->formula;
  fa->formula = overB;
  // Both taken for summaries over other summaries, as a damaged file could have them.
  for (FormulaRecord* f : {fa->formula, fb->formula}) {
    f->flags =
        static_cast<WORD>((f->flags | kFormulaSummaries) & ~(kFormulaSimpleSummaries | kFormulaCircular));
    f->summarySize = 0;
  }
  SetCurrentView(child_);
  State()->modeWord |= kViewModePreview;
  EXPECT_EQ(FindFieldPanelInView(a), 0);
  EXPECT_EQ(FindFieldPanelInView(b), 0);
  State()->modeWord = static_cast<WORD>(State()->modeWord & ~kViewModePreview);
  fa->formula = keptA;
}

// In a real window under Xvfb with openbox: a report of the people in design with a grand summary
// below and a leading one above, AMOUNT selected, the Sum command, and the report previewed.
class SummaryFieldsOnScreen : public SummaryFields {
 protected:
  WORD RealField(WORD number, LONG left) {
    SetCurrentView(child_);
    ViewRecord* v = View();
    // Given against the page: the record line lies below the leading band.
    const LONG top = GetPlacementPanelRect(PanelPlacement{kPlacementRepeatedBody, v->mainLayout}).top;
    LongRect bounds{left, top + kInch / 16, left + kInch, top + kInch / 3};
    FieldObjectCreation creation{
        MakeFieldId(kPeople, number), 0, &bounds, 0, v->defaults, kNoNamedStyle, nullptr};
    return BuildViewObjectWith(kObjectKindField, ObjectPlacement{kPlacementRepeatedBody, 1, v->mainLayout},
                               12, reinterpret_cast<LPARAM>(&creation), nullptr, nullptr);
  }
  static void Keep(const char* png, const char* step) {
    std::string path = png;
    path.insert(path.size() - 4, std::string("-") + step);
    EXPECT_EQ(std::system(("import -window root " + path).c_str()), 0);
  }
  void Settle() {
    InvalidateRect(GetViewPane(child_), nullptr, TRUE);
    SettleOnDisplay([] { return false; });
  }
};

TEST_F(SummaryFieldsOnScreen, SumFieldsShownOnARealDisplay) {
  const char* png = getenv("VELQ_SUMMARYFIELDS_XVFB");
  if (!png || !getenv("DISPLAY")) GTEST_SKIP() << "set VELQ_SUMMARYFIELDS_XVFB and run under Xvfb";
  DisplayBackend* backend = DisplayCreateSdlBackend("Velquist");
  ASSERT_NE(backend, nullptr);
  DisplaySetBackend(backend);
  Open(kViewReport, true);
  SetCurrentView(child_);
  ViewObjectTable& page = View()->pages[0];
  for (WORD i = page.count; i >= 1; --i)
    if (page.entries[i - 1].handler) UnlinkViewObject(i, FALSE, TRUE);
  ASSERT_NE(RealField(2, kInch / 2), 0);
  const WORD amount = RealField(kAmount, 2 * kInch);
  ASSERT_NE(amount, 0);
  State()->displayFlags |= kViewNoDataInDesign;
  ASSERT_EQ(SetViewMode(kViewModeDesign, TRUE), 1);
  SetCurrentView(child_);
  ToggleObjectSelection(amount, 0);
  Settle();
  Keep(png, "design");
  SendMessage(GetViewPane(child_), WM_COMMAND, IDM_SUMMARY_SUM, 0);
  Settle();
  SetCurrentView(child_);
  const DWORD sum = GetAutoCalcField(Document(), IDM_SUMMARY_SUM, MakeFieldId(kPeople, kAmount));
  int sums = 0;
  for (const Placed& p : Objects()) sums += p.field == sum ? 1 : 0;
  EXPECT_EQ(sums, 2);
  Keep(png, "summed");
  SendMessage(MainFrameWindow, WM_COMMAND, IDM_PREVIEW, 0);
  Settle();
  SetCurrentView(child_);
  EXPECT_NE(State()->modeWord & kViewModePreview, 0);
  Keep(png, "preview");
}

}  // namespace
