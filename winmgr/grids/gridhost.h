// What the grids ask of the view windows and the view objects above them: committing the record a
// grid's current row shows, the redraw mark of the document, the view record a grid keeps in a view
// mode, the output that cell texts are written to, the drawing attributes of a style and the painter
// of picture cells. The view windows install theirs at start-up; until they do, a commit always
// succeeds, the style's font and colours are selected by the grid itself and a picture cell draws
// nothing. The view's DCs the grids read themselves (winmgr/program/viewcontext.h).
#pragma once

#include "datamgr/grids/gridparts.h"
#include "winmgr/grids/windowobjects.h"
#include "wintypes.h"

struct Grid;
class GridPane;

// The view window's command to its grid: grid mode on (lParam 1) or off (lParam 0).
inline constexpr WORD kGridModeCommand = 852;

class GridHost {
 public:
  virtual ~GridHost() = default;
  // Lets the cell editor finish and saves the grid's current record (how: as the view's commit
  // takes it, 0 a plain commit): 1 committed, 0 refused.
  virtual int CommitGridRecord(WORD /*how*/, Grid*) { return 1; }
  virtual void MarkDocumentForRedraw() {}
  // Whether the current document is being closed (nothing is painted then).
  virtual BOOL IsDocumentClosing() { return FALSE; }
  virtual void ResetDrawingCache() {}
  // Whether the view shows the selection highlight, and whether it is a grid preview.
  virtual BOOL ShowsSelection() { return TRUE; }
  virtual BOOL IsGridPreview() { return FALSE; }
  virtual void FreeGridViewRecord(HANDLE) {}
  // The style of the cell about to be written or drawn, for the grid's output.
  virtual void RecordCellStyle(const RTextStyle&) {}
  // A cell's text written to the grid's output instead of being drawn.
  virtual void WriteCellText(LPCSTR) {}
  // Selects the pen, brushes, font and text colour of the attributes into the DC.
  virtual void SelectCellAttributes(HDC dc, const DrawAttributes& attributes);
  // Paints a picture cell: `block` (9 bytes, the field id in bytes 2 to 5) is the painter's data,
  // `bounds` the cell in view units (1/16 twip), `record` the row's record.
  virtual void PaintPictureCell(HDC, HGLOBAL /*block*/, const RECT& /*bounds*/, BYTE* /*record*/) {}
  // A right press on the grid (the message's point in the pressed object's coordinates): the
  // program's context menu.
  virtual void ContextClick(WinMessage*, Grid*) {}
  // Selects every cell of the grid (Select All); nonzero when it did something.
  virtual LONG SelectWholeGrid(Grid*) { return 0; }
  // The view window's part of grid mode on or off, when the grid takes kGridModeCommand.
  virtual void SetGridModeState(BOOL /*on*/, Grid*) {}
  // Lays the grid's panes and scroll bars out in its window again (its window was sized).
  virtual void LayoutGrid(Grid*) {}
  // The records the current view's grid rows stand for (its found set less its hidden rows, as the
  // record-count pane shows): -1 while the count is unknown.
  virtual LONG CountGridRecords() { return -1; }
  // Reloads what the grid shows from its record set: the axes measured again (level), the selection
  // and current cell cleared (reset).
  virtual void RefreshGrid(WORD /*level*/, WORD /*reset*/, Grid*) {}
  // A cell drag of a view's grid ended: the view's menu is brought up to date and the view hears
  // that its selection changed.
  virtual void SelectionNoticed(Grid*) {}
  // A header item pressed while the view's style painter is armed: the painter's style goes onto
  // the pane's line (with cellsToo FALSE, onto the heading only). 1 when it was applied.
  virtual LONG PaintStyleOnLine(BOOL /*cellsToo*/, GridPane*) { return 0; }
  // A message of the grid's view that its panes declined (its keys, scroll bars, the view windows'
  // own messages and the menu commands): the answer, 0 when the view window is to handle it.
  virtual LONG HandleGridViewMessage(WinMessage*, Grid*) { return 0; }
};

GridHost* SetGridHost(GridHost* host);
GridHost& GridHosts();
