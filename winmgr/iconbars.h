// The icon bars. The icon-bar component is not there yet: the managers exist but hold no bar.
#pragma once

#include "wintypes.h"

BOOL CreateIconBarManagers(HWND frame);
void DestroyIconBarManagers();
// Lets the bars take the state of the frame with no view.
void SetIconBarsForEmptyFrame();
void RelayoutIconBars();
void RefreshMainBarStates();
void RefreshDrawingBarStates();
