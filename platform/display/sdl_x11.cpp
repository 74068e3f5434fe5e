// What SDL does not pass on of the X connection. Apart from the rest, since the X headers' names
// (Display, DisplayWidth, ...) clash with the display layer's.
#include "platform/display/sdl_x11.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>

#if defined(SDL_VIDEO_DRIVER_X11) && defined(VELQ_HAVE_X11)
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlibint.h>
#include <X11/Xproto.h>
#include <X11/keysym.h>
#if defined(VELQ_HAVE_XI)
#include <X11/extensions/XInput2.h>
#endif

namespace {

XErrorHandler gBefore = nullptr;
bool gLost = false;
bool gPumping = false;

int PassOverVanishedTargets(Display* display, XErrorEvent* e) {
  if (e->error_code == BadWindow && e->request_code == X_SendEvent) return 0;
  return gBefore ? gBefore(display, e) : 0;
}

// Xlib's wait for a particular event (XIfEvent, with which SDL waits for a window to be mapped or
// unmapped) would wait for ever on the dead connection: only there the program ends at once.
void EndInsideWaits(Display* display, void*) {
  if (!gPumping && display->in_ifevent != 0) std::exit(1);
}

int NoteLostConnection(Display*) {
  if (!gLost) std::fputs("The connection to the display was lost.\n", stderr);
  gLost = true;
  return 0;
}

}  // namespace

void SdlGuardX11() {
  if (gBefore) return;
  gBefore = XSetErrorHandler(PassOverVanishedTargets);
  XSetIOErrorHandler(NoteLostConnection);
}

int SdlX11Connection(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return -1;
  Display* display = info.info.x11.display;
  XSetIOErrorExitHandler(display, EndInsideWaits, nullptr);
  return ConnectionNumber(display);
}

bool SdlX11Lost() {
  return gLost;
}

void SdlX11OfferFrame(SDL_Window* window, const SdlFrameOffer& offer) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  Display* display = info.info.x11.display;
  Window xwindow = info.info.x11.window;
  // The Motif hints' layout: flags, functions, decorations, input mode, status.
  enum : unsigned long { kFunctions = 1, kDecorations = 2 };
  enum : unsigned long {
    kFuncResize = 2,
    kFuncMove = 4,
    kFuncMinimize = 8,
    kFuncMaximize = 16,
    kFuncClose = 32
  };
  enum : unsigned long {
    kDecorBorder = 2,
    kDecorResizeHandle = 4,
    kDecorTitle = 8,
    kDecorMenu = 16,
    kDecorMinimize = 32,
    kDecorMaximize = 64
  };
  unsigned long functions = kFuncMove;
  unsigned long decorations = kDecorBorder | kDecorTitle;
  if (offer.resize) {
    functions |= kFuncResize;
    decorations |= kDecorResizeHandle;
  }
  if (offer.minimize) {
    functions |= kFuncMinimize;
    decorations |= kDecorMinimize;
  }
  if (offer.maximize) {
    functions |= kFuncMaximize;
    decorations |= kDecorMaximize;
  }
  if (offer.close) {
    functions |= kFuncClose;
    decorations |= kDecorMenu;
  }
  long hints[5] = {static_cast<long>(kFunctions | kDecorations), static_cast<long>(functions),
                   static_cast<long>(decorations), 0, 0};
  Atom motif = XInternAtom(display, "_MOTIF_WM_HINTS", False);
  XChangeProperty(display, xwindow, motif, motif, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(hints), 5);
  if (offer.dialog || !offer.utility) {
    Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
    Atom kind = XInternAtom(
        display, offer.dialog ? "_NET_WM_WINDOW_TYPE_DIALOG" : "_NET_WM_WINDOW_TYPE_NORMAL", False);
    XChangeProperty(display, xwindow, type, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&kind), 1);
  }
  XFlush(display);
}

void SdlX11NoFocusOnMap(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  Display* display = info.info.x11.display;
  long time = 0;
  Atom userTime = XInternAtom(display, "_NET_WM_USER_TIME", False);
  XChangeProperty(display, info.info.x11.window, userTime, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&time), 1);
  XFlush(display);
}

void SdlX11Pumping(bool on) {
  gPumping = on;
}
#else
void SdlGuardX11() {}
int SdlX11Connection(SDL_Window*) {
  return -1;
}
bool SdlX11Lost() {
  return false;
}
void SdlX11Pumping(bool) {}
void SdlX11OfferFrame(SDL_Window*, const SdlFrameOffer&) {}
void SdlX11NoFocusOnMap(SDL_Window*) {}
#endif

#if defined(SDL_VIDEO_DRIVER_X11) && defined(VELQ_HAVE_X11) && defined(VELQ_HAVE_XI)
namespace {

int gXiOpcode = -1;
struct RawPress {
  unsigned long serial;
  bool other;  // a key other than Alt
};
// What the watch below found of each raw key press, by the X event's serial number: their data is
// gone by the time the queue is read.
std::deque<RawPress> gRawPresses;

bool IsRawKeyPress(const SDL_Event& e) {
  if (gXiOpcode < 0 || e.type != SDL_SYSWMEVENT || !e.syswm.msg || e.syswm.msg->subsystem != SDL_SYSWM_X11)
    return false;
  const XGenericEventCookie& c = e.syswm.msg->msg.x11.event.xcookie;
  return c.type == GenericEvent && c.extension == gXiOpcode && c.evtype == XI_RawKeyPress;
}

bool IsAlt(Display* display, unsigned keycode) {
  KeySym sym = XkbKeycodeToKeysym(display, static_cast<KeyCode>(keycode), 0, 0);
  return sym == XK_Alt_L || sym == XK_Alt_R || sym == XK_Meta_L || sym == XK_Meta_R;
}

// Runs as SDL queues each event, while the raw event's data is still there.
int NoteRawPress(void* data, SDL_Event* e) {
  if (!IsRawKeyPress(*e)) return 0;
  const XGenericEventCookie& c = e->syswm.msg->msg.x11.event.xcookie;
  const auto* raw = static_cast<const XIRawEvent*>(c.data);
  gRawPresses.push_back(
      {c.serial, raw && !IsAlt(static_cast<Display*>(data), static_cast<unsigned>(raw->detail))});
  return 0;
}

}  // namespace

void SdlWatchRawKeys(SDL_Window* window) {
  if (gXiOpcode >= 0 || !window) return;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  Display* display = info.info.x11.display;
  int opcode = 0;
  int event = 0;
  int error = 0;
  if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &error)) return;
  // Raw events reach every client that asks, grabs or not, from version 2.1; SDL asks for 2.2.
  int major = 2;
  int minor = 2;
  if (XIQueryVersion(display, &major, &minor) != Success || (major == 2 && minor < 1)) return;
  Window root = DefaultRootWindow(display);
  // Added to what SDL itself selected on the root window.
  unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
  int count = 0;
  if (XIEventMask* had = XIGetSelectedEvents(display, root, &count)) {
    for (int i = 0; i < count; ++i) {
      if (had[i].deviceid != XIAllMasterDevices) continue;
      std::memcpy(bits, had[i].mask, std::min<size_t>(sizeof bits, static_cast<size_t>(had[i].mask_len)));
    }
    XFree(had);
  }
  XISetMask(bits, XI_RawKeyPress);
  XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof bits), bits};
  XISelectEvents(display, root, &mask, 1);
  XFlush(display);
  gXiOpcode = opcode;
  SDL_AddEventWatch(NoteRawPress, display);
}

bool SdlOtherKeyWentDown(const SDL_Event& e) {
  if (!IsRawKeyPress(e)) return false;
  unsigned long serial = e.syswm.msg->msg.x11.event.xcookie.serial;
  // Entries of events never read (a flushed queue) go with the first later one read.
  while (!gRawPresses.empty() && gRawPresses.front().serial != serial) gRawPresses.pop_front();
  if (gRawPresses.empty()) return false;
  bool other = gRawPresses.front().other;
  gRawPresses.pop_front();
  return other;
}
#else
void SdlWatchRawKeys(SDL_Window*) {}
bool SdlOtherKeyWentDown(const SDL_Event&) {
  return false;
}
#endif

void SdlKeepMessage(SDL_Event& e, std::vector<std::shared_ptr<void>>& keep) {
  if (e.type != SDL_SYSWMEVENT || !e.syswm.msg) return;
  auto copy = std::make_shared<SDL_SysWMmsg>(*e.syswm.msg);
  e.syswm.msg = copy.get();
  keep.push_back(std::move(copy));
}

void SdlWatchDesktopKeys() {
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

bool SdlDesktopTookKeys(const SDL_Event& e) {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (e.type != SDL_SYSWMEVENT || !e.syswm.msg || e.syswm.msg->subsystem != SDL_SYSWM_X11) return false;
  const XEvent& x = e.syswm.msg->msg.x11.event;
  return x.type == FocusOut && x.xfocus.mode == NotifyGrab;
#else
  (void)e;
  return false;
#endif
}
