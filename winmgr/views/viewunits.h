// View units: positions on a view are held in 1/16 twip, and the view state's scale word gives the
// view units per twip of the view DC (16 is 100 %). The zoom steps run through a fixed table; the
// scroll position names the page shown at the top of the pane and the offsets within it.
#pragma once

#include "wintypes.h"

inline constexpr int kZoomSteps = 5;
// 200 %, 100 %, 75 %, 50 %, 25 %.
inline constexpr WORD ViewZoomTable[kZoomSteps] = {8, 16, 21, 32, 64};

// The neighbouring entry of the table towards a larger (ZoomInStep) or smaller picture; the scale
// itself at either end.
WORD ZoomInStep(WORD scale);
WORD ZoomOutStep(WORD scale);
// The percentage a scale shows as (21 shows as 75).
WORD ZoomPercent(WORD scale);

// Recomputes the current view's scroll origin from its scroll position and DC offset, keeps the
// position inside the view and repaints the pane.
void ApplyScrollPosition();
