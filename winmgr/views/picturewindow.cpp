// The picture drawing window. Strokes are drawn and recorded in the window's own pixels, the units
// the recording's extent was given in, so that the recording plays back to what was seen. A
// space goes to the view for a double click, which the view takes as the end of the drawing.
#include "winmgr/views/picturewindow.h"

#include <map>

#include "datamgr/documents/viewrecord.h"
#include "gdi.h"
#include "kernel.h"
#include "winmgr/objects/objectcolours.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/program/viewcontext.h"
#include "winmgr/views/checkboxwindow.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/fieldedits_ids.h"
#include "winmgr/views/viewstates.h"

namespace {

constexpr WPARAM kCharTab = 9;
constexpr WPARAM kCharEnter = 13;
constexpr WPARAM kCharEscape = 27;
constexpr WPARAM kCharSpace = 32;
// The recording's pen was selected since the recording began.
constexpr LONG_PTR kPicturePenSelected = 0x10;

LONG_PTR State(HWND window) {
  return GetWindowLongPtr(window, kPictureStateSlot);
}
void SetState(HWND window, LONG_PTR state) {
  SetWindowLongPtr(window, kPictureStateSlot, state);
}
HDC Recording(HWND window) {
  return reinterpret_cast<HDC>(GetWindowLongPtr(window, kPictureMetafileSlot));
}

// The halves are read as signed, because a captured mouse can be left of or above the window: a
// low word of 0xFFFB has to give -5, not 65531.
POINT PointOf(LPARAM lParam) {
  return POINT{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
}
// Both coordinates share one slot as 16-bit halves. The step through DWORD keeps a negative y out
// of the slot's upper bits: (10, -5) is stored as 0xFFFB000A, which Unpacked turns back into the
// same point.
LONG_PTR Packed(POINT p) {
  return static_cast<LONG_PTR>(static_cast<DWORD>(MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y))));
}
POINT Unpacked(LONG_PTR v) {
  const auto d = static_cast<DWORD>(v);
  return POINT{static_cast<SHORT>(LOWORD(d)), static_cast<SHORT>(HIWORD(d))};
}

// The colour the view's strokes take: its drawing attributes' line colour (black when it has none).
COLORREF StrokeColour() {
  const ViewRecord* v = CurrentViewRecord();
  return v && IsValidColour(v->working.lineColour) ? DeviceColour(v->working.lineColour) : RGB(0, 0, 0);
}

// One pen a colour, kept for the run: a recording that selected it may still be played.
HPEN StrokePen(COLORREF colour) {
  static std::map<COLORREF, HPEN> pens;
  // Looking up a new colour inserts a null pen, filled in below. If CreatePen fails the entry
  // stays null, and the next stroke of that colour tries again.
  HPEN& pen = pens[colour];
  if (!pen) pen = CreatePen(PS_SOLID, 1, colour);
  return pen;
}

// StrokeColour reads the current view, so the parent is made current before a stroke is drawn. A
// parent without a view state leaves the current view as it is.
void MakeParentCurrent(HWND window) {
  if (HWND parent = GetParent(window); parent && GetViewStateHandle(parent)) SetCurrentView(parent);
}

// Draws one segment from the stored last point, on the screen and then into the recording, and
// makes its end the start of the next segment.
void Stroke(HWND window, POINT to) {
  const POINT from = Unpacked(GetWindowLongPtr(window, kPictureLastPointSlot));
  // A press without movement leaves no mark and does not set kPictureDrawnOn.
  if (from.x == to.x && from.y == to.y) return;
  const COLORREF colour = StrokeColour();
  HPEN pen = StrokePen(colour);
  if (HDC dc = GetDC(window)) {
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, from.x, from.y, nullptr);
    LineTo(dc, to.x, to.y);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
  }
  LONG_PTR state = State(window);
  if (HDC recording = Recording(window)) {
    // A colour chosen since the last stroke is recorded from here on.
    if (!(state & kPicturePenSelected) ||
        static_cast<COLORREF>(GetWindowLongPtr(window, kPicturePenColourSlot)) != colour) {
      // The flag is needed beside the colour slot: a slot still at 0 equals RGB(0, 0, 0), so the
      // colour test alone would let a first black stroke be recorded without its pen.
      SelectObject(recording, pen);
      SetWindowLongPtr(window, kPicturePenColourSlot, static_cast<LONG_PTR>(colour));
      state |= kPicturePenSelected;
    }
    MoveToEx(recording, from.x, from.y, nullptr);
    LineTo(recording, to.x, to.y);
  }
  SetWindowLongPtr(window, kPictureLastPointSlot, Packed(to));
  SetState(window, state | kPictureDrawnOn);
}

// Discards the recording: closing its context yields a metafile, which is deleted in turn. The
// slot is zeroed so that Recording gives null afterwards.
void EndRecording(HWND window) {
  if (HDC recording = Recording(window)) {
    if (HMETAFILE closed = CloseMetaFile(recording)) DeleteMetaFile(closed);
  }
  SetWindowLongPtr(window, kPictureMetafileSlot, 0);
}

}  // namespace

HCURSOR PenCursor() {
  return LoadCursor(ProgramInstance, MAKEINTRESOURCE(IDCUR_PICTURE_PEN));
}

void InstallPictureDrawingWindow() {
  // CurrentViewWindow is read whenever the answer is asked for, not when it is installed.
  SetCurrentViewDrawingWindow([]() -> HWND { return CurrentViewWindow; });
}

// A press stores the starting point and takes the capture, moves go through Stroke while
// kPictureCapturing is set, and the release clears both.
LRESULT CALLBACK PictureDrawWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      const auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
      auto existing = static_cast<HMETAFILE>(create ? create->lpCreateParams : nullptr);
      HDC recording = StartPictureRecording(window);
      SetWindowLongPtr(window, kPictureMetafileSlot, reinterpret_cast<LONG_PTR>(recording));
      LONG_PTR state = kPictureAwaitingClick;
      if (existing) {
        // Playing the old picture in first makes the recording hold the whole picture, not just
        // the new strokes. The metafile is deleted even when no recording could be started.
        if (recording) PlayMetaFile(recording, existing);
        DeleteMetaFile(existing);
        state |= kPictureDrawnOn;
      }
      SetState(window, state);
      SetWindowLongPtr(window, kPictureClickTimeSlot, 0);
      SetFocus(window);
      return 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      // The pair marks the window as painted; without it Windows would keep sending WM_PAINT.
      BeginPaint(window, &ps);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      // Claims the background is erased, so that nothing covers the picture underneath.
      return 1;
    case WM_CHAR:
      if (wParam == kCharTab || wParam == kCharEnter || wParam == kCharEscape) {
        HWND target = FieldWindowKeyTarget(window);
        return target ? SendMessage(target, WM_CHAR, wParam, lParam) : 0;
      }
      return 0;
    case WM_LBUTTONDOWN: {
      LONG_PTR state = State(window);
      if (state & kPictureAwaitingClick) {
        // A time of 0 means no first press yet. The second press ends the waiting whether or not
        // it came soon enough, so later presses just draw.
        const auto first = static_cast<DWORD>(GetWindowLongPtr(window, kPictureClickTimeSlot));
        if (first) {
          state &= ~kPictureAwaitingClick;
          // With presses at 1000 and 1300 and a double click time of 500, since is 300 and the
          // space is posted; at 1600 it is not. The unsigned difference also holds when the
          // message clock wraps.
          const DWORD since = static_cast<DWORD>(GetMessageTime()) - first;
          if (since > 0 && since < GetDoubleClickTime())
            PostMessage(GetParent(window), WM_CHAR, kCharSpace, 0);
        } else {
          SetWindowLongPtr(window, kPictureClickTimeSlot, static_cast<LONG_PTR>(GetMessageTime()));
        }
      }
      MakeParentCurrent(window);
      SetWindowLongPtr(window, kPictureLastPointSlot, Packed(PointOf(lParam)));
      SetState(window, state | kPictureCapturing);
      SetCapture(window);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (State(window) & kPictureCapturing) {
        MakeParentCurrent(window);
        Stroke(window, PointOf(lParam));
      }
      return 0;
    case WM_LBUTTONUP:
      // The flag goes first, so a move arriving after the release draws nothing; capture held by
      // another window is left alone.
      SetState(window, State(window) & ~kPictureCapturing);
      if (GetCapture() == window) ReleaseCapture();
      return 0;
    case WM_LBUTTONDBLCLK:
      SendMessage(GetParent(window), WM_CHAR, kCharSpace, 0);
      return 0;
    case WM_CLEAR:
      ClearPictureDrawingCommand(window);
      // The next stroke must select its pen again, whatever its colour.
      SetState(window, State(window) & ~kPicturePenSelected);
      return 1;
    case WM_UNDO: {
      // The strokes so far give way to the metafile given (the stored drawing, deleted here; null
      // for none), which a new recording starts from.
      EndRecording(window);
      auto stored = reinterpret_cast<HMETAFILE>(lParam);
      HDC recording = StartPictureRecording(window);
      if (recording && stored) PlayMetaFile(recording, stored);
      if (stored) DeleteMetaFile(stored);
      SetWindowLongPtr(window, kPictureMetafileSlot, reinterpret_cast<LONG_PTR>(recording));
      // A stroke in progress is dropped with the old recording; kPictureAwaitingClick is kept, so
      // a pending double click still counts.
      SetState(window, (State(window) & ~(kPicturePenSelected | kPictureDrawnOn | kPictureCapturing)) |
                           (stored ? kPictureDrawnOn : 0));
      if (GetCapture() == window) ReleaseCapture();
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    }
    case WM_NCDESTROY:
      EndRecording(window);
      break;
    default:
      break;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

BOOL DrawPictureWindowStrokes(HDC dc, HWND window, const RECT& target) {
  auto recording =
      dc && window ? reinterpret_cast<HDC>(GetWindowLongPtr(window, kPictureMetafileSlot)) : nullptr;
  if (!recording) return FALSE;
  // A metafile can be played only once its recording is closed, and the closed context is no
  // longer usable, so the slot is emptied until the new recording is stored.
  HMETAFILE strokes = CloseMetaFile(recording);
  SetWindowLongPtr(window, kPictureMetafileSlot, 0);
  BOOL drawn = FALSE;
  if (strokes) {
    POINT device[2] = {{target.left, target.top}, {target.right, target.bottom}};
    // The corners are converted, and the clip set, while dc still has the caller's mapping; after
    // SetMapMode the target's units would mean something else.
    LPtoDP(dc, device, 2);
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, target.left, target.top, target.right, target.bottom);
    // Only the viewport is set here, in device units, so that the recording is stretched to fill
    // the target.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetViewportOrgEx(dc, device[0].x, device[0].y, nullptr);
    SetViewportExtEx(dc, device[1].x - device[0].x, device[1].y - device[0].y, nullptr);
    drawn = PlayMetaFile(dc, strokes);
    RestoreDC(dc, saved);
    // Palettes are realised again once the picture is drawn.
    if (MainFrameWindow) PostMessage(MainFrameWindow, WM_QUERYNEWPALETTE, 0, 0);
  }
  HDC fresh = StartPictureRecording(window);
  if (fresh && strokes) PlayMetaFile(fresh, strokes);
  SetWindowLongPtr(window, kPictureMetafileSlot, reinterpret_cast<LONG_PTR>(fresh));
  if (strokes) DeleteMetaFile(strokes);
  return drawn;
}
