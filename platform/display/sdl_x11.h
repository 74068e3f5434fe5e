// What SDL does not pass on of the X connection, read from its system events.
#pragma once

#include <SDL.h>

// Turns on the system events the call below reads.
void SdlWatchDesktopKeys();
// The desktop took the keyboard for a key of its own (a window manager's Alt+Tab or Alt+F4): the
// keys held go with it.
bool SdlDesktopTookKeys(const SDL_Event& e);
// SDL wakes its own waits by sending one of its windows an event over a second X connection; when
// that window is destroyed meanwhile the X server answers BadWindow, which Xlib's handler would make
// the end of the program. Such errors are passed over, any other goes to the handler before.
void SdlGuardX11();
