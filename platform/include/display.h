// The screen: the surface every window draws into, and the backend that shows it: headless, or a
// real resizable desktop window (SDL2) when a display is there.
#pragma once

#include <cairo.h>

#include "wintypes.h"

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
void DisplaySetCursorShape(int systemCursor);

// A real window on the desktop, titled `title`, the size of the surface; null when SDL cannot open
// one (no display, no video driver).
DisplayBackend* DisplayCreateSdlBackend(const char* title);
// Picks the backend at start-up: headless under "--headless" or VELQUIST_DISPLAY=headless, else the
// SDL window when $DISPLAY or $WAYLAND_DISPLAY is set (VELQUIST_DISPLAY=sdl tries it regardless) and
// it opens. Answers whether a real window is in use.
bool DisplayChooseBackend(int argc, char** argv, const char* title);

BOOL DisplaySaveScreenPNG(const char* path);
// The rectangle (screen coordinates, clipped to the screen) as a PNG.
BOOL DisplaySaveRectPNG(const RECT* rc, const char* path);
