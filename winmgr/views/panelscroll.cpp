// The scroll bars of a form's repeating panels and the first line each panel shows.
#include "winmgr/views/panelscroll.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/records/joinedslices.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/program/viewcontext.h"
#include "winmgr/views/bands.h"
#include "winmgr/views/pagerows.h"
#include "winmgr/views/viewscroll.h"
#include "winmgr/views/viewunits.h"

namespace {

// The child ids of the panels' bars: the first panel's, then one up per panel.
constexpr int kFirstPanelBarId = 11200;

// Covers only direct children of the main layout. The index is also held below kMaxRepeatingPanels
// because callers use it for the view state's per-panel arrays; a panel beyond that limit gets no
// bar.
const BandLayout* PanelAt(const ViewRecord* view, int index) {
  if (!view || !view->mainLayout || index < 0 || index >= kMaxRepeatingPanels ||
      index >= view->mainLayout->childCount || !view->mainLayout->children)
    return nullptr;
  return view->mainLayout->children[index];
}

// Gives -1 for the main layout itself and for panels nested deeper than its direct children.
int IndexOfPanel(const ViewRecord* view, const BandLayout* panel) {
  if (!view || !view->mainLayout || !view->mainLayout->children) return -1;
  for (int i = 0; i < view->mainLayout->childCount && i < kMaxRepeatingPanels; ++i)
    if (view->mainLayout->children[i] == panel) return i;
  return -1;
}

// A slice that is missing counts the same as one whose first byte marks it as holding no record.
bool NoRecordIn(BYTE* record, WORD table) {
  const BYTE* slice = GetCurrentRecordSlice(record, table);
  return !slice || slice[0] == kSliceNoRecord;
}

// The related records the record has in the panel's table.
WORD CountPanelLines(const BYTE* record, const BandLayout* panel) {
  if (!record || panel->tableId == kViewNoMainTable) return 0;
  // Works on a copy of the whole composite record, since the reads below replace the panel's slice
  // and the caller's record must stay on its own row.
  std::vector<BYTE> work(record, record + GetCompositeRecordSize(0));
  // The read accepts a missing related record, so success alone does not prove that there is a
  // line; the slice has to be looked at as well.
  if (!ReadJoinedRow(work.data(), panel->tableId, kJoinedFirst, kJoinedAcceptMissing) ||
      NoRecordIn(work.data(), panel->tableId))
    return 0;
  WORD count = 1;
  // The first read already counted as 1, so with three related records two fetches succeed, the
  // third ends the loop and the result is 3. Stopping at 0xFFFF keeps the WORD from wrapping round
  // to 0.
  while (count < 0xFFFF && FetchLayoutRecord(work.data(), panel) && !NoRecordIn(work.data(), panel->tableId))
    ++count;
  return count;
}

// The whole panel in device pixels of the pane, a pixel in from each side.
RECT PanelDeviceRect(const ViewRecord* view, const BandLayout* panel) {
  const LongRect content = GetViewContentRect(1);
  const ViewPoint origin = RecordPointToView(RecordPoint{1, 0, content.left, content.top});
  // The panel's offset within the main layout is added to where the record starts on the view.
  // Only the left and top are given; GetBandRect supplies the rest.
  LongRect line{origin.x + panel->rect.left - view->mainLayout->rect.left,
                origin.y + panel->rect.top - view->mainLayout->rect.top, 0, 0};
  GetBandRect(panel, kPlacementRepeatedBody, 0, &line);
  // Stretches one line to all the lines of the panel: a line from 300 to 320 with a line count of
  // 5 ends at 400. A count of 0 is taken as 1.
  line.bottom = line.top + (line.bottom - line.top) * std::max<LONG>(1, panel->lineCount);
  RECT r = ScaleViewRectToDc(line);
  if (CurrentViewDC) LPtoDP(CurrentViewDC, reinterpret_cast<POINT*>(&r), 2);
  InflateRect(&r, -1, -1);
  return r;
}

void DestroyBar(ViewState* state, int index) {
  if (state->panelScrollBars[index]) DestroyWindow(state->panelScrollBars[index]);
  // The handle doubles as the sign that a panel has a bar, so it must not outlive the window.
  state->panelScrollBars[index] = nullptr;
}

}  // namespace

void UpdatePanelScrollBar(BYTE* record, int panelIndex, WORD firstRow, BOOL recount) {
  ViewState* state = GetCurrentViewState();
  const ViewRecord* view = CurrentViewRecord();
  const BandLayout* panel = PanelAt(view, panelIndex);
  if (!state || !panel) return;
  if (!record) record = state->currentRecord;
  if (recount) state->panelLineCounts[panelIndex] = CountPanelLines(record, panel);
  const WORD lines = state->panelLineCounts[panelIndex];
  // A panel without fixed lines counts as showing 0, which rules out a bar even in design.
  const WORD shown = (panel->layoutFlags & kLayoutFixedLines) ? panel->lineCount : WORD{0};
  const bool design = (state->modeWord & kViewModeDesign) != 0;
  // Design shows the bar whatever the line count. Elsewhere there must be more lines than fit: 5
  // records in a panel of 5 lines need none.
  const bool needed = IsFormView(view) && shown > 0 && CurrentViewWindow &&
                      (design || (!(state->modeWord & kViewModePreview) && !ShowsPagedLayout(state) &&
                                  state->scaleWord == kViewScaleFull && lines > shown));
  if (!needed) {
    DestroyBar(state, panelIndex);
    // Back to the top, because without a bar there would be no means of scrolling to the hidden
    // first lines.
    state->panelFirstLines[panelIndex] = 0;
    return;
  }
  // The last allowed first line: 12 records in 5 lines give 7, so a firstRow of 9 becomes 7. In
  // design there may be fewer records than lines, and the test keeps the unsigned difference from
  // wrapping.
  const WORD most = lines > shown ? static_cast<WORD>(lines - shown) : WORD{0};
  state->panelFirstLines[panelIndex] = std::min(firstRow, most);
  const RECT r = PanelDeviceRect(view, panel);
  const int left = r.right - kPanelScrollBarWidth;
  const int height = r.bottom - r.top;
  // A reference into the view state, so the window made below is recorded there at once.
  HWND& bar = state->panelScrollBars[panelIndex];
  if (!bar) {
    bar = CreateWindow("SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_VERT, left, r.top, kPanelScrollBarWidth,
                       height, CurrentViewWindow,
                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstPanelBarId + panelIndex)),
                       ProgramInstance, nullptr);
    if (!bar) return;
  } else {
    RECT placed{};
    GetWindowRect(bar, &placed);
    // GetWindowRect answers in screen coordinates, while the wanted place is in those of the pane.
    MapWindowPoints(nullptr, CurrentViewWindow, reinterpret_cast<POINT*>(&placed), 2);
    if (placed.left != left || placed.top != r.top || placed.bottom - placed.top != height) {
      // The old place is invalidated before the move, so that the pane paints what the bar
      // covered.
      InvalidateRect(CurrentViewWindow, &placed, TRUE);
      MoveWindow(bar, left, r.top, kPanelScrollBarWidth, height, TRUE);
    }
  }
  if (design) {
    EnableWindow(bar, FALSE);
    return;
  }
  // The range is set first, without a redraw, because SetScrollPos holds the position within the
  // current range; its own redraw then shows both.
  SetScrollRange(bar, SB_CTL, 0, most, FALSE);
  SetScrollPos(bar, SB_CTL, state->panelFirstLines[panelIndex], TRUE);
  // Needed for a bar kept from design, where it was disabled.
  EnableWindow(bar, TRUE);
}

void RefreshPanelScrollBars() {
  ViewState* state = GetCurrentViewState();
  const ViewRecord* view = CurrentViewRecord();
  if (!state || !view || !view->mainLayout) return;
  // The stored first line is passed back in, so it survives unless the new count is too small for
  // it.
  for (int i = 0; i < view->mainLayout->childCount && i < kMaxRepeatingPanels; ++i)
    UpdatePanelScrollBar(nullptr, i, state->panelFirstLines[i], TRUE);
}

void ScrollRepeatingPanel(int panelIndex, int code, int position) {
  ViewState* state = GetCurrentViewState();
  const ViewRecord* view = CurrentViewRecord();
  const BandLayout* panel = PanelAt(view, panelIndex);
  if (!state || !panel || !state->panelScrollBars[panelIndex]) return;
  const int shown = panel->lineCount;
  int minimum = 0;
  int most = 0;
  // The limit is read from the bar, where UpdatePanelScrollBar left it, so scrolling does not
  // count the records again.
  GetScrollRange(state->panelScrollBars[panelIndex], SB_CTL, &minimum, &most);
  const int first = state->panelFirstLines[panelIndex];
  const int next = NextBarPosition(code, first, position, shown, 0, most);
  if (next == first) return;
  state->panelFirstLines[panelIndex] = static_cast<WORD>(next);
  SetScrollPos(state->panelScrollBars[panelIndex], SB_CTL, next, TRUE);
  RECT r = PanelDeviceRect(view, panel);
  // Undoes the one-pixel inset of PanelDeviceRect, so that the repaint reaches the panel's edges.
  InflateRect(&r, 1, 1);
  InvalidateRect(CurrentViewWindow, &r, TRUE);
}

int ScrollPanelByBar(HWND bar, int code, int position) {
  ViewState* state = GetCurrentViewState();
  // A null bar has to be turned away here: panels without a bar hold null and would match it.
  if (!state || !bar) return 0;
  for (int i = 0; i < kMaxRepeatingPanels; ++i) {
    if (state->panelScrollBars[i] != bar) continue;
    ScrollRepeatingPanel(i, code, position);
    // The answer tells whose bar it is, not whether anything moved.
    return 1;
  }
  return 0;
}

WORD PanelFirstShownLine(const BandLayout* panel) {
  const ViewState* state = GetCurrentViewState();
  const ViewRecord* view = CurrentViewRecord();
  if (!state || !IsFormView(view)) return 0;
  const int index = IndexOfPanel(view, panel);
  return index >= 0 && state->panelScrollBars[index] ? state->panelFirstLines[index] : WORD{0};
}

void DestroyPanelScrollBars(ViewState* state) {
  if (!state) return;
  // The stored counts and first lines stay, so RefreshPanelScrollBars can later bring the bars
  // back at the same lines.
  for (int i = 0; i < kMaxRepeatingPanels; ++i) DestroyBar(state, i);
}
