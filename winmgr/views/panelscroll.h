// A repeating panel of a form has its own scroll bar when the current record has more related
// records than the panel shows lines: a 12-pixel "SCROLLBAR" child of the pane just inside the
// panel's right edge, only at 100 % outside the preview (disabled in design). The view state keeps,
// per panel of the main layout, the bar, the record's line count and the first line shown; the
// painter starts each panel at that line.
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "datamgr/records/viewstate.h"
#include "user.h"
#include "wintypes.h"

// The width of a panel's scroll bar in device pixels.
inline constexpr int kPanelScrollBarWidth = 12;

// Brings panel i's bar in line with the record (null: the current record) at firstRow: made, moved,
// ranged and positioned when needed, destroyed when not. With recount the record's lines are counted
// again.
void UpdatePanelScrollBar(BYTE* record, int panelIndex, WORD firstRow, BOOL recount);
// Every panel's bar at its first shown line, the lines counted again.
void RefreshPanelScrollBars();
// A panel's bar scrolled by a WM_VSCROLL code (position for the thumb): 1 when the bar is a panel's.
int ScrollPanelByBar(HWND bar, int code, int position);
// Panel i's lines scrolled by a code: the first shown line moved, held within 0 .. lines - shown.
void ScrollRepeatingPanel(int panelIndex, int code, int position);
// The first line a repeating panel shows (0 for any layout that is not a form's panel).
WORD PanelFirstShownLine(const BandLayout* panel);
// Destroys every panel bar of the view state (its window goes, or it leaves the form).
void DestroyPanelScrollBars(ViewState* state);
