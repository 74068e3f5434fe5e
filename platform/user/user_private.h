// Internal state of the window layer shared between its files.
#pragma once

#include <cairo.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "display.h"
#include "user.h"

namespace user {

struct WndClass {
  ATOM atom = 0;
  std::string name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  std::string menuName;     // when the menu is named by a string
  LPCSTR menuId = nullptr;  // an integer resource id, or menuName.c_str()
  std::vector<BYTE> extra;  // class extra bytes
  int wndExtra = 0;
  int windows = 0;  // live windows of the class
};

struct Prop {
  ATOM atom;
  bool byString;  // the atom was added for a string name and is ours to delete
  HANDLE data;
};

struct ScrollState {
  int min = 0;
  int max = 100;
  int pos = 0;
  UINT disabled = 0;  // ESB_ bits
};

struct Wnd {
  HWND handle = nullptr;
  WndClass* cls = nullptr;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  Wnd* parent = nullptr;  // the desktop for top-level windows
  Wnd* owner = nullptr;
  std::vector<Wnd*> children;  // z-order, topmost first
  RECT window{};               // relative to the parent's client area (screen for top-level)
  RECT client{};               // likewise
  RECT normal{};               // the restored position while minimised or maximised
  bool hasNormal = false;
  bool restoreMaximized = false;  // an icon that was maximised before it was minimised
  POINT iconPos{};                // where the window was last an icon (parent coordinates)
  bool hasIconPos = false;
  HWND iconTitle = nullptr;  // the window showing an icon's title beneath it
  bool isIconTitle = false;  // this is such a window (its owner is the icon)
  UINT_PTR id = 0;
  HMENU menu = nullptr;
  HINSTANCE instance = nullptr;
  std::string text;
  std::vector<BYTE> extra;
  LONG_PTR userData = 0;
  std::vector<Prop> props;
  HRGN update = nullptr;  // client coordinates; null when empty
  bool erase = false;     // the update region still needs WM_ERASEBKGND
  bool ncPaint = false;   // the frame needs WM_NCPAINT
  bool internalPaint = false;
  bool active = false;   // caption drawn active
  bool created = false;  // WM_NCCREATE has returned (frame drawing is safe)
  bool destroying = false;
  bool dead = false;
  bool redrawOff = false;          // WM_SETREDRAW FALSE
  ScrollState scroll[2];           // SB_HORZ, SB_VERT
  HWND lastActivePopup = nullptr;  // the owned popup active last
  bool hiddenWithOwner = false;    // an owned popup hidden while its owner is an icon
  bool shownInactive = false;      // last shown with SWP_NOACTIVATE: its desktop window takes no focus
  int paintDepth = 0;              // BeginPaint calls in progress
  bool painted = false;            // BeginPaint or a validation happened during WM_PAINT dispatch

  bool IsChild() const { return (style & WS_CHILD) != 0; }
};

// ---- Window table (window.cpp) ----
Wnd* FromHandle(HWND hwnd);  // null for a bad, stale or destroyed handle
Wnd* Desktop();
// Origin of the window's client area on the screen.
POINT ClientOrigin(const Wnd* w);
RECT WindowScreenRect(const Wnd* w);
RECT ClientScreenRect(const Wnd* w);
Wnd* TopLevelOf(Wnd* w);
bool IsDescendant(const Wnd* ancestor, const Wnd* w);  // w is ancestor or below it
bool ReallyVisible(const Wnd* w);                      // it and all ancestors visible
bool ReallyEnabled(const Wnd* w);
// WM_PARENTNOTIFY for a button pressed in a child, up its chain of parents.
void NotifyParentsOfClick(Wnd* w, UINT msg, POINT screen);
// Deletes the records of destroyed windows once no procedure call is in progress.
void CollectGarbage();
extern int gCallDepth;
// Held by calls that keep window records across messages: no record is freed while one is held, so
// a window destroyed by a procedure meanwhile is seen as dead rather than as freed memory.
struct CallGuard {
  CallGuard() { ++gCallDepth; }
  ~CallGuard() {
    --gCallDepth;
    CollectGarbage();
  }
  CallGuard(const CallGuard&) = delete;
  CallGuard& operator=(const CallGuard&) = delete;
};

// ---- Extra bytes of classes and windows (extra.cpp) ----
// Little-endian values of 2, 4 or 8 bytes at a byte offset; *ok false (answer 0) out of range.
std::uint64_t ReadExtra(const std::vector<BYTE>& bytes, int index, size_t width, bool* ok);
// Writes the value and answers the one it replaced.
std::uint64_t SwapExtra(std::vector<BYTE>& bytes, int index, size_t width, std::uint64_t value, bool* ok);

// ---- Classes (class.cpp) ----
WndClass* FindClass(LPCSTR name, HINSTANCE instance);
// The class brush, with (HBRUSH)(COLOR_xxx + 1) turned into the system colour brush.
HBRUSH ClassBrush(const WndClass* cls);

// ---- Messages (queue.cpp) ----
LRESULT CallProc(Wnd* w, UINT msg, WPARAM wParam, LPARAM lParam);
void PostFront(const MSG& msg);
void RemoveMessagesFor(HWND hwnd);
struct InputEvent {
  // kReset: the keys were taken away (no Alt release after it opens the menu bar).
  enum Kind { kMouse, kKey, kChar, kReset } kind;
  int x, y;
  int mouseEvent;
  UINT vk;
  bool down;
  DWORD time;
  HWND over = nullptr;  // the top-level window the desktop has the mouse over (null: find it)
};
void QueueInput(const InputEvent& e);

// ---- Painting (paint.cpp) ----
// Adds (or with validate, removes) a region in client coordinates; children covered get the same
// unless the window clips them out.
void InvalidateWindow(Wnd* w, HRGN rgnClient, UINT flags);
// The same for the visible children a region (in w's client coordinates) touches, not w itself.
void InvalidateChildren(Wnd* w, HRGN rgnClient, UINT flags);
// The first window needing WM_PAINT in tree order; frame-only invalidations get WM_NCPAINT on the way.
Wnd* NextWindowToPaint(HWND filter);
bool AnythingToPaint();
// What of the window (client or whole) is visible on the screen, in screen coordinates.
HRGN VisibleRegion(Wnd* w, bool wholeWindow, bool clipChildren, bool clipSiblings);
void ForgetWindowPaint(Wnd* w);
// Invalidates the screen area (screen coordinates) in every window it covers: the area `moved` left.
// With desktop windows of their own only `moved`'s own top-level window shares its pixels.
void InvalidateScreenArea(const RECT& rc, const Wnd* moved);
// Shows the screen's changes once the queue has nothing more to do.
void PresentIfDirty();

// ---- Position (windowpos.cpp) ----
void CalcClient(Wnd* w);  // WM_NCCALCSIZE on the current window rectangle
void ZOrderInsert(Wnd* w, HWND after);
void ZOrderRemove(Wnd* w);
// The deepest visible window under a screen point (disabled children are passed over; a disabled
// top-level window is answered so that its input can be refused).
Wnd* WindowAtPoint(POINT screen);
// The same within one top-level window (the window itself for a point outside it).
Wnd* WindowAtPointIn(Wnd* top, POINT screen);

// ---- Minimised windows (icon.cpp) ----
// Icons sit in a grid along the bottom of their parent, left to right, rows going up.
int IconRowHeight();
// Where the window goes as an icon: where it was last, when free, else the first free place.
RECT IconPlacement(Wnd* w);
// Gives an icon its title window beneath it (placed, shown or hidden with it, just above it in the
// z-order) and takes it away from a window that is no longer an icon.
void SyncIconTitle(HWND hwnd);
void RedrawIconTitle(Wnd* w);  // the icon's text or activation changed
void DropIconTitle(Wnd* w);    // the icon is being destroyed
// The screen rectangle of an icon's title (empty without one).
RECT IconTitleScreenRect(const Wnd* w);
// The icon is drawn by the system: WM_PAINTICON and WM_ICONERASEBKGND in place of WM_PAINT and
// WM_ERASEBKGND (an icon without a class icon paints itself).
bool SystemDrawsIcon(const Wnd* w);
UINT PaintMessageFor(const Wnd* w);
// What shows around an icon: its parent's background.
HBRUSH IconBackground(const Wnd* w);
// Draws an icon's picture (the class icon, or the default one) into its client area.
void PaintIconicWindow(HWND hwnd);
// A window whose ancestor is an icon is never drawn.
bool InsideIcon(const Wnd* w);

// ---- Focus (focus.cpp) ----
void FocusWindowGone(Wnd* w);  // w is being destroyed or hidden
// keepIfNone: w stays active when no other window can take its place (an icon does).
void ActivateNextAfter(Wnd* w, bool keepIfNone = false);
Wnd* FocusWnd();
Wnd* CaptureWnd();
Wnd* ActiveWnd();
bool ActivateWindow(Wnd* w, int how);  // WA_ACTIVE or WA_CLICKACTIVE
void DeactivateApp();                  // another program took the user's attention
// The screen has its new size: the desktop follows, maximised windows fill it again, all repaints.
void ScreenSizeChanged();

// ---- Timers (timer.cpp) ----
void KillWindowTimers(HWND hwnd);
// A due timer matching the filter: fills msg (WM_TIMER) and re-arms it.
bool NextTimerMessage(HWND filter, MSG* msg, bool remove);
bool AnyTimerDue();
// Milliseconds until the next timer is due (-1: none).
int MillisecondsToNextTimer();
// System timers use ids from this value up so that they never meet a caller's ids.
constexpr UINT_PTR kSystemTimerBase = 0xFFFF0000u;
using SystemTimerFn = void (*)();
UINT_PTR SetSystemTimer(UINT elapse, SystemTimerFn fn);
void KillSystemTimer(UINT_PTR id);

// ---- Input (input.cpp) ----
void SetKeyStateFromMessage(const MSG& msg);
// Turns a raw input event into a window message; false when it produced none.
bool CookInput(const InputEvent& e, MSG* out);
POINT CursorPos();
// The character a key makes with the current shift state (TranslateMessage); false for none.
bool VirtualKeyToChar(UINT vk, bool alt, BYTE* ch);
// The last Alt release came with no other key pressed since Alt went down.
bool AltWasAlone();
// The WH_KEYBOARD hooks allow the key (called as the key message is made).
bool KeyAllowedByHooks(UINT vk, LPARAM keyData);
void SetCursorPosInternal(POINT pt);
// Mouse input over a top-level window the desktop names (null: the window under the point).
void InjectMouse(HWND over, int x, int y, int event);

// ---- Screen (screen.cpp) ----
// The program gained or lost the user's attention: activation and focus go, and come back.
void ProgramAttention(bool active);

// ---- Desktop windows of their own (realwindow.cpp) ----
// Whether each top-level window is a desktop window of its own (else all share the screen).
bool SeparateWindows();
// Tells the display what a top-level window is now: shown, place, state, title, owner, icon.
void SyncRealWindow(Wnd* w);
// Records the shown top-level windows the display has none for (a new backend).
void SyncMissingRealWindows();
void RealWindowGone(Wnd* w);
// The window's text changed: its desktop window's title follows (a passing title goes).
void RealWindowTextSet(Wnd* w);
// The top-level window became the active one: its desktop window comes forward.
void RealWindowActivated(Wnd* w);
// What of a top-level window its desktop window shows (screen coordinates): all of it, or for a
// framed one what lies inside the 3.1 borders and caption, which the desktop's own stand in for.
RECT ShownRect(const Wnd* w);
// The surface of the window's top-level window and where its origin lies on the screen; null when
// the window draws into the screen's surface.
cairo_surface_t* OwnSurface(Wnd* w, POINT* origin);
void ConnectRealWindows(DisplayInputSink* sink);

// ---- Non-client (nonclient.cpp) ----
struct FrameMetrics {
  int borderX, borderY;  // frame thickness
  int caption;           // caption height including its bottom line, 0 without a caption
  int menu;              // menu bar height
  int vscroll, hscroll;
};
FrameMetrics FrameOf(DWORD style, DWORD exStyle, bool hasMenu);
// The frame of a window as it is, its menu bar as high as the bar's lines (width -1: the window's).
FrameMetrics FrameOfWindow(const Wnd* w, int width = -1);
// Client rectangle for a window rectangle (same coordinates).
RECT ClientFromWindow(const RECT& rc, DWORD style, DWORD exStyle, bool hasMenu);
RECT ClientInFrame(const RECT& rc, const FrameMetrics& fm);
LRESULT DefHitTest(Wnd* w, POINT screen);
void DefNcPaint(Wnd* w);
void DefNcLButtonDown(Wnd* w, WPARAM hit, LPARAM pos, bool dblclk);

// ---- Frame scroll bars (scrollbar.cpp) ----
// The bar's rectangle in window coordinates (empty when the window has none).
RECT ScrollBarRect(const Wnd* w, int bar);
void DrawScrollBar(Wnd* w, HDC windowDC, int bar);
// A press on the bar: sends WM_VSCROLL / WM_HSCROLL and follows a thumb drag until the button is up.
void TrackScrollBar(HWND hwnd, int bar, POINT screen);
// The modal loop of SC_MOVE and SC_SIZE (track.cpp); hit names the part grabbed.
void TrackMoveSize(HWND hwnd, int hit, POINT start);
// The next mouse message of a modal drag captured by hwnd; false when the drag is over (capture
// lost, window gone, or headless with no input left).
bool NextDragMessage(HWND hwnd, int filterCode, MSG* msg);

// ---- Caret (caret.cpp) ----
void CaretWindowGone(HWND hwnd);
void CaretHideForPaint(HWND hwnd);
void CaretShowAfterPaint(HWND hwnd);

// ---- Hooks (hook.cpp) ----
bool HooksPresent(int idHook);
LRESULT CallHooks(int idHook, int code, WPARAM wParam, LPARAM lParam);

}  // namespace user
