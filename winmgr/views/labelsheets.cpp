/*
 * Turns a label definition into the geometry of a label view and connects that to the Mailing
 * Label Options dialog. InstallLabelSheets registers LayoutLabels as the callback, which runs
 * ApplyLabelSheet on the current view. RunLabelOptionsOnCurrentView opens the dialog with the
 * view's state, then stores the feed and rebuilds the panels.
 */
#include "winmgr/views/labelsheets.h"

#include "resource/views/labeloptions.h"
#include "winmgr/views/bands.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/panels.h"
#include "winmgr/views/printersetup.h"
#include "winmgr/views/viewunits.h"

LongRect GetLabelContentRect(const ViewRecord* view, WORD page) {
  if (!view) return LongRect{};
  LongRect content = GetViewRecordContentRect(view, page);
  // columnStarts[1] is where the second column begins, so the content takes in the gap after the
  // first label. One label across is stored as columnCount 0 and keeps the full width.
  if (ViewKindOf(view->kindFlags) == kViewMailingLabels && view->columnCount > 0)
    content.right = view->columnStarts[1];
  if (page == 0) {
    const LongRect second = GetViewRecordContentRect(view, 2);
    content.bottom = content.top + (second.bottom - second.top);
  }
  return content;
}

void ApplyLabelSheet(ViewRecord* view, const LabelDefinition& sheet, LongRect* label) {
  if (!view) return;
  auto units = [&sheet](SHORT length) { return LabelLengthToViewUnits(sheet.mapMode, length); };
  const LONG width = units(sheet.width);
  const LONG height = units(sheet.height);
  const LONG across = units(sheet.horizGap);
  const LONG down = units(sheet.vertGap);
  view->labelCell = LongSize{width, height};
  view->labelGaps[0] = across;
  view->labelGaps[1] = down;

  const LongRect& page = view->pageRect;
  LongRect body{page.left + units(sheet.leftMargin), page.top + units(sheet.topMargin), 0, 0};
  if (sheet.feedFlag == 1) {
    body.right = page.right - across;
    body.bottom = page.bottom - down;
  } else {
    // The last label has no gap after it: 3 rows of 100 with gaps of 10 give 110 * 3 - 10 = 320.
    // Across, sheet.columns is already one less than the labels, hence the + 1.
    body.bottom = body.top + (height + down) * sheet.rows - down;
    body.right = body.left + (width + across) * (sheet.columns + 1) - across;
  }
  view->bodyRect = body;
  view->pageAreas[0] = LongRect{body.left, body.top, body.right, body.top};
  view->pageAreas[2] = view->pageAreas[0];
  view->pageAreas[1] = LongRect{body.left, body.bottom, body.right, body.bottom};
  view->pageAreas[3] = view->pageAreas[1];

  // A value of 2 means three labels: starts go to indexes 0 to 2 and the body's right edge to 3.
  // At the limit that edge is left out, so no index passes kMaxViewColumns.
  const WORD columns = sheet.columns < kMaxViewColumns ? sheet.columns : kMaxViewColumns;
  view->columnCount = columns;
  for (WORD i = 0; i <= columns; ++i) view->columnStarts[i] = body.left + i * (width + across);
  if (columns + 1 < kMaxViewColumns + 1) view->columnStarts[columns + 1] = body.right;

  if (!view->mainLayout) return;
  // Reads the column starts, so it has to follow the loop that sets them.
  const LongRect first = GetLabelContentRect(view, 0);
  view->mainLayout->rect = LongRect{first.left, first.top, first.left + width, first.top + height};
  if (!label) return;
  LongRect line = view->mainLayout->rect;
  // Only the left and top are kept from GetBandRect; the size is put back to one label's.
  GetBandRect(view->mainLayout, kPlacementRepeatedBody, kAllBandsShown, &line);
  line.right = line.left + width;
  line.bottom = line.top + height;
  *label = line;
}

namespace {

BOOL LayoutLabels(LabelViewState*, const LabelDefinition* definition, LogicalRect* label) {
  ViewRecord* view = CurrentViewRecord();
  if (!view || !definition) return FALSE;
  LongRect first{};
  ApplyLabelSheet(view, *definition, &first);
  if (label) *label = LogicalRect{first.left, first.top, first.right, first.bottom};
  return TRUE;
}

}  // namespace

void RunLabelOptionsOnCurrentView() {
  ViewRecord* view = CurrentViewRecord();
  if (!view || ViewKindOf(view->kindFlags) != kViewMailingLabels || !view->pages) return;
  LabelViewState state{};
  state.across = view->columnCount;
  state.labelWord = view->kindFlags;
  // Starts as the view's own feed bit, so if the dialog leaves it alone the write-back below
  // changes nothing.
  state.flags = static_cast<WORD>(view->kindFlags & kViewContinuousLabels);
  state.objects = &view->pages[view->currentPage - 1];
  RunMailingLabelOptions(&state, 0);
  // The dialog's layout went to the current view: the view takes the feed it chose.
  view = CurrentViewRecord();
  if (!view) return;
  view->kindFlags = static_cast<WORD>((view->kindFlags & ~kViewContinuousLabels) | state.flags);
  RebuildPanelTable(CurrentViewHandle);
}

void InstallLabelSheets() {
  // Fetched first and set back whole, so the other callbacks stay installed.
  MailingLabelViews views = GetMailingLabelViews();
  views.layoutLabels = &LayoutLabels;
  SetMailingLabelViews(&views);
}
