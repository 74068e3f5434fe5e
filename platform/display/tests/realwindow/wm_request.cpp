// Asks for what a window manager's buttons do, the way a desktop's pager or task bar asks for it:
//   wm_request close WINDOW-ID       the close button (WM_DELETE_WINDOW through WM_PROTOCOLS)
//   wm_request maximize WINDOW-ID    _NET_WM_STATE: add both maximised states
//   wm_request unmaximize WINDOW-ID  _NET_WM_STATE: remove them
#include <X11/Xlib.h>

#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 1;
  Window window = static_cast<Window>(std::strtoul(argv[2], nullptr, 0));
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.format = 32;
  long mask = NoEventMask;
  Window to = window;
  if (std::strcmp(argv[1], "close") == 0) {
    e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
  } else if (std::strcmp(argv[1], "maximize") == 0 || std::strcmp(argv[1], "unmaximize") == 0) {
    e.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
    e.xclient.data.l[0] = std::strcmp(argv[1], "maximize") == 0 ? 1 : 0;  // add or remove
    e.xclient.data.l[1] = static_cast<long>(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False));
    e.xclient.data.l[2] = static_cast<long>(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
    e.xclient.data.l[3] = 1;  // from an application
    to = DefaultRootWindow(display);
    mask = SubstructureRedirectMask | SubstructureNotifyMask;
  } else {
    XCloseDisplay(display);
    return 2;
  }
  XSendEvent(display, to, False, mask, &e);
  XFlush(display);
  XCloseDisplay(display);
  return 0;
}
