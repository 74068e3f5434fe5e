// The grid's geometry, its painting on the screen and its printing on a device context. One drawing
// routine serves both: printing scales the screen's measures to the device's resolution.
#include <algorithm>
#include <vector>

#include "resource/framework/drawhelpers.h"
#include "resource/framework/grid_private.h"

namespace gridimpl {

namespace {

constexpr int kRowHeaderWidth = 12;

// Measures of one drawing, in the target's pixels.
struct Layout {
  int x = 0, y = 0;  // top left of the header row
  int header = 0;
  int rowHeader = 0;
  std::vector<int> widths;
  HFONT headerFont = nullptr, cellFont = nullptr;
  int scaleNum = 1, scaleDen = 1;
  bool screen = true;
  int pen = 1;  // line width
  int Scale(int v) const { return MulDivRound(v, scaleNum, scaleDen); }
};

void Fill(HDC hdc, const RECT& rc, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(hdc, &rc, brush);
  DeleteObject(brush);
}

void Line(HDC hdc, int x1, int y1, int x2, int y2, COLORREF color, int width = 1) {
  HPEN pen = CreatePen(PS_SOLID, width, color);
  HGDIOBJ old = SelectObject(hdc, pen);
  MoveTo(hdc, x1, y1);
  LineTo(hdc, x2, y2);
  SelectObject(hdc, old);
  DeleteObject(pen);
}

// A raised button face: the header cells and row headers.
void Raised(HDC hdc, const RECT& rc, bool screen, int pen) {
  Fill(hdc, rc, screen ? GetSysColor(COLOR_BTNFACE) : RGB(224, 224, 224));
  Line(hdc, rc.left, rc.bottom - 1, rc.right - 1, rc.bottom - 1, GetSysColor(COLOR_BTNSHADOW), pen);
  Line(hdc, rc.right - 1, rc.top, rc.right - 1, rc.bottom, GetSysColor(COLOR_BTNSHADOW), pen);
  if (screen) {
    Line(hdc, rc.left, rc.top, rc.right - 1, rc.top, GetSysColor(COLOR_BTNHIGHLIGHT));
    Line(hdc, rc.left, rc.top, rc.left, rc.bottom - 1, GetSysColor(COLOR_BTNHIGHLIGHT));
  }
}

void Text(HDC hdc, const RECT& rc, const std::string& text, HFONT font, COLORREF color, int pad) {
  HGDIOBJ old = SelectObject(hdc, FontOrDefault(font));
  TEXTMETRIC tm{};
  GetTextMetrics(hdc, &tm);
  SetTextColor(hdc, color);
  SetBkMode(hdc, TRANSPARENT);
  const int y = rc.top + std::max(0, static_cast<int>(rc.bottom - rc.top - tm.tmHeight) / 2);
  const RECT clip{rc.left + 1, rc.top, rc.right - 1, rc.bottom - 1};
  ExtTextOut(hdc, rc.left + pad, y, ETO_CLIPPED, &clip, text.c_str(), static_cast<UINT>(text.size()),
             nullptr);
  SelectObject(hdc, old);
}

int TotalWidth(const Layout& l) {
  int w = l.rowHeader;
  for (int v : l.widths) w += v;
  return w;
}

void DrawHeaderRow(const State* s, HDC hdc, const Layout& l) {
  int x = l.x;
  if (l.rowHeader > 0) {
    Raised(hdc, RECT{x, l.y, x + l.rowHeader, l.y + l.header}, l.screen, l.pen);
    x += l.rowHeader;
  }
  for (size_t c = 0; c < l.widths.size(); ++c) {
    const RECT rc{x, l.y, x + l.widths[c], l.y + l.header};
    Raised(hdc, rc, l.screen, l.pen);
    Text(hdc, rc, s->columns[c].caption, l.headerFont, GetSysColor(COLOR_BTNTEXT), l.Scale(kTextPad));
    x += l.widths[c];
  }
}

void DrawMarker(HDC hdc, const RECT& rc) {
  const int cy = (rc.top + rc.bottom) / 2;
  const int size = std::max(2, static_cast<int>(rc.bottom - rc.top) / 4);
  const int left = rc.left + 3;
  for (int i = 0; i <= size; ++i)
    Line(hdc, left + i, cy - (size - i), left + i, cy + (size - i) + 1, RGB(0, 0, 0));
}

// One row at y, height h; answers nothing. On the screen the cell the editor shows is left to it.
void DrawRow(const State* s, HDC hdc, const Layout& l, int row, int y, int h) {
  int x = l.x;
  const COLORREF lines = (s->style & kGridLines) ? RGB(0, 0, 0) : GetSysColor(COLOR_BTNSHADOW);
  if (l.rowHeader > 0) {
    const RECT rc{x, y, x + l.rowHeader, y + h};
    Raised(hdc, rc, l.screen, l.pen);
    if (l.screen && row == s->row) DrawMarker(hdc, rc);
    x += l.rowHeader;
  }
  for (size_t c = 0; c < l.widths.size(); ++c) {
    const RECT rc{x, y, x + l.widths[c], y + h};
    const Column& column = s->columns[c];
    const Cell* cell = CellAt(s, row, static_cast<int>(c));
    Fill(hdc, rc, column.readOnly && l.screen ? GetSysColor(COLOR_BTNFACE) : GetSysColor(COLOR_WINDOW));
    const bool underEditor = l.screen && s->shown && IsWindowVisible(s->shown) && row == s->editRow &&
                             static_cast<int>(c) == s->editColumn;
    if (cell && !underEditor) {
      const COLORREF color =
          cell->locked && l.screen ? GetSysColor(COLOR_GRAYTEXT) : GetSysColor(COLOR_WINDOWTEXT);
      Text(hdc, rc, cell->text, l.cellFont, color, l.Scale(kTextPad));
    }
    Line(hdc, rc.right - 1, rc.top, rc.right - 1, rc.bottom, lines, l.pen);
    Line(hdc, rc.left, rc.bottom - 1, rc.right, rc.bottom - 1, lines, l.pen);
    x += l.widths[c];
  }
}

void DrawCurrentFrame(const State* s, HDC hdc) {
  RECT rc{};
  if (!CellRect(s, s->row, s->column, &rc)) return;
  HBRUSH brush = CreateSolidBrush(RGB(0, 0, 0));
  FrameRect(hdc, &rc, brush);
  if (!(s->shown && IsWindowVisible(s->shown))) {
    const RECT inner{rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1};
    FrameRect(hdc, &inner, brush);
  }
  DeleteObject(brush);
}

Layout ScreenLayout(const State* s) {
  Layout l;
  l.header = HeaderHeight(s);
  l.rowHeader = RowHeaderWidth(s);
  for (const Column& c : s->columns) l.widths.push_back(c.width);
  l.headerFont = s->headerFont.handle;
  l.cellFont = s->cellFont.handle;
  return l;
}

HFONT DeviceFont(HDC hdc, const Font& font) {
  LOGFONT lf{};
  GetObject(FontOrDefault(font.handle), sizeof lf, &lf);
  const int points = font.points > 0 ? font.points : 8;
  lf.lfHeight = -MulDivRound(points, GetDeviceCaps(hdc, LOGPIXELSY), 72);
  lf.lfWidth = 0;
  return CreateFontIndirect(&lf);
}

}  // namespace

int HeaderHeight(const State* s) {
  return FontHeight(s->headerFont.handle) + kGridRowMargin;
}

int RowHeaderWidth(const State* s) {
  return (s->style & kGridRowHeaders) ? kRowHeaderWidth : 0;
}

int ColumnLeft(const State* s, int column) {
  int x = RowHeaderWidth(s);
  for (int c = 0; c < column && c < static_cast<int>(s->columns.size()); ++c)
    x += s->columns[static_cast<size_t>(c)].width;
  return x;
}

int RowTop(const State* s, int row) {
  if (row < s->top) return -1;
  int y = HeaderHeight(s);
  for (int r = s->top; r < row; ++r) y += RowHeightOf(s, r);
  return y;
}

BOOL CellRect(const State* s, int row, int column, RECT* rc) {
  if (row < 0 || row >= static_cast<int>(s->rows.size()) || column < 0 ||
      column >= static_cast<int>(s->columns.size()))
    return FALSE;
  const int top = RowTop(s, row);
  RECT client{};
  GetClientRect(s->hwnd, &client);
  if (top < 0 || top >= client.bottom) return FALSE;
  const int left = ColumnLeft(s, column);
  *rc = RECT{left, top, left + s->columns[static_cast<size_t>(column)].width, top + RowHeightOf(s, row)};
  return TRUE;
}

int VisibleRows(const State* s) {
  RECT client{};
  GetClientRect(s->hwnd, &client);
  int y = HeaderHeight(s), count = 0;
  for (int r = s->top;; ++r) {
    y += RowHeightOf(s, r);
    if (y > client.bottom) break;
    ++count;
  }
  return count;
}

void HitTest(const State* s, int x, int y, int* row, int* column) {
  *column = -2;
  if (x >= 0 && x < RowHeaderWidth(s)) *column = -1;
  int left = RowHeaderWidth(s);
  for (size_t c = 0; c < s->columns.size() && *column == -2; ++c) {
    if (x >= left && x < left + s->columns[c].width) *column = static_cast<int>(c);
    left += s->columns[c].width;
  }
  int top = HeaderHeight(s);
  if (y < top) {
    *row = -1;
    return;
  }
  for (int r = s->top; r < static_cast<int>(s->rows.size()); ++r) {
    const int h = RowHeightOf(s, r);
    if (y < top + h) {
      *row = r;
      return;
    }
    top += h;
  }
  *row = -2;
}

void PaintGrid(State* s, HDC hdc) {
  RECT client{};
  GetClientRect(s->hwnd, &client);
  const Layout l = ScreenLayout(s);
  DrawHeaderRow(s, hdc, l);
  const int right = TotalWidth(l);
  if (right < client.right) Fill(hdc, RECT{right, 0, client.right, client.bottom}, GetSysColor(COLOR_WINDOW));
  int y = l.header;
  for (int r = s->top; r < static_cast<int>(s->rows.size()) && y < client.bottom; ++r) {
    const int h = RowHeightOf(s, r);
    DrawRow(s, hdc, l, r, y, h);
    y += h;
  }
  if (y < client.bottom)
    Fill(hdc, RECT{0, y, std::min(right, static_cast<int>(client.right)), client.bottom},
         GetSysColor(COLOR_WINDOW));
  DrawCurrentFrame(s, hdc);
}

BOOL PrintGrid(State* s, HDC hdc) {
  if (!hdc) return FALSE;
  HDC screen = GetDC(nullptr);
  const int screenDpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  const int deviceDpi = GetDeviceCaps(hdc, LOGPIXELSX);
  if (screenDpi <= 0 || deviceDpi <= 0) return FALSE;

  Layout l;
  l.screen = false;
  l.scaleNum = deviceDpi;
  l.scaleDen = screenDpi;
  l.x = l.y = deviceDpi / 2;
  l.pen = std::max(1, l.Scale(1) / 2);
  // The columns the window shows.
  RECT client{};
  GetClientRect(s->hwnd, &client);
  for (size_t c = 0; c < s->columns.size(); ++c) {
    if (ColumnLeft(s, static_cast<int>(c)) >= client.right) break;
    l.widths.push_back(l.Scale(s->columns[c].width));
  }
  l.headerFont = DeviceFont(hdc, s->headerFont);
  l.cellFont = DeviceFont(hdc, s->cellFont);
  l.header = l.Scale(HeaderHeight(s));

  // A printer's rows go on as many pages as they need, each with the header row.
  const bool paged = GetDeviceCaps(hdc, TECHNOLOGY) == DT_RASPRINTER;
  const int pageBottom = GetDeviceCaps(hdc, VERTRES) - deviceDpi / 2;
  BOOL ok = TRUE;
  DrawHeaderRow(s, hdc, l);
  int y = l.y + l.header;
  for (int r = 0; r < static_cast<int>(s->rows.size()); ++r) {
    const int h = l.Scale(RowHeightOf(s, r));
    if (paged && y + h > pageBottom && y > l.y + l.header) {
      if (EndPage(hdc) <= 0 || StartPage(hdc) <= 0) {
        ok = FALSE;
        break;
      }
      DrawHeaderRow(s, hdc, l);
      y = l.y + l.header;
    }
    DrawRow(s, hdc, l, r, y, h);
    y += h;
  }
  DeleteObject(l.headerFont);
  DeleteObject(l.cellFont);
  return ok;
}

}  // namespace gridimpl
