// What the frame and start-up use of the view windows and the properties panel: the active view
// window, the walks over all view windows and the search for a document's window. The properties
// panel does not exist yet.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "user.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/currentview.h"
#include "wintypes.h"

// The active MDI child that shows a view, or 0.
extern HWND ActiveViewWindow;
// The document of the window last activated.
extern DocumentData* LastActiveDocument;

// With window 0: no active view; the menu bar, icon bars and status bar are set for the empty frame.
void ActivateViewWindow(HWND window, int redrawMenu, int forceDocument);
// What ActivateViewWindow calls when no view is left active: the frame's bars go to the empty
// frame's state. Start-up installs the icon bars' routine; none is called before.
using EmptyFrameHook = void (*)();
void SetEmptyFrameHook(EmptyFrameHook hook);
// Clears the current-view globals and sets the view-drawing ones to their empty values.
void ClearViewGlobals();
// The view window of an open document whose file has exactly that name, or 0.
HWND FindViewWindowOfFile(LPCSTR fileName);
// The view window of an open document whose file is the same file as the name (IsSamePath), or 0.
HWND FindViewWindowOfSameFile(LPCSTR fileName);
// TRUE while the current view runs a macro.
BOOL IsCurrentViewRunningMacro();

// Every child of the MDI client without an owner: the MDI children, not their owned pop-ups.
template <typename Visit>
inline bool ForEachViewWindow(Visit visit) {
  if (!MDIClientWindow) return true;
  for (HWND child = GetWindow(MDIClientWindow, GW_CHILD); child;) {
    HWND next = GetWindow(child, GW_HWNDNEXT);
    if (!GetWindow(child, GW_OWNER) && !visit(child)) return false;
    child = next;
  }
  return true;
}

// Every view window closed, asked whether it may close (FALSE when one refuses), or repainted.
void CloseAllViewWindows();
BOOL QueryCloseAllViewWindows();
void InvalidateAllViewWindows();
