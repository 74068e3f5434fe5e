// The panels of a view: the page panels every page has (the page margins, the page header and
// footer, the title page's header and footer) and those of its band layouts. The view keeps a table
// of them in drawing order, which the design code finds panels in; objects are stored against the
// origin of their panel, which is set before each is drawn or hit-tested.
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "winmgr/views/viewunits.h"
#include "wintypes.h"

// The display name of a panel kind: "Body" for the record line of a layout without parent,
// "Repeating Panel" for that of a child layout and for a whole repeating panel, the page panels'
// names; 0 for a band, whose name the design code gives.
UINT PanelNameStringId(WORD kind, const BandLayout* layout);
// The name into buffer (size bytes); its length, 0 for a band.
int GetPanelName(WORD kind, const BandLayout* layout, LPSTR buffer, int size);

// --- The panel table ------------------------------------------------------------------------------

// Appends a page panel, or the panels of a layout and of its children in turn (a repeating panel
// whole, its record line, each of its bands in slot order), to the view's table, which grows as it
// needs. False, with the entries appended so far kept, when it cannot grow.
bool AddPagePanel(ViewRecord* view, const LongRect& rect, WORD edgeMask, WORD kind);
bool AddLayoutPanels(ViewRecord* view, BandLayout* layout);
// Rebuilds the table of the view (null: the current view record): the page margins, unless the view
// is a form the page header and footer (the title page's while the design shows it), then the
// panels of the main layout. The panel that was current stays current where it is found again. 0,
// or kOutOfMemory when the table could not grow (the table then holds what fitted).
int RebuildPanelTable(HANDLE view);

// The 0-based index of the last panel of the current view with the placement's kind and layout; 0
// (the page margins) when there is none.
WORD FindPanelIndex(const PanelPlacement& placement);
// The current view's panel under a view point: the last of the table whose rectangle holds it,
// edges included, so that a band or repeating panel is found before the record line and the page
// panels it lies in (in a form showing a record, see IsFormPageBody). Its 1-based index, with its
// rectangle in CurrentPanelRect and its kind and layout in *found; 0 when no panel holds the point.
WORD FindPanelForRect(LONG x, LONG y, PanelPlacement* found);
// The rectangle of the panel FindPanelForRect found last.
extern LongRect CurrentPanelRect;
// In a form showing a record the page is its body: a point on the page in no band or repeating
// panel finds the main layout's record line, with the page's body rectangle in CurrentPanelRect.
// Whether the placement is that record line of such a form; an object made or moved there below or
// beside the line makes the line grow to hold it.
BOOL IsFormPageBody(const PanelPlacement& placement);
void GrowFormBodyToHold(ViewObjectEntry* object);

// --- Panel origins ---------------------------------------------------------------------------------

// The origin the object handlers draw and hit-test against: the left and top of the panel instance
// at hand (GetObjectBounds adds it). While PanelOriginUnset is set, no object answers a hit.
extern ViewPoint PanelOrigin;
extern BOOL PanelOriginUnset;
// With a rectangle, its left and top become the origin; without, the origin is unset (and stays
// where it was).
void SetPanelOrigin(const LongRect* rect);

// Set by a walk over the painted record instances for the instance at hand: while it is set every
// object lies against it, whatever its panel.
void SetInstanceOrigin(ViewPoint origin);
void ClearInstanceOrigin();

// The rectangle of a panel of the current view: the page panels' as the view holds them, a layout's
// as GetBandRect places it at the layout's own rectangle with every band shown. Empty without a
// current view.
LongRect GetPlacementPanelRect(const PanelPlacement& placement);
// Stores the rectangle of a page panel or of the body (a null rectangle does nothing) and rebuilds
// the panel table. Outside forms the records start below the page header: a header grown over the
// main layout's top takes the layout and its repeating panels down with it.
void SetPlacementPanelRect(const PanelPlacement& placement, const LongRect* rect);
// Sets the origin for an object of the placement: the instance origin while one is set; else the
// page header and footer only while the design does not show the title page, the title page's only
// while it does (else the origin is unset: the object is not shown), the body for the body and for
// any placement without a layout, and the panel's rectangle for the others. The data side's
// SelectObjectPanelOrigin comes here once InstallPanelServices has run.
void SetPlacementPanelOrigin(const PanelPlacement& placement);
// The same, moved by the view's scroll origin: bounds converted to the DC then lie against the
// panel, as objects are measured for growing.
void SetPlacementPanelOriginUnscrolled(const PanelPlacement& placement);

// --- The selected panel ------------------------------------------------------------------------------

// The colours and border sides of a panel: a page area's, a layout's record line or repeating panel,
// a band's; null for the body and any panel the view does not hold.
PanelAttributes* GetPanelColours(const PanelPlacement& placement, WORD** sides);
// Merges an attribute change (the selection bits in two words) into the colours of the current
// view's selected panel and repaints the pane; nothing when no panel is selected.
void ApplyAttributesToSelectedPanel(const DrawAttributes& change, WORD selectionLow, WORD selectionHigh);

// Installs the panels' part of the view windows: the panel origin objects' bounds are taken against
// (SetPanelOriginSource), the data side's selection of an object's panel origin, the objects' view
// calls (the conversions, bounds, panels, border sides and the move constraint of constrainmove.h),
// and the summaries' walk over the bands (InstallBandSummaryHooks).
void InstallPanelServices();
