// Rectangle helpers. A rectangle covers left..right-1 and top..bottom-1; it is empty when
// right <= left or bottom <= top.
#pragma once

#include "wintypes.h"

BOOL SetRect(RECT* rc, int left, int top, int right, int bottom);
BOOL SetRectEmpty(RECT* rc);
BOOL IsRectEmpty(const RECT* rc);
BOOL PtInRect(const RECT* rc, POINT pt);
BOOL OffsetRect(RECT* rc, int dx, int dy);
BOOL InflateRect(RECT* rc, int dx, int dy);
// Both answer FALSE and an empty destination when the result is empty.
BOOL IntersectRect(RECT* dst, const RECT* a, const RECT* b);
BOOL UnionRect(RECT* dst, const RECT* a, const RECT* b);
BOOL EqualRect(const RECT* a, const RECT* b);
BOOL CopyRect(RECT* dst, const RECT* src);
// dst = a minus b, where the difference is still a rectangle; otherwise dst = a.
BOOL SubtractRect(RECT* dst, const RECT* a, const RECT* b);
