// Small conversions between window and screen coordinates and of rectangles, and the emptiness tests of
// records that begin with a pointer.
#pragma once

#include "wintypes.h"

void ClientToScreenPoints(HWND window, POINT* points, int count);
void ScreenToClientPoints(HWND window, POINT* points, int count);
// Moves the left and top edges out by dx and dy and the right and bottom edges out by the same; an
// edge whose move would leave -32767 to 32767 stays where it is.
void InflateRectClamped(RECT* rect, int dx, int dy);
// 1 when the record's first pointer (its first member) is null.
BOOL IsItemPairEmpty(const void* record);
BOOL IsNullPointerMember(const void* member);
