// The tab box control: layout, hit testing, scrolling, painting, keyboard and the tab drag.
#include "resource/framework/tabbox.h"

#include <algorithm>
#include <cstring>

#include "classlib/ctlwnd.h"
#include "kernel.h"
#include "resource/framework/listclasses.h"
#include "resource/framework/lists_ids.h"
#include "utils/memory.h"

namespace {

constexpr UINT kCursorDrop = 21;
constexpr UINT kCursorNoDrop = 16;

WNDPROC g_listProc = nullptr;
int g_listExtra = 0;  // where the tab box's words start

// Words: +0 first, +2 offset, +4 current, +6 row height, +8 the scroll button object.
enum Word { kFirst = 0, kOffset = 2, kCurrent = 4, kRowHeight = 6 };
constexpr int kButtonSlot = 8;
constexpr int kOwnExtra = 8 + static_cast<int>(sizeof(void*));

struct TabBlock {
  WORD width;
  WORD height;
  LPARAM userData;
};

struct DragState {
  HWND hWnd = nullptr;
  HCURSOR hDrop = nullptr;
  HCURSOR hNoDrop = nullptr;
  HCURSOR hOld = nullptr;
  int markerX = 0;
  bool shown = false;
  UINT_PTR timer = 0;
};
DragState g_drag;

int GetW(HWND h, Word w) {
  return static_cast<SHORT>(::GetWindowWord(h, g_listExtra + w));
}
void SetW(HWND h, Word w, int v) {
  ::SetWindowWord(h, g_listExtra + w, static_cast<WORD>(v));
}
RRepeatButton* Button(HWND h) {
  return reinterpret_cast<RRepeatButton*>(::GetWindowLongPtr(h, g_listExtra + kButtonSlot));
}
void SetButton(HWND h, RRepeatButton* p) {
  ::SetWindowLongPtr(h, g_listExtra + kButtonSlot, reinterpret_cast<LONG_PTR>(p));
}
DWORD Style(HWND h) {
  return static_cast<DWORD>(::GetWindowLong(h, GWL_STYLE));
}
LRESULT List(HWND h, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
  return ::CallWindowProc(g_listProc, h, msg, wParam, lParam);
}
int Count(HWND h) {
  return static_cast<int>(List(h, LB_GETCOUNT));
}
TabBlock* Block(HWND h, int i) {
  const LRESULT r = List(h, LB_GETITEMDATA, static_cast<WPARAM>(i));
  return r == LB_ERR ? nullptr : reinterpret_cast<TabBlock*>(r);
}
int Width(HWND h, int i) {
  const TabBlock* b = Block(h, i);
  return b ? b->width : 0;
}
bool ValidIndex(HWND h, WPARAM i) {
  return static_cast<int>(i) >= 0 && static_cast<int>(i) < Count(h);
}
bool RedrawOff(HWND h) {
  return (Style(h) & kTabRedrawOff) != 0;
}

void Notify(HWND h, int code, LPARAM lParam) {
  if (!(Style(h) & kTabNotify)) return;
  ::SendMessage(::GetParent(h), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(h), code), lParam);
}
void Notify(HWND h, int code) {
  Notify(h, code, reinterpret_cast<LPARAM>(h));
}

// The x of tab i: the first visible tab starts at -offset, earlier tabs lie to its left.
int TabX(HWND h, int i) {
  const int first = std::max(0, GetW(h, kFirst));
  int x = -GetW(h, kOffset);
  if (i >= first) {
    for (int j = first; j < i; ++j) x += Width(h, j);
  } else {
    for (int j = i; j < first; ++j) x -= Width(h, j);
  }
  return x;
}

int HitTest(HWND h, POINT pt) {
  RECT rc;
  ::GetClientRect(h, &rc);
  // Hanging tabs are drawn mirrored about the bottom line: test the point where it was drawn.
  if (Style(h) & kTabHanging) pt.y = rc.bottom - 1 - pt.y;
  const int n = Count(h);
  const int row = GetW(h, kRowHeight);
  int x = -GetW(h, kOffset);
  for (int i = std::max(0, GetW(h, kFirst)); i < n && x <= rc.right; ++i) {
    const int w = Width(h, i);
    if (x <= pt.x && pt.x < x + w && pt.y >= 0 && pt.y < row) return i;
    x += w;
  }
  return -1;
}

void Normalise(HWND h) {
  const int n = Count(h);
  int first = GetW(h, kFirst);
  if (first < 0 && n > 0) {
    SetW(h, kFirst, 0);
    SetW(h, kOffset, 0);
  } else if (first >= n) {
    SetW(h, kFirst, n - 1);
    SetW(h, kOffset, 0);
  }
  const int cur = GetW(h, kCurrent);
  if (cur < 0)
    SetW(h, kCurrent, -1);
  else if (cur >= n)
    SetW(h, kCurrent, n - 1);
  if (n <= 0) SetW(h, kRowHeight, 0);
}

void Measure(HWND h, int i) {
  TabBlock* b = Block(h, i);
  if (!b) return;
  const LRESULT len = List(h, LB_GETTEXTLEN, static_cast<WPARAM>(i));
  char text[kTabMaxCaption + 2] = "";
  if (len >= 0 && len <= kTabMaxCaption)
    List(h, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
  HDC hdc = ::GetDC(h);
  HFONT hFont = reinterpret_cast<HFONT>(List(h, WM_GETFONT));
  HGDIOBJ hOld = hFont ? ::SelectObject(hdc, hFont) : nullptr;
  SIZE sz{0, 0};
  ::GetTextExtentPoint(hdc, text, static_cast<int>(std::strlen(text)), &sz);
  TEXTMETRIC tm{};
  ::GetTextMetrics(hdc, &tm);
  if (hOld) ::SelectObject(hdc, hOld);
  ::ReleaseDC(h, hdc);
  b->width = static_cast<WORD>(sz.cx + 20);
  b->height = static_cast<WORD>(tm.tmHeight + 7);
  if (b->height > GetW(h, kRowHeight)) SetW(h, kRowHeight, b->height);
}

int SumWidths(HWND h) {
  int sum = 0;
  for (int i = 0, n = Count(h); i < n; ++i) sum += Width(h, i);
  return sum;
}

int ButtonSize() {
  return ::GetSystemMetrics(SM_CXVSCROLL);
}

void Layout(HWND h) {
  RECT rc;
  ::GetClientRect(h, &rc);
  const DWORD style = Style(h);
  // Tabs that do not fit can always be scrolled to, whether or not the style asks for the button
  // when they are wide: a strip laid out for a narrower face may need it where its template did not.
  const bool need = (style & kTabAlwaysButton) || SumWidths(h) > rc.right;
  const int s = ButtonSize();
  RRepeatButton* pButton = Button(h);
  if (need && !pButton) {
    UINT left = IDB_TAB_LEFT_SMALL, right = IDB_TAB_RIGHT_SMALL;
    BITMAP bm{};
    HBITMAP hProbe = AfxLoadBitmap(::GetModuleHandle(nullptr), IDB_TAB_LEFT_SMALL);
    if (hProbe && ::GetObject(hProbe, sizeof bm, &bm) && !(s / 2 < bm.bmWidth)) {
      left = IDB_TAB_LEFT;
      right = IDB_TAB_RIGHT;
    }
    if (hProbe) ::DeleteObject(hProbe);
    pButton = CreateRepeatButton(rc.right - s, 1, s, s, h, kTabScrollButtonId, IDB_TAB_SCROLL, left, right);
    SetButton(h, pButton);
  } else if (!need && pButton) {
    // As at WM_DESTROY: the window gets its own procedure back before it goes, so that its last
    // messages reach the button class (the tab box may itself be going, its tabs deleted one by one).
    SetButton(h, nullptr);
    HWND hButton = pButton->UnsubclassWindow();
    delete pButton;
    pButton = nullptr;
    if (hButton) ::DestroyWindow(hButton);
  }
  if (pButton && pButton->m_hWnd) ::MoveWindow(pButton->m_hWnd, rc.right - s, 1, s, s, TRUE);
  ::InvalidateRect(h, nullptr, TRUE);
}

void InvalidateFrom(HWND h, int i) {
  if (RedrawOff(h)) return;
  RECT rc;
  ::GetClientRect(h, &rc);
  rc.left = std::max<LONG>(0, TabX(h, i));
  ::InvalidateRect(h, &rc, TRUE);
}

void InvalidateTab(HWND h, int i) {
  if (i < 0) return;
  RECT rc{TabX(h, i), 0, TabX(h, i) + Width(h, i), GetW(h, kRowHeight) + 2};
  ::InvalidateRect(h, &rc, FALSE);
}

// The strip's usable rectangle for scrolling.
RECT ScrollRect(HWND h) {
  RECT r;
  ::GetClientRect(h, &r);
  ::InflateRect(&r, -1, -1);
  if (Button(h)) r.right -= ButtonSize();
  return r;
}

LRESULT ScrollTabs(HWND h, int d) {
  const int n = Count(h);
  if (n <= 0) return LB_ERR;
  for (;;) {
    ::UpdateWindow(h);
    RECT r = ScrollRect(h);
    int first = std::max(0, GetW(h, kFirst));
    const int offset = GetW(h, kOffset);
    if (offset + d < 0) {
      if (first == 0) {
        ::ScrollWindow(h, offset, 0, &r, &r);
        SetW(h, kOffset, 0);
        return 0;
      }
      const int w = Width(h, first - 1);
      SetW(h, kFirst, first - 1);
      SetW(h, kOffset, 0);
      ::ScrollWindow(h, w + offset, 0, &r, &r);
      d += offset + w;
      continue;
    }
    if (d > 0 && (first == n - 1 || TabX(h, n - 1) + Width(h, n - 1) <= r.right)) return 0;
    if (offset + d <= Width(h, first)) {
      SetW(h, kOffset, offset + d);
      ::ScrollWindow(h, -d, 0, &r, &r);
      return 0;
    }
    const int w = Width(h, first);
    SetW(h, kFirst, first + 1);
    SetW(h, kOffset, 0);
    ::ScrollWindow(h, -(w - offset), 0, &r, &r);
    d = offset + d - w;
    if (d == 0) return 0;
  }
}

void SelectTab(HWND h, int i) {
  const int cur = GetW(h, kCurrent);
  if (i == cur) return;
  InvalidateTab(h, cur);
  SetW(h, kCurrent, i);
  InvalidateTab(h, i);
}

bool KeyMoves(HWND h, UINT vk) {
  int to;
  const int cur = GetW(h, kCurrent);
  if (vk == VK_RIGHT || vk == VK_DOWN)
    to = cur + 1;
  else if (vk == VK_LEFT || vk == VK_UP)
    to = cur - 1;
  else
    return false;
  if (to >= 0 && to < Count(h) && to != cur) {
    SelectTab(h, to);
    Notify(h, kTabSelChanged);
  }
  return true;
}

// ---- Painting ----

void Line(HDC hdc, HPEN pen, int x1, int y1, int x2, int y2) {
  ::SelectObject(hdc, pen);
  ::MoveToEx(hdc, x1, y1, nullptr);
  ::LineTo(hdc, x2, y2);
}

void Paint(HWND h) {
  PAINTSTRUCT ps;
  HDC hdc = ::BeginPaint(h, &ps);
  const DWORD style = Style(h);
  RECT rc;
  ::GetClientRect(h, &rc);
  const int row = GetW(h, kRowHeight);
  const bool hanging = (style & kTabHanging) != 0;
  HPEN hShadow = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
  HPEN hFace = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNFACE));
  HPEN hWhite = static_cast<HPEN>(::GetStockObject(WHITE_PEN));
  HPEN hBlack = static_cast<HPEN>(::GetStockObject(BLACK_PEN));
  HBRUSH hFaceBrush = ::CreateSolidBrush(::GetSysColor(COLOR_BTNFACE));
  HFONT hFont = reinterpret_cast<HFONT>(List(h, WM_GETFONT));
  HGDIOBJ hOldFont = hFont ? ::SelectObject(hdc, hFont) : nullptr;
  HGDIOBJ hOldPen = ::SelectObject(hdc, hShadow);
  HGDIOBJ hOldBrush = ::SelectObject(hdc, hFaceBrush);
  ::SetBkMode(hdc, TRANSPARENT);
  if (hanging) {
    ::SetMapMode(hdc, MM_ANISOTROPIC);
    ::SetWindowExtEx(hdc, 1, 1, nullptr);
    ::SetViewportExtEx(hdc, 1, -1, nullptr);
    ::SetViewportOrgEx(hdc, 0, rc.bottom - 1, nullptr);
    ::SetTextAlign(hdc, TA_CENTER | TA_BOTTOM);
  } else {
    ::SetTextAlign(hdc, TA_CENTER | TA_TOP);
  }
  RECT upd = ps.rcPaint;
  if (hanging) upd = rc;
  RECT fill{upd.left - 1, upd.top - 2, upd.right + 1, upd.bottom + 2};
  ::FillRect(hdc, &fill, hFaceBrush);
  Line(hdc, hanging ? hShadow : hWhite, 0, row, rc.right, row);
  Line(hdc, hanging ? hFace : hShadow, 0, row - 1, rc.right, row - 1);
  if (style & kTabFrame) {
    ::SelectObject(hdc, hShadow);
    ::MoveToEx(hdc, rc.right - 1, row - 1, nullptr);
    ::LineTo(hdc, rc.right - 1, 0);
    ::LineTo(hdc, 0, 0);
    ::LineTo(hdc, 0, row);
  }
  int usable = rc.right;
  if (Button(h)) {
    usable -= ButtonSize();
    Line(hdc, hShadow, usable, 1, usable, row);
  }
  const int saved = ::SaveDC(hdc);
  ::IntersectClipRect(hdc, 1, 1, usable - 1, rc.bottom);
  TEXTMETRIC tm{};
  ::GetTextMetrics(hdc, &tm);
  const int t = tm.tmHeight;
  const int k = t / 2 - 1;
  const int cur = GetW(h, kCurrent);
  const bool focusFrame = ::GetFocus() == h || (style & kTabAlwaysFocusFrame);
  int x = -GetW(h, kOffset);
  for (int i = std::max(0, GetW(h, kFirst)), n = Count(h); i < n && x <= usable && x <= upd.right; ++i) {
    const int w = Width(h, i);
    if (x + w < upd.left) {
      x += w;
      continue;
    }
    POINT pts[6] = {{x + 1, row - 1},         {x + k - 2, row - t - 3},     {x + k + 1, row - t - 4},
                    {x + w - k, row - t - 4}, {x + w - k + 3, row - t - 3}, {x + w, row - 1}};
    if (i == cur) {
      RECT open{x + 2, row - 2, x + w, row + 1};
      ::FillRect(hdc, &open, hFaceBrush);
      pts[0].y = row;
    } else {
      ::SelectObject(hdc, hFace);
      ::Polygon(hdc, pts, 6);
    }
    ::SelectObject(hdc, hWhite);
    ::MoveToEx(hdc, pts[0].x, pts[0].y - 1, nullptr);
    ::LineTo(hdc, pts[1].x, pts[1].y);
    ::LineTo(hdc, pts[2].x, pts[2].y);
    ::LineTo(hdc, pts[3].x, pts[3].y);
    ::SelectObject(hdc, hShadow);
    ::LineTo(hdc, pts[4].x, pts[4].y);
    ::LineTo(hdc, pts[5].x, pts[5].y);
    char text[kTabMaxCaption + 2] = "";
    const LRESULT len = List(h, LB_GETTEXTLEN, static_cast<WPARAM>(i));
    if (len >= 0 && len <= kTabMaxCaption)
      List(h, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    ::SetTextColor(hdc, RGB(0, 0, 0));
    ::TextOut(hdc, x + w / 2, row - t - 2, text, static_cast<int>(std::strlen(text)));
    if (i == cur && focusFrame) {
      const int l = x + k + 3, r = x + w - k - 1, top = row - t - 1;
      Line(hdc, hWhite, l, row, r, row);
      Line(hdc, hWhite, r, top, r, row);
      Line(hdc, hShadow, l, top - 1, r, top - 1);
      Line(hdc, hShadow, l - 1, top, l - 1, row);
    }
    (void)hBlack;
    x += w;
  }
  ::RestoreDC(hdc, saved);
  if (hOldFont) ::SelectObject(hdc, hOldFont);
  ::SelectObject(hdc, hOldPen);
  ::SelectObject(hdc, hOldBrush);
  ::DeleteObject(hShadow);
  ::DeleteObject(hFace);
  ::DeleteObject(hFaceBrush);
  ::EndPaint(h, &ps);
}

// ---- Tab drag ----

void StopScrollTimer() {
  if (g_drag.timer && g_drag.hWnd) ::KillTimer(g_drag.hWnd, g_drag.timer);
  g_drag.timer = 0;
}

void ToggleMarker() {
  DrawTabDropMarker(g_drag.hWnd, g_drag.markerX);
  g_drag.shown = !g_drag.shown;
}

void StartDrag(HWND h, POINT pt) {
  ::SetCapture(h);
  const HINSTANCE hInst = reinterpret_cast<HINSTANCE>(::GetWindowLongPtr(h, GWL_HINSTANCE));
  g_drag.hWnd = h;
  g_drag.hDrop = ::LoadCursor(hInst, MAKEINTRESOURCE(kCursorDrop));
  g_drag.hNoDrop = ::LoadCursor(hInst, MAKEINTRESOURCE(kCursorNoDrop));
  g_drag.hOld = ::GetCursor();
  g_drag.markerX = pt.x;
  g_drag.shown = false;
  StopScrollTimer();
}

// The drop position for a point, or false when there is none.
bool DropPosition(HWND h, POINT pt, int* pX) {
  RECT rc;
  ::GetClientRect(h, &rc);
  if (!::PtInRect(&rc, pt)) return false;
  const int i = HitTest(h, pt);
  int x;
  if (i >= 0) {
    x = TabX(h, i);
  } else {
    const int n = Count(h);
    if (n <= 0 || pt.x <= rc.left || pt.x >= rc.right - 1) return false;
    x = TabX(h, n - 1) + Width(h, n - 1) + 1;
  }
  *pX = std::clamp<int>(x, rc.left, rc.right);
  return true;
}

void DragMove(HWND h, POINT pt) {
  StopScrollTimer();
  int x = 0;
  const bool valid = DropPosition(h, pt, &x);
  if (valid && (!g_drag.shown || x != g_drag.markerX)) {
    if (g_drag.shown)
      ToggleMarker();
    else
      ::SetCursor(g_drag.hDrop);
    g_drag.markerX = x;
    ToggleMarker();
    return;
  }
  if (!valid && g_drag.shown) {
    ToggleMarker();
    ::SetCursor(g_drag.hNoDrop);
    return;
  }
  RECT rc;
  ::GetClientRect(h, &rc);
  if (pt.y < rc.top || pt.y >= rc.bottom) return;
  if (pt.x < rc.left + kTabScrollMargin)
    g_drag.timer = ::SetTimer(h, 1, kTabScrollFirstDelay, nullptr);
  else if (pt.x > rc.right - kTabScrollMargin)
    g_drag.timer = ::SetTimer(h, 2, kTabScrollFirstDelay, nullptr);
}

void DragTimer(HWND h, UINT_PTR id) {
  const bool wasShown = g_drag.shown;
  if (wasShown) ToggleMarker();
  ScrollTabs(h, id == 1 ? -kTabScrollStep : kTabScrollStep);
  ::UpdateWindow(h);
  g_drag.timer = ::SetTimer(h, id, kTabScrollRepeat, nullptr);
  if (wasShown) ToggleMarker();
}

void EndDrag(HWND h, POINT pt) {
  if (g_drag.shown) ToggleMarker();
  ::ReleaseCapture();
  ::SetCursor(g_drag.hOld);
  if (g_drag.hDrop) ::DestroyCursor(g_drag.hDrop);
  if (g_drag.hNoDrop) ::DestroyCursor(g_drag.hNoDrop);
  StopScrollTimer();
  g_drag = DragState{};
  RECT rc;
  ::GetClientRect(h, &rc);
  if (::PtInRect(&rc, pt)) Notify(h, kTabDropped, static_cast<LPARAM>(static_cast<WORD>(pt.x)));
}

POINT PointOf(LPARAM lParam) {
  return {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

}  // namespace

void DrawTabDropMarker(HWND hWnd, int x) {
  HDC hdc = ::GetDC(hWnd);
  RECT rc;
  ::GetClientRect(hWnd, &rc);
  HBRUSH hBrush = ::CreateSolidBrush(RGB(192, 192, 192));
  HGDIOBJ hOld = ::SelectObject(hdc, hBrush);
  ::PatBlt(hdc, x - 3, 0, 6, rc.bottom, PATINVERT);
  ::SelectObject(hdc, hOld);
  ::DeleteObject(hBrush);
  ::ReleaseDC(hWnd, hdc);
}

BOOL GetTabBoxState(HWND hWnd, TabBoxState* pState) {
  if (!g_listProc || !::IsWindow(hWnd)) return FALSE;
  pState->first = GetW(hWnd, kFirst);
  pState->offset = GetW(hWnd, kOffset);
  pState->current = GetW(hWnd, kCurrent);
  pState->rowHeight = GetW(hWnd, kRowHeight);
  pState->hasButton = Button(hWnd) != nullptr;
  return TRUE;
}

BOOL StepTabBox(HWND hWnd, int step) {
  if (!g_listProc || !::IsWindow(hWnd)) return FALSE;
  const int n = Count(hWnd);
  if (n <= 0) return FALSE;
  const int cur = std::max(0, GetW(hWnd, kCurrent));
  const int to = ((cur + step) % n + n) % n;
  if (to != GetW(hWnd, kCurrent)) {
    SelectTab(hWnd, to);
    Notify(hWnd, kTabSelChanged);
  }
  return TRUE;
}

BOOL IsTabDragActive(int* pMarkerX, BOOL* pMarkerShown) {
  if (pMarkerX) *pMarkerX = g_drag.markerX;
  if (pMarkerShown) *pMarkerShown = g_drag.shown;
  return g_drag.hWnd != nullptr;
}

BOOL RegisterTabBoxClass() {
  if (g_listProc) return TRUE;
  WNDCLASS wc{};
  if (!::GetClassInfo(nullptr, "LISTBOX", &wc)) return FALSE;
  g_listProc = wc.lpfnWndProc;
  g_listExtra = wc.cbWndExtra;
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = &TabBoxWndProc;
  wc.cbWndExtra = g_listExtra + kOwnExtra;
  wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(LTGRAY_BRUSH));
  wc.lpszMenuName = nullptr;
  wc.hInstance = ::GetModuleHandle(nullptr);
  wc.lpszClassName = kTabBoxClass;
  if (!::RegisterClass(&wc)) {
    g_listProc = nullptr;
    return FALSE;
  }
  return TRUE;
}

LRESULT CALLBACK TabBoxWndProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
      auto* text = reinterpret_cast<LPCSTR>(lParam);
      if (text && std::strlen(text) > static_cast<size_t>(kTabMaxCaption)) return LB_ERR;
      const LRESULT index = List(h, message, wParam, lParam);
      if (index < 0) return index;
      auto* b = static_cast<TabBlock*>(AllocZeroMemory(sizeof(TabBlock)));
      if (!b) {
        List(h, LB_DELETESTRING, static_cast<WPARAM>(index));
        return LB_ERRSPACE;
      }
      List(h, LB_SETITEMDATA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(b));
      Normalise(h);
      Measure(h, static_cast<int>(index));
      if (!RedrawOff(h)) {
        InvalidateFrom(h, static_cast<int>(index));
        Layout(h);
      }
      return index;
    }
    case LB_DELETESTRING: {
      if (!ValidIndex(h, wParam)) return LB_ERR;
      FreeMemory(Block(h, static_cast<int>(wParam)));
      List(h, LB_SETITEMDATA, wParam, 0);
      List(h, LB_DELETESTRING, wParam);
      Normalise(h);
      if (!RedrawOff(h)) {
        ::InvalidateRect(h, nullptr, TRUE);
        Layout(h);
      }
      return 0;
    }
    case LB_RESETCONTENT:
      while (Count(h) > 0) TabBoxWndProc(h, LB_DELETESTRING, 0, 0);
      return 0;
    case LB_SETCURSEL: {
      const int i = static_cast<int>(wParam);
      if (i != -1 && !ValidIndex(h, wParam)) return LB_ERR;
      SelectTab(h, i);
      return i == -1 ? LB_ERR : 0;
    }
    case LB_GETSEL:
      return static_cast<int>(wParam) == GetW(h, kCurrent) && ValidIndex(h, wParam) ? 1 : 0;
    case LB_GETCURSEL:
      return GetW(h, kCurrent);
    case LB_GETTOPINDEX:
      return GetW(h, kFirst);
    case LB_SETTOPINDEX:
      if (!ValidIndex(h, wParam)) return LB_ERR;
      SetW(h, kFirst, static_cast<int>(wParam));
      SetW(h, kOffset, 0);
      ::InvalidateRect(h, nullptr, TRUE);
      return 0;
    case LB_GETHORIZONTALEXTENT:
      return GetW(h, kOffset);
    case LB_SETHORIZONTALEXTENT:
      if (static_cast<int>(wParam) != GetW(h, kOffset)) {
        SetW(h, kOffset, static_cast<int>(wParam));
        ::InvalidateRect(h, nullptr, TRUE);
      }
      return 0;
    case LB_SETTABSTOPS:
      return ScrollTabs(h, static_cast<int>(static_cast<INT_PTR>(wParam)));
    case LB_GETITEMRECT: {
      if (!ValidIndex(h, wParam)) return LB_ERR;
      auto* r = reinterpret_cast<RECT*>(lParam);
      const int x = TabX(h, static_cast<int>(wParam));
      *r = {x, 0, x + Width(h, static_cast<int>(wParam)), GetW(h, kRowHeight)};
      return 0;
    }
    case LB_GETITEMDATA: {
      if (!ValidIndex(h, wParam)) return LB_ERR;
      const TabBlock* b = Block(h, static_cast<int>(wParam));
      return b ? b->userData : 0;
    }
    case LB_SETITEMDATA: {
      if (!ValidIndex(h, wParam)) return LB_ERR;
      if (TabBlock* b = Block(h, static_cast<int>(wParam))) b->userData = lParam;
      return 0;
    }
    case LB_SETITEMHEIGHT: {
      if (!ValidIndex(h, wParam)) return LB_ERR;
      if (TabBlock* b = Block(h, static_cast<int>(wParam))) b->width = static_cast<WORD>(lParam);
      InvalidateFrom(h, static_cast<int>(wParam));
      Layout(h);
      return 0;
    }
    case LB_GETITEMHEIGHT:
      if (!ValidIndex(h, wParam)) return LB_ERR;
      return Width(h, static_cast<int>(wParam));
    case LB_SETSEL:
    case LB_SELECTSTRING:
    case LB_DIR:
    case LB_GETSELCOUNT:
    case LB_GETSELITEMS:
    case LB_SETCOLUMNWIDTH:
    case LB_SELITEMRANGE:
    case LB_SETCARETINDEX:
    case LB_GETCARETINDEX:
      return LB_ERR;
    case WM_CREATE: {
      ::SetWindowLong(h, GWL_STYLE,
                      static_cast<LONG>(Style(h) | LBS_MULTIPLESEL | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT));
      SetW(h, kFirst, -1);
      SetW(h, kOffset, 0);
      SetW(h, kCurrent, -1);
      SetW(h, kRowHeight, 0);
      SetButton(h, nullptr);
      const LRESULT r = List(h, message, wParam, lParam);
      if (r == -1) return -1;
      Layout(h);
      return r;
    }
    case WM_DESTROY: {
      for (int n = Count(h); n > 0; --n) TabBoxWndProc(h, LB_DELETESTRING, 0, 0);
      if (RRepeatButton* pButton = Button(h)) {
        // The button window goes with the tab box: give it back its own procedure first, so that
        // its last messages still reach the button class.
        SetButton(h, nullptr);
        pButton->UnsubclassWindow();
        delete pButton;
      }
      if (g_drag.hWnd == h) {
        StopScrollTimer();
        g_drag = DragState{};
      }
      return List(h, message, wParam, lParam);
    }
    case WM_SIZE:
      Layout(h);
      if (wParam || lParam) return List(h, message, wParam, lParam);
      return 0;
    case WM_SETREDRAW: {
      const LRESULT r = List(h, message, wParam, lParam);
      const DWORD style = Style(h);
      ::SetWindowLong(h, GWL_STYLE,
                      static_cast<LONG>(wParam ? style & ~kTabRedrawOff : style | kTabRedrawOff));
      return r;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      ::InvalidateRect(h, nullptr, TRUE);
      Notify(h, message == WM_SETFOCUS ? kTabFocusGained : kTabFocusLost);
      return 0;
    case WM_PAINT:
      Paint(h);
      return 0;
    case WM_GETDLGCODE: {
      const MSG* msg = reinterpret_cast<const MSG*>(lParam);
      if (msg && msg->message == WM_KEYDOWN) KeyMoves(h, static_cast<UINT>(msg->wParam));
      return DLGC_WANTARROWS;
    }
    case WM_CHAR:
      // Characters with the codes of the arrow keys move the current tab like the arrows.
      if (wParam >= VK_LEFT && wParam <= VK_DOWN) {
        KeyMoves(h, static_cast<UINT>(wParam));
        return 0;
      }
      return ::DefWindowProc(h, message, wParam, lParam);
    case WM_ERASEBKGND:
    case WM_KEYDOWN:
    case WM_KEYUP:
      return ::DefWindowProc(h, message, wParam, lParam);
    case WM_COMMAND:
      if (LOWORD(wParam) == kTabScrollButtonId && HIWORD(wParam) == 0) {
        if (RRepeatButton* pButton = Button(h)) {
          const WORD part = pButton->GetHeldPart();
          if (part == IDB_TAB_LEFT_SMALL || part == IDB_TAB_LEFT)
            ::PostMessage(h, LB_SETTABSTOPS, static_cast<WPARAM>(-kTabScrollStep), 0);
          else if (part == IDB_TAB_RIGHT_SMALL || part == IDB_TAB_RIGHT)
            ::PostMessage(h, LB_SETTABSTOPS, static_cast<WPARAM>(kTabScrollStep), 0);
        }
        return 0;
      }
      return List(h, message, wParam, lParam);
    case WM_LBUTTONDOWN: {
      const POINT pt = PointOf(lParam);
      const int i = HitTest(h, pt);
      if (i < 0) return 0;
      if (i != GetW(h, kCurrent)) {
        TabBoxWndProc(h, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
        Notify(h, kTabSelChanged);
      } else if ((Style(h) & kTabDraggable) && !::GetCapture() && !g_drag.hWnd) {
        StartDrag(h, pt);
      }
      return 0;
    }
    case WM_MOUSEMOVE:
      if (g_drag.hWnd == h) DragMove(h, PointOf(lParam));
      return 0;
    case WM_LBUTTONUP:
      if (g_drag.hWnd == h) EndDrag(h, PointOf(lParam));
      return 0;
    case WM_TIMER:
      if (g_drag.hWnd == h && (wParam == 1 || wParam == 2)) DragTimer(h, wParam);
      return 0;
    case WM_LBUTTONDBLCLK:
      Notify(h, kTabDoubleClick);
      return 0;
    case WM_RBUTTONDOWN:
      Notify(h, kTabRightButton);
      return 0;
    default:
      return List(h, message, wParam, lParam);
  }
}
