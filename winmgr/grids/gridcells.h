// A worksheet's cells: the cell object that gives a cell's text, its default alignment and stores
// what is typed, the painting of one cell with its style, and the attributes of the selected cells
// gathered for the properties panel and changed from it. A cell is the pair (row, column): the
// column item names the field, the row stands for a record. The cell text buffer and the cell value
// word are program-wide: every cell text empties both first, then fills one of them.
#pragma once

#include "datamgr/grids/gridparts.h"
#include "wintypes.h"

struct Grid;
class mmBaseWin;

// The longest text a cell shows.
inline constexpr int kCellTextMax = 255;
// The default alignment words: left, and right for a number field of a table.
inline constexpr WORD kCellAlignLeft = 0x3010;
inline constexpr WORD kCellAlignRight = 0x3040;
// The alignment bits a style's own alignment keeps.
inline constexpr WORD kCellAlignMask = 0x3870;
// The table words of the calculated fields and of the variables.
inline constexpr WORD kCalculatedTable = 0x7FFF;
inline constexpr WORD kVariableTable = 32765;

// The text of the last cell text and its value word (a memo's data handle; null otherwise).
LPCSTR GetCellText();
HGLOBAL GetCellValueWord();

// The item's value kind (bits 8 and 9 of its flag word): a field right aligned by default, a memo,
// a picture.
BOOL IsKind1Item(const ValueItem& item);
BOOL IsMemoItem(const ValueItem& item);
BOOL IsPictureItem(const ValueItem& item);
// The style's display-format word (its last word).
inline WORD StyleDisplayFormat(const RTextStyle& style) {
  return style.last;
}

// The grid's flag that its default cell attributes are selected into the DC already.
void SetGridAttrsSelected(Grid* grid);
void ClearGridAttrsSelected(Grid* grid);
BOOL AreGridAttrsSelected(const Grid* grid);
const RTextStyle* GetGridTextStyle(const Grid* grid);

// Where a cell's field message goes: the view windows lend the field to a temporary field object
// while the view state's record is the row's; until they install theirs, 0.
using CellFieldProc = LRESULT (*)(DWORD fieldId, BOOL picture, WORD message, WPARAM wParam, LPARAM lParam);
CellFieldProc SetCellFieldProc(CellFieldProc proc);

// The cell object every worksheet data part answers its cells through.
class WorksheetCell {
 public:
  WorksheetCell() = default;
  WorksheetCell(const WorksheetCell&) = delete;
  WorksheetCell& operator=(const WorksheetCell&) = delete;
  virtual ~WorksheetCell();
  virtual BOOL AcceptsCell() const { return TRUE; }
  // A new in-place editor of the pane's current cell, made in the grid's object tree; null when the
  // cells are not edited in place.
  virtual mmBaseWin* CreateCellEditor(mmBaseWin* /*pane*/) { return nullptr; }
  // Fills the cell text buffer (or, for a memo, the value word) for the cell; answers 1.
  virtual int CellText(const ValueItem* row, BYTE* rowRecord, const ValueItem* column,
                       const RTextStyle* style);
  virtual int CellExtra() const { return 0; }
  virtual WORD DefaultAlignment(const ValueItem* row, const ValueItem* column) const;
  // Stores typed text into the column's field of the row's record: 1 stored, 0 not.
  virtual int StoreText(const ValueItem* row, BYTE* rowRecord, const ValueItem* column, LPCSTR text);
  virtual RTextStyle* CellStyle() const { return style; }
  HGLOBAL CellValueWord() const { return GetCellValueWord(); }
  // Hands a field message to the column's field with the row's record as the view state's record,
  // which is always put back.
  virtual LRESULT ForwardToField(const ValueItem* column, BYTE* rowRecord, WORD message, WPARAM wParam,
                                 LPARAM lParam);
  RTextStyle* style = nullptr;  // the override style of the data part's cells (owned), null none
  CObject* owned[2] = {};
};

// The style a cell is drawn in: the cell object's override, else the column's own style, else the
// row's, else the grid's default. `scratch` receives a copy when the line bits must be set; never null.
const RTextStyle* FindCellTextStyle(const Grid* grid, const WorksheetCell& cells, const ValueItem* row,
                                    const ValueItem* column, RTextStyle* scratch);
// The grid's rows fitted to the tallest text of the cells they meet across the columns (the axis
// its cells are looked up along): the cell object's style when it has one (null: every cell is the
// default cell, drawn in its column's or row's own style, else the body style).
void FitGridItemsToFonts(Grid* grid, const WorksheetCell* cells);
// Paints one data cell whose top-left corner is (x, y) in the DC's logical units; the row's height
// is its item's size (else its part's), the column's width its item's size. Answers 0.
int PaintCellText(HDC dc, Grid* grid, const WorksheetCell& cells, int y, int x, const ValueItem* row,
                  BYTE* rowRecord, const ValueItem* column);
// Whether the record holds the field's data (its table's slice was read; a calculated field or a
// variable always).
BOOL IsFieldDataLoaded(DWORD fieldId, BYTE* record);
