// The tab box keeps each tab's view as its item data: the view's 0-based place in the document's
// list in the low word (hidden views counted, so a tab still finds its view when others are
// hidden) and the view's handle in the high part. Every routine checks the windows of the chain,
// since they run while a view window is made and destroyed.
#include "winmgr/views/viewtabbar.h"

#include <algorithm>
#include <cstdint>

#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/viewrecord.h"
#include "datamgr/records/viewstate.h"
#include "gdi.h"
#include "resource/finds/findbar.h"
#include "resource/framework/tabbed_ids.h"
#include "resource/framework/tabbox.h"
#include "utils/handlelist.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/viewrulers.h"
#include "winmgr/views/viewstates.h"
#include "winmgr/views/viewswitching.h"
#include "winmgr/views/viewtabrename.h"
#include "winmgr/views/viewwindow.h"
#include "winmgr/views/viewwindowhost.h"
#include "winmgr/views/viewwndproc.h"

namespace {

constexpr DWORD kTabBoxStyles = kTabNotify | LBS_OWNERDRAWFIXED | kTabButtonWhenWide | kTabFrame;
// Byte offset of the font handle in the strip's extra window bytes, where RegisterTabBarClass
// reserves room for one LONG_PTR.
constexpr int kFontWord = 0;

// A tab's item data: the view's place in the list and its handle.
LPARAM TabData(WORD position, HANDLE view) {
  // The shift leaves the low 16 bits to the position: place 2 with handle 0x1234 gives 0x12340002.
  // ApplyViewTabRename compares the whole value, so it notices a tab that has come to stand for
  // another view or place.
  return static_cast<LPARAM>((static_cast<std::uintptr_t>(reinterpret_cast<std::uintptr_t>(view)) << 16) |
                             position);
}
WORD TabPosition(LRESULT data) {
  return static_cast<WORD>(static_cast<std::uintptr_t>(data) & 0xFFFF);
}

// The state of the view window, locked for the scope; null members when it has none.
class ChildState {
 public:
  explicit ChildState(HWND child) : handle_(child ? GetViewStateHandle(child) : nullptr) {
    state_ = LockViewState(handle_);
  }
  ~ChildState() {
    // Unlocks just when the lock gave a state, so the two stay paired. Copying is deleted because
    // a copy would unlock a second time.
    if (state_) UnlockViewState(handle_);
  }
  ChildState(const ChildState&) = delete;
  ChildState& operator=(const ChildState&) = delete;
  ViewState* get() const { return state_; }

 private:
  HANDLE handle_;
  ViewState* state_ = nullptr;
};

HWND ChildOfTabBar(HWND bar) {
  return bar ? GetParent(bar) : nullptr;
}

// Asks the box for each tab's rectangle and takes the first that holds x, the right edge not
// included, so an x on the border of two adjoining tabs belongs to the right one. Gives -1 past
// the last tab, which makes a drop there do nothing.
int TabAtX(HWND box, int x) {
  const auto count = static_cast<int>(SendMessage(box, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    RECT r{};
    if (SendMessage(box, LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r)) == LB_ERR)
      continue;
    if (x >= r.left && x < r.right) return i;
  }
  return -1;
}

// The selected tab's view moved in its document's list to the place of the tab at x.
void MoveDraggedView(HWND child, HWND box, int x) {
  const auto from = static_cast<int>(SendMessage(box, LB_GETCURSEL, 0, 0));
  const int to = TabAtX(box, x);
  if (from < 0 || to < 0 || from == to) return;
  DocumentData* document = nullptr;
  {
    // The inner scope ends the lock before the list is changed and RefreshViewTabs locks the state
    // again.
    const ChildState state(child);
    document = state.get() ? state.get()->document : nullptr;
  }
  if (!document || !document->views) return;
  RHandleList* list = document->views;
  // Both handles are fetched before the list changes, because the positions in the item data
  // describe the old order. NthView counts from 1, hence the added 1.
  HANDLE moved = NthView(
      document,
      static_cast<WORD>(1 + TabPosition(SendMessage(box, LB_GETITEMDATA, static_cast<WPARAM>(from), 0))));
  HANDLE target = NthView(
      document,
      static_cast<WORD>(1 + TabPosition(SendMessage(box, LB_GETITEMDATA, static_cast<WPARAM>(to), 0))));
  if (!moved || !target || moved == target) return;
  HandleListRemoveValue(list, ToListHandle(moved));
  HandleListNode* at = FindHandleListValue(ToListHandle(target), nullptr, list);
  // The view takes the target's place on either way. With tabs A B C D, dragging A onto C removes
  // A and inserts it after C, giving B C A D; dragging D onto B inserts it before B, giving A D B
  // C.
  if (to > from)
    HandleListInsertAfter(at, ToListHandle(moved), list);
  else
    HandleListInsertBefore(at, ToListHandle(moved), list);
  document->modified = 1;
  // The positions stored in the tabs are out of date once the list has changed, so the tabs must
  // be rebuilt before they are used again.
  RefreshViewTabs(child);
}

// Answers a changed selection in the tab box. The window is activated and made current first,
// since SwitchView is given a place in the list but no window. The place comes from the item data
// and not from the tab index: with the second of three views hidden, the second tab holds position
// 2 and asks for view 3.
void TabSelected(HWND child, HWND box) {
  const auto index = static_cast<int>(SendMessage(box, LB_GETCURSEL, 0, 0));
  if (index < 0) return;
  ActivateViewWindow(child, 0, 1);
  SetCurrentView(child);
  const WORD position = TabPosition(SendMessage(box, LB_GETITEMDATA, static_cast<WPARAM>(index), 0));
  // A switch that is refused leaves the view shown: its tab is selected again.
  if (!SwitchView(static_cast<WORD>(position + 1), nullptr, TRUE)) RefreshViewTabs(child);
}

// Handles the tab box's notifications, which arrive as WM_COMMAND with the control id in the low
// word of wParam and the event in the high word. Commands from another id, or arriving while the
// box or the view window is missing, are ignored.
LRESULT TabBoxCommand(HWND bar, WPARAM wParam, LPARAM lParam) {
  HWND child = ChildOfTabBar(bar);
  HWND box = GetDlgItem(bar, kViewTabBoxId);
  if (!child || !box || LOWORD(wParam) != kViewTabBoxId) return 0;
  switch (HIWORD(wParam)) {
    case kTabSelChanged:
      TabSelected(child, box);
      break;
    case kTabDoubleClick: {
      ActivateViewWindow(child, 0, 1);
      // The mode is copied out and the state unlocked before the rename starts, because
      // RenameViewTabInPlace runs a message loop in which the view may change or go.
      bool design = false;
      {
        const ChildState state(child);
        design = state.get() && (state.get()->modeWord & kViewModeDesign);
      }
      const auto index = static_cast<int>(SendMessage(box, LB_GETCURSEL, 0, 0));
      if (design && index >= 0) RenameViewTabInPlace(box, index);
      break;
    }
    case kTabDropped:
      ActivateViewWindow(child, 0, 1);
      // The low word of lParam is the drop's x in the box. The signed cast keeps a drop left of
      // the box negative: 0xFFFB is -5, not 65531.
      MoveDraggedView(child, box, static_cast<SHORT>(LOWORD(lParam)));
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace

BOOL RegisterTabBarClass(HINSTANCE instance) {
  WNDCLASS existing{};
  // RegisterClass fails for a name already registered by this instance, so an existing class
  // counts as success and the call may be repeated.
  if (GetClassInfo(instance, kTabBarClass, &existing)) return TRUE;
  WNDCLASS wc{};
  wc.lpfnWndProc = ViewTabBarWndProc;
  wc.cbWndExtra = sizeof(LONG_PTR);
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
  wc.lpszClassName = kTabBarClass;
  return RegisterClass(&wc) ? TRUE : FALSE;
}

// WM_CREATE runs inside CreateWindow, so the tab box has been attempted by the time this returns.
// The strip lacks WS_VISIBLE and stays hidden until UpdateTabBarVisibility shows it.
HWND CreateTabBar(HWND child) {
  if (!child || !RegisterTabBarClass(ProgramInstance) || !RegisterTabBoxClass()) return nullptr;
  RECT client{};
  GetClientRect(child, &client);
  return CreateWindow(kTabBarClass, "", WS_CHILD, 0, 0, client.right, GetTabBarHeight(child), child,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(kTabBarId)), ProgramInstance, nullptr);
}

LRESULT CALLBACK ViewTabBarWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      RECT client{};
      GetClientRect(window, &client);
      // The box is a child of the strip, so its notifications come back to this procedure and its
      // parent's parent is the view window. GetTabBarHeight and the rename code count on this
      // nesting.
      HWND box = CreateWindow(kTabBoxClass, "", WS_CHILD | WS_VISIBLE | kTabBoxStyles, 0, 0, client.right,
                              GetTabBarHeight(GetParent(window)), window,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(kViewTabBoxId)), ProgramInstance,
                              nullptr);
      LOGFONT face{};
      HFONT font = nullptr;
      if (LoadString(ProgramInstance, IDS_ASSISTANT_FONT, face.lfFaceName, sizeof face.lfFaceName) > 0) {
        face.lfHeight = kTabFontHeight;
        font = CreateFontIndirect(&face);
      }
      // WM_SETFONT does not hand over ownership. The strip keeps the handle in its extra bytes and
      // deletes it in WM_DESTROY; a font that could not be made is stored as null and skipped
      // there.
      if (font && box) SendMessage(box, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
      SetWindowLongPtr(window, kFontWord, reinterpret_cast<LONG_PTR>(font));
      return 0;
    }
    case WM_DESTROY:
      if (auto font = reinterpret_cast<HFONT>(GetWindowLongPtr(window, kFontWord))) {
        SetWindowLongPtr(window, kFontWord, 0);
        DeleteObject(font);
      }
      return 0;
    case WM_SIZE: {
      RECT client{};
      GetClientRect(window, &client);
      if (HWND box = GetDlgItem(window, kViewTabBoxId))
        MoveWindow(box, 0, 0, client.right, client.bottom, TRUE);
      return 0;
    }
    case WM_PAINT: {
      // The strip draws nothing itself: BeginPaint has the background brush erase it and validates
      // the area, and the tabs are the box's to paint.
      PAINTSTRUCT ps;
      BeginPaint(window, &ps);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_COMMAND:
      return TabBoxCommand(window, wParam, lParam);
    default:
      break;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

HWND GetTabBar(HWND child) {
  return child ? GetDlgItem(child, kTabBarId) : nullptr;
}

HWND GetViewTabBox(HWND child) {
  HWND bar = GetTabBar(child);
  return bar ? GetDlgItem(bar, kViewTabBoxId) : nullptr;
}

// Gives 0 just when the window has a state with a document and a view, and that document hides its
// tabs. A window still being built, without state or view, gets the full height, for example 17 +
// 6 = 23 with a 17-pixel scroll bar.
int GetTabBarHeight(HWND child) {
  const int full = GetSystemMetrics(SM_CYHSCROLL) + kTabBarExtraHeight;
  const ChildState state(child);
  const DocumentData* document = state.get() ? state.get()->document : nullptr;
  if (!document || !state.get()->view) return full;
  return (document->flags & kDocViewTabsHidden) ? 0 : full;
}

int GetFindBarHeight(HWND child) {
  HWND bar = child ? GetFindBar(child) : nullptr;
  // IsWindowVisible also looks at the parents, so the height is 0 while the view window itself is
  // hidden, even if the bar's own style says visible.
  return bar && IsWindowVisible(bar) ? kFindBarHeight : 0;
}

void UpdateTabBarVisibility(HWND child) {
  HWND bar = GetTabBar(child);
  if (!bar) return;
  if (GetTabBarHeight(child) > 0) {
    // SW_SHOWNA leaves the activation where it is, so a layout pass does not take the focus from
    // the user.
    ShowWindow(bar, SW_SHOWNA);
    InvalidateRect(bar, nullptr, TRUE);
  } else {
    ShowWindow(bar, SW_HIDE);
  }
}

void InvalidateTabBar(HWND child) {
  if (HWND bar = GetTabBar(child)) InvalidateRect(bar, nullptr, TRUE);
}

void PlaceTabBar(HWND child, BOOL repaint) {
  HWND bar = GetTabBar(child);
  if (!bar) return;
  RECT client{};
  GetClientRect(child, &client);
  MoveWindow(bar, client.left, client.top, client.right - client.left, GetTabBarHeight(child), repaint);
  // Visibility is settled after the move, as a height of 0 must also hide the strip. The selected
  // tab is scrolled last, since a narrower strip may have cut it off.
  UpdateTabBarVisibility(child);
  if (IsWindowVisible(bar)) ScrollSelectedTabIntoView(child);
}

void PlaceFindBar(HWND child, BOOL repaint) {
  HWND bar = child ? GetFindBar(child) : nullptr;
  if (!bar) return;
  RECT client{};
  GetClientRect(child, &client);
  const int height = GetFindBarHeight(child);
  // A hidden bar is not moved and keeps its old place, so it has to be placed again once it shows.
  // With a strip of 23 a visible bar covers 23 to 48.
  if (height > 0)
    MoveWindow(bar, client.left, client.top + GetTabBarHeight(child), client.right - client.left, height,
               repaint);
}

void PlaceRulers(HWND child, BOOL repaint) {
  if (!child) return;
  LayoutViewRulers(child, GetTabBarHeight(child));
  // Without repaint, validating the rulers drops the painting that the layout left pending for
  // them.
  if (!repaint)
    for (int id : {kRulerCornerId, kVerticalRulerId, kHorizontalRulerId})
      if (HWND ruler = GetDlgItem(child, id)) ValidateRect(ruler, nullptr);
}

// Measures the selected tab against the width the tabs really have and sends the box the
// difference as a signed shift. With a client width of 300 and a 17-pixel button, 283 is usable: a
// tab at 250 to 320 gives 37, one starting at -20 gives -20.
int ScrollSelectedTabIntoView(HWND child) {
  HWND bar = GetTabBar(child);
  HWND box = GetViewTabBox(child);
  if (!bar || !box || !IsWindowVisible(bar) || !IsWindowVisible(box)) return 0;
  const auto index = static_cast<int>(SendMessage(box, LB_GETCURSEL, 0, 0));
  if (index < 0) return -1;
  RECT client{};
  GetClientRect(box, &client);
  int width = client.right - client.left;
  TabBoxState tabs{};
  if (GetTabBoxState(box, &tabs) && tabs.hasButton) width -= GetSystemMetrics(SM_CXVSCROLL);
  if (width <= 0) return 0;
  RECT item{};
  if (SendMessage(box, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)) == LB_ERR)
    return 0;
  int shift = 0;
  // The left side is tested first, so a tab cut on both sides shows its beginning.
  if (item.left < 0)
    shift = item.left;
  else if (item.right > width)
    shift = item.right - width;
  if (shift != 0) SendMessage(box, LB_SETTABSTOPS, static_cast<WPARAM>(static_cast<INT_PTR>(shift)), 0);
  return shift;
}

void SetTabBoxDesignStyle(HWND child, BOOL design) {
  HWND box = GetViewTabBox(child);
  if (!box) return;
  const auto style = static_cast<DWORD>(GetWindowLong(box, GWL_STYLE));
  const DWORD wanted = design ? style | kTabDraggable : style & ~kTabDraggable;
  // The style is written just when the bit changes; the other style bits are carried over.
  if (wanted != style) SetWindowLong(box, GWL_STYLE, static_cast<LONG>(wanted));
}

// Empties the tab box and fills it from the document's list, one pass in list order. Scroll place
// and first tab are read before LB_RESETCONTENT, which would lose them, and drawing is off
// meanwhile so the half-filled box is not seen.
void RefreshViewTabs(HWND child) {
  HWND bar = GetTabBar(child);
  HWND box = GetViewTabBox(child);
  if (!bar || !box) return;
  const DocumentData* document = nullptr;
  HANDLE shown = nullptr;
  {
    const ChildState state(child);
    // The early return is fine under the lock, as the destructor of ChildState releases it.
    if (!state.get()) return;
    document = state.get()->document;
    shown = state.get()->view;
  }
  if (!document || !document->views || !shown) return;
  const auto top = static_cast<int>(SendMessage(box, LB_GETTOPINDEX, 0, 0));
  const auto offset = static_cast<int>(SendMessage(box, LB_GETHORIZONTALEXTENT, 0, 0));
  SendMessage(box, WM_SETREDRAW, FALSE, 0);
  SendMessage(box, LB_RESETCONTENT, 0, 0);
  int selected = -1;
  WORD position = 0;
  // position advances in the loop header, so hidden views and views whose record cannot be locked
  // are counted as well. For A, hidden B and C, the tab of C is item 1 but holds position 2.
  for (const HandleListNode* node = document->views->head; node; node = node->next, ++position) {
    auto view = reinterpret_cast<HANDLE>(node->value);
    const ViewRecord* record = LockViewRecord(view);
    if (!record) continue;
    if (!(record->kindFlags & kViewHidden)) {
      char name[kViewNameSize] = {};
      // One byte less than the buffer is copied into a zeroed array, so the name ends in a null
      // even if the record's field is full.
      std::copy_n(record->name, kViewNameSize - 1, name);
      const auto item = static_cast<int>(
          SendMessage(box, LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name)));
      if (item >= 0) {
        SendMessage(box, LB_SETITEMDATA, static_cast<WPARAM>(item), TabData(position, view));
        if (view == shown) selected = item;
      }
    }
    UnlockViewRecord(view);
  }
  // With the shown view hidden from the tabs, selected is still -1, which clears the selection.
  SendMessage(box, LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
  SendMessage(box, WM_SETREDRAW, TRUE, 0);
  // The box keeps its size but its tabs have changed, so the size message is sent by hand with
  // drawing on again.
  SendMessage(box, WM_SIZE, 0, 0);
  if (top != -1 && top < static_cast<int>(SendMessage(box, LB_GETCOUNT, 0, 0))) {
    SendMessage(box, LB_SETTOPINDEX, static_cast<WPARAM>(top), 0);
    SendMessage(box, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(offset), 0);
  }
  const bool wantShown = GetTabBarHeight(child) > 0;
  if (wantShown != (IsWindowVisible(bar) != FALSE)) {
    // Posted, not sent, so the new layout runs after the present caller is done. Painting the
    // strip here would be wasted, as the layout will show or hide it.
    PostMessage(child, WM_SIZE, 0, 0);
    InvalidateRect(child, nullptr, TRUE);
    return;
  }
  if (wantShown) {
    InvalidateRect(bar, nullptr, TRUE);
    UpdateWindow(bar);
    ScrollSelectedTabIntoView(child);
  }
}

void ToggleViewTabs(HWND child) {
  DocumentData* document = nullptr;
  {
    const ChildState state(child);
    document = state.get() ? state.get()->document : nullptr;
  }
  if (!document) return;
  // The flag is flipped before the windows are visited, because GetTabBarHeight reads it for each
  // of them. The state's lock is already released by then.
  document->flags ^= kDocViewTabsHidden;
  document->modified = 1;
  ForEachViewWindow([document](HWND window) {
    if (GetViewWindowDocument(window) != document) return true;
    LayoutViewWindow(window);
    RefreshViewTabs(window);
    InvalidateRect(window, nullptr, TRUE);
    return true;
  });
}
