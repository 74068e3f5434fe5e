// A view's worksheet cells edited in place: the current cell of a data pane gets an edit control
// over it, made when the cell becomes current. The control hands the keys that leave a cell (the
// arrows up and down, the page keys, Tab and Enter) to the grid, takes Esc as "put the text back",
// and follows its cell when the pane is drawn again after a scroll. When the edit ends a changed
// text is stored into the row's record and the record is saved to its table at once, so that what
// was typed is on file when the cell is left.
#pragma once

#include <string>

#include "winmgr/grids/gridcells.h"
#include "winmgr/grids/inplaceeditors.h"
#include "winmgr/grids/windowobjects.h"

struct Grid;
class GridPane;

// The cell object of a view's worksheet pane: its field cells are edited in place (memo and picture
// columns, and columns without a field, are not).
class EditedWorksheetCell : public WorksheetCell {
 public:
  mmBaseWin* CreateCellEditor(mmBaseWin* pane) override;
};

// The edit control over the cell that was current when it was made, a child object of the grid.
class GridCellEditWin : public SubclassWin, public InPlaceCell {
 public:
  GridCellEditWin(Grid* owner, GridPane* pane);
  GridCellEditWin(const GridCellEditWin&) = delete;
  GridCellEditWin& operator=(const GridCellEditWin&) = delete;
  ~GridCellEditWin() override;
  // Whether the control, the cell and its field are there to edit.
  BOOL IsReady() const { return editor != nullptr && fieldId != 0; }
  // The cell's rectangle in the grid window's twips, FALSE when it is out of the pane's sight.
  BOOL CellRect(RECT* logical) override;
  const RTextStyle* CurrentStyle() override;
  // A text other than the one the edit started with goes into the row's record, which is saved: 0
  // when the field refused it (the user was told) or the save failed.
  LONG TakeText(LPCSTR text) override;
  LONG WindowMessage(WinMessage* message) override;
  // Over the cell again where the pane now shows it, or hidden while it is out of sight.
  void FollowCell();
  // Ends the edit: FALSE when the text was refused and the edit stays open.
  BOOL FinishEdit();

  Grid* grid;
  GridPane* pane;
  InPlaceEditor* editor = nullptr;
  VPos* column = nullptr;
  VPos* row = nullptr;
  DWORD fieldId = 0;
  std::string original;
};

// Ends the grid's in-place edit, if it has one, keeping what was typed: FALSE when the text was
// refused (the edit stays). The editor goes and the keyboard goes back to the grid window.
BOOL EndGridCellEditor(Grid* grid);
// Moves the grid's in-place editor, if it has one, after its cells moved.
void FollowGridCellEditor(const Grid* grid);
