#include "winmgr/views/worksheetpartplacing.h"

#include "datamgr/documents/objectmessages.h"
#include "datamgr/records/viewstate.h"
#include "resource/assistants/assistantparts.h"
#include "winmgr/grids/grid.h"
#include "winmgr/objects/objectkinds.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/designselection.h"
#include "winmgr/views/gridspecs.h"
#include "winmgr/views/gridwindows.h"
#include "winmgr/views/viewstates.h"

namespace {

// The embedded grid is made over the grid it is handed, not over a rectangle.
constexpr DWORD kEmbeddedGridOverGrid = 0x0100;

}  // namespace

WORD PlaceWorksheetPart(const DWORD* fields, WORD count) {
  ViewRecord* view = CurrentViewRecord();
  const ViewState* state = GetCurrentViewState();
  if (view == nullptr || view->mainLayout == nullptr || state == nullptr || state->window == nullptr)
    return 0;
  Grid* grid = ConstructWorksheetGrid(GetViewPane(state->window), fields, count);
  if (view->gridObject != nullptr) DeleteViewGrid(view->gridObject);
  view->gridObject = grid;
  const ObjectPlacement placement{kPlacementRepeatedBody, 0, view->mainLayout};
  const WORD index = BuildViewObjectWith(kObjectKindEmbeddedGrid, placement, kEmbeddedGridOverGrid,
                                         reinterpret_cast<LPARAM>(grid), nullptr, nullptr);
  if (index != 0) ToggleObjectSelection(index, 0);
  return index;
}

void InstallWorksheetPartPlacing() {
  SetWorksheetBuilder(&PlaceWorksheetPart);
}
