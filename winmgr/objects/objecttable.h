// The object records of the current page of the current view: a record cleared for a new object, one
// object taken out of the drawing chain, and every object of a panel or of a repeating panel's layout
// when the panel goes.
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "wintypes.h"

// Clears an object record whole: no handler, kind data, rectangle, attributes, flags, macros or
// named style (0), no links or placement.
void InitViewObject(ViewObjectEntry* record);
// The object leaves the tab order (when freed) and the drawing chain of the current page; with
// redraw its area is invalidated first, with free its kind frees its data and the entry is free
// again. Index 0, or one the page does not hold, does nothing. The document is marked changed.
void UnlinkViewObject(WORD index, BOOL redraw, BOOL free);
// Takes out and frees, without redrawing, every object of the current page placed in the panel
// (its kind and its layout), or, without a placement, every object placed anywhere in the layout.
void RemoveObjectsOfPlacement(const PanelPlacement* placement, const BandLayout* layout);
