/*
 * Builds and searches a view's table of panels, sets the origin that objects are measured against,
 * and reads or changes a panel's colours. RebuildPanelTable copies rectangles out of the view and
 * its layouts, so code that changes one of those has to rebuild before the next search, as
 * GrowFormBodyToHold and SetPlacementPanelRect do. Searches run from the end of the table, which
 * makes the order of appending decide which of several overlapping panels wins. The origin is kept
 * in globals that are set for one placement at a time, so it has to be selected before an object's
 * bounds are taken. InstallPanelServices hands these functions to the object and data code.
 */
#include "winmgr/views/panels.h"

#include <algorithm>

#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/viewobjectcalls.h"
#include "datamgr/records/viewstate.h"
#include "kernel.h"
#include "resource/framework/valuelist.h"
#include "user.h"
#include "utils/memory.h"
#include "utils/status.h"
#include "winmgr/objects/drawattributes.h"
#include "winmgr/objects/objectviewcalls.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/bands.h"
#include "winmgr/views/checkboxedit.h"
#include "winmgr/views/constrainmove.h"
#include "winmgr/views/crosstabviews.h"
#include "winmgr/views/definebuttons.h"
#include "winmgr/views/designmouse.h"
#include "winmgr/views/designselection.h"
#include "winmgr/views/dragfeedback.h"
#include "winmgr/views/fieldeditors.h"
#include "winmgr/views/fieldflow.h"
#include "winmgr/views/fieldpermissions.h"
#include "winmgr/views/letterplacing.h"
#include "winmgr/views/newviews.h"
#include "winmgr/views/panels_ids.h"
#include "winmgr/views/statuswindow.h"
#include "winmgr/views/summarypartplacing.h"
#include "winmgr/views/textpartplacing.h"
#include "winmgr/views/viewpaint.h"
#include "winmgr/views/viewstates.h"
#include "winmgr/views/viewwindow.h"
#include "winmgr/views/worksheetpartplacing.h"

LongRect CurrentPanelRect{};
ViewPoint PanelOrigin{0, 0};
BOOL PanelOriginUnset = FALSE;

namespace {

// The edges the design code sizes a panel by.
inline constexpr WORD kRecordLineEdgesOfMainReport = kPanelSideBottom;
inline constexpr WORD kTopAndBottom = kPanelSideTop | kPanelSideBottom;
inline constexpr WORD kLeftAndRight = kPanelSideLeft | kPanelSideRight;
// The most entries a table takes: its block is at most a 16-bit size.
inline constexpr WORD kPanelTableMostRoom = 0xFFFF / sizeof(PanelEntry);

// A flag of its own, as 0,0 is a valid origin. It belongs to no view: until ClearInstanceOrigin
// runs, SetPlacementPanelOrigin uses the instance origin for whatever it is asked.
bool g_instanceOriginSet = false;
ViewPoint g_instanceOrigin{0, 0};

bool IsForm(const ViewRecord& view) {
  return (view.kindFlags & kViewForm) != 0;
}

bool ShowsTitlePage(const ViewRecord& view) {
  return (view.kindFlags & kViewDesignShowsTitlePage) != 0;
}

// Room for one more entry: the table moved to a block with more room (out of the view's blocks,
// where a read view's table starts). False without memory.
bool MakePanelRoom(ViewRecord* view) {
  if (view->panelTable && view->panelCount < view->panelCapacity) return true;
  // Reckoned in int, so that doubling a large capacity is not cut to 16 bits before the next line
  // limits it.
  const int wanted =
      view->panelTable ? std::max<int>(view->panelCapacity * 2, kPanelTableFirstRoom) : kPanelTableFirstRoom;
  const auto room = static_cast<WORD>(std::min<int>(wanted, kPanelTableMostRoom));
  // Reached with a full table already at its largest size: the limit leaves no room beyond the
  // entries held, and the append fails with the table untouched.
  if (room <= view->panelCount) return false;
  // The product fits a WORD because room is at most kPanelTableMostRoom. The old table is given up
  // only after this succeeds, so a failure loses no entry.
  auto* table = static_cast<PanelEntry*>(AllocZeroMemory(static_cast<WORD>(sizeof(PanelEntry) * room)));
  if (!table) return false;
  if (view->panelTable) {
    std::copy(view->panelTable, view->panelTable + view->panelCount, table);
    // A table inside the view's block is no allocation of its own and must not be freed alone.
    if (!(view->inViewBlock & kViewPanelTableInBlock)) FreeMemory(view->panelTable);
  }
  // From here the table is a block of its own. With the bit left set, the next growth would not
  // free it.
  view->inViewBlock &= static_cast<WORD>(~kViewPanelTableInBlock);
  view->panelTable = table;
  view->panelCapacity = room;
  return true;
}

// The rectangle must not be a reference into the table itself: growing may free the block it lies
// in before the entry is written.
bool AddPanel(ViewRecord* view, const LongRect& rect, WORD edgeMask, WORD kind, BandLayout* layout) {
  if (!MakePanelRoom(view)) return false;
  view->panelTable[view->panelCount++] = PanelEntry{rect, edgeMask, kind, layout};
  return true;
}

// The edges a band is sized by: the one towards the record line, and in a repeating panel both of
// its sides across.
WORD BandEdges(WORD summaryFlags, bool main) {
  if (summaryFlags & kBandAbove) return main ? kPanelSideBottom : kTopAndBottom;
  if (summaryFlags & kBandLeft) return main ? kPanelSideRight : kLeftAndRight;
  if (summaryFlags & kBandRight) return main ? kPanelSideLeft : kLeftAndRight;
  // With none of the three flags set, the main layout's bands are sized by both edges too, just as
  // those of a repeating panel.
  return kTopAndBottom;
}

// Runs from panelCount down to 1 and looks at i - 1, so the unsigned index never goes below zero.
// A result of 0 means either the first entry or no match; callers that care must treat the two
// alike or know that their panel cannot come first.
WORD LastPanelIndex(const ViewRecord* view, WORD kind, const BandLayout* layout) {
  for (WORD i = view->panelCount; i > 0; --i) {
    const PanelEntry& e = view->panelTable[i - 1];
    if (e.kind == kind && e.layout == layout) return static_cast<WORD>(i - 1);
  }
  return 0;
}

// The rectangle an object of the placement lies against, null when it is not shown.
const LongRect* PlacementOrigin(const ViewRecord& view, const PanelPlacement& placement, LongRect* room) {
  // The result points into the view or at *room, which the caller supplies and must keep while it
  // uses the pointer. The page areas are indexed by kind less one, so the numeric values of the
  // page kinds are tied to the order of pageAreas.
  const bool title = ShowsTitlePage(view);
  switch (placement.kind) {
    case kPlacementPageHeader:
    case kPlacementPageFooter:
      return title ? nullptr : &view.pageAreas[placement.kind - 1];
    case kPlacementTitleHeader:
    case kPlacementTitleFooter:
      return title ? &view.pageAreas[placement.kind - 1] : nullptr;
    default:
      break;
  }
  if (placement.kind == kPlacementBody || !placement.layout) return &view.bodyRect;
  *room = placement.layout->rect;
  // GetBandRect works in place: the whole layout's rectangle goes in and the asked band's or
  // record line's comes out.
  GetBandRect(placement.layout, placement.kind, kAllBandsShown, room);
  return room;
}

}  // namespace

UINT PanelNameStringId(WORD kind, const BandLayout* layout) {
  switch (kind) {
    case kPlacementPageHeader:
      return IDS_PANEL_PAGE_HEADER;
    case kPlacementPageFooter:
      return IDS_PANEL_PAGE_FOOTER;
    case kPlacementTitleHeader:
      return IDS_PANEL_TITLE_HEADER;
    case kPlacementTitleFooter:
      return IDS_PANEL_TITLE_FOOTER;
    case kPlacementBody:
      return IDS_PANEL_PAGE_MARGINS;
    case kPlacementRepeatedBody:
    case kPlacementRepeatingPanel:
      return layout && layout->parent ? IDS_PANEL_REPEATING : IDS_PANEL_BODY;
    default:
      return 0;
  }
}

int GetPanelName(WORD kind, const BandLayout* layout, LPSTR buffer, int size) {
  if (!buffer || size < 1) return 0;
  // Emptied first, so that a kind without a name leaves a valid empty string. LoadString cuts a
  // longer name to size - 1 characters and the terminator.
  buffer[0] = '\0';
  const UINT id = PanelNameStringId(kind, layout);
  return id ? LoadString(ProgramInstance, id, buffer, size) : 0;
}

bool AddPagePanel(ViewRecord* view, const LongRect& rect, WORD edgeMask, WORD kind) {
  return view && AddPanel(view, rect, edgeMask, kind, nullptr);
}

// A missing layout counts as success, since there is nothing to append; a view without a main
// layout still gets a whole table. Children come after their parent's line and bands, so a search
// from the end meets the innermost panel first.
bool AddLayoutPanels(ViewRecord* view, BandLayout* layout) {
  if (!view || !layout) return true;
  const bool main = layout->parent == nullptr;
  // Only a layout with fixed lines has an entry for the panel as a whole. Its edge mask is 0,
  // which leaves the sizing edges to the record line and the bands.
  if ((layout->layoutFlags & kLayoutFixedLines) &&
      !AddPanel(view, layout->rect, 0, kPlacementRepeatingPanel, layout))
    return false;
  LongRect line = layout->rect;
  GetBandRect(layout, kPlacementRepeatedBody, kAllBandsShown, &line);
  // The main record line has just its bottom edge outside forms; in a form, and in every child
  // layout, it has all four.
  const WORD lineEdges = main && !IsForm(*view) ? kRecordLineEdgesOfMainReport : kPanelAllSides;
  if (!AddPanel(view, line, lineEdges, kPlacementRepeatedBody, layout)) return false;
  // Limited to kMaxBands, so a larger stored count cannot lead past the band slots.
  const WORD bands = std::min(layout->bandCount, kMaxBands);
  for (WORD i = 0; i < bands; ++i) {
    const BandEntry& band = layout->bands[i];
    LongRect rect = layout->rect;
    GetBandRect(layout, band.bandId, kAllBandsShown, &rect);
    if (!AddPanel(view, rect, BandEdges(band.summaryFlags, main), band.bandId, layout)) return false;
  }
  for (WORD i = 0; layout->children && i < layout->childCount; ++i)
    if (!AddLayoutPanels(view, layout->children[i])) return false;
  return true;
}

int RebuildPanelTable(HANDLE handle) {
  ViewRecord* view = handle ? LockViewRecord(handle) : CurrentViewRecord();
  if (!view) return 0;
  // The current panel is found again by its kind and layout.
  PanelPlacement current{0, nullptr};
  // Checked against the old count, before that is reset below.
  const bool hadCurrent = view->currentPanel >= 1 && view->currentPanel <= view->panelCount;
  if (hadCurrent) {
    const PanelEntry& e = view->panelTable[view->currentPanel - 1];
    // Copied out of the entry, because the refill writes over the same table and may move it to
    // another block.
    current = PanelPlacement{e.kind, e.layout};
  }
  // Only the count goes back to zero; the block and its capacity are used again.
  view->panelCount = 0;
  // The page margins have to come first: index 0, which LastPanelIndex also gives for no match,
  // then stands for them.
  bool whole = AddPanel(view, view->bodyRect, kPanelAllSides, kPlacementBody, nullptr);
  if (whole && !IsForm(*view)) {
    const WORD header = ShowsTitlePage(*view) ? kPlacementTitleHeader : kPlacementPageHeader;
    // Each footer kind directly follows its header kind, and both index pageAreas by kind less
    // one.
    const WORD footer = static_cast<WORD>(header + 1);
    whole = AddPanel(view, view->pageAreas[header - 1], kPanelSideBottom, header, nullptr) &&
            AddPanel(view, view->pageAreas[footer - 1], kPanelSideTop, footer, nullptr);
  }
  if (whole) whole = AddLayoutPanels(view, view->mainLayout);
  // currentPanel is 1-based with 0 for none. A panel found again at index 6 becomes 7; one that is
  // gone gives 0 + 1 = 1, the page margins.
  view->currentPanel =
      hadCurrent ? static_cast<WORD>(LastPanelIndex(view, current.kind, current.layout) + 1) : 0;
  // Matters when not even the first entry could be added: the fallback of 1 would then lie past a
  // count of 0.
  if (view->currentPanel > view->panelCount) view->currentPanel = 0;
  if (handle) UnlockViewRecord(handle);
  return whole ? 0 : kOutOfMemory;
}

// The result is 0-based, while currentPanel and the result of FindPanelForRect count from 1.
WORD FindPanelIndex(const PanelPlacement& placement) {
  const ViewRecord* view = CurrentViewRecord();
  return view ? LastPanelIndex(view, placement.kind, placement.layout) : WORD{0};
}

namespace {

// A form showing a record is one record on the page: its body is the whole page.
bool FormPageIsBody(const ViewRecord& view) {
  // Without a current record or a main layout this is false, and a point on the bare page then
  // finds the page margins themselves.
  const ViewState* state = GetCurrentViewState();
  return ViewKindOf(view.kindFlags) == kViewForm && view.mainLayout && state && state->currentRecord;
}

}  // namespace

// When no panel holds the point, CurrentPanelRect and *found keep their earlier values, so the
// result has to be checked before either is used.
WORD FindPanelForRect(LONG x, LONG y, PanelPlacement* found) {
  const ViewRecord* view = CurrentViewRecord();
  if (!view || !view->panelTable) return 0;
  for (WORD i = view->panelCount; i > 0; --i) {
    const PanelEntry& e = view->panelTable[i - 1];
    // Both edges count as inside. Where one panel ends at y = 100 and another starts there, a
    // point at 100 lies in both, and the later entry is taken.
    if (x < e.rect.left || x > e.rect.right || y < e.rect.top || y > e.rect.bottom) continue;
    if (e.kind == kPlacementBody && FormPageIsBody(*view)) {
      // On the page outside every band and repeating panel: the main layout's record line, over
      // the page's whole body.
      if (const WORD line = LastPanelIndex(view, kPlacementRepeatedBody, view->mainLayout)) {
        // The rectangle is the page body's although the index and placement are the record line's.
        // A caller reading the table entry at the returned index gets the smaller rectangle of the
        // line.
        CurrentPanelRect = e.rect;
        if (found) *found = PanelPlacement{kPlacementRepeatedBody, view->mainLayout};
        return static_cast<WORD>(line + 1);
      }
    }
    CurrentPanelRect = e.rect;
    if (found) *found = PanelPlacement{e.kind, e.layout};
    return i;
  }
  return 0;
}

// Compares layouts by pointer, so the record line of a repeating panel does not qualify.
// FormPageIsBody has already required a main layout, hence a null layout cannot match.
BOOL IsFormPageBody(const PanelPlacement& placement) {
  const ViewRecord* view = CurrentViewRecord();
  return view && FormPageIsBody(*view) && placement.kind == kPlacementRepeatedBody &&
                 placement.layout == view->mainLayout
             ? TRUE
             : FALSE;
}

void GrowFormBodyToHold(ViewObjectEntry* object) {
  ViewRecord* view = CurrentViewRecord();
  if (!object || !view || !IsFormPageBody(PanelPlacement{object->placement.kind, object->placement.layout}))
    return;
  // Has to precede GetObjectBounds, which adds the selected panel origin to the object's own
  // position.
  SelectObjectPanelOrigin(&object->placement);
  const LongRect bounds = GetObjectBounds(object);
  const LongRect line = GetPlacementPanelRect(PanelPlacement{kPlacementRepeatedBody, view->mainLayout});
  BandLayout* main = view->mainLayout;
  bool grown = false;
  if (bounds.bottom > line.bottom) {
    // The layout grows by the overshoot instead of taking over the object's edge, as the line may
    // end short of the layout's rectangle. With the object's bottom at 540 and the line's at 500,
    // the layout's bottom moves down by 40. The left and top edges are not changed.
    main->rect.bottom += bounds.bottom - line.bottom;
    grown = true;
  }
  if (bounds.right > line.right) {
    main->rect.right += bounds.right - line.right;
    grown = true;
  }
  // The table holds copies of the rectangles, so without this a search would still use the old
  // size.
  if (grown) RebuildPanelTable(nullptr);
}

void SetPanelOrigin(const LongRect* rect) {
  if (rect) {
    PanelOrigin = ViewPoint{rect->left, rect->top};
    PanelOriginUnset = FALSE;
  } else {
    PanelOriginUnset = TRUE;
  }
}

// PanelOrigin itself is not touched here; the instance origin takes effect with the next
// SetPlacementPanelOrigin. Clearing it works the same way.
void SetInstanceOrigin(ViewPoint origin) {
  g_instanceOriginSet = true;
  g_instanceOrigin = origin;
}

void ClearInstanceOrigin() {
  g_instanceOriginSet = false;
}

// Unlike PlacementOrigin, this gives the page header's and the title page's areas whether or not
// the design is showing them.
LongRect GetPlacementPanelRect(const PanelPlacement& placement) {
  const ViewRecord* view = CurrentViewRecord();
  if (!view) return LongRect{};
  if (placement.kind >= kPlacementPageHeader && placement.kind < kPlacementBody)
    return view->pageAreas[placement.kind - 1];
  if (placement.kind == kPlacementBody || !placement.layout) return view->bodyRect;
  LongRect rect = placement.layout->rect;
  GetBandRect(placement.layout, placement.kind, kAllBandsShown, &rect);
  return rect;
}

namespace {

// The layout and every level below it, moved down whole.
void MoveLayoutDown(BandLayout* layout, LONG down) {
  // Child rectangles are in the same coordinates as the parent's, not relative to it, so each
  // level needs the same shift.
  if (!layout) return;
  layout->rect.top += down;
  layout->rect.bottom += down;
  for (WORD c = 0; layout->children && c < layout->childCount; ++c) MoveLayoutDown(layout->children[c], down);
}

}  // namespace

void SetPlacementPanelRect(const PanelPlacement& placement, const LongRect* rect) {
  ViewRecord* view = CurrentViewRecord();
  if (!view || !rect || placement.kind < kPlacementPageHeader || placement.kind > kPlacementBody) return;
  LongRect& stored = placement.kind == kPlacementBody ? view->bodyRect : view->pageAreas[placement.kind - 1];
  // The old rectangle is kept as a copy, because stored is a reference and the next line
  // overwrites it, while the test below needs the old top.
  const LongRect was = stored;
  stored = *rect;
  const WORD kind = ViewKindOf(view->kindFlags);
  // With a header from 0 to 100 and the layout's top at 100, a new bottom of 150 moves the layout
  // down by 50. A new bottom of 80 moves nothing, since 100 is not above it. A layout that began
  // above the old header's top is left alone too.
  BandLayout* main = view->mainLayout;
  // A layout that starts in the header or at its foot stays at its foot.
  if (placement.kind == kPlacementPageHeader && main && kind != kViewForm && kind != kViewFormLetter &&
      main->rect.top >= was.top && main->rect.top < rect->bottom)
    MoveLayoutDown(main, rect->bottom - main->rect.top);
  RebuildPanelTable(nullptr);
}

void SetPlacementPanelOrigin(const PanelPlacement& placement) {
  // The instance origin also clears PanelOriginUnset, so a placement that the design is not
  // showing still gets a usable origin during such a walk.
  if (g_instanceOriginSet) {
    PanelOrigin = g_instanceOrigin;
    PanelOriginUnset = FALSE;
    return;
  }
  const ViewRecord* view = CurrentViewRecord();
  // Storage for a rectangle that PlacementOrigin works out. SetPanelOrigin takes its left and top
  // at once, so no pointer to it outlives this call.
  LongRect room{};
  SetPanelOrigin(view ? PlacementOrigin(*view, placement, &room) : nullptr);
}

void SetPlacementPanelOriginUnscrolled(const PanelPlacement& placement) {
  // Comes first because it replaces both coordinates; a scroll offset added before it would be
  // lost.
  SetPlacementPanelOrigin(placement);
  if (const ViewState* state = GetCurrentViewState()) {
    PanelOrigin.x += state->scrollOriginX;
    PanelOrigin.y += state->scrollOriginY;
  }
}

// The pointers lead into the view's own data, so writing through them changes the panel directly.
// *sides is nulled before anything else, which lets a caller test it even after a null result.
PanelAttributes* GetPanelColours(const PanelPlacement& placement, WORD** sides) {
  ViewRecord* view = CurrentViewRecord();
  if (sides) *sides = nullptr;
  if (!view) return nullptr;
  if (placement.kind >= kPlacementPageHeader && placement.kind < kPlacementBody) {
    BandHeader& header = view->bandHeaders[placement.kind - 1];
    if (sides) *sides = &header.borderSides;
    return &header.attributes;
  }
  BandLayout* layout = placement.layout;
  if (!layout || placement.kind == kPlacementBody) return nullptr;
  // The record line and the whole repeating panel share one set of colours and borders, so a
  // change made to either shows in both.
  if (placement.kind == kPlacementRepeatedBody || placement.kind == kPlacementRepeatingPanel) {
    if (sides) *sides = &layout->borderSides;
    return &layout->attributes;
  }
  const WORD bands = std::min(layout->bandCount, kMaxBands);
  for (WORD i = 0; i < bands; ++i) {
    BandEntry& band = layout->bands[i];
    if (band.bandId != placement.kind) continue;
    if (sides) *sides = &band.borderSides;
    return &band.attributes;
  }
  return nullptr;
}

namespace {

// The placement of the current view's selected panel; false when none is selected.
bool SelectedPanel(PanelPlacement* placement) {
  const ViewRecord* view = CurrentViewRecord();
  if (!view || !view->panelTable || view->currentPanel < 1 || view->currentPanel > view->panelCount)
    return false;
  const PanelEntry& e = view->panelTable[view->currentPanel - 1];
  *placement = PanelPlacement{e.kind, e.layout};
  return true;
}

}  // namespace

void ApplyAttributesToSelectedPanel(const DrawAttributes& change, WORD selectionLow, WORD selectionHigh) {
  PanelPlacement placement{};
  if (!SelectedPanel(&placement)) return;
  PanelAttributes* colours = GetPanelColours(placement, nullptr);
  if (!colours) return;
  // Starts from the panel's present values, so that what the selection bits leave out is kept. A
  // panel stores no font; the default FontSpec only fills the field for the merge and is dropped
  // again by PanelAttributesOf.
  DrawAttributes merged{colours->lineColour, colours->fillColour, colours->textColour, colours->shadowColour,
                        colours->lineWidth,  colours->lineStyle,  FontSpec{}};
  ApplyAttributeChange(&merged, change, selectionLow, selectionHigh);
  *colours = PanelAttributesOf(merged);
  if (DocumentData* d = GetCurrentDocumentData()) d->modified = 1;
  // The change goes straight into the view's data, so the pane needs a full repaint, background
  // included, to show it.
  if (CurrentViewWindow) InvalidateRect(CurrentViewWindow, nullptr, TRUE);
}

void InstallPanelServices() {
  SetPanelOriginSource([] { return PanelOrigin; });
  ViewObjectCalls calls;
  // A null placement leaves the origin selected before in force.
  calls.selectPanelOrigin = [](const ObjectPlacement* placement) {
    if (placement) SetPlacementPanelOrigin(PanelPlacement{placement->kind, placement->layout});
  };
  ObjectViewCalls objects;
  objects.viewRectToDc = &ScaleViewRectToDc;
  objects.viewLengthToDc = &ScaleViewLengthToDc;
  objects.dcLengthToView = &ScaleDcToView;
  objects.dcPointToView = [](POINT point, LONG* x, LONG* y) {
    const ViewPoint v = ScaleDcPointToView(point);
    *x = v.x;
    *y = v.y;
  };
  objects.objectBounds = &GetObjectBounds;
  objects.setObjectBounds = &SetObjectBounds;
  objects.panelOriginUnset = [] { return PanelOriginUnset; };
  objects.findPanel = &FindPanelForRect;
  objects.drawBorderSide = &DrawBorderSide;
  objects.applyAttributesToSelectedPanel = &ApplyAttributesToSelectedPanel;
  // Answers FALSE, with *sides unwritten, when no panel is selected or the selected one has no
  // borders, such as the page margins.
  objects.selectedPanelBorders = [](WORD* sides) -> BOOL {
    PanelPlacement placement{};
    WORD* held = nullptr;
    if (!SelectedPanel(&placement) || !GetPanelColours(placement, &held) || !held) return FALSE;
    *sides = *held;
    return TRUE;
  };
  objects.hitTestAtPoint = &HitTestObjectAtPoint;
  calls.callInViewDC = &CallObjectInPaintWalk;
  objects.constrainObjectMove = [](LongRect* rect, LONG dx, LONG dy, const LongRect* bounds) {
    ConstrainObjectMove(rect, dx, dy, bounds);
  };
  objects.trackDragOutline = &TrackObjectDragOutline;
  objects.showOutlinePosition = [](const LongRect& rect) { ShowPositionInStatusBar(&rect); };
  objects.editFieldObject = &FieldObjectEdit;
  objects.defineButtons = &RunDefineButtonsDialog;
  objects.toolObjectKind = [] { return GetToolObjectKind(0); };
  // Takes the same table that is being filled here, so it has to run before the table is handed
  // over below.
  InstallCheckBoxCalls(&objects);
  objects.applyFieldChange = [](BYTE* record, DWORD fieldId) -> int {
    WORD flags = 0;
    return ApplyFieldChange(record, fieldId, FALSE, &flags);
  };
  // Tab, Enter and Esc in a value list go to the pane of the active view, which ends the edit.
  SetValueListViewProc([]() -> HWND { return ActiveViewWindow ? GetViewPane(ActiveViewWindow) : nullptr; });
  // Both tables are passed on only once their entries are set.
  SetObjectViewCalls(&objects);
  SetViewObjectCalls(&calls);
  InstallBandSummaryHooks();
  InstallStatusWindowHook();
  InstallFieldFlow();
  InstallTextPartPlacing();
  InstallLetterPlacing();
  InstallSummaryPartPlacing();
  InstallWorksheetPartPlacing();
  InstallViewSpecBuilder();
  InstallCrosstabViewMaker();
}
