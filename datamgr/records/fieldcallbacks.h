// The field-value procedures the formula library calls while it evaluates a formula or builds a key:
// over a raw record image with the driver's field entries, over the value being entered (for the
// uniqueness test of a field), over a record-set row (memo values fetched into a held block), and one
// that answers nothing but zeros.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "expr/velqexpr.h"
#include "wintypes.h"

// The bytes of a driver field entry.
inline constexpr WORD kDriverFieldEntrySize = 51;

// RecordImageFieldValue's context: a record as the driver gives it (its fields at the entries'
// offsets) and the table's driver field entries.
struct RecordImageContext {
  const BYTE* image;
  const BYTE* fieldEntries;
  WORD fieldCount;
};
// The field index is the driver's field number.
SHORT RecordImageFieldValue(DWORD fieldIndex, LPVOID destination, WORD* blank, ExprContext context);

// The uniqueness test of a value being entered: the table, the field being entered and a second field
// with its kept value (flag byte, then value), both named by their driver field numbers.
struct UniqueTestContext {
  WORD table;
  WORD field;
  WORD secondField;
  const BYTE* secondValue;
};
// Installs the current view's test context (null: none); answers the previous one.
const UniqueTestContext* SetUniqueTestContext(const UniqueTestContext* context);
// The context is the value being entered (flag byte, then value); any field other than the two blank.
SHORT EditedFieldValue(DWORD fieldIndex, LPVOID destination, WORD* blank, ExprContext context);

// RowFieldValue's context: the document and a row's record image (status byte, record id, values).
struct RowValueContext {
  DocumentData* document;
  const BYTE* row;
};
// Table fields from the row, calculated fields and variables from the calculated-field table's work
// record, pseudo-table fields from its own. A memo value is fetched into a block held until the next
// fetch or ReleaseFetchedMemo; one that cannot be read is blank.
SHORT RowFieldValue(DWORD fieldId, LPVOID destination, WORD* blank, ExprContext context);

// Hands the memo block over as the value fetched last (locked until ReleaseFetchedMemo, which frees it
// when owned); a block that cannot be locked gives blank (and is freed when owned). 0.
SHORT HoldFetchedMemo(HGLOBAL handle, DWORD length, BOOL owned, LPVOID destination, WORD* blank);
// Unlocks the memo value fetched last for an evaluation and frees it when it was read for it alone.
void ReleaseFetchedMemo(WORD unused = 0);

// Answers every field with a value that is not blank and writes nothing.
SHORT NoFieldValue(DWORD fieldId, LPVOID destination, WORD* blank, ExprContext context);
