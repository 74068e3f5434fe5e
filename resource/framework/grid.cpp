/*
 * Runs a grid control from one State object per window, created at WM_NCCREATE, found again
 * through window properties and freed at WM_NCDESTROY. GridWndProc passes the other messages to
 * Dispatch, which serves the owner's kGrid messages as well as keyboard, mouse and scrolling.
 * Owner messages act on the current row and column and change them silently, while moves by the
 * user go through MoveByUser, which lets the parent refuse. When the outermost message is done,
 * the editor is placed on the current cell again, so handlers need only change the state and ask
 * for a repaint.
 */
#include "resource/framework/grid.h"

#include <strings.h>
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "kernel.h"
#include "resource/framework/drawhelpers.h"
#include "resource/framework/grid_private.h"
#include "resource/framework/pointerprops.h"

namespace gridimpl {

namespace {

// The pair of property names that holds a window's State pointer. Setting, reading and removing
// must all use the same two.
constexpr char kStateLow[] = "tvGridStateLo";
constexpr char kStateHigh[] = "tvGridStateHi";

// Turns 65535 into -1 and 65534 into -2; other values pass unchanged, so 65533 stays a large index
// that callers reject as out of range.
int Signed16Index(WPARAM wParam) {
  // -1 and -2 arrive either sign-extended or as 16-bit words.
  const auto value = static_cast<std::intptr_t>(wParam);
  if (value == 0xFFFF || value == 0xFFFE) return static_cast<int>(value - 0x10000);
  return static_cast<int>(value);
}

// Keeps one cell per column in a row; cells added here start out with their default values.
void ResizeCells(State* s, Row* row) {
  row->cells.resize(s->columns.size());
}

HFONT MakeFont(HWND hwnd, int points, WORD style) {
  char face[LF_FACESIZE] = "Arial";
  char loaded[LF_FACESIZE];
  if (LoadString(nullptr, kGridFaceStringId, loaded, sizeof loaded) > 0) std::strcpy(face, loaded);
  HDC hdc = GetDC(hwnd);
  // A negative height asks for the character height without internal leading. 10 points at 96 dots
  // per inch give 960 / 72, rounded to 13, and so -13.
  const int height = -MulDivRound(points, GetDeviceCaps(hdc, LOGPIXELSY), 72);
  ReleaseDC(hwnd, hdc);
  return CreateFont(height, 0, 0, 0, (style & kGridFontBold) ? FW_BOLD : FW_NORMAL,
                    (style & kGridFontItalic) ? 1 : 0, (style & kGridFontUnderline) ? 1 : 0, 0, ANSI_CHARSET,
                    OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS,
                    face);
}

// The low word of lParam is the size in points, with 0 drawn as 8, and the high word the style
// bits. If no font can be made the old one stays in use. The State owns the handle, which is
// deleted here on replacement or in WM_NCDESTROY.
void SetGridFont(State* s, Font* font, LPARAM lParam) {
  const int points = LOWORD(lParam);
  const WORD style = HIWORD(lParam);
  HFONT made = MakeFont(s->hwnd, points > 0 ? points : 8, style);
  if (!made) return;
  if (font->handle) DeleteObject(font->handle);
  *font = Font{made, points, style};
  if (font == &s->cellFont) {
    if (s->edit) SendMessage(s->edit, WM_SETFONT, reinterpret_cast<WPARAM>(made), FALSE);
  }
  InvalidateRect(s->hwnd, nullptr, TRUE);
}

// The bar stays in place, disabled while there is nothing to scroll, so that the client width (and
// the columns given the rest of it) never changes with the row count.
void UpdateScrollBar(State* s) {
  const int rows = static_cast<int>(s->rows.size());
  // A scrollRange of 0 or more, set by the owner, replaces the computed one. Otherwise 30 rows
  // with 10 visible give 20.
  const int range = s->scrollRange >= 0 ? s->scrollRange : std::max(0, rows - VisibleRows(s));
  // Windows hides a scroll bar whose minimum and maximum are equal, so the maximum is kept at 1 or
  // more and the bar is disabled instead.
  SetScrollRange(s->hwnd, SB_VERT, 0, std::max(range, 1), FALSE);
  EnableScrollBar(s->hwnd, SB_VERT, range > 0 ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH);
  SetScrollPos(s->hwnd, SB_VERT, s->top, TRUE);
}

// The highest row that may stand at the top. An owner's range is cut to the last row: a range of
// 50 with 30 rows gives 29. Without rows the answer is 0.
int MaxTop(const State* s) {
  const int rows = static_cast<int>(s->rows.size());
  if (s->scrollRange >= 0) return std::max(0, std::min(s->scrollRange, rows - 1));
  return std::max(0, rows - VisibleRows(s));
}

// Callers may pass any number, as it is clamped here. The scroll bar is brought up to date even if
// the top stays, because the row count may have changed.
void SetTop(State* s, int top) {
  top = std::clamp(top, 0, MaxTop(s));
  if (top != s->top) {
    s->top = top;
    InvalidateRect(s->hwnd, nullptr, TRUE);
  }
  UpdateScrollBar(s);
}

// Scrolls no further than needed: with top 0 and 10 visible rows, row 12 gives top 3. Counting at
// least one visible row keeps the sum right in a window too low for a whole row.
void EnsureVisible(State* s) {
  if (s->row < s->top) {
    SetTop(s, s->row);
    return;
  }
  const int visible = std::max(1, VisibleRows(s));
  if (s->row >= s->top + visible) SetTop(s, s->row - visible + 1);
  UpdateScrollBar(s);
}

void Repaint(State* s) {
  InvalidateRect(s->hwnd, nullptr, TRUE);
}

bool ValidCell(const State* s, int row, int column) {
  return row >= 0 && row < static_cast<int>(s->rows.size()) && column >= 0 &&
         column < static_cast<int>(s->columns.size());
}

HWND Parent(const State* s) {
  return GetParent(s->hwnd);
}

// A move made by the user: the parent hears of it and may send the grid back.
bool MoveByUser(State* s, int row, int column) {
  const int rows = static_cast<int>(s->rows.size());
  const int columns = static_cast<int>(s->columns.size());
  if (rows == 0 || columns == 0) return false;
  row = std::clamp(row, 0, rows - 1);
  column = std::clamp(column, 0, columns - 1);
  if (row == s->row && column == s->column) return false;
  // The edit is committed while the row and column still name the cell it belongs to.
  CommitEditor(s);
  const int oldRow = s->row, oldColumn = s->column;
  s->row = row;
  s->column = column;
  EnsureVisible(s);
  Repaint(s);
  // The new cell is already current when the notice is sent, so a parent that asks the grid for
  // the current cell's text gets that of the new one. The column is in the low word and the row in
  // the high word.
  const LRESULT answer = SendMessage(Parent(s), kGridNoticeCellChanged, reinterpret_cast<WPARAM>(s->hwnd),
                                     MAKELONG(column, row));
  if (answer == 0) {
    // The counts are read again because the parent may have removed rows while it handled the
    // notice. The old cell is clamped to what is left.
    const int now = static_cast<int>(s->rows.size());
    s->row = now > 0 ? std::clamp(oldRow, 0, now - 1) : 0;
    s->column = std::clamp(oldColumn, 0, std::max(0, static_cast<int>(s->columns.size()) - 1));
    EnsureVisible(s);
    Repaint(s);
    return false;
  }
  return true;
}

// Tab and Shift+Tab: the parent may take them (kGridTabNotify); else the next or previous cell,
// across row ends.
void TabMove(State* s, bool shift) {
  // An answer of 0 means the parent has dealt with the key. Otherwise, with 3 columns, Tab in row
  // 1, column 2 goes to row 2, column 0, and Shift+Tab from there goes back. At the first and last
  // cell of the grid nothing happens.
  if (s->style & kGridTabNotify) {
    const LRESULT answer =
        SendMessage(Parent(s), kGridNoticeTab, shift ? kGridTabShift : 0, MAKELONG(s->column, s->row));
    if (answer == 0) return;
  }
  const int columns = static_cast<int>(s->columns.size());
  int row = s->row, column = s->column + (shift ? -1 : 1);
  if (column >= columns) {
    if (row + 1 >= static_cast<int>(s->rows.size())) return;
    column = 0;
    ++row;
  } else if (column < 0) {
    if (row == 0) return;
    column = columns - 1;
    --row;
  }
  MoveByUser(s, row, column);
}

}  // namespace

// Answers whether the key belongs to the grid, not whether the cell changed: an arrow at the edge
// is still used up. Targets may lie outside the grid, since MoveByUser clamps them and ignores an
// empty grid.
bool HandleKey(State* s, UINT vk) {
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  const bool control = GetKeyState(VK_CONTROL) < 0;
  // One row less than is visible, so that a row of the old page stays in view: 10 visible rows
  // give steps of 9.
  const int page = std::max(1, VisibleRows(s) - 1);
  switch (vk) {
    case VK_TAB:
      TabMove(s, shift);
      return true;
    case VK_ESCAPE:
      // Posted and not sent, so the parent acts on it after this message has returned.
      PostMessage(Parent(s), kGridNoticeEscape, reinterpret_cast<WPARAM>(s->hwnd), 0);
      return true;
    case VK_RETURN:
    case VK_DOWN:
      MoveByUser(s, s->row + 1, s->column);
      return true;
    case VK_UP:
      MoveByUser(s, s->row - 1, s->column);
      return true;
    case VK_LEFT:
      MoveByUser(s, s->row, s->column - 1);
      return true;
    case VK_RIGHT:
      MoveByUser(s, s->row, s->column + 1);
      return true;
    case VK_NEXT:
      MoveByUser(s, s->row + page, s->column);
      return true;
    case VK_PRIOR:
      MoveByUser(s, s->row - page, s->column);
      return true;
    case VK_HOME:
      MoveByUser(s, control ? 0 : s->row, 0);
      return true;
    case VK_END:
      MoveByUser(s, control ? static_cast<int>(s->rows.size()) - 1 : s->row,
                 static_cast<int>(s->columns.size()) - 1);
      return true;
    default:
      return false;
  }
}

// Null before WM_NCCREATE has stored the State; GridWndProc leaves such messages to DefWindowProc.
State* StateOf(HWND hwnd) {
  return static_cast<State*>(GetPointerProps(hwnd, kStateLow, kStateHigh));
}

// Gives a row that has fewer cells than there are columns its missing ones first. The pointer must
// not be kept across adding or removing rows or columns, which can move the cells.
Cell* CellAt(State* s, int row, int column) {
  if (!ValidCell(s, row, column)) return nullptr;
  Row& r = s->rows[static_cast<size_t>(row)];
  if (r.cells.size() < s->columns.size()) ResizeCells(s, &r);
  return &r.cells[static_cast<size_t>(column)];
}

// A const State cannot be filled up, so a cell missing from a short row gives null, just like an
// index outside the grid.
const Cell* CellAt(const State* s, int row, int column) {
  if (!ValidCell(s, row, column)) return nullptr;
  const Row& r = s->rows[static_cast<size_t>(row)];
  if (static_cast<size_t>(column) >= r.cells.size()) return nullptr;
  return &r.cells[static_cast<size_t>(column)];
}

// The stock font is only substituted at the point of use; the stored handle stays null, so the
// grid never deletes a font it does not own.
HFONT FontOrDefault(HFONT font) {
  return font ? font : static_cast<HFONT>(GetStockObject(ANSI_VAR_FONT));
}

int FontHeight(HFONT font) {
  HDC hdc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(hdc, FontOrDefault(font));
  TEXTMETRIC tm{};
  GetTextMetrics(hdc, &tm);
  SelectObject(hdc, old);
  ReleaseDC(nullptr, hdc);
  return tm.tmHeight;
}

// The height of rows without one of their own: the last explicit height given to NewRow, else the
// cell font's height plus the margin.
int DefaultRowHeight(const State* s) {
  return s->rowHeight > 0 ? s->rowHeight : FontHeight(s->cellFont.handle) + kGridRowMargin;
}

int RowHeightOf(const State* s, int row) {
  if (row >= 0 && row < static_cast<int>(s->rows.size())) {
    const int h = s->rows[static_cast<size_t>(row)].height;
    if (h > 0) return h;
  }
  return DefaultRowHeight(s);
}

namespace {

// A negative width takes the rest of the client area: 300 pixels with the existing columns ending
// at 220 give 80, and never less than 8. ColumnLeft is asked before the column is added, so its
// index is the current count. Existing rows then get a cell for it.
LRESULT AddColumn(State* s, WPARAM wParam, LPARAM lParam) {
  Column c;
  if (lParam) c.caption = reinterpret_cast<LPCSTR>(lParam);
  int width = Signed16Index(wParam);
  if (width < 0) {
    RECT client{};
    GetClientRect(s->hwnd, &client);
    width = std::max(8, static_cast<int>(client.right) - ColumnLeft(s, static_cast<int>(s->columns.size())));
  }
  c.width = width;
  s->columns.push_back(std::move(c));
  for (Row& r : s->rows) ResizeCells(s, &r);
  Repaint(s);
  return static_cast<LRESULT>(s->columns.size() - 1);
}

Row NewRow(State* s, WPARAM height) {
  Row r;
  r.height = static_cast<int>(height);
  // An explicit height also becomes the default, so it changes existing rows that were added with
  // a height of 0.
  if (r.height > 0) s->rowHeight = r.height;
  ResizeCells(s, &r);
  return r;
}

// Serves both row and column through the field pointer. An index out of range changes nothing, and
// the answer is the previous index either way. Unlike MoveByUser it sends the parent no notice,
// and it scrolls and repaints only for an lParam of 1.
LRESULT SetCurrentIndex(State* s, int* field, int count, WPARAM wParam, LPARAM lParam) {
  const int previous = *field;
  const int index = Signed16Index(wParam);
  if (index < 0 || index >= count) return previous;
  *field = index;
  if (lParam == 1) {
    EnsureVisible(s);
    Repaint(s);
  }
  return previous;
}

LRESULT TextExtent(State* s, WPARAM wParam, LPARAM lParam) {
  LPCSTR text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
  HDC hdc = GetDC(s->hwnd);
  // A nonzero wParam measures with the header font, 0 with the cell font.
  HGDIOBJ old = SelectObject(hdc, FontOrDefault(wParam ? s->headerFont.handle : s->cellFont.handle));
  SIZE size{};
  GetTextExtentPoint(hdc, text, static_cast<int>(std::strlen(text)), &size);
  SelectObject(hdc, old);
  ReleaseDC(s->hwnd, hdc);
  // The width is the room the text takes in a cell, its padding on both sides included, so that a
  // column made as wide as a measured text shows it whole.
  const int width = size.cx > 0 ? size.cx + 2 * kTextPad : 0;
  return MAKELONG(width, size.cy);
}

// Targets go to SetTop unchecked, as it clamps them; a page keeps one old row in view, as the page
// keys do.
void Scrolled(State* s, WPARAM wParam) {
  const int page = std::max(1, VisibleRows(s) - 1);
  switch (LOWORD(wParam)) {
    case SB_LINEUP:
      SetTop(s, s->top - 1);
      break;
    case SB_LINEDOWN:
      SetTop(s, s->top + 1);
      break;
    case SB_PAGEUP:
      SetTop(s, s->top - page);
      break;
    case SB_PAGEDOWN:
      SetTop(s, s->top + page);
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      SetTop(s, static_cast<SHORT>(HIWORD(wParam)));
      break;
    case SB_TOP:
      SetTop(s, 0);
      break;
    case SB_BOTTOM:
      SetTop(s, MaxTop(s));
      break;
    default:
      break;
  }
}

void MouseDown(State* s, int x, int y) {
  // The focus is left alone if the grid or its visible editor has it already.
  if (GetFocus() != s->hwnd && (!s->shown || GetFocus() != s->shown)) SetFocus(s->hwnd);
  int row = 0, column = 0;
  HitTest(s, x, y, &row, &column);
  if (row < 0 || column == -2) return;
  if (column == -1) {
    MoveByUser(s, row, s->column);
    // MoveByUser also answers false for a click in the row that is already current, so its result
    // cannot tell a refusal. Comparing the rows does: a drag starts only if the clicked row is now
    // current.
    if ((s->style & kGridRowDrag) && row == s->row) {
      s->pressed = true;
      s->dragRow = row;
      // With the mouse captured, the button's release reaches the grid even outside its window.
      SetCapture(s->hwnd);
    }
    return;
  }
  MoveByUser(s, row, column);
  if (s->row == row && s->column == column) PlaceEditor(s, true);
}

void MouseMove(State* s, int x, int y) {
  if (!s->pressed) return;
  int row = 0, column = 0;
  HitTest(s, x, y, &row, &column);
  // A press becomes a drag only when the pointer reaches another row, so a plain click sends no
  // moving notice. Setting the flag first makes the notice go out once per drag.
  if (!s->dragging && row >= 0 && row != s->dragRow) {
    s->dragging = true;
    CommitEditor(s);
    SendMessage(Parent(s), kGridNoticeRowsMoving, reinterpret_cast<WPARAM>(s->hwnd), 0);
  }
}

void MouseUp(State* s, int x, int y) {
  if (!s->pressed) return;
  s->pressed = false;
  ReleaseCapture();
  if (!s->dragging) return;
  s->dragging = false;
  int row = 0, column = 0;
  HitTest(s, x, y, &row, &column);
  const int rows = static_cast<int>(s->rows.size());
  if (row == -2) row = rows - 1;
  const int from = s->dragRow;
  // The source row is checked again because the parent may have changed the rows during the drag.
  if (row >= 0 && row < rows && from >= 0 && from < rows && row != from) {
    // The row ends up at the index it was dropped on. In A B C D, dragging 0 to 2 first leaves B C
    // D and then gives B C A D; dragging 3 to 1 gives A D B C. RowDeleted and RowsInserted follow
    // their own step directly, so each index fits the list at that moment.
    Row moved = std::move(s->rows[static_cast<size_t>(from)]);
    s->rows.erase(s->rows.begin() + from);
    RowDeleted(s, from);
    s->rows.insert(s->rows.begin() + row, std::move(moved));
    RowsInserted(s, row);
    s->row = row;
    EnsureVisible(s);
    Repaint(s);
  }
  // Sent even if the row was dropped where it came from, so each moving notice of a finished drag
  // has its counterpart.
  SendMessage(Parent(s), kGridNoticeRowsMoved, reinterpret_cast<WPARAM>(s->hwnd), 0);
}

LRESULT Dispatch(State* s, UINT message, WPARAM wParam, LPARAM lParam) {
  const int rows = static_cast<int>(s->rows.size());
  switch (message) {
    case kGridAddColumn:
      return AddColumn(s, wParam, lParam);
    // The new row becomes current at column 0 but is not scrolled into view; kGridShowCurrent does
    // that.
    case kGridAppendRow:
      s->rows.push_back(NewRow(s, wParam));
      s->row = static_cast<int>(s->rows.size()) - 1;
      s->column = 0;
      UpdateScrollBar(s);
      Repaint(s);
      return s->row;
    case kGridRowCount:
      return rows;
    case kGridFirstRow:
      s->row = 0;
      s->column = 0;
      SetTop(s, 0);
      Repaint(s);
      return 1;
    // This and kGridNextRow answer 0 at the end without moving, so an owner can use them as the
    // condition of a loop. Neither repaints.
    case kGridNextColumn:
      if (s->column + 1 >= static_cast<int>(s->columns.size())) return 0;
      ++s->column;
      return 1;
    case kGridNextRow:
      if (s->row + 1 >= rows) return 0;
      ++s->row;
      return 1;
    case kGridSetColumn:
      return SetCurrentIndex(s, &s->column, static_cast<int>(s->columns.size()), wParam, lParam);
    case kGridSetRow:
      return SetCurrentIndex(s, &s->row, rows, wParam, lParam);
    case kGridInsertRow: {
      // The new row takes the current row's index and pushes that row down by one; in an empty
      // grid it becomes row 0.
      const int at = rows == 0 ? 0 : std::clamp(s->row, 0, rows);
      s->rows.insert(s->rows.begin() + at, NewRow(s, wParam));
      RowsInserted(s, at);
      s->row = at;
      UpdateScrollBar(s);
      Repaint(s);
      return at;
    }
    case kGridSetCellText: {
      Cell* cell = CellAt(s, s->row, s->column);
      if (!cell) return 0;
      cell->text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
      // An editor open on this cell has its own copy of the text, so it is marked for reloading.
      if (s->editRow == s->row && s->editColumn == s->column) s->reloadEditor = true;
      Repaint(s);
      return 1;
    }
    case kGridGetCellText: {
      auto* buffer = reinterpret_cast<LPSTR>(lParam);
      const auto size = static_cast<size_t>(wParam);
      if (!buffer || size == 0) return 0;
      const std::string text = LiveCellText(s, s->row, s->column);
      // wParam counts the terminating zero: a buffer of 4 receives "Hel" from "Hello" and the
      // answer is 3.
      const size_t n = std::min(text.size(), size - 1);
      std::memcpy(buffer, text.data(), n);
      buffer[n] = '\0';
      return static_cast<LRESULT>(n);
    }
    case kGridSetEditor: {
      if (s->column >= static_cast<int>(s->columns.size())) return 0;
      Column& c = s->columns[static_cast<size_t>(s->column)];
      auto* control = reinterpret_cast<HWND>(lParam);
      // A replaced control is hidden but not destroyed; it remains its creator's to destroy.
      if (c.editor && c.editor != control) ShowWindow(c.editor, SW_HIDE);
      c.editor = control;
      c.listEditor = false;
      if (control) {
        char cls[32] = "";
        GetClassName(control, cls, sizeof cls);
        c.listEditor = wParam == 1 || strcasecmp(cls, "ComboBox") == 0;
        // As a child of the grid the control sends its WM_COMMAND here, and the case below passes
        // it on to the parent.
        SetParent(control, s->hwnd);
        ShowWindow(control, SW_HIDE);
        SubclassEditor(control);
      }
      // -1 for both marks that no cell is being edited, so the next PlaceEditor does not take the
      // former editor for the current one.
      if (s->editColumn == s->column) s->editRow = s->editColumn = -1;
      return 1;
    }
    case kGridGetEditor:
      if (s->column >= static_cast<int>(s->columns.size())) return 0;
      return reinterpret_cast<LRESULT>(s->columns[static_cast<size_t>(s->column)].editor);
    case kGridSetHeaderFont:
      SetGridFont(s, &s->headerFont, lParam);
      return 1;
    case kGridSetCellFont:
      SetGridFont(s, &s->cellFont, lParam);
      return 1;
    case kGridSetCellData: {
      Cell* cell = CellAt(s, s->row, s->column);
      if (!cell) return 0;
      cell->data = static_cast<DWORD>(lParam);
      return 1;
    }
    case kGridGetCellData: {
      const Cell* cell = CellAt(s, s->row, s->column);
      return cell ? static_cast<LRESULT>(cell->data) : 0;
    }
    case kGridEndEdit:
      if (wParam)
        CommitEditor(s);
      else
        DiscardEditor(s);
      return 1;
    case kGridSetFixedText: {
      if (s->column >= static_cast<int>(s->columns.size())) return 0;
      Column& c = s->columns[static_cast<size_t>(s->column)];
      // The flag tells an empty fixed text from none: a null lParam removes the text, while an
      // empty string sets it to be empty.
      c.hasFixedText = lParam != 0;
      c.fixedText = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
      return 1;
    }
    case kGridDeleteRow:
      if (rows == 0) return 0;
      if (s->row >= rows) s->row = rows - 1;
      // The current index stays and so names the following row. Deleting the last of 5 rows moves
      // it from 4 to 3.
      s->rows.erase(s->rows.begin() + s->row);
      RowDeleted(s, s->row);
      if (s->row >= static_cast<int>(s->rows.size()))
        s->row = std::max(0, static_cast<int>(s->rows.size()) - 1);
      // Setting the same top again clamps it to the smaller row count and updates the scroll bar.
      SetTop(s, s->top);
      Repaint(s);
      return static_cast<LRESULT>(s->rows.size());
    case kGridPrint:
      return PrintGrid(s, reinterpret_cast<HDC>(wParam));
    case kGridSetScrollRange:
      // From here on the scroll bar follows this value and no longer the row count; a negative
      // value counts as 0.
      s->scrollRange = std::max(0, static_cast<int>(wParam));
      SetTop(s, s->top);
      return 1;
    case kGridColumnsDone:
      CreateEditor(s);
      Repaint(s);
      return 1;
    case kGridClearRows:
      s->rows.clear();
      s->row = 0;
      s->top = 0;
      // An edit in progress is dropped, not committed, as its cell no longer exists. Columns and
      // their settings stay.
      s->editRow = s->editColumn = -1;
      s->editModified = false;
      UpdateScrollBar(s);
      Repaint(s);
      return 1;
    case kGridShowCurrent:
      // Scrolling comes before placing the editor, since the cell's position depends on the top
      // row. UpdateWindow then paints at once instead of waiting for the message queue.
      EnsureVisible(s);
      PlaceEditor(s, wParam == 1);
      Repaint(s);
      UpdateWindow(s->hwnd);
      return 1;
    case kGridSetTextLimit:
      if (s->column >= static_cast<int>(s->columns.size())) return 0;
      s->columns[static_cast<size_t>(s->column)].textLimit = static_cast<int>(wParam);
      if (s->editColumn == s->column) s->reloadEditor = true;
      return 1;
    case kGridVisibleRows:
      return VisibleRows(s);
    case kGridSetReadOnly:
      if (s->column >= static_cast<int>(s->columns.size())) return 0;
      s->columns[static_cast<size_t>(s->column)].readOnly = true;
      Repaint(s);
      return 1;
    case kGridFinishEdit:
      CommitEditor(s);
      return 1;
    case kGridTextExtent:
      return TextExtent(s, wParam, lParam);
    case kGridScroll:
      // Takes the top row from the high word, where kGridFirstVisible puts it, so that answer can
      // be passed back as lParam.
      SetTop(s, HIWORD(lParam));
      return 1;
    case kGridFirstVisible:
      return MAKELONG(0, s->top);
    case kGridLockCell: {
      Cell* cell = CellAt(s, s->row, s->column);
      if (!cell) return 0;
      cell->locked = true;
      Repaint(s);
      return 1;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(s->hwnd, &ps);
      PaintGrid(s, hdc);
      EndPaint(s->hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      // Claims the background as erased, so PaintGrid has to cover the whole update area itself.
      return 1;
    case WM_GETDLGCODE:
      // In a dialog, Tab, Enter, Escape and the arrows would otherwise go to the dialog's own
      // keyboard handling and never reach HandleKey.
      return DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS;
    case WM_KEYDOWN:
      if (HandleKey(s, static_cast<UINT>(wParam))) return 0;
      break;
    case WM_CHAR:
      // A character typed while the grid itself has the keyboard starts the editor with it; a
      // read-only or locked cell has none and refuses it.
      if (wParam >= ' ' && CellEditable(s, s->row, s->column)) {
        EnsureVisible(s);
        PlaceEditor(s, true);
        // The character is handed on only if the editor really received the focus; otherwise it is
        // dropped.
        if (s->shown && GetFocus() == s->shown) SendMessage(s->shown, WM_CHAR, wParam, lParam);
      }
      return 0;
    case WM_SETFOCUS:
      // Focus given to the grid moves on to a visible editor, so typing continues there.
      if (s->shown && IsWindowVisible(s->shown)) SetFocus(s->shown);
      return 0;
    case WM_LBUTTONDOWN:
    // The class has CS_DBLCLKS, so the second of two quick presses arrives as this message and
    // must count as a press too.
    case WM_LBUTTONDBLCLK:
      MouseDown(s, static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam)));
      return 0;
    case WM_MOUSEMOVE:
      // The signed casts matter while the mouse is captured: 5 pixels left of the window arrives
      // as 65531 and has to be read as -5.
      MouseMove(s, static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam)));
      return 0;
    case WM_LBUTTONUP:
      MouseUp(s, static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam)));
      return 0;
    case WM_VSCROLL:
      Scrolled(s, wParam);
      return 0;
    case WM_SIZE:
      // The height decides how many rows are visible and with it the scroll range.
      UpdateScrollBar(s);
      return 0;
    case WM_COMMAND:
      EditorCommand(s, reinterpret_cast<HWND>(lParam), HIWORD(wParam));
      // The parent sees its own controls' commands as if they were still its children; the grid's
      // EDIT is the grid's own business.
      if (reinterpret_cast<HWND>(lParam) == s->edit) return 0;
      return SendCommandToWindow(Parent(s), HIWORD(wParam), LOWORD(wParam), reinterpret_cast<HWND>(lParam));
    default:
      break;
  }
  return DefWindowProc(s->hwnd, message, wParam, lParam);
}

}  // namespace
}  // namespace gridimpl

using gridimpl::State;

namespace {

// Messages that never change what the editor shows.
bool PassiveMessage(UINT message) {
  // New grid messages that only read belong in this list; any other message makes GridWndProc call
  // PlaceEditor afterwards.
  switch (message) {
    case WM_PAINT:
    case WM_ERASEBKGND:
    case WM_NCPAINT:
    case WM_NCHITTEST:
    case WM_SETCURSOR:
    case WM_GETDLGCODE:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
    case kGridRowCount:
    case kGridGetCellText:
    case kGridGetCellData:
    case kGridGetEditor:
    case kGridVisibleRows:
    case kGridTextExtent:
    case kGridFirstVisible:
      return true;
    default:
      return false;
  }
}

}  // namespace

LRESULT CALLBACK GridWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* s = new State;
    s->hwnd = hWnd;
    // The style is copied once here, so bits changed later with SetWindowLong do not reach the
    // grid's checks.
    s->style = static_cast<DWORD>(GetWindowLong(hWnd, GWL_STYLE));
    if (!SetPointerProps(hWnd, gridimpl::kStateLow, gridimpl::kStateHigh, s)) {
      delete s;
      return FALSE;
    }
    return DefWindowProc(hWnd, message, wParam, lParam);
  }
  State* s = gridimpl::StateOf(hWnd);
  if (!s) return DefWindowProc(hWnd, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    // The properties go before the State is freed, so that a later message cannot find the dead
    // pointer.
    RemovePointerProps(hWnd, gridimpl::kStateLow, gridimpl::kStateHigh);
    if (s->headerFont.handle) DeleteObject(s->headerFont.handle);
    if (s->cellFont.handle) DeleteObject(s->cellFont.handle);
    delete s;
    return DefWindowProc(hWnd, message, wParam, lParam);
  }
  if (message == WM_DESTROY) {
    // Child windows are destroyed after their parent's WM_DESTROY. The handles are forgotten here
    // so nothing more is sent to them, while the State lives on until WM_NCDESTROY.
    s->edit = s->shown = nullptr;
    return DefWindowProc(hWnd, message, wParam, lParam);
  }
  // Counts nested messages. If a key moves the cell and the parent answers the notice with
  // kGridSetCellText, the depth goes 1, 2, 1, 0, and the editor is placed once, at 0.
  ++s->depth;
  const LRESULT result = gridimpl::Dispatch(s, message, wParam, lParam);
  // Once the outermost message is done the editor follows the current cell; moves made while the
  // parent handles a notice are settled only then.
  if (--s->depth == 0 && !PassiveMessage(message) && IsWindow(hWnd)) gridimpl::PlaceEditor(s, false);
  return result;
}

// Builds the wParam of a control's command: id in the low word, code in the high word, the reverse
// of the parameter order.
LRESULT SendCommandToWindow(HWND window, int code, int id, HWND control) {
  return SendMessage(window, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), static_cast<WORD>(code)),
                     reinterpret_cast<LPARAM>(control));
}

BOOL RegisterGridClass() {
  WNDCLASS existing;
  if (GetClassInfo(nullptr, kGridClass, &existing)) return TRUE;
  WNDCLASS wc{};
  // CS_CLASSDC shares one device context among all grids, so whatever is left selected in it
  // carries over to the next use; code that selects a font must put the old one back.
  wc.style = CS_CLASSDC | CS_DBLCLKS;
  wc.lpfnWndProc = GridWndProc;
  wc.cbWndExtra = 4;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_BTNSHADOW + 1));
  wc.lpszClassName = kGridClass;
  return RegisterClass(&wc) ? TRUE : FALSE;
}

HWND CreateGridWindow(HWND parent, const RECT* rect, DWORD style) {
  if (!parent || !rect || !RegisterGridClass()) return nullptr;
  HWND hwnd =
      CreateWindow(kGridClass, "", style | WS_CHILD | WS_VSCROLL | WS_CLIPCHILDREN, rect->left, rect->top,
                   rect->right - rect->left, rect->bottom - rect->top, parent, nullptr, nullptr, nullptr);
  if (hwnd) {
    // Both calls need the State that WM_NCCREATE has stored by now. A grid made directly from the
    // class name skips them, and kGridColumnsDone calls CreateEditor for it.
    gridimpl::UpdateScrollBar(gridimpl::StateOf(hwnd));
    gridimpl::CreateEditor(gridimpl::StateOf(hwnd));
  }
  return hwnd;
}
