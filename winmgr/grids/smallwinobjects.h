// The small drawn objects of the window-object trees besides the grids: a bitmap loaded by id (the
// assistants' previews, grid decorations), a filled rounded rectangle, a button drawn pressed while
// the left button is held over it, and the painting of one object at once outside WM_PAINT. A real
// child window held by an object is ControlWin's.
#pragma once

#include "winmgr/grids/windowobjects.h"
#include "wintypes.h"

// Where a BitmapWin's id is looked up: the program's resources; any other source means the
// system's predefined bitmaps.
inline constexpr WORD kBitmapFromProgram = 1;

// A bitmap object showing the bitmap of `id` from `source`; a rectangle without width grows to the
// bitmap's size.
BitmapWin* ConstructBitmapWin(mmBaseWin* parentObject, const RECT& rect, WORD id, WORD source);
// Shows the bitmap of `id`: 1 at once when it is the id shown already; 0 when it cannot be loaded
// (the old bitmap stays). A rectangle without width grows by the bitmap's width and height.
BOOL SetBitmapWinImage(WORD id, BitmapWin* object);

// A rounded rectangle filled with one colour, without an outline.
class RoundRectWin : public ChildWin {
 public:
  // Without a corner size both corners are (the rectangle's larger side + 3) / 6.
  RoundRectWin(mmBaseWin* parentObject, const RECT& rect, const SIZE* corner, COLORREF colour);
  void DrawWin(HDC dc) override;
  WORD cornerWidth = 0;
  WORD cornerHeight = 0;
  COLORREF fill;
};

// A button face: pressed while the left button is held over it, back to its rest state when the
// pointer leaves. Its GDI object goes with it. A latching button rests up (0) or down (2) and each
// release turns it over; any other kind rests up.
inline constexpr WORD kButtonWinPressed = 1;
inline constexpr WORD kButtonWinUp = 0;
inline constexpr WORD kButtonWinLatched = 2;
inline constexpr WORD kButtonWinLatching = 1;
class ButtonWin : public ChildWin {
 public:
  ButtonWin(mmBaseWin* parentObject, const RECT& rect, HGDIOBJ face, WORD rest);
  ~ButtonWin() override;
  ButtonWin(const ButtonWin&) = delete;
  ButtonWin& operator=(const ButtonWin&) = delete;
  // A left press takes the capture and shows the face pressed.
  LONG OnMouseDown(WinMessage* message) override;
  LONG OnMouseMove(WinMessage* message) override;
  LONG OnMouseUp(WinMessage* message) override;
  HGDIOBJ faceObject;
  WORD drawnState;
  WORD restState;
  WORD buttonKind = 0;
  WORD commandId = 0;
};
// The release of a button: 0 when it was not pressed; else the capture is given back, the command
// posted to the button's window (WM_COMMAND, lParam 0), a latching button turned over, the face
// painted at once, and 1.
LONG ButtonWinMouseUp(ButtonWin* button);

// A button face showing one bitmap: a bitmap at least twice as wide as the object holds the up and
// the down picture side by side; a narrower one is shown whole, moved 2 units right and down while
// pressed. The bitmap stays the caller's.
class FaceBitmapWin : public ChildWin {
 public:
  FaceBitmapWin(mmBaseWin* parentObject, const RECT& rect, HBITMAP picture);
  void DrawWin(HDC dc) override;
  LONG OnMouseDown(WinMessage* message) override;
  HBITMAP bitmap;
  WORD pressed = 0;
};
// Copies the face's picture for its state to the DC at the object's corner: 1.
LONG PaintBitmapWin(HDC dc, FaceBitmapWin* object);
// A press with the left button held captures the mouse for the object and shows it pressed at once
// (1); any other press 0.
LONG PressBitmapWin(WinMessage* message, FaceBitmapWin* object);

// An object owning one GDI object (0 none), deleted with it, and two words of its owner's.
class GdiObjectWin : public ChildWin {
 public:
  GdiObjectWin(mmBaseWin* parentObject, const RECT& rect, HGDIOBJ owned);
  ~GdiObjectWin() override;
  GdiObjectWin(const GdiObjectWin&) = delete;
  GdiObjectWin& operator=(const GdiObjectWin&) = delete;
  HGDIOBJ gdiObject;
  WORD words[2] = {};
};

// Paints the object and its children now through a DC of the tree's window; an object without a
// parent has its whole window repainted instead.
void PaintWinNow(mmBaseWin* object);
