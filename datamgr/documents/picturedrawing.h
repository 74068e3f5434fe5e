// The picture drawing window's reset: the user draws into a picture field with the mouse while the
// strokes are recorded into a metafile held in the window's first slot. Clearing throws the recording
// away, paints the window empty and starts a new recording in memory (the program always runs where
// memory metafiles exist, so no temporary file is ever made for one).
#pragma once

#include "user.h"

// The picture drawing window's slots (its class reserves kPictureWindowExtra bytes).
inline constexpr int kPictureMetafileSlot = 0;              // the recording metafile's context
inline constexpr int kPictureStateSlot = sizeof(LONG_PTR);  // kPicture... state bits
inline constexpr int kPictureWindowExtra = 2 * sizeof(LONG_PTR);
inline constexpr LONG_PTR kPictureCapturing = 0x01;  // drawing with the mouse captured
inline constexpr LONG_PTR kPictureDrawnOn = 0x02;    // something has been drawn

// The view windows' drawing window of the current view, whose area over the picture is repainted
// after a clear. The view windows install theirs; none: only the picture window is repainted.
using CurrentViewDrawingWindow = HWND (*)();
void SetCurrentViewDrawingWindow(CurrentViewDrawingWindow answer);

// A new recording metafile for the window: the window's client size in the logical units of its
// context as the extent, origin 0, 0, clipped to that size. Null when none can be made.
HDC StartPictureRecording(HWND window);

// The recording is closed and deleted, the client area painted with the context's current pen and
// brush, the same rectangle invalidated (without erasing) in the view's drawing window, and a new
// recording started in the window's first slot.
void ClearPictureDrawing(HWND window);

// WM_CLEAR of the picture drawing window: clears only a drawing that was drawn on, then marks it
// as not drawn on. Nothing happens to a window never drawn on.
void ClearPictureDrawingCommand(HWND window);
