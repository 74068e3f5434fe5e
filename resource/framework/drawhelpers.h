// Drawing helpers of the owner-drawn controls: a disabled item's text in grey and a bitmap drawn with
// one colour left transparent.
#pragma once

#include "user.h"

// Fills rc with the background colour and writes the text (count characters, or all of it for a
// count of 0 or less) in grey at (rc.left + 1, rc.top). Answers the text output's result.
BOOL DrawGrayedText(HDC hdc, COLORREF background, LPCSTR text, int count, const RECT* rc);

// The grey DrawGrayedText uses on a background: the system's grey text colour unless that is 0 or the
// background itself, then RGB(128,128,128) on light grey and RGB(192,192,192) on anything else.
COLORREF GrayTextColorFor(COLORREF background);

// Draws the whole bitmap with its top-left corner at (x, y) (its pixel size taken as device units),
// leaving the destination unchanged where the bitmap has the transparent colour. The context's state
// is the same afterwards.
BOOL DrawTransparentBitmap(HDC hdc, HBITMAP bitmap, int x, int y, COLORREF transparent);
// The same mirrored left to right and (or) top to bottom in its place; both turn it by 180 degrees.
BOOL DrawTransparentBitmap(HDC hdc, HBITMAP bitmap, int x, int y, COLORREF transparent, BOOL mirrorX,
                           BOOL mirrorY);

// MulDiv's rounding: a * b / c rounded half away from zero; -1 for c = 0.
int MulDivRound(int a, int b, int c);
