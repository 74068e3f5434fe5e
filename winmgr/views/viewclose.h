// The close query of a view window: saving the document a view window holds, and asking whether a
// changed document is to be saved before its window closes.
#pragma once

#include "wintypes.h"

struct DocumentData;

// The caption of a view window: its document's file name, whichever separators its path has (the
// Save dialog answers in the DOS form).
void ShowDocumentName(HWND window, const DocumentData* d);

// Saves the document of the view window (asking for a name when it has none of its own): nonzero
// when written. The window's caption then carries the document's name.
int SaveDocument(HWND window);
// The close query: TRUE when the window may close. A changed document that is not embedded asks
// "Do you want to save %s?": Yes saves (and refuses the close when that fails), Cancel refuses.
BOOL QueryCloseView(HWND window);
// The frame's query before it closes every window (TRUE: agreed), and the close query of WM_CLOSE,
// which does not ask again for a window the frame's query agreed to close.
BOOL QueryEndView(HWND window);
BOOL QueryCloseViewOnce(HWND window);
// The close query of a view window (child, pane or hidden window): TRUE when it may close. A window
// without a state, or not shown, refuses; while its painting is suspended the query waits, taking
// only messages that are not input; the record is committed and a changed document asked about.
BOOL QueryCloseViewWindow(HWND window);
// Closes the window's view: its record committed, its record data released, the document closed
// with its last window and the state freed. 0 when the commit refused.
int CloseViewWindow(HWND window);
// A window going: its agreement forgotten.
void ForgetViewQuery(HWND window);
// While set the question is not asked and taken as Yes (a program-wide save on close).
void SetSaveOnClose(BOOL on);
// Closing asks nothing and saves nothing (the user asked twice to end the program from outside).
void SetDiscardOnClose(BOOL on);
