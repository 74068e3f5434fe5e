/*
 * Creates the view windows, lays out their parts and handles their messages. An MDI child and the
 * pane inside it share one window class and one procedure, which tells them apart by their parent
 * and finds the child from the pane through a window property. The child's sizing and painting are
 * dealt with first; other messages are offered to the handler of the view's mode, and what it
 * leaves goes to the common switch or the default procedure. Handling a message may make its view
 * current, so the procedure remembers the previous one and normally puts it back.
 */
#include "winmgr/views/viewwndproc.h"
#include "winmgr/views/proppanelwindow.h"

#include "datamgr/documents/documentparts.h"
#include "datamgr/documents/macrorecords.h"
#include "datamgr/documents/viewrecord.h"
#include "datamgr/engine/driver.h"
#include "datamgr/records/viewstate.h"
#include "gdi.h"
#include "kernel.h"
#include "resource/finds/findbar.h"
#include "utils/resource_ids.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/helpsplash_ids.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/fieldpicker.h"
#include "winmgr/views/modehandlers.h"
#include "winmgr/views/objectclipboard.h"
#include "winmgr/views/printerstate.h"
#include "winmgr/views/viewclose.h"
#include "winmgr/views/viewframe.h"
#include "winmgr/views/viewpalette.h"
#include "winmgr/views/viewrulers.h"
#include "winmgr/views/viewstates.h"
#include "winmgr/views/viewstatus.h"
#include "winmgr/views/viewswitching.h"
#include "winmgr/views/viewtabbar.h"
#include "winmgr/views/viewwindow.h"
#include "winmgr/views/viewwindowhost.h"

namespace {

constexpr char kCloseMacroName[] = "Close";
// Travels in the high word of lParam, so activation sends 65536, distinct from the plain 1 that
// closing posts with the same command.
constexpr UINT kMdiActivateRefresh = 1;

bool IsMdiChild(HWND window) {
  return MDIClientWindow && GetParent(window) == MDIClientWindow;
}

LRESULT DefaultProcessing(HWND window, bool child, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCHITTEST) {
    // Hit tests arrive as the mouse moves over the window, and each one gives the frame its
    // caption back unless the current view is a grid. Having no current state counts as not being
    // a grid.
    const ViewState* state = GetCurrentViewState();
    if (!(state && (state->modeWord & kViewModeGrid)) && GetViewFrameServices().restoreFrameCaption)
      GetViewFrameServices().restoreFrameCaption();
  }
  return child ? DefMDIChildProc(window, message, wParam, lParam)
               : DefWindowProc(window, message, wParam, lParam);
}

// Light grey over the exposed area of the child around its pane, a little wider than asked so
// that the pane's edges leave no white line.
void PaintChildBackground(HWND child) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(child, &ps);
  // With a null pen the fill ends short at the right and bottom, hence 3 added there against 2
  // taken off at the left and top: 10 to 50 is passed as 8 to 53.
  HGDIOBJ pen = SelectObject(dc, GetStockObject(NULL_PEN));
  HGDIOBJ brush = SelectObject(dc, GetStockObject(LTGRAY_BRUSH));
  Rectangle(dc, ps.rcPaint.left - 2, ps.rcPaint.top - 2, ps.rcPaint.right + 3, ps.rcPaint.bottom + 3);
  // A class DC keeps its selected objects from one use to the next, so the old brush and pen must
  // go back before the paint ends.
  SelectObject(dc, brush);
  SelectObject(dc, pen);
  EndPaint(child, &ps);
}

// The mode handler's turn: TRUE when it handled the message.
BOOL OfferToModeHandler(HWND child, HWND pane, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (!child || !pane || !ViewWindowHasView(child)) return FALSE;
  // From here on the child stays current even when the answer is FALSE. The common switch in
  // ViewWndProc relies on that, and ViewWndProc restores the earlier view.
  SetCurrentView(child);
  // PrintingDC is tested for null first, since two null DCs would otherwise compare equal and keep
  // messages from the handlers when nothing prints.
  if ((PrintingDC && DrawingDC == PrintingDC) || DriverBusyWord() != 0) return FALSE;
  // A state or view record that could not be locked leaves the view to the window's own handling.
  const ViewState* state = GetCurrentViewState();
  if (!state || !CurrentViewRecord()) return FALSE;
  const ViewModeHandlers& handlers = GetViewModeHandlers();
  // The grid bit wins over design and browse, so it must be tested first. A missing handler counts
  // as not handled.
  if (state->modeWord & kViewModeGrid)
    return handlers.grid && handlers.grid(pane, message, wParam, lParam, result);
  if (state->modeWord & kViewModeDesign)
    return handlers.design && handlers.design(pane, message, wParam, lParam, result);
  // A browse view that is not laid out yet gets no handler and falls through to the common switch.
  if ((state->modeWord & kViewModeBrowse) && (state->displayFlags & kViewLaidOut))
    return handlers.browse && handlers.browse(pane, message, wParam, lParam, result);
  return FALSE;
}

void CreateChildWindows(HWND child) {
  // Made hidden with the window; it shows in find mode.
  ReplaceFindBar(child, kFindBarTemplate, FALSE);
  CreateTabBar(child);
  HWND pane =
      CreateWindow(kViewWindowClass, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, 0, 0, 10, 10, child,
                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(kViewPaneId)), ProgramInstance, nullptr);
  // The pane's own WM_CREATE has already run by now, without this property. It therefore found no
  // MDI child and was not offered to a mode handler. The 10 by 10 size lasts only until
  // LayoutViewWindow places the pane.
  if (pane) SetProp(pane, kViewChildProperty, child);
  CreateViewRulers(child);
}

// WM_CLOSE: the question first, then the document's "Close" macro in browse; a macro that leaves
// the document changed is asked about again, so that what it changed is not lost unasked.
bool CloseWithQuestion(HWND child) {
  // A document is asked about whether or not a view of it is shown yet: a changed one is never
  // closed unasked.
  if (GetViewWindowDocument(child) && !QueryCloseViewOnce(child)) return false;
  SetCurrentView(child);
  ViewState* state = GetCurrentViewState();
  DocumentData* d = state ? state->document : nullptr;
  if (state) {
    // Set before the macro runs and left set when closing goes ahead; only a refusal after the
    // macro clears it.
    state->closing = 1;
    const int macro = FindMacroByName(d, kCloseMacroName);
    if (macro >= 0) {
      // The macro runs in the active view, so the child is activated and switched to browse mode
      // first.
      ActivateViewWindow(child, 0, 1);
      SetViewMode(kViewModeBrowse, TRUE);
      RunMacroInActiveView(macro);
      // The macro may have made another view current, and the lines below act on the current one.
      SetCurrentView(child);
      if (d && d->modified && !QueryCloseViewWindow(child)) {
        if (ViewState* kept = GetCurrentViewState()) kept->closing = 0;
        return false;
      }
    }
  }
  // Told while the window still exists; the default processing that destroys it follows only after
  // this function answers true.
  if (GetCurrentDocumentData()) GetDocumentParts().NotifyOleViewClosing(GetCurrentDocumentData());
  ClosePropertiesPanel();
  if (MainFrameWindow) PostMessage(MainFrameWindow, WM_COMMAND, IDM_STYLE_PROPERTIES, 1);
  return true;
}

}  // namespace

BOOL RegisterViewWindowClass(HINSTANCE instance) {
  WNDCLASS wc{};
  // With CS_CLASSDC the windows of this class share one DC, so the twips mapping set in
  // CreateViewWindow holds for their later drawing too.
  wc.style = CS_CLASSDC | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = ViewWndProc;
  wc.hInstance = instance;
  // A minimised view window is the program's icon with its title beneath.
  wc.hIcon = LoadIcon(instance, MAKEINTRESOURCE(IDI_PROGRAM));
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = kViewWindowClass;
  WNDCLASS existing;
  // A class that is already registered counts as success, so a second call does no harm.
  return RegisterClass(&wc) || GetClassInfo(instance, kViewWindowClass, &existing) ? TRUE : FALSE;
}

HWND CreateViewWindow(BOOL show) {
  if (GetViewFrameServices().closeStartupDialog) GetViewFrameServices().closeStartupDialog();
  HWND window = nullptr;
  HWND drawing = nullptr;
  // A shown view becomes a maximised MDI child and draws in its pane. Otherwise, or without an MDI
  // client, a hidden child of the frame is made that is its own drawing window.
  if (show && MDIClientWindow) {
    char untitled[32] = {};
    LoadString(ProgramInstance, IDS_UNTITLED, untitled, sizeof untitled);
    MDICREATESTRUCT create{kViewWindowClass,
                           untitled,
                           ProgramInstance,
                           CW_USEDEFAULT,
                           CW_USEDEFAULT,
                           CW_USEDEFAULT,
                           CW_USEDEFAULT,
                           0,
                           0};
    window = reinterpret_cast<HWND>(
        SendMessage(MDIClientWindow, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&create)));
    if (!window) return nullptr;
    SendMessage(MDIClientWindow, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(window), 0);
    // WM_CREATE has run by the time WM_MDICREATE returns, so the pane can be looked up here.
    drawing = GetViewPane(window);
  } else {
    window = CreateWindow(kHiddenViewClass, "", WS_CHILD, 0, 0, 10, 10, MainFrameWindow, nullptr,
                          ProgramInstance, nullptr);
    if (!window) return nullptr;
    drawing = window;
  }
  HDC dc = GetDC(drawing ? drawing : window);
  if (show && MainFrameWindow && !InstallFramePalette(MainFrameWindow, dc, ProgramInstance)) return nullptr;
  // The class DC stays mapped to twips: one logical unit a twip whatever the screen.
  SetMapMode(dc, MM_ANISOTROPIC);
  // The extents count only in a scalable mode, so the map mode is set first. An inch is 1440
  // logical units against the screen's dots per inch: at 96 dots one pixel converts to 15 twips,
  // which becomes TwipsPerPixel.
  SetWindowExtEx(dc, 1440, 1440, nullptr);
  SetViewportExtEx(dc, GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY), nullptr);
  POINT pixel{1, 1};
  DPtoLP(dc, &pixel, 1);
  TwipsPerPixel = pixel.y;
  EnsurePropPanelLoaded();
  return window;
}

LRESULT CALLBACK HiddenViewWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // A window discarded before it got a state has no view to close. The remaining handling goes to
  // FieldEditBaseProc where there is one, through CallWindowProc as a window procedure held in a
  // variable requires.
  if (message == WM_DESTROY && GetViewStateHandle(window)) CloseViewWindow(window);
  return FieldEditBaseProc ? CallWindowProc(FieldEditBaseProc, window, message, wParam, lParam)
                           : DefWindowProc(window, message, wParam, lParam);
}

void LayoutViewWindow(HWND child) {
  HWND pane = GetViewPane(child);
  if (!pane) return;
  RECT client;
  GetClientRect(child, &client);
  // From the top: the view tabs, the find bar, in design the horizontal ruler with the vertical one
  // at the left; the pane takes the rest.
  int top = client.top + GetTabBarHeight(child) + GetFindBarHeight(child);
  int left = client.left;
  HANDLE handle = GetViewStateHandle(child);
  if (const ViewState* state = LockViewState(handle)) {
    // Rulers take room only in design mode with their flag set, and a grid never has them.
    if ((state->modeWord & kViewModeDesign) && (state->displayFlags & kViewShowRulers) &&
        !(state->modeWord & kViewModeGrid)) {
      top += kRulerBandHeight;
      left += kRulerBandWidth;
    }
    UnlockViewState(handle);
  }
  // When the bars are taller than the client area the height stops at 0: a bottom of 30 with a top
  // of 50 would otherwise give -20.
  MoveWindow(pane, left, top, client.right - left, client.bottom - top > 0 ? client.bottom - top : 0, TRUE);
  PlaceFindBar(child, TRUE);
  PlaceTabBar(child, TRUE);
  PlaceRulers(child, TRUE);
}

LRESULT CALLBACK ViewWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const bool child = IsMdiChild(window);
  // A pane finds its child through the property, which is missing while the pane is being created;
  // the cases below then fall back on the window itself.
  HWND mdiChild = child ? window : static_cast<HWND>(GetProp(window, kViewChildProperty));
  HWND pane = child ? GetViewPane(window) : window;
  if (child) {
    switch (message) {
      case WM_SIZE:
        LayoutViewWindow(window);
        // The program's own request to lay the children out again goes no further.
        if (wParam == 0 && lParam == 0) return 0;
        // Real size changes must still reach DefMDIChildProc, which needs them to manage maximised
        // children.
        return DefaultProcessing(window, child, message, wParam, lParam);
      case WM_PAINT:
        PaintChildBackground(window);
        return 0;
      case WM_ERASEBKGND:
        // Claims the erasing as done, so the white class brush does not flash up before WM_PAINT
        // fills the area grey.
        return 1;
      default:
        break;
    }
  }
  // Taken before the mode handler gets its turn, because that makes this window's view current.
  HWND remembered = CurrentViewWindow;
  LRESULT result = 0;
  bool restore = true;
  if (OfferToModeHandler(mdiChild, pane, message, wParam, lParam, &result)) {
    // The handler may have closed the remembered view, so it is put back only while it still has a
    // state.
    if (remembered && GetViewStateHandle(remembered)) SetCurrentView(remembered);
    return result;
  }
  switch (message) {
    case WM_CREATE:
      // The pane is of this same class and gets WM_CREATE too; without the test each pane would
      // create another inside itself.
      if (child) CreateChildWindows(window);
      result = DefaultProcessing(window, child, message, wParam, lParam);
      break;
    case WM_DESTROY: {
      HANDLE handle = GetViewStateHandle(window);
      // The field picker is found through the view's state, so it has to go before
      // CloseViewWindow.
      if (child && handle) {
        SetCurrentView(window);
        if (const ViewState* state = GetCurrentViewState(); state && state->fieldPicker)
          MakeOrDestroyFieldPicker(FALSE);
      }
      ForgetViewQuery(window);
      CloseViewWindow(window);
      // The remembered view may be the one just closed, so nothing is put back.
      restore = false;
      RedrawStatusPanes();
      result = DefaultProcessing(window, child, message, wParam, lParam);
      // A window's properties have to be removed before it is gone; only the pane was given this
      // one.
      if (!child) RemoveProp(window, kViewChildProperty);
      break;
    }
    case WM_CLOSE:
      // A refusal skips the default processing, which is what would destroy the window.
      if (!CloseWithQuestion(mdiChild ? mdiChild : window)) {
        result = 0;
        break;
      }
      result = DefaultProcessing(window, child, message, wParam, lParam);
      break;
    case WM_QUERYENDSESSION:
      // The frame's query before it closes every window: 1 agrees.
      result = QueryEndView(mdiChild ? mdiChild : window) ? 1 : 0;
      break;
    case WM_SETCURSOR:
      // Windows nested in this one pass the message up with their own handle and keep their
      // cursors. Answering 1 ends the processing, so the wait cursor is not replaced by the
      // class's.
      if (reinterpret_cast<HWND>(wParam) == window && WantsBusyCursor()) {
        SetCursor(LoadCursor(nullptr, IDC_WAIT));
        result = 1;
        break;
      }
      result = DefaultProcessing(window, child, message, wParam, lParam);
      break;
    case WM_CHAR:
      if (wParam == VK_ESCAPE && GetCurrentViewState() && MainFrameWindow) {
        SendMessage(MainFrameWindow, WM_COMMAND, IDM_END_FAST_FORMAT, 0);
        RequestCommandUiUpdate();
      }
      // A key the mode handler left goes nowhere else.
      result = 0;
      break;
    case WM_COMMAND:
      if (!HandleViewCommand(mdiChild ? mdiChild : window, wParam, lParam, &result))
        result = DefaultProcessing(window, child, message, wParam, lParam);
      break;
    case WM_MDIACTIVATE:
      if (child && MainFrameWindow) {
        // Both the child losing activation and the one gaining it get this message. lParam names
        // the gaining one, so the other reports 0, meaning no view.
        if (reinterpret_cast<HWND>(lParam) == window) {
          SendMessage(MainFrameWindow, WM_COMMAND, IDM_VIEW_ACTIVATED, reinterpret_cast<LPARAM>(window));
          SendMessage(MainFrameWindow, WM_COMMAND, IDM_STYLE_PROPERTIES, MAKELPARAM(0, kMdiActivateRefresh));
        } else {
          SendMessage(MainFrameWindow, WM_COMMAND, IDM_VIEW_ACTIVATED, 0);
        }
      }
      result = DefaultProcessing(window, child, message, wParam, lParam);
      break;
    case kViewRenderFormatMessage:
      // Clipboard data may be asked for while another view is current, so the owning view is made
      // current for the rendering and the earlier one restored at the end.
      SetCurrentView(mdiChild ? mdiChild : window);
      result = reinterpret_cast<LRESULT>(RenderViewClipboardFormat(static_cast<UINT>(wParam)));
      break;
    case kViewRedrawMessage:
      SetViewRedraw(CurrentViewWindow ? CurrentViewWindow : window, wParam ? TRUE : FALSE);
      result = 1;
      break;
    default:
      result = DefaultProcessing(window, child, message, wParam, lParam);
      break;
  }
  if (restore && remembered && GetViewStateHandle(remembered)) SetCurrentView(remembered);
  return result;
}
