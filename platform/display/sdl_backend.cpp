// The real screen: an SDL2 window showing the desktop surface, its events fed to the window layer.
#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "display.h"
#include "platform/display/sdl_input.h"

namespace {

struct CursorEntry {
  int id;
  SDL_SystemCursor shape;
};

// The system cursor ids the window layer hands out, and the nearest SDL shape.
constexpr CursorEntry kCursors[] = {
    {32512, SDL_SYSTEM_CURSOR_ARROW},    {32513, SDL_SYSTEM_CURSOR_IBEAM},
    {32514, SDL_SYSTEM_CURSOR_WAIT},     {32515, SDL_SYSTEM_CURSOR_CROSSHAIR},
    {32516, SDL_SYSTEM_CURSOR_ARROW},    {32640, SDL_SYSTEM_CURSOR_SIZEALL},
    {32641, SDL_SYSTEM_CURSOR_ARROW},    {32642, SDL_SYSTEM_CURSOR_SIZENWSE},
    {32643, SDL_SYSTEM_CURSOR_SIZENESW}, {32644, SDL_SYSTEM_CURSOR_SIZEWE},
    {32645, SDL_SYSTEM_CURSOR_SIZENS},   {32646, SDL_SYSTEM_CURSOR_SIZEALL},
    {32648, SDL_SYSTEM_CURSOR_NO},
};

class SdlBackend : public DisplayBackend {
 public:
  explicit SdlBackend(SDL_Window* window) : window_(window) {}
  ~SdlBackend() override {
    for (SDL_Cursor*& c : cursors_) {
      if (c) SDL_FreeCursor(c);
    }
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  void Present(cairo_surface_t* surface, const RECT& rc) override { Show(surface, rc, false); }

  bool WaitEvents(int timeoutMs) override {
    SDL_Event e;
    // SDL blocks in the X connection here: no polling while the program is idle.
    int got = timeoutMs == 0  ? SDL_PollEvent(&e)
              : timeoutMs < 0 ? SDL_WaitEvent(&e)
                              : SDL_WaitEventTimeout(&e, timeoutMs);
    bool any = got != 0;
    while (got) {
      input_.Handle(e);
      got = SDL_PollEvent(&e);
    }
    if (input_.TakeExposed()) {
      RECT all = {0, 0, DisplayWidth(), DisplayHeight()};
      Show(DisplayGetSurface(), all, true);
    }
    return any;
  }

  void SetCursorShape(int id) override {
    if (id == 0) {
      SDL_ShowCursor(SDL_DISABLE);
      return;
    }
    size_t at = 0;
    for (size_t i = 0; i < std::size(kCursors); ++i) {
      if (kCursors[i].id == id) at = i;
    }
    if (!cursors_[at]) cursors_[at] = SDL_CreateSystemCursor(kCursors[at].shape);
    if (cursors_[at] && cursors_[at] != current_) {
      SDL_SetCursor(cursors_[at]);
      current_ = cursors_[at];
    }
    SDL_ShowCursor(SDL_ENABLE);
  }

 private:
  // Copies the rows of rc that differ from what was last shown (all of them when `all`) to the
  // window and updates only those bands of it.
  void Show(cairo_surface_t* surface, const RECT& rc, bool all) {
    SDL_Surface* win = SDL_GetWindowSurface(window_);
    if (!win) return;
    int width = cairo_image_surface_get_width(surface);
    int height = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    if (!data) return;
    if (win != shownSurface_ || width != shownWidth_ || height != shownHeight_) {
      // A new window surface has undefined contents: show everything.
      shownSurface_ = win;
      shownWidth_ = width;
      shownHeight_ = height;
      shown_.assign(static_cast<size_t>(stride) * height, 0);
      all = true;
    }
    RECT r = all ? RECT{0, 0, width, height} : rc;
    r.left = std::max<LONG>(r.left, 0);
    r.top = std::max<LONG>(r.top, 0);
    r.right = std::min<LONG>(std::min<LONG>(r.right, width), win->w);
    r.bottom = std::min<LONG>(std::min<LONG>(r.bottom, height), win->h);
    if (r.left >= r.right || r.top >= r.bottom) return;

    std::vector<SDL_Rect> bands;
    size_t rowBytes = static_cast<size_t>(r.right - r.left) * 4;
    for (int y = r.top; y < r.bottom; ++y) {
      size_t off = static_cast<size_t>(y) * stride + static_cast<size_t>(r.left) * 4;
      bool changed = all || std::memcmp(data + off, shown_.data() + off, rowBytes) != 0;
      if (!changed) continue;
      std::memcpy(shown_.data() + off, data + off, rowBytes);
      if (!bands.empty() && bands.back().y + bands.back().h == y) {
        ++bands.back().h;
      } else {
        bands.push_back({static_cast<int>(r.left), y, static_cast<int>(r.right - r.left), 1});
      }
    }
    if (bands.empty()) return;
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(data), width, height, 32,
                                                          stride, SDL_PIXELFORMAT_ARGB8888);
    if (!src) return;
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
    for (SDL_Rect& b : bands) {
      SDL_Rect dst = b;
      SDL_BlitSurface(src, &b, win, &dst);
    }
    SDL_FreeSurface(src);
    SDL_UpdateWindowSurfaceRects(window_, bands.data(), static_cast<int>(bands.size()));
  }

  SDL_Window* window_;
  SdlInput input_;
  SDL_Cursor* cursors_[std::size(kCursors)] = {};
  SDL_Cursor* current_ = nullptr;
  SDL_Surface* shownSurface_ = nullptr;
  int shownWidth_ = 0;
  int shownHeight_ = 0;
  std::vector<unsigned char> shown_;  // the surface as last shown
};

}  // namespace

DisplayBackend* DisplayCreateSdlBackend(const char* title) {
  // Signals stay the program's own (SDL would turn them into a quit event); a click that brings
  // the window forward also counts as a click, as on the desktop the program was written for.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
  SDL_Window* window = SDL_CreateWindow(title ? title : "", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                        DisplayWidth(), DisplayHeight(), SDL_WINDOW_RESIZABLE);
  if (!window) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_StartTextInput();
  return new SdlBackend(window);
}

bool DisplayChooseBackend(int argc, char** argv, const char* title) {
  for (int i = 1; i < argc; ++i) {
    if (argv[i] && std::strcmp(argv[i], "--headless") == 0) return false;
  }
  const char* choice = std::getenv("VELQUIST_DISPLAY");
  if (choice && std::strcmp(choice, "headless") == 0) return false;
  bool forced = choice && std::strcmp(choice, "sdl") == 0;
  if (!forced && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) return false;
  DisplayBackend* backend = DisplayCreateSdlBackend(title);
  if (!backend) return false;
  DisplaySetBackend(backend);
  return true;
}
