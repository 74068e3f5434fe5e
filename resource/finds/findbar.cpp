/*
 * Makes, shows, places and replaces the button row of a view in find mode, and turns its clicks
 * into posted commands or a restarted find. The bar is a child window with a fixed id, so it is
 * looked up through GetFindBar and no pointer to it is kept. Replacing destroys the old bar before
 * the new one is made, and the new object is then freed by its window. Work that depends on the
 * view goes through the hooks of GetViewHost, each tested before it is called.
 */
#include "resource/finds/findbar.h"

#include <algorithm>

#include "classlib/except.h"
#include "classlib/winapp.h"
#include "classlib/wnd.h"
#include "datamgr/finds/storedfinds.h"
#include "datamgr/records/committing.h"
#include "datamgr/records/recordset.h"
#include "datamgr/records/viewstate.h"
#include "resource/framework/modalrunners.h"
#include "resource/views/viewhost.h"
#include "user.h"
#include "utils/message.h"

namespace {

// The class library keeps one saved procedure per class: every bar is a dialog of the same class.
WNDPROC g_superProc = nullptr;

// A mainFrame hook decides alone, even when it returns null; the class library's main window is
// asked only when no hook is set.
HWND MainFrame() {
  const DialogHost& host = GetDialogHost();
  if (host.mainFrame) return host.mainFrame();
  CWnd* main = AfxGetMainWnd();
  return main ? main->m_hWnd : nullptr;
}

void PostToFrame(UINT command) {
  // Posted, so the command runs after the click has been handled, when it may replace the bar.
  if (HWND frame = MainFrame()) ::PostMessage(frame, WM_COMMAND, command, 0);
}

// Without the hook the current view state is the answer, whichever view was asked for.
ViewState* StateOf(HWND view) {
  const ViewHost& host = GetViewHost();
  return host.viewState ? host.viewState(view) : GetCurrentViewState();
}

}  // namespace

RFindBar::RFindBar() = default;

RFindBar::~RFindBar() {
  if (m_hWnd != nullptr) DestroyWindow();
}

// A dialog made from a template gets no child id of its own, so the id is set afterwards; without
// it GetFindBar could not find the bar.
BOOL RFindBar::CreateBar(UINT templateId, CWnd* pParent) {
  if (!Create(templateId, pParent)) return FALSE;
  ::SetWindowLongPtr(m_hWnd, GWLP_ID, kFindBarId);
  return TRUE;
}

WNDPROC* RFindBar::GetSuperWndProcAddr() {
  return &g_superProc;
}

// A bar from ConstructFindBar has to end through DestroyWindow. Deleting it while its window lives
// would destroy the window from the destructor and arrive here to delete it again.
void RFindBar::PostNcDestroy() {
  if (m_ownedByWindow) delete this;
}

BOOL RFindBar::OnCommand(WPARAM wParam, LPARAM lParam) {
  // A step page takes only OK and Cancel. The other buttons go on to the switch below and act as
  // on an ordinary bar.
  if (HIWORD(wParam) == BN_CLICKED && m_stepPage != nullptr &&
      (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    // Posted: the page puts another bar in this one's place.
    ::PostMessage(m_stepPage, WM_COMMAND, LOWORD(wParam) == IDOK ? kFindStepAccepted : kFindStepCancelled,
                  reinterpret_cast<LPARAM>(m_hWnd));
    return TRUE;
  }
  if (HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case IDOK:
        PostToFrame(kFindEnterCommand);
        return TRUE;
      case IDCANCEL:
        if (HWND view = ::GetParent(m_hWnd)) ::PostMessage(view, WM_CHAR, VK_ESCAPE, 0);
        return TRUE;
      case kFindBarFindMore:
        PostToFrame(kFindMoreCommand);
        return TRUE;
      case kFindBarClearFind:
        StartFindAgain(FALSE);
        return TRUE;
      case kFindBarRestoreFind:
        StartFindAgain(TRUE);
        return TRUE;
      default:
        break;
    }
  }
  return CDialog::OnCommand(wParam, lParam);
}

// Both early returns come before anything is changed, so a missing stored find or a field edit
// that refuses to end leaves the current find as it was. A from of 0 starts an empty find.
void RFindBar::StartFindAgain(BOOL restore) {
  HWND view = ::GetParent(m_hWnd);
  ViewState* state = StateOf(view);
  WORD from = 0;
  if (restore) {
    // The button may be enabled without a last find to restore.
    from = state && state->recordSet ? state->recordSet->storedFind : WORD{0};
    if (from == 0) return;
  }
  const ViewHost& host = GetViewHost();
  if (host.endFieldEdit && !host.endFieldEdit(view)) return;
  if (state && IsFindMode(state)) {
    // The find being edited is dropped as a discarded find-mode record is.
    ViewState* current = SetCurrentViewState(state);
    // The discard is not told which view it is for, so this view's state is made current around it
    // and the previous one is put back.
    DiscardRecordChanges(nullptr, nullptr);
    SetCurrentViewState(current);
  }
  if (!host.startFind || host.startFind(view, from) == 0) {
    ShowMemoryMessage(kMemoryMessageFailed);
    return;
  }
  if (host.relayoutView) host.relayoutView(view);
  HWND pane = host.viewPane ? host.viewPane(view) : view;
  // A null pane is skipped because InvalidateRect with a null window repaints every window.
  if (pane) ::InvalidateRect(pane, nullptr, TRUE);
}

RFindBar* ConstructFindBar() {
  try {
    auto* bar = new RFindBar;
    bar->m_ownedByWindow = true;
    return bar;
  } catch (CMemoryException* e) {
    // The class library throws a pointer, and whoever catches it has to release it with Delete.
    e->Delete();
    return nullptr;
  }
}

HWND GetFindBar(HWND view) {
  return view ? ::GetDlgItem(view, kFindBarId) : nullptr;
}

HWND ReplaceFindBar(HWND view, UINT templateId, BOOL restoreEnabled) {
  return ReplaceFindBarForStep(view, templateId, restoreEnabled, nullptr);
}

HWND ReplaceFindBarForStep(HWND view, UINT templateId, BOOL restoreEnabled, HWND stepPage) {
  if (!view) return nullptr;
  HWND old = GetFindBar(view);
  // Visibility has to be read before the old window is destroyed; with no old bar the new one
  // stays hidden.
  const bool shown = old && ::IsWindowVisible(old);
  if (old) ::DestroyWindow(old);
  RFindBar* bar = ConstructFindBar();
  if (!bar) return nullptr;
  if (!bar->CreateBar(templateId, CWnd::FromHandle(view))) {
    delete bar;
    return nullptr;
  }
  HWND made = bar->m_hWnd;
  bar->m_stepPage = stepPage;
  if (HWND restoreButton = ::GetDlgItem(made, kFindBarRestoreFind))
    ::EnableWindow(restoreButton, restoreEnabled);
  if (shown) ::ShowWindow(made, SW_SHOWNA);
  ::PostMessage(view, WM_SIZE, 0, 0);
  ::InvalidateRect(view, nullptr, TRUE);
  return made;
}

HWND StartFindModeBar(HWND view, BOOL showBar) {
  const ViewState* state = StateOf(view);
  const BOOL lastFind = state && state->recordSet && state->recordSet->storedFind != 0;
  HWND bar = ReplaceFindBar(view, kFindBarRestoreTemplate, lastFind);
  // The new bar has only taken over the old one's visibility, so showBar is applied here.
  if (bar) ShowFindBar(view, showBar);
  return bar;
}

void ShowFindBar(HWND view, BOOL show) {
  HWND bar = GetFindBar(view);
  if (!bar) return;
  ::ShowWindow(bar, show ? SW_SHOWNA : SW_HIDE);
  ::PostMessage(view, WM_SIZE, 0, 0);
  if (!show) return;
  POINT pointer{};
  RECT barRect{};
  RECT viewRect{};
  if (!::GetCursorPos(&pointer) || !::GetWindowRect(bar, &barRect)) return;
  if (!::PtInRect(&barRect, pointer)) return;
  ::GetClientRect(view, &viewRect);
  ::MapWindowPoints(view, nullptr, reinterpret_cast<POINT*>(&viewRect), 2);
  // All values are in screen coordinates. With the pointer at 100 and the bar's bottom at 110 it
  // moves to 110, the first row below the bar; with the bottom at 140 it moves only to 125. The
  // view's last row is the limit.
  const int below = std::min<int>(barRect.bottom, pointer.y + kFindBarPointerDrop);
  ::SetCursorPos(pointer.x, std::min<int>(below, viewRect.bottom - 1));
}

int LayoutFindBar(HWND view, int top) {
  HWND bar = GetFindBar(view);
  if (!bar || !::IsWindowVisible(bar)) return 0;
  RECT client{};
  RECT barRect{};
  ::GetClientRect(view, &client);
  ::GetWindowRect(bar, &barRect);
  // The height comes from the template and is kept; only the width follows the view.
  const int height = barRect.bottom - barRect.top;
  ::MoveWindow(bar, 0, top, client.right - client.left, height, TRUE);
  return height;
}
