// The numbered markers of the data entry order: while the view shows the order, each object that may
// be entered carries a small "FSTab" child window of the view window with its place in the tab chain.
// A press on a numbered marker opens an "FSFld" edit over it to type another place (Tab, Enter or Esc
// takes it); a press on an unnumbered one puts its object last; a double click starts the order again
// from nothing.
#pragma once

#include "user.h"
#include "wintypes.h"

// Registers "FSTab"; FALSE when it cannot be registered.
BOOL RegisterTabMarkerClass(HINSTANCE instance);
LRESULT CALLBACK TabMarkerWndProc(HWND marker, UINT message, WPARAM wParam, LPARAM lParam);

// The place typed into a marker's edit given to its object: 0 (or no number) leaves the object where
// it is; a number past the chain's end, or below 1, puts it last. TRUE when the object moved.
BOOL TakeTypedTabPlace(WORD index, const char* typed);
