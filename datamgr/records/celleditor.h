// Taking a worksheet cell editor's text into the record of its row when the edit of the cell ends.
#pragma once

#include "wintypes.h"

inline constexpr DWORD kCellEditorBufferSize = 256;

// What the worksheet's cell editor tells about itself (the worksheets implement it).
class WorksheetCellEditor {
 public:
  virtual ~WorksheetCellEditor() = default;
  // The field id of the grid's current cell (0: a cell without a field) and the record of its row.
  virtual void CurrentCell(DWORD* fieldId, BYTE** record) = 0;
  // The value block the editor still holds, handed over (null for none).
  virtual HGLOBAL TakeHeldValue() = 0;
  virtual DWORD TextLength() = 0;
  // Copies the text (at most size - 1 characters and a zero).
  virtual void GetText(LPSTR out, DWORD size) = 0;
  // The editor's own buffer of kCellEditorBufferSize bytes.
  virtual LPSTR Buffer() = 0;
  // The editor's own handling of a text its grid keeps itself (cells without a field, calculated
  // fields and variables): 1 or 0.
  virtual int StoreOwnText(LPCSTR text) = 0;
};

// Releases the value block the editor holds; unless releaseOnly, stores the editor's text: 1, or the
// result of the store (0 when refused or when memory runs out).
int TakeCellEditorText(BOOL releaseOnly, WorksheetCellEditor* editor);
