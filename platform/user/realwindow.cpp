// Desktop windows of their own: under a display that gives each top-level window one, what the layer
// does to a top-level window (showing, placing, titling, activating it) is told to the display, and
// what the desktop does to it (moves, sizes, states, closing, the keyboard) arrives as the messages a
// program expects. The desktop's title bar and borders stand in for the 3.1 caption and borders: a
// framed window keeps them in its rectangle, but its desktop window shows only what lies inside them.
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "display.h"
#include "gdi.h"
#include "kernel/codepage.h"
#include "platform/user/control_private.h"
#include "platform/user/user_private.h"

namespace user {
namespace {

constexpr const char* kMenuPopupClass = "#32768";

// The window the desktop is placing: its new place is the desktop's already, not to be pushed back.
HWND gPlacing = nullptr;
// The icon each desktop window was last given.
std::map<HWND, HICON> gIcons;
// Texts shown in desktop title bars in place of their windows' own (UserShowDesktopTitle).
std::map<HWND, std::string> gTitles;

DisplayWindowId IdOf(HWND hwnd) {
  return reinterpret_cast<DisplayWindowId>(hwnd);
}

bool IsTop(const Wnd* w) {
  return w && w->parent == Desktop() && !w->isIconTitle;
}

bool Framed(const Wnd* w) {
  return (w->style & WS_CAPTION) == WS_CAPTION;
}

DisplayWindowKind KindOf(const Wnd* w) {
  if (Framed(w)) return DisplayWindowKind::kFramed;
  const char* cls = w->cls ? w->cls->name.c_str() : "";
  if (strcasecmp(cls, kMenuPopupClass) == 0 || strcasecmp(cls, kComboListClass) == 0)
    return DisplayWindowKind::kPopupMenu;
  return DisplayWindowKind::kTooltip;
}

// What the desktop's frame takes the place of: the 3.1 borders and caption of a framed window.
RECT HiddenInsets(const Wnd* w) {
  if (!Framed(w) || (w->style & WS_MINIMIZE)) return {0, 0, 0, 0};
  FrameMetrics fm = FrameOfWindow(w);
  return {fm.borderX, fm.borderY + fm.caption, fm.borderX, fm.borderY};
}

RECT Shown(const Wnd* w) {
  RECT in = HiddenInsets(w);
  RECT rc = {w->window.left + in.left, w->window.top + in.top, w->window.right - in.right,
             w->window.bottom - in.bottom};
  rc.right = std::max(rc.right, rc.left);
  rc.bottom = std::max(rc.bottom, rc.top);
  return rc;
}

// The window rectangle whose shown part is `shown`.
RECT WindowAround(const Wnd* w, const RECT& shown) {
  RECT in = HiddenInsets(w);
  return {shown.left - in.left, shown.top - in.top, shown.right + in.right, shown.bottom + in.bottom};
}

// The smallest shown part the program allows (WM_GETMINMAXINFO); may run the window's procedure.
SIZE MinimumShownSize(HWND hwnd) {
  MINMAXINFO mmi{};
  mmi.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  mmi.ptMaxTrackSize = {GetSystemMetrics(SM_CXSCREEN) + 2 * GetSystemMetrics(SM_CXFRAME),
                        GetSystemMetrics(SM_CYSCREEN) + 2 * GetSystemMetrics(SM_CYFRAME)};
  mmi.ptMaxSize = mmi.ptMaxTrackSize;
  SendMessage(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
  Wnd* w = FromHandle(hwnd);
  if (!w) return {0, 0};
  RECT in = HiddenInsets(w);
  return {std::max<LONG>(1, mmi.ptMinTrackSize.x - in.left - in.right),
          std::max<LONG>(1, mmi.ptMinTrackSize.y - in.top - in.bottom)};
}

DisplayWindowSpec SpecOf(const Wnd* w) {
  DisplayWindowSpec spec;
  spec.kind = KindOf(w);
  spec.window = w->window;
  spec.shown = Shown(w);
  spec.owner = w->owner ? IdOf(w->owner->handle) : 0;
  // A window sized to nothing (a dialog out of the way while another runs) shows nothing in the
  // layer: on the desktop it is unmapped rather than left as a speck with the desktop's frame.
  spec.visible = (w->style & WS_VISIBLE) != 0 && !IsRectEmpty(&w->window);
  spec.minimized = (w->style & WS_MINIMIZE) != 0;
  spec.maximized = (w->style & WS_MAXIMIZE) != 0;
  spec.resizable = spec.kind == DisplayWindowKind::kFramed && (w->style & WS_THICKFRAME) != 0;
  spec.topmost = (w->exStyle & WS_EX_TOPMOST) != 0;
  spec.utility = (w->exStyle & WS_EX_TOOLWINDOW) != 0;
  spec.focusOnShow = !w->shownInactive;
  if (spec.kind == DisplayWindowKind::kFramed) {
    // The desktop's frame offers what the 3.1 caption would: a dialog has no minimise or maximise
    // button, so its desktop window has none either.
    spec.minimizeBox = (w->style & WS_MINIMIZEBOX) != 0;
    spec.maximizeBox = (w->style & WS_MAXIMIZEBOX) != 0;
    spec.closeBox = (w->style & WS_SYSMENU) != 0;
    spec.dialog = spec.owner != 0 && !spec.utility;
  }
  auto title = gTitles.find(w->handle);
  spec.title = AnsiToUtf8(title != gTitles.end() ? title->second : w->text);
  return spec;
}

// The class icon as the desktop's picture of the window (premultiplied ARGB; what the icon's mask
// leaves out stays transparent).
void SyncIcon(Wnd* w) {
  HICON icon = w->cls ? w->cls->icon : nullptr;
  auto it = gIcons.find(w->handle);
  if (!icon || KindOf(w) != DisplayWindowKind::kFramed || (it != gIcons.end() && it->second == icon)) return;
  gIcons[w->handle] = icon;
  int cx = GetSystemMetrics(SM_CXICON), cy = GetSystemMetrics(SM_CYICON);
  cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cx, cy);
  if (HDC dc = CreateSurfaceDC(picture, 0, 0, nullptr)) {
    DrawIcon(dc, 0, 0, icon);
    DeleteDC(dc);
  }
  cairo_surface_flush(picture);
  std::vector<std::uint32_t> pixels(static_cast<size_t>(cx) * cy);
  const unsigned char* data = cairo_image_surface_get_data(picture);
  int stride = cairo_image_surface_get_stride(picture);
  for (int y = 0; data && y < cy; ++y) {
    std::memcpy(pixels.data() + static_cast<size_t>(y) * cx, data + static_cast<size_t>(y) * stride,
                static_cast<size_t>(cx) * 4);
  }
  cairo_surface_destroy(picture);
  DisplaySetWindowIcon(IdOf(w->handle), pixels.data(), cx, cy);
}

// A window stopped by a modal dialog hands what it is given to the dialog that stops it.
Wnd* ModalTarget(Wnd* w) {
  for (int depth = 0; w && (w->style & WS_DISABLED) && depth < 16; ++depth) {
    Wnd* popup = FromHandle(GetLastActivePopup(w->handle));
    w = popup && popup != w ? popup : nullptr;
  }
  return w;
}

Wnd* TopFor(DisplayWindowId id) {
  Wnd* w = FromHandle(reinterpret_cast<HWND>(id));
  return IsTop(w) ? w : nullptr;
}

void WindowMouse(DisplayWindowId id, int x, int y, int event) {
  Wnd* w = TopFor(id);
  InjectMouse(w ? w->handle : nullptr, x, y, event);
}

void WindowPlaced(DisplayWindowId id, const RECT& shown) {
  CallGuard guard;
  Wnd* w = TopFor(id);
  // An icon keeps its place among the layer's icons; the desktop shows it its own way.
  if (!w || (w->style & WS_MINIMIZE)) return;
  RECT rc = WindowAround(w, shown);
  if (EqualRect(&rc, &w->window)) return;
  HWND hwnd = w->handle;
  HWND was = gPlacing;
  gPlacing = hwnd;
  SetWindowPos(hwnd, nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  gPlacing = was;
  // A program that held its window to another place or size has the desktop follow it.
  if ((w = FromHandle(hwnd)) && !EqualRect(&w->window, &rc)) SyncRealWindow(w);
}

void WindowState(DisplayWindowId id, DisplayWindowState state) {
  CallGuard guard;
  Wnd* w = TopFor(id);
  if (!w || !(w->style & WS_VISIBLE)) return;
  HWND hwnd = w->handle;
  WPARAM command = 0;
  switch (state) {
    case DisplayWindowState::kMinimized:
      // Owned windows follow their owner in the layer (ShowOwnedPopups), not the desktop's icons.
      if (!(w->style & WS_MINIMIZE) && !w->owner) command = SC_MINIMIZE;
      break;
    case DisplayWindowState::kMaximized:
      if (!(w->style & WS_MAXIMIZE))
        command = (w->style & WS_MINIMIZE) && w->restoreMaximized ? SC_RESTORE : SC_MAXIMIZE;
      break;
    case DisplayWindowState::kNormal:
      if (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) command = SC_RESTORE;
      break;
  }
  if (!command) return;
  SendMessage(hwnd, WM_SYSCOMMAND, command, 0);
  // A program that refused the change has the desktop take it back.
  if ((w = FromHandle(hwnd))) SyncRealWindow(w);
}

void WindowClose(DisplayWindowId id) {
  Wnd* w = TopFor(id);
  if (!w) return;
  if (w->style & WS_DISABLED) {
    // Its modal dialog comes forward instead.
    if (Wnd* target = ModalTarget(w)) DisplayActivateWindow(IdOf(target->handle));
    return;
  }
  // Posted: closing may ask questions in dialogs of its own.
  PostMessage(w->handle, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void WindowFocus(DisplayWindowId id) {
  CallGuard guard;
  if (!id) {
    ProgramAttention(false);
    return;
  }
  Wnd* w = TopFor(id);
  if (!w || !(w->style & WS_VISIBLE) || KindOf(w) != DisplayWindowKind::kFramed) return;
  HWND hwnd = w->handle;
  if (!ActiveWnd()) ProgramAttention(true);
  if (!(w = FromHandle(hwnd))) return;
  Wnd* target = ModalTarget(w);
  if (!target) return;
  HWND targetHwnd = target->handle;
  if (ActiveWnd() != target) ActivateWindow(target, WA_ACTIVE);
  // The desktop gave the keyboard to a window a modal dialog stops: the dialog takes it.
  if ((target = FromHandle(targetHwnd)) && target != FromHandle(hwnd))
    DisplayActivateWindow(IdOf(targetHwnd));
}

void KeysTaken() {
  QueueInput({InputEvent::kReset, 0, 0, 0, 0, false, GetTickCount()});
}

}  // namespace

bool SeparateWindows() {
  return DisplayHasWindows();
}

RECT ShownRect(const Wnd* w) {
  return Shown(w);
}

void SyncRealWindow(Wnd* w) {
  if (!IsTop(w) || !SeparateWindows()) return;
  CallGuard guard;
  HWND hwnd = w->handle;
  DisplayWindowId id = IdOf(hwnd);
  // A window gets its desktop window when it is first shown.
  if (!DisplayWindowSpecOf(id) && !(w->style & WS_VISIBLE)) return;
  DisplayWindowSpec spec = SpecOf(w);
  if (spec.resizable) spec.minSize = MinimumShownSize(hwnd);
  if (!(w = FromHandle(hwnd))) return;
  if (DisplayUpdateWindow(id, spec, gPlacing != hwnd) && (w->style & WS_VISIBLE)) {
    // A new surface: everything of the window is drawn again.
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  }
  if ((w = FromHandle(hwnd))) SyncIcon(w);
}

void SyncMissingRealWindows() {
  if (!SeparateWindows()) return;
  std::vector<HWND> missing;
  for (Wnd* w : Desktop()->children) {
    if (IsTop(w) && (w->style & WS_VISIBLE) && !DisplayWindowSpecOf(IdOf(w->handle)))
      missing.push_back(w->handle);
  }
  for (HWND h : missing) SyncRealWindow(FromHandle(h));
}

void RealWindowGone(Wnd* w) {
  gIcons.erase(w->handle);
  gTitles.erase(w->handle);
  DisplayRemoveWindow(IdOf(w->handle));
}

void RealWindowActivated(Wnd* w) {
  // An icon stays active among the layer's windows, but bringing its desktop window forward would
  // open it.
  if (IsTop(w) && !(w->style & WS_MINIMIZE) && SeparateWindows()) DisplayActivateWindow(IdOf(w->handle));
}

cairo_surface_t* OwnSurface(Wnd* w, POINT* origin) {
  if (!w || w == Desktop() || !SeparateWindows()) return nullptr;
  CallGuard guard;
  Wnd* top = TopLevelOf(w);
  if (!IsTop(top)) return nullptr;
  DisplayWindowId id = IdOf(top->handle);
  const DisplayWindowSpec* spec = DisplayWindowSpecOf(id);
  if (!spec || !EqualRect(&spec->window, &top->window)) {
    SyncRealWindow(top);
    spec = DisplayWindowSpecOf(id);
  }
  cairo_surface_t* surface = DisplayWindowSurface(id);
  if (!spec || !surface) return nullptr;
  *origin = {spec->window.left, spec->window.top};
  return surface;
}

void RealWindowTextSet(Wnd* w) {
  gTitles.erase(w->handle);
  SyncRealWindow(w);
}

void ConnectRealWindows(DisplayInputSink* sink) {
  sink->windowMouse = WindowMouse;
  sink->windowPlaced = WindowPlaced;
  sink->windowState = WindowState;
  sink->windowClose = WindowClose;
  sink->windowFocus = WindowFocus;
  sink->keysTaken = KeysTaken;
}

}  // namespace user

void UserShowDesktopTitle(HWND hwnd, LPCSTR text) {
  user::Wnd* w = user::FromHandle(hwnd);
  if (!w || !user::SeparateWindows()) return;
  if (text)
    user::gTitles[hwnd] = text;
  else
    user::gTitles.erase(hwnd);
  user::SyncRealWindow(w);
}
