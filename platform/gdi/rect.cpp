// Rectangle helpers.
#include <algorithm>

#include "gdi.h"

// Does plain arithmetic on caller-owned rectangles whose right and bottom edges lie outside them.
// A rectangle with no width or height, or with crossed edges, counts as empty, and the combining
// calls share that test. Those calls write zeros and return FALSE when nothing is left, and read
// their inputs before writing, so the destination may be one of the sources.
BOOL SetRect(RECT* rc, int left, int top, int right, int bottom) {
  if (!rc) return FALSE;
  *rc = RECT{left, top, right, bottom};
  return TRUE;
}

BOOL SetRectEmpty(RECT* rc) {
  return SetRect(rc, 0, 0, 0, 0);
}

BOOL IsRectEmpty(const RECT* rc) {
  return !rc || rc->right <= rc->left || rc->bottom <= rc->top;
}

// With left 0 and right 10, x = 9 is inside and x = 10 is not.
BOOL PtInRect(const RECT* rc, POINT pt) {
  return rc && pt.x >= rc->left && pt.x < rc->right && pt.y >= rc->top && pt.y < rc->bottom;
}

BOOL OffsetRect(RECT* rc, int dx, int dy) {
  if (!rc) return FALSE;
  rc->left += dx;
  rc->right += dx;
  rc->top += dy;
  rc->bottom += dy;
  return TRUE;
}

// Negative amounts shrink and may cross the edges: 0..4 shrunk by 3 becomes 3..1, which
// IsRectEmpty reports as empty.
BOOL InflateRect(RECT* rc, int dx, int dy) {
  if (!rc) return FALSE;
  rc->left -= dx;
  rc->right += dx;
  rc->top -= dy;
  rc->bottom += dy;
  return TRUE;
}

BOOL IntersectRect(RECT* dst, const RECT* a, const RECT* b) {
  if (!dst) return FALSE;
  if (!a || !b || IsRectEmpty(a) || IsRectEmpty(b)) {
    SetRectEmpty(dst);
    return FALSE;
  }
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  if (IsRectEmpty(&r)) {
    SetRectEmpty(dst);
    return FALSE;
  }
  *dst = r;
  return TRUE;
}

// An empty or null input adds nothing, so its coordinates do not stretch the result.
BOOL UnionRect(RECT* dst, const RECT* a, const RECT* b) {
  if (!dst) return FALSE;
  const bool ea = !a || IsRectEmpty(a);
  const bool eb = !b || IsRectEmpty(b);
  if (ea && eb) {
    SetRectEmpty(dst);
    return FALSE;
  }
  if (ea) {
    *dst = *b;
  } else if (eb) {
    *dst = *a;
  } else {
    *dst = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                std::max(a->bottom, b->bottom)};
  }
  return TRUE;
}

// Compares coordinates only, so two empty rectangles at different places are unequal.
BOOL EqualRect(const RECT* a, const RECT* b) {
  return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

BOOL CopyRect(RECT* dst, const RECT* src) {
  if (!dst || !src) return FALSE;
  *dst = *src;
  return TRUE;
}

BOOL SubtractRect(RECT* dst, const RECT* a, const RECT* b) {
  if (!dst || !a) return FALSE;
  if (IsRectEmpty(a)) {
    SetRectEmpty(dst);
    return FALSE;
  }
  RECT r = *a;
  RECT cut;
  if (b && IntersectRect(&cut, a, b)) {
    // The cut is already clipped to a, so reaching an edge means equalling it.
    const bool fullX = cut.left <= a->left && cut.right >= a->right;
    const bool fullY = cut.top <= a->top && cut.bottom >= a->bottom;
    if (fullX && fullY) {
      SetRectEmpty(dst);
      return FALSE;
    }
    // Only a cut spanning a whole side leaves a rectangle.
    if (fullX) {
      if (cut.top <= a->top)
        r.top = cut.bottom;
      else if (cut.bottom >= a->bottom)
        r.bottom = cut.top;
    } else if (fullY) {
      // Taking 0..4 from 0..10 at full height leaves 4..10. A cut strictly inside would leave two
      // pieces, so r stays whole.
      if (cut.left <= a->left)
        r.left = cut.right;
      else if (cut.right >= a->right)
        r.right = cut.left;
    }
  }
  *dst = r;
  return TRUE;
}
