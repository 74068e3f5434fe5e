// Find on a grid view: the grid's own commit stands in for the view's, and a crosstab is searched as
// the record list of its headings, its definition kept aside until the find is over.
#include "winmgr/views/gridfinds.h"

#include "datamgr/finds/applyfind.h"
#include "datamgr/grids/gridparts.h"
#include "datamgr/records/viewstate.h"
#include "resource/finds/findspecialcommand.h"
#include "resource/macros/macrorun.h"
#include "user.h"
#include "winmgr/grids/grid.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/views/browsecommands.h"
#include "winmgr/views/gridcommits.h"
#include "winmgr/views/gridlayout.h"
#include "winmgr/views/gridmode.h"
#include "winmgr/views/gridpanes.h"
#include "winmgr/views/gridspecs.h"
#include "winmgr/views/gridviewmodes.h"
#include "winmgr/views/recordcommits.h"
#include "winmgr/views/relayout.h"
#include "winmgr/views/viewfindrequests.h"
#include "winmgr/views/viewstatus.h"
#include "winmgr/views/viewswitching.h"

namespace {

// What a command did, for the layout and the bars after it.
struct FindOutcome {
  bool performed = false;
  bool shownAll = false;
  bool requested = false;
  // Set before the commit is attempted, so the mode bars and status panes are refreshed even when
  // the request is then refused.
  bool requestTried = false;
};

void Invalidate(const Grid* grid) {
  if (grid->window != nullptr) InvalidateRect(grid->window, nullptr, TRUE);
}

// In find mode the find counts as performed only if the macro dialog returns 0 and then the commit
// returns nonzero. If either fails, data entry is not ended and the caller skips the relayout. A
// Find Special command still opens its dialog afterwards, whichever way the commit went.
void Enter(WORD command, Grid* grid, FindOutcome* outcome) {
  if (!IsFindMode(GetCurrentViewState())) {
    CommitGridRecord(0, 0, grid);
  } else if (RunMacrosDialog(nullptr, kMacroFindComplete) == 0 &&
             CommitGridRecord(1, kCommitPerformFind, grid) != 0) {
    EndDataEntry();
    outcome->performed = true;
  }
  if (command == IDM_FIND_SPECIAL || command == IDM_FIND_SPECIAL_ALT)
    RunFindSpecial(TRUE, TRUE, nullptr, nullptr);
  UpdateRecordCountPane(1, FALSE);
}

void ShowAll(Grid* grid, FindOutcome* outcome) {
  // SendMessage returns only after the window has handled the Escape, so that key is dealt with
  // before the commit below.
  if (IsFindMode(GetCurrentViewState()) && grid->window != nullptr)
    SendMessage(grid->window, WM_CHAR, VK_ESCAPE, 0);
  if (CommitGridRecord(1, kCommitAbandonFind, grid) == 0) return;
  ApplyFindAndSort(FindSortRequest{kRequestNoFind, nullptr, 0, nullptr});
  outcome->shownAll = true;
}

void Request(WORD command, Grid* grid, FindOutcome* outcome) {
  outcome->requestTried = true;
  if (CommitGridRecord(1, 0, grid) == 0) return;
  const bool again = command == IDM_FIND_AGAIN;
  const ViewState* state = GetCurrentViewState();
  const WORD source =
      state != nullptr && state->recordSet != nullptr ? state->recordSet->storedFind : WORD{0};
  // Find Again passes on the stored find of the current record set, or 0 when there is no view
  // state or record set.
  if ((again ? StartFindRequest(source) : AddFindRequest()) == 0) return;
  outcome->requested = true;
  if (again) return;
  // A crosstab already shown as a list for an earlier request keeps its own definition kept.
  const bool listOfCrosstab = grid->keptSpec != nullptr && SpecHasCompositeAxis(grid->keptSpec) != FALSE &&
                              HasCompositeAxis(grid) == FALSE;
  if (listOfCrosstab) return;
  // The definition must be saved before the rebuild, because it is read from the grid as it
  // stands; saved afterwards, it would describe the list and the crosstab's layout would be lost.
  SaveGridSpecForFind(grid);
  if (HasCompositeAxis(grid) != FALSE) RebuildCrosstabAsList(grid);
}

}  // namespace

int SaveGridSpecForFind(Grid* grid) {
  GridSpec* spec = CreateGridSpec(grid);
  if (spec == nullptr) return 0;
  // The old definition is released only once the new one exists, so a failed creation leaves the
  // earlier one kept.
  if (grid->keptSpec != nullptr) DestroyGridSpec(grid->keptSpec);
  grid->keptSpec = spec;
  return 1;
}

void AttachKeptGridSpec(Grid* grid) {
  if (grid->keptSpec == nullptr) return;
  AttachGridSpec(grid, *grid->keptSpec);
  DestroyGridSpec(grid->keptSpec);
  // Clearing the pointer makes a second call do nothing and keeps a later save from destroying the
  // same definition twice.
  grid->keptSpec = nullptr;
  RebindGridPanes(grid);
  LayoutGridPanes(grid);
}

void ResetGridAxes(Grid* grid) {
  for (DocPartBase* part : {grid->axisParts[1], grid->axisParts[0]}) {
    auto* axis = dynamic_cast<RowPart*>(part);
    // Only record axes are reset; for a grid with none, the loop changes nothing and just the
    // selection and current cell are cleared below.
    if (axis == nullptr) continue;
    ResetRecordAxis(axis);
    const VPos* first = GetAxisRecordItem(axis);
    if (first == nullptr) continue;
    for (GridPane* pane :
         {grid->rowHeaders[0], grid->rowHeaders[1], grid->columnHeaders[0], grid->columnHeaders[1]})
      if (pane != nullptr && pane->axis == axis) SetPaneItem(first, pane);
  }
  if (grid->dataPart == nullptr) return;
  AssignItemRange(&grid->dataPart->selection, nullptr, nullptr, nullptr, nullptr);
  SetCellItems(nullptr, nullptr, &grid->dataPart->current);
}

int HandleGridFindCommand(WORD command, Grid* grid) {
  if (grid == nullptr) return 0;
  WORD ended = 0;
  // An edit that will not end stops the command before any commit or request is tried.
  if (EndGridCellEdit(&ended, FALSE, grid) == 0) return 0;
  FindOutcome outcome;
  switch (command) {
    case kEnterCommand:
    case IDM_FIND_SPECIAL:
    case IDM_FIND_SPECIAL_ALT:
      Enter(command, grid, &outcome);
      break;
    case IDM_SHOW_ALL:
    case kShowAllAlt:
      ShowAll(grid, &outcome);
      break;
    default:
      Request(command, grid, &outcome);
      break;
  }
  if (outcome.performed || outcome.shownAll || outcome.requested) {
    RelayoutView();
    Invalidate(grid);
    ResetGridAxes(grid);
  }
  // For example, Find on a crosstab keeps its definition and shows a list; the Enter that performs
  // the find arrives here with that definition and restores the crosstab.
  if (outcome.performed && grid->keptSpec != nullptr) {
    AttachKeptGridSpec(grid);
  } else if ((outcome.shownAll || command == IDM_FIND_SPECIAL || command == IDM_FIND_SPECIAL_ALT) &&
             HasCompositeAxis(grid) != FALSE) {
    RefreshGrid(1, 1, grid);
  }
  if (outcome.performed || outcome.requestTried) {
    SwitchModeBars(GetCurrentViewState());
    RedrawStatusPanes();
  }
  return 1;
}
