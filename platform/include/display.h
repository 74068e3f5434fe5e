// The screen: the surface every window draws into, and the backend that shows it. Headless is the
// only backend for now; a real one (a desktop window) plugs in behind DisplayBackend.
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
};

// Input the backend has read, handed to the window layer (which installs the sink).
struct DisplayInputSink {
  void (*mouse)(int x, int y, int event) = nullptr;
  void (*key)(UINT vk, bool down) = nullptr;
  void (*character)(BYTE ch) = nullptr;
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

BOOL DisplaySaveScreenPNG(const char* path);
// The rectangle (screen coordinates, clipped to the screen) as a PNG.
BOOL DisplaySaveRectPNG(const RECT* rc, const char* path);
