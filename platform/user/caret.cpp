// The caret: one per queue, drawn by inverting its rectangle, blinking on a system timer.
#include "platform/user/user_private.h"

namespace user {
namespace {

struct Caret {
  HWND owner = nullptr;
  POINT pos = {0, 0};
  SIZE size = {0, 0};
  int hidden = 1;  // created hidden: ShowCaret brings it to 0
  int paintHidden = 0;
  bool on = false;  // drawn right now
  UINT_PTR timer = 0;
  UINT blink = 530;
};

Caret& C() {
  static Caret caret;
  return caret;
}

void Invert() {
  Caret& c = C();
  HDC hdc = GetDC(c.owner);
  if (!hdc) return;
  RECT rc = {c.pos.x, c.pos.y, c.pos.x + c.size.cx, c.pos.y + c.size.cy};
  InvertRect(hdc, &rc);
  ReleaseDC(c.owner, hdc);
}

void DrawOff() {
  Caret& c = C();
  if (c.on && IsWindow(c.owner)) Invert();
  c.on = false;
}

void DrawOn() {
  Caret& c = C();
  if (!c.on && c.hidden == 0 && IsWindow(c.owner)) {
    Invert();
    c.on = true;
  }
}

void Blink() {
  Caret& c = C();
  if (!c.owner || c.hidden > 0) return;
  if (c.on)
    DrawOff();
  else
    DrawOn();
}

void RestartBlink() {
  Caret& c = C();
  if (c.timer) KillSystemTimer(c.timer);
  c.timer = SetSystemTimer(c.blink, Blink);
}

}  // namespace

void CaretWindowGone(HWND hwnd) {
  Caret& c = C();
  if (c.owner != hwnd) return;
  if (c.timer) KillSystemTimer(c.timer);
  c = Caret{};
}

void CaretHideForPaint(HWND hwnd) {
  Caret& c = C();
  if (c.owner != hwnd || !hwnd) return;
  ++c.paintHidden;
  HideCaret(hwnd);
}

void CaretShowAfterPaint(HWND hwnd) {
  Caret& c = C();
  if (c.owner != hwnd || !hwnd || c.paintHidden == 0) return;
  --c.paintHidden;
  ShowCaret(hwnd);
}

}  // namespace user

BOOL CreateCaret(HWND hwnd, HBITMAP, int width, int height) {
  if (!IsWindow(hwnd)) return FALSE;
  DestroyCaret();
  user::Caret& c = user::C();
  c.owner = hwnd;
  c.size = {width > 0 ? width : GetSystemMetrics(SM_CXBORDER),
            height > 0 ? height : GetSystemMetrics(SM_CYBORDER)};
  c.hidden = 1;
  c.on = false;
  return TRUE;
}

BOOL DestroyCaret() {
  user::Caret& c = user::C();
  if (!c.owner) return FALSE;
  user::DrawOff();
  if (c.timer) user::KillSystemTimer(c.timer);
  UINT blink = c.blink;
  c = user::Caret{};
  c.blink = blink;
  return TRUE;
}

BOOL HideCaret(HWND hwnd) {
  user::Caret& c = user::C();
  if (!c.owner || (hwnd && hwnd != c.owner)) return FALSE;
  if (c.hidden++ == 0) user::DrawOff();
  return TRUE;
}

BOOL ShowCaret(HWND hwnd) {
  user::Caret& c = user::C();
  if (!c.owner || (hwnd && hwnd != c.owner) || c.hidden == 0) return FALSE;
  if (--c.hidden == 0) {
    user::DrawOn();
    user::RestartBlink();
  }
  return TRUE;
}

BOOL SetCaretPos(int x, int y) {
  user::Caret& c = user::C();
  if (!c.owner) return FALSE;
  bool wasOn = c.on;
  user::DrawOff();
  c.pos = {x, y};
  if (wasOn || c.hidden == 0) user::DrawOn();
  return TRUE;
}

BOOL GetCaretPos(POINT* pt) {
  user::Caret& c = user::C();
  if (!pt || !c.owner) return FALSE;
  *pt = c.pos;
  return TRUE;
}

UINT GetCaretBlinkTime() {
  return user::C().blink;
}

BOOL SetCaretBlinkTime(UINT ms) {
  user::C().blink = ms ? ms : 530;
  if (user::C().timer) user::RestartBlink();
  return TRUE;
}

void UserGetCaretInfo(UserCaretInfo* info) {
  if (!info) return;
  user::Caret& c = user::C();
  info->owner = c.owner;
  info->pos = c.pos;
  info->size = c.size;
  info->visible = c.owner && c.hidden == 0;
  info->blinkOn = c.on;
}
