// Helpers for the tests of minimised windows: the screen's pixels of an icon and its title.
#pragma once

#include "user.h"

namespace usertest {

// The screen's pixels in a rectangle against the application icon drawn on the background.
inline int PixelsUnlikeTheIcon(const RECT& icon, COLORREF background) {
  int cx = GetSystemMetrics(SM_CXICON), cy = GetSystemMetrics(SM_CYICON);
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, cx, cy);
  HGDIOBJ old = SelectObject(memory, bitmap);
  HBRUSH fill = CreateSolidBrush(background);
  RECT all = {0, 0, cx, cy};
  FillRect(memory, &all, fill);
  DrawIcon(memory, 0, 0, LoadIcon(nullptr, IDI_APPLICATION));
  int differ = 0;
  for (int y = 0; y < cy; ++y) {
    for (int x = 0; x < cx; ++x) {
      if (GetPixel(screen, icon.left + x, icon.top + y) != GetPixel(memory, x, y)) ++differ;
    }
  }
  SelectObject(memory, old);
  DeleteObject(fill);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return differ;
}

// The box around the pixels in a rectangle that are not the background (empty when there are none).
inline RECT NotBackground(const RECT& area, COLORREF background) {
  RECT box = {0, 0, 0, 0};
  HDC screen = GetDC(nullptr);
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      if (GetPixel(screen, x, y) == background) continue;
      RECT dot = {x, y, x + 1, y + 1};
      UnionRect(&box, &box, &dot);
    }
  }
  ReleaseDC(nullptr, screen);
  return box;
}

}  // namespace usertest
