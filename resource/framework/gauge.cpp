/*
 * Keeps the whole state of a progress bar in its window's extra bytes: WM_CREATE writes defaults,
 * WM_SIZE records the size, WM_COMMAND changes a colour, the range or the position, and WM_PAINT
 * reads it all back. Range and position are stored with 32 bits but compared and drawn as signed
 * 16-bit values. Setting either one holds the position at or below the range, and the painting
 * clamps the bar to the frame.
 */
#include "resource/framework/gauge.h"

#include <cstdio>
#include <cstring>

#include "resource/framework/drawhelpers.h"

namespace {

// Takes the low word as signed: 100 stays 100, 65535 becomes -1 and 40000 becomes -25536.
SHORT Low16(LONG value) {
  return static_cast<SHORT>(LOWORD(value));
}

// LineTo leaves out its end point, so the last of the points is not painted: callers name one
// pixel further or let the next line start there. The pen is selected out again before it is
// deleted, as a pen still in use by a context must not be.
void DrawLine(HDC hdc, COLORREF color, const POINT* points, int count) {
  HPEN pen = CreatePen(PS_SOLID, 0, color);
  HGDIOBJ old = SelectObject(hdc, pen);
  MoveTo(hdc, points[0].x, points[0].y);
  for (int i = 1; i < count; ++i) LineTo(hdc, points[i].x, points[i].y);
  SelectObject(hdc, old);
  DeleteObject(pen);
}

void FillArea(HDC hdc, COLORREF color, int left, int top, int right, int bottom) {
  // FillRect leaves out the right and bottom edges. Empty areas, such as the bar at position 0,
  // end here.
  if (right <= left || bottom <= top) return;
  HBRUSH brush = CreateSolidBrush(color);
  const RECT rc{left, top, right, bottom};
  FillRect(hdc, &rc, brush);
  DeleteObject(brush);
}

void PaintGauge(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  const int w = static_cast<SHORT>(GetWindowWord(hwnd, kGaugeWidth));
  const int h = static_cast<SHORT>(GetWindowWord(hwnd, kGaugeHeight));
  const int range = Low16(GetWindowLong(hwnd, kGaugeRange));
  const int position = Low16(GetWindowLong(hwnd, kGaugePosition));

  const POINT outerDark[] = {{w - 2, 0}, {0, 0}, {0, h - 1}};
  const POINT outerLight[] = {{0, h - 1}, {w - 1, h - 1}, {w - 1, -1}};
  const POINT innerDark[] = {{w - 3, 1}, {1, 1}, {1, h - 2}};
  const POINT innerLight[] = {{1, h - 2}, {w - 2, h - 2}, {w - 2, 0}};
  DrawLine(hdc, RGB(128, 128, 128), outerDark, 3);
  DrawLine(hdc, RGB(255, 255, 255), outerLight, 3);
  DrawLine(hdc, RGB(0, 0, 0), innerDark, 3);
  DrawLine(hdc, RGB(192, 192, 192), innerLight, 3);

  const int left = 2, top = 2, right = w - 1, bottom = h - 1;
  // For a width of 103 the bar runs from 2 to 102; position 50 of 100 gives x = 52, so the bar
  // fills columns 2 to 50 and the background 51 to 100. With a range of 0 a position of 1 or more
  // fills the bar and 0 leaves it empty.
  int x = range != 0 ? left + MulDivRound(position, right - left, range) : left + position * (right - left);
  if (x > right) x = right;
  // A negative position would paint over the frame to the left of the bar.
  if (x < left) x = left;
  // The areas a penless rectangle would fill (one pixel short on the right and at the bottom, so the
  // inner frame stays), with the background taking the column between, which would otherwise keep
  // whatever the previous paint left there.
  const int split = x - 1 > left ? x - 1 : left;
  FillArea(hdc, static_cast<COLORREF>(GetWindowLong(hwnd, kGaugeBarColor)), left, top, split, bottom - 1);
  if (x < right)
    FillArea(hdc, static_cast<COLORREF>(GetWindowLong(hwnd, kGaugeBackColor)), split, top, right - 1,
             bottom - 1);

  char text[16];
  // Taken from the clamped pixel position, not from position and range, so it stays within 0 to
  // 100 but is coarse on a narrow gauge: with 10 pixels, position 25 of 100 gives 3 pixels and
  // shows 30%.
  const int percent = right > left ? MulDivRound(100, x - left, right - left) : 100;
  std::snprintf(text, sizeof text, "%d%%", percent);
  const int length = static_cast<int>(std::strlen(text));
  SIZE size{};
  GetTextExtentPoint(hdc, text, length, &size);
  HDC memory = CreateCompatibleDC(hdc);
  HBITMAP bitmap = CreateCompatibleBitmap(hdc, size.cx, size.cy);
  if (memory && bitmap) {
    HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
    HGDIOBJ oldFont = SelectObject(memory, GetCurrentObject(hdc, OBJ_FONT));
    // SRCINVERT below combines these colours with what is painted: black changes nothing and cyan
    // flips green and blue, so the default red bar shows white digits and the white background red
    // ones. The areas must be filled afresh first, or the old digits would mix with the new.
    SetTextColor(memory, RGB(0, 255, 255));
    SetBkColor(memory, RGB(0, 0, 0));
    SetBkMode(memory, OPAQUE);
    TextOut(memory, 0, 0, text, length);
    // Halved as unsigned 16-bit values: a gauge narrower than its text shows none.
    const int tx = static_cast<WORD>(right - left - size.cx) / 2;
    // With a difference of -4 the cast gives 65532 and the half is 32766, far outside the window.
    const int ty = static_cast<WORD>(bottom - size.cy + 1) / 2;
    BitBlt(hdc, tx, ty, size.cx, size.cy, memory, 0, 0, SRCINVERT);
    // The font is borrowed from the window's context and is not deleted here; the bitmap must
    // leave the memory context before DeleteObject.
    SelectObject(memory, oldFont);
    SelectObject(memory, oldBitmap);
  }
  if (bitmap) DeleteObject(bitmap);
  if (memory) DeleteDC(memory);
  EndPaint(hwnd, &ps);
}

}  // namespace

LRESULT CALLBACK GasGaugeWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE: {
      const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
      SetWindowLong(hwnd, kGaugeRange, 100);
      SetWindowLong(hwnd, kGaugePosition, 0);
      SetWindowWord(hwnd, kGaugeWidth, static_cast<WORD>(cs ? cs->cx : 0));
      SetWindowWord(hwnd, kGaugeHeight, static_cast<WORD>(cs ? cs->cy : 0));
      SetWindowLong(hwnd, kGaugeBackColor, static_cast<LONG>(RGB(255, 255, 255)));
      SetWindowLong(hwnd, kGaugeBarColor, static_cast<LONG>(RGB(255, 0, 0)));
      return 1;
    }
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS;
    case WM_SIZE:
      SetWindowWord(hwnd, kGaugeWidth, LOWORD(lParam));
      SetWindowWord(hwnd, kGaugeHeight, HIWORD(lParam));
      return 1;
    case WM_COMMAND: {
      const LONG value = static_cast<LONG>(lParam);
      switch (wParam) {
        case kGaugeSetBarColor:
          SetWindowLong(hwnd, kGaugeBarColor, value);
          break;
        case kGaugeSetBackColor:
          SetWindowLong(hwnd, kGaugeBackColor, value);
          break;
        case kGaugeSetRange:
          // Lowering the range to 50 with the position at 80 moves the position to 50; raising the
          // range leaves it alone.
          SetWindowLong(hwnd, kGaugeRange, value);
          if (Low16(GetWindowLong(hwnd, kGaugePosition)) > Low16(value))
            SetWindowLong(hwnd, kGaugePosition, value);
          break;
        case kGaugeSetPosition: {
          const LONG range = GetWindowLong(hwnd, kGaugeRange);
          SetWindowLong(hwnd, kGaugePosition, Low16(value) > Low16(range) ? range : value);
          break;
        }
        default:
          return 1;
      }
      // No erasing is asked for, since the painting refills the inside itself and an erase would
      // only flicker.
      InvalidateRect(hwnd, nullptr, FALSE);
      return 1;
    }
    case WM_PAINT:
      PaintGauge(hwnd);
      return 1;
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

BOOL RegisterGasGaugeClass(HINSTANCE instance) {
  WNDCLASS wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = GasGaugeWndProc;
  // The window procedure writes up to offset 19, so a smaller value would make the colour writes
  // fail.
  wc.cbWndExtra = kGaugeExtraBytes;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_WINDOW + 1));
  wc.lpszClassName = kGaugeClassName;
  if (RegisterClass(&wc)) return TRUE;
  WNDCLASS existing;
  return GetClassInfo(instance, kGaugeClassName, &existing);
}
