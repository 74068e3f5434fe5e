// Where a grid's cells put what the user types: a plain source keeps nothing, the record source
// stores the text into the field of the cell's column in the record it shows.
#pragma once

#include "classlib/object.h"
#include "datamgr/grids/gridparts.h"
#include "wintypes.h"

class GridCellSource : public CObject {
 public:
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
