// The window table and tree: handles, creation, destruction and the tree queries.
#include <strings.h>
#include <algorithm>
#include <cstring>

#include "display.h"
#include "kernel/atom.h"
#include "platform/user/user_private.h"

namespace user {

// Keeps the window records and gives them handles, builds and tears down the window tree, and
// answers queries on it. Callers hold handles, and FromHandle turns one into a record or null;
// after a message or hook has run, code looks the handle up again, because the procedure may have
// destroyed the window. CreateWindowEx links a record into the tree before its first message, and
// DestroyWindow ends in FreeWindow, which unlinks it and marks it dead. The memory goes later, in
// CollectGarbage, when this depth count of running calls is back at zero.
int gCallDepth = 0;

namespace {

// Handles are (slot + 1) << 16 | generation: a freed slot comes back with a new generation, and only
// after many others have been used, so a stale handle stays recognisably stale.
constexpr size_t kMinSlotsBeforeReuse = 4096;

// The slots and generations vectors run in parallel, indexed by slot. A freed slot is null while
// its record may still sit in owned, so a handle can be dead before the memory is gone. The
// desktop has a slot and a record but is not counted in live.
struct Table {
  std::vector<Wnd*> slots;
  std::vector<WORD> generations;
  std::deque<size_t> freeSlots;
  std::vector<std::unique_ptr<Wnd>> owned;  // every record, live or waiting for collection
  Wnd* desktop = nullptr;
  int live = 0;
  int cascade = 0;
};

Table& T() {
  static Table table;
  return table;
}

// Slot 0 with generation 1 gives 0x10001, and slot 2 with generation 5 gives 0x30005. Adding one
// to the slot keeps handles at 0x10000 or above, so FromHandle can turn away null and small
// numbers.
HWND MakeHandle(size_t slot, WORD gen) {
  return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(((slot + 1) << 16) | gen));
}

HWND AllocHandle(Wnd* w) {
  Table& t = T();
  size_t slot;
  // Until the table has 4096 slots, a new window takes a fresh one even when others are free.
  // After that the slot freed longest ago is used first.
  if (t.slots.size() >= kMinSlotsBeforeReuse && !t.freeSlots.empty()) {
    slot = t.freeSlots.front();
    t.freeSlots.pop_front();
    t.slots[slot] = w;
  } else {
    slot = t.slots.size();
    t.slots.push_back(w);
    t.generations.push_back(1);
  }
  return MakeHandle(slot, t.generations[slot]);
}

// The handle must still be live, as the slot is not checked here. The generation changes at the
// moment of freeing, so old copies of the handle stop matching even before the slot is used again.
void FreeHandle(HWND hwnd) {
  Table& t = T();
  auto v = reinterpret_cast<std::uintptr_t>(hwnd);
  size_t slot = (v >> 16) - 1;
  t.slots[slot] = nullptr;
  t.generations[slot] = static_cast<WORD>(t.generations[slot] + 1 == 0 ? 1 : t.generations[slot] + 1);
  t.freeSlots.push_back(slot);
}

LRESULT CALLBACK DesktopProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_ERASEBKGND) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    FillRect(reinterpret_cast<HDC>(wParam), &rc, GetSysColorBrush(COLOR_BACKGROUND));
    return 1;
  }
  if (msg == WM_CLOSE) return 0;  // the desktop stays
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// The desktop is built by hand, without CreateWindowEx: no messages are sent, so created is set
// here, and its class is a static record of its own. It has no parent, which is what ends the
// walks up the tree.
Wnd* MakeDesktop() {
  static WndClass desktopClass;
  desktopClass.name = "#32769";
  desktopClass.proc = DesktopProc;
  desktopClass.style = CS_GLOBALCLASS;
  auto w = std::make_unique<Wnd>();
  w->cls = &desktopClass;
  w->proc = DesktopProc;
  w->style = WS_VISIBLE | WS_CLIPCHILDREN | WS_POPUP;
  w->window = {0, 0, DisplayWidth(), DisplayHeight()};
  w->client = w->window;
  w->created = true;
  w->handle = AllocHandle(w.get());
  Wnd* raw = w.get();
  T().owned.push_back(std::move(w));
  return raw;
}

// Walks up record pointers across SendMessage, so the caller must hold a CallGuard, as
// CreateWindowEx and DestroyWindow do. The walk stops after the first ancestor that is not a child
// window or has WS_EX_NOPARENTNOTIFY; that ancestor still gets the message.
void NotifyParents(Wnd* w, UINT event) {
  if (!w->IsChild() || (w->exStyle & WS_EX_NOPARENTNOTIFY)) return;
  HWND child = w->handle;
  WPARAM wParam = MAKEWPARAM(event, static_cast<WORD>(w->id));
  for (Wnd* p = w->parent; p && p != Desktop(); p = p->parent) {
    SendMessage(p->handle, WM_PARENTNOTIFY, wParam, reinterpret_cast<LPARAM>(child));
    if (!p->IsChild() || (p->exStyle & WS_EX_NOPARENTNOTIFY)) break;
  }
}

}  // namespace

void NotifyParentsOfClick(Wnd* w, UINT msg, POINT screen) {
  if (!w->IsChild() || (w->exStyle & WS_EX_NOPARENTNOTIFY)) return;
  // The chain is taken as handles before anything is sent, because a procedure may destroy or move
  // windows further up.
  std::vector<HWND> chain;
  for (Wnd* p = w->parent; p && p != Desktop(); p = p->parent) {
    chain.push_back(p->handle);
    if (!p->IsChild() || (p->exStyle & WS_EX_NOPARENTNOTIFY)) break;
  }
  for (HWND h : chain) {
    // A fresh copy for each ancestor, since ScreenToClient converts the point in place.
    POINT pt = screen;
    if (!ScreenToClient(h, &pt)) continue;
    SendMessage(h, WM_PARENTNOTIFY, MAKEWPARAM(msg, 0), MAKELPARAM(pt.x, pt.y));
  }
}

namespace {

// A window comes before its children, and siblings follow in z-order, topmost first.
void SubtreePreOrder(Wnd* w, std::vector<Wnd*>* out) {
  out->push_back(w);
  for (Wnd* c : w->children) SubtreePreOrder(c, out);
}

// WM_DESTROY goes to the parent before its children. The children are listed after the parent's
// procedure has run, so the list shows what that procedure left, and as handles, so that one which
// goes meanwhile is skipped.
void SendDestroy(HWND hwnd) {
  Wnd* w = FromHandle(hwnd);
  if (!w) return;
  SendMessage(hwnd, WM_DESTROY, 0, 0);
  w = FromHandle(hwnd);
  if (!w) return;
  std::vector<HWND> kids;
  for (Wnd* c : w->children) kids.push_back(c->handle);
  for (HWND k : kids) SendDestroy(k);
}

// The reverse order of SendDestroy: children get WM_NCDESTROY before their parent, so a window
// receives it when those below have had theirs.
void SendNcDestroy(HWND hwnd) {
  Wnd* w = FromHandle(hwnd);
  if (!w) return;
  std::vector<HWND> kids;
  for (Wnd* c : w->children) kids.push_back(c->handle);
  for (HWND k : kids) SendNcDestroy(k);
  if (FromHandle(hwnd)) SendMessage(hwnd, WM_NCDESTROY, 0, 0);
}

// Sends no destroy messages itself; the callers do that first where they are due. The children are
// walked in a copy of the list, because each nested call erases its window from the original.
void FreeWindow(Wnd* w) {
  for (Wnd* c : std::vector<Wnd*>(w->children)) FreeWindow(c);
  KillWindowTimers(w->handle);
  CaretWindowGone(w->handle);
  RemoveMessagesFor(w->handle);
  for (const Prop& p : w->props) {
    // Gives back the atom reference that SetProp took for a string name. The data handles are not
    // freed, as they belong to whoever set them.
    if (p.byString) GlobalDeleteAtom(p.atom);
  }
  w->props.clear();
  ForgetWindowPaint(w);
  // Windows this one owned but which outlived it (a destroy that was refused) lose their owner.
  for (Wnd* top : Desktop()->children) {
    if (top->owner == w) top->owner = nullptr;
  }
  // Reaches the title window wherever it sits in the tree, while the loop above looks at top-level
  // windows only.
  if (Wnd* title = FromHandle(w->iconTitle)) title->owner = nullptr;
  if (w->parent && w->parent == Desktop()) RealWindowGone(w);
  if (w->cls) --w->cls->windows;
  if (w->parent) {
    auto& sib = w->parent->children;
    sib.erase(std::remove(sib.begin(), sib.end(), w), sib.end());
  }
  w->children.clear();
  // The record stays in the owned list, so a caller further up that holds a pointer under a
  // CallGuard can still read it and find it dead.
  w->dead = true;
  FreeHandle(w->handle);
  --T().live;
}

// CW_USEDEFAULT in x decides for y as well, and in the width for the height; what the caller gave
// for the second value is then ignored. Child and popup windows get zeros.
void DefaultPosition(DWORD style, int* x, int* y, int* cx, int* cy) {
  bool overlapped = !(style & (WS_CHILD | WS_POPUP));
  int sw = DisplayWidth(), sh = DisplayHeight();
  if (*x == CW_USEDEFAULT) {
    if (overlapped) {
      int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
      // Eight steps, then back to the corner: with a step of 24 the third window goes to 48, 48
      // and the ninth to 0, 0 again.
      int n = T().cascade++ % 8;
      *x = step * n;
      *y = step * n;
    } else {
      *x = 0;
      *y = 0;
    }
  }
  if (*cx == CW_USEDEFAULT) {
    if (overlapped) {
      *cx = sw * 3 / 4;
      *cy = sh * 3 / 4;
    } else {
      *cx = 0;
      *cy = 0;
    }
  }
}

}  // namespace

// Null is answered for a number too small or too wide to be a handle, a slot out of range or
// empty, and a generation that does not match. The result holds only until the next message or
// hook, unless a CallGuard is held, and even then the window may be dead.
Wnd* FromHandle(HWND hwnd) {
  Table& t = T();
  auto v = reinterpret_cast<std::uintptr_t>(hwnd);
  if (v < 0x10000 || (v >> 32) != 0) return nullptr;
  size_t slot = (v >> 16) - 1;
  if (slot >= t.slots.size() || !t.slots[slot] || t.generations[slot] != (v & 0xFFFF)) return nullptr;
  Wnd* w = t.slots[slot];
  return w->dead ? nullptr : w;
}

Wnd* Desktop() {
  Table& t = T();
  if (!t.desktop) {
    // Stored before InvalidateWindow runs, so a nested call of Desktop finds the record instead of
    // making a second one.
    t.desktop = MakeDesktop();
    InvalidateWindow(t.desktop, nullptr, RDW_INVALIDATE | RDW_ERASE);
  }
  // The desktop follows the screen's size.
  RECT screen = {0, 0, DisplayWidth(), DisplayHeight()};
  if (!EqualRect(&screen, &t.desktop->window)) {
    // The new size is recorded before the invalidation for the same reason: a nested call then
    // sees equal rectangles and does not start over.
    t.desktop->window = screen;
    t.desktop->client = screen;
    // A new screen surface starts empty: everything is drawn again.
    InvalidateWindow(t.desktop, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  }
  return t.desktop;
}

// Adds up client offsets along the parents. A client area at 10, 20 in a parent whose own client
// area lies at 104, 123 of the screen starts at 114, 143.
POINT ClientOrigin(const Wnd* w) {
  POINT pt = {w->client.left, w->client.top};
  for (const Wnd* p = w->parent; p; p = p->parent) {
    pt.x += p->client.left;
    pt.y += p->client.top;
  }
  return pt;
}

// The window rectangle is relative to the parent's client area, not its outer edge, so the
// parent's ClientOrigin is what shifts it. The desktop has no parent and is answered as it is.
RECT WindowScreenRect(const Wnd* w) {
  RECT rc = w->window;
  if (w->parent) {
    POINT o = ClientOrigin(w->parent);
    OffsetRect(&rc, o.x, o.y);
  }
  return rc;
}

RECT ClientScreenRect(const Wnd* w) {
  POINT o = ClientOrigin(w);
  RECT rc = {o.x, o.y, o.x + (w->client.right - w->client.left), o.y + (w->client.bottom - w->client.top)};
  return rc;
}

// Follows parents, not owners: an owned popup is its own top-level window. The desktop and null
// come back unchanged.
Wnd* TopLevelOf(Wnd* w) {
  while (w && w->parent && w->parent != Desktop()) w = w->parent;
  return w;
}

bool IsDescendant(const Wnd* ancestor, const Wnd* w) {
  for (; w; w = w->parent) {
    if (w == ancestor) return true;
  }
  return false;
}

// The walk includes the desktop, which is made with WS_VISIBLE.
bool ReallyVisible(const Wnd* w) {
  for (; w; w = w->parent) {
    if (!(w->style & WS_VISIBLE)) return false;
  }
  return true;
}

// Climbs through child windows only and stops at the first window that is not a child, so a
// disabled owner does not count.
bool ReallyEnabled(const Wnd* w) {
  for (; w && w != Desktop(); w = w->IsChild() ? w->parent : nullptr) {
    if (w->style & WS_DISABLED) return false;
  }
  return true;
}

// Raw record pointers kept past this call may dangle. While any CallGuard or window procedure call
// is in progress it does nothing, and the outermost one to end runs it again.
void CollectGarbage() {
  if (gCallDepth != 0) return;
  auto& owned = T().owned;
  owned.erase(
      std::remove_if(owned.begin(), owned.end(), [](const std::unique_ptr<Wnd>& w) { return w->dead; }),
      owned.end());
}

}  // namespace user

using user::Wnd;

// The parameters arrive at the procedure in a CREATESTRUCT, and the window is looked up again
// after each message. Null is answered when the class or parent is unknown, a hook or procedure
// refuses, or the window is destroyed on the way.
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  user::CallGuard guard;
  user::WndClass* cls = user::FindClass(className, instance);
  if (!cls) return nullptr;
  Wnd* desktop = user::Desktop();
  Wnd* parentWnd = nullptr;
  Wnd* ownerWnd = nullptr;
  if (parent) {
    parentWnd = user::FromHandle(parent);
    if (!parentWnd) return nullptr;
  }
  if (style & WS_CHILD) {
    if (!parentWnd) return nullptr;
  } else {
    // For a window that is not a child, the parent argument names the owner. It is raised to its
    // top-level window, and the desktop as parent means no owner.
    ownerWnd = parentWnd && parentWnd != desktop ? user::TopLevelOf(parentWnd) : nullptr;
    parentWnd = desktop;
    // Overlapped windows always have a caption and never draw over their siblings.
    if (!(style & WS_POPUP)) style |= WS_CAPTION | WS_CLIPSIBLINGS;
    style |= WS_CLIPSIBLINGS;
  }
  user::DefaultPosition(style, &x, &y, &width, &height);

  auto owned = std::make_unique<Wnd>();
  Wnd* w = owned.get();
  w->cls = cls;
  w->proc = cls->proc;
  // The visible, minimised and maximised bits are held back from the record. The local style keeps
  // them for the ShowWindow calls at the end, so the creation messages reach a window that is
  // still hidden.
  w->style = style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
  w->exStyle = exStyle;
  w->parent = parentWnd;
  w->owner = ownerWnd;
  w->instance = instance;
  if (style & WS_CHILD) {
    // The menu argument doubles as the child's id; GWL_ID reads it back the same way.
    w->id = reinterpret_cast<UINT_PTR>(menu);
  } else {
    w->menu = menu;
  }
  w->extra.assign(static_cast<size_t>(cls->wndExtra), 0);
  w->handle = user::AllocHandle(w);
  // Ownership moves to the table, but w stays good because the record itself does not move. It
  // must be there before the first hook or message, from which FreeWindow may be reached.
  user::T().owned.push_back(std::move(owned));
  ++user::T().live;
  ++cls->windows;
  HWND hwnd = w->handle;
  if (style & WS_CHILD) {
    parentWnd->children.push_back(w);  // children keep their creation order below their siblings
  } else {
    user::ZOrderInsert(w, (exStyle & WS_EX_TOPMOST) ? HWND_TOPMOST : HWND_TOP);
  }

  CREATESTRUCT cs{};
  cs.lpCreateParams = param;
  cs.hInstance = instance;
  cs.hMenu = menu;
  // The procedure is told the owner actually used, which may be an ancestor of the handle the
  // caller passed.
  cs.hwndParent = (style & WS_CHILD) ? parent : (ownerWnd ? ownerWnd->handle : nullptr);
  cs.cx = width;
  cs.cy = height;
  cs.x = x;
  cs.y = y;
  cs.style = static_cast<LONG>(style);
  cs.lpszName = windowName;
  cs.lpszClass = className;
  cs.dwExStyle = exStyle;
  // A computer-based-training hook sees the window first and may refuse it (no messages are sent then).
  if (user::HooksPresent(WH_CBT)) {
    CBT_CREATEWND cbt{&cs, HWND_TOP};
    if (user::CallHooks(WH_CBT, HCBT_CREATEWND, reinterpret_cast<WPARAM>(hwnd),
                        reinterpret_cast<LPARAM>(&cbt))) {
      // No message has been sent yet, so the record is dropped without WM_NCDESTROY.
      if ((w = user::FromHandle(hwnd))) user::FreeWindow(w);
      user::CollectGarbage();
      return nullptr;
    }
    if (!(w = user::FromHandle(hwnd))) return nullptr;
    // The hook may have changed the place and size through the structure, so they are read back
    // before any limit is applied.
    x = cs.x;
    y = cs.y;
    width = cs.cx;
    height = cs.cy;
  }

  // Windows with a sizing frame, and overlapped ones, are asked for their limits. The largest
  // tracking size in the answer caps the requested width and height.
  if ((style & WS_THICKFRAME) || !(style & (WS_POPUP | WS_CHILD))) {
    MINMAXINFO mmi{};
    mmi.ptMaxTrackSize = {GetSystemMetrics(SM_CXSCREEN) + 2 * GetSystemMetrics(SM_CXFRAME),
                          GetSystemMetrics(SM_CYSCREEN) + 2 * GetSystemMetrics(SM_CYFRAME)};
    mmi.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    mmi.ptMaxSize = mmi.ptMaxTrackSize;
    SendMessage(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    if (!(w = user::FromHandle(hwnd))) return nullptr;
    width = std::min(width, static_cast<int>(mmi.ptMaxTrackSize.x));
    height = std::min(height, static_cast<int>(mmi.ptMaxTrackSize.y));
  }
  // Negative sizes become zero. The structure is then updated so that WM_NCCREATE and WM_CREATE
  // see the size the window really gets.
  width = std::max(width, 0);
  height = std::max(height, 0);
  cs.cx = width;
  cs.cy = height;
  w->window = {x, y, x + width, y + height};
  w->client = w->window;

  if (!SendMessage(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    if (user::FromHandle(hwnd)) {
      // A window refused at this stage gets WM_NCDESTROY but no WM_DESTROY, since it never saw
      // WM_CREATE.
      SendMessage(hwnd, WM_NCDESTROY, 0, 0);
      if ((w = user::FromHandle(hwnd))) user::FreeWindow(w);
    }
    user::CollectGarbage();
    return nullptr;
  }
  if (!(w = user::FromHandle(hwnd))) return nullptr;
  w->created = true;
  user::CalcClient(w);
  if (SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    // Here the window is complete enough for the whole destroy sequence, unlike after a refused
    // WM_NCCREATE.
    DestroyWindow(hwnd);
    return nullptr;
  }
  if (!(w = user::FromHandle(hwnd))) return nullptr;
  SendMessage(hwnd, WM_SIZE, SIZE_RESTORED,
              MAKELPARAM(w->client.right - w->client.left, w->client.bottom - w->client.top));
  if (!(w = user::FromHandle(hwnd))) return nullptr;
  SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(w->client.left, w->client.top));
  if (!(w = user::FromHandle(hwnd))) return nullptr;
  user::NotifyParents(w, WM_CREATE);
  if (!user::FromHandle(hwnd)) return nullptr;
  if (style & WS_MINIMIZE) {
    ShowWindow(hwnd, (style & WS_VISIBLE) ? SW_SHOWMINIMIZED : SW_MINIMIZE);
  } else if (style & WS_MAXIMIZE) {
    ShowWindow(hwnd, SW_SHOWMAXIMIZED);
  } else if (style & WS_VISIBLE) {
    ShowWindow(hwnd, SW_SHOW);
  }
  return user::FromHandle(hwnd) ? hwnd : nullptr;
}

HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width, int height,
                  HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  return CreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menu, instance, param);
}

// FALSE is answered for a bad handle, the desktop, or a window already being destroyed. Parents
// are told first, then owned windows go, then the window is hidden and its subtree gets WM_DESTROY
// from the top down and WM_NCDESTROY from the bottom up. Only then is the record released.
BOOL DestroyWindow(HWND hwnd) {
  user::CallGuard guard;
  Wnd* w = user::FromHandle(hwnd);
  if (!w || w == user::Desktop() || w->destroying) return FALSE;
  if (w->IsChild()) user::NotifyParents(w, WM_DESTROY);
  // The parents' procedures may have destroyed this very window or begun to, in which case that
  // call finishes the work.
  if (!(w = user::FromHandle(hwnd)) || w->destroying) return FALSE;
  user::DropIconTitle(w);
  if (!(w = user::FromHandle(hwnd)) || w->destroying) return FALSE;

  // Owned windows go first.
  for (;;) {
    // The search starts from the beginning each time, because destroying a window changes the
    // desktop's list of children.
    HWND ownedHwnd = nullptr;
    for (Wnd* top : user::Desktop()->children) {
      if (top->owner == w && !top->destroying) {
        ownedHwnd = top->handle;
        break;
      }
    }
    if (!ownedHwnd) break;
    if (!DestroyWindow(ownedHwnd)) {
      // An owned window that refused to go loses its owner, otherwise this loop would find it
      // again for ever.
      if (Wnd* o = user::FromHandle(ownedHwnd)) o->owner = nullptr;
    }
    // Already gone as a side effect of destroying an owned window, so the caller has what it asked
    // for.
    if (!(w = user::FromHandle(hwnd))) return TRUE;
  }

  std::vector<Wnd*> subtree;
  user::SubtreePreOrder(w, &subtree);
  // The whole subtree is marked before further messages go out, so a procedure that calls
  // DestroyWindow on any part of it is refused instead of starting a second teardown.
  for (Wnd* d : subtree) d->destroying = true;
  if (w->style & WS_VISIBLE) {
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (!(w = user::FromHandle(hwnd))) return TRUE;
  if (user::HooksPresent(WH_CBT)) {
    user::CallHooks(WH_CBT, HCBT_DESTROYWND, reinterpret_cast<WPARAM>(hwnd), 0);
    if (!(w = user::FromHandle(hwnd))) return TRUE;
  }
  user::FocusWindowGone(w);
  user::SendDestroy(hwnd);
  user::SendNcDestroy(hwnd);
  if ((w = user::FromHandle(hwnd))) user::FreeWindow(w);
  user::CollectGarbage();
  return TRUE;
}

BOOL IsWindow(HWND hwnd) {
  return user::FromHandle(hwnd) != nullptr;
}

// The window's ancestors must be visible too, whereas IsWindowEnabled looks at the window's own
// style bit alone.
BOOL IsWindowVisible(HWND hwnd) {
  Wnd* w = user::FromHandle(hwnd);
  return w && user::ReallyVisible(w);
}

BOOL IsWindowEnabled(HWND hwnd) {
  Wnd* w = user::FromHandle(hwnd);
  return w && !(w->style & WS_DISABLED);
}

BOOL IsIconic(HWND hwnd) {
  Wnd* w = user::FromHandle(hwnd);
  return w && (w->style & WS_MINIMIZE);
}

BOOL IsZoomed(HWND hwnd) {
  Wnd* w = user::FromHandle(hwnd);
  return w && (w->style & WS_MAXIMIZE);
}

// The walk goes up only while windows are children, so an owned popup is not a child of its owner,
// nor a top-level window of the desktop. A window is not its own child either.
BOOL IsChild(HWND parent, HWND hwnd) {
  Wnd* p = user::FromHandle(parent);
  Wnd* w = user::FromHandle(hwnd);
  if (!p || !w || p == w) return FALSE;
  for (; w && w->IsChild(); w = w->parent) {
    if (w->parent == p) return TRUE;
  }
  return FALSE;
}

HWND GetDesktopWindow() {
  return user::Desktop()->handle;
}

// The lists are topmost first, so GW_HWNDNEXT answers the window just below and GW_HWNDPREV the
// one just above. The desktop has no siblings and gives null for those commands.
HWND GetWindow(HWND hwnd, UINT cmd) {
  Wnd* w = user::FromHandle(hwnd);
  if (!w) return nullptr;
  if (cmd == GW_CHILD) return w->children.empty() ? nullptr : w->children.front()->handle;
  if (cmd == GW_OWNER) return w->owner ? w->owner->handle : nullptr;
  if (!w->parent) return nullptr;
  const auto& sib = w->parent->children;
  auto it = std::find(sib.begin(), sib.end(), w);
  switch (cmd) {
    case GW_HWNDFIRST:
      return sib.front()->handle;
    case GW_HWNDLAST:
      return sib.back()->handle;
    case GW_HWNDNEXT:
      return (it == sib.end() || it + 1 == sib.end()) ? nullptr : (*(it + 1))->handle;
    case GW_HWNDPREV:
      return (it == sib.begin() || it == sib.end()) ? nullptr : (*(it - 1))->handle;
    default:
      return nullptr;
  }
}

HWND GetTopWindow(HWND hwnd) {
  return GetWindow(hwnd ? hwnd : GetDesktopWindow(), GW_CHILD);
}

HWND GetNextWindow(HWND hwnd, UINT cmd) {
  return GetWindow(hwnd, cmd);
}

// A top-level window answers its owner, and null without one; the desktop is not given as its
// parent.
HWND GetParent(HWND hwnd) {
  Wnd* w = user::FromHandle(hwnd);
  if (!w) return nullptr;
  if (w->IsChild()) return w->parent->handle;
  return w->owner ? w->owner->handle : nullptr;
}

HWND SetParent(HWND hwnd, HWND parent) {
  user::CallGuard guard;
  Wnd* w = user::FromHandle(hwnd);
  Wnd* p = parent ? user::FromHandle(parent) : user::Desktop();
  // A window cannot move below itself or one of its descendants, which would cut a loop off from
  // the tree.
  if (!w || !p || w == user::Desktop() || user::IsDescendant(w, p)) return nullptr;
  Wnd* old = w->parent;
  HWND oldHandle = old ? old->handle : nullptr;
  bool visible = user::ReallyVisible(w);
  // Done while the window still has its old parent, as its screen rectangle is worked out through
  // the parents.
  if (visible) user::InvalidateScreenArea(user::WindowScreenRect(w), w);
  user::ZOrderRemove(w);
  // Called only when a top-level window moves below another window, and before the parent changes.
  if (old == user::Desktop() && p != old) user::RealWindowGone(w);
  // Neither the style nor the rectangle is converted: a window at 10, 10 lies at 10, 10 of the new
  // parent's client area.
  w->parent = p;
  if (p == user::Desktop()) {
    user::ZOrderInsert(w, HWND_TOP);
    user::SyncRealWindow(w);
  } else {
    p->children.insert(p->children.begin(), w);
  }
  if (user::ReallyVisible(w)) {
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  }
  return oldHandle;
}

HWND GetDlgItem(HWND parent, int id) {
  Wnd* p = user::FromHandle(parent);
  if (!p) return nullptr;
  for (Wnd* c : p->children) {
    // Only the low 16 bits count, so an id of 0x10005 matches 5, and -1 matches 0xFFFF. Direct
    // children alone are searched, and the topmost match wins.
    if (static_cast<int>(static_cast<WORD>(c->id)) == static_cast<int>(static_cast<WORD>(id)))
      return c->handle;
  }
  return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
  Wnd* w = user::FromHandle(hwnd);
  return w && w->IsChild() ? static_cast<int>(w->id) : 0;
}

HWND FindWindow(LPCSTR className, LPCSTR windowName) {
  for (Wnd* top : user::Desktop()->children) {
    if (top->dead || top->destroying) continue;
    if (className) {
      // The class is looked up with each window's own instance, so a name registered by several
      // modules matches the class that the window was made from.
      user::WndClass* c = user::FindClass(className, top->instance);
      if (c != top->cls) continue;
    }
    if (windowName && strcasecmp(windowName, top->text.c_str()) != 0) continue;
    return top->handle;
  }
  return nullptr;
}

namespace {
// Enumerations run on such a copy: a callback may destroy windows, which changes the child lists,
// and a handle can then be tested where a pointer could not.
std::vector<HWND> Handles(const std::vector<Wnd*>& list) {
  std::vector<HWND> out;
  out.reserve(list.size());
  for (Wnd* w : list) out.push_back(w->handle);
  return out;
}
}  // namespace

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
  if (!proc) return FALSE;
  for (HWND h : Handles(user::Desktop()->children)) {
    // Windows that went during the enumeration are skipped, and ones created during it are not
    // visited.
    if (IsWindow(h) && !proc(h, lParam)) return FALSE;
  }
  return TRUE;
}

BOOL EnumTaskWindows(HANDLE, WNDENUMPROC proc, LPARAM lParam) {
  return EnumWindows(proc, lParam);
}

HWND GetLastActivePopup(HWND hwnd) {
  Wnd* w = user::FromHandle(hwnd);
  if (!w) return nullptr;
  Wnd* popup = user::FromHandle(w->lastActivePopup);
  // The stored popup counts only while it still exists, is owned by this window and has
  // WS_VISIBLE; otherwise the window itself is the answer.
  return popup && popup->owner == w && (popup->style & WS_VISIBLE) ? popup->handle : hwnd;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
  Wnd* p = parent ? user::FromHandle(parent) : user::Desktop();
  if (!p || !proc) return FALSE;
  std::vector<Wnd*> all;
  user::SubtreePreOrder(p, &all);
  // The first entry is the parent itself, which is not one of its children.
  all.erase(all.begin());
  for (HWND h : Handles(all)) {
    if (IsWindow(h) && !proc(h, lParam)) return FALSE;
  }
  return TRUE;
}

// ---- Window longs ----

namespace {

// These values are as wide as a pointer, so the 2 and 4 byte calls answer 0 for them, and set
// nothing, instead of cutting them short.
bool IsPointerIndex(int index) {
  return index == GWL_WNDPROC || index == GWL_HINSTANCE || index == GWL_HWNDPARENT;
}

LONG_PTR GetField(Wnd* w, int index) {
  switch (index) {
    case GWL_WNDPROC:
      return reinterpret_cast<LONG_PTR>(w->proc);
    case GWL_HINSTANCE:
      return reinterpret_cast<LONG_PTR>(w->instance);
    case GWL_HWNDPARENT:
      return reinterpret_cast<LONG_PTR>(GetParent(w->handle));
    case GWL_ID:
      return static_cast<LONG_PTR>(w->IsChild() ? w->id : reinterpret_cast<UINT_PTR>(w->menu));
    case GWL_STYLE:
      // Going through LONG sign-extends the style: one with WS_POPUP, the top bit, comes back
      // negative.
      return static_cast<LONG>(w->style);
    case GWL_EXSTYLE:
      return static_cast<LONG>(w->exStyle);
    case GWL_USERDATA:
      return w->userData;
    default:
      return 0;
  }
}

// Answers the old value, or 0 for an unknown index or a refused owner. A null window procedure is
// ignored, and the owner of a child window is left alone.
LONG_PTR SetField(Wnd* w, int index, LONG_PTR value) {
  LONG_PTR old = GetField(w, index);
  switch (index) {
    case GWL_WNDPROC:
      if (value) w->proc = reinterpret_cast<WNDPROC>(value);
      break;
    case GWL_HINSTANCE:
      w->instance = reinterpret_cast<HINSTANCE>(value);
      break;
    case GWL_HWNDPARENT:
      if (!w->IsChild()) {
        Wnd* o = user::FromHandle(reinterpret_cast<HWND>(value));
        // Owners are held as top-level windows, as in CreateWindowEx; a value that is no live
        // handle clears the owner.
        Wnd* owner = o ? user::TopLevelOf(o) : nullptr;
        // An owner chain never comes back to the window itself.
        for (Wnd* up = owner; up; up = up->owner) {
          if (up == w) return 0;
        }
        w->owner = owner;
      }
      break;
    case GWL_ID:
      if (w->IsChild())
        w->id = static_cast<UINT_PTR>(value);
      else
        w->menu = reinterpret_cast<HMENU>(value);
      break;
    case GWL_STYLE:
      w->style = static_cast<DWORD>(value);
      break;
    case GWL_EXSTYLE:
      w->exStyle = static_cast<DWORD>(value);
      break;
    case GWL_USERDATA:
      w->userData = value;
      break;
    default:
      return 0;
  }
  return old;
}

// A style or owner of a top-level window changes what its desktop window is.
LONG_PTR SetTopField(Wnd* w, int index, LONG_PTR value) {
  HWND hwnd = w->handle;
  LONG_PTR old = SetField(w, index, value);
  bool shaping = index == GWL_STYLE || index == GWL_EXSTYLE || index == GWL_HWNDPARENT;
  if (shaping && (w = user::FromHandle(hwnd))) user::SyncRealWindow(w);
  return old;
}

// Non-negative indices address the extra bytes; negative ones the window's fields.
LONG_PTR GetWindowValue(HWND hwnd, int index, size_t width) {
  Wnd* w = user::FromHandle(hwnd);
  if (!w) return 0;
  bool ok;
  if (index >= 0) return static_cast<LONG_PTR>(user::ReadExtra(w->extra, index, width, &ok));
  return width < 8 && IsPointerIndex(index) ? 0 : GetField(w, index);
}

LONG_PTR SetWindowValue(HWND hwnd, int index, size_t width, LONG_PTR value) {
  Wnd* w = user::FromHandle(hwnd);
  if (!w) return 0;
  bool ok;
  if (index >= 0) {
    return static_cast<LONG_PTR>(
        user::SwapExtra(w->extra, index, width, static_cast<std::uint64_t>(value), &ok));
  }
  return width < 8 && IsPointerIndex(index) ? 0 : SetTopField(w, index, value);
}

}  // namespace

WORD GetWindowWord(HWND hwnd, int index) {
  // GWW_ID reads the id through the word form as well.
  return static_cast<WORD>(GetWindowValue(hwnd, index, 2));
}

WORD SetWindowWord(HWND hwnd, int index, WORD value) {
  return static_cast<WORD>(SetWindowValue(hwnd, index, 2, value));
}

LONG GetWindowLong(HWND hwnd, int index) {
  return static_cast<LONG>(GetWindowValue(hwnd, index, 4));
}

// The remaining negative indices keep the sign: -1 stored as user data is also read as -1 by
// GetWindowLongPtr.
LONG SetWindowLong(HWND hwnd, int index, LONG value) {
  // Styles are 32 bits wide: keep them unsigned.
  LONG_PTR v = (index == GWL_STYLE || index == GWL_EXSTYLE || index >= 0)
                   ? static_cast<LONG_PTR>(static_cast<DWORD>(value))
                   : value;
  return static_cast<LONG>(SetWindowValue(hwnd, index, 4, v));
}

LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
  return GetWindowValue(hwnd, index, 8);
}

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
  return SetWindowValue(hwnd, index, 8, value);
}

// Raising the depth keeps window records allocated while the procedure runs, whatever it destroys.
// The outermost call to return frees the dead ones.
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!proc) return 0;
  ++user::gCallDepth;
  LRESULT r = proc(hwnd, msg, wParam, lParam);
  --user::gCallDepth;
  user::CollectGarbage();
  return r;
}

// ---- Properties ----

namespace {

// With add, a string name takes a reference on its atom that somebody must give back; without it
// the name is only looked up. Integer names are used as they are and take no reference. Zero means
// no such atom.
ATOM PropAtom(LPCSTR name, bool add) {
  if (!name) return 0;
  if (IS_INTRESOURCE(name)) return static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(name));
  return add ? GlobalAddAtom(name) : GlobalFindAtom(name);
}

}  // namespace

BOOL SetProp(HWND hwnd, LPCSTR name, HANDLE data) {
  Wnd* w = user::FromHandle(hwnd);
  // Checked before PropAtom, so a call on a bad window takes no atom reference.
  if (!w) return FALSE;
  bool byString = name && !IS_INTRESOURCE(name);
  ATOM atom = PropAtom(name, true);
  if (!atom) return FALSE;
  for (user::Prop& p : w->props) {
    if (p.atom == atom) {
      p.data = data;
      // A property holds one reference at most. Setting the same string twice raises the atom's
      // count to 2, so the extra one is given back; a property first set by integer takes over the
      // new reference.
      if (byString) {
        if (p.byString)
          GlobalDeleteAtom(atom);
        else
          p.byString = true;  // the string's reference now belongs to the property
      }
      return TRUE;
    }
  }
  w->props.push_back({atom, byString, data});
  return TRUE;
}

HANDLE GetProp(HWND hwnd, LPCSTR name) {
  Wnd* w = user::FromHandle(hwnd);
  ATOM atom = PropAtom(name, false);
  if (!w || !atom) return nullptr;
  for (const user::Prop& p : w->props) {
    if (p.atom == atom) return p.data;
  }
  return nullptr;
}

HANDLE RemoveProp(HWND hwnd, LPCSTR name) {
  Wnd* w = user::FromHandle(hwnd);
  ATOM atom = PropAtom(name, false);
  if (!w || !atom) return nullptr;
  for (auto it = w->props.begin(); it != w->props.end(); ++it) {
    if (it->atom != atom) continue;
    HANDLE data = it->data;
    // Only a reference taken for a string name is given back. The data goes to the caller, who
    // decides what becomes of it.
    if (it->byString) GlobalDeleteAtom(atom);
    w->props.erase(it);
    return data;
  }
  return nullptr;
}

int EnumProps(HWND hwnd, PROPENUMPROC proc) {
  Wnd* w = user::FromHandle(hwnd);
  if (!w || !proc) return -1;
  std::vector<user::Prop> props = w->props;  // the callback may remove properties
  // Stays -1 when the window has no properties, so the callback was never called.
  int result = -1;
  for (const user::Prop& p : props) {
    char name[256];
    LPCSTR shown = MAKEINTATOM(p.atom);
    // The name lies in a local buffer, good only during the callback. Properties set by integer,
    // or whose name cannot be read, are shown as the integer atom.
    if (p.byString && GlobalGetAtomName(p.atom, name, sizeof name)) shown = name;
    result = proc(hwnd, shown, p.data);
    // Stops when the callback answers 0 or has destroyed the window. A property removed during the
    // run is still reported from the copy.
    if (!result || !IsWindow(hwnd)) break;
  }
  return result;
}

// ---- Texts ----

int GetWindowText(HWND hwnd, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  // Ended before the message goes out, so a procedure that writes nothing leaves an empty string
  // and not old bytes.
  buffer[0] = '\0';
  return static_cast<int>(
      SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND hwnd) {
  return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

BOOL SetWindowText(HWND hwnd, LPCSTR text) {
  if (!IsWindow(hwnd)) return FALSE;
  return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0;
}

// Counts windows from CreateWindowEx until FreeWindow; the desktop and dead records awaiting
// collection are left out.
int UserLiveWindowCount() {
  return user::T().live;
}
