// The filter word of field lists: which of a document's fields a field picker shows and counts. The
// document side walks its fields with it (CountMatchingFields) and the list fillers of the dialog
// framework show what that walk gives; both decide with the one test below.
#pragma once

#include "wintypes.h"

// Filter bits (the low seven bits leave out table fields of the value types 0..6).
inline constexpr DWORD kFieldListNoNumber = 0x1;
inline constexpr DWORD kFieldListNoText = 0x2;
inline constexpr DWORD kFieldListNoDate = 0x4;
inline constexpr DWORD kFieldListNoTime = 0x8;
inline constexpr DWORD kFieldListNoMemo = 0x10;
inline constexpr DWORD kFieldListNoBoolean = 0x20;
inline constexpr DWORD kFieldListNoPicture = 0x40;
inline constexpr DWORD kFieldListTypeMask = 0x7F;
inline constexpr DWORD kFieldListNoCalculated = 0x80;
inline constexpr DWORD kFieldListNonSummary = 0x100;
inline constexpr DWORD kFieldListNoSecondTable = 0x200;  // no variables
inline constexpr DWORD kFieldListTableBound = 0x400;
inline constexpr DWORD kFieldListSortable = 0x800;
// Used by the list fillers only: type names after the field names, the table-name prefix, "(None)".
inline constexpr DWORD kFieldListTypeName = 0x1000;
inline constexpr DWORD kFieldListTypeName2 = 0x2000;
inline constexpr DWORD kFieldListPrefix = 0x4000;
inline constexpr DWORD kFieldListNoLinked = 0x8000;
inline constexpr DWORD kFieldListNone = 0x10000;

// The table words a list asks for besides 0 (every table) and a table number: no table fields.
inline constexpr WORD kFieldListNoTables = 0x7F00;
inline constexpr WORD kFieldListVariablesOnly = 0x7FFE;
inline constexpr WORD kFieldListCalculatedOnly = 0x7FFF;

// The three parts of a field list, in the order a list shows them.
enum class FieldListPart { kTable, kVariable, kCalculated };

// What the filter looks at of one field.
struct FieldFilterFacts {
  DWORD fieldId = 0;
  WORD type = 0;
  bool named = false;
  bool hidden = false;
  bool linked = false;  // its linked-field word is not 0
  bool hasFormula = false;
  bool summaryFormula = false;     // the formula involves summaries
  WORD formulaTable = 0;           // the table the formula names, 0 none or several
  bool summaryDefinition = false;  // a summary definition of its own
};

// Whether the answers the filter asks of the document (sorting, summary panels) are needed.
class FieldFilterQueries {
 public:
  virtual ~FieldFilterQueries() = default;
  virtual bool CanSortOnField(DWORD fieldId) = 0;
  // Shown on a summary panel (number above 255) of the current view.
  virtual bool IsOnSummaryPanel(DWORD fieldId) = 0;
};

// Whether a list of the table word under the filter walks that part at all.
bool FieldListShowsPart(FieldListPart part, WORD table, DWORD filter);
// The table words of the pseudo-tables a list walks: the variables and the calculated fields.
inline constexpr WORD kFieldListVariableTable = 32766;
inline constexpr WORD kFieldListCalculatedTable = 0x7FFF;

// Calls part(kind, table) for each table a list of the table word walks under the filter, in list
// order: the tables (1 to tableCount for 0, a table number up to tableCount alone), the variables,
// the calculated fields. Stops at the first negative answer and answers it; else 0.
template <typename Part>
int ForEachFieldListPart(WORD table, DWORD filter, WORD tableCount, Part part) {
  if (FieldListShowsPart(FieldListPart::kTable, table, filter)) {
    const WORD first = table == 0 ? 1 : table;
    const WORD last = table == 0 ? tableCount : (table <= tableCount ? table : 0);
    for (WORD t = first; t >= 1 && t <= last; ++t)
      if (const int status = part(FieldListPart::kTable, t); status < 0) return status;
  }
  if (FieldListShowsPart(FieldListPart::kVariable, table, filter))
    if (const int status = part(FieldListPart::kVariable, kFieldListVariableTable); status < 0) return status;
  if (FieldListShowsPart(FieldListPart::kCalculated, table, filter))
    if (const int status = part(FieldListPart::kCalculated, kFieldListCalculatedTable); status < 0)
      return status;
  return 0;
}

// Whether a field of the part is counted and shown.
bool FieldPassesFilter(FieldListPart part, const FieldFilterFacts& field, WORD table, DWORD filter,
                       FieldFilterQueries& queries);
