// The driving aids: fake time, pumping until idle, snapshots, and the display's input sink.
#include "display.h"
#include "kernel/time.h"
#include "platform/user/control_private.h"
#include "platform/user/user_private.h"

void UserSetFakeClock(bool fake) {
  SetFakeClock(fake);
}

void UserAdvanceClock(DWORD ms) {
  AdvanceFakeClock(ms);
}

int UserPumpUntilIdle(int limit) {
  int count = 0;
  MSG msg;
  while (count < limit && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // Leave the quit for the caller's own loop.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
    ++count;
  }
  return count;
}

BOOL UserSaveScreenPNG(const char* path) {
  return DisplaySaveScreenPNG(path);
}

BOOL UserSaveWindowPNG(HWND hwnd, const char* path) {
  RECT rc;
  if (!GetWindowRect(hwnd, &rc)) return FALSE;
  user::Wnd* w = user::FromHandle(hwnd);
  POINT origin{};
  if (user::OwnSurface(w, &origin)) {
    return DisplaySaveWindowRectPNG(reinterpret_cast<DisplayWindowId>(user::TopLevelOf(w)->handle), &rc,
                                    path);
  }
  return DisplaySaveRectPNG(&rc, path);
}

namespace {

// Input a display backend reads reaches the window layer from the start.
struct SinkInstaller {
  SinkInstaller() { UserConnectDisplay(); }
};

SinkInstaller gInstaller;

}  // namespace

BOOL UserControlTextRoom(HWND control, SIZE* needed, SIZE* room) {
  if (!IsWindow(control) || !needed || !room) return FALSE;
  char cls[32];
  GetClassName(control, cls, sizeof cls);
  HDC hdc = GetDC(control);
  bool known = false;
  if (user::CompareText(cls, "BUTTON") == 0)
    known = user::ButtonTextRoom(control, hdc, needed, room);
  else if (user::CompareText(cls, "STATIC") == 0)
    known = user::StaticTextRoom(control, hdc, needed, room);
  ReleaseDC(control, hdc);
  return known;
}
