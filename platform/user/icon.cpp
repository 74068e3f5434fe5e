// Minimised windows: the grid of icon places along the bottom of a parent, the title window beneath
// each icon, the icon's picture, and ArrangeIconicWindows.
#include <algorithm>

#include "platform/user/user_private.h"

namespace user {
namespace {

constexpr char kIconTitleClass[] = "#32772";
// A longer title is cut off: a row of icons leaves room for this many lines.
constexpr int kIconTitleLines = 2;
// Space above an icon and below its title, and between an icon and its title.
constexpr int kIconInset = 4;
constexpr int kTitleGap = 1;

int IconSpacing() {
  return GetSystemMetrics(SM_CXICONSPACING);
}

RECT ParentArea(const Wnd* w) {
  const RECT& c = w->parent->client;
  return {0, 0, c.right - c.left, c.bottom - c.top};
}

// Place number `slot`: the bottom row from the left first, then the rows above it.
RECT SlotRect(const RECT& area, int slot) {
  int cx = GetSystemMetrics(SM_CXICON), cy = GetSystemMetrics(SM_CYICON);
  int spacing = IconSpacing();
  int perRow = std::max(1, static_cast<int>((area.right - area.left) / spacing));
  int x = (slot % perRow) * spacing + (spacing - cx) / 2;
  int y = area.bottom - (slot / perRow + 1) * IconRowHeight() + kIconInset;
  return {x, y, x + cx, y + cy};
}

bool Taken(const Wnd* w, const RECT& rc) {
  for (const Wnd* s : w->parent->children) {
    if (s == w || s->isIconTitle || !(s->style & WS_VISIBLE) || !(s->style & WS_MINIMIZE)) continue;
    RECT overlap;
    if (IntersectRect(&overlap, &s->window, &rc)) return true;
  }
  return false;
}

int TitleLineHeight() {
  static int height = 0;
  if (height == 0) {
    HDC hdc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(hdc, GetStockObject(ANSI_VAR_FONT));
    TEXTMETRIC tm{};
    GetTextMetrics(hdc, &tm);
    if (old) SelectObject(hdc, old);
    ReleaseDC(nullptr, hdc);
    height = std::max(1, static_cast<int>(tm.tmHeight));
  }
  return height;
}

// The title's rectangle in the parent's coordinates: centred under the icon, as wide as its text
// and at most one icon place wide, the text wrapped onto at most kIconTitleLines lines.
RECT TitleRect(const Wnd* icon) {
  if (icon->text.empty()) return {};
  HDC hdc = GetDC(nullptr);
  if (!hdc) return {};
  HGDIOBJ old = SelectObject(hdc, GetStockObject(ANSI_VAR_FONT));
  int room = IconSpacing() - 4;
  RECT m = {0, 0, room, 0};
  DrawText(hdc, icon->text.c_str(), static_cast<int>(icon->text.size()), &m,
           DT_CALCRECT | DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
  if (old) SelectObject(hdc, old);
  ReleaseDC(nullptr, hdc);
  // Words wrap within one icon place; a single word longer than that keeps its whole width.
  int width = static_cast<int>(m.right - m.left) + 4;
  int height = std::min(static_cast<int>(m.bottom - m.top), kIconTitleLines * TitleLineHeight()) + 2;
  int left = (icon->window.left + icon->window.right) / 2 - width / 2;
  // An icon at the left edge keeps its title inside the parent.
  left = std::max(left, 0);
  int top = icon->window.bottom + kTitleGap;
  return {left, top, left + width, top + height};
}

LRESULT CALLBACK IconTitleProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Wnd* t = FromHandle(hwnd);
  const Wnd* icon = t ? t->owner : nullptr;
  bool active = icon && icon->active;
  switch (msg) {
    case WM_ERASEBKGND: {
      RECT rc;
      GetClientRect(hwnd, &rc);
      HBRUSH brush = active ? GetSysColorBrush(COLOR_ACTIVECAPTION) : IconBackground(t);
      if (brush) FillRect(reinterpret_cast<HDC>(wParam), &rc, brush);
      return 1;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hwnd, &ps);
      if (hdc && icon) {
        HGDIOBJ old = SelectObject(hdc, GetStockObject(ANSI_VAR_FONT));
        SetBkMode(hdc, TRANSPARENT);
        SetTextColor(hdc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_WINDOWTEXT));
        RECT rc;
        GetClientRect(hwnd, &rc);
        InflateRect(&rc, -2, -1);
        DrawText(hdc, icon->text.c_str(), static_cast<int>(icon->text.size()), &rc,
                 DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
        if (old) SelectObject(hdc, old);
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

HWND CreateTitle(Wnd* icon) {
  static bool registered = false;
  if (!registered) {
    WNDCLASS wc{};
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = IconTitleProc;
    wc.lpszClassName = kIconTitleClass;
    registered = RegisterClass(&wc) != 0;
  }
  HWND iconHwnd = icon->handle;
  bool child = icon->IsChild();
  // Disabled: clicks on the title are the icon's (see ChildAt), and it never becomes active.
  DWORD style = (child ? WS_CHILD : WS_POPUP) | WS_DISABLED | WS_CLIPSIBLINGS;
  HWND parent = child ? icon->parent->handle : iconHwnd;
  HWND made = CreateWindowEx(WS_EX_NOPARENTNOTIFY | (icon->exStyle & WS_EX_TOPMOST), kIconTitleClass, "",
                             style, 0, 0, 0, 0, parent, nullptr, nullptr, nullptr);
  Wnd* t = FromHandle(made);
  icon = FromHandle(iconHwnd);
  if (!t || !icon) {
    if (t) DestroyWindow(made);
    return nullptr;
  }
  t->isIconTitle = true;
  t->owner = icon;  // a child title is owned too, so that GW_OWNER tells it from the parent's own children
  icon->iconTitle = made;
  return made;
}

// Puts the title just above its icon among their siblings; answers whether it moved.
bool PlaceAbove(Wnd* t, Wnd* icon) {
  auto& sib = icon->parent->children;
  auto ti = std::find(sib.begin(), sib.end(), t);
  auto ii = std::find(sib.begin(), sib.end(), icon);
  if (ti == sib.end() || ii == sib.end() || ti + 1 == ii) return false;
  sib.erase(ti);
  sib.insert(std::find(sib.begin(), sib.end(), icon), t);
  return true;
}

}  // namespace

int IconRowHeight() {
  // The icon, its title and a margin below the title.
  return kIconInset + GetSystemMetrics(SM_CYICON) + kTitleGap + kIconTitleLines * TitleLineHeight() + 2 +
         kIconInset;
}

RECT IconPlacement(Wnd* w) {
  int cx = GetSystemMetrics(SM_CXICON), cy = GetSystemMetrics(SM_CYICON);
  if (w->hasIconPos) {
    RECT rc = {w->iconPos.x, w->iconPos.y, w->iconPos.x + cx, w->iconPos.y + cy};
    if (!Taken(w, rc)) return rc;
  }
  RECT area = ParentArea(w);
  // Each icon (dragged ones may straddle places) covers at most four places.
  int last = 4 * static_cast<int>(w->parent->children.size());
  for (int slot = 0; slot < last; ++slot) {
    RECT rc = SlotRect(area, slot);
    if (!Taken(w, rc)) return rc;
  }
  return SlotRect(area, last);
}

void SyncIconTitle(HWND hwnd) {
  CallGuard guard;
  Wnd* w = FromHandle(hwnd);
  if (!w || w->isIconTitle || w == Desktop()) return;
  Wnd* t = FromHandle(w->iconTitle);
  // The desktop shows a minimised desktop window its own way.
  bool desktopIcon = !w->IsChild() && SeparateWindows();
  if (!(w->style & WS_MINIMIZE) || w->destroying || desktopIcon) {
    if (w->iconTitle) DropIconTitle(w);
    return;
  }
  RECT rc = TitleRect(w);
  bool show = (w->style & WS_VISIBLE) && !IsRectEmpty(&rc);
  if (!t) {
    if (!show) return;
    HWND made = CreateTitle(w);
    if (!(w = FromHandle(hwnd)) || !(t = FromHandle(made))) return;
  }
  HWND title = t->handle;
  SetWindowPos(title, nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
               SWP_NOZORDER | SWP_NOACTIVATE | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
  if (!(w = FromHandle(hwnd)) || !(t = FromHandle(title))) return;
  if (PlaceAbove(t, w) && (t->style & WS_VISIBLE)) InvalidateScreenArea(WindowScreenRect(t), t);
}

void RedrawIconTitle(Wnd* w) {
  if (!w->iconTitle) return;
  HWND hwnd = w->handle;
  SyncIconTitle(hwnd);
  if ((w = FromHandle(hwnd)) && w->iconTitle) InvalidateRect(w->iconTitle, nullptr, TRUE);
}

void DropIconTitle(Wnd* w) {
  HWND title = w->iconTitle;
  w->iconTitle = nullptr;
  if (FromHandle(title)) DestroyWindow(title);
}

RECT IconTitleScreenRect(const Wnd* w) {
  const Wnd* t = FromHandle(w->iconTitle);
  if (!t || !(t->style & WS_VISIBLE)) return {};
  return WindowScreenRect(t);
}

bool SystemDrawsIcon(const Wnd* w) {
  return (w->style & WS_MINIMIZE) && w->cls && w->cls->icon;
}

UINT PaintMessageFor(const Wnd* w) {
  return SystemDrawsIcon(w) ? WM_PAINTICON : WM_PAINT;
}

HBRUSH IconBackground(const Wnd* w) {
  const Wnd* parent = w ? w->parent : nullptr;
  if (!parent || parent == Desktop()) return GetSysColorBrush(COLOR_BACKGROUND);
  return ClassBrush(parent->cls);
}

void PaintIconicWindow(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  Wnd* w = FromHandle(hwnd);
  if (hdc && w) {
    HICON icon = w->cls && w->cls->icon ? w->cls->icon : LoadIcon(nullptr, IDI_APPLICATION);
    RECT rc;
    GetClientRect(hwnd, &rc);
    DrawIcon(hdc, (rc.right - GetSystemMetrics(SM_CXICON)) / 2, (rc.bottom - GetSystemMetrics(SM_CYICON)) / 2,
             icon);
  }
  EndPaint(hwnd, &ps);
}

bool InsideIcon(const Wnd* w) {
  for (const Wnd* a = w->parent; a; a = a->parent) {
    if (a->style & WS_MINIMIZE) return true;
  }
  return false;
}

}  // namespace user

using user::Wnd;

UINT ArrangeIconicWindows(HWND parent) {
  user::CallGuard guard;
  Wnd* p = parent ? user::FromHandle(parent) : user::Desktop();
  if (!p) return 0;
  std::vector<Wnd*> icons;
  for (Wnd* c : p->children) {
    if (!c->isIconTitle && (c->style & WS_VISIBLE) && (c->style & WS_MINIMIZE)) icons.push_back(c);
  }
  if (icons.empty()) return 0;
  // They keep the order they show in: the lowest row first, each row from the left.
  std::stable_sort(icons.begin(), icons.end(), [](const Wnd* a, const Wnd* b) {
    return a->window.top != b->window.top ? a->window.top > b->window.top : a->window.left < b->window.left;
  });
  std::vector<HWND> handles;
  handles.reserve(icons.size());
  for (Wnd* c : icons) handles.push_back(c->handle);
  RECT area = {0, 0, p->client.right - p->client.left, p->client.bottom - p->client.top};
  for (size_t i = 0; i < handles.size(); ++i) {
    RECT rc = user::SlotRect(area, static_cast<int>(i));
    SetWindowPos(handles[i], nullptr, rc.left, rc.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return static_cast<UINT>(user::IconRowHeight());
}
