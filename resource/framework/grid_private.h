// The grid control's own state, shared by its window procedure, its editor and its painting.
#pragma once

#include <string>
#include <vector>

#include "resource/framework/grid.h"
#include "user.h"

namespace gridimpl {

// The room a cell keeps between its left edge and its text.
inline constexpr int kTextPad = 3;

struct Column {
  std::string caption;
  int width = 0;
  int textLimit = 0;  // 0: none
  HWND editor = nullptr;
  bool listEditor = false;  // the editor is a drop-down list combo
  bool hasFixedText = false;
  std::string fixedText;
  bool readOnly = false;
};

struct Cell {
  std::string text;
  DWORD data = 0;
  bool locked = false;
};

struct Row {
  int height = 0;
  std::vector<Cell> cells;
};

struct Font {
  HFONT handle = nullptr;
  int points = 0;
  WORD style = 0;
};

struct State {
  HWND hwnd = nullptr;
  DWORD style = 0;
  std::vector<Column> columns;
  std::vector<Row> rows;
  int row = 0, column = 0;  // the current cell
  int top = 0;              // first visible row
  int scrollRange = -1;     // set by kGridSetScrollRange; -1 follows the rows
  int rowHeight = 0;        // the last height given for a row; 0 the cell font's
  Font headerFont, cellFont;

  // The in-place editor: the control showing, the cell it holds (-1 none) and whether the user
  // changed its text since it was loaded.
  HWND edit = nullptr;
  HWND shown = nullptr;
  int editRow = -1, editColumn = -1;
  bool editModified = false;
  bool reloadEditor = false;  // the held cell's text changed behind the editor
  bool loading = false;       // the grid is writing into the editor itself
  bool placing = false;       // PlaceEditor is at work (its own messages come back to the grid)
  int depth = 0;              // nesting of the window procedure

  // A row drag from the row headers.
  bool pressed = false, dragging = false;
  int dragRow = -1;
};

State* StateOf(HWND hwnd);
Cell* CellAt(State* s, int row, int column);
const Cell* CellAt(const State* s, int row, int column);
int RowHeightOf(const State* s, int row);
int DefaultRowHeight(const State* s);
int FontHeight(HFONT font);
HFONT FontOrDefault(HFONT font);

// Geometry (gridpaint.cpp).
int HeaderHeight(const State* s);
int RowHeaderWidth(const State* s);
int ColumnLeft(const State* s, int column);
// Top of a row in client coordinates, or -1 when it is above the first visible row.
int RowTop(const State* s, int row);
BOOL CellRect(const State* s, int row, int column, RECT* rc);
int VisibleRows(const State* s);
// -1 header row, -2 below the rows; column -1 is the row header column.
void HitTest(const State* s, int x, int y, int* row, int* column);
void PaintGrid(State* s, HDC hdc);
BOOL PrintGrid(State* s, HDC hdc);

// The in-place editor (gridedit.cpp).
void CreateEditor(State* s);
// A column's own editor control hands the grid its Tab, Enter and Esc.
void SubclassEditor(HWND control);
bool CellEditable(const State* s, int row, int column);
// Writes the editor's text into the cell it holds when the user changed it.
void CommitEditor(State* s);
// Puts the editor on the current cell (or hides it): the text reloaded when the cell is another or
// changed behind it; with focus the editor takes the keyboard.
void PlaceEditor(State* s, bool focus);
// Loads the current cell's text again, dropping what was typed.
void DiscardEditor(State* s);
// The editor's text when it holds the cell and the user changed it, else the cell's own.
std::string LiveCellText(const State* s, int row, int column);
// The editor loses the cell it holds when rows move under it.
void RowsInserted(State* s, int at);
void RowDeleted(State* s, int at);
void EditorCommand(State* s, HWND control, int code);

// The grid's keys (grid.cpp), also those its editor hands it: true when the grid took the key.
bool HandleKey(State* s, UINT vk);

}  // namespace gridimpl
