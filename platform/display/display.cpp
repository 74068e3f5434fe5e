// The desktop surface and the backend that shows it.
#include "display.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <thread>

#include "gdi.h"

namespace {

// Keeps the desktop's drawing surfaces and passes them to a replaceable backend. All state sits in
// one Screen object made on first use; without a backend set, a headless one is created when
// needed. If the backend has windows of its own, each top-level window gets a record with its spec
// and surface, and presenting goes window by window; otherwise everything is shown from one shared
// surface. Callers update a window first, draw on its surface and then present it. Surfaces belong
// to this code, and the pointers handed out are borrowed.
class HeadlessBackend : public DisplayBackend {
 public:
  void Present(cairo_surface_t*, const RECT&) override {}
  // Nothing can arrive: sleep for the time asked (never forever, so a caller's loop stays alive).
  bool WaitEvents(int timeoutMs) override {
    // Negative and long timeouts both become 50 ms: -1 and 200 wait 50, while 20 stays 20.
    int ms = timeoutMs < 0 || timeoutMs > 50 ? 50 : timeoutMs;
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return false;
  }
};

// A top-level window with a desktop window of its own: what the layer wants of it and its surface.
struct WindowRecord {
  DisplayWindowSpec spec;
  cairo_surface_t* surface = nullptr;
};

// The single owner of the backend and of every surface; a null surface means it has not been
// created yet or was dropped by a resize.
struct Screen {
  int width = 1024;
  int height = 768;
  cairo_surface_t* surface = nullptr;
  std::unique_ptr<DisplayBackend> backend;
  bool headless = true;
  bool lossHandled = false;
  DisplayInputSink sink;
  std::map<DisplayWindowId, WindowRecord> windows;

  // The body runs before the members are destroyed, so the surfaces go while the backend still
  // exists.
  ~Screen() {
    DropWindows();
    if (surface) cairo_surface_destroy(surface);
  }
  // Creates the headless backend on demand, so callers that only want to know whether one exists
  // test the pointer instead.
  DisplayBackend& Backend() {
    if (!backend) backend = std::make_unique<HeadlessBackend>();
    return *backend;
  }
  bool HasWindows() { return backend && backend->HasWindows(); }
  void DropWindows() {
    for (auto& [id, record] : windows) cairo_surface_destroy(record.surface);
    windows.clear();
  }
};

Screen& TheScreen() {
  static Screen screen;
  return screen;
}

}  // namespace

void DisplaySetInputSink(const DisplayInputSink& sink) {
  TheScreen().sink = sink;
}
const DisplayInputSink& DisplayGetInputSink() {
  return TheScreen().sink;
}

// Created on first request, at the current size. The caller gets no reference of its own, and the
// pointer holds only until the size changes.
cairo_surface_t* DisplayGetSurface() {
  Screen& s = TheScreen();
  if (!s.surface) {
    s.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, s.width, s.height);
    SetScreenDeviceSize(s.width, s.height);
  }
  return s.surface;
}

// Sizes that are not positive are ignored. The old surface is dropped with its contents, and the
// next DisplayGetSurface makes an empty one, so the screen has to be drawn again.
void DisplaySetSize(int width, int height) {
  Screen& s = TheScreen();
  if (width <= 0 || height <= 0) return;
  s.width = width;
  s.height = height;
  if (s.surface) {
    cairo_surface_destroy(s.surface);
    s.surface = nullptr;
  }
  SetScreenDeviceSize(width, height);
}

int DisplayWidth() {
  return TheScreen().width;
}
int DisplayHeight() {
  return TheScreen().height;
}

// With desktop windows, the rectangle is ignored and each visible window is presented whole.
// Otherwise null stands for the full screen.
void DisplayPresent(const RECT* rc) {
  Screen& s = TheScreen();
  if (s.HasWindows()) {
    for (auto& [id, record] : s.windows) {
      if (record.spec.visible) DisplayPresentWindow(id);
    }
    return;
  }
  RECT all = {0, 0, s.width, s.height};
  cairo_surface_t* surface = DisplayGetSurface();
  // Cairo may hold back drawing, so pending work must reach the pixels before the backend reads
  // them.
  cairo_surface_flush(surface);
  s.Backend().Present(surface, rc ? *rc : all);
}

bool DisplayWaitEvents(int timeoutMs) {
  Screen& s = TheScreen();
  bool got = s.Backend().WaitEvents(timeoutMs);
  // Nobody would end the program: nothing can arrive any more.
  if (s.backend->Lost() && !s.lossHandled) std::exit(1);
  return got;
}

// Takes ownership of the backend. Null returns to headless mode, where the next use creates the
// default one.
void DisplaySetBackend(DisplayBackend* backend) {
  Screen& s = TheScreen();
  // The old backend's desktop windows go with it; the layer records its windows again.
  s.DropWindows();
  s.backend.reset(backend);
  s.headless = backend == nullptr;
}

bool DisplayIsHeadless() {
  return TheScreen().headless;
}

bool DisplayLost() {
  Screen& s = TheScreen();
  return s.backend && s.backend->Lost();
}

void DisplaySetLossHandled(bool handled) {
  TheScreen().lossHandled = handled;
}

void DisplaySetCursorShape(int systemCursor) {
  TheScreen().Backend().SetCursorShape(systemCursor);
}

void DisplaySetClipboardText(const std::string& utf8) {
  TheScreen().Backend().SetClipboardText(utf8);
}

namespace {

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

// Decides whether the backend hears of an update, so a field added to the spec must be compared
// here too; otherwise a change in that field alone would not be passed on.
bool DisplaySameSpec(const DisplayWindowSpec& a, const DisplayWindowSpec& b) {
  return a.kind == b.kind && SameRect(a.window, b.window) && SameRect(a.shown, b.shown) &&
         a.owner == b.owner && a.visible == b.visible && a.minimized == b.minimized &&
         a.maximized == b.maximized && a.resizable == b.resizable && a.topmost == b.topmost &&
         a.utility == b.utility && a.minimizeBox == b.minimizeBox && a.maximizeBox == b.maximizeBox &&
         a.closeBox == b.closeBox && a.dialog == b.dialog && a.minSize.cx == b.minSize.cx &&
         a.minSize.cy == b.minSize.cy && a.title == b.title;
}

bool DisplayHasWindows() {
  return TheScreen().HasWindows();
}

// Returns true when the window has a new, empty surface that must be drawn in full. False means
// that the old pixels still stand, or that the backend has no desktop windows and nothing was
// recorded.
bool DisplayUpdateWindow(DisplayWindowId id, const DisplayWindowSpec& spec, bool place) {
  Screen& s = TheScreen();
  if (!s.HasWindows()) return false;
  WindowRecord& record = s.windows[id];
  // An empty or inverted rectangle still gets a surface of at least 1 by 1.
  int width = std::max<int>(1, spec.window.right - spec.window.left);
  int height = std::max<int>(1, spec.window.bottom - spec.window.top);
  // Only a change of size replaces the surface; a window that merely moves keeps its pixels.
  bool fresh = !record.surface || cairo_image_surface_get_width(record.surface) != width ||
               cairo_image_surface_get_height(record.surface) != height;
  if (fresh) {
    if (record.surface) cairo_surface_destroy(record.surface);
    record.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  }
  bool changed = fresh || !DisplaySameSpec(record.spec, spec);
  record.spec = spec;
  // An unchanged spec is not sent again unless the caller asks for placement.
  if (changed || place) s.backend->UpdateWindow(id, spec, place);
  return fresh;
}

// An unknown id is ignored. The record's surface is destroyed before the erase, because the record
// does not free it itself.
void DisplayRemoveWindow(DisplayWindowId id) {
  Screen& s = TheScreen();
  auto it = s.windows.find(id);
  if (it == s.windows.end()) return;
  cairo_surface_destroy(it->second.surface);
  s.windows.erase(it);
  if (s.backend) s.backend->RemoveWindow(id);
}

cairo_surface_t* DisplayWindowSurface(DisplayWindowId id) {
  Screen& s = TheScreen();
  auto it = s.windows.find(id);
  return it == s.windows.end() ? nullptr : it->second.surface;
}

// The pointer leads into the map: adding other windows leaves it valid, but removing this one or
// changing the backend ends it.
const DisplayWindowSpec* DisplayWindowSpecOf(DisplayWindowId id) {
  Screen& s = TheScreen();
  auto it = s.windows.find(id);
  return it == s.windows.end() ? nullptr : &it->second.spec;
}

void DisplayPresentWindow(DisplayWindowId id) {
  Screen& s = TheScreen();
  auto it = s.windows.find(id);
  if (it == s.windows.end() || !s.backend) return;
  cairo_surface_flush(it->second.surface);
  s.backend->PresentWindow(id, it->second.surface, it->second.spec);
}

void DisplaySetWindowIcon(DisplayWindowId id, const std::uint32_t* argb, int width, int height) {
  Screen& s = TheScreen();
  if (s.HasWindows() && argb && width > 0 && height > 0) s.backend->SetWindowIcon(id, argb, width, height);
}

void DisplayActivateWindow(DisplayWindowId id) {
  Screen& s = TheScreen();
  if (s.HasWindows()) s.backend->ActivateWindow(id);
}

namespace {

// The part (surface coordinates, clipped to the surface) as a PNG.
BOOL SaveSurfacePart(cairo_surface_t* src, RECT part, const char* path) {
  RECT whole = {0, 0, cairo_image_surface_get_width(src), cairo_image_surface_get_height(src)};
  if (!path || !IntersectRect(&part, &part, &whole)) return FALSE;
  cairo_surface_flush(src);
  cairo_surface_t* dst =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, part.right - part.left, part.bottom - part.top);
  cairo_t* cr = cairo_create(dst);
  // Shifts the source so that the part's corner lands on 0,0: for a part starting at 40,30 the
  // source is drawn at -40,-30.
  cairo_set_source_surface(cr, src, -part.left, -part.top);
  // SOURCE copies the pixels with their alpha instead of blending them over the new surface.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  BOOL ok = SaveSurfacePNG(dst, path);
  cairo_surface_destroy(dst);
  return ok;
}

}  // namespace

BOOL DisplaySaveWindowRectPNG(DisplayWindowId id, const RECT* rc, const char* path) {
  const DisplayWindowSpec* spec = DisplayWindowSpecOf(id);
  cairo_surface_t* surface = DisplayWindowSurface(id);
  if (!rc || !spec || !surface) return FALSE;
  RECT part = *rc;
  // Screen coordinates become the window's own: with the window at left 100, a rectangle starting
  // at 120 starts at 20 on its surface.
  OffsetRect(&part, -spec->window.left, -spec->window.top);
  return SaveSurfacePart(surface, part, path);
}

BOOL DisplaySaveScreenPNG(const char* path) {
  if (!path) return FALSE;
  cairo_surface_t* surface = DisplayGetSurface();
  cairo_surface_flush(surface);
  return SaveSurfacePNG(surface, path);
}

// Reads the shared desktop surface, where screen coordinates need no shift; windows with surfaces
// of their own are saved by DisplaySaveWindowRectPNG.
BOOL DisplaySaveRectPNG(const RECT* rc, const char* path) {
  if (!rc) return FALSE;
  return SaveSurfacePart(DisplayGetSurface(), *rc, path);
}
