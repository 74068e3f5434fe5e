// The window layer's side of the screen: the input the display reads, the screen's size, the
// program gaining and losing the user's attention, and the close button.
#include "display.h"
#include "platform/user/user_private.h"

namespace user {
namespace {

// What was active and focused when the program lost the user's attention, to give back.
HWND gWasActive = nullptr;
HWND gWasFocus = nullptr;

void Mouse(int x, int y, int event) {
  UserInjectMouse(x, y, static_cast<UserMouseEvent>(event));
}
void Key(UINT vk, bool down) {
  UserInjectKey(vk, down);
}
void Character(BYTE ch) {
  UserInjectChar(ch);
}

void Resized(int, int) {
  ScreenSizeChanged();
}

}  // namespace

void ProgramAttention(bool active) {
  if (!active) {
    Wnd* a = ActiveWnd();
    if (!a) return;
    gWasActive = a->handle;
    Wnd* f = FocusWnd();
    gWasFocus = f && IsDescendant(a, f) ? f->handle : nullptr;
    DeactivateApp();
    return;
  }
  if (ActiveWnd()) return;
  Wnd* w = FromHandle(gWasActive);
  if (!w || !(w->style & WS_VISIBLE)) return;
  HWND focus = gWasFocus;
  if (ActivateWindow(w, WA_ACTIVE) && FromHandle(focus) && IsDescendant(ActiveWnd(), FromHandle(focus))) {
    SetFocus(focus);
  }
}

namespace {

void Activated(bool active) {
  ProgramAttention(active);
}

// The close button closes the active window or, with none, the topmost visible top-level one;
// with no window at all the program ends.
void CloseRequested() {
  Wnd* target = ActiveWnd();
  if (!target) {
    for (Wnd* w : Desktop()->children) {
      if ((w->style & WS_VISIBLE) && !w->destroying && !w->isIconTitle) {
        target = w;
        break;
      }
    }
  }
  if (target) {
    PostMessage(target->handle, WM_CLOSE, 0, 0);
  } else {
    PostQuitMessage(0);
  }
}

}  // namespace
}  // namespace user

void UserConnectDisplay() {
  DisplayInputSink sink;
  sink.mouse = user::Mouse;
  sink.key = user::Key;
  sink.character = user::Character;
  sink.resized = user::Resized;
  sink.activated = user::Activated;
  sink.closeRequested = user::CloseRequested;
  user::ConnectRealWindows(&sink);
  DisplaySetInputSink(sink);
}

bool UserOpenScreen(int argc, char** argv, LPCSTR title) {
  UserConnectDisplay();
  return DisplayChooseBackend(argc, argv, title);
}
