// The view states of the view windows: one per window, a zero-filled moveable block named by the
// window's "ZFSFShwd" property, and the program's list of them all. A view window is two windows of
// class "FFchild", the MDI child and its drawing pane (child 666, whose "ZOMENhwd" property names the
// child); a document shown nowhere lives in a hidden "FSHd" window. Every routine here takes any of
// them.
#pragma once

#include <vector>

#include "datamgr/records/viewstate.h"
#include "kernel.h"
#include "user.h"
#include "utils/handlelist.h"
#include "wintypes.h"

inline constexpr char kViewWindowClass[] = "FFchild";
inline constexpr char kHiddenViewClass[] = "FSHd";
inline constexpr char kViewStateProperty[] = "ZFSFShwd";
inline constexpr char kViewChildProperty[] = "ZOMENhwd";
inline constexpr int kViewPaneId = 666;

// The defaults of a new view state.
inline constexpr LONG kDefaultGridSpacing = 1920;  // a twelfth of an inch
inline constexpr WORD kDefaultVerticalPages = 5;

// The handles of every view state.
extern RHandleList* ViewStateList;
BOOL CreateViewStateList();
void DestroyViewStateList();

// A new state for the window with its defaults (the display flags from the settings), stored in the
// window's property and listed; 0 without memory.
HANDLE CreateViewState(HWND window);
// Stores the document, the window and the view (0: none yet) in the state.
void InitViewState(HWND window, DocumentData* document, HANDLE view, HANDLE state);
// Frees the state's current record, releases the current view, unlists the state, takes the
// property off its window and frees the block. The state must be the current one.
void FreeViewState(HANDLE state);

inline ViewState* LockViewState(HANDLE state) {
  return state ? static_cast<ViewState*>(GlobalLock(state)) : nullptr;
}
inline void UnlockViewState(HANDLE state) {
  if (state) GlobalUnlock(state);
}

// The state of the window, of the child a pane belongs to, 0 for none.
HANDLE GetViewStateHandle(HWND window);
// The pane of an MDI child (or of the child a pane belongs to), 0 when none.
HWND GetViewPane(HWND child);
// The MDI child of a pane; any other window is answered as it is.
HWND GetViewChild(HWND window);
// TRUE when the window's state has a document and a view.
BOOL ViewWindowHasView(HWND window);

// The next value of the list, 0 after the last; the call after the 0 starts at the head again.
HANDLE NextViewStateHandle(RHandleList* list);
// The states listed now, for a walk that keeps its own place (a nested walk does not disturb it); a
// state freed while the walk runs is passed over (StillListed).
std::vector<HANDLE> ListedViewStates();
BOOL StillListed(HANDLE state);

// The data side's walk over the view states of a document, and its access to the current view.
void InstallViewStateServices();
