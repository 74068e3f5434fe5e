/*
 * Runs the modal assistant for a view kind and, once it closes with OK, has the specification it
 * worked on build the view. CreateViewFromAssistant picks the pair of specification and assistant
 * classes, and RunAssistant takes each pair through the same steps.
 */
#include "resource/assistants/viewassistant.h"

#include <memory>

#include "classlib/except.h"
#include "classlib/winapp.h"
#include "datamgr/documents/viewrecord.h"
#include "resource/assistants/crosstabassistant.h"
#include "resource/assistants/formassistant.h"

namespace {

// The kind's specification with its assistant run over it; after Done the view it builds.
template <class Item, class Assistant>
HANDLE RunAssistant(DocumentData* document) {
  std::unique_ptr<Item> spec;
  try {
    spec = std::make_unique<Item>(document);
  } catch (CException* e) {
    // A caught CException is released through its own Delete; the caller gets null, just as after
    // Cancel.
    e->Delete();
    return nullptr;
  }
  // The main table is not known until the pages' fields are.
  spec->SetMainTable(-1);
  {
    // The inner block destroys the assistant before BuildView runs, while spec, which it was given
    // as a plain pointer, outlives it.
    Assistant assistant(0, AfxGetMainWnd(), spec.get(), document);
    if (assistant.DoModal() != IDOK) return nullptr;
  }
  return spec->BuildView();
}

}  // namespace

HANDLE CreateViewFromAssistant(DocumentData* document, WORD kind) {
  switch (kind) {
    case kViewForm:
      return RunAssistant<FormDefinitionItem, RFormAssistant>(document);
    case kViewReport:
      return RunAssistant<ReportDefinitionItem, RReportAssistant>(document);
    case kViewFormLetter:
      return RunAssistant<LetterDefinitionItem, RFormLetterAssistant>(document);
    case kViewCrosstab:
      return RunAssistant<CrosstabDefinitionItem, RCrosstabAssistant>(document);
    case kViewWorksheet:
      return RunAssistant<WorksheetDefinitionItem, RWorksheetAssistant>(document);
    case kViewChart:
      return RunAssistant<ChartDefinitionItem, RChartAssistant>(document);
    default:
      return nullptr;
  }
}
