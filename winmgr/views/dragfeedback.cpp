// The outline tracker draws each outline twice over its life (once to show it, once to take it off)
// in R2_NOTXORPEN, so between phase 1 and phase 4 the screen holds at most the one outline the last
// move drew. The drag image never asks a window to repaint: the screen under the image is copied
// into a buffer before the image covers it and copied back as the image leaves. The copies go
// through the screen's own DC, which no window clips.
#include "winmgr/views/dragfeedback.h"

#include <algorithm>
#include <cstdint>

#include "datamgr/records/viewstate.h"
#include "winmgr/program/viewcontext.h"
#include "winmgr/views/bands.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/designselection.h"
#include "winmgr/views/designstate.h"
#include "winmgr/views/panels.h"
#include "winmgr/views/viewframe.h"
#include "winmgr/views/viewunits.h"

// The tracker follows one drag at a time through these three globals: phase 1 sets them, phase 2
// takes the outline off at OutlineRect before storing the new one, and phase 4 takes off the last.
LongRect OutlineRect{};
ViewPoint OutlineStart{};
// An outline is on the screen just while this is kDragMove, so the first move has nothing to take
// off and an end without a move answers null.
WORD OutlinePhase = 0;
int ScreenPixelsPerInchX = 0;
int ScreenPixelsPerInchY = 0;
HCURSOR ArrowCursor = nullptr;

namespace {

// The status-bar pane that shows the position and size of a drag.
constexpr WORD kPositionPane = 10;
// The splitter line's width and colour.
constexpr int kSplitterWidth = 6;
// The line is drawn with XOR, so this is not the colour seen: over white each channel shows 255
// xor 192 = 63.
constexpr COLORREF kSplitterGrey = RGB(192, 192, 192);
// The hatch's 8 by 8 pattern: rows alternate these bytes.
constexpr BYTE kHatchRowA = 0x11;
constexpr BYTE kHatchRowB = 0x44;
// The highlight's bands are this many device pixels wide.
constexpr int kBandPixels = 4;

HDC ViewDc() {
  return DrawingDC ? DrawingDC : CurrentViewDC;
}

// In this raster mode a black pen inverts what is under it, and the same drawing again restores
// it. Both calls must therefore draw the same rectangle with the same pen.
void DrawInverted(OutlineDrawer draw, void* argument, const LongRect& outline) {
  HDC dc = ViewDc();
  if (!dc || !draw) return;
  const int mode = SetROP2(dc, R2_NOTXORPEN);
  draw(argument, outline);
  SetROP2(dc, mode);
}

void ShowPosition(const LongRect& outline) {
  PositionDisplay[0] = ScaleViewLengthToDc(outline.left);
  PositionDisplay[1] = ScaleViewLengthToDc(outline.top);
  PositionDisplay[2] = ScaleViewLengthToDc(outline.right - outline.left);
  PositionDisplay[3] = ScaleViewLengthToDc(outline.bottom - outline.top);
  if (GetViewFrameServices().refreshStatusPane) GetViewFrameServices().refreshStatusPane(kPositionPane);
}

bool ColumnCase(const DragTrackRecord* track) {
  const ViewState* state = GetCurrentViewState();
  return state && (state->displayFlags & kViewColumnArrangement) && track &&
         track->placementKind == kPlacementRepeatedBody;
}

// The mouse as a view point, without spreading it to the columns.
ViewPoint MouseInView(const DragTrackRecord* track) {
  const WORD spread = SpreadDcRects;
  SpreadDcRects = 0;
  // Each word is read as signed: a mouse left of the origin packs -10 as 65526, which must come
  // back as -10.
  const POINT dc{static_cast<SHORT>(LOWORD(track->point)), static_cast<SHORT>(HIWORD(track->point))};
  const ViewPoint v = ScaleDcPointToView(dc);
  SpreadDcRects = spread;
  return v;
}

// The outline the mouse moved to, constrained; *moved tells whether the constrained move is not zero.
LongRect MovedOutline(const DragTrackRecord* track, const LongRect& start, bool column, bool* moved) {
  const ViewPoint p = MouseInView(track);
  // The distance runs from the phase 1 point and is applied to the start rectangle, not to the
  // last outline, so the constraints of earlier moves do not add up. With the start at x 40 and
  // the mouse at 65, dx is 25 before the constraint.
  LONG dx = p.x - OutlineStart.x;
  LONG dy = column ? 0 : p.y - OutlineStart.y;
  LongRect outline = start;
  if (column) {
    outline.top = OutlineRect.top;
    outline.bottom = OutlineRect.bottom;
  }
  ConstrainObjectMove(&outline, &dx, &dy, &track->bounds);
  *moved = dx != 0 || dy != 0;
  return outline;
}

}  // namespace

bool HighlightedPanel(LongRect* rect, WORD* role) {
  const ViewRecord* view = CurrentViewRecord();
  if (!view || view->currentPanel == 0 || view->currentPanel > view->panelCount || !view->panelTable)
    return false;
  const PanelEntry& p = view->panelTable[view->currentPanel - 1];
  *rect = p.rect;
  *role = p.edgeMask;
  const ViewState* state = GetCurrentViewState();
  const bool direct = state && (state->displayFlags & kViewNoDataInDesign);
  // The shift puts the panel's top left at the origin noted when it was picked and keeps its size.
  // With a top of 200, a bottom of 300 and an origin y of 800, dy is 600 and the panel shows from
  // 800 to 900.
  if (p.kind != kPlacementRepeatingPanel && !direct) {
    const LONG dx = view->currentPanelOriginX - p.rect.left;
    const LONG dy = view->currentPanelOriginY - p.rect.top;
    *rect = LongRect{p.rect.left + dx, p.rect.top + dy, p.rect.right + dx, p.rect.bottom + dy};
  }
  return true;
}

namespace {

void FillBand(HDC dc, const RECT& band, bool grey) {
  if (band.right <= band.left || band.bottom <= band.top) return;
  FillRect(dc, &band, static_cast<HBRUSH>(GetStockObject(grey ? LTGRAY_BRUSH : BLACK_BRUSH)));
}

void DrawHighlightFrames(HDC dc, const RECT& r, WORD role, int p) {
  // p is one device pixel in DC units. With p 15, t is 60 and the inner frame lies 45 inside the
  // outer one: a line of 15, a band of 30 and a line of 15 make the four pixels.
  const int t = kBandPixels * p;
  HGDIOBJ pen = SelectObject(dc, GetStockObject(BLACK_PEN));
  HGDIOBJ brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, r.left, r.top, r.right, r.bottom);
  const RECT in{r.left + t - p, r.top + t - p, r.right - (t - p), r.bottom - (t - p)};
  Rectangle(dc, in.left, in.top, in.right, in.bottom);
  SelectObject(dc, brush);
  SelectObject(dc, pen);
  // The bands between the frames: grey where the side touches a neighbouring panel.
  FillBand(dc, RECT{r.left + p, r.top + p, r.right - p, in.top}, (role & kPanelSideTop) != 0);
  FillBand(dc, RECT{r.left + p, in.top, in.left, in.bottom}, (role & kPanelSideLeft) != 0);
  FillBand(dc, RECT{in.right, in.top, r.right - p, in.bottom}, (role & kPanelSideRight) != 0);
  FillBand(dc, RECT{r.left + p, in.bottom, r.right - p, r.bottom - p}, (role & kPanelSideBottom) != 0);
}

// A form's panel with lines, split at the bottom of its first line: the first line framed with grey
// bands all round, the lines below it with black sides and bottom.
void DrawSplitHighlightFrames(HDC dc, const RECT& r, int split, int p) {
  // The lower frame starts one band above the split, so its top band lies where the first line's
  // bottom band goes. With a split of 1000 and t 60, both cover 940 to 1000.
  const int t = kBandPixels * p;
  // The lines below first: the first line's grey split band then covers their top band.
  DrawHighlightFrames(dc, RECT{r.left, split - t, r.right, r.bottom}, 0, p);
  DrawHighlightFrames(dc, RECT{r.left, r.top, r.right, split},
                      kPanelSideTop | kPanelSideLeft | kPanelSideRight | kPanelSideBottom, p);
}

// PATINVERT combines the hatch with the screen by XOR, so hatching the same rectangle and split
// again takes it off. The side strips start t below the top and are 2 * t shorter than the height,
// because corners inverted twice would show no hatch.
void HatchHighlight(HDC dc, const RECT& r, int split, int p) {
  const int t = kBandPixels * p;
  WORD rows[8];
  for (int i = 0; i < 8; ++i) rows[i] = (i % 2) ? kHatchRowB : kHatchRowA;
  HBITMAP pattern = CreateBitmap(8, 8, 1, 1, rows);
  HBRUSH brush = pattern ? CreatePatternBrush(pattern) : nullptr;
  if (!brush) {
    if (pattern) DeleteObject(pattern);
    return;
  }
  HGDIOBJ previous = SelectObject(dc, brush);
  // For a monochrome pattern brush GDI takes the text colour for 0 bits and the background colour
  // for 1 bits. Under XOR black leaves the screen as it is and white inverts it.
  const COLORREF text = SetTextColor(dc, RGB(0, 0, 0));
  const COLORREF back = SetBkColor(dc, RGB(255, 255, 255));
  const int width = r.right - r.left;
  const int height = r.bottom - r.top;
  PatBlt(dc, r.left, r.top, width, t, PATINVERT);
  PatBlt(dc, r.left, r.bottom - t, width, t, PATINVERT);
  PatBlt(dc, r.left, r.top + t, t, height - 2 * t, PATINVERT);
  PatBlt(dc, r.right - t, r.top + t, t, height - 2 * t, PATINVERT);
  if (split != 0) PatBlt(dc, r.left + t, split + p - t, width - 2 * t, t, PATINVERT);
  SetBkColor(dc, back);
  SetTextColor(dc, text);
  SelectObject(dc, previous);
  DeleteObject(brush);
  DeleteObject(pattern);
}

// Where a form's highlighted panel is split (view-DC units): the bottom of the first line of its
// layout, the panel shown at the highlighted instance; 0 when it is not split.
int HighlightSplit(const ViewRecord& view, const LongRect& shown) {
  if (!(view.kindFlags & kViewForm) || view.currentPanel == 0 || view.currentPanel > view.panelCount ||
      !view.panelTable)
    return 0;
  const PanelEntry& entry = view.panelTable[view.currentPanel - 1];
  if (!entry.layout || !entry.layout->parent) return 0;
  LongRect line = entry.layout->rect;
  GetBandRect(entry.layout, kPlacementRepeatedBody, kAllBandsShown, &line);
  // The line is measured at the layout's place and carried to where the panel shows. With the
  // panel's own top at 200 but shown at 800, a line bottom of 260 becomes 860.
  const LONG bottom = line.bottom + (shown.top - entry.rect.top);
  if (bottom <= shown.top || bottom >= shown.bottom) return 0;
  return ScaleViewRectToDc(LongRect{shown.left, bottom, shown.left, bottom}).top;
}

}  // namespace

// The handle is kept for the release alone; drawing goes on through ViewDc(). The window is kept
// too, so the release matches the GetDC even if CurrentViewWindow changes within the scope.
FreshViewDC::FreshViewDC() : window_(CurrentViewWindow), dc_(nullptr) {
  // Only the view's own DC is taken again; a printer or memory DC stands as it is.
  if (window_ && CurrentViewDC && DrawingDC == CurrentViewDC) dc_ = GetDC(window_);
}

FreshViewDC::~FreshViewDC() {
  if (dc_) ReleaseDC(window_, dc_);
}

const LongRect* TrackDragOutline(OutlineDrawer draw, void* argument, const DragTrackRecord* track, WORD phase,
                                 const LongRect& start) {
  // Static because its address is answered: the caller's rectangle holds until a later phase 4
  // writes over it.
  static LongRect final{};
  if (!track) return nullptr;
  const FreshViewDC fresh;
  const bool column = ColumnCase(track);
  switch (phase) {
    case kDragStart: {
      OutlineStart = MouseInView(track);
      OutlinePhase = kDragStart;
      OutlineRect = start;
      const ViewState* state = GetCurrentViewState();
      // In the column case the outline takes the area InvertObjectArea answers for the mouse's y,
      // or keeps the start rectangle when it answers null. Later moves reuse its top and bottom.
      if (column && state && !(state->displayFlags & kViewNoDataInDesign)) {
        const auto y = static_cast<SHORT>(HIWORD(track->point));
        if (const RECT* area = InvertObjectArea(0, &y)) OutlineRect = ScaleDcRectToView(*area);
      }
      return nullptr;
    }
    case kDragMove: {
      bool moved = false;
      const LongRect old = OutlineRect;
      const LongRect outline = MovedOutline(track, start, column, &moved);
      if (OutlinePhase == kDragMove) DrawInverted(draw, argument, old);
      OutlineRect = outline;
      DrawInverted(draw, argument, outline);
      ShowPosition(outline);
      OutlinePhase = kDragMove;
      return nullptr;
    }
    case kDragEnd: {
      if (OutlinePhase != kDragMove) return nullptr;
      DrawInverted(draw, argument, OutlineRect);
      bool moved = false;
      final = MovedOutline(track, start, column, &moved);
      ShowPosition(final);
      OutlinePhase = kDragEnd;
      return moved ? &final : nullptr;
    }
    default:
      return nullptr;
  }
}

LRESULT TrackObjectDragOutline(OutlineProcedure outline, LPARAM tracking, ViewObjectEntry* object, WORD phase,
                               WORD, const LongRect& bounds) {
  struct Outline {
    OutlineProcedure draw;
    ViewObjectEntry* object;
  } drawn{outline, object};
  // A lambda without captures converts to the plain OutlineDrawer pointer, so the procedure and
  // object travel through the argument.
  const auto drawer = [](void* argument, const LongRect& rect) {
    const auto* o = static_cast<const Outline*>(argument);
    if (o->draw) o->draw(o->object, rect);
  };
  return reinterpret_cast<LRESULT>(
      TrackDragOutline(drawer, &drawn, reinterpret_cast<const DragTrackRecord*>(tracking), phase, bounds));
}

void HighlightDropPanel(WORD index, BOOL on) {
  ViewRecord* view = CurrentViewRecord();
  if (!view) return;
  if (on) {
    if (view->currentPanel == index + 1) return;
    // The old highlight comes off before the new panel is stored, because erasing finds its
    // rectangle through currentPanel and then clears it. The new origin must likewise stand before
    // the drawing reads it.
    if (view->currentPanel) DrawPanelHighlight(nullptr, kHighlightErase);
    view->currentPanel = static_cast<WORD>(index + 1);
    view->currentPanelOriginX = DragPanelOrigin.x;
    view->currentPanelOriginY = DragPanelOrigin.y;
    DrawPanelHighlight(nullptr, kHighlightDraw);
    return;
  }
  if (view->currentPanel) DrawPanelHighlight(nullptr, kHighlightErase);
}

void DrawPanelHighlight(const LongRect* rect, WORD mode) {
  const FreshViewDC fresh;
  ViewRecord* view = CurrentViewRecord();
  HDC dc = ViewDc();
  if (!view || !dc) return;
  LongRect panel{};
  WORD role = 0;
  if (rect) {
    panel = *rect;
    role = 0;
  } else if (!HighlightedPanel(&panel, &role)) {
    return;
  }
  const RECT r = ScaleViewRectToDc(panel);
  // Erasing repaints the window instead of inverting again, since the frames of kHighlightDraw
  // overwrite the pixels below them.
  if (mode == kHighlightErase) {
    if (CurrentViewWindow) {
      RECT device = r;
      LPtoDP(dc, reinterpret_cast<POINT*>(&device), 2);
      InvalidateRect(CurrentViewWindow, &device, TRUE);
    }
    // UpdateWindow paints at once, so the panel is cleared first: a RedrawPanelHighlight during
    // that paint then draws nothing.
    view->currentPanel = 0;
    view->currentPanelOriginX = 0;
    view->currentPanelOriginY = 0;
    if (CurrentViewWindow) UpdateWindow(CurrentViewWindow);
    return;
  }
  const int p = std::max<int>(1, TwipsPerPixel);
  const int background = SetBkMode(dc, OPAQUE);
  const int raster = SetROP2(dc, R2_COPYPEN);
  const int split = rect ? 0 : HighlightSplit(*view, panel);
  if (mode == kHighlightDraw) {
    if (split != 0)
      DrawSplitHighlightFrames(dc, r, split, p);
    else
      DrawHighlightFrames(dc, r, role, p);
  }
  if (mode == kHighlightHatch) HatchHighlight(dc, r, split, p);
  SetROP2(dc, raster);
  SetBkMode(dc, background);
}

void RedrawPanelHighlight() {
  const ViewRecord* view = CurrentViewRecord();
  if (view && view->currentPanel) DrawPanelHighlight(nullptr, kHighlightDraw);
}

void ShowDragImage(DWORD point, DragImage* image) {
  if (!image) return;
  // Hides and shows are paired by count: after two hides it is 2, the first show makes it 1 and
  // draws nothing, the second makes it 0 and draws.
  --image->hideCount;
  if (image->hideCount != 0) return;
  const POINT p{static_cast<SHORT>(LOWORD(point)), static_cast<SHORT>(HIWORD(point))};
  image->rect = RECT{p.x + image->hotSpot.x, p.y + image->hotSpot.y, p.x + image->hotSpot.x + image->width,
                     p.y + image->hotSpot.y + image->height};
  HDC screen = GetDC(nullptr);
  if (screen) {
    BitBlt(image->backgroundA, 0, 0, image->width, image->height, screen, image->rect.left, image->rect.top,
           SRCCOPY);
    ReleaseDC(nullptr, screen);
  }
  image->lastPlace = POINT{image->rect.left, image->rect.top};
  // A now holds the background and lastPlace is the image's own place, so the MoveDragImage below
  // moves by zero and just draws the image.
  image->direction = -1;
  image->showPoint = p;
  MoveDragImage(point, image);
}

void PaintDragFeedback(WORD, DragImage* image) {
  // The count rises even when nothing is restored; its old value decides, 0 meaning that the image
  // was showing.
  if (!image || image->hideCount++ != 0) return;
  HDC screen = GetDC(nullptr);
  if (!screen) return;
  HDC under = image->direction < 0 ? image->backgroundA : image->backgroundB;
  BitBlt(screen, image->lastPlace.x, image->lastPlace.y, image->width, image->height, under, 0, 0, SRCCOPY);
  ReleaseDC(nullptr, screen);
}

void MoveDragImage(DWORD point, DragImage* image) {
  if (!image || image->hideCount != 0) return;
  // The buffers change roles at each move: old keeps the background under the last place while
  // fresh collects the one at the new place.
  HDC fresh = image->direction < 0 ? image->backgroundB : image->backgroundA;
  HDC old = image->direction < 0 ? image->backgroundA : image->backgroundB;
  image->direction = static_cast<SHORT>(-image->direction);
  const POINT p{static_cast<SHORT>(LOWORD(point)), static_cast<SHORT>(HIWORD(point))};
  const POINT place{image->rect.left + (p.x - image->showPoint.x),
                    image->rect.top + (p.y - image->showPoint.y)};
  const int w = image->width;
  const int h = image->height;
  const int c = image->cornerSize;
  HDC screen = GetDC(nullptr);
  if (!screen) return;
  // With the last place at x 100, the new one at 110 and a width of 40, the old buffer is then
  // copied in at -10: its columns 10 to 39 replace columns 0 to 29, where this screen copy caught
  // the image.
  BitBlt(fresh, 0, 0, w, h, screen, place.x, place.y, SRCCOPY);
  // Where the image overlaps its last place the screen shows the image: the true background there is
  // in the old buffer.
  BitBlt(fresh, image->lastPlace.x - place.x, image->lastPlace.y - place.y, w, h, old, 0, 0, SRCCOPY);
  // The image is a full rectangle; its two open corners get the new background before it is drawn,
  // so they look transparent.
  BitBlt(image->image, w - c, 0, c, c, fresh, w - c, 0, SRCCOPY);
  BitBlt(image->image, 0, h - c, c, c, fresh, 0, h - c, SRCCOPY);
  BitBlt(screen, place.x, place.y, w, h, image->image, 0, 0, SRCCOPY);
  // The image goes up before its old place is restored, so it does not vanish between moves.
  // Excluding its rectangle keeps the restore from covering it.
  ExcludeClipRect(screen, place.x, place.y, place.x + w, place.y + h);
  BitBlt(screen, image->lastPlace.x, image->lastPlace.y, w, h, old, 0, 0, SRCCOPY);
  SelectClipRgn(screen, nullptr);
  image->lastPlace = place;
  ReleaseDC(nullptr, screen);
}

void DrawSplitterLine(HWND window, int x) {
  if (!window) return;
  HDC dc = GetDC(window);
  if (!dc) return;
  RECT client{};
  GetClientRect(window, &client);
  HPEN pen = CreatePen(PS_SOLID, kSplitterWidth, kSplitterGrey);
  HGDIOBJ previous = SelectObject(dc, pen);
  const int mode = SetROP2(dc, R2_XORPEN);
  MoveToEx(dc, x, client.top, nullptr);
  LineTo(dc, x, client.bottom);
  SetROP2(dc, mode);
  SelectObject(dc, previous);
  DeleteObject(pen);
  ReleaseDC(window, dc);
}

std::map<HWND, void*>& SubclassedWindowMap() {
  static std::map<HWND, void*> map;
  return map;
}

int GetScreenPixelsPerInch(HWND window) {
  HDC dc = GetDC(window);
  if (!dc) return 0;
  const int x = GetDeviceCaps(dc, LOGPIXELSX);
  ScreenPixelsPerInchY = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(window, dc);
  return x;
}

void InitWindowObjectGlobals() {
  ScreenPixelsPerInchX = GetScreenPixelsPerInch(nullptr);
  ArrowCursor = LoadCursor(nullptr, IDC_ARROW);
  // Clearing drops every entry, so this belongs before any window enters the map.
  SubclassedWindowMap().clear();
}
