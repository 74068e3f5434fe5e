// Drawing helpers the object kinds share for pictures: a bitmap copied or stretched into a rectangle
// of the drawing DC, and points scaled from one rectangle into another.
#pragma once

#include "gdi.h"
#include "wintypes.h"

// Copies the bitmap into the rectangle (drawing-DC units, its corners rounded to device pixels):
// unstretched at the top-left when the rectangle has the bitmap's size in pixels or noStretch is
// set, else stretched to fill it. FALSE when there is no drawing DC or bitmap, or the copy fails.
BOOL DrawBitmapInRect(HBITMAP bitmap, const RECT& rect, BOOL noStretch);

// A point of 16-bit coordinates, as shapes keep their points.
struct ShortPoint {
  SHORT x;
  SHORT y;
};

// Scales count points (16-bit pairs, in place) from the source rectangle into the target: each
// coordinate keeps its place across the rectangle's extent (right - left + 1), rounded to nearest.
// A source of no extent maps onto the target's left or top.
void MapPointsBetweenRects(ShortPoint* points, const RECT& target, const RECT& source, int count);
