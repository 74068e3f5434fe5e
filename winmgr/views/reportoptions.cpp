#include "winmgr/views/reportoptions.h"

#include "datamgr/records/viewstate.h"
#include "winmgr/views/summarypanel.h"
#include "winmgr/views/viewswitching.h"

void GrowPageHeader(ViewRecord* view, LONG by) {
  if (!view) return;
  view->pageAreas[0].bottom += by;
  view->pageAreas[2].bottom += by;
}

BOOL ApplyReportOption(ViewRecord* view, WORD option) {
  if (!view || !view->mainLayout) return TRUE;
  switch (option) {
    case kReportOptionColumns:
      view->mainLayout->layoutFlags |= kLayoutColumns;
      if (ViewState* state = GetCurrentViewState()) state->displayFlags |= kDisplayColumnArrangement;
      GrowPageHeader(view, kReportHeaderGrowth);
      return TRUE;
    case kReportOptionSummariesOnly:
      view->mainLayout->rect.bottom = view->mainLayout->rect.top;
      if (EditSummaryPanel(TRUE, FALSE)) {
        GrowPageHeader(view, kReportHeaderGrowth);
        return TRUE;
      }
      return DeleteCurrentView() ? FALSE : TRUE;
    case kReportOptionPlain:
      GrowPageHeader(view, kReportHeaderGrowth);
      return TRUE;
    default:
      // The grouped layout is its parts' to lay out.
      return TRUE;
  }
}
