// Switching a view window between its document's views and between modes, and the services around a
// switch: committing the view's changes, the design-access check, the window's title, the properties
// panel and macros run in the active view. The view window, its commands and its close call these.
#pragma once

#include "wintypes.h"

// Puts the current view into the mode (1 design, 2 browse); with force even when it is in it. 0 when
// the switch was refused.
int SetViewMode(WORD mode, BOOL force);
// Shows the document's view n (1-based) in the active view window: 0 when there is no such view.
int SwitchView(WORD number, WORD flags, BOOL keepRecord);
// Whether a view window takes its new view's title: a switch the user sees does, the internal ones
// (a repair walking the document's views) keep the title until they are done.
enum class ViewTitle { kRetitle, kKeepTitle };
// Makes the view record the window's view and, unless asked not to, titles the window after it.
void SetViewWindowView(HWND window, HANDLE view, ViewTitle title = ViewTitle::kRetitle);
// The current view's design page (1-based).
void SelectDesignPage(WORD page);
// Deletes the current view from its document.
void DeleteCurrentView();
// Commits the current view's record and pending changes: 0 when refused.
int CommitViewChanges(WORD how, WORD flags, WORD extra);
// 0 when the design of the view may not be changed (with ask the user is asked for the password).
int CheckDesignAccess(HANDLE view, BOOL ask);
// The window title of a view: the document's name, a colon and the view's name.
void ComposeViewTitle(HWND window, LPSTR title, int size);
// The properties panel made when needed, closed with a window.
void EnsurePropPanelLoaded();
void ClosePropertiesPanel();
// Runs the document's macro (by index) in the active view: -2 for a bad index, 0 outside browse,
// else the run's result.
int RunMacroInActiveView(int index);
