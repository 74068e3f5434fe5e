// A grid's record commit goes through the view's one commit gate: in find mode CommitRecord performs
// or abandons the request, otherwise the pending edit is saved here so that the save's state (the
// record left the found set) can lay the view out again.
#include "winmgr/views/gridcommits.h"

#include "datamgr/records/viewstate.h"
#include "winmgr/grids/grid.h"
#include "winmgr/grids/gridhost.h"
#include "winmgr/views/recordcommits.h"
#include "winmgr/views/relayout.h"
#include "winmgr/views/viewrecords.h"

namespace {

class GridViewHost : public GridHost {
 public:
  int CommitGridRecord(WORD how, Grid* grid) override { return ::CommitGridRecord(0, how, grid); }
  void FreeGridViewRecord(HANDLE view) override { FreeViewRecord(view); }
};

GridViewHost g_host;

}  // namespace

int CommitGridRecord(WORD, WORD how, Grid* grid) {
  if (grid != nullptr && grid->cellEditor != nullptr && grid->activePane != nullptr &&
      !grid->activePane->EndCellEdit())
    return 0;
  ViewState* state = GetCurrentViewState();
  if (state == nullptr || state->currentRecord == nullptr) return 1;
  if (IsFindMode(state)) return CommitRecord(1, how);
  WORD saved = 0;
  if (!SaveCurrentRecord(state->currentRecord, &saved)) return 0;
  if ((saved & kCommitReshaped) != 0) RelayoutView();
  return 1;
}

void InstallGridViewHost() {
  SetGridHost(&g_host);
}
