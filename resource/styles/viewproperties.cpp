#include "resource/styles/viewproperties.h"

#include "datamgr/documents/objectmessages.h"
#include "resource/styles/fieldproperties.h"
#include "resource/styles/objectproperties.h"

namespace {

// The grid of a worksheet or crosstab is the first object of its page.
ViewObjectEntry* ViewGridObject() {
  ViewRecord* view = CurrentViewRecord();
  if (!view || !view->pages || view->currentPage < 1 || view->currentPage > view->pageCount) return nullptr;
  ViewObjectTable& page = view->pages[view->currentPage - 1];
  return page.entries && page.count >= 1 ? &page.entries[0] : nullptr;
}

// Sets or clears one bit of the grid's first option word; the second word goes back as it came.
void SetGridOptionBit(ViewObjectEntry* grid, WORD bit, bool on) {
  WORD words[2] = {};
  SendObjectMessage(grid, kObjectGridOptionWord, kObjectQueryFlag, reinterpret_cast<LPARAM>(words));
  words[0] = static_cast<WORD>(on ? words[0] | bit : words[0] & ~bit);
  SendObjectMessage(grid, kObjectGridOptionWord, kObjectSetFlag, reinterpret_cast<LPARAM>(words));
}

WORD GridOptionBitOf(WORD property) {
  switch (property) {
    case kPropPrintTitle:
      return kGridPrintTitleBit;
    case kPropPrintGrid:
      return kGridPrintGridBit;
    case kPropPrintDate:
      return kGridPrintDateBit;
    case kPropPrintPageNumber:
      return kGridPrintPageNumberBit;
    default:
      return 0;
  }
}

}  // namespace

int GetViewPageProperty(WORD, PropQuery* query) {
  return AnswerKindKeyOnly(kPageSetPanel, query);
}
int GetFormViewProperty(WORD, PropQuery* query) {
  return AnswerKindKeyOnly(kPageSetFormView, query);
}
int GetReportViewProperty(WORD, PropQuery* query) {
  return AnswerKindKeyOnly(kPageSetReportView, query);
}
int GetLabelsViewProperty(WORD, PropQuery* query) {
  return AnswerKindKeyOnly(kPageSetLabelsView, query);
}
int GetLetterViewProperty(WORD, PropQuery* query) {
  return AnswerKindKeyOnly(kPageSetLetterView, query);
}
int GetWorksheetViewProperty(WORD, PropQuery* query) {
  return AnswerKindKeyOnly(kPageSetWorksheetDesign, query);
}
int ChartViewGetter(WORD, PropQuery* query) {
  return AnswerKindKeyOnly(kPageSetChartView, query);
}
int GetEmbeddedGridProperty(WORD, PropQuery* query) {
  return AnswerKindKeyOnly(kPageSetEmbeddedGrid, query);
}

int SetViewPageProperty(WORD, PropQuery* query) {
  return AnswerSetNotApplied(query);
}
int SetFormViewProperty(WORD, PropQuery* query) {
  return AnswerSetNotApplied(query);
}
int SetReportViewProperty(WORD, PropQuery* query) {
  return AnswerSetNotApplied(query);
}
int LabelsViewSetter(WORD, PropQuery* query) {
  return AnswerSetNotApplied(query);
}
int LetterViewSetter(WORD, PropQuery* query) {
  return AnswerSetNotApplied(query);
}
int SetGridViewProperty(WORD, PropQuery* query) {
  if (const WORD bit = GridOptionBitOf(query->property)) {
    query->status = kQueryAnswered;
    SetGridOptionBit(ViewGridObject(), bit, query->number != 0);
    return 0;
  }
  if (query->property == kPropPrintTitleText) {
    query->status = kQueryAnswered;
    ViewObjectEntry* grid = ViewGridObject();
    SendObjectMessage(grid, kObjectGridTitle, kObjectSetFlag, query->number);
    SetGridOptionBit(grid, kGridPrintTitleBit, true);
    RequestPropPanelReload();
    return 0;
  }
  if (query->property == kPropFillColour) {
    query->status = kQueryAnswered;
    return 0;
  }
  return AnswerSetNotApplied(query);
}
int ChartViewSetter(WORD, PropQuery* query) {
  return AnswerSetNotApplied(query);
}
int EmbeddedGridSetter(WORD, PropQuery* query) {
  return AnswerSetNotApplied(query);
}
