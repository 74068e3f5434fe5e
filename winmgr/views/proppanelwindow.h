// The view windows' side of the properties panel: loading and registering the component, opening,
// refreshing and closing its window, following the active view's selection, the Style & Properties
// command, and unloading at shutdown.
#pragma once

#include "wintypes.h"

// Loads the component (once): FALSE when it cannot be had, the link then shut down again.
BOOL EnsurePropPanelLoaded();
// Loads and registers the component and hands it the colours: TRUE when registered.
BOOL RegisterPropPanel();
// Opens the panel window (registering first): TRUE when it opened.
BOOL OpenPropPanelLink();
// Closes the panel window when it is open.
void ClosePropertiesPanel();
// Closes the panel, unregisters and frees the component.
void ShutPropPanelLink();
// Follows the active view window's selection: the tracked selection is brought up to date and,
// when it changed or with force, the panel refreshed. When it changed to objects or a panel while the
// panel is open, the page's objects become the undo state unless keepUndo.
void UpdatePropPanelSelection(BOOL force, BOOL keepUndo);
// UpdatePropPanelSelection taking the undo copy.
void SyncPropertiesPanel(BOOL force);
// Brings the open panel up to date with the tracked selection (or reopens it after a chart).
void RefreshPropPanel();
// The Style & Properties command (WM_COMMAND 1540): lParam 0 the user's command (opens the panel),
// -1 refreshes the shown values, any other follows the selection again.
LRESULT RunPropertiesPanelCommand(LPARAM lParam);
// Installs the link's needs of the view windows and the panel's front ends (at start-up).
void InstallPropPanelHost();
// At shutdown: closes the panel, ends and frees the component, frees the panel data.
void ReleasePropertiesPanel();
