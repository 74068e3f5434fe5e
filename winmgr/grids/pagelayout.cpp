// Page layout of a grid axis. Item extents are the grid items' own (their format entries or sizes).
#include "winmgr/grids/pagelayout.h"

#include <algorithm>
#include <memory>

#include "winmgr/grids/griditems.h"

// Finds which items of a grid axis fit on one page, walking from the pane's first visible
// position. The results go into a PageLayoutState, which owns the next page's start and the cut
// position, so the returned pointer lasts only until the next layout or the state's end.
PageLayoutState::~PageLayoutState() {
  delete nextPage;
  delete cutItem;
}

const VPos* LayoutItemsInRect(const GridPane& pane, const RECT& area, LONG headerExtent, int pixel,
                              BOOL showsTotals, PageLayoutState* state) {
  if (IsRectEmpty(&area) || pane.axis == nullptr) return nullptr;
  delete state->cutItem;
  state->cutItem = nullptr;
  const VPos* pageStart = pane.firstVisible;
  std::unique_ptr<VPos> at(pageStart != nullptr ? pageStart->ClonePosition() : nullptr);
  if (at == nullptr) return nullptr;
  const LONG nearEdge = pane.across ? area.left : area.top;
  const LONG farEdge = pane.across ? area.right : area.bottom;
  LONG start = nearEdge + headerExtent + pixel;
  const WORD totalLevel = showsTotals ? 2 : 1;
  bool anyWhole = false;
  bool cut = false;
  state->lastEnd = start;
  while (!at->IsAtEnd()) {
    const ValueItem* item = pane.axis->ItemAt(*at);
    const LONG extent = item != nullptr ? std::max<LONG>(0, GetItemExtent(*item)) : 0;
    const LONG end = start + extent;
    // An item ending exactly on the far edge does not fit. With a start of 115, a far edge of 600
    // and items of 300, the first ends at 415 and the second, at 715, opens the next page; unused
    // is 185.
    if (end < farEdge) {
      state->lastEnd = std::max(state->lastEnd, end);
      anyWhole = true;
      at->StepNext();
      start = end;
      continue;
    }
    if (at->GetPositionLevel() > totalLevel) cut = true;
    break;
  }
  delete state->nextPage;
  state->nextPage = nullptr;
  if (!at->IsAtEnd()) {
    state->nextPage = at->ClonePosition();
    // An item wider than the page would start every page again: the next page starts after it.
    if (!anyWhole && state->nextPage != nullptr) state->nextPage->StepNext();
    if (state->nextPage != nullptr && state->nextPage->IsAtEnd()) {
      delete state->nextPage;
      state->nextPage = nullptr;
    }
  }
  state->unused = anyWhole ? farEdge - state->lastEnd : -1;
  if (!cut) return nullptr;
  at->flags |= kPositionCutByPage;
  state->cutItem = at.release();
  return state->cutItem;
}
