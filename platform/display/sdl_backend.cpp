// The real desktop through SDL2: each top-level window of the window layer is an SDL window of its
// own showing its surface; the desktop's moves, sizes, states, closes and focus go back to the layer.
#include <SDL.h>
#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "display.h"
#include "platform/display/sdl_input.h"
#include "platform/display/sdl_x11.h"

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

// After the desktop's windows changed, SDL settles focus changes a moment later, on its next look at
// the X connection: waits stay short until then so that they are not left pending while idle.
constexpr Uint32 kSettleMs = 600;
constexpr int kSettleWaitMs = 50;

int Width(const RECT& rc) {
  return static_cast<int>(rc.right - rc.left);
}
int Height(const RECT& rc) {
  return static_cast<int>(rc.bottom - rc.top);
}

Uint32 CreationFlags(const DisplayWindowSpec& spec) {
  Uint32 flags = SDL_WINDOW_HIDDEN;
  switch (spec.kind) {
    case DisplayWindowKind::kFramed:
      if (spec.resizable) flags |= SDL_WINDOW_RESIZABLE;
      if (spec.utility) flags |= SDL_WINDOW_UTILITY | SDL_WINDOW_SKIP_TASKBAR;
      if (spec.topmost) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
      break;
    case DisplayWindowKind::kPopupMenu:
      flags |=
          SDL_WINDOW_BORDERLESS | SDL_WINDOW_POPUP_MENU | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR;
      break;
    case DisplayWindowKind::kTooltip:
      flags |=
          SDL_WINDOW_BORDERLESS | SDL_WINDOW_TOOLTIP | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR;
      break;
  }
  return flags;
}

DisplayWindowState StateOf(SDL_Window* window) {
  Uint32 flags = SDL_GetWindowFlags(window);
  if (flags & SDL_WINDOW_MINIMIZED) return DisplayWindowState::kMinimized;
  if (flags & SDL_WINDOW_MAXIMIZED) return DisplayWindowState::kMaximized;
  return DisplayWindowState::kNormal;
}

DisplayWindowState StateOf(const DisplayWindowSpec& spec) {
  if (spec.minimized) return DisplayWindowState::kMinimized;
  if (spec.maximized) return DisplayWindowState::kMaximized;
  return DisplayWindowState::kNormal;
}

SdlFrameOffer OfferOf(const DisplayWindowSpec& spec) {
  SdlFrameOffer offer;
  offer.resize = spec.resizable;
  offer.minimize = spec.minimizeBox;
  offer.maximize = spec.maximizeBox;
  offer.close = spec.closeBox;
  offer.dialog = spec.dialog;
  offer.utility = spec.utility;
  return offer;
}

bool SameOffer(const SdlFrameOffer& a, const SdlFrameOffer& b) {
  return a.resize == b.resize && a.minimize == b.minimize && a.maximize == b.maximize && a.close == b.close &&
         a.dialog == b.dialog && a.utility == b.utility;
}

// One desktop window.
struct Real {
  SDL_Window* window = nullptr;
  DisplayWindowKind kind = DisplayWindowKind::kFramed;
  DisplayWindowSpec spec;  // as last given by the layer
  bool shown = false;      // mapped
  DisplayWindowId owner = 0;
  std::string title;
  SIZE minSize{0, 0};
  bool resizable = false;
  bool topmost = false;
  SdlFrameOffer offer;  // as last told to the desktop
  bool offered = false;
  DisplayWindowState state = DisplayWindowState::kNormal;  // asked for, or reported to the layer
  // The pixels as last shown, to send only the rows that changed.
  SDL_Surface* shownSurface = nullptr;
  int shownWidth = 0;
  int shownHeight = 0;
  std::vector<unsigned char> pixels;
  bool exposed = false;
};

class SdlBackend : public DisplayBackend {
 public:
  SdlBackend() {
    input_.SetWindowLookup([this](Uint32 sdlId, DisplayWindowId* id, POINT* origin) {
      auto it = bySdlId_.find(sdlId);
      if (it == bySdlId_.end()) return false;
      auto w = windows_.find(it->second);
      if (w == windows_.end()) return false;
      *id = it->second;
      *origin = {w->second.spec.shown.left, w->second.spec.shown.top};
      return true;
    });
  }
  ~SdlBackend() override {
    // SDL would wait on the dead connection for the windows to go.
    if (SdlX11Lost()) return;
    for (SDL_Cursor*& c : cursors_) {
      if (c) SDL_FreeCursor(c);
    }
    for (auto& [id, r] : windows_) {
      if (r.window) SDL_DestroyWindow(r.window);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  bool HasWindows() const override { return true; }
  bool Lost() const override { return SdlX11Lost(); }

  // The screen has no picture of its own: every window is shown from its own surface.
  void Present(cairo_surface_t*, const RECT&) override {}

  void UpdateWindow(DisplayWindowId id, const DisplayWindowSpec& spec, bool place) override {
    if (SdlX11Lost()) return;
    Real& r = windows_[id];
    if (r.window && r.kind != spec.kind) Destroy(id, r);
    r.spec = spec;
    bool made = false;
    if (!r.window) {
      if (!spec.visible) return;  // made when first shown
      if (!Create(id, r)) return;
      made = true;
    }
    Settle();
    if (spec.title != r.title) {
      SDL_SetWindowTitle(r.window, spec.title.c_str());
      r.title = spec.title;
    }
    if (spec.kind == DisplayWindowKind::kFramed) {
      if (spec.resizable != r.resizable) {
        SDL_SetWindowResizable(r.window, spec.resizable ? SDL_TRUE : SDL_FALSE);
        r.resizable = spec.resizable;
      }
      // SDL raises the window as it sets the limit: only when it changes.
      if (spec.resizable && (spec.minSize.cx != r.minSize.cx || spec.minSize.cy != r.minSize.cy)) {
        SDL_SetWindowMinimumSize(r.window, std::max<int>(1, spec.minSize.cx),
                                 std::max<int>(1, spec.minSize.cy));
        r.minSize = spec.minSize;
      }
      SdlFrameOffer offer = OfferOf(spec);
      if (!r.offered || !SameOffer(offer, r.offer)) {
        SdlX11OfferFrame(r.window, offer);
        r.offer = offer;
        r.offered = true;
      }
      if (spec.topmost != r.topmost) {
        SDL_SetWindowAlwaysOnTop(r.window, spec.topmost ? SDL_TRUE : SDL_FALSE);
        r.topmost = spec.topmost;
      }
      if (spec.owner != r.owner) {
        auto o = windows_.find(spec.owner);
        if (o != windows_.end() && o->second.window) {
          SDL_SetWindowModalFor(r.window, o->second.window);
          r.owner = spec.owner;
        }
      }
    }
    if (!spec.visible) {
      if (r.shown) SDL_HideWindow(r.window);
      r.shown = false;
      return;
    }
    if (place && !made) Place(r);
    if (!r.shown) {
      if (!spec.focusOnShow) SdlX11NoFocusOnMap(r.window);
      SDL_ShowWindow(r.window);
      r.shown = true;
      r.exposed = true;
      // A window is made an icon once the desktop has it.
      if (spec.minimized && StateOf(r.window) != DisplayWindowState::kMinimized) SDL_MinimizeWindow(r.window);
    }
  }

  void RemoveWindow(DisplayWindowId id) override {
    auto it = windows_.find(id);
    if (it == windows_.end()) return;
    if (!SdlX11Lost()) Destroy(id, it->second);
    windows_.erase(it);
  }

  void PresentWindow(DisplayWindowId id, cairo_surface_t* surface, const DisplayWindowSpec& spec) override {
    auto it = windows_.find(id);
    if (it == windows_.end() || !it->second.window || !it->second.shown || SdlX11Lost()) return;
    Show(it->second, surface, spec, false);
  }

  void SetWindowIcon(DisplayWindowId id, const std::uint32_t* argb, int width, int height) override {
    auto it = windows_.find(id);
    if (it == windows_.end() || !it->second.window || SdlX11Lost()) return;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(argb), width, height,
                                                           32, width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!icon) return;
    SDL_SetWindowIcon(it->second.window, icon);
    SDL_FreeSurface(icon);
  }

  void ActivateWindow(DisplayWindowId id) override {
    auto it = windows_.find(id);
    if (it == windows_.end() || !it->second.window || !it->second.shown || SdlX11Lost()) return;
    if (it->second.kind != DisplayWindowKind::kFramed || it->second.spec.minimized) return;
    if (SDL_GetKeyboardFocus() == it->second.window) return;
    SDL_RaiseWindow(it->second.window);
    Settle();
  }

  bool WaitEvents(int timeoutMs) override {
    // A window procedure run from an event may wait for messages itself: it reads the events that
    // came after this batch.
    if (SDL_TICKS_PASSED(SDL_GetTicks(), settleUntil_) == SDL_FALSE) {
      if (timeoutMs < 0 || timeoutMs > kSettleWaitMs) timeoutMs = kSettleWaitMs;
    }
    if (SdlX11Lost()) {
      // Nothing arrives any more: the program's loop goes on, as headless, until it ends.
      SDL_Delay(static_cast<Uint32>(timeoutMs < 0 || timeoutMs > kSettleWaitMs ? kSettleWaitMs : timeoutMs));
      return false;
    }
    SDL_Event e;
    SdlX11Pumping(true);
    // Blocks in the X connection: no polling while the program is idle. A signal ends the wait.
    int got = SDL_PollEvent(&e);
    if (!got && timeoutMs != 0 && connection_ >= 0) {
      pollfd readable{connection_, POLLIN, 0};
      poll(&readable, 1, timeoutMs);
      got = SDL_PollEvent(&e);
    } else if (!got && timeoutMs != 0) {
      got = timeoutMs < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, timeoutMs);
    }
    std::vector<SDL_Event> batch;
    std::vector<std::shared_ptr<void>> messages;
    while (got) {
      SdlKeepMessage(e, messages);
      batch.push_back(e);
      got = SDL_PollEvent(&e);
    }
    SdlX11Pumping(false);
    if (SdlX11Lost()) return false;
    bool lostFocus = false;
    bool focusInBatch = false;
    for (size_t i = 0; i < batch.size(); ++i) {
      const SDL_Event& ev = batch[i];
      bool released =
          ev.type == SDL_KEYUP && (i == 0 || batch[i - 1].type != SDL_KEYUP) && KeysTakenAt(batch, i);
      // A window that gains or loses the keyboard while Alt is held did not see Alt pressed alone
      // (the desktop's Alt+Tab): the Alt release that follows must not open a menu bar.
      // SDL also reports an Alt still held when a window gains the keyboard as a fresh Alt press, so
      // its release is no Alt pressed alone either.
      bool focusMoved = ev.type == SDL_WINDOWEVENT && (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                                                       ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST);
      bool isAlt = (ev.type == SDL_KEYDOWN || ev.type == SDL_KEYUP) &&
                   (ev.key.keysym.sym == SDLK_LALT || ev.key.keysym.sym == SDLK_RALT);
      if (focusMoved) {
        focusInBatch = true;
        if (SDL_GetModState() & KMOD_ALT) altCarriedOver_ = true;
      }
      if (isAlt && ev.type == SDL_KEYDOWN && focusInBatch) altCarriedOver_ = true;
      bool carriedRelease = isAlt && ev.type == SDL_KEYUP && altCarriedOver_;
      if (carriedRelease) altCarriedOver_ = false;
      if (released || focusMoved || carriedRelease || SdlDesktopTookKeys(ev) || SdlOtherKeyWentDown(ev)) {
        if (auto f = DisplayGetInputSink().keysTaken) f();
      }
      if (ev.type == SDL_WINDOWEVENT && HandleWindowEvent(ev.window, &lostFocus)) continue;
      input_.Handle(ev);
    }
    ReportFocus(lostFocus);
    if (input_.TakeExposed()) {
      for (auto& [id, r] : windows_) r.exposed = true;
    }
    for (auto& [id, r] : windows_) {
      if (!r.exposed || !r.shown) continue;
      r.exposed = false;
      if (cairo_surface_t* surface = DisplayWindowSurface(id)) {
        if (const DisplayWindowSpec* spec = DisplayWindowSpecOf(id)) Show(r, surface, *spec, true);
      }
    }
    return !batch.empty();
  }

  // SDL keeps the text and answers the desktop's requests for it as it reads its events.
  void SetClipboardText(const std::string& utf8) override {
    if (SdlX11Lost()) return;
    SDL_SetClipboardText(utf8.c_str());
  }

  void SetCursorShape(int id) override {
    if (SdlX11Lost()) return;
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
  bool Create(DisplayWindowId id, Real& r) {
    const DisplayWindowSpec& spec = r.spec;
    // A maximised window is mapped maximised, so that the desktop never shows it smaller first.
    Uint32 flags = CreationFlags(spec) | (spec.maximized && !spec.minimized ? SDL_WINDOW_MAXIMIZED : 0);
    r.window = SDL_CreateWindow(spec.title.c_str(), spec.shown.left, spec.shown.top,
                                std::max(1, Width(spec.shown)), std::max(1, Height(spec.shown)), flags);
    if (!r.window) return false;
    SdlWatchRawKeys(r.window);
    if (connection_ < 0) connection_ = SdlX11Connection(r.window);
    r.kind = spec.kind;
    r.title = spec.title;
    r.resizable = spec.resizable;
    r.topmost = spec.topmost;
    r.shown = false;
    r.owner = 0;
    r.minSize = {0, 0};
    r.offered = false;
    r.state = StateOf(spec);
    bySdlId_[SDL_GetWindowID(r.window)] = id;
    return true;
  }

  void Destroy(DisplayWindowId id, Real& r) {
    if (!r.window) return;
    if (focus_ == id) focus_ = 0;  // the layer has moved its activation on already
    bySdlId_.erase(SDL_GetWindowID(r.window));
    SDL_DestroyWindow(r.window);
    r.window = nullptr;
    r.shown = false;
    r.shownSurface = nullptr;
    r.pixels.clear();
    Settle();
  }

  void Settle() { settleUntil_ = SDL_GetTicks() + kSettleMs; }

  // Puts the window in the state and place the layer asked for. A maximised window is first given
  // the layer's idea of its size (a desktop without a window manager leaves it there) and then
  // maximised (a desktop with one gives it its own size, which reaches the layer as a move).
  void Place(Real& r) {
    const DisplayWindowSpec& spec = r.spec;
    DisplayWindowState want = StateOf(spec);
    DisplayWindowState now = StateOf(r.window);
    if (want == DisplayWindowState::kMinimized) {
      if (now != want && r.state != want) SDL_MinimizeWindow(r.window);
      r.state = want;
      return;
    }
    if (want == DisplayWindowState::kMaximized) {
      if (now != want && r.state != want) {
        if (now == DisplayWindowState::kMinimized) SDL_RestoreWindow(r.window);
        Move(r);
        SDL_MaximizeWindow(r.window);
      }
      r.state = want;
      return;
    }
    if (now != DisplayWindowState::kNormal && r.state != DisplayWindowState::kNormal)
      SDL_RestoreWindow(r.window);
    r.state = want;
    Move(r);
  }

  void Move(Real& r) {
    const RECT& shown = r.spec.shown;
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(r.window, &x, &y);
    SDL_GetWindowSize(r.window, &w, &h);
    int cx = std::max(1, Width(shown)), cy = std::max(1, Height(shown));
    if (w != cx || h != cy) SDL_SetWindowSize(r.window, cx, cy);
    if (x != shown.left || y != shown.top) SDL_SetWindowPosition(r.window, shown.left, shown.top);
  }

  static bool FocusEvent(const SDL_Event& e) {
    return e.type == SDL_WINDOWEVENT &&
           (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED);
  }

  // SDL lets go of the keys it thinks held as the keyboard goes (just before it reports the loss)
  // and of those found released when it comes back (just after the gain): a run of key releases
  // with a change of focus among the window events next to it. The desktop had the keys in between
  // (Alt+Tab).
  static bool KeysTakenAt(const std::vector<SDL_Event>& batch, size_t i) {
    for (size_t k = i; k > 0 && batch[k - 1].type == SDL_WINDOWEVENT; --k) {
      if (FocusEvent(batch[k - 1])) return true;
    }
    size_t j = i;
    while (j < batch.size() && batch[j].type == SDL_KEYUP) ++j;
    for (; j < batch.size() && batch[j].type == SDL_WINDOWEVENT; ++j) {
      if (FocusEvent(batch[j])) return true;
    }
    return false;
  }

  // The events of the layer's own windows; false for any other window (the screen's events then).
  bool HandleWindowEvent(const SDL_WindowEvent& e, bool* lostFocus) {
    auto found = bySdlId_.find(e.windowID);
    if (found == bySdlId_.end()) return false;
    DisplayWindowId id = found->second;
    const DisplayInputSink& sink = DisplayGetInputSink();
    Settle();
    switch (e.event) {
      case SDL_WINDOWEVENT_MOVED:
      case SDL_WINDOWEVENT_SIZE_CHANGED:
      case SDL_WINDOWEVENT_RESIZED:
      case SDL_WINDOWEVENT_MINIMIZED:
      case SDL_WINDOWEVENT_MAXIMIZED:
      case SDL_WINDOWEVENT_RESTORED:
        ReportState(id);
        // A change of state brings its new place as moves and sizes of its own.
        if (e.event == SDL_WINDOWEVENT_MOVED || e.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            e.event == SDL_WINDOWEVENT_RESIZED)
          ReportPlace(id);
        break;
      case SDL_WINDOWEVENT_SHOWN:
      case SDL_WINDOWEVENT_EXPOSED:
        windows_[id].exposed = true;
        break;
      case SDL_WINDOWEVENT_CLOSE:
        if (sink.windowClose) sink.windowClose(id);
        break;
      case SDL_WINDOWEVENT_FOCUS_LOST:
        *lostFocus = true;
        break;
      default:
        break;
    }
    return true;
  }

  // A state the desktop gave the window is told before its new place, so that the layer keeps the
  // place it had as the one to restore.
  void ReportState(DisplayWindowId id) {
    auto it = windows_.find(id);
    if (it == windows_.end() || !it->second.window) return;
    DisplayWindowState now = StateOf(it->second.window);
    if (now == it->second.state) return;
    it->second.state = now;
    if (auto f = DisplayGetInputSink().windowState) f(id, now);
  }

  // Where the desktop has the window now (its latest place, not the event's: moves in a row
  // collapse, and the layer never hears of a place already left).
  void ReportPlace(DisplayWindowId id) {
    auto it = windows_.find(id);
    if (it == windows_.end() || !it->second.window) return;
    Real& r = it->second;
    // A window the program hid hears nothing more of its desktop window's place (events read after
    // it was hid would give back the size it hid with).
    if (!r.shown || StateOf(r.window) == DisplayWindowState::kMinimized) return;
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(r.window, &x, &y);
    SDL_GetWindowSize(r.window, &w, &h);
    RECT shown = {x, y, x + w, y + h};
    r.exposed = true;
    const RECT& was = r.spec.shown;
    if (shown.left == was.left && shown.top == was.top && shown.right == was.right &&
        shown.bottom == was.bottom)
      return;
    if (auto f = DisplayGetInputSink().windowPlaced) f(id, shown);
  }

  // The keyboard's window, once a batch is done. The program loses it only to another program: when
  // the desktop took it from a window and gave it to none of the program's (a window the program
  // hid or destroyed itself hands it on without the program losing it).
  void ReportFocus(bool lostFocus) {
    DisplayWindowId now = 0;
    if (SDL_Window* focused = SDL_GetKeyboardFocus()) {
      auto it = bySdlId_.find(SDL_GetWindowID(focused));
      if (it != bySdlId_.end()) now = it->second;
    }
    if (now == focus_ || (now == 0 && !lostFocus)) return;
    focus_ = now;
    if (auto f = DisplayGetInputSink().windowFocus) f(now);
  }

  // Copies the rows of the shown part that differ from what was last shown (all of them when
  // `all`) to the window and updates only those bands of it.
  void Show(Real& r, cairo_surface_t* surface, const DisplayWindowSpec& spec, bool all) {
    SDL_Surface* win = SDL_GetWindowSurface(r.window);
    if (!win) return;
    const unsigned char* data = cairo_image_surface_get_data(surface);
    if (!data) return;
    int stride = cairo_image_surface_get_stride(surface);
    int dx = static_cast<int>(spec.shown.left - spec.window.left);
    int dy = static_cast<int>(spec.shown.top - spec.window.top);
    int width = std::min({Width(spec.shown), win->w, cairo_image_surface_get_width(surface) - dx});
    int height = std::min({Height(spec.shown), win->h, cairo_image_surface_get_height(surface) - dy});
    if (width <= 0 || height <= 0 || dx < 0 || dy < 0) return;
    size_t rowBytes = static_cast<size_t>(width) * 4;
    if (win != r.shownSurface || width != r.shownWidth || height != r.shownHeight) {
      // A new window surface has undefined contents: show everything.
      r.shownSurface = win;
      r.shownWidth = width;
      r.shownHeight = height;
      r.pixels.assign(rowBytes * height, 0);
      all = true;
    }
    std::vector<SDL_Rect> bands;
    for (int y = 0; y < height; ++y) {
      const unsigned char* src = data + static_cast<size_t>(y + dy) * stride + static_cast<size_t>(dx) * 4;
      unsigned char* copy = r.pixels.data() + static_cast<size_t>(y) * rowBytes;
      if (!all && std::memcmp(src, copy, rowBytes) == 0) continue;
      std::memcpy(copy, src, rowBytes);
      if (!bands.empty() && bands.back().y + bands.back().h == y) {
        ++bands.back().h;
      } else {
        bands.push_back({0, y, width, 1});
      }
    }
    if (bands.empty()) return;
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(
        r.pixels.data(), width, height, 32, static_cast<int>(rowBytes), SDL_PIXELFORMAT_ARGB8888);
    if (!src) return;
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
    for (SDL_Rect& b : bands) {
      SDL_Rect dst = b;
      SDL_BlitSurface(src, &b, win, &dst);
    }
    SDL_FreeSurface(src);
    SDL_UpdateWindowSurfaceRects(r.window, bands.data(), static_cast<int>(bands.size()));
  }

  std::map<DisplayWindowId, Real> windows_;
  std::map<Uint32, DisplayWindowId> bySdlId_;
  DisplayWindowId focus_ = 0;  // the program's window the keyboard was last reported at
  Uint32 settleUntil_ = 0;
  int connection_ = -1;  // the X connection's file descriptor, once there is a window
  SdlInput input_;
  // An Alt held when the keyboard moved between windows: its release opens no menu bar.
  bool altCarriedOver_ = false;
  SDL_Cursor* cursors_[std::size(kCursors)] = {};
  SDL_Cursor* current_ = nullptr;
};

}  // namespace

DisplayBackend* DisplayCreateSdlBackend(const char* title) {
  // Signals stay the program's own (SDL would turn them into a quit event); a click that brings
  // the window forward also counts as a click, as on the desktop the program was written for. The
  // desktop may go on compositing the program's windows.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // The window's own pixel buffer (shared memory with the X server): a GPU-backed one would make
  // SDL replace the desktop window on first use, losing what it was told (its owner, its place).
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (title && *title) SDL_SetHint(SDL_HINT_APP_NAME, title);
  // Before SDL opens its connections: SDL puts back the handler it found when it closes them, and
  // errors still pending then are read as they close.
  SdlGuardX11();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
  // The screen is the desktop: all its displays, from the origin.
  int right = 0, bottom = 0;
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(i, &bounds) != 0) continue;
    right = std::max(right, bounds.x + bounds.w);
    bottom = std::max(bottom, bounds.y + bounds.h);
  }
  if (right > 0 && bottom > 0) DisplaySetSize(right, bottom);
  SDL_StartTextInput();
  SdlWatchDesktopKeys();
  return new SdlBackend();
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
