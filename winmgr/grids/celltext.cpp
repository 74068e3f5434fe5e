// Cell texts and headings. The attributes are selected through the draw cache, so that the cells of
// one style drawn one after another select their font once.
#include "winmgr/grids/celltext.h"

#include <cstring>

#include "gdi.h"
#include "user.h"
#include "winmgr/objects/drawattributes.h"
#include "winmgr/objects/objectcolours.h"
#include "winmgr/program/viewcontext.h"

namespace {

// Makes the drawing's DC the one the attributes are selected into while it lives.
class DrawingOn {
 public:
  explicit DrawingOn(HDC dc) : saved_(DrawingDC) { DrawingDC = dc; }
  DrawingOn(const DrawingOn&) = delete;
  DrawingOn& operator=(const DrawingOn&) = delete;
  ~DrawingOn() { DrawingDC = saved_; }

 private:
  HDC saved_;
};

void SelectStyle(HDC dc, const RTextStyle& style) {
  SelectDrawAttributes(style.attributes, 0, kSelectFont);
  if (IsValidColour(style.attributes.fillColour)) SetBkColor(dc, DeviceColour(style.attributes.fillColour));
}

WORD StyleAlignment(const RTextStyle& style) {
  return static_cast<WORD>(style.attributes.font.flags & kCellAlignMask);
}

UINT HorizontalFormat(WORD alignment) {
  if ((alignment & kCellAlignLeft) != 0) return DT_LEFT;
  if ((alignment & kCellAlignRight) != 0) return DT_RIGHT;
  return DT_CENTER;
}

void IndentAlignedSide(RECT* rect, WORD alignment, int inset) {
  if ((alignment & kCellAlignLeft) != 0)
    rect->left += inset;
  else if ((alignment & kCellAlignRight) != 0)
    rect->right -= inset;
}

LONG VerticalShift(WORD alignment, LONG room) {
  if ((alignment & kCellAlignMiddle) != 0) return room / 2;
  if ((alignment & kCellAlignBottom) != 0) return room;
  return 0;
}

void ClearRect(HDC dc, const RECT& rect) {
  ExtTextOut(dc, rect.left, rect.top, ETO_OPAQUE | ETO_CLIPPED, &rect, "", 0, nullptr);
}

LPCSTR FetchedText(GridCellSource* source, const VPos* row, const VPos* column) {
  SharedCellText()[0] = '\0';
  if (source == nullptr || source->FetchCellText(row, column) == 0) return "";
  if (HGLOBAL block = SharedCellBlock()) {
    if (auto* text = static_cast<LPCSTR>(GlobalLock(block))) return text;
  }
  return SharedCellText();
}

// Draws the four sides from the bottom-left corner, left, top, right and bottom, making a pen only
// when the colour changes.
void DrawHeadingFrame(HDC dc, const RECT& rect, const RTextStyle& style, int pixel) {
  RECT frame = rect;
  if (!IsValidColour(style.attributes.lineColour)) {
    frame.right -= pixel;
    frame.bottom -= pixel;
  } else {
    frame.left -= pixel;
  }
  const POINT corners[5] = {{frame.left, frame.bottom},
                            {frame.left, frame.top},
                            {frame.right, frame.top},
                            {frame.right, frame.bottom},
                            {frame.left, frame.bottom}};
  COLORREF colour = kHeadingFramePen;
  HPEN pen = CreatePen(PS_SOLID, 0, colour);
  HGDIOBJ previous = SelectObject(dc, pen);
  MoveToEx(dc, corners[0].x, corners[0].y, nullptr);
  for (int side = 0; side < 4; ++side) {
    const DWORD wanted = style.pairs[side].value;
    if (!IsValidColour(wanted)) {
      MoveToEx(dc, corners[side + 1].x, corners[side + 1].y, nullptr);
      continue;
    }
    if (DeviceColour(wanted) != colour) {
      colour = DeviceColour(wanted);
      HPEN next = CreatePen(PS_SOLID, 0, colour);
      SelectObject(dc, next);
      DeleteObject(pen);
      pen = next;
    }
    LineTo(dc, corners[side + 1].x, corners[side + 1].y);
  }
  SelectObject(dc, previous);
  DeleteObject(pen);
}

}  // namespace

void DrawCellText(const GridTextDrawing& drawing, POINT at, const ValueItem& row, const ValueItem& column,
                  GridCellSource* source, const VPos* rowPosition, const VPos* columnPosition,
                  const RTextStyle& fallback) {
  HDC dc = drawing.dc;
  const DrawingOn on(dc);
  RECT cell{at.x, at.y, at.x + column.Size(), at.y + row.Size()};
  cell.right -= drawing.pixel;
  const RTextStyle* given = source != nullptr ? source->CellStyle(rowPosition, columnPosition) : nullptr;
  const RTextStyle& style = given != nullptr ? *given : fallback;
  SelectStyle(dc, style);
  LPCSTR text = FetchedText(source, rowPosition, columnPosition);
  const WORD alignment = StyleHasOwnAlignment(style) || source == nullptr
                             ? StyleAlignment(style)
                             : source->CellAlignment(rowPosition, columnPosition);
  RECT textRect = cell;
  IndentAlignedSide(&textRect, alignment, kCellTextInsetPixels * drawing.pixel);
  const UINT format = DT_NOPREFIX | DT_EXPANDTABS | HorizontalFormat(alignment);
  // Only a text set lower than the top needs its height.
  if ((alignment & (kCellAlignMiddle | kCellAlignBottom)) != 0) {
    RECT measured = textRect;
    DrawText(drawing.reference != nullptr ? drawing.reference : dc, text, -1, &measured,
             format | DT_CALCRECT);
    const LONG room = (cell.bottom - cell.top) - (measured.bottom - measured.top) - drawing.pixel;
    textRect.top += VerticalShift(alignment, room);
  }
  const std::size_t length = std::strlen(text);
  if (std::strpbrk(text, "\t\r\n") == nullptr) {
    // A text of one line without tabs is cleared and drawn in one call, where DrawText would put it.
    SIZE extent{};
    GetTextExtentPoint32(dc, text, static_cast<int>(length), &extent);
    LONG x = textRect.left;
    if ((alignment & kCellAlignLeft) == 0)
      x = (alignment & kCellAlignRight) != 0
              ? textRect.right - extent.cx
              : textRect.left + (textRect.right - textRect.left - extent.cx) / 2;
    ExtTextOut(dc, x, textRect.top, ETO_OPAQUE | ETO_CLIPPED, &cell, text, static_cast<UINT>(length),
               nullptr);
  } else {
    ClearRect(dc, cell);
    DrawText(dc, text, -1, &textRect, format);
  }
  if (HGLOBAL block = SharedCellBlock()) GlobalUnlock(block);
}

void DrawHeadingText(const GridTextDrawing& drawing, const RECT& rect, const ValueItem& item,
                     const RTextStyle& fallback) {
  HDC dc = drawing.dc;
  HDC measuring = drawing.reference != nullptr ? drawing.reference : dc;
  const DrawingOn on(dc);
  const RTextStyle& style = item.HeadingTextStyle() != nullptr ? *item.HeadingTextStyle() : fallback;
  SelectStyle(dc, style);
  LPCSTR text = item.Text() != nullptr ? item.Text() : "";
  const int length = static_cast<int>(std::strlen(text));
  const WORD alignment = StyleAlignment(style);
  const int inset = kCellTextInsetPixels * drawing.pixel;
  SIZE extent{};
  GetTextExtentPoint32(measuring, text, length, &extent);
  TEXTMETRIC metrics{};
  GetTextMetrics(measuring, &metrics);
  const LONG width = rect.right - rect.left;
  const LONG height = rect.bottom - rect.top;
  if (extent.cx > width && height * 3 > metrics.tmHeight * 5) {
    const UINT format = DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX | HorizontalFormat(alignment);
    RECT textRect = rect;
    IndentAlignedSide(&textRect, alignment, inset);
    RECT measured = textRect;
    DrawText(measuring, text, length, &measured, format | DT_CALCRECT);
    textRect.top += VerticalShift(alignment, height - (measured.bottom - measured.top));
    ClearRect(dc, rect);
    DrawText(dc, text, length, &textRect, format);
  } else {
    LONG x = rect.left + inset;
    if ((alignment & kCellAlignRight) != 0)
      x = rect.left + width - inset - extent.cx;
    else if ((alignment & kCellAlignLeft) == 0)
      x = rect.left + (width - extent.cx) / 2;
    LONG y = rect.top;
    if ((alignment & kCellAlignBottom) != 0)
      y = rect.bottom - drawing.pixel - extent.cy;
    else if ((alignment & kCellAlignMiddle) != 0)
      y = rect.bottom - height / 2 - extent.cy / 2 - drawing.pixel;
    ExtTextOut(dc, x, y, ETO_OPAQUE | ETO_CLIPPED, &rect, text, static_cast<UINT>(length), nullptr);
  }
  DrawHeadingFrame(dc, rect, style, drawing.pixel);
}
