// The grid's in-place editor: an EDIT child for ordinary columns, a column's own control (a drop-down
// list combo among them) where one is attached. It holds one cell at a time and writes its text back
// into that cell before the current cell moves.
#include <algorithm>
#include <string>

#include "resource/framework/grid_private.h"
#include "resource/framework/pointerprops.h"

namespace gridimpl {

namespace {

constexpr char kPreviousLow[] = "tvGridEdLo";
constexpr char kPreviousHigh[] = "tvGridEdHi";
// Drop-down lists open this many rows below the cell.
constexpr int kListRows = 8;

bool IsListEditor(const State* s, HWND control) {
  for (const Column& c : s->columns)
    if (c.editor == control) return c.listEditor;
  return false;
}

std::string WindowText(HWND hwnd) {
  const int length = GetWindowTextLength(hwnd);
  std::string text(static_cast<size_t>(std::max(length, 0)) + 1, '\0');
  const int got = GetWindowText(hwnd, text.data(), static_cast<int>(text.size()));
  text.resize(static_cast<size_t>(std::max(got, 0)));
  return text;
}

// Keys that belong to the grid: leaving the cell, Esc, and row moves where the control has no use
// for them (an open list keeps its own).
bool GridTakesKey(HWND control, bool list, WPARAM vk) {
  if (list && SendMessage(control, CB_GETDROPPEDSTATE, 0, 0)) return false;
  switch (vk) {
    case VK_TAB:
    case VK_RETURN:
    case VK_ESCAPE:
      return true;
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
      return !list;
    default:
      return false;
  }
}

LRESULT CALLBACK EditorProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC previous = GetKeptPrevious(hwnd, kPreviousLow, kPreviousHigh);
  if (message == WM_NCDESTROY) {
    previous = RestoreKeptPrevious(hwnd, kPreviousLow, kPreviousHigh);
    return previous ? CallWindowProc(previous, hwnd, message, wParam, lParam) : 0;
  }
  if (!previous) return DefWindowProc(hwnd, message, wParam, lParam);
  HWND grid = GetParent(hwnd);
  State* s = grid ? StateOf(grid) : nullptr;
  if (!s) return CallWindowProc(previous, hwnd, message, wParam, lParam);
  const bool list = hwnd != s->edit && IsListEditor(s, hwnd);
  switch (message) {
    case WM_GETDLGCODE:
      return CallWindowProc(previous, hwnd, message, wParam, lParam) | DLGC_WANTALLKEYS | DLGC_WANTTAB |
             DLGC_WANTARROWS;
    case WM_KEYDOWN:
      if (GridTakesKey(hwnd, list, wParam)) return SendMessage(grid, WM_KEYDOWN, wParam, lParam);
      break;
    case WM_CHAR:
      if (wParam == '\t' || wParam == '\r' || wParam == 27) {
        if (!list || !SendMessage(hwnd, CB_GETDROPPEDSTATE, 0, 0)) return 0;
      }
      break;
    default:
      break;
  }
  return CallWindowProc(previous, hwnd, message, wParam, lParam);
}

HWND WantedEditor(const State* s) {
  if (!CellEditable(s, s->row, s->column)) return nullptr;
  const Column& c = s->columns[static_cast<size_t>(s->column)];
  // A control its dialog destroyed leaves the column to the EDIT.
  return c.editor && IsWindow(c.editor) ? c.editor : s->edit;
}

void HideShown(State* s) {
  if (!s->shown) return;
  const bool hadFocus = GetFocus() == s->shown || IsChild(s->shown, GetFocus());
  ShowWindow(s->shown, SW_HIDE);
  if (hadFocus) SetFocus(s->hwnd);
}

void Load(State* s, HWND editor) {
  const Cell* cell = CellAt(s, s->row, s->column);
  const std::string text = cell ? cell->text : std::string();
  s->loading = true;
  if (IsListEditor(s, editor)) {
    LRESULT index = SendMessage(editor, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                reinterpret_cast<LPARAM>(text.c_str()));
    if (index == CB_ERR && cell && text.empty() && cell->data != 0) {
      const LRESULT count = SendMessage(editor, CB_GETCOUNT, 0, 0);
      for (LRESULT i = 0; i < count; ++i)
        if (static_cast<DWORD>(SendMessage(editor, CB_GETITEMDATA, static_cast<WPARAM>(i), 0)) == cell->data)
          index = i;
    }
    SendMessage(editor, CB_SETCURSEL, static_cast<WPARAM>(index == CB_ERR ? -1 : index), 0);
  } else {
    const int limit = s->columns[static_cast<size_t>(s->column)].textLimit;
    SendMessage(editor, EM_LIMITTEXT, static_cast<WPARAM>(limit), 0);
    SetWindowText(editor, text.c_str());
    SendMessage(editor, EM_SETSEL, 0, -1);
  }
  s->loading = false;
  s->editRow = s->row;
  s->editColumn = s->column;
  s->editModified = false;
  s->reloadEditor = false;
}

}  // namespace

void CreateEditor(State* s) {
  if (!s || s->edit) return;
  s->edit = CreateWindow("EDIT", "", WS_CHILD | ES_AUTOHSCROLL, 0, 0, 10, 10, s->hwnd,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(kGridEditorId)), nullptr, nullptr);
  if (!s->edit) return;
  SendMessage(s->edit, WM_SETFONT, reinterpret_cast<WPARAM>(FontOrDefault(s->cellFont.handle)), FALSE);
  SubclassKeepingPrevious(s->edit, EditorProc, kPreviousLow, kPreviousHigh);
}

void SubclassEditor(HWND control) {
  SubclassKeepingPrevious(control, EditorProc, kPreviousLow, kPreviousHigh);
}

bool CellEditable(const State* s, int row, int column) {
  const Cell* cell = CellAt(s, row, column);
  if (!cell)
    return row >= 0 && row < static_cast<int>(s->rows.size()) && column >= 0 &&
           column < static_cast<int>(s->columns.size()) && !s->columns[static_cast<size_t>(column)].readOnly;
  const Column& c = s->columns[static_cast<size_t>(column)];
  if (c.readOnly || cell->locked) return false;
  return !(c.hasFixedText && cell->text == c.fixedText);
}

void CommitEditor(State* s) {
  if (!s->shown || !s->editModified) return;
  Cell* cell = CellAt(s, s->editRow, s->editColumn);
  s->editModified = false;
  if (!cell) return;
  if (IsListEditor(s, s->shown)) {
    const LRESULT index = SendMessage(s->shown, CB_GETCURSEL, 0, 0);
    if (index == CB_ERR) return;
    const LRESULT length = SendMessage(s->shown, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    std::string text(static_cast<size_t>(std::max<LRESULT>(length, 0)) + 1, '\0');
    SendMessage(s->shown, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(std::char_traits<char>::length(text.c_str()));
    cell->text = text;
    cell->data = static_cast<DWORD>(SendMessage(s->shown, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
  } else {
    cell->text = WindowText(s->shown);
  }
  InvalidateRect(s->hwnd, nullptr, FALSE);
}

namespace {
void Place(State* s, bool focus);
}  // namespace

void DiscardEditor(State* s) {
  s->editModified = false;
  s->reloadEditor = true;
  PlaceEditor(s, false);
}

void PlaceEditor(State* s, bool focus) {
  if (!s->edit || s->placing) return;
  s->placing = true;
  Place(s, focus);
  s->placing = false;
}

namespace {

void Place(State* s, bool focus) {
  HWND want = WantedEditor(s);
  const bool sameCell = s->editRow == s->row && s->editColumn == s->column && want == s->shown;
  if (!sameCell) CommitEditor(s);
  if (s->shown && s->shown != want) HideShown(s);
  if (!want) {
    s->shown = nullptr;
    s->editRow = s->editColumn = -1;
    s->editModified = false;
    return;
  }
  s->shown = want;
  const bool newCell = !sameCell;
  if (newCell || s->reloadEditor) Load(s, want);
  RECT rc{};
  if (!CellRect(s, s->row, s->column, &rc)) {
    HideShown(s);
  } else {
    const bool list = IsListEditor(s, want);
    const int width = rc.right - rc.left - 1, height = rc.bottom - rc.top - 1;
    const int extent = list ? height + kListRows * DefaultRowHeight(s) : height;
    // Most messages leave the editor where it is: moving it again would only repaint it.
    RECT now{};
    GetWindowRect(want, &now);
    MapWindowPoints(nullptr, s->hwnd, reinterpret_cast<POINT*>(&now), 2);
    const bool placed = IsWindowVisible(want) && now.left == rc.left + 1 && now.top == rc.top + 1 &&
                        now.right - now.left == width && (list || now.bottom - now.top == extent);
    if (!placed)
      SetWindowPos(want, nullptr, rc.left + 1, rc.top + 1, width, extent,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    if (focus) SetFocus(want);
  }
  if (newCell)
    SendMessage(GetParent(s->hwnd), kGridNoticeInternal, reinterpret_cast<WPARAM>(s->hwnd),
                MAKELONG(s->column, s->row));
}

}  // namespace

std::string LiveCellText(const State* s, int row, int column) {
  if (s->shown && s->editModified && row == s->editRow && column == s->editColumn &&
      !IsListEditor(s, s->shown))
    return WindowText(s->shown);
  const Cell* cell = CellAt(s, row, column);
  return cell ? cell->text : std::string();
}

void RowsInserted(State* s, int at) {
  if (s->editRow >= at) ++s->editRow;
}

void RowDeleted(State* s, int at) {
  if (s->editRow == at) {
    s->editRow = s->editColumn = -1;
    s->editModified = false;
  } else if (s->editRow > at) {
    --s->editRow;
  }
}

void EditorCommand(State* s, HWND control, int code) {
  if (!control || control != s->shown || s->loading) return;
  HWND parent = GetParent(s->hwnd);
  const auto grid = reinterpret_cast<WPARAM>(s->hwnd);
  if (IsListEditor(s, control)) {
    if (code == CBN_SELCHANGE) {
      s->editModified = true;
      CommitEditor(s);
      SendMessage(parent, kGridNoticeEditChanged, grid, 0);
    } else if (code == CBN_KILLFOCUS) {
      SendMessage(parent, kGridNoticeEditKilled, grid, 0);
    }
    return;
  }
  if (code == EN_CHANGE) {
    s->editModified = true;
    SendMessage(parent, kGridNoticeEditChanged, grid, 0);
  } else if (code == EN_KILLFOCUS) {
    SendMessage(parent, kGridNoticeEditKilled, grid, 0);
  }
}

}  // namespace gridimpl
