/*
 * Lays out a new report's fields according to the chosen option. Where headings run across the
 * page, the page areas are moved before the fields are placed.
 */
#include "winmgr/views/reportoptions.h"

#include "datamgr/records/viewstate.h"
#include "winmgr/views/fieldflow.h"
#include "winmgr/views/summarypanel.h"
#include "winmgr/views/viewswitching.h"

void GrowPageHeader(ViewRecord* view, LONG by) {
  if (!view) return;
  // Only the bottoms move: an area from 0 to 16000 grown by 8000 ends at 24000, its top unchanged.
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
      LayoutFieldsAcross(FALSE, kFieldsAcrossHeadings, nullptr);
      return TRUE;
    case kReportOptionGrouped:
      LayoutFieldsDown(0, kFieldsDownInset, FALSE, TRUE, kFieldsDownLabelLeft, 0, nullptr);
      return TRUE;
    case kReportOptionSummariesOnly:
      view->mainLayout->rect.bottom = view->mainLayout->rect.top;
      if (EditSummaryPanel(TRUE, FALSE)) {
        // The header grows only after the dialog is confirmed, as a cancelled one leads to
        // deleting the view.
        GrowPageHeader(view, kReportHeaderGrowth);
        LayoutFieldsAcross(FALSE, kFieldsAcrossHeadings | kFieldsInRepeatingPanel, nullptr);
        return TRUE;
      }
      return DeleteCurrentView() ? FALSE : TRUE;
    case kReportOptionPlain:
      GrowPageHeader(view, kReportHeaderGrowth);
      LayoutFieldsAcross(TRUE, kFieldsAcrossHeadings, nullptr);
      return TRUE;
    default:
      return TRUE;
  }
}
