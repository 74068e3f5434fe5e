// Turning SDL events into the window layer's input: virtual-key codes, characters, the mouse, and
// the window's own events (size, attention, close).
#pragma once

#include <SDL.h>

#include <functional>

#include "display.h"
#include "wintypes.h"

// The virtual key for an SDL key (layout-aware: letters follow the keyboard's layout); 0 for keys
// the window layer has no code for. The keypad follows Num Lock as a PC keyboard does.
UINT SdlKeyToVk(SDL_Keycode key, Uint16 mod);

// Characters: a key with a virtual code that types ASCII gets its WM_CHAR from TranslateMessage,
// so the text SDL reports for that key stroke is dropped; all other text (accented letters from
// dead keys, compose, input methods, AltGr, remapped keys) comes from SDL_TEXTINPUT, converted to
// the ANSI code page, one WM_CHAR per character. With Alt the key's own letter as text is dropped
// too (the key makes WM_SYSCHAR). Both Alt keys are VK_MENU, so an AltGr character also brings a
// WM_SYSCHAR for its key.
class SdlInput {
 public:
  // Finds the window layer's window behind an SDL window and where its shown part lies on the
  // screen; the mouse over such a window reaches the layer in screen coordinates, with the window.
  using WindowLookup = std::function<bool(Uint32 sdlWindow, DisplayWindowId* id, POINT* origin)>;
  void SetWindowLookup(WindowLookup lookup) { lookup_ = std::move(lookup); }

  void Handle(const SDL_Event& e);
  // The window was uncovered or resized since the last call: everything must be shown again.
  bool TakeExposed() {
    bool was = exposed_;
    exposed_ = false;
    return was;
  }

 private:
  void Text(const char* utf8);
  void Mouse(Uint32 sdlWindow, int x, int y, int event);
  WindowLookup lookup_;
  bool keyTyped_ = false;  // the last key down makes an ASCII WM_CHAR through TranslateMessage
  char altChar_ = 0;       // the last key down, with Alt, makes this WM_SYSCHAR (lower case)
  bool exposed_ = false;
};
