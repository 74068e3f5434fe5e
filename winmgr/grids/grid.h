// The Grid: the root window object of one worksheet, crosstab or dialog grid, holding its two axis
// parts (columns across, rows down) and its data part (the cell cursor), its panes, its styles and
// the GridSpec it was built from. The data side sees it as its GridBase. A grid is whole or
// has holes: an allocation that fails while it is built leaves that member null, and whatever walks
// the members (layout, painting, the selection questions) skips the null ones.
#pragma once

#include "datamgr/grids/gridparts.h"
#include "datamgr/grids/gridservices.h"
#include "datamgr/records/viewstate.h"
#include "utils/rstring.h"
#include "winmgr/grids/celldrawing.h"
#include "winmgr/grids/windowobjects.h"

// The option word: always set; heading drags of worksheets, of crosstabs; a find operator typed.
inline constexpr WORD kGridOptionAlways = 0x8000;
inline constexpr WORD kGridOptionWorksheetDrag = 0x4000;
inline constexpr WORD kGridOptionCrosstabDrag = 0x2000;
inline constexpr WORD kGridOptionFindTyped = 0x0002;
// Editing has started: typed into a cell, or a Tab or Enter opened the cell editor.
inline constexpr WORD kGridOptionEditStarted = 0x0001;
// The grid's drag state: a split bar dragged; an item drag under way (from outside the grid, which
// neither captures the mouse nor changes the cursor); the drag cancelled (the next move only takes
// the feedback off).
inline constexpr WORD kGridDragSplit = 0x0001;
inline constexpr WORD kGridDragItem = 0x8002;
inline constexpr WORD kGridDragOutside = 0x0004;
inline constexpr WORD kGridDragCancelled = 0x4000;
// The width and height of a split box, in pixels.
inline constexpr WORD kGridSplitBoxSize = 6;

// The timer that scrolls a grid while a drag holds the mouse near a pane's edge, and its period.
inline constexpr UINT kGridAutoScrollTimer = 4321;
inline constexpr UINT kGridAutoScrollMs = 50;
// The grid's own message that its selection changed: wParam says what (the cells, the rows' header
// selection, the columns'), lParam the new block (an ItemRange, null when only the highlight moves).
inline constexpr UINT kGridSelectionChanged = 2100;
inline constexpr WPARAM kSelectionChangedCells = 0;
inline constexpr WPARAM kSelectionChangedRows = 1;
inline constexpr WPARAM kSelectionChangedColumns = 2;

struct Grid;

// What a grid's scroll position was: the grid, its view position, its two layout words and the first
// position of each of its four header panes.
struct GridScrollSnapshot {
  Grid* grid;
  DWORD viewPosition;
  WORD layoutWords[2];
  DWORD headerFirst[4];
};

// A pane of the grid's panes: what the grid's cell moves ask of one. The pane classes answer for
// themselves; a plain pane holds a position and takes no edits.
class GridPane : public ChildWin {
 public:
  GridPane(mmBaseWin* parentObject, const RECT& area) : ChildWin(parentObject, area, 0) {}
  ~GridPane() override;
  // A right press selects what lies under the pointer as a left press would (the pane's own
  // mouse down and up) and then asks for the context menu; swallowed while the grid is busy or the
  // pane drags. 1 for a right press, 0 for any other message. A derived pane calls this first and
  // goes on with its own handling only on 0.
  LONG HandleContextClick(WinMessage* message);
  LONG OnMouseDown(WinMessage* message) override { return HandleContextClick(message); }
  // The auto-scroll timer while the pane drags (the mouse's place handed to AutoScrollStep), the
  // selection change (a header pane takes only its own axis's) and the sort commands (a header pane
  // goes back to its axis's first item, the items having been reordered).
  LONG HandleMessage(WinMessage* message) override;
  // The auto-scroll step for a point in the pane's own pixels: 1 when the grid was asked to scroll.
  virtual LONG AutoScrollStep(POINT) { return 0; }
  // Shows a selection change (which: kSelectionChanged...; block: the new block, null none).
  virtual void ShowSelectionChange(WPARAM /*which*/, const ItemRange* /*block*/) {}
  virtual void AxisSorted() {}
  // The grid the pane belongs to (the root of its tree); null for a pane not in a grid.
  Grid* OwnerGrid() const;
  // Ends the edit of its cell: FALSE when the edit refuses to end.
  virtual BOOL EndCellEdit() { return TRUE; }
  virtual void SetActivePane(BOOL active) { isActive = active; }
  // Whether a record axis's rows show in the pane.
  virtual BOOL IsRecordPane() const { return FALSE; }
  virtual BOOL TakesEdits() const { return FALSE; }
  // Starts editing the pane's current cell: 1 when an editor was made.
  virtual LONG StartCellEdit() { return 0; }
  // Draws (or, shown, removes) the selection feedback.
  virtual void DrawSelection(HDC) {}
  // Moves the pane's items by an offset in pixels (a header pane following its data pane), and
  // paints the strip a scroll has just exposed: a plain pane keeps the offset and paints nothing.
  virtual void MoveItems(int dx, int dy) {
    itemsMoved.x += dx;
    itemsMoved.y += dy;
  }
  virtual void PaintExposed(HDC, const RECT&) {}
  // Shows (or takes off) where a dragged item would be dropped at the point (the grid window's
  // client coordinates); outside: the item comes from outside the grid. A plain pane shows nothing.
  virtual void ShowDropFeedback(POINT, const VPos*, BOOL, BOOL) {}
  // Whether the pane takes the dragged item.
  virtual BOOL AcceptsDrop(const VPos*) const { return isHeader; }
  // The pane's current cell (column, row); both null when it has none.
  ItemPair position;
  BOOL isActive = FALSE;
  // What the pane shows along its axis: the part, the first item in sight (owned, null none), and
  // whether its items run across (a column header, a pane that scrolls sideways) or down.
  DocPartBase* axis = nullptr;
  VPos* firstVisible = nullptr;
  // The last item its paint reached (owned, null until painted).
  VPos* lastVisible = nullptr;
  BOOL across = FALSE;
  BOOL isHeader = FALSE;
  // A header pane's item last hit (owned, null none).
  VPos* hitItem = nullptr;
  // Two objects a header pane may make for itself (owned, null when never made).
  CObject* ownedObjects[2] = {};
  // Whether the pane marks the current cell (its show flag).
  BOOL showsCurrent = TRUE;
  // The two header panes that scroll with a data pane (across, then down); null none.
  GridPane* headers[2] = {};
  POINT itemsMoved{};
  // The rows of a record pane kept in the record set's row cache: the first index and the count.
  DWORD firstCached = 0;
  WORD cachedRows = 0;
  // What the pane's mouse is doing with its items (sizing, moving, selecting); 0 nothing.
  WORD dragState = 0;
};

// The box where the column and row headers meet: a right press asks for the context menu, any other
// press selects the whole grid (both through the view windows' GridHost); every press answers 1.
class GridCornerBox : public GridPane {
 public:
  GridCornerBox(Grid* owner, const RECT& area);
  LONG OnMouseDown(WinMessage* message) override;
  void DrawWin(HDC dc) override;
  Grid* grid;
};

// A struct, as the view records name it.
struct Grid : public RootWin, public GridBase {
  using GridBase::flags;
  using mmBaseWin::rect;
  // With `keep` the GridSpec is only kept (owned from then on), else the grid's parts become
  // clones of its parts (the caller keeps it). Panes and scroll bars are laid out by the grid windows.
  Grid(HWND hwnd, GridSpec* spec, bool keep);
  ~Grid() override;
  // Paints the panes (PaintGrid): nothing without both axes and the data part or while the document
  // closes; the selection is drawn after them unless the grid measures with the reference DC, the
  // view shows no selection or is a grid preview, or the paint is direct.
  LONG PaintWin(HDC dc, const RECT& clip) override;
  // Grid mode on and off (kGridModeCommand) is the view window's (GridHost); the rest goes down the
  // tree.
  LONG WindowMessage(WinMessage* message) override;
  // The frame around the panes (DrawGridFrame).
  void DrawWin(HDC dc) override;
  // A press outside every pane: a right press selects as a left press and release would and asks
  // for the context menu (nothing while a split bar is dragged); a left press on a split box or bar
  // starts its drag, the feedback drawn and the mouse captured. Answers the split hit flags.
  LONG OnMouseDown(WinMessage* message) override;
  // A split drag's feedback follows the mouse; the release takes it off and moves the split there.
  LONG OnMouseMove(WinMessage* message) override;
  LONG OnMouseUp(WinMessage* message) override;
  // What the panes declined goes to the view windows' handling of the grid's view (GridHost).
  LONG HandleMessage(WinMessage* message) override;
  virtual WORD ControlFlags() { return 0; }
  virtual void BeginDrawing() {}
  virtual void EndDrawing() {}
  // Makes the pane active at a new current cell; 0 when the pane's edit refuses to end or the row's
  // record cannot be committed.
  virtual LONG MoveGridCell(GridPane* pane, const ItemPair& place, BOOL edit);
  virtual void ShowGridSelection();
  virtual LONG AnswersOne() { return 1; }
  virtual void SaveGridScroll();
  // Whether the grid's own answer ends a cell move before the view state's record is set.
  virtual BOOL EndsCellMoveAtOnce() { return FALSE; }
  virtual void LinesMoved() {}
  // Header items at positions first to first + count - 1 of the columns (across) or rows are being
  // removed: what the grid keeps by position for them goes. A worksheet keeps nothing by position.
  virtual void DropItemSpan(BOOL /*across*/, DWORD /*first*/, DWORD /*count*/) {}
  virtual void HeaderSized() {}
  virtual void CellPoint() {}
  // Whether a pane may scroll now.
  virtual BOOL MayScrollPane(GridPane*) { return TRUE; }
  // Whether the grid is in the middle of something a right press must not interrupt.
  virtual BOOL IsGridBusy() { return FALSE; }
  // What a forward Tab on the last cell of the last row does (a plain grid: nothing).
  virtual void StepPastLastRow() {}
  // A scroll message from one of the grid's own bars moves the header pane the bar's id names:
  // FALSE when the message comes from no bar of the grid.
  BOOL ScrollFromOwnBar(const WinMessage& message);

  WORD viewMode = 0;
  WORD dropState = 0;   // kGridDrag... bits
  WORD splitHits = 0;   // the split bars a split drag moves (kSplitHit... bits)
  WORD paneStates = 0;  // bit 0: the current cell is being edited
  WORD editorState = 0;
  POINT dropPoint{};
  // An item drag: the pane under the mouse, the pane it started from (none from outside), the item
  // (owned), the image following the mouse (the view windows', not owned) and the cursor shown.
  GridPane* dropTarget = nullptr;
  GridPane* dragSource = nullptr;
  VPos* draggedItem = nullptr;
  void* dragImage = nullptr;
  WORD dragCursor = 0;
  // The grid's print layout (its own view record, none until first previewed) and the view's context
  // kept while it is current.
  OwnViewRecord printLayout{};
  WORD columnSplit = 0;
  WORD rowSplit = 0;
  WORD controlFlags = 0;
  WORD selectionShown = 0;
  WORD options = kGridOptionAlways;
  WORD optionBits = 3;       // GetGridOptionBit
  BOOL tracksThumb = FALSE;  // panes follow a dragged scroll thumb live
  GridPane* columnHeaders[2] = {};
  GridPane* rowHeaders[2] = {};
  GridPane* dataPanes[4] = {};
  GridPane* activePane = nullptr;
  mmBaseWin* cellEditor = nullptr;
  mmBaseWin* corner = nullptr;
  ControlWin* scrollBars[4] = {};
  RTextStyle cellStyle{false};
  RTextStyle headingStyle{true};
  // The column header's height and the row header's width as the user sized them, in logical units;
  // 0: the sizes the grid's definition gives (GetColumnHeaderHeight, GetRowHeaderWidth).
  WORD bandSize[2] = {};
  WORD ownScrollBars = 0;
  WORD splitBoxSize = kGridSplitBoxSize;
  WORD hScrollHeight = 0;
  WORD vScrollWidth = 0;
  char marker[4] = {'@', '^', '@', '\0'};
  GridSpec* keptSpec = nullptr;
  // The grid's Edit Undo: the grid definition and the two layout words it puts back (null: none held).
  GridSpec* undoSpec = nullptr;
  WORD undoLayoutWords[2] = {};
  GridScrollSnapshot* scrollSnapshot = nullptr;
  CObject* ownedObjects[2] = {};
  BYTE* levelData = nullptr;  // a default-pool block
  RValueListItem* formatTable[kGridMatrixCells] = {};
  WORD layoutWords[2] = {};
  RString title;
  RECT paintArea{};  // the last area painted, in device units
  // The object the grid is shown for (a form's embedded grid) and its notification entry, told of
  // what changed in the grid by a code; null for a view's own grid.
  void (*ownerNotice)(void* owner, WORD code, Grid* grid) = nullptr;
  void* owner = nullptr;
  // What the cell being drawn takes from its style and its neighbour's (ApplyCellStyle).
  GridCellDrawState cellDrawing;
};

// The window's update region joins the view state's pending region (made on first use) and the
// window counts as painted.
void SaveUpdateRegion(HWND window, ViewState* state);
// Deletes the pane's owned objects that were made (the pane's destructor does it).
void DestroyGridHeaderPane(GridPane* pane);

// A new grid for the window; null without memory.
Grid* ConstructGrid(HWND hwnd, GridSpec* spec, bool keep);
// The grid's parts become clones of the GridSpec's axis parts and a new data part at their
// first column and row; a part that cannot be made stays null.
void AttachGridSpec(Grid* grid, const GridSpec& spec);
// A new specification of the grid as it stands (the caller's); a copy of the kept one when a part is
// missing; null when neither can be had.
GridSpec* CreateGridSpec(const Grid* grid);
mmBaseWin* GetCellEditor(const Grid* grid);
// A right press on an object of the grid: the object takes it as a left press and release, then the
// grid's context menu is asked for (GridHost) at the press.
void PressThenAskForMenu(WinMessage* message, mmBaseWin* pressed, Grid* grid);
// The editor (an object of the grid's tree, null none) becomes the grid's cell editor: a different
// one held before is deleted; the focus goes to the editor's window, or the grid's without one.
void SetCellEditor(mmBaseWin* editor, Grid* grid);
// The view state's grid record: a copy of the record of the active record pane's current row,
// made on first use (AllocRecord(0)); null none. Freed when a cell move leaves no pane active, or by
// the view windows when the state goes.
BYTE* GetViewGridRecord(const ViewState* state);
void FreeViewGridRecord(const ViewState* state);
// The grid's cell drawing state takes the cell's style (ApplyCellStyle of celldrawing.h).
inline void ApplyCellStyle(Grid* grid, const GridCellStyle& style) {
  ApplyCellStyle(&grid->cellDrawing, style);
}
// Whether one of the axes is a crosstab's nested axis.
BOOL HasCompositeAxis(const Grid* grid);
// Bit 0 of the grid's option bits (set in a new grid): the first axis, not the second, holds the
// level a crosstab shown as a list leaves out.
inline WORD GetGridOptionBit(const Grid& grid) {
  return static_cast<WORD>(grid.optionBits & 1);
}

// The bits GetGridSelectionKind answers.
inline constexpr WORD kSelectFirstAxis = 0x0001;
inline constexpr WORD kSelectSecondAxis = 0x0002;
inline constexpr WORD kSelectOneCell = 0x0004;
inline constexpr WORD kSelectNoCells = 0x0008;
inline constexpr WORD kSelectSeveral = 0x0010;
inline constexpr WORD kSelectOuterLevel = 0x0020;
inline constexpr WORD kSelectBothAxesNoCells = 27;
inline constexpr WORD kSelectBothAxes = 31;
// What the selection holds; 0 when a part is missing.
WORD GetGridSelectionKind(const Grid* grid);
