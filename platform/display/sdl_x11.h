// What SDL does not pass on of the X connection, read from its system events.
#pragma once

#include <SDL.h>

#include <memory>
#include <vector>

// SDL reuses a system event's message at its next poll: an event read ahead of others gets a copy
// of its own, held in keep.
void SdlKeepMessage(SDL_Event& e, std::vector<std::shared_ptr<void>>& keep);
// Turns on the system events the call below reads.
void SdlWatchDesktopKeys();
// Asks the X server, over the connection of SDL's first window, for every key press on the screen,
// those a window manager grabs too (XInput 2 raw events): SDL reports only what reaches its
// windows, so an Alt+Tab the desktop handles would look like Alt pressed alone. Once is enough.
void SdlWatchRawKeys(SDL_Window* window);
// A key other than Alt went down somewhere while this event was queued, whichever window or grab
// received it: what SDL would not report of it.
bool SdlOtherKeyWentDown(const SDL_Event& e);
// The desktop took the keyboard for a key of its own (a window manager's Alt+Tab or Alt+F4): the
// keys held go with it.
bool SdlDesktopTookKeys(const SDL_Event& e);
// What the desktop's frame of a framed window offers (_MOTIF_WM_HINTS): SDL asks for every button.
// A dialog is also typed as one (_NET_WM_WINDOW_TYPE_DIALOG); a window that is neither a dialog nor
// a tool window is a normal one. Nothing without X.
struct SdlFrameOffer {
  bool resize = false;
  bool minimize = false;
  bool maximize = false;
  bool close = false;
  bool dialog = false;
  bool utility = false;
};
void SdlX11OfferFrame(SDL_Window* window, const SdlFrameOffer& offer);
// Asks the window manager not to give the window the keyboard when it is next mapped (a user time
// of 0, which window managers read as "not focused on map").
void SdlX11NoFocusOnMap(SDL_Window* window);
// SDL wakes its own waits by sending one of its windows an event over a second X connection; when
// that window is destroyed meanwhile the X server answers BadWindow, which Xlib's handler would make
// the end of the program. Such errors are passed over, any other goes to the handler before.
// Called before SDL starts its video.
void SdlGuardX11();
// When the X server goes away Xlib would end the program there and then, and the exit would meet
// the display's teardown, which waits on the dead connection for ever. Instead the loss is noted
// (SdlX11Lost) and Xlib returns to SDL, which reads and sends nothing more, so that the program can
// end in order. Only inside Xlib's wait for a particular event outside the reading of events
// (SdlX11Pumping), which a dead connection never ends, the program ends as Xlib would end it, and
// the display's teardown leaves the connection alone. Returns the file descriptor of the window's
// X connection to wait on, -1 when it has none. SDL's own wait would send its wake-ups over its
// second connection, which this does not reach.
int SdlX11Connection(SDL_Window* window);
bool SdlX11Lost();
void SdlX11Pumping(bool on);
