// A frame window with a child, for driving a real screen from outside: it logs the mouse clicks,
// characters and sizes it receives on stdout, one line each.
//   probe [--headless] [--snapshot FILE]
// Headless it paints once, saves the frame's picture to FILE and exits; on a real screen it runs
// until Escape. F2 maximises the frame.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "user.h"

namespace {

HWND gFrame = nullptr;
HWND gChild = nullptr;

__attribute__((format(printf, 1, 2))) void Log(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::vprintf(fmt, args);
  va_end(args);
  std::printf("\n");
  std::fflush(stdout);
}

LRESULT CALLBACK ProbeProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const char* name = hwnd == gChild ? "child" : "frame";
  switch (msg) {
    case WM_LBUTTONDOWN:
      Log("LBUTTONDOWN %s %d %d", name, static_cast<short>(LOWORD(lParam)),
          static_cast<short>(HIWORD(lParam)));
      return 0;
    case WM_CHAR:
      Log("CHAR %02x", static_cast<int>(wParam & 0xFF));
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE) DestroyWindow(gFrame);
      if (wParam == VK_F2) ShowWindow(gFrame, SW_MAXIMIZE);
      return 0;
    case WM_SIZE:
      if (hwnd == gFrame) Log("SIZE %d %d", LOWORD(lParam), HIWORD(lParam));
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
      if (hwnd == gFrame) PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const char* snapshot = nullptr;
  bool headless = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--snapshot") == 0 && i + 1 < argc) snapshot = argv[++i];
    if (std::strcmp(argv[i], "--headless") == 0) headless = true;
  }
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
  gFrame = CreateWindow("ProbeWindow", "Probe frame", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 40, 30, 400, 300,
                        nullptr, nullptr, nullptr, nullptr);
  gChild = CreateWindow("ProbeWindow", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 20, 20, 150, 100, gFrame,
                        nullptr, nullptr, nullptr);
  if (!gFrame || !gChild) return 4;
  ShowWindow(gFrame, SW_SHOWNORMAL);
  UpdateWindow(gFrame);
  SetFocus(gFrame);

  RECT frame;
  GetWindowRect(gFrame, &frame);
  POINT child = {0, 0}, client = {0, 0};
  ClientToScreen(gChild, &child);
  ClientToScreen(gFrame, &client);
  Log("FRAME %d %d %d %d", static_cast<int>(frame.left), static_cast<int>(frame.top),
      static_cast<int>(frame.right - frame.left), static_cast<int>(frame.bottom - frame.top));
  Log("CLIENT frame %d %d", static_cast<int>(client.x), static_cast<int>(client.y));
  Log("CLIENT child %d %d", static_cast<int>(child.x), static_cast<int>(child.y));

  if (headless) {
    UserPumpUntilIdle();
    return snapshot && !UserSaveWindowPNG(gFrame, snapshot) ? 5 : 0;
  }
  MSG msg;
  bool announced = false;
  for (;;) {
    if (!announced && !PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      // Painted and shown: the driver may look now.
      Log("READY");
      announced = true;
    }
    if (GetMessage(&msg, nullptr, 0, 0) <= 0) break;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return 0;
}
