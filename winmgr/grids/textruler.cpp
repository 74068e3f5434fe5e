// The ruler's markers and the tab stops made by a press. A tab marker is a child of the ruler like
// the other markers, so the tree deletes it; the ruler's own list only points at them and is emptied
// first.
#include "winmgr/grids/textruler.h"

#include "classlib/except.h"
#include "gdi.h"
#include "user.h"

namespace {

HBITMAP g_dragBitmap = nullptr;
// Where the held marker was taken: the press point in the ruler's coordinates and the marker's
// corner then.
POINT g_pressPoint{};
POINT g_pressCorner{};

SIZE BitmapSize(HBITMAP bitmap) {
  BITMAP shape{};
  if (bitmap == nullptr || GetObject(bitmap, sizeof shape, &shape) == 0)
    return SIZE{kMarkerSide, kMarkerSide};
  return SIZE{shape.bmWidth, shape.bmHeight};
}

// A copy of the bitmap a new marker owns; null for none.
HBITMAP CopyOf(HBITMAP bitmap) {
  if (bitmap == nullptr) return nullptr;
  const SIZE size = BitmapSize(bitmap);
  HDC screen = GetDC(nullptr);
  HBITMAP copy = CreateCompatibleBitmap(screen, size.cx, size.cy);
  HDC from = CreateCompatibleDC(screen);
  HDC to = CreateCompatibleDC(screen);
  if (copy != nullptr && from != nullptr && to != nullptr) {
    HGDIOBJ oldFrom = SelectObject(from, bitmap);
    HGDIOBJ oldTo = SelectObject(to, copy);
    BitBlt(to, 0, 0, size.cx, size.cy, from, 0, 0, SRCCOPY);
    SelectObject(from, oldFrom);
    SelectObject(to, oldTo);
  }
  if (from != nullptr) DeleteDC(from);
  if (to != nullptr) DeleteDC(to);
  ReleaseDC(nullptr, screen);
  return copy;
}

}  // namespace

BitmapCallbackWin::BitmapCallbackWin(mmBaseWin* parentObject, const RECT& area, WinCallback procedure,
                                     HBITMAP picture)
    : CallbackWin(parentObject, area, 0, procedure), bitmap(picture) {}

BitmapCallbackWin::~BitmapCallbackWin() {
  if (bitmap != nullptr) DeleteObject(bitmap);
}

void BitmapCallbackWin::DrawWin(HDC dc) {
  if (bitmap == nullptr) return;
  HDC memory = CreateCompatibleDC(dc);
  if (memory == nullptr) return;
  HGDIOBJ old = SelectObject(memory, bitmap);
  const SIZE size = BitmapSize(bitmap);
  BitBlt(dc, 0, 0, size.cx, size.cy, memory, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  DeleteDC(memory);
}

TextRuler::TextRuler(HWND hwnd, TextRulerControl* textControl) : RootWin(hwnd), control(textControl) {}

TextRuler::~TextRuler() {
  tabStops.RemoveAll();
}

LONG TextRuler::OnMouseDown(WinMessage* message) {
  const POINT at = GetWinMessagePoint(*message);
  const LONG middle = (rect.bottom - rect.top) / 2;
  if (at.y >= middle || leftIndent == nullptr || firstLine == nullptr || rightMargin == nullptr) return 0;
  const LONG leftmost =
      leftIndent->rect.left < firstLine->rect.left ? leftIndent->rect.left : firstLine->rect.left;
  if (at.x <= leftmost || at.x >= rightMargin->rect.left) return 0;
  if (tabStops.GetCount() >= kMostTabStops || control == nullptr || !control->AcceptsChange()) return 0;
  const SIZE size = BitmapSize(tabBitmap);
  const RECT place{at.x - size.cx, middle - kTabMarkerRise, at.x, middle - kTabMarkerRise + size.cy};
  BitmapCallbackWin* marker = nullptr;
  try {
    marker = new BitmapCallbackWin(this, place, DragRulerMarker, CopyOf(tabBitmap));
    tabStops.AddTail(marker);
  } catch (CException* e) {
    e->Delete();
    if (marker != nullptr) DeleteChildObject(marker, this);
    return 0;
  }
  InvalidateWin(marker);
  SetMouseCapture(this, this);
  return 1;
}

LONG TextRuler::DispatchMessageTable(WinMessage* message) {
  if (message->message != WM_SIZE) return 0;
  SetWinRect(RECT{0, 0, LOWORD(message->lParam), HIWORD(message->lParam)});
  DefWindowProc(message->window, message->message, message->wParam, message->lParam);
  return 1;
}

LONG TextRuler::HandleMessage(WinMessage* message) {
  if (message->message == WM_DESTROY) {
    if (g_dragBitmap != nullptr) DeleteObject(g_dragBitmap);
    g_dragBitmap = nullptr;
  } else if (message->message == WM_SIZE) {
    SetWinRect(RECT{0, 0, LOWORD(message->lParam), HIWORD(message->lParam)});
  }
  return static_cast<LONG>(
      DefWindowProc(message->window, message->message, message->wParam, message->lParam));
}

POINT RulerPointOf(const mmBaseWin* marker, const WinMessage& message) {
  const POINT own = GetWinMessagePoint(message);
  return POINT{own.x + marker->rect.left, own.y + marker->rect.top};
}

void TakeRulerMarker(mmBaseWin* marker, TextRuler* ruler, POINT at) {
  g_pressPoint = at;
  g_pressCorner = POINT{marker->rect.left, marker->rect.top};
  ruler->draggedMarker = marker;
  SetMouseCapture(marker, ruler);
}

POINT RulerMarkerDragCorner(POINT at) {
  return POINT{g_pressCorner.x + at.x - g_pressPoint.x, g_pressCorner.y + at.y - g_pressPoint.y};
}

LONG DragRulerMarker(mmBaseWin* marker, WinMessage* message, mmBaseWin* rulerObject) {
  auto* ruler = dynamic_cast<TextRuler*>(rulerObject);
  if (marker == nullptr || ruler == nullptr) return 0;
  const POINT at = RulerPointOf(marker, *message);
  const POINT moved = RulerMarkerDragCorner(at);
  switch (message->message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      TakeRulerMarker(marker, ruler, at);
      return 1;
    case WM_MOUSEMOVE:
      if (ruler->draggedMarker != marker) return 0;
      marker->MoveWinTo(moved);
      return 1;
    case WM_LBUTTONUP:
      break;
    default:
      return 0;
  }
  if (ruler->draggedMarker != marker) return 0;
  const RECT area{0, 0, ruler->rect.right - ruler->rect.left, ruler->rect.bottom - ruler->rect.top};
  ruler->draggedMarker = nullptr;
  ReleaseMouseCapture();
  POSITION listed = ruler->tabStops.Find(marker);
  if (PtInRect(&area, at)) {
    const LONG height = marker->rect.bottom - marker->rect.top;
    marker->MoveWinTo(POINT{moved.x, (area.bottom / 2) - height});
  } else if (listed != nullptr) {
    ruler->tabStops.RemoveAt(listed);
    DeleteChildObject(marker, ruler);
  } else {
    marker->MoveWinTo(g_pressCorner);
  }
  ruler->ApplyRulerMarkers();
  return 1;
}

HBITMAP SetRulerDragBitmap(HBITMAP bitmap) {
  HBITMAP old = g_dragBitmap;
  g_dragBitmap = bitmap;
  return old;
}
