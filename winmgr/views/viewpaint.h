// Painting a view: one walk over the view's pages, page panels, record instances and their objects
// hands every object that lies in an area to a callback. Painting is the walk's first use; finding
// what lies under a point and printing run the same walk with other callbacks and flags. What an
// object draws is its own handler's business (object message 3).
#pragma once

#include "datamgr/documents/objectmessages.h"
#include "datamgr/documents/viewrecord.h"
#include "datamgr/records/viewstate.h"
#include "user.h"
#include "winmgr/views/viewunits.h"
#include "wintypes.h"

// What a walk does besides handing objects to its callback.
inline constexpr WORD kWalkPaint = 0x0001;           // draws page frames, page panels, panel frames
inline constexpr WORD kWalkTestArea = 0x0002;        // only objects meeting the area reach the callback
inline constexpr WORD kWalkPanelLevel = 0x0004;      // the callback once per panel instance, index 0
inline constexpr WORD kWalkEveryObject = 0x0008;     // every object of the panel, in the area or not
inline constexpr WORD kWalkSpreadColumns = 0x0010;   // the label columns shown at once (design)
inline constexpr WORD kWalkWithPagePanels = 0x0020;  // nothing else: any flag walks the page panels too
inline constexpr WORD kWalkFrameOverArea = 0x0040;   // the page frame over the area, not the client
inline constexpr WORD kWalkEveryRow = 0x0080;        // every row of a page, whatever the area
inline constexpr WORD kWalkRecordFrames = 0x0100;    // the frames of the selected and current records

// The flags objects are painted with on the screen.
inline constexpr DWORD kPaintOnScreen = kObjectPaintRecordGiven;
// And the objects of a page panel placed on its page.
inline constexpr DWORD kPaintOnPage = kObjectPaintRecordGiven | kObjectPaintSkipHidden;

// What every callback of a walk is handed with the object's index: the panel instance at hand.
struct WalkContext {
  BYTE* record;        // the instance's composite record
  RecordPoint point;   // the instance's origin
  LongRect panelRect;  // the panel against the instance's origin
  WORD panelKind;
  const BandLayout* layout;  // null for a page panel
};

// Called per object (1-based index in the view's current design page) or, in a panel-level walk,
// once per panel instance with index 0. 0 stops the walk.
using WalkCallback = int (*)(WORD index, WalkContext* context);

// What marks a record instance as selected or current once a page row is painted outside design
// (the record selection's frame): handed the row's record, its place and the main layout. None
// until the record selection installs one; the previous one is answered.
using InstanceHighlighter = void (*)(BYTE* record, const RecordPoint& point, const BandLayout* layout);
InstanceHighlighter SetInstanceHighlighter(InstanceHighlighter highlighter);

// The design page whose objects the view shows (null when it has none).
ViewObjectTable* ShownPage(ViewRecord* view);

// The pane's WM_PAINT: the update area walked with the object painter, then the edited object shown
// in its instance, in design and find mode the panel names where the view shows them (find mode of
// reports and labels, or the view's panel labels outside the printed look), in design the selection
// handles; the frame's palette selected throughout.
void PaintViewWindow(HWND pane);

// Walks the part of the current view inside a view-DC rectangle: the last instance walk's result.
int PaintViewArea(const RECT& dcRect, WalkCallback callback, WORD flags, BOOL notDesign);

// Walks the instances of a layout from the record on: 0 when a callback stopped the walk, else 1.
int PaintLayoutInstance(BYTE* record, const BandLayout* layout, const RecordPoint& point, const RECT& dcRect,
                        WORD bandMask, WORD flags, WalkCallback callback);

// Walks one page panel (kPlacementPageHeader to kPlacementTitleFooter). Without a record point it
// stands fixed in the pane with its top left at dcOrigin; with one it lies on that page.
void PaintPageArea(WORD kind, const RecordPoint* point, const RECT& dcRect, POINT dcOrigin, WORD flags,
                   WalkCallback callback);

// The paper of one page whose top left lies at origin (view units against the first shown page):
// grey beside and below it within its pitch (to the area's edge after the last column or page), a
// black outline and a one-pixel shadow.
void DrawPageFrame(const RECT& dcRect, ViewPoint origin, BOOL lastColumn, BOOL lastPage, BOOL useDcRect);
// The ground grey from the top of the page after the last (pastLast) to the area's foot.
void FillBelowLastPage(const RECT& dcRect, WORD pastLast, bool useDcRect);

// The background and frame of a panel, in DC units. sides: kPanelSideTop .. kPanelSideRight.
void DrawObjectFrame(HDC dc, int left, int top, int right, int bottom, const PanelAttributes& attributes,
                     WORD sides);

// One side of a frame along the line (x1, y1) - (x2, y2): side is one of kPanelSideTop ..
// kPanelSideRight, with kBorderOnePixel drawn a pixel wide; joins names the neighbouring sides drawn
// too, which the side reaches half its width into.
inline constexpr WORD kBorderOnePixel = 0x0010;
void DrawBorderSide(HDC dc, const PanelAttributes& attributes, int x1, int y1, int x2, int y2, WORD side,
                    WORD joins);

// Runs the walk over the 3 x 3 DC units around a point with a hit callback, which is handed every
// object of the panel instances there and tests each itself: what the last walk answered.
int HitTestObjectsAt(POINT dcPoint, WalkCallback callback);

// The topmost object the 3 x 3 DC units around the point hit (object message 4 in each panel
// instance walked, the last hit winning); 0 when none.
WORD HitTestObjectAtPoint(POINT dcPoint);

// Calls the object's handler inside the painting context: once for every record instance and page
// area the pane's client area shows it in, each time with that instance's panel origin and clipping;
// answers 0. In text mode and grid mode, or without a pane, the handler is called directly and its
// answer given.
// The object of the current view's current design page at a walk's 1-based index; null for none.
ViewObjectEntry* CurrentPageEntry(WORD index);

LRESULT CallObjectInPaintWalk(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter);

// The normal object painter: object message 3 with kPaintOnScreen and the context.
int PaintObjectCallback(WORD index, WalkContext* context);
// The painter of printed pages and of the preview: the same with kPaintOnPage (drawn as printed).
int PrintObjectCallback(WORD index, WalkContext* context);

// One page of the paged layout as it goes on paper: its header, its rows with the callback, its
// footer; no paper, frames or grey around it. 0 when the callback stopped the walk.
int PaintPrintedPage(WORD page, const RECT& dcRect, WalkCallback callback);

// After a form shows another record: every object of the record line that shows a field, and every
// repeating panel, is invalidated; nothing else is.
void InvalidateRecordBody();

// The record of the first line a repeating panel shows, read into work (a copy of the record its
// instance belongs to): the panel table's first related record, or the line a form's panel scrolled
// by its own bar shows first. Whether that line holds a record; firstLine (may be null) its number
// from 0.
bool ReadPanelFirstShownLine(BYTE* work, const BandLayout* panel, WORD* firstLine);
// Steps work on to the record of the panel's next line: whether that line holds a record.
bool StepPanelLine(BYTE* work, const BandLayout* panel);
