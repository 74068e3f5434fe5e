// The desktop surface and the backend that shows it.
#include "display.h"

#include <chrono>
#include <memory>
#include <thread>

#include "gdi.h"

namespace {

class HeadlessBackend : public DisplayBackend {
 public:
  void Present(cairo_surface_t*, const RECT&) override {}
  // Nothing can arrive: sleep for the time asked (never forever, so a caller's loop stays alive).
  bool WaitEvents(int timeoutMs) override {
    int ms = timeoutMs < 0 || timeoutMs > 50 ? 50 : timeoutMs;
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return false;
  }
};

struct Screen {
  int width = 1024;
  int height = 768;
  cairo_surface_t* surface = nullptr;
  std::unique_ptr<DisplayBackend> backend;
  bool headless = true;
  DisplayInputSink sink;

  ~Screen() {
    if (surface) cairo_surface_destroy(surface);
  }
  DisplayBackend& Backend() {
    if (!backend) backend = std::make_unique<HeadlessBackend>();
    return *backend;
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

cairo_surface_t* DisplayGetSurface() {
  Screen& s = TheScreen();
  if (!s.surface) {
    s.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, s.width, s.height);
    SetScreenDeviceSize(s.width, s.height);
  }
  return s.surface;
}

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

void DisplayPresent(const RECT* rc) {
  Screen& s = TheScreen();
  RECT all = {0, 0, s.width, s.height};
  cairo_surface_t* surface = DisplayGetSurface();
  cairo_surface_flush(surface);
  s.Backend().Present(surface, rc ? *rc : all);
}

bool DisplayWaitEvents(int timeoutMs) {
  return TheScreen().Backend().WaitEvents(timeoutMs);
}

void DisplaySetBackend(DisplayBackend* backend) {
  Screen& s = TheScreen();
  s.backend.reset(backend);
  s.headless = backend == nullptr;
}

bool DisplayIsHeadless() {
  return TheScreen().headless;
}

void DisplaySetCursorShape(int systemCursor) {
  TheScreen().Backend().SetCursorShape(systemCursor);
}

BOOL DisplaySaveScreenPNG(const char* path) {
  if (!path) return FALSE;
  cairo_surface_t* surface = DisplayGetSurface();
  cairo_surface_flush(surface);
  return SaveSurfacePNG(surface, path);
}

BOOL DisplaySaveRectPNG(const RECT* rc, const char* path) {
  if (!rc || !path) return FALSE;
  Screen& s = TheScreen();
  RECT screen = {0, 0, s.width, s.height};
  RECT part;
  if (!IntersectRect(&part, rc, &screen)) return FALSE;
  cairo_surface_t* src = DisplayGetSurface();
  cairo_surface_flush(src);
  cairo_surface_t* dst =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, part.right - part.left, part.bottom - part.top);
  cairo_t* cr = cairo_create(dst);
  cairo_set_source_surface(cr, src, -part.left, -part.top);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  BOOL ok = SaveSurfacePNG(dst, path);
  cairo_surface_destroy(dst);
  return ok;
}
