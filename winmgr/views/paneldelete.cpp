// The panel is taken from the panel table before anything is freed, as freeing its layout leaves the
// table's entry pointing at freed memory until the table is built again.
#include "winmgr/views/paneldelete.h"

#include "winmgr/objects/objecttable.h"
#include "winmgr/views/bands.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/designselection.h"
#include "winmgr/views/designstate.h"
#include "winmgr/views/panels.h"
#include "winmgr/views/summarybindings.h"

namespace {

// The objects of the layout and of every layout inside it taken out.
void RemoveObjectsOfLayoutTree(const BandLayout* layout) {
  for (WORD i = 0; layout->children && i < layout->childCount; ++i)
    RemoveObjectsOfLayoutTree(layout->children[i]);
  RemoveObjectsOfPlacement(nullptr, layout);
}

}  // namespace

BOOL DeleteHighlightedPanel(HWND pane) {
  ViewRecord* view = CurrentViewRecord();
  if (!view || view->currentPanel == 0 || !view->panelTable || view->currentPanel > view->panelCount)
    return FALSE;
  const PanelEntry panel = view->panelTable[view->currentPanel - 1];
  BandLayout* layout = panel.layout;
  const bool repeating = (panel.kind == kPlacementRepeatedBody || panel.kind == kPlacementRepeatingPanel) &&
                         layout && layout->parent;
  const bool band = IsBandId(panel.kind) && layout && !layout->parent;
  if (!repeating && !band) return FALSE;
  DeselectAllObjects();
  if (repeating) {
    ReleaseLayoutSummaryFields(CurrentViewHandle, layout);
    RemoveObjectsOfLayoutTree(layout);
    FreeBandLayoutTree(layout);
  } else {
    const PanelPlacement placement{panel.kind, layout};
    ReleaseBandSummaryFields(CurrentViewHandle, layout, panel.kind, 0);
    RemoveObjectsOfPlacement(&placement, nullptr);
    RemoveSummaryEntry(placement);
  }
  view->currentPanel = 0;
  RebuildPanelTable(nullptr);
  if (pane) InvalidateRect(pane, nullptr, TRUE);
  MarkDesignChanged();
  return TRUE;
}
