// The SDL window's picture: what the desktop surface holds is what the window shows, after a full
// present and after a present of one changed rectangle. Runs on SDL's offscreen "dummy" driver.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "display.h"
#include "testing/outsidetools.h"

namespace {

SDL_Window* TheWindow() {
  for (Uint32 id = 1; id < 64; ++id) {
    if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
  }
  return nullptr;
}

Uint32 WindowPixel(SDL_Window* window, int x, int y) {
  SDL_Surface* s = SDL_GetWindowSurface(window);
  if (!s || x >= s->w || y >= s->h) return 0xDEADBEEF;
  Uint32 raw = 0;
  std::memcpy(&raw, static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel,
              s->format->BytesPerPixel);
  Uint8 r, g, b;
  SDL_GetRGB(raw, s->format, &r, &g, &b);
  return static_cast<Uint32>(r) << 16 | static_cast<Uint32>(g) << 8 | b;
}

void Fill(int x, int y, int w, int h, double r, double g, double b) {
  cairo_t* cr = cairo_create(DisplayGetSurface());
  cairo_set_source_rgb(cr, r, g, b);
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
  cairo_destroy(cr);
}

TEST(SdlBackend, WindowShowsTheSurface) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  DisplaySetSize(320, 200);
  DisplayBackend* backend = DisplayCreateSdlBackend("test");
  VELQ_REQUIRE_TOOL(backend != nullptr, "SDL has no dummy video driver: " << SDL_GetError());
  DisplaySetBackend(backend);
  EXPECT_FALSE(DisplayIsHeadless());
  SDL_Window* window = TheWindow();
  ASSERT_TRUE(window);
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 200);

  Fill(0, 0, 320, 200, 1, 1, 1);
  Fill(10, 20, 30, 40, 1, 0, 0);
  DisplayPresent(nullptr);
  EXPECT_EQ(WindowPixel(window, 15, 25), 0xFF0000u);
  EXPECT_EQ(WindowPixel(window, 5, 5), 0xFFFFFFu);

  // A present of one rectangle shows that rectangle's change and nothing outside it.
  Fill(100, 100, 20, 20, 0, 0, 1);
  Fill(200, 10, 5, 5, 0, 1, 0);
  RECT part = {90, 90, 130, 130};
  DisplayPresent(&part);
  EXPECT_EQ(WindowPixel(window, 105, 105), 0x0000FFu);
  EXPECT_EQ(WindowPixel(window, 201, 11), 0xFFFFFFu);
  DisplayPresent(nullptr);
  EXPECT_EQ(WindowPixel(window, 201, 11), 0x00FF00u);

  for (int id : {32512, 32513, 32514, 32515, 32642, 32644, 32645, 0, 12345}) DisplaySetCursorShape(id);
  DisplayWaitEvents(0);  // the window's own events from being shown
  EXPECT_FALSE(DisplayWaitEvents(1));

  DisplaySetBackend(nullptr);
  EXPECT_TRUE(DisplayIsHeadless());
  DisplaySetSize(1024, 768);
}

}  // namespace
