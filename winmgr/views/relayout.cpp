#include "winmgr/views/relayout.h"

#include <cstring>

#include "datamgr/documents/dataset.h"
#include "datamgr/records/joinedslices.h"
#include "datamgr/records/recordlists.h"
#include "datamgr/records/recordset.h"
#include "datamgr/records/relatedrows.h"
#include "datamgr/records/summaryslots.h"
#include "expr/velqexpr.h"
#include "kernel.h"
#include "user.h"
#include "utils/dosfile.h"
#include "utils/message.h"
#include "winmgr/grids/grid.h"
#include "winmgr/views/bands.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/gridlayout.h"
#include "winmgr/views/gridmode.h"
#include "winmgr/views/gridprintlayout.h"
#include "winmgr/views/gridviewmodes.h"
#include "winmgr/views/growth.h"
#include "winmgr/views/pagerows.h"
#include "winmgr/views/pagestore.h"
#include "winmgr/views/relayout_ids.h"
#include "winmgr/views/viewdatamode.h"
#include "winmgr/views/viewscroll.h"
#include "winmgr/views/viewstates.h"
#include "winmgr/views/viewstatus.h"
#include "winmgr/views/viewswitching.h"
#include "winmgr/views/viewwndproc.h"

namespace {

WORD KindOf(const ViewRecord* view) {
  return ViewKindOf(view->kindFlags);
}
bool IsForm(const ViewRecord* view) {
  return (view->kindFlags & kViewForm) != 0;
}
bool IsGridView(const ViewRecord* view) {
  const WORD kind = KindOf(view);
  return kind == kViewWorksheet || kind == kViewCrosstab;
}
bool InPreview(const ViewState* state) {
  return (state->modeWord & kViewModePreview) != 0;
}
LONG Height(const LongRect& r) {
  return r.bottom - r.top;
}

// The document asks for no layout while it defers it.
bool LayoutDeferred(const ViewState* state) {
  const DocumentData* d = state->document ? state->document : GetCurrentDocumentData();
  return d && (d->displayWord & kDocLayoutDeferred) && !(d->displayWord & kDocLayoutReleased);
}

// The pitch of the view's stacked pages (or a browsed report's pages of whole records), from the
// height of a record line.
LONG PagePitch(const ViewState* state, const ViewRecord* view, LONG recordHeight, const LongRect& line) {
  const LONG bottom = view->pageRect.bottom;
  const WORD kind = KindOf(view);
  if (ShowsPagedLayout(state) || IsForm(view) || kind == kViewMailingLabels || kind == kViewWorksheet ||
      recordHeight <= 0 || Height(line) == 0)
    return bottom + kPageGap;
  // A record taller than the page still takes a page of its own: never a pitch of nothing.
  const LONG records = bottom / recordHeight;
  return records > 0 ? records * recordHeight : recordHeight;
}

// The view-DC offset the view is drawn at: a browsed report leaves room for its fixed page header, a
// form that hides its margins starts at its body.
void PlaceDcOffset(const ViewState* state, const ViewRecord* view) {
  const bool design = (state->modeWord & kViewModeDesign) != 0;
  if (KindOf(view) == kViewReport && !design && !InPreview(state)) {
    const LongRect& header = view->pageAreas[0];
    SetViewDcOffset(0, static_cast<SHORT>(-ScaleViewLengthToDc(Height(header))));
  } else if (IsForm(view) && !InPreview(state) && (view->secondFlags & kViewHidesMargins)) {
    SetViewDcOffset(ScaleViewLengthToDc(view->bodyRect.left), ScaleViewLengthToDc(view->bodyRect.top));
  } else {
    SetViewDcOffset(0, 0);
  }
}

// Today's date and the time now, as the formulas' date and time values.
void TakeClock(ViewState* state) {
  DosDateTime now{};
  GetDosDateTime(&now);
  state->relayoutDate = static_cast<DWORD>(
      TODATE(now.year, static_cast<WORD>(now.monthDay >> 8), static_cast<WORD>(now.monthDay & 0xFF)));
  state->relayoutTime = static_cast<DWORD>(
      TOTIME(static_cast<WORD>(now.hourMinute >> 8), static_cast<WORD>(now.hourMinute & 0xFF),
             static_cast<WORD>(now.secondHundredths >> 8), static_cast<WORD>(now.secondHundredths & 0xFF)));
}

void FreeCurrentRecord(ViewState* state) {
  if (state->currentRecord) FreeRecord(state->currentRecord);
  state->currentRecord = nullptr;
}

// The view's first record of its main layout as a new current record; none when it cannot be made.
void ReadFirstRecord(ViewState* state, const ViewRecord* view) {
  state->currentRecord = AllocRecord(0);
  if (!state->currentRecord || !view->mainLayout) return;
  const ViewPartSlice part{GetViewRootTable(state), FALSE, TRUE};
  ReadObjectSlice(state->currentRecord, &part);
}

void ClearRecordSelection(ViewState* state) {
  if (state->recordSelection) GlobalFree(state->recordSelection);
  state->recordSelection = nullptr;
}

void SetScrollOrigin(ViewState* state, LONG x, LONG y) {
  state->scrollPosition = RecordPoint{1, 0, x, y};
  UpdateViewOrigin();
}

void ForgetRememberedRecord(ViewState* state) {
  if (state->returnRecord) FreeRecord(state->returnRecord);
  state->returnRecord = nullptr;
}

// A copy of the record to come back to, or none.
void RememberRecord(ViewState* state, const BYTE* record) {
  ForgetRememberedRecord(state);
  if (!record) return;
  state->returnRecord = AllocRecord(0);
  if (state->returnRecord) std::memcpy(state->returnRecord, record, GetCompositeRecordSize(0));
}

void MakeRememberedRecordCurrent(ViewState* state) {
  if (!state->returnRecord) return;
  if (!state->currentRecord) state->currentRecord = AllocRecord(0);
  if (state->currentRecord) std::memcpy(state->currentRecord, state->returnRecord, GetCompositeRecordSize(0));
}

// The find bar and the bars of the frame follow the view's mode.
int FollowMode(HWND window) {
  LayoutViewWindow(GetViewChild(window));
  SetStatusBarMode();
  RequestMenuUpdate(0, nullptr);
  return 1;
}

}  // namespace

LongRect MainRecordLine(const ViewRecord* view) {
  LongRect line{};
  if (!view || !view->mainLayout) return line;
  line = view->mainLayout->rect;
  GetBandRect(view->mainLayout, kPlacementRepeatedBody, kAllBandsShown, &line);
  return line;
}

BOOL LayoutIsEmpty(const ViewRecord* view) {
  if (!view || IsForm(view) || !view->mainLayout) return FALSE;
  const LongRect line = MainRecordLine(view);
  return line.bottom == line.top || line.right == line.left ? TRUE : FALSE;
}

void ReleaseViewObjects(BOOL reselect) {
  ViewState* state = GetCurrentViewState();
  ViewRecord* view = CurrentViewRecord();
  if (!view || !(view->kindFlags & kViewObjectsPrepared)) return;
  for (WORD p = 0; view->pages && p < view->pageCount; ++p) {
    ViewObjectTable& page = view->pages[p];
    for (WORD i = page.drawTail; i != 0 && i <= page.count;) {
      ViewObjectEntry* object = &page.entries[i - 1];
      const WORD previous = object->previous;
      SendObjectMessage(object, kObjectUngroup, kObjectUngroupKeepFlag, 0);
      i = previous;
    }
  }
  view->kindFlags &= static_cast<WORD>(~kViewObjectsPrepared);
  if (reselect && state) SelectViewObjectList(view, state->designPage);
}

void RefreshGridLayout(void*) {}

void RebindViewRecordSet(BOOL summaryOnly) {
  ViewState* state = GetCurrentViewState();
  const ViewRecord* view = CurrentViewRecord();
  const DocumentData* d = GetCurrentDocumentData();
  if (!state || !view || !d) return;
  WORD table = view->mainLayout ? view->mainLayout->tableId : kViewNoMainTable;
  if (table == 0 || table > d->tableCount) table = kViewNoMainTable;
  bool fresh = state->mainTable != table || !state->cursors || state->recordSetView != state->view;
  if (state->recordSet && table != kViewNoMainTable && state->recordSet->mainTable != table) {
    // A set over the tables of another view's main table shows none of this view's records.
    FreeRecordSet();
    FreeRecordSetCursors(state->recordSet);
    state->recordSet = nullptr;
    fresh = true;
  }
  state->mainTable = table;
  state->recordSetView = state->view;
  // A view that shows several records keeps its summaries; a summary-only report shows them alone.
  state->summaryGroups = !IsForm(view) && !IsFindMode(state) ? 1 : 0;
  if (summaryOnly) state->summaryGroups = 1;
  if (fresh || state->summaryGroups) PrepareViewRecordSet();
}

void UpdateViewPageCount(BOOL redraw, BOOL) {
  ViewState* state = GetCurrentViewState();
  const ViewRecord* view = CurrentViewRecord();
  if (!state || !view) return;
  WORD count = 1;
  if (!IsForm(view)) {
    const ViewPageTable& table = state->pageTable;
    LONG records = 0;
    const LONG layoutHeight = view->mainLayout ? Height(view->mainLayout->rect) : 0;
    if (table.lastPage) {
      count = table.lastPage;
    } else if (GetViewRecordCount(&records, FALSE) && records > 0 && layoutHeight > 0) {
      const LONG across = KindOf(view) == kViewMailingLabels ? view->columnCount + 1 : 1;
      LONG perPage = Height(view->bodyRect) / layoutHeight * across;
      if (perPage < 1) perPage = 1;
      const LONG pages = records / perPage + 1;
      count = static_cast<WORD>(pages > 0xFFFF ? 0xFFFF : pages);
    } else {
      count = table.pagesBuilt + 1 >= kDefaultVerticalPages ? static_cast<WORD>(table.pagesBuilt + 1)
                                                            : kDefaultVerticalPages;
    }
  }
  const bool changed = state->verticalPageCount != count;
  state->verticalPageCount = count;
  if (changed && redraw) ApplyScrollPosition();
}

void ApplyScrollPosition(ViewPoint point) {
  ViewState* state = GetCurrentViewState();
  const ViewRecord* view = CurrentViewRecord();
  if (!state || !view) return;
  if ((state->modeWord & kViewModeBrowse) && !(state->modeWord & kViewModeDesign)) {
    state->scrollPosition.x = point.x;
    state->scrollPosition.y = point.y;
  } else {
    LONG x = point.x;
    LONG y = point.y;
    if (state->scrollRanges[0] > 0 && x > state->scrollRanges[0]) x = state->scrollRanges[0];
    if (state->scrollRanges[2] > 0 && y > state->scrollRanges[2]) y = state->scrollRanges[2];
    // A page that fits the pane is shown from its edge.
    const RECT client = GetViewClientRect();
    if (ScaleDcToView(static_cast<SHORT>(client.right - client.left)) > view->pageRect.right) x = 0;
    if (ScaleDcToView(static_cast<SHORT>(client.bottom - client.top)) > view->pageRect.bottom) y = 0;
    state->scrollPosition.x = x;
    state->scrollPosition.y = y;
  }
  ApplyScrollPosition();
}

void RelayoutView() {
  ViewState* state = GetCurrentViewState();
  ViewRecord* view = CurrentViewRecord();
  if (!state || !view || LayoutDeferred(state)) return;
  if (IsGridView(view)) {
    RefreshGridLayout(nullptr);
    if (!InPreview(state)) return;
    // A previewed grid shows its print layout: that is what is laid out as pages.
    if (Grid* grid = GridShownThroughPrintLayout(view)) {
      EnterGridPrintLayout(grid);
      if (CurrentViewRecord() != view) RelayoutView();
      LeaveGridPrintLayout(grid);
      return;
    }
  }
  ReleaseViewObjects(TRUE);

  const LongRect line = MainRecordLine(view);
  LONG recordHeight = Height(line);
  if (recordHeight == 0) recordHeight = view->pageRect.bottom + kPageGap;
  const bool summaryOnly = LayoutIsEmpty(view) != 0;
  if (summaryOnly && !ShowsPagedLayout(state) && !IsFindMode(state)) {
    // A report of summaries alone is always previewed.
    SetPagedLayout(CurrentViewWindow, 0);
    return;
  }
  if (!ShowsPagedLayout(state)) {
    const LONG records = recordHeight > 0 ? view->pageRect.bottom / recordHeight : 0;
    state->recordsPerPage = static_cast<WORD>(records > kMostRecordsPerPage ? kMostRecordsPerPage : records);
  }
  view->pagePitch.cy = PagePitch(state, view, recordHeight, line);
  view->pagePitch.cx = view->pageRect.right + kPageGap;
  // Design has a zoom of its own (Zoom In and Out stay on there): a relayout after a design change,
  // such as a panel edge dragged at 50 %, keeps it; browse always shows its records at 100 %.
  if (!ShowsPagedLayout(state) && !(state->modeWord & kViewModeDesign)) {
    if (state->scaleWord != kViewScaleFull && CurrentViewWindow)
      InvalidateRect(CurrentViewWindow, nullptr, TRUE);
    state->scaleWord = kViewScaleFull;
  }
  PlaceDcOffset(state, view);
  TakeClock(state);
  // The growth table describes the objects of the view it was made for.
  if (!ShowsPagedLayout(state) || state->recordSetView != state->view) FreeGrowthTable();
  if (ShowsPagedLayout(state)) BuildGrowthTable(nullptr, nullptr);
  state->shownRecordNumber = 1;
  UpdateStatusPane(kPaneRecordNumber);

  if (state->displayFlags & kViewLaidOut) {
    ResetPageTable();
    state->displayFlags &= static_cast<WORD>(~kViewLaidOut);
  }
  RebindViewRecordSet(summaryOnly ? TRUE : FALSE);
  ClearRecordSelection(state);
  EnsurePageTable();

  FreeCurrentRecord(state);
  const LongRect first = GetViewContentRect(1);
  state->currentPoint = RecordPoint{1, 0, first.left, first.top};
  if (!ShowsPagedLayout(state) || IsForm(view)) ReadFirstRecord(state, view);
  state->currentLayout = view->mainLayout;
  state->currentObject = 0;

  const bool keepsMargins = !(view->secondFlags & kViewHidesMargins);
  if (!ShowsPagedLayout(state) && (IsForm(view) || KindOf(view) == kViewMailingLabels) && keepsMargins)
    SetScrollOrigin(state, view->pageRect.left, view->pageRect.top);
  else
    SetScrollOrigin(state, 0, 0);
  if (!IsForm(view)) {
    HoldPageRows(0, 0, FALSE);
    FreeAllPageRows();
    BuildPageRows(1, TRUE, FALSE);
  }

  UpdateViewPageCount(TRUE, FALSE);
  UpdateViewScrollBars(TRUE);
  SetScrollThumbs();
  UpdateRecordCountPane(0, FALSE);
  if (CurrentViewWindow) InvalidateRect(CurrentViewWindow, nullptr, TRUE);
  state->displayFlags |= kViewLaidOut;
}

void RelayoutViewWindow(HWND window) {
  HWND saved = CurrentViewWindow;
  SetCurrentView(window);
  RelayoutView();
  SetCurrentView(saved);
}

int SetPagedLayout(HWND window, int how) {
  HWND saved = CurrentViewWindow;
  SetCurrentView(window);
  ViewState* state = GetCurrentViewState();
  ViewRecord* view = CurrentViewRecord();
  if (!state || !view) {
    SetCurrentView(saved);
    return 0;
  }
  // A crosstab shows a fixed copy of its data in browse too: for a grid the preview bit tells.
  const bool entering = IsGridView(view) ? (state->modeWord & kViewModePreview) == 0
                                         : (state->displayFlags & kViewFixedCopy) == 0;
  if (entering) {
    ForgetRememberedRecord(state);
    if (IsForm(view) && (state->modeWord & kViewModeBrowse) && !IsFindMode(state) && how >= 0)
      RememberRecord(state, state->currentRecord);
  } else if (!state->recordSelection && state->returnRecord && IsForm(view) && state->currentRecord) {
    RememberRecord(state, state->currentRecord);
  } else if (state->recordSelection || !state->returnRecord) {
    ForgetRememberedRecord(state);
  }
  const DWORD number = ComputeShownRecordNumber();
  if (!CommitViewChanges(0, 0, 0)) {
    SetCurrentView(saved);
    return 0;
  }
  if (!entering) {
    if (LayoutIsEmpty(view)) {
      RelayoutView();
      ShowMessage(IDS_MUST_PREVIEW_SUMMARY, kMessageOk | kMessageIconHand);
    } else {
      view->pagePitch.cy = Height(MainRecordLine(view));
      LeaveViewDataMode();
      state->modeWord &= static_cast<WORD>(~(kViewModePreview | kViewModeFind));
      state->scaleWord = kViewScaleFull;
      // A grid leaves its print layout and shows itself again.
      Grid* grid = IsGridView(view) ? view->gridObject : nullptr;
      if (grid != nullptr) ExitGridViewMode(FALSE, grid);
      RelayoutView();
      ApplyScrollPosition(ViewPoint{0, 0});
      MakeRememberedRecordCurrent(state);
      SetShownRecordNumber(number);
      if (grid != nullptr) {
        // The grid's own bars went with the preview: the panes are laid out with new ones.
        SetGridModeState(TRUE, grid);
        LayoutGridPanes(grid);
        if (grid->window != nullptr) InvalidateRect(grid->window, nullptr, TRUE);
      }
    }
  } else {
    SetViewDataMode(DocumentDataMode(state->document));
    state->modeWord |= kViewModePreview;
    state->scaleWord = kViewScaleFull;
    // Outside design a grid goes into preview, shown through its print layout.
    if (IsGridView(view) && view->gridObject != nullptr && !(state->modeWord & kViewModeDesign))
      SetGridModeState(TRUE, view->gridObject);
    if (!(how & kPagedKeepFullScale)) state->scaleWord = GetScaleTableEntry(kPagedZoomStep);
    RelayoutView();
    ApplyScrollPosition(ViewPoint{0, 0});
    MakeRememberedRecordCurrent(state);
    SetShownRecordNumber(number);
  }
  const int result = FollowMode(window);
  SetCurrentView(saved);
  return result;
}

namespace {

// The layout tree has repeating panels: the records of their tables are the view's related rows.
BOOL LayoutHasPartsBelowRoot() {
  const ViewRecord* view = CurrentViewRecord();
  return view && view->mainLayout && view->mainLayout->childCount > 0 ? TRUE : FALSE;
}

}  // namespace

void InstallRelayout() {
  SetLayoutPartsBelowRoot(&LayoutHasPartsBelowRoot);
}
