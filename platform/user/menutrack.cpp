// Menus on the screen: laying out and drawing bars and pop-ups in the 3.1 manner, and the modal
// loop that tracks them with the mouse and the keyboard (the bar, the system menu, TrackPopupMenu).
#include <algorithm>
#include <cctype>

#include "display.h"
#include "platform/user/menu_private.h"

namespace user {
namespace {

// Draws menus and runs them. Layout fills each item's rc, in window coordinates for a bar and in
// client coordinates for a pop-up; drawing and hit testing read those rectangles, so layout has to
// come first. One Tracker, reached through gTracker, holds the selected bar entry and a stack of
// open pop-ups, innermost last. Track registers it, SelectBar or OpenPopup shows the first
// selection, and Finish runs the modal loop, takes the menus down and only then delivers the
// command. Messages sent to the owner on the way can change menus or end tracking, which is why
// OpenPopup looks its menu up again.
constexpr int kBarPad = 7;       // space either side of a bar item's text
constexpr int kCheckWidth = 16;  // the column for check marks
constexpr int kRightPad = 16;    // space after the text (room for the pop-up arrow)
constexpr int kAccelGap = 16;
constexpr int kSeparatorHeight = 8;
const char* kPopupClass = "#32768";

int ItemHeight() {
  return GetSystemMetrics(SM_CYMENU);
}

// Strips the mnemonic marks so that text is measured as it shows: "&File" becomes "File" and "A &&
// B" becomes "A & B". A single & at the very end marks nothing and stays.
std::string Unprefixed(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '&' && i + 1 < s.size()) ++i;
    out += s[i];
  }
  return out;
}

// A memory context with the menu font, for measuring.
struct MeasureDC {
  HDC hdc;
  HGDIOBJ old;
  MeasureDC() : hdc(CreateCompatibleDC(nullptr)), old(SelectObject(hdc, GetStockObject(SYSTEM_FONT))) {}
  ~MeasureDC() {
    if (old) SelectObject(hdc, old);
    DeleteDC(hdc);
  }
  MeasureDC(const MeasureDC&) = delete;
  MeasureDC& operator=(const MeasureDC&) = delete;
  int Width(const std::string& s) const {
    if (s.empty()) return 0;
    SIZE sz{};
    std::string t = Unprefixed(s);
    GetTextExtentPoint(hdc, t.c_str(), static_cast<int>(t.size()), &sz);
    return sz.cx;
  }
};

bool IsBoxBitmap(const MenuItem& it) {
  return (it.flags & MF_BITMAP) && (it.data == reinterpret_cast<ULONG_PTR>(HBMMENU_SYSTEM) ||
                                    it.data == reinterpret_cast<ULONG_PTR>(HBMMENU_MBAR_RESTORE));
}

void MeasureOwnerDraw(HWND owner, MenuItem& it, int* w, int* h) {
  // Width starts at 0 and height at one menu line; these stand when there is no owner or it leaves
  // the structure alone.
  MEASUREITEMSTRUCT mis{ODT_MENU, 0, static_cast<UINT>(it.id), 0, static_cast<UINT>(ItemHeight()), it.data};
  if (owner) SendMessage(owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
  *w = static_cast<int>(mis.itemWidth);
  *h = static_cast<int>(mis.itemHeight);
}

// Lays out the bar's items in window coordinates within the band; answers the height used.
int LayoutBar(Menu* m, HWND owner, const RECT& band) {
  MeasureDC dc;
  int lineH = ItemHeight();
  int x = band.left, y = band.top;
  size_t helpFrom = m->items.size();
  for (size_t i = 0; i < m->items.size(); ++i) {
    MenuItem& it = m->items[i];
    int w = 0, h = lineH - 1;
    if (IsBoxBitmap(it)) {
      w = GetSystemMetrics(SM_CXSIZE) + 1;
    } else if (it.flags & MF_OWNERDRAW) {
      MeasureOwnerDraw(owner, it, &w, &h);
      h = std::max(h, lineH - 1);
    } else if (it.flags & MF_BITMAP) {
      w = GetSystemMetrics(SM_CXSIZE);
    } else {
      w = dc.Width(it.text) + 2 * kBarPad;
    }
    if ((it.flags & MF_HELP) && helpFrom == m->items.size()) helpFrom = i;
    // The first item on a line never wraps, so one wider than the band does not leave an empty
    // line above it. With a band from 4 to 204 and widths of 90, 90 and 60, the third item would
    // end at 244 and so starts the next line.
    bool wrap = x > band.left && (x + w > band.right || (it.flags & (MF_MENUBREAK | MF_MENUBARBREAK)));
    if (wrap) {
      x = band.left;
      y += lineH;
    }
    it.rc = {x, y, x + w, y + h};
    x += w;
  }
  // Help items go to the right end of the last line.
  if (helpFrom < m->items.size()) {
    // The run from the first MF_HELP item to the last item moves as a block, but only its part on
    // the last line. If the band ends at 300 and the last item at 180, each moves right by 120.
    int shift = band.right - m->items.back().rc.right;
    int lineTop = m->items.back().rc.top;
    for (size_t i = helpFrom; i < m->items.size(); ++i) {
      if (shift > 0 && m->items[i].rc.top == lineTop) OffsetRect(&m->items[i].rc, shift, 0);
    }
  }
  // y is the top of the last line, so two lines of 20 answer 20 + 20 = 40. An empty bar still
  // takes one line.
  return m->items.empty() ? lineH : y - band.top + lineH;
}

// Lays out a pop-up's items from (0,0) of its client; sets the menu's size.
void LayoutPopup(Menu* m, HWND owner) {
  MeasureDC dc;
  int x = 0, y = 0, colW = 0, maxH = 0;
  size_t colStart = 0;
  // A column's right edge is known only when the column ends, since any item in it may be the
  // widest. The lambda reads x, colW and colStart by reference, so it has to run before they are
  // reset for the next column.
  auto closeColumn = [&](size_t end) {
    for (size_t k = colStart; k < end; ++k) {
      m->items[k].rc.left = x;
      m->items[k].rc.right = x + colW;
    }
  };
  int labelW = 0, accelW = 0;
  for (const MenuItem& it : m->items) {
    std::string label, accel;
    SplitItemText(it.text, &label, &accel);
    labelW = std::max(labelW, dc.Width(label));
    accelW = std::max(accelW, dc.Width(accel));
  }
  // One text width serves all columns, taken from the widest label and the widest accelerator of
  // the whole menu. With 60 and 40 it is 16 + 60 + 16 + 40 + 16 = 148; without accelerators the
  // gap goes too, leaving 92.
  int textW = kCheckWidth + labelW + (accelW ? kAccelGap + accelW : 0) + kRightPad;
  for (size_t i = 0; i < m->items.size(); ++i) {
    MenuItem& it = m->items[i];
    // A break on the very first item is ignored, as no column is open yet. MF_MENUBARBREAK leaves
    // two pixels between the columns for the line that DrawPopupItems puts there.
    if (i > colStart && (it.flags & (MF_MENUBREAK | MF_MENUBARBREAK))) {
      closeColumn(i);
      x += colW + ((it.flags & MF_MENUBARBREAK) ? 2 : 0);
      colW = 0;
      y = 0;
      colStart = i;
    }
    int w = textW, h = ItemHeight();
    if (it.flags & MF_SEPARATOR) {
      h = kSeparatorHeight;
    } else if (it.flags & MF_OWNERDRAW) {
      MeasureOwnerDraw(owner, it, &w, &h);
      w += kCheckWidth;
    }
    colW = std::max(colW, w);
    it.rc = {x, y, x, y + h};
    y += h;
    maxH = std::max(maxH, y);
  }
  closeColumn(m->items.size());
  m->ownerDraw = owner;
  // At least one pixel each way, so that a menu without items still gives a window with a client
  // area.
  m->width = std::max(x + colW, 1);
  m->height = std::max(maxH, 1);
}

void Fill(HDC hdc, int l, int t, int r, int b, int color) {
  RECT rc = {l, t, r, b};
  FillRect(hdc, &rc, GetSysColorBrush(color));
}

// The 3.1 boxes a maximised MDI child puts on the frame's bar.
void DrawBoxBitmap(HDC hdc, const RECT& rc, ULONG_PTR which, bool selected) {
  if (which == reinterpret_cast<ULONG_PTR>(HBMMENU_SYSTEM)) {
    Fill(hdc, rc.left, rc.top, rc.right, rc.bottom, selected ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
    int mid = (rc.top + rc.bottom) / 2;
    RECT bar = {rc.left + 4, mid - 1, rc.right - 5, mid + 2};
    // The shadow goes first, one pixel down and to the right, then the bar over it and the frame
    // last; in another order they would cover each other.
    Fill(hdc, bar.left + 1, bar.top + 1, bar.right + 1, bar.bottom + 1, COLOR_BTNSHADOW);
    FillRect(hdc, &bar, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
    FrameRect(hdc, &bar, GetSysColorBrush(COLOR_WINDOWFRAME));
    return;
  }
  RECT face = {rc.left + 1, rc.top, rc.right, rc.bottom};
  Fill(hdc, rc.left, rc.top, rc.left + 1, rc.bottom, COLOR_WINDOWFRAME);
  Fill(hdc, face.left, face.top, face.right, face.bottom, COLOR_BTNFACE);
  if (!selected) {
    Fill(hdc, face.left, face.top, face.right - 1, face.top + 1, COLOR_BTNHIGHLIGHT);
    Fill(hdc, face.left, face.top, face.left + 1, face.bottom - 1, COLOR_BTNHIGHLIGHT);
    Fill(hdc, face.left, face.bottom - 2, face.right, face.bottom, COLOR_BTNSHADOW);
    Fill(hdc, face.right - 2, face.top, face.right, face.bottom, COLOR_BTNSHADOW);
  }
  int cx = (face.left + face.right) / 2 - 1, mid = (face.top + face.bottom) / 2;
  for (int i = 0; i < 3; ++i) {
    // Three rows make each arrow: the upper one widens downwards over 1, 3 and 5 pixels, the lower
    // one narrows over 5, 3 and 1.
    Fill(hdc, cx - i, mid - 5 + i, cx + i + 1, mid - 4 + i, COLOR_BTNTEXT);      // up
    Fill(hdc, cx - 2 + i, mid + 1 + i, cx + 3 - i, mid + 2 + i, COLOR_BTNTEXT);  // down
  }
}

void DrawCheck(HDC hdc, int x, int cy, int color) {
  // Two strokes of two-pixel-high columns: three columns going down, then five rising from the
  // same low point.
  for (int i = 0; i < 3; ++i) Fill(hdc, x + i, cy - 1 + i, x + i + 1, cy + 1 + i, color);
  for (int i = 0; i < 5; ++i) Fill(hdc, x + 3 + i, cy + 1 - i, x + 4 + i, cy + 3 - i, color);
}

void DrawOwnerItem(HWND owner, HMENU menu, const MenuItem& it, HDC hdc, const RECT& rc, bool selected) {
  UINT state = (selected ? ODS_SELECTED : 0) | ((it.flags & MF_GRAYED) ? ODS_GRAYED : 0) |
               ((it.flags & MF_DISABLED) ? ODS_DISABLED : 0) | ((it.flags & MF_CHECKED) ? ODS_CHECKED : 0);
  DRAWITEMSTRUCT dis{
      ODT_MENU, 0,      static_cast<UINT>(it.id), ODA_DRAWENTIRE, state, reinterpret_cast<HWND>(menu), hdc,
      rc,       it.data};
  if (owner) SendMessage(owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
}

void DrawText1(HDC hdc, const std::string& s, RECT rc, UINT format, int color) {
  SetTextColor(hdc, GetSysColor(color));
  DrawText(hdc, s.c_str(), static_cast<int>(s.size()), &rc, format | DT_SINGLELINE | DT_VCENTER);
}

void DrawPopupItems(HWND owner, HMENU menu, HDC hdc, int selected) {
  Menu* m = MenuFromHandle(menu);
  if (!m) return;
  HGDIOBJ oldFont = SelectObject(hdc, GetStockObject(SYSTEM_FONT));
  SetBkMode(hdc, TRANSPARENT);
  for (size_t i = 0; i < m->items.size(); ++i) {
    const MenuItem& it = m->items[i];
    RECT rc = it.rc;
    bool sel = static_cast<int>(i) == selected && !(it.flags & MF_SEPARATOR);
    if (i > 0 && (it.flags & MF_MENUBARBREAK))
      Fill(hdc, rc.left - 2, 0, rc.left - 1, m->height, COLOR_WINDOWFRAME);
    if (it.flags & MF_OWNERDRAW) {
      // The background is cleared first, so an owner that paints only part of the item leaves no
      // old highlight behind.
      Fill(hdc, rc.left, rc.top, rc.right, rc.bottom, COLOR_MENU);
      DrawOwnerItem(owner, menu, it, hdc, rc, sel);
      continue;
    }
    Fill(hdc, rc.left, rc.top, rc.right, rc.bottom, sel ? COLOR_HIGHLIGHT : COLOR_MENU);
    if (it.flags & MF_SEPARATOR) {
      int mid = (rc.top + rc.bottom) / 2;
      Fill(hdc, rc.left, mid, rc.right, mid + 1, COLOR_MENUTEXT);
      continue;
    }
    // Gray goes before the highlight colour, so a grayed item still looks unavailable while it is
    // selected.
    int color = (it.flags & MF_GRAYED) ? COLOR_GRAYTEXT : sel ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT;
    int mid = (rc.top + rc.bottom) / 2;
    if (it.flags & MF_CHECKED) DrawCheck(hdc, rc.left + 4, mid - 1, color);
    std::string label, accel;
    SplitItemText(it.text, &label, &accel);
    RECT text = {rc.left + kCheckWidth, rc.top, rc.right - kRightPad, rc.bottom};
    DrawText1(hdc, label, text, DT_LEFT, color);
    // Label and accelerator share one rectangle, one flush left and the other flush right.
    // DT_NOPREFIX keeps an & in the accelerator as it is, since only the label has a mnemonic to
    // underline.
    if (!accel.empty()) DrawText1(hdc, accel, text, DT_RIGHT | DT_NOPREFIX, color);
    if (it.sub) {
      int ax = rc.right - 8;
      // Four columns, 7, 5, 3 and 1 pixels high, form an arrow pointing right.
      for (int k = 0; k < 4; ++k) Fill(hdc, ax + k, mid - 3 + k, ax + k + 1, mid + 4 - k, color);
    }
  }
  if (oldFont) SelectObject(hdc, oldFont);
}

// ---- Tracking ----

struct Level {
  HMENU menu = nullptr;
  HWND wnd = nullptr;  // the pop-up window
  int sel = -1;
};

struct Tracker {
  HWND owner = nullptr;   // hears WM_INITMENU... and gets the command
  HWND barWnd = nullptr;  // the window whose bar is tracked (null: a pop-up or a system menu alone)
  HMENU bar = nullptr;
  HMENU sys = nullptr;    // the system menu reachable from the bar (its box left of the bar)
  HWND sysWnd = nullptr;  // the window whose system box that is
  int barSel = -1;        // entries: 0 the system box when sys is set, then the bar items
  std::vector<Level> levels;
  // done ends the loop, and chosen says that cmd is to be delivered. A cancelled menu has done
  // without chosen.
  bool done = false;
  bool chosen = false;
  UINT cmd = 0;
  HWND sysTarget = nullptr;
  UINT tpmFlags = 0;
  bool popupMode = false;  // TrackPopupMenu
  bool byMouse = false;
};

// Points at a Tracker on the stack of MenuLoop or TrackPopupMenu. While it is set a second menu is
// refused, and the paint code reads the selection through it. It has to be cleared before that
// Tracker goes out of scope.
Tracker* gTracker = nullptr;

int SysEntries(const Tracker& t) {
  return t.sys ? 1 : 0;
}

int EntryCount(const Tracker& t) {
  Menu* m = MenuFromHandle(t.bar);
  return SysEntries(t) + (m ? static_cast<int>(m->items.size()) : 0);
}

// Turns a bar entry into an item. With a system box, entry 3 is item 2 and entry 0 gives null;
// without one the numbers are the same.
MenuItem* BarItem(const Tracker& t, int entry) {
  Menu* m = MenuFromHandle(t.bar);
  int i = entry - SysEntries(t);
  if (!m || i < 0 || i >= static_cast<int>(m->items.size())) return nullptr;
  return &m->items[static_cast<size_t>(i)];
}

// The system box of a window, in screen coordinates.
RECT SysBoxRect(HWND hwnd) {
  Wnd* w = FromHandle(hwnd);
  RECT rc{};
  if (!w) return rc;
  RECT wr = WindowScreenRect(w);
  FrameMetrics fm = FrameOfWindow(w);
  int box = GetSystemMetrics(SM_CXSIZE);
  rc = {wr.left + fm.borderX, wr.top + fm.borderY, wr.left + fm.borderX + box,
        wr.top + fm.borderY + fm.caption};
  return rc;
}

RECT EntryScreenRect(const Tracker& t, int entry) {
  if (t.sys && entry == 0) return SysBoxRect(t.sysWnd);
  MenuItem* it = BarItem(t, entry);
  Wnd* w = FromHandle(t.barWnd);
  if (!it || !w) return RECT{};
  RECT rc = it->rc;
  RECT wr = WindowScreenRect(w);
  OffsetRect(&rc, wr.left, wr.top);
  return rc;
}

void RedrawBar(const Tracker& t) {
  // A wParam of 1 asks for the whole frame. DrawBar takes the selection from gTracker, so barSel
  // has to be set before this is sent.
  if (t.barWnd && IsWindow(t.barWnd)) SendMessage(t.barWnd, WM_NCPAINT, 1, 0);
}

// Only separators are skipped by the selection. Grayed items can be selected but not chosen, which
// is what Enabled decides.
bool Selectable(const MenuItem& it) {
  return !(it.flags & MF_SEPARATOR);
}

bool Enabled(const MenuItem& it) {
  return !(it.flags & (MF_GRAYED | MF_DISABLED));
}

void MenuSelect(const Tracker& t, HMENU menu, int index) {
  Menu* m = MenuFromHandle(menu);
  if (!m || index < 0 || index >= static_cast<int>(m->items.size()) || (t.tpmFlags & TPM_NONOTIFY)) return;
  const MenuItem& it = m->items[static_cast<size_t>(index)];
  UINT flags = (it.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_BITMAP | MF_OWNERDRAW | MF_POPUP |
                            MF_SEPARATOR | MF_HELP)) |
               MF_HILITE | (m->sysOwner ? MF_SYSMENU : 0) | (t.byMouse ? MF_MOUSESELECT : 0);
  // WM_MENUSELECT names an item with a pop-up by its index and a command item by its id.
  UINT idOrIndex = it.sub ? static_cast<UINT>(index) : static_cast<UINT>(it.id);
  SendMessage(t.owner, WM_MENUSELECT, MAKEWPARAM(idOrIndex, flags), reinterpret_cast<LPARAM>(menu));
}

void CloseLevels(Tracker& t, size_t keep) {
  while (t.levels.size() > keep) {
    HWND wnd = t.levels.back().wnd;
    // The level leaves the stack before its window is destroyed, so messages handled during
    // DestroyWindow do not meet a level whose window is going.
    t.levels.pop_back();
    if (wnd && IsWindow(wnd)) DestroyWindow(wnd);
  }
}

struct PopupData {
  HMENU menu;
  Tracker* tracker;
};

int SelectedIn(HWND wnd) {
  if (!gTracker) return -1;
  for (const Level& l : gTracker->levels) {
    if (l.wnd == wnd) return l.sel;
  }
  return -1;
}

LRESULT CALLBACK PopupProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_MOUSEACTIVATE:
      // A click on a pop-up leaves activation where it was, so the owner stays active while its
      // menu is in use.
      return MA_NOACTIVATE;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hwnd, &ps);
      // OpenPopup stores the menu's handle here and not a pointer, so if the menu is destroyed
      // meanwhile the lookup fails and no items are drawn.
      auto menu = reinterpret_cast<HMENU>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
      HWND owner = gTracker ? gTracker->owner : nullptr;
      DrawPopupItems(owner, menu, hdc, SelectedIn(hwnd));
      EndPaint(hwnd, &ps);
      return 0;
    }
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

void RegisterPopupClass() {
  static bool done = false;
  if (done) return;
  done = true;
  WNDCLASS wc{};
  wc.style = CS_GLOBALCLASS | CS_SAVEBITS;
  wc.lpfnWndProc = PopupProc;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_MENU + 1));
  wc.lpszClassName = kPopupClass;
  RegisterClass(&wc);
}

void RepaintLevel(const Level& l) {
  if (l.wnd && IsWindow(l.wnd)) {
    InvalidateRect(l.wnd, nullptr, TRUE);
    UpdateWindow(l.wnd);
  }
}

// Opens a pop-up; `anchor` is the screen rectangle it drops from (below it, or beside it for a
// cascade), or a point for TrackPopupMenu.
void OpenPopup(Tracker& t, HMENU menu, int indexInParent, const RECT& anchor, bool beside) {
  Menu* m = MenuFromHandle(menu);
  if (!m) return;
  // Done before WM_INITMENUPOPUP, so that the owner's handler has the last word on which items are
  // enabled.
  if (m->sysOwner) UpdateSystemMenu(m->sysOwner, menu);
  if (!(t.tpmFlags & TPM_NONOTIFY)) {
    SendMessage(t.owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu),
                MAKELPARAM(indexInParent, m->sysOwner ? 1 : 0));
  }
  // The handler may have destroyed the menu or called EndMenu. Layout waits until after it,
  // because owners commonly add or change items there.
  if (!(m = MenuFromHandle(menu)) || t.done) return;
  LayoutPopup(m, t.owner);
  int w = m->width + 2, h = m->height + 2;  // the border
  int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  int x = beside ? anchor.right - 1 : anchor.left;
  int y = beside ? anchor.top : anchor.bottom;
  // Only the first level of TrackPopupMenu obeys the alignment flags; its cascades are placed
  // beside their item like any others.
  if (t.popupMode && t.levels.empty()) {
    x = anchor.left;
    y = anchor.top;
    if (t.tpmFlags & TPM_CENTERALIGN) x -= w / 2;
    if (t.tpmFlags & TPM_RIGHTALIGN) x -= w;
    if (t.tpmFlags & TPM_VCENTERALIGN) y -= h / 2;
    if (t.tpmFlags & TPM_BOTTOMALIGN) y -= h;
  }
  // Without room, a cascade flips to the other side of its parent and a dropped menu goes above
  // its anchor. On a screen 480 high, a menu 100 high under an anchor from 400 to 420 would end at
  // 520, so it moves to 400 - 100 = 300. The clamps to 0 keep the top left corner visible if it
  // still does not fit.
  if (x + w > sw) x = beside ? anchor.left - w + 1 : sw - w;
  if (y + h > sh) y = beside ? sh - h : anchor.top - h;
  x = std::max(0, x);
  y = std::max(0, y);
  RegisterPopupClass();
  HWND wnd = CreateWindowEx(WS_EX_TOPMOST, kPopupClass, "", WS_POPUP | WS_BORDER, x, y, w, h, t.owner,
                            nullptr, nullptr, nullptr);
  if (!wnd) return;
  // Has to be in place before SetWindowPos shows the window, because WM_PAINT reads the menu from
  // here. For the same reason the level is pushed first, so that SelectedIn finds it.
  SetWindowLongPtr(wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(menu));
  // The client starts one pixel inside the border. The menu is looked up again because creating a
  // window sends messages.
  if ((m = MenuFromHandle(menu))) m->shownAt = {x + 1, y + 1};
  t.levels.push_back({menu, wnd, -1});
  SetWindowPos(wnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
  UpdateWindow(wnd);
}

void SelectItem(Tracker& t, size_t level, int index) {
  if (level >= t.levels.size()) return;
  Level& l = t.levels[level];
  // Mouse moves within one item arrive here again and again; stopping saves a repaint and a
  // repeated WM_MENUSELECT. An index of -1 clears the selection without a message, since
  // MenuSelect drops negative indices.
  if (l.sel == index) return;
  l.sel = index;
  RepaintLevel(l);
  MenuSelect(t, l.menu, index);
}

// The entry's pop-up (the bar item's or the system menu), null for a command item.
HMENU EntryMenu(const Tracker& t, int entry) {
  if (t.sys && entry == 0) return t.sys;
  MenuItem* it = BarItem(t, entry);
  return it ? it->sub : nullptr;
}

void SelectBar(Tracker& t, int entry, bool open) {
  int n = EntryCount(t);
  if (n == 0) return;
  // Wraps at both ends: with four entries, -1 becomes 3 and 4 becomes 0. Adding n is needed
  // because % keeps the sign of a negative number.
  entry = (entry % n + n) % n;
  bool isOpen = !t.levels.empty();
  if (entry == t.barSel && isOpen == open) return;
  CloseLevels(t, 0);
  if (entry != t.barSel) {
    t.barSel = entry;
    RedrawBar(t);
    if (t.sys && entry == 0) {
      if (!(t.tpmFlags & TPM_NONOTIFY))
        SendMessage(t.owner, WM_MENUSELECT, MAKEWPARAM(0, MF_POPUP | MF_SYSMENU | MF_HILITE),
                    reinterpret_cast<LPARAM>(t.sys));
    } else {
      MenuSelect(t, t.bar, entry - SysEntries(t));
    }
  }
  HMENU sub = EntryMenu(t, entry);
  // done is tested again, since a WM_MENUSELECT handler may have called EndMenu.
  if (open && sub && !t.done)
    OpenPopup(t, sub, t.sys && entry == 0 ? 0 : entry - SysEntries(t), EntryScreenRect(t, entry), false);
}

void Choose(Tracker& t, HMENU menu, const MenuItem& it) {
  // Set ahead of the test, so choosing a disabled item still ends tracking, only without a
  // command.
  t.done = true;
  if (!Enabled(it) || (it.flags & MF_SEPARATOR)) return;
  Menu* m = MenuFromHandle(menu);
  t.chosen = true;
  t.cmd = static_cast<UINT>(it.id);
  // An item's own sysOwner goes before that of its menu; with neither, the command becomes
  // WM_COMMAND to the tracker's owner. Nothing is sent here, because Finish delivers it once the
  // menus are down.
  t.sysTarget = it.sysOwner ? it.sysOwner : (m ? m->sysOwner : nullptr);
}

// Opens the selected item's pop-up in the top level; answers whether there was one.
bool OpenSelectedSub(Tracker& t) {
  if (t.levels.empty()) return false;
  Level& top = t.levels.back();
  Menu* m = MenuFromHandle(top.menu);
  if (!m || top.sel < 0 || !m->items[static_cast<size_t>(top.sel)].sub) return false;
  const MenuItem& it = m->items[static_cast<size_t>(top.sel)];
  // A disabled item counts as handled, so Enter does not go on to choose it and Right does not
  // move along the bar.
  if (!Enabled(it)) return true;
  RECT anchor = it.rc;
  OffsetRect(&anchor, m->shownAt.x, m->shownAt.y);
  const int index = top.sel;
  const HMENU opener = top.menu;
  // Opening adds a level, which may move the levels: top is not used after it.
  OpenPopup(t, it.sub, index, anchor, true);
  if (t.levels.back().menu != opener) SelectItem(t, t.levels.size() - 1, -1);
  return true;
}

// Tries each item at most once, wrapping round and ending at from itself. A negative from means no
// selection: going down then starts at item 0, going up at the last one. The answer is -1 when the
// menu is empty or has only separators.
int NextSelectable(Menu* m, int from, int dir) {
  int n = static_cast<int>(m->items.size());
  for (int step = 1; step <= n; ++step) {
    int i = ((from + dir * step) % n + n) % n;
    if (from < 0 && dir > 0) i = step - 1;
    if (from < 0 && dir < 0) i = n - step;
    if (Selectable(m->items[static_cast<size_t>(i)])) return i;
  }
  return -1;
}

// A mnemonic in the top level (or the bar): answers whether an item took it.
bool TakeMnemonic(Tracker& t, char ch) {
  ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  // The bar is searched only while no pop-up is open; otherwise just the innermost one is, and the
  // same letter in an outer menu is not considered. If no item matches, the owner is asked with
  // WM_MENUCHAR.
  bool inBar = t.levels.empty() && !t.popupMode;
  if (inBar) {
    if (ch == ' ' && t.sys) {
      SelectBar(t, 0, true);
      return true;
    }
    int n = EntryCount(t);
    for (int e = SysEntries(t); e < n; ++e) {
      MenuItem* it = BarItem(t, e);
      if (it && user::Mnemonic(it->text) == ch) {
        if (it->sub) {
          SelectBar(t, e, true);
          // From the keyboard, a menu opens with its first item other than a separator selected;
          // opened with the mouse it starts with none.
          if (!t.levels.empty()) SelectItem(t, 0, NextSelectable(MenuFromHandle(t.levels[0].menu), -1, 1));
        } else {
          Choose(t, t.bar, *it);
        }
        return true;
      }
    }
  } else if (!t.levels.empty()) {
    Level& top = t.levels.back();
    Menu* m = MenuFromHandle(top.menu);
    for (size_t i = 0; m && i < m->items.size(); ++i) {
      if (user::Mnemonic(m->items[i].text) != ch || !Selectable(m->items[i])) continue;
      SelectItem(t, t.levels.size() - 1, static_cast<int>(i));
      if (m->items[i].sub) {
        OpenSelectedSub(t);
      } else {
        MenuItem copy = m->items[i];
        Choose(t, top.menu, copy);
      }
      return true;
    }
  }
  HMENU menu = t.levels.empty() ? t.bar : t.levels.back().menu;
  Menu* m = MenuFromHandle(menu);
  UINT kind = (m && m->popup ? MF_POPUP : 0) | (m && m->sysOwner ? MF_SYSMENU : 0);
  LRESULT r = SendMessage(t.owner, WM_MENUCHAR, MAKEWPARAM(static_cast<BYTE>(ch), kind),
                          reinterpret_cast<LPARAM>(menu));
  // The high word of the answer is the action and the low word an item index. Another action, or
  // an index past the end, counts as not taken.
  switch (HIWORD(r)) {
    case MNC_CLOSE:
      t.done = true;
      return true;
    case MNC_EXECUTE:
    case MNC_SELECT: {
      m = MenuFromHandle(menu);
      size_t i = LOWORD(r);
      if (!m || i >= m->items.size()) return false;
      if (HIWORD(r) == MNC_EXECUTE) {
        MenuItem copy = m->items[i];
        Choose(t, menu, copy);
      } else if (!t.levels.empty()) {
        SelectItem(t, t.levels.size() - 1, static_cast<int>(i));
      }
      return true;
    }
    default:
      return false;
  }
}

void OnKey(Tracker& t, UINT vk) {
  bool inBar = t.levels.empty() && !t.popupMode;
  switch (vk) {
    // Escape goes back one step: it closes the innermost cascade, then the first pop-up so that
    // the bar is left, and from the bar it ends tracking. The first level of TrackPopupMenu, or a
    // system menu on a window without a bar, ends at once.
    case VK_ESCAPE:
      if (t.popupMode) {
        if (t.levels.size() > 1) {
          CloseLevels(t, t.levels.size() - 1);
        } else {
          t.done = true;
        }
      } else if (t.levels.size() > 1) {
        CloseLevels(t, t.levels.size() - 1);
      } else if (t.levels.size() == 1 && t.barWnd) {
        CloseLevels(t, 0);  // back to the bar, its item still selected
      } else {
        t.done = true;
      }
      return;
    case VK_MENU:
    case VK_F10:
      t.done = true;
      return;
    case VK_LEFT:
    case VK_RIGHT: {
      int dir = vk == VK_RIGHT ? 1 : -1;
      if (inBar) {
        SelectBar(t, t.barSel + dir, false);
        return;
      }
      if (dir > 0 && OpenSelectedSub(t)) return;
      // Left closes the innermost pop-up, never the first level.
      if (dir < 0 && t.levels.size() > 1) {
        CloseLevels(t, t.levels.size() - 1);
        return;
      }
      // The count includes the system box, so Left and Right pass through the system menu too.
      // With a single entry there is nowhere to go.
      if (!t.popupMode && (t.barWnd || t.sys) && EntryCount(t) > 1) {
        SelectBar(t, t.barSel + dir, true);
        if (!t.levels.empty()) SelectItem(t, 0, NextSelectable(MenuFromHandle(t.levels[0].menu), -1, 1));
      }
      return;
    }
    case VK_UP:
    case VK_DOWN: {
      if (inBar) {
        // The entry does not change, but asking for it to be open gets past the early return in
        // SelectBar and drops its pop-up.
        SelectBar(t, t.barSel, true);
        if (!t.levels.empty()) SelectItem(t, 0, NextSelectable(MenuFromHandle(t.levels[0].menu), -1, 1));
        return;
      }
      Level& top = t.levels.back();
      Menu* m = MenuFromHandle(top.menu);
      if (!m) return;
      int i = NextSelectable(m, top.sel, vk == VK_DOWN ? 1 : -1);
      if (i >= 0) SelectItem(t, t.levels.size() - 1, i);
      return;
    }
    case VK_RETURN: {
      if (inBar) {
        // For the system box BarItem gives null, so that entry opens like any item with a pop-up.
        MenuItem* it = BarItem(t, t.barSel);
        if (it && !it->sub) {
          Choose(t, t.bar, *it);
        } else {
          SelectBar(t, t.barSel, true);
          if (!t.levels.empty()) SelectItem(t, 0, NextSelectable(MenuFromHandle(t.levels[0].menu), -1, 1));
        }
        return;
      }
      if (OpenSelectedSub(t)) return;
      Level& top = t.levels.back();
      Menu* m = MenuFromHandle(top.menu);
      if (!m || top.sel < 0) {
        t.done = true;
        return;
      }
      MenuItem copy = m->items[static_cast<size_t>(top.sel)];
      Choose(t, top.menu, copy);
      return;
    }
    default:
      // The loop does not translate key presses, so letters and digits are taken from the key-down
      // message. Their virtual key codes equal the upper-case characters.
      if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) {
        if (!TakeMnemonic(t, static_cast<char>(vk))) MessageBeep(0);
      }
      return;
  }
}

struct Hit {
  int level = -1;  // a pop-up level, or -1
  int index = -1;  // its item, or the bar entry when level is -1
  bool bar = false;
};

Hit HitAt(const Tracker& t, POINT pt) {
  Hit h;
  // Innermost first, because a cascade overlaps its parent and lies on top of it. A window under
  // the point settles the search even on its border, where index stays -1, so nothing beneath it
  // is hit.
  for (int l = static_cast<int>(t.levels.size()) - 1; l >= 0; --l) {
    const Level& lv = t.levels[static_cast<size_t>(l)];
    RECT wr;
    if (!GetWindowRect(lv.wnd, &wr) || !PtInRect(&wr, pt)) continue;
    h.level = l;
    Menu* m = MenuFromHandle(lv.menu);
    if (!m) return h;
    POINT local = {pt.x - m->shownAt.x, pt.y - m->shownAt.y};
    for (size_t i = 0; i < m->items.size(); ++i) {
      if (PtInRect(&m->items[i].rc, local)) h.index = static_cast<int>(i);
    }
    return h;
  }
  if (!t.popupMode) {
    int n = EntryCount(t);
    for (int e = 0; e < n; ++e) {
      RECT rc = EntryScreenRect(t, e);
      if (PtInRect(&rc, pt)) {
        h.bar = true;
        h.index = e;
        return h;
      }
    }
  }
  return h;
}

void OnMouse(Tracker& t, UINT msg, POINT pt) {
  t.byMouse = true;
  Hit h = HitAt(t, pt);
  bool down = msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN;
  bool up = msg == WM_LBUTTONUP || (msg == WM_RBUTTONUP && (t.tpmFlags & TPM_RIGHTBUTTON));
  if (msg == WM_RBUTTONUP && !up) return;
  if (h.bar) {
    // A non-negative key state means the button is up. Passing over the bar then changes nothing
    // while no pop-up is open, but dragging with the button held opens one entry after another.
    if (msg == WM_MOUSEMOVE && t.levels.empty() && GetKeyState(VK_LBUTTON) >= 0) return;
    SelectBar(t, h.index, true);
    // A command straight on the bar is chosen as the button comes up over it.
    MenuItem* it = BarItem(t, h.index);
    if (up && it && !it->sub && Enabled(*it) && !(t.sys && h.index == 0)) {
      MenuItem copy = *it;
      Choose(t, t.bar, copy);
    }
    return;
  }
  if (h.level < 0) {
    if (down) t.done = true;  // a press outside every menu cancels
    return;
  }
  size_t level = static_cast<size_t>(h.level);
  if (h.index < 0) return;
  Menu* m = MenuFromHandle(t.levels[level].menu);
  if (!m) return;
  const MenuItem& it = m->items[static_cast<size_t>(h.index)];
  // Moving onto another item of a level closes what was opened below it.
  if (t.levels[level].sel != h.index) CloseLevels(t, level + 1);
  SelectItem(t, level, Selectable(it) ? h.index : -1);
  if (it.sub) {
    // Opens only if nothing is open below this level, so that moving within the item does not
    // stack up the same pop-up.
    if (t.levels.size() == level + 1) OpenSelectedSub(t);
    return;
  }
  // A release over a grayed item leaves the menu up, unlike Enter, which hands the item to Choose
  // and so ends tracking.
  if (up && Selectable(it) && Enabled(it)) {
    MenuItem copy = it;
    Choose(t, t.levels[level].menu, copy);
  }
}

bool IsMouse(UINT msg) {
  return msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST;
}

// The modal loop. Headless, it ends when the queued input runs out (after a WM_ENTERIDLE that may
// queue more).
void RunLoop(Tracker& t) {
  // Capture brings the mouse to the owner wherever it is pressed, which lets a press outside the
  // menus cancel them. Once another window takes the capture, the loop ends.
  SetCapture(t.owner);
  bool idleSent = false;
  for (int guard = 0; !t.done && guard < 200000; ++guard) {
    if (!IsWindow(t.owner) || GetCapture() != t.owner) break;
    MSG msg;
    if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // One WM_ENTERIDLE is sent for each quiet spell. The queue is then polled again, as the
      // handler may have posted input, before the loop waits or, headless, ends.
      if (!idleSent) {
        idleSent = true;
        HWND idleWnd = t.levels.empty() ? t.owner : t.levels.back().wnd;
        if (!(t.tpmFlags & TPM_NONOTIFY))
          SendMessage(t.owner, WM_ENTERIDLE, MSGF_MENU, reinterpret_cast<LPARAM>(idleWnd));
        continue;
      }
      if (DisplayIsHeadless()) break;
      WaitMessage();
      idleSent = false;
      continue;
    }
    idleSent = false;
    if (msg.message == WM_QUIT) {
      // PeekMessage took the message off the queue, so it is posted again for the program's own
      // loop to see.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (CallMsgFilter(&msg, MSGF_MENU)) continue;
    if (IsMouse(msg.message)) {
      // msg.pt is in screen coordinates, as HitAt expects, whichever window the message was meant
      // for.
      OnMouse(t, msg.message, msg.pt);
    } else if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
      t.byMouse = false;
      OnKey(t, static_cast<UINT>(msg.wParam));
    } else if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR) {
      if (!TakeMnemonic(t, static_cast<char>(msg.wParam))) MessageBeep(0);
    } else if (msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP) {
      // Keys are taken as they go down.
    } else {
      // Painting, timers and the like still reach their windows while the menu is up.
      DispatchMessage(&msg);
    }
  }
  if (GetCapture() == t.owner) ReleaseCapture();
}

// Runs a tracker from start to end and delivers the choice. Answers the command chosen (0: none).
UINT Track(Tracker& t) {
  // This step only registers the tracker and announces it to the owner. The caller then shows the
  // first selection and calls Finish, which runs the loop and delivers the command. gTracker is
  // set before the messages go out, so EndMenu already works from their handlers.
  if (gTracker) return 0;
  gTracker = &t;
  if (!(t.tpmFlags & TPM_NONOTIFY)) {
    SendMessage(t.owner, WM_ENTERMENULOOP, t.popupMode, 0);
    HMENU init = t.bar ? t.bar : (t.sys && !t.popupMode ? t.sys : nullptr);
    if (init || t.popupMode)
      SendMessage(t.owner, WM_INITMENU, reinterpret_cast<WPARAM>(init ? init : t.sys), 0);
  }
  return 0;
}

UINT Finish(Tracker& t) {
  RunLoop(t);
  CloseLevels(t, 0);
  // With no entry selected, the redraw takes the last highlight off the bar.
  t.barSel = -1;
  RedrawBar(t);
  // Cleared before the closing messages and the command, so that their handlers can open another
  // menu; while it is set, TrackPopupMenu refuses.
  gTracker = nullptr;
  HWND owner = t.owner;
  if (IsWindow(owner) && !(t.tpmFlags & TPM_NONOTIFY)) {
    // Flags of 0xFFFF with a null menu tell the owner that the menu has closed.
    SendMessage(owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    SendMessage(owner, WM_EXITMENULOOP, t.popupMode, 0);
  }
  if (!t.chosen) return 0;
  if (t.popupMode && (t.tpmFlags & TPM_RETURNCMD)) return t.cmd;
  if (t.sysTarget) {
    if (IsWindow(t.sysTarget)) SendMessage(t.sysTarget, WM_SYSCOMMAND, t.cmd, 0);
  } else if (IsWindow(owner)) {
    SendMessage(owner, WM_COMMAND, MAKEWPARAM(t.cmd, 0), 0);
  }
  // A chosen item whose id is 0 answers 1, so that 0 keeps meaning that nothing was chosen.
  return t.cmd ? t.cmd : 1;
}

// The window's system menu when it has a system box.
HMENU SysMenuOf(HWND hwnd) {
  if (!(GetWindowLong(hwnd, GWL_STYLE) & WS_SYSMENU)) return nullptr;
  // WS_CAPTION is two bits, one of them WS_BORDER, so a test for non-zero would let a window with
  // only a border through.
  if ((GetWindowLong(hwnd, GWL_STYLE) & WS_CAPTION) != WS_CAPTION) return nullptr;
  return GetSystemMenu(hwnd, FALSE);
}

// Lays the window's bar out where the frame puts it, so that it can be hit before it is drawn.
void EnsureBarLayout(Wnd* w) {
  Menu* m = MenuFromHandle(w->menu);
  if (!m || w->IsChild()) return;
  FrameMetrics fm = FrameOfWindow(w);
  int width = w->window.right - w->window.left;
  int top = fm.borderY + fm.caption;
  RECT band = {fm.borderX, top, width - fm.borderX, top + fm.menu - 1};
  LayoutBar(m, w->handle, band);
}

void MenuLoop(HWND hwnd, WPARAM command, LPARAM lParam) {
  if (gTracker || !IsWindow(hwnd)) return;
  Tracker t;
  t.owner = hwnd;
  Wnd* w = FromHandle(hwnd);
  if (!w->IsChild() && MenuFromHandle(w->menu)) {
    t.barWnd = hwnd;
    t.bar = w->menu;
    EnsureBarLayout(w);
  }
  t.sys = SysMenuOf(hwnd);
  t.sysWnd = hwnd;
  if (!t.bar && !t.sys) {
    if ((command & 0xFFF0) == SC_KEYMENU && lParam) MessageBeep(0);
    return;
  }
  if ((command & 0xFFF0) == SC_MOUSEMENU) {
    POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    Hit h = HitAt(t, pt);
    if (!h.bar) return;
    // Registered before SelectBar, whose repaint of the bar reads the selection through gTracker.
    Track(t);
    t.byMouse = true;
    SelectBar(t, h.index, true);
    Finish(t);
    return;
  }
  char ch = static_cast<char>(lParam);
  if (ch == '-') {
    // The active MDI child's own system menu.
    LRESULT r = SendMessage(hwnd, WM_MENUCHAR, MAKEWPARAM('-', MF_SYSMENU), reinterpret_cast<LPARAM>(t.bar));
    // MNC_CLOSE says that the window has dealt with the key. After another answer, '-' goes on as
    // an ordinary mnemonic.
    if (HIWORD(r) == MNC_CLOSE) return;
  }
  if (ch && ch != ' ') {
    // A mnemonic enters the bar only when some item takes it.
    bool found = false;
    for (int e = SysEntries(t); e < EntryCount(t); ++e) {
      MenuItem* it = BarItem(t, e);
      if (it && user::Mnemonic(it->text) == std::toupper(static_cast<unsigned char>(ch))) found = true;
    }
    if (!found) {
      // No item has this letter, so the window is asked before the menu is entered. Only
      // MNC_EXECUTE goes on; MNC_CLOSE leaves in silence and other answers beep.
      LRESULT r = SendMessage(hwnd, WM_MENUCHAR, MAKEWPARAM(static_cast<BYTE>(ch), 0),
                              reinterpret_cast<LPARAM>(t.bar));
      if (HIWORD(r) != MNC_EXECUTE) {
        if (HIWORD(r) != MNC_CLOSE) MessageBeep(0);
        return;
      }
    }
  }
  if (ch == ' ' && !t.sys) return;
  Track(t);
  if (ch) {
    TakeMnemonic(t, ch);
  } else {
    // Without a character, the first bar item is selected but not opened. A window with no bar
    // opens its system menu at once.
    SelectBar(t, t.bar ? SysEntries(t) : 0, !t.bar);
  }
  Finish(t);
}

void DrawBar(HWND hwnd, HDC hdc, const RECT* band) {
  Wnd* w = FromHandle(hwnd);
  Menu* m = w ? MenuFromHandle(w->menu) : nullptr;
  if (!m || !band) return;
  LayoutBar(m, hwnd, *band);
  HGDIOBJ oldFont = SelectObject(hdc, GetStockObject(SYSTEM_FONT));
  SetBkMode(hdc, TRANSPARENT);
  int selected = -1;
  // barSel counts the system box: with one, 2 means item 1, and 0 gives -1, so no bar item lights
  // up while the system menu is open.
  if (gTracker && gTracker->barWnd == hwnd) selected = gTracker->barSel - SysEntries(*gTracker);
  for (size_t i = 0; i < m->items.size(); ++i) {
    const MenuItem& it = m->items[i];
    if (it.rc.bottom > band->bottom + 1) continue;  // wrapped past the band
    bool sel = static_cast<int>(i) == selected || it.hilite;
    if (IsBoxBitmap(it)) {
      DrawBoxBitmap(hdc, it.rc, it.data, sel);
      continue;
    }
    if (it.flags & MF_OWNERDRAW) {
      DrawOwnerItem(hwnd, w->menu, it, hdc, it.rc, sel);
      continue;
    }
    Fill(hdc, it.rc.left, it.rc.top, it.rc.right, it.rc.bottom, sel ? COLOR_HIGHLIGHT : COLOR_MENU);
    int color = (it.flags & MF_GRAYED) ? COLOR_GRAYTEXT : sel ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT;
    DrawText1(hdc, it.text, it.rc, DT_CENTER, color);
  }
  if (oldFont) SelectObject(hdc, oldFont);
}

}  // namespace

namespace {

// Measures for the width passed in, not the window's present one, and stores the items' rectangles
// as it goes. Owner-drawn items are asked for their size from here too, with WM_MEASUREITEM.
int BarHeight(HWND hwnd, int windowWidth) {
  Wnd* w = FromHandle(hwnd);
  Menu* m = w ? MenuFromHandle(w->menu) : nullptr;
  if (!m) return GetSystemMetrics(SM_CYMENU);
  // Laid out where it will be drawn, so that the items' rectangles stay right for hit testing.
  FrameMetrics fm = FrameOf(w->style, w->exStyle, true);
  int top = fm.borderY + fm.caption;
  RECT band = {fm.borderX, top, windowWidth - fm.borderX, top + GetSystemMetrics(SM_CYMENU) - 1};
  return LayoutBar(m, hwnd, band);
}

}  // namespace

void InstallMenuTracking() {
  // The three functions have internal linkage, so these pointers are the way other code gets to
  // them.
  UserExtensions ext;
  ext.menuLoop = MenuLoop;
  ext.drawMenuBar = DrawBar;
  ext.menuBarHeight = BarHeight;
  UserSetExtensions(ext);
}

}  // namespace user

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  if (!user::MenuFromHandle(menu) || !IsWindow(owner) || user::gTracker) return FALSE;
  user::Tracker t;
  t.owner = owner;
  t.popupMode = true;
  t.tpmFlags = flags;
  user::Track(t);
  RECT anchor = {x, y, x, y};
  user::OpenPopup(t, menu, 0, anchor, false);
  if (t.levels.empty()) {
    // Finish will not run, so the pointer to the local tracker is cleared here, before t goes out
    // of scope.
    user::gTracker = nullptr;
    return FALSE;
  }
  UINT cmd = user::Finish(t);
  return (flags & TPM_RETURNCMD) ? static_cast<BOOL>(cmd) : cmd != 0;
}

BOOL EndMenu() {
  if (!user::gTracker) return FALSE;
  // Only raises the flag, so it can be called from a handler while the loop is running. RunLoop
  // sees it before it takes another message, and Finish closes the pop-ups.
  user::gTracker->done = true;
  return TRUE;
}

BOOL GetMenuItemRect(HWND hwnd, HMENU menu, UINT position, RECT* rc) {
  user::Menu* m = user::MenuFromHandle(menu);
  if (!m || !rc || position >= m->items.size()) return FALSE;
  *rc = m->items[position].rc;
  if (!m->popup) {
    user::Wnd* w = user::FromHandle(hwnd);
    if (!w || w->menu != menu) return FALSE;
    // Lays the bar out afresh, since the stored rectangles may be older than the last change to
    // its items.
    user::EnsureBarLayout(w);
    *rc = m->items[position].rc;
    RECT wr = user::WindowScreenRect(w);
    OffsetRect(rc, wr.left, wr.top);
  } else {
    // A pop-up is not laid out again: its rectangles and origin are those from when it was last
    // opened.
    OffsetRect(rc, m->shownAt.x, m->shownAt.y);
  }
  return TRUE;
}
