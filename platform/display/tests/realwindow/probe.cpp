// A frame window with a child, an MDI client and a menu, for driving a real desktop from outside: it
// logs the mouse clicks, characters, sizes, activations and system commands it receives on stdout,
// one line each.
//   probe [--headless] [--snapshot FILE]
// Headless it paints once, saves the frame's picture to FILE and exits; on a real desktop it runs
// until Escape or until the frame is closed. F2 maximises the frame; the Window menu opens a message
// box (Alt+W M) and a modeless palette window (Alt+W P).
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "user.h"

namespace {

// Both IDs stay below 1000, the first ID handed to the MDI client for its own children, so a
// WM_COMMAND can't mean both.
constexpr UINT kMessageCommand = 101;
constexpr UINT kPaletteCommand = 102;
// The child ends at 20 + 100 = 120, which leaves 20 pixels between it and the MDI client.
constexpr int kMdiTop = 140;

// Each handle is null until its CreateWindow call has returned. Messages sent during creation
// therefore log as "other", and the frame's WM_SIZE branch passes them over.
HWND gFrame = nullptr;
HWND gChild = nullptr;
HWND gMdi = nullptr;
HWND gPalette = nullptr;

// Flushes after each line: stdout to a pipe is buffered in blocks, and a driver waiting for a line
// would otherwise not get it in time. The attribute lets the compiler check arguments against the
// format.
__attribute__((format(printf, 1, 2))) void Log(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::vprintf(fmt, args);
  va_end(args);
  std::printf("\n");
  std::fflush(stdout);
}

const char* NameOf(HWND hwnd) {
  if (hwnd == gFrame) return "frame";
  if (hwnd == gChild) return "child";
  if (hwnd == gPalette) return "palette";
  return "other";
}

const char* CommandName(WPARAM command) {
  // The system uses the low four bits of a WM_SYSCOMMAND code for itself, so they are masked off:
  // 0xF032 still counts as SC_MAXIMIZE, 0xF030. Other commands, such as moving, give null and go
  // unlogged.
  switch (command & 0xFFF0) {
    case SC_MINIMIZE:
      return "minimize";
    case SC_MAXIMIZE:
      return "maximize";
    case SC_RESTORE:
      return "restore";
    case SC_CLOSE:
      return "close";
    default:
      return nullptr;
  }
}

// Creates the palette on first use, 20 pixels right of wherever the frame is now, and afterwards
// shows the same window again. WM_DESTROY clears gPalette, so a closed palette is created anew.
// The frame owns it but stays enabled.
void ShowPalette() {
  if (!gPalette) {
    RECT frame;
    GetWindowRect(gFrame, &frame);
    gPalette = CreateWindow("ProbeWindow", "Probe palette", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU,
                            frame.right + 20, frame.top, 240, 140, gFrame, nullptr, nullptr, nullptr);
  }
  ShowWindow(gPalette, SW_SHOWNORMAL);
}

LRESULT CALLBACK ProbeProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const char* name = NameOf(hwnd);
  switch (msg) {
    case WM_LBUTTONDOWN:
      // The words are read as signed, since client coordinates can be negative: 0xFFFB logs as -5,
      // not 65531.
      Log("LBUTTONDOWN %s %d %d", name, static_cast<short>(LOWORD(lParam)),
          static_cast<short>(HIWORD(lParam)));
      return 0;
    case WM_CHAR:
      Log("CHAR %02x", static_cast<int>(wParam & 0xFF));
      return 0;
    case WM_KEYDOWN:
      // Destroys the frame whichever probe window has the focus; its WM_DESTROY then ends the
      // message loop.
      if (wParam == VK_ESCAPE) DestroyWindow(gFrame);
      if (wParam == VK_F2) ShowWindow(gFrame, SW_MAXIMIZE);
      return 0;
    case WM_SIZE:
      if (hwnd == gFrame) {
        Log("SIZE %d %d", LOWORD(lParam), HIWORD(lParam));
        int width = LOWORD(lParam), height = HIWORD(lParam);
        // A minimised frame reports no usable size, so the MDI client keeps its last one.
        // Otherwise it takes all below kMdiTop: a 640 by 480 client area gives it 640 by 340 at
        // (0, 140), and one under 140 high gives height 0, never a negative one.
        if (gMdi && wParam != SIZE_MINIMIZED) {
          MoveWindow(gMdi, 0, kMdiTop, width, height > kMdiTop ? height - kMdiTop : 0, TRUE);
          RECT mdi;
          GetClientRect(gMdi, &mdi);
          Log("MDI %d %d", static_cast<int>(mdi.right), static_cast<int>(mdi.bottom));
        }
      }
      return 0;
    case WM_ACTIVATE:
      if (hwnd == gFrame || hwnd == gPalette)
        Log("ACTIVATE %s %d", name, LOWORD(wParam) != WA_INACTIVE ? 1 : 0);
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_SYSCOMMAND:
      // Logged before the default handling, so this line precedes the SIZE or DESTROY lines that
      // the command brings about.
      if (const char* command = CommandName(wParam)) Log("SYSCOMMAND %s %s", name, command);
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_INITMENU:
      Log("MENU %s", name);
      return 0;
    case WM_COMMAND:
      if (LOWORD(wParam) == kMessageCommand) {
        // The box runs its own message loop, so MESSAGEBOX is logged only once it has been
        // answered.
        int answer = MessageBox(gFrame, "Hello from the probe", "Probe message", MB_OK | MB_ICONINFORMATION);
        Log("MESSAGEBOX %d", answer);
      } else if (LOWORD(wParam) == kPaletteCommand) {
        ShowPalette();
      }
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hwnd, &ps);
      RECT rc;
      GetClientRect(hwnd, &rc);
      if (hwnd == gChild) {
        HBRUSH b = CreateSolidBrush(RGB(0, 128, 128));
        FillRect(hdc, &rc, b);
        DeleteObject(b);
        SetBkMode(hdc, TRANSPARENT);
        SetTextColor(hdc, RGB(255, 255, 255));
        // The last argument counts characters and has to change with the text.
        TextOut(hdc, 8, 8, "Child", 5);
      } else {
        MoveTo(hdc, 0, rc.bottom - 1);
        LineTo(hdc, rc.right, 0);
        TextOut(hdc, 10, rc.bottom - 30, "Velquist", 8);
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_DESTROY:
      Log("DESTROY %s", name);
      if (hwnd == gPalette) gPalette = nullptr;
      // Only the frame ends the program; closing the palette leaves the loop running.
      if (hwnd == gFrame) PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

HMENU MakeMenuBar() {
  HMENU bar = CreateMenu();
  HMENU window = CreatePopupMenu();
  AppendMenu(window, MF_STRING, kMessageCommand, "&Message...");
  AppendMenu(window, MF_STRING, kPaletteCommand, "&Palette");
  AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(window), "&Window");
  return bar;
}

}  // namespace

int main(int argc, char** argv) {
  const char* snapshot = nullptr;
  bool headless = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--snapshot") == 0 && i + 1 < argc) snapshot = argv[++i];
    if (std::strcmp(argv[i], "--headless") == 0) headless = true;
  }
  // With --headless the result doesn't matter. Without it, a missing real screen is exit status 2,
  // distinct from 3 (class), 4 (windows) and 5 (snapshot).
  bool real = UserOpenScreen(argc, argv, "Velquist probe");
  if (!headless && !real) {
    std::fprintf(stderr, "probe: no real screen\n");
    return 2;
  }
  WNDCLASS wc{};
  wc.lpfnWndProc = ProbeProc;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
  wc.lpszClassName = "ProbeWindow";
  if (!RegisterClass(&wc)) return 3;
  gFrame = CreateWindow("ProbeWindow", "Probe frame", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 40, 30, 400, 320,
                        nullptr, MakeMenuBar(), nullptr, nullptr);
  gChild = CreateWindow("ProbeWindow", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 20, 20, 150, 100, gFrame,
                        nullptr, nullptr, nullptr);
  CLIENTCREATESTRUCT ccs{nullptr, 1000};
  // The 10 by 10 size is provisional: the frame's WM_SIZE handling lays the MDI client out.
  gMdi = CreateWindow("MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, kMdiTop, 10, 10,
                      gFrame, nullptr, nullptr, &ccs);
  if (!gFrame || !gChild || !gMdi) return 4;
  ShowWindow(gFrame, SW_SHOWNORMAL);
  UpdateWindow(gFrame);
  SetFocus(gFrame);

  RECT frame, client;
  GetWindowRect(gFrame, &frame);
  GetClientRect(gFrame, &client);
  POINT child = {0, 0}, origin = {0, 0};
  ClientToScreen(gChild, &child);
  ClientToScreen(gFrame, &origin);
  Log("FRAME %d %d %d %d", static_cast<int>(frame.left), static_cast<int>(frame.top),
      static_cast<int>(frame.right - frame.left), static_cast<int>(frame.bottom - frame.top));
  // What a desktop window of its own shows of it: the frame less its 3.1 borders and caption.
  int bx = GetSystemMetrics(SM_CXFRAME), by = GetSystemMetrics(SM_CYFRAME);
  // With borders of 4 and an SM_CYCAPTION of 20, a frame of 400 by 320 at (40, 30) is shown from
  // (44, 53), 392 wide and 320 - 8 - 19 = 293 high.
  int caption = GetSystemMetrics(SM_CYCAPTION) - 1;
  Log("SHOWN %d %d %d %d", static_cast<int>(frame.left) + bx, static_cast<int>(frame.top) + by + caption,
      static_cast<int>(frame.right - frame.left) - 2 * bx,
      static_cast<int>(frame.bottom - frame.top) - 2 * by - caption);
  Log("CLIENT frame %d %d %d %d", static_cast<int>(origin.x), static_cast<int>(origin.y),
      static_cast<int>(client.right), static_cast<int>(client.bottom));
  Log("CLIENT child %d %d", static_cast<int>(child.x), static_cast<int>(child.y));

  if (headless) {
    // Painting has to be finished before the picture is saved.
    UserPumpUntilIdle();
    return snapshot && !UserSaveWindowPNG(gFrame, snapshot) ? 5 : 0;
  }
  MSG msg;
  bool announced = false;
  for (;;) {
    // Peeks without removing, so GetMessage below still gets the message. READY comes once, when
    // the queue is first found empty; after that the loop simply blocks in GetMessage.
    if (!announced && !PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      // Painted and shown: the driver may look now.
      Log("READY");
      announced = true;
    }
    // Zero is WM_QUIT and a negative result an error; both end the loop.
    if (GetMessage(&msg, nullptr, 0, 0) <= 0) break;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  Log("END");
  return 0;
}
