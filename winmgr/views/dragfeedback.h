// What the screen shows while the user drags in a view window: the outline of the objects being
// moved (kept on the design grid and inside the allowed area), the highlight around the panel under
// them, the vertical splitter line, and the small image that follows a drag begun in another window
// over the whole screen. Outlines, hatched highlights and splitter lines are drawn inverting and
// taken off by drawing them again, so nothing repaints while the mouse moves; the drag image keeps
// the screen under it in two buffers that take turns, so no window under it repaints either.
#pragma once

#include <map>

#include "datamgr/documents/viewrecord.h"
#include "gdi.h"
#include "user.h"
#include "winmgr/objects/objectviewcalls.h"
#include "winmgr/views/constrainmove.h"
#include "winmgr/views/viewunits.h"
#include "wintypes.h"

// The view DC taken afresh for drawing outside a paint, and handed back at the end of the scope: the
// pane's own DC keeps the clip of the last paint (only the area that paint covered) and the origin
// the pane had then, so feedback drawn without taking it again could miss the screen.
class FreshViewDC {
 public:
  FreshViewDC();
  ~FreshViewDC();
  FreshViewDC(const FreshViewDC&) = delete;
  FreshViewDC& operator=(const FreshViewDC&) = delete;

 private:
  HWND window_;
  HDC dc_;
};

// TrackDragOutline's phases.
inline constexpr WORD kDragStart = 1;
inline constexpr WORD kDragMove = 2;
inline constexpr WORD kDragEnd = 4;
// The drag state while objects are moved between panels.
inline constexpr WORD kDragBetweenPanels = 6;

// The record a drag is tracked with: the mouse in view-DC units (x low word, y high word), the
// rectangle the move must stay inside and the dragged object's placement kind.
struct DragTrackRecord {
  DWORD point;
  LongRect bounds;
  WORD placementKind;
};
// Draws the outline at the rectangle (view units) on the view DC, whose raster mode the tracker has
// set to inverting.
using OutlineDrawer = void (*)(void* argument, const LongRect& outline);

// Follows the mouse with the outline of the start rectangle moved by the mouse since phase 1. Phase 4
// answers the final rectangle when a phase 2 came before and the move is not zero; every other call
// answers null.
const LongRect* TrackDragOutline(OutlineDrawer draw, void* argument, const DragTrackRecord* track, WORD phase,
                                 const LongRect& start);
// The same for an object's move tracking (object message 6): the outline procedure draws the
// object's outline, the tracking parameter is the DragTrackRecord, the object's bounds the start.
// The final rectangle's address, or 0.
LRESULT TrackObjectDragOutline(OutlineProcedure outline, LPARAM tracking, ViewObjectEntry* object, WORD phase,
                               WORD flags, const LongRect& bounds);
// The tracker's outline, its start point and the phase of its last call.
extern LongRect OutlineRect;
extern ViewPoint OutlineStart;
extern WORD OutlinePhase;

// HighlightDropPanel's and DrawPanelHighlight's modes.
inline constexpr WORD kHighlightDraw = 1;
inline constexpr WORD kHighlightErase = 2;
inline constexpr WORD kHighlightHatch = 3;
// Moves the drop highlight to the panel (0-based) with on set, or takes it off; the panel already
// highlighted draws nothing.
void HighlightDropPanel(WORD index, BOOL on);
// The highlighted panel's rectangle where it shows (with data shown in design, at the record
// instance it was picked at) and its role word; false when no panel is highlighted.
bool HighlightedPanel(LongRect* rect, WORD* role);
// Draws the highlight at the rectangle (null: the highlighted panel's) in the mode.
void DrawPanelHighlight(const LongRect* rect, WORD mode);
// The highlight drawn again after the pane was painted over it.
void RedrawPanelHighlight();

// A drag image: the screen under it in two buffers taking turns, the image itself, and where it is.
struct DragImage {
  SHORT cornerSize;  // the squares at the top right and bottom left where the background shows
  HDC backgroundA;
  HBITMAP bitmapA;
  HDC backgroundB;
  HBITMAP bitmapB;
  HDC image;
  HBITMAP imageBitmap;
  SHORT direction;  // negative: A holds the background under the image now
  RECT rect;        // screen pixels, as placed at show time
  SHORT width;
  SHORT height;
  POINT lastPlace;
  POINT showPoint;
  POINT hotSpot;    // from the mouse point to the image's top left
  SHORT hideCount;  // visible while 0
};
// The point packs x in the low word and y in the high word (screen pixels).
// Showing again after as many hides as came before: the screen under the image is kept anew and the
// image drawn there.
void ShowDragImage(DWORD point, DragImage* image);
// Hides the image (reserved is not used): the first of nested hides puts the screen kept under it
// back; the others only count, so the screen is restored once.
void PaintDragFeedback(WORD reserved, DragImage* image);
void MoveDragImage(DWORD point, DragImage* image);

// The inverting vertical line six pixels wide over the window's client height at x; twice at the
// same x takes it off.
void DrawSplitterLine(HWND window, int x);

// The screen values: pixels per inch, the arrow cursor and the map from subclassed windows to the
// objects that own them. Set once at start.
extern int ScreenPixelsPerInchX;
extern int ScreenPixelsPerInchY;
extern HCURSOR ArrowCursor;
std::map<HWND, void*>& SubclassedWindowMap();
void InitWindowObjectGlobals();
// The logical pixels per inch of the window's DC (0: the screen) in x; the y value into
// ScreenPixelsPerInchY.
int GetScreenPixelsPerInch(HWND window);
