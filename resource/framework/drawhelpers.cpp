/*
 * Helpers for rounded scaling, greyed text and bitmaps with one see-through colour. The drawing
 * functions put the context's settings back before they return, and DrawGrayedText gets its colour
 * from GrayTextColorFor.
 */
#include "resource/framework/drawhelpers.h"

#include <cstdlib>
#include <cstring>

// Rounds halves away from zero: 7 * 3 / 2 gives (21 + 1) / 2 = 11, and -7 * 3 / 2 gives -11. The
// product is 64 bits wide so that it cannot overflow. A zero divisor gives -1, which can also be a
// genuine result.
int MulDivRound(int a, int b, int c) {
  if (c == 0) return -1;
  const long long product = static_cast<long long>(a) * b;
  const long long half = std::llabs(static_cast<long long>(c)) / 2;
  const bool negative = (product < 0) != (c < 0);
  const long long magnitude = (std::llabs(product) + half) / std::llabs(static_cast<long long>(c));
  return static_cast<int>(negative ? -magnitude : magnitude);
}

COLORREF GrayTextColorFor(COLORREF background) {
  const COLORREF gray = GetSysColor(COLOR_GRAYTEXT);
  // The system grey serves unless it is 0 or would vanish into the background. The fallback is
  // light grey, or dark grey when the background is that same light grey.
  if (gray != 0 && gray != background) return gray;
  return background == RGB(192, 192, 192) ? RGB(128, 128, 128) : RGB(192, 192, 192);
}

BOOL DrawGrayedText(HDC hdc, COLORREF background, LPCSTR text, int count, const RECT* rc) {
  if (!hdc || !rc) return FALSE;
  // The rectangle is filled even when there is no text to draw, in which case the answer is still
  // FALSE.
  HBRUSH fill = CreateSolidBrush(background);
  FillRect(hdc, rc, fill);
  DeleteObject(fill);
  if (!text) return FALSE;
  // A count of 0 or less means the whole text, up to its terminating zero.
  const int length = count > 0 ? count : static_cast<int>(std::strlen(text));
  const COLORREF gray = GrayTextColorFor(background);
  const COLORREF oldBack = SetBkColor(hdc, background);
  const COLORREF oldText = SetTextColor(hdc, gray);
  BOOL result;
  if (GetSysColor(COLOR_GRAYTEXT) != 0) {
    result = TextOut(hdc, rc->left + 1, rc->top, text, length);
  } else {
    // Without a solid system grey the text is painted in the chosen grey, clipped to the rectangle
    // less its first column, as a grey-brush string would be.
    const int saved = SaveDC(hdc);
    IntersectClipRect(hdc, rc->left + 1, rc->top, rc->right, rc->bottom);
    SetBkMode(hdc, TRANSPARENT);
    result = TextOut(hdc, rc->left + 1, rc->top, text, length);
    // Undoes the clipping and the background mode together; the colours set before SaveDC are put
    // back below.
    RestoreDC(hdc, saved);
  }
  SetTextColor(hdc, oldText);
  SetBkColor(hdc, oldBack);
  return result;
}

BOOL DrawTransparentBitmap(HDC hdc, HBITMAP bitmap, int x, int y, COLORREF transparent) {
  return DrawTransparentBitmap(hdc, bitmap, x, y, transparent, FALSE, FALSE);
}

BOOL DrawTransparentBitmap(HDC hdc, HBITMAP bitmap, int x, int y, COLORREF transparent, BOOL mirrorX,
                           BOOL mirrorY) {
  BITMAP info{};
  if (!hdc || !bitmap || !GetObject(bitmap, sizeof info, &info)) return FALSE;
  const int width = info.bmWidth, height = info.bmHeight;
  if (width <= 0 || height <= 0) return TRUE;
  // Colours and background mode are changed below without being kept one by one; both ways out
  // after this restore this state.
  const int saved = SaveDC(hdc);
  // The bitmap's pixel size in the context's logical units.
  POINT extent[2] = {{0, 0}, {width, height}};
  DPtoLP(hdc, extent, 2);
  const int logicalWidth = extent[1].x - extent[0].x;
  const int logicalHeight = extent[1].y - extent[0].y;
  // A mirrored direction is drawn from the far edge back, over the same place.
  const int left = mirrorX ? x + logicalWidth : x;
  // With x = 10 and a logical width of 16, a mirrored blit starts at 26 and runs -16 across.
  // StretchBlt mirrors when the signs of source and target extents differ.
  const int top = mirrorY ? y + logicalHeight : y;
  const int across = mirrorX ? -logicalWidth : logicalWidth;
  const int down = mirrorY ? -logicalHeight : logicalHeight;

  if (GetDeviceCaps(hdc, CAPS1) & C1_TRANSPARENT) {
    // The device keys the colour out itself: one blit, no mask.
    HDC source = CreateCompatibleDC(hdc);
    const BOOL ok = source != nullptr;
    if (ok) {
      HGDIOBJ oldSource = SelectObject(source, bitmap);
      SetBkMode(hdc, NEWTRANSPARENT);
      SetBkColor(hdc, transparent);
      StretchBlt(hdc, left, top, across, down, source, 0, 0, width, height, SRCCOPY);
      SelectObject(source, oldSource);
      DeleteDC(source);
    }
    RestoreDC(hdc, saved);
    return ok;
  }

  HDC source = CreateCompatibleDC(hdc);
  HDC image = CreateCompatibleDC(hdc);
  HDC mask = CreateCompatibleDC(hdc);
  HBITMAP imageBits = CreateCompatibleBitmap(hdc, width, height);
  // One bit per pixel: a blit from a colour context into it turns pixels of the source's
  // background colour white and all others black.
  HBITMAP maskBits = CreateBitmap(width, height, 1, 1, nullptr);
  BOOL ok = source && image && mask && imageBits && maskBits;
  if (ok) {
    HGDIOBJ oldSource = SelectObject(source, bitmap);
    HGDIOBJ oldImage = SelectObject(image, imageBits);
    HGDIOBJ oldMask = SelectObject(mask, maskBits);
    // The mask is white where the bitmap has the transparent colour. The image is a copy, so the
    // caller's bitmap is never changed.
    SetBkColor(source, transparent);
    BitBlt(mask, 0, 0, width, height, source, 0, 0, SRCCOPY);
    BitBlt(image, 0, 0, width, height, source, 0, 0, SRCCOPY);
    SetBkColor(image, RGB(0, 0, 0));
    SetTextColor(image, RGB(255, 255, 255));
    // A blit from the mask paints white bits in the target's background colour and black bits in
    // its text colour. Here that means black over transparent pixels, which ANDs them to 0, and
    // white over the rest, which keeps them.
    BitBlt(image, 0, 0, width, height, mask, 0, 0, SRCAND);
    SetBkColor(hdc, RGB(255, 255, 255));
    SetTextColor(hdc, RGB(0, 0, 0));
    // The colours are now the other way round: AND leaves the target as it is under transparent
    // pixels and blackens it under the others. The OR that follows adds the image there, and its
    // black transparent pixels change nothing.
    StretchBlt(hdc, left, top, across, down, mask, 0, 0, width, height, SRCAND);
    StretchBlt(hdc, left, top, across, down, image, 0, 0, width, height, SRCPAINT);
    // The bitmaps must be out of their contexts before they are deleted below.
    SelectObject(mask, oldMask);
    SelectObject(image, oldImage);
    SelectObject(source, oldSource);
  }
  // Each handle is tested on its own, because any of the five may have failed while others exist;
  // nothing was drawn then.
  if (maskBits) DeleteObject(maskBits);
  if (imageBits) DeleteObject(imageBits);
  if (mask) DeleteDC(mask);
  if (image) DeleteDC(image);
  if (source) DeleteDC(source);
  RestoreDC(hdc, saved);
  return ok;
}
