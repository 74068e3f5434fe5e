/*
 * Maps a control's screen rectangle into its parent's client area corner by corner, or returns
 * zeros when GetDlgItem finds nothing.
 */
#include "resource/framework/controlrects.h"

#include "user.h"

RECT ControlRectInClient(HWND parent, int id) {
  RECT r{};
  HWND control = GetDlgItem(parent, id);
  if (!control) return r;
  GetWindowRect(control, &r);
  POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
  ScreenToClient(parent, &corners[0]);
  ScreenToClient(parent, &corners[1]);
  return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}
