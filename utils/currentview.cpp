#include "utils/currentview.h"

// The view windows are not there yet: no view is ever current.
BOOL HasCurrentView() {
  return FALSE;
}

BOOL IsCurrentViewPaintingSuspended() {
  return FALSE;
}

void SetCurrentViewRedraw(BOOL /*redraw*/) {}

void SetCurrentViewBusyCancel(WORD /*value*/) {}

BOOL IsCurrentViewInDesignMode() {
  return FALSE;
}
