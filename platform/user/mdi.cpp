// The MDI client window ("MDICLIENT"): creating, activating, arranging and destroying its children,
// the Window menu list, maximised children sharing the frame's menu bar and title; the default
// procedures of MDI frames and children.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "platform/user/control_private.h"
#include "platform/user/menu_private.h"

namespace user {
namespace {

constexpr int kMaxListed = 9;  // children listed in the Window menu

struct Client {
  HWND hwnd = nullptr;
  HWND frame = nullptr;
  HMENU windowMenu = nullptr;
  HMENU frameMenu = nullptr;  // the bar the maximised child's boxes are on
  UINT idFirst = 0;
  std::vector<HWND> children;  // in id order
  HWND active = nullptr;
  HWND maximized = nullptr;   // the child whose boxes are on the frame's bar
  HMENU decorated = nullptr;  // the bar carrying those boxes
  bool listed = false;        // the separator and titles are on the window menu
  int listedCount = 0;
  std::string frameTitle;  // the frame's own title while a child is maximised
  bool haveFrameTitle = false;
};

std::map<HWND, Client>& Clients() {
  static std::map<HWND, Client> clients;
  return clients;
}

Client* ClientOf(HWND client) {
  auto it = Clients().find(client);
  return it == Clients().end() ? nullptr : &it->second;
}

// The client an MDI child belongs to.
Client* ClientOfChild(HWND child) {
  Client* c = ClientOf(GetParent(child));
  if (!c || std::find(c->children.begin(), c->children.end(), child) == c->children.end()) return nullptr;
  return c;
}

std::string TextOf(HWND hwnd) {
  int n = GetWindowTextLength(hwnd);
  std::string s(static_cast<size_t>(n) + 1, '\0');
  GetWindowText(hwnd, s.data(), n + 1);
  s.resize(static_cast<size_t>(n));
  return s;
}

// ---- The Window menu list ----

void Unlist(Client* c) {
  if (!c->listed || !IsMenu(c->windowMenu)) {
    c->listed = false;
    return;
  }
  for (int i = 0; i < c->listedCount; ++i) DeleteMenu(c->windowMenu, c->idFirst + i, MF_BYCOMMAND);
  int n = GetMenuItemCount(c->windowMenu);
  if (n > 0 && (GetMenuState(c->windowMenu, n - 1, MF_BYPOSITION) & MF_SEPARATOR))
    DeleteMenu(c->windowMenu, n - 1, MF_BYPOSITION);
  c->listed = false;
  c->listedCount = 0;
}

// The children the Window menu names, in its order: the first nine shown, the active one always
// among them (in the ninth place when it comes later).
std::vector<HWND> ListedChildren(Client* c) {
  std::vector<HWND> shown;
  for (HWND h : c->children) {
    if (IsWindowVisible(h)) shown.push_back(h);
  }
  if (shown.size() <= static_cast<size_t>(kMaxListed)) return shown;
  auto active = std::find(shown.begin(), shown.end(), c->active);
  if (active - shown.begin() >= kMaxListed) shown[kMaxListed - 1] = *active;
  shown.resize(kMaxListed);
  return shown;
}

int ShownChildCount(Client* c) {
  return static_cast<int>(std::count_if(c->children.begin(), c->children.end(),
                                        [](HWND h) { return IsWindowVisible(h) != FALSE; }));
}

void Relist(Client* c) {
  Unlist(c);
  if (!IsMenu(c->windowMenu) || c->children.empty()) return;
  std::vector<HWND> listed = ListedChildren(c);
  if (listed.empty()) return;
  AppendMenu(c->windowMenu, MF_SEPARATOR, 0, nullptr);
  int n = static_cast<int>(listed.size());
  for (int i = 0; i < n; ++i) {
    std::string text = "&" + std::to_string(i + 1) + " " + TextOf(listed[static_cast<size_t>(i)]);
    UINT flags = MF_STRING | (listed[static_cast<size_t>(i)] == c->active ? MF_CHECKED : 0);
    AppendMenu(c->windowMenu, flags, c->idFirst + i, text.c_str());
  }
  // Past nine the rest are reached through a list of every window.
  if (ShownChildCount(c) > kMaxListed) {
    AppendMenu(c->windowMenu, MF_STRING, c->idFirst + kMaxListed, "&More Windows...");
    ++n;
  }
  c->listed = true;
  c->listedCount = n;
}

// The child a Window-menu command names.
HWND ChildForCommand(Client* c, UINT id) {
  std::vector<HWND> listed = ListedChildren(c);
  if (id < c->idFirst || id >= c->idFirst + listed.size()) return nullptr;
  return listed[id - c->idFirst];
}

bool IsMoreWindowsCommand(Client* c, UINT id) {
  return id == c->idFirst + kMaxListed && ShownChildCount(c) > kMaxListed;
}

// ---- "More Windows...": every window in a list ----

constexpr int kSelectList = 100;

struct SelectWindowState {
  std::vector<HWND> windows;
  HWND chosen = nullptr;
};

INT_PTR CALLBACK SelectWindowProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* state = reinterpret_cast<SelectWindowState*>(GetWindowLongPtr(dialog, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG: {
      state = reinterpret_cast<SelectWindowState*>(lParam);
      SetWindowLongPtr(dialog, DWLP_USER, lParam);
      HWND list = GetDlgItem(dialog, kSelectList);
      for (HWND h : state->windows)
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(TextOf(h).c_str()));
      SendMessage(list, LB_SETCURSEL, 0, 0);
      SetFocus(list);
      return FALSE;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const bool picked = id == IDOK || (id == kSelectList && HIWORD(wParam) == LBN_DBLCLK);
      if (picked && state) {
        const LRESULT at = SendDlgItemMessage(dialog, kSelectList, LB_GETCURSEL, 0, 0);
        if (at >= 0 && at < static_cast<LRESULT>(state->windows.size()))
          state->chosen = state->windows[static_cast<size_t>(at)];
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (id == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}

// The window chosen from the list of every shown child, null when none was.
HWND ChooseFromAllWindows(Client* c) {
  SelectWindowState state;
  for (HWND h : c->children) {
    if (IsWindowVisible(h)) state.windows.push_back(h);
  }
  DlgTemplateWriter w(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 170, 96, "Select Window", 8,
                      "MS Sans Serif");
  w.AddItem(WS_VISIBLE | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, 6, 6, 158, 64, kSelectList, 0x83,
            "");
  w.AddItem(WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 34, 76, 48, 14, IDOK, 0x80, "OK");
  w.AddItem(WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 88, 76, 48, 14, IDCANCEL, 0x80, "Cancel");
  const INT_PTR answer =
      DialogBoxIndirectParam(nullptr, w.Get(), c->frame, SelectWindowProc, reinterpret_cast<LPARAM>(&state));
  return answer == IDOK ? state.chosen : nullptr;
}

// ---- The maximised child on the frame's bar and title ----

void SetFrameText(Client* c, const std::string& text) {
  DefWindowProc(c->frame, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void UpdateFrameTitle(Client* c) {
  if (!IsWindow(c->frame)) return;
  if (!c->haveFrameTitle) {
    c->frameTitle = TextOf(c->frame);
    c->haveFrameTitle = true;
  }
  if (c->maximized) {
    SetFrameText(c, c->frameTitle + " - [" + TextOf(c->maximized) + "]");
  } else {
    SetFrameText(c, c->frameTitle);
  }
}

void Undecorate(Client* c) {
  HMENU bar = c->decorated;
  c->decorated = nullptr;
  if (!IsMenu(bar)) return;
  int n = GetMenuItemCount(bar);
  if (n > 0 && GetMenuItemID(bar, n - 1) == SC_RESTORE) RemoveMenu(bar, n - 1, MF_BYPOSITION);
  // The first item is the child's system menu: removed, never destroyed (the child owns it).
  if (GetMenuItemCount(bar) > 0 && (GetMenuState(bar, 0, MF_BYPOSITION) & MF_BITMAP))
    RemoveMenu(bar, 0, MF_BYPOSITION);
}

void Decorate(Client* c) {
  Undecorate(c);
  HMENU bar = GetMenu(c->frame);
  if (!c->maximized || !IsMenu(bar)) return;
  HMENU sys = GetSystemMenu(c->maximized, FALSE);
  InsertMenu(bar, 0, MF_BYPOSITION | MF_POPUP | MF_BITMAP, reinterpret_cast<UINT_PTR>(sys),
             reinterpret_cast<LPCSTR>(HBMMENU_SYSTEM));
  AppendMenu(bar, MF_BITMAP | MF_HELP, SC_RESTORE, reinterpret_cast<LPCSTR>(HBMMENU_MBAR_RESTORE));
  MenuSetSystemOwner(bar, c->maximized);
  c->decorated = bar;
}

void SetMaximized(Client* c, HWND child) {
  if (c->maximized == child) return;
  c->maximized = child;
  if (child) {
    Decorate(c);
  } else {
    Undecorate(c);
  }
  UpdateFrameTitle(c);
  DrawMenuBar(c->frame);
}

// ---- Activation ----

void Activate(Client* c, HWND child) {
  HWND clientHwnd = c->hwnd;
  HWND old = c->active;
  if (old == child) {
    if (child && GetActiveWindow() == c->frame && !IsChild(child, GetFocus()) && GetFocus() != child)
      SetFocus(child);
    return;
  }
  bool max = c->maximized != nullptr;
  c->active = child;
  if (old && IsWindow(old)) {
    SendMessage(old, WM_NCACTIVATE, FALSE, 0);
    SendMessage(old, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old), reinterpret_cast<LPARAM>(child));
  }
  if (!(c = ClientOf(clientHwnd))) return;
  if (child && IsWindow(child)) {
    // Maximised stays maximised from one child to the next.
    if (max) {
      if (!IsZoomed(child)) ShowWindow(child, SW_SHOWMAXIMIZED);
      if (old && IsWindow(old) && IsZoomed(old)) ShowWindow(old, SW_SHOWNOACTIVATE);
      if (!(c = ClientOf(clientHwnd))) return;
    }
    SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SendMessage(child, WM_NCACTIVATE, GetActiveWindow() == c->frame, 0);
    SendMessage(child, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old), reinterpret_cast<LPARAM>(child));
    if (!(c = ClientOf(clientHwnd))) return;
    if (IsWindow(child) && GetActiveWindow() == c->frame) SetFocus(child);
  }
  if (!(c = ClientOf(clientHwnd))) return;
  Relist(c);
  if (c->maximized) UpdateFrameTitle(c);
}

// The child after (or before) `from` in id order, skipping hidden and disabled ones.
HWND Neighbour(Client* c, HWND from, bool previous) {
  auto& kids = c->children;
  auto it = std::find(kids.begin(), kids.end(), from);
  if (it == kids.end() || kids.size() < 2) return nullptr;
  size_t n = kids.size();
  size_t at = static_cast<size_t>(it - kids.begin());
  for (size_t step = 1; step < n; ++step) {
    size_t i = previous ? (at + n - step) % n : (at + step) % n;
    HWND h = kids[i];
    if (IsWindowVisible(h) && IsWindowEnabled(h)) return h;
  }
  return nullptr;
}

void Renumber(Client* c) {
  for (size_t i = 0; i < c->children.size(); ++i)
    SetWindowLongPtr(c->children[i], GWLP_ID, static_cast<LONG_PTR>(c->idFirst + i));
}

// Forgets a child (destroyed or being destroyed): the next one becomes active.
void Forget(Client* c, HWND child) {
  HWND clientHwnd = c->hwnd;
  auto& kids = c->children;
  auto it = std::find(kids.begin(), kids.end(), child);
  if (it == kids.end()) return;
  if (c->active == child) {
    HWND next = Neighbour(c, child, false);
    if (next) {
      Activate(c, next);
    } else {
      c->active = nullptr;
      if (IsWindow(child)) SendMessage(child, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child), 0);
    }
    if (!(c = ClientOf(clientHwnd))) return;
  }
  if (c->maximized == child) SetMaximized(c, nullptr);
  auto& k = c->children;
  k.erase(std::remove(k.begin(), k.end(), child), k.end());
  Renumber(c);
  Relist(c);
  DrawMenuBar(c->frame);
}

// ---- Arranging ----

int CascadeStep() {
  return GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME) - 1;
}

// The client's area less the rows of icons at its bottom.
RECT ArrangeArea(Client* c) {
  RECT rc;
  GetClientRect(c->hwnd, &rc);
  bool icons = std::any_of(c->children.begin(), c->children.end(),
                           [](HWND h) { return IsWindowVisible(h) && IsIconic(h); });
  if (icons) rc.bottom = std::max(rc.top, rc.bottom - IconRowHeight());
  return rc;
}

// Visible, not minimised children, bottom of the z-order first.
std::vector<HWND> ArrangeList(Client* c, bool skipDisabled) {
  std::vector<HWND> out;
  for (HWND h = GetWindow(c->hwnd, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
    if (std::find(c->children.begin(), c->children.end(), h) == c->children.end()) continue;
    if (!IsWindowVisible(h) || IsIconic(h) || (skipDisabled && !IsWindowEnabled(h))) continue;
    out.push_back(h);
  }
  std::reverse(out.begin(), out.end());
  return out;
}

void RestoreMaximized(Client* c) {
  if (c->maximized && IsWindow(c->maximized)) ShowWindow(c->maximized, SW_SHOWNOACTIVATE);
}

void Place(HWND h, int x, int y, int cx, int cy) {
  SetWindowPos(h, nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Cascade(Client* c) {
  RestoreMaximized(c);
  std::vector<HWND> list = ArrangeList(c, false);
  if (list.empty()) return;
  RECT area = ArrangeArea(c);
  int step = CascadeStep();
  int w = area.right - area.left, h = area.bottom - area.top;
  int n = static_cast<int>(list.size());
  int cx = std::max(w - step * (n - 1), w / 2), cy = std::max(h - step * (n - 1), h / 2);
  for (int i = 0; i < n; ++i) {
    int off = (i * step) % std::max(step, std::min(w - cx, h - cy) + 1);
    Place(list[static_cast<size_t>(i)], area.left + off, area.top + off, cx, cy);
  }
}

void Tile(Client* c, WPARAM how) {
  RestoreMaximized(c);
  std::vector<HWND> list = ArrangeList(c, (how & MDITILE_SKIPDISABLED) != 0);
  if (list.empty()) return;
  std::reverse(list.begin(), list.end());  // the active child takes the first place
  RECT area = ArrangeArea(c);
  int n = static_cast<int>(list.size());
  bool horizontal = (how & MDITILE_HORIZONTAL) != 0;
  // A grid: `lines` columns (or rows), the extra windows going to the last ones.
  int lines = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
  if (n == 2 || n == 3) lines = n;
  int w = area.right - area.left, h = area.bottom - area.top;
  int index = 0;
  for (int line = 0; line < lines; ++line) {
    int inLine = n / lines + (line >= lines - n % lines ? 1 : 0);
    for (int k = 0; k < inLine; ++k, ++index) {
      HWND hw = list[static_cast<size_t>(index)];
      if (horizontal) {
        int x0 = area.left + w * k / inLine, x1 = area.left + w * (k + 1) / inLine;
        int y0 = area.top + h * line / lines, y1 = area.top + h * (line + 1) / lines;
        Place(hw, x0, y0, x1 - x0, y1 - y0);
      } else {
        int x0 = area.left + w * line / lines, x1 = area.left + w * (line + 1) / lines;
        int y0 = area.top + h * k / inLine, y1 = area.top + h * (k + 1) / inLine;
        Place(hw, x0, y0, x1 - x0, y1 - y0);
      }
    }
  }
}

// ---- Creating and destroying children ----

HWND CreateChild(Client* c, const MDICREATESTRUCT* mcs) {
  if (!mcs || !mcs->szClass) return nullptr;
  HWND clientHwnd = c->hwnd;
  const DWORD frameStyle =
      WS_CHILD | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
  DWORD style = (GetWindowLong(clientHwnd, GWL_STYLE) & MDIS_ALLCHILDSTYLES)
                    ? (mcs->style & ~static_cast<DWORD>(WS_POPUP)) | WS_CHILD | WS_CLIPSIBLINGS
                    : frameStyle | (mcs->style & (WS_MINIMIZE | WS_MAXIMIZE | WS_HSCROLL | WS_VSCROLL));
  bool wantMax = (style & WS_MAXIMIZE) || c->maximized;
  bool wantMin = (style & WS_MINIMIZE) != 0;
  style &= ~static_cast<DWORD>(WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE);
  RECT area;
  GetClientRect(clientHwnd, &area);
  int step = CascadeStep();
  int n = static_cast<int>(c->children.size());
  int x = mcs->x, y = mcs->y, cx = mcs->cx, cy = mcs->cy;
  if (x == CW_USEDEFAULT) {
    int span = std::max(step, area.bottom / 4);
    x = y = (n * step) % span;
  } else if (y == CW_USEDEFAULT) {
    y = x;
  }
  if (cx == CW_USEDEFAULT) {
    cx = area.right * 3 / 4;
    cy = area.bottom * 3 / 4;
  } else if (cy == CW_USEDEFAULT) {
    cy = area.bottom * 3 / 4;
  }
  UINT id = c->idFirst + static_cast<UINT>(n);
  HWND child = CreateWindowEx(WS_EX_MDICHILD, mcs->szClass, mcs->szTitle, style, x, y, cx, cy, clientHwnd,
                              reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), mcs->hOwner,
                              const_cast<MDICREATESTRUCT*>(mcs));
  if (!child || !(c = ClientOf(clientHwnd))) return child;
  c->children.push_back(child);
  Renumber(c);
  if (wantMin) {
    ShowWindow(child, SW_SHOWMINNOACTIVE);
  } else if (wantMax) {
    ShowWindow(child, SW_SHOWMAXIMIZED);
  } else {
    SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
  }
  if (!IsWindow(child) || !(c = ClientOf(clientHwnd))) return IsWindow(child) ? child : nullptr;
  Activate(c, child);
  if ((c = ClientOf(clientHwnd))) Relist(c);
  return child;
}

void DestroyChild(Client* c, HWND child) {
  if (!ClientOfChild(child)) return;
  Forget(c, child);
  DestroyWindow(child);
}

LRESULT CALLBACK MdiClientProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  CallGuard guard;
  Client* c = ClientOf(hwnd);
  switch (msg) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
      Client fresh;
      fresh.hwnd = hwnd;
      fresh.frame = GetParent(hwnd);
      if (cs && cs->lpCreateParams) {
        auto* ccs = static_cast<CLIENTCREATESTRUCT*>(cs->lpCreateParams);
        fresh.windowMenu = ccs->hWindowMenu;
        fresh.idFirst = ccs->idFirstChild;
      }
      fresh.frameMenu = GetMenu(fresh.frame);
      Clients()[hwnd] = fresh;
      return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    case WM_NCDESTROY:
      Clients().erase(hwnd);
      return DefWindowProc(hwnd, msg, wParam, lParam);
    default:
      break;
  }
  if (!c) return DefWindowProc(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_MDICREATE:
      return reinterpret_cast<LRESULT>(CreateChild(c, reinterpret_cast<const MDICREATESTRUCT*>(lParam)));
    case WM_MDIDESTROY:
      DestroyChild(c, reinterpret_cast<HWND>(wParam));
      return 0;
    case WM_MDIACTIVATE: {
      HWND child = reinterpret_cast<HWND>(wParam);
      if (ClientOfChild(child)) Activate(c, child);
      return 0;
    }
    case WM_MDIGETACTIVE:
      if (lParam) *reinterpret_cast<BOOL*>(lParam) = c->active && c->maximized == c->active;
      return reinterpret_cast<LRESULT>(c->active);
    case WM_MDINEXT: {
      HWND from = wParam ? reinterpret_cast<HWND>(wParam) : c->active;
      HWND next = Neighbour(c, from, lParam != 0);
      if (next) Activate(c, next);
      return 0;
    }
    case WM_MDIMAXIMIZE:
      if (ClientOfChild(reinterpret_cast<HWND>(wParam)))
        ShowWindow(reinterpret_cast<HWND>(wParam), SW_SHOWMAXIMIZED);
      return 0;
    case WM_MDIRESTORE:
      if (ClientOfChild(reinterpret_cast<HWND>(wParam)))
        ShowWindow(reinterpret_cast<HWND>(wParam), SW_RESTORE);
      return 0;
    case WM_MDICASCADE:
      Cascade(c);
      return TRUE;
    case WM_MDITILE:
      Tile(c, wParam);
      return TRUE;
    case WM_MDIICONARRANGE:
      ArrangeIconicWindows(hwnd);
      return 0;
    case WM_MDISETMENU: {
      HMENU old = GetMenu(c->frame);
      auto frameMenu = reinterpret_cast<HMENU>(wParam);
      auto windowMenu = reinterpret_cast<HMENU>(lParam);
      if (windowMenu && windowMenu != c->windowMenu) {
        Unlist(c);
        c->windowMenu = windowMenu;
      }
      if (frameMenu && frameMenu != old) {
        Undecorate(c);
        SetMenu(c->frame, frameMenu);
        if (!(c = ClientOf(hwnd))) return reinterpret_cast<LRESULT>(old);
        c->frameMenu = frameMenu;
        if (c->maximized) Decorate(c);
      }
      Relist(c);
      return reinterpret_cast<LRESULT>(old);
    }
    case WM_MDIREFRESHMENU:
      Relist(c);
      DrawMenuBar(c->frame);
      return reinterpret_cast<LRESULT>(GetMenu(c->frame));
    case WM_SETFOCUS:
      if (c->active && IsWindow(c->active) && !IsIconic(c->active)) SetFocus(c->active);
      return 0;
    case WM_PARENTNOTIFY:
      // A press anywhere in a child activates it.
      if (LOWORD(wParam) == WM_LBUTTONDOWN || LOWORD(wParam) == WM_RBUTTONDOWN ||
          LOWORD(wParam) == WM_MBUTTONDOWN) {
        POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        HWND child = ChildWindowFromPoint(hwnd, pt);
        if (child && child != hwnd && ClientOfChild(child)) Activate(c, child);
      }
      return 0;
    case WM_SIZE:
      if (c->maximized && IsWindow(c->maximized)) {
        // The maximised child follows the client's new size.
        ShowWindow(c->maximized, SW_SHOWNOACTIVATE);
        if ((c = ClientOf(hwnd)) && c->active) ShowWindow(c->active, SW_SHOWMAXIMIZED);
      }
      return DefWindowProc(hwnd, msg, wParam, lParam);
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

void RegisterMdiClientClass() {
  WNDCLASS wc{};
  wc.style = CS_GLOBALCLASS;
  wc.lpfnWndProc = MdiClientProc;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_APPWORKSPACE + 1));
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = "MDICLIENT";
  RegisterClass(&wc);
}

}  // namespace user

using user::Client;
using user::ClientOf;
using user::ClientOfChild;

LRESULT DefFrameProc(HWND hwnd, HWND client, UINT msg, WPARAM wParam, LPARAM lParam) {
  user::CallGuard guard;
  Client* c = client ? ClientOf(client) : nullptr;
  if (!c) return DefWindowProc(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_COMMAND: {
      UINT id = LOWORD(wParam);
      if (user::IsMoreWindowsCommand(c, id)) {
        HWND chosen = user::ChooseFromAllWindows(c);
        // The list ran modally: the client or the chosen child may be gone by now.
        if (chosen && IsWindow(chosen) && ClientOf(client) && ClientOfChild(chosen)) {
          if (IsIconic(chosen)) SendMessage(client, WM_MDIRESTORE, reinterpret_cast<WPARAM>(chosen), 0);
          SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(chosen), 0);
        }
        return 0;
      }
      if (HWND child = user::ChildForCommand(c, id)) {
        if (IsIconic(child)) SendMessage(client, WM_MDIRESTORE, reinterpret_cast<WPARAM>(child), 0);
        SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child), 0);
        return 0;
      }
      // System commands chosen on a maximised child's boxes go to that child.
      if (id >= 0xF000 && c->active) return SendMessage(c->active, WM_SYSCOMMAND, id, lParam);
      return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    case WM_SIZE: {
      // An icon's client area is its picture: the MDI client keeps its place for the restore.
      if (wParam == SIZE_MINIMIZED) return 0;
      RECT rc;
      GetClientRect(hwnd, &rc);
      MoveWindow(client, 0, 0, rc.right, rc.bottom, TRUE);
      return 0;
    }
    case WM_SETFOCUS:
      SetFocus(client);
      return 0;
    case WM_NCACTIVATE:
      if (c->active && IsWindow(c->active)) SendMessage(c->active, WM_NCACTIVATE, wParam, 0);
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_MENUCHAR:
      // Alt+'-' belongs to the active child's system menu.
      if (LOWORD(wParam) == '-' && c->active) return SendMessage(c->active, WM_MENUCHAR, wParam, lParam);
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_SETTEXT: {
      auto text = reinterpret_cast<LPCSTR>(lParam);
      c->frameTitle = text && !IS_INTRESOURCE(text) ? text : "";
      c->haveFrameTitle = true;
      user::UpdateFrameTitle(c);
      return TRUE;
    }
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

LRESULT DefMDIChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  user::CallGuard guard;
  Client* c = ClientOfChild(hwnd);
  if (!c) return DefWindowProc(hwnd, msg, wParam, lParam);
  HWND clientHwnd = c->hwnd;
  switch (msg) {
    case WM_CHILDACTIVATE:
      user::Activate(c, hwnd);
      return 0;
    case WM_SYSCOMMAND:
      switch (wParam & 0xFFF0) {
        case SC_MAXIMIZE:
          SendMessage(clientHwnd, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(hwnd), 0);
          return 0;
        case SC_RESTORE:
          SendMessage(clientHwnd, WM_MDIRESTORE, reinterpret_cast<WPARAM>(hwnd), 0);
          return 0;
        case SC_CLOSE:
          SendMessage(hwnd, WM_CLOSE, 0, 0);
          return 0;
        case SC_NEXTWINDOW:
          SendMessage(clientHwnd, WM_MDINEXT, reinterpret_cast<WPARAM>(hwnd), 0);
          return 0;
        case SC_PREVWINDOW:
          SendMessage(clientHwnd, WM_MDINEXT, reinterpret_cast<WPARAM>(hwnd), 1);
          return 0;
        case SC_MOVE:
        case SC_SIZE:
          if (IsZoomed(hwnd)) return 0;  // a maximised child fills the client
          return DefWindowProc(hwnd, msg, wParam, lParam);
        default:
          return DefWindowProc(hwnd, msg, wParam, lParam);
      }
    case WM_SIZE: {
      LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
      if (!(c = ClientOf(clientHwnd))) return r;
      // The window's own state decides, not the message's: a WM_SIZE posted as a nudge to lay the
      // child out again says "restored" of a child that is still maximised.
      if (IsZoomed(hwnd)) {
        user::SetMaximized(c, hwnd);
      } else if (c->maximized == hwnd) {
        user::SetMaximized(c, nullptr);
      }
      if (IsIconic(hwnd) && c->active == hwnd) SetFocus(clientHwnd);
      return r;
    }
    case WM_GETMINMAXINFO: {
      DefWindowProc(hwnd, msg, wParam, lParam);
      auto* mmi = reinterpret_cast<MINMAXINFO*>(lParam);
      if (!mmi) return 0;
      // Maximised, the caption and frame lie just outside the client.
      RECT area;
      GetClientRect(clientHwnd, &area);
      RECT rc = area;
      AdjustWindowRectEx(&rc, GetWindowLong(hwnd, GWL_STYLE) & ~static_cast<DWORD>(WS_HSCROLL | WS_VSCROLL),
                         FALSE, GetWindowLong(hwnd, GWL_EXSTYLE));
      mmi->ptMaxPosition = {rc.left, rc.top};
      mmi->ptMaxSize = {rc.right - rc.left, rc.bottom - rc.top};
      mmi->ptMaxTrackSize = mmi->ptMaxSize;
      return 0;
    }
    case WM_SETTEXT: {
      LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
      if ((c = ClientOf(clientHwnd))) {
        user::Relist(c);
        if (c->maximized == hwnd) user::UpdateFrameTitle(c);
      }
      return r;
    }
    case WM_SHOWWINDOW: {
      LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
      if ((c = ClientOf(clientHwnd))) user::Relist(c);
      return r;
    }
    case WM_CLOSE:
      SendMessage(clientHwnd, WM_MDIDESTROY, reinterpret_cast<WPARAM>(hwnd), 0);
      return 0;
    case WM_MENUCHAR:
      // Alt+'-' is the child's own system menu.
      if (LOWORD(wParam) == '-') {
        PostMessage(hwnd, WM_SYSCOMMAND, SC_KEYMENU, ' ');
        return MAKELRESULT(0, MNC_CLOSE);
      }
      return 0;
    case WM_DESTROY:
      // Destroyed without WM_MDIDESTROY: the client lets go of it all the same.
      user::Forget(c, hwnd);
      return DefWindowProc(hwnd, msg, wParam, lParam);
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

BOOL TranslateMDISysAccel(HWND client, MSG* msg) {
  Client* c = ClientOf(client);
  if (!c || !msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  if (!c->active || GetKeyState(VK_CONTROL) >= 0 || GetKeyState(VK_MENU) < 0) return FALSE;
  WPARAM cmd = 0;
  switch (msg->wParam) {
    case VK_F4:
      cmd = SC_CLOSE;
      break;
    case VK_F6:
    case VK_TAB:
      cmd = GetKeyState(VK_SHIFT) < 0 ? SC_PREVWINDOW : SC_NEXTWINDOW;
      break;
    default:
      return FALSE;
  }
  SendMessage(c->active, WM_SYSCOMMAND, cmd, 0);
  return TRUE;
}
