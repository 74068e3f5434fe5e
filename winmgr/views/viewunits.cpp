#include "winmgr/views/viewunits.h"

#include "datamgr/records/viewstate.h"
#include "user.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/viewstatus.h"

namespace {

int ZoomIndex(WORD scale) {
  for (int i = 0; i < kZoomSteps; ++i)
    if (ViewZoomTable[i] == scale) return i;
  return -1;
}

}  // namespace

WORD ZoomInStep(WORD scale) {
  const int i = ZoomIndex(scale);
  if (i > 0) return ViewZoomTable[i - 1];
  if (i == 0) return scale;
  // A scale between entries goes to the next larger picture.
  for (int k = kZoomSteps - 1; k >= 0; --k)
    if (ViewZoomTable[k] < scale) return ViewZoomTable[k];
  return ViewZoomTable[0];
}

WORD ZoomOutStep(WORD scale) {
  const int i = ZoomIndex(scale);
  if (i >= 0 && i < kZoomSteps - 1) return ViewZoomTable[i + 1];
  if (i == kZoomSteps - 1) return scale;
  for (WORD entry : ViewZoomTable)
    if (entry > scale) return entry;
  return ViewZoomTable[kZoomSteps - 1];
}

WORD ZoomPercent(WORD scale) {
  if (scale == 21) return 75;
  return scale ? static_cast<WORD>(1600 / scale) : WORD{100};
}

void ApplyScrollPosition() {
  ViewState* state = GetCurrentViewState();
  if (!state) return;
  if (state->scrollPosition.x < 0) state->scrollPosition.x = 0;
  if (state->scrollPosition.y < 0) state->scrollPosition.y = 0;
  state->scrollOriginX = state->scrollPosition.x + LONG{state->scaleWord} * state->dcOffsetX;
  state->scrollOriginY = state->scrollPosition.y + LONG{state->scaleWord} * state->dcOffsetY;
  if (CurrentViewWindow) InvalidateRect(CurrentViewWindow, nullptr, TRUE);
  UpdateStatusPane(kPaneZoom);
}
