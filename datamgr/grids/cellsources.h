// Where a grid's cells take their text from and put what the user types: a plain source keeps
// nothing, the record source stores the text into the field of the cell's column in the record it
// shows, and the string-list source holds one string a row. All sources share one text buffer.
#pragma once

#include <string>
#include <vector>

#include "classlib/object.h"
#include "datamgr/grids/gridparts.h"
#include "wintypes.h"

// The room of the text buffer the cell sources share.
inline constexpr WORD kCellTextRoom = 256;
// The shared buffer (the last text fetched) and the global block a text too long for it went into
// (null when the buffer holds the text).
LPSTR SharedCellText();
HGLOBAL& SharedCellBlock();
// Frees the shared block.
void ClearSharedCellBlock();

// The in-place editors' kinds.
inline constexpr WORD kEditorEdit = 0;
inline constexpr WORD kEditorCombo = 1;
inline constexpr WORD kEditorPopupList = 3;
inline constexpr WORD kEditorListBox = 4;
// What a column offers the editor of its cells: the values to choose from (none: typed text), the
// editor kind it asks for, and the plain editor's option word.
struct CellEditorChoice {
  std::vector<std::string> values;
  WORD kind = kEditorEdit;
  WORD options = 0;
};
// Makes an in-place editor of the kind over the window: the grid windows register theirs. Null
// until they do, or without memory.
using CellEditorFactory = CObject* (*)(WORD kind, HWND window, const CellEditorChoice* choice, void* owner);
CellEditorFactory SetCellEditorFactory(CellEditorFactory factory);
CObject* MakeCellEditor(WORD kind, HWND window, const CellEditorChoice* choice, void* owner);

class GridCellSource : public CObject {
 public:
  // A new in-place editor for the cells of the column (the caller's); null from a plain source.
  virtual CObject* CreateCellEditor(HWND, const CellEditorChoice*, void*) { return nullptr; }
  // The cell's text into the shared buffer: 1, 0 when the source has none.
  virtual int FetchCellText(const VPos* /*row*/, const VPos* /*column*/) { return 0; }
  // The source's answer word.
  virtual WORD AnswerWord() const { return 0; }
  // The cell's text copied into the caller's buffer (size bytes with the NUL): 1, 0 none.
  virtual int GetCellText(const VPos* /*row*/, const VPos* /*column*/, LPSTR /*out*/, WORD /*size*/) {
    return 0;
  }
  // Keeps the text for the row of the index: 1 kept, 0 not.
  virtual int SetCellText(DWORD /*index*/, LPCSTR /*text*/) { return 0; }
  // The cell's style (null: the grid's cell style) and, for a style without its own alignment, the
  // alignment bits of the cell.
  virtual const RTextStyle* CellStyle(const VPos* /*row*/, const VPos* /*column*/) const { return nullptr; }
  virtual WORD CellAlignment(const VPos* /*row*/, const VPos* /*column*/) const { return 0; }
  // The composite record the source shows; null none.
  virtual BYTE* ShownRecord() const { return nullptr; }
  // Stores the text typed into the cell of the row and column: 1 stored, 0 not.
  virtual int StoreCellText(const ValueItem* /*row*/, const ValueItem* /*column*/, LPCSTR /*text*/) {
    return 0;
  }
};

class RecordCellSource : public GridCellSource {
 public:
  explicit RecordCellSource(BYTE* shown = nullptr) : record(shown) {}
  BYTE* ShownRecord() const override { return record; }
  // A memo column's text goes into a new global block stored as the memo's value (freed when the
  // store refuses it); any other field takes it as typed.
  int StoreCellText(const ValueItem* row, const ValueItem* column, LPCSTR text) override;
  BYTE* record;
};

// One string a row (by the row position's index), the rows' axis parts owned.
class StringListCellSource : public GridCellSource {
 public:
  // Owns the two parts (null none).
  StringListCellSource(DocPartBase* first, DocPartBase* second) : parts{first, second} {}
  StringListCellSource(const StringListCellSource&) = delete;
  StringListCellSource& operator=(const StringListCellSource&) = delete;
  ~StringListCellSource() override;
  // With a value list of a combo, list-box or popup-list kind that editor over the list, else the
  // plain editor (with the column's option word).
  CObject* CreateCellEditor(HWND window, const CellEditorChoice* choice, void* owner) override;
  // The row's string, empty when it has none: always 1.
  int FetchCellText(const VPos* row, const VPos* column) override;
  WORD AnswerWord() const override { return answer; }
  int GetCellText(const VPos* row, const VPos* column, LPSTR out, WORD size) override;
  // A copy of the text replaces the row's string (a null text stores nothing, the old string
  // freed either way): 1, 0 without memory.
  int SetCellText(DWORD index, LPCSTR text) override;
  DocPartBase* parts[2];
  WORD answer = 0;
  std::vector<LPSTR> strings;  // owned heap strings, null none
};
