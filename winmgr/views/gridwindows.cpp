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
    MapToTwips(dc_);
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

// The grid's parts from the definition and its panes: false (the grid still the caller's) when they
// could not be made.
bool FillGrid(Grid* grid, const GridSpec* spec) {
  try {
    if (spec != nullptr) AttachGridSpec(grid, *spec);
    InitWorksheetGrid(grid);
  } catch (CException* e) {
    e->Delete();
    return false;
  }
  return true;
}

Grid* BuildEmbeddedGrid(HWND window, const GridSpec* spec) {
  Grid* grid = ConstructGrid(window, nullptr, false);
  if (grid == nullptr) return nullptr;
  if (!FillGrid(grid, spec)) {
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
    answer = GridWindowAnswer(message, grid->WindowMessage(&record));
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

void MapToTwips(HDC dc) {
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, kTwipsPerInch, kTwipsPerInch, nullptr);
  SetViewportExtEx(dc, GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY), nullptr);
}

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
        answer = GridWindowAnswer(message, root->WindowMessage(&record));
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

namespace {

bool g_gridWinRegistered = false;

// What CreateGridWin hands the window's creation.
struct GridWinMaking {
  const GridSpec* spec;
  DWORD optionWord;
};

}  // namespace

GridWin::GridWin(HWND hwnd, GridSpec* spec, bool keep, DWORD optionWord)
    : Grid(hwnd, spec, keep), optionWord_(optionWord) {}

GridWin::~GridWin() {
  if (kept_) PutDrawingBack();
  if (ownDC_ != nullptr) {
    SetMapMode(ownDC_, MM_TEXT);
    ReleaseDC(window, ownDC_);
  }
}

LONG GridWin::PaintWin(HDC dc, const RECT& clip) {
  const bool flagged = optionWord_ != 0;
  if (flagged) painting_ = true;
  const LONG answer = Grid::PaintWin(dc, clip);
  if (flagged) painting_ = false;
  return answer;
}

void GridWin::KeepDrawing() {
  if (kept_) return;
  keptDCs_[0] = DrawingDC;
  keptDCs_[1] = TextReferenceDC;
  keptDCs_[2] = DrawCacheDC;
  ViewState* state = GetCurrentViewState();
  keptScale_ = state != nullptr ? state->scaleWord : WORD{0};
  kept_ = true;
}

void GridWin::PutDrawingBack() {
  if (!kept_) return;
  if (DrawingDC != keptDCs_[0]) ResetViewDrawCache();
  DrawingDC = keptDCs_[0];
  TextReferenceDC = keptDCs_[1];
  DrawCacheDC = keptDCs_[2];
  if (ViewState* state = GetCurrentViewState()) state->scaleWord = keptScale_;
  kept_ = false;
}

HDC GridWin::PrepareGridDC(HDC dc) {
  if (disabled) return nullptr;
  const bool fromCaller = dc != nullptr && printDC_ == nullptr;
  bool setUp = false;
  if (!fromCaller) {
    if (ownDC_ == nullptr) {
      ownDC_ = window != nullptr ? GetDC(window) : nullptr;
      if (ownDC_ == nullptr) return nullptr;
    } else {
      setUp = true;
    }
    dc = ownDC_;
  }
  if (printDC_ == nullptr && ownDCUses_ == 0) KeepDrawing();
  if (!setUp) MapToTwips(dc);
  if (DrawingDC != dc) ResetViewDrawCache();
  DrawingDC = TextReferenceDC = DrawCacheDC = dc;
  if (ViewState* state = GetCurrentViewState()) state->scaleWord = kViewScaleFull;
  if (fromCaller)
    printDC_ = dc;
  else
    ++ownDCUses_;
  return dc;
}

void GridWin::ReleaseOwnDC(BOOL printing) {
  if (painting_) return;
  if (printing) {
    printDC_ = nullptr;
  } else if (ownDCUses_ > 0) {
    --ownDCUses_;
  }
  if (ownDCUses_ == 0 && ownDC_ != nullptr) {
    // A caller's DC still held keeps the program drawing, but no longer on a DC given back.
    if (printDC_ != nullptr && DrawingDC == ownDC_) {
      ResetViewDrawCache();
      DrawingDC = TextReferenceDC = DrawCacheDC = printDC_;
    }
    SetMapMode(ownDC_, MM_TEXT);
    ReleaseDC(window, ownDC_);
    ownDC_ = nullptr;
  }
  if (ownDCUses_ == 0 && printDC_ == nullptr) PutDrawingBack();
}

LONG GridWin::MoveGridCell(GridPane* pane, const ItemPair& place, BOOL edit) {
  if (dataPart != nullptr && cellEditor != nullptr && activePane != nullptr && place.first != nullptr &&
      SameRangeEnd(place.first, dataPart->current.first) &&
      SameRangeEnd(place.second, dataPart->current.second))
    return 1;
  const LONG answer = Grid::MoveGridCell(pane, place, edit);
  const ItemPair* current = dataPart != nullptr ? &dataPart->current : nullptr;
  HWND parentWindow = window != nullptr ? GetParent(window) : nullptr;
  if (current == nullptr || current->first == nullptr || current->second == nullptr ||
      parentWindow == nullptr)
    return answer;
  const LPARAM cell =
      MAKELPARAM(static_cast<WORD>(current->first->Index()), static_cast<WORD>(current->second->Index()));
  if (SendMessage(parentWindow, kGridWinCellChanged, reinterpret_cast<WPARAM>(window), cell) == 0 &&
      activePane != nullptr) {
    // The press that made the cell current is over: whatever it started ends with its release.
    ReleaseCapture();
    POINT at{};
    GetCursorPos(&at);
    ScreenToClient(window, &at);
    PostMessage(window, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
  }
  return answer;
}

LRESULT GridWin::NotifyParent(WORD low, WORD high) {
  HWND parentWindow = window != nullptr ? GetParent(window) : nullptr;
  if (parentWindow == nullptr) return 0;
  return SendMessage(parentWindow, kGridWinNotice, reinterpret_cast<WPARAM>(window), MAKELPARAM(low, high));
}

LRESULT GridWin::NotifyGridParent(BOOL flag, WORD a, WORD b, WORD c) {
  HWND parentWindow = window != nullptr ? GetParent(window) : nullptr;
  if (parentWindow == nullptr) return 0;
  GridWinWords words{a, b, c};
  return SendMessage(parentWindow, flag ? kGridWinFlaggedWordsNotice : kGridWinWordsNotice,
                     reinterpret_cast<WPARAM>(window), reinterpret_cast<LPARAM>(&words));
}

BOOL RegisterGridWinClass() {
  if (!g_gridWinRegistered) g_gridWinRegistered = RegisterGridClass(kGridWinClass, GridWinProc);
  return g_gridWinRegistered ? TRUE : FALSE;
}

GridWin* CreateGridWin(HWND parent, const RECT& place, const GridSpec* spec, DWORD optionWord) {
  if (!RegisterGridWinClass()) return nullptr;
  GridWinMaking making{spec, optionWord};
  HWND window = CreateWindow(kGridWinClass, nullptr, WS_CHILD | WS_VISIBLE, place.left, place.top,
                             place.right - place.left, place.bottom - place.top, parent, nullptr,
                             ProgramInstance, &making);
  return window != nullptr ? dynamic_cast<GridWin*>(GetRootWin(window)) : nullptr;
}

LRESULT CALLBACK GridWinProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_CREATE || GetRootWin(window) != nullptr)
    return GridWindowProc(window, message, wParam, lParam);
  const auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
  const auto* making =
      create != nullptr ? static_cast<const GridWinMaking*>(create->lpCreateParams) : nullptr;
  GridWin* grid = nullptr;
  {
    const ConstructionDC dc(window);
    try {
      grid = new GridWin(window, nullptr, false, making != nullptr ? making->optionWord : 0);
    } catch (CException* e) {
      e->Delete();
      grid = nullptr;
    }
    if (grid != nullptr && !FillGrid(grid, making != nullptr ? making->spec : nullptr)) {
      delete grid;
      grid = nullptr;
    }
  }
  if (grid == nullptr) return -1;
  SetRootWin(window, grid);
  return 0;
}
