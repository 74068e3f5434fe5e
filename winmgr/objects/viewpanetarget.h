// The view pane objects mark for repainting: the view windows know which pane is current, which DC
// its object rectangles are drawn in and which view record it shows; the objects sit below them and
// ask through the source the view windows install at start-up (SetViewPaneTargetSource). Until then
// there is no pane, and nothing is marked.
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "gdi.h"
#include "wintypes.h"

struct ViewPaneTarget {
  HWND window;             // the pane, null: none
  HDC dc;                  // the DC whose coordinates rectangles are given in, null: device units
  const ViewRecord* view;  // the view record the pane shows, null: none
};
using ViewPaneTargetSource = ViewPaneTarget (*)();

// Installs the source (null: none); answers the previous one.
ViewPaneTargetSource SetViewPaneTargetSource(ViewPaneTargetSource source);
// The current pane as the source answers it; all null without a source.
ViewPaneTarget CurrentViewPaneTarget();
// TRUE when the object is an entry in use on one of the view's pages.
BOOL ViewHoldsObject(const ViewRecord* view, const ViewObjectEntry* object);
