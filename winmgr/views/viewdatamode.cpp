/*
 * Sets and clears the view state's fixed-copy flag together with the table-copy switch, and offers
 * a scoped form that touches the flag alone.
 */
#include "winmgr/views/viewdatamode.h"

#include "winmgr/views/recordcommits.h"
#include "winmgr/views/tablecopymode.h"

namespace {

void MarkFixedCopy(ViewState* state, bool fixed) {
  if (fixed)
    state->displayFlags = static_cast<WORD>(state->displayFlags | kViewFixedCopy);
  else
    state->displayFlags = static_cast<WORD>(state->displayFlags & ~kViewFixedCopy);
}

}  // namespace

int SetViewDataMode(WORD kind) {
  ViewState* state = GetCurrentViewState();
  if (state == nullptr) return 0;
  MarkFixedCopy(state, true);
  // The flag is already set here, so it stays set whatever the switch answers.
  return SetTableCopyMode(kind != 0 ? kind : kTableCopyLive);
}

int LeaveViewDataMode() {
  ViewState* state = GetCurrentViewState();
  if (state == nullptr) return 0;
  MarkFixedCopy(state, false);
  return LeaveTableCopyMode();
}

WORD DocumentDataMode(const DocumentData* /*document*/) {
  return kTableCopyUnchanged;
}

FixedCopyWhile::FixedCopyWhile(ViewState* state)
    : state_(state), before_(state != nullptr ? state->displayFlags : WORD{0}) {
  if (state_ != nullptr) MarkFixedCopy(state_, true);
}

// Clears the flag only if it was clear at construction, so a nested guard leaves it to the outer
// one.
FixedCopyWhile::~FixedCopyWhile() {
  if (state_ != nullptr && (before_ & kViewFixedCopy) == 0) MarkFixedCopy(state_, false);
}
