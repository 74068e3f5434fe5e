// The "LISTBOX" class (and the drop-down list of combo boxes): items with texts or data, single,
// multiple and extended selection, sorting, owner drawing, keyboard and type-ahead.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/user/control_private.h"

namespace user {
namespace {

// One row of the list. Lists with strings use `text`, and `data` then holds whatever
// LB_SETITEMDATA stored; without strings `data` is the item itself. `sel` counts only in
// multi-selection styles, since a single selection lives in `ListBox::cur`.
struct Item {
  std::string text;
  ULONG_PTR data = 0;
  bool sel = false;
  int height = 0;  // owner-drawn variable lists
};

// State of one list window, attached at WM_NCCREATE and detached at WM_NCDESTROY. `top`, `caret`,
// `anchor` and `cur` are indexes into `items`, so code that inserts or erases items must also
// adjust them; -1 in the last three means none.
struct ListBox {
  std::vector<Item> items;
  int top = 0;
  // The item that keys move from and that carries the focus rectangle. It can differ from the
  // selection; LB_GETCURSEL answers it for multi-selection lists.
  int caret = -1;
  // Fixed end of a Shift range in extended selection; the caret is the moving end.
  int anchor = -1;
  int cur = -1;  // single selection
  int itemHeight = 0;
  int columnWidth = 0;  // LBS_MULTICOLUMN; 0 until set
  // Width in pixels that rows are stretched to when it exceeds the client width; also the upper
  // limit of `xOffset`.
  int hExtent = 0;
  int xOffset = 0;
  bool focus = false;
  // Set from a press on an item until the button goes up or the capture is lost.
  bool tracking = false;
  HFONT font = nullptr;
  // Tab stops in pixels, already converted from dialog units by LB_SETTABSTOPS.
  std::vector<int> tabs;
  // Prefix typed so far; TypeAhead drops it once more than 1000 ms have passed since `typedAt`.
  std::string typed;
  DWORD typedAt = 0;
  HWND combo = nullptr;  // the combo box a drop-down list belongs to
  // WM_SETREDRAW state. While false, UpdateScroll and Redraw do nothing, and turning it on again
  // catches up on both.
  bool redraw = true;
  bool vscroll = false;  // created with WS_VSCROLL (the style bit comes and goes with the bar)
  bool hscroll = false;  // created with WS_HSCROLL, likewise
};

DWORD StyleOf(HWND hwnd) {
  return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
}
bool OwnerDraw(DWORD s) {
  return (s & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
}
// Decides whether an item parameter is a text pointer or a plain value. Insert, Find,
// SortedPosition and LB_GETTEXT all branch on it, so they must agree.
bool HasStrings(DWORD s) {
  return !OwnerDraw(s) || (s & LBS_HASSTRINGS);
}
bool MultiColumn(DWORD s) {
  return (s & LBS_MULTICOLUMN) != 0;
}
bool MultiSel(DWORD s) {
  return (s & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
}
int Count(const ListBox* l) {
  return static_cast<int>(l->items.size());
}

// A multi-column list fills each column top to bottom; `top` is the first item of the first column
// shown.
int Rows(HWND hwnd, const ListBox* l) {
  // Only whole rows count: a client height of 100 with 16-pixel items gives 6. The result is at
  // least 1 because callers divide by it.
  RECT rc;
  GetClientRect(hwnd, &rc);
  return std::max(1, static_cast<int>(rc.bottom) / std::max(1, l->itemHeight));
}
int ColumnWidth(HWND hwnd, const ListBox* l) {
  // Until LB_SETCOLUMNWIDTH sets a width, a column takes half the client area, so two are shown.
  if (l->columnWidth > 0) return l->columnWidth;
  RECT rc;
  GetClientRect(hwnd, &rc);
  return std::max<int>(1, rc.right / 2);
}
int VisibleColumns(HWND hwnd, const ListBox* l) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  return std::max(1, static_cast<int>(rc.right) / ColumnWidth(hwnd, l));
}
// Division rounding down for a positive `b`, where plain C++ division rounds toward zero: -1 over
// 5 gives -1, not 0. ItemRect and ItemAt need this for columns left of the first one shown.
int FloorDiv(int a, int b) {
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

UINT CtlType(const ListBox* l) {
  return l->combo ? ODT_COMBOBOX : ODT_LISTBOX;
}

// Owner-draw records of a combo box's list name the combo box, as its owner knows it.
HWND ItemWindow(HWND hwnd, const ListBox* l) {
  return l->combo ? l->combo : hwnd;
}

UINT CtlId(HWND hwnd, const ListBox* l) {
  return static_cast<UINT>(GetDlgCtrlID(l->combo ? l->combo : hwnd));
}

// Asks or tells the owner about an item. For a combo box's list that is the parent of the combo
// box, not the combo box itself. Without a parent the answer is 0, which SortedPosition takes as
// "equal".
LRESULT SendOwner(HWND hwnd, const ListBox* l, UINT msg, void* record) {
  HWND target = l->combo ? GetParent(l->combo) : GetParent(hwnd);
  if (!target) return 0;
  return SendMessage(target, msg, CtlId(hwnd, l), reinterpret_cast<LPARAM>(record));
}

// A combo box hears every code from its list, whatever the list's style; any other list reports to
// its parent only with LBS_NOTIFY.
void Notify(HWND hwnd, const ListBox* l, int code) {
  if (l->combo) {
    SendMessage(l->combo, WM_COMMAND, MAKEWPARAM(0, code), reinterpret_cast<LPARAM>(hwnd));
    return;
  }
  if (StyleOf(hwnd) & LBS_NOTIFY) NotifyParent(hwnd, code);
}

// Heights are forced to at least 1, so an owner that measures an item as 0 cannot stall the loops
// that add up rows.
int HeightOf(const ListBox* l, int i, DWORD style) {
  if ((style & LBS_OWNERDRAWVARIABLE) && i >= 0 && i < Count(l))
    return std::max(1, l->items[static_cast<size_t>(i)].height);
  return std::max(1, l->itemHeight);
}

// Items that fit wholly in the client area from `top` on (at least one).
int VisibleCount(HWND hwnd, const ListBox* l) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  DWORD style = StyleOf(hwnd);
  // The whole grid counts here, even cells that have no item.
  if (MultiColumn(style)) return Rows(hwnd, l) * VisibleColumns(hwnd, l);
  int y = 0, n = 0;
  for (int i = l->top; i < Count(l); ++i) {
    y += HeightOf(l, i, style);
    // A row ending exactly at the client bottom still counts as visible.
    if (y > rc.bottom) break;
    ++n;
  }
  // When everything from `top` on fits, the blank space below is counted in rows too, so the
  // result is the capacity. With a client height of 100, 10-pixel items and 3 of them left, `n`
  // goes from 3 to 10. Variable heights offer no row size to estimate with.
  if (!(style & LBS_OWNERDRAWVARIABLE) && n == Count(l) - l->top)
    n += (rc.bottom - y) / std::max(1, l->itemHeight);
  return std::max(1, n);
}

// Gives the rectangle in client coordinates, also for items scrolled out of view. Index 0 is
// accepted in an empty list, because an owner-drawn list still shows its focus there.
bool ItemRect(HWND hwnd, const ListBox* l, int i, RECT* out) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  DWORD style = StyleOf(hwnd);
  if (i < 0 || (i >= Count(l) && !(i == 0 && Count(l) == 0))) return false;
  if (MultiColumn(style)) {
    int rows = Rows(hwnd, l), cw = ColumnWidth(hwnd, l);
    // With 5 rows and `top` 10, item 8 gives column FloorDiv(-2, 5) = -1 and row -2 + 5 = 3: the
    // fourth cell of the column just left of the view.
    int col = FloorDiv(i - l->top, rows), row = i - l->top - col * rows;
    *out = {col * cw, row * l->itemHeight, (col + 1) * cw, (row + 1) * l->itemHeight};
    return true;
  }
  int y = 0;
  if (i >= l->top) {
    for (int k = l->top; k < i; ++k) y += HeightOf(l, k, style);
  } else {
    // Items above `top` get a negative y, found by adding up the heights between them and `top`.
    for (int k = i; k < l->top; ++k) y -= HeightOf(l, k, style);
  }
  *out = {rc.left - l->xOffset, y, std::max<int>(rc.right, rc.left + l->hExtent) - l->xOffset,
          y + HeightOf(l, i, style)};
  return true;
}

// Finds the item at or nearest to a point and reports through `outside` whether the point missed.
// An empty list also answers 0, so callers must check the count before using the index.
int ItemAt(HWND hwnd, const ListBox* l, POINT pt, bool* outside) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  *outside = !PtInRect(&rc, pt);
  if (Count(l) == 0) return 0;
  DWORD style = StyleOf(hwnd);
  if (MultiColumn(style)) {
    int rows = Rows(hwnd, l);
    int col = FloorDiv(static_cast<int>(pt.x), ColumnWidth(hwnd, l));
    int row = std::clamp(static_cast<int>(pt.y) / std::max(1, l->itemHeight), 0, rows - 1);
    // A captured mouse left of the client area gives a negative column, which leads to items
    // before `top`.
    int i = l->top + col * rows + row;
    if (i < 0 || i >= Count(l)) *outside = true;
    return std::clamp(i, 0, Count(l) - 1);
  }
  if (pt.y < 0) {
    *outside = true;
    // Above the client area the answer is the item just before `top`, so a drag that moves the
    // caret there scrolls up one item per mouse move.
    return std::max(0, l->top - 1);
  }
  int y = 0;
  // The walk does not stop at the client bottom: a captured mouse below the window finds the item
  // that would lie there, with `outside` already set.
  for (int i = l->top; i < Count(l); ++i) {
    y += HeightOf(l, i, style);
    if (pt.y < y) return i;
  }
  *outside = true;
  return Count(l) - 1;
}

// Brings the scroll bar in line with the items, `top` and the window size. Call it after any of
// these changes, and after item heights are known, since they decide how many items fit.
void UpdateScroll(HWND hwnd, ListBox* l) {
  DWORD style = StyleOf(hwnd);
  if (MultiColumn(style)) {
    if (!(style & WS_HSCROLL) || !l->redraw) return;
    int rows = Rows(hwnd, l);
    // Rounds up, so a partly filled column counts: 11 items in 5 rows make (11 + 4) / 5 = 3
    // columns.
    int columns = (Count(l) + rows - 1) / rows;
    SetScrollRange(hwnd, SB_HORZ, 0, std::max(0, columns - VisibleColumns(hwnd, l)), FALSE);
    SetScrollPos(hwnd, SB_HORZ, l->top / rows, TRUE);
    return;
  }
  // Tests the remembered creation style, because hiding the bar clears WS_VSCROLL and the live bit
  // would then keep the bar from coming back.
  if (!l->vscroll || !l->redraw) return;
  int maxTop = std::max(0, Count(l) - VisibleCount(hwnd, l));
  // A list still scrolled down does not count as fitting even if its items would fit from the top;
  // the user needs the bar to get back.
  int fit = Count(l) <= VisibleCount(hwnd, l) && l->top == 0;
  if (fit && !(style & LBS_DISABLENOSCROLL)) {
    ShowScrollBar(hwnd, SB_VERT, FALSE);
  } else {
    ShowScrollBar(hwnd, SB_VERT, TRUE);
    // If all items would fit but `top` is not 0, `maxTop` is 0; the floor of 1 keeps a range to
    // scroll in.
    SetScrollRange(hwnd, SB_VERT, 0, std::max(maxTop, fit ? 0 : 1), FALSE);
    SetScrollPos(hwnd, SB_VERT, l->top, TRUE);
    EnableScrollBar(hwnd, SB_VERT, fit ? ESB_DISABLE_BOTH : ESB_ENABLE_BOTH);
  }
}

void Redraw(HWND hwnd, ListBox* l) {
  if (!l->redraw) return;
  InvalidateRect(hwnd, nullptr, TRUE);
}

// Single path for scrolling by items. Callers may pass any value, even a negative one, as it is
// clamped here. The upper limit is the last item, not the last full page, so scroll handlers that
// want a full page limit it themselves.
void SetTop(HWND hwnd, ListBox* l, int top) {
  int maxTop = std::max(0, Count(l) - 1);
  top = std::clamp(top, 0, maxTop);
  // A column must start at `top`: with 5 rows, 13 becomes 10.
  if (MultiColumn(StyleOf(hwnd))) top -= top % Rows(hwnd, l);
  if (top == l->top) return;
  l->top = top;
  UpdateScroll(hwnd, l);
  Redraw(hwnd, l);
}

// Scrolls no further than needed to show item `i`. Downward it steps one item at a time, because
// with variable heights the number that fits changes with `top`; it stops at `i` itself, even when
// that item is taller than the window.
void EnsureVisible(HWND hwnd, ListBox* l, int i) {
  if (i < 0 || i >= Count(l)) return;
  if (MultiColumn(StyleOf(hwnd))) {
    int rows = Rows(hwnd, l), col = i / rows, first = l->top / rows, shown = VisibleColumns(hwnd, l);
    if (col < first) SetTop(hwnd, l, col * rows);
    // Puts the wanted column last in view: with columns 2 to 4 shown, column 6 makes column 4 the
    // first.
    if (col >= first + shown) SetTop(hwnd, l, (col - shown + 1) * rows);
    return;
  }
  if (i < l->top) {
    SetTop(hwnd, l, i);
    return;
  }
  while (i >= l->top + VisibleCount(hwnd, l) && l->top < i) SetTop(hwnd, l, l->top + 1);
}

bool IsSelected(HWND hwnd, const ListBox* l, int i) {
  if (i < 0 || i >= Count(l)) return false;
  return MultiSel(StyleOf(hwnd)) ? l->items[static_cast<size_t>(i)].sel : i == l->cur;
}

// Draws one item, or has the owner draw it. The caller has already filled the background and
// selected the font, so an unselected row only adds its text.
void DrawItem(HWND hwnd, HDC hdc, ListBox* l, int i, UINT action) {
  RECT rc;
  if (!ItemRect(hwnd, l, i, &rc)) return;
  DWORD style = StyleOf(hwnd);
  bool sel = IsSelected(hwnd, l, i);
  bool focusItem = l->focus && i == l->caret;
  if (OwnerDraw(style)) {
    DRAWITEMSTRUCT dis{};
    dis.CtlType = CtlType(l);
    dis.CtlID = CtlId(hwnd, l);
    // An empty list is drawn with item -1 and no data, which tells the owner to show just the
    // focus.
    dis.itemID = Count(l) ? static_cast<UINT>(i) : static_cast<UINT>(-1);
    dis.itemAction = action;
    dis.itemState =
        (sel ? ODS_SELECTED : 0) | (focusItem ? ODS_FOCUS : 0) | (IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED);
    dis.hwndItem = ItemWindow(hwnd, l);
    dis.hDC = hdc;
    dis.rcItem = rc;
    dis.itemData = Count(l) ? l->items[static_cast<size_t>(i)].data : 0;
    SendOwner(hwnd, l, WM_DRAWITEM, &dis);
    return;
  }
  if (Count(l) == 0) return;
  const Item& it = l->items[static_cast<size_t>(i)];
  if (sel) {
    FillSys(hdc, rc, COLOR_HIGHLIGHT);
    SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
  } else {
    SetTextColor(hdc, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
  }
  SetBkMode(hdc, TRANSPARENT);
  // The tab origin is the text's own left edge, so the stops move along with horizontal scrolling.
  if (style & LBS_USETABSTOPS) {
    TabbedTextOut(hdc, rc.left + 2, rc.top, it.text.c_str(), static_cast<int>(it.text.size()),
                  static_cast<int>(l->tabs.size()), l->tabs.empty() ? nullptr : l->tabs.data(), rc.left + 2);
  } else {
    TextOut(hdc, rc.left + 2, rc.top, it.text.c_str(), static_cast<int>(it.text.size()));
  }
  // Drawn last, or the highlight fill would cover it.
  if (focusItem) DrawFocusRect(hdc, &rc);
}

void Paint(HWND hwnd, HDC hdc, ListBox* l) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  HBRUSH bg = ControlBrush(hwnd, hdc, WM_CTLCOLORLISTBOX);
  // Read after ControlBrush, so that a colour set in the DC while the brush is obtained is kept,
  // and put back before each item, since drawing the previous one may have changed it.
  COLORREF text = GetTextColor(hdc);
  if (bg) FillRect(hdc, &rc, bg);
  HGDIOBJ old = SelectObject(hdc, FontOrSystem(l->font));
  DWORD style = StyleOf(hwnd);
  int y = 0;
  // `y` ends the loop in a single-column list. In a multi-column one it stays 0, and the loop ends
  // at the first item whose column starts beyond the right edge.
  for (int i = l->top; i < Count(l) && y < rc.bottom; ++i) {
    SetTextColor(hdc, text);
    DrawItem(hwnd, hdc, l, i, ODA_DRAWENTIRE);
    RECT ir;
    if (MultiColumn(style) && ItemRect(hwnd, l, i, &ir) && ir.left >= rc.right) break;
    if (!MultiColumn(style)) y += HeightOf(l, i, style);
  }
  // The loop draws nothing in an empty list, so the owner is asked separately to show the focus.
  if (Count(l) == 0 && l->focus && OwnerDraw(style)) DrawItem(hwnd, hdc, l, 0, ODA_FOCUS);
  SelectObject(hdc, old);
}

// Asks the owner for the height of one item of a variable-height list. The item must already be in
// `items`, as its data is read from there and the answer stored there. The list's own item height
// is offered as the default.
void MeasureItem(HWND hwnd, ListBox* l, int i) {
  DWORD style = StyleOf(hwnd);
  if (!(style & LBS_OWNERDRAWVARIABLE)) return;
  MEASUREITEMSTRUCT mis{};
  mis.CtlType = CtlType(l);
  mis.CtlID = CtlId(hwnd, l);
  mis.itemID = static_cast<UINT>(i);
  mis.itemHeight = static_cast<UINT>(l->itemHeight);
  mis.itemData = l->items[static_cast<size_t>(i)].data;
  SendOwner(hwnd, l, WM_MEASUREITEM, &mis);
  l->items[static_cast<size_t>(i)].height = static_cast<int>(mis.itemHeight);
}

// Where a new item goes in a sorted list.
int SortedPosition(HWND hwnd, ListBox* l, const Item& item) {
  DWORD style = StyleOf(hwnd);
  // Binary search for the first item greater than the new one, so equal items keep their order of
  // insertion: "b" into a, b, c gives position 2. It relies on the list being in order already,
  // which LB_INSERTSTRING does not ensure.
  int lo = 0, hi = Count(l);
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    int c;
    if (HasStrings(style)) {
      c = CompareText(item.text, l->items[static_cast<size_t>(mid)].text);
    } else {
      COMPAREITEMSTRUCT cis{};
      cis.CtlType = CtlType(l);
      cis.CtlID = CtlId(hwnd, l);
      cis.hwndItem = ItemWindow(hwnd, l);
      // The new item has no index yet, so only its data identifies it to the owner.
      cis.itemID1 = static_cast<UINT>(-1);
      cis.itemData1 = item.data;
      cis.itemID2 = static_cast<UINT>(mid);
      cis.itemData2 = l->items[static_cast<size_t>(mid)].data;
      c = static_cast<int>(SendOwner(hwnd, l, WM_COMPAREITEM, &cis));
    }
    if (c < 0)
      hi = mid;
    else
      lo = mid + 1;
  }
  return lo;
}

// Adds an item and answers its index, or LB_ERR. `value` is a text pointer or the item's data,
// depending on the style; the text is copied. With `sort` and LBS_SORT the given index is ignored.
LRESULT Insert(HWND hwnd, ListBox* l, int index, LPARAM value, bool sort) {
  DWORD style = StyleOf(hwnd);
  Item item;
  if (HasStrings(style)) {
    item.text = value ? reinterpret_cast<LPCSTR>(value) : "";
  } else {
    item.data = static_cast<ULONG_PTR>(value);
  }
  if (sort && (style & LBS_SORT))
    index = SortedPosition(hwnd, l, item);
  else if (index < 0 || index > Count(l))
    index = index == -1 ? Count(l) : -2;
  // Of the indexes out of range only -1 is accepted, as "append"; others are refused before
  // anything has changed.
  if (index == -2) return LB_ERR;
  l->items.insert(l->items.begin() + index, item);
  // Indexes at or after the new item move up with their items: a selection at 2 becomes 3 after an
  // insertion at 2. -1 stays as it is, because `index` is never negative here.
  if (l->cur >= index) ++l->cur;
  if (l->caret >= index) ++l->caret;
  if (l->anchor >= index) ++l->anchor;
  // Measured before UpdateScroll, which adds up the heights.
  MeasureItem(hwnd, l, index);
  UpdateScroll(hwnd, l);
  Redraw(hwnd, l);
  return index;
}

// Only tells the owner; the caller removes the item afterwards. The item has to be in the list
// still, because its data goes into the message.
void DeleteItem(HWND hwnd, ListBox* l, int i) {
  DWORD style = StyleOf(hwnd);
  const Item& it = l->items[static_cast<size_t>(i)];
  // Lists that are not owner-drawn send the message too, but only for items with non-zero data.
  if (OwnerDraw(style) || it.data) {
    DELETEITEMSTRUCT dis{};
    dis.CtlType = CtlType(l);
    dis.CtlID = CtlId(hwnd, l);
    dis.itemID = static_cast<UINT>(i);
    dis.hwndItem = ItemWindow(hwnd, l);
    dis.itemData = it.data;
    SendOwner(hwnd, l, WM_DELETEITEM, &dis);
  }
}

void ResetContent(HWND hwnd, ListBox* l) {
  // Goes from last to first, and clears the list only after the owner has been told of every item.
  for (int i = Count(l) - 1; i >= 0; --i) DeleteItem(hwnd, l, i);
  l->items.clear();
  l->top = 0;
  l->cur = l->caret = l->anchor = -1;
  UpdateScroll(hwnd, l);
  Redraw(hwnd, l);
}

// Searches from the item after `start`, wraps round and tests `start` itself last: with 5 items
// and `start` 3 the order is 4, 0, 1, 2, 3. A `start` of -1 or out of range begins at item 0.
int Find(HWND hwnd, const ListBox* l, int start, LPCSTR what, bool exact) {
  int n = Count(l);
  if (n == 0) return LB_ERR;
  DWORD style = StyleOf(hwnd);
  // Without strings `what` is a data value in pointer form, so it must not be read as text.
  std::string s = what && HasStrings(style) ? what : "";
  if (start < -1 || start >= n) start = -1;
  for (int k = 1; k <= n; ++k) {
    int i = (start + k) % n;
    const Item& it = l->items[static_cast<size_t>(i)];
    if (!HasStrings(style)) {
      if (it.data == static_cast<ULONG_PTR>(reinterpret_cast<std::uintptr_t>(what))) return i;
      continue;
    }
    if (exact ? CompareText(it.text, s) == 0 : HasPrefix(it.text, s)) return i;
  }
  return LB_ERR;
}

// Moves the caret and scrolls it into view. It neither changes the selection nor notifies anyone.
void SetCaret(HWND hwnd, ListBox* l, int i) {
  l->caret = i;
  EnsureVisible(hwnd, l, i);
  Redraw(hwnd, l);
}

// Selects item i alone (single and extended selection); answers whether anything changed.
bool SelectOnly(HWND hwnd, ListBox* l, int i) {
  bool changed = false;
  if (MultiSel(StyleOf(hwnd))) {
    for (int k = 0; k < Count(l); ++k) {
      bool want = k == i;
      if (l->items[static_cast<size_t>(k)].sel != want) {
        l->items[static_cast<size_t>(k)].sel = want;
        changed = true;
      }
    }
  } else if (l->cur != i) {
    l->cur = i;
    changed = true;
  }
  // The caret moves even if the selection was right already; the result speaks of the selection
  // only.
  SetCaret(hwnd, l, i);
  return changed;
}

// Both ends are included, may come in either order and are clipped to the list. "All items" of an
// empty list arrives as 0 and -1, which swap to -1 and 0, and the count test ends the loop at
// once. The caller redraws.
void SelectRange(ListBox* l, int a, int b, bool on) {
  if (a > b) std::swap(a, b);
  for (int k = std::max(0, a); k <= b && k < Count(l); ++k) l->items[static_cast<size_t>(k)].sel = on;
}

// A click or a key landing on item i, with the selection rules of the style.
void Choose(HWND hwnd, ListBox* l, int i, bool shift, bool ctrl, bool toggle) {
  DWORD style = StyleOf(hwnd);
  bool changed = false;
  // Here only a toggle changes the selection; anything else just moves the caret.
  if (style & LBS_MULTIPLESEL) {
    if (toggle) {
      l->items[static_cast<size_t>(i)].sel = !l->items[static_cast<size_t>(i)].sel;
      changed = true;
    }
    SetCaret(hwnd, l, i);
  } else if (style & LBS_EXTENDEDSEL) {
    // The anchor stays put, so a further Shift click spans a new range from the same item. Without
    // Ctrl the old selection is cleared first; with it the range is added.
    if (shift && l->anchor >= 0) {
      if (!ctrl) SelectRange(l, 0, Count(l) - 1, false);
      SelectRange(l, l->anchor, i, true);
      SetCaret(hwnd, l, i);
      changed = true;
    } else if (ctrl) {
      // Ctrl leaves the other items alone and makes this one the anchor of the next range.
      if (toggle) l->items[static_cast<size_t>(i)].sel = !l->items[static_cast<size_t>(i)].sel;
      l->anchor = i;
      SetCaret(hwnd, l, i);
      changed = toggle;
    } else {
      changed = SelectOnly(hwnd, l, i);
      l->anchor = i;
    }
  } else {
    changed = SelectOnly(hwnd, l, i);
  }
  Redraw(hwnd, l);
  // Sent last, when selection and caret are final, so a handler that queries the list gets the new
  // state. The messages that set a selection from code do not come through here and send no
  // notification.
  if (changed) Notify(hwnd, l, LBN_SELCHANGE);
}

void KeyDown(HWND hwnd, ListBox* l, UINT vk) {
  DWORD style = StyleOf(hwnd);
  int n = Count(l);
  if (n == 0) return;
  bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
  int from = l->caret < 0 ? 0 : l->caret;
  // One item less than a full view, so a row of the old page stays visible.
  int page = std::max(1, VisibleCount(hwnd, l) - 1);
  int to;
  switch (vk) {
    case VK_UP:
    case VK_LEFT:
      // With no caret yet, the first arrow key lands on item 0 instead of moving. In a
      // multi-column list Left and Right move by a whole column.
      to = l->caret < 0 ? 0 : from - (vk == VK_LEFT && MultiColumn(style) ? Rows(hwnd, l) : 1);
      break;
    case VK_DOWN:
    case VK_RIGHT:
      to = l->caret < 0 ? 0 : from + (vk == VK_RIGHT && MultiColumn(style) ? Rows(hwnd, l) : 1);
      break;
    case VK_PRIOR:
      to = from - page;
      break;
    case VK_NEXT:
      to = from + page;
      break;
    case VK_HOME:
      to = 0;
      break;
    case VK_END:
      to = n - 1;
      break;
    case VK_SPACE:
      // Passing Ctrl makes Choose toggle the caret item in extended selection without clearing the
      // others.
      if (MultiSel(style)) Choose(hwnd, l, from, false, true, true);
      return;
    default:
      return;
  }
  // Moves past either end stop at the first or last item.
  to = std::clamp(to, 0, n - 1);
  if (style & LBS_MULTIPLESEL) {
    SetCaret(hwnd, l, to);
    return;
  }
  // Ctrl alone moves the caret without selecting, so that Space can then pick single items.
  if ((style & LBS_EXTENDEDSEL) && ctrl && !shift) {
    SetCaret(hwnd, l, to);
    return;
  }
  Choose(hwnd, l, to, shift, false, false);
}

void TypeAhead(HWND hwnd, ListBox* l, char ch) {
  DWORD now = GetTickCount();
  // The unsigned difference stays right when the tick count wraps round to 0.
  if (now - l->typedAt > 1000) l->typed.clear();
  l->typedAt = now;
  // The same letter typed again is not added to the prefix; it steps on to the next item starting
  // with that letter.
  bool repeat = l->typed.size() == 1 && CompareText(l->typed, std::string(1, ch)) == 0;
  if (!repeat) l->typed += ch;
  // Find begins after `start`. A first or repeated letter therefore looks beyond the caret, while
  // a longer prefix starts one earlier to test the current item first: with the caret at 3,
  // `start` is 2.
  int start = repeat || l->typed.size() == 1 ? l->caret : l->caret - 1;
  int i = Find(hwnd, l, start, l->typed.c_str(), false);
  if (i == LB_ERR) return;
  if (StyleOf(hwnd) & LBS_MULTIPLESEL)
    SetCaret(hwnd, l, i);
  else
    Choose(hwnd, l, i, false, false, false);
}

}  // namespace

// Window procedure of both the list box class and the combo box's list. State exists only between
// WM_NCCREATE and WM_NCDESTROY; messages outside that span go to DefWindowProc.
LRESULT CALLBACK ListBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  ListBox* l = StateOf<ListBox>(hwnd);
  if (msg == WM_NCCREATE) {
    l = AttachState<ListBox>(hwnd);
    auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
    char cls[32];
    GetClassName(hwnd, cls, sizeof cls);
    // A combo box passes its own handle as the creation parameter of its list; for other classes
    // the parameter is ignored.
    if (CompareText(cls, kComboListClass) == 0) l->combo = static_cast<HWND>(cs->lpCreateParams);
    l->vscroll = (cs->style & WS_VSCROLL) != 0;
    l->hscroll = (cs->style & WS_HSCROLL) != 0;
    return DefWindowProc(hwnd, msg, wParam, lParam);
  }
  if (!l) return DefWindowProc(hwnd, msg, wParam, lParam);
  DWORD style = StyleOf(hwnd);
  switch (msg) {
    case WM_CREATE: {
      l->itemHeight = FontCharSize(l->font).cy;
      // Fixed-height items are measured once, here; variable ones are measured in Insert as they
      // arrive.
      if (style & LBS_OWNERDRAWFIXED) {
        MEASUREITEMSTRUCT mis{};
        mis.CtlType = CtlType(l);
        mis.CtlID = CtlId(hwnd, l);
        mis.itemHeight = static_cast<UINT>(l->itemHeight);
        SendOwner(hwnd, l, WM_MEASUREITEM, &mis);
        // An answer of 0 keeps the font height, as the item height is used as a divisor below.
        if (mis.itemHeight) l->itemHeight = static_cast<int>(mis.itemHeight);
      }
      // Trims the window so that no partial row shows: a client height of 100 with 16-pixel items
      // loses 100 % 16 = 4 pixels.
      if (!(style & LBS_NOINTEGRALHEIGHT) && !(style & LBS_OWNERDRAWVARIABLE) && !l->combo) {
        RECT rc, wr;
        GetClientRect(hwnd, &rc);
        GetWindowRect(hwnd, &wr);
        int extra = rc.bottom % l->itemHeight;
        // A window no taller than one item is left alone, since the remainder could be its entire
        // height.
        if (extra && rc.bottom > l->itemHeight)
          SetWindowPos(hwnd, nullptr, 0, 0, wr.right - wr.left, wr.bottom - wr.top - extra,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      UpdateScroll(hwnd, l);
      return 0;
    }
    case WM_DESTROY:
      // The owner still exists now to hear WM_DELETEITEM for each item.
      ResetContent(hwnd, l);
      return 0;
    case WM_NCDESTROY:
      DetachState<ListBox>(hwnd);
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_ERASEBKGND:
      // Paint fills the whole client area itself, so erasing first would only add flicker.
      return 1;
    case WM_PAINT:
      return PaintControl(hwnd, l, Paint);
    case WM_SETREDRAW:
      l->redraw = wParam != 0;
      if (l->redraw) {
        UpdateScroll(hwnd, l);
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      return 0;
    case WM_SIZE:
      UpdateScroll(hwnd, l);
      return 0;
    case WM_SETFOCUS:
      l->focus = true;
      Redraw(hwnd, l);
      Notify(hwnd, l, LBN_SETFOCUS);
      DlgFocusMoved(hwnd);
      return 0;
    case WM_KILLFOCUS:
      l->focus = false;
      Redraw(hwnd, l);
      Notify(hwnd, l, LBN_KILLFOCUS);
      return 0;
    case WM_SETFONT:
      l->font = reinterpret_cast<HFONT>(wParam);
      // In owner-drawn lists the owner sets the heights, so a new font leaves them alone.
      if (!OwnerDraw(style)) l->itemHeight = FontCharSize(l->font).cy;
      UpdateScroll(hwnd, l);
      if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(l->font);
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      bool outside;
      int i = ItemAt(hwnd, l, pt, &outside);
      RECT client;
      GetClientRect(hwnd, &client);
      if (l->combo && !PtInRect(&client, pt)) {
        // A press outside the dropped list closes it.
        SendMessage(l->combo, CB_SHOWDROPDOWN, FALSE, 0);
        return 0;
      }
      // A drop-down list does not take the focus when clicked.
      if (!l->combo && GetFocus() != hwnd) SetFocus(hwnd);
      if (Count(l) == 0 || outside) return 0;
      // The first click of the pair has already selected the item, so the second only notifies.
      if (msg == WM_LBUTTONDBLCLK) {
        Notify(hwnd, l, LBN_DBLCLK);
        return 0;
      }
      l->tracking = true;
      // With the capture a drag keeps reporting positions outside the window.
      SetCapture(hwnd);
      if (!(style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) || !(wParam & MK_SHIFT))
        l->anchor = (style & LBS_EXTENDEDSEL) ? l->anchor : i;
      // Only the press itself toggles. The moves that follow pass false, or an item would flip
      // back and forth under the mouse.
      Choose(hwnd, l, i, (wParam & MK_SHIFT) != 0, (wParam & MK_CONTROL) != 0, true);
      return 0;
    }
    case WM_MOUSEMOVE: {
      bool captured = GetCapture() == hwnd;
      // A drop-down list follows the mouse whenever it has the capture, with no button pressed;
      // other lists need a press on an item first.
      if (!(l->tracking && captured) && !(l->combo && captured)) return 0;
      POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      bool outside;
      int i = ItemAt(hwnd, l, pt, &outside);
      if (Count(l) == 0) return 0;
      if (l->combo && outside) return 0;
      if (style & LBS_MULTIPLESEL) {
        SetCaret(hwnd, l, i);
      } else if (i != l->caret || !IsSelected(hwnd, l, i)) {
        // In extended selection a drag acts like Shift, spanning from the anchor to the item under
        // the mouse. The test above keeps moves within the same selected item from notifying
        // again.
        Choose(hwnd, l, i, (style & LBS_EXTENDEDSEL) != 0, false, false);
      }
      return 0;
    }
    case WM_LBUTTONUP: {
      bool was = l->tracking;
      l->tracking = false;
      if (l->combo) {
        POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        RECT rc;
        GetClientRect(hwnd, &rc);
        // Released over the list: that choice ends the drop-down.
        if (PtInRect(&rc, pt))
          SendMessage(l->combo, WM_COMMAND, MAKEWPARAM(0, CBN_SELENDOK), reinterpret_cast<LPARAM>(hwnd));
        return 0;
      }
      // `tracking` is cleared before the capture is released, as the release itself brings
      // WM_CAPTURECHANGED.
      if (was && GetCapture() == hwnd) ReleaseCapture();
      return 0;
    }
    case WM_CAPTURECHANGED:
      l->tracking = false;
      return 0;
    case WM_KEYDOWN: {
      // The parent may handle the key first: -2 means it did everything, a valid index selects
      // that item, and any other answer, such as -1, falls through to the normal key handling.
      if ((style & LBS_WANTKEYBOARDINPUT) && !l->combo) {
        LRESULT r =
            SendMessage(GetParent(hwnd), WM_VKEYTOITEM, MAKEWPARAM(wParam, l->caret < 0 ? 0 : l->caret),
                        reinterpret_cast<LPARAM>(hwnd));
        if (r == -2) return 0;
        if (r >= 0 && r < Count(l)) {
          Choose(hwnd, l, static_cast<int>(r), false, false, false);
          return 0;
        }
      }
      KeyDown(hwnd, l, static_cast<UINT>(wParam));
      return 0;
    }
    case WM_CHAR: {
      BYTE ch = static_cast<BYTE>(wParam);
      // Without strings there is nothing to match typing against, so the parent picks the item;
      // any answer that is not a valid index does nothing.
      if ((style & LBS_WANTKEYBOARDINPUT) && !HasStrings(style) && !l->combo) {
        LRESULT r = SendMessage(GetParent(hwnd), WM_CHARTOITEM, MAKEWPARAM(ch, l->caret < 0 ? 0 : l->caret),
                                reinterpret_cast<LPARAM>(hwnd));
        if (r >= 0 && r < Count(l)) Choose(hwnd, l, static_cast<int>(r), false, false, false);
        return 0;
      }
      // A space continues a search under way; alone it is the selection key.
      bool searching = !l->typed.empty() && GetTickCount() - l->typedAt <= 1000;
      // Characters below 0x20, such as Enter and Escape, never start a search.
      if (ch >= 0x20 && (ch != ' ' || searching) && HasStrings(style))
        TypeAhead(hwnd, l, static_cast<char>(ch));
      return 0;
    }
    case WM_VSCROLL: {
      int page = std::max(1, VisibleCount(hwnd, l) - 1);
      switch (LOWORD(wParam)) {
        case SB_LINEUP:
          SetTop(hwnd, l, l->top - 1);
          break;
        case SB_LINEDOWN:
          // Stops once the last item is in view; SetTop alone would let it scroll on until only
          // that item is left.
          if (l->top + VisibleCount(hwnd, l) < Count(l)) SetTop(hwnd, l, l->top + 1);
          break;
        case SB_PAGEUP:
          SetTop(hwnd, l, l->top - page);
          break;
        case SB_PAGEDOWN:
          // Limited to the last full page: with 20 items, 5 visible and `top` 14, a page of 4
          // would reach 18 but stops at 15.
          SetTop(hwnd, l, std::min(l->top + page, std::max(0, Count(l) - VisibleCount(hwnd, l))));
          break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
          SetTop(hwnd, l, HIWORD(wParam));
          break;
        case SB_TOP:
          SetTop(hwnd, l, 0);
          break;
        case SB_BOTTOM:
          // Negative when the list is shorter than the window; SetTop turns that into 0.
          SetTop(hwnd, l, Count(l) - VisibleCount(hwnd, l));
          break;
        default:
          break;
      }
      return 0;
    }
    case WM_HSCROLL: {
      if (MultiColumn(style)) {
        // Multi-column lists scroll in whole columns. The thumb position is a column number,
        // matching the range set in UpdateScroll, and is multiplied by the rows to give an item
        // index.
        int rows = Rows(hwnd, l), page = VisibleColumns(hwnd, l) * rows;
        int code = LOWORD(wParam);
        int top = code == SB_LINELEFT                                   ? l->top - rows
                  : code == SB_LINERIGHT                                ? l->top + rows
                  : code == SB_PAGELEFT                                 ? l->top - page
                  : code == SB_PAGERIGHT                                ? l->top + page
                  : (code == SB_THUMBPOSITION || code == SB_THUMBTRACK) ? HIWORD(wParam) * rows
                                                                        : l->top;
        SetTop(hwnd, l, std::max(0, FloorDiv(top, rows) * rows));
        return 0;
      }
      // Single-column lists scroll sideways in pixels: one character width per line step and eight
      // per page.
      int step = FontCharSize(l->font).cx;
      int code = LOWORD(wParam);
      int d = code == SB_LINELEFT    ? -step
              : code == SB_LINERIGHT ? step
              : code == SB_PAGELEFT  ? -8 * step
              : code == SB_PAGERIGHT ? 8 * step
                                     : 0;
      int x = l->xOffset + d;
      if (code == SB_LEFT) x = 0;
      if (code == SB_RIGHT) x = l->hExtent;
      if (code == SB_THUMBPOSITION || code == SB_THUMBTRACK) x = HIWORD(wParam);
      l->xOffset = std::clamp(x, 0, std::max(0, l->hExtent));
      if (l->hscroll) SetScrollPos(hwnd, SB_HORZ, l->xOffset, TRUE);
      Redraw(hwnd, l);
      return 0;
    }
    case LB_ADDSTRING:
      // -1 appends, unless LBS_SORT makes Insert find the place.
      return Insert(hwnd, l, -1, lParam, true);
    case LB_INSERTSTRING:
      // An explicit position is kept even in a sorted list.
      return Insert(hwnd, l, static_cast<int>(static_cast<INT_PTR>(wParam)), lParam, false);
    case LB_DELETESTRING: {
      int i = static_cast<int>(wParam);
      if (i < 0 || i >= Count(l)) return LB_ERR;
      // The owner is told first, while the item and its data still exist.
      DeleteItem(hwnd, l, i);
      l->items.erase(l->items.begin() + i);
      // An index on the deleted item becomes -1 and a later one moves down: after deleting item 2,
      // 5 becomes 4.
      auto shift = [&](int& v) {
        if (v == i)
          v = -1;
        else if (v > i)
          --v;
      };
      shift(l->cur);
      // Unlike the selection, the caret stays in place on the item that moves up, and steps back
      // only if the last item went. Deleting the only item takes it from 0 to -1.
      if (l->caret > i || l->caret >= Count(l)) --l->caret;
      shift(l->anchor);
      if (l->top >= Count(l)) l->top = std::max(0, Count(l) - 1);
      UpdateScroll(hwnd, l);
      Redraw(hwnd, l);
      return Count(l);
    }
    case LB_RESETCONTENT:
      ResetContent(hwnd, l);
      return 0;
    case LB_GETCOUNT:
      return Count(l);
    case LB_GETTEXT: {
      int i = static_cast<int>(wParam);
      if (i < 0 || i >= Count(l) || !lParam) return LB_ERR;
      const Item& it = l->items[static_cast<size_t>(i)];
      if (!HasStrings(style)) {
        std::memcpy(reinterpret_cast<void*>(lParam), &it.data, sizeof it.data);
        return sizeof it.data;
      }
      // Copies the terminator too, so the caller's buffer needs one character more than
      // LB_GETTEXTLEN answers.
      std::memcpy(reinterpret_cast<char*>(lParam), it.text.c_str(), it.text.size() + 1);
      return static_cast<LRESULT>(it.text.size());
    }
    case LB_GETTEXTLEN: {
      int i = static_cast<int>(wParam);
      if (i < 0 || i >= Count(l)) return LB_ERR;
      return HasStrings(style) ? static_cast<LRESULT>(l->items[static_cast<size_t>(i)].text.size())
                               : static_cast<LRESULT>(sizeof(ULONG_PTR));
    }
    case LB_SETCURSEL: {
      if (MultiSel(style)) return LB_ERR;
      int i = static_cast<int>(static_cast<INT_PTR>(wParam));
      if (i < 0 || i >= Count(l)) {
        l->cur = -1;
        Redraw(hwnd, l);
        return LB_ERR;  // also for -1, which only clears the selection
      }
      l->cur = i;
      SetCaret(hwnd, l, i);
      return i;
    }
    case LB_GETCURSEL:
      if (MultiSel(style)) return l->caret;
      return l->cur;
    case LB_SETSEL: {
      if (!MultiSel(style)) return LB_ERR;
      int i = static_cast<int>(lParam);
      if (i == -1) {
        // An index of -1 sets or clears every item and leaves caret and anchor where they are.
        SelectRange(l, 0, Count(l) - 1, wParam != 0);
      } else {
        if (i < 0 || i >= Count(l)) return LB_ERR;
        l->items[static_cast<size_t>(i)].sel = wParam != 0;
        l->caret = i;
        l->anchor = i;
      }
      Redraw(hwnd, l);
      return 0;
    }
    case LB_SELITEMRANGE:
      if (!MultiSel(style)) return LB_ERR;
      SelectRange(l, LOWORD(lParam), HIWORD(lParam), wParam != 0);
      Redraw(hwnd, l);
      return 0;
    case LB_GETSEL: {
      int i = static_cast<int>(wParam);
      if (i < 0 || i >= Count(l)) return LB_ERR;
      return IsSelected(hwnd, l, i) ? 1 : 0;
    }
    case LB_GETSELCOUNT: {
      if (!MultiSel(style)) return LB_ERR;
      int n = 0;
      for (const Item& it : l->items) n += it.sel ? 1 : 0;
      return n;
    }
    case LB_GETSELITEMS: {
      if (!MultiSel(style)) return LB_ERR;
      int* out = reinterpret_cast<int*>(lParam);
      int n = 0;
      for (int i = 0; i < Count(l) && n < static_cast<int>(wParam); ++i) {
        // A null buffer stores nothing and gives a count of 0.
        if (l->items[static_cast<size_t>(i)].sel && out) out[n++] = i;
      }
      return n;
    }
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
      return Find(hwnd, l, static_cast<int>(static_cast<INT_PTR>(wParam)), reinterpret_cast<LPCSTR>(lParam),
                  msg == LB_FINDSTRINGEXACT);
    case LB_SELECTSTRING: {
      int i = Find(hwnd, l, static_cast<int>(static_cast<INT_PTR>(wParam)), reinterpret_cast<LPCSTR>(lParam),
                   false);
      if (i == LB_ERR) return LB_ERR;
      // In a multi-selection list the item found is added to the selection; otherwise it replaces
      // the current one.
      if (MultiSel(style)) {
        l->items[static_cast<size_t>(i)].sel = true;
        SetCaret(hwnd, l, i);
      } else {
        l->cur = i;
        SetCaret(hwnd, l, i);
      }
      return i;
    }
    case LB_GETITEMDATA: {
      int i = static_cast<int>(wParam);
      if (i < 0 || i >= Count(l)) return LB_ERR;
      return static_cast<LRESULT>(l->items[static_cast<size_t>(i)].data);
    }
    case LB_SETITEMDATA: {
      int i = static_cast<int>(wParam);
      if (i < 0 || i >= Count(l)) return LB_ERR;
      l->items[static_cast<size_t>(i)].data = static_cast<ULONG_PTR>(lParam);
      return 0;
    }
    case LB_SETTOPINDEX: {
      int i = static_cast<int>(wParam);
      // An empty list accepts any index that is not negative, and SetTop clamps it to 0.
      if (i < 0 || (i >= Count(l) && Count(l) > 0)) return LB_ERR;
      SetTop(hwnd, l, i);
      return 0;
    }
    case LB_GETTOPINDEX:
      return l->top;
    case LB_SETITEMHEIGHT: {
      int h = static_cast<int>(LOWORD(lParam));
      if (h <= 0 || h > 255) return LB_ERR;
      // Variable-height lists set the height of one item; in others the index is ignored and the
      // height holds for all.
      if (style & LBS_OWNERDRAWVARIABLE) {
        int i = static_cast<int>(wParam);
        if (i < 0 || i >= Count(l)) return LB_ERR;
        l->items[static_cast<size_t>(i)].height = h;
      } else {
        l->itemHeight = h;
      }
      UpdateScroll(hwnd, l);
      Redraw(hwnd, l);
      return 0;
    }
    case LB_GETITEMHEIGHT: {
      int i = static_cast<int>(wParam);
      if ((style & LBS_OWNERDRAWVARIABLE) && (i < 0 || i >= Count(l))) return LB_ERR;
      return HeightOf(l, i, style);
    }
    case LB_GETITEMRECT: {
      RECT* rc = reinterpret_cast<RECT*>(lParam);
      if (!rc || !ItemRect(hwnd, l, static_cast<int>(wParam), rc)) return LB_ERR;
      return 1;
    }
    case LB_ITEMFROMPOINT: {
      POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      bool outside;
      int i = ItemAt(hwnd, l, pt, &outside);
      // The index goes in the low word; a high word of 1 says the point missed and the index is
      // only the nearest item.
      return MAKELONG(i, outside ? 1 : 0);
    }
    case LB_SETCARETINDEX: {
      int i = static_cast<int>(wParam);
      if (i < 0 || i >= Count(l)) return LB_ERR;
      // In a single-selection list the selection goes with the caret.
      if (!MultiSel(style)) l->cur = i;
      SetCaret(hwnd, l, i);
      return 0;
    }
    case LB_GETCARETINDEX:
      return l->caret < 0 ? 0 : l->caret;
    case LB_SETANCHORINDEX:
      l->anchor = static_cast<int>(wParam);
      return 0;
    case LB_GETANCHORINDEX:
      return l->anchor;
    case LB_SETTABSTOPS: {
      // Dialog units: a quarter of the average character width.
      int cx = FontCharSize(l->font).cx;
      l->tabs.clear();
      const INT* stops = reinterpret_cast<const INT*>(lParam);
      // With an average width of 8, a stop at 32 units lands at 32 * 8 / 4 = 64 pixels.
      for (WPARAM i = 0; stops && i < wParam; ++i) l->tabs.push_back(stops[i] * cx / 4);
      // TabbedTextOut repeats a single stop at equal distances, so this gives a tab every two
      // average characters.
      if (wParam == 0) l->tabs.push_back(2 * cx);
      Redraw(hwnd, l);
      return TRUE;
    }
    case LB_SETHORIZONTALEXTENT:
      l->hExtent = static_cast<int>(wParam);
      if (l->hscroll) {
        RECT rc;
        GetClientRect(hwnd, &rc);
        // The range is the part of the extent that does not fit in the client width, or 0 if all
        // of it does.
        SetScrollRange(hwnd, SB_HORZ, 0, std::max(0, l->hExtent - rc.right), TRUE);
      }
      return 0;
    case LB_SETCOLUMNWIDTH:
      l->columnWidth = static_cast<int>(wParam);
      UpdateScroll(hwnd, l);
      Redraw(hwnd, l);
      return 0;
    case LB_GETHORIZONTALEXTENT:
      return l->hExtent;
    case LB_DIR:
      return LB_ERR;
    default:
      break;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK ComboListProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Clicking the dropped list must not activate it, so the window holding the combo box stays
  // active. All else is shared with the plain list box.
  if (msg == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
  return ListBoxProc(hwnd, msg, wParam, lParam);
}

}  // namespace user
