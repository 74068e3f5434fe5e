// The rows of a record held in use while an object reads its values, as a painted page's rows are
// held: a value read from a row that is not in use names nothing.
#pragma once

#include <vector>

#include "wintypes.h"

class HeldRecordRows {
 public:
  // Every table's row of the record (table 0: every table of the current document), or none
  // without a record or when the view reads its records directly.
  HeldRecordRows(const BYTE* record, WORD table);
  ~HeldRecordRows();
  HeldRecordRows(const HeldRecordRows&) = delete;
  HeldRecordRows& operator=(const HeldRecordRows&) = delete;

 private:
  const BYTE* record_;
  std::vector<WORD> held_;
};
