// The grid of a worksheet, crosstab or form's grid as the root of its view: the keys, scroll bars,
// the view windows' own messages and the menu commands that reach it after its panes declined them.
// Whatever the grid answers 0 the view window handles as for any view (its browse and design
// handlers), so a command whose grid form is not built here keeps the view's form.
#pragma once

#include "winmgr/grids/grid.h"

// The view windows' messages to a grid: a table changed (passed to the view's current object as
// kObjectItemNotice), painting suspended or resumed, fields dropped, the selection shown. A picture or text
// of the grid (kViewRenderFormatMessage, RenderGridData) is a handle, wider than a window object's answer:
// the grid keeps it and answers 1, and its window's procedure answers the handle (TakeGridPicture).
inline constexpr UINT kGridTableChanged = 1029;
inline constexpr UINT kGridSuspendPainting = 1032;
inline constexpr UINT kGridFieldsDropped = 1041;
inline constexpr UINT kGridShowSelection = 1059;
// The second form of Add Column (nothing on a crosstab).
inline constexpr UINT kAddColumnAlt = 4444;
// The editor kind answered when no cell is being edited.
inline constexpr int kNoCellEditor = -1;
// The cell editor's message that types a text at its caret (lParam the text).
inline constexpr UINT kEditorInsertText = 1042;

// A field drop (lParam of kGridFieldsDropped): the fields' ids and the point in the grid window's
// client coordinates. kind tells a field drop from any other drop record.
inline constexpr WORD kFieldDropRecord = 1;
struct GridFieldDrop {
  WORD kind = kFieldDropRecord;
  const DWORD* fields = nullptr;
  int count = 0;
  POINT point{};
};
// The drop kind (wParam) that inserts the fields; any other only shows where they would go.
inline constexpr WPARAM kFieldDropInsert = 2;
// The grid's drop state while dropped fields are placed, and its mark for a drop of kind 0.
inline constexpr WORD kGridDropPlacing = 6;
inline constexpr WORD kGridDropKindNone = 0x4000;

// What the commands call beyond the grid: the view windows' routines, installed by default; tests
// put their own doubles in. A routine whose subsystem has none yet answers failure.
struct GridViewCalls {
  int (*commitRecord)(Grid* grid);
  int (*showMessage)(UINT id, UINT style);
  SHORT (*importData)();
  SHORT (*exportData)();
  void (*relayoutView)();
  void (*updateRecordCount)();
  // The view copied to the clipboard (kind 1: for Cut), range 0 asking which part, 1 the selection;
  // nonzero when copied.
  int (*copyToClipboard)(WORD kind, WORD range, Grid* grid);
  void (*clearSelection)(Grid* grid);
  LRESULT (*sendMessage)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  BOOL (*postMessage)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  int (*runMacro)(int index);
  // The macro function key n (1 for F1) runs in the current document: its index, -1 none.
  int (*functionKeyMacro)(WORD key);
  DWORD (*runGoToDialog)(LONG highest);
  int (*goToRecord)(DWORD number, Grid* grid);
  // The view's record count, -1 when it cannot be had.
  LONG (*recordCount)();
  BOOL (*isCommandEnabled)(UINT id);
  // The cell editor asked to end its edit (0 refused) and the design of the view asked for (0 refused).
  int (*endCellEdit)(Grid* grid);
  int (*designAccess)(Grid* grid);
  // Whether the view's design may be changed now, without asking (a drop's target takes edits).
  int (*mayChangeDesign)(Grid* grid);
  int (*reloadRecords)(Grid* grid);
  int (*selectAll)(Grid* grid);
  int (*addColumn)(Grid* grid);
  LONG (*recordCommand)(WORD command, Grid* grid);
  // The grid's cell editor's own window (null none), its kind (kEditorEdit ...; kNoCellEditor when no
  // cell is edited), and an edit started in the pane.
  HWND (*editorWindow)(Grid* grid);
  int (*editorKind)(Grid* grid);
  void (*startCellEdit)(GridPane* pane);
  // An object message to the view's current object (nothing without one).
  void (*tellCurrentObject)(WORD message, DWORD flags, LPARAM parameter);
  // The grid's page set-up (Print Setup on a grid view): given settings, or a new default printer,
  // else the dialog over the view's own; nonzero when it ran.
  int (*pageSetup)(BOOL newDefault, HGLOBAL devMode, Grid* grid);
  // The grid's undo record replayed and cleared: 0 when the grid holds none.
  int (*undoGridAction)(Grid* grid);
  // A file's contents pasted into the view's current object, the file asked for.
  int (*pasteFromFile)();
  // The current view copied into a new view of its document: nonzero when one was made.
  int (*duplicateView)();
  // The record set read again, the grid's record reloaded and repainted on the remembered record.
  int (*refreshView)(Grid* grid);
  // Fill Field over the found set from the edited field.
  int (*fillField)(Grid* grid);
  // A summary function (0 average ... 7 net present value) given to a crosstab's selected items.
  int (*valueCommand)(WORD value, Grid* grid);
  // Totals added to the axis part (kind 2: the summarising line).
  int (*addAxisTotals)(DocPartBase* axis, WORD kind);
  // Today's date, the previous value or the time typed into the edited field.
  int (*insertIntoField)(WORD command);
  // The style painter armed with the look of the grid's selection, and let go.
  int (*startStylePainter)(Grid* grid);
  int (*endStylePainter)();
  // The macro waiting to run once the command that asked for it is over: nonzero when one ran.
  int (*runPendingMacro)();
};
const GridViewCalls& DefaultGridViewCalls();
// Whether a command is enabled, as the frame's command states say (installed at start-up; until then
// every command counts as enabled).
void SetGridCommandStateQuery(BOOL (*query)(UINT id));
// Installs the calls (null: the defaults); answers the previous ones.
const GridViewCalls* SetGridViewCalls(const GridViewCalls* calls);

// The kind of totals line that sums an axis.
inline constexpr WORD kTotalsSummarising = 2;
// The brush of the cell editor's colours the grid set for WM_CTLCOLOR (null none; taken once): the
// grid window's procedure answers it, as a grid's own answer cannot carry a handle.
HBRUSH TakeGridEditorBrush();
// The picture or text the grid made for kViewRenderFormatMessage (null none; taken once).
HANDLE TakeGridPicture();
// A window's answer to the message from the grid's: the brush or picture the grid kept in place of
// its 1.
LRESULT GridWindowAnswer(UINT message, LONG answer);
// Where the keyboard given to the grid goes: the cell editor's window, unless the editor has none or
// is a list box; the grid's window when no cell is edited. Null: the focus stays where it is.
HWND GridFocusTarget(Grid* grid);

// The grid's answer to a message of its view (the grid window's messages its panes declined): 0
// when it leaves it to the view window.
LONG HandleGridViewMessage(WinMessage* message, Grid* grid);
// The menu command (lParam as sent): 0 when the view window carries it out itself.
LONG RunGridViewCommand(WORD command, LPARAM lParam, Grid* grid);
// Design (1) or browse (2) for the current view while it stays a grid view: 0, nothing changed, when
// the cell editor will not end its edit or, for design, the design may not be changed. The view's
// mode becomes the mode with kViewModeGrid (design with browse too, unless a crosstab keeps its data
// hidden in design), the view goes to its origin and is redrawn, the menus and bars follow and the
// frame is told; the records are read again except when such a crosstab goes to design. 1.
int SetGridEditMode(WORD mode, Grid* grid);
// Fields dropped on the grid (wParam the drop kind, the drop record): see kFieldDropInsert. 0 when no
// view is current, the view is in design, the record is no field drop, or the pane under the point
// takes no edits; 1 when the fields were placed, or their place shown over a target.
LONG DropFieldsOnGrid(WPARAM kind, const GridFieldDrop* drop, Grid* grid);
