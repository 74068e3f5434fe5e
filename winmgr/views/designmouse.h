// The design-mode mouse once a drag is under way: every move goes to the tracker of the drag state
// the press left (designstate.h), the release commits what the tracker gives, and the 100 ms timer
// scrolls the view while the pointer is outside it. Also the pieces the drags use: moving the
// selection to a rectangle, selecting the objects inside one, folding a rectangle of the columns
// shown side by side back onto the packed page, and the position shown in the status bar.
//
// The press that starts a drag is designpress.h's.
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "user.h"
#include "wintypes.h"

// The status-bar pane that shows the position and size in design.
inline constexpr WORD kPositionStatusPane = 10;

// The rectangle's edges against the page, in hundredths of an inch, or of a centimetre when the
// view measures in centimetres, into PositionDisplay; the pane is refreshed when a value changed.
// Null refreshes the pane alone.
void ShowPositionInStatusBar(const LongRect* rect);

// Command 4346: the coordinate pane shows width and height instead of left and top, or again left
// and top; the pane is refreshed.
extern BOOL PositionShowsSize;
void ToggleSizeDisplay();

// The ruler markers at the mouse (device points packed x low, y high; 0 none), while the view shows
// its rulers: the ruler windows mark the first point, and the last pair is kept (LastRulerMarks).
void UpdateRulerMarks(DWORD first, DWORD second);
extern DWORD LastRulerMarks[2];

// The outline drawers of the drags: the several selected objects' one outline (a solid blue frame),
// and the dragged object's own outline (its message 13); both in the raster mode the caller set.
void DrawSelectionOutline(void* unused, const LongRect& outline);
void DrawDraggedObjectOutline(void* object, const LongRect& outline);

// Every selected object moved and sized from its place in the old rectangle to the same place in
// the new one (each edge in proportion; an axis of no extent moves by the difference only).
void MoveSelectionToRect(const LongRect& old, const LongRect& now);
// Adds every object lying inside the rectangle to the selection.
void SelectObjectsInRect(const LongRect& rect);
// A rectangle of the columns spread side by side mapped back onto the packed columns (the inverse
// of SpreadRectToColumns): each side edge by itself, top and bottom as they are.
LongRect PackRectFromColumns(const LongRect& rect);

// WM_MOUSEMOVE during a drag, the button releases and WM_CANCELMODE, and WM_TIMER 1234: FALSE
// (not handled) as the window goes on with them.
BOOL DesignMouseMove(HWND pane, LPARAM lParam);
BOOL DesignButtonRelease(HWND pane, WPARAM wParam, LPARAM lParam);
BOOL DesignAutoScroll(HWND pane);
