// Moving and sizing a window with the mouse (SC_MOVE, SC_SIZE): a modal loop that follows the mouse
// until the button comes up, moving the window as it goes.
#include <algorithm>

#include "display.h"
#include "platform/user/user_private.h"

namespace user {
namespace {

// Which edges a sizing hit code moves.
struct Edges {
  bool left, top, right, bottom;
};

// A hit code that names no edge gives four false values, which TrackMoveSize takes as nothing to
// size. HTGROWBOX acts as the bottom right corner.
Edges EdgesFor(int hit) {
  switch (hit) {
    case HTLEFT:
      return {true, false, false, false};
    case HTRIGHT:
      return {false, false, true, false};
    case HTTOP:
      return {false, true, false, false};
    case HTBOTTOM:
      return {false, false, false, true};
    case HTTOPLEFT:
      return {true, true, false, false};
    case HTTOPRIGHT:
      return {false, true, true, false};
    case HTBOTTOMLEFT:
      return {true, false, false, true};
    case HTBOTTOMRIGHT:
    case HTGROWBOX:
      return {false, false, true, true};
    default:
      return {false, false, false, false};
  }
}

}  // namespace

bool NextDragMessage(HWND hwnd, int filterCode, MSG* msg) {
  for (;;) {
    // Tested on every turn, since the window can be destroyed or lose the capture while the loop
    // waits or a filter runs.
    if (!FromHandle(hwnd) || GetCapture() != hwnd) return false;
    if (!PeekMessage(msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
      // Without a real mouse nothing more can come: the drag ends where it is.
      if (DisplayIsHeadless()) return false;
      WaitMessage();
      continue;
    }
    // A true answer means that a filter used up the message, so the loop fetches another. The
    // filter may also have ended the drag, hence the second test before the message is handed out.
    if (!CallMsgFilter(msg, filterCode)) return FromHandle(hwnd) && GetCapture() == hwnd;
  }
}

void TrackMoveSize(HWND hwnd, int hit, POINT start) {
  CallGuard guard;
  Wnd* w = FromHandle(hwnd);
  if (!w || (w->style & WS_MAXIMIZE)) return;
  // An icon has no edges to size, so it moves whatever part was grabbed.
  bool moving = hit == HTCAPTION || (w->style & WS_MINIMIZE);
  Edges edges = EdgesFor(hit);
  if (!moving && !(edges.left || edges.top || edges.right || edges.bottom)) return;
  MINMAXINFO mmi{};
  mmi.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  mmi.ptMaxTrackSize = {GetSystemMetrics(SM_CXSCREEN) + 2 * GetSystemMetrics(SM_CXFRAME),
                        GetSystemMetrics(SM_CYSCREEN) + 2 * GetSystemMetrics(SM_CYFRAME)};
  mmi.ptMaxSize = mmi.ptMaxTrackSize;
  if (!moving) SendMessage(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
  if (!(w = FromHandle(hwnd))) return;
  // Fixed for the whole drag: each step applies the mouse's total distance from start to this
  // rectangle, so a clamp in one step does not carry over into the next.
  RECT origin = w->window;  // parent coordinates
  SetCapture(hwnd);
  MSG msg;
  while (NextDragMessage(hwnd, moving ? MSGF_MOVE : MSGF_SIZE, &msg)) {
    int dx = msg.pt.x - start.x, dy = msg.pt.y - start.y;
    RECT rc = origin;
    if (moving) {
      OffsetRect(&rc, dx, dy);
    } else {
      // The edge that was not grabbed stays put. With left 50, right 250, a minimum width of 100
      // and dx 180, left would be 230 but stops at 150.
      if (edges.left) rc.left = std::min(rc.left + dx, rc.right - mmi.ptMinTrackSize.x);
      if (edges.right) rc.right = std::max(rc.right + dx, rc.left + mmi.ptMinTrackSize.x);
      if (edges.top) rc.top = std::min(rc.top + dy, rc.bottom - mmi.ptMinTrackSize.y);
      if (edges.bottom) rc.bottom = std::max(rc.bottom + dy, rc.top + mmi.ptMinTrackSize.y);
      // The maximum is applied after the minimum, so it wins if the window's answer has the two
      // crossed. With right 200, left dragged to -150 and a maximum of 300, left becomes -100.
      if (rc.right - rc.left > mmi.ptMaxTrackSize.x) {
        if (edges.left)
          rc.left = rc.right - mmi.ptMaxTrackSize.x;
        else
          rc.right = rc.left + mmi.ptMaxTrackSize.x;
      }
      if (rc.bottom - rc.top > mmi.ptMaxTrackSize.y) {
        if (edges.top)
          rc.top = rc.bottom - mmi.ptMaxTrackSize.y;
        else
          rc.bottom = rc.top + mmi.ptMaxTrackSize.y;
      }
    }
    SetWindowPos(hwnd, nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | (moving ? SWP_NOSIZE : 0));
    // On a real screen the windows are repainted as the drag goes.
    if (!DisplayIsHeadless()) RedrawWindow(nullptr, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    // Left only after the move, so that the place where the button came up counts.
    if (msg.message == WM_LBUTTONUP) break;
  }
  // The capture may belong to another window by now, which must keep it.
  if (GetCapture() == hwnd) ReleaseCapture();
}

}  // namespace user
