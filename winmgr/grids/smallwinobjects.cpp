#include "winmgr/grids/smallwinobjects.h"

#include <algorithm>

#include "gdi.h"
#include "user.h"
#include "winmgr/program/programglobals.h"

BitmapWin* ConstructBitmapWin(mmBaseWin* parentObject, const RECT& rect, WORD id, WORD source) {
  auto* object = new BitmapWin(parentObject, rect, 0, nullptr);
  object->bitmapSource = source;
  SetBitmapWinImage(id, object);
  return object;
}

BOOL SetBitmapWinImage(WORD id, BitmapWin* object) {
  if (object == nullptr) return FALSE;
  if (id == object->bitmapId) return TRUE;
  HINSTANCE from = object->bitmapSource == kBitmapFromProgram ? ProgramInstance : nullptr;
  HBITMAP loaded = LoadBitmap(from, MAKEINTRESOURCE(id));
  if (loaded == nullptr) return FALSE;
  if (object->ownsBitmap && object->bitmap != nullptr) DeleteObject(object->bitmap);
  object->bitmap = loaded;
  object->ownsBitmap = true;
  object->bitmapId = id;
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
  SelectObject(dc, oldBrush);
  DeleteObject(brush);
}

ButtonWin::ButtonWin(mmBaseWin* parentObject, const RECT& area, HGDIOBJ face, WORD rest)
    : ChildWin(parentObject, area, 0), faceObject(face), drawnState(rest), restState(rest) {}

ButtonWin::~ButtonWin() {
  if (faceObject != nullptr) DeleteObject(faceObject);
}

LONG ButtonWin::OnMouseMove(WinMessage* message) {
  if ((message->wParam & MK_LBUTTON) == 0) return 0;
  // The point arrives in the object's own coordinates.
  const POINT at = GetWinMessagePoint(*message);
  const RECT own{0, 0, rect.right - rect.left, rect.bottom - rect.top};
  const bool inside = PtInRect(&own, at) != FALSE;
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
  const RECT clip = GetWinLogicalRect(object, dc);
  object->PaintWin(dc, clip);
  ReleaseWinObjectDC(object->parent, dc);
}
