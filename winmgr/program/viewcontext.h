// The windows and DCs the current view draws on, shared by the view windows, which set them when a
// view becomes current, and by the view objects, which draw, measure and hit-test on them.
#pragma once

#include "datamgr/records/viewstate.h"
#include "gdi.h"
#include "wintypes.h"

// The window the current view draws in: a view pane, a hidden "FSHd" window or a "tvGrid" window.
extern HWND CurrentViewWindow;
extern HDC CurrentViewDC;
// The DC view drawing goes to: CurrentViewDC, or the printer DC while a print runs.
extern HDC DrawingDC;
// The DC text is measured on for the current view, and the one the draw cache was made for.
extern HDC TextReferenceDC;
extern HDC DrawCacheDC;
// The height of one screen pixel in twips, measured on the view DC whenever a view window is made:
// the pixel length objects draw their shadows, handles and borders in.
extern int TwipsPerPixel;

// A view state's scale word: view units per twip of its DC, 16 (100 %) without a state or with none
// stored.
inline WORD ViewStateScale(const ViewState* state) {
  return state && state->scaleWord ? state->scaleWord : kViewScaleFull;
}
// The current view's.
inline WORD CurrentViewScale() {
  return ViewStateScale(GetCurrentViewState());
}

// The current view's scale word held at another value while something is measured or selected
// there (at 100 %: kViewScaleFull), and put back as it was when the holder goes. Without a current
// view it does nothing.
class HeldViewScale {
 public:
  explicit HeldViewScale(WORD scale)
      : state_(GetCurrentViewState()), saved_(state_ ? state_->scaleWord : kViewScaleFull) {
    if (state_) state_->scaleWord = scale;
  }
  ~HeldViewScale() {
    if (state_) state_->scaleWord = saved_;
  }
  HeldViewScale(const HeldViewScale&) = delete;
  HeldViewScale& operator=(const HeldViewScale&) = delete;

 private:
  ViewState* state_;
  WORD saved_;
};
