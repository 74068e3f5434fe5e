/*
 * Creates, draws and drives the small window objects: bitmaps, rounded rectangles and button
 * faces. A mouse handler changes the object's state and calls PaintWinNow, which draws it at once
 * through its parent's DC instead of waiting for a paint message. A press takes the mouse capture,
 * so a ButtonWin keeps receiving moves outside its rectangle and can drop or regain its pressed
 * look before the release posts the command. Ownership of GDI objects differs: ButtonWin and
 * GdiObjectWin delete theirs, a BitmapWin's loaded bitmap is deleted when another replaces it, and
 * FaceBitmapWin only borrows its picture.
 */
#include "winmgr/grids/smallwinobjects.h"

#include <algorithm>

#include "gdi.h"
#include "user.h"
#include "winmgr/program/programglobals.h"

BitmapWin* ConstructBitmapWin(mmBaseWin* parentObject, const RECT& rect, WORD id, WORD source) {
  auto* object = new BitmapWin(parentObject, rect, 0, nullptr);
  // The source must be set before the image is loaded, since SetBitmapWinImage reads it to choose
  // the module. The object is returned even when loading fails.
  object->bitmapSource = source;
  SetBitmapWinImage(id, object);
  return object;
}

BOOL SetBitmapWinImage(WORD id, BitmapWin* object) {
  if (object == nullptr) return FALSE;
  if (id == object->bitmapId) return TRUE;
  // A null instance makes LoadBitmap look among the system's predefined bitmaps.
  HINSTANCE from = object->bitmapSource == kBitmapFromProgram ? ProgramInstance : nullptr;
  HBITMAP loaded = LoadBitmap(from, MAKEINTRESOURCE(id));
  if (loaded == nullptr) return FALSE;
  // The old bitmap goes only once the new one is loaded, and only when the object owns it.
  if (object->ownsBitmap && object->bitmap != nullptr) DeleteObject(object->bitmap);
  object->bitmap = loaded;
  object->ownsBitmap = true;
  object->bitmapId = id;
  // Only the width is tested. A rectangle 10,10,10,10 with a 32 by 16 bitmap becomes 10,10,42,26;
  // having a width now, it keeps that size for later images.
  if (object->rect.right == object->rect.left) {
    BITMAP info{};
    GetObject(loaded, sizeof info, &info);
    object->rect.right += info.bmWidth;
    object->rect.bottom += info.bmHeight;
  }
  return TRUE;
}

RoundRectWin::RoundRectWin(mmBaseWin* parentObject, const RECT& area, const SIZE* corner, COLORREF colour)
    : ChildWin(parentObject, area, 0), fill(colour) {
  if (corner != nullptr) {
    cornerWidth = static_cast<WORD>(corner->cx);
    cornerHeight = static_cast<WORD>(corner->cy);
  } else {
    const LONG larger = std::max(area.right - area.left, area.bottom - area.top);
    // Adding 3 before dividing rounds a sixth to the nearest whole number: a side of 100 gives 103
    // / 6 = 17.
    cornerWidth = cornerHeight = static_cast<WORD>((larger + 3) / 6);
  }
}

void RoundRectWin::DrawWin(HDC dc) {
  RECT area = GetWinLogicalRect(this, dc);
  OffsetRect(&area, -area.left, -area.top);
  HBRUSH brush = CreateSolidBrush(fill);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
  RoundRect(dc, area.left, area.top, area.right, area.bottom, cornerWidth, cornerHeight);
  SelectObject(dc, oldPen);
  // The brush has to leave the DC before it is deleted.
  SelectObject(dc, oldBrush);
  DeleteObject(brush);
}

ButtonWin::ButtonWin(mmBaseWin* parentObject, const RECT& area, HGDIOBJ face, WORD rest)
    : ChildWin(parentObject, area, 0), faceObject(face), drawnState(rest), restState(rest) {}

ButtonWin::~ButtonWin() {
  if (faceObject != nullptr) DeleteObject(faceObject);
}

LONG ButtonWin::OnMouseDown(WinMessage* message) {
  // In a window class that takes double clicks, the second of two quick presses arrives as a
  // double click, so it counts as a press too.
  if (message->message != WM_LBUTTONDOWN && message->message != WM_LBUTTONDBLCLK) return 0;
  SetMouseCapture(this, this);
  drawnState = kButtonWinPressed;
  PaintWinNow(this);
  return 1;
}

LONG ButtonWin::OnMouseUp(WinMessage* message) {
  if (message->message != WM_LBUTTONUP) return 0;
  return ButtonWinMouseUp(this);
}

LONG ButtonWinMouseUp(ButtonWin* button) {
  if (button == nullptr || (button->drawnState == button->restState && button->restState == kButtonWinUp))
    return 0;
  ReleaseMouseCapture();
  // Posted, not sent, so the command is handled only after the button has taken its new state and
  // been repainted.
  PostMessage(button->window, WM_COMMAND, button->commandId, 0);
  WORD rest = kButtonWinUp;
  // A latching button at rest up goes from 0 to 2 on one release; on the next, its rest state is
  // already 2 and it falls back to 0.
  if (button->buttonKind == kButtonWinLatching && button->restState == kButtonWinUp) rest = kButtonWinLatched;
  button->drawnState = rest;
  button->restState = rest;
  PaintWinNow(button);
  return 1;
}

FaceBitmapWin::FaceBitmapWin(mmBaseWin* parentObject, const RECT& area, HBITMAP picture)
    : ChildWin(parentObject, area, 0), bitmap(picture) {}

void FaceBitmapWin::DrawWin(HDC dc) {
  PaintBitmapWin(dc, this);
}

LONG FaceBitmapWin::OnMouseDown(WinMessage* message) {
  return PressBitmapWin(message, this);
}

LONG PaintBitmapWin(HDC dc, FaceBitmapWin* object) {
  if (dc == nullptr || object == nullptr || object->bitmap == nullptr) return 1;
  BITMAP info{};
  GetObject(object->bitmap, sizeof info, &info);
  const int width = object->rect.right - object->rect.left;
  const int height = object->rect.bottom - object->rect.top;
  // The object's pixels in the DC's units: the copy is stretched by the DC's mapping only.
  const RECT logical = DeviceRectToLogical(dc, RECT{0, 0, width, height});
  const int unitsX = width > 0 ? (logical.right - logical.left) : 0;
  const int unitsY = height > 0 ? (logical.bottom - logical.top) : 0;
  HDC memory = CreateCompatibleDC(dc);
  if (memory == nullptr) return 1;
  HGDIOBJ previous = SelectObject(memory, object->bitmap);
  // With an object 20 wide and a bitmap 40 wide, the up picture is read from x 0 and the down
  // picture from x 20.
  if (width > 0 && info.bmWidth >= 2 * width) {
    const int half = info.bmWidth / 2;
    StretchBlt(dc, 0, 0, unitsX, unitsY, memory, object->pressed != 0 ? half : 0, 0, width, height, SRCCOPY);
  } else if (width > 0 && height > 0) {
    const RECT whole = DeviceRectToLogical(dc, RECT{0, 0, info.bmWidth, info.bmHeight});
    const int shift = object->pressed != 0 ? 2 : 0;
    StretchBlt(dc, shift, shift, whole.right - whole.left, whole.bottom - whole.top, memory, 0, 0,
               info.bmWidth, info.bmHeight, SRCCOPY);
  }
  // The bitmap is the caller's, so it is taken out of the memory DC before that DC goes.
  SelectObject(memory, previous);
  DeleteDC(memory);
  return 1;
}

LONG PressBitmapWin(WinMessage* message, FaceBitmapWin* object) {
  if (object == nullptr || (message->wParam & MK_LBUTTON) == 0) return 0;
  SetMouseCapture(object, object);
  object->pressed = 1;
  PaintWinNow(object);
  return 1;
}

GdiObjectWin::GdiObjectWin(mmBaseWin* parentObject, const RECT& area, HGDIOBJ owned)
    : ChildWin(parentObject, area, 0), gdiObject(owned) {}

GdiObjectWin::~GdiObjectWin() {
  if (gdiObject != nullptr) DeleteObject(gdiObject);
}

LONG ButtonWin::OnMouseMove(WinMessage* message) {
  if ((message->wParam & MK_LBUTTON) == 0) return 0;
  // The point arrives in the object's own coordinates.
  const POINT at = GetWinMessagePoint(*message);
  const RECT own{0, 0, rect.right - rect.left, rect.bottom - rect.top};
  const bool inside = PtInRect(&own, at) != FALSE;
  // Paints only when the pointer crosses the edge; further moves on the same side change nothing.
  if (inside && drawnState == restState) {
    drawnState = kButtonWinPressed;
    PaintWinNow(this);
  } else if (!inside && drawnState != restState) {
    drawnState = restState;
    PaintWinNow(this);
  }
  return 1;
}

void PaintWinNow(mmBaseWin* object) {
  if (object == nullptr) return;
  if (object->parent == nullptr) {
    object->RedrawWin();
    return;
  }
  HDC dc = GetWinObjectDC(object->parent);
  if (dc == nullptr) return;
  // The object's own rectangle is the clip, in the units of the parent's DC.
  const RECT clip = GetWinLogicalRect(object, dc);
  object->PaintWin(dc, clip);
  ReleaseWinObjectDC(object->parent, dc);
}
