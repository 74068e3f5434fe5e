// Mouse and keyboard input: injection, key state, and turning raw input into window messages.
#include <cstdlib>
#include <cstring>

#include "display.h"
#include "kernel/time.h"
#include "platform/user/user_private.h"

namespace user {
namespace {

constexpr BYTE kDown = 0x80;
constexpr BYTE kToggled = 0x01;

struct InputState {
  BYTE sync[256] = {};     // as of the last message retrieved
  BYTE async[256] = {};    // as of the last event injected
  bool pressed[256] = {};  // pressed since the last GetAsyncKeyState
  BYTE cooking[256] = {};  // as of the last event turned into a message
  POINT cursor = {0, 0};
  UINT doubleClickTime = 500;
  bool swapped = false;
  // The last button press, for double clicks.
  HWND lastHwnd = nullptr;
  UINT lastButton = 0;
  DWORD lastTime = 0;
  POINT lastPt = {0, 0};
  bool lastValid = false;
  bool altAlone = false;     // Alt is down and no other key went down since
  bool altWasAlone = false;  // as it stood when Alt last came up
};

InputState& S() {
  static InputState s;
  return s;
}

struct ScanEntry {
  BYTE vk;
  BYTE scan;
  bool extended;
};

constexpr ScanEntry kScanCodes[] = {
    {VK_ESCAPE, 0x01, false},     {'1', 0x02, false},        {'2', 0x03, false},
    {'3', 0x04, false},           {'4', 0x05, false},        {'5', 0x06, false},
    {'6', 0x07, false},           {'7', 0x08, false},        {'8', 0x09, false},
    {'9', 0x0A, false},           {'0', 0x0B, false},        {VK_OEM_MINUS, 0x0C, false},
    {VK_OEM_PLUS, 0x0D, false},   {VK_BACK, 0x0E, false},    {VK_TAB, 0x0F, false},
    {'Q', 0x10, false},           {'W', 0x11, false},        {'E', 0x12, false},
    {'R', 0x13, false},           {'T', 0x14, false},        {'Y', 0x15, false},
    {'U', 0x16, false},           {'I', 0x17, false},        {'O', 0x18, false},
    {'P', 0x19, false},           {VK_OEM_4, 0x1A, false},   {VK_OEM_6, 0x1B, false},
    {VK_RETURN, 0x1C, false},     {VK_CONTROL, 0x1D, false}, {'A', 0x1E, false},
    {'S', 0x1F, false},           {'D', 0x20, false},        {'F', 0x21, false},
    {'G', 0x22, false},           {'H', 0x23, false},        {'J', 0x24, false},
    {'K', 0x25, false},           {'L', 0x26, false},        {VK_OEM_1, 0x27, false},
    {VK_OEM_7, 0x28, false},      {VK_OEM_3, 0x29, false},   {VK_SHIFT, 0x2A, false},
    {VK_OEM_5, 0x2B, false},      {'Z', 0x2C, false},        {'X', 0x2D, false},
    {'C', 0x2E, false},           {'V', 0x2F, false},        {'B', 0x30, false},
    {'N', 0x31, false},           {'M', 0x32, false},        {VK_OEM_COMMA, 0x33, false},
    {VK_OEM_PERIOD, 0x34, false}, {VK_OEM_2, 0x35, false},   {VK_MULTIPLY, 0x37, false},
    {VK_MENU, 0x38, false},       {VK_SPACE, 0x39, false},   {VK_CAPITAL, 0x3A, false},
    {VK_F1, 0x3B, false},         {VK_F2, 0x3C, false},      {VK_F3, 0x3D, false},
    {VK_F4, 0x3E, false},         {VK_F5, 0x3F, false},      {VK_F6, 0x40, false},
    {VK_F7, 0x41, false},         {VK_F8, 0x42, false},      {VK_F9, 0x43, false},
    {VK_F10, 0x44, false},        {VK_NUMLOCK, 0x45, false}, {VK_SCROLL, 0x46, false},
    {VK_HOME, 0x47, true},        {VK_UP, 0x48, true},       {VK_PRIOR, 0x49, true},
    {VK_SUBTRACT, 0x4A, false},   {VK_LEFT, 0x4B, true},     {VK_RIGHT, 0x4D, true},
    {VK_ADD, 0x4E, false},        {VK_END, 0x4F, true},      {VK_DOWN, 0x50, true},
    {VK_NEXT, 0x51, true},        {VK_INSERT, 0x52, true},   {VK_DELETE, 0x53, true},
    {VK_F11, 0x57, false},        {VK_F12, 0x58, false},     {VK_DIVIDE, 0x35, true},
};

const ScanEntry* ScanFor(UINT vk) {
  for (const ScanEntry& e : kScanCodes) {
    if (e.vk == vk) return &e;
  }
  return nullptr;
}

UINT ButtonVk(int event) {
  switch (event) {
    case kMouseLeftDown:
    case kMouseLeftUp:
      return VK_LBUTTON;
    case kMouseRightDown:
    case kMouseRightUp:
      return VK_RBUTTON;
    case kMouseMiddleDown:
    case kMouseMiddleUp:
      return VK_MBUTTON;
    default:
      return 0;
  }
}

bool IsDown(int event) {
  return event == kMouseLeftDown || event == kMouseRightDown || event == kMouseMiddleDown;
}

UINT BaseMessage(int event) {
  switch (event) {
    case kMouseLeftDown:
      return WM_LBUTTONDOWN;
    case kMouseLeftUp:
      return WM_LBUTTONUP;
    case kMouseRightDown:
      return WM_RBUTTONDOWN;
    case kMouseRightUp:
      return WM_RBUTTONUP;
    case kMouseMiddleDown:
      return WM_MBUTTONDOWN;
    case kMouseMiddleUp:
      return WM_MBUTTONUP;
    default:
      return WM_MOUSEMOVE;
  }
}

void ApplyKey(BYTE* state, UINT vk, bool down) {
  if (down) {
    if (!(state[vk] & kDown)) state[vk] ^= kToggled;
    state[vk] |= kDown;
  } else {
    state[vk] &= static_cast<BYTE>(~kDown);
  }
}

WPARAM MouseKeys(const BYTE* state) {
  WPARAM mk = 0;
  if (state[VK_LBUTTON] & kDown) mk |= MK_LBUTTON;
  if (state[VK_RBUTTON] & kDown) mk |= MK_RBUTTON;
  if (state[VK_MBUTTON] & kDown) mk |= MK_MBUTTON;
  if (state[VK_SHIFT] & kDown) mk |= MK_SHIFT;
  if (state[VK_CONTROL] & kDown) mk |= MK_CONTROL;
  return mk;
}

bool CookMouse(const InputEvent& e, MSG* out) {
  InputState& s = S();
  POINT pt = {e.x, e.y};
  UINT vk = ButtonVk(e.mouseEvent);
  if (vk) ApplyKey(s.cooking, vk, IsDown(e.mouseEvent));
  UINT msg = BaseMessage(e.mouseEvent);
  Wnd* target = CaptureWnd();
  LRESULT hit = HTCLIENT;
  if (!target) {
    // The desktop knows which of its windows the mouse is over; the layer's own stacking decides
    // only on one screen.
    Wnd* over = FromHandle(e.over);
    target = over && ReallyVisible(over) ? WindowAtPointIn(over, pt) : WindowAtPoint(pt);
    if (!target) target = Desktop();
    if (!ReallyEnabled(target)) {
      // A disabled window (the owner of a modal dialog) refuses the mouse.
      SendMessage(target->handle, WM_SETCURSOR, reinterpret_cast<WPARAM>(target->handle),
                  MAKELPARAM(static_cast<WORD>(HTERROR), msg));
      return false;
    }
    for (;;) {
      HWND h = target->handle;
      hit = SendMessage(h, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
      if (!(target = FromHandle(h))) return false;
      if (hit != HTTRANSPARENT) break;
      if (!target->IsChild()) return false;
      target = target->parent;
    }
    HWND h = target->handle;
    SendMessage(h, WM_SETCURSOR, reinterpret_cast<WPARAM>(h), MAKELPARAM(static_cast<WORD>(hit), msg));
    if (!(target = FromHandle(h))) return false;
    if (IsDown(e.mouseEvent) && hit != HTERROR) {
      Wnd* top = TopLevelOf(target);
      if (top && top != Desktop() && top != ActiveWnd()) {
        LRESULT r = SendMessage(h, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top->handle),
                                MAKELPARAM(static_cast<WORD>(hit), msg));
        if (r == MA_ACTIVATE || r == MA_ACTIVATEANDEAT) {
          if ((top = FromHandle(top->handle))) ActivateWindow(top, WA_CLICKACTIVE);
        }
        if (!(target = FromHandle(h))) return false;
        if (r == MA_ACTIVATEANDEAT || r == MA_NOACTIVATEANDEAT) return false;
      }
    }
    if (hit == HTERROR || hit == HTNOWHERE) {
      if (hit == HTERROR) return false;
    }
  }
  bool client = hit == HTCLIENT;
  if (IsDown(e.mouseEvent)) {
    bool allowed = !client || (target->cls && (target->cls->style & CS_DBLCLKS));
    int cx = GetSystemMetrics(SM_CXDOUBLECLK) / 2, cy = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    bool dbl = allowed && s.lastValid && s.lastHwnd == target->handle && s.lastButton == msg &&
               e.time - s.lastTime <= s.doubleClickTime && std::abs(pt.x - s.lastPt.x) <= cx &&
               std::abs(pt.y - s.lastPt.y) <= cy;
    if (dbl) {
      msg += WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
      s.lastValid = false;  // a third click starts over
    } else {
      s.lastValid = true;
      s.lastHwnd = target->handle;
      s.lastButton = msg;
      s.lastTime = e.time;
      s.lastPt = pt;
    }
  }
  if (client && IsDown(e.mouseEvent) && !CaptureWnd()) {
    HWND h = target->handle;
    NotifyParentsOfClick(target, msg, pt);
    if (!(target = FromHandle(h))) return false;
  }
  MSG m{};
  m.hwnd = target->handle;
  m.time = e.time;
  m.pt = pt;
  if (client) {
    POINT o = ClientOrigin(target);
    m.message = msg;
    m.wParam = MouseKeys(s.cooking);
    m.lParam = MAKELPARAM(pt.x - o.x, pt.y - o.y);
  } else {
    m.message = msg - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
    m.wParam = static_cast<WPARAM>(hit);
    m.lParam = MAKELPARAM(pt.x, pt.y);
  }
  *out = m;
  return true;
}

bool CookKey(const InputEvent& e, MSG* out) {
  InputState& s = S();
  UINT vk = e.vk & 0xFF;
  bool wasDown = (s.cooking[vk] & kDown) != 0;
  ApplyKey(s.cooking, vk, e.down);
  if (vk == VK_MENU) {
    if (e.down && !wasDown) s.altAlone = true;
    if (!e.down) s.altWasAlone = s.altAlone;
  } else if (e.down) {
    s.altAlone = false;
  }
  bool alt = (s.cooking[VK_MENU] & kDown) != 0 || (vk == VK_MENU && !e.down);
  bool ctrl = (s.cooking[VK_CONTROL] & kDown) != 0;
  bool sys = (alt && !ctrl) || vk == VK_F10;
  Wnd* target = FocusWnd();
  if (!target) {
    target = ActiveWnd();
    sys = true;
  }
  if (!target || !ReallyEnabled(target)) return false;
  const ScanEntry* scan = ScanFor(vk);
  LPARAM data = 1;
  if (scan) data |= static_cast<LPARAM>(scan->scan) << 16 | (scan->extended ? (1 << 24) : 0);
  if (alt && !ctrl) data |= 1 << 29;
  if (wasDown) data |= 1 << 30;
  if (!e.down) data |= static_cast<LPARAM>(1u << 31);
  data = static_cast<LPARAM>(static_cast<DWORD>(data));
  if (!KeyAllowedByHooks(vk, data)) return false;
  MSG m{};
  m.hwnd = target->handle;
  m.message = sys ? (e.down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (e.down ? WM_KEYDOWN : WM_KEYUP);
  m.wParam = vk;
  m.lParam = data;
  m.time = e.time;
  m.pt = s.cursor;
  *out = m;
  return true;
}

}  // namespace

void SetKeyStateFromMessage(const MSG& msg) {
  InputState& s = S();
  switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      ApplyKey(s.sync, static_cast<UINT>(msg.wParam & 0xFF), true);
      break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      ApplyKey(s.sync, static_cast<UINT>(msg.wParam & 0xFF), false);
      if (msg.wParam == VK_MENU) ApplyKey(s.sync, VK_MENU, false);
      break;
    default:
      if ((msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) ||
          (msg.message >= WM_NCMOUSEMOVE && msg.message <= WM_NCMBUTTONDBLCLK)) {
        // The buttons as the message saw them.
        for (UINT vk : {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON}) {
          s.sync[vk] = static_cast<BYTE>((s.sync[vk] & ~kDown) | (s.cooking[vk] & kDown));
        }
      }
      break;
  }
}

bool CookInput(const InputEvent& e, MSG* out) {
  CallGuard guard;
  switch (e.kind) {
    case InputEvent::kMouse:
      return CookMouse(e, out);
    case InputEvent::kKey:
      return CookKey(e, out);
    case InputEvent::kChar: {
      Wnd* target = FocusWnd();
      if (!target || !ReallyEnabled(target)) return false;
      *out = MSG{target->handle, WM_CHAR, e.vk, 1, e.time, S().cursor};
      return true;
    }
    case InputEvent::kReset:
      S().altAlone = false;
      return false;
  }
  return false;
}

POINT CursorPos() {
  return S().cursor;
}

bool AltWasAlone() {
  return S().altWasAlone;
}

void SetCursorPosInternal(POINT pt) {
  S().cursor = pt;
  QueueInput({InputEvent::kMouse, pt.x, pt.y, kMouseMove, 0, false, GetTickCount()});
}

bool VirtualKeyToChar(UINT vk, bool alt, BYTE* ch) {
  bool shift = GetKeyState(VK_SHIFT) < 0;
  bool ctrl = GetKeyState(VK_CONTROL) < 0;
  bool caps = (GetKeyState(VK_CAPITAL) & 1) != 0;
  if (ctrl && alt) return false;
  if (vk >= 'A' && vk <= 'Z') {
    if (ctrl) {
      *ch = static_cast<BYTE>(vk - 'A' + 1);
      return true;
    }
    *ch = static_cast<BYTE>((shift != caps) ? vk : vk + 32);
    return true;
  }
  if (ctrl) {
    switch (vk) {
      case VK_RETURN:
        *ch = '\n';
        return true;
      case VK_BACK:
        *ch = 0x7F;
        return true;
      case VK_ESCAPE:
      case VK_OEM_4:  // Ctrl+[ is Escape too
        *ch = 0x1B;
        return true;
      case VK_OEM_5:
        *ch = 0x1C;
        return true;
      case VK_OEM_6:
        *ch = 0x1D;
        return true;
      default:
        return false;
    }
  }
  if (vk >= '0' && vk <= '9') {
    static const char kShifted[] = ")!@#$%^&*(";
    *ch = static_cast<BYTE>(shift ? kShifted[vk - '0'] : static_cast<char>(vk));
    return true;
  }
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) {
    *ch = static_cast<BYTE>('0' + (vk - VK_NUMPAD0));
    return true;
  }
  struct Pair {
    UINT vk;
    char plain, shifted;
  };
  static const Pair kKeys[] = {
      {VK_SPACE, ' ', ' '},     {VK_RETURN, '\r', '\r'},   {VK_BACK, '\b', '\b'},   {VK_TAB, '\t', '\t'},
      {VK_ESCAPE, 0x1B, 0x1B},  {VK_OEM_1, ';', ':'},      {VK_OEM_PLUS, '=', '+'}, {VK_OEM_COMMA, ',', '<'},
      {VK_OEM_MINUS, '-', '_'}, {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},    {VK_OEM_3, '`', '~'},
      {VK_OEM_4, '[', '{'},     {VK_OEM_5, '\\', '|'},     {VK_OEM_6, ']', '}'},    {VK_OEM_7, '\'', '"'},
      {VK_MULTIPLY, '*', '*'},  {VK_ADD, '+', '+'},        {VK_SUBTRACT, '-', '-'}, {VK_DECIMAL, '.', '.'},
      {VK_DIVIDE, '/', '/'},
  };
  for (const Pair& p : kKeys) {
    if (p.vk == vk) {
      *ch = static_cast<BYTE>(shift ? p.shifted : p.plain);
      return true;
    }
  }
  return false;
}

}  // namespace user

namespace user {

void InjectMouse(HWND over, int x, int y, int event) {
  InputState& s = S();
  int e = event;
  if (s.swapped) {
    if (e == kMouseLeftDown)
      e = kMouseRightDown;
    else if (e == kMouseRightDown)
      e = kMouseLeftDown;
    else if (e == kMouseLeftUp)
      e = kMouseRightUp;
    else if (e == kMouseRightUp)
      e = kMouseLeftUp;
  }
  s.cursor = {x, y};
  if (UINT vk = ButtonVk(e)) {
    bool down = IsDown(e);
    ApplyKey(s.async, vk, down);
    if (down) s.pressed[vk] = true;
  }
  QueueInput({InputEvent::kMouse, x, y, e, 0, false, GetTickCount(), over});
}

}  // namespace user

void UserInjectMouse(int x, int y, UserMouseEvent event) {
  user::InjectMouse(nullptr, x, y, event);
}

void UserInjectDrag(POINT from, POINT to, int steps) {
  UserInjectMouse(from.x, from.y, kMouseMove);
  UserInjectMouse(from.x, from.y, kMouseLeftDown);
  for (int k = 1; k <= steps; ++k)
    UserInjectMouse(from.x + (to.x - from.x) * k / steps, from.y + (to.y - from.y) * k / steps, kMouseMove);
  UserInjectMouse(to.x, to.y, kMouseLeftUp);
}

void UserInjectKey(UINT vk, bool down) {
  user::InputState& s = user::S();
  vk &= 0xFF;
  user::ApplyKey(s.async, vk, down);
  if (down) s.pressed[vk] = true;
  user::QueueInput({user::InputEvent::kKey, 0, 0, 0, vk, down, GetTickCount()});
}

void UserInjectChar(BYTE ch) {
  user::QueueInput({user::InputEvent::kChar, 0, 0, 0, ch, true, GetTickCount()});
}

SHORT GetKeyState(int vk) {
  BYTE v = user::S().sync[vk & 0xFF];
  return static_cast<SHORT>(((v & user::kDown) ? 0x8000 : 0) | (v & user::kToggled));
}

SHORT GetAsyncKeyState(int vk) {
  user::InputState& s = user::S();
  int k = vk & 0xFF;
  SHORT r = static_cast<SHORT>(((s.async[k] & user::kDown) ? 0x8000 : 0) | (s.pressed[k] ? 1 : 0));
  s.pressed[k] = false;
  return r;
}

BOOL GetKeyboardState(BYTE* state) {
  if (!state) return FALSE;
  std::memcpy(state, user::S().sync, 256);
  return TRUE;
}

BOOL SetKeyboardState(const BYTE* state) {
  if (!state) return FALSE;
  std::memcpy(user::S().sync, state, 256);
  return TRUE;
}

UINT MapVirtualKey(UINT code, UINT mapType) {
  switch (mapType) {
    case 0: {
      const user::ScanEntry* e = user::ScanFor(code);
      return e ? e->scan : 0;
    }
    case 1:
      for (const user::ScanEntry& e : user::kScanCodes) {
        if (e.scan == code && !e.extended) return e.vk;
      }
      return 0;
    case 2: {
      if (code >= 'A' && code <= 'Z') return code;
      if (code >= '0' && code <= '9') return code;
      return code == VK_SPACE ? ' ' : 0;
    }
    default:
      return 0;
  }
}

SHORT VkKeyScan(char ch) {
  // Search the keys that make characters, plain then shifted, with the state cleared.
  BYTE saved[256];
  GetKeyboardState(saved);
  BYTE state[256] = {};
  SHORT found = -1;
  for (int shift = 0; shift < 2 && found < 0; ++shift) {
    state[VK_SHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(state);
    for (UINT vk = 1; vk < 256 && found < 0; ++vk) {
      BYTE made = 0;
      // The keypad types digits and signs too; the main keys are the ones to answer.
      if (vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU || (vk >= VK_NUMPAD0 && vk <= VK_DIVIDE))
        continue;
      if (user::VirtualKeyToChar(vk, false, &made) && made == static_cast<BYTE>(ch)) {
        found = static_cast<SHORT>(vk | (shift ? 0x100 : 0));
      }
    }
  }
  if (found < 0 && static_cast<BYTE>(ch) >= 1 && static_cast<BYTE>(ch) <= 26) {
    found = static_cast<SHORT>(('A' + ch - 1) | 0x200);  // a control character is Ctrl with a letter
  }
  SetKeyboardState(saved);
  return found;
}

UINT GetDoubleClickTime() {
  return user::S().doubleClickTime;
}

BOOL SetDoubleClickTime(UINT ms) {
  user::S().doubleClickTime = ms ? ms : 500;
  return TRUE;
}

BOOL SwapMouseButton(BOOL swap) {
  BOOL was = user::S().swapped;
  user::S().swapped = swap != 0;
  return was;
}
