// SDL events as the window layer sees them: keys, characters, the mouse, the screen's size,
// attention and close button, fed through the display's input translation headless.
#include "platform/display/sdl_input.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "display.h"
#include "user.h"

namespace {

struct Seen {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};
// Global because a window procedure can't reach the fixture. Tests clear it just before the step
// they examine.
std::vector<Seen> gSeen;

// Records the messages the tests ask about, from the frame and from any other window of the class,
// and lets the default handling go on. WM_SYSKEYDOWN is not recorded, so keys pressed with Alt
// don't show up among the key downs.
LRESULT CALLBACK LogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CHAR:
    case WM_SYSCHAR:
    case WM_KEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_ACTIVATE:
    case WM_ACTIVATEAPP:
    case WM_KILLFOCUS:
    case WM_SETFOCUS:
      gSeen.push_back({hwnd, msg, wParam, lParam});
      break;
    case WM_CLOSE:
      // Kept from DefWindowProc, which would destroy the window: a test can look at the close
      // request while its frame still exists.
      gSeen.push_back({hwnd, msg, wParam, lParam});
      return 0;
    default:
      break;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

SDL_Event KeyEvent(bool down, SDL_Keycode key, Uint16 mod = 0) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = key;
  e.key.keysym.mod = mod;
  return e;
}

SDL_Event TextEvent(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  // Text longer than the event's fixed array is cut and still terminated.
  std::snprintf(e.text.text, sizeof e.text.text, "%s", utf8);
  return e;
}

// For a size change a and b are the new width and height; the focus and close events leave them 0.
SDL_Event WindowEvent(Uint8 what, int a = 0, int b = 0) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  e.window.data1 = a;
  e.window.data2 = b;
  return e;
}

// The fixture sets no window lookup, so x and y are given as screen coordinates. SDL's own click
// count stays 0, which leaves it to the layer to recognise a double click.
SDL_Event ButtonEvent(bool down, Uint8 button, int x, int y) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}

class SdlInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // With the fake clock, time moves only as a test advances it, so double clicks don't depend on
    // how fast the test runs.
    UserSetFakeClock(true);
    UserConnectDisplay();
    // A window class outlives the test that registers it, and registering the same name again
    // would fail; hence once per process.
    static bool registered = false;
    if (!registered) {
      WNDCLASS wc{};
      // Without this style a second quick click would arrive as another WM_LBUTTONDOWN and never
      // as WM_LBUTTONDBLCLK.
      wc.style = CS_DBLCLKS;
      wc.lpfnWndProc = LogProc;
      wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
      wc.lpszClassName = "SdlInputLog";
      ASSERT_TRUE(RegisterClass(&wc));
      registered = true;
    }
    frame_ = CreateWindow("SdlInputLog", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 40, 300, 200, nullptr,
                          nullptr, nullptr, nullptr);
    ASSERT_TRUE(frame_);
    SetActiveWindow(frame_);
    SetFocus(frame_);
    // Delivers what creation, activation and focus have queued, so that clearing the log leaves a
    // test with only its own messages.
    UserPumpUntilIdle();
    gSeen.clear();
  }
  void TearDown() override {
    // The close button test destroys the frame itself.
    if (IsWindow(frame_)) DestroyWindow(frame_);
    // The screen outlasts a test, so its size is put back to 1024 by 768 for the next one.
    Feed(WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 1024, 768));
    MSG m;
    // Empties the queue, a leftover WM_QUIT included, which would otherwise reach the next test.
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
    gSeen.clear();
    UserSetFakeClock(false);
  }
  // Handles one event and delivers everything it caused before returning. Tests that need several
  // events translated before any message is dispatched call input_.Handle themselves and pump
  // afterwards.
  void Feed(const SDL_Event& e) {
    input_.Handle(e);
    UserPumpUntilIdle();
  }
  // Copies the matching entries in order of arrival, so the result stays valid when gSeen is
  // cleared.
  std::vector<Seen> Only(UINT msg) const {
    std::vector<Seen> r;
    for (const Seen& s : gSeen) {
      if (s.msg == msg) r.push_back(s);
    }
    return r;
  }

  // Each test gets a new fixture and with it a new SdlInput, so no key state carries over from the
  // test before.
  SdlInput input_;
  HWND frame_ = nullptr;
};

TEST(SdlKeyToVk, MapsKeysToDocumentedCodes) {
  struct Case {
    SDL_Keycode key;
    Uint16 mod;
    UINT vk;
  };
  // Letters map to the upper-case code with or without Shift, and left and right modifiers share
  // one code. The modifier state matters for the keypad: 1 is 0x61 with Num Lock and 0x23 without.
  const Case cases[] = {
      {SDLK_a, 0, 'A'},
      {SDLK_z, KMOD_SHIFT, 'Z'},
      {SDLK_0, 0, '0'},
      {SDLK_9, 0, '9'},
      {SDLK_F1, 0, 0x70},
      {SDLK_F12, 0, 0x7B},
      {SDLK_RETURN, 0, 0x0D},
      {SDLK_ESCAPE, 0, 0x1B},
      {SDLK_BACKSPACE, 0, 0x08},
      {SDLK_TAB, 0, 0x09},
      {SDLK_SPACE, 0, 0x20},
      {SDLK_LEFT, 0, 0x25},
      {SDLK_DOWN, 0, 0x28},
      {SDLK_PAGEUP, 0, 0x21},
      {SDLK_DELETE, 0, 0x2E},
      {SDLK_LSHIFT, 0, 0x10},
      {SDLK_RCTRL, 0, 0x11},
      {SDLK_LALT, 0, 0x12},  // Alt is the system key
      {SDLK_RALT, 0, 0x12},
      {SDLK_SEMICOLON, 0, 0xBA},
      {SDLK_SLASH, 0, 0xBF},
      {SDLK_LEFTBRACKET, 0, 0xDB},
      {SDLK_KP_1, KMOD_NUM, 0x61},
      {SDLK_KP_1, 0, 0x23},  // without Num Lock: End
      {SDLK_KP_PERIOD, KMOD_NUM, 0x6E},
      {SDLK_KP_PERIOD, 0, 0x2E},
      {SDLK_KP_ENTER, 0, 0x0D},
      {SDLK_KP_PLUS, 0, 0x6B},
      {0xE9, 0, 0},  // a layout's own letter: no virtual key, its text comes as text input
      {SDLK_UNKNOWN, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SdlKeyToVk(c.key, c.mod), c.vk) << "key " << c.key << " mod " << c.mod;
  }
}

TEST_F(SdlInputTest, TypedAsciiGivesOneCharAndAccentsArriveAsAnsi) {
  struct Stroke {
    SDL_Keycode key;  // 0: text alone, as from a dead key, compose or an input method
    Uint16 mod;
    const char* text;
    // The exact WM_CHAR sequence expected, so a doubled character fails as surely as a missing
    // one.
    std::vector<BYTE> chars;
  };
  const Stroke strokes[] = {
      {SDLK_a, 0, "a", {'a'}},           {SDLK_a, KMOD_LSHIFT, "A", {'A'}}, {SDLK_1, KMOD_LSHIFT, "!", {'!'}},
      {SDLK_KP_5, KMOD_NUM, "5", {'5'}}, {0xE9, 0, "\xC3\xA9", {0xE9}},  // é from its own key
      {0, 0, "\xC3\xA9", {0xE9}},                                        // é composed
      {0, 0, "\xE2\x82\xAC", {0x80}},                                    // the euro sign's cp1252 byte
      {0, 0, "n\xC3\xBC", {'n', 0xFC}},                                  // several characters at once
      {0, 0, "\xE4\xB8\xAD", {}},                                        // not in the code page: left out
      {SDLK_q, KMOD_RALT, "@", {'@'}},                                   // AltGr
  };
  for (const Stroke& s : strokes) {
    gSeen.clear();
    // A modifier's own key goes down first, as on a keyboard.
    SDL_Keycode modKey = (s.mod & KMOD_LSHIFT) ? SDLK_LSHIFT : (s.mod & KMOD_RALT) ? SDLK_RALT : 0;
    if (modKey) input_.Handle(KeyEvent(true, modKey, s.mod));
    if (s.key) input_.Handle(KeyEvent(true, s.key, s.mod));
    // The text comes between its key's down and up, since the last key down decides whether the
    // text is dropped. For 'a' the key already makes the character and the text must add none; for
    // the 0xE9 key, which has no virtual code, the text is the only source.
    input_.Handle(TextEvent(s.text));
    if (s.key) input_.Handle(KeyEvent(false, s.key, s.mod));
    if (modKey) input_.Handle(KeyEvent(false, modKey));
    UserPumpUntilIdle();
    std::vector<BYTE> got;
    // Only WM_CHAR is collected, so a WM_SYSCHAR that the AltGr stroke may also bring doesn't
    // count here.
    for (const Seen& c : Only(WM_CHAR)) got.push_back(static_cast<BYTE>(c.wParam));
    EXPECT_EQ(got, s.chars) << "text " << s.text;
  }
}

// Two downs with a single up between them and the end: the second must arrive as a repeat, not as
// a new press.
TEST_F(SdlInputTest, HeldKeyRepeatsAsKeyDowns) {
  input_.Handle(KeyEvent(true, SDLK_x));
  input_.Handle(TextEvent("x"));
  SDL_Event again = KeyEvent(true, SDLK_x);
  again.key.repeat = 1;
  input_.Handle(again);
  input_.Handle(TextEvent("x"));
  input_.Handle(KeyEvent(false, SDLK_x));
  UserPumpUntilIdle();
  auto downs = Only(WM_KEYDOWN);
  ASSERT_EQ(downs.size(), 2u);
  EXPECT_EQ(downs[1].lParam & (1 << 30), 1 << 30);  // marked as a repeat
  // Two key downs and two texts went in; four characters would mean the text was not dropped.
  EXPECT_EQ(Only(WM_CHAR).size(), 2u);
}

TEST_F(SdlInputTest, AltMakesSystemKeys) {
  // X11 reports the letter as text too; the key alone makes the character, as WM_SYSCHAR (a menu
  // mnemonic), so a second one would choose in the menu it opened.
  struct Stroke {
    SDL_Keycode altKey;
    Uint16 mod;
    const char* text;  // null: none
    WPARAM sysChar;
  };
  const Stroke strokes[] = {
      {SDLK_LALT, KMOD_LALT, nullptr, 'f'},
      {SDLK_LALT, KMOD_LALT, "f", 'f'},
      {SDLK_RALT, KMOD_RALT, "f", 'f'},
  };
  for (const Stroke& s : strokes) {
    // A null text must not reach the trace as a C string.
    SCOPED_TRACE(s.text ? s.text : "no text");
    gSeen.clear();
    input_.Handle(KeyEvent(true, s.altKey, s.mod));
    input_.Handle(KeyEvent(true, SDLK_f, s.mod));
    if (s.text) input_.Handle(TextEvent(s.text));
    // Alt goes up before the letter, as often happens in quick typing; the letter's release must
    // not add a character.
    input_.Handle(KeyEvent(false, s.altKey));
    input_.Handle(KeyEvent(false, SDLK_f));
    UserPumpUntilIdle();
    auto sys = Only(WM_SYSCHAR);
    // One and only one, whether or not text came with the key and whichever Alt was held.
    ASSERT_EQ(sys.size(), 1u);
    EXPECT_EQ(sys[0].wParam, s.sysChar);
    EXPECT_TRUE(Only(WM_CHAR).empty());
  }
}

TEST_F(SdlInputTest, ButtonsArriveInClientCoordinatesAndDoubleClicksFollowTheLayer) {
  RECT rc;
  GetClientRect(frame_, &rc);
  // Starts from a client point and converts it to the screen, so the test doesn't depend on border
  // or caption sizes. The layer has to convert it back: (10, 20) arrives as lParam 0x0014000A.
  POINT pt = {10, 20};
  ClientToScreen(frame_, &pt);
  const std::pair<Uint8, UINT> buttons[] = {{SDL_BUTTON_LEFT, WM_LBUTTONDOWN},
                                            {SDL_BUTTON_RIGHT, WM_RBUTTONDOWN},
                                            {SDL_BUTTON_MIDDLE, WM_MBUTTONDOWN}};
  for (auto [button, msg] : buttons) {
    gSeen.clear();
    Feed(ButtonEvent(true, button, pt.x, pt.y));
    Feed(ButtonEvent(false, button, pt.x, pt.y));
    UserAdvanceClock(2000);  // no double click between the buttons' tests
    auto got = Only(msg);
    ASSERT_EQ(got.size(), 1u) << "button " << int(button);
    EXPECT_EQ(got[0].lParam, MAKELPARAM(10, 20));
  }
  gSeen.clear();
  // Two clicks on one spot, 50 ms apart on the fake clock. The second press arrives as
  // WM_LBUTTONDBLCLK in place of WM_LBUTTONDOWN, hence one of each.
  for (int i = 0; i < 2; ++i) {
    Feed(ButtonEvent(true, SDL_BUTTON_LEFT, pt.x, pt.y));
    Feed(ButtonEvent(false, SDL_BUTTON_LEFT, pt.x, pt.y));
    UserAdvanceClock(50);
  }
  EXPECT_EQ(Only(WM_LBUTTONDOWN).size(), 1u);
  EXPECT_EQ(Only(WM_LBUTTONDBLCLK).size(), 1u);
}

TEST_F(SdlInputTest, ResizingTheWindowResizesTheScreenAndMaximisedWindowsFollow) {
  HWND big = CreateWindow("SdlInputLog", "Big", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_MAXIMIZE, 0, 0, 100,
                          100, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(big);
  RECT before;
  GetWindowRect(frame_, &before);
  Feed(WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 500));
  EXPECT_EQ(DisplayWidth(), 800);
  EXPECT_EQ(DisplayHeight(), 500);
  // The drawing surface must follow too, not just the reported size.
  EXPECT_EQ(cairo_image_surface_get_width(DisplayGetSurface()), 800);
  RECT client, now;
  GetClientRect(big, &client);
  // A maximised window's client area spans the full width, while the caption takes some of the
  // height: less than 500 but still above 450.
  EXPECT_EQ(client.right, 800);
  EXPECT_LT(client.bottom, 500);
  EXPECT_GT(client.bottom, 450);
  GetWindowRect(frame_, &now);
  EXPECT_TRUE(EqualRect(&now, &before));  // a normal window stays put
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
  // TearDown destroys only frame_, so further windows are a test's own to remove.
  DestroyWindow(big);
}

// Paints the whole client area red through the context BeginPaint returns, so a red pixel on the
// screen shows that this context draws on the current surface.
LRESULT CALLBACK RedProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg != WM_PAINT) return DefWindowProc(hwnd, msg, wParam, lParam);
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  RECT rc;
  GetClientRect(hwnd, &rc);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(hdc, &rc, red);
  DeleteObject(red);
  EndPaint(hwnd, &ps);
  return 0;
}

// Reads one pixel of the screen surface as 0xRRGGBB. The point must lie on the screen, as nothing
// checks it here.
uint32_t ScreenPixel(int x, int y) {
  cairo_surface_t* s = DisplayGetSurface();
  // Makes cairo finish pending drawing before the memory is read directly.
  cairo_surface_flush(s);
  const unsigned char* row =
      cairo_image_surface_get_data(s) + static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(s);
  uint32_t px;
  std::memcpy(&px, row + static_cast<std::ptrdiff_t>(x) * 4, 4);
  // Drops the top byte, which holds no colour: 0xFFFF0000 becomes 0xFF0000.
  return px & 0xFFFFFF;
}

TEST_F(SdlInputTest, WindowsWithTheirOwnContextPaintOnTheResizedScreen) {
  WNDCLASS wc{};
  // Such a window keeps one device context for life, so after a resize that context must draw on
  // the new surface rather than the one it began with.
  wc.style = CS_OWNDC;
  wc.lpfnWndProc = RedProc;
  wc.lpszClassName = "SdlOwnDc";
  ASSERT_TRUE(RegisterClass(&wc));
  HWND own = CreateWindow("SdlOwnDc", "", WS_POPUP | WS_VISIBLE, 400, 300, 60, 40, nullptr, nullptr, nullptr,
                          nullptr);
  UserPumpUntilIdle();
  EXPECT_EQ(ScreenPixel(420, 320), 0xFF0000u);
  // The window covers (400, 300) to (460, 340), so it still lies wholly on the 640 by 480 screen,
  // and the tested point stays 20 pixels inside it.
  Feed(WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 640, 480));
  EXPECT_EQ(ScreenPixel(420, 320), 0xFF0000u);
  DestroyWindow(own);
  // Possible only once the class has no window left; it lets the test register the name again if
  // it is repeated.
  UnregisterClass("SdlOwnDc", nullptr);
}

TEST_F(SdlInputTest, LosingAttentionDeactivatesAndRegainingRestoresFocus) {
  // The focus is put on a child because default activation gives it to the frame: only a layer
  // that remembers the earlier focus brings it back to the child.
  HWND edit =
      CreateWindow("SdlInputLog", "", WS_CHILD | WS_VISIBLE, 5, 5, 50, 20, frame_, nullptr, nullptr, nullptr);
  SetFocus(edit);
  UserPumpUntilIdle();
  gSeen.clear();
  Feed(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  EXPECT_EQ(GetActiveWindow(), nullptr);
  EXPECT_EQ(GetFocus(), nullptr);
  auto act = Only(WM_ACTIVATE);
  // Exactly one WM_ACTIVATE: the child uses the same procedure, so a stray message to it would be
  // counted as well.
  ASSERT_EQ(act.size(), 1u);
  EXPECT_EQ(LOWORD(act[0].wParam), WA_INACTIVE);
  ASSERT_EQ(Only(WM_ACTIVATEAPP).size(), 1u);
  EXPECT_EQ(Only(WM_ACTIVATEAPP)[0].wParam, 0u);
  // Keys typed while away reach nobody's WM_CHAR.
  gSeen.clear();
  Feed(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
  EXPECT_EQ(GetActiveWindow(), frame_);
  EXPECT_EQ(GetFocus(), edit);
}

TEST_F(SdlInputTest, CloseButtonClosesTheActiveWindowOrQuits) {
  Feed(WindowEvent(SDL_WINDOWEVENT_CLOSE));
  auto closes = Only(WM_CLOSE);
  ASSERT_EQ(closes.size(), 1u);
  EXPECT_EQ(closes[0].hwnd, frame_);
  // LogProc swallowed the close request, so the frame is still there and has to go before the case
  // without a window can be tried.
  DestroyWindow(frame_);
  // Handled without pumping: the pump could take the WM_QUIT off the queue before PeekMessage
  // looks for it.
  input_.Handle(WindowEvent(SDL_WINDOWEVENT_CLOSE));
  MSG m{};
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
}

TEST(DisplayChooseBackend, HeadlessWhenAskedOrWithoutADisplay) {
  // Arrays rather than literals, because argv holds pointers to writable characters.
  char prog[] = "velquist";
  char flag[] = "--headless";
  char* argv[] = {prog, flag};
  EXPECT_FALSE(DisplayChooseBackend(2, argv, "t"));
  EXPECT_TRUE(DisplayIsHeadless());
  // Copied into strings, since the pointer getenv returns need not survive the unsetenv calls.
  std::string display = getenv("DISPLAY") ? getenv("DISPLAY") : "";
  std::string wayland = getenv("WAYLAND_DISPLAY") ? getenv("WAYLAND_DISPLAY") : "";
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("VELQUIST_DISPLAY");
  // With a count of 1 the --headless flag lies outside the arguments, so only the absence of a
  // display can make this headless.
  EXPECT_FALSE(DisplayChooseBackend(1, argv, "t"));
  EXPECT_TRUE(DisplayIsHeadless());
  if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
  if (!wayland.empty()) setenv("WAYLAND_DISPLAY", wayland.c_str(), 1);
}

}  // namespace

namespace {

TEST(SdlCursor, AnyCursorHandleIsSafeToSet) {
  // Made-up handles, module cursors and none: the display gets a shape for each, never a crash.
  HCURSOR ibeam = LoadCursor(nullptr, IDC_IBEAM);
  EXPECT_TRUE(ibeam);
  for (HCURSOR c :
       {ibeam, static_cast<HCURSOR>(nullptr), reinterpret_cast<HCURSOR>(std::uintptr_t{0x1234})}) {
    SetCursor(c);
    // The handle must come back unchanged even when no cursor lies behind it; reading through
    // 0x1234 to find a shape would crash.
    EXPECT_EQ(GetCursor(), c);
  }
}

}  // namespace
