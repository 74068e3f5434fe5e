// What the layers below the views need of the current view: while the engine asks the user about a
// busy record, the painting of the view window is held back and the view state's busy-cancel flag
// set; text tags show no values in a view's design. The views install theirs at start-up with
// SetCurrentViewAccess; until then no view is ever current.
#pragma once

#include "wintypes.h"

class CurrentViewAccess {
 public:
  virtual ~CurrentViewAccess() = default;
  // FALSE when no view is current.
  virtual BOOL HasView() = 0;
  virtual BOOL IsPaintingSuspended() = 0;
  // FALSE suspends the painting of the current view window, TRUE resumes it.
  virtual void SetRedraw(BOOL redraw) = 0;
  virtual void SetBusyCancel(WORD value) = 0;
  // TRUE when the current view shows its design.
  virtual BOOL IsInDesignMode() = 0;
};

// Installs the views' answers (null: none, no view is current); answers the previous ones (null for
// none).
CurrentViewAccess* SetCurrentViewAccess(CurrentViewAccess* access);

// The calls, answered by what is installed.
BOOL HasCurrentView();
BOOL IsCurrentViewPaintingSuspended();
void SetCurrentViewRedraw(BOOL redraw);
void SetCurrentViewBusyCancel(WORD value);
BOOL IsCurrentViewInDesignMode();

// Holds the painting of the current view back while in scope, unless it is held back already.
class CurrentViewPaintingHeld {
 public:
  CurrentViewPaintingHeld() : held_(HasCurrentView() && !IsCurrentViewPaintingSuspended()) {
    if (held_) SetCurrentViewRedraw(FALSE);
  }
  ~CurrentViewPaintingHeld() {
    if (held_) SetCurrentViewRedraw(TRUE);
  }
  CurrentViewPaintingHeld(const CurrentViewPaintingHeld&) = delete;
  CurrentViewPaintingHeld& operator=(const CurrentViewPaintingHeld&) = delete;

 private:
  bool held_;
};
