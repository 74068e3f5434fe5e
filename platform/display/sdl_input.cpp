// SDL events to window-layer input.
#include "platform/display/sdl_input.h"

#include <cctype>
#include <string>

#include "display.h"
#include "kernel/codepage.h"
#include "user/input.h"
#include "user/testing.h"

namespace {

struct KeyEntry {
  SDL_Keycode key;
  UINT vk;
};

constexpr KeyEntry kKeys[] = {
    {SDLK_RETURN, VK_RETURN},
    {SDLK_ESCAPE, VK_ESCAPE},
    {SDLK_BACKSPACE, VK_BACK},
    {SDLK_TAB, VK_TAB},
    {SDLK_SPACE, VK_SPACE},
    {SDLK_MINUS, VK_OEM_MINUS},
    {SDLK_EQUALS, VK_OEM_PLUS},
    {SDLK_LEFTBRACKET, VK_OEM_4},
    {SDLK_RIGHTBRACKET, VK_OEM_6},
    {SDLK_BACKSLASH, VK_OEM_5},
    {SDLK_SEMICOLON, VK_OEM_1},
    {SDLK_QUOTE, VK_OEM_7},
    {SDLK_BACKQUOTE, VK_OEM_3},
    {SDLK_COMMA, VK_OEM_COMMA},
    {SDLK_PERIOD, VK_OEM_PERIOD},
    {SDLK_SLASH, VK_OEM_2},
    {SDLK_CAPSLOCK, VK_CAPITAL},
    {SDLK_PRINTSCREEN, VK_SNAPSHOT},
    {SDLK_SCROLLLOCK, VK_SCROLL},
    {SDLK_PAUSE, VK_PAUSE},
    {SDLK_INSERT, VK_INSERT},
    {SDLK_HOME, VK_HOME},
    {SDLK_PAGEUP, VK_PRIOR},
    {SDLK_DELETE, VK_DELETE},
    {SDLK_END, VK_END},
    {SDLK_PAGEDOWN, VK_NEXT},
    {SDLK_RIGHT, VK_RIGHT},
    {SDLK_LEFT, VK_LEFT},
    {SDLK_DOWN, VK_DOWN},
    {SDLK_UP, VK_UP},
    {SDLK_NUMLOCKCLEAR, VK_NUMLOCK},
    {SDLK_KP_DIVIDE, VK_DIVIDE},
    {SDLK_KP_MULTIPLY, VK_MULTIPLY},
    {SDLK_KP_MINUS, VK_SUBTRACT},
    {SDLK_KP_PLUS, VK_ADD},
    {SDLK_KP_ENTER, VK_RETURN},
    {SDLK_LSHIFT, VK_SHIFT},
    {SDLK_RSHIFT, VK_SHIFT},
    {SDLK_LCTRL, VK_CONTROL},
    {SDLK_RCTRL, VK_CONTROL},
    {SDLK_LALT, VK_MENU},
    {SDLK_RALT, VK_MENU},
    {SDLK_HELP, VK_HELP},
    {SDLK_SELECT, VK_SELECT},
    {SDLK_EXECUTE, VK_EXECUTE},
    {SDLK_CLEAR, VK_CLEAR},
};

// The keypad digits and point: with Num Lock the numbers, without it the editing keys.
struct PadEntry {
  SDL_Keycode key;
  UINT number;
  UINT editing;
};

constexpr PadEntry kPad[] = {
    {SDLK_KP_0, VK_NUMPAD0, VK_INSERT},      {SDLK_KP_1, VK_NUMPAD1, VK_END},
    {SDLK_KP_2, VK_NUMPAD2, VK_DOWN},        {SDLK_KP_3, VK_NUMPAD3, VK_NEXT},
    {SDLK_KP_4, VK_NUMPAD4, VK_LEFT},        {SDLK_KP_5, VK_NUMPAD5, VK_CLEAR},
    {SDLK_KP_6, VK_NUMPAD6, VK_RIGHT},       {SDLK_KP_7, VK_NUMPAD7, VK_HOME},
    {SDLK_KP_8, VK_NUMPAD8, VK_UP},          {SDLK_KP_9, VK_NUMPAD9, VK_PRIOR},
    {SDLK_KP_PERIOD, VK_DECIMAL, VK_DELETE},
};

// Keys whose WM_CHAR TranslateMessage makes (when neither Ctrl nor Alt is held).
bool TypesAscii(UINT vk) {
  return (vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9') || vk == VK_SPACE ||
         (vk >= VK_NUMPAD0 && vk <= VK_DIVIDE && vk != VK_SEPARATOR) || (vk >= VK_OEM_1 && vk <= VK_OEM_3) ||
         (vk >= VK_OEM_4 && vk <= VK_OEM_7);
}

int ButtonEvent(Uint8 button, bool down) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return down ? kMouseLeftDown : kMouseLeftUp;
    case SDL_BUTTON_RIGHT:
      return down ? kMouseRightDown : kMouseRightUp;
    case SDL_BUTTON_MIDDLE:
      return down ? kMouseMiddleDown : kMouseMiddleUp;
    default:
      return -1;
  }
}

}  // namespace

UINT SdlKeyToVk(SDL_Keycode key, Uint16 mod) {
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<UINT>('A' + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<UINT>('0' + (key - SDLK_0));
  if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<UINT>(VK_F1 + (key - SDLK_F1));
  for (const PadEntry& p : kPad) {
    if (p.key == key) return (mod & KMOD_NUM) ? p.number : p.editing;
  }
  for (const KeyEntry& k : kKeys) {
    if (k.key == key) return k.vk;
  }
  return 0;
}

void SdlInput::Mouse(Uint32 sdlWindow, int x, int y, int event) {
  const DisplayInputSink& sink = DisplayGetInputSink();
  DisplayWindowId id = 0;
  POINT origin{};
  if (lookup_ && sink.windowMouse && lookup_(sdlWindow, &id, &origin)) {
    sink.windowMouse(id, x + origin.x, y + origin.y, event);
  } else if (sink.mouse) {
    sink.mouse(x, y, event);
  }
}

void SdlInput::Text(const char* utf8) {
  const DisplayInputSink& sink = DisplayGetInputSink();
  std::string text(utf8);
  for (size_t i = 0; i < text.size();) {
    // One character at a time, so a character the code page lacks can be left out alone.
    size_t n = 1;
    while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
    std::string one = text.substr(i, n);
    i += n;
    std::string ansi = Utf8ToAnsi(one);
    if (ansi.size() != 1 || (ansi == "?" && one != "?")) continue;
    auto ch = static_cast<BYTE>(ansi[0]);
    if (keyTyped_ && ch >= 0x20 && ch < 0x7F) {
      keyTyped_ = false;  // TranslateMessage makes this one from the key
      continue;
    }
    if (altChar_ && std::tolower(ch) == altChar_) {
      altChar_ = 0;
      continue;
    }
    if (sink.character) sink.character(ch);
  }
}

void SdlInput::Handle(const SDL_Event& e) {
  const DisplayInputSink& sink = DisplayGetInputSink();
  switch (e.type) {
    case SDL_MOUSEMOTION:
      Mouse(e.motion.windowID, e.motion.x, e.motion.y, kMouseMove);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // Double clicks are the window layer's to recognise (its time and distance, class styles).
      int ev = ButtonEvent(e.button.button, e.type == SDL_MOUSEBUTTONDOWN);
      if (ev >= 0) Mouse(e.button.windowID, e.button.x, e.button.y, ev);
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      bool down = e.type == SDL_KEYDOWN;
      UINT vk = SdlKeyToVk(e.key.keysym.sym, e.key.keysym.mod);
      if (down) {
        Uint16 mod = e.key.keysym.mod;
        bool plain = !(mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI | KMOD_MODE));
        keyTyped_ = plain && TypesAscii(vk);
        // With Alt, TranslateMessage makes the key's WM_SYSCHAR; the same letter as text is that one
        // again, another character (AltGr's) is the text's own.
        SDL_Keycode sym = e.key.keysym.sym;
        bool alt = (mod & KMOD_ALT) && !(mod & (KMOD_CTRL | KMOD_GUI | KMOD_MODE));
        altChar_ = static_cast<char>(alt && TypesAscii(vk) && sym > 0x20 && sym < 0x7F ? sym : 0);
      } else if (e.key.keysym.sym == altChar_) {
        altChar_ = 0;  // its text, if any, came while it was down
      }
      // A held key repeats as further key downs; the window layer marks them as repeats.
      if (vk && sink.key) sink.key(vk, down);
      break;
    }
    case SDL_TEXTINPUT:
      Text(e.text.text);
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          if (e.window.data1 != DisplayWidth() || e.window.data2 != DisplayHeight()) {
            DisplaySetSize(e.window.data1, e.window.data2);
            if (sink.resized) sink.resized(DisplayWidth(), DisplayHeight());
          }
          exposed_ = true;
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          exposed_ = true;
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
          if (sink.activated) sink.activated(e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED);
          break;
        case SDL_WINDOWEVENT_CLOSE:
          if (sink.closeRequested) sink.closeRequested();
          break;
        default:
          break;
      }
      break;
    default:
      // The wheel has no message in this window layer; SDL_QUIT follows the window's close event.
      break;
  }
}
