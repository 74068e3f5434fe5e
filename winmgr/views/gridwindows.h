// The real windows grids live in: the embedded grid's child window (a form's grid object, and the
// worksheet's grid inside its view pane), the window procedure of the dialogs' grid control, and the
// grid window of its own class that reports to its parent.
// Both classes keep their root window object in window long 0, take CS_CLASSDC | CS_DBLCLKS and the
// button-shadow background. While a grid window handles a message it is the drawing window; the
// current view's DCs and drawing window are put back afterwards.
#pragma once

#include "datamgr/grids/gridparts.h"
#include "user.h"
#include "winmgr/grids/grid.h"
#include "winmgr/grids/windowobjects.h"
#include "wintypes.h"

inline constexpr char kEmbeddedGridClass[] = "tvu";
inline constexpr UINT kGridWindowClassStyle = CS_CLASSDC | CS_DBLCLKS;
inline constexpr int kGridWindowBackground = COLOR_BTNSHADOW + 1;

// Maps the DC to twips: 1440 logical units an inch at the device's resolution.
void MapToTwips(HDC dc);
// Registers the embedded grid's class once (TRUE when it is registered).
BOOL RegisterEmbeddedGridClass();
// Registers a class of GridWindowProc under the name (the dialogs' grid control has its own name).
BOOL RegisterGridWindowClass(LPCSTR className);
// A hidden child window of the embedded grid's class at 0,0, 10 by 10 under the parent; its grid is
// built at WM_CREATE from the grid definition (cloned; the caller keeps it) without scroll bars. The grid, or
// null when the window could not be made. The grid is not the window's: whoever made the window
// clears window long 0 (ForgetEmbeddedGrid) before deleting the grid.
Grid* CreateEmbeddedGridWindow(HWND parent, GridSpec* spec);
// Clears the grid window's long 0, so that a message still queued reaches no grid.
void ForgetEmbeddedGrid(HWND window);
// The grid's own window takes the pane's whole client area and shows (laid out by its WM_SIZE).
void FitGridWindowToPane(Grid* grid, HWND pane);
// Hides the grid's own window (the view shows something else in the pane).
void HideGridWindow(Grid* grid);
// Whether the grid lives in a grid window of its own rather than in the view's pane.
BOOL HasOwnGridWindow(const Grid* grid);
// Deletes a grid a view holds; a grid window of its own goes first, its long 0 cleared.
void DeleteViewGrid(Grid* grid);
LRESULT CALLBACK EmbeddedGridWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// What a GridWindowProc window holds: made at WM_CREATE from the window and its creation data
// (null refuses the window), deleted at WM_DESTROY. Until one is installed a plain grid over the
// creation data taken as a GridSpec is made.
using GridWindowRootMaker = mmBaseWin* (*)(HWND window, void* createData);
GridWindowRootMaker SetGridWindowRootMaker(GridWindowRootMaker maker);
LRESULT CALLBACK GridWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// A grid window's messages to its parent: its current cell changed (wParam the grid window, lParam
// the column's index in the low word and the row's in the high word; an answer 0 refuses the press
// that made it), and a notice the grid passes on (wParam the grid window, lParam its two words).
inline constexpr UINT kGridWinCellChanged = 4096;
inline constexpr UINT kGridWinNotice = 4104;
// What a grid window tells its dialog with three words (GridWinWords at lParam, wParam the grid
// window): a plain notice and a flagged one; what they mean is the dialog's.
inline constexpr UINT kGridWinWordsNotice = 4100;
inline constexpr UINT kGridWinFlaggedWordsNotice = 4101;
struct GridWinWords {
  WORD a;
  WORD b;
  WORD c;
};
// The grid window's own class ("tvGrid" is the dialogs' text grid control's).
inline constexpr char kGridWinClass[] = "tvGridWin";
// A grid window's option word: keep the horizontal, the vertical scroll bar; bars two thirds of the
// system's size; mouse selection in the cells; heading selection; heading resizing; a press on a
// selected heading keeps the selection; split bars 6 units wide.
inline constexpr DWORD kGridWinHorizontalBar = 0x0001;
inline constexpr DWORD kGridWinVerticalBar = 0x0002;
inline constexpr DWORD kGridWinSmallBars = 0x0004;
inline constexpr DWORD kGridWinCellSelection = 0x0008;
inline constexpr DWORD kGridWinHeadingSelection = 0x0010;
inline constexpr DWORD kGridWinHeadingSizing = 0x0040;
inline constexpr DWORD kGridWinKeepsSelection = 0x0100;
inline constexpr DWORD kGridWinSplitBars = 0x1000;

// A grid in a window of its own class that tells its parent of every current cell, and draws on the
// window's own DC mapped to twips (1440 units an inch) while it takes it: the program's drawing DCs
// and the view's scale are the grid's until the last use (and any print DC) is given back.
class GridWin : public Grid {
 public:
  GridWin(HWND hwnd, GridSpec* spec, bool keep, DWORD optionWord);
  ~GridWin() override;
  GridWin(const GridWin&) = delete;
  GridWin& operator=(const GridWin&) = delete;
  // The option word stands in as the grid's control flags: a grid window is no view's grid.
  WORD ControlFlags() override { return static_cast<WORD>(optionWord_); }
  DWORD OptionWord() const { return optionWord_; }
  // Paints the tree with the painting flag set (when there are options): no DC is given back
  // meanwhile.
  LONG PaintWin(HDC dc, const RECT& clip) override;
  // Makes a DC the program's drawing, text reference and draw-cache DC, mapped to twips, with the
  // view at 100 %: the caller's DC when one is given and none from a caller is held, else the
  // window's own DC (got the first time, one use more). The first use keeps the drawing DCs and the
  // view's scale to be put back by ReleaseOwnDC. Null, changing nothing, while the grid is disabled
  // or when the window gives no DC.
  HDC PrepareGridDC(HDC dc);
  // Gives back the caller's DC (printing) or one use of the own DC. The own DC goes back to the
  // window with its last use, even while a caller's DC is held; the kept DCs and scale are put back
  // once neither is held. Nothing while the grid paints itself.
  void ReleaseOwnDC(BOOL printing);
  // The cell already current with its editor open keeps the press for the editor; otherwise the cell
  // becomes current and the parent hears of it: its answer 0 lets the press go (the capture released
  // and a button release posted), so that nothing is left pressed.
  LONG MoveGridCell(GridPane* pane, const ItemPair& place, BOOL edit) override;
  // The parent's answer to kGridWinNotice with the two words.
  LRESULT NotifyParent(WORD low, WORD high);
  // The parent's answer to kGridWinFlaggedWordsNotice (flag set) or kGridWinWordsNotice with the
  // three words.
  LRESULT NotifyGridParent(BOOL flag, WORD a, WORD b, WORD c);
  LONG AnswersOne() override { return 0; }
  // While set the grid takes no DC.
  BOOL disabled = FALSE;

 private:
  void KeepDrawing();
  void PutDrawingBack();
  DWORD optionWord_;
  HDC ownDC_ = nullptr;
  int ownDCUses_ = 0;
  HDC printDC_ = nullptr;
  HDC keptDCs_[3] = {};
  WORD keptScale_ = 0;
  bool kept_ = false;
  bool painting_ = false;
};

// Registers the grid window's class once (TRUE when it is registered).
BOOL RegisterGridWinClass();
// A child grid window of the parent at the rectangle, its grid built from the definition (cloned; the
// caller keeps it) with the option word; the window and its grid go together (DestroyWindow). Null
// when either could not be made.
GridWin* CreateGridWin(HWND parent, const RECT& place, const GridSpec* spec, DWORD optionWord);
LRESULT CALLBACK GridWinProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
