/*
 * Fills a table of callbacks through which the properties panel acts on the view windows without
 * calling them directly. Title, tab and repaint callbacks go to the window the panel follows,
 * while the menu and band callbacks read the current view state. Changes that move things lay out
 * or rebuild first and invalidate the pane last, so that the repaint shows the new places.
 */
#include "winmgr/views/viewpropertieshost.h"

#include "datamgr/records/viewstate.h"
#include "resource/styles/propselection.h"
#include "resource/styles/viewproperties.h"
#include "user.h"
#include "winmgr/objects/objectstyles.h"
#include "winmgr/views/bands.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/designselection.h"
#include "winmgr/views/dragfeedback.h"
#include "winmgr/views/labelsheets.h"
#include "winmgr/views/panels.h"
#include "winmgr/views/relayout.h"
#include "winmgr/views/viewstates.h"
#include "winmgr/views/viewstatus.h"
#include "winmgr/views/viewswitching.h"
#include "winmgr/views/viewtabbar.h"
#include "winmgr/views/viewwindow.h"

namespace {

// The view window the panel follows, else the active one.
HWND PanelViewWindow() {
  // The tracked handle may outlive its window, so it counts only while it is a window that still
  // has a view state.
  HWND window = TrackedPropSelection().viewWindow;
  return window && IsWindow(window) && GetViewStateHandle(window) ? window : ActiveViewWindow;
}

void InvalidatePanelPane() {
  if (HWND window = PanelViewWindow()) InvalidateRect(GetViewPane(window), nullptr, TRUE);
}

// The caption follows the view's name as well as its tabs do.
void ViewTabsChanged() {
  if (HWND window = PanelViewWindow()) {
    char title[256];
    ComposeViewTitle(window, title, sizeof title);
    SetWindowText(window, title);
    RefreshViewTabs(window);
  }
  UpdateStatusPane(kPaneView);
}

void MenuFollowsView() {
  const ViewState* state = GetCurrentViewState();
  if (state) RequestMenuUpdate(state->modeWord, state->view);
}

void RedisplayView() {
  RelayoutView();
  InvalidatePanelPane();
}

// The band taken out and put back in its place for its new side, the panels found again.
void RelayoutBand(const PanelPlacement& placement, const BandEntry& band) {
  const ViewState* state = GetCurrentViewState();
  if (!state || !placement.layout) return;
  // Both arguments are const and may describe the very entry being removed, so removal and
  // insertion work on copies.
  BandEntry copy = band;
  PanelPlacement at = placement;
  // The band goes back only if it was really taken out; otherwise it would stand in the layout
  // twice.
  if (RemoveSummaryEntry(at)) InsertLayoutBand(&at, &copy);
  RebuildPanelTable(state->view);
  InvalidatePanelPane();
}

}  // namespace

void InstallViewPropertyHost() {
  ViewPropertyHost host;
  host.viewTabsChanged = &ViewTabsChanged;
  host.requestMenuUpdate = &MenuFollowsView;
  host.redisplayView = &RedisplayView;
  host.invalidatePanel = &InvalidatePanelPane;
  host.relayoutBand = &RelayoutBand;
  // The lambdas capture nothing; they only supply the second argument that the panel does not
  // pass.
  host.selectObject = [](WORD index) { ToggleObjectSelection(index, 0); };
  host.highlightPanel = [](WORD index) { HighlightDropPanel(index, TRUE); };
  host.applyPanelStyle = &ApplyNamedStyleToPanel;
  host.runLabelOptions = &RunLabelOptionsOnCurrentView;
  SetViewPropertyHost(&host);
}
