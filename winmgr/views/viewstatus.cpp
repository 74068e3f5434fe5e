#include "winmgr/views/viewstatus.h"

#include <algorithm>
#include <vector>

#include "datamgr/documents/documentparts.h"
#include "datamgr/documents/viewrecord.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/records/recordset.h"
#include "datamgr/records/tableaccess.h"
#include "datamgr/records/viewstate.h"
#include "resource/framework/progress.h"
#include "utils/markedrows.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/viewframe.h"
#include "winmgr/views/viewwindow.h"

namespace {

ViewFrameServices g_frame;
// No key was built for yet.
constexpr WORD kNoStatusKey = 0xFFFF;
WORD g_statusKey = kNoStatusKey;
PageRecordDistanceProc g_pageDistance = nullptr;
// The holds on the status panes' refreshes, and the panes asked for meanwhile.
int g_paneHolds = 0;
std::vector<WORD> g_heldPanes;

constexpr WORD kStatusKeyModeBits = 0x23;
constexpr WORD kStatusKeyCrosstab = 0x1000;

// The table the view counts: its main table; a window that shows no view yet counts the document's
// first table, which its first view will show.
WORD CountedTableId(const ViewState* state) {
  const WORD root = GetViewRootTable(state);
  return root ? root : (state->document && state->document->tableCount ? WORD{1} : WORD{0});
}

// The descriptor whose count the view shows: the live main table's, or while the view works on a copy
// of it the one saved with the copy.
TableDescriptor* CountedTable(const ViewState* state, bool* copy) {
  *copy = (state->flagWord & kViewTableCopy) && state->tableCopySave;
  if (*copy) {
    const SavedTableDescriptors* saved = state->tableCopySave;
    const WORD main = CountedTableId(state);
    return saved->tables && main >= 1 && main <= saved->count ? &saved->tables[main - 1] : nullptr;
  }
  return DocumentTable(state->document, CountedTableId(state));
}

// A Find Special set counts its rows itself: each row hidden from it was taken off its count then.
bool CountsItsHiddenRows(const ViewState* state) {
  const RecordSet* set = state->recordSet;
  const DocumentData* d = state->document;
  return set && d && set->storedFind >= 1 && set->storedFind <= d->findCount && d->finds &&
         d->finds[set->storedFind - 1].specialKeys;
}

}  // namespace

void SetViewFrameServices(const ViewFrameServices* services) {
  g_frame = services ? *services : ViewFrameServices{};
}

const ViewFrameServices& GetViewFrameServices() {
  return g_frame;
}

int RequestCommandUiUpdate() {
  PendingRefresh.status = 1;
  PendingRefresh.mainBar = 1;
  return 0;
}

int RequestMenuUpdate(WORD, HANDLE) {
  RequestCommandUiUpdate();
  PendingRefresh.menu = 1;
  return 0;
}

void UpdateStatusPane(WORD pane) {
  if (g_paneHolds > 0) {
    if (std::find(g_heldPanes.begin(), g_heldPanes.end(), pane) == g_heldPanes.end())
      g_heldPanes.push_back(pane);
    return;
  }
  if (g_frame.refreshStatusPane) g_frame.refreshStatusPane(pane);
}

StatusPanesHeld::StatusPanesHeld() {
  ++g_paneHolds;
}

StatusPanesHeld::~StatusPanesHeld() {
  if (--g_paneHolds > 0) return;
  std::vector<WORD> panes;
  panes.swap(g_heldPanes);
  for (WORD pane : panes) UpdateStatusPane(pane);
}

void RedrawStatusPanes() {
  if (g_frame.redrawStatusBar) g_frame.redrawStatusBar();
}

void SetStatusBarMode() {
  const ViewState* state = GetCurrentViewState();
  const ViewRecord* view = CurrentViewRecord();
  if (!state || !view || !ActiveViewWindow) {
    RedrawStatusPanes();
    return;
  }
  const WORD crosstab = ViewKindOf(view->kindFlags) == kViewCrosstab ? kStatusKeyCrosstab : 0;
  const WORD key = static_cast<WORD>(crosstab | (state->modeWord & kStatusKeyModeBits));
  if (key == g_statusKey) {
    RedrawStatusPanes();
    return;
  }
  g_statusKey = key;
  if (g_frame.buildStatusPanes) g_frame.buildStatusPanes(key);
}

WORD GetStatusBarModeKey() {
  return g_statusKey;
}

void ResetStatusBarModeKey() {
  g_statusKey = kNoStatusKey;
}

void UpdateRecordCountPane(WORD, BOOL recount) {
  if (recount) {
    LONG count = 0;
    GetMainTableRecordCount(&count, TRUE);
  }
  UpdateStatusPane(kPaneRecordCount);
}

int GetMainTableRecordCount(LONG* count, BOOL recount) {
  *count = -1;
  const ViewState* state = GetCurrentViewState();
  if (!state || !state->document) return 0;
  bool copy = false;
  TableDescriptor* table = CountedTable(state, &copy);
  if (!table) return 0;
  if (copy && (!recount || table->recordCount != -1)) {
    *count = table->recordCount;
    return 1;
  }
  if (!state->recordSet && !recount) {
    *count = table->recordCount;
    return table->recordCount != -1 ? 1 : 0;
  }
  // Counted through the driver, which may take a while on a server table.
  DWORD counted = 0;
  ShowHourglass();
  const SHORT status = table->openTable ? GetTableRecordCount(table->openTable, &counted, 0) : SHORT{-1};
  HideHourglass();
  if (status != 0) {
    table->recordCount = -1;
    return 0;
  }
  table->recordCount = static_cast<LONG>(counted);
  *count = table->recordCount;
  return 1;
}

int GetViewRecordCount(LONG* count, BOOL recount) {
  *count = -1;
  const ViewState* state = GetCurrentViewState();
  if (!state || !state->document) return 0;
  bool copy = false;
  TableDescriptor* table = CountedTable(state, &copy);
  int ok = 1;
  if (state->recordSet) {
    // A found set's own count: the table's would count records the find left out, so a set whose
    // driver has not told its size yet has no count.
    *count = state->recordSet->rowCount;
    if (table && table->recordCount != -1 && *count > table->recordCount) table->recordCount = *count;
  } else if (!copy || !table || table->recordCount == -1) {
    ok = GetMainTableRecordCount(count, recount);
  } else {
    *count = table->recordCount;
  }
  if (!ok || *count < 0) return 0;
  if (const auto* hidden = static_cast<const MarkedRowSet*>(state->markedRows);
      hidden && !CountsItsHiddenRows(state)) {
    // Never below 0: more rows may be marked than the count holds.
    *count = hidden->count >= static_cast<DWORD>(*count) ? 0 : *count - static_cast<LONG>(hidden->count);
  }
  return 1;
}

DWORD ReportRecordNumber(WORD page, WORD recordsPerPage, DWORD distanceFromPageStart) {
  // Whole 32 bits: the 65,537th record is numbered so, not 1.
  return (page >= 1 ? static_cast<DWORD>(page - 1) * recordsPerPage : 0) + distanceFromPageStart + 1;
}

PageRecordDistanceProc SetPageRecordDistanceProc(PageRecordDistanceProc proc) {
  const PageRecordDistanceProc previous = g_pageDistance;
  g_pageDistance = proc;
  return previous;
}

DWORD ComputeShownRecordNumber() {
  ViewState* state = GetCurrentViewState();
  const ViewRecord* view = CurrentViewRecord();
  if (!state || !(state->displayFlags & kViewLaidOut)) return 0;
  const WORD kind = view ? ViewKindOf(view->kindFlags) : WORD{0};
  if (kind != kViewReport && kind != kViewMailingLabels) return state->shownRecordNumber;
  const bool find = (state->modeWord & kViewModeFind) != 0;
  if (((state->displayFlags & kViewFixedCopy) && !find) || !state->currentRecord) return 0;
  const LONG distance = g_pageDistance ? g_pageDistance() : -1;
  if (distance < 0) return 0;
  state->shownRecordNumber =
      ReportRecordNumber(state->currentPoint.page, state->recordsPerPage, static_cast<DWORD>(distance));
  return state->shownRecordNumber;
}

void SetShownRecordNumber(DWORD number) {
  // Find mode shows "Records" there, and the number of the record left stays for browse.
  if (ViewState* state = GetCurrentViewState(); state && !(state->modeWord & kViewModeFind))
    state->shownRecordNumber = number;
  UpdateStatusPane(kPaneRecordNumber);
}
