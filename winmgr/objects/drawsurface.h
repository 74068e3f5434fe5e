// Drawing surfaces and the frame styles of view objects. An object's outline in a frame style (the
// sunken and raised bevels, the double frame) is drawn through a surface: one that paints on a
// device context, or one that only marks in the view pane what painting would touch, so that the
// same shape code serves painting and invalidation and the two never disagree about the area.
//
// Rectangles are in the coordinates of the surface's DC (the view DC's twips); a frame's sizes and
// insets are whole pixels of that DC, so that its lines lie side by side at any zoom. A surface puts
// back every pen, brush and clip region it selected and deletes what it made, but for the frame pens,
// which are kept for reuse (keptpens.h).
#pragma once

#include "classlib/dc.h"
#include "datamgr/documents/viewrecord.h"
#include "gdi.h"
#include "wintypes.h"

// The line styles drawn as frames rather than as a line.
inline constexpr WORD kLineStyleSunkenFrame = 1;
inline constexpr WORD kLineStyleRaisedFrame = 2;
inline constexpr WORD kLineStyleDoubleFrame = 7;

// The grey of a bevel's lit and shaded lines.
inline constexpr COLORREF kBevelLightGrey = RGB(0xC0, 0xC0, 0xC0);
inline constexpr COLORREF kBevelWhite = RGB(0xFF, 0xFF, 0xFF);
inline constexpr COLORREF kBevelDarkGrey = RGB(0x80, 0x80, 0x80);

// A rectangle of four 16-bit coordinates, as objects' DC rectangles are held.
struct ShapeRect {
  SHORT left;
  SHORT top;
  SHORT right;
  SHORT bottom;
  bool operator==(const ShapeRect&) const = default;
};

enum class ShapeKind : BYTE {
  kRectangle,
  kEllipse,    // inscribed in the rectangle
  kRoundRect,  // corners a quarter of the smaller side
};

// A shape: its kind over its own copy of a rectangle.
class ShapeHolder {
 public:
  ShapeHolder(ShapeKind kind, const ShapeRect& rect) : m_kind(kind), m_rect(rect) {}
  ShapeKind Kind() const { return m_kind; }
  const ShapeRect& Rect() const { return m_rect; }
  void SetRect(const ShapeRect& rect) { m_rect = rect; }

 private:
  ShapeKind m_kind;
  ShapeRect m_rect;
};

class DrawSurface {
 public:
  // The owner is the object drawn: its marks go to the view pane only while it is one of the
  // current view's objects (null: never).
  explicit DrawSurface(const ViewObjectEntry* owner) : m_owner(owner) {}
  virtual ~DrawSurface() = default;
  DrawSurface(const DrawSurface&) = delete;
  DrawSurface& operator=(const DrawSurface&) = delete;

  // --- What the frame drawing asks of every surface ---
  // The DC the surface's rectangles are in (null: they are device pixels already).
  virtual HDC UnitsDc() const = 0;
  // The shape drawn plainly, with the pen and brush selected.
  virtual void DrawPlainShape(const ShapeHolder& shape) = 0;
  // A pen one pixel wide of the colour, kept for reuse (the caller never deletes it); null on a
  // surface that paints nothing or when none can be made.
  virtual HPEN MakeFramePen(COLORREF colour) = 0;
  // Selects a pen or brush; answers the one selected before (null where nothing is selected).
  virtual HGDIOBJ SelectDrawingObject(HGDIOBJ object) = 0;
  // Limits drawing to the polygon (device units) within what was drawable already: FALSE, the limit
  // left as it was, when no region can be made for it. RestoreClip undoes a limit that was made.
  virtual BOOL ClipToPolygon(const POINT* points, int count) = 0;
  virtual void RestoreClip() = 0;

  // --- The surface's operations ---
  // A new shape over a copy of the rectangle.
  virtual ShapeHolder MakeShapeHolder(ShapeKind kind, const ShapeRect& rect);
  // Gives the shape the rectangle when it differs.
  virtual void AssignShapeHolder(ShapeHolder& shape, const ShapeRect& rect);
  // The shape outlined in the attributes' line style: bevels (styles 1 and 2) when the shape is more
  // than five pixels wide and high, the double frame (7) when more than four, else the plain shape.
  virtual void DrawFramedShape(const DrawAttributes& attributes, const ShapeHolder& shape);
  // A rounded rectangle whose corners are a quarter of its smaller side, both ways.
  virtual void RoundRect(const ShapeRect& rect) = 0;
  // Hands a rectangle to what the surface wraps: the painting surface limits its DC's drawing to it,
  // the invalidating one marks it.
  virtual void Forward(SHORT left, SHORT top, SHORT right, SHORT bottom) = 0;
  // A nested drawing: counted, and handed to what the surface wraps (the painting surface saves and
  // restores its DC's state). An end without a begin does nothing.
  virtual void BeginNested();
  virtual void EndNested();
  // Marks the rectangle in the view pane, erasing, when the owner is one of the current view's
  // objects: converted through the pane's DC to its device units.
  virtual void Invalidate(const ShapeRect& rect);
  virtual void Invalidate(const RECT& rect);
  // Operations a surface may give a meaning to; empty here.
  virtual void SpareOperation() {}
  virtual void SecondSpareOperation() {}

  WORD Nesting() const { return m_nesting; }

 protected:
  // What a double frame draws with when the line colour is none, and when the fill is none.
  HPEN m_defaultPen = nullptr;
  HBRUSH m_hollowBrush = nullptr;

 private:
  void DrawBevel(const DrawAttributes& attributes, const ShapeHolder& shape, const RECT& pixels);
  void DrawDoubleFrame(const DrawAttributes& attributes, const ShapeHolder& shape, const RECT& pixels);
  // The rectangle in device pixels, left above right and top above bottom; the pixels back in the
  // surface's coordinates.
  RECT ToPixels(const ShapeRect& rect) const;
  ShapeRect FromPixels(const RECT& pixels) const;

  const ViewObjectEntry* m_owner;
  WORD m_nesting = 0;
};

// Paints on a device context: the pen and brush selected when it was made are the defaults.
class PaintSurface : public DrawSurface {
 public:
  PaintSurface(CDC& dc, const ViewObjectEntry* owner);
  // Puts back a clip limit and the DC states of nested drawings still open.
  ~PaintSurface() override;
  PaintSurface(const PaintSurface&) = delete;
  PaintSurface& operator=(const PaintSurface&) = delete;

  HDC UnitsDc() const override { return m_dc.GetSafeHdc(); }
  void DrawPlainShape(const ShapeHolder& shape) override;
  HPEN MakeFramePen(COLORREF colour) override;
  HGDIOBJ SelectDrawingObject(HGDIOBJ object) override;
  BOOL ClipToPolygon(const POINT* points, int count) override;
  void RestoreClip() override;
  void RoundRect(const ShapeRect& rect) override;
  void Forward(SHORT left, SHORT top, SHORT right, SHORT bottom) override;
  void BeginNested() override;
  void EndNested() override;

 private:
  CDC& m_dc;
  // The clip region before the limit, while one is made.
  HRGN m_savedClip = nullptr;
  BOOL m_hadClip = FALSE;
};

// Paints nothing: each shape drawn marks its bounds in the current view pane instead.
class InvalidateSurface : public DrawSurface {
 public:
  explicit InvalidateSurface(const ViewObjectEntry* owner) : DrawSurface(owner) {}

  HDC UnitsDc() const override;
  void DrawPlainShape(const ShapeHolder& shape) override;
  HPEN MakeFramePen(COLORREF) override { return nullptr; }
  HGDIOBJ SelectDrawingObject(HGDIOBJ) override { return nullptr; }
  BOOL ClipToPolygon(const POINT*, int) override { return FALSE; }
  void RestoreClip() override {}
  void RoundRect(const ShapeRect& rect) override;
  void Forward(SHORT left, SHORT top, SHORT right, SHORT bottom) override;
};
