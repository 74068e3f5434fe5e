// The current view: the window, view state, view record, document and DCs that all drawing,
// hit testing and editing work on. Every entry point that makes its view current puts back the window
// that was current when it started (SetCurrentView with the window it saved).
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "datamgr/records/viewstate.h"
#include "gdi.h"
#include "user.h"
#include "winmgr/program/viewcontext.h"
#include "wintypes.h"

// The current view state's handle (the state itself is GetCurrentViewState()), 0 when none.
extern HANDLE CurrentViewStateHandle;
// The handle of the view record the current state shows (the record is CurrentViewRecord()).
extern HANDLE CurrentViewHandle;

// 0 when the window is current already, else 1. Takes an MDI child (its pane), a pane, a hidden
// window or a grid window (which only becomes the drawing window); 0 releases the current view.
int SetCurrentView(HWND window);
// Unlocks and forgets the current state and view record; the current document stays.
void ReleaseCurrentView();
// Makes a grid window the drawing window, leaving the current state and view record: 0 when it is
// current already, else 1.
int SetCurrentGridWindow(HWND window);
// Forgets every drawing object the draw cache holds, the DCs left with stock objects.
void ResetViewDrawCache();
// A printer information context about to be deleted: when text is measured on it, the draw cache
// lets go of it while it lives (TRUE), and RetakeTextReferenceDc then measures on its successor.
BOOL ReleaseTextReferenceDc(HDC dc);
void RetakeTextReferenceDc();
// TRUE when the window's class is a grid window's: the dialogs' "tvGrid" or an embedded grid's.
BOOL IsGridWindow(HWND window);

// Makes the owner's record the current view record and the state's view, the state in browse and
// preview; nests by count, saving the context on the outermost entry. With check, nothing without a
// current state or without the owner's record.
void EnterOwnViewRecord(BOOL check, OwnViewRecord* owner);
// Undoes it: the context is put back when the count reaches 0. With check, nothing unless the owner
// holds a record and saved a mode.
void RestoreSavedViewContext(BOOL check, OwnViewRecord* owner);

// Suspends (FALSE) or resumes (TRUE) the painting of the window's view; a resume invalidates what
// was missed.
void SetViewRedraw(HWND window, BOOL on);
