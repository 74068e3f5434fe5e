// The grid windows' procedures. Whatever a message does to the current view's drawing window and
// DCs is undone before the procedure answers, so the view being drawn or printed around a grid
// window never finds another window's DC in its globals.
#include "winmgr/views/gridwindows.h"

#include "winmgr/views/gridviewmessages.h"

#include "classlib/except.h"
#include "datamgr/records/viewstate.h"
#include "gdi.h"
#include "kernel.h"
#include "winmgr/grids/grid.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/program/viewcontext.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/gridcelledits.h"
#include "winmgr/views/gridlayout.h"
#include "winmgr/views/gridpanepaint.h"
#include "winmgr/views/gridviewmessages.h"
#include "winmgr/views/printerstate.h"
#include "winmgr/views/viewstates.h"

namespace {

constexpr int kTwipsPerInch = 1440;

bool g_embeddedRegistered = false;

// The drawing window and the DCs as they were, put back when the holder goes.
class HeldDrawing {
 public:
  HeldDrawing()
      : window_(CurrentViewWindow),
        current_(CurrentViewDC),
        drawing_(DrawingDC),
        reference_(TextReferenceDC),
        cache_(DrawCacheDC) {}
  ~HeldDrawing() {
    if (CurrentViewWindow != window_ || DrawingDC != drawing_) ResetViewDrawCache();
    CurrentViewWindow = window_;
    CurrentViewDC = current_;
    DrawingDC = drawing_;
    TextReferenceDC = reference_;
    DrawCacheDC = cache_;
    // A print running around the message draws on the printer again.
    if (current_ != nullptr && current_ == PrintingDC) DrawingDC = DrawCacheDC = PrintingDC;
  }
  HeldDrawing(const HeldDrawing&) = delete;
  HeldDrawing& operator=(const HeldDrawing&) = delete;

 private:
  HWND window_;
  HDC current_;
  HDC drawing_;
  HDC reference_;
  HDC cache_;
};

// The window's DC mapped to twips for a grid's construction. Without a current view it also stands
// in as the view's DCs (and the screen's pixel length is measured on it) until the holder goes.
class ConstructionDC {
 public:
  explicit ConstructionDC(HWND window) : window_(window), dc_(GetDC(window)) {
    if (dc_ == nullptr) return;
    if (GetCurrentViewState() == nullptr) {
      standsIn_ = true;
      const int across = GetDeviceCaps(dc_, LOGPIXELSX);
      if (across > 0) TwipsPerPixel = kTwipsPerInch / across;
      CurrentViewDC = DrawingDC = TextReferenceDC = DrawCacheDC = dc_;
      ResetViewDrawCache();
    }
    SetMapMode(dc_, MM_ANISOTROPIC);
    SetWindowExtEx(dc_, kTwipsPerInch, kTwipsPerInch, nullptr);
    SetViewportExtEx(dc_, GetDeviceCaps(dc_, LOGPIXELSX), GetDeviceCaps(dc_, LOGPIXELSY), nullptr);
  }
  ~ConstructionDC() {
    if (dc_ == nullptr) return;
    if (standsIn_) {
      ResetViewDrawCache();
      CurrentViewDC = DrawingDC = TextReferenceDC = DrawCacheDC = nullptr;
    }
    // The panes draw in the window's pixels: the window's own DC is left in them.
    SetMapMode(dc_, MM_TEXT);
    ReleaseDC(window_, dc_);
  }
  ConstructionDC(const ConstructionDC&) = delete;
  ConstructionDC& operator=(const ConstructionDC&) = delete;

 private:
  HWND window_;
  HDC dc_;
  bool standsIn_ = false;
};

Grid* AsGrid(mmBaseWin* root) {
  return dynamic_cast<Grid*>(root);
}

Grid* BuildEmbeddedGrid(HWND window, const GridSpec* spec) {
  Grid* grid = ConstructGrid(window, nullptr, false);
  if (grid == nullptr) return nullptr;
  try {
    if (spec != nullptr) AttachGridSpec(grid, *spec);
    InitWorksheetGrid(grid);
  } catch (CException* e) {
    e->Delete();
    delete grid;
    return nullptr;
  }
  // A grid in a form shows no scroll bars of its own.
  grid->ownScrollBars = 0;
  return grid;
}

mmBaseWin* MakePlainGrid(HWND window, void* createData) {
  return ConstructGrid(window, static_cast<GridSpec*>(createData), false);
}

GridWindowRootMaker g_rootMaker = &MakePlainGrid;

// The bar that scrolls the rows of the grid's first row pane; null when the grid has none.
HWND RowBar(const Grid& grid) {
  const ControlWin* bar = grid.ownScrollBars != 0 ? grid.scrollBars[2] : nullptr;
  return bar != nullptr ? bar->control : nullptr;
}

// The page keys the grid itself leaves to its window: they page its rows as the bar's page areas do.
void ScrollForKey(Grid* grid, HWND window, WPARAM key) {
  HWND bar = RowBar(*grid);
  if (bar == nullptr || (key != VK_NEXT && key != VK_PRIOR)) return;
  SendMessage(window, WM_VSCROLL, key == VK_NEXT ? SB_PAGEDOWN : SB_PAGEUP, reinterpret_cast<LPARAM>(bar));
}

// A message handed to the embedded grid with its window as the drawing window. A grid window inside
// a view's pane works on that view's records: the view is current for the message, and the view
// that was current before is again afterwards.
LRESULT RouteToEmbeddedGrid(Grid* grid, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND pane = GetParent(window);
  HANDLE owner = pane != nullptr ? GetViewStateHandle(pane) : nullptr;
  const bool switched = owner != nullptr && owner != CurrentViewStateHandle;
  HWND previous = CurrentViewWindow;
  if (switched) SetCurrentView(pane);
  LRESULT answer = 0;
  {
    const HeldDrawing held;
    SetCurrentGridWindow(window);
    WinMessage record{lParam, wParam, message, window};
    answer = grid->WindowMessage(&record);
  }
  if (message == WM_KEYDOWN && GetRootWin(window) == grid) ScrollForKey(grid, window, wParam);
  if (switched) SetCurrentView(previous);
  return answer;
}

// Whether the focus lies in the window or one of its children (a cell's editor).
bool HoldsFocus(HWND window) {
  HWND focus = GetFocus();
  return focus != nullptr && (focus == window || IsChild(window, focus));
}

// A press in the grid gives it the keyboard, as a control takes it when clicked; a press that lands
// on the cell's editor leaves it where it is.
void TakeFocusOnPress(HWND window, UINT message) {
  const bool press = message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDOWN;
  if (press && !HoldsFocus(window)) SetFocus(window);
}

// Both grid classes differ in their procedures only; a class registered already counts as made.
bool RegisterGridClass(LPCSTR className, WNDPROC procedure) {
  WNDCLASS existing{};
  if (GetClassInfo(ProgramInstance, className, &existing)) return true;
  WNDCLASS wc{};
  wc.style = kGridWindowClassStyle;
  wc.lpfnWndProc = procedure;
  wc.cbWndExtra = kRootWinBytes;
  wc.hInstance = ProgramInstance;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(kGridWindowBackground));
  wc.lpszClassName = className;
  return RegisterClass(&wc) != 0;
}

}  // namespace

BOOL RegisterEmbeddedGridClass() {
  if (!g_embeddedRegistered)
    g_embeddedRegistered = RegisterGridClass(kEmbeddedGridClass, EmbeddedGridWindowProc);
  return g_embeddedRegistered ? TRUE : FALSE;
}

BOOL RegisterGridWindowClass(LPCSTR className) {
  return className != nullptr && RegisterGridClass(className, GridWindowProc) ? TRUE : FALSE;
}

Grid* CreateEmbeddedGridWindow(HWND parent, GridSpec* spec) {
  if (!RegisterEmbeddedGridClass()) return nullptr;
  HWND window = CreateWindow(kEmbeddedGridClass, nullptr, WS_CHILD, 0, 0, 10, 10, parent, nullptr,
                             ProgramInstance, spec);
  return window != nullptr ? AsGrid(GetRootWin(window)) : nullptr;
}

void ForgetEmbeddedGrid(HWND window) {
  if (window != nullptr) SetRootWin(window, nullptr);
}

BOOL HasOwnGridWindow(const Grid* grid) {
  if (grid == nullptr || grid->window == nullptr || GetRootWin(grid->window) != grid) return FALSE;
  char name[sizeof kEmbeddedGridClass] = {};
  return GetClassName(grid->window, name, sizeof name) && lstrcmpi(name, kEmbeddedGridClass) == 0 ? TRUE
                                                                                                  : FALSE;
}

void FitGridWindowToPane(Grid* grid, HWND pane) {
  if (!HasOwnGridWindow(grid) || pane == nullptr) return;
  RECT client{};
  GetClientRect(pane, &client);
  SetWindowPos(grid->window, nullptr, 0, 0, client.right, client.bottom, SWP_NOZORDER | SWP_SHOWWINDOW);
  // The keys the view's window has go to the grid shown in it: it moves the current cell.
  HWND view = GetParent(pane);
  if (!HoldsFocus(grid->window) && (HoldsFocus(pane) || (view != nullptr && GetFocus() == view)))
    SetFocus(grid->window);
}

void HideGridWindow(Grid* grid) {
  if (!HasOwnGridWindow(grid)) return;
  // What is being typed into a cell is kept before the grid goes out of sight.
  EndGridCellEditor(grid);
  ShowWindow(grid->window, SW_HIDE);
}

void DeleteViewGrid(Grid* grid) {
  if (grid == nullptr) return;
  if (HasOwnGridWindow(grid)) {
    HWND window = grid->window;
    ForgetEmbeddedGrid(window);
    DestroyWindow(window);
  }
  delete grid;
}

LRESULT CALLBACK EmbeddedGridWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (Grid* grid = AsGrid(GetRootWin(window))) {
    // The grid belongs to whoever made the window: its destruction is theirs.
    if (message != WM_DESTROY) {
      TakeFocusOnPress(window, message);
      if (const LRESULT answer = RouteToEmbeddedGrid(grid, window, message, wParam, lParam)) return answer;
    }
    return DefWindowProc(window, message, wParam, lParam);
  }
  if (message == WM_CREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
    Grid* grid = nullptr;
    {
      const ConstructionDC dc(window);
      grid = BuildEmbeddedGrid(
          window, create != nullptr ? static_cast<const GridSpec*>(create->lpCreateParams) : nullptr);
    }
    if (grid == nullptr) return -1;
    SetRootWin(window, grid);
    return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

GridWindowRootMaker SetGridWindowRootMaker(GridWindowRootMaker maker) {
  const GridWindowRootMaker previous = g_rootMaker;
  g_rootMaker = maker != nullptr ? maker : &MakePlainGrid;
  return previous;
}

LRESULT CALLBACK GridWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // While a print runs the view and its scale stay as the print set them.
  const bool printing = DrawingDC != nullptr && DrawingDC == PrintingDC;
  ViewState* state = printing ? nullptr : GetCurrentViewState();
  const WORD savedScale = state != nullptr ? state->scaleWord : WORD{0};
  LRESULT answer = 0;
  {
    const HeldDrawing held;
    if (!printing) {
      ResetViewDrawCache();
      SetCurrentGridWindow(window);
      if (state != nullptr) state->scaleWord = kViewScaleFull;
    }
    if (mmBaseWin* root = GetRootWin(window)) {
      if (message == WM_DESTROY) {
        SetRootWin(window, nullptr);
        delete root;
      } else {
        WinMessage record{lParam, wParam, message, window};
        answer = root->WindowMessage(&record);
        // The editor's brush is a handle, wider than the grid's own answer.
        if (message == WM_CTLCOLOR && answer != 0) answer = reinterpret_cast<LRESULT>(TakeGridEditorBrush());
      }
    } else if (message == WM_CREATE) {
      const auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
      mmBaseWin* made = nullptr;
      {
        const ConstructionDC dc(window);
        try {
          made = g_rootMaker(window, create != nullptr ? create->lpCreateParams : nullptr);
        } catch (CException* e) {
          e->Delete();
          made = nullptr;
        }
      }
      if (made != nullptr)
        SetRootWin(window, made);
      else
        answer = -1;
    }
    if (!printing) ResetViewDrawCache();
  }
  // A message that let the view go leaves no scale to put back.
  if (state != nullptr && GetCurrentViewState() == state) state->scaleWord = savedScale;
  return answer != 0 ? answer : DefWindowProc(window, message, wParam, lParam);
}
