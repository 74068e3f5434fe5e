// The SDL desktop windows: each recorded window is an SDL window of its own kind, place and title,
// showing the shown part of its surface after a present (and only then), hidden and removed as the
// layer says. Runs on SDL's offscreen "dummy" driver.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "display.h"
#include "testing/outsidetools.h"

namespace {

SDL_Window* WindowTitled(const char* title) {
  for (Uint32 id = 1; id < 256; ++id) {
    SDL_Window* w = SDL_GetWindowFromID(id);
    if (w && std::strcmp(SDL_GetWindowTitle(w), title) == 0) return w;
  }
  return nullptr;
}

Uint32 WindowPixel(SDL_Window* window, int x, int y) {
  SDL_Surface* s = SDL_GetWindowSurface(window);
  if (!s || x >= s->w || y >= s->h) return 0xDEADBEEF;
  Uint32 raw = 0;
  std::memcpy(&raw,
              static_cast<const Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch +
                  static_cast<std::ptrdiff_t>(x) * s->format->BytesPerPixel,
              s->format->BytesPerPixel);
  Uint8 r, g, b;
  SDL_GetRGB(raw, s->format, &r, &g, &b);
  return static_cast<Uint32>(r) << 16 | static_cast<Uint32>(g) << 8 | b;
}

// Fills a rectangle of the window's surface (surface coordinates).
void Fill(DisplayWindowId id, int x, int y, int w, int h, double r, double g, double b) {
  cairo_t* cr = cairo_create(DisplayWindowSurface(id));
  cairo_set_source_rgb(cr, r, g, b);
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
  cairo_destroy(cr);
}

DisplayWindowSpec Spec(DisplayWindowKind kind, RECT window, RECT shown, const char* title) {
  DisplayWindowSpec spec;
  spec.kind = kind;
  spec.window = window;
  spec.shown = shown;
  spec.visible = true;
  spec.title = title;
  return spec;
}

TEST(SdlBackend, EachWindowIsAnSdlWindowShowingItsSurface) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  DisplayBackend* backend = DisplayCreateSdlBackend("test");
  VELQ_REQUIRE_TOOL(backend != nullptr, "SDL has no dummy video driver: " << SDL_GetError());
  DisplaySetBackend(backend);
  EXPECT_FALSE(DisplayIsHeadless());
  EXPECT_TRUE(DisplayHasWindows());

  // A framed window: the desktop window is its shown part, placed where that part is.
  DisplayWindowSpec frame =
      Spec(DisplayWindowKind::kFramed, {10, 20, 330, 240}, {14, 43, 326, 236}, "Caf\xc3\xa9");
  frame.resizable = true;
  frame.minSize = {100, 50};
  EXPECT_TRUE(DisplayUpdateWindow(1, frame, true));  // a new surface
  EXPECT_FALSE(DisplayUpdateWindow(1, frame, true));
  SDL_Window* window = WindowTitled("Caf\xc3\xa9");
  ASSERT_TRUE(window);
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  SDL_GetWindowPosition(window, &x, &y);
  EXPECT_EQ(w, 312);
  EXPECT_EQ(h, 193);
  EXPECT_EQ(x, 14);
  EXPECT_EQ(y, 43);
  Uint32 flags = SDL_GetWindowFlags(window);
  EXPECT_TRUE(flags & SDL_WINDOW_RESIZABLE);
  EXPECT_FALSE(flags & (SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN));
  int minW = 0, minH = 0;
  SDL_GetWindowMinimumSize(window, &minW, &minH);
  EXPECT_EQ(minW, 100);
  EXPECT_EQ(minH, 50);
  cairo_surface_t* surface = DisplayWindowSurface(1);
  ASSERT_TRUE(surface);
  EXPECT_EQ(cairo_image_surface_get_width(surface), 320);

  // What is drawn shows once presented; the hidden border is never shown.
  Fill(1, 0, 0, 320, 220, 1, 1, 1);
  Fill(1, 0, 0, 4, 220, 0, 0, 0);
  Fill(1, 14, 33, 30, 40, 1, 0, 0);
  DisplayPresentWindow(1);
  EXPECT_EQ(WindowPixel(window, 15, 15), 0xFF0000u);  // surface (14,33) is window (10,10)
  EXPECT_EQ(WindowPixel(window, 0, 100), 0xFFFFFFu);
  Fill(1, 200, 100, 5, 5, 0, 1, 0);
  EXPECT_EQ(WindowPixel(window, 197, 78), 0xFFFFFFu);
  DisplayPresent(nullptr);  // every window
  EXPECT_EQ(WindowPixel(window, 197, 78), 0x00FF00u);

  // A new size: a new surface, a resized window.
  frame.window.right += 50;
  frame.shown.right += 50;
  EXPECT_TRUE(DisplayUpdateWindow(1, frame, true));
  SDL_GetWindowSize(window, &w, &h);
  EXPECT_EQ(w, 362);
  // The desktop's own change is not pushed back at it.
  frame.shown.right += 20;
  frame.window.right += 20;
  DisplayUpdateWindow(1, frame, false);
  SDL_GetWindowSize(window, &w, &h);
  EXPECT_EQ(w, 362);

  // Pop-ups: borderless, above the rest, no taskbar entry.
  DisplayWindowSpec menu =
      Spec(DisplayWindowKind::kPopupMenu, {50, 60, 150, 160}, {50, 60, 150, 160}, "menu");
  menu.owner = 1;
  DisplayUpdateWindow(2, menu, true);
  DisplayWindowSpec tip = Spec(DisplayWindowKind::kTooltip, {70, 80, 120, 100}, {70, 80, 120, 100}, "tip");
  DisplayUpdateWindow(3, tip, true);
  SDL_Window* menuWindow = WindowTitled("menu");
  SDL_Window* tipWindow = WindowTitled("tip");
  ASSERT_TRUE(menuWindow);
  ASSERT_TRUE(tipWindow);
  Uint32 popup = SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR;
  EXPECT_EQ(SDL_GetWindowFlags(menuWindow) & (popup | SDL_WINDOW_POPUP_MENU), popup | SDL_WINDOW_POPUP_MENU);
  EXPECT_EQ(SDL_GetWindowFlags(tipWindow) & (popup | SDL_WINDOW_TOOLTIP), popup | SDL_WINDOW_TOOLTIP);

  // Hidden, then gone.
  menu.visible = false;
  DisplayUpdateWindow(2, menu, true);
  EXPECT_TRUE(SDL_GetWindowFlags(menuWindow) & SDL_WINDOW_HIDDEN);
  DisplayRemoveWindow(2);
  EXPECT_EQ(WindowTitled("menu"), nullptr);
  EXPECT_EQ(DisplayWindowSurface(2), nullptr);
  // A window first known hidden gets none until it is shown.
  DisplayWindowSpec later = Spec(DisplayWindowKind::kFramed, {0, 0, 50, 50}, {0, 0, 50, 50}, "later");
  later.visible = false;
  DisplayUpdateWindow(4, later, true);
  EXPECT_EQ(WindowTitled("later"), nullptr);

  for (int id : {32512, 32513, 32514, 32515, 32642, 32644, 32645, 0, 12345}) DisplaySetCursorShape(id);
  DisplayWaitEvents(0);  // the windows' own events from being shown
  EXPECT_FALSE(DisplayWaitEvents(1));

  DisplaySetBackend(nullptr);
  EXPECT_TRUE(DisplayIsHeadless());
  EXPECT_FALSE(DisplayHasWindows());
  EXPECT_EQ(DisplayWindowSurface(1), nullptr);
  DisplaySetSize(1024, 768);
}

}  // namespace
