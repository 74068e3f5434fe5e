// What SDL does not pass on of the X connection. Apart from the rest, since the X headers' names
// (Display, DisplayWidth, ...) clash with the display layer's.
#include "platform/display/sdl_x11.h"

#include <SDL_syswm.h>

#include <cstring>

#if defined(SDL_VIDEO_DRIVER_X11) && defined(VELQ_HAVE_X11)
#include <X11/Xproto.h>

namespace {

XErrorHandler gBefore = nullptr;

int PassOverVanishedTargets(Display* display, XErrorEvent* e) {
  if (e->error_code == BadWindow && e->request_code == X_SendEvent) return 0;
  return gBefore ? gBefore(display, e) : 0;
}

}  // namespace

void SdlGuardX11() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "x11") != 0 || gBefore) return;
  gBefore = XSetErrorHandler(PassOverVanishedTargets);
}
#else
void SdlGuardX11() {}
#endif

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
