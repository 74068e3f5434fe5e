// The screen: the surface every window draws into, and the backend that shows it: headless (one
// virtual screen), or under a real display one desktop window (SDL2) for each top-level window of
// the window layer, each drawn from a surface of its own.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

#include "wintypes.h"

// A top-level window of the window layer as the display knows it (the layer uses its handle).
using DisplayWindowId = std::uintptr_t;

enum class DisplayWindowKind {
  kFramed,     // the desktop's title bar and borders: frames, dialogs, message boxes
  kPopupMenu,  // borderless, placed exactly, above the rest, never focused: menus, drop-down lists
  kTooltip,    // likewise for everything else without a caption: tooltips, drag images, the splash
};

// What the window layer wants a desktop window to be.
struct DisplayWindowSpec {
  DisplayWindowKind kind = DisplayWindowKind::kFramed;
  RECT window{};              // the layer's window (screen coordinates): the surface covers it
  RECT shown{};               // the part the desktop window shows; what lies outside is the desktop's frame
  DisplayWindowId owner = 0;  // transient for this window (0: none)
  bool visible = false;
  bool minimized = false;
  bool maximized = false;
  bool resizable = false;
  bool modal = false;  // its owner is disabled while it is up
  bool topmost = false;
  bool utility = false;  // a tool window: no entry of its own in the taskbar
  // Shown without being made active (SW_SHOWNA and the like): the desktop is asked not to give it
  // the keyboard as it maps it, as a palette beside the window being worked in must not take it.
  bool focusOnShow = true;
  // What the desktop's frame offers beside moving it: its sizing border is `resizable`.
  bool minimizeBox = false;
  bool maximizeBox = false;
  bool closeBox = false;  // the close button and the desktop's window menu
  bool dialog = false;    // an owned window the desktop treats as its owner's dialog
  SIZE minSize{0, 0};     // the smallest shown part the desktop may size it to
  std::string title;      // UTF-8
};
bool DisplaySameSpec(const DisplayWindowSpec& a, const DisplayWindowSpec& b);

enum class DisplayWindowState { kNormal, kMinimized, kMaximized };

class DisplayBackend {
 public:
  virtual ~DisplayBackend() = default;
  // Shows the part of the surface that changed.
  virtual void Present(cairo_surface_t* surface, const RECT& rc) = 0;
  // Waits up to timeoutMs (negative: until something happens) for real input; answers whether any
  // arrived. Input reaches the window layer through the input sink.
  virtual bool WaitEvents(int timeoutMs) = 0;
  // The mouse pointer's shape: a system cursor id (IDC_ values, 32512 the arrow); 0 hides it.
  virtual void SetCursorShape(int) {}

  // Backends that give each top-level window a desktop window of its own.
  virtual bool HasWindows() const { return false; }
  // The desktop went away (its X server ended): nothing shows or arrives any more.
  virtual bool Lost() const { return false; }
  // Makes the desktop window as its DisplayWindowSpec describes (creating it when first shown). It is
  // moved and sized to that record only with `place`: a change the desktop made itself is not pushed
  // back at it.
  virtual void UpdateWindow(DisplayWindowId, const DisplayWindowSpec&, bool /*place*/) {}
  virtual void RemoveWindow(DisplayWindowId) {}
  // Shows what changed of the window's surface (which covers spec.window).
  virtual void PresentWindow(DisplayWindowId, cairo_surface_t*, const DisplayWindowSpec&) {}
  // The window's icon: premultiplied ARGB32 pixels, row by row.
  virtual void SetWindowIcon(DisplayWindowId, const std::uint32_t*, int /*width*/, int /*height*/) {}
  // Brings the window forward and gives it the keyboard (when the desktop allows).
  virtual void ActivateWindow(DisplayWindowId) {}
  // Offers the text (UTF-8) on the desktop's clipboard, so that other programs paste it.
  virtual void SetClipboardText(const std::string& /*utf8*/) {}
};

// Input the backend has read, handed to the window layer (which installs the sink).
struct DisplayInputSink {
  void (*mouse)(int x, int y, int event) = nullptr;
  void (*key)(UINT vk, bool down) = nullptr;
  void (*character)(BYTE ch) = nullptr;
  // The screen took a new size (the surface is already replaced).
  void (*resized)(int width, int height) = nullptr;
  // The program's screen gained or lost the user's attention (another program became active).
  void (*activated)(bool active) = nullptr;
  // The user asked to close the screen (its close button).
  void (*closeRequested)() = nullptr;

  // Under a backend with windows of their own. The pointer in screen coordinates over (or held by)
  // the window; 0 for a window that is not the layer's.
  void (*windowMouse)(DisplayWindowId window, int x, int y, int event) = nullptr;
  // The desktop moved or sized the window: its shown part now lies at `shown` (screen coordinates).
  void (*windowPlaced)(DisplayWindowId window, const RECT& shown) = nullptr;
  // The desktop minimised, maximised or restored the window.
  void (*windowState)(DisplayWindowId window, DisplayWindowState state) = nullptr;
  // The desktop's close button (or its menu, or its key) on the window.
  void (*windowClose)(DisplayWindowId window) = nullptr;
  // The desktop gave the keyboard to the window (0: to another program).
  void (*windowFocus)(DisplayWindowId window) = nullptr;
  // The keyboard was taken away while keys were held (the desktop switching windows): the key
  // releases that follow end no key combination of the program's.
  void (*keysTaken)() = nullptr;
};
void DisplaySetInputSink(const DisplayInputSink& sink);
const DisplayInputSink& DisplayGetInputSink();

// The desktop surface (ARGB32), made on first use at the current size (1024 x 768 by default).
cairo_surface_t* DisplayGetSurface();
// A new size replaces the surface (its contents are lost; the window layer repaints).
void DisplaySetSize(int width, int height);
int DisplayWidth();
int DisplayHeight();
void DisplayPresent(const RECT* rc);
bool DisplayWaitEvents(int timeoutMs);
// Takes ownership; null goes back to headless.
void DisplaySetBackend(DisplayBackend* backend);
bool DisplayIsHeadless();
// The desktop the program was shown on went away: waiting sleeps as headless and nothing is shown;
// the program is to end.
bool DisplayLost();
// The program watches DisplayLost and ends itself in order; until it says so, a lost display ends
// the process where it waits for events, with exit code 1.
void DisplaySetLossHandled(bool handled);
void DisplaySetCursorShape(int systemCursor);
// Offers the text (UTF-8) on the desktop's clipboard; nothing while headless.
void DisplaySetClipboardText(const std::string& utf8);

// The real desktop through SDL: each top-level window a desktop window of its own, the screen the
// size of the desktop's first display. `title` names the program (the desktop windows take their
// own windows' texts). Null when SDL cannot open a display (none, no video driver).
DisplayBackend* DisplayCreateSdlBackend(const char* title);
// Picks the backend at start-up: headless under "--headless" or VELQUIST_DISPLAY=headless, else the
// SDL window when $DISPLAY or $WAYLAND_DISPLAY is set (VELQUIST_DISPLAY=sdl tries it regardless) and
// it opens. Answers whether a real window is in use.
bool DisplayChooseBackend(int argc, char** argv, const char* title);

// Windows of their own: whether the backend gives each top-level window a desktop window.
bool DisplayHasWindows();
// Records what the layer wants of the window and tells the backend (see DisplayBackend). Answers
// true when the window's surface was made anew (its size changed, or it is new): its contents are
// lost and the layer must draw the window again. Ignored without windows of their own.
bool DisplayUpdateWindow(DisplayWindowId id, const DisplayWindowSpec& spec, bool place);
void DisplayRemoveWindow(DisplayWindowId id);
// The window's surface (ARGB32, the size of spec.window); null for a window not recorded.
cairo_surface_t* DisplayWindowSurface(DisplayWindowId id);
const DisplayWindowSpec* DisplayWindowSpecOf(DisplayWindowId id);
// Shows what changed of one window (DisplayPresent(nullptr) shows every window).
void DisplayPresentWindow(DisplayWindowId id);
void DisplaySetWindowIcon(DisplayWindowId id, const std::uint32_t* argb, int width, int height);
void DisplayActivateWindow(DisplayWindowId id);

BOOL DisplaySaveScreenPNG(const char* path);
// The rectangle (screen coordinates, clipped to the screen) as a PNG.
BOOL DisplaySaveRectPNG(const RECT* rc, const char* path);
// The rectangle (screen coordinates, clipped to the window) of a window's own surface as a PNG.
BOOL DisplaySaveWindowRectPNG(DisplayWindowId id, const RECT* rc, const char* path);
