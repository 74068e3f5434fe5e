// The real windows grids live in: the embedded grid's child window (a form's grid object, and the
// worksheet's grid inside its view pane) and the window procedure of the dialogs' grid control.
// Both classes keep their root window object in window long 0, take CS_CLASSDC | CS_DBLCLKS and the
// button-shadow background. While a grid window handles a message it is the drawing window; the
// current view's DCs and drawing window are put back afterwards.
#pragma once

#include "datamgr/grids/gridparts.h"
#include "user.h"
#include "winmgr/grids/windowobjects.h"
#include "wintypes.h"

struct Grid;

inline constexpr char kEmbeddedGridClass[] = "tvu";
inline constexpr UINT kGridWindowClassStyle = CS_CLASSDC | CS_DBLCLKS;
inline constexpr int kGridWindowBackground = COLOR_BTNSHADOW + 1;

// Registers the embedded grid's class once (TRUE when it is registered).
BOOL RegisterEmbeddedGridClass();
// Registers a class of GridWindowProc under the name (the dialogs' grid control has its own name).
BOOL RegisterGridWindowClass(LPCSTR className);
// A hidden child window of the embedded grid's class at 0,0, 10 by 10 under the parent; its grid is
// built at WM_CREATE from the grid definition (cloned; the caller keeps it) without scroll bars. The grid, or
// null when the window could not be made. The grid is not the window's: whoever made the window
// clears window long 0 (ForgetEmbeddedGrid) before deleting the grid.
Grid* CreateEmbeddedGridWindow(HWND parent, GridSpec* spec);
// Clears the grid window's long 0, so that a message still queued reaches no grid.
void ForgetEmbeddedGrid(HWND window);
// The grid's own window takes the pane's whole client area and shows (laid out by its WM_SIZE).
void FitGridWindowToPane(Grid* grid, HWND pane);
// Hides the grid's own window (the view shows something else in the pane).
void HideGridWindow(Grid* grid);
// Whether the grid lives in a grid window of its own rather than in the view's pane.
BOOL HasOwnGridWindow(const Grid* grid);
// Deletes a grid a view holds; a grid window of its own goes first, its long 0 cleared.
void DeleteViewGrid(Grid* grid);
LRESULT CALLBACK EmbeddedGridWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// What a GridWindowProc window holds: made at WM_CREATE from the window and its creation data
// (null refuses the window), deleted at WM_DESTROY. Until one is installed a plain grid over the
// creation data taken as a GridSpec is made.
using GridWindowRootMaker = mmBaseWin* (*)(HWND window, void* createData);
GridWindowRootMaker SetGridWindowRootMaker(GridWindowRootMaker maker);
LRESULT CALLBACK GridWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
