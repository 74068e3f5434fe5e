// What the worksheet and crosstab windows answer about their grids to the data side: the current
// cell's items, whether a grid has a composite axis, what an item shows and accepts, and the reload
// and repaint of a grid. The grid windows install theirs at start-up; until they do there is no
// grid: every question answers no and nothing is reloaded.
#pragma once

#include "datamgr/grids/gridparts.h"
#include "wintypes.h"

// What the data side reads of a worksheet or crosstab grid: its two axis parts and its data part
// (any may be null), its flag word and its rectangle. The grid windows' Grid is made on it and
// paints it.
struct GridBase {
  virtual ~GridBase() = default;
  // Paints the area (logical units of the view's drawing context).
  virtual void Paint(const RECT& area);
  DocPartBase* axisParts[2] = {};
  GridDataPart* dataPart = nullptr;
  WORD flags = 0;  // the grid flag word below
  RECT rect{};
};
// The grid flag word: drawing on the print or preview DC; text measured and drawn with the view's
// reference DC; cell painting writes the texts out instead of drawing them; painting suspended; the
// grid's default cell attributes are selected into the DC already; direct paint (outside WM_PAINT,
// as while the row part is repainted: only cells whose data is loaded are invalidated); no relayout
// on WM_SIZE.
inline constexpr WORD kGridPrintMode = 0x0001;
inline constexpr WORD kGridUsesReferenceDC = 0x0002;
inline constexpr WORD kGridWritesCellText = 0x0004;
inline constexpr WORD kGridPaintingSuspended = 0x0008;
inline constexpr WORD kGridAttrsSelected = 0x0010;
inline constexpr WORD kGridPaintingRows = 0x0020;
inline constexpr WORD kGridNoRelayoutOnSize = 0x4000;

class GridServices {
 public:
  virtual ~GridServices() = default;
  // The current cell's value and its row and column items (null where the cell has none); FALSE,
  // with everything null, when there is no grid or no current cell.
  virtual BOOL GetGridCurrentCell(DWORD* value, ValueItem** row, ValueItem** column, GridBase* grid);
  // Reloads the grid from its record set (records) and lays it out again (layout).
  virtual void RefreshGrid(WORD records, WORD layout, GridBase* grid);
  virtual void RepaintGrid(GridBase* grid);
  virtual BOOL HasCompositeAxis(const GridBase* grid);
  // Whether the item is a column or row that shows a summary.
  virtual BOOL IsSummaryColumn(const ValueItem* item);
  // Whether an item without a field takes a calculated field of its own.
  virtual BOOL AcceptsField(const ValueItem* item);
  // The grid's row items holding the old record (the row part's current item, its selection's
  // items, the grid's two cell positions) take the new record's contents. None: nothing.
  virtual void UpdateGridRecordItems(GridBase* grid, const BYTE* newRecord, const BYTE* oldRecord);
  // The grid's rectangle in the logical units of its view's drawing context. None: as it is.
  virtual RECT GridAreaInView(const GridBase* grid);
};

// Installs the grid windows' answers (null: none again); answers the previous ones, null for none.
GridServices* SetGridServices(GridServices* services);
GridServices& Grids();
