// The "FSPict" window a picture field is drawn into: every stroke of the mouse shows at once and is
// recorded into a memory metafile (the recording in the window's first slot, its clearing and
// restarting in datamgr/documents/picturedrawing.h), which the picture field object closes to take
// the new picture when the edit ends. The window paints nothing itself: the field's picture stays
// visible through it.
#pragma once

#include "datamgr/documents/picturedrawing.h"
#include "user.h"

// The window's slots after the recording and its state: the stroke's last point, the time of a
// first click and the colour of the pen the recording has selected.
inline constexpr int kPictureLastPointSlot = 2 * static_cast<int>(sizeof(LONG_PTR));
inline constexpr int kPictureClickTimeSlot = 3 * static_cast<int>(sizeof(LONG_PTR));
inline constexpr int kPicturePenColourSlot = 4 * static_cast<int>(sizeof(LONG_PTR));
inline constexpr int kPictureDrawWindowExtra = 5 * static_cast<int>(sizeof(LONG_PTR));
// State: the second click of a double click is still awaited.
inline constexpr LONG_PTR kPictureAwaitingClick = 0x04;

// The creation parameter is the metafile of the picture already there (played into the recording
// and deleted) or null.
// WM_UNDO (lParam a metafile, taken, or null) starts the recording again from that metafile alone;
// WM_CLEAR erases the strokes. The strokes take the current view's line colour.
LRESULT CALLBACK PictureDrawWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Draws the strokes recorded so far into target (logical units of dc), as the picture field draws
// them over its picture: the recording is closed and played there, then played into a new recording
// that takes its place, so that the strokes stay and drawing goes on. FALSE when the window has no
// recording.
BOOL DrawPictureWindowStrokes(HDC dc, HWND window, const RECT& target);
// The program's own pen cursor.
HCURSOR PenCursor();
// Installs the view windows' answer to which window a cleared picture's area is repainted in.
void InstallPictureDrawingWindow();
