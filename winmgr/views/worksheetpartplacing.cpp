#include "winmgr/views/worksheetpartplacing.h"

#include "datamgr/records/viewstate.h"
#include "resource/assistants/assistantparts.h"
#include "winmgr/grids/grid.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/embeddedgrid.h"
#include "winmgr/views/gridspecs.h"
#include "winmgr/views/gridwindows.h"
#include "winmgr/views/panels.h"
#include "winmgr/views/viewstates.h"

WORD PlaceWorksheetPart(const DWORD* fields, WORD count) {
  ViewRecord* view = CurrentViewRecord();
  const ViewState* state = GetCurrentViewState();
  if (view == nullptr || view->mainLayout == nullptr || state == nullptr || state->window == nullptr)
    return 0;
  Grid* grid = ConstructWorksheetGrid(GetViewPane(state->window), fields, count);
  // The object covers the record line, as a grid placed on a report's panel does. The line's
  // rectangle is the page's, as the object's placement takes it: from the body's own corner the grid
  // would stand left of and above the record line by the page's margins.
  const LongRect body = GetPlacementPanelRect(PanelPlacement{kPlacementRepeatedBody, view->mainLayout});
  const WORD index = grid != nullptr ? PlaceEmbeddedGrid(grid, body) : 0;
  if (index == 0) {
    // Refused, the view still browses its records through the grid.
    if (view->gridObject != nullptr && view->gridObject != grid) DeleteViewGrid(view->gridObject);
    view->gridObject = grid;
  }
  return index;
}

void InstallWorksheetPartPlacing() {
  SetWorksheetBuilder(&PlaceWorksheetPart);
}
