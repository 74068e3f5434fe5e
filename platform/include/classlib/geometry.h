// CPoint, CSize and CRect: the window layer's POINT, SIZE and RECT with value operations. A rectangle
// covers left..right-1 and top..bottom-1; it is empty when right <= left or bottom <= top.
#pragma once

#include <algorithm>

#include "wintypes.h"

// Gives the plain POINT, SIZE and RECT structs arithmetic and comparison while adding no data
// members, so the derived objects hold just the struct's own fields. Operators reduce to a few
// in-place workers: points go through Offset, rectangles through OffsetRect, InflateRect,
// DeflateRect, IntersectRect and UnionRect. The const rectangle operators run the same workers on
// a local copy or a fresh result. The operand's type picks the meaning: a point or size moves a
// rectangle, a RECT pointer changes its margins. Edges are not reordered on construction, so
// NormalizeRect must come first when corners may be reversed.
class CSize;
class CRect;

class CPoint : public POINT {
 public:
  CPoint() noexcept : POINT{0, 0} {}
  CPoint(int initX, int initY) noexcept : POINT{initX, initY} {}
  CPoint(POINT initPt) noexcept : POINT(initPt) {}
  explicit CPoint(SIZE initSize) noexcept : POINT{initSize.cx, initSize.cy} {}
  // The Win16 packing of a point: x in the low word, y in the high word, both signed.
  explicit CPoint(DWORD dwPoint) noexcept
      : POINT{static_cast<SHORT>(LOWORD(dwPoint)), static_cast<SHORT>(HIWORD(dwPoint))} {}

  void Offset(int xOffset, int yOffset) noexcept {
    x += xOffset;
    y += yOffset;
  }
  void Offset(POINT point) noexcept { Offset(point.x, point.y); }
  void Offset(SIZE size) noexcept { Offset(size.cx, size.cy); }

  bool operator==(POINT point) const noexcept { return x == point.x && y == point.y; }
  bool operator!=(POINT point) const noexcept { return !(*this == point); }
  void operator+=(SIZE size) noexcept { Offset(size); }
  void operator-=(SIZE size) noexcept { Offset(-size.cx, -size.cy); }
  void operator+=(POINT point) noexcept { Offset(point); }
  void operator-=(POINT point) noexcept { Offset(-point.x, -point.y); }

  CPoint operator+(SIZE size) const noexcept { return CPoint(x + size.cx, y + size.cy); }
  // Taking away a size gives another point, whereas taking away a point gives a CSize.
  CPoint operator-(SIZE size) const noexcept { return CPoint(x - size.cx, y - size.cy); }
  CPoint operator-() const noexcept { return CPoint(-x, -y); }
  CPoint operator+(POINT point) const noexcept { return CPoint(x + point.x, y + point.y); }
  // The distance between two points.
  inline CSize operator-(POINT point) const noexcept;
  // Moves a copy of the rectangle by this point; a null pointer counts as the all-zero rectangle.
  inline CRect operator+(const RECT* lpRect) const noexcept;
  inline CRect operator-(const RECT* lpRect) const noexcept;
};

class CSize : public SIZE {
 public:
  CSize() noexcept : SIZE{0, 0} {}
  CSize(int initCX, int initCY) noexcept : SIZE{initCX, initCY} {}
  CSize(SIZE initSize) noexcept : SIZE(initSize) {}
  explicit CSize(POINT initPt) noexcept : SIZE{initPt.x, initPt.y} {}
  // Unpacks cx from the low word and cy from the high word, both signed: 0xFFF60014 gives cx 20
  // and cy -10.
  explicit CSize(DWORD dwSize) noexcept
      : SIZE{static_cast<SHORT>(LOWORD(dwSize)), static_cast<SHORT>(HIWORD(dwSize))} {}

  bool operator==(SIZE size) const noexcept { return cx == size.cx && cy == size.cy; }
  bool operator!=(SIZE size) const noexcept { return !(*this == size); }
  void operator+=(SIZE size) noexcept {
    cx += size.cx;
    cy += size.cy;
  }
  void operator-=(SIZE size) noexcept {
    cx -= size.cx;
    cy -= size.cy;
  }
  CSize operator+(SIZE size) const noexcept { return CSize(cx + size.cx, cy + size.cy); }
  CSize operator-(SIZE size) const noexcept { return CSize(cx - size.cx, cy - size.cy); }
  CSize operator-() const noexcept { return CSize(-cx, -cy); }
  CPoint operator+(POINT point) const noexcept { return CPoint(cx + point.x, cy + point.y); }
  CPoint operator-(POINT point) const noexcept { return CPoint(cx - point.x, cy - point.y); }
};

class CRect : public RECT {
 public:
  CRect() noexcept : RECT{0, 0, 0, 0} {}
  CRect(int l, int t, int r, int b) noexcept : RECT{l, t, r, b} {}
  CRect(const RECT& srcRect) noexcept : RECT(srcRect) {}
  // A null pointer is accepted here and gives the all-zero rectangle; UnionRect and the CPoint
  // operators taking a RECT pointer inherit this.
  CRect(const RECT* lpSrcRect) noexcept : RECT(lpSrcRect ? *lpSrcRect : RECT{0, 0, 0, 0}) {}
  // The far corner is exclusive: point (10, 20) with size (30, 40) gives right 40 and bottom 60,
  // so Width() is 30 again.
  CRect(POINT point, SIZE size) noexcept : RECT{point.x, point.y, point.x + size.cx, point.y + size.cy} {}
  CRect(POINT topLeft, POINT bottomRight) noexcept
      : RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y} {}

  // Negative when the edges are reversed; call NormalizeRect first if a true extent is needed.
  int Width() const noexcept { return right - left; }
  int Height() const noexcept { return bottom - top; }
  CSize Size() const noexcept { return CSize(Width(), Height()); }
  // Views left and top in place as a point, which relies on RECT storing them side by side in
  // POINT's order. Writing through the reference moves this corner alone and so changes the size.
  CPoint& TopLeft() noexcept { return *reinterpret_cast<CPoint*>(&left); }
  // The same view over right and bottom; this corner lies just outside the covered area.
  CPoint& BottomRight() noexcept { return *reinterpret_cast<CPoint*>(&right); }
  const CPoint& TopLeft() const noexcept { return *reinterpret_cast<const CPoint*>(&left); }
  const CPoint& BottomRight() const noexcept { return *reinterpret_cast<const CPoint*>(&right); }
  // Integer division rounds toward zero: edges 0 and 3 give 1, but -3 and 0 give -1.
  CPoint CenterPoint() const noexcept { return CPoint((left + right) / 2, (top + bottom) / 2); }

  operator LPRECT() noexcept { return this; }
  operator LPCRECT() const noexcept { return this; }

  BOOL IsRectEmpty() const noexcept { return right <= left || bottom <= top; }
  // Stricter than IsRectEmpty: 5,5,5,5 is empty but not null.
  BOOL IsRectNull() const noexcept { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  // For 0,0,10,10 the point (9, 9) is inside and (10, 9) is not. An empty or reversed rectangle
  // contains no point.
  BOOL PtInRect(POINT point) const noexcept {
    return point.x >= left && point.x < right && point.y >= top && point.y < bottom;
  }
  // Compares edges, not areas, so two empty rectangles with different edges are unequal. The
  // pointer must not be null.
  BOOL EqualRect(const RECT* lpRect) const noexcept {
    return left == lpRect->left && top == lpRect->top && right == lpRect->right && bottom == lpRect->bottom;
  }

  void SetRect(int x1, int y1, int x2, int y2) noexcept {
    left = x1;
    top = y1;
    right = x2;
    bottom = y2;
  }
  void SetRectEmpty() noexcept { SetRect(0, 0, 0, 0); }
  // The cast selects RECT's own assignment. Assigning to *this would pick operator=(const RECT&),
  // which calls CopyRect again without end.
  void CopyRect(const RECT* lpSrcRect) noexcept { *static_cast<RECT*>(this) = *lpSrcRect; }

  // Both sides move, so the width grows by 2x and the height by 2y: 10,10,20,20 inflated by (2, 3)
  // becomes 8,7,22,23. Negative amounts shrink without a limit, so a rectangle 4 wide deflated by
  // 3 ends with left beyond right.
  void InflateRect(int x, int y) noexcept {
    left -= x;
    top -= y;
    right += x;
    bottom += y;
  }
  void InflateRect(SIZE size) noexcept { InflateRect(size.cx, size.cy); }
  // The four members serve as separate outward margins for their edges, not as a position.
  void InflateRect(const RECT* lpRect) noexcept {
    left -= lpRect->left;
    top -= lpRect->top;
    right += lpRect->right;
    bottom += lpRect->bottom;
  }
  void DeflateRect(int x, int y) noexcept { InflateRect(-x, -y); }
  void DeflateRect(SIZE size) noexcept { InflateRect(-size.cx, -size.cy); }
  void DeflateRect(const RECT* lpRect) noexcept {
    left += lpRect->left;
    top += lpRect->top;
    right -= lpRect->right;
    bottom -= lpRect->bottom;
  }
  void OffsetRect(int x, int y) noexcept {
    left += x;
    top += y;
    right += x;
    bottom += y;
  }
  void OffsetRect(POINT point) noexcept { OffsetRect(point.x, point.y); }
  void OffsetRect(SIZE size) noexcept { OffsetRect(size.cx, size.cy); }
  // Swaps the edges of a rectangle given the wrong way round.
  void NormalizeRect() noexcept {
    // The axes are treated separately: 30,5,10,25 becomes 10,5,30,25.
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
  }

  // Both answer FALSE and leave this rectangle empty (all zero) when the result is empty.
  BOOL IntersectRect(const RECT* lpRect1, const RECT* lpRect2) noexcept {
    // The result is built in a local because a source may be this rectangle, as in operator&=.
    // 0,0,10,10 with 5,5,20,20 gives 5,5,10,10; rectangles that merely share an edge give an empty
    // result.
    CRect r(std::max(lpRect1->left, lpRect2->left), std::max(lpRect1->top, lpRect2->top),
            std::min(lpRect1->right, lpRect2->right), std::min(lpRect1->bottom, lpRect2->bottom));
    if (r.IsRectEmpty()) {
      SetRectEmpty();
      return FALSE;
    }
    *this = r;
    return TRUE;
  }
  // An empty source adds nothing.
  BOOL UnionRect(const RECT* lpRect1, const RECT* lpRect2) noexcept {
    // Copies are taken first because operator|= passes this rectangle as a source, which SetRect
    // would overwrite.
    const CRect a(lpRect1);
    const CRect b(lpRect2);
    if (a.IsRectEmpty()) {
      *this = b;
    } else if (b.IsRectEmpty()) {
      *this = a;
    } else {
      // The bounding box may cover area in neither source: 0,0,2,2 with 8,8,10,10 gives 0,0,10,10.
      SetRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom));
    }
    // Reached with an empty result only when both sources are empty; the copied one may still have
    // nonzero edges, which are cleared here.
    if (IsRectEmpty()) {
      SetRectEmpty();
      return FALSE;
    }
    return TRUE;
  }

  void operator=(const RECT& srcRect) noexcept { CopyRect(&srcRect); }
  bool operator==(const RECT& rect) const noexcept { return EqualRect(&rect); }
  bool operator!=(const RECT& rect) const noexcept { return !EqualRect(&rect); }
  void operator+=(POINT point) noexcept { OffsetRect(point); }
  void operator+=(SIZE size) noexcept { OffsetRect(size); }
  void operator+=(const RECT* lpRect) noexcept { InflateRect(lpRect); }
  void operator-=(POINT point) noexcept { OffsetRect(-point.x, -point.y); }
  void operator-=(SIZE size) noexcept { OffsetRect(-size.cx, -size.cy); }
  void operator-=(const RECT* lpRect) noexcept { DeflateRect(lpRect); }
  // The BOOL is dropped; a caller detects no overlap by testing IsRectEmpty afterwards.
  void operator&=(const RECT& rect) noexcept { IntersectRect(this, &rect); }
  void operator|=(const RECT& rect) noexcept { UnionRect(this, &rect); }

  CRect operator+(POINT point) const noexcept {
    CRect r(*this);
    r.OffsetRect(point);
    return r;
  }
  CRect operator-(POINT point) const noexcept {
    CRect r(*this);
    r.OffsetRect(-point.x, -point.y);
    return r;
  }
  CRect operator+(SIZE size) const noexcept {
    CRect r(*this);
    r.OffsetRect(size);
    return r;
  }
  CRect operator-(SIZE size) const noexcept {
    CRect r(*this);
    r.OffsetRect(-size.cx, -size.cy);
    return r;
  }
  CRect operator+(const RECT* lpRect) const noexcept {
    CRect r(*this);
    r.InflateRect(lpRect);
    return r;
  }
  CRect operator-(const RECT* lpRect) const noexcept {
    CRect r(*this);
    r.DeflateRect(lpRect);
    return r;
  }
  CRect operator&(const RECT& rect) const noexcept {
    CRect r;
    r.IntersectRect(this, &rect);
    return r;
  }
  CRect operator|(const RECT& rect) const noexcept {
    CRect r;
    r.UnionRect(this, &rect);
    return r;
  }
};

// These bodies stand after the classes because they return CSize and CRect by value, which needs
// the complete types.
inline CSize CPoint::operator-(POINT point) const noexcept {
  return CSize(x - point.x, y - point.y);
}
inline CRect CPoint::operator+(const RECT* lpRect) const noexcept {
  return CRect(lpRect) + *this;
}
// Moves the rectangle by the negated point: (10, 20) minus 30,40,50,60 gives 20,20,40,40.
inline CRect CPoint::operator-(const RECT* lpRect) const noexcept {
  return CRect(lpRect) - *this;
}
