/*
 * Wraps the system list box in a window procedure that keeps a table of item widths in descending
 * order, so that the widest item is the first entry and can be handed over as the horizontal
 * extent. Adding, deleting and resetting items keep the table in step; most other messages go
 * straight on to the system procedure. The table hangs on the window under two property names, is
 * created in WM_CREATE and freed in WM_DESTROY, and may move when it grows or shrinks. The classes
 * have to be registered before a window is created, because registration also fetches the system
 * procedure.
 */
#include "resource/framework/widelistbox.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "heap.h"
#include "resource/framework/pointerprops.h"
#include "utils/propatoms.h"

namespace {

// The width table: count, capacity, then capacity widths, all 16-bit, in one default-pool block.
constexpr WORD kSlotStep = 128;
// The two 16-bit counters before the widths. Block sizes start from this and not from
// sizeof(Table), which already includes one width.
constexpr std::size_t kHeaderBytes = 4;
constexpr std::size_t kStepBytes = std::size_t{kSlotStep} * 2;

MemSource Here(unsigned line) {
  return MemSource{"resource\\listbox", line};
}

WNDPROC g_listBoxProc = nullptr;

// One slot stays free: InsertWidth grows the block when only one is left, and RemoveWidth leaves
// at least one when it shrinks.
struct Table {
  WORD count;
  WORD capacity;
  WORD widths[1];
};

Table* TableOf(HWND hwnd) {
  return static_cast<Table*>(
      GetPointerProps(hwnd, PropertyAtomName(kListDataLowAtom), PropertyAtomName(kListDataHighAtom)));
}

void SetTable(HWND hwnd, Table* table) {
  SetPointerProps(hwnd, PropertyAtomName(kListDataLowAtom), PropertyAtomName(kListDataHighAtom), table);
}

Table* NewTable() {
  void* block = MemAllocPtr(MemDefaultPool(), kHeaderBytes + kStepBytes, MEM_ZEROINIT, Here(__LINE__));
  if (!block) return nullptr;
  auto* table = static_cast<Table*>(block);
  table->count = 0;
  table->capacity = kSlotStep;
  return table;
}

void FreeTable(HWND hwnd) {
  if (Table* table = TableOf(hwnd)) MemFreePtr(table);
  SetTable(hwnd, nullptr);
}

// Position of the first width smaller than the given one (the widths descend).
int InsertionPoint(const Table* t, WORD width) {
  // Equal widths count as lying before the place: with 90, 70, 70, 40 a new 70 goes to index 3, so
  // only the 40 has to move.
  int lo = 0, hi = t->count;
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    if (t->widths[mid] >= width)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

// Answers FALSE when the table cannot grow; *top tells whether the width became the largest.
bool InsertWidth(HWND hwnd, Table*& t, WORD width, bool* top) {
  // The block grows while one slot is still free, so the insertion below has room. A table of 128
  // slots grows when it holds 127 widths, to 256 slots and 4 + 256 * 2 = 516 bytes.
  if (t->capacity - t->count == 1) {
    // The 16-bit capacity must not wrap round.
    if (t->capacity > 0xFFFF - kSlotStep) return false;
    const std::size_t bytes = kHeaderBytes + (std::size_t{t->capacity} + kSlotStep) * 2u;
    void* grown = MemReAllocPtr(t, bytes, MEM_ZEROINIT, Here(__LINE__));
    if (!grown) return false;
    // The block may have moved, so both the caller's pointer and the window's property have to
    // follow it.
    t = static_cast<Table*>(grown);
    t->capacity = static_cast<WORD>(t->capacity + kSlotStep);
    SetTable(hwnd, t);
  }
  const int at = InsertionPoint(t, width);
  std::memmove(&t->widths[at + 1], &t->widths[at], (t->count - at) * sizeof(WORD));
  t->widths[at] = width;
  ++t->count;
  *top = at == 0;
  return true;
}

// Answers whether the width was the largest; a width not in the table removes nothing.
bool RemoveWidth(HWND hwnd, Table*& t, WORD width) {
  // Which of several equal widths is found does not matter, since the table knows widths and not
  // items.
  int lo = 0, hi = t->count - 1, found = -1;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    if (t->widths[mid] == width) {
      found = mid;
      break;
    }
    if (t->widths[mid] > width)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  if (found < 0) return false;
  // Also true when another item shares the largest width; the caller then sets the same extent
  // again.
  const bool wasLargest = t->widths[0] == width;
  std::memmove(&t->widths[found], &t->widths[found + 1], (t->count - found - 1) * sizeof(WORD));
  --t->count;
  t->widths[t->count] = 0;
  // Shrinking waits until a whole step beside the spare slot is unused: 256 slots with 127 widths
  // go back to 128. The smallest table is never shrunk, and after a failed reallocation the larger
  // block stays in use.
  if (t->capacity - t->count - 1 >= kSlotStep) {
    const std::size_t bytes = kHeaderBytes + (std::size_t{t->capacity} - kSlotStep) * 2u;
    if (void* shrunk = MemReAllocPtr(t, bytes, 0, Here(__LINE__))) {
      t = static_cast<Table*>(shrunk);
      t->capacity = static_cast<WORD>(t->capacity - kSlotStep);
      SetTable(hwnd, t);
    }
  }
  return wasLargest;
}

LRESULT CallListBox(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return g_listBoxProc ? CallWindowProc(g_listBoxProc, hwnd, msg, wParam, lParam)
                       : DefWindowProc(hwnd, msg, wParam, lParam);
}

// An owner-drawn list without strings is handed item data, not texts: its items take no width.
bool HoldsTexts(HWND hwnd) {
  const DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
  return !(style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) || (style & LBS_HASSTRINGS);
}

WORD WidthOfText(HWND hwnd, LPCSTR text) {
  if (!text || !HoldsTexts(hwnd)) return 0;
  const int width = MeasureHListBoxItem(hwnd, text, static_cast<int>(std::strlen(text)));
  return static_cast<WORD>(width < 0 ? 0 : width > 0xFFFF ? 0xFFFF : width);
}

void ScrollIntoView(HWND hwnd, int index) {
  const int top = static_cast<int>(CallListBox(hwnd, LB_GETTOPINDEX, 0, 0));
  const int itemHeight = static_cast<int>(CallListBox(hwnd, LB_GETITEMHEIGHT, static_cast<WPARAM>(index), 0));
  if (itemHeight <= 0) return;
  RECT rc;
  GetClientRect(hwnd, &rc);
  // Two pixels are added, so a last row short by no more than that counts as whole. With 100
  // pixels and rows of 16 this gives 102 / 16 = 6 lines; item 6 under top item 0 then makes item 1
  // the top.
  const int lines = (rc.bottom + 2) / itemHeight;
  int newTop = -1;
  if (index < top)
    newTop = index;
  else if (index >= top + lines)
    newTop = index + 1 - lines;
  if (newTop < 0) return;
  CallListBox(hwnd, LB_SETTOPINDEX, static_cast<WPARAM>(newTop), 0);
  InvalidateRect(hwnd, nullptr, FALSE);
}

// The width is entered before the list box sees the item, so a table that cannot grow refuses the
// item too. When the list box itself refuses, the width is taken out again.
LRESULT AddItem(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Table* t = TableOf(hwnd);
  if (!t) return LB_ERR;
  const WORD width = WidthOfText(hwnd, reinterpret_cast<LPCSTR>(lParam));
  bool top = false;
  if (!InsertWidth(hwnd, t, width, &top)) return LB_ERR;
  const LRESULT index = CallListBox(hwnd, msg, wParam, lParam);
  t = TableOf(hwnd);
  if (index < 0) {
    if (t) RemoveWidth(hwnd, t, width);
    return index;
  }
  if (t) CallListBox(hwnd, LB_SETHORIZONTALEXTENT, t->widths[0], 0);
  ScrollIntoView(hwnd, static_cast<int>(index));
  return index;
}

void ScrollToLeftEnd(HWND hwnd) {
  SendMessage(hwnd, WM_HSCROLL, MAKEWPARAM(SB_TOP, 0), 0);
}

LRESULT DeleteItem(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  // Stays true when the item's length or the table cannot be had, so that the extent is set afresh
  // in that case.
  bool largest = true;
  // The item has to be measured before it is deleted, because its width is found in the table only
  // by way of its text.
  const LRESULT length = CallListBox(hwnd, LB_GETTEXTLEN, wParam, 0);
  Table* t = TableOf(hwnd);
  if (length >= 0 && t) {
    WORD width = 0;
    if (HoldsTexts(hwnd)) {
      std::vector<char> text(static_cast<std::size_t>(length) + 2, '\0');
      if (CallListBox(hwnd, LB_GETTEXT, wParam, reinterpret_cast<LPARAM>(text.data())) >= 0)
        width = WidthOfText(hwnd, text.data());
    }
    largest = RemoveWidth(hwnd, t, width);
  }
  if (largest) {
    ScrollToLeftEnd(hwnd);
    t = TableOf(hwnd);
    CallListBox(hwnd, LB_SETHORIZONTALEXTENT, t && t->count ? t->widths[0] : 0, 0);
  }
  return CallListBox(hwnd, LB_DELETESTRING, wParam, lParam);
}

LRESULT ResetContent(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  // Redrawing is held back until list, table and extent agree again, and the whole window is then
  // invalidated to make up for it. If no new table can be allocated, the property is null and
  // AddItem answers LB_ERR.
  SendMessage(hwnd, WM_SETREDRAW, FALSE, 0);
  const LRESULT result = CallListBox(hwnd, LB_RESETCONTENT, wParam, lParam);
  FreeTable(hwnd);
  SetTable(hwnd, NewTable());
  CallListBox(hwnd, LB_SETHORIZONTALEXTENT, 0, 0);
  ScrollToLeftEnd(hwnd);
  SendMessage(hwnd, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(hwnd, nullptr, TRUE);
  return result;
}

}  // namespace

int MeasureHListBoxItem(HWND hwnd, LPCSTR text, int length) {
  HDC hdc = GetDC(hwnd);
  if (!hdc) return 0;
  HFONT font = reinterpret_cast<HFONT>(SendMessage(hwnd, WM_GETFONT, 0, 0));
  HGDIOBJ old = SelectObject(hdc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
  SIZE size{};
  GetTextExtentPoint(hdc, text ? text : "", text ? length : 0, &size);
  TEXTMETRIC tm{};
  GetTextMetrics(hdc, &tm);
  SelectObject(hdc, old);
  ReleaseDC(hwnd, hdc);
  return size.cx + tm.tmAveCharWidth;
}

// The widths handed out point into the live table, so they hold only until an item is added or
// deleted or the list is reset.
BOOL GetHListBoxWidths(HWND hwnd, HListBoxWidths* out) {
  const Table* t = TableOf(hwnd);
  if (!t || !out) return FALSE;
  out->count = t->count;
  out->capacity = t->capacity;
  out->widths = t->widths;
  return TRUE;
}

LRESULT CALLBACK HListBoxWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE: {
      Table* table = NewTable();
      if (!table) return -1;
      SetTable(hwnd, table);
      // Reading the pointer back tells whether the window took the properties; if not, the block
      // would have no owner and is freed here.
      if (!TableOf(hwnd)) {
        MemFreePtr(table);
        return -1;
      }
      if (CallListBox(hwnd, msg, wParam, lParam) == -1) {
        FreeTable(hwnd);
        return -1;
      }
      return 0;
    }
    case WM_DESTROY:
      FreeTable(hwnd);
      RemovePointerProps(hwnd, PropertyAtomName(kListDataLowAtom), PropertyAtomName(kListDataHighAtom));
      CallListBox(hwnd, msg, wParam, lParam);
      return 0;
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case LB_ADDSTRING:
    case LB_INSERTSTRING:
      return AddItem(hwnd, msg, wParam, lParam);
    case LB_DELETESTRING:
      return DeleteItem(hwnd, wParam, lParam);
    case LB_RESETCONTENT:
      return ResetContent(hwnd, wParam, lParam);
    default:
      return CallListBox(hwnd, msg, wParam, lParam);
  }
}

BOOL RegisterHListBoxClasses(HINSTANCE instance) {
  WNDCLASS wc{};
  if (!GetClassInfo(nullptr, "LISTBOX", &wc)) return FALSE;
  // The procedure is kept from the first registration. The copied class keeps the system's extra
  // window bytes, which its procedure relies on.
  if (!g_listBoxProc) g_listBoxProc = wc.lpfnWndProc;
  wc.hInstance = instance;
  wc.lpfnWndProc = HListBoxWndProc;
  wc.lpszMenuName = nullptr;
  wc.style |= CS_GLOBALCLASS | CS_DBLCLKS;
  WNDCLASS existing;
  wc.lpszClassName = kHListBoxClassName;
  if (!RegisterClass(&wc) && !GetClassInfo(instance, kHListBoxClassName, &existing)) return FALSE;
  wc.lpszClassName = kHVelqListBoxClassName;
  return RegisterClass(&wc) != 0 || GetClassInfo(instance, kHVelqListBoxClassName, &existing);
}
