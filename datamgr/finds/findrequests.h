// The texts typed into a view's find requests, as its stored find holds them: one row per request,
// each of (table count + 2) columns, a column holding one text pointer per field (null: nothing typed).
// Column t - 1 serves table t, the one before the last the calculated fields, the last the
// summary-style calculated fields by their field-reference entry.
#pragma once

#include "wintypes.h"

struct FindRequestColumn {
  WORD count;
  LPSTR* texts;  // count entries, one per field number from 1
};

// Maps a summary-style calculated field (a summary formula without a summary definition of its own) to
// its field-reference entry for the current view and the record's panel: the entry's id (table 32765),
// 0xAAAAAAAA for none. The view code installs it; without one such a field has no typed text.
using SummaryReferenceProc = DWORD (*)(const BYTE* record, WORD fieldNumber);
// Answers the previous one.
SummaryReferenceProc SetSummaryReferenceMapper(SummaryReferenceProc mapper);

// The request row (table count + 2 columns) of the view's find-mode stored find that the record
// stands for, and the column the field's text is kept in; a summary-style calculated field's number
// becomes its field-reference entry's. Null for none.
FindRequestColumn* GetFindRequestRow(const BYTE* record, WORD tableId, WORD* fieldNumber, WORD* column);

// The text typed for the field in the request the record stands for (its position for the view's
// main table, from 1), at most size - 1 characters, the rest of the buffer zeroed; an empty text when
// nothing was typed. 1.
int GetFindRequestText(const BYTE* record, WORD fieldNumber, WORD tableId, LPSTR out, WORD size);
