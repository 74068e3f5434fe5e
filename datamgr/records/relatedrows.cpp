#include "datamgr/records/navigation.h"
#include "datamgr/records/viewstate.h"

void SyncRelatedRowLists(BYTE* /*record*/, WORD /*tableId*/) {
  ViewState* state = GetCurrentViewState();
  if (!state) return;
  // The related-row lists are dropped when the view asks for them to be read again; building and
  // following them belongs to the joined-slice code.
  if (state->flagWord & kViewRereadJoinedRows) {
    state->flagWord &= static_cast<WORD>(~kViewRereadJoinedRows);
  }
}
