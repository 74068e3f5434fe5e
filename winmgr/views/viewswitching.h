// Switching a view window between its document's views and between modes, and the services around a
// switch: committing the view's changes, the design-access check, the window's title, the properties
// panel and macros run in the active view. The view window, its commands and its close call these.
#pragma once

#include "datamgr/records/viewstate.h"
#include "wintypes.h"

struct DocumentData;

// Puts the current view into the mode (1 design, 2 browse); with force even when it is in it. 0 when
// the switch was refused.
int SetViewMode(WORD mode, BOOL force);
// Shows another view of the current window's document: the view given, or without one the view at the
// 1-based position. The record and pending changes are committed first: 0 when that is refused (the
// window keeps its view, mode and record), else 1 (also when there is no such view). The view left
// queues its switch-away macro before the new one shows, the new one its switch-to macro after.
int SwitchView(WORD position, HANDLE view, BOOL keepRecord);
// The document's view n (1-based) in its list, null when there is none.
HANDLE NthView(const DocumentData* d, WORD number);
// The document's view of that name (as written; the last of views sharing it): the switch's answer,
// 1 when no view has the name (nothing is committed).
int SwitchToNamedView(LPCSTR name);
// Whether a view window takes its new view's title: a switch the user sees does, the internal ones
// (a repair walking the document's views) keep the title until they are done.
enum class ViewTitle { kRetitle, kKeepTitle };
// Makes the view record the window's view and, unless asked not to, titles the window after it.
void SetViewWindowView(HWND window, HANDLE view, ViewTitle title = ViewTitle::kRetitle);
// The current view's design page (1-based).
void SelectDesignPage(WORD page);
// Deletes the current view from its document, the window switched to the document's first other
// view first: 1, or 0 for a document's only view or when the switch was refused (the view then stays
// shown, listed and whole).
int DeleteCurrentView();
// The snap-to-grid spacing of the state's view: the design grid word's unit (an inch or a centimetre)
// over its divisions. With toggle, snapping is turned off (spacing 1) or on; without, a state
// snapping takes the view's spacing.
void SetSnapToGrid(ViewState* state, BOOL toggle);
// Ends data entry in the current view: the record selection is let go and the current record
// committed, a find request abandoned. 0 when the commit is refused (the record stays as it is).
int EndDataEntry();
// Kind 1 commits the current record of a view in grid mode through its grid (whose navigation state
// is then reset); other views and kinds have nothing committed here yet (1). 0 when refused.
int CommitViewChanges(WORD how, WORD flags, WORD extra);
// The flags of CheckDesignAccess: ask the user (messages and the password prompt); let a transfer file
// through.
inline constexpr WORD kDesignAccessAsk = 0x01;
inline constexpr WORD kDesignAccessIgnoreTransfer = 0x02;
// 0 when the design of the view's document may not be changed: a transfer file that is not embedded
// (unless let through), or a design password not given (asked for with kDesignAccessAsk).
int CheckDesignAccess(HANDLE view, WORD flags);
// The window title of a view: the document's name, a colon and the view's name.
void ComposeViewTitle(HWND window, LPSTR title, int size);
// The properties panel made when needed, closed with a window.
// Runs the document's macro (by index) in the active view: -2 for a bad index, 0 outside browse,
// else the run's result.
int RunMacroInActiveView(int index);
