// Keyboard focus, activation of top-level windows, mouse capture and enabling.
#include "platform/user/user_private.h"

namespace user {
namespace {

HWND gFocus = nullptr;
HWND gActive = nullptr;
HWND gCapture = nullptr;

bool CanActivate(const Wnd* w) {
  return w && !w->destroying && !w->isIconTitle && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED);
}

void SendActivateApp(bool active, HWND other) {
  std::vector<HWND> tops;
  for (Wnd* t : Desktop()->children) tops.push_back(t->handle);
  for (HWND h : tops) SendMessage(h, WM_ACTIVATEAPP, active, reinterpret_cast<LPARAM>(other));
}

void Deactivate(HWND old, HWND next) {
  if (!FromHandle(old)) return;
  SendMessage(old, WM_NCACTIVATE, FALSE, 0);
  if (Wnd* o = FromHandle(old)) {
    WPARAM minimized = (o->style & WS_MINIMIZE) ? 1 : 0;
    SendMessage(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, minimized), reinterpret_cast<LPARAM>(next));
  }
}

}  // namespace

Wnd* FocusWnd() {
  return FromHandle(gFocus);
}
Wnd* CaptureWnd() {
  return FromHandle(gCapture);
}
Wnd* ActiveWnd() {
  return FromHandle(gActive);
}

void DeactivateApp() {
  HWND old = FromHandle(gActive) ? gActive : nullptr;
  if (!old) return;
  Deactivate(old, nullptr);
  gActive = nullptr;
  SendActivateApp(false, nullptr);
  if (FromHandle(gFocus)) SetFocus(nullptr);
}

bool ActivateWindow(Wnd* w, int how) {
  CallGuard guard;
  w = TopLevelOf(w);
  if (!w || w == Desktop() || w->destroying || (w->style & WS_DISABLED)) return false;
  HWND hwnd = w->handle;
  if (gActive == hwnd && FromHandle(gActive)) return true;
  HWND old = FromHandle(gActive) ? gActive : nullptr;
  if (HooksPresent(WH_CBT)) {
    CBTACTIVATESTRUCT cbt{how == WA_CLICKACTIVE, old};
    if (CallHooks(WH_CBT, HCBT_ACTIVATE, reinterpret_cast<WPARAM>(hwnd), reinterpret_cast<LPARAM>(&cbt))) {
      return false;
    }
    if (!(w = FromHandle(hwnd))) return false;
  }
  Deactivate(old, hwnd);
  if (!(w = FromHandle(hwnd))) return false;
  // The focus does not stay in a window that is no longer active.
  if (Wnd* f = FromHandle(gFocus); f && old && TopLevelOf(f) == FromHandle(old)) SetFocus(nullptr);
  if (!old) SendActivateApp(true, nullptr);
  if (!(w = FromHandle(hwnd))) return false;
  gActive = hwnd;
  if (w->owner) w->owner->lastActivePopup = hwnd;
  SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  if (!(w = FromHandle(hwnd)) || gActive != hwnd) return false;
  RealWindowActivated(w);
  SendMessage(hwnd, WM_NCACTIVATE, TRUE, 0);
  if (!(w = FromHandle(hwnd)) || gActive != hwnd) return false;
  WPARAM minimized = (w->style & WS_MINIMIZE) ? 1 : 0;
  SendMessage(hwnd, WM_ACTIVATE, MAKEWPARAM(how, minimized), reinterpret_cast<LPARAM>(old));
  return FromHandle(hwnd) != nullptr;
}

void ActivateNextAfter(Wnd* w, bool keepIfNone) {
  CallGuard guard;
  HWND gone = w->handle;
  Wnd* next = nullptr;
  if (w->owner && CanActivate(w->owner)) next = w->owner;
  for (Wnd* t : Desktop()->children) {
    if (next) break;
    if (t != w && CanActivate(t) && !(t->style & WS_MINIMIZE) && !IsDescendant(w, t)) next = t;
  }
  if (next) {
    ActivateWindow(next, WA_ACTIVE);
    return;
  }
  if (gActive != gone || keepIfNone) return;
  Deactivate(gone, nullptr);
  gActive = nullptr;
  if (gFocus) SetFocus(nullptr);
  SendActivateApp(false, nullptr);
}

void FocusWindowGone(Wnd* w) {
  CallGuard guard;
  if (Wnd* c = FromHandle(gCapture); c && IsDescendant(w, c)) ReleaseCapture();
  if (Wnd* f = FromHandle(gFocus); f && IsDescendant(w, f)) {
    Wnd* parent = w->IsChild() ? w->parent : nullptr;
    if (parent && !parent->destroying)
      SetFocus(parent->handle);
    else
      SetFocus(nullptr);
  }
  if (Wnd* a = FromHandle(gActive); a && IsDescendant(w, a)) ActivateNextAfter(a);
  if (Wnd* a = FromHandle(gActive); a && IsDescendant(w, a)) gActive = nullptr;
}

}  // namespace user

using user::Wnd;

HWND SetFocus(HWND hwnd) {
  user::CallGuard guard;
  HWND old = user::FromHandle(user::gFocus) ? user::gFocus : nullptr;
  if (!hwnd) {
    user::gFocus = nullptr;
    if (old) SendMessage(old, WM_KILLFOCUS, 0, 0);
    return old;
  }
  Wnd* w = user::FromHandle(hwnd);
  if (!w || w == user::Desktop() || w->destroying || !user::ReallyEnabled(w)) return nullptr;
  Wnd* top = user::TopLevelOf(w);
  if (top && user::gActive != top->handle) {
    if (!user::ActivateWindow(top, WA_ACTIVE)) return nullptr;
    if (!(w = user::FromHandle(hwnd))) return nullptr;
    old = user::FromHandle(user::gFocus) ? user::gFocus : nullptr;
  }
  if (old == hwnd) return old;
  if (user::HooksPresent(WH_CBT) &&
      user::CallHooks(WH_CBT, HCBT_SETFOCUS, reinterpret_cast<WPARAM>(hwnd), reinterpret_cast<LPARAM>(old))) {
    return nullptr;
  }
  if (old) {
    SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    if (!user::FromHandle(hwnd)) return nullptr;
  }
  user::gFocus = hwnd;
  SendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

HWND GetFocus() {
  return user::FromHandle(user::gFocus) ? user::gFocus : nullptr;
}

HWND SetActiveWindow(HWND hwnd) {
  HWND old = GetActiveWindow();
  Wnd* w = user::FromHandle(hwnd);
  if (!w) return nullptr;
  if (!user::ActivateWindow(w, WA_ACTIVE)) return nullptr;
  return old;
}

HWND GetActiveWindow() {
  return user::FromHandle(user::gActive) ? user::gActive : nullptr;
}
BOOL SetForegroundWindow(HWND hwnd) {
  return SetActiveWindow(hwnd) != nullptr || GetActiveWindow() == hwnd;
}
HWND GetForegroundWindow() {
  return GetActiveWindow();
}

HWND SetCapture(HWND hwnd) {
  HWND old = GetCapture();
  Wnd* w = user::FromHandle(hwnd);
  if (!w) return old;
  user::gCapture = hwnd;
  if (old && old != hwnd) SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  return old;
}

BOOL ReleaseCapture() {
  HWND old = GetCapture();
  user::gCapture = nullptr;
  if (old) SendMessage(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() {
  return user::FromHandle(user::gCapture) ? user::gCapture : nullptr;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  user::CallGuard guard;
  Wnd* w = user::FromHandle(hwnd);
  if (!w) return FALSE;
  BOOL wasDisabled = (w->style & WS_DISABLED) != 0;
  if (enable) {
    if (!wasDisabled) return FALSE;
    w->style &= ~static_cast<DWORD>(WS_DISABLED);
    SendMessage(hwnd, WM_ENABLE, TRUE, 0);
    return TRUE;
  }
  if (wasDisabled) return TRUE;
  w->style |= WS_DISABLED;
  if (Wnd* c = user::CaptureWnd(); c && user::IsDescendant(w, c)) {
    SendMessage(c->handle, WM_CANCELMODE, 0, 0);
    if (GetCapture() && user::IsDescendant(w, user::CaptureWnd())) ReleaseCapture();
  }
  if (!(w = user::FromHandle(hwnd))) return FALSE;
  if (Wnd* f = user::FocusWnd(); f && user::IsDescendant(w, f)) SetFocus(nullptr);
  SendMessage(hwnd, WM_ENABLE, FALSE, 0);
  return FALSE;
}
