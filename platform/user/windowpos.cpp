// Window position, size, z-order and showing; coordinate mapping and hit look-up.
#include <algorithm>
#include <memory>

#include "display.h"
#include "platform/user/user_private.h"

namespace user {
namespace {

bool IsTopmost(const Wnd* w) {
  return (w->exStyle & WS_EX_TOPMOST) != 0;
}

// Keeps owned top-level windows above their owner after the owner moved in the z-order.
void RaiseOwned(Wnd* owner) {
  // The sibling list runs from the top of the z-order at index 0 to the bottom at the end, so
  // "above the owner" means a smaller index.
  auto& sib = Desktop()->children;
  // Gathered before anything moves, because the erase and insert below would upset a loop running
  // over the sibling list itself.
  std::vector<Wnd*> owned;
  for (Wnd* w : sib) {
    if (w->owner == owner) owned.push_back(w);
  }
  for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
    Wnd* o = *it;
    auto ownerPos = std::find(sib.begin(), sib.end(), owner);
    auto pos = std::find(sib.begin(), sib.end(), o);
    // A larger index lies below the owner, so only those windows are moved, to the slot just in
    // front of it. With [A, X, P] and P owned by A, the result is [P, A, X]. An owned window
    // already above stays where it is.
    if (pos > ownerPos) {
      sib.erase(pos);
      ownerPos = std::find(sib.begin(), sib.end(), owner);
      sib.insert(ownerPos, o);
    }
    // An owned window can own others in turn, and these have to end up above its new place as
    // well.
    RaiseOwned(o);
  }
}

// Works out where a maximised window goes, in the client coordinates of its parent, which must
// exist. The window procedure may change the proposal through WM_GETMINMAXINFO and may destroy the
// window while doing so, so callers look the handle up again before they use the window further.
RECT MaximizedRect(Wnd* w) {
  RECT area = w->parent->client;
  // Children are placed relative to the parent's client origin, so only the size of the area
  // matters and its own offset is removed.
  OffsetRect(&area, -area.left, -area.top);
  // The frame (but not the caption or menu) goes just outside the parent's area.
  FrameMetrics fm = FrameOf(w->style, w->exStyle, w->menu != nullptr);
  int bx = fm.borderX;
  int by = fm.borderY;
  MINMAXINFO mmi{};
  // With an 800 by 600 area and borders of 4, the proposal is 808 by 608 at (-4, -4), giving the
  // rectangle (-4, -4, 804, 604).
  mmi.ptMaxSize = {area.right + 2 * bx, area.bottom + 2 * by};
  mmi.ptMaxPosition = {-bx, -by};
  mmi.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  mmi.ptMaxTrackSize = mmi.ptMaxSize;
  HWND hwnd = w->handle;
  SendMessage(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
  // Only the maximum position and size are read back; changes to the tracking sizes have no effect
  // here.
  RECT rc = {mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, mmi.ptMaxPosition.x + mmi.ptMaxSize.x,
             mmi.ptMaxPosition.y + mmi.ptMaxSize.y};
  return rc;
}

// Finds the deepest window under a screen point by walking the children from the top down and
// descending into the first one hit. Returns null when no child takes the point, which callers
// turn into the parent itself.
Wnd* ChildAt(Wnd* parent, POINT screen) {
  for (Wnd* c : parent->children) {
    if (!(c->style & WS_VISIBLE)) continue;
    RECT rc = WindowScreenRect(c);
    if (!PtInRect(&rc, screen)) continue;
    // An icon's title answers for its icon.
    if (c->isIconTitle) {
      // The title is never returned itself: the hit goes to its visible owner, or passes on to the
      // windows below.
      if (c->owner && (c->owner->style & WS_VISIBLE)) return c->owner;
      continue;
    }
    // A disabled child lets the point through to siblings beneath it or to the parent. A disabled
    // top-level window is still returned.
    if (c->IsChild() && (c->style & WS_DISABLED)) continue;
    RECT client = ClientScreenRect(c);
    // A point on the frame belongs to the window itself, and an icon shows no children, so neither
    // case descends.
    if (!PtInRect(&client, screen) || (c->style & WS_MINIMIZE)) return c;
    Wnd* deeper = ChildAt(c, screen);
    return deeper ? deeper : c;
  }
  return nullptr;
}

}  // namespace

void ScreenSizeChanged() {
  Wnd* desktop = Desktop();
  // The desktop's rectangles must be updated first, since MaximizedRect takes the available area
  // from the parent's client rectangle.
  desktop->window = {0, 0, DisplayWidth(), DisplayHeight()};
  desktop->client = desktop->window;
  // Handles are kept instead of pointers because each resize sends messages, and a handler may
  // destroy windows still waiting in the list.
  std::vector<HWND> maximized;
  for (Wnd* w : desktop->children) {
    if (w->style & WS_MAXIMIZE) maximized.push_back(w->handle);
  }
  for (HWND h : maximized) {
    if (Wnd* w = FromHandle(h)) {
      RECT rc = MaximizedRect(w);
      SetWindowPos(h, nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  // Icons keep to the bottom of the new screen.
  ArrangeIconicWindows(desktop->handle);
  // The surface was replaced: nothing on it survives.
  RedrawWindow(nullptr, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

// Does nothing for a window without a parent or one that is not in the list, so it can be called
// before a first insertion.
void ZOrderRemove(Wnd* w) {
  if (!w->parent) return;
  auto& sib = w->parent->children;
  sib.erase(std::remove(sib.begin(), sib.end(), w), sib.end());
}

// Puts the window into its parent's list, front being topmost. It must have a parent and must
// already be out of the list, or it would appear twice. Among top-level windows, the topmost ones
// are kept as a group at the front.
void ZOrderInsert(Wnd* w, HWND after) {
  auto& sib = w->parent->children;
  bool top = w->parent == Desktop();
  // The style bit is changed before the position is chosen, because the searches below use it to
  // decide which group the window belongs to.
  if (top && after == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
  if (top && after == HWND_NOTOPMOST) w->exStyle &= ~static_cast<DWORD>(WS_EX_TOPMOST);
  auto pos = sib.begin();
  if (after == HWND_BOTTOM) {
    pos = sib.end();
    if (top && IsTopmost(w)) {
      // The bottom for a topmost window is the end of the topmost group, not the end of the list.
      pos = std::find_if(sib.begin(), sib.end(), [](Wnd* s) { return !IsTopmost(s); });
    }
  } else if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
    if (top && !IsTopmost(w)) {
      // An ordinary window goes in front of the first non-topmost one. In [T1, T2, A, B], with T1
      // and T2 topmost, it lands at index 2, between T2 and A.
      pos = std::find_if(sib.begin(), sib.end(), [](Wnd* s) { return !IsTopmost(s); });
    }
  } else {
    Wnd* a = FromHandle(after);
    auto at = a ? std::find(sib.begin(), sib.end(), a) : sib.end();
    // The window goes directly below the given sibling. An unknown handle, or one with a different
    // parent, puts it at the very front.
    pos = at == sib.end() ? sib.begin() : at + 1;
  }
  sib.insert(pos, w);
  if (top) RaiseOwned(w);
}

// Asks the window procedure to shrink the window rectangle to the client area. Both rectangles
// stay in the parent's client coordinates.
void CalcClient(Wnd* w) {
  RECT rc = w->window;
  SendMessage(w->handle, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&rc));
  // A window smaller than its frame could come back with its edges crossed; it gets an empty
  // client area instead of a negative size.
  if (rc.right < rc.left) rc.right = rc.left;
  if (rc.bottom < rc.top) rc.bottom = rc.top;
  w->client = rc;
}

Wnd* WindowAtPoint(POINT screen) {
  return ChildAt(Desktop(), screen);
}

// Like WindowAtPoint, but confined to one window and its descendants. It never returns null: a
// point outside the window, on its frame or over an icon gives the window itself.
Wnd* WindowAtPointIn(Wnd* top, POINT screen) {
  RECT rc = WindowScreenRect(top);
  RECT client = ClientScreenRect(top);
  if (!PtInRect(&rc, screen) || !PtInRect(&client, screen) || (top->style & WS_MINIMIZE)) return top;
  Wnd* deeper = ChildAt(top, screen);
  return deeper ? deeper : top;
}

}  // namespace user

using user::Wnd;

// The central path for changes of geometry, z-order and visibility; ShowWindow, MoveWindow and the
// deferred batches all end here. It announces the change, applies it, repaints, activates and then
// reports the result. Messages sent on the way can destroy the window, hence the repeated handle
// look-ups.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  user::CallGuard guard;
  Wnd* w = user::FromHandle(hwnd);
  if (!w || w == user::Desktop()) return FALSE;
  bool wasVisible = (w->style & WS_VISIBLE) != 0;
  // From here on the show and hide flags stand for a real change of state; asking for the state
  // the window already has drops the flag.
  if ((flags & SWP_SHOWWINDOW) && wasVisible) flags &= ~static_cast<UINT>(SWP_SHOWWINDOW);
  if ((flags & SWP_HIDEWINDOW) && !wasVisible) flags &= ~static_cast<UINT>(SWP_HIDEWINDOW);
  // A child is never the active window; it hears of activation through WM_CHILDACTIVATE.
  bool childActivate = w->IsChild() && !(flags & SWP_NOACTIVATE);
  // Forced only after childActivate was worked out from the caller's flags; the other way round,
  // WM_CHILDACTIVATE would never be sent.
  if (w->IsChild()) flags |= SWP_NOACTIVATE;
  WINDOWPOS wp{hwnd, insertAfter, x, y, cx, cy, flags};
  // The ignored arguments are replaced by the current values, so the handler sees real numbers and
  // the comparison further down finds no move.
  if (flags & SWP_NOMOVE) {
    wp.x = w->window.left;
    wp.y = w->window.top;
  }
  if (flags & SWP_NOSIZE) {
    wp.cx = w->window.right - w->window.left;
    wp.cy = w->window.bottom - w->window.top;
  }
  if (!(flags & SWP_NOSENDCHANGING)) {
    SendMessage(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    if (!(w = user::FromHandle(hwnd))) return FALSE;
  }
  // The handler may have edited the structure, so flags, position, size and insertion point are
  // all taken from it from now on.
  flags = wp.flags;
  wp.cx = std::max(wp.cx, 0);
  wp.cy = std::max(wp.cy, 0);
  // Captured before the rectangle changes, because the area being left has to be repainted later.
  RECT oldScreen = user::WindowScreenRect(w);
  bool oldShown = user::ReallyVisible(w);
  RECT newRect = {wp.x, wp.y, wp.x + wp.cx, wp.y + wp.cy};
  bool moved = newRect.left != w->window.left || newRect.top != w->window.top;
  bool sized = (newRect.right - newRect.left) != (w->window.right - w->window.left) ||
               (newRect.bottom - newRect.top) != (w->window.bottom - w->window.top);
  RECT oldClient = w->client;
  // A frame change recalculates the client area even when the outer rectangle stays the same,
  // since the border, caption or menu may differ.
  if (moved || sized || (flags & SWP_FRAMECHANGED)) {
    w->window = newRect;
    user::CalcClient(w);
    if (!(w = user::FromHandle(hwnd))) return FALSE;
  }
  bool zChanged = false;
  if (!(flags & SWP_NOZORDER) && w->parent) {
    // Comparing the whole list before and after shows whether the order really changed, including
    // owned windows moved by RaiseOwned. Putting a window back in its old slot counts as no change
    // and causes no repaint.
    std::vector<Wnd*> before = w->parent->children;
    user::ZOrderRemove(w);
    user::ZOrderInsert(w, wp.hwndInsertAfter);
    zChanged = before != w->parent->children;
  }
  if (flags & SWP_SHOWWINDOW) {
    w->style |= WS_VISIBLE;
    w->shownInactive = (flags & SWP_NOACTIVATE) != 0;
  }
  if (flags & SWP_HIDEWINDOW) w->style &= ~static_cast<DWORD>(WS_VISIBLE);
  bool newShown = user::ReallyVisible(w);
  bool clientSized = (oldClient.right - oldClient.left) != (w->client.right - w->client.left) ||
                     (oldClient.bottom - oldClient.top) != (w->client.bottom - w->client.top);
  // A top-level window with a desktop window of its own takes its pixels along when it moves or
  // changes places with others: the desktop learns where it is before anything is drawn.
  bool ownPixels = !w->IsChild() && user::SeparateWindows();
  if (ownPixels) {
    user::SyncRealWindow(w);
    if (!(w = user::FromHandle(hwnd))) return FALSE;
  }
  // With pixels of its own, a window that only moves or changes places needs no redraw. Without
  // them, either change calls for one.
  bool redraw = ownPixels ? sized || !oldShown || (flags & SWP_FRAMECHANGED)
                          : moved || sized || zChanged || !oldShown || (flags & SWP_FRAMECHANGED);

  if (!(flags & SWP_NOREDRAW)) {
    // What lay beneath the old position is exposed or out of date, but only if the window could be
    // seen there before.
    if (oldShown && (moved || sized || zChanged || !newShown || (flags & SWP_FRAMECHANGED))) {
      user::InvalidateScreenArea(oldScreen, w);
    }
    if (newShown && redraw) {
      RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    }
  } else if (clientSized && newShown && (w->cls->style & (CS_HREDRAW | CS_VREDRAW))) {
    // Even without a requested redraw, a class with either redraw style is repainted once its
    // client size changes, as its contents depend on that size.
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
  }
  // An active top-level window that disappears passes activation on, so that a hidden window does
  // not keep it.
  if (!newShown && oldShown && !w->IsChild() && w == user::ActiveWnd()) user::ActivateNextAfter(w);
  if (!(w = user::FromHandle(hwnd))) return TRUE;
  if (newShown && !(flags & SWP_NOACTIVATE) && !w->IsChild() && !(w->style & WS_DISABLED)) {
    user::ActivateWindow(w, WA_ACTIVE);
    if (!(w = user::FromHandle(hwnd))) return TRUE;
  }
  // Built from the window as it stands now, not from the request, because handlers run during
  // activation may have moved it again.
  WINDOWPOS done{hwnd,
                 wp.hwndInsertAfter,
                 w->window.left,
                 w->window.top,
                 w->window.right - w->window.left,
                 w->window.bottom - w->window.top,
                 flags};
  // The flags tell the receiver what did not change. After a frame change they are not added, so
  // position and size are not reported as untouched merely because the rectangle is the same.
  if (!moved && !(flags & SWP_FRAMECHANGED)) done.flags |= SWP_NOMOVE;
  if (!sized && !(flags & SWP_FRAMECHANGED)) done.flags |= SWP_NOSIZE;
  if (!zChanged) done.flags |= SWP_NOZORDER;
  SendMessage(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&done));
  if (childActivate && newShown && IsWindow(hwnd)) SendMessage(hwnd, WM_CHILDACTIVATE, 0, 0);
  if (!(w = user::FromHandle(hwnd))) return TRUE;
  if (w->style & WS_MINIMIZE) {
    // Wherever an icon ends up is remembered, and GetWindowPlacement reports it as the minimised
    // position.
    w->iconPos = {w->window.left, w->window.top};
    w->hasIconPos = true;
  }
  if ((w->style & WS_MINIMIZE) || w->iconTitle) user::SyncIconTitle(hwnd);
  return TRUE;
}

// Turns a show command into style bits, a target rectangle and flags for SetWindowPos. The result
// is generally whether the window was visible before the call, not whether the command succeeded.
BOOL ShowWindow(HWND hwnd, int cmd) {
  user::CallGuard guard;
  Wnd* w = user::FromHandle(hwnd);
  if (!w || w == user::Desktop()) return FALSE;
  bool wasVisible = (w->style & WS_VISIBLE) != 0;
  bool wasIconic = (w->style & WS_MINIMIZE) != 0;
  UINT flags = 0;
  RECT target = w->window;
  bool setRect = false;
  auto saveNormal = [&]() {
    // The normal rectangle is saved only from the normal state. Maximising an icon, or minimising
    // a maximised window, therefore keeps the earlier one for a later restore.
    if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE))) {
      w->normal = w->window;
      w->hasNormal = true;
    }
  };
  // An icon about to open may refuse.
  auto mayOpen = [&]() {
    if (!wasIconic) return true;
    // The captured pointer is refreshed as well; a window destroyed by the query counts as a
    // refusal.
    return SendMessage(hwnd, WM_QUERYOPEN, 0, 0) != 0 && (w = user::FromHandle(hwnd)) != nullptr;
  };
  switch (cmd) {
    case SW_HIDE:
      if (!wasVisible) return FALSE;
      flags = SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
      break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
      flags = SWP_SHOWWINDOW | SWP_FRAMECHANGED | SWP_NOZORDER;
      if (cmd != SW_SHOWMINIMIZED) flags |= SWP_NOACTIVATE;
      if (!wasIconic) {
        saveNormal();
        // Must be read before the next statement clears the maximised bit; a later restore uses it
        // to choose between maximised and normal.
        w->restoreMaximized = (w->style & WS_MAXIMIZE) != 0;
        w->style = (w->style | WS_MINIMIZE) & ~static_cast<DWORD>(WS_MAXIMIZE);
        target = user::IconPlacement(w);
        setRect = true;
      }
      break;
    case SW_SHOWMAXIMIZED:
      flags = SWP_SHOWWINDOW | SWP_FRAMECHANGED;
      if (!(w->style & WS_MAXIMIZE)) {
        if (!mayOpen()) return wasVisible;
        saveNormal();
        // The two state bits exclude each other here, and they are set before MaximizedRect, which
        // derives the border widths from the style.
        w->style = (w->style | WS_MAXIMIZE) & ~static_cast<DWORD>(WS_MINIMIZE);
        target = user::MaximizedRect(w);
        if (!(w = user::FromHandle(hwnd))) return FALSE;
        setRect = true;
      }
      break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
    case SW_SHOWNOACTIVATE:
      flags = SWP_SHOWWINDOW | SWP_FRAMECHANGED;
      if (cmd == SW_SHOWNOACTIVATE) flags |= SWP_NOACTIVATE | SWP_NOZORDER;
      if (wasIconic) {
        if (!mayOpen()) return wasVisible;
        // An icon opens in the state it was minimised from.
        if (w->restoreMaximized) {
          w->style = (w->style | WS_MAXIMIZE) & ~static_cast<DWORD>(WS_MINIMIZE);
          target = user::MaximizedRect(w);
          if (!(w = user::FromHandle(hwnd))) return FALSE;
        } else {
          w->style &= ~static_cast<DWORD>(WS_MINIMIZE);
          if (w->hasNormal) target = w->normal;
        }
        setRect = true;
      } else if (w->style & WS_MAXIMIZE) {
        w->style &= ~static_cast<DWORD>(WS_MAXIMIZE);
        if (w->hasNormal) target = w->normal;
        setRect = true;
      } else {
        // Already in the normal state: with no frame to recalculate, a visible window is not
        // redrawn needlessly.
        flags &= ~static_cast<UINT>(SWP_FRAMECHANGED);
      }
      break;
    case SW_SHOW:
      flags = SWP_SHOWWINDOW;
      break;
    case SW_SHOWNA:
      flags = SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER;
      break;
    default:
      return FALSE;
  }
  // Without a new state the target is just the current rectangle, and these flags keep the call
  // from moving or resizing anything.
  if (!setRect) flags |= SWP_NOMOVE | SWP_NOSIZE;
  if (w->IsChild()) flags |= SWP_NOZORDER;
  bool willBeVisible = cmd != SW_HIDE;
  // Sent only when visibility is about to flip, and before it does, so the handler still finds the
  // old state.
  if (willBeVisible != wasVisible) {
    SendMessage(hwnd, WM_SHOWWINDOW, willBeVisible, 0);
    if (!(w = user::FromHandle(hwnd))) return FALSE;
  }
  SetWindowPos(hwnd, HWND_TOP, target.left, target.top, target.right - target.left,
               target.bottom - target.top, flags);
  if (!(w = user::FromHandle(hwnd))) return wasVisible;
  if (w->IsChild()) {
    // A hidden child cannot be typed into: the keyboard goes back to its parent, as the system does,
    // or keys would reach no visible window until the user clicks one.
    if (cmd == SW_HIDE && wasVisible) {
      if (user::Wnd* f = user::FocusWnd(); f && user::IsDescendant(w, f) && w->parent)
        SetFocus(w->parent->handle);
    }
    return wasVisible;
  }
  bool iconic = (w->style & WS_MINIMIZE) != 0;
  // Owned popups hide while their owner is an icon and come back with it.
  if (setRect && iconic != wasIconic) ShowOwnedPopups(hwnd, iconic ? FALSE : TRUE);
  if (!(w = user::FromHandle(hwnd))) return wasVisible;
  if (iconic && !wasIconic) {
    // An icon has nothing to type into: keys go to it as system keys while it stays active.
    if (user::Wnd* f = user::FocusWnd(); f && user::IsDescendant(w, f)) SetFocus(nullptr);
    // Commands that minimise without activating also give up activation if the window held it.
    // SW_SHOWMINIMIZED leaves the icon active.
    if ((w = user::FromHandle(hwnd)) && (flags & SWP_NOACTIVATE) && w == user::ActiveWnd())
      user::ActivateNextAfter(w, true);
  } else if (!iconic && wasIconic && w == user::ActiveWnd() && !user::FocusWnd()) {
    // The counterpart of clearing the focus on minimising: a window that stayed active as an icon
    // gets the keyboard back when it opens.
    SetFocus(hwnd);
  }
  return wasVisible;
}

BOOL ShowOwnedPopups(HWND hwnd, BOOL show) {
  user::CallGuard guard;
  Wnd* owner = user::FromHandle(hwnd);
  if (!owner) return FALSE;
  // Handles are collected first, since the messages sent below may destroy popups or reorder the
  // desktop's children.
  std::vector<HWND> owned;
  for (Wnd* t : user::Desktop()->children) {
    if (t->owner == owner && (t->style & WS_POPUP) && !t->isIconTitle) owned.push_back(t->handle);
  }
  for (HWND h : owned) {
    Wnd* o = user::FromHandle(h);
    if (!o) continue;
    if (!show && (o->style & WS_VISIBLE)) {
      // Marks just the popups that were visible at this moment. On showing, only marked ones
      // return, so a popup the program had hidden itself stays hidden.
      o->hiddenWithOwner = true;
      SendMessage(h, WM_SHOWWINDOW, FALSE, SW_PARENTCLOSING);
      SetWindowPos(h, nullptr, 0, 0, 0, 0,
                   SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else if (show && o->hiddenWithOwner) {
      o->hiddenWithOwner = false;
      SendMessage(h, WM_SHOWWINDOW, TRUE, SW_PARENTOPENING);
      SetWindowPos(h, nullptr, 0, 0, 0, 0,
                   SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  return TRUE;
}

namespace {

// One stored SetWindowPos call, held until its batch ends.
struct DeferredMove {
  HWND hwnd, after;
  int x, y, cx, cy;
  UINT flags;
};

// Open batches, each allocated separately. The handle given out is the address of the inner
// vector, which stays the same while the outer vector grows or drops other batches.
std::vector<std::unique_ptr<std::vector<DeferredMove>>>& Batches() {
  static std::vector<std::unique_ptr<std::vector<DeferredMove>>> batches;
  return batches;
}

std::vector<DeferredMove>* FindBatch(HDWP batch) {
  for (auto& b : Batches()) {
    // The handle is only compared, never dereferenced, so an unknown or already ended one simply
    // finds nothing.
    if (reinterpret_cast<HDWP>(b.get()) == batch) return b.get();
  }
  return nullptr;
}

void DropBatch(HDWP batch) {
  auto& all = Batches();
  all.erase(std::remove_if(all.begin(), all.end(),
                           [batch](const auto& b) { return reinterpret_cast<HDWP>(b.get()) == batch; }),
            all.end());
}

}  // namespace

HDWP BeginDeferWindowPos(int count) {
  // The count is only a hint for reserving space: zero is valid and a batch may grow beyond it. A
  // negative count fails.
  if (count < 0) return nullptr;
  Batches().push_back(std::make_unique<std::vector<DeferredMove>>());
  Batches().back()->reserve(static_cast<size_t>(count));
  return reinterpret_cast<HDWP>(Batches().back().get());
}

HDWP DeferWindowPos(HDWP batch, HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  std::vector<DeferredMove>* moves = FindBatch(batch);
  if (!moves) return nullptr;
  if (!IsWindow(hwnd)) {
    // One invalid window discards the whole batch, including the moves already stored; ending it
    // later returns FALSE and moves nothing.
    DropBatch(batch);
    return nullptr;
  }
  moves->push_back({hwnd, insertAfter, x, y, cx, cy, flags});
  return batch;
}

BOOL EndDeferWindowPos(HDWP batch) {
  std::vector<DeferredMove>* found = FindBatch(batch);
  if (!found) return FALSE;
  // The moves are taken out and the batch dropped before any is applied, because SetWindowPos
  // sends messages and a handler may begin or end batches itself.
  std::vector<DeferredMove> moves = std::move(*found);
  DropBatch(batch);
  // Applied in the order they were added. Individual failures are ignored, so a window destroyed
  // in the meantime does not stop the rest.
  for (const DeferredMove& m : moves) SetWindowPos(m.hwnd, m.after, m.x, m.y, m.cx, m.cy, m.flags);
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
  if (!repaint) flags |= SWP_NOREDRAW;
  return SetWindowPos(hwnd, nullptr, x, y, width, height, flags);
}

BOOL BringWindowToTop(HWND hwnd) {
  // Activation is not suppressed, so a visible, enabled top-level window also becomes active,
  // while a visible child receives WM_CHILDACTIVATE.
  return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* wp) {
  Wnd* w = user::FromHandle(hwnd);
  if (!w || !wp) return FALSE;
  bool iconic = (w->style & WS_MINIMIZE) != 0;
  wp->flags = iconic && w->restoreMaximized ? WPF_RESTORETOMAXIMIZED : 0;
  // The icon state is tested first, then maximised; visibility counts only for a window in neither
  // state, so a hidden icon still reports SW_SHOWMINIMIZED.
  wp->showCmd = iconic                     ? SW_SHOWMINIMIZED
                : (w->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                : (w->style & WS_VISIBLE)  ? SW_SHOWNORMAL
                                           : SW_HIDE;
  wp->ptMinPosition = w->hasIconPos ? w->iconPos : POINT{-1, -1};
  wp->ptMaxPosition = {-1, -1};
  // For an icon or a maximised window this is the rectangle it would restore to, if one was saved;
  // otherwise it is the current one.
  wp->rcNormalPosition = (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) && w->hasNormal ? w->normal : w->window;
  return TRUE;
}

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* wp) {
  Wnd* w = user::FromHandle(hwnd);
  if (!w || !wp) return FALSE;
  const RECT& rc = wp->rcNormalPosition;
  if (wp->flags & WPF_SETMINPOSITION) {
    w->iconPos = wp->ptMinPosition;
    w->hasIconPos = true;
  }
  if (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) {
    // The window is not in its normal state, so the rectangle is only stored for the next restore
    // and nothing moves yet.
    w->normal = rc;
    w->hasNormal = true;
  } else {
    SetWindowPos(hwnd, nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    if (!(w = user::FromHandle(hwnd))) return FALSE;
  }
  if ((w->style & WS_MINIMIZE) && (wp->flags & WPF_SETMINPOSITION)) {
    SetWindowPos(hwnd, nullptr, w->iconPos.x, w->iconPos.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ShowWindow(hwnd, static_cast<int>(wp->showCmd));
  // Has to follow ShowWindow, which overwrites this field from the current style when it minimises
  // the window.
  if ((w = user::FromHandle(hwnd)) && (w->style & WS_MINIMIZE))
    w->restoreMaximized = (wp->flags & WPF_RESTORETOMAXIMIZED) != 0;
  return TRUE;
}

// Gives the client area with its origin at zero. A stored client of (104, 130, 504, 430) becomes
// (0, 0, 400, 300).
BOOL GetClientRect(HWND hwnd, RECT* rc) {
  Wnd* w = user::FromHandle(hwnd);
  if (!w || !rc) return FALSE;
  *rc = {0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT* rc) {
  Wnd* w = user::FromHandle(hwnd);
  if (!w || !rc) return FALSE;
  *rc = user::WindowScreenRect(w);
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* pt) {
  Wnd* w = user::FromHandle(hwnd);
  if (!w || !pt) return FALSE;
  // The origin is the client area's top-left corner on the screen: with (100, 50), the client
  // point (10, 20) becomes (110, 70). ScreenToClient subtracts the same origin.
  POINT o = user::ClientOrigin(w);
  pt->x += o.x;
  pt->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* pt) {
  Wnd* w = user::FromHandle(hwnd);
  if (!w || !pt) return FALSE;
  POINT o = user::ClientOrigin(w);
  pt->x -= o.x;
  pt->y -= o.y;
  return TRUE;
}

// Shifts points from one window's client coordinates to another's. A null handle stands for the
// screen, whose origin stays (0, 0).
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
  POINT a = {0, 0}, b = {0, 0};
  if (from) {
    Wnd* w = user::FromHandle(from);
    if (!w) return 0;
    a = user::ClientOrigin(w);
  }
  if (to) {
    Wnd* w = user::FromHandle(to);
    if (!w) return 0;
    b = user::ClientOrigin(w);
  }
  // With origins (100, 50) and (30, 20), each point moves by (70, 30).
  LONG dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  // The shift is packed with x in the low 16 bits and y in the high 16. Zero is also the failure
  // result, so it cannot be told from two equal origins.
  return MAKELONG(dx, dy);
}

HWND WindowFromPoint(POINT pt) {
  Wnd* w = user::WindowAtPoint(pt);
  return w ? w->handle : nullptr;
}

// Looks one level down only, with the point in the parent's client coordinates. Outside the client
// area the result is null; inside it, but over no matching child, it is the parent.
HWND ChildWindowFromPointEx(HWND parent, POINT pt, UINT flags) {
  Wnd* p = user::FromHandle(parent);
  if (!p) return nullptr;
  RECT client = {0, 0, p->client.right - p->client.left, p->client.bottom - p->client.top};
  if (!PtInRect(&client, pt)) return nullptr;
  for (Wnd* c : p->children) {
    if (c->isIconTitle) {
      // A visible title stands for its owner whatever the skip flags say, as they are tested only
      // for ordinary children.
      if ((c->style & WS_VISIBLE) && c->owner && PtInRect(&c->window, pt)) return c->owner->handle;
      continue;
    }
    if ((flags & CWP_SKIPINVISIBLE) && !(c->style & WS_VISIBLE)) continue;
    if ((flags & CWP_SKIPDISABLED) && (c->style & WS_DISABLED)) continue;
    if ((flags & CWP_SKIPTRANSPARENT) && (c->exStyle & WS_EX_TRANSPARENT)) continue;
    // Child rectangles are stored in the parent's client coordinates, so the point is compared
    // without conversion.
    if (PtInRect(&c->window, pt)) return c->handle;
  }
  return parent;
}

HWND ChildWindowFromPoint(HWND parent, POINT pt) {
  // Skips nothing, so hidden and disabled children can be returned, unlike with WindowFromPoint.
  return ChildWindowFromPointEx(parent, pt, CWP_ALL);
}
