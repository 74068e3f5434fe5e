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
// pointer leaves. Its GDI object goes with it.
inline constexpr WORD kButtonWinPressed = 1;
class ButtonWin : public ChildWin {
 public:
  ButtonWin(mmBaseWin* parentObject, const RECT& rect, HGDIOBJ face, WORD rest);
  ~ButtonWin() override;
  ButtonWin(const ButtonWin&) = delete;
  ButtonWin& operator=(const ButtonWin&) = delete;
  LONG OnMouseMove(WinMessage* message) override;
  HGDIOBJ faceObject;
  WORD drawnState;
  WORD restState;
};

// Paints the object and its children now through a DC of the tree's window; an object without a
// parent has its whole window repainted instead.
void PaintWinNow(mmBaseWin* object);
